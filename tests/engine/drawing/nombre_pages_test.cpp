// Fit-to-pages dialog: cancel, clearing the line-break marks, and an unreachable count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialogs/drawing/NombrePages.h"
#include "engine/score/Document.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/TableMesures.h"
#include "engine/hooks/EngineHooks.h"
#include "support/DialogScript.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

// Shared between the test and its hooks: the lambdas capture nothing, so they reach this state
// through gEtatPages. The test fills items, count and recorded beforehand, and the hooks write
// back what the dialog asked for.
struct EtatPages {
  std::vector<int16_t> items;
  const char* count = nullptr;
  size_t next = 0;
  int32_t pages = 5;
  float scale = 1.0f;
  int ajustes = 0;
  int32_t recorded = 0;
  std::string info;
  std::vector<int16_t> messages;
};
EtatPages* gEtatPages = nullptr;

// Plays the user: types count into item 3 on the first call, then answers the scripted items in
// order. Once they run out it keeps answering 2, the item that ends the cancel test.
int16_t ScriptPages(DialogPtr d, void*) {
  if (gEtatPages->count != nullptr) {
    SetTexteItem(d, 3, gEtatPages->count);
    // Cleared so that the text is typed once and later calls leave the field alone.
    gEtatPages->count = nullptr;
  }
  return gEtatPages->next < gEtatPages->items.size() ? gEtatPages->items[gEtatPages->next++] : 2;
}

class NombrePages : public ::testing::Test {
 protected:
  void SetUp() override {
    ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
    ASSERT_GT(ref, 0);
    score = NouvellePartition(nullptr);
    AjouteMesuresFin(score, 4);
    doc.currentScore = score;
    gEtatPages = &etat;
    RappelsNombrePages r{};
    r.nbPages = [](DocumentPartition*) { return gEtatPages->pages; };
    r.echelle = [](DocumentPartition*) { return gEtatPages->scale; };
    r.ajusteEchellePages = [](DocumentPartition*, uint8_t, int32_t wanted) {
      gEtatPages->ajustes++;
      // Always one page over the request, so asking for 2 gives 3 and the wanted count is never
      // met.
      gEtatPages->pages = wanted + 1;  // the nearest the search reaches
      gEtatPages->scale = 0.8f;
    };
    r.nbMesuresReglages = [](DocumentPartition*) { return gEtatPages->recorded; };
    r.information = [](DocumentPartition*, const char* text) { gEtatPages->info = text; };
    InstalleRappelsNombrePages(r);
    EngineHooks h{};
    h.messageStr = [](int16_t n) { gEtatPages->messages.push_back(n); };
    InstallEngineHooks(h);
    SetDialogScript(ScriptPages, nullptr);
    // A global that the cancel test leaves at 0, so each test has to set it again.
    OptionAjustePages = 1;
  }
  void TearDown() override {
    // The script and hooks read etat through gEtatPages, so they are removed before the fixture is
    // destroyed.
    SetDialogScript(nullptr, nullptr);
    InstallEngineHooks(EngineHooks{});
    InstalleRappelsNombrePages(RappelsNombrePages{});
    LiberePartition(score);
    CloseResFile(ref);
  }
  // Dereferences the handle on each call, so no pointer is held while the dialog runs.
  MesureRecord* Mesures() { return HandleData<MesureRecord>((*score)->measureTables[0]); }
  void MarkAll() {
    // Counts records from the handle's byte size, which covers the whole table and not just the
    // bars added in SetUp.
    int32_t n = IxelGetHandleSize((*score)->measureTables[0]) / static_cast<int32_t>(sizeof(MesureRecord));
    for (int32_t i = 0; i < n; i++) Mesures()[i].IsEndOfLine = 1;
  }
  int16_t ref = 0;
  PartitionHandle score = nullptr;
  DocumentPartition doc{};
  EtatPages etat;
};

TEST_F(NombrePages, CancelKeepsOnlyTheCheckBox) {
  MarkAll();
  // Item 4 flips the check box from 1 to 0, then 2 cancels. The box keeps its new value, while the
  // typed 0, which would clear the marks if confirmed, has no effect.
  etat.items = {4, 2};
  etat.count = "0";
  EXPECT_FALSE(DialogueNombrePages(&doc));
  EXPECT_EQ(OptionAjustePages, 0);
  EXPECT_EQ(etat.ajustes, 0);
  EXPECT_EQ(Mesures()[0].IsEndOfLine, 1);
}

TEST_F(NombrePages, ZeroClearsTheMarksWithinTheTable) {
  MarkAll();
  // Clearing must stop at the smaller of this figure and the table's real size, or it would write
  // past the handle.
  etat.recorded = 30000;  // more than the table holds
  etat.items = {1};
  etat.count = "0";
  EXPECT_TRUE(DialogueNombrePages(&doc));
  const int32_t n = IxelGetHandleSize((*score)->measureTables[0]) / static_cast<int32_t>(sizeof(MesureRecord));
  ASSERT_GE(n, 4);
  for (int32_t i = 0; i < n; i++) EXPECT_EQ(Mesures()[i].IsEndOfLine, 0) << i;
  EXPECT_EQ(etat.ajustes, 0);
  EXPECT_TRUE(etat.messages.empty());  // the scale did not change
}

TEST_F(NombrePages, UnreachableCountNamesBothCounts) {
  etat.items = {1};
  etat.count = "2";
  EXPECT_TRUE(DialogueNombrePages(&doc));
  EXPECT_EQ(etat.ajustes, 1);
  // 2 is the count requested and 3 the one the hook reached.
  EXPECT_NE(etat.info.find('2'), std::string::npos);
  EXPECT_NE(etat.info.find('3'), std::string::npos);
  // Sent once, as the hook moved the scale from 1.0 to 0.8.
  EXPECT_EQ(etat.messages, (std::vector<int16_t>{748}));
  EXPECT_EQ(OptionAjustePages, 1);
}

}  // namespace
