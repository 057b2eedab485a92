#!/usr/bin/env python3
"""The page against the tool: its size, its time, and the time Chromium takes to show it.

    python3 bench/view.py --build DIR [--rounds 9] [--loads 3]

DIR holds statsstats, statsstats-view and gen_statslog (`make view-bench` builds them). Two logs
are generated into DIR/bench-data: the benchmark log (gen_statslog 25600 16 4: 409,600 lines,
64 rows of 6,400 data files) and a table of 2,000 rows (gen_statslog 400 500 4: 200,000 lines,
100 data files a row). For each:

- the page's size;
- statsstats and statsstats-view on the same log, in turns, each round in a shuffled order so
  that a busy moment of the machine falls on both alike: the median wall times and their ratio,
  and each program's peak memory (GNU time);
- headless Chromium loading the page: the time from the start of navigation until the load event
  has fired and the page is laid out, read by a script added to a copy of the page (whose
  policy, which would refuse that script, is taken out of the copy); and the wall time of a whole
  headless run that paints the page into a screenshot, less that of the same run on an empty page.

The machine is shared and busy at times: the load average is printed with the figures.
"""
import argparse
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from cores import peak_mb, run as wall

CHROMIUM = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync"]

# Records, once the page has loaded and been laid out, how long that took.
PROBE = ("<script>addEventListener('load', function () {"
         " document.body.offsetHeight;"
         " var n = performance.getEntriesByType('navigation')[0];"
         " document.documentElement.setAttribute('data-bench', performance.now().toFixed(0) + ' ' +"
         " n.domContentLoadedEventEnd.toFixed(0));"
         "});</script>")


def log_of(build, name, files, channels, rates):
    path = os.path.join(build, "bench-data", name)
    if not os.path.exists(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path + ".tmp", "wb") as out:
            subprocess.run([os.path.join(build, "gen_statslog"), str(files), str(channels),
                            str(rates)], stdout=out, check=True)
        os.rename(path + ".tmp", path)
    return path


def chromium_load_ms(page, work, loads):
    """Median milliseconds to the load event with the page laid out, and to DOMContentLoaded."""
    with open(page, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r'<meta http-equiv="Content-Security-Policy"[^>]*>\n', "", text, count=1)
    probed = os.path.join(work, "probed.html")
    with open(probed, "w", encoding="utf-8") as f:
        f.write(text.replace("</body>", PROBE + "</body>", 1))
    shown, parsed = [], []
    for i in range(loads):
        dom = subprocess.run(CHROMIUM + [f"--user-data-dir={work}/profile-{i}", "--dump-dom",
                                         "file://" + probed],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
        found = re.search(r'data-bench="(\d+) (\d+)"', dom)
        if not found:
            sys.exit("view: Chromium did not run the probe")
        shown.append(int(found.group(1)))
        parsed.append(int(found.group(2)))
    return statistics.median(shown), statistics.median(parsed)


def chromium_paint_s(page, work, loads):
    """Median wall seconds of a headless screenshot of the page, less one of an empty page."""
    empty = os.path.join(work, "empty.html")
    with open(empty, "w") as f:
        f.write("<!DOCTYPE html><title>empty</title>")
    walls = {page: [], empty: []}
    for i in range(loads):
        for target in random.sample([page, empty], 2):
            start = time.perf_counter()
            subprocess.run(CHROMIUM + [f"--user-data-dir={work}/shot-{i}", "--hide-scrollbars",
                                       "--window-size=1400,1000",
                                       f"--screenshot={work}/shot.png", "file://" + target],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            walls[target].append(time.perf_counter() - start)
    return statistics.median(walls[page]) - statistics.median(walls[empty]), \
        statistics.median(walls[page])


def measure(build, log, rounds, loads):
    tool = [os.path.join(build, "statsstats"), log]
    view = [os.path.join(build, "statsstats-view"), log]
    with tempfile.TemporaryDirectory() as work:
        for command in (tool, view):  # the page cache warmed
            wall(command, work)
        times = {"tool": [], "view": []}
        for _ in range(rounds):
            for name, command in random.sample([("tool", tool), ("view", view)], 2):
                times[name].append(wall(command, work))
        page = os.path.join(work, "statsstatslog.html")
        size = os.path.getsize(page)
        rows = sum(1 for _ in open(os.path.join(work, "statsstatslog.csv"), "rb")) - 1
        peaks = {"tool": peak_mb(tool, work), "view": peak_mb(view, work)}
        shown, parsed = chromium_load_ms(page, work, loads)
        painted, paint_wall = chromium_paint_s(page, work, loads)
    tool_s, view_s = statistics.median(times["tool"]), statistics.median(times["view"])
    return {"rows": rows, "size": size, "tool": tool_s, "view": view_s,
            "spread": (min(times["view"]), max(times["view"])),
            "peaks": peaks, "shown": shown, "parsed": parsed, "painted": painted,
            "paint_wall": paint_wall}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--loads", type=int, default=3)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    if shutil.which("chromium") is None:
        sys.exit("view: Chromium is not installed (Debian package chromium)")
    logs = [("benchmark log, 409,600 lines", log_of(build, "statslog-409600-r4.csv", 25600, 16, 4)),
            ("2,000 rows, 200,000 lines", log_of(build, "statslog-2000-rows.csv", 400, 500, 4))]
    load = open("/proc/loadavg").read().split()[:3]
    print(f"load average before: {' '.join(load)} ({os.cpu_count()} cores)")
    print("| log | rows | page | statsstats | statsstats-view | ratio | peak memory (tool / view)"
          " | Chromium: laid out (DOM parsed) | screenshot run, less an empty page's |")
    print("|---|---|---|---|---|---|---|---|---|")
    for label, log in logs:
        m = measure(build, log, args.rounds, args.loads)
        print(f"| {label} ({os.path.getsize(log) / 1e6:,.0f} MB) | {m['rows']:,} "
              f"| {m['size'] / 1e6:.2f} MB | {m['tool']:.3f} s | {m['view']:.3f} s "
              f"({m['spread'][0]:.3f}-{m['spread'][1]:.3f}) | {m['view'] / m['tool']:.2f} "
              f"| {m['peaks']['tool']:.0f} / {m['peaks']['view']:.0f} MB "
              f"| {m['shown']:.0f} ms ({m['parsed']:.0f} ms) "
              f"| {m['painted']:.2f} s (of {m['paint_wall']:.2f} s) |")
    load = open("/proc/loadavg").read().split()[:3]
    print(f"load average after: {' '.join(load)}")


if __name__ == "__main__":
    main()
