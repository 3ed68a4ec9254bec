#include "dialogue/program.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>

#include "console/interrupt.h"
#include "console/program_main.h"
#include "console/session_deck.h"

namespace dialogue {
namespace {

// What a caught signal did, for the message.
std::string ended_by(int signal) {
  switch (signal) {
    case SIGINT:
      return "interrupted";
    case SIGHUP:
      return "ended by a hang-up (SIGHUP)";
    case SIGTERM:
      return "ended by SIGTERM";
    default:
      return "ended by signal " + std::to_string(signal);
  }
}

}  // namespace

void keep_session(const char* name, console::Console& console, std::time_t when) {
  const std::vector<std::string>& replies = console.kept_replies();
  if (replies.empty()) return;  // nothing typed was taken, so nothing is lost
  const console::SavedDeck saved = console::save_session_deck(name, replies, when);
  if (saved.name.empty()) {
    console.message("the replies typed so far could not be saved: " + saved.error);
    return;
  }
  console.message("the replies typed so far are saved in " + saved.name + "; \"" + name +
                  " < " + saved.name + "\" replays them");
}

int program_main(const Program& program) {
  const Profile& profile = program.profile;
  const bool interactive = isatty(STDIN_FILENO) == 1;
  // A terminal on both sides shares one line-open flag between prompts and replies.
  const bool shared_line = profile.line_breaks == console::LineBreaks::kWhileLineOpen &&
                           interactive && isatty(STDOUT_FILENO);
  console::Console console(STDIN_FILENO, STDOUT_FILENO, profile.line_breaks, shared_line);
  console.set_interactive(interactive);
  // At a terminal Ctrl-C ends a wait for a reply through the console (Interrupted), so that
  // the session is saved first; from a deck every signal keeps its default action.
  if (interactive) console::catch_interrupts();
  SystemCommandInterpreter shell(profile.name, interactive);
  int status = console::run_program(profile.name, console, [&] {
    try {
      const RunOutcome outcome = program.run(console, shell);
      if (!outcome.message.empty()) {
        std::fprintf(stderr, "%s: %s\n", profile.name, outcome.message.c_str());
      }
      return outcome.exit_status;
    } catch (const console::Interrupted& interrupted) {
      // The terminal echoed Ctrl-C as "^C" where the cursor stood.
      if (interrupted.signal() == SIGINT) console.note_open_echo();
      console.message(ended_by(interrupted.signal()));
      return console::interrupted_status(interrupted.signal());
    }
  });
  if (!interactive) return status;
  if (status == 0 && console::caught_signal() != 0) {
    // The signal came after the last reply, while the report was being computed: the
    // report is complete, and the run ends as the signal asked.
    console.message(ended_by(console::caught_signal()));
    return console::interrupted_status(console::caught_signal());
  }
  if (status != 0) keep_session(profile.name, console, std::time(nullptr));
  return status;
}

}  // namespace dialogue
