"""Shared fixtures of the module's tests: the project's folders, the laminate program (when
the build gives its path in LAMINATE_PROGRAM) and a headless matplotlib."""

import os
import pathlib

import matplotlib
import pytest

matplotlib.use("Agg")

ROOT = pathlib.Path(__file__).resolve().parents[2]


def laminate_files():
    """Every laminate file with its committed JSON report: the examples and the test
    files of the laminate program."""
    files = sorted(ROOT.glob("examples/laminate_*.toml"))
    files += sorted(ROOT.glob("laminate/testdata/*.toml"))
    return [f for f in files if f.with_suffix(".json").exists()]


@pytest.fixture(scope="session")
def laminate_program():
    """The built laminate program. The build's test run (tools/run-tests.sh) always gives
    it; a run of the tests on an installed module without it fails here rather than
    leaving the comparisons out."""
    path = os.environ.get("LAMINATE_PROGRAM")
    if not path or not os.access(path, os.X_OK):
        pytest.fail("LAMINATE_PROGRAM must name the built laminate program "
                    "(tools/run-tests.sh sets it)")
    return path
