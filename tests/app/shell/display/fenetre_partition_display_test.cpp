// The score window of the real program with its shipped defaults: a new score from the shipped
// model shows each of its staves with its clef below the window's title bar; the zoom box
// fills the desk, and a save keeps the window's place and the view mode for the next opening.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "support/ProgrammeTessaro.h"
#include "support/ScorePixels.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Image;
using testsupport::PixelStaff;

// The whole window once two captures 300 ms apart agree.
Image Stable(Window w, int largeur, int hauteur) {
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, largeur, hauteur); };
  testsupport::AttendStable(ecran, 300);
  return ecran();
}

XWindowAttributes Attributs(Window w) {
  XWindowAttributes a{};
  XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a);
  return a;
}

// Dark pixels of the columns x0..x1 and rows y0..y1 that lie off the staff's lines.
int EncreHorsLignes(const testsupport::DarkMask& m, const PixelStaff& s, int x0, int x1, int y0, int y1) {
  int n = 0;
  for (int y = std::max(y0, 0); y <= y1 && y < m.height; ++y) {
    bool ligne = false;
    for (double l : s.lines) ligne = ligne || std::abs(y - l) <= 1.0;
    if (ligne) continue;
    for (int x = std::max(x0, 0); x <= x1 && x < m.width; ++x) n += m.At(x, y);
  }
  return n;
}

// The zoom box of the front score window: left of its close box, the orange button at the
// right end of the title bar.
bool BoiteZoom(const Image& image, Point* out) {
  int droite = -1, haut = image.height, bas = -1;
  for (int y = 0; y < std::min(image.height, 80); ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = image.At(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (r > 200 && g > 60 && g < 120 && b < 60) {
        droite = std::max(droite, x);
        haut = std::min(haut, y);
        bas = std::max(bas, y);
      }
    }
  if (droite < 0) return false;
  *out = Point{static_cast<int16_t>((haut + bas) / 2), static_cast<int16_t>(droite - 6 - 18)};
  return true;
}

// The colour of the desk, the rows under the window's content at the bottom of the program.
bool BasDuBureau(const Image& image, uint32_t bureau) {
  return image.At(image.width / 2, image.height - 40) == bureau;
}

// Ctrl+S names the new score in its dialog; true once the file is there.
bool Sauve(Window w, const std::string& chemin, const std::string& nom) {
  const Image sans = testsupport::Capture(w, 300, 100, 680, 400);
  testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+s"});
  for (int essai = 0; essai < 3 && !fs::exists(chemin); ++essai) {
    testsupport::AttendQue([&] { return testsupport::Capture(w, 300, 100, 680, 400).pixels != sans.pixels; });
    testsupport::AttendStable([&] { return testsupport::Capture(w, 300, 100, 680, 400); });
    testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
    testsupport::Xdotool({"type", "--delay", "80", nom});
    testsupport::Xdotool({"key", "Return"});
    testsupport::AttendQue([&] { return fs::exists(chemin); });
  }
  return fs::exists(chemin);
}

}  // namespace

// Both staves of the grand staff, each with five lines and its clef, the upper clef whole
// under the title bar; the first view is the scrolled strip.
TEST(FenetrePartitionDisplay, ANewScoreShowsEveryStaffOfTheShippedModelWithItsClef) {
  testsupport::Programme p;
  p.Prepare();
  const Window w = testsupport::LanceEtAttend(p, {});
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  const XWindowAttributes a = Attributs(w);
  const Image image = Stable(w, a.width, a.height);
  const std::vector<PixelStaff> staves = testsupport::FindPixelStaves(image, a.width / 3);
  ASSERT_EQ(staves.size(), 2u) << "the new score should show the treble and the bass staff";
  const testsupport::DarkMask m = testsupport::MakeDarkMask(image);
  for (const PixelStaff& s : staves) {
    const int sp = static_cast<int>(s.space);
    // The clef and the time signature: ink off the lines at the start of the staff.
    EXPECT_GT(EncreHorsLignes(m, s, s.left, s.left + 4 * sp, static_cast<int>(s.Top()), static_cast<int>(s.Bottom())),
              sp * sp)
        << "no clef at the start of the staff at y " << s.Top();
  }
  EXPECT_GT(staves[1].Top() - staves[0].Bottom(), 2 * staves[0].space) << "the staves overlap";
  // Above the upper staff: its clef's top, then background up to the title bar.
  const PixelStaff& s = staves[0];
  int barre = -1;
  for (int y = static_cast<int>(s.Top()) - 1; y >= 0 && barre < 0; --y)
    if (m.At(a.width / 2, y) && m.H(a.width / 2, y) > a.width / 2) barre = y;
  ASSERT_GE(barre, 0) << "no title bar above the staves";
  const int x0 = s.left, x1 = s.left + 4 * static_cast<int>(s.space);
  int encre = -1;
  for (int y = barre + 1; y < s.Top() && encre < 0; ++y)
    for (int x = x0; x <= x1; ++x)
      if (m.At(x, y)) encre = y;
  ASSERT_GE(encre, 0) << "the treble clef rises above the top line";
  EXPECT_GT(encre, barre + 1) << "the treble clef is cut by the title bar";
  testsupport::QuitteProprement(p, w);
}

// The zoom box takes the window to the desk and back; saved while it fills the desk, with a
// note typed, the score keeps that place and its scrolled view, and opens filling the desk
// again.
TEST(FenetrePartitionDisplay, TheZoomBoxFillsTheDeskAndTheSavedScoreReopensThere) {
  testsupport::Programme p;
  p.Prepare();
  Window w = testsupport::LanceEtAttend(p, {});
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  const XWindowAttributes a = Attributs(w);
  const Image avant = Stable(w, a.width, a.height);
  const uint32_t bureau = avant.At(avant.width / 2, avant.height - 40);
  Point zoom{};
  ASSERT_TRUE(BoiteZoom(avant, &zoom)) << "no close box in the title bar";
  testsupport::Clique(w, zoom);
  Image image = Stable(w, a.width, a.height);
  EXPECT_FALSE(BasDuBureau(image, bureau)) << "the zoom box left the desk uncovered";
  EXPECT_EQ(testsupport::FindPixelStaves(image, a.width / 3).size(), 2u);
  testsupport::Clique(w, zoom);
  image = Stable(w, a.width, a.height);
  EXPECT_TRUE(BasDuBureau(image, bureau)) << "the second click kept the desk covered";
  testsupport::Clique(w, zoom);
  image = Stable(w, a.width, a.height);
  ASSERT_FALSE(BasDuBureau(image, bureau));

  // A note typed makes the score one to save.
  testsupport::Xdotool({"key", "--window", std::to_string(w), "c"});
  testsupport::AttendQue([&] { return testsupport::Capture(w, 0, 0, a.width, a.height).pixels != image.pixels; });
  const std::string chemin = p.DossierMusique() + "/Bureau.vor";
  ASSERT_TRUE(Sauve(w, chemin, "Bureau")) << "Ctrl+S wrote no Bureau.vor";
  Rect place{};
  int32_t mode = -1;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    place = d->fichier.window;
    mode = (*d->currentScore)->viewKind;
  }));
  EXPECT_GT(place.bottom - place.top, a.height / 2) << "the file keeps no window filling the desk";
  EXPECT_GT(place.right - place.left, a.width / 2);
  EXPECT_EQ(mode, 0);
  testsupport::QuitteProprement(p, w);

  testsupport::Programme relance;
  relance.Prepare();
  w = testsupport::LanceEtAttend(relance, {chemin});
  ASSERT_NE(w, 0u) << relance.TexteErreurs();
  image = Stable(w, a.width, a.height);
  EXPECT_FALSE(BasDuBureau(image, bureau)) << "the score reopened in a smaller window";
  // Opened files show in the page view: the staves as long as the page's systems, in the
  // grand staff's pairs (the new score's sixteen measures make several systems).
  const size_t portees = testsupport::FindPixelStaves(image, a.width / 10).size();
  EXPECT_GE(portees, 2u);
  EXPECT_EQ(portees % 2, 0u);
  testsupport::QuitteProprement(relance, w);
}
