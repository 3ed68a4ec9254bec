// Why a laminate or a load case cannot be analysed.
#ifndef CLT_ANALYSIS_ERROR_H_
#define CLT_ANALYSIS_ERROR_H_

#include <cstddef>
#include <stdexcept>
#include <string>

namespace clt {

class AnalysisError : public std::runtime_error {
 public:
  enum class Kind {
    kNoPlies,           // an empty stacking sequence
    kInvalidPly,        // a modulus or thickness not positive, an indefinite ply stiffness,
                        // an angle that is not finite, or a ply naming no material
    kSingularLaminate,  // [A B; B D] not positive definite to working precision
    kNotFinite,         // a stiffness, load or result that is infinite or not a number
    kInvalidLayupCode,  // a layup code that does not follow the grammar (clt/layup_code.h)
    kInvalidLoad,       // a resultant given on an axis whose deformation is prescribed
    kTooLarge,          // results that would need more memory than an analysis may use
                        // (clt/analysis.h: kMaxResultBytes)
  };
  static constexpr std::size_t kNoCase = static_cast<std::size_t>(-1);

  AnalysisError(Kind kind, const std::string& what, std::size_t load_case = kNoCase)
      : std::runtime_error(what), kind_(kind), load_case_(load_case) {}
  Kind kind() const { return kind_; }
  // The index of the load case that failed, or kNoCase when the laminate itself did.
  std::size_t load_case() const { return load_case_; }

 private:
  Kind kind_;
  std::size_t load_case_;
};

}  // namespace clt

#endif  // CLT_ANALYSIS_ERROR_H_
