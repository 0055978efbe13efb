// A volume curve drawn as a musician draws it: Volume chosen in the curve menu of the upper
// staff's header, two clicks in the lane that then shows, Ctrl+S; the saved file holds the
// curve with its two points in the order and at the heights they were clicked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/playback/Playback.h"
#include "engine/score/Score.h"
#include "engine/stream/Stream.h"
#include "toolkit/memory/IxelMemory.h"

namespace acceptance {
namespace {

// The bounding box of the pixels that differ between two captures of one size; false when none.
bool BoiteDifferences(const Image& a, const Image& b, int* gauche, int* haut, int* droite, int* bas) {
  *gauche = a.width, *haut = a.height, *droite = -1, *bas = -1;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.At(x, y) != b.At(x, y)) {
        *gauche = std::min(*gauche, x), *droite = std::max(*droite, x);
        *haut = std::min(*haut, y), *bas = std::max(*bas, y);
      }
  return *droite >= 0;
}

TEST_F(Acceptance, AVolumeCurveDrawnInTheLaneWithTheMouseIsSaved) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image vide = s.AttendStable();
  const std::vector<PixelStaff> staves = Portees(vide);
  if (staves.size() != 2) s.Garde(vide, "curve-start");
  ASSERT_EQ(staves.size(), 2u) << "the piano score's staves are not both in view";
  const PixelStaff& haut = staves[0];

  // The header column ends at the score area's margin line, the long dark column left of the
  // staves (the brace beside them is curved).
  int marge = -1, meilleur = 0;
  for (int cx = 0; cx < haut.left - 20; ++cx) {
    int sombres = 0;
    for (int cy = static_cast<int>(haut.Top()) - 10; cy <= static_cast<int>(staves[1].Bottom()) + 10; ++cy) {
      const uint32_t p = vide.At(cx, cy);
      sombres += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 300 ? 1 : 0;
    }
    if (sombres >= meilleur) meilleur = sombres, marge = cx;
  }
  ASSERT_GT(marge, 6) << "no margin line";
  // The fourth icon of the upper staff's header column (12 pixels an icon from the staff's
  // top, about two spaces and a half above its top line), held down: the curve menu opens.
  const int x = marge - 6, y = static_cast<int>(haut.Top()) + 16;
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(x), std::to_string(y)});
  testsupport::Xdotool({"mousedown", "1"});
  ASSERT_TRUE(testsupport::AttendQue([&] { return s.Ecran().pixels != vide.pixels; }, 5000)) << "no menu";
  const Image menu = s.AttendStable(3000);
  int mg = 0, mh = 0, md = 0, mb = 0;
  ASSERT_TRUE(BoiteDifferences(vide, menu, &mg, &mh, &md, &mb));
  // Its 21 rows (3 output modes, a separator, 11 parameters, a separator, 5 commands): the
  // fifth is Volume.
  const int volume = mh + (mb - mh) * 9 / 42;
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string((mg + md) / 2), std::to_string(volume)});
  testsupport::Pause(200);
  const Image choix = s.Ecran();
  testsupport::Xdotool({"mouseup", "1"});
  ASSERT_TRUE(testsupport::AttendQue([&] { return s.Ecran().pixels != choix.pixels; }, 5000));
  const Image voie = s.AttendStable();
  s.Garde(voie, "curve-lane");

  // Two points: a low one in the second bar, a higher one further right.
  const int espace = static_cast<int>(haut.space);
  const Point p1{static_cast<int16_t>(haut.Top() + 2 * espace), static_cast<int16_t>(haut.left + (haut.right - haut.left) * 4 / 10)};
  const Point p2{static_cast<int16_t>(haut.Top() - espace), static_cast<int16_t>(haut.left + (haut.right - haut.left) * 7 / 10)};
  EXPECT_TRUE(s.Clic(p1)) << "the first click drew nothing";
  EXPECT_TRUE(s.Clic(p2)) << "the second click drew nothing";
  s.Garde(s.AttendStable(), "curve-points");

  const std::string chemin = s.SauveSous("Courbe");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();

  std::vector<PointCourbe> points;
  bool vue = false;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PorteeHandle staff = (*d->currentScore)->staves[0];
    const int32_t n = FindParamEffet(staff, FourCC("Volu"));
    if (n < 0) return;
    vue = true;
    const ParamEffetRecord& c = reinterpret_cast<const ParamEffetRecord*>(*(*staff)->effectCurves)[n];
    if (c.points != nullptr)
      points.assign(reinterpret_cast<const PointCourbe*>(*c.points), reinterpret_cast<const PointCourbe*>(*c.points) + c.NumberOfValues);
  }));
  ASSERT_TRUE(vue) << "the saved file has no volume curve on its first staff";
  ASSERT_EQ(points.size(), 2u);
  EXPECT_LT(points[0].temps, points[1].temps);
  EXPECT_GT(points[0].temps, 0);
  // The second click is higher: a greater volume, both inside the range.
  EXPECT_LT(points[0].valeur, points[1].valeur);
  EXPECT_GE(points[0].valeur, 0);
  EXPECT_LE(points[1].valeur, 200);
}

}  // namespace
}  // namespace acceptance
