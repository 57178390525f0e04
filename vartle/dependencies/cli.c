/*
 * cli.c - the float's console command interpreter: line parser,
 * dispatcher and interactive console.
 *
 * A command line is a mnemonic of one to three characters followed by up
 * to two integer parameters, separated by blanks. The line is looked up in
 * command_table, its parameters are converted in the row's base and held
 * against the row's bounds, and the row's routine is run. Every outcome is
 * reported on standard output and ends with CR LF.
 *
 * The console takes characters one at a time from the serial port, echoes
 * them, collects a line and hands it to the dispatcher. It reaches the
 * serial port and the kernel only through the port headers, which are
 * included by name so that the build chooses the port.
 *
 * All arithmetic on parameter values is 32-bit and wraps, as on the float;
 * it is done in unsigned types so that it is defined behaviour here too.
 */
#include "cli.h"

#include <inttypes.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <bsp_uart.h>
#include <jex_rtos_api.h>
#include <system.h>

#include "cmdtable.h"

#define CLI_RCV_BUFFER_SIZE 20u
#define CLI_XMT_BUFFER_SIZE 300u
#define CLI_UART_PORT 1u
#define CLI_MNEMONIC_MAX_LEN 3u

#define CLI_CHAR_NUL 0x00u
#define CLI_CHAR_BS 0x08u
#define CLI_CHAR_TAB 0x09u
#define CLI_CHAR_LF 0x0Au
#define CLI_CHAR_CR 0x0Du
#define CLI_CHAR_ESC 0x1Bu
#define CLI_CHAR_BLANK 0x20u
#define CLI_CHAR_DEL 0x7Fu
#define CLI_CHAR_MINUS 0x2Du

#define CLI_BASE_DECIMAL 10u
#define CLI_BASE_HEXADECIMAL 16u

/* Outcome of parsing one line. */
typedef enum
{
    CMD_DEFAULT = 0u,       /* starting value, no outcome yet */
    CMD_FOUND = 1u,         /* command found, parameters accepted */
    CMD_NONE = 2u,          /* empty line: first character CR or LF */
    CMD_HELP = 3u,          /* first word "?" */
    CMD_HELP_MORE = 4u,     /* first word "??" */
    CMD_NOT_FOUND = 5u,     /* no command of that name */
    CMD_INVALID_VALUE = 6u, /* a parameter is malformed, out of bounds or missing */
    CMD_STATUS_END = 7u,    /* end marker, never produced */
    CMD_FORCE_32_BITS = 0xFFFFFFFFu
} command_status_t;

/* The value of a digit is its position in this text. */
static const char conversion_string[] = "0123456789ABCDEF";

/* The one parameter block through which every line's values pass. */
static cmd_param_t cli_parameters;

/* The console's line buffer and its next write position. Bytes beyond the
 * current line are left over from earlier lines. */
static uint8_t cli_rcv_buffer[CLI_RCV_BUFFER_SIZE];
static uint8_t cli_rcv_tail;

/* 1 while a finished line waits in cli_rcv_buffer for the dispatcher. */
static uint8_t cli_command_ready;

/* Where cli_Output_Message formats its text. */
static uint8_t cli_xmt_buffer[CLI_XMT_BUFFER_SIZE];

/* The lookup index, built on the first lookup. Each row's mnemonic is
 * packed into one word: a mnemonic of at most three characters is its
 * characters in the low three bytes, zero-padded, so two mnemonics are equal
 * exactly when their words are. The words of the first CLI_KEY_ROWS rows are
 * kept in table order, and an open-addressed hash over them, with linear
 * probing, holds for each distinct word the number of its earliest row plus
 * one (0: an empty slot). A lookup probes the hash; a word not found there
 * is looked for in the rows past CLI_KEY_ROWS by a direct walk, so every
 * table gives the first row in table order whose mnemonic equals the
 * line's. */
#define CLI_KEY_ROWS 256u
#define CLI_KEY_NEVER 0xFFFFFFFFu /* for a row whose mnemonic is longer than three characters */
#define CLI_HASH_BITS 9u
#define CLI_HASH_SLOTS (1u << CLI_HASH_BITS) /* at most half full */
#define CLI_HASH_MULTIPLIER 0x9E3779B1u      /* spreads the three bytes over the top bits */
#if CLI_HASH_SLOTS < (2u * CLI_KEY_ROWS)
#error "the lookup hash needs two slots per indexed row"
#endif
static uint32_t cli_row_keys[CLI_KEY_ROWS];
static uint16_t cli_hash_rows[CLI_HASH_SLOTS];
static uint16_t cli_key_rows;
static uint8_t cli_keys_collected;

static const char cli_too_long_message[] = "MESSAGE NOT OUTPUT, STRING TOO LONG\r\n";

#if CLI_PARSE_RECORD

_Static_assert(sizeof(((cli_parse_record_t *)NULL)->fields) / sizeof(cli_field_record_t) == CLI_MAX_PARAMS,
               "the parse record holds one entry per parameter");

/* The record of the line being parsed, and that line's first character,
 * from which its offsets are counted. The record functions only store:
 * nothing the parser decides or prints depends on them. */
static cli_parse_record_t cli_record;
static const uint8_t *cli_record_line;

static uint32_t cli_Record_Offset(const uint8_t *at)
{
    return (uint32_t)(at - cli_record_line);
}

static void cli_Record_Start(const uint8_t *line)
{
    cli_record_line = line;
    cli_record.kind = CLI_PARSE_NOTHING_YET;
    cli_record.field = CLI_FIELD_LINE;
    cli_record.position = 0u;
    cli_record.row = CLI_ROW_NONE;
    cli_record.fields_read = 0u;
    cli_record.stop = CLI_OFFSET_NONE;
    cli_record.status = STATUS_OK;
}

/* The outcome `kind`, about `field` at `at`. */
static void cli_Record_Outcome(cli_parse_kind_t kind, cli_field_t field, const uint8_t *at)
{
    cli_record.kind = kind;
    cli_record.field = field;
    cli_record.position = cli_Record_Offset(at);
}

/* An accepted line whose values end at `stop`. */
static void cli_Record_Accepted(const uint8_t *stop)
{
    cli_record.kind = CLI_PARSE_ACCEPTED;
    cli_record.field = CLI_FIELD_LINE;
    cli_record.stop = cli_Record_Offset(stop);
}

static void cli_Record_Field(uint8_t param, const uint8_t *start, const uint8_t *end, int32_t value)
{
    cli_record.fields[param].start = cli_Record_Offset(start);
    cli_record.fields[param].end = cli_Record_Offset(end);
    cli_record.fields[param].value = value;
    cli_record.fields_read = (uint8_t)(param + 1u);
}

static cli_field_t cli_Value_Field(uint8_t param)
{
    return (param == 0u) ? CLI_FIELD_FIRST_VALUE : CLI_FIELD_SECOND_VALUE;
}

void cli_Parse_Record_Get(cli_parse_record_t *record)
{
    *record = cli_record;
}

#else

/* Without the record, the calls keep their arguments' values unused. */
#define cli_Record_Start(line) ((void)(line))
#define cli_Record_Outcome(kind, field, at) ((void)(at))
#define cli_Record_Accepted(stop) ((void)(stop))
#define cli_Record_Field(param, start, end, value) ((void)(start), (void)(end))

#endif /* CLI_PARSE_RECORD */

static uint8_t cli_Upper_Case(uint8_t character)
{
    if ((character >= (uint8_t)'a') && (character <= (uint8_t)'z'))
    {
        return (uint8_t)(character - 0x20u);
    }
    return character;
}

/* Two's complement reading of 32 bits, without an implementation-defined
 * conversion. */
static int32_t cli_To_Signed(uint32_t value)
{
    if (value <= (uint32_t)INT32_MAX)
    {
        return (int32_t)value;
    }
    return -(int32_t)(~value) - 1;
}

/* A mnemonic packed into one word (see cli_row_keys). Reads the text up to
 * its NUL, or up to a fourth character, never further. */
static uint32_t cli_Mnemonic_Key(const char *mnemonic)
{
    uint32_t key = 0u;
    uint16_t position;

    for (position = 0u; mnemonic[position] != '\0'; position++)
    {
        if (position == CLI_MNEMONIC_MAX_LEN)
        {
            return CLI_KEY_NEVER;
        }
        key |= (uint32_t)(uint8_t)mnemonic[position] << (8u * position);
    }
    return key;
}

static uint32_t cli_Hash_Slot(uint32_t key)
{
    return (uint32_t)(key * CLI_HASH_MULTIPLIER) >> (32u - CLI_HASH_BITS);
}

/* The slot that holds `key`, or the empty slot where it would go. */
static uint32_t cli_Hash_Probe(uint32_t key)
{
    uint32_t slot = cli_Hash_Slot(key);

    while ((cli_hash_rows[slot] != 0u) && (cli_row_keys[cli_hash_rows[slot] - 1u] != key))
    {
        slot = (slot + 1u) & (CLI_HASH_SLOTS - 1u);
    }
    return slot;
}

static void cli_Row_Keys_Collect(void)
{
    uint16_t row = 0u;

    while ((row < CLI_KEY_ROWS) && (command_table[row].mnemonic != NULL))
    {
        const uint32_t key = cli_Mnemonic_Key(command_table[row].mnemonic);

        cli_row_keys[row] = key;
        if (key != CLI_KEY_NEVER)
        {
            const uint32_t slot = cli_Hash_Probe(key);

            /* A slot already taken by this word keeps its earlier row. */
            if (cli_hash_rows[slot] == 0u)
            {
                cli_hash_rows[slot] = (uint16_t)(row + 1u);
            }
        }
        row++;
    }
    cli_key_rows = row;
    cli_keys_collected = 1u;
}

/* The first row in table order whose mnemonic equals the line's (at most
 * three characters): from the hash for the indexed rows, else by a walk
 * over the rows past them. */
static uint8_t cli_Command_Find(const char *mnemonic, uint16_t *cmd_index)
{
    const uint32_t key = cli_Mnemonic_Key(mnemonic);
    const cmd_entry_t *entry;
    uint32_t slot;

    if (cli_keys_collected == 0u)
    {
        cli_Row_Keys_Collect();
    }
    slot = cli_Hash_Probe(key);
    if (cli_hash_rows[slot] != 0u)
    {
        *cmd_index = (uint16_t)(cli_hash_rows[slot] - 1u);
        return 1u;
    }
    for (entry = command_table + cli_key_rows; entry->mnemonic != NULL; entry++)
    {
        if (cli_Mnemonic_Key(entry->mnemonic) == key)
        {
            *cmd_index = (uint16_t)(entry - command_table);
            return 1u;
        }
    }
    return 0u;
}

static command_status_t cli_Mnemonic_Get(const uint8_t *cmd_str, uint16_t *mnemonic_len, uint16_t *cmd_index)
{
    char mnemonic[CLI_MNEMONIC_MAX_LEN + 1u];
    uint16_t length = 0u;

    *cmd_index = 0u;
    *mnemonic_len = 0u;

    if ((cmd_str[0] == CLI_CHAR_CR) || (cmd_str[0] == CLI_CHAR_LF))
    {
        cli_Record_Outcome(CLI_PARSE_EMPTY_LINE, CLI_FIELD_LINE, cmd_str);
        return CMD_NONE;
    }

    for (;;)
    {
        const uint8_t character = cmd_str[length];

        if ((character == CLI_CHAR_NUL) || (character == CLI_CHAR_BLANK) || (character == CLI_CHAR_LF) ||
            (character == CLI_CHAR_CR))
        {
            break;
        }
        if (length == CLI_MNEMONIC_MAX_LEN)
        {
            /* A fourth character: no mnemonic is that long. */
            cli_Record_Outcome(CLI_PARSE_MNEMONIC_TOO_LONG, CLI_FIELD_MNEMONIC, cmd_str + length);
            return CMD_NOT_FOUND;
        }
        mnemonic[length] = (char)cli_Upper_Case(character);
        length++;
    }
    mnemonic[length] = '\0';
    *mnemonic_len = length;

    if (strcmp(mnemonic, "?") == 0)
    {
        cli_Record_Outcome(CLI_PARSE_HELP, CLI_FIELD_MNEMONIC, cmd_str);
        return CMD_HELP;
    }
    if (strcmp(mnemonic, "??") == 0)
    {
        cli_Record_Outcome(CLI_PARSE_HELP_MORE, CLI_FIELD_MNEMONIC, cmd_str);
        return CMD_HELP_MORE;
    }
    if (length == 0u)
    {
        cli_Record_Outcome(CLI_PARSE_NO_MNEMONIC, CLI_FIELD_MNEMONIC, cmd_str);
        return CMD_NOT_FOUND;
    }

    if (cli_Command_Find(mnemonic, cmd_index) == 0u)
    {
        cli_Record_Outcome(CLI_PARSE_NO_SUCH_COMMAND, CLI_FIELD_MNEMONIC, cmd_str);
        return CMD_NOT_FOUND;
    }
#if CLI_PARSE_RECORD
    cli_record.row = *cmd_index;
#endif
    return CMD_FOUND;
}

/* Looks a character up among the first `base` digits of conversion_string. */
static uint8_t cli_Digit_Value(uint8_t character, uint32_t base, uint32_t *digit)
{
    const uint8_t folded = cli_Upper_Case(character);
    uint32_t position;

    for (position = 0u; position < base; position++)
    {
        if ((uint8_t)conversion_string[position] == folded)
        {
            *digit = position;
            return 1u;
        }
    }
    return 0u;
}

static uint8_t cli_Is_Field_End(uint8_t character)
{
    return (uint8_t)((character == CLI_CHAR_CR) || (character == CLI_CHAR_BLANK) || (character == CLI_CHAR_NUL));
}

/* Positions are kept as a pointer that only moves forward and stops at the
 * line's terminator, so fields and runs of blanks of any length end safely
 * without reading past the terminator. */
static command_status_t cli_Parameters_Get(const uint8_t *cmd_str, uint16_t cmd_index, cmd_param_t *cmd_params)
{
    const cmd_entry_t *const entry = &command_table[cmd_index];
    const uint32_t base = ((entry->flags & CLI_FLAGS_PARAMS_DECIMAL) != 0u) ? CLI_BASE_DECIMAL : CLI_BASE_HEXADECIMAL;
    const uint8_t check_range = (uint8_t)((entry->flags & CLI_FLAGS_PARAMS_NO_RANGE_CHECK) == 0u);
    const uint8_t *position = cmd_str;
    uint8_t param = 0u;

    cmd_params->num_of_in_params = 0u;

    while (param < CLI_MAX_PARAMS)
    {
        const uint8_t *const field_start = position;
        uint32_t param_value = (uint32_t)CLI_PARAM_NONE;
        uint32_t param_accum = 0u;
        uint32_t param_sign = 1u;
        int32_t value;

        while (cli_Is_Field_End(*position) == 0u)
        {
            uint32_t digit = 0u;

            if (*position == CLI_CHAR_MINUS)
            {
                /* Set, not toggled, wherever it stands in the field. */
                param_sign = 0xFFFFFFFFu;
                position++;
            }
            if (cli_Digit_Value(*position, base, &digit) == 0u)
            {
                if (cli_Is_Field_End(*position) != 0u)
                {
                    cli_Record_Outcome(CLI_PARSE_SIGN_WITHOUT_DIGIT, cli_Value_Field(param), position - 1);
                }
                else
                {
                    cli_Record_Outcome(CLI_PARSE_NOT_A_DIGIT, cli_Value_Field(param), position);
                }
                return CMD_INVALID_VALUE;
            }
            param_value = (param_accum * base) + digit;
            param_accum = param_value;
            position++;
        }
        param_value *= param_sign;
        value = cli_To_Signed(param_value);
        cli_Record_Field(param, field_start, position, value);

        if (entry->min_value[param] == CLI_PARAM_NONE)
        {
            /* The row has no such parameter: the value is dropped and the
             * rest of the line is not read. */
            cli_Record_Accepted(field_start);
            return CMD_FOUND;
        }
        if ((check_range != 0u) && ((value < entry->min_value[param]) || (value > entry->max_value[param])))
        {
            cli_Record_Outcome((field_start == position)           ? CLI_PARSE_MISSING_VALUE
                               : (value < entry->min_value[param]) ? CLI_PARSE_BELOW_MIN
                                                                   : CLI_PARSE_ABOVE_MAX,
                               cli_Value_Field(param), field_start);
            return CMD_INVALID_VALUE;
        }
        cmd_params->input_params[cmd_params->num_of_in_params] = value;
        cmd_params->num_of_in_params++;
        param++;

        if (*position == CLI_CHAR_CR)
        {
            /* A CR right after the field completes the line at once. */
            if ((param == CLI_MAX_PARAMS) || (entry->min_value[1] == CLI_PARAM_NONE))
            {
                cli_Record_Accepted(position);
                return CMD_FOUND;
            }
            cli_Record_Outcome(CLI_PARSE_LINE_ENDS_EARLY, cli_Value_Field(param), position);
            return CMD_INVALID_VALUE;
        }
        while (*position == CLI_CHAR_BLANK)
        {
            position++;
        }
    }
    cli_Record_Accepted(position);
    return CMD_FOUND;
}

static command_status_t cli_Parse_Command(const uint8_t *cmd_str, uint16_t *cmd_index, cmd_param_t *param_val)
{
    uint16_t mnemonic_len = 0u;
    const uint8_t *position;
    command_status_t result = cli_Mnemonic_Get(cmd_str, &mnemonic_len, cmd_index);

    if (result != CMD_FOUND)
    {
        return result;
    }
    position = cmd_str + mnemonic_len;
    while (*position == CLI_CHAR_BLANK)
    {
        position++;
    }
    return cli_Parameters_Get(position, *cmd_index, param_val);
}

static void cli_Command_List_Print(uint8_t include_help_more)
{
    const cmd_entry_t *entry;

    for (entry = command_table; entry->mnemonic != NULL; entry++)
    {
        if ((include_help_more != 0u) || ((entry->flags & CLI_FLAGS_PARAMS_HELP_MORE) == 0u))
        {
            (void)printf("%s", entry->mnemonic);
            (void)printf("%s\r\n", entry->help_string);
        }
    }
}

static status_t cli_Command_Run(const cmd_entry_t *entry)
{
    status_t status;

    cli_parameters.output_params[0] = 0;
    cli_parameters.output_params[1] = 0;

    status = entry->cmd_routine(&cli_parameters);

    if ((status != STATUS_OK) && (status != STATUS_COMMAND_DEPRECATED))
    {
#if CLI_PARSE_RECORD
        cli_record.kind = CLI_PARSE_ROUTINE_FAILED;
        cli_record.status = status;
#endif
        (void)puts("Error Executing Command\r");
        return STATUS_ERROR;
    }
    if (cli_parameters.num_of_out_params != 0u)
    {
        if (cli_parameters.num_of_out_params <= CLI_MAX_PARAMS)
        {
            uint8_t i;

            for (i = 0u; i < cli_parameters.num_of_out_params; i++)
            {
                if ((entry->flags & CLI_FLAGS_PARAMS_DECIMAL) != 0u)
                {
                    (void)printf("%" PRId32 "\r\n", cli_parameters.output_params[i]);
                }
                else
                {
                    (void)printf("0x%08" PRIX32 "\r\n", (uint32_t)cli_parameters.output_params[i]);
                }
                cli_parameters.output_params[i] = 0;
            }
        }
        cli_parameters.num_of_out_params = 0u;
    }
    return status;
}

status_t cli_Process_Command(const uint8_t *rcv_buffer)
{
    uint8_t console_line[CLI_RCV_BUFFER_SIZE + 1u];
    const uint8_t *line = rcv_buffer;
    uint16_t cmd_index = 0u;
    status_t status = STATUS_OK;
    command_status_t result;

    if (line == NULL)
    {
        /* A full receive buffer holds 20 characters and no CR; parse a copy
         * that ends right after them, so nothing past the buffer is read. */
        (void)memcpy(console_line, cli_rcv_buffer, CLI_RCV_BUFFER_SIZE);
        console_line[CLI_RCV_BUFFER_SIZE] = CLI_CHAR_NUL;
        line = console_line;
    }

    cli_Record_Start(line);
    result = cli_Parse_Command(line, &cmd_index, &cli_parameters);
    cli_rcv_tail = 0u;

    switch (result)
    {
    case CMD_NONE:
        break;
    case CMD_HELP:
        (void)puts("Command List\r");
        (void)puts("=============\r");
        cli_Command_List_Print(0u);
        break;
    case CMD_HELP_MORE:
        (void)puts("More Command List\r");
        (void)puts("=================\r");
        cli_Command_List_Print(1u);
        break;
    case CMD_NOT_FOUND:
        (void)printf("Command Not Found - Enter '%s' for a command list\r\n", "?");
        status = STATUS_ERROR;
        break;
    case CMD_INVALID_VALUE:
        (void)puts("Invalid Parameter Value\r");
        status = STATUS_ERROR;
        break;
    default:
        status = cli_Command_Run(&command_table[cmd_index]);
        break;
    }

    (void)puts("\r");
#if CLI_PARSE_RECORD
    if (cli_record.kind != CLI_PARSE_ROUTINE_FAILED)
    {
        cli_record.status = status;
    }
#endif
    return status;
}

void cli_Output_Message(const char *format, ...)
{
    va_list arguments;
    int length;

    va_start(arguments, format);
    length = vsnprintf((char *)cli_xmt_buffer, CLI_XMT_BUFFER_SIZE, format, arguments);
    va_end(arguments);

    /* The bounded form never writes past the buffer; a text that did not
     * fit with its NUL, or could not be formatted at all, is not sent. */
    if ((length < 0) || ((unsigned int)length >= CLI_XMT_BUFFER_SIZE))
    {
        (void)memcpy(cli_xmt_buffer, cli_too_long_message, sizeof cli_too_long_message);
        length = (int)(sizeof cli_too_long_message - 1u);
    }
    BSP_Uart_Tx(CLI_UART_PORT, cli_xmt_buffer, (uint16_t)length);
}

/* Takes one received character, echoes it and updates the line state. */
static void cli_Process_Incoming_Char(void)
{
    uint8_t rcv_char = CLI_CHAR_NUL;
    uint8_t output_char;

    BSP_Uart_Rx(CLI_UART_PORT, &rcv_char, 1u);

    /* Stored whatever it is; a byte that is not collected is overwritten
     * by the next one because the tail does not move. */
    cli_rcv_buffer[cli_rcv_tail] = rcv_char;

    if ((rcv_char != CLI_CHAR_TAB) && (rcv_char != CLI_CHAR_BS) && (rcv_char != CLI_CHAR_DEL) &&
        (rcv_char != CLI_CHAR_NUL))
    {
        BSP_Uart_Tx(CLI_UART_PORT, &rcv_char, 1u);
    }

    switch (rcv_char)
    {
    case CLI_CHAR_NUL:
    case CLI_CHAR_ESC:
    case CLI_CHAR_DEL:
        break;
    case CLI_CHAR_BS:
        if (cli_rcv_tail > 0u)
        {
            /* Back over the character on the terminal, blank it, back again. */
            output_char = CLI_CHAR_BS;
            BSP_Uart_Tx(CLI_UART_PORT, &output_char, 1u);
            output_char = CLI_CHAR_BLANK;
            BSP_Uart_Tx(CLI_UART_PORT, &output_char, 1u);
            output_char = CLI_CHAR_BS;
            BSP_Uart_Tx(CLI_UART_PORT, &output_char, 1u);
            cli_rcv_tail--;
        }
        break;
    case CLI_CHAR_CR:
        /* The terminal sees CR LF; the CR stays in the buffer and ends the
         * line for the parser. */
        output_char = CLI_CHAR_LF;
        BSP_Uart_Tx(CLI_UART_PORT, &output_char, 1u);
        cli_command_ready = 1u;
        break;
    default:
        cli_rcv_tail++;
        break;
    }

    if (cli_rcv_tail >= CLI_RCV_BUFFER_SIZE)
    {
        /* A full buffer is a finished line even without CR; the dispatcher
         * reads it as ending after its last character. */
        cli_rcv_tail = 0u;
        cli_command_ready = 1u;
    }
}

void cli_Task(const void *argument)
{
    (void)argument;

    cli_rcv_tail = 0u;
    cli_command_ready = 0u;
    cli_parameters.num_of_in_params = 0u;
    cli_parameters.num_of_out_params = 0u;
    cli_parameters.input_params[0] = 0;
    cli_parameters.input_params[1] = 0;
    cli_parameters.output_params[0] = 0;
    cli_parameters.output_params[1] = 0;

    (void)puts("\r");
    system_Version_Display();
    (void)puts("\r");
    (void)puts("\r");
    (void)puts("Console Command Line Interface\r");
    (void)puts("Enter '?' for command list\r");
    (void)puts("Command format: <mnemonic> <param1> <param2>\r");
    (void)puts("\r");

    /* The prompt is sent this once, not after every command. */
    cli_Output_Message("jex> ");

    for (;;)
    {
        if (osSemaphoreWait(sem_cli_char, osWaitForever) == 0u)
        {
            continue;
        }
        cli_Process_Incoming_Char();
        if (cli_command_ready == 1u)
        {
            cli_command_ready = 0u;
            (void)cli_Process_Command(NULL);
        }
    }
}
