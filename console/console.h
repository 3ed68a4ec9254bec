// The console: records written to standard output and replies read from standard input.
//
// Output is a sequence of records. A record's first character is a carriage-control
// blank that is never shown; the line break (CR LF) stands in front of a record, never
// behind it, so a prompt leaves the cursor after its text. Reads take one value from a
// fresh reply line.
#ifndef CONSOLE_CONSOLE_H_
#define CONSOLE_CONSOLE_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "clt_legacy/error.h"
#include "clt_legacy/real.h"
#include "console/fortran_format.h"

namespace console {

using clt_legacy::InputError;  // an unreadable reply, the end of input or a failed read
using clt_legacy::Real;

// The report cannot be written (a full device, a closed output, a file-size limit): the
// run ends. Its text is the reason, as strerror gives it.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The longest reply value (or reply line read as text) the console takes, in characters:
// a longer one is refused as unreadable, so that a read holds a bounded amount of input
// however long its line.
inline constexpr std::size_t kMaxReplyLength = 4096;

// Where the console's input comes from: the console keeps its own buffer and asks for
// more only when it has used up what it holds.
class ConsoleInput {
 public:
  virtual ~ConsoleInput() = default;
  // Up to `size` (> 0) bytes into `buffer`; returns their count, 0 at the end of input.
  // Waits for input that is not there yet. Throws InputError naming the reason when the
  // input cannot be read.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// Where the console's output goes: the console keeps its own buffer and hands it on
// when a read is about to wait for input, when much is buffered, and at flush and close.
class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  // Writes all `size` bytes or throws OutputError.
  virtual void write(const char* data, std::size_t size) = 0;
  // Passes on what the output itself holds back, if anything. Throws OutputError.
  virtual void flush() {}
};

// Input and output through file descriptors, as the programs have them: reads and writes
// interrupted by a signal are retried, a partial write goes on with the rest, and a
// descriptor in non-blocking mode is waited on (poll) rather than given up.
class DescriptorInput : public ConsoleInput {
 public:
  explicit DescriptorInput(int fd) : fd_(fd) {}
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  int fd_;
};

class DescriptorOutput : public ConsoleOutput {
 public:
  explicit DescriptorOutput(int fd) : fd_(fd) {}
  void write(const char* data, std::size_t size) override;

 private:
  int fd_;
};

// Input and output through C++ streams (string streams in tests and fuzz targets).
class StreamInput : public ConsoleInput {
 public:
  explicit StreamInput(std::istream& in) : in_(in) {}
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  std::istream& in_;
};

class StreamOutput : public ConsoleOutput {
 public:
  explicit StreamOutput(std::ostream& out) : out_(out) {}
  void write(const char* data, std::size_t size) override;
  void flush() override;

 private:
  std::ostream& out_;
};

// Where line breaks go.
enum class LineBreaks {
  // One in front of every record (the Windows console programs).
  kInFront,
  // One in front of a record only while the line is open, that is after an earlier
  // record. With `shared_line` (input and output both a terminal) a read writes a line
  // break while the line is open and then closes it; otherwise input and output keep
  // separate flags and reads write nothing.
  kWhileLineOpen,
};

// One item of a free-form write: a text, copied as it stands, or an integer,
// right-justified in 11 columns (12 once a number stands earlier in the record).
using FreeItem = std::variant<std::string_view, int>;

// Characters written and not yet handed on: a growing buffer that, unlike a string,
// does not fill the room it hands out before it is written.
class OutputBuffer {
 public:
  // Where the next n characters go; wrote(n) takes them.
  char* room(std::size_t n) {
    if (capacity_ - size_ < n) grow(n);
    return data_.get() + size_;
  }
  void wrote(std::size_t n) { size_ += n; }
  // Room for n more characters, to be filled through end() and wrote().
  void reserve(std::size_t n) {
    if (capacity_ - size_ < n) grow(n);
  }
  char* end() { return data_.get() + size_; }
  void push_back(char c) { *room(1) = c, ++size_; }
  void append(std::string_view text) {
    std::copy_n(text.data(), text.size(), room(text.size()));
    size_ += text.size();
  }
  // Removes the character at `pos`.
  void erase(std::size_t pos);
  std::string_view view() const { return {data_.get(), size_}; }
  char* data() { return data_.get(); }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }

 private:
  void grow(std::size_t n);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The console: one buffer of output and one of input between the records and replies
// and the outside, whatever the outside is (ConsoleInput, ConsoleOutput).
class Console {
 public:
  // Output held back before it is handed on (a read that waits, flush and close hand it
  // on anyway). The programs hold much, so that a run makes few system calls; a console
  // on streams hands on every record at once, so the stream shows it straight away.
  static constexpr std::size_t kDescriptorHold = 65536;

  Console(std::unique_ptr<ConsoleInput> input, std::unique_ptr<ConsoleOutput> output,
          std::size_t hold, LineBreaks line_breaks = LineBreaks::kInFront,
          bool shared_line = false);
  // On streams, handing on every record.
  Console(std::istream& in, std::ostream& out, LineBreaks line_breaks = LineBreaks::kInFront,
          bool shared_line = false);
  // The programs' console: standard input and output as file descriptors, with the
  // console's own buffers, since setting up the C++ standard streams would cost more than
  // a whole run.
  Console(int input_fd, int output_fd, LineBreaks line_breaks = LineBreaks::kInFront,
          bool shared_line = false);
  // Hands on what is left, quietly: a run that wants to know whether its report was
  // written calls flush or close first.
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Free-form write: one record of a blank followed by the items.
  void write(std::string_view text);
  void write(std::initializer_list<FreeItem> items);
  // Empty write: one record with only the carriage-control blank.
  void write_empty();
  // Formatted write: the records of `format` filled with `values` in order. Values that
  // do not match the format's items are a programming error (std::logic_error, the
  // output left as far as it got).
  void write(const Format& format, std::initializer_list<FormatValue> values = {});

  // Free-form reads. Blank reply lines are skipped; the value ends at a blank, comma or
  // slash and the rest of its line is ignored (passed over, never stored). Throw
  // InputError naming the prompt for the end of input, a failed read, or a reply that is
  // not a number of the requested type (a value longer than kMaxReplyLength included).
  Real read_real();
  int read_int();
  // Reads the next reply line as it stands (blank lines are not skipped; a trailing
  // carriage return is dropped), for a reply that is text rather than a number. Returns
  // false at the end of input; throws InputError for a line longer than kMaxReplyLength.
  bool read_line(std::string& line);

  // The end of a run: the line break that ends the last line, "Stop - Program
  // terminated." and a line break.
  void stop();
  // Closing the console at the end of a run ends the open line and hands the output on.
  void close();
  // Hands the output on. Every write that hands output on throws OutputError when the
  // output refuses it; the output is lost from then on and every later attempt throws
  // again.
  void flush();

  // The text of the last non-empty record written, without surrounding blanks: the
  // prompt that a read answers, for messages.
  std::string last_prompt() const;

  // ---- A person at a terminal (console/console_terminal.cc) ----
  // Set by main when standard input is a terminal: a person types the replies, and the
  // dialogues ask a mistaken reply again (dialogue/ask.h). Off for a deck.
  void set_interactive(bool interactive) { interactive_ = interactive; }
  bool interactive() const { return interactive_; }
  // Whether the input has ended (no reply can come any more).
  bool input_ended() const { return input_ended_ && input_next_ >= input_end_; }
  // Drops what was typed ahead: the console's unread input and, at a terminal, the
  // terminal's pending input.
  void discard_typed_ahead();
  // After read_real or read_int: when the ignored part of the reply line begins with a
  // digit right after the blank, comma or slash that ended the value ("140,000", "0,3",
  // "140 000", "1/2"), the reply as typed up to the next blank (at most 40 characters);
  // otherwise empty.
  std::string_view misread_reply() const { return {misread_.data(), misread_length_}; }
  // Messages: each one line "program: text" on `fd` (standard error), or on `messages`
  // for a console over streams; without either they are dropped. The output so far goes
  // out first. With `screen` (found for a descriptor: standard output and `fd` both a
  // terminal) a message begins on a new line when the screen's last line is still open:
  // output without a line end since the last typed reply (whose echo ended its line).
  void set_messages(const char* program, int fd);
  void set_messages(const char* program, std::ostream& messages, bool screen = false);
  void message(std::string_view text);
  // The terminal has echoed something that leaves the screen's line open (Ctrl-C's "^C"):
  // the next message begins on a new line.
  void note_open_echo() { open_echo_ = true; }
  // At a terminal every reply that a read takes is kept, in order, so that a run that
  // ends early can save the session (console/session_deck.h): the value of read_real and
  // read_int as typed, without the rest of its line, and the line of read_line. A reply
  // the read refuses is not kept; one refused afterwards is forgotten by whoever refuses
  // it (dialogue/ask.h). From a deck nothing is kept.
  const std::vector<std::string>& kept_replies() const { return kept_replies_; }
  // Forgets the replies kept after the first `count`.
  void forget_replies_from(std::size_t count) {
    if (count < kept_replies_.size()) kept_replies_.resize(count);
  }

 private:
  void keep_reply(std::string_view reply) {
    if (interactive_) kept_replies_.emplace_back(reply);
  }
  class RecordSink;
  void emit(std::string_view record);  // record without its carriage-control character
  // A record goes into the output at the position begin_record returns; finish_record
  // takes it as written.
  std::size_t begin_record();
  void finish_record(std::size_t start);
  void mark_record(std::size_t start);  // finish_record without handing the output on
  bool line_break_due() const { return line_breaks_ == LineBreaks::kInFront || line_open_; }
  void line_break_if_open();
  // Before a read: the line break of a shared line, and the rest of the last value's line
  // passed over.
  void begin_read();
  // A reply that read_real cannot convert on its own, by the standard library.
  Real convert_real(std::string_view token);
  // The next reply's value, valid until the next read.
  std::string_view read_token(const char* expected);
  // The input byte `ahead` places after input_next_, reading more when the buffer ends
  // there; -1 at the end of input.
  int peek(std::size_t ahead) {
    if (input_next_ + ahead < input_end_) {
      return static_cast<unsigned char>(input_[input_next_ + ahead]);
    }
    return peek_more(ahead);
  }
  int peek_more(std::size_t ahead);
  // Moves the input from input_next_ on to the buffer's front and reads more behind it,
  // after handing the output on (the run waits for input only now); false at the end of
  // input.
  bool refill();
  // Passes over the input up to and including the next line feed.
  void skip_line();
  [[noreturn]] void refuse_long_reply(std::string_view reply);
  // Hands the output on when more than hold_ is buffered.
  void hand_on() {
    if (output_.size() > hold_) write_out();
  }
  void write_out();
  void clear_output();

  // The value of the reply just taken is the next `length` input characters, ended by a
  // blank, comma or slash: notes the misread reply when a digit follows.
  void note_misread(std::size_t length);
  bool screen_line_open() const;

  std::unique_ptr<ConsoleInput> input_source_;
  std::unique_ptr<ConsoleOutput> output_sink_;
  std::size_t hold_;
  LineBreaks line_breaks_;
  bool shared_line_;
  bool line_open_ = false;
  OutputBuffer output_;     // written, not yet handed on
  std::string output_error_;  // why the output refused, once it has
  // Input read and not yet used: input_[input_next_, input_end_).
  std::unique_ptr<char[]> input_;
  std::size_t input_next_ = 0;
  std::size_t input_end_ = 0;
  bool input_ended_ = false;
  bool skip_line_ = false;  // the rest of the last value's line is still to be passed over
  // The last non-empty record: in output_ at last_record_start_ while last_record_length_
  // is not 0, otherwise in last_record_.
  std::string last_record_;
  std::size_t last_record_start_ = 0;
  std::size_t last_record_length_ = 0;
  // The descriptors of the programs' console (-1 on streams), for a terminal's needs.
  int input_fd_ = -1;
  int output_fd_ = -1;
  // A person at a terminal.
  bool interactive_ = false;
  std::vector<std::string> kept_replies_;
  std::array<char, 40> misread_{};
  std::size_t misread_length_ = 0;
  const char* program_ = "";
  int messages_fd_ = -1;
  std::ostream* messages_ = nullptr;
  bool screen_ = false;
  bool open_echo_ = false;
  std::size_t handed_on_ = 0;                       // characters handed on so far
  char last_handed_on_ = '\n';                      // the last of them
  std::size_t line_closed_at_ = std::string::npos;  // output count at an echo or message
};

// A reply as messages show it, in double quotes: at most its first 40 characters,
// unprintable ones (control characters, escape sequences, bytes beyond ASCII) as '?'.
std::string quoted(std::string_view reply);

}  // namespace console

#endif  // CONSOLE_CONSOLE_H_
