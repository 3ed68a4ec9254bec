#include "console/console.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>

namespace console {
namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr int kIntegerColumns = 11;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A reply read as a real number: [sign] digits [. [digits]] | [sign] . digits, then an
// optional exponent introduced by E or D (either case) with an optional sign and at least
// one digit. Besides whether the text has that form, the reading gives its value when
// that is quick to get exactly: a significand m of at most 2^24 and a power of ten 10^e
// with |e| <= 10 are both floats, so m * 10^e or m / 10^-e, one float operation, is the
// nearest float to the decimal value.
struct RealText {
  bool valid = false;
  bool quick = false;
  Real value = 0;
};

RealText read_real_text(std::string_view s) {
  static constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                      1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  RealText result;
  std::size_t i = 0;
  const bool negative = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::uint64_t significand = 0;
  int significant_digits = 0;  // counted from the first non-zero digit
  int scale = 0;               // the decimal exponent of the significand's last digit
  std::size_t digits = 0;
  auto take_digit = [&](char c, bool fraction) {
    ++digits;
    if (significant_digits < 19) {
      significand = significand * 10 + static_cast<unsigned>(c - '0');
      if (significand != 0) ++significant_digits;
      if (fraction) --scale;
    } else if (!fraction) {
      ++scale;  // a digit beyond what the significand holds (not quick anyway)
    }
  };
  while (i < s.size() && is_digit(s[i])) take_digit(s[i++], false);
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) take_digit(s[i++], true);
  }
  if (digits == 0) return result;
  int exponent = 0;
  bool exponent_fits = true;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    ++i;
    const bool exponent_negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < s.size() && is_digit(s[i])) {
      if (exponent < 10000) {
        exponent = exponent * 10 + (s[i] - '0');
      } else {
        exponent_fits = false;
      }
      ++i, ++exponent_digits;
    }
    if (exponent_digits == 0) return result;
    if (exponent_negative) exponent = -exponent;
  }
  if (i != s.size()) return result;
  result.valid = true;
  const int e = scale + exponent;
  if (significant_digits < 19 && exponent_fits && significand <= (1u << 24) && e >= -10 &&
      e <= 10) {
    const auto m = static_cast<float>(significand);
    const float magnitude = e >= 0 ? m * kPowers[e] : m / kPowers[-e];
    result.value = negative ? -magnitude : magnitude;
    result.quick = true;
  }
  return result;
}

bool is_integer_text(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i) {
    if (!is_digit(s[i])) return false;
  }
  return true;
}

}  // namespace

std::string quoted(std::string_view reply) {
  std::string shown;
  for (char c : reply.substr(0, 40)) shown += (c >= ' ' && c <= '~') ? c : '?';
  if (reply.size() > 40) shown += "...";
  return "\"" + shown + "\"";
}

void OutputBuffer::grow(std::size_t n) {
  const std::size_t capacity = std::max({capacity_ * 2, size_ + n, std::size_t{8192}});
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  std::copy_n(data_.get(), size_, data.get());
  data_ = std::move(data);
  capacity_ = capacity;
}

void OutputBuffer::erase(std::size_t pos) {
  std::copy(data_.get() + pos + 1, data_.get() + size_, data_.get() + pos);
  --size_;
}

// Formatted records straight into the output. A record's carriage-control character (its
// first) takes the place of the line feed of the line break in front of it and is
// replaced by it at the end; without a line break in front it is removed.
class Console::RecordSink {
 public:
  // The output has room for all of `format`'s characters from the start.
  RecordSink(Console& console, const Format& format) : console_(console) {
    console_.output_.reserve(format.size_bound());
    begin();
  }
  char* room(std::size_t) { return console_.output_.end(); }
  void wrote(std::size_t n) { console_.output_.wrote(n); }
  void next_record() {
    end();
    begin();
  }
  void end() {
    OutputBuffer& output = console_.output_;
    if (line_break_) {
      if (output.size() == start_) {
        output.push_back('\n');
      } else {
        output.data()[start_] = '\n';
      }
      console_.mark_record(start_ + 1);
    } else {
      if (output.size() > start_) output.erase(start_);
      console_.mark_record(start_);
    }
  }

 private:
  void begin() {
    line_break_ = console_.line_break_due();
    if (line_break_) console_.output_.push_back('\r');
    start_ = console_.output_.size();
  }

  Console& console_;
  std::size_t start_ = 0;
  bool line_break_ = false;
};

Console::Console(std::istream& in, std::ostream& out, LineBreaks line_breaks, bool shared_line)
    : in_(&in), out_(&out), line_breaks_(line_breaks), shared_line_(shared_line) {}

Console::Console(int input_fd, int output_fd, LineBreaks line_breaks, bool shared_line)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      line_breaks_(line_breaks),
      shared_line_(shared_line) {}

Console::~Console() { write_out(); }

std::string Console::last_prompt() const {
  if (last_record_length_ > 0) {
    return trimmed(output_.view().substr(last_record_start_, last_record_length_));
  }
  return trimmed(last_record_);
}

void Console::clear_output() {
  // The last record is kept where last_prompt finds it.
  if (last_record_length_ > 0) {
    last_record_.assign(output_.view().substr(last_record_start_, last_record_length_));
    last_record_length_ = 0;
  }
  output_.clear();
}

void Console::hand_on() {
  if (out_) {
    out_->write(output_.view().data(), static_cast<std::streamsize>(output_.size()));
    clear_output();
  } else if (output_.size() > 65536) {
    write_out();
  }
}

void Console::write_out() {
  if (out_) {
    hand_on();
    out_->flush();
  } else {
    std::size_t done = 0;
    while (done < output_.size()) {
      const ssize_t n = ::write(output_fd_, output_.view().data() + done, output_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // output closed: the rest is lost, as with a stream
      done += static_cast<std::size_t>(n);
    }
  }
  clear_output();
}

bool Console::next_line(std::string_view& line) {
  if (in_) {
    if (!std::getline(*in_, stream_line_)) return false;
    line = stream_line_;
    return true;
  }
  while (true) {
    // A reply line is short: a plain loop finds its end sooner than a library search.
    const char* const data = input_.data();
    std::size_t end = input_next_;
    while (end < input_.size() && data[end] != '\n') ++end;
    if (end < input_.size()) {
      line = std::string_view(input_).substr(input_next_, end - input_next_);
      input_next_ = end + 1;
      return true;
    }
    if (input_ended_) {
      if (input_next_ == input_.size()) return false;
      line = std::string_view(input_).substr(input_next_);  // a last line without line feed
      input_next_ = input_.size();
      return true;
    }
    // Only now does the run wait for input: what it wrote goes out first.
    write_out();
    input_.erase(0, input_next_);
    input_next_ = 0;
    const std::size_t kept = input_.size();
    input_.resize(kept + 4096);
    ssize_t n;
    do {
      n = ::read(input_fd_, input_.data() + kept, 4096);
    } while (n < 0 && errno == EINTR);
    input_.resize(kept + static_cast<std::size_t>(n > 0 ? n : 0));
    if (n <= 0) input_ended_ = true;
  }
}

void Console::line_break_if_open() {
  if (line_break_due()) std::memcpy(output_.room(2), "\r\n", 2), output_.wrote(2);
}

std::size_t Console::begin_record() {
  line_break_if_open();
  return output_.size();
}

void Console::mark_record(std::size_t start) {
  line_open_ = true;
  if (output_.size() > start) {
    last_record_start_ = start;
    last_record_length_ = output_.size() - start;
  }
}

void Console::finish_record(std::size_t start) {
  mark_record(start);
  hand_on();
}

void Console::emit(std::string_view record) {
  const std::size_t start = begin_record();
  output_.append(record);
  finish_record(start);
}

void Console::write(std::string_view text) { emit(text); }

void Console::write(std::initializer_list<FreeItem> items) {
  const std::size_t start = begin_record();
  bool number_before = false;
  for (const FreeItem& item : items) {
    if (const auto* text = std::get_if<std::string_view>(&item)) {
      output_.append(*text);
    } else {
      const int columns = kIntegerColumns + (number_before ? 1 : 0);
      put_integer(output_.room(columns), std::get<int>(item), columns);
      output_.wrote(columns);
      number_before = true;
    }
  }
  finish_record(start);
}

void Console::write_empty() { emit({}); }

void Console::write(const Format& format, std::initializer_list<FormatValue> values) {
  // The records are handed on together at the end, so that a write refused on the way
  // (values that do not fit the format) is taken back whole.
  const std::size_t size = output_.size();
  const bool line_open = line_open_;
  const std::size_t last_start = last_record_start_, last_length = last_record_length_;
  try {
    RecordSink sink(*this, format);
    render_format(format, values, sink);
    sink.end();
  } catch (...) {
    output_.truncate(size);
    line_open_ = line_open;
    last_record_start_ = last_start;
    last_record_length_ = last_length;
    throw;
  }
  hand_on();
}

std::string_view Console::read_token(const char* expected) {
  if (line_breaks_ == LineBreaks::kWhileLineOpen && shared_line_ && line_open_) {
    output_.append(kLineBreak);
  }
  if (in_) {
    write_out();
  } else if (std::string_view token; quick_token(token)) {
    if (shared_line_) line_open_ = false;
    return token;
  }
  std::string_view line;
  while (true) {
    if (!next_line(line)) {
      throw InputError("end of input while waiting for " + std::string(expected) + " (prompt \"" +
                       last_prompt() + "\")");
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t first = 0;
    while (first < line.size() && is_blank(line[first])) ++first;
    if (first == line.size()) continue;  // a reply line with no value is skipped
    if (shared_line_) line_open_ = false;
    std::size_t end = first;
    while (end < line.size() && !is_blank(line[end]) && line[end] != ',' && line[end] != '/') {
      ++end;
    }
    return line.substr(first, end - first);
  }
}

bool Console::quick_token(std::string_view& token) {
  const char* const data = input_.data();
  const std::size_t size = input_.size();
  while (true) {
    std::size_t first = input_next_;
    while (first < size && is_blank(data[first])) ++first;
    std::size_t end = first;
    while (end < size && !is_blank(data[end]) && data[end] != ',' && data[end] != '/' &&
           data[end] != '\n' && data[end] != '\r') {
      ++end;
    }
    // A carriage return other than the line's last character is left to read_token.
    if (end < size && data[end] == '\r' && (end + 1 == size || data[end + 1] != '\n')) return false;
    std::size_t line_end = end;
    while (line_end < size && data[line_end] != '\n') ++line_end;
    if (line_end == size) return false;  // the line is not all here
    input_next_ = line_end + 1;
    // A reply line with no value is skipped.
    if (first == end && (data[end] == '\n' || data[end] == '\r')) continue;
    token = std::string_view(data + first, end - first);
    return true;
  }
}

bool Console::read_line(std::string& line) {
  if (line_breaks_ == LineBreaks::kWhileLineOpen && shared_line_ && line_open_) {
    output_.append(kLineBreak);
  }
  if (in_) write_out();
  std::string_view text;
  if (!next_line(text)) return false;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  line.assign(text);
  if (shared_line_) line_open_ = false;
  return true;
}

Real Console::read_real() {
  const char* expected = "a real number";
  const std::string_view token = read_token(expected);
  const RealText text = read_real_text(token);
  if (!text.valid) {
    throw InputError("reply " + quoted(token) + " to \"" + last_prompt() + "\" is not " + expected);
  }
  if (text.quick) return text.value;
  return convert_real(token);
}

Real Console::convert_real(std::string_view token) {
  // The exponent letter D reads as E; a sign '+' is dropped.
  const std::string_view number = token.substr(token[0] == '+' ? 1 : 0);
  std::string text(number);
  for (char& c : text) {
    if (c == 'd' || c == 'D') c = 'e';
  }
  // The decimal text straight to the nearest float: from_chars (a value beyond the float
  // range is reported rather than rounded), else strtof, which rounds the same way and
  // gives infinity or an underflowed value.
  Real value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    value = std::strtof(text.c_str(), nullptr);
  }
  if (!std::isfinite(value)) {
    throw InputError("reply " + quoted(token) + " to \"" + last_prompt() +
                     "\" lies outside the single-precision range (about 3.4E+38)");
  }
  return value;
}

int Console::read_int() {
  const char* expected = "a whole number";
  const std::string_view token = read_token(expected);
  if (!is_integer_text(token)) {
    throw InputError("reply " + quoted(token) + " to \"" + last_prompt() + "\" is not " + expected);
  }
  // The magnitude, held at 2^31 + 1 once it is beyond the range.
  const bool negative = token[0] == '-';
  std::int64_t magnitude = 0;
  for (std::size_t i = (token[0] == '+' || negative) ? 1 : 0; i < token.size(); ++i) {
    magnitude =
        std::min<std::int64_t>(magnitude * 10 + (token[i] - '0'), (std::int64_t{1} << 31) + 1);
  }
  if (magnitude > (std::int64_t{1} << 31) - (negative ? 0 : 1)) {
    throw InputError("reply " + quoted(token) + " to \"" + last_prompt() +
                     "\" lies outside the 32-bit integer range");
  }
  return static_cast<int>(negative ? -magnitude : magnitude);
}

void Console::stop() {
  line_break_if_open();
  output_.append("Stop - Program terminated.");
  output_.append(kLineBreak);
  line_open_ = true;
  hand_on();
}

void Console::close() {
  line_break_if_open();
  write_out();
}

void Console::flush() { write_out(); }

}  // namespace console
