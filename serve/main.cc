/*
 * Turns the command line into one of three outcomes: a refusal on stderr, help or version text on
 * stdout, or a running server. parse_options decides which, and the options it returns go on
 * unchanged to run_server, whose return value becomes the exit status.
 */
#include <cstdio>
#include <string>
#include <string_view>

#include "serve/options.h"
#include "serve/server.h"

#ifndef LAMINATE_VERSION
// Has to be a string literal, since main joins it to its neighbours by literal concatenation.
#define LAMINATE_VERSION "unknown"
#endif

namespace {

constexpr std::string_view kUsageLine = "usage: laminate serve [--port N] [--host ADDR] [FILE]\n";

constexpr std::string_view kHelp =
    "usage: laminate serve [--port N] [--host ADDR] [FILE]\n"
    "\n"
    "Serves a page that analyses a laminate as you edit it (materials, layup, load cases)\n"
    "and redraws its constants, stiffness, stacking, strains and stresses through the\n"
    "thickness, strength ratios and polar moduli; and a JSON API, POST /api/analyse with a\n"
    "laminate file's text, which answers what `laminate --format json` writes.\n"
    "\n"
    "  --port N      the port (default 8080; 0 lets the system choose a free one)\n"
    "  --host ADDR   the address to listen on (default 127.0.0.1; any other than a\n"
    "                loopback address lets other machines in, with a warning)\n"
    "  FILE          a laminate file to open in the page (read, never written)\n"
    "\n"
    "Prints the address to open; Ctrl-C (SIGINT) or SIGTERM stops the server with status 0.\n"
    "Exit status: 1 the address cannot be listened on or FILE cannot be read, 2 a wrong\n"
    "command line. See laminate(1).\n";

// Passes the length to fwrite, as a string_view need not end in a null byte.
void write(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = serve::parse_options(argc, argv, error);
  if (!options) {
    write(stderr, "laminate serve: " + error + "\n");
    write(stderr, kUsageLine);
    return serve::kUsage;
  }
  if (options->help || options->version) {
    write(stdout, options->help ? kHelp : "laminate serve " LAMINATE_VERSION "\n");
    // stdout may be buffered, so a failed write can surface only at this flush, which then gives 1
    // instead of 0.
    return std::fflush(stdout) == 0 ? serve::kStopped : serve::kCannotServe;
  }
  return serve::run_server(*options, stdout, stderr);
}
