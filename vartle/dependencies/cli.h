/*
 * cli.h - the float's console command interpreter: line parser,
 * dispatcher and interactive console.
 *
 * The interpreter is not re-entrant. It owns module-level working state
 * (the parameter block, the console's receive buffer of 20 bytes and its
 * transmit buffer of 300 bytes), so one line is processed at a time, a
 * routine runs on the caller's thread and cli_Output_Message must not run
 * on two tasks at once. The parser and dispatcher write to standard output
 * through puts() and printf(); the console's echo and cli_Output_Message
 * go through the serial port of bsp_uart.h.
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

/* The console task: prints the banner and the prompt "jex> ", then for
 * ever waits for a character, echoes and collects it, and dispatches each
 * finished line (ended by CR, or 20 characters long).
 * argument: as the kernel passes it to a task; not used. Never returns. */
void cli_Task(const void *argument);

/* Formats a text by the printf conventions and sends it on the serial
 * port. A text longer than 299 characters is not sent; the port gets
 * "MESSAGE NOT OUTPUT, STRING TOO LONG\r\n" instead. */
void cli_Output_Message(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

#ifdef __cplusplus
}
#endif

#endif /* CLI_H */
