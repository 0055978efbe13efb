/*
 * Runs the audio track settings dialog on a staff of kind 10 through scripted clicks, then
 * compares the staff records. The fixture builds a score with one audio track and one notes staff,
 * and its undo hook appends to a list that tests count. Reglages builds the long script and Lance
 * plays it, while the style dialog and the mouse are replaced by canned answers. Tests compare
 * whole records byte for byte where nothing may change, and field by field where settings must
 * arrive.
 */
#include "engine/editing/DialoguesPortee.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/StylesTexte.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// The arguments of one undo request, kept so that a test can check how many were made and with
// what.
struct Pas {
  uint32_t scope;
  int16_t label, flag;
};
// The hook below is a lambda without captures and cannot reach the fixture, so it writes through
// this pointer. SetUp sets it before installing the hook.
std::vector<Pas>* sPas = nullptr;

class DialoguePiste : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentPartition doc{};
  PartitionHandle score = nullptr;
  PorteeHandle piste = nullptr, autre = nullptr, notes = nullptr;
  std::vector<Pas> pas;

  void SetUp() override {
    score = NouvellePartition(nullptr);
    ASSERT_NE(score, nullptr);
    (*score)->document = &doc;
    // Kind 10 is the audio track the dialog edits; the kind 0 staff is there to show that it is
    // left alone.
    piste = CreePorteeAvecClef(score, 10, 1, true);
    notes = CreePorteeAvecClef(score, 0, 1, true);
    ASSERT_NE(piste, nullptr);
    ASSERT_NE(notes, nullptr);
    std::snprintf((*piste)->name, sizeof (*piste)->name, "Voice take");
    sPas = &pas;
    EngineHooks h{};
    h.rememberUndoStep = [](DocumentPartition*, uint32_t scope, int16_t label, int16_t flag) {
      sPas->push_back(Pas{scope, label, flag});
      return true;
    };
    InstallEngineHooks(h);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstallDialogHooks(DialogHooks{});
    InstallEngineHooks(EngineHooks{});
    SetSuiviSouris(nullptr, 0);
    (*score)->document = nullptr;
    // The document is a plain fixture member, so the score is detached from it before being freed.
    LiberePartition(score);
    sPas = nullptr;
  }
  // Made on demand, so that a test can first run with a single audio track. The name and alignment
  // differ from the first track's, which makes an unwanted copy visible.
  PorteeHandle SecondePiste() {
    autre = CreePorteeAvecClef(score, 10, 1, true);
    EXPECT_NE(autre, nullptr);
    std::snprintf((*autre)->name, sizeof (*autre)->name, "Guitar take");
    (*autre)->fichier.TitleAlignment = 3;
    return autre;
  }
  // The script is held by pointer, so the caller keeps it alive during the run and can read its
  // position afterwards.
  bool Lance(testsupport::ScriptDialogue& s) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return DialogueReglagesPisteAudio(piste);
  }
  // Every step a person takes: display choice 2, the three switches, a colour in each swatch,
  // the time label's style, then the button that ends.
  testsupport::ScriptDialogue Reglages(int16_t fin, bool toutes, std::string* titre) {
    // Static because the steps run after this function has returned, and because it lets lambdas
    // without captures use it.
    static const Point suivi[] = {Point{5, 25}};
    testsupport::ScriptDialogue s;
    s.pas = {{7,
              [titre](DialogPtr d) {
                char t[256] = "";
                GetWTitleText(&d->window, t);
                if (titre != nullptr) *titre = t;
              }},
             {10, nullptr}, {13, nullptr}, {15, nullptr},
             {11, [](DialogPtr) { SetSuiviSouris(suivi, 1); }},
             {12, [](DialogPtr) { SetSuiviSouris(suivi, 1); }},
             {14, [](DialogPtr) { SetSuiviSouris(suivi, 1); }},
             {16, nullptr}};
    // "Apply to all" is ticked after the settings and before the closing button, so Cancel can be
    // tested with it on.
    if (toutes) s.pas.push_back({17, nullptr});
    s.pas.push_back({fin, nullptr});
    return s;
  }
  void StyleEnDialogue() {
    DialogHooks h;
    // Stands in for the style dialog: it changes two fields and returns true, as if the user had
    // confirmed.
    h.styleTexte = [](StyleTexte* st) {
      st->size = 30;
      st->red = 0x1234;
      return true;
    };
    InstallDialogHooks(h);
  }
};

std::vector<uint8_t> Octets(PorteeHandle s) {
  // Copies the whole record, so a change in a field no test names is caught as well.
  const auto* p = reinterpret_cast<const uint8_t*>(*s);
  return std::vector<uint8_t>(p, p + sizeof(PorteeRecord));
}

}  // namespace

TEST_F(DialoguePiste, CancelLeavesTheStaffAsItWasEvenAfterColoursWerePicked) {
  StyleEnDialogue();
  const std::vector<uint8_t> avant = Octets(piste);
  std::string titre;
  testsupport::ScriptDialogue s = Reglages(2, true, &titre);
  EXPECT_FALSE(Lance(s));
  // All steps were played, so Cancel came after the switches, colours and style had been changed.
  EXPECT_EQ(s.pos, s.pas.size());
  EXPECT_EQ(Octets(piste), avant);
  EXPECT_TRUE(pas.empty());
  // The title ends with the staff's name.
  ASSERT_GE(titre.size(), std::strlen("Voice take"));
  EXPECT_EQ(titre.substr(titre.size() - std::strlen("Voice take")), "Voice take");
}

TEST_F(DialoguePiste, OkWritesEverySettingWithOneUndoStep) {
  StyleEnDialogue();
  (*piste)->fichier.TitlePrintMode = 0;
  (*piste)->audioDisplay = AffichagePisteAudio{};
  // The print mode and audio display were zeroed just above, so the values checked below must come
  // from this run.
  testsupport::ScriptDialogue s = Reglages(1, false, nullptr);
  ASSERT_TRUE(Lance(s));
  const AffichagePisteAudio& a = (*piste)->audioDisplay;
  EXPECT_EQ((*piste)->fichier.TitlePrintMode, 2);
  EXPECT_EQ(a.frame, 1);
  EXPECT_EQ(a.waveform, 1);
  EXPECT_EQ(a.timeLabel, 1);
  // The grid's cell under the pointer, the same for the three swatches, and not the default.
  EXPECT_NE(a.fillColour, 0);
  EXPECT_EQ(a.frameColour, a.fillColour);
  EXPECT_EQ(a.waveformColour, a.fillColour);
  EXPECT_EQ(a.timeLabelStyle.size, 30);
  EXPECT_EQ(a.timeLabelStyle.red, 0x1234);
  EXPECT_STREQ((*piste)->name, "Voice take");
  // Eight items were used, yet OK records a single step for them all.
  ASSERT_EQ(pas.size(), 1u);
  EXPECT_EQ(pas[0].scope, 512u);
  EXPECT_EQ(pas[0].label, 101);
  EXPECT_EQ(pas[0].flag, 1);
  // Switched off again: the switches follow their boxes.
  testsupport::ScriptDialogue t;
  // Clicking a switch inverts it: 10 and 15 go from 1 back to 0, while 13 is not clicked and its
  // waveform stays at 1.
  t.pas = {{10, nullptr}, {15, nullptr}, {1, nullptr}};
  ASSERT_TRUE(Lance(t));
  EXPECT_EQ(a.frame, 0);
  EXPECT_EQ(a.waveform, 1);
  EXPECT_EQ(a.timeLabel, 0);
}

TEST_F(DialoguePiste, ApplyingToAllReachesTheOtherAudioTracksButNotTheirNamesOrAlignment) {
  StyleEnDialogue();
  // A single audio-track staff: only it changes.
  (*piste)->audioDisplay = AffichagePisteAudio{};
  std::vector<uint8_t> notesAvant = Octets(notes);
  testsupport::ScriptDialogue s = Reglages(1, true, nullptr);
  ASSERT_TRUE(Lance(s));
  // With "apply to all" ticked, the notes staff still matches its earlier bytes: being in the same
  // score is not enough.
  EXPECT_EQ(Octets(notes), notesAvant);
  EXPECT_EQ((*piste)->audioDisplay.frame, 1);

  // Two: the second takes the settings and keeps its name and alignment.
  SecondePiste();
  // Taken again after the new staff was added, so the comparison covers the second run alone.
  notesAvant = Octets(notes);
  (*piste)->fichier.TitleAlignment = 1;
  (*piste)->textStyles[1].size = 17;
  testsupport::ScriptDialogue t;
  // No colour or style is picked this time. The second track must receive what the first already
  // held from the previous run, plus the display choice of item 6.
  t.pas = {{6, nullptr}, {17, nullptr}, {1, nullptr}};
  ASSERT_TRUE(Lance(t));
  const AffichagePisteAudio& a = (*piste)->audioDisplay;
  const AffichagePisteAudio& b = (*autre)->audioDisplay;
  EXPECT_EQ(b.frame, a.frame);
  EXPECT_EQ(b.waveform, a.waveform);
  EXPECT_EQ(b.timeLabel, a.timeLabel);
  EXPECT_EQ(b.fillColour, a.fillColour);
  EXPECT_EQ(b.frameColour, a.frameColour);
  EXPECT_EQ(b.waveformColour, a.waveformColour);
  EXPECT_EQ(b.timeLabelStyle.size, 30);
  EXPECT_EQ((*autre)->fichier.TitlePrintMode, 1);
  // Set directly on the first track and never touched in the dialog, so the copy takes in the
  // staff's text styles too.
  EXPECT_EQ((*autre)->textStyles[1].size, 17);
  EXPECT_STREQ((*autre)->name, "Guitar take");
  // The alignments were 3 and 1 before the run and stay so, which proves that neither was copied
  // over the other.
  EXPECT_EQ((*autre)->fichier.TitleAlignment, 3);
  EXPECT_EQ((*piste)->fichier.TitleAlignment, 1);
  EXPECT_EQ(Octets(notes), notesAvant);
}
