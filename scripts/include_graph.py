#!/usr/bin/env python3
"""Prints the include graph between the engine's folders.

For each pair of engine folders (A includes B) the number of include lines, then the
pairs that include each other, the include cycles (strongly connected components of
more than one folder) and how many headers of the source tree are included from outside
their own folder. Tests and benchmarks are left out. Usage: include_graph.py [ROOT]
"""

import os
import re
import sys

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


def engine_folder(path):
    parts = path.split("/")
    if len(parts) >= 3 and parts[0] == "engine":
        return parts[0] + "/" + parts[1]
    return None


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


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else ROOT
    pairs = {}
    folders = set()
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
    edges = {}
    for a, b in pairs:
        edges.setdefault(a, set()).add(b)

    print(f"engine folders: {len(folders)}")
    print(f"folder pairs with includes: {len(pairs)}")
    for (a, b), n in sorted(pairs.items()):
        print(f"  {a} -> {b}: {n}")
    mutual = sorted((a, b) for a, b in pairs if a < b and (b, a) in pairs)
    print(f"mutual pairs: {len(mutual)}")
    for a, b in mutual:
        print(f"  {a} <-> {b} ({pairs[(a, b)]} / {pairs[(b, a)]})")
    cycles = [c for c in strongly_connected(folders, edges) if len(c) > 1]
    print(f"cycles: {len(cycles)}")
    for c in cycles:
        print(f"  {len(c)} folders: {' '.join(f.split('/', 1)[1] for f in c)}")
    engine_headers = {h for h in headers if h.startswith("engine/")}
    print(f"headers included from outside their folder: {len(outside)} of {len(headers)}"
          f" (engine: {len(outside & engine_headers)} of {len(engine_headers)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
