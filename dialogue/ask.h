// One question of a dialogue: its prompt, the read of the reply and the refusals that
// concern that reply, and what happens on a mistake.
//
// From a deck (the console not interactive) a reply is read once: an unreadable reply or a
// refused value ends the run (InputError, caught by main), and a reply whose ignored part
// begins with a digit right after the blank, comma or slash that ended the value (a
// decimal comma or a thousands separator, likely) is taken with a warning on the
// console's messages.
//
// At a terminal (console.interactive()) a mistake loses nothing typed before it: the
// refusal becomes a message, the lines typed ahead are discarded, and the question is
// asked again with its prompt record alone; such a reply with a digit after its
// separator is refused with the hint to type one number. The end of input still ends the
// run.
#ifndef DIALOGUE_ASK_H_
#define DIALOGUE_ASK_H_

#include <cstddef>
#include <string_view>

#include "clt_legacy/error.h"
#include "clt_legacy/real.h"
#include "console/console.h"
#include "console/fortran_format.h"

namespace dialogue {

// The record that asks: a text, or a format of one record filled with one whole number.
class Prompt {
 public:
  Prompt(const char* text) : text_(text) {}       // NOLINT: a text is a prompt
  Prompt(std::string_view text) : text_(text) {}  // NOLINT
  Prompt(const console::Format& format, int number) : format_(&format), number_(number) {}
  void write(console::Console& console) const {
    if (format_ != nullptr) {
      console.write(*format_, {number_});
    } else {
      console.write(text_);
    }
  }

 private:
  std::string_view text_;
  const console::Format* format_ = nullptr;
  int number_ = 0;
};

// What ask_real and ask_int do with the value when the caller has nothing to check.
struct NoCheck {
  template <typename T>
  void operator()(T) const {}
};

// After a read: a reply with a digit right after the separator that ended its value is
// warned about (deck) or refused (terminal, InputError).
void name_misread(console::Console& console);
// After a refusal: at a terminal (the end of input aside) the refusal is shown, the lines
// typed ahead are discarded and true returned, to ask again; otherwise false.
bool may_ask_again(console::Console& console, const clt_legacy::InputError& refusal);

// Runs `questions`, a run of questions that a later refusal concerns as a whole (one
// material set). At a terminal such a refusal (InputError, the end of input aside) is shown
// and `questions` runs again from its first question, the replies kept for the session
// deck since the first forgotten; from a deck it ends the run. A refusal that ends the run
// leaves the replies accepted before it kept, so that the saved session replays up to it.
// (Templates, not std::function: every question of every run passes here.)
template <typename Questions>
void ask_again_on_refusal(console::Console& console, Questions&& questions) {
  const std::size_t kept = console.kept_replies().size();
  while (true) {
    try {
      questions();
      return;
    } catch (const clt_legacy::InputError& refusal) {
      if (!may_ask_again(console, refusal)) throw;
      console.forget_replies_from(kept);
    }
  }
}

// Writes `prompt`, reads a value with `read(console)`, and calls `check`, which refuses the
// value by throwing InputError; returns the value. A refused reply is not kept for the
// session deck.
template <typename T, typename Read, typename Check>
T ask(console::Console& console, const Prompt& prompt, Read read, Check check) {
  T value{};
  ask_again_on_refusal(console, [&] {
    prompt.write(console);
    const std::size_t kept = console.kept_replies().size();
    try {
      value = read(console);
      if (!console.misread_reply().empty()) name_misread(console);
      check(value);
    } catch (const clt_legacy::InputError&) {
      console.forget_replies_from(kept);
      throw;
    }
  });
  return value;
}


// ask for a real or a whole number.
template <typename Check = NoCheck>
clt_legacy::Real ask_real(console::Console& console, const Prompt& prompt, Check check = {}) {
  return ask<clt_legacy::Real>(
      console, prompt, [](console::Console& c) { return c.read_real(); }, check);
}
template <typename Check = NoCheck>
int ask_int(console::Console& console, const Prompt& prompt, Check check = {}) {
  return ask<int>(
      console, prompt, [](console::Console& c) { return c.read_int(); }, check);
}

}  // namespace dialogue

#endif  // DIALOGUE_ASK_H_
