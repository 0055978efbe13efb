/*
 * Tests how recalculation bits of a score are marked, masked, deferred and worked off, and what
 * the work does to the measure tables. InvalideCalculsPartition adds bits to recalcPending unless
 * recalcDisabled holds them back or a suspension is open; RecalculePartition handles and clears
 * the bits in its mask. SuspendCalculs and ReprendCalculs nest through a counter, and work waits
 * until it is back at 0. The layout tests follow which measure table serves each view kind and
 * when it is copied from the kind-3 table.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/score/Document.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "support/ScoreFixture.h"

class Recalcul : public ScoreFixture {};

TEST_F(Recalcul, MarksRespectDisabledBitsAndSuspension) {
  // A null score is accepted by the marking, the recalculation and the table lookup.
  InvalideCalculsPartition(nullptr, 7);
  RecalculePartition(nullptr, 7);
  EXPECT_EQ(GetMiseEnPageVue(nullptr), nullptr);

  MakeScore(2);
  (*score)->recalcDisabled = 3;
  // Bits 1 and 2 are disabled, so of 7 only 4 is marked.
  InvalideCalculsPartition(score, 7);
  EXPECT_EQ((*score)->recalcPending, 4);

  (*score)->recalcPending = 0;
  (*score)->recalcDisabled = 0;
  SuspendCalculs(score);
  InvalideCalculsPartition(score, 7);  // lost, not deferred
  // The return value is the number of suspensions still open.
  EXPECT_EQ(ReprendCalculs(score), 0);
  EXPECT_EQ((*score)->recalcPending, 0);
  EXPECT_EQ(ReprendCalculs(score), 0);  // unbalanced: stays at 0
}

TEST_F(Recalcul, SetMasqueRecalculsReMarksOnlyTheHorizontalBit) {
  MakeScore(1);
  // Only bit 1 going from disabled to enabled leaves a mark: 3 to 0 marks 1 but not 2, 3 to 1
  // keeps it disabled, and 2 to 0 never disabled it.
  struct Cas {
    uint16_t premier, second, attendu;
  } cas[] = {{3, 0, 1}, {3, 1, 0}, {2, 0, 0}, {7, 0, 1}};
  for (const Cas& c : cas) {
    (*score)->recalcPending = 0;
    SetMasqueRecalculs(score, c.premier);
    SetMasqueRecalculs(score, c.second);
    EXPECT_EQ((*score)->recalcPending, c.attendu) << c.premier << "," << c.second;
    EXPECT_EQ((*score)->recalcDisabled, c.second);
  }
  // Not while suspended.
  (*score)->recalcPending = 0;
  // The same change from 3 to 0 marks bit 1 in the loop above; here the suspension swallows it.
  SetMasqueRecalculs(score, 3);
  SuspendCalculs(score);
  SetMasqueRecalculs(score, 0);
  ReprendCalculs(score);
  EXPECT_EQ((*score)->recalcPending, 0);
}

TEST_F(Recalcul, NestedBatchesDeferTheWork) {
  MakeScore(3);
  SuspendCalculs(score);
  SuspendCalculs(score);
  // Two beats instead of four halve the first measure from 161280 to 80640, which must move the
  // start of each later measure.
  Mesure(score, 0).signature.ActualTimeSignatureNumerator = 2;
  (*score)->recalcPending = RecalculTemps;
  RecalculePartition(score, RecalculTemps);
  EXPECT_EQ((*score)->recalcPending, RecalculTemps);
  // The stored start is still the old one. Unary + makes a plain value of the field, as EXPECT_EQ
  // takes its arguments by reference.
  EXPECT_EQ(+Mesure(score, 1).tempsDebut, 161280);
  EXPECT_EQ(GetTempsDebutMesure(score, 1), 80640);  // sums lengths meanwhile
  EXPECT_EQ(ReprendCalculs(score), 1);
  // One suspension is still open, so this call leaves both the bit and the table alone.
  RecalculePartition(score, RecalculTemps);
  EXPECT_EQ((*score)->recalcPending, RecalculTemps);
  EXPECT_EQ(ReprendCalculs(score), 0);
  RecalculePartition(score, RecalculTemps);
  EXPECT_EQ((*score)->recalcPending, 0);
  EXPECT_EQ(+Mesure(score, 1).tempsDebut, 80640);
  EXPECT_EQ(+Mesure(score, 2).tempsDebut, 80640 + 161280);
  EXPECT_EQ((*score)->recalcCounter, 0);
}

TEST_F(Recalcul, MaskClearsSelectedBitsEvenWithoutWork) {
  MakeScore(2);
  (*score)->recalcPending = 7;
  RecalculePartition(score, 0);
  EXPECT_EQ((*score)->recalcPending, 7);
  // 7 without bits 4 and 2 leaves 1.
  RecalculePartition(score, RecalculTemps | RecalculPages);  // 2 has no work without a document
  EXPECT_EQ((*score)->recalcPending, RecalculHorizontal);
  RecalculePartition(score, 7);
  EXPECT_EQ((*score)->recalcPending, 0);
}

TEST_F(Recalcul, TableFollowsTheContentAndTheNumberOfMeasures) {
  // The note starts a quarter, 40320, into the measure with index 11, so 12 measures are needed. A
  // table of 5 grows to 12, while 20 stays 20: content never shortens it here.
  struct Cas {
    int16_t mesures;  // number of measures before
    int32_t attendu;
  } cas[] = {{5, 12}, {20, 20}, {12, 12}};
  for (const Cas& c : cas) {
    MakeScore(c.mesures);
    // A note that ends inside the twelfth measure.
    AddStaff({{60, 11 * 161280 + 40320}});
    // A tempo staff reaching further does not count.
    AddStaff({{60, 30 * 161280}}, TypePorteeTempo);
    InvalideCalculsPartition(score, RecalculTemps);
    RecalculePartition(score, RecalculTemps);
    EXPECT_EQ((*score)->measureTableCount, c.attendu) << c.mesures;
    EXPECT_EQ((*score)->measureCount, c.attendu) << c.mesures;
    EXPECT_EQ(NbEntreesTableMesures(score), c.attendu);
    EXPECT_EQ(GetTempsDebutMesure(score, 11), 11 * 161280);
    // Each turn builds a new score, so the old one is released by hand. Clearing staves and score
    // keeps the fixture's final TearDown from meeting the released handles again.
    TearDown();
    staves.clear();
    score = nullptr;
  }
}

TEST_F(Recalcul, SurplusEntriesAreCut) {
  MakeScore(6);
  (*score)->measureCount = 2;
  InvalideCalculsPartition(score, RecalculHorizontal);
  RecalculePartition(score, RecalculHorizontal);
  EXPECT_EQ((*score)->measureTableCount, 2);
  // The handle itself shrinks to two records, not just the count.
  EXPECT_EQ(IxelGetHandleSize((*score)->measureTables[0]), 2 * static_cast<int32_t>(sizeof(MesureRecord)));
}

TEST_F(Recalcul, LayoutTableOfTheView) {
  MakeScore(2);
  EXPECT_EQ(GetMiseEnPageVue(score), (*score)->measureTables[0]);
  (*score)->viewKind = 5;
  EXPECT_EQ(GetMiseEnPageVue(score), nullptr);

  // View kind 1 without its table but with a kind-3 table gets a copy of it.
  (*score)->viewKind = 1;
  EXPECT_EQ(GetMiseEnPageVue(score), nullptr);
  Handle page = IxelHandToHand((*score)->measureTables[0], FourCC("test"));
  // A value that table 0 does not have, so the comparison below can only succeed with a copy of
  // the kind-3 table.
  reinterpret_cast<MesureRecord*>(*page)[1].xDebut = 777;
  (*score)->measureTables[3] = page;
  Handle vue = GetMiseEnPageVue(score);
  ASSERT_NE(vue, nullptr);
  EXPECT_NE(vue, page);
  EXPECT_EQ(vue, (*score)->measureTables[1]);
  ASSERT_EQ(IxelGetHandleSize(vue), IxelGetHandleSize(page));
  EXPECT_EQ(std::memcmp(*vue, *page, IxelGetHandleSize(page)), 0);
  EXPECT_EQ(GetMiseEnPageVue(score), vue);  // kept from then on
}

TEST_F(Recalcul, PageLayoutCopiesTheKind3TableIntoTheViewsTable) {
  MakeScore(2);
  // The document lives on the stack, so the score has to drop its pointer to it at the end of the
  // test, before the fixture releases the score.
  DocumentPartition doc{};
  doc.currentScore = score;
  // The layout itself is held back: the kind-3 table stays the one made here.
  doc.layoutDisabled = 1;
  (*score)->document = &doc;
  // A document scale of 1 in every mode: the copies keep the positions they were given.
  doc.metriquesPages.echellePage = 1.0f;
  (*score)->resolutionH = 72;
  (*score)->resolutionV = 72;
  Handle page = IxelHandToHand((*score)->measureTables[0], FourCC("test"));
  (*score)->measureTables[3] = page;
  struct Cas {
    // View kinds 2 and 3 share table 2, because table 3 is the source of the copies.
    int32_t vue;
    int cible;
  } cas[] = {{1, 1}, {2, 2}, {3, 2}};
  for (const Cas& c : cas) {
    (*score)->viewKind = c.vue;
    // A different value per turn, 100, 200 and 300: for kind 3, the 200 left in table 2 by kind 2
    // would be noticed.
    reinterpret_cast<MesureRecord*>(*page)[1].xDebut = 100 * c.vue;
    InvalideCalculsPartition(score, RecalculPages);
    RecalculePartition(score, RecalculPages);
    Handle vue = (*score)->measureTables[c.cible];
    ASSERT_NE(vue, nullptr) << c.vue;
    EXPECT_NE(vue, page);
    EXPECT_EQ(+reinterpret_cast<MesureRecord*>(*vue)[1].xDebut, 100 * c.vue);
  }
  // Bit 4 alone never gets as far as the page layout.
  reinterpret_cast<MesureRecord*>(*page)[1].xDebut = 5;
  InvalideCalculsPartition(score, RecalculTemps);
  RecalculePartition(score, RecalculTemps);
  // The source now holds 5, so the 300 still found in table 2 shows that nothing was copied.
  EXPECT_EQ(+reinterpret_cast<MesureRecord*>(*(*score)->measureTables[2])[1].xDebut, 300);
  // In a page view bit 1 brings the page layout along.
  InvalideCalculsPartition(score, RecalculHorizontal);
  RecalculePartition(score, RecalculHorizontal);
  EXPECT_EQ(+reinterpret_cast<MesureRecord*>(*(*score)->measureTables[2])[1].xDebut, 5);
  (*score)->document = nullptr;
}
