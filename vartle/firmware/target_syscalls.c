/*
 * target_syscalls.c - the two newlib system calls that the image defines
 * itself; nosys supplies the rest.
 *
 * _write sends standard output and standard error on the serial port.
 * _sbrk hands out the heap that the linker script sets aside: newlib-nano's
 * stdio takes its stream records and the standard output buffer from it,
 * and nothing else in the image allocates. A request beyond the heap is
 * refused and counted, which fails the run at its end.
 */
#include <errno.h>
#include <stddef.h>
#include <stdint.h>

#include "cmsdk_uart.h"
#include "memory_marks.h"

int _write(int file, const char *buf, int length);
void *_sbrk(ptrdiff_t increment);

int _write(int file, const char *buf, int length)
{
    int i;

    if ((file != 1) && (file != 2))
    {
        errno = EBADF;
        return -1;
    }
    for (i = 0; i < length; i++)
    {
        cmsdk_uart_Put((uint8_t)buf[i]);
    }
    return length;
}

void *_sbrk(ptrdiff_t increment)
{
    void *const old_break = memory_marks_Heap_Grow(increment);

    if (old_break == NULL)
    {
        errno = ENOMEM;
        return (void *)-1;
    }
    return old_break;
}
