"""project.propagate and project.grid: the states of a case, as the run propagates them."""

import numpy as np
import pytest

import zelmora


def points_of_range(dz, from_, to):
    """The 0-based points a charge graph from_..to (Å) sums, as the graph takes them."""
    first = int(from_ / dz + 1.5)
    last = int(to / dz + 0.5)
    return slice(first - 1, last)


@pytest.mark.parametrize("case,every", [(1, 10), (12, 7)])
def test_the_states_keep_the_norm_and_end_with_the_runs_charge(example, case, every):
    project = zelmora.Project.open(example("double-barrier"))
    z, potential, mass = project.grid(case)
    states = list(project.propagate(case=case, every=every))
    times = np.array([t for t, _ in states])
    assert times[0] == 0 and np.all(np.diff(times) > 0)
    assert np.allclose(np.diff(times)[:-1], every * project.dt)
    for _, psi in states:
        assert psi.shape == (3, len(z)) and psi.dtype == np.complex128
        assert np.sum(np.abs(psi) ** 2) == pytest.approx(1.0, abs=1e-9)
        # No interaction: the packet stays in its own channel, 0.
        assert not np.any(psi[1:])
    # The packet starts at its centre.
    start = np.abs(states[0][1][0]) ** 2
    assert np.sum(z * start) == pytest.approx(project.packet_center, abs=project.dz)
    beyond = points_of_range(project.dz, 6288, 12288)
    charge = np.sum(np.abs(states[-1][1][:, beyond]) ** 2)
    result = project.run([zelmora.charge(6288, 12288, 5000, tag="q")], cases=(case, case),
                         progress=False)
    assert result.cases["value"][0] == pytest.approx(charge, rel=1e-5)
    # The grid is the case's: 4 Å apart, the barriers' 0.3 eV, the leads' mass.
    assert np.allclose(np.diff(z), project.dz)
    assert potential.max() == pytest.approx(0.3) and mass[0] == pytest.approx(0.067)


def test_closing_early_ends_the_stepping(example):
    project = zelmora.Project.open(example("double-barrier"))
    states = project.propagate(every=1)
    first = [next(states) for _ in range(3)]
    states.close()
    assert [t for t, _ in first] == pytest.approx([0, 5, 10])


def test_two_electrons_give_two_wavefunctions(example):
    project = zelmora.Project.open(example("two-electrons"))
    time, psi = next(project.propagate())
    assert time == 0 and psi.shape[:2] == (2, 3)
    assert np.sum(np.abs(psi[0]) ** 2) == pytest.approx(1.0, abs=1e-9)
    assert np.sum(np.abs(psi[1]) ** 2) == pytest.approx(1.0, abs=1e-9)
