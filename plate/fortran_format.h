// Report formats: a format text in the traditional edit-descriptor notation, parsed once
// into items and rendered into records.
//
// Supported items: 'quoted text' (a doubled quote stands for one), nX (n blanks),
// / (ends the record), Iw, Ew.d and Dw.d, each with an optional repeat count (3E12.4),
// separated by commas inside one pair of parentheses. Processing runs left to right;
// a numeric item takes the next value and ends the statement when the values are used
// up; the closing parenthesis ends the last record.
#ifndef PLATE_FORTRAN_FORMAT_H_
#define PLATE_FORTRAN_FORMAT_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "plate/real.h"

namespace plate {

struct FormatItem {
  enum class Kind { kText, kBlanks, kNewRecord, kInteger, kExponent };
  Kind kind;
  std::string text;   // kText
  int width = 0;      // kBlanks: count; kInteger, kExponent: field width
  int digits = 0;     // kExponent: significant digits
  char letter = 'E';  // kExponent: 'E' or 'D'
};

class Format {
 public:
  // Throws std::invalid_argument for a text outside the notation above.
  explicit Format(std::string_view text);
  const std::vector<FormatItem>& items() const { return items_; }

 private:
  std::vector<FormatItem> items_;
};

using FormatValue = std::variant<int, Real>;

// The records that one formatted write produces, each including its carriage-control
// character (the first character). Throws std::invalid_argument when a value does not
// match its item's kind or values are left over.
std::vector<std::string> render_records(const Format& format,
                                        std::initializer_list<FormatValue> values);
// The same into `records`, whose strings are reused (resized to the number of records).
void render_records(const Format& format, std::initializer_list<FormatValue> values,
                    std::vector<std::string>& records);

// Iw: right-justified, minus sign for a negative value, w asterisks when it does not fit.
std::string render_integer(int value, int width);
void append_integer(std::string& out, int value, int width);

// Ew.d / Dw.d: the exact value of the float rounded to d significant digits (ties to
// even) as [-].d1..ddE+xx, right-justified in w columns; zero shows no sign; w asterisks
// when it does not fit or the value is not finite.
std::string render_exponent(Real value, int width, int digits, char letter = 'E');
void append_exponent(std::string& out, Real value, int width, int digits, char letter = 'E');

}  // namespace plate

#endif  // PLATE_FORTRAN_FORMAT_H_
