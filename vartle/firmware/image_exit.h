/*
 * image_exit.h - the end of a run of the image: standard output flushed to
 * the serial port, the stack's and heap's high-water marks reported on the
 * emulator's console, and the emulator's exit status.
 */
#ifndef IMAGE_EXIT_H
#define IMAGE_EXIT_H

#include <stdint.h>

/* Exit statuses of the emulator that runs the image. */
typedef enum
{
    IMAGE_EXIT_OK = 0u,
    IMAGE_EXIT_INPUT = 2u, /* the command line or the input file could not be used */
    IMAGE_EXIT_FAULT = 3u, /* the core took a fault */
    IMAGE_EXIT_MEMORY = 4u /* the heap refused a request or the stack was used up */
} image_exit_status_t;

/* Flushes standard output, reports the marks and ends the run with
 * status, or with IMAGE_EXIT_MEMORY when the run ran out of memory. */
void image_exit_Finish(uint32_t status) __attribute__((noreturn));

/* Ends the run after a fault, touching neither stdio nor the stack's
 * paint. */
void image_exit_Fault(void) __attribute__((noreturn));

#endif /* IMAGE_EXIT_H */
