// Marks of a staff's settings entries: the hit test with overlapping marks and a curve's
// handles, the drag of a mark's body, and the deletion that frees the entry's slot.
#include <gtest/gtest.h>

#include <vector>

#include "engine/drawing/ObjetGraphique.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SlotsObjets.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/tools/settings/MarquesReglages.h"
#include "support/ReglagesFixture.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

// Gives each test a staff in a laid-out score and an offscreen port as the current one; the tests
// that drag add a scripted mouse path.
class MarquesReglagesTest : public ReglagesFixture {
 protected:
  DocumentPartition doc{};
  PorteeHandle s = nullptr;
  PortRecord* port = nullptr;
  GrafPtr avant = nullptr;
  void SetUp() override {
    ReglagesFixture::SetUp();
    MakeScore(4);
    doc.currentScore = score;
    (*score)->document = &doc;
    (*score)->resolutionH = 72;
    // Zoom and score resolution are both 72, so a point equals one view unit and the distances in
    // the tests can be read as either.
    SetZoomResolution(72);
    // Ancre reads bar positions, so they must be computed before a test asks for a point.
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    s = Portee();
    (*s)->metriquesVue.echelle = 6.0f;
    GetPort(&avant);
    port = NewOffscreenPort(400, 200, 32, 1);
    SetPort(port);
  }
  void TearDown() override {
    SetSuiviSouris(nullptr, 0);
    // The old port comes back before the offscreen one is disposed of; otherwise the current port
    // would be one that no longer exists.
    SetPort(avant);
    DisposePort(port);
    LibereObjetsPortee(s);
    ReglagesFixture::TearDown();
  }
  // An entry at measure 1 whose slot holds the marks.
  void Entree(std::vector<MarqueRecord> marques) {
    const int16_t slot = AjouteObjetPortee(s);
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_GE(slot, 0);
    ObjetPortee o;
    InitObjetPortee(s, &o);
    for (const MarqueRecord& m : marques) ASSERT_GE(AjouteMarqueObjet(&o, &m), 0);
    o.libre = 0;
    SetObjetPortee(s, slot, &o);
    // Releases the local record only: the slot keeps its own marks, which the tests read
    // afterwards.
    LibereObjetData(&o);
    // The marks hang on a settings entry, so a clef change is made at measure 1. It becomes entry
    // 1, after the one at measure 0.
    ClefRecord fa = Clef(ClefFa);
    SetReglagePorteeMesure(s, 1, nullptr, &fa, ReglageClef, 0, slot);
  }
  static MarqueRecord Marque(int16_t kind, int8_t x, int8_t y = 0) {
    MarqueRecord m{};
    m.Type = kind;
    m.XOffset = x;
    m.YOffset = y;
    return m;
  }
  // Looks the slot up anew through entry 1 at each use, so it needs an entry that still has its
  // slot.
  ObjetPortee* Slot() { return GetSlotPortee(s, Reglage(s, 1).objectSlot); }
  MarqueRecord& M(int i) { return reinterpret_cast<MarqueRecord*>(*Slot()->marques)[i]; }
  // The view point of the mark's anchor, moved by dx, dy view units.
  PointPartition Ancre(const MarqueRecord& m, int32_t dx = 0, int32_t dy = 0) {
    // YOffset counts tenths of the staff scale of 6 and points upwards, whereas view coordinates
    // grow downwards: an offset of 5 is 5 x 6 / 10 = 3 units up.
    return PointPartition{BarStartX(score, 1) + PointsToViewUnits(score, m.XOffset) + dx,
                          (*s)->metriquesVue.bande.top + (*s)->formesBande.ligneBaseVue - m.YOffset * 6 / 10 + dy};
  }
};

TEST_F(MarquesReglagesTest, TheEarlierOfOverlappingMarksIsHit) {
  Entree({Marque(1, 10), Marque(2, 12)});
  int16_t mark = -1, handle = -1;
  LongRect r{};
  // Seeded with a value other than the expected 0, to prove that the call writes it.
  uint8_t option = 9;
  // The point is 1 unit right of the second mark's anchor and 3 right of the first one's; both
  // marks cover it and the lower index wins.
  EXPECT_EQ(TrouveMarqueReglage(&doc, s, Ancre(M(1), 1, -1), &mark, &r, &option, &handle), 1);
  EXPECT_EQ(mark, 0);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(option, 0);
  EXPECT_EQ(TrouveMarqueReglage(&doc, s, Ancre(M(1), 40, -1), &mark, nullptr, nullptr, &handle), -1);
  EXPECT_EQ(TrouveMarqueReglage(&doc, AddStaff(), Ancre(M(1), 1, -1), &mark, nullptr, nullptr, &handle), -1);
}

TEST_F(MarquesReglagesTest, ACurveIsHitOnItsHandlesAndSegmentsOnly) {
  MarqueRecord c = Marque(110, 10);
  c.zone.p.paire[0] = 40;   // control point 40 right, 40 down
  c.zone.p.paire[1] = 40;
  c.zone.p.valeurs[0] = 80;  // end point 80 right
  c.zone.p.valeurs[1] = 0;
  Entree({c});
  int16_t mark = -1, handle = -1;
  EXPECT_EQ(TrouveMarqueReglage(&doc, s, Ancre(c, 40, 40), &mark, nullptr, nullptr, &handle), 1);
  EXPECT_EQ(handle, PoigneeControleCourbe);
  EXPECT_EQ(TrouveMarqueReglage(&doc, s, Ancre(c, 80, 1), &mark, nullptr, nullptr, &handle), 1);
  EXPECT_EQ(handle, PoigneeFinCourbe);
  // Halfway along the first segment, which runs from the anchor to the control point: this counts
  // as the body, not a handle.
  EXPECT_EQ(TrouveMarqueReglage(&doc, s, Ancre(c, 20, 20), &mark, nullptr, nullptr, &handle), 1);
  EXPECT_EQ(handle, PoigneeCorps);
  // Inside the box, far from both segments.
  EXPECT_EQ(TrouveMarqueReglage(&doc, s, Ancre(c, 40, 5), &mark, nullptr, nullptr, &handle), -1);
}

TEST_F(MarquesReglagesTest, ADragFarToTheRightStopsTheOffsetAt127) {
  Entree({Marque(1, 10, 5)});
  const Point loin[] = {{0, 60}, {0, 300}, {0, 900}};
  SetSuiviSouris(loin, 3);
  SuitMarqueReglage(&doc, s, 1, 1, 0, Ancre(M(0)), PoigneeCorps);
  // 10 + 900 does not fit a signed 8-bit offset and would wrap to -114, so the drag has to stop at
  // the limit.
  EXPECT_EQ(M(0).XOffset, 127);
  EXPECT_EQ(M(0).YOffset, 5);
}

TEST_F(MarquesReglagesTest, APictureCornerDragKeepsItsScaleWithinBounds) {
  const int16_t g = AjouteGraphiquePortee(s);
  ASSERT_GE(g, 0);
  GetGraphiquePortee(s, g)->top = 0;
  GetGraphiquePortee(s, g)->bottom = 20;  // a picture 20 points high
  // The mark refers to its picture by this identifier, not by the index g.
  const int32_t id = GetGraphiquePortee(s, g)->linkId = NouvelIdGraphique(s);
  MarqueRecord m = Marque(kMarqueGraphique, 10);
  m.zone.p.idObjet = id;
  m.zone.p.GraphicScale = 1;
  Entree({m});
  struct Cas {
    int16_t v;
    float echelle;
  } cas[] = {{-30, 1e-8f}, {0, 1e-8f}, {10, 0.5f}, {100, 2.0f}};
  // The scale is the dragged height over the picture's 20 points: 10 / 20 = 0.5, while 100 / 20 =
  // 5 is held at 2. Zero and negative heights end at 1e-8, so the scale stays positive. Each case
  // starts from the scale the previous one left, and the result must not depend on it.
  for (const Cas& c : cas) {
    const Point chemin[] = {{static_cast<int16_t>(c.v), 1}};
    SetSuiviSouris(chemin, 1);
    SuitMarqueReglage(&doc, s, 1, 1, 0, Ancre(M(0)), PoigneeCoin);
    EXPECT_FLOAT_EQ(M(0).zone.p.GraphicScale, c.echelle) << c.v;
  }
  LibereGraphiquesPortee(s);
}

TEST_F(MarquesReglagesTest, DeletingTheOnlyMarkFreesTheSlot) {
  Entree({Marque(1, 10), Marque(2, 30)});
  // Kept here because the entry loses its slot number along with the last mark.
  const int16_t slot = Reglage(s, 1).objectSlot;
  EXPECT_EQ(SupprimeMarqueReglage(s, 2, 0), 0);  // no entry of its own there
  // Index 5 is past the two marks, so nothing is deleted.
  EXPECT_EQ(SupprimeMarqueReglage(s, 1, 5), 0);
  EXPECT_EQ(SupprimeMarqueReglage(s, 1, 0), 1);
  EXPECT_EQ(Reglage(s, 1).objectSlot, slot);
  // The remaining mark has moved down to index 0, which is why the next call deletes index 0
  // again.
  EXPECT_EQ(M(0).Type, 2);
  EXPECT_EQ(SupprimeMarqueReglage(s, 1, 0), 1);
  EXPECT_EQ(Reglage(s, 1).objectSlot, -1);
  EXPECT_EQ(+GetSlotPortee(s, slot)->libre, 1);
}

}  // namespace
