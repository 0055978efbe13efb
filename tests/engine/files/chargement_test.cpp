#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/ArchivePartitions.h"
#include "engine/files/Chargement.h"
#include "engine/files/FichiersTemporaires.h"
#include "toolkit/compress/IxelCompress.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Document.h"
#include "support/TempFolder.h"

namespace {

std::string Lit(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

int32_t Type(const std::string& path) {
  if (!OuvreFichier(path.c_str(), "rb")) return -99;
  int32_t k = TypeDeFichier(path.c_str());
  EXPECT_EQ(GetPos(), 0);
  CloseFile();
  return k;
}

bool SondeAbc(const char* path) { return Lit(path).rfind("X:", 0) == 0; }

TEST(TypeFichier, SignaturesBackupsProbesAndExtensions) {
  testsupport::TempFolder d;
  d.MakeFile("x.vor.bak", "OSTI\x99\x60rest");
  d.MakeFile("y.bak", "nothing known");
  d.MakeFile("e.mux", "EXPOxxxx");
  d.MakeFile("a.zip", "PK..");
  d.MakeFile("song.txt", "X:1\nT:tune\n");
  d.MakeFile("vorweb.bin", "data");
  d.MakeFile("other.dat", "????");
  EXPECT_EQ(Type(d.Sub("x.vor.bak")), 1);
  EXPECT_EQ(Type(d.Sub("y.bak")), 12);
  EXPECT_EQ(Type(d.Sub("e.mux")), 2);
  EXPECT_EQ(Type(d.Sub("a.zip")), 31);
  EXPECT_EQ(Type(d.Sub("vorweb.bin")), 29);
  EXPECT_EQ(Type(d.Sub("other.dat")), -1);
  // Readers not installed answer "not this kind"; an installed probe is asked.
  EXPECT_EQ(Type(d.Sub("song.txt")), -1);
  InstalleLecteurFormat(9, SondeAbc, nullptr);
  EXPECT_EQ(Type(d.Sub("song.txt")), 9);
  InstalleLecteurFormat(9, nullptr, nullptr);
}

bool LecteurNatif(DocumentPartition*, FILE* f) {
  char b[4];
  return std::fread(b, 1, 4, f) == 4 && std::memcmp(b, "OSTI", 4) == 0;
}

TEST(TypeFichier, OnLoadDispatchesNativeFiles) {
  testsupport::TempFolder d;
  d.MakeFile("x.vor.bak", "OSTI\x99\x60rest");
  SetLecteurPartition(LecteurNatif);
  DocumentPartition doc{};
  EXPECT_TRUE(OnLoadSimple(&doc, d.Sub("x.vor.bak").c_str(), false, -1, nullptr, true));
  EXPECT_EQ(doc.fileKind, 1);
  EXPECT_FALSE(doc.loading);
  EXPECT_FALSE(OnLoadSimple(&doc, d.Sub("missing.vor").c_str(), false, -1, nullptr, true));
  SetLecteurPartition(nullptr);
}

std::string gXml;
bool LecteurXml(DocumentPartition*, const char* path, int16_t, bool) {
  gXml = Lit(path);
  return true;
}

TEST(TypeFichier, CompressedMusicXMLIsExpandedForItsReader) {
  testsupport::TempFolder d, temp;
  SetDossierTemporairePrefere(temp.path.c_str());
  ASSERT_TRUE(InitDossierTemporaire());
  d.MakeFile("song.xml", "<score-partwise/>");
  ASSERT_EQ(GzipFile(d.Sub("song.xml").c_str(), d.Sub("song.xmz").c_str()), 0);
  InstalleLecteurFormat(26, nullptr, LecteurXml);
  DocumentPartition doc{};
  EXPECT_TRUE(OnLoadSimple(&doc, d.Sub("song.xmz").c_str(), false, 27, nullptr, true));
  EXPECT_EQ(gXml, "<score-partwise/>");
  InstalleLecteurFormat(26, nullptr, nullptr);
  EXPECT_FALSE(OnLoadSimple(&doc, d.Sub("song.xmz").c_str(), false, 27, nullptr, true));
  LibereFichiersTemporaires();
  SetDossierTemporairePrefere("");
}

class Archives : public ::testing::Test {
 protected:
  testsupport::TempFolder d;
  std::vector<MembreArchive> membres;
  void Ajoute(const std::string& nom, const std::string& contenu, const char* titre) {
    d.MakeFile(nom, contenu);
    MembreArchive m{};
    std::snprintf(m.chemin, sizeof m.chemin, "%s", d.Sub(nom).c_str());
    std::snprintf(m.titre, sizeof m.titre, "%s", titre);
    std::snprintf(m.album, sizeof m.album, "Album");
    m.duree = 42;
    m.tempsEdition = 7;
    m.style = -1;
    m.octetsEntree[0] = 0xFF;
    membres.push_back(m);
  }
  void TearDown() override { LibereIndexArchive(); }
};

TEST_F(Archives, EmptyArchiveIsItsHeader) {
  std::string a = d.Sub("empty.voa");
  ASSERT_TRUE(EcritArchivePartitions(a.c_str(), nullptr, 0));
  EXPECT_EQ(Lit(a), std::string("voa \x01\x03\x00\x00\x00\x00", 10));
  ASSERT_TRUE(OuvreFichier(a.c_str(), "rb"));
  IndexeArchiveCourante();
  EXPECT_EQ(GetNbMembresArchive(), 0);
  MembreArchive e;
  EXPECT_FALSE(LitMembreArchive(0, &e));
  CloseFile();
}

TEST_F(Archives, MembersReadBackAndExtract) {
  Ajoute("one.mus", "OSTIfirst", "First");
  Ajoute("two.txt", std::string(250000, 'z'), "Second");
  std::string a = d.Sub("album.voa");
  ASSERT_TRUE(EcritArchivePartitions(a.c_str(), membres.data(), 2));
  ASSERT_EQ(ChargeIndexArchive(a.c_str()), 2);
  MembreArchive e;
  ASSERT_TRUE(LitMembreArchive(1, &e));
  EXPECT_STREQ(e.nom, d.Sub("two.txt").c_str());
  EXPECT_STREQ(e.titre, "Second");
  EXPECT_STREQ(e.album, "Album");
  EXPECT_EQ(e.duree, 42);
  EXPECT_EQ(e.tempsEdition, 7);
  EXPECT_EQ(e.style, -1);
  EXPECT_EQ(e.octetsEntree[0], 0xFF);
  EXPECT_EQ(e.longueur, 250000u);
  EXPECT_FALSE(LitMembreArchive(-1, &e));
  EXPECT_FALSE(LitMembreArchive(2, &e));
  std::string sortie = d.Sub("out.bin");
  FILE* f = std::fopen(sortie.c_str(), "wb");
  ASSERT_TRUE(ExtraitMembreArchive(1, f));
  std::fclose(f);
  EXPECT_EQ(Lit(sortie), std::string(250000, 'z'));
  // A text member is no score; its title is its base name, never the stored path.
  DocumentPartition doc{};
  EXPECT_EQ(ChargeDocumentArchive(&doc, 1), 0);
  EXPECT_STREQ(doc.title, "two.txt");
  EXPECT_STREQ(doc.path, "two.txt");
  SetLecteurPartition(LecteurNatif);
  EXPECT_EQ(ChargeDocumentArchive(&doc, 0), 1);
  EXPECT_STREQ(doc.path, "one.mus");
  EXPECT_EQ(doc.folderId, 0);
  SetLecteurPartition(nullptr);
}

TEST_F(Archives, OldVersionsAndDamage) {
  // Version 256: name, duration and data only.
  std::string v256("voa \x01\x00\x00\x00\x00\x01\x00\x03"
                   "a.x\x00\x00\x00\x05\x00\x00\x00\x02hi",
                   25);
  d.MakeFile("old.voa", v256);
  ASSERT_EQ(ChargeIndexArchive(d.Sub("old.voa").c_str()), 1);
  MembreArchive e;
  ASSERT_TRUE(LitMembreArchive(0, &e));
  EXPECT_STREQ(e.nom, "a.x");
  EXPECT_EQ(e.duree, 5);
  EXPECT_EQ(e.longueur, 2u);
  LibereIndexArchive();
  struct Cas {
    const char* nom;
    std::string octets;
  };
  const Cas cas[] = {
      {"version 260", std::string("voa \x01\x04\x00\x00\x00\x00", 10)},
      {"huge count", std::string("voa \x01\x03\x7f\xff\xff\xff", 10)},
      {"data past the end", std::string("voa \x01\x00\x00\x00\x00\x01\x00\x01" "a\x00\x00\x00\x05\x7f\x00\x00\x02hi", 23)},
      {"negative name", std::string("voa \x01\x00\x00\x00\x00\x01\xff\xff", 12)},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    d.MakeFile("bad.voa", c.octets);
    EXPECT_EQ(ChargeIndexArchive(d.Sub("bad.voa").c_str()), 0);
    LibereIndexArchive();
  }
}

}  // namespace
