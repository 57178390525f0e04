/*
 * test_port.h - a serial port and kernel for tests of the console.
 *
 * It takes the host port's place in the test build. It plays a script:
 * every wait of the console consumes one step, returning the step's wait
 * result and, when that is nonzero, handing the step's byte to the next
 * receive. Every transmission is recorded whole, with its length, and also
 * written to standard output, where a real port routes the dispatcher's
 * output as well, so the order of echoes and reports can be read there.
 * When the script runs out, the wait ends the console task by returning
 * to test_port_Run_Console.
 */
#ifndef TEST_PORT_H
#define TEST_PORT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TEST_PORT_MAX_TRANSMISSIONS 256u
#define TEST_PORT_MAX_TX_BYTES 512u

/* One wake-up of the console. */
typedef struct
{
    uint8_t wait_result; /* what osSemaphoreWait returns; 0: nothing arrived */
    uint8_t rx_byte;     /* what the following BSP_Uart_Rx delivers */
} test_port_step_t;

/* One call of BSP_Uart_Tx. */
typedef struct
{
    uint8_t port;                          /* the port number it was called with */
    uint16_t length;                       /* the count it was called with */
    uint8_t bytes[TEST_PORT_MAX_TX_BYTES]; /* the first bytes sent, up to the capacity */
} test_port_tx_t;

/* Forgets every recorded transmission and call. */
void test_port_Reset(void);

/* Runs cli_Task with the script of count steps and returns once the task
 * waits after the last step. Recordings add to those since the last
 * reset. */
void test_port_Run_Console(const test_port_step_t *steps, uint16_t count);

/* Number of transmissions recorded; those beyond
 * TEST_PORT_MAX_TRANSMISSIONS are counted but not kept. */
uint16_t test_port_Tx_Count(void);

/* The greatest count of any BSP_Uart_Tx call since the last reset, kept
 * or not. */
uint16_t test_port_Tx_Longest(void);

/* The index-th recorded transmission, or NULL when it was not kept. */
const test_port_tx_t *test_port_Tx(uint16_t index);

/* Number of BSP_Uart_Rx calls. */
uint16_t test_port_Rx_Calls(void);

/* Number of port calls that broke the console's contract: a receive that
 * was not one byte from port 1 or that did not follow a wake-up reporting
 * a character, or a wait on other handles than sem_cli_char and
 * osWaitForever. */
uint16_t test_port_Misuses(void);

#ifdef __cplusplus
}
#endif

#endif /* TEST_PORT_H */
