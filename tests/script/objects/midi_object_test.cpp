// The Midi object through script text: the bytes its methods send (on the capture), its
// switches and mask, the script MIDI input fed through the input seam, and recordings saved
// as standard MIDI files that midicsv reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "engine/devices/EntreeMidiScriptee.h"
#include "engine/devices/EntreesEnregistrement.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/HookTables.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortiesSon.h"
#include "engine/score/Partition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "script/objects/MidiInternal.h"
#include "script/objects/ScriptMidi.h"
#include "support/CaptureMidi.h"
#include "support/FichiersMidiCsv.h"
#include "support/ScriptRun.h"
#include "support/ScriptStateFixture.h"
#include "support/TempFolder.h"

namespace {

using Texts = std::vector<std::string>;
using MidiBytes = std::vector<uint8_t>;

// Messages a test wants the script to receive. The queue is a function static, so it outlives the
// test that filled it, and SetUp has to clear it. Tests push three bytes at the back and
// TakePendingInput takes from the front, so the script sees events in the order they were pushed.
std::deque<std::array<uint8_t, 3>>& PendingInput() {
  static std::deque<std::array<uint8_t, 3>> pending;
  return pending;
}
// Installed as the input source. False means nothing is waiting and leaves the caller's bytes
// untouched; otherwise exactly three bytes are copied and the message is removed, so it is
// delivered once.
bool TakePendingInput(uint8_t bytes[3]) {
  if (PendingInput().empty()) return false;
  std::copy(PendingInput().front().begin(), PendingInput().front().end(), bytes);
  PendingInput().pop_front();
  return true;
}

// Time in milliseconds, moved only by the tests that add to it, which lets them expect exact event
// times in the saved files.
uint64_t gMidiTestNow = 1000;
uint64_t MidiTestClock() { return gMidiTestNow; }

// Runs scripts with an input source and a clock the test controls, and gives tests the sent bytes
// and the saved file's text to compare.
class MidiObject : public testsupport::ScriptStateFixture {
 protected:
  void SetUp() override {
    PendingInput().clear();
    // Source and clock go in before the base SetUp and come out after the base TearDown, so they
    // are in place for as long as the base fixture is.
    SetSourceEntreeMidi(TakePendingInput);
    gMidiTestNow = 1000;
    SetScriptMidiClock(MidiTestClock);
    ScriptStateFixture::SetUp();
  }
  void TearDown() override {
    // The switches live as long as the program: each test gives them back as it found them.
    MidiSwitches& m = GetMidiSwitches();
    // These are the values SwitchesMaskAndMessages expects to find at its start: echo 0 and a mask
    // of sixteen ones (0xFFFF). A switch left on by one test would change the results of the next.
    m.echoOutOnIn = false;
    m.recordOutOnIn = false;
    m.mask = 0xFFFF;
    m.echoInOnSoftSynth = false;
    ScriptStateFixture::TearDown();
    SetScriptMidiClock(nullptr);
    SetSourceEntreeMidi(nullptr);
  }
  // The bytes each call sends, one capture per call.
  std::vector<MidiBytes> Sent(const std::string& call) {
    // The capture is made before the script runs and ends with this call, so the messages of one
    // call never mix with those of another.
    testsupport::CaptureMidi capture;
    Values(call);
    std::vector<MidiBytes> out;
    for (const testsupport::MessageCapture& m : capture.messages) out.push_back(m.octets);
    return out;
  }
  // The lines of midicsv's text for the file.
  std::vector<std::string> Csv(const std::string& path) {
    std::vector<std::string> lines;
    std::string text = testsupport::CsvDepuisMidi(dir_, path), line;
    for (char c : text) {
      if (c == '\n') {
        // A line is kept only once its newline arrives, so text after the last newline would be
        // dropped. Skipping carriage returns lets the expected lines match either line ending.
        lines.push_back(line);
        line.clear();
      } else if (c != '\r') {
        line += c;
      }
    }
    return lines;
  }
  testsupport::TempFolder dir_;
};

// Script channels start at 0 and go into the low half of the status byte: ProgramChange(12, 9)
// sends 0xC9. BankChange(300, 1) splits 300 into 2 * 128 + 44, sent as controllers 0 and 0x20 with
// 0x02 and 0x2C. PitchBend goes from -8192 and sends its low seven bits first, so 0 is the centre
// value 8192, bytes 0x00 0x40. Pedal(50) sends 64, so its argument is scaled, and no argument
// means fully down, 127.
TEST_F(MidiObject, OutputMethodsSendTheirBytes) {
  struct Case {
    const char* call;
    // The messages expected, in order, one inner list for each. The comparison is exact, so an
    // empty outer list demands that nothing at all is sent.
    std::vector<MidiBytes> bytes;
  } const cases[] = {
      {"Midi.NoteOn(60)", {{0x90, 0x3C, 0x40}}},
      {"Midi.NoteOff(60)", {{0x80, 0x3C, 0x00}}},
      {"Midi.Pedal()", {{0xB0, 0x40, 0x7F}}},
      {"Midi.Pedal(50)", {{0xB0, 0x40, 64}}},
      {"Midi.Pedal(0)", {{0xB0, 0x40, 0}}},
      {"Midi.PitchBend(0, 2)", {{0xE2, 0x00, 0x40}}},
      {"Midi.PitchBend(-8192)", {{0xE0, 0x00, 0x00}}},
      {"Midi.BankChange(300, 1)", {{0xB1, 0x00, 0x02}, {0xB1, 0x20, 0x2C}}},
      {"Midi.Expression(90)", {{0xB0, 7, 90}}},
      {"Midi.Panning()", {{0xB0, 10, 64}}},
      {"Midi.Chorus(5, 3)", {{0xB3, 93, 5}}},
      {"Midi.Reverb(6)", {{0xB0, 91, 6}}},
      {"Midi.Modulator(7)", {{0xB0, 1, 7}}},
      {"Midi.ProgramChange(12, 9)", {{0xC9, 12}}},
      {"Midi.NoteOn(60, 300)", {{0x90, 0x3C}}},  // a value above a byte is left out
      {"Midi.NoteOn(60, 200)", {{0x90, 0x3C, 0x7F}}},  // never a status byte among the data
      {"Midi.NoteOn(60, 64, 80)", {}},            // no channel 81
      {"Midi.NoteOn(60, 64, 0, 12)", {}},         // no port 12
      {"Midi.RawPacket(0, 0, 0xF8)", {{0xF8}}},
      {"Midi.RawPacket(0, 0, 0x90, 60, 1)", {{0x90, 60, 1}}},
      {"Midi.RawPacket(0, 0)", {}},
      {"Midi.SoftSynthNoteOn(60) Midi.SoftSynthNoteOff(60) Midi.SoftSynthVolume = 100", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Sent(c.call), c.bytes) << c.call;
}

// The advanced MIDI settings forbid bank selects on channel 2 and pitch bends on channel 1 of
// port 0: those messages stay home, the others go.
TEST_F(MidiObject, AdvancedSettingsHoldBackForbiddenKinds) {
  // Kept to be installed again at the end. The changed table starts as a copy of it, so the other
  // hooks keep working while this one is replaced.
  const EngineHooks before = MembresInstalles<EngineHooks>(TableEngineHooks());
  EngineHooks hooks = before;
  // The hook sees channels counted from 0, like the script: channel == 1 here is the one
  // BankChange(300, 1) names. Kind 1 stands for bank selects and kind 2 for pitch bends.
  hooks.messageMidiPermis = [](int16_t port, int16_t channel, int16_t kind) {
    return !(port == 0 && ((kind == 1 && channel == 1) || (kind == 2 && channel == 0)));
  };
  InstallEngineHooks(hooks);
  // Both controller messages of the bank change must be held back, not just the first.
  EXPECT_TRUE(Sent("Midi.BankChange(300, 1)").empty());
  // The same kind on another channel goes out, so the refusal depends on the channel too.
  EXPECT_EQ(Sent("Midi.BankChange(300, 2)"), (std::vector<MidiBytes>{{0xB2, 0x00, 0x02}, {0xB2, 0x20, 0x2C}}));
  EXPECT_TRUE(Sent("Midi.PitchBend(0)").empty());
  // Another kind on the forbidden channel goes out, so the refusal depends on the kind too.
  EXPECT_EQ(Sent("Midi.ProgramChange(12, 1)"), (std::vector<MidiBytes>{{0xC1, 12}}));
  InstallEngineHooks(before);
}

TEST_F(MidiObject, SwitchesMaskAndMessages) {
  // With no recording started the duration is -1, which tells it apart from a recording of length
  // 0.
  EXPECT_EQ(Values("return Midi.IsRecording, Midi.RecordingDuration, Midi.EchoOutOnIn, Midi.RecordOutOnInMask"),
            (Texts{"0", "-1", "0", "1111111111111111"}));
  // The mask is written highest bit first and read back lowest bit first, so a leading 1 comes
  // back as the last character. An empty text clears the mask. Characters other than 0 and 1 are
  // skipped without taking a place: '1x1' counts as 11, the two lowest bits, and reads back as 11
  // followed by fourteen zeros.
  EXPECT_EQ(Values("Midi.RecordOutOnInMask = '1000000000000000' local a = Midi.RecordOutOnInMask "
                   "Midi.RecordOutOnInMask = '' local b = Midi.RecordOutOnInMask "
                   "Midi.RecordOutOnInMask = '1x1' local c = Midi.RecordOutOnInMask Midi.EchoOutOnIn = 1 "
                   "return a, b, c, Midi.EchoOutOnIn"),
            (Texts{"0000000000000001", "0000000000000000", "1100000000000000", "1"}));
  EXPECT_TRUE(SetEchoOutOnIn(false));
  EXPECT_NE(Error("return Midi.Nothing").find("Method 'Nothing' is not part of object Midi"), std::string::npos);
  // IsRecording can be read but not set, and the message for setting differs from the one for
  // reading an unknown member.
  EXPECT_NE(Error("Midi.IsRecording = 1").find("SetValue : Field 'IsRecording' unknown in Midi"), std::string::npos);
  // The parentheses cut InGetName to one result, so the list has exactly two entries however many
  // values the call gives.
  EXPECT_EQ(Values("return Midi.OutGetName(-1), (Midi.InGetName())"), (Texts{"nil", "nil"}));
  // The echo instrument: one channel, or channels 1 to 15 in turn (the last one is 15).
  Values("Midi.EchoInstrument(16, 5)");
  // The script counts this channel from 1 and the engine from 0, so 16 is stored as 15.
  EXPECT_EQ(GetCanalThruMidi(), 15);
  Values("Midi.EchoInstrument()");
  // Without arguments the channels are set in turn and the last one stays: channel 15, stored as
  // 14.
  EXPECT_EQ(GetCanalThruMidi(), 14);
  // The soft-synth echo: on turns the real-time echo preference on; off lets the echo channel
  // go and keeps the preference.
  ReglagesGeneraux().EchoSaisieTempsReelEnNumerique = 0;
  Values("Midi.EchoInOnSoftSynth = 1");
  EXPECT_EQ(ReglagesGeneraux().EchoSaisieTempsReelEnNumerique, 1);
  Values("Midi.EchoInOnSoftSynth = 0");
  EXPECT_EQ(GetCanalThruMidi(), -1);
  EXPECT_EQ(ReglagesGeneraux().EchoSaisieTempsReelEnNumerique, 1);
  // No shell here: Setup has no dialog to run and answers 0.
  EXPECT_EQ(Values("return Midi.Setup()"), Texts{"0"});
}

TEST_F(MidiObject, InputIsSharedAndGivesItsEvents) {
  // With the input closed GetEvent gives no values at all, not even nil; select('#') is what shows
  // the difference.
  EXPECT_EQ(Values("return select('#', Midi.GetEvent())"), (Texts{"0"}));
  EXPECT_EQ(Values("local a = Midi.InBegin() local b = Midi.InBegin() return a, b"), (Texts{"1", "1"}));
  PiloteEntree* driver = GetPiloteEntree(EntreeMidi);
  ASSERT_NE(driver, nullptr);
  // Both InBegin calls succeed and share one driver, and each adds a reference to it.
  EXPECT_EQ(driver->refCount, 2);
  // Input is open but nothing waits: seven values still come back, the first of them 0, so a
  // script can poll without checking for nil.
  EXPECT_EQ(Values("return Midi.GetEvent()"), (Texts{"0", "0", "0", "0", "0", "-1", "0"}));
  // 0x93 is a note-on for channel 3 counted from 0, and comes back as 1, 3, 64, 90. 0xB1 is a
  // controller on channel 1 and comes back as 176 (0xB0, the status without its channel), 1, 7,
  // 100.
  PendingInput().push_back({0x93, 64, 90});
  PendingInput().push_back({0xB1, 7, 100});
  const Texts first = Values("return Midi.GetEvent()");
  // Must stop the test here on a wrong size, because the elements are indexed next.
  ASSERT_EQ(first.size(), 7u);
  EXPECT_EQ((Texts{first[0], first[1], first[2], first[3], first[6]}), (Texts{"1", "3", "64", "90", "1"}));
  const Texts second = Values("return Midi.GetEvent()");
  ASSERT_EQ(second.size(), 7u);
  EXPECT_EQ((Texts{second[0], second[1], second[2], second[3]}), (Texts{"176", "1", "7", "100"}));
  Values("Midi.InEnd()");
  EXPECT_FALSE(IsScriptMidiInOpen());
  // The script's input now counts as closed, yet the same driver stays registered with one
  // reference of the two. The test closes that last one itself, so that no open driver reaches the
  // next test.
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), driver);
  EXPECT_EQ(driver->refCount, 1);
  FermeEntreeEnregistrement(driver);
}

TEST_F(MidiObject, RecordingSavedWithTheDefaults) {
  const std::string path = dir_.File("rec.mid");
  // Starting without InBegin is answered with a message as the return value; no script error is
  // raised.
  EXPECT_EQ(Values("return Midi.StartRecording()"), (Texts{"midi not inited"}));
  Values("Midi.InBegin() Midi.StartRecording()");
  gMidiTestNow += 10;
  Values("Midi.AddRawDataRecording(0x90, 60, 100)");
  gMidiTestNow += 500;
  // The second call passes eight bytes and must leave no trace in the file.
  Values("Midi.AddRawDataRecording(0x80, 60, 0) Midi.AddRawDataRecording(1, 2, 3, 4, 5, 6, 7, 8)");
  // The duration counts from the first event, at 1010, to the stop at 1510: 500, not the 510 since
  // StartRecording. IsRecording stays 1 after the stop and falls to 0 once the recording is saved.
  EXPECT_EQ(Values("Midi.StopRecording() return Midi.IsRecording, Midi.RecordingDuration"), (Texts{"1", "500"}));
  // Success gives no value; it shows as nil here because another expression follows it in the
  // return list.
  EXPECT_EQ(Values("return Midi.SaveRecording('" + path + "'), Midi.IsRecording"), (Texts{"nil", "0"}));
  // A division of 500 ticks with a tempo of 500000 microseconds makes one tick one millisecond, so
  // the clock steps read directly as ticks. A pedal release (controller 64, value 0) closes the
  // track although no pedal was recorded.
  EXPECT_EQ(Csv(path), (std::vector<std::string>{
                           "0, 0, Header, 1, 1, 500",
                           "1, 0, Start_track",
                           "1, 0, Tempo, 500000",
                           "1, 0, Time_signature, 4, 2, 24, 8",
                           "1, 0, Note_on_c, 0, 60, 100",
                           "1, 500, Note_off_c, 0, 60, 0",
                           "1, 500, Control_c, 0, 64, 0",
                           "1, 500, End_track",
                           "0, 0, End_of_file",
                       }));
  // The first save used the recording up, so a second one has nothing to write.
  EXPECT_EQ(Values("return Midi.SaveRecording('" + path + "')"), (Texts{"no record in progress"}));
  // There is no recording now either, so this answer shows that the file name is checked first.
  EXPECT_EQ(Values("return Midi.SaveRecording()"), (Texts{"missing file name"}));
  Values("Midi.InEnd()");
}

TEST_F(MidiObject, TempoSignatureFilterAndQuantum) {
  const std::string path = dir_.File("q.mid");
  // Arguments 40 and 80 are the pitch limits and are themselves left out: of 40, 41, 79 and 80
  // only 41 and 79 reach the file.
  Values("Midi.InBegin() Midi.StartRecording(0, 2, 40, 80)");
  for (int pitch : {40, 41, 79, 80}) {
    // Pitch 40 is dropped but its time, 1100, is still the origin. So 41 lands at 100, 79 at 200
    // and the controller at 300.
    gMidiTestNow += 100;
    MidiRecordInternalEvent(1, 0, static_cast<int16_t>(pitch), 70);
  }
  // Not a note, so the pitch limits do not touch it.
  Values("Midi.AddRawDataRecording(0xB0, 7, 99)");
  // A last note-on at 4500 ms (the first at 0 set the origin): the pedal release at 6000.
  gMidiTestNow += 4200;
  MidiRecordInternalEvent(1, 0, 60, 50);
  // The quantum rounds the end up: the last event is at 4500, and the next multiple of 2000 is
  // 6000.
  Values("Midi.StopRecording(2000)");
  // At tempo 100 a quarter lasts 600 ms, so the header says 600 and a tick is still one
  // millisecond. The file stores the 8 of 3/8 as a power of two, hence the 3, 3.
  EXPECT_EQ(Values("return Midi.SaveRecording('" + path + "', 100, 3, 8)"), Texts{});
  const std::vector<std::string> lines = Csv(path);
  const std::vector<std::string> expected = {
      "0, 0, Header, 1, 1, 600",
      "1, 0, Start_track",
      "1, 0, Tempo, 600000",
      "1, 0, Time_signature, 3, 3, 24, 8",
      "1, 100, Note_on_c, 0, 41, 70",
      "1, 200, Note_on_c, 0, 79, 70",
      "1, 300, Control_c, 0, 7, 99",
      "1, 4500, Note_on_c, 0, 60, 50",
      // Held notes end at the latest event, the pedal (channel 2) at the quantum.
      "1, 4500, Note_off_c, 0, 41, 70",
      "1, 4500, Note_off_c, 0, 60, 50",
      "1, 4500, Note_off_c, 0, 79, 70",
      "1, 6000, Control_c, 1, 64, 0",
      "1, 6000, End_track",
      "0, 0, End_of_file",
  };
  EXPECT_EQ(lines, expected);
  // Bad tempos are refused, and the recording is gone with them.
  for (const char* tempo : {"0", "-5", "1", "70000"}) {
    // Starts anew in each round; otherwise the later rounds would be answered with "no record in
    // progress".
    Values("Midi.StartRecording() Midi.AddRawDataRecording(0x90, 1, 1)");
    EXPECT_EQ(Values("return Midi.SaveRecording('" + path + "', " + tempo + ")"), (Texts{"bad tempo"})) << tempo;
  }
  Values("Midi.StartRecording() Midi.AddRawDataRecording(0x90, 1, 1)");
  EXPECT_EQ(Values("return Midi.SaveRecording('" + dir_.File("none/x.mid") + "')"), (Texts{"file open error"}));
  Values("Midi.InEnd()");
}

TEST_F(MidiObject, PlayedNotesRecordedWhileTheEchoIsOnForTheirChannel) {
  const std::string path = dir_.File("played.mid");
  // A score plays (the recording asks only whether one does).
  PartitionRecord played{};
  PartitionRecord* handle = &played;
  // Points at a local of this test, so it has to be taken back before the test returns.
  SetPartitionJouee(&handle, nullptr);
  Values("Midi.InBegin() Midi.StartRecording()");
  MidiRecordPlayedEvent(1, 0, 60, 80);  // the echo is off
  // The 0 is second from the right, which is bit 1 of the mask: channel 1 counted from 0, the one
  // the comments below call channel 2.
  Values("Midi.EchoOutOnIn = 1 Midi.RecordOutOnInMask = '1111111111111101'");
  gMidiTestNow += 100;
  // The first event kept sets the origin at 1100, so the note-off at 1350 is written at 250 and
  // the pedal at 300. The note dropped while the echo was off does not count.
  MidiRecordPlayedEvent(1, 0, 62, 80);
  MidiRecordPlayedEvent(1, 1, 63, 80);  // channel 2 is masked
  gMidiTestNow += 250;
  MidiRecordPlayedEvent(2, 0, 62, 0);
  gMidiTestNow += 50;
  // Kind 11 is saved as controller 64 with the given value, 100.
  MidiRecordPlayedEvent(11, 0, 100, 0);  // the sustain pedal down
  MidiRecordPlayedEvent(1, 16, 64, 80);  // no such channel
  Values("Midi.StopRecording()");
  SetPartitionJouee(nullptr, nullptr);
  MidiRecordPlayedEvent(1, 0, 65, 80);  // nothing plays
  EXPECT_EQ(Values("Midi.EchoOutOnIn = 0 return Midi.SaveRecording('" + path + "')"), Texts{});
  std::vector<std::string> notes;
  for (const std::string& line : Csv(path))
    if (line.find("Note_") != std::string::npos) notes.push_back(line);
  EXPECT_EQ(notes, (std::vector<std::string>{"1, 0, Note_on_c, 0, 62, 80", "1, 250, Note_off_c, 0, 62, 0"}));
  const std::vector<std::string> lines = Csv(path);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "1, 300, Control_c, 0, 64, 100"), lines.end());
  Values("Midi.InEnd()");
}

TEST_F(MidiObject, MergedWithATwoTrackFile) {
  const MidiBytes source = testsupport::MidiDepuisCsv(dir_,
                                                  "0, 0, Header, 1, 2, 96\n1, 0, Start_track\n1, 10, Note_on_c, 1, 50, 60\n"
                                                  "1, 20, End_track\n2, 0, Start_track\n2, 5, Program_c, 2, 7\n"
                                                  "2, 5, End_track\n0, 0, End_of_file\n");
  // An empty result means the source could not be made, and the rest would then prove nothing.
  ASSERT_FALSE(source.empty());
  {
    // The inner block closes the stream, so the file is complete on disk before the script opens
    // it.
    std::ofstream f(dir_.File("src.mid"), std::ios::binary);
    f.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
  {
    std::ofstream f(dir_.File("bad.mid"), std::ios::binary);
    // Only the tag of a header, with no length or fields after it.
    f << "MThd";
  }
  const std::string path = dir_.File("merged.mid");
  Values("Midi.InBegin() Midi.StartRecording() Midi.AddRawDataRecording(0x90, 60, 1)");
  EXPECT_EQ(Values("return Midi.SaveRecording('" + path + "', 120, 4, 4, '" + dir_.File("src.mid") + "')"), Texts{});
  std::vector<std::string> header, program;
  for (const std::string& line : Csv(path)) {
    if (line.find("Header") != std::string::npos) header.push_back(line);
    // Picks out the source's events: the recorded note is on channel 0, so "Note_on_c, 1" does not
    // match it.
    if (line.find("Program_c") != std::string::npos || line.find("Note_on_c, 1") != std::string::npos)
      program.push_back(line);
  }
  // Three tracks: the recorded one first, then the source's two. The division is the recording's
  // 500, not the source's 96.
  EXPECT_EQ(header, (std::vector<std::string>{"0, 0, Header, 1, 3, 500"}));
  // The source tracks move up by one number and keep their tick values, 10 and 5.
  EXPECT_EQ(program, (std::vector<std::string>{"2, 10, Note_on_c, 1, 50, 60", "3, 5, Program_c, 2, 7"}));
  Values("Midi.StartRecording() Midi.AddRawDataRecording(0x90, 60, 1)");
  EXPECT_EQ(Values("return Midi.SaveRecording('" + path + "', 120, 4, 4, '" + dir_.File("bad.mid") + "')"),
            (Texts{"source file is not MIDI"}));
  Values("Midi.InEnd()");
}

// Calls the reader directly on byte arrays, with no script or file involved.
TEST(MidiSourceTracks, ChunkLengthsAreCheckedAgainstTheFile) {
  // A 14-byte header chunk announcing one track, then a track chunk of length 1 holding the byte
  // 0x42. The other rows are variations on it: 9 bytes announced with one present, 65535 tracks
  // with none present, a wrong tag, a header length of 7, and a cut-off header.
  const MidiBytes good = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 1, 0x42};
  struct Case {
    const char* name;
    MidiBytes bytes;
    // The message expected, or null when the bytes must be accepted.
    const char* message;
  } const cases[] = {
      {"whole", good, nullptr},
      {"length past the end", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 9, 0x42},
       "bad track header in source file"},
      {"a count the file cannot hold", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0xFF, 0xFF, 0, 96}, "bad track header in source file"},
      {"not a chunk", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96, 'X', 'T', 'r', 'k', 0, 0, 0, 0}, "bad track header in source file"},
      {"header length", {'M', 'T', 'h', 'd', 0, 0, 0, 7, 0, 1, 0, 0, 0, 96, 0}, "source file is not MIDI"},
      {"short", {'M', 'T', 'h'}, "source file is not MIDI"},
  };
  for (const Case& c : cases) {
    MidiSourceTracks tracks{};
    const char* got = ReadMidiSourceTracks(c.bytes.data(), c.bytes.size(), &tracks);
    // EXPECT_STREQ takes null pointers: two nulls are equal, and null against a text fails, so one
    // line covers success and refusal.
    EXPECT_STREQ(got, c.message) << c.name;
    if (got == nullptr) {
      ASSERT_EQ(tracks.count, 1);
      // Length and data describe the chunk's content, without its eight bytes of tag and length.
      EXPECT_EQ(tracks.length[0], 1u);
      EXPECT_EQ(tracks.data[0][0], 0x42);
    }
    // Runs after a refusal too; the record was zeroed before the read, so its fields are never
    // undefined here.
    FreeMidiSourceTracks(&tracks);
  }
}

}  // namespace
