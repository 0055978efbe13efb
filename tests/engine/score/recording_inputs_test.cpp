/*
 * Tests opening, sharing and closing the MIDI and audio recording inputs, with fakes in place of
 * sound hardware. A second open of the MIDI input returns the same driver with a higher refCount,
 * and the device closes with the last matching close. GetPiloteEntree gives the driver currently
 * registered; a forced close unregisters it although its users still hold it.
 */
#include <gtest/gtest.h>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/devices/Recording.h"
#include "engine/devices/EntreesEnregistrement.h"
#include "engine/devices/EntreeMidiScriptee.h"
#include "engine/devices/PiloteMidi.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelPcmFake.h"
#include "toolkit/sound/IxelSeqFake.h"

namespace {
bool Rien(uint8_t*) { return false; }
// The MIDI input on the test sequencer's port 128:1 while the test runs.
struct EntreeTest {
  EntreeTest() { SetSourceEntreeMidi(Rien); }
  ~EntreeTest() { SetSourceEntreeMidi(nullptr); }
};
}  // namespace

// The audio input captures from the PCM fake (silence at 11025 Hz, 8 bits).
TEST(RecordingInputs, MidiOpenedTwiceSharesOneDriver) {
  EntreeTest test;
  PcmFake* pcm = InstallePcmFake();
  // 128 is the middle of the unsigned 8-bit range.
  pcm->entree.assign(4096, 128);
  PiloteEntree* a = OuvreEntreeEnregistrement(EntreeMidi, false);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(IsEntreeMidiOuverte());
  // Taken after the first open, so that equality below means the second open added no port.
  const int32_t ports = SeqFakeNbPorts();
  PiloteEntree* b = OuvreEntreeEnregistrement(EntreeMidi, false);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->refCount, 2);
  EXPECT_EQ(SeqFakeNbPorts(), ports);  // one input port
  PiloteEntree* audio = OuvreEntreeEnregistrement(5, false);
  EXPECT_NE(audio, a);
  EXPECT_EQ(GetPiloteEntree(EntreeAudio), audio);
  EXPECT_EQ(pcm->nbOuverturesCapture, 1);  // the audio input's

  // a and b are the same driver: this close only lowers its count from 2 to 1.
  FermeEntreeEnregistrement(b);
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), a);
  EXPECT_TRUE(IsEntreeMidiOuverte());
  FermeEntreeEnregistrement(a);
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), nullptr);
  EXPECT_FALSE(IsEntreeMidiOuverte());
  FermeEntreeEnregistrement(nullptr);
  FermeEntreeEnregistrement(audio);
  EXPECT_EQ(GetPiloteEntree(EntreeAudio), nullptr);
  RetirePcmFake();
}

TEST(RecordingInputs, FailedOpenWarnsUnlessQuiet) {
  const int32_t avertissements = GetNbAvertissements();
  PcmFake* pcm = InstallePcmFake();
  pcm->refuses = {"", "plughw:0,0"};  // no capture device
  // Resets the MIDI driver on both sides of the fake, so that neither an earlier state nor the
  // failed open carries over.
  ReinitPiloteMidi();
  InstalleSeqFake();
  SeqFakeEchec("ouvre", -19);  // no sequencer
  EXPECT_EQ(OuvreEntreeEnregistrement(EntreeMidi, true), nullptr);
  RetireSeqFake();
  ReinitPiloteMidi();
  EXPECT_EQ(GetNbAvertissements() - avertissements, 0);
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), nullptr);
  // Not quiet this time: the warning count rises by one, where the quiet failure added none.
  EXPECT_EQ(OuvreEntreeEnregistrement(EntreeAudio, false), nullptr);
  EXPECT_EQ(GetNbAvertissements() - avertissements, 1);
  EXPECT_EQ(GetPiloteEntree(EntreeAudio), nullptr);
  RetirePcmFake();
}

TEST(RecordingInputs, ForcedCloseKeepsTheDriverForItsUsers) {
  EntreeTest test;
  ForceFermeEntreeMidi();  // not open: nothing
  EXPECT_FALSE(IsEntreeMidiOuverte());
  PiloteEntree* a = OuvreEntreeEnregistrement(EntreeMidi, false);
  PiloteEntree* b = OuvreEntreeEnregistrement(EntreeMidi, false);
  ASSERT_NE(a, nullptr);
  ForceFermeEntreeMidi();
  EXPECT_FALSE(IsEntreeMidiOuverte());
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), nullptr);
  EXPECT_EQ(a->refCount, 2);  // still readable by its users
  // The old driver is no longer registered, so opening creates another. Closing a and b then uses
  // up the old count of 2 without touching c.
  PiloteEntree* c = OuvreEntreeEnregistrement(EntreeMidi, false);
  EXPECT_NE(c, a);
  EXPECT_TRUE(IsEntreeMidiOuverte());
  FermeEntreeEnregistrement(a);
  FermeEntreeEnregistrement(b);  // frees it without closing it twice
  EXPECT_TRUE(IsEntreeMidiOuverte());
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), c);
  FermeEntreeEnregistrement(c);
  EXPECT_FALSE(IsEntreeMidiOuverte());
}
