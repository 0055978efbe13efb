/*
 * Exercises a table that gives folder paths numeric ids, changes of the current folder by id or
 * path, a stack of labelled folders, a single saved folder, and standard folders found through
 * environment variables. The current folder, the environment and the folder table belong to the
 * whole process, so tests that depend on the current folder first move to a known one and then
 * compare it through Cwd(). Folder paths returned by the toolkit end with a slash, while Cwd()
 * gives none below the root, which explains the slashes added or removed in the comparisons.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/TempFolder.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/platform/IxelPlatformMemory.h"

namespace {

using testsupport::TempFolder;

// Asks the system directly, so the toolkit's folder calls are checked against an independent
// answer. If getcwd fails, the result is an empty string.
std::string Cwd() {
  char buf[kIxelPathBufferSize];
  return getcwd(buf, sizeof buf) ? buf : "";
}

// Gives the path's id, adding the path if it is new, with the file mutex held around the table
// access. Valid ids are above zero, and 0 means that the path was not registered.
int32_t Register(const std::string& path) {
  LockFileMutex();
  int32_t id = GetFolderIDForPath(path.c_str());
  UnlockFileMutex();
  return id;
}

}  // namespace

TEST(FolderTable, IdsIgnoreLetterCaseAndTrailingSlash) {
  // The table works on the text of the path: the test creates none of these folders.
  int32_t a = Register("/Music/Scores/");
  EXPECT_GT(a, 0);
  EXPECT_EQ(Register("/music/SCORES/"), a);
  EXPECT_EQ(Register("/Music/Scores"), a);
  int32_t b = Register("/Music/Other/");
  // Ids are handed out in sequence, and the two other spellings above used none up.
  EXPECT_EQ(b, a + 1);

  char path[kIxelPathBufferSize];
  // The first spelling registered is the one kept, whatever spellings were looked up later.
  EXPECT_EQ(LookupFolderPath(a, path), 1);
  EXPECT_STREQ(path, "/Music/Scores/");
  EXPECT_STREQ(GetFolderPathPtr(b), "/Music/Other/");
  EXPECT_EQ(LookupFolderPath(0, path), 0);
  EXPECT_STREQ(path, "");
  // b is the newest id, so b + 1 is the first one not in use. The copying lookup reports 0 for it,
  // and the pointer lookup reports null.
  EXPECT_EQ(LookupFolderPath(b + 1, path), 0);
  EXPECT_EQ(GetFolderPathPtr(b + 1), nullptr);
}

TEST(FolderTable, ManyPathsKeepTheirIds) {
  // Enough entries to fill every hash chain several times and move the pool.
  int32_t ids[1500];
  for (int i = 0; i < 1500; ++i) {
    ids[i] = Register("/many/folder" + std::to_string(i) + "/");
    ASSERT_GT(ids[i], 0);
  }
  for (int i = 0; i < 1500; ++i) {
    std::string p = "/MANY/FOLDER" + std::to_string(i) + "/";
    ASSERT_EQ(Register(p), ids[i]) << p;
    // Adding paths can move the pool, so the pointer is fetched again here and used at once; one
    // kept from the first loop could be stale.
    ASSERT_STRCASEEQ(GetFolderPathPtr(ids[i]), p.c_str());
  }
  // A path of kIxelPathBufferSize characters leaves no room for its terminator and is refused with
  // 0.
  EXPECT_EQ(Register(std::string(kIxelPathBufferSize, 'a')), 0);
}

TEST(CurrentFolder, ReadAndRegistered) {
  TempFolder t;
  ASSERT_EQ(chdir(t.path.c_str()), 0);
  char path[kIxelPathBufferSize];
  int16_t volume = 0;
  int32_t id = 0;
  EXPECT_EQ(GetCurrentFolder(&volume, path, &id), 1);
  EXPECT_EQ(volume, kToolkitVolume);
  EXPECT_EQ(path, t.path + "/");
  EXPECT_EQ(Register(t.path), id);

  // Eight bytes cannot hold the temporary path, and the result is null, not a shortened path.
  char small[8];
  EXPECT_EQ(GetCurrentDirPath(small, sizeof small), nullptr);
  EXPECT_NE(GetCurrentDirPath(path, sizeof path), nullptr);
  EXPECT_EQ(path, t.path + "/");
}

TEST(CurrentFolder, ChangeByIdAndPath) {
  TempFolder t;
  // Both a and b hold a folder named sub, so a path resolved from the wrong one of them would
  // still succeed, and only the Cwd() check would show it.
  std::string a = t.MakeFolder("a");
  std::string sub = t.MakeFolder("a/sub");
  std::string b = t.MakeFolder("b");
  std::string bsub = t.MakeFolder("b/sub");
  int32_t idA = Register(a);
  int32_t idB = Register(b);

  // An empty or null path changes by id.
  ASSERT_EQ(chdir(b.c_str()), 0);
  EXPECT_EQ(ChangeFolder("", idA), 0);
  EXPECT_EQ(Cwd(), a);
  ASSERT_EQ(chdir(b.c_str()), 0);
  EXPECT_EQ(ChangeFolder(nullptr, idA), 0);
  EXPECT_EQ(Cwd(), a);

  // A non-empty path ignores the id: it is taken from the current folder.
  ASSERT_EQ(chdir(b.c_str()), 0);
  EXPECT_EQ(ChangeFolder("sub/", idA), 0);
  EXPECT_EQ(Cwd(), bsub);

  // A registered id with a relative path: the path is taken from that folder.
  FolderSpec folder = {idA, 0, const_cast<char*>("sub")};
  EXPECT_EQ(ChangeFolderSpec(&folder), 0);
  EXPECT_EQ(Cwd(), sub);
  EXPECT_EQ(ChangeToSubfolder(0, idB, "sub"), 0);
  EXPECT_EQ(Cwd(), bsub);
  EXPECT_EQ(ChangeToSubfolder(0, idA, ""), 0);
  EXPECT_EQ(Cwd(), a);

  EXPECT_EQ(SetCurrentFolderByPath(idB, "sub"), 0);
  EXPECT_EQ(Cwd(), bsub);
  EXPECT_TRUE(ChangeToFolderPath(a.c_str()));
  EXPECT_EQ(Cwd(), a);
  EXPECT_FALSE(ChangeToFolderPath("no such folder"));

  char path[kIxelPathBufferSize];
  // Reading a folder's path by id must leave the current folder where it was.
  EXPECT_EQ(std::string(GetFolderPathByID(0, idB, path)), b + "/");
  EXPECT_EQ(Cwd(), a);
}

TEST(CurrentFolder, FailuresGiveTheirCodes) {
  TempFolder t;
  ASSERT_EQ(chdir(t.path.c_str()), 0);
  int32_t id = Register(t.path);
  // The id just registered is the newest, so adding 1000 gives one that is not in the table. It is
  // refused both with and without a relative path.
  FolderSpec unknown = {id + 1000, 0, nullptr};
  EXPECT_EQ(ChangeFolderSpec(&unknown), kBadFolderIdErr);
  FolderSpec unknownRelative = {id + 1000, 0, const_cast<char*>("x")};
  EXPECT_EQ(ChangeFolderSpec(&unknownRelative), kBadFolderIdErr);

  std::string longPath(780, 'x');
  FolderSpec tooLong = {0, 0, longPath.data()};
  EXPECT_EQ(ChangeFolderSpec(&tooLong), kPathTooLongErr);
  // The folder and the relative part are each short enough, but together they make 780 characters
  // before any slash: a folder of 20 gets 760 more. This case gives 1, not kPathTooLongErr.
  std::string relative(780 - t.path.size(), 'y');
  FolderSpec tooLongRelative = {id, 0, relative.data()};
  EXPECT_EQ(ChangeFolderSpec(&tooLongRelative), 1);
  EXPECT_EQ(SetCurrentFolderByPath(0, std::string(779, 'z').c_str()), kPathTooLongByPathErr);
  EXPECT_EQ(ChangeFolder("missing", 0), -1);
  // After all these failures the current folder must still be the starting one.
  EXPECT_EQ(Cwd(), t.path);
}

TEST(CurrentFolder, UnreadableCurrentFolderIsReported) {
  TempFolder t;
  std::string gone = t.MakeFolder("gone");
  ASSERT_EQ(chdir(gone.c_str()), 0);
  // Linux lets an empty folder be removed while it is current; getcwd then fails, which is the
  // condition wanted here.
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  // The values set beforehand show what a failure does to the outputs: the path is emptied and the
  // id keeps its 77. The volume pointer may be null.
  char path[kIxelPathBufferSize] = "junk";
  int32_t id = 77;
  testing::internal::CaptureStdout();
  EXPECT_EQ(GetCurrentFolder(nullptr, path, &id), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_STREQ(path, "");
  EXPECT_EQ(id, 77);
  EXPECT_NE(out.find("SaisitChemin  getcwd err"), std::string::npos) << out;
  EXPECT_NE(out.find("Can't extract the current folder path."), std::string::npos) << out;
}

TEST(CurrentFolder, DirCreateMakesNestedFoldersWithUmaskModes) {
  TempFolder t;
  std::string other = t.MakeFolder("other");
  int32_t parent = Register(t.path);
  // Starting in another folder shows that the new folders are made under the parent id, and that
  // DirCreate comes back afterwards.
  ASSERT_EQ(chdir(other.c_str()), 0);
  // The umask belongs to the process, so it is put back right after the call. With 022, a full
  // mode of 0777 becomes 0777 & ~022 = 0755.
  mode_t old = umask(022);
  EXPECT_EQ(DirCreate(0, parent, "x/y"), 0);
  umask(old);
  EXPECT_EQ(Cwd(), other);
  struct stat st;
  ASSERT_EQ(stat(t.Sub("x/y").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // Id 0 does not stand for the current folder here; it is refused like an unknown id.
  EXPECT_EQ(DirCreate(0, 0, "z"), kBadFolderIdErr);
  EXPECT_EQ(DirCreate(0, parent + 5000, "z"), kBadFolderIdErr);
}

TEST(FolderStack, PopWithOtherLabelReportsAndRestores) {
  TempFolder t;
  std::string a = t.MakeFolder("a");
  std::string b = t.MakeFolder("b");
  ASSERT_EQ(chdir(a.c_str()), 0);
  // A push records the current folder with a label, and index 0 is the newest entry.
  PushPath("first label");
  ASSERT_EQ(chdir(b.c_str()), 0);
  PushPath("second");
  EXPECT_EQ(GetFolderStackDepth(), 2);
  EXPECT_STREQ(GetFolderStackLabel(0), "second");
  EXPECT_STREQ(GetFolderStackLabel(1), "first label");
  EXPECT_EQ(GetFolderStackLabel(2), nullptr);

  ASSERT_EQ(chdir(t.path.c_str()), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(PopPath("second"), 0);
  std::string quiet = testing::internal::GetCapturedStdout();
  EXPECT_EQ(quiet.find("PopPath"), std::string::npos);
  EXPECT_EQ(Cwd(), b);

  testing::internal::CaptureStdout();
  // A label that does not match is only reported: the entry is still popped, its folder restored
  // and 0 returned.
  EXPECT_EQ(PopPath("another"), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("PopPath: pushed from first label, pop from another"), std::string::npos)
      << out;
  EXPECT_EQ(Cwd(), a);
  EXPECT_EQ(GetFolderStackDepth(), 0);

  testing::internal::CaptureStdout();
  // Popping an empty stack is not an error: it returns 0, prints nothing and leaves the current
  // folder alone.
  EXPECT_EQ(PopPath("empty"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(Cwd(), a);
}

TEST(FolderStack, LabelsCompareOnTheirFirst49Characters) {
  std::string label(49, 'L');
  PushPath((label + "tail one").c_str());
  EXPECT_EQ(GetFolderStackLabel(0), label);
  testing::internal::CaptureStdout();
  // The labels differ only from the 50th character on, so they count as equal. This pop also
  // empties the stack again, and a later test expects a depth of 0.
  PopPath((label + "tail two").c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("PopPath"), std::string::npos);
}

TEST(SavedFolder, PreserveTwiceReportsTheFirst) {
  TempFolder t;
  std::string a = t.MakeFolder("a");
  std::string b = t.MakeFolder("b");
  ASSERT_EQ(chdir(a.c_str()), 0);
  PreservePath();
  ASSERT_EQ(chdir(b.c_str()), 0);
  testing::internal::CaptureStdout();
  // There is a single slot: the second call reports the folder it is about to lose, then stores b.
  // The next restore therefore goes to b, not a.
  PreservePath();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("PreservePath : Error '" + a + "/' not restored"), std::string::npos) << out;
  EXPECT_EQ(Cwd(), b);

  ASSERT_EQ(chdir(t.path.c_str()), 0);
  RestorePath();
  EXPECT_EQ(Cwd(), b);
  testing::internal::CaptureStdout();
  // The first restore emptied the slot, so this one reports an error and does not move.
  RestorePath();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("RestorePath : Error"), std::string::npos);
  EXPECT_EQ(Cwd(), b);
}

TEST(StandardFolders, HomeAndSystemFolderFromEnvironment) {
  TempFolder home;
  std::string docs = home.MakeFolder("Documents");
  TempFolder system;  // holds no "WInit.rsr": still taken
  TempFolder start;
  setenv("HOME", home.path.c_str(), 1);
  setenv("WIXEL", system.path.c_str(), 1);
  // The environment and the current folder are set before the standard folders are first asked
  // for, because kStartFolder must later lead back to this folder after other changes.
  ASSERT_EQ(chdir(start.path.c_str()), 0);

  char app[kIxelPathBufferSize];
  ASSERT_TRUE(GetApplicationFolder(app));
  std::string appFolder(app);
  // Checked before pop_back so that only a slash can be removed; Cwd() gives the path without one.
  ASSERT_EQ(appFolder.back(), '/');
  appFolder.pop_back();

  EXPECT_EQ(ChangeToStandardFolder(kSystemFolder), 0);
  EXPECT_EQ(Cwd(), system.path);
  EXPECT_EQ(ChangeToStandardFolder(kApplicationFolder), 0);
  EXPECT_EQ(Cwd(), appFolder);
  EXPECT_EQ(ChangeToStandardFolder(kStartFolder), 0);
  EXPECT_EQ(Cwd(), start.path);
  EXPECT_EQ(GetOpenFolderID(), Register(docs));
  EXPECT_EQ(GetSaveFolderID(), Register(docs));
}

TEST(StandardFoldersDeathTest, MissingSystemFolderEndsTheProgram) {
  TempFolder home;
  setenv("HOME", home.path.c_str(), 1);
  unsetenv("WIXEL");
  // A system folder under /usr/share would be found without the variable, and the program would
  // then not end.
  if (SearchFolderTree("/usr/share", "WInit.rsr")) GTEST_SKIP() << "a system folder is installed";
  // The statement runs in a child process, so its exit does not end the test run.
  EXPECT_EXIT(InitStandardFolders(), testing::ExitedWithCode(1), "");
}

TEST(StandardFolders, SpecialFoldersUnderHome) {
  TempFolder home;
  TempFolder tmp;
  setenv("HOME", home.path.c_str(), 1);
  setenv("TMPDIR", tmp.path.c_str(), 1);
  ASSERT_EQ(chdir(home.path.c_str()), 0);

  int16_t volume = 0;
  int32_t id = 0;
  // Without Documents the documents folder is the home folder.
  EXPECT_EQ(FindFolder(kUserDomain, FourCC("docs"), 0, &volume, &id), 0);
  EXPECT_EQ(volume, kToolkitVolume);
  EXPECT_EQ(id, Register(home.path));
  // The third argument says whether to create the folder: with 0 a missing preferences folder is
  // an error, with 1 it is made and its id returned.
  EXPECT_EQ(FindFolder(kUserDomain, FourCC("pref"), 0, &volume, &id), kFolderNotFoundErr);
  EXPECT_EQ(FindFolder(kUserDomain, FourCC("pref"), 1, &volume, &id), 0);
  EXPECT_STREQ(GetFolderPathPtr(id), (home.path + "/.config/IXELPREF/").c_str());
  // An absolute $XDG_CONFIG_HOME holds the preferences instead; a relative one is ignored.
  TempFolder config;
  setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
  EXPECT_EQ(FindFolder(kUserDomain, FourCC("pref"), 1, &volume, &id), 0);
  EXPECT_STREQ(GetFolderPathPtr(id), (config.path + "/IXELPREF/").c_str());
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(FindFolder(kUserDomain, FourCC("pref"), 1, &volume, &id), 0);
  EXPECT_STREQ(GetFolderPathPtr(id), (home.path + "/.config/IXELPREF/").c_str());
  unsetenv("XDG_CONFIG_HOME");
  // An unknown folder type is refused even when creation is asked for.
  EXPECT_EQ(FindFolder(kUserDomain, FourCC("zzzz"), 1, &volume, &id), paramErr);
  EXPECT_EQ(Cwd(), home.path);

  char path[kIxelPathBufferSize];
  // This only reports the folder: the current folder and the stack depth are unchanged afterwards.
  // UseTemporaryFolder below is the call that moves there.
  EXPECT_NE(GetTemporaryFolderPath(path, sizeof path), nullptr);
  EXPECT_EQ(path, tmp.path + "/");
  EXPECT_EQ(Cwd(), home.path);
  EXPECT_EQ(GetFolderStackDepth(), 0);
  EXPECT_EQ(UseTemporaryFolder(), 0);
  EXPECT_EQ(Cwd(), tmp.path);
}

TEST(StandardFolders, SearchFolderTreeFindsTheDeepestFile) {
  TempFolder t;
  t.MakeFolder("one/two");
  t.MakeFolder("three");
  t.MakeFile("one/two/Target.rsr");
  ASSERT_EQ(chdir("/"), 0);
  // The name asked for ends in .rsrc while the file ends in .rsr, and it is still found. Success
  // leaves the file's folder current, and a failed search leaves the current folder as it was.
  EXPECT_TRUE(SearchFolderTree(t.path.c_str(), "Target.rsrc"));
  EXPECT_EQ(Cwd(), t.Sub("one/two"));
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_FALSE(SearchFolderTree(t.path.c_str(), "Missing.rsr"));
  EXPECT_EQ(Cwd(), "/");
}

TEST(StandardFolders, SystemFolderPreferencePathDefault) {
  char path[kIxelPathBufferSize];
  char app[kIxelPathBufferSize];
  ASSERT_TRUE(GetApplicationPath(app));
  // The application path is absolute, so strrchr finds a slash, and the text after it is the
  // program's file name.
  const char* name = strrchr(app, '/') + 1;
  EXPECT_EQ(std::string(GetSystemFolderPrefPath(path)), std::string("/usr/share/") + name);
}

TEST(Volumes, NoDriveLetters) {
  EXPECT_EQ(GetVolumeCount(), 0);
  EXPECT_FALSE(IsVolumeReady(2));
  EXPECT_EQ(GetCurrentVolume(), -1);
  EXPECT_FALSE(SelectVolume(0));
}
