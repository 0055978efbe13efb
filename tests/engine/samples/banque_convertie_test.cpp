// The sound base the build converts from Debian's TimGM6mb SoundFont, end to end: every General
// MIDI program and drum key loads from it, every key of every layer has a zone, FluidSynth lists
// the same presets, aubio hears the recorded pitches, and the converter's output is repeatable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/paths/FolderFixture.h"
#include "engine/paths/Dossiers.h"
#include "engine/samples/BaseSons.h"
#include "engine/samples/Echantillons.h"
#include "engine/samples/SoundFont.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Mounts the sound base made by the build as the system folder of a fake installation and loads
// its sounds through the engine's own loader. The loaded samples are then checked for zones,
// formats and pitch, partly with FluidSynth and aubio as outside judges. A last test leaves the
// engine aside and runs the converter twice to compare its output. Where the base, the SoundFont
// or a tool is missing, the tests concerned are skipped and do not fail.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

std::string DossierSonsConstruit() {
  const char* w = std::getenv("WIXEL");
  // An unset variable gives an empty string, which SetUp turns into a skip.
  return w ? std::string(w) + "ZOVurev" : std::string();
}

class BanqueConvertie : public dialogtest::FakeInstall {
 protected:
  void SetUp() override {
    sons = DossierSonsConstruit();
    // Checked before the base class sets anything up, because a skip leaves SetUp at this point.
    if (sons.empty() || !std::filesystem::exists(sons + "/Lumo.sdb/Lumo.rsr"))
      GTEST_SKIP() << "no converted sound base in the build (install timgm6mb-soundfont and rebuild)";
    FakeInstall::SetUp();
    // The build's base stands as the system folder: read only, nothing is written there.
    DefinitDossiersSystemeBase(sons.c_str(), nullptr);
    ASSERT_EQ(Start(), kDossiersOK);
    InitCheminDigitUser();
    // The base is opened last, once the system folder and the user's paths are in place.
    ASSERT_TRUE(ReinitialiseBaseDeSon());
  }
  void TearDown() override {
    // GoogleTest calls TearDown after a skipped SetUp too. The same condition as there keeps this
    // from undoing what was not set up.
    if (sons.empty() || !std::filesystem::exists(sons + "/Lumo.sdb/Lumo.rsr")) return;
    Libere();
    FermeBaseDeSon();
    DefinitDossiersSystemeBase(nullptr, nullptr);
    OubliePositionsEchantillons();
    FakeInstall::TearDown();
  }
  // The fixture owns the result: the pointer and its samples hold until the next Charge() or
  // Libere(). A failed load gives nullptr.
  InstrumentRecord* Charge(int32_t sound) {
    Libere();
    ins = std::make_unique<InstrumentRecord>();
    *ins = InstrumentRecord{};
    ins->numero = sound;
    return ChargeEchantillonsInstrument(ins.get()) ? ins.get() : nullptr;
  }
  void Libere() {
    // `ins` is null until the first Charge(), and also when a test loads nothing.
    if (ins)
      for (Handle& h : ins->sons.echantillons) h = IxelDisposeHandle(h);
  }
  static EnteteEchantillon Entete(Handle h) {
    EnteteEchantillon e{};
    std::memcpy(&e, *h, sizeof e);
    return e;
  }
  std::string sons;
  std::unique_ptr<InstrumentRecord> ins;
};

// Every key of every layer falls in a zone: in each layer the zones' top keys reach 127.
void VerifieCouverture(const InstrumentRecord* r, int32_t sound) {
  ASSERT_GT(r->sons.modele.NumberOfDigitalSounds, 0) << sound;
  std::map<int, int> haut;
  for (int z = 0; z < r->sons.modele.NumberOfDigitalSounds; ++z) {
    Handle h = r->sons.echantillons[z];
    ASSERT_NE(h, nullptr) << sound << " zone " << z;
    EnteteEchantillon e{};
    std::memcpy(&e, *h, sizeof e);
    EXPECT_EQ(e.bits, 16);
    EXPECT_GT(e.valeurs[2], 0);
    // A 22-byte header, then two bytes for each sample: 1000 samples make 2022 bytes. A larger or
    // smaller handle means that the count and the data disagree.
    EXPECT_EQ(IxelGetHandleSize(h), 22 + 2 * e.valeurs[2]);
    const int layer = r->sons.modele.zones[z].Layer;
    // The SoundFont's decays and releases fall in decibels: the envelope's ramps are curved.
    EXPECT_EQ(r->sons.modele.zones[z].LogDecayRatio, 100) << sound << " zone " << z;
    // Keeps the highest top key seen in the layer; octetB is a signed byte and is read as
    // unsigned.
    haut[layer] = std::max(haut[layer], static_cast<int>(static_cast<uint8_t>(e.octetB)));
  }
  for (const auto& [layer, top] : haut) EXPECT_EQ(top, 127) << sound << " layer " << layer;
}

TEST_F(BanqueConvertie, EveryProgramAndDrumKeyLoadsWithoutFallingBack) {
  for (int p = 0; p < 128; ++p) {
    InstrumentRecord* r = Charge(p * 100);
    ASSERT_NE(r, nullptr) << p;
    // A program's sound number is its number times 100, so program 40 is 4000. Had the loader
    // fallen back on a neighbour, sonPrepare would hold that other number.
    EXPECT_EQ(r->sonPrepare, p * 100);
    VerifieCouverture(r, p * 100);
  }
  int keys = 0;
  for (int32_t i = 0; i < GetNbSonsBase(); ++i) {
    const SoundBaseEntry* e = GetEntreeIndex(i);
    // A kit takes 125 numbers, so 20000-20124 are the keys of the first kit; other entries are
    // passed over.
    if (e->number < 20000 || e->number >= 20125) continue;
    InstrumentRecord* r = Charge(e->number);
    ASSERT_NE(r, nullptr) << e->number;
    EXPECT_EQ(r->sonPrepare, e->number);
    VerifieCouverture(r, e->number);
    ++keys;
  }
  EXPECT_GE(keys, 47);  // the General MIDI percussion keys 35 to 81
}

TEST_F(BanqueConvertie, TheCacheOfASecondStartEqualsTheFirst) {
  const std::string cache = std::string(CheminDossierCache()) + "/Lumo-FileCache.dat";
  const testsupport::Bytes premier = testsupport::ReadFile(cache);
  // Without this check, two missing files would compare as equal.
  ASSERT_FALSE(premier.empty());
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  EXPECT_EQ(testsupport::ReadFile(cache), premier);
}

TEST_F(BanqueConvertie, FluidSynthListsThePresetsTheBaseHolds) {
  if (!std::filesystem::exists("/usr/bin/fluidsynth")) GTEST_SKIP() << "fluidsynth is not installed";
  testsupport::TempFolder t;
  const std::string cmd = t.File("cmd.txt"), out = t.File("out.txt");
  FILE* f = std::fopen(cmd.c_str(), "w");
  // Asks FluidSynth to list the presets of the first SoundFont it loaded.
  std::fputs("inst 1\n", f);
  std::fclose(f);
  // Without a MIDI file to play it ends with a failure status once the commands ran.
  testsupport::RunProgram({"fluidsynth", "-n", "-i", "-a", "file", "-F", "/dev/null", "-f", cmd, kSoundFont}, out,
                          t.File("err.txt"));
  std::istringstream lines(testsupport::ReadFileText(out));
  std::string line;
  int presets = 0;
  while (std::getline(lines, line)) {
    int bank = 0, program = 0;
    char name[64] = "";
    // A preset line has the form bank-program name. Lines that do not give the three fields, such
    // as messages, are passed over.
    if (std::sscanf(line.c_str(), "%d-%d %63[^\n]", &bank, &program, name) != 3) continue;
    ++presets;
    if (bank == 128) {
      bool any = false;
      // Bank 128 holds the drum kits, with the program as kit number: kit 48 covers 26000 to
      // 26124. One key found is enough, since a kit need not fill its whole range.
      for (int k = 0; k < 125; ++k) any = any || FindSoundBaseEntry(20000 + program * 125 + k) >= 0;
      EXPECT_TRUE(any) << "kit " << program;
      continue;
    }
    const int16_t number = NumeroSonPresetSF(static_cast<uint16_t>(program), static_cast<uint16_t>(bank));
    EXPECT_GE(FindSoundBaseEntry(number), 0) << line;
  }
  // A bank has at most 128 programs, so more than that shows that the listing worked and reached
  // past a single bank.
  EXPECT_GT(presets, 128);
}

// A 16-bit mono WAV of the sample, its loop repeated to a second.
void EcritWav(const std::string& path, Handle h) {
  EnteteEchantillon e{};
  std::memcpy(&e, *h, sizeof e);
  const uint8_t* d = reinterpret_cast<const uint8_t*>(*h) + 22;
  // The rate is fixed point with 16 fraction bits; the upper half is the whole number of hertz.
  const uint32_t rate = e.rate >> 16;
  std::vector<int16_t> v;
  // Samples are stored high byte first and put together here as native numbers.
  for (int32_t i = 0; i < e.valeurs[2]; ++i) v.push_back(static_cast<int16_t>((d[2 * i] << 8) | d[2 * i + 1]));
  // Whole passes of the loop are added until there is at least a second of sound. The test of the
  // loop points matters: with an empty loop nothing would be added and this would not end.
  while (e.valeurs[1] > e.valeurs[0] && v.size() < rate)
    for (int32_t i = e.valeurs[0]; i < e.valeurs[1]; ++i) v.push_back(v[static_cast<size_t>(i)]);
  FILE* f = std::fopen(path.c_str(), "wb");
  auto u32 = [f](uint32_t x) { std::fwrite(&x, 4, 1, f); };
  auto u16 = [f](uint16_t x) { std::fwrite(&x, 2, 1, f); };
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data chunk's head make 36.
  u32(36 + 2 * static_cast<uint32_t>(v.size()));
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(2 * static_cast<uint32_t>(v.size()));
  std::fwrite(v.data(), 2, v.size(), f);
  std::fclose(f);
}

TEST_F(BanqueConvertie, AubioHearsTheRecordedPitchOfKey60) {
  if (!std::filesystem::exists("/usr/bin/aubiopitch")) GTEST_SKIP() << "aubio-tools is not installed";
  testsupport::TempFolder t;
  for (int program : {0, 19, 40, 56, 73}) {
    InstrumentRecord* r = Charge(program * 100);
    ASSERT_NE(r, nullptr);
    int zone = -1;
    // Takes the first zone of layer 0 whose top key reaches 60; with the zones in rising order,
    // that is the one that plays key 60.
    for (int z = 0; z < r->sons.modele.NumberOfDigitalSounds && zone < 0; ++z)
      if (r->sons.modele.zones[z].Layer == 0 && static_cast<uint8_t>(Entete(r->sons.echantillons[z]).octetB) >= 60)
        zone = z;
    ASSERT_GE(zone, 0) << program;
    const EnteteEchantillon e = Entete(r->sons.echantillons[zone]);
    const std::string wav = t.File("p" + std::to_string(program) + ".wav"), out = wav + ".txt";
    EcritWav(wav, r->sons.echantillons[zone]);
    ASSERT_EQ(testsupport::RunProgram({"aubiopitch", "-i", wav, "-p", "yinfft", "-u", "midi"}, out, t.File("err")), 0);
    std::istringstream lines(testsupport::ReadFileText(out));
    std::vector<double> heard;
    double time = 0, note = 0;
    std::string line;
    // Frames in which no pitch was found come out near zero and would pull the median down.
    while (std::getline(lines, line))
      if (std::sscanf(line.c_str(), "%lf %lf", &time, &note) == 2 && note > 10) heard.push_back(note);
    ASSERT_FALSE(heard.empty()) << program;
    std::sort(heard.begin(), heard.end());
    const double median = heard[heard.size() / 2];
    // Octave errors of the detector are folded away: the pitch class must agree.
    double d = median - e.octetA;
    // Heard 72.1 for a recorded 60 gives 12.1, and taking off one octave leaves 0.1. An error of a
    // fifth would stay at 5 or more and fail.
    d -= 12 * std::round(d / 12);
    EXPECT_LT(std::fabs(d), 0.5) << "program " << program << " heard " << median << " recorded " << int(e.octetA);
  }
}

TEST(ConvertisseurBanque, TwoRunsWriteByteIdenticalBanks) {
  const char* bin = std::getenv("TESSARO_BINARY_DIR");
  if (bin == nullptr || !std::filesystem::exists(kSoundFont)) GTEST_SKIP() << "no SoundFont or no build folder";
  testsupport::TempFolder t;
  // Two separate output folders, so that the second run cannot reuse files of the first.
  for (const char* d : {"a", "b"})
    ASSERT_EQ(testsupport::RunProgram({std::string(bin) + "/make_soundbank", kSoundFont, t.File(d)}, t.File(std::string(d) + ".out"),
                                      t.File(std::string(d) + ".err")),
              0);
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(t.File("a"))) {
    if (!entry.is_regular_file()) continue;
    const std::string rel = std::filesystem::relative(entry.path(), t.File("a"));
    EXPECT_EQ(testsupport::ReadFile(entry.path()), testsupport::ReadFile(t.File("b/" + rel))) << rel;
    ++files;
  }
  // Guards against a run that wrote next to nothing, where the loop would have had little to
  // compare.
  EXPECT_GT(files, 10);
}

}  // namespace
