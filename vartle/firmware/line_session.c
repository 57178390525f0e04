/*
 * line_session.c - runs length-prefixed command lines through
 * cli_Process_Command, reading the stream a block at a time.
 */
#include "line_session.h"

#include <inttypes.h>
#include <stdio.h>

#include "cli.h"

#define LINE_SESSION_BLOCK 512u

typedef struct
{
    line_session_read_t read;
    void *source;
    uint8_t block[LINE_SESSION_BLOCK];
    uint32_t filled;   /* bytes of block read from the stream */
    uint32_t position; /* next byte of block to hand out */
    uint8_t failed;    /* 1 once a read reported an error */
} line_session_reader_t;

static line_session_reader_t line_session_reader;

/* One line of up to 255 bytes and its NUL. */
static uint8_t line_session_line[256];

/* Returns 1 and the next byte of the stream, or 0 at its end or on an
 * error. */
static uint8_t line_session_Next_Byte(line_session_reader_t *reader, uint8_t *byte)
{
    if (reader->position == reader->filled)
    {
        const int32_t count = reader->read(reader->source, reader->block, LINE_SESSION_BLOCK);

        if (count <= 0)
        {
            reader->failed = (uint8_t)(count < 0);
            return 0u;
        }
        reader->filled = (uint32_t)count;
        reader->position = 0u;
    }
    *byte = reader->block[reader->position];
    reader->position++;
    return 1u;
}

int32_t line_session_Run(line_session_read_t read, void *source)
{
    line_session_reader_t *const reader = &line_session_reader;
    uint32_t records = 0u;
    uint8_t length;

    reader->read = read;
    reader->source = source;
    reader->filled = 0u;
    reader->position = 0u;
    reader->failed = 0u;

    while (line_session_Next_Byte(reader, &length) != 0u)
    {
        uint32_t i;
        status_t status;

        for (i = 0u; i < length; i++)
        {
            if (line_session_Next_Byte(reader, &line_session_line[i]) == 0u)
            {
                return -1;
            }
        }
        line_session_line[length] = 0u;
        status = cli_Process_Command(line_session_line);
        records++;
        (void)printf("<%" PRIu32 ":%u>\r\n", records, (unsigned int)status);
    }
    return (reader->failed != 0u) ? -1 : (int32_t)records;
}
