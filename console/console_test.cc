#include "console/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace console {
namespace {

struct Session {
  explicit Session(const std::string& input, LineBreaks breaks = LineBreaks::kInFront,
                   bool shared = false)
      : in(input), console(in, out, breaks, shared) {}
  std::istringstream in;
  std::ostringstream out;
  Console console;
};

// A formatted write whose values do not match its format is a programming error, never
// a refused run: a logic error, which no program's main takes for a message.
TEST(ConsoleOutput, MismatchedFormattedWriteIsALogicError) {
  const Format two_records("(' a',I5,/,' b',I5)");
  for (auto values :
       {std::initializer_list<FormatValue>{1, 2.5f}, std::initializer_list<FormatValue>{1, 2, 3}}) {
    Session s("");
    EXPECT_THROW(s.console.write(two_records, values), std::logic_error);
  }
}

TEST(ConsoleOutput, LineBreakStandsInFrontOfEveryRecord) {
  Session s("");
  s.console.write("   (enter -1 to stop): ");
  s.console.write_empty();
  s.console.write(Format("(/,' stresses:',/)"));
  EXPECT_EQ(s.out.str(), "\r\n   (enter -1 to stop): \r\n\r\n\r\nstresses:\r\n");
}

TEST(ConsoleOutput, FreeFormIntegersTakeElevenColumnsThenTwelve) {
  Session s("");
  s.console.write({"Material set ", 1, ": "});
  s.console.write({"Material ", 10, ": "});
  s.console.write({"a", -3, 4, "b"});
  EXPECT_EQ(s.out.str(),
            "\r\nMaterial set "
            "          1: "
            "\r\nMaterial          10: "
            "\r\na         -3           4b");
}

TEST(ConsoleOutput, StopAndCloseEndTheRun) {
  Session s("");
  s.console.write("   1   .1000E+01");
  s.console.stop();
  s.console.close();
  EXPECT_EQ(s.out.str(), "\r\n   1   .1000E+01\r\nStop - Program terminated.\r\n\r\n");
}

TEST(ConsoleOutput, RedirectedLineOpenRuleBreaksBeforeEveryRecordButTheFirst) {
  Session s("5\n", LineBreaks::kWhileLineOpen, /*shared=*/false);
  s.console.write_empty();
  s.console.write("input temperature difference: ");
  EXPECT_FLOAT_EQ(s.console.read_real(), 5.0f);
  s.console.write("next");
  s.console.stop();
  s.console.close();
  EXPECT_EQ(s.out.str(),
            "\r\ninput temperature difference: \r\nnext\r\nStop - Program terminated.\r\n\r\n");
}

TEST(ConsoleOutput, TerminalLineOpenRulePutsEachReplyBelowItsPrompt) {
  Session s("5\n", LineBreaks::kWhileLineOpen, /*shared=*/true);
  s.console.write_empty();
  s.console.write("input temperature difference: ");
  s.console.read_real();  // the terminal echoes "5" and the Enter after the break
  s.console.write("next");
  EXPECT_EQ(s.out.str(), "\r\ninput temperature difference: \r\nnext");
}

struct RealReadCase {
  const char* name;
  const char* input;
  Real expected;
};
void PrintTo(const RealReadCase& c, std::ostream* os) { *os << c.name; }
class RealReadTest : public testing::TestWithParam<RealReadCase> {};

TEST_P(RealReadTest, ReadsOneValueFromAFreshLine) {
  Session s(std::string(GetParam().input) + "\n7\n");
  EXPECT_EQ(s.console.read_real(), GetParam().expected);
  EXPECT_EQ(s.console.read_real(), 7.0f) << "the next read starts on a new line";
}

INSTANTIATE_TEST_SUITE_P(Replies, RealReadTest,
                         testing::Values(RealReadCase{"Plain", "0.3", 0.3f},
                                         RealReadCase{"Integer", "45", 45.0f},
                                         RealReadCase{"Negative", "-1", -1.0f},
                                         RealReadCase{"ExponentNoPoint", "150e9", 1.5e11f},
                                         RealReadCase{"SignedExponent", "1.5E+11", 1.5e11f},
                                         RealReadCase{"DExponent", "1.5d-3", 1.5e-3f},
                                         RealReadCase{"LeadingPoint", ".5", 0.5f},
                                         RealReadCase{"TrailingPoint", "5.", 5.0f},
                                         RealReadCase{"PlusSign", "+2.5", 2.5f},
                                         RealReadCase{"CommaEndsValue", "150e9,2", 1.5e11f},
                                         RealReadCase{"SlashEndsValue", "3/4", 3.0f},
                                         RealReadCase{"BlankEndsValue", "  12.5  junk", 12.5f},
                                         RealReadCase{"TabEndsValue", "\t8\t9", 8.0f},
                                         RealReadCase{"BlankLinesSkipped", "\n   \n\t\n2", 2.0f},
                                         RealReadCase{"WindowsLineEnd", "4.25\r", 4.25f},
                                         RealReadCase{"NearestFloat", "0.1", 0.1f},
                                         RealReadCase{"UnderflowsToZero", "1e-50", 0.0f}),
                         [](const auto& row) { return std::string(row.param.name); });

// Every reply converts to the float nearest its decimal value, as strtof gives it: random
// texts with up to 12 digits, points anywhere, signs and exponents across the whole range
// (also beyond it, where the reply is refused, and below it, where it underflows).
TEST(ConsoleInput, RepliesConvertAsStrtofDoes) {
  std::mt19937 random(99);
  std::uniform_int_distribution<int> digit(0, 9), length(1, 12), exponent(-50, 40), coin(0, 3);
  for (int i = 0; i < 20000; ++i) {
    std::string text = coin(random) == 0 ? "-" : coin(random) == 0 ? "+" : "";
    const int n = length(random);
    const int point = coin(random) == 0 ? -1 : std::uniform_int_distribution<int>(0, n)(random);
    for (int k = 0; k < n; ++k) {
      if (k == point) text += '.';
      text += static_cast<char>('0' + digit(random));
    }
    if (point == n) text += '.';
    if (coin(random) != 0) text += "e" + std::to_string(exponent(random));
    Session s(text + "\n");
    const float expected = std::strtof(text.c_str(), nullptr);
    if (std::isinf(expected)) {
      EXPECT_THROW(s.console.read_real(), InputError) << text;
    } else {
      EXPECT_EQ(s.console.read_real(), expected) << text;
    }
  }
}

// Short replies (the usual kind: up to 9 digits, leading zeros, exponents near zero,
// either exponent letter) convert bit for bit as strtof converts them, the sign of a zero
// included.
TEST(ConsoleInput, ShortRepliesConvertBitForBitAsStrtofDoes) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> digit(0, 9), length(1, 9), exponent(-14, 14), coin(0, 3);
  for (int i = 0; i < 50000; ++i) {
    std::string text = coin(random) == 0 ? "-" : "";
    const int n = length(random);
    const int point = coin(random) == 0 ? -1 : std::uniform_int_distribution<int>(0, n)(random);
    for (int k = 0; k < n; ++k) {
      if (k == point) text += '.';
      text += static_cast<char>('0' + (k == 0 && coin(random) == 0 ? 0 : digit(random)));
    }
    if (point == n) text += '.';
    std::string c_text = text;
    if (coin(random) != 0) {
      const std::string e = std::to_string(exponent(random));
      text += (coin(random) == 0 ? "D" : "e") + e;
      c_text += "e" + e;
    }
    Session s(text + "\n");
    const float expected = std::strtof(c_text.c_str(), nullptr);
    const float value = s.console.read_real();
    ASSERT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(expected)) << text;
  }
}

TEST(ConsoleInput, IntegerReads) {
  Session s("1\n  -3 junk\n+12,5\n2147483647\n-2147483648\n+0007\n");
  EXPECT_EQ(s.console.read_int(), 1);
  EXPECT_EQ(s.console.read_int(), -3);
  EXPECT_EQ(s.console.read_int(), 12);
  EXPECT_EQ(s.console.read_int(), 2147483647);
  EXPECT_EQ(s.console.read_int(), -2147483647 - 1);
  EXPECT_EQ(s.console.read_int(), 7);
}

TEST(ConsoleInput, UnreadableRepliesNameTheReplyAndThePrompt) {
  const char* bad_reals[] = {"abc", "1.5.2", "1e",   "e5",  "-",   ".",    "2*5",
                             ",",   "/",     "0x10", "inf", "nan", "1e39", "-4e38"};
  for (const char* reply : bad_reals) {
    Session s(std::string(reply) + "\n");
    s.console.write("enter ply angle: ");
    try {
      s.console.read_real();
      ADD_FAILURE() << "accepted \"" << reply << "\"";
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find("enter ply angle:"), std::string::npos) << e.what();
    }
  }
  const char* bad_integers[] = {"1.5",         "1e2", "x", "2147483648",
                                "-2147483649", "+",   "-", "99999999999999999999999",
                                "+2147483648"};
  for (const char* reply : bad_integers) {
    Session s(std::string(reply) + "\n");
    EXPECT_THROW(s.console.read_int(), InputError) << reply;
  }
}

TEST(ConsoleInput, LongOrUnprintableRepliesAreShortenedInMessages) {
  Session s(std::string(500, 'x') + "\x01\n");
  try {
    s.console.read_real();
    FAIL() << "accepted";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("\"" + std::string(40, 'x') + "...\""), std::string::npos)
        << e.what();
  }
  Session t(std::string("1\x02") + "\n");
  try {
    t.console.read_real();
    FAIL() << "accepted";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("\"1?\""), std::string::npos) << e.what();
  }
}

TEST(ConsoleInput, EndOfInputNamesTheWaitingPrompt) {
  Session s("\n\n");
  s.console.write("   Mxy: ");
  try {
    s.console.read_real();
    FAIL() << "no error at the end of input";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("end of input"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("Mxy:"), std::string::npos);
  }
}

// The programs' console on descriptors: a prompt is written out before the read waits for
// its reply (the reply arrives only after the prompt was seen), reply lines may end in
// CR LF or lack the last line feed, and the end of input names the waiting prompt.
TEST(ConsoleDescriptors, PromptGoesOutBeforeTheReadWaits) {
  int to_console[2];
  ASSERT_EQ(pipe(to_console), 0);
  std::FILE* output = std::tmpfile();
  ASSERT_NE(output, nullptr);
  {
    Console console(to_console[0], fileno(output));
    console.write(" first value?");
    // Nothing is in the pipe yet: the read must hand the prompt on before it blocks. A
    // child process checks that and only then sends the replies.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string seen;
      for (int i = 0; i < 500 && seen.find("first value?") == std::string::npos; ++i) {
        char buffer[64];
        const ssize_t n = pread(fileno(output), buffer, sizeof buffer, 0);
        seen.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
        usleep(10000);
      }
      if (seen.find("first value?") == std::string::npos) _exit(1);
      const char replies[] = "1.5\r\n\n  2";
      _exit(write(to_console[1], replies, sizeof replies - 1) == sizeof replies - 1 ? 0 : 1);
    }
    close(to_console[1]);
    EXPECT_EQ(console.read_real(), 1.5f);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the prompt was not written";
    console.write(" second value?");
    EXPECT_EQ(console.read_real(), 2.0f);
    console.write(" third value?");
    try {
      console.read_real();
      ADD_FAILURE() << "read past the end of input";
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find("end of input"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("third value?"), std::string::npos) << e.what();
    }
  }  // the destructor writes out the rest
  close(to_console[0]);
  std::rewind(output);
  char buffer[128];
  const std::size_t n = std::fread(buffer, 1, sizeof buffer, output);
  std::fclose(output);
  EXPECT_EQ(std::string(buffer, n), "\r\n first value?\r\n second value?\r\n third value?");
}

// A non-blocking output that fills up (a pipe whose reader is slow) is waited on: every
// record arrives, none is dropped.
TEST(ConsoleDescriptors, FullNonBlockingOutputIsWaitedFor) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  fcntl(pipe_ends[1], F_SETPIPE_SZ, 4096);
  ASSERT_EQ(fcntl(pipe_ends[1], F_SETFL, O_NONBLOCK), 0);
  std::string expected;
  std::string received;
  std::thread reader([&] {
    usleep(100000);  // the console meets a full pipe first
    char buffer[1024];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
      received.append(buffer, static_cast<std::size_t>(n));
    }
  });
  {
    Console console(STDIN_FILENO, pipe_ends[1]);
    for (int i = 0; i < 20000; ++i) {
      const std::string record = "record " + std::to_string(i);
      console.write(record);
      expected += "\r\n" + record;
    }
    console.flush();
  }
  close(pipe_ends[1]);
  reader.join();
  close(pipe_ends[0]);
  EXPECT_EQ(received, expected);
}

// A refused reply names its prompt also while the prompt still waits in the output buffer
// (the reply was already read in with an earlier one).
TEST(ConsoleDescriptors, RefusalNamesAPromptStillBuffered) {
  int to_console[2];
  ASSERT_EQ(pipe(to_console), 0);
  const char replies[] = "1\nxyz\n";
  ASSERT_EQ(write(to_console[1], replies, sizeof replies - 1), sizeof replies - 1);
  close(to_console[1]);
  std::FILE* output = std::tmpfile();
  ASSERT_NE(output, nullptr);
  {
    Console console(to_console[0], fileno(output));
    console.write(" first value?");
    EXPECT_EQ(console.read_real(), 1.0f);
    console.write(" enter ply angle: ");
    console.write_empty();
    try {
      console.read_real();
      ADD_FAILURE() << "accepted xyz";
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find("\"xyz\" to \"enter ply angle:\""), std::string::npos)
          << e.what();
    }
  }
  close(to_console[0]);
  std::fclose(output);
}

// An input handed over in pieces of 1 to 13 bytes, so that values and lines straddle the
// refills of the console's buffer.
class ChunkedInput : public ConsoleInput {
 public:
  explicit ChunkedInput(std::string data) : data_(std::move(data)) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, data_.size() - next_, std::size_t{1} + calls_++ % 13});
    std::copy_n(data_.data() + next_, n, buffer);
    next_ += n;
    return n;
  }

 private:
  std::string data_;
  std::size_t next_ = 0;
  std::size_t calls_ = 0;
};

Console chunked_console(const std::string& input, std::ostream& out) {
  return Console(std::make_unique<ChunkedInput>(input), std::make_unique<StreamOutput>(out),
                 Console::kDescriptorHold);
}

// What a sequence of reads makes of an input: each value or line, or the refusal that
// ends it.
std::vector<std::string> read_all(Console& console) {
  std::vector<std::string> seen;
  try {
    for (int i = 0; i < 40; ++i) {
      if (i % 5 == 4) {
        std::string line;
        if (!console.read_line(line)) break;
        seen.push_back("line " + line);
      } else if (i % 2) {
        seen.push_back("int " + std::to_string(console.read_int()));
      } else {
        seen.push_back("real " + std::to_string(std::bit_cast<std::uint32_t>(console.read_real())));
      }
    }
  } catch (const InputError& e) {
    seen.push_back(std::string("refused: ") + e.what());
  }
  return seen;
}

// Reading from a descriptor, or from input handed over in small pieces, reads what reading
// from a stream at once reads: random inputs of values, blanks, tabs, commas,
// slashes, carriage returns and line ends (a last line without one too), and inputs
// longer than the descriptor's buffer, so that lines straddle its refills.
TEST(ConsoleDescriptors, ReadWhatAStreamReads) {
  const char* pieces[] = {"1",  "2.5", "-3",   "x",  " ", "\t",  ",", "/",    "\r",
                          "\n", "\n",  "\r\n", "e5", "+", "7d1", "0", "\n\n", "12345"};
  std::mt19937 random(23);
  std::uniform_int_distribution<int> piece(0, std::size(pieces) - 1), count(0, 60);
  std::vector<std::string> inputs;
  for (int i = 0; i < 3000; ++i) {
    std::string input;
    for (int n = count(random); n > 0; --n) input += pieces[piece(random)];
    inputs.push_back(input);
  }
  std::string long_input;
  for (int i = 0; i < 700; ++i) long_input += i % 3 ? "  12.5 ,junk\r\n" : "\t-7/x\n\n";
  inputs.push_back(long_input);
  inputs.push_back(std::string(5000, ' ') + "42\n" + std::string(4090, '\n') + "3.5");
  for (const std::string& input : inputs) {
    Session stream(input);
    const std::vector<std::string> expected = read_all(stream.console);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(input.data(), 1, input.size(), file), input.size());
    std::rewind(file);
    std::FILE* output = std::tmpfile();
    ASSERT_NE(output, nullptr);
    {
      Console console(fileno(file), fileno(output));
      ASSERT_EQ(read_all(console), expected) << testing::PrintToString(input);
    }
    std::ostringstream ignored;
    Console chunked = chunked_console(input, ignored);
    ASSERT_EQ(read_all(chunked), expected) << "in pieces: " << testing::PrintToString(input);
    std::fclose(file);
    std::fclose(output);
  }
}

// "1 " and a note of 16 MiB, then "2": made up as it is read, never held whole.
class LongNote : public ConsoleInput {
 public:
  std::size_t read(char* buffer, std::size_t size) override {
    low = std::min(low, reinterpret_cast<std::uintptr_t>(buffer));
    high = std::max(high, reinterpret_cast<std::uintptr_t>(buffer + size));
    std::size_t n = 0;
    for (; n < size && delivered < kLength; ++n, ++delivered) buffer[n] = at(delivered);
    return n;
  }
  static char at(std::size_t i) {
    if (i == 0) return '1';
    if (i == kLength - 3 || i == kLength - 1) return '\n';
    if (i == kLength - 2) return '2';
    return static_cast<char>(' ' + (i - 1) % 90);  // no line feed
  }
  static constexpr std::size_t kLength = std::size_t{16} << 20;
  std::size_t delivered = 0;
  std::uintptr_t low = UINTPTR_MAX, high = 0;
};

// A long note after a value is passed over, not stored: the console reads the whole
// input once, into one region of bounded size, and the next read finds the next line.
TEST(ConsoleInput, LongNoteAfterAValueIsPassedOverNotStored) {
  auto input = std::make_unique<LongNote>();
  const LongNote& note = *input;
  std::ostringstream out;
  Console console(std::move(input), std::make_unique<StreamOutput>(out), 0);
  EXPECT_EQ(console.read_real(), 1.0f);
  EXPECT_EQ(console.read_int(), 2);
  EXPECT_EQ(note.delivered, LongNote::kLength);
  EXPECT_LE(note.high - note.low, std::size_t{1} << 16) << "the input buffer grew with the line";
}

// A value, or a reply line read as text, may be kMaxReplyLength characters long; one
// character more is refused as unreadable, naming the limit.
TEST(ConsoleInput, RepliesBeyondTheLengthLimitAreRefused) {
  const std::string longest = std::string(kMaxReplyLength - 1, '0') + "5";
  for (const char* blanks : {"", "   "}) {
    std::ostringstream out;
    Console console = chunked_console(std::string(blanks) + longest + " note\n" + longest + "\r\n" + blanks +
                                          "0" + longest + "\n",
                                      out);
    EXPECT_EQ(console.read_real(), 5.0f);
    std::string line;
    ASSERT_TRUE(console.read_line(line));
    EXPECT_EQ(line, longest);
    try {
      console.read_int();
      ADD_FAILURE() << "accepted a value of " << kMaxReplyLength + 1 << " characters";
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find("longer than 4096 characters"), std::string::npos)
          << e.what();
    }
  }
  std::ostringstream out;
  Console console = chunked_console("x" + longest + "\r\n", out);
  std::string line;
  EXPECT_THROW(console.read_line(line), InputError);
}

}  // namespace
}  // namespace console
