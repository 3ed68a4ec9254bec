// Test support for a built program at a real pseudo-terminal, where a person types the
// replies: the program runs on the slave side of a new pseudo-terminal (default line
// discipline: echo, canonical input, CR LF for LF on output), standard error shows there
// too, and the test reads what the screen shows.
#ifndef TESTS_SUPPORT_TERMINAL_SESSION_H_
#define TESTS_SUPPORT_TERMINAL_SESSION_H_

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace laminate_tests {

class Terminal {
 public:
  // Runs `binary`. With `piped_input`, standard input is a pipe holding that text instead
  // of the terminal (standard output and error stay on the terminal).
  explicit Terminal(const char* binary, const std::string* piped_input = nullptr);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Waits until the output since the last typing, carriage returns aside, ends with
  // `prompt`, or with `prompt` and one line break (the line break that a shared line
  // writes before a read), then types `text` as it stands.
  void type_at(const std::string& prompt, const std::string& text);
  // type_at(prompt, reply and Enter).
  void answer(const std::string& prompt, const std::string& reply);
  // Waits until the output since the last typing, carriage returns aside, ends with
  // `prompt` and a line break (the program then waits for its reply), and types `reply`
  // and Enter. Nothing is typed before the line break, so its echo stands below it.
  void answer_below(const std::string& prompt, const std::string& reply);

  // Reads the rest of the output; returns the exit status (-1 for a program killed
  // because it still waited for a reply, or killed by a signal).
  int finish();

  // The screen: CR returns to the first column, LF moves one line down, other characters
  // overwrite in place.
  std::vector<std::string> screen() const;

 private:
  // Waits until the output since the last typing, carriage returns aside, ends with
  // `tail` (with `line_break_optional`, one line break after it is allowed), then types
  // `text`.
  void type_when(const std::string& prompt, const std::string& tail, bool line_break_optional,
                 const std::string& text);
  bool ends_with_since_typed(const std::string& tail, bool line_break_optional) const;
  // False at the end of the output (the program closed the terminal) or on a timeout.
  bool read_more();

  pid_t pid_ = -1;
  int master_ = -1;
  bool finished_ = false;
  bool stalled_ = false;  // no output within the timeout, or no prompt
  std::string raw_;
  std::size_t typed_at_ = 0;  // the output's size when the last text was typed
};

}  // namespace laminate_tests

#endif  // TESTS_SUPPORT_TERMINAL_SESSION_H_
