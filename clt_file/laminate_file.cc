// The fuzzing and sanitizer builds keep the parser's own assertions, even when optimised,
// so that any path the syntax check should have kept it from shows as a finding.
#ifdef CLT_FILE_PARSER_ASSERTIONS
#undef NDEBUG
#endif

#include "clt_file/laminate_file.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "clt/layup_code.h"
#include "clt_file/material_library_text.h"
#include "clt_file/toml_syntax.h"

namespace clt {
namespace {

SourcePosition position_of(const toml::source_position& source) {
  return {source.line, source.column};
}
SourcePosition position_of(const toml::node& node) { return position_of(node.source().begin); }
SourcePosition position_of(const toml::key& key) { return position_of(key.source().begin); }

// True when `a` comes before `b` in the file; no place (line 0) comes after every place.
bool before(SourcePosition a, SourcePosition b) {
  const auto line = [](SourcePosition p) {
    return p.line == 0 ? std::numeric_limits<unsigned>::max() : p.line;
  };
  return line(a) != line(b) ? line(a) < line(b) : a.column < b.column;
}

// Where `node` ends: a table or an array after its last value, wherever that stands (the
// depth is bounded by check_toml_syntax).
SourcePosition end_of(const toml::node& node) {
  SourcePosition end = position_of(node.source().end);
  const auto later = [&](SourcePosition p) {
    if (before(end, p)) end = p;
  };
  if (const auto* t = node.as_table()) {
    for (const auto& [key, value] : *t) later(end_of(value));
  } else if (const auto* a = node.as_array()) {
    for (const auto& value : *a) later(end_of(value));
  }
  return end;
}

// The text goes between the quotes as it stands, with no escaping, so the result is meant for
// messages and not for writing TOML.
std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The edit distance between `a` and `b` ignoring ASCII case (insertions, deletions,
// substitutions and transpositions of neighbours, each 1), or limit + 1 when it is more than
// `limit`. Only the band |i - j| <= limit of the table is computed: time O(|a| limit).
std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t limit) {
  // `far` stands for any distance above the limit. Cells are capped to it, so later additions
  // start from limit + 1 at most and the caller needs only one comparison to see that there is no
  // match.
  const std::size_t n = a.size(), m = b.size(), far = limit + 1;
  // Each edit changes the length by at most one, so a difference in length above the limit settles
  // the answer. It also keeps the index of the final return inside the band: |m - n| <= limit
  // gives 0 <= m + limit - n < width.
  if ((n > m ? n - m : m - n) > limit) return far;
  const auto same = [&](std::size_t i, std::size_t j) {
    return std::tolower(static_cast<unsigned char>(a[i])) ==
           std::tolower(static_cast<unsigned char>(b[j]));
  };
  // Row i holds d(i, j) for j = i - limit ... i + limit at index j - i + limit.
  const std::size_t width = 2 * limit + 1;
  // Three rows are enough: a substitution, insertion or deletion looks back one row at most, and a
  // transposition looks back two. They all start as `far`, so cells outside the table never win a
  // minimum.
  std::vector<std::size_t> before_previous(width, far), previous(width, far), row(width, far);
  // Row 0: turning an empty prefix into j characters takes j insertions. Only the columns within
  // the band are set.
  for (std::size_t j = 0; j <= std::min(m, limit); ++j) previous[j + limit] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    std::size_t smallest = far;
    for (std::size_t t = 0; t < width; ++t) {
      // j = i + t - limit, within 0 ... m
      if (i + t < limit || i + t - limit > m) {
        // Cells left of column 0 or right of column m still have to be written, because `row`
        // holds old values after the swaps.
        row[t] = far;
        continue;
      }
      const std::size_t j = i + t - limit;
      std::size_t d = far;
      if (j == 0) {
        // Column 0 means that all i characters so far are deleted.
        d = i;
      } else {
        // The band moves one column to the right with each row, so the same index t is the
        // diagonal neighbour (i - 1, j - 1), t + 1 in the previous row is the cell above (i - 1,
        // j), and t - 1 in this row is the cell to the left (i, j - 1). The two guards keep those
        // lookups inside the band.
        d = previous[t] + (same(i - 1, j - 1) ? 0 : 1);
        if (t + 1 < width) d = std::min(d, previous[t + 1] + 1);
        if (t > 0) d = std::min(d, row[t - 1] + 1);
        // Swapped neighbours cost 1 instead of two substitutions, so "nu21" is at distance 1 from
        // "nu12". The cell (i - 2, j - 2) has the same j - i, hence the same index t two rows
        // back.
        if (i > 1 && j > 1 && same(i - 1, j - 2) && same(i - 2, j - 1)) {
          d = std::min(d, before_previous[t] + 1);
        }
      }
      row[t] = std::min(d, far);
      smallest = std::min(smallest, row[t]);
    }
    // Once a whole row is beyond the limit no later row can come back under it, since costs only
    // grow along a path. A transposition that skips this row gains nothing either: its start would
    // already have given this row a cell within the limit, unless adding 1 takes it beyond.
    if (smallest == far) return far;
    before_previous.swap(previous);
    // After both swaps `previous` holds the row just computed, and `row` holds the oldest one, to
    // be overwritten. This is also why the result is read from `previous` after the loop.
    previous.swap(row);
  }
  // Column m of row n lies at index m - n + limit. With "E11" against "E1" and a limit of 2 that
  // is 2 - 3 + 2 = 1.
  return previous[m + limit - n];
}

// The first `listed` of `names`, quoted and separated by commas, then " and N more" when
// there are more.
std::string first_names(std::span<const std::string_view> names, std::size_t listed) {
  // With seven names and `listed` 5 the text is the five quoted names followed by " and 2 more".
  // An empty list gives an empty text.
  std::string text;
  for (std::size_t i = 0; i < std::min(listed, names.size()); ++i) {
    text += (i > 0 ? ", " : "") + quoted(names[i]);
  }
  if (names.size() > listed) text += " and " + std::to_string(names.size() - listed) + " more";
  return text;
}

// " (did you mean "x"?)" when a name of `names` is close to `name`: the same but for case,
// or at most two edits away and fewer than the length of either; the closest ones, at most
// three. Empty otherwise.
std::string did_you_mean(std::string_view name, std::span<const std::string_view> names) {
  constexpr std::size_t kLimit = 2;
  std::size_t best = kLimit + 1;
  std::vector<std::string_view> closest;
  for (std::string_view candidate : names) {
    const std::size_t d = edit_distance(name, candidate, kLimit);
    // The distance must stay below the shorter length, or short names would match anything: "S"
    // and "t" are one substitution apart, but 1 >= 1 rules the hint out, while "E3" and "E1" pass
    // with 1 < 2. A distance of 0 is let through, since it means a difference in case only.
    if (d > kLimit || (d > 0 && d >= std::min(name.size(), candidate.size()))) continue;
    if (d == 0 && candidate == name) continue;
    if (d < best) {
      // A closer candidate drops those collected so far, so the names listed share one distance.
      // Ties keep the order of `names`, and at most three of them are kept.
      best = d;
      closest.clear();
    }
    if (d == best && closest.size() < 3) closest.push_back(candidate);
  }
  if (closest.empty()) return "";
  std::string text = " (did you mean ";
  for (std::size_t i = 0; i < closest.size(); ++i) {
    // The last name is joined by " or " and the ones before it by commas: "a", "b" or "c".
    if (i > 0) text += i + 1 == closest.size() ? " or " : ", ";
    text += quoted(closest[i]);
  }
  return text + "?)";
}

// These key lists serve both as the set that check_keys accepts and as the text of its "allowed"
// hint, so their order is the order the user reads. A key added to a reader must be added here
// too, or check_keys refuses the file before the value can be used.
constexpr std::string_view kFileKeys[] = {"materials", "laminate", "loads", "analysis",
                                          "envelopes"};
constexpr std::string_view kEnvelopeKeys[] = {"axes", "rays", "case"};
constexpr std::string_view kAnalysisKeys[] = {"degradation"};
constexpr std::string_view kLibraryFileKeys[] = {"materials"};
// A material name that names a library material: the prefix, then the library's name.
constexpr std::string_view kLibraryPrefix = "library:";
constexpr std::string_view kMaterialKeys[] = {
    "E1", "E2", "nu12", "G12", "t",        "alpha1",       "alpha2",      "beta1",
    "beta2", "Xt", "Xc", "Yt", "Yc", "S", "f12_star", "p_perp_par_t", "p_perp_par_c"};
// The order must match the members of Strengths as read_strengths fills them: its values[i]
// belongs to kStrengthKeys[i].
constexpr std::string_view kStrengthKeys[5] = {"Xt", "Xc", "Yt", "Yc", "S"};
// The keys of a material built on a library material: "from", then kMaterialKeys.
constexpr std::string_view kDerivedMaterialKeys[] = {
    "from",  "E1",    "E2", "nu12", "G12", "t",  "alpha1",   "alpha2",       "beta1",
    "beta2", "Xt",    "Xc", "Yt",   "Yc",  "S",  "f12_star", "p_perp_par_t", "p_perp_par_c"};
// The keys that only an orthotropic material takes, and those that take their place in an
// isotropic one; every other key of kMaterialKeys (thickness, strengths) both take.
constexpr std::string_view kOrthotropicKeys[] = {"E1",     "E2",     "nu12",  "G12",
                                                 "alpha1", "alpha2", "beta1", "beta2"};
// A key of this list as the first constant in a table makes the material isotropic. "t" and the
// strengths are in neither list because they say nothing about the kind.
constexpr std::string_view kIsotropicKeys[] = {"E", "nu", "alpha", "beta"};
constexpr std::string_view kLaminateKeys[] = {"material", "layup", "plies"};
constexpr std::string_view kPlyKeys[] = {"material", "angle", "t"};
constexpr std::string_view kLoadCaseKeys[] = {"name", "N", "M", "delta_T", "delta_C",
                                              "prescribed"};
// The deformations a load case may prescribe, in the order of the resultants they replace.
constexpr std::string_view kPrescribedKeys[6] = {"eps_x",   "eps_y",   "gamma_xy",
                                                 "kappa_x", "kappa_y", "kappa_xy"};
// Indexed together with kPrescribedKeys and LoadCase::resultants: entry i of all three belongs to
// the same axis, N in 0 to 2 and M in 3 to 5.
constexpr std::string_view kResultantNames[6] = {"Nx", "Ny", "Nxy", "Mx", "My", "Mxy"};

bool one_of(std::string_view key, std::span<const std::string_view> keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The keys of an isotropic material: E, nu, t, alpha, beta, then the keys of kMaterialKeys
// that are not the orthotropic constants, in their order.
const std::vector<std::string_view>& isotropic_material_keys() {
  // Built once, on first use, from kMaterialKeys, so a strength or criterion key added there is
  // accepted for isotropic materials as well. A new orthotropic constant must also go into
  // kOrthotropicKeys, or it would be accepted here.
  static const std::vector<std::string_view> keys = [] {
    std::vector<std::string_view> k = {"E", "nu", "t", "alpha", "beta"};
    for (std::string_view key : kMaterialKeys) {
      // The second test skips "t", which the starting list already has.
      if (!one_of(key, kOrthotropicKeys) && !one_of(key, k)) k.push_back(key);
    }
    return k;
  }();
  return keys;
}

// Reads the parsed document into a LaminateFile, checking everything; the parser gives the
// keys of a table in their sorted order, so every fault found is kept with its place and
// the refusal names the first one in the file.
class Reader {
 public:
  Reader() = default;
  explicit Reader(const ReadOptions& options) : options_(&options) {}

  // A material library's tables: t may be left out, nothing but [materials] at the top.
  MaterialLibrary read_library(const toml::table& root) {
    // Set before any material is read, because read_materials, read_material and read_orthotropic
    // all choose their rules by it.
    library_file_ = true;
    check_keys(root, kLibraryFileKeys, "a material library");
    if (const toml::node* materials = root.get("materials")) read_materials(*materials);
    // Nothing is thrown while reading; the earliest fault is thrown here, before the result is
    // taken. The placeholder values that the readers store after a fault therefore do not reach a
    // caller.
    if (first_) throw FileError(first_->message, first_->where);
    MaterialLibrary library;
    library.materials = std::move(file_.laminate.materials);
    // Entry i of `at` is the place of materials[i]; read_material_library relies on that pairing
    // to find the first clash.
    library.at = std::move(material_at_);
    return library;
  }

  // The order of the sections matters. Materials come first because plies look them up by name,
  // the laminate comes before the envelopes because they ask whether it has strengths, and the
  // loads come before the envelopes because an envelope may name a load case. Each section goes on
  // after a fault, so that a fault standing earlier in the file can still be found.
  LaminateFile read(const toml::table& root) {
    check_keys(root, kFileKeys, "the file");
    if (const toml::node* materials = root.get("materials")) read_materials(*materials);
    if (const toml::node* laminate = root.get("laminate")) {
      if (const toml::table* t = laminate->as_table()) {
        read_laminate(*t);
      } else {
        fault(position_of(*laminate), "laminate must be a table");
      }
    } else {
      // An empty position sorts after all real places, so this message is told only when nothing
      // with a place in the file is wrong.
      fault({}, "the file has no [laminate] table");
    }
    if (const toml::node* loads = root.get("loads")) read_loads(*loads);
    if (const toml::node* analysis = root.get("analysis")) read_analysis(*analysis);
    if (const toml::node* envelopes = root.get("envelopes")) read_envelopes(*envelopes);
    if (first_) throw FileError(first_->message, first_->where);
    return std::move(file_);
  }

 private:
  struct Fault {
    SourcePosition order, where;
    std::string message;
  };

  // Keeps the fault when it is the first so far. A value missing from a table is a fault
  // at the table's end (`order`, after every fault of its values), told at the table
  // (`where`). `message` is called only then: a hint can cost a search.
  template <typename Message>
  void fault_with(SourcePosition order, SourcePosition where, const Message& message) {
    // The comparison is strict, so of two faults at the same place the one reported first stays.
    // Callers use this: read_derived reports an isotropic key before check_keys would call the
    // same key unknown.
    if (!first_ || before(order, first_->order)) first_ = Fault{order, where, message()};
  }
  void fault(SourcePosition where, const std::string& message) {
    fault_with(where, where, [&] { return message; });
  }
  void missing(const toml::table& t, const std::string& message) {
    fault_with(end_of(t), position_of(t), [&] { return message; });
  }

  // Unknown keys do not stop the reading of the table: the caller goes on to the known ones, and
  // the order of the places decides which fault is told. The hint is a close name when there is
  // one, otherwise the full list of allowed keys.
  void check_keys(const toml::table& table, std::span<const std::string_view> allowed,
                  const std::string& context) {
    for (const auto& entry : table) {
      const toml::key& key = entry.first;  // a name a lambda can capture
      if (std::find(allowed.begin(), allowed.end(), key.str()) != allowed.end()) continue;
      fault_with(position_of(key), position_of(key), [&] {
        std::string hint = did_you_mean(key.str(), allowed);
        if (hint.empty()) {
          for (std::string_view name : allowed) {
            hint += (hint.empty() ? " (allowed: " : ", ") + std::string(name);
          }
          hint += ")";
        }
        return "unknown key " + quoted(key.str()) + " in " + context + hint;
      });
    }
  }

  // A finite number (integers taken as reals), or nothing after a fault.
  std::optional<double> number(const toml::node& node, const std::string& what) {
    // An integer too large for a double's 53-bit significand is rounded here.
    if (const auto* i = node.as_integer()) return static_cast<double>(i->get());
    if (const auto* f = node.as_floating_point()) {
      // TOML allows inf and nan as floats; they are refused here, so the range checks further on
      // work with finite values.
      if (std::isfinite(f->get())) return f->get();
      fault(position_of(node), what + " must be a finite number");
      return std::nullopt;
    }
    fault(position_of(node), what + " must be a number");
    return std::nullopt;
  }

  std::optional<std::string_view> string(const toml::node& node, const std::string& what) {
    if (const auto* s = node.as_string()) return std::string_view(s->get());
    fault(position_of(node), what + " must be a string");
    return std::nullopt;
  }

  // Empty has two causes, a key that is absent or a value that is no finite number. Both have
  // already been recorded as a fault, so callers may put in 0 and go on.
  std::optional<double> required_number(const toml::table& t, std::string_view key,
                                        const std::string& context) {
    if (const toml::node* node = t.get(key)) return number(*node, context + " " + std::string(key));
    missing(t, context + " has no " + std::string(key) + " (required)");
    return std::nullopt;
  }

  // Empty without a fault means that the key is absent, so a caller's value_or supplies the
  // default. A value that is present but wrong gives empty as well, with its fault recorded.
  std::optional<double> optional_number(const toml::table& t, std::string_view key,
                                        const std::string& context) {
    const toml::node* node = t.get(key);
    return node ? number(*node, context + " " + std::string(key)) : std::nullopt;
  }

  // Checks value > 0 when it is there.
  void require_positive(const toml::table& t, std::string_view key, std::optional<double> value,
                        const std::string& context) {
    // An absent value passes, since required_number has already reported it where it matters. The
    // key must be in `t` whenever `value` is set, because its node is dereferenced for the place.
    if (value && !(*value > 0)) {
      fault(position_of(*t.get(key)), context + " " + std::string(key) + " must be positive");
    }
  }

  void read_materials(const toml::node& node) {
    const toml::table* materials = node.as_table();
    if (!materials) {
      fault(position_of(node), "materials must be a table");
      return;
    }
    file_.laminate.materials.reserve(materials->size());
    material_names_.reserve(materials->size());
    index_.reserve(materials->size());
    // The table is walked in sorted key order, and names, places and materials grow together, one
    // entry per key. The index put into index_ is therefore the material's index in
    // file_.laminate.materials. This holds because library materials are appended only later, by
    // material_index.
    for (const auto& [key, value] : *materials) {
      // Every name is known, even of a material refused, so that no ply naming it is
      // refused for that.
      index_.emplace(key.str(), material_names_.size());
      material_names_.push_back(key.str());
      material_at_.push_back(position_of(value));
      // The prefix is reserved so that a name such as "library:X" has one meaning in
      // material_index, which sends it to the libraries without looking in index_.
      if (!library_file_ && key.str().starts_with(kLibraryPrefix)) {
        fault(position_of(key), "material " + quoted(key.str()) +
                                    ": names beginning with \"library:\" name library materials "
                                    "(choose another name)");
      }
      file_.laminate.materials.push_back(read_material(key.str(), value));
    }
  }

  Material read_material(std::string_view name, const toml::node& node) {
    const std::string context = "material " + quoted(name);
    Material m;
    m.name = name;
    const toml::table* table = node.as_table();
    if (!table) {
      fault(position_of(node), context + " must be a table");
      return m;
    }
    const toml::table& t = *table;
    // In a library file "from" is not followed and falls to check_keys as an unknown key. This
    // also means that reading the shipped library does not call material_library() again while its
    // static object is still being built.
    if (!library_file_) {
      if (const toml::node* from = t.get("from")) return read_derived(t, *from, context, m);
    }
    if (isotropic(t, context)) {
      read_isotropic(t, context, m);
    } else {
      read_orthotropic(t, context, m);
    }
    // Strengths and criterion parameters are the same for both kinds, so they are read after the
    // constants; a derived material has its own call because it starts from the base's strengths.
    read_strengths(t, context, m);
    return m;
  }

  // A material built on the library material that `from` names: that material with the
  // keys `t` gives in place of its own, checked as an orthotropic material is.
  Material read_derived(const toml::table& t, const toml::node& from, const std::string& context,
                        Material& m) {
    // An isotropic key is told as such, before check_keys calls it unknown at its place.
    for (const auto& entry : t) {
      const toml::key& key = entry.first;
      if (!one_of(key.str(), kIsotropicKeys)) continue;
      fault(position_of(key),
            context +
                " is built on a library material (orthotropic): override its E1, E2, "
                "nu12, G12, alpha1, alpha2, beta1 or beta2, not " +
                quoted(key.str()));
    }
    check_keys(t, kDerivedMaterialKeys, context);
    const auto base = library_material(from, context + " from");
    // The fault is already recorded; the material goes back with only its name, which keeps its
    // slot and so the indices of those after it.
    if (!base) return m;
    // The copy of the library material below overwrites the name too, so the file's own name is
    // saved and put back.
    const std::string name = m.name;
    m = *base->material;
    m.name = name;
    Lamina& l = m.lamina;
    // Returns whether the key is there, not whether its number was good. With a bad number the
    // base's value stays and the fault is recorded, and a bad t still counts as given, so no
    // complaint about a missing thickness follows.
    const auto override_number = [&](std::string_view key, double& value) {
      if (const toml::node* node = t.get(key)) {
        if (const auto x = number(*node, context + " " + std::string(key))) value = *x;
        return true;
      }
      return false;
    };
    override_number("E1", l.e1);
    override_number("E2", l.e2);
    override_number("nu12", l.nu12);
    override_number("G12", l.g12);
    override_number("alpha1", l.alpha1);
    override_number("alpha2", l.alpha2);
    override_number("beta1", l.beta1);
    override_number("beta2", l.beta2);
    const bool thickness_given = override_number("t", m.thickness);
    // Only values that the table gives are checked, since a fault needs a place in this file. A
    // base without a thickness holds 0 there and must not be refused at this point.
    for (std::string_view key : {"E1", "E2", "G12", "t"}) {
      if (const toml::node* node = t.get(key); node && node->is_number()) {
        const double value = key == "t"    ? m.thickness
                             : key == "E1" ? l.e1
                             : key == "E2" ? l.e2
                                           : l.g12;
        require_positive(t, key, value, context);
      }
    }
    // Checked on the merged constants, because overriding one of them can break the condition with
    // the base's others. With E1 = 140, E2 = 10 and nu12 = 0.3 it is 0.9 < 140 and passes;
    // overriding nu12 with 4 gives 160 and fails.
    if (!(l.nu12 * l.nu12 * l.e2 < l.e1) && l.e1 > 0 && l.e2 > 0) {
      // The place told is the overriding key most likely to be at fault: nu12, then E2, then E1,
      // and the "from" value when none of them is given.
      const toml::node* at = t.get("nu12") ? t.get("nu12")
                             : t.get("E2") ? t.get("E2")
                                           : t.get("E1");
      fault(position_of(at ? *at : from),
            context + ": the ply stiffness is not positive definite (nu12^2 >= E1/E2)");
    }
    // read_materials appends this material after the return, so the current size is the index it
    // will get. Having no thickness is no fault yet: a ply that gives its own t can still use the
    // material.
    if (!thickness_given && m.thickness == 0)
      lacks_thickness_.insert(file_.laminate.materials.size());
    // The strengths: the base's, each replaced by the table's; all five or none in the end.
    read_strengths(t, context, m, &base->name);
    return m;
  }

  // Whether `t` describes an isotropic material: its first key of either kind (in the file)
  // is one of kIsotropicKeys. A key of the other kind is a fault at its place.
  bool isotropic(const toml::table& t, const std::string& context) {
    const toml::key* first = nullptr;
    for (const auto& entry : t) {
      const toml::key& key = entry.first;
      if (!one_of(key.str(), kIsotropicKeys) && !one_of(key.str(), kOrthotropicKeys)) continue;
      // The table is walked in sorted order, so the first key in the file has to be found by
      // comparing places.
      if (!first || before(position_of(key), position_of(*first))) first = &key;
    }
    // A table with neither kind of key counts as orthotropic, so read_orthotropic reports the
    // constants that are missing.
    const bool iso = first && one_of(first->str(), kIsotropicKeys);
    const std::span<const std::string_view> other =
        iso ? std::span<const std::string_view>(kOrthotropicKeys) : kIsotropicKeys;
    for (const auto& entry : t) {
      const toml::key& key = entry.first;
      if (!one_of(key.str(), other)) continue;
      fault_with(position_of(key), position_of(key), [&] {
        // The two names are swapped by kind so that the isotropic key comes first in the message,
        // whichever of the two stood first in the file.
        return context + " mixes the isotropic key " + quoted(iso ? first->str() : key.str()) +
               " and the orthotropic key " + quoted(iso ? key.str() : first->str()) +
               " (give E, nu and t for an isotropic material, or E1, E2, nu12, G12 and t)";
      });
    }
    return iso;
  }

  // E, nu, t and the optional alpha and beta, as the orthotropic constants E1 = E2 = E,
  // nu12 = nu, G12 = E / (2 (1 + nu)), alpha1 = alpha2 = alpha, beta1 = beta2 = beta.
  void read_isotropic(const toml::table& t, const std::string& context, Material& m) {
    check_keys(t, isotropic_material_keys(), context);
    const auto e = required_number(t, "E", context);
    const auto nu = required_number(t, "nu", context);
    const auto thickness = required_number(t, "t", context);
    require_positive(t, "E", e, context);
    require_positive(t, "t", thickness, context);
    // -1 < nu < 1/2: the bulk and shear moduli positive (a positive definite stiffness).
    if (nu && !(*nu > -1 && *nu < 0.5)) {
      fault(position_of(*t.get("nu")),
            context + " nu must be greater than -1 and less than 0.5");
    }
    Lamina& l = m.lamina;
    l.e1 = l.e2 = e.value_or(0);
    l.nu12 = nu.value_or(0);
    // With E = 70 and nu = 0.4 this is 70 / 2.8 = 25.
    l.g12 = l.e1 / (2 * (1 + l.nu12));
    m.thickness = thickness.value_or(0);
    l.alpha1 = l.alpha2 = optional_number(t, "alpha", context).value_or(0);
    l.beta1 = l.beta2 = optional_number(t, "beta", context).value_or(0);
  }

  void read_orthotropic(const toml::table& t, const std::string& context, Material& m) {
    check_keys(t, kMaterialKeys, context);
    const auto e1 = required_number(t, "E1", context);
    const auto e2 = required_number(t, "E2", context);
    const auto nu12 = required_number(t, "nu12", context);
    const auto g12 = required_number(t, "G12", context);
    const auto thickness =
        library_file_ ? optional_number(t, "t", context) : required_number(t, "t", context);
    Lamina& l = m.lamina;
    l.e1 = e1.value_or(0);
    l.e2 = e2.value_or(0);
    l.nu12 = nu12.value_or(0);
    l.g12 = g12.value_or(0);
    m.thickness = thickness.value_or(0);
    l.alpha1 = optional_number(t, "alpha1", context).value_or(0);
    l.alpha2 = optional_number(t, "alpha2", context).value_or(0);
    l.beta1 = optional_number(t, "beta1", context).value_or(0);
    l.beta2 = optional_number(t, "beta2", context).value_or(0);
    require_positive(t, "E1", e1, context);
    require_positive(t, "E2", e2, context);
    require_positive(t, "G12", g12, context);
    require_positive(t, "t", thickness, context);
    // The comparison is made only when all three numbers are there and both moduli are positive,
    // so that a missing or negative modulus is told as such and not as a stiffness fault. It is
    // multiplied out, with no division by E2.
    if (e1 && e2 && nu12 && *e1 > 0 && *e2 > 0 && !(*nu12 * *nu12 * *e2 < *e1)) {
      fault(position_of(*t.get("nu12")),
            context + ": the ply stiffness is not positive definite (nu12^2 >= E1/E2)");
    }
  }

  // The criteria's parameters and the strengths of `t` into `m`. Strengths `m` already has
  // (those of the library material `base` names) are each replaced by the table's; all five
  // or none in the end.
  void read_strengths(const toml::table& t, const std::string& context, Material& m,
                      const std::string_view* base = nullptr) {
    if (const auto f12_star = optional_number(t, "f12_star", context)) {
      // The parameter of the material is changed only when the value passes; without the key it
      // keeps the default, or the library material's value for a derived one.
      if (!(std::abs(*f12_star) < 1)) {
        fault(position_of(*t.get("f12_star")),
              context +
                  ": f12_star must lie between -1 and 1 (exclusive), so that Tsai-Wu's "
                  "interaction F12 = f12_star sqrt(F11 F22) keeps the criterion closed");
      } else {
        m.criterion_parameters.f12_star = *f12_star;
      }
    }
    // Puck's inclinations: the slopes of the fracture envelope at zero normal stress on the
    // fracture plane, in [0, 1).
    for (const auto& [key, field] :
         {std::pair{"p_perp_par_t", &CriterionParameters::p_perp_par_t},
          std::pair{"p_perp_par_c", &CriterionParameters::p_perp_par_c}}) {
      if (const auto p = optional_number(t, key, context)) {
        if (!(*p >= 0 && *p < 1)) {
          fault(position_of(*t.get(key)),
                context + ": " + key +
                    " must lie in [0, 1) (Puck's inclination of the fracture envelope; "
                    "0.2 to 0.35 for published materials)");
        } else {
          m.criterion_parameters.*field = *p;
        }
      }
    }
    int given = 0;
    double values[5] = {};
    // A derived material starts from its base's five strengths, so giving only Xt replaces that
    // one and leaves the other four.
    if (m.strengths) {
      const Strengths& s = *m.strengths;
      values[0] = s.xt, values[1] = s.xc, values[2] = s.yt, values[3] = s.yc, values[4] = s.s;
    }
    for (int i = 0; i < 5; ++i) {
      if (const toml::node* node_i = t.get(kStrengthKeys[i])) {
        const auto value = number(*node_i, context + " " + std::string(kStrengthKeys[i]));
        require_positive(t, kStrengthKeys[i], value, context);
        values[i] = value.value_or(0);
        // Counts the keys present, even those with a bad number, so that a wrong strength is not
        // also told as missing.
        ++given;
      }
    }
    // Either the base supplied what the table leaves out, or the table gave all five. One to four
    // without a base's strengths is a fault, and none at all leaves the material without
    // strengths.
    if (m.strengths || given == 5) {
      m.strengths = Strengths{values[0], values[1], values[2], values[3], values[4]};
    } else if (given > 0) {
      std::string absent;
      for (std::string_view key : kStrengthKeys) {
        if (!t.get(key)) absent += (absent.empty() ? "" : ", ") + std::string(key);
      }
      missing(t, context + " gives " + std::to_string(given) + " of the five strengths" +
                     (base ? " and " + quoted(*base) + " none" : std::string()) + "; missing " +
                     absent + " (give all of Xt, Xc, Yt, Yc and S, or none)");
    }
  }

  // The index of the material that `node` names, or nothing after a fault.
  std::optional<std::size_t> material_index(const toml::node& node, const std::string& what) {
    const auto name = string(node, what);
    if (!name) return std::nullopt;
    // Library materials enter the laminate on first use and under the name as written, prefix
    // included. In a file with two materials of its own, the first library name gets index 2, and
    // a second ply with that name finds 2 again instead of adding a copy.
    if (name->starts_with(kLibraryPrefix)) {
      const auto found = library_material(node, what);
      if (!found) return std::nullopt;
      const auto [at, added] = library_index_.try_emplace(std::string(*name), 0);
      if (added) {
        // The 0 from try_emplace is only a placeholder. The size is taken before push_back, so it
        // is the index of the material about to be added, and lacks_thickness_ gets the same
        // number.
        at->second = file_.laminate.materials.size();
        if (found->material->thickness == 0) lacks_thickness_.insert(at->second);
        file_.laminate.materials.push_back(*found->material);
        file_.laminate.materials.back().name = *name;
      }
      return at->second;
    }
    if (const auto found = index_.find(*name); found != index_.end()) return found->second;
    // The lookup covers refused materials as well, so reaching this point means that the file has
    // no such key. The hint gives a close name, or says that there are no materials, or lists the
    // first five.
    fault_with(position_of(node), position_of(node), [&] {
      std::string hint = did_you_mean(*name, material_names_);
      if (hint.empty() && material_names_.empty()) hint = " (the file defines no material)";
      if (hint.empty()) hint = " (the file defines " + first_names(material_names_, 5) + ")";
      return what + " names the unknown material " + quoted(*name) + hint;
    });
    return std::nullopt;
  }

  void read_laminate(const toml::table& t) {
    check_keys(t, kLaminateKeys, "[laminate]");
    file_.laminate_at = position_of(t);
    const toml::node* material = t.get("material");
    const toml::node* layup = t.get("layup");
    const toml::node* plies = t.get("plies");
    if (layup && plies) {
      // Both are still read after this, so that a fault in whichever stands first in the file is
      // told before the clash.
      fault(position_of(*plies), "[laminate] has both layup and plies (give one of them)");
    }
    if (!layup && !plies) missing(t, "[laminate] has neither layup nor plies (give one of them)");
    std::optional<std::size_t> default_material;
    if (material) default_material = material_index(*material, "[laminate] material");
    if (layup) read_layup(t, *layup, material, default_material);
    // The last argument tells "no material key" from "a material key that failed". Without it,
    // plies relying on a wrong default would also be reported as having no material.
    if (plies) read_plies(*plies, default_material, material != nullptr);
  }

  void read_layup(const toml::table& t, const toml::node& layup, const toml::node* material,
                  std::optional<std::size_t> default_material) {
    if (!material) missing(t, "[laminate] has a layup but no material");
    const auto code = string(layup, "[laminate] layup");
    if (!code) return;
    std::vector<double> angles;
    try {
      // The code is parsed even when the material is missing or unknown, so a fault in the layup
      // can still be the first one told. The parser's own exception becomes a fault at the layup
      // string.
      angles = parse_layup_code(*code);
    } catch (const AnalysisError& e) {
      fault(position_of(layup), e.what());
      return;
    }
    // Empty here means that the material is absent or was refused; both are already recorded.
    if (!default_material) return;
    // A layup has no room for a thickness per ply, so the material must supply it. `material` is
    // not null here, since a default index comes only from that node.
    if (lacks_thickness_.count(*default_material)) {
      fault(position_of(*material), "[laminate] material " +
                                        quoted(file_.laminate.materials[*default_material].name) +
                                        " has no ply thickness t" + kGiveThickness);
      return;
    }
    const double thickness = file_.laminate.materials[*default_material].thickness;
    file_.laminate.plies.reserve(angles.size());
    for (double angle : angles)
      file_.laminate.plies.push_back({*default_material, angle, thickness});
  }

  void read_plies(const toml::node& plies, std::optional<std::size_t> default_material,
                  bool material_given) {
    const toml::array* list = plies.as_array();
    if (!list) {
      fault(position_of(plies), "[laminate] plies must be an array of tables");
      return;
    }
    if (list->empty()) fault(position_of(plies), "[laminate] plies is empty: no plies");
    file_.laminate.plies.reserve(list->size());
    // Plies are numbered from 1 in messages, so entry 0 of the array is "ply 1".
    for (std::size_t k = 0; k < list->size(); ++k) {
      const std::string context = "ply " + std::to_string(k + 1);
      const toml::node& node = *list->get(k);
      const toml::table* p = node.as_table();
      if (!p) {
        fault(position_of(node), context + " must be a table");
        continue;
      }
      check_keys(*p, kPlyKeys, context);
      std::optional<std::size_t> material = default_material;
      if (const toml::node* m = p->get("material")) {
        material = material_index(*m, context + " material");
      } else if (!material_given) {
        missing(*p, context + " has no material (required without [laminate] material)");
      }
      const auto angle = required_number(*p, "angle", context);
      // Optional because the material's thickness stands in for it, in the push_back below. The
      // check before that refuses a ply when neither has one.
      const auto thickness = optional_number(*p, "t", context);
      require_positive(*p, "t", thickness, context);
      // One of the two has failed and has been reported, so the ply is left out. The plies read so
      // far can then be fewer than those in the file, which does no harm because read() throws.
      if (!material || !angle) continue;
      if (!thickness && lacks_thickness_.count(*material)) {
        missing(*p, context + " gives no t and its material " +
                        quoted(file_.laminate.materials[*material].name) + " has no ply thickness" +
                        kGiveThickness);
        continue;
      }
      file_.laminate.plies.push_back(
          {*material, *angle, thickness.value_or(file_.laminate.materials[*material].thickness)});
    }
  }

  std::optional<Vector3d> three_numbers(const toml::node& node, const std::string& what) {
    const toml::array* a = node.as_array();
    if (!a || a->size() != 3) {
      fault(position_of(node), what + " must be an array of exactly three numbers");
      return std::nullopt;
    }
    Vector3d v;
    bool all = true;
    // All three are read even after a bad one, and the result is empty unless all of them are
    // good, so no half-filled vector reaches a load case.
    for (std::size_t i = 0; i < 3; ++i) {
      const auto x = number(*a->get(i), what);
      v[i] = x.value_or(0);
      all = all && x;
    }
    return all ? std::optional(v) : std::nullopt;
  }

  void read_load_case(const toml::node& node, std::size_t number_of_case,
                      const std::string& context) {
    const toml::table* table = node.as_table();
    if (!table) {
      fault(position_of(node), context + " must be a table");
      return;
    }
    const toml::table& t = *table;
    check_keys(t, kLoadCaseKeys, context);
    LoadCase c;
    // The default name uses the position counted from 1, so an envelope can refer to an unnamed
    // second case as "case 2".
    c.name = "case " + std::to_string(number_of_case);
    if (const toml::node* name = t.get("name")) {
      if (const auto s = string(*name, context + " name")) c.name = *s;
    }
    if (const toml::node* n = t.get("N")) {
      if (const auto v = three_numbers(*n, context + " N")) {
        // N fills resultants 0 to 2 and M fills 3 to 5. An array left out, or refused, leaves its
        // three at their initial values.
        std::copy(v->begin(), v->end(), c.resultants.begin());
      }
    }
    if (const toml::node* m = t.get("M")) {
      if (const auto v = three_numbers(*m, context + " M")) {
        std::copy(v->begin(), v->end(), c.resultants.begin() + 3);
      }
    }
    c.delta_t = optional_number(t, "delta_T", context).value_or(0);
    c.delta_c = optional_number(t, "delta_C", context).value_or(0);
    // Must follow N and M, because read_prescribed compares the deformations with the resultants
    // already stored.
    if (const toml::node* p = t.get("prescribed")) read_prescribed(t, *p, context, c);
    file_.load_cases.push_back(std::move(c));
    // Kept in step with load_cases, entry for entry: an AnalysisError carries the index of a case,
    // and analyse_file and progressive_failures_of_file turn it into a place through this list.
    file_.load_case_at.push_back(position_of(t));
  }

  // The prescribed deformations of load case `c` (an inline table or a table of numbers);
  // a resultant given other than 0 on a prescribed axis is a fault at that number.
  void read_prescribed(const toml::table& t, const toml::node& node, const std::string& context,
                       LoadCase& c) {
    const toml::table* prescribed = node.as_table();
    if (!prescribed) {
      fault(position_of(node), context + " prescribed must be a table, such as "
                                         "{ eps_x = 0.001, kappa_y = 0 }");
      return;
    }
    const std::string where = context + " prescribed";
    check_keys(*prescribed, kPrescribedKeys, where);
    for (std::size_t i = 0; i < 6; ++i) {
      const toml::node* value = prescribed->get(kPrescribedKeys[i]);
      if (!value) continue;
      c.prescribed[i] = number(*value, where + " " + std::string(kPrescribedKeys[i]));
      // A resultant of 0 beside a prescribed deformation is accepted, so N = [0, 100, 0] may stand
      // with eps_x prescribed but not with eps_y.
      if (c.resultants[i] == 0) continue;
      // The number given for that resultant: N or M, then its place in the array.
      const toml::node* n = i < 3 ? t.get("N") : t.get("M");
      fault(position_of(*n->as_array()->get(i % 3)),
            context + " gives " + std::string(kResultantNames[i]) + " other than 0 where " +
                std::string(kPrescribedKeys[i]) + " is prescribed (give one of them)");
    }
  }

  void read_loads(const toml::node& loads) {
    // A single [loads] table is load case 1; an array of tables gives the cases in file order, and
    // their indices follow that order.
    if (loads.as_table()) {
      read_load_case(loads, 1, "[loads]");
    } else if (const toml::array* cases = loads.as_array()) {
      file_.load_cases.reserve(cases->size());
      file_.load_case_at.reserve(cases->size());
      for (std::size_t i = 0; i < cases->size(); ++i) {
        read_load_case(*cases->get(i), i + 1, "load case " + std::to_string(i + 1));
      }
    } else {
      fault(position_of(loads), "loads must be a table or an array of tables");
    }
  }

  struct LibraryEntry {
    std::string_view name;  // in the library
    // Points into the library it was found in, so it stays valid only as long as that library
    // does. material_index and read_derived copy the material before they return.
    const Material* material;
  };

  // The library material that `node` names ("library:NAME"), or nothing after a fault.
  std::optional<LibraryEntry> library_material(const toml::node& node, const std::string& what) {
    const auto written = string(node, what);
    if (!written) return std::nullopt;
    if (!written->starts_with(kLibraryPrefix)) {
      fault(position_of(node),
            what + " must name a library material, as \"library:NAME\", not " + quoted(*written));
      return std::nullopt;
    }
    const std::string_view name = written->substr(kLibraryPrefix.size());
    // The shipped library is searched first and then those of the options in their order; the
    // first material with the name is taken. The pointers are borrowed, which is why the options
    // must outlive the Reader.
    std::vector<const MaterialLibrary*> libraries = {&material_library()};
    if (options_) {
      libraries.insert(libraries.end(), options_->libraries.begin(), options_->libraries.end());
    }
    for (const MaterialLibrary* library : libraries) {
      for (const Material& m : library->materials) {
        if (m.name == name) return LibraryEntry{m.name, &m};
      }
    }
    // The names of all libraries are gathered inside the message function, so this work is done
    // only when the fault is the first so far.
    fault_with(position_of(node), position_of(node), [&] {
      std::vector<std::string_view> names;
      for (const MaterialLibrary* library : libraries) {
        for (const Material& m : library->materials) names.push_back(m.name);
      }
      std::string hint = did_you_mean(name, names);
      if (hint.empty()) {
        hint = " (the library has " + first_names(names, 4) + ": laminate --materials lists them)";
      }
      return "unknown library material " + quoted(name) + hint;
    });
    return std::nullopt;
  }

  static constexpr const char* kGiveThickness =
      " (the library gives none: give t in the ply, or build a material on it with "
      "from and t)";

  // Null for a library file, where no other library is consulted.
  const ReadOptions* options_ = nullptr;
  bool library_file_ = false;

  void read_analysis(const toml::node& node) {
    const toml::table* t = node.as_table();
    if (!t) {
      fault(position_of(node), "analysis must be a table");
      return;
    }
    file_.analysis_at = position_of(*t);
    check_keys(*t, kAnalysisKeys, "[analysis]");
    if (const auto d = optional_number(*t, "degradation", "[analysis]")) {
      // Both ends are excluded. Without the key, or after a fault, the default of
      // file_.progressive stays.
      if (*d > 0 && *d < 1) {
        file_.progressive.degradation = *d;
      } else {
        fault(position_of(*t->get("degradation")),
              "[analysis] degradation must be greater than 0 and less than 1");
      }
    }
  }

  void read_envelopes(const toml::node& node) {
    const toml::array* list = node.as_array();
    if (!list) {
      fault(position_of(node), "envelopes must be an array of tables ([[envelopes]])");
      return;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
      const std::string context = "envelope " + std::to_string(i + 1);
      const toml::node& item = *list->get(i);
      const toml::table* t = item.as_table();
      if (!t) {
        fault(position_of(item), context + " must be a table");
        continue;
      }
      check_keys(*t, kEnvelopeKeys, context);
      // Asked once per envelope and after the laminate was read, so that library materials which
      // the plies brought in are counted too.
      if (!file_.laminate.has_strengths()) {
        fault(position_of(*t), context + ": the laminate's materials have no strengths "
                                         "(Xt, Xc, Yt, Yc and S), which an envelope needs");
      }
      EnvelopeRequest request;
      if (const toml::node* axes = t->get("axes")) {
        read_axes(*axes, context, request);
      } else {
        missing(*t, context + " has no axes (required: two of Nx, Ny, Nxy, Mx, My, Mxy)");
      }
      if (const toml::node* rays = t->get("rays")) {
        // Only a TOML integer is taken: 36.0 is refused even though it is whole. The range is
        // checked on the parsed value before it is narrowed to int, and both limits are allowed.
        const auto* n = rays->as_integer();
        if (!n || n->get() < kMinRays || n->get() > kMaxRays) {
          fault(position_of(*rays), context + " rays must be a whole number from " +
                                        std::to_string(kMinRays) + " to " +
                                        std::to_string(kMaxRays));
        } else {
          request.rays = static_cast<int>(n->get());
        }
      }
      if (const toml::node* c = t->get("case")) {
        if (const auto name = string(*c, context + " case")) {
          const auto& cases = file_.load_cases;
          // The search takes the first case with that name, and the default names take part in it
          // as well. The envelope keeps the index, not the name.
          const auto found = std::find_if(cases.begin(), cases.end(),
                                          [&](const LoadCase& lc) { return lc.name == *name; });
          if (found == cases.end()) {
            fault(position_of(*c), context + " names no load case " + quoted(*name));
          } else {
            request.load_case = static_cast<std::size_t>(found - cases.begin());
            // One prescribed deformation is enough to refuse the case, so the loop stops after the
            // first and reports once.
            for (const auto& p : found->prescribed) {
              if (!p) continue;
              fault(position_of(*c), context + " cannot hold load case " + quoted(*name) +
                                         ": it prescribes a deformation");
              break;
            }
          }
        }
      }
      file_.envelopes.push_back(request);
      // Paired with file_.envelopes by index; envelopes_of_file uses it to name the place of an
      // envelope that cannot be computed.
      file_.envelope_at.push_back(position_of(*t));
    }
  }

  void read_axes(const toml::node& node, const std::string& context, EnvelopeRequest& request) {
    const toml::array* a = node.as_array();
    if (!a || a->size() != 2) {
      fault(position_of(node), context + " axes must be two of \"Nx\", \"Ny\", \"Nxy\", "
                                         "\"Mx\", \"My\", \"Mxy\", such as [\"Nx\", \"Ny\"]");
      return;
    }
    for (std::size_t k = 0; k < 2; ++k) {
      const toml::node& item = *a->get(k);
      const auto name = string(item, context + " axis");
      // A bad entry leaves its axis at the default and the loop goes on, so the second name is
      // checked as well; the earlier fault in the file is the one told.
      if (!name) continue;
      const auto axis = resultant_axis(*name);
      if (!axis) {
        fault_with(position_of(item), position_of(item), [&] {
          std::vector<std::string_view> names(kResultantAxisNames.begin(),
                                              kResultantAxisNames.end());
          std::string hint = did_you_mean(*name, names);
          if (hint.empty()) hint = " (Nx, Ny, Nxy, Mx, My, Mxy)";
          return context + " has no axis " + quoted(*name) + hint;
        });
        continue;
      }
      // Only the second entry can repeat the first, hence k == 1. The parsed axes are compared and
      // not the names as written.
      if (k == 1 && request.axes[0] == *axis) {
        fault(position_of(item), context + " names the axis " + quoted(*name) + " twice");
        continue;
      }
      request.axes[k] = *axis;
    }
  }

  LaminateFile file_;
  // Place of each material in the file, in step with the materials that read_materials adds. Only
  // read_library hands it on.
  std::vector<SourcePosition> material_at_;
  // The library materials the file names, by the name written, and their indices.
  std::unordered_map<std::string, std::size_t> library_index_;
  // The materials without a ply thickness (library materials that give none).
  std::unordered_set<std::size_t> lacks_thickness_;
  // The earliest fault so far, by its `order`; empty means that the document has passed so far.
  std::optional<Fault> first_;
  // The materials' names in key order (the parser's strings), and their indices.
  std::vector<std::string_view> material_names_;
  // The keys are views into the parsed document, as in material_names_, so the TOML table must
  // outlive the Reader.
  std::unordered_map<std::string_view, std::size_t> index_;
};

}  // namespace

namespace {

toml::table parse_toml(std::string_view text, std::string_view source_name) {
  // Must run before the parser: it bounds the nesting depth that the recursion in end_of relies
  // on, and it is meant to keep input away that would trip the parser's own assertions. Its errors
  // pass through the catch below unchanged, since that catches only the parser's type.
  check_toml_syntax(text);
  try {
    return toml::parse(text, source_name);
  } catch (const toml::parse_error& e) {
    throw FileError("not valid TOML: " + std::string(e.description()),
                    position_of(e.source().begin));
  }
}

// Reads a library; a FileError names `source_name` as its source.
MaterialLibrary read_library_text(std::string_view text, std::string_view source_name) {
  try {
    // The parsed table is a temporary that lives to the end of this statement, which covers the
    // Reader's views into its keys.
    MaterialLibrary library = Reader().read_library(parse_toml(text, source_name));
    library.source = source_name;
    return library;
  } catch (const FileError& e) {
    // The Reader does not know which text it reads, so the source is added here. It lets a user
    // tell a fault in a library from one in the laminate file.
    throw FileError(e.what(), e.where(), std::string(source_name));
  }
}

}  // namespace

const MaterialLibrary& material_library() {
  // The shipped text is checked by the library's tests: a fault here is a build's bug.
  static const MaterialLibrary library =
      read_library_text(shipped_material_library_text(), "<shipped library>");
  return library;
}

MaterialLibrary read_material_library(std::string_view text, std::string_view source_name) {
  MaterialLibrary library = read_library_text(text, source_name);
  // The first clash in the file is the one told.
  const Material* clash = nullptr;
  SourcePosition clash_at;
  for (std::size_t i = 0; i < library.materials.size(); ++i) {
    for (const Material& shipped : material_library().materials) {
      if (shipped.name != library.materials[i].name) continue;
      // The materials are in sorted name order and not in file order, so places are compared to
      // find the earliest clash. Refusing clashes matters because library_material searches the
      // shipped library first and would hide this material.
      if (!clash || before(library.at[i], clash_at)) {
        clash = &library.materials[i];
        clash_at = library.at[i];
      }
    }
  }
  if (clash) {
    throw FileError("material " + quoted(clash->name) +
                        " clashes with the shipped library material of that name (choose "
                        "another name)",
                    clash_at, std::string(source_name));
  }
  return library;
}

LaminateFile read_laminate_file(std::string_view text, std::string_view source_name,
                                const ReadOptions& options) {
  // Kept in a named variable so that it outlives the Reader, which holds views into its key
  // strings while it reads.
  const toml::table root = parse_toml(text, source_name);
  return Reader(options).read(root);
}

std::vector<ProgressiveFailures> progressive_failures_of_file(const LaminateFile& file) {
  // An empty result means that the analysis does not apply, either for want of strengths or
  // because it is left out for this laminate; it is not an error.
  if (!file.laminate.has_strengths() || progressive_failure_left_out(file.laminate)) return {};
  try {
    return progressive_failures(file.laminate, file.load_cases, file.progressive);
  } catch (const AnalysisError& e) {
    // An error tied to a load case is shown at that case, any other at the [laminate] table. at()
    // throws if the index has no recorded place.
    throw FileError(e.what(), e.load_case() == AnalysisError::kNoCase
                                  ? file.laminate_at
                                  : file.load_case_at.at(e.load_case()));
  }
}

std::vector<Envelope> envelopes_of_file(const LaminateFile& file) {
  std::vector<Envelope> out;
  out.reserve(file.envelopes.size());
  for (std::size_t i = 0; i < file.envelopes.size(); ++i) {
    const double plies = static_cast<double>(file.laminate.plies.size());
    const int rays = file.envelopes[i].rays;
    // The product is formed in double, so a large ply count cannot overflow an integer. With 100
    // plies and 360 rays it is 3.6e6, under the 1e7 that the message names; with 200 plies it is
    // 1.44e7 and the envelope is refused.
    if (plies * plies * rays > kMaxEnvelopeWork) {
      // The largest ray count that fits: 1e7 / 40000 = 250 for 200 plies. It is offered only when
      // it reaches kMinRays, since a smaller count would be refused on reading. A laminate with no
      // plies does not get here, so there is no division by zero.
      const long most = static_cast<long>(kMaxEnvelopeWork / (plies * plies));
      throw FileError("an envelope of " + std::to_string(file.laminate.plies.size()) +
                          " plies along " + std::to_string(rays) +
                          " rays is more than this program computes (plies squared times "
                          "rays at most 1e7" +
                          (most >= kMinRays ? ": at most " + std::to_string(most) +
                                                  " rays for this laminate)"
                                            : ")"),
                      file.envelope_at.at(i));
    }
    try {
      out.push_back(
          failure_envelope(file.laminate, file.envelopes[i], file.load_cases, file.progressive));
    } catch (const AnalysisError& e) {
      // The place is that of the envelope, whatever load case the error may carry, because the
      // envelope is what the user asked for here. The first failure ends the loop, and the
      // envelopes already computed are dropped.
      throw FileError(e.what(), file.envelope_at.at(i));
    }
  }
  return out;
}

Analysis analyse_file(const LaminateFile& file) {
  try {
    return analyse(file.laminate, file.load_cases);
  } catch (const AnalysisError& e) {
    // The same mapping from error to place as in progressive_failures_of_file. It needs
    // load_case_at to match load_cases entry for entry, so code that edits the cases after reading
    // must keep both in step.
    throw FileError(e.what(), e.load_case() == AnalysisError::kNoCase
                                  ? file.laminate_at
                                  : file.load_case_at.at(e.load_case()));
  }
}

}  // namespace clt
