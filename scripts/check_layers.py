#!/usr/bin/env python3
"""Checks the include edges of the sources against the layers.

Fails (exit 1, one line per fault) when a file includes a header of a layer above its
own, when code outside the platform layer includes an X11, FreeType, fontconfig or
ALSA header, when code outside toolkit/ includes the POSIX file and process headers,
or when code outside toolkit/ includes the toolkit's platform layer (toolkit/x11/).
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

# Folders that may reach the platform libraries; the sound layer joins when it is built.
PLATFORM_FOLDERS = ("toolkit/x11/",)
PLATFORM_HEADER = re.compile(r"^(X11/|ft2build\.h|freetype/|fontconfig/|alsa/|sys/asoundlib\.h)")
POSIX_HEADERS = {"unistd.h", "fcntl.h", "dirent.h", "sys/stat.h", "spawn.h", "sys/wait.h"}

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


def faults(root):
    found = []
    used = set()
    for rel in sources(root):
        top = rel.split("/", 1)[0]
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, header = m.groups()
            where = f"{rel}:{number}: "
            if kind == "<":
                if PLATFORM_HEADER.match(header) and not rel.startswith(PLATFORM_FOLDERS):
                    found.append(where + f"platform header <{header}> outside the platform layer")
                if header in POSIX_HEADERS and top != "toolkit":
                    found.append(where + f"<{header}> outside toolkit/")
                continue
            target = header.split("/", 1)[0]
            if header.startswith("toolkit/x11/") and top != "toolkit":
                found.append(where + f'"{header}": the platform layer is reached through toolkit headers')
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
