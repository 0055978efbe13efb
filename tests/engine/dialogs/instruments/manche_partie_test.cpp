// The neck dialog of a fretted part: the strings switched, raised and lowered, set by a click
// on the staff, written back in column order; the neck files it reads and writes and the
// instrument neck it exports.
#include "engine/dialogs/instruments/DialogueInstrument.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/score/PorteeList.h"
#include "engine/diagrams/Manches.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

class MancheDialogue : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::TempFolder dossier;
  ObservateursModele avant{};
  DocumentUnePartition doc;
  PorteeHandle staff = nullptr;

  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    avant = Observateurs();
    ObservateursModele t = avant;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    LibereNecks();
    staff = CreePorteeAvecClef(doc.score, TypePorteeTablature, 1, false);
    ASSERT_NE(staff, nullptr);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstalleRappelsDialoguesPartie(RappelsDialoguesPartie{});
    LibereNecks();
    InstalleObservateurs(avant);
  }
  TablatureRecord** Part() { return GetPartStaffRecord(staff); }
  DonneesFrettees* D() { return DonneesFretteesPartie(*Part()); }
  bool Lance(testsupport::ScriptDialogue& s) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return DialogueManche(Part());
  }
  std::vector<int16_t> Hauteurs() {
    std::vector<int16_t> v;
    for (int i = 0; i < (*Part())->stringCount; ++i) v.push_back(D()->strings[i].pitch);
    return v;
  }
  void Ecrit(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
};

// The mouse at a point of the staff item (local coordinates from its top left).
void SourisSurPortee(DialogPtr d, int16_t h, int16_t v) {
  Rect r{};
  GetItemRect(d, 3, &r);
  Point p{static_cast<int16_t>(r.top + v), static_cast<int16_t>(r.left + h)};
  p.h = static_cast<int16_t>(p.h - d->window.port.portRect.left + d->window.port.globalOrigin.h);
  p.v = static_cast<int16_t>(p.v - d->window.port.portRect.top + d->window.port.globalOrigin.v);
  UpdatePlatformInputState(0, p, 0);
}

}  // namespace

// Switching string 3 of 6 off gives 5 strings, the former strings 4 to 6 moving up; "+" and
// "-" move a string by a semitone and switch it on; Cancel changes nothing.
TEST_F(MancheDialogue, OkWritesTheEnabledStringsInColumnOrder) {
  D()->strings[3].fretCount = 19;
  testsupport::ScriptDialogue annule;
  annule.pas = {{15, nullptr}, {10, nullptr}, {2, nullptr}};
  EXPECT_FALSE(Lance(annule));
  EXPECT_EQ(Hauteurs(), (std::vector<int16_t>{64, 59, 55, 50, 45, 40}));

  testsupport::ScriptDialogue s;
  // string 3 off; string 1 up; string 6 down twice; string 8 (beyond the count) up: on at 37
  s.pas = {{15, nullptr}, {10, nullptr}, {26, nullptr}, {26, nullptr}, {31, nullptr}, {1, nullptr}};
  ASSERT_TRUE(Lance(s));
  EXPECT_EQ(Hauteurs(), (std::vector<int16_t>{65, 59, 50, 45, 38, 37}));
  EXPECT_EQ(D()->strings[2].fretCount, 19);  // the fourth string's values moved with it
}

// A click on the staff sets the column's string to the written natural under it; a click left
// of the first column or right of the sixteenth changes nothing.
TEST_F(MancheDialogue, AClickOnTheStaffSetsTheStringUnderIt) {
  // Column i's centre lies 41 + 24 i right of the item's left; the bottom line (E4) 84 below
  // its top, the lines 6 apart.
  struct Cas {
    int16_t h, v;
    std::vector<int16_t> attendu;
  };
  const std::vector<int16_t> guitare{64, 59, 55, 50, 45, 40};
  const Cas cas[] = {
      {41 + 24, 72, {64, 71, 55, 50, 45, 40}},           // string 2 on the middle line: B4
      {41 + 4, 69, {72, 59, 55, 50, 45, 40}},            // string 1 in the space above the middle line: C5
      {10, 60, guitare},                                 // left of the first column
      {41 + 24 * 16 + 2, 60, guitare},                   // right of the sixteenth
      {41 + 24 * 7, 90, {64, 59, 55, 50, 45, 40, 60}},   // column 8 on C4's ledger line
  };
  for (const Cas& c : cas) {
    (*Part())->stringCount = 6;
    for (int i = 0; i < 6; ++i) D()->strings[i] = CordeFrettee{guitare[static_cast<size_t>(i)], 24, 0};
    testsupport::ScriptDialogue s;
    s.pas = {{3, [&](DialogPtr d) { SourisSurPortee(d, c.h, c.v); }}, {1, nullptr}};
    ASSERT_TRUE(Lance(s));
    EXPECT_EQ(Hauteurs(), c.attendu) << c.h << "," << c.v;
  }
}

// Neck files: written and read back; the older form gives every string its first value and
// keeps the neck number; a neck number above 100 reads 0; 17 strings or a short file leave the
// description as it was.
TEST_F(MancheDialogue, NeckFilesReadBackAndTheOlderFormKeepsTheNeckNumber) {
  DescriptionManche d{};
  d.stringCount = 4;
  const int16_t cordes[4][3] = {{67, 12, 0}, {60, 12, 0}, {64, 12, 0}, {69, 12, 5}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) d.strings[i][k] = cordes[i][k];
  d.neckNumber = 3;
  const std::string gaf = dossier.path + "/neck.gaf";
  ASSERT_TRUE(EcritFichierGaf(gaf.c_str(), &d));
  DescriptionManche lu{};
  ASSERT_TRUE(LitFichierGaf(gaf.c_str(), &lu));
  EXPECT_EQ(lu.stringCount, 4);
  EXPECT_EQ(lu.strings[3][2], 5);
  EXPECT_EQ(lu.strings[1][0], 60);
  EXPECT_EQ(lu.neckNumber, 3);

  const std::string ancien = dossier.path + "/old.gaf";
  Ecrit(ancien, {0, 22, 0, 3, 0, 40, 0, 45, 0, 50});
  DescriptionManche vieux = lu;
  ASSERT_TRUE(LitFichierGaf(ancien.c_str(), &vieux));
  EXPECT_EQ(vieux.stringCount, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(vieux.strings[i][0], 40 + 5 * i);
    EXPECT_EQ(vieux.strings[i][1], 22);
    EXPECT_EQ(vieux.strings[i][2], 0);
  }
  EXPECT_EQ(vieux.neckNumber, 3);

  const std::string grand = dossier.path + "/big.gaf";
  Ecrit(grand, {0x99, 0x60, 0, 1, 0, 40, 0, 24, 0, 0, 0, 150});
  ASSERT_TRUE(LitFichierGaf(grand.c_str(), &vieux));
  EXPECT_EQ(vieux.neckNumber, 0);

  for (const std::vector<uint8_t>& mauvais : {std::vector<uint8_t>{0x99, 0x60, 0, 17},
                                               std::vector<uint8_t>{0x99, 0x60, 0, 2, 0, 40, 0, 24},
                                               std::vector<uint8_t>{0x12, 0x34, 0, 1, 0, 40}}) {
    const std::string f = dossier.path + "/bad.gaf";
    Ecrit(f, mauvais);
    DescriptionManche garde = lu;
    EXPECT_FALSE(LitFichierGaf(f.c_str(), &garde));
    EXPECT_EQ(garde.stringCount, lu.stringCount);
    EXPECT_EQ(garde.strings[3][2], 5);
  }
  EXPECT_FALSE(LitFichierGaf((dossier.path + "/none.gaf").c_str(), &lu));
}

// The exported instrument neck reads back as a neck of that many strings, its ID the time of
// the export, its name the file's.
TEST_F(MancheDialogue, TheExportedNeckReadsBackWithTheTimeAsItsID) {
  DescriptionManche d{};
  DescriptionDePartie(Part(), &d);
  EXPECT_EQ(d.stringCount, 6);
  d.extra = static_cast<uint8_t>(-12);
  const std::string nck = dossier.path + "/mynewinstrument.nck";
  const int32_t avantT = static_cast<int32_t>(std::time(nullptr));
  ASSERT_TRUE(ExporteNeckManche(nck.c_str(), &d));
  NeckRecord n{};
  ASSERT_TRUE(LitFichierNeck(nck.c_str(), "mynewinstrument.nck", &n));
  EXPECT_GE(n.ID, avantT);
  EXPECT_LE(n.ID, static_cast<int32_t>(std::time(nullptr)));
  EXPECT_EQ(n.stringCount, 6);
  EXPECT_EQ(n.strings[5].Pch, 40);
  EXPECT_EQ(n.Transpose, -12);
  EXPECT_STREQ(n.Name, "mynewinstrument");
}
