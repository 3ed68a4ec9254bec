"""clt.plot, rendered headless (Agg) to PNG and checked by what was drawn: the axes, their
labels, and the data of every line against the results it plots."""

import io

import numpy as np
import pytest

import clt
import clt.plot

KAW = clt.Material(E1=181000, E2=10300, nu12=0.28, G12=7170, t=0.125, name="graphite",
                   strengths=dict(Xt=1500, Xc=1500, Yt=40, Yc=246, S=68))


def render(fig):
    buffer = io.BytesIO()
    fig.savefig(buffer, format="png")
    assert buffer.getvalue().startswith(b"\x89PNG\r\n\x1a\n")


def horizontal_lines(ax):
    return sorted(line.get_ydata()[0] for line in ax.get_lines()
                  if len(set(line.get_ydata())) == 1 and len(line.get_ydata()) == 2
                  and tuple(line.get_xdata()) == (0, 1))


@pytest.mark.parametrize("axes, key, labels", [
    ("xy", "stress_xy", ["σx", "σy", "τxy"]),
    ("12", "stress_12", ["σ1", "σ2", "τ12"]),
], ids=["LaminateAxes", "MaterialAxes"])
def test_through_thickness_draws_each_component_against_z(axes, key, labels):
    lam = clt.Laminate.from_layup("[0/±45/90]", KAW)
    r = lam.analyse(N=(100, 20, 10), M=(2, 0, 0), name="tension")
    fig = clt.plot.through_thickness(r, axes=axes)
    render(fig)
    panels = fig.get_axes()
    assert [a.get_xlabel() for a in panels] == labels + ["strength ratio"]
    assert panels[0].get_ylabel() == "z"
    assert fig._suptitle.get_text() == "Load case tension"
    stress = getattr(r, key)
    for i, ax in enumerate(panels[:3]):
        curve = [line for line in ax.get_lines() if line.get_label() == labels[i]]
        assert len(curve) == 1
        x, z = curve[0].get_data()
        # Bottom, middle and top of ply 1, then of ply 2, ...: a step at each boundary.
        np.testing.assert_array_equal(x, stress[:, :, i].reshape(-1))
        np.testing.assert_array_equal(z, r.z.reshape(-1))
        assert horizontal_lines(ax) == sorted(lam.z)
    ratios = panels[3]
    assert ratios.get_xscale() == "log"
    drawn = {line.get_label(): line for line in ratios.get_lines()}
    for criterion in clt.CRITERIA:
        np.testing.assert_array_equal(drawn[criterion.title].get_xdata(),
                                      r.ratios[criterion.key].reshape(-1))
    assert [t.get_text() for t in ratios.get_legend().get_texts()] == [
        c.title for c in clt.CRITERIA]


def test_through_thickness_without_strengths_has_no_ratio_panel():
    m = clt.Material(E1=140e3, E2=9e3, nu12=0.3, G12=5e3, t=0.1)
    r = clt.Laminate.from_layup("[0/90]s", m).analyse(N=(1, 0, 0))
    fig = clt.plot.through_thickness(r)
    render(fig)
    assert [a.get_xlabel() for a in fig.get_axes()] == ["σx", "σy", "τxy"]
    with pytest.raises(ValueError, match="axes must be 'xy' or '12'"):
        clt.plot.through_thickness(r, axes="13")


def test_polar_draws_the_constants_of_the_turned_laminate():
    lam = clt.Laminate.from_layup("[0/45]s", KAW)
    fig = clt.plot.polar(lam, step=5)
    render(fig)
    (ax,) = fig.get_axes()
    assert ax.name == "polar"
    assert (ax.get_thetamin(), ax.get_thetamax()) == (0, 180)
    lines = {line.get_label(): line for line in ax.get_lines()}
    assert set(lines) == {"Ex", "Ey", "Gxy"}
    theta = lines["Ex"].get_xdata()
    np.testing.assert_allclose(np.degrees(theta), np.arange(0, 181, 5), atol=1e-12)
    # Each point is the laminate seen from axes turned by theta.
    for i in (0, 9, 27):
        turned = lam.rotated(-np.degrees(theta[i])).constants
        for name in ("Ex", "Ey", "Gxy"):
            assert lines[name].get_ydata()[i] == getattr(turned, name)
    ex, ey = lines["Ex"].get_ydata(), lines["Ey"].get_ydata()
    assert ex[0] == lam.constants.Ex
    # Turned by 90 degrees, x and y swap.
    assert ex[18] == pytest.approx(ey[0], rel=1e-12)
    assert [t.get_text() for t in ax.get_legend().get_texts()] == ["Ex", "Ey", "Gxy"]


def test_polar_of_a_quasi_isotropic_laminate_is_a_circle():
    # [0/±60]s is in-plane isotropic: Ex is the same in every direction.
    lam = clt.Laminate.from_layup("[0/±60]s", KAW)
    fig = clt.plot.polar(lam, step=10)
    ex = [line for line in fig.get_axes()[0].get_lines() if line.get_label() == "Ex"][0]
    np.testing.assert_allclose(ex.get_ydata(), lam.constants.Ex, rtol=1e-12)


def test_the_package_imports_without_matplotlib_and_dask():
    # clt.plot is imported on first use; distributed only by a sweep given a cluster.
    import subprocess
    import sys
    code = ("import sys, clt; "
            "assert 'matplotlib' not in sys.modules and 'distributed' not in sys.modules; "
            "clt.plot.polar; assert 'matplotlib' in sys.modules")
    subprocess.run([sys.executable, "-c", code], check=True)
