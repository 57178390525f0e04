/*
 * cmdtable.h - record types of the console command table and the table
 * itself.
 *
 * The table is constant data. Every walk over it (lookup, "?" and "??"
 * listings) stops at the first row whose mnemonic is NULL; nothing else
 * records the number of rows.
 */
#ifndef CMDTABLE_H
#define CMDTABLE_H

#include <stdint.h>

#include "jex.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 0xDEADBEEF read as a signed 32-bit value. As a row's min_value[p] it
 * means "the command has no parameter p"; it is also what an empty
 * parameter field converts to. */
#define CLI_PARAM_NONE ((int32_t)-559038737)

/* Number of parameters a line can carry. */
#define CLI_MAX_PARAMS 2u

/* Row flags; a row's flags field is the sum of those that apply. */
enum
{
    CLI_FLAGS_DEFAULT = 0u,               /* base 16, bounds applied, shown by "?" */
    CLI_FLAGS_PARAMS_FLOAT = 1u,          /* read by neither parser nor dispatcher */
    CLI_FLAGS_PARAMS_DECIMAL = 2u,        /* parameters and outputs in base 10 */
    CLI_FLAGS_PARAMS_NO_RANGE_CHECK = 4u, /* bounds are not applied */
    CLI_FLAGS_PARAMS_HELP_MORE = 8u       /* listed by "??" only */
};

/* The parameter block the dispatcher hands to a command routine. */
typedef struct
{
    uint8_t num_of_in_params;              /* entries of input_params filled for this line (0-2) */
    uint8_t num_of_out_params;             /* entries of output_params the routine set (0-2) */
    int32_t input_params[CLI_MAX_PARAMS];  /* converted parameters, in line order */
    int32_t output_params[CLI_MAX_PARAMS]; /* values the routine wants written */
} cmd_param_t;

typedef status_t (*cmd_routine_t)(cmd_param_t *param_value);

/* One row of the command table. */
typedef struct
{
    const char *mnemonic;              /* 1-3 characters, upper case; NULL ends the table */
    int32_t min_value[CLI_MAX_PARAMS]; /* inclusive lower bounds; CLI_PARAM_NONE: no such parameter */
    int32_t max_value[CLI_MAX_PARAMS]; /* inclusive upper bounds, read by the range check only */
    uint32_t flags;                    /* sum of CLI_FLAGS_* */
    const char *help_string;           /* printed right after the mnemonic by the listings */
    cmd_routine_t cmd_routine;         /* called once a line has passed every check */
} cmd_entry_t;

/* The float's command table, terminated by a row with a NULL mnemonic. */
extern const cmd_entry_t command_table[];

#ifdef __cplusplus
}
#endif

#endif /* CMDTABLE_H */
