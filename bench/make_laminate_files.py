#!/usr/bin/python3
"""Writes the laminate files that bench/laminate_runs.sh measures the laminate program on.

Usage: /usr/bin/python3 bench/make_laminate_files.py OUTPUT_DIR

  laminate_8_plies_1000_cases.toml  [0/45/-45/90]s of a T300/5208-like carbon/epoxy with its
                                    five strengths and expansion, 1,000 load cases of
                                    pseudo-random N, M and delta_T (a fixed seed: the same
                                    file on every run)
  laminate_10000_plies.toml         10,000 plies of the same material listed one by one
                                    ([0/45/-45/90]_1250s), three load cases

Both files are refused by no check of the program: every ratio is finite.
"""
import os
import random
import sys

MATERIAL = """[materials.t300_5208]
E1 = 181e3
E2 = 10.3e3
nu12 = 0.28
G12 = 7.17e3
t = 0.125
alpha1 = 0.02e-6
alpha2 = 22.5e-6
Xt = 1500
Xc = 1500
Yt = 40
Yc = 246
S = 68
"""


def number(x):
    """A short decimal that TOML reads as a float."""
    return repr(round(x, 4))


def eight_plies(out):
    rng = random.Random(20261216)
    out.write("# 8 plies, 1,000 load cases (bench/make_laminate_files.py).\n")
    out.write(MATERIAL)
    out.write('\n[laminate]\nmaterial = "t300_5208"\nlayup = "[0/45/-45/90]s"\n')
    for i in range(1, 1001):
        n = [rng.uniform(-400, 400) for _ in range(3)]
        m = [rng.uniform(-25, 25) for _ in range(3)]
        delta_t = rng.uniform(-160, 80)
        out.write(f'\n[[loads]]\nname = "case {i}"\n')
        out.write(f"N = [{', '.join(number(v) for v in n)}]\n")
        out.write(f"M = [{', '.join(number(v) for v in m)}]\n")
        out.write(f"delta_T = {number(delta_t)}\n")


def many_plies(out, count=10000):
    half = [(0, 45, -45, 90)[k % 4] for k in range(count // 2)]
    angles = half + half[::-1]
    out.write(f"# {count} plies, three load cases (bench/make_laminate_files.py).\n")
    out.write(MATERIAL)
    out.write('\n[laminate]\nmaterial = "t300_5208"\nplies = [\n')
    for a in angles:
        out.write(f"  {{ angle = {a} }},\n")
    out.write("]\n")
    # A 1,250 mm thick laminate: loads of the same order of stress as the thin one's.
    out.write('\n[[loads]]\nname = "cure"\ndelta_T = -160.0\n')
    out.write('\n[[loads]]\nname = "tension and shear"\nN = [400000.0, -50000.0, 100000.0]\n'
              'delta_T = -160.0\n')
    out.write('\n[[loads]]\nname = "bending"\nM = [2.0e8, -5.0e7, 3.0e7]\n')


def main():
    if len(sys.argv) == 2 and sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return
    if len(sys.argv) != 2:
        sys.exit("usage: make_laminate_files.py OUTPUT_DIR")
    if sys.argv[1].startswith("-"):
        sys.exit(f"make_laminate_files.py: unknown option {sys.argv[1]} (give OUTPUT_DIR)")
    directory = sys.argv[1]
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "laminate_8_plies_1000_cases.toml"), "w") as out:
        eight_plies(out)
    with open(os.path.join(directory, "laminate_10000_plies.toml"), "w") as out:
        many_plies(out)


if __name__ == "__main__":
    main()
