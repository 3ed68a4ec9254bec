// Stacking-sequence codes: "[0/±45/90_2]s".
#ifndef LAMINATE_LAYUP_CODE_H_
#define LAMINATE_LAYUP_CODE_H_

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace laminate {

// A code that does not follow the grammar; `offset` is the byte of `code` where reading
// stopped.
class LayupCodeError : public std::runtime_error {
 public:
  LayupCodeError(const std::string& what, std::size_t offset)
      : std::runtime_error(what), offset_(offset) {}
  std::size_t offset() const { return offset_; }

 private:
  std::size_t offset_;
};

// The ply angles of `code`, bottom ply first. Grammar (blanks allowed between tokens):
//   code  = "[" item { "/" item } "]" [ "s" | "S" ]
//   item  = ( angle | ("±" | "+-") magnitude ) [ "_" count ]
//   angle = [ "+" | "-" ] digits [ "." digits ] ;  magnitude the same without a sign
// "±a" is a then -a; "_n" (n >= 1) repeats the item n times; a final "s" appends the mirror
// image of the whole sequence. Throws LayupCodeError.
std::vector<double> parse_layup_code(std::string_view code);

}  // namespace laminate

#endif  // LAMINATE_LAYUP_CODE_H_
