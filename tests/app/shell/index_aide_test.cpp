// The help index: menu entries, dialog contexts, the whole interface and the manual's pages
// as plain text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/shell/IndexAide.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/utils/FichiersTemporaires.h"
#include "formats/export/PageImprimable.h"
#include "toolkit/encodings/IxelHtmlText.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"

namespace {

// Reads the whole temporary file from position 0, so where the index builder left the read
// position does not matter. The string is sized from the file and not from a terminator, so zero
// bytes in the index are kept and counted; an empty file gives an empty string without a read.
std::string TexteIndex(int16_t slot) {
  const int32_t taille = TailleFichierTemporaire(slot);
  std::string s(static_cast<size_t>(taille > 0 ? taille : 0), '\0');
  SetPosFichierTemporaire(slot, 0);
  if (taille > 0) LitFichierTemporaire(s.data(), 1, taille, slot);
  return s;
}

// A slot of 0 means that no temporary file is held. A test that builds an index stores the slot in
// this member, so TearDown disposes of the file even when a failed ASSERT leaves the test early.
class IndexAide : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::TempFolder dossier;
  int16_t slot = 0;
  void TearDown() override {
    if (slot != 0) TempDispose(slot);
  }
};

TEST_F(IndexAide, MenuItemsLoseTheirDotsAndShortOnesAreLeftOut) {
  InitMenus();
  MenuRef menu = NewMenu(9001, "Files");
  AppendMenu(menu, "Save...");
  AppendMenu(menu, "OK");
  AppendMenu(menu, "Export");
  // IndexeMenu is given the menu's ID alone, not its handle, so the menu is put in the menu bar
  // before the call.
  InsertMenu(menu, 0);
  slot = CreeFichierTemporaire("Interface", 0);
  ASSERT_NE(slot, 0);
  IndexeMenu(slot, "", 9001);
  const std::string index = TexteIndex(slot);
  // A command is one number: the menu ID in the high 16 bits and the item, counted from 1, in the
  // low ones. Item 1 of menu 9001 gives 9001 * 65536 + 1 = 589889537.
  const std::string commande = "{A" + std::to_string(9001 * 65536 + 1) + "}{TFiles>Save}";
  EXPECT_NE(index.find(commande), std::string::npos) << index;
  EXPECT_NE(index.find("{TFiles>Export}"), std::string::npos) << index;
  EXPECT_EQ(index.find("OK"), std::string::npos) << index;
  EXPECT_EQ(index.find("Save."), std::string::npos) << index;
  // The menu leaves the bar before its record is disposed of, so the bar holds no dead handle.
  DeleteMenu(9001);
  DisposeMenu(menu);
}

TEST_F(IndexAide, ADialogShownByNoTabGetsTheNoTabName) {
  ContexteAide c;
  ContexteDialogueAide(1093, &c);  // a dialog of no command of the table
  EXPECT_STREQ(c.onglet, "????");
  EXPECT_EQ(c.commande, -1);
  EXPECT_STREQ(c.chemin, "Password");
  EXPECT_EQ(c.dialogueReponse, 0);
  ContexteDialogueAide(1127, &c);  // the help search, opened by Help > Search
  EXPECT_EQ(c.commande, 1011 * 65536 + 2);
  EXPECT_STREQ(c.onglet, "????");
}

TEST_F(IndexAide, TheInterfaceIndexHoldsTheDialogItemsWithTheirCommand) {
  int32_t taille = 0;
  slot = ConstruitIndexInterface(&taille);
  ASSERT_NE(slot, 0);
  const std::string index = TexteIndex(slot);
  // The size handed back counts the closing zero byte, which the index always ends with here.
  EXPECT_EQ(static_cast<int32_t>(index.size()), taille);
  ASSERT_FALSE(index.empty());
  EXPECT_EQ(index.back(), '\0');
  EXPECT_NE(index.find("{Nnotevalues.htm}"), std::string::npos);
  // Item 8 of the help search, a check box, reached through Help > Search the help...
  EXPECT_NE(index.find("{A" + std::to_string(1011 * 65536 + 2) + " ???? 1127 8 0 0}"), std::string::npos);
  EXPECT_NE(index.find("\"Whole words\""), std::string::npos);
  // The shortcut-able commands follow the dialogs, each with its key or the no-key text.
  EXPECT_NE(index.find("{A-9998}{T"), std::string::npos);
}

TEST_F(IndexAide, TheInterfaceIndexStartsWithTheTutorialsOfTheInterfaceLanguage) {
  char ici[4096] = "", video[4096] = "";
  GetCurrentFolderPath(ici);
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  InitDossiersUtilisateur();
  ASSERT_EQ(VaDossierVideo(), noErr);
  // VaDossierVideo changes the current folder, so the video path is read while there and the first
  // folder is then restored for what runs next.
  ASSERT_NE(GetCurrentFolderPath(video), 0);
  ChangeToFolderPath(ici);
  const std::string page = std::string(video) + "/tutorials.htm";
  // The interface language is a global shared with other tests; it is put back as soon as the
  // index is built.
  const int16_t langue = LangueProgramme;
  LangueProgramme = 1;
  ASSERT_TRUE(testsupport::WriteFileText(page, "<p>$LANGUE:GB$SECTION:Basics$:one.mov|1|1|o|First notes</p>"
                                               "<p>$LANGUE:FR$:un|1|1|u|Un</p>$FIN:"));
  slot = ConstruitIndexInterface(nullptr);
  LangueProgramme = langue;
  std::remove(page.c_str());
  ASSERT_NE(slot, 0);
  const std::string index = TexteIndex(slot);
  // Position 0 means that the tutorials come before the other entries. The .mov name is indexed as
  // .vot, and the section and the note are joined as "Basics. First notes".
  EXPECT_EQ(index.find("{A-9999}{None.vot}{TBasics. First notes}"), 0u) << index.substr(0, 200);
  EXPECT_EQ(index.find("{Nun.vot}"), std::string::npos);
}

TEST_F(IndexAide, ManualPagesBecomePlainTextAndTextPagesAreLeftOut) {
  const std::string chemin = dossier.path + "/printable.htm";
  testsupport::WriteFileText(chemin,
                             "<html><body>\n"
                             "<!--|STARTPAGE|a.htm|Caf&eacute;|-->caf&eacute; &#233; fish & chips<br>x<BR/>y<b>z</b>\t\n  end"
                             "<!--ENDPAGE-->\n"
                             "<!--|STARTPAGE| notes.txt |Notes|-->secret<!--ENDPAGE-->\n"
                             "<!--|STARTPAGE|b.htm|Quotes|-->\x93q\x94 \x95 &nosuch; &amp<!--ENDPAGE-->\n</body></html>");
  int32_t taille = 0;
  slot = ConstruitIndexManuelDe(chemin.c_str(), &taille);
  ASSERT_NE(slot, 0);
  const std::string index = TexteIndex(slot);
  // Accented letters come out as Mac Roman bytes (0x8E), both forms of br as a carriage return,
  // other tags as nothing, and a run of tab, line end and blanks as one blank. The curly quotes
  // 0x93 and 0x94 become straight ones, the bullet 0x95 becomes 0xA5, and &amp is read even
  // without its semicolon. The zero byte is added as a character, since one inside the literal
  // would end the string.
  EXPECT_EQ(index, std::string("{TCaf\x8E}{Na.htm}caf\x8E \x8E fish & chips\rx\ryz end{E}"
                               "{TQuotes}{Nb.htm}\"q\" \xA5 ? &{E}") +
                       '\0');
  EXPECT_EQ(taille, static_cast<int32_t>(index.size()));
}

TEST_F(IndexAide, EntitiesAndPageMarks) {
  // Names come without the ampersand and semicolon. Decimal 65 and hexadecimal 41 (4 * 16 + 1) are
  // both 'A', while an empty, malformed or too large number gives '?' like an unknown name.
  struct Cas {
    const char* nom;
    unsigned char attendu;
  } const cas[] = {{"eacute", 0x8E}, {"amp", '&'}, {"#65", 'A'}, {"#x41", 'A'}, {"#233", 0x8E},
                   {"nosuch", '?'}, {"", '?'},   {"#", '?'},   {"#12a", '?'}, {"#70000", '?'}};
  for (const Cas& c : cas) EXPECT_EQ(DecodeEntiteHTML(c.nom), c.attendu) << c.nom;
  // A missing manual: no index.
  int32_t taille = 7;
  // The size starts at 7, so the 0 found afterwards shows that the failed call writes it.
  EXPECT_EQ(ConstruitIndexManuelDe((dossier.path + "/absent.htm").c_str(), &taille), 0);
  EXPECT_EQ(taille, 0);
  // A page cut by the end of the file keeps what it has.
  const std::string chemin = dossier.path + "/cut.htm";
  testsupport::WriteFileText(chemin, "<!--|STARTPAGE|p.htm|Title|-->body without end");
  FILE* f = OpenFileExact(chemin.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char titre[kTailleTitrePageImprimable], nom[kTailleNomPageImprimable];
  // Each call reads on from the file's position and returns a new body that the caller disposes
  // of; null means that no page is left, as the second call below shows.
  char* corps = LitPageImprimable(f, titre, nom);
  ASSERT_NE(corps, nullptr);
  EXPECT_STREQ(corps, "body without end");
  EXPECT_STREQ(nom, "p.htm");
  EXPECT_STREQ(titre, "Title");
  IxelDisposePtr(corps);
  EXPECT_EQ(LitPageImprimable(f, titre, nom), nullptr);
  std::fclose(f);
}

}  // namespace
