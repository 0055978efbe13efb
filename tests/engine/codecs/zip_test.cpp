/*
 * Writes a small archive of two entries, then reads it back through the zip functions to check
 * order, lookup, limits and damage. The fixture closes the writer before a test opens the archive,
 * since a zip's directory is written last. Reading goes in one order: open, select an entry, read
 * it through a callback, close. The callback gathers the blocks in a record, which can also refuse
 * one of them to stop the reading.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "engine/codecs/Zip.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Aleatoires(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  Bytes b(n);
  for (unsigned char& c : b) c = static_cast<unsigned char>(g());
  return b;
}

struct Lu {
  Bytes octets;
  int32_t blocs = 0;
  int32_t arretAu = -1;  // the block the sink refuses, -1 for none
};

// The counter goes up even for the refused block, whose bytes are not kept. With arretAu at 1,
// block 0 is stored and block 1 stops the reading; -1 can't match, as the count starts at 0.
bool Recoit(const char* bytes, int32_t n, void* user) {
  Lu* lu = static_cast<Lu*>(user);
  if (lu->blocs++ == lu->arretAu) return false;
  lu->octets.insert(lu->octets.end(), bytes, bytes + n);
  return true;
}

// Gives "?" when the entry can't be described, so a failed call shows up as a wrong name.
std::string NomCourant(ZipLecture* z) {
  char nom[256];
  return ZipInfoEntree(z, nom, sizeof nom, nullptr, nullptr) == 0 ? nom : "?";
}

class Zip : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  const Bytes texte = Bytes(100000, 'a');           // several blocks once inflated
  const Bytes fichier = Aleatoires(5000, 7);        // stored as deflate's raw blocks
  std::string archive;

  void SetUp() override {
    archive = dir.Sub("a.zip");
    ASSERT_TRUE(testsupport::WriteFile(dir.Sub("src.bin"), fichier));
    ZipEcriture* w = ZipCreeArchive(archive.c_str());
    ASSERT_NE(w, nullptr);
    // Content comes either from memory, with a null path, or from a file, with null bytes and size
    // 0.
    EXPECT_EQ(AddFileToZip(w, nullptr, "a.txt", texte.data(), static_cast<int32_t>(texte.size())), 0);
    EXPECT_EQ(AddFileToZip(w, dir.Sub("src.bin").c_str(), "dir/b.bin", nullptr, 0), 0);
    EXPECT_TRUE(ZipFermeEcriture(w));
  }
};

// Entries written from bytes and from a file come back whole by name, by directory order and
// by a kept place; the name is matched with its case.
TEST_F(Zip, EntriesComeBackByNameOrderAndPlace) {
  ZipLecture* z = ZipOuvreArchive(archive.c_str());
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(ZipNombreEntrees(z), 2);
  ASSERT_TRUE(ZipPremiereEntree(z));
  EXPECT_EQ(NomCourant(z), "a.txt");
  ZipPosition premier;
  ASSERT_TRUE(ZipPositionEntree(z, &premier));
  ASSERT_TRUE(ZipEntreeSuivante(z));
  char nom[256];
  uint64_t taille = 0, compressee = 0;
  ASSERT_EQ(ZipInfoEntree(z, nom, sizeof nom, &taille, &compressee), 0);
  EXPECT_STREQ(nom, "dir/b.bin");
  EXPECT_EQ(taille, fichier.size());
  Lu lu;
  // Starting from a non-null text proves that a successful read sets the step to null.
  const char* etape = "";
  EXPECT_EQ(ZipLitEntree(z, nullptr, UINT64_MAX, Recoit, &lu, &etape), 0);
  EXPECT_EQ(etape, nullptr);
  EXPECT_EQ(lu.octets, fichier);
  ASSERT_TRUE(ZipVaEntree(z, premier));
  EXPECT_EQ(NomCourant(z), "a.txt");
  EXPECT_TRUE(ZipChercheEntree(z, "a.txt"));
  lu = Lu{};
  // A cap equal to the inflated size still lets the entry through, and the step pointer may be
  // null.
  EXPECT_EQ(ZipLitEntree(z, nullptr, texte.size(), Recoit, &lu, nullptr), 0);
  EXPECT_EQ(lu.octets, texte);
  EXPECT_GT(lu.blocs, 1);
  EXPECT_FALSE(ZipChercheEntree(z, "DIR/B.BIN"));
  ZipFermeLecture(z);
  EXPECT_EQ(ZipOuvreArchive(dir.Sub("src.bin").c_str()), nullptr);
  EXPECT_EQ(ZipOuvreArchive(dir.Sub("none.zip").c_str()), nullptr);
}

// The cap counts the bytes produced and a sink's refusal stops the reading: both give -1 with
// no minizip step named.
TEST_F(Zip, TheCapAndTheSinkStopAnEntry) {
  struct Cas {
    uint64_t cap;
    int32_t arretAu;
    int32_t attendu;
  };
  // The entry holds 100000 bytes: that cap passes, while 99999 and 0 fail. The last two cases
  // leave the cap open and refuse the second block, then the first.
  for (const Cas& c : {Cas{texte.size(), -1, 0}, Cas{texte.size() - 1, -1, -1}, Cas{0, -1, -1},
                       Cas{UINT64_MAX, 1, -1}, Cas{UINT64_MAX, 0, -1}}) {
    ZipLecture* z = ZipOuvreArchive(archive.c_str());
    ASSERT_NE(z, nullptr);
    ASSERT_TRUE(ZipChercheEntree(z, "a.txt"));
    Lu lu;
    lu.arretAu = c.arretAu;
    const char* etape = "";
    EXPECT_EQ(ZipLitEntree(z, nullptr, c.cap, Recoit, &lu, &etape), c.attendu) << c.cap << " " << c.arretAu;
    EXPECT_EQ(etape, nullptr);
    ZipFermeLecture(z);
  }
}

// A stored byte changed in an entry fails its checksum when the entry closes.
TEST_F(Zip, ADamagedEntryFailsItsChecksum) {
  Bytes octets = testsupport::ReadFile(archive);
  ZipLecture* z = ZipOuvreArchive(archive.c_str());
  ASSERT_NE(z, nullptr);
  ASSERT_TRUE(ZipChercheEntree(z, "dir/b.bin"));
  ZipFermeLecture(z);
  // The second entry's local header: its data starts past the name and the extra field.
  const std::string signature = "PK\x03\x04";
  size_t at = 0;
  // The second search starts 4 bytes on, past the signature already found.
  for (int i = 0; i < 2; ++i)
    at = std::string(octets.begin(), octets.end()).find(signature, i == 0 ? 0 : at + 4);
  ASSERT_NE(at, std::string::npos);
  // A local header has 30 fixed bytes, with the name length at 26 and the extra length at 28, both
  // little-endian. The 9 letters of "dir/b.bin" put the data at 39 plus the extra field.
  const size_t debut = at + 30 + octets[at + 26] + 256u * octets[at + 27] + octets[at + 28] + 256u * octets[at + 29];
  // The random content sits in raw deflate blocks, so this flips a bit of content and leaves the
  // block structure readable. Inflating succeeds, and just the CRC can tell.
  octets[debut + 1000] ^= 0x40;
  const std::string abime = dir.Sub("damaged.zip");
  ASSERT_TRUE(testsupport::WriteFile(abime, octets));
  z = ZipOuvreArchive(abime.c_str());
  ASSERT_NE(z, nullptr);
  ASSERT_TRUE(ZipChercheEntree(z, "dir/b.bin"));
  Lu lu;
  const char* etape = nullptr;
  EXPECT_LT(ZipLitEntree(z, nullptr, UINT64_MAX, Recoit, &lu, &etape), 0);
  EXPECT_STREQ(etape, "unzCloseCurrentFile");
  ZipFermeLecture(z);
}

TEST_F(Zip, FileTimesAreLocalAndTheUnknownGivesZero) {
  ZipDate d{};
  const time_t zero = 0;
  struct tm lt {};
  localtime_r(&zero, &lt);
  // A path without a file gives false but still fills the date with time zero in local time. West
  // of Greenwich that can be 1969, hence the comparison with localtime_r.
  for (const char* p : {"-", "/no/such/file"}) {
    EXPECT_FALSE(ZipFileTime(p, &d)) << p;
    EXPECT_EQ(d.year, lt.tm_year + 1900) << p;
    EXPECT_EQ(d.hour, lt.tm_hour) << p;
  }
  const std::string sous = dir.MakeFolder("f");
  // A folder is accepted with its trailing slash.
  EXPECT_TRUE(ZipFileTime((sous + "/").c_str(), &d));
  EXPECT_GE(d.year, 2024);
}

}  // namespace
