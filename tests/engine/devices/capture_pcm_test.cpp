// PCM capture through the recording PCM fake: the granted rate, the buffers and their bounds,
// the ring of an audio recording, the device's overruns and suspends, and the capture clock.
#include "engine/devices/CapturePcm.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/devices/Peripheriques.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelPcmFake.h"

namespace {
namespace t_capture_pcm {

class CapturePcm : public ::testing::Test {
 protected:
  PcmFake* fake = nullptr;
  void SetUp() override {
    ResetEngineGlobals();
    fake = InstallePcmFake();
    SetPeripheriqueConfiguration(1, "Test input", "test_in");
  }
  // Capture is closed while the fake is still in place, so the close goes to the fake too.
  void TearDown() override {
    FermeCaptureDigit(nullptr, 0);
    RetirePcmFake();
  }
  // 16-bit mono frames numbered from `from`.
  void Donne(int32_t frames, int16_t from = 0) {
    // Each frame is two bytes, low byte first, and its value is its own number, so a test can tell
    // which frame landed where. Values wrap past 32767.
    for (int32_t i = 0; i < frames; ++i) {
      const int16_t v = static_cast<int16_t>(from + i);
      fake->entree.push_back(static_cast<uint8_t>(v & 0xFF));
      fake->entree.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
  }
  // The buffer must be open: the data pointer is not checked, and GetDonneesTampon gives null once
  // capture is closed.
  static int16_t Trame(int16_t buffer, int32_t i) {
    const uint8_t* d = GetDonneesTampon(buffer);
    return static_cast<int16_t>(d[2 * i] | (d[2 * i + 1] << 8));
  }
};

TEST_F(CapturePcm, AGrantedRateOtherThanTheOneAskedIsReportedAndKept) {
  // A non-zero value makes the fake grant this rate whatever is asked; 0, used below, grants the
  // rate asked.
  fake->tauxAccorde = 48000;
  ASSERT_TRUE(OuvreCaptureDigit(false, 44100, 16, 2, 1024, nullptr));
  EXPECT_TRUE(IsErreurCapture());
  EXPECT_EQ(GetTauxCapture(), 48000);
  // The granted rate itself is passed to the error text function, so the expected ending is built
  // with the same call. The rfind at position 0 below checks that the message starts with the
  // device name.
  const std::string attendu = std::string("val!=sampleRate ") + GetPcmApi()->texteErreur(48000);
  const std::string texte = GetErreurCapture();
  ASSERT_GE(texte.size(), attendu.size());
  EXPECT_EQ(texte.substr(texte.size() - attendu.size()), attendu);
  EXPECT_EQ(texte.rfind("test_in ", 0), 0u) << texte;
  // The next open starts from a clear flag.
  fake->tauxAccorde = 0;
  ASSERT_TRUE(OuvreCaptureDigit(false, 44100, 16, 2, 1024, nullptr));
  EXPECT_FALSE(IsErreurCapture());
}

TEST_F(CapturePcm, AMissingInputFallsBackAndABadIndexPrintsBadbuff) {
  // Names listed here fail to open. The open list shows both attempts in order, the configured
  // device and then the default one.
  fake->refuses = {"test_in"};
  ASSERT_TRUE(OuvreCaptureDigit(false, 44100, 16, 2, 1024, nullptr));
  EXPECT_EQ(fake->ouverts, (std::vector<std::string>{"test_in", "plughw:0,0"}));
  testing::internal::CaptureStdout();
  // Two buffers are open, so 2 is the first index past the end.
  EXPECT_FALSE(LitTamponCapture(2));
  EXPECT_FALSE(LitTamponCapture(-1));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("badbuff"), std::string::npos);
  fake->refuses = {"test_in", "plughw:0,0"};
  EXPECT_FALSE(OuvreCaptureDigit(false, 44100, 16, 2, 1024, nullptr));
  EXPECT_NE(std::string(GetErreurCapture()).find("snd_pcm_open"), std::string::npos);
}

TEST_F(CapturePcm, ChunksNeverRunPastTheBufferAndAFullBufferWaitsToBeEmptied) {
  Donne(3000);
  ASSERT_TRUE(OuvreCaptureDigit(false, 44100, 16, 2, 1024, nullptr));
  EXPECT_TRUE(LitTamponCapture(0));
  // Reads go 200 frames at a time until the buffer's end: five make 1000, and the last asks for
  // the 24 left of 1024.
  EXPECT_EQ(fake->demandes, (std::vector<int32_t>{200, 200, 200, 200, 200, 24}));
  for (int32_t i : {0, 511, 1023}) EXPECT_EQ(Trame(0, i), i);
  // Full: not read again until emptied.
  EXPECT_FALSE(LitTamponCapture(0));
  EXPECT_EQ(fake->demandes.size(), 6u);
  ASSERT_TRUE(RazTamponCapture(0));
  EXPECT_TRUE(LitTamponCapture(0));
  // The second fill starts at frame 1024, so nothing was lost while the full buffer waited.
  EXPECT_EQ(Trame(0, 0), 1024);
  EXPECT_FALSE(RazTamponCapture(2));
}

TEST_F(CapturePcm, OverrunsSuspendsAndOtherErrors) {
  // lectures and reprises script the results of the fake's reads and resumes. An overrun (-EPIPE)
  // prepares the device once. A suspend sleeps after each -EAGAIN from resume, and prepares the
  // device just when resume fails otherwise. Any other read error, as -EIO, is reported.
  struct Cas {
    std::vector<int32_t> lectures, reprises;
    bool ok;
    int32_t preparations, sommeils;
  } cas[] = {
      {{-EAGAIN}, {}, true, 0, 0},
      {{-EPIPE}, {}, true, 1, 0},
      {{-ESTRPIPE}, {-EAGAIN, -EAGAIN, 0}, true, 0, 2},
      {{-ESTRPIPE}, {-EIO}, true, 1, 0},
      {{-EIO}, {}, false, 0, 0},
  };
  for (const Cas& c : cas) {
    fake = InstallePcmFake();
    Donne(100);
    ASSERT_TRUE(OuvreEntreeAnalyse(44100, 16, 1, 100));
    // The count is taken after opening, so preparations made by the open itself are left out.
    const int32_t avant = fake->nbPreparations;
    fake->lectures = c.lectures;
    fake->reprises = c.reprises;
    // False even for an error that was recovered, because this call did not fill the buffer.
    EXPECT_FALSE(LitTamponCapture(0));
    EXPECT_EQ(fake->nbPreparations - avant, c.preparations);
    EXPECT_EQ(static_cast<int32_t>(fake->sommeils.size()), c.sommeils);
    EXPECT_EQ(IsErreurCapture(), !c.ok);
    if (!c.ok) {
      EXPECT_NE(std::string(GetErreurCapture()).find("xrun_recovery"), std::string::npos);
    }
    // The samples come on the next read.
    if (c.ok) {
      EXPECT_TRUE(LitTamponCapture(0));
    }
  }
}

// Each buffer is 1024 bytes, which is 512 mono frames of 16 bits, so the 2048 frames given fill
// the four exactly. The rate is 16.16 fixed point, and 44100 << 16 needs the unsigned type because
// it exceeds 2^31.
TEST_F(CapturePcm, TheRecordingRingComesBackToItsFirstBuffer) {
  EnregistrementAudio r{};
  r.nbTampons = 4;
  r.tailleTampon = 1024;
  r.bits = 16;
  r.sampleRate = 44100u << 16;
  std::vector<std::vector<uint8_t>> blocs(4, std::vector<uint8_t>(1024));
  for (int i = 0; i < 4; ++i) r.tampons[i] = blocs[static_cast<size_t>(i)].data();
  Donne(4 * 512);
  ASSERT_TRUE(OuvreEnregistrementAudio(&r));
  ASSERT_TRUE(DemarreEnregistrementAudio(&r));
  std::vector<int16_t> index;
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(LitEnregistrementAudio(&r));
    // The index is already the next buffer to fill: 1 after the first read, and back to 0 after
    // the fourth.
    index.push_back(r.indexTampon);
    // Emptying makes the buffer fillable again but leaves its bytes, as the checks on blocs[3]
    // below show.
    RazTamponCapture(static_cast<int16_t>(i));
  }
  EXPECT_EQ(index, (std::vector<int16_t>{1, 2, 3, 0}));
  EXPECT_EQ(r.nbRemplis, 4);
  EXPECT_EQ(blocs[3][0], 0x00);  // frame 1536 = 0x0600
  EXPECT_EQ(blocs[3][1], 0x06);
  EXPECT_EQ(PauseEnregistrementAudio(&r), 0);
  EXPECT_EQ(fake->nbPauses, 1);
  FermeEnregistrementAudio();
  EXPECT_FALSE(IsCaptureOuverte());
  EXPECT_EQ(blocs[0][2], 1);  // the record's buffers stay
}

TEST_F(CapturePcm, ClosingWithoutADestinationStillCountsTheBytes) {
  Donne(300);
  ASSERT_TRUE(OuvreEntreeAnalyse(44100, 16, 2, 1024));
  // 300 frames can't fill a buffer of 1024, so the read gives false, yet they count as 600 bytes
  // at the close. A second close finds nothing and gives 0.
  EXPECT_FALSE(LitTamponCapture(1));
  std::vector<uint8_t> copie(600);
  EXPECT_EQ(FermeCaptureDigit(nullptr, 1), 600);
  EXPECT_FALSE(IsCaptureOuverte());
  EXPECT_EQ(GetDonneesTampon(1), nullptr);
  EXPECT_EQ(FermeCaptureDigit(copie.data(), 1), 0);
}

TEST_F(CapturePcm, SizesAreCheckedBeforeAnythingIsOpened) {
  // No buffers, no frames, too many buffers, and a size that overflows: 2^30 frames of 2 bytes are
  // 2^31 bytes, one more than an int32_t holds.
  for (auto [count, frames] : {std::pair{0, 1024}, std::pair{2, 0}, std::pair{65, 16}, std::pair{2, 1 << 30}}) {
    EXPECT_FALSE(OuvreCaptureDigit(false, 44100, 16, static_cast<int16_t>(count), frames, nullptr)) << count << " " << frames;
  }
  EXPECT_EQ(fake->nbOuverturesCapture, 0);
}

TEST_F(CapturePcm, TheClockFollowsTheTicksAndStopsWhilePaused) {
  PauseHorlogeCapture();
  SetHorlogeCapture(1000);
  ReprendHorlogeCapture();
  const uint32_t t0 = TickCount();
  const int32_t a = GetHorlogeCapture();
  // The clock counts milliseconds but moves by ticks of 1/60 s, about 17 ms. One tick is allowed
  // below, and one extra tick above the time elapsed.
  EXPECT_GE(a, 1000 - 17);
  EXPECT_LE(a, 1000 + static_cast<int32_t>((TickCount() - t0 + 1) * 1000 / 60));
  PauseHorlogeCapture();
  const int32_t b = GetHorlogeCapture();
  EXPECT_GE(b, a);
  EXPECT_EQ(GetHorlogeCapture(), b);
  ReprendHorlogeCapture();
  // Resuming goes on from the paused value and never steps back.
  EXPECT_GE(GetHorlogeCapture(), b);
  EXPECT_TRUE(EstFormatSimple(0x8000));
  EXPECT_FALSE(EstFormatSimple(0x80));
  EXPECT_FALSE(EstFormatSimple(0x100));
  int32_t v = 7;
  // An unknown control number gives 0 and leaves the caller's value as it was.
  EXPECT_EQ(GetControleEntree(256, &v), 0);
  EXPECT_EQ(v, 7);
}

}  // namespace t_capture_pcm
}  // namespace
