#!/usr/bin/env python3
"""Checks that each function listed in docs/pending.md says so at its definition.

An entry of the list names functions in backquotes, their folder in parentheses, then
what they still lack. Each function defined in that folder carries, on the lines just
above its definition, a comment "// Least form: <the entry's words>". Prints one line per
function without it and exits 1; names that have no definition in the folder (types,
missing functions, groups) are left alone. With --write, adds the missing comments and
rewords those whose words differ from the list.
Usage: check_pending.py [--write] [ROOT]
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MARK = "// Least form: "
WIDTH = 100

# "`A`, `B` and `C` (folder/...): " -- the names before a folder in parentheses.
SUBJECT = re.compile(r"((?:`\w+`(?: \((?![^()]*/)[^()]*\))?(?:, | and | or )?)+)\s*\(([^()]*?)\)(?::\s*|, | and )")
NAME = re.compile(r"`(\w+)`")
ONE_LINE_DEFINITION = re.compile(r"^[A-Za-z_][^;]*\)\s*(const\s*)?\{.*\}\s*$")
FOLDER = re.compile(r"\b((?:toolkit|engine|formats|dialogs|voice|script|player|jukebox|online|app)/[\w/]*)")


def entries(root):
    """(names, folder, text) of each entry of the list."""
    found = []
    with open(os.path.join(root, "docs", "pending.md"), encoding="utf-8") as f:
        for line in f:
            if not line.startswith("- "):
                continue
            body = line[2:].rstrip("\n")
            matches = [m for m in SUBJECT.finditer(body) if FOLDER.search(m.group(2))]
            texts = []
            for i, m in enumerate(matches):
                end = matches[i + 1].start() if i + 1 < len(matches) else len(body)
                texts.append(body[m.end():end].strip())
            # "`A` (folder/), `B` (folder/): text": A shares B's text.
            for i in range(len(texts) - 2, -1, -1):
                if not texts[i]:
                    texts[i] = texts[i + 1]
            for m, text in zip(matches, texts):
                folder = FOLDER.search(m.group(2)).group(1)
                if not folder.endswith("/") and "." not in os.path.basename(folder):
                    # A file named without its extension: its folder.
                    folder = os.path.dirname(folder) + "/"
                elif "." in os.path.basename(folder):
                    folder = os.path.dirname(folder) + "/"
                found.append((NAME.findall(m.group(1)), folder, text))
    return found


def definition_lines(path, name):
    """Line indexes of the definitions of name in a source file (a line at column 0 that
    names the function and whose declaration goes on to a body)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.readlines()
    head = re.compile(r"^[A-Za-z_][\w:<>,*& ]*?[\s*&]" + re.escape(name) + r"\s*\(")
    result = []
    for i, line in enumerate(lines):
        if not head.match(line):
            continue
        j = i
        while j < len(lines) and j < i + 12:
            stripped = lines[j].split("//", 1)[0].rstrip()
            if stripped.endswith(";"):
                break
            if "{" in stripped:
                result.append(i)
                break
            j += 1
    return lines, result


def wrap(text, indent=""):
    words = text.split()
    out, line = [], indent + MARK.rstrip()
    for w in words:
        if len(line) + 1 + len(w) > WIDTH and line != indent + MARK.rstrip():
            out.append(line + "\n")
            line = indent + "//  "
        line += " " + w
    out.append(line + "\n")
    return out


def mark_text(lines, i):
    """The words of the "Least form:" comment just above line i, or None. A comment above a
    run of one-line definitions serves each of them."""
    j = i - 1
    while j >= 0 and ONE_LINE_DEFINITION.match(lines[j]):
        j -= 1
    i = j + 1
    while j >= 0 and lines[j].lstrip().startswith("//"):
        if lines[j].lstrip().startswith(MARK.strip()):
            words = [lines[k].strip()[2:] for k in range(j, i)]
            words[0] = words[0].strip()[len(MARK.strip()) - 2:]
            return " ".join(" ".join(words).split())
        j -= 1
    return None


def has_mark(lines, i):
    return mark_text(lines, i) is not None


def misplaced(root, listed):
    """Entries none of whose functions is defined under the entry's folder while one is
    defined elsewhere: the folder named in the list is stale."""
    sources = []
    for top in ("toolkit", "engine", "formats", "dialogs", "voice", "script", "player",
                "jukebox", "online", "app"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            sources += [os.path.join(dirpath, f) for f in sorted(files) if f.endswith((".cpp", ".c"))]
    def folders_defining(names):
        return {os.path.relpath(os.path.dirname(p), root) + "/" for p in sources
                for n in names if definition_lines(p, n)[1]}
    out = []
    for names, folder, _ in listed:
        base = os.path.join(root, folder)
        local = [p for p in sources if p.startswith(base)]
        if any(definition_lines(p, n)[1] for p in local for n in names):
            continue
        elsewhere = folders_defining(names)
        if elsewhere:
            out.append(f"docs/pending.md: {', '.join(names)} listed under {folder} but defined in "
                       + ", ".join(sorted(elsewhere)))
    return out


def main():
    args = [a for a in sys.argv[1:] if a != "--write"]
    write = "--write" in sys.argv[1:]
    root = args[0] if args else ROOT
    missing = []
    listed = entries(root)
    texts = {}
    for names, _, text in listed:
        for name in names:
            texts.setdefault(name, set()).add(" ".join(text.split()))
    for names, folder, text in listed:
        base = os.path.join(root, folder)
        if not os.path.isdir(base):
            continue
        for name in names:
            for dirpath, _, files in os.walk(base):
                for file in sorted(files):
                    if not file.endswith((".cpp", ".c")):
                        continue
                    path = os.path.join(dirpath, file)
                    lines, found = definition_lines(path, name)
                    pending = [i for i in found if not has_mark(lines, i)]
                    stale = []
                    for i in found:
                        words = mark_text(lines, i)
                        if words is not None and words not in texts[name]:
                            stale.append(i)
                            rel = os.path.relpath(path, root)
                            if not write:
                                missing.append(f"{rel}:{i + 1}: {name}: the comment's words differ from docs/pending.md")
                    if write and stale:
                        for i in reversed(stale):
                            j = i - 1
                            while not lines[j].lstrip().startswith(MARK.strip()):
                                j -= 1
                            lines[j:i] = wrap(text)
                        with open(path, "w", encoding="utf-8") as f:
                            f.writelines(lines)
                        lines, found = definition_lines(path, name)
                        pending = [i for i in found if not has_mark(lines, i)]
                    if not pending:
                        continue
                    rel = os.path.relpath(path, root)
                    if not write:
                        for i in pending:
                            missing.append(f"{rel}:{i + 1}: {name} is listed in docs/pending.md: add '{MARK.strip()}'")
                        continue
                    for i in reversed(pending):
                        lines[i:i] = wrap(text)
                    with open(path, "w", encoding="utf-8") as f:
                        f.writelines(lines)
    missing += misplaced(root, listed)
    for line in missing:
        print(line)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
