// Names and codes as a terminal may show them: escapes for what controls a terminal or
// breaks a line, UTF-8 kept, names cut to their column on a character boundary.
#include "laminate/report_text.h"

#include <gtest/gtest.h>

#include <string>

namespace laminate {
namespace {

struct TerminalCase {
  const char* name;
  std::string raw, shown;
};

class TerminalText : public testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalText, EscapesWhatControlsATerminal) {
  EXPECT_EQ(terminal_text(GetParam().raw), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    ReportText, TerminalText,
    testing::Values(
        TerminalCase{"Plain", "cfrp T300/914", "cfrp T300/914"}, TerminalCase{"Empty", "", ""},
        TerminalCase{"Escape", "a\x1b[31mred", "a\\x1b[31mred"},
        TerminalCase{"LineBreaks", "a\nb\r\n", "a\\nb\\r\\n"}, TerminalCase{"Tab", "a\tb", "a\\tb"},
        TerminalCase{"Nul", std::string("a\0b", 3), "a\\x00b"},
        TerminalCase{"Delete", "a\x7f", "a\\x7f"}, TerminalCase{"Backslash", "a\\b", "a\\b"},
        TerminalCase{"PlusMinus", "[0/\u00b145]s", "[0/\u00b145]s"},
        TerminalCase{"Accents", "r\u00e9sine \u00e9poxy", "r\u00e9sine \u00e9poxy"},
        TerminalCase{"FourBytes", "\U0001F600", "\U0001F600"},
        TerminalCase{"CombiningOverline", "90\u0305", "90\u0305"},
        // C1 controls: U+009B is the one-byte CSI of eight-bit terminals.
        TerminalCase{"C1", "a\u0085b\u009b", "a\\u0085b\\u009b"},
        TerminalCase{"LineSeparator", "a\u2028b\u2029", "a\\u2028b\\u2029"},
        TerminalCase{"RightToLeftOverride", "a\u202eb\u2066c", "a\\u202eb\\u2066c"},
        TerminalCase{"StrayContinuationByte", "a\x80", "a\\x80"},
        TerminalCase{"InvalidByte", "a\xff", "a\\xff"},
        TerminalCase{"TruncatedSequence", "a\xe2\x82", "a\\xe2\\x82"},
        TerminalCase{"TruncatedBeforeAscii", "\xe2\x82z", "\\xe2\\x82z"},
        TerminalCase{"Overlong", "\xc0\xaf", "\\xc0\\xaf"},
        TerminalCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        TerminalCase{"BeyondUnicode", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}),
    [](const auto& row) { return std::string(row.param.name); });

struct ColumnCase {
  const char* name;
  std::string raw;
  std::size_t width;
  std::string shown;
};

class ColumnText : public testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnText, CutsOnACharacterBoundaryWithAMark) {
  const std::string shown = column_text(GetParam().raw, GetParam().width);
  EXPECT_EQ(shown, GetParam().shown);
  EXPECT_LE(characters(shown), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(
    ReportText, ColumnText,
    testing::Values(ColumnCase{"Short", "cfrp", 16, "cfrp"},
                    ColumnCase{"Exactly", "abcdefghijklmnop", 16, "abcdefghijklmnop"},
                    ColumnCase{"OneMore", "abcdefghijklmnopq", 16, "abcdefghijklmno\u2026"},
                    // 22 characters, two of them two bytes long.
                    ColumnCase{"Utf8", "\u00b145 carbon fibre \u00e9poxy", 16,
                               "\u00b145 carbon fibr\u2026"},
                    ColumnCase{"Utf8AtTheCut", "abcdefghijklmn\u00e9\u00e9\u00e9", 16,
                               "abcdefghijklmn\u00e9\u2026"},
                    ColumnCase{"EscapeFits", "glass\x1b[31m", 16, "glass\\x1b[31m"},
                    // The escape would straddle the cut: it goes whole.
                    ColumnCase{"EscapeAtTheCut", "abcdefghijklm\x1b[0m", 16, "abcdefghijklm\u2026"},
                    ColumnCase{"WidthOne", "ab", 1, "\u2026"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ReportText, CountsCharactersNotBytes) {
  EXPECT_EQ(characters(""), 0u);
  EXPECT_EQ(characters("abc"), 3u);
  EXPECT_EQ(characters("\u00b145\u00b0"), 4u);
  EXPECT_EQ(characters("\u2026\U0001F600"), 2u);
}

}  // namespace
}  // namespace laminate
