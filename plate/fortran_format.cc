/*
 * Parses a format text once into a flat list of items, then walks that list with the caller's
 * values to build the records. The Format constructor expands repeat counts while parsing, so
 * rendering handles one item at a time and needs no counters. Numbers become text in
 * render_integer and render_exponent, which share one rule for width: pad on the left, or fill the
 * field with asterisks. Malformed formats and values that do not match them raise
 * std::invalid_argument.
 */
#include "plate/fortran_format.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace plate {
namespace {

[[noreturn]] void bad_format(std::string_view text, const char* why) {
  throw std::invalid_argument("format " + std::string(text) + ": " + why);
}

// A count, width or digit count of at most three digits; -1 when none stands at `pos`.
int read_number(std::string_view text, std::size_t& pos) {
  // The -1 lets the caller tell a missing number from a written 0, and the three-digit limit keeps
  // n at 999 or below, clear of overflow.
  int n = 0;
  int digits = 0;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
    if (++digits > 3) bad_format(text, "number of more than three digits");
    n = n * 10 + (text[pos] - '0');
    ++pos;
  }
  return digits > 0 ? n : -1;
}

std::string fit(std::string field, int width) {
  // Comes first because width - field.size() is unsigned and would wrap for a field that is too
  // long.
  if (static_cast<int>(field.size()) > width) return std::string(width, '*');
  return std::string(width - field.size(), ' ') + field;
}

}  // namespace

Format::Format(std::string_view text) {
  std::size_t pos = 0;
  auto skip_blanks = [&] {
    while (pos < text.size() && text[pos] == ' ') ++pos;
  };
  skip_blanks();
  if (pos >= text.size() || text[pos] != '(') bad_format(text, "must start with '('");
  ++pos;
  bool closed = false;
  while (!closed) {
    skip_blanks();
    if (pos >= text.size()) bad_format(text, "missing ')'");
    char c = text[pos];
    if (c == ',') {
      ++pos;
      continue;
    }
    if (c == ')') {
      ++pos;
      closed = true;
      continue;
    }
    if (c == '/') {
      items_.push_back({FormatItem::Kind::kNewRecord, {}});
      ++pos;
      continue;
    }
    if (c == '\'') {
      std::string quoted;
      ++pos;
      while (true) {
        if (pos >= text.size()) bad_format(text, "unterminated quote");
        // Looks one character ahead, since a quote ends the text only when no second quote
        // follows: 'it''s' is stored as it's.
        if (text[pos] == '\'') {
          if (pos + 1 < text.size() && text[pos + 1] == '\'') {
            quoted += '\'';
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        quoted += text[pos++];
      }
      items_.push_back({FormatItem::Kind::kText, quoted});
      continue;
    }
    // For 3E12.4 this reads the 3; the letter, the width 12 and the digits 4 follow, and three
    // equal items are stored.
    int count = read_number(text, pos);
    if (pos >= text.size()) bad_format(text, "missing ')'");
    char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos])));
    ++pos;
    if (kind == 'X') {
      if (count < 1) bad_format(text, "nX needs a count");
      items_.push_back({FormatItem::Kind::kBlanks, {}, count});
      continue;
    }
    // A written 0 is refused, while -1 means that no count was given and stands for one item.
    if (count == 0) bad_format(text, "repeat count 0");
    if (count < 0) count = 1;
    FormatItem item{FormatItem::Kind::kInteger, {}};
    item.width = read_number(text, pos);
    if (item.width < 1) bad_format(text, "missing field width");
    if (kind == 'E' || kind == 'D') {
      if (pos >= text.size() || text[pos] != '.') bad_format(text, "Ew.d needs .d");
      ++pos;
      item.digits = read_number(text, pos);
      if (item.digits < 1) bad_format(text, "Ew.d needs d >= 1");
      item.kind = FormatItem::Kind::kExponent;
      item.letter = kind;
    } else if (kind != 'I') {
      bad_format(text, "unknown edit descriptor");
    }
    for (int r = 0; r < count; ++r) items_.push_back(item);
  }
  skip_blanks();
  if (pos != text.size()) bad_format(text, "text after ')'");
}

std::vector<std::string> render_records(const Format& format,
                                        std::initializer_list<FormatValue> values) {
  // Starts with one empty record, so a format without '/' gives one record, and a '/' just before
  // ')' leaves an empty last one.
  std::vector<std::string> records(1);
  auto next = values.begin();
  for (const FormatItem& item : format.items()) {
    // Taken afresh for each item, because emplace_back may move the strings and leave an older
    // reference dangling.
    std::string& record = records.back();
    switch (item.kind) {
      case FormatItem::Kind::kText:
        record += item.text;
        break;
      case FormatItem::Kind::kBlanks:
        record.append(item.width, ' ');
        break;
      case FormatItem::Kind::kNewRecord:
        records.emplace_back();
        break;
      case FormatItem::Kind::kInteger:
      case FormatItem::Kind::kExponent:
        // Text ahead of this item is already in the record: (' a',I3,' b',I3) with the single
        // value 1 gives " a  1 b".
        if (next == values.end()) return records;  // the list is used up: stop here
        if (item.kind == FormatItem::Kind::kInteger) {
          if (!std::holds_alternative<int>(*next)) {
            throw std::invalid_argument("integer item given a real value");
          }
          record += render_integer(std::get<int>(*next), item.width);
        } else {
          if (!std::holds_alternative<Real>(*next)) {
            throw std::invalid_argument("real item given an integer value");
          }
          record += render_exponent(std::get<Real>(*next), item.width, item.digits, item.letter);
        }
        ++next;
        break;
    }
  }
  // The format is not rescanned for extra values, so each value needs its own numeric item.
  if (next != values.end()) throw std::invalid_argument("values left over after the format");
  return records;
}

std::string render_integer(int value, int width) { return fit(std::to_string(value), width); }

std::string render_exponent(Real value, int width, int digits, char letter) {
  if (!std::isfinite(value)) return std::string(width, '*');
  // Sign, point, digits, letter, exponent sign and two or three exponent digits.
  std::string field;
  field.reserve(static_cast<std::size_t>(digits) + 8);
  int exponent = 0;
  // Also true for -0.0, which therefore prints without a sign; the exponent stays 0, giving
  // .0000E+00 for four digits.
  if (value == 0) {
    field.push_back('.');
    field.append(static_cast<std::size_t>(digits), '0');
  } else {
    // Scientific notation with digits - 1 decimals rounds the exact binary value
    // correctly (ties to even), as printf's %.*e does: [-]d.ddd...e±xx, rearranged into
    // .dddd with the exponent one higher.
    std::string s(static_cast<std::size_t>(digits) + 32, '\0');
    // For 1234.5 and four digits this writes 1.234e+03, the tie going to the even digit, and the
    // steps below turn it into .1234E+04.
    const auto written = std::to_chars(s.data(), s.data() + s.size(), static_cast<double>(value),
                                       std::chars_format::scientific, digits - 1);
    const char* p = s.data();
    if (*p == '-') field.push_back(*p++);
    field.push_back('.');
    for (; *p != 'e'; ++p) {
      if (*p != '.') field.push_back(*p);
    }
    // from_chars accepts a minus sign but not a plus, so a '+' is stepped over and a '-' is left
    // in.
    std::from_chars(p + (p[1] == '+' ? 2 : 1), written.ptr, exponent);
    exponent += 1;
  }
  field.push_back(letter);
  field.push_back(exponent < 0 ? '-' : '+');
  const int magnitude = std::abs(exponent);
  if (magnitude >= 100) field.push_back(static_cast<char>('0' + magnitude / 100));
  field.push_back(static_cast<char>('0' + magnitude / 10 % 10));
  field.push_back(static_cast<char>('0' + magnitude % 10));
  return fit(std::move(field), width);
}

}  // namespace plate
