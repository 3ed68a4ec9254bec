#include "dialogue/ask.h"

#include <string>

#include "clt/error.h"

namespace dialogue {

using clt::InputError;
using clt::Real;
using console::Console;

namespace {

// A reply with a digit right after the separator that ended its value: a warning from a
// deck, a refusal at a terminal.
void name_misread(Console& console) {
  const std::string_view reply = console.misread_reply();
  if (reply.empty()) return;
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

template <typename T, typename Read>
T ask(Console& console, const Prompt& prompt, Read read, const std::function<void(T)>& check) {
  T value{};
  ask_again_on_refusal(console, [&] {
    prompt.write(console);
    value = read(console);
    name_misread(console);
    if (check) check(value);
  });
  return value;
}

}  // namespace

void Prompt::write(Console& console) const {
  if (format_ != nullptr) {
    console.write(*format_, {number_});
  } else {
    console.write(text_);
  }
}

void ask_again_on_refusal(Console& console, const std::function<void()>& questions) {
  while (true) {
    try {
      questions();
      return;
    } catch (const InputError& refusal) {
      if (!console.interactive() || console.input_ended()) throw;
      console.message(refusal.what());
      console.discard_typed_ahead();
    }
  }
}

Real ask_real(Console& console, const Prompt& prompt, const std::function<void(Real)>& check) {
  return ask<Real>(
      console, prompt, [](Console& c) { return c.read_real(); }, check);
}

int ask_int(Console& console, const Prompt& prompt, const std::function<void(int)>& check) {
  return ask<int>(
      console, prompt, [](Console& c) { return c.read_int(); }, check);
}

}  // namespace dialogue
