// The singing voice dialog driven through the event queue over a small voice table: the voice
// looked up for a staff without one, the gender and language filters, the language popup,
// the two knobs that form a range, and OK and Cancel on the staff's singing block.
#include "engine/dialogs/tools/DialogueVoixChant.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/score/Portee.h"
#include "support/DialogScript.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"
#include "support/ScriptPopup.h"

namespace {

struct VoixTest {
  const char* nom;
  int16_t genre;
  const char* langue;
};
// Voice numbers start at 1, so Ann is 1 and Dee is 4. "en" and "EN" differ in case on purpose, and
// no voice has gender 0.
const VoixTest kVoixTest[] = {{"Ann", 2, "en"}, {"Bob", 1, "EN"}, {"Cid", 1, "fr"}, {"Dee", 2, "fr"}};

// The lookups asked for, in order, and the number of times the staff's singing was marked as out
// of date.
struct AppelsVoix {
  std::vector<std::string> recherches;
  int chantsSales = 0;
};
AppelsVoix gAppelsVoix;

class DialogueVoixChantTest : public ScoreFixture {
 protected:
  RessourcesApplication res;
  PorteeHandle staff = nullptr;
  testsupport::ScriptDialogue script;
  testsupport::ScriptPopup popup;

  void SetUp() override {
    gAppelsVoix = {};
    MakeScore(1);
    staff = AddStaff();
    InstalleRappelsVoixChant(RappelsVoixChant{
        .infoVoix =
            [](int16_t n, InfoVoix* out) {
              // Numbers outside the table give false and leave the output untouched.
              if (n < 1 || n > 4) return false;
              *out = InfoVoix{};
              std::snprintf(out->nom, sizeof out->nom, "%s", kVoixTest[n - 1].nom);
              out->genre = kVoixTest[n - 1].genre;
              std::snprintf(out->langue, sizeof out->langue, "%s", kVoixTest[n - 1].langue);
              std::snprintf(out->champ3, sizeof out->champ3, "x");
              return true;
            },
        .chercheVoix =
            [](int16_t mode, const char* name, const char* language, int16_t gender) {
              // The arguments are joined without separators, and the answer is the same for every
              // request: voice 3, Cid.
              gAppelsVoix.recherches.push_back(std::to_string(mode) + name + language + std::to_string(gender));
              return int16_t{3};
            },
        .detecteLangue = nullptr,
        .prononce = nullptr});
    EngineHooks h{};
    h.markPartSungDirty = [](PorteeHandle) { ++gAppelsVoix.chantsSales; };
    InstallEngineHooks(h);
    // The script and the popup are members installed by address, so a test only fills them in and
    // can reset the script without installing it again.
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    SetPopUpMenuScript(testsupport::RepondPopup, &popup);
  }
  void TearDown() override {
    SetPopUpMenuScript(nullptr, nullptr);
    SetDialogScript(nullptr, nullptr);
  }
  // Goes through the staff's handle at each use, so no reference is kept while a dialog runs.
  BlocChantPortee& Bloc() { return (*staff)->singingState.bloc; }
  // Reads the rows of the dialog's current list. The tests call it from a step, before the button
  // of that step is pressed.
  static std::vector<std::string> Lignes() {
    std::vector<std::string> out;
    for (int16_t r = 0; r < NbLignesListe(GetListeVoixChant()); ++r) {
      char t[256];
      GetListeLigneTexte(GetListeVoixChant(), r, t);
      out.push_back(t);
    }
    return out;
  }
};

}  // namespace

TEST_F(DialogueVoixChantTest, AStaffWithoutAVoiceGetsTheLookedUpOneAndOkStoresTheBlock) {
  // The voice is left unset, which is what makes the dialog look one up; the mode 3 is the first
  // figure of the request checked below.
  Bloc().tete.mode = 3;
  int16_t choisie = -1;
  std::vector<std::string> lignes;
  script.pas = {{3, nullptr},
                {1, [&](DialogPtr) {
                   lignes = Lignes();
                   // Turns the selected row into a voice number, as rows and voices are counted
                   // differently: Cid is row 2 and voice 3.
                   choisie = GetVoixLigneChant(GetListeSelection(GetListeVoixChant()));
                 }}};
  EXPECT_TRUE(DialogueVoixChant(staff));
  EXPECT_EQ(gAppelsVoix.recherches, (std::vector<std::string>{"3-1"}));
  // The languages appear as each voice spells them, with "EN" kept for Bob.
  EXPECT_EQ(lignes, (std::vector<std::string>{"Ann en x", "Bob EN x", "Cid fr x", "Dee fr x"}));
  EXPECT_EQ(choisie, 3);
  EXPECT_EQ(Bloc().voix, 3);
  EXPECT_EQ(Bloc().tete.chante, 1);
  // One OK marks the singing once.
  EXPECT_EQ(gAppelsVoix.chantsSales, 1);
  // The chosen voice's gender and language become the filters of the next opening.
  EXPECT_EQ(GetFiltreGenreVoix(), 1);
  EXPECT_STREQ(GetFiltreLangueVoix(), "fr");
}

TEST_F(DialogueVoixChantTest, FiltersThatNoVoicePassesEmptyTheListAndOkKeepsTheVoice) {
  Bloc().voix = 2;
  // Filled beforehand, so an empty result has to come from reading the list.
  std::vector<std::string> lignes = {"?"};
  popup.answer = 3;  // "fr"
  script.pas = {{3, nullptr},
                {6, nullptr},
                {7, nullptr},  // gender 0 stays chosen: no French voice has it
                {1, [&](DialogPtr) { lignes = Lignes(); }}};
  EXPECT_TRUE(DialogueVoixChant(staff));
  // Voice 2 was already set, so no lookup is needed.
  EXPECT_TRUE(gAppelsVoix.recherches.empty());
  // Languages met in two cases show once.
  EXPECT_EQ(popup.items, (std::vector<std::string>{"All languages+*", "en+", "fr+"}));
  EXPECT_TRUE(lignes.empty());
  // With no row to select, OK has no new voice to store and 2 stays.
  EXPECT_EQ(Bloc().voix, 2);
  // The filter kept for the next opening is the language of voice 2 as the table spells it, not
  // the "fr" picked in the popup.
  EXPECT_STREQ(GetFiltreLangueVoix(), "EN");
}

TEST_F(DialogueVoixChantTest, TheTwoKnobsKeepTheirRangeOrderedAndCancelStoresNothing) {
  Bloc().voix = 1;
  Bloc().tete.chante = 1;
  Bloc().tete.valeur12 = 20;
  Bloc().valeur13 = 50;
  // The range is 20 to 50. Turning the lower knob to 80 passes the upper one, which is pushed up
  // with it, so both end at 80.
  script.pas = {{12, [](DialogPtr d) { TournePotard(d, 12, 80); }}, {1, nullptr}};
  EXPECT_TRUE(DialogueVoixChant(staff));
  EXPECT_EQ(Bloc().tete.valeur12, 80);
  EXPECT_EQ(Bloc().valeur13, 80);

  // Emptied so that the next run starts at its first step again.
  script = {};
  // The other direction: the upper knob goes down to 10, below the lower one at 80, and pulls it
  // along.
  script.pas = {{13, [](DialogPtr d) { TournePotard(d, 13, 10); }}, {1, nullptr}};
  EXPECT_TRUE(DialogueVoixChant(staff));
  EXPECT_EQ(Bloc().tete.valeur12, 10);
  EXPECT_EQ(Bloc().valeur13, 10);

  script = {};
  // The two OKs above may have marked the singing, so the count restarts before the Cancel.
  gAppelsVoix.chantsSales = 0;
  // Item 3 and a knob are both changed before Cancel, so the block would show either change: 90
  // instead of 10, or chante no longer at 1.
  script.pas = {{3, nullptr}, {13, [](DialogPtr d) { TournePotard(d, 13, 90); }}, {2, nullptr}};
  EXPECT_FALSE(DialogueVoixChant(staff));
  EXPECT_EQ(Bloc().valeur13, 10);
  EXPECT_EQ(Bloc().tete.chante, 1);
  EXPECT_EQ(gAppelsVoix.chantsSales, 0);
}
