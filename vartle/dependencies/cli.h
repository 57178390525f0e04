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

/* Compile-time setting: 1 keeps a record of how the last line was parsed
 * (cli_Parse_Record_Get), 0 leaves the record and its RAM out. Either way
 * the interpreter prints and returns the same for every line. */
#ifndef CLI_PARSE_RECORD
#define CLI_PARSE_RECORD 1
#endif
#if (CLI_PARSE_RECORD != 0) && (CLI_PARSE_RECORD != 1)
#error "CLI_PARSE_RECORD must be 0 or 1"
#endif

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

#if CLI_PARSE_RECORD

/* How the parse of the last line ended. */
typedef enum
{
    CLI_PARSE_NOTHING_YET = 0u,        /* no line processed since start-up */
    CLI_PARSE_ACCEPTED = 1u,           /* command found, every value taken; its routine ran */
    CLI_PARSE_EMPTY_LINE = 2u,         /* first character CR or LF: nothing to do */
    CLI_PARSE_HELP = 3u,               /* first word "?": the command list */
    CLI_PARSE_HELP_MORE = 4u,          /* first word "??": the longer command list */
    CLI_PARSE_NO_MNEMONIC = 5u,        /* the line begins with a blank or ends at once */
    CLI_PARSE_MNEMONIC_TOO_LONG = 6u,  /* a fourth character before the first blank */
    CLI_PARSE_NO_SUCH_COMMAND = 7u,    /* no row has the mnemonic */
    CLI_PARSE_NOT_A_DIGIT = 8u,        /* a character that is no digit of the row's base */
    CLI_PARSE_SIGN_WITHOUT_DIGIT = 9u, /* a "-" ends its field */
    CLI_PARSE_BELOW_MIN = 10u,         /* the value is below the row's lower bound */
    CLI_PARSE_ABOVE_MAX = 11u,         /* the value is above the row's upper bound */
    CLI_PARSE_MISSING_VALUE = 12u,     /* an empty field, which reads as CLI_PARAM_NONE, out of bounds */
    CLI_PARSE_LINE_ENDS_EARLY = 13u,   /* a CR right after a value, while the row takes another */
    CLI_PARSE_ROUTINE_FAILED = 14u,    /* every value taken, but the routine reported a failure */
    CLI_PARSE_FORCE_32_BITS = 0xFFFFFFFFu
} cli_parse_kind_t;

/* The part of the line a record's kind is about. */
typedef enum
{
    CLI_FIELD_LINE = 0u,         /* the line as a whole */
    CLI_FIELD_MNEMONIC = 1u,     /* the first word */
    CLI_FIELD_FIRST_VALUE = 2u,  /* the first value field */
    CLI_FIELD_SECOND_VALUE = 3u, /* the second value field */
    CLI_FIELD_FORCE_32_BITS = 0xFFFFFFFFu
} cli_field_t;

/* Offsets are counted in bytes from the line's first character. */
#define CLI_ROW_NONE 0xFFFFu        /* `row` before a row was found */
#define CLI_OFFSET_NONE 0xFFFFFFFFu /* `stop` when the parse ended at a refusal */

/* One value field as the parser read it. */
typedef struct
{
    uint32_t start; /* offset of its first character */
    uint32_t end;   /* offset just past its last character; equal to start for an empty field */
    int32_t value;  /* as converted, 32-bit wrapped; CLI_PARAM_NONE for an empty field */
} cli_field_record_t;

/* What the parser found on the last line it processed; kept beside the
 * output, which it does not change. */
typedef struct
{
    cli_parse_kind_t kind;        /* how the parse ended */
    cli_field_t field;            /* the part of the line `kind` is about */
    uint32_t position;            /* offset of the character `kind` is about */
    uint16_t row;                 /* the line's row of command_table, or CLI_ROW_NONE */
    uint8_t fields_read;          /* entries of `fields` filled, 0 to 2 */
    cli_field_record_t fields[2]; /* the value fields read, in line order, also one the row does not take */
    uint32_t stop;                /* for an accepted line: offset of the first character the parser took no
                                   * value from (a dropped value, text after the last value, a CR) */
    status_t status;              /* what cli_Process_Command returned; for CLI_PARSE_ROUTINE_FAILED the
                                   * routine's own status */
} cli_parse_record_t;

/* Copies the record of the last line cli_Process_Command processed into
 * `record`. Reads the interpreter's module-level state: not re-entrant. */
void cli_Parse_Record_Get(cli_parse_record_t *record);

#endif /* CLI_PARSE_RECORD */

#ifdef __cplusplus
}
#endif

#endif /* CLI_H */
