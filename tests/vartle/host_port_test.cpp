/*
 * Checks the port used in the host build by capturing standard output and by looking at what its
 * wait and receive calls leave behind.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "capture_stdout.hpp"

extern "C" {
#include <bsp_uart.h>
#include <jex_rtos_api.h>
#include <system.h>

#include "cli.h"
}

namespace {

TEST(HostPort, TransmissionsGoToStandardOutputEachWithALineFeed) {
  EXPECT_EQ(captured_stdout([] { cli_Output_Message("jex> "); }), "jex> \n");
  const std::string too_long(300, 'x');
  EXPECT_EQ(captured_stdout([&] { cli_Output_Message("%s", too_long.c_str()); }),
            "MESSAGE NOT OUTPUT, STRING TOO LONG\r\n\n");
}

TEST(HostPort, ReportsACharacterButDeliversNone) {
  EXPECT_EQ(sem_cli_char, nullptr);
  EXPECT_EQ(osWaitForever, nullptr);
  EXPECT_EQ(osSemaphoreWait(sem_cli_char, osWaitForever), 1u);
  // A preset value that comes back unchanged shows the receive wrote nothing, although the wait
  // returned 1.
  uint8_t byte = 0x5Au;
  BSP_Uart_Rx(1u, &byte, 1u);
  EXPECT_EQ(byte, 0x5Au);
  EXPECT_EQ(captured_stdout([] { system_Version_Display(); }), "");
}

}  // namespace
