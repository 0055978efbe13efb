// DigitalData objects on a custom instrument's digital sound through real script text: single
// samples and their conversions, the sample format, the range edits at every sample size, the
// growth cap, the synthesizer's copies dropped and the write gate.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "engine/samples/Echantillons.h"
#include "script/objects/DigitalAudio.h"
#include "tests/script/objects/CustomSoundFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Each test calls Sound() to put a block into zone 0 of the instrument, then runs Lua text against
// two globals bound to that one sound. `data` and `norm` share the block, so a value written
// through one can be read back through the other. Results come back as strings and are compared
// with expected text; refusals are checked by searching the raised message. Some tests also look
// at the instrument record, to see the block, its size or its copies after the script.
class DigitalData : public CustomSoundFixture {
 protected:
  // The sound's block replaced and the globals `data` (native) and `norm` (normalized) set.
  void Sound(Handle block) {
    SetBlock(0, block);
    ScriptPushSoundData(state, d, slot, 0, false);
    lua_setglobal(state, "data");
    ScriptPushSoundData(state, d, slot, 0, true);
    lua_setglobal(state, "norm");
  }
  void TearDown() override {
    // The limit lies outside the fixture, so the 1000 set by the growth test would otherwise still
    // hold in the next test.
    SetScriptSampleLimit(0);
    CustomSoundFixture::TearDown();
  }
};

TEST_F(DigitalData, ReadsSamplesByIndexNativeAndNormalized) {
  // Indices start at 1, and reads outside 1..50 give nil instead of raising. Eight-bit samples are
  // unsigned with silence at 128, which the normalized object reads as 0; that object also reports
  // a SampleSize of 0.
  Sound(SampleBlock(8, 50, SilentByteSample));
  EXPECT_EQ(Values("return data[0], data[-1], data[51], data[1], data[50], norm[1], norm[50], data.NumberOfSamples, "
                   "data.SampleSize, norm.SampleSize, data.SampleRate"),
            (std::vector<std::string>{"nil", "nil", "nil", "128", "128", "0", "0", "50", "8", "0", "44100"}));
  // Sixteen-bit values are divided by 32768 for `norm`: -32768 gives -1 and 16384 gives 0.5.
  Sound(SampleBlock(16, 3, [](int32_t i) { return i == 0 ? -32768 : i == 1 ? 16384 : 32767; }));
  EXPECT_EQ(Values("return data[1], data[2], data[3], norm[1], norm[2]"),
            (std::vector<std::string>{"-32768", "16384", "32767", "-1", "0.5"}));
  EXPECT_EQ(One("return data.EmbeddingDigitalSound ~= nil"), "true");
}

TEST_F(DigitalData, UnknownMembersAndReadOnlyOnesRaise) {
  Sound(SampleBlock(16, 10, RampSample));
  EXPECT_NE(Error("local x = data.Zork").find("Member 'Zork' is not part of 'DigitalData' object type"), std::string::npos);
  EXPECT_NE(Error("data.NumberOfSamples = 10").find("Impossible to set NumberOfSamples field on a DigitalData object"),
            std::string::npos);
  // Index 0 reads as nil but raises when written.
  EXPECT_NE(Error("data[0] = 1").find("DigitalData : index out of range"), std::string::npos);
  EXPECT_NE(Error("data.SampleSize = 12").find("SampleSize must be a multiple of 8"), std::string::npos);
  // 40 is a multiple of 8 and is still refused with the same message, because it is wider than 32
  // bits.
  EXPECT_NE(Error("data.SampleSize = 40").find("SampleSize must be a multiple of 8"), std::string::npos);
  EXPECT_EQ(One("return data.NumberOfSamples"), "10");
}

TEST_F(DigitalData, WritesAreClampedOnTheFullRangeValue) {
  // Normalized values are scaled first and clamped afterwards. At 16 bits 1.0 becomes 32768 and is
  // stored as 32767, while -1.0 fits exactly as -32768. Eight-bit values are held to 0..255. The
  // 32-bit case needs more precision than a single-precision float has: 123456789 would come back
  // as 123456792.
  struct Case {
    int bits;
    const char* object;
    const char* value;
    const char* stored;  // the native value read back
  } cases[] = {
      {16, "norm", "1.0", "32767"}, {16, "norm", "-1.0", "-32768"}, {16, "norm", "2.0", "32767"},
      {16, "norm", "0.5", "16384"}, {8, "data", "300", "255"},      {8, "data", "-5", "0"},
      {8, "data", "200", "200"},    {16, "data", "-40000", "-32768"}, {24, "data", "8388608", "8388607"},
      {24, "norm", "-1", "-8388608"}, {32, "data", "123456789", "123456789"},
  };
  for (const Case& c : cases) {
    // The block is made anew for each case, so no earlier write can supply the expected value.
    Sound(SampleBlock(c.bits, 4, c.bits == 8 ? SilentByteSample : RampSample));
    EXPECT_EQ(One(std::string(c.object) + "[2] = " + c.value + " return data[2]"), c.stored)
        << c.bits << " bits " << c.object << " = " << c.value;
  }
}

TEST_F(DigitalData, WritingPastTheEndAddsSilenceThenTheValue) {
  // Five samples and a write at 15 leave a gap from 6 to 14: nine samples of 128, the unsigned
  // silence, come before the 7.
  Sound(SampleBlock(8, 5, SilentByteSample));
  EXPECT_EQ(Values("data[15] = 7 local t = {} for i = 6, 15 do t[#t + 1] = data[i] end "
                   "return data.NumberOfSamples, table.concat(t, ' ')"),
            (std::vector<std::string>{"15", "128 128 128 128 128 128 128 128 128 7"}));
  // At 24 bits the samples are signed, so the gap at index 3 is filled with 0.
  Sound(SampleBlock(24, 2, RampSample));
  EXPECT_EQ(Values("data[4] = -3 return data.NumberOfSamples, data[1], data[2], data[3], data[4]"),
            (std::vector<std::string>{"4", "1", "2", "0", "-3"}));
  // Growth past the cap, and sizes past 32 bits, raise and leave the sound as it was.
  SetScriptSampleLimit(1000);
  EXPECT_NE(Error("data[1001] = 1").find("DigitalData : index out of range"), std::string::npos);
  // 4294967300 is 2^32 + 4. Cut to 32 bits it would be 4, an existing sample, and the write would
  // wrongly succeed.
  EXPECT_NE(Error("data[4294967300] = 1").find("DigitalData : index out of range"), std::string::npos);
  // The cap is inclusive: 1001 was refused above, 1000 is accepted.
  EXPECT_EQ(One("data[1000] = 5 return data.NumberOfSamples"), "1000");
}

TEST_F(DigitalData, SampleRateAndSizeConvertTheBlock) {
  Sound(SampleBlock(16, 4410, [](int32_t i) { return (i % 100) * 300 - 15000; }));
  // A rate above the range is clamped to 96000 and the block is resampled to the clamped rate, not
  // to the one asked for.
  EXPECT_EQ(Values("data.SampleRate = 200000 return data.SampleRate"), (std::vector<std::string>{"96000"}));
  const int32_t upsampled = std::stoi(One("return data.NumberOfSamples"));
  // 4410 * 96000 / 44100 = 9600 samples; the tolerance of 96 is one percent, since the converter
  // may differ slightly at the ends.
  EXPECT_NEAR(upsampled, 9600, 96);
  EXPECT_EQ(Values("data.SampleRate = 8000 return data.SampleRate"), (std::vector<std::string>{"11025"}));
  // This conversion starts from the upsampled block: about 9600 * 11025 / 96000 = 1102 samples.
  EXPECT_NEAR(std::stoi(One("return data.NumberOfSamples")), 1102, 10);
  // Size changes keep each sample's value at the new depth.
  Sound(SampleBlock(16, 3, [](int32_t i) { return i == 0 ? 256 : i == 1 ? -512 : 32767; }));
  // Going from 16 to 24 bits multiplies by 256, so 256 becomes 65536. Going down to 8 bits divides
  // by 65536 and adds 128: 65536 gives 129 and -131072 gives 126. 8388352 is just under 128 steps
  // and must stop at 255 instead of wrapping to 0.
  EXPECT_EQ(Values("data.SampleSize = 24 local a, b, c = data[1], data[2], data[3] data.SampleSize = 8 "
                   "return a, b, c, data[1], data[2], data[3], data.SampleSize, data.NumberOfSamples"),
            (std::vector<std::string>{"65536", "-131072", "8388352", "129", "126", "255", "8", "3"}));
}

TEST_F(DigitalData, CodedBlocksAreMadePlainBeforeTheyAreRead) {
  // A plain little-endian block is kept as it is; the standard form reads the same values.
  Sound(SampleBlock(16, 4, RampSample, 0));
  EXPECT_EQ(Values("return data[1], data[4]"), (std::vector<std::string>{"1", "4"}));
  // The flags are read from the block itself after the script ran, so a conversion made by the
  // reads would show here.
  EXPECT_EQ(reinterpret_cast<EnteteEchantillon*>(*Instrument()->sons.echantillons[0])->flags, 0);
}

// The range edits on a 100-sample sound (sample i holding i), at every size wider than 8 bits.
TEST_F(DigitalData, RangeEditsMoveWholeSamplesAtEverySize) {
  // Ranges are a first sample and a count. Insert(500, 10) starts past the end and appends at
  // 101..110. Delete(95, 20) stops at the last sample and leaves 94. Erase(98, 5) covers 98..102
  // and so lengthens the sound to 102, whereas Erase(0, 3), starting before sample 1, leaves
  // data[1] as it was.
  struct Case {
    const char* edit;
    const char* length;
    const char* probe;  // samples read after the edit
    const char* expected;
  } cases[] = {
      {"data.Insert(1, 10)", "110", "data[1], data[10], data[11], data[110]", "0 0 1 100"},
      {"data.Insert(500, 10)", "110", "data[100], data[101], data[110]", "100 0 0"},
      {"data.Insert(50, 2)", "102", "data[49], data[50], data[51], data[52], data[102]", "49 0 0 50 100"},
      {"data.Delete(95, 20)", "94", "data[94]", "94"},
      {"data.Delete(2, 3)", "97", "data[1], data[2], data[97]", "1 5 100"},
      {"data.Crop(11, 5)", "5", "data[1], data[5], data[6]", "11 15 nil"},
      {"data.Crop(1, 0)", "0", "data[1]", "nil"},
      {"data.Erase(5, 3)", "100", "data[4], data[5], data[7], data[8]", "4 0 0 8"},
      {"data.Erase(0, 3)", "100", "data[1]", "1"},
      {"data.Erase(98, 5)", "102", "data[97], data[98], data[102]", "97 0 0"},
  };
  // The ramp stays within 1..100, so the same expected text holds at every width; 24 bits adds
  // samples of three bytes.
  for (int bits : {16, 24, 32}) {
    for (const Case& c : cases) {
      Sound(SampleBlock(bits, 100, RampSample));
      // A probe may end in nil, where the length of a Lua table is unreliable and table.concat
      // raises. The count therefore comes from select('#'), and tostring turns each nil into text.
      const std::vector<std::string> v = Values(std::string(c.edit) + " local t = {" + c.probe +
                                                "} for i = 1, select('#', " + c.probe + ") do t[i] = tostring(t[i]) end "
                                                "return data.NumberOfSamples, table.concat(t, ' ')");
      // Stops here when the script failed, since v[0] and v[1] are read next.
      ASSERT_EQ(v.size(), 2u) << c.edit;
      EXPECT_EQ(v[0], c.length) << bits << " bits: " << c.edit;
      EXPECT_EQ(v[1], c.expected) << bits << " bits: " << c.edit;
      Handle h = Instrument()->sons.echantillons[0];
      // The handle must fit its samples exactly, plus 24 bytes: 110 samples at 24 bits take 330 +
      // 24 = 354, and an emptied sound keeps just the 24.
      EXPECT_EQ(IxelGetHandleSize(h), std::stoi(c.length) * bits / 8 + 24) << bits << " bits: " << c.edit;
    }
  }
}

TEST_F(DigitalData, EditsOfEightBitSoundsInsertTheirSilence) {
  Sound(SampleBlock(8, 4, [](int32_t i) { return 10 + i; }));
  // From 10 11 12 13 the insertion makes 10 128 128 11 12 13, and the erase then turns the first
  // 10 into 128. The old second sample is now at index 4.
  EXPECT_EQ(Values("data.Insert(2, 2) local a = data[2] data.Erase(1, 1) return data.NumberOfSamples, data[1], a, data[4]"),
            (std::vector<std::string>{"6", "128", "128", "11"}));
}

TEST_F(DigitalData, BadEditArgumentsRaise) {
  Sound(SampleBlock(16, 100, RampSample));
  // A count of 0 is refused by Insert, although Crop accepts it and empties the sound.
  const std::pair<const char*, const char*> cases[] = {
      {"data.Insert(0, 5)", "DigitalData.Insert: bad parameter"},
      {"data.Insert(3, 0)", "DigitalData.Insert: bad parameter"},
      {"data.Delete(1)", "DigitalData.Delete: bad parameter"},
      {"data.Crop(0, 5)", "DigitalData.Crop: bad parameter"},
      {"data.Erase(5)", "DigitalData.Erase: bad parameter"},
      {"data.GetBlock(1, 5)", "DigitalData.GetBlock : Bad number of parameters"},
  };
  for (const auto& [script, message] : cases) EXPECT_NE(Error(script).find(message), std::string::npos) << script;
  // SetBlock without arguments is the exception: it raises nothing and leaves the data alone.
  EXPECT_EQ(One("data.SetBlock() return data.NumberOfSamples"), "100");
}

// Blocks between the data and RawTables: integer tables take native values, real ones the
// normalized object's -1..1; samples outside the data read 0; a block set past the end
// lengthens the data, elements before sample 1 are skipped.
TEST_F(DigitalData, BlocksGoToAndComeFromRawTables) {
  Sound(SampleBlock(16, 10, RampSample));
  // RawTable elements count from 0 while samples count from 1. Samples 9..12 go to t[1]..t[4]; 11
  // and 12 lie past the end and read 0, and t[0] and t[5] are not touched.
  EXPECT_EQ(Values("local t = NewRawTable(6, 1) data.GetBlock(9, 4, t, 1) return t[0], t[1], t[2], t[3], t[4], t[5]"),
            (std::vector<std::string>{"0", "9", "10", "0", "0", "0"}));
  // Multiplying by 32768 undoes the normalization exactly, a power of two losing no digits.
  EXPECT_EQ(Values("local t = NewRawTable(1) norm.GetBlock(2, 1, t) return t[0] * 32768"),
            (std::vector<std::string>{"2"}));
  EXPECT_NE(Error("data.GetBlock(1, 5, NewRawTable(4))").find("impossible to store data in RawTable"), std::string::npos);
  EXPECT_NE(Error("data.GetBlock(1, 1, 5)").find("DigitalData.GetBlock :bad RawTable"), std::string::npos);
  // Starting at sample 0, t[0] has no place and is skipped, t[1] lands on sample 1, and 40000 is
  // clamped to 32767 on sample 2.
  EXPECT_EQ(Values("local t = NewRawTable(3, 1) t[0] = 100 t[1] = 200 t[2] = 40000 data.SetBlock(t, 0) "
                   "return data[1], data[2], data.NumberOfSamples"),
            (std::vector<std::string>{"200", "32767", "10"}));
  EXPECT_EQ(Values("local t = NewRawTable(2, 1) t[0] = -7 t[1] = 8 data.SetBlock(t, 11) "
                   "return data.NumberOfSamples, data[11], data[12]"),
            (std::vector<std::string>{"12", "-7", "8"}));
}

TEST_F(DigitalData, ChangesDropTheSynthesizersCopiesAndMarkTheScore) {
  Sound(SampleBlock(16, 10, RampSample));
  d->modified = 0;
  InstrumentRecord* ins = Instrument();
  ins->sons.travail[0] = CvtBuffDugit(ins->sons.echantillons[0], 16, 0, 0);
  // Without a copy in place the null check after the write would pass without proving anything.
  ASSERT_NE(ins->sons.travail[0], nullptr);
  EXPECT_EQ(One("data[3] = 99 return data[3]"), "99");
  EXPECT_EQ(ins->sons.travail[0], nullptr) << "the next play prepares the changed sound again";
  EXPECT_EQ(d->modified, 1);
  // The write above dropped the copy, so a new one is made to test Delete on its own.
  ins->sons.travail[0] = CvtBuffDugit(ins->sons.echantillons[0], 16, 0, 0);
  // Deleting the first two samples brings the 99 written at index 3 down to index 1.
  EXPECT_EQ(One("data.Delete(1, 2) return data[1]"), "99");
  EXPECT_EQ(ins->sons.travail[0], nullptr);
}

TEST_F(DigitalData, GoneSoundsAndProtectedScoresAreRefused) {
  Sound(SampleBlock(16, 10, RampSample));
  // Only the count is cleared; the block stays. The script objects already pushed must therefore
  // check the count on each access.
  Instrument()->sons.modele.NumberOfDigitalSounds = 0;
  EXPECT_NE(Error("local x = data[1]").find("VXGetValueDigitalData bad parameter"), std::string::npos);
  EXPECT_NE(Error("data[1] = 4").find("VXSetValueDigitalData : bad parameters"), std::string::npos);
  // The sound is brought back first, so that the refusals below come from the protection and not
  // from a missing sound.
  Instrument()->sons.modele.NumberOfDigitalSounds = 1;
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Error("data[1] = 4").find("protected by its author"), std::string::npos);
  EXPECT_NE(Error("data.Insert(1, 3)").find("protected by its author"), std::string::npos);
  // The refused Insert must leave the sample count in the header at 10; -1 stands for a lost
  // block.
  EXPECT_EQ(Instrument()->sons.echantillons[0] != nullptr ? reinterpret_cast<EnteteEchantillon*>(*Instrument()->sons.echantillons[0])->valeurs[2] : -1, 10);
}

}  // namespace
