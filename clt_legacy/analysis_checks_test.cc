#include "clt_legacy/analysis_checks.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "clt_legacy/laminate.h"

namespace clt_legacy {
namespace {

// A value is shown as printf's %g shows the float's double: six significant digits, the
// exponent from 1e6 on and below 1e-4, no trailing zeros.
TEST(Shown, GivesSixSignificantDigitsAsPercentG) {
  EXPECT_EQ(shown(0.3f), "0.3");
  EXPECT_EQ(shown(141000), "141000");
  EXPECT_EQ(shown(1234567), "1.23457e+06");
  EXPECT_EQ(shown(-22.5f), "-22.5");
  EXPECT_EQ(shown(0), "0");
  EXPECT_EQ(shown(-0.0f), "-0");
  EXPECT_EQ(shown(1e-5f), "1e-05");
  EXPECT_EQ(shown(0.000123f), "0.000123");
  EXPECT_EQ(shown(3.4e38f), "3.4e+38");
  EXPECT_EQ(shown(std::numeric_limits<Real>::max()), "3.40282e+38");
  EXPECT_EQ(shown(std::numeric_limits<Real>::infinity()), "inf");
  EXPECT_EQ(shown(-std::numeric_limits<Real>::infinity()), "-inf");
}

TEST(DescribePly, NamesThePlyItsSetAndItsAngleAsShown) {
  Laminate laminate;
  laminate.sets[0] = {141000, 9400, 0.3f, 4600, 0.125f};
  laminate.sets[1] = {45000, 12000, 0.28f, 5500, 0.2f};
  laminate.set_count = 2;
  add_ply(laminate, 1, 0);
  add_ply(laminate, 2, -22.5f);
  add_ply(laminate, 1, 1234567);
  EXPECT_EQ(describe_ply(laminate, 1), "ply 1 (material set 1, angle 0)");
  EXPECT_EQ(describe_ply(laminate, 2), "ply 2 (material set 2, angle -22.5)");
  EXPECT_EQ(describe_ply(laminate, 3), "ply 3 (material set 1, angle 1.23457e+06)");
}

}  // namespace
}  // namespace clt_legacy
