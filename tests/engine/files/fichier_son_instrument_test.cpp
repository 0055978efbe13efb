// Instrument sound files: the header, the versions read, the digest of the sound content and
// its update in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "engine/files/FichierSonInstrument.h"
#include "engine/instruments/Instruments.h"
#include "engine/samples/Echantillons.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// A file that can't be opened gives an empty vector rather than an error, so a caller checks the
// size before it indexes into the bytes.
std::vector<uint8_t> OctetsMui(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}
// The file is replaced whole, and the unnamed stream closes at the end of the statement, so the
// bytes are on disk before the next reader opens the path.
void EcritMui(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Builds a sound as the engine holds it in memory: one handle with the header first and the 16-bit
// values straight after it. With count 3000 the three positions in the header are 1500, 2990 and
// 3000, all within the sound. The caller owns the handle.
Handle SinusMui(int32_t count, double hz, uint8_t pitch) {
  EnteteEchantillon h{};
  h.bits = 16;
  // The rate is fixed point with the whole part in the upper 16 bits, so 22050 is shifted there
  // and the fraction is zero.
  h.rate = 22050u << 16;
  h.octetA = static_cast<int8_t>(pitch);
  h.octetB = 127;
  h.valeurs[0] = count / 2;
  h.valeurs[1] = count - 10;
  h.valeurs[2] = count;
  Handle s = IxelNewHandle(static_cast<int32_t>(sizeof h) + 2 * count, FourCC("T020"));
  std::memcpy(*s, &h, sizeof h);
  for (int32_t i = 0; i < count; ++i) {
    const int16_t v = static_cast<int16_t>(9000 * std::sin(i * 2 * M_PI * hz / 22050));
    // The handle holds plain bytes, so each value is copied in at header size plus 2 * i instead
    // of being stored through a cast pointer.
    std::memcpy(*s + sizeof h + 2 * i, &v, 2);
  }
  return s;
}

// Gives each test two instruments whose sound is the same and whose names differ, and a path in a
// folder of its own. The smart pointers free only the records; the sample handles inside them are
// released separately, in TearDown or at the end of a test that makes more instruments.
class FichierSon : public ::testing::Test {
 protected:
  void SetUp() override {
    a = Nouveau("Flute");
    b = Nouveau("Flute copy");
    path = dir.File("flute.mui");
  }
  void TearDown() override {
    LibereEchantillonsInstrument(a.get());
    LibereEchantillonsInstrument(b.get());
  }
  // Fills both the settings outside the sound part (vibrato, volume) and two zones with their
  // samples, with values that differ from zero, so that a field lost in a file shows up. The two
  // new handles belong to the returned record until LibereEchantillonsInstrument is called on it.
  static std::unique_ptr<InstrumentRecord> Nouveau(const char* name) {
    auto ins = std::make_unique<InstrumentRecord>();
    *ins = InstrumentRecord{};
    std::snprintf(ins->nom, sizeof ins->nom, "%s", name);
    ins->IsCustomVibrato = 1;
    ins->VibratoDelay = 120;
    ins->VibratoDepth = 7;
    ins->IsVolume = 1;
    ins->Volume = 90;
    SonsNumeriques& s = ins->sons;
    s.modele.NumberOfDigitalSounds = 2;
    s.present = 1;
    s.IsCustomDigitalSounds = 1;
    s.modele.zones[0].AttackSpeed = 9999;
    s.modele.zones[1].ReleaseSpeed = 300;
    s.modele.zones[1].Layer = 1;  // second layer
    s.echantillons[0] = SinusMui(3000, 440, 69);
    s.echantillons[1] = SinusMui(2000, 880, 81);
    return ins;
  }
  testsupport::TempFolder dir;
  std::unique_ptr<InstrumentRecord> a, b;
  std::string path;
};

// Brings a sample to 16 bits through CvtBuffDugit and copies out the bytes, so that two samples
// are compared by their sound data and not by their handles. The converted handle is a separate
// one and is disposed here; the handle passed in stays with its owner.
std::vector<uint8_t> DonneesPleinMui(Handle h) {
  Handle p = CvtBuffDugit(h, 16, 0, 0);
  std::vector<uint8_t> v(reinterpret_cast<uint8_t*>(*p), reinterpret_cast<uint8_t*>(*p) + IxelGetHandleSize(p));
  IxelDisposeHandle(p);
  return v;
}

TEST_F(FichierSon, WritesAndReadsBackTheSound) {
  ASSERT_TRUE(EcritFichierSon(path.c_str(), a.get(), "A soft flute", 0));
  const std::vector<uint8_t> bytes = OctetsMui(path);
  ASSERT_GT(bytes.size(), 30u);
  // The layout checked here is four signature bytes, then a two-byte version, high byte first: 0
  // and 3 make version 3.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "Mui0");
  EXPECT_EQ(bytes[4], 0);
  EXPECT_EQ(bytes[5], 3);
  // Also stored high byte first. The zones of Nouveau use layers 0 and 1, which makes two.
  EXPECT_EQ((bytes[24] << 8) | bytes[25], 2) << "the layer count";
  bool described = false;
  int16_t layers = 0;
  EXPECT_TRUE(InfosFichierSon(path.c_str(), &described, &layers));
  EXPECT_TRUE(described);
  EXPECT_EQ(layers, 2);

  auto lu = Nouveau("Other");
  char description[501];
  ASSERT_TRUE(LitFichierSon(path.c_str(), lu.get(), description));
  EXPECT_STREQ(description, "A soft flute");
  // Reading brings in the sound and its settings but leaves the instrument's own name alone.
  EXPECT_STREQ(lu->nom, "Other");
  EXPECT_EQ(lu->VibratoDelay, 120);
  EXPECT_EQ(lu->Volume, 90);
  EXPECT_EQ(lu->sons.modele.NumberOfDigitalSounds, 2);
  EXPECT_EQ(lu->sons.modele.zones[1].ReleaseSpeed, 300);
  EXPECT_EQ(lu->sons.modele.zones[1].Layer, 1);
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(lu->sons.echantillons[i], nullptr);
    EXPECT_EQ(DonneesPleinMui(lu->sons.echantillons[i]), DonneesPleinMui(a->sons.echantillons[i])) << i;
  }
  // Four 32-bit words, 16 bytes in all, the size of the digest kept in the file header.
  uint32_t digest[4];
  EmpreinteSon(a.get(), digest);
  EXPECT_TRUE(MemeSonQueFichier(path.c_str(), digest));
  EmpreinteSon(lu.get(), digest);
  EXPECT_TRUE(MemeSonQueFichier(path.c_str(), digest)) << "the sound read back has the file's digest";
  LibereEchantillonsInstrument(lu.get());
}

// Each sound file is read afresh: a damaged read before it (a cut file, another reader's)
// neither refuses the next file nor is forgotten by the caller reading around it.
TEST_F(FichierSon, AReadAfterADamagedOneReadsTheWholeSound) {
  // The good file is written first and the damaged one is its first half, so both share a valid
  // start and differ only in where the data stops.
  ASSERT_TRUE(EcritFichierSon(path.c_str(), a.get(), "", 0));
  std::vector<uint8_t> coupe = OctetsMui(path);
  coupe.resize(coupe.size() / 2);
  const std::string chemin = dir.File("cut.mui");
  EcritMui(chemin, coupe);
  for (bool avant : {false, true}) {
    SCOPED_TRACE(avant);
    auto lu = Nouveau("Other");
    EXPECT_FALSE(LitFichierSon(chemin.c_str(), lu.get(), nullptr));
    // A read that fails leaves no half-filled sound behind: the count is back at 0.
    EXPECT_EQ(lu->sons.modele.NumberOfDigitalSounds, 0);
    // The damage mark is shared state that a caller may already have set for its own reading. With
    // it set, the good file must still load in full, and afterwards the mark must be what the
    // caller had left, true or false.
    SetLectureEndommagee(avant);
    ASSERT_TRUE(LitFichierSon(path.c_str(), lu.get(), nullptr));
    EXPECT_EQ(lu->sons.modele.NumberOfDigitalSounds, 2);
    EXPECT_EQ(EstLectureEndommagee(), avant);
    // The mark outlives the test, so it is cleared before another test can see it.
    SetLectureEndommagee(false);
    LibereEchantillonsInstrument(lu.get());
  }
}

TEST_F(FichierSon, OlderVersionsReadAndOthersAreRefused) {
  ASSERT_TRUE(EcritFichierSon(path.c_str(), a.get(), "Old", 0));
  const std::vector<uint8_t> v3 = OctetsMui(path);
  // Version 2: no format version field; version 1: no layer count either.
  std::vector<uint8_t> v2 = v3;
  v2[5] = 2;
  // The order of the two cuts matters. In version 3 the format version is at bytes 22 and 23 and
  // the layer count at 24 and 25; once the first pair is gone the count has moved down to 22,
  // which is why the second cut uses the same offsets.
  v2.erase(v2.begin() + 22, v2.begin() + 24);
  std::vector<uint8_t> v1 = v2;
  v1[5] = 1;
  v1.erase(v1.begin() + 22, v1.begin() + 24);
  std::vector<uint8_t> v4 = v3, autre = v3;
  v4[5] = 4;
  autre[3] = '1';
  struct Cas {
    const char* what;
    std::vector<uint8_t> bytes;
    bool ok;
  } const cas[] = {{"version 2", v2, true}, {"version 1", v1, true}, {"version 4", v4, false},
                   {"another signature", autre, false}, {"a cut file", {v3.begin(), v3.begin() + 40}, false}};
  for (const Cas& c : cas) {
    EcritMui(path, c.bytes);
    auto lu = Nouveau("Before");
    // Starts as a text other than the expected one, so a description that was never filled in
    // can't pass for a read one.
    char description[501] = "x";
    EXPECT_EQ(LitFichierSon(path.c_str(), lu.get(), description), c.ok) << c.what;
    if (c.ok) {
      EXPECT_STREQ(description, "Old") << c.what;
      EXPECT_EQ(lu->sons.modele.NumberOfDigitalSounds, 2) << c.what;
      EXPECT_EQ(DonneesPleinMui(lu->sons.echantillons[1]), DonneesPleinMui(a->sons.echantillons[1])) << c.what;
    } else {
      EXPECT_EQ(lu->sons.modele.NumberOfDigitalSounds, 0) << c.what << ": the sound part is cleared";
      EXPECT_EQ(lu->sons.echantillons[0], nullptr) << c.what;
      // The size test exempts the cut file. Its 40 bytes still hold the whole header, so reading
      // only the header may succeed there, while the files with a wrong version or signature keep
      // their full size and must be refused.
      EXPECT_FALSE(InfosFichierSon(path.c_str(), nullptr, nullptr) && c.bytes.size() == v3.size()) << c.what;
    }
    LibereEchantillonsInstrument(lu.get());
  }
  EXPECT_FALSE(LitFichierSon(dir.File("missing.mui").c_str(), a.get(), nullptr));
}

// The digest identifies the sound and not the instrument: a renamed copy has the same one, while a
// change to a sample, a zone or the vibrato gives another.
TEST_F(FichierSon, TheDigestLeavesTheNameOutAndFollowsTheSound) {
  uint32_t da[4], db[4];
  EmpreinteSon(a.get(), da);
  EmpreinteSon(b.get(), db);
  EXPECT_EQ(std::memcmp(da, db, sizeof da), 0) << "different names, same sound";
  EXPECT_STREQ(b->nom, "Flute copy");
  struct Cas {
    const char* what;
    std::function<void(InstrumentRecord*)> change;
  };
  // Each change is as small as it can be: the first flips one bit in byte 11 of the sample data,
  // which lies in the value at index 5 (bytes 10 and 11).
  const Cas cas[] = {
      {"a sample value", [](InstrumentRecord* i) { (*i->sons.echantillons[1])[sizeof(EnteteEchantillon) + 11] ^= 1; }},
      {"a zone setting", [](InstrumentRecord* i) { i->sons.modele.zones[0].DecaySpeed = 5; }},
      {"the vibrato", [](InstrumentRecord* i) { i->VibratoDepth = 8; }},
  };
  for (const Cas& c : cas) {
    auto other = Nouveau("Flute");
    c.change(other.get());
    // The array db is reused; da still holds the digest of the unchanged instrument, against which
    // each change is compared.
    EmpreinteSon(other.get(), db);
    EXPECT_NE(std::memcmp(da, db, sizeof da), 0) << c.what;
    LibereEchantillonsInstrument(other.get());
  }
}

// Only the 16 digest bytes at offsets 6 to 21 may be rewritten. The settings and samples after
// them stay as first saved, even though the digest then describes the instrument in memory.
TEST_F(FichierSon, TheDigestIsUpdatedInPlaceOnlyWhenItDiffers) {
  ASSERT_TRUE(EcritFichierSon(path.c_str(), a.get(), "", 0));
  const std::vector<uint8_t> before = OctetsMui(path);
  MetAJourEmpreinteFichier(path.c_str(), a.get());
  EXPECT_EQ(OctetsMui(path), before);
  // The depth goes from 7 to 9, which is enough to make the stored digest out of date.
  a->VibratoDepth = 9;
  MetAJourEmpreinteFichier(path.c_str(), a.get());
  const std::vector<uint8_t> after = OctetsMui(path);
  ASSERT_EQ(after.size(), before.size());
  // The first comparison covers the digest, which must change; the next one covers everything from
  // byte 22 on, which must not.
  EXPECT_NE(std::vector<uint8_t>(after.begin() + 6, after.begin() + 22), std::vector<uint8_t>(before.begin() + 6, before.begin() + 22));
  EXPECT_EQ(std::vector<uint8_t>(after.begin() + 22, after.end()), std::vector<uint8_t>(before.begin() + 22, before.end()));
  uint32_t digest[4];
  EmpreinteSon(a.get(), digest);
  EXPECT_TRUE(MemeSonQueFichier(path.c_str(), digest));
}

// The last argument of the write is 1 here and 0 in the other tests. Compression applies to the
// file, so the samples in memory remain, and the reader gets sound that converts to 16 bits again.
TEST_F(FichierSon, CompressedSamplesComeBackAsSixteenBitSound) {
  ASSERT_TRUE(EcritFichierSon(path.c_str(), a.get(), "", 1));
  EXPECT_NE(a->sons.echantillons[0], nullptr) << "the instrument keeps its samples";
  auto lu = Nouveau("Other");
  ASSERT_TRUE(LitFichierSon(path.c_str(), lu.get(), nullptr));
  Handle p = CvtBuffDugit(lu->sons.echantillons[0], 16, 0, 0);
  ASSERT_NE(p, nullptr);
  EnteteEchantillon e;
  std::memcpy(&e, *p, sizeof e);
  EXPECT_EQ(e.bits, 16);
  // The pitch 69 given by Nouveau survives the round trip. The length is only required to be above
  // zero, not to equal the original 3000.
  EXPECT_EQ(e.octetA, 69);
  EXPECT_GT(e.valeurs[2], 0);
  IxelDisposeHandle(p);
  LibereEchantillonsInstrument(lu.get());
}

}  // namespace
