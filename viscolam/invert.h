// The matrix inverse of the viscoelastic analysis: LU decomposition by Crout's method
// with implicit (row-scaled) partial pivoting, then one forward and back substitution
// per column of the identity; and the "Singular matrix." pause that a zero row causes.
#ifndef VISCOLAM_INVERT_H_
#define VISCOLAM_INVERT_H_

#include <string>

#include "plate/console.h"
#include "plate/real.h"

namespace viscolam {

using plate::Real;

// The operating system's command interpreter, as the pause reaches it. Tests replace it.
class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  // Runs `command` and returns when it has finished.
  virtual void run(const std::string& command) = 0;
};

// `/bin/sh -c command` with the user's own rights, but only when standard input is a
// terminal, where a person typed the reply. From a redirected input the reply is a line
// of a file that anyone may have written: it is not run, and standard error says so
// ("program: ...").
class SystemCommandInterpreter : public CommandInterpreter {
 public:
  SystemCommandInterpreter(std::string program, bool input_is_terminal);
  void run(const std::string& command) override;

 private:
  std::string program_;
  bool input_is_terminal_;
};

// What the pause needs: the console it writes to and reads from, and the interpreter
// that runs a non-empty reply.
struct SingularPause {
  plate::Console& console;
  CommandInterpreter& interpreter;
};

// The pause itself: the record "Singular matrix.", then one reply line, of which the
// first 128 characters count and trailing blanks and tabs are dropped. An empty reply
// (or the end of input) returns at once; any other is handed to the interpreter and the
// pause returns when it has finished.
void singular_matrix_pause(const SingularPause& pause);

// The largest order the row scale table of lu_decompose holds.
constexpr int kMaxInvertOrder = 100;

// status: 1 done; 2 a row of the matrix is exactly zero: the pause was held and the
// decomposition stopped there (the matrix has no inverse); 3 invalid call (n < 1,
// n > np or n > kMaxInvertOrder): nothing touched.
enum InvertStatus { kInverted = 1, kZeroRow = 2, kInvalidOrder = 3 };

// Replaces the leading n x n block of the column-major np x np matrix `a` by the LU
// factors of its row-permuted form (unit lower factor below the diagonal, upper factor
// on and above it) and sets pivots[j - 1] to the row interchanged with row j at column j.
// Of equal scaled pivot candidates the last is taken. A pivot that comes out exactly 0
// (a singular matrix without a zero row) is replaced by 1.0e-20 without a message, so the
// solves go on and give very large values. A zero row holds the pause and stops with
// status 2, `a` partly scaled and unfactored.
void lu_decompose(int& status, Real* a, int n, int np, int* pivots, const SingularPause& pause);

// Solves (LU) x = P b in place in the n-vector b, with `a` and `pivots` as lu_decompose
// left them. Leading zeros of the permuted right-hand side are skipped.
void lu_back_substitute(const Real* a, int n, int np, const int* pivots, Real* b);

// y = a^-1 on the leading n x n blocks of the column-major np x np matrices `a` (left
// unchanged) and `y` (entries outside the block untouched). Works on a copy of `a`.
// status as lu_decompose; with status 2 the block of y holds the identity.
void invert_matrix(int& status, const Real* a, int n, int np, Real* y, const SingularPause& pause);

}  // namespace viscolam

#endif  // VISCOLAM_INVERT_H_
