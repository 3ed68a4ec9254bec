/*
 * Reads the arguments in one pass from left to right, with option_value matching an option and
 * parse_port checking its number; the first fault ends the pass. The other functions treat hosts
 * as text, with no name lookup. host_name takes off the brackets that url_for puts on, which
 * leaves an IPv6 address in the form is_loopback_host can parse.
 */
#include "serve/options.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>

namespace serve {
namespace {

// Takes the whole text or refuses it: "80x" stops at the x, short of end, and "65536" parses but
// fails the range check. By then port already holds the number, so a caller must not use it after
// false.
bool parse_port(std::string_view text, int& port) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, port);
  return !text.empty() && ec == std::errc() && ptr == end && port >= 0 && port <= 65535;
}

// The value of `--NAME VALUE` or `--NAME=VALUE` at argv[i] (advancing i past a separate
// value), or nothing when argv[i] is not that option; `missing` when the value is absent.
std::optional<std::string_view> option_value(std::string_view name, int argc,
                                             const char* const* argv, int& i, bool& missing) {
  const std::string_view arg = argv[i];
  if (arg == name) {
    // The optional holds an empty view here, not nothing, so the caller enters this option's
    // branch and sees `missing`.
    if (i + 1 == argc) {
      missing = true;
      return std::string_view();
    }
    return std::string_view(argv[++i]);
  }
  // The size check comes first so that arg[name.size()] exists; "--portx" has no '=' there and
  // does not match.
  if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
    return arg.substr(name.size() + 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<ServeOptions> parse_options(int argc, const char* const* argv, std::string& error) {
  ServeOptions options;
  bool options_done = false, have_file = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_done && arg == "--help") {
      options.help = true;
      return options;
    }
    if (!options_done && arg == "--version") {
      options.version = true;
      return options;
    }
    bool missing = false;
    if (!options_done) {
      if (const auto port = option_value("--port", argc, argv, i, missing)) {
        if (missing || !parse_port(*port, options.port)) {
          error = "--port needs a number from 0 to 65535 (0: any free port)";
          return std::nullopt;
        }
        continue;
      }
      if (const auto host = option_value("--host", argc, argv, i, missing)) {
        if (missing || host->empty()) {
          error = "--host needs an address";
          return std::nullopt;
        }
        options.host = *host;
        continue;
      }
      if (arg == "--") {
        options_done = true;
        continue;
      }
      // A lone "-" falls through and is taken as the file name.
      if (arg.size() > 1 && arg[0] == '-') {
        error = "unknown option \"" + std::string(arg) + "\"";
        return std::nullopt;
      }
    }
    if (have_file) {
      error = "more than one file";
      return std::nullopt;
    }
    if (arg.empty()) {
      error = "an empty file name";
      return std::nullopt;
    }
    options.file = arg;
    have_file = true;
  }
  return options;
}

bool is_loopback_host(std::string_view host) {
  if (host == "localhost") return true;
  const std::string text(host);
  // Sixteen bytes hold an IPv6 address; an IPv4 one fills the first four in network order, so
  // address[0] is its leading number.
  unsigned char address[16];
  if (inet_pton(AF_INET, text.c_str(), address) == 1) return address[0] == 127;
  if (inet_pton(AF_INET6, text.c_str(), address) == 1) {
    static constexpr unsigned char kLoopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0,
                                                    0, 0, 0, 0, 0, 0, 0, 1};
    return std::memcmp(address, kLoopback6, sizeof address) == 0;
  }
  return false;
}

std::string_view host_name(std::string_view host_header) {
  if (host_header.starts_with('[')) {
    const std::size_t close = host_header.find(']');
    // "[::1]:80" has its ']' at index 4, so the three characters from index 1 are kept: "::1".
    // With no ']' the header comes back whole.
    return close == std::string_view::npos ? host_header : host_header.substr(1, close - 1);
  }
  return host_header.substr(0, host_header.find(':'));
}

std::string url_for(std::string_view host, int port) {
  const bool ipv6 = host.find(':') != std::string_view::npos;
  return "http://" + (ipv6 ? "[" + std::string(host) + "]" : std::string(host)) + ":" +
         std::to_string(port) + "/";
}

}  // namespace serve
