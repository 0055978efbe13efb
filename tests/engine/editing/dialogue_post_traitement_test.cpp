// Dialog 1080: what it shows of the document's post-processing, what each item changes, the
// defaults it loads and saves, and Cancel putting every field back.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Rotatifs.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/PostProcess.h"
#include "engine/score/Document.h"
#include "engine/hooks/ServicesDialogues.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"

namespace {

// The dialog works on the document's own record and r refers to that same record, so a step can
// watch changes arrive while the dialog is open.
class DialoguePost : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentUnePartition d;
  // Must stay declared after d: members are initialised in order, and this reference needs the
  // document to exist.
  ReglagesPostTraitement& r = d.doc->fichier.postTraitement;
  void SetUp() override {
    r = ReglagesPostTraitementDefaut();
    // A non-default value that no step sets directly. It tells whether the whole record was
    // restored (-7) or replaced by the defaults (0).
    r.niveauxEgaliseur[3] = -7;
    // The user's defaults outlive a test, so they are reset here in case an earlier one saved its
    // own.
    ReglagesPostTraitementUtilisateur() = ReglagesPostTraitementDefaut();
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    ResetServicesDialogues();
  }
  bool Lance(testsupport::ScriptDialogue& s) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return DialoguePostTraitement(d.doc);
  }
};

TEST_F(DialoguePost, ItShowsTheSettingsEachItemChangesOneAndCancelPutsThemBack) {
  const ReglagesPostTraitement avant = r;
  int16_t vus[9] = {};
  ReglagesPostTraitement pendant{};
  testsupport::ScriptDialogue s;
  s.pas = {{3,
            [&](DialogPtr dlg) {
              const int16_t items[9] = {3, 4, 5, 7, 8, 11, 12, 15, 16};
              // Reads the nine knobs before volume is turned, so the expected list starts with 64
              // and not 100.
              for (int i = 0; i < 9; ++i) vus[i] = GetShortRotatif(dlg, items[i]);
              SetShortRotatif(dlg, 3, 100);
            }},
           {6, nullptr},
           {14, nullptr},
           {10, nullptr},
           {7, [](DialogPtr dlg) { SetShortRotatif(dlg, 7, 200); }},
           {16, [](DialogPtr dlg) { SetShortRotatif(dlg, 16, 1234); }},
           {4, [](DialogPtr dlg) {
              // The knob is switched off and still given a value. Both are stored independently:
              // IsAgc becomes 0 and AgcDelay 900.
              SetActiviteRotatif(dlg, 4, false);
              SetShortRotatif(dlg, 4, 900);
            }},
           {9, [&](DialogPtr) { pendant = r; }},
           {2, nullptr}};
  EXPECT_FALSE(Lance(s));
  EXPECT_EQ(std::vector<int16_t>(vus, vus + 9),
            (std::vector<int16_t>{64, 500, 10000, 100, 4000, 15, 5000, 25, 8000}));
  // Every change was in the document's record while the dialog was open.
  EXPECT_EQ(pendant.Volume, 100);
  EXPECT_EQ(pendant.IsReverb, 1);
  EXPECT_EQ(pendant.IsBassBoost, 1);
  EXPECT_EQ(pendant.IsSurround, 1);
  EXPECT_EQ(pendant.DelayReverb, 200);
  EXPECT_EQ(pendant.BassBoostDepth, 1234);
  EXPECT_EQ(pendant.IsAgc, 0);
  EXPECT_EQ(pendant.AgcDelay, 900);
  // Comparing the whole record also covers fields the script never touched, among them the
  // equaliser level of -7.
  EXPECT_EQ(std::memcmp(&r, &avant, sizeof r), 0);
}

TEST_F(DialoguePost, TheDefaultsComeInAndTheSettingsBecomeTheDefaults) {
  ReglagesPostTraitementUtilisateur().Volume = 20;
  testsupport::ScriptDialogue s;
  // The order matters: 18 loads the defaults with volume 20, the knob then sets 110, and 19 saves
  // that as the new default. Loading after the knob would overwrite the 110.
  s.pas = {{18, nullptr}, {3, [](DialogPtr dlg) { SetShortRotatif(dlg, 3, 110); }}, {19, nullptr}, {1, nullptr}};
  SetReponseConfirmation(true);
  EXPECT_TRUE(Lance(s));
  EXPECT_EQ(r.Volume, 110);
  EXPECT_EQ(r.niveauxEgaliseur[3], 0);  // the default copy's
  EXPECT_EQ(ReglagesPostTraitementUtilisateur().Volume, 110);
  EXPECT_EQ(GetDernierMessageConfirme(), 327);
  // Refused confirmations change nothing.
  SetReponseConfirmation(false);
  ReglagesPostTraitementUtilisateur().Volume = 20;
  testsupport::ScriptDialogue t;
  t.pas = {{18, nullptr}, {19, nullptr}, {1, nullptr}};
  EXPECT_TRUE(Lance(t));
  EXPECT_EQ(r.Volume, 110);
  EXPECT_EQ(ReglagesPostTraitementUtilisateur().Volume, 20);
}

TEST_F(DialoguePost, WhileTheDocumentPlaysEachChangeReachesTheMixAndCancelRestoresItThere) {
  SetPartitionJouee(d.score, d.doc);
  // Gives the mix the document's settings before the dialog opens, as for a score already playing.
  ActualisePostTraitement(d.doc);
  // No volume is -1, so a step that did not run cannot pass for one that read the mix.
  int16_t volumeMix = -1;
  uint8_t echoMix = 0;
  testsupport::ScriptDialogue s;
  s.pas = {{3, [](DialogPtr dlg) { SetShortRotatif(dlg, 3, 100); }},
           {6, nullptr},
           {9, [&](DialogPtr) {
              volumeMix = GetPostTraitementLecture()->Volume;
              echoMix = GetPostTraitementLecture()->IsReverb;
            }},
           {2, nullptr}};
  EXPECT_FALSE(Lance(s));
  EXPECT_EQ(volumeMix, 100);
  EXPECT_EQ(echoMix, 1);
  ASSERT_NE(GetPostTraitementLecture(), nullptr);
  // Cancel has to reach the mix as well as the record, otherwise playback would go on with volume
  // 100 and reverb.
  EXPECT_EQ(std::memcmp(GetPostTraitementLecture(), &r, sizeof r), 0);
  // The playing document is global and this one dies with the fixture, so it is withdrawn.
  SetPartitionJouee(nullptr, nullptr);
}

}  // namespace
