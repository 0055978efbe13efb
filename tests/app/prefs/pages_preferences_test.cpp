// The behaviour, exchange and table pages of the preferences dialog driven through the event
// queue: typed values bounded on OK, hidden settings kept, the marks grid and the dynamics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/prefs/DialoguePreferences.h"
#include "app/prefs/SetupTheme.h"
#include "app/prefs/ValeursPagesPreferences.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/HookTables.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/PreferencesShell.h"
#include "support/DocumentsShell.h"
#include "support/DossierUtilisateur.h"
#include "support/HooksSauves.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/ThemeHome.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/themes/IxelThemeFolder.h"

namespace {

// Plays a scripted series of item presses through one page of the preferences dialog, then
// compares the global settings record with what the page should have stored. A test states what to
// type, which items to press and how to close; Page turns that into steps, runs the dialog to its
// end and returns the title first seen. The record is shared by all the tests here, so SetUp
// refills it before each one. Tests change it directly before opening a page, and read it again
// once the dialog has closed.
class PagesPreferencesTest : public testsupport::PreferencesShell {
 protected:
  void SetUp() override {
    PreferencesShell::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be tested
    // for here before going on.
    if (HasFatalFailure()) return;
    InitReglagesGeneraux(1);
  }
  void TearDown() override {
    // The drag test hands over the storage of a local vector, which no longer exists at this
    // point, so the mouse track is cleared before the base class shuts down.
    SetSuiviSouris(nullptr, 0);
    PreferencesShell::TearDown();
  }
  // Opens the page by name, runs `remplit` on it, clicks `clics` in turn and closes with `fin`
  // (1 OK, 2 Cancel); the title of the page shown first.
  std::string Page(const char* nom, std::function<void(DialogPtr)> remplit, std::vector<int16_t> clics = {},
                   int16_t fin = 1) {
    std::string titre;
    testsupport::ScriptDialogue s;
    // The title and the clicks are captured by reference, which holds because the steps run while
    // Page is still on the stack.
    auto premier = [&titre, remplit, &clics](DialogPtr d) {
      titre = d->window.title;
      if (remplit) remplit(d);
      if (!clics.empty()) testsupport::SourisSurItem(d, clics[0]);
    };
    if (clics.empty()) {
      // With no clicks one step both fills the page and closes it. With clicks {9} and OK the
      // steps are 9, then 1, and the filling is done in the first.
      s.pas.push_back({fin, premier});
    } else {
      s.pas.push_back({clics[0], premier});
      for (size_t i = 1; i < clics.size(); ++i) {
        // Copied for the lambda, which runs long after this turn of the loop has ended.
        const int16_t item = clics[i];
        s.pas.push_back({item, [item](DialogPtr d) { testsupport::SourisSurItem(d, item); }});
      }
      s.pas.push_back({fin, nullptr});
    }
    // The script is handed over by address, so it must live until the dialog call below returns.
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    DialoguePreferencesOnglet(nom);
    return titre;
  }

};

TEST_F(PagesPreferencesTest, TypedNumbersAreBoundedWhenOkClosesThePage) {
  struct Cas {
    const char* page;
    std::vector<std::pair<int16_t, const char*>> textes;
    std::function<void(const ReglagesGenerauxRecord&)> verifie;
  };
  const std::vector<Cas> cas = {
      {"Undo", {{7, "70"}}, [](const ReglagesGenerauxRecord& r) { EXPECT_EQ(r.NbAnnulationsMultiples, 64); }},
      {"Undo", {{7, "0"}}, [](const ReglagesGenerauxRecord& r) { EXPECT_EQ(r.NbAnnulationsMultiples, 1); }},
      {"Edit", {{6, "40"}}, [](const ReglagesGenerauxRecord& r) { EXPECT_EQ(r.NombreFichiersDansMenu, 31); }},
      {"Midi Import",
       {{10, "10"}, {11, "9000"}, {16, "20"}},
       [](const ReglagesGenerauxRecord& r) {
         // Each end has its own bound: 10 is raised to 20, 9000 lowered to 8000 and channel 20
         // lowered to 16.
         EXPECT_EQ(r.EchelleMidiMin, 20);
         EXPECT_EQ(r.EchelleMidiMax, 8000);
         EXPECT_EQ(r.CanalMIDIBatterie, 16);
       }},
      {"Midi Import",
       {{10, "3000"}, {11, "1000"}},
       [](const ReglagesGenerauxRecord& r) {
         // Both values are within bounds but typed in reverse, 3000 then 1000, and are stored
         // swapped so that the minimum stays below the maximum.
         EXPECT_EQ(r.EchelleMidiMin, 1000);
         EXPECT_EQ(r.EchelleMidiMax, 3000);
       }},
      {"Digital Tracks", {{6, "15"}}, [](const ReglagesGenerauxRecord& r) { EXPECT_EQ(r.tailleBufferNumerique, 16384); }},
      {"Digital Tracks", {{6, "17"}}, [](const ReglagesGenerauxRecord& r) { EXPECT_EQ(r.tailleBufferNumerique, 17408); }},
  };
  for (const Cas& c : cas) {
    // Each row starts from fresh settings, since several rows visit the same page and would
    // otherwise see the values left by the row before.
    InitReglagesGeneraux(1);
    Page(c.page, [&c](DialogPtr d) {
      for (const auto& [item, texte] : c.textes) SetTexteItem(d, item, texte);
    });
    SCOPED_TRACE(c.page);
    c.verifie(ReglagesGeneraux());
  }
}

TEST_F(PagesPreferencesTest, ASaveDelayOfZeroTurnsTheWarningAndAutoSaveOff) {
  ReglagesGeneraux().AutoSave = 1;
  EXPECT_EQ(Page("Save", [](DialogPtr d) {
              EXPECT_EQ(GetValItem(d, 9), 1);
              SetTexteItem(d, 10, "0");
            }),
            "Preferences: Save");
  EXPECT_EQ(ReglagesGeneraux().AutoSave, 0);
  EXPECT_EQ(ReglagesGeneraux().IsPreviensModif, 0);
  // A delay is kept in ticks; the warning button stores its own mode.
  Page("Save", [](DialogPtr d) { SetTexteItem(d, 10, "3"); }, {8});
  EXPECT_EQ(ReglagesGeneraux().IsPreviensModif, 1);
  // The 3 typed is multiplied by 3600, the ticks of one minute at 60 a second, giving 10800.
  EXPECT_EQ(ReglagesGeneraux().TempsPreviensModif, 3 * 3600);
}

TEST_F(PagesPreferencesTest, VisitingEchoPlayAndLoadKeepsTheirHiddenSettings) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.EchoMidiInSurMidi3 = 1;
  r.EchoSaisieTempsReelEnNumerique = 0;
  r.displayOverflowAllowed = 0;
  r.organeAdaptationModuleExterne = 0;
  testsupport::ScriptDialogue s;
  // Item 4 moves on to the following page, so two presses go from Echo through Play to Load
  // without closing the dialog.
  s.pas = {{4, nullptr}, {4, nullptr}, {1, nullptr}};  // Echo, Play, Load, then OK
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  DialoguePreferencesOnglet("Echo");
  EXPECT_EQ(r.EchoMidiInSurMidi3, 1);
  EXPECT_EQ(r.EchoSaisieTempsReelEnNumerique, 0);
  EXPECT_EQ(r.displayOverflowAllowed, 0);
  EXPECT_EQ(r.organeAdaptationModuleExterne, 0);
}

TEST_F(PagesPreferencesTest, CheckBoxesAndRadioGroupsStoreTheirItems) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.CentrePosMusique = 0;
  r.DefileNote = 0;
  // A follow mode also switches following on.
  Page("Play", nullptr, {9});
  EXPECT_EQ(r.CentrePosMusique, 2);
  EXPECT_EQ(r.DefileNote, 1);
  r.ForcerModePage = 0;
  Page("Load", nullptr, {15});
  EXPECT_EQ(r.ForcerModePage, 2);
  r.Autoload = 1;
  Page("Startup", nullptr, {6});
  EXPECT_EQ(r.Autoload, 0);
  // Cancel puts the record back.
  Page("Startup", nullptr, {6}, 2);
  // The click alone would have turned the box from 0 back to 1.
  EXPECT_EQ(r.Autoload, 0);
}

TEST_F(PagesPreferencesTest, TheImportsResetMarksLevelTwo) {
  ReglagesGeneraux().niveauSuiviPortee = 0;
  ReglagesGeneraux().HauteDefinition = 1;
  Page("Imports", nullptr, {6});
  EXPECT_EQ(ReglagesGeneraux().niveauSuiviPortee, 2);
  EXPECT_EQ(ReglagesGeneraux().HauteDefinition, 0);
  EXPECT_EQ(MasqueAutorisationsImport() >> 24, 0x4u);
}

TEST_F(PagesPreferencesTest, AClickOnAnOriginCellMovesToTheNextOriginOfTheCycle) {
  // The click lands at the grid's centre: the origin row of column 10, mark 37.
  ASSERT_EQ(MarqueDeColonne(10), 37);
  ReglagesGeneraux().Marques[37].MarkOrigine = 96;
  ReglagesGeneraux().Marques[37].MarkX = 5;
  Page("Marks", nullptr, {9});
  EXPECT_EQ(ReglagesGeneraux().Marques[37].MarkOrigine, 128);
  // Changing the origin also clears the offset, which was 5.
  EXPECT_EQ(ReglagesGeneraux().Marques[37].MarkX, 0);
  // The page reopens scrolled to the selected mark; typed offsets go to it when it is left.
  Page("Marks", [](DialogPtr d) {
    EXPECT_EQ(GetValItem(d, 10), 10);
    SetTexteItem(d, 11, "-7");
  });
  EXPECT_EQ(ReglagesGeneraux().Marques[37].MarkX, -7);
}

TEST_F(PagesPreferencesTest, DraggingALevelStopsAtItsNeighbourAndAtFiveHundred) {
  // The click lands at the list's centre: row 7 (level 160, above row 6 at 140).
  int16_t* niveaux = ReglagesGeneraux().TablePredefNuances;
  std::vector<Point> suivi;
  // Supplies a track of one point, dh to the side of h 400 on the same line, then presses the
  // list. The vector is declared outside because its storage must outlast this call's setup.
  auto glisse = [&](int16_t dh) {
    suivi.clear();
    const Point depart{196, 400};
    suivi.push_back(Point{depart.v, static_cast<int16_t>(depart.h + dh)});
    SetSuiviSouris(suivi.data(), static_cast<int32_t>(suivi.size()));
    Page("Dynamics", nullptr, {7});
  };
  glisse(-100);
  // Row 6 is at 140, so a drag far to the left stops one above it.
  EXPECT_EQ(niveaux[7], 141);
  glisse(900);
  EXPECT_EQ(niveaux[7], 500);
  // Item 6 restores the preset levels, undoing both drags: row 7 returns from 500 to 160.
  Page("Dynamics", nullptr, {6});
  EXPECT_EQ(niveaux[7], 160);
  EXPECT_EQ(niveaux[14], 100);
}

TEST_F(PagesPreferencesTest, ResettingTheScriptSettingsThenCancelKeepsTheOldOnes) {
  ReglagesGeneraux().ScriptColorComment = 12;
  ReglagesGeneraux().AutoCompletion = 0;
  // The same press is made twice, closed by Cancel and then by OK, so only the closing item
  // accounts for the different results.
  Page("Scripts", nullptr, {6}, 2);
  EXPECT_EQ(ReglagesGeneraux().ScriptColorComment, 12);
  EXPECT_EQ(ReglagesGeneraux().AutoCompletion, 0);
  Page("Scripts", nullptr, {6}, 1);
  EXPECT_EQ(ReglagesGeneraux().ScriptColorComment, 229);
  EXPECT_EQ(ReglagesGeneraux().AutoCompletion, 1);
}

}  // namespace
