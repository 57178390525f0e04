/*
 * cmsdk_uart.c - the APB UART's registers and the sleep that waits for its
 * receive event.
 */
#include "cmsdk_uart.h"

typedef struct
{
    volatile uint32_t data;      /* a write sends a byte, a read takes the received one */
    volatile uint32_t state;     /* CMSDK_UART_STATE_* */
    volatile uint32_t ctrl;      /* CMSDK_UART_CTRL_* */
    volatile uint32_t intstatus; /* pending events; writing a bit clears it */
    volatile uint32_t bauddiv;   /* clock cycles per bit, at least 16 */
} cmsdk_uart_regs_t;

#define CMSDK_UART0 ((cmsdk_uart_regs_t *)0x40004000u)

#define CMSDK_UART_STATE_TX_FULL 0x1u
#define CMSDK_UART_STATE_RX_FULL 0x2u
#define CMSDK_UART_CTRL_TX_ENABLE 0x1u
#define CMSDK_UART_CTRL_RX_ENABLE 0x2u
#define CMSDK_UART_CTRL_RX_INTERRUPT 0x8u
#define CMSDK_UART_INT_RX 0x2u

/* 25 MHz board clock over 115200 baud; the UART refuses dividers below 16. */
#define CMSDK_UART_BAUDDIV 217u

/* The interrupt controller's set-enable and clear-pending registers, and
 * the line the UART's receive event raises. */
#define NVIC_ISER0 (*(volatile uint32_t *)0xE000E100u)
#define NVIC_ICPR0 (*(volatile uint32_t *)0xE000E280u)
#define CMSDK_UART0_RX_IRQ 0u

void cmsdk_uart_Init(void)
{
    CMSDK_UART0->bauddiv = CMSDK_UART_BAUDDIV;
    CMSDK_UART0->ctrl = CMSDK_UART_CTRL_TX_ENABLE | CMSDK_UART_CTRL_RX_ENABLE | CMSDK_UART_CTRL_RX_INTERRUPT;
    /* A read of the empty receiver: QEMU's serial back end takes it as the
     * sign to hand over bytes that arrived before the receiver was on. */
    (void)CMSDK_UART0->data;
    /* Enabled but masked by PRIMASK: a pending receive event ends a WFI
     * without running a handler. */
    NVIC_ISER0 = 1u << CMSDK_UART0_RX_IRQ;
}

void cmsdk_uart_Put(uint8_t byte)
{
    while ((CMSDK_UART0->state & CMSDK_UART_STATE_TX_FULL) != 0u)
    {
    }
    CMSDK_UART0->data = byte;
}

uint8_t cmsdk_uart_Rx_Ready(void)
{
    return (uint8_t)((CMSDK_UART0->state & CMSDK_UART_STATE_RX_FULL) != 0u);
}

uint8_t cmsdk_uart_Get(void)
{
    return (uint8_t)CMSDK_UART0->data;
}

void cmsdk_uart_Wait_Rx(void)
{
    while (cmsdk_uart_Rx_Ready() == 0u)
    {
        /* Clear the old event first and look again, so that a byte that
         * arrived in between is not slept through. */
        CMSDK_UART0->intstatus = CMSDK_UART_INT_RX;
        NVIC_ICPR0 = 1u << CMSDK_UART0_RX_IRQ;
        if (cmsdk_uart_Rx_Ready() != 0u)
        {
            break;
        }
        __asm__ volatile("wfi" ::: "memory");
    }
}
