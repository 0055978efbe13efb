// The workspace's open documents and active document, and the input state it holds and
// sums up with the note values and the caret.
#include "workspace/Workspace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/shell/FenetresDocuments.h"
#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Partition.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/SaisieCourante.h"
#include "support/ScoreHelpers.h"
#include "tests/workspace/ShellInstalle.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

class EspaceTravail : public workspacetest::ShellInstalle {
 protected:
  void SetUp() override {
    ShellInstalle::SetUp();
    ResetFenetresDocuments();
  }
  void TearDown() override {
    for (DocumentPartition* d : docs)
      if (GetDocumentOfWindow(d->window != nullptr ? &d->window->window : nullptr) == d) FermeDocument(d);
    ResetFenetresDocuments();
  }
  DocumentPartition* Nouveau(bool visible) {
    DocumentPartition* d = CreeFenetreDocument(0);
    if (d == nullptr) return nullptr;
    docs.push_back(d);
    if (visible) IxelShowWindow(&d->window->window);
    return d;
  }
  std::vector<DocumentPartition*> docs;
};

TEST_F(EspaceTravail, OpenDocumentsComeFrontFirstAndTheActiveOneFollowsTheWindows) {
  EXPECT_EQ(DocumentsOuverts(nullptr, 0), 0);
  EXPECT_EQ(DocumentDevant(), nullptr);
  DocumentPartition* a = Nouveau(true);
  DocumentPartition* b = Nouveau(true);
  DocumentPartition* cache = Nouveau(false);
  ASSERT_TRUE(a != nullptr && b != nullptr && cache != nullptr);
  DocumentPartition* liste[3] = {};
  ASSERT_EQ(DocumentsOuverts(liste, 3), 3);
  EXPECT_EQ(liste[0], cache);
  EXPECT_EQ(liste[1], b);
  EXPECT_EQ(liste[2], a);
  // A short list still gives the whole count and writes no further than asked.
  DocumentPartition* un[2] = {nullptr, nullptr};
  EXPECT_EQ(DocumentsOuverts(un, 1), 3);
  EXPECT_EQ(un[0], cache);
  EXPECT_EQ(un[1], nullptr);
  // The active document is the front visible one; a window brought forward takes its place.
  EXPECT_EQ(DocumentDevant(), b);
  EXPECT_EQ(DocumentFenetreDevant(), cache);
  IxelSelectWindow(&a->window->window);
  EXPECT_EQ(DocumentDevant(), a);
  FermeDocument(a);
  docs.erase(docs.begin());
  EXPECT_EQ(DocumentDevant(), b);
  EXPECT_EQ(DocumentsOuverts(nullptr, 0), 2);
  std::strcpy(b->path, "/scores/Shown.vor");
  EXPECT_EQ(DocumentVisibleDeNomFichier("shown.VOR"), b);
  EXPECT_EQ(DocumentVisibleDeNomFichier(nullptr), nullptr);
}

TEST_F(EspaceTravail, TheSummaryHoldsTheNoteValuesTheChoicesAndTheCaret) {
  ResumeSaisie r = LitResumeSaisie();
  EXPECT_EQ(r.modeEdition, 1);
  EXPECT_EQ(r.decalageOctave, 0);
  EXPECT_EQ(r.alteration, 2);
  EXPECT_EQ(r.porteeCurseur, -1);
  EXPECT_EQ(r.tempsCurseur, -1);
  SetDureeBrute(20160);
  SetTypePointeDuree(1);
  EtatSaisieCourant().alteration = 3;
  EtatSaisieCourant().modeEdition = 4;
  EtatSaisieCourant().decalageOctave = -2;
  DocumentPartition* doc = Nouveau(true);
  ASSERT_NE(doc, nullptr);
  PartitionHandle score = doc->currentScore;
  (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = 0;
  (*score)->selectionStart = (*score)->selectionEnd = 40320;
  r = LitResumeSaisie();
  EXPECT_EQ(r.duree, 30240);  // a dotted eighth
  EXPECT_FALSE(r.silence);
  EXPECT_FALSE(r.nolet);
  EXPECT_EQ(r.alteration, 3);
  EXPECT_EQ(r.modeEdition, 4);
  EXPECT_EQ(r.decalageOctave, -2);
  EXPECT_EQ(r.porteeCurseur, 0);
  EXPECT_EQ(r.tempsCurseur, 40320);
  // A tuplet in force is part of the summary, its ratio byte with it.
  TupletRecord t = TupletRecordInitial(0);
  SetRatioDuree(t);
  r = LitResumeSaisie();
  EXPECT_TRUE(r.nolet);
  EXPECT_EQ(r.ratioNolet, t.ratio);
  EXPECT_NE(r.duree, 30240);
}

}  // namespace
