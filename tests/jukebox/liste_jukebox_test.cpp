// The jukebox's list and its .box file: a written list reads back the same, files of older
// versions read as their layouts give, damaged counts are refused, entries are found where
// they moved, filled from their scores, and the shuffle plays each entry once per pass.
#include "jukebox/ListeJukebox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/Dossiers.h"
#include "jukebox/ProgrammeJukebox.h"
#include "support/CouchesHooks.h"
#include "support/FilesAndPrograms.h"
#include "support/ListeBox.h"
#include "support/TempFolder.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

namespace fs = std::filesystem;

// Every test gets its own temporary folder and a list put through ReinitListeJukebox before use. A
// zeroed list is not yet a reset one, so the local lists below go through the same call before
// they are read into.
class ListeJukeboxTest : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  JukeboxList list{};
  void SetUp() override { ReinitListeJukebox(&list); }
  void TearDown() override { ReinitListeJukebox(&list); }

  // Builds the least an entry needs to be inserted or looked up; snprintf cuts a name too long for
  // its field and still ends it with a zero.
  static JukeboxEntry Entree(const std::string& folder, const std::string& name) {
    JukeboxEntry e{};
    std::snprintf(e.folder, sizeof e.folder, "%s", folder.c_str());
    std::snprintf(e.fileName, sizeof e.fileName, "%s", name.c_str());
    // -1 stands for no style, the value that entries of version 2 files also read back with. A
    // zeroed entry would hold 0 instead.
    for (int32_t& s : e.styles) s = -1;
    return e;
  }
  // Reads into the fixture's own list, so repeated calls in a loop must replace the former
  // entries: the versions loop expects a count of 1 each time round.
  bool Lit(const std::string& path) { return LitListeJukebox(nullptr, path.c_str(), &list); }
};

TEST_F(ListeJukeboxTest, EmptyListIsSavedAndReadBack) {
  // The settings belong to the list rather than to its entries, so they have to survive in a file
  // that holds no entry.
  list.repeat = 1;
  list.sortKind = 4;
  const std::string path = dir.File("empty.box");
  ASSERT_TRUE(EcritListeJukebox(nullptr, path.c_str(), &list));
  JukeboxList back{};
  ReinitListeJukebox(&back);
  ASSERT_TRUE(LitListeJukebox(nullptr, path.c_str(), &back));
  EXPECT_EQ(back.count, 0);
  EXPECT_TRUE(back.repeat);
  EXPECT_EQ(back.sortKind, 4);
  ReinitListeJukebox(&back);
}

TEST_F(ListeJukeboxTest, WrittenListReadsBackTheSame) {
  // The folder lies one step below the list's folder set further down. The relative folder is left
  // empty here and must come back as "Rock".
  JukeboxEntry a = Entree(dir.path + "/Rock", "Song One.mus");
  // Above 2,147,483,647, so the date only survives if it stays an unsigned 32-bit value all the
  // way through the file.
  a.date = 3'800'000'000u;
  a.duration = 185;
  a.lyrics = 1;
  a.styles[0] = 0x01020304;
  a.member = 2;
  std::snprintf(a.memberName, sizeof a.memberName, "Second Air");
  a.size = 12345;
  std::snprintf(a.title, sizeof a.title, "Titre \xc3\xa9t\xc3\xa9");
  std::snprintf(a.author, sizeof a.author, "An Author");
  std::snprintf(a.remark, sizeof a.remark, "A remark");
  // This value is kept as it is, while 3,240,001 in the older versions test reads back as 0.
  a.editingTime = 3'240'000;
  a.protectedFlag = 1;
  std::snprintf(a.webPage, sizeof a.webPage, "https://example.org/");
  std::snprintf(a.email, sizeof a.email, "a@example.org");
  std::snprintf(a.album, sizeof a.album, "Album");
  std::snprintf(a.freeText, sizeof a.freeText, "free");
  std::snprintf(a.playOrder, sizeof a.playOrder, "1-4,1-8");
  a.version = 0x9960;
  a.textColour = 5;
  a.markCount = 2;
  a.markKind = 3;
  a.edition = 7;
  StaffMixState m{};
  m.v1 = -3;
  m.v7 = 1200;
  std::snprintf(m.text1, sizeof m.text1, "Piano");
  // Two mixer records, of which only the second is filled; finding it again at index 1 checks both
  // the record size and the order. The first stays zeroed by the clearing allocation.
  a.mixer = IxelNewHandleClear(2 * static_cast<int32_t>(sizeof m), FourCC("dmi1"));
  HandleData<StaffMixState>(a.mixer)[1] = m;
  JukeboxEntry b = Entree(dir.path, "two.mid");
  std::snprintf(list.folder, sizeof list.folder, "%s", dir.path.c_str());
  ASSERT_TRUE(InsereEntreeDansListe(0, &a, &list));
  // Position 9 is past the end of a list of one entry, so the entry is appended and later read
  // back at index 1.
  ASSERT_TRUE(InsereEntreeDansListe(9, &b, &list));
  // The caller still owns its mixer after the insertion. Disposing of it before the write shows
  // that the list works from its own copy.
  IxelDisposeHandle(a.mixer);
  list.repeat = list.intro = list.secondOption = 1;
  list.sortKind = 10;
  list.sortAscending = 0;
  list.pause = 5;
  list.columns[3] = JukeboxColumn{1, 21, 77};
  list.scales[0] = 2.5f;

  const std::string path = dir.File("test.box");
  ASSERT_TRUE(EcritListeJukebox(nullptr, path.c_str(), &list));
  // The neighbouring .tmp name must not be left behind once the write has succeeded.
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  const std::string bytes = testsupport::ReadFileText(path);
  ASSERT_GE(bytes.size(), 6u);
  // Four signature letters, then the version as two bytes, high byte first: 0x00 0x0c is 12. The
  // explicit length of 6 is needed because the text holds a zero byte, where a plain C string
  // would end.
  EXPECT_EQ(bytes.substr(0, 6), std::string("MBox\x00\x0c", 6));

  JukeboxList back{};
  ReinitListeJukebox(&back);
  ASSERT_TRUE(LitListeJukebox(nullptr, path.c_str(), &back));
  ASSERT_EQ(back.count, 2);
  EXPECT_TRUE(back.repeat && back.intro && back.secondOption);
  // The options that were not set must stay off, which would show a flag read from its neighbour's
  // place.
  EXPECT_FALSE(back.shuffle || back.doubleClickOpens);
  EXPECT_EQ(back.sortKind, 10);
  EXPECT_EQ(back.sortAscending, 0);
  EXPECT_EQ(back.pause, 5);
  EXPECT_FLOAT_EQ(back.scales[0], 2.5f);
  EXPECT_EQ(back.columns[3].kind, 21);
  EXPECT_EQ(back.columns[3].width, 77);
  // The list takes the path it was read from as its file name; the test never set one before
  // writing.
  EXPECT_STREQ(back.fileName, path.c_str());
  const JukeboxEntry& r = *EntreeJukebox(&back, 0);
  EXPECT_EQ(r.date, a.date);
  EXPECT_STREQ(r.folder, a.folder);
  EXPECT_STREQ(r.relativeFolder, "Rock");
  EXPECT_EQ(r.duration, 185);
  EXPECT_EQ(r.styles[0], 0x01020304);
  EXPECT_EQ(r.member, 2);
  EXPECT_STREQ(r.memberName, "Second Air");
  EXPECT_EQ(r.size, 12345);
  EXPECT_STREQ(r.title, a.title);
  EXPECT_STREQ(r.remark, "A remark");
  EXPECT_EQ(r.editingTime, 3'240'000u);
  EXPECT_EQ(r.protectedFlag, 1);
  EXPECT_STREQ(r.email, "a@example.org");
  EXPECT_STREQ(r.album, "Album");
  EXPECT_STREQ(r.playOrder, "1-4,1-8");
  EXPECT_EQ(r.version, 0x9960);
  EXPECT_EQ(r.textColour, 5);
  EXPECT_EQ(r.edition, 7);
  // Asserted before the handle is used, since an entry without a mixer has a null handle, as the
  // second entry shows below.
  ASSERT_NE(r.mixer, nullptr);
  ASSERT_EQ(IxelGetHandleSize(r.mixer), 2 * static_cast<int32_t>(sizeof(StaffMixState)));
  EXPECT_EQ(HandleData<StaffMixState>(r.mixer)[1].v1, -3);
  EXPECT_EQ(HandleData<StaffMixState>(r.mixer)[1].v7, 1200);
  EXPECT_STREQ(HandleData<StaffMixState>(r.mixer)[1].text1, "Piano");
  EXPECT_EQ(EntreeJukebox(&back, 1)->mixer, nullptr);
  EXPECT_STREQ(EntreeJukebox(&back, 1)->fileName, "two.mid");
  ReinitListeJukebox(&back);
}

TEST_F(ListeJukeboxTest, OlderVersionsReadAsTheirLayoutsGive) {
  testsupport::EntreeBox e;
  e.name = "old.mus";
  e.relative = "Rock\\Old";
  e.date = 0;
  e.title = "T";
  e.size = 99;
  // One more than the editing time kept in the test above; every version in the loop must give 0
  // for it.
  e.editingTime = 3'240'001;
  e.member = 3;
  e.memberName = "Tune";
  e.version = 0x4242;
  // The versions fall on different sides of the layout changes: 2 lacks most fields, 6 has fewer
  // columns, 9 has the first scale but not the second, and 12 is the version written today.
  for (uint16_t v : {2, 6, 9, 12}) {
    SCOPED_TRACE(v);
    testsupport::ListeBox l;
    l.version = v;
    l.scales[0] = 9.0f;  // clamped to 4
    l.scales[1] = 3.0f;
    // All 22 columns are given kind 1, so any other kind found after reading must come from the
    // defaults or from the columns added for old files.
    l.kinds.assign(22, 1);
    l.entries = {e};
    const std::string path = dir.File("v" + std::to_string(v) + ".box");
    ASSERT_TRUE(testsupport::EcritListeBox(path, l));
    ASSERT_TRUE(Lit(path));
    ASSERT_EQ(list.count, 1);
    const JukeboxEntry& r = *EntreeJukebox(&list, 0);
    EXPECT_STREQ(r.fileName, "old.mus");
    // The backslash stored in the file becomes a slash on reading, in every version.
    EXPECT_STREQ(r.relativeFolder, "Rock/Old");
    // Below version 7 a stored 0 reads as 2,082,844,800, the number of seconds from 1904 to 1970.
    // From version 7 on the stored value is taken as it is.
    EXPECT_EQ(r.date, v < 7 ? 2'082'844'800u : 0u);
    EXPECT_EQ(r.member, 3);
    EXPECT_STREQ(r.memberName, "Tune");
    EXPECT_EQ(r.editingTime, 0u);
    if (v == 2) {
      // No size, texts or editing time; styles none; the default columns.
      EXPECT_EQ(r.size, 0);
      EXPECT_STREQ(r.title, "");
      EXPECT_EQ(r.styles[0], -1);
      EXPECT_EQ(list.columns[2].kind, 1);
      EXPECT_EQ(list.columns[2].width, 200);
      EXPECT_EQ(list.columns[7].kind, 17);
    } else {
      EXPECT_EQ(r.size, 99);
      EXPECT_STREQ(r.title, "T");
    }
    // The score's version is only taken from files of version 8 or later; before that it stays 0.
    EXPECT_EQ(r.version, v >= 8 ? 0x4242 : 0);
    if (v == 6) {
      // Seventeen read; kinds 17 to 20 at positions 18 to 21; position 22 keeps its default.
      EXPECT_EQ(list.columns[16].kind, 1);
      EXPECT_EQ(list.columns[16].width, 56);
      const int32_t added[4][2] = {{17, 64}, {18, 64}, {19, 32}, {20, 48}};
      for (int i = 0; i < 4; ++i) {
        // Indexes count from 0, so i = 0 checks columns[17], which is position 18, for kind 17 and
        // width 64.
        EXPECT_EQ(list.columns[17 + i].kind, added[i][0]) << i;
        EXPECT_EQ(list.columns[17 + i].width, added[i][1]) << i;
      }
      EXPECT_EQ(list.columns[21].kind, 21);
      EXPECT_EQ(list.columns[21].width, 100);
    }
    // The two scales arrived one version apart. Version 9 therefore gives 4.0, clamped from 9.0,
    // for the first and the default 1.0 for the second, though 3.0 was set for it.
    EXPECT_FLOAT_EQ(list.scales[0], v >= 9 ? 4.0f : 1.0f);
    EXPECT_FLOAT_EQ(list.scales[1], v >= 10 ? 3.0f : 1.0f);
  }
}

// Texts of versions below 6 are converted to the interface encoding within their fields.
TEST_F(ListeJukeboxTest, ConvertedOldTextsStayInTheirFields) {
  testsupport::EntreeBox e;
  e.name = "a.mus";
  e.title = std::string(127, '\x8E');  // Mac Roman e acute
  e.author = "Caf\x8E";
  testsupport::ListeBox l;
  l.version = 5;
  l.entries = {e};
  const std::string path = dir.File("v5.box");
  ASSERT_TRUE(testsupport::EcritListeBox(path, l));
  ASSERT_TRUE(Lit(path));
  const JukeboxEntry& r = *EntreeJukebox(&list, 0);
  EXPECT_STREQ(r.author, "Caf\xC3\xA9");
  std::string expected;
  // The 127 one-byte letters would take 254 bytes in UTF-8. Only 63 whole letters, 126 bytes, are
  // kept: the cut must fall between letters, never leaving half of one at the end.
  for (int i = 0; i < 63; ++i) expected += "\xC3\xA9";
  EXPECT_EQ(std::string(r.title), expected);
  EXPECT_EQ(r.size, 0);
}

TEST_F(ListeJukeboxTest, DamagedFilesAreRefused) {
  testsupport::EntreeBox e;
  e.name = "a.mus";
  // One damaged file: the count to write in place of the real one, the column kinds, and whether
  // the read should still succeed.
  struct Cas {
    const char* what;
    uint16_t version;
    int32_t count;
    std::vector<uint8_t> kinds;
    bool reads;
  } cas[] = {
      {"negative count", 12, -1, {}, false},
      {"count beyond the bytes", 12, 30000, {}, false},
      {"too recent", 13, 1, {}, false},
      {"kind out of range keeps the default", 12, 1, {200, 1, 250}, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    testsupport::ListeBox l;
    l.version = c.version;
    l.entries = {e};
    // The file still holds a single entry whatever count is announced, so 30000 promises far more
    // than the bytes that follow.
    l.countOverride = c.count;
    l.kinds = c.kinds;
    const std::string path = dir.File("bad.box");
    ASSERT_TRUE(testsupport::EcritListeBox(path, l));
    // Taken anew for each case, because the counter is compared as a difference.
    const int32_t warnings = GetNbAvertissements();
    EXPECT_EQ(Lit(path), c.reads);
    if (c.reads) {
      // Kinds 200 and 250 are refused one by one without failing the read. Column 0 keeps its
      // default kind 0 and width 32, column 1 takes the 1 from the file, and column 2 shows 1
      // because that is its default.
      EXPECT_EQ(list.columns[0].kind, 0);
      EXPECT_EQ(list.columns[0].width, 32);
      EXPECT_EQ(list.columns[1].kind, 1);
      EXPECT_EQ(list.columns[2].kind, 1);
      continue;
    }
    // A refused file must leave an empty list with no entries block, not a half-read one.
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.entries, nullptr);
    if (c.version == 13) {
      EXPECT_EQ(GetNbAvertissements(), warnings + 1);
      EXPECT_STREQ(GetDernierAvertissement(), "Jukebox list too recent, please update your program.");
    }
  }
  // One signature letter differs while the version bytes are valid; the length is given because of
  // the zero byte.
  testsupport::WriteFileText(dir.File("not.box"), std::string("MBax\0\x0c", 6));
  EXPECT_FALSE(Lit(dir.File("not.box")));
  EXPECT_FALSE(Lit(dir.File("missing.box")));
}

TEST_F(ListeJukeboxTest, MovedEntryIsFoundUnderTheListsFolder) {
  fs::create_directories(dir.path + "/list/Rock");
  testsupport::WriteFileText(dir.path + "/list/Rock/song.mus", "x");
  testsupport::WriteFileText(dir.path + "/list/top.mus", "yy");
  std::snprintf(list.folder, sizeof list.folder, "%s/list", dir.path.c_str());
  JukeboxEntry e = Entree("/nowhere/Rock", "song.mus");
  std::snprintf(e.relativeFolder, sizeof e.relativeFolder, "Rock");
  // The recorded folder does not exist, so the file is looked for under the list's folder plus the
  // relative folder, and the entry's folder is rewritten to where it was found.
  ASSERT_TRUE(TrouveFichierEntree(&e, &list));
  EXPECT_EQ(std::string(e.folder), dir.path + "/list/Rock");
  // An entry of the list's folder itself; one nowhere.
  JukeboxEntry top = Entree("/gone", "top.mus");
  // With an empty relative folder the search ends in the list's folder itself.
  ASSERT_TRUE(TrouveFichierEntree(&top, &list));
  EXPECT_EQ(std::string(top.folder), dir.path + "/list");
  JukeboxEntry none = Entree("/gone", "none.mus");
  EXPECT_FALSE(TrouveFichierEntree(&none, &list));
  // Relative folders: below the list's folder only at a folder step.
  const struct {
    const char* folder;
    const char* relative;
  } rel[] = {{"/list/Rock", "Rock"}, {"/list", ""}, {"/listing/Rock", ""}, {"/other", ""}};
  for (const auto& r : rel) {
    JukeboxEntry x = Entree(dir.path + r.folder, "a");
    // "/listing/Rock" begins with the same letters as "/list" but is not inside it, so a bare
    // prefix comparison would wrongly give it a relative folder.
    CalculeCheminRelatifEntree(&x, &list);
    EXPECT_STREQ(x.relativeFolder, r.relative) << r.folder;
  }
}

TEST_F(ListeJukeboxTest, EntriesInsertRemoveAndCopy) {
  const char* noms[] = {"b.mus", "c.mus", "a.MUS"};
  // Looking in an empty list gives -1.
  EXPECT_EQ(IndexFichierJukebox("a.mus", &list), -1);
  JukeboxEntry e = Entree("", noms[0]);
  ASSERT_TRUE(InsereEntreeDansListe(0, &e, &list));
  e = Entree("", noms[1]);
  ASSERT_TRUE(InsereEntreeDansListe(5, &e, &list));
  e = Entree("", noms[2]);
  // Inserting at 0 moves the others up: the order is now a.MUS, b.mus, c.mus.
  ASSERT_TRUE(InsereEntreeDansListe(0, &e, &list));
  ASSERT_EQ(list.count, 3);
  // Names are compared without regard to case, so "A.mus" finds "a.MUS".
  EXPECT_EQ(IndexFichierJukebox("A.mus", &list), 0);
  EXPECT_EQ(IndexFichierJukebox("c.mus", &list), 2);
  EXPECT_TRUE(ContientFichierJukebox("B.MUS", &list));
  // The copy is handed to the caller, who gives it back through LibereCopieEntreeJukebox.
  JukeboxEntry* copie = CopieEntreeJukebox(1, &list);
  ASSERT_NE(copie, nullptr);
  EXPECT_STREQ(copie->fileName, "b.mus");
  LibereCopieEntreeJukebox(copie);
  // Index 3 equals the count, one past the last entry, and gives null.
  EXPECT_EQ(CopieEntreeJukebox(3, &list), nullptr);
  RetireEntreeDeListe(0, &list);
  EXPECT_STREQ(EntreeJukebox(&list, 0)->fileName, "b.mus");
  // Only b.mus and c.mus are left, so index 1 drops c.mus. Removing the last entry after that must
  // also bring the entries pointer back to null.
  RetireEntreeDeListe(1, &list);
  RetireEntreeDeListe(0, &list);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.entries, nullptr);
  // The window's list is marked modified.
  e = Entree("", "w.mus");
  // This list is the program's shared one, not the fixture's, so the test empties it again itself.
  // Position 4 in an empty list puts the entry at 0.
  ASSERT_TRUE(InsereEntreeJukebox(4, &e));
  EXPECT_TRUE(GetListeJukebox()->modified);
  // Cleared by hand, so that the next check proves the removal sets the mark too.
  GetListeJukebox()->modified = 0;
  SupprimeEntreeListe(0);
  EXPECT_TRUE(GetListeJukebox()->modified);
  EXPECT_EQ(GetListeJukebox()->count, 0);
}

TEST_F(ListeJukeboxTest, ShufflePlaysEachOncePerPass) {
  for (const char* n : {"a", "b", "c"}) {
    JukeboxEntry e = Entree("", n);
    ASSERT_TRUE(InsereEntreeDansListe(list.count, &e, &list));
  }
  for (int pass = 0; pass < 4; ++pass) {
    std::set<int16_t> vus;
    for (int i = 0; i < 3; ++i) {
      // Nothing resets the marks between passes: the draw has to begin a new pass by itself once
      // all three entries have been played.
      const int16_t k = TireEntreeAuHasard(&list);
      ASSERT_GE(k, 0);
      // insert reports false in second when the index was already drawn in this pass.
      EXPECT_TRUE(vus.insert(k).second) << "pass " << pass;
    }
    EXPECT_EQ(vus.size(), 3u);
  }
  // After twelve draws the marks of the last pass are still there, so they are cleared by the draw
  // that follows a full pass, not by the one that ends it. The result tells whether there was a
  // mark to clear, hence false the second time.
  EXPECT_TRUE(EffaceMarquesJouees(&list));
  EXPECT_FALSE(EffaceMarquesJouees(&list));
  JukeboxList vide{};
  ReinitListeJukebox(&vide);
  EXPECT_EQ(TireEntreeAuHasard(&vide), -1);
}

// Entries filled from their scores: a tune of an ABC file by its member index.
class EntreeDePartition : public jukeboxtest::ProgrammeJukebox {
 protected:
  // Unlike the other fixture's helper, this one leaves the styles at 0.
  static JukeboxEntry Entree(const std::string& folder, const std::string& name) {
    JukeboxEntry e{};
    std::snprintf(e.folder, sizeof e.folder, "%s", folder.c_str());
    std::snprintf(e.fileName, sizeof e.fileName, "%s", name.c_str());
    return e;
  }
};

TEST_F(EntreeDePartition, AnAbcTuneFillsItsEntry) {
  testsupport::WriteFileText(dir.File("airs.abc"),
                         "X:1\nT:First Air\nM:4/4\nL:1/4\nK:C\nCDEF|GABc|\n\n"
                         "X:2\nT:  Second Air  \nC:Someone\nM:4/4\nL:1/4\nQ:1/4=60\nK:G\nGABc|d4|c4|B4|\n\n"
                         "X:3\nT:Third Air\nM:3/4\nL:1/4\nK:D\nDEF|\n");
  JukeboxEntry e = Entree("", "airs.abc");
  // Members count from 1, so 2 is the tune under X:2.
  e.member = 2;
  ASSERT_TRUE(LitEntreeJukebox(&e));
  EXPECT_TRUE(e.found);
  // The spaces around the title in the T: line are trimmed.
  EXPECT_STREQ(e.title, "Second Air");
  EXPECT_STREQ(e.author, "Someone");
  EXPECT_EQ(e.member, 2);
  // The entry came without a folder; reading it fills in the one where the file was found.
  EXPECT_EQ(std::string(e.folder), dir.path);
  // The size is that of the whole ABC file, not of the one tune.
  EXPECT_EQ(e.size, GetFileSizeByPath(dir.File("airs.abc").c_str()));
  // Four bars of four quarters at 60 a minute make 16 seconds; one second either way is allowed.
  EXPECT_GE(e.duration, 15);
  EXPECT_LE(e.duration, 17);
  JukeboxEntry manque = Entree("", "none.abc");
  EXPECT_FALSE(LitEntreeJukebox(&manque));
}

}  // namespace
