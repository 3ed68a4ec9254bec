#include "console/interrupt.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace console {
namespace {

constexpr int kCaught[] = {SIGINT, SIGHUP, SIGTERM};

volatile std::sig_atomic_t g_signal = 0;
int g_pipe[2] = {-1, -1};

extern "C" void note_signal(int signal) {
  const int saved_errno = errno;
  if (g_signal == 0) g_signal = signal;
  // The pipe is non-blocking: once it holds a byte, a full pipe changes nothing.
  static_cast<void>(::write(g_pipe[1], "!", 1));
  errno = saved_errno;
}

}  // namespace

bool catch_interrupts() {
  if (g_pipe[0] >= 0) return true;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  g_pipe[0] = fds[0];
  g_pipe[1] = fds[1];
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  for (int signal : kCaught) sigaddset(&action.sa_mask, signal);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns, and the pipe says why
  for (int signal : kCaught) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) != 0) return false;
    // A signal ignored by whoever started the program (nohup) stays ignored.
    if (previous.sa_handler == SIG_IGN) continue;
    if (sigaction(signal, &action, nullptr) != 0) return false;
  }
  return true;
}

int caught_signal() { return g_signal; }

int interrupt_fd() { return g_pipe[0]; }

void throw_if_interrupted() {
  if (g_signal != 0) throw Interrupted(g_signal);
}

}  // namespace console
