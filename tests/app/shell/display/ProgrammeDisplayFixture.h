// The program's display tests' fixture: the program under its own X server, and what they
// wait for and read on the screen.
#pragma once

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

namespace programmedisplay {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The window manager's close: WM_DELETE_WINDOW sent to the window as a window manager does.
inline void EnvoieFermetureGestionnaire(Window w, Display* d = testsupport::OutsideDisplay()) {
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

inline bool Contient(const std::string& texte, const std::string& part) {
  return texte.find(part) != std::string::npos;
}

// Waits until the window's drawing has settled (two captures 300 ms apart the same).
inline void AttendCalme(Window w) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a)) return;
  testsupport::AttendStable([&] { return Capture(w, 0, 0, a.width, a.height); }, 300);
}

// The pointer moved to the margin column, out of the staves' way (no insertion preview under
// it), and the drawing settled.
inline void EcartePointeur(Window w) {
  testsupport::Xdotool({"mousemove", "--window", std::to_string(w), "5", "300"});
  AttendCalme(w);
}

// True when a rectangle of the window holds more than eight colours: the many shades of
// anti-aliased titles and frames, where the desktop pattern has two.
inline bool PlusDeHuitCouleurs(Window w, int left, int top, int width, int height) {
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

// Waits until a question of the start shows over the desk (an alert drops the keys sent
// before it is up): more than the desk's colours below the menu bar, then calm.
inline void AttendQuestionDemarrage(Window w) {
  if (w == 0) return;
  testsupport::AttendQue([&] { return PlusDeHuitCouleurs(w, 0, 40, 1000, 500); });
  AttendCalme(w);
}

// Sends the keys and waits until more than a caret's pixels of the window change (a
// question or a dialog is up), then calm.
inline bool ToucheAttendQuestion(Window w, const char* keys) {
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
inline bool FileInstanceExiste(const Programme& p) {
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
inline std::vector<Rect> RectanglesTitres(int16_t largeur, PointsFichier* fichier = nullptr,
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
    fichier->titre =
        Point{static_cast<int16_t>(haut / 2), static_cast<int16_t>((menu->titleRect.left + menu->titleRect.right) / 2)};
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
    partition->titre = Point{static_cast<int16_t>(haut / 2),
                             static_cast<int16_t>((score->titleRect.left + score->titleRect.right) / 2)};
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
inline void VerifieTitresBarre(Window w) {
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
  for (auto t = Clock::now(); MsDepuis(t) < testsupport::kAttenteMs; Pause(20)) {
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

// The main thread's voluntary context switches and the process's CPU ticks, from /proc.
struct Compteurs {
  long reveils = 0;
  long ticks = 0;
};

inline Compteurs LitCompteurs(pid_t pid) {
  Compteurs c;
  std::string status =
      testsupport::ReadFileText("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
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

// True when a window is drawn below the menu bar (a document window's frame, title and
// scroll bars).
inline bool DocumentDessine(Window w) { return PlusDeHuitCouleurs(w, 0, 40, 400, 200); }

// True when the menu bar is drawn.
inline bool FenetreDessinee(Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a) || a.map_state != IsViewable || a.width < 200 ||
      a.height < 20)
    return false;
  return PlusDeHuitCouleurs(w, 0, 0, 200, 20);
}

// True when the new document's score is drawn: the clefs, braces and numbers of its first
// system below the document's title bar (the staff lines alone have two colours).
inline bool PartitionDessinee(Window w) { return PlusDeHuitCouleurs(w, 20, 45, 380, 120); }


// A native score of two staves of four (or that many) measures of quarter notes, written to path.
inline void EcritPartitionNotes(const std::string& path, int mesures = 4) {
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
      InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + i,
                  static_cast<int8_t>((s == 0 ? 60 : 48) + n % 8), kTicksRonde / 4);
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
inline int NotesDuFichier(const std::string& path) {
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
inline void EcritPartitionGraveeFichier(const std::string& path) {
  DocumentPartition* d = testsupport::GenerePartitionGravee();
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(OuvreFichier(path.c_str(), "wb"));
  EXPECT_TRUE(WriteNativeScore(d, false, 0, 0, false, false));
  CloseFile();
  testsupport::LiberePartitionGravee(d);
}

inline std::vector<std::string> NomsDuDossier(const std::string& folder) {
  std::vector<std::string> noms;
  for (const auto& e : fs::directory_iterator(folder)) noms.push_back(e.path().filename().string());
  std::sort(noms.begin(), noms.end());
  return noms;
}

// Keys are taken in order: a step waits only for what the next one depends on (a question
// or a dialog drops the keys that came before it was up).
inline bool Touche(Window w, const char* keys) {
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  return testsupport::Xdotool({"key", "--window", std::to_string(w), keys});
}

// The document window's title bar, its content under it and the staves alone (above the
// scroll bar).
inline testsupport::Image CaptureTitre(Window w) { return Capture(w, 0, 22, 400, 18); }
inline testsupport::Image CaptureDocument(Window w) { return Capture(w, 0, 44, 1000, 300); }
inline testsupport::Image CapturePortees(Window w) { return Capture(w, 0, 44, 1000, 240); }

inline void Deplace(Window w, Point p) {
  testsupport::Xdotool({"mousemove", "--window", std::to_string(w), std::to_string(p.h), std::to_string(p.v)});
  AttendCalme(w);
}

// Waits for a document window to be drawn or gone.
inline bool AttendDocument(Window w, bool dessine) {
  return AttendQue([&] { return DocumentDessine(w) == dessine; });
}

// Starts the program on the file and waits for its score window to be drawn: the program's
// window (0 when none came or no score was drawn) and its width.
inline Window LanceSurFichier(Programme& p, const std::string& chemin, int16_t* largeur) {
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
inline testsupport::Image CaptureQuestion(Window w) { return Capture(w, 320, 100, 640, 160); }
constexpr Point kNePasSauver{216, 647};

using testsupport::ChoisitMenu;

// Opens an item of a submenu of the Score menu, the pointer on the submenu's row once the
// menu is drawn there.
inline void ChoisitSousMenu(Window w, const PointsPartition& m, Point parent, Point item) {
  const testsupport::Image avant = Capture(w, parent.h - 20, parent.v - 4, 40, 8);
  Clique(w, m.titre);
  testsupport::AttendMenuSur(w, parent, avant);
  Deplace(w, parent);
  Deplace(w, Point{parent.v, static_cast<int16_t>(item.h - 30)});
  Clique(w, item);
}


}  // namespace programmedisplay
