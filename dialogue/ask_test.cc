#include "dialogue/ask.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "clt_legacy/error.h"
#include "dialogue/laminate_dialogue.h"

namespace dialogue {
namespace {

using clt_legacy::InputError;
using console::Console;

// A console over string streams with its messages kept; `interactive` as at a terminal.
struct Session {
  Session(const std::string& input, bool interactive) : in(input), console(in, out) {
    console.set_interactive(interactive);
    console.set_messages("prog", messages);
  }
  std::istringstream in;
  std::ostringstream out, messages;
  Console console;
};

TEST(Ask, AtATerminalAMistakeIsNamedAndAskedAgainWithItsPromptAlone) {
  Session s("abc\n1,5\n3\n2\n", true);
  EXPECT_FLOAT_EQ(ask_real(s.console, "enter x: ",
                           [](clt_legacy::Real x) {
                             if (x > 2)
                               throw InputError("x " + std::to_string(int(x)) + " is too big");
                           }),
                  2.0f);
  EXPECT_EQ(s.out.str(), "\r\nenter x: \r\nenter x: \r\nenter x: \r\nenter x: ");
  EXPECT_EQ(s.messages.str(),
            "prog: reply \"abc\" to \"enter x:\" is not a real number\n"
            "prog: reply \"1,5\" to \"enter x:\": type one number without separators (a blank, "
            "comma or slash ends a number, so this reads as 1)\n"
            "prog: x 3 is too big\n");
}

TEST(Ask, FromADeckAMistakeEndsTheRunAfterOnePrompt) {
  for (const char* input : {"abc\n2\n", "3\n2\n"}) {
    Session s(input, false);
    EXPECT_THROW(ask_int(s.console, "enter n: ",
                         [](int n) {
                           if (n > 2) throw InputError("too big");
                         }),
                 InputError)
        << input;
    EXPECT_EQ(s.out.str(), "\r\nenter n: ") << input;
    EXPECT_EQ(s.messages.str(), "") << input;
  }
}

TEST(Ask, TheEndOfInputEndsTheRunAtATerminalToo) {
  Session s("abc\n", true);
  EXPECT_THROW(ask_real(s.console, "enter x: "), InputError);
  EXPECT_EQ(s.messages.str(), "prog: reply \"abc\" to \"enter x:\" is not a real number\n");
}

// From a deck: the value the reply rule reads, and a warning when a digit follows the
// separator that ended it.
struct DeckReply {
  const char* name;
  const char* line;
  float value;
  const char* warning;  // empty: none
};
void PrintTo(const DeckReply& c, std::ostream* os) { *os << c.name; }
class DeckReplyTest : public testing::TestWithParam<DeckReply> {};

TEST_P(DeckReplyTest, IsReadByTheRuleAndWarnedAboutWhenADigitFollowsTheSeparator) {
  const DeckReply& c = GetParam();
  Session s(std::string(c.line) + "\n", false);
  EXPECT_FLOAT_EQ(ask_real(s.console, "enter E1: "), c.value);
  const std::string expected =
      *c.warning == '\0'
          ? ""
          : std::string("prog: warning: reply \"") + c.warning + "\" to \"enter E1:\" is read as " +
                std::to_string(int(c.value)) +
                " (a blank, comma or slash ends a number and the rest of its line is ignored)\n";
  EXPECT_EQ(s.messages.str(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeckReplyTest,
    testing::Values(DeckReply{"ThousandsComma", "140,000", 140, "140,000"},
                    DeckReply{"ThousandsBlank", "140 000 more", 140, "140 000"},
                    DeckReply{"Slash", "1/2", 1, "1/2"},
                    DeckReply{"DecimalCommaWithCarriageReturn", "0,125\r", 0, "0,125"},
                    DeckReply{"NoteAfterBlanks", "0.3   nu12 2", 0.3f, ""},
                    DeckReply{"BlankAfterComma", "140, 000", 140, ""},
                    DeckReply{"TrailingComma", "140,", 140, ""},
                    DeckReply{"Plain", "140", 140, ""}),
    [](const auto& row) { return std::string(row.param.name); });

// At a terminal a fibre modulus of 0, found after E2 and nu12, asks the set again from its
// fibre modulus (the prompt alone), and the set read then is kept.
TEST(MaterialDialogue, AtATerminalASetRefusedAsAWholeIsAskedAgainFromItsFibreModulus) {
  Session s("0\n9400\n0.3\n141000\n9400\n0.3\n4600\n0.125\n-1\n", true);
  clt_legacy::Laminate lam;
  material_dialogue(s.console, lam, clt_legacy::kPlateCapacity.sets);
  ASSERT_EQ(lam.set_count, 1);
  EXPECT_FLOAT_EQ(lam.set(1).e1, 141000.0f);
  EXPECT_FLOAT_EQ(lam.set(1).g12, 4600.0f);
  EXPECT_EQ(s.out.str(),
            "\r\nassign properties for lamina type  1...\r\n"
            "\r\nenter modulus in fiber direction..."
            "\r\n   (enter -1 to stop): "
            "\r\nenter modulus in transverse direction: "
            "\r\nenter principal Poisson ratio: "
            "\r\n   (enter -1 to stop): "
            "\r\nenter modulus in transverse direction: "
            "\r\nenter principal Poisson ratio: "
            "\r\nenter shear modulus: "
            "\r\nenter ply thickness: "
            "\r\nassign properties for lamina type  2...\r\n"
            "\r\nenter modulus in fiber direction..."
            "\r\n   (enter -1 to stop): ");
  EXPECT_NE(s.messages.str().find("prog: material set 1: a fibre modulus of 0"), std::string::npos)
      << s.messages.str();
}

// Sets no material can have are warned about and kept.
struct ImpossibleSet {
  const char* name;
  const char* replies;  // E1, E2, nu12, [G12,] thickness
  bool thickness_warned, stiffness_warned;
};
void PrintTo(const ImpossibleSet& c, std::ostream* os) { *os << c.name; }
class ImpossibleSetTest : public testing::TestWithParam<ImpossibleSet> {};

TEST_P(ImpossibleSetTest, IsWarnedAboutAndKept) {
  const ImpossibleSet& c = GetParam();
  Session s(std::string(c.replies) + "-1\n", false);
  clt_legacy::Laminate lam;
  capitalised_material_dialogue(s.console, lam, 10, "Material ");
  EXPECT_EQ(lam.set_count, 1);
  const std::string m = s.messages.str();
  EXPECT_EQ(m.find("prog: warning: material set 1: a ply thickness of") != std::string::npos,
            c.thickness_warned)
      << m;
  EXPECT_EQ(m.find("not positive definite") != std::string::npos, c.stiffness_warned) << m;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImpossibleSetTest,
    testing::Values(
        ImpossibleSet{"Regular", "141000\n9400\n0.3\n4600\n0.125\n", false, false},
        ImpossibleSet{"NegativeThickness", "141000\n9400\n0.3\n4600\n-0.125\n", true, false},
        ImpossibleSet{"ZeroThickness", "141000\n9400\n0.3\n4600\n0\n", true, false},
        ImpossibleSet{"NegativeTransverseModulus", "141000\n-9400\n0.3\n4600\n1\n", false, true},
        ImpossibleSet{"ZeroShearModulus", "141000\n9400\n0.3\n0\n1\n", false, true},
        // nu12^2 = E1/E2 exactly, and just below it.
        ImpossibleSet{"PoissonAtTheBound", "400\n100\n2\n50\n1\n", false, true},
        ImpossibleSet{"PoissonBelowTheBound", "400\n100\n1.99\n50\n1\n", false, false},
        // Isotropic with nu12 < -1: the computed G12 is negative.
        ImpossibleSet{"IsotropicPoissonBelowMinusOne", "100\n100\n-1.5\n1\n", false, true}),
    [](const auto& row) { return std::string(row.param.name); });

// What the session deck keeps of a terminal session: the replies accepted, in order;
// neither a reply refused by its read, by its check or as a misread, nor a set refused as a
// whole; a refusal that ends the run (here the end of input) keeps what came before it.
struct KeptCase {
  const char* name;
  const char* typed;
  std::vector<std::string> kept;
};
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }
class KeptRepliesTest : public testing::TestWithParam<KeptCase> {};

TEST_P(KeptRepliesTest, AreTheAcceptedRepliesInOrder) {
  const KeptCase& c = GetParam();
  Session s(c.typed, true);
  clt_legacy::Laminate lam;
  try {
    material_dialogue(s.console, lam, 2);
  } catch (const InputError&) {  // the end of input in the middle of a set
  }
  EXPECT_EQ(s.console.kept_replies(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptRepliesTest,
    testing::Values(
        KeptCase{"Clean", "141000\n9400\n0.3\n4600\n0.125\n",
                 {"141000", "9400", "0.3", "4600", "0.125"}},
        KeptCase{"UnreadableReply", "141000\n94o0\n9400\n", {"141000", "9400"}},
        KeptCase{"Misread", "141000\n9400\n0,3\n0.3\n", {"141000", "9400", "0.3"}},
        // The third set is one too many (capacity 2): refused by the check, asked again.
        KeptCase{"RefusedByItsCheck",
                 "1\n1\n0\n1\n2\n2\n0\n1\n3\n-1\n",
                 {"1", "1", "0", "1", "2", "2", "0", "1", "-1"}},
        // Typed without a line end and then Ctrl-D: the refusal ends the run, the refused
        // reply is not kept.
        KeptCase{"RefusedByItsCheckAtTheEndOfInput",
                 "1\n1\n0\n1\n2\n2\n0\n1\n3",
                 {"1", "1", "0", "1", "2", "2", "0", "1"}},
        KeptCase{"SetRefusedAsAWhole", "0\n9400\n0.3\n141000\n9400\n",
                 {"141000", "9400"}},
        KeptCase{"EndInTheMiddleOfASet", "141000\n9400\n", {"141000", "9400"}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace dialogue
