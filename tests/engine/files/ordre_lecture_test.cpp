#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/OrdreLecture.h"
#include "engine/score/Document.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/ReglagesPortee.h"
#include "support/ScoreFixture.h"

namespace {

constexpr int32_t L = 161280;  // one 4/4 measure

class OrdreTexte : public ScoreFixture {
 protected:
  bool Lit(const std::string& texte) {
    return SetOrdreJeuTexte(score, texte.data(), static_cast<int32_t>(texte.size()), nullptr);
  }
  std::vector<int32_t> Champ(int32_t EntreeOrdreJeu::*champ) {
    std::vector<int32_t> out;
    const auto* e = reinterpret_cast<const EntreeOrdreJeu*>(*(*score)->playOrder);
    for (int32_t i = 0; i < (*score)->playOrderCount; ++i) out.push_back(e[i].*champ);
    return out;
  }
  std::string Texte() {
    Handle h = GetOrdreJeuTexte(score, nullptr);
    std::string s = h ? std::string(reinterpret_cast<const char*>(*h)) : "(null)";
    IxelDisposeHandle(h);
    return s;
  }
  void TearDown() override {
    if (score) IxelDisposeHandle((*score)->playOrder);
    ScoreFixture::TearDown();
    score = nullptr;
    staves.clear();
  }
};

TEST_F(OrdreTexte, RepeatGivesSecondPasses) {
  MakeScore(8);
  ASSERT_TRUE(Lit("1-4,1-4"));
  EXPECT_EQ(Champ(&EntreeOrdreJeu::mesure), (std::vector<int32_t>{0, 1, 2, 3, 0, 1, 2, 3}));
  EXPECT_EQ(Champ(&EntreeOrdreJeu::mot), (std::vector<int32_t>{1, 1, 1, 1, 2, 2, 2, 2}));
  EXPECT_EQ(Champ(&EntreeOrdreJeu::debutJeu)[4], 4 * L);
  EXPECT_EQ(Champ(&EntreeOrdreJeu::debutMesure)[5], L);
  EXPECT_EQ(NbPassagesMesure(score, 2), 2);
  EXPECT_EQ(NbPassagesMesure(score, 6), 0);
  EXPECT_EQ(GetTempsFinPartition(score), 8 * L - 1);
  EXPECT_EQ(Texte(), "1-4,1-4");
}

// The lyric lines are counted on the staves in sung mode (a lyrics line), whether or not the
// singing engine has voiced them: a reopened file brings the mode back without the voice.
TEST_F(OrdreTexte, LyricLinesCountTheStavesInSungMode) {
  MakeScore(4);
  PorteeHandle paroles = AddStaff();
  PorteeHandle voix = AddStaff();
  PorteeHandle audio = AddStaff({}, 10);
  (*paroles)->lyricsFlag = 1;
  (*paroles)->sung = 0;
  (*voix)->lyricsFlag = 0;
  (*voix)->sung = 1;
  for (PorteeHandle p : {paroles, voix, audio}) (*p)->lyricLineCount = 0;
  ASSERT_TRUE(Lit("1-4,1-2,1"));
  CalculeNbLignesParoles(score);
  EXPECT_EQ((*paroles)->lyricLineCount, 3) << "measure 1 is played three times";
  EXPECT_EQ((*audio)->lyricLineCount, 3);
  EXPECT_EQ((*voix)->lyricLineCount, 0) << "no lyrics line, nothing to count";
}

// Each setting's pass table gives the lines of its own measures, up to the next setting's;
// before the first setting and where a table is out of service, a pass sings on its own line.
TEST_F(OrdreTexte, LyricLinesFollowEachSettingsPassTableOverItsMeasures) {
  MakeScore(10);
  PorteeHandle s = AddStaff();
  (*s)->lyricsFlag = 1;
  (*s)->settingsCacheMeasure = -1;
  for (int16_t m : {2, 5, 9, 12}) SetReglagePorteeMesure(s, m, nullptr, nullptr, 0, 0, -1);
  struct Table {
    int16_t measure, pass0, pass1;
  } const tables[] = {{2, 3, 1}, {5, 0, 0}, {9, 1, 2}, {12, 9, 9}};
  for (const Table& t : tables) {
    int16_t* passes = GetTableLignesParoles(s, t.measure);
    ASSERT_NE(passes, nullptr);
    passes[0] = t.pass0;
    passes[1] = t.pass1;
  }
  struct Cas {
    const char* ordre;
    int16_t lignes;
  } const cas[] = {
      // Measures 3 to 5 sing on line 3 (the table of measure 12 lies past the score).
      {nullptr, 4},
      // Measures 6 and 7 played twice: their table is out of service, pass 1 on line 1.
      {"1-10,6-7", 4},
      // Measure 10 played twice: its pass 1 on line 2; measure 3 twice: line 1.
      {"1-10,10,3", 4},
      // The last measure's second pass alone after measures with no line above 2.
      {"1-2,6-10,10", 3},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.ordre != nullptr ? c.ordre : "written order");
    if (c.ordre != nullptr) {
      ASSERT_TRUE(Lit(c.ordre));
    }
    (*s)->lyricLineCount = 0;
    CalculeNbLignesParoles(score);
    EXPECT_EQ((*s)->lyricLineCount, c.lignes);
  }
}

TEST_F(OrdreTexte, TokensOnTenMeasures) {
  struct Cas {
    const char* texte;
    bool bon;
    std::vector<int32_t> mesures;
  };
  const Cas cas[] = {
      {"5-", true, {4, 5, 6, 7, 8, 9}},
      {"10-12", true, {9}},
      {"3-1", true, {}},
      {"1 2,,3", true, {0, 1, 2}},
      {"", true, {}},
      {"0", false, {}},
      {"11", false, {}},
      {"-5", false, {}},
      {"2,x", false, {}},
      {"1-0123456789012345678901234567890123456789", false, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.texte);
    MakeScore(10);
    ASSERT_TRUE(Lit("7"));
    EXPECT_EQ(Lit(c.texte), c.bon);
    if (c.bon)
      EXPECT_EQ(Champ(&EntreeOrdreJeu::mesure), c.mesures);
    else
      EXPECT_EQ(Champ(&EntreeOrdreJeu::mesure), std::vector<int32_t>{6});  // left as it was
    TearDown();
  }
}

TEST_F(OrdreTexte, BadTokenSelectedInTheField) {
  MakeScore(10);
  Rect r{0, 0, 100, 100};
  TEHandle te = TEStyleNew(&r, &r);
  ASSERT_NE(te, nullptr);
  EXPECT_FALSE(SetOrdreJeuTexte(score, "1-3, 12,4", 9, te));
  EXPECT_EQ((*te)->selStart, 5);
  EXPECT_EQ((*te)->selEnd, 7);
  TEDispose(te);
}

TEST_F(OrdreTexte, WritingRuns) {
  MakeScore(8);
  EXPECT_EQ(Texte(), "1-8");
  ASSERT_TRUE(Lit("1-3,6-7,3"));
  EXPECT_EQ(Champ(&EntreeOrdreJeu::mesure), (std::vector<int32_t>{0, 1, 2, 5, 6, 2}));
  EXPECT_EQ(Texte(), "1-3,6-7,3");
  ASSERT_TRUE(Lit("1-4,1-5"));
  EXPECT_EQ(Texte(), "1-4,1-5");
  TearDown();
  MakeScore(0);
  EXPECT_EQ(Texte(), "1-0");
}

TEST_F(OrdreTexte, ForcedListFollowsMeasureEdits) {
  MakeScore(8);
  DocumentPartition doc{};
  doc.currentScore = score;
  ASSERT_TRUE(Lit("1-4,1-4"));
  InsereMesuresOrdreLecture(&doc, 4, 2);  // not forced: left alone
  EXPECT_EQ(Champ(&EntreeOrdreJeu::mesure), (std::vector<int32_t>{0, 1, 2, 3, 0, 1, 2, 3}));
  (*score)->playOrderValue = 1;
  InsereMesuresOrdreLecture(&doc, 4, 2);
  EXPECT_EQ(Champ(&EntreeOrdreJeu::mesure),
            (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Champ(&EntreeOrdreJeu::mot)[10], 2);
  SupprimeMesuresOrdreLecture(&doc, 1, 2);
  EXPECT_EQ(Champ(&EntreeOrdreJeu::mesure), (std::vector<int32_t>{0, 1, 2, 3, 0, 1, 2, 3}));
  FusionneMesuresOrdreLecture(&doc, 0, 2);
  EXPECT_EQ(Champ(&EntreeOrdreJeu::mesure), (std::vector<int32_t>{0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(Champ(&EntreeOrdreJeu::debutJeu)[3], 3 * L);
}

TEST_F(OrdreTexte, StartOfPlayback) {
  MakeScore(8);
  ASSERT_TRUE(Lit("1-4,1-4"));
  (*score)->playStartMeasure = 2;
  (*score)->playStartPass = 1;
  EXPECT_EQ(GetTempsDepartLecture(score), 6 * L);
  (*score)->playStartPass = -1;
  EXPECT_EQ(GetTempsDepartLecture(score), 2 * L);
  (*score)->playStartMeasure = 6;
  EXPECT_EQ(GetTempsDepartLecture(score), 0);
}

}  // namespace
