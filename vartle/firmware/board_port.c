/*
 * board_port.c - the console's serial port and kernel on the image: the
 * board's first UART behind BSP_Uart_Tx and BSP_Uart_Rx, and a semaphore
 * wait that sleeps until the UART's receive event.
 *
 * The console sends its echo through BSP_Uart_Tx and its reports through
 * standard output, which is buffered. Standard output is flushed before
 * every transmission and before every sleep, so the bytes leave in the
 * order the console produced them and everything is out before the core
 * waits for the next keystroke.
 */
#include "board_port.h"

#include <stdio.h>

#include <bsp_uart.h>
#include <jex_rtos_api.h>
#include <system.h>

#include "cmsdk_uart.h"
#include "image_exit.h"

/* The kernel's handles; the wait below serves any of them alike. */
osSemaphoreId sem_cli_char;
osSemaphoreId osWaitForever;

static uint8_t board_port_limited;
static uint32_t board_port_limit;
static uint32_t board_port_received;

void board_port_Limit_Input(uint32_t count)
{
    board_port_limited = 1u;
    board_port_limit = count;
}

void BSP_Uart_Tx(uint8_t foo, const uint8_t *buf, uint16_t length)
{
    uint16_t i;

    (void)foo;
    (void)fflush(stdout);
    for (i = 0u; i < length; i++)
    {
        cmsdk_uart_Put(buf[i]);
    }
}

void BSP_Uart_Rx(uint8_t foo, uint8_t *buf, uint16_t length)
{
    uint16_t i;

    (void)foo;
    for (i = 0u; (i < length) && (cmsdk_uart_Rx_Ready() != 0u); i++)
    {
        buf[i] = cmsdk_uart_Get();
        board_port_received++;
    }
}

uint8_t osSemaphoreWait(osSemaphoreId param, osSemaphoreId param2)
{
    (void)param;
    (void)param2;
    if ((board_port_limited != 0u) && (board_port_received >= board_port_limit))
    {
        image_exit_Finish(IMAGE_EXIT_OK);
    }
    (void)fflush(stdout);
    cmsdk_uart_Wait_Rx();
    return 1u;
}

void system_Version_Display(void)
{
}
