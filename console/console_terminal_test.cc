#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "console/console.h"

namespace console {
namespace {

// On a screen a message begins on a new line only after output without a line end that no
// echo of a typed reply and no earlier message has ended.
TEST(ConsoleMessages, BeginOnANewLineWhenTheScreensLineIsOpen) {
  for (const bool screen : {true, false}) {
    std::istringstream in("1\n2\n");
    std::ostringstream out, messages;
    Console console(in, out);
    console.set_messages("prog", messages, screen);
    console.message("nothing written yet");
    console.write("first: ");
    console.message("after an unanswered prompt");
    console.write("second: ");
    console.read_int();  // from a deck nothing is echoed: the line stays open
    console.message("after a reply read from a deck");
    console.message("after a message");
    console.set_interactive(true);
    console.write("third: ");
    console.read_int();  // typed: the echo ended the line
    console.message("after a typed reply");
    console.stop();
    console.message("after the stop line");
    const std::string open = screen ? "\n" : "";
    EXPECT_EQ(messages.str(), "prog: nothing written yet\n" + open +
                                  "prog: after an unanswered prompt\n" + open +
                                  "prog: after a reply read from a deck\n"
                                  "prog: after a message\n"
                                  "prog: after a typed reply\n"
                                  "prog: after the stop line\n")
        << "screen " << screen;
    EXPECT_EQ(out.str(), "\r\nfirst: \r\nsecond: \r\nthird: \r\nStop - Program terminated.\r\n");
  }
}

TEST(ConsoleMessages, WithoutAChannelAreDropped) {
  std::istringstream in;
  std::ostringstream out;
  Console console(in, out);
  console.write("prompt: ");
  console.message("lost");
  EXPECT_EQ(out.str(), "\r\nprompt: ");
}

}  // namespace
}  // namespace console
