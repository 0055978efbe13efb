// A score whose first staff carries an "mf" and a crescendo, written with the engine's writer
// and opened by the real program: both drawn under the staff at their notes, and kept through
// Ctrl+S.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "acceptance/MarquesEcrites.h"
#include "acceptance/Seance.h"
#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "support/PartitionPiano.h"
#include "support/TestEnvironment.h"

namespace acceptance {
namespace {

constexpr int32_t kNoireNuances = 40320;

// The "mf" at the first note, the crescendo over the second bar; points below the base line.
const NuanceEcrite kNuancesEcrites[] = {{7, 0, kNoireNuances, 6, 26}, {1, 4 * kNoireNuances, 7 * kNoireNuances, 10, 20}};

bool EcritPartitionNuances(const std::string& path) {
  DocumentPartition* d = testsupport::GenerePartitionPiano(4);
  if (d == nullptr || d->currentScore == nullptr) return false;
  PorteeHandle staff = (*d->currentScore)->staves[0];
  if (!AjouteNuancesEcrites(staff, kNuancesEcrites)) return false;
  return testsupport::EcritEtLibereDocument(path, d);
}

TEST_F(Acceptance, DynamicsOfAScoreFileShowUnderTheirNotesAndSurviveASave) {
  const Image nu = PianoSeulAgrandi("SansNuances.mus");
  ASSERT_GT(nu.width, 0);
  Seance s;
  const std::string chemin = s.travail.path + "/Nuances.mus";
  ASSERT_TRUE(EcritPartitionNuances(chemin));
  const Image ecran = OuvreEtAgrandit(s, chemin);
  ASSERT_GT(ecran.width, 0) << s.p.TexteErreurs();
  ASSERT_EQ(ecran.width, nu.width);
  ASSERT_EQ(ecran.height, nu.height);
  s.Garde(ecran, "dynamics");
  const std::vector<PixelStaff> portees = testsupport::FindPixelStaves(nu);
  ASSERT_GE(portees.size(), 2u);
  const PixelStaff& haut = portees[0];
  std::vector<PixelHead> tetes;
  for (const PixelHead& h : testsupport::FindPixelHeads(nu, portees))
    if (h.staff == 0) tetes.push_back(h);
  std::sort(tetes.begin(), tetes.end(), [](const PixelHead& a, const PixelHead& b) { return a.cx < b.cx; });
  // The clef's or time signature's blobs come first: the notes are the last 16.
  ASSERT_GE(tetes.size(), 16u);
  tetes.erase(tetes.begin(), tetes.end() - 16);
  const int espace = static_cast<int>(haut.space);
  const int dessous = static_cast<int>(haut.Bottom()) + espace / 2;
  const int loin = static_cast<int>((haut.Bottom() + portees[1].Top()) / 2);
  // The "mf" under the first head, the crescendo under the fifth to the eighth heads.
  EXPECT_GT(PlusFonces(ecran, nu, tetes[0].left - espace, tetes[0].right + 3 * espace, dessous, loin), 20);
  EXPECT_GT(PlusFonces(ecran, nu, tetes[4].left, tetes[6].right, dessous, loin), 20);
  // Under the third and fourth heads and over the staff nothing is added.
  EXPECT_LT(PlusFonces(ecran, nu, tetes[2].left, tetes[3].right, dessous, loin), 3);
  EXPECT_LT(PlusFonces(ecran, nu, haut.left, haut.right, static_cast<int>(haut.Top()) - 4 * espace,
                        static_cast<int>(haut.Top()) - espace),
            3);
  s.Touche("ctrl+s");
  s.AttendStable(2000);
  s.Quitte();
  std::vector<NuanceEcrite> lues;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PorteeHandle staff = (*d->currentScore)->staves[0];
    for (int32_t i = 0; i < NbNuances(staff); ++i) {
      const NuanceRecord* r = GetNuance(staff, i);
      lues.push_back({r->Type, r->AreaLeft, r->AreaRight, r->AreaTop, r->AreaBottom});
    }
  }));
  ASSERT_EQ(lues.size(), 2u);
  for (size_t i = 0; i < lues.size(); ++i) {
    EXPECT_EQ(lues[i].kind, kNuancesEcrites[i].kind) << i;
    EXPECT_EQ(lues[i].start, kNuancesEcrites[i].start) << i;
    EXPECT_EQ(lues[i].end, kNuancesEcrites[i].end) << i;
    EXPECT_EQ(lues[i].top, kNuancesEcrites[i].top) << i;
  }
}

// Rows holding ink between columns a and b and rows top and bottom (dark pixels only).
int RangeesEncrees(const Image& im, int a, int b, int top, int bottom) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, im.height); ++y)
    for (int x = std::max(a, 0); x < std::min(b, im.width); ++x)
      if (testsupport::IsDarkPixel(im.pixels[static_cast<size_t>(y) * im.width + x])) {
        ++n;
        break;
      }
  return n;
}

// A file whose 8va line crosses a system break: in the page view the next system starts with
// the line's text again above its staff, where a line drawn whole left only its dashes.
TEST_F(Acceptance, AnOctaveLineAcrossASystemBreakShowsItsTextAgainOnTheNextSystem) {
  Seance s;
  const std::string xml = s.travail.path + "/lines.musicxml";
  std::filesystem::copy_file(testsupport::SourceDir() + "/tests/corpus/musicxml/lines/lines_breaks.musicxml", xml);
  ASSERT_TRUE(s.Demarre(true, {xml})) << s.p.TexteErreurs();
  ASSERT_TRUE(s.SousMenu(kMenuPartition, 10, 134, 7)) << "100 % changed nothing";
  const Image ecran = s.AttendStable();
  s.Garde(ecran, "octave-lines");
  // The staves of the page: their lines run over a third of the view at least.
  const std::vector<PixelStaff> portees = testsupport::FindPixelStaves(ecran, ecran.width / 3);
  ASSERT_GE(portees.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const PixelStaff& p = portees[k];
    const int sp = static_cast<int>(p.space + 0.5);
    const int haut = static_cast<int>(p.Top()) - 5 * sp, dessus = static_cast<int>(p.Top()) - sp / 2;
    // The first system: its right end holds the dashes only (a line one or two rows high).
    // The second: after its clef, the "(8va)" stands a space high or more.
    const int a = k == 0 ? p.right - 6 * sp : p.left + 4 * sp, b = k == 0 ? p.right - sp : p.left + 9 * sp;
    const int rangees = RangeesEncrees(ecran, a, b, haut, dessus);
    if (k == 0) {
      EXPECT_GE(rangees, 1) << "no dashes to the system's end";
      EXPECT_LE(rangees, 3) << "a hook or text at the break";
    } else {
      EXPECT_GE(rangees, sp) << "no text at the continuation";
    }
  }
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
