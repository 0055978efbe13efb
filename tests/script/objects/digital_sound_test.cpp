// DigitalSound objects on a custom instrument's zones through real script text: the collection,
// the zone and block members with their clamps, rate and size conversions with the loop carried,
// deletion and the indices after it, and WAV files read back by sox and by the program.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "script/objects/ScriptTypes.h"
#include "support/FilesAndPrograms.h"
#include "tests/script/objects/CustomSoundFixture.h"

namespace {

// Three zones are filled with the same 16-bit sine of 4410 samples, swinging between about -20000
// and 20000 with a period near 100 samples. Lua text then works on them through the global
// `sounds`, and a prefix run before each script sets `s` to the first sound. Tests compare the
// values returned as strings and often check the instrument record too, because the script's
// numbering and clamping differ from what is stored. The block, zone and count changes made from
// C++ have to come before the script that relies on them.
int32_t SineSample(int32_t i) { return static_cast<int32_t>(std::lround(std::sin(i * 0.0627) * 20000)); }

class DigitalSound : public CustomSoundFixture {
 protected:
  void SetUp() override {
    CustomSoundFixture::SetUp();
    Instrument()->sons.modele.NumberOfDigitalSounds = 3;
    for (int z = 0; z < 3; ++z) {
      SetBlock(z, SampleBlock(16, 4410, SineSample));
      // An odd size, so halving the sample rate has to round: 301 / 2 gives 151 in the rate test.
      Instrument()->sons.modele.zones[z].AttackSize = 301;
    }
    // Index -1 pushes the whole collection; the later calls with 0 or 1 push a single sound by its
    // zero-based zone number.
    PushObjectTable(state, ScriptTagDigitalSound(), -1, d, slot);
    lua_setglobal(state, "sounds");
    prefix = "local s = sounds[1] ";
  }
  std::string Raised(const std::string& text) { return Error(text); }
};

TEST_F(DigitalSound, CollectionAndNeighbours) {
  // The collection gives nil both for an index out of range and for an unknown name, whereas an
  // unknown member of a single sound raises. The chain of neighbours ends in nil at either side.
  EXPECT_EQ(Values("return sounds[0], sounds[4], sounds.Zork, s.NumberOfSamples, s.Previous, s.Next.Next.Next, "
                   "s.Next.Next.Previous.NumberOfSamples, s.SampleRate, s.SampleSize, s.RecordedPitch"),
            (std::vector<std::string>{"nil", "nil", "nil", "4410", "nil", "nil", "4410", "44100", "16", "60"}));
  EXPECT_NE(Error("local x = s.Zork").find("Member 'Zork' is not part of 'DigitalSound' object type"), std::string::npos);
  const std::string refused = Error("s.NumberOfSamples = 5");
  // Either wording is accepted, as long as the write is refused.
  EXPECT_TRUE(refused.find("Field 'NumberOfSamples' of 'DigitalSound' object type does not exist.") != std::string::npos ||
              refused.find("You cannot set the 'NumberOfSamples' member of a 'DigitalSound' object") != std::string::npos)
      << refused;
}

TEST_F(DigitalSound, StandardInstrumentsHideTheirSounds) {
  Instrument()->IsCustomInstrument = 0;
  // The prefix itself still runs: `sounds[1]` is nil, so `s` is nil too.
  EXPECT_EQ(Values("return s, sounds[1]"), (std::vector<std::string>{"nil", "nil"}));
  // Pushed directly, since the collection no longer hands out the sound. Such an object reads nil
  // but raises when written.
  PushObjectTable(state, ScriptTagDigitalSound(), 0, d, slot);
  lua_setglobal(state, "zone");
  EXPECT_EQ(Values("return zone.NumberOfSamples"), (std::vector<std::string>{"nil"}));
  EXPECT_NE(Error("zone.Layer = 2").find("Deprecated 'DigitalSound' object."), std::string::npos);
  Instrument()->IsCustomInstrument = 1;
  // Either flag at 0 is enough to refuse the write, even with the other one set.
  Instrument()->sons.IsCustomDigitalSounds = 0;
  EXPECT_NE(Error("zone.Layer = 2").find("Deprecated 'DigitalSound' object."), std::string::npos);
}

TEST_F(DigitalSound, ZoneAndBlockMembersAreClamped) {
  // Layers run from 1 to 4 in scripts, so 7 reads back as 4 and 0 as 1. AttackSize is limited by
  // the sound's own length, here 4410, and not by a fixed maximum.
  EXPECT_EQ(Values("s.Layer = 7 local a = s.Layer s.Layer = 0 local b = s.Layer s.LoopEnd = 100.5 s.LoopStart = 0 "
                   "s.AttackSpeed = 20000 s.DecaySpeed = -4 s.LogDecayRatio = 300 s.IsInfiniteLoop = 9 "
                   "s.AttackSize = 99999 s.RecordedPitch = 200 s.RangeMaxPitch = -3 "
                   "return a, b, s.LoopEnd, s.LoopStart, s.AttackSpeed, s.DecaySpeed, s.LogDecayRatio, "
                   "s.IsInfiniteLoop, s.AttackSize, s.RecordedPitch, s.RangeMaxPitch"),
            (std::vector<std::string>{"4", "1", "100.5", "1", "10000", "0", "100", "1", "4410", "127", "0"}));
  // The record counts layers from 0, so the script's layer 1 is stored as 0.
  EXPECT_EQ(Instrument()->sons.modele.zones[0].Layer, 0);
  // The loop end is packed with whole samples in the low 24 bits and 256ths of a sample in the top
  // 8: 100.5 is 100 with 128 / 256.
  EXPECT_EQ(static_cast<uint32_t>(Header(0).valeurs[1]), 100u | 128u << 24);
}

TEST_F(DigitalSound, RateChangesCarryTheLoopAndSizesAreChecked) {
  // Halving the rate halves every position. 2000.5 becomes 1000.25 and reads back as 1000, so the
  // fraction is not carried over.
  EXPECT_EQ(Values("s.LoopStart = 1000 s.LoopEnd = 2000.5 s.SampleRate = 22050 "
                   "return s.LoopStart, s.LoopEnd, s.AttackSize, s.SampleRate, s.NumberOfSamples"),
            (std::vector<std::string>{"500", "1000", "151", "22050", "2205"}));
  // A rate inside the range must be a supported one, while a rate above it is clamped to 96000
  // instead of raising.
  EXPECT_NE(Error("s.SampleRate = 32000").find("DigitalSound : unsupported sample rate (32000 Hz)"), std::string::npos);
  EXPECT_EQ(Values("s.SampleRate = 100000 return s.SampleRate"), (std::vector<std::string>{"96000"}));
  EXPECT_NE(Error("s.SampleSize = 24").find("DigitalSound : unsupported sample size (24 bits)"), std::string::npos);
  // `n` was taken before the change and still sees the new size, so sound objects refer to the
  // zone and keep no copy. The sine starts at 0, which is 128 in 8 bits.
  EXPECT_EQ(Values("local n = s.Next s.Next.SampleSize = 8 return n.SampleSize, n.NumberOfSamples, n.NativeDigitalData[1]"),
            (std::vector<std::string>{"8", "4410", "128"}));
}

TEST_F(DigitalSound, DeletingMovesTheLaterSoundsDown) {
  Instrument()->sons.modele.zones[2].Layer = 3;
  // Once the third sound is gone the second is the last, and its upper pitch goes from 70 to 127
  // so that the top of the range stays covered. The object of the deleted sound reads nil.
  EXPECT_EQ(Values("local third = sounds[3] sounds[2].RangeMaxPitch = 70 third.Delete() "
                   "return sounds[2].RangeMaxPitch, sounds[3], third.NumberOfSamples"),
            (std::vector<std::string>{"127", "nil", "nil"}));
  EXPECT_EQ(Instrument()->sons.modele.NumberOfDigitalSounds, 2);
  EXPECT_EQ(Instrument()->sons.echantillons[2], nullptr);
  // With one sound left, Next is nil and the error is Lua's own for indexing it.
  EXPECT_NE(Error("sounds[2].Delete() sounds[1].Next.Layer = 2").find("attempt to index"), std::string::npos);
  // An object for a zone number past the new count must refuse writes.
  PushObjectTable(state, ScriptTagDigitalSound(), 1, d, slot);
  lua_setglobal(state, "gone");
  EXPECT_NE(Error("gone.Layer = 2").find("Deprecated 'DigitalSound' object."), std::string::npos);
}

TEST_F(DigitalSound, ExportIsAWavFileThatImportReadsBack) {
  const std::string wav = dir.path + "/zone.wav";
  // The format number is checked before anything else here matters: 14 raises, 15 writes the file.
  EXPECT_NE(Error("s.Export('" + wav + "', 14)").find("DigitalSound.Export : wrong format parameter"), std::string::npos);
  EXPECT_EQ(Values("s.LoopStart = 100 s.LoopEnd = 4000 return s.Export('" + wav + "', 15)"),
            (std::vector<std::string>{"1"}));
  const std::string info = dir.path + "/info.txt";
  // sox must be installed for this test. It reads the file independently, so an error shared by
  // Export and Import would still be noticed.
  ASSERT_EQ(testsupport::RunProgram({"sox", "--i", wav}, info), 0);
  std::ifstream in(info);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Channels       : 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Sample Rate    : 44100"), std::string::npos) << text;
  EXPECT_NE(text.find("4410 samples"), std::string::npos) << text;
  EXPECT_NE(text.find("16-bit Signed Integer PCM"), std::string::npos) << text;
  // Into the second sound, after its rate was changed: the file's rate, samples and loop return.
  EXPECT_EQ(Values("local t = s.Next t.SampleRate = 22050 local ok = t.Import('" + wav + "') "
                   "local same = true for i = 1, 4410 do same = same and t.NativeDigitalData[i] == s.NativeDigitalData[i] end "
                   "return ok, t.SampleRate, t.NumberOfSamples, t.LoopStart, t.LoopEnd, same"),
            (std::vector<std::string>{"1", "44100", "4410", "100", "4000", "true"}));
  // A file that cannot be read makes Import return no value at all, which is not the same as one
  // nil.
  EXPECT_EQ(Values("return s.Next.Import('" + dir.path + "/missing.wav')"), (std::vector<std::string>{}));
  // The failed import must leave the second sound's earlier samples in place.
  EXPECT_EQ(Header(1).valeurs[2], 4410);
}

}  // namespace
