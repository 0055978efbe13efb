#!/usr/bin/env python3
"""Checks the include edges of the sources against the layers.

Fails (exit 1, one line per fault) when a file includes a header of a layer above its
own, or breaks the platform rules of the toolkit: X11, FreeType and fontconfig headers
only in toolkit/x11/, ALSA headers only in toolkit/alsa/, the POSIX file and process
headers only in toolkit/posix/; a driver folder's headers only in that folder, the
neutral headers of toolkit/platform/ only inside the toolkit, and none of them (nor a
system platform header) in a public toolkit header; outside the toolkit, files are
opened and the environment read through the toolkit's calls (no fopen, no getenv).
Tests and benchmarks are exempt. Edges that exist today and cannot move yet are in
ALLOWED, each with the subsystem whose work removes it; the list only shrinks, and an
entry that no longer matches an include is reported too.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Layer of each top folder: a file may include headers of its own layer and below.
LAYERS = {
    "toolkit": 0,
    "tools": 0,
    "engine": 1,
    "formats": 2, "dialogs": 2, "voice": 2, "script": 2, "player": 2, "jukebox": 2,
    "online": 2,
    "app": 3,
}
EXEMPT = ("tests", "bench")

# The platform drivers: each system header family is reached from its folder alone, and a
# driver folder's headers from that folder alone. The rest of the toolkit reaches the
# drivers through the neutral headers of toolkit/platform/.
X11_HEADER = re.compile(r"^(X11/|ft2build\.h|freetype/|fontconfig/)")
ALSA_HEADER = re.compile(r"^(alsa/|sys/asoundlib\.h)")
POSIX_HEADERS = {"unistd.h", "fcntl.h", "dirent.h", "sys/stat.h", "spawn.h", "sys/wait.h",
                 "sys/statvfs.h", "sys/ioctl.h", "sys/mman.h", "sys/uio.h", "sys/utsname.h",
                 "sys/syscall.h", "pwd.h", "mqueue.h", "poll.h", "ucontext.h"}
DRIVER_FOLDERS = ("toolkit/x11/", "toolkit/posix/", "toolkit/alsa/")
NEUTRAL_FOLDER = "toolkit/platform/"
# Calls that outside the toolkit go through the toolkit's files and environment calls.
SYSTEM_CALL = re.compile(r"(?<![\w.>:])(?:std::|::)?(fopen|freopen|getenv|secure_getenv)\s*\(")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# (including file, included header): the subsystem whose work removes the edge.
ALLOWED = {
    ("engine/tools/ScoreTools.cpp", "player/UpdateBlock.h"): "38 embedded player",
    ("engine/links/ScoreLinks.cpp", "player/UpdateBlock.h"): "38 embedded player",
    ("engine/score/Portee.cpp", "app/shell/Shell.h"): "15 application shell",
    ("engine/score/Portee.cpp", "app/shell/ShellServices.h"): "15 application shell",
    ("engine/score/Portee.cpp", "voice/Voice.h"): "31 singing synthesis",
    ("engine/score/MenusTemporaires.cpp", "app/palettes/PaletteDurees.h"): "25 palettes",
    ("engine/score/MenusTemporaires.cpp", "app/shell/ShellDialogs.h"): "15 application shell",
    ("engine/score/Evenements.cpp", "app/palettes/Palettes.h"): "25 palettes",
    ("engine/score/Evenements.cpp", "player/UpdateBlock.h"): "38 embedded player",
    ("engine/score/Evenements.cpp", "script/SymbolesScript.h"): "32 script engine",
    ("engine/score/Evenements.cpp", "voice/ChantPortee.h"): "31 singing synthesis",
    ("engine/score/ValeursSelection.cpp", "app/palettes/PaletteDurees.h"): "25 palettes",
    ("engine/score/ValeursSelection.cpp", "app/shell/ShellDialogs.h"): "15 application shell",
    ("engine/score/ValeursSelection.cpp", "app/shell/ShellServices.h"): "15 application shell",
    ("engine/score/ValeursSelection.cpp", "player/UpdateBlock.h"): "38 embedded player",
    ("engine/score/GrillePortee.cpp", "app/palettes/FenetresFlottantes.h"): "25 palettes",
    ("engine/score/GrillePortee.cpp", "app/shell/Confirmations.h"): "15 application shell",
    ("engine/score/LignesPortee.cpp", "app/shell/ShellDialogs.h"): "15 application shell",
    ("engine/score/Apercus.cpp", "app/shell/DocumentsCache.h"): "15 application shell",
    ("engine/score/Apercus.cpp", "dialogs/print/ReglagesImpression.h"): "30 standard dialogs and printing",
    ("engine/score/Apercus.cpp", "jukebox/ArchiveWeb.h"): "39 jukebox and web export",
    ("engine/score/EntreesEnregistrement.cpp", "app/shell/ShellDialogs.h"): "15 application shell",
    ("engine/score/Partition.cpp", "app/shell/ShellServices.h"): "15 application shell",
    ("engine/score/ChangementsReglages.cpp", "app/palettes/Palettes.h"): "25 palettes",
    ("engine/score/ChangementsReglages.cpp", "app/shell/ShellServices.h"): "15 application shell",
    ("engine/score/ChangementsReglages.cpp", "player/UpdateBlock.h"): "38 embedded player",
    ("engine/score/ChangementsReglages.cpp", "voice/ChantPortee.h"): "31 singing synthesis",
    ("engine/score/Armure.cpp", "app/shell/ShellServices.h"): "15 application shell",
    ("engine/score/Armure.cpp", "voice/ChantPortee.h"): "31 singing synthesis",
    ("engine/score/Armure.cpp", "voice/Voice.h"): "31 singing synthesis",
    ("engine/score/NumerosMesures.cpp", "app/shell/ShellDialogs.h"): "15 application shell",
    ("engine/score/NumerosMesures.cpp", "app/shell/ShellServices.h"): "15 application shell",
    ("engine/score/Tablature.cpp", "app/palettes/Dock.h"): "25 palettes",
    ("engine/score/PorteeList.cpp", "app/palettes/Dock.h"): "25 palettes",
    ("engine/score/PorteeList.cpp", "app/shell/Shell.h"): "15 application shell",
    ("engine/score/PorteeList.cpp", "app/shell/ShellServices.h"): "15 application shell",
    ("engine/score/PorteeList.cpp", "player/UpdateBlock.h"): "38 embedded player",
    ("engine/score/Document.cpp", "app/shell/Shell.h"): "15 application shell",
    ("engine/score/PreserveObjets.cpp", "app/shell/Shell.h"): "15 application shell",
    ("engine/score/Groupes.cpp", "app/shell/ShellServices.h"): "15 application shell",
    ("engine/score/Groupes.cpp", "player/UpdateBlock.h"): "38 embedded player",
    ("engine/score/Metrique.cpp", "app/shell/ShellServices.h"): "15 application shell",
    ("engine/score/Metrique.cpp", "dialogs/DocumentWindow.h"): "15 application shell",
    ("engine/score/Metrique.cpp", "player/UpdateBlock.h"): "38 embedded player",
    ("engine/score/PorteesChantees.cpp", "voice/ChantPortee.h"): "31 singing synthesis",
    ("engine/score/PorteesChantees.cpp", "voice/Voice.h"): "31 singing synthesis",
    ("engine/score/SuiviLecture.cpp", "app/palettes/PaletteDurees.h"): "25 palettes",
    ("engine/score/SuiviLecture.cpp", "app/shell/ShellDialogs.h"): "15 application shell",
    ("engine/score/SuiviLecture.cpp", "player/UpdateBlock.h"): "38 embedded player",
    ("engine/score/SuiviLecture.cpp", "voice/ChantPortee.h"): "31 singing synthesis",
    ("engine/score/Portee.h", "voice/EtatChant.h"): "31 singing synthesis",
    ("engine/score/PartieTablature.cpp", "app/palettes/Palettes.h"): "25 palettes",
    ("engine/score/PartieTablature.cpp", "app/shell/ShellDialogs.h"): "15 application shell",
    ("engine/score/PartieTablature.cpp", "app/shell/ShellServices.h"): "15 application shell",
    ("engine/score/SuppressionEvenements.cpp", "app/shell/Shell.h"): "15 application shell",
    ("engine/score/SuppressionEvenements.cpp", "app/shell/ShellServices.h"): "15 application shell",
    ("engine/score/SuppressionEvenements.cpp", "player/UpdateBlock.h"): "38 embedded player",
    ("engine/score/SuppressionEvenements.cpp", "voice/ChantPortee.h"): "31 singing synthesis",
    ("engine/score/PorteesAuPoint.cpp", "jukebox/RectsPortees.h"): "39 jukebox",
    ("engine/score/PorteeQueries.cpp", "voice/ChantPortee.h"): "31 singing synthesis",
    ("engine/score/EvenementsAuPoint.cpp", "app/shell/ShellServices.h"): "15 application shell",
    ("engine/score/EvenementsAuPoint.cpp", "player/UpdateBlock.h"): "38 embedded player",
    ("engine/score/EvenementsAuPoint.cpp", "voice/ChantPortee.h"): "31 singing synthesis",
    ("engine/score/ObjetsPortee.cpp", "player/UpdateBlock.h"): "38 embedded player",
    ("engine/score/PorteeKinds.cpp", "app/palettes/Dock.h"): "25 palettes",
    ("engine/score/PorteeKinds.cpp", "app/shell/ShellServices.h"): "15 application shell",
    ("engine/score/PorteeKinds.cpp", "player/UpdateBlock.h"): "38 embedded player",
    ("engine/score/TableMesures.cpp", "app/shell/Shell.h"): "15 application shell",
    ("engine/score/TableMesures.cpp", "dialogs/DocumentWindow.h"): "15 application shell",
    ("engine/score/TableMesures.cpp", "player/UpdateBlock.h"): "38 embedded player",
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


def is_public_header(rel):
    # A header of a toolkit folder other than the platform layer's.
    return (rel.startswith("toolkit/") and rel.endswith((".h", ".hpp"))
            and not rel.startswith(NEUTRAL_FOLDER) and driver_of(rel) is None)


def system_header_fault(rel, header):
    if X11_HEADER.match(header) and not rel.startswith("toolkit/x11/"):
        return f"platform header <{header}> outside toolkit/x11/"
    if ALSA_HEADER.match(header) and not rel.startswith("toolkit/alsa/"):
        return f"platform header <{header}> outside toolkit/alsa/"
    if header in POSIX_HEADERS and not rel.startswith("toolkit/posix/"):
        return f"<{header}> outside toolkit/posix/"
    return None


def project_header_fault(rel, top, header):
    driver = driver_of(header)
    if top != "toolkit" and (driver or header.startswith(NEUTRAL_FOLDER)):
        return f'"{header}": the platform layer is reached through toolkit headers'
    if driver and driver_of(rel) != driver:
        return f'"{header}": a driver header outside {driver} (use toolkit/platform/)'
    if is_public_header(rel) and header.startswith(NEUTRAL_FOLDER):
        return f'"{header}": a public toolkit header includes a platform header'
    return None


def strip_comments(line, in_block):
    out = []
    i = 0
    while i < len(line):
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
            if top in LAYERS and LAYERS[top] > 0:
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
                elif is_public_header(rel) and (X11_HEADER.match(header) or ALSA_HEADER.match(header)
                                                or header in POSIX_HEADERS):
                    found.append(where + f"<{header}>: a public toolkit header includes a platform header")
                continue
            target = header.split("/", 1)[0]
            fault = project_header_fault(rel, top, header)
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


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else ROOT
    found = faults(root)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
