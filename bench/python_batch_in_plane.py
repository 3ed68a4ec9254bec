#!/usr/bin/python3
"""The module's batch with every criterion on a mirrored laminate under in-plane loads alone,
the usual case of a design sweep: [0/45/-45/90]s of T300/5208 under N = (120, -60, 35) with
delta_T = -100 and no moment (bench/python_batch.py's laminate without its moments), 20,000
laminates per call, best of five calls; the wall time per laminate. Faces under bit-for-bit
the same states are evaluated once there, which python_batch.py's case (with moments) does
not show. Run it on two builds to compare them.

Usage: /usr/bin/python3 bench/python_batch_in_plane.py [BUILD_DIR [THREADS]]
  defaults: build, 1 (the module must be built in BUILD_DIR/python)
"""

import pathlib
import sys
import time

build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
threads = int(sys.argv[2]) if len(sys.argv) > 2 else 1
sys.path.insert(0, str(build / "python"))
import numpy as np  # noqa: E402

import clt  # noqa: E402

MATERIAL = clt.Material(E1=181e3, E2=10.3e3, nu12=0.28, G12=7.17e3, t=0.125, alpha1=0.02e-6,
                        alpha2=22.5e-6, strengths=dict(Xt=1500, Xc=1500, Yt=40, Yc=246, S=68))
COUNT = 20_000
angles = np.tile([0.0, 45, -45, 90, 90, -45, 45, 0], (COUNT, 1))
times = []
for _ in range(5):
    start = time.perf_counter()
    clt.analyse_batch(angles, MATERIAL, loads=(120, -60, 35, 0, 0, 0), delta_T=-100,
                      threads=threads)
    times.append(time.perf_counter() - start)
print(f"{build}: in-plane loads with every criterion, {threads} thread(s): "
      f"{min(times) / COUNT * 1e6:.3f} µs per laminate (wall, best of 5)")
