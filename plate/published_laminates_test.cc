// Whole runs of plate on laminates whose numbers are published, compared with those
// numbers within their published rounding. Ply stresses are printed at mid-surfaces;
// where a source gives face values, the mid-surface value is their mean (stress is
// linear through a ply).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "plate/console.h"
#include "plate/report_reference.h"
#include "plate/run_plate.h"

namespace plate {
namespace {

namespace ref = plate::reference;

ref::Report run_deck(const std::string& path) {
  std::istringstream in(ref::read_file(path));
  std::ostringstream out;
  Console console(in, out);
  run_plate(console);
  return ref::parse_report(out.str());
}

double stiffness(const ref::Report& r, int i, int j) {
  return r.stiffness[static_cast<std::size_t>(i - 1 + 6 * (j - 1))];
}

// J.-M. Berthelot, Composite Materials: Mechanical Behavior and Structural Analysis,
// Springer 1999, Example 14.5.5: glass/epoxy 15/-30/-15/30 with plies of 1.5 and 1.0 mm,
// N = (1000, 500, 250) N/mm.
TEST(PublishedLaminates, BerthelotUnsymmetricUnequalPlies) {
  const ref::Report r = run_deck(TESTDATA_DIR "/berthelot_unequal_plies.in");
  const double a[3][3] = {{158.22, 30.432, 0}, {30.432, 51.277, 0}, {0, 0, 33.676}};
  const double b[3][3] = {{-13.384, 5.2247, -1.6154}, {5.2247, 2.9342, 5.9258},
                          {-1.6154, 5.9258, 5.2247}};
  const double d[3][3] = {{327.38, 64.271, 60.686}, {64.271, 107.32, 15.438},
                          {60.686, 15.438, 71.025}};
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      // Printed to 4 digits: half a unit of the 4th digit of values up to 10^6.
      EXPECT_NEAR(stiffness(r, i, j) / 1e3, a[i - 1][j - 1], 0.05) << "A" << i << j;
      EXPECT_NEAR(stiffness(r, i, j + 3) / 1e3, b[i - 1][j - 1], 0.005) << "B" << i << j;
      EXPECT_NEAR(stiffness(r, i + 3, j) / 1e3, b[i - 1][j - 1], 0.005) << "B" << i << j;
      EXPECT_NEAR(stiffness(r, i + 3, j + 3) / 1e3, d[i - 1][j - 1], 0.05) << "D" << i << j;
    }
  }
  const double strains[6] = {5.064e-3, 6.897e-3, 7.836e-3, 0.580e-3, -1.027e-3, -1.309e-3};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(r.strains[static_cast<std::size_t>(i)], strains[i], 0.0015e-3) << i;
  // Mid-surface stresses derived from the face values of the book's Fig. 14.6 (2-3 digits).
  const double mid[4][3] = {{286, 74.5, 40}, {99, 101.5, 7}, {172, 83, 20}, {325.5, 51, 5.2}};
  ASSERT_EQ(r.ply_stresses.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(r.ply_stresses[k][i], mid[k][i], 2.0) << "ply " << k + 1 << " stress " << i + 1;
    }
  }
}

// Aerospatiale composite stress manual MTS006, Example C6: 20-ply symmetric T300/BSL914
// laminate, N = (308.3, -22.2, 449.2) N/mm. Strains in microstrain, stresses in MPa.
TEST(PublishedLaminates, AerospatialeTwentyPlySymmetric) {
  const ref::Report r = run_deck(EXAMPLES_DIR "/quasi_isotropic.in");
  EXPECT_NEAR(r.strains[0] * 1e6, 2262, 1);
  EXPECT_NEAR(r.strains[1] * 1e6, -673, 1);
  EXPECT_NEAR(r.strains[2] * 1e6, 10807, 6);  // printed .1081E-01
  for (int i = 3; i < 6; ++i) EXPECT_NEAR(r.strains[static_cast<std::size_t>(i)], 0, 1e-8);
  const double angles[20] = {45, -45, 0, 90, 0, 90, 45, -45, 0, 90,
                             90, 0, -45, 45, 90, 0, 90, 0, -45, 45};
  auto published = [](double angle) -> std::array<double, 3> {
    if (angle == 0) return {294.2, 0.6, 50.3};
    if (angle == 45) return {801.7, -11.4, -13.6};
    if (angle == -45) return {-591.7, 21.4, 13.6};
    return {-84.2, 9.5, -50.3};
  };
  ASSERT_EQ(r.ply_stresses.size(), 20u);
  for (std::size_t k = 0; k < 20; ++k) {
    const auto expected = published(angles[k]);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(r.ply_stresses[k][i], expected[i], 0.06) << "ply " << k + 1 << " stress " << i + 1;
    }
  }
}

// ETH Zurich CAP laminate program, T300/epoxy [20/-20/20/-20], Nxy = 120 N/mm and
// Mx = 340 N mm/mm (an independent program's output). Published: the A B D matrix, each
// ply's stresses in x-y axes at its bottom face and in material axes at its top face.
TEST(PublishedLaminates, CapUnsymmetricAnglePly) {
  const ref::Report r = run_deck(TESTDATA_DIR "/angle_ply_unsymmetric.in");
  const double abd[6][6] = {{54299.5, 7573.5, 0.0, 0.0, 0.0, -1094.1},
                            {7573.5, 6161.8, 0.0, 0.0, 0.0, -168.1},
                            {0.0, 0.0, 8716.1, -1094.1, -168.1, 0.0},
                            {0.0, 0.0, -1094.1, 1131.2, 157.8, 0.0},
                            {0.0, 0.0, -168.1, 157.8, 128.4, 0.0},
                            {-1094.1, -168.1, 0.0, 0.0, 0.0, 181.6}};
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      // Published to 0.1; printed to 4 digits (5 in the largest entry).
      EXPECT_NEAR(stiffness(r, i, j), abd[i - 1][j - 1], std::max(0.06, 5e-4 * std::fabs(abd[i - 1][j - 1])))
          << "(" << i << ", " << j << ")";
    }
  }
  const double bottom_xy[4][3] = {{-7654.7, 77.6, -2058.9}, {-6859.0, -427.0, 2538.9},
                                  {2021.1, 310.6, 1006.3}, {2816.8, -194.1, -526.3}};
  const double top_12[4][3] = {{-2802.9, 180.2, 564.5}, {-2467.9, 136.2, 221.1},
                               {7738.6, -452.5, -122.3}, {8073.6, -496.6, 907.9}};
  const double angles[4] = {20, -20, 20, -20};
  ASSERT_EQ(r.ply_stresses.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    const double th = angles[k] * 3.14159265358979323846 / 180;
    const double c = std::cos(th), s = std::sin(th);
    const double* x = bottom_xy[k];
    const double bottom_12[3] = {c * c * x[0] + s * s * x[1] + 2 * c * s * x[2],
                                 s * s * x[0] + c * c * x[1] - 2 * c * s * x[2],
                                 -c * s * x[0] + c * s * x[1] + (c * c - s * s) * x[2]};
    for (std::size_t i = 0; i < 3; ++i) {
      const double mid = (bottom_12[i] + top_12[k][i]) / 2;
      EXPECT_NEAR(r.ply_stresses[k][i], mid, 5e-4 * std::fabs(mid) + 0.1)
          << "ply " << k + 1 << " stress " << i + 1;
    }
  }
}

}  // namespace
}  // namespace plate
