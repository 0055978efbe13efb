// Editing a staff's curve points: ranges and spans removed, measures inserted, thinning,
// and the 'Curv' clipboard entry, damaged data included.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/playback/Playback.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/score/TimeModel.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

// Each test builds a small score, writes known points straight into a staff's curve record with
// Pose, calls an editing function, then compares the whole list through Attendu, so a stray or
// missing point fails as surely as a wrong value. Points are found again by effect code at each
// step, because the records sit in a handle on the staff. The clipboard outlives a single test, so
// the teardown empties it as well as releasing the curves.
const OSType kVolu = FourCC("Volu");
const OSType kPan = FourCC("Pano");

class EditionCourbes : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(8); }
  PorteeHandle Montree() {
    PorteeHandle s = AddStaff();
    (*s)->shown = 1;
    return s;
  }
  void TearDown() override {
    // Curves are released while the staves still exist, hence before the base fixture's teardown.
    for (PorteeHandle s : staves) LibereCourbesPortee(s);
    ZeroScrap();
    ScoreFixture::TearDown();
  }
  // The code must already have a curve: FindParamEffet gives -1 for an absent one, which would
  // index before the array. Use the reference briefly, since it points into the handle's block.
  static ParamEffetRecord& C(PorteeHandle staff, OSType code) {
    return reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves)[FindParamEffet(staff, code)];
  }
  // The curve of the code made with the points (a linear curve over 0..max).
  static void Pose(PorteeHandle staff, OSType code, std::vector<PointCourbe> pts, int16_t max = 200) {
    const int32_t n = GetOuCreeCourbe(staff, code);
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_GE(n, 0);
    ParamEffetRecord& c = C(staff, code);
    c.MinValue = 0, c.MaxValue = max, c.IsDiscrete = 0;
    IxelDisposeHandle(c.points);
    c.points = IxelNewHandleClear(static_cast<int32_t>(pts.size() * sizeof(PointCourbe)), FourCC("dcor"));
    // An empty list may have a null data pointer, so the copy is skipped.
    if (!pts.empty()) std::memcpy(*c.points, pts.data(), pts.size() * sizeof(PointCourbe));
    c.NumberOfValues = static_cast<int32_t>(pts.size());
  }
  static std::vector<PointCourbe> Points(PorteeHandle staff, OSType code) {
    ParamEffetRecord& c = C(staff, code);
    const auto* p = reinterpret_cast<const PointCourbe*>(c.points ? *c.points : nullptr);
    return std::vector<PointCourbe>(p, p + c.NumberOfValues);
  }
  static void Attendu(PorteeHandle staff, OSType code, std::vector<PointCourbe> attendus) {
    const std::vector<PointCourbe> pts = Points(staff, code);
    // Stops here on different sizes, as the loop indexes both lists with one counter.
    ASSERT_EQ(pts.size(), attendus.size());
    for (size_t i = 0; i < pts.size(); ++i) {
      EXPECT_EQ(pts[i].temps, attendus[i].temps) << i;
      EXPECT_EQ(pts[i].valeur, attendus[i].valeur) << i;
      EXPECT_EQ(pts[i].rupture, attendus[i].rupture) << i;
    }
  }
  // Times are in ticks and both staff indices are inclusive: 0, 0 selects one staff.
  void Selection(int32_t debut, int32_t fin, int32_t premiere, int32_t derniere) {
    (*score)->selectionStart = debut, (*score)->selectionEnd = fin;
    (*score)->firstSelectedStaff = premiere, (*score)->lastSelectedStaff = derniere;
  }
};

TEST_F(EditionCourbes, PointsAtATickRangesAndSpans) {
  PorteeHandle s = AddStaff();
  Pose(s, kVolu, {{0, 0, 0}, {150, 99, 1}, {400, 40, 0}});
  const int32_t n = FindParamEffet(s, kVolu);
  EXPECT_EQ(AjoutePointCourbe(s, n, 150, 120, 0), 1);  // the value changes, the break flag stays
  Attendu(s, kVolu, {{0, 0, 0}, {150, 120, 1}, {400, 40, 0}});
  // Tick 151 lies between points 1 and 2 and gives the later one; 500 is past the last point and
  // gives the count, 3.
  EXPECT_EQ(IndexPointCourbe(s, n, 151), 2);
  EXPECT_EQ(IndexPointCourbe(s, n, 500), 3);

  Pose(s, kVolu, {{0, 0, 0}, {150, 99, 0}, {400, 40, 0}});
  // The point at 150 goes and the borders take the old curve's values: 99 * 100 / 150 = 66 at 100,
  // and 99 - 59 * 50 / 250 = 87 at 200.
  SupprimePointsCourbe(s, kVolu, 100, 200, 0);
  Attendu(s, kVolu, {{0, 0, 0}, {100, 66, 0}, {200, 87, 0}, {400, 40, 0}});
  SupprimePointsCourbe(s, kVolu, 120, 180, 0);  // no point inside: nothing changes
  Attendu(s, kVolu, {{0, 0, 0}, {100, 66, 0}, {200, 87, 0}, {400, 40, 0}});

  Pose(s, kVolu, {{0, 0, 0}, {150, 50, 0}, {400, 100, 0}});
  // Unlike the call above, this also closes up time: 400 becomes 300. The join at 100 takes the
  // value the curve had at 200, 50 + 50 * 50 / 250 = 60.
  SupprimeIntervalleCourbes(s, 100, 200);
  Attendu(s, kVolu, {{0, 0, 0}, {100, 60, 0}, {300, 100, 0}});
  // A span after the last point moves nothing and adds nothing.
  SupprimeIntervalleCourbes(s, 1000, 2000);
  Attendu(s, kVolu, {{0, 0, 0}, {100, 60, 0}, {300, 100, 0}});
  SupprimePointCourbe(s, n, 1);
  Attendu(s, kVolu, {{0, 0, 0}, {300, 100, 0}});
}

TEST_F(EditionCourbes, InsertedAndDeletedMeasuresMoveThePoints) {
  PorteeHandle s = AddStaff();
  const int32_t m2 = GetTempsDebutMesure(score, 2), m3 = GetTempsDebutMesure(score, 3);
  const int32_t mesure = m3 - m2;
  // The points at m2 - 1 and m2 pin the border: the first stays, the second moves with the
  // inserted measure.
  Pose(s, kVolu, {{0, 10, 0}, {m2 - 1, 20, 0}, {m2, 30, 0}, {m3 + 5, 40, 0}});
  DecaleCourbes(s, 2, 1, -1);
  Attendu(s, kVolu, {{0, 10, 0}, {m2 - 1, 20, 0}, {m2 + mesure, 30, 0}, {m3 + mesure + 5, 40, 0}});
  // The inserted measure holds no point, so deleting it restores the list exactly.
  SupprimeMesuresCourbes(s, 2, 1);
  Attendu(s, kVolu, {{0, 10, 0}, {m2 - 1, 20, 0}, {m2, 30, 0}, {m3 + 5, 40, 0}});
}

TEST_F(EditionCourbes, ThinningKeepsTheShapeWithinTheTolerance) {
  PorteeHandle s = AddStaff();
  std::vector<PointCourbe> ligne;
  for (int i = 0; i <= 20; ++i) ligne.push_back({i * 100, static_cast<int16_t>(i * 5), 0});
  Pose(s, kVolu, ligne);
  SimplifieCourbes(score, 0);
  Attendu(s, kVolu, {{0, 0, 0}, {2000, 100, 0}});
  // A corner is kept; a bump smaller than the tolerance goes, a larger one stays.
  Pose(s, kVolu, {{0, 0, 0}, {100, 50, 0}, {200, 100, 0}, {300, 50, 0}, {400, 0, 0}});
  // One percent of the 0..200 range gives a tolerance of 2. The points at 100 and 300 lie on the
  // straight sides.
  SimplifieCourbes(score, 1);
  Attendu(s, kVolu, {{0, 0, 0}, {200, 100, 0}, {400, 0, 0}});
  Pose(s, kVolu, {{0, 0, 0}, {100, 1, 0}, {200, 0, 0}, {300, 9, 0}, {400, 0, 0}});
  SimplifieCourbes(score, 2);  // tolerance 4
  // The point at 200 stays although its value is 0: a line from 0 to the 9 at 300 would pass it at
  // 6, beyond the tolerance.
  Attendu(s, kVolu, {{0, 0, 0}, {200, 0, 0}, {300, 9, 0}, {400, 0, 0}});
  // 'Freq' takes tolerance 1 whatever the percentage.
  Pose(s, FourCC("Freq"), {{0, 0, 0}, {100, 2, 0}, {200, 0, 0}}, 30000);
  SimplifieCourbes(score, 50);
  Attendu(s, FourCC("Freq"), {{0, 0, 0}, {100, 2, 0}, {200, 0, 0}});
}

TEST_F(EditionCourbes, CopyAndPasteThroughTheClipboard) {
  PorteeHandle a = Montree(), b = Montree(), c = Montree();
  (*a)->currentEffect = kVolu;
  (*b)->currentEffect = kVolu;
  Pose(a, kVolu, {{0, 0, 0}, {1000, 100, 0}, {3000, 200, 0}});
  Pose(b, kVolu, {{0, 50, 0}, {5000, 150, 0}});  // no point inside the selection
  Selection(500, 2000, 0, 1);
  ASSERT_TRUE(SelectionACourbes(score));
  ZeroScrap();
  CopieCourbesPressePapiers(score);
  Handle h = IxelNewHandle(0, FourCC("test"));
  int32_t offset = 0;
  const int32_t taille = GetScrap(h, FourCC("Curv"), &offset);
  // A ten-byte header, then ten bytes per point.
  ASSERT_EQ(taille, 10 + 3 * 10);  // start, the point, end: staff b writes nothing
  // The numbers are stored high byte first, so they are rebuilt byte by byte whatever the host's
  // order.
  const auto* o = reinterpret_cast<const uint8_t*>(*h);
  EXPECT_EQ(o[3], 3);
  EXPECT_EQ((o[4] << 24) | (o[5] << 16) | (o[6] << 8) | o[7], static_cast<int>(0xCAFEDECA));
  EXPECT_EQ((o[8] << 8) | o[9], 0x9960);
  IxelDisposeHandle(h);

  // Pasted onto staves that show other parameters: each lands in the target's shown curve,
  // scaled to its range.
  (*b)->currentEffect = kPan;
  (*c)->currentEffect = kVolu;
  Pose(b, kPan, {}, 127);
  Selection(10000, 12000, 1, 2);
  ASSERT_TRUE(ColleCourbesPressePapiers(score));
  // The copied values 50, 100 and 150 of 200 are 0.25, 0.5 and 0.75, which become 31, 63 and 95 of
  // 127, fractions dropped. Times keep their distance from the selection's start, so the last
  // lands at 11500, not at the selection's end.
  Attendu(b, kPan, {{10000, 31, 0}, {10500, 63, 0}, {11500, 95, 0}});
  EXPECT_EQ(FindParamEffet(c, kVolu), -1);  // the offset 0 only reaches staff b
}

TEST_F(EditionCourbes, DamagedClipboardDataIsReadWithinItsBytes) {
  PorteeHandle a = Montree();
  (*a)->currentEffect = kVolu;
  Pose(a, kVolu, {}, 200);
  Selection(0, 100, 0, 0);
  struct Cas {
    std::vector<uint8_t> data;
    size_t points;
  };
  const std::vector<uint8_t> entete = {0, 0, 0, 2, 0xCA, 0xFE, 0xDE, 0xCA, 0x99, 0x60};
  // Two bytes of staff offset, four of time, four of a float giving the share of the range.
  const std::vector<uint8_t> record = {0, 0, 0, 0, 0, 10, 0x3F, 0x00, 0, 0};  // time 10, 0.5
  std::vector<uint8_t> bon = entete;
  bon.insert(bon.end(), record.begin(), record.end());
  std::vector<uint8_t> faux = bon;
  faux[4] = 0;  // wrong magic
  std::vector<uint8_t> nan = entete;
  // 0x7FC00000 is a float NaN, which must add no point.
  nan.insert(nan.end(), {0, 0, 0, 0, 0, 20, 0x7F, 0xC0, 0, 0});
  std::vector<uint8_t> enorme = bon;
  enorme[0] = 0x7F;  // a count far past the bytes
  std::vector<uint8_t> negatif = entete;
  // The staff offset 0xFFFF reads as -1, a staff before the first selected one.
  negatif.insert(negatif.end(), {0xFF, 0xFF, 0, 0, 0, 10, 0x3F, 0, 0, 0});
  const Cas cas[] = {{bon, 1}, {faux, 0}, {nan, 0}, {enorme, 1}, {negatif, 0}, {{1, 2, 3}, 0}};
  for (const Cas& k : cas) {
    // Emptied for each case, so points pasted by the one before are not counted.
    Pose(a, kVolu, {}, 200);
    ZeroScrap();
    PutScrap(static_cast<int32_t>(k.data.size()), FourCC("Curv"), k.data.data());
    // True even when the data yields no point; the empty clipboard at the end gives false.
    EXPECT_TRUE(ColleCourbesPressePapiers(score));
    EXPECT_EQ(Points(a, kVolu).size(), k.points);
  }
  Attendu(a, kVolu, {});
  ZeroScrap();
  EXPECT_FALSE(ColleCourbesPressePapiers(score));
}

}  // namespace
