// The browser's edits on real folders: renaming shipped and user models and folders, new
// folders with illegal characters, deletion with and without a question, drops of files and
// folders, and the disk tree copy and deletion that leave symbolic links alone.
#include "engine/dialogs/common/EditionNavigateur.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/dialoghelpers/DialogFixture.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "online/navigateur/RacinesNavigateur.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/folders/IxelFolders.h"

namespace edition_navigateur {
namespace {

namespace fs = std::filesystem;

// Takes names that end in ".mus", in lower case only, with at least one character before it:
// "a.mus" passes, ".mus" does not. The length test comes first because it also keeps fileName + n
// - 4 inside the string.
bool FiltreModeles(const char* fileName, EntreeNavigateur*, char* shownName) {
  const size_t n = std::strlen(fileName);
  if (n < 5 || std::strcmp(fileName + n - 4, ".mus") != 0) return false;
  // The precision cuts the extension off: "Violin.mus" has 10 characters and 6 are shown.
  std::snprintf(shownName, 256, "%.*s", static_cast<int>(n - 4), fileName);
  return true;
}

class EditionNavigateur : public ::testing::Test {
 protected:
  RessourcesApplication res;  // the messages asked
  testsupport::TempFolder app, user;
  DialogPtr d = nullptr;
  // Zeroed because the first Scanne frees it before it has ever been initialised.
  NavigateurFichiers b{};
  // Orchestra exists on both sides, with its models in the shipped tree only. Band, Old and Empty
  // belong to the user alone, so each test can pick a shipped, a user or an empty row.
  void SetUp() override {
    app.MakeFolder("Orchestra");
    app.MakeFile("Orchestra/Violin.mus", "shipped");
    app.MakeFile("Orchestra/Flute.mus");
    user.MakeFolder("Orchestra");
    user.MakeFolder("Band/Old");
    user.MakeFile("Band/Drums.mus", "mine");
    user.MakeFile("Band/Old/Bass.mus");
    user.MakeFolder("Empty");
    // 1 accepts the questions asked and 0 declines them. The answer is global, so TearDown puts 1
    // back.
    SetReponseConfirmeTexte(1);
    d = testsupport::DialogOfItems({{kUserDialogItem, {10, 10, 410, 310}, nullptr}});
    ASSERT_NE(d, nullptr);
    Scanne();
  }
  // The browser was initialised on the dialog, so it is freed while the dialog still exists.
  void TearDown() override {
    LibereNavigateur(&b);
    DisposeDialog(d);
    SetReponseConfirmeTexte(1);
  }
  // Reads both trees again from the disk. Needed after a test adds files behind the browser's
  // back; entry numbers and rows taken before it must be looked up again.
  void Scanne() {
    LibereNavigateur(&b);
    InitNavigateurFichiers(d, 1, &b, nullptr, kToolkitVolume, testsupport::IdDossier(app.path), kToolkitVolume,
                           testsupport::IdDossier(user.path), FiltreModeles, nullptr, nullptr, true, true, false, true);
    // Each folder is opened before the list is filled, so that the rows inside are there for Ligne
    // to find.
    for (int16_t i = 0; i < NombreDossiersNavigateur(&b); ++i) {
      DossierNavigateur f;
      GetDossierNavigateur(&b, i, &f);
      SetOuvertDossierNavigateur(&b, f.id, true);
    }
    ASSERT_NE(RemplitListeNavigateur(&b, 0, false), nullptr);
  }
  // Gives the first entry of that name, or -1. user narrows the search to shipped (0) or user (1)
  // entries; left at -1 it takes either, so the scan order decides between files of the same name.
  int16_t Entree(const char* fileName, int user = -1) {
    for (int16_t i = 0; i < NombreEntreesNavigateur(&b); ++i) {
      EntreeNavigateur e;
      GetEntreeNavigateur(&b, i, &e);
      if (std::strcmp(e.nomFichier, fileName) == 0 && (user < 0 || e.utilisateur == user)) return i;
    }
    return -1;
  }
  // Folder rows carry their folder's number plus kIdLigneDossier, which sets them apart from
  // entries. A negative result passes through without the offset, so a test for less than 0 means
  // the folder is unknown.
  int16_t Dossier(const char* path) {
    const int16_t id = DossierParCheminNavigateur(&b, path);
    return id < 0 ? id : static_cast<int16_t>(kIdLigneDossier + id);
  }
  // Turns an entry or folder id into its place in the list. Drops take list rows, while renaming,
  // deletion and the menu take ids.
  int16_t Ligne(int16_t id) {
    for (int16_t r = 0; r < NbLignesListe(b.liste); ++r)
      if (IdLigneNavigateur(&b, r) == id) return r;
    return -1;
  }
  // Counts the name over all folders, shipped and user, which shows a stale or doubled entry that
  // Entree would hide.
  int Entrees(const char* fileName) {
    int n = 0;
    for (int16_t i = 0; i < NombreEntreesNavigateur(&b); ++i) {
      EntreeNavigateur e;
      GetEntreeNavigateur(&b, i, &e);
      n += std::strcmp(e.nomFichier, fileName) == 0;
    }
    return n;
  }
};

TEST_F(EditionNavigateur, RenamingAShippedModelAddsTheUsersCopyAndKeepsTheExtension) {
  const int16_t n = NombreEntreesNavigateur(&b);
  // The colon and the dot typed in the name become spaces, and the model's own extension is added
  // after them, so ".txt" cannot replace ".mus".
  ASSERT_TRUE(RenommeLigneNavigateur(&b, Entree("Violin.mus"), "Fiddle:solo.txt"));
  EXPECT_EQ(NombreEntreesNavigateur(&b), n + 1);
  EXPECT_TRUE(fs::exists(app.Sub("Orchestra/Violin.mus")));
  EXPECT_TRUE(fs::exists(user.Sub("Orchestra/Fiddle solo txt.mus")));
  ASSERT_GE(Entree("Violin.mus", 0), 0);  // the shipped entry stays
  const int16_t copie = Entree("Fiddle solo txt.mus", 1);
  ASSERT_GE(copie, 0);
  EntreeNavigateur e;
  GetEntreeNavigateur(&b, copie, &e);
  EXPECT_STREQ(e.nom, "Fiddle solo txt");

  // A user's model is renamed in place.
  ASSERT_TRUE(RenommeLigneNavigateur(&b, Entree("Drums.mus"), "Kit.mid"));
  EXPECT_FALSE(fs::exists(user.Sub("Band/Drums.mus")));
  EXPECT_TRUE(fs::exists(user.Sub("Band/Kit mid.mus")));
  // Still one more than at the start: the copy added an entry, the renaming in place did not.
  EXPECT_EQ(NombreEntreesNavigateur(&b), n + 1);
}

TEST_F(EditionNavigateur, ARenamedUserFolderKeepsItsFilesAndSubFoldersReachable) {
  ASSERT_TRUE(RenommeLigneNavigateur(&b, Dossier("/Band/"), "Group"));
  EXPECT_TRUE(fs::exists(user.Sub("Group/Old/Bass.mus")));
  EXPECT_GE(Dossier("/Group/Old/"), 0);
  char chemin[kIxelPathBufferSize] = "";
  // The path is put together from the browser's own records. It shows that a file two levels down
  // follows the new name of its grandparent without a new scan.
  ASSERT_TRUE(CheminEntreeNavigateur(&b, Entree("Bass.mus"), chemin, nullptr));
  EXPECT_EQ(std::string(chemin), user.Sub("Group/Old/Bass.mus"));
  // ... and still renamed and deleted there.
  ASSERT_TRUE(RenommeLigneNavigateur(&b, Entree("Bass.mus"), "Low"));
  EXPECT_TRUE(fs::exists(user.Sub("Group/Old/Low.mus")));
  ASSERT_TRUE(SupprimeLigneNavigateur(&b, Entree("Low.mus")));
  EXPECT_FALSE(fs::exists(user.Sub("Group/Old/Low.mus")));
  // A shipped folder cannot be renamed.
  EXPECT_FALSE(RenommeLigneNavigateur(&b, Dossier("/Orchestra/"), "X"));
}

TEST_F(EditionNavigateur, ANewFolderGetsSpacesForIllegalCharacters) {
  // The row given is a file, so the folder is made beside it, in Band. Six illegal characters of
  // the name each become one space.
  ASSERT_TRUE(NouveauDossierNavigateur(&b, Entree("Drums.mus"), "a*b.c/d:e?f\\g"));
  EXPECT_TRUE(fs::is_directory(user.Sub("Band/a b c d e f g")));
  EXPECT_GE(Dossier("/Band/a b c d e f g/"), 0);
  EXPECT_FALSE(NouveauDossierNavigateur(&b, Entree("Drums.mus"), " ./ "));  // nothing left of the name
}

TEST_F(EditionNavigateur, DeletingAFolderAsksOnlyWhenItHoldsSomething) {
  // The count of questions is global and keeps growing, so the tests compare it with its value
  // beforehand.
  const int32_t avant = GetNbQuestionsConfirmees();
  ASSERT_TRUE(SupprimeLigneNavigateur(&b, Dossier("/Empty/")));
  EXPECT_EQ(GetNbQuestionsConfirmees(), avant);
  EXPECT_FALSE(fs::exists(user.Sub("Empty")));
  EXPECT_LT(Dossier("/Empty/"), 0);

  // A declined question must leave both the disk and the browser as they were, which lets the same
  // folder be deleted just after.
  SetReponseConfirmeTexte(0);
  EXPECT_FALSE(SupprimeLigneNavigateur(&b, Dossier("/Band/")));
  EXPECT_EQ(GetNbQuestionsConfirmees(), avant + 1);
  EXPECT_NE(std::string(GetDerniereQuestionConfirmee()).find("Band"), std::string::npos);
  EXPECT_TRUE(fs::exists(user.Sub("Band/Drums.mus")));
  SetReponseConfirmeTexte(1);
  ASSERT_TRUE(SupprimeLigneNavigateur(&b, Dossier("/Band/")));
  EXPECT_FALSE(fs::exists(user.Sub("Band")));
  // The entries and subfolders below the deleted folder must leave the browser too, not only the
  // disk.
  EXPECT_LT(Entree("Drums.mus"), 0);
  EXPECT_LT(Dossier("/Band/Old/"), 0);
  // Shipped rows are never deleted.
  EXPECT_FALSE(SupprimeLigneNavigateur(&b, Entree("Flute.mus")));
  EXPECT_TRUE(fs::exists(app.Sub("Orchestra/Flute.mus")));
}

TEST_F(EditionNavigateur, DroppingAFileOnAFolderWithItsNameAsksAndLeavesOneEntry) {
  // The two files differ in content, so the text left at the end tells which one survived.
  user.MakeFile("Band/Old/Drums.mus", "older");
  Scanne();
  ASSERT_EQ(Entrees("Drums.mus"), 2);
  const int32_t avant = GetNbQuestionsConfirmees();
  // Entree takes the first of the two files, which has to be the one in Band. The "mine" read back
  // below confirms it.
  ASSERT_TRUE(DeposeLigneNavigateur(&b, Ligne(Entree("Drums.mus")), Ligne(Dossier("/Band/Old/")), false));
  EXPECT_EQ(GetNbQuestionsConfirmees(), avant + 1);
  // The replaced file's entry must go as well, or two entries would point to one file.
  EXPECT_EQ(Entrees("Drums.mus"), 1);
  EXPECT_FALSE(fs::exists(user.Sub("Band/Drums.mus")));
  EXPECT_EQ(testsupport::ReadFileText(user.Sub("Band/Old/Drums.mus")), "mine");
  char chemin[kIxelPathBufferSize] = "";
  ASSERT_TRUE(CheminEntreeNavigateur(&b, Entree("Drums.mus"), chemin, nullptr));
  EXPECT_EQ(std::string(chemin), user.Sub("Band/Old/Drums.mus"));
}

TEST_F(EditionNavigateur, DroppingAShippedFileAsksAndCopiesIt) {
  // The refusal comes first because it leaves nothing behind, so the second pass starts from the
  // same state.
  for (int reponse : {0, 1}) {
    SetReponseConfirmeTexte(reponse);
    const int32_t avant = GetNbQuestionsConfirmees();
    EXPECT_EQ(DeposeLigneNavigateur(&b, Ligne(Entree("Flute.mus")), Ligne(Dossier("/Band/")), false), reponse == 1);
    EXPECT_EQ(GetNbQuestionsConfirmees(), avant + 1);
    EXPECT_EQ(fs::exists(user.Sub("Band/Flute.mus")), reponse == 1);
  }
  ASSERT_GE(Entree("Flute.mus", 0), 0);
  EXPECT_TRUE(fs::exists(app.Sub("Orchestra/Flute.mus")));
  // The shipped entry and the user's new copy.
  EXPECT_EQ(Entrees("Flute.mus"), 2);
}

TEST_F(EditionNavigateur, AFolderDroppedWhereItsNameIsTakenOrIntoItselfStays) {
  // Gives the target folder an Old of its own, so the drop below meets a taken name. Folders are
  // not merged.
  user.MakeFolder("Orchestra/Old");
  Scanne();
  EXPECT_FALSE(DeposeLigneNavigateur(&b, Ligne(Dossier("/Band/Old/")), Ligne(Dossier("/Orchestra/")), false));
  EXPECT_TRUE(fs::exists(user.Sub("Band/Old/Bass.mus")));
  EXPECT_GE(Dossier("/Band/Old/"), 0);
  // Band cannot move into its own subfolder, since the target would move along with it.
  EXPECT_FALSE(DeposeLigneNavigateur(&b, Ligne(Dossier("/Band/")), Ligne(Dossier("/Band/Old/")), false));
  EXPECT_TRUE(fs::exists(user.Sub("Band/Drums.mus")));
  // Elsewhere it moves with its files.
  ASSERT_TRUE(DeposeLigneNavigateur(&b, Ligne(Dossier("/Band/Old/")), Ligne(Dossier("/Empty/")), false));
  EXPECT_TRUE(fs::exists(user.Sub("Empty/Old/Bass.mus")));
  EXPECT_FALSE(fs::exists(user.Sub("Band/Old")));
  char chemin[kIxelPathBufferSize] = "";
  ASSERT_TRUE(CheminEntreeNavigateur(&b, Entree("Bass.mus"), chemin, nullptr));
  EXPECT_EQ(std::string(chemin), user.Sub("Empty/Old/Bass.mus"));
}

TEST_F(EditionNavigateur, TreeCopyAndDeletionLeaveSymbolicLinksAlone) {
  testsupport::TempFolder ailleurs;
  ailleurs.MakeFile("keep.txt", "outside");
  user.MakeFolder("Src/Sub");
  user.MakeFile("Src/a.txt", "a");
  user.MakeFile("Src/Sub/b.txt", "b");
  // The link leads to a folder outside the tree, whose file shows whether a walk went through it.
  ASSERT_EQ(symlink(ailleurs.path.c_str(), user.Sub("Src/link").c_str()), 0);
  ASSERT_TRUE(CopieDossierNavigateur((user.Sub("Src") + "/").c_str(), (user.path + "/").c_str(), "Dst"));
  EXPECT_EQ(testsupport::ReadFileText(user.Sub("Dst/a.txt")), "a");
  EXPECT_EQ(testsupport::ReadFileText(user.Sub("Dst/Sub/b.txt")), "b");
  // symlink_status looks at the link itself. A plain exists would follow it and could miss a link
  // that was copied but leads nowhere.
  EXPECT_FALSE(fs::exists(fs::symlink_status(user.Sub("Dst/link"))));
  // The link goes with the folder, but what it points to must stay, as the next lines check.
  ASSERT_TRUE(EffaceDossierDisque((user.Sub("Src") + "/").c_str()));
  EXPECT_FALSE(fs::exists(user.Sub("Src")));
  EXPECT_EQ(testsupport::ReadFileText(ailleurs.Sub("keep.txt")), "outside");
  // A scan does not walk a linked folder.
  ASSERT_EQ(symlink(user.Sub("Band").c_str(), user.Sub("Orchestra/Loop").c_str()), 0);
  Scanne();
  EXPECT_LT(Dossier("/Orchestra/Loop/"), 0);
  // A walk through the link would have listed Band's file a second time.
  EXPECT_EQ(Entrees("Drums.mus"), 1);
}

TEST_F(EditionNavigateur, TheMenusItemsFollowTheRowAndTheEmptyFoldersSwitchToggles) {
  bool on[6];
  ItemsMenuNavigateur(&b, Entree("Flute.mus"), on);
  // Renaming is offered on a shipped model because it makes a user copy and leaves the original
  // alone. Deletion is not.
  EXPECT_TRUE(on[kMenuNavNouveauDossier] && on[kMenuNavRenommer] && on[kMenuNavDossiersVides]);
  EXPECT_FALSE(on[kMenuNavPublier] || on[kMenuNavSupprimer]);
  ItemsMenuNavigateur(&b, Entree("Drums.mus"), on);
  EXPECT_TRUE(on[kMenuNavPublier] && on[kMenuNavSupprimer]);
  ItemsMenuNavigateur(&b, Dossier("/Band/"), on);
  EXPECT_TRUE(on[kMenuNavRenommer] && on[kMenuNavSupprimer]);
  EXPECT_FALSE(on[kMenuNavPublier]);
  // The folder must be listed first, or its absence after the switch would prove nothing.
  ASSERT_GE(Dossier("/Empty/"), 0);
  BasculeDossiersVidesNavigateur(&b);
  EXPECT_EQ(b.dossiersVides, 0);
  EXPECT_LT(Dossier("/Empty/"), 0);
}

}  // namespace
}  // namespace edition_navigateur
