/*
 * Checks single numeric fields first and whole formats after them. Exponent and integer fields are
 * compared with hand-written strings, then with snprintf over boundary and pseudo-random values
 * from fixed seeds, so a failure can be run again. The format tests build a Format from its text
 * and pass it with a list of values to render_records, whose result holds one string per record.
 * Blanks count in the compared strings, so column positions are tested along with digits.
 */
#include "console/fortran_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace console {
namespace {

// One row of the table: the arguments of render_exponent and the whole field expected. GoogleTest
// makes `name` part of the test's name, so it must be unique among the rows and hold only letters,
// digits and underscores.
struct ExponentCase {
  const char* name;
  Real value;
  int width;
  int digits;
  char letter;
  const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failure would show the
// struct's raw bytes.
void PrintTo(const ExponentCase& c, std::ostream* os) { *os << c.name; }

class ExponentFieldTest : public testing::TestWithParam<ExponentCase> {};

TEST_P(ExponentFieldTest, RendersExactValueRoundedToNearest) {
  const ExponentCase& c = GetParam();
  EXPECT_EQ(render_exponent(c.value, c.width, c.digits, c.letter), c.expected);
}

// The fields are a fraction with a leading point, so 123.46 is .12346 times 10^3 and shows as
// .1235E+03. Rounding can lengthen the number: 99.996 is .99996 times 10^2, rounds to 1.0000 and
// must become .1000E+03. With four digits a negative field takes 10 characters (sign, point,
// digits and a four-character exponent), which is why -1.0 fills a width of 9 with asterisks.
INSTANTIATE_TEST_SUITE_P(
    Fields, ExponentFieldTest,
    testing::Values(ExponentCase{"Zero", 0.0f, 12, 4, 'E', "   .0000E+00"},
                    ExponentCase{"NegativeZeroShowsNoSign", -0.0f, 12, 4, 'E', "   .0000E+00"},
                    ExponentCase{"OneTenth", 0.1f, 12, 4, 'E', "   .1000E+00"},
                    ExponentCase{"RoundsUp", 123.46f, 12, 4, 'E', "   .1235E+03"},
                    ExponentCase{"Fifteen", 15.0f, 12, 4, 'E', "   .1500E+02"},
                    ExponentCase{"NegativeHasTwoBlanks", -0.25f, 12, 4, 'E', "  -.2500E+00"},
                    ExponentCase{"MinusOne", -1.0f, 12, 4, 'E', "  -.1000E+01"},
                    ExponentCase{"CarryIntoExponent", 99.996f, 12, 4, 'E', "   .1000E+03"},
                    ExponentCase{"DLetter", 15.0f, 12, 4, 'D', "   .1500D+02"},
                    // 0.15625 and 0.34375 are exact binary values halfway between two 4-digit
                    // results: ties go to the even digit.
                    ExponentCase{"ExactTieToEvenDown", 0.15625f, 12, 4, 'E', "   .1562E+00"},
                    ExponentCase{"ExactTieToEvenUp", 0.34375f, 12, 4, 'E', "   .3438E+00"},
                    // The typed text lies on a tie; the float's exact value lies just below or
                    // above it and decides (a tie of the text would go to the even digit instead).
                    ExponentCase{"ExactValueBelowTextTie", 1.2355f, 12, 4, 'E', "   .1235E+01"},
                    ExponentCase{"ExactValueAboveTextTie", 0.12345f, 12, 4, 'E', "   .1235E+00"},
                    ExponentCase{"SmallNegativeExponent", 1.0e-20f, 12, 4, 'E', "   .1000E-19"},
                    ExponentCase{"LargestFloat", std::numeric_limits<Real>::max(), 12, 4, 'E',
                                 "   .3403E+39"},
                    ExponentCase{"SmallestDenormal", std::numeric_limits<Real>::denorm_min(), 12, 4,
                                 'E', "   .1401E-44"},
                    ExponentCase{"TooNarrowGivesAsterisks", -1.0f, 9, 4, 'E', "*********"},
                    ExponentCase{"InfinityGivesAsterisks", std::numeric_limits<Real>::infinity(),
                                 12, 4, 'E', "************"},
                    ExponentCase{"NanGivesAsterisks", std::numeric_limits<Real>::quiet_NaN(), 12, 4,
                                 'E', "************"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ExponentField, ManyDigits) {
  // Point, 50 digits and exponent take 55 of the 60 columns, which leaves five blanks.
  EXPECT_EQ(render_exponent(1.5f, 60, 50), "     .15" + std::string(48, '0') + "E+01");
  // 456 digits can't fit in 56 columns, so the request must end in asterisks whatever the value.
  EXPECT_EQ(render_exponent(-1.0e-30f, 56, 456), std::string(56, '*'));
}

// The field's digits are printf's %.*e of the exact value (ties to even), rearranged:
// compared on random bit patterns of every exponent, on values with few significant bits
// (where exact ties and carries into the exponent lie), and for 1 to 12 digits.
std::string printf_field(Real value, int width, int digits) {
  // Ample for the 12 digits used at most: sign, digit, point, 11 digits and exponent come to 18
  // characters.
  char s[64];
  // %e puts one digit before the point and counts only those after it, hence digits - 1. The cast
  // to double is exact, so printf rounds the same value as the code under test.
  std::snprintf(s, sizeof s, "%.*e", digits - 1, static_cast<double>(value));
  std::string field = value < 0 ? "-." : ".";
  const char* p = s + (value < 0 ? 1 : 0);
  for (; *p != 'e'; ++p) {
    if (*p != '.') field += *p;
  }
  // Moving the point one place left raises the exponent by one: 123.46 prints as 1.235e+02 and
  // becomes .1235E+03. Zero has no leading digit to move and keeps exponent 0.
  int exponent = value == 0 ? 0 : std::atoi(p + 1) + 1;
  char tail[16];
  // The sign is written apart from the magnitude so that the two-digit padding applies to the
  // digits alone: -4 gives E-04.
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  field += tail;
  if (field == "-.0000E+00") field = ".0000E+00";
  // The width must be at least the field's length, since the unsigned subtraction would wrap
  // otherwise. The caller passes digits + 10, and the longest field is digits + 6.
  return std::string(static_cast<std::size_t>(width) - field.size(), ' ') + field;
}

TEST(ExponentField, AgreesWithPrintfOnManyFloats) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<std::uint32_t> bits;
  // Whole numbers from -2048 to 2047 scaled by powers of two are exact in a float, and they
  // include ties such as 5 * 2^-5 = 0.15625.
  std::uniform_int_distribution<int> few_bits(0, 4095), exponent(-40, 40);
  for (int digits = 1; digits <= 12; ++digits) {
    const int width = digits + 10;
    for (int i = 0; i < 40000; ++i) {
      Real value;
      // Odd rounds take raw bit patterns, which spread over all exponents; even rounds take the
      // short values.
      if (i % 2) {
        const std::uint32_t b = bits(random);
        std::memcpy(&value, &b, sizeof value);
        // printf writes infinities and NaNs without an exponent, and the search for 'e' in
        // printf_field would run past the end of the text.
        if (!std::isfinite(value)) continue;
      } else {
        value = std::ldexp(static_cast<Real>(few_bits(random) - 2048), exponent(random));
      }
      ASSERT_EQ(render_exponent(value, width, digits), printf_field(value, width, digits))
          << "value " << value << " with " << digits << " digits";
    }
  }
}

// The sign takes a column like a digit: -5 just fills a width of 2, while -10 needs three and
// gives asterisks.
TEST(IntegerField, RightJustifiesOrFillsWithAsterisks) {
  EXPECT_EQ(render_integer(1, 2), " 1");
  EXPECT_EQ(render_integer(1, 3), "  1");
  EXPECT_EQ(render_integer(50, 2), "50");
  EXPECT_EQ(render_integer(-5, 2), "-5");
  EXPECT_EQ(render_integer(-10, 2), "**");
  EXPECT_EQ(render_integer(100, 2), "**");
}

// Every width from 1 to 24 against printf, at the digit-count boundaries, the ends of the
// range and random values: the field is printf's %*d, or asterisks when that is wider.
TEST(IntegerField, AgreesWithPrintf) {
  // INT_MIN has no positive counterpart in int, so a renderer that negates its value would fail
  // here; INT_MIN + 1 is the nearest value that can be negated.
  std::vector<int> values{0, INT_MIN, INT_MAX, INT_MIN + 1};
  // long long, because the last step takes p to 10000000000, beyond the range of int, before the
  // loop ends.
  for (long long p = 1; p <= 1000000000; p *= 10) {
    for (long long v : {p - 1, p, p + 1, -p + 1, -p, -p - 1}) values.push_back(static_cast<int>(v));
  }
  std::mt19937 random(3);
  std::uniform_int_distribution<int> any(INT_MIN, INT_MAX);
  // Shifting by 0 to 30 bits spreads the values over all digit counts; unshifted, nearly all would
  // have nine or ten digits.
  for (int i = 0; i < 2000; ++i) values.push_back(any(random) >> (i % 31));
  for (int width = 1; width <= 24; ++width) {
    for (int value : values) {
      char expected[64];
      // The width in %*d pads but never cuts, so the returned length exceeds `width` exactly when
      // the number doesn't fit.
      const int n = std::snprintf(expected, sizeof expected, "%*d", width, value);
      const std::string field =
          n > width ? std::string(static_cast<std::size_t>(width), '*') : std::string(expected);
      ASSERT_EQ(render_integer(value, width), field) << value << " in " << width;
    }
  }
}

// The size bound that the console reserves before a write holds what the write renders,
// two characters per record included, for the reports' kinds of format.
TEST(Format, SizeBoundHoldsTheRenderedRecords) {
  const Format heading("(/,' laminate stiffness matrix:',/)"), row("(4X,3E12.4,2X,3D12.4)"),
      ply("(3X,I2,3E12.4)"), quoted("(' it''s',I3,/,/,2X,E9.2)"), empty("(/)");
  // The cases point at the formats above, which therefore have to be named objects that outlive
  // the loop. `quoted` appears a second time with its last value left out, since a rendering that
  // stops early must stay within the bound too.
  const std::pair<const Format*, std::vector<std::string>> cases[] = {
      {&heading, render_records(heading, {})},
      {&row, render_records(row, {1.5f, -2.5f, 0.0f, 1.0f, -2e-30f, 3e30f})},
      {&ply, render_records(ply, {-7, 1.5f, -2.5f, 0.0f})},
      {&quoted, render_records(quoted, {12, -1.0f})},
      {&quoted, render_records(quoted, {12})},
      {&empty, render_records(empty, {})}};
  for (const auto& [format, records] : cases) {
    std::size_t rendered = 0;
    for (const std::string& record : records) rendered += record.size() + 2;
    EXPECT_LE(rendered, format->size_bound()) << records.front();
  }
}

// The first slash ends a record that is still empty, and the last one opens a record that nothing
// fills, so one line of text gives three records.
TEST(Format, SlashesMakeEmptyRecordsAroundAHeading) {
  const Format f("(/,' laminate stiffness matrix:',/)");
  EXPECT_EQ(render_records(f, {}),
            (std::vector<std::string>{"", " laminate stiffness matrix:", ""}));
}

TEST(Format, RepeatCountsBlanksAndBothExponentLetters) {
  const Format f("(4X,3E12.4,2X,3D12.4)");
  // The seven blanks in front of the first number are four from 4X and three of padding within
  // E12.4; the five before the D group are two from 2X and three of padding.
  EXPECT_EQ(render_records(f, {1.0f, -2.0f, 0.0f, 3.0f, 0.5f, -0.125f}),
            (std::vector<std::string>{"       .1000E+01  -.2000E+01   .0000E+00"
                                      "     .3000D+01   .5000D+00  -.1250D+00"}));
}

TEST(Format, IntegerAndTextItems) {
  const Format heading("(' assign properties for lamina type ',I2,'...',/)");
  // I2 pads 3 with a blank, which adds to the one that ends the text, and the closing slash leaves
  // an empty last record.
  EXPECT_EQ(render_records(heading, {3}),
            (std::vector<std::string>{" assign properties for lamina type  3...", ""}));
  const Format prompt("(/,' enter material set number for ply number',I3,': ')");
  EXPECT_EQ(render_records(prompt, {12}),
            (std::vector<std::string>{"", " enter material set number for ply number 12: "}));
}

TEST(Format, DoubledQuoteStandsForOne) {
  EXPECT_EQ(render_records(Format("(' it''s')"), {}), (std::vector<std::string>{" it's"}));
}

// Blanks and text ahead of the unfilled item still come out, so a partly filled record is kept
// rather than dropped.
TEST(Format, StopsAtTheFirstNumericItemWithoutAValue) {
  const Format f("(3X,'a =',E12.4,/,3X,'b =',E12.4)");
  EXPECT_EQ(render_records(f, {1.0f}), (std::vector<std::string>{"   a =   .1000E+01", "   b ="}));
}

// A malformed text is refused when the Format is built, a mismatch of values only when it is
// rendered. std::invalid_argument derives from std::logic_error, so the last three checks would
// accept either type.
TEST(Format, RejectsMalformedTextsAndMismatchedValues) {
  EXPECT_THROW(Format("3X"), std::invalid_argument);
  EXPECT_THROW(Format("(3X"), std::invalid_argument);
  EXPECT_THROW(Format("('open)"), std::invalid_argument);
  EXPECT_THROW(Format("(E12)"), std::invalid_argument);
  EXPECT_THROW(Format("(F8.2)"), std::invalid_argument);
  // Values aren't converted to suit an item: a real is refused by I, and a whole number by E.
  EXPECT_THROW(render_records(Format("(I2)"), {1.0f}), std::logic_error);
  EXPECT_THROW(render_records(Format("(E12.4)"), {1}), std::logic_error);
  // A value left over is an error, whereas a missing one just ends the output.
  EXPECT_THROW(render_records(Format("(I2)"), {1, 2}), std::logic_error);
}

}  // namespace
}  // namespace console
