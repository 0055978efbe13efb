// The menu palette: which buttons can run (no score, a protected score, a selection, the
// clipboard) and an option button's click, which runs its command and shows the other state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteMenu.h"
#include "app/shell/FenetresDocuments.h"
#include "workspace/Workspace.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Evenements.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

class PaletteMenu : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;
  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    ZeroScrap();
    EnregistrePalettes();
  }
  void TearDown() override {
    for (DocumentPartition* x : docs) FermeDocument(x);
    testsupport::DefaitMenusEtFenetres();
    ZeroScrap();
    CloseResFile(langue);
  }
  static std::vector<int16_t> Actifs() {
    std::vector<int16_t> v;
    for (int16_t item = 2; item <= 31; ++item)
      if (IsItemMenuActif(item)) v.push_back(item);
    return v;
  }
};

TEST_F(PaletteMenu, WithoutAScoreOnlyFileOptionsAndResetCanRun) {
  ASSERT_EQ(GetDocumentDevant(), nullptr);
  EXPECT_EQ(Actifs(), (std::vector<int16_t>{2, 3, 27, 28, 31}));
  OuvrePaletteId(6009);
  ASSERT_TRUE(IsPaletteOuverte(6009));
  EXPECT_EQ(EtatItemPalette(TrouvePalette(6009), 8), -1) << "cut is dimmed";
}

TEST_F(PaletteMenu, AScoreEnablesByItsSelectionClipboardUndoStepsAndProtection) {
  DocumentPartition* d = testsupport::NouveauDocumentMontre(docs);
  ASSERT_NE(d, nullptr);
  // A fresh score: nothing selected, nothing to paste, nothing to undo.
  std::vector<int16_t> actifs = Actifs();
  for (int16_t item : {2, 3, 4, 5, 6, 26, 27, 28, 29, 31})
    EXPECT_NE(std::find(actifs.begin(), actifs.end(), item), actifs.end()) << item;
  for (int16_t item : {7, 8, 9, 10, 11, 14, 18, 30})
    EXPECT_EQ(std::find(actifs.begin(), actifs.end(), item), actifs.end()) << item;

  const char note[4] = {1, 2, 3, 4};
  PutScrap(sizeof note, FourCC("Note"), note);
  EXPECT_TRUE(IsItemMenuActif(10)) << "paste";
  EXPECT_TRUE(IsItemMenuActif(11)) << "paste special";

  (*d->currentScore)->measureSelection = 1;
  EXPECT_TRUE(IsItemMenuActif(8)) << "cut";
  EXPECT_TRUE(IsItemMenuActif(19)) << "up a semitone";
  (*d->currentScore)->measureSelection = 0;

  // An undo step enables undo (item 7); undone, it enables redo (item 30) and dims undo.
  ASSERT_TRUE(RememberUndoStep(d, ContenuTout, 7, 0));
  EXPECT_TRUE(IsItemMenuActif(7)) << "undo";
  EXPECT_FALSE(IsItemMenuActif(30)) << "redo";
  UndoLastStep(d, 0);
  EXPECT_FALSE(IsItemMenuActif(7)) << "undo after undoing the only step";
  EXPECT_TRUE(IsItemMenuActif(30)) << "redo";
  ClearUndoHistory(d);

  // Protected against editing: new and open too are dimmed, though they need no score.
  d->fichier.protection[0] = 1;
  d->fichier.protection[GardeEdition] = 1;
  ASSERT_TRUE(IsEditionProtegee(d, false));
  EXPECT_FALSE(IsItemMenuActif(2));
  EXPECT_FALSE(IsItemMenuActif(3));
  EXPECT_FALSE(IsItemMenuActif(26));
  EXPECT_TRUE(IsItemMenuActif(27));
  d->fichier.protection[0] = 0;
  d->fichier.protection[GardeEdition] = 0;
}

TEST_F(PaletteMenu, TheStrictMeasuresButtonRunsItsCommandAndShowsTheOtherState) {
  OuvrePaletteId(6009);
  PaletteRecord* p = TrouvePalette(6009);
  ASSERT_NE(p->Fenetre, nullptr);
  const bool avant = EditeMesureStrict();
  EXPECT_EQ(EtatItemPalette(p, 27), avant ? 1 : 0);
  ExecuteItemPalette(6009, 27);
  EXPECT_NE(EditeMesureStrict(), avant) << "the menu command ran";
  EXPECT_EQ(EtatItemPalette(p, 27), avant ? 0 : 1);
  ExecuteItemPalette(6009, 27);
  EXPECT_EQ(EditeMesureStrict(), avant);
  // A dimmed button does nothing.
  ExecuteItemPalette(6009, 8);
  EXPECT_EQ(GetDocumentDevant(), nullptr);
}

}  // namespace
