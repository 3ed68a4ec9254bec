#!/usr/bin/env bash
# Whole runs of the built laminate program in a hostile environment: a report that cannot be
# written, and a run out of memory. Each case checks the exit status (a number, or 128 + the
# signal that ended the run) and standard error, one line or nothing.
#
# Usage: check_faults.sh CASE PROGRAM TESTDATA_DIR
# Exits 0 when the case holds, 77 when the system lacks what it needs, 1 otherwise.
set -u
name="$1"
program="$2"
testdata="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

small="$testdata/kaw_cross_ply.toml"
# A report of some megabytes: more than a pipe holds (64 KiB, or at most 1 MiB when raised).
big="$work/many_cases.toml"
{
  cat "$small"
  for i in $(seq 1 1000); do
    printf '\n[[loads]]\nname = "case %d"\nN = [%d, -20, 5]\nM = [1, 0, 0.5]\n' "$i" "$i"
  done
} >"$big"

fail() {
  echo "laminate $name: $*" >&2
  echo "standard error was:" >&2
  cat "$work/err" >&2
  exit 1
}

# check STATUS EXPECTED_STATUS [EXPECTED_STDERR_LINE (an extended regular expression)]
# Without the third argument standard error must be empty.
check() {
  [ "$1" = "$2" ] || fail "exit status $1, expected $2"
  if [ $# -lt 3 ]; then
    [ ! -s "$work/err" ] || fail "standard error should be empty"
  else
    [ "$(wc -l <"$work/err")" = 1 ] || fail "standard error should be one line"
    grep -Eqx "$3" "$work/err" || fail "standard error does not match '$3'"
  fi
}

need_full() { [ -w /dev/full ] || { echo "no /dev/full" >&2; exit 77; }; }

case "$name" in
  full_device)
    need_full
    "$program" "$small" >/dev/full 2>"$work/err"
    check $? 1 "laminate: cannot write the report: No space left on device"
    ;;
  full_device_large)
    need_full
    "$program" --format json "$big" >/dev/full 2>"$work/err"
    check $? 1 "laminate: cannot write the report: No space left on device"
    ;;
  full_device_help)
    need_full
    "$program" --help >/dev/full 2>"$work/err"
    check $? 1 "laminate: cannot write the report: No space left on device"
    ;;
  full_device_version)
    need_full
    "$program" --version >/dev/full 2>"$work/err"
    check $? 1 "laminate: cannot write the report: No space left on device"
    ;;
  closed_output)
    "$program" --format csv "$small" 2>"$work/err" >&-
    check $? 1 "laminate: cannot write the report: Bad file descriptor"
    ;;
  closed_output_large)
    "$program" "$big" 2>"$work/err" >&-
    check $? 1 "laminate: cannot write the report: Bad file descriptor"
    ;;
  closed_output_help)
    "$program" --help 2>"$work/err" >&-
    check $? 1 "laminate: cannot write the report: Bad file descriptor"
    ;;
  closed_output_standard_input)
    "$program" - <"$small" 2>"$work/err" >&-
    check $? 1 "laminate: cannot write the report: Bad file descriptor"
    ;;
  file_size_limit)
    # With SIGXFSZ ignored, the write past the limit fails with EFBIG. bash counts the limit
    # in KiB.
    (
      trap '' XFSZ
      ulimit -f 1
      exec "$program" "$big" >"$work/out" 2>"$work/err"
    )
    check $? 1 "laminate: cannot write the report: File too large"
    [ "$(stat -c %s "$work/out")" = 1024 ] || fail "the report should stop at the limit"
    ;;
  file_size_limit_signal)
    # With SIGXFSZ at its default action the run ends on the signal, as any filter's does.
    (
      ulimit -f 1
      exec env --default-signal=XFSZ "$program" "$big" >"$work/out" 2>"$work/err"
    )
    check $? $((128 + $(kill -l XFSZ)))
    ;;
  reader_gone)
    # With SIGPIPE ignored, a write after the reader has gone fails with EPIPE. The report
    # is larger than a pipe holds, so the program writes after `true` has ended.
    (
      trap '' PIPE
      "$program" "$big" 2>"$work/err" | true
      exit "${PIPESTATUS[0]}"
    )
    check $? 1 "laminate: cannot write the report: Broken pipe"
    ;;
  reader_gone_help)
    # The reader has gone before the program starts: its standard output is a FIFO whose
    # only reader is closed (opened for reading and writing first, so that nothing blocks).
    (
      trap '' PIPE
      mkfifo "$work/fifo"
      exec 3<>"$work/fifo" 4>"$work/fifo"
      exec 3<&-
      exec "$program" --help 2>"$work/err" >&4
    )
    check $? 1 "laminate: cannot write the report: Broken pipe"
    ;;
  reader_gone_signal)
    # With SIGPIPE at its default action the run ends on the signal, quietly.
    (
      env --default-signal=PIPE "$program" "$big" 2>"$work/err" | true
      exit "${PIPESTATUS[0]}"
    )
    check $? $((128 + $(kill -l PIPE)))
    ;;
  out_of_memory)
    # Reading /dev/zero asks for ever more memory (100 MB of address space is ample for a
    # static program's own use).
    (
      ulimit -v 100000
      exec "$program" /dev/zero >"$work/out" 2>"$work/err"
    )
    check $? 1 "laminate: out of memory"
    [ ! -s "$work/out" ] || fail "standard output should be empty"
    ;;
  out_of_memory_standard_input)
    (
      ulimit -v 100000
      exec "$program" --format json - </dev/zero >"$work/out" 2>"$work/err"
    )
    check $? 1 "laminate: out of memory"
    [ ! -s "$work/out" ] || fail "standard output should be empty"
    ;;
  *)
    echo "check_faults.sh: unknown case $name" >&2
    exit 1
    ;;
esac
exit 0
