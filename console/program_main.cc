#include "console/program_main.h"

#include <exception>
#include <new>
#include <string>

namespace console {
namespace {

// The line that tells why a run ended early; rethrows what it does not know.
void report(Console& console, const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const OutputError& e) {
    console.message(std::string("cannot write the report: ") + e.what());
  } catch (const InputError& e) {
    console.message(e.what());
  } catch (const std::bad_alloc&) {
    console.message("out of memory");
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
  std::fflush(errors);
  console.set_messages(name, fileno(errors));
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
    report(console, failure);
    status = 1;
  }
  if (write_failure) {
    report(console, write_failure);
    status = 1;
  }
  std::fflush(errors);
  return status;
}

}  // namespace console
