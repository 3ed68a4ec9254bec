"""Laminate files (TOML), read by the core's reader: the laminate program's file format
(see laminate(1)), into the package's objects."""

import os

from . import _core
from ._model import PRESCRIBED_KEYS, Envelope, Laminate, LoadCase, Material, Ply, Result


class LaminateFile:
    """A laminate file read: its materials (a dict by name, in key order), its laminate,
    its load cases (named "case N" when the file gives none) and its [analysis] degradation
    factor. analyse() analyses it and envelopes() computes its [[envelopes]] as the laminate
    program does, refusals placed in the file (clt.FileError)."""

    def __init__(self, text, source, libraries=()):
        self.source = source
        self._text = text
        self._libraries = tuple(libraries)
        read = _core.read_file(text, source, self._libraries)
        self.degradation = read["degradation"]
        materials = [_material(values) for values in read["materials"]]
        self.materials = {m.name: m for m in materials}
        self.laminate = Laminate(Ply(materials[index], angle, thickness)
                                 for index, angle, thickness in read["plies"])
        self.load_cases = [
            LoadCase(resultants[:3], resultants[3:], delta_t, delta_c, name,
                     {key: x for key, x in zip(PRESCRIBED_KEYS, prescribed) if x is not None})
            for name, resultants, delta_t, delta_c, prescribed in read["cases"]]

    def analyse(self):
        """The response to each load case of the file, a list of clt.Result: every number
        as `laminate --format json FILE` prints it (progressive_failure with the file's
        degradation factor)."""
        # Read again by the core and analysed as the program does, so that a refusal
        # carries the place in the file that the program would give.
        a = _core.analyse_file(self._text, self.source, self._libraries)
        return [Result(self.laminate, load, case, self.degradation)
                for load, case in zip(self.load_cases, a["cases"])]

    def envelopes(self):
        """The failure envelopes the file's [[envelopes]] tables ask for, a list of
        clt.Envelope (case: the held load case's name or None), every number as
        `laminate --format json FILE` prints it. Raises clt.FileError at the table of an
        envelope that cannot be computed."""
        return [Envelope(values) for values in
                _core.envelopes_of_file(self._text, self.source, self._libraries)]

    def __repr__(self):
        return (f"<clt.LaminateFile {self.source!r}: {len(self.laminate)} plies, "
                f"{len(self.load_cases)} load cases>")


_STRENGTH_KEYS = ("Xt", "Xc", "Yt", "Yc", "S")


def _material(values, **overrides):
    """A Material from the core's material tuple, with `overrides` in place of its keys."""
    name, e1, e2, nu12, g12, a1, a2, b1, b2, t, strengths, f12_star, p_t, p_c = values
    keys = dict(E1=e1, E2=e2, nu12=nu12, G12=g12, t=t, alpha1=a1, alpha2=a2, beta1=b1,
                beta2=b2, name=name, f12_star=f12_star, p_perp_par_t=p_t, p_perp_par_c=p_c,
                strengths=None if strengths is None else dict(zip(_STRENGTH_KEYS, strengths)))
    keys.update(overrides)
    return Material(**keys)


def _published(values):
    """The keys a library material gives (as in its file: no t, alpha or beta where the
    source gives none), with its strengths as Xt, Xc, Yt, Yc and S."""
    name, e1, e2, nu12, g12, a1, a2, b1, b2, t, strengths, f12_star, p_t, p_c = values
    keys = dict(E1=e1, E2=e2, nu12=nu12, G12=g12)
    for key, x in (("t", t), ("alpha1", a1), ("alpha2", a2), ("beta1", b1), ("beta2", b2)):
        if x != 0:
            keys[key] = x
    if f12_star != -0.5:
        keys["f12_star"] = f12_star
    if (p_t, p_c) != (0.30, 0.25):
        keys.update(p_perp_par_t=p_t, p_perp_par_c=p_c)
    if strengths is not None:
        keys.update(zip(_STRENGTH_KEYS, strengths))
    return keys


def _read_library(library):
    """The (text, source) of the user's library at the path `library`, or () for None."""
    if library is None:
        return ()
    path = os.fspath(library)
    with open(path, "rb") as f:
        return ((f.read(), path),)


def _library_tuples(library):
    tuples = list(_core.material_library())
    for text, source in _read_library(library):
        tuples += _core.read_material_library(text, source)
    return tuples


def library(library=None):
    """The material library, as laminate --materials lists it: a dict from each name (as a
    file names it after "library:") to the keys its source gives (E1, E2, nu12, G12 and, where
    published, t, alpha1, alpha2, beta1, beta2, Xt, Xc, Yt, Yc, S), in the shipped
    library's units (MPa, mm, 1/K). `library`: the path of a library of your own, listed
    after the shipped one (its names must not clash with them: clt.FileError)."""
    return {values[0]: _published(values) for values in _library_tuples(library)}


def material_from_library(name, library=None, **overrides):
    """The library material `name` ("NAME", or "library:NAME" as laminate --materials and
    the laminate files write it) as a clt.Material named "library:NAME", with the keys of
    `overrides` (t, E2, strengths, ...) in place of its own; a material whose source gives
    no ply thickness needs t. Raises KeyError for an unknown name."""
    if isinstance(name, str) and name.startswith("library:"):
        name = name[len("library:"):]
    for values in _library_tuples(library):
        if values[0] == name:
            if values[9] == 0 and "t" not in overrides:
                raise ValueError(f"library material {name!r} has no ply thickness: give t=...")
            overrides.setdefault("name", "library:" + name)
            return _material(values, **overrides)
    known = ", ".join(values[0] for values in _library_tuples(library))
    raise KeyError(f"unknown library material {name!r} (the library has {known})")


def load(path, library=None):
    """Reads the laminate file at `path` (a TOML file in the laminate program's format);
    `library`: the path of a material library of your own, whose materials the file names
    "library:NAME" as it names the shipped ones. Raises clt.FileError for a file that the
    program refuses, OSError when one cannot be read."""
    path = os.fspath(path)
    with open(path, "rb") as f:
        text = f.read()
    return LaminateFile(text, path, _read_library(library))


def loads(text, source="<string>", library=None):
    """Reads a laminate file's text (str or bytes); `source` names it in messages;
    `library` as for load."""
    if isinstance(text, str):
        text = text.encode("utf-8")
    return LaminateFile(text, source, _read_library(library))
