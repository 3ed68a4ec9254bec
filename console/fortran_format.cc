#include "console/fortran_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace console {
namespace {

// The field right-justified in `width` columns at `out`, or `width` asterisks when it does
// not fit; returns the end.
char* put_fitted(char* out, const char* field, std::size_t size, int width) {
  const auto columns = static_cast<std::size_t>(width);
  if (size > columns) return std::fill_n(out, columns, '*');
  out = std::fill_n(out, columns - size, ' ');
  return std::copy_n(field, size, out);
}

// 10^p for p = -40 .. 60, each the double nearest to it.
constexpr int kLowestPower = -40;
constexpr double kPowersOfTen[] = {
    1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34, 1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28,
    1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15,
    1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,
    1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,
    1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23,  1e24,
    1e25,  1e26,  1e27,  1e28,  1e29,  1e30,  1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,
    1e38,  1e39,  1e40,  1e41,  1e42,  1e43,  1e44,  1e45,  1e46,  1e47,  1e48,  1e49,  1e50,
    1e51,  1e52,  1e53,  1e54,  1e55,  1e56,  1e57,  1e58,  1e59,  1e60};

// Blanks in all `width` columns at `out`, for digits to be written over them: fields of
// at most 16 columns by overlapping fixed-size copies, which need no call.
[[gnu::always_inline]] inline void blank_field(char* out, int width) {
  static constexpr char kBlanks[] = "        ";
  if (width >= 8 && width <= 16) {
    std::memcpy(out, kBlanks, 8);
    std::memcpy(out + width - 8, kBlanks, 8);
  } else if (width >= 4 && width < 8) {
    std::memcpy(out, kBlanks, 4);
    std::memcpy(out + width - 4, kBlanks, 4);
  } else if (width >= 1 && width < 4) {
    out[0] = ' ';
    out[width / 2] = ' ';
    out[width - 1] = ' ';
  } else {
    std::fill_n(out, width, ' ');
  }
}

// "00", "01", ..., "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

double power_of_ten(int p) { return kPowersOfTen[p - kLowestPower]; }

// The `digits` significant decimal digits of x (a positive float's value, digits <= 9)
// rounded to nearest, as an integer of exactly `digits` digits, and the exponent e with
// x ~ 0.d1d2... x 10^e. Double precision carries x times a power of ten within a relative
// 2.3e-16 of the exact product, so the rounding is decided unless the product lies within
// that distance of a half: then (exact ties among them) false is returned and the caller
// rounds the exact binary value by other means.
[[gnu::always_inline]] inline bool quick_significand(double x, int digits,
                                                     std::uint64_t& significand, int& exponent) {
  if (digits > 9) return false;
  // x = f 2^e with 0.5 <= f < 1 (x comes from a float, so its double is normal), and
  // floor(log10(x)) is floor((e - 1) log10(2)) or one more; 78913 / 2^18 is log10(2)
  // to within 1e-7, exact enough for |e| < 1700.
  const int binary_exponent =
      static_cast<int>((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7ff) - 1022;
  int k = ((binary_exponent - 1) * 78913) >> 18;
  const double lowest = power_of_ten(digits - 1);
  const double limit = power_of_ten(digits);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const double scaled = x * power_of_ten(digits - 1 - k);
    if (scaled >= limit) {
      ++k;
      continue;
    }
    if (scaled < lowest) return false;
    const auto whole = static_cast<std::uint64_t>(scaled);  // scaled < 10^9
    const double fraction = scaled - static_cast<double>(whole);
    const double margin = scaled * 1e-15;
    if (std::fabs(fraction - 0.5) <= margin) return false;
    std::uint64_t rounded = fraction > 0.5 ? whole + 1 : whole;
    if (static_cast<double>(rounded) >= limit) {  // 9.99995 -> 10.000: a digit more
      rounded = static_cast<std::uint64_t>(lowest);
      ++k;
    }
    significand = rounded;
    exponent = k + 1;
    return true;
  }
  return false;
}

}  // namespace

void bad_format(std::string_view text, const char* why) {
  throw std::invalid_argument("format " + std::string(text) + ": " + why);
}

void mismatched_value(const char* why) {
  throw std::logic_error(std::string("formatted write: ") + why);
}

namespace {

// Collects the records as strings.
class StringRecords {
 public:
  StringRecords() : records_(1) {}
  char* room(std::size_t n) {
    std::string& record = records_.back();
    record.resize(record.size() + n);
    return record.data() + record.size() - n;
  }
  void wrote(std::size_t) {}
  void next_record() { records_.emplace_back(); }
  std::vector<std::string> take() { return std::move(records_); }

 private:
  std::vector<std::string> records_;
};

}  // namespace

std::vector<std::string> render_records(const Format& format,
                                        std::initializer_list<FormatValue> values) {
  StringRecords records;
  render_format(format, values, records);
  return records.take();
}

char* put_integer(char* out, int value, int width) {
  auto magnitude = static_cast<unsigned>(value);
  if (value < 0) magnitude = 0u - magnitude;
  int length = (value < 0) + 1;
  for (unsigned rest = magnitude; rest >= 10; rest /= 10) ++length;
  char* const field_end = out + width;
  if (length > width) return std::fill_n(out, width, '*');
  blank_field(out, width);
  char* end = field_end;
  while (magnitude >= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (magnitude % 100), 2);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * magnitude, 2);
  } else {
    *--end = static_cast<char>('0' + magnitude);
  }
  if (value < 0) *--end = '-';
  return field_end;
}

std::string render_integer(int value, int width) {
  std::string field(static_cast<std::size_t>(width), ' ');
  put_integer(field.data(), value, width);
  return field;
}

namespace {

// Every field that the quick way in put_exponent leaves: zero, a value not finite, a field
// too narrow, many digits, and a rounding near a half.
[[gnu::noinline]] char* put_exponent_other(char* out, Real value, int width, int digits,
                                           char letter) {
  if (!std::isfinite(value)) return std::fill_n(out, width, '*');
  std::uint64_t significand = 0;
  int exponent = 0;
  // Sign, point, digits, letter, exponent sign and two or three exponent digits.
  char small[48];
  std::string large;
  char* field = small;
  if (static_cast<std::size_t>(digits) + 8 > sizeof small) {
    large.resize(static_cast<std::size_t>(digits) + 8);
    field = large.data();
  }
  char* end = field;
  if (value == 0) {
    *end++ = '.';
    end = std::fill_n(end, digits, '0');
  } else if (quick_significand(std::fabs(double(value)), digits, significand, exponent)) {
    if (value < 0) *end++ = '-';
    *end++ = '.';
    for (int i = digits; i > 0; --i) {
      end[i - 1] = static_cast<char>('0' + significand % 10);
      significand /= 10;
    }
    end += digits;
  } else {
    // Scientific notation with digits - 1 decimals rounds the exact binary value
    // correctly (ties to even), as printf's %.*e does: [-]d.ddd...e±xx, rearranged into
    // .dddd with the exponent one higher.
    std::string s(static_cast<std::size_t>(digits) + 32, '\0');
    const auto written = std::to_chars(s.data(), s.data() + s.size(), static_cast<double>(value),
                                       std::chars_format::scientific, digits - 1);
    const char* p = s.data();
    if (*p == '-') *end++ = *p++;
    *end++ = '.';
    for (; *p != 'e'; ++p) {
      if (*p != '.') *end++ = *p;
    }
    std::from_chars(p + (p[1] == '+' ? 2 : 1), written.ptr, exponent);
    exponent += 1;
  }
  *end++ = letter;
  *end++ = exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(exponent);
  if (magnitude >= 100) *end++ = static_cast<char>('0' + magnitude / 100);
  *end++ = static_cast<char>('0' + magnitude / 10 % 10);
  *end++ = static_cast<char>('0' + magnitude % 10);
  return put_fitted(out, field, static_cast<std::size_t>(end - field), width);
}

}  // namespace

char* put_exponent(char* out, Real value, int width, int digits, char letter) {
  std::uint64_t significand = 0;
  int exponent = 0;
  // The usual case in one piece: right-justified sign, point, digits, letter, exponent
  // sign and two exponent digits.
  if (value != 0 && std::isfinite(value) &&
      quick_significand(std::fabs(double(value)), digits, significand, exponent)) {
    const int length = (value < 0) + 1 + digits + 4;
    const int magnitude = std::abs(exponent);
    if (length <= width && magnitude < 100) {
      // Blanks first; the field is written over them from its end.
      blank_field(out, width);
      char* const field_end = out + width;
      char* end = field_end - 4;
      end[0] = letter;
      end[1] = exponent < 0 ? '-' : '+';
      std::memcpy(end + 2, kDigitPairs + 2 * magnitude, 2);
      if (digits == 4) {  // the reports' fields: no loop
        const auto low = static_cast<unsigned>(significand % 100);
        const auto high = static_cast<unsigned>(significand / 100);
        end -= 4;
        std::memcpy(end, kDigitPairs + 2 * high, 2);
        std::memcpy(end + 2, kDigitPairs + 2 * low, 2);
      } else {
        int i = digits;
        for (; i >= 2; i -= 2) {
          end -= 2;
          std::memcpy(end, kDigitPairs + 2 * (significand % 100), 2);
          significand /= 100;
        }
        if (i == 1) *--end = static_cast<char>('0' + significand);
      }
      *--end = '.';
      if (value < 0) *--end = '-';
      return field_end;
    }
  }
  return put_exponent_other(out, value, width, digits, letter);
}

std::string render_exponent(Real value, int width, int digits, char letter) {
  std::string field(static_cast<std::size_t>(width), ' ');
  put_exponent(field.data(), value, width, digits, letter);
  return field;
}

}  // namespace console
