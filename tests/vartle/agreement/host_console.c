/*
 * host_console.c - the desktop side of the console agreement check: the
 * console task with a serial port whose receiver is standard input and
 * whose transmitter is standard output, the stream the dispatcher writes
 * its reports to as well, as on the image. Each wait takes the next byte
 * of standard input; at its end the run stops, as the image's does once it
 * has received every byte it was told to expect.
 */
#include <stdio.h>
#include <stdlib.h>

#include <bsp_uart.h>
#include <jex_rtos_api.h>
#include <system.h>

#include "cli.h"

osSemaphoreId sem_cli_char;
osSemaphoreId osWaitForever;

static uint8_t host_console_byte;
static uint8_t host_console_pending;

void BSP_Uart_Tx(uint8_t foo, const uint8_t *buf, uint16_t length)
{
    (void)foo;
    if (length > 0u)
    {
        (void)fwrite(buf, 1u, length, stdout);
    }
}

void BSP_Uart_Rx(uint8_t foo, uint8_t *buf, uint16_t length)
{
    (void)foo;
    if ((length > 0u) && (host_console_pending != 0u))
    {
        buf[0] = host_console_byte;
        host_console_pending = 0u;
    }
}

uint8_t osSemaphoreWait(osSemaphoreId param, osSemaphoreId param2)
{
    const int next = getchar();

    (void)param;
    (void)param2;
    if (next == EOF)
    {
        exit(((fflush(stdout) != 0) || (ferror(stdin) != 0)) ? EXIT_FAILURE : EXIT_SUCCESS);
    }
    host_console_byte = (uint8_t)next;
    host_console_pending = 1u;
    return 1u;
}

/* The image's version banner is empty too. */
void system_Version_Display(void)
{
}

int main(void)
{
    cli_Task(NULL);
    return EXIT_FAILURE;
}
