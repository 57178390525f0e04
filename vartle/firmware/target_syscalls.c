/*
 * target_syscalls.c - the two newlib system calls that the Cortex-M4 image
 * defines itself; nosys supplies the rest.
 *
 * _write hands standard output to the serial port's transmit register, a
 * stand-in here since the image is built, not run on a board. _sbrk refuses
 * every request: the image has no heap, so any allocation fails, newlib's
 * own stdio buffer included, and stdio then runs unbuffered.
 */
#include <errno.h>
#include <stddef.h>
#include <stdint.h>

int _write(int file, const char *buf, int length);
void *_sbrk(ptrdiff_t increment);

/* Stand-in for the UART's transmit data register. */
static volatile uint8_t target_uart_tx_data;

int _write(int file, const char *buf, int length)
{
    int i;

    (void)file;
    for (i = 0; i < length; i++)
    {
        target_uart_tx_data = (uint8_t)buf[i];
    }
    return length;
}

void *_sbrk(ptrdiff_t increment)
{
    (void)increment;
    errno = ENOMEM;
    return (void *)-1;
}
