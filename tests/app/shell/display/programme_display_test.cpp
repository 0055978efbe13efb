// The program itself under the test X server: started with an argument vector in a home of
// its own, found by its window title, driven with xdotool and ended as a user ends it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <mqueue.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/FenetreDeTitre.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/MenusProgramme.h"
#include "support/PartitionGravee.h"
#include "support/PartitionPiano.h"
#include "support/ProgrammeTessaro.h"
#include "support/ScorePixels.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "support/TestFonts.h"
#include "app/prefs/ReglagesGenerauxCfg.h"
#include "app/shell/Menus.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/PartitionFichier.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/Ligatures.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/events/IxelSingleInstance.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "app/shell/display/ProgrammeDisplayFixture.h"

namespace {

using namespace programmedisplay;

TEST_F(ProgrammeDisplay, StartsWithItsWindowAndEndsWithCtrlQ) {
  Programme p;
  p.Prepare();
  p.Lance();
  ASSERT_TRUE(testsupport::Xdotool({"search", "--sync", "--name", kTitre})) << p.TexteErreurs();
  Window w = p.Fenetre();
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  // The start has finished once its last line is out.
  p.AttendFinDemarrage();
  std::string out = p.TexteSortie();
  EXPECT_NE(out.find("*** Ostinel Starting time : "), std::string::npos) << out;
  EXPECT_NE(out.find("*** Ostinel Init time : "), std::string::npos) << out;
  EXPECT_TRUE(FileInstanceExiste(p));
  VerifieTitresBarre(w);
  // The menu bar with the titles of 'MBAR' 129, from the left edge.
  EXPECT_TRUE(testsupport::MatchesGolden("program_menu_bar", Capture(w, 0, 0, 720, 20), 40, 200));

  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  Clock::time_point quitte = Clock::now();
  ASSERT_TRUE(testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+q"}));
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q";
  EXPECT_LT(MsDepuis(quitte), 2000);
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(fs::exists(p.DossierUtilisateur() + "/AUTOLOAD.CFG"));
  EXPECT_FALSE(FileInstanceExiste(p));
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

// The new document's window: its title (message 60), frame, scroll bars and score area.
TEST_F(ProgrammeDisplay, ShowsTheNewDocumentInItsWindow) {
  Programme p;
  p.Prepare();
  p.Lance();
  Window w = p.Fenetre();
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  for (auto t = Clock::now(); MsDepuis(t) < testsupport::kAttenteMs && p.TexteSortie().find("Init time") == std::string::npos;) Pause(10);
  AttendCalme(w);
  // The window is fitted to its content: the full width of the screen below the menu bar.
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a));
  testsupport::Image image = Capture(w, 0, 0, a.width, 320);
  ASSERT_EQ(image.width, a.width);
  EXPECT_TRUE(testsupport::MatchesGolden("programme_document_window", image, 8, 400));
  EnvoieFermetureGestionnaire(w);
  ASSERT_TRUE(p.Attend(60000));
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

TEST_F(ProgrammeDisplay, TheWindowManagersCloseEndsItTheSameWay) {
  Programme p;
  Window w = p.Demarre();
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  EnvoieFermetureGestionnaire(w);
  ASSERT_TRUE(p.Attend(60000)) << "still running after WM_DELETE_WINDOW";
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(fs::exists(p.DossierUtilisateur() + "/AUTOLOAD.CFG"));
  EXPECT_FALSE(FileInstanceExiste(p));
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

// No display, or one that does not answer: one line naming it, a failure status, no window
// and nothing made in the user's folders.
TEST_F(ProgrammeDisplay, WithoutADisplayItSaysSoAndMakesNoUserFile) {
  struct Cas {
    bool avecDisplay;
    const char* display;
    const char* nomAttendu;
  } const cas[] = {{false, "", "DISPLAY is not set"}, {true, ":1999", "\":1999\""}};
  for (const Cas& c : cas) {
    Programme p;
    p.avecDisplay = c.avecDisplay;
    p.display = c.display;
    p.langue = false;
    p.Lance();
    ASSERT_TRUE(p.Attend(60000)) << c.display;
    EXPECT_NE(p.status, 0) << c.display;
    std::string err = p.TexteErreurs();
    EXPECT_NE(err.find(c.nomAttendu), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(fs::exists(p.Config())) << c.display;
    EXPECT_EQ(p.TexteSortie().find("Starting time"), std::string::npos);
  }
}

// A second start with the run's display, home and settings hands it a path and ends at once;
// the run opens it. The path.
std::string SecondDepartRemetUnChemin(Programme& premier) {
  Programme second;
  second.display = premier.display;
  second.racine = premier.Maison();
  std::string chemin = premier.home.path + "/Etude.vor";
  // A real score: a file that is not one would be refused with a message to answer.
  EXPECT_TRUE(testsupport::EcritPartitionPiano(chemin, 2));
  second.Lance({chemin});
  EXPECT_TRUE(second.Attend(testsupport::kAttenteMs)) << "the second start still runs";
  EXPECT_EQ(second.status, 0) << second.TexteErreurs();
  EXPECT_EQ(second.TexteSortie().find("Starting time"), std::string::npos);
  EXPECT_TRUE(AttendQue([&] { return Contient(premier.TexteSortie(), "[" + chemin + "]"); })) << premier.TexteSortie();
  return chemin;
}

TEST_F(ProgrammeDisplay, ASecondStartHandsItsPathToTheFirstAndEnds) {
  Programme premier;
  Window w = premier.Demarre();
  ASSERT_NE(w, 0u) << premier.TexteErreurs();

  SecondDepartRemetUnChemin(premier);

  EnvoieFermetureGestionnaire(w);
  ASSERT_TRUE(premier.Attend(60000));
  EXPECT_EQ(premier.status, 0);
}

// An X server of the test's own, stopped at the end; its name (":N"), empty when none started.
struct AutreServeurX {
  pid_t pid = -1;
  std::string nom;
  AutreServeurX() {
    int tube[2];
    if (pipe(tube) != 0) return;
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
      testsupport::MeurtAvecLeParent(parent);
      close(tube[0]);
      std::string fd = std::to_string(tube[1]);
      int nul = open("/dev/null", O_WRONLY);
      if (nul >= 0) dup2(nul, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(tube[1]);
    char c;
    std::string numero;
    while (pid > 0 && read(tube[0], &c, 1) == 1 && c != '\n') numero += c;
    close(tube[0]);
    if (!numero.empty()) nom = ":" + numero;
  }
  ~AutreServeurX() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

// The windows of the program's title on a display, once there are `n`.
std::vector<Window> AttendFenetres(Display* d, size_t n) {
  std::vector<Window> w;
  AttendQue([&] { return (w = testsupport::FenetresDeTitre(d, kTitre)).size() >= n; });
  return w;
}

// One copy runs per display and settings: a start on another display, or with another
// home, runs a program of its own instead of handing its paths over.
TEST_F(ProgrammeDisplay, CopiesOnTwoDisplaysOrWithTwoHomesEachRunTheirOwn) {
  AutreServeurX serveur;
  if (serveur.nom.empty()) GTEST_SKIP() << "no second X server could be started";
  Display* autre = XOpenDisplay(serveur.nom.c_str());
  ASSERT_NE(autre, nullptr);
  Programme ici, ailleurs, autreMaison;
  ailleurs.display = serveur.nom;
  const struct {
    Programme* p;
    Display* d;
    size_t fenetres;  // on that display once it runs
  } departs[] = {{&ici, testsupport::OutsideDisplay(), 1}, {&ailleurs, autre, 1},
                 {&autreMaison, testsupport::OutsideDisplay(), 2}};
  for (const auto& depart : departs) {
    depart.p->Prepare();
    depart.p->Lance();
    ASSERT_EQ(AttendFenetres(depart.d, depart.fenetres).size(), depart.fenetres) << depart.p->TexteErreurs();
  }
  for (Programme* p : {&ici, &ailleurs, &autreMaison}) {
    p->AttendFinDemarrage();
    EXPECT_TRUE(FileInstanceExiste(*p)) << p->display << " " << p->Maison();
    EXPECT_FALSE(p->Attend(0)) << p->TexteErreurs();
  }
  // Each copy takes what a later start of its own display and settings hands over.
  EXPECT_FALSE(Contient(ici.TexteSortie(), SecondDepartRemetUnChemin(autreMaison)));

  for (Display* d : {testsupport::OutsideDisplay(), autre})
    for (Window w : testsupport::FenetresDeTitre(d, kTitre)) EnvoieFermetureGestionnaire(w, d);
  for (Programme* p : {&ici, &ailleurs, &autreMaison}) {
    ASSERT_TRUE(p->Attend(60000)) << "still running after WM_DELETE_WINDOW: " << p->display << " " << p->Maison()
                                 << "\n" << p->TexteSortie() << p->TexteErreurs();
    EXPECT_EQ(p->status, 0) << p->TexteErreurs();
  }
  XCloseDisplay(autre);
}

// A copy of the build's install folder without the entries whose names begin with one of
// the prefixes (in the folder itself and in Rsrc/).
void CopieInstallationSans(const std::string& dest, const std::vector<std::string>& prefixes) {
  fs::copy(testsupport::BinaryDir() + "/resources", dest, fs::copy_options::recursive);
  for (const std::string& folder : {dest, dest + "/Rsrc"})
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::string nom = entry.path().filename().string();
      for (const std::string& prefix : prefixes)
        if (nom.rfind(prefix, 0) == 0) fs::remove_all(entry.path());
    }
}

// Runs the program from the install folder (a copy made by CopieInstallationSans) until it
// ends by itself; false when it still runs after 20 s.
// Each message of the start is an alert (dialog 128 before the language is known) that
// Return answers.
bool LanceJusquAFin(Programme& p, const std::string& installation) {
  p.wixel = installation + "/";
  p.Prepare();
  p.Lance();
  for (auto t = Clock::now(); MsDepuis(t) < testsupport::kAttenteMs;) {
    if (Window w = p.Fenetre(200)) {
      testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
      testsupport::Xdotool({"key", "--window", std::to_string(w), "Return"});
    }
    if (p.pid < 0 || p.Attend(300)) return true;
  }
  return false;
}

// A missing "Data/" is told and the start goes on; a missing resource file of the program
// ends the start with a message and a failure status.
TEST_F(ProgrammeDisplay, AMissingDataFolderIsToldAndAMissingResourceFileEndsTheStart) {
  {
    testsupport::TempFolder installation;
    CopieInstallationSans(installation.path, {"Data"});
    Programme p;
    p.wixel = installation.path + "/";
    p.Prepare();
    p.Lance();
    Window w = p.Fenetre();
    ASSERT_NE(w, 0u) << p.TexteErreurs();
    // The message is an alert: Return answers it and the start goes on.
    for (auto t = Clock::now(); MsDepuis(t) < testsupport::kAttenteMs && p.TexteSortie().find("Init time") == std::string::npos;) {
      testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
      testsupport::Xdotool({"key", "--window", std::to_string(w), "Return"});
      AttendQue([&] { return p.TexteSortie().find("Init time") != std::string::npos; }, 1000);
    }
    EXPECT_NE(p.TexteSortie().find("Init time"), std::string::npos);
    EXPECT_NE((p.TexteSortie() + p.TexteErreurs()).find("Can't find folder 'Data/'"), std::string::npos);
    EnvoieFermetureGestionnaire(w);
    ASSERT_TRUE(p.Attend(60000));
    EXPECT_EQ(p.status, 0);
  }
  {
    testsupport::TempFolder installation;
    CopieInstallationSans(installation.path, {"Tessaro"});
    Programme p;
    ASSERT_TRUE(LanceJusquAFin(p, installation.path));
    EXPECT_NE(p.status, 0);
    EXPECT_NE(p.TexteErreurs().find("Tessaro: a resource file of the program is missing"), std::string::npos)
        << p.TexteErreurs();
    EXPECT_EQ(p.TexteSortie().find("Starting time"), std::string::npos);
  }
}

// Without a language kit the two messages come in order, no window opens and the status
// says the start failed.
TEST_F(ProgrammeDisplay, WithoutALanguageKitItEndsWithItsMessages) {
  testsupport::TempFolder installation;
  CopieInstallationSans(installation.path, {"English", "Francais"});
  Programme p;
  ASSERT_TRUE(LanceJusquAFin(p, installation.path));
  EXPECT_NE(p.status, 0);
  std::string err = p.TexteErreurs();
  size_t premier = err.find("Previous language kit not found, locating valid language kit.");
  size_t second = err.find("No language kit found, please reinstall the program or download it again from our web site.");
  EXPECT_NE(premier, std::string::npos) << err;
  EXPECT_NE(second, std::string::npos) << err;
  EXPECT_LT(premier, second);
  EXPECT_EQ(p.TexteSortie().find("Starting time"), std::string::npos);
  EXPECT_TRUE(SansRapportSanitizer(err)) << err;
}

}  // namespace

// Start-up time (exec to the window mapped, to its menu bar drawn and to the new score drawn,
// polled every 5 ms) and the idle cost over 10 s without input; the figures are printed for
// bench/README.md.
TEST_F(ProgrammeDisplay, StartsQuicklyAndStaysQuietWhenIdle) {
  Programme p;
  p.Prepare();
  p.Lance();
  Window w = 0;
  double montre = -1, barre = -1, partition = -1;
  for (auto t = Clock::now(); MsDepuis(t) < testsupport::kAttenteMs && partition < 0; Pause(5)) {
    if (!w) w = Programme::FenetreDeTitre(testsupport::OutsideDisplay(), kTitre);
    if (!w) continue;
    XWindowAttributes a;
    if (montre < 0 && XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a) && a.map_state == IsViewable)
      montre = MsDepuis(p.lance);
    if (barre < 0 && FenetreDessinee(w)) barre = MsDepuis(p.lance);
    if (barre >= 0 && PartitionDessinee(w)) partition = MsDepuis(p.lance);
  }
  ASSERT_GE(barre, 0) << p.TexteErreurs();
  ASSERT_GE(partition, 0) << "the new score is never drawn\n" << p.TexteErreurs();
  p.AttendFinDemarrage();
  std::string out = p.TexteSortie();
  std::printf("start-up: window mapped %.0f ms, menu bar drawn %.0f ms, score drawn %.0f ms after exec; "
              "program's own lines:\n%s",
              montre, barre, partition, out.c_str());

  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  AttendCalme(w);
  // The quieter of two 5 s windows: a busy machine's passing stir does not count.
  double reveils = 1e9, cpu = 1e9;
  for (int fenetre = 0; fenetre < 2; ++fenetre) {
    Compteurs avant = LitCompteurs(p.pid);
    auto debut = Clock::now();
    Pause(5000);
    Compteurs apres = LitCompteurs(p.pid);
    double secondes = MsDepuis(debut) / 1000.0;
    reveils = std::min(reveils, static_cast<double>(apres.reveils - avant.reveils) / secondes);
    cpu = std::min(cpu, 100.0 * static_cast<double>(apres.ticks - avant.ticks) /
                            static_cast<double>(sysconf(_SC_CLK_TCK)) / secondes);
  }
  std::printf("idle: %.1f wake-ups/s of the main thread, %.2f %% of one core\n", reveils, cpu);
  // The loop waits 5 ticks when idle (12 turns a second) and asks the server nothing; the
  // timer thread sleeps while no task is armed.
  EXPECT_LT(reveils, 16.0);
  EXPECT_LT(cpu, 1.0);
  EnvoieFermetureGestionnaire(w);
  ASSERT_TRUE(p.Attend(60000));
  EXPECT_EQ(p.status, 0);
}

namespace {

// Releases Shift however the test ends.
struct ShiftTenu {
  bool tenu = false;
  void Presse() { tenu = testsupport::Xdotool({"keydown", "shift"}); }
  void Relache() {
    if (tenu) testsupport::Xdotool({"keyup", "shift"});
    tenu = false;
  }
  ~ShiftTenu() { Relache(); }
};

}  // namespace

// Shift held at the start skips the new document; with neither the last model nor
// "Piano.vor" beside the program the start goes on with the menu bar and no document window.
// Both end with Ctrl+Q as usual.
TEST_F(ProgrammeDisplay, StartsWithoutADocumentWhenShiftIsHeldOrNoModelIsFound) {
  struct Cas {
    const char* nom;
    bool shift;
    bool sansModele;
    bool document;
  } const cas[] = {{"plain start", false, false, true},
                   {"Shift held", true, false, false},
                   {"no model", false, true, false}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    testsupport::TempFolder dossier;
    Programme p;
    if (c.sansModele) p.CopieDans(dossier.path);
    ShiftTenu shift;
    if (c.shift) {
      shift.Presse();
      ASSERT_TRUE(shift.tenu);
    }
    Window w = p.Demarre();
    shift.Relache();
    ASSERT_NE(w, 0u) << p.TexteErreurs();
    ASSERT_NE(p.TexteSortie().find("Init time"), std::string::npos) << p.TexteErreurs();
    EXPECT_TRUE(AttendQue([&] { return FenetreDessinee(w); }));
    // Without a document, half a second shows none comes.
    const bool document = AttendQue([&] { return DocumentDessine(w); }, c.document ? testsupport::kAttenteMs : 500);
    EXPECT_EQ(document, c.document);

    testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
    ASSERT_TRUE(testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+q"}));
    ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q";
    EXPECT_EQ(p.status, 0) << p.TexteErreurs();
    EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
  }
}


// A file named on the command line opens in its window (a golden image of its staves);
// select all and Delete empty it and mark its title, undo brings the notes back as drawn,
// and after a second Delete Ctrl+S writes it through a backup with no temporary file left
// and takes the mark off. Ctrl+W closes it without a question, and Ctrl+Q ends the program
// with status 0, its start-up and crash markers gone and its usage times written.
TEST_F(ProgrammeDisplay, OpensTheFileOfTheCommandLineEditsSavesAndQuits) {
  Programme p;
  p.vueDefilee = true;
  p.Prepare();
  testsupport::TempFolder dossier, scores;
  p.CopieDans(dossier.path);
  const std::string chemin = scores.path + "/Etude.vor";
  EcritPartitionGraveeFichier(chemin);
  ASSERT_GT(NotesDuFichier(chemin), 0);
  const std::string avant = testsupport::ReadFileText(chemin);
  p.Lance({chemin});
  Window w = p.Fenetre();
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  p.AttendFinDemarrage();
  ASSERT_NE(p.TexteSortie().find("[" + chemin + "]"), std::string::npos) << p.TexteSortie();
  // The start has finished: only the marker of an unclean end stays while it runs.
  EXPECT_TRUE(fs::exists(p.DossierUtilisateur() + "/TessCrsh.txt"));
  EXPECT_FALSE(fs::exists(p.DossierUtilisateur() + "/TessoStartupErr.txt"));
  AttendCalme(w);
  const testsupport::Image ouvert = CaptureDocument(w), portees = CapturePortees(w);
  const testsupport::Image titre = CaptureTitre(w);
  EXPECT_TRUE(testsupport::MatchesGolden("programme_opened_score", ouvert, 8, 400));

  // Select all tints the staves; undo brings them back as drawn then, selection and all.
  ASSERT_TRUE(Touche(w, "ctrl+a"));
  EXPECT_TRUE(AttendQue([&] { return CapturePortees(w).pixels != portees.pixels; }))
      << "select all drew no selection";
  testsupport::AttendStable([&] { return CapturePortees(w); });
  const testsupport::Image choisies = CapturePortees(w);
  ASSERT_TRUE(Touche(w, "Delete"));
  EXPECT_TRUE(AttendQue([&] { return CaptureTitre(w).pixels != titre.pixels; }));
  AttendCalme(w);
  EXPECT_NE(CaptureDocument(w).pixels, ouvert.pixels);
  // The title ends with its check mark.
  const testsupport::Image marque = CaptureTitre(w);
  EXPECT_NE(marque.pixels, titre.pixels);
  EXPECT_TRUE(testsupport::MatchesGolden("programme_title_modified", marque, 8, 20));
  ASSERT_TRUE(Touche(w, "ctrl+z"));
  EXPECT_TRUE(AttendQue([&] { return CapturePortees(w).pixels == choisies.pixels; }))
      << "undo did not bring the staves back as drawn";
  ASSERT_TRUE(Touche(w, "ctrl+a"));
  ASSERT_TRUE(Touche(w, "Delete"));
  ASSERT_TRUE(Touche(w, "ctrl+s"));
  AttendQue([&] { return NotesDuFichier(chemin) == 0; });
  EXPECT_EQ(NotesDuFichier(chemin), 0);
  EXPECT_EQ(NomsDuDossier(scores.path), (std::vector<std::string>{"Etude.vor", "Etude.vor.bak"}));
  EXPECT_TRUE(testsupport::ReadFileText(scores.path + "/Etude.vor.bak") == avant) << "the backup is not the previous file";
  EXPECT_TRUE(AttendQue([&] { return CaptureTitre(w).pixels == titre.pixels; }))
      << "the saved document's title keeps its mark";

  ASSERT_TRUE(Touche(w, "ctrl+w"));
  EXPECT_TRUE(AttendDocument(w, false)) << "the saved document's window did not close";
  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q\n" << p.TexteSortie() << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_FALSE(fs::exists(p.DossierUtilisateur() + "/TessoStartupErr.txt"));
  EXPECT_FALSE(fs::exists(p.DossierUtilisateur() + "/TessCrsh.txt"));
  EXPECT_EQ(fs::file_size(p.DossierUtilisateur() + "/Tessaro.stat"), 12u);
  EXPECT_NE(testsupport::ReadFileText(p.DossierUtilisateur() + "/ALBUM.DAT").find("Etude.vor"), std::string::npos);
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

// An edit then Ctrl+W asks whether to save (a golden image of the question); "Don't Save"
// closes the window and leaves the file as it was. File > Open... opens it again through the
// file selector (by type-ahead and Return), and after Ctrl+W File > Recent files, item 1,
// opens it once more.
TEST_F(ProgrammeDisplay, DontSaveKeepsTheFileAndTheMenusOpenItAgain) {
  testsupport::TempFolder dossier;
  Programme p;
  p.vueDefilee = true;
  // The score in the user's documents folder, where the file selector opens (never in the
  // program's own folder).
  p.CopieDans(dossier.path);
  const std::string documents = p.home.path + "/Vorlane Documents";
  fs::create_directories(documents);
  const std::string chemin = documents + "/Etude.vor";
  EcritPartitionGraveeFichier(chemin);
  const std::string avant = testsupport::ReadFileText(chemin);
  p.Prepare();
  int16_t largeur = 0;
  Window w = LanceSurFichier(p, chemin, &largeur);
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  PointsFichier menu;
  ASSERT_EQ(RectanglesTitres(largeur, &menu).size(), 13u);
  ASSERT_GT(menu.recents.v, menu.ouvrir.v);
  const testsupport::Image titre = CaptureTitre(w);

  ASSERT_TRUE(Touche(w, "ctrl+a"));
  ASSERT_TRUE(Touche(w, "Delete"));
  const testsupport::Image sansQuestion = CaptureQuestion(w);
  ASSERT_TRUE(Touche(w, "ctrl+w"));
  EXPECT_TRUE(AttendQue([&] { return CaptureQuestion(w).pixels != sansQuestion.pixels; }));
  testsupport::AttendStable([&] { return CaptureQuestion(w); });
  EXPECT_TRUE(testsupport::MatchesGolden("programme_save_question", CaptureQuestion(w), 8, 200));
  Clique(w, kNePasSauver);
  EXPECT_TRUE(AttendDocument(w, false)) << "the window stayed after Don't Save";
  EXPECT_TRUE(testsupport::ReadFileText(chemin) == avant) << "Don't Save changed the file";
  std::vector<std::string> fichiers;
  for (const auto& e : fs::directory_iterator(documents))
    if (e.is_regular_file()) fichiers.push_back(e.path().filename().string());
  EXPECT_EQ(fichiers, (std::vector<std::string>{"Etude.vor"}));

  ASSERT_TRUE(ChoisitMenu(w, menu.titre, menu.ouvrir)) << "the File menu did not open";
  // The selector drawn (many shades where the desk has two).
  ASSERT_TRUE(AttendQue([&] { return PlusDeHuitCouleurs(w, 100, 100, 1000, 400); })) << "no file selector";
  auto selecteur = [&] { return Capture(w, 100, 100, 1000, 400); };
  testsupport::AttendStable(selecteur, 300);
  // Type-ahead picks the file and Return opens it. A busy machine may deliver the keys while
  // the selector still lists the folder: they are sent again until the score is in front.
  bool ouvert = false;
  for (int essai = 0; essai < 3 && !ouvert; ++essai) {
    testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
    // Return once the selector shows the file picked by the typed letters.
    const testsupport::Image liste = selecteur();
    testsupport::Xdotool({"type", "--delay", "80", "Et"});
    testsupport::AttendChangement(selecteur, liste, 0);
    testsupport::AttendStable(selecteur);
    testsupport::Xdotool({"key", "Return"});
    ouvert = AttendQue([&] { return CaptureTitre(w).pixels == titre.pixels; });
  }
  ASSERT_TRUE(ouvert) << "File > Open... opened no window";
  AttendCalme(w);
  EXPECT_TRUE(testsupport::MatchesGolden("programme_opened_score", CaptureDocument(w), 8, 400));

  ASSERT_TRUE(Touche(w, "ctrl+w"));
  ASSERT_TRUE(AttendDocument(w, false));
  const testsupport::Image sansMenu = Capture(w, menu.recents.h - 20, menu.recents.v - 4, 40, 8);
  Clique(w, menu.titre);
  ASSERT_TRUE(testsupport::AttendMenuSur(w, menu.recents, sansMenu)) << "the File menu did not open";
  Deplace(w, menu.recents);
  Deplace(w, Point{menu.recents.v, static_cast<int16_t>(menu.premierRecent.h - 30)});
  Clique(w, menu.premierRecent);
  EXPECT_TRUE(AttendQue([&] { return CaptureTitre(w).pixels == titre.pixels; }))
      << "File > Recent files, item 1, opened no window";

  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q";
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(testsupport::ReadFileText(chemin) == avant);
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

// Quitting with a modified score asks; Escape cancels and the program goes on with the
// score still open, a second Ctrl+Q and Return save it and end with status 0.
TEST_F(ProgrammeDisplay, QuitWithAModifiedScoreAsksAndCancelKeepsItRunning) {
  Programme p;
  p.Prepare();
  testsupport::TempFolder scores;
  const std::string chemin = scores.path + "/Etude.vor";
  EcritPartitionNotes(chemin);
  p.Lance({chemin});
  Window w = p.Fenetre();
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  p.AttendFinDemarrage();
  AttendCalme(w);
  // Each key's change drawn before the next: a question drops the keys sent before it is up.
  ASSERT_TRUE(ToucheAttendQuestion(w, "ctrl+a"));
  ASSERT_TRUE(ToucheAttendQuestion(w, "ctrl+x"));
  ASSERT_TRUE(ToucheAttendQuestion(w, "ctrl+q")) << "no save question";
  ASSERT_TRUE(ToucheAttendQuestion(w, "Escape")) << "the question stayed";
  EXPECT_FALSE(p.Attend(1000)) << "ended although the question was cancelled";
  EXPECT_EQ(NotesDuFichier(chemin), 32);
  ASSERT_TRUE(ToucheAttendQuestion(w, "ctrl+q")) << "no save question";
  ASSERT_TRUE(Touche(w, "Return"));
  ASSERT_TRUE(p.Attend(testsupport::kAttenteMs)) << "still running after the save question";
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_EQ(NotesDuFichier(chemin), 0);
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

namespace {

// The emergency folders under the home's documents folder that hold a list, by name.
std::vector<std::string> DossiersSecours(const Programme& p) {
  std::vector<std::string> dossiers;
  const std::string sos = p.home.path + "/Vorlane Documents/SOS";
  if (!fs::exists(sos)) return dossiers;
  for (const auto& e : fs::directory_iterator(sos))
    if (fs::exists(e.path() / "emergency_activated.txt")) dossiers.push_back(e.path().filename().string());
  std::sort(dossiers.begin(), dossiers.end());
  return dossiers;
}

// The list's records, each the text from its FILE line to the next.
std::vector<std::string> EntreesListe(const std::string& folder) {
  std::vector<std::string> entrees;
  std::string texte = testsupport::ReadFileText(folder + "/emergency_activated.txt");
  for (size_t at = texte.find("\nFILE "); at != std::string::npos;) {
    size_t next = texte.find("\nFILE ", at + 1);
    entrees.push_back(texte.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
    at = next;
  }
  return entrees;
}

}  // namespace

// kill -SEGV with a modified and a saved score open leaves their copies and the list; a
// second crash at the next start's question writes a folder of its own and keeps the first;
// the start after that asks whether to send a report (Escape: no) and whether to restore
// (Return: yes), and both scores come back, the modified one with its changes, the folders
// gone.
TEST_F(ProgrammeDisplay, ACrashLeavesCopiesThatTheNextStartRestores) {
  Programme p;
  p.Prepare();
  testsupport::TempFolder scores;
  const std::string sauve = scores.path + "/Sauve.vor", modifie = scores.path + "/Modifie.vor";
  EcritPartitionNotes(sauve);
  EcritPartitionNotes(modifie);
  // Shift held: no new document beside the two files.
  ShiftTenu shift;
  shift.Presse();
  ASSERT_TRUE(shift.tenu);
  p.Lance({sauve, modifie});
  Window w = p.Fenetre();
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  p.AttendFinDemarrage();
  shift.Relache();
  AttendQue([&] { return Contient(p.TexteSortie(), "[" + modifie + "]"); });
  AttendCalme(w);
  // Each key's change drawn before the next (a busy program may read them late).
  ASSERT_TRUE(ToucheAttendQuestion(w, "ctrl+a"));
  ASSERT_TRUE(ToucheAttendQuestion(w, "ctrl+x"));
  auto crash = Clock::now();
  ASSERT_EQ(kill(p.pid, SIGSEGV), 0);
  ASSERT_TRUE(p.Attend(60000)) << "still running after SIGSEGV";
  std::printf("crash: the process ended %.0f ms after the signal\n", MsDepuis(crash));
  ASSERT_EQ(DossiersSecours(p), std::vector<std::string>{"Tessaro"}) << p.TexteErreurs();
  const std::string premier = p.home.path + "/Vorlane Documents/SOS/Tessaro";
  EXPECT_EQ(testsupport::ReadFileText(premier + "/emergency_activated.txt").substr(0, 4), "2.0\n");
  std::vector<std::string> entrees = EntreesListe(premier);
  ASSERT_GE(entrees.size(), 4u);
  EXPECT_TRUE(Contient(entrees[0], "FILE crash.log\nTYPE Crash Data\nHIDE 1\n")) << entrees[0];
  EXPECT_TRUE(Contient(entrees[1], "FILE screen.png\nTYPE Screen Capture\nHIDE 1\n")) << entrees[1];
  EXPECT_TRUE(Contient(testsupport::ReadFileText(premier + "/crash.log"), "PROGRAM: "));
  EXPECT_EQ(testsupport::ReadFileText(premier + "/screen.png").substr(1, 3), "PNG");
  int documents = 0;
  for (const std::string& e : entrees) {
    if (!Contient(e, "TYPE Document\n")) continue;
    documents++;
    EXPECT_TRUE(Contient(e, "FILE SOS-")) << e;
    EXPECT_TRUE(Contient(e, "PATH " + scores.path + "/\n")) << e;
    EXPECT_EQ(Contient(e, "LOAD 1\n"), Contient(e, "NAME Modifie.vor\n")) << e;
  }
  EXPECT_EQ(documents, 2);
  EXPECT_TRUE(fs::exists(premier + "/SOS-0.vor"));
  EXPECT_TRUE(fs::exists(premier + "/SOS-1.vor"));
  EXPECT_EQ(NotesDuFichier(modifie), 32);  // the own file is untouched

  // A second crash while the next start asks its first question.
  {
    Programme q;
    q.home.path.swap(p.home.path);
    q.Lance();
    ASSERT_NE(q.Fenetre(), 0u) << q.TexteErreurs();
    AttendQue([&] { return Contient(q.TexteSortie(), "Starting time"); });
    AttendQuestionDemarrage(q.Fenetre());
    ASSERT_EQ(kill(q.pid, SIGSEGV), 0);
    ASSERT_TRUE(q.Attend(60000));
    EXPECT_EQ(DossiersSecours(q), (std::vector<std::string>{"Tessaro", "Tessaro-2"}));
    EXPECT_TRUE(fs::exists(premier + "/SOS-1.vor"));
    q.home.path.swap(p.home.path);
  }

  Programme r;
  r.home.path.swap(p.home.path);
  r.Lance();
  w = r.Fenetre();
  ASSERT_NE(w, 0u) << r.TexteErreurs();
  AttendQue([&] { return Contient(r.TexteSortie(), "Starting time"); });
  AttendQuestionDemarrage(w);
  // The second run crashed before its start was over: the start first asks whether to reset
  // the settings (Return keeps them).
  // Each question is up before its key: one closed may leave the desk calm before the next.
  ASSERT_TRUE(ToucheAttendQuestion(w, "Return"));
  EXPECT_FALSE(Contient(r.TexteSortie(), "Init time"));  // the report question waits
  AttendQuestionDemarrage(w);
  ASSERT_TRUE(ToucheAttendQuestion(w, "Escape"));
  EXPECT_FALSE(Contient(r.TexteSortie(), "Init time"));  // the second question waits
  AttendQuestionDemarrage(w);
  ASSERT_TRUE(Touche(w, "Return"));
  r.AttendFinDemarrage();
  ASSERT_TRUE(Contient(r.TexteSortie(), "Init time")) << r.TexteSortie() << r.TexteErreurs();
  EXPECT_TRUE(DossiersSecours(r).empty());
  // The modified score is in front under its own name: a save writes its changes there.
  AttendCalme(w);
  ASSERT_TRUE(Touche(w, "ctrl+s"));
  AttendQue([&] { return NotesDuFichier(modifie) == 0; });
  EXPECT_EQ(NotesDuFichier(modifie), 0);
  EXPECT_EQ(NotesDuFichier(sauve), 32);
  // Closed, it leaves the saved score in front, opened from its own file: emptied and saved
  // there too.
  ASSERT_TRUE(Touche(w, "ctrl+w"));
  ASSERT_TRUE(Touche(w, "ctrl+a"));
  ASSERT_TRUE(Touche(w, "ctrl+x"));
  ASSERT_TRUE(Touche(w, "ctrl+s"));
  AttendQue([&] { return NotesDuFichier(sauve) == 0; });
  EXPECT_EQ(NotesDuFichier(sauve), 0) << "the saved score did not come back";
  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(r.Attend(60000)) << "still running after Ctrl+Q\n" << r.TexteSortie() << r.TexteErreurs();
  EXPECT_EQ(r.status, 0) << r.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(r.TexteErreurs())) << r.TexteErreurs();
  r.home.path.swap(p.home.path);
}

// A new score (Ctrl+N) takes five notes and a rest from the default.kbd keys on its lower
// staff; two undos and a redo by their shortcuts leave C, D, E, a rest and F, whose heads the
// screen shows on their steps. Ctrl+S saves them under a typed name; read back with the engine's
// reader they are the same. A preference changed on the way (Options > Snap) is in
// GENERAL.CFG. Started again on the file, an edit saved and undone and saved again gives the
// same events.
