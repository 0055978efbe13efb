// The application's resource files: the search order, the start-up files, versions,
// copies, a resource file the user opens, and the 'Dgig' byte order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/paths/Dossiers.h"
#include "engine/language/PriseEnCompteRessource.h"
#include "engine/paths/RessourcesApplication.h"
#include "engine/paths/VersionApplication.h"
#include "engine/hooks/RappelsFichiers.h"
#include "support/FilesAndPrograms.h"
#include "support/TestEnvironment.h"
#include "tests/engine/paths/FolderFixture.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

using dialogtest::CurrentFolder;

// A resource file at path holding 'Rver' 128 = version (none when 0) and a marker string
// list 9000 naming the file.
void MakeResourceFile(const std::string& path, int16_t version, const std::string& marker) {
  // A failed ASSERT leaves this helper but not the test that called it, which then goes on without
  // a complete file.
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  int16_t ref = OpenResFile(path.c_str());
  ASSERT_GT(ref, 0);
  UseResFile(ref);
  if (version != 0) {
    Handle v = IxelNewHandle(2, FourCC("test"));
    (*v)[0] = static_cast<char>(version >> 8);
    (*v)[1] = static_cast<char>(version);
    AddResource(v, FourCC("Rver"), 128, "");
  }
  // The list is a big-endian count of 1, a length byte and the text: "app" gives 00 01 03 and the
  // three letters. The explicit length 2 keeps the leading zero byte, and a marker can have at
  // most 255 characters.
  std::string list = std::string("\0\1", 2) + static_cast<char>(marker.size()) + marker;
  Handle h = IxelNewHandle(static_cast<int32_t>(list.size()), FourCC("test"));
  std::memcpy(*h, list.data(), list.size());
  AddResource(h, FourCC("STR#"), 9000, "");
  UpdateResFile(ref);
  CloseResFile(ref);
}

std::string Marker(int16_t ref) {
  int16_t previous = CurResFile();
  UseResFile(ref);
  // Get1Resource looks in the current file alone, so a file without the list gives "" and not the
  // marker of another open file. The current file is changed for this and set back afterwards.
  Handle h = Get1Resource(FourCC("STR#"), 9000);
  std::string s = h ? std::string(*h + 3, static_cast<size_t>(static_cast<uint8_t>((*h)[2]))) : "";
  UseResFile(previous);
  return s;
}

// The callbacks capture nothing and so work on these globals. SetUp clears the two texts but not
// the answer; a test that expects the question sets the answer first.
bool gRsrcAnswer = false;
std::string gRsrcAsked, gWarned;

class Ressources : public dialogtest::FakeInstall {
 protected:
  void SetUp() override {
    FakeInstall::SetUp();
    RappelsFichiers r{};
    r.confirmeTexte = [](const char* text) {
      gRsrcAsked = text;
      return gRsrcAnswer;
    };
    r.avertissement = [](const char* text) { gWarned += std::string(text) + "\n"; };
    InstalleRappelsFichiers(r);
    gRsrcAsked.clear();
    gWarned.clear();
  }
  // Tests may leave resource files open, as those calling OuvreRessourcesApplication do. All are
  // closed before the base class takes its installation down.
  void TearDown() override {
    while (TopResFile() != -1) CloseResFile(TopResFile());
    InstalleRappelsFichiers(RappelsFichiers{});
    FakeInstall::TearDown();
  }
  // The path ends in a slash, so callers add a bare file name.
  std::string Versioned() const { return dir.Sub("home/Documents/Vorlane Documents/Settings/Rsrc/TS1.0.0/"); }
};

TEST_F(Ressources, SearchOrderPrefersTheVersionedFolder) {
  dir.MakeFolder("home/Documents");
  MakeResourceFile(app + "/Rsrc/Bank.rsr", 1, "install rsr");
  ASSERT_EQ(Start(), kDossiersOK);
  int16_t ref = TrouveFichierRessource("Bank.rsrc");
  ASSERT_GE(ref, 0);
  EXPECT_EQ(Marker(ref), "install rsr");  // step 5: Rsrc/ under ".rsr"
  CloseResFile(ref);

  dir.MakeFolder("home/Documents/Vorlane Documents/Settings/Rsrc/TS1.0.0");
  // The toolkit keeps a four-letter extension as three letters: ".rsrc" files are ".rsr".
  MakeResourceFile(Versioned() + "Bank.rsr", 1, "user rsr");
  MakeResourceFile(app + "/Rsrc/Other.rsr", 1, "install rsr");
  // The versioned folder was made after the first start. What that start found is dropped, so that
  // the second one looks at the folders again.
  OublieDossiersInstallation();
  ASSERT_EQ(Start(), kDossiersOK);
  // Bank exists in both places and the user's copy wins; Other exists only in the installation and
  // is still found. A name without an extension finds the same file as one with it.
  struct Case {
    const char* name;
    const char* marker;
  } cases[] = {{"Bank.rsrc", "user rsr"}, {"Other.rsrc", "install rsr"}, {"Bank", "user rsr"}};
  for (const Case& c : cases) {
    std::string before = CurrentFolder();
    ref = TrouveFichierRessource(c.name);
    ASSERT_GE(ref, 0) << c.name;
    EXPECT_EQ(Marker(ref), c.marker);
    // The search may not leave the program in another folder, or later relative paths would point
    // elsewhere.
    EXPECT_EQ(CurrentFolder(), before);
    CloseResFile(ref);
  }
  EXPECT_LT(TrouveFichierRessourceSignale("Missing.rsrc", false), 0);
  EXPECT_NE(dialogtest::gCollapsed.find("Can't find resource file '"), std::string::npos);
}

TEST_F(Ressources, StartUpNeedsBothApplicationFiles) {
  MakeResourceFile(app + "/Rsrc/Tessaro.rsr", 0, "app");
  ASSERT_EQ(Start(), kDossiersOK);
  // With one of the two files absent the start is refused, and the message names the file as it
  // was asked for, .rsrc, not as it is stored, .rsr. A second call succeeds once the file exists,
  // without a new Start. The version 7 comes from TesAriUn, since Tessaro was made without one.
  EXPECT_FALSE(OuvreRessourcesApplication());
  EXPECT_NE(dialogtest::gCollapsed.find("TesAriUn.rsrc"), std::string::npos);
  MakeResourceFile(app + "/Rsrc/TesAriUn.rsr", 7, "universal");
  EXPECT_TRUE(OuvreRessourcesApplication());
  EXPECT_EQ(VersionRessourcesApplication, 7);
  EXPECT_LT(RefGrafBank, 0);  // reported, the start goes on
}

TEST_F(Ressources, TheBuildInstallsEveryFileTheStartOpens) {
  // These are the files the build produced, copied into the test installation, so one left out of
  // the build fails here by name.
  for (const char* name : {"Tessaro.rsr", "TesAriUn.rsr", "AllUniversal.rsr", "GrafBank.rsr"}) {
    testsupport::Bytes bytes = testsupport::ReadFile(testsupport::BinaryDir() + "/resources/Rsrc/" + name);
    ASSERT_FALSE(bytes.empty()) << name;
    ASSERT_TRUE(testsupport::WriteFile(app + "/Rsrc/" + name, bytes)) << name;
  }
  ASSERT_EQ(Start(), kDossiersOK);
  ASSERT_TRUE(OuvreRessourcesApplication());
  EXPECT_GE(RefGrafBank, 0);
  EXPECT_EQ(dialogtest::gCollapsed, "");
}

TEST_F(Ressources, UserResourceFileNeedsAgreementAndTheSameVersion) {
  dir.MakeFolder("home/Documents");
  MakeResourceFile(app + "/Rsrc/TesAriUn.rsr", 3, "universal");
  MakeResourceFile(app + "/Rsrc/Tessaro.rsr", 0, "app");
  ASSERT_EQ(Start(), kDossiersOK);
  ASSERT_TRUE(OuvreRessourcesApplication());
  std::string drop = dir.MakeFolder("drop");
  // The version must equal that of TesAriUn.rsr, 3 here: Same passes and Other, with 2, does not.
  MakeResourceFile(drop + "/Same.rsr", 3, "same");
  MakeResourceFile(drop + "/Other.rsr", 2, "other");
  std::FILE* f = std::fopen((drop + "/notes.txt").c_str(), "wb");
  std::fclose(f);

  EXPECT_FALSE(PriseEnCompteFichierRessource((drop + "/notes.txt").c_str(), nullptr, 0, 0));
  EXPECT_TRUE(gRsrcAsked.empty());
  gRsrcAnswer = false;
  EXPECT_FALSE(PriseEnCompteFichierRessource((drop + "/Same.rsr").c_str(), nullptr, 0, 0));
  EXPECT_NE(gRsrcAsked.find("Same.rsr"), std::string::npos);
  // Refusing the question must leave no copy behind; the same file is accepted further down and
  // then appears in this folder.
  EXPECT_FALSE(FileExists((Versioned() + "Same.rsr").c_str()));
  gRsrcAnswer = true;
  gRsrcAsked.clear();
  EXPECT_FALSE(PriseEnCompteFichierRessource((drop + "/Other.rsr").c_str(), nullptr, 0, 0));
  EXPECT_TRUE(gRsrcAsked.empty());  // another version is refused before asking
  EXPECT_TRUE(PriseEnCompteFichierRessource((drop + "/Same.rsr").c_str(), nullptr, 0, 0));
  EXPECT_TRUE(FileExists((Versioned() + "Same.rsr").c_str()));
  EXPECT_TRUE(FileExists((drop + "/Same.rsr").c_str()));  // the user's file stays
}

TEST_F(Ressources, CopyOfAResourceFile) {
  std::string from = dir.MakeFolder("from"), to = dir.MakeFolder("to");
  ChangeToFolderPath(from.c_str());
  // The copy takes folders as volume and id, not as paths. To get them, the test changes into each
  // folder and asks for the current one, which leaves the destination current for the last check.
  PaireDossier source{}, destination{};
  GetCurrentVolAndDir(&source.volume, &source.id);
  ChangeToFolderPath(to.c_str());
  GetCurrentVolAndDir(&destination.volume, &destination.id);
  // Only the file with .rsf added to the name exists. The copy is asked for Bank.rsr and finds
  // this one; for a name with no file at all it also returns true.
  std::FILE* f = std::fopen((from + "/Bank.rsr.rsf").c_str(), "wb");
  std::fputs("bank bytes", f);
  std::fclose(f);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(CopieFichierRessource(source, "Bank.rsr", destination));
  EXPECT_TRUE(CopieFichierRessource(source, "Nothing.dat", destination));  // nothing to copy
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("CopieFichierRessource : [Bank.rsr.rsf]=1\n"), std::string::npos) << out;
  EXPECT_EQ(GetFileSizeByPath((to + "/Bank.rsr.rsf").c_str()), 10);
  EXPECT_EQ(CurrentFolder(), to + "/");
}

TEST(Versions, ValuesAndComparison) {
  // A missing third number counts as 0, so 2.1 equals 2.1.0. One letter, with or without a number,
  // raises the value, b3 by 34 and a by 30, while the two letters ab add nothing.
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"2.1.0", 1647000}, {"2.1.0b3", 1647034}, {"2.1.0a", 1647030},
               {"2.1.0ab", 1647000}, {"2.1", 1647000},   {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(ValeurVersion(c.text), c.value) << c.text;
  EXPECT_EQ(CompareVersions("2.1.0", "2.1.0"), 0);
  EXPECT_EQ(CompareVersions("2.1.1", "2.1.0"), 1);
  EXPECT_EQ(CompareVersions("2.1.0b3", "2.1.0b4"), -1);
}

TEST(Versions, ApplicationVersionFromItsRecord) {
  testsupport::TempFolder dir;
  std::string path = dir.Sub("v.rsr");
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  int16_t ref = OpenResFile(path.c_str());
  ASSERT_GT(ref, 0);
  auto record = [](const std::string& version) {
    // The length is given because the six leading bytes contain zeros. A length byte and the text
    // follow, and the text is what the expected "10.0.1" comes from.
    std::string bytes("\x0A\x00\x80\x00\x00\x00", 6);
    bytes += static_cast<char>(version.size());
    bytes += version;
    Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
    std::memcpy(*h, bytes.data(), bytes.size());
    return h;
  };
  AddResource(record("10.0.1"), FourCC("vers"), 1, "");
  char buffer[64];
  EXPECT_TRUE(GetVersionApplication(buffer, sizeof buffer, false));
  EXPECT_STREQ(buffer, "10.0.1,64bits");
  // The first record has to go, as the next one has the same type and number.
  RemoveResource(GetResource(FourCC("vers"), 1));
  // The literal is split because a hex escape takes every hex digit that follows; joined, the 3
  // would become part of it.
  AddResource(record("10.0\xA7" "3"), FourCC("vers"), 1, "");
  EXPECT_FALSE(GetVersionApplication(buffer, sizeof buffer, true));
  CloseResFile(ref);
}

TEST(Dgig, ByteOrderRoundTrip) {
  std::vector<uint8_t> t(92 + 2 * 18, 0);
  // The factor 7 gives 128 different bytes, so a swapped or misplaced byte can't pass for the
  // right one. Bytes 90 and 91 are then set to the count.
  for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<uint8_t>(i * 7);
  t[90] = 0;
  t[91] = 2;  // two sound entries, big-endian
  std::vector<uint8_t> original = t;
  CvtTmplDgigDepuisFichier(t.data(), static_cast<int32_t>(t.size()));
  EXPECT_EQ(t[0], original[1]);
  EXPECT_EQ(t[16], original[16]);  // byte data is not converted
  EXPECT_EQ(t[20], original[23]);
  // The second entry starts at 92 + 18 = 110. Its field at offset 10 is reversed as four bytes, so
  // byte 120 gets what byte 123 held.
  EXPECT_EQ(t[92 + 18 + 10], original[92 + 18 + 13]);  // the second entry's 32-bit field
  EXPECT_EQ(t[92 + 18 + 14], original[92 + 18 + 14]);
  // The way back must cover the same two entries, or their fields would stay reversed and the
  // comparison would fail.
  CvtTmplDgigVersFichier(t.data(), static_cast<int32_t>(t.size()));
  EXPECT_EQ(t, original);
  // A count past the template's bytes converts only the entries present.
  t[90] = 0x00;
  t[91] = 0xC8;
  // 0x00C8 announces 200 entries, 3600 bytes, where the vector has room for two. The size passed
  // in has to limit the loop; no check follows, so a stray write would show only as a crash or in
  // a memory checker.
  CvtTmplDgigDepuisFichier(t.data(), static_cast<int32_t>(t.size()));
}

}  // namespace
