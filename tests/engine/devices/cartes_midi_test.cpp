// MIDI maps: the default translation of instrument numbers both ways, the lookup through a
// port's map, the map files (limits, cut blocks, escaped texts, round trip, missing file), the
// initialisation bytes and their once-per-port flag, and the two stock maps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/samples/EcritureBanque.h"
#include "engine/paths/FolderFixture.h"
#include "engine/devices/CartesMidi.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/hooks/ServicesDialogues.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

struct Envoi {
  int16_t port;
  std::vector<int> octets;
};
// Holds what the fake sender received. It is global because Capture is a plain function, so SetUp
// empties it before each test.
std::vector<Envoi> gEnvois;
// Copies the bytes, so the checks don't depend on how long the sender's buffer lives.
void Capture(void*, int16_t port, int32_t count, const uint8_t* bytes) {
  gEnvois.push_back({port, std::vector<int>(bytes, bytes + count)});
}

class CartesMidi : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineGlobals();
    gEnvois.clear();
  }
  void TearDown() override { ResetEngineGlobals(); }

  // The text is allocated with malloc and must be freed here. Its length comes from n and not from
  // a terminator, and a null text becomes an empty string.
  static std::string Texte(Handle carte) {
    char* t = nullptr;
    size_t n = 0;
    EXPECT_TRUE(EcritTexteCarteMidi(carte, &t, &n));
    std::string s(t != nullptr ? t : "", n);
    std::free(t);
    return s;
  }
  // The handle belongs to the test until it is disposed of or handed to a port.
  static Handle Lit(const std::string& s) { return LitTexteCarteMidi(s.data(), s.size()); }
};

std::string Element(int id, int prg, int isBnk, int bnk) {
  return "EltBegin Id " + std::to_string(id) + " Prg " + std::to_string(prg) + " IsBnk " + std::to_string(isBnk) +
         " Bnk " + std::to_string(bnk) + " EltEnd\n";
}

// Below 20000 a number is program * 100 plus two digits, and those digits swapped, times 128, give
// the bank. 2510 has 10, which becomes 01, so bank 128; 2501 has 01, which becomes 10, so bank
// 1280. From 20000 on it is a percussion note, 20000 + kit * 125 + note: 20161 is kit 1, note 36.
TEST_F(CartesMidi, WithoutAMapNumbersGiveTheirDefaultProgramBankAndNote) {
  const struct {
    int32_t number;
    int16_t program;
    uint8_t flag;
    int16_t bank, note;
  } cas[] = {
      {2510, 25, 1, 128, 0}, {2501, 25, 1, 1280, 0}, {0, 0, 1, 0, 0}, {20161, 1, 0, -1, 36}, {21036, 8, 0, -1, 36},
      {20000, 0, 0, -1, 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.number);
    const ProgrammeMidi r = CalculeProgrammeMidiNumero(0, c.number);
    EXPECT_EQ(r.programme, c.program);
    EXPECT_EQ(r.drapeauBanque, c.flag);
    EXPECT_EQ(r.banque, c.bank);
    EXPECT_EQ(r.note, c.note);
  }
  // A kit past 63 becomes kit 0, and so does a negative one. The note is held between 0 and 124,
  // so kit 8 with note 200 is 20000 + 1000 + 124 = 21124.
  EXPECT_EQ(NumeroInstrumentPercussion(64, 36), 20036);
  EXPECT_EQ(NumeroInstrumentPercussion(8, 200), 21124);
  EXPECT_EQ(NumeroInstrumentPercussion(-3, -1), 20000);
  // A bank of -1 means none and gives the program's first number.
  EXPECT_EQ(NumeroInstrumentProgramme(25, -1), 2500);
  // The kit search alone: a pitched number without kit is program 0 with no bank.
  const ProgrammeMidi p = CalculeProgrammeMidiPort(-1, 2510);
  EXPECT_EQ(p.programme, 0);
  EXPECT_EQ(p.banque, -1);
  EXPECT_EQ(CalculeProgrammeMidiPort(-1, 21036).programme, 8);
}

TEST_F(CartesMidi, TheDefaultRulesTurnBackBothWays) {
  // Setting the number to -1 between the two calls makes sure it is rebuilt from the program and
  // bank, not left from before.
  for (int32_t n = 0; n < 20000; ++n) {
    InstrumentRecord ins{};
    ins.numero = n;
    CalculeProgrammeMidi(&ins);
    ins.numero = -1;
    CalculeNumeroInstrumentMidi(nullptr, &ins);
    ASSERT_EQ(ins.numero, n);
  }
  // The high part of the bank has to fit the two decimal digits of the number, hence 99 as the
  // last value.
  for (int16_t msb = 0; msb <= 99; ++msb) {
    const int32_t n = NumeroInstrumentProgramme(40, static_cast<int16_t>(msb * 128));
    ASSERT_EQ(CalculeProgrammeMidiNumero(-1, n).banque, msb * 128) << msb;
    ASSERT_EQ(CalculeProgrammeMidiNumero(-1, n).programme, 40);
  }
  // 20000 + 8 * 125 + 36 = 21036.
  InstrumentRecord kit{};
  kit.batterie = 1;
  kit.programme = 8;
  kit.noteBatterie = 36;
  CalculeNumeroInstrumentMidi(nullptr, &kit);
  EXPECT_EQ(kit.numero, 21036);
}

TEST_F(CartesMidi, APortsMapTakesTheLowerElementAndItsKitsKeys) {
  // The elements are in rising order of Id, as the search for the nearest lower one needs. A key's
  // Id is a full instrument number, here kit 8, note 36, and its set turns it into program 48,
  // bank 5, note 40.
  std::string texte = "MapBegin\n" + Element(1000, 11, 0, 0) + Element(2000, 22, 1, 300) + Element(3000, 33, 0, 0) +
                      "SetBegin Id 0 Prg 48 IsBnk 1 Bnk 5 KeyBegin Id 21036 Key 40 KeyEnd SetEnd\nMapEnd\n";
  // The port holds this handle from here on; the test does not dispose of it. CopieCartePort below
  // gives a separate handle, which the test does dispose of.
  SetCartePort(2, Lit(texte));
  const struct {
    int32_t number;
    int16_t program;
    uint8_t flag;
    int16_t bank, note;
  } cas[] = {
      {2000, 22, 1, 300, 0},   // listed
      {2500, 22, 1, 300, 0},   // between two: the lower
      {500, 5, 1, 0, 0},       // below the first: the default
      {3500, 35, 1, 0, 0},     // above every Id: the empty slots are passed, the default
      {21036, 48, 1, 5, 40},   // a kit's key
      {21037, 8, 0, -1, 37},   // no key: the default
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.number);
    const ProgrammeMidi r = CalculeProgrammeMidiNumero(2, c.number);
    EXPECT_EQ(r.programme, c.program);
    EXPECT_EQ(r.drapeauBanque, c.flag);
    EXPECT_EQ(r.banque, c.bank);
    EXPECT_EQ(r.note, c.note);
  }
  // The instrument's port decides: 'midi' port 2 uses the map, the synthesizer none.
  InstrumentRecord ins{};
  ins.numero = 2500;
  ins.source = FourCC("midi");
  ins.port = 2;
  // The number lies between elements 2000 and 3000, so port 2 gives program 22. With the other
  // source the same number falls back to the default, 2500 / 100 = 25.
  CalculeProgrammeMidi(&ins);
  EXPECT_EQ(ins.programme, 22);
  ins.source = FourCC("obsn");
  CalculeProgrammeMidi(&ins);
  EXPECT_EQ(ins.programme, 25);
  // Reverse: the element with the same program and flag, else one with another flag.
  Handle carte = CopieCartePort(2);
  ASSERT_NE(carte, nullptr);
  InstrumentRecord r{};
  r.programme = 22;
  // Element 2000 has its flag at 1 and the record has 0, so just the second, looser choice can
  // find it.
  r.IsMidiBankChange = 0;
  CalculeNumeroInstrumentMidi(carte, &r);
  EXPECT_EQ(r.numero, 2000);
  r.batterie = 1;
  r.programme = 48;
  r.IsMidiBankChange = 1;
  r.MidiBankChange = 5;
  r.noteBatterie = 40;
  CalculeNumeroInstrumentMidi(carte, &r);
  EXPECT_EQ(r.numero, 21036);
  r.MidiBankChange = 6;  // no set with that bank
  CalculeNumeroInstrumentMidi(carte, &r);
  // For a kit the bank has to match. Without a set for bank 6 the default rule answers: 20000 + 48
  // * 125 + 40 = 26040.
  EXPECT_EQ(r.numero, NumeroInstrumentPercussion(48, 40));
  IxelDisposeHandle(carte);
  EXPECT_EQ(CopieCartePort(12), nullptr);
}

TEST_F(CartesMidi, ReadingKeepsTheTablesLimitsAndDropsCutBlocks) {
  // The text goes past each limit: 300 elements for 255 places, 130 keys for 125 and ten sets for
  // 9. The extra ones are dropped without failing the read.
  std::string trop = "MapBegin\n";
  for (int i = 1; i <= 300; ++i) trop += Element(i, i % 128, 0, 0);
  trop += "SetBegin Id 0 Prg 1 IsBnk 0 Bnk 0\n";
  for (int k = 0; k < 130; ++k) trop += "KeyBegin Id " + std::to_string(20000 + k) + " Key " + std::to_string(k) + " KeyEnd\n";
  trop += "SetEnd\n";
  for (int s = 1; s < 10; ++s) trop += "SetBegin Id " + std::to_string(s) + " Prg " + std::to_string(s + 60) + " SetEnd\n";
  trop += "MapEnd\nMapBegin " + Element(9999, 1, 0, 0) + "MapEnd\n";
  Handle carte = Lit(trop);
  const MidiMap* m = CarteDe(carte);
  ASSERT_NE(m, nullptr);
  // The Ids start at 1, so the last place, 254, holds 255.
  EXPECT_EQ(m->elts[254].Id, 255);  // 300 read, 255 kept; the second section adds none
  EXPECT_EQ(m->sets[0].keys[124].Id, 20124);
  // The set with Id 0 comes first, so place 8 holds the set with Id 8, whose program is 8 + 60 =
  // 68. These sets also show that the bank fields may be left out.
  EXPECT_EQ(m->sets[8].Prg, 68);  // the tenth set is dropped
  IxelDisposeHandle(carte);

  carte = Lit("MapBegin " + Element(7, 1, 0, 0) + "EltBegin Id 8 Prg");
  ASSERT_NE(CarteDe(carte), nullptr);
  EXPECT_EQ(CarteDe(carte)->elts[0].Id, 7);
  EXPECT_EQ(CarteDe(carte)->elts[1].Id, 0);  // cut off by the end: dropped
  IxelDisposeHandle(carte);
  // The text ends inside a key, and the whole set around it is dropped with its program 9, not
  // just the key.
  carte = Lit("MapBegin SetBegin Id 0 Prg 9 KeyBegin Id 20001 Key");
  EXPECT_EQ(CarteDe(carte)->sets[0].Prg, 0);
  IxelDisposeHandle(carte);
}

TEST_F(CartesMidi, AWrittenMapReadsBackEqualWithItsTextsEscaped) {
  Handle carte = NouvelleCarteMidi(FourCC("mmap"));
  MidiMap* m = CarteDe(carte);
  // Quotes, a backslash and the format's own keywords inside a text would end the string or start
  // a block if they were written as they are.
  std::snprintf(m->StrInitMidi, sizeof m->StrInitMidi, "F0 7E \"x\" \\ 7F");
  std::snprintf(m->StrDrumOpen, sizeof m->StrDrumOpen, "\" MapEnd EltBegin Id 5");
  // Places 0 to 2 stay empty, yet this element must come back at place 3, so the written text has
  // to keep positions. A negative Id is kept as well.
  m->elts[3] = {-4, 120, 1, 16383};
  m->sets[8].keys[124] = {27999, 124};
  m->sets[2] = MidiMapSet{2, 16, 1, 15360, {}};
  const std::string texte = Texte(carte);
  Handle relue = Lit(texte);
  ASSERT_NE(CarteDe(relue), nullptr);
  m->sets[2].keys[0] = {};  // the literal's keys are zero already
  // All 256 bytes are compared, so what follows the terminator must match too.
  EXPECT_EQ(std::memcmp(CarteDe(relue)->StrInitMidi, m->StrInitMidi, 256), 0);
  EXPECT_STREQ(CarteDe(relue)->StrDrumOpen, m->StrDrumOpen);
  EXPECT_EQ(CarteDe(relue)->elts[3].Bnk, 16383);
  EXPECT_EQ(CarteDe(relue)->elts[3].Id, -4);
  EXPECT_EQ(CarteDe(relue)->sets[8].keys[124].Id, 27999);
  EXPECT_EQ(CarteDe(relue)->sets[2].Bnk, 15360);
  // Writing the map just read gives the same text again, which also covers the fields not checked
  // one by one.
  EXPECT_EQ(Texte(relue), texte);
  EXPECT_EQ(CarteDe(relue)->elts[0].Id, 0);  // the quoted "EltBegin Id 5" made no element
  IxelDisposeHandle(relue);
  IxelDisposeHandle(carte);
}

TEST_F(CartesMidi, InitialisationBytesGoOncePerPortUntilTheFlagsAreCleared) {
  // Digits are taken in pairs and spaces are passed over. An odd digit at the end is dropped, so
  // "123" gives 0x12. The letter n counts as a zero digit, so "nF" gives 0x0F.
  const struct {
    const char* text;
    std::vector<int> bytes;
  } cas[] = {
      {"F0 7E 7F 09 01 F7", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
      {"f0 7e", {0x07}},  // lower-case digits are skipped: "0 7" is left
      {"123", {0x12}},
      {"nF", {0x0F}},
      {"", {}},
  };
  for (const auto& c : cas) {
    uint8_t out[128];
    const int32_t n = DecodeInitCarteMidi(c.text, out, 128);
    EXPECT_EQ(std::vector<int>(out, out + n), c.bytes) << c.text;
  }
  // The sender has to be set before the first send, or the bytes would go nowhere while the port's
  // flag is raised all the same.
  GetEnvoisMidi()->envoie = Capture;
  Handle carte = NouvelleCarteMidi(FourCC("mmap"));
  std::snprintf(CarteDe(carte)->StrInitMidi, 256, "F0 7E 7F 09 01 F7");
  SetCartePort(1, carte);
  EnvoieInitCarteMidi(1);
  EnvoieInitCarteMidi(1);
  EnvoieInitCarteMidi(3);  // no map: nothing, and no flag
  // Three calls give one send: the second on port 1 is held back by its flag, and port 3 has no
  // map.
  ASSERT_EQ(gEnvois.size(), 1u);
  EXPECT_EQ(gEnvois[0].port, 1);
  EXPECT_EQ(gEnvois[0].octets.size(), 6u);
  EXPECT_TRUE(GetInitEnvoyee(1));
  EXPECT_FALSE(GetInitEnvoyee(3));
  ReinitEnvoiCartesMidi();
  EnvoieInitCarteMidi(1);
  EXPECT_EQ(gEnvois.size(), 2u);
  // Without a sender the flag is still set.
  ReinitEnvoiCartesMidi();
  GetEnvoisMidi()->envoie = nullptr;
  EnvoieInitCarteMidi(1);
  EXPECT_TRUE(GetInitEnvoyee(1));
  // Port 12 is out of range, so nothing is flagged for it.
  EnvoieInitCarteMidi(12);
  EXPECT_FALSE(GetInitEnvoyee(12));
}

// Builds the data of a 'STR#' resource: a 16-bit count, high byte first, then each string after
// one length byte. A string can therefore have at most 255 bytes.
std::vector<uint8_t> ListeChaines(const std::vector<std::string>& items) {
  std::vector<uint8_t> out = {static_cast<uint8_t>(items.size() >> 8), static_cast<uint8_t>(items.size())};
  for (const std::string& s : items) {
    out.push_back(static_cast<uint8_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
  }
  return out;
}

// Runs the map functions against a fake installation. The base class makes the folder tree first,
// and the MidiMap folder must exist before Start looks at the installation. TearDown goes in the
// reverse order.
class CartesMidiDossiers : public dialogtest::FakeInstall {
 protected:
  void SetUp() override {
    FakeInstall::SetUp();
    ResetEngineGlobals();
    dir.MakeFolder("app/MidiMap");
    ASSERT_EQ(Start(), kDossiersOK);
  }
  void TearDown() override {
    ResetEngineGlobals();
    FakeInstall::TearDown();
  }
};

TEST_F(CartesMidiDossiers, TheStockMapsAreMadeInTheUsersFolderAndAMissingFileIsTold) {
  const std::string path = dir.File("Langue.rsr");
  // Four names, of which two make elements: "2410 +Other" is passed because of its plus sign, and
  // "x" because it has no number.
  ASSERT_TRUE(EcritFichierRessourcesBanque(
      path.c_str(), {{FourCC("STR#"), kListeNomsGeneralMidi, ListeChaines({"0 Piano", "2410 +Other", "2510 Guitar", "x"})}}));
  const int16_t ref = OpenResFile(path.c_str());
  ASSERT_GT(ref, 0);
  // Makes this file the current one, so that the name list is found in it when the stock maps are
  // built.
  UseResFile(ref);
  char chemin[1024];
  // Once this call returns, both stock files must be there. The path ends with its separator,
  // since the names are joined to it directly.
  ASSERT_TRUE(CheminDossierMidiMap(true, chemin, sizeof chemin));
  for (const char* nom : {"General MIDI 1", "General MIDI 2"})
    EXPECT_FALSE(testsupport::ReadFileText(std::string(chemin) + nom + ".map").empty()) << nom;
  Handle un = ChargeCarteMidi("General MIDI 1", true);
  Handle deux = ChargeCarteMidi("General MIDI 2", true);
  ASSERT_NE(CarteDe(un), nullptr);
  ASSERT_NE(CarteDe(deux), nullptr);
  EXPECT_EQ(CarteDe(un)->elts[1].Id, 2510);  // "+" names are skipped
  // 2510 follows the default rule here, digits 10 swapped to 01, so bank 1 * 128.
  EXPECT_EQ(CarteDe(un)->elts[1].Bnk, 128);
  EXPECT_EQ(CarteDe(un)->elts[2].Id, 0);
  // The second map puts the same variation in the low part of the bank, under a high part of 121:
  // 121 * 128 + 1 = 15489.
  EXPECT_EQ(CarteDe(deux)->elts[1].Bnk, 121 * 128 + 1);
  EXPECT_EQ(CarteDe(un)->sets[1].Prg, 8);
  // Set 1 is kit 8, so its keys run from 20000 + 8 * 125 = 21000 to 21124.
  EXPECT_EQ(CarteDe(un)->sets[1].keys[0].Id, 21000);
  EXPECT_EQ(CarteDe(un)->sets[1].keys[124].Id, 21124);
  EXPECT_EQ(CarteDe(un)->sets[8].Prg, 25);
  // 15360 is 120 * 128, the bank the second map gives its percussion.
  EXPECT_EQ(CarteDe(deux)->sets[5].Bnk, 15360);
  EXPECT_EQ(CarteDe(deux)->sets[5].IsBnk, 1);
  // The port holds this map from now on, so just the other one is freed below.
  SetCartePort(0, un);
  EXPECT_EQ(CalculeProgrammeMidiNumero(0, 21036).programme, 8);
  EXPECT_EQ(CalculeProgrammeMidiNumero(0, 21036).note, 36);
  LibereCarteMidi(deux);

  ResetServicesDialogues();
  EXPECT_EQ(ChargeCarteMidi("Nowhere", true), nullptr);
  EXPECT_STREQ(GetDernierAvertissement(), "Warning, MIDI Setup, the MIDI map file 'Nowhere' not found.");
  // Clearing the last warning shows that an empty name gives null without telling the user
  // anything, unlike a name whose file is missing.
  ResetServicesDialogues();
  EXPECT_EQ(ChargeCarteMidi("", true), nullptr);
  EXPECT_STREQ(GetDernierAvertissement(), "");
  ChoixCarteMidi choix{1, 1, "General MIDI 2"};
  Handle choisie = ChoisitCarteMidi(&choix);
  EXPECT_NE(CarteDe(choisie), nullptr);
  LibereCarteMidi(choisie);
  // The same choice with kind 3 gives no map, even though its name is that of an existing file.
  choix.kind = 3;
  EXPECT_EQ(ChoisitCarteMidi(&choix), nullptr);
  CloseResFile(ref);
}

}  // namespace
