// A check of a TOML document's bytes against the TOML 1.0 grammar, made before the parser
// sees them. The parser (toml++ 3.3) reaches its own assertions, or in a release build
// points it declares unreachable, on some malformed documents (a separator such as U+2028
// where an array value should start, `[&` or `[.a` as a table header, a non-ASCII
// character where a key or a value should start), and it recurses once per part of a
// dotted key and per level of nesting, so that a long enough key overflows the stack.
// After this check it only ever sees text that is valid UTF-8, without control characters,
// grammatical TOML and nested no deeper than kMaxTomlDepth.
//
// What is left to the parser is what the grammar cannot say: a key or table defined
// twice, an integer out of range, a date or time that does not exist.
#ifndef CLT_FILE_TOML_SYNTAX_H_
#define CLT_FILE_TOML_SYNTAX_H_

#include <string_view>

namespace clt {

// The deepest a value may sit: one level per table-header part, per dotted-key part, per
// array and per inline table around it. A laminate file needs four.
inline constexpr int kMaxTomlDepth = 32;

// Throws FileError ("not valid TOML: ...", at the first offending character, line and
// column 1-based, the column counted in characters) for a document that is not valid
// UTF-8, holds a control character other than tab and line ends (LF, CR LF), breaks the
// grammar of TOML 1.0 or nests deeper than kMaxTomlDepth. A leading byte-order mark is
// skipped and not counted. Works in time linear in the size of `text`, without recursion
// deeper than kMaxTomlDepth.
void check_toml_syntax(std::string_view text);

}  // namespace clt

#endif  // CLT_FILE_TOML_SYNTAX_H_
