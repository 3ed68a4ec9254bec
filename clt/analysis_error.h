// Why a laminate or a load case cannot be analysed.
#ifndef CLT_ANALYSIS_ERROR_H_
#define CLT_ANALYSIS_ERROR_H_

#include <cstddef>
#include <stdexcept>
#include <string>

namespace clt {

// `text` with every NUL byte written as the four characters \x00, so that a message
// quoting a name or code from the input keeps its whole length through what().
inline std::string message_text(std::string text) {
  for (std::size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at + 4)) {
    text.replace(at, 1, "\\x00");
  }
  return text;
}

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
      : std::runtime_error(message_text(what)), kind_(kind), load_case_(load_case) {}
  Kind kind() const { return kind_; }
  // The index of the load case that failed, or kNoCase when the laminate itself did.
  std::size_t load_case() const { return load_case_; }

 private:
  Kind kind_;
  std::size_t load_case_;
};

}  // namespace clt

#endif  // CLT_ANALYSIS_ERROR_H_
