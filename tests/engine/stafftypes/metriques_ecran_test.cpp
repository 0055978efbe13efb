// The staff's screen-unit metrics at the zoom resolution.
#include <gtest/gtest.h>

#include "engine/layout/MetriquesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/stafftypes/StaffTypes.h"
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
    SetZoomResolution(c.zoom);
    MajMetriquesEcranPortee(s);
    const PorteeRecord* r = *s;
    EXPECT_FLOAT_EQ(r->layoutValues[1], c.interligne);
    EXPECT_FLOAT_EQ(r->layoutValues[3], c.interlignePoints);
    EXPECT_EQ(r->metriquesVue.traitEcranA, c.huitieme);
    EXPECT_EQ(r->metriquesVue.traitEcranB, c.quinzieme);
    EXPECT_EQ(r->formesBande.hauteurEcran, 60 * c.zoom / 72);
    EXPECT_EQ(r->formesBande.ligneBaseEcran, 30 * c.zoom / 72);
    EXPECT_EQ(r->formesBande.yAccordsEcran, -10 * c.zoom / 72);
    EXPECT_EQ(r->formesBande.yParolesEcran, 80 * c.zoom / 72);
    // The one head width, at the size in screen units.
    EXPECT_FLOAT_EQ(r->layoutValues[0], LargeurTeteMusique(static_cast<float>(c.size * c.zoom / 72)));
    EXPECT_GE(r->layoutValues[0], 0.0f);
  }
}

}  // namespace
