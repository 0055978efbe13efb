#!/usr/bin/env python3
"""Lists the mutable process-wide variables of the built libraries that no reset puts back.

Reads the writable data symbols (.data, .bss) of each library object with nm, file-scope
and function-static alike. A variable counts as reset when a function reached from one of
the module resets (ResetToolkitGlobals, ResetEngineGlobals, ResetShellGlobals and the
Reset* calls they make, with the plain calls those make) names it, and as kept on purpose
when its definition, or a comment above it in the same block of lines, says "Stays across
resets". Prints the
count per folder and, with --list, each variable left; with --check, exits 1 when one is left.
The objects of a unity batch are read too: each symbol goes to the first source of the batch
file that defines it (an inline function's static to a header of the library's folder).
Usage: list_globals.py [--list] [--kept] [--check] [BUILD_DIR]
"""

import concurrent.futures
import functools
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOTS = ("ResetToolkitGlobals", "ResetEngineGlobals", "ResetShellGlobals")
KEPT = "Stays across resets"
LAMBDA = "reset lambda of "
KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "alignof", "decltype",
            "static_assert", "defined", "noexcept", "requires"}
SKIPPED = re.compile(r"^(guard variable|vtable|typeinfo|VTT|construction vtable|__asan|__ubsan|"
                     r"___asan|__sancov|__odr_asan|__sanitizer|_GLOBAL_|std::|__gnu_cxx|"
                     r"__cxx|__dso_handle|__TMC_END__|__tls_guard|completed\.|__bss|_edata|_end)")
# Stays across resets: the vendored image decoder's function statics, scratch for its messages.
VENDORED = re.compile(r"^stbi__")
DEFINITION = re.compile(r"\b([A-Za-z_]\w*)\s*\(([^;{}()]|\([^;{}()]*\))*\)\s*(const\s*)?"
                        r"(noexcept\s*)?(->\s*[\w:<>*& ]+)?\{")
WORD = re.compile(r"[A-Za-z_]\w*")
CALL = re.compile(r"([A-Za-z_]\w*)\s*\(")
REGISTERED = re.compile(r"RegisterStateReset\(\s*StateLayer::\w+,\s*(\w+)\s*\)")
REGISTERED_LAMBDA = re.compile(r"RegisterStateReset\(\s*StateLayer::\w+,\s*\[[^\]]*\]\s*(\(\s*\))?\s*\{")


def strip(text):
    """The text without comments and string or character literals (lines kept)."""
    out = re.sub(r"//[^\n]*|/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text,
                 flags=re.S)
    return re.sub(r'"(\\.|[^"\\\n])*"|\'(\\.|[^\'\\\n])*\'', '""', out)


def body_at(text, start):
    """The text from start up to the brace that closes the one opened just before it."""
    depth, i = 1, start
    while i < len(text) and depth:
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
        i += 1
    return text[start:i]


def bodies(path):
    """(name, body) of each function defined in a source file; a lambda registered as a reset
    is named after the file and its place in it."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip(f.read())
    found = []
    for m in DEFINITION.finditer(text):
        name = m.group(1)
        if name in KEYWORDS:
            continue
        found.append((name, body_at(text, m.end())))
    for m in REGISTERED_LAMBDA.finditer(text):
        found.append((f"{LAMBDA}{path}:{m.start()}", body_at(text, m.end())))
    return found


def sources():
    for top in ("toolkit", "engine", "workspace", "formats", "dialogs", "voice", "script", "player",
                "jukebox", "online", "app"):
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(folder, name)


def reset_words():
    """Per source file, the words of the functions the resets reach; and the words of every
    reached function (for variables of external linkage)."""
    functions = {}  # name -> [(path, body)]
    for path in sources():
        for name, body in bodies(path):
            functions.setdefault(name, []).append((path, body))
    reached, todo = set(), [(name, 0) for name in ROOTS]
    for path in sources():
        with open(path, encoding="utf-8", errors="replace") as f:
            todo += [(name, 0) for name in REGISTERED.findall(f.read())]
    todo += [(name, 0) for name in functions if name.startswith(LAMBDA)]
    while todo:
        name, depth = todo.pop()
        if name in reached:
            continue
        reached.add(name)
        for _, body in functions.get(name, []):
            for call in CALL.findall(body):
                if call in functions and call not in reached:
                    # Resets are followed all the way; plain calls two steps.
                    step = 0 if "Reset" in call else depth + 1
                    if step <= 2:
                        todo.append((call, step))
    per_file, anywhere = {}, set()
    for name in reached:
        for path, body in functions.get(name, []):
            words = set(WORD.findall(body))
            per_file.setdefault(path, set()).update(words)
            anywhere.update(words)
    return per_file, anywhere


def batch_sources(obj):
    """The sources a unity batch object compiles, in its batch file's order."""
    batch = obj[:-2]
    try:
        with open(batch, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return []
    return re.findall(r'^#include\s+"([^"]+)"', text, flags=re.M)


@functools.lru_cache(maxsize=None)
def stripped(path):
    """A source file's text as strip gives it, None when it cannot be read."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return strip(f.read())
    except OSError:
        return None


def defines(path, symbol):
    """True when a source file holds the definition of a variable the symbol names: for a
    function's static, a static of that name in a file that defines the function."""
    text = stripped(path)
    if text is None:
        return False
    plain = re.sub(r"\[abi:\w+\]", "", symbol.replace("(anonymous namespace)::", ""))
    while re.search(r"\([^()]*\)", plain):
        plain = re.sub(r"\([^()]*\)", "\0", plain)
    plain = plain.replace("\0", "()")
    plain = re.sub(r"<[^<>]*>", "", plain)
    name = plain.rsplit("::", 1)[-1].strip()
    # The named namespaces around it (before any function) are opened in that file.
    for space in plain.split("()::")[0].split("::")[:-1]:
        if space.strip() and not re.search(r"\bnamespace\s+" + re.escape(space.strip()) + r"\b", text):
            if not re.search(r"\b(class|struct)\s+" + re.escape(space.strip()) + r"\b", text) and \
                    not re.search(r"\b" + re.escape(space.strip()) + r"::", text):
                return False
    if "()::" in plain:
        function = plain.split("()::")[-2].rsplit("::", 1)[-1].strip()
        return re.search(r"\b" + re.escape(function) + r"\s*\(", text) is not None and \
            re.search(r"\bstatic\b[^;{}]*\b" + re.escape(name) + r"\b", text) is not None
    return re.search(r"(?<![\w.>:])" + re.escape(name) + r"\b\s*(=|;|,|\[|\{|\))", text) is not None


def headers(library):
    """The headers below a library's folder."""
    found = []
    for folder, _, files in os.walk(os.path.join(ROOT, library)):
        found += [os.path.join(folder, name) for name in sorted(files) if name.endswith(".h")]
    return found


def symbols(build):
    """(source paths, symbol, local) of each writable data symbol of the library objects; the
    symbols of a unity batch object go to those of its sources that define them."""
    found = []
    objects = []
    for folder, _, files in os.walk(os.path.join(build, "CMakeFiles")):
        if not re.search(r"/tessaro_\w+\.dir", folder):
            continue
        objects += [(folder, name) for name in files if name.endswith((".cpp.o", ".cxx.o"))]

    def listing(entry):
        return subprocess.run(["nm", "-C", "--defined-only", "--format=sysv", os.path.join(*entry)],
                              capture_output=True, text=True).stdout

    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        listings = list(pool.map(listing, objects))
    for (folder, name), out in zip(objects, listings):
        obj = os.path.join(folder, name)
        batch = batch_sources(obj) if name.endswith(".cxx.o") else None
        rel = obj.split(".dir/", 1)[1][:-2]
        for line in out.splitlines():
            parts = [p.strip() for p in line.rsplit("|", 6)]
            if len(parts) < 7:
                continue
            symbol, kind, section = parts[0], parts[2], parts[6]
            # Constant tables sit in .rodata, or in .data.rel.ro with relocations: not state.
            if kind not in ("b", "B", "d", "D", "u", "V") or section.startswith((".data.rel.ro", ".rodata")) \
                    or SKIPPED.match(symbol) or symbol.startswith("DW.ref.") or VENDORED.match(symbol):
                continue
            if batch is None:
                found.append(([os.path.join(ROOT, rel)], symbol, kind.islower()))
                continue
            sources = [s for s in batch if defines(s, symbol)]
            if not sources:
                # An inline function's static: in a header of the library's folder.
                library = re.search(r"/tessaro_(\w+)\.dir", folder).group(1)
                sources = [h for h in headers(library) if defines(h, symbol)][:1] or [os.path.join(ROOT, rel)]
            found.append(([os.path.normpath(s) for s in sources], symbol, kind.islower()))
    return found


def base_name(symbol):
    name = re.sub(r"\([^()]*\)", "()", symbol)
    name = re.sub(r"<[^<>]*>", "", name)
    return name.rsplit("::", 1)[-1].strip()


def kept(path, name, local_static=False):
    """True when the statement that defines name, or the comment just above it, says so."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
    except OSError:
        return False
    use = re.compile(r"(?<![\w.>:])" + re.escape(name) + r"\b\s*(=|;|,|\[|\{|\))")
    static = [i for i, line in enumerate(lines) if re.search(r"\bstatic\b", line.split("//")[0])
              and use.search(line.split("//")[0])]
    for i, line in enumerate(lines):
        if line.lstrip().startswith("//") or not use.search(line.split("//")[0]):
            continue
        if local_static and static and i != static[0]:
            continue
        j = i
        while j > 0 and lines[j - 1].strip() and not lines[j - 1].lstrip().startswith(("//", "#")) \
                and not lines[j - 1].split("//")[0].rstrip().endswith((";", "{", "}")):
            j -= 1
        if any(KEPT in lines[k] for k in range(j, i + 1)):
            return True
        # A comment covers the declarations below it up to the next blank line.
        k = j - 1
        while k >= 0 and lines[k].strip():
            if KEPT in lines[k] and lines[k].lstrip().startswith("//"):
                return True
            k -= 1
        return False
    return False


def registration(path, name):
    """True for the constant that holds a file's RegisterStateReset call."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return False
    return re.search(r"\b" + re.escape(name) + r"\s*=\s*RegisterStateReset\(", text) is not None


ORDER = ("registration", "reset", "kept", "left")


def state(path, name, symbol, local, function_static, per_file, anywhere):
    """How a variable defined in a source is accounted for: one of ORDER."""
    words = per_file.get(path, set())
    if not local:
        words = anywhere
    elif path.endswith(".cpp"):
        # Variables of a file may be reset by a function of its folder's internal header.
        words = words | per_file.get(path[:-4] + ".h", set())
    if not function_static and name in words:
        return "reset"
    if registration(path, name):
        return "registration"
    if kept(path, name, function_static):
        return "kept"
    return "left"


def main(argv):
    show = "--list" in argv
    show_kept = "--kept" in argv
    check = "--check" in argv
    args = [a for a in argv if not a.startswith("--")]
    build = os.path.abspath(args[0] if args else os.path.join(ROOT, "build-test"))
    per_file, anywhere = reset_words()
    counts = {}
    left = []
    for paths, symbol, local in sorted(symbols(build)):
        name = base_name(symbol)
        function_static = ")::" in symbol.replace("(anonymous namespace)::", "")
        # Of the sources that may define it, the one that accounts for it best.
        path, status = min(((p, state(p, name, symbol, local, function_static, per_file, anywhere))
                            for p in paths), key=lambda c: ORDER.index(c[1]))
        if status == "registration":
            continue
        folder = os.path.relpath(os.path.dirname(path), ROOT)
        entry = counts.setdefault(folder, [0, 0, 0])
        entry[0] += 1
        if status == "reset":
            continue
        if status == "kept":
            entry[1] += 1
            if show_kept:
                print(f"kept {os.path.relpath(path, ROOT)}: {symbol}")
            continue
        entry[2] += 1
        left.append((os.path.relpath(path, ROOT), symbol))
    if show:
        for path, symbol in left:
            print(f"{path}: {symbol}")
    totals = {}
    for folder, (n, k, l) in sorted(counts.items()):
        top = folder.split("/")[0]
        t = totals.setdefault(top, [0, 0, 0])
        t[0] += n
        t[1] += k
        t[2] += l
        if l and not show:
            print(f"{folder}: {l} of {n} without a reset ({k} kept)")
    for top, (n, k, l) in sorted(totals.items()):
        print(f"== {top}: {n} variables, {k} kept on purpose, {l} without a reset")
    return 1 if check and left else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
