/*
 * Writes the stiffness, compliance, strain and stress reports and asks for the loads between them.
 * Programs with a ply table get the whole sequence from write_laminate_reports; others call the
 * smaller writers and report_compliance_response, and write the ply lines themselves. The order of
 * calls is the order of the output, so a refusal part way leaves the earlier reports written.
 */
#include "dialogue/response.h"

#include "clt_legacy/analysis_checks.h"
#include "clt_legacy/ply.h"
#include "clt_legacy/ply_stresses.h"
#include "console/fortran_format.h"
#include "dialogue/ask.h"

namespace dialogue {

using clt_legacy::at;
using clt_legacy::kMaxPlies;
using clt_legacy::laminate_compliance;
using clt_legacy::matrix_product;
using clt_legacy::midplane_response;
using clt_legacy::ply_stress_terms;
using clt_legacy::ply_stresses_at;
using clt_legacy::require_finite;
using clt_legacy::StressTerms;

// constinit forces initialisation at compile time, so other source files can use these formats
// even during their own static initialisation.
constinit const Format kStiffnessHeading("(/,' laminate stiffness matrix:',/)");
constinit const Format kComplianceHeading("(/,' laminate compliance matrix:',/)");
constinit const Format kMatrixRowWithD("(4X,3E12.4,2X,3D12.4)");
constinit const Format kMatrixRowWithE("(4X,3E12.4,2X,3E12.4)");

// Any letter other than 'D' selects the E format.
const Format& matrix_row(const Profile& profile) {
  return profile.exponent_letter == 'D' ? kMatrixRowWithD : kMatrixRowWithE;
}

namespace {

// Takes six values in the order of the strain vector: three strains, then three curvatures.
constinit const Format kStrainReport(
    "(/,' midplane strains:',/,/,3X,'eps-xx =',E12.4,/,3X,'eps-yy =',E12.4,/,3X,"
    "'eps-xy =',E12.4,/,/,' rotations:',/,/,3X,'kappa-xx =',E12.4,/,3X,'kappa-yy= ',"
    "E12.4,/,3X,'kappa-xy =',E12.4,/,/)");
constinit const Format kStressHeading(
    "(/,' stresses:',/,2X,'ply',5X,'sigma-1',5X,'sigma-2',4X,'sigma-12',/)");
constinit const Format kPlyStressLine("(3X,I2,3E12.4)");

}  // namespace

// The order of the prompts fixes the order of the vector: elements 0 to 2 are the tractions, 3 to
// 5 the moments, matching the rows and columns of the compliance.
Vector6 load_dialogue(Console& console) {
  console.write_empty();
  console.write("input tractions and moments...");
  console.write_empty();
  Vector6 loads;
  const char* prompts[6] = {"   Nx: ", "   Ny: ", "  Nxy: ", "   Mx: ", "   My: ", "  Mxy: "};
  for (int i = 0; i < 6; ++i) loads[i] = ask_real(console, prompts[i]);
  return loads;
}

Vector6 report_compliance_response(Console& console, const Matrix6& compliance) {
  const Vector6 loads = load_dialogue(console);
  Vector6 strains;
  matrix_product(6, 6, 6, 6, 6, 1, compliance.data(), loads.data(), strains.data());
  // Checked before the strain report, so strains out of range are refused without a line of it
  // being printed.
  require_finite(strains, "the midplane strains and curvatures");
  write_strain_report(console, strains);
  // The heading is already written on return; the caller goes straight on to the ply lines.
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

// Rows and columns count from 1 in at(), and `ld` is passed on to it to locate the elements.
void write_matrix_report(Console& console, const Format& heading, const Format& row,
                         const Real* matrix, int ld, bool gap_after_row_3) {
  console.write(heading);
  for (int i = 1; i <= 6; ++i) {
    console.write(row, {at(matrix, ld, i, 1), at(matrix, ld, i, 2), at(matrix, ld, i, 3),
                        at(matrix, ld, i, 4), at(matrix, ld, i, 5), at(matrix, ld, i, 6)});
    if (i == 3 && gap_after_row_3) console.write_empty();
  }
}

void write_laminate_reports(Console& console, LaminateAssembly& assembly, const Laminate& laminate,
                            const Profile& profile) {
  write_matrix_report(console, kStiffnessHeading, matrix_row(profile), assembly.stiffness(), 6,
                      true);
  // Computed only after the stiffness report is out, so that report stands even if the inversion
  // is refused.
  const Matrix6 compliance = laminate_compliance(assembly, laminate);
  write_matrix_report(console, kComplianceHeading, matrix_row(profile), compliance.data(), 6,
                      profile.compliance_gap);
  // The loads are asked for while this call's arguments are evaluated, hence after the compliance
  // report and before any strain is computed.
  const Vector6 strains = midplane_response(assembly, laminate, load_dialogue(console));
  write_strain_report(console, strains);
  write_stress_heading(console);
  // The stress terms of each kind of ply, computed at its first ply.
  std::array<StressTerms, kMaxPlies> terms;
  for (int k = 1; k <= laminate.ply_count; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    // The number, counted from 1, of the first ply of this ply's kind. With first_of_kind 1, 2, 2,
    // 1, plies 1 and 2 compute their terms, ply 3 reuses terms[1] and ply 4 terms[0]. This needs
    // first <= k, or the terms would be read before they are set.
    const int first = assembly.first_of_kind[i];
    if (first == k) terms[i] = ply_stress_terms(assembly, k, strains);
    const StressTerms& kind = terms[static_cast<std::size_t>(first - 1)];
    // The terms are shared within a kind, but the height z_mid(k) is the ply's own, so plies of
    // one kind can still differ in stress.
    write_ply_stresses(
        console, k, ply_stresses_at(assembly, laminate, k, kind, laminate.z_mid(k)).material_axes);
  }
}

}  // namespace dialogue
