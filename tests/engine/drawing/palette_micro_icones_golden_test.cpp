// The micro-icon palette of a piano-roll group of two tracks (the second one active, each
// swatch in its track colour) drawn into a white offscreen, against its golden image
// (micro_icon_palette_72.png); the image is kept on the group head and drawn again from it.
#include "engine/drawing/PaletteMicroIcones.h"

#include <gtest/gtest.h>

#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/Portee.h"
#include "engine/stafftypes/CouleursPistes.h"
#include "support/GoldenImage.h"
#include "support/ScoreFixture.h"
#include "tests/engine/drawing/MusicFontFixture.h"

namespace {

class PaletteGolden : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  PorteeHandle a = nullptr, b = nullptr;
  void SetUp() override {
    MakeScore(1);
    doc.currentScore = score;
    (*score)->document = &doc;
    RappelsOutilsSouris r{};
    r.modeEdition = [] { return int16_t{4}; };  // the selection tool is highlighted
    InstalleRappelsOutilsSouris(r);
    (*score)->widestHeader = 60;
    a = AddStaff({}, 11);
    b = AddStaff({}, 11);
    for (PorteeHandle s : {a, b}) {
      (*s)->frame = Rect{10, 0, 210, 300};
      (*s)->headerWidth = 60;
      (*s)->formesBande.ligneBaseEcran = 100;
      (*s)->pianoRoll.rollShowPalette = 1;
    }
    (*a)->index = 0, (*b)->index = 1;
    (*a)->joinToNext = 1;
    (*a)->groupRole = RoleGroupeInactif;
    (*b)->groupRole = RoleGroupeActif;
    (*a)->pianoRoll.rollAutoColours = 1;
    AttribueCouleursGroupe(a);
  }
  void TearDown() override {
    OublieCacheMicroIcones(a);
    InstalleRappelsOutilsSouris(RappelsOutilsSouris{});
  }
};

TEST_F(PaletteGolden, TwoTracksMatchTheGolden) {
  drawingtest::WhitePort port(80, 230);
  DrawMicroIconPalette(b);
  ASSERT_NE((*a)->groupPort, nullptr);
  const testsupport::Image image = testsupport::ImageOf32(port->drawBase, 80, 230, port->rowBytes);
  EXPECT_TRUE(testsupport::MatchesGolden("micro_icon_palette_72", image, 40, 4));
  // Drawn again from the kept image: the same pixels.
  void* kept = (*a)->groupPort;
  DrawMicroIconPalette(a);
  EXPECT_EQ((*a)->groupPort, kept);
  const testsupport::Image again = testsupport::ImageOf32(port->drawBase, 80, 230, port->rowBytes);
  EXPECT_EQ(again.pixels, image.pixels);
}

}  // namespace
