// The page view of the real program, read from its pixels: a new score from the shipped piano
// model and a reopened piano score show every staff of each system with its own clef and notes,
// the first paint leaves nothing of the scrolled view, the strip reads the first page, and the
// Page pop-up goes to the page chosen. TESSARO_KEEP_PAGE=<folder> keeps the captures as PNGs.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/PartitionPiano.h"
#include "support/ProgrammeTessaro.h"
#include "support/ScorePixels.h"

namespace {

using testsupport::Image;
using testsupport::PixelStaff;

class PagesProgramme : public testsupport::ProgrammeSousX {};

void Garde(const char* nom, const Image& image) {
  if (const char* dossier = getenv("TESSARO_KEEP_PAGE"))
    testsupport::WritePng(std::string(dossier) + "/" + nom + ".png", image);
}

uint32_t Px(const Image& i, int x, int y) { return i.pixels[static_cast<size_t>(y) * i.width + x] & 0xFFFFFF; }

// Light: the paper's ground and the scrolled view's; the desk and the shadow are darker.
bool Clair(uint32_t c) { return ((c >> 16) & 0xFF) > 220 && ((c >> 8) & 0xFF) > 220 && (c & 0xFF) > 220; }

// The paper of the page at the view's left: its frame is the first column dark beside light
// on most rows, its top the first light pixel of the column just inside; its right where the
// light ground of that row ends.
struct Papier {
  int left = -1, top = -1, right = -1;
};
Papier TrouvePapier(const Image& image) {
  Papier p;
  for (int x = 0; x + 12 < image.width && p.left < 0; ++x) {
    int bords = 0;
    for (int y = 0; y < image.height; ++y)
      bords += !Clair(Px(image, x, y)) && Clair(Px(image, x + 1, y)) && Clair(Px(image, x + 4, y)) &&
               Clair(Px(image, x + 12, y));
    if (bords > image.height / 2) p.left = x;
  }
  if (p.left < 0) return p;
  for (int y = 0; y < image.height && p.top < 0; ++y)
    if (Clair(Px(image, p.left + 4, y))) p.top = y;
  if (p.top < 0) return Papier{};
  p.right = p.left + 1;
  while (p.right < image.width && Clair(Px(image, p.right, p.top + 2))) ++p.right;
  return p;
}

Image Gauche(const Image& image, int width) {
  Image out;
  out.width = std::min(width, image.width);
  out.height = image.height;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < out.width; ++x) out.pixels.push_back(image.pixels[static_cast<size_t>(y) * image.width + x]);
  return out;
}

// The staves of the page at the view's left, grouped in systems of two: true when every system
// has its treble and bass staff one above the other, their lines as long as each other.
struct Systeme {
  PixelStaff haut, bas;
};
std::vector<Systeme> Systemes(const std::vector<PixelStaff>& portees) {
  std::vector<Systeme> out;
  for (size_t i = 0; i + 1 < portees.size(); i += 2) out.push_back({portees[i], portees[i + 1]});
  return out;
}

// Dark pixels in the clef's columns of a staff (its first three spaces, right of the system's
// start line) between `from` and `to` spaces beyond its top (above) or bottom line (below).
int EncreClef(const Image& image, const PixelStaff& s, bool above, double from, double to) {
  const testsupport::DarkMask m = testsupport::MakeDarkMask(image);
  int n = 0;
  const int x0 = s.left + 3, x1 = s.left + static_cast<int>(3 * s.space);
  const double a = above ? s.Top() - to * s.space : s.Bottom() + from * s.space;
  const double b = above ? s.Top() - from * s.space : s.Bottom() + to * s.space;
  for (int y = std::max(0, static_cast<int>(std::ceil(a))); y < std::min(static_cast<int>(b), image.height); ++y)
    for (int x = x0; x < x1; ++x) n += m.At(x, y);
  return n;
}

// A treble clef reaches beyond both outer lines, a bass clef beyond neither (a measure number
// may stand on one side).
bool ClefSolVue(const Image& image, const PixelStaff& s) {
  return EncreClef(image, s, true, 1.0, 2.0) > 0 && EncreClef(image, s, false, 0.6, 1.6) > 0;
}

// The view: the document window of the program, captured and driven. A run on a file starts
// a copy of the program alone in a folder (no new document from the model beside it).
struct Vue {
  testsupport::Programme p;
  testsupport::TempFolder dossier;
  Window w = 0;
  XWindowAttributes a{};
  bool Lance(const std::vector<std::string>& args) {
    p.Prepare();
    if (!args.empty()) p.CopieDans(dossier.path);
    w = testsupport::LanceEtAttend(p, args);
    if (w == 0 || XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a) == 0) return false;
    testsupport::AttendStable([&] { return Ecran(); }, 300);
    return true;
  }
  Image Ecran() {
    XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a);
    return testsupport::Capture(w, 0, 0, a.width, a.height);
  }
  // The score area: below the title bars, above the strip.
  Image Zone() {
    XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a);
    return testsupport::Capture(w, 0, 44, a.width - 20, a.height - 44 - 22);
  }
  bool Touche(const char* key) {
    testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
    return testsupport::Xdotool({"key", "--window", std::to_string(w), key});
  }
  // The document window's bottom in the program's window: the last row light nearly all
  // along the strip's scroll bar (the desk's pattern is light only in part), above the desk
  // when the window is a strip, at the desk's bottom when it fills it.
  int BasDocument() {
    XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a);
    const Image i = Ecran();
    auto claire = [&](int y) {
      int n = 0;
      for (int x = 300; x < i.width - 40; ++x) n += Clair(Px(i, x, y));
      return n * 10 >= (i.width - 340) * 9;
    };
    int y = i.height - 1;
    while (y > 0 && !claire(y)) --y;
    return y;
  }
  // Entering the page view fits the window to its content, the whole desk: true once the
  // document window reaches the program window's bottom.
  bool AttendBureau() {
    return testsupport::AttendQue([&] { return BasDocument() > a.height - 8; });
  }
  // Waits for at least n staves in the score area, their lines at least minRun long, and for
  // the area to settle (a loaded machine draws the page in several turns); the staves, and
  // the area in *zone.
  std::vector<PixelStaff> AttendPortees(size_t n, int minRun, Image* zone) {
    std::vector<PixelStaff> portees;
    testsupport::AttendQue([&] { return testsupport::FindPixelStaves(Zone(), minRun).size() >= n; });
    testsupport::AttendStable([&] { return Zone(); });
    portees = testsupport::FindPixelStaves(*zone = Zone(), minRun);
    return portees;
  }
  // The Page field of the strip at the bottom of the document window.
  Image ChampPage() { return testsupport::Capture(w, 100, BasDocument() - 16, 70, 14); }
};

// Two staves per system, the upper with a treble clef and the lower with a bass clef, and
// both as wide as each other.
// A lone upper staff at the view's bottom is a system cut by it: its lower staff, as far below
// it as in the first system, would end past the view.
bool SystemeCoupe(const Image& zone, const std::vector<PixelStaff>& portees) {
  if (portees.size() % 2 == 0 || portees.size() < 3) return false;
  const PixelStaff& dernier = portees.back();
  const double ecart = portees[1].Top() - portees[0].Bottom();
  return dernier.Bottom() + ecart + (dernier.Bottom() - dernier.Top()) > zone.height - 2;
}

// The view above a system cut by its bottom, and its staves.
void SansSystemeCoupe(Image* zone, std::vector<PixelStaff>* portees) {
  if (!SystemeCoupe(*zone, *portees)) return;
  const int haut = static_cast<int>(portees->back().Top() - 3 * portees->back().space);
  zone->height = std::max(0, haut);
  zone->pixels.resize(static_cast<size_t>(zone->height) * zone->width);
  portees->pop_back();
}

void VerifieGrandesPortees(const Image& zone, std::vector<PixelStaff> portees, size_t systemesMin) {
  if (SystemeCoupe(zone, portees)) portees.pop_back();
  ASSERT_EQ(portees.size() % 2, 0u) << portees.size() << " staves";
  const std::vector<Systeme> systemes = Systemes(portees);
  ASSERT_GE(systemes.size(), systemesMin);
  for (size_t i = 0; i < systemes.size(); ++i) {
    SCOPED_TRACE("system " + std::to_string(i + 1));
    const Systeme& s = systemes[i];
    EXPECT_NEAR(s.haut.space, s.bas.space, 0.6);
    EXPECT_GT(s.bas.Top() - s.haut.Bottom(), 2 * s.haut.space) << "the staves lie on each other";
    EXPECT_NEAR(s.haut.left, s.bas.left, 2);
    EXPECT_NEAR(s.haut.right, s.bas.right, 2);
    EXPECT_TRUE(ClefSolVue(zone, s.haut)) << "no treble clef on the upper staff";
    EXPECT_FALSE(ClefSolVue(zone, s.bas)) << "a treble clef on the lower staff";
  }
}

// The page view marks the score changed: Ctrl+S saves it to its file, then Ctrl+Q ends the run.
void SauveEtQuitte(Vue& v) {
  const std::string chemin = v.p.home.path + "/Piano.vor";
  const auto ecrit = std::filesystem::last_write_time(chemin);
  EXPECT_TRUE(v.Touche("ctrl+s"));
  EXPECT_TRUE(testsupport::AttendQue([&] { return std::filesystem::last_write_time(chemin) != ecrit; }));
  testsupport::QuitteProprement(v.p, v.w);
}

TEST_F(PagesProgramme, ANewScoreFromThePianoModelShowsItsGrandStaffOnTheFirstPage) {
  Vue v;
  ASSERT_TRUE(v.Lance({})) << v.p.TexteErreurs();
  ASSERT_TRUE(v.Touche("ctrl+g"));
  EXPECT_TRUE(v.AttendBureau()) << "the page view kept the score's window";
  Image zone;
  const std::vector<PixelStaff> portees = v.AttendPortees(2, 100, &zone);
  EXPECT_GE(portees.size(), 2u) << "no staves on the page";
  Garde("nouvelle", zone);
  VerifieGrandesPortees(zone, portees, 1);
  const Papier papier = TrouvePapier(zone);
  ASSERT_GE(papier.top, 0) << "no paper";
  if (!portees.empty()) {
    EXPECT_GT(portees[0].left, papier.left);
    // The lone system stands near the top of its page, not spread down to its middle (a quarter
    // of an upright page's height is 0.35 of its width).
    EXPECT_LT(portees[0].Top() - papier.top, 0.35 * (papier.right - papier.left)) << "the system is pushed down the page";
  }
  // The strip reads page 1 of 1, as the scrolled view of the same window does.
  const Image champPage = v.ChampPage();
  ASSERT_TRUE(v.Touche("ctrl+g"));
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::FindPixelStaves(v.Zone(), 100).size() < 2 ||
                                                  v.ChampPage().pixels == champPage.pixels; }));
  testsupport::AttendStable([&] { return v.ChampPage(); }, 300);
  EXPECT_EQ(v.ChampPage().pixels, champPage.pixels) << "the page view's Page field differs from the scrolled view's";
  EXPECT_TRUE(testsupport::SansRapportSanitizer(v.p.TexteErreurs())) << v.p.TexteErreurs();
}

TEST_F(PagesProgramme, AReopenedPianoScoreShowsEveryStaffWithItsNotesAndTheFirstPaintIsClean) {
  Vue v;
  v.p.vueDefilee = true;
  const std::string chemin = v.p.home.path + "/Piano.vor";
  ASSERT_TRUE(testsupport::EcritPartitionPiano(chemin, 40));
  if (const char* dossier = getenv("TESSARO_KEEP_PAGE"))
    testsupport::EcritPartitionPiano(std::string(dossier) + "/Piano.vor", 40);
  ASSERT_TRUE(v.Lance({chemin})) << v.p.TexteErreurs();
  ASSERT_TRUE(v.Touche("ctrl+g"));
  // The first paint: above the paper (24 units of desk) nothing light of the scrolled view
  // is left, on a column through the page.
  auto hautPapier = [&](const Image& i) {
    int y = 0;
    while (y < i.height && !Clair(Px(i, 60, y))) ++y;
    return y;
  };
  Image premiere;
  EXPECT_TRUE(testsupport::AttendQue([&] { return hautPapier(premiere = v.Zone()) > 8; }))
      << "the scrolled view's ground is left above the page";
  Garde("rouverte-premiere", premiere);
  int restes = 0;
  for (int y = 0; y + 2 < hautPapier(premiere); ++y)
    for (int x = 10; x < 600; ++x) restes += Clair(Px(premiere, x, y));
  EXPECT_EQ(restes, 0) << "light pixels above the page";

  EXPECT_TRUE(v.AttendBureau()) << "the page view kept the score's window";
  Image zone;
  EXPECT_GE(v.AttendPortees(4, 200, &zone).size(), 4u) << "no systems on the page";
  testsupport::AttendStable([&] { return v.Zone(); });
  zone = v.Zone();
  Garde("rouverte", zone);
  // The first page alone.
  const Papier page1 = TrouvePapier(zone);
  ASSERT_GT(page1.right, 300);
  zone = Gauche(zone, page1.right);
  std::vector<PixelStaff> portees = testsupport::FindPixelStaves(zone, 200);
  // The heads of a system cut by the view's bottom have no staff of their hand to lie on.
  SansSystemeCoupe(&zone, &portees);
  VerifieGrandesPortees(zone, portees, 2);
  // Each head lies on the staff of its hand, at the step of its pitch.
  const std::vector<testsupport::PixelHead> tetes = testsupport::FindPixelHeads(zone, portees);
  EXPECT_GT(tetes.size(), 16u);
  for (const testsupport::PixelHead& t : tetes) {
    // Past the clef, key and time of the system.
    if (t.staff < 0 || t.cx < portees[static_cast<size_t>(t.staff)].left + 5 * portees[static_cast<size_t>(t.staff)].space)
      continue;
    SCOPED_TRACE("head at " + std::to_string(t.cx) + ", " + std::to_string(t.cy));
    const bool aigu = t.staff % 2 == 0;
    // C5 D5 E5 F5 on a treble staff: steps 5 to 8; C3 D3 E3 F3 on a bass staff: steps 3 to 6.
    EXPECT_GE(t.step, aigu ? 5 : 3);
    EXPECT_LE(t.step, aigu ? 8 : 6);
  }
  SauveEtQuitte(v);
}

TEST_F(PagesProgramme, ThePagePopupGoesToThePageChosen) {
  Vue v;
  v.p.vueDefilee = true;
  const std::string chemin = v.p.home.path + "/Piano.vor";
  ASSERT_TRUE(testsupport::EcritPartitionPiano(chemin, 80));
  ASSERT_TRUE(v.Lance({chemin})) << v.p.TexteErreurs();
  ASSERT_TRUE(v.Touche("ctrl+g"));
  EXPECT_TRUE(v.AttendBureau()) << "the page view kept the score's window";
  Image premiere;
  ASSERT_GE(v.AttendPortees(4, 200, &premiere).size(), 4u) << "no systems on the page";
  testsupport::AttendStable([&] { return v.Zone(); });
  premiere = v.Zone();
  const Image champ1 = v.ChampPage();
  // The "Page" label of the strip opens the list of pages while the button is held; the
  // button is let go over the entry (19 pixels each, the first 11 below the list's top).
  auto choisit = [&](int entree) {
    const Image avant = v.Ecran();
    const Point label{static_cast<int16_t>(v.a.height - 11), 88};
    testsupport::Xdotool({"mousemove", "--window", std::to_string(v.w), std::to_string(label.h),
                          std::to_string(label.v)});
    testsupport::Xdotool({"mousedown", "1"});
    Image liste;
    int haut = -1;
    // The list's top: the first row above the strip that differs from the screen before.
    auto hautListe = [&] {
      haut = -1;
      for (int y = 0; y < liste.height && haut < 0; ++y)
        for (int x = 60; x < 200 && haut < 0; ++x)
          if (Px(liste, x, y) != Px(avant, x, y) && y < label.v - 20) haut = y;
      return haut >= 0;
    };
    testsupport::AttendQue([&] {
      liste = v.Ecran();
      return hautListe();
    });
    // Measured again on the list drawn whole: a look during its drawing may find a lower top.
    auto ecran = [&] { return v.Ecran(); };
    testsupport::AttendStable(ecran);
    liste = v.Ecran();
    if (haut >= 0) hautListe();
    // The release chooses the entry under it, however soon after the move it comes; the
    // list is gone before the caller looks.
    const int y = haut + 11 + 19 * (entree - 1);
    testsupport::Xdotool({"mousemove", "--window", std::to_string(v.w), "95", std::to_string(y), "mouseup", "1"});
    EXPECT_TRUE(testsupport::AttendChangement(ecran, liste)) << "the list stays";
    return haut >= 0;
  };
  ASSERT_TRUE(choisit(2)) << "no list of pages";
  Image deuxieme;
  EXPECT_TRUE(testsupport::AttendQue([&] { return (deuxieme = v.Zone()).pixels != premiere.pixels; }))
      << "the view did not move";
  testsupport::AttendStable([&] { return v.Zone(); });
  deuxieme = v.Zone();
  Garde("page2", deuxieme);
  // Page 2 stands at the view's left edge (page 1 stood 24 units of desk further right).
  EXPECT_LT(TrouvePapier(deuxieme).left, TrouvePapier(premiere).left);
  EXPECT_NE(v.ChampPage().pixels, champ1.pixels) << "the strip still reads page 1";
  ASSERT_TRUE(choisit(1)) << "no list of pages";
  EXPECT_TRUE(testsupport::AttendQue([&] { return v.ChampPage().pixels == champ1.pixels; }))
      << "the strip does not read page 1 again";
  EXPECT_LT(TrouvePapier(v.Zone()).left, TrouvePapier(premiere).left);
  SauveEtQuitte(v);
}

}  // namespace
