// The accordion definition editor: its three tabs filled from a definition and read back, the
// push and pull letters of the left-hand tab, a right-hand note that is no note name, and the
// name the save proposes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/Onglets.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/instruments/Instruments.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/language/Messages.h"
#include "engine/tablature/TablatureAccordeon.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"

namespace editeur_accordeon {

std::string Texte(DialogPtr d, int16_t item) {
  char t[256] = "";
  GetTexteItem(d, item, t, sizeof t);
  return t;
}

class EditeurAccordeonTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::ScriptDialogue script;
  int16_t langue = 0;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    langue = LangueProgramme;
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    ResetServicesDialogues();
    LangueProgramme = langue;
  }
  bool Lance(DefinitionAccordeon* def, std::vector<testsupport::PasDialogue> pas) {
    script = testsupport::ScriptDialogue{};
    script.pas = std::move(pas);
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    return EditeAccordeon(def);
  }
};

// Through the three tabs and OK: the names on the first, "C" and "A" for the push and pull
// letters in interface language 2 when the words are empty, a typed bass button on the second;
// on the third a note that is no note name warns "Bad input" and keeps the tab, and the typed
// C4 then becomes the first button's push note. Both row counts follow what was typed.
TEST_F(EditeurAccordeonTest, TheTabsShowTheDefinitionAndTakeWhatWasTypedBack) {
  LangueProgramme = 2;
  DefinitionAccordeon def{};
  std::snprintf(def.NomFr, sizeof def.NomFr, "Diatonique");
  std::snprintf(def.NomGb, sizeof def.NomGb, "Diatonic");
  def.BaseNum = 3;
  def.mainDroite[1][0][1] = 64;
  const int32_t avertissements = GetNbAvertissements();
  std::string lettres, numero, note, nom;
  int16_t ongletRefuse = -1;
  const bool ok = Lance(
      &def, {
                {4, [&](DialogPtr d) { nom = Texte(d, 9) + "/" + Texte(d, 10); }},
                {4,
                 [&](DialogPtr d) {
                   lettres = Texte(d, 9) + Texte(d, 12);
                   SetTexteItem(d, 10, "C");
                   SetTexteItem(d, 11, "C3 E3 G3");
                 }},
                {1,
                 [&](DialogPtr d) {
                   numero = Texte(d, 14);
                   note = Texte(d, 16 + 7);
                   SetTexteItem(d, 15, "xyz");
                 }},
                {1,
                 [&](DialogPtr d) {
                   ongletRefuse = GetOngletCourant(false);
                   SetTexteItem(d, 15, "C4");
                 }},
            });
  ASSERT_TRUE(ok);
  EXPECT_EQ(nom, "Diatonique/Diatonic");
  EXPECT_EQ(lettres, "CA");
  EXPECT_EQ(numero, "3") << "line numbers from the base number";
  EXPECT_FALSE(note.empty()) << "the second line's pull note shown by its name";
  EXPECT_EQ(ongletRefuse, 2) << "the bad note kept the right-hand tab";
  EXPECT_EQ(GetNbAvertissements(), avertissements + 1);
  EXPECT_STREQ(GetDernierAvertissement(), "Bad input");
  EXPECT_EQ(def.mainDroite[0][0][0], 60);
  EXPECT_EQ(def.mainDroite[1][0][1], 64) << "the shown note read back";
  EXPECT_EQ(def.NbRangeesMainDroite, 1);
  EXPECT_STREQ(def.mainGauche[0][0].pousse.nom, "C");
  EXPECT_STREQ(def.mainGauche[0][0].pousse.notes, "C3 E3 G3");
  EXPECT_EQ(def.NbRangeesMainGauche, 1);
}

// Cancel leaves the definition as it was, whatever was typed; the words' own first letters
// label the fields in another language.
TEST_F(EditeurAccordeonTest, CancelKeepsTheDefinitionAndTheWordsGiveTheLetters) {
  LangueProgramme = 0;
  DefinitionAccordeon def{};
  std::snprintf(def.LibPousse, sizeof def.LibPousse, "Zug");
  std::snprintf(def.LibTire, sizeof def.LibTire, "Druck");
  const DefinitionAccordeon avant = def;
  std::string lettres;
  const bool ok = Lance(&def, {
                                  {4, [&](DialogPtr d) { SetTexteItem(d, 9, "Changed"); }},
                                  {2, [&](DialogPtr d) { lettres = Texte(d, 9) + Texte(d, 12); }},
                              });
  EXPECT_FALSE(ok);
  EXPECT_EQ(lettres, "ZD");
  EXPECT_EQ(std::memcmp(&def, &avant, sizeof def), 0);
}

// The save proposes the French name with the extension "acc".
TEST_F(EditeurAccordeonTest, TheSaveProposesTheFrenchNameWithTheAccExtension) {
  DefinitionAccordeon def{};
  std::snprintf(def.NomFr, sizeof def.NomFr, "Diatonique Sol Do");
  std::snprintf(def.NomGb, sizeof def.NomGb, "G/C diatonic");
  char nom[300] = "";
  NomFichierAccordeonPropose(def, nom, sizeof nom);
  EXPECT_STREQ(nom, "Diatonique Sol Do.acc");
}

}  // namespace editeur_accordeon
