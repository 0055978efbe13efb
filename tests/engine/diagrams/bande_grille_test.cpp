// The chord grid's band drawn on a page: the system's bars from the band's left edge, the
// slot names in their beats, nothing past the last bar asked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/score/Document.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/Clef.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "engine/diagrams/BandeGrille.h"
#include "support/DrawingPort.h"
#include "support/PartitionGravee.h"
#include "toolkit/drawing/IxelDrawLog.h"

namespace {

class BandeGrillePage : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  void SetUp() override {
    doc = testsupport::NouveauDocumentMesures(4, &score);
    ASSERT_NE(score, nullptr);
    PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    for (int p : {60, 62, 64, 65}) testsupport::AjouteNotesGravees(staff, {{p, 4 * testsupport::kNoire}});
    ReprendCalculs(score);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    (*score)->chordGridRowHeight = 20;
    SetNbCasesGrille(score, 4);
    for (int32_t m = 0; m < 4; ++m) {
      CaseGrille* c = GetCaseGrille(score, m);
      c->count = 2;
      for (int k = 0; k < 2; ++k) {
        std::snprintf(c->chords[k].name, sizeof c->chords[k].name, "N%d%d", m, k);
        c->chords[k].User = 1;  // fixed: the computation keeps them
      }
    }
  }
  void TearDown() override { testsupport::LiberePartitionGravee(doc); }
};

TEST_F(BandeGrillePage, ASystemsBandNamesItsBarsFromTheBandsLeft) {
  testsupport::CurrentDrawingPort port(800, 200);
  IxelDrawLogClear();
  const Rect band{40, 100, 70, 700};
  // Bars 0 and 1 of the system; the document's own display flag is off.
  const int16_t h = DessineGrilleAccords(doc, &band, false, 0, GetTempsDebutMesure(score, 2) - 3, nullptr, true);
  EXPECT_GT(h, 0);
  const std::string log = IxelDrawLogText();
  for (const char* nom : {"N00", "N01", "N10", "N11"}) EXPECT_NE(log.find(nom), std::string::npos) << nom;
  EXPECT_EQ(log.find("N20"), std::string::npos);
  // The bars follow from the band's left edge, two beats each, each cell from its bar's notes
  // (past the system's clef and key) to the next bar line: the first name is centred in the
  // first half of bar 0, the third in the first half of bar 1.
  auto x = [&](const char* nom) {
    const size_t n = log.find(std::string("DrawText \"") + nom + "\" at ");
    EXPECT_NE(n, std::string::npos) << nom;
    return n == std::string::npos ? -1 : std::atoi(log.c_str() + n + std::strlen(nom) + 14);
  };
  const int32_t b1 = band.left + GetXDebutMesure(score, 1) - GetXDebutMesure(score, 0);
  const int32_t n0 = band.left + GetXDebutNotesMesure(score, 0) - GetXDebutMesure(score, 0);
  ASSERT_GT(n0, band.left + 10);
  EXPECT_GT(x("N00"), n0);
  EXPECT_LT(x("N00"), (n0 + b1) / 2);
  EXPECT_GT(x("N01"), (n0 + b1) / 2);
  EXPECT_LT(x("N01"), b1);
  EXPECT_GT(x("N10"), b1);
  // The first cell, erased from its notes' start.
  EXPECT_NE(log.find("PaintRect " + std::to_string(n0) + " 40 "), std::string::npos) << log;
  EXPECT_EQ(log.find("FrameRect"), std::string::npos);         // no frames on a page
  // The score view's band stays hidden with the display flag off.
  EXPECT_EQ(DessineGrilleAccords(doc, &band, false, 0, GetTempsDebutMesure(score, 2) - 3, nullptr), 0);
}

}  // namespace
namespace {

// With diagrams shown, a bar wider than a diagram gets one 48 points wide: centred in its slot,
// or from 2 points right of the slot's left with the names at the left (a C on the piano neck,
// whose keyboard is the one frame a page draws).
TEST_F(BandeGrillePage, AWideSlotsDiagramIsFortyEightPointsCentredOrAtTheLeft) {
  testsupport::CurrentDrawingPort port(800, 200);
  for (int32_t m = 0; m < 4; ++m) {
    PartieAccord& c = GetCaseGrille(score, m)->chords[0];
    GetCaseGrille(score, m)->count = 1;
    std::snprintf(c.name, sizeof c.name, "C");
    c.RootNote = 0, c.Accidental = 2, c.Third = 0, c.Fifth = 0, c.Seventh = 2, c.Ninth = 2, c.Octave = 4;
  }
  (*score)->fichier.IsChordGridDisplayDiagrams = 1;
  (*score)->fichier.ChordGridDiagramNeck = 4000;
  doc->fichier.IsChordGridDisplayed = 1;
  const Rect band{40, 100, 120, 700};
  auto cadres = [] {
    std::vector<std::array<int, 4>> r;
    const std::string log = IxelDrawLogText();
    for (size_t p = log.find("FrameRect "); p != std::string::npos; p = log.find("FrameRect ", p + 1)) {
      std::array<int, 4> v{};
      std::sscanf(log.c_str() + p, "FrameRect %d %d %d %d", &v[0], &v[1], &v[2], &v[3]);
      r.push_back(v);
    }
    return r;
  };
  // On a page the bars run from the band's left, bar 0's cell from its notes to where bar 1
  // starts.
  const int32_t b1 = band.left + GetXDebutMesure(score, 1) - GetXDebutMesure(score, 0);
  const int32_t n0 = band.left + GetXDebutNotesMesure(score, 0) - GetXDebutMesure(score, 0);
  ASSERT_GT(b1 - n0, 60);
  for (const bool gauche : {false, true}) {
    SCOPED_TRACE(gauche ? "left" : "centred");
    (*score)->fichier.IsChordGridLeftAligned = gauche ? 1 : 0;
    IxelDrawLogClear();
    EXPECT_GT(DessineGrilleAccords(doc, &band, false, 0, GetTempsDebutMesure(score, 1) - 3, nullptr, true), 48);
    const auto r = cadres();
    ASSERT_EQ(r.size(), 1u) << "the keyboard's frame alone on a page\n" << IxelDrawLogText();
    const auto& clavier = r.back();
    EXPECT_EQ(clavier[2] - clavier[0], 48);
    if (gauche) {
      EXPECT_GE(clavier[0] - n0, 2);
      EXPECT_LE(clavier[0] - n0, 4);
    } else {
      EXPECT_LE(std::abs((clavier[0] + clavier[2]) / 2 - (n0 + b1) / 2), 2);
    }
  }
}

}  // namespace
