/*
 * Checks how a document keeps its list of scores and its current score through creation,
 * selection, removal and failed allocation. currentScore and currentIndex are separate: adding a
 * score changes the first but not the second, while selecting or removing one can change both.
 * Scores made for a document are taken out with SupprimePartitionDuDocument, and the document
 * record itself is released afterwards with IxelDisposePtr.
 */
#include <gtest/gtest.h>

#include "support/ScoreHelpers.h"

namespace {

TEST(Document, NewScoreIsAppendedAndMadeCurrentWithoutMovingTheIndex) {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->backgroundRefresh, 1);
  PartitionHandle s[4];
  for (int i = 0; i < 3; ++i) s[i] = NouvellePartition(doc);
  ASSERT_EQ(SelectPartitionDocument(doc, 1), s[1]);
  s[3] = NouvellePartition(doc);
  ASSERT_NE(s[3], nullptr);
  EXPECT_EQ(doc->scoreCount, 4);
  EXPECT_EQ(doc->scores[3], s[3]);
  EXPECT_EQ(GetIndexPartitionDocument(doc, s[3]), 3);
  EXPECT_EQ(doc->currentScore, s[3]);
  // The index still names the score selected before, s[1], although the current score is now s[3].
  EXPECT_EQ(doc->currentIndex, 1);
  EXPECT_EQ((*s[3])->document, doc);
  EXPECT_EQ((*s[3])->tempo, 60);
  EXPECT_EQ((*s[3])->playStartMeasure, -1);
  EXPECT_EQ((*s[3])->resolution, 72.0f);
  EXPECT_EQ((*s[3])->viewScale, 1.0f);
  EXPECT_NE((*s[3])->rangeList0, nullptr);
  EXPECT_NE((*s[3])->rangeList1, nullptr);
  EXPECT_EQ((*s[3])->recalcCounter, 0);
  EXPECT_STREQ((*s[3])->instruments[0].nom, "...");
  // Removes from the end, so the indexes of the remaining scores do not shift.
  for (int i = 3; i >= 0; --i) SupprimePartitionDuDocument(doc, s[i]);
  EXPECT_EQ(doc->scores, nullptr);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

TEST(Document, RemovingScoresChoosesTheNextCurrent) {
  int32_t before = HandlesVivantes();
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle a = NouvellePartition(doc);
  PartitionHandle b = NouvellePartition(doc);
  PartitionHandle c = NouvellePartition(doc);
  SupprimePartitionDuDocument(doc, c);  // the last: the one before becomes current
  EXPECT_EQ(doc->currentScore, b);
  EXPECT_EQ(doc->currentIndex, 1);
  PartitionHandle d = NouvellePartition(doc);
  // The list is a, b, d at this point; without a it is b, d, and b at index 0 becomes current even
  // though d was.
  SupprimePartitionDuDocument(doc, a);  // another: its successor at the same index
  EXPECT_EQ(doc->currentScore, b);
  EXPECT_EQ(doc->currentIndex, 0);
  EXPECT_EQ(GetIndexPartitionDocument(doc, d), 1);
  // A handle that is not in the list removes nothing, but it does clear the current score.
  SupprimePartitionDuDocument(doc, reinterpret_cast<PartitionHandle>(Bloc(4)));
  EXPECT_EQ(doc->currentScore, nullptr);
  EXPECT_EQ(doc->scoreCount, 2);
  SupprimePartitionDuDocument(doc, b);
  SupprimePartitionDuDocument(doc, d);
  EXPECT_EQ(doc->scoreCount, 0);
  EXPECT_EQ(doc->scores, nullptr);
  EXPECT_EQ(doc->currentScore, nullptr);
  EXPECT_EQ(GetIndexPartitionDocument(doc, b), -1);
  // The document record is still allocated here and does not count as a handle.
  EXPECT_EQ(HandlesVivantes(), before + 1);  // the stray block only
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

TEST(Document, SelectingOutsideTheListReportsAndReturnsNull) {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle a = NouvellePartition(doc);
  // With one score in the list, 1 is the first index past the end.
  for (int16_t n : {int16_t(-1), int16_t(1), int16_t(200)}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(SelectPartitionDocument(doc, n), nullptr);
    // The capture is ended before the checks, as gtest allows one stderr capture at a time.
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("OSTPOBJ"), std::string::npos) << n;
    EXPECT_NE(err.find("125"), std::string::npos) << n;
    EXPECT_EQ(doc->currentScore, a);
    EXPECT_EQ(doc->currentIndex, 0);
  }
  DocumentPartition* empty = NouvelEnregistrementDocument();
  testing::internal::CaptureStderr();
  EXPECT_EQ(SelectPartitionDocument(empty, 0), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("OSTPOBJ"), std::string::npos);
  SupprimePartitionDuDocument(doc, a);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  IxelDisposePtr(reinterpret_cast<Ptr>(empty));
}

// The dialog is found by going from staff to score to document. The links are set by hand, so
// neither the score nor the document lists what points to it, and each is freed on its own.
TEST(Document, DialogOfAStaffWithoutDocumentIsReported) {
  PartitionHandle score = NouvellePartition(nullptr);
  PorteeHandle staff = NouvelEnregistrementPortee();
  (*staff)->score = score;
  testing::internal::CaptureStderr();
  EXPECT_EQ(GetDialogPortee(staff), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("GetDialogPortee"), std::string::npos);
  DocumentPartition* doc = NouvelEnregistrementDocument();
  (*score)->document = doc;
  EXPECT_EQ(GetDialogPortee(staff), doc);
  LiberePortee(staff);
  LiberePartition(score);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

}  // namespace

namespace {

// Makes the allocation fail at the first step, then the second, and so on until a score is
// created. After each failure the live handles, count, current score and list must be as before,
// so a partly built score may leave nothing behind.
TEST(Document, ScoreThatCannotBeMadeLeavesTheDocumentAsItWas) {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle first = NouvellePartition(doc);
  int32_t before = HandlesVivantes();
  PartitionHandle made = nullptr;
  int32_t nth = 1;
  for (; made == nullptr && nth < 100; ++nth) {
    SetAllocationFailure(nth, 2);
    made = NouvellePartition(doc);
    // Switched off before the checks, so that later allocations are not affected.
    SetAllocationFailure(0);
    if (made == nullptr) {
      EXPECT_EQ(HandlesVivantes(), before) << nth;
      EXPECT_EQ(doc->scoreCount, 1) << nth;
      EXPECT_EQ(doc->currentScore, first) << nth;
      EXPECT_EQ(doc->scores[0], first) << nth;
    }
  }
  // The loop also increments after the successful pass: success on pass 4 leaves nth at 5. More
  // than 4 therefore means at least three failures were tried.
  EXPECT_GT(nth, 4);
  EXPECT_EQ(doc->scoreCount, 2);
  SupprimePartitionDuDocument(doc, made);
  SupprimePartitionDuDocument(doc, first);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

}  // namespace
