#include "console/program_main.h"

#include <exception>
#include <new>

namespace console {
namespace {

// The line that tells why a run ended early; rethrows what it does not know.
void report(std::FILE* errors, const char* name, const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const OutputError& e) {
    std::fprintf(errors, "%s: cannot write the report: %s\n", name, e.what());
  } catch (const InputError& e) {
    std::fprintf(errors, "%s: %s\n", name, e.what());
  } catch (const std::bad_alloc&) {
    std::fprintf(errors, "%s: out of memory\n", name);
  }
}

bool is_output_error(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const OutputError&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

int run_program(const char* name, Console& console, const std::function<int()>& run,
                std::FILE* errors) {
  int status = 1;
  std::exception_ptr failure;
  try {
    status = run();
  } catch (...) {
    failure = std::current_exception();
  }
  // The report so far goes out before the message; once the output has refused, it is
  // not tried again.
  std::exception_ptr write_failure;
  if (!failure || !is_output_error(failure)) {
    try {
      console.flush();
    } catch (...) {
      write_failure = std::current_exception();
    }
  }
  if (failure) {
    report(errors, name, failure);
    status = 1;
  }
  if (write_failure) {
    report(errors, name, write_failure);
    status = 1;
  }
  std::fflush(errors);
  return status;
}

}  // namespace console
