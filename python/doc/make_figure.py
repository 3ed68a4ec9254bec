#!/usr/bin/python3
"""Draws the README's picture of the Python module, python/doc/through_thickness.png:
Kaw's graphite/epoxy [0/±45/90]s under tension, shear and bending.

Usage: PYTHONPATH=build/python /usr/bin/python3 python/doc/make_figure.py
"""

import pathlib

import matplotlib

matplotlib.use("Agg")

import clt  # noqa: E402
import clt.plot  # noqa: E402

material = clt.Material(E1=181000, E2=10300, nu12=0.28, G12=7170, t=0.125,
                        name="graphite_epoxy",
                        strengths=dict(Xt=1500, Xc=1500, Yt=40, Yc=246, S=68))
laminate = clt.Laminate.from_layup("[0/±45/90]s", material)
result = laminate.analyse(N=(100, 0, 20), M=(2, 0, 0), name="tension, shear and bending")
figure = clt.plot.through_thickness(result)
figure.savefig(pathlib.Path(__file__).with_name("through_thickness.png"), dpi=72)
