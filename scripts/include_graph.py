#!/usr/bin/env python3
"""Prints the include graph between the engine's places.

The places are those of check_layers.py: the top-level engine folders, and each subfolder
its ENGINE_PLACES lists (a dialogs place inside a core folder is a place of its own). For
each pair of places (A includes B) the number of include lines, then the pairs that include
each other, the include cycles (strongly connected components of more than one place) and
how many headers of the source tree are included from outside their own folder. Tests and
benchmarks are left out. With --order, also the order of the top-level engine folders above
engine/score that the fewest includes go against (minutes for 20 folders; the places are too
many for the exact search). Usage: include_graph.py [--order] [ROOT]
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXEMPT = ("tests", "bench")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def sources(root):
    for top in sorted(os.listdir(root)):
        if top.startswith(".") or top.startswith("build") or top in EXEMPT:
            continue
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for folder, _, files in os.walk(base):
            for name in sorted(files):
                if name.endswith((".cpp", ".c", ".h", ".hpp")):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def includes(root):
    """(including file, included header) for every quoted include of the tree."""
    for rel in sources(root):
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for line in f:
                m = INCLUDE.match(line)
                if m:
                    yield rel, m.group(1)


def top_folder(path):
    parts = path.split("/")
    if len(parts) >= 3 and parts[0] == "engine":
        return parts[0] + "/" + parts[1]
    return None


def engine_folder(path):
    """The engine place of a path as check_layers.py reads it (a subfolder listed in its
    ENGINE_PLACES is a place of its own), prefixed with "engine/"; None outside the engine."""
    place = check_layers.engine_folder(path)
    return "engine/" + place if place else None


def strongly_connected(nodes, edges):
    """Tarjan's components, each sorted, largest first."""
    index, low, stack, on_stack, result = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            result.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return sorted(result, key=lambda c: (-len(c), c))


def best_order(folders, pairs):
    """Folders from the bottom up, engine/score first, with the fewest include lines from a
    lower folder to a higher one (exact, over every subset), and that count."""
    rest = sorted(f for f in folders if f != "engine/score")
    n = len(rest)
    up = [[pairs.get((a, b), 0) for a in rest] for b in rest]  # up[f][s]: s includes f
    best = [None] * (1 << n)
    best[0] = (0, -1)
    for placed in range(1 << n):
        if best[placed] is None:
            continue
        below = [s for s in range(n) if placed >> s & 1]
        for f in range(n):
            if placed >> f & 1:
                continue
            cost = best[placed][0] + sum(up[f][s] for s in below)
            nxt = placed | 1 << f
            if best[nxt] is None or cost < best[nxt][0]:
                best[nxt] = (cost, f)
    order, placed = [], (1 << n) - 1
    while placed:
        f = best[placed][1]
        order.append(rest[f])
        placed &= ~(1 << f)
    return ["engine/score"] + order[::-1], best[(1 << n) - 1][0]


def main():
    args = [a for a in sys.argv[1:] if a != "--order"]
    root = args[0] if args else ROOT
    pairs = {}
    folders = set()
    top_pairs = {}
    tops = set()
    headers = {rel for rel in sources(root) if rel.endswith((".h", ".hpp"))}
    outside = set()
    for rel, header in includes(root):
        if header in headers and os.path.dirname(header) != os.path.dirname(rel):
            outside.add(header)
        a, b = engine_folder(rel), engine_folder(header)
        if a:
            folders.add(a)
        if a and b and a != b:
            pairs[(a, b)] = pairs.get((a, b), 0) + 1
        ta, tb = top_folder(rel), top_folder(header)
        if ta:
            tops.add(ta)
        if ta and tb and ta != tb:
            top_pairs[(ta, tb)] = top_pairs.get((ta, tb), 0) + 1
    edges = {}
    for a, b in pairs:
        edges.setdefault(a, set()).add(b)

    print(f"engine places: {len(folders)}")
    print(f"place pairs with includes: {len(pairs)}")
    for (a, b), n in sorted(pairs.items()):
        print(f"  {a} -> {b}: {n}")
    mutual = sorted((a, b) for a, b in pairs if a < b and (b, a) in pairs)
    print(f"mutual pairs: {len(mutual)}")
    for a, b in mutual:
        print(f"  {a} <-> {b} ({pairs[(a, b)]} / {pairs[(b, a)]})")
    cycles = [c for c in strongly_connected(folders, edges) if len(c) > 1]
    print(f"cycles: {len(cycles)}")
    for c in cycles:
        print(f"  {len(c)} places: {' '.join(f.split('/', 1)[1] for f in c)}")
    engine_headers = {h for h in headers if h.startswith("engine/")}
    print(f"headers included from outside their folder: {len(outside)} of {len(headers)}"
          f" (engine: {len(outside & engine_headers)} of {len(engine_headers)})")
    if "--order" in sys.argv[1:]:
        order, against = best_order(tops, top_pairs)
        print(f"order of the top-level folders with the fewest includes against it ({against}):")
        print("  " + " < ".join(f.split("/", 1)[1] for f in order))
    return 0


if __name__ == "__main__":
    sys.exit(main())
