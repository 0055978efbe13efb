// The jukebox's list commands: adding files (an ABC file tune by tune, a duplicate asked
// about) and folder trees, the text export's cells, searching, removing and relative
// locations.
#include "jukebox/CommandesJukebox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/Dossiers.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/ProgrammeJukebox.h"
#include "support/CouchesHooks.h"
#include "engine/files/Sauvegarde.h"
#include "engine/score/Document.h"
#include "support/FilesAndPrograms.h"
#include "support/ProgrammeTessaro.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The tests fill the one jukebox list, by the add commands or by direct insertion, run a command
// and read the list back. The fixture makes a temporary folder the current one, so bare names such
// as airs.abc are found there. Answers to the questions must be set before the command that asks,
// and they hold until they are set again.
const char kTroisAirs[] =
    "X:1\nT:First Air\nM:4/4\nL:1/4\nK:C\nCDEF|GABc|\n\n"
    "X:2\nT:Second Air\nM:4/4\nL:1/4\nK:G\nGABc|d4|c4|B4|\n\n"
    "X:3\nT:Third Air\nM:3/4\nL:1/4\nK:D\nDEF|\n";

// A file of one tune; its entry is expected to be named after the title, which lets the tests tell
// files apart by tune.
std::string Air(const char* title) { return std::string("X:1\nT:") + title + "\nM:4/4\nL:1/4\nK:C\nCDEF|\n"; }

// Names in list order: the tune's name for an entry that is a member of a file, the file's name
// when member is 0.
std::vector<std::string> NomsEntrees() {
  std::vector<std::string> v;
  JukeboxList* l = GetListeJukebox();
  for (int16_t i = 0; i < l->count; ++i) {
    const JukeboxEntry* e = EntreeJukebox(l, i);
    v.push_back(e->member != 0 ? e->memberName : e->fileName);
  }
  return v;
}

class CommandesJukeboxTest : public jukeboxtest::ProgrammeJukebox {
 protected:
  // The other fields stay zero or empty, so a test sets just those it is about.
  static JukeboxEntry Entree(const char* name) {
    JukeboxEntry e{};
    std::snprintf(e.fileName, sizeof e.fileName, "%s", name);
    return e;
  }
};

TEST_F(CommandesJukeboxTest, AnAbcFileAddsEachTuneAndADuplicateIsAsked) {
  testsupport::WriteFileText(dir.File("airs.abc"), kTroisAirs);
  EXPECT_EQ(AjouteFichierJukebox("airs.abc", true, true), 3);
  EXPECT_EQ(NomsEntrees(), (std::vector<std::string>{"First Air", "Second Air", "Third Air"}));
  for (int16_t i = 0; i < 3; ++i) {
    const JukeboxEntry* e = EntreeJukebox(GetListeJukebox(), i);
    EXPECT_EQ(e->member, i + 1);
    EXPECT_TRUE(e->found);
    EXPECT_GT(e->duration, 0);
  }
  // The selection follows the additions and ends on the last tune, index 2.
  EXPECT_EQ(GetListeJukebox()->selected, 2);
  EXPECT_GT(GetListeJukebox()->totalDuration, 0);
  // Declined, the duplicate adds nothing; accepted, it goes after the selection.
  SetReponseConfirmeTexte(0);
  // A declined duplicate gives -1, the same result as the missing file at the end of this test.
  EXPECT_EQ(AjouteFichierJukebox("airs.abc", true, true), -1);
  EXPECT_EQ(GetListeJukebox()->count, 3);
  EXPECT_NE(std::string(GetDerniereQuestionConfirmee()).find("airs.abc"), std::string::npos);
  // Declining the tunes question adds the file as one entry.
  SetReponseConfirmeTexte(1);
  // The two questions have separate answers: the text answer of 1 accepts the duplicate, while
  // this one refuses to split the file into tunes.
  SetReponseConfirmation(false);
  GetListeJukebox()->selected = 0;
  // One entry is added, yet the result is 2: it goes after selection 0, at index 1, which is place
  // 2 counted from one.
  EXPECT_EQ(AjouteFichierJukebox("airs.abc", true, true), 2);
  EXPECT_EQ(EntreeJukebox(GetListeJukebox(), 1)->member, 0);
  EXPECT_EQ(NomsEntrees()[1], "airs.abc");
  EXPECT_EQ(AjouteFichierJukebox("missing.mid", false, true), -1);
}

TEST_F(CommandesJukeboxTest, AFolderWalkSkipsParenthesedFoldersAndLinks) {
  fs::create_directories(dir.path + "/Rock/Old");
  fs::create_directories(dir.path + "/(old versions)");
  testsupport::WriteFileText(dir.File("b.abc"), Air("Bee"));
  testsupport::WriteFileText(dir.File("notes.txt"), "not a score");
  testsupport::WriteFileText(dir.path + "/Rock/a.abc", Air("Ay"));
  testsupport::WriteFileText(dir.path + "/Rock/Old/c.abc", Air("Cee"));
  testsupport::WriteFileText(dir.path + "/(old versions)/d.abc", Air("Dee"));
  // This link leads back to the folder being walked, so following it would meet the same files
  // again and again; the next link would count b.abc twice.
  fs::create_directory_symlink(dir.path, dir.path + "/Rock/loop");
  fs::create_symlink(dir.File("b.abc"), dir.path + "/Rock/link.abc");
  int32_t n = 0;
  // With true the walk only counts: b.abc, Rock/a.abc and Rock/Old/c.abc give 3, and the list is
  // still empty afterwards.
  EXPECT_FALSE(ParcourtDossierJukebox(true, &n));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(GetListeJukebox()->count, 0);
  EXPECT_TRUE(AjouteDossierJukebox());
  std::vector<std::string> noms = NomsEntrees();
  // The order in which a folder's files are met is not fixed, so the names are sorted before the
  // comparison.
  std::sort(noms.begin(), noms.end());
  EXPECT_EQ(noms, (std::vector<std::string>{"Ay", "Bee", "Cee"}));
  for (int16_t i = 0; i < 3; ++i) {
    const JukeboxEntry* e = EntreeJukebox(GetListeJukebox(), i);
    if (std::string(e->memberName) == "Cee") {
      // The stored location starts below the walked folder, with no leading slash and no file
      // name.
      EXPECT_STREQ(e->relativeFolder, "Rock/Old");
    }
  }
  // The walk goes down into subfolders, but the current folder must be the starting one once it is
  // over.
  EXPECT_STREQ(DossierCourantJukebox(), dir.path.c_str());
}

TEST_F(CommandesJukeboxTest, RebuildingRefillsTheListFromItsFolderOnlyWhenAllowed) {
  testsupport::WriteFileText(dir.File("b.abc"), Air("Bee"));
  fs::create_directories(dir.path + "/Rock");
  testsupport::WriteFileText(dir.path + "/Rock/a.abc", Air("Ay"));
  // No such file exists in the folder, so its absence after the rebuild shows that the old entries
  // were replaced and not added to.
  JukeboxEntry vieille = Entree("gone.mid");
  ASSERT_TRUE(InsereEntreeJukebox(0, &vieille));
  JukeboxList* l = GetListeJukebox();
  // Without a folder: a warning, the list as it was.
  l->folder[0] = 0;
  EXPECT_FALSE(ReconstruitListeJukebox());
  EXPECT_EQ(NomsEntrees(), (std::vector<std::string>{"gone.mid"}));
  std::snprintf(l->folder, sizeof l->folder, "%s", dir.path.c_str());
  SetReponseConfirmation(false);
  EXPECT_FALSE(ReconstruitListeJukebox());
  EXPECT_EQ(GetDernierMessageConfirme(), 445);
  EXPECT_EQ(l->count, 1);
  SetReponseConfirmation(true);
  EXPECT_TRUE(ReconstruitListeJukebox());
  std::vector<std::string> noms = NomsEntrees();
  std::sort(noms.begin(), noms.end());
  EXPECT_EQ(noms, (std::vector<std::string>{"Ay", "Bee"}));
  EXPECT_EQ(l->selected, 0);
  EXPECT_TRUE(l->modified);
}

TEST_F(CommandesJukeboxTest, TheTextExportWritesTheTextColumns) {
  JukeboxList* l = GetListeJukebox();
  JukeboxEntry a = Entree("a.mid");
  std::snprintf(a.title, sizeof a.title, "  Tab\there ");
  // One below the other entry's 3600, which the export shows as Err: the pair marks both sides of
  // the limit.
  a.duration = 3599;
  a.lyrics = 1;
  a.version = 0x9960;
  JukeboxEntry b = Entree("b.MUS");
  b.duration = 3600;
  b.member = 2;
  std::snprintf(b.memberName, sizeof b.memberName, "Tune");
  ASSERT_TRUE(InsereEntreeJukebox(0, &a));
  ASSERT_TRUE(InsereEntreeJukebox(1, &b));
  // Shown: number, name, lyrics, duration, title, protected, mark, edition, version, extension.
  const int32_t kinds[] = {0, 1, 5, 6, 10, 14, 15, 16, 20, 19};
  // Hiding every column first keeps the default layout from adding cells to the expected text.
  for (JukeboxColumn& c : l->columns) c.visible = 0;
  for (int i = 0; i < 10; ++i) l->columns[i] = JukeboxColumn{1, kinds[i], 40};
  l->karaoke = 1;
  const std::string path = dir.File("list.txt");
  ASSERT_TRUE(ExporteTexteJukebox(l, path.c_str()));
  char hour[64];
  // The duration's text comes from the cell function itself, so the test checks that the export
  // agrees with it without fixing its format.
  TexteCelluleJukebox(l, 0, kColJukeDuree, hour, sizeof hour);
  // Of the ten visible columns five are written, each followed by a tab: name, lyrics, duration,
  // title and extension. The title loses its outer spaces and its inner tab becomes a space, since
  // a tab would shift the cells after it. The second row shows its member name because member is
  // 2.
  EXPECT_EQ(testsupport::ReadFileText(path),
            std::string("a.mid\tL\t") + hour + "\tTab here\tMID\t\n" + "Tune\t\tErr\t\tMUS\t\n");
  char cell[64];
  TexteCelluleJukebox(l, 0, kColJukeVersion, cell, sizeof cell);
  // The version is shown in hexadecimal digits; in decimal 0x9960 would read 39264.
  EXPECT_STREQ(cell, "9960");
  EntreeJukebox(l, 1)->played = 1;
  TexteCelluleJukebox(l, 1, kColJukeNumero, cell, sizeof cell);
  // Row 1 is numbered 2, counted from one, and the mark in front comes from the played flag.
  EXPECT_STREQ(cell, ">2");
  // The folder named none does not exist, so the file cannot be created and the export reports
  // failure.
  EXPECT_FALSE(ExporteTexteJukebox(l, (dir.path + "/none/list.txt").c_str()));
}

TEST_F(CommandesJukeboxTest, SearchWrapsAndRemovalSelectsTheNeighbour) {
  const char* titres[] = {"Blue Moon", "Yesterday", "Summertime", "Été indien"};
  for (int16_t i = 0; i < 4; ++i) {
    JukeboxEntry e = Entree(("s" + std::to_string(i) + ".mus").c_str());
    std::snprintf(e.title, sizeof e.title, "%s", titres[i]);
    ASSERT_TRUE(InsereEntreeJukebox(i, &e));
  }
  SelectionneLigneJukebox(2);
  SetTexteRechercheJukebox("");
  EXPECT_FALSE(ChercheDansJukebox());
  SetTexteRechercheJukebox("moon");
  // From row 2 the search passes the end and comes back to row 0, matching inside "Blue Moon"
  // whatever the case.
  EXPECT_TRUE(ChercheDansJukebox());
  EXPECT_EQ(GetListeJukebox()->selected, 0);
  SetTexteRechercheJukebox("nowhere");
  EXPECT_FALSE(ChercheDansJukebox());
  // A search without a match leaves the selection where the last one put it.
  EXPECT_EQ(GetListeJukebox()->selected, 0);
  SetTexteRechercheJukebox("ete");
  // Accents are ignored as well as case: "ete" finds "Été indien".
  EXPECT_TRUE(ChercheDansJukebox());
  EXPECT_EQ(GetListeJukebox()->selected, 3);

  EXPECT_TRUE(SupprimeEntreeJukebox(3, false));
  // Row 3 was the last one, so the selection falls back to the row before it.
  EXPECT_EQ(GetListeJukebox()->selected, 2);
  SetReponseConfirmeTexte(0);
  EXPECT_FALSE(SupprimeEntreeJukebox(0, true));
  EXPECT_EQ(GetListeJukebox()->count, 3);
  SetReponseConfirmeTexte(1);
  EXPECT_TRUE(SupprimeEntreeJukebox(0, true));
  // Only "Yesterday" and "Summertime" are left here; removing the second leaves row 0 selected,
  // and removing that one gives -1, the value for no selection.
  EXPECT_TRUE(SupprimeEntreeJukebox(1, false));
  EXPECT_EQ(GetListeJukebox()->selected, 0);
  EXPECT_TRUE(SupprimeEntreeJukebox(0, false));
  EXPECT_EQ(GetListeJukebox()->count, 0);
  EXPECT_EQ(GetListeJukebox()->selected, -1);
}

TEST_F(CommandesJukeboxTest, LocationsBelowTheListsFolderBecomeRelative) {
  const std::string dedans = dir.path + "/Rock/Old", dehors = "/elsewhere";
  for (const std::string* d : {&dedans, &dehors}) {
    JukeboxEntry e = Entree("x.mus");
    std::snprintf(e.folder, sizeof e.folder, "%s", d->c_str());
    // A nonzero identifier, so that its reset to 0 can be seen even on the entry whose folder lies
    // outside.
    e.folderId = 9;
    ASSERT_TRUE(InsereEntreeJukebox(GetListeJukebox()->count, &e));
  }
  SetReponseConfirmation(false);
  EXPECT_FALSE(RelativiseCheminsJukebox(true));
  // Refusing the question leaves the full location in place.
  EXPECT_STREQ(EntreeJukebox(GetListeJukebox(), 0)->folder, dedans.c_str());
  SetReponseConfirmation(true);
  EXPECT_TRUE(RelativiseCheminsJukebox(true));
  EXPECT_STREQ(EntreeJukebox(GetListeJukebox(), 0)->relativeFolder, "Rock/Old");
  // The location moves from one field to the other: once the relative folder is set, the full one
  // is empty.
  EXPECT_STREQ(EntreeJukebox(GetListeJukebox(), 0)->folder, "");
  EXPECT_STREQ(EntreeJukebox(GetListeJukebox(), 1)->relativeFolder, "");
  EXPECT_EQ(EntreeJukebox(GetListeJukebox(), 1)->folderId, 0);
}

}  // namespace

namespace {

// A score saved from its window reads its list entries again: the new title shows and the
// list is marked modified.
TEST_F(CommandesJukeboxTest, ASavedScoreRefreshesItsEntries) {
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(dir.File("song.vor")));
  ASSERT_GT(AjouteFichierJukebox("song.vor", false, false), 0);
  JukeboxEntry* e = EntreeJukebox(GetListeJukebox(), 0);
  e->date = 1;  // older than the file
  // Cleared after the addition, so the mark checked at the end can only come from what follows.
  GetListeJukebox()->modified = 0;
  DocumentPartition* doc = ChargePartitionEntree(e, true);
  ASSERT_NE(doc, nullptr);
  std::snprintf(doc->fichier.titles[0].text, sizeof doc->fichier.titles[0].text, "New Title");
  ASSERT_TRUE(SauveDocument(doc, false, true, 1, nullptr, false, false, nullptr, false));
  FermePartitionTemporaire(doc);
  // No list command is called after the save, so the new title must reach the entry through the
  // saving and closing of the score.
  EXPECT_STREQ(EntreeJukebox(GetListeJukebox(), 0)->title, "New Title");
  EXPECT_TRUE(GetListeJukebox()->modified);
}

}  // namespace
