/*
 * memory_marks.c - the stack's paint and the heap's program break, both
 * bounded by the regions the linker script sets aside.
 */
#include "memory_marks.h"

#define MEMORY_MARKS_PAINT 0xA5C3E187u

extern uint32_t __stack_bottom[];
extern uint32_t __stack_top[];
extern uint8_t __heap_start[];
extern uint8_t __heap_end[];

static uint8_t *memory_marks_break = __heap_start;
static uint32_t memory_marks_heap_peak;
static uint32_t memory_marks_refusals;

void memory_marks_Paint_Stack(void)
{
    volatile uint32_t *word = __stack_bottom;
    uint32_t *stack_pointer;

    __asm__ volatile("mov %0, sp" : "=r"(stack_pointer));
    /* Word by word through a volatile pointer: a call to memset here would
     * put its own frame below the stack pointer, in the painted part. */
    while (word < stack_pointer)
    {
        *word = MEMORY_MARKS_PAINT;
        word++;
    }
}

uint32_t memory_marks_Stack_Used(void)
{
    const volatile uint32_t *word = __stack_bottom;

    while ((word < __stack_top) && (*word == MEMORY_MARKS_PAINT))
    {
        word++;
    }
    return (uint32_t)((uintptr_t)__stack_top - (uintptr_t)word);
}

uint32_t memory_marks_Stack_Size(void)
{
    return (uint32_t)((uintptr_t)__stack_top - (uintptr_t)__stack_bottom);
}

void *memory_marks_Heap_Grow(ptrdiff_t increment)
{
    uint8_t *const old_break = memory_marks_break;
    const uintptr_t free_bytes = (uintptr_t)__heap_end - (uintptr_t)old_break;
    const uintptr_t used_bytes = (uintptr_t)old_break - (uintptr_t)__heap_start;

    if (((increment > 0) && ((uintptr_t)increment > free_bytes)) ||
        ((increment < 0) && ((uintptr_t)(-increment) > used_bytes)))
    {
        memory_marks_refusals++;
        return NULL;
    }
    memory_marks_break = old_break + increment;
    if ((uint32_t)((uintptr_t)memory_marks_break - (uintptr_t)__heap_start) > memory_marks_heap_peak)
    {
        memory_marks_heap_peak = (uint32_t)((uintptr_t)memory_marks_break - (uintptr_t)__heap_start);
    }
    return old_break;
}

uint32_t memory_marks_Heap_Used(void)
{
    return memory_marks_heap_peak;
}

uint32_t memory_marks_Heap_Size(void)
{
    return (uint32_t)((uintptr_t)__heap_end - (uintptr_t)__heap_start);
}

uint32_t memory_marks_Heap_Refusals(void)
{
    return memory_marks_refusals;
}
