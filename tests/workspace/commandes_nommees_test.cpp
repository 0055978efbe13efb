// The named commands: the edit codes' names against the program's resources and the shipped
// shortcuts, the lookups by name, and every way in reaching the handlers the shell registers.
#include "workspace/Workspace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/prefs/RaccourcisClavier.h"
#include "app/shell/Commandes.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/TestEnvironment.h"
#include "tests/workspace/ShellInstalle.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

class CommandesNommees : public workspacetest::ShellInstalle {
 protected:
  // Tests here swap the registered handlers for recorders or for none, so the shell's own are put
  // back after each.
  void TearDown() override { InstalleExecuteursCommandes(); }
};

// What the recording handlers were given.
struct Appels {
  // An edit call adds to codes and documents together, so the same index in both belongs to one
  // call.
  std::vector<ItemMenu> menus;
  std::vector<int32_t> codes;
  std::vector<DocumentPartition*> documents;
};
// Global because the recording lambdas capture nothing and have no other way to reach it.
Appels gAppels;

void Enregistreurs() {
  gAppels = Appels{};
  ExecuteursCommandes e{};
  e.menu = [](ItemMenu c) { gAppels.menus.push_back(c); };
  e.edition = [](DocumentPartition* doc, int32_t code, const char*, bool, uint16_t) -> int16_t {
    gAppels.codes.push_back(code);
    gAppels.documents.push_back(doc);
    // A nonzero result reports the code as handled; ExecuteEdition gives 0 when no handler is
    // registered.
    return 1;
  };
  EnregistreExecuteursCommandes(e);
}

TEST_F(CommandesNommees, EachNamedEditCodeIsTheProgramsShortcutCommandOfItsNumber) {
  int32_t n = 0;
  for (const CodeEditionNomme& c : kCodesEdition) {
    SCOPED_TRACE(c.nom);
    // A code's text sits at position code + 1001 of the list, so a string inserted there would
    // shift the text of the codes after it.
    EXPECT_STREQ(GetChaineListeProgramme(kListeNomsCommandes, static_cast<int16_t>(c.code + 1001)), c.texte);
    // Comparing addresses also catches a code listed twice, as the lookup could return only one of
    // the two rows.
    EXPECT_EQ(CodeEditionNommeDe(c.code), &c);
    ++n;
  }
  // The list runs from the first named code without a gap to the last a shortcut can name.
  EXPECT_EQ(kCodesEdition[0].code, kEditClear);
  // With distinct codes in rising order this holds only if there is no gap: codes 5, 6, 7 give 3 =
  // 7 - 5 + 1, while 5, 7 give 2 against 3.
  EXPECT_EQ(n, kCodesEdition[n - 1].code - kEditClear + 1);
  EXPECT_EQ(CodeEditionNommeDe(static_cast<int16_t>(kEditClear - 1)), nullptr);
  EXPECT_EQ(CodeEditionNommeDe(static_cast<int16_t>(kCodesEdition[n - 1].code + 1)), nullptr);
}

TEST_F(CommandesNommees, EveryEditCodeOfTheShippedShortcutsHasANameAndARow) {
  const std::string texte = testsupport::ReadFileText(testsupport::SourceDir() + "/resources/Keyboards/default.kbd");
  ASSERT_FALSE(texte.empty());
  ASSERT_TRUE(LitTexteRaccourcis(texte.data(), texte.size()));
  int32_t commandes = 0;
  for (int16_t i = 0; i < NbRaccourcis(); ++i) {
    const ToucheClavier* t = GetRaccourci(i);
    if (t->commande >= kCodePremiereNote) continue;  // a note
    SCOPED_TRACE(t->commande);
    const CodeEditionNomme* c = CodeEditionNommeDe(static_cast<int16_t>(t->commande));
    ASSERT_NE(c, nullptr) << "the shortcut names an edit code outside the named list";
    EXPECT_EQ(CodeEditionDeNom(c->texte), c);
    EXPECT_TRUE(CodeEditionServi(c->code)) << c->nom << " has no row";
    ++commandes;
  }
  // Guards against a pass on a table with few or no commands, where the loop would check next to
  // nothing.
  EXPECT_GT(commandes, 25);
}

TEST_F(CommandesNommees, TheRowsServeTheTableTheCaretTheModesAndTheMenusButNotTheUnused) {
  // Being served depends on the code, not the name: kEditUnused831 is served and kEditUnused887
  // below is not.
  for (int16_t code : {kEditCursorLeft, kEditStartOfScore, kEditZoom288, kEditWholeNote, kEditSixtyFourthNote,
                       kEditFret9, kEditCaretUp, kEditPropertiesOfTheSymbolAtTheCaret, kEditEditMode11, kEditRest,
                       kEditUndo, kEditNew, kEditPalettes, kEditUnused831})
    EXPECT_TRUE(CodeEditionServi(code)) << CodeEditionNommeDe(code)->nom;
  EXPECT_FALSE(CodeEditionServi(kEditUnused887));
  EXPECT_FALSE(CodeEditionServi(static_cast<int16_t>(kCodePremiereNote)));
}

TEST_F(CommandesNommees, NamesFindTheirCommandsAndOthersFindNone) {
  ASSERT_NE(CodeEditionDeNom("kEditCursorLeft"), nullptr);
  EXPECT_EQ(CodeEditionDeNom("kEditCursorLeft")->code, kEditCursorLeft);
  // The command's text is matched without regard to case, but as a whole: Cursor alone finds
  // nothing.
  ASSERT_NE(CodeEditionDeNom("cursor LEFT"), nullptr);
  EXPECT_EQ(CodeEditionDeNom("cursor LEFT")->code, kEditCursorLeft);
  EXPECT_EQ(CodeEditionDeNom("Zoom 288%")->code, kEditZoom288);
  EXPECT_EQ(CodeEditionDeNom("Cursor"), nullptr);
  EXPECT_EQ(CodeEditionDeNom(nullptr), nullptr);
  ASSERT_NE(CommandeMenuDeNom("kCmdEditUndo"), nullptr);
  EXPECT_EQ(CommandeMenuDeNom("kCmdEditUndo")->item, kCmdEditUndo);
  // A separator is no command, and a menu item is named by its constant alone.
  for (const ItemMenuNomme& i : kItemsMenus) {
    if (!i.separateur) continue;
    EXPECT_EQ(CommandeMenuDeNom(i.nom), nullptr) << i.nom;
  }
  EXPECT_EQ(CommandeMenuDeNom("Undo"), nullptr);
}

TEST_F(CommandesNommees, ANamedCommandRunsThroughTheRegisteredHandlerOnTheActiveDocument) {
  DocumentPartition* doc = CreeFenetreDocument(0);
  ASSERT_NE(doc, nullptr);
  // The edit codes go to the active document, the front visible one, so a window left hidden would
  // not receive them.
  IxelShowWindow(&doc->window->window);
  Enregistreurs();
  EXPECT_TRUE(ExecuteCommandeNommee("kCmdEditUndo"));
  EXPECT_TRUE(ExecuteCommandeNommee("Cursor left"));
  EXPECT_TRUE(ExecuteCommandeNommee("kEditZoomIn"));
  EXPECT_FALSE(ExecuteCommandeNommee("kCmdNothing"));
  EXPECT_FALSE(ExecuteCommandeNommee(nullptr));
  // An unknown or null name returns false and reaches no handler, so the records come from the
  // three good names alone: one menu command and two edit codes.
  ASSERT_EQ(gAppels.menus.size(), 1u);
  EXPECT_EQ(gAppels.menus[0], kCmdEditUndo);
  EXPECT_EQ(gAppels.codes, (std::vector<int32_t>{kEditCursorLeft, kEditZoomIn}));
  EXPECT_EQ(gAppels.documents, (std::vector<DocumentPartition*>{doc, doc}));
  // Repeat and the menu choice reach the same handler by the command's name.
  ChoixMenu((static_cast<int32_t>(kCmdEditCopy.menu) << 16) | kCmdEditCopy.item);
  // Repeats the Copy just chosen from the menu, which brings the recorded menu commands from 1 to
  // 3.
  RepeteDerniereCommande();
  ASSERT_EQ(gAppels.menus.size(), 3u);
  EXPECT_EQ(gAppels.menus[1], kCmdEditCopy);
  EXPECT_EQ(gAppels.menus[2], kCmdEditCopy);
  // Without handlers nothing runs and no code is served.
  EnregistreExecuteursCommandes(ExecuteursCommandes{});
  ExecuteItemMenu(kCmdEditUndo);
  EXPECT_EQ(ExecuteEdition(doc, kEditZoomIn), 0);
  EXPECT_FALSE(CodeEditionServi(kEditZoomIn));
  // Still 3: with nothing registered, ExecuteItemMenu drops the command and does not send it to
  // the earlier recorder.
  EXPECT_EQ(gAppels.menus.size(), 3u);
  FermeDocument(doc);
}

}  // namespace
