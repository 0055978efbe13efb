#!/usr/bin/env python3
"""Runs the benchmarks of a release build once and prints each figure beside the one
recorded in bench/README.md (its "Recorded figures" table), flagging any that fell by more
than a quarter (where a peer runs beside, its ratio to the peer more than a quarter above the
recorded one). Timings are noisy: not part of CI.

    python3 scripts/bench_compare.py [BUILD_DIR] [--filter REGEX] [--markdown]

BUILD_DIR defaults to build-bench. --filter passes a regular expression to every
benchmark (--benchmark_filter); --markdown prints the run as rows of the table instead.
The exit status is 1 when a figure is flagged or a benchmark fails, else 0.
"""
import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
README = os.path.join(ROOT, "bench", "README.md")
ROW = re.compile(r"^\|\s*`(\w+)`\s*`([\w/]+)`\s*\|\s*([0-9.]+)\s*\|\s*([0-9.]+|-)\s*\|")
SLOWER = 1.25


def recorded():
    """(binary, benchmark) -> (project ms, peer ms or None) from the README's table."""
    figures = {}
    with open(README, encoding="utf-8") as f:
        for line in f:
            m = ROW.match(line)
            if m:
                peer = None if m.group(4) == "-" else float(m.group(4))
                figures[(m.group(1), m.group(2))] = (float(m.group(3)), peer)
    return figures


def plain(v):
    """A figure without exponent: whole above 100, else three significant digits."""
    if v >= 100:
        return "%.0f" % v
    digits = 2
    while v > 0 and v < 10 ** -digits * 100 and digits < 9:
        digits += 1
    return ("%.*f" % (digits, v)).rstrip("0").rstrip(".")


def to_ms(value, unit):
    return value * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[unit]


def run(path, pattern):
    """The benchmark's figures: name -> (project ms, peer ms or None); None on failure."""
    args = [path, "--benchmark_format=json"]
    if pattern:
        args.append("--benchmark_filter=" + pattern)
        try:
            listed = subprocess.run([path, "--benchmark_list_tests=true", "--benchmark_filter=" + pattern],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False)
        except OSError:
            return None
        if not listed.stdout.strip():
            return {}
    try:
        done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False)
    except OSError:
        return None
    if done.returncode != 0:
        return None
    try:
        report = json.loads(done.stdout.decode("utf-8", "replace"))
    except ValueError:
        return None
    out = {}
    for b in report.get("benchmarks", []):
        if b.get("run_type", "iteration") != "iteration":
            continue
        # Rows name a benchmark alone, or with its arguments when it runs several.
        full = "/".join(p for p in b["name"].split("/") if not p.startswith(("iterations:", "real_time")))
        name = b["name"].split("/")[0]
        if b.get("error_occurred"):  # skipped, e.g. no display
            continue
        if "project_ms" in b:
            figure = (float(b["project_ms"]), float(b.get("peer_ms", 0)) or None)
        elif "median_ms" in b:
            figure = (float(b["median_ms"]), None)
        else:
            figure = (to_ms(float(b["real_time"]), b.get("time_unit", "ns")), None)
        out[name] = figure
        if full != name:
            out[full] = figure
    return out


def main(argv):
    build, pattern, markdown = "build-bench", "", False
    rest = list(argv)
    while rest:
        a = rest.pop(0)
        if a == "--filter" and rest:
            pattern = rest.pop(0)
        elif a == "--markdown":
            markdown = True
        elif a.startswith("-"):
            print(__doc__.strip(), file=sys.stderr)
            return 2
        else:
            build = a
    folder = os.path.join(build, "bench")
    if not os.path.isdir(folder):
        print("bench_compare: no benchmarks in %s (configure with -DTESSARO_BENCH=ON)" % folder, file=sys.stderr)
        return 2
    figures = recorded()
    binaries = sorted(f for f in os.listdir(folder)
                      if f.endswith("_bench") and os.access(os.path.join(folder, f), os.X_OK))
    status = 0
    if not markdown:
        print("%-16s %-40s %12s %12s %10s %10s" % ("binary", "benchmark", "now ms", "recorded", "peer now", "ratio"))
    for binary in binaries:
        results = run(os.path.join(folder, binary), pattern)
        if results is None:
            print("%-16s FAILED" % binary)
            status = 1
            continue
        for name, (ms, peer) in results.items():
            if markdown:
                ratio = "%.2f" % (ms / peer) if peer else "-"
                print("| `%s` `%s` | %s | %s | %s |" % (binary, name, plain(ms), plain(peer) if peer else "-", ratio))
                continue
            old = figures.get((binary, name))
            flag = ""
            if old and old[0] > 0:
                # Beside a peer the ratio is compared: the load of the machine slows both.
                if peer and old[1]:
                    worse = (ms / peer) / (old[0] / old[1])
                else:
                    worse = ms / old[0]
                if worse > SLOWER:
                    flag = "  SLOWER x%.1f" % worse
                    status = 1
            print("%-16s %-40s %12.3f %12s %10s %10s%s" % (
                binary, name, ms, "%.3f" % old[0] if old else "-", "%.3f" % peer if peer else "-",
                "%.2f" % (ms / peer) if peer else "-", flag))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
