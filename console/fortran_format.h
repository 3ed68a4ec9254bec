// Report formats: a format text in the traditional edit-descriptor notation, parsed
// into items (at compile time for the programs' own formats) and rendered into records.
//
// Supported items: 'quoted text' (a doubled quote stands for one), nX (n blanks),
// / (ends the record), Iw, Ew.d and Dw.d, each with an optional repeat count (3E12.4),
// separated by commas inside one pair of parentheses. Processing runs left to right;
// a numeric item takes the next value and ends the statement when the values are used
// up; the closing parenthesis ends the last record.
#ifndef CONSOLE_FORTRAN_FORMAT_H_
#define CONSOLE_FORTRAN_FORMAT_H_

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "clt_legacy/real.h"

namespace console {

using clt_legacy::Real;

struct FormatItem {
  enum class Kind { kText, kBlanks, kNewRecord, kInteger, kExponent };
  Kind kind = Kind::kText;
  std::string_view text;       // kText: as written between the quotes ('' stands for ')
  bool doubled_quote = false;  // kText: the text holds a doubled quote
  int width = 0;               // kBlanks: count; kInteger, kExponent: field width
  int digits = 0;              // kExponent: significant digits
  char letter = 'E';           // kExponent: 'E' or 'D'
  int repeat = 1;              // kInteger, kExponent: the repeat count (3E12.4)
};

// A parsed format. The constructor runs at compile time for the programs' formats, so a
// run parses none; the items refer to the text, which must outlive the Format.
class Format {
 public:
  static constexpr int kMaxItems = 64;

  // Throws std::invalid_argument for a text outside the notation above or of more than
  // kMaxItems items.
  constexpr explicit Format(std::string_view text);
  std::span<const FormatItem> items() const {
    return {items_.data(), static_cast<std::size_t>(count_)};
  }
  // At least the number of characters one write renders, plus two per record.
  std::size_t size_bound() const { return size_bound_; }

 private:
  constexpr void add(const FormatItem& item);
  constexpr int read_number(std::size_t& pos) const;

  std::string_view text_;
  std::array<FormatItem, kMaxItems> items_{};
  int count_ = 0;
  std::size_t size_bound_ = 2;
};

// Reports a format text outside the notation (never reached for the programs' formats).
[[noreturn]] void bad_format(std::string_view text, const char* why);

constexpr void Format::add(const FormatItem& item) {
  if (count_ == kMaxItems) bad_format(text_, "too many items");
  items_[static_cast<std::size_t>(count_++)] = item;
  switch (item.kind) {
    case FormatItem::Kind::kText:
      size_bound_ += item.text.size();
      break;
    case FormatItem::Kind::kNewRecord:
      size_bound_ += 2;
      break;
    default:
      size_bound_ += static_cast<std::size_t>(item.width) * static_cast<std::size_t>(item.repeat);
  }
}

// A count, width or digit count of at most three digits; -1 when none stands at `pos`.
constexpr int Format::read_number(std::size_t& pos) const {
  int n = 0;
  int digits = 0;
  while (pos < text_.size() && text_[pos] >= '0' && text_[pos] <= '9') {
    if (++digits > 3) bad_format(text_, "number of more than three digits");
    n = n * 10 + (text_[pos] - '0');
    ++pos;
  }
  return digits > 0 ? n : -1;
}

constexpr Format::Format(std::string_view text) : text_(text) {
  using Kind = FormatItem::Kind;
  std::size_t pos = 0;
  auto skip_blanks = [&] {
    while (pos < text.size() && text[pos] == ' ') ++pos;
  };
  skip_blanks();
  if (pos >= text.size() || text[pos] != '(') bad_format(text, "must start with '('");
  ++pos;
  while (true) {
    skip_blanks();
    if (pos >= text.size()) bad_format(text, "missing ')'");
    const char c = text[pos];
    if (c == ',') {
      ++pos;
      continue;
    }
    if (c == ')') {
      ++pos;
      break;
    }
    if (c == '/') {
      FormatItem record_end;
      record_end.kind = Kind::kNewRecord;
      add(record_end);
      ++pos;
      continue;
    }
    if (c == '\'') {
      const std::size_t first = ++pos;
      while (true) {
        if (pos >= text.size()) bad_format(text, "unterminated quote");
        if (text[pos] == '\'') {
          if (pos + 1 < text.size() && text[pos + 1] == '\'') {
            pos += 2;
            continue;
          }
          break;
        }
        ++pos;
      }
      FormatItem quoted;
      quoted.text = text.substr(first, pos - first);
      quoted.doubled_quote = quoted.text.find('\'') != std::string_view::npos;
      add(quoted);
      ++pos;
      continue;
    }
    int count = read_number(pos);
    if (pos >= text.size()) bad_format(text, "missing ')'");
    char kind = text[pos];
    if (kind >= 'a' && kind <= 'z') kind = static_cast<char>(kind - 'a' + 'A');
    ++pos;
    if (kind == 'X') {
      if (count < 1) bad_format(text, "nX needs a count");
      FormatItem blanks;
      blanks.kind = Kind::kBlanks;
      blanks.width = count;
      add(blanks);
      continue;
    }
    if (count == 0) bad_format(text, "repeat count 0");
    if (count < 0) count = 1;
    FormatItem item;
    item.kind = Kind::kInteger;
    item.repeat = count;
    item.width = read_number(pos);
    if (item.width < 1) bad_format(text, "missing field width");
    if (kind == 'E' || kind == 'D') {
      if (pos >= text.size() || text[pos] != '.') bad_format(text, "Ew.d needs .d");
      ++pos;
      item.digits = read_number(pos);
      if (item.digits < 1) bad_format(text, "Ew.d needs d >= 1");
      item.kind = Kind::kExponent;
      item.letter = kind;
    } else if (kind != 'I') {
      bad_format(text, "unknown edit descriptor");
    }
    add(item);
  }
  skip_blanks();
  if (pos != text.size()) bad_format(text, "text after ')'");
}

using FormatValue = std::variant<int, Real>;

// Iw: right-justified, minus sign for a negative value, w asterisks when it does not fit.
// Writes exactly `width` characters at `out` and returns their end.
char* put_integer(char* out, int value, int width);
std::string render_integer(int value, int width);

// Ew.d / Dw.d: the exact value of the float rounded to d significant digits (ties to
// even) as [-].d1..ddE+xx, right-justified in w columns; zero shows no sign; w asterisks
// when it does not fit or the value is not finite. Writes exactly `width` characters at
// `out` and returns their end.
char* put_exponent(char* out, Real value, int width, int digits, char letter = 'E');
std::string render_exponent(Real value, int width, int digits, char letter = 'E');

// Renders the records that one formatted write produces, each beginning with its
// carriage-control character, into `sink`: `sink.room(n)` returns where the next n
// characters of the current record go, `sink.wrote(n)` takes them, and
// `sink.next_record()` ends the current record and begins the next (the first record is
// begun before the call and the last is ended by the caller). A value that does not
// match its item's kind, or values left over, are a programming error: std::logic_error,
// with the records rendered so far left in the sink.
template <class Sink>
void render_format(const Format& format, std::initializer_list<FormatValue> values, Sink& sink);

// The records as strings.
std::vector<std::string> render_records(const Format& format,
                                        std::initializer_list<FormatValue> values);

// Throws std::logic_error: the caller's values do not match the format.
[[noreturn]] void mismatched_value(const char* why);

template <class Sink>
void render_format(const Format& format, std::initializer_list<FormatValue> values, Sink& sink) {
  auto next = values.begin();
  for (const FormatItem& item : format.items()) {
    switch (item.kind) {
      case FormatItem::Kind::kText: {
        std::string_view text = item.text;
        if (item.doubled_quote) {  // a doubled quote stands for one
          for (std::size_t quote; (quote = text.find('\'')) != std::string_view::npos;) {
            std::copy_n(text.data(), quote + 1, sink.room(quote + 1));
            sink.wrote(quote + 1);
            text.remove_prefix(quote + 2);
          }
        }
        std::copy_n(text.data(), text.size(), sink.room(text.size()));
        sink.wrote(text.size());
        break;
      }
      case FormatItem::Kind::kBlanks: {
        const auto n = static_cast<std::size_t>(item.width);
        std::fill_n(sink.room(n), n, ' ');
        sink.wrote(n);
        break;
      }
      case FormatItem::Kind::kNewRecord:
        sink.next_record();
        break;
      case FormatItem::Kind::kInteger:
      case FormatItem::Kind::kExponent: {
        const auto n = static_cast<std::size_t>(item.width);
        for (int r = 0; r < item.repeat; ++r) {
          if (next == values.end()) return;  // the list is used up: stop here
          if (item.kind == FormatItem::Kind::kInteger) {
            const int* value = std::get_if<int>(next);
            if (!value) mismatched_value("integer item given a real value");
            put_integer(sink.room(n), *value, item.width);
          } else {
            const Real* value = std::get_if<Real>(next);
            if (!value) mismatched_value("real item given an integer value");
            put_exponent(sink.room(n), *value, item.width, item.digits, item.letter);
          }
          sink.wrote(n);
          ++next;
        }
        break;
      }
    }
  }
  if (next != values.end()) mismatched_value("values left over after the format");
}

}  // namespace console

#endif  // CONSOLE_FORTRAN_FORMAT_H_
