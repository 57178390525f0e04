/*
 * semihosting.c - the semihosting calls the image makes: the operation
 * number in r0, the address of its argument block in r1, a breakpoint with
 * the immediate 0xAB, the result back in r0.
 */
#include "semihosting.h"

#include <string.h>

enum
{
    SEMIHOSTING_SYS_OPEN = 0x01u,
    SEMIHOSTING_SYS_CLOSE = 0x02u,
    SEMIHOSTING_SYS_WRITE0 = 0x04u,
    SEMIHOSTING_SYS_READ = 0x06u,
    SEMIHOSTING_SYS_GET_CMDLINE = 0x15u,
    SEMIHOSTING_SYS_EXIT_EXTENDED = 0x20u
};

#define SEMIHOSTING_MODE_READ_BINARY 1u
#define SEMIHOSTING_APPLICATION_EXIT 0x20026u

static uint32_t semihosting_Call(uint32_t operation, const void *argument)
{
    register uint32_t r0 __asm__("r0") = operation;
    register const void *r1 __asm__("r1") = argument;

    __asm__ volatile("bkpt 0xAB" : "+r"(r0) : "r"(r1) : "memory");
    return r0;
}

uint8_t semihosting_Command_Line(char *buf, size_t size)
{
    uint32_t block[2];

    block[0] = (uint32_t)(uintptr_t)buf;
    block[1] = (uint32_t)size;
    if ((size == 0u) || (semihosting_Call(SEMIHOSTING_SYS_GET_CMDLINE, block) != 0u))
    {
        return 0u;
    }
    buf[(block[1] < size) ? block[1] : (size - 1u)] = '\0';
    return 1u;
}

int32_t semihosting_Open_Read(const char *path)
{
    uint32_t block[3];

    block[0] = (uint32_t)(uintptr_t)path;
    block[1] = SEMIHOSTING_MODE_READ_BINARY;
    block[2] = (uint32_t)strlen(path);
    return (int32_t)semihosting_Call(SEMIHOSTING_SYS_OPEN, block);
}

int32_t semihosting_Read(int32_t handle, uint8_t *buf, uint32_t length)
{
    uint32_t block[3];
    uint32_t not_read;

    block[0] = (uint32_t)handle;
    block[1] = (uint32_t)(uintptr_t)buf;
    block[2] = length;
    /* The call answers with the count of bytes it did not read. */
    not_read = semihosting_Call(SEMIHOSTING_SYS_READ, block);
    if (not_read > length)
    {
        return -1;
    }
    return (int32_t)(length - not_read);
}

void semihosting_Close(int32_t handle)
{
    uint32_t block[1];

    block[0] = (uint32_t)handle;
    (void)semihosting_Call(SEMIHOSTING_SYS_CLOSE, block);
}

void semihosting_Write(const char *text)
{
    (void)semihosting_Call(SEMIHOSTING_SYS_WRITE0, text);
}

void semihosting_Exit(uint32_t status)
{
    uint32_t block[2];

    block[0] = SEMIHOSTING_APPLICATION_EXIT;
    block[1] = status;
    (void)semihosting_Call(SEMIHOSTING_SYS_EXIT_EXTENDED, block);
    for (;;)
    {
    }
}
