// Engraver files: the key of a set of settings, files written and read back, the list of the
// two engraver folders, and the script entry points that stay inside those folders.
#include "engine/files/FichiersGraveur.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/FolderFixture.h"
#include "engine/score/ReglagesGeneraux.h"

namespace fichiers_graveur_test {

namespace fs = std::filesystem;

// Starts from the engine's initial settings and changes five fields. The values include a negative
// one and one above 255, so a file format that lost the sign or the upper byte would not give the
// same record back.
ReglagesGraveur Autre() {
  ReglagesGraveur r;
  InitReglagesGraveurEtat(&r, true);
  r.adapteEchelle = 0;
  r.noire = 111;
  r.quadrupleCroche = 33;
  r.mesureMax = -2;
  r.paroles = 700;
  return r;
}

// The record is taken as one long number, first byte highest, and reduced modulo 999999937. These
// fixed results pin down the byte order and the prime: a change to either would give other keys
// for the same settings.
TEST(CleReglagesGraveur, IsTheRecordsBitsModuloAPrime) {
  ReglagesGraveur zero{};
  EXPECT_EQ(CleReglagesGraveur(&zero), 0);
  ReglagesGraveur r{};
  r.paroles = 1;  // the last low byte, followed by its high byte: 1 << 8
  EXPECT_EQ(CleReglagesGraveur(&r), 256);
  r = ReglagesGraveur{};
  r.actif = 1;  // the low bit of the first of 33 bytes: 2^256 mod 999999937
  EXPECT_EQ(CleReglagesGraveur(&r), 426014841);
  ReglagesGraveur a = Autre(), b = Autre();
  EXPECT_EQ(CleReglagesGraveur(&a), CleReglagesGraveur(&b));
  // A step of 1 without a carry moves the number by a power of 256, which the prime can't divide,
  // so the key must change. The cast brings the sum back to the field's 16 bits.
  b.mesureVide = static_cast<int16_t>(b.mesureVide + 1);
  EXPECT_NE(CleReglagesGraveur(&a), CleReglagesGraveur(&b));
}

// Sets up an installation with both engraver folders. The installed one must exist before Start
// runs; the user's one is asked of the engine afterwards. Note that utilisateur ends with a slash
// and installe does not, which is why the tests join file names differently.
class FichiersGraveur : public dialogtest::FakeInstall {
 protected:
  std::string installe, utilisateur;
  void SetUp() override {
    FakeInstall::SetUp();
    installe = dir.MakeFolder("app/Engraver");
    ASSERT_EQ(Start(), kDossiersOK);
    char chemin[kIxelPathBufferSize];
    ASSERT_TRUE(CheminDossierGraveur(true, chemin, sizeof chemin));
    utilisateur = chemin;
    // Scripts may then write without a question, so most tests need no prepared answer. TearDown
    // puts the setting back to 1, because it is global and outlives the fixture.
    ReglagesGeneraux().ScriptaccesControleAuxFichiers = 0;
  }
  void TearDown() override {
    ReglagesGeneraux().ScriptaccesControleAuxFichiers = 1;
    ResetServicesDialogues();
    FakeInstall::TearDown();
  }
  static void Ecrit(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
};

TEST_F(FichiersGraveur, AWrittenFileReadsBackAndOlderFilesTakeTheOldRules) {
  const ReglagesGraveur a = Autre();
  const std::string chemin = utilisateur + "Mine.eng";
  ASSERT_TRUE(EcritFichierGraveur(chemin.c_str(), &a));
  ReglagesGraveur lu{};
  ASSERT_TRUE(LitFichierGraveur(chemin.c_str(), &lu));
  // Compares the whole record byte for byte, so a field added to it but not to the file format is
  // caught here as soon as Autre gives it a value of its own.
  EXPECT_EQ(std::memcmp(&lu, &a, sizeof a), 0);

  // Without the thirty-second, sixty-fourth and improved-mode keys.
  Ecrit(chemin, "TAG_ENGRAVER_DEBUT\n\tUNIT_DOUBLE_CROCHE 50\nTAG_ENGRAVER_FIN\n");
  ASSERT_TRUE(LitFichierGraveur(chemin.c_str(), &lu));
  // The record still holds the values of the first read, among them 33 for the sixty-fourth.
  // Seeing 50 in both shows that the missing units were taken from the sixteenth's and not left
  // over.
  EXPECT_EQ(lu.tripleCroche, 50);
  EXPECT_EQ(lu.quadrupleCroche, 50);
  EXPECT_EQ(lu.modeAmeliore, 0);

  // A missing file leaves the record as it was.
  ReglagesGraveur garde = lu;
  EXPECT_FALSE(LitFichierGraveur((utilisateur + "none.eng").c_str(), &lu));
  EXPECT_EQ(std::memcmp(&lu, &garde, sizeof lu), 0);
}

TEST_F(FichiersGraveur, TheListHoldsTheEngFilesOfBothFoldersWithTheirKeys) {
  const ReglagesGraveur a = Autre();
  ASSERT_TRUE(EcritFichierGraveur((installe + "/Wide.eng").c_str(), &a));
  ASSERT_TRUE(EcritFichierGraveur((utilisateur + "Mine.eng").c_str(), &a));
  Ecrit(utilisateur + "notes.txt", "x");
  Ecrit(utilisateur + "Broken.eng", "");
  std::vector<FichierGraveur> liste = ListeFichiersGraveur();
  // The text file is left out by its extension, while the empty .eng file is listed, since the
  // list goes by name and not by content.
  ASSERT_EQ(liste.size(), 3u);
  // The installed folder comes first. Within the user's folder Broken precedes Mine although it
  // was written after it, and names are given without their extension.
  EXPECT_STREQ(liste[0].nom, "Wide");
  EXPECT_FALSE(liste[0].utilisateur);
  EXPECT_STREQ(liste[1].nom, "Broken");
  EXPECT_STREQ(liste[2].nom, "Mine");
  EXPECT_TRUE(liste[2].utilisateur);
  EXPECT_EQ(liste[0].cle, CleReglagesGraveur(&a));
  // Equal settings give equal keys in whichever folder they lie, so a set can be recognised
  // without comparing the records.
  EXPECT_EQ(liste[2].cle, liste[0].cle);
}

TEST_F(FichiersGraveur, ScriptsLoadAndSaveOnlyInsideTheEngraverFolders) {
  const ReglagesGraveur a = Autre();
  ASSERT_TRUE(EcritFichierGraveur((installe + "/Shipped.eng").c_str(), &a));
  ReglagesGraveur r{};
  // A bare name is enough to reach a file in the installed folder.
  EXPECT_EQ(ChargeReglagesGraveur("Shipped.eng", &r), 1);
  EXPECT_EQ(std::memcmp(&r, &a, sizeof r), 0);

  const std::string dehors = dir.Sub("outside.eng");
  ASSERT_TRUE(EcritFichierGraveur(dehors.c_str(), &a));
  // The link itself lies inside the user's folder but leads out of it, so checking the text of the
  // path alone would let it through.
  fs::create_symlink(dehors, utilisateur + "link.eng");
  const std::string echappe = utilisateur + "../../../outside.eng";
  ReglagesGraveur vide{};
  // Covers a full path outside, a climb out of the folder by a full and by a relative path, and
  // the link. The targets of the first two are checked by folder, not by whether a file is there.
  for (const std::string& chemin : {dehors, echappe, std::string("../outside.eng"), std::string("link.eng")}) {
    ReglagesGraveur lu{};
    EXPECT_EQ(ChargeReglagesGraveur(chemin.c_str(), &lu), 0) << chemin;
    // A refused load must not touch the caller's record, which is still all zero.
    EXPECT_EQ(std::memcmp(&lu, &vide, sizeof lu), 0) << chemin;
  }

  EXPECT_EQ(SauveReglagesGraveur("Saved.eng", &a), 1);
  EXPECT_TRUE(fs::exists(utilisateur + "Saved.eng"));
  EXPECT_EQ(SauveReglagesGraveur((utilisateur + "Full.eng").c_str(), &a), 1);
  const std::string ailleurs = dir.Sub("elsewhere.eng");
  // Saving is narrower than loading: the installed folder is refused too, because scripts write
  // only to the user's folder.
  for (const std::string& chemin : {ailleurs, installe + "/Shipped2.eng", std::string(".."), std::string("link.eng")})
    EXPECT_EQ(SauveReglagesGraveur(chemin.c_str(), &a), 0) << chemin;
  EXPECT_FALSE(fs::exists(ailleurs));
  EXPECT_FALSE(fs::exists(installe + "/Shipped2.eng"));

  // With scripts' file access controlled the user is asked each time.
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = 1;
  // The answer is prepared before the call because the question is answered without a dialog. A
  // refusal returns 0 and leaves no file.
  SetReponseConfirmeTexte(0);
  EXPECT_EQ(SauveReglagesGraveur("Asked.eng", &a), 0);
  EXPECT_FALSE(fs::exists(utilisateur + "Asked.eng"));
  EXPECT_NE(std::string(GetDerniereQuestionConfirmee()).find("Engraver"), std::string::npos);
  SetReponseConfirmeTexte(1);
  EXPECT_EQ(SauveReglagesGraveur("Asked.eng", &a), 1);
  // One question for each of the two saves made under control; the saves before them, with control
  // off, asked nothing.
  EXPECT_EQ(GetNbQuestionsConfirmees(), 2);
}

// A name must stay a single file name. Two dots are refused even in the middle, as in x..y, and so
// are the empty name, a slash and a control character such as the tab.
TEST(NomFichierGraveurValide, RefusesNamesThatLeaveTheFolder) {
  struct Cas {
    const char* nom;
    bool valide;
  } cas[] = {{"Wide", true}, {"My set.eng", true}, {"", false}, {"a/b", false}, {"..", false},
             {"x..y", false}, {"/etc/x", false}, {"tab\there", false}};
  for (const Cas& c : cas) EXPECT_EQ(NomFichierGraveurValide(c.nom), c.valide) << c.nom;
}

}  // namespace fichiers_graveur_test
