#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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

// What followed a value: a digit right after its separator names the reply as typed, at
// most 40 characters of it however long the value (found by the fuzzer: a long value
// overran the record of the reply).
TEST(ConsoleMisreadReply, NamesTheReplyUpToItsNextBlank) {
  const std::string long_value = std::string(99, '0') + "7";
  std::istringstream in("140,000 MPa\n0.3   nu12\n1/2\n" + long_value + ",5\n");
  std::ostringstream out;
  Console console(in, out);
  EXPECT_EQ(console.read_real(), 140.0f);
  EXPECT_EQ(console.misread_reply(), "140,000");
  EXPECT_EQ(console.read_real(), 0.3f);
  EXPECT_EQ(console.misread_reply(), "");
  EXPECT_EQ(console.read_int(), 1);
  EXPECT_EQ(console.misread_reply(), "1/2");
  EXPECT_EQ(console.read_real(), 7.0f);
  EXPECT_EQ(console.misread_reply(), long_value.substr(0, 40));
}

// At a terminal each reply a read takes is kept as typed (the value without the rest of its
// line, or the whole line for read_line); a reply the read refuses is not. From a deck
// nothing is kept.
TEST(ConsoleKeptReplies, AreTheRepliesTakenAtATerminalInOrder) {
  for (const bool interactive : {true, false}) {
    std::istringstream in("  1.41E5   E1 note\n\n\n0.3,x\nabc\n-7\n  a shell line  \n+2d3\n");
    std::ostringstream out;
    Console console(in, out);
    console.set_interactive(interactive);
    EXPECT_EQ(console.read_real(), 141000.0f);
    EXPECT_EQ(console.read_real(), 0.3f);
    EXPECT_THROW(console.read_real(), InputError);
    EXPECT_EQ(console.read_int(), -7);
    std::string line;
    EXPECT_TRUE(console.read_line(line));
    EXPECT_EQ(console.read_real(), 2000.0f);
    const std::vector<std::string> expected =
        interactive ? std::vector<std::string>{"1.41E5", "0.3", "-7", "  a shell line  ", "+2d3"}
                    : std::vector<std::string>{};
    EXPECT_EQ(console.kept_replies(), expected) << "interactive " << interactive;
    console.forget_replies_from(9);  // beyond what is kept: nothing
    EXPECT_EQ(console.kept_replies(), expected);
    console.forget_replies_from(2);
    EXPECT_EQ(console.kept_replies().size(), interactive ? 2u : 0u);
  }
}

}  // namespace
}  // namespace console
