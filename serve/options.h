// The command line of `laminate serve` (the laminate-serve program): where to listen and
// which file to show.
#ifndef SERVE_OPTIONS_H_
#define SERVE_OPTIONS_H_

#include <optional>
#include <string>
#include <string_view>

namespace serve {

// Exit statuses.
constexpr int kStopped = 0;      // stopped by SIGINT or SIGTERM (or --help, --version)
constexpr int kCannotServe = 1;  // the address cannot be listened on, FILE cannot be read
constexpr int kUsage = 2;        // the command line is wrong

constexpr int kDefaultPort = 8080;

struct ServeOptions {
  std::string host = "127.0.0.1";
  int port = kDefaultPort;  // 0: a free port chosen by the system
  std::string file;         // empty: none
  bool help = false, version = false;
};

// Reads `[--port N] [--host ADDR] [FILE]`, `--help` or `--version` from argv[1 .. argc - 1]
// (`--port=N` and `--host=ADDR` too; `--` ends the options). On a wrong command line returns
// nothing and sets `error` to one line saying what is wrong.
std::optional<ServeOptions> parse_options(int argc, const char* const* argv, std::string& error);

// Whether `host` names this machine's loopback interface only: localhost, 127.0.0.0/8 written
// as a dotted quad, or ::1.
bool is_loopback_host(std::string_view host);

// The host name of a Host header value ("localhost:8080" -> "localhost", "[::1]:80" -> "::1").
std::string_view host_name(std::string_view host_header);

// "http://HOST:PORT/", an IPv6 address between brackets.
std::string url_for(std::string_view host, int port);

}  // namespace serve

#endif  // SERVE_OPTIONS_H_
