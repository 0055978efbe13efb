/*
 * Tests the numbered lists of paths with values, their text files, and the crash-safe file that
 * names a document while risky work on it is under way. The lists are global to the process, so a
 * test closes the ones it used before the next one starts. A crash-safe file that is still there
 * at the next load is taken to mean a crash, and its entry moves into list 1. The error message
 * function and the reader of single entry lines are tested as well.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelErrorBox.h"

namespace {

std::string ReadFile(const std::string& path) { return testsupport::ReadFileText(path); }
void WriteFile(const std::string& path, const std::string& text) { testsupport::WriteFileText(path, text); }

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Each test gets its own home folder, so its own preferences folder.
class ErrorLists : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(home.path.empty());
    home_ = home.path;
    // HOME must be set before the paths are asked for, because they are built from it. Each test
    // sets it anew.
    setenv("HOME", home_.c_str(), 1);
    char buffer[1024];
    ASSERT_TRUE(GetErrorListPath(1, buffer));
    // The path is copied at once because the next call reuses the buffer.
    listPath_ = buffer;
    ASSERT_TRUE(GetCrashSafePath(1, buffer));
    crashPath_ = buffer;
  }
  testsupport::TempFolder home;
  std::string home_, listPath_, crashPath_;
};

TEST_F(ErrorLists, FileNames) {
  std::string folder = home_ + "/.config/IXELPREF/";
  EXPECT_EQ(listPath_, folder + "IxelErrorList-1.txt");
  EXPECT_EQ(crashPath_, folder + "IxelCrashSafe-1-test_toolkit_errors.txt");
  char buffer[1024];
  // Number 4 is refused, and the buffer is emptied so that no earlier path is left in it.
  EXPECT_FALSE(GetErrorListPath(4, buffer));
  EXPECT_STREQ(buffer, "");
}

TEST_F(ErrorLists, TwoEntriesSaveAndReloadInOrder) {
  OpenErrorList(1);
  AddToErrorList(1, "/music/b.mus", 20);
  AddToErrorList(1, "/music/a.mus", 10);
  SaveErrorList(1);
  // Entries keep the order in which they were added. The leading 1 is no count: there are two
  // entries here, and an emptied list is saved with the same first line further down.
  EXPECT_EQ(ReadFile(listPath_), "1\n\"/music/b.mus\" 20\n\"/music/a.mus\" 10\n");
  CloseErrorList(1);
  // Closing removes the list from memory, so what the next open shows must come from the file.
  EXPECT_EQ(GetErrorListHandle(1), nullptr);

  OpenErrorList(1);
  Handle list = GetErrorListHandle(1);
  ASSERT_NE(list, nullptr);
  // The handle holds the entries one after another with nothing else, so its size tells their
  // number.
  ASSERT_EQ(IxelGetHandleSize(list), 2 * static_cast<int32_t>(sizeof(ErrorListEntry)));
  auto* entries = reinterpret_cast<ErrorListEntry*>(*list);
  EXPECT_STREQ(entries[0].path, "/music/b.mus");
  EXPECT_EQ(entries[0].value, 20);
  EXPECT_STREQ(entries[1].path, "/music/a.mus");
  EXPECT_EQ(entries[1].value, 10);
  EXPECT_EQ(GetErrorListValue(1, "/music/a.mus"), 10);
  // A missing path gives 0, which a stored value of 0 would give too; IsInErrorList tells the two
  // apart.
  EXPECT_EQ(GetErrorListValue(1, "/nowhere"), 0);
  CloseErrorList(1);
}

TEST_F(ErrorLists, DuplicatesAndDeletion) {
  // Adding creates the list without an earlier open. An entry is a duplicate when both path and
  // value match, so "/x" with 6 is stored beside "/x" with 5.
  AddToErrorList(2, "/x", 5);
  AddToErrorList(2, "/x", 5);
  EXPECT_EQ(IxelGetHandleSize(GetErrorListHandle(2)), static_cast<int32_t>(sizeof(ErrorListEntry)));
  AddToErrorList(2, "/x", 6);
  EXPECT_EQ(IsInErrorList(2, "/x", 5), 1);
  EXPECT_EQ(IsInErrorList(2, "/x", 6), 1);
  EXPECT_EQ(IsInErrorList(2, "/x", 7), 0);
  // Deletion needs both path and value to match and returns whether it removed something, so the
  // entry with 6 stays.
  EXPECT_EQ(DeleteErrorListEntry(2, "/x", 5), 1);
  EXPECT_EQ(DeleteErrorListEntry(2, "/x", 5), 0);
  EXPECT_EQ(IsInErrorList(2, "/x", 6), 1);
  EXPECT_EQ(IxelGetHandleSize(GetErrorListHandle(2)), static_cast<int32_t>(sizeof(ErrorListEntry)));

  // A path longer than the field is not stored.
  AddToErrorList(2, std::string(784, 'p').c_str(), 1);
  EXPECT_EQ(IxelGetHandleSize(GetErrorListHandle(2)), static_cast<int32_t>(sizeof(ErrorListEntry)));

  // Closing an unused list frees it and leaves the count at 0.
  CloseErrorList(2);
  EXPECT_EQ(GetErrorListHandle(2), nullptr);
  CloseErrorList(2);
  EXPECT_EQ(GetErrorListUseCount(2), 0);
  OpenErrorList(2);
  OpenErrorList(2);
  // Two opens need two closes: after the first the count is 1, and the close below brings it to 0.
  CloseErrorList(2);
  EXPECT_EQ(GetErrorListUseCount(2), 1);
  CloseErrorList(2);
}

TEST_F(ErrorLists, MalformedLinesAreSkipped) {
  WriteFile(listPath_,
            "  1\n"
            "\"/good\" 7\n"
            "no quote 3\n"
            "\"/unterminated 4\n"
            "\"/a\"b\" 9\n"
            "\t\"/last\" 8");
  OpenErrorList(1);
  EXPECT_EQ(IsInErrorList(1, "/good", 7), 1);
  EXPECT_EQ(IsInErrorList(1, "/last", 8), 1);
  // A quote inside a path cuts it.
  EXPECT_EQ(GetErrorListValue(1, "/a"), 0);
  // The three entries are "/good", "/last" and the cut "/a". The lines without an opening or a
  // closing quote are dropped.
  EXPECT_EQ(IxelGetHandleSize(GetErrorListHandle(1)), 3 * static_cast<int32_t>(sizeof(ErrorListEntry)));
  CloseErrorList(1);

  AddToErrorList(0, "/q\"uote", 5);
  // Quotes are saved as they are. The line reads back as the path "/q", and since no number
  // follows that quote, the value is 0.
  SaveErrorList(0);
  CloseErrorList(0);
  OpenErrorList(0);
  EXPECT_EQ(IsInErrorList(0, "/q\"uote", 5), 0);
  EXPECT_EQ(IsInErrorList(0, "/q", 0), 1);
  CloseErrorList(0);

  // A first line without a positive number gives an empty list.
  WriteFile(listPath_, "0\n\"/good\" 7\n");
  // The entry line in this file is well formed, so its absence shows that the first line alone
  // decided.
  OpenErrorList(1);
  EXPECT_EQ(IsInErrorList(1, "/good", 7), 0);
  CloseErrorList(1);
}

TEST_F(ErrorLists, LeftoverCrashSafeFileMovesIntoTheList) {
  WriteFile(crashPath_, "\"/crashed.mus\" 1234");
  // Loading moves the leftover entry into list 1, saves that list and deletes the crash-safe file,
  // as the next three checks show.
  LoadCrashSafe();
  EXPECT_FALSE(Exists(crashPath_));
  EXPECT_EQ(IsInErrorList(1, "/crashed.mus", 1234), 1);
  EXPECT_EQ(ReadFile(listPath_), "1\n\"/crashed.mus\" 1234\n");
  // Without this close the next load would not start from the files as a new run of the program
  // does.
  CloseCrashSafeList();

  // The same entry again is not doubled; a blank crash-safe file adds nothing.
  WriteFile(crashPath_, "\"/crashed.mus\" 1234");
  LoadCrashSafe();
  CloseCrashSafeList();
  WriteFile(crashPath_, "\n");
  LoadCrashSafe();
  EXPECT_FALSE(Exists(crashPath_));
  EXPECT_EQ(ReadFile(listPath_), "1\n\"/crashed.mus\" 1234\n");
  CloseCrashSafeList();
}

TEST_F(ErrorLists, RiskyWorkPattern) {
  std::string file = home_ + "/score.mus";
  WriteFile(file, "data");
  // The entry's value is the document's modification time, so a fixed time makes the expected text
  // predictable.
  struct utimbuf times = {1000000, 1000000};
  ASSERT_EQ(utime(file.c_str(), &times), 0);

  LoadCrashSafe();
  EXPECT_EQ(IsInCrashSafeList(file.c_str()), 0);
  // Besides dropping old entries for the path, this call writes the crash-safe file, so it has to
  // come right before the risky work.
  RemoveFromCrashSafeList(file.c_str());
  EXPECT_EQ(ReadFile(crashPath_), "\"" + file + "\" 1000000");
  // The work returns normally.
  DeleteCrashSafeFile();
  EXPECT_FALSE(Exists(crashPath_));

  // The work crashes: the next start lists the file and skips it.
  RemoveFromCrashSafeList(file.c_str());
  // A crash is imitated by leaving out DeleteCrashSafeFile: the file remains, and closing and
  // loading again stand for the next start.
  CloseCrashSafeList();
  LoadCrashSafe();
  EXPECT_EQ(IsInCrashSafeList(file.c_str()), 1);

  // Changed since the crash: tried again, and its old entry goes.
  times = {2000000, 2000000};
  ASSERT_EQ(utime(file.c_str(), &times), 0);
  // The list holds the time 1000000 and the document now has 2000000, so the entry no longer
  // applies.
  EXPECT_EQ(IsInCrashSafeList(file.c_str()), 0);
  RemoveFromCrashSafeList(file.c_str());
  EXPECT_EQ(GetErrorListValue(1, file.c_str()), 0);
  EXPECT_EQ(ReadFile(listPath_), "1\n");
  DeleteCrashSafeFile();

  AddToErrorList(1, "/other", 3);
  SaveErrorList(1);
  ClearCrashList();
  // Clearing removes the saved file as well as the entries in memory.
  EXPECT_FALSE(Exists(listPath_));
  EXPECT_EQ(IsInErrorList(1, "/other", 3), 0);
  CloseCrashSafeList();
}

TEST(IxelErreur, PrintsAndShows) {
  // Empties the capture, so that what is read below comes from this test's own message.
  ClearErrorBoxCapture();
  testing::internal::CaptureStdout();
  IxelErreur("file %s, code %d", "a.mus", -39);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "IxelErreur:[file a.mus, code -39]\n");
  char buffer[256];
  EXPECT_EQ(GetErrorBoxCapture(buffer, sizeof buffer), 1);
  // The box gets the bare message with a newline, while standard output wraps it in a prefix and
  // brackets.
  EXPECT_STREQ(buffer, "file a.mus, code -39\n");

  // Long messages are cut to the buffer of 8200 characters.
  std::string longText(9000, 'x');
  testing::internal::CaptureStdout();
  IxelErreur("%s", longText.c_str());
  // One of the 8200 places holds the terminator, so 8199 characters of the 9000 remain.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "IxelErreur:[" + std::string(8199, 'x') + "]\n");
}

}  // namespace

namespace {

// Entries read one after another from the text, as a list file holds them.
struct ReadEntries {
  // Keeps each call's return value beside the entry it filled in, so refused reads can be examined
  // too.
  std::vector<std::pair<int16_t, CrashSafeEntry>> reads;
  explicit ReadEntries(const std::string& text, int count, int64_t startTime = -1) {
    // The stream is opened for reading, so the text is not written to despite the cast.
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    for (int i = 0; i < count; ++i) {
      CrashSafeEntry e{};
      // The starting time is a marker: if it is still there afterwards, the reader found no number
      // to store.
      e.value = startTime;
      const int16_t got = ReadCrashSafeEntry(f, &e);
      reads.emplace_back(got, e);
    }
    fclose(f);
  }
};

TEST(CrashSafeEntries, LinesGiveAQuotedPathAndItsTime) {
  const struct {
    std::string text;
    int16_t read;
    std::string path;
    int64_t time;
  } cases[] = {
      {"\"/a b\" 123", 1, "/a b", 123},
      {"\n\n  \t\"/a b\" -5\n", 1, "/a b", -5},       // blanks before the line are skipped
      {"/a b 123", 0, "", -1},                        // no quotes
      {"\"/a b 123", 0, "", -1},                      // no closing quote
      {"\"/a b\"", 1, "/a b", -1},                    // no number: the time stays
      {"", 0, "", -1},
      {"\"" + std::string(783, 'p') + "\" 9", 1, std::string(783, 'p'), 9},
      {"\"" + std::string(784, 'p') + "\" 9", 0, "", -1},   // longer than the field
      {"\"/x\" 9" + std::string(1600, ' ') + "z", 0, "", -1},  // longer than the line buffer
  };
  // With 783 characters a path just fits its field beside the terminator; with 784 the line is
  // refused and the path stays empty.
  for (const auto& c : cases) {
    ReadEntries r(c.text, 1);
    EXPECT_EQ(r.reads[0].first, c.read) << c.text.substr(0, 40);
    EXPECT_EQ(std::string(r.reads[0].second.path), c.path) << c.text.substr(0, 40);
    EXPECT_EQ(r.reads[0].second.value, c.time) << c.text.substr(0, 40);
  }
  // A refused line does not spoil the next one.
  ReadEntries two("\"" + std::string(2000, 'q') + "\" 1\n\"/next\" 2\n", 3);
  EXPECT_EQ(two.reads[0].first, 0);
  EXPECT_EQ(two.reads[1].first, 1);
  EXPECT_STREQ(two.reads[1].second.path, "/next");
  EXPECT_EQ(two.reads[2].first, 0);
}

TEST(CrashSafeEntries, AppendedEntriesMakeTheirListAndKeepDuplicates) {
  // The test counts entries from nothing, so it relies on the earlier tests having left list 3
  // closed.
  ASSERT_EQ(GetErrorListHandle(3), nullptr);
  AppendCrashSafeEntry(3, "/one", 1);
  // Appending does not look for duplicates, unlike AddToErrorList, so the same entry is stored
  // twice.
  AppendCrashSafeEntry(3, "/one", 1);
  AppendCrashSafeEntry(3, std::string(784, 'x').c_str(), 2);  // too long: nothing
  AppendCrashSafeEntry(7, "/bad list", 1);
  Handle list = GetErrorListHandle(3);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(IxelGetHandleSize(list), 2 * static_cast<int32_t>(sizeof(CrashSafeEntry)));
  const auto* e = reinterpret_cast<const CrashSafeEntry*>(*list);
  EXPECT_STREQ(e[1].path, "/one");
  EXPECT_EQ(e[1].value, 1);
  // "/one" fills places 0 to 3 and its terminator place 4; from 5 on the field must be zero, so no
  // stray memory is kept in the entry.
  for (size_t i = 5; i < sizeof e[1].path; ++i) ASSERT_EQ(e[1].path[i], 0) << i;
  // The list was never opened, so its use count is 0 and this one close frees it.
  CloseErrorList(3);
}

}  // namespace
