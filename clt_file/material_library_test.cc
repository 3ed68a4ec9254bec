/*
 * Tests the reading of named composite materials, both the library that comes with the program and
 * one a user supplies. Stored values are compared with published tables, then library names are
 * used in laminate text passed to read_laminate_file, and the resulting plies, thicknesses and
 * stresses are checked. The parameterized refusal suites feed in faulty text and require a
 * FileError with the expected message fragment, line and column. Its source() tells the two kinds
 * of input apart: empty for the laminate file, the library's name for a user library.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "clt_file/laminate_file.h"

namespace clt {
namespace {

// Finds an entry by its exact name, without the "library:" prefix that laminate text uses. The
// reference points into the library's own list, so it relies on material_library() handing out an
// object that outlives the caller. An unknown name throws, which fails the calling test and is
// what HoldsTheNamedMaterials looks for.
const Material& shipped(const std::string& name) {
  const auto& all = material_library().materials;
  const auto found =
      std::find_if(all.begin(), all.end(), [&](const Material& m) { return m.name == name; });
  if (found == all.end()) throw std::out_of_range("no shipped material " + name);
  return *found;
}

struct PublishedCase {
  const char* name;
  double e1, e2, nu12, g12, xt, xc, yt, yc, s;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const PublishedCase& c, std::ostream* os) { *os << c.name; }

class Published : public testing::TestWithParam<PublishedCase> {};

// Equality is exact, with no tolerance, so an entry computed with a different rounding could fail
// here even if it prints the same.
TEST_P(Published, AsItsTableGivesIt) {
  const PublishedCase& c = GetParam();
  const Material& m = shipped(c.name);
  EXPECT_EQ(m.lamina.e1, c.e1);
  EXPECT_EQ(m.lamina.e2, c.e2);
  EXPECT_EQ(m.lamina.nu12, c.nu12);
  EXPECT_EQ(m.lamina.g12, c.g12);
  // Stops the test here if the entry has no strengths, since the lines below dereference them.
  ASSERT_TRUE(m.strengths);
  EXPECT_EQ(m.strengths->xt, c.xt);
  EXPECT_EQ(m.strengths->xc, c.xc);
  EXPECT_EQ(m.strengths->yt, c.yt);
  EXPECT_EQ(m.strengths->yc, c.yc);
  EXPECT_EQ(m.strengths->s, c.s);
}

// The values as the sources print them, in MPa (GPa x 1000 where they give GPa):
// Soden, Hinton & Kaddour, Compos. Sci. Technol. 58 (1998) 1011-1022, Tables 1-3:
//   AS4/3501-6     E1 126 GPa, E2 11 GPa, G12 6.6 GPa, nu12 0.28,
//                  Xt 1950, Xc 1480, Yt 48, Yc 200, S 79 MPa;
//   E-glass/MY750  E1 45.6 GPa, E2 16.2 GPa, G12 5.83 GPa, nu12 0.278,
//                  Xt 1280, Xc 800, Yt 40, Yc 145, S 73 MPa.
// Tsai & Hahn, Introduction to Composite Materials (1980), Tables 1.7 and 7.1:
//   T300/5208      E1 181 GPa, E2 10.3 GPa, G12 7.17 GPa, nu12 0.28,
//                  Xt 1500, Xc 1500, Yt 40, Yc 246, S 68 MPa.
INSTANTIATE_TEST_SUITE_P(MaterialLibrary, Published,
                         testing::Values(PublishedCase{"AS4/3501-6", 126e3, 11e3, 0.28, 6.6e3, 1950,
                                                       1480, 48, 200, 79},
                                         PublishedCase{"E-glass/MY750", 45.6e3, 16.2e3, 0.278,
                                                       5.83e3, 1280, 800, 40, 145, 73},
                                         PublishedCase{"T300/5208", 181e3, 10.3e3, 0.28, 7.17e3,
                                                       1500, 1500, 40, 246, 68}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in a case
                           // name, so the other characters are dropped: "AS4/3501-6" becomes
                           // "AS435016". Names must still differ after this, or the suite will not
                           // register.
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             // The cast matters where char is signed: std::isalnum is undefined
                             // for negative values other than EOF.
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

TEST(MaterialLibrary, HoldsTheNamedMaterials) {
  for (const char* name : {"AS4/3501-6", "T300/BSL914C", "E-glass/LY556", "E-glass/MY750",
                           "T300/5208", "IM7/8552", "Kevlar 49/epoxy"}) {
    EXPECT_NO_THROW(shipped(name)) << name;
  }
  // The unit ply of Tsai & Hahn; Soden et al. give no ply thickness of their own.
  EXPECT_EQ(shipped("T300/5208").thickness, 0.125);
  // Zero means that the entry gives no thickness. The thickness refusals further down use this
  // same material and depend on it.
  EXPECT_EQ(shipped("AS4/3501-6").thickness, 0);
  EXPECT_EQ(material_library().source, "<shipped library>");
}

// Every entry in a laminate: a quasi-isotropic one under Nx, whose 0-degree plies carry
// more than the mean stress and whose criteria all give a first-ply ratio.
TEST(MaterialLibrary, EveryEntryAnalyses) {
  for (const Material& m : material_library().materials) {
    const std::string name = "library:" + m.name;
    // Every ply states its own t, so entries without a thickness can be analysed too. The eight
    // plies of 0.2 mm make 1.6 mm and mirror about the middle, 0/45/-45/90 and back.
    const std::string text =
        "[laminate]\nmaterial = \"" + name +
        "\"\nplies = [\n"
        "  { angle = 0, t = 0.2 }, { angle = 45, t = 0.2 }, { angle = -45, t = 0.2 },\n"
        "  { angle = 90, t = 0.2 }, { angle = 90, t = 0.2 }, { angle = -45, t = 0.2 },\n"
        "  { angle = 45, t = 0.2 }, { angle = 0, t = 0.2 },\n]\n"
        "[loads]\nN = [100, 0, 0]\n";
    const LaminateFile file = read_laminate_file(text, "f.toml");
    // Eight plies of one material must share a single entry, which keeps the "library:" prefix in
    // its name.
    ASSERT_EQ(file.laminate.materials.size(), 1u) << name;
    EXPECT_EQ(file.laminate.materials[0].name, name);
    ASSERT_TRUE(file.laminate.has_strengths()) << name;
    const Analysis a = analyse_file(file);
    ASSERT_EQ(a.cases.size(), 1u);
    // Nx = 100 N/mm on 1.6 mm: the laminate's mean stress 62.5 MPa; the 0-degree plies,
    // stiffest along x, carry more than that.
    const double sigma1 = a.cases[0].plies[0].faces[kBottom].stress_12[0];
    EXPECT_GT(sigma1, 62.5) << name;
    // NaN already fails the comparison above, but infinity would pass it.
    EXPECT_TRUE(std::isfinite(sigma1)) << name;
    for (const FirstPlyFailure& f : a.cases[0].first_ply_failure) {
      // The ratio may be absent, so it is tested before it is dereferenced; a criterion that
      // yields none fails the test.
      EXPECT_TRUE(f.ratio && *f.ratio > 0) << name;
    }
  }
}

// A file's own material, its plies naming library materials in [laminate], in a ply and as
// the base of its own material with keys of its own.
TEST(MaterialLibrary, NamedWhereverAMaterialIs) {
  const std::string text =
      "[materials.mine]\n"
      "from = \"library:T300/5208\"\n"
      "E2 = 11000\n"
      "t = 0.2\n"
      "Xt = 1600\n"
      "f12_star = -0.3\n"
      "p_perp_par_c = 0.3\n"
      "[laminate]\n"
      "material = \"library:AS4/3501-6\"\n"
      "plies = [\n"
      "  { material = \"library:T300/5208\", angle = 0 },\n"
      "  { angle = 90, t = 0.15 },\n"
      "  { material = \"mine\", angle = 45 },\n"
      "  { material = \"library:T300/5208\", angle = -45 },\n"
      "]\n";
  const LaminateFile file = read_laminate_file(text, "f.toml");
  // The file's own first, then the library's in the order of first use, each once.
  ASSERT_EQ(file.laminate.materials.size(), 3u);
  const Material& mine = file.laminate.materials[0];
  EXPECT_EQ(mine.name, "mine");
  EXPECT_EQ(file.laminate.materials[1].name, "library:AS4/3501-6");
  EXPECT_EQ(file.laminate.materials[2].name, "library:T300/5208");
  EXPECT_EQ(file.laminate.materials[2].lamina.e1, 181e3);
  // mine: T300/5208 (Tsai & Hahn) with E2, t and Xt of its own.
  EXPECT_EQ(mine.lamina.e1, 181e3);
  EXPECT_EQ(mine.lamina.e2, 11e3);
  EXPECT_EQ(mine.lamina.g12, 7.17e3);
  // Neither overridden in the text nor part of the elastic constants set there, so this shows that
  // the expansion coefficients come along with "from" as well.
  EXPECT_EQ(mine.lamina.alpha2, 22.5e-6);
  EXPECT_EQ(mine.thickness, 0.2);
  ASSERT_TRUE(mine.strengths);
  EXPECT_EQ(mine.strengths->xt, 1600);
  EXPECT_EQ(mine.strengths->xc, 1500);
  EXPECT_EQ(mine.strengths->s, 68);
  // The criteria's parameters of its own; the one it leaves, the default.
  EXPECT_EQ(mine.criterion_parameters.f12_star, -0.3);
  EXPECT_EQ(mine.criterion_parameters.p_perp_par_c, 0.3);
  // Compared with a default-constructed object instead of a number, so the test follows a change
  // of the default.
  EXPECT_EQ(mine.criterion_parameters.p_perp_par_t, CriterionParameters{}.p_perp_par_t);
  ASSERT_EQ(file.laminate.plies.size(), 4u);
  // Indices into laminate.materials. Ply 1 names no material and takes the one of [laminate],
  // AS4/3501-6 at index 1; plies 0 and 3 share index 2, and "mine" is index 0.
  const std::size_t material[] = {2, 1, 0, 2};
  // A ply's own t comes first, then its material's: 0.15 is written in ply 1, which needs it
  // because AS4/3501-6 has none, while 0.2 comes from "mine" and 0.125 from T300/5208.
  const double thickness[] = {0.125, 0.15, 0.2, 0.125};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(file.laminate.plies[k].material, material[k]) << k;
    EXPECT_EQ(file.laminate.plies[k].thickness, thickness[k]) << k;
  }
}

// "[0/90]s" expands to 0/90/90/0. Checking the last ply shows that the mirrored half gets the
// library's thickness too.
TEST(MaterialLibrary, GivesALayupItsThickness) {
  const LaminateFile file = read_laminate_file(
      "[laminate]\nmaterial = \"library:Kevlar 49/epoxy\"\nlayup = \"[0/90]s\"\n", "f.toml");
  ASSERT_EQ(file.laminate.plies.size(), 4u);
  EXPECT_EQ(file.laminate.plies[3].thickness, 0.125);
  EXPECT_EQ(file.laminate.materials[0].lamina.e1, 76e3);
}

// One faulty laminate text with the place and message expected for it. Line and column count from
// 1.
struct LibraryRefusal {
  const char* name;
  std::string text;
  unsigned line, column;
  const char* fragment;
};

void PrintTo(const LibraryRefusal& c, std::ostream* os) { *os << c.name; }

class LibraryRefused : public testing::TestWithParam<LibraryRefusal> {};

TEST_P(LibraryRefused, AtItsPlace) {
  const LibraryRefusal& c = GetParam();
  try {
    read_laminate_file(c.text, "f.toml");
    // Reached only if the text was read without an exception. An exception of another type passes
    // the handler below and fails the test as well.
    FAIL() << "accepted";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
    EXPECT_EQ(e.where().line, c.line) << e.what();
    EXPECT_EQ(e.where().column, c.column) << e.what();
    EXPECT_EQ(e.source(), "") << "the laminate file's own fault";
  }
}

constexpr const char* kCfrp =
    "[materials.cfrp]\nE1 = 140e3\nE2 = 9e3\nnu12 = 0.3\nG12 = 5e3\nt = 0.125\n";

// The expected place depends on the fault. A bad value is reported at its first character, as in
// column 12 after "material = "; an unwanted key at the key; a ply without thickness at its
// opening brace. A layup whose material lacks a thickness is reported at the material, not at the
// layup. In FromMadeNotPositiveDefinite only nu12 changes: its square, 25, exceeds E1/E2 =
// 181/10.3, about 17.6, which the inherited moduli do not allow.
INSTANTIATE_TEST_SUITE_P(
    MaterialLibrary, LibraryRefused,
    testing::Values(
        LibraryRefusal{"UnknownButForCase",
                       "[laminate]\nmaterial = \"library:t300/5208\"\nlayup = \"[0/90]s\"\n", 2, 12,
                       "unknown library material \"t300/5208\" (did you mean \"T300/5208\"?)"},
        LibraryRefusal{"UnknownFarFromAny",
                       "[laminate]\nmaterial = \"library:Steel\"\nlayup = \"[0/90]s\"\n", 2, 12,
                       "unknown library material \"Steel\" (the library has \"AS4/3501-6\""},
        LibraryRefusal{"UnknownInAPly",
                       std::string(kCfrp) +
                           "[laminate]\nmaterial = \"cfrp\"\nplies = [\n  { angle = 0 },\n"
                           "  { material = \"library:AS4/3501\", angle = 90 },\n]\n",
                       11, 16, "(did you mean \"AS4/3501-6\"?)"},
        LibraryRefusal{"FromAFileMaterial",
                       std::string(kCfrp) + "[materials.mine]\nfrom = \"cfrp\"\n", 8, 8,
                       "material \"mine\" from must name a library material"},
        LibraryRefusal{"FromAnUnknownOne", "[materials.mine]\nfrom = \"library:IM7/8551\"\n", 2, 8,
                       "(did you mean \"IM7/8552\"?)"},
        LibraryRefusal{"FromWithAnIsotropicKey",
                       "[materials.mine]\nfrom = \"library:T300/5208\"\nE = 70000\n", 3, 1,
                       "is built on a library material"},
        LibraryRefusal{"FromWithAPuckInclinationOutOfRange",
                       "[materials.mine]\nfrom = \"library:T300/5208\"\np_perp_par_c = 1.5\n",
                       3, 16, "material \"mine\": p_perp_par_c must lie in [0, 1)"},
        LibraryRefusal{"FromMadeNotPositiveDefinite",
                       "[materials.mine]\nfrom = \"library:T300/5208\"\nnu12 = 5\n", 3, 8,
                       "not positive definite"},
        LibraryRefusal{"LayupOfAMaterialWithoutThickness",
                       "[laminate]\nmaterial = \"library:AS4/3501-6\"\nlayup = \"[0/90]s\"\n", 2,
                       12, "has no ply thickness t"},
        LibraryRefusal{
            "PlyWithoutThickness",
            "[laminate]\nplies = [\n  { material = \"library:AS4/3501-6\", angle = 0 },\n"
            "]\n",
            3, 3, "ply 1 gives no t and its material \"library:AS4/3501-6\""},
        LibraryRefusal{"AFileMaterialNamedLikeOne",
                       "[materials.\"library:x\"]\nE1 = 140e3\nE2 = 9e3\nnu12 = 0.3\n"
                       "G12 = 5e3\nt = 0.125\n",
                       1, 12, "names beginning with \"library:\""}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr const char* kUserLibrary =
    "# a user's library\n"
    "[materials.\"my CFRP\"]\n"
    "E1 = 140e3\nE2 = 9e3\nnu12 = 0.3\nG12 = 5e3\n";

TEST(MaterialLibrary, AUserLibraryAddsItsNames) {
  const MaterialLibrary user = read_material_library(kUserLibrary, "user.toml");
  ASSERT_EQ(user.materials.size(), 1u);
  EXPECT_EQ(user.source, "user.toml");
  EXPECT_EQ(user.materials[0].thickness, 0);  // not given: a ply or a from gives it
  const std::string text =
      "[materials.thick]\nfrom = \"library:my CFRP\"\nt = 0.3\n"
      "[laminate]\nplies = [{ material = \"thick\", angle = 0 },\n"
      "  { material = \"library:IM7/8552\", angle = 90, t = 0.2 }]\n";
  ReadOptions options;
  // The options hold a pointer, so the user's library must stay alive until the read is done.
  options.libraries.push_back(&user);
  const LaminateFile file = read_laminate_file(text, "f.toml", options);
  // Only materials that plies use are expected: "thick" and IM7/8552. "my CFRP" serves merely as a
  // base and gets no entry of its own.
  ASSERT_EQ(file.laminate.materials.size(), 2u);
  EXPECT_EQ(file.laminate.materials[0].lamina.e1, 140e3);
  EXPECT_EQ(file.laminate.materials[0].thickness, 0.3);
  // The shipped library stays available when a user's library is added.
  EXPECT_EQ(file.laminate.materials[1].lamina.e1, 171420);
  // Without the user's library its name is unknown.
  EXPECT_THROW(read_laminate_file(text, "f.toml"), FileError);
}

struct UserLibraryRefusal {
  const char* name;
  std::string text;
  unsigned line, column;
  const char* fragment;
};

void PrintTo(const UserLibraryRefusal& c, std::ostream* os) { *os << c.name; }

class UserLibraryRefused : public testing::TestWithParam<UserLibraryRefusal> {};

// Every fault of a user's library is placed in that file (FileError::source()).
TEST_P(UserLibraryRefused, InThatFile) {
  const UserLibraryRefusal& c = GetParam();
  try {
    read_material_library(c.text, "user.toml");
    FAIL() << "accepted";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
    EXPECT_EQ(e.where().line, c.line) << e.what();
    EXPECT_EQ(e.where().column, c.column) << e.what();
    // The name given to read_material_library comes back here, whereas a fault of the laminate
    // text leaves source() empty.
    EXPECT_EQ(e.source(), "user.toml");
  }
}

// The clashing entry has all four elastic constants, so it is not refused for a missing one.
// Places again follow the fault: a clash or a missing modulus points to the bracket opening the
// table header, the foreign table to its name just after the bracket, and the broken header to
// column 13, where its closing bracket should have come after twelve characters.
INSTANTIATE_TEST_SUITE_P(
    MaterialLibrary, UserLibraryRefused,
    testing::Values(
        UserLibraryRefusal{"ClashesWithTheShippedOne",
                           std::string(kUserLibrary) +
                               "[materials.\"IM7/8552\"]\nE1 = 1\nE2 = 1\nnu12 = 0\nG12 = 1\n",
                           7, 1, "\"IM7/8552\" clashes with the shipped library material"},
        UserLibraryRefusal{"AMissingModulus", "[materials.a]\nE1 = 140e3\nnu12 = 0.3\nG12 = 5e3\n",
                           1, 1, "material \"a\" has no E2 (required)"},
        UserLibraryRefusal{"AFromInALibrary",
                           std::string(kUserLibrary) + "from = \"library:T300/5208\"\n", 7, 1,
                           "unknown key \"from\""},
        UserLibraryRefusal{"AnythingButMaterials",
                           std::string(kUserLibrary) + "[laminate]\nlayup = \"[0]\"\n", 7, 2,
                           "unknown key \"laminate\" in a material library"},
        UserLibraryRefusal{"NotToml", "[materials.a\nE1 = 1\n", 1, 13, "not valid TOML"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace clt
