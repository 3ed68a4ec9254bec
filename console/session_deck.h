// The session deck: the replies a person typed at a terminal, kept in a file when the run
// ends before its report is complete, so that `PROGRAM < FILE` replays the session up to
// where it ended (and, edited, past it).
#ifndef CONSOLE_SESSION_DECK_H_
#define CONSOLE_SESSION_DECK_H_

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// The file name of a session of `program` that ended at the local time `when`:
// "PROGRAM-YYYYMMDD-HHMMSS.deck", and for `variant` n > 1 "PROGRAM-YYYYMMDD-HHMMSS-n.deck".
std::string session_deck_name(std::string_view program, const std::tm& when, int variant = 1);

// Where a session deck went: the file's name (its path as `directory` gives it, without
// a "./" for the current folder), or, when it could not be written, why (empty name).
struct SavedDeck {
  std::string name;
  std::string error;
};

// The variants of a name tried before giving up.
inline constexpr int kDeckNameVariants = 99;

// Writes `replies`, one a line (LF), to a new file named by session_deck_name in
// `directory` ("." the current folder), with the permissions a new file gets (0666 less
// the umask). An existing file is never overwritten or appended to: each name is
// created with O_CREAT | O_EXCL, and a name that exists gives way to the next variant, up
// to kDeckNameVariants. A file that cannot be written in full is removed again.
SavedDeck save_session_deck(std::string_view program, const std::vector<std::string>& replies,
                            std::time_t when, const std::string& directory = ".");

}  // namespace console

#endif  // CONSOLE_SESSION_DECK_H_
