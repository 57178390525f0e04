/*
 * image_exit.c - the end of a run: output flushed, marks reported on the
 * emulator's console, status handed to the emulator.
 */
#include "image_exit.h"

#include <inttypes.h>
#include <stdio.h>

#include "memory_marks.h"
#include "semihosting.h"

void image_exit_Finish(uint32_t status)
{
    /* Read before formatting the report, whose own calls go deep. */
    const uint32_t stack_used = memory_marks_Stack_Used();
    const uint32_t stack_size = memory_marks_Stack_Size();
    uint32_t final_status = status;
    char report[160];

    (void)fflush(stdout);
    if ((memory_marks_Heap_Refusals() != 0u) || (stack_used >= stack_size))
    {
        final_status = IMAGE_EXIT_MEMORY;
    }
    (void)snprintf(report, sizeof report,
                   "image: stack high-water %" PRIu32 " of %" PRIu32 " bytes, heap high-water %" PRIu32 " of %" PRIu32
                   " bytes, %" PRIu32 " heap requests refused\n",
                   stack_used, stack_size, memory_marks_Heap_Used(), memory_marks_Heap_Size(),
                   memory_marks_Heap_Refusals());
    semihosting_Write(report);
    semihosting_Exit(final_status);
}

void image_exit_Fault(void)
{
    semihosting_Write("image: the core took a fault\n");
    semihosting_Exit(IMAGE_EXIT_FAULT);
}
