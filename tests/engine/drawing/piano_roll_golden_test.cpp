// A piano-roll staff (rows 60 to 72 with their keyboard and micro-icon palette, grey measure
// headers between the highest and lowest rows, notes as labelled boxes, one of them played for
// half its length) drawn in the scrolled view into a 32-bit offscreen at 72 and 144 dpi,
// against their golden images (piano_roll_<dpi>.png); and a roll of two tracks, the second in
// the velocity view with rows coloured like keys (piano_roll_tracks_72.png).
#include "engine/CablageMoteur.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/stafftypes/CouleursPistes.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "support/PicturesInstallees.h"
#include "tests/engine/drawing/MusicFontFixture.h"

namespace {

using testsupport::kBlanche;
using testsupport::kCroche;
using testsupport::kNoire;

DocumentPartition* PartitionPianoRoll() {
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(4, &score);
  if (score == nullptr) return doc;
  PorteeHandle roll = CreePorteeAvecClef(score, TypePorteePianoRoll, ClefSol, false);
  if (roll == nullptr) {
    ReprendCalculs(score);
    return doc;
  }
  InstallePianoRoll(roll);
  AttribueCouleursGroupe(roll);
  (*roll)->pitchLow = 60;
  (*roll)->pitchHigh = 72;
  (*roll)->baseLine = 110;
  (*roll)->staffHeight = 230;
  (*roll)->barNumbering.type = 0;
  testsupport::AjouteNotesGravees(roll, {
      {60, kNoire}, {62, kNoire}, {64, kBlanche},
      {-1, kCroche}, {67, kCroche}, {72, kNoire}, {71, kBlanche},
      {65, kBlanche}, {-1, kNoire}, {69, kNoire},
  });
  reinterpret_cast<EvenementRecord*>(*(*roll)->events)[6].playedLength = 50;
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  return doc;
}

// Two grouped tracks over rows 57 to 69, sharing one roll; the second shows velocities, one
// note selected.
DocumentPartition* PartitionDeuxPistes() {
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(3, &score);
  if (score == nullptr) return doc;
  PorteeHandle pistes[2] = {};
  for (PorteeHandle& p : pistes) {
    p = CreePorteeAvecClef(score, TypePorteePianoRoll, ClefSol, false);
    if (p == nullptr) break;
    InstallePianoRoll(p);
    (*p)->pitchLow = 57;
    (*p)->pitchHigh = 69;
    (*p)->baseLine = 120;
    (*p)->staffHeight = 240;
    (*p)->barNumbering.type = 0;
  }
  if (pistes[1] == nullptr) {
    ReprendCalculs(score);
    return doc;
  }
  (*pistes[0])->joinToNext = 1;
  (*pistes[0])->groupRole = (*pistes[1])->groupRole = 2;
  AttribueCouleursGroupe(pistes[0]);
  for (PorteeHandle p : pistes) (*p)->pianoRoll.rollFillBlack.enabled = 1;
  (*pistes[1])->valueView = 1;
  testsupport::AjouteNotesGravees(pistes[0], {{60, kNoire}, {64, kNoire}, {67, kBlanche}, {69, kCroche},
                                              {-1, kCroche}, {65, kBlanche}, {62, kBlanche}});
  testsupport::AjouteNotesGravees(pistes[1], {{57, kBlanche}, {59, kNoire}, {60, kNoire},
                                              {64, kBlanche}, {66, kBlanche}});
  EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*pistes[1])->events);
  const uint8_t velocites[5] = {0, 42, 84, 126, 100};
  for (int i = 0; i < 5; i++) ev[i].velocity = velocites[i];
  ev[4].marks |= 0x04;
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  return doc;
}

class PorteePianoRoll : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  void SetUp() override {
    CableSymbolesPortee();
    CableDessinPortee();
    CablePianoRoll();
    doc = PartitionPianoRoll();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->currentScore, nullptr);
    ASSERT_EQ((*doc->currentScore)->staffCount, 1);
  }
  void TearDown() override {
    testsupport::LiberePartitionGravee(doc);
    InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
    InstalleRappelsDessinPortee(RappelsDessinPortee{});
    InstalleRappelsPianoRoll(RappelsPianoRoll{});
    InstalleRappelsGregorien(RappelsGregorien{});
    SetZoomResolution(72);
  }
};

TEST_F(PorteePianoRoll, StaffMatchesItsGoldens) {
  // The header column's buttons and the band icons are drawn from the installed pictures.
  testsupport::PicturesInstallees pictures;
  ASSERT_TRUE(pictures.pret());
  for (int16_t dpi : {72, 144}) {
    SCOPED_TRACE(dpi);
    const int16_t w = static_cast<int16_t>(640 * dpi / 72), h = static_cast<int16_t>(280 * dpi / 72);
    drawingtest::WhitePort port(w, h);
    testsupport::PrepareVueDefilee(doc, dpi, w, h);
    const Rect tout{0, 0, h, w};
    DrawScoreView(doc, port.get(), &tout);
    const testsupport::Image image = testsupport::ImageOf32(port->drawBase, w, h, port->rowBytes);
    EXPECT_TRUE(testsupport::MatchesGolden("piano_roll_" + std::to_string(dpi), image, 40, dpi / 4));
  }
}

// The staff drawing hands a staff with a performance display mode to its drawer.
std::vector<PorteeHandle> gInterpretations;
TEST_F(PorteePianoRoll, StaffDrawingCallsThePerformanceDisplayOfModes1And2) {
  PorteeHandle staff = (*doc->currentScore)->staves[0];
  RappelsDessinPortee r{};
  r.interpretation = [](PartitionHandle, PorteeHandle s, const Rect*, int32_t, int32_t) {
    gInterpretations.push_back(s);
  };
  InstalleRappelsDessinPortee(r);
  drawingtest::WhitePort port(200, 200);
  testsupport::PrepareVueDefilee(doc, 72, 200, 200);
  const Rect tout{0, 0, 200, 200};
  for (int32_t mode : {0, 1, 2, 3}) {
    gInterpretations.clear();
    (*staff)->outputMode = mode;
    DrawScoreView(doc, port.get(), &tout);
    EXPECT_EQ(gInterpretations.size(), mode == 1 || mode == 2 ? 1u : 0u) << mode;
  }
  (*staff)->outputMode = 0;
}

TEST_F(PorteePianoRoll, TwoTracksMatchTheirGolden) {
  // The header column's buttons and the band icons are drawn from the installed pictures.
  testsupport::PicturesInstallees pictures;
  ASSERT_TRUE(pictures.pret());
  DocumentPartition* deux = PartitionDeuxPistes();
  ASSERT_NE(deux, nullptr);
  ASSERT_NE(deux->currentScore, nullptr);
  ASSERT_EQ((*deux->currentScore)->staffCount, 2);
  const int16_t w = 560, h = 500;
  drawingtest::WhitePort port(w, h);
  testsupport::PrepareVueDefilee(deux, 72, w, h);
  const Rect tout{0, 0, h, w};
  DrawScoreView(deux, port.get(), &tout);
  const testsupport::Image image = testsupport::ImageOf32(port->drawBase, w, h, port->rowBytes);
  EXPECT_TRUE(testsupport::MatchesGolden("piano_roll_tracks_72", image, 40, 18));
  testsupport::LiberePartitionGravee(deux);
}

}  // namespace
