/*
 * startup.c - what the Cortex-M4 does from reset to main: the vector table
 * at address 0, the copy of initial values and the clearing of zeroed
 * variables, the stack's paint, and a handler that ends the run on a fault.
 *
 * Interrupts stay masked for the whole run, so no interrupt has a handler:
 * the serial port's receive event only wakes the core from its sleep.
 */
#include <stdint.h>

#include "image_exit.h"
#include "memory_marks.h"

extern uint32_t __stack_top[];
extern uint32_t __data_load[];
extern uint32_t __data_start[];
extern uint32_t __data_end[];
extern uint32_t __bss_start[];
extern uint32_t __bss_end[];

typedef void (*startup_init_t)(void);
extern startup_init_t __init_array_start[];
extern startup_init_t __init_array_end[];

int main(void);
void Reset_Handler(void) __attribute__((noreturn));
void startup_Fault_Handler(void) __attribute__((noreturn));

/* The first word is the initial stack pointer, then the handlers of the
 * system exceptions, NMI to SysTick. */
__attribute__((section(".vectors"), used)) static const uintptr_t startup_vectors[16] = {
    (uintptr_t)__stack_top,
    (uintptr_t)Reset_Handler,
    (uintptr_t)startup_Fault_Handler, /* NMI */
    (uintptr_t)startup_Fault_Handler, /* HardFault */
    (uintptr_t)startup_Fault_Handler, /* MemManage */
    (uintptr_t)startup_Fault_Handler, /* BusFault */
    (uintptr_t)startup_Fault_Handler, /* UsageFault */
    0u,
    0u,
    0u,
    0u,
    (uintptr_t)startup_Fault_Handler, /* SVCall */
    (uintptr_t)startup_Fault_Handler, /* DebugMonitor */
    0u,
    (uintptr_t)startup_Fault_Handler, /* PendSV */
    (uintptr_t)startup_Fault_Handler, /* SysTick */
};

void Reset_Handler(void)
{
    const uint32_t *source = __data_load;
    uint32_t *word;
    startup_init_t *init;

    __asm__ volatile("cpsid i" ::: "memory");
    memory_marks_Paint_Stack();
    for (word = __data_start; word < __data_end; word++)
    {
        *word = *source;
        source++;
    }
    for (word = __bss_start; word < __bss_end; word++)
    {
        *word = 0u;
    }
    for (init = __init_array_start; init < __init_array_end; init++)
    {
        (*init)();
    }
    image_exit_Finish((uint32_t)main());
}

void startup_Fault_Handler(void)
{
    image_exit_Fault();
}
