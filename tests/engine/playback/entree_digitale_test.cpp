// Digital audio input through the capture fake fed with a sox tone: one input per device, the
// default ring of three one-second buffers, the flow of whole buffers and the bytes pending
// after a stop into the temporary file, the last buffer for scripts, the level and blink, and
// a device failure that closes the input.
#include "engine/playback/EntreeDigitale.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/devices/EntreeNumerique.h"
#include "engine/devices/Peripheriques.h"
#include "engine/hooks/ServicesDialogues.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelPcmFake.h"

namespace {

class EntreeDigitaleTest : public ::testing::Test {
 protected:
  testsupport::TempFolder temporaire;
  PcmFake* fake = nullptr;
  void SetUp() override {
    ResetEngineGlobals();
    ResetServicesDialogues();
    SetDossierTemporairePrefere(temporaire.path.c_str());
    ASSERT_TRUE(InitDossierTemporaire());
    fake = InstallePcmFake();
    SetPeripheriqueConfiguration(1, "Test input", "test_in");
    GetReglagesEntreeNumerique()->Stereo = 0;
  }
  void TearDown() override {
    FermeEntreeDigitaleNo(0, true);
    FermeEntreeDigitaleNo(1, true);
    RetirePcmFake();
    LibereFichiersTemporaires();
    ResetFichiersTemporaires();
    SetDossierTemporairePrefere("");
    ResetEngineGlobals();
    ResetServicesDialogues();
  }
  static std::vector<uint8_t> Fichier(int16_t slot) {
    std::vector<uint8_t> b(static_cast<size_t>(std::max(TailleFichierTemporaire(slot), 0)));
    SetPosFichierTemporaire(slot, 0);
    if (!b.empty()) LitFichierTemporaire(b.data(), 1, static_cast<int32_t>(b.size()), slot);
    return b;
  }
  // A 16-bit mono sox tone of that many frames, raw little-endian.
  std::vector<uint8_t> Ton(int32_t frames) {
    const std::string chemin = temporaire.path + "/ton.raw";
    EXPECT_EQ(testsupport::RunProgram({"sox", "-r", "44100", "-n", "-r", "44100", "-c", "1", "-b", "16", "-e", "signed", "-L", "-t",
                                       "raw", chemin, "synth", std::to_string(frames) + "s", "sine", "440", "vol", "0.5"}),
              0);
    return testsupport::ReadFile(chemin);
  }
};

}  // namespace

TEST_F(EntreeDigitaleTest, OneInputPerDeviceAndTheDefaultRingIsThreeBuffersOfOneSecond) {
  for (bool stereo : {true, false}) {
    SCOPED_TRACE(stereo);
    GetReglagesEntreeNumerique()->Stereo = stereo ? 1 : 0;
    OuvreEntreeEtSortie(0, 0, 0, nullptr);  // the output's own answer does not matter here
    EntreeDigitale* e = GetEntreeDigitale(0);
    ASSERT_NE(e, nullptr) << GetDernierAvertissement();
    EXPECT_EQ(e->bufferCount, 3);
    EXPECT_EQ(e->bufferSize, stereo ? 176400 : 88200);
    EXPECT_EQ(e->rate, 44100u << 16);
    EXPECT_EQ(e->bits, 16);
    EXPECT_EQ(TailleBufferEntree(0), stereo ? 88200 : 44100);
    // The same device again: told, refused, the first input untouched.
    const int32_t avant = GetNbAvertissements();
    EXPECT_EQ(OuvreEntreeDigitale(0, 3, 0), nullptr);
    EXPECT_EQ(GetNbAvertissements(), avant + 1);
    EXPECT_STREQ(GetDernierAvertissement(), "Digital input : This input device is already used for input...");
    EXPECT_EQ(GetEntreeDigitale(0), e);
    EXPECT_TRUE(e->opened);
    FermeEntreeDigitaleNo(0, true);
    EXPECT_FALSE(EntreeDigitaleOuverte(0));
    ArreteSortieSonDirect(true);
  }
  // A ring the back end cannot hold: told, nothing left behind.
  EXPECT_EQ(OuvreEntreeDigitale(1, 17, 100), nullptr);
  EXPECT_STREQ(GetDernierAvertissement(), "Digital input : No more mem for input buffer list ...");
  EXPECT_FALSE(EntreeDigitaleOuverte(1));
  for (int16_t s = 1; s < 64; ++s) {
    const FichierTemporaire* t = GetSlotTemporaire(s);
    EXPECT_TRUE(t == nullptr || !t->enService) << s;
  }
  // A device the back end refuses.
  fake->refuses = {"test_in", "plughw:0,0"};
  EXPECT_EQ(OuvreEntreeDigitale(1, 3, 100), nullptr);
  EXPECT_STREQ(GetDernierAvertissement(), "Digital input : Impossible to prepare input buffers");
}

TEST_F(EntreeDigitaleTest, TheCapturedFileHoldsTheFedToneAndAStopWritesExactlyThePendingBytes) {
  if (testsupport::RunProgram({"sh", "-c", "command -v sox >/dev/null"}) != 0) GTEST_SKIP() << "sox missing";
  constexpr int32_t kTrames = 1000;  // 2000 bytes a buffer
  const std::vector<uint8_t> ton = Ton(2 * kTrames + 300);
  ASSERT_EQ(ton.size(), static_cast<size_t>((2 * kTrames + 300) * 2));
  // The first buffer's bytes alone, the rest once it is complete.
  fake->entree.assign(ton.begin(), ton.begin() + 2 * kTrames);
  GetReglagesEntreeNumerique()->Delai = 10;
  EntreeDigitale* e = OuvreEntreeDigitale(0, 3, kTrames);
  ASSERT_NE(e, nullptr);
  int16_t* copie = nullptr;
  int32_t n = 0;
  ASSERT_TRUE(LanceCaptureEntree(0, 480, false));
  uint32_t rate = 0;
  int32_t start = 0, delay = 0;
  int16_t bits = 0, slot = 0;
  bool stereo = true, isSigned = false;
  ASSERT_TRUE(InfosEntreeDigitale(0, &rate, &stereo, &bits, &isSigned, &slot, &start, &delay));
  EXPECT_EQ(rate, 44100u << 16);
  EXPECT_FALSE(stereo);
  EXPECT_EQ(bits, 16);
  EXPECT_TRUE(isSigned);
  EXPECT_EQ(start, 480);
  EXPECT_EQ(delay, 220 * 10 / 5);  // a 5 ms block is 220 frames
  // Steps until the first buffer completes: the copy is buffer 0 and one buffer is filled.
  int pas = 0;
  while (e->ring.nbRemplis == 0 && pas++ < 100) ServiceEntreeDigitale();
  ASSERT_EQ(e->ring.nbRemplis, 1);
  EXPECT_EQ(CopieDernierBufferEntree(0, &copie, &n), 1);
  ASSERT_NE(copie, nullptr);
  EXPECT_EQ(n, kTrames);
  EXPECT_EQ(std::memcmp(copie, ton.data(), 2 * kTrames), 0);
  IxelDisposePtr(reinterpret_cast<Ptr>(copie));
  EXPECT_EQ(Fichier(slot), std::vector<uint8_t>(ton.begin(), ton.begin() + 2 * kTrames));
  fake->entree.insert(fake->entree.end(), ton.begin() + 2 * kTrames, ton.end());
  while (fake->positionEntree < ton.size() && pas++ < 200) ServiceEntreeDigitale();
  ASSERT_EQ(fake->positionEntree, ton.size());
  EXPECT_EQ(TailleFichierTemporaire(slot), 4 * kTrames);
  // The stop keeps the 300 frames of the third buffer for the next step, which writes them
  // and no more.
  ASSERT_TRUE(StoppeCaptureEntree(0));
  EXPECT_EQ(e->pending, 600);
  EXPECT_EQ(TailleFichierTemporaire(slot), 4 * kTrames);
  ServiceEntreeDigitale();
  EXPECT_EQ(e->pending, 0);
  ServiceEntreeDigitale();
  EXPECT_EQ(Fichier(slot), ton);
  // The recording's close keeps the file for the new track.
  FermeEntreeDigitale(e, false);
  EXPECT_FALSE(EntreeDigitaleOuverte(0));
  EXPECT_EQ(Fichier(slot), ton);
  TempDispose(slot);
  EXPECT_EQ(CopieDernierBufferEntree(0, &copie, &n), -1);
  EXPECT_EQ(copie, nullptr);
}

TEST_F(EntreeDigitaleTest, TheLevelIsThePeakOfTheBufferBeingFilledAndEachCompletedBufferBlinks) {
  // Small buffers are scanned from their start: 400 frames (800 bytes).
  std::vector<uint8_t> octets(2 * 450, 0);
  const auto pose = [&octets](int32_t i, int16_t v) {
    octets[static_cast<size_t>(2 * i)] = static_cast<uint8_t>(v & 0xFF);
    octets[static_cast<size_t>(2 * i + 1)] = static_cast<uint8_t>((v >> 8) & 0xFF);
  };
  pose(10, 30000);   // in the completed buffer: not the level
  pose(420, -20000); // in the one being filled
  pose(430, 1234);
  fake->entree = octets;
  EntreeDigitale* e = OuvreEntreeDigitale(0, 3, 400);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(LanceCaptureEntree(0, 0, false));
  EXPECT_FALSE(GetClignotementAffiche());
  for (int pas = 0; fake->positionEntree < octets.size() && pas < 100; ++pas) ServiceEntreeDigitale();
  ServiceEntreeDigitale();
  EXPECT_EQ(e->ring.nbRemplis, 1);
  EXPECT_TRUE(GetClignotementAffiche());
  EXPECT_EQ(GetNiveauEntreeAffiche(), 20000);
}

TEST_F(EntreeDigitaleTest, ADeviceFailureClosesTheInputDeletesItsFileAndAbandonsTheRecording) {
  fake->entree.assign(400, 0);
  EntreeDigitale* e = OuvreEntreeDigitale(0, 3, 100);
  ASSERT_NE(e, nullptr);
  const int16_t slot = e->file;
  ASSERT_TRUE(LanceCaptureEntree(0, 0, false));
  ServiceEntreeDigitale();
  fake->lectures = {-EIO};
  ServiceEntreeDigitale();
  EXPECT_FALSE(EntreeDigitaleOuverte(0));
  EXPECT_EQ(GetNbEnregistrementsAnnules(), 1);
  const FichierTemporaire* t = GetSlotTemporaire(slot);
  EXPECT_TRUE(t == nullptr || !t->enService);
  // Nothing open: every call answers so.
  EXPECT_FALSE(LanceCaptureEntree(0, 0, false));
  EXPECT_FALSE(StoppeCaptureEntree(0));
  EXPECT_FALSE(InfosEntreeDigitale(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(TailleBufferEntree(0), 0);
}
