/*
 * board_port.c - the console's serial port and kernel on the Cortex-M4
 * image: stand-ins for the UART's data registers and a semaphore that is
 * always given, so that the console links and runs against the same port
 * headers as on the desktop. A real board supplies its own driver and
 * kernel behind these names.
 */
#include <bsp_uart.h>
#include <jex_rtos_api.h>
#include <system.h>

/* Stand-ins for the UART's transmit and receive data registers. */
static volatile uint8_t board_uart_tx_data;
static volatile uint8_t board_uart_rx_data;

osSemaphoreId sem_cli_char;
osSemaphoreId osWaitForever;

void BSP_Uart_Tx(uint8_t foo, const uint8_t *buf, uint16_t length)
{
    uint16_t i;

    (void)foo;
    for (i = 0u; i < length; i++)
    {
        board_uart_tx_data = buf[i];
    }
}

void BSP_Uart_Rx(uint8_t foo, uint8_t *buf, uint16_t length)
{
    uint16_t i;

    (void)foo;
    for (i = 0u; i < length; i++)
    {
        buf[i] = board_uart_rx_data;
    }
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
