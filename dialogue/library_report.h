// The numerical library's reports on an inversion: a singular matrix (FATAL), an
// ill-conditioned one (WARNING) and missing work storage (TERMINAL).
#ifndef DIALOGUE_LIBRARY_REPORT_H_
#define DIALOGUE_LIBRARY_REPORT_H_

#include <string>
#include <string_view>
#include <vector>

#include "clt_legacy/linrg.h"
#include "clt_legacy/real.h"
#include "console/console.h"

namespace dialogue {

using clt_legacy::LinrgResult;
using clt_legacy::LinrgStatus;
using clt_legacy::Real;
using console::Console;

// The kinds of library report, by their type names.
enum class ErrorType { kWarning, kFatal, kTerminal };

// The records of one library report from LINRG, each starting with its carriage-control
// blank: an empty record; " *** ", the type name padded to 8, " ERROR", " <code> from
// LINRG.  " and the start of `message` (at most 59 characters after " ERROR"); then
// continuation records " *** " + 9 blanks + at most 64 characters of the message. Each
// break falls at the last blank that keeps its record within the width; the blanks at a
// break are dropped. A word longer than a record's width is cut at the width.
std::vector<std::string> library_report(ErrorType type, int code, std::string_view message);

// RCOND as the warning writes it: "%.6E" (one digit before the point), zero ".000000E+00".
std::string rcond_text(Real rcond);

// The report that `result` of an order-n inversion calls for: none for kInverted; the
// WARNING, FATAL or TERMINAL report otherwise. kNotFinite and kInvalidCall have no
// library report (the caller refuses the input or has a fault) and give none.
std::vector<std::string> linrg_report(const LinrgResult& result, int n);

// Writes linrg_report(result, n) through the console. True when the report ends the run
// (FATAL or TERMINAL): the caller then stops.
bool write_linrg_report(Console& console, const LinrgResult& result, int n);

}  // namespace dialogue

#endif  // DIALOGUE_LIBRARY_REPORT_H_
