#include "clt_file/toml_syntax.h"

#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <string>

#include "clt_file/laminate_file.h"

namespace clt {
namespace {

struct AcceptedCase {
  const char* name;
  std::string text;
};

// Valid TOML 1.0 (most of it from the examples of toml.io): the check lets it through, and
// the parser, an independent judge of the grammar, reads it.
void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.name; }

class SyntaxAccepted : public testing::TestWithParam<AcceptedCase> {};

TEST_P(SyntaxAccepted, ByTheCheckAndByTheParser) {
  const std::string& text = GetParam().text;
  try {
    check_toml_syntax(text);
  } catch (const FileError& e) {
    FAIL() << e.what() << " at " << e.where().line << ":" << e.where().column;
  }
  EXPECT_NO_THROW(toml::parse(text));
}

// n dotted parts "x.x.x...".
std::string dotted(int n) {
  std::string key = "x";
  for (int i = 1; i < n; ++i) key += ".x";
  return key;
}

INSTANTIATE_TEST_SUITE_P(
    TomlSyntax, SyntaxAccepted,
    testing::Values(
        AcceptedCase{"Empty", ""},
        AcceptedCase{"CommentsAndBlankLines", "# a\n\n  \t# b ± \xE2\x80\xA8 \xC2\x85\n\n"},
        AcceptedCase{"CrLf", "a = 1\r\n[b]\r\nc = \"x\" # note\r\n"},
        AcceptedCase{"NoFinalLineEnd", "a = 1"},
        AcceptedCase{"ByteOrderMark",
                     "\xEF\xBB\xBF"
                     "a = 1\n"},
        AcceptedCase{"Keys",
                     "bare_key-1 = 1\n\"quoted key ±\" = 2\n'literal' = 3\n\"\" = 4\n"
                     "site.\"google.com\" = true\nfruit . color = 'red'\n1234 = 5\n"},
        AcceptedCase{"BasicStrings",
                     "a = \"tab\\t quote\\\" back\\\\ \\b\\f\\n\\r \\u00E9 \\U0001F600\"\n"
                     "b = \"±45 \xE2\x80\xA8 \xC2\x85 \t\"\n"},
        AcceptedCase{"MultiLineBasicStrings",
                     "a = \"\"\"\nRoses\n  \"quoted\" \"\" \\\n   \n  violets\"\"\"\n"
                     "b = \"\"\"five quotes\"\"\"\"\"\n"
                     "c = \"\"\"line end \\  \r\n  joined\"\"\"\n"
                     "d = \"\"\"\\\n \\u00B1 and \xC2\xB1\"\"\"\n"},
        AcceptedCase{"LiteralStrings",
                     "a = 'C:\\Users\\n'\nb = '''\nfirst\n  second ''' \nc = '''x'''''\n"},
        AcceptedCase{"Integers",
                     "a = +99\nb = -17\nc = 0\nd = 1_000\ne = 0xDEAD_beef\nf = 0o755\n"
                     "g = 0b1101\nh = -0\n"},
        AcceptedCase{"Floats",
                     "a = +1.0\nb = -0.01\nc = 5e+22\nd = 1e06\ne = -2E-2\nf = 6.626e-34\n"
                     "g = 224_617.445_991\nh = 0e0\ni = inf\nj = +inf\nk = -nan\nl = 1e1_0\n"},
        AcceptedCase{"Booleans", "a = true\nb = false # c\n"},
        AcceptedCase{"DatesAndTimes",
                     "a = 1979-05-27T07:32:00Z\nb = 1979-05-27T00:32:00.999999-07:00\n"
                     "c = 1979-05-27 07:32:00\nd = 1979-05-27\ne = 07:32:00.999\n"
                     "f = 1979-05-27t07:32:00z\ng = 1979-05-27 # a date\n"},
        AcceptedCase{"Arrays",
                     "a = []\nb = [ 1, 2, ]\nc = [ [1, 2], [\"a\", 'b'], { x = 1 } ]\n"
                     "d = [ # first\n  1,\n\n  2 # second\n  , 3\n]\ne = [[],[[]]]\n"},
        AcceptedCase{"InlineTables",
                     "a = {}\nb = { x = 1, y.z = 'w' }\nc = { d = { e = [ 1,\n 2 ] } }\n"},
        AcceptedCase{"Headers",
                     "[a]\n[ b . \"c d\" . 'e' ]\n[[f]]\n[[ f ]]\n[[g.h]] # note\nx = 1\n"},
        // The deepest allowed, one level per part of the header and of the key.
        AcceptedCase{"DeepestDottedKey", dotted(kMaxTomlDepth) + " = 1\n"},
        AcceptedCase{"DeepestHeaderAndKey", "[" + dotted(kMaxTomlDepth - 1) + "]\nx = [1]\n"},
        AcceptedCase{"DeepestArray", "x = " + std::string(kMaxTomlDepth, '[') +
                                         std::string(kMaxTomlDepth, ']') + "\n"}),
    [](const auto& row) { return std::string(row.param.name); });

struct RefusedCase {
  const char* name;
  std::string text;
  unsigned line, column;
  const char* fragment;  // part of the message
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class SyntaxRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(SyntaxRefused, AtTheFirstOffendingCharacter) {
  const RefusedCase& c = GetParam();
  try {
    check_toml_syntax(c.text);
    FAIL() << "accepted";
  } catch (const FileError& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.rfind("not valid TOML: ", 0), 0u) << what;
    EXPECT_NE(what.find(c.fragment), std::string::npos) << what;
    EXPECT_EQ(e.where().line, c.line) << what;
    EXPECT_EQ(e.where().column, c.column) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Characters, SyntaxRefused,
    testing::Values(
        RefusedCase{"InvalidUtf8", "a = \"\xC3\x28\"\n", 1, 6, "not valid UTF-8 (byte 0xC3)"},
        RefusedCase{"TruncatedUtf8AtTheEnd", "# \xE2\x80", 1, 3, "not valid UTF-8"},
        RefusedCase{"OverlongUtf8", "a = '\xC0\xAF'\n", 1, 6, "not valid UTF-8"},
        RefusedCase{"EncodedSurrogate", "a = 1\n# \xED\xA0\x80\n", 2, 3, "not valid UTF-8"},
        RefusedCase{"BeyondU10FFFF", "# \xF4\x90\x80\x80\n", 1, 3, "not valid UTF-8"},
        // Columns count characters: "±" is one.
        RefusedCase{"ColumnInCharacters", "a = \"±±\xFF\"\n", 1, 8, "0xFF"},
        RefusedCase{"Nul", std::string("a = \"x\0\"\n", 9), 1, 7, "control character U+0000"},
        RefusedCase{"EscapeInComment", "a = 1 # \x1B[31m\n", 1, 9, "U+001B"},
        RefusedCase{"Delete", "a = '\x7F'\n", 1, 6, "U+007F"},
        RefusedCase{"LoneCarriageReturn", "a = 1\rb = 2\n", 1, 6, "carriage return"}),
    [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Grammar, SyntaxRefused,
    testing::Values(
        RefusedCase{"NoValue", "a =\n", 1, 4, "expected a value, found the end of the line"},
        RefusedCase{"TwoEquals", "a = = 1\n", 1, 5, "expected a value, found '='"},
        RefusedCase{"NoEquals", "a 1\n", 1, 3, "expected '=' after the key"},
        RefusedCase{"KeyStartsWithNonAscii", "\xCE\x95 = 1\n", 1, 1, "expected a key"},
        RefusedCase{"ValueStartsWithPlusMinus",
                    "a = \xC2\xB1"
                    "1\n",
                    1, 5, "expected a value, found U+00B1"},
        RefusedCase{"TextAfterValue", "a = 1 2\n", 1, 7, "expected the end of the line"},
        RefusedCase{"TwoKeyValuesOnALine", "a = 1, b = 2\n", 1, 6, "the end of the line"},
        RefusedCase{"EmptyDottedPart", "a..b = 1\n", 1, 3, "expected a key"},
        RefusedCase{"UnterminatedString", "a = \"abc\nb = 1\n", 1, 5, "does not end on its line"},
        RefusedCase{"UnterminatedLiteral", "a = 'abc", 1, 5, "does not end on its line"},
        RefusedCase{"UnterminatedMultiLine", "a = \"\"\"abc\n\n", 1, 5, "does not end"},
        RefusedCase{"SixQuotes", "a = \"\"\"x\"\"\"\"\"\"\n", 1, 14, "more than two quotes"},
        RefusedCase{"UnknownEscape", "a = \"\\q\"\n", 1, 6, "unknown escape"},
        RefusedCase{"ShortUnicodeEscape", "a = \"\\u12\"\n", 1, 6, "4 hexadecimal digits"},
        RefusedCase{"SurrogateEscape", "a = \"\\uD800\"\n", 1, 6, "U+D800, not a Unicode scalar"},
        RefusedCase{"EscapeBeyondU10FFFF", "a = \"\\U00110000\"\n", 1, 6, "not a Unicode"},
        RefusedCase{"NonAsciiAfterLineEndingBackslash", "a = \"\"\"x\\\n  \xE4\xB8\x80\"\"\"\n", 2,
                    3, "after a line-ending backslash must be ASCII, not U+4E00"},
        RefusedCase{"BlankEscapeInOneLineString", "a = \"x\\ \ny\"\n", 1, 7, "unknown escape"},
        RefusedCase{"LeadingZero", "a = 012\n", 1, 5, "leading zero"},
        RefusedCase{"DoubleUnderscore", "a = 1__2\n", 1, 5, "malformed number"},
        RefusedCase{"TrailingUnderscore", "a = 1_\n", 1, 5, "malformed number"},
        RefusedCase{"SignedHex", "a = -0x1\n", 1, 5, "malformed number"},
        RefusedCase{"NoDigitAfterPoint", "a = 1.\n", 1, 5, "a digit must follow '.'"},
        RefusedCase{"NoDigitBeforePoint", "a = .5\n", 1, 5, "expected a value"},
        RefusedCase{"NoExponentDigits", "a = 1e\n", 1, 5, "a digit must follow 'e'"},
        RefusedCase{"LettersAfterNumber", "a = 1x\n", 1, 5, "malformed number"},
        RefusedCase{"Infinity", "a = infinity\n", 1, 5, "malformed number"},
        RefusedCase{"TrueWithSuffix", "a = trueish\n", 1, 9, "expected the end of the value"},
        RefusedCase{"CapitalTrue", "a = True\n", 1, 5, "expected a value"},
        RefusedCase{"ShortDate", "a = 1979-5-27\n", 1, 5, "malformed date or time"},
        RefusedCase{"TimeWithoutSeconds", "a = 07:32\n", 1, 5, "malformed date or time"},
        RefusedCase{"BadOffset", "a = 1979-05-27T07:32:00+7\n", 1, 5, "malformed date"},
        RefusedCase{"ArrayWithoutComma", "a = [1 2]\n", 1, 8, "expected ',' or ']'"},
        RefusedCase{"UnclosedArray", "a = [1,\n", 2, 1,
                    "expected a value, found the end of the file"},
        RefusedCase{"InlineTableOnTwoLines", "a = { b = 1,\n c = 2 }\n", 1, 13, "end on its line"},
        RefusedCase{"InlineTableTrailingComma", "a = { b = 1, }\n", 1, 14, "a comma before"},
        RefusedCase{"InlineTableWithoutComma", "a = { b = 1 c = 2 }\n", 1, 13, "',' or '}'"},
        RefusedCase{"HeaderWithoutKey", "[]\n", 1, 2, "expected a key"},
        RefusedCase{"HeaderUnclosed", "[a\n", 1, 3, "']' closing the header"},
        RefusedCase{"ArrayHeaderHalfClosed", "[[a]\n", 1, 5, "\"]]\" closing the header"},
        RefusedCase{"TextAfterHeader", "[a] b\n", 1, 5, "expected the end of the line"},
        RefusedCase{"MultiLineStringAsKey", "\"\"\"a\"\"\" = 1\n", 1, 3, "'=' after the key"}),
    [](const auto& row) { return std::string(row.param.name); });

// Nesting that would make the parser recurse once a level: refused at the level beyond
// kMaxTomlDepth (column 1 + 2 * kMaxTomlDepth is the first character of part 33).
INSTANTIATE_TEST_SUITE_P(
    Depth, SyntaxRefused,
    testing::Values(RefusedCase{"DottedKey", dotted(150001) + " = 1\n", 1, 1 + 2 * kMaxTomlDepth,
                                "nested too deeply (more than 32 levels"},
                    // "[materials.m." then part 3 at column 14.
                    RefusedCase{"Header", "[materials.m." + dotted(150001) + "]\n", 1,
                                14 + 2 * (kMaxTomlDepth - 2), "nested too deeply"},
                    RefusedCase{"HeaderThenKey", "[" + dotted(kMaxTomlDepth) + "]\nx = 1\n", 2, 1,
                                "nested too deeply"},
                    RefusedCase{"Arrays", "x = " + std::string(150001, '['), 1, 5 + kMaxTomlDepth,
                                "nested too deeply"},
                    RefusedCase{"InlineTables",
                                [] {
                                  std::string text = "x = ";
                                  for (int i = 0; i < 150001; ++i) text += "{a=";
                                  return text;
                                }(),
                                // "x = " then "{a=" per level; level 32 is the key a at depth 33.
                                1, 5 + 3 * (kMaxTomlDepth - 1) + 1, "nested too deeply"},
                    RefusedCase{"ArraysOfInlineTables",
                                "a.b = " +
                                    [] {
                                      std::string text;
                                      for (int i = 0; i < 100; ++i) text += "[{c=";
                                      return text;
                                    }(),
                                // a, b, then per "[{c=" an array and a table (c is the next array):
                                // level 33 is the table of the sixteenth, at column 6 + 4 * 15 + 2.
                                1, 68, "nested too deeply"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace clt
