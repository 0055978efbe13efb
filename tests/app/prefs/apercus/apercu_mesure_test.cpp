// The clef, key and time dialog's preview staff: what is edited is what it draws, and the
// drawing matches its golden image.
#include <gtest/gtest.h>

#include "app/shell/DialogueArmureSignature.h"
#include "engine/editing/Editing.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/Partition.h"
#include "engine/editing/Metrique.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "support/DessinShell.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "support/ScoreHelpers.h"
#include "tests/engine/drawing/MusicFontFixture.h"

namespace {

using testsupport::Image;

class ApercuMesure_ : public ::testing::Test {
 protected:
  RessourcesApplication res;
  void SetUp() override {
    testsupport::InstalleDessinShell();
    SetZoomResolution(72);
    ResetGraphicSetup();
    doc = testsupport::NouveauDocumentMesures(4, &score);
    ASSERT_NE(score, nullptr);
    CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    ReprendCalculs(score);
    CalcPositionClef(ClefSol, &clef);
    InitArmure(0, ModeMajeur, &cle);
    ConstruitSignature(4, 4, &signature);
  }
  void TearDown() override {
    testsupport::LiberePartitionGravee(doc);
    ResetGraphicSetup();
  }
  Image Dessine(bool nom, const ArmureRecord* precedente = nullptr, int32_t mesure = -1) {
    drawingtest::WhitePort port(kL, kH);
    const Rect r{0, 0, kH, kL};
    ApercuMesure a;
    a.score = score;
    a.measure = mesure;
    a.clef = &clef;
    a.key = &cle;
    a.previousKey = precedente;
    a.signature = &signature;
    a.nameKey = nom;
    DessineApercuMesure(a, &r);
    return testsupport::ImageOf32(port->drawBase, kL, kH, port->rowBytes);
  }
  // Dark pixels in a band of columns (the staff's height).
  static int Encre(const Image& im, int x0, int x1) {
    int n = 0;
    for (int y = 3; y < im.height - 20; ++y)
      for (int x = x0; x < x1; ++x) n += (im.At(x, y) & 0xFF) < 100;
    return n;
  }
  static constexpr int16_t kL = 456, kH = 90;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  ClefRecord clef{};
  ArmureRecord cle{};
  SignatureMesure signature{};
};

TEST_F(ApercuMesure_, TheEditedClefKeyAndTimeAreDrawn) {
  const Image sol = Dessine(false);
  CalcPositionClef(ClefFa, &clef);
  const Image fa = Dessine(false);
  int differents = 0;
  for (size_t i = 0; i < sol.pixels.size(); ++i) differents += sol.pixels[i] != fa.pixels[i];
  EXPECT_GT(differents, 50);
  // Three flats add their ink (and push the time signature right).
  const int sansArmure = Encre(fa, 0, kL);
  InitArmure(10, ModeMajeur, &cle);
  const Image bemols = Dessine(false);
  EXPECT_GT(Encre(bemols, 0, kL), sansArmure + 60);
  // The key's name in its box along the bottom, only when asked.
  const Image nomme = Dessine(true);
  int bas = 0;
  for (int y = kH - 18; y < kH - 3; ++y)
    for (int x = kL / 2 - 20; x < kL / 2 + 20; ++x) bas += (nomme.At(x, y) & 0xFF) < 100 && (bemols.At(x, y) & 0xFF) >= 100;
  EXPECT_GT(bas, 20);
  // Without a score of a document only the frame is drawn.
  ApercuMesure a;
  a.clef = &clef;
  a.key = &cle;
  a.signature = &signature;
  drawingtest::WhitePort port(kL, kH);
  const Rect r{0, 0, kH, kL};
  DessineApercuMesure(a, &r);
  const Image vide = testsupport::ImageOf32(port->drawBase, kL, kH, port->rowBytes);
  EXPECT_EQ(Encre(vide, 30, 300), 0);
}

// Opened on a bar, the edited measure carries that bar's number: the same picture as the
// preview's own numbering (bar 2) when opened on bar 2, another number (and nothing else
// changed: the staff and signs stay) when opened on bar 4.
TEST_F(ApercuMesure_, TheEditedMeasureCarriesTheNumberOfTheBarClicked) {
  const Image propre = Dessine(false);
  EXPECT_EQ(Dessine(false, nullptr, 1).pixels, propre.pixels);
  const Image quatre = Dessine(false, nullptr, 3);
  int dessus = 0, staff = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kL; ++x)
      if (quatre.At(x, y) != propre.At(x, y)) ++(y < 26 ? dessus : staff);
  EXPECT_GT(dessus, 5);
  EXPECT_EQ(staff, 0);
}

TEST_F(ApercuMesure_, MatchesItsGolden) {
  // F clef, E flat major after D major, 6/8, named.
  CalcPositionClef(ClefFa, &clef);
  InitArmure(10, ModeMajeur, &cle);
  ArmureRecord re{};
  InitArmure(2, ModeMajeur, &re);
  ConstruitSignature(6, 8, &signature);
  EXPECT_TRUE(testsupport::MatchesGolden("measure_dialog_preview", Dessine(true, &re), 40, 30));
}

}  // namespace
