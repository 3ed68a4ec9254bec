#!/usr/bin/python3
"""Runs the laminate program on mutated copies of the example and test files and checks
what every run promises:

  status 0   standard output is one JSON document (no NaN or infinity), standard error empty;
  status 1   nothing on standard output, one line "laminate: ..." on standard error with no
             control character in it;
  otherwise  a finding (a crash, a sanitizer report, a time-out): the file is kept.

Usage: /usr/bin/python3 tools/hostile_pass.py PROGRAM [RUNS] [SEED] [JOBS]
PROGRAM is best the sanitizer build's (build-sanitize/laminate/laminate): its reports end
with status 86 here. Findings go to hostile-findings/ in the current folder.
"""
import concurrent.futures
import glob
import json
import os
import random
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# Pieces a mutation may insert: the file's own syntax, extreme numbers, hostile text.
TOKENS = [
    b"[", b"]", b"[[", b"]]", b"{", b"}", b"=", b",", b".", b"\"", b"'", b"\n", b"#",
    b"[laminate]\n", b"[[loads]]\n", b"[materials.m]\n", b"layup = \"[0/90]s\"\n",
    b"N = [1e200, 1e200, 0]\n", b"M = [0, 0, 1e-300]\n", b"delta_t = -1e308\n",
    b"1e308", b"-1e308", b"5e-324", b"-0.0", b"nan", b"inf", b"0", b"-1", b"99999999999999999999",
    b"1e16", b"1e300", b"\\u0000", b"\\u001b[31m", b"\\n", b"\xc2\x85", b"\xe2\x80\xa8",
    b"\xce\x95", b"\xc2\xb1", b"\xff", b"\x00", b"\x1b", b"\r", b"\t",
    b"[(0/90)_2/45]s", b"[0/\xc2\xb145/90]2s", b"[0_50000]s", b"]3s", b"'", b"\xcc\x85",
    b"x.x.x.x.x", b"prescribed = { eps_x = 0.001 }\n", b"t = 1e-120\n",
]

# Exit statuses the sanitizers are told to use, so that their reports are told apart from
# the program's own refusals (status 1).
SANITIZER_STATUS = 86
ENVIRONMENT = dict(
    os.environ,
    ASAN_OPTIONS="detect_leaks=1:exitcode=86",
    UBSAN_OPTIONS="halt_on_error=1:exitcode=86:print_stacktrace=1",
)


def seeds():
    files = sorted(glob.glob(os.path.join(ROOT, "examples", "laminate_*.toml")) +
                   glob.glob(os.path.join(ROOT, "laminate", "testdata", "*.toml")))
    return [open(f, "rb").read() for f in files]


def mutate(text, rng):
    data = bytearray(text)
    # Mostly one change, and mostly one that keeps the file TOML (numbers, repeated lines),
    # so that about half of the runs get as far as the analysis and the report.
    for _ in range(rng.choice([1, 1, 1, 2, 3])):
        kind = rng.choice([0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5, 6])
        at = rng.randrange(len(data) + 1)
        if kind == 0 and data:  # flip a bit
            at = min(at, len(data) - 1)
            data[at] ^= 1 << rng.randrange(8)
        elif kind == 1:  # insert a token
            data[at:at] = rng.choice(TOKENS)
        elif kind == 2 and data:  # delete a stretch
            del data[at:at + rng.randint(1, 16)]
        elif kind == 3:  # repeat a line
            lines = bytes(data).split(b"\n")
            i = rng.randrange(len(lines))
            lines[i:i] = [lines[i]] * rng.randint(1, 50)
            data = bytearray(b"\n".join(lines))
        elif kind == 4:  # swap two lines
            lines = bytes(data).split(b"\n")
            i, j = rng.randrange(len(lines)), rng.randrange(len(lines))
            lines[i], lines[j] = lines[j], lines[i]
            data = bytearray(b"\n".join(lines))
        elif kind == 5:  # replace a number by an extreme one
            numbers = list(re.finditer(rb"(?:[=\[,]\s*)(-?[0-9][0-9.eE+\-_]*)", bytes(data)))
            if numbers:
                number = rng.choice(numbers)
                data[number.start(1):number.end(1)] = rng.choice(
                    [b"1e308", b"-1e308", b"5e-324", b"1e200", b"1e-200", b"0", b"-0.0",
                     b"1234567890123456789", b"1e16", b"1e300", b"-1"])
        else:  # a random byte
            data[at:at] = bytes([rng.randrange(256)])
    return bytes(data)


def parse_json(text):
    def refuse(name):
        raise ValueError("not a JSON number: " + name)
    return json.loads(text, parse_constant=refuse)


def check(program, text, fmt):
    with tempfile.NamedTemporaryFile(suffix=".toml") as f:
        f.write(text)
        f.flush()
        try:
            run = subprocess.run([program, "--format", fmt, f.name], capture_output=True,
                                 env=ENVIRONMENT, timeout=60)
        except subprocess.TimeoutExpired:
            return "time-out", "time-out"
    out, err = run.stdout, run.stderr
    if run.returncode == 0:
        if err:
            return "accepted", "status 0 with a message: " + err[:200].decode(errors="replace")
        if fmt == "json":
            try:
                parse_json(out.decode("utf-8"))
            except (ValueError, UnicodeDecodeError) as e:
                return "accepted", "JSON not read back: " + str(e)[:200]
            return "JSON read back", None
        return "accepted", None
    if run.returncode == 1:
        if out:
            return "refused", "refused with something on standard output"
        lines = err.split(b"\n")
        if len(lines) != 2 or lines[1] or not lines[0].startswith(b"laminate: "):
            return "refused", "not one message line: " + err[:300].decode(errors="replace")
        if any(c < 0x20 or c == 0x7f for c in lines[0]):
            return "refused", "a control character in the message"
        return "refused", None
    return "status %d" % run.returncode, err[-2000:].decode(errors="replace")


def main():
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    jobs = int(sys.argv[4]) if len(sys.argv) > 4 else os.cpu_count()
    rng = random.Random(seed)
    bases = seeds()
    inputs = [mutate(rng.choice(bases), rng) for _ in range(runs)]
    formats = [rng.choice(["json", "json", "text", "csv"]) for _ in range(runs)]
    counts = {}
    findings = 0
    os.makedirs("hostile-findings", exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        results = pool.map(lambda a: check(program, *a), zip(inputs, formats))
        for i, (outcome, finding) in enumerate(results):
            counts[outcome] = counts.get(outcome, 0) + 1
            if finding is None:
                continue
            findings += 1
            name = os.path.join("hostile-findings", "finding-%d.toml" % i)
            open(name, "wb").write(inputs[i])
            print("%s (--format %s): %s" % (name, formats[i], finding), flush=True)
    print("%d runs (%s), %d findings" %
          (runs, ", ".join("%s %d" % item for item in sorted(counts.items())), findings))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
