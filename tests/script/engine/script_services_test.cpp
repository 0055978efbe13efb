// Scores marked as changed by a script: Application.UpdateScores recomputes and redraws the
// shown ones once and clears their marks.
#include "script/engine/ScriptServices.h"

#include <gtest/gtest.h>

#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "support/ScriptRun.h"
#include "support/ShellInstall.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

class ScriptChangedScores : public testsupport::ShellInstall {};

}  // namespace

TEST_F(ScriptChangedScores, UpdateScoresRecomputesTheShownOnesOnce) {
  DocumentPartition* shown = CreeFenetreDocument(0);
  ASSERT_NE(shown, nullptr);
  ShowWindow(&shown->window->window);  // the test's windows open hidden
  ASSERT_TRUE(IsWindowVisible(&shown->window->window));
  DocumentPartition* hidden = CreeDocumentCache();
  ASSERT_NE(hidden, nullptr);
  PartitionHandle a = shown->currentScore, b = hidden->currentScore;
  RecalculePartition(a, 0xFFFF);
  MarkScoreChangedByScript(a, false);
  MarkScoreChangedByScript(b, false);
  MarkScoreChangedByScript(nullptr, false);
  InvalideCalculsPartition(a, 3);
  ASSERT_NE((*a)->recalcPending & 3, 0);
  EXPECT_EQ(RunTestScript("Application.UpdateScores()").error, "");
  EXPECT_EQ((*a)->recalcPending & 3, 0) << "the shown score was not recomputed";
  EXPECT_FALSE(IsScoreChangedByScript(a));
  EXPECT_TRUE(IsScoreChangedByScript(b)) << "a hidden document's score keeps its mark";
  // Once: with its mark cleared, the next call leaves the score alone.
  InvalideCalculsPartition(a, 3);
  EXPECT_EQ(RunTestScript("Application.UpdateScores()").error, "");
  EXPECT_NE((*a)->recalcPending & 3, 0);
  FermeDocumentCache(hidden);
}
