/*
 * Writes prompts and report records to one stream and reads replies from another, turning an
 * unusable reply into an InputError that quotes the latest prompt. The write methods pass their
 * records through emit, which settles the line break and remembers the prompt. A number is read in
 * three steps: read_token cuts one value from a reply line, a grammar check accepts or refuses it,
 * and the C library converts it. Reads and writes share line_open_, which tells the next of them
 * whether a break is due.
 */
#include "plate/console.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace plate {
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

// [sign] digits [. [digits]] | [sign] . digits, then an optional exponent introduced by
// E or D (either case) with an optional sign and at least one digit.
bool is_real_text(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // Counts both sides of the point together, so "5." and ".5" pass while "." does not.
  std::size_t digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == s.size();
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

// A reply as it appears in a message: at most 40 characters, unprintable ones as '?'.
std::string quoted(const std::string& reply) {
  std::string shown;
  for (char c : reply.substr(0, 40)) shown += (c >= ' ' && c <= '~') ? c : '?';
  if (reply.size() > 40) shown += "...";
  return "\"" + shown + "\"";
}

}  // namespace

Console::Console(std::istream& in, std::ostream& out, LineBreaks line_breaks, bool shared_line)
    : in_(in), out_(out), line_breaks_(line_breaks), shared_line_(shared_line) {}

void Console::line_break_if_open() {
  // With kInFront even the first record gets a break before it; otherwise only a line left open
  // does.
  if (line_breaks_ == LineBreaks::kInFront || line_open_) out_ << kLineBreak;
}

void Console::emit(std::string_view record) {
  line_break_if_open();
  out_ << record;
  line_open_ = true;
  // An empty record keeps the previous prompt, so an error message still has a question to quote.
  if (!record.empty()) last_prompt_ = trimmed(record);
}

void Console::write(std::string_view text) { emit(text); }

void Console::write(std::initializer_list<FreeItem> items) {
  std::string record;
  bool number_before = false;
  for (const FreeItem& item : items) {
    if (const auto* text = std::get_if<std::string_view>(&item)) {
      record += *text;
    } else {
      // The first number takes 11 columns and later ones 12, even with text between them: 5 then 7
      // gives ten blanks, 5, eleven blanks, 7.
      record += render_integer(std::get<int>(item), kIntegerColumns + (number_before ? 1 : 0));
      number_before = true;
    }
  }
  emit(record);
}

void Console::write_empty() { emit({}); }

void Console::write(const Format& format, std::initializer_list<FormatValue> values) {
  for (const std::string& record : render_records(format, values)) {
    // The first character is carriage control and is dropped; an empty record has none, and
    // substr(1) on it would throw std::out_of_range.
    emit(record.empty() ? std::string_view{} : std::string_view(record).substr(1));
  }
}

// Takes the first value of the next line that is not blank and drops the rest: "  12, 5" gives
// "12". A line that starts with a comma or slash gives an empty token, which the callers' grammar
// checks refuse.
std::string Console::read_token(const char* expected) {
  if (line_breaks_ == LineBreaks::kWhileLineOpen && shared_line_ && line_open_) {
    out_ << kLineBreak;
  }
  out_.flush();
  std::string line;
  while (true) {
    if (!std::getline(in_, line)) {
      throw InputError("end of input while waiting for " + std::string(expected) + " (prompt \"" +
                       last_prompt_ + "\")");
    }
    // getline leaves the '\r' of a CRLF line, and is_blank does not count it as blank, so it would
    // end up in the token.
    if (!line.empty() && line.back() == '\r') line.pop_back();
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

// Unlike read_token, hands back blank lines too and reports the end of input by returning false,
// with line_open_ left as it was.
bool Console::read_line(std::string& line) {
  if (line_breaks_ == LineBreaks::kWhileLineOpen && shared_line_ && line_open_) {
    out_ << kLineBreak;
  }
  out_.flush();
  if (!std::getline(in_, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (shared_line_) line_open_ = false;
  return true;
}

Real Console::read_real() {
  const char* expected = "a real number";
  std::string token = read_token(expected);
  if (!is_real_text(token)) {
    throw InputError("reply " + quoted(token) + " to \"" + last_prompt_ + "\" is not " + expected);
  }
  std::string text = token;
  // strtof does not know a D exponent, so 1.5D3 becomes 1.5e3 and reads as 1500.
  for (char& c : text) {
    if (c == 'd' || c == 'D') c = 'e';
  }
  // strtof converts the decimal text straight to the nearest float.
  errno = 0;
  Real value = std::strtof(text.c_str(), nullptr);
  if (!std::isfinite(value)) {
    throw InputError("reply " + quoted(token) + " to \"" + last_prompt_ +
                     "\" lies outside the single-precision range (about 3.4E+38)");
  }
  return value;
}

int Console::read_int() {
  const char* expected = "a whole number";
  std::string token = read_token(expected);
  if (!is_integer_text(token)) {
    throw InputError("reply " + quoted(token) + " to \"" + last_prompt_ + "\" is not " + expected);
  }
  errno = 0;
  long long value = std::strtoll(token.c_str(), nullptr, 10);
  // Both tests are needed: 3000000000 fits a long long without ERANGE but not an int, and ERANGE
  // marks what even a long long cannot hold.
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX) {
    throw InputError("reply " + quoted(token) + " to \"" + last_prompt_ +
                     "\" lies outside the 32-bit integer range");
  }
  return static_cast<int>(value);
}

void Console::stop() {
  line_break_if_open();
  out_ << "Stop - Program terminated." << kLineBreak;
  // Stays open although a break was just written, so close() writes a further one whatever the
  // mode.
  line_open_ = true;
}

void Console::close() {
  line_break_if_open();
  out_.flush();
}

void Console::flush() { out_.flush(); }

}  // namespace plate
