// Instrument objects of a shown score through real script text: the MIDI and source members with
// their codes and clamps, members a standard instrument hides, the velocity layers' chain,
// navigation over free records, the sound bank's families and inserted digital sounds.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <string>
#include <vector>

#include "engine/instruments/Instruments.h"
#include "engine/samples/Echantillons.h"
#include "engine/score/Portee.h"
#include "script/objects/ScriptTypes.h"
#include "tests/script/objects/ShownScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Drives an Instrument object from script and compares it with the score's own record. The prefix
// binds `ins` to the first staff's instrument before every script, and Record() reaches the same
// record from C++, so a test can write on one side and read on the other. Script results arrive as
// strings, with "nil" for a missing value. The score lasts for the whole test, so a later script
// sees what an earlier one wrote.
class InstrumentObject : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    // Record() uses this index unchecked. A fatal failure in SetUp keeps the test body from
    // running, so a negative index is not used there.
    ASSERT_GE((*StaffAt(0))->instrumentIndex, 0);
    prefix = "local ins = FrontScore().FirstStaff.Instrument ";
  }
  // The address is worked out from the staff's current index on each call, so a pointer kept by a
  // caller does not follow a later change of instrument.
  InstrumentRecord* Record() const { return &(*Score())->instruments[(*StaffAt(0))->instrumentIndex]; }
};

// SoundID stops at the 16-bit maximum. OutputDevice is a code: writing 3 reads back as 2, writing
// 5 still leaves 2, and 12 reads back as itself.
TEST_F(InstrumentObject, MidiAndSourceMembersAreClampedAndCoded) {
  EXPECT_EQ(Values("ins.MidiChannel = 0 local c = ins.MidiChannel ins.SoundID = 40000 local id = ins.SoundID "
                   "ins.OutputDevice = 3 local a = ins.OutputDevice ins.OutputDevice = 5 local b = ins.OutputDevice "
                   "ins.OutputDevice = 12 return c, id, a, b, ins.OutputDevice"),
            (std::vector<std::string>{"1", "32767", "2", "2", "12"}));
  // Scripts count channels from 1 and the record from 0: the written 0 is raised to channel 1,
  // which is stored as 0.
  EXPECT_EQ(Record()->canal, 0);
  // The last OutputDevice code, 12, is held in two fields, a source tag and a port.
  EXPECT_EQ(Record()->source, FourCC("midi"));
  EXPECT_EQ(Record()->port, 3);
  // A standard instrument hides its MIDI program settings and digital sounds.
  EXPECT_EQ(Values("ins.IsCustomInstrument = 0 return ins.MidiProgramChange, ins.IsMidiBankChange, ins.MidiBankChange, "
                   "ins.MidiDrumKey, ins.NumberOfDigitalSounds, ins.DigitalSounds, ins.IsCustomInstrument"),
            (std::vector<std::string>{"nil", "nil", "nil", "nil", "nil", "nil", "0"}));
  // The instrument is made custom again first, because the program and bank members read nil while
  // it is standard. 20000 is cut to 16383, the largest 14-bit MIDI bank number.
  EXPECT_EQ(Values("ins.IsCustomInstrument = 1 ins.MidiProgramChange = 200 ins.MidiBankChange = 20000 "
                   "return ins.MidiProgramChange, ins.MidiBankChange"),
            (std::vector<std::string>{"128", "16383"}));
  // Programs are also one lower in the record: 200 is clamped to 128 and stored as 127.
  EXPECT_EQ(Record()->programme, 127);
}

// DigitalVolume is the odd one here: writing 5 raises no error, yet it reads back nil. The other
// numbers show their limits, such as 1000 becoming 300 for VibratoDepth.
TEST_F(InstrumentObject, NamesMixingAndRefusals) {
  EXPECT_EQ(Values("ins.Name = 'Oboe' local n = ins.Name ins.Volume = 300 ins.Panning = -2 ins.KeyShift = -200 "
                   "ins.VibratoDepth = 1000 ins.DigitalVolume = 5 "
                   "return n, ins.Volume, ins.Panning, ins.KeyShift, ins.VibratoDepth, ins.DigitalVolume, ins.Index, ins.IsUsed"),
            (std::vector<std::string>{"Oboe", "127", "0", "-127", "300", "nil", "1", "1"}));
  // A table given as the name empties it instead of raising an error.
  EXPECT_EQ(Values("ins.Name = {} return ins.Name"), (std::vector<std::string>{""}));
  // Three separate messages: writing a known member that is read-only, writing an unknown one, and
  // reading an unknown one.
  EXPECT_NE(Error("ins.IsUsed = 0").find("You cannot set the 'IsUsed' member of a 'Instrument' object"), std::string::npos);
  EXPECT_NE(Error("ins.Zork = 0").find("Field 'Zork' of 'Instrument' object type does not exist."), std::string::npos);
  EXPECT_NE(Error("local x = ins.Zork").find("Member 'Zork' is not part of 'Instrument' object type"), std::string::npos);
}

// The written boundary wins and its neighbours give way. Raising Layer2Max to 45 pushes Layer3Min
// from 40 up to 45, while 50 and 60 already lie above it and stay.
TEST_F(InstrumentObject, InputBoundariesStayOrderedAroundTheWrittenOne) {
  const std::string chain = " return ins.Layer1MaxInputValue, ins.Layer2MinInputValue, ins.Layer2MaxInputValue, "
                            "ins.Layer3MinInputValue, ins.Layer3MaxInputValue, ins.Layer4MinInputValue";
  // The first six writes go in ascending order, so no write pulls down a boundary set before it.
  EXPECT_EQ(Values("ins.Layer1MaxInputValue = 10 ins.Layer2MinInputValue = 20 ins.Layer2MaxInputValue = 30 "
                   "ins.Layer3MinInputValue = 40 ins.Layer3MaxInputValue = 50 ins.Layer4MinInputValue = 60 "
                   "ins.Layer2MaxInputValue = 45" + chain),
            (std::vector<std::string>{"10", "20", "45", "45", "50", "60"}));
  // This starts from the boundaries the previous script left. Lowering Layer2Min to 5 drags
  // Layer1Max from 10 down to 5 and touches nothing above.
  EXPECT_EQ(Values("ins.Layer2MinInputValue = 5 ins.Layer2MinOutputPower = 300 ins.LayerType = 4" + chain +
                   ", ins.Layer2MinOutputPower, ins.LayerType"),
            (std::vector<std::string>{"5", "5", "45", "45", "50", "60", "127", "1"}));
}

TEST_F(InstrumentObject, NavigationSkipsFreeRecordsAndCollectionsIndexRecords) {
  const int16_t second = AllocInstrumentSlot(Score());
  ASSERT_GT(second, 0);
  const int16_t third = AllocInstrumentSlot(Score());
  (*Score())->instruments[third].enService = 0;  // a free record between used ones and after the last
  // Passing -1 where an instrument index would go yields the whole collection. It becomes a global
  // so that the scripts below can index it as `all`.
  PushObjectTable(state, ScriptTagInstrument(), d, -1);
  lua_setglobal(state, "all");
  // Read after both allocations, so `count + 1` is one past the last record. Script indexes start
  // at 1, hence nil for all[0] as well.
  const std::string count = std::to_string((*Score())->instrumentCount);
  EXPECT_EQ(Values("local n = ins.Next return n.Index, n.Next, ins.Previous, all[0], all[" + count + " + 1], "
                   "all[" + std::to_string(third + 1) + "].IsUsed, all[" + std::to_string(third + 1) + "].Name"),
            (std::vector<std::string>{std::to_string(second + 1), "nil", "nil", "nil", "nil", "0", "nil"}));
  // A free record can still be reached by index and asked for IsUsed, but writing to it is an
  // error.
  EXPECT_NE(Error("all[" + std::to_string(third + 1) + "].Volume = 3").find("deprecated or unused 'Instrument' object"),
            std::string::npos);
}

// select('#') counts returned values, so "0" means the call gave back nothing at all, which a
// plain nil would not show.
TEST_F(InstrumentObject, SoundFamiliesHaveTheirRanges) {
  EXPECT_EQ(Values("local a, b = GetSoundRange(3250) local c, d = GetSoundRange(-50) "
                   "return a, b, c, d, select('#', GetSoundRange(12000)), select('#', GetSoundRange(-150)), "
                   "select('#', GetSoundRange())"),
            (std::vector<std::string>{"28", "72", "21", "108", "0", "0", "0"}));
}

TEST_F(InstrumentObject, InsertedDigitalSoundsAreSilentStandardBlocks) {
  InstrumentRecord* r = Record();
  // These flags are set straight in the record, since the digital sound members read nil on a
  // standard instrument.
  r->IsCustomInstrument = 1;
  r->sons.IsCustomDigitalSounds = 1;
  r->sons.present = 1;
  // The pitch 200 is clamped to 127 and an omitted layer becomes 1. The second sound goes in after
  // `s`, so it is the last one.
  EXPECT_EQ(Values("local s = ins.InsertDigitalSound(nil, 200) local t = ins.InsertDigitalSound(s, 60, 3) "
                   "return ins.NumberOfDigitalSounds, s.RangeMaxPitch, s.Layer, s.NumberOfSamples, s.SampleRate, "
                   "t.Layer, ins.LastDigitalSound.RangeMaxPitch, ins.FirstDigitalSound.NativeDigitalData[10]"),
            (std::vector<std::string>{"2", "127", "1", "10", "44100", "3", "60", "0"}));
  ASSERT_NE(r->sons.echantillons[0], nullptr);
  EXPECT_EQ(IxelGetHandleSize(r->sons.echantillons[0]), 44);
  EXPECT_EQ(reinterpret_cast<const EnteteEchantillon*>(*r->sons.echantillons[0])->flags, kDugitMsbFirst);
  // Sorted by layer then highest pitch.
  EXPECT_EQ(Values("ins.SortDigitalSounds() return ins.FirstDigitalSound.RangeMaxPitch, ins.LastDigitalSound.Layer"),
            (std::vector<std::string>{"127", "2"})) << "layers renumbered in order";
  // Switching off the custom sounds also makes the instrument standard, which is why the count
  // then reads nil.
  EXPECT_EQ(Values("ins.IsCustomDigitalSounds = 0 return ins.NumberOfDigitalSounds, ins.IsCustomInstrument"),
            (std::vector<std::string>{"nil", "0"}));
}

// Lua evaluates the return list from left to right, so the last lookup runs after the purge has
// removed both added instruments. Its parentheses force exactly one value, giving nil even if the
// call returns none. Name lookup respects case, and a 100-character name is cut to 79.
TEST_F(InstrumentObject, ScoresAddFindAndPurgeInstruments) {
  const std::string longName(100, 'x');
  EXPECT_EQ(Values("local s = FrontScore() local a = s.AddInstrument('Viola', 4100) local b = s.AddInstrument('" + longName +
                   "') return a.Name, a.SoundID, string.len(b.Name), s.GetInstrumentByName('Viola').Index == a.Index, "
                   "s.GetInstrumentByName('viola'), s.DeleteUnusedInstruments(), (s.GetInstrumentByName('Viola'))"),
            (std::vector<std::string>{"Viola", "4100", "79", "true", "nil", "2", "nil"}));
  EXPECT_TRUE(Record()->enService) << "the staff's instrument stays";
}

// ChangeDrumSet sets a kit 0 to 94 on the drum instruments, keeping each key; 95 and -1 (65535
// as a 16-bit unsigned value) change nothing; a pitched instrument keeps its sound.
TEST_F(InstrumentObject, ChangeDrumSetMovesDrumsToTheKit) {
  // The refused kits 95 and -1 come after a change that worked, from 20257 to 20382, so an
  // unwanted effect of either would show as another number.
  Record()->numero = 20257;
  EXPECT_EQ(Values("local s = FrontScore() local p = s.AddInstrument('Flute', 4100) s.ChangeDrumSet(3) "
                   "local a = ins.SoundID s.ChangeDrumSet(95) local b = ins.SoundID s.ChangeDrumSet(-1) "
                   "return a, b, ins.SoundID, p.SoundID"),
            (std::vector<std::string>{"20382", "20382", "20382", "4100"}));
}

}  // namespace
