// The hardware configuration: Hardware.cfg written and read back, the keys that are dropped,
// the defaults of a machine without configuration, and the resolution of names to addresses,
// with the recording sequencer standing for the MIDI devices.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/EngineGlobals.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/devices/Recording.h"
#include "support/DossierUtilisateur.h"
#include "toolkit/sound/IxelSeqFake.h"
#include "toolkit/sound/IxelSound.h"

namespace {

// The slot starts zeroed, so an entry that PeripheriquesConfiguration leaves alone reads as an
// empty string. The tests below rely on that for entries outside the table, such as 16.
std::string Nom(int16_t entry) {
  SlotPeripherique p{};
  PeripheriquesConfiguration(entry, &p);
  return p.displayName;
}
std::string Adresse(int16_t entry) {
  SlotPeripherique p{};
  PeripheriquesConfiguration(entry, &p);
  return p.internalName;
}

// Entry 0 is the digital output, 1 the digital input, 2 the MIDI through, 3 the MIDI input, and 4
// to 15 the twelve MIDI outputs, so output i sits at entry 4 + i.
class ConfigMateriel : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineGlobals();
    InstalleSeqFake();
    // The order of these ports fixes the positions expected below. Announce can only be read, so
    // it comes first among the inputs and is absent from the outputs; Midi Through is second among
    // the inputs and first among the outputs.
    SeqFakeAjoutePort(0, 1, "System", "Announce", kSeqCapLecture | kSeqCapAbonnementLecture);
    SeqFakeAjoutePort(14, 0, "Midi Through", "Port-0",
                      kSeqCapLecture | kSeqCapAbonnementLecture | kSeqCapEcriture | kSeqCapAbonnementEcriture);
  }
  void TearDown() override { RetireSeqFake(); }
};

// The names the reports show are the configured devices ("None" is none); the digital output's
// device is allowed while one is configured; the through device is in use while it has an
// address.
TEST_F(ConfigMateriel, TheDevicesInUseAreTheConfiguredOnes) {
  SetPeripheriqueConfiguration(0, "tessaro_out", "tessaro_out");
  SetPeripheriqueConfiguration(2, "Midi Through:Port-0", "14:0");
  SetPeripheriqueConfiguration(3, "Midi Through:Port-0", "14:0");
  // The address is empty on purpose: a configured output is reported by its name alone, whether or
  // not it was resolved.
  SetPeripheriqueConfiguration(4, "Synth:In", "");
  SetPeripheriqueConfiguration(5, "None", "");
  // Filled beforehand so that an empty result proves the call cleared the buffer.
  char n[256] = "x";
  EXPECT_TRUE(GetNomSortieMidi(0, n));
  EXPECT_STREQ(n, "Synth:In");
  // Output 1 is "None", 2 was never set and 12 is past the last. For -1, plain arithmetic would
  // land on entry 3, which does hold a name, so the index must be refused before it is used.
  for (int16_t i : {1, 2, 12, -1}) {
    std::strcpy(n, "x");
    EXPECT_FALSE(GetNomSortieMidi(i, n)) << i;
    EXPECT_STREQ(n, "") << i;
  }
  EXPECT_TRUE(GetNomEntreeMidi(0, n));
  EXPECT_STREQ(n, "Midi Through:Port-0");
  EXPECT_FALSE(GetNomEntreeMidi(1, n));
  GetPeripheriqueAudioActif(n);
  EXPECT_STREQ(n, "tessaro_out");
  GetSortieMidiActive(n);
  EXPECT_STREQ(n, "Synth:In");
  GetEntreeMidiActive(n);
  EXPECT_STREQ(n, "Midi Through:Port-0");
  ReglagesSortieNumeriqueRecord r{};
  ReglagesSortieNumerique(&r);
  // The rate is 16.16 fixed point: 44100 << 16 is 2890137600, beyond a signed 32-bit integer,
  // hence the unsigned literal.
  EXPECT_EQ(r.sampleRate, 44100u << 16);
  EXPECT_EQ(r.bitsPerSample, 16);
  EXPECT_EQ(r.channelCode, 1);
  EXPECT_EQ(r.allowAudioDevice, 1);
  EXPECT_TRUE(IsMidiThruActif());
  EXPECT_STREQ(GetSoundOutputDeviceName(), "tessaro_out") << "short sounds play on the digital output";

  SetPeripheriqueConfiguration(0, "None", "");
  // The name stays but the address is empty, and for the through device it is the address that
  // decides.
  SetPeripheriqueConfiguration(2, "Gone:Port", "");
  ReglagesSortieNumerique(&r);
  EXPECT_EQ(r.allowAudioDevice, 0);
  GetPeripheriqueAudioActif(n);
  EXPECT_STREQ(n, "");
  EXPECT_FALSE(IsMidiThruActif()) << "a through device that is not present";
  EXPECT_STREQ(GetSoundOutputDeviceName(), "default");
}

TEST_F(ConfigMateriel, AWrittenTextReadsBackTheSameTables) {
  testsupport::DossierUtilisateur dossier;
  dossier.Installe();
  SeqFakeAjoutePort(128, 0, "Tessaro Test", "Port 0", kSeqCapEcriture | kSeqCapAbonnementEcriture);
  // Addresses are left empty here, so those found after the reading come from resolving the names.
  SetPeripheriqueConfiguration(0, "tessaro_out", "");
  SetPeripheriqueConfiguration(4, "Tessaro Test:Port 0", "");
  // Quotes and a backslash would end or alter a quoted value if the writer did not escape them and
  // the reader undo it.
  SetPeripheriqueConfiguration(6, "Odd \"name\" \\ here", "");
  SetRetardMidi(1, 100);
  SetRetardMidi(13, 40);
  SetRetardMidiIn(7);
  SetMidiAlwaysOpen(true);
  ASSERT_TRUE(SauveConfigHard());
  std::ifstream f(dossier.Fichier("Hardware.cfg"), std::ios::binary);
  const std::string texte((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The file opens with the UTF-8 byte order mark.
  EXPECT_EQ(texte.compare(0, 3, "\xEF\xBB\xBF"), 0);
  // Delay 13 can be set in memory but is not written, which is why it reads back as 0 below.
  EXPECT_EQ(texte.find("RetardMidi13"), std::string::npos);
  EXPECT_EQ(texte.find("MidiAlwaysOpen\" "), std::string::npos);

  ResetEngineGlobals();
  InstalleSeqFake();
  // The port has to exist before the reading, because the address 128:0 is looked up among the
  // ports present.
  SeqFakeAjoutePort(128, 0, "Tessaro Test", "Port 0", kSeqCapEcriture | kSeqCapAbonnementEcriture);
  LitConfigHard(true);
  EXPECT_EQ(Nom(0), "tessaro_out");
  EXPECT_EQ(Adresse(0), "tessaro_out");  // a PCM name is its own address
  EXPECT_EQ(Nom(4), "Tessaro Test:Port 0");
  EXPECT_EQ(Adresse(4), "128:0");
  EXPECT_EQ(Nom(6), "Odd \"name\" \\ here");
  EXPECT_EQ(Adresse(6), "");  // not on the machine
  EXPECT_EQ(GetRetardMidi(1), 100);
  EXPECT_EQ(GetRetardMidi(13), 0);
  EXPECT_EQ(GetRetardMidiIn(), 7);
  EXPECT_TRUE(GetMidiAlwaysOpen());
  dossier.Retire();
}

TEST_F(ConfigMateriel, OutOfRangeKeysAreReadAndDropped) {
  const std::string texte =
      "DebugCfgHard\n\tMidiOut13 \"Thirteen\" \n\tMidiOut0 \"Zero\" \n\tMidiIn \"Keys\" \n"
      "\tRetardMidi13 40 \n\tRetardMidi0 5 \n\tRetardMidi14 6 \n\tRetardMidiIn 9 \n\tRetardMidi2 20 \nFinCfgHard\n";
  // Keys out of range do not make the reading fail; the valid ones after them still take effect.
  ASSERT_TRUE(LitTexteConfigHard(texte.data(), static_cast<int32_t>(texte.size())));
  for (int16_t e = 4; e < 16; ++e) EXPECT_EQ(Nom(e), "") << e;
  EXPECT_EQ(Nom(3), "Keys");
  // The reader accepts delay 13 although SauveConfigHard leaves it out, so the two ranges differ
  // by one.
  EXPECT_EQ(GetRetardMidi(13), 40);
  EXPECT_EQ(GetRetardMidi(2), 20);
  EXPECT_EQ(GetRetardMidi(1), 0);
  EXPECT_EQ(GetRetardMidiIn(), 9);
}

TEST_F(ConfigMateriel, WithoutAFileTheMachineGivesTheDefaults) {
  // Clients 0 and 14 only: no MIDI output, input or through device.
  ChoisitPeripheriquesDefaut();
  // Midi Through can be written to, yet it is not taken as a default.
  EXPECT_EQ(Nom(2), "");
  EXPECT_EQ(Nom(3), "");
  EXPECT_EQ(Nom(4), "");
  SeqFakeAjoutePort(20, 0, "Synth", "In", kSeqCapEcriture | kSeqCapAbonnementEcriture);
  SeqFakeAjoutePort(24, 0, "Keys", "Out", kSeqCapLecture | kSeqCapAbonnementLecture);
  SeqFakeAjoutePort(25, 0, "Pad", "Out", kSeqCapLecture | kSeqCapAbonnementLecture);
  ChoisitPeripheriquesDefaut();
  // With two inputs available, the one added first wins over Pad.
  EXPECT_EQ(Nom(3), "Keys:Out");
  EXPECT_EQ(Nom(4), "Synth:In");
  // The through device defaults to the same port as the first output.
  EXPECT_EQ(Nom(2), "Synth:In");
  // The result is a position counted from 1 in the list of inputs.
  EXPECT_EQ(TrouvePeripherique(3), 3);  // after System:Announce and Midi Through
  EXPECT_EQ(Adresse(3), "24:0");
  // The stale address 9:9 is there to show that a failed search clears it and returns -2.
  SetPeripheriqueConfiguration(5, "Gone:Port", "9:9");
  EXPECT_EQ(TrouvePeripherique(5), -2);
  EXPECT_EQ(Adresse(5), "");
}

// The scripting layer's view: the device lists walked one at a time by position, and a device
// chosen by name resolved at once (its address found, or cleared when it is not there).
TEST_F(ConfigMateriel, DevicesChosenByNameAreResolvedAtOnce) {
  SeqFakeAjoutePort(20, 0, "Synth", "In", kSeqCapEcriture | kSeqCapAbonnementEcriture);
  SeqFakeAjoutePort(24, 0, "Keys", "Out", kSeqCapLecture | kSeqCapAbonnementLecture);
  char nom[256] = "x", second[256] = "x";
  EXPECT_EQ(GetPortSortieMidi(2, nom, second), 2);
  EXPECT_STREQ(nom, "Synth:In");
  EXPECT_STREQ(second, "20:0");
  EXPECT_EQ(GetPortEntreeMidi(3, nom, second), 3);
  EXPECT_STREQ(nom, "Keys:Out");
  // Past the end the call returns the last position, 3, not the 7 asked for, and empties the name.
  EXPECT_EQ(GetPortEntreeMidi(7, nom, second), 3);
  EXPECT_STREQ(nom, "") << "past the list";

  // These getters count from 0, unlike GetPortSortieMidi and GetPortEntreeMidi: Synth:In is 1 here
  // and 2 there. A negative position gives the first device.
  struct Cas {
    bool (*get)(int16_t, char*);
    int16_t n;
    const char* attendu;  // null: none
  } const cas[] = {
      {GetNomPortSortieMidi, 0, "Midi Through:Port-0"}, {GetNomPortSortieMidi, 1, "Synth:In"},
      {GetNomPortSortieMidi, -1, "Midi Through:Port-0"}, {GetNomPortSortieMidi, 2, nullptr},
      {GetNomPortEntreeMidi, 2, "Keys:Out"},           {GetNomPortEntreeMidi, 3, nullptr},
  };
  for (const Cas& c : cas) {
    std::strcpy(nom, "x");
    EXPECT_EQ(c.get(c.n, nom), c.attendu != nullptr) << c.n;
    EXPECT_STREQ(nom, c.attendu != nullptr ? c.attendu : "") << c.n;
  }

  EXPECT_EQ(SetSortieMidi(0, "Synth:In"), 2);
  EXPECT_EQ(Adresse(4), "20:0");
  EXPECT_EQ(SetSortieMidi(1, "Gone:Port"), -2);
  // A device that is not found keeps its name in the configuration; only the address is emptied.
  EXPECT_EQ(Nom(5), "Gone:Port");
  EXPECT_EQ(Adresse(5), "");
  // Output 12 would be entry 16, past the table, so it is refused even though the device exists.
  EXPECT_EQ(SetSortieMidi(12, "Synth:In"), -2);
  EXPECT_EQ(Nom(16), "");
  EXPECT_EQ(SetEntreeMidi("Keys:Out"), 3);
  EXPECT_EQ(Adresse(3), "24:0");
  EXPECT_EQ(TrouveEntreeMidi(), 3);
  EXPECT_EQ(SetSortieMidi(0, nullptr), -2);
  EXPECT_EQ(Nom(4), "");
  EXPECT_EQ(Adresse(4), "") << "no name is no device";

  SetPeripheriqueConfiguration(6, "None", "");
  GetNomSortieMidiBrut(2, nom);
  EXPECT_STREQ(nom, "None") << "the stored name, unchecked";
  EXPECT_FALSE(GetNomSortieMidi(2, nom));

  // A PCM device's address is its name, present on the machine or not.
  EXPECT_TRUE(SetSortieDigit("plughw:9,9"));
  EXPECT_EQ(Adresse(0), "plughw:9,9");
  EXPECT_TRUE(SetEntreeDigit(""));
  EXPECT_EQ(Adresse(1), "");
  EXPECT_EQ(TrouveEntreeDigit(), -2);
}

}  // namespace
