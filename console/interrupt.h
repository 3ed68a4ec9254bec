// The signals that end a run at a terminal (Ctrl-C's SIGINT, a hang-up's SIGHUP, SIGTERM),
// caught so that the run can keep what was typed before it ends.
//
// The handler does only what is safe in a signal handler: it notes the signal in a
// sig_atomic_t and writes one byte to a pipe. The console's reads wait on that pipe
// beside standard input (DescriptorInput), so a signal that comes while a read waits, or
// before it begins, ends the read with Interrupted; the run's own code never runs inside
// the handler.
#ifndef CONSOLE_INTERRUPT_H_
#define CONSOLE_INTERRUPT_H_

#include <exception>

namespace console {

// A read ended by a caught signal. Not an InputError: no dialogue asks again for it.
class Interrupted : public std::exception {
 public:
  explicit Interrupted(int signal) : signal_(signal) {}
  int signal() const { return signal_; }
  const char* what() const noexcept override { return "interrupted"; }

 private:
  int signal_;
};

// Catches SIGINT, SIGHUP and SIGTERM from now on (again: nothing more). Returns false,
// with errno set, when the pipe or a handler cannot be set up; the signals then keep
// their default actions.
bool catch_interrupts();

// The signal caught, or 0.
int caught_signal();

// The pipe's read end, readable once a signal is caught; -1 while signals are not caught.
int interrupt_fd();

// Throws Interrupted when a signal has been caught.
void throw_if_interrupted();

// The exit status of a run ended by `signal`, as a shell reports it: 128 + signal.
inline int interrupted_status(int signal) { return 128 + signal; }

}  // namespace console

#endif  // CONSOLE_INTERRUPT_H_
