// The score's tempo dialog: the tempo names by tempo, the tempo typed or turned on the knob
// applied at once, OK keeping it and Cancel putting the score back.
#include "engine/dialogs/instruments/DialogueInstrument.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/chords/Chords.h"
#include "engine/chords/Dynamiques.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/score/Partition.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/drawing/Rotatifs.h"
#include "engine/language/Messages.h"
#include "engine/score/Clef.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"

namespace {

// The table holds both ends of each name's range, so a limit moved by one fails here: 59 is still
// item 1 and 60 already item 2. The item number is also the index into string list 1015, which the
// last two checks follow: 72 gives item 3, "Adagio".
TEST(NomsTempo, EachTempoTakesTheNameOfItsRange) {
  RessourcesApplication res;
  const struct {
    int32_t tempo;
    int16_t item;
  } cas[] = {{10, 1}, {59, 1}, {60, 2}, {71, 2}, {72, 3}, {82, 3}, {83, 4}, {101, 4}, {102, 5},
             {124, 5}, {125, 6}, {176, 6}, {177, 7}, {197, 7}, {198, 8}, {300, 8}};
  for (const auto& c : cas) EXPECT_EQ(ItemNomTempo(c.tempo), c.item) << c.tempo;
  EXPECT_STREQ(GetChaineListe(1015, ItemNomTempo(72)), "Adagio");
  EXPECT_STREQ(GetChaineListe(1015, ItemNomTempo(177)), "Presto");
}

// Each test starts from tempo 100 and volume 127, the values the expectations count from. The
// score pointer is initialised from d, so d must stay declared before it.
class Tempo : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentUnePartition d;
  PartitionHandle score = d.score;
  void SetUp() override {
    ASSERT_NE(score, nullptr);
    (*score)->tempo = 100;
    d.doc->fichier.postTraitement.Volume = 127;
  }
  // The installed script is a local of the test body and is already destroyed here, so the pointer
  // to it must not outlive the test.
  void TearDown() override { SetDialogScript(nullptr, nullptr); }
};

// A step's lambda sets a control and the dialog then handles that step's item, so an edit shows
// its effect only from the next step on. That is why the tempo typed in the first step is read at
// the start of the second, before the knob is turned.
TEST_F(Tempo, TheTypedTempoAndTheKnobApplyAtOnceAndOkKeepsThem) {
  std::string montre;
  int16_t pendant = 0, bouton = 0;
  testsupport::ScriptDialogue script;
  script.pas = {
      {4, [&](DialogPtr dlg) {
         char t[256] = "";
         GetTexteItemUTF8(dlg, 4, t);
         montre = std::string(t) + "|" + std::to_string(GetShortRotatif(dlg, 3)) + "|" +
                  std::to_string(GetShortRotatif(dlg, 5)) + "|" + std::to_string(GetValItem(dlg, 6));
         SetTexteItemUTF(dlg, 4, "72");
       }},
      {3, [&](DialogPtr dlg) {
         pendant = (*score)->tempo;
         bouton = GetShortRotatif(dlg, 3);
         SetShortRotatif(dlg, 3, 177);
       }},
      {5, [&](DialogPtr dlg) { SetShortRotatif(dlg, 5, 50); }},
      {1, nullptr},
  };
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_TRUE(DialogueTempo(score));
  // Text field, tempo knob, volume knob and tick box as they stand at opening; the full volume of
  // 127 shows as 100.
  EXPECT_EQ(montre, "100|100|100|1");
  EXPECT_EQ(pendant, 72);  // the typed tempo, applied before OK
  EXPECT_EQ(bouton, 72);   // and shown on the knob
  EXPECT_EQ((*score)->tempo, 177);
  // The knob counts in hundredths of 127: 50 gives 63.5, cut to 63.
  EXPECT_EQ(d.doc->fichier.postTraitement.Volume, 63);
}

TEST_F(Tempo, CancelAndEscapePutTheTempoAndTheVolumeBack) {
  // Item 2 is Cancel and 0 is Escape. The second pass has no setup of its own, so it also relies
  // on the first having restored both values.
  for (const int16_t fin : {int16_t{2}, int16_t{0}}) {
    testsupport::ScriptDialogue script;
    script.pas = {{4, [](DialogPtr dlg) { SetTexteItemUTF(dlg, 4, "150"); }},
                  {5, [](DialogPtr dlg) { SetShortRotatif(dlg, 5, 10); }},
                  {fin, nullptr}};
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    EXPECT_FALSE(DialogueTempo(score)) << fin;
    EXPECT_EQ((*score)->tempo, 100) << fin;
    EXPECT_EQ(d.doc->fichier.postTraitement.Volume, 127) << fin;
  }
}

// A typed text that is no tempo from 10 to 300 changes nothing.
TEST_F(Tempo, ATypedTextOutsideTheRangeChangesNothing) {
  testsupport::ScriptDialogue script;
  // One number below the minimum and one text that is no number; OK still closes the dialog with
  // true.
  script.pas = {{4, [](DialogPtr dlg) { SetTexteItemUTF(dlg, 4, "5"); }},
                {4, [](DialogPtr dlg) { SetTexteItemUTF(dlg, 4, "fast"); }},
                {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_TRUE(DialogueTempo(score));
  EXPECT_EQ((*score)->tempo, 100);
}

// With the tempo marks following, a base tempo doubled doubles each mark; unticked, the marks
// stay.
TEST_F(Tempo, TheTempoMarksFollowTheNewBaseTempo) {
  PorteeHandle s = CreePorteeAvecClef(score, 0, ClefSol, true);
  ASSERT_NE(s, nullptr);
  const int16_t k = AjouteNuance(s);
  ASSERT_GE(k, 0);
  // The reference points into the dynamics block, so it is taken after the mark is added and not
  // used once the dialogs run.
  NuanceRecord& m = reinterpret_cast<NuanceRecord*>(*(*s)->dynamics)[k];
  m.Type = 22;
  m.StartValue = 90, m.EndValue = 0;
  m.TempoReferenceNote = 40320;
  for (const bool suit : {true, false}) {
    (*score)->tempo = 100;
    // The first pass leaves the base at 200 and the mark at 180, so both are set again before the
    // second.
    SetTempoCentiemes(s, 0, 90.0f);
    testsupport::ScriptDialogue script;
    if (!suit) script.pas.push_back({6, nullptr});  // the box is ticked at opening
    script.pas.push_back({3, [](DialogPtr dlg) { SetShortRotatif(dlg, 3, 200); }});
    script.pas.push_back({1, nullptr});
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    EXPECT_TRUE(DialogueTempo(score));
    EXPECT_EQ((*score)->tempo, 200);
    // Ticked, the mark is scaled by new over old base: 90 * 200 / 100 = 180.
    EXPECT_FLOAT_EQ(GetTempoCentiemes(s, 0), suit ? 180.0f : 90.0f) << suit;
  }
}

}  // namespace
