"""Many laminates in one call: numpy arrays in, numpy arrays out, the work done by the core
in C++ threads with the interpreter lock released."""

import dataclasses
import math
from collections.abc import Sequence

import numpy as np

from . import _core
from ._model import CONSTANT_NAMES, CRITERION_KEYS, LoadCase, Material

# Laminates per thread below which another thread does not pay for itself.
_LAMINATES_PER_THREAD = 64


@dataclasses.dataclass(frozen=True)
class BatchFirstPly:
    """The first point to fail per laminate (and load case) and criterion: ratio (NaN when
    no point ever fails), ply (1 = bottom; 0 with no ratio), face (0 bottom, 1 middle,
    2 top; -1 with no ratio) and mode (0 none, 1 fibre, 2 matrix, 4 shear). The last axis
    is the criterion, in the order of clt.CRITERIA."""

    ratio: np.ndarray
    ply: np.ndarray
    face: np.ndarray
    mode: np.ndarray


class BatchResult:
    """The results of analyse_batch for N laminates of n plies. With `cases` given, every
    per-case array has the load case as its second axis (L); without, it has none.

    thickness (N,); abd and compliance (N, 6, 6); constants: a dict of (N,) arrays by name
    (Ex, Ey, Gxy, nu_xy, nu_yx, Efx, Efy); hygrothermal and midplane (N, [L,] 6).
    With stresses: z (N, n, 3) and strain_xy, strain_12, stress_xy, stress_12
    (N, [L,] n, 3 faces, 3 components). With the criteria: ratios (N, [L,] n, 3, C) (NaN
    where never reached; with ratios=True) and first_ply_failure (a BatchFirstPly of
    (N, [L,] C) arrays), C = len(clt.CRITERIA); otherwise those are None.
    """

    def __init__(self, arrays, with_cases):
        squeeze = (lambda a: a) if with_cases else (lambda a: a[:, 0])
        self.criteria = CRITERION_KEYS if "first_ratio" in arrays else ()
        self.thickness = arrays["thickness"]
        self.abd = arrays["abd"]
        self.compliance = arrays["compliance"]
        self.constants = {name: arrays["constants"][:, i] for i, name in enumerate(CONSTANT_NAMES)}
        self.hygrothermal = squeeze(arrays["hygrothermal"])
        self.midplane = squeeze(arrays["midplane"])
        self.z = arrays.get("z")
        for key in ("strain_xy", "strain_12", "stress_xy", "stress_12", "ratios"):
            setattr(self, key, squeeze(arrays[key]) if key in arrays else None)
        self.first_ply_failure = None
        if self.criteria:
            self.first_ply_failure = BatchFirstPly(
                *(squeeze(arrays[k]) for k in ("first_ratio", "first_ply", "first_face",
                                               "first_mode")))

    def __len__(self):
        return len(self.thickness)

    def __repr__(self):
        return f"<clt.BatchResult: {len(self)} laminates>"


def _materials(materials):
    if isinstance(materials, Material):
        return (materials,)
    if not isinstance(materials, Sequence) or isinstance(materials, str):
        raise TypeError("materials must be a clt.Material or a list of them")
    materials = tuple(materials)
    if not materials:
        raise ValueError("materials: give at least one clt.Material")
    for m in materials:
        if not isinstance(m, Material):
            raise TypeError(f"materials must be clt.Material objects, not {type(m).__name__}")
    return materials


def _broadcast(name, value, shape, dtype, what):
    array = np.asarray(value)
    if dtype is float:
        if array.dtype.kind not in "biuf":
            raise TypeError(f"{name} must be numbers, not {array.dtype}")
        array = array.astype(np.float64, copy=False)
    try:
        return _rows(np.broadcast_to(array, shape))
    except ValueError:
        raise ValueError(f"{name} has shape {array.shape}, which does not broadcast to "
                         f"{what} {shape}") from None


def _rows(array):
    """The array in C order; one the same for every laminate (broadcast along the first
    axis) as its one row, which the batch reads for all, not copied for each."""
    if array.shape[0] > 1 and array.strides[0] == 0:
        array = array[:1]
    return np.ascontiguousarray(array)


def analyse_batch(angles, materials, *, material=0, thickness=None, loads=None,
                  delta_T=None, delta_C=None, cases=None, stresses=True, ratios=True,
                  criteria=None, threads=None):
    """Analyses N laminates of n plies each, given as arrays, in C++ threads.

    angles: (N, n) ply angles in degrees, bottom ply first. materials: a clt.Material or a
    list of them; material: the index of each ply's material, broadcast to (N, n) (default
    0); thickness: broadcast to (N, n), or None for each ply's material's t.
    Loads, one case per laminate: loads (Nx, Ny, Nxy, Mx, My, Mxy) broadcast to (N, 6),
    delta_T and delta_C broadcast to (N,) (each 0 when not given). Or cases: a list of L clt.LoadCase (or dicts),
    the same for every laminate, which adds the load case axis to the results.
    stresses: return the strains and stresses at the faces; ratios: the strength ratios of
    every face (with the criteria); criteria: the failure criteria and first-ply failure
    (default: when every material has strengths). threads: how many (default: as many as
    the machine runs at once, fewer for a small batch).

    Returns a clt.BatchResult; every number is what Laminate.analyse gives for the same
    laminate and load case. Raises ValueError (clt.AnalysisError for a laminate the core
    refuses, with its index and the core's message).

    The result's arrays come from memory the batch keeps: once they are gone, their memory
    (up to 256 MiB in all) waits for the next batch's arrays of the same sizes, which then
    cost no fresh pages; clt.release_batch_memory() hands it back to the system.
    """
    materials = _materials(materials)
    angles = np.asarray(angles)
    if angles.dtype.kind not in "biuf":
        raise TypeError(f"angles must be numbers, not {angles.dtype}")
    if angles.ndim != 2 or angles.shape[1] == 0:
        raise ValueError(f"angles must be an (N, n) array, one row of n >= 1 ply angles per "
                         f"laminate, not shape {angles.shape} (one laminate: angles[None, :])")
    angles = np.ascontiguousarray(angles, dtype=np.float64)
    count, plies = angles.shape
    shape = (count, plies)

    index = np.asarray(material)
    if index.dtype.kind not in "iu":
        raise TypeError(f"material must be integer indices into materials, not {index.dtype}")
    index = _broadcast("material", index.astype(np.int64, copy=False), shape, int,
                       "the angles' (N, n) =")
    bad = (index < 0) | (index >= len(materials))
    if bad.any():
        i, k = np.argwhere(bad)[0]
        raise ValueError(f"material index {index[i, k]} of laminate {i}, ply {k}: "
                         f"{len(materials)} material(s) given")
    if thickness is None:
        thickness = np.array([m.t for m in materials])[index]
    else:
        thickness = _broadcast("thickness", thickness, shape, float, "the angles' (N, n) =")

    if cases is not None:
        if loads is not None or delta_T is not None or delta_C is not None:
            raise ValueError("give either cases or loads, delta_T and delta_C")
        cases = [LoadCase.of(c) for c in cases]
        if not cases:
            raise ValueError("cases: give at least one load case")
        for c in cases:
            if c.prescribed:
                raise ValueError(f"load case {c.name!r} prescribes deformations, which "
                                 "analyse_batch does not take: use Laminate.analyse_cases")
        n_cases = len(cases)
        resultants = _rows(np.broadcast_to(np.array([c.resultants for c in cases], float),
                                           (count, n_cases, 6)))
        delta_t = _rows(np.broadcast_to(np.array([c.delta_T for c in cases], float),
                                        (count, n_cases)))
        delta_c = _rows(np.broadcast_to(np.array([c.delta_C for c in cases], float),
                                        (count, n_cases)))
    else:
        resultants = _broadcast("loads", 0.0 if loads is None else loads, (count, 6), float,
                                "(N, 6) =")[:, None, :]
        delta_t = _broadcast("delta_T", 0.0 if delta_T is None else delta_T, (count,), float,
                             "(N,) =")[:, None]
        delta_c = _broadcast("delta_C", 0.0 if delta_C is None else delta_C, (count,), float,
                             "(N,) =")[:, None]

    with_strengths = all(m.strengths is not None for m in materials)
    if criteria is None:
        criteria = with_strengths
    elif criteria and not with_strengths:
        names = [m.name or f"material {i}" for i, m in enumerate(materials)
                 if m.strengths is None]
        raise ValueError(f"the criteria need every material's strengths: {names[0]} has none")

    if threads is None:
        threads = min(_core.hardware_threads(),
                      max(1, math.ceil(count / _LAMINATES_PER_THREAD)))
    elif isinstance(threads, bool) or not isinstance(threads, (int, np.integer)) or threads < 1:
        raise ValueError(f"threads must be a positive integer, not {threads!r}")

    arrays = _core.analyse_batch(
        [m._tuple() for m in materials], index, angles, thickness,
        np.ascontiguousarray(resultants, dtype=np.float64),
        np.ascontiguousarray(delta_t, dtype=np.float64),
        np.ascontiguousarray(delta_c, dtype=np.float64),
        bool(stresses), bool(ratios), bool(criteria), int(threads))
    return BatchResult(arrays, cases is not None)


def release_batch_memory():
    """Frees the memory analyse_batch keeps for its next results (that of result arrays
    no longer referenced); returns how many bytes it freed."""
    kept = _core.batch_memory_kept()
    _core.release_batch_memory()
    return kept
