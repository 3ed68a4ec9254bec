/*
 * Runs a program on a pseudo-terminal and plays the person at its keyboard. Output read from the
 * master side piles up unchanged in one buffer, which the prompt matching, the failure messages
 * and the screen picture all work from. Typing waits until the output since the previous typing
 * ends in the expected prompt. Once a wait fails, later typing does nothing and finishing kills
 * the program instead of draining it.
 */
#include "tests/support/terminal_session.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace laminate_tests {
namespace {

constexpr int kTimeoutMs = 30000;  // generous: the sanitizer build runs these too

}  // namespace

Terminal::Terminal(const char* binary, const std::string* piped_input) {
  int pipe_fds[2] = {-1, -1};
  if (piped_input != nullptr && pipe(pipe_fds) != 0) ADD_FAILURE() << "pipe failed";
  pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
  if (pid_ == 0) {
    if (piped_input != nullptr) {
      dup2(pipe_fds[0], STDIN_FILENO);
      close(pipe_fds[0]);
      close(pipe_fds[1]);
    }
    execl(binary, binary, static_cast<char*>(nullptr));
    // _exit skips the exit handlers and stdio buffers copied from the test process; finish()
    // returns 127 if execl failed.
    _exit(127);
  }
  if (pid_ < 0) ADD_FAILURE() << "forkpty failed";
  if (piped_input != nullptr) {
    close(pipe_fds[0]);
    EXPECT_EQ(write(pipe_fds[1], piped_input->data(), piped_input->size()),
              static_cast<ssize_t>(piped_input->size()));
    // With the child's copy closed too, this was the last write end, so the program meets end of
    // input after the text.
    close(pipe_fds[1]);
  }
}

Terminal::~Terminal() {
  if (pid_ > 0 && !finished_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void Terminal::type_at(const std::string& prompt, const std::string& text) {
  type_when(prompt, prompt, true, text);
}

void Terminal::answer(const std::string& prompt, const std::string& reply) {
  type_at(prompt, reply + "\n");
}

void Terminal::answer_below(const std::string& prompt, const std::string& reply) {
  type_when(prompt, prompt + "\n", false, reply + "\n");
}

void Terminal::type_when(const std::string& prompt, const std::string& tail,
                         bool line_break_optional, const std::string& text) {
  if (stalled_) return;
  while (!ends_with_since_typed(tail, line_break_optional)) {
    if (!read_more()) {
      ADD_FAILURE() << "no prompt \"" << prompt << "\"; output so far:\n" << raw_;
      stalled_ = true;
      return;
    }
  }
  // Marked before the write, so the echo counts as new output and the old prompt can't match
  // again.
  typed_at_ = raw_.size();
  ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

int Terminal::finish() {
  while (!stalled_ && read_more()) {
  }
  if (stalled_) kill(pid_, SIGKILL);
  int status = 0;
  EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
  finished_ = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Terminal::screen() const {
  std::vector<std::string> lines(1);
  std::size_t row = 0, col = 0;
  for (char c : raw_) {
    if (c == '\r') {
      col = 0;
    } else if (c == '\n') {
      if (++row == lines.size()) lines.emplace_back();
    } else {
      std::string& line = lines[row];
      // LF keeps the column, so "ab\ncd" without a CR puts "cd" at column 2, after two blanks
      // filled in here.
      if (line.size() <= col) line.resize(col + 1, ' ');
      line[col++] = c;
    }
  }
  return lines;
}

bool Terminal::ends_with_since_typed(const std::string& tail, bool line_break_optional) const {
  std::string since;
  for (std::size_t i = typed_at_; i < raw_.size(); ++i) {
    if (raw_[i] != '\r') since += raw_[i];
  }
  // Drops one break at most: "t: \n" matches "t: ", but "t: \n\n" doesn't.
  if (line_break_optional && !since.empty() && since.back() == '\n') since.pop_back();
  return since.ends_with(tail);
}

bool Terminal::read_more() {
  pollfd p{master_, POLLIN, 0};
  // The limit restarts with each call, so it bounds a silence, not the whole run.
  if (poll(&p, 1, kTimeoutMs) <= 0) {
    ADD_FAILURE() << "timed out waiting for output; so far:\n" << raw_;
    stalled_ = true;
    return false;
  }
  char buffer[4096];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;  // EIO once the slave side is closed
  raw_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

}  // namespace laminate_tests
