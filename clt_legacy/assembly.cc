#include "clt_legacy/assembly.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace clt_legacy {

namespace {
constexpr Real kOneThird = 0.33333334f;
}  // namespace

FacePowers face_products(Real z) {
  const double d = z;
  return {d, d * d, d * d * d};
}

FacePowers face_powers(Real z) {
  const double d = z;
  // The square of a float has at most 48 significant bits: it is a double exactly, and
  // pow(d, 2.0), accurate to well within a unit in the last place, can only return it.
  const double square = d * d;
  // The cube is the square times d rounded once: the double nearest to d^3. Split into
  // halves of at most 24 bits, the square times d is the exact sum of two doubles, and
  // the rounding error of that sum shows how near d^3 lies to the cube. Within a quarter
  // of a unit, pow (within three quarters) gives the cube as well; otherwise it is asked.
  const double high =
      std::bit_cast<double>(std::bit_cast<std::uint64_t>(square) & ~std::uint64_t{0x1fffffff});
  const double a = high * d;
  const double b = (square - high) * d;
  const double cube = a + b;
  const double b_part = cube - a;
  const double error = (a - (cube - b_part)) + (b - b_part);
  // A quarter of the cube's unit from its exponent bits (zero for a zero cube; a NaN error
  // from a non-finite face compares false).
  const double quarter_unit =
      std::bit_cast<double>(std::bit_cast<std::uint64_t>(cube) & 0x7ff0000000000000) * 0x1p-54;
  if (std::fabs(error) < quarter_unit) {
    return {d, square, cube};
  }
  return {d, square, std::pow(d, 3.0)};
}

PlyWeights ply_weights(const FacePowers& bottom, const FacePowers& top) {
  return PlyWeights{stored(top.z - bottom.z), stored((top.z2 - bottom.z2) * 0.5),
                    stored((top.z3 - bottom.z3) * kOneThird)};
}

PlyWeights ply_weights(Real z_bottom, Real z_top) {
  return ply_weights(face_products(z_bottom), face_products(z_top));
}

PlyWeights ply_weights_by_powers(Real z_bottom, Real z_top) {
  return ply_weights(face_powers(z_bottom), face_powers(z_top));
}

void assemble_ply(const Matrix3& q_bar, const PlyWeights& w, Real* stiffness, int ld) {
  // Q-bar is copied first: the compiler cannot tell that the stores leave it alone.
  const Matrix3 q_copy = q_bar;
#pragma GCC unroll 3
  for (int i = 1; i <= 3; ++i) {
#pragma GCC unroll 3
    for (int j = 1; j <= 3; ++j) {
      const double q = at(q_copy, i, j);
      at(stiffness, ld, i, j) = stored(q * w.dz + at(stiffness, ld, i, j));
      const Real b = stored(q * w.dz2);
      at(stiffness, ld, i + 3, j) = stored(double(b) + at(stiffness, ld, i + 3, j));
      at(stiffness, ld, i, j + 3) = stored(double(b) + at(stiffness, ld, i, j + 3));
      at(stiffness, ld, i + 3, j + 3) = stored(q * w.dz3 + at(stiffness, ld, i + 3, j + 3));
    }
  }
}

void assemble_ply_unrounded_coupling(const Matrix3& q_bar, const PlyWeights& w, Real* stiffness,
                                     int ld) {
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      const double q = at(q_bar, i, j);
      at(stiffness, ld, i, j) = stored(q * w.dz + at(stiffness, ld, i, j));
      at(stiffness, ld, i + 3, j) = stored(q * w.dz2 + at(stiffness, ld, i + 3, j));
      at(stiffness, ld, i, j + 3) = stored(q * w.dz2 + at(stiffness, ld, i, j + 3));
      at(stiffness, ld, i + 3, j + 3) = stored(q * w.dz3 + at(stiffness, ld, i + 3, j + 3));
    }
  }
}

}  // namespace clt_legacy
