/*
 * bsp_uart.h - the serial port as the console reaches it.
 *
 * This is the host port's form: transmissions go to standard output, each
 * followed by a line feed, and nothing is ever received. A build for
 * another board puts its own bsp_uart.h ahead of this one on the include
 * path.
 */
#ifndef BSP_UART_H
#define BSP_UART_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sends the length bytes at buf on serial port foo (the console uses 1). */
void BSP_Uart_Tx(uint8_t foo, const uint8_t *buf, uint16_t length);

/* Stores up to length received bytes of serial port foo at buf; bytes that
 * did not arrive are left as they were. */
void BSP_Uart_Rx(uint8_t foo, uint8_t *buf, uint16_t length);

#ifdef __cplusplus
}
#endif

#endif /* BSP_UART_H */
