// A staff with the shipped Maqam key (E and B a quarter tone flat) drawn in the scrolled view
// at 144 dpi against its golden image (microtonal_key_144.png): the key's quarter-tone flats
// show in the key and the notes E and B, which take the key's deviation, show no accidental.
#include "engine/CablageMoteur.h"
#include <gtest/gtest.h>

#include <string>

#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/instruments/Instruments.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Recalcul.h"
#include "engine/instruments/ArmuresMtd.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesPortee.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "support/ScoreHelpers.h"
#include "support/TestEnvironment.h"
#include "support/PicturesInstallees.h"
#include "tests/engine/drawing/MusicFontFixture.h"

namespace {

using testsupport::kNoire;

TEST(ArmureMicrotonale, TheMaqamKeyDrawsItsQuarterToneFlatsBeforeTheTime) {
  // The header column's buttons and the band icons are drawn from the installed pictures.
  testsupport::PicturesInstallees pictures;
  ASSERT_TRUE(pictures.pret());
  CableSymbolesPortee();
  CablePorteeNotes();
  CableLigatures();
  CableDessinPortee();
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(2, &score);
  ASSERT_NE(score, nullptr);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  ASSERT_NE(staff, nullptr);
  ArmureRecord maqam{};
  const std::string chemin = testsupport::SourceDir() + "/resources/Modes/12-Maqam.mtd";
  ASSERT_TRUE(LitArmureMtd(chemin.c_str(), &maqam)) << chemin;
  maqam.mode = 2;
  SetReglagePorteeMesure(staff, 0, &maqam, nullptr, ReglageClef | ReglageArmure | ReglageSignature, 0, -1);
  // C D E F, G A B C: E and B take the key's quarter tones.
  testsupport::AjouteNotesGravees(staff, {{60, kNoire}, {62, kNoire}, {64, kNoire}, {65, kNoire},
                                          {67, kNoire}, {69, kNoire}, {71, kNoire}, {72, kNoire}});
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  // The stem directions note input gives.
  HampesAutoPartition(score);
  const int16_t dpi = 144, w = 900, h = 220;
  drawingtest::WhitePort port(w, h);
  testsupport::PrepareVueDefilee(doc, dpi, w, h);
  const Rect tout{0, 0, h, w};
  DrawScoreView(doc, port.get(), &tout);
  const testsupport::Image image = testsupport::ImageOf32(port->drawBase, w, h, port->rowBytes);
  EXPECT_TRUE(testsupport::MatchesGolden("microtonal_key_144", image, 40, dpi / 4));
  testsupport::LiberePartitionGravee(doc);
  InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
  InstalleRappelsPorteeNotes(RappelsPorteeNotes{});
  InstalleRappelsLigatures(RappelsLigatures{});
  InstalleRappelsDessinPortee(RappelsDessinPortee{});
  SetZoomResolution(72);
}

}  // namespace
