// The Application's sound-device methods: device names, the output delay, recording through
// the recording services, and the live input monitor over the PCM capture, fed by a capture
// fake with the samples of a WAV file that sox makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/devices/CapturePcm.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/SortiePcm.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/synth/Synthe.h"
#include "script/objects/ScriptRecording.h"
#include "engine/paths/Dossiers.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/ScriptRun.h"
#include "support/TempFolder.h"
#include "toolkit/sound/IxelPcmFake.h"
#include "toolkit/sound/IxelWav.h"

namespace {

// A script that fails gives a single "error: ..." value, so a comparison with the expected results
// shows the report.
std::vector<std::string> RunScript(const std::string& text) {
  ScriptRunResult r = RunTestScript(text);
  if (r.code != 0) return {"error: " + r.error};
  return r.values;
}

class ApplicationDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake has to be in place before a script starts the monitor, so that the capture reads
    // the test's samples and not real hardware.
    fake = InstallePcmFake();
    // Slot 1 is the one that DigitalInputSetName changes, and "test_in" is the device name a test
    // can have the fake refuse.
    SetPeripheriqueConfiguration(1, "Test input", "test_in");
    savedDelay = GetReglagesDigit()->DeltaTime;
  }
  void TearDown() override {
    // Stopped first, while the fake it captures from still exists. A test that failed halfway
    // through may have left it running.
    RunScript("Application.StopDigitalInputMonitor()");
    RetirePcmFake();
    GetReglagesDigit()->DeltaTime = savedDelay;
    // Empty services take the place of those a test installed, so the next test starts without
    // any.
    InstallScriptRecordingServices(ScriptRecordingServices{});
  }
  // The 16-bit samples of a WAV file sox makes: a rising sine, the channels given.
  std::vector<int16_t> SoxSamples(int channels, double seconds) {
    const std::string wav = dir.File("fed.wav");
    // At 8000 frames a second, 0.01 seconds give 80 frames: 80 samples in mono and 160 interleaved
    // ones in stereo.
    EXPECT_EQ(testsupport::RunProgram({"sox", "-n", "-r", "8000", "-b", "16", "-c", std::to_string(channels), wav,
                                       "synth", std::to_string(seconds), "sine", "300-900"}),
              0);
    const testsupport::Bytes bytes = testsupport::ReadFile(wav);
    const uint8_t* data = bytes.data();
    int32_t size = 0, rate = 0;
    int16_t bits = 0, count = 0;
    // `data` starts at the file's first byte and is moved on to the first sample, while `size`
    // becomes the number of sample bytes. The copies below depend on both.
    EXPECT_TRUE(ParseWavHeader(&data, static_cast<int32_t>(bytes.size()), &size, &rate, &bits, &count));
    std::vector<int16_t> samples(static_cast<size_t>(size / 2));
    std::memcpy(samples.data(), data, samples.size() * 2);
    // The fake is fed the very bytes that are returned as samples, so a test can compare the
    // captured values with them one by one.
    fake->entree.assign(data, data + size);
    // One frame is 2 bytes per channel: 2 in mono, 4 in stereo.
    fake->octetsParTrameCapture = 2 * channels;
    return samples;
  }
  PcmFake* fake = nullptr;
  testsupport::TempFolder dir;
  int32_t savedDelay = 0;
};

TEST_F(ApplicationDevices, NamesAndTheOutputDelay) {
  // Device numbers 0, -1 and far beyond the list give nil and no error.
  EXPECT_EQ(RunScript("return Application.DigitalOutputGetName(0), Application.DigitalOutputGetName(100000), "
                "Application.DigitalInputGetName(-1)"),
            (std::vector<std::string>{"nil", "nil", "nil"}));
  RunScript("Application.DigitalInputSetName('plughw:7,0')");
  SlotPeripherique slot{};
  PeripheriquesConfiguration(1, &slot);
  EXPECT_STREQ(slot.internalName, "plughw:7,0");
  // Without an argument the name is emptied, not kept.
  RunScript("Application.DigitalInputSetName()");
  PeripheriquesConfiguration(1, &slot);
  EXPECT_STREQ(slot.internalName, "");
  // Digit.cfg is written only when asked.
  testsupport::DossierUtilisateur user;
  // The test's user folder is installed before the folders are initialised, since Digit.cfg is
  // looked for in it.
  user.Installe();
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  const std::string digit = user.dossier + "/Digit.cfg";
  // Any earlier file is removed, so that finding or missing it below tells only what the script
  // wrote.
  std::filesystem::remove(digit);
  EXPECT_EQ(RunScript("Application.SetDigitalOutputDelay(100) return Application.GetDigitalOutputDelay()"),
            (std::vector<std::string>{"100"}));
  EXPECT_EQ(GetReglagesDigit()->DeltaTime, 100);
  EXPECT_FALSE(std::filesystem::exists(digit));
  // A second argument of 1 also saves the delay; the call before it changed only the setting in
  // memory.
  EXPECT_EQ(RunScript("Application.SetDigitalOutputDelay(120, 1) return Application.GetDigitalOutputDelay()"),
            (std::vector<std::string>{"120"}));
  EXPECT_NE(testsupport::ReadFileText(digit).find("DeltaTime"), std::string::npos);
  EXPECT_NE(testsupport::ReadFileText(digit).find("120"), std::string::npos);
  user.Retire();
}

TEST_F(ApplicationDevices, RecordingThroughTheServices) {
  // With no services installed a start returns nothing and raises no error.
  EXPECT_EQ(RunScript("return select('#', Application.StartRecording())"), (std::vector<std::string>{"0"}));
  // Static, so the lambdas reach them without a capture. Statics outlive the test body, so both
  // are reset here for a repeated run.
  static bool recording = false;
  static std::vector<int> starts;
  starts.clear();
  recording = false;
  ScriptRecordingServices s;
  s.isRecording = [] { return recording; };
  s.start = [](DocumentPartition*, uint8_t audio, uint8_t midi, uint8_t keyboard) {
    // Flags and count-in are packed into one number: audio 1 alone logs 100, and a count-in other
    // than 0 would add 1000 for each measure.
    starts.push_back(audio * 100 + midi * 10 + keyboard + 1000 * ReglagesGeneraux().NbMesuresMetronomeMidi);
    // Refuses a start with every flag 0. `recording` is left alone here, so the test sets it by
    // hand when it needs a running recording.
    return audio + midi + keyboard != 0;
  };
  s.stop = [](bool) { recording = false; };
  InstallScriptRecordingServices(s);
  const int16_t countIn = ReglagesGeneraux().NbMesuresMetronomeMidi;
  // Every flag 0: refused, nothing returned; the count-in is 0 for the start only.
  EXPECT_EQ(RunScript("return select('#', Application.StartRecording(nil, 0, 0, 0))"), (std::vector<std::string>{"0"}));
  // This start is accepted, with audio 1 and the other flags 0, yet the script still gets no value
  // back; only the log tells it from the refused one.
  EXPECT_EQ(RunScript("return select('#', Application.StartRecording(nil, 0, 1))"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(starts, (std::vector<int>{0, 100}));
  EXPECT_EQ(ReglagesGeneraux().NbMesuresMetronomeMidi, countIn);
  // While one runs a start does nothing.
  recording = true;
  EXPECT_EQ(RunScript("return select('#', Application.StartRecording(nil, 1))"), (std::vector<std::string>{"0"}));
  // Still two entries: while a recording runs, the start service is not even called.
  EXPECT_EQ(starts.size(), 2u);
  EXPECT_EQ(RunScript("return select('#', Application.StopRecording())"), (std::vector<std::string>{"0"}));
  EXPECT_FALSE(recording);
}

TEST_F(ApplicationDevices, TheMonitorGivesTheCapturedFramesOfAWav) {
  // Reading before a monitor has started gives 0.
  EXPECT_EQ(RunScript("local t = NewRawTable(4) return Application.GetLiveDigitalInputMonitor(t)"),
            (std::vector<std::string>{"0"}));
  const std::vector<int16_t> fed = SoxSamples(1, 0.01);
  // Two reads of 16 frames compare samples 0 to 31, so the test stops if fewer were made.
  ASSERT_GE(fed.size(), 40u);
  // Buffers of 16 frames; a table of 20 gets 16 and keeps its last 4 values.
  const std::vector<std::string> got =
      RunScript("Application.StartDigitalInputMonitor(8000, 0, 2, 16) local t = NewRawTable(20) t.Fill(9) "
          "local u = NewRawTable(20) local first = Application.GetLiveDigitalInputMonitor(t) "
          "local second = Application.GetLiveDigitalInputMonitor(u) "
          "local r = {first, second} for i = 0, 19 do r[#r + 1] = t[i] end for i = 0, 15 do r[#r + 1] = u[i] end "
          "return table.concat(r, ' ')");
  ASSERT_EQ(got.size(), 1u);
  std::vector<std::string> values;
  // Splits at blanks. When no blank is left, find gives npos and min turns it into the text's
  // length, so the last piece is taken and `at` moves past the end, which ends the loop.
  for (size_t at = 0; at <= got[0].size();) {
    const size_t blank = std::min(got[0].find(' ', at), got[0].size());
    values.push_back(got[0].substr(at, blank - at));
    at = blank + 1;
  }
  // Two return values, all 20 entries of the first table and 16 of the second make 38; the
  // indexing below needs them all.
  ASSERT_EQ(values.size(), 2u + 20 + 16) << got[0];
  EXPECT_EQ(values[0], "1");
  EXPECT_EQ(values[1], "1");
  for (int k = 0; k < 16; ++k) {
    // Samples come as fractions of full scale: 16384 / 32768 is 0.5. The first table starts at
    // value 2 and the second at 2 + 20 = 22, where the next buffer goes on with sample 16.
    EXPECT_FLOAT_EQ(std::stof(values[2 + k]), fed[k] / 32768.0f) << k;
    EXPECT_FLOAT_EQ(std::stof(values[22 + k]), fed[16 + k] / 32768.0f) << k;
  }
  // The buffer held only 16 frames, so the last four entries keep the 9 they were filled with.
  for (int k = 16; k < 20; ++k) EXPECT_EQ(values[2 + k], "9");
}

TEST_F(ApplicationDevices, StereoSidesGoToTwoTablesOrTheirMeanToOne) {
  const std::vector<int16_t> fed = SoxSamples(2, 0.01);
  const std::vector<std::string> got =
      RunScript("Application.StartDigitalInputMonitor(8000, 1, 3, 8) local l, r, m = NewRawTable(8), NewRawTable(8), NewRawTable(8) "
          "local a = Application.GetLiveDigitalInputMonitor(l, r) local b = Application.GetLiveDigitalInputMonitor(m) "
          "return a, b, l[2], r[2], m[2]");
  ASSERT_EQ(got.size(), 5u) << got[0];
  EXPECT_EQ(got[0], "1");
  EXPECT_EQ(got[1], "1");
  // Left and right samples alternate, so frame 2 has its left at 2 * 2 = 4 and its right at 5.
  EXPECT_FLOAT_EQ(std::stof(got[2]), fed[4] / 32768.0f);
  EXPECT_FLOAT_EQ(std::stof(got[3]), fed[5] / 32768.0f);
  // The second read starts at frame 8, so entry 2 is frame 10, samples 20 and 21. Their mean over
  // 32768 is their sum over 65536.
  EXPECT_FLOAT_EQ(std::stof(got[4]), (fed[20] + fed[21]) / 65536.0f);
}

TEST_F(ApplicationDevices, WithoutACaptureDeviceTheMonitorGivesNothing) {
  // Both the configured input and plughw:0,0 are refused, so the monitor is left without a device.
  // Starting it still raises no error: the read gives 0 and the optimal size gives no value.
  fake->refuses = {"test_in", "plughw:0,0"};
  EXPECT_EQ(RunScript("Application.StartDigitalInputMonitor() local t = NewRawTable(4) "
                "return Application.GetLiveDigitalInputMonitor(t), select('#', Application.GetLiveRecordedDataOptimalSize())"),
            (std::vector<std::string>{"0", "0"}));
}

}  // namespace
