// The table of commands against the menus of the resources: every command item has a row
// with a handler or waits in docs/pending.md, and each choice, edit code and dialog leads to
// one row.
#include "app/shell/TableCommandes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/shell/Commandes.h"
#include "app/shell/Menus.h"
#include "support/FilesAndPrograms.h"
#include "support/TestEnvironment.h"

namespace {

// Menus whose items are choices of a dialog's popup, not commands.
bool MenuDeDialogue(int16_t menu) { return menu == kMenuFileTypes || menu == kMenuCodes; }

// Menus the program makes or fills itself, or names by edit codes before their resources
// exist.
bool MenuSansRessource(int16_t menu) {
  for (int16_t m : {kMenuLangues, kMenuUndoHistory, kMenuCodes153, kMenuCodes162, kMenuRecentFiles})
    if (m == menu) return true;
  return false;
}

// The items a menu gets at run time after its fixed ones (the sound bank menu's bases and commands).
bool ItemAjouteAuMenu(ItemMenu choix) { return choix.menu == kMenuSoundBank && choix.item > 3; }

// The Windows menu's first items are put in another order at start: a row names the ordered item.
ItemMenu ItemOrdonne(ItemMenu ressource) {
  if (ressource.menu == kMenuWindows) ressource.item = ItemFenetresOrdonne(ressource.item);
  return ressource;
}

const ItemMenuNomme* ItemDesRessources(ItemMenu choix) {
  if (choix.menu == kMenuWindows) choix.item = ItemFenetresRessource(choix.item);
  for (const ItemMenuNomme& i : kItemsMenus)
    if (i.item == choix) return &i;
  return nullptr;
}

TEST(TableCommandes, EveryCommandItemHasAHandlerOrWaitsInPending) {
  const std::string pending = testsupport::ReadFileText(testsupport::SourceDir() + "/docs/pending.md");
  ASSERT_FALSE(pending.empty());
  int handled = 0;
  for (const ItemMenuNomme& i : kItemsMenus) {
    if (i.separateur || i.sousMenu != 0 || MenuDeDialogue(i.item.menu)) continue;
    const ItemMenu item = ItemOrdonne(i.item);
    const LigneCommande* ligne = LigneDeCommande(item.menu, item.item);
    if (ligne != nullptr && ligne->execute != nullptr) {
      handled++;
      continue;
    }
    EXPECT_NE(pending.find(std::string("`") + i.nom + "`"), std::string::npos)
        << i.nom << " has no handler and no entry in docs/pending.md";
  }
  EXPECT_GT(handled, 100);
}

TEST(TableCommandes, EachChoiceCodeAndDialogLeadsToOneRow) {
  int32_t n = 0;
  const LigneCommande* lignes = LignesCommandes(&n);
  ASSERT_GT(n, 0);
  std::set<int16_t> codes, dialogues;
  for (int32_t k = 0; k < n; k++) {
    const LigneCommande& l = lignes[k];
    SCOPED_TRACE(std::to_string(l.commande.menu) + "/" + std::to_string(l.commande.item));
    if (!MenuSansRessource(l.commande.menu) && !ItemAjouteAuMenu(l.commande)) {
      const ItemMenuNomme* item = ItemDesRessources(l.commande);
      ASSERT_NE(item, nullptr) << "the row names no item of the menus";
      EXPECT_FALSE(item->separateur);
      EXPECT_EQ(item->sousMenu, 0);
    }
    EXPECT_TRUE(l.dernierItem == 0 || l.dernierItem > l.commande.item);
    // No earlier row takes the row's choice.
    EXPECT_EQ(LigneDeCommande(l.commande.menu, l.commande.item), &l);
    for (int16_t code : l.codesEdition) {
      if (code == 0) continue;
      EXPECT_LT(code, 0);
      EXPECT_TRUE(codes.insert(code).second) << "edit code " << code << " on two rows";
      EXPECT_EQ(LigneDeCodeEdition(code), &l);
      // The key dispatcher's code and the menu's shortcut lead to the row's choice.
      int16_t menu = 0, item = 0;
      ASSERT_TRUE(CommandeDeCodeEdition(code, &menu, &item));
      EXPECT_EQ(menu, l.commande.menu);
      EXPECT_EQ(item, l.commande.item);
    }
    for (int16_t id : l.dialogues) {
      if (id == 0) break;
      EXPECT_TRUE(dialogues.insert(id).second) << "dialog " << id << " on two rows";
      EXPECT_EQ(LigneDeDialogue(id), &l);
    }
  }
  EXPECT_EQ(LigneDeCodeEdition(-1), nullptr);
  EXPECT_EQ(LigneDeCodeEdition(0), nullptr);
}

// Runs of items: a row serves the items from its first to its last, and no further.
TEST(TableCommandes, RunsServeTheirItemsOnly) {
  struct Cas {
    ItemMenu choix;
    ItemMenu ligne;  // {0, 0}: none
  } const cas[] = {
      {kCmdZoom800, kCmdZoom800},
      {kCmdZoomPageWidth, kCmdZoom800},
      {ItemMenu{kMenuZoom, static_cast<int16_t>(kCmdZoomPageWidth.item + 1)}, {0, 0}},
      {kCmdDocumentInformationAll, kCmdDocumentInformationAll},
      {kCmdDocumentInformationMemory, kCmdDocumentInformationGeneral},
      {ItemMenu{kMenuDocumentInformation, 2}, {0, 0}},
      {kCmdTransposeDown11Semitones, kCmdTransposeUp2Semitones},
      {kCmdTransposeDownASemitone, kCmdTransposeDownASemitone},
      {kCmdWindowsWindow8, {0, 0}},
      {kCmdWindowsPaletteLauncher, kCmdWindowsPaletteLauncher},
      {ItemMenu{kMenuWindows, 60}, ItemMenu{kMenuWindows, 25}},
      {kCmdFilePrint, {0, 0}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.choix.menu) + "/" + std::to_string(c.choix.item));
    const LigneCommande* l = LigneDeCommande(c.choix.menu, c.choix.item);
    if (c.ligne.menu == 0) {
      EXPECT_EQ(l, nullptr);
    } else {
      ASSERT_NE(l, nullptr);
      EXPECT_EQ(l->commande, c.ligne);
    }
  }
}

}  // namespace
