// The file selector's detailed view plays the score under the cursor in the real program: the
// play cursor moves right along the system heard, the view turns to page 2 when the music
// gets there, and at the end it shows page 1 again without a cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Seance.h"
#include "SuiviPages.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {

// The staves of the player's page, the desktop around its paper (grey 505050) taken as white.
std::vector<PixelStaff> PorteesPage(const Image& image) {
  Image page = image;
  for (uint32_t& px : page.pixels)
    if ((px & 0xFFFFFF) == 0x505050) px = 0xFFFFFFFF;
  // Runs of 120: the cursor across a system of two bars leaves one side at least that long.
  return Portees(page, 120);
}

// The staves' places in a capture, to tell one page from another.
std::vector<int> Hauteurs(const std::vector<PixelStaff>& portees) {
  std::vector<int> h;
  for (const PixelStaff& p : portees) h.push_back(static_cast<int>(p.Top()));
  return h;
}

// The pixels of the two captures differ only in the columns given (the cursor's), from row
// `depuis` down (above it, the toolbar shows the play).
bool EgalesSaufColonnes(const Image& a, const Image& b, const std::vector<int>& colonnes, int depuis = 0) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int y = std::max(depuis, 0); y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const size_t i = static_cast<size_t>(y) * a.width + x;
      if (a.pixels[i] != b.pixels[i] && std::find(colonnes.begin(), colonnes.end(), x) == colonnes.end()) return false;
    }
  return true;
}

TEST_F(Acceptance, TheSelectorsDetailedViewPlaysTheScoreAndFollowsItOntoPage2) {
  Seance s;
  // The previewed score's MIDI instruments play on the captured MIDI output.
  s.p.instrumentsGardes = true;
  const std::string capture = s.travail.path + "/capture.txt";
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture})) << s.p.TexteErreurs();
  // Two pages, ten bars and eight (staves elsewhere than on page 1): page 2 comes some seconds
  // in and plays for some seconds more (a loaded machine takes a capture a second or slower).
  const std::string fichier = s.p.home.path + "/Vorlane Documents/LongDuo.vor";
  // Page 2 lasts about ten seconds: long enough for two captures on a loaded machine.
  ASSERT_TRUE(EcritLongDuo(fichier, 18, 200.0f));
  ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+o"); })) << "Ctrl+O showed nothing";
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  testsupport::Xdotool({"type", "--delay", "60", "LongDuo"});
  s.AttendStable();
  Image page1;
  ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+p"); }, &page1)) << "Ctrl+P showed no detailed view";
  const std::vector<PixelStaff> portees1 = PorteesPage(page1);
  if (portees1.size() < 4) s.Garde(page1, "lecteur-page1");
  ASSERT_GE(portees1.size(), 4u) << "the detailed view shows no page of the score";
  std::remove(capture.c_str());
  s.Touche("space");
  if (!testsupport::AttendQue([&] { return std::filesystem::exists(capture) && NotesJouees(capture) > 0; })) {
    s.Garde(s.Ecran(), "lecteur-joue");
    FAIL() << "the space bar played nothing";
  }

  // A bar 2 pixels wide that moves right within one system: captures are taken until the
  // bar shows, then until it has moved (a loaded machine draws late).
  const Zone z = ZonePortees(portees1);
  Image a, b;
  std::vector<int> ca, cb;
  const bool vu = testsupport::AttendQue(
      [&] {
        a = s.Ecran();
        ca = ColonnesCurseur(a, page1, z, 30);
        return !ca.empty();
      });
  const bool bouge = vu && testsupport::AttendQue(
                               [&] {
                                 b = s.Ecran();
                                 cb = ColonnesCurseur(b, page1, z, 30);
                                 return !cb.empty() && cb.front() > ca.back();
                               });
  if (!vu || !bouge) {
    s.Garde(a, "lecteur-a");
    s.Garde(b, "lecteur-b");
  }
  ASSERT_TRUE(vu) << "no cursor in the first capture";
  ASSERT_TRUE(bouge) << "the cursor did not move right";
  EXPECT_EQ(ca.back() - ca.front(), 1) << "the cursor is not 2 pixels wide";
  EXPECT_EQ(cb.back() - cb.front(), 1) << "the cursor is not 2 pixels wide";
  // Apart from the cursor, the page is the same.
  EXPECT_TRUE(EgalesSaufColonnes(a, page1, ca, z.y0));

  // The music gets to page 2: the view shows another page, its staves elsewhere, and only the
  // cursor moves on it.
  Image c;
  ASSERT_TRUE(testsupport::AttendQue(
      [&] {
        c = s.Ecran();
        const std::vector<PixelStaff> p = PorteesPage(c);
        return !p.empty() && Hauteurs(p) != Hauteurs(portees1);
      }))
      << "the view never left page 1";
  const std::vector<PixelStaff> portees2 = PorteesPage(c);
  ASSERT_FALSE(portees2.empty());
  const Zone z2 = ZonePortees(portees2);
  // Later captures until the cursor has moved on page 2.
  Image d;
  std::vector<int> cc, cd;
  const bool avance = testsupport::AttendQue(
      [&] {
        d = s.Ecran();
        if (Hauteurs(PorteesPage(d)) != Hauteurs(portees2)) return false;
        cc = ColonnesCurseur(c, d, z2, 30);
        cd = ColonnesCurseur(d, c, z2, 30);
        // The first capture of page 2 may come before its cursor is drawn: a later one stands in.
        if (cc.empty()) c = d;
        return !cc.empty() && !cd.empty();
      });
  if (!avance) {
    s.Garde(c, "lecteur-page2-c");
    s.Garde(d, "lecteur-page2-d");
  }
  ASSERT_TRUE(avance) << "no cursor moving on page 2";
  std::vector<int> colonnes = cc;
  colonnes.insert(colonnes.end(), cd.begin(), cd.end());
  // Above the staves the title line tells the play time and the time slider moves.
  EXPECT_TRUE(EgalesSaufColonnes(c, d, colonnes, z2.y0));

  // At the end: page 1 again, without a bar.
  ASSERT_TRUE(testsupport::AttendQue([&] { return Hauteurs(PorteesPage(s.Ecran())) == Hauteurs(portees1); }, 30000))
      << "the view did not come back to page 1";
  const Image fin = s.AttendStable();
  if (fin.pixels != page1.pixels) {
    s.Garde(fin, "lecteur-fin");
    s.Garde(page1, "lecteur-debut");
    int x0 = fin.width, x1 = -1, y0 = fin.height, y1 = -1;
    for (int y = 0; y < fin.height; ++y)
      for (int x = 0; x < fin.width; ++x)
        if (fin.pixels[static_cast<size_t>(y) * fin.width + x] != page1.pixels[static_cast<size_t>(y) * fin.width + x]) {
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    std::printf("differences within x %d-%d, y %d-%d\n", x0, x1, y0, y1);
  }
  EXPECT_TRUE(fin.pixels == page1.pixels) << "the end shows something else than page 1 as it was";

  // Escape closes the view, then Escape cancels the selector.
  ASSERT_TRUE(s.Change([&] { s.Touche("Escape"); })) << "Escape did not close the detailed view";
  ASSERT_TRUE(s.Change([&] { s.Touche("Escape"); })) << "Escape did not cancel the selector";
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
