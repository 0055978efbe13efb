#!/usr/bin/env python3
"""Lists the functions of the tree longer than a number of lines (200 unless told).

usage: scripts/long_functions.py [--over N] [folders...]
Prints one line per function, longest first: lines, file:line, name. Exits 1 when one is
found. A function is a brace block opened at file, namespace or class level whose header ends
in a parameter list (with its qualifiers, trailing return type or member initializers).
"""
import os
import re
import sys

from source_text import copy_plain

FOLDERS = ["toolkit", "engine", "formats", "dialogs", "voice", "script", "player", "jukebox",
           "online", "app", "tools", "tests"]
SUFFIXES = (".cpp", ".h", ".cc", ".hpp")
NOT_FUNCTIONS = re.compile(r"^\s*(if|for|while|switch|catch|do|else|return)\b")
CONTAINERS = re.compile(r"\b(namespace|class|struct|union|enum)\b[^()]*$|extern\s*\"C\"\s*$")


# Where a comment, a raw string or a literal may open: the text between is copied at once.
SPECIAL = re.compile(r"//|/\*|R\"|[\"']")


def strip(text):
    """Comments, strings and character literals blanked, newlines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        i = copy_plain(text, i, SPECIAL, out)
        if i >= n:
            break
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = ")" + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append('""' + "\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def is_function_header(header):
    h = re.sub(r"\s+", " ", header).strip()
    if not h or h.startswith("#") or NOT_FUNCTIONS.match(h) or "=" in h.split("(")[0]:
        return False
    # Member initializers: cut at the ':' that follows the parameter list.
    depth = 0
    for idx, ch in enumerate(h):
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        elif ch == ":" and depth == 0 and idx > 0 and h[idx - 1] == ")" or (
                ch == ":" and depth == 0 and h[idx - 1:idx + 1] != "::" and h[idx:idx + 2] != "::"
                and ")" in h[:idx]):
            h = h[:idx].strip()
            break
    h = re.sub(r"\s*->.*$", "", h)
    h = re.sub(r"(\s*\b(const|noexcept|override|final|volatile|mutable)\b|\s*&+)*\s*$", "", h)
    return h.endswith(")") and "(" in h


def functions(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip(f.read())
    stack = []  # (kind, start line, name)
    header_start = 0
    line = 1
    for i, c in enumerate(text):
        if c == "\n":
            line += 1
        elif c in ";":
            header_start = i + 1
        elif c == "{":
            header = text[header_start:i]
            header = header.split("\n#")[-1] if "\n#" in header else header
            inside_function = any(k == "function" for k, _, _ in stack)
            if inside_function:
                kind = "block"
            elif CONTAINERS.search(re.sub(r"\s+", " ", header)):
                kind = "container"
            elif is_function_header(header):
                kind = "function"
            else:
                kind = "block"
            name = re.sub(r"\s+", " ", header.split("(")[0]).strip().split(" ")[-1] if kind == "function" else ""
            stack.append((kind, line, name))
            header_start = i + 1
        elif c == "}":
            if stack:
                kind, start, name = stack.pop()
                if kind == "function":
                    yield name, start, line - start + 1
            header_start = i + 1
    return


def main(argv):
    over = 200
    folders = []
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--over":
            over = int(args.pop(0))
        else:
            folders.append(a)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found = []
    for folder in folders or FOLDERS:
        base = os.path.join(root, folder)
        for dirpath, _, files in os.walk(base):
            for name in files:
                if not name.endswith(SUFFIXES):
                    continue
                path = os.path.join(dirpath, name)
                for fname, start, length in functions(path):
                    if length > over:
                        found.append((length, os.path.relpath(path, root), start, fname))
    for length, path, start, fname in sorted(found, reverse=True):
        print(f"{length:5d}  {path}:{start}  {fname}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
