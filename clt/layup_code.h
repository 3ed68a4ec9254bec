// Stacking-sequence codes: "[0/±45/90_2]s".
#ifndef CLT_LAYUP_CODE_H_
#define CLT_LAYUP_CODE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "clt/analysis_error.h"
#include "clt/model.h"

namespace clt {

// A code that does not follow the grammar (kind kInvalidLayupCode); `offset` is the byte of
// the code where reading stopped.
class LayupCodeError : public AnalysisError {
 public:
  LayupCodeError(const std::string& what, std::size_t offset)
      : AnalysisError(Kind::kInvalidLayupCode, what), offset_(offset) {}
  std::size_t offset() const { return offset_; }

 private:
  std::size_t offset_;
};

// The ply angles of `code`, bottom ply first. Grammar (blanks allowed between tokens):
//   code   = "[" items "]" [ [ "_" ] count ] [ "s" | "S" ]
//   items  = item { "/" item }
//   item   = "(" items ")" [ [ "_" ] count ]
//          | ( angle | ("±" | "+-") magnitude ) [ "_" count ]
//          | angle ( "'" | U+0305 { U+0305 } )          (the middle ply: last before "]s")
//   angle  = [ "+" | "-" ] digits [ "." digits ] ;  magnitude the same without a sign
// "±a" is a then -a; a count n >= 1 repeats the item, the group or the whole sequence n
// times; a final "s" appends the mirror image of the whole sequence, without the middle ply
// when the last item carries a prime or a combining overline ("[0/45/90']s" is
// 0/45/90/45/0). At most 100,000 plies and 8 nested groups. Throws LayupCodeError, whose
// message names the character where reading stopped and what was expected there.
std::vector<double> parse_layup_code(std::string_view code);

// A laminate of one material stacked as `code` says, each ply of the material's thickness.
// Throws LayupCodeError.
Laminate laminate_from_code(Material material, std::string_view code);

}  // namespace clt

#endif  // CLT_LAYUP_CODE_H_
