"""Laminated composite plates by classical lamination theory, on the laminate program's
analysis core (C++, double precision).

    import clt
    m = clt.Material(E1=181e3, E2=10.3e3, nu12=0.28, G12=7.17e3, t=0.125,
                     strengths=dict(Xt=1500, Xc=1500, Yt=40, Yc=246, S=68))
    lam = clt.Laminate.from_layup("[0/±45/90]s", m)
    lam.abd, lam.compliance, lam.constants.Ex
    r = lam.analyse(N=(100, 0, 0))
    r.stress_12[ply, face, component], r.ratios["tsai_wu"], r.first_ply_failure["tsai_wu"]
    r.progressive_failure["tsai_wu"].last_ply_failure     # ply discount to the last ply
    env = lam.envelope(axes=("Nx", "Ny"), rays=72)         # env.first_ply["puck"]: (72, 2)

clt.load("file.toml") reads a laminate file; clt.library() lists the material library and
clt.Material.from_library("T300/5208") takes one of its materials; clt.analyse_batch analyses many laminates
given as numpy arrays in C++ threads; clt.sweep searches a grid of stacking sequences,
serially or on a Dask cluster; clt.plot draws them (matplotlib).
"""

from ._errors import AnalysisError, FileError, LayupCodeError
from ._model import (CONSTANT_NAMES, CRITERIA, CRITERION_KEYS, DEFAULT_DEGRADATION, FACES,
                     PROGRESSIVE_KEYS, Constants, Criterion, Envelope, FirstPlyFailure,
                     Laminate, LoadCase, Material, Ply, ProgressiveEvent, ProgressiveFailure,
                     Result, Strengths, criterion_index)
from ._files import LaminateFile, library, load, loads
from ._batch import BatchFirstPly, BatchResult, analyse_batch, release_batch_memory
from ._sweep import Design, SweepResult, sweep

__version__ = "1.0"

__all__ = [
    "AnalysisError", "BatchFirstPly", "BatchResult", "CONSTANT_NAMES", "CRITERIA",
    "CRITERION_KEYS", "Constants", "Criterion", "DEFAULT_DEGRADATION", "Design", "Envelope",
    "FACES", "FileError", "FirstPlyFailure", "Laminate", "LaminateFile", "LayupCodeError",
    "LoadCase", "Material", "PROGRESSIVE_KEYS", "Ply", "ProgressiveEvent",
    "ProgressiveFailure", "Result", "Strengths", "SweepResult", "analyse_batch",
    "criterion_index", "library", "load", "loads", "release_batch_memory", "sweep",
]


def __getattr__(name):
    # clt.plot needs matplotlib: imported on first use, not with the package.
    if name == "plot":
        import importlib
        return importlib.import_module(".plot", __name__)
    raise AttributeError(f"module 'clt' has no attribute {name!r}")
