// The server's JSON API as plain functions of the request body: a laminate file's TOML text
// in, a status, a content type and a body out. No sockets here, so that the tests call them
// directly and the HTTP layer (server.h) only routes.
#ifndef SERVE_API_H_
#define SERVE_API_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace serve {

struct Reply {
  int status = 200;
  std::string content_type;
  std::string body;
};

enum class ReportFormat { kJson, kCsv, kText };

// The name a request's text goes by in messages, as a file's name does on the command line.
inline constexpr std::string_view kRequestName = "<request>";

// POST /api/analyse: the laminate file `toml` read by clt::read_laminate_file, analysed by
// clt::analyse_file and written by the laminate program's writer of `format`, byte for byte
// what `laminate --format FORMAT` writes for the same text. A refused file gives status 422
// and {"error": "<request>:LINE:COLUMN: what", "line": LINE, "column": COLUMN} (line and
// column null, and no position in the message, where the file has none to give).
// `only_case` N > 0 reports the file's Nth load case alone (every case is still read, checked
// and analysed, so that a fault anywhere is refused as for the whole report): the report of a
// file with that case only. A file with fewer cases gives status 400 and an error body.
// `page_view` (JSON only) gives the same report in the smaller form the page draws from, with
// each face's numbers in columns and each ply's strength ratios reduced to the lowest of its
// faces:
//   {"report": the report with every load case's "plies" empty,
//    "plies": [per load case of the report: {"angle": [per ply, bottom ply first],
//      "z_bottom": [...], "z_top": [...], "z": [three per ply: bottom, middle, top face],
//      "strain_xy": [[x...], [y...], [xy...]] beside "z", "stress_xy", "strain_12",
//      "stress_12"[, "lowest_ratio": {criterion: [per ply: the lowest of its faces' ratios,
//      or null where none is reached]}, with strengths only]}]}
// Every number is written as the report writes it, so it reads back as the same double. For
// a laminate whose progressive failure the report leaves out for its size, the load cases'
// "progressive_failure" is absent instead of null.
Reply analyse_request(std::string_view toml, ReportFormat format, std::size_t only_case = 0,
                      bool page_view = false);

// POST /api/laminate: what the page draws of the laminate alone, without its loads: the
// plies to scale and the membrane constants along directions theta = 0, step, 2 step, ... 180
// degrees from the x axis, found by turning every ply by -theta:
//   {"thickness": h, "plies": [{"ply", "material", "angle", "thickness", "z_bottom", "z_top"}],
//    "polar": {"angle": [...], "Ex": [...], "Ey": [...], "Gxy": [...], "nu_xy": [...]}}
// Load cases are read (and checked) but not analysed. A refused file: as analyse_request.
// `step_degrees` divides 180.
Reply laminate_request(std::string_view toml, int step_degrees = 1);

// GET /api/file: the file given on the command line, named `name`, with its text and, when
// it can be read as a laminate file, its model:
//   {"name", "text", "model": {"materials": [{"name", "E1", "E2", "nu12", "G12", "t",
//      "alpha1", "alpha2", "beta1", "beta2"[, "Xt", "Xc", "Yt", "Yc", "S"], "f12_star",
//      "p_perp_par_t", "p_perp_par_c"}],
//      "plies": [{"material", "angle", "t"}], "degradation" (the ply discount's factor),
//      "load_cases": [{"name", "N": [3], "M": [3],
//      "delta_T", "delta_C", "prescribed": {axis: value, ...}}]} or null,
//    "error": null or the body analyse_request refuses it with (parsed)}
// The model is the file as read, before any analysis (a layup code as its plies).
Reply file_reply(std::string_view name, std::string_view text);

// GET /api/materials: the shipped material library (clt::material_library()), each material
// under the name a file gives it, with the keys its source gives:
//   {"units": "MPa, mm, 1/K", "materials": [{"name": "library:NAME", "E1", "E2", "nu12",
//      "G12"[, "t"][, "alpha1", "alpha2"][, "beta1", "beta2"][, "Xt", "Xc", "Yt", "Yc", "S"]}]}
// A key the source does not give is left out (t: the ply gives it; alpha, beta: 0).
Reply materials_reply();

// The body of a 422 reply for `message` at LINE:COLUMN (line 0: no position).
std::string error_body(std::string_view message, unsigned line, unsigned column);

}  // namespace serve

#endif  // SERVE_API_H_
