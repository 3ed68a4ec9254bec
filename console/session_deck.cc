/*
 * Builds a deck's file name from a time and writes the replies under the first such name that is
 * free. The replies are joined into one text before any file is opened, then each variant is tried
 * by exclusive creation. Only an existing name leads to the next variant; other failures end the
 * attempt and come back as text in SavedDeck.
 */
#include "console/session_deck.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace console {
namespace {

// Writes all of `text` to `fd`; false with errno set when it cannot.
bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A signal handler installed without SA_RESTART can interrupt the write before any byte is
    // taken; the same bytes are then tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 doesn't set errno, so a reason is supplied for the caller's
      // message.
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string session_deck_name(std::string_view program, const std::tm& when, int variant) {
  char stamp[32];
  // tm_year counts from 1900 and tm_mon from 0.
  std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d", when.tm_year + 1900,
                when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
  std::string name(program);
  name += stamp;
  if (variant > 1) name += "-" + std::to_string(variant);
  return name + ".deck";
}

SavedDeck save_session_deck(std::string_view program, const std::vector<std::string>& replies,
                            std::time_t when, const std::string& directory) {
  std::tm local{};
  // UTC stands in when the local time can't be worked out.
  if (localtime_r(&when, &local) == nullptr) gmtime_r(&when, &local);
  std::string text;
  for (const std::string& reply : replies) text.append(reply).push_back('\n');
  const std::string folder = directory == "." ? "" : directory + "/";
  std::string name;
  for (int variant = 1; variant <= kDeckNameVariants; ++variant) {
    name = folder + session_deck_name(program, local, variant);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {"", "cannot create " + name + ": " + std::strerror(errno)};
    }
    const bool written = write_all(fd, text);
    // Saved now because close may overwrite errno.
    const int write_errno = errno;
    // Some write errors are reported only on closing, so a failed close counts as a failed write.
    const bool closed = ::close(fd) == 0;
    if (written && closed) return {name, ""};
    // Picked before unlink, which may change errno as well.
    const int reason = written ? errno : write_errno;
    ::unlink(name.c_str());
    return {"", "cannot write " + name + ": " + std::strerror(reason)};
  }
  return {"", "cannot create " + name + ": it and " + std::to_string(kDeckNameVariants - 1) +
                  " variants of its name exist"};
}

}  // namespace console
