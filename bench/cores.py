#!/usr/bin/env python3
"""A whole statsstats run on 1, 2 and all cores, against the least work any reader must do.

    python3 bench/cores.py --build DIR [--before OLD] [--lines 409600] [--rounds 11]

DIR holds `statsstats` (all cores), `gen_statslog` and `bench/floor`, and beside it DIR-1core and
DIR-2cores hold statsstats built with STATSSTATS_MAX_THREADS=1 and 2 (`make cores` builds all of
them). OLD, laid out alike, holds another build (of an earlier commit, say) to time in the same
rounds. The floor reads the log with read() in 1 MiB blocks and counts its commas and line feeds
with SSE2. Each round runs every program once, in an order shuffled anew, so that a busy moment
of the machine falls on all of them alike; the medians and their ratios to the floor's are
printed, with each program's peak memory (from one more run under GNU time). Every statsstats
run must write the same table.
"""
import argparse
import hashlib
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

CHANNELS, RATES = 16, 2


def run(command, cwd):
    start = time.perf_counter()
    if subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL,
                      stderr=subprocess.DEVNULL).returncode != 0:
        sys.exit(f"cores: {' '.join(command)} failed")
    return time.perf_counter() - start


def peak_mb(command, cwd):
    """The program's own peak memory, by GNU time: a child of Python would count Python's."""
    done = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, cwd=cwd,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(done.stderr.split()[-1]) / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--before", help="another build, laid out as --build, timed alongside")
    parser.add_argument("--lines", type=int, default=409600)
    parser.add_argument("--rounds", type=int, default=11)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    log = os.path.join(build, "bench-data", f"statslog-{args.lines}.csv")
    if not os.path.exists(log):
        os.makedirs(os.path.dirname(log), exist_ok=True)
        with open(log + ".tmp", "wb") as out:
            subprocess.run([os.path.join(build, "gen_statslog"), str(args.lines // CHANNELS),
                            str(CHANNELS), str(RATES)], stdout=out, check=True)
        os.rename(log + ".tmp", log)
    programs = [("floor (read + SSE2 count)", [os.path.join(build, "bench", "floor"), log])]
    builds = [("statsstats", build)]
    if args.before:
        builds.append(("before", os.path.abspath(args.before)))
    for name, root in builds:
        for label, directory in ((f"{name}, 1 core", root + "-1core"),
                                 (f"{name}, 2 cores", root + "-2cores"),
                                 (f"{name}, all {os.cpu_count()} cores", root)):
            binary = os.path.join(directory, "statsstats")
            if os.path.exists(binary):
                programs.append((label, [binary, log]))
    walls = {label: [] for label, _ in programs}
    tables = set()
    with tempfile.TemporaryDirectory() as work:
        for _ in range(2):  # the page cache warmed
            for _, command in programs:
                run(command, work)
        for _ in range(args.rounds):
            order = list(programs)
            random.shuffle(order)
            for label, command in order:
                walls[label].append(run(command, work))
                if label != programs[0][0]:
                    with open(os.path.join(work, "statsstatslog.csv"), "rb") as table:
                        tables.add(hashlib.sha256(table.read()).hexdigest())
        peaks = {label: peak_mb(command, work) for label, command in programs}
    if len(tables) != 1:
        sys.exit("cores: the runs wrote different tables")
    size = os.path.getsize(log)
    floor = statistics.median(walls[programs[0][0]])
    print(f"{args.lines:,} lines, {size / 1e6:,.0f} MB, {args.rounds} rounds, medians; "
          f"the floor reads {size / 1e6 / floor:,.0f} MB/s")
    print(f"{'':34} {'wall':>8} {'x floor':>8} {'MB/s':>7} {'peak MB':>8}")
    for label, _ in programs:
        wall = statistics.median(walls[label])
        print(f"{label:34} {wall:8.3f} {wall / floor:8.2f} {size / 1e6 / wall:7.0f} "
              f"{peaks[label]:8.1f}")


if __name__ == "__main__":
    main()
