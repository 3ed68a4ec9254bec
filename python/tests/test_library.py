"""The material library from Python: the same materials and names as the laminate program."""

import json
import pathlib
import subprocess

import pytest

import clt

TESTDATA = pathlib.Path(__file__).resolve().parents[2] / "laminate" / "testdata"


def test_library_gives_the_published_values():
    lib = clt.library()
    # Tsai & Hahn, Introduction to Composite Materials (1980), Tables 1.7 and 7.1:
    # T300/5208 E1 181 GPa, E2 10.3 GPa, G12 7.17 GPa, nu12 0.28, Xt = Xc 1500, Yt 40,
    # Yc 246, S 68 MPa; unit ply 0.125 mm.
    assert lib["T300/5208"] == dict(E1=181000.0, E2=10300.0, nu12=0.28, G12=7170.0, t=0.125,
                                    alpha1=0.02e-6, alpha2=22.5e-6, Xt=1500.0, Xc=1500.0,
                                    Yt=40.0, Yc=246.0, S=68.0)
    # Soden, Hinton & Kaddour (1998), Tables 1-3: no ply thickness, so no "t".
    assert "t" not in lib["AS4/3501-6"]
    assert lib["AS4/3501-6"]["Xc"] == 1480.0
    assert {"AS4/3501-6", "T300/BSL914C", "E-glass/LY556", "E-glass/MY750", "T300/5208",
            "IM7/8552", "Kevlar 49/epoxy"} <= set(lib)


def test_material_from_library_and_its_overrides():
    m = clt.Material.from_library("T300/5208")
    assert m.name == "library:T300/5208"
    assert (m.E1, m.t, m.strengths.Yc) == (181000.0, 0.125, 246.0)
    # The name as laminate --materials and the files write it.
    assert clt.Material.from_library("library:T300/5208") == m
    thick = clt.Material.from_library("AS4/3501-6", t=0.2, E2=12000.0)
    assert (thick.E1, thick.E2, thick.t) == (126000.0, 12000.0, 0.2)
    with pytest.raises(ValueError, match="no ply thickness"):
        clt.Material.from_library("AS4/3501-6")
    with pytest.raises(KeyError, match="unknown library material"):
        clt.Material.from_library("T300/5280")


def test_a_file_with_library_names_analyses_as_the_program_does(laminate_program, tmp_path):
    path = tmp_path / "lib.toml"
    path.write_text('[materials.mine]\nfrom = "library:lab CFRP"\nXt = 1500\nXc = 1200\n'
                    'Yt = 50\nYc = 250\nS = 70\n'
                    '[laminate]\nplies = [{ material = "mine", angle = 0 },\n'
                    '  { material = "library:T300/5208", angle = 90 },\n'
                    '  { material = "mine", angle = 0 }]\n[loads]\nN = [100, 0, 0]\n')
    user = TESTDATA / "user_library.toml"
    f = clt.load(path, library=user)
    assert list(f.materials) == ["mine", "library:T300/5208"]
    assert f.materials["mine"].t == 0.2 and f.materials["mine"].E1 == 140000.0
    result = f.analyse()[0]
    # The same first-ply failure as the program's JSON report of that file.
    out = subprocess.run([laminate_program, "--format", "json", "--library", str(user),
                          str(path)], check=True, capture_output=True, text=True).stdout
    first = json.loads(out)["load_cases"][0]["first_ply_failure"]["tsai_wu"]
    assert result.first_ply_failure["tsai_wu"].ratio == first["strength_ratio"]
    assert result.first_ply_failure["tsai_wu"].ply == first["ply"] == 2  # the 90-degree ply
    with pytest.raises(clt.FileError, match="unknown library material \"lab CFRP\""):
        clt.load(path)


def test_a_clashing_library_is_refused_in_that_file():
    with pytest.raises(clt.FileError, match=r"clashing_library\.toml:8:1: material \"T300/5208\""):
        clt.library(TESTDATA / "clashing_library.toml")
