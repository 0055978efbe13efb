// Stored microtonal keys: the ".mtd" key files written and read back, their names and order,
// hostile lines, the list's filter, and matching and applying a stored key.
#include "engine/instruments/ArmuresMtd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"

namespace {

ArmureRecord CleMtdVide() {
  ArmureRecord k;
  std::memset(&k, 0, sizeof k);
  return k;
}

// Tonic D sharp; E flat, F sharp, A quarter-tone flat at -40 cents, B kind 300 at its 177.
ArmureRecord CleMaqam() {
  ArmureRecord k = CleMtdVide();
  k.toniqueDegre = 1;
  k.toniqueAlteration = 1;
  k.degres[2] = DegreBemol;
  k.degres[3] = DegreDiese;
  k.degres[5] = DegreExplicite;
  k.explicites[5] = {52, -40};
  k.degres[6] = DegreExplicite;
  k.explicites[6] = {300, 177};
  return k;
}

void EcritTexteMtd(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool MemesPasMtd(const ArmureRecord& a, const ArmureRecord& b) {
  for (int d = 0; d < 7; ++d) {
    if (a.degres[d] != b.degres[d]) return false;
    if (a.degres[d] == DegreExplicite &&
        (a.explicites[d].symbole != b.explicites[d].symbole || a.explicites[d].cents != b.explicites[d].cents))
      return false;
  }
  return true;
}

struct ListeModesVide {
  ListeModesVide() { LibereListeModes(); }
  ~ListeModesVide() { LibereListeModes(); }
};

TEST(ArmuresMtd, AWrittenKeyReadsBackWithItsStepsTonicAndTheNameOfItsFile) {
  RessourcesApplication res;
  ListeModesVide liste;
  testsupport::TempFolder dir;
  const ArmureRecord k = CleMaqam();
  const std::string path = dir.File("12-Maqam.mtd");
  ASSERT_TRUE(EcritArmureMtd(path.c_str(), &k));
  std::ifstream in(path);
  const std::string texte((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(texte.find("MicrotonalStart"), std::string::npos);
  EXPECT_NE(texte.find("accidental \"#\""), std::string::npos) << texte;
  EXPECT_NE(texte.find("degree 5 \"microtonal\" 52 -40 \"Quarter-tone flat\""), std::string::npos) << texte;
  EXPECT_NE(texte.find("MicrotonalEnd"), std::string::npos);

  int32_t index = -1, ordre = 0;
  ASSERT_EQ(FiltreFichierMtd(path.c_str(), true, &index, &ordre), 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(ordre, 988);
  const ArmureStockee* e = ArmureStockeeNumero(0);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->nom, "Maqam");
  EXPECT_STREQ(e->armure.nom, "Maqam");
  EXPECT_TRUE(MemesPasMtd(e->armure, k));
  EXPECT_EQ(e->armure.toniqueDegre, 1);
  EXPECT_EQ(e->armure.toniqueAlteration, 1);

  // Microtonal keys are left out when the list's owner does not allow them.
  EXPECT_EQ(LitFichierMtd(path.c_str(), false, &index, &ordre), 0);
  EXPECT_EQ(NbArmuresStockees(), 1);
  // A plain key is listed either way; a flat tonic is written as "b".
  ArmureRecord plain = CleMtdVide();
  plain.toniqueDegre = 6;
  plain.toniqueAlteration = 3;
  plain.degres[6] = DegreBemol;
  const std::string p2 = dir.File("Rast.MTD");
  ASSERT_TRUE(EcritArmureMtd(p2.c_str(), &plain));
  ASSERT_EQ(FiltreFichierMtd(p2.c_str(), false, &index, &ordre), 1);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(ordre, 1000);
  EXPECT_STREQ(ArmureStockeeNumero(1)->nom, "Rast");
  EXPECT_EQ(ArmureStockeeNumero(1)->armure.toniqueAlteration, 3);
  EXPECT_EQ(ArmureStockeeNumero(2), nullptr);
  // Other files and missing ones add nothing.
  EcritTexteMtd(dir.File("notes.txt"), "MicrotonalStart\nbase_note 2\nMicrotonalEnd\n");
  EXPECT_EQ(FiltreFichierMtd(dir.File("notes.txt").c_str(), true, &index, &ordre), 0);
  EXPECT_EQ(FiltreFichierMtd(dir.File("absent.mtd").c_str(), true, &index, &ordre), 0);
  EXPECT_EQ(NbArmuresStockees(), 2);
}

TEST(ArmuresMtd, FileNamesGiveTheOrderAndTheName) {
  struct Cas {
    const char* fichier;
    int32_t ordre;
    const char* nom;
  } cas[] = {
      {"12-Maqam.mtd", 988, "Maqam"}, {"Bayati.mtd", 1000, "Bayati"}, {"3Hijaz.mtd", 997, "Hijaz"},
      {"-5-x.mtd", 1005, "-5-x"},     {"99999999999999-Big.mtd", static_cast<int32_t>(1000 - 1e9), "Big"},
      {"7--a.mtd", 993, "-a"},
  };
  for (const Cas& c : cas) {
    char nom[256];
    EXPECT_EQ(OrdreNomMtd(c.fichier, nom, sizeof nom), c.ordre) << c.fichier;
    EXPECT_STREQ(nom, c.nom) << c.fichier;
  }
}

// Lines a damaged or hostile file may hold, each read into an otherwise empty key.
TEST(ArmuresMtd, HostileLinesAreSkippedOrReadAsNone) {
  ListeModesVide liste;
  testsupport::TempFolder dir;
  struct Cas {
    const char* corps;
    int step;
    uint8_t kind;
    int32_t symbole;
    int16_t cents;
    int tonique;
  } cas[] = {
      {"degree 9 \"sharp\"\ndegree -1 \"flat\"\n", 0, DegreSansSigne, 0, 0, 0},      // steps outside 0..6
      {"degree 2 \"microtonal\" 999 -30 \"x\"\n", 2, DegreExplicite, 0, -30, 0},     // a kind off the list
      {"degree 3 \"microtonal\" 51 99999 \"\"\n", 3, DegreExplicite, 51, 32767, 0},  // cents past 16 bits
      {"degree 4 \"SHARP\"\ndegree 4 \"odd\"\n", 4, DegreDiese, 0, 0, 0},            // an unknown value keeps the step
      {"base_note 12\n", 0, DegreSansSigne, 0, 0, 0},
      {"base_note 4\nMicrotonalEnd\nMicrotonalStart\nbase_note 5\n", 0, DegreSansSigne, 0, 0, 5},  // later blocks win
      {"degree 5 \"microtonal\"", 5, DegreExplicite, 0, 0, 0},                       // cut short
  };
  int n = 0;
  for (const Cas& c : cas) {
    const std::string path = dir.File("k" + std::to_string(n++) + ".mtd");
    EcritTexteMtd(path, std::string("MicrotonalStart\n") + c.corps + "\nMicrotonalEnd\n");
    ArmureRecord k = CleMaqam();
    ASSERT_TRUE(LitArmureMtd(path.c_str(), &k)) << c.corps;
    EXPECT_EQ(k.degres[c.step], c.kind) << c.corps;
    EXPECT_EQ(k.explicites[c.step].symbole, c.symbole) << c.corps;
    EXPECT_EQ(k.explicites[c.step].cents, c.cents) << c.corps;
    EXPECT_EQ(k.toniqueDegre, c.tonique) << c.corps;
    for (int d = 0; d < 8; ++d)
      if (d != c.step) {
        EXPECT_EQ(k.degres[d], 0) << c.corps << " step " << d;
      }
  }
  ArmureRecord k = CleMaqam();
  EXPECT_FALSE(LitArmureMtd(dir.File("absent.mtd").c_str(), &k));
  EXPECT_TRUE(MemesPasMtd(k, CleMaqam())) << "a missing file leaves the key";
}

TEST(ArmuresMtd, AKeyFindsItsStoredEntryByNameStepsOrTransposition) {
  RessourcesApplication res;
  ListeModesVide liste;
  testsupport::TempFolder dir;
  ArmureRecord rast = CleMtdVide();  // on C: E and B a quarter-tone flat
  rast.degres[2] = rast.degres[6] = DegreExplicite;
  rast.explicites[2] = rast.explicites[6] = {52, -50};
  const ArmureRecord maqam = CleMaqam();
  ASSERT_TRUE(EcritArmureMtd(dir.File("1-Maqam.mtd").c_str(), &maqam));
  ASSERT_TRUE(EcritArmureMtd(dir.File("2-Rast.mtd").c_str(), &rast));
  int32_t i, o;
  ASSERT_EQ(LitFichierMtd(dir.File("1-Maqam.mtd").c_str(), true, &i, &o), 1);
  ASSERT_EQ(LitFichierMtd(dir.File("2-Rast.mtd").c_str(), true, &i, &o), 1);

  ArmureRecord k = CleMtdVide();
  std::strcpy(k.nom, "Rast");
  EXPECT_EQ(TrouveArmureStockee(&k), 1) << "by name";
  ArmureRecord parPas = rast;
  EXPECT_EQ(TrouveArmureStockee(&parPas), 1) << "by tonic and steps";
  // Rast moved onto G (B a quarter-tone flat, F a quarter-tone sharp): found by transposition.
  ArmureRecord surSol;
  TransposeArmureMicrotonale(&rast, 4, 2, &surSol);
  surSol.nom[0] = 0;
  EXPECT_EQ(TrouveArmureStockee(&surSol), 1);
  ArmureRecord autre = CleMtdVide();
  autre.degres[3] = DegreExplicite;
  autre.explicites[3] = {51, 50};
  EXPECT_EQ(TrouveArmureStockee(&autre), -1);

  // Applying: a double click takes the stored key as it is; with the tonic kept it moves onto
  // the key's own tonic; else onto the first tonic whose steps are the key's.
  ArmureRecord cible = CleMtdVide();
  ASSERT_TRUE(AppliqueArmureStockee(1, true, false, &cible));
  EXPECT_TRUE(MemesPasMtd(cible, rast));
  cible = CleMtdVide();
  cible.toniqueDegre = 4;
  ASSERT_TRUE(AppliqueArmureStockee(1, false, true, &cible));
  EXPECT_TRUE(MemesPasMtd(cible, surSol));
  EXPECT_EQ(cible.toniqueDegre, 4);
  ArmureRecord cherche = surSol;
  cherche.toniqueDegre = 0;  // the steps of Rast on G, with the tonic elsewhere
  ASSERT_TRUE(AppliqueArmureStockee(1, false, false, &cherche));
  EXPECT_EQ(cherche.toniqueDegre, 4);
  EXPECT_TRUE(MemesPasMtd(cherche, surSol));
  EXPECT_STREQ(cherche.nom, "Rast");
  EXPECT_FALSE(AppliqueArmureStockee(2, false, false, &cherche));
}

}  // namespace
