// A score with marks and dynamics edited with the mouse in the real program: the mark tool's
// key, a fermata dragged up, an "mf" dragged to the next bar and made silent from its menu, the
// hairpin's dialog opened and left, and the file saved; read back, only those changes show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "acceptance/MarquesEcrites.h"
#include "acceptance/Seance.h"
#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/SlotsObjets.h"
#include "support/PartitionPiano.h"

namespace acceptance {
namespace {

constexpr int32_t kNoireEdition = 40320;

// Marks of the bass staff: a staccato, an accent, a tenuto, a fermata over the staff on the
// high fourth note, a trill of three waves, a fingering "3", a text "dolce", an arpeggio.
const MarqueEcrite kMarquesEditees[] = {
    {1, 0, 60, 64, nullptr}, {1, 1, 94, 64, nullptr}, {1, 2, 59, 64, nullptr}, {1, 3, 49, 128, nullptr},
    {1, 5, 31, 128, nullptr}, {1, 6, 25, 0, nullptr}, {1, 7, 99, 64, "dolce"}, {1, 15, 98, 32, nullptr},
};
constexpr int kFermata = 3;

// Under the first staff: the "mf" at the first note, the crescendo over the second bar.
const NuanceEcrite kNuancesEditees[] = {{7, 0, kNoireEdition, 6, 26},
                                       {1, 4 * kNoireEdition, 7 * kNoireEdition, 10, 20}};

bool EcritPartitionEditee(const std::string& path) {
  DocumentPartition* d = testsupport::GenerePartitionPiano(4);
  if (d == nullptr || d->currentScore == nullptr) return false;
  PartitionHandle score = d->currentScore;
  if (!AjouteMarquesEcrites(score, kMarquesEditees)) return false;
  if (!AjouteNuancesEcrites((*score)->staves[0], kNuancesEditees)) return false;
  return testsupport::EcritEtLibereDocument(path, d);
}

// What the test reads back of the score file.
struct Relu {
  std::vector<MarqueRecord> marques;
  std::vector<NuanceRecord> nuances;
};

Relu LitPartitionEditee(const std::string& path) {
  Relu r;
  EXPECT_TRUE(testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    PorteeHandle basse = (*score)->staves[1];
    for (const MarqueEcrite& m : kMarquesEditees) {
      const ObjetPortee* o = GetObjetSymbole(basse, m.event);
      const MarqueRecord* k = o != nullptr ? GetMarqueListe(o->marques, 0) : nullptr;
      r.marques.push_back(k != nullptr ? *k : MarqueRecord{});
    }
    PorteeHandle haut = (*score)->staves[0];
    for (int32_t i = 0; i < NbNuances(haut); ++i) r.nuances.push_back(*GetNuance(haut, i));
  }));
  return r;
}

// The box of the pixels of `a` darker than those of `b` inside the given box; false when none.
bool BoiteEncre(const Image& a, const Image& b, int x0, int x1, int y0, int y1, int* gauche, int* droite, int* haut,
                int* bas) {
  *gauche = x1;
  *droite = x0;
  *haut = y1;
  *bas = y0;
  bool vu = false;
  for (int y = std::max(0, y0); y < std::min(a.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(a.width, x1); ++x)
      if (PlusFonces(a, b, x, x + 1, y, y + 1) > 0) {
        vu = true;
        *gauche = std::min(*gauche, x);
        *droite = std::max(*droite, x);
        *haut = std::min(*haut, y);
        *bas = std::max(*bas, y);
      }
  return vu;
}

TEST_F(Acceptance, AFermataAndAnMfAreDraggedAndTheMfSilencedFromItsMenu) {
  const Image nu = PianoSeulAgrandi("SansEdition.mus");
  ASSERT_GT(nu.width, 0);
  Seance s;
  const std::string chemin = s.travail.path + "/Edition.mus";
  ASSERT_TRUE(EcritPartitionEditee(chemin));
  const Relu avant = LitPartitionEditee(chemin);
  ASSERT_EQ(avant.marques.size(), std::size(kMarquesEditees));
  ASSERT_EQ(avant.nuances.size(), 2u);
  const Image ecran = OuvreEtAgrandit(s, chemin);
  ASSERT_GT(ecran.width, 0) << s.p.TexteErreurs();
  ASSERT_EQ(ecran.width, nu.width);
  s.Garde(ecran, "editing-opened");
  const std::vector<PixelStaff> portees = testsupport::FindPixelStaves(nu);
  ASSERT_GE(portees.size(), 2u);
  const PixelStaff& haut = portees[0];
  const PixelStaff& basse = portees[portees.size() - 1];
  const int espace = static_cast<int>(haut.space);
  std::vector<PixelHead> tetesHaut, tetesBasse;
  // Heads from where the staff lines begin: the header column's icons lie left of them.
  for (const PixelHead& h : testsupport::FindPixelHeads(nu, portees, std::min(haut.left, basse.left))) {
    if (h.staff == 0) tetesHaut.push_back(h);
    if (h.staff == static_cast<int>(portees.size()) - 1 && h.cy > basse.Top() - 6 * espace &&
        h.cy < basse.Bottom() + 6 * espace)
      tetesBasse.push_back(h);
  }
  auto gaucheDroite = [](const PixelHead& a, const PixelHead& b) { return a.cx < b.cx; };
  std::sort(tetesHaut.begin(), tetesHaut.end(), gaucheDroite);
  std::sort(tetesBasse.begin(), tetesBasse.end(), gaucheDroite);
  ASSERT_GE(tetesHaut.size(), 16u);
  tetesHaut.erase(tetesHaut.begin(), tetesHaut.end() - 16);
  ASSERT_EQ(tetesBasse.size(), 16u);

  // The fermata over the bass staff's fourth head, the "mf" under the first staff's first head.
  int g = 0, d = 0, h = 0, b = 0;
  const PixelHead& f = tetesBasse[kFermata];
  ASSERT_TRUE(BoiteEncre(ecran, nu, f.left - 2 * espace, f.right + 2 * espace,
                         static_cast<int>(basse.Top()) - 8 * espace, static_cast<int>(f.top) - espace, &g, &d, &h, &b))
      << "no fermata drawn";
  const Point fermata{static_cast<int16_t>((h + b) / 2), static_cast<int16_t>((g + d) / 2)};
  const int sous = static_cast<int>(haut.Bottom()) + espace / 2;
  const int entre = static_cast<int>((haut.Bottom() + basse.Top()) / 2);
  ASSERT_TRUE(BoiteEncre(ecran, nu, tetesHaut[0].left - espace, tetesHaut[1].left, sous, entre, &g, &d, &h, &b))
      << "no mf drawn";
  const Point mf{static_cast<int16_t>((h + b) / 2), static_cast<int16_t>((g + d) / 2)};
  ASSERT_TRUE(BoiteEncre(ecran, nu, tetesHaut[4].left, tetesHaut[6].right, sous, entre, &g, &d, &h, &b))
      << "no hairpin drawn";
  // Its wide end: the "mf" will be dragged over its start.
  const Point soufflet{static_cast<int16_t>((h + b) / 2), static_cast<int16_t>(d - 2 * espace)};

  // Shift+F6 chooses the mark tool (edit mode 4): the fermata, held first (a mark follows a
  // hold; a press that moves sooner is a click), is dragged 10 pixels up.
  s.Touche("shift+F6");
  s.AttendStable(1000);
  Glisse(s, fermata, Point{static_cast<int16_t>(fermata.v - 10), fermata.h}, 800);
  const Image apresFermata = s.AttendStable();
  s.Garde(apresFermata, "editing-fermata");
  // The "mf", in the same mode (dynamics answer the mouse in edit modes 2, 4, 8 and 9), is
  // dragged as far as from the first head to the fifth.
  const int16_t versMesure2 = static_cast<int16_t>(std::lround(tetesHaut[4].cx - tetesHaut[0].cx));
  const Point mfDeplace{mf.v, static_cast<int16_t>(mf.h + versMesure2)};
  Glisse(s, mf, mfDeplace);
  const Image apresMf = s.AttendStable();
  s.Garde(apresMf, "editing-mf");
  EXPECT_GT(PlusFonces(apresMf, nu, mfDeplace.h - espace, mfDeplace.h + espace, sous, entre), 5)
      << "the mf is not drawn where it was dragged";

  // The right button held on the "mf" shows its menu; released on the third row ("Played") it
  // clears the played flag.
  const std::string w = std::to_string(s.w);
  const Image avantMenu = s.AttendStable();
  testsupport::Xdotool({"mousemove", "--window", w, std::to_string(mfDeplace.h), std::to_string(mfDeplace.v)});
  testsupport::Pause(100);
  Image menu{};
  ASSERT_TRUE(s.Change([] { testsupport::Xdotool({"mousedown", "3"}); }, &menu, 3000)) << "no menu for the mf";
  s.Garde(menu, "editing-menu");
  // The menu's pane: nine rows of one height, the two separators included.
  const bool vu = BoiteEncre(menu, avantMenu, mfDeplace.h - 4, menu.width, 0, menu.height, &g, &d, &h, &b);
  EXPECT_TRUE(vu);
  const int joue = h + (b - h) * 5 / 18;
  testsupport::Xdotool({"mousemove", "--window", w, std::to_string((g + d) / 2), std::to_string(joue)});
  testsupport::Pause(200);
  testsupport::Xdotool({"mouseup", "3"});
  s.AttendStable(2000);

  // A double click on the hairpin opens the dynamics dialog; Escape leaves it.
  const Image avantDialogue = s.AttendStable();
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(soufflet.h), std::to_string(soufflet.v)});
  testsupport::Pause(100);
  Image dialogue{};
  EXPECT_TRUE(s.Change([] { testsupport::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}); }, &dialogue, 5000))
      << "the double click opened no dialog";
  s.Garde(dialogue, "editing-dialog");
  EXPECT_GT(PlusFonces(dialogue, avantDialogue, 0, dialogue.width, 0, dialogue.height), 2000);
  s.Touche("Escape");
  s.AttendStable(2000);

  s.Touche("ctrl+s");
  s.AttendStable(2000);
  s.Quitte();

  const Relu apres = LitPartitionEditee(chemin);
  ASSERT_EQ(apres.marques.size(), avant.marques.size());
  // The fermata rose by the drag in points (the staff's space is 6 points) and is locked.
  const double pixelsParPoint = basse.space / 6.0;
  const MarqueRecord& fa = apres.marques[kFermata];
  EXPECT_EQ(fa.Type, 49);
  EXPECT_EQ(fa.LockedPosition, 1);
  EXPECT_NEAR(fa.YOffset - avant.marques[kFermata].YOffset, 10 / pixelsParPoint, 1.5);
  for (size_t i = 0; i < apres.marques.size(); ++i) {
    if (static_cast<int>(i) == kFermata) continue;
    EXPECT_EQ(apres.marques[i].Type, avant.marques[i].Type) << "mark " << i;
    EXPECT_EQ(apres.marques[i].XOffset, avant.marques[i].XOffset) << "mark " << i;
    EXPECT_EQ(apres.marques[i].YOffset, avant.marques[i].YOffset) << "mark " << i;
  }
  // The "mf" starts in bar 2, silent; the hairpin is as it was.
  ASSERT_EQ(apres.nuances.size(), 2u);
  const NuanceRecord* mfLu = nullptr;
  const NuanceRecord* souffletLu = nullptr;
  for (const NuanceRecord& n : apres.nuances) (n.Type == 7 ? mfLu : souffletLu) = &n;
  ASSERT_NE(mfLu, nullptr);
  ASSERT_NE(souffletLu, nullptr);
  EXPECT_NEAR(mfLu->AreaLeft, 4 * kNoireEdition, kNoireEdition / 2);
  EXPECT_EQ(mfLu->AreaRight - mfLu->AreaLeft, avant.nuances[0].AreaRight - avant.nuances[0].AreaLeft);
  EXPECT_EQ(mfLu->AreaTop, avant.nuances[0].AreaTop);
  EXPECT_EQ(mfLu->IsPlayed, 0);
  EXPECT_EQ(std::memcmp(souffletLu, &avant.nuances[1], sizeof(NuanceRecord)), 0) << "the hairpin changed";
}

// Pixels that differ between two captures of the same size inside the box.
int Changes(const Image& a, const Image& b, int x0, int x1, int y0, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(a.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(a.width, x1); ++x) {
      const size_t i = static_cast<size_t>(y) * a.width + x;
      if (a.pixels[i] != b.pixels[i]) ++n;
    }
  return n;
}

// The columns dark from the first staff's top line to the second's bottom line: the system's
// start line and its bar lines, left to right (neighbouring columns of one line kept once).
std::vector<int> BarresSysteme(const Image& im, const PixelStaff& haut, const PixelStaff& basse) {
  std::vector<int> barres;
  for (int x = haut.left; x <= haut.right; ++x) {
    bool pleine = true;
    for (int y = static_cast<int>(haut.Top()); y <= static_cast<int>(basse.Bottom()) && pleine; ++y)
      pleine = testsupport::IsDarkPixel(im.At(x, y));
    if (pleine && (barres.empty() || x > barres.back() + 1)) barres.push_back(x);
    else if (pleine) barres.back() = x;
  }
  return barres;
}

// At 100 % in the page view the hairpin between the staves is a few pixels high: a double click
// between its lines opens the dynamics dialog (before, the bar under it was selected), and the
// fermata above the bass staff follows a drag (before, the mark was never found there).
TEST_F(Acceptance, InThePageViewAThinHairpinOpensItsDialogAndAFermataFollowsADrag) {
  Seance s;
  const std::string chemin = s.travail.path + "/Page.mus";
  ASSERT_TRUE(EcritPartitionEditee(chemin));
  ASSERT_TRUE(s.Demarre(true, {chemin})) << s.p.TexteErreurs();
  const Image page = s.AttendStable();
  s.Garde(page, "page-opened");
  // The page is narrower than the window: staff lines a sixth of its width at least.
  const std::vector<PixelStaff> portees = testsupport::FindPixelStaves(page, page.width / 6);
  ASSERT_GE(portees.size(), 2u);
  const PixelStaff& haut = portees[0];
  const PixelStaff& basse = portees[1];
  const int espace = static_cast<int>(haut.space);
  const std::vector<int> barres = BarresSysteme(page, haut, basse);
  ASSERT_GE(barres.size(), 3u) << "no bar lines through the system";
  const int haut0 = static_cast<int>(haut.Bottom()) + espace / 2, bas0 = static_cast<int>(basse.Top()) - 1;

  // The hairpin's wide end in bar 2: from the bar's end leftwards, the first column between the
  // staves with two thin dark runs a little apart (a fermata's arc and dot are closer, a stem is
  // one long run; left of the end, where the lines have met, the trill below makes the pair).
  int x = -1, premier = -1, dernier = -1;
  for (int c = barres[2] - 2; c > barres[1] + 2 && x < 0; --c) {
    std::vector<std::pair<int, int>> runs;
    for (int y = haut0; y < bas0; ++y) {
      if (!testsupport::IsDarkPixel(page.At(c, y))) continue;
      if (!runs.empty() && runs.back().second == y - 1) runs.back().second = y;
      else runs.push_back({y, y});
    }
    if (runs.size() != 2 || runs[0].second - runs[0].first > 2 || runs[1].second - runs[1].first > 2) continue;
    if (runs[1].first - runs[0].second < 3 || runs[1].first - runs[0].second > 2 * espace) continue;
    x = c;
    premier = runs[0].second;
    dernier = runs[1].first;
  }
  ASSERT_GE(x, 0) << "no hairpin drawn in bar 2";
  // A little inside its end, where its lines are as far apart.
  x -= 2;

  const std::string w = std::to_string(s.w);
  // Focused first: a click that only focuses the window would leave one click of the two.
  testsupport::Xdotool({"windowfocus", "--sync", w});
  s.Touche("shift+F6");
  s.AttendStable(1000);
  const Image avant = s.AttendStable();

  testsupport::Xdotool({"mousemove", "--window", w, std::to_string(x), std::to_string((premier + dernier) / 2)});
  // The help under the mouse settles first: a press tracked while the program is busy would
  // take the second click of the two as its own.
  s.AttendStable(2000);
  Image dialogue{};
  EXPECT_TRUE(s.Change([] { testsupport::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}); }, &dialogue, 5000))
      << "the double click changed nothing";
  s.Garde(dialogue, "page-hairpin-dialog");
  // The dialog covers much of the window; a bar's selection changes only its bar.
  const int mesure = (barres[2] - barres[1]) * static_cast<int>(basse.Bottom() - haut.Top() + 4 * espace);
  EXPECT_GT(Changes(dialogue, avant, 0, avant.width, 0, avant.height), 3 * mesure) << "no dialog over the window";
  s.Touche("Escape");
  const Image ferme = s.AttendStable(2000);
  EXPECT_LT(Changes(ferme, avant, 0, avant.width, 0, avant.height), mesure / 4) << "the dialog stayed";

  // The double click's first press selected the hairpin: its frame and handles show around it
  // between the staves of its system, and the staff above does not change.
  s.Garde(ferme, "page-hairpin-selected");
  const int y0 = static_cast<int>(haut.Bottom()), y1 = static_cast<int>(basse.Top());
  const int autour = Changes(ferme, avant, barres[0], barres.back(), y0, y1);
  EXPECT_GT(autour, 2 * (barres[2] - barres[1]) / 3) << "no frame around the hairpin";
  EXPECT_LT(Changes(ferme, avant, 0, ferme.width, static_cast<int>(haut.Top()) - 4 * espace, static_cast<int>(haut.Top())),
            autour / 4 + 1)
      << "more than the hairpin's frame changed";

  // The fermata over the last note of bar 1: the rightmost ink between the staves there that does
  // not run down into the bass staff (the notes' stems do), dragged 12 pixels to the right.
  int fx = -1, fy = -1;
  for (int c = barres[1] - 2; c > barres[0] + 2 && fx < 0; --c) {
    for (int y = haut0; y < bas0; ++y) {
      if (!testsupport::IsDarkPixel(page.At(c, y))) continue;
      int fin = y;
      while (fin + 1 < bas0 && testsupport::IsDarkPixel(page.At(c, fin + 1))) ++fin;
      if (fin + 1 >= bas0) break;
      fx = c;
      fy = y;
      break;
    }
  }
  ASSERT_GE(fx, 0) << "no fermata drawn in bar 1";
  // Its arc's top, over the middle of the glyph.
  for (int c = fx; c > fx - 2 * espace; --c)
    for (int y = haut0; y < fy; ++y)
      if (testsupport::IsDarkPixel(page.At(c, y))) {
        fy = y;
        fx = c + 1;
        break;
      }
  const Relu lu = LitPartitionEditee(chemin);
  // Held past the double-click time first: a press that moves sooner is a click.
  testsupport::Xdotool({"mousemove", "--window", w, std::to_string(fx - 1), std::to_string(fy)});
  s.AttendStable(2000);
  testsupport::Xdotool({"mousedown", "1"});
  testsupport::Pause(800);
  for (int i = 1; i <= 6; ++i) {
    testsupport::Pause(40);
    testsupport::Xdotool({"mousemove", "--window", w, std::to_string(fx - 1 + 2 * i), std::to_string(fy)});
  }
  testsupport::Pause(100);
  testsupport::Xdotool({"mouseup", "1"});
  s.Garde(s.AttendStable(), "page-fermata");
  s.Touche("ctrl+s");
  s.AttendStable(2000);
  s.Quitte();
  const Relu apres = LitPartitionEditee(chemin);
  ASSERT_EQ(apres.marques.size(), lu.marques.size());
  EXPECT_EQ(apres.marques[kFermata].LockedPosition, 1);
  EXPECT_GE(apres.marques[kFermata].XOffset - lu.marques[kFermata].XOffset, 6) << "the fermata did not follow";
  EXPECT_NEAR(apres.marques[kFermata].YOffset, lu.marques[kFermata].YOffset, 2);
  ASSERT_EQ(apres.nuances.size(), 2u);
  // Its selection aside, as it was.
  NuanceRecord hairpin = apres.nuances[1];
  hairpin.IsSelected = lu.nuances[1].IsSelected;
  EXPECT_EQ(std::memcmp(&hairpin, &lu.nuances[1], sizeof(NuanceRecord)), 0) << "the hairpin changed";
}

}  // namespace
}  // namespace acceptance
