"""project.run: zelmora-cli run's files, the arrays those files hold, and Ctrl-C."""

import csv
import os
import signal
import sys
import threading
import time

import numpy as np
import pytest

import zelmora
from conftest import folder_files, run_cli

GRAPH_SETS = [
    ([], []),
    ([zelmora.charge(6288, 12288, 2000, tag="q"), zelmora.current(6288, 2000, tag="j")],
     ["--charge", "6288:12288:2000:q", "--current", "6288:2000:j"]),
    ([zelmora.spectrum(0.05, 0.13, 40, 4, 20, "transmitted", tag="f"),
      zelmora.center(0, 12288, 2000, tag="c"), zelmora.density(6000, 6400)],
     ["--spectrum", "0.05:0.13:40:4:20:transmitted:f", "--center", "0:12288:2000:c",
      "--density", "6000:6400:total", "--save-graphs"]),
]


@pytest.mark.parametrize("graphs,cli_graphs", GRAPH_SETS)
def test_out_holds_exactly_the_files_of_zelmora_cli_run(tmp_path, example, graphs, cli_graphs):
    path = example("double-barrier")
    project = zelmora.Project.open(path)
    project.run(graphs, jobs=2, cases=(3, 6), out=str(tmp_path / "py"), progress=False)
    run_cli("run", path, *cli_graphs, "--jobs", "2", "--cases", "3-6", "--quiet", "--out",
            tmp_path / "cli")
    py_files = folder_files(tmp_path / "py")
    assert py_files and py_files == folder_files(tmp_path / "cli")


def read_numbers(path, delimiter):
    with open(path, newline="") as f:
        rows = list(csv.reader(f, delimiter=delimiter))
    return rows


def test_the_arrays_hold_the_numbers_of_the_files(tmp_path, example):
    project = zelmora.Project.open(example("double-barrier"))
    graphs = [zelmora.charge(6288, 12288, 2000, tag="q"),
              zelmora.spectrum(0.05, 0.13, 40, 4, 20, "transmitted", tag="f")]
    result = project.run(graphs, cases=(1, 3), out=str(tmp_path), progress=False)
    # Cases without case 1 have no header file beside them: the graph still says what they are.
    later = project.run(graphs, cases=(4, 5), out=str(tmp_path / "later"), progress=False)
    assert set(later["f"]) == {4, 5} and "energy_eV" in later["f"][4]
    assert later["f"][4]["energy_eV"][0] == pytest.approx(0.05)
    header, *rows = read_numbers(tmp_path / "q-summary-cases-1-3.csv", ",")
    assert list(result.cases.dtype.names) == header[:-1] + ["q", "f"]
    assert [int(r[0]) for r in rows] == list(result.cases["case"])
    assert [float(r[-1]) for r in rows] == list(result.cases["q"])
    assert result.cases.dtype["bias_V"] == np.float64 and result.cases.dtype["case"] == np.int64
    for number in (1, 2, 3):
        data = read_numbers(tmp_path / f"q{number}.zel", "\t")
        assert list(result["q"][number]["time_fs"]) == pytest.approx(
            [float(t) * 1e15 for t, _ in data], rel=1e-15)
        assert list(result["q"][number]["value"]) == [float(v) for _, v in data]
        spectrum = read_numbers(tmp_path / f"f{number}.zel", "\t")
        assert list(result["f"][number]["spectrum"]) == [float(v) for _, v in spectrum]
    # A density graph: the end of the highest case, from the graph file (z in m, V in J).
    with_density = project.run([zelmora.density(6000, 6400, tag="d")], cases=(1, 2),
                               out=str(tmp_path / "d"), progress=False)
    header, *lines = read_numbers(tmp_path / "d" / "density-end.zel", "\t")
    assert list(with_density["d"]["z"]) == pytest.approx([float(z) * 1e10 for z, _, _ in lines])
    assert list(with_density["d"]["density"]) == [float(w) for _, w, _ in lines]
    assert max(with_density["d"]["V"]) == pytest.approx(0.3)
    assert 5990 < with_density["d"]["z"][0] < with_density["d"]["z"][-1] < 6410
    # Without out= the same numbers come from a folder that is gone afterwards.
    again = project.run(graphs, cases=(1, 3), progress=False)
    assert np.array_equal(again.cases, result.cases)


class StopAfterFirstCase:
    """A progress bar that presses Ctrl-C when the first case is done."""

    def __init__(self, total):
        self.lines = 0

    def line(self, text):
        if " done (" in text and self.lines == 0:
            self.lines += 1
            os.kill(os.getpid(), signal.SIGINT)

    def close(self):
        pass


def test_ctrl_c_stops_the_run_and_keeps_the_finished_cases(tmp_path, example, monkeypatch):
    monkeypatch.setattr(zelmora, "_Progress", StopAfterFirstCase)
    project = zelmora.Project.open(example("double-barrier"))
    with pytest.raises(KeyboardInterrupt) as stopped:
        project.run(jobs=1, lanes=1, out=str(tmp_path))
    text = str(stopped.value)
    assert text.startswith("stopped after ") and "still to run: cases " in text
    finished = list(stopped.value.result.cases["case"])
    assert 1 <= len(finished) < 31
    files = folder_files(tmp_path)
    title = project.title
    assert {f"{title}{n}.zel" for n in finished} <= set(files)
    assert not any(f"{title}{n}.zel" in files for n in range(1, 32) if n not in finished)
    # The rest of the sweep completes the set, as with zelmora-cli.
    rest = [n for n in range(1, 32) if n not in finished]
    project.run(cases=(min(rest), max(rest)), out=str(tmp_path), progress=False)
    assert f"{title}-summary.csv" in folder_files(tmp_path)


def test_sigint_while_the_cases_run_stops_them(tmp_path, example):
    project = zelmora.Project.open(example("double-barrier"))
    project.bias = (0.0, 0.01, 0.1)  # 341 cases, seconds on one worker

    def interrupt_once_a_case_is_written():
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and not any(tmp_path.glob("*-summary*")) and not any(
                p.name[len(project.title):-4].isdigit() for p in tmp_path.glob("*.zel")):
            time.sleep(0.005)
        os.kill(os.getpid(), signal.SIGINT)

    interrupter = threading.Thread(target=interrupt_once_a_case_is_written)
    interrupter.start()
    try:
        with pytest.raises(KeyboardInterrupt, match="^stopped after "):
            project.run(jobs=1, lanes=1, out=str(tmp_path), progress=False)
    finally:
        interrupter.join()
    assert 0 < len(list(tmp_path.glob("*-summary-cases-*.csv")))


@pytest.mark.parametrize("run_args,cli_args", [
    ({"cases": (40, 50)}, ["--cases", "40-50"]),
    ({"graphs": [zelmora.charge(0, 12288, 2000, tag="a"), zelmora.charge(0, 100, 2000, tag="a")]},
     ["--charge", "0:12288:2000:a", "--charge", "0:100:2000:a"]),
])
def test_a_refused_run_raises_the_command_lines_one_line(tmp_path, example, run_args, cli_args):
    path = example("double-barrier")
    project = zelmora.Project.open(path)
    with pytest.raises(zelmora.Error) as refused:
        project.run(out=str(tmp_path / "py"), progress=False, **run_args)
    status, _, err = run_cli("run", path, *cli_args, "--out", tmp_path / "cli", check=False)
    assert status == 1
    assert str(refused.value) == err.strip().removeprefix("zelmora-cli: ")


def test_progress_without_tqdm_is_one_line_per_case(example, monkeypatch, capfd):
    monkeypatch.setitem(sys.modules, "tqdm", None)
    monkeypatch.setitem(sys.modules, "tqdm.auto", None)
    zelmora.Project.open(example("double-barrier")).run(cases=(2, 4))
    lines = capfd.readouterr().err.splitlines()
    assert sorted(int(line.split()[1]) for line in lines) == [2, 3, 4]
    assert all(" done (" in line and " of 3): " in line for line in lines)


def test_progress_with_tqdm_counts_every_case(example, capfd):
    pytest.importorskip("tqdm")
    zelmora.Project.open(example("double-barrier")).run(cases=(2, 4))
    assert "3/3" in capfd.readouterr().err
