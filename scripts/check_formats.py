#!/usr/bin/env python3
"""Refuses a format that is not a string literal at the call sites of the program's
printf-like functions: those declared with __attribute__((format(printf, N, M))).

A text built from outside or user data goes in as the argument of "%s", never as the
format. Accepted formats: string literals (adjacent ones joined, the <cinttypes> macros
between them), a choice between two such formats (c ? "a" : "b"), and a function's own
format parameter handed on inside the file that declares it with the attribute.

Usage: check_formats.py [FILE...]; without files, every source file of the project.
"""
import os
import re
import sys

from source_text import copy_plain

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SOURCE_DIRS = ["toolkit", "engine", "formats", "dialogs", "voice", "script", "player",
               "jukebox", "online", "app", "tools", "tests", "bench"]
EXTENSIONS = (".h", ".hpp", ".cpp", ".cc")

DECLARATION = re.compile(
    r"\b(\w+)\s*\(([^;{}()]*(?:\([^()]*\)[^;{}()]*)*)\)\s*(?:const\s*)?"
    r"__attribute__\s*\(\(\s*format\s*\(\s*(?:__)?printf(?:__)?\s*,\s*(\d+)\s*,\s*(\d+)\s*\)\s*\)\)")
TOKEN = re.compile(r'\s*(?:(?:u8|u|U|L)?"(?:\\.|[^"\\])*"|PRI\w+|SCN\w+)')


def past_literal(text, i):
    """The index past the string or character literal that opens at i."""
    j = i + 1
    while j < len(text) and text[j] != text[i]:
        j += 2 if text[j] == "\\" else 1
    return j + 1


# Where a literal or a comment may open: the text between is copied at once.
SPECIAL = re.compile(r"[\"']|//|/\*")


def strip_comments(text):
    """Blanks comments, keeping string literals and line numbers."""
    out = []
    i, n = 0, len(text)
    while i < n:
        i = copy_plain(text, i, SPECIAL, out)
        if i >= n:
            break
        c = text[i]
        if c == '"' or c == "'":
            j = past_literal(text, i)
            out.append(text[i:j])
            i = j
        elif text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        else:
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
    return "".join(out)


def split_top_level(params):
    """The comma-separated parts of params outside brackets and literals."""
    parts, depth, cur, i = [], 0, [], 0
    while i < len(params):
        c = params[i]
        if c in "\"'":
            j = past_literal(params, i)
            cur.append(params[i:j])
            i = j
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append("".join(cur).strip())
            cur = []
            i += 1
            continue
        cur.append(c)
        i += 1
    last = "".join(cur).strip()
    if last or parts:
        parts.append(last)
    return parts


def call_arguments(text, open_paren):
    """The arguments of the call whose '(' is at open_paren, and the index past ')'."""
    depth, i, n = 0, open_paren, len(text)
    while i < n:
        c = text[i]
        if c in "\"'":
            i = past_literal(text, i)
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                return split_top_level(text[open_paren + 1:i]), i + 1
        i += 1
    return None, n


def is_literal(arg):
    arg = arg.strip()
    while arg.startswith("(") and arg.endswith(")"):
        arg = arg[1:-1].strip()
    if not arg:
        return False
    pos, saw_string = 0, False
    while pos < len(arg):
        m = TOKEN.match(arg, pos)
        if not m:
            break
        saw_string = saw_string or '"' in m.group(0)
        pos = m.end()
    if saw_string and arg[pos:].strip() == "":
        return True
    # c ? "a" : "b"
    parts = split_choice(arg)
    return parts is not None and is_literal(parts[0]) and is_literal(parts[1])


def split_choice(arg):
    depth, question = 0, -1
    i = 0
    while i < len(arg):
        c = arg[i]
        if c in "\"'":
            i = past_literal(arg, i)
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif depth == 0 and c == "?" and question < 0:
            question = i
        elif depth == 0 and c == ":" and question >= 0 and arg[i - 1] != ":" and arg[i + 1:i + 2] != ":":
            return arg[question + 1:i], arg[i + 1:]
        i += 1
    return None


def project_files():
    for d in SOURCE_DIRS:
        base = os.path.join(ROOT, d)
        for folder, dirs, files in os.walk(base):
            dirs[:] = [x for x in dirs if not x.startswith("build")]
            for f in files:
                if f.endswith(EXTENSIONS):
                    yield os.path.join(folder, f)


def in_class_body(text, pos):
    """Whether pos lies directly inside the braces of a struct, class or union."""
    stack, last = [], 0
    for i in range(pos):
        c = text[i]
        if c == "{":
            head = text[last:i]
            stack.append(re.search(r"\b(struct|class|union)\b[^(){};]*$", head) is not None)
            last = i + 1
        elif c == "}":
            if stack:
                stack.pop()
            last = i + 1
        elif c == ";":
            last = i + 1
    return bool(stack) and stack[-1]


def is_text_parameter(param):
    return re.search(r"\bchar\s*\*", param) is not None


DEFINITION = re.compile(
    r"\b(\w+)\s*\(([^;{}()]*)\)\s*(?:const\s*)?(?:__attribute__\s*\(\([^;{]*?\)\)\s*)?\{")


def declarations(texts):
    """Per file, name -> (0-based index of the format among the arguments, names of the
    format parameter). A header's declarations hold everywhere, a source file's in itself."""
    shared, local = {}, {}
    for path, text in texts.items():
        table = shared if path.endswith((".h", ".hpp")) else local.setdefault(path, {})
        for m in DECLARATION.finditer(text):
            name, params, fmt = m.group(1), split_top_level(m.group(2)), int(m.group(3))
            named = [p for p in params if p != "..."]
            # A member function counts 'this' as argument 1.
            index = fmt - 2 if in_class_body(text, m.start()) else fmt - 1
            if index < 0 or index >= len(named) or not is_text_parameter(named[index]):
                continue
            entry = table.setdefault(name, (index, set()))
            entry[1].update(re.findall(r"(\w+)\s*$", named[index]))
    return {path: {**shared, **local.get(path, {})} for path in texts}


def check(texts, decls):
    faults = []
    for path, text in texts.items():
        table = decls[path]
        if not table:
            continue
        # Definitions of printf-like functions, whose format parameter is handed on inside.
        definitions = []
        for m in DEFINITION.finditer(text):
            if m.group(1) in table:
                params = [p for p in split_top_level(m.group(2)) if p != "..."]
                index = table[m.group(1)][0]
                name = re.findall(r"(\w+)\s*$", params[index]) if index < len(params) else []
                definitions.append((m.end(), name[0] if name else None))
        call = re.compile(r"(?<![\w.>:])(" + "|".join(sorted(map(re.escape, table))) + r")\s*\(")
        for m in call.finditer(text):
            args, end = call_arguments(text, m.end() - 1)
            if args is None:
                continue
            index = table[m.group(1)][0]
            if index >= len(args):
                continue
            arg = args[index]
            # A declaration or definition, not a call.
            if re.search(r"\bchar\s*\*", arg):
                continue
            if is_literal(arg):
                continue
            inside = [name for start, name in definitions if start <= m.start()]
            if inside and arg == inside[-1]:
                continue
            line = text.count("\n", 0, m.start()) + 1
            rel = os.path.relpath(path, ROOT)
            faults.append(f"{rel}:{line}: {m.group(1)} takes a non-literal format ({arg}); "
                          f"pass such text as the argument of \"%s\"")
    return faults


def main(argv):
    paths = argv[1:] or list(project_files())
    texts = {}
    for p in sorted(set(paths) | set(project_files())):
        with open(p, encoding="utf-8", errors="replace") as f:
            texts[p] = strip_comments(f.read())
    decls = declarations(texts)
    chosen = {p: texts[p] for p in paths} if argv[1:] else texts
    faults = check(chosen, decls)
    count = len({name for table in decls.values() for name in table})
    for f in faults:
        print(f, file=sys.stderr)
    if faults:
        print(f"check_formats: {len(faults)} call(s) with a non-literal format", file=sys.stderr)
        return 1
    print(f"check_formats: {count} printf-like functions, every format a literal")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
