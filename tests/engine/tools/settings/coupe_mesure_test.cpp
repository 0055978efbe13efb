/*
 * Checks splitting a measure in two at an event and joining the halves again. The split takes a
 * time in ticks, finds the event there and hands back the index of the measure after the cut; the
 * join takes the index of the second half. The tests follow what travels with the notes, such as
 * metre, beat mask, line flags, lyrics and start times, and the cases where either call leaves the
 * measures alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/editing/LignesParoles.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/text/OSTTEXT.h"

#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/tools/settings/CoupeMesure.h"
#include "support/ReglagesFixture.h"

namespace {

// Ticks in a quarter note: four make the 161280 of a 4/4 measure, and a sixteenth of it, 2520, is
// a 64th.
constexpr int32_t kNoire = 40320;

class CoupeMesure : public ReglagesFixture {
 protected:
  DocumentPartition doc{};

  // Four 4/4 measures; the staff holds measures 0 and 1 of quarter notes.
  PorteeHandle Partition() {
    MakeScore(4);
    doc.currentScore = score;
    PorteeHandle s = Portee();
    // The pitch also identifies the event: 60 to 63 fill measure 0 and 64 to 67 measure 1.
    // Measures 2 and 3 stay empty.
    for (int i = 0; i < 8; ++i) Append(s, {60 + i, kNoire});
    return s;
  }

  // Beat i is bit i % 16 of word i / 16, lowest bit first: beat 126 is bit 14 of word 7.
  bool Bit(int m, int i) { return (Mesure(score, m).signature.BeamMask[i / 16] >> (i % 16)) & 1; }
};

TEST_F(CoupeMesure, SplitsAtTheEventAndJoinsBack) {
  PorteeHandle s = Partition();
  Mesure(score, 1).signature.BeamMask[0] = 0b1010;
  Mesure(score, 1).IsEndOfLine = 1;
  int16_t apres = -1;
  ASSERT_TRUE(CoupeMesureAuTemps(&doc, s, 161280 + kNoire, &apres));
  EXPECT_EQ(apres, 2);
  // The cut adds a measure, yet the count stays 4: the old measure 2 is now at index 3, and the
  // empty one after it is no longer counted.
  EXPECT_EQ((*score)->measureCount, 4);
  const MesureRecord& a = Mesure(score, 1);
  const MesureRecord& b = Mesure(score, 2);
  EXPECT_EQ(a.signature.ActualTimeSignatureNumerator, 1);
  EXPECT_EQ(a.signature.DisplayedTimeSignatureNumerator, 4);  // shows what the whole measure had
  // The halves have to stay on one line, so the line end set on the whole measure must leave the
  // first half. The unary plus promotes the flag to int, which gtest can bind and print as a
  // number.
  EXPECT_EQ(+a.DontBreakLine, 1);
  EXPECT_EQ(+a.IsEndOfLine, 0);
  EXPECT_EQ(+a.notesNonCoupees, 1);
  EXPECT_EQ(+a.IsIgnoredForNumbering, 0);
  EXPECT_EQ(b.signature.ActualTimeSignatureNumerator, 3);
  EXPECT_EQ(b.signature.DisplayedTimeSignatureNumerator, 3);
  EXPECT_EQ(+b.IsIgnoredForNumbering, 1);
  EXPECT_EQ(GetTempsDebutMesure(score, 2), 161280 + kNoire);
  EXPECT_EQ(GetTempsDebutMesure(score, 3), 2 * 161280);
  EXPECT_EQ(Mesure(score, 3).signature.ActualTimeSignatureNumerator, 4);

  // The numerators add up, 1 + 3 = 4, and a beat of the second half moves up by the length of the
  // first. Bits 1 and 3 of the mask both lay past the cut after beat 0, so they must return to
  // their old places.
  FusionneMesureAvecPrecedente(&doc, 2);
  EXPECT_EQ((*score)->measureCount, 3);
  EXPECT_EQ(Mesure(score, 1).signature.ActualTimeSignatureNumerator, 4);
  EXPECT_EQ(Mesure(score, 1).signature.BeamMask[0], 0b1010);
  EXPECT_EQ(GetTempsDebutMesure(score, 2), 2 * 161280);
  EXPECT_EQ((*s)->eventCount, 8);  // the join keeps every event
}

// The syllables stay on their notes: after the split they fall in the half that holds
// their note, after the join the bar's text runs on.
TEST_F(CoupeMesure, LyricsFollowTheirNotesAcrossTheSplitAndTheJoin) {
  PorteeHandle s = Partition();
  (*s)->lyricsFlag = 1;
  // Each slash closes one measure's text, so e to h belong to measure 1, one syllable per quarter.
  const std::string texte = "a b c d/e f g h/";
  SetScoreTextElement(s, 1, texte.data(), static_cast<int32_t>(texte.size()), nullptr, false);
  auto bloc = [&](int16_t m) { return std::string(StyledTextPlainPart(GetTextBlockData(s, 1, m, 0, nullptr))); };
  int16_t apres = -1;
  ASSERT_TRUE(CoupeMesureAuTemps(&doc, s, 161280 + kNoire, &apres));
  EXPECT_EQ(bloc(0), "a b c d");
  // The space stays with the first half, so the join can put the two texts end to end and get the
  // same line back.
  EXPECT_EQ(bloc(1), "e ");
  EXPECT_EQ(bloc(2), "f g h");
  FusionneMesureAvecPrecedente(&doc, 2);
  EXPECT_EQ(bloc(1), "e f g h");
  EXPECT_EQ(bloc(2), "");
  DisposeTextBlocks(s);
}

// A click inside the second quarter splits before it, as a click on its start does.
TEST_F(CoupeMesure, AClickInsideAnEventSplitsAtThatEvent) {
  for (int32_t dedans : {0, 10000, kNoire - 1}) {
    PorteeHandle s = Partition();
    int16_t apres = -1;
    ASSERT_TRUE(CoupeMesureAuTemps(&doc, s, 161280 + kNoire + dedans, &apres)) << dedans;
    EXPECT_EQ(apres, 2);
    EXPECT_EQ(Mesure(score, 1).signature.ActualTimeSignatureNumerator, 1) << dedans;
    EXPECT_EQ(GetTempsDebutMesure(score, 2), 161280 + kNoire) << dedans;
    LibereReglagesPortee(s);
  }
}

TEST_F(CoupeMesure, TimesThatDoNotSplit) {
  struct Cas {
    const char* nom;
    std::vector<Evt> evts;
    int32_t temps;
  } cas[] = {
      {"measure start", {{60, 161280}}, 161280 + 10},
      {"two ticks from the end", {{60, 161280}, {60, 161279}, {60, 1}}, 161280 + 161280 - 1},
      {"not whole 64ths", {{60, 161280}, {60, 1260}, {60, 161280 - 1260}}, 161280 + 2000},
      {"filling rest", {{60, 161280}, {HauteurSilenceMesure, 161280}}, 161280 + 60000},
  };
  // All four times lie in measure 1. The first bar has no event to cut at; the second time starts
  // a one-tick event on the bar's last tick; the third falls in an event that begins 1260 ticks
  // in, half a 64th; in the fourth a single rest covers the whole bar, so the event found begins
  // with the bar.
  for (const Cas& c : cas) {
    MakeScore(4);
    doc.currentScore = score;
    PorteeHandle s = Portee();
    for (const Evt& e : c.evts) Append(s, e);
    int16_t apres = -1;
    EXPECT_FALSE(CoupeMesureAuTemps(&doc, s, c.temps, &apres)) << c.nom;
    // Even a refusal fills in the measure after the clicked one, 1 + 1 = 2 here.
    EXPECT_EQ(apres, GetMesureAtTemps(score, c.temps) + 1) << c.nom;
    EXPECT_EQ(NbEntreesTableMesures(score), 4) << c.nom;
    EXPECT_EQ(Mesure(score, 1).signature.ActualTimeSignatureNumerator, 4) << c.nom;
    LibereReglagesPortee(s);
  }
}

TEST_F(CoupeMesure, JoinKeepsTheBeatMaskWithinItsBitsAndNeedsASplitMeasure) {
  PorteeHandle s = Partition();
  for (int m : {1, 2}) {
    Mesure(score, m).signature.ActualTimeSignatureDenominator = 64;
    Mesure(score, m).signature.DisplayedTimeSignatureDenominator = 64;
  }
  // 126 + 4 beats make 130, but the mask has 8 words of 16 bits, or 128, so only the first two
  // beats of the second half fit, as bits 126 and 127.
  Mesure(score, 1).signature.ActualTimeSignatureNumerator = 126;
  Mesure(score, 2).signature.ActualTimeSignatureNumerator = 4;
  for (int w = 0; w < 8; ++w) Mesure(score, 2).signature.BeamMask[w] = 0xFFFF;
  Mesure(score, 1).LeftMargin = 0x1234;

  FusionneMesureAvecPrecedente(&doc, 2);  // measure 1 is no first half
  EXPECT_EQ(Mesure(score, 1).signature.ActualTimeSignatureNumerator, 126);

  // These two flags, which a split sets, mark the measure as a first half; without them the join
  // above changed nothing.
  Mesure(score, 1).DontBreakLine = 1;
  Mesure(score, 1).notesNonCoupees = 1;
  // A settings change at the start of the second half also blocks the join, so it has to be
  // removed first.
  SetReglagePorteeMesure(s, 2, nullptr, nullptr, ReglageClef, 0, -1);
  FusionneMesureAvecPrecedente(&doc, 2);  // the change is still there
  EXPECT_EQ(Mesure(score, 1).signature.ActualTimeSignatureNumerator, 126);

  // Entry 1 is the change at measure 2, after the staff's first entry at measure 0.
  SupprimeReglagePortee(s, 1);
  FusionneMesureAvecPrecedente(&doc, 2);
  EXPECT_EQ(Mesure(score, 1).signature.ActualTimeSignatureNumerator, 130);
  EXPECT_TRUE(Bit(1, 126));
  EXPECT_TRUE(Bit(1, 127));
  EXPECT_FALSE(Bit(1, 125));
  EXPECT_EQ(Mesure(score, 1).LeftMargin, 0x1234);  // beats 128 and 129 are not written past the mask
  EXPECT_EQ(+Mesure(score, 1).DontBreakLine, 0);
}

}  // namespace
