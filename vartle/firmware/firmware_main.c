/*
 * firmware_main.c - entry of the Cortex-M4 image. The emulator's command
 * line picks what the image does:
 *
 *   lines PATH     runs the records of the host file PATH through the
 *                  interpreter's entry (see line_session.h), then ends;
 *   console COUNT  runs the console task on the serial port and ends once
 *                  COUNT bytes have been received and handled;
 *   anything else  runs the console task for ever.
 *
 * Every report goes to standard output, which is the serial port.
 */
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "board_port.h"
#include "cli.h"
#include "cmsdk_uart.h"
#include "image_exit.h"
#include "line_session.h"
#include "semihosting.h"

#define FIRMWARE_LINES_WORD "lines "
#define FIRMWARE_CONSOLE_WORD "console "

static char firmware_command_line[256];

static int32_t firmware_Read_File(void *source, uint8_t *buf, uint32_t length)
{
    return semihosting_Read(*(const int32_t *)source, buf, length);
}

static uint32_t firmware_Run_Lines(const char *path)
{
    int32_t handle = semihosting_Open_Read(path);
    int32_t records;

    if (handle < 0)
    {
        semihosting_Write("image: cannot open the file of lines\n");
        return IMAGE_EXIT_INPUT;
    }
    records = line_session_Run(firmware_Read_File, &handle);
    semihosting_Close(handle);
    if (records < 0)
    {
        semihosting_Write("image: the file of lines is cut short or unreadable\n");
        return IMAGE_EXIT_INPUT;
    }
    return IMAGE_EXIT_OK;
}

/* Reads a decimal count; returns 0 when the text is not one. */
static uint8_t firmware_Parse_Count(const char *text, uint32_t *count)
{
    uint32_t value = 0u;

    if (*text == '\0')
    {
        return 0u;
    }
    for (; *text != '\0'; text++)
    {
        if ((*text < '0') || (*text > '9') || (value > (UINT32_MAX - 9u) / 10u))
        {
            return 0u;
        }
        value = (value * 10u) + (uint32_t)(*text - '0');
    }
    *count = value;
    return 1u;
}

int main(void)
{
    const size_t lines_word = sizeof FIRMWARE_LINES_WORD - 1u;
    const size_t console_word = sizeof FIRMWARE_CONSOLE_WORD - 1u;

    cmsdk_uart_Init();
    if (semihosting_Command_Line(firmware_command_line, sizeof firmware_command_line) != 0u)
    {
        if (strncmp(firmware_command_line, FIRMWARE_LINES_WORD, lines_word) == 0)
        {
            return (int)firmware_Run_Lines(firmware_command_line + lines_word);
        }
        if (strncmp(firmware_command_line, FIRMWARE_CONSOLE_WORD, console_word) == 0)
        {
            uint32_t count = 0u;

            if (firmware_Parse_Count(firmware_command_line + console_word, &count) == 0u)
            {
                semihosting_Write("image: console wants a count of bytes\n");
                return IMAGE_EXIT_INPUT;
            }
            board_port_Limit_Input(count);
        }
    }
    cli_Task(NULL);
    return IMAGE_EXIT_OK;
}
