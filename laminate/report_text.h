// The pieces of text the three reports share: JSON strings, CSV fields and the names of
// faces (numbers: report_output.h).
#ifndef LAMINATE_REPORT_TEXT_H_
#define LAMINATE_REPORT_TEXT_H_

#include <string>
#include <string_view>

#include "clt/lamination.h"

namespace laminate {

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
