#include "clt_legacy/laminate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace clt_legacy {
namespace {

constexpr MaterialSet kCarbon{141000, 9400, 0.3f, 4600, 0.125f};

TEST(PositiveDefiniteStiffness, HoldsForARealMaterial) {
  EXPECT_TRUE(positive_definite_stiffness(kCarbon));
  // A negative Poisson ratio within the bound, and an isotropic set.
  EXPECT_TRUE(positive_definite_stiffness({141000, 9400, -0.3f, 4600, 0.125f}));
  EXPECT_TRUE(positive_definite_stiffness({200, 200, 0.25f, 80, 1}));
}

TEST(PositiveDefiniteStiffness, FailsForATransverseOrShearModulusNotPositive) {
  for (Real e2 : {0.0f, -9400.0f}) {
    MaterialSet set = kCarbon;
    set.e2 = e2;
    EXPECT_FALSE(positive_definite_stiffness(set)) << "E2 = " << e2;
  }
  for (Real g12 : {0.0f, -4600.0f}) {
    MaterialSet set = kCarbon;
    set.g12 = g12;
    EXPECT_FALSE(positive_definite_stiffness(set)) << "G12 = " << g12;
  }
}

// nu12^2 < E1/E2 strictly: E1/E2 = 4 puts the bound at nu12 = 2, on both sides of zero.
TEST(PositiveDefiniteStiffness, PoissonRatioBoundIsStrict) {
  for (Real sign : {1.0f, -1.0f}) {
    EXPECT_FALSE(positive_definite_stiffness({400, 100, sign * 2, 50, 1}));
    EXPECT_FALSE(positive_definite_stiffness({400, 100, sign * 2.5f, 50, 1}));
    EXPECT_TRUE(positive_definite_stiffness({400, 100, sign * std::nextafter(2.0f, 0.0f), 50, 1}));
  }
  // The ratio is taken in double: 0.1f squared is just above 0.01 in double, and so at
  // or above the bound of E1/E2 = 0.01.
  EXPECT_FALSE(positive_definite_stiffness({1, 100, 0.1f, 50, 1}));
}

TEST(PositiveDefiniteStiffness, FailsForAValueThatIsNotANumber) {
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  for (int i = 0; i < 4; ++i) {
    MaterialSet set = kCarbon;
    Real* moduli[] = {&set.e1, &set.e2, &set.nu12, &set.g12};
    *moduli[i] = nan;
    EXPECT_FALSE(positive_definite_stiffness(set)) << "modulus " << i << " not a number";
  }
}

}  // namespace
}  // namespace clt_legacy
