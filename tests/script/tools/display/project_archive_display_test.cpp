// Project archives: a script packed with the files its text names, unpacked into a folder of its
// own and opened in its editor; archives whose entries would leave that folder are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/codecs/Zip.h"
#include "script/tools/ScriptWindows.h"
#include "support/CouchesHooks.h"
#include "support/Display.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// GoogleTest runs TearDown even when SetUp skips, so a machine without a display still passes
// through CloseAllScriptWindows.
class ProjectArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HasDisplay()) GTEST_SKIP() << "no display";
  }
  void TearDown() override { CloseAllScriptWindows(); }
  // Lists an archive's entry names in stored order, so the tests can check order as well as
  // content. An archive that does not open is recorded as a failure and yields an empty list, and
  // the loop never runs on a null reader.
  std::vector<std::string> Entries(const std::string& path) {
    std::vector<std::string> names;
    ZipLecture* zip = ZipOuvreArchive(path.c_str());
    EXPECT_NE(zip, nullptr);
    if (zip == nullptr) return names;
    // The first entry and the following ones come from different calls, both answering false when
    // there is none. An empty archive therefore ends the loop before its body runs.
    for (bool more = ZipPremiereEntree(zip); more; more = ZipEntreeSuivante(zip)) {
      char name[300];
      uint64_t size = 0, packed = 0;
      ZipInfoEntree(zip, name, sizeof name, &size, &packed);
      names.push_back(name);
    }
    ZipFermeLecture(zip);
    return names;
  }
  testsupport::TempFolder dir;
  RessourcesApplication res_;
  testsupport::TablesHooksSauvees tables_;
};

// Carriage returns separate the lines, as in the other script texts here. The names cover a plain
// include, a panel named twice, a path that climbs out of the folder, and an include for which no
// file is written.
const char kMain[] =
    "Include \"lib\"\rUse \"panel\"\rd = CreateDialog(\"panel\")\rRun \"sub/../../outside\"\rInclude \"missing\"\r"
    "print(1)\r";

TEST_F(ProjectArchiveTest, AScriptIsPackedWithItsCompanionsAndOpensUnpackedBesideTheArchive) {
  // The length leaves out the array's terminating zero. The panel is named by both Use and
  // CreateDialog but listed once, ahead of the includes. The Run path with ".." in it is not
  // listed, while "missing" is, since this step works from the text alone.
  EXPECT_EQ(ProjectArchiveNames(kMain, sizeof kMain - 1),
            (std::vector<std::string>{"panel.voc", "lib.vos", "missing.vos"}));
  ASSERT_TRUE(testsupport::WriteFileText(dir.path + "/main.vos", kMain));
  ASSERT_TRUE(testsupport::WriteFileText(dir.path + "/lib.vos", "function Lib() end\r"));
  ASSERT_TRUE(testsupport::WriteFileText(dir.path + "/panel.voc", "Begin\rEnd\r"));
  ASSERT_TRUE(testsupport::WriteFileText(dir.path + "/outside.vos", "print(2)\r"));

  const std::string archive = dir.path + "/main.vxa";
  ASSERT_TRUE(BuildProjectArchive((dir.path + "/main.vos").c_str(), archive.c_str()));
  // "missing.vos" was among the names but has no file, so the archive is built without it instead
  // of failing. The script itself comes first.
  EXPECT_EQ(Entries(archive), (std::vector<std::string>{"main.vos", "panel.voc", "lib.vos"}));

  // Each opening unpacks into a new folder: a file of the first is never replaced.
  ScriptWindowRecord* w = OpenProjectArchive(archive.c_str());
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->fileName, "main.vos");
  EXPECT_EQ(ScriptWindowText(w).substr(0, 13), "Include \"lib\"");
  EXPECT_EQ(testsupport::ReadFileText(dir.path + "/main/lib.vos"), "function Lib() end\r");
  EXPECT_EQ(testsupport::ReadFileText(dir.path + "/main/panel.voc"), "Begin\rEnd\r");
  // Altering the unpacked copy makes an overwrite visible: a second opening into the same folder
  // would bring the old text back.
  ASSERT_TRUE(testsupport::WriteFileText(dir.path + "/main/lib.vos", "changed"));
  ASSERT_NE(OpenProjectArchive(archive.c_str()), nullptr);
  EXPECT_EQ(testsupport::ReadFileText(dir.path + "/main/lib.vos"), "changed");
  EXPECT_EQ(testsupport::ReadFileText(dir.path + "/main 2/lib.vos"), "function Lib() end\r");

  // Saved from its window: beside the script under its name.
  ASSERT_TRUE(SaveArchiveBesideScript(w));
  EXPECT_EQ(Entries(dir.path + "/main/main.vxa"), (std::vector<std::string>{"main.vos", "panel.voc", "lib.vos"}));
}

TEST_F(ProjectArchiveTest, ArchivesWhoseEntriesLeaveTheirFolderOpenNothing) {
  const struct {
    const char* entry;
  } cases[] = {{"../escape.vos"}, {"sub/inner.vos"}, {".hidden.vos"}, {"/abs.vos"}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string archive = dir.path + "/bad" + std::to_string(++n) + ".vxa";
    ZipEcriture* zip = ZipCreeArchive(archive.c_str());
    ASSERT_NE(zip, nullptr);
    // A harmless entry goes in first, so a null window below shows that one bad entry refuses the
    // whole archive. The 8 is the length of "print(1)".
    ASSERT_EQ(AddFileToZip(zip, nullptr, "ok.vos", "print(1)", 8), 0);
    ASSERT_EQ(AddFileToZip(zip, nullptr, c.entry, "print(2)", 8), 0);
    ASSERT_TRUE(ZipFermeEcriture(zip));
    EXPECT_EQ(OpenProjectArchive(archive.c_str()), nullptr) << c.entry;
  }
  // Unpacked into a folder "bad1", the entry "../escape.vos" would land exactly here, one level
  // up.
  EXPECT_FALSE(fs::exists(dir.path + "/escape.vos"));
  EXPECT_FALSE(fs::exists("/abs.vos"));
  const std::string junk = dir.path + "/junk.vxa";
  ASSERT_TRUE(testsupport::WriteFileText(junk, "not a zip"));
  EXPECT_EQ(OpenProjectArchive(junk.c_str()), nullptr);
}

}  // namespace
