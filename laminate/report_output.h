// A report on its way out: the writers render text and numbers straight into one buffer,
// which goes to the stream (or a string) each time it fills and at flush(), so that a report
// is never held whole and no number passes through a string of its own.
#ifndef LAMINATE_REPORT_OUTPUT_H_
#define LAMINATE_REPORT_OUTPUT_H_

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace laminate {

// The characters of one number, rendered on the stack.
struct NumberText {
  char chars[32];
  std::size_t size = 0;
  std::string_view view() const { return {chars, size}; }
};

// The shortest decimal that reads back as exactly `x` (std::to_chars), e.g. "0.1", "1e+30",
// "-2.5e-07", "100". `x` must be finite.
inline NumberText shortest_text(double x) {
  NumberText t;
  t.size =
      static_cast<std::size_t>(std::to_chars(t.chars, t.chars + sizeof t.chars, x).ptr - t.chars);
  return t;
}

// `x` rounded to six significant digits exactly as printf's "%.6g" gives it: fixed
// notation for exponents from -5 to 5, scientific otherwise, trailing zeros dropped
// (std::to_chars with chars_format::general and precision 6 is specified as that printf).
inline NumberText significant_text(double x) {
  NumberText t;
  t.size = static_cast<std::size_t>(
      std::to_chars(t.chars, t.chars + sizeof t.chars, x, std::chars_format::general, 6).ptr -
      t.chars);
  return t;
}

// `n` in decimal.
inline NumberText integer_text(unsigned long long n) {
  NumberText t;
  t.size =
      static_cast<std::size_t>(std::to_chars(t.chars, t.chars + sizeof t.chars, n).ptr - t.chars);
  return t;
}

class ReportOutput {
 public:
  // Writes to `stream` (which it flushes at flush(), never closes).
  explicit ReportOutput(std::FILE* stream);
  // Appends to `text`.
  explicit ReportOutput(std::string& text);
  ReportOutput(const ReportOutput&) = delete;
  ReportOutput& operator=(const ReportOutput&) = delete;
  // Writes what is left in the buffer (a caller that needs the outcome calls flush()).
  ~ReportOutput();

  void put(char c) {
    if (used_ == kCapacity) drain();
    buffer_[used_++] = c;
  }
  void put(std::string_view s) {
    if (kCapacity - used_ < s.size()) {
      put_long(s);
      return;
    }
    std::memcpy(buffer_.get() + used_, s.data(), s.size());
    used_ += s.size();
  }
  // `n` copies of `c`.
  void fill(char c, std::size_t n);
  // `s` right-justified (after blanks) or left-justified (before blanks) in `width`
  // characters, `s` counting `length` of them; a longer `s` is written whole.
  void right(std::string_view s, std::size_t width, std::size_t length) {
    if (length < width) fill(' ', width - length);
    put(s);
  }
  void left(std::string_view s, std::size_t width, std::size_t length) {
    put(s);
    if (length < width) fill(' ', width - length);
  }
  // The same for text in which every byte is a character (ASCII, numbers).
  void right(std::string_view s, std::size_t width) { right(s, width, s.size()); }
  void left(std::string_view s, std::size_t width) { left(s, width, s.size()); }

  // shortest_text(x), rendered in place.
  void shortest(double x) {
    if (kCapacity - used_ < sizeof(NumberText::chars)) drain();
    char* p = buffer_.get() + used_;
    used_ += static_cast<std::size_t>(std::to_chars(p, p + sizeof(NumberText::chars), x).ptr - p);
  }
  // `n` in decimal.
  void integer(unsigned long long n) {
    if (kCapacity - used_ < 20) drain();
    char* p = buffer_.get() + used_;
    used_ += static_cast<std::size_t>(std::to_chars(p, p + 20, n).ptr - p);
  }

  // Writes the buffer and flushes the stream. True when every byte so far has reached it;
  // false after the first write that failed (error() is its errno), after which nothing more
  // is written.
  bool flush();
  int error() const { return error_; }

 private:
  static constexpr std::size_t kCapacity = 65536;
  void drain();
  void put_long(std::string_view s);

  std::FILE* stream_ = nullptr;
  std::string* text_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  int error_ = 0;
};

}  // namespace laminate

#endif  // LAMINATE_REPORT_OUTPUT_H_
