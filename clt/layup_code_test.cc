#include "clt/layup_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace clt {
namespace {

struct LayupCase {
  const char* name;
  const char* code;
  std::vector<double> angles;
};

class LayupCode : public testing::TestWithParam<LayupCase> {};

TEST_P(LayupCode, Angles) { EXPECT_EQ(parse_layup_code(GetParam().code), GetParam().angles); }

INSTANTIATE_TEST_SUITE_P(
    Grammar, LayupCode,
    testing::Values(
        LayupCase{"OnePly", "[0]", {0}}, LayupCase{"Sequence", "[0/45/-45/90]", {0, 45, -45, 90}},
        LayupCase{"SignedAndDecimal", "[+30/-12.5/7.25]", {30, -12.5, 7.25}},
        LayupCase{"PlusMinus", "[\u00b145]", {45, -45}},
        LayupCase{"AsciiPlusMinus", "[+-30]", {30, -30}},
        LayupCase{"RepeatedAngle", "[0_3]", {0, 0, 0}},
        LayupCase{"RepeatedPlusMinus", "[\u00b145_2]", {45, -45, 45, -45}},
        LayupCase{"Symmetric", "[0/90]s", {0, 90, 90, 0}},
        LayupCase{"SymmetricCapital", "[0/90]S", {0, 90, 90, 0}},
        LayupCase{"EveryForm", "[0/\u00b145/90_2]s", {0, 45, -45, 90, 90, 90, 90, -45, 45, 0}},
        LayupCase{"Blanks",
                  "  [ 0 / +- 45 _ 2 / 90 ] s  ",
                  {0, 45, -45, 45, -45, 90, 90, -45, 45, -45, 45, 0}},
        LayupCase{"PlusMinusZeroHasNoNegativeZero", "[\u00b10]", {0, 0}},
        LayupCase{"GroupRepeated", "[(0/90)_2/45]s",
                  {0, 90, 0, 90, 45, 45, 90, 0, 90, 0}},
        LayupCase{"GroupOfPairs", "[(\u00b145)_2/0]s",
                  {45, -45, 45, -45, 0, 0, -45, 45, -45, 45}},
        LayupCase{"GroupCountWithoutUnderscore", "[(0/90)2]", {0, 90, 0, 90}},
        LayupCase{"NestedGroups", "[((0/90)_2/45)_2]",
                  {0, 90, 0, 90, 45, 0, 90, 0, 90, 45}},
        LayupCase{"SequenceRepeatedThenMirrored", "[0/\u00b145/90]2s",
                  {0, 45, -45, 90, 0, 45, -45, 90, 90, -45, 45, 0, 90, -45, 45, 0}},
        LayupCase{"SequenceRepeatedWithUnderscore", "[0/90]_3", {0, 90, 0, 90, 0, 90}},
        LayupCase{"SequenceRepeated", "[0/90]3", {0, 90, 0, 90, 0, 90}},
        LayupCase{"MiddlePlyPrimed", "[0/45/90']s", {0, 45, 90, 45, 0}},
        LayupCase{"MiddlePlyOverlined", "[0/45/90\u0305]s", {0, 45, 90, 45, 0}},
        LayupCase{"MiddlePlyAfterARepeat", "[0_2/90']S", {0, 0, 90, 0, 0}},
        LayupCase{"OnlyTheMiddlePly", "[90']s", {90}}),
    [](const auto& row) { return std::string(row.param.name); });

struct MalformedCase {
  const char* name;
  const char* code;
  std::size_t offset;  // where reading stopped
};

class MalformedLayupCode : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedLayupCode, RefusedWhereItGoesWrong) {
  try {
    parse_layup_code(GetParam().code);
    FAIL() << "accepted";
  } catch (const LayupCodeError& e) {
    EXPECT_EQ(e.offset(), GetParam().offset) << e.what();
    EXPECT_NE(std::string(e.what()).find(GetParam().code), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, MalformedLayupCode,
    testing::Values(
        MalformedCase{"Empty", "", 0}, MalformedCase{"NoBracket", "0/90", 0},
        MalformedCase{"EmptyBrackets", "[]", 1}, MalformedCase{"Unclosed", "[0/90", 5},
        MalformedCase{"EmptyItem", "[0//90]", 3}, MalformedCase{"ZeroRepeat", "[0_0]", 3},
        MalformedCase{"MissingCount", "[0_]", 3}, MalformedCase{"TrailingDot", "[45.]", 4},
        MalformedCase{"SignAfterPlusMinus", "[\u00b1-45]", 3},
        MalformedCase{"OddMiddleShorthand", "[0/90]s2", 7},
        MalformedCase{"NestedGroup", "[0/[45/-45]]", 3}, MalformedCase{"Exponent", "[1e2]", 2},
        MalformedCase{"TextAfter", "[0] x", 4}, MalformedCase{"HugeRepeat", "[0_99999999999]", 3},
        MalformedCase{"UnclosedGroup", "[(0/90]", 6}, MalformedCase{"EmptyGroup", "[()]", 2},
        MalformedCase{"GroupRepeatZero", "[(0/90)0]", 7},
        MalformedCase{"RepeatsBeyondTheLimit", "[(0_1000)_1000]", 10},
        MalformedCase{"TooDeep", "[(((((((((0)))))))))]", 9},
        MalformedCase{"MiddlePlyNotLast", "[0'/45]s", 2},
        MalformedCase{"MiddlePlyWithoutMirror", "[0/90']", 7},
        MalformedCase{"MiddlePlyInAGroup", "[(0/90')]s", 6},
        MalformedCase{"MiddlePairRefused", "[0/\u00b145']s", 7},
        MalformedCase{"MiddlePlyAndSequenceRepeat", "[0/90']2s", 7}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace clt
