// clt._core: the core's public API for the Python package clt (python/clt/), which builds
// the Pythonic objects on these plain functions. Materials arrive as tuples
//   (name, E1, E2, nu12, G12, alpha1, alpha2, beta1, beta2, t, strengths or None),
// strengths as (Xt, Xc, Yt, Yc, S), plies as (material index, angle, thickness) and load
// cases as (name, (Nx, Ny, Nxy, Mx, My, Mxy), delta_T, delta_C). Results come back as dicts
// of numpy arrays (progressive failures and envelopes as dicts by criterion key). The core's
// errors become the exceptions of clt._errors.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "clt/analysis.h"
#include "clt/analysis_error.h"
#include "clt/envelope.h"
#include "clt/failure_criteria.h"
#include "clt/lamination.h"
#include "clt/layup_code.h"
#include "clt/model.h"
#include "clt/progressive.h"
#include "clt_file/laminate_file.h"
#include "python/src/batch.h"
#include "python/src/buffers.h"

namespace py = pybind11;

namespace clt_python {
namespace {

// Stands for "no value" in the double arrays, which cannot hold None; the scalar results use None
// instead.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kC = clt::kCriterionCount;
using Kind = clt::AnalysisError::Kind;

// The name becomes the second argument of the Python AnalysisError, so these strings are part of
// the interface with clt._errors. A new Kind needs a case here, or it reaches Python as an empty
// string.
const char* kind_name(Kind kind) {
  switch (kind) {
    case Kind::kNoPlies:
      return "no_plies";
    case Kind::kInvalidPly:
      return "invalid_ply";
    case Kind::kSingularLaminate:
      return "singular_laminate";
    case Kind::kNotFinite:
      return "not_finite";
    case Kind::kInvalidLayupCode:
      return "invalid_layup_code";
    case Kind::kInvalidLoad:
      return "invalid_load";
    case Kind::kTooLarge:
      return "too_large";
  }
  return "";
}

// Sets the exception class `type` of clt._errors, constructed from `args`, as the Python
// error.
void set_error(const char* type, const py::tuple& args) {
  // The class is looked up at each call, and the interpreter lock must be held. If the import or
  // the constructor fails, that Python error is thrown from here instead.
  const py::object cls = py::module_::import("clt._errors").attr(type);
  const py::object error = cls(*args);
  // PyErr_SetObject takes its own references, so both local objects may go out of scope.
  PyErr_SetObject(cls.ptr(), error.ptr());
}

// error_already_set takes over the Python error that is pending when it is constructed, so
// set_error has to run first. The noreturn mark lets callers end a catch block with this call and
// return nothing.
[[noreturn]] void raise(const char* type, const py::tuple& args) {
  set_error(type, args);
  throw py::error_already_set();
}

// Both branches are wrapped in py::object because the conditional operator needs one common type
// for None and an int.
py::object index_or_none(std::size_t i) {
  return i == clt::AnalysisError::kNoCase ? py::object(py::none()) : py::object(py::int_(i));
}

// Turns a C++ exception that escapes a bound function into a Python error. Handlers are tried in
// order, so a LayupCodeError is taken by the first and keeps its offset. An exception that matches
// neither leaves the function, and pybind11 goes on to its other translators.
void translate(std::exception_ptr p) {
  try {
    if (p) std::rethrow_exception(p);
  } catch (const clt::LayupCodeError& e) {
    set_error("LayupCodeError", py::make_tuple(e.what(), e.offset()));
  } catch (const clt::AnalysisError& e) {
    set_error("AnalysisError",
              py::make_tuple(e.what(), kind_name(e.kind()), index_or_none(e.load_case())));
  }
}

// ---- Python tuples into the model ----

clt::Material material_from(const py::handle& item) {
  const auto t = py::cast<py::tuple>(item);
  // The count is checked before any item is read, so a tuple of the wrong length is reported as a
  // ValueError with this message and not as a failed index.
  if (t.size() != 14) throw py::value_error("a material tuple has 14 items");
  clt::Material m;
  m.name = py::cast<std::string>(t[0]);
  // The items fill clt::Lamina by position, in its declaration order. Reordering either side would
  // swap properties without a compile error, since they are all doubles.
  m.lamina = {py::cast<double>(t[1]), py::cast<double>(t[2]), py::cast<double>(t[3]),
              py::cast<double>(t[4]), py::cast<double>(t[5]), py::cast<double>(t[6]),
              py::cast<double>(t[7]), py::cast<double>(t[8])};
  m.thickness = py::cast<double>(t[9]);
  // None leaves m.strengths empty. Such a material can still be analysed for stresses, but batch
  // refuses it when the criteria are asked for.
  if (!t[10].is_none()) {
    const auto s = py::cast<py::tuple>(t[10]);
    if (s.size() != 5) throw py::value_error("a strengths tuple has 5 items");
    m.strengths =
        clt::Strengths{py::cast<double>(s[0]), py::cast<double>(s[1]), py::cast<double>(s[2]),
                       py::cast<double>(s[3]), py::cast<double>(s[4])};
  }
  // The criterion parameters are read whether or not there are strengths, so the last three items
  // must always be numbers.
  m.criterion_parameters.f12_star = py::cast<double>(t[11]);
  m.criterion_parameters.p_perp_par_t = py::cast<double>(t[12]);
  m.criterion_parameters.p_perp_par_c = py::cast<double>(t[13]);
  return m;
}

// Keeps the order of the sequence, because plies refer to a material by its position in it.
std::vector<clt::Material> materials_from(const py::sequence& materials) {
  std::vector<clt::Material> out;
  for (const py::handle item : materials) out.push_back(material_from(item));
  return out;
}

clt::Laminate laminate_from(const py::sequence& materials, const py::sequence& plies) {
  clt::Laminate laminate;
  laminate.materials = materials_from(materials);
  for (const py::handle item : plies) {
    const auto t = py::cast<py::tuple>(item);
    if (t.size() != 3) throw py::value_error("a ply tuple has 3 items");
    // The index is cast to an unsigned type, so a negative one fails in the cast. One past the
    // last material is not checked here and is passed on to the core. In a batch, by contrast,
    // negative indices get as far as the worker threads.
    laminate.plies.push_back(
        {py::cast<std::size_t>(t[0]), py::cast<double>(t[1]), py::cast<double>(t[2])});
  }
  return laminate;
}

std::vector<clt::LoadCase> load_cases_from(const py::sequence& cases) {
  std::vector<clt::LoadCase> out;
  for (const py::handle item : cases) {
    const auto t = py::cast<py::tuple>(item);
    // The four-item form is a case without prescribed deformations: c.prescribed then keeps its
    // default. A fifth item is checked and read below.
    if (t.size() != 4 && t.size() != 5) throw py::value_error("a load case tuple has 4 or 5 items");
    clt::LoadCase c;
    c.name = py::cast<std::string>(t[0]);
    const auto r = py::cast<py::sequence>(t[1]);
    if (r.size() != 6) throw py::value_error("a load case has six resultants");
    for (std::size_t i = 0; i < 6; ++i) c.resultants[i] = py::cast<double>(r[i]);
    c.delta_t = py::cast<double>(t[2]);
    c.delta_c = py::cast<double>(t[3]);
    if (t.size() == 5) {
      // The prescribed deformations: six numbers or None.
      const auto p = py::cast<py::sequence>(t[4]);
      if (p.size() != 6) throw py::value_error("a load case prescribes six deformations or None");
      for (std::size_t i = 0; i < 6; ++i) {
        // Each component is decided on its own: (0.001, None, None, None, None, None) prescribes
        // the first and leaves the other five as they were.
        if (!p[i].is_none()) c.prescribed[i] = py::cast<double>(p[i]);
      }
    }
    out.push_back(std::move(c));
  }
  return out;
}

// ---- The model and results into Python ----

py::tuple material_tuple(const clt::Material& m) {
  // The inverse of material_from: the same 14 items in the same order, so what read_file or the
  // material library returns can be handed straight back to analyse. Change the two functions
  // together.
  const clt::Lamina& l = m.lamina;
  py::object strengths = py::none();
  if (m.strengths) {
    const clt::Strengths& s = *m.strengths;
    strengths = py::make_tuple(s.xt, s.xc, s.yt, s.yc, s.s);
  }
  return py::make_tuple(m.name, l.e1, l.e2, l.nu12, l.g12, l.alpha1, l.alpha2, l.beta1, l.beta2,
                        m.thickness, strengths, m.criterion_parameters.f12_star,
                        m.criterion_parameters.p_perp_par_t, m.criterion_parameters.p_perp_par_c);
}

// The memory is not initialised, so each caller must write every element before the array reaches
// Python. The layout is C order, which the running pointers of the functions below rely on.
py::array_t<double> array(std::vector<py::ssize_t> shape) {
  return py::array_t<double>(std::move(shape));
}

// Copies the values, so the array stays valid after the core's result is destroyed. The length is
// part of the type, and the shape follows from it.
template <std::size_t N>
py::array_t<double> vector_array(const std::array<double, N>& v) {
  py::array_t<double> a = array({static_cast<py::ssize_t>(N)});
  std::copy(v.begin(), v.end(), a.mutable_data());
  return a;
}

py::array_t<double> matrix_array(const clt::Matrix6d& m) {
  py::array_t<double> a = array({6, 6});
  double* p = a.mutable_data();
  // std::copy returns the position after the last element written, so the rows follow one another:
  // element [2][3] lands at 2 * 6 + 3 = 15, where numpy looks for it.
  for (const clt::Vector6d& row : m) p = std::copy(row.begin(), row.end(), p);
  return a;
}

py::dict stiffness_dict(const clt::LaminateStiffness& s) {
  py::dict d;
  d["thickness"] = s.thickness;
  d["abd"] = matrix_array(s.abd);
  d["compliance"] = matrix_array(s.compliance);
  const clt::LaminateConstants& e = s.constants;
  // The same seven constants in the same order as the columns of the batch's "constants" array.
  d["constants"] = py::make_tuple(e.ex, e.ey, e.gxy, e.nu_xy, e.nu_yx, e.efx, e.efy);
  py::array_t<double> z = array({static_cast<py::ssize_t>(s.plies.size() + 1)});
  double* p = z.mutable_data();
  // The array holds the interfaces, one more than the plies: 8 plies give 9 heights. It starts
  // with the bottom of the first ply, followed by the top of each ply, which is taken as the
  // bottom of the next. Without plies it is the single value 0.
  p[0] = s.plies.empty() ? 0 : s.plies.front().z_bottom;
  for (std::size_t k = 0; k < s.plies.size(); ++k) p[k + 1] = s.plies[k].z_top;
  d["z"] = z;
  return d;
}

// Flattens one load case into arrays indexed by ply, then face, then component. The set of keys
// does not depend on with_strengths: without strengths the last four are None, so the Python side
// can look them up without testing first.
py::dict case_dict(const clt::CaseResult& c, bool with_strengths) {
  const auto n = static_cast<py::ssize_t>(c.plies.size());
  py::dict d;
  d["hygrothermal"] = vector_array(c.hygrothermal);
  d["midplane"] = vector_array(c.midplane);
  py::array_t<double> z = array({n, clt::kFaceCount});
  py::array_t<double> strain_xy = array({n, clt::kFaceCount, 3});
  py::array_t<double> strain_12 = array({n, clt::kFaceCount, 3});
  py::array_t<double> stress_xy = array({n, clt::kFaceCount, 3});
  py::array_t<double> stress_12 = array({n, clt::kFaceCount, 3});
  double* pz = z.mutable_data();
  // One write position per array, in the order strain_xy, strain_12, stress_xy, stress_12. Each
  // moves on by three doubles per face, so the loops must visit plies and faces in the order of
  // the axes.
  double* p[4] = {strain_xy.mutable_data(), strain_12.mutable_data(), stress_xy.mutable_data(),
                  stress_12.mutable_data()};
  for (const clt::PlyResponse& ply : c.plies) {
    for (const clt::FaceResponse& face : ply.faces) {
      *pz++ = face.z;
      p[0] = std::copy(face.strain_xy.begin(), face.strain_xy.end(), p[0]);
      p[1] = std::copy(face.strain_12.begin(), face.strain_12.end(), p[1]);
      p[2] = std::copy(face.stress_xy.begin(), face.stress_xy.end(), p[2]);
      p[3] = std::copy(face.stress_12.begin(), face.stress_12.end(), p[3]);
    }
  }
  d["z"] = z;
  d["strain_xy"] = strain_xy;
  d["strain_12"] = strain_12;
  d["stress_xy"] = stress_xy;
  d["stress_12"] = stress_12;
  // Returns before the strength fields of the faces are read.
  if (!with_strengths) {
    d["ratios"] = py::none();
    d["modes"] = py::none();
    d["puck_fracture_angle"] = py::none();
    d["first_ply"] = py::none();
    return d;
  }
  py::array_t<double> ratios = array({n, clt::kFaceCount, static_cast<py::ssize_t>(kC)});
  py::array_t<std::uint8_t> modes(
      {n, static_cast<py::ssize_t>(clt::kFaceCount), static_cast<py::ssize_t>(kC)});
  // pr and pm advance together, so ratios[k, f, c] and modes[k, f, c] describe the same ply, face
  // and criterion. The mode is stored even where the ratio is NaN.
  double* pr = ratios.mutable_data();
  std::uint8_t* pm = modes.mutable_data();
  for (const clt::PlyResponse& ply : c.plies) {
    for (const clt::FaceResponse& face : ply.faces) {
      for (const clt::StrengthRatio& r : face.ratios) {
        *pr++ = r.value ? *r.value : kNaN;
        *pm++ = static_cast<std::uint8_t>(r.mode);
      }
    }
  }
  d["ratios"] = ratios;
  d["modes"] = modes;
  // One angle per face, with no criterion axis. It is NaN where the core gives none.
  py::array_t<double> angles = array({n, clt::kFaceCount});
  double* pa = angles.mutable_data();
  for (const clt::PlyResponse& ply : c.plies) {
    for (const clt::FaceResponse& face : ply.faces) {
      *pa++ = face.puck_fracture_angle ? *face.puck_fracture_angle : kNaN;
    }
  }
  d["puck_fracture_angle"] = angles;
  py::list first;
  // One tuple (ratio, ply, face, mode) per criterion, in the core's order. A criterion without a
  // ratio gives (None, 0, -1, 0); plies count from 1, so 0 cannot be mistaken for a real one.
  for (const clt::FirstPlyFailure& f : c.first_ply_failure) {
    first.append(f.ratio ? py::make_tuple(*f.ratio, f.ply, static_cast<int>(f.face),
                                          static_cast<int>(f.mode))
                         : py::make_tuple(py::none(), 0, -1, 0));
  }
  d["first_ply"] = first;
  return d;
}

// The stiffness entries sit at the top level of the dict, as they belong to the laminate, while
// what depends on the load goes into "cases", in the order the cases were given.
py::dict analysis_dict(const clt::Analysis& a) {
  py::dict d = stiffness_dict(a.stiffness);
  d["with_strengths"] = a.with_strengths;
  py::list cases;
  for (const clt::CaseResult& c : a.cases) cases.append(case_dict(c, a.with_strengths));
  d["cases"] = cases;
  return d;
}

// ---- The functions of the module ----

py::dict analyse(const py::sequence& materials, const py::sequence& plies,
                 const py::sequence& cases) {
  // Everything that touches Python objects is converted to plain C++ values here, while the
  // interpreter lock is still held.
  const clt::Laminate laminate = laminate_from(materials, plies);
  const std::vector<clt::LoadCase> load_cases = load_cases_from(cases);
  clt::Analysis a;
  {
    // Other Python threads run during the analysis. If it throws, unwinding destroys this object
    // and takes the lock back before translate builds the Python error. The result is declared
    // outside the block so that the dict can be made from it once the lock is held again.
    const py::gil_scoped_release release;
    a = clt::analyse(laminate, load_cases);
  }
  return analysis_dict(a);
}

// A FileError in `source`, or in the file it names (a user's material library).
[[noreturn]] void raise_file_error(const clt::FileError& e, const std::string& source) {
  // The arguments are the message, line, column and source, in the order the Python class receives
  // them. An error that names no source of its own is attributed to the text being read.
  raise("FileError", py::make_tuple(e.what(), e.where().line, e.where().column,
                                    e.source().empty() ? source : e.source()));
}

// The materials of a library as material tuples, by name in the library's key order.
py::list library_tuples(const clt::MaterialLibrary& library) {
  py::list materials;
  for (const clt::Material& m : library.materials) materials.append(material_tuple(m));
  return materials;
}

// The user's libraries given as (text, source) pairs, read.
std::vector<clt::MaterialLibrary> read_libraries(const py::sequence& libraries) {
  std::vector<clt::MaterialLibrary> read;
  for (const py::handle item : libraries) {
    const auto pair = item.cast<py::tuple>();
    const auto text = pair[0].cast<std::string>();
    const auto source = pair[1].cast<std::string>();
    try {
      // The libraries keep the order in which they were given. The first one that cannot be read
      // ends the call, and its error carries its own source and not the laminate file's.
      read.push_back(clt::read_material_library(text, source));
    } catch (const clt::FileError& e) {
      raise_file_error(e, source);
    }
  }
  return read;
}

// The options hold pointers into the vector and own nothing. The vector must therefore outlive
// every use of the options and must not grow meanwhile; callers keep it in a local variable, never
// a temporary.
clt::ReadOptions read_options(const std::vector<clt::MaterialLibrary>& libraries) {
  clt::ReadOptions options;
  for (const clt::MaterialLibrary& library : libraries) options.libraries.push_back(&library);
  return options;
}

py::list material_library() { return library_tuples(clt::material_library()); }

py::list read_material_library(const std::string& text, const std::string& source) {
  try {
    return library_tuples(clt::read_material_library(text, source));
  } catch (const clt::FileError& e) {
    // raise_file_error does not return, which is why no return statement follows the handler.
    raise_file_error(e, source);
  }
}

// Only reads and converts, without analysing. The materials, plies and cases come out in the tuple
// forms that laminate_from and load_cases_from accept, so they can be passed on to analyse,
// progressive or envelope unchanged.
py::dict read_file(const std::string& text, const std::string& source,
                   const py::sequence& libraries) {
  const std::vector<clt::MaterialLibrary> user = read_libraries(libraries);
  clt::LaminateFile file;
  try {
    file = clt::read_laminate_file(text, source, read_options(user));
  } catch (const clt::FileError& e) {
    raise_file_error(e, source);
  }
  py::list materials, plies, cases, case_at;
  for (const clt::Material& m : file.laminate.materials) materials.append(material_tuple(m));
  for (const clt::Ply& p : file.laminate.plies) {
    plies.append(py::make_tuple(p.material, p.angle, p.thickness));
  }
  for (const clt::LoadCase& c : file.load_cases) {
    const clt::Vector6d& r = c.resultants;
    py::list prescribed;
    for (const std::optional<double>& p : c.prescribed) {
      // An absent value becomes None and not 0, because 0 is itself a deformation that can be
      // prescribed.
      prescribed.append(p ? py::object(py::float_(*p)) : py::object(py::none()));
    }
    // The five-item form is written for every case, even when nothing is prescribed; the last item
    // is then six times None.
    cases.append(py::make_tuple(c.name, py::make_tuple(r[0], r[1], r[2], r[3], r[4], r[5]),
                                c.delta_t, c.delta_c, py::tuple(prescribed)));
  }
  for (const clt::SourcePosition& at : file.load_case_at) {
    case_at.append(py::make_tuple(at.line, at.column));
  }
  py::dict d;
  d["materials"] = materials;
  d["plies"] = plies;
  d["cases"] = cases;
  d["laminate_at"] = py::make_tuple(file.laminate_at.line, file.laminate_at.column);
  d["case_at"] = case_at;
  d["degradation"] = file.progressive.degradation;
  return d;
}

// What the laminate program does with a file: read it, analyse it with errors placed in it.
py::dict analyse_file(const std::string& text, const std::string& source,
                      const py::sequence& libraries) {
  const std::vector<clt::MaterialLibrary> user = read_libraries(libraries);
  // The try block spans the analysis as well as the reading, so a FileError from either is
  // reported with the source.
  try {
    const clt::LaminateFile file = clt::read_laminate_file(text, source, read_options(user));
    clt::Analysis a;
    {
      // The inner block matters: on an exception the lock is taken back as the block is left,
      // before the handler below creates Python objects.
      const py::gil_scoped_release release;
      a = clt::analyse_file(file);
    }
    return analysis_dict(a);
  } catch (const clt::FileError& e) {
    raise_file_error(e, source);
  }
}

// ---- Progressive failure and failure envelopes ----

// One criterion's progressive failure: {"events": [{"load_factor", "plies", "modes",
// "cascade", "midplane_before", "midplane_after"}], "last_ply_failure", "stop"}.
py::dict progressive_dict(const clt::ProgressiveFailure& p) {
  py::list events;
  for (const clt::ProgressiveEvent& e : p.events) {
    py::dict event;
    event["load_factor"] = e.load_factor;
    py::list plies, modes;
    // The lists are grown item by item and then turned into tuples, since a tuple has a fixed
    // size. Plies and modes are separate tuples, each in the order of its vector in the event.
    for (const int k : e.plies) plies.append(k);
    for (const clt::FailureMode mode : e.modes) modes.append(clt::failure_mode_name(mode));
    event["plies"] = py::tuple(plies);
    event["modes"] = py::tuple(modes);
    event["cascade"] = e.cascade;
    event["midplane_before"] = vector_array(e.midplane_before);
    // None where the event carries no deformation after it, in contrast to midplane_before, which
    // is always an array.
    event["midplane_after"] =
        e.midplane_after ? py::object(vector_array(*e.midplane_after)) : py::object(py::none());
    events.append(event);
  }
  py::dict d;
  d["events"] = events;
  d["last_ply_failure"] =
      p.last_ply_failure ? py::object(py::float_(*p.last_ply_failure)) : py::object(py::none());
  d["stop"] = std::string(clt::progressive_stop_name(p.stop));
  return d;
}

// Per load case, a dict by criterion key (kProgressiveCriteria's order).
py::list progressive_list(const std::vector<clt::ProgressiveFailures>& all) {
  py::list cases;
  for (const clt::ProgressiveFailures& failures : all) {
    py::dict d;
    for (std::size_t c = 0; c < clt::kProgressiveCriterionCount; ++c) {
      // The criterion is known only by its position c, so failures[c] and kProgressiveCriteria[c]
      // must stay in the same order. The explicit string makes a Python str of the key.
      d[py::str(std::string(clt::kProgressiveCriteria[c].key))] = progressive_dict(failures[c]);
    }
    cases.append(d);
  }
  return cases;
}

// Converts the input, computes without the interpreter lock and builds the result with it, like
// analyse. The degradation factor goes to the core without being checked here.
py::list progressive(const py::sequence& materials, const py::sequence& plies,
                     const py::sequence& cases, double degradation) {
  const clt::Laminate laminate = laminate_from(materials, plies);
  const std::vector<clt::LoadCase> load_cases = load_cases_from(cases);
  std::vector<clt::ProgressiveFailures> all;
  {
    const py::gil_scoped_release release;
    all = clt::progressive_failures(laminate, load_cases, clt::ProgressiveOptions{degradation});
  }
  return progressive_list(all);
}

// The points lambda (cos phi, sin phi) of each ray as a (rays, 2) array, NaN where the ray
// never fails: the same products as the laminate program's JSON report.
py::array_t<double> envelope_points(const std::vector<std::optional<double>>& lambda) {
  // ray_direction needs the number of rays as well as the index, so the vector must hold an entry
  // for each ray, also for those that never fail. Dropping one would turn all the others.
  const int n = static_cast<int>(lambda.size());
  py::array_t<double> a = array({n, 2});
  double* p = a.mutable_data();
  for (int i = 0; i < n; ++i) {
    double c = 0, s = 0;
    // Writes the direction into c and s. With (0.6, 0.8) and a lambda of 10 the row is (6, 8);
    // without a lambda both numbers are NaN, and the row still takes its place.
    clt::ray_direction(i, n, c, s);
    *p++ = lambda[i] ? *lambda[i] * c : kNaN;
    *p++ = lambda[i] ? *lambda[i] * s : kNaN;
  }
  return a;
}

// {"axes": (a, b), "rays", "case" (its name or None), "angles", "first_ply": {key: points},
// "last_ply": {key: points}}; first_ply keyed by kCriteria, last_ply by kProgressiveCriteria.
py::dict envelope_dict(const clt::Envelope& v, const std::vector<clt::LoadCase>& load_cases) {
  py::dict d;
  d["axes"] = py::make_tuple(std::string(clt::kResultantAxisNames[v.request.axes[0]]),
                             std::string(clt::kResultantAxisNames[v.request.axes[1]]));
  d["rays"] = v.request.rays;
  // The request stores an index, so load_cases must be the very list the envelope was computed
  // with.
  d["case"] = v.request.load_case ? py::object(py::str(load_cases[*v.request.load_case].name))
                                  : py::object(py::none());
  py::array_t<double> angles = array({static_cast<py::ssize_t>(v.angles.size())});
  std::copy(v.angles.begin(), v.angles.end(), angles.mutable_data());
  d["angles"] = angles;
  py::dict first, last;
  for (std::size_t c = 0; c < clt::kCriterionCount; ++c) {
    // Every key is present whichever parts were computed; an empty vector of lambdas gives an
    // array of shape (0, 2).
    first[py::str(std::string(clt::kCriteria[c].key))] = envelope_points(v.first_ply[c]);
  }
  for (std::size_t c = 0; c < clt::kProgressiveCriterionCount; ++c) {
    last[py::str(std::string(clt::kProgressiveCriteria[c].key))] = envelope_points(v.last_ply[c]);
  }
  d["first_ply"] = first;
  d["last_ply"] = last;
  return d;
}

// Turns the name of an axis into its index among the resultants. An unknown name is refused as a
// ValueError before anything is computed.
int axis_index(const std::string& name) {
  const std::optional<int> axis = clt::resultant_axis(name);
  if (!axis) {
    throw py::value_error("unknown envelope axis \"" + name +
                          "\" (the axes are Nx, Ny, Nxy, Mx, My and Mxy)");
  }
  return *axis;
}

// The envelope in the plane of the axes named `axes`, holding `cases[0]` when `cases` holds
// one load case.
py::dict envelope(const py::sequence& materials, const py::sequence& plies,
                  const std::string& axis_a, const std::string& axis_b, int rays,
                  const py::sequence& cases, double degradation, const std::string& parts) {
  const clt::Laminate laminate = laminate_from(materials, plies);
  const std::vector<clt::LoadCase> load_cases = load_cases_from(cases);
  clt::EnvelopeRequest request;
  // The order is kept: axis_a gives the first column of the points and axis_b the second.
  request.axes = {axis_index(axis_a), axis_index(axis_b)};
  request.rays = rays;
  // A list that is not empty selects its first case, and an empty one leaves the envelope without
  // a held load case.
  if (!load_cases.empty()) request.load_case = 0;
  // Any text other than "first" or "last" selects both parts.
  const clt::EnvelopeParts which = parts == "first"  ? clt::EnvelopeParts::kFirstPly
                                   : parts == "last" ? clt::EnvelopeParts::kLastPly
                                                     : clt::EnvelopeParts::kBoth;
  clt::Envelope v;
  {
    const py::gil_scoped_release release;
    v = clt::failure_envelope(laminate, request, load_cases,
                              clt::ProgressiveOptions{degradation}, which);
  }
  return envelope_dict(v, load_cases);
}

// The envelopes a laminate file asks for ([[envelopes]]), as the laminate program computes
// them, errors placed in the file.
py::list envelopes_of_file(const std::string& text, const std::string& source,
                           const py::sequence& libraries) {
  const std::vector<clt::MaterialLibrary> user = read_libraries(libraries);
  // As in analyse_file, the reading and the computation share one handler, and the lock is held
  // again by the time it runs.
  try {
    const clt::LaminateFile file = clt::read_laminate_file(text, source, read_options(user));
    std::vector<clt::Envelope> envelopes;
    {
      const py::gil_scoped_release release;
      envelopes = clt::envelopes_of_file(file);
    }
    py::list list;
    // The case index of each envelope refers to the file's own load cases, so the names are looked
    // up there.
    for (const clt::Envelope& v : envelopes) list.append(envelope_dict(v, file.load_cases));
    return list;
  } catch (const clt::FileError& e) {
    raise_file_error(e, source);
  }
}

// Called only for the exception: the stiffness itself is discarded, and a refusal reaches Python
// through translate. The other fields of the lamina keep their defaults.
void check_lamina(double e1, double e2, double nu12, double g12) {
  clt::reduced_stiffness(clt::Lamina{e1, e2, nu12, g12});
}

py::list criteria() {
  py::list out;
  for (const clt::Criterion& c : clt::kCriteria) {
    py::list modes;
    for (auto mode : {clt::FailureMode::kFibre, clt::FailureMode::kMatrix, clt::FailureMode::kShear,
                      clt::FailureMode::kA, clt::FailureMode::kB, clt::FailureMode::kC}) {
      // c.modes is a bit mask in which each mode has its own bit. The names come out in the order
      // of the list above, whatever the mask, and kNone is left out of that list.
      if (c.modes & static_cast<unsigned>(mode)) modes.append(clt::failure_mode_name(mode));
    }
    out.append(py::make_tuple(c.key, c.title, py::tuple(modes)));
  }
  return out;
}

// The keys are the integers stored in the "modes" and "first_mode" arrays and in the last item of
// the "first_ply" tuples. kNone is included because those results can contain it.
py::dict failure_modes() {
  py::dict out;
  for (auto mode : {clt::FailureMode::kNone, clt::FailureMode::kFibre, clt::FailureMode::kMatrix,
                    clt::FailureMode::kShear, clt::FailureMode::kA, clt::FailureMode::kB,
                    clt::FailureMode::kC}) {
    out[py::int_(static_cast<int>(mode))] = clt::failure_mode_name(mode);
  }
  return out;
}

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;
using IndexArray = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>;

void require_shape(const py::array& a, const char* name, std::vector<py::ssize_t> shape) {
  // The number of axes is compared first, and a mismatch keeps the loop from running, so
  // a.shape(i) is never asked for an axis the array lacks.
  bool same = a.ndim() == static_cast<py::ssize_t>(shape.size());
  for (std::size_t i = 0; same && i < shape.size(); ++i) same = a.shape(i) == shape[i];
  if (!same) throw py::value_error(std::string(name) + " has the wrong shape");
}

// The pool the batch's result arrays come from. Never destroyed: an array may outlive the
// module's statics at the interpreter's exit.
BufferPool& batch_buffers() {
  // The pool keeps at most 256 << 20 = 268,435,456 bytes between batches. The pointer is a local
  // static, so the pool is created on first use, once even if several threads arrive together.
  static auto* const pool = new BufferPool(std::size_t{256} << 20);
  return *pool;
}

// An uninitialised C-order array whose memory comes from batch_buffers() and goes back there
// when the array is gone.
template <typename T>
py::array_t<T> pooled_array(const std::vector<py::ssize_t>& shape) {
  // The size travels with the pointer because give_back files the buffer under it, and it must
  // equal the size passed to acquire.
  struct Owner {
    void* buffer;
    std::size_t bytes;
  };
  std::size_t bytes = sizeof(T);
  // Shape (20000, 6, 6) of doubles comes to 8 * 720,000 = 5,760,000 bytes. An extent of 0 makes
  // the product 0, for which the pool still returns a valid pointer.
  for (const py::ssize_t extent : shape) bytes *= static_cast<std::size_t>(extent);
  auto* owner = new Owner{batch_buffers().acquire(bytes), bytes};
  py::capsule base;
  try {
    // The capsule becomes the owner of the buffer. The lambda captures nothing, as the capsule
    // takes a plain function pointer, and everything it needs comes through p. It runs when the
    // last reference to the capsule goes.
    base = py::capsule(owner, [](void* p) {
      const auto* o = static_cast<Owner*>(p);
      batch_buffers().give_back(o->buffer, o->bytes);
      delete o;
    });
  } catch (...) {
    // Without a capsule nothing would ever run the destructor above, so the buffer and its record
    // are released by hand.
    batch_buffers().give_back(owner->buffer, owner->bytes);
    delete owner;
    throw;
  }
  // Given a base, numpy uses the memory in place and holds a reference to the capsule; without
  // one, pybind11 would copy the data. If this constructor throws, the capsule still gives the
  // buffer back.
  return py::array_t<T>(shape, static_cast<T*>(owner->buffer), base);
}

// Checks the shapes, points BatchInput at the callers' arrays and BatchOutput at new ones, and
// runs analyse_batch without the interpreter lock. The worker threads index raw pointers without
// bounds checks, so every extent must be verified here.
py::dict batch(const py::sequence& material_tuples, const IndexArray& material,
               const DoubleArray& angle, const DoubleArray& thickness,
               const DoubleArray& resultants, const DoubleArray& delta_t,
               const DoubleArray& delta_c, bool stresses, bool ratios, bool criteria,
               unsigned threads) {
  const std::vector<clt::Material> materials = materials_from(material_tuples);
  // The angles fix N and n, and the loads fix L, so the number of axes of these two is checked
  // before their extents are read.
  if (angle.ndim() != 2) throw py::value_error("angles must be an (N, n) array");
  if (resultants.ndim() != 3) throw py::value_error("loads must be an (N, L, 6) array");
  const py::ssize_t N = angle.shape(0), n = angle.shape(1), L = resultants.shape(1);
  // One row (the first axis 1) stands for every laminate.
  const auto rows = [N](const py::array& a) -> py::ssize_t {
    // Gives the first extent the array is expected to have: 1 if it is a single row, otherwise N,
    // so that a wrong count then fails in require_shape. With N = 1000 and n = 8, material may be
    // (1000, 8) or (1, 8), but not (10, 8).
    return a.ndim() > 0 && a.shape(0) == 1 ? 1 : N;
  };
  require_shape(material, "material", {rows(material), n});
  require_shape(thickness, "thickness", {rows(thickness), n});
  require_shape(resultants, "loads", {rows(resultants), L, 6});
  require_shape(delta_t, "delta_T", {rows(delta_t), L});
  require_shape(delta_c, "delta_C", {rows(delta_c), L});
  if (criteria) {
    for (const clt::Material& m : materials) {
      // The worker dereferences the strengths of every material without testing them, so a missing
      // set has to be refused before the threads start, even if no ply uses that material.
      if (!m.strengths) throw py::value_error("the criteria need every material's strengths");
    }
  }

  BatchInput in;
  // This is a view of the local vector, which therefore has to live until analyse_batch returns.
  in.materials = materials;
  in.count = static_cast<std::size_t>(N);
  in.plies = static_cast<std::size_t>(n);
  in.cases = static_cast<std::size_t>(L);
  // The argument types force C order and the element type, converting where necessary, so the data
  // can be read as one contiguous block. The references held by the caller keep it alive.
  in.material = material.data();
  in.angle = angle.data();
  in.thickness = thickness.data();
  in.resultants = resultants.data();
  in.delta_t = delta_t.data();
  in.delta_c = delta_c.data();
  // True only for a single row standing for several laminates. With N = 1 the flag is false, and
  // row 0 is read either way.
  in.shared_material = rows(material) != N;
  in.shared_thickness = rows(thickness) != N;
  in.shared_resultants = rows(resultants) != N;
  in.shared_delta_t = rows(delta_t) != N;
  in.shared_delta_c = rows(delta_c) != N;

  py::dict d;
  BatchOutput out;
  const auto add = [&](const char* key, auto a) {
    // The dict holds a reference to the array, so the pointer returned stays valid after the local
    // handle a is gone.
    d[key] = a;
    return a.mutable_data();
  };
  out.thickness = add("thickness", pooled_array<double>({N}));
  out.abd = add("abd", pooled_array<double>({N, 6, 6}));
  out.compliance = add("compliance", pooled_array<double>({N, 6, 6}));
  out.constants = add("constants", pooled_array<double>({N, 7}));
  out.hygrothermal = add("hygrothermal", pooled_array<double>({N, L, 6}));
  out.midplane = add("midplane", pooled_array<double>({N, L, 6}));
  if (stresses) {
    out.z = add("z", pooled_array<double>({N, n, clt::kFaceCount}));
    // The four strain and stress arrays must be set together: the worker tests only stress_12 and
    // then writes all of them.
    out.strain_xy = add("strain_xy", pooled_array<double>({N, L, n, clt::kFaceCount, 3}));
    out.strain_12 = add("strain_12", pooled_array<double>({N, L, n, clt::kFaceCount, 3}));
    out.stress_xy = add("stress_xy", pooled_array<double>({N, L, n, clt::kFaceCount, 3}));
    out.stress_12 = add("stress_12", pooled_array<double>({N, L, n, clt::kFaceCount, 3}));
  }
  if (criteria) {
    const auto C = static_cast<py::ssize_t>(kC);
    // The ratios argument has an effect only together with the criteria, since the worker computes
    // no ratios otherwise.
    if (ratios) out.ratios = add("ratios", pooled_array<double>({N, L, n, clt::kFaceCount, C}));
    out.first_ratio = add("first_ratio", pooled_array<double>({N, L, C}));
    out.first_ply = add("first_ply", pooled_array<std::int32_t>({N, L, C}));
    out.first_face = add("first_face", pooled_array<std::int8_t>({N, L, C}));
    out.first_mode = add("first_mode", pooled_array<std::uint8_t>({N, L, C}));
  }

  std::optional<BatchFailure> failure;
  {
    // From here to the end of the block no Python object may be created, copied or released. The
    // arrays stay alive through d and the arguments.
    const py::gil_scoped_release release;
    // A request for 0 threads becomes 1; analyse_batch itself limits the number from above.
    failure = analyse_batch(in, out, criteria, std::max(1u, threads));
  }
  // The failure is returned and not thrown, so the message can be given its position, as in
  // "laminate 12, load case 3: " before the core's text. The load case is left out when the
  // failure concerns the laminate itself.
  if (failure) {
    std::string where = "laminate " + std::to_string(failure->laminate);
    if (failure->load_case != clt::AnalysisError::kNoCase) {
      where += ", load case " + std::to_string(failure->load_case);
    }
    // Passes a fourth argument, the index of the laminate, which translate does not. The exception
    // also drops d, so partly written arrays never reach the caller and their buffers return to
    // the pool.
    raise("AnalysisError", py::make_tuple(where + ": " + failure->what, kind_name(failure->kind),
                                          index_or_none(failure->load_case), failure->laminate));
  }
  return d;
}

}  // namespace
}  // namespace clt_python

PYBIND11_MODULE(_core, m) {
  using namespace clt_python;
  m.doc() = "The laminate analysis core (classical lamination theory) for the clt package.";
  // Covers AnalysisError and LayupCodeError for the functions below that let them escape.
  // FileError is not among them, which is why each function that reads text catches it itself.
  py::register_exception_translator(translate);
  m.def("analyse", &analyse, py::arg("materials"), py::arg("plies"), py::arg("cases"),
        "The analysis of a laminate under its load cases, as a dict of arrays.");
  m.def("read_file", &read_file, py::arg("text"), py::arg("source"),
        py::arg("libraries") = py::tuple(),
        "The materials, plies and load cases of a laminate file's text; libraries: the "
        "(text, source) of the user's material libraries.");
  m.def("analyse_file", &analyse_file, py::arg("text"), py::arg("source"),
        py::arg("libraries") = py::tuple(),
        "The analysis of a laminate file's text, as the laminate program makes it.");
  m.def("material_library", &material_library,
        "The shipped material library's materials, as material tuples (thickness 0 where "
        "the source gives none).");
  m.def("read_material_library", &read_material_library, py::arg("text"), py::arg("source"),
        "The materials of a user's material library text, as material tuples.");
  // Bound to the core's function directly: pybind11 converts the argument and the result, and a
  // bad code becomes a Python LayupCodeError through translate.
  m.def("parse_layup", &clt::parse_layup_code, py::arg("code"),
        "The ply angles of a stacking-sequence code, bottom ply first.");
  m.def("progressive", &progressive, py::arg("materials"), py::arg("plies"), py::arg("cases"),
        py::arg("degradation") = clt::kDefaultDegradation,
        "The progressive failure (ply discount) of a laminate under each load case: per case "
        "a dict by criterion key of {events, last_ply_failure, stop}.");
  m.def("envelope", &envelope, py::arg("materials"), py::arg("plies"), py::arg("axis_a"),
        py::arg("axis_b"), py::arg("rays"), py::arg("cases"),
        py::arg("degradation") = clt::kDefaultDegradation, py::arg("parts") = "both",
        "The failure envelope in the plane of two resultants, holding the one load case of "
        "`cases` if it has one; parts: \"first\", \"last\" or \"both\".");
  m.def("envelopes_of_file", &envelopes_of_file, py::arg("text"), py::arg("source"),
        py::arg("libraries") = py::tuple(),
        "The failure envelopes a laminate file's [[envelopes]] tables ask for, as the "
        "laminate program computes them.");
  m.def("check_lamina", &check_lamina, py::arg("E1"), py::arg("E2"), py::arg("nu12"),
        py::arg("G12"), "Refuses a lamina whose reduced stiffness is not positive definite.");
  m.def("criteria", &criteria, "The failure criteria: (key, title, modes) in the core's order.");
  m.def("failure_modes", &failure_modes, "Failure mode codes and their names.");
  m.def("analyse_batch", &batch, py::arg("materials"), py::arg("material"), py::arg("angle"),
        py::arg("thickness"), py::arg("loads"), py::arg("delta_T"), py::arg("delta_C"),
        py::arg("stresses"), py::arg("ratios"), py::arg("criteria"), py::arg("threads"),
        "Many laminates of n plies, spread over threads with the interpreter lock released.");
  m.def(
      "batch_memory_kept", [] { return batch_buffers().kept(); },
      "The bytes analyse_batch keeps for its next results.");
  m.def(
      "release_batch_memory", [] { batch_buffers().release_all(); },
      "Frees the memory analyse_batch keeps for its next results.");
  // hardware_concurrency may return 0 when the number is not known, so at least 1 is reported.
  m.def(
      "hardware_threads", [] { return std::max(1u, std::thread::hardware_concurrency()); },
      "The number of threads the machine runs at once.");
  m.attr("face_count") = clt::kFaceCount;
  m.attr("default_degradation") = clt::kDefaultDegradation;
  // Pairs of key and title, whose keys are the ones used in the progressive results and in the
  // "last_ply" dict of an envelope.
  py::list progressive_keys;
  for (const clt::ProgressiveCriterion& c : clt::kProgressiveCriteria) {
    progressive_keys.append(py::make_tuple(std::string(c.key), std::string(c.title)));
  }
  m.attr("progressive_criteria") = py::tuple(progressive_keys);
}
