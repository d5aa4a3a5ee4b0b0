"""project.transmission, levels and packet_transmission: the numbers of zelmora-cli transmission."""

import csv

import numpy as np
import pytest

import zelmora
from conftest import run_cli


def read_csv(path):
    with open(path, newline="") as f:
        reader = csv.DictReader(f)
        rows = list(reader)
        return {k: np.array([float(r[k]) for r in rows]) for k in reader.fieldnames}


@pytest.mark.parametrize("name", ["double-barrier", "bias-sweep", "triangle-barrier", "phonon"])
def test_the_arrays_are_the_numbers_of_the_cli_files(tmp_path, example, name):
    path = example(name)
    run_cli("transmission", path, "--energy", "0.01:0.2:60", "--levels", "--packet", "--out",
            tmp_path / "t.csv")
    curve = read_csv(tmp_path / "t.csv")
    project = zelmora.Project.open(path)
    energies = np.linspace(0.01, 0.2, 60)  # the energies the command takes
    ours = project.transmission(energies)
    for column in ("energy_eV", "bias_V", "potential_index", "transmission", "reflection"):
        assert ours[column] == pytest.approx(curve[column], rel=1e-9, abs=1e-15), column

    levels = project.levels(0.01, 0.2, 60)
    written = read_csv(tmp_path / f"{name}-levels.csv")
    assert len(levels) == len(written["energy_eV"])
    for column in ("energy_eV", "width_eV", "lifetime_fs", "peak_transmission"):
        assert levels[column] == pytest.approx(written[column], rel=1e-9), column

    packet = read_csv(tmp_path / f"{name}-packet.csv")
    ours = project.packet_transmission()
    assert list(ours["case"]) == list(packet["case"].astype(int))
    assert ours["packet_transmission"] == pytest.approx(packet["packet_transmission"], rel=1e-9)


def test_one_bias_of_choice(example):
    project = zelmora.Project.open(example("bias-sweep"))
    energies = [0.05, 0.08]
    at = project.transmission(energies, bias=0.1)
    assert set(at["bias_V"]) == {0.1}
    assert np.all((at["transmission"] >= 0) & (at["transmission"] <= 1))
    assert at["transmission"] + at["reflection"] == pytest.approx(np.ones(len(energies)))


def test_energies_beyond_the_band_are_refused(example):
    project = zelmora.Project.open(example("double-barrier"))
    with pytest.raises(ValueError, match="waves travel only"):
        project.transmission([1000.0])
