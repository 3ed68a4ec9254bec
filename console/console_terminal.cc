// The console's side of a person at a terminal: what the dialogues need to ask a mistaken
// reply again, and messages that begin on a line of their own on the screen.
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "console/console.h"

namespace console {

bool Console::input_ended() const { return in_ != nullptr ? !in_->good() : input_ended_; }

void Console::discard_typed_ahead() {
  if (in_ != nullptr) return;
  input_next_ = input_.size();
  // Lines typed or pasted after the mistake wait in the terminal, not yet read.
  if (isatty(input_fd_) == 1) tcflush(input_fd_, TCIFLUSH);
}

void Console::took_reply(std::string_view line, std::size_t first, std::size_t end) {
  // At a terminal the echo of the typed line has ended the screen's line.
  if (interactive_) line_closed_at_ = handed_on_ + output_.size();
  misread_length_ = 0;
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  if (end + 1 >= line.size() || !is_digit(line[end + 1])) return;
  std::size_t stop = end + 1;
  while (stop < line.size() && stop - first < misread_.size() && line[stop] != ' ' &&
         line[stop] != '\t' && line[stop] != '\r') {
    ++stop;
  }
  misread_length_ = stop - first;
  std::copy_n(line.data() + first, misread_length_, misread_.data());
}

bool Console::screen_line_open() const {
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
  flush();
  std::string line = screen_ && screen_line_open() ? "\n" : "";
  line.append(program_).append(": ").append(text).append("\n");
  line_closed_at_ = handed_on_ + output_.size();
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
