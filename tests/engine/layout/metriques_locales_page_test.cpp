// A staff's local metrics on the page: the value of the line under a point, the drawing and
// click corrections of a line whose value differs from the staff's setting, and the setting
// of a value over a line, the whole score or the selection.
#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesLocalesPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/EngineUtils.h"
#include "engine/utils/MetriquesLocales.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Three staves, eight 4/4 bars on one page: bars 0 to 3 in the system at the top, 4 to 7 in
// the one below; each staff's line 40 units high. The lines hold the staff's settings unless
// a test changes them.
class MetriquesPage : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  int32_t haut = 0, bas = 0;
  void SetUp() override {
    MakeScore(8);
    MesuresRegulieres(8);
    doc.currentScore = score;
    (*score)->document = &doc;
    (*score)->viewKind = 1;
    for (int i = 0; i < 3; ++i) {
      PorteeHandle s = AddStaff();
      (*s)->index = static_cast<int16_t>(i);
      (*s)->shown = 1;
      (*s)->baseLine = 24;
      (*s)->lineSpacing = 6;
      (*s)->fichier.ChordYPosition = 4;
      (*s)->fichier.LyricsYPosition = 30;
    }
    SetZoomResolution(72);
    const int32_t p = AjoutePageMiseEnPage(score, nullptr, nullptr);
    EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    e->shown = 1;
    e->drawnPage = e->drawnCanvas = Rect{0, 0, 400, 300};
    haut = Systeme(p, 0, 0, 4);
    bas = Systeme(p, 200, 4, 8);
  }
  void TearDown() override {
    LibereMiseEnPage(score);
    ScoreFixture::TearDown();
  }
  int32_t Systeme(int32_t page, int16_t top, int16_t first, int16_t end) {
    ItemMiseEnPage it{};
    InitItemMiseEnPage(&it);
    it.kind = ItemSysteme;
    it.firstMeasure = first;
    it.endMeasure = end;
    it.staffLines = IxelNewHandleClear(3 * static_cast<int32_t>(sizeof(LignePorteeMiseEnPage)), FourCC("mpor"));
    for (int16_t i = 0; i < 3; ++i) {
      LignePorteeMiseEnPage& l = reinterpret_cast<LignePorteeMiseEnPage*>(*it.staffLines)[i];
      l.staff = i;
      l.groupHead = 1;
      l.baseLine = 24;
      l.chordLine = 4;
      l.lyricsLine = 30;
      l.displayArea = Rect{static_cast<int16_t>(top + 40 * i), 10, static_cast<int16_t>(top + 40 * i + 40), 290};
    }
    const int32_t n = AjouteItemPage(score, page, &it, 0, false);
    IxelDisposeHandle(it.staffLines);
    GetItemPage(score, page, n)->displayFrame = Rect{top, 10, static_cast<int16_t>(top + 120), 290};
    return n;
  }
  LignePorteeMiseEnPage* Ligne(int32_t item, int32_t staff) {
    return reinterpret_cast<LignePorteeMiseEnPage*>(*GetItemPage(score, 0, item)->staffLines) + staff;
  }
  PorteeHandle S(int i) { return (*score)->staves[i]; }
  static int32_t P(int16_t h, int16_t v) { return PackePointFenetre(h, v); }
  static int16_t V(int32_t p) { return static_cast<int16_t>(p & 0xFFFF); }
  // The kind's value on each measure of the staff (0 where none).
  std::vector<int32_t> Valeurs(int staff, int16_t kind) {
    std::vector<int32_t> v;
    for (int16_t m = 0; m < 8; ++m) v.push_back(GetMeasureEventValue(S(staff), kind, m, m));
    return v;
  }
};

TEST_F(MetriquesPage, TheValueUnderAPointIsTheFirstRecordOfItsLinesMeasures) {
  ASSERT_TRUE(SetMeasureEventValue(S(1), 'B', 5, 5, 7));
  ASSERT_TRUE(SetMeasureEventValue(S(1), 'B', 2, 2, 3));
  ASSERT_TRUE(SetMeasureEventValue(S(1), 'H', 4, 4, 9));  // the first bar after the top system
  PositionMiseEnPage pos{};
  EXPECT_EQ(GetLocalMetricAtPagePos(&doc, P(100, 250), 'B', &pos), 7);
  EXPECT_EQ(pos.item, bas);
  EXPECT_EQ(pos.ligne.staff, 1);
  EXPECT_EQ(GetLocalMetricAtPagePos(&doc, P(100, 50), 'B', &pos), 3);
  EXPECT_EQ(pos.item, haut);
  EXPECT_EQ(GetLocalMetricAtPagePos(&doc, P(100, 50), 'H', nullptr), 0);
  EXPECT_EQ(GetLocalMetricAtPagePos(&doc, P(100, 250), 'H', nullptr), 9);
  EXPECT_EQ(GetLocalMetricAtPagePos(&doc, P(100, 10), 'B', nullptr), 0) << "staff 0 has none";
  pos = PositionMiseEnPage{};
  pos.item = 77;
  EXPECT_EQ(GetLocalMetricAtPagePos(&doc, P(100, 150), 'B', &pos), 0) << "between the systems";
  EXPECT_EQ(pos.item, 77) << "no line: out is left";
}

TEST_F(MetriquesPage, AClickPointIsMovedBackByTheLinesDifferenceFromTheSetting) {
  // Staff 1 on the lower system: base line 10 lower, lyrics 6 higher, chord line as set.
  Ligne(bas, 1)->baseLine = 34;
  Ligne(bas, 1)->lyricsLine = 24;
  struct Cas {
    int16_t kind, v, attendu;
  };
  for (const Cas& c : {Cas{'B', 250, 240}, Cas{'P', 250, 256}, Cas{'A', 250, 250}, Cas{'H', 250, 250},
                       Cas{'T', 250, 250}, Cas{'B', 50, 50}, Cas{'B', 150, 150}}) {
    int32_t point = P(100, c.v);
    OffsetByLocalMetric(&doc, c.kind, &point);
    EXPECT_EQ(V(point), c.attendu) << static_cast<char>(c.kind) << " at " << c.v;
    EXPECT_EQ(point >> 16, 100);
  }
  SetZoomResolution(144);  // twice the units on screen
  int32_t point = P(100, 250);
  OffsetByLocalMetric(&doc, 'B', &point);
  EXPECT_EQ(V(point), 230);
  OffsetByLocalMetric(&doc, 'B', nullptr);
}

TEST_F(MetriquesPage, ALineDrawnWithItsOwnValueMovesTheRecordAndTheStaffsScreenCopy) {
  Ligne(bas, 2)->baseLine = 34;
  Ligne(bas, 2)->chordLine = 10;
  (*S(2))->formesBande.ligneBaseEcran = 24;
  (*S(2))->formesBande.yAccordsEcran = 4;
  // Found from the record's point.
  DessinLigneLocale r{P(100, 300), 500};
  ApplyLocalMetricToLine(&doc, nullptr, 'B', &r);
  EXPECT_EQ(r.v, 490);
  EXPECT_EQ((*S(2))->formesBande.ligneBaseEcran, 34);
  // From the given entry, whatever the point.
  PositionMiseEnPage pos{};
  ASSERT_NE(GetLocalMetricAtPagePos(&doc, P(100, 300), 'A', &pos), 1);
  r = DessinLigneLocale{P(0, 0), 500};
  ApplyLocalMetricToLine(&doc, &pos, 'A', &r);
  EXPECT_EQ(r.v, 494);
  EXPECT_EQ((*S(2))->formesBande.yAccordsEcran, 10);
  // A line as the staff's setting, another kind, a staff without tablature: nothing moves.
  (*S(2))->formesBande.yParolesEcran = 77;
  for (int16_t kind : {'P', 'H', 'G', 'T'}) {
    r = DessinLigneLocale{P(100, 300), 500};
    ApplyLocalMetricToLine(&doc, nullptr, kind, &r);
    EXPECT_EQ(r.v, 500) << static_cast<char>(kind);
  }
  EXPECT_EQ((*S(2))->formesBande.yParolesEcran, 77);
  r = DessinLigneLocale{P(100, 150), 500};  // no line under the point
  ApplyLocalMetricToLine(&doc, nullptr, 'B', &r);
  EXPECT_EQ(r.v, 500);
}

TEST_F(MetriquesPage, AValueGoesOnTheLineTheScoreOrTheSelectionsMeasuresAndStaves) {
  PositionMiseEnPage ligne{};
  ASSERT_EQ(GetLocalMetricAtPagePos(&doc, P(100, 250), 'H', &ligne), 0);
  const std::vector<int32_t> rien(8, 0);
  struct Cas {
    const char* nom;
    int32_t debut, fin;   // selection (ticks)
    int16_t de, a;        // selected staves
    bool useLine, allStaves;
    std::vector<int32_t> attendu;  // staff 1
    std::vector<bool> portees;     // which staves get it
  };
  const int32_t m = 161280;
  const std::vector<Cas> cas = {
      {"the line alone", 0, 0, -1, -1, true, false, {0, 0, 0, 0, 5, 5, 5, 5}, {false, true, false}},
      {"the whole score", 0, 0, -1, -1, false, false, {5, 5, 5, 5, 5, 5, 5, 5}, {false, true, false}},
      {"a selection reaching the line's first bar", 3 * m, 6 * m, 0, 2, true, false, {0, 0, 0, 5, 5, 5, 0, 0},
       {true, true, true}},
      {"a selection starting after it", 5 * m, 7 * m, 1, 1, true, false, {0, 0, 0, 0, 5, 5, 5, 5},
       {false, true, false}},
      {"one bar selected", 4 * m, 5 * m, 0, 1, true, false, {0, 0, 0, 0, 5, 5, 5, 5}, {true, true, false}},
      {"a staff outside the selected staves", 3 * m, 6 * m, 2, 2, true, false, {0, 0, 0, 5, 5, 5, 0, 0},
       {false, true, false}},
      {"no time selected", 4 * m, 4 * m, 0, 2, true, false, {0, 0, 0, 0, 5, 5, 5, 5}, {false, true, false}},
      {"every staff", 0, 0, -1, -1, true, true, {0, 0, 0, 0, 5, 5, 5, 5}, {true, true, true}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    DisposeAllLocalMetrics(score);
    (*score)->selectionStart = c.debut;
    (*score)->selectionEnd = c.fin;
    (*score)->firstSelectedStaff = c.de;
    (*score)->lastSelectedStaff = c.a;
    (*score)->recalcPending = 0;
    ASSERT_TRUE(SetLocalMetricForSelection(score, S(1), &ligne, 'H', 5, c.useLine, c.allStaves));
    EXPECT_EQ(Valeurs(1, 'H'), c.attendu);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(Valeurs(s, 'H') == c.attendu, c.portees[static_cast<size_t>(s)]) << s;
    EXPECT_TRUE((*score)->recalcPending & RecalculPages);
  }
  // A staff joined to the next passes a 'B' on, an 'A' stays on the staff.
  DisposeAllLocalMetrics(score);
  (*score)->selectionStart = (*score)->selectionEnd = 0;
  (*S(1))->joinToNext = 1;
  ASSERT_TRUE(SetLocalMetricForSelection(score, S(1), &ligne, 'B', 3, true, false));
  ASSERT_TRUE(SetLocalMetricForSelection(score, S(1), &ligne, 'A', 4, true, false));
  EXPECT_EQ(GetMeasureEventValue(S(2), 'B', 4, 7), 3);
  EXPECT_EQ(GetMeasureEventValue(S(2), 'A', 0, 7), 0);
  // Without a system under the line reference there is nothing to set.
  PositionMiseEnPage faux = ligne;
  faux.item = 9;
  EXPECT_FALSE(SetLocalMetricForSelection(score, S(1), &faux, 'H', 5, true, false));
  EXPECT_FALSE(SetLocalMetricForSelection(score, S(1), nullptr, 'H', 5, true, false));
  EXPECT_FALSE(SetLocalMetricForSelection(nullptr, S(1), &ligne, 'H', 5, true, false));
}

}  // namespace
