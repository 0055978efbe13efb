// A staff's local metrics: one record per kind and measure, the joined staves, the move of the
// largest value into the staff's settings, measures inserted and deleted, the stream form, the
// dialog that clears kinds of them.
#include "engine/utils/MetriquesLocales.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "support/DialogScript.h"
#include "support/FluxBytes.h"
#include "support/ScoreHelpers.h"
#include "support/PartitionGravee.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using Recs = std::vector<std::tuple<char, int, int>>;

Recs Records(PorteeHandle s) {
  Recs v;
  Handle h = (*s)->eventTable;
  const int32_t n = h ? IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(EntreeTableEvenements)) : 0;
  for (int32_t i = 0; i < n; ++i) {
    const EntreeTableEvenements e = reinterpret_cast<const EntreeTableEvenements*>(*h)[i];
    v.emplace_back(static_cast<char>(e.a), e.b, e.c);
  }
  return v;
}

class MetriquesLocales : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  std::vector<PorteeHandle> s;
  void SetUp() override {
    doc = testsupport::NouveauDocumentMesures(10, &score);
    ASSERT_NE(score, nullptr);
    for (int i = 0; i < 3; ++i) s.push_back(CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false));
    ASSERT_NE(s[2], nullptr);
  }
  void TearDown() override {
    if (doc == nullptr) return;
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
};

TEST_F(MetriquesLocales, ValuesAreSetOncePerMeasureAndReachTheJoinedStaves) {
  EXPECT_EQ(GetMeasureEventValue(s[0], 'G', 0, 9), 0) << "no table";
  (*s[0])->joinToNext = 1;
  (*s[1])->joinToNext = 1;
  ASSERT_TRUE(SetMeasureEventValue(s[0], 'B', 2, 3, 7));
  ASSERT_TRUE(SetMeasureEventValue(s[0], 'B', 3, 4, 9));
  const Recs attendu = {{'B', 2, 7}, {'B', 3, 9}, {'B', 4, 9}};
  for (PorteeHandle p : s) EXPECT_EQ(Records(p), attendu) << "the join chains over every staff";
  EXPECT_EQ(GetMeasureEventValue(s[1], 'B', 3, 4), 9);
  EXPECT_EQ(GetMeasureEventValue(s[1], 'B', 4, 3), 0) << "first after last";
  // 'A' and 'P' stay on their staff; a staff that is not joined stops the chain.
  ASSERT_TRUE(SetMeasureEventValue(s[0], 'A', 0, 0, 5));
  ASSERT_TRUE(SetMeasureEventValue(s[0], 'P', 0, 0, 6));
  EXPECT_EQ(CountLocalMetrics(s[0]), 5);
  EXPECT_EQ(CountLocalMetrics(s[1]), 3);
  (*s[1])->joinToNext = 0;
  ASSERT_TRUE(SetMeasureEventValue(s[0], 'N', 1, 1, 4));
  EXPECT_EQ(GetMeasureEventValue(s[1], 'N', 1, 1), 4);
  EXPECT_EQ(GetMeasureEventValue(s[2], 'N', 1, 1), 0);
  EXPECT_TRUE(HasLocalMetrics(score));
  // Cleared kinds keep their records until the purge, which keeps the table.
  for (const int16_t k : {'B', 'A', 'P', 'N'}) ClearLocalMetricKind(score, k);
  EXPECT_EQ(CountLocalMetrics(s[0]), 6);
  PurgeZeroLocalMetricsScore(score);
  EXPECT_EQ(CountLocalMetrics(s[0]), 0);
  EXPECT_NE((*s[0])->eventTable, nullptr) << "empty but allocated";
  EXPECT_FALSE(HasLocalMetrics(score));
}

// Within a span of unchanged content the lookup reads a sorted copy of the table: the first
// record in table order still answers, and a change made in the span is seen at once.
TEST_F(MetriquesLocales, LookupsInAFrozenSpanAnswerAsTheTableDoes) {
  ASSERT_TRUE(SetMeasureEventValue(s[0], kMetriqueGauche, 6, 7, 30));
  ASSERT_TRUE(SetMeasureEventValue(s[0], kMetriqueGauche, 2, 3, 10));
  ASSERT_TRUE(SetMeasureEventValue(s[0], kMetriqueHauteur, 2, 2, 5));
  struct Cas {
    int16_t kind, first, last;
    int32_t attendu;
  };
  const Cas cas[] = {{kMetriqueGauche, 0, 9, 30}, {kMetriqueGauche, 2, 6, 30}, {kMetriqueGauche, 2, 5, 10},
                     {kMetriqueGauche, 4, 5, 0},  {kMetriqueHauteur, 0, 9, 5},  {kMetriqueBase, 0, 9, 0}};
  const ContenuFige fige(score);
  ASSERT_NE(SerieContenuFige(score), 0u);
  for (const Cas& c : cas) {
    EXPECT_EQ(GetMeasureEventValue(s[0], c.kind, c.first, c.last), c.attendu) << char(c.kind) << c.first << c.last;
    EXPECT_EQ(GetMeasureEventValue(s[1], c.kind, c.first, c.last), 0);
  }
  ASSERT_TRUE(SetMeasureEventValue(s[0], kMetriqueGauche, 7, 7, 40));
  EXPECT_EQ(GetMeasureEventValue(s[0], kMetriqueGauche, 7, 9), 40);
  RemoveLocalMetricKind(s[0], kMetriqueHauteur);
  EXPECT_EQ(GetMeasureEventValue(s[0], kMetriqueHauteur, 0, 9), 0);
}

TEST_F(MetriquesLocales, TheLargestValueMovesIntoTheStaffsSetting) {
  const int16_t hauteur = (*s[0])->staffHeight;
  ASSERT_TRUE(SetMeasureEventValue(s[0], 'H', 2, 2, 5));
  ASSERT_TRUE(SetMeasureEventValue(s[0], 'H', 6, 6, -3));
  ASSERT_TRUE(SetMeasureEventValue(s[0], 'G', 1, 1, 40));
  NormaliseLocalMetrics(score);
  EXPECT_EQ((*s[0])->staffHeight, hauteur + 5);
  for (int16_t m = 0; m < 10; ++m) {
    const int32_t attendu = m == 2 ? 0 : m == 6 ? -8 : -5;
    EXPECT_EQ(GetMeasureEventValue(s[0], 'H', m, m), attendu) << m;
    EXPECT_EQ(GetMeasureEventValue(s[0], 'H', m, m) + (*s[0])->staffHeight,
              hauteur + (m == 2 ? 5 : m == 6 ? -3 : 0))
        << "the effective height of measure " << m << " stays";
  }
  EXPECT_EQ(GetMeasureEventValue(s[0], 'G', 1, 1), 40) << "margins are not relative";
  EXPECT_EQ(CountLocalMetrics(s[1]), 0);
}

TEST_F(MetriquesLocales, InsertedAndDeletedMeasuresMoveTheRecords) {
  // Deleting measures past the first leaves staves without table alone.
  DeleteMeasuresLocalMetrics(score, 4, 2);
  EXPECT_EQ((*s[1])->eventTable, nullptr);
  // Deleting measures 0 and 1: measure 0 keeps its left margin, measure 5 becomes 3.
  ASSERT_TRUE(SetMeasureEventValue(s[0], 'G', 0, 0, 30));
  ASSERT_TRUE(SetMeasureEventValue(s[0], 'G', 1, 1, 11));
  ASSERT_TRUE(SetMeasureEventValue(s[0], 'H', 5, 5, 8));
  DeleteMeasuresLocalMetrics(score, 0, 2);
  EXPECT_EQ(Records(s[0]), (Recs{{'H', 3, 8}, {'G', 0, 30}}));
  EXPECT_EQ(Records(s[1]), (Recs{{'G', 0, 0}})) << "a staff without table gets measure 0's zero margin";
  // Inserting two measures at 3 of 10: they take the margin of the measure now at 5.
  ASSERT_TRUE(SetMeasureEventValue(s[0], 'G', 3, 3, 55));
  (*score)->measureCount = 12;
  InsertMeasuresLocalMetrics(score, 3, 2);
  EXPECT_EQ(GetMeasureEventValue(s[0], 'H', 5, 5), 8);
  EXPECT_EQ(GetMeasureEventValue(s[0], 'G', 5, 5), 55);
  EXPECT_EQ(GetMeasureEventValue(s[0], 'G', 3, 3), 55);
  EXPECT_EQ(GetMeasureEventValue(s[0], 'G', 4, 4), 55);
  // At the end of the score the margin of the measure before the new ones is taken.
  ASSERT_TRUE(SetMeasureEventValue(s[1], 'G', 9, 9, 21));
  (*score)->measureCount = 13;
  InsertMeasuresLocalMetrics(score, 12, 1);
  EXPECT_EQ(GetMeasureEventValue(s[1], 'G', 12, 12), 0) << "measure 11 has none";
  (*score)->measureCount = 12;
}

TEST_F(MetriquesLocales, TheMeasureCommandsTakeTheRecordsAlong) {
  ASSERT_TRUE(SetMeasureEventValue(s[0], 'H', 6, 6, 9));
  ASSERT_TRUE(SetMeasureEventValue(s[0], 'H', 2, 2, 4));
  SupprimeMesures(score, 1, 2, true, true, SuppressionTout, true);
  EXPECT_EQ(Records(s[0]), (Recs{{'H', 4, 9}}));
  InsereMesures(score, 0, 1, true, nullptr, true, true, InsertionTout, true);
  EXPECT_EQ(GetMeasureEventValue(s[0], 'H', 5, 5), 9);
}

TEST_F(MetriquesLocales, TheStreamFormAndTheBoundsOfARead) {
  EXPECT_EQ(testsupport::BytesEcrits([] { WriteLocalMetrics(nullptr); }), (std::vector<unsigned char>{0, 0}));
  ASSERT_TRUE(SetMeasureEventValue(s[0], 'G', 1, 1, -2));
  ASSERT_TRUE(SetMeasureEventValue(s[0], 'H', 3, 3, 70000));
  const std::vector<unsigned char> b = testsupport::BytesEcrits([&] { WriteLocalMetrics((*s[0])->eventTable); });
  EXPECT_EQ(b, (std::vector<unsigned char>{0, 2, 0, 'G', 0, 1, 0xFF, 0xFF, 0xFF, 0xFE, 0, 'H', 0, 3, 0, 1, 0x11, 0x70}));
  Handle lu = nullptr;
  testsupport::LitOctets(b, [&] { lu = ReadLocalMetrics(); });
  ASSERT_NE(lu, nullptr);
  std::swap(lu, (*s[1])->eventTable);
  EXPECT_EQ(Records(s[1]), Records(s[0]));
  // A count past the bytes reads only the records there are.
  std::vector<unsigned char> court = b;
  court[1] = 200;
  testsupport::LitOctets(court, [&] { lu = ReadLocalMetrics(); });
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(IxelGetHandleSize(lu), 16);
  IxelDisposeHandle(lu);
  // Once read, records outside the score and repeated ones go.
  Handle& t = (*s[1])->eventTable;
  IxelSetHandleSize(t, 4 * 8);
  reinterpret_cast<EntreeTableEvenements*>(*t)[2] = EntreeTableEvenements{'G', 1, 99};
  reinterpret_cast<EntreeTableEvenements*>(*t)[3] = EntreeTableEvenements{'B', 10, 5};
  BorneLocalMetrics(score);
  EXPECT_EQ(Records(s[1]), (Recs{{'G', 1, -2}, {'H', 3, 70000}}));
}

}  // namespace

// Dialog 1173: kinds without records are dimmed, the checked kinds are cleared on OK, the title
// blocks go back to their places only when asked, Cancel changes nothing.
class EffaceMetriques : public MetriquesLocales {
 protected:
  RessourcesApplication res;
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstallEngineHooks(EngineHooks{});
    MetriquesLocales::TearDown();
  }
};

TEST_F(EffaceMetriques, NoRecordDimsEveryKind) {
  std::vector<int> actifs;
  testsupport::ScriptDialogue script;
  script.pas = {{2, [&](DialogPtr d) {
                   for (int16_t i = 3; i <= 13; ++i) actifs.push_back(IsItemActif(d, i) ? 1 : 0);
                 }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_FALSE(DialogueEffaceMetriquesLocales(doc));
  EXPECT_EQ(actifs, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(EffaceMetriques, ClearingHeightAndLeftMarginLeavesTheOthers) {
  ASSERT_TRUE(SetMeasureEventValue(s[0], 'H', 1, 2, 5));
  ASSERT_TRUE(SetMeasureEventValue(s[1], 'G', 0, 0, 30));
  ASSERT_TRUE(SetMeasureEventValue(s[1], 'B', 3, 3, -4));
  ASSERT_TRUE(SetMeasureEventValue(s[2], 'D', 4, 4, 12));
  doc->fichier.titles[0].layout[1] = 300;
  doc->fichier.titles[1].placement = 0;
  // The shell marks a document changed when the engine activates it: OK marks it, Cancel not.
  EngineHooks marque{};
  marque.activeDocument = [](DocumentPartition* d, PorteeHandle) {
    if (d != nullptr) d->modified = 1;
  };
  InstallEngineHooks(marque);
  doc->modified = 0;
  for (const int16_t fin : {int16_t{2}, int16_t{1}}) {
    std::vector<int> coches;
    testsupport::ScriptDialogue script;
    // 'H' and 'G' stay checked; 'B' and 'D' (items 4 and 12) are unticked; 'A' is dimmed.
    script.pas = {{4, [&](DialogPtr d) {
                     for (int16_t i = 3; i <= 12; ++i) coches.push_back(GetValItem(d, i));
                     coches.push_back(IsItemActif(d, 5) ? 1 : 0);
                   }},
                  {12, nullptr},
                  {fin, nullptr}};
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    EXPECT_EQ(DialogueEffaceMetriquesLocales(doc), fin == 1);
    EXPECT_EQ(coches, (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0})) << fin;
    EXPECT_EQ(doc->modified, fin == 1 ? 1 : 0) << fin;
    if (fin == 2) {
      EXPECT_EQ(CountLocalMetrics(s[0]), 2);
      EXPECT_EQ(CountLocalMetrics(s[1]), 2);
    }
  }
  EXPECT_EQ(Records(s[0]), Recs{});
  EXPECT_EQ(Records(s[1]), (Recs{{'B', 3, -4}}));
  EXPECT_EQ(Records(s[2]), (Recs{{'D', 4, 12}}));
  EXPECT_EQ(doc->fichier.titles[0].layout[1], 300) << "box 13 left as the resource gives it";
  // Box 13 on: the title blocks return to their default places.
  testsupport::ScriptDialogue script;
  script.pas = {{13, nullptr}, {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_TRUE(DialogueEffaceMetriquesLocales(doc));
  EXPECT_EQ(doc->fichier.titles[0].layout[1], 80);
  EXPECT_EQ(doc->fichier.titles[1].placement, -1);
  EXPECT_EQ(doc->fichier.titles[2].layout[3], 180);
}
