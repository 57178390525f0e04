/*
 * board_port.h - settings of the console's serial port and kernel on the
 * image, beyond the port headers the console itself includes.
 */
#ifndef BOARD_PORT_H
#define BOARD_PORT_H

#include <stdint.h>

/* Ends the run once count bytes have been received and the console waits
 * for the next one. Without this call the console waits for ever. */
void board_port_Limit_Input(uint32_t count);

#endif /* BOARD_PORT_H */
