// The bar actions dialog driven through the event queue: its rows and sentences, a typed order
// naming a missing bar, Cancel putting the lists back, OK storing an order typed by hand.
#include "engine/dialogs/editing/DialogueActionsMesure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/files/OrdreLecture.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/Partition.h"
#include "support/DialogScript.h"
#include "support/PartitionGravee.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

// Passes are counted from 1 while TriggerMask is indexed from 0, so {1, 3} sets entries 0 and 2.
// The one param goes into both the trigger's and the action's parameter, which lets a case in the
// table serve whichever of the two its row prints. Bar is zero-based: 4 is shown as bar 5.
ActionMesure Action(int16_t bar, int32_t type, int32_t action, int32_t trigger, int16_t param,
                    std::vector<int> passes = {}) {
  ActionMesure a{};
  a.Bar = bar;
  a.Type = type;
  a.Action = action;
  a.TriggerType = trigger;
  a.TriggerParameter = param;
  a.ActionParameter = param;
  for (int p : passes) a.TriggerMask[p - 1] = 1;
  return a;
}

// SetUp builds a document with an engraved score, clears the engine hooks and plugs in the member
// script. A test fills script.pas and then opens the dialog. A step's function runs before its
// item is returned to the dialog, so text it types is already there when the item is handled.
class DialogueActions : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  testsupport::ScriptDialogue script;

  void SetUp() override {
    doc = testsupport::GenerePartitionGravee();
    ASSERT_NE(doc, nullptr);
    score = doc->currentScore;
    InstallEngineHooks(EngineHooks{});
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
  }
  void TearDown() override {
    // The player holds a pointer to the fixture's script, so it is unplugged before the fixture
    // goes away.
    SetDialogScript(nullptr, nullptr);
    testsupport::LiberePartitionGravee(doc);
  }
  // Copies the bytes instead of keeping a pointer, so the snapshot stays comparable after the
  // dialog has rebuilt or resized the list. A null handle gives an empty string.
  std::string Octets(Handle h) {
    return h == nullptr ? std::string() : std::string(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  }
  // A repeat end at bar 2 and a volta start at bar 1.
  void DeuxActions() {
    ASSERT_GE(AjouteActionMesureType(score, 4, 1, false, false), 0);
    ASSERT_GE(AjouteActionMesureType(score, 9, 0, false, false), 0);
    ASSERT_EQ((*score)->barActionCount, 2);
  }
};

}  // namespace

TEST_F(DialogueActions, RowsShowTheMarkTheBarTheLabelAndTheTrigger) {
  struct Cas {
    ActionMesure a;
    const char* ligne;
  } cas[] = {
      {Action(4, 3, 0, 0, 0), "  5 Heavy barline"},
      {Action(2, 8, 14, 1, 1), "* 3 Repeat end x 2"},
      {Action(0, 0, 2, 0, 4), "* 1 Jump #5"},
      {Action(6, 0, 3, 2, 2), "* 7 Da Capo (1/3)"},
      {Action(1, 0, 11, 3, 0, {1, 3}), "* 2 Volta start (1,3)"},
      {Action(1, 0, 11, 3, 0), "* 2 Volta start"},
      {Action(3, 0, 1, 4, 0), "* 4 Fine(Last pass)"},
      {Action(0, 0, 99, 0, 0), "* 1 ???"},
  };
  for (const Cas& c : cas) {
    char ligne[300];
    LigneActionMesure(&c.a, ligne, sizeof ligne);
    EXPECT_STREQ(ligne, c.ligne);
  }
  ActionMesure alCoda = Action(5, 0, 3, 0, 0);
  // The activation adds its own name after the action's, joined by "&".
  alCoda.ActionActivation = 1;
  char nom[100];
  EXPECT_STREQ(NomCourtActionMesure(&alCoda, nom, sizeof nom), "Da Capo&Al Coda");
}

TEST_F(DialogueActions, SentencesListPassesAndTheRepeatCountUnlessAVoltaStandsThere) {
  char phrase[600];
  const ActionMesure volta = Action(1, 0, 11, 3, 0, {1, 3});
  PhraseActionMesure(score, &volta, phrase, sizeof phrase);
  EXPECT_EQ(std::string(phrase), "Bar 2: Volta start. A volta begins, on the passes 1st time, 3rd time.");

  // A parameter of 2 counts the returns plus the first playing, hence "3 times".
  const ActionMesure fin = Action(1, 8, 14, 1, 2);
  PhraseActionMesure(score, &fin, phrase, sizeof phrase);
  EXPECT_EQ(std::string(phrase), "Bar 2: Repeat end. Playback goes back to the start of the repeat, 3 times.");
  ASSERT_GE(AjouteActionMesureType(score, 9, 2, false, false), 0);  // a volta start in the next bar
  // The action itself has not changed. The count disappears because the sentence also looks in the
  // score for a volta start, which is why the function takes the score.
  PhraseActionMesure(score, &fin, phrase, sizeof phrase);
  EXPECT_EQ(std::string(phrase), "Bar 2: Repeat end. Playback goes back to the start of the repeat.");
}

TEST_F(DialogueActions, AMissingBarInTheTypedOrderKeepsTheDialogOpenThenCancelRestoresBothLists) {
  DeuxActions();
  RecalculeMesures(score);  // as the dialog does on opening
  ASSERT_NE((*score)->playOrder, nullptr);
  // Taken after the recalculation, so a difference found at the end comes from the dialog's edits
  // and not from its opening rebuild.
  const std::string actions = Octets((*score)->barActions), ordre = Octets((*score)->playOrder);
  const int16_t compte = (*score)->playOrderCount;
  int32_t debut = -1, fin = -1;
  // The deletion comes first so that Cancel has a changed action list to put back as well as the
  // order. OK then meets bar 99, which the score lacks, and must leave the dialog open for the
  // last step.
  script.pas = {{5, nullptr},   // delete the selected action
                {44, nullptr},  // the order by hand
                {1, [](DialogPtr d) { SetTexteItem(d, 6, "1-2,99"); }},
                {2, [&](DialogPtr d) {
                   // In "1-2,99" the faulty number covers characters 4 and 5, so the selection
                   // runs from 4 to 6, end excluded.
                   debut = (*d->editRecord)->selStart;
                   fin = (*d->editRecord)->selEnd;
                 }}};
  EXPECT_FALSE(DialogueActionsMesure(doc, 0));
  // Four steps consumed proves that the refused OK did not close the dialog; otherwise the script
  // would have stopped at 3.
  EXPECT_EQ(script.pos, 4u);
  EXPECT_EQ(debut, 4);
  EXPECT_EQ(fin, 6);
  EXPECT_EQ((*score)->barActionCount, 2);
  EXPECT_EQ(Octets((*score)->barActions), actions);
  EXPECT_EQ(Octets((*score)->playOrder), ordre);
  EXPECT_EQ((*score)->playOrderCount, compte);
}

TEST_F(DialogueActions, OkStoresAnOrderTypedByHandAndAddingWithoutSelectionStartsFromTemplateZero) {
  // Item 4 adds with nothing selected in an empty list, which gives the template with Type 3 and
  // Action 0 checked below. "1,1,2" keeps its repeated bar and so counts three entries.
  script.pas = {{4, nullptr}, {44, nullptr}, {1, [](DialogPtr d) { SetTexteItem(d, 6, "1,1,2"); }}};
  EXPECT_TRUE(DialogueActionsMesure(doc, 0));
  ASSERT_EQ((*score)->barActionCount, 1);
  const ActionMesure& a = reinterpret_cast<const ActionMesure*>(*(*score)->barActions)[0];
  EXPECT_EQ(a.Type, 3);
  EXPECT_EQ(a.Action, 0);
  EXPECT_EQ(a.Text[0], 0);
  EXPECT_NE((*score)->playOrderValue, 0);
  EXPECT_EQ((*score)->playOrderCount, 3);
}

TEST_F(DialogueActions, ATypedBarReSortsAtOnceKeepsTheActionSelectedAndIsClampedOrIgnored) {
  ASSERT_GE(AjouteActionMesureType(score, 15, 0, false, false), 0);
  ASSERT_GE(AjouteActionMesureType(score, 13, 2, false, false), 0);
  // Bars are typed and shown from 1, so the largest accepted value is the measure count itself and
  // is stored as derniere - 1.
  const int32_t derniere = (*score)->measureCount;
  struct Cas {
    const char* tape;
    int32_t montre;
  } cas[] = {{"5", 5}, {"99", derniere}, {"0", derniere}};
  std::vector<std::string> montres;
  auto lit = [&](DialogPtr d) {
    char t[32] = "";
    GetTexteItem(d, 8, t, sizeof t);
    montres.push_back(t);
  };
  script.pas.clear();
  for (const Cas& c : cas) {
    const char* tape = c.tape;
    // The pointer is captured by value because the step runs long after this loop's variables are
    // gone.
    script.pas.push_back({8, [=](DialogPtr d) { SetTexteItem(d, 8, tape); }});
  }
  script.pas.push_back({1, nullptr});
  // Each step after a typed bar reads the field before the next one is typed.
  for (size_t i = 1; i < script.pas.size(); ++i) {
    // The old function is copied out before being replaced; the new one calls that copy, not
    // itself.
    auto avant = script.pas[i].avant;
    script.pas[i].avant = [=, &lit](DialogPtr d) {
      lit(d);
      if (avant) avant(d);
    };
  }
  EXPECT_TRUE(DialogueActionsMesure(doc, 0));
  EXPECT_EQ(montres, (std::vector<std::string>{"5", std::to_string(derniere), "0"}));
  const ActionMesure* l = reinterpret_cast<const ActionMesure*>(*(*score)->barActions);
  // The action that started on bar 1 went to bar 5, past the one on bar 3, so it now comes second.
  // Had the sort lost the selection, the later "99" would have moved the other action, and this
  // Bar would no longer be 2.
  EXPECT_EQ(l[0].Bar, 2);
  EXPECT_EQ(l[1].Bar, derniere - 1);
  EXPECT_EQ(l[1].Action, 3);
}
