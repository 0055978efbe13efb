// The PCM output on ALSA itself: the test folder's file PCMs (slave "null", a raw output file),
// the default device among them, so that what the output writes can be read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/devices/SortiePcm.h"
#include "support/TempFolder.h"
#include "tests/engine/devices_alsa/DossierAlsa.h"
#include "toolkit/sound/IxelPcm.h"

namespace {

testsupport::TempFolder* gDossier = nullptr;
int32_t gBlocs = 0;
int32_t gPas = 0;

class SortiePcmAlsa : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gDossier = &testsupport::DossierAlsa(); }
  ServicesJeuMidi services{};
  void SetUp() override {
    // Each test again: the test run puts the environment back between tests.
    testsupport::UtiliseDossierAlsa();
    ResetEngineGlobals();
    gBlocs = gPas = 0;
    // Numbered blocks of 220 frames, the clock stepping once a block.
    services.rendBlocs = [](const ReglagesDigit*, void* buffer, int32_t frames) {
      auto* s = static_cast<int16_t*>(buffer);
      int32_t n = 0;
      for (; frames - n >= 220; n += 220) {
        ++gBlocs;
        ++gPas;
        for (int32_t i = 0; i < 440; ++i) *s++ = static_cast<int16_t>(gBlocs);
      }
      return n;
    };
    InstalleServicesJeuMidi(&services);
  }
  void TearDown() override {
    CloseDigitalOutput(true);
    InstalleServicesJeuMidi(nullptr);
  }
  static std::vector<int> Blocs(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> octets((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<int> v;
    if (octets.size() % 880 != 0) return {-1};
    for (size_t b = 0; b < octets.size(); b += 880) {
      const auto* s = reinterpret_cast<const int16_t*>(&octets[b]);
      for (size_t i = 1; i < 440; ++i)
        if (s[i] != s[0]) return {-2};
      v.push_back(s[0]);
    }
    return v;
  }
};

TEST_F(SortiePcmAlsa, TheFilePcmReceivesWholeBlocksInOrder) {
  SetPeripheriqueConfiguration(0, "tessaro_out", "tessaro_out");
  ReglagesDigit r = *GetReglagesDigit();
  ASSERT_TRUE(OpenDigitalOutput(&r)) << GetErreurSortieDigit();
  ASSERT_TRUE(StartDigitalOutput(&r)) << GetErreurSortieDigit();
  for (int periode = 0; periode < 5; ++periode) ASSERT_EQ(AlimenteSortieDigit(nullptr), 0);
  ASSERT_TRUE(CloseDigitalOutput(true));
  const std::vector<int> blocs = Blocs(gDossier->File("out.raw"));
  ASSERT_FALSE(blocs.empty());
  ASSERT_GT(blocs[0], 0) << "torn or partial blocks";
  for (size_t k = 0; k < blocs.size(); ++k) ASSERT_EQ(blocs[k], static_cast<int>(k) + 1);
  // Every block rendered reached the file, and the clock stepped once per block.
  EXPECT_EQ(static_cast<int>(blocs.size()), gBlocs);
  EXPECT_EQ(gPas, gBlocs);
}

TEST_F(SortiePcmAlsa, AMissingDeviceFallsBackToTheDefault) {
  SetPeripheriqueConfiguration(0, "no_such_pcm", "no_such_pcm");
  ReglagesDigit r = *GetReglagesDigit();
  ASSERT_TRUE(OpenDigitalOutput(&r)) << GetErreurSortieDigit();
  ASSERT_TRUE(StartDigitalOutput(&r)) << GetErreurSortieDigit();
  ASSERT_TRUE(CloseDigitalOutput(true));
  EXPECT_FALSE(Blocs(gDossier->File("default.raw")).empty());
}

TEST_F(SortiePcmAlsa, TheDeviceListShowsTheDefinedOutputs) {
  char nom[256], description[256];
  bool trouve = false;
  for (int32_t n = 0; PcmNomPeripherique(n, false, nom, sizeof(nom), description, sizeof(description)); ++n) {
    EXPECT_STRNE(nom, "null");
    if (std::string(nom) == "tessaro_out") {
      trouve = true;
      EXPECT_STREQ(description, "Tessaro test output");
    }
  }
  EXPECT_TRUE(trouve);
}

}  // namespace
