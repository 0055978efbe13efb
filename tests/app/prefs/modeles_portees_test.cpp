// Staff models: short names, staff and group naming, instrument names of a merged model.
#include "app/prefs/ModelesPortees.h"

#include <gtest/gtest.h>

#include <cstring>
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
#include "support/ScoreHelpers.h"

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
