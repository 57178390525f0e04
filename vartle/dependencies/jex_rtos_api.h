/*
 * jex_rtos_api.h - the kernel handles the console task waits on.
 *
 * This is the host port's form. A build for another board puts its own
 * jex_rtos_api.h, bsp_uart.h and system.h ahead of these on the include
 * path; the console includes them by name only.
 */
#ifndef JEX_RTOS_API_H
#define JEX_RTOS_API_H

#ifdef __cplusplus
extern "C" {
#endif

/* The kernel's semaphore record; only the kernel knows its fields. */
struct os_semaphore_cb;

/* Handle of a kernel semaphore, also used for the wait timeout. */
typedef struct os_semaphore_cb *osSemaphoreId;

/* Counts the characters the serial port has received for the console. */
extern osSemaphoreId sem_cli_char;

/* The timeout that means waiting without limit. */
extern osSemaphoreId osWaitForever;

#ifdef __cplusplus
}
#endif

#endif /* JEX_RTOS_API_H */
