// The program itself under the test X server: a run in a home of its own started with an
// argument vector, its window captured and clicked, its saved notes read back. Shared by the
// display tests that drive the real program.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/PartitionFichier.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "support/Attente.h"
#include "support/DocumentNatif.h"
#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/FenetreDeTitre.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "support/TestFonts.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/memory/IxelMemory.h"

namespace testsupport {

inline constexpr char kTitre[] = "Tessaro - 64 bit";


// A run of the program: its own home, fonts and install folder, its output in files.
struct Programme {
  testsupport::TempFolder home;
  std::string wixel = testsupport::BinaryDir() + "/resources/";
  std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  bool avecDisplay = true;
  bool langue = true;  // Langue.cfg holds English: the first run's chooser is not shown
  // False: the user's Palettes.cfg opens no palette and GENERAL.CFG turns the help balloon off
  // (the screen shows the score alone, but the help palette); true: a first start, the factory
  // layout of the install folder.
  bool palettesUsine = false;
  // True: the user's GENERAL.CFG opens files in the score view ("ForcerModePage" 2, the shipped
  // value opens them in the page view), for tests of what a file holds rather than its view.
  bool vueDefilee = false;
  // True: instruments keep the devices they name when a preview plays them ("ModeAdaptationInstrument"
  // 1, the shipped 2 forces the synthesizer), so a MIDI capture hears them.
  bool instrumentsGardes = false;
  std::string chemins = "/usr/bin:/bin";  // PATH: a folder of stand-in programs may come first
  std::string temporaire;  // TMPDIR when set: temporary files no other run clears
  std::string travail;     // the working folder of the run when set, else the test's own
  std::string programme = testsupport::BinaryDir() + "/tessaro";
  pid_t pid = -1;
  int status = -1;
  std::chrono::steady_clock::time_point lance;

  // The program copied alone into the folder: its start folder holds no "Piano.vor", so the
  // start opens no new document.
  void CopieDans(const std::string& folder) {
    programme = folder + "/tessaro";
    std::filesystem::copy_file(testsupport::BinaryDir() + "/tessaro", programme);
  }
  std::string racine;  // when set, the home and settings of another run: a second start of that run
  std::string Maison() const { return racine.empty() ? home.path : racine; }
  std::string Config() const { return Maison() + "/config"; }
  // Where the save dialog puts a score never saved before (the user's music folder).
  std::string DossierMusique() const { return Maison() + "/Vorlane Documents/Music"; }
  std::string DossierUtilisateur() const { return Config() + "/Vorlane"; }
  std::string Sortie() const { return home.path + "/out.txt"; }
  std::string Erreurs() const { return home.path + "/err.txt"; }

  void Prepare() {
    std::filesystem::create_directories(DossierUtilisateur());
    if (langue) {
      const unsigned char anglais[4] = {0x01, 0x02, 0x00, 0x01};
      testsupport::WriteFile(DossierUtilisateur() + "/Langue.cfg", anglais, sizeof anglais);
    }
    const std::string palettes = DossierUtilisateur() + "/Palettes.cfg";
    if (!palettesUsine && !std::filesystem::exists(palettes)) {
      const char vide[] = "\nDebugPalette \nFinPalette \n";
      testsupport::WriteFile(palettes, vide, sizeof vide - 1);
    }
  }

  void Lance(const std::vector<std::string>& args = {}) {
    const std::string general = DossierUtilisateur() + "/GENERAL.CFG";
    // The score view when asked; without palettes, no help balloon over the score the screens
    // are read from either.
    std::string cles;
    if (vueDefilee) cles += "ForcerModePage 2 \n";
    if (instrumentsGardes) cles += "ModeAdaptationInstrument 1 \n";
    if (!palettesUsine && std::filesystem::exists(DossierUtilisateur())) cles += "BulleAideActive 0 \nIsLigneAide 0 \n";
    if (!cles.empty() && !std::filesystem::exists(general)) {
      std::filesystem::create_directories(DossierUtilisateur());
      const std::string texte = "\nDebutPref \n" + cles + "FinPref \n";
      testsupport::WriteFile(general, texte.data(), texte.size());
    }
    static testsupport::TempFolder fonts;
    static std::string fontsConf = testsupport::UseTestFonts(fonts.path);
    std::vector<std::string> env = {"HOME=" + Maison(), "XDG_CONFIG_HOME=" + Config(), "WIXEL=" + wixel,
                                    "FONTCONFIG_FILE=" + fontsConf, "PATH=" + chemins,
                                    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=99",
                                    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=98",
                                    "IXEL_BOXES_TO_STDERR=1",
                                    // A digital output that the run's hardware settings do not name
                                    // (the machine may have no sound card) plays on the null device.
                                    "TESSARO_SORTIE_DIGIT=null"};
    if (avecDisplay && !display.empty()) env.push_back("DISPLAY=" + display);
    if (!temporaire.empty()) env.push_back("TMPDIR=" + temporaire);
    std::vector<std::string> argv = {programme};
    argv.insert(argv.end(), args.begin(), args.end());
    lance = std::chrono::steady_clock::now();
    pid = Spawn(argv, env, Sortie(), Erreurs(), travail);
    ASSERT_GT(pid, 0);
  }

  static pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                     const std::string& out, const std::string& err, const std::string& cwd = "") {
    return testsupport::SpawnProgram(args, env, out, err, cwd);
  }

  // Waits at most ms for the end (0: looks once); true when it ended (status holds its exit
  // status).
  bool Attend(int ms) {
    if (pid <= 0) return status >= 0;
    for (auto start = std::chrono::steady_clock::now();; Pause(5)) {
      int s = 0;
      if (waitpid(pid, &s, WNOHANG) == pid) {
        status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
        pid = -1;
        return true;
      }
      if (MsDepuis(start) >= ms) return false;
    }
  }

  // The program's window, found by its title; 0 when it does not come.
  Window Fenetre(int ms = 60000) {
    for (auto start = std::chrono::steady_clock::now(); MsDepuis(start) < ms; Pause(5)) {
      if (Window w = FenetreDeTitre(testsupport::OutsideDisplay(), kTitre)) return w;
      int s = 0;
      if (pid > 0 && waitpid(pid, &s, WNOHANG) == pid) {
        status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
        pid = -1;
        return 0;
      }
    }
    return 0;
  }

  static Window FenetreDeTitre(Display* d, const char* title) { return testsupport::FenetreDeTitre(d, title); }

  std::string TexteSortie() const { return testsupport::ReadFileText(Sortie()); }
  // Waits for the last line of the start; whether it came.
  bool AttendFinDemarrage(int ms = kAttenteMs) const {
    return AttendQue([&] { return TexteSortie().find("Init time") != std::string::npos; }, ms);
  }
  // Prepares and starts the program, then waits for its window and the end of its start;
  // the window, or 0 when none came.
  Window Demarre() {
    Prepare();
    Lance();
    Window w = Fenetre();
    if (w != 0) AttendFinDemarrage();
    return w;
  }
  std::string TexteErreurs() const { return testsupport::ReadFileText(Erreurs()); }

  ~Programme() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};


// A rectangle of the window as the display shows it, into `out` (its storage reused: the
// waits read the screen many times a second); empty when the server gave no image.
inline void CaptureDans(Window w, int x, int y, int width, int height, testsupport::Image* out) {
  const bool lue = OutsideRead(w, x, y, width, height, 0xFF000000u, &out->pixels);
  out->width = lue ? width : 0;
  out->height = lue ? height : 0;
}

inline testsupport::Image Capture(Window w, int x, int y, int width, int height) {
  testsupport::Image out;
  CaptureDans(w, x, y, width, height, &out);
  return out;
}

inline bool SansRapportSanitizer(const std::string& err) {
  return err.find("Sanitizer") == std::string::npos && err.find("runtime error") == std::string::npos;
}


// Longer than the double-click time: a click after it counts as a single click.
inline constexpr int kApresDoubleClicMs = 600;

// When the last click of the test's helpers ended.
inline std::chrono::steady_clock::time_point& FinDernierClic() {
  static std::chrono::steady_clock::time_point t{};
  return t;
}

// A click at a point of the window, the button held a moment: one xdotool run, so that no
// start of another process comes between the move and the button (the server takes them in
// order: the press comes where the pointer went). It comes once the double-click time has
// passed since the last click; for a caller that then waits for what the click does.
inline void CliqueEtAttendLeProgramme(Window w, Point p) {
  const double reste = kApresDoubleClicMs - MsDepuis(FinDernierClic());
  if (reste > 0) Pause(static_cast<int>(reste) + 1);
  testsupport::Xdotool({"mousemove", "--window", std::to_string(w), std::to_string(p.h), std::to_string(p.v),
                        "mousedown", "1", "sleep", "0.06", "mouseup", "1"});
  FinDernierClic() = std::chrono::steady_clock::now();
}

// The click, then the double-click time passes.
inline void Clique(Window w, Point p) {
  CliqueEtAttendLeProgramme(w, p);
  Pause(kApresDoubleClicMs);
}

// Waits until the menu opened by a click on a title is drawn over the place of one of its
// items (a loaded machine may open it well after the click); whether it came.
inline bool AttendMenuSur(Window w, Point item, const Image& avant) {
  return AttendQue([&] { return Capture(w, item.h - 20, item.v - 4, 40, 8).pixels != avant.pixels; });
}

// A click on a menu title, then on its item once the menu is drawn over the item's place;
// false when the menu did not come (the item is not clicked then).
inline bool ChoisitMenu(Window w, Point titre, Point item) {
  const Image avant = Capture(w, item.h - 20, item.v - 4, 40, 8);
  Clique(w, titre);
  if (!AttendMenuSur(w, item, avant)) return false;
  Clique(w, item);
  return true;
}

// The system clipboard's text once it reads `attendu` (xclip, its output in `dossier`), or the
// last text read when the wait ends.
inline std::string AttendPressePapiers(const std::string& dossier, const std::string& attendu, int ms = kAttenteMs) {
  const std::string sortie = dossier + "/clip.txt";
  std::string clip;
  AttendQue(
      [&] {
        RunProgram({"/usr/bin/xclip", "-o", "-selection", "clipboard"}, sortie);
        clip = ReadFileText(sortie);
        return clip == attendu;
      },
      ms);
  return clip;
}

// A new document of one treble staff over `mesures` 4/4 measures, its staff out; null when
// it cannot be made.
inline DocumentPartition* NouveauDocumentUnePortee(int16_t mesures, PorteeHandle* staff) {
  DocumentPartition* d = NouvelEnregistrementDocument();
  if (d == nullptr) return nullptr;
  PartitionHandle score = NouvellePartition(d);
  AjouteMesuresFin(score, mesures);
  (*score)->measureCount = mesures;
  *staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  return d;
}

// Appends one event of each pitch (-1 a rest), each `duration` long; false when one fails.
inline bool AjouteEvenementsPortee(PorteeHandle staff, std::initializer_list<int> pitches, int32_t duration) {
  for (int pitch : pitches) {
    const int32_t i = (*staff)->eventCount;
    if (!InsereEvenement(staff, i)) return false;
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + i, static_cast<int8_t>(pitch), duration);
  }
  return true;
}

// One staff of four 4/4 bars, quarters C, D, E and F in the first, written to the native file.
inline bool EcritPartitionQuatreNoires(const std::string& path) {
  PorteeHandle staff = nullptr;
  DocumentPartition* d = NouveauDocumentUnePortee(4, &staff);
  return d != nullptr && staff != nullptr && AjouteEvenementsPortee(staff, {60, 62, 64, 65}, 40320) &&
         EcritEtLibereDocument(path, d);
}

// Runs f on the document read from the native file at path; false when it does not read.
template <class F>
inline bool AvecDocumentDuFichier(const std::string& path, F f) {
  DocumentPartition* d = NouvelEnregistrementDocument();
  NouvellePartition(d);
  bool lu = false;
  if (OuvreFichier(path.c_str(), "rb")) {
    std::snprintf(d->path, sizeof d->path, "%s", path.c_str());
    lu = LitFichierPartition(d, true, false, false) && d->currentScore != nullptr;
    CloseFile();
  }
  if (lu) f(d);
  while (d->scoreCount > 0) SupprimePartitionDuDocument(d, d->scores[0]);
  LibereChampsFichierDocument(&d->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(d));
  return lu;
}

struct NoteLue {
  int32_t start;
  int pitch;
  int32_t duration;
  bool operator==(const NoteLue&) const = default;
};

// The notes and rests of a staff of the native score at path; empty when it does not read.
inline std::vector<NoteLue> NotesPortee(const std::string& path, int index) {
  std::vector<NoteLue> notes;
  AvecDocumentDuFichier(path, [&](DocumentPartition* d) {
    if ((*d->currentScore)->staffCount <= index) return;
    PorteeHandle staff = (*d->currentScore)->staves[index];
    const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
    for (int32_t i = 0; i < (*staff)->eventCount; ++i)
      if (ev[i].pitch >= -1) notes.push_back({GetDebutEvenement(staff, i), ev[i].pitch, ev[i].duration});
  });
  return notes;
}

// The tests of the program itself: they need the display, xdotool and the built program.
// Starts the program on its arguments and waits for its window, the end of its start and the
// focus (without a window manager the program reads the buttons only once focused); the
// window, or 0 when none came.
inline Window LanceEtAttend(Programme& p, const std::vector<std::string>& args) {
  // The pointer where the test before left it would draw an insertion preview or a help
  // balloon in the first captures: parked in the screen's far corner, out of the window.
  Xdotool({"mousemove", "10000", "10000"});
  p.Lance(args);
  Window w = p.Fenetre();
  if (w == 0) return 0;
  p.AttendFinDemarrage();
  Xdotool({"windowfocus", "--sync", std::to_string(w)});
  return w;
}

// A copy of the program prepared in its own folder (the test writes its files into p.home),
// then started: its window and that window's attributes.
struct ProgrammeLance {
  Programme p;
  TempFolder dossier;
  Window w = 0;
  XWindowAttributes a{};
  ProgrammeLance() {
    p.Prepare();
    p.CopieDans(dossier.path);
  }
  // Starts it as LanceEtAttend does and, with `settle`, waits until the first drawing has
  // settled; false when no window came.
  bool Lance(const std::vector<std::string>& args, bool settle = true) {
    w = LanceEtAttend(p, args);
    if (w == 0 || XGetWindowAttributes(OutsideDisplay(), w, &a) == 0) return false;
    if (settle) AttendStable([&] { return Capture(w, 0, 0, a.width, a.height); }, 300);
    return true;
  }
};

// Ctrl+Q: the program ends with status 0 and no sanitizer report.
inline void QuitteProprement(Programme& p, Window w) {
  Xdotool({"key", "--window", std::to_string(w), "ctrl+q"});
  // The leak check at the end takes seconds of a loaded machine.
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

// The pixels that differ between two captures.
inline int NbPixelsDifferents(const Image& a, const Image& b) {
  int n = 0;
  for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n;
}

// Opens a dialog from a menu item and waits until it stops changing; the top-left of its
// content (largeur x hauteur), found as the bottom-right of what changed on row 300 and on the
// column 100 pixels left of that right edge. fond: the window before.
inline Point OuvreDialogueMenu(Window w, Point titre, Point item, const Image& fond, int largeur, int hauteur) {
  auto ecran = [&] { return Capture(w, 0, 0, fond.width, fond.height); };
  const Image place = Capture(w, item.h - 20, item.v - 4, 40, 8);
  CliqueEtAttendLeProgramme(w, titre);
  if (!AttendMenuSur(w, item, place)) return Point{-1, -1};
  CliqueEtAttendLeProgramme(w, item);
  Image apres = fond;
  if (!AttendQue([&] { return NbPixelsDifferents(apres = ecran(), fond) > fond.width * fond.height / 20; }))
    return Point{-1, -1};
  auto px = [](const Image& i, int x, int y) { return i.pixels[static_cast<size_t>(y) * i.width + x]; };
  // The dialog's top left corner as the picture shows it, from its right edge on row 300 and,
  // down a column inside it, the first rows that match the background again (a window below
  // the dialog may change too as it loses the front: its scroll bars grey out).
  auto coin = [&](const Image& image) {
    int droite = image.width - 40;
    while (droite > 0 && px(fond, droite, 300) == px(image, droite, 300)) --droite;
    const int colonne = droite > 100 ? droite - 100 : 0;
    int bas = 300;
    auto pareille = [&](int y) { return y >= image.height || px(fond, colonne, y) == px(image, colonne, y); };
    while (bas + 1 < image.height && !(pareille(bas + 1) && pareille(bas + 2) && pareille(bas + 3))) ++bas;
    return Point{static_cast<int16_t>(bas + 1 - hauteur), static_cast<int16_t>(droite + 1 - largeur)};
  };
  // Drawn whole: the picture stopped changing and gives the same corner, inside the screen, twice
  // running (a dialog whose drawing pauses under load looks stable before its items are drawn).
  Point dernier{-1, -1};
  for (int essai = 0; essai < 120; ++essai) {
    Pause(250);
    Image encore = ecran();
    const bool stable = NbPixelsDifferents(encore, apres) < 200;
    apres = encore;
    if (!stable) continue;
    const Point c = coin(apres);
    if (c.v > 0 && c.h > 0 && c.v == dernier.v && c.h == dernier.h) return c;
    dernier = c;
  }
  return coin(apres);
}

class ProgrammeSousX : public ::testing::Test {
 protected:
  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    if (!HasXdotool()) GTEST_SKIP() << "xdotool is missing";
    ASSERT_NE(OutsideDisplay(), nullptr);
    ASSERT_TRUE(std::filesystem::exists(BinaryDir() + "/tessaro"));
  }
};

}  // namespace testsupport
