#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "laminate/run_laminate.h"

int main(int argc, char** argv) {
  // `laminate serve ...` is the server, its own program beside this one (it links a shared
  // HTTP library; this one is static). A file named serve is given as ./serve or after --.
  if (argc > 1 && std::string_view(argv[1]) == "serve") {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string server = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : argv[0];
    server = server.substr(0, server.find_last_of('/') + 1) + "laminate-serve";
    argv[1] = server.data();
    execv(server.c_str(), argv + 1);
    std::fprintf(stderr, "laminate: cannot run %s: %s\n", server.c_str(), std::strerror(errno));
    return laminate::kBadFile;
  }
  return laminate::run_laminate(argc, argv, stdin, stdout, stderr);
}
