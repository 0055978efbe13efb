// The Staff's preview, page, computation and voice methods through real script text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/playback/EcouteNotes.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

using Strings = std::vector<std::string>;

// What the preview handed its output when it opened: pitch, duration and deviation per note.
struct PreviewHeard {
  int16_t pitch;
  int32_t duration;
  int16_t deviation;
};
std::vector<PreviewHeard> gPreviewHeard;

// Copies what the tests need as the preview opens, so nothing points at the symbols afterwards.
// Each opening replaces the previous result.
void PreviewOpen(PorteeHandle staff, const EvenementRecord* symbols, int16_t count) {
  gPreviewHeard.clear();
  // A negative pitch ends the list before count is reached.
  for (int16_t i = 0; i < count && symbols[i].pitch >= 0; ++i) {
    // A negative slot means the note has no object attached; its deviation is then 0.
    const ObjetPortee* o = symbols[i].objectSlot >= 0 ? GetSlotPortee(staff, symbols[i].objectSlot) : nullptr;
    gPreviewHeard.push_back({symbols[i].pitch, symbols[i].duration, o != nullptr ? o->microtone : int16_t{0}});
  }
}

// Fills in only the opening callback and leaves the rest of the output at its defaults, then
// reports success.
bool PreviewAttach(const InstrumentRecord*, SortieEcoute* out) {
  *out = SortieEcoute{};
  out->ouvre = PreviewOpen;
  return true;
}

class StaffVoiceMethods : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    prefix = "local s = FrontScore() local st = s.FirstStaff ";
    // The hook and gPreviewHeard are shared by the whole process, so each test installs the one
    // and empties the other.
    SetAttacheSortieEcoute(PreviewAttach);
    gPreviewHeard.clear();
  }
  void TearDown() override {
    // The preview is stopped first, while its output hook and the score are still in place; only
    // then is the hook removed and the base fixture taken down.
    StoppeEcouteNotes(true);
    SetAttacheSortieEcoute(nullptr);
    ShownScoreFixture::TearDown();
  }
};

TEST_F(StaffVoiceMethods, PreviewNotesAndTheirDeviations) {
  // The pitches follow the first three arguments. A duration of 3 is raised to 10, and 60.25
  // splits into pitch 60 and a deviation of 25 hundredths.
  Values("st.PlayNotes(0, 3, 100, 60.25, 64, 67) return 0");
  ASSERT_EQ(gPreviewHeard.size(), 3u);
  EXPECT_EQ(gPreviewHeard[0].pitch, 60);
  EXPECT_EQ(gPreviewHeard[0].duration, 10);
  EXPECT_EQ(gPreviewHeard[0].deviation, 25);
  EXPECT_EQ(gPreviewHeard[2].deviation, 0);
  Values("local p = {} for i = 1, 25 do p[i] = 40 + i end st.PlayNotes(0, 480, 90, unpack(p)) return 0");
  // Twenty-five pitches are passed but 19 are kept; the rest are dropped without an error.
  EXPECT_EQ(gPreviewHeard.size(), 19u);
  // The 0 ends the list, so 64 is never reached and two notes remain.
  Values("st.PlayNotes(0, 480, 90, 60, 62, 0, 64) return 0");
  EXPECT_EQ(gPreviewHeard.size(), 2u);
  // A pattern staff raises the labelled error.
  PartitionHandle owner = (*StaffAt(0))->score;
  (*StaffAt(0))->score = nullptr;
  // prefix finds the staff through the score's own list, so only the staff's link back to its
  // score is missing during this call. It is put back before the result is checked.
  const std::string error = Error("st.PlayNotes(0, 480, 90, 60)");
  (*StaffAt(0))->score = owner;
  EXPECT_NE(error.find("'Staff.PlayNotes(...)' cannot be used"), std::string::npos) << error;
}

TEST_F(StaffVoiceMethods, VoiceKindPageAndDrumRules) {
  // k keeps the kind read before IsLyrics is set, which shows the change from 0 to 1. Time 9999
  // gives page 0, and select('#') counts the four values of OutputLevel.
  EXPECT_EQ(Values("local k = st.VocalithVoiceKind() st.IsLyrics = 1 return k, st.VocalithVoiceKind(), "
                   "st.GetPage(9999), select('#', st.OutputLevel())"),
            (Strings{"0", "1", "0", "4"}));
  // On this ordinary staff the call adds no rule and raises no error.
  EXPECT_EQ(Values("st.CreateDefaultDrumRules() return st.NumberOfRules"), Strings{"0"});
  // The drum staff refuses a tablature with 0. The first staff accepts it and itself changes kind,
  // as the next check shows.
  EXPECT_EQ(Values("local drums = s.AddStaff(2, 1, 'Drums') return drums.AddTablature(), st.AddTablature(0, 1)"),
            (Strings{"0", "1"}));
  EXPECT_EQ((*StaffAt(0))->kind, TypePorteeTablature);
}

// Heights are compared as differences from C4, so the test does not depend on where zero lies. C#4
// sits on the same step as C4 and differs only in the second value returned.
TEST_F(StaffVoiceMethods, PitchHeightsStepByStep) {
  // Treble clef: C4 to D4 one step, C4 to C5 seven, and the sharp of C#4.
  const std::vector<std::string> v =
      Values("local c, a = st.ComputePitchDisplayedHeight(60, 0) local d = st.ComputePitchDisplayedHeight(62, 0) "
             "local h = st.ComputePitchDisplayedHeight(72, 0) local s2, a2 = st.ComputePitchDisplayedHeight(61, 0) "
             "return d - c, h - c, s2 - c, a2 ~= a");
  EXPECT_EQ(v, (Strings{"1", "7", "0", "true"}));
}

}  // namespace

TEST_F(StaffVoiceMethods, VoicePresetsWrittenAndRead) {
  const std::string base = dir.path + "/voice.xyz";
  // Both calls return 0 while IsLyrics is off, so no voice file exists yet.
  EXPECT_EQ(Values("return st.SaveVocalithVoice('" + base + "'), st.LoadVocalithVoice('" + base + "')"),
            (Strings{"0", "0"}));
  EXPECT_EQ(Values("st.IsLyrics = 1 return st.SaveVocalithVoice('" + base + "')"), Strings{"1"});
  // Saving replaces the extension: voice.xyz is written as voice.prv.
  const std::string written = dir.path + "/voice.prv";
  FILE* f = std::fopen(written.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 0, SEEK_END);
  // The file is as long as the parameter block, with nothing added before or after it.
  EXPECT_EQ(std::ftell(f), IxelGetHandleSize((*StaffAt(0))->voiceParams));
  std::fclose(f);
  (*StaffAt(0))->renduChant = 0;
  EXPECT_EQ(Values("return st.LoadVocalithVoice('" + written + "')"), Strings{"1"});
  // renduChant was zeroed just before, so the 256 must come from loading.
  EXPECT_EQ((*StaffAt(0))->renduChant, 256);
  // A path past 519 characters is refused, with or without its new extension.
  const std::string longPath = dir.path + "/" + std::string(519 - dir.path.size() - 1, 'v');
  // Folder, slash and filling add up to exactly 519 characters; a four-character extension would
  // make 523.
  EXPECT_EQ(Values("return st.SaveVocalithVoice('" + longPath + "')"), Strings{"0"});
}

TEST_F(StaffVoiceMethods, TablatureBackToItsDefaults) {
  // Without a tablature there is nothing to reset, and the call does not create one.
  EXPECT_EQ(Values("st.SetDefaultTablature() return st.Tablature == nil"), Strings{"true"});
  // The font size of a new record is read, not written as a number, so the test still holds if
  // that default changes.
  const Strings fresh = Values("st.AddTablature(0, 1) return st.Tablature.FontSize");
  // The base line stays; the rest is as a new record of the kind.
  EXPECT_EQ(Values("local t = st.Tablature t.BaseLine = 77 t.FontSize = 31 st.SetDefaultTablature(1) "
                   "return t.FontSize, t.BaseLine, t.Fretted ~= nil"),
            (Strings{fresh[0], "77", "true"}));
}
