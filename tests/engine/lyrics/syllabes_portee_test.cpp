#include "engine/lyrics/SyllabesPortee.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/editing/LignesParoles.h"
#include "engine/score/Evenements.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/text/OSTTEXT.h"
#include "engine/text/TexteStyle.h"
#include "toolkit/memory/IxelMemory.h"
#include "tests/engine/links/links_fixture.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

constexpr int32_t q = 40320;

class SyllabesPortee : public LinksFixture {
 protected:
  PorteeHandle Chant(std::initializer_list<Evt> evts) {
    PorteeHandle s = Staff(evts);
    (*s)->lyricsFlag = 1;
    return s;
  }
  static void Pose(PorteeHandle s, const std::string& t) {
    SetScoreTextElement(s, 1, t.data(), static_cast<int32_t>(t.size()), nullptr, false);
  }
  static std::string Bloc(PorteeHandle s, int16_t m) {
    return StyledTextPlainPart(GetTextBlockData(s, 1, m, 0, nullptr));
  }
};

TEST_F(SyllabesPortee, TheWalkGoesPlaceByPlaceOverTheMeasures) {
  MakeScore(2);
  PorteeHandle s = Chant({{60, 2 * q}, {62, 2 * q}, {64, 4 * q}});
  Pose(s, "la-li/lo/");
  PositionSyllabe items[kPositionsSyllabesMax], p{};
  int16_t m = -1, i = -1;
  ASSERT_TRUE(CollectStaffItems(items, s, 1, 1, &p, &m, &i));
  EXPECT_EQ(p.temps, 2 * q);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(i, 1);
  char b[512];
  EXPECT_EQ(SyllabeSuivante(1, b, 0), 0);
  EXPECT_STREQ(b, "li");
  ASSERT_TRUE(ItemSuivantPortee(items, &p, &m, &i));
  EXPECT_EQ(p.temps, GetTempsDebutMesure(score, 1));
  EXPECT_EQ(m, 1);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(SyllabeSuivante(1, b, 0), 0);
  EXPECT_STREQ(b, "lo");
  EXPECT_FALSE(ItemSuivantPortee(items, &p, &m, &i));
  EXPECT_EQ(m, 2);
  EXPECT_EQ(i, 0);
  // No such line.
  EXPECT_FALSE(CollectStaffItems(items, s, 2, 0, &p, &m, &i));
  EXPECT_EQ(p.temps, 0);
}

TEST_F(SyllabesPortee, TheSyllableSungAtATime) {
  MakeScore(1);
  PorteeHandle s = Chant({{60, q}, {62, q}, {64, 2 * q}});
  Pose(s, "a-b [x]c$(8)/");
  struct Case {
    int32_t time;
    int16_t strip;
    const char* expected;
  } cases[] = {
      {0, 0, "a-"}, {q, 0, "b "}, {q / 2, 0, "b "}, {2 * q, 1, "c"}, {2 * q, 0, "[x]c$(8)"}, {3 * q, 1, ""},
  };
  for (const Case& c : cases) {
    char* r = SyllabeAuTemps(s, c.time, 0, c.strip);
    ASSERT_NE(r, nullptr) << c.time;
    EXPECT_STREQ(StyledTextPlainPart(r), c.expected) << c.time;
    DisposeTextPtr(r);
  }
  EXPECT_EQ(SyllabeAuTemps(s, 0, 1, 0), nullptr);  // no text at that pass
}

// Around an edit: syllables follow their notes, those of a deleted note vanish, those
// without a note keep their time, and the rebuilt blocks are joined with single spaces.
TEST_F(SyllabesPortee, SyllablesFollowTheirNotesAcrossAnEdit) {
  MakeScore(2);
  PorteeHandle a = Chant({{60, q}, {62, q}, {64, q}, {65, q}, {67, q}, {69, q}, {71, q}, {72, q}});
  Pose(a, "a-b c d/e f g h/");
  PorteeHandle libre = Chant({});
  Pose(libre, "/x y/");
  NumeroteEvenementsPartition(score);
  Handle m1 = MemoriseSyllabesPartition(score, 1);
  ASSERT_NE(m1, nullptr);
  EXPECT_EQ(IxelGetHandleSize(m1), static_cast<int32_t>(10 * sizeof(SyllabeMemorisee)));
  EXPECT_EQ(GetDebutEvenementCle(a, 3), 2 * q);
  ASSERT_TRUE(SupprimeEvenement(a, 2));  // the note of "c"
  InvalideDebutsEvenements(a, 0);
  EXPECT_EQ(GetDebutEvenementCle(a, 3), -1);
  RestaureSyllabesPartition(score, 1, m1);
  EXPECT_EQ(Bloc(a, 0), "a-b d e ");
  EXPECT_EQ(Bloc(a, 1), "f g h");
  EXPECT_EQ(Bloc(libre, 0), "");
  EXPECT_EQ(Bloc(libre, 1), "x y");
  // Memory freed without restoring.
  LibereSyllabesMemorisees(MemoriseSyllabesPartition(score, 1));
}

TEST_F(SyllabesPortee, SyllableWidthsSkipMarksAndSeparators) {
  MakeScore(1);
  PorteeHandle s = Chant({{60, q}});
  GrafPtr port = nullptr;
  GetPort(&port);
  auto w = [&](const char* t) { return static_cast<int16_t>(10 + MeasureTextInPort(port, t, 0, static_cast<int32_t>(std::strlen(t)))); };
  PositionSyllabe items[4]{};
  MesureLargeursSyllabes(s, 1, items, 10, 4, "a[zz]b-c$(8)d", nullptr);
  EXPECT_EQ(items[0].xTexte, w("ab"));
  EXPECT_EQ(items[1].xTexte, w("cd"));
  EXPECT_EQ(items[2].xTexte, 0);
  MesureLargeursSyllabes(s, 1, items, 10, 4, "", nullptr);
  EXPECT_EQ(items[0].xTexte, 10);
  EXPECT_EQ(items[1].xTexte, 0);
  // A run of separators ends its syllable once, as the drawing moves one note for it; on a
  // chord-name line (mode 2) an underscore alone keeps its column.
  struct Cas {
    int32_t mode;
    const char* texte;
    std::vector<std::string> syllabes;
  };
  const Cas cas[] = {{1, "sleep- y town", {"sleep", "y", "town"}},
                     {1, "falls,  the_ end", {"falls,", "the", "end"}},
                     {2, "G _ D", {"G", "", "D"}}};
  for (const Cas& c : cas) {
    PositionSyllabe lues[4]{};
    MesureLargeursSyllabes(s, c.mode, lues, 10, 4, c.texte, nullptr);
    for (size_t k = 0; k < c.syllabes.size(); ++k)
      EXPECT_EQ(lues[k].xTexte, c.syllabes[k].empty() ? 10 : w(c.syllabes[k].c_str())) << c.texte << " " << k;
  }
}

// The engraver's syllables of a bar and pass: their notes' offsets and their widths with a
// space; a pass without text gives its places with no width, a staff without lyrics none.
TEST_F(SyllabesPortee, TheEngraverMeasuresEachPassOfABar) {
  MakeScore(1);
  PorteeHandle s = Chant({{60, q}, {62, q}, {64, 2 * q}});
  InsertTextBlock(s, 0, 0, BlocTexteParoles, "a wonderful day", nullptr);
  int32_t offsets[8], widths[8];
  ASSERT_EQ(SyllabesGraveurMesure(s, 0, 0, offsets, widths, 8), 3);
  EXPECT_EQ(offsets[0], 0);
  EXPECT_EQ(offsets[1], q);
  EXPECT_EQ(offsets[2], 2 * q);
  EXPECT_GT(widths[0], 0);
  EXPECT_GT(widths[1], 3 * widths[0]);
  EXPECT_GT(widths[2], widths[0]);
  EXPECT_EQ(SyllabesGraveurMesure(s, 0, 0, offsets, widths, 2), 2);  // at most max
  ASSERT_EQ(SyllabesGraveurMesure(s, 0, 1, offsets, widths, 8), 3);
  EXPECT_EQ(widths[1], 0);
  EXPECT_EQ(SyllabesGraveurMesure(s, 5, 0, offsets, widths, 8), 0);
  EXPECT_EQ(SyllabesGraveurMesure(nullptr, 0, 0, offsets, widths, 8), 0);
}

}  // namespace
