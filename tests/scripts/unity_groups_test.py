#!/usr/bin/env python3
"""The batch packer of scripts/unity_groups.py against small sources of its own."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "unity_groups.py")
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import unity_groups  # noqa: E402


def pack(files, size=16):
    """The batches (lists of names) that the script writes for the given sources."""
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        out = os.path.join(root, "groups.cmake")
        sources = [n for n in files if n.endswith(".cpp")]
        subprocess.run([sys.executable, SCRIPT, root, str(size), out] + sources, check=True)
        groups = {}
        count = None
        with open(out, encoding="utf-8") as f:
            for line in f:
                if line.startswith("set(TESSARO_UNITY_GROUPS "):
                    count = int(line.split()[1].rstrip(")\n"))
                elif line.startswith("set(TESSARO_UNITY_GROUP_"):
                    head, rest = line.rstrip(")\n").split(" ", 1)
                    groups[int(head[len("set(TESSARO_UNITY_GROUP_"):])] = rest.split()
        assert count == len(groups)
        return [groups[i] for i in range(count)]


class InternalNames(unittest.TestCase):
    def test_names_each_form_declares(self):
        cases = [
            ("namespace {\nint gEtat = 0;\nvoid Aide(int x) {}\n}\n", {"gEtat", "Aide"}),
            ("static int32_t Nb(Staff s) { return s.n; }\n", {"Nb"}),
            ("constexpr int16_t kOK = 1, kAnnuler = 2;\n", {"kOK", "kAnnuler"}),
            ("const Rect kVide = MakeRect(0, 0);\n", {"kVide"}),
            ("enum : int16_t { kJeu = 6, kFond };\n", {"kJeu", "kFond"}),
            ("struct Etat : Base { int champ; };\n", {"Etat"}),
            ("using S16 = int16_t;\ntypedef long Grand;\n", {"S16", "Grand"}),
            ("namespace moteur {\nnamespace {\nbool Valide(int v) { return v > 0; }\n}\n}\n",
             {"Valide"}),
        ]
        for text, names in cases:
            with self.subTest(text=text):
                self.assertEqual(unity_groups.internal_names(text), (names, False))

    def test_external_definitions_and_initializers_declare_nothing(self):
        text = ("#include \"a.h\"\nint32_t Dessine(Score* s) { return Calcule(s); }\n"
                "void Score::Mesure(int n) {}\nint gCompte = 0;\n"
                "static const int kReg = RegisterStateReset(Layer::kA, Remet);\n"
                "static_assert(sizeof(int) == 4, \"taille\");\n")
        self.assertEqual(unity_groups.internal_names(text), ({"kReg"}, False))

    def test_a_using_directive_is_seen(self):
        self.assertTrue(unity_groups.internal_names("using namespace themedraw;\n")[1])


class Packing(unittest.TestCase):
    def test_which_files_share_a_batch(self):
        cases = [
            ("unrelated names share",
             {"a.cpp": "namespace { int kA = 1; }\n", "b.cpp": "namespace { int kB = 2; }\n"},
             [["a.cpp", "b.cpp"]]),
            ("the same internal name parts them",
             {"a.cpp": "namespace { int gEtat; }\n", "b.cpp": "static int gEtat;\n"},
             [["a.cpp"], ["b.cpp"]]),
            ("a name the other file calls parts them",
             {"a.cpp": "static bool Valide(int v) { return v; }\n",
              "b.cpp": "int F(int v) { return Valide(v); }\n"},
             [["a.cpp"], ["b.cpp"]]),
            ("a name the other's header brings parts them",
             {"a.cpp": "constexpr int kTicksNoire = 480;\n",
              "b.cpp": "#include \"lib/Temps.h\"\nint G() { return 1; }\n",
              "lib/Temps.h": "#include \"Base.h\"\n",
              "lib/Base.h": "extern int kTicksNoire;\n"},
             [["a.cpp"], ["b.cpp"]]),
            ("a macro the other names parts them",
             {"a.cpp": "#define Largeur 12\nint Aire() { return Largeur; }\n",
              "b.cpp": "int Largeur(int w) { return w; }\n"},
             [["a.cpp"], ["b.cpp"]]),
            ("a using directive stays alone",
             {"a.cpp": "using namespace themedraw;\n", "b.cpp": "int X() { return 1; }\n",
              "c.cpp": "int Y() { return 2; }\n"},
             [["a.cpp"], ["b.cpp", "c.cpp"]]),
            ("each file goes to the first batch it fits",
             {"a.cpp": "static int gEtat;\n", "b.cpp": "static int gEtat;\n",
              "c.cpp": "static int kC;\n"},
             [["a.cpp", "c.cpp"], ["b.cpp"]]),
        ]
        for title, files, batches in cases:
            with self.subTest(title):
                self.assertEqual(pack(files), batches)

    def test_batches_keep_their_size(self):
        files = {"f%02d.cpp" % i: "static int k%d;\n" % i for i in range(5)}
        self.assertEqual(pack(files, size=2),
                         [["f00.cpp", "f01.cpp"], ["f02.cpp", "f03.cpp"], ["f04.cpp"]])


if __name__ == "__main__":
    unittest.main()
