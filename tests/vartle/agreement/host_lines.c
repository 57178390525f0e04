/*
 * host_lines.c - the desktop side of the line-by-line agreement check: runs
 * the records on standard input through the interpreter's entry exactly as
 * the Cortex-M4 image does (line_session.h), reports on standard output.
 */
#include <stdio.h>

#include "line_session.h"

static int32_t host_lines_Read(void *source, uint8_t *buf, uint32_t length)
{
    FILE *const stream = (FILE *)source;
    const size_t count = fread(buf, 1u, length, stream);

    if ((count == 0u) && (ferror(stream) != 0))
    {
        return -1;
    }
    return (int32_t)count;
}

int main(void)
{
    const int32_t records = line_session_Run(host_lines_Read, stdin);

    if (fflush(stdout) != 0)
    {
        return 1;
    }
    if (records < 0)
    {
        (void)fprintf(stderr, "host_lines: the records on standard input are cut short or unreadable\n");
        return 1;
    }
    return 0;
}
