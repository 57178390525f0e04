/*
 * mps2_an386.ld - memory layout of the image on the emulated Cortex-M4
 * board: code and constants in the 4 MiB memory at address 0, where the
 * core finds its vector table on reset; variables, heap and stack in the
 * memory at 0x20000000.
 *
 * The heap is what newlib-nano's stdio takes for its stream records and
 * the standard output buffer; the interpreter itself allocates nothing.
 * The stack lies above the heap and grows down towards it.
 */
ENTRY(Reset_Handler)

HEAP_SIZE = 2K;
STACK_SIZE = 2K;

MEMORY
{
    CODE (rx)  : ORIGIN = 0x00000000, LENGTH = 4M
    RAM  (rwx) : ORIGIN = 0x20000000, LENGTH = 4M
}

SECTIONS
{
    .text :
    {
        KEEP(*(.vectors))
        *(.text .text.*)
        *(.rodata .rodata.*)
        . = ALIGN(4);
    } > CODE

    /* Tables of the C library's unwinder, kept apart as the ABI wants. */
    .ARM.exidx :
    {
        *(.ARM.exidx* .gnu.linkonce.armexidx.*)
    } > CODE

    /* Start-up calls whatever the C library registers here before main. */
    .init_array :
    {
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(.preinit_array))
        KEEP(*(SORT(.init_array.*)))
        KEEP(*(.init_array))
        __init_array_end = .;
    } > CODE

    /* Initial values, copied to RAM by the start-up code. */
    .data :
    {
        . = ALIGN(4);
        __data_start = .;
        *(.data .data.*)
        . = ALIGN(4);
        __data_end = .;
    } > RAM AT > CODE
    __data_load = LOADADDR(.data);

    .bss (NOLOAD) :
    {
        . = ALIGN(4);
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(4);
        __bss_end = .;
    } > RAM

    .heap (NOLOAD) :
    {
        . = ALIGN(8);
        __heap_start = .;
        . += HEAP_SIZE;
        __heap_end = .;
    } > RAM

    .stack (NOLOAD) :
    {
        . = ALIGN(8);
        __stack_bottom = .;
        . += STACK_SIZE;
        __stack_top = .;
    } > RAM
}
