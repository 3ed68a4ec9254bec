// The reports the programs share: the matrix reports, the load dialogue, the strain
// report, and each ply's stresses at its mid-surface in its own material axes.
#ifndef DIALOGUE_RESPONSE_H_
#define DIALOGUE_RESPONSE_H_

#include "clt_legacy/laminate.h"
#include "clt_legacy/laminate_analysis.h"
#include "clt_legacy/real.h"
#include "console/console.h"
#include "console/fortran_format.h"
#include "dialogue/profile.h"

namespace dialogue {

using clt_legacy::Laminate;
using clt_legacy::LaminateAssembly;
using clt_legacy::Matrix6;
using clt_legacy::Real;
using clt_legacy::Vector3;
using clt_legacy::Vector6;
using console::Console;
using console::Format;

// Report headings and the two row formats (columns 4-6 with D or E exponents; a program
// takes its own by matrix_row from its profile).
extern const Format kStiffnessHeading;
extern const Format kComplianceHeading;
extern const Format kMatrixRowWithD;
extern const Format kMatrixRowWithE;

// A 6 x 6 matrix report: the heading, then one formatted write per row, with an empty
// write after row 3 when `gap_after_row_3`.
void write_matrix_report(Console& console, const Format& heading, const Format& row,
                         const Real* matrix, int ld, bool gap_after_row_3);

// The load dialogue: an empty write, "input tractions and moments...", an empty write,
// then Nx, Ny, Nxy, Mx, My, Mxy, each prompted and read.
Vector6 load_dialogue(Console& console);

// The load dialogue, then the strains and curvatures as the compliance (6 x 6) times the
// loads, each partial sum rounded; refused (InputError) out of the single-precision range,
// else written with the strain report, followed by the stresses heading.
Vector6 report_compliance_response(Console& console, const Matrix6& compliance);

// The strain report of (eps-xx, eps-yy, eps-xy, kappa-xx, kappa-yy, kappa-xy).
void write_strain_report(Console& console, const Vector6& strains);
// The stresses heading, and one ply line (ply number, sigma-1, sigma-2, sigma-12).
void write_stress_heading(Console& console);
void write_ply_stresses(Console& console, int ply, const Vector3& stresses);

// The reports of the programs that keep a table of their plies' matrices, after the
// assembly: the stiffness report, the compliance report (rows and gap as `profile` has
// them), the load dialogue, the strain report and every ply's mid-surface stresses.
void write_laminate_reports(Console& console, LaminateAssembly& assembly, const Laminate& laminate,
                            const Profile& profile);

}  // namespace dialogue

#endif  // DIALOGUE_RESPONSE_H_
