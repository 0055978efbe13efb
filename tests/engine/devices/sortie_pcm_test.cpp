// The PCM playback output through the recording PCM: opening from the settings and its
// failures, the feed in whole 5 ms blocks under the sound lock, a device that fills or
// fails, the clock, and closing.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/devices/SortiePcm.h"
#include "engine/hooks/ServicesDialogues.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/sound/IxelPcmFake.h"

namespace {

// A renderer that numbers its blocks: each 16-bit sample of block k holds k.
int32_t gBlocsPcm = 0;
int32_t gPasHorlogePcm = 0;
bool gEchecPcm = false;
bool gEnLecturePcm = true;

// The play's render step as the feed sees it: whole blocks of 220 frames, numbered, the play
// clock stepping once a block while a score plays.
int32_t RendBlocsNumerotes(const ReglagesDigit*, void* buffer, int32_t frames) {
  auto* s = static_cast<int16_t*>(buffer);
  int32_t n = 0;
  for (; frames - n >= 220; n += 220) {
    ++gBlocsPcm;
    if (gEnLecturePcm) ++gPasHorlogePcm;
    for (int32_t i = 0; i < 440; ++i) *s++ = static_cast<int16_t>(gBlocsPcm);
  }
  return n;
}

class SortiePcm : public ::testing::Test {
 protected:
  PcmFake* fake = nullptr;
  ServicesJeuMidi services{};
  ReglagesDigit reglages{};
  void SetUp() override {
    ResetEngineGlobals();
    fake = InstallePcmFake();
    SetPeripheriqueConfiguration(0, "tessaro_out", "tessaro_out");
    gBlocsPcm = gPasHorlogePcm = 0;
    gEchecPcm = false;
    gEnLecturePcm = true;
    services.rendBlocs = RendBlocsNumerotes;
    services.erreurSortie = [] { return gEchecPcm; };
    services.setErreurSortie = [](bool e) { gEchecPcm = e; };
    InstalleServicesJeuMidi(&services);
    reglages = *GetReglagesDigit();
    // 4 periods of 2 blocks.
    reglages.NbTampons = 4;
    reglages.TailleTampons = 40;
    CalculeFormatSortie(&reglages);
  }
  void TearDown() override {
    CloseDigitalOutput(true);
    InstalleServicesJeuMidi(nullptr);
    RetirePcmFake();
  }
  // The block numbers of the bytes written, one per 220 frames; empty when a block is torn.
  std::vector<int> BlocsEcrits() {
    std::vector<int> v;
    const size_t octetsBloc = 220 * 4;
    if (fake->octets.size() % octetsBloc != 0) return {};
    for (size_t b = 0; b < fake->octets.size(); b += octetsBloc) {
      const int16_t* s = reinterpret_cast<const int16_t*>(&fake->octets[b]);
      for (size_t i = 1; i < 440; ++i)
        if (s[i] != s[0]) return {};
      v.push_back(s[0]);
    }
    return v;
  }
};

std::vector<int> Suite(int debut, int fin) {
  std::vector<int> v;
  for (int k = debut; k <= fin; ++k) v.push_back(k);
  return v;
}

TEST_F(SortiePcm, AnEmptyDeviceNameOpensNothing) {
  SetPeripheriqueConfiguration(0, "", "");
  EXPECT_FALSE(OpenDigitalOutput(&reglages));
  EXPECT_STREQ(GetErreurSortieDigit(), "Digital output device not defined");
  EXPECT_FALSE(IsSortieDigitInstallee());
  EXPECT_TRUE(fake->ouverts.empty());
}

TEST_F(SortiePcm, TheGrantedRateMayBeOneAbove) {
  struct Cas {
    uint32_t accorde;
    bool ok;
    const char* erreur;
  } const cas[] = {
      {44100, true, nullptr},
      {44101, true, nullptr},
      {44099, false, "tessaro_out - ERR -1 Sample rate: tried 44100 got 44099 "},
      {48000, false, "tessaro_out - ERR -1 Sample rate: tried 44100 got 48000 "},
  };
  for (const Cas& c : cas) {
    fake = InstallePcmFake();
    fake->tauxAccorde = c.accorde;
    EXPECT_EQ(OpenDigitalOutput(&reglages), c.ok) << c.accorde;
    if (c.erreur != nullptr) {
      EXPECT_EQ(std::string(GetErreurSortieDigit()).rfind(c.erreur, 0), 0u) << GetErreurSortieDigit();
      EXPECT_EQ(fake->nbFermetures, 0);  // left open for the caller
    }
    EXPECT_TRUE(CloseDigitalOutput(true));
    EXPECT_EQ(fake->nbFermetures, 1);
  }
}

TEST_F(SortiePcm, TheBufferIsAskedFromThePeriodsAndBlocks) {
  ASSERT_TRUE(OpenDigitalOutput(&reglages));
  EXPECT_EQ(fake->tampon, 1760);
  EXPECT_EQ(fake->periode, 440);
  EXPECT_EQ(fake->seuil, 1760);
  EXPECT_EQ(fake->minimum, 440);
  EXPECT_TRUE(IsSortieDigitInstallee());
  CloseDigitalOutput(true);

  fake = InstallePcmFake();
  fake->periodeAccordee = 882;
  const int32_t alertes = GetNbAvertissements();
  EXPECT_FALSE(OpenDigitalOutput(&reglages));
  EXPECT_NE(std::string(GetErreurSortieDigit()).find("Your digital output buffers are too small."),
            std::string::npos);
  EXPECT_EQ(GetNbAvertissements(), alertes);
  EXPECT_EQ(fake->nbFermetures, 1);
  fake = InstallePcmFake();
  fake->periodeAccordee = 881;
  EXPECT_TRUE(OpenDigitalOutput(&reglages));
}

TEST_F(SortiePcm, AMissingDeviceFallsBackAndEveryErrorReadsTheSame) {
  fake->refuses = {"tessaro_out", "plughw:0,0", "default"};
  EXPECT_FALSE(OpenDigitalOutput(&reglages));
  EXPECT_EQ(fake->ouverts, (std::vector<std::string>{"tessaro_out", "plughw:0,0", "default"}));
  EXPECT_STREQ(GetErreurSortieDigit(), "tessaro_out - ERR -2 snd_pcm_open No such file or directory");
  fake = InstallePcmFake();
  fake->refuses = {"tessaro_out", "plughw:0,0"};
  EXPECT_TRUE(OpenDigitalOutput(&reglages));
  EXPECT_EQ(fake->ouverts.back(), "default");
}

TEST_F(SortiePcm, ADeviceThatNeverFillsIsFedOneBufferAPeriodWhenTheClockAllows) {
  // Before the start nothing paces the feed: each pass fills a whole buffer.
  ASSERT_TRUE(OpenDigitalOutput(&reglages));
  for (int periode = 0; periode < 2; ++periode) EXPECT_EQ(AlimenteSortieDigit(nullptr), 0);
  EXPECT_EQ(BlocsEcrits(), Suite(1, 16));
  SetTimerMilliseconds(0);
  ASSERT_TRUE(StartDigitalOutput(&reglages));
  EXPECT_EQ(fake->nbDemarrages, 1);
  EXPECT_EQ(GetTramesPrechargees(), 1760);
  // Each pass a second later: one buffer, as much as the device takes.
  for (int periode = 1; periode <= 3; ++periode) {
    SetTimerMilliseconds(1000 * periode);
    EXPECT_EQ(AlimenteSortieDigit(nullptr), 0);
  }
  EXPECT_EQ(BlocsEcrits(), Suite(1, 48));
  EXPECT_EQ(gPasHorlogePcm, 48);
  EXPECT_TRUE(fake->sommeils.empty());
}

// A device that takes every frame at once (a file or a null sink behind it) runs no faster
// than the clock: the play clock, and the recording times that follow it, stay real.
TEST_F(SortiePcm, ADeviceFasterThanRealTimeIsFedAtTheClocksPace) {
  ASSERT_TRUE(OpenDigitalOutput(&reglages));
  SetTimerMilliseconds(5000);
  ASSERT_TRUE(StartDigitalOutput(&reglages));
  const int32_t depart = GetTramesRendues();
  EXPECT_EQ(depart, 1760);
  // Periods of 10 ms for half a second: 50 feeds.
  for (int32_t ms = 10; ms <= 500; ms += 10) {
    SetTimerMilliseconds(5000 + ms);
    AlimenteSortieDigit(nullptr);
    const int32_t enAvance = GetTramesRendues() - depart - ms * 441 / 10;
    EXPECT_LE(enAvance, 1760 + ms * 441 / 1000) << ms;
    EXPECT_GE(enAvance, -220) << ms;
  }
  // Paused a second, then resumed: the pause brings no burst.
  PauseDigitalOutput();
  SetTimerMilliseconds(6500);
  ASSERT_TRUE(StartDigitalOutput(&reglages));
  const int32_t reprise = GetTramesRendues();
  for (int32_t ms = 10; ms <= 100; ms += 10) {
    SetTimerMilliseconds(6500 + ms);
    AlimenteSortieDigit(nullptr);
  }
  EXPECT_LE(GetTramesRendues() - reprise, 2 * 1760 + 4455);
}

TEST_F(SortiePcm, AFullDeviceKeepsTheRestForTheNextPeriod) {
  ASSERT_TRUE(OpenDigitalOutput(&reglages));
  fake->disponible = 660;
  fake->ecritures = {300, -EAGAIN};
  int32_t n = 0;
  EXPECT_EQ(AlimenteSortieDigit(&n), 0);
  EXPECT_EQ(n, 300);
  fake->ecritures = {-EAGAIN};
  EXPECT_EQ(AlimenteSortieDigit(&n), 0);
  EXPECT_EQ(n, 0);
  fake->disponible = 1000;
  EXPECT_EQ(AlimenteSortieDigit(&n), 0);
  // The 360 frames left first, then two new blocks in the room that remains.
  EXPECT_EQ(n, 360 + 440);
  EXPECT_EQ(BlocsEcrits(), Suite(1, 5));
  EXPECT_TRUE(fake->sommeils.empty());
}

TEST_F(SortiePcm, TheFourthFailingPeriodInARowFailsTheOutputOnce) {
  ASSERT_TRUE(OpenDigitalOutput(&reglages));
  const int32_t alertes = GetNbAvertissements();
  for (int periode = 1; periode <= 3; ++periode) {
    fake->ecritures = {-EPIPE};
    EXPECT_EQ(AlimenteSortieDigit(nullptr), 0) << periode;
    EXPECT_FALSE(gEchecPcm);
  }
  // A good period in between starts the count again.
  EXPECT_EQ(AlimenteSortieDigit(nullptr), 0);
  for (int periode = 1; periode <= 4; ++periode) {
    fake->ecritures = {-EPIPE};
    AlimenteSortieDigit(nullptr);
  }
  EXPECT_TRUE(gEchecPcm);
  EXPECT_EQ(GetNbAvertissements(), alertes + 1);
  EXPECT_EQ(std::string(GetErreurSortieDigit()).rfind("tessaro_out - ERR -32 snd_pcm_writei ", 0), 0u);
  EXPECT_EQ(fake->nbRecuperations, 7);
  EXPECT_EQ(AlimenteSortieDigit(nullptr), -1);
  EXPECT_FALSE(StartDigitalOutput(&reglages));
  EXPECT_EQ(std::string(GetErreurSortieDigit()).rfind("tessaro_out - ERR -1 Initial write error", 0), 0u);
  EXPECT_TRUE(fake->sommeils.empty());
}

TEST_F(SortiePcm, TheClockCountsWhatTheDeviceHasPlayed) {
  EXPECT_EQ(GetTempsSortieDigit(), 0);
  ASSERT_TRUE(OpenDigitalOutput(&reglages));
  ASSERT_TRUE(StartDigitalOutput(&reglages));  // 1760 frames prefilled
  fake->disponible = 441;
  AlimenteSortieDigit(nullptr);  // 220 more
  // Two blocks more, 1 frame of room left: (1 + 2200 - 1760) * 1000 / 44100.
  EXPECT_EQ(GetTramesRendues(), 2200);
  EXPECT_EQ(GetTempsSortieDigit(), 10);
}

TEST_F(SortiePcm, ClosingWaitsASecondUnlessImmediate) {
  EXPECT_TRUE(CloseDigitalOutput(false));
  EXPECT_TRUE(fake->sommeils.empty());
  ASSERT_TRUE(OpenDigitalOutput(&reglages));
  EXPECT_TRUE(CloseDigitalOutput(false));
  EXPECT_EQ(fake->sommeils, std::vector<int32_t>{1000});
  EXPECT_FALSE(IsSortieDigitInstallee());
  ASSERT_TRUE(OpenDigitalOutput(&reglages));
  EXPECT_TRUE(CloseDigitalOutput(true));
  EXPECT_EQ(fake->sommeils.size(), 1u);
}

TEST_F(SortiePcm, TheSoundLockIsRecursive) {
  VerrouilleSon();
  VerrouilleSon();
  DeverrouilleSon();
  bool pris = false;
  std::thread autre([&] {
    VerrouilleSon();
    pris = true;
    DeverrouilleSon();
  });
  DeverrouilleSon();
  autre.join();
  EXPECT_TRUE(pris);
}

}  // namespace
