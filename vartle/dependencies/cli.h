/*
 * cli.h - the float's console command interpreter: line parser and
 * dispatcher.
 *
 * The interpreter is not re-entrant. It owns module-level working state
 * (the parameter block and the console's receive buffer), so one line is
 * processed at a time and a routine runs on the caller's thread.
 * All output goes to standard output through puts() and printf().
 */
#ifndef CLI_H
#define CLI_H

#include <stdint.h>

#include "jex.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Parses one command line against command_table, runs the command's
 * routine and writes the whole report for the line to standard output,
 * ending with CR LF.
 * rcv_buffer: the line, ended by NUL or CR; NULL parses the console's
 * receive buffer instead. The line is only read.
 * Returns STATUS_OK, STATUS_ERROR or STATUS_COMMAND_DEPRECATED. */
status_t cli_Process_Command(const uint8_t *rcv_buffer);

#ifdef __cplusplus
}
#endif

#endif /* CLI_H */
