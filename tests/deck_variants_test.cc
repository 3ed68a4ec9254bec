// Every program against damaged versions of its example decks: each reply in turn cut
// off (the input ends there), replaced by text, by 0, by a negative number and by a huge
// exponent. Whatever the damage, a run ends without a signal, either with status 0 and
// a report or with a non-zero status and a message on standard error that starts with
// the program's name, and standard output never shows inf, nan or a field of asterisks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/programs.h"

namespace {

namespace fs = std::filesystem;
using laminate_tests::Program;
using laminate_tests::program_name;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream s(text);
  std::string line;
  while (std::getline(s, line)) lines.push_back(line);
  return lines;
}

std::string join(const std::vector<std::string>& lines, std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count && i < lines.size(); ++i) s += lines[i] + "\n";
  return s;
}

class DeckVariantsTest : public testing::TestWithParam<Program> {};

TEST_P(DeckVariantsTest, DamagedDecksEndCleanly) {
  const Program program = GetParam();
  const std::string name = program_name(program);
  const fs::path dir =
      fs::temp_directory_path() / ("deck_variants_" + name + "_" + std::to_string(getpid()));
  fs::create_directories(dir);
  int decks = 0;
  for (const laminate_tests::DeckFile& example : laminate_tests::example_decks(program)) {
    const fs::path deck = example.input;
    ++decks;
    const std::vector<std::string> lines = lines_of(laminate_tests::read_file(deck));
    const laminate_tests::BinaryRun intact =
        laminate_tests::run_binary(program, join(lines, lines.size()), dir);
    ASSERT_EQ(intact.status, 0) << deck << ": the example itself must run: " << intact.err;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find_first_not_of(" \t\r") == std::string::npos) continue;
      std::vector<std::string> variants;
      variants.push_back(join(lines, i));  // cut off before reply i
      for (const char* replacement : {"abc", "0", "-1", "-7.5", "3e38", "1e-38"}) {
        std::vector<std::string> changed = lines;
        changed[i] = replacement;
        variants.push_back(join(changed, changed.size()));
      }
      for (const std::string& input : variants) {
        const laminate_tests::BinaryRun o = laminate_tests::run_binary(program, input, dir);
        const std::string where = deck.filename().string() + ", reply line " +
                                  std::to_string(i + 1) + " as \"" + lines_of(input + "\n").back() +
                                  "\"";
        EXPECT_FALSE(o.signalled) << where;
        if (o.status == 0) {
          EXPECT_FALSE(o.out.empty()) << where;
        } else {
          EXPECT_EQ(o.err.rfind(name + ": ", 0), 0u)
              << where << ": status " << o.status << ", stderr: " << o.err;
        }
        for (const char* bad : {"nan", "inf", "NaN", "Inf", "****"}) {
          EXPECT_EQ(o.out.find(bad), std::string::npos) << where << " printed " << bad;
        }
      }
    }
  }
  EXPECT_GT(decks, 0) << "no example deck for " << name;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Programs, DeckVariantsTest, testing::ValuesIn(laminate_tests::kPrograms),
                         [](const auto& row) { return std::string(program_name(row.param)); });

}  // namespace
