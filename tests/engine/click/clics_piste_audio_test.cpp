// Clicks in audio-track staves: single, double and triple clicks set the audio selection.
#include "engine/click/ClicsPisteAudio.h"

#include "engine/drawing/PisteAudio.h"
#include "engine/drawing/TempsAudio.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/selection/SelectionAudio.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "support/DrawingPort.h"
#include "tests/engine/selection/selection_fixture.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelEventPump.h"

namespace {

class ClicsPisteAudio : public SelectionFixture {
 protected:
  PorteeHandle piste = nullptr;
  void SetUp() override {
    SelectionFixture::SetUp();
    doc.rectVue = Rect{0, 0, 400, 700};
    doc.leftMargin = 0;
    for (int i = 0; i < 2; ++i) {
      PorteeHandle s = Shown({}, TypePorteeAudio);
      (*s)->hauteurPortee = 60;
      (*s)->sampleRate = 1000;
    }
    piste = staves[1];
    MesuresRegulieres(8);
    PlacePorteesVueDefilee(&doc);
    SetExtraClicks(0);
  }
  void TearDown() override {
    SetExtraClicks(0);
    IxelDisposeHandle((*piste)->markers);
    (*piste)->markers = nullptr;
    (*piste)->markerCount = 0;
    SelectionFixture::TearDown();
  }
  // A point in bar 1 of the track, a quarter of the way in.
  PointPartition Clic() {
    return PointPartition{BarStartX(score, 1) + (BarStartX(score, 2) - BarStartX(score, 1)) / 4, 10};
  }
  int32_t Temps(PointPartition p) {
    return TempsAudioAtPoint(&doc, piste, Point{static_cast<int16_t>((*piste)->frame.top + p.y), static_cast<int16_t>(p.x)},
                             nullptr);
  }
  void Marqueurs(std::initializer_list<int32_t> m) {
    (*piste)->markers = IxelNewHandle(static_cast<int32_t>(m.size() * 4), FourCC("mark"));
    int32_t i = 0;
    for (int32_t v : m) reinterpret_cast<int32_t*>(*(*piste)->markers)[i++] = v;
    (*piste)->markerCount = static_cast<int16_t>(m.size());
  }
};

TEST_F(ClicsPisteAudio, ClicksSelectAPointABarOrTheMarkersAround) {
  testsupport::CurrentDrawingPort port;
  const PointPartition p = Clic();
  const int32_t a = Temps(p);
  ASSERT_GT(a, 0);
  // Before the sound: nothing happens.
  EXPECT_FALSE(ClickInAudioTrack(&doc, piste, PointPartition{-500, p.y}));
  EXPECT_EQ((*score)->audioSelection, 0);

  EXPECT_FALSE(ClickInAudioTrack(&doc, piste, p));
  EXPECT_EQ((*score)->audioSelection, 1);
  EXPECT_EQ((*score)->audioSelectionPos[0], a);
  EXPECT_EQ((*score)->audioSelectionPos[1], a);
  EXPECT_EQ((*score)->firstSelectedStaff, 1);
  EXPECT_EQ((*score)->lastSelectedStaff, 1);

  SetExtraClicks(1);
  ClickInAudioTrack(&doc, piste, p);
  EXPECT_EQ((*score)->audioSelectionPos[0], TempsDebutMesureCentMillieme(score, 1));
  EXPECT_EQ((*score)->audioSelectionPos[1], TempsDebutMesureCentMillieme(score, 2));

  SetExtraClicks(2);
  Marqueurs({a - 300, a + 200, a + 900});
  ClickInAudioTrack(&doc, piste, p);
  EXPECT_EQ((*score)->audioSelectionPos[0], a - 300);
  EXPECT_EQ((*score)->audioSelectionPos[1], a + 200);
  IxelDisposeHandle((*piste)->markers);
  Marqueurs({a + 50});
  ClickInAudioTrack(&doc, piste, p);  // before the first marker: from 0
  EXPECT_EQ((*score)->audioSelectionPos[0], 0);
  EXPECT_EQ((*score)->audioSelectionPos[1], a + 50);
}

// The score window gives the click as the staff point of a window point, whose height counts
// from the staff's band: a click inside the track's frame selects there, wherever the band lies.
TEST_F(ClicsPisteAudio, AClickInsideTheTracksFrameSelectsWhereverItsBandLies) {
  testsupport::CurrentDrawingPort port;
  const Rect f = (*piste)->frame;
  for (const int32_t decalage : {0, 20, 130}) {
    SCOPED_TRACE(decalage);
    (*score)->audioSelection = 0;
    (*piste)->metriquesVue.bande.top = f.top + decalage;
    const int32_t paquet = PackePointFenetre(static_cast<int16_t>(Clic().x), static_cast<int16_t>(f.top + 10));
    const Point q = PointPorteeFenetre(&doc, piste, paquet);
    // The time under that window point.
    const int32_t a = TempsAudioAtPoint(&doc, piste, Point{static_cast<int16_t>(f.top + 10), q.h}, nullptr);
    ASSERT_GT(a, 0);
    EXPECT_FALSE(ClickInAudioTrack(&doc, piste, PointPartition{q.h, q.v}));
    EXPECT_EQ((*score)->audioSelection, 1);
    EXPECT_EQ((*score)->audioSelectionPos[0], a);
  }
  (*piste)->metriquesVue.bande.top = 0;
}

TEST_F(ClicsPisteAudio, MarkerClickAlwaysAnswersTrue) {
  testsupport::CurrentDrawingPort port;
  Marqueurs({100});
  EXPECT_TRUE(ClickOnAudioMarker(&doc, piste, PointPartition{-500, -500}));
  EXPECT_EQ((*piste)->markerCount, 1);
  EXPECT_TRUE(ClickOnAudioMarker(nullptr, piste, Clic()));
  Rect r{};
  RectMarqueur(&doc, piste, 0, &r);
  ASSERT_LT(r.left, r.right);
  // The click comes in score coordinates: the marker's window x less the view's scroll.
  EXPECT_TRUE(ClickOnAudioMarker(&doc, piste, PointPartition{r.left - ConvertitXVueFenetre(&doc, 0), 1}));
  EXPECT_EQ((*piste)->markerCount, 0);
}

// The contextual menu's items follow the selection its own click set: the menu upkeep runs
// after the selection is set, before the menu shows.
struct EtatMenus {
  PartitionHandle score = nullptr;
  int32_t appels = 0;
  int32_t selectionVue = -1;     // the audio selection the upkeep saw
};
EtatMenus gMenus;

TEST_F(ClicsPisteAudio, TheContextualMenuFollowsTheSelectionOfItsOwnClick) {
  testsupport::CurrentDrawingPort port;
  const RappelsOutilsSouris avant = RappelsSouris();
  RappelsOutilsSouris r = avant;
  gMenus = EtatMenus{score};
  r.metAJourMenus = [] {
    ++gMenus.appels;
    gMenus.selectionVue = (*gMenus.score)->audioSelection;
  };
  InstalleRappelsOutilsSouris(r);
  SetKeyMapBit(-1, false);
  SetKeyMapBit(0xffe9, true);  // left Alt: the contextual click
  (*score)->audioSelection = 0;
  (*score)->selectionShown = 0;
  EXPECT_FALSE(ClickInAudioTrack(&doc, piste, Clic()));
  SetKeyMapBit(-1, false);
  InstalleRappelsOutilsSouris(avant);
  EXPECT_EQ((*score)->audioSelection, 1);
  EXPECT_GE(gMenus.appels, 1);
  EXPECT_EQ(gMenus.selectionVue, 1);
}

}  // namespace

// A marker stands where its sample is drawn: the offset into its played bar counts from that
// bar's left edge (as for the audio selection's drawing), over the height of the bar's box.
TEST_F(ClicsPisteAudio, AMarkerStandsWhereTheSelectionAtItsSampleIsDrawn) {
  testsupport::CurrentDrawingPort port;
  const int32_t a = Temps(Clic());
  ASSERT_GT(a, 0);
  Marqueurs({static_cast<int32_t>(static_cast<int64_t>(a) * (*piste)->sampleRate / 100000)});
  ASSERT_FALSE(ClickInAudioTrack(&doc, piste, Clic()));
  Rect selection{};
  ASSERT_TRUE(GetAudioSelectionRect(&doc, &selection));
  Rect r{};
  RectMarqueur(&doc, piste, 0, &r);
  EXPECT_NEAR(r.left, selection.left, 1);
  EXPECT_EQ(r.right - r.left, DocToScreen(4));
  EXPECT_GT(r.bottom, r.top);
  // The eraser's click at the same place removes it.
  EXPECT_TRUE(ClickOnAudioMarker(&doc, piste, Clic()));
  EXPECT_EQ((*piste)->markerCount, 0);
}
