/*
 * Captures undo steps of a document, changes the document and restores the steps. The fixture
 * builds a document with one score and lends it a ring of three steps; a capture writes into the
 * step passed by address, while a restore names a slot of the ring. A restore also puts the state
 * it replaces into that slot, so restoring it twice acts as undo, then redo. The installed
 * callbacks log their calls in order.
 */
#include "engine/hooks/RappelsModules.h"
#include "engine/editing/EtapesAnnulation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/DocumentFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The callbacks are lambdas without captures, so their log has to live at namespace scope; SetUp
// empties it for each test.
std::vector<std::string> gAppels;

class Annulation : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  std::vector<EtapeAnnulation> ring;

  void SetUp() override {
    gAppels.clear();
    doc = NouvelEnregistrementDocument();
    ASSERT_NE(NouvellePartition(doc), nullptr);
    ring.resize(3);
    for (EtapeAnnulation& e : ring) VideEtapeAnnulation(&e);
    // The document only borrows the steps: a later resize of ring could move them and leave
    // undoSlots dangling.
    doc->undoSlots = ring.data();
    doc->undoSlotCount = 3;
    RappelsAnnulation r{};
    r.choisitVue = [](DocumentPartition*, int16_t v) { gAppels.push_back("vue " + std::to_string(v)); };
    r.vuesChangees = [](DocumentPartition*) { gAppels.push_back("OnViewsChange"); };
    r.termine = [](DocumentPartition*, int32_t) { gAppels.push_back("termine"); };
    InstalleRappelsAnnulation(r);
  }
  void TearDown() override {
    for (EtapeAnnulation& e : ring) VideEtapeAnnulation(&e);
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    IxelDisposeHandle(doc->views);
    LibereChampsFichierDocument(&doc->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    // Callbacks and settings are not part of the document and would otherwise carry over into the
    // next test.
    InstalleRappelsAnnulation(RappelsAnnulation{});
    SetReglagesAnnulation(ReglagesAnnulation{false, 1, false});
  }
  int16_t Portees() { return (*doc->currentScore)->staffCount; }
};

TEST_F(Annulation, RingWrapsAfterItsSize) {
  SetReglagesAnnulation(ReglagesAnnulation{true, 10, false});
  EtapeAnnulation e;
  // The captures fill a local step that is emptied each time, leaving ring untouched; undoSlot
  // shows the progress: 0 after ten captures, 1 after eleven.
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(CaptureEtapeAnnulation(doc, ContenuTout, 5, false, &e));
    VideEtapeAnnulation(&e);
  }
  EXPECT_EQ(doc->undoSlot, 0);  // the eleventh capture goes to slot 0
  ASSERT_TRUE(CaptureEtapeAnnulation(doc, ContenuTout, 5, false, &e));
  EXPECT_EQ(doc->undoSlot, 1);
  // Unary plus hands the macro a copy, because it takes its arguments by reference and a packed
  // field could not bind to one.
  EXPECT_EQ(+e.state, EtapeAnnuler);
  EXPECT_EQ(+e.nameNumber, 5);
  EXPECT_NE(+e.scoreCopy, nullptr);
  VideEtapeAnnulation(&e);
  EXPECT_FALSE(CaptureEtapeAnnulation(nullptr, ContenuTout, 5, false, &e));
}

TEST_F(Annulation, PageSetupAndTitlesComeBackWithTheirBits) {
  SetReglagesAnnulation(ReglagesAnnulation{true, 3, true});
  ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
  ASSERT_NE(pages, nullptr);
  pages[0].LeftMargin = 200;
  std::snprintf(doc->fichier.titles[0].text, sizeof doc->fichier.titles[0].text, "Avant");
  ASSERT_TRUE(CaptureEtapeAnnulation(doc, uint32_t{ContenuPortees} | AnnulationReglagesA | AnnulationReglagesB, 133, false,
                                     &ring[0]));
  // Taken from the same state as step 0 but without the two settings bits, so a difference between
  // the restores comes from those bits.
  ASSERT_TRUE(CaptureEtapeAnnulation(doc, ContenuPortees, 133, false, &ring[1]));
  GetReglagesPageDocument(doc)[0].LeftMargin = 300;
  std::snprintf(doc->fichier.titles[0].text, sizeof doc->fichier.titles[0].text, "Apres");
  // A step without the bits leaves them alone.
  RestaureEtapeAnnulation(doc, 1);
  EXPECT_EQ(GetReglagesPageDocument(doc)[0].LeftMargin, 300);
  RestaureEtapeAnnulation(doc, 0);
  EXPECT_EQ(GetReglagesPageDocument(doc)[0].LeftMargin, 200);
  EXPECT_STREQ(doc->fichier.titles[0].text, "Avant");
  // The redo step holds the changed values.
  RestaureEtapeAnnulation(doc, 0);
  EXPECT_EQ(GetReglagesPageDocument(doc)[0].LeftMargin, 300);
  EXPECT_STREQ(doc->fichier.titles[0].text, "Apres");
}

TEST_F(Annulation, RestoreBringsTheScoreBackAndKeepsARedoStep) {
  SetReglagesAnnulation(ReglagesAnnulation{true, 3, true});
  ASSERT_NE(AjoutePorteeAvecClef(doc->currentScore, 0, 0), nullptr);
  ASSERT_TRUE(CaptureEtapeAnnulation(doc, ContenuTout, 7, false, &ring[0]));
  // Step 0 was taken with one staff; this second one makes the counts differ, so each swap shows:
  // 1 after the first restore, 2 after the next.
  ASSERT_NE(AjoutePorteeAvecClef(doc->currentScore, 0, 0), nullptr);
  ASSERT_EQ(Portees(), 2);
  RestaureEtapeAnnulation(doc, 0);
  EXPECT_EQ(Portees(), 1);
  EXPECT_EQ(doc->undoSlot, 0);
  // The slot now holds the state before the restore.
  ASSERT_NE(+ring[0].scoreCopy, nullptr);
  EXPECT_EQ((*ring[0].scoreCopy)->staffCount, 2);
  RestaureEtapeAnnulation(doc, 0);
  EXPECT_EQ(Portees(), 2);
  EXPECT_EQ(gAppels, (std::vector<std::string>{"termine", "termine"}));
}

TEST_F(Annulation, ViewsComeBackOnlyWithTheirFlag) {
  doc->views = IxelNewHandleClear(16, FourCC("vue "));
  doc->currentView = 2;
  ASSERT_TRUE(CaptureEtapeAnnulation(doc, uint32_t{ContenuTout} | uint32_t{AnnulationVues}, 1, false, &ring[1]));
  ASSERT_TRUE(CaptureEtapeAnnulation(doc, ContenuTout, 1, false, &ring[2]));
  EXPECT_EQ(+ring[2].viewsCopy, nullptr);
  IxelSetHandleSize(doc->views, 32);
  doc->currentView = 0;
  RestaureEtapeAnnulation(doc, 2);
  // Step 2 has no copy of the views, so their handle keeps its 32 bytes, yet the view current at
  // the capture, 2, is chosen again.
  EXPECT_EQ(gAppels, (std::vector<std::string>{"vue 2", "termine"}));
  EXPECT_EQ(IxelGetHandleSize(doc->views), 32);
  gAppels.clear();
  RestaureEtapeAnnulation(doc, 1);
  EXPECT_EQ(IxelGetHandleSize(doc->views), 16);
  EXPECT_EQ(gAppels, (std::vector<std::string>{"vue 2", "OnViewsChange", "termine"}));
  EXPECT_EQ(+ring[1].viewIndex, -3);
}

}  // namespace
