// A laminate file (TOML): its materials, its plies bottom first and its load cases, read
// and checked against the rules of the laminate program's manual page.
#ifndef LAMINATE_LAMINATE_INPUT_H_
#define LAMINATE_LAMINATE_INPUT_H_

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "clt/double_analysis.h"
#include "clt/failure_criteria.h"

namespace laminate {

// A place in the file, 1-based; line 0 when there is none to give.
struct SourcePosition {
  unsigned line = 0, column = 0;
};

// Something wrong with the file, at `where`.
class FileError : public std::runtime_error {
 public:
  FileError(const std::string& what, SourcePosition where)
      : std::runtime_error(what), where_(where) {}
  SourcePosition where() const { return where_; }

 private:
  SourcePosition where_;
};

struct Material {
  std::string name;
  clt::Lamina lamina;
  double thickness = 0;
  std::optional<clt::Strengths> strengths;  // all five, or none
};

struct PlyInput {
  std::size_t material = 0;  // index into LaminateInput::materials
  double angle = 0;          // degrees
  double thickness = 0;      // the ply's own t, or its material's
};

struct LoadInput {
  std::string name;  // "case N" (N from 1) when the file gives none
  clt::LoadCase load;
  SourcePosition where;
};

struct LaminateInput {
  std::vector<Material> materials;  // every material of the file, in key order
  std::vector<PlyInput> plies;      // bottom first
  SourcePosition laminate_at;       // the [laminate] table
  std::vector<LoadInput> load_cases;

  // True when every material that a ply uses has its five strengths.
  bool has_strengths() const;
};

// Parses and checks the TOML text `text`; `source_name` names it in parser messages.
// Throws FileError for unreadable TOML, an unknown key, a missing or mistyped value, a
// number that is not finite, a modulus, thickness or strength that is not positive, one to
// four strengths, a ply stiffness that is not positive definite (nu12^2 >= E1/E2), N or M
// not three numbers, an unknown material, a malformed layup code, both or neither of
// layup and plies, and no plies.
LaminateInput read_laminate_input(std::string_view text, std::string_view source_name);

}  // namespace laminate

#endif  // LAMINATE_LAMINATE_INPUT_H_
