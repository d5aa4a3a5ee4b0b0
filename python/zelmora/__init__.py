"""Zelmora from Python: projects, runs, wavefunctions and curves as NumPy arrays.

Units are those a user types: eV, Å, fs, V, K. A project is what its file holds; every setting is
written through the setup dialogs' checks (a refused value raises ValueError with the dialog's
message and leaves the project as it was). Commands that fail raise zelmora.Error with the one
line zelmora-cli prints.

    import zelmora
    project = zelmora.Project.open("examples/double-barrier.prj")
    result = project.run()
    print(result.cases["energy_eV"], result.cases["value"])
"""

from __future__ import annotations

import os
import shutil
import sys
import tempfile
from dataclasses import dataclass
from typing import Iterator, Optional, Sequence

import numpy as np

from . import _core
from ._core import Error

__all__ = [
    "Error", "Project", "Region", "Graph", "RunResult", "charge", "current", "spectrum",
    "center", "density",
]


@dataclass(frozen=True)
class Region:
    """One row of the region table: right edge z (Å), potential sweep (eV), mass (me)."""
    z: float
    v_start: float
    v_step: float
    v_stop: float
    mass: float


@dataclass(frozen=True)
class Graph:
    """A graph a run feeds; made by charge(), current(), spectrum(), center(), density()."""
    kind: str
    args: str
    tag: Optional[str]

    def argument(self) -> list[str]:
        # A density graph has no series name on the command line; its tag only names its arrays.
        tagged = self.tag and self.kind != "density"
        return [f"--{self.kind}", self.args + (f":{self.tag}" if tagged else "")]


def _real(value: float) -> str:
    return repr(float(value))


def charge(from_: float, to: float, span: float, tag: Optional[str] = None) -> Graph:
    """The charge between from_ and to (Å) over span fs of display time."""
    return Graph("charge", f"{_real(from_)}:{_real(to)}:{_real(span)}", tag)


def current(location: float, span: float, tag: Optional[str] = None) -> Graph:
    """The current at location (Å) over span fs."""
    return Graph("current", f"{_real(location)}:{_real(span)}", tag)


def center(from_: float, to: float, span: float, tag: Optional[str] = None) -> Graph:
    """The centre of charge (Å) between from_ and to (Å) over span fs."""
    return Graph("center", f"{_real(from_)}:{_real(to)}:{_real(span)}", tag)


def spectrum(from_: float, to: float, points: int, temporal_multiple: int,
             spatial_multiple: int, kind: str = "transmitted",
             tag: Optional[str] = None) -> Graph:
    """The energy spectrum from_..to (eV) in points intervals; kind incident, reflected or
    transmitted."""
    return Graph("spectrum",
                 f"{_real(from_)}:{_real(to)}:{int(points)}:{int(temporal_multiple)}:"
                 f"{int(spatial_multiple)}:{kind}", tag)


def density(from_: float, to: float, component: str = "total",
            tag: Optional[str] = None) -> Graph:
    """The density |psi|^2 between from_ and to (Å): component 0, 1, 2 or total. Its arrays are
    those at the end of the run's highest case (the graph file --save-graphs writes)."""
    return Graph("density", f"{_real(from_)}:{_real(to)}:{component}", tag)


_JOULES_PER_EV = 1.60217733e-19

_CASE_DTYPE = np.dtype([
    ("case", np.int64), ("energy_eV", np.float64), ("bias_V", np.float64),
    ("boson_energy_eV", np.float64), ("pulse_center_fs", np.float64),
    ("potential_index", np.int64), ("strength_index", np.int64)])


_WHOLE_NUMBER_COLUMNS = {"case", "potential_index", "strength_index"}


def _read_summary(path: str) -> np.ndarray:
    # The columns of the file's header: case numbers and indices as integers, the rest as reals.
    with open(path, encoding="ascii") as f:
        names = f.readline().strip().split(",")
    dtype = [(n, np.int64 if n in _WHOLE_NUMBER_COLUMNS else np.float64) for n in names]
    table = np.loadtxt(path, delimiter=",", skiprows=1, ndmin=1,
                       dtype=np.dtype([(n, np.float64) for n in names]))
    return np.atleast_1d(table).astype(dtype)


def _read_columns(path: str) -> np.ndarray:
    # A series data file: rows of tab-separated numbers, as many in each row as in the first.
    with open(path, encoding="ascii") as f:
        text = f.read()
    columns = len(text.split("\n", 1)[0].split())
    return np.fromstring(text, sep=" ").reshape(-1, columns)


class RunResult:
    """What a run gives: `cases`, a structured array of the summary (one row per finished case,
    its sweep values and `value`, the number each graph's case ended with, in columns named
    after the graphs' tags when there are several), and result[tag], a dict of case number ->
    arrays: ("time_fs", "value") for time graphs, ("energy_eV", "spectrum") for spectra,
    ("z" in Å, "density", "V" in eV) for density graphs (end of the run's highest case)."""

    def __init__(self, folder: str, kinds: dict[str, str], density_tags: dict[str, str],
                 report: str) -> None:
        self.report = report
        self.tags = list(kinds)
        self._series: dict[str, dict] = {}
        self.cases = self._read_cases(folder, self.tags)
        for tag, kind in kinds.items():
            self._series[tag] = self._read_series(folder, tag, kind == "spectrum")
        for tag, name in density_tags.items():
            path = os.path.join(folder, name)
            if os.path.exists(path):
                # The graph file holds z in m and V in J.
                data = np.loadtxt(path, delimiter="\t", skiprows=1, ndmin=2)
                self._series[tag] = {"z": data[:, 0] * 1e10, "density": data[:, 1],
                                     "V": data[:, 2] / _JOULES_PER_EV}

    @staticmethod
    def _summary_path(folder: str, tag: str) -> Optional[str]:
        whole = os.path.join(folder, f"{tag}-summary.csv")
        if os.path.exists(whole):
            return whole
        parts = sorted(f for f in os.listdir(folder)
                       if f.startswith(f"{tag}-summary-cases-") and f.endswith(".csv"))
        return os.path.join(folder, parts[-1]) if parts else None

    def _read_cases(self, folder: str, tags: list[str]) -> np.ndarray:
        tables = []
        for tag in tags:
            path = self._summary_path(folder, tag)
            if path is not None:
                tables.append((tag, _read_summary(path)))
        if not tables:
            return np.zeros(0, dtype=_CASE_DTYPE)
        first = tables[0][1]
        if len(tables) == 1:
            return first
        names = [n for n in first.dtype.names if n != "value"]
        fields = [(n, first.dtype[n]) for n in names] + [(t, np.float64) for t, _ in tables]
        out = np.zeros(len(first), dtype=fields)
        for n in names:
            out[n] = first[n]
        for tag, table in tables:
            out[tag] = table["value"]
        return out

    def _read_series(self, folder: str, tag: str, spectral: bool) -> dict:
        series = {}
        for number in (int(n) for n in np.atleast_1d(self.cases["case"])):
            path = os.path.join(folder, f"{tag}{number}.zel")
            if not os.path.exists(path):
                continue
            data = _read_columns(path)
            if spectral:
                series[number] = {"energy_eV": data[:, 0], "spectrum": data[:, 1]}
            else:
                series[number] = {"time_fs": data[:, 0] * 1e15, "value": data[:, 1]}
        return series

    def __getitem__(self, tag: str) -> dict:
        return self._series[tag]

    def __repr__(self) -> str:
        return f"<zelmora.RunResult {len(self.cases)} cases, series {sorted(self._series)}>"


class _Progress:
    """A tqdm bar when tqdm is there, else one line per finished case on stderr."""

    def __init__(self, total: int) -> None:
        try:
            from tqdm.auto import tqdm
            self._bar = tqdm(total=total, unit="case")
        except ImportError:
            self._bar = None

    def line(self, text: str) -> None:
        if not text.startswith("case ") or " done (" not in text:
            return
        if self._bar is not None:
            self._bar.update(1)
        else:
            print(text, file=sys.stderr, flush=True)

    def close(self) -> None:
        if self._bar is not None:
            self._bar.close()


def _setting(name: str, doc: str) -> property:
    core = getattr(_core.ProjectCore, name)
    return property(core.fget, core.fset, None, doc)


class Project(_core.ProjectCore):
    """A Zelmora project: its settings, runs, propagation and stationary curves.

    Make one with Project.open(path), Project.new(layout, ...) or Project.import_table(path,
    ...). Settings in user units: dz (Å), dt (fs), energy = (start, step, stop) eV, bias =
    (start, step, stop) V, packet_center and packet_width (Å), direction ("right", "left"),
    regions (a list of Region); interaction settings through set_phonon() and set_photon().
    """

    title = _setting("title", "The title: the file's name without its extension.")
    note = _setting("note", "The project's note.")
    path = _setting("path", "The file the project was opened from or saved to, or None.")
    dz = _setting("dz", "Spatial resolution, Å (the Resolution dialog).")
    dt = _setting("dt", "Temporal resolution, fs (the Resolution dialog).")
    energy = _setting("energy", "Electron 1's energy sweep (start, step, stop), eV (the Traveling "
                      "Wavepacket dialog; the refresh after it sets the step 0.001 eV).")
    bias = _setting("bias", "The applied voltage sweep (start, step, stop), V (the Applied "
                    "Voltage dialog).")
    packet_center = _setting("packet_center", "Centre of the travelling packet, Å.")
    packet_width = _setting("packet_width", "Width of the travelling packet, Å.")
    direction = _setting("direction", "Where the travelling packet moves: \"right\" or "
                         "\"left\".")
    packet_kind = _setting("packet_kind", "Electron 1's packet: \"travelling\" or "
                           "\"localized\".")
    electrons = _setting("electrons", "1 or 2: the one- or two-electron problem.")
    interaction = _setting("interaction", "\"phonon\", \"photon\" or \"none\" (set_phonon, "
                           "set_photon).")
    boson_energy = _setting("boson_energy", "The phonon or photon energy sweep, eV.")
    temperature = _setting("temperature", "The phonon temperature, K.")
    pulse_width = _setting("pulse_width", "The photon pulse width, fs (0: continuous).")
    pulse_center = _setting("pulse_center", "The photon pulse centre sweep, fs.")
    cube_length = _setting("cube_length", "The photon cube length, Å.")
    dielectric = _setting("dielectric", "The dielectric constant.")

    @classmethod
    def open(cls, path: str) -> "Project":
        """Opens a project file as Open Project does."""
        return cls._made(_core.ProjectCore.open(os.fspath(path)))

    @classmethod
    def new(cls, layout: str, count: int = 1, energy: Optional[tuple[float, float]] = None,
            bias: Optional[tuple[float, float, float]] = None, dz: Optional[float] = None,
            dt: Optional[float] = None) -> "Project":
        """A new project as zelmora-cli new lays it out: layout square-barrier, square-well,
        triangle-barrier or triangle-well with `count` of them, energy=(start, stop) eV,
        bias=(start, step, stop) V, dz in Å, dt in fs."""
        return cls._made(_core.ProjectCore.new(layout, count, energy, bias, dz, dt))

    @classmethod
    def import_table(cls, path: str, boundary_length: Optional[float] = None,
                     mass: Optional[float] = None, left_voltage: Optional[float] = None,
                     right_voltage: Optional[float] = None,
                     strength: Optional[float] = None) -> "Project":
        """A project from a structure table, as zelmora-cli import makes it (lengths in Å,
        mass in me, voltages in eV)."""
        return cls._made(_core.ProjectCore.import_table(os.fspath(path), boundary_length, mass,
                                                        left_voltage, right_voltage, strength))

    @classmethod
    def _made(cls, core: _core.ProjectCore) -> "Project":
        project = cls()
        project._adopt(core)
        return project

    def save(self, path: str) -> None:
        """Writes the project file (the bytes of the desktop's Save Project); the title becomes
        the file's name."""
        super().save(os.fspath(path))

    @property
    def regions(self) -> list[Region]:
        """The region table, one Region a row (assigning a list re-lays the table)."""
        return [Region(*row) for row in self.region_rows()]

    @regions.setter
    def regions(self, rows: Sequence[Region]) -> None:
        self.set_region_rows([(r.z, r.v_start, r.v_step, r.v_stop, r.mass) for r in rows])

    def cases(self) -> np.ndarray:
        """The case table: one row per case with its number and swept values."""
        return np.array(self.case_rows(), dtype=_CASE_DTYPE)

    def run(self, graphs: Optional[Sequence[Graph]] = None, jobs: Optional[int] = None,
            lanes: int = 4, cases: Optional[tuple[int, int]] = None, out: Optional[str] = None,
            progress: bool = True, save_graphs: Optional[bool] = None) -> RunResult:
        """Runs the cases (all, or cases=(first, last)) on `jobs` workers (all cores when None)
        with `lanes` cases in lockstep each, as zelmora-cli run does. With out=DIR the files are
        those zelmora-cli run writes there; without, a temporary folder is read and removed.
        Without graphs, one transmitted-charge graph tagged with the project's title.
        save_graphs (default: when a density graph is asked for) also writes every graph at the
        end of the highest case. Ctrl-C stops the run once its workers have stopped and raises
        KeyboardInterrupt; the finished cases' files stay in `out`, and the exception's
        `result` holds them."""
        graphs = list(graphs or [])
        if save_graphs is None:
            save_graphs = any(g.kind == "density" for g in graphs)
        args = [a for g in graphs for a in g.argument()]
        kinds = {g.tag: g.kind for g in graphs if g.kind != "density" and g.tag}
        if not graphs:
            kinds = {self.title: "charge"}
        density_tags = {}
        count = 0
        for g in graphs:
            if g.kind == "density":
                count += 1
                name = "density-end.zel" if count == 1 else f"density-end-{count}.zel"
                density_tags[g.tag or f"density{count}"] = name
        folder = out if out is not None else tempfile.mkdtemp(prefix="zelmora-run-")
        bar = None
        if progress:
            bar = _Progress(len(self.case_rows()) if cases is None
                            else max(0, cases[1] - cases[0] + 1))
        try:
            try:
                _, report, _ = _core.run(self, args, folder, jobs or 0, lanes, cases,
                                         bool(save_graphs), bar.line if bar else None)
            except KeyboardInterrupt as stop:
                if os.path.isdir(folder):
                    stop.result = RunResult(folder, kinds, density_tags, "")
                raise
            return RunResult(folder, kinds, density_tags, report)
        finally:
            if bar is not None:
                bar.close()
            if out is None:
                shutil.rmtree(folder, ignore_errors=True)

    def propagate(self, case: int = 1, every: int = 10) -> Iterator[tuple[float, np.ndarray]]:
        """The states of one case as it is propagated: (time_fs, psi) at the start, after every
        `every` steps and after the last step; psi is complex, shape (3, N) (the three channels
        of every grid point), or (2, 3, N) with two electrons."""
        stepper = _core.Propagation(self, case, every)
        try:
            yield from stepper
        finally:
            stepper.close()

    def grid(self, case: int = 1) -> tuple[np.ndarray, np.ndarray, np.ndarray]:
        """z (Å) of every grid point, the potential V (eV) and the effective mass (me) of the
        case."""
        return _core.grid(self, case)

    def transmission(self, energies: Sequence[float], bias: Optional[float] = None) -> dict:
        """The stationary T and R at the packet energies (eV) for every bias of the sweep (or at
        `bias` V) and region-potential combination: a dict of arrays energy_eV, bias_V,
        potential_index, transmission, reflection, one entry per energy per combination."""
        return _core.transmission(self, [float(e) for e in np.atleast_1d(energies)], bias)

    def levels(self, from_: float, to: float, points: int = 1000,
               bias: Optional[float] = None) -> np.ndarray:
        """The quasi-bound levels (peaks of T) between from_ and to (eV): bias_V,
        potential_index, energy_eV, width_eV, lifetime_fs, peak_transmission."""
        dtype = [("bias_V", np.float64), ("potential_index", np.int64), ("energy_eV", np.float64),
                 ("width_eV", np.float64), ("lifetime_fs", np.float64),
                 ("peak_transmission", np.float64)]
        return np.array(_core.levels(self, from_, to, points, bias), dtype=dtype)

    def packet_transmission(self) -> np.ndarray:
        """The packet-averaged transmission of every case, beside its sweep values."""
        dtype = _CASE_DTYPE.descr + [("packet_transmission", np.float64)]
        return np.array(_core.packet_rows(self), dtype=dtype)

    def iv(self, bias: Optional[tuple[float, float, int]] = None,
           temperature: Optional[float] = None, fermi: Optional[float] = None,
           doping: Optional[float] = None) -> dict:
        """The current density J(V) of the project's lattice (Tsu–Esaki), as zelmora-cli iv
        computes it: bias=(from, to, points) V (default: the project's bias sweep, or 0 to
        0.5 V), temperature in K, the Fermi level `fermi` in eV above the emitter's band edge or
        the leads' `doping` in cm^-3. A dict of arrays bias_V, potential_index,
        current_density_A_per_cm2 (one entry per bias per region-potential combination) and
        `peaks`, a structured array of each curve's peaks and valleys."""
        found = _core.iv(self, bias, temperature, fermi, doping)
        found["peaks"] = np.array(found["peaks"], dtype=[
            ("potential_index", np.int64), ("peak_V", np.float64),
            ("peak_A_per_cm2", np.float64), ("valley_V", np.float64),
            ("valley_A_per_cm2", np.float64), ("peak_to_valley", np.float64)])
        return found

    def __repr__(self) -> str:
        return f"<zelmora.Project {self.title!r}, {len(self.regions)} regions>"
