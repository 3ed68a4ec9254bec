// The library inversion LINRG: the inverse of a real general matrix from an LU
// factorisation with partial pivoting (LAPACK sgetrf, slange, sgecon and sgetri in single
// precision), with a reciprocal condition estimate, and the library's reports for a
// singular matrix (FATAL), an ill-conditioned one (WARNING) and missing work storage
// (TERMINAL).
#ifndef LAMCALC_LINRG_H_
#define LAMCALC_LINRG_H_

#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "plate/console.h"
#include "plate/real.h"

namespace lamcalc {

using plate::Real;

enum class LinrgStatus {
  kInverted,        // ainv holds the inverse; RCOND above 2^-23
  kIllConditioned,  // ainv holds the inverse, but RCOND <= 2^-23 (the WARNING, code 1)
  kSingular,        // a pivot of U has magnitude <= 2^-126: no inverse (the FATAL, code 2)
  kNoWorkspace,     // the work storage could not be obtained (the TERMINAL, code 2)
  kNotFinite,       // a holds inf or nan, or its 1-norm overflows: nothing computed
  kInvalidCall,     // n < 1, lda < n or ldainv < n: nothing touched (a caller's fault)
};

struct LinrgResult {
  LinrgStatus status;
  // 1 / (||A||_1 ||A^-1||_1) for kInverted and kIllConditioned, else 0: LAPACK's estimate
  // (sgecon), or, for a matrix plainly well-conditioned (||A||_1 ||AINV||_1 <= 2^20, no
  // estimate needed to pass the threshold), the value from the computed inverse.
  Real rcond;
};

// AINV = A^-1 for the n x n column-major matrix `a` (leading dimension lda), written to
// the separate storage `ainv` (leading dimension ldainv); `a` is left unchanged. The
// factorisation is A = P L U with partial pivoting; a pivot of U with magnitude at most
// 2^-126 (the smallest normalised float) makes the matrix singular, and ainv then holds
// the partial factors. The work storage comes from `workspace`.
LinrgResult linrg(int n, const Real* a, int lda, Real* ainv, int ldainv,
                  std::pmr::memory_resource* workspace = std::pmr::get_default_resource());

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
bool write_linrg_report(plate::Console& console, const LinrgResult& result, int n);

}  // namespace lamcalc

#endif  // LAMCALC_LINRG_H_
