/*
 * line_session.h - a stream of command lines run through the interpreter's
 * entry, cli_Process_Command, one after another, the same way on the desktop
 * and on the image, so that their outputs can be compared byte for byte.
 *
 * The stream is a sequence of records: one byte giving the line's length,
 * then the line's bytes, any of 0x01-0xFF (a CR among them ends the line
 * for the parser as the console's CR does). Each line is handed over
 * NUL-terminated. After the interpreter's report the session writes a
 * marker line "<N:S>" CR LF to standard output: N the record's number from
 * 1, S the status the interpreter returned.
 */
#ifndef LINE_SESSION_H
#define LINE_SESSION_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Reads up to length bytes of the stream at buf. Returns the count read,
 * 0 at the end of the stream, negative on error. */
typedef int32_t (*line_session_read_t)(void *source, uint8_t *buf, uint32_t length);

/* Runs every record of the stream. Returns the number of records, or -1
 * when reading failed or the stream ended inside a record. */
int32_t line_session_Run(line_session_read_t read, void *source);

#ifdef __cplusplus
}
#endif

#endif /* LINE_SESSION_H */
