// The interruption's wake pipe: each signal that arrives writes its number
// there for an event loop to find, while a cancel requested in the program
// (RequestInterruption) only sets the flag, so a window that cancels its
// own run is not ended as a signal would end it.
#include "devidu/platform/Interruption.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace devidu::platform {
namespace {

// What the pipe holds now, drained.
std::string Drain(int fd) {
  std::string bytes;
  char buffer[16];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  return bytes;
}

TEST(Interruption, SignalsWakeThePipeARequestedCancelDoesNot) {
  const int wake = InterruptionWakeDescriptor();
  ASSERT_GE(wake, 0);
  EXPECT_EQ(InterruptionWakeDescriptor(), wake);  // one pipe for the program
  Drain(wake);
  InstallInterruptionHandlers();

  RequestInterruption(SIGINT);
  EXPECT_TRUE(InterruptionRequested());
  EXPECT_EQ(Drain(wake), "");  // nothing to read, and the read did not block
  ResetInterruption();

  ASSERT_EQ(::raise(SIGTERM), 0);
  ASSERT_EQ(::raise(SIGHUP), 0);
  EXPECT_EQ(InterruptionSignal(), SIGTERM);  // the first one counts
  EXPECT_EQ(Drain(wake), std::string({static_cast<char>(SIGTERM), static_cast<char>(SIGHUP)}));

  RemoveInterruptionHandlers();
  ResetInterruption();
}

}  // namespace
}  // namespace devidu::platform
