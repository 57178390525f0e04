/*
 * The least a checked run of a command file can do, for the checked road
 * to be held against: reads the file whole, copies each line into a buffer
 * with a NUL after it, hands it to the interpreter, and writes "Verified ",
 * the line and a line feed; the first refused line ends the run with
 * status 1. It skips nothing and trims nothing, so it is meant for files
 * of bare commands, one a line, such as the benchmark's.
 *
 * Usage: bare_check FILE
 */
#include <stdio.h>
#include <stdio_ext.h>
#include <stdlib.h>
#include <string.h>

#include "cli.h"

int main(int argc, char **argv)
{
    static char output[1 << 16];
    FILE *input;
    char *text;
    char *line;
    long size;
    long start = 0;

    if (argc != 2 || (input = fopen(argv[1], "rb")) == NULL)
    {
        return 2;
    }
    /* Standard output as the tool sets it up: one large buffer, no lock. */
    (void)setvbuf(stdout, output, _IOFBF, sizeof output);
    __fsetlocking(stdout, FSETLOCKING_BYCALLER);
    if (fseek(input, 0, SEEK_END) != 0 || (size = ftell(input)) < 0 || fseek(input, 0, SEEK_SET) != 0)
    {
        return 2;
    }
    text = malloc((size_t)size + 1u);
    line = malloc((size_t)size + 1u);
    if (text == NULL || line == NULL || fread(text, 1, (size_t)size, input) != (size_t)size)
    {
        return 2;
    }
    while (start < size)
    {
        const char *end = memchr(text + start, '\n', (size_t)(size - start));
        const size_t length = (size_t)((end != NULL ? end - text : size) - start);
        status_t status;

        memcpy(line, text + start, length);
        line[length] = '\0';
        status = cli_Process_Command((const uint8_t *)line);
        if (status != STATUS_OK && status != STATUS_COMMAND_DEPRECATED)
        {
            return 1;
        }
        (void)fwrite("Verified ", 1, 9, stdout);
        (void)fwrite(text + start, 1, length, stdout);
        (void)putc('\n', stdout);
        start += (long)length + 1;
    }
    return fflush(stdout) == 0 ? 0 : 1;
}
