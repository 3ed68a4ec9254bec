// The console's side of a person at a terminal: what the dialogues need to ask a mistaken
// reply again, and messages that begin on a line of their own on the screen.
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "console/console.h"

namespace console {

void Console::discard_typed_ahead() {
  // A console over streams (tests) holds no typed-ahead input.
  if (input_fd_ < 0) return;
  input_next_ = input_end_;
  skip_line_ = false;
  // Lines typed or pasted after the mistake wait in the terminal, not yet read.
  if (input_fd_ >= 0 && isatty(input_fd_) == 1) tcflush(input_fd_, TCIFLUSH);
}

void Console::note_misread(std::size_t length) {
  const int next = peek(length + 1);
  if (next < '0' || next > '9') return;
  std::size_t stop = length + 1;
  while (stop < misread_.size()) {
    const int c = peek(stop);
    if (c < 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
    ++stop;
  }
  misread_length_ = std::min(stop, misread_.size());  // a long value is shown cut
  std::copy_n(input_.get() + input_next_, misread_length_, misread_.data());
}

bool Console::screen_line_open() const {
  if (open_echo_) return true;
  if (handed_on_ + output_.size() == line_closed_at_) return false;
  const char last = output_.size() > 0 ? output_.view().back() : last_handed_on_;
  return last != '\n';
}

void Console::set_messages(const char* program, int fd) {
  program_ = program;
  messages_fd_ = fd;
  messages_ = nullptr;
  screen_ = output_fd_ >= 0 && isatty(output_fd_) == 1 && isatty(fd) == 1;
}

void Console::set_messages(const char* program, std::ostream& messages, bool screen) {
  program_ = program;
  messages_fd_ = -1;
  messages_ = &messages;
  screen_ = screen;
}

void Console::message(std::string_view text) {
  if (messages_fd_ < 0 && messages_ == nullptr) return;
  try {
    flush();  // the report so far stands before the message
  } catch (const OutputError&) {
    // An output that refuses is reported by the caller; the message goes out all the same.
  }
  std::string line = screen_ && screen_line_open() ? "\n" : "";
  line.append(program_).append(": ").append(text).append("\n");
  line_closed_at_ = handed_on_ + output_.size();
  open_echo_ = false;
  if (messages_ != nullptr) {
    messages_->write(line.data(), static_cast<std::streamsize>(line.size()));
    messages_->flush();
    return;
  }
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(messages_fd_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // standard error closed: the message is lost
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace console
