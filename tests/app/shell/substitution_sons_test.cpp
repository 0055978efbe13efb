// Sound substitution: the rows of both lists, the lines a choice writes, and the dialog's
// Clear all, Revert, Cancel and a file that cannot be written.
#include "app/shell/SubstitutionSons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/samples/BaseSons.h"
#include "support/DialogScript.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace substitution_sons_test {

// The last field is the sound's replacement, -1 for none. Only rows whose first field is 0 can be
// replaced, so Strings and Pad are absent from the left list but still offered on the right. Bank
// A starts replaced by 20630, which is not the first sound of an entry, so that the rounding down
// to 20625 shows.
const SonInstrument kSons[] = {
    {0, "Piano", 1, -1},      {1, "Strings", 2, -1}, {0, "Flute", 3, -1}, {2, "Pad", 4, -1},
    {0, "Bank A", 20375, 20630}, {0, "Bank B", 20625, -1},
};
// The first field marks an installed entry. Bank C, with 0, still gets a row on the right. The
// last field leads to the sound written in a line: entry 3 gives 20375 and entry 5 gives 20625.
const EntreeBanqueSons kEntrees[] = {{1, "Bank A", 3}, {0, "Bank C", 4}, {1, "Bank B", 5}};

// Copies the bytes out of the handle, so a list taken before a dialog keeps its values whatever
// the dialog then does to the block.
std::vector<uint8_t> Liste() {
  Handle h = GetListeSonsInstruments();
  return std::vector<uint8_t>(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + IxelGetHandleSize(h));
}

class SubstitutionSons : public ::testing::Test {
 protected:
  RessourcesApplication res;
  ServicesDialogues services{};
  testsupport::DossierUtilisateur utilisateur;
  void SetUp() override {
    // The table in force is copied by value before the next line replaces it with an empty one;
    // TearDown installs the copy again.
    services = *static_cast<const ServicesDialogues*>(TableServicesDialogues().courante);
    InstalleServicesDialogues(ServicesDialogues{});
    ResetServicesDialogues();
    utilisateur.Installe();
    DefinitBanqueSons("Bank.sbk", kSons, 6, kEntrees, 3);
  }
  void TearDown() override {
    // Ends a substitution left open when a failed ASSERT stops a test between PrepareSubstitution
    // and its own TermineSubstitution.
    TermineSubstitution(true);
    DefinitBanqueSons("", nullptr, 0, nullptr, 0);
    SetDialogScript(nullptr, nullptr);
    utilisateur.Retire();
    InstalleServicesDialogues(services);
  }
  // The script is handed over by address and stays installed after the call, until TearDown or the
  // next Lance replaces it.
  bool Lance(testsupport::ScriptDialogue& s) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return EditeSubstitutionSons();
  }
  std::string Fichier() const { return utilisateur.Fichier("Bank.cfg"); }
};

TEST_F(SubstitutionSons, WithoutInstalledEntriesOnlyGeneralSoundsAreListed) {
  ASSERT_TRUE(PrepareSubstitution());
  EXPECT_EQ(NbLignesRemplacees(), 4);    // Piano, Flute, Bank A, Bank B
  EXPECT_EQ(NbLignesRemplacantes(), 7);  // four general sounds, three entries
  TermineSubstitution(true);
  // The only entry is marked 0. With n = 1 it adds a fifth row on the right, but the bank sounds
  // stay off the left list just as with no entry.
  const EntreeBanqueSons absentes[] = {{0, "Bank A", 3}};
  for (int16_t n : {0, 1}) {
    DefinitBanqueSons("Bank.sbk", kSons, 6, absentes, n);
    ASSERT_TRUE(PrepareSubstitution());
    EXPECT_EQ(NbLignesRemplacees(), 2) << n;
    EXPECT_EQ(NbLignesRemplacantes(), 4 + n) << n;
    TermineSubstitution(true);
  }
}

TEST_F(SubstitutionSons, EachChoiceWritesItsLine) {
  // gauche and droite are row numbers, not sound numbers. Left row 1 is Flute, since Strings is
  // skipped; right rows 0 to 3 are the general sounds and 4 to 6 the entries. So {1, 3} writes "3
  // 4", the numbers of Flute and Pad.
  struct Cas {
    int16_t gauche, droite;
    const char* texte;
    int16_t montre;
  } cas[] = {
      {0, 0, "20375 20625\n", 0},          // a sound's own row writes no line
      {0, 2, "1 3\n20375 20625\n", 2},     // Piano by Flute
      {1, 3, "3 4\n20375 20625\n", 3},     // Flute by Pad
      {2, 6, "20375 20625\n", 6},          // Bank A by entry 5 (Bank B)
      {3, 4, "20375 20625\n20625 20375\n", 4},  // Bank B by entry 3
      {2, 1, "20375 20625\n", 6},          // a general sound for a bank sound: nothing
  };
  for (const Cas& c : cas) {
    // Sets the bank again on each turn, so that no case starts from the choice of the one before.
    DefinitBanqueSons("Bank.sbk", kSons, 6, kEntrees, 3);
    ASSERT_TRUE(PrepareSubstitution());
    // Bank A starts replaced by 20630, written rounded down to its entry's first sound.
    EXPECT_EQ(LigneRemplacante(2), 4 + 2);
    ChoisitRemplacant(c.gauche, c.droite);
    EXPECT_EQ(TexteSubstitution(), c.texte) << c.gauche << " " << c.droite;
    EXPECT_EQ(LigneRemplacante(c.gauche), c.montre) << c.gauche << " " << c.droite;
    TermineSubstitution(true);
  }
}

TEST_F(SubstitutionSons, ClearAllThenOkWritesAnEmptyFileAndCancelPutsTheListBack) {
  const std::vector<uint8_t> avant = Liste();
  testsupport::ScriptDialogue annule;
  // Each step presses a dialog item: 1 is OK, 2 Cancel, 3 Revert and 4 Clear all.
  annule.pas = {{4, nullptr}, {2, nullptr}};
  EXPECT_FALSE(Lance(annule));
  EXPECT_EQ(Liste(), avant);
  EXPECT_FALSE(FileExists(Fichier().c_str()));

  testsupport::ScriptDialogue ok;
  ok.pas = {{4, nullptr}, {1, nullptr}};
  EXPECT_TRUE(Lance(ok));
  ASSERT_TRUE(FileExists(Fichier().c_str()));
  // Clear all leaves an existing file with no lines, unlike Revert, which removes the file.
  EXPECT_EQ(testsupport::ReadFileText(Fichier()), "");
  const SonInstrument* sons = reinterpret_cast<const SonInstrument*>(*GetListeSonsInstruments());
  for (int i = 0; i < 6; i++) EXPECT_EQ(sons[i].replacement, -1) << i;
}

TEST_F(SubstitutionSons, RevertDeletesTheFileOnlyOnOk) {
  testsupport::WriteFileText(Fichier(), "1 3\n");
  testsupport::ScriptDialogue annule;
  annule.pas = {{3, nullptr}, {2, nullptr}};
  EXPECT_FALSE(Lance(annule));
  EXPECT_EQ(testsupport::ReadFileText(Fichier()), "1 3\n");
  // Row 4 is Bank A. After Cancel it holds 20630 as in kSons, not the 20625 a written line would
  // carry.
  EXPECT_EQ(reinterpret_cast<const SonInstrument*>(*GetListeSonsInstruments())[4].replacement, 20630);

  testsupport::ScriptDialogue ok;
  ok.pas = {{3, nullptr}, {1, nullptr}};
  EXPECT_TRUE(Lance(ok));
  EXPECT_FALSE(FileExists(Fichier().c_str()));
}

TEST_F(SubstitutionSons, AFileThatCannotBeWrittenIsReportedAndTheDialogStays) {
  // A folder under the file's own name makes opening it for writing fail.
  utilisateur.config.MakeFolder("Vorlane/Bank.cfg");
  const int32_t avant = GetNbAvertissements();
  testsupport::ScriptDialogue s;
  bool ouvert = false;
  // The second step runs only if the dialog is still open after the refused OK; its Cancel then
  // ends the dialog, hence the false result.
  s.pas = {{1, nullptr}, {2, [&](DialogPtr) { ouvert = true; }}};
  EXPECT_FALSE(Lance(s));
  EXPECT_TRUE(ouvert);
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  EXPECT_NE(std::string(GetDernierAvertissement()).find("Bank.cfg"), std::string::npos);
}

}  // namespace substitution_sons_test
