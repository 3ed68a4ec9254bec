/*
 * Tests the deck's name as a pure function of program, time and variant, then the saving of decks
 * in a real directory. The file tests share a fixture that fixes one time and predicts from it the
 * name of each variant, so they can put files or links in the way beforehand and check which name
 * was taken and what each file holds.
 */
#include "console/session_deck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace console {
namespace {

namespace fs = std::filesystem;

// Takes calendar numbers as written and stores them with tm's offsets, the reverse of what
// session_deck_name does. The fields left at zero, such as the weekday, play no part in the name.
std::tm at(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day;
  t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second;
  return t;
}

struct NameCase {
  const char* name;
  const char* program;
  std::tm when;
  int variant;
  const char* file;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
class SessionDeckNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(SessionDeckNameTest, IsProgramDateTimeAndVariant) {
  const NameCase& c = GetParam();
  EXPECT_EQ(session_deck_name(c.program, c.when, c.variant), c.file);
}

// The first row shows single digits padded to two, and both rows with variant 1 show that it adds
// no suffix.
INSTANTIATE_TEST_SUITE_P(
    Names, SessionDeckNameTest,
    testing::Values(
        NameCase{"PaddedFields", "plate", at(2026, 1, 2, 3, 4, 5), 1,
                 "plate-20260102-030405.deck"},
        NameCase{"WideFields", "viscolam", at(1999, 12, 31, 23, 59, 59), 1,
                 "viscolam-19991231-235959.deck"},
        NameCase{"SecondVariant", "lamcalc", at(2026, 12, 16, 17, 30, 0), 2,
                 "lamcalc-20261216-173000-2.deck"},
        NameCase{"LastVariant", "thermlam", at(2026, 12, 16, 17, 30, 0), 99,
                 "thermlam-20261216-173000-99.deck"}),
    [](const auto& row) { return std::string(row.param.name); });

// Binary mode keeps line ends as they are on disk. A file that can't be opened reads as an empty
// text.
std::string slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Gives each test an empty directory whose name holds the process id, so test processes running at
// the same time don't share files.
class SessionDeckFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("session_deck_test." + std::to_string(getpid()));
    // A process that ended early may have left a directory under the same id.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Read once and passed to every save: a second reading of the clock could fall in the next
    // second and no longer match the predicted names.
    when_ = std::time(nullptr);
    std::tm local{};
    localtime_r(&when_, &local);
    // `local` is captured by value because the function is called after SetUp has returned.
    name_ = [local](int variant) { return session_deck_name("plate", local, variant); };
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  std::time_t when_ = 0;
  std::function<std::string(int)> name_;
};

TEST_F(SessionDeckFileTest, HoldsTheRepliesOneALineInOrder) {
  // The empty reply must come out as an empty line, or the replies after it would answer the wrong
  // questions on replay.
  const std::vector<std::string> replies = {"141000", "9400", "0.3", "", "echo a b"};
  const SavedDeck saved = save_session_deck("plate", replies, when_, dir_.string());
  EXPECT_EQ(saved.error, "");
  EXPECT_EQ(saved.name, (dir_ / name_(1)).string());
  EXPECT_EQ(slurp(dir_ / name_(1)), "141000\n9400\n0.3\n\necho a b\n");
}

// The name of a session that ended in the same second as two earlier ones: the existing
// files stay as they were, the new one takes the third name.
TEST_F(SessionDeckFileTest, NeverOverwritesAFileThatExists) {
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // save begins.
  std::ofstream(dir_ / name_(1)) << "mine\n";
  std::ofstream(dir_ / name_(2)) << "mine too\n";
  const SavedDeck saved = save_session_deck("plate", {"1", "2"}, when_, dir_.string());
  EXPECT_EQ(saved.error, "");
  EXPECT_EQ(saved.name, (dir_ / name_(3)).string());
  EXPECT_EQ(slurp(dir_ / name_(1)), "mine\n");
  EXPECT_EQ(slurp(dir_ / name_(2)), "mine too\n");
  EXPECT_EQ(slurp(dir_ / name_(3)), "1\n2\n");
}

TEST_F(SessionDeckFileTest, GivesUpWhenEveryVariantExists) {
  for (int variant = 1; variant <= kDeckNameVariants; ++variant) {
    std::ofstream(dir_ / name_(variant)) << variant;
  }
  const SavedDeck saved = save_session_deck("plate", {"1"}, when_, dir_.string());
  EXPECT_EQ(saved.name, "");
  // The message counts the variants besides the plain name: 99 tried, less one.
  EXPECT_NE(saved.error.find("98 variants of its name exist"), std::string::npos)
      << saved.error;
  // The new deck would hold "1" and a line feed, so a bare "1" shows that the file was neither
  // replaced nor appended to.
  EXPECT_EQ(slurp(dir_ / name_(1)), "1");
}

TEST_F(SessionDeckFileTest, NamesTheFileAndTheReasonWhenItCannotBeCreated) {
  // The folder isn't created on demand, and its absence is no name clash, so the error names the
  // first variant instead of going through all 99.
  const fs::path missing = dir_ / "missing";
  const SavedDeck saved = save_session_deck("plate", {"1"}, when_, missing.string());
  EXPECT_EQ(saved.name, "");
  EXPECT_EQ(saved.error,
            "cannot create " + (missing / name_(1)).string() + ": No such file or directory");
}

// A symbolic link under the deck's name, even one to a file that does not exist yet, is an
// existing name: nothing is written through it.
TEST_F(SessionDeckFileTest, DoesNotWriteThroughALinkInTheWay) {
  // O_CREAT with O_EXCL fails on a symbolic link without following it, so the save moves on to the
  // second name.
  fs::create_symlink(dir_ / "target", dir_ / name_(1));
  const SavedDeck saved = save_session_deck("plate", {"1"}, when_, dir_.string());
  EXPECT_EQ(saved.name, (dir_ / name_(2)).string());
  // fs::exists follows links, so the target is asked for by its own path.
  EXPECT_FALSE(fs::exists(dir_ / "target"));
  EXPECT_TRUE(fs::is_symlink(dir_ / name_(1)));
}

}  // namespace
}  // namespace console
