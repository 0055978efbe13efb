// The sample recording dialog over the PCM fake: the rate kept at 44100 Hz at most, the frames
// recorded in order into the new sample, a full buffer ending the recording, nothing given
// back without a recording, and the buffer halved while memory is short.
#include "engine/dialogs/common/EnregistrementSample.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/language/Messages.h"
#include "engine/samples/Echantillons.h"
#include "engine/devices/CapturePcm.h"
#include "engine/devices/EntreeAudio.h"
#include "engine/devices/Peripheriques.h"
#include "engine/hooks/ServicesDialogues.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "support/ScriptPopup.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/sound/IxelPcmFake.h"

namespace {
namespace t_enregistrement_sample {

// Drives the recording dialog without a screen or a sound card: a script supplies the item hits,
// the PCM fake supplies the input frames, and the tests read back the sample handle, the engine
// globals and the warnings. A test that records fills the fake first, sets the script, then calls
// the dialog, which plays the script to its end before returning. The fixture resets the globals
// on both sides of a test, since the buffer length, capture state and scripts live outside it.
class EnregistrementSample : public ::testing::Test {
 protected:
  RessourcesApplication res;
  PcmFake* fake = nullptr;
  void SetUp() override {
    // A fatal failure here skips the test body, so no dialog runs without its resources.
    ASSERT_GT(res.ref, 0);
    ResetEngineGlobals();
    fake = InstallePcmFake();
    // Comes after the reset so that the reset can't undo it. "test_in" is the device name that the
    // refusal test blocks.
    SetPeripheriqueConfiguration(1, "Test input", "test_in");
  }
  // An ASSERT leaves a test body at once, so the script and the allocation failures are cleared
  // here whatever the test reached.
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetAllocationFailure(0);
    RetirePcmFake();
    ResetEngineGlobals();
  }
  // 16-bit mono frames: frame i holds i.
  void Rampe(int32_t frames) {
    // Low byte first: frame 300 goes in as 0x2C, 0x01. The bytes are appended, so a second call
    // adds a new ramp after what is still queued.
    for (int32_t i = 0; i < frames; ++i) {
      fake->entree.push_back(static_cast<uint8_t>(i & 0xFF));
      fake->entree.push_back(static_cast<uint8_t>((i >> 8) & 0xFF));
    }
  }
  // The rate is 16.16 fixed point, hence the callers' unsigned shifts: 48000 << 16 would overflow
  // a signed 32-bit integer. The caller disposes of the handle.
  static Handle Echantillon(uint32_t rate, uint16_t bits) {
    Handle h = IxelNewHandleClear(static_cast<int32_t>(sizeof(EnteteEchantillon)) + 64, FourCC("test"));
    EnteteEchantillon e{};
    e.rate = rate;
    e.bits = bits;
    e.octetA = 64;
    e.octetB = 100;
    std::memcpy(*h, &e, sizeof e);
    return h;
  }
};

// Visibility is judged by position: a hidden item sits far to the right. Half of kItemCache is the
// threshold, so the item's own left coordinate doesn't have to be known.
bool Cache(DialogPtr d, int16_t item) {
  int16_t kind = 0;
  Handle h = nullptr;
  Rect r{};
  GetDialogItem(d, item, &kind, &h, &r);
  return r.left >= kItemCache / 2;
}

// Returns a copy, which stays valid once the handle is disposed of.
EnteteEchantillon EnteteDe(Handle h) {
  EnteteEchantillon e{};
  std::memcpy(&e, *h, sizeof e);
  return e;
}

TEST_F(EnregistrementSample, AFortyEightKilohertzSampleRecordsItsFramesInOrderAt44100) {
  Rampe(3000);
  Handle source = Echantillon(48000u << 16, 8);
  // Both flags start at the value the test rejects, so a step that never ran would fail the
  // checks.
  bool tailleCachee = false, okActifAvant = true;
  // Item 3 starts the recording, 4 gives it a turn to take frames in, the second 3 stops it and 1
  // accepts. A step's function runs before its item is handled, so the first one sees the dialog
  // as it opened.
  testsupport::ScriptDialogue script{{{3, [&](DialogPtr d) {
                                         tailleCachee = Cache(d, 9);
                                         okActifAvant = IsItemActif(d, 1);
                                       }},
                                      {4, nullptr},
                                      {3, nullptr},
                                      {1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  Handle h = DialogueEnregistrementSample(source, true);
  // The source is still the caller's after the dialog, and the result must not depend on it.
  IxelDisposeHandle(source);
  EXPECT_TRUE(tailleCachee) << "the size pop-up shows though 16 bits are forced";
  EXPECT_FALSE(okActifAvant) << "OK is active before anything was recorded";
  ASSERT_NE(h, nullptr);
  const EnteteEchantillon e = EnteteDe(h);
  EXPECT_EQ(e.rate, 44100u << 16);
  EXPECT_EQ(e.bits, 16);
  EXPECT_EQ(e.octetA, 64);
  EXPECT_EQ(e.octetB, 100);
  // 3000 mono frames of 2 bytes each; valeurs[2] counts frames, not bytes.
  ASSERT_EQ(TailleDonneesEchantillon(h), 6000);
  EXPECT_EQ(e.valeurs[2], 3000);
  const uint8_t* d = reinterpret_cast<const uint8_t*>(*h) + sizeof(EnteteEchantillon);
  // Samples frames 0, 997, 1994 and 2991. As each frame holds its own index, a lost, repeated or
  // byte-swapped frame shows up as a wrong number.
  for (int32_t i = 0; i < 3000; i += 997) EXPECT_EQ(d[2 * i] | (d[2 * i + 1] << 8), i) << "frame " << i;
  IxelDisposeHandle(h);
  EXPECT_EQ(GetTamponSample(), nullptr);
  EXPECT_FALSE(IsCaptureOuverte());
  EXPECT_EQ(GetEtatEntreeAudio(), kEntreeLibre);
}

// A sample at a rate list 108 does not name (a bank sample's 21860 Hz) records at that rate,
// and the rate pop-up marks none of its entries until one is chosen.
TEST_F(EnregistrementSample, ARateTheListDoesNotNameIsKeptUntilAnotherIsChosen) {
  struct Cas {
    int16_t choix;  // the rate pop-up's answer, 0 for none
    uint32_t taux;
  } cas[] = {{0, 21860u << 16}, {2, 22050u << 16}};
  for (const Cas& c : cas) {
    Rampe(3000);
    Handle source = Echantillon(21860u << 16, 16);
    testsupport::ScriptPopup popup;
    popup.answer = c.choix;
    SetPopUpMenuScript(testsupport::RepondPopup, &popup);
    std::vector<std::string> offerts;
    // The pop-up opened a second time, with nothing chosen, shows which rate is current.
    testsupport::ScriptDialogue script{{{8, nullptr},
                                        {8, [&](DialogPtr) { popup.answer = 0; }},
                                        {3, [&](DialogPtr) { offerts = popup.items; }},
                                        {4, nullptr},
                                        {3, nullptr},
                                        {1, nullptr}}};
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    Handle h = DialogueEnregistrementSample(source, false);
    // The popup is local to this turn of the loop, so the hook must let go of it here.
    SetPopUpMenuScript(nullptr, nullptr);
    IxelDisposeHandle(source);
    ASSERT_EQ(offerts.size(), 5u);
    // Entries are numbered from 1 and the current one ends in '*'. Choice 2 expects the mark at
    // index 1 only; choice 0 matches no entry, so none may be marked.
    for (size_t i = 0; i < offerts.size(); ++i)
      EXPECT_EQ(offerts[i].back() == '*', static_cast<int16_t>(i + 1) == c.choix) << c.choix << ": " << offerts[i];
    ASSERT_NE(h, nullptr) << c.choix;
    EXPECT_EQ(EnteteDe(h).rate, c.taux) << c.choix;
    IxelDisposeHandle(h);
    // Each case gets its own fake, and the pointer must follow because Rampe writes through it.
    RetirePcmFake();
    fake = InstallePcmFake();
  }
}

TEST_F(EnregistrementSample, AFullBufferEndsTheRecordingAndNothingRecordedGivesNothing) {
  // 8192 frames are 16384 bytes, four times the buffer, so only the first 2048 frames can fit.
  Rampe(8192);
  SetLongueurTamponSample(4096);
  // Started, then the whole buffer comes in at the first turn.
  testsupport::ScriptDialogue plein{{{3, nullptr}, {4, nullptr}, {1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &plein);
  Handle h = DialogueEnregistrementSample(nullptr, false);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(TailleDonneesEchantillon(h), 4096) << "the recording ran past its buffer";
  EXPECT_EQ(EnteteDe(h).valeurs[2], 2048);
  IxelDisposeHandle(h);
  EXPECT_EQ(GetLongueurTamponSample(), 4096) << "the length is kept for the next recording";

  // Item 3 is never hit, so accepting with 1 and leaving with 2 must both return null and leave no
  // buffer or open capture.
  for (int16_t fin : {1, 2}) {
    testsupport::ScriptDialogue rien{{{4, nullptr}, {fin, nullptr}}};
    SetDialogScript(testsupport::JoueScriptDialogue, &rien);
    EXPECT_EQ(DialogueEnregistrementSample(nullptr, false), nullptr) << "item " << fin;
    EXPECT_EQ(GetTamponSample(), nullptr);
    EXPECT_FALSE(IsCaptureOuverte());
  }
}

TEST_F(EnregistrementSample, ARecordingThatCannotStartIsReportedWithItsFormat) {
  // Both names must be refused, or the recording could still start on the second.
  fake->refuses = {"test_in", "plughw:0,0"};
  // Warnings are compared as a difference, so earlier ones don't count.
  const int32_t avant = GetNbAvertissements();
  testsupport::ScriptDialogue script{{{3, nullptr}, {1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_EQ(DialogueEnregistrementSample(nullptr, false), nullptr);
  ASSERT_GE(GetNbAvertissements() - avant, 1);
  const std::string texte = GetDernierAvertissement();
  EXPECT_NE(texte.find("44100 Hz, 16 bits"), std::string::npos) << texte;
}

TEST_F(EnregistrementSample, ShortMemoryHalvesTheBufferDownTo4096BytesThenGivesUp) {
  struct Cas {
    int32_t echecs;
    bool fait;
    int32_t longueur;
  };
  // The memory services try each handle twice: 512 KB fails with two failures, then 256,
  // 128 ...: fourteen failures leave 4 KB, sixteen leave nothing.
  for (const Cas& c : {Cas{0, true, 524288}, Cas{2, true, 262144}, Cas{14, true, 4096}, Cas{16, false, 4096}}) {
    SetLongueurTamponSample(524288);
    // Failures start at the next allocation and last for the given count; a first argument of 0
    // turns them off.
    SetAllocationFailure(c.echecs > 0 ? 1 : 0, c.echecs);
    EXPECT_EQ(AlloueTamponSample(44100u << 16, 16, 60, 127), c.fait) << c.echecs;
    SetAllocationFailure(0);
    // After sixteen failures the length stays at 4096, the last size tried, although there is no
    // buffer.
    EXPECT_EQ(GetLongueurTamponSample(), c.longueur) << c.echecs;
    EXPECT_EQ(GetTamponSample() != nullptr, c.fait);
    LibereTamponSample();
  }
  // Lengths asked are kept within the capture's bounds before anything is made.
  SetLongueurTamponSample(100);
  EXPECT_EQ(GetLongueurTamponSample(), 4096);
  SetLongueurTamponSample(0x7FFFFFFF);
  EXPECT_EQ(GetLongueurTamponSample(), kCaptureMaxOctets);

  // The last call left the length at its maximum, and the number of failures needed depends on the
  // starting size. From 524288 down to 4096 there are eight sizes, each tried twice, which uses up
  // exactly sixteen.
  SetLongueurTamponSample(524288);
  SetAllocationFailure(1, 16);
  const int32_t avant = GetNbAvertissements();
  EXPECT_EQ(DialogueEnregistrementSample(nullptr, false), nullptr);
  SetAllocationFailure(0);
  EXPECT_EQ(GetNbAvertissements() - avant, 1);
  EXPECT_EQ(std::string(GetDernierAvertissement()), std::string(GetChaineMessage(200)));
}

}  // namespace t_enregistrement_sample
}  // namespace
