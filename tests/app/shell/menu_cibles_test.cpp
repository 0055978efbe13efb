// The jump targets' rename dialog and popup, driven through the event queue.
#include "app/shell/MenuCibles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "workspace/Workspace.h"
#include "app/shell/ObservateursShell.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/score/CiblesSaut.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// Each test gets a document with one score of ten measures. The observers and the undo history are
// installed before the document is made. TearDown first removes the scripts, which may point at a
// test's local variables, then clears the undo history while the score still exists, and frees the
// document last.
class MenuCibles : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  void SetUp() override {
    InstalleObservateursModele();
    InstalleHistoriqueAnnulation();
    doc = NouvelEnregistrementDocument();
    score = NouvellePartition(doc);
    doc->currentScore = score;
    while (NbEntreesTableMesures(score) < 10) ASSERT_GT(AjouteEntreesTableMesures(score, 1), 0);
    (*score)->measureCount = 10;
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetPopUpMenuScript(nullptr, nullptr);
    ClearUndoHistory(doc);
    SupprimePartitionDuDocument(doc, doc->currentScore);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
  // Each target is added under a placeholder name that is then overwritten in place, without the
  // rename dialog's clash check. Measures count from 0, and names must fit the field.
  void Pose(std::vector<std::pair<const char*, int16_t>> targets) {
    for (auto [name, m] : targets) {
      const int32_t i = AjouteCible(score, m, "T");
      ASSERT_GE(i, 0);
      std::strcpy(CiblesSaut(score)[i].nom, name);
    }
  }
  std::string Nom(int32_t i) { return CiblesSaut(score)[i].nom; }
  // The rename dialog answers with the text typed, or cancels when it is null.
  bool Renomme(int32_t index, const char* typed) {
    // The script is local and installed by its address, so it serves only the RenommeCible call
    // below. A step runs its action and then hits its item: the name goes into item 3 before item
    // 1 confirms. A null name leaves the script without steps.
    testsupport::ScriptDialogue s;
    if (typed) s.pas = {{1, [typed](DialogPtr d) { SetTexteItemUTF(d, 3, typed); }}};
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return RenommeCible(doc, index);
  }
};

TEST_F(MenuCibles, RenameClashesAreNumberedWithinTheNameField) {
  Pose({{"Coda", 2}, {"Fine", 5}, {"Bis", 7}});
  ASSERT_TRUE(Renomme(1, "Coda"));
  // "Coda" is taken, so the first number tried is 2; the next rename finds that one taken too and
  // gets 3.
  EXPECT_EQ(Nom(1), "Coda - 2");
  ASSERT_TRUE(Renomme(2, "Coda"));
  EXPECT_EQ(Nom(2), "Coda - 3");
  // its own name is no clash
  ASSERT_TRUE(Renomme(0, "Coda"));
  EXPECT_EQ(Nom(0), "Coda");
  EXPECT_FALSE(Renomme(0, nullptr));
  EXPECT_EQ(Nom(0), "Coda");

  // a long name that clashes gives way to the number at a character boundary
  std::string longue(250, 'a');
  // Each accented letter takes two bytes, so the name is 254 bytes long and " - 2" would make it
  // 258. Both letters are dropped, giving 250 + 4 = 254 bytes; a cut after 251 or 253 bytes would
  // leave half a character.
  longue += "\xC3\xA9\xC3\xA9";
  std::strcpy(CiblesSaut(score)[0].nom, longue.c_str());
  ASSERT_TRUE(Renomme(1, longue.c_str()));
  EXPECT_EQ(Nom(0), longue);
  EXPECT_EQ(Nom(1), std::string(250, 'a') + " - 2");
}

TEST_F(MenuCibles, CancellingANewTargetLeavesTheList) {
  Pose({{"Coda", 2}, {"Fine", 5}});
  // The list is kept as raw bytes, so the comparison also catches a changed order or field, not
  // just a changed count.
  std::vector<char> avant(static_cast<size_t>(IxelGetHandleSize((*score)->jumpTargets)));
  std::memcpy(avant.data(), *(*score)->jumpTargets, avant.size());
  testsupport::ScriptDialogue s;
  s.pas = {{2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  NouvelleCible(doc, 3);
  ASSERT_EQ(static_cast<size_t>(IxelGetHandleSize((*score)->jumpTargets)), avant.size());
  EXPECT_EQ(std::memcmp(avant.data(), *(*score)->jumpTargets, avant.size()), 0);

  // confirmed, the new target is named and sorted in
  testsupport::ScriptDialogue t;
  t.pas = {{1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &t);
  NouvelleCible(doc, 3);
  ASSERT_EQ(NbCibles(score), 3);
  // The name offered uses the measure as shown to the user, 3 + 1 = 4. Measure 3 lies between 2
  // and 5, so the target is sorted in at index 1.
  EXPECT_EQ(Nom(1), "Target #4");
  EXPECT_EQ(CiblesSaut(score)[1].mesure, 3);
}

// The popup on a selection whose first measure holds a target: what it offers, and a choice.
TEST_F(MenuCibles, PopupOffersTheCommandsOfTheTargetHere) {
  Pose({{"Coda", 2}, {"Fine", 5}});
  (*score)->selectionStart = (*score)->selectionEnd = GetTempsDebutMesure(score, 5);
  // Carries data both ways through the script's user pointer: the texts and states seen in the
  // menu, and the item to choose.
  struct Vu {
    std::vector<std::string> textes;
    std::vector<bool> actifs;
    int16_t choix;
  } vu{{}, {}, 0};
  SetPopUpMenuScript(
      [](MenuRef menu, void* user) -> int16_t {
        Vu* v = static_cast<Vu*>(user);
        for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
          char t[256];
          GetMenuItemTextUTF8(menu, i, t, sizeof t);
          v->textes.push_back(t);
          v->actifs.push_back(EstItemPopupActif(menu, i));
        }
        return v->choix;
      },
      &vu);
  // The two targets take items 1 and 2, and the deletion is the seventh item after them, so item
  // 9. The script reads the value when the popup opens, so setting it after the installation is
  // soon enough.
  vu.choix = 2 + 7;  // delete the target here
  PopupCibles(doc, (100 << 16) | 80);
  ASSERT_EQ(vu.textes.size(), 13u);
  EXPECT_EQ(vu.textes[1], "Fine (measure 6)");
  EXPECT_EQ(vu.textes[3], "Add a target on measure 6");
  // Items 3, 4 and 12 are inactive. Item 4, textes[3], would add a target on measure 6, which
  // already holds "Fine".
  EXPECT_EQ(vu.actifs, (std::vector<bool>{true, true, false, false, true, true, true, true, true, true, true,
                                          false, true}));
  ASSERT_EQ(NbCibles(score), 1);
  EXPECT_EQ(Nom(0), "Coda");
}

}  // namespace
