// Refusals shared by the programs when input leaves the single-precision range or makes
// a matrix singular: each throws InputError with a message naming what went wrong.
#ifndef CLT_LEGACY_ANALYSIS_CHECKS_H_
#define CLT_LEGACY_ANALYSIS_CHECKS_H_

#include <string>
#include <string_view>

#include "clt_legacy/error.h"
#include "clt_legacy/laminate.h"
#include "clt_legacy/ply.h"
#include "clt_legacy/real.h"

namespace clt_legacy {

// Throws unless every value is finite: `what` names the quantity ("the laminate
// stiffness matrix", "the stresses of ply 3").
template <typename Range>
void require_finite(const Range& values, std::string_view what) {
  if (!all_finite(values)) {
    throw InputError(std::string(what) +
                     " would leave the single-precision range (about 3.4E+38); "
                     "check the magnitudes and units of the input");
  }
}

// A value as the messages show it: printf's %g, six significant digits ("0.3", "141000",
// "1.23457e+06").
std::string shown(Real value);

// "ply 3 (material set 1, angle 45)": names a ply in messages.
std::string describe_ply(const Laminate& laminate, int k);

// The matrices of ply k (ply_matrices), refused unless its compliance S-bar is finite and
// invertible and its stiffness Q-bar finite.
PlyMatrices checked_ply_matrices(const Laminate& laminate, int k);

// A ply's compliance or the laminate stiffness matrix cannot be inverted: singular, or a
// determinant below the single-precision range.
[[noreturn]] void refuse_singular_ply(const Laminate& laminate, int k);
[[noreturn]] void refuse_singular_laminate(const Laminate& laminate);

}  // namespace clt_legacy

#endif  // CLT_LEGACY_ANALYSIS_CHECKS_H_
