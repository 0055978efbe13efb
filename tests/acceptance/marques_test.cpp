// A score whose notes carry marks, written with the engine's writer and opened by the real
// program: each mark drawn beside its note, and the marks unchanged through Ctrl+S.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "acceptance/MarquesEcrites.h"
#include "acceptance/Seance.h"
#include "engine/score/SlotsObjets.h"
#include "support/PartitionPiano.h"

namespace acceptance {
namespace {

// Quarters of the piano score's bass staff with their marks: a staccato, an accent, a tenuto, a
// fermata over the staff, a trill of three waves, a fingering "3", a text "dolce" and an
// arpeggio on the last note.
const MarqueEcrite kMarques[] = {
    {1, 0, 60, 64, nullptr}, {1, 1, 94, 64, nullptr}, {1, 2, 59, 64, nullptr}, {1, 3, 49, 128, nullptr},
    {1, 4, 31, 128, nullptr}, {1, 5, 25, 0, nullptr}, {1, 6, 99, 64, "dolce"}, {1, 15, 98, 32, nullptr},
};

bool EcritPartitionMarques(const std::string& path) {
  DocumentPartition* d = testsupport::GenerePartitionPiano(4);
  if (d == nullptr || d->currentScore == nullptr) return false;
  PartitionHandle score = d->currentScore;
  if (!AjouteMarquesEcrites(score, kMarques)) return false;
  return testsupport::EcritEtLibereDocument(path, d);
}

TEST_F(Acceptance, MarksOfAScoreFileShowBesideTheirNotesAndSurviveASave) {
  // The same score without its marks, for the ink of the notes alone.
  const Image nu = PianoSeulAgrandi("SansMarques.mus");
  ASSERT_GT(nu.width, 0);
  Seance s;
  const std::string chemin = s.travail.path + "/Marques.mus";
  ASSERT_TRUE(EcritPartitionMarques(chemin));
  const Image ecran = OuvreEtAgrandit(s, chemin);
  ASSERT_GT(ecran.width, 0) << s.p.TexteErreurs();
  ASSERT_EQ(ecran.width, nu.width);
  ASSERT_EQ(ecran.height, nu.height);
  s.Garde(ecran, "marks");
  // Each marked head of the bass staff (the last staff found) carries more ink in its column
  // than the same head without its mark.
  const std::vector<PixelStaff> portees = testsupport::FindPixelStaves(nu);
  ASSERT_GE(portees.size(), 1u);
  const int basse = static_cast<int>(portees.size()) - 1;
  const double espace = portees[basse].space;
  const int haut = static_cast<int>(portees[basse].Top() - 6 * espace);
  const int bas = static_cast<int>(portees[basse].Bottom() + 6 * espace);
  std::vector<PixelHead> tetes;
  // Heads from where the staff lines begin: the header column's icons lie left of them.
  for (const PixelHead& h : testsupport::FindPixelHeads(nu, portees, portees[basse].left))
    if (h.staff == basse && h.cy > haut && h.cy < bas) tetes.push_back(h);
  std::sort(tetes.begin(), tetes.end(), [](const PixelHead& a, const PixelHead& b) { return a.cx < b.cx; });
  ASSERT_EQ(tetes.size(), 16u);
  const int large = static_cast<int>(2 * espace);
  for (const MarqueEcrite& m : kMarques) {
    const PixelHead& t = tetes[m.event];
    EXPECT_GT(PlusFonces(ecran, nu, t.left - large, t.right + large, haut, bas), 2)
        << "no mark of kind " << m.kind << " drawn beside head " << m.event;
    // Nothing the marks draw makes the staff lighter: no line is wiped out.
    EXPECT_LT(PlusFonces(nu, ecran, t.left - large, t.right + large, static_cast<int>(portees[basse].Top()) - 1,
                         static_cast<int>(portees[basse].Bottom()) + 2),
              3)
        << "head " << m.event;
  }
  // The trill over bar 2's first note and the bar's number left of it (between the bar line and
  // the head): above the stem, the number's ink ends above the trill's, where both stood on one
  // line side by side.
  {
    const PixelHead& t = tetes[4];
    const int y0 = std::max(static_cast<int>(portees[basse].Top() - 6 * espace), 0);
    const int y1 = static_cast<int>(t.cy - 3.5 * espace) - 2;
    auto rangees = [&](int a, int b) {
      std::pair<int, int> r{-1, -1};
      for (int y = y0; y < y1; ++y)
        for (int x = std::max(a, 0); x < std::min(b, ecran.width); ++x)
          if (testsupport::IsDarkPixel(ecran.At(x, y))) {
            if (r.first < 0) r.first = y;
            r.second = y;
            break;
          }
      return r;
    };
    const auto numero = rangees(static_cast<int>(t.left - 1.5 * espace), static_cast<int>(t.left - espace));
    const auto trille = rangees(static_cast<int>(t.left + espace / 2), static_cast<int>(t.right + 2 * espace));
    ASSERT_GE(numero.first, 0) << "no bar number before the head";
    ASSERT_GE(trille.first, 0) << "no trill over the head";
    EXPECT_LT(numero.second, trille.first) << "the bar number meets the trill: rows " << numero.first << "-"
                                            << numero.second << " and " << trille.first << "-" << trille.second;
  }
  s.Touche("ctrl+s");
  s.AttendStable(2000);
  s.Quitte();
  std::vector<std::pair<int16_t, uint8_t>> lues;
  int extension = -1;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    for (const MarqueEcrite& m : kMarques) {
      PorteeHandle staff = (*d->currentScore)->staves[m.staff];
      const ObjetPortee* o = GetObjetSymbole(staff, m.event);
      const MarqueRecord* r = o != nullptr ? GetMarqueListe(o->marques, 0) : nullptr;
      lues.push_back(r != nullptr ? std::pair{r->Type, r->Origin} : std::pair<int16_t, uint8_t>{0, 0});
      if (m.kind == 31 && o != nullptr) extension = o->extensionTrille;
      if (m.text != nullptr && r != nullptr) {
        EXPECT_STREQ(r->zone.texte, m.text);
      }
    }
  }));
  for (size_t i = 0; i < lues.size(); ++i) {
    EXPECT_EQ(lues[i].first, kMarques[i].kind) << "mark " << i;
    EXPECT_EQ(lues[i].second, kMarques[i].origin) << "mark " << i;
  }
  EXPECT_EQ(extension, 3);
}

}  // namespace
}  // namespace acceptance
