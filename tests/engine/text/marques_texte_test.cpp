/*
 * Checks marks, the text blocks that label a score's jump targets. The blocks store codes such as
 * "$!A", and the label is worked out from the target table by the block's time, so targets flagged
 * as not numbered shift no count. The tests go from the letter sequence to looking up, creating,
 * refreshing and removing marks, and end with the settings dialog driven by a script. The target
 * table and the link between document and score must be in place before any mark function runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/DialogHooks.h"
#include "engine/text/MarquesTexte.h"
#include "engine/dialogs/text/DialogueMarquesTexte.h"
#include "engine/score/Document.h"
#include "engine/score/TimeModel.h"
#include "tests/engine/links/links_fixture.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"

namespace {

// The letters have no zero digit: after Z (25) comes AA (26), and after ZZ (701) comes AAA (702).
// A buffer of three bytes keeps the first two letters and the final zero.
TEST(MarkLetters, CountLikeSpreadsheetColumns) {
  struct {
    int32_t n;
    const char* text;
  } cas[] = {{0, "A"}, {1, "B"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {701, "ZZ"}, {702, "AAA"}};
  for (auto c : cas) {
    char out[8];
    LettresMarque(c.n, out, sizeof out);
    EXPECT_STREQ(out, c.text) << c.n;
  }
  char small[3];
  LettresMarque(702, small, sizeof small);
  EXPECT_STREQ(small, "AA");
}

class Marks : public LinksFixture {
 protected:
  DocumentPartition doc{};
  PorteeHandle first = nullptr;

  // Builds the score before the table, because the table hangs on the score. The second staff is
  // there so that placing marks on the first one is a real choice. An empty list makes a
  // zero-length table and skips the copy.
  void Targets(std::vector<CibleSaut> targets) {
    MakeScore(12);
    InitReglagesMarques(score);
    first = Staff();
    Staff();
    doc.currentScore = score;
    (*score)->document = &doc;
    Handle h = IxelNewHandleClear(static_cast<int32_t>(targets.size() * sizeof(CibleSaut)), FourCC("cibl"));
    if (!targets.empty()) std::memcpy(*h, targets.data(), targets.size() * sizeof(CibleSaut));
    (*score)->jumpTargets = h;
  }
  static CibleSaut Target(const char* name, int16_t measure, bool notNumbered = false) {
    CibleSaut c{};
    // The record starts zeroed and the copy stops one byte short, so the name always ends in a
    // zero.
    std::strncpy(c.nom, name, sizeof c.nom - 1);
    c.mesure = measure;
    c.nonNumerotee = notNumbered;
    return c;
  }
  std::string Text(PorteeHandle s, int16_t n) { return *GetBlocTexte(s, n)->texte; }
  // Turns the block's start time back into a measure number, so tests can compare it with a
  // target's measure.
  int16_t MeasureOf(PorteeHandle s, int16_t n) {
    return static_cast<int16_t>(GetMesureAtTemps(score, GetBlocTexte(s, n)->debut));
  }
  void TearDown() override {
    if (score) (*score)->jumpTargets = IxelDisposeHandle((*score)->jumpTargets);
    LinksFixture::TearDown();
  }
};

TEST_F(Marks, TextsNameTheTargetOfTheMeasure) {
  Targets({Target("Intro", 1), Target("Skip", 5, true), Target("Coda", 9)});
  char out[32] = "unchanged";
  struct {
    char mode;
    int16_t measure;
    int16_t result;
    const char* text;
  } cas[] = {{'A', 1, 1, "A"}, {'A', 9, 1, "B"}, {'#', 9, 1, "2"}, {'N', 9, 1, "Coda"},
             {'A', 5, 0, "unchanged"}, {'A', 3, 0, "unchanged"}};
  for (auto c : cas) {
    std::strcpy(out, "unchanged");
    // The added time moves past the start of the measure, so the lookup must go by measure and not
    // by an exact time. Measure 9 gives B and 2, not C and 3, because the target at 5 is not
    // numbered. A result of 0 leaves the buffer untouched.
    EXPECT_EQ(TexteMarqueAuto(&doc, c.mode, GetTempsDebutMesure(score, c.measure) + 20160, out, sizeof out),
              c.result);
    EXPECT_STREQ(out, c.text) << c.mode << c.measure;
  }
  EXPECT_EQ(NbCiblesNumerotees(&doc, 3), 2);
}

TEST_F(Marks, LongNamesStayInsideTheBuffer) {
  CibleSaut c{};
  std::memset(c.nom, 'x', sizeof c.nom);  // no zero in the stored field
  c.mesure = 2;
  Targets({c});
  char out[16];
  std::memset(out, 0, sizeof out);
  ASSERT_EQ(TexteMarqueAuto(&doc, 'N', GetTempsDebutMesure(score, 2), out, sizeof out), 1);
  EXPECT_EQ(std::strlen(out), 15u);
}

TEST_F(Marks, CreatedForNumberedTargetsOnTheFirstStaff) {
  Targets({Target("a", 1), Target("b", 5, true), Target("c", 9)});
  CreeMarquesTexte(&doc, 'A', true, nullptr);
  ASSERT_EQ((*first)->textBlockCount, 2);
  EXPECT_EQ(MeasureOf(first, 0), 1);
  EXPECT_EQ(MeasureOf(first, 1), 9);
  // The frame shows up as the $S code in front of the mark code, which is what the true argument
  // adds.
  EXPECT_EQ(Text(first, 0), "$S$!A");
  char text[32];
  TextStyleRecord style{};
  EXPECT_EQ(ChercheModeleMarqueTexte(&doc, text, sizeof text, &style), 1);
  EXPECT_STREQ(text, "$S$!A");
  EXPECT_EQ(+style.size, 24);

  // Unframed marks refresh the texts in place, keeping a moved block where it is.
  GetBlocTexte(first, 0)->haut = -99;
  CreeMarquesTexte(&doc, '#', false, nullptr);
  ASSERT_EQ((*first)->textBlockCount, 2);
  EXPECT_EQ(Text(first, 0), "$!#");
  EXPECT_EQ(GetBlocTexte(first, 0)->haut, -99);

  // Automatic renumbering rebuilds them at their default place.
  (*score)->textMarks.encadre = 0;
  // The rebuilt text is "$!A" and not "$!#", so renumbering does not carry on the mode of the
  // marks it replaces. It also gives up the moved position that the refresh above kept.
  RenumeroteMarquesTexte(&doc);
  ASSERT_EQ((*first)->textBlockCount, 2);
  EXPECT_NE(GetBlocTexte(first, 0)->haut, -99);
  EXPECT_EQ(Text(first, 0), "$!A");

  SupprimeMarqueTexteMesure(&doc, 9);
  EXPECT_EQ((*first)->textBlockCount, 1);
}

int16_t Confirm(DialogPtr, void*) { return 1; }

TEST_F(Marks, ConfirmingWithoutTargetsRemovesEveryMark) {
  RessourcesApplication res;
  Targets({Target("a", 1)});
  CreeMarquesTexte(&doc, 'A', true, nullptr);
  ASSERT_EQ((*first)->textBlockCount, 1);
  // The mark is made first and the table emptied afterwards, so the dialog meets a mark whose
  // target is gone.
  IxelDisposeHandle((*score)->jumpTargets);
  (*score)->jumpTargets = IxelNewHandle(0, FourCC("cibl"));
  SetDialogScript(Confirm, nullptr);
  EXPECT_TRUE(DialogueMarquesTexte(&doc));
  // The script outlives the test unless cleared, and would answer the dialogs of later tests.
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ((*first)->textBlockCount, 0);
}

// Answers the dialog with the next item on each call. The position lives in the caller's int,
// which must start at 0, and the dialog has to end at the fourth answer, 1, as the list goes no
// further.
int16_t StyleThenNumbers(DialogPtr, void* user) {
  static const int16_t hits[] = {8, 6, 7, 1};
  int* step = static_cast<int*>(user);
  return hits[(*step)++];
}

// Stands in for the text editor: the new size goes back through the options, while the returned
// text is a newly allocated empty string.
char* BiggerStyle(const char*, const char*, OptionsTexteDialogue* o) {
  o->style.size = 30;
  char* t = IxelNewPtr(1, FourCC("test"));
  t[0] = 0;
  return t;
}

TEST_F(Marks, DialogStoresTheEditedSettings) {
  RessourcesApplication res;
  Targets({Target("a", 1)});
  int step = 0;
  SetDialogScript(StyleThenNumbers, &step);
  InstallDialogHooks(DialogHooks{.editeTexte = BiggerStyle});
  EXPECT_TRUE(DialogueMarquesTexte(&doc));
  SetDialogScript(nullptr, nullptr);
  InstallDialogHooks(DialogHooks{});
  const ReglagesMarquesTexte& r = (*score)->textMarks;
  EXPECT_EQ(+r.mode, '#');
  EXPECT_EQ(+r.encadre, 0);
  EXPECT_EQ(+r.style.size, 30);
  ASSERT_EQ((*first)->textBlockCount, 1);
  EXPECT_EQ(Text(first, 0), "$!#");
  // The edited size must reach both the stored settings and the mark created on confirming.
  EXPECT_EQ(+GetBlocTexte(first, 0)->style.size, 30);
}

}  // namespace
