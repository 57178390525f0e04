/*
 * firmware_main.c - entry of the Cortex-M4 image: hands a few command lines
 * to the console command interpreter, as the console task does with each
 * line it receives, then runs the console task, which never returns.
 */
#include <stddef.h>
#include <stdint.h>

#include "cli.h"

/* Lines as the console hands them over: ended by the CR that completed
 * them. */
static const char *const firmware_boot_lines[] = {
    "VER\r",
    "MPS 2\r",
    "MIS 1 500\r",
    "?\r",
};

int main(void)
{
    size_t i;

    for (i = 0u; i < (sizeof firmware_boot_lines / sizeof firmware_boot_lines[0]); i++)
    {
        (void)cli_Process_Command((const uint8_t *)firmware_boot_lines[i]);
    }
    cli_Task(NULL);
    return 0;
}
