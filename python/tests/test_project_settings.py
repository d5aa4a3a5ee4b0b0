"""Projects: the file's bytes kept, settings through the dialogs' checks, the CLI's messages."""

import pytest

import zelmora
from conftest import EXAMPLES, run_cli

EXAMPLE_NAMES = sorted(p.stem for p in EXAMPLES.glob("*.prj"))


@pytest.mark.parametrize("name", EXAMPLE_NAMES)
def test_open_then_save_gives_the_same_bytes(tmp_path, example, name):
    project = zelmora.Project.open(example(name))
    project.save(tmp_path / f"{name}.prj")
    assert (tmp_path / f"{name}.prj").read_bytes() == example(name).read_bytes()


REFUSED = [
    ("dz", -4.0, "The Resolutions must be positive"),
    ("dt", 0.0, "The Resolutions must be positive"),
    ("bias", (0.0, -0.1, 0.2), "Please set the Applied Voltage again"),
    ("packet_width", -600.0, "Please set the Wavepacket settings again"),
    ("packet_center", 0.0, "Please set the Wavepacket settings again"),
    ("energy", (-0.01, 0.001, 0.1), "Please set the Wavepacket settings again"),
]


@pytest.mark.parametrize("attribute,value,message", REFUSED)
def test_a_refused_setting_raises_the_dialogs_message_and_changes_nothing(
        tmp_path, example, attribute, value, message):
    project = zelmora.Project.open(example("double-barrier"))
    before = getattr(project, attribute)
    with pytest.raises(ValueError) as refused:
        setattr(project, attribute, value)
    assert str(refused.value) == message
    assert getattr(project, attribute) == before
    project.save(tmp_path / "double-barrier.prj")
    assert (tmp_path / "double-barrier.prj").read_bytes() == example("double-barrier").read_bytes()


def test_a_region_table_the_editor_refuses_changes_nothing(example):
    project = zelmora.Project.open(example("double-barrier"))
    rows = project.regions
    backwards = list(rows)
    backwards[2], backwards[3] = backwards[3], backwards[2]  # positions no longer rise
    with pytest.raises(ValueError, match="Please set different Quantum Structure."):
        project.regions = backwards
    assert project.regions == rows


def test_accepted_settings_read_back_in_user_units(tmp_path, example):
    project = zelmora.Project.open(example("double-barrier"))
    project.dz = 2.0
    project.dt = 2.5
    project.bias = (0.0, 0.05, 0.1)
    project.packet_width = 500.0
    project.direction = "left"
    assert (project.dz, project.dt, project.bias) == (2.0, 2.5, (0.0, 0.05, 0.1))
    assert project.packet_width == pytest.approx(500.0, rel=1e-12)
    assert project.direction == "left"
    assert len(project.cases()) == 31 * 3
    # What was set is what the file holds: opened again, it gives the same settings.
    project.save(tmp_path / "edited.prj")
    again = zelmora.Project.open(tmp_path / "edited.prj")
    assert (again.dz, again.dt, again.bias, again.direction) == (2.0, 2.5, (0.0, 0.05, 0.1), "left")


def test_new_and_import_give_the_files_of_the_command_line(tmp_path):
    (tmp_path / "py").mkdir()
    (tmp_path / "cli").mkdir()
    made = zelmora.Project.new("square-barrier", 2, energy=(0.05, 0.1), bias=(0, 0.1, 0.2), dz=2)
    made.save(tmp_path / "py" / "two.prj")
    run_cli("new", "square-barrier:2", tmp_path / "cli" / "two.prj", "--energy", "0.05:0.1",
            "--bias", "0:0.1:0.2", "--dz", "2")
    assert (tmp_path / "py" / "two.prj").read_bytes() == (tmp_path / "cli" / "two.prj").read_bytes()

    table = EXAMPLES / "ramp-points.txt"
    imported = zelmora.Project.import_table(table, boundary_length=5000, mass=0.07)
    imported.save(tmp_path / "py" / "ramp.prj")
    run_cli("import", table, tmp_path / "cli" / "ramp.prj", "--boundary-length", "5000", "--mass",
            "0.07")
    assert (tmp_path / "py" / "ramp.prj").read_bytes() == (tmp_path / "cli" / "ramp.prj").read_bytes()


def test_info_and_cases_are_those_of_the_command_line(example):
    path = example("bias-sweep")
    project = zelmora.Project.open(path)
    _, out, _ = run_cli("info", path)
    assert project.info() == out.splitlines()
    cases = project.cases()
    assert list(cases["case"]) == list(range(1, len(cases) + 1))
    assert len(set(zip(cases["energy_eV"], cases["bias_V"]))) == len(cases)


@pytest.mark.parametrize("call,args", [
    ("open", ["missing.prj"]),
    ("new", ["round-barrier"]),
    ("new", ["square-barrier", 0]),
])
def test_failures_raise_the_command_lines_one_line(tmp_path, call, args):
    with pytest.raises(zelmora.Error) as failed:
        getattr(zelmora.Project, call)(*[str(tmp_path / a) if a == "missing.prj" else a
                                        for a in args])
    if call == "open":
        _, _, err = run_cli("info", tmp_path / "missing.prj", check=False)
    else:
        layout = f"{args[0]}:{args[1] if len(args) > 1 else 1}"
        _, _, err = run_cli("new", layout, tmp_path / "x.prj", check=False)
    assert str(failed.value) == err.strip().removeprefix("zelmora-cli: ")


@pytest.mark.parametrize("call,kwargs", [
    ("set_phonon", {"energy": (0.0, 0.001, 0.04), "temperature": 300.0}),
    ("set_phonon", {"energy": (0.0362, 0.001, 0.04), "temperature": -1.0}),
    ("set_photon", {"energy": (0.05, -0.01, 0.06), "pulse_center": (100, 1, 100),
                    "pulse_width": 0, "cube_length": 10000, "dielectric": 10}),
])
def test_a_refused_interaction_raises_the_dialogs_message(tmp_path, example, call, kwargs):
    project = zelmora.Project.open(example("phonon"))
    with pytest.raises(ValueError, match="^Please set interaction again$"):
        getattr(project, call)(**kwargs)
    project.save(tmp_path / "phonon.prj")
    assert (tmp_path / "phonon.prj").read_bytes() == example("phonon").read_bytes()


def test_an_accepted_interaction_reads_back(example):
    project = zelmora.Project.open(example("double-barrier"))
    project.set_phonon(energy=(0.03, 0.01, 0.05), temperature=77.0)
    assert project.interaction == "phonon"
    assert project.temperature == 77.0
    assert project.boson_energy[0] == pytest.approx(0.03) and project.boson_energy[2] == pytest.approx(0.05)
