#include "console/console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>

#include "console/interrupt.h"

namespace console {
namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr int kIntegerColumns = 11;
// The input buffer: a value of kMaxReplyLength characters, the carriage return behind it,
// and room to read more.
constexpr std::size_t kInputCapacity = 16384;
static_assert(kInputCapacity > kMaxReplyLength + 2);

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

namespace {

// Waits until `fd` is ready for `events` (a descriptor in non-blocking mode).
void wait_for(int fd, short events) {
  pollfd ready{fd, events, 0};
  while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::size_t DescriptorInput::read(char* buffer, std::size_t size) {
  // While signals are caught (a person at a terminal), the wait for input also watches
  // the pipe the handler writes to, so that a signal ends the wait however it falls.
  const int interrupt = interrupt_fd();
  while (true) {
    if (interrupt >= 0) {
      throw_if_interrupted();
      pollfd ready[2] = {{fd_, POLLIN, 0}, {interrupt, POLLIN, 0}};
      static_cast<void>(::poll(ready, 2, -1));  // an error or EINTR: the read tells
      throw_if_interrupted();
    }
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      wait_for(fd_, POLLIN);
      continue;
    }
    throw InputError(std::string("cannot read standard input: ") + std::strerror(errno));
  }
}

void DescriptorOutput::write(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      wait_for(fd_, POLLOUT);
    } else {
      throw OutputError(n < 0 ? std::strerror(errno) : "nothing was written");
    }
  }
}

std::size_t StreamInput::read(char* buffer, std::size_t size) {
  std::streambuf* const source = in_.rdbuf();
  if (source == nullptr || !in_.good()) return 0;
  // What the stream holds at once, else one character (which waits for more).
  std::streamsize ready = source->in_avail();
  if (ready <= 0) {
    const auto c = source->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in_.setstate(std::ios::eofbit);
      return 0;
    }
    buffer[0] = std::char_traits<char>::to_char_type(c);
    return 1;
  }
  ready = std::min(ready, static_cast<std::streamsize>(size));
  return static_cast<std::size_t>(source->sgetn(buffer, ready));
}

void StreamOutput::write(const char* data, std::size_t size) {
  if (!out_.write(data, static_cast<std::streamsize>(size))) {
    throw OutputError("the output stream failed");
  }
}

void StreamOutput::flush() {
  if (!out_.flush()) throw OutputError("the output stream failed");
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

Console::Console(std::unique_ptr<ConsoleInput> input, std::unique_ptr<ConsoleOutput> output,
                 std::size_t hold, LineBreaks line_breaks, bool shared_line)
    : input_source_(std::move(input)),
      output_sink_(std::move(output)),
      hold_(hold),
      line_breaks_(line_breaks),
      shared_line_(shared_line) {}

Console::Console(std::istream& in, std::ostream& out, LineBreaks line_breaks, bool shared_line)
    : Console(std::make_unique<StreamInput>(in), std::make_unique<StreamOutput>(out), 0,
              line_breaks, shared_line) {}

Console::Console(int input_fd, int output_fd, LineBreaks line_breaks, bool shared_line)
    : Console(std::make_unique<DescriptorInput>(input_fd),
              std::make_unique<DescriptorOutput>(output_fd), kDescriptorHold, line_breaks,
              shared_line) {
  input_fd_ = input_fd;
  output_fd_ = output_fd;
}

Console::~Console() {
  try {
    write_out();
  } catch (...) {  // a failure here is for flush and close to report
  }
}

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
  handed_on_ += output_.size();
  if (output_.size() > 0) last_handed_on_ = output_.view().back();
  output_.clear();
}

void Console::write_out() {
  if (output_error_.empty()) {
    try {
      if (output_.size() > 0) output_sink_->write(output_.view().data(), output_.size());
      output_sink_->flush();
    } catch (const OutputError& e) {
      output_error_ = e.what();
    }
  }
  clear_output();
  if (!output_error_.empty()) throw OutputError(output_error_);
}

bool Console::refill() {
  if (input_ended_) return false;
  write_out();
  if (!input_) input_ = std::make_unique_for_overwrite<char[]>(kInputCapacity);
  char* const data = input_.get();
  std::copy(data + input_next_, data + input_end_, data);
  input_end_ -= input_next_;
  input_next_ = 0;
  const std::size_t n = input_source_->read(data + input_end_, kInputCapacity - input_end_);
  if (n == 0) {
    input_ended_ = true;
    return false;
  }
  input_end_ += n;
  return true;
}

int Console::peek_more(std::size_t ahead) {
  while (input_next_ + ahead >= input_end_) {
    if (!refill()) return -1;
  }
  return static_cast<unsigned char>(input_[input_next_ + ahead]);
}

void Console::skip_line() {
  while (true) {
    const char* const data = input_.get();
    const void* const line_feed =
        std::memchr(data + input_next_, '\n', input_end_ - input_next_);
    if (line_feed != nullptr) {
      input_next_ = static_cast<std::size_t>(static_cast<const char*>(line_feed) - data) + 1;
      return;
    }
    input_next_ = input_end_;
    if (!refill()) return;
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
  RecordSink sink(*this, format);
  render_format(format, values, sink);
  sink.end();
  hand_on();
}

void Console::begin_read() {
  if (line_breaks_ == LineBreaks::kWhileLineOpen && shared_line_ && line_open_) {
    output_.append(kLineBreak);
    hand_on();
  }
  if (skip_line_) {
    skip_line_ = false;
    skip_line();
  }
}

void Console::refuse_long_reply(std::string_view reply) {
  throw InputError("reply " + quoted(reply) + " to \"" + last_prompt() + "\" is longer than " +
                   std::to_string(kMaxReplyLength) + " characters");
}

std::string_view Console::read_token(const char* expected) {
  begin_read();
  // The first character of a reply line with a value: blanks and lines with no value
  // (a carriage return that ends its line included) are passed over.
  while (true) {
    const int c = peek(0);
    if (c < 0) {
      throw InputError("end of input while waiting for " + std::string(expected) +
                       " (prompt \"" + last_prompt() + "\")");
    }
    if (is_blank(static_cast<char>(c)) || c == '\n') {
      ++input_next_;
      continue;
    }
    if (c == '\r') {
      const int next = peek(1);
      if (next < 0 || next == '\n') {
        ++input_next_;
        continue;
      }
    }
    break;
  }
  // The value ends at a blank, comma, slash or the end of its line (a carriage return
  // just before it included).
  std::size_t length = 0;
  int end = 0;  // what ended the value
  while (true) {
    const int c = end = peek(length);
    if (c < 0 || c == ' ' || c == '\t' || c == ',' || c == '/' || c == '\n') break;
    if (c == '\r') {
      const int next = peek(length + 1);
      if (next < 0 || next == '\n') break;
    }
    if (++length > kMaxReplyLength) {
      refuse_long_reply(std::string_view(input_.get() + input_next_, length));
    }
  }
  // At a terminal the echo of the typed line has ended the screen's line.
  if (interactive_) line_closed_at_ = handed_on_ + output_.size();
  misread_length_ = 0;
  if (end == ' ' || end == '\t' || end == ',' || end == '/') note_misread(length);
  const std::string_view token(input_.get() + input_next_, length);
  input_next_ += length;
  if (end == '\n') {
    ++input_next_;  // the line ends with its value: nothing of it is left to pass over
  } else {
    skip_line_ = true;
  }
  if (shared_line_) line_open_ = false;
  return token;
}

bool Console::read_line(std::string& line) {
  begin_read();
  line.clear();
  bool any = false;
  while (true) {
    if (input_next_ == input_end_ && !refill()) {
      if (!any) return false;
      break;
    }
    any = true;
    const char* const data = input_.get();
    const void* const found = std::memchr(data + input_next_, '\n', input_end_ - input_next_);
    const std::size_t end =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : input_end_;
    // One character beyond the limit may be the carriage return that is dropped.
    if (line.size() + (end - input_next_) > kMaxReplyLength + 1) {
      line.append(data + input_next_, std::min<std::size_t>(end - input_next_, 64));
      refuse_long_reply(line);
    }
    line.append(data + input_next_, end - input_next_);
    input_next_ = found ? end + 1 : end;
    if (found) break;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kMaxReplyLength) refuse_long_reply(line);
  if (interactive_) line_closed_at_ = handed_on_ + output_.size();
  misread_length_ = 0;
  if (shared_line_) line_open_ = false;
  keep_reply(line);
  return true;
}

Real Console::read_real() {
  const char* expected = "a real number";
  const std::string_view token = read_token(expected);
  const RealText text = read_real_text(token);
  if (!text.valid) {
    throw InputError("reply " + quoted(token) + " to \"" + last_prompt() + "\" is not " + expected);
  }
  const Real value = text.quick ? text.value : convert_real(token);
  keep_reply(token);
  return value;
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
  keep_reply(token);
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
