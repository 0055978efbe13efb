// DigitalTrack objects on audio-track staves of a shown score through real script text: the
// clamped settings, the markers, the sample-range selection, the write gate and DigitalData on
// the track's stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Flux.h"
#include "engine/audio/Marqueurs.h"
#include "engine/audio/PistesNumeriques.h"
#include "engine/score/PorteeList.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

// The shown score gets two audio staves, each with its own stream of ten samples, and a prefix
// binds them to `tr` and `other` before every script. Scripts change settings, markers, selection
// or samples, and the tests compare the returned strings with the staff and score records behind
// them. Streams and markers belong to the staves but are released by the fixture, before the score
// itself is torn down.
class DigitalTrack : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    // The fixture's existing first staff is turned into an audio track, while the second is added
    // as one.
    first = Track(StaffAt(0));
    second = Track(AjoutePorteeVisible(Score(), TypePorteeAudio, 0));
    ASSERT_NE(second, nullptr);
    prefix = "local tr = FrontScore().FirstStaff.DigitalTrack local other = FrontScore().LastStaff.DigitalTrack ";
  }
  void TearDown() override {
    // SetUp may have stopped early, so either staff can still be null here.
    for (PorteeHandle s : {first, second}) {
      if (s == nullptr) continue;
      EffaceMarqueurs(s);
      // The stream number is zeroed right after the release, so the score's own teardown does not
      // find the number of a freed stream.
      LibereFlux((*s)->streamNumber);
      (*s)->streamNumber = 0;
    }
    ShownScoreFixture::TearDown();
  }
  // The staff made an audio track of ten 16-bit samples 100, 200 ... 1000 at 44100 Hz.
  static PorteeHandle Track(PorteeHandle s) {
    // Passes a failed staff creation on to the assertion in SetUp.
    if (s == nullptr) return nullptr;
    (*s)->kind = TypePorteeAudio;
    (*s)->streamNumber = CreeFlux("t", 0, 1, 44100, 16);
    (*s)->sampleRate = 44100;
    (*s)->sampleBits = 16;
    std::vector<int32_t> v;
    // The stream is written with 32-bit samples, and a 16-bit track keeps the upper half: 100 *
    // 65536 is stored as 100. The largest, 1000 * 65536, still fits in an int32_t.
    for (int i = 1; i <= 10; ++i) v.push_back(i * 100 * 65536);
    WriteData32bPisteNumerique(s, 0, v.data(), static_cast<int32_t>(v.size()));
    return s;
  }
  PorteeHandle first = nullptr, second = nullptr;
};

TEST_F(DigitalTrack, SettingsAreClampedToTheirFields) {
  // Out-of-range values are brought to the nearest bound without raising: 200 becomes 127 for
  // Panning, 300 becomes 255 for a colour, and 5 becomes 1 for a switch.
  EXPECT_EQ(Values("tr.Panning = 200 tr.Volume = -3 tr.FrameColor = 300 tr.IsFramed = 5 tr.DataColor = -1 "
                   "tr.BackgroundColor = 7 tr.IsDataDisplayed = 0 tr.IsDisplayTime = 1 "
                   "return tr.Panning, tr.Volume, tr.FrameColor, tr.IsFramed, tr.DataColor, tr.BackgroundColor, "
                   "tr.IsDataDisplayed, tr.IsDisplayTime, tr.NumberOfMarkers"),
            (std::vector<std::string>{"127", "0", "255", "1", "0", "7", "0", "1", "0"}));
  // Read from the record, to show that the value was clamped when stored and not just when read
  // back.
  EXPECT_EQ((*first)->pan, 127);
  EXPECT_EQ((*first)->audioDisplay.frameColour, 255);
  EXPECT_EQ(Values("tr.IsFramed = 0 return tr.IsFramed"), (std::vector<std::string>{"0"}));
  // Although it can be read, NumberOfMarkers is reported as an unknown field when written.
  EXPECT_NE(Error("tr.NumberOfMarkers = 3").find("SetValueDigitalTrack : Field 'NumberOfMarkers' unknown in DigitalTrack object"),
            std::string::npos);
  EXPECT_NE(Error("local x = tr.Zork").find("Method 'Zork' is not part of object DigitalTrack"), std::string::npos);
}

TEST_F(DigitalTrack, MarkersKeepTheirOrderAndIndices) {
  // Marker indices start at 0, unlike sample indices. A position of -10 is stored as 0, and
  // AddMarker returns the new marker's index. Deleting marker 0 moves the one at 7000 down to
  // index 0.
  EXPECT_EQ(Values("local a = tr.AddMarker(-10) local n = tr.NumberOfMarkers local p = tr.GetMarker(0) "
                   "local b = tr.AddMarker(5000) tr.SetMarker(1, 7000) local q = tr.GetMarker(1) "
                   "tr.DeleteMarker(0) return a, n, p, b, q, tr.NumberOfMarkers, tr.GetMarker(0)"),
            (std::vector<std::string>{"0", "1", "0", "1", "7000", "1", "7000"}));
  // One marker is left at this point, so index 1 is the first one past the end.
  const std::pair<const char*, const char*> cases[] = {
      {"tr.GetMarker(tr.NumberOfMarkers)", "DigitalTrack.GetMarker : wrong marker index"},
      {"tr.GetMarker(-1)", "DigitalTrack.GetMarker : wrong marker index"},
      {"tr.GetMarker('x')", "DigitalTrack.GetMarker : bad parameters"},
      {"tr.SetMarker(4, 1)", "DigitalTrack.SetMarker : wrong marker index"},
      {"tr.SetMarker(0)", "DigitalTrack.SetMarker : bad parameters"},
      {"tr.DeleteMarker(1)", "DigitalTrack.DeleteMarker : wrong marker index"},
  };
  for (const auto& [script, message] : cases) EXPECT_NE(Error(script).find(message), std::string::npos) << script;
  // None of the refused calls may have added or removed a marker.
  EXPECT_EQ((*first)->markerCount, 1);
}

TEST_F(DigitalTrack, SelectionIsASampleRangeOnOneTrack) {
  // 3000000000 does not fit in a signed 32-bit integer and is limited to 2000000000. The track
  // outside the selection answers -1 for both ends.
  EXPECT_EQ(Values("tr.BeginSelection = 1000 tr.EndSelection = 3000000000 "
                   "return tr.BeginSelection, tr.EndSelection, other.BeginSelection, other.EndSelection"),
            (std::vector<std::string>{"1000", "2000000000", "-1", "-1"}));
  // The record is looked up after the script has run, so the pointer reflects the score as the
  // script left it.
  const PartitionRecord* p = *Score();
  EXPECT_EQ(p->audioSelection, 1);
  EXPECT_EQ(p->firstSelectedStaff, 0);
  EXPECT_EQ(p->lastSelectedStaff, 0);
  // Without a sample range the selected time is counted in played time at the track's rate.
  (*Score())->audioSelection = 0;
  (*Score())->selectionStart = 0;
  EXPECT_EQ(Values("return tr.BeginSelection"), (std::vector<std::string>{"0"}));
}

TEST_F(DigitalTrack, WritesMarkTheShownScoreAndProtectionRefusesThem) {
  d->modified = 0;
  // Writing the value already present still counts as a change and sets the modified mark.
  EXPECT_EQ(Values("tr.Volume = tr.Volume return tr.Volume"), (std::vector<std::string>{"127"}));
  EXPECT_EQ(d->modified, 1);
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  EXPECT_NE(Error("tr.Volume = 3").find("protected by its author"), std::string::npos);
  EXPECT_NE(Error("tr.AddMarker(3)").find("protected by its author"), std::string::npos);
  // Checked in the record, because a raised error alone would not prove that nothing was written.
  EXPECT_EQ((*first)->volume, 127);
  EXPECT_EQ((*first)->markerCount, 0);
}

TEST_F(DigitalTrack, DigitalDataReadsAndEditsTheStream) {
  // Samples of a track have no embedding sound, so that member is nil here where an instrument's
  // sound gives an object.
  EXPECT_EQ(Values("local d, n = tr.NativeDigitalData, tr.NormalizedDigitalData "
                   "return d[1], d[10], d[11], d.NumberOfSamples, d.SampleSize, n.SampleSize, d.SampleRate, "
                   "d.EmbeddingDigitalSound, n[10] * 32768"),
            (std::vector<std::string>{"100", "1000", "nil", "10", "16", "0", "44100", "nil", "1000"}));
  // Writing at 14 clamps 40000 to 32767 and fills 11..13 with 0. The insertion moves 100 to index
  // 3 and makes 16 samples. Deleting three then removes both zeros and the 100, so 200 comes
  // first, index 10 falls in the filled gap and 32767 ends at 13.
  EXPECT_EQ(Values("local d = tr.NativeDigitalData d[14] = 40000 d.Insert(1, 2) local a, b, c = d[1], d[3], d.NumberOfSamples "
                   "d.Delete(1, 3) return a, b, c, d[1], d[10], d[13], d.NumberOfSamples"),
            (std::vector<std::string>{"0", "100", "16", "200", "0", "32767", "13"}));
  // The engine's own length of the stream must agree with what the script object reported.
  EXPECT_EQ(LongueurFluxPiste(first), 13);
  // Starting from 200 300 400 500, the erase gives 200 0 0 500, and the crop keeps samples 2 to 4.
  EXPECT_EQ(Values("local d = tr.NativeDigitalData d.Erase(2, 2) d.Crop(2, 3) return d.NumberOfSamples, d[1], d[2], d[3]"),
            (std::vector<std::string>{"3", "0", "0", "500"}));
}

}  // namespace
