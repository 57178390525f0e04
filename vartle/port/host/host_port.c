/*
 * host_port.c - the serial port and kernel of a desktop machine, so that
 * the console builds and runs there: it writes to standard output and
 * never receives anything.
 */
#include <bsp_uart.h>
#include <jex_rtos_api.h>
#include <system.h>

#include <stdio.h>

/* No kernel here: both handles stay null. */
osSemaphoreId sem_cli_char;
osSemaphoreId osWaitForever;

void BSP_Uart_Tx(uint8_t foo, const uint8_t *buf, uint16_t length)
{
    (void)foo;
    if (length > 0u)
    {
        (void)fwrite(buf, 1u, length, stdout);
    }
    (void)putchar('\n');
}

void BSP_Uart_Rx(uint8_t foo, uint8_t *buf, uint16_t length)
{
    (void)foo;
    (void)buf;
    (void)length;
}

uint8_t osSemaphoreWait(osSemaphoreId param, osSemaphoreId param2)
{
    (void)param;
    (void)param2;
    return 1u;
}

void system_Version_Display(void)
{
}
