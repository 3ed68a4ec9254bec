/*
 * Turns a laminate and its load cases into stresses, strength ratios and first points to fail,
 * filling a caller-owned Analysis whose storage can be reused. The size check comes first, then
 * the stiffness, then the constants per material, and each load case is finished before the next
 * begins. Within a case the order is fixed: applied resultants, response, split into held and
 * scaled parts, ratios for the faces, and last the search for the smallest ratios. Each step reads
 * what the one before wrote into the same CaseResult. Errors raised inside a case are thrown again
 * with its name and index.
 */
#include "clt/analysis.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "clt/face_memo.h"
#include "clt/mixed_load.h"

namespace clt {
namespace {

// Stands for any size too big to count. It is above kMaxResultBytes, so a saturated estimate is
// refused like any other excessive one.
constexpr std::size_t kSaturated = std::numeric_limits<std::size_t>::max();

std::size_t saturating_add(std::size_t a, std::size_t b) {
  std::size_t sum;
  return __builtin_add_overflow(a, b, &sum) ? kSaturated : sum;
}

std::size_t saturating_multiply(std::size_t a, std::size_t b) {
  std::size_t product;
  return __builtin_mul_overflow(a, b, &product) ? kSaturated : product;
}

// "1 ply", "8 plies".
std::string count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The bytes in GiB rounded up to hundredths, so that an amount over a limit never shows as
// the limit: "2.01".
std::string gibibytes(double bytes) {
  // Two bytes counts show the rounding: 2^31 bytes give exactly 200 hundredths and "2.00", while
  // 2^31 + 1 give slightly over 200, which ceil takes to 201 and "2.01".
  const double hundredths = std::ceil(bytes / double(std::size_t{1} << 30) * 100);
  char text[64];
  // to_chars writes no terminating NUL, so the string must be built from the returned end pointer.
  const auto end = std::to_chars(text, text + sizeof text, hundredths / 100,
                                 std::chars_format::fixed, 2).ptr;
  return std::string(text, end);
}

// Does not return: analyse relies on the throw to stop before any storage is taken. The error
// carries no load case index because the size belongs to the whole request.
void refuse_too_large(const Laminate& laminate, std::size_t load_cases) {
  const std::size_t plies = laminate.plies.size();
  // In double, so that a count beyond size_t's range still shows its size.
  const double bytes =
      double(load_cases) * (double(sizeof(CaseResult)) + double(plies) * sizeof(PlyResponse)) +
      double(plies) * sizeof(PlyStiffness) +
      double(laminate.materials.size()) * sizeof(CriterionConstants) + sizeof(Analysis);
  throw AnalysisError(AnalysisError::Kind::kTooLarge,
                      "the results of " + count(plies, "ply", "plies") + " under " +
                          count(load_cases, "load case", "load cases") + " would need " +
                          gibibytes(bytes) + " GiB, more than the " +
                          std::to_string(kMaxResultBytes >> 30) + " GiB an analysis may use");
}

Vector6d times(const Matrix6d& m, const Vector6d& v) {
  Vector6d out;
#pragma GCC unroll 6
  for (int i = 0; i < 6; ++i) {
    double x = 0;
#pragma GCC unroll 6
    for (int j = 0; j < 6; ++j) x += m[i][j] * v[j];
    out[i] = x;
  }
  return out;
}

}  // namespace

// Each sum and product saturates on its own, since a single wrapped step could turn a huge request
// into a small number that passes the limit.
std::size_t result_bytes(std::size_t plies, std::size_t materials, std::size_t load_cases) {
  const std::size_t per_case = saturating_add(sizeof(CaseResult),
                                              saturating_multiply(plies, sizeof(PlyResponse)));
  std::size_t bytes = saturating_multiply(load_cases, per_case);
  // These are counted once per ply, whatever the number of load cases; the two keys per ply are
  // for the workspace's two vectors of PlyKey.
  bytes = saturating_add(
      bytes, saturating_multiply(plies, sizeof(PlyStiffness) +
                                            2 * sizeof(PropertiesWorkspace::PlyKey)));
  bytes = saturating_add(bytes, saturating_multiply(materials, sizeof(CriterionConstants)));
  return saturating_add(bytes, sizeof(Analysis));
}

// Splits the load so that the two midplanes add up to the whole response, up to rounding. The
// caller must pass the hygrothermal resultants of this same load, so the response has to be
// computed first.
LoadParts load_parts(const LaminateStiffness& stiffness, const LoadCase& load,
                     const Vector6d& hygrothermal_resultants) {
  LoadParts parts;
  parts.hygrothermal = load.delta_t != 0 || load.delta_c != 0;
  // Both midplanes stay zero here and must not be used as a response; face_states checks the flag
  // and takes the face's own stress instead.
  if (!parts.hygrothermal) return parts;
  LoadCase part;
  part.resultants = load.resultants;
  part.prescribed = load.prescribed;
  parts.scaled_midplane = times(stiffness.compliance, applied_resultants(stiffness, part));
  // Starting afresh drops the resultants and prescribed values, which already belong to the scaled
  // part and would otherwise be counted twice.
  part = LoadCase{};
  part.delta_t = load.delta_t;
  part.delta_c = load.delta_c;
  for (int a = 0; a < 6; ++a) {
    // The axis stays prescribed, but at zero, so the restraint still produces its reaction in the
    // held part. With eps_x = 0.004 and delta_t = -160, the scaled part gets the 0.004 and the
    // held part gets 0 with the temperature.
    if (load.prescribed[a]) part.prescribed[a] = 0.0;
  }
  Vector6d held = applied_resultants(stiffness, part);
  // The compliance acts on the sum of applied and hygrothermal resultants, so the latter must be
  // added before the multiplication below.
  for (int a = 0; a < 6; ++a) held[a] += hygrothermal_resultants[a];
  parts.held_midplane = times(stiffness.compliance, held);
  return parts;
}

namespace {

// The held and scaled material-axis stresses of `face` (of the ply `ply`) whose path the load
// factors follow: without a temperature or moisture difference, none held and the face's own
// stress scaled.
struct FaceStates {
  // The order matters: face_states fills the members by position, and faces_load_factors unpacks
  // them by position.
  Vector3d held{}, scaled{};
};
FaceStates face_states(const LoadParts& parts, const PlyStiffness& ply, const LoadCase& load,
                       const FaceResponse& face) {
  if (!parts.hygrothermal) return {Vector3d{}, face.stress_12};
  // Only the held state receives the temperature and moisture differences; the scaled one gets
  // zeros, or their effect would grow with the load factor.
  return {ply_stress_12(ply, parts.held_midplane, face.z, load.delta_t, load.delta_c),
          ply_stress_12(ply, parts.scaled_midplane, face.z, 0, 0)};
}

// Puck's fracture-plane angle where the Puck ratio `puck` of the path held_12 + lambda
// scaled_12 is reached, when its mode is C.
std::optional<double> puck_angle_on_path(const Vector3d& held_12, const Vector3d& scaled_12,
                                         const StrengthRatio& puck, const CriterionConstants& c) {
  if (puck.mode != FailureMode::kC || !puck.value) return std::nullopt;
  const Vector3d held = without_residues(held_12);
  const Vector3d scaled = without_residues(scaled_12);
  // The angle depends on t12/s2 alone: without a held state any point of the ray will do.
  if (held == Vector3d{}) return puck_fracture_angle(scaled, c);
  const double lambda = *puck.value;
  // The stress at failure, component by component: held s2 = -20 and scaled s2 = -40 with lambda =
  // 2 give -100.
  return puck_fracture_angle({held[0] + lambda * scaled[0], held[1] + lambda * scaled[1],
                              held[2] + lambda * scaled[2]},
                             c);
}

}  // namespace

// Works from the face's position and stress alone and does not read its ratios, so it can be
// called before they are filled.
void face_load_factors(const LoadParts& parts, const PlyStiffness& ply, const LoadCase& load,
                       const FaceResponse& face, const CriterionConstants& c, StrengthRatios& out) {
  const FaceStates states = face_states(parts, ply, load, face);
  load_factors(states.held, states.scaled, c, out);
}

// Reads face.ratios[kPuckCriterion], so the load factors of this face under this same load must
// already be stored in it.
std::optional<double> face_puck_fracture_angle(const LoadParts& parts, const PlyStiffness& ply,
                                               const LoadCase& load, const FaceResponse& face,
                                               const CriterionConstants& c) {
  const FaceStates states = face_states(parts, ply, load, face);
  return puck_angle_on_path(states.held, states.scaled, face.ratios[kPuckCriterion], c);
}

void faces_load_factors(const Laminate& laminate, const LaminateStiffness& stiffness,
                        const LoadCase& load, const LoadParts& parts, const Vector6d& midplane,
                        std::span<const CriterionConstants> constants,
                        std::span<PlyResponse> plies) {
  // A face whose state an earlier face had takes that face's results. Only without
  // curvature do faces repeat one another often enough to look.
  const auto flat = [](const Vector6d& m) { return m[3] == 0 && m[4] == 0 && m[5] == 0; };
  // With a hygrothermal load both parts must be flat, not just their sum: curvatures of 0.1 held
  // and -0.1 scaled cancel in the total, yet each part still varies through the thickness.
  const bool look = parts.hygrothermal
                        ? flat(parts.held_midplane) && flat(parts.scaled_midplane)
                        : flat(midplane);
  // Kept per thread so that its storage can serve later calls. Its entries point into the caller's
  // plies, so it must be cleared before each use, or it would hand out faces of an earlier call.
  thread_local FaceMemo<const FaceResponse*> memo;
  if (look) memo.clear();
  for (std::size_t k = 0; k < plies.size(); ++k) {
    const std::size_t material = laminate.plies[k].material;
    const CriterionConstants& cc = constants[material];
    const PlyStiffness& ps = stiffness.plies[k];
    for (FaceResponse& face : plies[k].faces) {
      const auto [held, scaled] = face_states(parts, ps, load, face);
      // The material is part of the key because equal stresses give different ratios under
      // different constants. The ply angle is not needed, as the stresses are already in material
      // axes.
      const FaceState state = look ? FaceState(material, held, scaled) : FaceState();
      if (const FaceResponse* const* same = look ? memo.find(state) : nullptr) {
        face.ratios = (*same)->ratios;
        face.puck_fracture_angle = (*same)->puck_fracture_angle;
        continue;
      }
      load_factors(held, scaled, cc, face.ratios);
      // Must follow load_factors, whose Puck ratio and mode it reads.
      face.puck_fracture_angle = puck_angle_on_path(held, scaled, face.ratios[kPuckCriterion], cc);
      // Stored only once both results are written, since later faces copy them through this
      // pointer. It stays valid because the loop never resizes the plies.
      if (look) memo.put(state, &face);
    }
  }
}

FirstPlyFailure first_ply_failure(std::span<const PlyResponse> plies, std::size_t criterion) {
  std::optional<double> least;
  for (const PlyResponse& ply : plies) {
    for (const FaceResponse& face : ply.faces) {
      const std::optional<double>& r = face.ratios[criterion].value;
      if (r && (!least || *r < *least)) least = r;
    }
  }
  FirstPlyFailure result;
  if (!least) return result;
  // With a least ratio of 2.0 the bound is 2.000000002, so a face of ply 1 at 2.000000001 is named
  // ahead of one of ply 4 at 2.0. A least ratio of 0 admits only ratios of 0.
  const double bound = *least + 1e-9 * *least;
  for (std::size_t k = 0; k < plies.size(); ++k) {
    for (int f = 0; f < kFaceCount; ++f) {
      const StrengthRatio& r = plies[k].faces[f].ratios[criterion];
      if (r.value && *r.value <= bound) {
        // The smallest ratio is reported, while ply, face and mode come from the point named,
        // whose own ratio may be larger by up to the tolerance.
        result.ratio = least;
        result.ply = static_cast<int>(k) + 1;
        result.face = static_cast<Face>(f);
        result.mode = r.mode;
        return result;
      }
    }
  }
  return result;
}

bool first_ply_failures(std::span<const PlyResponse> plies,
                        std::array<FirstPlyFailure, kCriterionCount>& out) {
  // Each criterion's smallest ratio so far and the lowest point within a relative 1e-9 of
  // it, in one pass over the faces. Points are numbered 3 (ply - 1) + face.
  constexpr double kNone = std::numeric_limits<double>::infinity();
  std::array<double, kCriterionCount> least;
  std::array<std::size_t, kCriterionCount> first{};
  least.fill(kNone);
  bool finite = true;
  // Undoes the point numbering: with three faces per ply, point 7 is index 2, face 1, the middle
  // of ply 3. It returns the optional by value.
  const auto ratio_at = [plies](std::size_t point, std::size_t criterion) {
    return plies[point / kFaceCount].faces[point % kFaceCount].ratios[criterion].value;
  };
  for (std::size_t k = 0; k < plies.size(); ++k) {
    for (int f = 0; f < kFaceCount; ++f) {
      const FaceResponse& face = plies[k].faces[f];
      const std::size_t point = kFaceCount * k + f;
#pragma GCC unroll 8
      for (std::size_t j = 0; j < kCriterionCount; ++j) {
        const std::optional<double>& r = face.ratios[j].value;
        if (!r) continue;
        const double v = *r;
        // One infinite or NaN ratio clears the flag for good, and the whole result is then
        // rejected after the loops.
        finite &= std::isfinite(v);
        if (!(v < least[j])) continue;
        const double within = v + 1e-9 * v;
        std::size_t at = point;
        // Points before this one can be within the new bound only when the old smallest
        // is: the lowest of them, from the old first point on.
        if (least[j] <= within) {
          // For ratios 2.000000003, 2.0000000015 and 2.0 in turn, the second keeps point 0 as
          // first. The third lowers the bound to 2.000000002, which excludes point 0, so the scan
          // moves on to point 1.
          for (std::size_t p = first[j]; p < point; ++p) {
            const std::optional<double>& earlier = ratio_at(p, j);
            if (earlier && *earlier <= within) {
              at = p;
              break;
            }
          }
        }
        least[j] = v, first[j] = at;
      }
    }
  }
  if (!finite) return false;
  for (std::size_t j = 0; j < kCriterionCount; ++j) {
    // Infinity can only mean that no face had a ratio, because non-finite ratios have already
    // returned false.
    if (least[j] == kNone) {
      out[j] = {};
      continue;
    }
    const std::size_t k = first[j] / kFaceCount;
    const int f = static_cast<int>(first[j] % kFaceCount);
    out[j] = {least[j], static_cast<int>(k) + 1, static_cast<Face>(f),
              plies[k].faces[f].ratios[j].mode};
  }
  return true;
}

void analyse(const Laminate& laminate, std::span<const LoadCase> load_cases, Analysis& out) {
  if (result_bytes(laminate.plies.size(), laminate.materials.size(), load_cases.size()) >
      kMaxResultBytes) {
    refuse_too_large(laminate, load_cases.size());
  }
  laminate_stiffness(laminate, out.stiffness);
  out.properties = laminate_properties(laminate, out.stiffness, out.properties_workspace);
  // Faces kept from an earlier analysis with strengths still hold its ratios; the flag stays
  // set until they are cleared.
  const bool stale_ratios = out.with_strengths;
  const bool with_strengths = laminate.has_strengths();
  out.with_strengths = with_strengths || stale_ratios;
  // The criteria's constants once per material.
  std::vector<CriterionConstants>& constants = out.criterion_constants;
  // Clearing before the resize makes every entry a fresh one; otherwise a material without
  // strengths would keep constants from an earlier analysis.
  constants.clear();
  if (with_strengths) {
    constants.resize(laminate.materials.size());
    for (std::size_t i = 0; i < laminate.materials.size(); ++i) {
      const Material& m = laminate.materials[i];
      // A material may lack strengths even here, as long as no ply uses it.
      if (m.strengths) {
        constants[i] = criterion_constants(m.lamina, *m.strengths, m.criterion_parameters);
      }
    }
  }
  out.cases.resize(load_cases.size());
  for (std::size_t i = 0; i < load_cases.size(); ++i) {
    const LoadCase& load = load_cases[i];
    const auto refuse = [&](const std::string& what,
                            AnalysisError::Kind kind = AnalysisError::Kind::kNotFinite) {
      throw AnalysisError(kind, "load case \"" + load.name + "\": " + what, i);
    };
    CaseResult& c = out.cases[i];
    try {
      c.resultants = applied_resultants(out.stiffness, load);
      if (c.resultants == load.resultants) {
        laminate_response(out.stiffness, load, c);
      } else {
        // The reactions on the prescribed axes are now in c.resultants, so the copy drops the
        // prescriptions: an axis may not have both a resultant and a prescribed deformation.
        LoadCase applied = load;
        applied.resultants = c.resultants;
        applied.prescribed = {};
        laminate_response(out.stiffness, applied, c);
      }
    } catch (const AnalysisError& e) {
      refuse(e.what(), e.kind());
    }
    if (!with_strengths) {
      c.first_ply_failure = {};
      if (stale_ratios) {
        for (PlyResponse& ply : c.plies) {
          for (FaceResponse& face : ply.faces) {
            face.ratios = {};
            face.puck_fracture_angle.reset();
          }
        }
      }
      continue;
    }
    LoadParts parts;
    try {
      // Needs c.hygrothermal, which laminate_response has just filled.
      parts = load_parts(out.stiffness, load, c.hygrothermal);
    } catch (const AnalysisError& e) {
      refuse(e.what(), e.kind());
    }
    faces_load_factors(laminate, out.stiffness, load, parts, c.midplane, constants, c.plies);
    if (!first_ply_failures(c.plies, c.first_ply_failure)) {
      refuse("a strength ratio is not finite");
    }
  }
  // Reached only when no case threw. After a throw the flag stays as set above, so a later
  // analysis without strengths still clears any old ratios.
  out.with_strengths = with_strengths;
}

Analysis analyse(const Laminate& laminate, std::span<const LoadCase> load_cases) {
  Analysis a;
  analyse(laminate, load_cases, a);
  return a;
}

}  // namespace clt
