"""project.iv: the curves and peaks of zelmora-cli iv."""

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


@pytest.mark.parametrize("name,kwargs,cli_args", [
    ("gaas-diode", {}, []),
    ("gaas-diode", {"bias": (0.0, 0.4, 41), "temperature": 77.0, "doping": 5e17},
     ["--bias", "0:0.4:41", "--temperature", "77", "--doping", "5e17"]),
    ("double-barrier", {"bias": (-0.2, 0.2, 21), "fermi": 0.02, "temperature": 0.0},
     ["--bias", "-0.2:0.2:21", "--fermi", "0.02", "--temperature", "0"]),
])
def test_the_arrays_are_the_numbers_of_the_cli_files(tmp_path, example, name, kwargs, cli_args):
    path = example(name)
    run_cli("iv", path, *cli_args, "--out", tmp_path / "iv.csv")
    curve = read_csv(tmp_path / "iv.csv")
    ours = zelmora.Project.open(path).iv(**kwargs)
    assert len(ours["bias_V"]) == len(curve["bias_V"]) > 1
    for column in ("bias_V", "potential_index", "current_density_A_per_cm2"):
        assert list(ours[column]) == list(curve[column]), column
    peaks = read_csv(tmp_path / f"{name}-iv-peaks.csv")
    assert len(ours["peaks"]) == len(peaks["peak_V"])
    for column in peaks:
        assert list(ours["peaks"][column]) == list(peaks[column]), column


def test_a_refused_option_raises_the_command_lines_one_line(tmp_path, example):
    path = example("gaas-diode")
    with pytest.raises(zelmora.Error) as refused:
        zelmora.Project.open(path).iv(temperature=-1.0)
    _, _, err = run_cli("iv", path, "--temperature", "-1", "--out", tmp_path / "iv.csv",
                        check=False)
    assert str(refused.value) == err.strip().removeprefix("zelmora-cli: ")
