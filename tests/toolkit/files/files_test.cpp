/*
 * Checks the file layer against real files and folders, then its path text, wildcard and filter
 * rules on plain strings. Disk tests build their files in a TempFolder, call the function under
 * test and read the outcome back through Slurp, ReadAll, Cwd or ModeOf, which use C and POSIX
 * calls directly and so do not depend on the code being checked. Some tests change the current
 * folder, the umask or the environment, which belong to the whole process. A test that depends on
 * the current folder therefore sets it first.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelPrograms.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelPlatformFiles.h"

namespace {

using testsupport::TempFolder;

// Takes over the file and closes it, so the caller must not use f again. Appending by length keeps
// zero bytes in the data.
std::string ReadAll(FILE* f) {
  std::string s;
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  fclose(f);
  return s;
}

// Opens exactly the name given, without the letter case lookup of OpenFileByPath. The marker keeps
// a file that cannot be opened apart from an empty one.
std::string Slurp(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  return f ? ReadAll(f) : std::string("<missing>");
}

std::string Cwd() {
  char buf[kIxelPathBufferSize];
  return getcwd(buf, sizeof buf) ? buf : "";
}

// The mask drops the file type bits. A failed stat gives 0, which matches none of the modes
// expected here.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Sets access and modification time to a whole second. A failed assertion leaves this helper, not
// the test that called it.
void SetModTime(const std::string& path, time_t when) {
  struct timeval tv[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimes(path.c_str(), tv), 0);
}

}  // namespace

TEST(OpenFile, ReadingFindsOtherLetterCaseWritingUsesTheName) {
  TempFolder t;
  t.MakeFile("Score.MUS", "music");
  FILE* f = OpenFileByPath(t.Sub("score.mus").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), "music");
  f = OpenFileByPathAlt(t.Sub("SCORE.mus").c_str(), "r");
  ASSERT_NE(f, nullptr);
  fclose(f);

  // Writing takes the name as it stands, so this creates a second file beside Score.MUS instead of
  // replacing it. The two Slurp calls below tell them apart by letter case.
  f = OpenFileByPath(t.Sub("score.mus").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("new", f);
  fclose(f);
  EXPECT_EQ(Slurp(t.Sub("Score.MUS")), "music");
  EXPECT_EQ(Slurp(t.Sub("score.mus")), "new");

  EXPECT_EQ(OpenFileByPath(t.Sub("absent.mus").c_str(), "rb"), nullptr);

  // Relative names are looked up in the current folder.
  ASSERT_EQ(chdir(t.path.c_str()), 0);
  // Two files now match apart from letter case and either may be opened, so the content is not
  // compared.
  f = OpenFileByPath("SCORE.MUS", "rb");
  ASSERT_NE(f, nullptr);
  fclose(f);
}

TEST(OpenFile, WildcardCharactersInANameOpenNoOtherFile) {
  TempFolder t;
  t.MakeFile("secret.txt", "secret");
  t.MakeFile("a*b", "star");
  // These names would match secret.txt or a*b as patterns. The lookup that ignores letter case has
  // to compare them as plain text, and no file bears such a name.
  for (const char* name : {"*.txt", "*", "?ecret.txt", "secret.tx?", "*.*", "s*"}) {
    EXPECT_EQ(OpenFileByPath(t.Sub(name).c_str(), "rb"), nullptr) << name;
    EXPECT_EQ(OpenFileByDirectorySearch(t.Sub(name).c_str(), "rb"), nullptr) << name;
  }
  FILE* f = OpenFileByDirectorySearch(t.Sub("SECRET.TXT").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), "secret");
  // A star is an ordinary character in a file name: A*B finds a*b through letter case alone.
  f = OpenFileByPath(t.Sub("A*B").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), "star");
}

TEST(OpenFile, NewFilesFollowTheUmaskAndExistingKeepTheirMode) {
  TempFolder t;
  // Files ask for 0666 and folders for 0777, so a umask of 027 leaves 0640 and 0750.
  mode_t old = umask(027);
  FILE* f = OpenFileByPath(t.Sub("new.txt").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(ModeOf(t.Sub("new.txt")), 0640u);

  t.MakeFile("private.txt");
  ASSERT_EQ(chmod(t.Sub("private.txt").c_str(), 0600), 0);
  // Even "wb", which empties the file, must leave its mode at 0600.
  for (const char* mode : {"rb", "r+b", "ab", "wb"}) {
    f = OpenFileByPath(t.Sub("private.txt").c_str(), mode);
    ASSERT_NE(f, nullptr) << mode;
    fclose(f);
    EXPECT_EQ(ModeOf(t.Sub("private.txt")), 0600u) << mode;
  }
  EXPECT_EQ(PlatformMakeFolder(t.Sub("folder").c_str()), 0);
  EXPECT_EQ(ModeOf(t.Sub("folder")), 0750u);
  // A folder that already exists counts as success.
  EXPECT_EQ(PlatformMakeFolder(t.Sub("folder").c_str()), 0);
  // Creates the parents as well and accepts a trailing slash; folders made on the way follow the
  // umask too.
  EXPECT_TRUE(CreateFolderPath(t.Sub("p/q/r/").c_str()));
  EXPECT_EQ(ModeOf(t.Sub("p/q")), 0750u);
  umask(old);
}

// A final ".rsrc" loses its last letter, while ".#rsrc" stays. The extension is looked for after
// the last '/' or ':', so "dir.rsrc/file" and "v.rsrc:file" are left as they are.
TEST(OpenFile, ExtensionRule) {
  struct Case {
    const char* name;
    const char* cut;
  } cases[] = {
      {"Tessaro.rsrc", "Tessaro.rsr"}, {"a.b.rsrc", "a.b.rsr"},     {"x.#rsrc", "x.#rsrc"},
      {"dir.rsrc/file", "dir.rsrc/file"}, {"vol:x.rsrc", "vol:x.rsr"}, {"v.rsrc:file", "v.rsrc:file"},
      {"x.rs", "x.rs"},                {"noext", "noext"},           {"x.rsr", "x.rsr"},
  };
  for (const Case& c : cases) {
    char out[kIxelPathBufferSize];
    ApplyExtensionRule(c.name, out, sizeof out);
    EXPECT_STREQ(out, c.cut) << c.name;
  }
}

TEST(OpenFile, SearchPathTriesCurrentThenStandardFolders) {
  TempFolder home;
  TempFolder system;
  TempFolder here;
  // HOME and WIXEL lead to scratch folders, so the machine's own folders do not decide the result.
  // WIXEL becomes the system folder.
  setenv("HOME", home.path.c_str(), 1);
  setenv("WIXEL", system.path.c_str(), 1);
  system.MakeFile("WInit.rsr", "system");
  here.MakeFile("Local.rsr", "local");
  // The standard folders are set up again from this WIXEL, whatever test set them up before.
  InitStandardFolders();
  ASSERT_EQ(chdir(here.path.c_str()), 0);

  char folder[kIxelPathBufferSize];
  char name[kIxelPathBufferSize];
  // Level -1 tries the current folder and then the standard ones. The extension rule turns
  // Local.rsrc into Local.rsr; name returns the name used and folder the place it was found, with
  // a closing slash.
  FILE* f = OpenFileInSearchPath("Local.rsrc", "rb", -1, folder, name);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), "local");
  EXPECT_STREQ(name, "Local.rsr");
  EXPECT_EQ(folder, here.path + "/");

  f = OpenFileInSearchPath("winit.rsr", "rb", -1, folder, name);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), "system");
  EXPECT_EQ(folder, system.path + "/");
  // The search leaves the current folder as it was, after a hit as well as after a miss.
  EXPECT_EQ(Cwd(), here.path);

  // A level names the only folder tried.
  EXPECT_EQ(OpenFileInSearchPath("Local.rsr", "rb", kSystemFolder, folder, name), nullptr);
  // The folder is reported even though nothing was opened.
  EXPECT_EQ(folder, system.path + "/");
  EXPECT_EQ(Cwd(), here.path);
  f = OpenFileInSearchPath("WInit.rsr", "rb", kSystemFolder, nullptr, nullptr);
  ASSERT_NE(f, nullptr);
  fclose(f);

  // Only the product's resource files are reported when missing.
  testing::internal::CaptureStdout();
  EXPECT_EQ(OpenFileInSearchPath("Other.rsr", "rb", -1, nullptr, nullptr), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("Unknown"), std::string::npos);
  testing::internal::CaptureStdout();
  EXPECT_EQ(OpenFileInSearchPath("Tessaro.rsr", "rb", -1, nullptr, nullptr), nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Unknown Tessaro.rsr file in " + here.path + "/ and " + system.path + "/"),
            std::string::npos)
      << out;
  // The report ends with a listing of the current folder. Local.rsr holds "local", which is 5
  // bytes.
  EXPECT_NE(out.find("Mode rb Level -1\nList:\nLocal.rsr 5 oct.\n"), std::string::npos) << out;
  EXPECT_EQ(Cwd(), here.path);
}

TEST(ReadFile, WholeFileIntoAHandle) {
  TempFolder t;
  // 70000 does not fit in 16 bits, so a size kept in a short would show. The zero byte shows a
  // copy that stops at the end of a C string.
  std::string text(70000, 'q');
  text[12345] = 0;
  t.MakeFile("Data.bin", text);
  t.MakeFile("empty");
  // Opening with "wb" brings the file to zero length whatever MakeFile put in it.
  FILE* e = fopen(t.Sub("empty").c_str(), "wb");
  fclose(e);

  Handle h = ReadFileToHandle(t.Sub("data.BIN").c_str());
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(IxelGetHandleSize(h), 70000);
  EXPECT_EQ(std::string(*h, 70000), text);
  IxelDisposeHandle(h);

  // An empty file gives a handle of size 0; null is kept for a file that cannot be read.
  h = ReadFileToHandle(t.Sub("empty").c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(IxelGetHandleSize(h), 0);
  IxelDisposeHandle(h);
  EXPECT_EQ(ReadFileToHandle(t.Sub("missing").c_str()), nullptr);
}

// Sockets and block devices share the folder bit of the file type: only a folder is one.
TEST(FileSystem, ASocketIsNoFolder) {
  TempFolder t;
  std::string path = t.Sub("s");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is a small fixed array and the copy below includes the terminator, so the path must
  // be strictly shorter than the array.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // Binding is what creates the socket's entry in the folder.
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_TRUE(FileExists(path.c_str()));
  // S_IFSOCK is 0140000 and S_IFDIR is 0040000, so testing the folder bit alone would answer true.
  // The whole type field has to be compared.
  EXPECT_FALSE(IsFolder(path.c_str()));
  close(fd);
}

TEST(FileSystem, StatusDeleteAndRename) {
  TempFolder t;
  t.MakeFile("f.txt", "12345");
  SetModTime(t.Sub("f.txt"), 1000000000);
  EXPECT_TRUE(FileExists(t.Sub("f.txt").c_str()));
  EXPECT_FALSE(FileExists(t.Sub("g.txt").c_str()));
  EXPECT_TRUE(IsFolder(t.path.c_str()));
  EXPECT_FALSE(IsFolder(t.Sub("f.txt").c_str()));
  EXPECT_EQ(GetFileSizeByPath(t.Sub("f.txt").c_str()), 5);
  // A size of 0 is a real answer, so a missing file gives -1. The modification time below uses 0
  // for the same case.
  EXPECT_EQ(GetFileSizeByPath(t.Sub("g.txt").c_str()), -1);
  EXPECT_EQ(GetFileModTime(t.Sub("f.txt").c_str()), 1000000000);
  // Dates count from a point 2082844800 seconds before the Unix epoch. The sum here is 3082844800,
  // too large for a signed 32-bit integer.
  EXPECT_EQ(GetFileModDate(t.Sub("f.txt").c_str()), 1000000000 + 2082844800LL);
  EXPECT_EQ(GetFileModTime(t.Sub("g.txt").c_str()), 0);
  // The system sets the change time itself and utimes cannot choose it, so only a lower bound is
  // checked.
  EXPECT_GT(GetFileChangeDate(t.Sub("f.txt").c_str()), 2082844800LL);
  EXPECT_EQ(TruncateFileByPath(t.Sub("f.txt").c_str(), 2), 0);
  EXPECT_EQ(Slurp(t.Sub("f.txt")), "12");

  EXPECT_EQ(RenameFileByPath(t.Sub("f.txt").c_str(), t.Sub("Été ♫.txt").c_str()), 0);
  EXPECT_EQ(Slurp(t.Sub("Été ♫.txt")), "12");
  // This character lies outside the first 65536 code points and takes four bytes in UTF-8, unlike
  // those in the name above.
  t.MakeFile("𝄞.txt");
  EXPECT_EQ(DeleteFileByPath(t.Sub("𝄞.txt").c_str()), 0);
  EXPECT_FALSE(FileExists(t.Sub("𝄞.txt").c_str()));
  EXPECT_EQ(DeleteFileByPath(t.Sub("Été ♫.txt").c_str()), 0);
  EXPECT_NE(DeleteFileByPath(t.Sub("Été ♫.txt").c_str()), 0);

  // A name that is not UTF-8 is refused rather than changed into another.
  t.MakeFile("bad\xE9name");
  // The byte E9 opens a three-byte UTF-8 sequence, but the letter n cannot continue one.
  EXPECT_NE(DeleteFileByPath(t.Sub("bad\xE9name").c_str()), 0);
  EXPECT_TRUE(FileExists(t.Sub("bad\xE9name").c_str()));

  t.MakeFolder("gone");
  EXPECT_EQ(RemoveFolder(t.Sub("gone").c_str()), 0);
  EXPECT_FALSE(FileExists(t.Sub("gone").c_str()));
}

TEST(FileSystem, RenameRefusesPathsItWouldCut) {
  TempFolder t;
  t.MakeFile("a");
  // Grows in steps of two to 505 or 506 characters; the n's below then bring the path to exactly
  // 511. Folder names stay one letter long, well within the limit for a single name.
  std::string deep = t.path + "/";
  while (deep.size() < 505) deep += "d/";
  // MakeFolder takes a path relative to the scratch folder, so the leading part and its slash are
  // cut off.
  t.MakeFolder(deep.substr(t.path.size() + 1));
  std::string fits = deep + std::string(511 - deep.size(), 'n');
  std::string tooLong = fits + "X";
  // 511 characters are accepted and 512 are refused. Cutting tooLong to 511 would give exactly
  // fits, so the absence of that file shows that nothing was renamed to a shortened name.
  EXPECT_EQ(RenameFileByPath(t.Sub("a").c_str(), tooLong.c_str()), -1);
  EXPECT_TRUE(FileExists(t.Sub("a").c_str()));
  EXPECT_FALSE(FileExists(fits.c_str()));
  EXPECT_EQ(RenameFileByPath(t.Sub("a").c_str(), fits.c_str()), 0);
  EXPECT_TRUE(FileExists(fits.c_str()));
}

// The split is at the last slash, which belongs to neither part. A path of a single character
// gives two empty parts, although "name" without a slash is all name.
TEST(PathText, SplitPath) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"/name", "", "name"},    {"name", "", "name"},   {"/a/b/c.txt", "/a/b", "c.txt"},
      {"a/", "a", ""},          {"x", "", ""},          {"", "", ""},
      {"rel/sub/f", "rel/sub", "f"},
  };
  for (const Case& c : cases) {
    // Filled beforehand so that an output left unwritten fails the comparison.
    char folder[64] = "junk";
    char name[64] = "junk";
    SplitPath(c.path, folder, name);
    EXPECT_STREQ(folder, c.folder) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
  }
  char name[64];
  SplitPath("/only/name", nullptr, name);
  EXPECT_STREQ(name, "name");
  // A path of 32769 characters gives an empty name instead of a cut one. The buffer has room for
  // all of it and the terminator.
  std::string huge(32769, 'a');
  char big[32770] = "junk";
  SplitPath(huge.c_str(), nullptr, big);
  EXPECT_STREQ(big, "");
}

TEST(PathText, ExtensionsAndLevels) {
  char base[1024];
  char ext[1024];
  // The last dot counts wherever it stands, even in a folder name, unlike in ApplyExtensionRule.
  SplitFileExtension("/my.folder/file", base, ext);
  EXPECT_STREQ(base, "/my");
  EXPECT_STREQ(ext, "folder/file");
  SplitFileExtension("score.final.mus", base, ext);
  EXPECT_STREQ(base, "score.final");
  EXPECT_STREQ(ext, "mus");
  SplitFileExtension("plain", base, ext);
  EXPECT_STREQ(base, "plain");
  EXPECT_STREQ(ext, "");
  // SplitFileExtension still cuts the base at the dot but gives an empty extension when it is 250
  // characters long. SplitPathExtension returns it whole.
  std::string longExt = "a." + std::string(250, 'e');
  SplitFileExtension(longExt.c_str(), base, ext);
  EXPECT_STREQ(base, "a");
  EXPECT_STREQ(ext, "");
  SplitPathExtension(longExt.c_str(), base, ext);
  EXPECT_EQ(std::string(ext), std::string(250, 'e'));

  // Letter case is ignored, but the dot must be there and the extension must match to its end.
  EXPECT_TRUE(HasFileExtension("score.MUS", "mus"));
  EXPECT_FALSE(HasFileExtension("mus", "mus"));
  EXPECT_FALSE(HasFileExtension("scoremus", "mus"));
  EXPECT_FALSE(HasFileExtension("score.mus2", "mus"));

  // The result ends with a slash unless it is empty, and n says how many components go. "/a/b/c"
  // with 2 becomes "/a/b/" and then "/a/". Asking for too many stops at "/" for an absolute path
  // and at an empty string for a relative one.
  struct Case {
    const char* path;
    int n;
    const char* result;
  } cases[] = {
      {"/a/b/c", 0, "/a/b/c/"}, {"/a/b/c/", 0, "/a/b/c/"}, {"/a/b/c/", 1, "/a/b/"},
      {"/a/b/c", 2, "/a/"},     {"/a/b/c", 9, "/"},        {"a/b", 2, ""},
      {"a/b/", 1, "a/"},
  };
  for (const Case& c : cases) {
    char buf[64];
    // Each case works on its own writable copy, with room for the slash that may be added.
    strcpy(buf, c.path);
    EXPECT_STREQ(CutPathLevels(buf, c.n), c.result) << c.path << " " << c.n;
  }
  char colons[] = "a:b::c:";
  StripColons(colons);
  EXPECT_STREQ(colons, "abc");
  EXPECT_EQ(GetPathSeparator(), '/');
  EXPECT_STREQ(GetPathSeparatorString(), "/");
}

TEST(Wildcards, MatchWildcard) {
  // Letter case is ignored except for the character right after '*': "*.TXT" accepts a.txt because
  // that character is the dot, while "*T" refuses "at". "*.*" also accepts names without a dot but
  // refuses one that begins with it. In "*ab?" against "abcabd" the first "ab" leaves text over,
  // so the match has to be tried again at the second.
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"a.txt", "*.TXT", true},   {"a.TXT", "*.txt", true},    {"at", "*T", false},
      {"aT", "*T", true},         {"abc", "a?c", true},        {"ac", "a?c", false},
      {"a.mus", "?.mus", true},   {".mus", "?.mus", false},    {"ab.mus", "?.mus", false},
      {"README", "*.*", true},    {".hidden", "*.*", false},   {"anything", "*", true},
      {"", "*", true},            {"abc", "abc", true},        {"abc", "ABC", true},
      {"abcd", "abc", false},     {"abc", "abcd", false},      {"x.b.c", "*.c", true},
      {"aXbXc", "*X*c", true},    {"aXb", "*X*c", false},
      // After '*' the next character is met exactly: '?' and '*' there are literal.
      {"ab", "*?", false},        {"a?", "*?", true},          {"ab", "**", false},
      {"a*b", "**b", true},       {"ab", "**b", false},        {"abcabd", "*ab?", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchWildcard(c.name, c.pattern) != 0, c.match) << c.name << " ~ " << c.pattern;
  }
}

// Patterns full of '*' take time in proportion to the lengths, not exponential time.
TEST(Wildcards, ManyStarsMatchQuickly) {
  // Placing 46 letters among 60 can be done in more than ten million million ways, and a matcher
  // that tries them all before it misses the final b would not finish. The last check is one
  // letter short: 45 against 46.
  std::string name(60, 'a');
  std::string pattern;
  for (int i = 0; i < 46; ++i) pattern += "*a";
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(MatchWildcard(name.c_str(), (pattern + "b").c_str()));
  EXPECT_TRUE(MatchWildcard((name + "b").c_str(), (pattern + "b").c_str()));
  EXPECT_FALSE(MatchWildcard(name.substr(0, 45).c_str(), pattern.c_str()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(Wildcards, DirectorySearch) {
  TempFolder t;
  t.MakeFile("one.txt", "1");
  t.MakeFile("two.TXT", "22");
  t.MakeFile("three.dat");
  t.MakeFile(".hidden.txt");
  t.MakeFolder("sub.d");
  std::set<std::string> names;
  FindFileRec rec;
  // The caller must fill in the record size before a search; the death test below shows what
  // happens otherwise.
  rec.recordSize = kFindFileRecSize;
  ASSERT_TRUE(IxelFindFirstFile(t.Sub("*.txt").c_str(), &rec));
  do {
    // The order of entries depends on the file system, so names are gathered in a set.
    names.insert(rec.name);
    if (!strcmp(rec.name, "two.TXT")) {
      EXPECT_EQ(rec.size, 2);
      EXPECT_EQ(rec.attribute, kFindAttrFile);
    }
    if (!strcmp(rec.name, "sub.d")) {
      EXPECT_EQ(rec.attribute, kFindAttrFolder);
    }
  } while (IxelFindNextFile(&rec));
  IxelFindClose(&rec);
  // Folders come whatever their name; hidden entries never.
  EXPECT_EQ(names, (std::set<std::string>{"one.txt", "two.TXT", "sub.d"}));

  // Without the folder bit in the mask only files come.
  names.clear();
  // The record is used again once the first search has been closed, and its size field is still
  // set.
  ASSERT_TRUE(PlatformFindFirst(t.Sub("*").c_str(), 23, &rec));
  do names.insert(rec.name);
  while (PlatformFindNext(&rec));
  PlatformFindClose(&rec);
  EXPECT_EQ(names, (std::set<std::string>{"one.txt", "two.TXT", "three.dat"}));

  EXPECT_FALSE(PlatformFindFirst(t.Sub("*.zip").c_str(), 23, &rec));
  // A last component too long to keep is not cut into another pattern.
  EXPECT_FALSE(PlatformFindFirst(t.Sub(std::string(33, '?')).c_str(), 23, &rec));
  // A folder that does not exist gives the same answer as one without matches.
  EXPECT_FALSE(PlatformFindFirst(t.Sub("missing/*").c_str(), 31, &rec));
}

TEST(WildcardsDeathTest, BadRecordEndsTheProgram) {
  FindFileRec rec;
  // Leaves recordSize at 0, which the search does not accept.
  memset(&rec, 0, sizeof rec);
  // The call runs in a child process, so the exit with code 255 does not end the test program.
  EXPECT_EXIT(IxelFindFirstFile("/tmp/*", &rec), testing::ExitedWithCode(255), "");
}

TEST(CopyTree, CopiesNewAndNewerFilesAndSkipsLinkedFolders) {
  TempFolder src;
  TempFolder dst;
  src.MakeFolder("a/b");
  src.MakeFile("top.txt", "top");
  src.MakeFile("a/b/deep.txt", "deep");
  src.MakeFile("a/b/printable.htm", "page");
  // The link leads back to the top of the source; following it would copy the tree into itself
  // without end.
  ASSERT_EQ(symlink(src.path.c_str(), src.Sub("a/loop").c_str()), 0);
  ASSERT_EQ(chdir("/"), 0);

  std::string target = dst.Sub("copy");
  EXPECT_TRUE(CopyFolderTree(src.path.c_str(), target.c_str(), 1));
  EXPECT_EQ(Slurp(target + "/top.txt"), "top");
  EXPECT_EQ(Slurp(target + "/a/b/deep.txt"), "deep");
  EXPECT_EQ(Slurp(target + "/a/b/printable.htm"), "page");
  EXPECT_FALSE(FileExists((target + "/a/loop").c_str()));
  // The copy must return to the folder it started from and leave nothing on the folder stack.
  EXPECT_EQ(Cwd(), "/");
  EXPECT_EQ(GetFolderStackDepth(), 0);

  // A target newer than its source stays; an older one is copied again.
  SetModTime(src.Sub("top.txt"), 1000000000);
  FILE* f = fopen((target + "/top.txt").c_str(), "wb");
  fputs("kept", f);
  fclose(f);
  SetModTime(src.Sub("a/b/deep.txt"), 2000000000);
  f = fopen((target + "/a/b/deep.txt").c_str(), "wb");
  fputs("old", f);
  fclose(f);
  // Set after the file is closed, because writing would move the time to now. At 1500000000 the
  // target is older than its source at 2000000000.
  SetModTime(target + "/a/b/deep.txt", 1500000000);
  EXPECT_TRUE(CopyFolderTree(src.path.c_str(), target.c_str(), 0));
  EXPECT_EQ(Slurp(target + "/top.txt"), "kept");
  EXPECT_EQ(Slurp(target + "/a/b/deep.txt"), "deep");

  EXPECT_FALSE(CopyFolderTree(src.Sub("missing").c_str(), target.c_str(), 0));
}

TEST(CopyTree, FailedWriteGivesFalseAndLeavesNoPartialCopy) {
  TempFolder src;
  TempFolder dst;
  src.MakeFile("big.bin", std::string(100000, 'b'));
  // A date in 2033 makes the source newer than the device the link leads to; otherwise the file
  // would be skipped and no write would be tried.
  SetModTime(src.Sub("big.bin"), 2000000000);
  // The target name leads to a device that refuses every write.
  ASSERT_EQ(symlink("/dev/full", dst.Sub("big.bin").c_str()), 0);
  EXPECT_FALSE(CopyFolderTree(src.path.c_str(), dst.path.c_str(), 0));
  EXPECT_FALSE(FileExists(dst.Sub("big.bin").c_str()));
  struct stat st;
  // lstat looks at the entry itself, so this shows that the link is gone and not merely that its
  // destination cannot be found.
  EXPECT_NE(lstat(dst.Sub("big.bin").c_str(), &st), 0);
}

TEST(OpenFile, WritingNeverFollowsALinkAndReadWriteDoesNotCreate) {
  TempFolder dir;
  const std::string target = dir.File("target.txt"), link = dir.File("link.txt");
  FILE* f = OpenFileNoFollow(target.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("kept", f);
  std::fclose(f);
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_TRUE(IsSymbolicLinkEntry(link.c_str()));
  EXPECT_FALSE(IsSymbolicLinkEntry(target.c_str()));
  for (const char* mode : {"wb", "ab", "r+b"}) EXPECT_EQ(OpenFileNoFollow(link.c_str(), mode), nullptr) << mode;
  // "r+b" needs a file that exists and creates none.
  EXPECT_EQ(OpenFileNoFollow(dir.File("none.txt").c_str(), "r+b"), nullptr);
  FILE* g = OpenFileNoFollow(target.c_str(), "ab");
  ASSERT_NE(g, nullptr);
  std::fputs("+", g);
  std::fclose(g);
  // The text also shows that the refused "wb" through the link did not empty the target first.
  EXPECT_EQ(Slurp(target), "kept+");
}

TEST(Programs, RunToEndJoinsTheChosenStreamToTheFile) {
  TempFolder dir;
  const std::string out = dir.File("out.txt"), err = dir.File("err.txt");
  // Writes one line to each stream and ends with 3, so the stream and the exit code can be checked
  // from a single command. The list ends with a null pointer.
  const char* const echo[] = {"sh", "-c", "echo to-out; echo to-err >&2; exit 3", nullptr};
  // False sends standard output to the file and true sends standard error; the line from the other
  // stream must not turn up there.
  EXPECT_EQ(RunProgramToEnd(echo, out.c_str(), false), 3);
  EXPECT_EQ(RunProgramToEnd(echo, err.c_str(), true), 3);
  EXPECT_EQ(Slurp(out), "to-out\n");
  EXPECT_EQ(Slurp(err), "to-err\n");
  const char* const missing[] = {"/nonexistent/program", nullptr};
  // Negative results stay apart from exit codes, which run from 0 to 255: -1 when the program
  // cannot be started, -2 when the output file cannot be opened.
  EXPECT_EQ(RunProgramToEnd(missing, nullptr, false), -1);
  EXPECT_EQ(RunProgramToEnd(echo, dir.File("no/such/folder.txt").c_str(), false), -2);
}

TEST(FileTypes, ATypeListIsOneFilterOfItsExtensions) {
  const struct {
    std::vector<OSType> types;
    const char* want;
  } cases[] = {
      {{}, ""},  // every file
      {{FourCC("LOIS")}, "*.lex|*.lex"},
      {{FourCC("PARO"), FourCC("TEXT"), FourCC("LOIS")}, "*.txt;*.lex|*.txt;*.lex"},
      {{FourCC("????")}, ""},
      {{FourCC("????"), FourCC("EPSF")}, "*.eps|*.eps"},
  };
  for (const auto& c : cases) {
    char out[64] = "x";
    EXPECT_TRUE(FileTypeListFilter(c.types.data(), static_cast<int16_t>(c.types.size()), out, sizeof out));
    EXPECT_STREQ(out, c.want);
  }
  char small[8] = "x";
  const OSType lex = FourCC("LOIS");
  // "*.lex|*.lex" needs 12 bytes with its terminator and the buffer has 8. The call fails and
  // empties the buffer instead of leaving a cut filter.
  EXPECT_FALSE(FileTypeListFilter(&lex, 1, small, sizeof small));
  EXPECT_STREQ(small, "");
}
