"""analyse_batch: the numbers of Laminate.analyse for every laminate, whatever the number of
threads, with the interpreter lock released while it works, and clear refusals."""

import math
import threading
import time

import numpy as np
import pytest

import clt

CARBON = clt.Material(E1=181e3, E2=10.3e3, nu12=0.28, G12=7.17e3, t=0.125, alpha1=0.02e-6,
                      alpha2=22.5e-6, beta2=0.3, name="carbon",
                      strengths=dict(Xt=1500, Xc=1500, Yt=40, Yc=246, S=68))
GLASS = clt.Material(E1=38.6e3, E2=8.27e3, nu12=0.26, G12=4.14e3, t=0.25, alpha1=8.6e-6,
                     alpha2=22.1e-6, name="glass",
                     strengths=dict(Xt=1062, Xc=610, Yt=31, Yc=118, S=72))


def random_batch(rng, count, plies):
    angles = rng.choice([0.0, 90.0, 45.0, -45.0, 30.0, -60.0, 15.5], size=(count, plies))
    material = rng.integers(0, 2, size=(count, plies))
    thickness = np.where(rng.random((count, plies)) < 0.3, rng.uniform(0.1, 0.4, (count, plies)),
                         np.array([CARBON.t, GLASS.t])[material])
    return angles, material, thickness


def single(angles, material, thickness):
    return clt.Laminate(clt.Ply((CARBON, GLASS)[m], a, t)
                        for a, m, t in zip(angles, material, thickness))


CASES = [clt.LoadCase(N=(120, -60, 35), M=(4, -2.5, 1.5), delta_T=-100, name="mixed"),
         clt.LoadCase(N=(0, 0, 80), delta_C=0.01, name="shear, wet"),
         clt.LoadCase(M=(-3, 0, 0), name="bending")]


def test_each_laminate_is_its_own_analysis_bit_for_bit():
    rng = np.random.default_rng(7)
    angles, material, thickness = random_batch(rng, 40, 6)
    r = clt.analyse_batch(angles, [CARBON, GLASS], material=material, thickness=thickness,
                          cases=CASES)
    assert r.stress_12.shape == (40, 3, 6, 3, 3) and r.ratios.shape == (40, 3, 6, 3, 7)
    assert r.first_ply_failure.ratio.shape == (40, 3, 7)
    for i in range(40):
        lam = single(angles[i], material[i], thickness[i])
        np.testing.assert_array_equal(r.abd[i], lam.abd)
        np.testing.assert_array_equal(r.compliance[i], lam.compliance)
        assert r.thickness[i] == lam.thickness
        for name in clt.CONSTANT_NAMES:
            assert r.constants[name][i] == getattr(lam.constants, name)
        np.testing.assert_array_equal(r.z[i], lam.analyse().z)
        for j, result in enumerate(lam.analyse_cases(CASES)):
            for key in ("hygrothermal", "midplane", "strain_xy", "strain_12", "stress_xy",
                        "stress_12"):
                np.testing.assert_array_equal(getattr(r, key)[i, j], getattr(result, key))
            for c, key in enumerate(clt.CRITERION_KEYS):
                np.testing.assert_array_equal(r.ratios[i, j, :, :, c], result.ratios[key])
                f = result.first_ply_failure[key]
                fp = r.first_ply_failure
                assert (fp.ply[i, j, c], fp.face[i, j, c]) == (
                    f.ply or 0, clt.FACES.index(f.face) if f.face else -1)
                np.testing.assert_array_equal(fp.ratio[i, j, c], f.ratio)
                assert {0: None, 1: "fibre", 2: "matrix", 4: "shear", 8: "A", 16: "B", 32: "C"}[
                        fp.mode[i, j, c]] == f.mode


def test_loads_per_laminate_and_without_criteria():
    rng = np.random.default_rng(8)
    angles, material, thickness = random_batch(rng, 25, 5)
    loads = rng.uniform(-100, 100, (25, 6))
    delta_t = rng.uniform(-150, 50, 25)
    r = clt.analyse_batch(angles, [CARBON, GLASS], material=material, thickness=thickness,
                          loads=loads, delta_T=delta_t, delta_C=0.005, criteria=False)
    assert r.ratios is None and r.first_ply_failure is None and r.criteria == ()
    assert r.midplane.shape == (25, 6) and r.stress_xy.shape == (25, 5, 3, 3)
    for i in range(25):
        result = single(angles[i], material[i], thickness[i]).analyse(
            N=loads[i, :3], M=loads[i, 3:], delta_T=delta_t[i], delta_C=0.005)
        np.testing.assert_array_equal(r.midplane[i], result.midplane)
        np.testing.assert_array_equal(r.stress_xy[i], result.stress_xy)


def test_the_number_of_threads_changes_nothing():
    rng = np.random.default_rng(9)
    angles, material, thickness = random_batch(rng, 1000, 8)
    runs = [clt.analyse_batch(angles, [CARBON, GLASS], material=material, thickness=thickness,
                              cases=CASES, threads=t) for t in (1, 2, 3, 7)]
    for r in runs[1:]:
        for key in ("abd", "midplane", "stress_12", "ratios"):
            np.testing.assert_array_equal(getattr(r, key), getattr(runs[0], key))
        np.testing.assert_array_equal(r.first_ply_failure.ply, runs[0].first_ply_failure.ply)


def test_outputs_left_out():
    angles = np.tile([0.0, 45, -45, 90], (10, 1))
    r = clt.analyse_batch(angles, CARBON, loads=(100, 0, 0, 0, 0, 0), stresses=False,
                          ratios=False)
    assert r.z is None and r.stress_12 is None and r.ratios is None
    full = clt.analyse_batch(angles, CARBON, loads=(100, 0, 0, 0, 0, 0))
    np.testing.assert_array_equal(r.first_ply_failure.ratio, full.first_ply_failure.ratio)
    assert len(clt.analyse_batch(np.empty((0, 4)), CARBON)) == 0


def test_a_batch_in_memory_given_back_is_written_whole_and_never_over_a_result_held():
    # Arrays gone are the next batch's memory. Here the next batch has nothing to report
    # (no load: no ratio anywhere), so any number left from the batch before would show.
    clt.release_batch_memory()
    angles = np.tile([0.0, 45, -45, 90], (300, 1))
    held = clt.analyse_batch(angles, CARBON, loads=(100, -20, 10, 1, 0, 0), delta_T=-50)
    kept = {key: getattr(held, key).copy() for key in ("abd", "stress_12", "ratios")}
    result = single(angles[0], [0] * 4, [CARBON.t] * 4).analyse(
        N=(100, -20, 10), M=(1, 0, 0), delta_T=-50)
    np.testing.assert_array_equal(held.stress_12[299], result.stress_12)
    np.testing.assert_array_equal(held.ratios[299, ..., 0], result.ratios["max_stress"])

    clt.analyse_batch(angles, CARBON, loads=(100, -20, 10, 1, 0, 0), delta_T=-50)  # dropped
    other = np.tile([90.0, 30, -30, 0], (300, 1))
    unloaded = clt.analyse_batch(other, CARBON)
    assert clt.release_batch_memory() == 0  # every array of the dropped batch was taken again
    assert np.isnan(unloaded.ratios).all() and np.isnan(unloaded.first_ply_failure.ratio).all()
    assert (unloaded.first_ply_failure.ply == 0).all()
    assert (unloaded.first_ply_failure.face == -1).all()
    assert (unloaded.first_ply_failure.mode == 0).all()
    assert not unloaded.stress_12.any() and not unloaded.midplane.any()
    np.testing.assert_array_equal(unloaded.abd[-1], single(other[0], [0] * 4, [CARBON.t] * 4).abd)
    for key, values in kept.items():
        np.testing.assert_array_equal(getattr(held, key), values)

    del unloaded
    assert clt.release_batch_memory() > 0
    assert clt.release_batch_memory() == 0


def test_the_interpreter_lock_is_released_while_the_batch_works():
    # A batch of about a second on one thread runs in a thread of its own while this
    # thread asks for the interpreter lock again and again: held by the batch, each ask
    # would wait for the whole batch. The batch's size is measured out on this machine
    # (and build) first.
    def batch(count):
        angles = np.tile([0.0, 45, -45, 90, 90, -45, 45, 0], (count, 1))
        start = time.perf_counter()
        clt.analyse_batch(angles, CARBON, cases=CASES, stresses=False, ratios=False,
                          threads=1)
        return time.perf_counter() - start

    count = int(2000 * 1.0 / max(batch(2000), 1e-4))
    done = threading.Event()
    took = []

    def work():
        took.append(batch(count))
        done.set()

    worker = threading.Thread(target=work)
    worker.start()
    longest = 0.0
    asks = 0
    while not done.is_set():
        start = time.perf_counter()
        time.sleep(0.001)  # gives the lock up; taking it back needs the batch to let it go
        longest = max(longest, time.perf_counter() - start)
        asks += 1
    worker.join()
    assert took[0] > 0.2, "the batch is too short to tell"
    assert longest < took[0] / 3, (longest, took[0])
    assert asks > 10


BAD = [
    ("AnglesOneDimensional", dict(angles=[0, 90]), ValueError, r"angles must be an \(N, n\)"),
    ("AnglesText", dict(angles=[["0", "90"]]), TypeError, r"angles must be numbers"),
    ("NoMaterial", dict(materials=[]), ValueError, r"at least one clt.Material"),
    ("NotAMaterial", dict(materials=[{"E1": 1}]), TypeError, r"clt.Material objects"),
    ("IndexOutOfRange", dict(material=[[0, 2, 0]]), ValueError,
     r"material index 2 of laminate 0, ply 1: 2 material\(s\) given"),
    ("NegativeIndex", dict(material=[[0, 0, -1]]), ValueError, r"material index -1"),
    ("FractionalIndex", dict(material=0.5), TypeError, r"integer indices"),
    ("ThicknessShape", dict(thickness=[0.1, 0.2]), ValueError,
     r"thickness has shape \(2,\), which does not broadcast to the angles' \(N, n\) = \(2, 3\)"),
    ("LoadsShape", dict(loads=[1, 2, 3]), ValueError, r"loads has shape \(3,\)"),
    ("CasesAndLoads", dict(loads=[1, 0, 0, 0, 0, 0], cases=[{}]), ValueError,
     r"either cases or loads"),
    ("NoThreads", dict(threads=0), ValueError, r"threads must be a positive integer"),
    ("NegativeThickness", dict(thickness=[[0.1, -0.1, 0.1], [0.1, 0.1, 0.1]]),
     clt.AnalysisError, r"^laminate 0: a ply thickness is not a positive finite number$"),
    ("NaNAngle", dict(angles=[[0, 0, 0], [0, math.nan, 0]]), clt.AnalysisError,
     r"^laminate 1: a ply angle is not finite$"),
    ("InfiniteLoad", dict(loads=[[0] * 6, [0, math.inf, 0, 0, 0, 0]]), clt.AnalysisError,
     r"^laminate 1, load case 0: a load resultant is not finite$"),
    ("CriteriaWithoutStrengths",
     dict(materials=[CARBON, clt.Material(E1=1, E2=1, nu12=0.3, G12=0.4, t=1)], criteria=True),
     ValueError, r"the criteria need every material's strengths: material 1 has none"),
]


@pytest.mark.parametrize("arguments, error, pattern", [row[1:] for row in BAD],
                         ids=[row[0] for row in BAD])
def test_bad_batches_are_refused(arguments, error, pattern):
    call = dict(angles=[[0, 45, 90], [0, -45, 90]], materials=[CARBON, GLASS])
    call.update(arguments)
    with pytest.raises(error, match=pattern):
        clt.analyse_batch(call.pop("angles"), call.pop("materials"), **call)


def test_the_lowest_failing_laminate_is_reported_whatever_the_threads():
    angles = np.zeros((5000, 4))
    angles[[4321, 777, 4999], 2] = math.nan
    for threads in (1, 2, 4):
        with pytest.raises(clt.AnalysisError) as e:
            clt.analyse_batch(angles, CARBON, threads=threads)
        assert (e.value.laminate, e.value.load_case, e.value.kind) == (777, None, "invalid_ply")
