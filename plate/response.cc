/*
 * Turns six loads into midplane strains and ply stresses, and prints both.
 * report_compliance_response runs the load dialogue, applies the compliance, writes the strains
 * and the stress heading, and returns the strains; the ply lines must follow from the caller. For
 * the stresses, stress_terms forms the products that do not depend on height,
 * laminate_axis_stresses combines them at one height, and ply_stresses turns the result into
 * material axes.
 */
#include "plate/response.h"

#include "plate/analysis_checks.h"
#include "plate/fortran_format.h"
#include "plate/ply.h"

namespace plate {
namespace {

// Report readers find each strain by its label, so a change in spacing, even in 'kappa-yy= ', must
// be made there too.
constinit const Format kStrainReport(
    "(/,' midplane strains:',/,/,3X,'eps-xx =',E12.4,/,3X,'eps-yy =',E12.4,/,3X,"
    "'eps-xy =',E12.4,/,/,' rotations:',/,/,3X,'kappa-xx =',E12.4,/,3X,'kappa-yy= ',"
    "E12.4,/,3X,'kappa-xy =',E12.4,/,/)");
constinit const Format kStressHeading(
    "(/,' stresses:',/,2X,'ply',5X,'sigma-1',5X,'sigma-2',4X,'sigma-12',/)");
constinit const Format kPlyStressLine("(3X,I2,3E12.4)");

}  // namespace

Vector6 load_dialogue(Console& console) {
  console.write_empty();
  console.write("input tractions and moments...");
  console.write_empty();
  Vector6 loads;
  // The prompt order fixes the vector's layout: elements 0 to 2 are forces and 3 to 5 moments, as
  // the compliance columns expect.
  const char* prompts[6] = {"   Nx: ", "   Ny: ", "  Nxy: ", "   Mx: ", "   My: ", "  Mxy: "};
  for (int i = 0; i < 6; ++i) {
    console.write(prompts[i]);
    loads[i] = console.read_real();
  }
  return loads;
}

Vector6 report_compliance_response(Console& console, const Matrix6& compliance) {
  const Vector6 loads = load_dialogue(console);
  Vector6 strains;
  matrix_product(6, 6, 6, 6, 6, 1, compliance.data(), loads.data(), strains.data());
  // Checked before writing, so a refused result never reaches the report.
  require_finite(strains, "the midplane strains and curvatures");
  write_strain_report(console, strains);
  write_stress_heading(console);
  return strains;
}

void write_strain_report(Console& console, const Vector6& e) {
  console.write(kStrainReport, {e[0], e[1], e[2], e[3], e[4], e[5]});
}

void write_stress_heading(Console& console) { console.write(kStressHeading); }

void write_ply_stresses(Console& console, int ply, const Vector3& s) {
  console.write(kPlyStressLine, {ply, s[0], s[1], s[2]});
}

Vector3 ply_stresses(const Matrix3& q_bar, const Matrix3& t, const Vector3& eps0,
                     const Vector3& kappa, Real z_mid, const Vector3& alpha, Real delta_t) {
  return product(t, laminate_axis_stresses(q_bar, eps0, kappa, z_mid, alpha, delta_t));
}

// Pass the same delta_t here and to laminate_axis_stresses: terms made with 0 carry no thermal
// part to remove later.
StressTerms stress_terms(const Matrix3& q_bar, const Vector3& eps0, const Vector3& kappa,
                         const Vector3& alpha, Real delta_t) {
  // Without a temperature difference the thermal term is a zero and its product is not
  // needed: a - 0 + b is a + b.
  return {product(q_bar, eps0), product(q_bar, kappa),
          delta_t == 0 ? Vector3{0, 0, 0} : product(q_bar, alpha)};
}

Vector3 laminate_axis_stresses(const StressTerms& terms, Real z, Real delta_t) {
  Vector3 sigma_xy;
  for (int i = 0; i < 3; ++i) {
    // Widening the first factor carries the products and the sum in double, and stored rounds once
    // at the end. With q_kappa 10, z 0.5, q_alpha 2, delta_t 3 and q_eps0 4 the result is 5 - 6 +
    // 4 = 3.
    sigma_xy[i] =
        stored(double(terms.q_kappa[i]) * z - double(terms.q_alpha[i]) * delta_t + terms.q_eps0[i]);
  }
  return sigma_xy;
}

Vector3 laminate_axis_stresses(const Matrix3& q_bar, const Vector3& eps0, const Vector3& kappa,
                               Real z, const Vector3& alpha, Real delta_t) {
  return laminate_axis_stresses(stress_terms(q_bar, eps0, kappa, alpha, delta_t), z, delta_t);
}

}  // namespace plate
