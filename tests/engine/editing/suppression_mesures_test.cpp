#include <gtest/gtest.h>

#include "engine/editing/SuppressionMesures.h"
#include "engine/editing/Editing.h"
#include "engine/chords/Chords.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/files/ActionsMesures.h"
#include "engine/files/DocumentFichier.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/EffetsFX.h"
#include "engine/score/Document.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stream/Courbes.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/PartitionGravee.h"
#include "support/ReglagesFixture.h"

class SuppressionMesures : public ReglagesFixture {};

TEST_F(SuppressionMesures, StaffSettingsFollowWhenAsked) {
  MakeScore(12);
  PorteeHandle s = Portee();
  for (int16_t m : {4, 6}) SetReglagePorteeMesure(s, m, nullptr, nullptr, 1, 0, -1);
  SupprimeMesures(score, 2, 3, true, true, SuppressionEvenements, true);
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 4, 6}));
  SupprimeMesures(score, 2, 3, true, true, SuppressionEvenements | SuppressionReglages, true);
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 3}));
}

namespace {

// A document's score of 10 measures with two staves of one quarter per measure (pitch 60 + the
// measure), an effect object, a curve point, a chord diagram and a graphic object in measures 2,
// 5 and 8 of the first staff.
class SuppressionPartition : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PorteeHandle a = nullptr, b = nullptr;
  void SetUp() override {
    doc = testsupport::NouveauDocumentMesures(10, &score);
    ASSERT_NE(score, nullptr);
    a = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    b = CreePorteeAvecClef(score, TypePorteeNotation, ClefFa, false);
    for (int m = 0; m < 10; ++m) {
      testsupport::AjouteNotesGravees(a, {{60 + m, testsupport::kNoire}, {-1, 3 * testsupport::kNoire}});
      testsupport::AjouteNotesGravees(b, {{40 + m, testsupport::kNoire}, {-1, 3 * testsupport::kNoire}});
    }
    ReprendCalculs(score);
    const int32_t courbe = GetOuCreeCourbe(a, FourCC("Volu"));
    ASSERT_GE(courbe, 0);
    for (int m : {2, 5, 8}) {
      const int16_t k = AjouteFX(a);
      ASSERT_GE(k, 0);
      GetFX(a, k)->AreaLeft = m * testsupport::kRonde;
      GetFX(a, k)->AreaRight = m * testsupport::kRonde + testsupport::kNoire;
      AjoutePointCourbe(a, courbe, m * testsupport::kRonde, static_cast<int16_t>(10 * m), 0);
      const int16_t dg = AjouteDiagramme(a);
      ASSERT_GE(dg, 0);
      GetDiagrammePorteeObjet(a, dg)->AreaLeft = m * testsupport::kRonde;
      GetDiagrammePorteeObjet(a, dg)->AreaRight = m * testsupport::kRonde + testsupport::kNoire;
      const int16_t g = AjouteGraphiquePortee(a);
      ASSERT_GE(g, 0);
      GetGraphiquePortee(a, g)->left = m * testsupport::kRonde;
      GetGraphiquePortee(a, g)->right = m * testsupport::kRonde + testsupport::kNoire;
    }
    (*score)->firstSelectedStaff = 0;
    (*score)->lastSelectedStaff = 0;
  }
  void TearDown() override {
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
  // Pitch and start measure of the notes of a staff.
  std::vector<std::pair<int, int>> Notes(PorteeHandle s) {
    std::vector<std::pair<int, int>> v;
    for (int32_t i = 0; i < (*s)->eventCount; ++i) {
      const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*s)->events)[i];
      if (e.pitch >= 0) v.emplace_back(e.pitch, GetDebutEvenement(s, i) / testsupport::kRonde);
    }
    return v;
  }
  std::vector<int> DebutsFX(PorteeHandle s) {
    std::vector<int> v;
    for (int16_t i = 0; i < NbFX(s); ++i) v.push_back(GetFX(s, i)->AreaLeft / testsupport::kRonde);
    return v;
  }
  // Start measures of the staff's chord diagrams and graphic objects.
  std::vector<int> DebutsDiagrammes(PorteeHandle s) {
    std::vector<int> v;
    for (int16_t i = 0; i < NbDiagrammes(s); ++i) v.push_back(GetDiagrammePorteeObjet(s, i)->AreaLeft / testsupport::kRonde);
    return v;
  }
  std::vector<int> DebutsGraphiques(PorteeHandle s) {
    std::vector<int> v;
    for (int16_t i = 0; i < NbGraphiquesPortee(s); ++i) v.push_back(GetGraphiquePortee(s, i)->left / testsupport::kRonde);
    return v;
  }
  std::vector<int> PointsCourbe(PorteeHandle s) {
    std::vector<int> v;
    const int32_t c = FindParamEffet(s, FourCC("Volu"));
    if (c < 0) return v;
    const ParamEffetRecord& r = reinterpret_cast<const ParamEffetRecord*>(*(*s)->effectCurves)[c];
    for (int32_t k = 0; r.points != nullptr && k < r.NumberOfValues; ++k) {
      const PointCourbe& p = reinterpret_cast<const PointCourbe*>(*r.points)[k];
      v.push_back(p.temps / testsupport::kRonde * 100 + p.valeur);
    }
    return v;
  }
};

TEST_F(SuppressionPartition, TheObjectsAfterTheRunMoveWithTheirBarsAndThoseInsideGo) {
  (*score)->playStartMeasure = 7;
  SupprimeMesures(score, 4, 2, true, true, SuppressionTout, true);
  EXPECT_EQ((*score)->measureCount, 8);
  EXPECT_EQ(Notes(a), (std::vector<std::pair<int, int>>{{60, 0}, {61, 1}, {62, 2}, {63, 3}, {66, 4}, {67, 5}, {68, 6}, {69, 7}}));
  EXPECT_EQ(Notes(b).size(), 8u);
  // Measure 5's object and point go; measure 8's now lie in measure 6. The curve keeps its
  // value at the run's end (60, between 50 and 80) where the run began.
  EXPECT_EQ(DebutsFX(a), (std::vector<int>{2, 6}));
  EXPECT_EQ(PointsCourbe(a), (std::vector<int>{220, 460, 680}));
  EXPECT_EQ(DebutsDiagrammes(a), (std::vector<int>{2, 6}));
  EXPECT_EQ(DebutsGraphiques(a), (std::vector<int>{2, 6}));
  // The play start moves back with its bar.
  EXPECT_EQ((*score)->playStartMeasure, 5);
  // Inside the run it becomes 0.
  (*score)->playStartMeasure = 3;
  SupprimeMesures(score, 2, 3, true, true, SuppressionTout, true);
  EXPECT_EQ((*score)->playStartMeasure, 0);
}

TEST_F(SuppressionPartition, ACountPastTheEndIsCutToTheBarsThatExist) {
  SupprimeMesures(score, 8, 5, true, true, SuppressionTout, true);
  EXPECT_EQ((*score)->measureCount, 8);
  EXPECT_EQ(Notes(a).back(), (std::pair<int, int>{67, 7}));
  EXPECT_EQ(DebutsFX(a), (std::vector<int>{2, 5}));
  // A bad first bar or count changes nothing.
  for (auto [first, count] : {std::pair<int16_t, int16_t>{-1, 1}, {8, 1}, {2, 0}, {2, -3}})
    SupprimeMesures(score, first, count, true, true, SuppressionTout, true);
  EXPECT_EQ((*score)->measureCount, 8);
  EXPECT_EQ(Notes(a).size(), 8u);
}

TEST_F(SuppressionPartition, OnlyTheStavesOutsideTheSelectedRangeLoseTheirNotesWhenAskedSo) {
  ASSERT_GE(AjouteActionMesureATemps(score, 2, 3 * testsupport::kRonde, true), 0);
  ASSERT_EQ(NbActions(score), 1);
  const int16_t barre = reinterpret_cast<const ActionMesure*>(*(*score)->barActions)[0].Bar;
  SupprimeMesures(score, 1, 1, false, true, SuppressionTout, true);
  // The score-level kinds went all the same (the bar action moved back a bar); the inside
  // staff kept its notes and objects where they were.
  ASSERT_EQ(NbActions(score), 1);
  EXPECT_EQ(reinterpret_cast<const ActionMesure*>(*(*score)->barActions)[0].Bar, barre - 1);
  EXPECT_EQ(Notes(a).size(), 10u);
  EXPECT_EQ(Notes(a)[1], (std::pair<int, int>{61, 1}));
  EXPECT_EQ(NbFX(a), 3);
  EXPECT_EQ(DebutsDiagrammes(a), (std::vector<int>{2, 5, 8}));
  EXPECT_EQ(DebutsGraphiques(a), (std::vector<int>{2, 5, 8}));
  EXPECT_EQ(Notes(b).size(), 9u);
  EXPECT_EQ(Notes(b)[1], (std::pair<int, int>{42, 1}));
}

}  // namespace

// The bar ranges of the document's five page setups (bars from 1, 9999 to the end).
TEST_F(SuppressionPartition, TheDocumentsBarRangesMoveWithTheDeletedBars) {
  using Plages = std::vector<std::pair<int, int>>;
  auto Pose = [&](const Plages& p) {
    ReglagesPageDocument* r = GetReglagesPageDocument(doc);
    for (size_t i = 0; i < p.size(); ++i)
      r[i].FirstBar = static_cast<int16_t>(p[i].first), r[i].LastBar = static_cast<int16_t>(p[i].second);
  };
  auto Lit = [&] {
    Plages p;
    const ReglagesPageDocument* r = GetReglagesPageDocument(doc);
    for (int i = 0; i < kNbReglagesPage; ++i) p.emplace_back(r[i].FirstBar, r[i].LastBar);
    return p;
  };
  // Bars 5 and 6 of 10: the ranges after them move back by 2, a range reaching the end or
  // ending at 9999 ends at 9999, one inside the run falls before it.
  Pose({{1, 9999}, {7, 9}, {2, 5}, {6, 6}, {3, 10}});
  SupprimeMesures(score, 4, 2, true, true, SuppressionTout, true);
  EXPECT_EQ(Lit(), (Plages{{1, 9999}, {5, 7}, {2, 5}, {4, 4}, {3, 9999}}));
  // The last bars of 8, asked for 3 and cut to 2: the ranges move by one bar less.
  Pose({{8, 9999}, {7, 7}, {1, 6}, {2, 8}, {1, 1}});
  SupprimeMesures(score, 6, 3, true, true, SuppressionTout, true);
  EXPECT_EQ((*score)->measureCount, 6);
  EXPECT_EQ(Lit(), (Plages{{7, 9999}, {7, 7}, {1, 6}, {2, 9999}, {1, 1}}));
  // Staves outside the selected range only: the ranges still move.
  Pose({{4, 5}, {1, 9999}, {1, 9999}, {1, 9999}, {1, 9999}});
  SupprimeMesures(score, 0, 2, false, true, SuppressionTout, true);
  EXPECT_EQ(Lit()[0], (std::pair<int, int>{2, 3}));
}
