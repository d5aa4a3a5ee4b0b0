"""Opening a project a thousand times keeps neither objects nor memory."""

import gc

import zelmora


def resident_bytes():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * 4096


def test_a_thousand_opens_leak_nothing(example):
    path = example("double-barrier")
    for _ in range(100):  # the allocator's pools settle first
        zelmora.Project.open(path).info()
    gc.collect()
    objects = len(gc.get_objects())
    before = resident_bytes()
    for _ in range(1000):
        project = zelmora.Project.open(path)
        project.energy = (0.08, 0.001, 0.09)
        project.info()
    del project
    gc.collect()
    assert len(gc.get_objects()) <= objects + 10
    # A project's settings alone take about a kilobyte, and each open also builds a grid of 3072
    # points: one of either kept per open would pass a megabyte.
    assert resident_bytes() - before < 1024 * 1024
