// The report for spreadsheets: one CSV row (RFC 4180 quoting, LF line ends) per load case,
// ply and face.
#ifndef LAMINATE_CSV_REPORT_H_
#define LAMINATE_CSV_REPORT_H_

#include <span>
#include <string>

#include "clt/analysis.h"
#include "clt/model.h"
#include "laminate/report_output.h"

namespace laminate {

// Header: case,ply,material,angle,face,z,eps_x,eps_y,gamma_xy,eps_1,eps_2,gamma_12,
// sigma_x,sigma_y,tau_xy,sigma_1,sigma_2,tau_12 and, with strengths, R_max_stress,
// R_max_strain,R_tsai_hill,R_tsai_wu,R_hashin_fibre,R_hashin_matrix (an empty field for a
// ratio never reached).
// Numbers in shortest round-trip form. Only the header without load cases.
void write_csv_report(ReportOutput& out, const clt::Laminate& laminate,
                      std::span<const clt::LoadCase> load_cases, const clt::Analysis& analysis);

// The same report as one string.
std::string csv_report(const clt::Laminate& laminate, std::span<const clt::LoadCase> load_cases,
                       const clt::Analysis& analysis);

}  // namespace laminate

#endif  // LAMINATE_CSV_REPORT_H_
