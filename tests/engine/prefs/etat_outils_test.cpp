// The key state queries read the key map; the stop request looks at it once per 60 ticks.
#include <gtest/gtest.h>

#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/Interruption.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/windows/IxelKeyMap.h"

namespace {

// Key codes run from 0 to 127, one bit each in a 16-byte map. The map is shared by the whole
// process, so a key left down here would still be held in the next test.
void RelacheTout() {
  for (int16_t k = 0; k < 128; ++k) SetKeyCodeDown(k, false);
}

class EtatOutils : public ::testing::Test {
 protected:
  void SetUp() override { RelacheTout(); }
  void TearDown() override {
    RelacheTout();
    ResetInterruption();
    ResetEtatOutils();
  }
};

TEST_F(EtatOutils, EachQueryReadsItsOwnKey) {
  SetKeyCodeDown(0x3C, true);  // right Shift only
  EXPECT_FALSE(IsShiftDown());
  EXPECT_TRUE(IsKeyDown(0x3C));
  SetKeyCodeDown(kToucheShift, true);
  SetKeyCodeDown(kToucheOption, true);
  EXPECT_TRUE(IsShiftDown());
  EXPECT_TRUE(IsOptionDown());
  EXPECT_FALSE(IsCommandDown());
  EXPECT_FALSE(IsSpaceDown());
  EXPECT_FALSE(IsControlDown());
  // A code outside 0..127 has no bit in the map and answers false, here below and above the range
  // and with 200 further down.
  EXPECT_FALSE(IsKeyDown(-1));
  EXPECT_FALSE(IsKeyDown(128));
  // Key 0x3F is 63 = 7 * 8 + 7, so its bit is the top one (0x80) of byte 7; key 0x3E would be 0x40
  // of the same byte.
  const uint8_t map[16] = {0, 0, 0, 0, 0, 0, 0, 0x80};  // key 0x3F
  EXPECT_TRUE(IsKeyDownInMap(map, 0x3F));
  EXPECT_FALSE(IsKeyDownInMap(map, 0x3E));
  EXPECT_FALSE(IsKeyDownInMap(map, 200));
}

// While a state is forced the real key is ignored, in both directions: held but forced up reads as
// up, released but forced down reads as down. After ReleaseShiftState the key map answers again.
TEST_F(EtatOutils, AForcedShiftHidesTheKeyUntilReleased) {
  SetKeyCodeDown(kToucheShift, true);
  ForceShiftState(false);
  EXPECT_FALSE(IsShiftDownOrForced());
  ReleaseShiftState();
  EXPECT_TRUE(IsShiftDownOrForced());
  SetKeyCodeDown(kToucheShift, false);
  ForceShiftState(true);
  EXPECT_TRUE(IsShiftDownOrForced());
}

TEST_F(EtatOutils, OptionCountsOnlyInTheWideTextMode) {
  SetKeyCodeDown(kToucheOption, true);
  // The fixture does not restore the text mode, so the test puts back the mode it found.
  const Boolean mode = IsUnicodeTextMode();
  SetUnicodeTextMode(false);
  EXPECT_FALSE(IsOptionDownIfEnabled());
  SetUnicodeTextMode(true);
  EXPECT_TRUE(IsOptionDownIfEnabled());
  SetUnicodeTextMode(mode);
}

// At namespace scope so that the clock lambda can read it without a capture.
uint32_t gTicks = 0;

TEST_F(EtatOutils, TheStopRequestLooksAtTheKeysOncePerSecond) {
  SetHorlogeInterruption([] { return gTicks; });
  struct Cas {
    uint32_t ticks;
    int16_t keys[2];
    bool expected;
  };
  // The rows run in order and share the time of the last look. After the look at 100, tick 160 is
  // exactly 60 later and still too soon; 161 is the first to look again. Comma needs Command with
  // it, and Command with the period is no request.
  const Cas cases[] = {
      {100, {-1, -1}, false},                          // looked: nothing held
      {130, {kToucheEchap, -1}, false},                // within 60 ticks of the look: not looked
      {160, {kToucheEchap, -1}, false},                // at the next allowed tick still not
      {161, {kToucheEchap, -1}, true},
      {300, {kToucheCommande, -1}, false},
      {400, {kToucheCommande, kToucheVirgule}, true},
      {500, {kTouchePoint, kToucheCommande}, false},
  };
  for (const Cas& c : cases) {
    RelacheTout();
    // -1 marks an unused key slot.
    for (int16_t k : c.keys)
      if (k >= 0) SetKeyCodeDown(k, true);
    gTicks = c.ticks;
    EXPECT_EQ(UserAbortRequested(), c.expected) << c.ticks;
  }
  // The last row answered false, yet a request is still pending: one once seen is kept until it is
  // consumed, and consuming it clears it.
  EXPECT_TRUE(ConsumeUserAbort());
  EXPECT_FALSE(ConsumeUserAbort());
}

TEST_F(EtatOutils, TheRecordingSettingAnswersItsPreviousValue) {
  EXPECT_TRUE(GetEvtOrginAutorise());
  // The answer is the value before the call, hence true while setting false. The toggle afterwards
  // leaves the setting on, as it was found.
  EXPECT_TRUE(SetEvtOrginAutorise(false));
  EXPECT_FALSE(GetEvtOrginAutorise());
  BasculeEvtOrginAutorise();
  EXPECT_TRUE(GetEvtOrginAutorise());
}

}  // namespace
