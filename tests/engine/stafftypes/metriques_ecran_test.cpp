// The staff's screen-unit metrics at the zoom resolution.
#include <gtest/gtest.h>

#include "engine/layout/MetriquesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/score/Clef.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/ScoreFixture.h"

namespace {

class MetriquesEcran : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(1);
    (*score)->resolutionH = 72;
  }
};

TEST_F(MetriquesEcran, ScreenCopiesFollowTheZoomResolution) {
  // A size of 72 gives a spacing of 6 points, or 8 for plainchant, and the screen spacing scales
  // that by zoom / 72, so 6 becomes 12 at 144. The last two columns are an eighth and a sixteenth
  // of the screen size with the fraction dropped: 36 gives 4 and 2.
  struct Cas {
    int32_t kind;
    int16_t size, zoom;
    float interligne, interlignePoints;
    int16_t huitieme, quinzieme;
  } cases[] = {
      {0, 72, 144, 12.0f, 6.0f, 18, 9},
      {TypePorteePlainChant, 72, 72, 8.0f, 8.0f, 9, 4},
      {0, 36, 72, 3.0f, 3.0f, 4, 2},
      {0, 0, 72, 0.0f, 6.0f, 0, 0},  // no size: a 72-point staff wherever it divides
  };
  for (const Cas& c : cases) {
    SCOPED_TRACE(c.kind * 1000 + c.size);
    PorteeHandle s = AddStaff({}, c.kind);
    (*s)->fichier.SymbolDefaultSize = c.size;
    (*s)->staffHeight = 60;
    (*s)->baseLine = 30;
    (*s)->fichier.ChordYPosition = -10;
    (*s)->fichier.LyricsYPosition = 80;
    // The zoom has to be set before the update, which works out the screen copies from the
    // resolution in force at that moment.
    SetZoomResolution(c.zoom);
    MajMetriquesEcranPortee(s);
    const PorteeRecord* r = *s;
    EXPECT_FLOAT_EQ(r->layoutValues[1], c.interligne);
    EXPECT_FLOAT_EQ(r->layoutValues[3], c.interlignePoints);
    EXPECT_EQ(r->metriquesVue.traitEcranA, c.huitieme);
    EXPECT_EQ(r->metriquesVue.traitEcranB, c.quinzieme);
    EXPECT_EQ(r->formesBande.hauteurEcran, 60 * c.zoom / 72);
    EXPECT_EQ(r->formesBande.ligneBaseEcran, 30 * c.zoom / 72);
    // Negative positions scale the same way and keep their sign: -10 at zoom 144 gives -20.
    EXPECT_EQ(r->formesBande.yAccordsEcran, -10 * c.zoom / 72);
    EXPECT_EQ(r->formesBande.yParolesEcran, 80 * c.zoom / 72);
    // The one head width, at the size in screen units.
    EXPECT_FLOAT_EQ(r->layoutValues[0], LargeurTeteMusique(static_cast<float>(c.size * c.zoom / 72)));
    EXPECT_GE(r->layoutValues[0], 0.0f);
  }
}

TEST_F(MetriquesEcran, TablatureLinesAndGraceStepsGiveTheirHeights) {
  SetZoomResolution(72);
  PorteeHandle s = AddStaff();
  (*s)->fichier.SymbolDefaultSize = 72;
  (*s)->frame = Rect{100, 0, 160, 400};
  MajMetriquesEcranPortee(s);  // line spacing 6
  Handle h = IxelNewHandleClear(sizeof(TablatureRecord), FourCC("tabl"));
  (*s)->partRecord = h;
  auto* part = reinterpret_cast<TablatureRecord*>(*h);
  part->screenExtra = 30;
  part->screenScale = 10;
  struct Tab {
    uint8_t ligne;
    bool bas;
    int32_t y;
  } tabs[] = {{0, true, 135}, {0, false, 125}, {3, true, 165}, {0x23, false, 155}};  // low four bits only
  for (const Tab& c : tabs) {
    SCOPED_TRACE(c.ligne);
    EvenementRecord e{};
    // The line number travels in the high byte; the 7 in the low byte is there to show that it
    // does not shift the result.
    e.secondLink = static_cast<int16_t>(c.ligne << 8 | 0x07);
    e.flags = c.bas ? EvtHampeBas : 0;
    int8_t out = 0;
    EXPECT_EQ(GetYTablatureSymbole(s, 0, 0, &e, &out), c.y);
    EXPECT_EQ(out, 2);
  }
  (*s)->partRecord = nullptr;
  // The staff's field is cleared first, so the staff never holds a disposed handle.
  IxelDisposeHandle(h);

  // Grace notes by their written step (sharps by default) against the reference note.
  const int32_t ref = GetNoteRefPortee(s, 0);
  const int32_t base = YBasePortee(s);
  struct Grace {
    int8_t pitch;
    int32_t steps;  // above the reference
  } graces[] = {{static_cast<int8_t>(ref), 0}, {static_cast<int8_t>(ref + 12), 7}, {static_cast<int8_t>(ref - 12), -7}};
  for (const Grace& g : graces) {
    SCOPED_TRACE(g.pitch);
    EvenementRecord e{};
    e.pitch = g.pitch;
    int8_t out = 0;
    // One step is half the line spacing of 6, and y grows downwards: an octave up is 7 steps, so
    // 21 above the base.
    EXPECT_EQ(GetYNoteGrace(s, 0, 0, &e, &out), base - g.steps * 3);
  }
  // The spelling comes from the installed drawing service.
  RappelsSymbolesPortee r{};
  r.degreNoteEcrite = [](PorteeHandle, const EvenementRecord*, int32_t, uint8_t* kind) -> int16_t {
    *kind = 3;
    return 40;
  };
  InstalleRappelsSymbolesPortee(r);
  EvenementRecord e{};
  e.pitch = 60;
  int8_t out = 0;
  // Maps a semitone to its step within the octave, sharps sharing the step of the natural below. A
  // reference of 60 would count as 5 * 7 + 0 = 35, so a written degree of 40 gives d = -5, or 15
  // above the base.
  constexpr int32_t kDiatonique[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
  const int32_t d = ref / 12 * 7 + kDiatonique[ref % 12] - 40;
  EXPECT_EQ(GetYNoteGrace(s, 0, 0, &e, &out), base + d * 3);
  EXPECT_EQ(out, 3);
  InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
}

}  // namespace
