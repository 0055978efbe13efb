// Measure table upkeep: appending, numbering, insertion, removal and the views.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/layout/Zoom.h"
#include "engine/layout/Vues.h"
#include "engine/score/Document.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Observateurs.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The two helpers flatten the whole measure table into vectors, so a test compares every measure
// at once and a failure prints the full sequence.
class Mesures : public ScoreFixture {
 protected:
  Mesures() { SetZoomResolution(72); }
  // Runs up to measureTableCount, the number of table entries, and not measureCount, which a test
  // can set apart from it.
  std::vector<int> Numeros() {
    std::vector<int> v;
    for (int32_t i = 0; i < (*score)->measureTableCount; i++) v.push_back(+Mesure(score, i).DisplayedBarNumber);
    return v;
  }
  std::vector<int> Debuts() {
    std::vector<int> v;
    for (int32_t i = 0; i < (*score)->measureTableCount; i++) v.push_back(+Mesure(score, i).tempsDebut);
    return v;
  }
};

TEST_F(Mesures, AppendOnEmptyTableGivesFourFourMeasures) {
  MakeScore(0);
  // With no earlier measure to copy, the new ones get default settings. Start times are in ticks:
  // a 4/4 measure lasts 161280, hence 0, 161280, 322560.
  EXPECT_EQ(AjouteMesuresFin(score, 3), 1);
  ASSERT_EQ((*score)->measureTableCount, 3);
  EXPECT_EQ(Debuts(), (std::vector<int>{0, 161280, 322560}));
  EXPECT_EQ(Numeros(), (std::vector<int>{1, 2, 3}));
  for (int i = 0; i < 3; i++) {
    const MesureRecord& m = Mesure(score, i);
    EXPECT_EQ(+m.Scale, 1000);
    EXPECT_EQ(+m.LeftMargin, 16);
    EXPECT_EQ(+m.RightMargin, 0);
    EXPECT_EQ(+m.valeurMiseEnPage, 1000u);
    EXPECT_EQ(+m.signature.ActualTimeSignatureNumerator, 4);
    EXPECT_EQ(+m.signature.ActualTimeSignatureDenominator, 4);
    EXPECT_EQ(+m.signature.DisplayedTimeSignatureNumerator, 4);
    EXPECT_EQ(+m.signature.BeamMask[0], 0x7);  // 4/4 groups in 4: every quarter ends a beat
    EXPECT_EQ(+m.IsDisplayedTimeSignature, 0);
  }
  EXPECT_EQ((*score)->recalcPending & 7, 7);
}

TEST_F(Mesures, AppendAfterPickupAndMultiRestCopiesTheRightModel) {
  MakeScore(1);
  // Pickup measure: actual 1/4, shown 4/4.
  Mesure(score, 0).signature.ActualTimeSignatureNumerator = 1;
  // 700 differs from the default 1000, which shows that the scale is copied from measure 0, while
  // the new actual numerator is the displayed 4 and not the pickup's 1.
  Mesure(score, 0).Scale = 700;
  AjouteMesuresFin(score, 1);
  EXPECT_EQ(+Mesure(score, 1).signature.ActualTimeSignatureNumerator, 4);
  EXPECT_EQ(+Mesure(score, 1).Scale, 700);
  // The pickup lasts one quarter, 161280 / 4 = 40320 ticks.
  EXPECT_EQ(+Mesure(score, 1).tempsDebut, 40320);

  // A multi-measure rest over 1..3: its first measure is copied, not the last.
  AjouteMesuresFin(score, 2);
  // The table now holds measures 0 to 3. Measure 1 is still numbered and heads the rest; its right
  // margin of 9 against the 2 of measure 3 shows which one served as model.
  Mesure(score, 1).DontBreakLine = 1;
  Mesure(score, 1).RightMargin = 9;
  Mesure(score, 2).IsIgnoredForNumbering = 1;
  Mesure(score, 2).DontBreakLine = 1;
  Mesure(score, 3).IsIgnoredForNumbering = 1;
  Mesure(score, 3).RightMargin = 2;
  AjouteMesuresFin(score, 1);
  EXPECT_EQ(+Mesure(score, 4).RightMargin, 9);
  EXPECT_EQ(+Mesure(score, 4).DontBreakLine, 0);
}

TEST_F(Mesures, NumberingFlags) {
  MakeScore(4);
  Mesure(score, 1).ForcedNumbering = 10;
  RenumeroteMesures(score);
  EXPECT_EQ(Numeros(), (std::vector<int>{1, 10, 11, 12}));
  // An uncounted measure shows 0 and takes no number, so measure 3 drops from 12 to 11.
  SetMesureNonComptee(score, 2, 1);
  EXPECT_EQ(Numeros(), (std::vector<int>{1, 10, 0, 11}));
  // Measure 2 shows 11 again but still does not count, so measure 3 shows 11 too.
  SetMesureGardeNumero(score, 2, 1);
  EXPECT_EQ(Numeros(), (std::vector<int>{1, 10, 11, 11}));
  SetMesureNumeroCache(score, 0, 1);
  EXPECT_EQ(Numeros(), (std::vector<int>{0, 10, 11, 11}));
  // Forcing the display clears the hidden number, and the other way round.
  SetMesureGardeNumero(score, 0, 1);
  EXPECT_EQ(+Mesure(score, 0).IsDisabledDisplay, 0);
  SetMesureNumeroCache(score, 0, 1);
  EXPECT_EQ(+Mesure(score, 0).IsForcedDisplay, 0);
  // The return value is the number that would come next, one more than the last measure's 11.
  EXPECT_EQ(RenumeroteMesures(score), 12);
}

TEST_F(Mesures, SettersPastTheEndGrowTheTable) {
  MakeScore(2);
  // Index 5 on a table of two creates entries 2 to 5: the fillers are numbered 3 to 5 as usual.
  SetMesureNonComptee(score, 5, 1);
  EXPECT_EQ((*score)->measureTableCount, 6);
  EXPECT_EQ((*score)->measureCount, 6);
  EXPECT_EQ(Numeros(), (std::vector<int>{1, 2, 3, 4, 5, 0}));
  SetAfficheSignatureMesure(score, 6, 1);
  EXPECT_EQ((*score)->measureCount, 7);
  EXPECT_EQ(+Mesure(score, 6).IsDisplayedTimeSignature, 1);
  // Past the limit nothing grows.
  SetMesureNotesNonCoupees(score, 9000, 1);
  EXPECT_EQ((*score)->measureTableCount, 7);
}

TEST_F(Mesures, WidthsAndMargins) {
  MakeScore(3);
  // Widths are held between 20 and 8000, so 5 becomes 20 and 9000 becomes 8000.
  ASSERT_NE(SetLargeurMesure(score, 0, 5), nullptr);
  EXPECT_EQ(GetLargeurMesureStockee(score, 0), 20);
  SetLargeurMesure(score, 1, 9000);
  EXPECT_EQ(GetLargeurMesureStockee(score, 1), 8000);
  // This setter does not grow the table: index 3 is one past the end, so it returns null, and
  // reading the missing measure gives 1000.
  EXPECT_EQ(SetLargeurMesure(score, 3, 100), nullptr);
  EXPECT_EQ(GetLargeurMesureStockee(score, 3), 1000);

  (*score)->recalcPending = 0;
  // The raw setter skips the clamp. The pending flags were zeroed just before, so the 3 below is
  // the effect of this call alone.
  SetLargeurMesureBrute(score, 2, 5);
  EXPECT_EQ(GetLargeurMesureStockee(score, 2), 5);
  EXPECT_EQ((*score)->recalcPending, 3);

  SetEspaceFinMesure(score, 0, -4);
  EXPECT_EQ(GetEspaceFinMesureStocke(score, 0), 0);
  SetEspaceFinMesure(score, 0, 12);
  EXPECT_EQ(GetEspaceFinMesureStocke(score, 0), 12);
  EXPECT_EQ(GetEspaceFinMesureStocke(score, 7), 0);
  EXPECT_EQ(GetChampMesure(score, -1), 0);

  Mesure(score, 1).LeftMargin = 3;
  Mesure(score, 1).RightMargin = 3;
  RetablitMargesMesures(score, 1, 5);
  EXPECT_EQ(GetChampMesure(score, 1), 16);
  EXPECT_EQ(GetEspaceFinMesureStocke(score, 1), 0);

  // The notes offset asked for becomes the left margin (no start area here).
  SetDecalageNotesMesure(score, 1, 30);
  EXPECT_EQ(GetChampMesure(score, 1), 30);
  SetDecalageNotesMesure(score, 1, 0);
  EXPECT_EQ(GetChampMesure(score, 1), 0);

  // Unlike SetLargeurMesure, this call grows the table: index 4 brings it from three entries to
  // five.
  EXPECT_EQ(ChangeLargeurMesure(score, 4, 1500), 4);
  EXPECT_EQ((*score)->measureTableCount, 5);
  EXPECT_EQ(GetLargeurMesureStockee(score, 4), 1500);
  Mesure(score, 0).LeftMargin = 40;
  RetablitLargeursMesures(score);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(GetLargeurMesureStockee(score, i), 1000);
    EXPECT_EQ(GetChampMesure(score, i), 16);
  }
}

TEST_F(Mesures, PickupDetection) {
  MakeScore(2);
  EXPECT_FALSE(EstMesureLevee(score));
  // A pickup is a first measure whose actual length differs from the displayed one: 1/4 under a
  // shown 4/4 counts, 1/4 under a shown 1/4 does not.
  Mesure(score, 0).signature.ActualTimeSignatureNumerator = 1;
  EXPECT_TRUE(EstMesureLevee(score));
  Mesure(score, 0).signature.DisplayedTimeSignatureNumerator = 1;
  EXPECT_FALSE(EstMesureLevee(score));
  EXPECT_EQ(GetDureePremiereMesure(score), 40320);
}

TEST_F(Mesures, InsertTakesNeighboursAndSignature) {
  MakeScore(4);
  // Measure 1 sits just before the insertion point, so the inserted measures must take its scale
  // and left margin.
  Mesure(score, 1).Scale = 600;
  Mesure(score, 1).LeftMargin = 20;
  Mesure(score, 2).IsEndOfLine = 1;
  // The forced 7 ends up on the first inserted measure and also stays on the moved one, so the
  // numbering jumps to 7 twice.
  Mesure(score, 2).ForcedNumbering = 7;
  SignatureMesure trois;
  GetSignatureMesure(score, 0, &trois);
  trois.ActualTimeSignatureNumerator = 3;
  trois.DisplayedTimeSignatureNumerator = 3;
  InsereEntreesMesures(score, 2, 2, true, &trois);
  ASSERT_EQ((*score)->measureTableCount, 6);
  EXPECT_EQ((*score)->measureCount, 6);
  for (int i = 2; i < 4; i++) {
    EXPECT_EQ(+Mesure(score, i).Scale, 600);
    EXPECT_EQ(+Mesure(score, i).LeftMargin, 20);
    EXPECT_EQ(+Mesure(score, i).IsEndOfLine, 0);
    EXPECT_EQ(+Mesure(score, i).signature.ActualTimeSignatureNumerator, 3);
  }
  EXPECT_EQ(+Mesure(score, 2).IsDisplayedTimeSignature, 1);
  EXPECT_EQ(+Mesure(score, 3).IsDisplayedTimeSignature, 0);
  // The measure after the insertion shows its own 4/4 again and keeps its settings.
  EXPECT_EQ(+Mesure(score, 4).IsDisplayedTimeSignature, 1);
  EXPECT_EQ(+Mesure(score, 4).IsEndOfLine, 1);
  // Inserted measures keep the numbering bytes of the ones that were at their place.
  EXPECT_EQ(Numeros(), (std::vector<int>{1, 2, 7, 8, 7, 8}));
  // The two 3/4 measures last 120960 ticks each: 322560 + 120960 = 443520, then 564480, and the
  // 4/4 at index 4 ends at 725760.
  RecalculePartition(score, RecalculTemps);
  EXPECT_EQ(Debuts(), (std::vector<int>{0, 161280, 322560, 443520, 564480, 725760}));
}

TEST_F(Mesures, InsertAtEndAndAtStartWithoutSignature) {
  MakeScore(2);
  // Index 50 is past the two measures, so the new one goes to the end.
  InsereEntreesMesures(score, 50, 1, false, nullptr);
  EXPECT_EQ((*score)->measureTableCount, 3);
  Mesure(score, 1).IsDisplayedTimeSignature = 1;
  Mesure(score, 0).IsDisplayedTimeSignature = 1;
  // The new first measure hides its signature and so does the old first one, now at 1; the old
  // second one still shows its own at 2.
  InsereEntreesMesures(score, 0, 1, false, nullptr);
  EXPECT_EQ((*score)->measureTableCount, 4);
  EXPECT_EQ(+Mesure(score, 0).IsDisplayedTimeSignature, 0);
  EXPECT_EQ(+Mesure(score, 1).IsDisplayedTimeSignature, 0);
  EXPECT_EQ(+Mesure(score, 2).IsDisplayedTimeSignature, 1);
}

TEST_F(Mesures, DeleteStopsAtTheEndAndKeepsOneMeasure) {
  MakeScore(5);
  Mesure(score, 4).Scale = 444;
  // The windows' scroll bars follow each deletion that shortens the score.
  static int ajustes = 0;
  // A lambda without captures can still reach a static counter. It is reset because static storage
  // outlives one run of the test.
  ajustes = 0;
  const ObservateursModele avant = Observateurs();
  ObservateursModele o = avant;
  o.defilementHorizontal = [](PartitionHandle) { ++ajustes; };
  InstalleObservateurs(o);
  // Ten are asked for but two remain from index 3, so the table goes from five entries to three.
  SupprimeEntreesMesures(score, 3, 10);
  InstalleObservateurs(avant);
  EXPECT_GE(ajustes, 1);
  EXPECT_EQ((*score)->measureTableCount, 3);
  EXPECT_EQ((*score)->measureCount, 3);
  SupprimeEntreesMesures(score, 0, 1);
  EXPECT_EQ(Numeros(), (std::vector<int>{1, 2}));
  EXPECT_EQ(Debuts(), (std::vector<int>{0, 161280}));
  SupprimeEntreesMesures(score, 0, 20);
  EXPECT_EQ((*score)->measureTableCount, 1);
  EXPECT_EQ((*score)->measureCount, 1);
  EXPECT_EQ(IxelGetHandleSize((*score)->measureTables[0]), static_cast<int32_t>(sizeof(MesureRecord)));
  EXPECT_EQ(SupprimeEntreesTable(score, 0, 0), 2);
}

TEST_F(Mesures, CountOfMeasuresIsNeverLowered) {
  MakeScore(10);
  AddStaff({{60, 161280}, {60, 161280}, {60, 80640}});
  AjusteNbMesures(score, false);
  EXPECT_EQ((*score)->measureCount, 10);
  EXPECT_EQ(GetNbMesuresEnExces(score), 0);
  (*score)->measureCount = 1;
  // The notes fill 2.5 measures of 4/4 and so need three: a count of 10 was kept above, and a
  // count of 1 is now raised to 3.
  AjusteNbMesures(score, false);
  EXPECT_EQ((*score)->measureCount, 3);
}

// Attaches a hand-built document with one view record to the score. The current view is -1, so
// record 0 stands for another view with a measure table of its own.
class MesuresVues : public Mesures {
 protected:
  DocumentPartition* doc = nullptr;
  void SetUp() override {
    MakeScore(0);
    doc = NouvelEnregistrementDocument();
    doc->currentScore = score;
    doc->currentView = -1;
    (*score)->document = doc;
    doc->views = IxelNewHandleClear(sizeof(VueRecord), FourCC("test"));
  }
  void TearDown() override {
    // The views are released while the document record still exists, and the score stops pointing
    // at that record before it is disposed.
    LibereVuesDocument(doc);
    (*score)->document = nullptr;
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    Mesures::TearDown();
  }
};

TEST_F(MesuresVues, EditsKeepEveryViewInStep) {
  AjouteMesuresFin(score, 4);
  (*score)->measureCount = 4;
  ASSERT_EQ(CountViews(doc), 1);
  VueRecord* v = GetViewRecord(doc, 0);
  ASSERT_NE(v->barTable, nullptr);
  EXPECT_NE(v->barTable, (*score)->measureTables[0]);
  EXPECT_EQ(+v->barCount, 4);

  testing::internal::CaptureStderr();
  // The counts run 4 + 2 = 6, then 5 after the removal, and the setter on index 8 grows the table
  // to 9; view 0 must follow at each step.
  InsereEntreesMesures(score, 1, 2, false, nullptr);
  SupprimeEntreesMesures(score, 0, 1);
  SetMesureNonComptee(score, 8, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("incoherence"), std::string::npos);
  EXPECT_EQ((*score)->measureTableCount, 9);
  EXPECT_EQ(GetViewRecord(doc, 0)->barCount, 9);
  testing::internal::CaptureStderr();
  CheckNbMesures(score);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // A view left behind is reported.
  RestaureTableMesuresVue(doc, 0);
  // The entry is added while the table of view 0 is swapped into the score, so that table alone
  // grows and the counts disagree.
  AjouteEntreesTableMesures(score, 1);
  SauveTableMesuresVue(doc, 0);
  RestaureTableMesuresVue(doc, -1);
  testing::internal::CaptureStderr();
  CheckNbMesures(score);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("CheckNbMesures : incoherence 3"),
            std::string::npos);
}

}  // namespace
