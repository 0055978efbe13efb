// The synthesizer's stored samples changed on the main thread while the render thread plays
// them. Built with ThreadSanitizer (TESSARO_TSAN), a race found fails the run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/EngineGlobals.h"
#include "tests/engine/playback/InstrumentCarre.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/SortiePcm.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/SortieDigitLecture.h"
#include "engine/playback/SortiesSon.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/samples/Echantillons.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/synth/Synthe.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelPcmFake.h"

namespace {

class EchantillonsConcurrents : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineGlobals();
    InstallePcmFake();
    SetPeripheriqueConfiguration(0, "tessaro_out", "tessaro_out");
  }
  void TearDown() override {
    ArreteSortieSonDirect(true);
    RetirePcmFake();
    ResetEngineGlobals();
  }
};


// The render thread starts notes and mixes them under lock 256, as the sequencer does inside the
// output's render step, while the main thread swaps, inserts and removes the stored samples the
// way the sound scripts do: the instrument's voices end, the working copy goes, nothing freed is
// played, and a preparation afterwards plays the new samples.
TEST_F(EchantillonsConcurrents, StoredSamplesChangeUnderTheSoundLockWhileVoicesPlay) {
  ASSERT_TRUE(InitDigitalOutput(nullptr, GetReglagesDigit()));
  auto ins = testsupport::InstrumentCarre();
  ins->sons.IsCustomDigitalSounds = 1;
  ins->sons.echantillons[0] = IxelHandToHand(ins->sons.travail[0], FourCC("T020"));
  std::atomic<bool> done{false};
  std::atomic<int> blocks{0};
  std::thread render([&] {
    std::vector<int16_t> buffer(2 * 220);
    int evenement = 0;
    while (!done) {
      VerrouilleSon();
      DemarreNoteSynthe(ins.get(), -1, &evenement, 5, 69, 100, 500);
      MixeVoicesLecture(buffer.data(), static_cast<int32_t>(buffer.size() * sizeof(int16_t)));
      DeverrouilleSon();
      ++blocks;
    }
  });
  ZoneTemplate zone = ins->sons.modele.zones[0];
  for (int round = 0; round < 100; ++round) {
    const int before = blocks;
    while (blocks < before + 2) std::this_thread::yield();
    Handle fresh = IxelHandToHand(ins->sons.echantillons[0], FourCC("T020"));
    ASSERT_NE(fresh, nullptr);
    IxelDisposeHandle(RemplaceEchantillonStocke(ins.get(), 0, fresh));
    ASSERT_TRUE(InsereZoneInstrument(ins.get(), 0, IxelHandToHand(fresh, FourCC("T020")), zone));
    SupprimeZoneInstrument(ins.get(), 1);
  }
  done = true;
  render.join();
  EXPECT_EQ(ins->sons.modele.NumberOfDigitalSounds, 1);
  EXPECT_EQ(ins->sons.travail[0], nullptr) << "the working copy went with the first swap";
  for (int32_t i = 0; i < GetEtatSynthe().nbVoixAllouees; ++i)
    EXPECT_TRUE(GetEtatSynthe().tableVoix[i].etat == kVoixLibre || GetEtatSynthe().tableVoix[i].instrument != ins.get());
  // The next preparation makes the copy again from the stored samples, and notes start.
  ASSERT_TRUE(ChargeSonInstrument(nullptr, ins.get(), false));
  ASSERT_NE(ins->sons.travail[0], nullptr);
  int evenement = 0;
  EXPECT_EQ(DemarreNoteSynthe(ins.get(), -1, &evenement, 5, 69, 100, 500), 1);
  for (int32_t i = 0; i < GetEtatSynthe().nbVoixAllouees; ++i) GetEtatSynthe().tableVoix[i].etat = kVoixLibre;
  ArreteSortieSonDirect(true);
  LibereEchantillonsInstrument(ins.get());
}

}  // namespace
