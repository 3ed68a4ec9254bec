/*
 * Builds complete replies (status, content type, body) from the text of a laminate file: its
 * analysis as JSON, CSV or plain text, its stiffness by direction, or its contents as a JSON
 * model, and also lists the material library. A request parses its text anew and hands the result
 * to the clt functions for the numbers, and no state is kept here between calls. JSON is put
 * together by appending to strings, with file text passing through json_string and floating-point
 * values through shortest_text. A clt::FileError from reading or analysis becomes an error body
 * made by refused, which file_reply embeds in a 200 reply and the others send as a 422.
 */
#include "serve/api.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "clt/analysis_error.h"
#include "clt/lamination.h"
#include "clt_file/laminate_file.h"
#include "laminate/csv_report.h"
#include "laminate/json_report.h"
#include "laminate/report_output.h"
#include "laminate/report_text.h"
#include "laminate/text_report.h"

namespace serve {
namespace {

// The shortest decimal that reads back as exactly `x`, as the reports write it.
std::string shortest(double x) { return std::string(laminate::shortest_text(x).view()); }

constexpr std::string_view kJsonType = "application/json";

// A load case's prescribed deformations by axis, as the file names them.
constexpr std::string_view kPrescribedKeys[6] = {"eps_x",   "eps_y",   "gamma_xy",
                                                 "kappa_x", "kappa_y", "kappa_xy"};

// The command line's message for `e` (run_laminate.cc), `name` for the file's name.
Reply refused(const clt::FileError& e, std::string_view name = kRequestName) {
  // A line of 0 means the error has no position. With one, the message reads name:3:7: text;
  // without one, name: text. The position also goes into the body as separate numbers, so a client
  // need not parse the message.
  const clt::SourcePosition at = e.where();
  std::string message(name);
  if (at.line > 0) message += ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
  message += ": ";
  message += e.what();
  return {422, std::string(kJsonType), error_body(message, at.line, at.column)};
}

// An empty vector gives "[]", which is still valid JSON.
std::string array(const std::vector<double>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ", ";
    out += shortest(values[i]);
  }
  return out + "]";
}

// Appends in place, without the temporary string that shortest makes, as the page view writes
// several numbers for every face of every ply and case.
void append_number(std::string& out, double x) { out += laminate::shortest_text(x).view(); }

// [a, b, ...] of `count` numbers, the i-th value(i).
template <typename Value>
void append_column(std::string& out, std::size_t count, Value value) {
  out += '[';
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += ", ";
    append_number(out, value(i));
  }
  out += ']';
}

// The report of analyse_request's `page_view` (api.h).
std::string page_view_report(const clt::LaminateFile& input, const clt::Analysis& analysis,
                             const std::vector<clt::ProgressiveFailures>& progressive,
                             const std::vector<clt::Envelope>& envelopes) {
  // The report's writer over the laminate without its plies writes every case's "plies"
  // empty and everything else as it is.
  clt::Laminate bare = input.laminate;
  // Only the copy loses its plies; the ply count and the angles below still come from
  // input.laminate.
  bare.plies.clear();
  std::string out = "{\"report\": ";
  out += laminate::json_report(bare, input.load_cases, analysis, progressive, envelopes);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  // The report becomes the value of "report" inside a larger object, so its closing newlines are
  // dropped before this comma is added.
  out += ",\n \"plies\": [";
  const std::size_t n = input.laminate.plies.size();
  const std::vector<clt::PlyStiffness>& layers = analysis.stiffness.plies;
  // One object per load case, in the order of analysis.cases. Angles and heights do not depend on
  // the case but are repeated in each object, so that each stands on its own. The indexing relies
  // on analysis.stiffness.plies and every case's plies having n entries.
  for (std::size_t c = 0; c < analysis.cases.size(); ++c) {
    const std::vector<clt::PlyResponse>& plies = analysis.cases[c].plies;
    // Numbers all faces of the laminate in one run, ply by ply: with two faces to a ply, i = 5
    // would be face 1 of ply 2, both counted from 0.
    const auto face = [&](std::size_t i) -> const clt::FaceResponse& {
      return plies[i / clt::kFaceCount].faces[i % clt::kFaceCount];
    };
    out += c ? ",\n  {\"angle\": " : "\n  {\"angle\": ";
    append_column(out, n, [&](std::size_t k) { return input.laminate.plies[k].angle; });
    out += ",\n   \"z_bottom\": ";
    append_column(out, n, [&](std::size_t k) { return layers[k].z_bottom; });
    out += ",\n   \"z_top\": ";
    append_column(out, n, [&](std::size_t k) { return layers[k].z_top; });
    out += ",\n   \"z\": ";
    append_column(out, n * clt::kFaceCount, [&](std::size_t i) { return face(i).z; });
    const std::pair<const char*, clt::Vector3d clt::FaceResponse::*> series[] = {
        {"strain_xy", &clt::FaceResponse::strain_xy},
        {"stress_xy", &clt::FaceResponse::stress_xy},
        {"strain_12", &clt::FaceResponse::strain_12},
        {"stress_12", &clt::FaceResponse::stress_12}};
    // Each series is written component first: three arrays, each running over all the faces in the
    // order of "z", so any one of them can be plotted directly against "z".
    for (const auto& named : series) {
      const auto member = named.second;  // not a structured binding: the lambda captures it
      out += ",\n   \"" + std::string(named.first) + "\": [";
      for (std::size_t j = 0; j < 3; ++j) {
        if (j) out += ", ";
        append_column(out, n * clt::kFaceCount,
                      [&](std::size_t i) { return (face(i).*member)[j]; });
      }
      out += ']';
    }
    // Without strengths the key is left out altogether, rather than written with nulls.
    if (analysis.with_strengths) {
      out += ",\n   \"lowest_ratio\": {";
      for (std::size_t r = 0; r < clt::kCriterionCount; ++r) {
        out += r ? ",\n     " : "";
        out += laminate::json_string(clt::kCriteria[r].key) + ": [";
        for (std::size_t k = 0; k < n; ++k) {
          // The lowest ratio over the ply's faces, skipping faces where the criterion gives no
          // value: 2.5 and 1.8 give 1.8, none and 2.5 give 2.5. If no face has a value, null is
          // written, so the array keeps one entry per ply.
          std::optional<double> lowest;
          for (const clt::FaceResponse& f : plies[k].faces) {
            const std::optional<double>& v = f.ratios[r].value;
            if (v && (!lowest || *v < *lowest)) lowest = v;
          }
          if (k) out += ", ";
          if (lowest) {
            append_number(out, *lowest);
          } else {
            out += "null";
          }
        }
        out += ']';
      }
      out += '}';
    }
    out += '}';
  }
  return out + "]}\n";
}

}  // namespace

// A line of 0 stands for no position and makes both numbers null, whatever the column holds. The
// body ends in a newline, which file_reply strips before embedding it.
std::string error_body(std::string_view message, unsigned line, unsigned column) {
  const std::string l = line > 0 ? std::to_string(line) : "null";
  const std::string c = line > 0 ? std::to_string(column) : "null";
  return "{\"error\": " + laminate::json_string(message) + ", \"line\": " + l +
         ", \"column\": " + c + "}\n";
}

// `only_case` counts from 1, and 0 keeps all the cases. `page_view` matters only for JSON. The
// whole file is analysed first and then cut down to the one case, so an error in another case
// still refuses the request.
Reply analyse_request(std::string_view toml, ReportFormat format, std::size_t only_case,
                      bool page_view) {
  try {
    clt::LaminateFile input = clt::read_laminate_file(toml, kRequestName);
    clt::Analysis analysis = clt::analyse_file(input);
    // The progressive failure and the envelopes as the command line gives them (not in CSV);
    // the envelopes before one case is taken alone, as they may hold any case.
    std::vector<clt::ProgressiveFailures> progressive;
    std::vector<clt::Envelope> envelopes;
    if (format != ReportFormat::kCsv) envelopes = clt::envelopes_of_file(input);
    if (only_case > 0) {
      const std::size_t cases = input.load_cases.size();
      // Equality is allowed, since the count is from 1: with 3 cases, 3 is the last and 4 is
      // refused.
      if (only_case > cases) {
        return {400, std::string(kJsonType),
                error_body("no load case " + std::to_string(only_case) + ": the file has " +
                               std::to_string(cases),
                           0, 0)};
      }
      // An envelope names its held case by its index: the case asked for becomes the first.
      for (clt::Envelope& envelope : envelopes) {
        std::optional<std::size_t>& held = envelope.request.load_case;
        // An envelope that holds no load case does not depend on the choice and stays as it is.
        if (!held) continue;
        // The held index counts from 0 and the request from 1: only_case 3 agrees with a held
        // index of 2, and any other held index refuses the request.
        if (*held != only_case - 1) {
          return {400, std::string(kJsonType),
                  error_body("an envelope holds load case " + std::to_string(*held + 1) +
                                 ", not case " + std::to_string(only_case) + ", the one asked for",
                             0, 0)};
        }
        held = 0;
      }
      // These three lists run in parallel by case index, so they are cut down together; otherwise
      // the report would pair a case with another's results or position. The chosen element is
      // moved into the braced list before the vector drops its old contents.
      input.load_cases = {std::move(input.load_cases[only_case - 1])};
      input.load_case_at = {input.load_case_at[only_case - 1]};
      analysis.cases = {std::move(analysis.cases[only_case - 1])};
    }
    // Runs after the cut, so that it works on the chosen case alone and its results line up with
    // the shortened list of cases.
    if (format != ReportFormat::kCsv) progressive = clt::progressive_failures_of_file(input);
    switch (format) {
      case ReportFormat::kJson:
        if (page_view) {
          return {200, std::string(kJsonType),
                  page_view_report(input, analysis, progressive, envelopes)};
        }
        return {200, std::string(kJsonType),
                laminate::json_report(input.laminate, input.load_cases, analysis, progressive,
                                      envelopes)};
      case ReportFormat::kCsv:
        return {200, "text/csv; charset=utf-8",
                laminate::csv_report(input.laminate, input.load_cases, analysis)};
      case ReportFormat::kText:
        return {200, "text/plain; charset=utf-8",
                laminate::text_report(input.laminate, input.load_cases, analysis, progressive,
                                      envelopes)};
    }
    // Reached only if `format` holds none of the values handled above.
    return {500, "text/plain", "unknown format\n"};
  } catch (const clt::FileError& e) {
    // Only clt::FileError is turned into a reply here; exceptions of other types pass on to the
    // caller.
    return refused(e);
  }
}

// `step_degrees` must be positive, as it divides 180 below. The reply holds the plies as written
// in the file and the engineering constants at each step of direction.
Reply laminate_request(std::string_view toml, int step_degrees) {
  // Declared outside the try block because the later handler needs laminate_at to place its error.
  clt::LaminateFile input;
  try {
    input = clt::read_laminate_file(toml, kRequestName);
  } catch (const clt::FileError& e) {
    return refused(e);
  }
  // Integer division, plus one for the start at 0: a step of 15 gives 13 directions, 0 to 180. A
  // step that does not divide 180 stops short of it: 50 gives 4 directions, ending at 150.
  const std::size_t count = static_cast<std::size_t>(180 / step_degrees) + 1;
  std::vector<double> angle, ex, ey, gxy, nu_xy;
  for (auto* v : {&angle, &ex, &ey, &gxy, &nu_xy}) v->reserve(count);
  // Scratch copy whose ply angles are overwritten on each turn from the file's own angles, so
  // rounding does not build up from turn to turn.
  clt::Laminate turned = input.laminate;
  clt::LaminateStiffness stiffness;
  std::string plies;
  try {
    for (std::size_t i = 0; i < count; ++i) {
      // The laminate's modulus along theta is the x modulus of the laminate turned by -theta.
      const double theta = static_cast<double>(i) * step_degrees;
      // For example, a ply at 45 is analysed at 15 when theta is 30.
      for (std::size_t k = 0; k < turned.plies.size(); ++k) {
        turned.plies[k].angle = input.laminate.plies[k].angle - theta;
      }
      clt::laminate_stiffness(turned, stiffness);
      angle.push_back(theta);
      ex.push_back(stiffness.constants.ex);
      ey.push_back(stiffness.constants.ey);
      gxy.push_back(stiffness.constants.gxy);
      nu_xy.push_back(stiffness.constants.nu_xy);
      // The plies are listed on the first turn only, where theta is 0 and the stiffness is that of
      // the laminate as the file gives it.
      if (i > 0) continue;
      for (std::size_t k = 0; k < input.laminate.plies.size(); ++k) {
        const clt::Ply& ply = input.laminate.plies[k];
        const clt::PlyStiffness& s = stiffness.plies[k];
        plies += std::string(k ? ",\n    " : "") + "{\"ply\": " + std::to_string(k + 1) +
                 ", \"material\": " +
                 laminate::json_string(input.laminate.materials[ply.material].name) +
                 ", \"angle\": " + shortest(ply.angle) +
                 ", \"thickness\": " + shortest(ply.thickness) +
                 ", \"z_bottom\": " + shortest(s.z_bottom) +
                 ", \"z_top\": " + shortest(s.z_top) + "}";
      }
    }
  } catch (const clt::AnalysisError& e) {
    // As clt::analyse_file places a failure of the laminate itself.
    return refused(clt::FileError(e.what(), input.laminate_at));
  }
  // The thickness comes from the last turn, which serves as well as any since turning changes only
  // the angles. There is always at least one turn, as count is 1 or more.
  return {200, std::string(kJsonType),
          "{\"thickness\": " + shortest(stiffness.thickness) + ",\n \"plies\": [\n    " +
              plies + "],\n \"polar\": {\"angle\": " + array(angle) + ",\n  \"Ex\": " + array(ex) +
              ",\n  \"Ey\": " + array(ey) + ",\n  \"Gxy\": " + array(gxy) +
              ",\n  \"nu_xy\": " + array(nu_xy) + "}}\n"};
}

// Lists the library's materials, leaving out optional properties that are unset or at their
// defaults, where file_reply writes its values in full.
Reply materials_reply() {
  std::string body = "{\"units\": \"MPa, mm, 1/K\",\n \"materials\": [";
  const std::vector<clt::Material>& materials = clt::material_library().materials;
  for (std::size_t i = 0; i < materials.size(); ++i) {
    const clt::Material& m = materials[i];
    const clt::Lamina& l = m.lamina;
    body += std::string(i ? ",\n  " : "\n  ") +
            "{\"name\": " + laminate::json_string("library:" + m.name);
    // Writes its comma first, so it can only follow the "name" entry that opens the object.
    const auto put = [&](const char* key, double value) {
      body += ", \"" + std::string(key) + "\": " + shortest(value);
    };
    put("E1", l.e1);
    put("E2", l.e2);
    put("nu12", l.nu12);
    put("G12", l.g12);
    if (m.thickness > 0) put("t", m.thickness);
    // The two directions go together: if just one of them is non-zero, both are written, so a
    // reader never finds half a pair. The same holds for beta below.
    if (l.alpha1 != 0 || l.alpha2 != 0) put("alpha1", l.alpha1), put("alpha2", l.alpha2);
    if (l.beta1 != 0 || l.beta2 != 0) put("beta1", l.beta1), put("beta2", l.beta2);
    if (m.strengths) {
      const clt::Strengths& s = *m.strengths;
      put("Xt", s.xt), put("Xc", s.xc), put("Yt", s.yt), put("Yc", s.yc), put("S", s.s);
    }
    // A default-constructed set is the yardstick, so a change to the defaults in clt carries over
    // without an edit here. The two p_perp_par values are again written as a pair.
    const clt::CriterionParameters defaults;
    const clt::CriterionParameters& cp = m.criterion_parameters;
    if (cp.f12_star != defaults.f12_star) put("f12_star", cp.f12_star);
    if (cp.p_perp_par_t != defaults.p_perp_par_t || cp.p_perp_par_c != defaults.p_perp_par_c) {
      put("p_perp_par_t", cp.p_perp_par_t), put("p_perp_par_c", cp.p_perp_par_c);
    }
    body += "}";
  }
  return {200, std::string(kJsonType), body + "]}\n"};
}

// The status is 200 even when the file is refused: the reply carries the text back with either a
// model or an error, and the other of the two is null.
Reply file_reply(std::string_view name, std::string_view text) {
  std::string model = "null", error = "null";
  try {
    // Reading comes before `model` is touched, so a refused file leaves it at "null".
    const clt::LaminateFile file = clt::read_laminate_file(text, name);
    const clt::Laminate& lam = file.laminate;
    model = "{\"materials\": [";
    for (std::size_t i = 0; i < lam.materials.size(); ++i) {
      const clt::Material& m = lam.materials[i];
      const clt::Lamina& l = m.lamina;
      model += std::string(i ? ", " : "") + "{\"name\": " + laminate::json_string(m.name);
      const std::pair<const char*, double> values[] = {
          {"E1", l.e1},         {"E2", l.e2},         {"nu12", l.nu12},   {"G12", l.g12},
          {"t", m.thickness},   {"alpha1", l.alpha1}, {"alpha2", l.alpha2}, {"beta1", l.beta1},
          {"beta2", l.beta2}};
      for (const auto& [key, value] : values) {
        model += ", \"" + std::string(key) + "\": " + shortest(value);
      }
      // A material without strengths simply lacks these five keys, whereas the values above are
      // written even when zero.
      if (m.strengths) {
        const clt::Strengths& s = *m.strengths;
        const std::pair<const char*, double> strengths[] = {
            {"Xt", s.xt}, {"Xc", s.xc}, {"Yt", s.yt}, {"Yc", s.yc}, {"S", s.s}};
        for (const auto& [key, value] : strengths) {
          model += ", \"" + std::string(key) + "\": " + shortest(value);
        }
      }
      const clt::CriterionParameters& cp = m.criterion_parameters;
      model += ", \"f12_star\": " + shortest(cp.f12_star) +
               ", \"p_perp_par_t\": " + shortest(cp.p_perp_par_t) +
               ", \"p_perp_par_c\": " + shortest(cp.p_perp_par_c);
      model += "}";
    }
    model += "],\n  \"plies\": [";
    for (std::size_t k = 0; k < lam.plies.size(); ++k) {
      const clt::Ply& p = lam.plies[k];
      // A ply refers to its material by index in memory but by name in the reply.
      model += std::string(k ? ", " : "") + "{\"material\": " +
               laminate::json_string(lam.materials[p.material].name) +
               ", \"angle\": " + shortest(p.angle) +
               ", \"t\": " + shortest(p.thickness) + "}";
    }
    model += "],\n  \"degradation\": " + shortest(file.progressive.degradation);
    model += ",\n  \"load_cases\": [";
    for (std::size_t c = 0; c < file.load_cases.size(); ++c) {
      const clt::LoadCase& load = file.load_cases[c];
      // The first three resultants go out as "N" and the rest as "M".
      const std::vector<double> n(load.resultants.begin(), load.resultants.begin() + 3);
      const std::vector<double> m(load.resultants.begin() + 3, load.resultants.end());
      model += std::string(c ? ", " : "") + "{\"name\": " + laminate::json_string(load.name) +
               ", \"N\": " + array(n) + ", \"M\": " + array(m) +
               ", \"delta_T\": " + shortest(load.delta_t) +
               ", \"delta_C\": " + shortest(load.delta_c) + ", \"prescribed\": {";
      // The comma depends on whether a key has been written, not on the axis: with only axes 2 and
      // 5 prescribed, gamma_xy comes without a comma and kappa_xy with one.
      bool any = false;
      for (std::size_t axis = 0; axis < 6; ++axis) {
        // Tests whether a value is present, not its size, so a deformation prescribed as 0 is
        // still written.
        if (!load.prescribed[axis]) continue;
        model += std::string(any ? ", " : "") + "\"" + std::string(kPrescribedKeys[axis]) +
                 "\": " + shortest(*load.prescribed[axis]);
        any = true;
      }
      model += "}}";
    }
    model += "]}";
  } catch (const clt::FileError& e) {
    // Only the body of the refusal is used, its 422 status being dropped. The message bears the
    // caller's `name` instead of kRequestName, and the newline is trimmed because the object is
    // nested in the reply.
    error = refused(e, name).body;
    while (!error.empty() && error.back() == '\n') error.pop_back();
  }
  return {200, std::string(kJsonType),
          "{\"name\": " + laminate::json_string(name) + ",\n \"text\": " +
              laminate::json_string(text) + ",\n \"model\": " + model + ",\n \"error\": " + error +
              "}\n"};
}

}  // namespace serve
