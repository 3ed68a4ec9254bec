// The pieces of text the reports and messages share: names and codes made safe for a
// terminal, JSON strings, CSV fields and the names of faces (numbers: report_output.h).
#ifndef LAMINATE_REPORT_TEXT_H_
#define LAMINATE_REPORT_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "clt/lamination.h"

namespace laminate {

// `s` as a terminal may show it: valid UTF-8 passes unchanged but for the characters that
// control a terminal or break a line, which are written as escapes: \n, \r and \t, \xHH
// for the other C0 controls and DEL, \uHHHH for the C1 controls (U+0080 to U+009F), the
// line and paragraph separators U+2028 and U+2029 and the bidirectional embeddings,
// overrides and isolates (U+202A to U+202E, U+2066 to U+2069), which reorder what follows.
// A byte that is not part of valid UTF-8 is written \xHH. The result is valid UTF-8 on one
// line. Backslashes pass unchanged.
std::string terminal_text(std::string_view s);

// The characters (code points) of valid UTF-8 text `s`.
std::size_t characters(std::string_view s);

// terminal_text(s) in at most `width` characters (width >= 1): when longer, its first
// width - 1 characters, never splitting a character or an escape, and the mark "…".
std::string column_text(std::string_view s, std::size_t width);

// `s` between double quotes with '"', '\\' and the control characters escaped as JSON
// requires (RFC 8259); other bytes, UTF-8 included, pass unchanged.
std::string json_string(std::string_view s);

// `s` as one CSV field (RFC 4180): between double quotes, inner quotes doubled, when it
// holds a comma, a double quote, a carriage return or a line feed; unchanged otherwise.
std::string csv_field(std::string_view s);

// "bottom", "middle", "top".
std::string_view face_name(clt::Face face);

}  // namespace laminate

#endif  // LAMINATE_REPORT_TEXT_H_
