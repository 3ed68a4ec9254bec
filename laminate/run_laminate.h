// The whole run of the laminate program: arguments, reading the file, the analysis and one
// report, or a message.
#ifndef LAMINATE_RUN_LAMINATE_H_
#define LAMINATE_RUN_LAMINATE_H_

#include <cstdio>

namespace laminate {

// Exit statuses.
constexpr int kSuccess = 0;
constexpr int kBadFile = 1;  // the file cannot be read or analysed
constexpr int kUsage = 2;    // the command line is wrong

// Runs `laminate [--format text|json|csv] FILE` ("-" for `in`), -h, --help or --version with the
// arguments argv[1 .. argc - 1]. The report is written to `out` as it is rendered, once the
// whole analysis has succeeded; a refusal writes one line "laminate: FILE:LINE:COL: what"
// (the position where there is one) to `err` and nothing to `out`; a report that cannot be
// written in full "laminate: cannot write the report: REASON", and any allocation that fails
// "laminate: out of memory", both with kBadFile. Returns the exit status.
int run_laminate(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace laminate

#endif  // LAMINATE_RUN_LAMINATE_H_
