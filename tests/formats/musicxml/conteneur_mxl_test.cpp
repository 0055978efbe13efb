/*
 * Packs a MusicXML text into a compressed archive and reads it back, checking the result both with
 * the program's own readers and with outside tools, unzip and Python's zipfile. Each test writes
 * its files into a temporary folder and calls WriteMxlContainer, which puts the text first and the
 * container description after it. Entries come back as handles, which the tests compare by their
 * full size and release with ZipFreeEntry. The limit on entry size outlives a test, so the fixture
 * resets it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "engine/utils/FichiersTemporaires.h"
#include "engine/prefs/PrefsFichiers.h"
#include "formats/archives/ArchivesZip.h"
#include "formats/musicxml/ConteneurMXL.h"
#include "formats/musicxml/ImportMusicXML.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Each entry as Python's zipfile reads it: name|method|flags|date|comment, one a line.
const char* const kListeEntrees =
    "import zipfile,sys\n"
    "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
    "  print('%s|%d|%d|%04d-%02d-%02d %02d:%02d|%s'%((i.filename,i.compress_type,i.flag_bits)+i.date_time[:5]+"
    "(i.comment.decode(),)))\n";

class Conteneur : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  // Sets the limit back to 512 MiB even when a failed assertion leaves a test early, so that a
  // lowered limit can't reach the next one.
  void TearDown() override { SetTailleMaxEntreeZip(512ull << 20); }
  std::string Entrees(const std::string& zip) {
    EXPECT_EQ(testsupport::RunProgram({"python3", "-c", kListeEntrees, zip}, dir.Sub("list.out")), 0);
    return testsupport::ReadFileText(dir.Sub("list.out"));
  }
  // With -t unzip extracts in memory and checks each entry's checksum; it exits with 0 only when
  // the archive has no errors.
  bool UnzipTest(const std::string& zip) {
    return testsupport::RunProgram({"unzip", "-tq", zip}, dir.Sub("unzip.out")) == 0;
  }
  // Takes the length from the handle instead of looking for a terminator, so missing or surplus
  // bytes show up. The handle must not be null.
  static std::string Texte(Handle h) { return std::string(*h, static_cast<size_t>(IxelGetHandleSize(h))); }
};

TEST_F(Conteneur, TheContainerTextIsExact) {
  const std::string t = MxlContainerText("a.xml");
  EXPECT_EQ(t.size(), 122u);
  // The closing tag is 12 characters long and must be the very end: no newline follows it.
  EXPECT_EQ(t.substr(t.size() - 12), "</container>");
  EXPECT_NE(t.find("\n\t\t<rootfile full-path=\"a.xml\"/>\n"), std::string::npos);
  // A name that would break the text or change the root is escaped.
  EXPECT_NE(MxlContainerText("R&B \"<1>\".xml").find("full-path=\"R&amp;B &quot;&lt;1&gt;&quot;.xml\""),
            std::string::npos);
}

TEST_F(Conteneur, AnArchiveWithoutPicturesHoldsTheTextThenItsDescription) {
  const std::string xml = dir.Sub("Song.xml");
  testsupport::WriteFileText(xml, "<score-partwise/>");
  // An old modification time, to tell the file's date from the time of the writing.
  struct tm lt {};
  // Years count from 1900 and months from 0, so 4 is May. The -1 lets mktime work out daylight
  // saving; a wrong guess would shift the expected 09:41 by an hour.
  lt.tm_year = 2019 - 1900, lt.tm_mon = 4, lt.tm_mday = 17, lt.tm_hour = 9, lt.tm_min = 41, lt.tm_isdst = -1;
  const time_t quand = mktime(&lt);
  // The first entry is the access time, the second the modification time.
  const struct timespec temps[2] = {{quand, 0}, {quand, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, xml.c_str(), temps, 0), 0);
  const std::string vide = dir.MakeFolder("pictures");
  const std::string mxl = dir.Sub("out.mxl");
  testsupport::WriteFileText(mxl, "an older file is replaced");
  // An empty pictures folder is accepted and adds no entry.
  ASSERT_EQ(WriteMxlContainer(xml.c_str(), mxl.c_str(), vide.c_str()), 0);
  EXPECT_TRUE(UnzipTest(mxl));
  // Deflate (8), maximum compression (flag 2), UTF-8 names (flag 2048).
  EXPECT_EQ(Entrees(mxl),
            "Song.xml|8|2050|2019-05-17 09:41|Vorlane Music File\n"
            "META-INF/container.xml|8|2050|1980-01-00 00:00|Vorlane Music File\n");
  EXPECT_TRUE(std::filesystem::exists(xml));  // the caller deletes it
  Handle c = ZipReadEntry(mxl.c_str(), "META-INF/container.xml");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Texte(c), MxlContainerText("Song.xml"));
  ZipFreeEntry(c);
}

TEST_F(Conteneur, OnlyTheRegularFilesOfThePicturesFolderArePackedAndDeleted) {
  const std::string xml = dir.Sub("R&B.xml");
  testsupport::WriteFileText(xml, "<score-partwise/>");
  const std::string images = dir.MakeFolder("pictures");
  testsupport::WriteFileText(images + "/a.png", "png-a");
  const std::string dehors = dir.Sub("outside.png");
  testsupport::WriteFileText(dehors, "not the export's");
  // The link sits inside the folder but leads to a file outside it; following it would pack that
  // file, or delete something that is not part of the export.
  ASSERT_EQ(symlink(dehors.c_str(), (images + "/link.png").c_str()), 0);
  std::filesystem::create_directories(images + "/sub");
  const std::string mxl = dir.Sub("out.mxl");
  ASSERT_EQ(WriteMxlContainer(xml.c_str(), mxl.c_str(), images.c_str()), 0);
  EXPECT_TRUE(UnzipTest(mxl));
  const std::string l = Entrees(mxl);
  EXPECT_EQ(l.find("R&B.xml|"), 0u) << l;
  // Pictures are stored under images/, whatever the folder on disk is called.
  EXPECT_NE(l.find("\nimages/a.png|"), std::string::npos) << l;
  EXPECT_EQ(l.find("link.png"), std::string::npos) << l;
  EXPECT_EQ(l.find("sub"), std::string::npos) << l;
  EXPECT_FALSE(std::filesystem::exists(images + "/a.png"));
  // is_symlink looks at the link itself, whereas exists would follow it to its target.
  EXPECT_TRUE(std::filesystem::is_symlink(images + "/link.png"));
  EXPECT_EQ(testsupport::ReadFileText(dehors), "not the export's");
  // The escaped description still names the entry: the reader finds it.
  Handle h = XMLReadMXLContainer(mxl.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Texte(h), "<score-partwise/>");
  ZipFreeEntry(h);
}

TEST_F(Conteneur, EntriesAreReadByExactNameOrPosition) {
  const std::string xml = dir.Sub("Song.xml");
  testsupport::WriteFileText(xml, std::string(100000, 'n'));
  const std::string mxl = dir.Sub("out.mxl");
  // A null pictures folder is allowed and means there are no pictures.
  ASSERT_EQ(WriteMxlContainer(xml.c_str(), mxl.c_str(), nullptr), 0);
  Handle h = ZipReadEntry(mxl.c_str(), "Song.xml");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Texte(h), std::string(100000, 'n'));
  ZipFreeEntry(h);
  // A difference in case, a trailing space and an absent archive all give null and the same
  // message, which names the entry and not the archive.
  struct Cas {
    const char* archive;
    const char* entree;
  } const absents[] = {{"out.mxl", "song.xml"}, {"out.mxl", "Song.xml "}, {"none.mxl", "Song.xml"}};
  for (const Cas& c : absents) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(ZipReadEntry(dir.Sub(c.archive).c_str(), c.entree), nullptr) << c.entree;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("file ") + c.entree + " not found in the zipfile\n");
  }
  char nom[256] = "unchanged";
  // Positions count from 0, so 1 is the description. The buffer starts with other text to show
  // that the name is really written.
  h = ZipReadEntryAt(mxl.c_str(), 1, nom);
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(nom, "META-INF/container.xml");
  EXPECT_EQ(Texte(h), MxlContainerText("Song.xml"));
  ZipFreeEntry(h);
  // The archive has two entries, so 2 is the first position past the end.
  for (int32_t i : {2, -1, 1000}) EXPECT_EQ(ZipReadEntryAt(mxl.c_str(), i, nom), nullptr) << i;
  EXPECT_EQ(ZipReadEntryAt(dir.Sub("none.mxl").c_str(), 0, nom), nullptr);
}

TEST_F(Conteneur, AnEntryThatCannotBeKeptWholeGivesNothing) {
  const std::string xml = dir.Sub("Song.xml");
  // A single repeated letter compresses to far less than the limit set below, so the refusal can't
  // come from the archive's own size.
  testsupport::WriteFileText(xml, std::string(300000, 'n'));
  const std::string mxl = dir.Sub("out.mxl");
  ASSERT_EQ(WriteMxlContainer(xml.c_str(), mxl.c_str(), nullptr), 0);
  // Past the cap on the bytes really produced.
  SetTailleMaxEntreeZip(200000);
  // The capture keeps the readers' messages out of the test output; their wording is not checked
  // here.
  testing::internal::CaptureStdout();
  EXPECT_EQ(ZipReadEntry(mxl.c_str(), "Song.xml"), nullptr);
  EXPECT_EQ(XMLReadMXLContainer(mxl.c_str()), nullptr);
  testing::internal::GetCapturedStdout();
  // The limit has to be raised again first, or the reads below would fail because of it and not
  // because of memory.
  SetTailleMaxEntreeZip(512ull << 20);
  // A handle that cannot grow: the write falls short.
  for (int32_t n = 2; n <= 4; ++n) {
    SetAllocationFailure(n, 1000);
    Handle h = ZipReadEntry(mxl.c_str(), "Song.xml");
    // Switched off right after the read, so the checks and the release run with normal allocation.
    SetAllocationFailure(0);
    // Both outcomes are accepted, null or the full 300000 bytes; a shorter handle would mean that
    // a cut entry was passed off as whole. The release after it is called in either case.
    if (h != nullptr) {
      EXPECT_EQ(IxelGetHandleSize(h), 300000) << n;
    }
    ZipFreeEntry(h);
  }
}

}  // namespace
