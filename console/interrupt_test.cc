#include "console/interrupt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"

namespace console {
namespace {

// A read that waits on an empty pipe: a signal caught before it begins ends it with
// Interrupted naming the signal, instead of a wait without end. Returns the first thing
// that went otherwise, or an empty text.
std::string interrupted_read() {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  DescriptorInput input(fds[0]);
  char buffer[16];
  // Before anything is caught the read takes what is there as always.
  if (write(fds[1], "1\n", 2) != 2 || input.read(buffer, sizeof buffer) != 2) {
    return "a plain read failed";
  }
  if (interrupt_fd() != -1) return "an interrupt pipe before catch_interrupts";
  if (!catch_interrupts() || !catch_interrupts()) return "catch_interrupts failed";
  if (interrupt_fd() < 0) return "no interrupt pipe";
  if (caught_signal() != 0) return "a signal before any was raised";
  if (write(fds[1], "2\n", 2) != 2 || input.read(buffer, sizeof buffer) != 2) {
    return "a read with input there and no signal failed";
  }
  if (raise(SIGINT) != 0) return "raise failed";  // handled: the process goes on
  if (caught_signal() != SIGINT) return "SIGINT not noted";
  try {
    input.read(buffer, sizeof buffer);  // the pipe is empty and still open
    return "the read returned";
  } catch (const Interrupted& e) {
    if (e.signal() != SIGINT) return "Interrupted names signal " + std::to_string(e.signal());
  }
  try {
    throw_if_interrupted();
    return "throw_if_interrupted did not throw";
  } catch (const Interrupted&) {
  }
  return "";
}

// In a child process: a caught signal stays noted for the rest of the process.
TEST(Interrupts, ACaughtSignalEndsAReadThatWouldWaitForever) {
  EXPECT_EXIT(
      {
        const std::string fault = interrupted_read();
        std::fprintf(stderr, "%s", fault.c_str());
        std::_Exit(fault.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "^$");
  EXPECT_EQ(interrupted_status(SIGINT), 130);
}

}  // namespace
}  // namespace console
