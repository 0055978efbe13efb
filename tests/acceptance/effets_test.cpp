// An effect placed as a musician places it: Windows > Objects, the palette's effect tool, a
// click on the upper staff; in the editor that opens, the reverb unit, its reverb variant, a
// time of 3000 ms and a power of 60, OK; Ctrl+S. The saved file holds the object with those
// settings on the staff that was clicked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/playback/Playback.h"
#include "engine/score/Score.h"

namespace acceptance {
namespace {

constexpr int16_t kMenuFenetres = 1006, kItemObjets = 30;

// The bounding box of the pixels that differ between two captures of one size; false when none.
bool Differences(const Image& a, const Image& b, int* gauche, int* haut, int* droite, int* bas) {
  *gauche = a.width, *haut = a.height, *droite = -1, *bas = -1;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.At(x, y) != b.At(x, y)) {
        *gauche = std::min(*gauche, x), *droite = std::max(*droite, x);
        *haut = std::min(*haut, y), *bas = std::max(*bas, y);
      }
  return *droite >= 0;
}

TEST_F(Acceptance, AnEffectPlacedWithTheEffectToolAndEditedIsSavedWithItsSettings) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image vide = s.AttendStable();
  const std::vector<PixelStaff> staves = Portees(vide);
  ASSERT_EQ(staves.size(), 2u) << "the piano score's staves are not both in view";
  const PixelStaff haut = staves[0];

  // The objects palette: its last two buttons are the effect tool and the free objects.
  ASSERT_TRUE(s.Menu(kMenuFenetres, kItemObjets)) << "Windows > Objects showed nothing";
  const Image palette = s.AttendStable();
  int pg = 0, ph = 0, pd = 0, pb = 0;
  ASSERT_TRUE(Differences(vide, palette, &pg, &ph, &pd, &pb));
  const Point outil{static_cast<int16_t>((ph + pb) / 2), static_cast<int16_t>(pd - 58)};
  ASSERT_TRUE(s.Clic(outil)) << "the effect tool did not show as chosen";

  // A click on an empty place of the upper staff's second bar opens the editor.
  const Point place{static_cast<int16_t>(haut.Top() + 2 * haut.space),
                    static_cast<int16_t>(haut.left + (haut.right - haut.left) * 45 / 100)};
  Image editeur;
  ASSERT_TRUE(s.Change([&] { testsupport::Clique(s.w, place); }, &editeur)) << "the click opened nothing";
  s.Garde(editeur, "effects-editor");
  // The dialog's points from its OK button, the default one (centre at 576, 650 in the dialog).
  const Point ok = CentreBoutonParDefautBas(editeur, 40);
  ASSERT_GT(ok.h, 650) << "no editor";
  auto dialogue = [&](int v, int h) {
    return Point{static_cast<int16_t>(ok.v - 576 + v), static_cast<int16_t>(ok.h - 650 + h)};
  };
  EXPECT_TRUE(s.Clic(dialogue(306, 65))) << "the reverb unit";
  EXPECT_TRUE(s.Clic(dialogue(322, 165))) << "the reverb variant";
  auto tape = [&](Point champ, const char* texte) {
    testsupport::Clique(s.w, champ);
    s.AttendStable(1000);
    s.Touche("ctrl+a");
    testsupport::Xdotool({"type", "--delay", "60", texte});
    s.AttendStable(1000);
  };
  tape(dialogue(403, 360), "3000");
  tape(dialogue(424, 360), "60");
  const Image regle = s.AttendStable();
  s.Garde(regle, "effects-reverb");
  EXPECT_TRUE(s.Clic(ok)) << "OK closed nothing";

  const std::string chemin = s.SauveSous("Effet");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();

  int n = -1;
  ObjetFX fx{};
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PorteeHandle staff = (*d->currentScore)->staves[0];
    n = NbFX(staff);
    if (n > 0) fx = *GetFX(staff, 0);
  }));
  ASSERT_EQ(n, 1) << "the upper staff does not hold the one effect placed";
  EXPECT_EQ(fx.paramFx.ReverbType, 4);
  EXPECT_EQ(fx.paramFx.ReverbTime, 3000);
  EXPECT_EQ(fx.paramFx.ReverbPower, 60);
  EXPECT_GT(fx.AreaRight, fx.AreaLeft);
  EXPECT_GT(fx.AreaLeft, 0);  // in the second bar, not at the start
}

}  // namespace
}  // namespace acceptance
