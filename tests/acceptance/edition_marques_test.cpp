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
#include "engine/score/Score.h"
#include "engine/stream/EnregistrementsNatifs.h"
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

// A press at `de`, the pointer carried to `a` in ten steps, then the release.
void Glisse(Seance& s, Point de, Point a) {
  const std::string w = std::to_string(s.w);
  testsupport::Xdotool({"mousemove", "--window", w, std::to_string(de.h), std::to_string(de.v)});
  testsupport::Pause(100);
  testsupport::Xdotool({"mousedown", "1"});
  for (int i = 1; i <= 10; ++i) {
    testsupport::Pause(40);
    testsupport::Xdotool({"mousemove", "--window", w, std::to_string(de.h + (a.h - de.h) * i / 10),
                          std::to_string(de.v + (a.v - de.v) * i / 10)});
  }
  testsupport::Pause(100);
  testsupport::Xdotool({"mouseup", "1"});
  s.AttendStable(2000);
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
  for (const PixelHead& h : testsupport::FindPixelHeads(nu, portees)) {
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

  // Shift+F6 chooses the mark tool (edit mode 4): the fermata is dragged 10 pixels up.
  s.Touche("shift+F6");
  s.AttendStable(1000);
  Glisse(s, fermata, Point{static_cast<int16_t>(fermata.v - 10), fermata.h});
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

}  // namespace
}  // namespace acceptance
