/*
 * cmsdk_uart.h - driver of the board's first serial port, an APB UART at
 * 0x40004000 whose receive event is interrupt 0.
 *
 * The core runs with interrupts masked: a receive event does not call a
 * handler, it only wakes the core from the sleep in cmsdk_uart_Wait_Rx.
 */
#ifndef CMSDK_UART_H
#define CMSDK_UART_H

#include <stdint.h>

/* Sets the baud divider, enables transmitter, receiver and the receive
 * event. Called once, before any other function here. */
void cmsdk_uart_Init(void);

/* Sends one byte, waiting while the transmitter is full. */
void cmsdk_uart_Put(uint8_t byte);

/* Returns 1 when a received byte is waiting, 0 otherwise. */
uint8_t cmsdk_uart_Rx_Ready(void);

/* Takes the waiting received byte; call only after cmsdk_uart_Rx_Ready
 * said 1. */
uint8_t cmsdk_uart_Get(void);

/* Sleeps until a received byte waits, returning at once when one does. */
void cmsdk_uart_Wait_Rx(void);

#endif /* CMSDK_UART_H */
