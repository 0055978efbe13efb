// MarksUserSetting.dat: the user's defaults per mark kind, kept over a save and a new start,
// and the files that are ignored or refused as damaged.
#include "engine/prefs/ReglagesMarquesUtilisateur.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/EngineGlobals.h"
#include "engine/score/ObjetsPortee.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"

namespace {

// Stores numbered mark slots as user defaults, saves them, then compares the file's bytes and the
// slots read back with values worked out by hand. The fixture gives the tests a user folder of
// their own; Redemarre() drops the table in memory, so what a later Applique call finds must have
// come from the file. The 28 words listed here are the ones a record holds: 28 x 2 bytes plus 2
// for the mark kind make the 58 bytes expected below.
constexpr int kMotsFichier[] = {1,  2,  3,  4,  5,  7,  8,  9,  10, 12, 13, 14, 15, 17,
                                18, 19, 20, 21, 22, 24, 25, 31, 34, 35, 36, 37, 38, 39};

std::string Entete(uint32_t magic, uint32_t taille, uint32_t n) {
  std::string s;
  // High byte first: 58 becomes 00 00 00 3A. The records behind the header are little-endian, so
  // the two orders must not be mixed.
  for (uint32_t v : {magic, taille, n})
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>(v >> (8 * i)));
  return s;
}

// A slot whose parameter words 1-39 hold 100 + the word number (the flags stay 0).
ObjetPortee SlotNumerote(int16_t base) {
  ObjetPortee o{};
  // With base -300, word 1 gets -299 and word 35 gets -265, so a word stored in a wrong place
  // shows up as a wrong number.
  for (int mot = 1; mot <= 39; ++mot)
    SetMotParametreMarque(&o, mot, static_cast<int16_t>(base + mot));
  return o;
}

class ReglagesMarques : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineGlobals();
    utilisateur.Installe();
  }
  void TearDown() override {
    ResetEngineGlobals();
    utilisateur.Retire();
  }
  // A new start: the table is dropped and read again from the file on first use.
  void Redemarre() { ResetEngineGlobals(); }
  std::string Fichier() const { return utilisateur.Fichier(kFichierReglagesMarques); }

  testsupport::DossierUtilisateur utilisateur;
};

}  // namespace

TEST_F(ReglagesMarques, EveryStoredWordSurvivesASaveAndANewStart) {
  const ObjetPortee source = SlotNumerote(-300);
  StockeReglageUtilisateurMarque(&source, 43);
  ObjetPortee autre = SlotNumerote(1000);
  StockeReglageUtilisateurMarque(&autre, 8);
  autre = SlotNumerote(2000);
  StockeReglageUtilisateurMarque(&autre, 8);  // in place: still two records
  EXPECT_EQ(NbReglagesUtilisateurMarques(), 2);
  ASSERT_TRUE(SauveReglagesUtilisateurMarques());

  const std::string octets = testsupport::ReadFileText(Fichier());
  ASSERT_EQ(octets.size(), 12u + 2 * 58);
  EXPECT_EQ(octets.substr(0, 12), Entete(0xCAFE0001, 58, 116));
  // -299 is 0xFED5, hence D5 FE. The explicit length 4 is needed because the literal holds a zero
  // byte, at which a plain C string would end.
  EXPECT_EQ(octets.substr(12, 4), std::string("\x2B\x00\xD5\xFE", 4));  // 43, then -299 little-endian
  // 12 + 58 = 70 is where the second record starts; kind 8 was stored after 43 and stays behind
  // it.
  EXPECT_EQ(octets.substr(70, 2), std::string("\x08\x00", 2));

  Redemarre();
  ObjetPortee lu = SlotNumerote(0);
  SetMotParametreMarque(&lu, 26, 7);
  AppliqueReglageUtilisateurMarque(&lu, 43);
  for (int mot : kMotsFichier) EXPECT_EQ(GetMotParametreMarque(&lu, mot), -300 + mot) << mot;
  EXPECT_EQ(lu.param43_57_58[1], -300 + 35);
  EXPECT_EQ(GetMotParametreMarque(&lu, 26), 7);  // left out of the file
  AppliqueReglageUtilisateurMarque(&lu, 8);
  // 2000 + 1: the second store of kind 8 replaced the 1001 of the first.
  EXPECT_EQ(lu.param8_10[0], 2001);
  ObjetPortee sans = SlotNumerote(5);
  // No record has kind 44, so the slot keeps its own 5 + 1.
  AppliqueReglageUtilisateurMarque(&sans, 44);
  EXPECT_EQ(sans.param8_10[0], 6);
}

TEST_F(ReglagesMarques, ForgettingOneOrAllReachesTheFile) {
  ObjetPortee o = SlotNumerote(0);
  for (int16_t kind : {8, 9, 10}) StockeReglageUtilisateurMarque(&o, kind);
  OublieReglageUtilisateurMarque(9);
  // Kind 77 was not stored; forgetting it must leave the records of 8 and 10 alone.
  OublieReglageUtilisateurMarque(77);
  ASSERT_TRUE(SauveReglagesUtilisateurMarques());
  std::string octets = testsupport::ReadFileText(Fichier());
  ASSERT_EQ(octets.size(), 12u + 2 * 58);
  EXPECT_EQ(octets[12 + 58], 10);  // the later record moved down

  OublieTousReglagesMarques();
  ASSERT_TRUE(SauveReglagesUtilisateurMarques());
  // An emptied table is still written, as a bare 12-byte header with array length 0; otherwise the
  // old records would come back at the next start.
  EXPECT_EQ(testsupport::ReadFileText(Fichier()), Entete(0xCAFE0001, 58, 0));
  Redemarre();
  EXPECT_EQ(NbReglagesUtilisateurMarques(), 0);
}

TEST_F(ReglagesMarques, OtherFilesLeaveTheBuiltInSettings) {
  // Were this record applied, word 34 would read 0x0101 = 257 and not 34.
  const std::string record = std::string("\x2B\x00", 2) + std::string(56, '\x01');
  struct Cas {
    const char* nom;
    std::string octets;
    // True where the header is cut or its array length does not match the bytes that follow: one
    // warning is due. Another magic or record size is passed over silently. 0xFFFFFFF0 would be
    // -16 if it were read as a signed length.
    bool signale;
  } cas[] = {
      {"record size 57", Entete(0xCAFE0001, 57, 58) + record, false},
      {"another magic", Entete(0xCAFE0002, 58, 58) + record, false},
      {"array past the end", Entete(0xCAFE0001, 58, 116) + record, true},
      {"huge array", Entete(0xCAFE0001, 58, 0xFFFFFFF0u) + record, true},
      {"bytes after the array", Entete(0xCAFE0001, 58, 0) + record, true},
      {"header cut", Entete(0xCAFE0001, 58, 58).substr(0, 7), true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Redemarre();
    utilisateur.avertissements.clear();
    ASSERT_TRUE(testsupport::WriteFileText(Fichier(), c.octets));
    ObjetPortee o = SlotNumerote(0);
    AppliqueReglageUtilisateurMarque(&o, 43);
    // The second call shows that a refused file is not read again: the two calls together may give
    // one warning at most.
    AppliqueReglageUtilisateurMarque(&o, 43);
    EXPECT_EQ(o.param43_57_58[0], 34);
    EXPECT_EQ(utilisateur.avertissements.size(), c.signale ? 1u : 0u);
    // No table was made: nothing is written over the file.
    ASSERT_TRUE(SauveReglagesUtilisateurMarques());
    EXPECT_EQ(testsupport::ReadFileText(Fichier()), c.octets);
  }
  // A store after an ignored file starts a new table that replaces it.
  ObjetPortee o = SlotNumerote(0);
  StockeReglageUtilisateurMarque(&o, 21);
  ASSERT_TRUE(SauveReglagesUtilisateurMarques());
  EXPECT_EQ(testsupport::ReadFileText(Fichier()).substr(0, 12), Entete(0xCAFE0001, 58, 58));
}

TEST(ReglagesMarquesOctets, AnArrayWithARemainderKeepsItsWholeRecords) {
  // An array length of 60 holds one record of 58 and 2 bytes over. The read still succeeds, and
  // writing the table out again gives length 58, so byte 11 goes from 3C to 3A.
  std::string octets = Entete(0xCAFE0001, 58, 60) + std::string("\x05\x00", 2) + std::string(58, '\x02');
  Handle table = nullptr;
  ASSERT_EQ(LitOctetsReglagesMarques(reinterpret_cast<const uint8_t*>(octets.data()), octets.size(), &table),
            kReglagesMarquesLus);
  EXPECT_EQ(OctetsReglagesMarques(table), octets.substr(0, 12 + 58).replace(11, 1, "\x3A"));
  IxelDisposeHandle(table);
}
