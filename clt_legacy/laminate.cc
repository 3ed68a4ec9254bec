/*
 * Builds a laminate's stack of plies and checks its materials. add_ply derives each new face from
 * the one before it, and centre_faces shifts the finished stack about its midplane, so it belongs
 * after the last add_ply. The checks and first_plies_of_kind read their input without changing it.
 */
#include "clt_legacy/laminate.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "clt_legacy/error.h"

namespace clt_legacy {

Real Laminate::z_mid(int k) const { return stored((double(z_top(k)) + z_bottom(k)) / 2.0); }

bool is_isotropic(Real e1, Real e2) {
  const Real r = stored(std::fabs((double(e1) - e2) / e1));
  // Negated so that nan counts as isotropic, as with e1 = e2 = 0. Moduli 10 and 9.995 differ by
  // 0.0005 of e1 and count as well.
  return !(r >= 0.001f);
}

Real isotropic_shear_modulus(Real e1, Real nu12) {
  return stored(e1 / ((double(nu12) + 1.0) * 2.0));
}

bool positive_definite_stiffness(const MaterialSet& set) {
  // e2 > 0 is tested before the division; the last condition also forces e1 > 0.
  return set.e2 > 0 && set.g12 > 0 && double(set.nu12) * set.nu12 < double(set.e1) / double(set.e2);
}

void check_ply_set(const Laminate& laminate, int ply, int set) {
  // The range test must come first, since set() is looked up with this number next.
  const bool defined = set >= 1 && set <= laminate.set_count;
  if (defined && laminate.set(set).e2 != 0 && laminate.set(set).g12 != 0) return;
  const std::string which =
      "ply " + std::to_string(ply) + " names material set " + std::to_string(set);
  if (!defined) {
    throw InputError(
        which + ", but " +
        (laminate.set_count == 0
             ? std::string("no material set is defined")
             : "only sets 1 to " + std::to_string(laminate.set_count) + " are defined"));
  }
  if (laminate.set(set).e2 == 0) {
    throw InputError(which +
                     ", whose transverse modulus is 0 (its compliance 1/E2 is "
                     "undefined)");
  }
  throw InputError(which +
                   ", whose shear modulus is 0 (its compliance 1/G12 is "
                   "undefined)");
}

void add_ply(Laminate& laminate, int set, Real angle) {
  const int k = ++laminate.ply_count;
  laminate.plies[k - 1] = Ply{set, angle};
  laminate.z[k] = stored(double(laminate.set(set).thickness) + laminate.z[k - 1]);
}

std::array<int, kMaxPlies> first_plies_of_kind(const Laminate& laminate) {
  struct Kind {
    int set;
    std::uint32_t angle;
    int ply;
  };
  std::array<Kind, kMaxPlies> kinds;
  int kind_count = 0;
  std::array<int, kMaxPlies> first{};
  for (int k = 1; k <= laminate.ply_count; ++k) {
    const Ply& ply = laminate.ply(k);
    // Angles match by their bits, so 0 and -0 are different kinds. Plies (1, 0), (1, 90), (1, 0)
    // give 1, 2, 1.
    const Kind kind{ply.set, std::bit_cast<std::uint32_t>(ply.angle), k};
    int j = 0;
    while (j < kind_count && (kinds[j].set != kind.set || kinds[j].angle != kind.angle)) ++j;
    if (j == kind_count) kinds[kind_count++] = kind;
    first[static_cast<std::size_t>(k - 1)] = kinds[j].ply;
  }
  return first;
}

void centre_faces(Laminate& laminate) {
  // Taken before the loop, which overwrites the last face: faces 0, 1, 2 become -1, 0, 1.
  const Real half = stored(laminate.z[laminate.ply_count] / 2.0);
  for (int k = 0; k <= laminate.ply_count; ++k) {
    laminate.z[k] = stored(double(laminate.z[k]) - half);
  }
}

}  // namespace clt_legacy
