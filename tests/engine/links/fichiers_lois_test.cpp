/*
 * Saves a staff's rules to a file and loads them into another staff, checking both the fields and
 * the raw bytes. A rule in memory holds the index of an instrument in the score, while the file
 * holds the instrument's number, so loading has to find or make that instrument. Files that are
 * refused must leave the staff's rules as they were. Warnings reach the tests through a callback
 * that fills a global list, emptied in SetUp.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/stream/ChampsFlux.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/FichiersLois.h"
#include "links_fixture.h"
#include "support/TempFolder.h"

namespace {

std::vector<std::string> gAvertissements;
void Avertit(const char* t) { gAvertissements.push_back(t); }

class FichiersLois : public LinksFixture {
 protected:
  testsupport::TempFolder dossier;
  void SetUp() override {
    gAvertissements.clear();
    RappelsFichiers r{};
    r.avertissement = Avertit;
    InstalleRappelsFichiers(r);
    MakeScore(2);
  }
  void TearDown() override {
    InstalleRappelsFichiers(RappelsFichiers{});
    LinksFixture::TearDown();
  }
  // Gives an empty vector when the file can't be opened, so the size is checked before bytes are
  // read by index.
  std::vector<uint8_t> Octets(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
  }
  void Ecrit(const std::string& p, const std::vector<uint8_t>& b) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // Two rules: one playing instrument 57 of the score, one without instrument.
  PorteeHandle StaffWithRules() {
    PorteeHandle s = Staff();
    // Returns the index of the instrument in the score, not its number 57; that index is what
    // AppliedInstrument stores.
    int16_t k = CreeInstrumentNumero(score, 57, "Trumpet", 0);
    EXPECT_GE(k, 0);
    EXPECT_EQ(NouvelleLoi(s), 0);
    LoiRecord* r = GetLoiPortee(s, 0);
    std::strcpy(r->Title, "Loud");
    r->PitchCriterion = 64;
    r->AppliedInstrument = k;
    r->AppliedMaxVelocity = 120;
    EXPECT_EQ(NouvelleLoi(s), 1);
    r = GetLoiPortee(s, 1);
    std::strcpy(r->Title, "Soft");
    r->ShapeCriterion = 5;
    r->AppliedInstrument = -1;
    return s;
  }
};

TEST_F(FichiersLois, RoundTripsAndMakesMissingInstruments) {
  PorteeHandle s = StaffWithRules();
  std::string p = dossier.File("rules.lex");
  ASSERT_TRUE(ExporteLoisFichier(s, p.c_str()));
  std::vector<uint8_t> b = Octets(p);
  ASSERT_GE(b.size(), 8u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "Lex2");
  // The header is 8 bytes, with two-byte values high byte first: tag at 0, version at 4, rule
  // count at 6.
  EXPECT_EQ(b[4] * 256 + b[5], 0x9960);
  EXPECT_EQ(b[6] * 256 + b[7], 2);
  // The last rule ends with its instrument number -1.
  EXPECT_EQ(std::vector<uint8_t>(b.end() - 4, b.end()), std::vector<uint8_t>(4, 0xFF));

  PorteeHandle t = Staff();
  // A rule already on the target staff tells replacing from adding: after the load the count is 2,
  // not 3.
  ASSERT_EQ(NouvelleLoi(t), 0);
  ASSERT_EQ(ImporteLoisFichier(t, p.c_str()), kLoisImportees);
  ASSERT_EQ((*t)->ruleCount, 2);
  EXPECT_STREQ(GetLoiPortee(t, 0)->Title, "Loud");
  EXPECT_EQ(GetLoiPortee(t, 0)->PitchCriterion, 64);
  EXPECT_EQ(GetLoiPortee(t, 0)->AppliedMaxVelocity, 120);
  EXPECT_EQ(GetLoiPortee(t, 0)->AppliedInstrument, GetLoiPortee(s, 0)->AppliedInstrument);
  EXPECT_EQ(GetLoiPortee(t, 1)->ShapeCriterion, 5);
  EXPECT_EQ(GetLoiPortee(t, 1)->AppliedInstrument, -1);
  ASSERT_TRUE(ExporteLoisFichier(t, dossier.File("again.lex").c_str()));
  // Writing the loaded rules gives the same bytes, so saved fields not checked above survive too.
  EXPECT_EQ(Octets(dossier.File("again.lex")), b);

  // Into a score that lacks instrument 57: it is made, named by the rule's title.
  int16_t avant = CompteInstrumentsUtilises(score);
  (*score)->instruments[GetLoiPortee(s, 0)->AppliedInstrument].numero = 58;
  ASSERT_EQ(ImporteLoisFichier(t, p.c_str()), kLoisImportees);
  EXPECT_EQ(CompteInstrumentsUtilises(score), avant + 1);
  const InstrumentRecord& cree = (*score)->instruments[GetLoiPortee(t, 0)->AppliedInstrument];
  EXPECT_EQ(cree.numero, 57);
  EXPECT_STREQ(cree.nom, "Loud");
  EXPECT_TRUE(gAvertissements.empty());
}

TEST_F(FichiersLois, OldAndForeignFiles) {
  PorteeHandle s = StaffWithRules();
  std::string p = dossier.File("rules.lex");
  ASSERT_TRUE(ExporteLoisFichier(s, p.c_str()));
  std::vector<uint8_t> b = Octets(p);

  PorteeHandle t = Staff();
  ASSERT_EQ(NouvelleLoi(t), 0);
  std::strcpy(GetLoiPortee(t, 0)->Title, "Kept");
  struct Cas {
    std::vector<uint8_t> octets;
  } refuses[] = {
      {{'L', 'e', 'x', '3', 0, 0, 0, 0}},
      {{'M', 'T', 'h', 'd'}},
      {{}},
      {{'L', 'e', 'x', '2', 0, 0, 0x7F, 0xFF, 1, 2, 3}},  // a count past the bytes left
      {{'L', 'e', 'x', '2', 0, 0, 0xFF, 0xFF}},           // a negative count
  };
  for (const Cas& c : refuses) {
    // Emptied for each file, so that the comparison below also proves one warning per refusal.
    gAvertissements.clear();
    Ecrit(p, c.octets);
    EXPECT_EQ(ImporteLoisFichier(t, p.c_str()), kLoisFichierInvalide);
    EXPECT_EQ(gAvertissements, std::vector<std::string>{"This is not a valid rules file"});
    ASSERT_EQ((*t)->ruleCount, 1);
    EXPECT_STREQ(GetLoiPortee(t, 0)->Title, "Kept");
  }
  // A file that can't be opened has its own result, apart from a file whose content is refused.
  EXPECT_EQ(ImporteLoisFichier(t, dossier.File("missing.lex").c_str()), kLoisFichierIllisible);

  // A 'Lex1' file has no version field; its records are read at version 1856.
  ASSERT_TRUE(OuvreFichier(p.c_str(), "wb"));
  WriteBlock("Lex1", 4);
  WriteShort(1);
  // The write version is global and the call returns the one in force before, which is put back
  // once the record is written.
  int32_t avant = SetWriteVersion(1856);
  WriteLoi(GetLoiPortee(s, 1));
  SetWriteVersion(avant);
  // The instrument number follows the record as four bytes; -1 stands for no instrument.
  WriteLong(-1);
  ASSERT_EQ(CloseFile(), 0);
  gAvertissements.clear();
  EXPECT_EQ(ImporteLoisFichier(t, p.c_str()), kLoisImportees);
  EXPECT_TRUE(gAvertissements.empty());
  ASSERT_EQ((*t)->ruleCount, 1);
  EXPECT_STREQ(GetLoiPortee(t, 0)->Title, "Soft");
  EXPECT_EQ(GetLoiPortee(t, 0)->ShapeCriterion, 5);
}

}  // namespace
