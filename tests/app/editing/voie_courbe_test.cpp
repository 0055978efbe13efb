// A staff's curve lane in the score window: clicks through the event dispatch add, drag,
// remove points and cut segments of the shown curve; the lane draws lines only for a linear
// curve and puts each label on the side of its point away from the lane's edge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/palettes/PalettesSaisie.h"
#include "app/shell/Evenements.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/playback/Playback.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/layout/Zoom.h"
#include "engine/layout/VuePage.h"
#include "engine/click/CibleClic.h"
#include "engine/tools/interpretation/Interpretation.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "engine/stream/Courbes.h"
#include "support/FenetreShellDefilee.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/windows/IxelKeyMap.h"

using namespace testsupport;

namespace voie_courbe {
namespace {

const OSType kVolu = FourCC("Volu");
constexpr int32_t kMesure = 161280;

class VoieCourbe : public FenetreShellDefilee {
 protected:
  void SetUp() override {
    FenetreShellDefilee::SetUp();
    if (HasFatalFailure()) return;
    SetModeEditionCourant(1);
    (*Portee0())->currentEffect = kVolu;
    ASSERT_GE(GetOuCreeCourbe(Portee0(), kVolu), 0);
    RedessinePartition(d, 15);
  }
  void TearDown() override {
    SetSuiviSouris(nullptr, 0);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    FenetreShellDefilee::TearDown();
  }
  ParamEffetRecord& C() {
    return reinterpret_cast<ParamEffetRecord*>(*(*Portee0())->effectCurves)[FindParamEffet(Portee0(), kVolu)];
  }
  void Pose(std::vector<PointCourbe> pts) {
    ParamEffetRecord& c = C();
    IxelDisposeHandle(c.points);
    c.points = IxelNewHandleClear(static_cast<int32_t>(pts.size() * sizeof(PointCourbe)), FourCC("dcor"));
    if (!pts.empty()) std::memcpy(*c.points, pts.data(), pts.size() * sizeof(PointCourbe));
    c.NumberOfValues = static_cast<int32_t>(pts.size());
  }
  std::vector<PointCourbe> Points() {
    ParamEffetRecord& c = C();
    const auto* p = reinterpret_cast<const PointCourbe*>(c.points ? *c.points : nullptr);
    return std::vector<PointCourbe>(p, p + c.NumberOfValues);
  }
  // The window y of a value in the staff's lane: 4 pixels inside each edge of its height.
  int16_t YValeur(int32_t v) {
    PlacePorteesVueDefilee(d);
    const int32_t haut = (*Portee0())->frame.top, bas = haut + (*Portee0())->staffHeight;
    return static_cast<int16_t>(bas - 4 - v * (bas - haut - 8) / 200);
  }
  Point Au(int32_t t, int32_t v) { return Point{YValeur(v), AuTemps(t).h}; }
  // A mouse-down through the event dispatch with a key held during the whole gesture; the
  // drag's positions, if any, are followed before the release.
  void Clic(Point local, int16_t touche = -1, std::vector<Point> suivi = {}) {
    const Point global = Global(local);
    if (!suivi.empty()) SetSuiviSouris(suivi.data(), static_cast<int32_t>(suivi.size()));
    UpdatePlatformInputState(0, global, suivi.empty() ? 0 : 1);
    if (touche >= 0) SetKeyCodeDown(touche, true);
    EventRecord e{};
    e.what = mouseDown;
    e.where = global;
    DispatchEvent(&e, nullptr, nullptr);
    if (touche >= 0) SetKeyCodeDown(touche, false);
    UpdatePlatformInputState(0, global, 0);
    SetSuiviSouris(nullptr, 0);
  }
  // The time under a window x, as the lane reads it.
  int32_t TempsAuX(int16_t h) {
    PointPartition p{};
    WindowXToScoreX(d, PackePointFenetre(h, 0), &p);
    return PixelToTime(d->currentScore, p.x);
  }
};

TEST_F(VoieCourbe, AClickAddsAPointAtTheMouseAndShiftMarksABreak) {
  Clic(Au(kMesure + kMesure / 2, 100));
  std::vector<PointCourbe> p = Points();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].temps, TempsAuX(AuTemps(kMesure + kMesure / 2).h));
  EXPECT_NEAR(p[0].temps, kMesure + kMesure / 2, kMesure / 100);
  EXPECT_NEAR(p[0].valeur, 100, 5);  // one pixel is about four units of a 0..200 curve
  EXPECT_EQ(p[0].rupture, 0);
  EXPECT_EQ(TestCurseurCourbe(d, PackePointFenetre(Au(kMesure + kMesure / 2, p[0].valeur).h, YValeur(p[0].valeur))), 1);

  Clic(Au(kMesure / 2, 40), kToucheShift);
  p = Points();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[0].temps, kMesure / 2, kMesure / 100);
  EXPECT_NEAR(p[0].valeur, 40, 5);
  EXPECT_EQ(p[0].rupture, 1);
}

TEST_F(VoieCourbe, AClickOutsideAnyLaneOrOnAStaffShowingNoCurveChangesNothing) {
  (*Portee0())->currentEffect = 0;
  Clic(Au(kMesure, 100));
  (*Portee0())->currentEffect = kVolu;
  EXPECT_TRUE(Points().empty());
  // The deleting modifier on empty space.
  Pose({{0, 50, 0}, {2 * kMesure, 50, 0}});
  Clic(Au(kMesure, 180), kToucheCommande);
  EXPECT_EQ(Points().size(), 2u);
}

TEST_F(VoieCourbe, ADragStopsAtTheMinimumDistanceFromBothNeighbours) {
  Pose({{0, 50, 0}, {kMesure, 100, 0}, {2 * kMesure, 50, 0}});
  // Far to the left of the first point, then far to the right of the last.
  Clic(Au(kMesure, 100), -1, {Au(kMesure - kMesure / 4, 150), Au(-kMesure, 150)});
  std::vector<PointCourbe> p = Points();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1].temps, 1260);
  EXPECT_NEAR(p[1].valeur, 150, 5);
  Clic(Au(1260, p[1].valeur), -1, {Au(3 * kMesure, 300)});
  p = Points();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1].temps, 2 * kMesure - 1260);
  EXPECT_EQ(p[1].valeur, 200);  // held to the range
  EXPECT_EQ(p[0].temps, 0);
  EXPECT_EQ(p[2].temps, 2 * kMesure);
}

TEST_F(VoieCourbe, AShiftDragOfTheFirstPointMovesEveryLaterPointAlike) {
  Pose({{kMesure / 2, 100, 0}, {kMesure, 50, 0}, {2 * kMesure, 150, 1}});
  const Point depart = Au(kMesure / 2, 100);
  const Point arrivee{depart.v, static_cast<int16_t>(depart.h + 40)};
  Clic(depart, kToucheShift, {arrivee});
  const std::vector<PointCourbe> p = Points();
  ASSERT_EQ(p.size(), 3u);
  const int32_t delta = p[0].temps - kMesure / 2;
  EXPECT_GT(delta, kMesure / 8);
  EXPECT_EQ(p[1].temps, kMesure + delta);
  EXPECT_EQ(p[2].temps, 2 * kMesure + delta);
  EXPECT_EQ(p[2].rupture, 1);
  EXPECT_EQ(p[1].valeur, 50);
}

TEST_F(VoieCourbe, ADeletingClickCutsASegment) {
  // The only segment of a two-point curve: both points go.
  Pose({{0, 100, 0}, {2 * kMesure, 100, 0}});
  ASSERT_EQ(TestCurseurCourbe(d, PackePointFenetre(Au(kMesure, 100).h, Au(kMesure, 100).v)), 2);
  Clic(Au(kMesure, 100), kToucheCommande);
  EXPECT_TRUE(Points().empty());

  // The middle segment of four: a break on its first point, four points kept.
  Pose({{0, 40, 0}, {kMesure / 2, 80, 0}, {kMesure + kMesure / 2, 120, 0}, {2 * kMesure, 160, 0}});
  Clic(Au(kMesure, 100), kToucheCommande);
  std::vector<PointCourbe> p = Points();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].rupture, 0);
  EXPECT_EQ(p[1].rupture, 1);
  EXPECT_EQ(p[2].rupture, 0);
  // Once cut, the gap has no segment to hit.
  EXPECT_EQ(TestCurseurCourbe(d, PackePointFenetre(Au(kMesure, 100).h, Au(kMesure, 100).v)), 0);

  // A deleting click on a point removes it alone.
  Clic(Au(2 * kMesure, 160), kToucheCommande);
  p = Points();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[2].temps, kMesure + kMesure / 2);
}

TEST_F(VoieCourbe, ADragInsideTheStaffsTimeSelectionMovesEverySelectedValue) {
  Pose({{0, 100, 0}, {kMesure / 2, 100, 0}, {kMesure, 190, 0}, {kMesure + kMesure / 2, 20, 0}, {2 * kMesure, 100, 0}});
  PartitionHandle score = d->currentScore;
  (*score)->selectionShown = 1;
  (*score)->selectionStart = kMesure / 4;
  (*score)->selectionEnd = kMesure + kMesure / 2 + 1;
  (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = 0;
  Clic(Au(kMesure / 2, 100), -1, {Au(kMesure / 2, 150)});
  const std::vector<PointCourbe> p = Points();
  ASSERT_EQ(p.size(), 5u);
  const int32_t change = p[1].valeur - 100;
  EXPECT_NEAR(change, 50, 5);
  EXPECT_EQ(p[0].valeur, 100);  // before the selection
  EXPECT_EQ(p[2].valeur, 200);  // 190 + change, held to the range
  EXPECT_EQ(p[3].valeur, 20 + change);
  EXPECT_EQ(p[4].valeur, 100);  // after it
  EXPECT_EQ(p[1].temps, kMesure / 2);

  // The same drag on a staff outside the selection moves its point alone.
  (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = 1;
  Clic(Au(kMesure / 2, p[1].valeur), -1, {Au(kMesure / 2, 60)});
  EXPECT_EQ(Points()[3].valeur, 20 + change);
}

// The lane drawn into an offscreen: markers in the curve's colour, lines for a linear curve
// only, each label's framed box below its point in the upper half of the lane and above it
// in the lower half.
TEST_F(VoieCourbe, TheLaneDrawsLinesForALinearCurveAndPutsLabelsAwayFromTheEdges) {
  PartitionHandle score = d->currentScore;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  PortRecord* port = NewOffscreenPort(640, 200, 32, 1);
  ASSERT_NE(port, nullptr);
  SetPort(port);
  const Rect box{20, 0, 120, 640};
  const int32_t gauche = MargePartition() + (*score)->widestHeader;
  const int32_t haut = box.top, bas = box.top + (*Portee0())->staffHeight;
  auto y = [&](int32_t v) { return bas - 4 - v * (bas - haut - 8) / 200; };
  auto x = [&](int32_t t) { return gauche + GetXOfTemps(score, t) - GetXOfTempsEx(score, 0); };
  RGBColor attendu{};
  GetPaletteColor(C().Color, &attendu);
  auto couleur = [&](int32_t h, int32_t v) {
    RGBColor c{};
    GetCPixel(static_cast<int16_t>(h), static_cast<int16_t>(v), &c);
    return (c.red >> 8) == (attendu.red >> 8) && (c.green >> 8) == (attendu.green >> 8) && (c.blue >> 8) == (attendu.blue >> 8);
  };
  const int32_t t0 = kMesure / 2, t1 = kMesure + kMesure / 2;
  Pose({{t0, 150, 0}, {t1, 50, 0}});
  for (uint8_t discret : {0, 1}) {
    C().IsDiscrete = discret;
    ForeColor(kWhiteColor);
    const Rect tout{0, 0, 200, 640};
    PaintRect(&tout);
    DessineCourbePortee(score, Portee0(), &box, 0, 0, 3 * kMesure);
    const int32_t ax = x(t0), ay = y(150), bx = x(t1), by = y(50);
    EXPECT_TRUE(couleur(ax, ay)) << int(discret);
    EXPECT_TRUE(couleur(bx, by)) << int(discret);
    // Half-way between the points, on the line that joins them.
    bool trait = false;
    for (int32_t v = (ay + by) / 2 - 2; v <= (ay + by) / 2 + 2; ++v) trait = trait || couleur((ax + bx) / 2, v);
    EXPECT_EQ(trait, discret == 0) << int(discret);
    // A box is as wide as its text plus 4 pixels: 5 pixels right of the point lies on the
    // top edge of a box below it, on the bottom and top edges of a box above it.
    const int32_t taille = discret ? 12 : 8;
    EXPECT_TRUE(couleur(ax + 5, ay + 4)) << int(discret);
    EXPECT_FALSE(couleur(ax + 5, ay - 1)) << int(discret);
    EXPECT_TRUE(couleur(bx + 5, by - 1)) << int(discret);
    EXPECT_TRUE(couleur(bx + 5, by - 2 - taille)) << int(discret);
    EXPECT_FALSE(couleur(bx + 5, by + 4)) << int(discret);
  }
  SetPort(avant);
  DisposePort(port);
}

// The page view: the lane of a system's line takes the same gestures. Points land where the
// lane draws them: a click adds one at the time and value under the mouse, the drawn marker
// lies under the point again, and a deleting click on it removes it.
TEST_F(VoieCourbe, OnAPageTheLaneOfTheLineUnderTheMouseTakesTheClicks) {
  PartitionHandle score = d->currentScore;
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  if (!IsDocVueMode1(d)) BasculeVueMode1(d);
  RedessinePartition(d, 15);
  const ItemMiseEnPage* systeme = nullptr;
  const LignePorteeMiseEnPage* ligne = nullptr;
  for (int32_t i = 0; i < NbItemsPage(score, 0) && ligne == nullptr; ++i) {
    const ItemMiseEnPage* it = GetItemPage(score, 0, i);
    if (it->kind != ItemSysteme || it->firstMeasure != 0) continue;
    for (int32_t l = 0; l < NbLignesItem(it); ++l)
      if (GetLigneItem(it, l)->staff == 0) systeme = it, ligne = GetLigneItem(it, l);
  }
  ASSERT_NE(ligne, nullptr);
  const int32_t debut = GetTempsDebutMesure(score, systeme->firstMeasure);
  const int32_t duree = GetTempsDebutMesure(score, systeme->endMeasure) - debut;
  ASSERT_GT(duree, 0);
  // The lane as the page draws it: the line's box, as high as the staff's lane at the page's
  // scale (the field counts view units of the score's zoom), so it keeps to its line.
  const Rect box = ligne->displayArea;
  const int32_t hauteur = static_cast<int32_t>(
      std::lround(static_cast<float>(ViewUnitsToPoints(score, (*Portee0())->staffHeight)) * EchelleContenuPages(d)));
  ASSERT_LT(hauteur, (*Portee0())->staffHeight);
  const int32_t haut = box.top, bas = box.top + hauteur;
  auto y = [&](int32_t v) { return static_cast<int16_t>(bas - 4 - v * (bas - haut - 8) / 200); };
  auto x = [&](int32_t t) {
    return static_cast<int16_t>(box.left + GetXOfTemps(score, t) - GetXDebutMesure(score, systeme->firstMeasure));
  };
  const int32_t t = debut + duree * 3 / 4, t0 = debut + duree / 4;
  Clic(Point{y(120), x(t)});
  std::vector<PointCourbe> p = Points();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_NEAR(p[0].temps, t, kMesure / 50);
  EXPECT_NEAR(p[0].valeur, 120, 5);
  // What the lane drew for it: the marker in the curve's colour at the point's place.
  RedessinePartition(d, 15);
  EXPECT_EQ(TestCurseurCourbe(d, PackePointFenetre(x(p[0].temps), y(p[0].valeur))), 1);

  // A second point, dragged up to the range's top; the segment between them is hit.
  Clic(Point{y(40), x(t0)}, -1, {Point{static_cast<int16_t>(haut - 20), x(t0)}});
  p = Points();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[0].temps, t0, kMesure / 50);
  EXPECT_EQ(p[0].valeur, 200);
  const int32_t milieu = (p[0].temps + p[1].temps) / 2;
  EXPECT_EQ(TestCurseurCourbe(d, PackePointFenetre(x(milieu), y((p[0].valeur + p[1].valeur) / 2))), 2);

  // The deleting modifier on the second point removes it alone.
  Clic(Point{y(p[1].valeur), x(p[1].temps)}, kToucheCommande);
  p = Points();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].valeur, 200);

  // Off the lane, below the staff's line: nothing is added.
  Clic(Point{static_cast<int16_t>(bas + 2), x(t)});
  EXPECT_EQ(Points().size(), 1u);
}

}  // namespace
}  // namespace voie_courbe
