#!/usr/bin/env python3
"""Packs the library sources that cannot join the ordinary unity batches into batches of
their own, each batch of files whose internal names cannot meet.

Usage: unity_groups.py SOURCE_DIR BATCH_SIZE OUT_FILE FILE... (paths relative to SOURCE_DIR)

Writes OUT_FILE, a CMake file setting TESSARO_UNITY_GROUP_<n> (n from 0) to the files of each
batch, and TESSARO_UNITY_GROUPS to their count. Two files may share a batch when neither
defines, at namespace scope, an internal name (anonymous namespace, static, const or
constexpr, a type, alias or enumerator of the file) or a macro that the other's text or the
project headers it includes name. A file with a namespace-scope `using namespace` stays
alone. The files are taken in the order given, each into the first batch it fits.
"""

import os
import re
import sys

WORD = re.compile(r"[A-Za-z_]\w*")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
DEFINE = re.compile(r"^\s*#\s*define\s+([A-Za-z_]\w*)", re.M)
TOKEN = re.compile(r'\d[\w.\']*|[A-Za-z_]\w*|::|->|[{}()\[\];,=<>:]|"[^"]*"|\S')
TYPE_WORDS = {"struct", "class", "union", "enum"}
SKIP_WORDS = {"const", "constexpr", "static", "inline", "extern", "volatile", "unsigned",
              "signed", "long", "short", "int", "char", "bool", "float", "double", "void",
              "auto", "operator", "template", "typename", "noexcept", "override", "final",
              "decltype", "sizeof", "return", "thread_local", "mutable", "alignas",
              "constinit", "consteval", "explicit", "friend", "virtual", "register"}


def strip(text):
    """The text without comments, string and character literals (lines kept)."""
    out = re.sub(r"//[^\n]*|/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text,
                 flags=re.S)
    out = re.sub(r'R"(\w*)\(.*?\)\1"', '""', out, flags=re.S)
    return re.sub(r'"(\\.|[^"\\\n])*"|\'(\\.|[^\'\\\n])*\'', '""', out)


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


class Scanner:
    def __init__(self, root):
        self.root = root
        self.header_words = {}

    def resolve(self, including, name):
        for base in (os.path.dirname(including), self.root):
            path = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(path):
                return path
        return None

    def words_with_headers(self, path):
        """The words of a file and of every project header it includes, transitively."""
        seen, todo, words = set(), [path], set()
        while todo:
            p = todo.pop()
            if p in seen:
                continue
            seen.add(p)
            cached = self.header_words.get(p)
            if cached is None:
                text = read(p)
                cached = (set(WORD.findall(strip(text))),
                          [q for q in (self.resolve(p, n) for n in INCLUDE.findall(text)) if q])
                self.header_words[p] = cached
            words |= cached[0]
            todo.extend(cached[1])
        return words


def statement_names(tokens, internal_scope):
    """The internal names a namespace-scope statement declares (its tokens up to ';' or the
    '{' of a body)."""
    names = set()
    if not tokens:
        return names
    if tokens[0] == "using":
        if len(tokens) > 2 and tokens[2] == "=":
            names.add(tokens[1])
        elif tokens[-1] != "namespace" and WORD.fullmatch(tokens[-1] or ""):
            names.add(tokens[-1])
        return names
    if tokens[0] == "typedef":
        words = [t for t in tokens if WORD.fullmatch(t)]
        if words:
            names.add(words[-1])
        return names
    for i, t in enumerate(tokens[:-1]):
        if t in TYPE_WORDS and WORD.fullmatch(tokens[i + 1]) and tokens[i + 1] not in ("class", "struct"):
            names.add(tokens[i + 1])
        if t in TYPE_WORDS and tokens[i + 1] in ("class", "struct") and i + 2 < len(tokens):
            names.add(tokens[i + 2])
    # A type's definition names the type alone (not its base or underlying type).
    if names and tokens[-1] == "{" and "(" not in tokens and "=" not in tokens:
        return names
    if tokens[0] == "enum":
        return names
    # A const variable has internal linkage; a function returning a const value does not.
    head = tokens[:tokens.index("=")] if "=" in tokens else tokens
    internal = internal_scope or "static" in tokens or "constexpr" in tokens or (
        "const" in head and "(" not in head)
    if not internal:
        return names
    if tokens[0] == "static_assert":
        return names
    # The declarators: the word before '(', '=', '[', '{', ',' or the end, outside
    # brackets and initializers.
    depth, initializer = 0, False
    for i, t in enumerate(tokens + [";"]):
        if t in ("(", "[", "<", "{"):
            if depth == 0 and not initializer and t != "<":
                prev = tokens[i - 1] if i else ""
                before = tokens[i - 2] if i > 1 else ""
                if WORD.fullmatch(prev) and prev not in SKIP_WORDS and before not in ("::", ".", "->", "operator"):
                    names.add(prev)
            if depth == 0 and t == "{":
                initializer = True
            depth += 1
        elif t in (")", "]", ">", "}"):
            depth -= 1
        elif depth == 0 and t in ("=", ",", ";"):
            if not initializer:
                prev = tokens[i - 1] if i else ""
                before = tokens[i - 2] if i > 1 else ""
                if WORD.fullmatch(prev) and prev not in SKIP_WORDS and before not in ("::", ".", "->", "operator"):
                    names.add(prev)
            initializer = t == "="
    return names


def internal_names(text):
    """(internal names, whether a namespace-scope `using namespace` is there)."""
    tokens = TOKEN.findall("\n".join(l for l in strip(text).split("\n")
                                     if not l.lstrip().startswith("#")))
    names, stack, statement, uses = set(), [], [], False
    # stack: one entry per open brace: "ns", "anon", "enum" or "block"
    block_depth = 0
    for t in tokens:
        if block_depth:
            if t == "{":
                block_depth += 1
            elif t == "}":
                block_depth -= 1
            continue
        if stack and stack[-1] == "enum":
            if t == "}":
                stack.pop()
                statement = []
            elif WORD.fullmatch(t) and (not statement or statement[-1] == ","):
                names.add(t)
                statement.append(t)
            elif t == ",":
                statement = [","]
            else:
                statement.append(t)
            continue
        if t == "{":
            anon_scope = "anon" in stack
            if statement[:1] == ["namespace"] or statement[:1] == ["inline"] and statement[1:2] == ["namespace"]:
                stack.append("anon" if statement[-1] == "namespace" else "ns")
            elif statement[:1] == ["extern"] and len(statement) <= 2:
                stack.append("ns")
            elif "enum" in statement and "(" not in statement and "=" not in statement:
                names |= statement_names(statement + ["{"], anon_scope)
                scoped = "class" in statement or "struct" in statement
                if scoped:
                    block_depth = 1
                else:
                    stack.append("enum")
            else:
                names |= statement_names(statement + ["{"], anon_scope)
                block_depth = 1
            statement = []
        elif t == "}":
            if stack:
                stack.pop()
            statement = []
        elif t == ";":
            if statement[:2] == ["using", "namespace"]:
                uses = True
            names |= statement_names(statement, "anon" in stack)
            statement = []
        else:
            statement.append(t)
    return names, uses


def main():
    root, size, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    files = sys.argv[4:]
    scanner = Scanner(root)
    info = []
    for rel in files:
        path = os.path.join(root, rel)
        text = read(path)
        names, uses = internal_names(text)
        names |= set(DEFINE.findall(text))
        info.append((rel, names, scanner.words_with_headers(path), uses))
    groups = []  # [files, names, words]
    for rel, names, words, uses in info:
        target = None
        if not uses:
            for g in groups:
                if g[3] or len(g[0]) >= size:
                    continue
                if names & g[2] or g[1] & words:
                    continue
                target = g
                break
        if target is None:
            target = [[], set(), set(), uses]
            groups.append(target)
        target[0].append(rel)
        target[1] |= names
        target[2] |= words
    lines = ["# Written by scripts/unity_groups.py at configure time."]
    for i, g in enumerate(groups):
        lines.append("set(TESSARO_UNITY_GROUP_%d %s)" % (i, " ".join(g[0])))
    lines.append("set(TESSARO_UNITY_GROUPS %d)" % len(groups))
    text = "\n".join(lines) + "\n"
    if not os.path.exists(out) or read(out) != text:
        with open(out, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
