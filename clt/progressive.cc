/*
 * The code follows a laminate from intact to its last ply failure under one load case and one
 * criterion, by repeatedly finding the smallest load factor, discounting the plies that reach it
 * and forming the laminate again. The constructor forms the intact stiffness and the criterion
 * constants, and each run first restores stiffness_ and plies_ from them, so runs may follow one
 * another in any order. Within a step, form_parts gives held_ and scaled_ for the current
 * stiffness, the face loop turns them into load factors, and assemble must succeed before
 * form_parts is called again. As runs write to these members, one analysis serves one thread at a
 * time; progressive_failures gives each helper thread its own.
 */
#include "clt/progressive.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "clt/analysis.h"
#include "clt/face_memo.h"
#include "clt/mixed_load.h"

namespace clt {
namespace {

Vector6d times(const Matrix6d& m, const Vector6d& v) {
  Vector6d out;
  for (int i = 0; i < 6; ++i) {
    double x = 0;
    for (int j = 0; j < 6; ++j) x += m[i][j] * v[j];
    out[i] = x;
  }
  return out;
}

// A midplane response of an event, which a load far beyond the laminate's (1e300) can carry
// past the largest double once the discounted plies have softened the laminate: refused as
// not finite rather than reported as an infinity.
void require_finite(const Vector6d& midplane) {
  for (double x : midplane) {
    if (!std::isfinite(x)) {
      throw AnalysisError(AnalysisError::Kind::kNotFinite,
                          "the midplane strains and curvatures of the progressive failure are "
                          "not finite (a load too large for the discounted laminate)");
    }
  }
}

// The quadratic form l^T m l. With a compliance for `m` it measures how far the laminate yields
// along the load `l`, which the mechanism test compares between the intact and the discounted
// laminate.
double along(const Matrix6d& m, const Vector6d& l) {
  const Vector6d ml = times(m, l);
  double x = 0;
  for (int i = 0; i < 6; ++i) x += l[i] * ml[i];
  return x;
}

// The inverse of the symmetric 6 x 6 `a` by its Cholesky factor; false, leaving `inverse`
// unspecified, when a pivot is at most 64 epsilon of its diagonal entry (the pivot of the
// matrix scaled to a unit diagonal) or the matrix is not finite.
bool invert_positive_definite(const Matrix6d& a, Matrix6d& inverse) {
  constexpr double kPivot = 64 * std::numeric_limits<double>::epsilon();
  Matrix6d l{};
  for (int j = 0; j < 6; ++j) {
    double d = a[j][j];
    for (int k = 0; k < j; ++k) d -= l[j][k] * l[j][k];
    // The comparisons are negated so that a NaN, for which every comparison is false, is refused
    // as well.
    if (!(a[j][j] > 0) || !(d > kPivot * a[j][j]) || !std::isfinite(d)) return false;
    l[j][j] = std::sqrt(d);
    for (int i = j + 1; i < 6; ++i) {
      double v = a[i][j];
      for (int k = 0; k < j; ++k) v -= l[i][k] * l[j][k];
      l[i][j] = v / l[j][j];
    }
  }
  // The inverse of the lower triangular factor, column by column by forward substitution. It is
  // lower triangular too, so the sums start at k = j.
  Matrix6d li{};
  for (int j = 0; j < 6; ++j) {
    li[j][j] = 1 / l[j][j];
    for (int i = j + 1; i < 6; ++i) {
      double v = 0;
      for (int k = j; k < i; ++k) v -= l[i][k] * li[k][j];
      li[i][j] = v / l[i][i];
    }
  }
  // The inverse of a = L L^T is the transpose of L^-1 times L^-1. The terms with k < i are zero,
  // and writing both halves from one sum keeps the result exactly symmetric.
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j <= i; ++j) {
      double v = 0;
      for (int k = i; k < 6; ++k) v += li[k][i] * li[k][j];
      inverse[i][j] = inverse[j][i] = v;
    }
  }
  // Pivots that pass the test can still be small enough for the inverse to overflow.
  for (const Vector6d& row : inverse) {
    for (double x : row) {
      if (!std::isfinite(x)) return false;
    }
  }
  return true;
}

bool hygrothermal(const LoadCase& load) { return load.delta_t != 0 || load.delta_c != 0; }

// Tests whether a component is given, not its value: a strain prescribed as 0 is still a
// constraint.
bool prescribes(const LoadCase& load) {
  for (const auto& p : load.prescribed) {
    if (p) return true;
  }
  return false;
}

}  // namespace

bool progressive_failure_left_out(const Laminate& laminate) {
  return laminate.plies.size() > kMaxProgressivePlies && laminate.has_strengths();
}

std::optional<std::size_t> progressive_criterion_index(std::string_view key) {
  for (std::size_t i = 0; i < kProgressiveCriterionCount; ++i) {
    if (kProgressiveCriteria[i].key == key) return i;
  }
  return std::nullopt;
}

std::string_view progressive_stop_name(ProgressiveStop stop) {
  switch (stop) {
    case ProgressiveStop::kNoFurtherFailure:
      return "no further failure";
    case ProgressiveStop::kAllFibresFailed:
      return "every ply failed in its fibres";
    case ProgressiveStop::kSingular:
      return "singular stiffness";
    case ProgressiveStop::kMechanism:
      return "mechanism";
  }
  return "";
}

ProgressiveAnalysis::ProgressiveAnalysis(const Laminate& laminate,
                                         const ProgressiveOptions& options)
    : degradation_(options.degradation) {
  // Written as a negation so that a NaN factor is refused too.
  if (!(degradation_ > 0 && degradation_ < 1)) {
    throw AnalysisError(AnalysisError::Kind::kInvalidPly,
                        "the degradation factor must be greater than 0 and less than 1");
  }
  laminate_stiffness(laminate, intact_);
  if (!laminate.has_strengths()) {
    throw AnalysisError(AnalysisError::Kind::kInvalidPly,
                        "progressive failure needs the strengths of every ply's material");
  }
  // Indexed by material, not by ply. A material without strengths keeps default constants, which
  // no ply reads because the check above covers the material of every ply.
  material_constants_.resize(laminate.materials.size());
  for (std::size_t i = 0; i < laminate.materials.size(); ++i) {
    const Material& m = laminate.materials[i];
    if (m.strengths) {
      material_constants_[i] =
          criterion_constants(m.lamina, *m.strengths, m.criterion_parameters);
    }
  }
  plies_.resize(laminate.plies.size());
  for (std::size_t k = 0; k < plies_.size(); ++k) {
    const Material& m = laminate.materials[laminate.plies[k].material];
    PlyState& p = plies_[k];
    p.material = laminate.plies[k].material;
    p.intact = m.lamina;
    p.strengths = *m.strengths;
    p.parameters = m.criterion_parameters;
  }
  // Reused by every run: the ply angles, heights and expansions stay, Q and Q-bar change.
  stiffness_ = intact_;
}

bool ProgressiveAnalysis::assemble() {
  // Still mirrored while every pair of mirrored plies has been discounted alike.
  const std::size_t n = stiffness_.plies.size();
  // Starts from the intact flag, so a laminate that was not mirrored never becomes so. Exact
  // comparison is enough: mirrored plies discounted alike went through the same arithmetic.
  stiffness_.mirrored = intact_.mirrored;
  for (std::size_t k = 0; k < n / 2 && stiffness_.mirrored; ++k) {
    stiffness_.mirrored = stiffness_.plies[k].q_bar == stiffness_.plies[n - 1 - k].q_bar;
  }
  Matrix6d& abd = stiffness_.abd;
  abd = {};
  for (const PlyStiffness& ls : stiffness_.plies) {
    // Integrals of 1, z and z^2 through the ply, for A, B and D. A ply from z = 1 to z = 2 gives
    // 1, 1.5 and 7/3.
    const double zb = ls.z_bottom, zt = ls.z_top;
    const double dz = zt - zb;
    const double dz2 = (zt * zt - zb * zb) / 2;
    const double dz3 = (zt * zt * zt - zb * zb * zb) / 3;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const double qij = ls.q_bar[i][j];
        abd[i][j] += qij * dz;
        // Left at exactly zero for a mirrored laminate. Rounding residue here would couple
        // stretching to bending, and the exact test for zero curvature in `run` would then fail.
        if (!stiffness_.mirrored) abd[i][j + 3] += qij * dz2;
        abd[i + 3][j + 3] += qij * dz3;
      }
    }
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) abd[i + 3][j] = abd[j][i + 3];
  }
  // On failure the compliance is unspecified, so the caller must stop; the next run restores it.
  return invert_positive_definite(abd, stiffness_.compliance);
}

// Must be called again after each change of stiffness_. Without prescribed deformations both parts
// are the compliance times resultants. With them, `held` is not used: `run` has already refused
// any that is not zero.
void ProgressiveAnalysis::form_parts(const LoadCase& load, const Vector6d& held) {
  if (!prescribes(load)) {
    Vector6d n = held;
    if (hygrothermal(load)) {
      const Vector6d nh = hygrothermal_resultants(stiffness_, load);
      for (int i = 0; i < 6; ++i) n[i] += nh[i];
    }
    held_ = times(stiffness_.compliance, n);
    scaled_ = times(stiffness_.compliance, load.resultants);
    return;
  }
  if (hygrothermal(load)) {
    const LoadParts parts =
        load_parts(stiffness_, load, hygrothermal_resultants(stiffness_, load));
    held_ = parts.held_midplane;
    scaled_ = parts.scaled_midplane;
    return;
  }
  held_ = {};
  // The resultants are found from the current stiffness: a prescribed strain stays in place while
  // the force it takes drops with each discount.
  scaled_ = times(stiffness_.compliance, applied_resultants(stiffness_, load));
}

void ProgressiveAnalysis::run(const LoadCase& load, std::size_t criterion,
                              ProgressiveFailure& out) {
  run(load, Vector6d{}, criterion, out);
}

void ProgressiveAnalysis::run(const LoadCase& load, const Vector6d& held_resultants,
                              std::size_t criterion, ProgressiveFailure& out) {
  // `at` throws std::out_of_range for an index past the table.
  const ProgressiveCriterion& cr = kProgressiveCriteria.at(criterion);
  bool holds = false;
  for (double x : held_resultants) {
    if (!std::isfinite(x)) {
      throw AnalysisError(AnalysisError::Kind::kNotFinite, "a held resultant is not finite");
    }
    holds |= x != 0;
  }
  if (holds && prescribes(load)) {
    throw AnalysisError(AnalysisError::Kind::kInvalidLoad,
                        "held resultants cannot go with prescribed deformations");
  }
  for (double x : load.resultants) {
    if (!std::isfinite(x)) throw AnalysisError(AnalysisError::Kind::kNotFinite,
                                               "a load resultant is not finite");
  }
  if (!std::isfinite(load.delta_t) || !std::isfinite(load.delta_c)) {
    throw AnalysisError(AnalysisError::Kind::kNotFinite,
                        "a temperature or moisture difference is not finite");
  }
  // A load refused by the checks above leaves `out` as it was; an exception from here on can leave
  // it with part of a sequence.
  out.events.clear();
  out.last_ply_failure.reset();
  out.stop = ProgressiveStop::kNoFurtherFailure;

  // Restores all that a run changes in stiffness_, so an earlier run that ended singular or threw
  // has no effect on this one.
  stiffness_.abd = intact_.abd;
  stiffness_.compliance = intact_.compliance;
  stiffness_.mirrored = intact_.mirrored;
  const std::size_t n = plies_.size();
  for (std::size_t k = 0; k < n; ++k) {
    PlyState& p = plies_[k];
    p.lamina = p.intact;
    p.matrix_failed = p.fibre_failed = false;
    p.constants = material_constants_[p.material];
    stiffness_.plies[k].q = intact_.plies[k].q;
    stiffness_.plies[k].q_bar = intact_.plies[k].q_bar;
  }
  // The mechanical resultants l and the intact compliance along them.
  Vector6d l = load.resultants;
  // The temperature and moisture differences are not copied, which keeps their resultants out of
  // l.
  if (prescribes(load)) {
    LoadCase mechanical;
    mechanical.resultants = load.resultants;
    mechanical.prescribed = load.prescribed;
    l = applied_resultants(intact_, mechanical);
  }
  bool loaded = false;
  for (double x : l) loaded |= x != 0;
  const double intact_along = along(intact_.compliance, l);
  // With d = 1e-6 the bound is 1000 times the intact compliance along the load.
  const double mechanism_bound = intact_along / std::sqrt(degradation_);

  form_parts(load, held_resultants);
  const bool held_state = hygrothermal(load) || holds;
  double lambda = 0;
  // Without curvature, faces repeat one another (through each ply, and across plies of one
  // angle): a face whose state an earlier face of the step had takes its load factors. The
  // constants of a ply follow from its material and whether its matrix has failed.
  using Factors = std::array<StrengthRatio, 2>;
  thread_local FaceMemo<Factors> memo;
  // A ply is discounted at most twice, in its matrix and then in its fibres, so n plies take at
  // most 2n discounts.
  for (;;) {
    const auto flat = [](const Vector6d& m) { return m[3] == 0 && m[4] == 0 && m[5] == 0; };
    const bool look = flat(scaled_) && (!held_state || flat(held_));
    // The memo outlives the run and even the analysis, and its key names neither the criterion nor
    // the degradation factor, so entries of an earlier step must not be found.
    if (look) memo.clear();
    // Each ply's smallest load factor per part.
    std::optional<double> least;
    for (std::size_t k = 0; k < n; ++k) {
      PlyState& p = plies_[k];
      p.factor = {};
      p.mode = {};
      if (p.fibre_failed) continue;
      const PlyStiffness& ls = stiffness_.plies[k];
      const CriterionConstants& c = p.constants;
      const double zs[kFaceCount] = {ls.z_bottom, (ls.z_bottom + ls.z_top) / 2, ls.z_top};
      for (double z : zs) {
        const Vector3d held =
            held_state ? ply_stress_12(ls, held_, z, load.delta_t, load.delta_c) : Vector3d{};
        // Zero differences here, since the temperature and moisture act in the held part only and
        // must not grow with the load factor.
        const Vector3d scaled = ply_stress_12(ls, scaled_, z, 0, 0);
        // Material 3 gives 6 while its matrix is intact and 7 once it has failed. The flag also
        // keeps an entry stored without its matrix part from being read by a ply that still needs
        // that part.
        const FaceState state = look ? FaceState(2 * std::uint64_t{p.material} + p.matrix_failed,
                                                 held, scaled)
                                     : FaceState();
        const Factors* known = look ? memo.find(state) : nullptr;
        Factors factors;
        for (int part = 0; part < cr.parts; ++part) {
          // The matrix part of a criterion of two parts fails once.
          if (part == 1 && p.matrix_failed) continue;
          factors[part] = known ? (*known)[part] : cr.load_factor[part](held, scaled, c);
        }
        if (look && !known) memo.put(state, factors);
        for (int part = 0; part < cr.parts; ++part) {
          if (part == 1 && p.matrix_failed) continue;
          const StrengthRatio& r = factors[part];
          // No value means that this face never fails by this part, however large the load.
          if (!r.value) continue;
          if (!std::isfinite(*r.value)) {
            throw AnalysisError(AnalysisError::Kind::kNotFinite,
                                "a load factor of the progressive failure is not finite");
          }
          // The strict comparison keeps the mode of the lower face when two faces tie.
          if (!p.factor[part] || *r.value < *p.factor[part]) {
            p.factor[part] = r.value;
            p.mode[part] = r.mode;
          }
        }
      }
      for (int part = 0; part < cr.parts; ++part) {
        if (p.factor[part] && (!least || *p.factor[part] < *least)) least = p.factor[part];
      }
    }
    if (!least) {
      out.stop = ProgressiveStop::kNoFurtherFailure;
      break;
    }
    const double r = *least;
    // Plies that should fail together differ by rounding, and without the margin they would fall
    // into separate events. For r = 500 the bound is 500.0000005; for r = 0 it is 0.
    const double bound = r + 1e-9 * r;
    ProgressiveEvent& event = out.events.emplace_back();
    event.cascade = out.events.size() > 1 && r < lambda;
    // The load never decreases. With lambda at 300 and r = 250 the event is a cascade recorded at
    // 300, but `bound` still follows r: a ply at 280 waits for the stresses of the next step.
    lambda = std::max(lambda, r);
    event.load_factor = lambda;
    // Needs held_ and scaled_ from before the discount, so it must precede form_parts below.
    for (int i = 0; i < 6; ++i) event.midplane_before[i] = held_[i] + lambda * scaled_[i];
    require_finite(event.midplane_before);
    // Cleared by any ply that survives or fails only in its matrix; plies whose fibres failed
    // earlier are skipped and leave it true.
    bool all_fibres = true;
    for (std::size_t k = 0; k < n; ++k) {
      PlyState& p = plies_[k];
      if (p.fibre_failed) continue;
      bool fibre = false;
      FailureMode mode = FailureMode::kNone;
      if (cr.parts == 2) {
        // The fibre part is tested first, so a ply with both parts within the bound fails in its
        // fibres.
        if (p.factor[0] && *p.factor[0] <= bound) {
          fibre = true;
          mode = FailureMode::kFibre;
        } else if (p.factor[1] && *p.factor[1] <= bound) {
          mode = p.mode[1];
        }
      } else if (p.factor[0] && *p.factor[0] <= bound) {
        fibre = p.matrix_failed || p.mode[0] == FailureMode::kFibre;
        mode = fibre ? FailureMode::kFibre : p.mode[0];
      }
      // kNone marks a ply that survives the step, so a criterion has to name another mode with
      // each load factor it returns.
      if (mode == FailureMode::kNone) {
        all_fibres = false;
        continue;
      }
      event.plies.push_back(static_cast<int>(k) + 1);
      event.modes.push_back(mode);
      const double d = degradation_;
      if (fibre) {
        p.lamina.e1 *= d;
        p.fibre_failed = true;
      } else {
        p.matrix_failed = true;
        all_fibres = false;
      }
      p.lamina.e2 *= d;
      p.lamina.g12 *= d;
      p.lamina.nu12 *= d;
      // Formed after the moduli are reduced, because the constants depend on them.
      p.constants = criterion_constants(p.lamina, p.strengths, p.parameters);
      PlyStiffness& ls = stiffness_.plies[k];
      ls.q = reduced_stiffness(p.lamina);
      // Q-bar from the ply's own direction cosines (kept from the intact laminate).
      ls.q_bar = rotated_stiffness(ls.q, ls.c, ls.s);
    }
    // The event stays recorded without a midplane_after, as there is no valid compliance to
    // compute one from.
    if (!assemble()) {
      out.stop = ProgressiveStop::kSingular;
      break;
    }
    form_parts(load, held_resultants);
    // The response at the same load as midplane_before, so the difference between the two is the
    // jump caused by the discount alone.
    Vector6d after;
    for (int i = 0; i < 6; ++i) after[i] = held_[i] + lambda * scaled_[i];
    require_finite(after);
    event.midplane_after = after;
    // Tested before the mechanism, so this reason is the one reported when both hold.
    if (all_fibres) {
      out.stop = ProgressiveStop::kAllFibresFailed;
      break;
    }
    if (loaded && along(stiffness_.compliance, l) > mechanism_bound) {
      out.stop = ProgressiveStop::kMechanism;
      break;
    }
  }
  if (!out.events.empty()) out.last_ply_failure = out.events.back().load_factor;
}

ProgressiveFailure ProgressiveAnalysis::run(const LoadCase& load, std::size_t criterion) {
  ProgressiveFailure out;
  run(load, criterion, out);
  return out;
}

ProgressiveFailure progressive_failure(const Laminate& laminate, const LoadCase& load,
                                       std::size_t criterion, const ProgressiveOptions& options) {
  return ProgressiveAnalysis(laminate, options).run(load, criterion);
}

std::vector<ProgressiveFailures> progressive_failures(const Laminate& laminate,
                                                      std::span<const LoadCase> load_cases,
                                                      const ProgressiveOptions& options) {
  // Formed before any thread starts, so a laminate that is refused throws straight to the caller.
  ProgressiveAnalysis analysis(laminate, options);
  std::vector<ProgressiveFailures> out(load_cases.size());
  const std::size_t runs = load_cases.size() * kProgressiveCriterionCount;
  // The runs (a load case and a criterion each) are independent: a large laminate's are
  // shared among threads, each with its own analysis, taking the next run as it finishes
  // one. A run's refusal is kept, and the first in the order of the runs is the one thrown,
  // as when they run one after another.
  std::vector<std::exception_ptr> refusals(runs);
  std::atomic<std::size_t> next{0};
  const auto work = [&](ProgressiveAnalysis& a) {
    // The atomic increment hands out each run once. With six criteria, r = 8 is load case 1 and
    // criterion 2.
    for (std::size_t r = next++; r < runs; r = next++) {
      const std::size_t i = r / kProgressiveCriterionCount;
      try {
        a.run(load_cases[i], r % kProgressiveCriterionCount, out[i][r % kProgressiveCriterionCount]);
      } catch (...) {
        refusals[r] = std::current_exception();
      }
    }
  };
  // May be 0 when the number of cores is unknown, hence the minimum of 1 below.
  const std::size_t hardware = std::thread::hardware_concurrency();
  const std::size_t threads = laminate.plies.size() * runs >= kParallelProgressiveWork
                                  ? std::min(runs, std::max<std::size_t>(hardware, 1))
                                  : 1;
  {
    // The helpers are joined when this vector goes out of scope, so the results and refusals are
    // complete before they are read below.
    std::vector<std::jthread> helpers;
    // Starts at 1 because the calling thread is one of the workers; it finishes the runs even if
    // no helper starts.
    for (std::size_t t = 1; t < threads; ++t) {
      try {
        helpers.emplace_back([&] {
          try {
            ProgressiveAnalysis own(laminate, options);
            work(own);
          } catch (...) {  // no analysis of its own: the others take its runs
          }
        });
      } catch (...) {  // no further thread (the system refused one): fewer share the runs
        break;
      }
    }
    work(analysis);
  }
  for (std::size_t r = 0; r < runs; ++r) {
    if (!refusals[r]) continue;
    const std::size_t i = r / kProgressiveCriterionCount;
    try {
      // An AnalysisError is thrown again with the name and index of its load case; any other
      // exception passes through unchanged.
      std::rethrow_exception(refusals[r]);
    } catch (const AnalysisError& e) {
      throw AnalysisError(e.kind(), "load case \"" + load_cases[i].name + "\": " + e.what(), i);
    }
  }
  return out;
}

}  // namespace clt
