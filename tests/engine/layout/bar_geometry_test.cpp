// Time and position geometry over the score's bar table: times to x and back, the bar
// under x, the bars past the last record and the mapping to the page layout's table.
#include <gtest/gtest.h>

#include <vector>

#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/MiseEnPageMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Ornements.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kMesure = 161280;

// Three 4/4 bars 200 units apart at 100 %: header 30 (parts 10 and 12), notes 160,
// trailing 10.
class TimeGeometry : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(3);
    MesuresRegulieres(3);
  }
  // The page layout's table in view mode 1: every length times `factor`.
  void PageTable(int32_t factor) {
    Handle copy = IxelHandToHand((*score)->measureTables[0], FourCC("gtm0"));
    ASSERT_NE(copy, nullptr);
    auto* t = reinterpret_cast<MesureRecord*>(*copy);
    for (int i = 0; i < 3; ++i) {
      t[i].xDebut *= factor;
      t[i].largeurActions *= factor;
      t[i].largeurZoneDebut *= factor;
      t[i].decalageNotes *= factor;
      t[i].largeurNotes *= factor;
      t[i].espaceFin *= factor;
      t[i].largeurTotale *= factor;
    }
    (*score)->measureTables[1] = copy;
    (*score)->viewKind = 1;
  }
};

TEST_F(TimeGeometry, TimesToXAndBack) {
  struct Cas {
    int32_t t, x;
  } cases[] = {
      {10080, 40},               // 10 past a header of 30
      {0, 30},
      {-10080, -10},             // before the score: no header
      {kMesure - 1, 200},        // the tick before a bar is the bar's, at its bar line
      {kMesure, 230},
      {3 * kMesure, 606},        // the end of the last record, one bar started past it
      {3 * kMesure + 10080, 616},
      {4 * kMesure + 10080, 792},  // two bars started: 2 x 16, plus 170 past the end
  };
  for (const Cas& c : cases) EXPECT_EQ(TimeToPixel(score, c.t), c.x) << c.t;
  struct Retour {
    int32_t x, t;
  } back[] = {
      {40, 10080},
      {200, kMesure - 2},       // left half of the header
      {214, kMesure - 2},
      {215, kMesure},           // right half
      {229, kMesure},
      {195, 159 * 1008},        // past the notes: content width - 1
      {-50, -2},                // before the first bar: its left half
      {626, 3 * kMesure + 10080},  // past the records, stretch 1000
  };
  for (const Retour& r : back) EXPECT_EQ(PixelToTime(score, r.x), r.t) << r.x;
}

TEST_F(TimeGeometry, StretchAndZoom) {
  Mesure(score, 1).echelleNotes = 1500.0f;
  EXPECT_EQ(TimeToPixel(score, kMesure + 10080), 245);
  EXPECT_EQ(PixelToTime(score, 245), kMesure + 10080);
  // The layout's scale of 999.999 rounds, never one unit short.
  Mesure(score, 0).echelleNotes = 999.999f;
  EXPECT_EQ(TimeToPixel(score, 40320), 70);
  // At 200 % the time scale and the 16 points past the end double; the records stay.
  (*score)->resolutionH = 144;
  EXPECT_EQ(TimeToPixel(score, 10080), 30 + 20);
  EXPECT_EQ(TimeToPixel(score, 3 * kMesure + 10080), 400 + 30 + 320 + 20 + 32);
  EXPECT_EQ(PixelToTime(score, 50), 10080);  // 20 units are 10 points at 200 %
  EXPECT_EQ(DefaultBarWidth(score, 7), 32);
}

TEST_F(TimeGeometry, BarsUnderXAndPastTheEnd) {
  struct Cas {
    int32_t x, bar;
  } cases[] = {
      {-5, 0}, {0, 0}, {199, 0}, {200, 1}, {399, 1}, {400, 2},
      {599, 2}, {600, 3}, {777, 3}, {778, 4},  // past the end a bar is 160 + (30 - 12)
      {2000000000, 32767},
  };
  for (const Cas& c : cases) EXPECT_EQ(PixelToBarIndex(score, c.x), c.bar) << c.x;
  EXPECT_EQ(BarStartX(score, -1), 0);
  EXPECT_EQ(BarStartX(score, 2), 400);
  EXPECT_EQ(BarStartX(score, 3), 600);
  EXPECT_EQ(BarStartX(score, 4), 778);
  EXPECT_EQ(BarContentStartX(score, 1), 230);
  EXPECT_EQ(BarContentStartX(score, 3), 616);
  EXPECT_EQ(BarTotalWidth(score, 1), 200);
  EXPECT_EQ(BarTotalWidth(score, 3), 176);
  EXPECT_EQ(DefaultBarWidth(score, 1), 18);
  EXPECT_EQ(DefaultBarWidth(score, 3), 16);
  EXPECT_EQ(BarNotesOffset(score, 1), 30);
  EXPECT_EQ(BarHeaderWidth(score, 1), 12);
  EXPECT_EQ(BarHeaderWidthOrDefault(score, 9), 16);
}

TEST_F(TimeGeometry, RecordAccessors) {
  Mesure(score, 1).Scale = 1500;
  Mesure(score, 2).largeurNotes = 70000;
  struct Cas {
    int32_t bar;
    uint16_t stretch, header, second, trailing, content;
  } cases[] = {
      {1, 1500, 30, 12, 10, 160},
      {2, 1000, 30, 12, 10, static_cast<uint16_t>(70000)},  // low 16 bits
      {3, 1000, 0, 0, 0, static_cast<uint16_t>(70000)},    // content: the last record's
      {-1, 1000, 0, 0, 0, 160},
  };
  for (const Cas& c : cases) {
    EXPECT_EQ(GetBarStretchSetting(score, c.bar), c.stretch) << c.bar;
    EXPECT_EQ(GetBarHeaderWidth(score, c.bar), c.header) << c.bar;
    EXPECT_EQ(GetBarSecondHeaderPart(score, c.bar), c.second) << c.bar;
    EXPECT_EQ(GetBarTrailingWidthLaid(score, c.bar), c.trailing) << c.bar;
    EXPECT_EQ(BarContentWidth(score, c.bar), c.content) << c.bar;
  }
}

TEST_F(TimeGeometry, NoRecordsGiveZero) {
  IxelSetHandleSize((*score)->measureTables[0], 0);
  (*score)->measureTableCount = 0;
  EXPECT_EQ(TimeToPixel(score, 10080), 0);
  EXPECT_EQ(PixelToTime(score, 40), 0);
  EXPECT_EQ(PixelToBarIndex(score, 40), 0);
  EXPECT_EQ(BarStartX(score, 2), 0);
  EXPECT_EQ(BarContentStartX(score, 2), 0);
  EXPECT_EQ(BarTotalWidth(score, 2), 0);
  EXPECT_EQ(BarContentWidth(score, 2), 0);
  EXPECT_EQ(GetBarStretchSetting(score, 0), 1000);
  EXPECT_EQ(TimeToPixel(nullptr, 10080), 0);
}

TEST_F(TimeGeometry, ScoreAndPageTables) {
  EXPECT_EQ(ScoreXToPageX(score, 250), 250);  // view mode 0
  EXPECT_EQ(PageModeX(score, 250), 250);
  PageTable(1);
  for (int32_t x = 0; x < 600; ++x) ASSERT_EQ(ScoreXToPageX(score, x), x) << x;
  IxelDisposeHandle((*score)->measureTables[1]);
  PageTable(2);
  // Every part of a bar: first and second header part, the rest of the header, notes, trailing.
  for (int32_t x : {200, 205, 214, 225, 235, 300, 395}) {
    EXPECT_EQ(ScoreXToPageX(score, x), 2 * x) << x;
    EXPECT_EQ(PageModeX(score, 2 * x), x) << x;
  }
  EXPECT_EQ(ScalePageContentLength(score, 1, 100), 50);
  EXPECT_EQ(ScalePageContentLength(score, 99, 100), 50);  // clamped to the last bar
  (*score)->viewKind = 2;
  EXPECT_EQ(ScalePageContentLength(score, 1, 100), 100);
  (*score)->viewKind = 0;
}

// A point left of the first bar (a mark's or a dynamic's x before the score's start) maps
// through the first part of the bar, and through none when that part is empty (it used to
// divide by its zero width).
TEST_F(TimeGeometry, AnXLeftOfTheFirstBarMapsWithAnEmptyFirstPart) {
  PageTable(2);
  const int32_t debut = reinterpret_cast<MesureRecord*>(*(*score)->measureTables[0])[0].xDebut;
  EXPECT_EQ(ScoreXToPageX(score, debut - 10), 2 * debut - 20);
  reinterpret_cast<MesureRecord*>(*(*score)->measureTables[0])[0].largeurActions = 0;
  reinterpret_cast<MesureRecord*>(*(*score)->measureTables[1])[0].largeurActions = 0;
  EXPECT_EQ(ScoreXToPageX(score, debut - 10), 2 * debut - 10);
  (*score)->viewKind = 0;
}

TEST_F(TimeGeometry, WindowXOfTheScrolledView) {
  DocumentPartition doc{};
  doc.currentScore = score;
  doc.rectVue = Rect{0, 50, 300, 450};
  (*score)->widestHeader = 20;
  // Score x 0 lies at the area's left + header column + icon strip (12).
  struct Cas {
    int16_t x;
    int32_t bar;
  } cases[] = {{82, 0}, {281, 0}, {282, 1}, {482, 2}};
  for (const Cas& c : cases) EXPECT_EQ(BarIndexAtWindowX(&doc, c.x), c.bar) << c.x;

  EngineHooks h{};
  h.xDefilement = [](DocumentPartition*) -> int32_t { return 200; };
  h.zonePartition = [](DocumentPartition*, uint16_t flags, Rect* out) {
    *out = flags == 1 ? Rect{0, 122, 300, 322} : Rect{};
  };
  InstallEngineHooks(h);
  EXPECT_EQ(BarIndexAtWindowX(&doc, 82), 1);
  int32_t first = -1, last = -1;
  GetVisibleTimeRange(&doc, &first, &last);
  // The area's edges at score x 240 and 440.
  EXPECT_EQ(first, GetTempsOfX(score, 240));
  EXPECT_EQ(last, GetTempsOfX(score, 440));
  EXPECT_GT(first, kMesure);
  EXPECT_GT(last, 2 * kMesure);
  InstallEngineHooks(EngineHooks{});
}

// While the xs are held the staves share each time's measure and x, and each event keeps what
// is its own: a rest filling its bar sits at the bar's middle, a shifted head beside the
// note at that time. A span ends with what it kept: after an edit of the bars the next span
// reads the new xs.
TEST_F(TimeGeometry, HeldXsAreSharedByTimeAndKeepEachEventsOwn) {
  PorteeHandle a = AddStaff({{60, kMesure / 2}, {62, kMesure / 2}, {64, kMesure}});
  PorteeHandle b = AddStaff({{60, kMesure / 2}, {62, kMesure / 2, 8}, {HauteurSilence, kMesure}});
  for (PorteeHandle s : {a, b}) (*s)->layoutValues[0] = 8;  // head width
  auto xs = [](PorteeHandle s) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < (*s)->eventCount; ++i) v.push_back(GetXEvenement(s, i));
    return v;
  };
  const std::vector<int32_t> xa = xs(a), xb = xs(b);
  EXPECT_EQ(xa[1], xb[1] - 8);
  EXPECT_GT(xb[2], xa[2]);
  {
    const XEvenementsFiges figes;
    EXPECT_EQ(xs(a), xa);
    EXPECT_EQ(xs(b), xb);
    EXPECT_EQ(xs(a), xa);
  }
  reinterpret_cast<MesureRecord*>(*(*score)->measureTables[0])[1].xDebut += 40;
  const std::vector<int32_t> apres = xs(b);
  EXPECT_EQ(apres[2], xb[2] + 40);
  const XEvenementsFiges figes;
  EXPECT_EQ(xs(a)[2], xa[2] + 40);
  EXPECT_EQ(xs(b), apres);
}

// The score's own resolution sets the lengths of its ticks: a change of it while the xs are
// held (the zoom staying) reads the new xs, not the kept ones.
TEST_F(TimeGeometry, HeldXsFollowTheScoresResolution) {
  PorteeHandle a = AddStaff({{60, kMesure / 2}, {62, kMesure / 2}, {64, kMesure}});
  auto xs = [a] {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < (*a)->eventCount; ++i) v.push_back(GetXEvenement(a, i));
    return v;
  };
  const int16_t avant = (*score)->resolutionH;
  const std::vector<int32_t> ecran = xs();
  (*score)->resolutionH = static_cast<int16_t>(2 * avant);
  const std::vector<int32_t> double_ = xs();
  (*score)->resolutionH = avant;
  ASSERT_NE(double_, ecran);
  const XEvenementsFiges figes;
  EXPECT_EQ(xs(), ecran);
  (*score)->resolutionH = static_cast<int16_t>(2 * avant);
  EXPECT_EQ(xs(), double_);
  (*score)->resolutionH = avant;
  EXPECT_EQ(xs(), ecran);
}

// Five bars 200 units apart at 100 % (points are view units); a staff of quarters with ids.
class Ancrages : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  void SetUp() override {
    MakeScore(5);
    MesuresRegulieres(5);
    staff = AddStaff({{60, 40320}, {62, 40320}, {64, 40320}});
    for (int32_t i = 0; i < 3; ++i) Ev(staff, i).eventId = 100 + i;
  }
};

TEST_F(Ancrages, BarAnchorsKeepTheFractionOfTheBar) {
  int32_t offset = 77;
  const int32_t p = 650 * 32;  // a quarter into bar 3 (600 .. 800)
  EXPECT_EQ(PositionVersAncrage(score, staff, true, p, false, &offset), 32500);
  int32_t back = 0;
  AncrageVersPosition(score, staff, true, false, 32500, 0, &back);
  EXPECT_EQ(back, p);
  Mesure(score, 4).xDebut = 1000;  // bar 3 doubles
  AncrageVersPosition(score, staff, true, false, 32500, 0, &back);
  EXPECT_EQ(back, 700 * 32);
  // Rounded to the nearest 1/10000 (1/32 unit of 400 is 0.78); a time has no bar anchor.
  EXPECT_EQ(PositionVersAncrage(score, staff, true, 600 * 32 + 1, false, &offset), 30001);
  EXPECT_EQ(PositionVersAncrage(score, staff, true, 200 * 32 + 1, false, &offset), 10002);
  EXPECT_EQ(PositionVersAncrage(score, staff, false, 40320, false, &offset), -1);
  back = 5;
  AncrageVersPosition(score, staff, false, false, 32500, 0, &back);
  EXPECT_EQ(back, 5);
}

TEST_F(Ancrages, EventAnchorsOfTimes) {
  struct Cas {
    int32_t t, anchor, offset;
  } cases[] = {
      {40320, 101, 0},      // on an event's start
      {50000, 101, 9680},   // between two starts: the earlier one
      {0, 100, 0},
      {-100, -1, 0},        // before the first event
      {200000, 102, 119360},  // past the last event
  };
  for (const Cas& c : cases) {
    int32_t offset = -7;
    EXPECT_EQ(PositionVersAncrage(score, staff, false, c.t, true, &offset), c.anchor) << c.t;
    EXPECT_EQ(offset, c.offset) << c.t;
    if (c.anchor < 0) continue;
    int32_t back = 0;
    AncrageVersPosition(score, staff, false, true, c.anchor, c.offset, &back);
    EXPECT_EQ(back, c.t);
  }
  // No anchor, or an id no event has: the position stays.
  int32_t back = 123;
  AncrageVersPosition(score, staff, false, true, -1, 0, &back);
  AncrageVersPosition(score, staff, false, true, 999, 0, &back);
  AncrageVersPosition(score, staff, true, false, -1, 0, &back);
  EXPECT_EQ(back, 123);
}

TEST_F(Ancrages, EventAnchorsOfFreePositionsFollowTheEvent) {
  // x 40 is tick 10080, inside event 0, whose start lies at x 30.
  int32_t offset = 0;
  EXPECT_EQ(PositionVersAncrage(score, staff, true, 40 * 32, true, &offset), 100);
  EXPECT_EQ(offset, 10);
  int32_t back = 0;
  AncrageVersPosition(score, staff, true, true, 100, offset, &back);
  EXPECT_EQ(back, 40 * 32);
  // The staff's events move: event 0 now starts a bar later.
  Ev(staff, 0).eventId = 0;
  Ev(staff, 2).eventId = 100;
  AncrageVersPosition(score, staff, true, true, 100, offset, &back);
  EXPECT_EQ(back, (TimeToPixel(score, 80640) + 10) * 32);
  // Before the first event's start x: no earlier event.
  EXPECT_EQ(PositionVersAncrage(score, staff, true, -50 * 32, true, &offset), -1);
}

}  // namespace

namespace {

// Three measures of two half notes on a staff of 72-point symbols; the notes' offsets of the
// measures as their layout gives them.
class GracesMesures : public ScoreFixture {
 protected:
  PorteeHandle s = nullptr;
  void SetUp() override {
    MakeScore(3);
    s = AddStaff({{60, 40320}, {62, 40320}, {64, 40320}, {65, 40320},
                  {67, 40320}, {69, 40320}, {71, 40320}, {72, 40320}});
    (*s)->staffHeight = 72;
    (*s)->fichier.SymbolDefaultSize = 72;
  }
  std::vector<int32_t> Decalages() {
    CalculeMiseEnPageMesures(score, nullptr, (*score)->measureTables[0], 0, 3, GetZoomResolution(), -1);
    return std::vector<int32_t>{Mesure(score, 0).decalageNotes, Mesure(score, 1).decalageNotes,
                                Mesure(score, 2).decalageNotes};
  }
};

}  // namespace

// Grace notes before the first notes of a measure move its notes right when they are wider
// than the measure's left margin (their drawn widths: graces_debut_mesure_test); graces inside
// a measure or after a note, hidden graces and the graces of a staff the engraver spaces (it
// gives them room itself) leave it alone.
TEST_F(GracesMesures, GraceNotesOpeningAMeasureMoveItsNotesRight) {
  const std::vector<int32_t> avant = Decalages();
  for (int8_t k = 1; k <= 4; ++k) ASSERT_GE(AjouteAppogiature(s, 4, 0, k, 2, false, -1), 0);
  ASSERT_GE(AjouteAppogiature(s, 5, 0, 1, 2, false, -1), 0);
  ASSERT_GE(AjouteAppogiature(s, 0, 1, 1, 2, false, -1), 0);  // after its note
  const std::vector<int32_t> apres = Decalages();
  EXPECT_EQ(apres[0], avant[0]);
  EXPECT_GT(apres[1], avant[1]);
  EXPECT_EQ(apres[2], avant[2]);
  // A slot whose recorded owner lags behind an edit still gives its note the room.
  GetObjetSymbole(s, 4)->proprietaire = 0;
  EXPECT_EQ(Decalages(), apres);
  EXPECT_EQ(GetObjetSymbole(s, 4)->proprietaire, 4);
  GetObjetSymbole(s, 4)->appogiaturesCachees = 1;
  EXPECT_EQ(Decalages(), avant);
  GetObjetSymbole(s, 4)->appogiaturesCachees = 0;
  (*score)->engraverSettings.actif = 1;
  (*s)->shown = 1;
  ASSERT_TRUE(IsEngraverActif(score, s));
  EXPECT_EQ(Decalages(), avant);
}

// The layouts of a span of unchanged grace slots share the first search of them; the search
// ends with the span, so that graces added after it get their room.
TEST_F(GracesMesures, GraceSlotsFoundInASpanEndWithIt) {
  std::vector<int32_t> avant;
  {
    const GracesFigees graces(score);
    avant = Decalages();
    EXPECT_EQ(Decalages(), avant);
  }
  for (int8_t k = 1; k <= 4; ++k) ASSERT_GE(AjouteAppogiature(s, 4, 0, k, 2, false, -1), 0);
  const std::vector<int32_t> apres = Decalages();
  EXPECT_GT(apres[1], avant[1]);
  const GracesFigees graces(score);
  EXPECT_EQ(Decalages(), apres);
  {
    const GracesFigees dedans(score);
    EXPECT_EQ(Decalages(), apres);
  }
  EXPECT_EQ(Decalages(), apres);
}
