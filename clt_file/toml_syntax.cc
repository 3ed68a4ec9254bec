#include "clt_file/toml_syntax.h"

#include <cstdio>
#include <string>

#include "clt_file/laminate_file.h"

namespace clt {
namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_bare_key_char(int c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
}
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::string hex(unsigned long value, int digits) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%0*lX", digits, value);
  return buffer;
}

// The length of the valid UTF-8 sequence at text[p] (1 for ASCII), 0 when it is not one
// (overlong forms, surrogates and values beyond U+10FFFF included).
std::size_t utf8_length(std::string_view text, std::size_t p) {
  const auto byte = [&](std::size_t k) -> unsigned {
    return p + k < text.size() ? static_cast<unsigned char>(text[p + k]) : 0u;
  };
  const unsigned c = byte(0);
  const auto in = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
  if (c < 0x80) return 1;
  if (in(c, 0xC2, 0xDF)) return in(byte(1), 0x80, 0xBF) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    return in(byte(1), lo, hi) && in(byte(2), 0x80, 0xBF) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    return in(byte(1), lo, hi) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

// The code point of the valid sequence of `length` bytes at text[p].
unsigned long code_point(std::string_view text, std::size_t p, std::size_t length) {
  const auto byte = [&](std::size_t k) -> unsigned long {
    return static_cast<unsigned char>(text[p + k]);
  };
  switch (length) {
    case 1:
      return byte(0);
    case 2:
      return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3:
      return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    default:
      return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 |
             (byte(3) & 0x3F);
  }
}

// A recursive-descent recogniser of TOML 1.0 (the ABNF of toml.io) over bytes. The first
// pass (check_characters) leaves only valid UTF-8 without control characters other than
// tab, LF and the CR of CR LF, so that the grammar works on ASCII and lets any other
// character through only inside strings and comments. Each routine starts at its first
// character and stops after its last one.
class Recogniser {
 public:
  explicit Recogniser(std::string_view text) : s_(text) {
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") start_ = p_ = 3;
  }

  void check_characters() {
    for (std::size_t p = start_; p < s_.size();) {
      const unsigned char c = static_cast<unsigned char>(s_[p]);
      if (c == '\r') {
        if (p + 1 == s_.size() || s_[p + 1] != '\n') {
          fail_at(p, "a carriage return not followed by a line feed");
        }
        p += 2;
      } else if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) {
        fail_at(p, "the control character U+" + hex(c, 4) + " (only tab and line ends may appear)");
      } else if (const std::size_t n = utf8_length(s_, p)) {
        p += n;
      } else {
        fail_at(p, "not valid UTF-8 (byte 0x" + hex(c, 2) + ")");
      }
    }
  }

  void document() {
    while (true) {
      skip_ws();
      if (at() == '[') {
        table_header();
      } else if (at() != '#' && !at_line_end()) {
        keyval(header_depth_);
      }
      end_of_line();
      if (p_ == s_.size()) return;
      newline();
    }
  }

 private:
  int at(std::size_t k = 0) const {
    return p_ + k < s_.size() ? static_cast<unsigned char>(s_[p_ + k]) : -1;
  }
  bool at_newline() const { return at() == '\n' || (at() == '\r' && at(1) == '\n'); }
  bool at_line_end() const { return at() == -1 || at_newline(); }
  void newline() { p_ += at() == '\r' ? 2 : 1; }
  void skip_ws() {
    while (at() == ' ' || at() == '\t') ++p_;
  }

  [[noreturn]] void fail_at(std::size_t where, const std::string& what) const {
    unsigned line = 1;
    std::size_t line_start = start_;
    for (std::size_t p = start_; p < where; ++p) {
      if (s_[p] == '\n') {
        ++line;
        line_start = p + 1;
      }
    }
    unsigned column = 1;
    for (std::size_t p = line_start; p < where; ++p) {
      if (!is_continuation(static_cast<unsigned char>(s_[p]))) ++column;
    }
    throw FileError("not valid TOML: " + what, {line, column});
  }
  [[noreturn]] void fail(const std::string& what) const { fail_at(p_, what); }

  // What stands at p_, for a message.
  std::string found() const {
    const int c = at();
    if (c == -1) return "the end of the file";
    if (at_newline()) return "the end of the line";
    if (c == '\t') return "a tab";
    if (c < 0x80) return std::string("'") + static_cast<char>(c) + "'";
    return "U+" + hex(code_point(s_, p_, utf8_length(s_, p_)), 4);
  }
  [[noreturn]] void expected(const std::string& what) const {
    fail("expected " + what + ", found " + found());
  }

  // ws [comment], then the end of the line or of the file.
  void end_of_line() {
    skip_ws();
    if (at() == '#') {
      while (!at_line_end()) ++p_;
    }
    if (!at_line_end()) expected("the end of the line");
  }

  // *( wschar / [ comment ] newline ), between the values of an array.
  void skip_ws_comments_newlines() {
    while (true) {
      skip_ws();
      if (at() == '#') {
        while (!at_line_end()) ++p_;
      }
      if (!at_newline()) return;
      newline();
    }
  }

  void check_depth(int depth) const {
    if (depth > kMaxTomlDepth) {
      fail("nested too deeply (more than " + std::to_string(kMaxTomlDepth) +
           " levels of tables, dotted keys, arrays and inline tables)");
    }
  }

  // [ ws key ws ] or [[ ws key ws ]].
  void table_header() {
    const bool array_of_tables = at(1) == '[';
    p_ += array_of_tables ? 2 : 1;
    skip_ws();
    header_depth_ = key(0) + (array_of_tables ? 1 : 0);
    skip_ws();
    if (at() != ']')
      expected(array_of_tables ? "\"]]\" closing the header" : "']' closing the header");
    ++p_;
    if (array_of_tables) {
      if (at() != ']') expected("\"]]\" closing the header");
      ++p_;
    }
  }

  // simple-key *( ws "." ws simple-key ), the first part at `depth` + 1; returns the depth
  // of the last part.
  int key(int depth) {
    while (true) {
      check_depth(++depth);
      simple_key();
      const std::size_t after = p_;
      skip_ws();
      if (at() != '.') {
        p_ = after;
        return depth;
      }
      ++p_;
      skip_ws();
    }
  }

  void simple_key() {
    if (at() == '"') {
      basic_string();
    } else if (at() == '\'') {
      literal_string();
    } else if (is_bare_key_char(at())) {
      while (is_bare_key_char(at())) ++p_;
    } else {
      expected("a key (letters, digits, '_' and '-', or a quoted key)");
    }
  }

  // key ws "=" ws val, in a table at `depth`.
  void keyval(int depth) {
    const int value_depth = key(depth);
    skip_ws();
    if (at() != '=') expected("'=' after the key");
    ++p_;
    skip_ws();
    value(value_depth);
  }

  // A value at `depth`: the values of an array are one level deeper than the array, those
  // of an inline table one level deeper per part of their keys.
  void value(int depth) {
    const int c = at();
    if (c == '"') {
      if (at(1) == '"' && at(2) == '"') {
        multiline_basic_string();
      } else {
        basic_string();
      }
    } else if (c == '\'') {
      if (at(1) == '\'' && at(2) == '\'') {
        multiline_literal_string();
      } else {
        literal_string();
      }
    } else if (c == '[') {
      check_depth(depth);
      array(depth);
    } else if (c == '{') {
      check_depth(depth);
      inline_table(depth);
    } else if (is_digit(c) || c == '+' || c == '-' || c == 'i' || c == 'n') {
      number_or_date();
    } else if (c == 't' || c == 'f') {
      word(c == 't' ? "true" : "false");
    } else {
      expected("a value");
    }
  }

  void word(std::string_view w) {
    if (s_.substr(p_, w.size()) != w) expected("a value");
    p_ += w.size();
    value_ends();
  }

  // A bare value ends where a delimiter starts; "1x" or "truex" is not a value.
  void value_ends() {
    const int c = at();
    if (c == -1 || c == ' ' || c == '\t' || at_newline() || c == ',' || c == ']' || c == '}' ||
        c == '#') {
      return;
    }
    expected("the end of the value");
  }

  void basic_string() {
    const std::size_t open = p_++;
    while (true) {
      const int c = at();
      if (c == '"') {
        ++p_;
        return;
      }
      if (c == -1 || at_newline()) {
        fail_at(open, "a string that does not end on its line");
      }
      if (c == '\\') {
        escape(false);
      } else {
        p_ += utf8_length(s_, p_);
      }
    }
  }

  void multiline_basic_string() {
    const std::size_t open = p_;
    p_ += 3;
    while (true) {
      const int c = at();
      if (c == -1) fail_at(open, "a multi-line string that does not end");
      if (c == '"') {
        std::size_t n = 0;
        while (at() == '"') {
          ++p_;
          ++n;
        }
        if (n >= 3) {
          if (n > 5) fail_at(p_ - n + 5, "more than two quotes before the closing \"\"\"");
          return;
        }
      } else if (c == '\\') {
        escape(true);
      } else {
        p_ += at() == '\r' ? 2 : utf8_length(s_, p_);
      }
    }
  }

  // At a backslash: one of \" \\ \b \f \n \r \t \uXXXX \UXXXXXXXX, or in a multi-line
  // string a backslash ending its line (with blanks before the line end).
  void escape(bool multiline) {
    const std::size_t start = p_++;
    const int c = at();
    if (c == '"' || c == '\\' || c == 'b' || c == 'f' || c == 'n' || c == 'r' || c == 't') {
      ++p_;
      return;
    }
    if (c == 'u' || c == 'U') {
      const int digits = c == 'u' ? 4 : 8;
      ++p_;
      unsigned long value = 0;
      for (int i = 0; i < digits; ++i) {
        if (!is_hex_digit(at())) {
          fail_at(start, std::string("\\") + static_cast<char>(c) + " needs " +
                             std::to_string(digits) + " hexadecimal digits");
        }
        const int d = at();
        value = value * 16 + static_cast<unsigned long>(is_digit(d) ? d - '0'
                                                        : d >= 'a'  ? d - 'a' + 10
                                                                    : d - 'A' + 10);
        ++p_;
      }
      if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        fail_at(start, "the escape of U+" + hex(value, 4) + ", not a Unicode scalar value");
      }
      return;
    }
    if (multiline) {
      skip_ws();
      if (at_newline()) {
        while (at() == ' ' || at() == '\t' || at_newline()) {
          if (at_newline()) {
            newline();
          } else {
            ++p_;
          }
        }
        // The parser tests what follows the trimmed blanks with its Unicode notion of
        // blank, which for some characters (U+00A1 to U+0499 among them) ends on a point
        // it declares unreachable.
        if (at() >= 0x80) {
          fail("the first character after a line-ending backslash must be ASCII, not " + found() +
               " (write it as an escape)");
        }
        return;
      }
    }
    fail_at(start,
            "an unknown escape sequence (\\\", \\\\, \\b, \\f, \\n, \\r, \\t, "
            "\\uXXXX, \\UXXXXXXXX)");
  }

  void literal_string() {
    const std::size_t open = p_++;
    while (at() != '\'') {
      if (at() == -1 || at_newline()) fail_at(open, "a string that does not end on its line");
      p_ += utf8_length(s_, p_);
    }
    ++p_;
  }

  void multiline_literal_string() {
    const std::size_t open = p_;
    p_ += 3;
    while (true) {
      const int c = at();
      if (c == -1) fail_at(open, "a multi-line string that does not end");
      if (c == '\'') {
        std::size_t n = 0;
        while (at() == '\'') {
          ++p_;
          ++n;
        }
        if (n >= 3) {
          if (n > 5) fail_at(p_ - n + 5, "more than two quotes before the closing '''");
          return;
        }
      } else {
        p_ += at() == '\r' ? 2 : utf8_length(s_, p_);
      }
    }
  }

  // "[" ws-comment-newline [ val ws-comment-newline *( "," ws-comment-newline val
  // ws-comment-newline ) [ "," ws-comment-newline ] ] "]", the array at `depth`.
  void array(int depth) {
    ++p_;
    skip_ws_comments_newlines();
    while (at() != ']') {
      value(depth + 1);
      skip_ws_comments_newlines();
      if (at() == ',') {
        ++p_;
        skip_ws_comments_newlines();
      } else if (at() != ']') {
        expected("',' or ']' in the array");
      }
    }
    ++p_;
  }

  // "{" ws [ keyval *( ws "," ws keyval ) ] ws "}", on one line (but for its values), the
  // table at `depth`.
  void inline_table(int depth) {
    ++p_;
    skip_ws();
    if (at() == '}') {
      ++p_;
      return;
    }
    while (true) {
      if (at_line_end()) fail("an inline table must end on its line");
      keyval(depth);
      skip_ws();
      if (at() == '}') {
        ++p_;
        return;
      }
      if (at() != ',') {
        if (at_line_end()) fail("an inline table must end on its line");
        expected("',' or '}' in the inline table");
      }
      ++p_;
      skip_ws();
      if (at() == '}') fail("a comma before the '}' of an inline table");
    }
  }

  // Integers (decimal with an optional sign, 0x, 0o, 0b), floats (with inf and nan) and the
  // four kinds of date and time, checked digit by digit.
  void number_or_date() {
    const std::size_t start = p_;
    if (date_or_time()) return value_ends();
    p_ = start;
    const auto digits = [&](auto is_digit_of_base) {
      // digit *( [ "_" ] digit )
      if (!is_digit_of_base(at())) return false;
      ++p_;
      while (is_digit_of_base(at()) || (at() == '_' && is_digit_of_base(at(1)))) {
        p_ += at() == '_' ? 2 : 1;
      }
      return true;
    };
    if (at() == '0' && (at(1) == 'x' || at(1) == 'o' || at(1) == 'b')) {
      const int base = at(1);
      p_ += 2;
      const bool ok = base == 'x'   ? digits(is_hex_digit)
                      : base == 'o' ? digits([](int c) { return c >= '0' && c <= '7'; })
                                    : digits([](int c) { return c == '0' || c == '1'; });
      if (!ok) fail_at(start, "a malformed number");
      return value_ends_number(start);
    }
    if (at() == '+' || at() == '-') ++p_;
    if (s_.substr(p_, 3) == "inf" || s_.substr(p_, 3) == "nan") {
      p_ += 3;
      return value_ends_number(start);
    }
    if (at() == '0') {
      ++p_;
      if (is_digit(at()) || at() == '_') fail_at(start, "a number with a leading zero");
    } else if (!digits(is_digit)) {
      fail_at(start, "a malformed number");
    }
    if (at() == '.') {
      ++p_;
      if (!digits(is_digit)) fail_at(start, "a malformed number (a digit must follow '.')");
    }
    if (at() == 'e' || at() == 'E') {
      ++p_;
      if (at() == '+' || at() == '-') ++p_;
      if (!digits(is_digit)) fail_at(start, "a malformed number (a digit must follow 'e')");
    }
    value_ends_number(start);
  }

  void value_ends_number(std::size_t start) {
    const int c = at();
    if (c == -1 || c == ' ' || c == '\t' || at_newline() || c == ',' || c == ']' || c == '}' ||
        c == '#') {
      return;
    }
    fail_at(start, "a malformed number");
  }

  bool n_digits(int n) {
    for (int i = 0; i < n; ++i, ++p_) {
      if (!is_digit(at())) return false;
    }
    return true;
  }

  // HH:MM:SS[.fraction]
  bool partial_time() {
    if (!n_digits(2) || at() != ':') return false;
    ++p_;
    if (!n_digits(2) || at() != ':') return false;
    ++p_;
    if (!n_digits(2)) return false;
    if (at() == '.') {
      ++p_;
      if (!is_digit(at())) return false;
      while (is_digit(at())) ++p_;
    }
    return true;
  }

  // True after a whole date, date-time or time (p_ after it); false, with p_ anywhere,
  // when the text at p_ does not start like one (a number, then). Refuses a value that
  // starts like a date or a time and breaks off.
  bool date_or_time() {
    const std::size_t start = p_;
    const bool looks_like_date = n_digits(4) && at() == '-';
    p_ = start;
    const bool looks_like_time = n_digits(2) && at() == ':';
    p_ = start;
    if (!looks_like_date && !looks_like_time) return false;
    const auto malformed = [&] { fail_at(start, "a malformed date or time"); };
    if (looks_like_time) {
      if (!partial_time()) malformed();
      return true;
    }
    p_ += 5;
    if (!n_digits(2) || at() != '-') malformed();
    ++p_;
    if (!n_digits(2)) malformed();
    // time-delim: T, t or a space followed by a time.
    if (at() == 'T' || at() == 't' ||
        (at() == ' ' && is_digit(at(1)) && is_digit(at(2)) && at(3) == ':')) {
      ++p_;
      if (!partial_time()) malformed();
      if (at() == 'Z' || at() == 'z') {
        ++p_;
      } else if (at() == '+' || at() == '-') {
        ++p_;
        if (!n_digits(2) || at() != ':') malformed();
        ++p_;
        if (!n_digits(2)) malformed();
      }
    }
    return true;
  }

  std::string_view s_;
  std::size_t start_ = 0;  // after a byte-order mark
  std::size_t p_ = 0;
  int header_depth_ = 0;  // of the last table header
};

}  // namespace

void check_toml_syntax(std::string_view text) {
  Recogniser recogniser(text);
  recogniser.check_characters();
  recogniser.document();
}

}  // namespace clt
