// Staff models: short names, staff and group naming, instrument names of a merged model.
#include "app/prefs/ModelesPortees.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/instruments/Instruments.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/StylesTexte.h"
#include "engine/files/EcritureNative.h"
#include "engine/files/FluxMemoire.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/TableMesures.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "support/ScoreHelpers.h"
#include "support/ScoreRecords.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

std::string Abrege(const char* name, int16_t letters) {
  char out[256];
  AbregeNomPortee(name, letters, out);
  return out;
}

std::string Nom(PorteeHandle staff) {
  char buffer[256];
  CopieNomPortee(staff, buffer);
  return buffer;
}

std::string Court(PorteeHandle staff) { return std::string((*staff)->shortName); }

TEST(ModelesPortees, ShortNames) {
  RessourcesApplication res;
  struct Cas {
    const char* name;
    int16_t letters;
    const char* expected;
  } cas[] = {
      {"Clarinette Bb", 5, "Clar. Bb"},
      {"Flute alto", 5, "Flute "},       // a five-letter word stays whole, lower-case words go
      {"Violin", 5, "Viol."},
      {"Baritone", 5, "Bar."},            // a last kept vowel goes too
      {"Violoncello", 5, "Vc."},          // from the abbreviation list
      {"Violoncello 2", 5, "Vc. 2"},
      {"Oboe", 3, "Ob."},
      {"\xC3\x89" "tienne", 3, "\xC3\x89" "t."},  // characters, not bytes
      {"\xC3\xA9" "cho Cor", 5, "Cor"},
      {"Cor", 2, "C."},                   // with two letters no vowel is dropped
      {"  ", 5, ""},
  };
  for (const Cas& c : cas) EXPECT_EQ(Abrege(c.name, c.letters), c.expected) << c.name;
  char out[256];
  EXPECT_FALSE(ChercheAbreviation("Violoncellos", 0, 12, out));  // the word exactly, not a prefix
  EXPECT_TRUE(ChercheAbreviation("Violoncellos", 0, 11, out));
  EXPECT_STREQ(out, "Vc.");
  EXPECT_FALSE(ChercheAbreviation("Viola", 0, 5, out));
}

class Naming : public ::testing::Test {
 protected:
  void SetUp() override { score = NouvellePartition(nullptr); }
  void TearDown() override { LiberePartition(score); }
  PorteeHandle Ajoute(const char* name, const char* snam = nullptr) {
    PorteeHandle staff = CreePortee(score, 0);
    SetNomPortee(staff, name);
    if (snam != nullptr) SetProprieteNomPortee(staff, FourCC("Snam"), snam);
    return staff;
  }
  RessourcesApplication res;
  PartitionHandle score = nullptr;
};

TEST_F(Naming, EqualNamesAreNumberedInStaffOrder) {
  PorteeHandle a = Ajoute("Violin");
  PorteeHandle b = Ajoute("Flute 2");
  PorteeHandle c = Ajoute("x", "Violin 2");  // from a model: reduced to Violin first
  PorteeHandle d = Ajoute("Violin");
  SetProprieteNomPortee(d, FourCC("Usnm"), "");
  PorteeHandle e = Ajoute("Piano");
  NommePorteesModele(score);
  EXPECT_EQ(Nom(a), "Violin 1");
  EXPECT_EQ(Nom(c), "Violin 2");
  EXPECT_EQ(Nom(b), "Flute");
  EXPECT_EQ(Nom(d), "Violin");  // named by the user
  EXPECT_EQ(Nom(e), "Piano");
  EXPECT_EQ(Court(a), "Viol. 1");
  EXPECT_EQ(Court(c), "Viol. 2");
  EXPECT_EQ(Court(e), "Pno.");
}

TEST_F(Naming, GroupsTakeTheirFirstStaffsGroupName) {
  PorteeHandle a = Ajoute("A");
  Ajoute("B");
  PorteeHandle c = Ajoute("C");
  Ajoute("D");
  SetProprieteNomPortee(a, FourCC("Sgrp"), "Strings");
  SetProprieteNomPortee(c, FourCC("Sgrp"), "Strings");
  ASSERT_GE(AjouteGroupePortees(score, SigneAccolade, 1, 0, 1, 0, "x", "x"), 0);
  ASSERT_GE(AjouteGroupePortees(score, SigneAccolade, 1, 2, 3, 0, "Keep", ""), 0);
  ASSERT_GE(AjouteGroupePortees(score, SigneAccolade, 1, 1, 2, 0, "Keep", ""), 0);
  NommeGroupesModele(score);
  EXPECT_STREQ(GetGroupePortees(score, 0)->Title, "Strings 1");
  EXPECT_STREQ(GetGroupePortees(score, 0)->ShortTitle, "Str. 1");
  EXPECT_STREQ(GetGroupePortees(score, 1)->Title, "Strings 2");
  EXPECT_STREQ(GetGroupePortees(score, 1)->ShortTitle, "");  // had no short name
  EXPECT_STREQ(GetGroupePortees(score, 2)->Title, "Keep");
}

TEST_F(Naming, ModelInstrumentsTakeFreeNames) {
  PartitionHandle model = NouvellePartition(nullptr);
  auto slot = [](PartitionHandle s, const char* name, bool used = true) {
    const int16_t n = CreeInstrumentNumero(s, 1, name, 0);
    ASSERT_GE(n, 0);
    (*s)->instruments[n].enService = used ? 1 : 0;
  };
  slot(score, "Piano");
  slot(score, "Piano-2");
  slot(score, "Harp", false);
  slot(model, "Piano");
  slot(model, "Harp");
  slot(model, "Oboe");
  slot(model, "Oboe");
  RenommeInstrumentsModele(model, score);
  std::vector<std::string> names;
  for (int16_t i = static_cast<int16_t>((*model)->instrumentCount - 4); i < (*model)->instrumentCount; ++i)
    names.push_back((*model)->instruments[i].nom);
  EXPECT_EQ(names, (std::vector<std::string>{"Piano-3", "Harp", "Oboe-2", "Oboe"}));
  LiberePartition(model);
}

TEST_F(Naming, TitleModesBecomeUniform) {
  struct Cas {
    std::vector<int16_t> modes;
    int16_t expected;
  } cas[] = {{{0, 0, 1, 2}, 0}, {{0, 1, 2}, 2}, {{1, 1, 2, 0}, 1}, {{2, 1}, 2}};
  for (const Cas& c : cas) {
    SupprimeToutesPortees(score);
    for (int16_t m : c.modes) (*Ajoute("S"))->fichier.TitlePrintMode = m;
    UniformiseModesTitres(score);
    for (int16_t i = 0; i < (*score)->staffCount; ++i)
      EXPECT_EQ((*(*score)->staves[i])->fichier.TitlePrintMode, c.expected);
  }
}

}  // namespace

namespace {

// A score of `mesures` measures with staves of those names, each playing its own instrument.
PartitionHandle ScoreDePortees(int16_t mesures, std::initializer_list<const char*> noms,
                               std::initializer_list<const char*> instruments) {
  PartitionHandle s = testsupport::NewScoreOfMeasures(mesures);
  std::vector<const char*> inst(instruments);
  int16_t k = 0;
  for (const char* nom : noms) {
    PorteeHandle staff = CreePortee(s, 0);
    SetNomPortee(staff, nom);
    const int16_t n = CreeInstrumentNumero(s, 1, inst[static_cast<size_t>(k++) % inst.size()], 0);
    (*staff)->instrumentIndex = n;
    (*staff)->instrument = &(*s)->instruments[n];
  }
  return s;
}

std::vector<std::string> Noms(PartitionHandle s) {
  std::vector<std::string> noms;
  for (int16_t i = 0; i < (*s)->staffCount; ++i) noms.push_back(Nom((*s)->staves[i]));
  return noms;
}

TEST(AjoutModele, TheModelsStavesGoAfterTheGroupWithDistinctNames) {
  RessourcesApplication res;
  PartitionHandle cible = ScoreDePortees(12, {"Violin", "Cello"}, {"Piano", "Piano-2"});
  PartitionHandle modele = ScoreDePortees(4, {"Violin 2", "Flute", "Gen"}, {"Piano", "Flute"});
  (*(*modele)->staves[2])->origin = 3;  // generated: left out
  ASSERT_GE(AjouteGroupePortees(modele, SigneCrochet, 1, 0, 1, 0, "Band", ""), 0);
  const int16_t dernier = AjouteModelePortees(cible, modele, "Duo", 0, 1);
  EXPECT_EQ(dernier, 2);
  EXPECT_EQ((*modele)->measureCount, 12);
  EXPECT_EQ(Noms(cible), (std::vector<std::string>{"Violin 1", "Violin 2", "Flute", "Cello"}));
  char buffer[256];
  ASSERT_TRUE(GetProprieteNomPortee((*cible)->staves[2], FourCC("Name"), buffer));
  EXPECT_STREQ(buffer, "Duo (b)");
  ASSERT_TRUE(GetProprieteNomPortee((*cible)->staves[1], FourCC("Sgrp"), buffer));
  EXPECT_STREQ(buffer, "Band");
  const InstrumentRecord* violon = (*(*cible)->staves[1])->instrument;
  ASSERT_NE(violon, nullptr);
  EXPECT_STREQ(violon->nom, "Piano-3");
  // The model's group is shifted to its staves.
  const GroupePortees* g = nullptr;
  for (int16_t i = 0; GetGroupePortees(cible, i) != nullptr; ++i) g = GetGroupePortees(cible, i);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->StaffBegin, 1);
  EXPECT_EQ(g->StaffEnd, 2);
  LiberePartition(modele);
  LiberePartition(cible);
}

void LibereDocument(DocumentPartition* d) {
  while (d->scoreCount > 0) SupprimePartitionDuDocument(d, d->scores[0]);
  LibereChampsFichierDocument(&d->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(d));
}

DocumentPartition* DocumentDePortees(std::initializer_list<const char*> noms) {
  DocumentPartition* d = NouvelEnregistrementDocument();
  PartitionHandle s = NouvellePartition(d);
  AjouteMesuresFin(s, 4);
  (*s)->measureCount = 4;
  for (const char* nom : noms) SetNomPortee(CreePorteeAvecClef(s, 0, 1, false), nom);
  return d;
}

TEST(AjoutModele, AModelFileIsReadAndMerged) {
  RessourcesApplication res;
  testsupport::TempFolder dossier;
  const std::string chemin = dossier.path + "/Winds.mus";
  DocumentPartition* modele = DocumentDePortees({"Oboe", "Oboe"});
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
  ASSERT_TRUE(WriteNativeScore(modele, false, 0, 0, false, false));
  CloseFile();
  LibereDocument(modele);

  DocumentPartition* d = DocumentDePortees({"Piano"});
  EXPECT_EQ(AjouteModelePorteesFichier(d, "/nonexistent/Model.mus", -1, 1), -1);
  EXPECT_EQ((*d->currentScore)->staffCount, 1);
  EXPECT_EQ(AjouteModelePorteesFichier(d, chemin.c_str(), -1, 1), 2);
  EXPECT_EQ(Noms(d->currentScore), (std::vector<std::string>{"Piano", "Oboe 1", "Oboe 2"}));
  char buffer[256];
  ASSERT_TRUE(GetProprieteNomPortee((*d->currentScore)->staves[2], FourCC("Name"), buffer));
  EXPECT_STREQ(buffer, "Winds (b)");
  LibereDocument(d);
}

}  // namespace

namespace {

TEST(ListeModeles, RowsAndFileFilter) {
  RessourcesApplication res;
  PartitionHandle s = testsupport::NewScoreOfMeasures(2);
  SetNomPortee(CreePortee(s, 0), "Piano\tright");
  PorteeHandle gauche = CreePortee(s, 0);  // joined to the staff above: no row of its own
  (*(*s)->staves[0])->joinToNext = 1;
  (*(*s)->staves[0])->groupRole = RoleGroupeActif;
  (*gauche)->groupRole = RoleGroupeActif;
  PorteeHandle sansNom = CreePortee(s, 0);
  SetNomPortee(sansNom, "");
  PorteeHandle propriete = CreePortee(s, 0);
  SetNomPortee(propriete, "");
  SetProprieteNomPortee(propriete, FourCC("Name"), "Tuba (a)");
  std::vector<int16_t> rows;
  EXPECT_EQ(LignesListePortees(s, &rows), (std::vector<std::string>{"Piano right", "<...>", "Tuba (a)"}));
  EXPECT_EQ(rows, (std::vector<int16_t>{0, 2, 3}));
  LiberePartition(s);

  struct Cas {
    const char* path;
    bool accepted;
    const char* name;
  } cas[] = {{"/a/Staves/Strings.mus", true, "Strings"}, {"Brass.STA", true, "Brass"}, {"x/Choir.mu3", true, "Choir"},
             {"Band.vor", true, "Band"},   {"notes.txt", false, ""},       {".mus", false, ""},
             {"/a.b/Piano", false, ""}};
  for (const Cas& c : cas) {
    char name[256];
    EXPECT_EQ(FiltreFichierModele(c.path, name), c.accepted) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
  }
}

}  // namespace
