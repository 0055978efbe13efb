// The velocity-filtered copies of an instrument's own samples and their cache file in the private
// temporary folder: its layout, reading it back, the caches left alone or rebuilt, a planted link
// and a cache that cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/synth/Synthe.h"
#include "engine/utils/EngineUtils.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/samples/CacheFiltres.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class CacheFiltres : public ::testing::Test {
 protected:
  std::unique_ptr<InstrumentRecord> ins;
  std::string chemin;
  void SetUp() override {
    ResetEngineGlobals();
    ins = std::make_unique<InstrumentRecord>();
    std::memset(ins.get(), 0, sizeof(InstrumentRecord));
    ins->sons.IsCustomDigitalSounds = 1;
    ins->sons.IsVelocityFiltering = 1;
    // Soft: a low-pass at 4 times the note; loud: a high-pass at twice it.
    ins->sons.filtres[0] = FiltreVelocite{0, 80.0f, 4.0f, 20.0f};
    ins->sons.filtres[2] = FiltreVelocite{1, 60.0f, 2.0f, 10.0f};
    // Samples 0, 5 and 7; 7 at 22050 Hz goes to 44100 Hz and back.
    for (int32_t z : {0, 5, 7}) {
      std::vector<int16_t> s(400 + 10 * z);
      for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>((i * 37 + z * 11) % 200 < 100 ? 9000 : -7000);
      const uint32_t taux = z == 7 ? 22050u << 16 : 44100u << 16;
      ins->sons.travail[z] = NouveauBlocSon(taux, static_cast<int8_t>(48 + z), 0, static_cast<int32_t>(s.size()), s.data(),
                                            static_cast<int32_t>(s.size()));
    }
    char c[kIxelPathBufferSize];
    ASSERT_TRUE(CheminCacheFiltre(ins.get(), c, sizeof c));
    chemin = c;
  }
  void TearDown() override {
    LibereEchantillonsInstrument(ins.get());
    ResetEngineGlobals();
  }
  std::vector<uint8_t> Fichier() const { return testsupport::ReadFile(chemin); }
  void Ecrit(const std::vector<uint8_t>& b) const {
    std::filesystem::remove(chemin);
    ASSERT_TRUE(testsupport::WriteFile(chemin, b.data(), b.size()));
  }
  std::vector<uint8_t> Bloc(int32_t banque, int32_t z) const {
    Handle h = ins->sons.derives[banque][z];
    if (h == nullptr) return {};
    return std::vector<uint8_t>(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + IxelGetHandleSize(h));
  }
};

int32_t Lit32(const std::vector<uint8_t>& b, size_t p) {
  return static_cast<int32_t>(b[p] | b[p + 1] << 8 | b[p + 2] << 16 | static_cast<uint32_t>(b[p + 3]) << 24);
}

TEST_F(CacheFiltres, TheCacheHoldsThePairsOfTheSamplesInOrderAndReadsBack) {
  ASSERT_TRUE(PrepareEchantillonsFiltres(ins.get(), false));
  // In the private temporary folder, readable by its owner alone.
  struct stat st{};
  ASSERT_EQ(stat(std::filesystem::path(chemin).parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  EXPECT_NE(chemin.find("/Tess-"), std::string::npos);
  const std::vector<uint8_t> b = Fichier();
  ASSERT_GE(b.size(), 4u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "001C");
  size_t p = 4;
  for (int32_t z : {0, 5, 7})
    for (int32_t banque = 0; banque < 2; ++banque) {
      const std::vector<uint8_t> attendu = Bloc(banque, z);
      ASSERT_FALSE(attendu.empty()) << z;
      ASSERT_EQ(Lit32(b, p), static_cast<int32_t>(attendu.size())) << z;
      EXPECT_TRUE(std::equal(attendu.begin(), attendu.end(), b.begin() + static_cast<std::ptrdiff_t>(p + 4))) << z;
      p += 4 + attendu.size();
    }
  EXPECT_EQ(p, b.size()) << "three pairs and nothing more";
  // The copy keeps its sample's length, also through the round trip at 44100 Hz.
  EXPECT_EQ(Bloc(0, 7).size(), static_cast<size_t>(IxelGetHandleSize(ins->sons.travail[7])));
  // Loaded again, the banks come from the file: a sample changed in it comes back.
  std::vector<uint8_t> change = b;
  change[4 + 4 + 22] ^= 0x55;
  Ecrit(change);
  ASSERT_TRUE(PrepareEchantillonsFiltres(ins.get(), false));
  EXPECT_EQ(Bloc(0, 0)[22], change[4 + 4 + 22]);
  // A rebuild asked for makes them again.
  ASSERT_TRUE(PrepareEchantillonsFiltres(ins.get(), true));
  EXPECT_EQ(Fichier(), b);
}

TEST_F(CacheFiltres, TwoRunsNameTheirTemporaryCachesApart) {
  // The same instrument in a later run: another session number, so another name.
  const std::string premier = std::filesystem::path(chemin).filename();
  const uint32_t debut = TickCount();
  ResetEngineGlobals();
  while (TickCount() - debut < 2) WaitTicks(1);
  ins->numeroCache = 0;
  char c[kIxelPathBufferSize];
  ASSERT_TRUE(CheminCacheFiltre(ins.get(), c, sizeof c));
  const std::string second = std::filesystem::path(c).filename();
  EXPECT_EQ(second.rfind("Tess-", 0), 0u);
  EXPECT_NE(second, premier);
  EXPECT_EQ(second.substr(second.size() - 13), premier.substr(premier.size() - 13)) << "the instrument's number";
}

TEST_F(CacheFiltres, OtherCachesAreLeftAloneOrRebuilt) {
  ASSERT_TRUE(PrepareEchantillonsFiltres(ins.get(), false));
  const std::vector<uint8_t> bon = Fichier();
  // Another magic: left alone, the instrument plays without copies.
  std::vector<uint8_t> autre = bon;
  autre[3] = 'D';
  Ecrit(autre);
  ASSERT_TRUE(PrepareEchantillonsFiltres(ins.get(), false));
  EXPECT_TRUE(Bloc(0, 0).empty());
  EXPECT_EQ(Fichier(), autre);
  // Short or inconsistent caches are rebuilt whole.
  const size_t l1 = static_cast<size_t>(Lit32(bon, 4));
  struct Cas {
    const char* nom;
    std::vector<uint8_t> octets;
  };
  std::vector<Cas> cas = {{"magic only", {'0', '0', '1', 'C'}},
                          {"two bytes", {'0', '0'}},
                          {"cut in a block", std::vector<uint8_t>(bon.begin(), bon.begin() + 40)},
                          {"cut before the last length", std::vector<uint8_t>(bon.begin(), bon.end() - 1)},
                          {"bytes after the last pair", bon}};
  cas.back().octets.push_back(0);
  auto corrompu = [&](const char* nom, size_t p, int32_t v) {
    std::vector<uint8_t> c = bon;
    std::memcpy(c.data() + p, &v, 4);
    cas.push_back({nom, c});
  };
  corrompu("a length past the end", 4, 0x7FFFFFF0);
  corrompu("a negative length", 4, -8);
  corrompu("a frame count off its length", 4 + 4 + 18, 100000);
  corrompu("a loop end past the frames", 4 + 4 + 14, 0x00FFFFFF);
  corrompu("a loop start before 0", 4 + 4 + 10, -1);
  corrompu("a length off its block", 4, static_cast<int32_t>(l1 - 2));
  for (const Cas& c : cas) {
    Ecrit(c.octets);
    ASSERT_TRUE(PrepareEchantillonsFiltres(ins.get(), false)) << c.nom;
    EXPECT_EQ(Fichier(), bon) << c.nom;
    EXPECT_FALSE(Bloc(1, 7).empty()) << c.nom;
  }
}

TEST_F(CacheFiltres, APlantedLinkIsNotFollowedAndAnUnwritableCacheStillPlays) {
  // A link at the cache's name: the link goes, its target stays as it was.
  const std::string cible = chemin + ".cible";
  ASSERT_TRUE(testsupport::WriteFile(cible, "gardé", 6));
  ASSERT_EQ(symlink(cible.c_str(), chemin.c_str()), 0);
  ASSERT_TRUE(PrepareEchantillonsFiltres(ins.get(), false));
  EXPECT_EQ(testsupport::ReadFile(cible).size(), 6u);
  EXPECT_FALSE(std::filesystem::is_symlink(chemin));
  std::filesystem::remove(cible);
  // A folder in its place: the copies are made in memory all the same.
  std::filesystem::remove(chemin);
  std::filesystem::create_directory(chemin);
  ASSERT_TRUE(PrepareEchantillonsFiltres(ins.get(), false));
  EXPECT_FALSE(Bloc(0, 5).empty());
  EXPECT_FALSE(Bloc(1, 5).empty());
  std::filesystem::remove(chemin);
  // Freeing the samples deletes the temporary cache.
  ASSERT_TRUE(PrepareEchantillonsFiltres(ins.get(), true));
  ASSERT_TRUE(std::filesystem::exists(chemin));
  LibereEchantillonsInstrument(ins.get());
  EXPECT_FALSE(std::filesystem::exists(chemin));
}

TEST_F(CacheFiltres, WithoutFilteringOrWithLayersNoCopyIsMade) {
  for (int cas = 0; cas < 2; ++cas) {
    ins->sons.IsVelocityFiltering = cas == 0 ? 0 : 1;
    ins->sons.LayerType = cas == 0 ? 0 : 1;
    ASSERT_TRUE(PrepareEchantillonsFiltres(ins.get(), false));
    EXPECT_TRUE(Bloc(0, 0).empty());
    EXPECT_FALSE(std::filesystem::exists(chemin));
  }
}

}  // namespace
