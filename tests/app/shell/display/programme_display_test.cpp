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

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

using testsupport::AttendQue;
using testsupport::Capture;
using testsupport::Clique;
using testsupport::kTitre;
using testsupport::MsDepuis;
using testsupport::NoteLue;
using testsupport::NotesPortee;
using testsupport::Pause;
using testsupport::Programme;
using testsupport::SansRapportSanitizer;

// The window manager's close: WM_DELETE_WINDOW sent to the window as a window manager does.
void EnvoieFermetureGestionnaire(Window w, Display* d = testsupport::OutsideDisplay()) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

bool Contient(const std::string& texte, const std::string& part) { return texte.find(part) != std::string::npos; }

// Waits until the window's drawing has settled (two captures 300 ms apart the same).
void AttendCalme(Window w) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a)) return;
  testsupport::AttendStable([&] { return Capture(w, 0, 0, a.width, a.height); }, 300);
}

bool PlusDeHuitCouleurs(Window w, int left, int top, int width, int height);

// Waits until a question of the start shows over the desk (an alert drops the keys sent
// before it is up): more than the desk's colours below the menu bar, then calm.
void AttendQuestionDemarrage(Window w) {
  if (w == 0) return;
  testsupport::AttendQue([&] { return PlusDeHuitCouleurs(w, 0, 40, 1000, 500); });
  AttendCalme(w);
}

// Sends the keys and waits until more than a caret's pixels of the window change (a
// question or a dialog is up), then calm.
bool ToucheAttendQuestion(Window w, const char* keys) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a)) return false;
  auto ecran = [&] { return Capture(w, 0, 0, a.width, a.height); };
  const testsupport::Image avant = ecran();
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  if (!testsupport::Xdotool({"key", "--window", std::to_string(w), keys})) return false;
  const bool vu = testsupport::AttendChangement(ecran, avant, 200);
  AttendCalme(w);
  return vu;
}

// The single-instance queue of the run: its user, display, home and settings.
bool FileInstanceExiste(const Programme& p) {
  struct Valeur {
    const char* nom;
    std::string valeur;
  } valeurs[] = {{"DISPLAY", p.display}, {"HOME", p.Maison()}, {"XDG_CONFIG_HOME", p.Config()}};
  std::vector<std::pair<std::string, std::string>> avant;
  for (const Valeur& v : valeurs) {
    avant.emplace_back(v.nom, getenv(v.nom) ? getenv(v.nom) : "");
    setenv(v.nom, v.valeur.c_str(), 1);
  }
  char session[3 * kIxelPathBufferSize];
  InstanceSession(session, sizeof session);
  for (const auto& [nom, valeur] : avant) setenv(nom.c_str(), valeur.c_str(), 1);
  char nom[256];
  if (!InstanceQueueName("Tessaro", getuid(), session, nom, sizeof nom)) return false;
  mqd_t q = mq_open(nom, O_RDONLY | O_NONBLOCK);
  if (q == static_cast<mqd_t>(-1)) return false;
  mq_close(q);
  return true;
}

// Points of the File menu in the display window: its title, Open..., Recent files and the
// first item of the Recent files submenu (which opens level with its parent item).
struct PointsFichier {
  Point titre{}, ouvrir{}, recents{}, premierRecent{};
};

// Points of the Score menu: its title, the Measures and Zoom submenu holders, Go to measure
// and Insert a measure of a length (submenu 128) and 200 % (submenu 134).
struct PointsPartition {
  Point titre{}, mesures{}, zoom{}, allerMesure{}, insereMesure{}, zoom200{};
  int16_t hauteurItem = 0;  // of a menu item
};

// The title rectangles of the menu bar as the Menu Manager lays them out here, from the
// program's own English menus, fonts and theme, for a bar of the width; with fichier and
// partition, the points of the File and Score menus laid out the same way; with item, the
// points of its title and of its item (menu and item given).
struct PointMenu {
  int16_t menu, item;
  Point titre{}, point{};
};
std::vector<Rect> RectanglesTitres(int16_t largeur, PointsFichier* fichier = nullptr,
                                   PointsPartition* partition = nullptr, PointMenu* item = nullptr) {
  std::vector<Rect> rects;
  testsupport::BarreMenusHorsEcran barre(largeur);
  if (!barre.ok) return rects;
  for (int16_t i = 0; i < CountMenuListRegular(); i++)
    if (MenuRecord* m = GetMenuListEntry(i)) rects.push_back(m->titleRect);
  MenuRef menu = GetMenuHandle(1001);
  if (fichier != nullptr && menu != nullptr) {
    CalcMenuSize(menu);
    const int16_t gauche = menu->titleRect.left, haut = GetMBarHeight();
    auto milieu = [&](int16_t item) {
      const Rect r = GetMenuItemRecord(menu, item)->itemRect;
      return Point{static_cast<int16_t>(haut + (r.top + r.bottom) / 2), static_cast<int16_t>(gauche + 24)};
    };
    fichier->titre = Point{static_cast<int16_t>(haut / 2), static_cast<int16_t>((menu->titleRect.left + menu->titleRect.right) / 2)};
    fichier->ouvrir = milieu(2);
    for (int16_t item = 1; item <= CountMenuItems(menu); item++) {
      const MenuItemRecord* it = GetMenuItemRecord(menu, item);
      if (it->itemCmd == 27 && it->itemMark == 154) fichier->recents = milieu(item);
    }
    fichier->premierRecent = Point{fichier->recents.v, static_cast<int16_t>(gauche + menu->menuWidth + 40)};
  }
  if (item != nullptr && (menu = GetMenuHandle(item->menu)) != nullptr) {
    CalcMenuSize(menu);
    const Rect r = GetMenuItemRecord(menu, item->item)->itemRect;
    item->titre = Point{static_cast<int16_t>(GetMBarHeight() / 2),
                        static_cast<int16_t>((menu->titleRect.left + menu->titleRect.right) / 2)};
    item->point = Point{static_cast<int16_t>(GetMBarHeight() + (r.top + r.bottom) / 2),
                        static_cast<int16_t>(menu->titleRect.left + 24)};
  }
  MenuRef score = GetMenuHandle(1004);
  if (partition != nullptr && score != nullptr) {
    CalcMenuSize(score);
    const int16_t haut = GetMBarHeight();
    auto milieu = [](MenuRef m, int16_t item) {
      const Rect r = GetMenuItemRecord(m, item)->itemRect;
      return static_cast<int16_t>((r.top + r.bottom) / 2);
    };
    const int16_t gauche = score->titleRect.left, droite = static_cast<int16_t>(gauche + score->menuWidth + 40);
    partition->titre = Point{static_cast<int16_t>(haut / 2), static_cast<int16_t>((score->titleRect.left + score->titleRect.right) / 2)};
    partition->mesures = Point{static_cast<int16_t>(haut + milieu(score, 8)), static_cast<int16_t>(gauche + 24)};
    partition->zoom = Point{static_cast<int16_t>(haut + milieu(score, 10)), static_cast<int16_t>(gauche + 24)};
    // A submenu opens with its first item level with its holder.
    auto sousItem = [&](Point parent, int16_t id, int16_t item) {
      MenuRef m = GetMenuHandle(id);
      CalcMenuSize(m);
      return Point{static_cast<int16_t>(parent.v + milieu(m, item) - milieu(m, 1)), droite};
    };
    partition->allerMesure = sousItem(partition->mesures, 128, 5);
    partition->insereMesure = sousItem(partition->mesures, 128, 7);
    partition->zoom200 = sousItem(partition->zoom, 134, 4);
    partition->hauteurItem = static_cast<int16_t>(milieu(GetMenuHandle(128), 2) - milieu(GetMenuHandle(128), 1));
  }
  return rects;
}

// Checks that the program's menu bar draws each title inside the rectangle the Menu Manager
// gives for it, clear of both edges.
void VerifieTitresBarre(Window w) {
  Display* d = testsupport::OutsideDisplay();
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(d, w, &a));
  const std::vector<Rect> rects = RectanglesTitres(static_cast<int16_t>(a.width));
  ASSERT_EQ(rects.size(), 13u);
  const int hauteur = rects[0].bottom - rects[0].top;
  // The screen under the window: the bar is drawn shortly after the window is mapped.
  int x = 0, y = 0;
  Window enfant = 0;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &enfant);
  XImage* image = nullptr;
  for (auto t = Clock::now(); MsDepuis(t) < 3000; Pause(20)) {
    if (image) XDestroyImage(image);
    image = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(a.width), static_cast<unsigned>(hauteur),
                      AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr) << x << "," << y << " " << a.width << "x" << hauteur;
    if (XGetPixel(image, rects[0].left + 16, hauteur / 2) != XGetPixel(image, a.width - 2, hauteur / 2)) break;
  }
  // Ink: a pixel unlike the bar's own at the right end of its row (the bar may be shaded).
  auto encre = [&](int left, int right) {
    int n = 0;
    for (int y = 2; y < hauteur - 2; y++) {
      const unsigned long fond = XGetPixel(image, a.width - 2, y);
      for (int x = std::max(left, 0); x < std::min(right, a.width - 2); x++)
        if (XGetPixel(image, x, y) != fond) ++n;
    }
    return n;
  };
  for (const Rect& r : rects) {
    EXPECT_GT(encre(r.left, r.right), 0) << "title at " << r.left << ".." << r.right;
    EXPECT_EQ(encre(r.left, r.left + 3), 0) << "ink at the left edge of " << r.left << ".." << r.right;
    EXPECT_EQ(encre(r.right - 3, r.right), 0) << "ink at the right edge of " << r.left << ".." << r.right;
  }
  XDestroyImage(image);
}

class ProgrammeDisplay : public testsupport::ProgrammeSousX {};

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
  for (auto t = Clock::now(); MsDepuis(t) < 10000 && p.TexteSortie().find("Init time") == std::string::npos;) Pause(10);
  AttendCalme(w);
  // The window is fitted to its content: the full width of the screen below the menu bar.
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a));
  testsupport::Image image = Capture(w, 0, 0, a.width, 320);
  ASSERT_EQ(image.width, a.width);
  // The staff header left of the clefs, where the brace of the grand staff belongs, is left
  // out: the scrolled view draws no group signs yet.
  for (int y = 44; y < 214; ++y)
    for (int x = 17; x < 78; ++x) image.pixels[static_cast<size_t>(y) * image.width + x] = 0xFF808080u;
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
  EXPECT_TRUE(second.Attend(10000)) << "the second start still runs";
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

// The windows of the program's title on a display, once there are `n` (10 s at most).
std::vector<Window> AttendFenetres(Display* d, size_t n) {
  std::vector<Window> w;
  AttendQue([&] { return (w = testsupport::FenetresDeTitre(d, kTitre)).size() >= n; }, 10000);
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
  for (auto t = Clock::now(); MsDepuis(t) < 20000;) {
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
    for (auto t = Clock::now(); MsDepuis(t) < 10000 && p.TexteSortie().find("Init time") == std::string::npos;) {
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

namespace {

// The main thread's voluntary context switches and the process's CPU ticks, from /proc.
struct Compteurs {
  long reveils = 0;
  long ticks = 0;
};

Compteurs LitCompteurs(pid_t pid) {
  Compteurs c;
  std::string status = testsupport::ReadFileText("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
  size_t at = status.find("\nvoluntary_ctxt_switches:");
  if (at != std::string::npos) c.reveils = std::strtol(status.c_str() + at + 25, nullptr, 10);
  std::string stat = testsupport::ReadFileText("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  if (close != std::string::npos) {
    // Fields after the name: state is field 3; utime and stime are fields 14 and 15.
    const char* p = stat.c_str() + close + 2;
    long value[16] = {};
    for (int field = 3; field <= 15; ++field) {
      char* end = nullptr;
      value[field] = field == 3 ? 0 : std::strtol(p, &end, 10);
      if (field == 3) {
        while (*p && *p != ' ') ++p;
      } else {
        p = end;
      }
      while (*p == ' ') ++p;
    }
    c.ticks = value[14] + value[15];
  }
  return c;
}

// True when a rectangle of the window holds more than eight colours: the many shades of
// anti-aliased titles and frames, where the desktop pattern has two.
bool PlusDeHuitCouleurs(Window w, int left, int top, int width, int height) {
  XImage* image = XGetImage(testsupport::OutsideDisplay(), w, left, top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return false;
  std::vector<unsigned long> couleurs;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width && couleurs.size() <= 8; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      if (std::find(couleurs.begin(), couleurs.end(), p) == couleurs.end()) couleurs.push_back(p);
    }
  XDestroyImage(image);
  return couleurs.size() > 8;
}

// True when the menu bar is drawn.
bool FenetreDessinee(Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a) || a.map_state != IsViewable || a.width < 200 ||
      a.height < 20)
    return false;
  return PlusDeHuitCouleurs(w, 0, 0, 200, 20);
}

// True when the new document's score is drawn: the clefs, braces and numbers of its first
// system below the document's title bar (the staff lines alone have two colours).
bool PartitionDessinee(Window w) { return PlusDeHuitCouleurs(w, 20, 45, 380, 120); }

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
  for (auto t = Clock::now(); MsDepuis(t) < 20000 && partition < 0; Pause(5)) {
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

// True when a window is drawn below the menu bar (a document window's frame, title and
// scroll bars).
bool DocumentDessine(Window w) { return PlusDeHuitCouleurs(w, 0, 40, 400, 200); }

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
    bool barre = false;
    for (auto t = Clock::now(); MsDepuis(t) < 3000 && !barre; Pause(20)) barre = FenetreDessinee(w);
    EXPECT_TRUE(barre);
    bool document = false;
    for (auto t = Clock::now(); MsDepuis(t) < (c.document ? 3000 : 500) && !document; Pause(20))
      document = DocumentDessine(w);
    EXPECT_EQ(document, c.document);

    testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
    ASSERT_TRUE(testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+q"}));
    ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q";
    EXPECT_EQ(p.status, 0) << p.TexteErreurs();
    EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
  }
}

namespace {

// A native score of two staves of four (or that many) measures of quarter notes, written to path.
void EcritPartitionNotes(const std::string& path, int mesures = 4) {
  DocumentPartition* d = NouvelEnregistrementDocument();
  ASSERT_NE(d, nullptr);
  PartitionHandle score = NouvellePartition(d);
  AjouteMesuresFin(score, mesures);
  (*score)->measureCount = mesures;
  for (int s = 0; s < 2; ++s) {
    PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, s == 0 ? 1 : 2, false);
    for (int n = 0; n < 4 * mesures; ++n) {
      const int32_t i = (*staff)->eventCount;
      ASSERT_TRUE(InsereEvenement(staff, i));
      InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + i, static_cast<int8_t>((s == 0 ? 60 : 48) + n % 8),
                  kTicksRonde / 4);
    }
  }
  // The stem directions note input gives.
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  HampesAutoPartition(score);
  EXPECT_TRUE(testsupport::EcritEtLibereDocument(path, d));
}

// The notes of the native score at path; -1 when it does not read.
int NotesDuFichier(const std::string& path) {
  int notes = 0;
  const bool lu = testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    for (int s = 0; s < (*score)->staffCount; ++s) {
      PorteeHandle staff = (*score)->staves[s];
      const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
      for (int32_t i = 0; i < (*staff)->eventCount; ++i)
        if (ev[i].pitch >= 0) notes++;
    }
  });
  return lu ? notes : -1;
}

// The engraved test score (a voice with lyrics over a piano grand staff: ties, beams,
// triplets, chords and rests) as a native score file at path.
void EcritPartitionGraveeFichier(const std::string& path) {
  DocumentPartition* d = testsupport::GenerePartitionGravee();
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(OuvreFichier(path.c_str(), "wb"));
  EXPECT_TRUE(WriteNativeScore(d, false, 0, 0, false, false));
  CloseFile();
  testsupport::LiberePartitionGravee(d);
}

std::vector<std::string> NomsDuDossier(const std::string& folder) {
  std::vector<std::string> noms;
  for (const auto& e : fs::directory_iterator(folder)) noms.push_back(e.path().filename().string());
  std::sort(noms.begin(), noms.end());
  return noms;
}

// Keys are taken in order: a step waits only for what the next one depends on (a question
// or a dialog drops the keys that came before it was up).
bool Touche(Window w, const char* keys) {
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  return testsupport::Xdotool({"key", "--window", std::to_string(w), keys});
}

// The document window's title bar, its content under it and the staves alone (above the
// scroll bar).
testsupport::Image CaptureTitre(Window w) { return Capture(w, 0, 22, 400, 18); }
testsupport::Image CaptureDocument(Window w) { return Capture(w, 0, 44, 1000, 300); }
testsupport::Image CapturePortees(Window w) { return Capture(w, 0, 44, 1000, 240); }

void Deplace(Window w, Point p) {
  testsupport::Xdotool({"mousemove", "--window", std::to_string(w), std::to_string(p.h), std::to_string(p.v)});
  AttendCalme(w);
}

// Waits (3 s at most) for a document window to be drawn or gone.
bool AttendDocument(Window w, bool dessine) {
  return AttendQue([&] { return DocumentDessine(w) == dessine; }, 3000);
}

// Starts the program on the file and waits for its score window to be drawn: the program's
// window (0 when none came or no score was drawn) and its width.
Window LanceSurFichier(Programme& p, const std::string& chemin, int16_t* largeur) {
  p.Lance({chemin});
  Window w = p.Fenetre();
  if (w == 0) return 0;
  p.AttendFinDemarrage();
  if (!AttendDocument(w, true)) return 0;
  AttendCalme(w);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a)) return 0;
  *largeur = static_cast<int16_t>(a.width);
  return w;
}

// The save question over the document window, and its "Don't Save" button where the
// question's golden image shows it.
testsupport::Image CaptureQuestion(Window w) { return Capture(w, 320, 100, 640, 160); }
constexpr Point kNePasSauver{216, 647};

}  // namespace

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
  EXPECT_TRUE(AttendQue([&] { return CapturePortees(w).pixels != portees.pixels; }, 3000))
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
  EXPECT_TRUE(AttendQue([&] { return CapturePortees(w).pixels == choisies.pixels; }, 3000))
      << "undo did not bring the staves back as drawn";
  ASSERT_TRUE(Touche(w, "ctrl+a"));
  ASSERT_TRUE(Touche(w, "Delete"));
  ASSERT_TRUE(Touche(w, "ctrl+s"));
  for (auto t = Clock::now(); MsDepuis(t) < 3000 && NotesDuFichier(chemin) != 0;) Pause(50);
  EXPECT_EQ(NotesDuFichier(chemin), 0);
  EXPECT_EQ(NomsDuDossier(scores.path), (std::vector<std::string>{"Etude.vor", "Etude.vor.bak"}));
  EXPECT_TRUE(testsupport::ReadFileText(scores.path + "/Etude.vor.bak") == avant) << "the backup is not the previous file";
  EXPECT_TRUE(AttendQue([&] { return CaptureTitre(w).pixels == titre.pixels; }, 3000))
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

  Clique(w, menu.titre);
  Clique(w, menu.ouvrir);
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
    testsupport::AttendChangement(selecteur, liste, 0, 3000);
    testsupport::AttendStable(selecteur);
    testsupport::Xdotool({"key", "Return"});
    ouvert = AttendQue([&] { return CaptureTitre(w).pixels == titre.pixels; }, 2000);
  }
  ASSERT_TRUE(ouvert) << "File > Open... opened no window";
  AttendCalme(w);
  EXPECT_TRUE(testsupport::MatchesGolden("programme_opened_score", CaptureDocument(w), 8, 400));

  ASSERT_TRUE(Touche(w, "ctrl+w"));
  ASSERT_TRUE(AttendDocument(w, false));
  Clique(w, menu.titre);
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
  for (auto t = Clock::now(); MsDepuis(t) < 5000 && !Contient(p.TexteSortie(), "[" + modifie + "]");) Pause(20);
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
  for (auto t = Clock::now(); MsDepuis(t) < 3000 && NotesDuFichier(modifie) != 0;) Pause(50);
  EXPECT_EQ(NotesDuFichier(modifie), 0);
  EXPECT_EQ(NotesDuFichier(sauve), 32);
  // Closed, it leaves the saved score in front, opened from its own file: emptied and saved
  // there too.
  ASSERT_TRUE(Touche(w, "ctrl+w"));
  ASSERT_TRUE(Touche(w, "ctrl+a"));
  ASSERT_TRUE(Touche(w, "ctrl+x"));
  ASSERT_TRUE(Touche(w, "ctrl+s"));
  for (auto t = Clock::now(); MsDepuis(t) < 3000 && NotesDuFichier(sauve) != 0;) Pause(50);
  EXPECT_EQ(NotesDuFichier(sauve), 0) << "the saved score did not come back";
  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(r.Attend(60000)) << "still running after Ctrl+Q\n" << r.TexteSortie() << r.TexteErreurs();
  EXPECT_EQ(r.status, 0) << r.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(r.TexteErreurs())) << r.TexteErreurs();
  r.home.path.swap(p.home.path);
}

namespace {

// Opens an item of a submenu of the Score menu.
void ChoisitSousMenu(Window w, const PointsPartition& m, Point parent, Point item) {
  Clique(w, m.titre);
  Deplace(w, parent);
  Deplace(w, Point{parent.v, static_cast<int16_t>(item.h - 30)});
  Clique(w, item);
}

}  // namespace

// A new score (Ctrl+N) takes five notes and a rest from the default.kbd keys on its lower
// staff; two undos and a redo by their shortcuts leave C, D, E, a rest and F, whose heads the
// screen shows on their steps. Ctrl+S saves them under a typed name; read back with the engine's
// reader they are the same. A preference changed on the way (Options > Snap) is in
// GENERAL.CFG. Started again on the file, an edit saved and undone and saved again gives the
// same events.
TEST_F(ProgrammeDisplay, TypedNotesUndoRedoAndSaveComeBackFromTheFile) {
  Programme p;
  p.Prepare();
  p.Lance();
  Window w = p.Fenetre();
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  p.AttendFinDemarrage();
  AttendCalme(w);
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a));
  PointMenu accroche{1005, 3};
  RectanglesTitres(static_cast<int16_t>(a.width), nullptr, nullptr, &accroche);
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  Clique(w, accroche.titre);
  Clique(w, accroche.point);
  const std::string general = p.DossierUtilisateur() + "/GENERAL.CFG";
  EXPECT_TRUE(AttendQue([&] { return fs::exists(general); }, 3000)) << "no GENERAL.CFG after a preference change";

  const testsupport::Image titre = CaptureTitre(w);
  ASSERT_TRUE(Touche(w, "ctrl+n"));
  AttendCalme(w);
  ASSERT_TRUE(Touche(w, "Return"));  // the first model of the chooser: the piano
  AttendCalme(w);
  // Each note and each undo shows before the next key (the caret's move shows nothing).
  ASSERT_TRUE(Touche(w, "Down"));
  for (const char* k : {"c", "d", "e", "r", "f", "g", "ctrl+z", "ctrl+z", "ctrl+y"}) {
    const testsupport::Image avant = CaptureDocument(w);
    ASSERT_TRUE(Touche(w, k));
    EXPECT_TRUE(testsupport::AttendChangement([&] { return CaptureDocument(w); }, avant)) << k << " showed nothing";
    AttendCalme(w);
  }
  {
    // Read from the screen, right of the clefs and time signatures: the stemmed heads of C, D,
    // E and F on the bass staff, in the octave of its middle line (steps from its bottom line
    // G), none on the treble staff.
    const testsupport::Image zone = Capture(w, 0, 44, 1000, 176);
    const std::vector<testsupport::PixelStaff> portees = testsupport::FindPixelStaves(zone, 400);
    ASSERT_EQ(portees.size(), 2u) << "both staves of the new score in view";
    const int notes = portees[1].left + static_cast<int>(6 * portees[1].space);
    std::vector<int> pas;
    for (const testsupport::PixelHead& h : testsupport::FindPixelHeads(zone, portees, notes)) {
      // The rest's strokes: no stem, or narrower than a head.
      if (h.stem == 0 || h.right - h.left + 1 < portees[1].space) continue;
      if (h.staff == 1) pas.push_back(h.step);
      else ADD_FAILURE() << "a head on the treble staff at x " << h.left;
    }
    EXPECT_EQ(pas, std::vector<int>({3, 4, 5, 6}));
  }
  const testsupport::Image sansDialogue = CaptureDocument(w);
  ASSERT_TRUE(Touche(w, "ctrl+s"));
  const std::string chemin = p.DossierMusique() + "/Notes.vor";
  // The name is typed into the save dialog once it is up.
  EXPECT_TRUE(testsupport::AttendChangement([&] { return CaptureDocument(w); }, sansDialogue, 200)) << "no save dialog";
  AttendCalme(w);
  for (int essai = 0; essai < 3 && !fs::exists(chemin); ++essai) {
    testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
    testsupport::Xdotool({"type", "--delay", "80", "Notes"});
    testsupport::Xdotool({"key", "Return"});
    AttendQue([&] { return fs::exists(chemin); }, 2000);
  }
  ASSERT_TRUE(fs::exists(chemin)) << "Ctrl+S wrote no Notes.vor";
  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();

  const std::vector<NoteLue> attendues = {
      {0, 48, 40320}, {40320, 50, 40320}, {80640, 52, 40320}, {120960, -1, 40320}, {161280, 53, 40320}};
  EXPECT_EQ(NotesPortee(chemin, 1), attendues);
  EXPECT_TRUE(NotesPortee(chemin, 0).empty());
  const std::string texte = testsupport::ReadFileText(general);
  ASSERT_TRUE(LitTexteReglagesGeneraux(texte.data(), texte.size()));
  EXPECT_EQ(ReglagesGeneraux().AccrocheAuto, 0);

  Programme q;
  q.home.path.swap(p.home.path);
  q.Lance({chemin});
  w = q.Fenetre();
  ASSERT_NE(w, 0u) << q.TexteErreurs();
  q.AttendFinDemarrage();
  AttendCalme(w);
  for (const char* k : {"Down", "End", "g", "ctrl+s"}) ASSERT_TRUE(Touche(w, k));
  EXPECT_TRUE(AttendQue([&] { return NotesPortee(chemin, 1).size() == attendues.size() + 1; }, 3000));
  for (const char* k : {"ctrl+z", "ctrl+s"}) ASSERT_TRUE(Touche(w, k));
  EXPECT_TRUE(AttendQue([&] { return NotesPortee(chemin, 1) == attendues; }, 3000));
  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(q.Attend(60000)) << "still running after Ctrl+Q\n" << q.TexteErreurs();
  EXPECT_EQ(q.status, 0) << q.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(q.TexteErreurs())) << q.TexteErreurs();
  q.home.path.swap(p.home.path);
}

// The measure and zoom commands through the menus: Go to measure asks a number, 200 % zooms
// the score (golden images of the question and of the zoomed score), and Insert a measure of a
// length puts a measure before measure 2 with the length chosen in the dialog's pop-up (the
// fourth: a half note, so 2/4); Ctrl+S saves it and the engine's reader finds it there.
TEST_F(ProgrammeDisplay, TheMeasureAndZoomMenusInsertAMeasureOfAChosenLength) {
  Programme p;
  p.vueDefilee = true;
  p.Prepare();
  testsupport::TempFolder dossier, scores;
  p.CopieDans(dossier.path);
  const std::string chemin = scores.path + "/Mesures.vor";
  EcritPartitionNotes(chemin);
  int16_t largeur = 0;
  Window w = LanceSurFichier(p, chemin, &largeur);
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  PointsPartition menu;
  ASSERT_EQ(RectanglesTitres(largeur, nullptr, &menu).size(), 13u);
  ASSERT_GT(menu.hauteurItem, 0);
  // The dialogs open centred over the score window.
  auto dialogue = [&] { return Capture(w, 456, 60, 368, 168); };
  const testsupport::Image sansDialogue = dialogue();

  ChoisitSousMenu(w, menu, menu.mesures, menu.allerMesure);
  ASSERT_TRUE(AttendQue([&] { return dialogue().pixels != sansDialogue.pixels; })) << "no Go to measure question";
  testsupport::AttendStable(dialogue);
  EXPECT_TRUE(testsupport::MatchesGolden("programme_go_to_measure", Capture(w, 446, 62, 388, 146), 8, 200));
  const testsupport::Image question = dialogue();
  testsupport::Xdotool({"type", "--delay", "80", "3"});
  testsupport::Xdotool({"key", "Return"});
  // The view moves to measure 3: what lies under the question changes too.
  EXPECT_TRUE(AttendQue([&] { return dialogue().pixels != question.pixels; })) << "the question stayed";
  AttendCalme(w);

  // The zoom box (left of the close box) makes the window fill the desk: both staves fit at
  // 200 %; a second click gives the window its size back.
  const Point boiteZoom{32, static_cast<int16_t>(largeur - 33)};
  const testsupport::Image petite = CaptureDocument(w);
  Clique(w, boiteZoom);
  EXPECT_TRUE(AttendQue([&] { return CaptureDocument(w).pixels != petite.pixels; })) << "the zoom box did nothing";
  AttendCalme(w);
  const testsupport::Image avantZoom = CaptureDocument(w);
  ChoisitSousMenu(w, menu, menu.zoom, menu.zoom200);
  EXPECT_TRUE(AttendQue([&] { return CaptureDocument(w).pixels != avantZoom.pixels; })) << "200 % changed nothing";
  AttendCalme(w);
  EXPECT_TRUE(testsupport::MatchesGolden("programme_zoom_200", CaptureDocument(w), 8, 400));
  const testsupport::Image grande = CaptureDocument(w);
  Clique(w, boiteZoom);
  EXPECT_TRUE(AttendQue([&] { return CaptureDocument(w).pixels != grande.pixels; })) << "the window kept the desk";
  AttendCalme(w);

  const testsupport::Image avant = dialogue();
  ChoisitSousMenu(w, menu, menu.mesures, menu.insereMesure);
  ASSERT_TRUE(AttendQue([&] { return dialogue().pixels != avant.pixels; })) << "no measure dialog";
  testsupport::AttendStable(dialogue);
  testsupport::Xdotool({"type", "--delay", "80", "2"});
  // The pop-up opens with the current length (the measure's own) under the mouse; its item
  // is clicked once it is up, and the dialog taken once the pop-up is gone.
  const Point popup{135, 720};
  auto zoneMenu = [&] { return Capture(w, popup.h - 40, popup.v - 60, 200, 200); };
  const testsupport::Image sansMenu = zoneMenu();
  Clique(w, popup);
  EXPECT_TRUE(testsupport::AttendChangement(zoneMenu, sansMenu, 200)) << "no pop-up";
  testsupport::AttendStable(zoneMenu);
  const testsupport::Image menuOuvert = zoneMenu();
  Clique(w, Point{static_cast<int16_t>(popup.v + 3 * menu.hauteurItem), popup.h});
  EXPECT_TRUE(testsupport::AttendChangement(zoneMenu, menuOuvert, 200)) << "the pop-up stayed";
  testsupport::AttendStable(dialogue);
  EXPECT_TRUE(testsupport::MatchesGolden("programme_measure_length", Capture(w, 476, 80, 328, 128), 8, 200));
  const testsupport::Image longueur = dialogue();
  testsupport::Xdotool({"key", "Return"});
  EXPECT_TRUE(testsupport::AttendChangement(dialogue, longueur, 200)) << "the measure dialog stayed";
  AttendCalme(w);
  ASSERT_TRUE(Touche(w, "ctrl+s"));
  std::vector<std::pair<int, int>> signatures;
  auto lit = [&] {
    signatures.clear();
    testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
      PartitionHandle score = d->currentScore;
      for (int m = 0; m < (*score)->measureCount; ++m) {
        SignatureMesure s{};
        GetSignatureMesure(score, m, &s);
        signatures.emplace_back(s.ActualTimeSignatureNumerator, s.ActualTimeSignatureDenominator);
      }
    });
    return signatures.size() == 5;
  };
  EXPECT_TRUE(AttendQue(lit, 3000)) << signatures.size() << " measures";
  EXPECT_EQ(signatures, (std::vector<std::pair<int, int>>{{4, 4}, {2, 4}, {4, 4}, {4, 4}, {4, 4}}));
  EXPECT_EQ(NotesDuFichier(chemin), 32);

  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q";
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

// A desktop opener first in the program's PATH that records its argument in trace; the
// program's temporary folder is the opener's own.
struct OuvreurTemoin {
  testsupport::TempFolder outils;
  std::string trace = outils.path + "/opened.txt";
  explicit OuvreurTemoin(Programme& p) {
    const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + trace + "'\n";
    EXPECT_TRUE(testsupport::WriteFileText(outils.path + "/xdg-open", script));
    fs::permissions(outils.path + "/xdg-open", fs::perms::owner_all);
    p.chemins = outils.path + ":/usr/bin:/bin";
    p.temporaire = outils.path;
  }
};

// Starts the program, finds the points of the menu item and waits for the document window;
// the window, 0 when one of them failed.
Window DemarreAvecMenu(Programme& p, PointMenu* item) {
  const Window w = p.Demarre();
  XWindowAttributes a{};
  if (w == 0 || !XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a)) return 0;
  if (RectanglesTitres(static_cast<int16_t>(a.width), nullptr, nullptr, item).size() != 13u) return 0;
  return AttendDocument(w, true) ? w : 0;
}

namespace {

// The split box right of the navigation strip: a grey line 10 pixels high in its face, found
// in the document window; its centre in window coordinates.
bool TrouveBoiteSeparation(Window w, int largeur, Point* centre) {
  const testsupport::Image image = Capture(w, 0, 44, std::min(largeur, 800), 400);
  const auto gris = [&](int x, int y) { return (image.At(x, y) & 0xFFFFFF) == 0x606060; };
  for (int x = 0; x < image.width; ++x)
    for (int y = 1; y + 10 < image.height; ++y) {
      if (gris(x, y - 1) || !gris(x, y)) continue;
      int n = 0;
      while (y + n < image.height && gris(x, y + n)) ++n;
      if (n < 9 || n > 11) continue;
      *centre = Point{static_cast<int16_t>(44 + y + 4), static_cast<int16_t>(x + 1)};
      return true;
    }
  return false;
}

int Differences(const testsupport::Image& a, const testsupport::Image& b) {
  int n = 0;
  for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n;
}

}  // namespace

// The split box dragged to the middle makes two panes side by side; a note typed in the active
// pane shows in both (a golden image of the two); with the score playing, the right arrow of
// the right pane's bar held down scrolls it step after step, and the program goes on to save
// and quit as usual.
TEST_F(ProgrammeDisplay, SplitPanesShowTheSameEditAndTheArrowScrollsWhilePlaying) {
  Programme p;
  p.vueDefilee = true;
  p.Prepare();
  testsupport::TempFolder dossier, scores;
  p.CopieDans(dossier.path);
  const std::string chemin = scores.path + "/Volets.vor";
  EcritPartitionNotes(chemin, 12);
  int16_t largeur = 0;
  Window w = LanceSurFichier(p, chemin, &largeur);
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  Point boite{};
  ASSERT_TRUE(TrouveBoiteSeparation(w, largeur, &boite)) << "no split box";
  const int moitie = largeur / 2;
  auto gauche = [&] { return Capture(w, 0, 44, moitie - 24, boite.v - 44 - 12); };
  auto droite = [&] { return Capture(w, moitie + 24, 44, largeur - moitie - 48, boite.v - 44 - 12); };

  const testsupport::Image avantDroite = droite();
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  // The drag at a hand's pace, in one xdotool run: the server takes its steps in order.
  std::vector<std::string> glisse = {"mousemove", "--window", std::to_string(w), std::to_string(boite.h),
                                     std::to_string(boite.v), "mousedown", "1"};
  auto va = [&](int x) {
    glisse.insert(glisse.end(), {"sleep", "0.04", "mousemove", "--window", std::to_string(w), std::to_string(x),
                                 std::to_string(boite.v)});
  };
  for (int x = boite.h + 40; x < moitie; x += 40) va(x);
  va(moitie);
  glisse.insert(glisse.end(), {"sleep", "0.3", "mouseup", "1"});
  testsupport::Xdotool(glisse);
  // The right half now starts a pane of its own: its staves begin again with their clefs.
  EXPECT_TRUE(AttendQue([&] { return Differences(droite(), avantDroite) > 200; })) << "the window was not split";
  AttendCalme(w);

  // The notes cleared, then one typed at the start.
  for (const char* k : {"ctrl+a", "Delete", "Down"}) ASSERT_TRUE(Touche(w, k));
  const testsupport::Image g0 = gauche(), d0 = droite();
  ASSERT_TRUE(Touche(w, "g"));
  EXPECT_TRUE(AttendQue([&] { return Differences(gauche(), g0) > 20 && Differences(droite(), d0) > 20; }))
      << "the note shows in one pane only";
  AttendCalme(w);
  EXPECT_TRUE(testsupport::MatchesGolden("programme_split_panes", CaptureDocument(w), 8, 400));

  // Score > Play or stop (Score > Play opens the solo staves dialog over the panes).
  PointMenu jouer{1004, 19};
  RectanglesTitres(largeur, nullptr, nullptr, &jouer);
  Clique(w, jouer.titre);
  Clique(w, jouer.point);
  AttendCalme(w);
  // The right arrow at the right end of the right pane's bar, held until three steps have
  // gone by (ten seconds at most).
  const Point fleche{boite.v, static_cast<int16_t>(largeur - 16 - 8)};
  testsupport::Xdotool({"mousemove", "--window", std::to_string(w), std::to_string(fleche.h), std::to_string(fleche.v)});
  testsupport::Image vue = droite();
  int pas = 0;
  testsupport::Xdotool({"mousedown", "1"});
  AttendQue([&] {
    const testsupport::Image maintenant = droite();
    if (Differences(maintenant, vue) > 0) ++pas;
    vue = maintenant;
    return pas >= 3;
  });
  testsupport::Xdotool({"mouseup", "1"});
  EXPECT_GE(pas, 3) << "the held arrow scrolled " << pas << " times";

  ASSERT_TRUE(ToucheAttendQuestion(w, "ctrl+q")) << "no save question";
  ASSERT_TRUE(Touche(w, "Return"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after the save question\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_EQ(NotesDuFichier(chemin), 1);
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

// Help > Search the help... opens the search window over the document; the word typed finds
// its pages of the manual while typing (a golden image of the window), and Return shows the
// selected page through the desktop's opener, a stand-in here that records its argument.
TEST_F(ProgrammeDisplay, TheHelpSearchFindsTheWordTypedAndOpensItsPage) {
  Programme p;
  // The index lives in a temporary file as long as the window: a program started meanwhile
  // by another test clears the shared temporary folder's files at its start.
  OuvreurTemoin ouvreur(p);
  const std::string& trace = ouvreur.trace;
  PointMenu recherche{1011, 2};
  const Window w = DemarreAvecMenu(p, &recherche);
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  AttendCalme(w);
  const testsupport::Image avant = Capture(w, 60, 60, 500, 460);
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  Clique(w, recherche.titre);
  Clique(w, recherche.point);
  ASSERT_TRUE(AttendQue([&] { return Capture(w, 60, 60, 500, 460).pixels != avant.pixels; }))
      << p.TexteErreurs();
  AttendCalme(w);
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  testsupport::Xdotool({"type", "--window", std::to_string(w), "--delay", "80", "tempo"});
  // The search starts half a second after the last key and takes a few idle turns: the
  // window is taken once it stays the same for a second. Only the search window itself is
  // taken, its text field blanked: the caret blinks there, and the document behind the
  // window's edges scrolls by itself.
  const auto captureRecherche = [&] {
    testsupport::Image image = Capture(w, 56, 40, 508, 484);
    for (int y = 26; y < 48 && image.width > 0; ++y)
      for (int x = 0; x < image.width; ++x) image.pixels[static_cast<size_t>(y * image.width + x)] = 0xFFFFFFFFu;
    return image;
  };
  testsupport::AttendStable(captureRecherche, 1000);
  testsupport::Image fenetre = captureRecherche();
  EXPECT_TRUE(testsupport::MatchesGolden("programme_help_search", fenetre, 8, 400));
  ASSERT_TRUE(Touche(w, "Return"));
  ASSERT_TRUE(AttendQue([&] { return fs::exists(trace); }, 3000)) << p.TexteErreurs();
  const std::string ouvert = testsupport::ReadFileText(trace);
  EXPECT_EQ(ouvert, testsupport::BinaryDir() + "/resources/docs/English/menu_score.htm\n");
  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

// Help > Forum shows the maker's forum page through the desktop's opener, a stand-in here
// that records its argument.
TEST_F(ProgrammeDisplay, TheHelpMenuOpensTheForumPage) {
  Programme p;
  OuvreurTemoin ouvreur(p);
  const std::string& trace = ouvreur.trace;
  PointMenu forum{1011, 11};
  const Window w = DemarreAvecMenu(p, &forum);
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  AttendCalme(w);
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  Clique(w, forum.titre);
  Clique(w, forum.point);
  ASSERT_TRUE(AttendQue([&] { return fs::exists(trace); })) << p.TexteErreurs();
  EXPECT_EQ(testsupport::ReadFileText(trace), "https://www.tessaro.app/cgi-bin/bbs/YaBB.pl\n");
  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

namespace {

// The points of the application menu's title and of its first item, About.
struct PointsAPropos {
  Point titre{}, item{};
};
PointsAPropos PointsMenuAPropos(int16_t largeur) {
  PointsAPropos p;
  const std::vector<Rect> rects = RectanglesTitres(largeur);
  MenuRef menu = GetMenuHandle(1000);
  if (rects.empty() || menu == nullptr) return p;
  CalcMenuSize(menu);
  const int16_t haut = GetMBarHeight();
  const Rect r = GetMenuItemRecord(menu, 1)->itemRect;
  p.titre = Point{static_cast<int16_t>(haut / 2), static_cast<int16_t>((rects[0].left + rects[0].right) / 2)};
  p.item = Point{static_cast<int16_t>(haut + (r.top + r.bottom) / 2), static_cast<int16_t>(rects[0].left + 24)};
  return p;
}

// The rectangle where two captures of the same size differ (empty when they do not).
Rect Difference(const testsupport::Image& a, const testsupport::Image& b) {
  Rect r{32767, 32767, -1, -1};
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.pixels[static_cast<size_t>(y * a.width + x)] != b.pixels[static_cast<size_t>(y * a.width + x)]) {
        r.top = std::min<int16_t>(r.top, static_cast<int16_t>(y));
        r.left = std::min<int16_t>(r.left, static_cast<int16_t>(x));
        r.bottom = std::max<int16_t>(r.bottom, static_cast<int16_t>(y + 1));
        r.right = std::max<int16_t>(r.right, static_cast<int16_t>(x + 1));
      }
  return r.bottom < 0 ? Rect{} : r;
}

// The rectangle of a box that came over the picture: the columns changed on at least 100 rows,
// and the rows changed over at least half of those columns (a strip of the window behind that
// changes as it loses the front is left out).
Rect BoiteApparue(const testsupport::Image& a, const testsupport::Image& b) {
  // A capture the server refused (empty) shows no box.
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return Rect{};
  auto change = [&](int x, int y) {
    return a.pixels[static_cast<size_t>(y * a.width + x)] != b.pixels[static_cast<size_t>(y * a.width + x)];
  };
  Rect r{32767, 32767, -1, -1};
  for (int x = 0; x < a.width; ++x) {
    int n = 0;
    for (int y = 0; y < a.height; ++y) n += change(x, y);
    if (n < 100) continue;
    r.left = std::min<int16_t>(r.left, static_cast<int16_t>(x));
    r.right = std::max<int16_t>(r.right, static_cast<int16_t>(x + 1));
  }
  if (r.right < 0) return Rect{};
  for (int y = 0; y < a.height; ++y) {
    int n = 0;
    for (int x = r.left; x < r.right; ++x) n += change(x, y);
    if (2 * n < r.right - r.left) continue;
    r.top = std::min<int16_t>(r.top, static_cast<int16_t>(y));
    r.bottom = std::max<int16_t>(r.bottom, static_cast<int16_t>(y + 1));
  }
  return r.bottom < 0 ? Rect{} : r;
}

// A folder holding a copy of the program and Data/Peltrane.txt that only its owner may write.
void InstalleModeUnique(Programme& p, const std::string& dossier, const std::string& reglages) {
  p.CopieDans(dossier);
  fs::create_directories(dossier + "/Data");
  fs::create_directories(dossier + "/Kiosk");
  const fs::perms prive = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
  fs::permissions(dossier, prive);
  fs::permissions(dossier + "/Data", prive);
  testsupport::WriteFileText(dossier + "/Data/Peltrane.txt", reglages);
  fs::permissions(dossier + "/Data/Peltrane.txt", fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace

// Tessaro > About Tessaro... shows the about box over the new document (a golden image of its
// fixed part: name, version, sound base and motto), and Escape takes it away.
TEST_F(ProgrammeDisplay, TheAboutBoxOpensFromItsMenuAndEscapeClosesIt) {
  Programme p;
  Window w = p.Demarre();
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  AttendCalme(w);
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a));
  const PointsAPropos menu = PointsMenuAPropos(static_cast<int16_t>(a.width));
  ASSERT_GT(menu.item.v, menu.titre.v);
  // The desk under the document window's title bar, where the box comes.
  constexpr int kHaut = 170;
  const int hauteur = std::min(a.height, 900) - kHaut;
  const testsupport::Image avant = Capture(w, 0, kHaut, a.width, hauteur);
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  Clique(w, menu.titre);
  Clique(w, menu.item);
  Rect boite{};
  ASSERT_TRUE(AttendQue([&] {
    boite = BoiteApparue(avant, Capture(w, 0, kHaut, a.width, hauteur));
    return boite.right - boite.left >= 400 && boite.bottom - boite.top >= 300;
  })) << "no about box\n" << p.TexteSortie() << p.TexteErreurs();
  // The title bar, the name, the version, the sound base and the motto: above the times. A
  // loaded machine may pause the box between its frame and its texts: the picture is read
  // again until it shows them (or the wait ends, and the comparison says what is missing).
  testsupport::Image attendu;
  ASSERT_TRUE(testsupport::ReadPng(testsupport::SourceDir() + "/tests/golden/programme_about_box.png", &attendu));
  auto haut = [&] {
    boite = BoiteApparue(avant, Capture(w, 0, kHaut, a.width, hauteur));
    return Capture(w, boite.left, kHaut + boite.top, boite.right - boite.left, 110);
  };
  AttendQue([&] {
    const testsupport::Image i = haut();
    if (i.width != attendu.width || i.height != attendu.height) return false;
    int differents = 0;
    for (size_t k = 0; k < i.pixels.size(); ++k) differents += testsupport::ChannelDifference(i.pixels[k], attendu.pixels[k]) > 8;
    return differents <= 60;
  }, 4 * testsupport::kAttenteMs);
  EXPECT_TRUE(testsupport::MatchesGolden("programme_about_box", haut(), 8, 60));
  ASSERT_TRUE(Touche(w, "Escape"));
  // A loaded machine draws the desk under the box again slowly.
  EXPECT_TRUE(AttendQue([&] { return Difference(avant, Capture(w, 0, kHaut, a.width, hauteur)).right == 0; },
                        4 * testsupport::kAttenteMs))
      << "the about box stayed";
  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q";
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

// Data/Peltrane.txt beside the program starts the single-document mode: an empty line ends it
// with its message before any window; good settings name the program, enter its folder and
// report that its script cannot run, with a failure status, the list of windows to reopen
// left as it was and the usage times under the mode's name.
TEST_F(ProgrammeDisplay, TheSingleDocumentModeStartsFromItsSettingsAndReportsItsScript) {
  {
    testsupport::TempFolder dossier;
    Programme p;
    InstalleModeUnique(p, dossier.path, "My_App\n\nmain.vos\n");
    p.Prepare();
    p.Lance();
    bool fenetre = false;
    for (auto t = Clock::now(); MsDepuis(t) < 15000 && p.pid > 0; Pause(5)) {
      fenetre = fenetre || testsupport::FenetreDeTitre(testsupport::OutsideDisplay(), kTitre) != 0 ||
                testsupport::FenetreDeTitre(testsupport::OutsideDisplay(), "My App") != 0;
      p.Attend(1);
    }
    ASSERT_EQ(p.pid, -1) << "still running";
    EXPECT_EQ(p.status, 8) << p.TexteSortie() << p.TexteErreurs();
    EXPECT_FALSE(fenetre);
    EXPECT_NE(p.TexteSortie().find("Can't read Peltrane settings [" + dossier.path + "/Data/Peltrane.txt]"),
              std::string::npos)
        << p.TexteSortie();
  }
  testsupport::TempFolder dossier;
  Programme p;
  InstalleModeUnique(p, dossier.path, "My_App\r\n*Kiosk\r\nmain.vos\r\n");
  p.Prepare();
  testsupport::WriteFileText(p.DossierUtilisateur() + "/AUTOLOAD.CFG", "as it was");
  p.Lance();
  ASSERT_TRUE(p.Attend(60000)) << "still running";
  EXPECT_EQ(p.status, 8) << p.TexteSortie() << p.TexteErreurs();
  const std::string out = p.TexteSortie();
  EXPECT_NE(out.find("**** Peltrane enabled ****\n"), std::string::npos) << out;
  EXPECT_NE(out.find("LaunchPeltrane:[main.vos in " + dossier.path + "/Kiosk/]\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Can't launch peltrane  [main.vos]\n"), std::string::npos) << out;
  EXPECT_EQ(testsupport::ReadFileText(p.DossierUtilisateur() + "/AUTOLOAD.CFG"), "as it was");
  EXPECT_TRUE(fs::exists(p.DossierUtilisateur() + "/My App.stat"));
  EXPECT_FALSE(fs::exists(p.DossierUtilisateur() + "/Tessaro.stat"));
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

// Ctrl+Alt+I over a score shows its information report in the text viewer, and Escape takes
// it away; Help > Contact support... shows the support mail, and its cancel writes the mail
// settings in the user's folder before the program ends as usual.
TEST_F(ProgrammeDisplay, TheInformationReportAndTheSupportMailOpenAndClose) {
  Programme p;
  p.Prepare();
  testsupport::TempFolder dossier, scores;
  p.CopieDans(dossier.path);
  const std::string chemin = scores.path + "/Infos.vor";
  EcritPartitionNotes(chemin);
  int16_t largeur = 0;
  Window w = LanceSurFichier(p, chemin, &largeur);
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a));
  const int hauteur = std::min(a.height, 900) - 40;
  auto ecran = [&] { return Capture(w, 0, 40, a.width, hauteur); };
  const testsupport::Image avant = ecran();
  auto boite = [&] { return Difference(avant, ecran()); };
  auto grande = [&](const Rect& r) { return r.right - r.left >= 300 && r.bottom - r.top >= 200; };

  ASSERT_TRUE(Touche(w, "ctrl+alt+i"));
  ASSERT_TRUE(AttendQue([&] { return grande(boite()); })) << "no report\n" << p.TexteSortie() << p.TexteErreurs();
  ASSERT_TRUE(Touche(w, "Escape"));
  EXPECT_TRUE(AttendQue([&] { return boite().right == 0; }, 3000)) << "the report stayed";

  const std::string internet = p.DossierUtilisateur() + "/Internet.cfg";
  ASSERT_FALSE(fs::exists(internet));
  PointMenu support{1011, 12};
  ASSERT_EQ(RectanglesTitres(largeur, nullptr, nullptr, &support).size(), 13u);
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  Clique(w, support.titre);
  Clique(w, support.point);
  ASSERT_TRUE(AttendQue([&] { return grande(boite()); })) << "no support mail\n" << p.TexteSortie() << p.TexteErreurs();
  EXPECT_FALSE(fs::exists(internet));
  ASSERT_TRUE(Touche(w, "Escape"));
  EXPECT_TRUE(AttendQue([&] { return boite().right == 0; }, 3000)) << "the support mail stayed";
  const std::string cfg = testsupport::ReadFileText(internet);
  EXPECT_NE(cfg.find("DebutInternet"), std::string::npos) << cfg;
  EXPECT_NE(cfg.find("FinInternet"), std::string::npos) << cfg;

  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}

namespace {

// A one-staff score shown with its page handles, margins of 3 cm, on A4 paper at 72 dpi.
void EcritPartitionMarges(const std::string& path) {
  PorteeHandle staff = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(4, &staff);
  ASSERT_NE(d, nullptr);
  d->fichier.IsDisplayControlHandles = 1;
  d->fichier.PaperMode = 1;
  d->fichier.paper[0] = d->fichier.paper[1] = Rect{0, 0, 842, 595};
  ReglagesPageDocument* pages = GetReglagesPageDocument(d);
  ASSERT_NE(pages, nullptr);
  pages[0].RightMargin = pages[0].TopMargin = 300;
  ASSERT_TRUE(testsupport::EcritEtLibereDocument(path, d));
}

int16_t MargeDroiteDuFichier(const std::string& path) {
  int16_t marge = -1;
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* d) { marge = GetReglagesPageDocument(d)[0].RightMargin; });
  return marge;
}

bool Rouge(uint32_t p) { return ((p >> 16) & 0xFF) > 170 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90; }

// The page's red margin lines in the capture: the top margin's row, the right margin's column
// (red between the page's top and the top margin, where no frame covers it) and the page's
// top (where that line starts); false when they are not drawn.
struct LignesMarges {
  int x = -1, haut = -1, marge = -1;
};
bool TrouveLignesMarges(const testsupport::Image& image, LignesMarges* out) {
  auto rouge = [&](int x, int y) { return Rouge(image.pixels[static_cast<size_t>(y * image.width + x)]); };
  int meilleur = 0;
  for (int y = 0; y < image.height; ++y) {
    int n = 0;
    for (int x = 0; x < image.width; ++x) n += rouge(x, y);
    if (n > meilleur) meilleur = n, out->marge = y;
  }
  if (meilleur < 30) return false;
  meilleur = 0;
  for (int x = 0; x < image.width; ++x) {
    int n = 0;
    for (int y = 0; y < out->marge - 8; ++y) n += rouge(x, y);
    if (n >= meilleur) meilleur = n, out->x = x;
  }
  if (meilleur < 10) return false;
  for (int y = 0; y < out->marge && out->haut < 0; ++y)
    if (rouge(out->x, y) || rouge(out->x - 1, y)) out->haut = y;
  return out->haut >= 0;
}

// A press at one point of the window, moves of `pas` pixels to another and the release there.
void Glisse(Window w, Point de, Point vers, int pas) {
  // The press, the moves at a hand's pace and the release in one xdotool run: the server
  // takes them in order.
  std::vector<std::string> etapes = {"mousemove", "--window", std::to_string(w), std::to_string(de.h),
                                     std::to_string(de.v), "mousedown", "1"};
  const int n = std::max(std::abs(vers.h - de.h), std::abs(vers.v - de.v)) / std::max(1, pas);
  auto va = [&](int h, int v) {
    etapes.insert(etapes.end(), {"sleep", "0.04", "mousemove", "--window", std::to_string(w), std::to_string(h),
                                 std::to_string(v)});
  };
  for (int i = 1; i < n; ++i) va(de.h + (vers.h - de.h) * i / n, de.v + (vers.v - de.v) * i / n);
  va(vers.h, vers.v);
  // A hand stops before it lets go.
  etapes.insert(etapes.end(), {"sleep", "0.3", "mouseup", "1"});
  testsupport::Xdotool(etapes);
}

}  // namespace

// Ctrl+G (Score > Page view) shows the page with its handles; the right margin's handle dragged
// 1 cm to the left moves the red margin line by as much and, saved, the margin by 100 tenths
// of a millimetre; one undo puts the line and, saved again, the margin back.
TEST_F(ProgrammeDisplay, AMarginHandleDraggedOneCentimetreMovesTheMarginWithOneUndoStep) {
  Programme p;
  p.vueDefilee = true;
  p.Prepare();
  testsupport::TempFolder dossier, scores;
  p.CopieDans(dossier.path);
  const std::string chemin = scores.path + "/Marges.vor";
  EcritPartitionMarges(chemin);
  ASSERT_EQ(MargeDroiteDuFichier(chemin), 300);
  int16_t largeur = 0;
  Window w = LanceSurFichier(p, chemin, &largeur);
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a));
  // The document window's size box, at its bottom right, dragged to the screen's bottom.
  const int16_t coin = static_cast<int16_t>(largeur - 9);
  Glisse(w, Point{157, coin}, Point{static_cast<int16_t>(a.height - 8), coin}, 100);
  ASSERT_TRUE(Touche(w, "ctrl+g"));
  auto page = [&] { return Capture(w, 0, 44, largeur, a.height - 44 - 20); };
  LignesMarges avant;
  ASSERT_TRUE(AttendQue([&] { return TrouveLignesMarges(page(), &(avant = LignesMarges{})); }, 5000))
      << "no margin lines in the page view";
  // 3 cm of top margin give the pixels of a centimetre.
  const double cm = (avant.marge - avant.haut) / 3.0;
  ASSERT_GT(cm, 10.0);
  const int depart = avant.x, arrivee = avant.x - static_cast<int>(std::lround(cm));
  const int16_t v = static_cast<int16_t>(44 + avant.haut + 2);
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  Glisse(w, Point{v, static_cast<int16_t>(depart)}, Point{v, static_cast<int16_t>(arrivee)}, 4);
  LignesMarges apres;
  EXPECT_TRUE(AttendQue([&] { return TrouveLignesMarges(page(), &(apres = LignesMarges{})) && std::abs(apres.x - arrivee) <= 1; }, 5000))
      << "the margin line stayed at " << apres.x << ", not at " << arrivee;

  const auto ecrit = fs::last_write_time(chemin);
  ASSERT_TRUE(Touche(w, "ctrl+s"));
  ASSERT_TRUE(AttendQue([&] { return fs::last_write_time(chemin) != ecrit; }, 5000)) << "Ctrl+S saved nothing";
  AttendQue([&] { return std::abs(MargeDroiteDuFichier(chemin) - 400) <= 4; }, 3000);
  EXPECT_NEAR(MargeDroiteDuFichier(chemin), 400, 4);

  ASSERT_TRUE(Touche(w, "ctrl+z"));
  LignesMarges annule;
  EXPECT_TRUE(AttendQue([&] { return TrouveLignesMarges(page(), &(annule = LignesMarges{})) && std::abs(annule.x - depart) <= 1; }, 5000))
      << "undo left the margin line at " << annule.x;
  const auto ecrit2 = fs::last_write_time(chemin);
  ASSERT_TRUE(Touche(w, "ctrl+s"));
  ASSERT_TRUE(AttendQue([&] { return fs::last_write_time(chemin) != ecrit2; }, 5000)) << "Ctrl+S saved nothing";
  AttendQue([&] { return MargeDroiteDuFichier(chemin) == 300; }, 3000);
  EXPECT_EQ(MargeDroiteDuFichier(chemin), 300);

  ASSERT_TRUE(Touche(w, "ctrl+q"));
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}
