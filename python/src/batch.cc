#include "python/src/batch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace clt_python {
namespace {

// Laminates are handed to the threads in blocks of this many, in increasing order: small
// enough to balance two threads on a shared machine, large enough that the hand-out costs
// nothing beside the analyses.
constexpr std::size_t kBlock = 64;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename T>
void copy3(const clt::Vector3d& v, T* out) {
  for (int i = 0; i < 3; ++i) out[i] = v[i];
}

// One thread's laminate, stiffness and response, reused from one laminate to the next (the
// core's steps overwrite their outputs in place).
class Worker {
 public:
  Worker(const BatchInput& in, const BatchOutput& out, bool criteria)
      : in_(in), out_(out), criteria_(criteria) {
    laminate_.materials.assign(in.materials.begin(), in.materials.end());
    laminate_.plies.resize(in.plies);
    if (criteria_) {
      for (const clt::Material& m : in.materials) {
        constants_.push_back(
            clt::criterion_constants(m.lamina, *m.strengths, m.criterion_parameters));
      }
    }
  }

  // Analyses laminate i under its load cases and writes its results. Throws
  // clt::AnalysisError, with the load case's index when a case fails.
  void analyse(std::size_t i) {
    const std::size_t n = in_.plies;
    const std::int64_t* material = in_.material + (in_.shared_material ? 0 : i * n);
    const double* thickness = in_.thickness + (in_.shared_thickness ? 0 : i * n);
    for (std::size_t k = 0; k < n; ++k) {
      clt::Ply& ply = laminate_.plies[k];
      const std::int64_t m = material[k];
      // A negative index becomes one past every material: the core refuses it.
      ply.material = m < 0 ? laminate_.materials.size() : static_cast<std::size_t>(m);
      ply.angle = in_.angle[i * n + k];
      ply.thickness = thickness[k];
    }
    clt::laminate_stiffness(laminate_, stiffness_);
    write_stiffness(i);
    for (std::size_t c = 0; c < in_.cases; ++c) {
      const std::size_t ic = i * in_.cases + c;
      clt::LoadCase load;
      std::copy_n(in_.resultants + (in_.shared_resultants ? c : ic) * 6, 6,
                  load.resultants.begin());
      load.delta_t = in_.delta_t[in_.shared_delta_t ? c : ic];
      load.delta_c = in_.delta_c[in_.shared_delta_c ? c : ic];
      try {
        clt::laminate_response(stiffness_, load, response_);
      } catch (const clt::AnalysisError& e) {
        throw clt::AnalysisError(e.kind(), e.what(), c);
      }
      write_response(ic);
      if (criteria_) write_criteria(ic, c, load);
    }
  }

 private:
  void write_stiffness(std::size_t i) {
    const clt::LaminateStiffness& s = stiffness_;
    if (out_.thickness) out_.thickness[i] = s.thickness;
    for (int r = 0; r < 6; ++r) {
      for (int j = 0; j < 6; ++j) {
        if (out_.abd) out_.abd[i * 36 + r * 6 + j] = s.abd[r][j];
        if (out_.compliance) out_.compliance[i * 36 + r * 6 + j] = s.compliance[r][j];
      }
    }
    if (out_.constants) {
      const clt::LaminateConstants& e = s.constants;
      const double values[7] = {e.ex, e.ey, e.gxy, e.nu_xy, e.nu_yx, e.efx, e.efy};
      std::copy_n(values, 7, out_.constants + i * 7);
    }
    if (out_.z) {
      for (std::size_t k = 0; k < in_.plies; ++k) {
        const clt::PlyStiffness& p = s.plies[k];
        double* z = out_.z + (i * in_.plies + k) * 3;
        // As clt::laminate_response places the faces.
        z[0] = p.z_bottom;
        z[1] = (p.z_bottom + p.z_top) / 2;
        z[2] = p.z_top;
      }
    }
  }

  void write_response(std::size_t ic) {
    const clt::LoadResponse& r = response_;
    if (out_.hygrothermal) std::copy_n(r.hygrothermal.begin(), 6, out_.hygrothermal + ic * 6);
    if (out_.midplane) std::copy_n(r.midplane.begin(), 6, out_.midplane + ic * 6);
    if (!out_.stress_12) return;
    const std::size_t n = in_.plies;
    for (std::size_t k = 0; k < n; ++k) {
      for (int f = 0; f < clt::kFaceCount; ++f) {
        const clt::FaceResponse& face = r.plies[k].faces[f];
        const std::size_t at = ((ic * n + k) * clt::kFaceCount + f) * 3;
        copy3(face.strain_xy, out_.strain_xy + at);
        copy3(face.strain_12, out_.strain_12 + at);
        copy3(face.stress_xy, out_.stress_xy + at);
        copy3(face.stress_12, out_.stress_12 + at);
      }
    }
  }

  void write_criteria(std::size_t ic, std::size_t c, const clt::LoadCase& load) {
    constexpr std::size_t kC = clt::kCriterionCount;
    const std::size_t n = in_.plies;
    const clt::LoadParts parts = clt::load_parts(stiffness_, load, response_.hygrothermal);
    clt::faces_load_factors(laminate_, stiffness_, load, parts, response_.midplane, constants_,
                            response_.plies);
    // As clt::analyse refuses it.
    if (!clt::first_ply_failures(response_.plies, first_)) {
      throw clt::AnalysisError(clt::AnalysisError::Kind::kNotFinite,
                               "a strength ratio is not finite", c);
    }
    if (out_.ratios) {
      double* ratio = out_.ratios + ic * n * clt::kFaceCount * kC;
      for (std::size_t k = 0; k < n; ++k) {
        for (const clt::FaceResponse& face : response_.plies[k].faces) {
          for (const clt::StrengthRatio& r : face.ratios) *ratio++ = r.value.value_or(kNaN);
        }
      }
    }
    for (std::size_t j = 0; j < kC; ++j) {
      const clt::FirstPlyFailure& f = first_[j];
      const std::size_t at = ic * kC + j;
      if (out_.first_ratio) out_.first_ratio[at] = f.ratio ? *f.ratio : kNaN;
      if (out_.first_ply) out_.first_ply[at] = f.ply;
      if (out_.first_face) out_.first_face[at] = static_cast<std::int8_t>(f.ratio ? f.face : -1);
      if (out_.first_mode) out_.first_mode[at] = static_cast<std::uint8_t>(f.mode);
    }
  }

  const BatchInput& in_;
  const BatchOutput& out_;
  const bool criteria_;
  clt::Laminate laminate_;
  std::vector<clt::CriterionConstants> constants_;  // per material, with the criteria
  clt::LaminateStiffness stiffness_;
  clt::LoadResponse response_;
  std::array<clt::FirstPlyFailure, clt::kCriterionCount> first_;
};

}  // namespace

std::optional<BatchFailure> analyse_batch(const BatchInput& in, const BatchOutput& out,
                                          bool criteria, unsigned threads) {
  std::atomic<std::size_t> next{0};
  // The lowest failing laminate so far (in.count while none has failed); every laminate
  // below it is analysed, so the failure reported does not depend on the threads' timing.
  std::atomic<std::size_t> lowest_failure{in.count};
  std::mutex mutex;
  std::optional<BatchFailure> failure;
  std::exception_ptr fault;  // anything but an analysis error (memory exhausted)

  const auto run = [&] {
    try {
      Worker worker(in, out, criteria);
      for (;;) {
        const std::size_t start = next.fetch_add(kBlock);
        // Blocks are handed out in increasing order: every later one starts further on.
        if (start >= in.count || start > lowest_failure.load()) break;
        const std::size_t stop = std::min(start + kBlock, in.count);
        for (std::size_t i = start; i < stop && i < lowest_failure.load(); ++i) {
          try {
            worker.analyse(i);
          } catch (const clt::AnalysisError& e) {
            const std::lock_guard<std::mutex> lock(mutex);
            if (i < lowest_failure.load()) {
              lowest_failure = i;
              failure = BatchFailure{i, e.load_case(), e.kind(), e.what()};
            }
            break;
          }
        }
      }
    } catch (const std::exception&) {
      const std::lock_guard<std::mutex> lock(mutex);
      if (!fault) fault = std::current_exception();
      lowest_failure = 0;  // the others stop
    }
  };

  // No more threads than blocks: a thread without a block would only start and stop.
  const std::size_t blocks = (in.count + kBlock - 1) / kBlock;
  const auto count =
      static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(blocks, 1)));
  std::vector<std::thread> pool;
  pool.reserve(count - 1);
  for (unsigned t = 1; t < count; ++t) {
    try {
      pool.emplace_back(run);
    } catch (const std::system_error&) {
      break;  // no thread to be had: the threads already started do the work
    }
  }
  run();
  for (std::thread& t : pool) t.join();
  if (fault) std::rethrow_exception(fault);
  return failure;
}

}  // namespace clt_python
