#!/usr/bin/env python3
"""Checks the include edges of the sources against the layers.

Fails (exit 1, one line per fault) when a file includes a header of a layer above its
own, or breaks the platform rules of the toolkit: X11, FreeType and fontconfig headers
only in toolkit/x11/, ALSA headers only in toolkit/alsa/, the SVG library's (librsvg, glib,
cairo) only in toolkit/svg/, the POSIX file and process
headers only in toolkit/posix/; a driver folder's headers only in that folder, the
neutral headers of toolkit/platform/ only inside the toolkit, and none of them (nor a
system platform header) in a public toolkit header; outside the toolkit, files are
opened and the environment read through the toolkit's calls (no fopen, no getenv).
In the engine, a file includes headers of its own place and of places below it in
ENGINE_ORDER, and the engine folded into its top folders has no include cycle (a fault lists
the cycle with an include for each of its steps). Tests and benchmarks are exempt. Edges
that exist today and cannot move yet are in ALLOWED, each with the subsystem whose work
removes it; the list only shrinks, and an entry that no longer matches an include is
reported too. With --figures, prints the
engine's figures instead: its places, the allowed includes against its order, the pairs of
places that include each other, the largest include cycle (of its places, and of the engine
folded into its top folders) and the headers in module faces.
"""

import os
import re
import sys

from source_text import copy_plain

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Layer of each top folder: a file may include headers of its own layer and below.
LAYERS = {
    "toolkit": 0,
    "engine": 1,
    # Build-time tools may write their data through the engine (the model scores) and the
    # formats (the music font's SVG font).
    "tools": 4,
    # The open documents, the input state and the named commands, below every caller.
    "workspace": 2,
    # The middle layer in its own order: the standard dialogs, then the file formats (their
    # export asks for pages through the print dialogs), the singing voice, the scripts (which
    # drive all of these), the embedded player, the jukebox, the online services.
    "dialogs": 3, "formats": 4, "voice": 5, "script": 6, "player": 7, "jukebox": 8,
    "online": 9,
    "app": 10,
}
EXEMPT = ("tests", "bench")

# The platform drivers: each system header family is reached from its folder alone, and a
# driver folder's headers from that folder alone. The rest of the toolkit reaches the
# drivers through the neutral headers of toolkit/platform/.
X11_HEADER = re.compile(r"^(X11/|ft2build\.h|freetype/|fontconfig/)")
ALSA_HEADER = re.compile(r"^(alsa/|sys/asoundlib\.h)")
SVG_HEADER = re.compile(r"^(librsvg/|glib\.h|glib/|glib-object\.h|gio/|gdk-pixbuf/|cairo\.h|cairo-)")
POSIX_HEADERS = {"unistd.h", "fcntl.h", "dirent.h", "sys/stat.h", "spawn.h", "sys/wait.h",
                 "sys/statvfs.h", "sys/ioctl.h", "sys/mman.h", "sys/uio.h", "sys/utsname.h",
                 "sys/syscall.h", "pwd.h", "mqueue.h", "poll.h", "ucontext.h"}
DRIVER_FOLDERS = ("toolkit/x11/", "toolkit/posix/", "toolkit/alsa/", "toolkit/svg/")
NEUTRAL_FOLDER = "toolkit/platform/"
# Calls that outside the toolkit go through the toolkit's files and environment calls.
SYSTEM_CALL = re.compile(r"(?<![\w.>:])(?:std::|::)?(fopen|freopen|getenv|secure_getenv)\s*\(")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# (including file, included header): the subsystem whose work removes the edge.
ALLOWED = {
}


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
                    path = os.path.join(folder, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/")


def driver_of(path):
    for folder in DRIVER_FOLDERS:
        if path.startswith(folder):
            return folder
    return None


def in_platform_layer(path):
    # toolkit/platform/ and the driver folders.
    return path.startswith(NEUTRAL_FOLDER) or driver_of(path) is not None


def system_header_fault(rel, header):
    if X11_HEADER.match(header) and not rel.startswith("toolkit/x11/"):
        return f"platform header <{header}> outside toolkit/x11/"
    if ALSA_HEADER.match(header) and not rel.startswith("toolkit/alsa/"):
        return f"platform header <{header}> outside toolkit/alsa/"
    if SVG_HEADER.match(header) and not rel.startswith("toolkit/svg/"):
        return f"platform header <{header}> outside toolkit/svg/"
    if header in POSIX_HEADERS and not rel.startswith("toolkit/posix/"):
        return f"<{header}> outside toolkit/posix/"
    return None


def project_header_fault(rel, top, header):
    driver = driver_of(header)
    if top != "toolkit" and (driver or header.startswith(NEUTRAL_FOLDER)):
        return f'"{header}": the platform layer is reached through toolkit headers'
    if driver and driver_of(rel) != driver:
        return f'"{header}": a driver header outside {driver} (use toolkit/platform/)'
    return None


# Where a comment or a string may open: the text between is copied at once.
LINE_SPECIAL = re.compile(r'//|/\*|"')


def strip_comments(line, in_block):
    out = []
    i = 0
    while i < len(line):
        if not in_block:
            i = copy_plain(line, i, LINE_SPECIAL, out)
            if i >= len(line):
                break
        if in_block:
            end = line.find("*/", i)
            if end < 0:
                return "".join(out), True
            i = end + 2
            in_block = False
        elif line.startswith("//", i):
            break
        elif line.startswith("/*", i):
            in_block = True
            i += 2
        elif line[i] == '"':
            end = i + 1
            while end < len(line) and line[end] != '"':
                end += 2 if line[end] == "\\" else 1
            out.append('""')
            i = end + 1
        else:
            out.append(line[i])
            i += 1
    return "".join(out), in_block


# The workspace has one face: outside workspace/, only its face header is included.
WORKSPACE_FACE = "workspace/Workspace.h"


def workspace_face_fault(rel, header):
    if header.startswith("workspace/") and header != WORKSPACE_FACE and not rel.startswith("workspace/"):
        return f'"{header}": the workspace is reached through {WORKSPACE_FACE}'
    return None


def faults(root):
    found = []
    used = set()
    for rel in sources(root):
        top = rel.split("/", 1)[0]
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        in_block = False
        for number, line in enumerate(lines, 1):
            where = f"{rel}:{number}: "
            if top in LAYERS and top not in ("toolkit", "tools"):
                code, in_block = strip_comments(line, in_block)
                call = SYSTEM_CALL.search(code)
                if call:
                    found.append(where + f"{call.group(1)}() outside the toolkit: use the toolkit's "
                                 "file and environment calls")
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, header = m.groups()
            if kind == "<":
                fault = system_header_fault(rel, header)
                if fault:
                    found.append(where + fault)
                continue
            target = header.split("/", 1)[0]
            fault = project_header_fault(rel, top, header) or workspace_face_fault(rel, header)
            if fault:
                found.append(where + fault)
            if target in LAYERS and top in LAYERS and LAYERS[target] > LAYERS[top]:
                if (rel, header) in ALLOWED:
                    used.add((rel, header))
                else:
                    found.append(where + f'"{header}" is in a layer above {top}/')
    for rel, header in sorted(set(ALLOWED) - used):
        found.append(f'{rel}: allowed edge to "{header}" no longer exists: take it off ALLOWED')
    return found


# ---- The engine's internal order ----
# engine/ folders from the ground floor up, set by role: a file of engine/ may include
# headers of its own folder and of folders below it.
#   the model < the engine hooks < the codecs < the byte stream and native record codecs < paths,
#   language, preferences and utilities < audio and samples < chords, devices, instruments
#   < layout < staff types < drawing < text < dialog helpers < links < playback < score
#   files < editing < selection < score tools < the dialogs (engine/dialogs/)
# A subfolder listed in ENGINE_PLACES is a place of its own (its files are not in their
# parent's place); a new folder gets its place here by its role. Includes against the order
# are in ENGINE_ALLOWED, each with the subsystem whose work removes it; the list only shrinks.
ENGINE_ORDER = ("synth", "score", "hooks", "codecs", "stream", "paths", "language", "marks", "prefs", "utils", "audio", "samples", "chords",
                "devices", "instruments", "layout", "stafftypes", "drawing", "diagrams", "markdrawing", "text", "chordlines", "dialoghelpers", "links", "misc",
                "playback", "files", "editing", "tablature", "lyrics", "selection", "measures",
                "rhythmband", "accompanimentband", "pitch", "symbolchanges", "tools", "tools/pianoroll",
                "tools/settings", "markediting", "dynamics", "tools/accompaniment", "tools/fit", "tools/interpretation", "tools/page",
                "click", "dialogs/common", "dialogs/symbol", "dialogs/patterns", "dialogs/tools", "dialogs/samples", "dialogs/instruments", "dialogs/drawing",
                "dialogs/editing", "dialogs/links", "dialogs/text")
# Subfolders that are places of their own in ENGINE_ORDER.
ENGINE_PLACES = ("tools/page", "tools/pianoroll", "tools/settings", "tools/fit", "tools/interpretation", "tools/accompaniment",
                 "dialogs/common", "dialogs/symbol", "dialogs/patterns", "dialogs/tools", "dialogs/samples", "dialogs/instruments",
                 "dialogs/drawing", "dialogs/editing", "dialogs/links", "dialogs/text")
# Top folders that hold only places of their own, no files.
ENGINE_CONTAINERS = ("dialogs",)

# Subsystem of each engine folder, named by the entries of ENGINE_ALLOWED.
ENGINE_SUBSYSTEMS = {
    "synth": "20 playback",
    "score": "2 score model", "codecs": "28 audio files", "stream": "4 score files", "links": "3 links and rules", "text": "3 text",
    "selection": "3 selection and clipboard", "files": "4 score files",
    "dialoghelpers": "11 dialog helpers", "paths": "11 paths and resources",
    "language": "11 interface language", "drawing": "12 drawing primitives",
    "layout": "13 page layout", "stafftypes": "14 staff types", "prefs": "16 preferences",
    "editing": "17 editing commands", "tools": "18 score tools", "utils": "19 engine utilities",
    "playback": "20 playback", "devices": "21 sound devices", "samples": "22 samples", "dialogs/samples": "22 samples",
    "instruments": "23 instruments", "dialogs/instruments": "23 instruments", "chords": "24 chords", "chordlines": "24 chords", "diagrams": "24 chords", "marks": "24 marks", "markdrawing": "24 marks", "markediting": "24 marks", "dynamics": "24 dynamics", "tablature": "24 tablature", "misc": "24 chords", "audio": "28 audio files",
    "hooks": "15 application shell", "click": "18 score tools", "tools/pianoroll": "18 score tools",
    "tools/settings": "18 score tools", "tools/fit": "18 score tools", "tools/interpretation": "18 score tools", "tools/page": "18 score tools", "pitch": "17 editing commands", "measures": "17 editing commands",
    "lyrics": "18 score tools", "symbolchanges": "17 editing commands",
    "dialogs/symbol": "16 preferences", "rhythmband": "17 editing commands", "accompanimentband": "12 drawing primitives",
    "tools/accompaniment": "18 score tools", "dialogs/patterns": "16 preferences",
    "dialogs/tools": "18 score tools", "dialogs/drawing": "12 drawing primitives",
    "dialogs/editing": "17 editing commands", "dialogs/links": "3 links and rules",
    "dialogs/common": "11 dialog helpers", "dialogs/text": "3 text",
}

ENGINE_ALLOWED = {
}


def engine_folder(path):
    parts = path.split("/")
    if len(parts) < 3 or parts[0] != "engine":
        return None
    for place in ENGINE_PLACES:
        if path.startswith("engine/" + place + "/"):
            return place
    return parts[1]


def engine_edges_against_order(root):
    """(including file, included header) of engine/ includes against ENGINE_ORDER, with the
    line of each; folders missing from the order are left to engine_faults."""
    rank = {name: i for i, name in enumerate(ENGINE_ORDER)}
    edges = {}
    for rel in sources(root):
        lower = engine_folder(rel)
        if lower is None:
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m or m.group(1) != '"':
                    continue
                upper = engine_folder(m.group(2))
                if upper is None or upper == lower:
                    continue
                if lower in rank and upper in rank and rank[upper] > rank[lower]:
                    edges.setdefault((rel, m.group(2)), number)
    return edges


# The synthesizer renders from what it is given: its files include its own headers and the
# toolkit's core, memory and threads, nothing else of the project.
SYNTH_FOLDER = "engine/synth/"
SYNTH_REACHES = ("engine/synth/", "toolkit/core/", "toolkit/memory/", "toolkit/threads/")


def folder_includes(root, folder):
    """(file, line number, header) of each quoted include in the files below folder."""
    for rel in sources(root):
        if not rel.startswith(folder):
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if m and m.group(1) == '"':
                    yield rel, number, m.group(2)


def synth_faults(root):
    return [f'{rel}:{number}: "{header}": the synthesizer reaches only its own headers and the '
            "toolkit's core, memory and threads"
            for rel, number, header in folder_includes(root, SYNTH_FOLDER)
            if not header.startswith(SYNTH_REACHES)]


def engine_faults(root):
    found = synth_faults(root)
    for name in sorted(os.listdir(os.path.join(root, "engine"))):
        if not os.path.isdir(os.path.join(root, "engine", name)) or name in ENGINE_ORDER:
            continue
        if name not in ENGINE_CONTAINERS:
            found.append(f"engine/{name}/: folder missing from ENGINE_ORDER")
            continue
        for entry in sorted(os.listdir(os.path.join(root, "engine", name))):
            if not os.path.isdir(os.path.join(root, "engine", name, entry)):
                found.append(f"engine/{name}/{entry}: a file in a folder that holds only places")
            elif f"{name}/{entry}" not in ENGINE_ORDER:
                found.append(f"engine/{name}/{entry}/: folder missing from ENGINE_ORDER")
    edges = engine_edges_against_order(root)
    for (rel, header), number in sorted(edges.items()):
        if (rel, header) not in ENGINE_ALLOWED:
            found.append(f'{rel}:{number}: "{header}" is above engine/{engine_folder(rel)}/ in ENGINE_ORDER')
    for rel, header in sorted(set(ENGINE_ALLOWED) - set(edges)):
        found.append(f'{rel}: allowed engine edge to "{header}" no longer exists: take it off ENGINE_ALLOWED')
    return found


# ---- Stated interfaces ----
# A module's internal headers end in "Internal.h" or sit under an internal/ folder; only
# files of the module's own folder include them. A public header (any other) includes no
# platform header (X11, FreeType, fontconfig, ALSA, the POSIX file and process headers, the
# toolkit's platform layer outside it) and no internal header. Today's exceptions, each
# with the work that removes it; the list only shrinks.
INTERFACE_ALLOWED = {
    ("toolkit/dialogs/IxelDialogs.cpp", "toolkit/controls/ControlsInternal.h"): "9 dialogs and controls",
}


def is_internal_header(header):
    return header.endswith("Internal.h") or "/internal/" in header


def module_of(header):
    """The folder whose files may include an internal header."""
    if "/internal/" in header:
        return header.split("/internal/", 1)[0]
    return os.path.dirname(header)


def interface_faults(root):
    found = []
    used = set()

    def fault(rel, number, header, text):
        if (rel, header) in INTERFACE_ALLOWED:
            used.add((rel, header))
        else:
            found.append(f"{rel}:{number}: {text}")

    for rel in sources(root):
        public = rel.endswith((".h", ".hpp")) and not is_internal_header(rel)
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, header = m.groups()
                if kind == "<":
                    if public and (X11_HEADER.match(header) or ALSA_HEADER.match(header)
                                   or header in POSIX_HEADERS):
                        fault(rel, number, header, f"public header includes the platform header <{header}>")
                    continue
                if is_internal_header(header):
                    if not (os.path.dirname(rel) + "/").startswith(module_of(header) + "/"):
                        fault(rel, number, header, f'"{header}" is internal to {module_of(header)}/')
                    elif public:
                        fault(rel, number, header, f'public header includes the internal header "{header}"')
                elif public and in_platform_layer(header) and not in_platform_layer(rel):
                    fault(rel, number, header, f'public header includes the platform header "{header}"')
    for rel, header in sorted(set(INTERFACE_ALLOWED) - used):
        found.append(f'{rel}: allowed interface edge to "{header}" no longer exists: take it off INTERFACE_ALLOWED')
    return found


# ---- Module interfaces of the engine ----
# Each engine folder has a main header named after the module; the lines after
# "// Public headers of engine/<folder>/:" at its top list the folder's headers that other
# folders may include. The folder's other headers are internal to it: a caller outside
# includes the listed headers that declare what it uses (no header includes others only to
# hand them on).
ENGINE_MAIN_HEADERS = {
    "synth": "Synthe.h",
    "audio": "Audio.h", "codecs": "Codecs.h", "chords": "Chords.h", "chordlines": "LigneAccordsPortee.h", "diagrams": "Diagrams.h", "marks": "Marks.h", "markdrawing": "DessinMarques.h", "markediting": "EditionMarques.h", "dynamics": "Dynamics.h", "tablature": "TablatureFrettee.h", "misc": "Misc.h", "devices": "Devices.h",
    "dialoghelpers": "DialogHelpers.h", "drawing": "Drawing.h", "editing": "Editing.h",
    "files": "ScoreFiles.h", "hooks": "Hooks.h", "instruments": "Instruments.h", "dialogs/instruments": "DialogueInstrument.h",
    "language": "Language.h", "layout": "Layout.h", "links": "ScoreLinks.h", "paths": "Paths.h",
    "playback": "Playback.h", "prefs": "Prefs.h", "samples": "Samples.h", "dialogs/samples": "EditionEchantillons.h", "score": "Score.h", "stream": "Stream.h",
    "selection": "Selection.h", "stafftypes": "StaffTypes.h", "text": "Text.h",
    "tools": "ScoreTools.h", "utils": "EngineUtils.h", "click": "Click.h",
    "tools/settings": "ReglagesOutils.h", "tools/fit": "AjustementContenu.h", "tools/interpretation": "Interpretation.h", "tools/pianoroll": "DessinPianoRoll.h", "pitch": "Pitch.h", "measures": "InsertionMesures.h",
    "lyrics": "SyllabesPortee.h", "symbolchanges": "ModificationSymboles.h",
    "dialogs/symbol": "ReglagesSymbole.h", "rhythmband": "BandeRythmes.h", "accompanimentband": "BandeAccompagnements.h", "tools/page": "Page.h",
    "tools/accompaniment": "MotifsAccompagnement.h", "dialogs/patterns": "BibliothequeMotifs.h",
    "dialogs/tools": "Dialogues.h", "dialogs/drawing": "EditeurJeu.h",
    "dialogs/editing": "DialogueActionsMesure.h", "dialogs/links": "EditeurLois.h",
    "dialogs/common": "DialoguesCommuns.h", "dialogs/text": "DialogueMarquesTexte.h",
}
PUBLIC_MARK = "// Public headers of engine/"


def public_headers(root, folder):
    """The headers the folder's main header lists, None without a main header or list."""
    main = ENGINE_MAIN_HEADERS.get(folder)
    path = os.path.join(root, "engine", folder, main) if main else None
    if path is None or not os.path.isfile(path):
        return None
    listed = None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith(PUBLIC_MARK + folder + "/"):
                listed = {main}
            elif listed is not None and line.startswith("//   "):
                listed.update(line[5:].split())
            elif listed is not None:
                break
    return listed


def module_faults(root):
    found = []
    public = {}
    names = sorted(os.listdir(os.path.join(root, "engine"))) + list(ENGINE_PLACES)
    for name in names:
        if not os.path.isdir(os.path.join(root, "engine", name)) or name in ENGINE_CONTAINERS:
            continue
        public[name] = public_headers(root, name)
        if public[name] is None:
            main = ENGINE_MAIN_HEADERS.get(name, "<Module>.h")
            found.append(f"engine/{name}/{main}: main header with its public headers missing")
            continue
        for header in sorted(public[name]):
            if not os.path.isfile(os.path.join(root, "engine", name, header)):
                found.append(f"engine/{name}/{ENGINE_MAIN_HEADERS[name]}: listed header {header} does not exist")
    for rel in sources(root):
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m or m.group(1) != '"' or not m.group(2).startswith("engine/"):
                    continue
                header = m.group(2)
                folder = engine_folder(header)
                if folder is None or engine_folder(rel) == folder or public.get(folder) is None:
                    continue
                if header[len("engine/" + folder + "/"):] not in public[folder]:
                    found.append(f'{rel}:{number}: "{header}" is internal to engine/{folder}/: include a public '
                                 f"header or list it in engine/{folder}/{ENGINE_MAIN_HEADERS[folder]}")
    return found


def engine_top(path):
    """The top folder under engine/ of a path, None outside them."""
    parts = path.split("/")
    return parts[1] if len(parts) >= 3 and parts[0] == "engine" else None


def engine_include_pairs(root, folder_of):
    """(lower, upper) of the includes between engine folders as folder_of names them, each
    with its first include as (file, line, header)."""
    pairs = {}
    for rel in sources(root):
        lower = folder_of(rel)
        if lower is None:
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                upper = folder_of(m.group(2)) if m and m.group(1) == '"' else None
                if upper is not None and upper != lower:
                    pairs.setdefault((lower, upper), (rel, number, m.group(2)))
    return pairs


def include_cycle(pairs):
    """One cycle of the include pairs as a list of folders, its first folder again at its
    end; empty without one."""
    following = {}
    for lower, upper in sorted(pairs):
        following.setdefault(lower, []).append(upper)
    state = {}
    path = []

    def visit(name):
        state[name] = "open"
        path.append(name)
        for upper in following.get(name, ()):
            if state.get(upper) == "open":
                return path[path.index(upper):] + [upper]
            if upper not in state:
                cycle = visit(upper)
                if cycle:
                    return cycle
        state[name] = "done"
        path.pop()
        return []

    for name in sorted(following):
        if name not in state:
            cycle = visit(name)
            if cycle:
                return cycle
    return []


def fold_faults(root):
    """The engine folded into its top folders has no include cycle."""
    pairs = engine_include_pairs(root, engine_top)
    cycle = include_cycle(pairs)
    if not cycle:
        return []
    found = ["engine/: its top folders include each other in a cycle: " + " -> ".join(cycle)]
    for lower, upper in zip(cycle, cycle[1:]):
        rel, number, header = pairs[(lower, upper)]
        found.append(f'  {rel}:{number}: "{header}"')
    return found


def largest_cycle(pairs):
    """Folders in the largest include cycle of the pairs, 0 without a cycle."""
    places = sorted({a for a, _ in pairs} | {b for _, b in pairs})
    reach = {a: {b for x, b in pairs if x == a} for a in places}
    for k in places:  # transitive closure: a reaches b through k
        for a in places:
            if k in reach[a]:
                reach[a] |= reach[k]
    largest = max((sum(1 for b in places if b == a or (b in reach[a] and a in reach[b]))
                   for a in places), default=0)
    return places, (largest if largest > 1 else 0)


# ---- What a caller outside the engine reaches ----
# The engine headers a file of a layer above the engine reaches through its includes, directly
# or through the headers it includes. No caller reaches more than a share of the engine's
# headers; the share only goes down.
REACH_SHARE = (1, 3)


def include_graph(root):
    """Each source's quoted includes that name a file of the tree (a bare name is looked up
    beside the including file)."""
    graph = {}
    for rel in sources(root):
        targets = []
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for line in f:
                m = INCLUDE.match(line)
                if not m or m.group(1) != '"':
                    continue
                header = m.group(2)
                beside = os.path.join(os.path.dirname(rel), header)
                if not os.path.isfile(os.path.join(root, header)) and os.path.isfile(os.path.join(root, beside)):
                    header = beside
                targets.append(header)
        graph[rel] = targets
    return graph


def engine_reach(root):
    """{caller above the engine: number of engine headers it reaches}, and the number of
    engine headers."""
    graph = include_graph(root)
    reach = {}
    for rel in graph:
        top = rel.split("/", 1)[0]
        if LAYERS.get(top, 0) <= LAYERS["engine"] or top == "tools":
            continue
        seen, stack = set(), list(graph[rel])
        while stack:
            header = stack.pop()
            if header not in seen:
                seen.add(header)
                stack.extend(graph.get(header, ()))
        reach[rel] = sum(1 for h in seen if h.startswith("engine/"))
    headers = sum(1 for rel in graph if rel.startswith("engine/") and rel.endswith(".h"))
    return reach, headers


def reach_faults(root):
    reach, headers = engine_reach(root)
    limit = headers * REACH_SHARE[0] // REACH_SHARE[1]
    return [f"{rel}: reaches {count} of the engine's {headers} headers, more than {limit}: include "
            "the headers that declare what it uses" for rel, count in sorted(reach.items()) if count > limit]


# ---- The script layer ----
# Scripts drive the program through the workspace's face and the engine's faces: a file of
# script/ includes, of the project, only the toolkit, its own folder, workspace/Workspace.h
# and the headers the engine's main headers list.
SCRIPT_FOLDER = "script/"


def script_faults(root):
    found = []
    for rel, number, header in folder_includes(root, SCRIPT_FOLDER):
        if header.startswith(("toolkit/", SCRIPT_FOLDER)) or header == WORKSPACE_FACE:
            continue
        folder = engine_folder(header)
        listed = public_headers(root, folder) if folder else None
        if listed is None or header[len("engine/" + folder + "/"):] not in listed:
            found.append(f'{rel}:{number}: "{header}": scripts include the toolkit, '
                         f"{WORKSPACE_FACE} and the engine's faces only")
    return found


def engine_figures(root):
    """Lines of the engine's state: places, allowed includes against the order, pairs of
    places that include each other, the largest cycle of places, the same of the engine
    folded into its top folders, and the headers in faces."""
    pairs = engine_include_pairs(root, engine_folder)
    places, largest = largest_cycle(pairs)
    mutual = sum(1 for a, b in pairs if a < b and (b, a) in pairs)
    tops, folded = largest_cycle(engine_include_pairs(root, engine_top))
    headers = [rel for rel in sources(root) if rel.startswith("engine/") and rel.endswith(".h")]
    faces = sum(len(public_headers(root, name) or ()) for name in places)
    return [f"engine places: {len(places)}",
            f"allowed includes against the engine order: {len(ENGINE_ALLOWED)}",
            f"pairs of places that include each other: {mutual}",
            f"places in the largest include cycle: {largest}",
            f"engine top folders: {len(tops)}",
            f"top folders in the largest include cycle: {folded}",
            f"headers in module faces: {faces} of {len(headers)}"] + reach_figures(root)


def reach_figures(root):
    reach, headers = engine_reach(root)
    counts = sorted(reach.values())
    if not counts:
        return []
    worst = max(reach, key=lambda rel: (reach[rel], rel))
    median = counts[len(counts) // 2]
    return [f"engine headers a caller above the engine reaches: largest {reach[worst]} ({worst}), "
            f"median {median}, limit {headers * REACH_SHARE[0] // REACH_SHARE[1]} of {headers}"]


def main():
    args = [a for a in sys.argv[1:] if a != "--figures"]
    root = args[0] if args else ROOT
    if "--figures" in sys.argv[1:]:
        for line in engine_figures(root):
            print(line)
        return 0
    found = (faults(root) + engine_faults(root) + fold_faults(root) + interface_faults(root)
             + module_faults(root) + reach_faults(root) + script_faults(root))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
