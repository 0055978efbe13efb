/*
 * Runs the velocity filtering dialog on an instrument record by script. Each test lists steps, an
 * item number and optionally a function that reads or sets items in the open dialog; Lance
 * registers the script, opens the dialog and returns its result. The tests then check what OK
 * (item 1) stored in the record, what Cancel (item 2) left alone, or what the knobs showed.
 */
#include "engine/dialogs/editing/FiltrageVelocite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Rotatifs.h"
#include "engine/instruments/Instruments.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class FiltrageVelocite : public ::testing::Test {
 protected:
  RessourcesApplication res;
  std::unique_ptr<InstrumentRecord> ins = std::make_unique<InstrumentRecord>();
  void SetUp() override {
    std::memset(ins.get(), 0, sizeof *ins);
    SonsNumeriques& s = ins->sons;
    s.InputVelocityFiltering = 64, s.MinVelocityFiltering = 20, s.MaxVelocityFiltering = 110;
    s.filtres[0] = FiltreVelocite{0, 50.0f, 1.0f, 10.0f};
    s.filtres[1] = FiltreVelocite{1, 80.0f, 2.5f, 30.0f};
    s.modele.NumberOfDigitalSounds = 1;
    s.echantillons[0] = IxelNewHandle(40, FourCC("T020"));
    std::memset(*s.echantillons[0], 7, 40);
  }
  void TearDown() override {
    // The registered script is a local of the test that has just ended, so its address must not
    // stay behind.
    SetDialogScript(nullptr, nullptr);
    ResetInstrumentSon(ins.get());
  }
  bool Lance(testsupport::ScriptDialogue& s) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return DialogueFiltrageVelocite(ins.get());
  }
};

}  // namespace

TEST_F(FiltrageVelocite, OpensOnTheSettingsAndCancelAfterTestNotesRestoresThem) {
  // Changed knobs, a radio click and both test notes, then Cancel.
  const auto avant = std::make_unique<InstrumentRecord>(*ins);
  int16_t vus[6] = {};
  testsupport::ScriptDialogue s;
  s.pas = {{3,
            [&](DialogPtr d) {
              vus[0] = GetShortRotatif(d, 5), vus[1] = GetShortRotatif(d, 6), vus[2] = GetShortRotatif(d, 7);
              // Each filter takes five items from 8 on, with its cut-off at 11, 16, 21 or 26; the
              // stored 2.5 reads as 25 here.
              vus[3] = GetShortRotatif(d, 16);  // the second filter's cut-off, in tenths
              vus[4] = static_cast<int16_t>(GetValItem(d, 14));
              vus[5] = static_cast<int16_t>(GetValItem(d, 8));
              SetShortRotatif(d, 16, 40);
              SetShortRotatif(d, 5, 0);
            }},
           {4, nullptr},
           {13, nullptr},
           {2, nullptr}};
  EXPECT_FALSE(Lance(s));
  // Items 14 and 8 are both on because the second filter is high-pass and the first is not.
  EXPECT_EQ(std::vector<int16_t>(vus, vus + 6), (std::vector<int16_t>{20, 110, 64, 25, 1, 1}));
  // Covers the sound handle's address too: the record must keep the same handle, not a copy with
  // equal contents.
  EXPECT_EQ(std::memcmp(ins.get(), avant.get(), sizeof *ins), 0);
}

TEST_F(FiltrageVelocite, OkReadsTheItemsAndTheTestNotesLeaveTheInstrumentAlone) {
  testsupport::ScriptDialogue s;
  s.pas = {{3, nullptr},
           {4, nullptr},
           {13, [](DialogPtr d) {
              SetShortRotatif(d, 7, 70);
              SetShortRotatif(d, 20, 3);     // the third filter's power
              SetShortRotatif(d, 26, 1000);  // the fourth filter's cut-off: 100
            }},
           {19, nullptr},
           {1, nullptr}};
  EXPECT_TRUE(Lance(s));
  const SonsNumeriques& r = ins->sons;
  EXPECT_EQ(r.InputVelocityFiltering, 70);
  EXPECT_EQ(r.MinVelocityFiltering, 20);
  EXPECT_EQ(r.MaxVelocityFiltering, 110);
  EXPECT_EQ(r.IsVelocityFiltering, 0);
  EXPECT_EQ(r.filtres[1].IsHighPass, 0);
  EXPECT_FLOAT_EQ(r.filtres[1].coupure, 2.5f);
  EXPECT_FLOAT_EQ(r.filtres[1].Power, 80.0f);
  EXPECT_FLOAT_EQ(r.filtres[1].Resonance, 30.0f);
  EXPECT_EQ(r.filtres[2].IsHighPass, 1);
  EXPECT_FLOAT_EQ(r.filtres[2].Power, 3.0f);
  EXPECT_FLOAT_EQ(r.filtres[3].coupure, 100.0f);
  ASSERT_NE(r.echantillons[0], nullptr);
  // The last of the 40 bytes that SetUp filled with 7: the sound data outlives both test notes and
  // OK.
  EXPECT_EQ((*r.echantillons[0])[39], 7);
}

TEST_F(FiltrageVelocite, UnreadableFloatsShowWithinTheKnobs) {
  ins->sons.filtres[0].coupure = std::numeric_limits<float>::quiet_NaN();
  ins->sons.filtres[0].Power = 1e30f;
  ins->sons.filtres[0].Resonance = -1e30f;
  int16_t vus[3] = {-1, -1, -1};
  testsupport::ScriptDialogue s;
  s.pas = {{2, [&](DialogPtr d) {
    vus[0] = GetShortRotatif(d, 10), vus[1] = GetShortRotatif(d, 11), vus[2] = GetShortRotatif(d, 12);
  }}};
  EXPECT_FALSE(Lance(s));
  // The items come in the order power, cut-off, resonance: 1e30 stops at 100, NaN shows as 0 and
  // -1e30 stops at 0.
  EXPECT_EQ(std::vector<int16_t>(vus, vus + 3), (std::vector<int16_t>{100, 0, 0}));
}
