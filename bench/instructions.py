#!/usr/bin/env python3
"""Instructions of a whole statsstats run, by step, per byte of log: counted by callgrind, the
same count every time whatever else the machine does.

    python3 bench/instructions.py LOG BINARY [BINARY ...]

Runs each BINARY on LOG under `valgrind --tool=callgrind` (every thread counted), in a
temporary folder, and prints the instructions of the whole run and of its steps: reading the log
(readStatsLog), the scan-rate index (indexScanRates), the table (writeSummaryTable), and the rest
(loading the program, the console report, starting the batch file, and a step the compiler took
inline into the run), in millions and per byte. On more than one core a step counts only the
work of the thread that runs the run, and the helpers' work is in the rest: time the steps on a
build for one core (`make cores` makes one). Needs valgrind (`apt-get install valgrind`).
"""
import os
import re
import subprocess
import sys
import tempfile

STEPS = [("reading the log", "readStatsLog"), ("index", "indexScanRates"),
         ("table", "writeSummaryTable")]


def counts(binary, log):
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
                        binary, log], cwd=work, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        annotated = subprocess.run(["callgrind_annotate", "--inclusive=yes", out],
                                   capture_output=True, text=True, check=True).stdout
    total = None
    steps = {}
    for line in annotated.splitlines():
        match = re.match(r"\s*([\d,]+) .*?(PROGRAM TOTALS|statsstats::(\w+)\()", line)
        if not match:
            continue
        value = int(match.group(1).replace(",", ""))
        if match.group(2) == "PROGRAM TOTALS":
            total = value
        elif match.group(3) in dict((f, s) for s, f in STEPS) and match.group(3) not in steps:
            steps[match.group(3)] = value
    if total is None:
        sys.exit(f"instructions: no counts for {binary} (did it run?)")
    return total, steps


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    log = os.path.abspath(sys.argv[1])
    size = os.path.getsize(log)
    print(f"{os.path.basename(log)}: {size:,} bytes; instructions in millions (per byte)")
    print(f"{'':40} {'whole run':>15} " + " ".join(f"{s:>17}" for s, _ in STEPS) +
          f" {'the rest':>15}")
    for binary in sys.argv[2:]:
        total, steps = counts(os.path.abspath(binary), log)
        rest = total - sum(steps.values())
        cells = [total] + [steps.get(f) for _, f in STEPS] + [rest]
        print(f"{binary[-40:]:40} " + " ".join(
            ("-" if c is None else f"{c / 1e6:9.1f} ({c / size:4.2f})").rjust(
                17 if i in (1, 2, 3) else 15) for i, c in enumerate(cells)))


if __name__ == "__main__":
    main()
