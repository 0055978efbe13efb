// SoundFont import: the rows of a bank's instrument zones, one zone installed into a sample set,
// the sort of the stored zones, and the whole-bank import into instrument sound files, on a
// small bank written here and on Debian's TimGM6mb.
#include "engine/dialogs/samples/ImportSoundFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/files/FichierSonInstrument.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/samples/Echantillons.h"
#include "engine/samples/FichiersEchantillons.h"
#include "engine/samples/SoundFont.h"
#include "support/Bytes.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

namespace fs = std::filesystem;

// A small SoundFont writer: instruments of zones, each zone a list of (operator, amount).
struct ZoneEcrite {
  // Generators are written in list order. The tests rely on this to place the root key before or
  // after the sample in a zone.
  std::vector<std::pair<uint16_t, int16_t>> gens;
};
struct InstrumentEcrit {
  std::string name;
  std::vector<ZoneEcrite> zones;
};
// Positions count 16-bit values from the start of the bank's shared sample data, not from the
// start of the sample. The loop points follow the same rule.
struct SampleEcrit {
  std::string name;
  uint32_t start, end, loopStart, loopEnd, rate;
  uint8_t pitch;
};

using testsupport::PutChunkRiff;
using testsupport::PutLE16;
using testsupport::PutLE32;
void Nom20(std::vector<uint8_t>& b, const std::string& s) { testsupport::PutNom(b, s, 20); }

// Builds the bank from the inside out, because a chunk's size must be known before it is wrapped
// in its parent. The preset tables are left out, and SetUp's check on the reader's result shows
// that such a bank is accepted.
std::vector<uint8_t> Banque(const std::vector<InstrumentEcrit>& inst, const std::vector<SampleEcrit>& samples,
                            const std::vector<int16_t>& data) {
  std::vector<uint8_t> smpl;
  for (int16_t v : data) PutLE16(smpl, static_cast<uint16_t>(v));
  std::vector<uint8_t> sdta{'s', 'd', 't', 'a'};
  PutChunkRiff(sdta, "smpl", smpl);
  std::vector<uint8_t> ins, bag, gen, shdr;
  // Running indexes that link the tables: an instrument stores its first zone and a zone its first
  // generator, and a range ends where the next record's begins. For PetiteBanque the instruments
  // start at zones 0, 3 and 4, and the zones at generators 0, 1, 6, 13 and 14.
  uint16_t bags = 0, gens = 0;
  for (const InstrumentEcrit& i : inst) {
    Nom20(ins, i.name);
    PutLE16(ins, bags);
    for (const ZoneEcrite& z : i.zones) {
      PutLE16(bag, gens);
      PutLE16(bag, 0);
      ++bags;
      for (auto [op, amount] : z.gens) {
        PutLE16(gen, op);
        PutLE16(gen, static_cast<uint16_t>(amount));
        ++gens;
      }
    }
  }
  // The closing record stores the total number of zones, 5 for PetiteBanque, and so gives the last
  // instrument its end. The extra zone record below does the same for the last zone's generators.
  Nom20(ins, "EOI");
  PutLE16(ins, bags);
  PutLE16(bag, gens);
  PutLE16(bag, 0);
  for (int k = 0; k < 4; ++k) gen.push_back(0);
  for (const SampleEcrit& s : samples) {
    Nom20(shdr, s.name);
    for (uint32_t v : {s.start, s.end, s.loopStart, s.loopEnd, s.rate}) PutLE32(shdr, v);
    shdr.push_back(s.pitch);
    shdr.push_back(0);
    PutLE16(shdr, 0);
    // Sample type 1 is mono. The link to a partner sample written just before is therefore zero.
    PutLE16(shdr, 1);
  }
  Nom20(shdr, "EOS");
  // A sample record takes 46 bytes, 20 of them the name, so 26 zero bytes complete the closing
  // one.
  for (int k = 0; k < 26; ++k) shdr.push_back(0);
  std::vector<uint8_t> pdta{'p', 'd', 't', 'a'};
  PutChunkRiff(pdta, "inst", ins);
  PutChunkRiff(pdta, "ibag", bag);
  PutChunkRiff(pdta, "imod", std::vector<uint8_t>(10, 0));
  PutChunkRiff(pdta, "igen", gen);
  PutChunkRiff(pdta, "shdr", shdr);
  std::vector<uint8_t> body{'s', 'f', 'b', 'k'};
  PutChunkRiff(body, "LIST", sdta);
  PutChunkRiff(body, "LIST", pdta);
  std::vector<uint8_t> riff;
  PutChunkRiff(riff, "RIFF", body);
  return riff;
}

// Returns the path so that the call can be used as a value. Because of that return value the check
// is an EXPECT: gtest's ASSERT macros work only in functions returning void.
std::string Ecrit(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

EnteteEchantillon Entete(Handle h) {
  EnteteEchantillon e{};
  std::memcpy(&e, *h, sizeof e);
  return e;
}

// Two samples of 1000 and 400 values; a padded instrument of a global zone and two zones, an
// instrument whose name climbs out of the folder, and one named like the first.
std::vector<uint8_t> PetiteBanque() {
  std::vector<int16_t> data(1500);
  // A steady rise of 7 per value makes a reading position visible: value 10 is -2930, and data
  // read one place off would differ by 7.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<int16_t>(i * 7 - 3000);
  const std::vector<SampleEcrit> samples = {{"Low", 0, 1000, 100, 900, 22050, 48}, {"High", 1046, 1446, 1056, 1346, 44100, 72}};
  // Range amounts hold the low bound in the low byte and the high bound in the high byte: 0x3B00
  // is keys 0 to 59 and 0x5A0A is velocities 10 to 90. The first and last names differ only in a
  // character that file names replace, so their files collide.
  const std::vector<InstrumentEcrit> inst = {
      {"Pad/one", {{{{kGenKeyRange, 0x7F00}}},  // global: no sample
                   {{{kGenKeyRange, 0x3B00}, {kGenSampleID, 0}, {kGenRootKey, 50}, {kGenSampleModes, 3},
                     {kGenReleaseVol, -12000}}},
                   {{{kGenRootKey, 75}, {kGenVelRange, 0x5A0A}, {kGenStartOffset, 5000}, {kGenSampleModes, 1},
                     {kGenFineTune, 100}, {kGenCoarseTune, 2}, {kGenSampleID, 1}}}}},
      {"..", {{{{kGenSampleID, 1}}}}},
      {"Pad:one", {{{{kGenSampleID, 0}, {kGenEndOffset, -2000}}}}},
  };
  return Banque(inst, samples, data);
}

// Writes the small bank to a temporary folder and reads its tables once. The file stays open
// because the import of a zone takes its sample data from it.
class ImportSoundFont : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetServicesDialogues();
    bank = Ecrit(dir.File("My 'Bank'.sf2"), PetiteBanque());
    f = std::fopen(bank.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(LitTablesSoundFontDans(f, &tables), 1);
    ins = std::make_unique<InstrumentRecord>();
    *ins = InstrumentRecord{};
  }
  void TearDown() override {
    // The pointer is null when a test has closed the bank itself, or when the bank did not open.
    if (f != nullptr) std::fclose(f);
    LibereEchantillonsInstrument(ins.get());
    ResetServicesDialogues();
  }
  testsupport::TempFolder dir;
  std::string bank;
  FILE* f = nullptr;
  TablesSoundFont tables;
  std::unique_ptr<InstrumentRecord> ins;
};

TEST_F(ImportSoundFont, RowsComeFromZonesWithASampleAndTheirOwnGenerators) {
  // The last argument is the instrument whose rows come back selected. The bank has five zones,
  // and instrument 0 owns the first two rows once its global zone is left out.
  const std::vector<ZoneSoundFont> zones = ListeZonesSoundFont(tables, kZonesParZone, 0);
  ASSERT_EQ(zones.size(), 4u);  // the global zone gives no row
  EXPECT_EQ(zones[0].rootKey, 50);  // generator 58 after the sample
  EXPECT_EQ(zones[1].rootKey, 75);  // and before it
  EXPECT_EQ(zones[2].rootKey, 72);  // none: the sample's own pitch
  EXPECT_TRUE(zones[0].selected && zones[1].selected && !zones[2].selected);
  EXPECT_EQ(zones[0].firstZone, 1);
  EXPECT_EQ(zones[1].firstZone, 0);
  // Searching backwards from position 0 is a prefix test. The instrument's name appears on its
  // first row, and the next row has seven spaces in its place, the length of "Pad/one".
  EXPECT_EQ(std::string(zones[0].text).rfind("Pad/one Low (", 0), 0u) << zones[0].text;
  EXPECT_EQ(std::string(zones[1].text).rfind("       High (", 0), 0u) << zones[1].text;
  EXPECT_NE(std::string(zones[1].text).find("] vel[10,90]"), std::string::npos) << zones[1].text;
  EXPECT_EQ(std::string(zones[0].text).find("vel["), std::string::npos);
  const std::vector<ZoneSoundFont> parInstrument = ListeZonesSoundFont(tables, kZonesParInstrument, 2);
  ASSERT_EQ(parInstrument.size(), 3u);
  EXPECT_STREQ(parInstrument[1].text, "..");
  EXPECT_TRUE(parInstrument[2].selected);
}

TEST_F(ImportSoundFont, AZoneInstallsItsDataLoopAndSpeeds) {
  std::vector<ZoneSoundFont> zones = ListeZonesSoundFont(tables, kZonesParZone, 0);
  ASSERT_TRUE(ImporteZoneSoundFont(&zones[0], f, tables, ins.get(), 0));
  Handle h = ins->sons.echantillons[0];
  ASSERT_NE(h, nullptr);
  EnteteEchantillon e = Entete(h);
  EXPECT_EQ(e.valeurs[2], 1000);
  EXPECT_EQ(e.valeurs[0], 100);
  EXPECT_EQ(e.valeurs[1], 900);
  EXPECT_EQ(e.octetA, 50);
  // 59 is the top of the zone's key range, the high byte 0x3B of its amount. The root key 50 comes
  // from the zone's generator and not from the sample's pitch of 48.
  EXPECT_EQ(e.octetB, 59);
  EXPECT_EQ(HertzFrequenceEchantillon(e.rate), 22050);
  int16_t v = 0;
  // Two bytes per value, so this reads value 10 of the sample. Low starts at the beginning of the
  // bank's data, hence the same formula as in PetiteBanque.
  std::memcpy(&v, *h + kTailleEnteteEchantillon + 2 * 10, 2);
  EXPECT_EQ(v, 10 * 7 - 3000);
  const ZoneTemplate& z0 = ins->sons.modele.zones[0];
  EXPECT_EQ(z0.IsInfiniteLoop, 0);  // sample modes 3
  EXPECT_EQ(z0.ReleaseSpeed, 9000);
  EXPECT_EQ(z0.DecaySpeed, 0);
  EXPECT_EQ(z0.AttackSpeed, 9999);

  // A start offset beyond the sample is reset; the velocity range becomes the first layer's.
  ASSERT_TRUE(ImporteZoneSoundFont(&zones[1], f, tables, ins.get(), 1));
  EXPECT_EQ(zones[1].startOffset, 0);
  e = Entete(ins->sons.echantillons[1]);
  EXPECT_EQ(e.valeurs[2], 400);
  // 75 less 2 semitones is 73. The fine tuning goes into the rate instead: 44100 times the twelfth
  // root of 2 is 46722.3.
  EXPECT_EQ(e.octetA, 73);  // root key less the coarse tuning
  EXPECT_EQ(HertzFrequenceEchantillon(e.rate), 46722);  // 44100 raised 100 cents, whole hertz
  EXPECT_EQ(ins->sons.modele.zones[1].IsInfiniteLoop, 1);
  EXPECT_EQ(ins->sons.Layer1MaxInputValue, 90);
  EXPECT_EQ(ins->sons.Layer1MinOutputPower, 10);
  EXPECT_EQ(ins->sons.Layer1MaxOutputPower, 90);

  // An end offset before the start keeps the sample's end.
  ASSERT_TRUE(ImporteZoneSoundFont(&zones[3], f, tables, ins.get(), 2));
  EXPECT_EQ(zones[3].endOffset, 0);
  EXPECT_EQ(Entete(ins->sons.echantillons[2]).valeurs[2], 1000);
}

TEST_F(ImportSoundFont, AZoneThatCannotBeReadInstallsNothing) {
  std::vector<ZoneSoundFont> zones = ListeZonesSoundFont(tables, kZonesParZone, 0);
  ZoneSoundFont bad = zones[0];
  // The bank holds two samples, so index 7 points outside the table. The zone must be refused with
  // one warning, and its slot must stay empty.
  bad.sample = 7;
  const int32_t before = GetNbAvertissements();
  EXPECT_FALSE(ImporteZoneSoundFont(&bad, f, tables, ins.get(), 0));
  EXPECT_EQ(GetNbAvertissements(), before + 1);
  EXPECT_STREQ(GetDernierAvertissement(), "Import SoundFont read error");
  EXPECT_EQ(ins->sons.echantillons[0], nullptr);
  // The data cut short under the table's sample.
  fs::resize_file(bank, fs::file_size(bank) / 3);
  TablesSoundFont courtes = tables;
  // The bank is opened again after the cut, so the read cannot be served from data that the
  // fixture's own stream had already buffered.
  FILE* g = std::fopen(bank.c_str(), "rb");
  EXPECT_FALSE(ImporteZoneSoundFont(&zones[0], g, courtes, ins.get(), 0));
  std::fclose(g);
  EXPECT_EQ(ins->sons.echantillons[0], nullptr);
}

// Makes the smallest sample the sort test needs: a header with its top key and two silent 16-bit
// frames, which take the 4 extra bytes.
Handle Zone(int8_t top) {
  Handle h = IxelNewHandleClear(kTailleEnteteEchantillon + 4, FourCC("T020"));
  EnteteEchantillon e{};
  e.bits = 16;
  e.octetB = top;
  e.valeurs[2] = 2;
  std::memcpy(*h, &e, sizeof e);
  return h;
}

TEST_F(ImportSoundFont, SortingOrdersLayersAndKeysAndDropsEmptyZones) {
  SonsNumeriques& s = ins->sons;
  struct {
    int8_t top;
    uint8_t layer;
  } cas[] = {{90, 2}, {40, 0}, {0, 0}, {70, 0}, {20, 2}};
  for (int i = 0; i < 5; ++i) {
    s.echantillons[i] = Zone(cas[i].top);
    s.modele.zones[i].Layer = cas[i].layer;
    // Tags each zone with its starting place, so that its movement can be followed after the sort.
    s.modele.zones[i].sampleId = static_cast<int16_t>(i);
  }
  s.Layer1MaxInputValue = 60;
  s.Layer2MinInputValue = 20;
  s.Layer2MaxInputValue = 10;
  bool removed = false;
  // Asks the sort to follow zone 3. The zone moves to place 1, which is returned, and the flag
  // stays false because the zone dropped was another one.
  const int16_t tracked = TrieZones(&s, 3, &removed);
  EXPECT_FALSE(removed);
  ASSERT_EQ(s.modele.NumberOfDigitalSounds, 4);
  const int8_t tops[] = {40, 127, 20, 127};
  const uint8_t layers[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Entete(s.echantillons[i]).octetB, tops[i]) << i;
    EXPECT_EQ(s.modele.zones[i].Layer, layers[i]) << i;
  }
  EXPECT_EQ(s.modele.zones[1].sampleId, 3);  // the tracked zone (top 70) followed
  EXPECT_EQ(tracked, 1);
  EXPECT_EQ(s.LayerType, 1);
  EXPECT_EQ(s.Layer2MinInputValue, 60);  // raised to the first layer's top
  EXPECT_EQ(s.Layer2MaxInputValue, 127);
  EXPECT_EQ(s.Layer4MinInputValue, 127);
}

TEST_F(ImportSoundFont, TheWholeBankBecomesOneSafelyNamedFilePerInstrument) {
  const std::string sons = dir.File("Sounds");
  fs::create_directory(sons);
  std::fclose(f);
  // The test closes the bank before importing it by path. Clearing the pointer stops TearDown from
  // closing it a second time.
  f = nullptr;
  ASSERT_EQ(ImporteBanqueSoundFontDans(bank.c_str(), sons.c_str()), 3);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(sons)) names.push_back(e.path().filename().string());
  ASSERT_EQ(names.size(), 1u) << "nothing written beside the bank's folder";
  EXPECT_EQ(names[0], "My  Bank");  // quotes become spaces, the ends trimmed
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(fs::path(sons) / names[0])) files.push_back(e.path().filename().string());
  // Directory order is unspecified, so the names are sorted before being checked by position. "-"
  // comes before "." in ASCII, which puts the numbered name ahead of "Pad one.mui".
  std::sort(files.begin(), files.end());
  // "/" and ":" become spaces, ".." a plain name, the second "Pad one" a numbered name.
  ASSERT_EQ(files.size(), 3u);
  // The name ".." becomes "Instrument..", and the extension then adds the third dot.
  EXPECT_EQ(files[0], "Instrument...mui");
  EXPECT_EQ(files[1].rfind("Pad one-", 0), 0u) << files[1];
  EXPECT_EQ(files[2], "Pad one.mui");
  EXPECT_NE(std::string(GetDernierAvertissement()).find("My  Bank"), std::string::npos);  // message 734
  EXPECT_EQ(GetNbQuestionsConfirmees(), 0);

  auto lu = std::make_unique<InstrumentRecord>();
  *lu = InstrumentRecord{};
  ASSERT_TRUE(LitFichierSon((fs::path(sons) / names[0] / "Pad one.mui").c_str(), lu.get(), nullptr));
  // The first instrument has three zones in the bank, but its global zone has no sample and leaves
  // nothing in the file.
  EXPECT_EQ(lu->sons.modele.NumberOfDigitalSounds, 2);
  EXPECT_EQ(Entete(lu->sons.echantillons[0]).octetB, 59);
  EXPECT_EQ(Entete(lu->sons.echantillons[1]).octetB, 127);  // the top of the one layer
  LibereEchantillonsInstrument(lu.get());

  // A second import asks first; refused, nothing changes.
  SetReponseConfirmation(false);
  SetReponseConfirmeTexte(0);
  EXPECT_EQ(ImporteBanqueSoundFontDans(bank.c_str(), sons.c_str()), -1);
  EXPECT_EQ(GetNbQuestionsConfirmees(), 1);  // message 735
  EXPECT_NE(std::string(GetDerniereQuestionConfirmee()).find("My  Bank"), std::string::npos);
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(fs::path(sons) / names[0])) ++n;
  EXPECT_EQ(n, 3u);
}

TEST(NomFichierSoundFont, NamesNeverLeaveTheFolder) {
  struct {
    const char* in;
    const char* out;
  } cas[] = {{"Piano", "Piano"}, {"a/b", "a b"}, {"..", "Instrument.."}, {".", "Instrument."},
             {"", "Instrument"}, {"  \t\n", "Instrument"}, {"x\\y:z", "x y z"}, {"/..", "Instrument.."}};
  for (const auto& c : cas) {
    const std::string s = NomFichierSoundFontSur(c.in);
    EXPECT_EQ(s.find('/'), std::string::npos) << c.in;
    EXPECT_NE(s, ".");
    EXPECT_NE(s, "..") << c.in;
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST(ImportBanqueReelle, EveryInstrumentOfTimGM6mbIsWrittenAndReadBack) {
  const char* kBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  // The real bank comes from a system package, so the test is skipped where the file is not
  // installed.
  if (!fs::exists(kBank)) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
  ResetServicesDialogues();
  testsupport::TempFolder dir;
  FILE* f = std::fopen(kBank, "rb");
  TablesSoundFont t;
  ASSERT_EQ(LitTablesSoundFontDans(f, &t), 1);
  std::fclose(f);
  ASSERT_GT(t.inst.size(), 100u);
  // One file is expected for each instrument in the table, so two instruments with the same name
  // must not overwrite each other.
  ASSERT_EQ(ImporteBanqueSoundFontDans(kBank, dir.path.c_str()), static_cast<int32_t>(t.inst.size()));
  const fs::path folder = fs::path(dir.path) / "TimGM6mb";
  size_t files = 0, zones = 0;
  auto lu = std::make_unique<InstrumentRecord>();
  for (const auto& e : fs::directory_iterator(folder)) {
    ASSERT_EQ(e.path().extension(), ".mui");
    *lu = InstrumentRecord{};
    ASSERT_TRUE(LitFichierSon(e.path().c_str(), lu.get(), nullptr)) << e.path();
    zones += static_cast<size_t>(lu->sons.modele.NumberOfDigitalSounds);
    // One record serves for all the files. Its samples are released before the next pass clears
    // it, since the clearing would lose the handles.
    LibereEchantillonsInstrument(lu.get());
    ++files;
  }
  EXPECT_EQ(files, t.inst.size());
  // The count is a total, so it shows at least one zone per file on average and not for each file
  // separately.
  EXPECT_GE(zones, files);  // every instrument of the bank has a zone with a sample
  ResetServicesDialogues();
}

}  // namespace
