/*
 * Checks the table that gives each lyric pass of a measure the line it is written on. The first
 * test runs the table operations on plain vectors. The fixture tests apply them to measures of an
 * eight-bar score and read back the table, the lyric text and the line look-up. The last test
 * checks which measures a click covers when there is a selection.
 */
#include "engine/editing/PassagesParoles.h"

#include <gtest/gtest.h>

#include "support/TexteParoles.h"

#include <string>
#include <vector>

#include "engine/editing/LignesParoles.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TimeModel.h"
#include "support/ScoreFixture.h"

namespace {

// Builds a full table from its first entries. A pass without a line holds -(p + 1), so Table({0,
// 1}) leaves pass 2 at -3. `debut` must not be longer than the table, since std::copy does no
// bounds check.
std::vector<int16_t> Table(std::vector<int16_t> debut) {
  std::vector<int16_t> t(NbPassagesParoles);
  for (int16_t p = 0; p < NbPassagesParoles; ++p) t[p] = static_cast<int16_t>(-(p + 1));
  std::copy(debut.begin(), debut.end(), t.begin());
  return t;
}

TEST(TableLignesParoles, OperationsOnOneTable) {
  std::vector<int16_t> jusqua255(NbPassagesParoles);
  for (int16_t p = 0; p < NbPassagesParoles; ++p) jusqua255[p] = p;
  struct Cas {
    const char* what;
    std::vector<int16_t> avant;
    int16_t operation, line;
    std::vector<int16_t> apres;
  } cas[] = {
      {"insert line 1", Table({0, 1, 2, -4}), InsereLigneParoles, 1, Table({0, 2, 3, -4})},
      {"insert past every line", Table({0, 1}), InsereLigneParoles, 5, Table({0, 1})},
      {"remove line 1", Table({0, 1, 2}), RetireLigneParoles, 1, Table({0, -2, 1})},
      {"remove a line no pass has", Table({0, 2, 3}), RetireLigneParoles, 1, Table({0, 1, 2})},
      {"fill", Table({-1, 0, -1, 1}), ComplePassagesParoles, 0, jusqua255},
      {"renumber", Table({2, -1, 5}), RenumeroteLignesParoles, 0, Table({0, -1, 1})},
      // a table of zeros is one line per pass
      {"zeros", std::vector<int16_t>(NbPassagesParoles, 0), InsereLigneParoles, 255, [] {
         std::vector<int16_t> t(NbPassagesParoles);
         for (int16_t p = 0; p < NbPassagesParoles; ++p) t[p] = p;
         t[255] = 256;
         return t;
       }()},
  };
  for (Cas& c : cas) {
    SCOPED_TRACE(c.what);
    ModifieTableLignesParoles(c.avant.data(), c.operation, c.line);
    EXPECT_EQ(c.avant, c.apres);
  }
}

class PassagesParoles : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  void SetUp() override {
    MakeScore(8);
    staff = AddStaff();
  }
  std::vector<int16_t> Debut(int16_t measure) {
    const int16_t* t = GetTableLignesParoles(staff, measure);
    return t ? std::vector<int16_t>(t, t + 4) : std::vector<int16_t>{};
  }
};

TEST_F(PassagesParoles, ARangeChangesOnlyItsMeasures) {
  ASSERT_TRUE(InsertToolAction(score, staff, 0, nullptr, nullptr, 0, 0, 0, -1));
  RazTableLignesParoles(staff, 0);
  EXPECT_FALSE(ModifieLignesParoles(score, staff, InsereLigneParoles, 4, 4, 1));
  const std::vector<int16_t> identite{0, 1, 2, 3}, inseree{0, 2, 3, 4};
  for (int16_t m : {0, 3, 5, 7}) EXPECT_EQ(Debut(m), identite) << m;
  EXPECT_EQ(Debut(4), inseree);
  EXPECT_GE(GetIndexReglagePorteeMesure(staff, 4), 0);
  // Measure 5 gets an entry although it is outside the range: it brings back the table that was in
  // force before measure 4.
  EXPECT_GE(GetIndexReglagePorteeMesure(staff, 5), 0);
  // an operation that changes nothing leaves no entries behind
  EXPECT_TRUE(ModifieLignesParoles(score, staff, RenumeroteLignesParoles, 1, 2, 0));
  EXPECT_LT(GetIndexReglagePorteeMesure(staff, 1), 0);
  EXPECT_LT(GetIndexReglagePorteeMesure(staff, 3), 0);
}

TEST_F(PassagesParoles, TheLyricsKeepTheirPassesOnTheNewLines) {
  ASSERT_TRUE(InsertToolAction(score, staff, 0, nullptr, nullptr, 0, 0, 0, -1));
  (*staff)->lyricsFlag = 1;
  const std::string texte = "la/li/lo/lu/";
  SetScoreTextElement(staff, 1, texte.data(), static_cast<int32_t>(texte.size()), nullptr, true);
  auto Lu = [&] {
    return testsupport::TexteParoles(staff, 1, true);
  };
  ASSERT_EQ(Lu().substr(0, texte.size()), texte);
  ModifieLignesParoles(score, staff, InsereLigneParoles, 1, 1, 0);
  EXPECT_EQ(Lu().substr(0, texte.size()), texte);
  EXPECT_EQ(GetLignePassageParoles(staff, 1, 0), 1);
  EXPECT_EQ(GetLignePassageParoles(staff, 2, 0), 0);
}

// The selection ends one time unit before bar 5 starts, so it covers bars 2 to 4. A click on bar 3
// gives 2 to 4; a click on bar 6 gives 6 to 6.
TEST_F(PassagesParoles, AClickOutsideTheSelectionWorksOnItsMeasureAlone) {
  (*score)->selectionStart = GetTempsDebutMesure(score, 2);
  (*score)->selectionEnd = GetTempsDebutMesure(score, 5) - 1;
  struct Cas {
    int16_t clicked, first, last;
  } cas[] = {{3, 2, 4}, {2, 2, 4}, {6, 6, 6}, {0, 0, 0}};
  for (const Cas& c : cas) {
    int16_t a = -1, b = -1;
    PlageLignesParoles(score, c.clicked, &a, &b);
    EXPECT_EQ(a, c.first) << c.clicked;
    EXPECT_EQ(b, c.last) << c.clicked;
  }
}

}  // namespace
