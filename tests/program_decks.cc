/*
 * Turns one laminate into the lines a user would type at any of the four programs, and runs such a
 * program in-process on text like that. The deck text is the only link between the two steps, so
 * each reply must stand exactly where the chosen dialogue reads it: one too many or too few shifts
 * all that follow.
 */
#include "tests/program_decks.h"

#include <cmath>
#include <iomanip>
#include <sstream>

#include "clt/invert.h"
#include "console/console.h"
#include "lamcalc/run_lamcalc.h"
#include "plate/run_plate.h"
#include "thermlam/run_thermlam.h"
#include "viscolam/run_viscolam.h"

namespace laminate_tests {
namespace {

namespace ref = clt::reference;

constexpr int kSelfEndingSets = 10;
constexpr int kSelfEndingPlies = 20;

class RecordingInterpreter : public dialogue::CommandInterpreter {
 public:
  // The command text is ignored; being called at all is what marks the run as paused.
  void run(const std::string&) override { paused = true; }
  bool paused = false;
};

}  // namespace

const char* program_name(Program program) {
  switch (program) {
    case Program::kPlate:
      return "plate";
    case Program::kThermlam:
      return "thermlam";
    case Program::kViscolam:
      return "viscolam";
    case Program::kLamcalc:
      return "lamcalc";
  }
  return "";
}

std::string program_deck(const ref::Deck& deck, Program program, const ExtraReplies& extra) {
  const bool self_ending = program == Program::kViscolam || program == Program::kLamcalc;
  std::ostringstream d;
  // The stream's default of six digits would turn 1234567 into 1.23457e+06.
  d << std::setprecision(9);  // every typed decimal of up to nine digits as typed
  if (program == Program::kThermlam) d << deck.delta_t << "\n";
  for (const ref::Material& m : deck.sets) {
    d << m.e1 << "\n" << m.e2 << "\n" << m.nu12 << "\n";
    // With e1 = 10000, e2 = 9995 differs by 0.0005 of e1 and g12 is left out; e2 = 9980 differs by
    // 0.002 and g12 is written.
    if (std::fabs((m.e1 - m.e2) / m.e1) >= 0.001) d << m.g12 << "\n";
    if (program == Program::kThermlam) d << m.alpha1 << "\n" << m.alpha2 << "\n";
    d << m.thickness << "\n";
    if (program == Program::kViscolam) d << extra.creep_fraction << "\n";
  }
  // After a tenth set, a self-ending program would read -1 as a ply reply.
  if (!self_ending || deck.sets.size() < kSelfEndingSets) d << "-1\n";
  for (const ref::Layer& ply : deck.plies) d << ply.set << "\n" << ply.angle << "\n";
  if (!self_ending || deck.plies.size() < kSelfEndingPlies) d << "-1\n";
  for (double load : deck.loads) d << load << "\n";
  if (program == Program::kViscolam) d << extra.relaxation_time << "\n";
  if (program == Program::kLamcalc) d << extra.closing_reply << "\n";
  return d.str();
}

ProgramRun run_program(Program program, const std::string& deck) {
  std::istringstream in(deck);
  std::ostringstream out;
  console::Console console(in, out);
  RecordingInterpreter shell;
  ProgramRun run;
  // Only viscolam is handed the shell, so paused stays false for the others.
  switch (program) {
    case Program::kPlate:
      run.exit_status = plate::run_plate(console);
      break;
    case Program::kThermlam:
      run.exit_status = thermlam::run_thermlam(console);
      break;
    case Program::kViscolam:
      run.exit_status = viscolam::run_viscolam(console, shell);
      break;
    case Program::kLamcalc:
      run.exit_status = lamcalc::run_lamcalc(console).exit_status;
      break;
  }
  run.out = out.str();
  run.paused = shell.paused;
  return run;
}

}  // namespace laminate_tests
