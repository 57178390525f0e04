/*
 * jex.h - status codes shared by the console command interpreter and the
 * command routines.
 */
#ifndef JEX_H
#define JEX_H

#ifdef __cplusplus
extern "C" {
#endif

/* Result of a command routine and of the dispatcher for one line.
 * The dispatcher itself only ever returns STATUS_OK, STATUS_ERROR or
 * STATUS_COMMAND_DEPRECATED; the others are routine failures that it
 * reports and folds into STATUS_ERROR. */
typedef enum
{
    STATUS_OK = 0u,
    STATUS_ERROR = 1u,
    STATUS_COMMAND_DEPRECATED = 2u,
    STATUS_ERROR_TIMEOUT = 3u,
    STATUS_ERROR_CMD_RESPONSE = 4u,
    STATUS_ERROR_INVALID_PARAMETER = 5u,
    STATUS_ERROR_GPS_NO_RESPONSE = 6u,
    STATUS_ERROR_GPS_NO_FIX = 7u,
    STATUS_FORCE_32_BITS = 0xFFFFFFFFu /* keeps the enumeration 32-bit unsigned */
} status_t;

#ifdef __cplusplus
}
#endif

#endif /* JEX_H */
