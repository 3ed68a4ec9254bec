// The console: records written to standard output and replies read from standard input.
//
// Output is a sequence of records. A record's first character is a carriage-control
// blank that is never shown; the line break (CR LF) stands in front of a record, never
// behind it, so a prompt leaves the cursor after its text. Reads take one value from a
// fresh reply line.
#ifndef CONSOLE_CONSOLE_H_
#define CONSOLE_CONSOLE_H_

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "clt/error.h"
#include "clt/real.h"
#include "console/fortran_format.h"

namespace console {

using clt::InputError;  // an unreadable reply or the end of input
using clt::Real;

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
  void truncate(std::size_t size) { size_ = size; }

 private:
  void grow(std::size_t n);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

class Console {
 public:
  Console(std::istream& in, std::ostream& out, LineBreaks line_breaks = LineBreaks::kInFront,
          bool shared_line = false);
  // The programs' console: input and output through file descriptors (standard input and
  // output) with the console's own buffers, since setting up the C++ standard streams
  // would cost more than a whole run. Output is written out before a read waits for input
  // and by flush, close and the destructor.
  Console(int input_fd, int output_fd, LineBreaks line_breaks = LineBreaks::kInFront,
          bool shared_line = false);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Free-form write: one record of a blank followed by the items.
  void write(std::string_view text);
  void write(std::initializer_list<FreeItem> items);
  // Empty write: one record with only the carriage-control blank.
  void write_empty();
  // Formatted write: the records of `format` filled with `values` in order.
  void write(const Format& format, std::initializer_list<FormatValue> values = {});

  // Free-form reads. Blank reply lines are skipped; the value ends at a blank, comma or
  // slash and the rest of its line is ignored. Throw InputError naming the prompt for
  // the end of input or a reply that is not a number of the requested type.
  Real read_real();
  int read_int();
  // Reads the next reply line as it stands (blank lines are not skipped; a trailing
  // carriage return is dropped), for a reply that is text rather than a number. Returns
  // false at the end of input.
  bool read_line(std::string& line);

  // The end of a run: the line break that ends the last line, "Stop - Program
  // terminated." and a line break.
  void stop();
  // Closing the console at the end of a run ends the open line.
  void close();
  void flush();

  // The text of the last non-empty record written, without surrounding blanks: the
  // prompt that a read answers, for messages.
  std::string last_prompt() const;

 private:
  class RecordSink;
  void emit(std::string_view record);  // record without its carriage-control character
  // A record goes into the output at the position begin_record returns; finish_record
  // takes it as written.
  std::size_t begin_record();
  void finish_record(std::size_t start);
  void mark_record(std::size_t start);  // finish_record without handing the output on
  bool line_break_due() const { return line_breaks_ == LineBreaks::kInFront || line_open_; }
  void line_break_if_open();
  // A reply that read_real cannot convert on its own, by the standard library.
  Real convert_real(std::string_view token);
  // The next reply's value taken straight from the input buffer while its whole line is
  // there and ends plainly; false leaves it to read_token.
  bool quick_token(std::string_view& token);
  // The next reply's value, valid until the next read.
  std::string_view read_token(const char* expected);
  // The next input line without its line feed, valid until the next read; false at the
  // end of input.
  bool next_line(std::string_view& line);
  // A stream gets each record at once; a descriptor when a read waits, at flush, close and
  // destruction, or when much is buffered.
  void hand_on();
  void write_out();
  void clear_output();

  std::istream* in_ = nullptr;   // or input_fd_
  std::ostream* out_ = nullptr;  // or output_fd_
  int input_fd_ = -1;
  int output_fd_ = -1;
  LineBreaks line_breaks_;
  bool shared_line_;
  bool line_open_ = false;
  OutputBuffer output_;  // written, not yet handed on
  std::string input_;    // read from input_fd_, from input_next_ on not yet used
  std::size_t input_next_ = 0;
  std::string stream_line_;  // the line last read from in_
  bool input_ended_ = false;
  // The last non-empty record: in output_ at last_record_start_ while last_record_length_
  // is not 0, otherwise in last_record_.
  std::string last_record_;
  std::size_t last_record_start_ = 0;
  std::size_t last_record_length_ = 0;
};

// A reply as messages show it, in double quotes: at most its first 40 characters,
// unprintable ones (control characters, escape sequences, bytes beyond ASCII) as '?'.
std::string quoted(std::string_view reply);

}  // namespace console

#endif  // CONSOLE_CONSOLE_H_
