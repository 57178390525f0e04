/*
 * memory_marks.h - how deep the stack and how far the heap reached during
 * a run, measured, not estimated.
 *
 * At start-up the free part of the stack is painted with a pattern; the
 * stack's high-water mark is the span from its top down to the lowest word
 * that no longer holds the pattern. The heap's mark is the furthest the
 * program break was moved by _sbrk, which also counts every request it
 * had to refuse.
 */
#ifndef MEMORY_MARKS_H
#define MEMORY_MARKS_H

#include <stddef.h>
#include <stdint.h>

/* Paints the stack below the caller's frame; run once, first thing. */
void memory_marks_Paint_Stack(void);

/* Bytes of the stack used so far, and its size. */
uint32_t memory_marks_Stack_Used(void);
uint32_t memory_marks_Stack_Size(void);

/* Moves the program break by increment bytes within the heap. Returns the
 * old break, or NULL when the heap cannot hold the request. */
void *memory_marks_Heap_Grow(ptrdiff_t increment);

/* The furthest the break reached, in bytes from the start of the heap; the
 * heap's size; and the number of requests refused. */
uint32_t memory_marks_Heap_Used(void);
uint32_t memory_marks_Heap_Size(void);
uint32_t memory_marks_Heap_Refusals(void);

#endif /* MEMORY_MARKS_H */
