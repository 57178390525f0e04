/*
 * semihosting.h - calls from the image to the emulator that runs it: its
 * command line, reading a file of the machine it runs on, a message on the
 * emulator's console, and the end of the run with an exit status.
 *
 * Each call stops the core on a breakpoint that the emulator serves; it
 * must be started with semihosting enabled, or the first call faults.
 */
#ifndef SEMIHOSTING_H
#define SEMIHOSTING_H

#include <stddef.h>
#include <stdint.h>

/* Copies the emulator's command line for the image, NUL-terminated, into
 * buf of size bytes. Returns 1 on success, 0 when it did not fit or the
 * emulator gave none. */
uint8_t semihosting_Command_Line(char *buf, size_t size);

/* Opens the named file of the host for reading bytes. Returns a handle,
 * or -1 when it cannot be opened. */
int32_t semihosting_Open_Read(const char *path);

/* Reads up to length bytes of handle into buf. Returns the count read,
 * 0 at the end of the file, -1 on error. */
int32_t semihosting_Read(int32_t handle, uint8_t *buf, uint32_t length);

void semihosting_Close(int32_t handle);

/* Writes a NUL-terminated text on the emulator's console. */
void semihosting_Write(const char *text);

/* Ends the run; the emulator exits with status. */
void semihosting_Exit(uint32_t status) __attribute__((noreturn));

#endif /* SEMIHOSTING_H */
