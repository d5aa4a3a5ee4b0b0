"""What the Python module adds to the C++ it calls.

1. project.run(out=DIR) against `zelmora-cli run --out DIR` on the same sweep: wall time of each,
   the runs alternating, medians of REPS (Python's time includes reading every file back into
   arrays; the program's includes its start).
2. project.propagate(every=EVERY) per step against the C++ step of the same case: the wall time of
   iterating over every state (doing nothing with them) over the case's steps, against the same
   stepping handing over no state but the first and the last; beside them the ms/step
   zelmora-cli reports for that case run alone (--jobs 1 --lanes 1, with its charge graph).

    PYTHONPATH=build-bench/python /usr/bin/python3 bench/python_overhead.py \\
        build-bench/batch/zelmora-cli [REPS [JOBS [EVERY]]]
"""

import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

import zelmora


def timed(call):
    start = time.perf_counter()
    call()
    return time.perf_counter() - start


def main():
    cli = sys.argv[1]
    reps = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    every = int(sys.argv[4]) if len(sys.argv) > 4 else 10
    work = tempfile.mkdtemp(prefix="zelmora-bench-")
    # Two square barriers with phonon scattering in the well (the layout's defaults) on the
    # default grid (dz 4 Å, 5138 points, dt 5 fs), 60 energies from 0.020 eV.
    path = os.path.join(work, "sweep.prj")
    subprocess.run([cli, "new", "square-barrier:2", path, "--energy", "0.02:0.079"], check=True,
                   stdout=subprocess.DEVNULL)
    project = zelmora.Project.open(path)
    cases = len(project.cases())

    cli_times, py_times = [], []
    for rep in range(reps):
        cli_out = os.path.join(work, f"cli{rep}")
        py_out = os.path.join(work, f"py{rep}")
        cli_run = lambda: subprocess.run(  # noqa: E731
            [cli, "run", path, "--jobs", str(jobs), "--quiet", "--out", cli_out], check=True,
            stdout=subprocess.DEVNULL)
        py_run = lambda: project.run(jobs=jobs, out=py_out, progress=False)  # noqa: E731
        first, second = (cli_run, py_run) if rep % 2 == 0 else (py_run, cli_run)
        a, b = timed(first), timed(second)
        cli_times.append(a if first is cli_run else b)
        py_times.append(b if first is cli_run else a)
    cli_s, py_s = statistics.median(cli_times), statistics.median(py_times)
    # Of project.run's time, reading the files back into arrays.
    read_s = statistics.median(
        timed(lambda: zelmora.RunResult(os.path.join(work, f"py{rep}"), {project.title: "charge"},
                                        {}, "")) for rep in range(reps))
    print(f"run, {cases} cases, {jobs} jobs: zelmora-cli {cli_s:.3f} s, project.run {py_s:.3f} s, "
          f"overhead {100 * (py_s / cli_s - 1):+.1f} %, of which reading the files back "
          f"{read_s:.3f} s (medians of {reps})")

    case = cases // 2

    def per_step_ms(every_steps):
        start = time.perf_counter()
        last = 0.0
        for last, _ in project.propagate(case=case, every=every_steps):
            pass
        return 1000 * (time.perf_counter() - start) / round(last / project.dt)

    # The C++ step alone: the same propagation handing over only its first and last state. The
    # two alternate, so that the load of a shared host weighs on both alike.
    alone_ms, propagate_ms, cli_ms = [], [], []
    for rep in range(reps):
        alone_ms.append(per_step_ms(10**9))
        propagate_ms.append(per_step_ms(every))
        done = subprocess.run([cli, "run", path, "--cases", f"{case}-{case}", "--jobs", "1",
                               "--lanes", "1", "--out", os.path.join(work, f"one{rep}")],
                              check=True, capture_output=True, text=True)
        cli_ms.append(float(re.search(r"([0-9.]+) ms/step", done.stderr).group(1)))
    c, p = statistics.median(alone_ms), statistics.median(propagate_ms)
    print(f"propagate, case {case}, every={every}: C++ step {c:.4f} ms, propagate {p:.4f} ms "
          f"per step, {100 * (p / c - 1):+.1f} %; zelmora-cli's step with its graph "
          f"{statistics.median(cli_ms):.4f} ms (medians of {reps})")
    subprocess.run(["rm", "-rf", work], check=True)


if __name__ == "__main__":
    main()
