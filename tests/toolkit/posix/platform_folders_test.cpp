#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "support/FilesAndPrograms.h"
#include "support/Mutator.h"
#include "support/TempFolder.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelCommands.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/events/IxelSingleInstance.h"
#include "toolkit/platform/IxelVolumes.h"
#include "toolkit/posix/IxelVolumesInternal.h"
#include "toolkit/platform/PlatformTimer.h"

namespace {

// Puts a fake xdg-user-dir first in PATH for the scope.
struct FakeXdgUserDir {
  testsupport::TempFolder bin;
  // A PATH that was not set is remembered as empty and comes back as an empty variable.
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  explicit FakeXdgUserDir(const std::string& script) {
    std::string file = bin.File("xdg-user-dir");
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is made executable and run.
    std::ofstream(file) << "#!/bin/sh\n" << script;
    chmod(file.c_str(), 0755);
    setenv("PATH", (bin.path + ":" + savedPath).c_str(), 1);
  }
  ~FakeXdgUserDir() { setenv("PATH", savedPath.c_str(), 1); }
};

// The buffer starts empty, so an id for which the lookup writes nothing gives an empty string.
std::string FolderPathOf(int32_t id) {
  char path[kIxelPathBufferSize] = "";
  LookupFolderPath(id, path);
  return path;
}

TEST(PlatformFolders, UserFoldersFromXdgUserDirTrimmed) {
  testsupport::TempFolder place;
  std::string docs = place.MakeFolder("My Docs");
  std::string runtime = place.MakeFolder("run");
  std::string gvfs = place.MakeFolder("run/gvfs");
  // The documents answer is followed by a line of blanks that has to be trimmed off. The desktop
  // answer names a folder that does not exist, which forces the fallback tested below.
  FakeXdgUserDir fake("case \"$1\" in\n DOCUMENTS) printf '%s\\n  \\n' '" + docs +
                      "';;\n RUNTIME) echo '" + runtime + "';;\n DESKTOP) echo /nonexistent/desk;;\nesac\n");
  int16_t volume = 0;
  int32_t id = 0;
  ASSERT_EQ(PlatformFindFolder(kUserDomain, FourCC("docs"), 0, &volume, &id), noErr);
  // Paths looked up by id end in a slash, while GetDocumentsFolder below gives the same folder
  // without one.
  EXPECT_EQ(FolderPathOf(id), docs + "/");
  // The network folder is the gvfs folder inside the RUNTIME answer, which is why that folder was
  // created above.
  ASSERT_EQ(FindFolder(kUserDomain, FourCC("ntwk"), 0, &volume, &id), noErr);
  EXPECT_EQ(FolderPathOf(id), gvfs + "/");
  char folder[kIxelPathBufferSize];
  GetDocumentsFolder(folder, sizeof folder);
  EXPECT_EQ(std::string(folder), docs);
  // A desktop folder that does not open falls back to home + "Desktop", else -50.
  char home[kIxelPathBufferSize];
  GetHomeFolder(home, sizeof home);
  struct stat st;
  // Whether the fallback succeeds depends on the machine, so the expected result is worked out
  // from the real home folder.
  bool haveDesktop = stat((std::string(home) + "/Desktop").c_str(), &st) == 0;
  EXPECT_EQ(PlatformFindFolder(kUserDomain, FourCC("desk"), 0, &volume, &id),
            haveDesktop ? noErr : -50);
  EXPECT_EQ(PlatformFindFolder(kUserDomain, FourCC("xxxx"), 1, &volume, &id), -50);
}

TEST(PlatformFolders, VolumesFromTheMountTable) {
  testsupport::TempFolder place;
  std::string mtab = place.File("mtab");
  std::string longLine(3000, 'x');
  // Four volumes are expected from these six lines: Home at index 0, then usb, data and
  // gone-for-good. The /boot line is left out, and "lonely" has no mount point. The overlong line
  // must not be cut into pieces, since its tail would then look like an entry mounted under
  // /media.
  std::ofstream(mtab) << "/dev/sdb1 /media/usb vfat rw 0 0\n"
                      << "/dev/sdc1 /mnt/data ext4 rw 0 0\n"
                      << "/dev/sda1 /boot ext4 rw 0 0\n"
                      << "lonely\n"
                      << "/dev/x " << longLine << " /media/inside-a-long-line\n"
                      << "tmpfs /media/gone-for-good ext4 rw 0 0\n";
  SetVolumeTableSource(mtab.c_str());
  ASSERT_EQ(GetVolumeListCount(), 4);
  char name[781];
  // The starting values 9 and -1 differ from the expected zeros, so the checks prove that both
  // were written.
  uint8_t removable = 9;
  float freeBytes = 0, size = -1;
  ASSERT_TRUE(GetVolumeInfo(0, name, &removable, &freeBytes, &size));
  EXPECT_STREQ(name, "Home");
  EXPECT_EQ(removable, 0);
  EXPECT_GT(freeBytes, 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(VolumeIndexForName("usb"), 1);
  EXPECT_EQ(IsRemovableVolume("/media/usb"), 1);
  EXPECT_EQ(VolumeIndexForPath("/mnt/data"), 2);
  EXPECT_EQ(IsRemovableVolume("/mnt/data"), 0);
  EXPECT_EQ(VolumeIndexForPath("/boot"), -1);
  ASSERT_TRUE(GetVolumeInfo(3, name, &removable, &freeBytes, nullptr));
  EXPECT_STREQ(name, "gone-for-good");
  EXPECT_EQ(freeBytes, -1.0f);  // not mounted here: cannot be examined
  char path[16];
  EXPECT_EQ(VolumePathForName("data", path, sizeof path), 1);
  EXPECT_STREQ(path, "/mnt/data");
  // An unknown name gives 0, and the name itself is copied out in place of a path.
  EXPECT_EQ(VolumePathForName("none", path, sizeof path), 0);
  EXPECT_STREQ(path, "none");
  EXPECT_FALSE(GetVolumeInfo(4, name, nullptr, nullptr, nullptr));
  // The null source ends the use of the temporary table, which must not be consulted after this
  // test.
  SetVolumeTableSource(nullptr);
}

TEST(PlatformFolders, DamagedMountTablesReadSafely) {
  testsupport::TempFolder place;
  std::string text = "/dev/sdb1 /media/usb vfat rw 0 0\n/dev/sdc1 /mnt/data ext4 rw 0 0\n";
  std::vector<unsigned char> seed(text.begin(), text.end());
  testsupport::Mutator mutator(21);
  std::string mtab = place.File("mtab");
  for (int round = 0; round < 300; round++) {
    testsupport::WriteFile(mtab, mutator.Mutate(seed));
    SetVolumeTableSource(mtab.c_str());
    int32_t count = GetVolumeListCount();
    // Undamaged, the table gives three volumes: Home, usb and data. Damage may lose the mounted
    // ones, but the list must never be empty, so 1 is the floor.
    ASSERT_GE(count, 1);
    ASSERT_LE(count, 5);
    for (int32_t i = 0; i < count; i++) {
      char name[781];
      ASSERT_TRUE(GetVolumeInfo(i, name, nullptr, nullptr, nullptr));
      // The terminating zero must lie inside the array even when damage has stretched a mount
      // point.
      ASSERT_LT(strlen(name), sizeof name);
    }
  }
  SetVolumeTableSource(nullptr);
}

TEST(PlatformCommands, OutputWithoutAShellAndTimeLimit) {
  const char* const echo[] = {"echo", "$HOME;`id`", nullptr};
  Ptr out = ReadCommandOutput(5000, echo);
  ASSERT_NE(out, nullptr);
  // A shell would have expanded $HOME and run id; getting the text back unchanged shows that echo
  // received it as a plain argument.
  EXPECT_STREQ(out, "$HOME;`id`\n");
  // The caller owns the returned block and has to dispose of it.
  IxelDisposePtr(out);
  uint64_t start = GetMilliseconds();
  const char* const sleeper[] = {"sleep", "5", nullptr};
  EXPECT_EQ(ReadCommandOutput(200, sleeper), nullptr);
  // The limit is 200 ms and the program sleeps for 5 s, so staying under 3 s shows that the call
  // gave up without waiting for it, with slack for a busy machine.
  EXPECT_LT(GetMilliseconds() - start, 3000u);
  const char* const missing[] = {"/nonexistent/program", nullptr};
  EXPECT_EQ(ReadCommandOutput(1000, missing), nullptr);
}

TEST(PlatformCommands, ProgramsGetEachValueAsOneArgument) {
  testsupport::TempFolder place;
  std::string record = place.File("args.txt");
  FakeXdgUserDir unused("exit 0\n");  // puts a folder of its own first in PATH
  std::string opener = unused.bin.File("xdg-open");
  // One write a line: the programs run side by side and must not interleave their output.
  std::ofstream(opener) << "#!/bin/sh\nl=''\nfor a in \"$@\"; do l=\"$l[$a]\"; done\nprintf '%s\\n' \"$l\" >> '"
                        << record << "'\n";
  // The script writes each argument in its own brackets, so a value split at its blank would
  // appear as [a][b] instead of [a b].
  chmod(opener.c_str(), 0755);
  EXPECT_TRUE(OpenWithDesktop("/tmp/a b;$(id)'\".mus"));
  // A name starting with a dash is passed as ./-rf, so the opener cannot take it for an option.
  EXPECT_TRUE(OpenWithDesktop("-rf"));
  EXPECT_EQ(PlatformOpenURL("example.org/x y"), 1);
  EXPECT_EQ(OpenFileWithApplication(opener.c_str(), "`id`.mus"), 0);
  EXPECT_EQ(OpenFileWithApplication("/nonexistent/app", "x"), 1);
  std::string lines;
  // Polls until all four lines have arrived; the missing program adds none. After 1000 rounds it
  // gives up, and the checks below then show which line is absent.
  for (int i = 0; i < 1000 && std::count(lines.begin(), lines.end(), '\n') < 4; i++) {
    MicroSleep(10);
    std::ifstream in(record);
    lines.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The programs run in the background: their order is not fixed.
  for (const char* line : {"[/tmp/a b;$(id)'\".mus]\n", "[./-rf]\n", "[http://example.org/x y]\n",
                           "[`id`.mus]\n"})
    EXPECT_NE(lines.find(line), std::string::npos) << line << " in " << lines;
}

TEST(SingleInstanceName, QueueNameKeepsOnlySafeBytesAndAddsTheUserAndSession) {
  // Letters, digits, dots and hyphens stay, and other bytes become underscores one for one: the
  // four bytes \xe9, t, \xe9, $ give _t__. An inner slash is replaced too, leaving only the
  // leading one.
  const struct {
    const char* app;
    const char* name;
  } cases[] = {{"Vorlane Application", "/Vorlane_Application-1000"},
               {"a-b.c/d 9", "/a-b.c/d_9-1000"},
               {"\xe9t\xe9$", "/_t__-1000"}};
  for (const auto& c : cases) {
    char out[256];
    ASSERT_TRUE(InstanceQueueName(c.app, 1000, nullptr, out, sizeof out));
    EXPECT_STREQ(out, c.name);
  }
  char small[8];
  // The full name, /Vorlane_Application-1000, takes 25 characters and a terminating zero, so 8
  // bytes must be refused.
  EXPECT_FALSE(InstanceQueueName("Vorlane Application", 1000, nullptr, small, sizeof small));

  // Another display or other settings give another queue; the screen of a display does not.
  auto nameOf = [](const char* display, const char* home, const char* config) {
    setenv("DISPLAY", display, 1);
    setenv("HOME", home, 1);
    if (config) setenv("XDG_CONFIG_HOME", config, 1); else unsetenv("XDG_CONFIG_HOME");
    char session[3 * kIxelPathBufferSize];
    InstanceSession(session, sizeof session);
    char out[256];
    EXPECT_TRUE(InstanceQueueName("Tessaro", 1000, session, out, sizeof out));
    // The session adds a hyphen and 16 characters whatever the length of its paths, which keeps
    // the queue name short.
    EXPECT_EQ(std::strlen(out), std::strlen("/Tessaro-1000-") + 16) << out;
    return std::string(out);
  };
  const char* oldDisplay = getenv("DISPLAY");
  const char* oldHome = getenv("HOME");
  const char* oldConfig = getenv("XDG_CONFIG_HOME");
  // Later setenv calls may invalidate what getenv returned, so the values are copied first.
  // Afterwards the old pointers serve only to tell a variable that was unset from one that was
  // empty.
  std::string keepDisplay = oldDisplay ? oldDisplay : "", keepHome = oldHome ? oldHome : "",
              keepConfig = oldConfig ? oldConfig : "";
  std::string base = nameOf(":5", "/tmp", nullptr);
  EXPECT_EQ(nameOf(":5.0", "/tmp", nullptr), base);
  EXPECT_EQ(nameOf(":5", "/tmp/", nullptr), base);
  EXPECT_NE(nameOf(":6", "/tmp", nullptr), base);
  EXPECT_NE(nameOf(":5", "/", nullptr), base);
  EXPECT_NE(nameOf(":5", "/tmp", "/tmp"), base);
  if (oldDisplay) setenv("DISPLAY", keepDisplay.c_str(), 1); else unsetenv("DISPLAY");
  if (oldHome) setenv("HOME", keepHome.c_str(), 1); else unsetenv("HOME");
  if (oldConfig) setenv("XDG_CONFIG_HOME", keepConfig.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");

  char name[300];
  GetProcessBaseName(getpid(), name, sizeof name);
  // This is the name of the test program itself, so renaming the executable means changing it
  // here.
  EXPECT_STREQ(name, "test_toolkit_posix");
  // No process has a negative id; the name left by the call above must be cleared.
  GetProcessBaseName(-5, name, sizeof name);
  EXPECT_STREQ(name, "");
}

}  // namespace
