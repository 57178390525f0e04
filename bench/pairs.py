#!/usr/bin/env python3
"""Times two commands side by side and prints the ratios of the first to the
second: wall time and CPU time (user plus system), minimum, median and
maximum over the pairs.

Usage: pairs.py RUNS NAME_A COMMAND_A NAME_B COMMAND_B [--cpu N] [--out FILE]
       [--prepare COMMAND] [--ok-status N]

Each pair runs A and B one right after the other, both pinned to the same
core (taskset -c N, default the last core), taking turns at going first, so
that a change of the machine's load falls on both halves of a pair alike.
The commands are split as a shell would split them and run without one,
standard output to /dev/null, or to FILE (emptied before each run). --prepare runs before each timed run, not
timed. A command must end with status 0, or with --ok-status.
"""
import argparse
import os
import resource
import shlex
import statistics
import subprocess
import sys
import time


def timed(command, cpu, out, prepare, ok_status):
    if prepare:
        subprocess.run(prepare, shell=True, check=True)
    with open(out, "wb") as sink:
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        status = subprocess.run(["taskset", "-c", str(cpu), *shlex.split(command)], stdout=sink,
                                stderr=subprocess.DEVNULL).returncode
        wall = time.perf_counter() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if status not in (0, ok_status):
        sys.exit(f"pairs.py: status {status} from: {command}")
    cpu_time = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu_time


def spread(values):
    return f"{min(values):.2f} / {statistics.median(values):.2f} / {max(values):.2f}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("runs", type=int)
    parser.add_argument("name_a")
    parser.add_argument("command_a")
    parser.add_argument("name_b")
    parser.add_argument("command_b")
    parser.add_argument("--cpu", type=int, default=os.cpu_count() - 1)
    parser.add_argument("--out", default="/dev/null")
    parser.add_argument("--prepare")
    parser.add_argument("--ok-status", type=int, default=0)
    args = parser.parse_args()

    # One warm-up run of each, untimed, so that both read their files from
    # the page cache.
    for command in (args.command_a, args.command_b):
        timed(command, args.cpu, args.out, args.prepare, args.ok_status)
    walls, cpus, a_walls, b_walls = [], [], [], []
    for number in range(args.runs):
        order = [args.command_a, args.command_b] if number % 2 == 0 else [args.command_b, args.command_a]
        result = {command: timed(command, args.cpu, args.out, args.prepare, args.ok_status) for command in order}
        a, b = result[args.command_a], result[args.command_b]
        walls.append(a[0] / b[0])
        cpus.append(a[1] / b[1] if b[1] > 0 else float("nan"))
        a_walls.append(a[0])
        b_walls.append(b[0])
    print(f"{args.name_a} / {args.name_b}, {args.runs} pairs on core {args.cpu}, load average "
          f"{os.getloadavg()[0]:.1f}: wall {spread(walls)}, CPU {spread(cpus)} (min / median / max); "
          f"median wall {statistics.median(a_walls) * 1000:.2f} ms against {statistics.median(b_walls) * 1000:.2f} ms")


if __name__ == "__main__":
    main()
