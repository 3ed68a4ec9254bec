// For tests: one run of the laminate program in-process, its streams temporary files.
#ifndef LAMINATE_RUN_IN_PROCESS_H_
#define LAMINATE_RUN_IN_PROCESS_H_

#include <cstdio>
#include <string>
#include <vector>

#include "laminate/run_laminate.h"

namespace laminate {

struct RunResult {
  int status;
  std::string out, err;
};

// The whole contents of `f`, which it closes.
inline std::string contents(std::FILE* f) {
  std::rewind(f);
  std::string s;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) s.append(buffer, n);
  std::fclose(f);
  return s;
}

// Runs `laminate ARGS` with `input` on standard input.
inline RunResult run(std::vector<const char*> args, const std::string& input = "") {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  args.insert(args.begin(), "laminate");
  const int status = run_laminate(static_cast<int>(args.size()), args.data(), in, out, err);
  std::fclose(in);
  return {status, contents(out), contents(err)};
}

}  // namespace laminate

#endif  // LAMINATE_RUN_IN_PROCESS_H_
