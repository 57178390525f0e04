/*
 * Plays a scripted run of wake-ups to the console task and records what the task sends back.
 * test_port_Run_Console loads the script and starts cli_Task; osSemaphoreWait then takes one step
 * per call and leaves its byte for BSP_Uart_Rx, while BSP_Uart_Tx stores transmissions for the
 * accessors to read after the run. The counters and records are static and add up across runs, so
 * a test that wants a fresh count calls test_port_Reset first.
 */
#include "test_port.h"

#include <setjmp.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <bsp_uart.h>
#include <jex_rtos_api.h>
#include <system.h>

#include "cli.h"

/* Distinct handles, so that a wait on the wrong ones is seen. */
struct os_semaphore_cb
{
    uint8_t id;
};
static struct os_semaphore_cb test_port_char_semaphore = {1u};
static struct os_semaphore_cb test_port_forever = {2u};

osSemaphoreId sem_cli_char = &test_port_char_semaphore;
osSemaphoreId osWaitForever = &test_port_forever;

static const test_port_step_t *test_port_steps;
static uint16_t test_port_step_count;
static uint16_t test_port_next_step;
static uint8_t test_port_rx_pending;
static uint8_t test_port_rx_byte;
/* Usable only while test_port_Run_Console is still running, since a jump into a function that has
   returned is undefined. */
static jmp_buf test_port_script_end;

static test_port_tx_t test_port_tx[TEST_PORT_MAX_TRANSMISSIONS];
static uint16_t test_port_tx_count;
static uint16_t test_port_tx_longest;
static uint16_t test_port_rx_calls;
static uint16_t test_port_misuses;

void test_port_Reset(void)
{
    test_port_tx_count = 0u;
    test_port_tx_longest = 0u;
    test_port_rx_calls = 0u;
    test_port_misuses = 0u;
    test_port_rx_pending = 0u;
}

void test_port_Run_Console(const test_port_step_t *steps, uint16_t count)
{
    test_port_steps = steps;
    test_port_step_count = count;
    test_port_next_step = 0u;
    /* A byte the previous script left unread must not reach this one. */
    test_port_rx_pending = 0u;
    if (setjmp(test_port_script_end) == 0)
    {
        cli_Task(NULL);
    }
    (void)fflush(stdout);
}

uint16_t test_port_Tx_Count(void)
{
    return test_port_tx_count;
}

uint16_t test_port_Tx_Longest(void)
{
    return test_port_tx_longest;
}

const test_port_tx_t *test_port_Tx(uint16_t index)
{
    /* The count runs past the array: after 300 transmissions, index 299 passes the first test but
       was not kept. */
    if ((index >= test_port_tx_count) || (index >= TEST_PORT_MAX_TRANSMISSIONS))
    {
        return NULL;
    }
    return &test_port_tx[index];
}

uint16_t test_port_Rx_Calls(void)
{
    return test_port_rx_calls;
}

uint16_t test_port_Misuses(void)
{
    return test_port_misuses;
}

void BSP_Uart_Tx(uint8_t foo, const uint8_t *buf, uint16_t length)
{
    if (test_port_tx_count < TEST_PORT_MAX_TRANSMISSIONS)
    {
        test_port_tx_t *const record = &test_port_tx[test_port_tx_count];
        /* A transmission of 600 bytes keeps its first 512, while the record's length still says
           600. */
        const uint16_t kept = (length < TEST_PORT_MAX_TX_BYTES) ? length : (uint16_t)TEST_PORT_MAX_TX_BYTES;

        record->port = foo;
        record->length = length;
        if (kept > 0u)
        {
            (void)memcpy(record->bytes, buf, kept);
        }
    }
    test_port_tx_count++;
    if (length > test_port_tx_longest)
    {
        test_port_tx_longest = length;
    }
    if (length > 0u)
    {
        (void)fwrite(buf, 1u, length, stdout);
    }
}

void BSP_Uart_Rx(uint8_t foo, uint8_t *buf, uint16_t length)
{
    test_port_rx_calls++;
    /* A refused receive leaves buf unwritten. One wake-up allows one receive, because the flag is
       cleared below. */
    if ((foo != 1u) || (length != 1u) || (test_port_rx_pending == 0u))
    {
        test_port_misuses++;
        return;
    }
    test_port_rx_pending = 0u;
    buf[0] = test_port_rx_byte;
}

uint8_t osSemaphoreWait(osSemaphoreId param, osSemaphoreId param2)
{
    const test_port_step_t *step;

    if ((param != sem_cli_char) || (param2 != osWaitForever))
    {
        test_port_misuses++;
    }
    if (test_port_next_step >= test_port_step_count)
    {
        /* The script is played: end the never-ending task. */
        longjmp(test_port_script_end, 1);
    }
    step = &test_port_steps[test_port_next_step];
    test_port_next_step++;
    /* A zero result also withdraws a byte not yet received, so a receive after it counts as a
       misuse. */
    test_port_rx_pending = (uint8_t)(step->wait_result != 0u);
    test_port_rx_byte = step->rx_byte;
    return step->wait_result;
}

void system_Version_Display(void)
{
    (void)puts("test port version\r");
}
