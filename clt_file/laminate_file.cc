#include "clt_file/laminate_file.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "clt/layup_code.h"

namespace clt {
namespace {

SourcePosition position_of(const toml::source_region& source) {
  return {source.begin.line, source.begin.column};
}
SourcePosition position_of(const toml::node& node) { return position_of(node.source()); }
SourcePosition position_of(const toml::key& key) { return position_of(key.source()); }

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Refuses any key of `table` that is not in `allowed`.
void check_keys(const toml::table& table, std::initializer_list<std::string_view> allowed,
                const std::string& context) {
  for (const auto& [key, value] : table) {
    if (std::find(allowed.begin(), allowed.end(), key.str()) == allowed.end()) {
      throw FileError("unknown key " + quoted(key.str()) + " in " + context, position_of(key));
    }
  }
}

const toml::node* find(const toml::table& table, std::string_view key) { return table.get(key); }

// A finite number; integers are taken as reals.
double number(const toml::node& node, const std::string& what) {
  if (const auto* i = node.as_integer()) return static_cast<double>(i->get());
  if (const auto* f = node.as_floating_point()) {
    if (!std::isfinite(f->get())) {
      throw FileError(what + " must be a finite number", position_of(node));
    }
    return f->get();
  }
  throw FileError(what + " must be a number", position_of(node));
}

std::string string(const toml::node& node, const std::string& what) {
  if (const auto* s = node.as_string()) return s->get();
  throw FileError(what + " must be a string", position_of(node));
}

const toml::table& table(const toml::node& node, const std::string& what) {
  if (const auto* t = node.as_table()) return *t;
  throw FileError(what + " must be a table", position_of(node));
}

double required_number(const toml::table& t, std::string_view key, const std::string& context) {
  const toml::node* node = find(t, key);
  if (!node) {
    throw FileError(context + " has no " + std::string(key) + " (required)", position_of(t));
  }
  return number(*node, context + " " + std::string(key));
}

double optional_number(const toml::table& t, std::string_view key, const std::string& context,
                       double fallback) {
  const toml::node* node = find(t, key);
  return node ? number(*node, context + " " + std::string(key)) : fallback;
}

void require_positive(const toml::table& t, std::string_view key, double value,
                      const std::string& context) {
  if (!(value > 0)) {
    throw FileError(context + " " + std::string(key) + " must be positive",
                    position_of(*find(t, key)));
  }
}

constexpr std::string_view kStrengthKeys[5] = {"Xt", "Xc", "Yt", "Yc", "S"};

Material read_material(const std::string& name, const toml::table& t) {
  const std::string context = "material " + quoted(name);
  check_keys(t,
             {"E1", "E2", "nu12", "G12", "t", "alpha1", "alpha2", "beta1", "beta2", "Xt", "Xc",
              "Yt", "Yc", "S"},
             context);
  Material m;
  m.name = name;
  Lamina& l = m.lamina;
  l.e1 = required_number(t, "E1", context);
  l.e2 = required_number(t, "E2", context);
  l.nu12 = required_number(t, "nu12", context);
  l.g12 = required_number(t, "G12", context);
  m.thickness = required_number(t, "t", context);
  l.alpha1 = optional_number(t, "alpha1", context, 0);
  l.alpha2 = optional_number(t, "alpha2", context, 0);
  l.beta1 = optional_number(t, "beta1", context, 0);
  l.beta2 = optional_number(t, "beta2", context, 0);
  require_positive(t, "E1", l.e1, context);
  require_positive(t, "E2", l.e2, context);
  require_positive(t, "G12", l.g12, context);
  require_positive(t, "t", m.thickness, context);
  if (!(l.nu12 * l.nu12 * l.e2 < l.e1)) {
    throw FileError(context + ": the ply stiffness is not positive definite (nu12^2 >= E1/E2)",
                    position_of(*find(t, "nu12")));
  }
  int given = 0;
  double values[5] = {};
  for (int i = 0; i < 5; ++i) {
    if (const toml::node* node = find(t, kStrengthKeys[i])) {
      values[i] = number(*node, context + " " + std::string(kStrengthKeys[i]));
      require_positive(t, kStrengthKeys[i], values[i], context);
      ++given;
    }
  }
  if (given == 5) {
    m.strengths = Strengths{values[0], values[1], values[2], values[3], values[4]};
  } else if (given > 0) {
    std::string missing;
    for (std::string_view key : kStrengthKeys) {
      if (!find(t, key)) missing += (missing.empty() ? "" : ", ") + std::string(key);
    }
    throw FileError(context + " gives " + std::to_string(given) +
                        " of the five strengths; missing " + missing +
                        " (give all of Xt, Xc, Yt, Yc and S, or none)",
                    position_of(t));
  }
  return m;
}

std::size_t material_index(const std::vector<Material>& materials, const toml::node& node,
                           const std::string& what) {
  const std::string name = string(node, what);
  for (std::size_t i = 0; i < materials.size(); ++i) {
    if (materials[i].name == name) return i;
  }
  throw FileError(what + " names the unknown material " + quoted(name), position_of(node));
}

void read_laminate(const toml::table& t, LaminateFile& file) {
  check_keys(t, {"material", "layup", "plies"}, "[laminate]");
  file.laminate_at = position_of(t);
  Laminate& input = file.laminate;
  const toml::node* material = find(t, "material");
  const toml::node* layup = find(t, "layup");
  const toml::node* plies = find(t, "plies");
  if (layup && plies) {
    throw FileError("[laminate] has both layup and plies (give one of them)", position_of(*plies));
  }
  if (!layup && !plies) {
    throw FileError("[laminate] has neither layup nor plies (give one of them)", position_of(t));
  }
  std::optional<std::size_t> default_material;
  if (material)
    default_material = material_index(input.materials, *material, "[laminate] material");
  if (layup) {
    if (!default_material) {
      throw FileError("[laminate] has a layup but no material", position_of(t));
    }
    const std::string code = string(*layup, "[laminate] layup");
    std::vector<double> angles;
    try {
      angles = parse_layup_code(code);
    } catch (const LayupCodeError& e) {
      throw FileError(e.what(), position_of(*layup));
    }
    const double thickness = input.materials[*default_material].thickness;
    for (double angle : angles) input.plies.push_back({*default_material, angle, thickness});
    return;
  }
  const toml::array* list = plies->as_array();
  if (!list) throw FileError("[laminate] plies must be an array of tables", position_of(*plies));
  if (list->empty()) throw FileError("[laminate] plies is empty: no plies", position_of(*plies));
  for (std::size_t k = 0; k < list->size(); ++k) {
    const std::string context = "ply " + std::to_string(k + 1);
    const toml::table& p = table(*list->get(k), context);
    check_keys(p, {"material", "angle", "t"}, context);
    Ply ply;
    if (const toml::node* m = find(p, "material")) {
      ply.material = material_index(input.materials, *m, context + " material");
    } else if (default_material) {
      ply.material = *default_material;
    } else {
      throw FileError(context + " has no material (required without [laminate] material)",
                      position_of(p));
    }
    ply.angle = required_number(p, "angle", context);
    ply.thickness = optional_number(p, "t", context, input.materials[ply.material].thickness);
    if (find(p, "t")) require_positive(p, "t", ply.thickness, context);
    input.plies.push_back(ply);
  }
}

Vector3d three_numbers(const toml::node& node, const std::string& what) {
  const toml::array* a = node.as_array();
  if (!a || a->size() != 3) {
    throw FileError(what + " must be an array of exactly three numbers", position_of(node));
  }
  Vector3d v;
  for (std::size_t i = 0; i < 3; ++i) v[i] = number(*a->get(i), what);
  return v;
}

LoadCase read_load_case(const toml::table& t, std::size_t number_of_case,
                        const std::string& context) {
  check_keys(t, {"name", "N", "M", "delta_T", "delta_C"}, context);
  LoadCase c;
  c.name = "case " + std::to_string(number_of_case);
  if (const toml::node* name = find(t, "name")) c.name = string(*name, context + " name");
  if (const toml::node* n = find(t, "N")) {
    const Vector3d v = three_numbers(*n, context + " N");
    std::copy(v.begin(), v.end(), c.resultants.begin());
  }
  if (const toml::node* m = find(t, "M")) {
    const Vector3d v = three_numbers(*m, context + " M");
    std::copy(v.begin(), v.end(), c.resultants.begin() + 3);
  }
  c.delta_t = optional_number(t, "delta_T", context, 0);
  c.delta_c = optional_number(t, "delta_C", context, 0);
  return c;
}

}  // namespace

LaminateFile read_laminate_file(std::string_view text, std::string_view source_name) {
  toml::table root;
  try {
    root = toml::parse(text, source_name);
  } catch (const toml::parse_error& e) {
    throw FileError("not valid TOML: " + std::string(e.description()), position_of(e.source()));
  }
  check_keys(root, {"materials", "laminate", "loads"}, "the file");
  LaminateFile input;
  if (const toml::node* materials = find(root, "materials")) {
    for (const auto& [name, value] : table(*materials, "materials")) {
      input.laminate.materials.push_back(
          read_material(std::string(name.str()), table(value, "material " + quoted(name.str()))));
    }
  }
  const toml::node* laminate = find(root, "laminate");
  if (!laminate) throw FileError("the file has no [laminate] table", {});
  read_laminate(table(*laminate, "laminate"), input);
  if (const toml::node* loads = find(root, "loads")) {
    if (const toml::table* one = loads->as_table()) {
      input.load_cases.push_back(read_load_case(*one, 1, "[loads]"));
      input.load_case_at.push_back(position_of(*one));
    } else if (const toml::array* cases = loads->as_array()) {
      for (std::size_t i = 0; i < cases->size(); ++i) {
        const std::string context = "load case " + std::to_string(i + 1);
        const toml::table& t = table(*cases->get(i), context);
        input.load_cases.push_back(read_load_case(t, i + 1, context));
        input.load_case_at.push_back(position_of(t));
      }
    } else {
      throw FileError("loads must be a table or an array of tables", position_of(*loads));
    }
  }
  return input;
}

Analysis analyse_file(const LaminateFile& file) {
  try {
    return analyse(file.laminate, file.load_cases);
  } catch (const AnalysisError& e) {
    throw FileError(e.what(), e.load_case() == AnalysisError::kNoCase
                                  ? file.laminate_at
                                  : file.load_case_at.at(e.load_case()));
  }
}

}  // namespace clt
