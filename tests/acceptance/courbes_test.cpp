// A volume curve drawn as a musician draws it: Volume chosen in the curve menu of the upper
// staff's header, two clicks in the lane that then shows, Ctrl+S; the saved file holds the
// curve with its two points in the order and at the heights they were clicked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "acceptance/VoieCourbe.h"
#include "engine/playback/Playback.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/stream/Courbes.h"
#include "toolkit/memory/IxelMemory.h"

namespace acceptance {
namespace {

TEST_F(Acceptance, AVolumeCurveDrawnInTheLaneWithTheMouseIsSaved) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image vide = s.AttendStable();
  const std::vector<PixelStaff> staves = Portees(vide);
  if (staves.size() != 2) s.Garde(vide, "curve-start");
  ASSERT_EQ(staves.size(), 2u) << "the piano score's staves are not both in view";
  const PixelStaff& haut = staves[0];

  // Volume chosen in the upper staff's curve menu.
  ChoisitVoieVolume(s, vide, LigneMarge(vide, haut.left, static_cast<int>(haut.Top()), static_cast<int>(staves[1].Bottom())),
                    static_cast<int>(haut.Top()));
  if (HasFatalFailure()) return;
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


// The curve menu's operation item on a drawn volume curve: the dialog opens on the constant
// operation at the middle of the range, and Return lays it over the whole score (nothing is
// selected), the drawn points replaced by the constant at both ends.
TEST_F(Acceptance, TheCurveOperationDialogMakesTheVolumeCurveConstant) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image vide = s.AttendStable();
  const std::vector<PixelStaff> staves = Portees(vide);
  ASSERT_EQ(staves.size(), 2u) << "the piano score's staves are not both in view";
  const PixelStaff& haut = staves[0];
  const int marge = LigneMarge(vide, haut.left, static_cast<int>(haut.Top()), static_cast<int>(staves[1].Bottom()));
  ChoisitVoieVolume(s, vide, marge, static_cast<int>(haut.Top()));
  if (HasFatalFailure()) return;
  const Image voie = s.AttendStable();
  const int espace = static_cast<int>(haut.space);
  EXPECT_TRUE(s.Clic(Point{static_cast<int16_t>(haut.Top() + 2 * espace),
                           static_cast<int16_t>(haut.left + (haut.right - haut.left) * 4 / 10)}));
  const Image point = s.AttendStable();
  // The second command of the menu's last five rows.
  ChoisitLigneMenuCourbe(s, point, marge, static_cast<int>(haut.Top()), 17);
  if (HasFatalFailure()) return;
  const Image dialogue = s.AttendStable();
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "Return left the curve operation dialog open";
  const Image apres = s.AttendStable();
  const std::string chemin = s.SauveSous("CourbeConstante");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();

  std::vector<PointCourbe> points;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PorteeHandle staff = (*d->currentScore)->staves[0];
    const int32_t n = FindParamEffet(staff, FourCC("Volu"));
    if (n < 0) return;
    const ParamEffetRecord& c = reinterpret_cast<const ParamEffetRecord*>(*(*staff)->effectCurves)[n];
    if (c.points != nullptr)
      points.assign(reinterpret_cast<const PointCourbe*>(*c.points), reinterpret_cast<const PointCourbe*>(*c.points) + c.NumberOfValues);
  }));
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].temps, 0);
  EXPECT_GT(points[1].temps, 0);
  EXPECT_EQ(points[0].valeur, 100);
  EXPECT_EQ(points[1].valeur, 100);
  if (HasFailure()) {
    s.Garde(voie, "curve-op-lane");
    s.Garde(point, "curve-op-point");
    s.Garde(dialogue, "curve-op-dialog");
    s.Garde(apres, "curve-op-after");
  }
}

}  // namespace
}  // namespace acceptance
