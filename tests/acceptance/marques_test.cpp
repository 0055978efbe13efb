// A score whose notes carry marks, written with the engine's writer and opened by the real
// program: each mark drawn beside its note, and the marks unchanged through Ctrl+S.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/score/Score.h"
#include "support/PartitionPiano.h"

namespace acceptance {
namespace {

struct MarqueEcrite {
  int staff, event;
  int16_t kind;
  uint8_t origin;
  const char* text;
};

// Quarters of the piano score with their marks: a staccato, an accent, a tenuto, a fermata over
// the staff, a trill of three waves, a fingering "3", a text "dolce" and, on the bass, an
// arpeggio.
const MarqueEcrite kMarques[] = {
    {0, 0, 60, 64, nullptr}, {0, 1, 94, 64, nullptr}, {0, 2, 59, 64, nullptr}, {0, 3, 49, 128, nullptr},
    {0, 4, 31, 128, nullptr}, {0, 5, 25, 0, nullptr}, {0, 6, 99, 64, "dolce"}, {1, 8, 98, 32, nullptr},
};

bool EcritPartitionMarques(const std::string& path) {
  DocumentPartition* d = testsupport::GenerePartitionPiano(4);
  if (d == nullptr || d->currentScore == nullptr) return false;
  PartitionHandle score = d->currentScore;
  for (const MarqueEcrite& m : kMarques) {
    PorteeHandle staff = (*score)->staves[m.staff];
    const int32_t k = AjouteMarqueEvenement(staff, m.event, m.kind, 0, 0, m.origin, false);
    if (k < 0) return false;
    ObjetPortee* o = GetObjetSymbole(staff, m.event);
    MarqueRecord* r = GetMarqueListe(o->marques, k);
    r->AlongStemDirection = 0;
    if (m.text != nullptr) std::strcpy(r->zone.texte, m.text);
    if (m.kind == 31) o->extensionTrille = 3;
    if (m.kind == 98) o->longueurArpege = 2;
  }
  return testsupport::EcritEtLibereDocument(path, d);
}

// Dark pixels of the window's score area in a column band around x, above or below y.
int Encre(const Image& image, int x0, int x1, int y0, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
      const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 110) ++n;
    }
  return n;
}

TEST_F(Acceptance, MarksOfAScoreFileShowBesideTheirNotesAndSurviveASave) {
  Seance s;
  const std::string chemin = s.travail.path + "/Marques.mus";
  ASSERT_TRUE(EcritPartitionMarques(chemin));
  ASSERT_TRUE(s.Demarre(true, {chemin})) << s.p.TexteErreurs();
  const Image ecran = s.AttendStable();
  s.Garde(ecran, "marks");
  // The treble staff's heads left to right: a marked one (bars 1 and 2) carries more ink in its
  // column than the same note unmarked two bars later.
  const std::vector<PixelStaff> portees = testsupport::FindPixelStaves(ecran);
  ASSERT_GE(portees.size(), 2u);
  std::vector<PixelHead> tetes;
  for (const PixelHead& h : testsupport::FindPixelHeads(ecran, portees))
    if (h.staff == 0) tetes.push_back(h);
  std::sort(tetes.begin(), tetes.end(), [](const PixelHead& a, const PixelHead& b) { return a.cx < b.cx; });
  ASSERT_GE(tetes.size(), 16u);
  const double espace = portees[0].space;
  const int haut = static_cast<int>(portees[0].Top() - 6 * espace), bas = static_cast<int>(portees[0].Bottom() + 6 * espace);
  for (int i = 0; i < 7; ++i) {
    const PixelHead& marquee = tetes[i];
    const PixelHead& nue = tetes[i + 8];
    const int large = static_cast<int>(2 * espace);
    const int avec = Encre(ecran, marquee.left - large, marquee.right + large, haut, bas);
    const int sans = Encre(ecran, nue.left - large, nue.right + large, haut, bas);
    EXPECT_GT(avec, sans + 4) << "no mark drawn beside head " << i;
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
      if (m.text != nullptr && r != nullptr) EXPECT_STREQ(r->zone.texte, m.text);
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
