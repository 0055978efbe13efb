// Application.StartRecording, StopRecording, AbortRecording and GetCurrentRecordedLength on the
// program's own recorder: the capture fake plays a known ramp into the default input while the
// shown score plays; the recorded sound goes where the script's options place it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ShownScoreFixture.h"
#include "engine/audio/Flux.h"
#include "engine/devices/EntreeNumerique.h"
#include "engine/devices/Peripheriques.h"
#include "engine/playback/EnregistrementAudio.h"
#include "engine/playback/EntreeDigitale.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/FichiersTemporaires.h"
#include "support/SortiesLecture.h"
#include "toolkit/sound/IxelPcmFake.h"

namespace {

class ScriptRecording : public ShownScoreFixture {
 protected:
  testsupport::TempFolder temporaries;
  std::unique_ptr<testsupport::SortiesLecture> outputs;  // after the shell's: the play is silent
  PcmFake* fake = nullptr;
  void SetUp() override {
    ShownScoreFixture::SetUp();
    outputs = std::make_unique<testsupport::SortiesLecture>();
    SetDossierTemporairePrefere(temporaries.path.c_str());
    ASSERT_TRUE(InitDossierTemporaire());
    fake = InstallePcmFake();
    SetPeripheriqueConfiguration(0, "Test output", "test_out");
    SetPeripheriqueConfiguration(1, "Test input", "test_in");
    GetReglagesEntreeNumerique()->Stereo = 0;
    GetReglagesEntreeNumerique()->Delai = 0;
    prefix = "local s = FrontScore() ";
  }
  void TearDown() override {
    StoppeLecture(0, 0);
    FermeEntreeDigitaleNo(0, true);
    RetirePcmFake();
    outputs.reset();
    ShownScoreFixture::TearDown();
    LibereFichiersTemporaires();
    ResetFichiersTemporaires();
    SetDossierTemporairePrefere("");
  }
  // A 16-bit mono ramp of that many frames fed to the input (distinct values, so an offset shows).
  void Feed(int32_t frames) {
    fake->entree.assign(static_cast<size_t>(frames) * 2, 0);
    fake->positionEntree = 0;
    for (int32_t i = 0; i < frames; ++i) {
      const int16_t v = static_cast<int16_t>(i % 20000 - 10000);
      fake->entree[static_cast<size_t>(2 * i)] = static_cast<uint8_t>(v & 0xFF);
      fake->entree[static_cast<size_t>(2 * i + 1)] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
  }
  // The input's flow run until the fake has given everything.
  void Capture() {
    for (int step = 0; fake->positionEntree < fake->entree.size() && step < 500; ++step) ServiceEntreeDigitale();
    ASSERT_EQ(fake->positionEntree, fake->entree.size());
  }
  int16_t AudioTracks() const {
    int16_t n = 0;
    for (int16_t i = 0; i < (*Score())->staffCount; ++i) n += (*StaffAt(i))->kind == TypePorteeAudio ? 1 : 0;
    return n;
  }
  // The track's samples as 16-bit values.
  static std::vector<int32_t> Samples(PorteeHandle track) {
    std::vector<int32_t> v(static_cast<size_t>(std::max(LongueurFlux((*track)->streamNumber), 0)));
    if (!v.empty()) ReadFlux32Pos((*track)->streamNumber, 0, v.data(), static_cast<int32_t>(v.size()));
    for (int32_t& x : v) x /= 65536;
    return v;
  }
};

TEST_F(ScriptRecording, TheRecordedSoundGoesWhereTheOptionsPlaceIt) {
  constexpr int32_t kFrames = 100000;  // more than the input's one-second buffers
  const int16_t staves = (*Score())->staffCount;
  Feed(kFrames);
  // Audio only, options on: a new track (staff 1 nil), written over, one mono channel.
  EXPECT_EQ(Values("return Application.StartRecording(s, 0, 1, 0, 1, nil, nil, 0, 0, 0) ~= nil"),
            (std::vector<std::string>{"true"}));
  EXPECT_TRUE(IsAudioRecording());
  EXPECT_EQ(GetPartitionJouee(), Score());
  Capture();
  const std::vector<std::string> length = Values("return Application.GetCurrentRecordedLength()");
  ASSERT_EQ(length.size(), 1u);
  EXPECT_GE(std::stoi(length[0]), 44100) << "the full buffers are in the capture file";
  EXPECT_LE(std::stoi(length[0]), kFrames);
  const std::vector<std::string> result =
      Values("local doc, position, length, staff = Application.StopRecording() "
             "return doc == s, position, length, staff ~= nil, select('#', Application.StopRecording())");
  ASSERT_EQ(result.size(), 5u);
  EXPECT_EQ(result[0], "true");
  EXPECT_EQ(result[1], "0");
  EXPECT_EQ(result[3], "true");
  EXPECT_EQ(result[4], "0") << "the result is read once";
  ASSERT_EQ((*Score())->staffCount, staves + 1) << "no dialog asked: the new track is written";
  PorteeHandle track = StaffAt(staves);
  ASSERT_EQ((*track)->kind, TypePorteeAudio);
  const std::vector<int32_t> got = Samples(track);
  EXPECT_EQ(std::to_string(got.size()), result[2]) << "the recorded length is the track's";
  ASSERT_FALSE(got.empty());
  // The lead before the music is dropped: the track ends with the ramp's last frame, in order.
  const int32_t first = kFrames - static_cast<int32_t>(got.size());
  for (size_t i = 0; i < got.size(); i += 997) EXPECT_EQ(got[i], (first + static_cast<int32_t>(i)) % 20000 - 10000) << i;
  EXPECT_EQ(Values("return select('#', Application.GetCurrentRecordedLength())"), (std::vector<std::string>{"0"}))
      << "no input open";

  // A second take given that track as staff 1: written over it, no staff added.
  Feed(kFrames);
  const std::string index = std::to_string(staves + 1);
  Values("local t = s.FirstStaff while t.Index ~= " + index +
         " do t = t.Next end Application.StartRecording(s, 0, 1, 0, 1, t, nil, 0, 1, 0)");
  Capture();
  const std::vector<std::string> second =
      Values("local doc, position, length, staff = Application.StopRecording() return length, staff.Index");
  EXPECT_EQ(second, (std::vector<std::string>{result[2], index}));
  EXPECT_EQ((*Score())->staffCount, staves + 1);
  EXPECT_EQ(Samples(StaffAt(staves)), got);
}

TEST_F(ScriptRecording, AnAbortedRecordingLeavesNothing) {
  const int16_t staves = (*Score())->staffCount;
  Feed(20000);
  Values("Application.StartRecording(s, 0, 1, 0, 1)");
  Capture();
  Values("Application.AbortRecording()");
  EXPECT_EQ((*Score())->staffCount, staves);
  EXPECT_EQ(AudioTracks(), 0);
  EXPECT_EQ(Values("return select('#', Application.StopRecording())"), (std::vector<std::string>{"0"}));
}

}  // namespace
