/*
 * system.h - the kernel wait and the firmware version banner, as the
 * console reaches them.
 *
 * This is the host port's form: the wait reports a character at once and
 * the version banner is empty. A build for another board puts its own
 * system.h ahead of this one on the include path.
 */
#ifndef SYSTEM_H
#define SYSTEM_H

#include <stdint.h>

#include "jex_rtos_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Waits on semaphore param for at most the timeout param2; returns nonzero
 * when a character is waiting and 0 when nothing arrived. */
uint8_t osSemaphoreWait(osSemaphoreId param, osSemaphoreId param2);

/* Prints the firmware's version lines on standard output. */
void system_Version_Display(void);

#ifdef __cplusplus
}
#endif

#endif /* SYSTEM_H */
