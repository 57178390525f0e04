/*
 * Supplies the command table for the parser tests, with routines that copy their parameter block
 * into last_call and return a fixed status. A test sets out_count and out_values before it
 * processes a line that runs out_routine, which passes them on as its output.
 */
#include "parser_table.h"

#include <stddef.h>

routine_call_t last_call;
uint8_t out_count;
int32_t out_values[2];

#define NONE CLI_PARAM_NONE

static status_t record(const char *name, cmd_param_t *param_value, status_t status)
{
    last_call.routine = name;
    /* Copied by value on entry, so what out_routine sets afterwards does not show in the record. */
    last_call.params = *param_value;
    return status;
}

/* The stringized name is what the tests compare, so it is the C identifier in lower case, not the
   row's mnemonic. */
#define RECORDING_ROUTINE(name, status)            \
    static status_t name(cmd_param_t *param_value) \
    {                                              \
        return record(#name, param_value, status); \
    }

RECORDING_ROUTINE(aca, STATUS_OK)
RECORDING_ROUTINE(acc, STATUS_OK)
RECORDING_ROUTINE(acf, STATUS_OK)
RECORDING_ROUTINE(dtd, STATUS_OK)
RECORDING_ROUTINE(eep, STATUS_OK)
RECORDING_ROUTINE(re, STATUS_OK)
RECORDING_ROUTINE(sdc, STATUS_OK)
RECORDING_ROUTINE(wcs, STATUS_OK)
RECORDING_ROUTINE(dep, STATUS_COMMAND_DEPRECATED)
RECORDING_ROUTINE(tmo, STATUS_ERROR_TIMEOUT)

static status_t out_routine(cmd_param_t *param_value)
{
    (void)record("out", param_value, STATUS_OK);
    /* Passed on unchecked against the two value slots, so a test can report a count of 3. */
    param_value->num_of_out_params = out_count;
    param_value->output_params[0] = out_values[0];
    param_value->output_params[1] = out_values[1];
    return STATUS_OK;
}

/* Row order matters: the parser tests use row numbers and expect listings in this order. New rows
   go before the NULL row and may shift both. */
const cmd_entry_t command_table[] = {
    {"ACA", {2, NONE}, {16, NONE}, CLI_FLAGS_PARAMS_DECIMAL, " - aca", aca},
    {"ACC", {NONE, NONE}, {NONE, NONE}, CLI_FLAGS_DEFAULT, " - acc", acc},
    {"ACF", {1, 1}, {100, 100}, CLI_FLAGS_DEFAULT, " - acf", acf},
    {"DTD", {0, 0}, {2, 3000}, CLI_FLAGS_PARAMS_DECIMAL | CLI_FLAGS_PARAMS_HELP_MORE, " - dtd", dtd},
    {"EEP", {0, 0}, {-1, -1}, CLI_FLAGS_PARAMS_NO_RANGE_CHECK, " - eep", eep},
    {"RE", {0, NONE}, {NONE, NONE}, CLI_FLAGS_PARAMS_NO_RANGE_CHECK, " - re", re},
    {"SDC", {-20, 0}, {20, 1}, CLI_FLAGS_PARAMS_DECIMAL, " - sdc", sdc},
    {"WCS", {0, INT32_MIN}, {41, INT32_MAX}, CLI_FLAGS_PARAMS_DECIMAL, " - wcs", wcs},
    {"DEP", {NONE, NONE}, {NONE, NONE}, CLI_FLAGS_PARAMS_HELP_MORE, " - deprecated", dep},
    {"TMO", {NONE, NONE}, {NONE, NONE}, CLI_FLAGS_PARAMS_HELP_MORE, " - times out", tmo},
    {"OUT", {NONE, NONE}, {NONE, NONE}, CLI_FLAGS_PARAMS_HELP_MORE, " - hex output", out_routine},
    {"OUD",
     {NONE, NONE},
     {NONE, NONE},
     CLI_FLAGS_PARAMS_DECIMAL | CLI_FLAGS_PARAMS_HELP_MORE,
     " - dec output",
     out_routine},
    {NULL, {NONE, NONE}, {NONE, NONE}, 0u, NULL, NULL},
};
