/*
 * Turns the outcome of a matrix inversion into the numerical library's error report and writes it
 * to the console. linrg_report chooses the kind, code and wording from the status, library_report
 * breaks that text into records of limited width, and write_linrg_report prints them and tells the
 * caller whether to stop. Outcomes without a report yield no records and print nothing.
 */
#include "dialogue/library_report.h"

#include <cstdio>

namespace dialogue {
namespace {

// Both widths fill a record to 78 characters, its leading blank included: 19 of head + 59, and 14
// of continuation + 64.
constexpr int kFirstWidth = 59;         // after " ERROR" in the first record
constexpr int kContinuationWidth = 64;  // message characters of a continuation record

std::string_view type_name(ErrorType type) {
  switch (type) {
    case ErrorType::kWarning:
      return "WARNING";
    case ErrorType::kFatal:
      return "FATAL";
    case ErrorType::kTerminal:
      return "TERMINAL";
  }
  return {};
}

}  // namespace

std::vector<std::string> library_report(ErrorType type, int code, std::string_view message) {
  std::string head = " *** " + std::string(type_name(type));
  // Pads the type name to 8 after the 5 characters of " *** ", so " ERROR" starts in the same
  // column for each type.
  head.resize(5 + 8, ' ');
  head += " ERROR";
  const std::string continuation = " ***" + std::string(10, ' ');

  const std::string text = " " + std::to_string(code) + " from LINRG.  " + std::string(message);
  std::vector<std::string> records{" "};
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Only the opening blank record is there yet, so this piece goes after the head.
    const bool first = records.size() == 1;
    const std::size_t width = first ? kFirstWidth : kContinuationWidth;
    const std::string_view rest = std::string_view(text).substr(pos);
    std::string_view piece = rest;
    std::size_t next = rest.size();
    if (rest.size() > width) {
      // The last blank at or before `width` keeps the piece before it within the width;
      // the blank that opens the first record's text is no place to break.
      std::size_t blank = rest.rfind(' ', width);
      // The search includes position `width`, so a piece of exactly that length followed by a
      // blank stays whole. For the singular report the last blank is at 58: the first record ends
      // in "Some of the" and the next begins with "diagonal".
      if (blank == std::string_view::npos || (first && blank == 0)) blank = width;
      piece = rest.substr(0, blank);
      next = blank;
      while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
      while (next < rest.size() && rest[next] == ' ') ++next;
    }
    records.push_back((first ? head : continuation) + std::string(piece));
    // next is at least 1, since a break at 0 was moved to `width`, so the loop always advances.
    pos += next;
  }
  return records;
}

std::string rcond_text(Real rcond) {
  // "%.6E" would put a 0 before the point here.
  if (rcond == 0) return ".000000E+00";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6E", static_cast<double>(rcond));
  return buf;
}

std::vector<std::string> linrg_report(const LinrgResult& result, int n) {
  switch (result.status) {
    case LinrgStatus::kIllConditioned:
      return library_report(
          ErrorType::kWarning, 1,
          "The matrix is too ill-conditioned. An estimate of the reciprocal of its L1 "
          "condition number is RCOND = " +
              rcond_text(result.rcond) + ".  The inverse might not be accurate.");
    case LinrgStatus::kSingular:
      return library_report(
          ErrorType::kFatal, 2,
          "The input matrix is singular.  Some of the diagonal elements of the upper "
          "triangular matrix U of the LU factorization are close to zero.");
    case LinrgStatus::kNoWorkspace:
      return library_report(ErrorType::kTerminal, 2,
                            "The required storage cannot be allocated.  The workspace is "
                            "based on N, where N = " +
                                std::to_string(n) + ".");
    // These give an empty report, so write_linrg_report returns false for them as well; a caller
    // must look at result.status to tell them apart.
    case LinrgStatus::kInverted:
    case LinrgStatus::kNotFinite:
    case LinrgStatus::kInvalidCall:
      break;
  }
  return {};
}

bool write_linrg_report(Console& console, const LinrgResult& result, int n) {
  for (const std::string& record : linrg_report(result, n)) {
    // Drops the carriage-control blank. Each record has at least that one character, which
    // substr(1) needs; the lone blank becomes an empty line.
    console.write(std::string_view(record).substr(1));
  }
  // An ill-conditioned matrix is reported, but the run goes on.
  return result.status == LinrgStatus::kSingular || result.status == LinrgStatus::kNoWorkspace;
}

}  // namespace dialogue
