// Laminate analyses per second on the shared library: the stiffness [A B; B D] built ply
// by ply, its inverse (the compliance), the midplane strains and curvatures solved from
// the 6 x 7 augmented array, and every ply's stresses in its material axes. No dialogue
// and no report: the computation of one run of the elastic program, from a laminate
// already defined.
//
// Before timing, each laminate's results are printed through the library's own report
// writers and compared with the tail of a whole run of the elastic program on the same
// deck, so the loop measures the program's own arithmetic, not a look-alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "clt/lamination.h"
#include "clt_legacy/assembly.h"
#include "clt_legacy/gauss_jordan.h"
#include "clt_legacy/laminate.h"
#include "clt_legacy/laminate_analysis.h"
#include "clt_legacy/ply.h"
#include "console/console.h"
#include "dialogue/program.h"
#include "dialogue/response.h"
#include "dialogue/singular_pause.h"
#include "plate/program.h"

namespace {

using clt_legacy::Laminate;
using clt_legacy::Matrix3;
using clt_legacy::Matrix6;
using clt_legacy::Real;
using clt_legacy::Vector3;
using clt_legacy::Vector6;

struct Material {
  Real e1, e2, nu12, g12, thickness;
};

// Carbon/epoxy and glass/epoxy plies.
constexpr Material kCarbon{141000, 9400, 0.3f, 4600, 0.125f};
constexpr Material kGlass{45000, 12000, 0.28f, 5500, 0.2f};
constexpr Vector6 kLoads{100, -50, 25, 10, -5, 2.5f};

struct LayupPly {
  int set;
  Real angle;
};

// An unsymmetric 8-ply laminate of two materials, and a 20-ply one (the elastic
// program's largest).
const std::vector<LayupPly> kEightPlies{{1, 0},  {1, 45},  {1, -45}, {1, 90},
                                        {2, 30}, {2, -30}, {1, 60},  {1, -60}};
const std::vector<LayupPly> kTwentyPlies{
    {1, 0},  {1, 45},  {1, -45}, {1, 90}, {2, 30},  {2, -30}, {2, 60}, {2, -60}, {1, 0}, {1, 90},
    {2, 15}, {1, -15}, {1, 0},   {2, 45}, {2, -45}, {1, 90},  {1, 75}, {1, -75}, {2, 0}, {1, 90}};

Laminate make_laminate(const std::vector<LayupPly>& layup) {
  Laminate laminate;
  for (const Material& m : {kCarbon, kGlass}) {
    laminate.sets[laminate.set_count++] = {m.e1, m.e2, m.nu12, m.g12, m.thickness};
  }
  for (const LayupPly& p : layup) clt_legacy::add_ply(laminate, p.set, p.angle);
  clt_legacy::centre_faces(laminate);
  return laminate;
}

// The same laminate and loads as the dialogue's replies.
std::string make_deck(const std::vector<LayupPly>& layup) {
  std::ostringstream deck;
  for (const Material& m : {kCarbon, kGlass}) {
    deck << m.e1 << '\n' << m.e2 << '\n' << m.nu12 << '\n' << m.g12 << '\n' << m.thickness << '\n';
  }
  deck << "-1\n";
  for (const LayupPly& p : layup) deck << p.set << '\n' << p.angle << '\n';
  deck << "-1\n";
  for (Real load : kLoads) deck << load << '\n';
  return deck.str();
}

struct Analysis {
  clt_legacy::LaminateAssembly assembly;
  Matrix6 stiffness;
  Matrix6 compliance;
  Vector6 strains;
  std::array<Vector3, clt_legacy::kMaxPlies> stresses;
  int status;
};

// One analysis as the elastic program computes it, through the library's analysis
// routines: the assembly, the midplane response (whose solve leaves the compliance
// behind) and each ply's mid-surface stresses.
void analyse(const Laminate& laminate, const Vector6& loads, Analysis& a) {
  clt_legacy::assemble_laminate(laminate, nullptr, 0, clt_legacy::FaceWeights::kProducts,
                                a.assembly);
  std::copy(a.assembly.stiffness(), a.assembly.stiffness() + 36, a.stiffness.begin());
  a.strains = clt_legacy::midplane_response(a.assembly, laminate, loads);
  a.compliance = clt_legacy::compliance_after_response(a.assembly);
  for (int k = 1; k <= laminate.ply_count; ++k) {
    a.stresses[k - 1] =
        clt_legacy::ply_stresses_at(a.assembly, laminate, k, a.strains, laminate.z_mid(k))
            .material_axes;
  }
  a.status = clt_legacy::kSolved;
}

// The report blocks of `a` as the elastic program prints them: the two matrix reports,
// and the strain and stress reports (the load dialogue stands between them in a run).
std::pair<std::string, std::string> report_of(const Laminate& laminate, const Analysis& a) {
  std::istringstream no_input;
  std::ostringstream out;
  console::Console console(no_input, out);
  dialogue::write_matrix_report(console, dialogue::kStiffnessHeading, dialogue::kMatrixRowWithD,
                                a.stiffness.data(), 6, true);
  dialogue::write_matrix_report(console, dialogue::kComplianceHeading, dialogue::kMatrixRowWithD,
                                a.compliance.data(), 6, false);
  std::string matrices = out.str();
  out.str("");
  dialogue::write_strain_report(console, a.strains);
  dialogue::write_stress_heading(console);
  for (int k = 1; k <= laminate.ply_count; ++k) {
    dialogue::write_ply_stresses(console, k, a.stresses[k - 1]);
  }
  return {matrices, out.str()};
}

class NoCommands : public dialogue::CommandInterpreter {
 public:
  void run(const std::string&) override {}
};

// True when the matrices, strains and stresses of `a` print exactly as a whole run of
// the elastic program (its row of the programs' table) on the same deck prints them.
bool matches_whole_run(const std::vector<LayupPly>& layup, const Analysis& a,
                       const Laminate& laminate) {
  std::istringstream deck(make_deck(layup));
  std::ostringstream out;
  console::Console console(deck, out, plate::kProgram.profile.line_breaks);
  NoCommands no_commands;
  if (plate::kProgram.run(console, no_commands).exit_status != 0) return false;
  const std::string run = out.str();
  const auto [matrices, response] = report_of(laminate, a);
  return run.find(matrices) != std::string::npos && run.find(response) != std::string::npos;
}

void BM_LaminateAnalysis(benchmark::State& state, const std::vector<LayupPly>* layup) {
  const Laminate laminate = make_laminate(*layup);
  Analysis a;
  analyse(laminate, kLoads, a);
  if (a.status != clt_legacy::kSolved || !matches_whole_run(*layup, a, laminate)) {
    state.SkipWithError("the analysis differs from a whole run of the elastic program");
    return;
  }
  for (auto _ : state) {
    analyse(laminate, kLoads, a);
    benchmark::DoNotOptimize(a);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("analyses");
}

BENCHMARK_CAPTURE(BM_LaminateAnalysis, plies_8, &kEightPlies);
BENCHMARK_CAPTURE(BM_LaminateAnalysis, plies_20, &kTwentyPlies);

// The library interface for programs: also the stresses at both faces of every ply and the
// engineering constants.
void BM_AnalyseLaminate(benchmark::State& state, const std::vector<LayupPly>* layup) {
  std::vector<clt_legacy::PlyDefinition> plies;
  for (const LayupPly& p : *layup) {
    const Material& m = p.set == 1 ? kCarbon : kGlass;
    plies.push_back({{m.e1, m.e2, m.nu12, m.g12, m.thickness}, p.angle});
  }
  for (auto _ : state) {
    clt_legacy::LaminateResult r = clt_legacy::analyse_laminate(plies, kLoads);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("analyses");
}
BENCHMARK_CAPTURE(BM_AnalyseLaminate, plies_8, &kEightPlies);
BENCHMARK_CAPTURE(BM_AnalyseLaminate, plies_20, &kTwentyPlies);

// The same work as BM_AnalyseLaminate (stiffness, compliance, midplane strains, the three
// faces of every ply in both axes, engineering constants) by the double-precision analysis,
// into results whose storage is reused from one analysis to the next. plies_200 repeats the
// 8-ply sequence 25 times.
void BM_DoubleAnalysis(benchmark::State& state, const std::vector<LayupPly>* layup,
                       int repeats) {
  clt::Laminate layers;
  for (const Material* m : {&kCarbon, &kGlass}) {
    layers.add_material({"", {m->e1, m->e2, m->nu12, m->g12}, m->thickness, {}});
  }
  for (int r = 0; r < repeats; ++r) {
    for (const LayupPly& p : *layup) layers.add_ply(p.set == 1 ? 0 : 1, p.angle);
  }
  clt::LoadCase load;
  for (int i = 0; i < 6; ++i) load.resultants[i] = kLoads[i];
  clt::LaminateStiffness stiffness;
  clt::LoadResponse response;
  for (auto _ : state) {
    clt::laminate_stiffness(layers, stiffness);
    clt::laminate_response(stiffness, load, response);
    benchmark::DoNotOptimize(stiffness);
    benchmark::DoNotOptimize(response);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("analyses");
}
BENCHMARK_CAPTURE(BM_DoubleAnalysis, plies_8, &kEightPlies, 1);
BENCHMARK_CAPTURE(BM_DoubleAnalysis, plies_200, &kEightPlies, 25);

// The parts of one ply's share of the analysis, to see where the time goes.
void BM_PlyMatrices(benchmark::State& state) {
  const clt_legacy::MaterialSet set{kCarbon.e1, kCarbon.e2, kCarbon.nu12, kCarbon.g12,
                                    kCarbon.thickness};
  Real angle = 30;
  for (auto _ : state) {
    benchmark::DoNotOptimize(angle);
    clt_legacy::PlyMatrices p = clt_legacy::ply_matrices(set, angle);
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlyMatrices);

void BM_StressTransform(benchmark::State& state) {
  Real angle = 30;
  Matrix3 t;
  for (auto _ : state) {
    benchmark::DoNotOptimize(angle);
    clt_legacy::stress_transform(angle, t);
    benchmark::DoNotOptimize(t);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StressTransform);

void BM_GaussJordanCompliance(benchmark::State& state) {
  const Laminate laminate = make_laminate(kEightPlies);
  Analysis a;
  analyse(laminate, kLoads, a);
  int status = 0;
  int pivots[6];
  Real det = 0;
  Matrix6 work;
  for (auto _ : state) {
    work = a.stiffness;
    clt_legacy::gauss_jordan(status, 6, 6, work.data(), 6, pivots, det);
    benchmark::DoNotOptimize(work);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GaussJordanCompliance);

}  // namespace

BENCHMARK_MAIN();
