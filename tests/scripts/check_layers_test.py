#!/usr/bin/env python3
"""The engine checks of scripts/check_layers.py against small trees of their own."""
import os
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import check_layers  # noqa: E402


def tree(files):
    """A temporary tree holding the given files (path -> text)."""
    root = tempfile.TemporaryDirectory()
    for name, text in files.items():
        path = os.path.join(root.name, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return root


class Fold(unittest.TestCase):
    def test_cycles_of_the_top_folders(self):
        cases = [
            ("a chain has no cycle",
             {"engine/score/A.cpp": '#include "engine/utils/U.h"\n',
              "engine/utils/U.h": "", "engine/utils/U.cpp": '#include "engine/utils/U.h"\n'},
             []),
            # Each place is below the other's subfolder, the top folders meet in a cycle.
            ("a subfolder that includes its parent's caller",
             {"engine/tools/T.cpp": '#include "engine/editing/E.h"\n',
              "engine/editing/E.h": "",
              "engine/editing/sub/S.cpp": '#include "engine/tools/T.h"\n',
              "engine/tools/T.h": ""},
             ["editing", "tools", "editing"]),
            ("an include of its own top folder is no edge",
             {"engine/dialogs/x/X.cpp": '#include "engine/dialogs/y/Y.h"\n',
              "engine/dialogs/y/Y.h": '#include "engine/score/S.h"\n',
              "engine/score/S.h": ""},
             []),
        ]
        for name, files, cycle in cases:
            with self.subTest(name), tree(files) as root:
                found = check_layers.fold_faults(root)
                if not cycle:
                    self.assertEqual(found, [])
                    continue
                self.assertEqual(found[0].rsplit(": ", 1)[1], " -> ".join(cycle))
                # One line per edge of the cycle, naming the include that makes it.
                self.assertEqual(len(found), len(cycle))
                self.assertTrue(any("engine/editing/sub/S.cpp:1" in line for line in found[1:]))

    def test_figures_count_the_folded_cycle(self):
        files = {"engine/a/A.cpp": '#include "engine/b/B.h"\n', "engine/b/B.h": "",
                 "engine/b/x/X.cpp": '#include "engine/c/C.h"\n', "engine/c/C.h": "",
                 "engine/c/C.cpp": '#include "engine/a/A.h"\n', "engine/a/A.h": ""}
        with tree(files) as root:
            figures = check_layers.engine_figures(root)
        self.assertIn("engine top folders: 3", figures)
        self.assertIn("top folders in the largest include cycle: 3", figures)

    def test_the_engine_folds_without_a_cycle(self):
        self.assertEqual(check_layers.fold_faults(ROOT), [])


class Containers(unittest.TestCase):
    def test_a_folder_of_places_holds_places_only(self):
        with tree({"engine/dialogs/Loose.cpp": "", "engine/dialogs/unknown/U.cpp": "",
                   "engine/score/S.cpp": ""}) as root:
            found = [line for line in check_layers.engine_faults(root) if "dialogs" in line]
        self.assertEqual(found, ["engine/dialogs/Loose.cpp: a file in a folder that holds only places",
                                 "engine/dialogs/unknown/: folder missing from ENGINE_ORDER"])


class Reach(unittest.TestCase):
    # Six engine headers: a caller above the engine reaches at most two.
    FILES = {"engine/a/A1.h": '#include "engine/a/A2.h"\n', "engine/a/A2.h": '#include "A3.h"\n',
             "engine/a/A3.h": "", "engine/b/B1.h": "", "engine/b/B2.h": "", "engine/b/B3.h": "",
             "app/Far.cpp": '#include "engine/a/A1.h"\n',
             "workspace/Near.cpp": '#include "engine/b/B1.h"\n',
             "engine/b/Inside.cpp": '#include "engine/a/A1.h"\n#include "engine/b/B2.h"\n',
             "tools/t/Tool.cpp": '#include "engine/a/A1.h"\n#include "engine/b/B2.h"\n'}

    def test_a_caller_reaches_through_the_headers_it_includes(self):
        with tree(self.FILES) as root:
            reach, headers = check_layers.engine_reach(root)
            found = check_layers.reach_faults(root)
            figures = check_layers.reach_figures(root)
        # A bare include is found beside its file; the engine and the build tools are no callers.
        self.assertEqual((reach, headers), ({"app/Far.cpp": 3, "workspace/Near.cpp": 1}, 6))
        self.assertEqual(found, ["app/Far.cpp: reaches 3 of the engine's 6 headers, more than 2: "
                                 "include the headers that declare what it uses"])
        self.assertTrue(figures[0].endswith("largest 3 (app/Far.cpp), median 3, limit 2 of 6"))

    def test_no_caller_of_the_tree_reaches_too_far(self):
        self.assertEqual(check_layers.reach_faults(ROOT), [])


class Scripts(unittest.TestCase):
    def test_scripts_include_the_faces_only(self):
        cases = [
            ('"toolkit/core/T.h"', True), ('"script/Other.h"', True), ('"workspace/Workspace.h"', True),
            ('"engine/score/Clef.h"', True), ('"engine/score/Score.h"', True), ("<vector>", True),
            ('"workspace/Documents.h"', False), ('"engine/score/Portee.h"', False),
            ('"formats/abc/Abc.h"', False), ('"engine/nomain/N.h"', False),
        ]
        for header, allowed in cases:
            files = {"engine/score/Score.h": "// Public headers of engine/score/:\n//   Clef.h\n",
                     "engine/score/Clef.h": "", "engine/score/Portee.h": "",
                     "script/S.cpp": f"#include {header}\n"}
            with self.subTest(header), tree(files) as root:
                found = check_layers.script_faults(root)
            self.assertEqual(found, [] if allowed else [
                f"script/S.cpp:1: {header}: scripts include the toolkit, workspace/Workspace.h and "
                "the engine's faces only"])


if __name__ == "__main__":
    unittest.main()
