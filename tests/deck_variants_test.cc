// Every program against damaged versions of its example decks: each reply in turn cut
// off (the input ends there), replaced by text, by 0, by a negative number and by a huge
// exponent. Whatever the damage, a run ends without a signal, either with status 0 and
// a report or with a non-zero status and a message on standard error that starts with
// the program's name, and standard output never shows inf, nan or a field of asterisks.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Program {
  const char* name;
  const char* binary;
  const char* deck_prefix;  // example decks whose names start with this ("" for plate's)
};

const Program kPrograms[] = {PROGRAM_TABLE};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outcome {
  bool signalled = false;
  int status = 0;
  std::string out, err;
};

Outcome run(const char* binary, const std::string& input, const fs::path& dir) {
  const fs::path in = dir / "in", out = dir / "out", err = dir / "err";
  std::ofstream(in, std::ios::binary) << input;
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(in.c_str(), "rb", stdin) || !std::freopen(out.c_str(), "wb", stdout) ||
        !std::freopen(err.c_str(), "wb", stderr)) {
      _exit(127);
    }
    execl(binary, binary, static_cast<char*>(nullptr));
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  Outcome o;
  o.signalled = WIFSIGNALED(wstatus);
  o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  o.out = slurp(out);
  o.err = slurp(err);
  return o;
}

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

bool is_program_deck(const Program& p, const std::string& stem) {
  if (*p.deck_prefix) return stem.rfind(p.deck_prefix, 0) == 0;
  for (const Program& other : kPrograms) {
    if (*other.deck_prefix && stem.rfind(other.deck_prefix, 0) == 0) return false;
  }
  for (const char* other : {"thermlam", "viscolam", "lamcalc"}) {
    if (stem.rfind(other, 0) == 0) return false;
  }
  return true;
}

class DeckVariantsTest : public testing::TestWithParam<Program> {};

TEST_P(DeckVariantsTest, DamagedDecksEndCleanly) {
  const Program& program = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("deck_variants_" + std::string(program.name) +
                                                    "_" + std::to_string(getpid()));
  fs::create_directories(dir);
  int decks = 0;
  for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR)) {
    const fs::path deck = entry.path();
    if (deck.extension() != ".in" || !is_program_deck(program, deck.stem().string())) continue;
    ++decks;
    const std::vector<std::string> lines = lines_of(slurp(deck));
    const Outcome intact = run(program.binary, join(lines, lines.size()), dir);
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
        const Outcome o = run(program.binary, input, dir);
        const std::string where = deck.filename().string() + ", reply line " +
                                  std::to_string(i + 1) + " as \"" + lines_of(input + "\n").back() +
                                  "\"";
        EXPECT_FALSE(o.signalled) << where;
        if (o.status == 0) {
          EXPECT_FALSE(o.out.empty()) << where;
        } else {
          EXPECT_EQ(o.err.rfind(std::string(program.name) + ": ", 0), 0u)
              << where << ": status " << o.status << ", stderr: " << o.err;
        }
        for (const char* bad : {"nan", "inf", "NaN", "Inf", "****"}) {
          EXPECT_EQ(o.out.find(bad), std::string::npos) << where << " printed " << bad;
        }
      }
    }
  }
  EXPECT_GT(decks, 0) << "no example deck for " << program.name;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Programs, DeckVariantsTest, testing::ValuesIn(kPrograms),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
