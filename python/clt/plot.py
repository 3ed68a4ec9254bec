"""Plots of laminates and their responses, with matplotlib.

through_thickness(result) draws the stresses and the strength ratios against z;
polar(laminate) the engineering constants of the laminate turned through 0 to 180 degrees.
Each returns the matplotlib Figure (draw it, show it or save it); nothing is shown by
itself, so they work headless (the Agg backend) as well.
"""

import numpy as np
from matplotlib.figure import Figure
from matplotlib.ticker import MaxNLocator

from ._batch import analyse_batch
from ._model import CRITERIA

_COMPONENTS = {
    "xy": ("stress_xy", ("σx", "σy", "τxy")),
    "12": ("stress_12", ("σ1", "σ2", "τ12")),
}


def _figure(figure, **kwargs):
    return Figure(**kwargs) if figure is None else figure


def through_thickness(result, axes="xy", ratios=True, figure=None):
    """The stresses of a clt.Result against z, one panel per component: laminate axes
    (σx, σy, τxy; axes="xy") or material axes (σ1, σ2, τ12; axes="12"), the values at each
    ply's bottom, middle and top face joined, so that a step shows at each ply boundary.
    With ratios (and strengths) a last panel gives each criterion's strength ratio, on a
    logarithmic scale. Ply boundaries are dotted horizontal lines in every panel.

    Returns the Figure (a new one unless `figure` is given).
    """
    if axes not in _COMPONENTS:
        raise ValueError(f"axes must be 'xy' or '12', not {axes!r}")
    key, labels = _COMPONENTS[axes]
    stress = getattr(result, key)
    panels = len(labels) + (1 if ratios and result.has_strengths else 0)
    fig = _figure(figure, figsize=(3.2 * panels, 4.5), layout="constrained")
    ax = fig.subplots(1, panels, sharey=True, squeeze=False)[0]
    z = result.z.reshape(-1)
    boundaries = result.laminate.z
    for i, label in enumerate(labels):
        ax[i].plot(stress[:, :, i].reshape(-1), z, color="C0", label=label)
        ax[i].set_xlabel(label)
        ax[i].axvline(0.0, color="0.6", linewidth=0.8)
    if panels > len(labels):
        r = ax[-1]
        for c, criterion in enumerate(CRITERIA):
            r.plot(result.ratios[criterion.key].reshape(-1), z, color=f"C{c}",
                   label=criterion.title)
        r.set_xscale("log")
        r.set_xlabel("strength ratio")
        r.legend(fontsize="small")
    for a in ax:
        for zb in boundaries:
            a.axhline(zb, color="0.5", linestyle=":", linewidth=0.8)
    ax[0].set_ylabel("z")
    title = f"Load case {result.name}" if result.name else "Stresses through the thickness"
    fig.suptitle(title)
    return fig


def polar(laminate, step=1.0, figure=None):
    """The membrane engineering constants Ex, Ey and Gxy of a clt.Laminate whose axes are
    turned by θ = 0 ... 180 degrees (every `step` degrees), on a polar plot: Ex(θ) is the
    modulus along the direction θ. Returns the Figure."""
    if not step > 0:
        raise ValueError(f"step must be positive, not {step!r}")
    theta = np.arange(0.0, 180.0 + step / 2, step)
    angles = np.array([p.angle for p in laminate.plies])
    materials = laminate.materials
    index = [materials.index(p.material) for p in laminate.plies]
    thickness = [p.thickness for p in laminate.plies]
    # Seen from axes turned by θ, each ply's angle is its angle minus θ.
    r = analyse_batch(angles[None, :] - theta[:, None], materials, material=index,
                      thickness=thickness, stresses=False, criteria=False)
    fig = _figure(figure, figsize=(6, 4), layout="constrained")
    ax = fig.add_subplot(projection="polar")
    radians = np.radians(theta)
    for name in ("Ex", "Ey", "Gxy"):
        ax.plot(radians, r.constants[name], label=name)
    ax.set_thetamin(0)
    ax.set_thetamax(180)
    ax.yaxis.set_major_locator(MaxNLocator(4))
    ax.tick_params(axis="y", labelsize="small")
    ax.set_title("Engineering constants against the axes' angle θ")
    ax.legend(loc="upper left", bbox_to_anchor=(0.9, 1.0))
    return fig
