/*
 * Handles replies that were misread or refused: a terminal gets another chance at the question,
 * while a deck goes on with a warning or ends its run.
 */
#include "dialogue/ask.h"

#include <string>

#include "clt_legacy/error.h"

namespace dialogue {

using clt_legacy::InputError;
using console::Console;

void name_misread(Console& console) {
  const std::string_view reply = console.misread_reply();
  if (reply.empty()) return;
  // Keeps what stands before the first separator: "9,400" is reported as read as 9.
  const std::string_view taken = reply.substr(0, reply.find_first_of(" \t,/"));
  const std::string which =
      "reply \"" + std::string(reply) + "\" to \"" + console.last_prompt() + "\"";
  if (console.interactive()) {
    throw InputError(which + ": type one number without separators (a blank, comma or slash " +
                     "ends a number, so this reads as " + std::string(taken) + ")");
  }
  console.message("warning: " + which + " is read as " + std::string(taken) +
                  " (a blank, comma or slash ends a number and the rest of its line is "
                  "ignored)");
}

bool may_ask_again(Console& console, const InputError& refusal) {
  if (!console.interactive() || console.input_ended()) return false;
  console.message(refusal.what());
  // Lines typed ahead were meant for later questions and would otherwise answer the repeated one.
  console.discard_typed_ahead();
  return true;
}

}  // namespace dialogue
