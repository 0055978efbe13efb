// Install and user folders on fake trees, chemins.cfg and PathUser.cfg.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/paths/Dossiers.h"
#include "formats/organ/FichiersOrgue.h"
#include "tests/engine/paths/FolderFixture.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/strings/IxelStrings.h"

namespace {

using dialogtest::CurrentFolder;
using dialogtest::ModeOf;

class Dossiers : public dialogtest::FakeInstall {
 protected:
  std::string Docs() const { return dir.Sub("home/Documents/Vorlane Documents/"); }
  // A file that can't be opened gives an empty vector, so the size checks of the callers also fail
  // when the file is missing.
  std::vector<uint8_t> Read(const std::string& path) const {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      // c is an int so that a 0xFF byte stays distinct from EOF.
      for (int c; (c = std::getc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
      std::fclose(f);
    }
    return bytes;
  }
};

TEST_F(Dossiers, FullTreeResolvesInstallAndUserFolders) {
  // Made before the start, because the paths expected through Docs() lie under it.
  dir.MakeFolder("home/Documents");
  // The buffer starts non-empty, so finding "" after the start shows that it was cleared.
  char message[256] = "x";
  ASSERT_EQ(Start(message, sizeof message), kDossiersOK);
  EXPECT_STREQ(message, "");
  EXPECT_EQ(CurrentFolder(), app + "/");  // the program's folder again
  struct Getter {
    OSErr (*va)();
    std::string folder;
  } getters[] = {{VaDossierData, app + "/Data/"},          {VaDossierRsrc, app + "/Rsrc/"},
                 {VaDossierFonts, app + "/Fonts/"},        {VaDossierScripts, app + "/Scripts/"},
                 {VaDossierIcones, app + "/"},              // optional and missing: the base
                 {VaDossierDepart, app + "/"},             {VaDossierUtilisateur, dir.Sub("config/Vorlane/")},
                 {VaDossierSons, Docs() + "Sounds/"},      {VaDossierFontsUtilisateur, Docs() + "Settings/Fonts/"}};
  // A getter returns only an error code; its result is the change of current folder, which is read
  // back after each call.
  for (const Getter& g : getters) {
    EXPECT_EQ(g.va(), noErr) << g.folder;
    EXPECT_EQ(CurrentFolder(), g.folder);
  }
  EXPECT_EQ(ModeOf(dir.Sub("config/Vorlane")), 0700);
  // Folders of the documents tree are never writable by others; models copy their tree.
  for (const char* f : {"", "Export/Lyrics", "Settings/Scripts/Examples/More", "Video"}) {
    int mode = ModeOf(Docs() + f);
    ASSERT_NE(mode, -1) << f;
    // 0002 is the write bit for others. ModeOf gives -1 for a missing folder, so the assertion
    // before this also proves that the folder was created.
    EXPECT_EQ(mode & 0002, 0) << f;
  }
  // No voices folder: the getter keeps the current folder.
  ChangeToFolderPath(dir.path.c_str());
  EXPECT_EQ(VaDossierVoixVocalith(), noErr);
  EXPECT_EQ(CurrentFolder(), dir.path + "/");
}

TEST_F(Dossiers, MissingRequiredFolderEndsTheStart) {
  // remove deletes a directory only when it is empty, as the fixture's Data folder is.
  std::filesystem::remove(app + "/Data");
  char message[256] = "";
  EXPECT_NE(Start(message, sizeof message), kDossiersOK);
  EXPECT_STREQ(message, "Can't find folder 'Data/', please reinstall the application.");
  EXPECT_EQ(VaDossierData(), noErr);
  EXPECT_EQ(CurrentFolder(), app + "/");  // the base folder stands in
}

TEST_F(Dossiers, WithoutToolkitFolderTheBaseIsTheSystemDataFolder) {
  std::filesystem::remove(app + "/Wixel");
  EXPECT_EQ(Start(), kBaseInstallationIntrouvable);
  std::string expected = std::string("/usr/share/") + GetApplicationFileName();
  // The text arrives through the collapse hook that the fixture installed, which appends each
  // message to gCollapsed.
  EXPECT_NE(dialogtest::gCollapsed.find("settings in " + expected), std::string::npos) << dialogtest::gCollapsed;
}

TEST_F(Dossiers, OlderUserFolderIsRenamed) {
  std::string old = dir.MakeFolder("config/TessPref");
  // The file inside the old folder tells a rename from a newly made folder: it has to turn up
  // under the new name.
  std::FILE* f = std::fopen((old + "/Langue.cfg").c_str(), "wb");
  std::fputs("1", f);
  std::fclose(f);
  ASSERT_EQ(Start(), kDossiersOK);
  EXPECT_TRUE(FileExists(dir.Sub("config/Vorlane/Langue.cfg").c_str()));
  EXPECT_FALSE(IsFolder(old.c_str()));
}

// The organ dialog saves and opens its files in the folder listed for organs.
TEST_F(Dossiers, OrganFilesStartInTheOrgansSettingsFolder) {
  dir.MakeFolder("home/Documents");
  ASSERT_EQ(Start(), kDossiersOK);
  EXPECT_EQ(VaDossierTypeFichier(kTypeFichierOrgue), noErr);
  EXPECT_EQ(CurrentFolder(), Docs() + "Settings/Organs/");
}

TEST_F(Dossiers, RememberedFoldersRoundTripThroughCheminsCfg) {
  ASSERT_EQ(Start(), kDossiersOK);
  EXPECT_EQ(VaDossierTypeFichier(FourCC("EXGR")), noErr);
  std::string exports = CurrentFolder();
  EXPECT_NE(exports.find("Export/Graphics Export/"), std::string::npos);
  std::string mine = dir.MakeFolder("mine");
  // The current folder is what gets remembered for the kind, so the change must come before the
  // call.
  ChangeToFolderPath(mine.c_str());
  MemoriseDossierTypeFichier(FourCC("ZZZZ"));
  // 'CURE' keeps the current folder and makes it the dialogs' starting folder.
  EXPECT_EQ(VaDossierTypeFichier(FourCC("CURE")), noErr);
  EXPECT_EQ(CurrentFolder(), mine + "/");
  EcritCheminsCfg();

  std::vector<uint8_t> bytes = Read(dir.Sub("config/Vorlane/chemins.cfg"));
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0x03, 0x00, 0x62, 0x15}));
  // The count is stored low byte first, right after the four header bytes.
  uint16_t count = static_cast<uint16_t>(bytes[4] | bytes[5] << 8);
  EXPECT_EQ(count, 23);  // the 22 default kinds and 'ZZZZ'
  // A record is 4 bytes of kind and 1024 of path, so 23 records give 6 + 23 * 1028 = 23650 bytes.
  EXPECT_EQ(bytes.size(), 6u + count * 1028u);

  // Drops the state of the first start, so that the folders checked next have to come from the
  // file just written.
  OublieDossiersInstallation();
  ASSERT_EQ(Start(), kDossiersOK);
  EXPECT_EQ(VaDossierTypeFichier(FourCC("ZZZZ")), noErr);
  EXPECT_EQ(CurrentFolder(), mine + "/");
  EXPECT_EQ(VaDossierTypeFichier(FourCC("EXGR")), noErr);
  EXPECT_EQ(CurrentFolder(), exports);
  EXPECT_EQ(VaDossierTypeFichier(FourCC("JUNK")), noErr);  // any other kind: Music
  EXPECT_NE(CurrentFolder().find("Vorlane Documents/Music/"), std::string::npos);
  // Score files start in the demos folder; without one, in the folder the last dialog left,
  // but in the user's documents rather than in the program's own folder.
  for (OSType kind : {FourCC("DREL"), FourCC("JUKE")}) {
    // Puts the current folder in the program's own folder, the case where the documents folder is
    // expected instead; the second half of the loop starts from mine, which is kept.
    VaDossierDepart();
    EXPECT_EQ(VaDossierTypeFichier(kind), noErr) << kind;
    EXPECT_TRUE(CurrentFolder().ends_with("/Vorlane Documents/")) << CurrentFolder();
    ChangeToFolderPath(mine.c_str());
    EXPECT_EQ(VaDossierTypeFichier(kind), noErr) << kind;
    EXPECT_EQ(CurrentFolder(), mine + "/") << kind;
  }
}

TEST_F(Dossiers, RecordOfADeletedFolderTakesTheDocumentsBase) {
  dir.MakeFolder("home/Documents");
  std::string gone = dir.MakeFolder("gone");
  // The four header bytes, then a count of 1, low byte first.
  std::vector<uint8_t> file = {0x03, 0x00, 0x62, 0x15, 1, 0};
  uint32_t kind = FourCC("QQQQ");
  file.insert(file.end(), reinterpret_cast<uint8_t*>(&kind), reinterpret_cast<uint8_t*>(&kind) + 4);
  std::vector<uint8_t> path(1024, 'x');  // a full field with no terminator of its own
  // The copy includes the terminating zero, so the path ends there and the x bytes after it are
  // filler.
  std::memcpy(path.data(), gone.c_str(), gone.size() + 1);
  file.insert(file.end(), path.begin(), path.end());
  dir.MakeFolder("config/Vorlane");
  std::FILE* f = std::fopen(dir.Sub("config/Vorlane/chemins.cfg").c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
  // Removed only after its path is in the file, and before the start reads it.
  std::filesystem::remove(gone);
  ASSERT_EQ(Start(), kDossiersOK);
  EXPECT_EQ(VaDossierTypeFichier(FourCC("QQQQ")), noErr);
  // The fallback is the system documents folder itself, not the Vorlane Documents folder inside
  // it.
  EXPECT_EQ(CurrentFolder(), dir.Sub("home/Documents/"));
}

TEST_F(Dossiers, PathUserIsKeptInTheUserFolder) {
  std::string elsewhere = dir.MakeFolder("elsewhere");
  ASSERT_EQ(Start(), kDossiersOK);
  // The function returns a writable buffer of kTaillePathUser bytes; EcritPathUser takes the path
  // from there.
  std::snprintf(CheminDocumentsUtilisateur(), kTaillePathUser, "%s", elsewhere.c_str());
  EcritPathUser();
  // The file has a fixed size of 512 bytes, however short the path is.
  EXPECT_EQ(Read(dir.Sub("config/Vorlane/PathUser.cfg")).size(), 512u);
  EXPECT_FALSE(FileExists((app + "/PathUser.cfg").c_str()));
  // Runs the user folder step alone, which builds the documents tree under the path now in the
  // buffer.
  InitDossiersUtilisateur();
  EXPECT_TRUE(IsFolder((elsewhere + "/Vorlane Documents/Settings/Fonts").c_str()));
  // A path that no longer exists is ignored: the system documents folder serves.
  std::filesystem::remove_all(elsewhere);
  InitDossiersUtilisateur();
  EXPECT_STREQ(CheminDocumentsUtilisateur(), "");
  CheminDocumentsUtilisateur()[0] = 0;
  // With an empty path the file written earlier has to disappear, rather than stay with the old
  // path in it.
  EcritPathUser();
  EXPECT_FALSE(FileExists(dir.Sub("config/Vorlane/PathUser.cfg").c_str()));
}

TEST_F(Dossiers, FolderCreation) {
  // CreeDossier takes a bare name and makes it in the current folder, which it must leave
  // unchanged.
  ASSERT_TRUE(ChangeToFolderPath(dir.path.c_str()));
  int32_t id = 0;
  bool made = false;
  EXPECT_EQ(CreeDossier("fresh", &id, &made), noErr);
  EXPECT_TRUE(made);
  EXPECT_NE(id, 0);
  EXPECT_EQ(CurrentFolder(), dir.path + "/");
  // An existing folder is no error, only made turns false; the ID pointer may be null.
  EXPECT_EQ(CreeDossier("fresh", nullptr, &made), noErr);
  EXPECT_FALSE(made);
  EXPECT_EQ(CreeArborescenceDossier(PaireDossier{0, 0}, "none", nullptr), -1);
  EXPECT_FALSE(IsFolder(dir.Sub("none").c_str()));
  // Neither a nor b exists yet, so the missing parents have to be created on the way to c.
  EXPECT_EQ(CreeCheminDossier(dir.Sub("a/b/c").c_str()), noErr);
  EXPECT_TRUE(IsFolder(dir.Sub("a/b/c").c_str()));
}

// Global because the popup script below is a lambda without captures.
std::vector<std::string> gItems;

TEST(DossiersMenu, PathMenuListsTheFoldersFromTheRoot) {
  // The script answers in place of a user and stays installed until the reset at the end of the
  // test.
  SetPopupScript(
      [](MenuRef menu, int16_t, int16_t, int16_t, void*) -> int32_t {
        gItems.clear();
        // Menu items are numbered from 1, and the count itself is a valid index.
        for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
          char text[256];
          GetMenuItemTextUTF8(menu, i, text, sizeof text);
          gItems.push_back(text);
        }
        return 0;  // nothing chosen: nothing is opened
      },
      nullptr);
  EXPECT_EQ(MenuCheminFichier("/home/a-b/Scores (old)/song.vor", "song.vor"), 0);
  // The file's name comes first, then the path from the root down to the file again. In the folder
  // names the hyphen and the opening parenthesis each become one space, so "Scores (old)" reads
  // "Scores  old)" with two spaces, while the closing parenthesis stays.
  EXPECT_EQ(gItems, (std::vector<std::string>{"song.vor", "home", "a b", "Scores  old)", "song.vor"}));
  gItems.clear();
  // gItems was just cleared and the script would fill it, so an empty list shows that no menu was
  // opened for an empty path.
  EXPECT_EQ(MenuCheminFichier("", "none"), 0);
  EXPECT_TRUE(gItems.empty());
  SetPopupScript(nullptr, nullptr);
}

TEST(DossiersCfg, DecodersTrustNoCount) {
  // The count claims 65535 records, but the 1528 bytes after the header hold one whole record of
  // 1028 and a part of 500, which is not counted.
  std::vector<uint8_t> bytes = {0x03, 0x00, 0x62, 0x15, 0xFF, 0xFF};
  bytes.resize(6 + 1028 + 500, 'p');
  std::vector<EnregistrementCheminCfg> out(4);
  EXPECT_EQ(DecodeCheminsCfg(bytes.data(), bytes.size(), out.data(), 4), 1);  // one whole record present
  // The field was filled with p to its last byte, so this zero comes from the decoder.
  EXPECT_EQ(out[0].path[1023], 0);
  // A different first header byte makes the data unreadable as a whole: the result is -1, not 0
  // records.
  bytes[0] = 0x04;
  EXPECT_EQ(DecodeCheminsCfg(bytes.data(), bytes.size(), out.data(), 4), -1);
  EXPECT_EQ(DecodeCheminsCfg(bytes.data(), 5, out.data(), 4), -1);
  char path[kTaillePathUser];
  // The input has 600 bytes and no zero; 511 characters are kept, leaving room for the terminator
  // within 512.
  std::vector<uint8_t> full(600, 'y');
  DecodePathUser(full.data(), full.size(), path);
  EXPECT_EQ(std::strlen(path), 511u);
}

}  // namespace
