// A musician's session with the real program as it ships: its own shortcut file, models and
// resources, started in a fresh home from a working folder of its own, driven by the keys and
// clicks an X server sends, read back from the files it writes and from the screen's pixels.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/score/InstrumentRecord.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/TempoPortee.h"
#include "support/GoldenImage.h"
#include "support/MenusProgramme.h"
#include "support/PartitionPiano.h"
#include "support/ProgrammeTessaro.h"
#include "support/ScorePixels.h"
#include "toolkit/memory/IxelMemory.h"

namespace acceptance {

namespace fs = std::filesystem;
using testsupport::Image;
using testsupport::NoteLue;
using testsupport::PixelHead;
using testsupport::PixelStaff;

inline constexpr int16_t kMenuFichier = 1001, kMenuPartition = 1004;
// The Windows menu and its Objects item.
inline constexpr int16_t kMenuFenetres = 1006, kItemObjets = 30;
inline constexpr int16_t kItemOuvrir = 2, kItemFermer = 4, kItemRecents = 19;
inline constexpr int16_t kItemModePage = 1;
inline constexpr int32_t kNoire = 40320, kCroche = 20160, kDoubleCroche = 10080;

// Treble and bass clefs: the staff step (half spaces above the bottom line) of a white-key
// pitch named by its letter and octave (C4 is middle C).
inline int PasSolUt(char lettre, int octave, bool cleDeFa) {
  static const char kLettres[] = "cdefgab";
  const int diatonique = octave * 7 + static_cast<int>(std::string(kLettres).find(lettre));
  return diatonique - (cleDeFa ? 2 * 7 + 4 : 4 * 7 + 2);  // G2 or E4 on the bottom line
}

// A point moved by an offset (both as Point, vertical first).
inline Point Decale(Point p, Point d) { return Point{static_cast<int16_t>(p.v + d.v), static_cast<int16_t>(p.h + d.h)}; }

// The centre of the default button of a question (the one framed in the theme's orange),
// below the title bars; {-1, -1} when none shows.
inline Point CentreBoutonParDefaut(const Image& image) {
  int gauche = image.width, droite = -1, haut = image.height, bas = -1;
  for (int y = 46; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (r < 180 || g > 130 || b > 110) continue;
      gauche = std::min(gauche, x);
      droite = std::max(droite, x);
      haut = std::min(haut, y);
      bas = std::max(bas, y);
    }
  if (droite < 0) return Point{-1, -1};
  return Point{static_cast<int16_t>((haut + bas) / 2), static_cast<int16_t>((gauche + droite) / 2)};
}

// The centre of the lowest orange-framed button, the frame taken within `bande` pixels above
// its lowest orange row (a dialog's default button sits below the other orange marks of the
// screen, such as a window's close box or a chosen radio button's dot); {-1, -1} when none.
inline Point CentreBoutonParDefautBas(const Image& image, int bande) {
  auto orange = [&image](int x, int y) {
    const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
    return ((p >> 16) & 0xFF) >= 180 && ((p >> 8) & 0xFF) <= 130 && (p & 0xFF) <= 110;
  };
  // The frame's bottom edge: the lowest row with a run of orange as wide as a button's (small
  // orange marks, such as a staff header's lyrics icon, are no frame).
  int bas = -1, gauche = image.width, droite = -1;
  for (int y = 46; y < image.height; ++y) {
    int g = image.width, d = -1, n = 0;
    for (int x = 0; x < image.width; ++x)
      if (orange(x, y)) g = std::min(g, x), d = std::max(d, x), ++n;
    if (n >= 20) bas = y, gauche = g, droite = d;
  }
  if (bas < 0) return Point{-1, -1};
  int haut = bas;
  for (int y = std::max(46, bas - bande); y <= bas; ++y)
    for (int x = gauche; x <= droite; ++x)
      if (orange(x, y)) haut = std::min(haut, y);
  return Point{static_cast<int16_t>((haut + bas) / 2), static_cast<int16_t>((gauche + droite) / 2)};
}

// The run of the program, its window and its working folder.

struct Seance {
  testsupport::Programme p;
  testsupport::TempFolder travail;
  Window w = 0;
  XWindowAttributes a{};

  Seance() { p.travail = travail.path; }

  // Starts the program as a user does (the language already chosen unless told) and waits
  // for its window and the end of its start; false when no window came.
  bool Demarre(bool langueChoisie = true, const std::vector<std::string>& args = {}) {
    p.langue = langueChoisie;
    p.Prepare();
    w = testsupport::LanceEtAttend(p, args);
    if (w == 0) {
      // What the program said before it ended or while no window came.
      std::fprintf(stderr, "no window (status %d); the program's errors:\n%s\n", p.status, p.TexteErreurs().c_str());
      return false;
    }
    AttendStable();
    return XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a) != 0;
  }

  Image Ecran() const { return testsupport::Capture(w, 0, 0, a.width, a.height); }
  // The same into `into`, its storage reused (the waits read the screen every 50 ms).
  void EcranDans(Image* into) const { testsupport::CaptureDans(w, 0, 0, a.width, a.height, into); }

  // The pointer moved to the margin column, out of the staves' way: no insertion preview under
  // it and no help balloon over the staves; the screen once it has settled.
  Image Ecarte() {
    testsupport::Xdotool({"mousemove", "--window", std::to_string(w), "5", "300"});
    return AttendStable();
  }

  // Waits until the window stops changing for 500 ms while the program's main thread rests
  // (on a loaded machine a drawing may pause longer than that while the thread waits for its
  // turn), at most ms; the last capture. A focused field's blinking caret alone is no change.
  Image AttendStable(int ms = 8000) {
    XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a);
    Image courante = Ecran(), encore;
    auto depuis = std::chrono::steady_clock::now();
    unsigned long long ticks = testsupport::LitFilPrincipal(p.pid).ticks;
    for (auto t = depuis; testsupport::MsDepuis(t) < ms && testsupport::MsDepuis(depuis) < 500;) {
      testsupport::Pause(50);
      EcranDans(&encore);
      const bool autre = encore.pixels != courante.pixels;
      if (autre && SeulCurseurTexte(courante, encore)) {
        std::swap(courante, encore);
        ticks = testsupport::LitFilPrincipal(p.pid).ticks;
      } else if (autre || !testsupport::FilAuRepos(p.pid, ticks)) {
        std::swap(courante, encore);
        depuis = std::chrono::steady_clock::now();
        ticks = testsupport::LitFilPrincipal(p.pid).ticks;
      }
    }
    return courante;
  }

  // Whether two captures differ only inside a thin upright box: a text caret shown or hidden.
  static bool SeulCurseurTexte(const Image& x, const Image& y) {
    if (x.width != y.width || x.height != y.height) return false;
    int gauche = x.width, droite = -1, haut = x.height, bas = -1;
    for (int v = 0; v < x.height; ++v)
      for (int h = 0; h < x.width; ++h) {
        const size_t i = static_cast<size_t>(v) * x.width + h;
        if (x.pixels[i] == y.pixels[i]) continue;
        gauche = std::min(gauche, h);
        droite = std::max(droite, h);
        haut = std::min(haut, v);
        bas = std::max(bas, v);
        if (droite - gauche > 2) return false;
      }
    return droite >= 0 && bas - haut < 32;
  }

  // Runs the action and waits for the window to change and settle; false when nothing changed.
  template <class F>
  bool Change(F action, Image* apres = nullptr, int ms = 30000) {
    const Image avant = Ecran();
    action();
    Image maintenant;
    const bool vu = testsupport::AttendQue(
        [&] {
          EcranDans(&maintenant);
          return maintenant.pixels != avant.pixels;
        },
        ms);
    Image fin = AttendStable();
    if (apres != nullptr) *apres = fin;
    return vu;
  }

  // Keys as xdotool names them, each sent to the window and shown before the next.
  bool Touches(std::initializer_list<const char*> keys) {
    bool toutes = true;
    for (const char* k : keys)
      if (!Change([&] { testsupport::Xdotool({"key", "--window", std::to_string(w), k}); })) {
        ADD_FAILURE() << "the key " << k << " changed nothing on the screen";
        toutes = false;
      }
    return toutes;
  }
  void Touche(const char* k) { testsupport::Xdotool({"key", "--window", std::to_string(w), k}); }
  // A key that only chooses (a duration, a dot, an accidental): nothing to wait for on the screen.
  void Choisit(const char* k) {
    Touche(k);
    AttendStable(1000);
  }
  // The first `symboles` symbols selected from the start (Shift+Right), copied, and pasted at
  // the caret `mesures` bars on (Ctrl+Right); false when the paste changed nothing on the screen.
  bool CopieDebutEtColle(int symboles, int mesures) {
    Touches({"Home"});
    for (int i = 0; i < symboles; ++i) Touche("shift+Right");
    AttendStable(1000);
    Touche("ctrl+c");
    AttendStable(1000);
    for (int i = 0; i < mesures; ++i) Touche("ctrl+Right");
    AttendStable(1000);
    return Touches({"ctrl+v"});
  }
  // Quarter notes by their letter keys, after the quarter's digit.
  bool Noires(std::initializer_list<const char*> notes) {
    Choisit("3");
    return Touches(notes);
  }

  // Ctrl+N and Return in the model chooser it opens: a new score from the first model (the
  // piano). False when either key changed nothing.
  bool NouvellePartition(Image* apres = nullptr) {
    if (!Change([&] { Touche("ctrl+n"); })) return false;
    return Change([&] { Touche("Return"); }, apres);
  }

  bool Clic(Point pt) {
    return Change([&] { testsupport::CliqueEtAttendLeProgramme(w, pt); });
  }

  // Clicks a title of the menu bar and waits for its pane below the bar (the title's own
  // highlight may come well before it on a loaded machine), then for the screen to settle;
  // false when no pane came.
  bool OuvreMenuBarre(Point titre, Image* pane = nullptr, int ms = 30000) {
    const Image avant = Ecran();
    const int barre = GetMBarHeight();
    testsupport::CliqueEtAttendLeProgramme(w, titre);
    Image maintenant;
    const bool vu = testsupport::AttendQue(
        [&] {
          EcranDans(&maintenant);
          if (maintenant.pixels.size() != avant.pixels.size()) return true;
          for (size_t i = static_cast<size_t>(barre) * maintenant.width; i < maintenant.pixels.size(); ++i)
            if (maintenant.pixels[i] != avant.pixels[i]) return true;
          return false;
        },
        ms);
    Image fin = AttendStable();
    if (pane != nullptr) *pane = fin;
    return vu;
  }

  // Opens the item of a menu of the menu bar by the mouse.
  bool Menu(int16_t menu, int16_t item) {
    Point titre{}, point{};
    if (!testsupport::PointItemMenu(static_cast<int16_t>(a.width), menu, item, &titre, &point)) return false;
    // The item is clicked once the menu's pane is up.
    return OuvreMenuBarre(titre) && Change([&] { testsupport::CliqueEtAttendLeProgramme(w, point); });
  }

  // A menu of the bar, a row opening a submenu and an item of it, by the mouse.
  bool SousMenu(int16_t menuId, int16_t rangee, int16_t sousId, int16_t item) {
    testsupport::BarreMenusHorsEcran barre(static_cast<int16_t>(a.width));
    MenuRef menu = GetMenuHandle(menuId), sous = GetMenuHandle(sousId);
    if (!barre.ok || menu == nullptr || sous == nullptr) return false;
    CalcMenuSize(menu);
    CalcMenuSize(sous);
    const int16_t haut = GetMBarHeight();
    const Rect r1 = GetMenuItemRecord(menu, rangee)->itemRect;
    const Rect r2 = GetMenuItemRecord(sous, item)->itemRect;
    const int hauteurSous = GetMenuItemRecord(sous, CountMenuItems(sous))->itemRect.bottom;
    const int x1 = menu->titleRect.left, y1 = haut;
    const int x2 = x1 + r1.right, y2 = std::min(y1 + r1.top, a.height - hauteurSous);
    const std::string fenetre = std::to_string(w);
    auto va = [&](int x, int y) {
      testsupport::Xdotool({"mousemove", "--window", fenetre, std::to_string(x), std::to_string(y)});
      AttendStable(2000);
    };
    const Point titre{static_cast<int16_t>(haut / 2), static_cast<int16_t>((menu->titleRect.left + menu->titleRect.right) / 2)};
    if (!OuvreMenuBarre(titre)) return false;
    va(x1 + 24, y1 + (r1.top + r1.bottom) / 2);
    va(x2 + 24, y1 + (r1.top + r1.bottom) / 2);
    va(x2 + 24, y2 + (r2.top + r2.bottom) / 2);
    return Clic(Point{static_cast<int16_t>(y2 + (r2.top + r2.bottom) / 2), static_cast<int16_t>(x2 + 24)});
  }

  // A menu of the bar, a row opening a submenu, a row of it opening another, and an item of that
  // one, by the mouse: each pane opens at the row that opens it.
  bool SousSousMenu(int16_t menuId, int16_t rangee1, int16_t sousId, int16_t rangee2, int16_t sousSousId,
                    int16_t item) {
    testsupport::BarreMenusHorsEcran barre(static_cast<int16_t>(a.width));
    MenuRef menu = GetMenuHandle(menuId), sous = GetMenuHandle(sousId), sousSous = GetMenuHandle(sousSousId);
    if (!barre.ok || menu == nullptr || sous == nullptr || sousSous == nullptr) return false;
    CalcMenuSize(menu);
    CalcMenuSize(sous);
    CalcMenuSize(sousSous);
    const int16_t haut = GetMBarHeight();
    const Rect r1 = GetMenuItemRecord(menu, rangee1)->itemRect;
    const Rect r2 = GetMenuItemRecord(sous, rangee2)->itemRect;
    const Rect r3 = GetMenuItemRecord(sousSous, item)->itemRect;
    // A pane that would pass the window's bottom is moved up to end there.
    auto hauteur = [](MenuRef m) { return static_cast<int>(GetMenuItemRecord(m, CountMenuItems(m))->itemRect.bottom); };
    const int bas = a.height;
    const int x1 = menu->titleRect.left, y1 = haut;
    const int x2 = x1 + r1.right, y2 = std::min(y1 + r1.top, bas - hauteur(sous));
    const int x3 = x2 + r2.right, y3 = std::min(y2 + r2.top, bas - hauteur(sousSous));
    const std::string fenetre = std::to_string(w);
    auto va = [&](int x, int y) {
      testsupport::Xdotool({"mousemove", "--window", fenetre, std::to_string(x), std::to_string(y)});
      AttendStable(2000);
    };
    const Point titre{static_cast<int16_t>(haut / 2), static_cast<int16_t>((menu->titleRect.left + menu->titleRect.right) / 2)};
    if (!OuvreMenuBarre(titre)) return false;
    va(x1 + 24, y1 + (r1.top + r1.bottom) / 2);
    va(x2 + 24, y1 + (r1.top + r1.bottom) / 2);
    va(x2 + 24, y2 + (r2.top + r2.bottom) / 2);
    va(x3 + 24, y2 + (r2.top + r2.bottom) / 2);
    va(x3 + 24, y3 + (r3.top + r3.bottom) / 2);
    return Clic(Point{static_cast<int16_t>(y3 + (r3.top + r3.bottom) / 2), static_cast<int16_t>(x3 + 24)});
  }

  // A score file opens in the page view (the shipped view of opened files): Score > Page view
  // shows it in the score view. The settled screen; an empty image when nothing changed.
  Image VueDefilee() {
    if (!Menu(kMenuPartition, kItemModePage)) return Image{};
    return AttendStable();
  }

  // The folders the save dialog offers a new user: a score never saved goes into the music
  // folder, an export into the music export folder (an opened file's save as, its own folder).
  std::string DossierMusique() const { return p.Maison() + "/Vorlane Documents/Music/"; }
  std::string DossierExports() const { return p.Maison() + "/Vorlane Documents/Export/Music Export/"; }

  // Ctrl+S on a new score: the name typed into the dialog that asks it; the saved file's path,
  // empty when none was written.
  std::string SauveSous(const std::string& nom) {
    const std::string chemin = DossierMusique() + nom + ".vor";
    const Image avant = Ecran();
    Touche("ctrl+s");
    Image maintenant;
    for (int essai = 0; essai < 3 && !fs::exists(chemin); ++essai) {
      testsupport::AttendQue(
          [&] {
            EcranDans(&maintenant);
            return maintenant.pixels != avant.pixels;
          });
      AttendStable(4000);
      testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
      testsupport::Xdotool({"type", "--delay", "60", nom});
      testsupport::Xdotool({"key", "Return"});
      testsupport::AttendQue([&] { return fs::exists(chemin); });
      // A save a loaded machine still writes ends before the name is typed again: once its
      // dialog has gone, the keys would land in the score and change it.
      if (!fs::exists(chemin)) AttendStable(60000);
    }
    AttendStable();
    return fs::exists(chemin) ? chemin : "";
  }

  // Keeps a capture beside the build for a person to look at after a failure.
  void Garde(const Image& image, const std::string& nom) const {
    const std::string chemin = testsupport::BinaryDir() + "/acceptance-" + nom + ".png";
    testsupport::WritePng(chemin, image);
    std::printf("capture kept in %s\n", chemin.c_str());
  }

  void Quitte() { testsupport::QuitteProprement(p, w); }

  // Ctrl+Q, answering Don't Save (241 pixels left of Save, the default button) each time the
  // program asks about a changed score; the program ends with status 0 and no sanitizer report.
  void QuitteSansSauver() {
    Image avant = AttendStable();
    Touche("ctrl+q");
    // Each time, the program ends or asks (its screen changes): a loaded machine may take long.
    Image e;
    for (int question = 0; question < 8; ++question) {
      testsupport::AttendQue(
          [&] {
            if (p.Attend(0)) return true;
            EcranDans(&e);
            return e.pixels != avant.pixels && CentreBoutonParDefautBas(e, 40).h > 241;
          },
          30000);
      if (p.Attend(0)) break;
      avant = AttendStable();
      if (p.Attend(0)) break;
      // The lowest orange frame: a band's red row buttons above the question are not its button.
      const Point save = CentreBoutonParDefautBas(avant, 40);
      ASSERT_GT(save.h, 241) << "Ctrl+Q neither quit nor asked";
      testsupport::Clique(w, Point{save.v, static_cast<int16_t>(save.h - 241)});
    }
    ASSERT_TRUE(p.Attend(60000)) << "Don't Save did not quit\n" << p.TexteErreurs();
    EXPECT_EQ(p.status, 0) << p.TexteErreurs();
    EXPECT_TRUE(testsupport::SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
  }
};

// The staves of a capture that lie wholly inside it, a space of at least 4 pixels, their lines
// at least minRun long (0: half the capture's width).
inline std::vector<PixelStaff> Portees(const Image& image, int minRun = 0, int threshold = 150) {
  std::vector<PixelStaff> staves;
  for (const PixelStaff& s : testsupport::FindPixelStaves(image, minRun, threshold))
    if (s.space >= 4 && s.Top() - 2 * s.space >= 0 && s.Bottom() + 2 * s.space < image.height) staves.push_back(s);
  return staves;
}

// The heads of `apres` that were not in `avant`, on a staff between the clef and the time
// signature of C major and the staff's end, at most five ledger lines out (the blobs of the
// signs and of the window's frame stay out, also when the view moved in between).
inline std::vector<PixelHead> NouvellesTetes(const Image& avant, const Image& apres, const std::vector<PixelStaff>& staves) {
  const std::vector<PixelHead> anciennes = testsupport::FindPixelHeads(avant, staves);
  std::vector<PixelHead> nouvelles;
  for (const PixelHead& h : testsupport::FindPixelHeads(apres, staves)) {
    const PixelStaff& s = staves[static_cast<size_t>(h.staff)];
    if (h.cx < s.left + 6 * s.space || h.cx > s.right || h.step < -10 || h.step > 18) continue;
    bool vue = false;
    for (const PixelHead& o : anciennes) vue = vue || (std::abs(o.cx - h.cx) < 2 && std::abs(o.cy - h.cy) < 2);
    if (!vue) nouvelles.push_back(h);
  }
  return nouvelles;
}

// The heads of one staff, left to right.
inline std::vector<PixelHead> TetesDe(const std::vector<PixelHead>& heads, int staff) {
  std::vector<PixelHead> out;
  for (const PixelHead& h : heads)
    if (h.staff == staff) out.push_back(h);
  return out;
}

// Where the Windows menu opens the dynamics palette and then the object palette over the score
// window of a first start: the centre of a palette's first button and the step between two.
inline constexpr Point kNuancesPremier{392, 275}, kObjetsPremier{510, 678};
inline constexpr int kPasBouton = 36, kBoutonMf = 6;

inline Point Bouton(Point premier, int n) { return Point{premier.v, static_cast<int16_t>(premier.h + n * kPasBouton)}; }

// The item of the Windows menu that reads `texte`, as the program builds the menu; 0 when none.
inline int16_t ItemFenetres(int16_t largeur, const char* texte) {
  testsupport::BarreMenusHorsEcran barre(largeur);
  MenuRef menu = GetMenuHandle(kMenuFenetres);
  if (!barre.ok || menu == nullptr) return 0;
  for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
    char nom[256] = {};
    GetMenuItemTextUTF8(menu, i, nom, sizeof nom);
    if (std::strcmp(nom, texte) == 0) return i;
  }
  return 0;
}

// A window point on a staff step at x (capture coordinates are the window's).
inline Point PointSurPas(const PixelStaff& s, int pas, int x) {
  return Point{static_cast<int16_t>(std::lround(s.Bottom() - pas * s.space / 2)), static_cast<int16_t>(x)};
}

// The bounding box of the pixels of one colour; empty when none.
inline Rect BoiteCouleur(const Image& image, uint32_t colour) {
  Rect r{32767, 32767, -1, -1};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.At(x, y) == colour) {
        r.left = std::min<int16_t>(r.left, static_cast<int16_t>(x));
        r.top = std::min<int16_t>(r.top, static_cast<int16_t>(y));
        r.right = std::max<int16_t>(r.right, static_cast<int16_t>(x + 1));
        r.bottom = std::max<int16_t>(r.bottom, static_cast<int16_t>(y + 1));
      }
  if (r.right < 0) return Rect{};
  return r;
}

// A press at `de`, held still for `tenuMs` when given (past the double-click time, a hold),
// the pointer carried to `a` in ten steps, then the release.
inline void Glisse(Seance& s, Point de, Point a, int tenuMs = 0) {
  const std::string w = std::to_string(s.w);
  testsupport::Xdotool({"mousemove", "--window", w, std::to_string(de.h), std::to_string(de.v)});
  testsupport::Pause(100);
  testsupport::Xdotool({"mousedown", "1"});
  if (tenuMs > 0) testsupport::Pause(tenuMs);
  for (int i = 1; i <= 10; ++i) {
    testsupport::Pause(40);
    testsupport::Xdotool({"mousemove", "--window", w, std::to_string(de.h + (a.h - de.h) * i / 10),
                          std::to_string(de.v + (a.v - de.v) * i / 10)});
  }
  testsupport::Pause(100);
  testsupport::Xdotool({"mouseup", "1"});
  s.AttendStable(2000);
}

// Where Windows > Edit tools opens its palette on a first start: a point of its title strip,
// its lasso; and how far the strip carries it, below the score window.
inline constexpr Point kBandeOutils{60, 8}, kLassoOutils{42, 70}, kOutilsDeplaces{500, 0};

// Windows > Edit tools, the palette then carried off the staves by its strip; false when the
// menu showed nothing.
inline bool MontreOutilsEdition(Seance& s) {
  const int16_t outils = ItemFenetres(static_cast<int16_t>(s.a.width), "Edit tools");
  if (outils <= 0 || !s.Menu(kMenuFenetres, outils)) return false;
  s.AttendStable();
  Glisse(s, kBandeOutils, Decale(kBandeOutils, kOutilsDeplaces));
  return true;
}

class Acceptance : public testsupport::ProgrammeSousX {};

inline constexpr int16_t kMenuScriptsObjets = 1010;

// The Scripts menu's title and the item of script k (from 0) of those named, in their order,
// as the program lays them out with these scripts in the catalogue.
inline bool PointScriptMenu(int16_t largeur, std::initializer_list<const char*> noms, int k, Point* titre, Point* point) {
  testsupport::BarreMenusHorsEcran barre(largeur);
  MenuRef menu = GetMenuHandle(kMenuScriptsObjets);
  if (!barre.ok || menu == nullptr) return false;
  AppendMenuItemTextUTF8(menu, "-");
  for (const char* nom : noms) AppendMenuItemTextUTF8(menu, nom);
  CalcMenuSize(menu);
  // After Script catalogue, the two new interface items and the line.
  const Rect r = GetMenuItemRecord(menu, static_cast<int16_t>(5 + k))->itemRect;
  const int16_t haut = GetMBarHeight();
  *titre = Point{static_cast<int16_t>(haut / 2), static_cast<int16_t>((menu->titleRect.left + menu->titleRect.right) / 2)};
  *point = Point{static_cast<int16_t>(haut + (r.top + r.bottom) / 2), static_cast<int16_t>(menu->titleRect.left + 24)};
  return true;
}

// The note-ons (velocity above 0) of the "-sortiemidi" capture in the order sent: channel, key
// and velocity; each capture line is the slot, the time and the bytes in hex.
struct NoteJouee {
  int canal, cle, velocite;
};
inline std::vector<NoteJouee> NotesJoueesMidi(const std::string& capture) {
  std::vector<NoteJouee> r;
  std::ifstream f(capture);
  for (std::string ligne; std::getline(f, ligne);) {
    std::istringstream l(ligne);
    std::string slot, temps;
    l >> slot >> temps;
    std::vector<int> o;
    for (std::string x; l >> x;) o.push_back(std::stoi(x, nullptr, 16));
    if (o.size() == 3 && (o[0] & 0xF0) == 0x90 && o[2] > 0) r.push_back({o[0] & 0x0F, o[1], o[2]});
  }
  return r;
}

// The same with one script, named `nom`, in the catalogue.
inline bool PointPremierScript(int16_t largeur, const char* nom, Point* titre, Point* point) {
  return PointScriptMenu(largeur, {nom}, 0, titre, point);
}

// A script `nom`.vos of the user's Scripts folder, in the Scripts menu from the next start.
inline void EcritScriptUtilisateur(Seance& s, const std::string& nom, const std::string& texte) {
  const std::string dossier = s.p.home.path + "/Vorlane Documents/Settings/Scripts";
  fs::create_directories(dossier);
  std::ofstream(dossier + "/" + nom + ".vos") << texte;
}

// The catalogue's one script run from the Scripts menu by the mouse: false when the menu did
// not open or the screen did not change.
inline bool LanceScriptMenu(Seance& s, const char* nom) {
  Point titre{}, point{};
  return PointPremierScript(static_cast<int16_t>(s.a.width), nom, &titre, &point) && s.OuvreMenuBarre(titre) &&
         s.Change([&] { testsupport::Clique(s.w, point); });
}

// Pixels of a box that two captures of the same size show darker in the first by a clear step.
inline int PlusFonces(const Image& a, const Image& b, int x0, int x1, int y0, int y1) {
  int n = 0;
  auto lum = [](uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
  for (int y = std::max(0, y0); y < std::min(a.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(a.width, x1); ++x) {
      const size_t i = static_cast<size_t>(y) * a.width + x;
      if (lum(a.pixels[i]) + 3 * 40 < lum(b.pixels[i])) ++n;
    }
  return n;
}

// The row of the top document window's title bar: the middle of the first red run (its close
// box) 15 pixels from the right edge below the menu bar. A palette kept open from the last
// session sits above the window; 32 (right under the bar) when no close box is seen.
inline int16_t LigneBarreTitre(const Image& image) {
  const int x = image.width - 15;
  auto rouge = [](uint32_t c) { return (c >> 16 & 0xFF) > 160 && (c >> 8 & 0xFF) < 120 && (c & 0xFF) < 120; };
  for (int y = GetMBarHeight(); y < image.height; ++y) {
    if (!rouge(image.At(x, y))) continue;
    int fin = y;
    while (fin + 1 < image.height && rouge(image.At(x, fin + 1))) ++fin;
    return static_cast<int16_t>((y + fin) / 2);
  }
  return 32;
}

// The program started on the file, shown in the score view, its document window zoomed to the
// screen (the middle one of the three title-bar buttons, 18 pixels apart, the last 15 pixels
// from the right edge); the capture, empty when the program did not start.
inline Image OuvreEtAgrandit(Seance& s, const std::string& chemin, std::vector<std::string> options = {}) {
  options.push_back(chemin);
  if (!s.Demarre(true, options)) return Image{};
  s.AttendStable();
  const Image ouvert = s.VueDefilee();
  if (ouvert.pixels.empty()) return Image{};
  s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, Point{LigneBarreTitre(ouvert), static_cast<int16_t>(ouvert.width - 15 - 18)}); });
  return s.AttendStable();
}

// The four-bar piano score alone, opened and zoomed like a marked copy of it: the ink of its
// notes without what the copy adds. Empty when the program did not start.
inline Image PianoSeulAgrandi(const char* nom) {
  Seance t;
  const std::string chemin = t.travail.path + "/" + nom;
  if (!testsupport::EcritPartitionPiano(chemin, 4)) return Image{};
  const Image image = OuvreEtAgrandit(t, chemin);
  EXPECT_GT(image.width, 0) << t.p.TexteErreurs();
  t.QuitteSansSauver();
  return image;
}

// A new document of two staves over four 4/4 bars at 120 (a tempo staff), played by "Piano"
// and "Bass" on channels 0 and 1, programs 0 and 32, from `source`; `regle` adjusts each
// instrument. Null when it cannot be made.
template <typename Regle>
inline DocumentPartition* NouveauDuoPianoBasse(uint32_t source, Regle regle, PorteeHandle* haut, PorteeHandle* bas) {
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(4, haut);
  if (d == nullptr || *haut == nullptr) return nullptr;
  PartitionHandle score = d->currentScore;
  *bas = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  // The tempo staff: one event of 120 over the four bars.
  PorteeHandle tempo = CreePorteeTempo(score);
  if (*bas == nullptr || tempo == nullptr || !testsupport::AjouteEvenementsPortee(tempo, {60}, 4 * 161280))
    return nullptr;
  SetTempoEvenement(reinterpret_cast<EvenementRecord*>(*(*tempo)->events), 120.0f);
  if ((*score)->instruments != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
  auto* ins = reinterpret_cast<InstrumentRecord*>(
      IxelNewPtrClear(static_cast<int32_t>(2 * sizeof(InstrumentRecord)), FourCC("inst")));
  (*score)->instruments = ins;
  if (ins == nullptr) return nullptr;
  const char* noms[] = {"Piano", "Bass"};
  for (int i = 0; i < 2; ++i) {
    std::snprintf(ins[i].nom, sizeof ins[i].nom, "%s", noms[i]);
    ins[i].enService = 1;
    ins[i].source = source;
    ins[i].canal = static_cast<int16_t>(i);
    ins[i].programme = static_cast<int16_t>(32 * i);
    regle(i, &ins[i]);
  }
  (*score)->instrumentCount = 2;
  (**haut)->instrumentIndex = 0;
  (**bas)->instrumentIndex = 1;
  return d;
}

}  // namespace acceptance
