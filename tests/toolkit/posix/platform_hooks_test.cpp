/*
 * Runs the file and program hooks against real files, in a temporary folder made afresh by each
 * test that needs one. A started program is observed through a file it writes, which WaitForFile
 * polls, so the launch test does not depend on whether the launch call waits. The move and open
 * tests check the folder's contents as well as the returned value, and the last test needs only
 * text in memory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/platform/IxelPlatformHooks.h"

namespace {

// Waits up to two seconds for a file the started program writes.
std::string WaitForFile(const std::string& path) {
  for (int i = 0; i < 200; ++i) {
    std::string text = testsupport::ReadFileText(path);
    // The final newline marks a finished write: a read that catches the script halfway lacks it
    // and goes round again.
    if (!text.empty() && text.back() == '\n') return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // An empty text makes the caller's comparison fail instead of hanging the run.
  return "";
}

TEST(PlatformHooks, DocumentNameReachesTheApplicationAsOneArgument) {
  testsupport::TempFolder folder;
  const std::string out = folder.Sub("argv.txt");
  // The application writes its argument count and its first argument.
  const std::string app = folder.Sub("app.sh");
  ASSERT_TRUE(testsupport::WriteFileText(app, "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > '" + out + "'\n"));
  ASSERT_EQ(chmod(app.c_str(), 0755), 0);
  const char* names[] = {"a \"quoted\" name.voa", "$(touch pwned).voa", "`touch pwned`.voa", "plain.voa"};
  for (const char* name : names) {
    // Without this, WaitForFile could return the line written for the previous name.
    unlink(out.c_str());
    const std::string document = folder.Sub(name);
    EXPECT_TRUE(PlatformOpenDocumentWithApplication(app.c_str(), document.c_str())) << name;
    // The part before '|' is the argument count: a name split at its blanks would give more than 1
    // there.
    EXPECT_EQ(WaitForFile(out), "1|" + document + "\n") << name;
  }
  EXPECT_NE(access(folder.Sub("pwned").c_str(), F_OK), 0) << "a shell read the document name";
  // The touch in the names has a relative path, so a shell would make the file in its working
  // directory; that is why this place is looked at too.
  EXPECT_NE(access("pwned", F_OK), 0);
  EXPECT_FALSE(PlatformOpenDocumentWithApplication(folder.Sub("missing-app").c_str(), "x"));
}

TEST(PlatformHooks, MoveFileRenamesOrKeepsTheSource) {
  testsupport::TempFolder folder;
  folder.MakeFile("from.txt", "content");
  EXPECT_TRUE(PlatformMoveFile(folder.Sub("from.txt").c_str(), folder.Sub("to.txt").c_str()));
  EXPECT_EQ(testsupport::ReadFileText(folder.Sub("to.txt")), "content");
  EXPECT_NE(access(folder.Sub("from.txt").c_str(), F_OK), 0);
  // A destination that cannot be written keeps the source.
  EXPECT_FALSE(PlatformMoveFile(folder.Sub("to.txt").c_str(), folder.Sub("no/such/folder.txt").c_str()));
  EXPECT_EQ(testsupport::ReadFileText(folder.Sub("to.txt")), "content");
  EXPECT_FALSE(PlatformMoveFile(folder.Sub("missing.txt").c_str(), folder.Sub("x.txt").c_str()));

  // Across file systems the copy replaces the destination whole, then the source goes.
  struct stat a, b;
  // A plain rename cannot cross file systems, so the device numbers must differ for this part to
  // exercise the copy; elsewhere it is skipped.
  if (stat("/dev/shm", &b) == 0 && stat(folder.path.c_str(), &a) == 0 && a.st_dev != b.st_dev &&
      access("/dev/shm", W_OK) == 0) {
    // The process id keeps two runs at the same time from sharing the target.
    std::string target = "/dev/shm/tessaro-move-" + std::to_string(getpid());
    folder.MakeFile("big.bin", std::string(5000, 'z'));
    EXPECT_TRUE(PlatformMoveFile(folder.Sub("big.bin").c_str(), target.c_str()));
    EXPECT_EQ(testsupport::ReadFileText(target), std::string(5000, 'z'));
    EXPECT_NE(access(folder.Sub("big.bin").c_str(), F_OK), 0);
    // The target lies outside the temporary folder, so it is removed by hand.
    unlink(target.c_str());
  }
}

TEST(PlatformHooks, CaseInsensitiveOpenSeesNewFiles) {
  testsupport::TempFolder folder;
  folder.MakeFile("Score.VOA", "one");
  FILE* f = PlatformFopen(folder.Sub("score.voa").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  // A file added after the folder was listed is still found.
  folder.MakeFile("Later.TXT", "two");
  f = PlatformFopen(folder.Sub("later.txt").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Three bytes are read into four zeroed ones, which leaves the terminator EXPECT_STREQ needs.
  char text[4] = {0};
  EXPECT_EQ(fread(text, 1, 3, f), 3u);
  EXPECT_STREQ(text, "two");
  fclose(f);
  EXPECT_EQ(PlatformFopen(folder.Sub("absent.txt").c_str(), "rb"), nullptr);
  // Writing makes the name asked for.
  f = PlatformFopen(folder.Sub("score.voa").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(access(folder.Sub("score.voa").c_str(), F_OK), 0);
}

TEST(PlatformHooks, TextLineWords) {
  const char* text = "first line\r\nalpha  beta\n\rlast";
  struct {
    int32_t line, word;
    bool found;
    const char* expected;
  } cases[] = {
      {0, 0, true, "first"}, {0, 1, true, "line"}, {0, 2, false, ""}, {1, 0, true, "alpha"},
      {1, 1, true, ""},  // two blanks: an empty word between them
      {1, 2, true, "beta"}, {2, 0, true, "last"}, {3, 0, false, ""},
  };
  for (auto c : cases) {
    char buffer[1024];
    EXPECT_EQ(GetTextLineWord(text, c.line, c.word, buffer), c.found) << c.line << " " << c.word;
    // The buffer starts uninitialised, so a word that is not found must still leave an empty text
    // in it.
    EXPECT_STREQ(buffer, c.expected) << c.line << " " << c.word;
  }
  char buffer[1024];
  EXPECT_FALSE(GetTextLineWord("a\n\nb", 1, 0, buffer));  // an empty line
  std::string longWord(2000, 'x');
  EXPECT_TRUE(GetTextLineWord(longWord.c_str(), 0, 0, buffer));
  // The call is given no buffer size: 2000 letters are cut to 1023 plus the terminator, which
  // fills the 1024 bytes.
  EXPECT_EQ(std::strlen(buffer), 1023u);
  EXPECT_EQ(AddFontFileHook("any.ttf", 0, 0, false), -50);
}

}  // namespace
