// The report buffer: numbers as printf and strtod know them, pieces of any size across the
// buffer's edge, and a stream that refuses the bytes.
#include "laminate/report_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace laminate {
namespace {

std::string printf_g6(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6g", x);
  return buffer;
}

struct SignificantCase {
  const char* name;
  double value;
  const char* expected;
};

class SignificantText : public testing::TestWithParam<SignificantCase> {};

TEST_P(SignificantText, AsPrintfWritesIt) {
  EXPECT_EQ(significant_text(GetParam().value).view(), GetParam().expected);
  EXPECT_EQ(printf_g6(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    ReportOutput, SignificantText,
    testing::Values(SignificantCase{"Zero", 0.0, "0"}, SignificantCase{"NegativeZero", -0.0, "-0"},
                    SignificantCase{"Whole", 100, "100"}, SignificantCase{"Tenth", 0.1, "0.1"},
                    SignificantCase{"RoundsDown", 1.2345649, "1.23456"},
                    SignificantCase{"RoundsUp", 1.2345651, "1.23457"},
                    SignificantCase{"CarryIntoNewDigit", 9.9999996, "10"},
                    SignificantCase{"SixDigitsFixed", 123456, "123456"},
                    SignificantCase{"SevenDigitsScientific", 1234567, "1.23457e+06"},
                    SignificantCase{"CarryIntoScientific", 999999.7, "1e+06"},
                    SignificantCase{"SmallestFixed", 0.0001, "0.0001"},
                    SignificantCase{"LargestScientificBelow", 9.9999e-5, "9.9999e-05"},
                    SignificantCase{"CarryIntoFixed", 9.9999996e-5, "0.0001"},
                    SignificantCase{"Negative", -0.000404018, "-0.000404018"},
                    SignificantCase{"ThreeDigitExponent", -1.5e-300, "-1.5e-300"},
                    SignificantCase{"Largest", std::numeric_limits<double>::max(), "1.79769e+308"},
                    SignificantCase{"Subnormal", 4.9406564584124654e-324, "4.94066e-324"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ReportOutput, SignificantTextIsPrintfOnRandomDoubles) {
  std::mt19937_64 rng(17);
  for (int i = 0; i < 50000; ++i) {
    const std::uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    // Every binade is as likely as any other; scale half of them into the reports' range.
    int exponent;
    if (i % 2) x = std::ldexp(std::frexp(x, &exponent), static_cast<int>(rng() % 80) - 40);
    ASSERT_EQ(significant_text(x).view(), printf_g6(x)) << x;
  }
}

// The same pieces appended to a string one by one and written through the buffer, whose
// edge they cross in every way: single bytes, pieces longer than the buffer, long runs of
// blanks, numbers.
TEST(ReportOutput, KeepsEveryPieceInOrderAcrossTheBuffersEdge) {
  std::mt19937 rng(5);
  std::string expected, actual;
  {
    ReportOutput out(actual);
    for (int i = 0; i < 20000; ++i) {
      switch (rng() % 6) {
        case 0: {
          const char c = static_cast<char>('a' + rng() % 26);
          expected += c;
          out.put(c);
          break;
        }
        case 1: {
          const std::size_t n = rng() % 10 ? rng() % 50 : rng() % 200000;
          const std::string s(n, static_cast<char>('A' + rng() % 26));
          expected += s;
          out.put(s);
          break;
        }
        case 2: {
          const std::size_t n = rng() % 10 ? rng() % 20 : rng() % 150000;
          expected.append(n, ' ');
          out.fill(' ', n);
          break;
        }
        case 3: {
          const double x = std::ldexp(static_cast<double>(rng()), -static_cast<int>(rng() % 60));
          ASSERT_EQ(std::strtod(std::string(shortest_text(x).view()).c_str(), nullptr), x);
          expected.append(shortest_text(x).view());
          out.shortest(x);
          break;
        }
        case 4: {
          const unsigned long long n = rng();
          expected += std::to_string(n);
          out.integer(n);
          break;
        }
        default: {
          const std::string s = printf_g6(rng() * 1e-3);
          char field[32];
          std::snprintf(field, sizeof field, "%13s|%-13s|", s.c_str(), s.c_str());
          expected += field;
          out.right(s, 13);
          out.put('|');
          out.left(s, 13);
          out.put('|');
          break;
        }
      }
    }
    EXPECT_TRUE(out.flush());
  }
  ASSERT_EQ(actual.size(), expected.size());
  EXPECT_TRUE(actual == expected);
}

TEST(ReportOutput, WritesAStreamWholeAndFlushesIt) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const std::string piece(100000, 'x');
  {
    ReportOutput out(file);
    out.put(piece);
    out.put('\n');
    EXPECT_TRUE(out.flush());
    EXPECT_EQ(out.error(), 0);
  }
  EXPECT_EQ(std::ftell(file), static_cast<long>(piece.size() + 1));
  std::fclose(file);
}

// A full device refuses the bytes: the first failure's errno is kept, whether the bytes
// were refused while the buffer drained or only at the final flush.
TEST(ReportOutput, ReportsAFullDevice) {
  for (std::size_t size : {std::size_t{10}, std::size_t{300000}}) {
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    {
      ReportOutput out(full);
      out.fill('x', size);
      EXPECT_FALSE(out.flush()) << size;
      EXPECT_EQ(out.error(), ENOSPC) << size;
      out.put("more");
      EXPECT_FALSE(out.flush()) << size;
      EXPECT_EQ(out.error(), ENOSPC) << size;
    }
    std::fclose(full);
  }
}

}  // namespace
}  // namespace laminate
