// The browser's scan over two real folders, its entries, paths, sorting and folder removal.
#include "engine/dialogs/common/NavigateurFichiers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/language/Messages.h"
#include "online/navigateur/RacinesNavigateur.h"
#include "support/TempFolder.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// Accepts ".mus" files: the shown name is the file name without it, the key its length.
bool FiltreMus(const char* fileName, EntreeNavigateur* entry, char* shownName) {
  const size_t n = std::strlen(fileName);
  // At least one character must stand before the extension: ".mus" has length 4 and is refused,
  // "a.mus" has 5 and passes. The comparison is exact, so ".MUS" is refused too.
  if (n < 5 || std::strcmp(fileName + n - 4, ".mus") != 0) return false;
  // For "Violin.mus" n is 10, so six characters are copied. The caller's buffer must hold 256
  // bytes.
  std::snprintf(shownName, 256, "%.*s", static_cast<int>(n - 4), fileName);
  entry->cle = static_cast<int32_t>(n);
  return true;
}

struct Racines {
  testsupport::TempFolder application, utilisateur;
};

void Scanne(NavigateurFichiers* b, const Racines& r, bool showEmpty = false) {
  InitNavigateurFichiers(nullptr, 0, b, nullptr, kToolkitVolume, testsupport::IdDossier(r.application.path), kToolkitVolume,
                         testsupport::IdDossier(r.utilisateur.path), FiltreMus, nullptr, nullptr, false, true, false, showEmpty);
}

// Searches by file name alone, whatever the folder, and returns the first match. The -1 for no
// match can go straight to GetEntreeNavigateur, which refuses it.
int16_t Entree(const NavigateurFichiers* b, const char* fileName) {
  for (int16_t i = 0; i < NombreEntreesNavigateur(b); ++i) {
    EntreeNavigateur e;
    GetEntreeNavigateur(b, i, &e);
    if (std::strcmp(e.nomFichier, fileName) == 0) return i;
  }
  return -1;
}

// Paths come in table order, so comparing the whole vector checks the sorting as well as the
// content.
std::vector<std::string> Chemins(const NavigateurFichiers* b) {
  std::vector<std::string> v;
  for (int16_t i = 0; i < NombreDossiersNavigateur(b); ++i) {
    DossierNavigateur d;
    GetDossierNavigateur(b, i, &d);
    v.push_back(d.chemin);
  }
  return v;
}

TEST(NavigateurFichiers, TwoRootsMakeOneTree) {
  Racines r;
  r.application.MakeFolder("Orchestra");
  r.application.MakeFile("Orchestra/Violin.mus", "shipped");
  r.application.MakeFile("Orchestra/Flute.mus");
  r.application.MakeFile("Piano.mus");
  r.application.MakeFile("readme.txt");
  r.application.MakeFile("DICT_Models.txt");
  r.utilisateur.MakeFolder("Orchestra");
  r.utilisateur.MakeFolder("Band");
  // Same folder and file name as in the first root but other content, so the two must merge into
  // one entry.
  r.utilisateur.MakeFile("Orchestra/Violin.mus", "mine");
  r.utilisateur.MakeFile("Band/Drums.mus");
  NavigateurFichiers b{};
  Scanne(&b, r);
  // Violin counts once, with Flute, Piano and Drums. The filter refuses both .txt files. The
  // folders are the root, Orchestra and Band.
  ASSERT_EQ(NombreEntreesNavigateur(&b), 4);
  ASSERT_EQ(NombreDossiersNavigateur(&b), 3);
  EXPECT_NE(DossierParCheminNavigateur(&b, "/ORCHESTRA/"), -1);

  // The user's copy replaces the shipped one under the one shared folder node.
  EntreeNavigateur violon, flute;
  ASSERT_TRUE(GetEntreeNavigateur(&b, Entree(&b, "Violin.mus"), &violon));
  ASSERT_TRUE(GetEntreeNavigateur(&b, Entree(&b, "Flute.mus"), &flute));
  EXPECT_EQ(violon.utilisateur, 1);
  EXPECT_EQ(flute.utilisateur, 0);
  EXPECT_EQ(violon.dossier, flute.dossier);
  EXPECT_STREQ(violon.nom, "Violin");
  EXPECT_STREQ(violon.cheminDossier, "/Orchestra/");
  // The key set by the filter is the length of "Violin.mus", ten characters.
  EXPECT_EQ(violon.cle, 10);
  // Sorted by folder, then order: the first entry of a folder has the highest number.
  EXPECT_LT(flute.index, violon.index);
  EXPECT_EQ(flute.ordre, 1);
  EXPECT_EQ(violon.ordre, 0);

  char chemin[kIxelPathBufferSize];
  // Starts true so that the user's file has to clear it. The Flute call then has to set it again,
  // which shows that each call writes the flag.
  bool premiere = true;
  ASSERT_TRUE(CheminEntreeNavigateur(&b, violon.index, chemin, &premiere));
  EXPECT_EQ(chemin, r.utilisateur.path + "/Orchestra/Violin.mus");
  EXPECT_FALSE(premiere);
  ASSERT_TRUE(CheminEntreeNavigateur(&b, flute.index, chemin, &premiere));
  EXPECT_EQ(chemin, r.application.path + "/Orchestra/Flute.mus");
  EXPECT_TRUE(premiere);
  ASSERT_TRUE(CheminDossierEntreeNavigateur(&b, Entree(&b, "Piano.mus"), chemin));
  EXPECT_EQ(chemin, r.application.path + "/");
  // Four entries have indexes 0 to 3, so 4 is the first one out of range.
  EXPECT_FALSE(CheminEntreeNavigateur(&b, 4, chemin, nullptr));
  EXPECT_FALSE(GetEntreeNavigateur(&b, -1, &violon));
  // A refused read empties the record: violon still held the Violin entry before this call.
  EXPECT_EQ(violon.nomFichier[0], 0);
  LibereNavigateur(&b);
  EXPECT_EQ(NombreEntreesNavigateur(&b), 0);
}

TEST(NavigateurFichiers, FolderNamesGoThroughTheDictionariesOfTheRoots) {
  const int16_t avant = LangueProgramme;
  // The language is a global of the program, so the old value is put back at the end for the tests
  // that follow.
  LangueProgramme = 0;
  Racines r;
  r.application.MakeFolder("Strings");
  r.application.MakeFile("Strings/Violin.mus");
  r.application.MakeFile("DICT_Folders.txt", "FRANCAIS\nStrings=Cordes\n");
  r.utilisateur.MakeFolder("Winds");
  r.utilisateur.MakeFile("Winds/Oboe.mus");
  // The other case of the prefix and extension shows that dictionary files are recognised whatever
  // their case.
  r.utilisateur.MakeFile("dict_mine.TXT", "FRANCAIS\nWinds=Vents\n");
  NavigateurFichiers b{};
  // Every file is taken: the dictionaries are not entries.
  InitNavigateurFichiers(nullptr, 0, &b, nullptr, kToolkitVolume, testsupport::IdDossier(r.application.path),
                         kToolkitVolume, testsupport::IdDossier(r.utilisateur.path), nullptr, TraduitNomDossier,
                         nullptr, false, true, false, false);
  // Four files lie in the two roots. With no filter to refuse them, the two dictionaries have to
  // be left out by the scan itself.
  EXPECT_EQ(NombreEntreesNavigateur(&b), 2);
  DossierNavigateur d;
  GetDossierNavigateur(&b, IndexDossierNavigateur(&b, DossierParCheminNavigateur(&b, "/Strings/")), &d);
  EXPECT_STREQ(d.nom, "Cordes");
  // Translation changes the shown name only. The disk name stays, and the path used for the lookup
  // above is built from it.
  EXPECT_STREQ(d.nomDisque, "Strings");
  GetDossierNavigateur(&b, IndexDossierNavigateur(&b, DossierParCheminNavigateur(&b, "/Winds/")), &d);
  EXPECT_STREQ(d.nom, "Vents");
  // Winds exists in the second root alone, which marks the folder as the user's.
  EXPECT_EQ(d.utilisateur, 1);
  EXPECT_STREQ(TraduitNomDossier("Strings"), "Strings");  // no scan runs
  LibereNavigateur(&b);
  LangueProgramme = avant;
}

TEST(NavigateurFichiers, EmptyFoldersAreKeptOnlyWhenAsked) {
  Racines r;
  // Neither level holds a file, so both go unless empty folders are asked for.
  r.application.MakeFolder("Empty/Deeper");
  r.application.MakeFolder("Docs");
  // The filter refuses this file, so Docs counts as empty although it has something on disk.
  r.application.MakeFile("Docs/readme.txt");
  r.application.MakeFolder("Full/Deep");
  // Full has no file of its own and is kept for the one in its subfolder.
  r.application.MakeFile("Full/Deep/Horn.mus");
  // Empty exists in both roots with different children. It must give one node holding both Deeper
  // and Mine.
  r.utilisateur.MakeFolder("Empty/Mine");
  const struct {
    bool showEmpty;
    std::vector<std::string> folders;  // in table order: children before the root
  } cases[] = {
      {false, {"/Full/Deep/", "/Full/", "/"}},
      {true, {"/Full/Deep/", "/Empty/Deeper/", "/Empty/Mine/", "/Docs/", "/Empty/", "/Full/", "/"}},
  };
  for (const auto& c : cases) {
    NavigateurFichiers b{};
    Scanne(&b, r, c.showEmpty);
    EXPECT_EQ(Chemins(&b), c.folders) << c.showEmpty;
    // Folder ids stay 0 to count - 1 after the removals.
    std::vector<bool> vus(static_cast<size_t>(NombreDossiersNavigateur(&b)));
    // The position in the table is not the folder's id, so ids are ticked off one by one. As many
    // ids as folders, all in range and none left unticked, means no gap and no duplicate.
    for (int16_t i = 0; i < NombreDossiersNavigateur(&b); ++i) {
      DossierNavigateur d;
      GetDossierNavigateur(&b, i, &d);
      // These must be ASSERTs: an id out of range would index past the end of vus.
      ASSERT_GE(d.id, 0);
      ASSERT_LT(d.id, NombreDossiersNavigateur(&b));
      vus[static_cast<size_t>(d.id)] = true;
    }
    EXPECT_EQ(std::count(vus.begin(), vus.end(), false), 0);
    // The one entry is Horn.mus in /Full/Deep/, two levels below the root, whether or not empty
    // folders are kept.
    EXPECT_EQ(ProfondeurEntreeNavigateur(&b, 0), 2);
    LibereNavigateur(&b);
  }
}

TEST(NavigateurFichiers, PathsDropOneSeparatorBetweenRootAndFolder) {
  testsupport::TempFolder racine;
  NavigateurFichiers b{};
  InitNavigateurFichiers(nullptr, 0, &b, nullptr, kToolkitVolume, testsupport::IdDossier(racine.path), 0, 0, FiltreMus, nullptr,
                         nullptr, false, true, false, true);
  // Entries whose folder record is missing use their own folder path.
  for (const char* chemin : {"/Band/", "Band/"}) {
    EntreeNavigateur e{};
    // No folder of this empty root has the id 99, so the path has to come from cheminDossier.
    e.dossier = 99;
    std::strcpy(e.cheminDossier, chemin);
    std::strcpy(e.nomFichier, "x.mus");
    const int16_t i = AjouteEntreeNavigateur(&b, &e);
    char path[kIxelPathBufferSize];
    ASSERT_TRUE(CheminEntreeNavigateur(&b, i, path, nullptr)) << chemin;
    // Both spellings must give the same path, with exactly one separator after the root, whether
    // or not the folder path brings its own.
    EXPECT_EQ(path, racine.path + "/Band/x.mus") << chemin;
  }
  LibereNavigateur(&b);
}

// A browser of n entries of one folder, named e0.mus ...
void Remplit(NavigateurFichiers* b, int16_t n) {
  // No dialog, roots or filter: this leaves an empty browser whose records the test adds by hand.
  // With n at 0 it serves the folder tests.
  InitNavigateurFichiers(nullptr, 0, b, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, false, true, false, true);
  for (int16_t i = 0; i < n; ++i) {
    EntreeNavigateur e{};
    std::snprintf(e.nomFichier, sizeof e.nomFichier, "e%d.mus", i);
    AjouteEntreeNavigateur(b, &e);
  }
}

TEST(NavigateurFichiers, RemovingAnEntryKeepsTheSelectionOnItOrTheOneBefore) {
  const struct {
    int16_t selected, removed;
    const char* stillSelected;  // "" none
  } cases[] = {{2, 2, "e1.mus"}, {2, 3, "e2.mus"}, {2, 0, "e2.mus"}, {0, 0, ""}, {-1, 1, ""}};
  // Removing the selected entry 2 moves the selection to 1, which is e1. Removing entry 0 shifts
  // e2 from 2 to 1 and the selection follows it. Removing entry 0 while it is selected leaves -1,
  // since nothing comes before it.
  for (const auto& c : cases) {
    NavigateurFichiers b{};
    Remplit(&b, 4);
    b.selection = c.selected;
    SupprimeEntreeNavigateur(&b, c.removed);
    ASSERT_EQ(NombreEntreesNavigateur(&b), 3);
    EntreeNavigateur e;
    GetEntreeNavigateur(&b, b.selection, &e);
    EXPECT_STREQ(e.nomFichier, c.stillSelected) << c.selected << " " << c.removed;
    // The stored index must be renumbered along with the table. With no selection the read fails
    // and leaves a cleared record, hence the 0.
    EXPECT_EQ(e.index, b.selection < 0 ? 0 : b.selection);
    LibereNavigateur(&b);
  }
}

TEST(NavigateurFichiers, RemovingAFolderTakesItsTreeAndRenumbersTheIds) {
  NavigateurFichiers b{};
  Remplit(&b, 0);
  // Ids are handed out in order of creation: 0 for the root, then 1 to 4. The entries added below
  // carry their folder's id in their name, from in0 to in4.
  const int16_t racine = AjouteDossierNavigateur(&b, "/", "", "", 0, -1, false);
  const int16_t a = AjouteDossierNavigateur(&b, "/A/", "A", "A", 1, racine, false);
  const int16_t ab = AjouteDossierNavigateur(&b, "/A/B/", "B", "B", 2, a, false);
  const int16_t c = AjouteDossierNavigateur(&b, "/C/", "C", "C", 1, racine, true);
  const int16_t cd = AjouteDossierNavigateur(&b, "/C/D/", "D", "D", 2, c, true);
  for (int16_t dossier : {racine, a, ab, c, cd}) {
    EntreeNavigateur e{};
    e.dossier = dossier;
    std::snprintf(e.nomFichier, sizeof e.nomFichier, "in%d.mus", dossier);
    AjouteEntreeNavigateur(&b, &e);
  }
  EXPECT_FALSE(DossierVideNavigateur(&b, a));
  int32_t nb = 0;
  int64_t taille = 0;
  DossierNavigateur d;
  // The lookup takes a folder row's id, which is kIdLigneDossier plus the folder id, as well as
  // the bare id used further down.
  GetDossierNavigateur(&b, IndexDossierNavigateur(&b, kIdLigneDossier + a), &d);
  CompteFichiersDossierNavigateur(&b, &d, &nb, &taille);
  // The count goes down the tree: in1 lies in A itself and in2 in its subfolder B.
  EXPECT_EQ(nb, 2);
  // Sorting moves entries and folders within their tables, so indexes are looked up after it and
  // not before.
  TrieNavigateur(&b, false);
  b.selection = static_cast<int16_t>(Entree(&b, "in4.mus"));
  // Takes a table index, not an id, which is why a is converted first.
  SupprimeDossierNavigateur(&b, IndexDossierNavigateur(&b, a));

  EXPECT_EQ(Chemins(&b), (std::vector<std::string>{"/C/D/", "/C/", "/"}));
  ASSERT_EQ(NombreEntreesNavigateur(&b), 3);
  EXPECT_EQ(Entree(&b, "in1.mus"), -1);
  EXPECT_EQ(Entree(&b, "in2.mus"), -1);
  // Two entries leave the table, so in4 may stand at another index. The selection must still be on
  // it.
  EXPECT_EQ(b.selection, Entree(&b, "in4.mus"));
  const struct {
    const char* path;
    int16_t id, parent;
    const char* entry;
  } expected[] = {{"/", 0, -1, "in0.mus"}, {"/C/", 1, 0, "in3.mus"}, {"/C/D/", 2, 1, "in4.mus"}};
  // Ids 3 and 4 become 1 and 2 once 1 and 2 are gone. The parent of /C/D/ and the folder ids held
  // by the entries must change with them, or they would point at the wrong folder.
  for (const auto& x : expected) {
    GetDossierNavigateur(&b, IndexDossierNavigateur(&b, DossierParCheminNavigateur(&b, x.path)), &d);
    EXPECT_EQ(d.id, x.id) << x.path;
    EXPECT_EQ(d.parent, x.parent) << x.path;
    EntreeNavigateur e;
    GetEntreeNavigateur(&b, Entree(&b, x.entry), &e);
    EXPECT_EQ(e.dossier, x.id) << x.entry;
  }
  LibereNavigateur(&b);
}

// The callback is a plain function with no context argument, so the count has to be a global, set
// back to 0 for each case.
int gNotifies = 0;
void Notifie(const DossierNavigateur*) { ++gNotifies; }

TEST(NavigateurFichiers, MovingAFolderRenumbersItsSiblings) {
  const struct {
    const char* moved;
    const char* target;
    bool above;
    std::vector<std::string> shown;
  } cases[] = {
      {"/Z/", "/X/", true, {"/Z/", "/X/", "/Y/"}},
      {"/X/", "/Z/", false, {"/Y/", "/Z/", "/X/"}},
      {"/Z/", "/Y/", false, {"/X/", "/Y/", "/Z/"}},
  };
  for (const auto& c : cases) {
    NavigateurFichiers b{};
    Remplit(&b, 0);
    const int16_t racine = AjouteDossierNavigateur(&b, "/", "", "", 0, -1, false);
    int16_t ordre = 3;
    for (const char* nom : {"X", "Y", "Z"}) {
      const std::string chemin = std::string("/") + nom + "/";
      const int16_t id = AjouteDossierNavigateur(&b, chemin.c_str(), nom, nom, 1, racine, false);
      // Higher numbers are shown first, so X gets 2, Y 1 and Z 0. The table address is taken again
      // for each folder, since adding one may move the table.
      reinterpret_cast<DossierNavigateur*>(*b.dossiers)[IndexDossierNavigateur(&b, id)].ordre = --ordre;
    }
    // The move below works on table indexes, so the table is first put in the shown order.
    TrieNavigateur(&b, false);
    gNotifies = 0;
    DeplaceDossierNavigateur(&b, IndexDossierNavigateur(&b, DossierParCheminNavigateur(&b, c.moved)),
                             IndexDossierNavigateur(&b, DossierParCheminNavigateur(&b, c.target)), c.above, Notifie);
    // The third case puts Z below Y, where it already is, and the callback is expected there too.
    EXPECT_GT(gNotifies, 0);
    // The move is judged by the order numbers it leaves: sorting again must bring the folders into
    // the expected order.
    TrieNavigateur(&b, false);
    std::vector<std::string> v = Chemins(&b);
    v.pop_back();  // the root
    EXPECT_EQ(v, c.shown) << c.moved << " " << c.target;
    LibereNavigateur(&b);
  }
}

TEST(NavigateurFichiers, PathsFollowARenamedFolder) {
  NavigateurFichiers b{};
  Remplit(&b, 0);
  const int16_t racine = AjouteDossierNavigateur(&b, "/", "", "", 0, -1, false);
  const int16_t x = AjouteDossierNavigateur(&b, "/X/", "X", "X", 1, racine, false);
  AjouteDossierNavigateur(&b, "/X/K/", "K", "K", 2, x, false);
  DossierNavigateur* d = reinterpret_cast<DossierNavigateur*>(*b.dossiers);
  // Only the disk name changes here. The stored paths of X and K still say /X/ until the next call
  // rebuilds them from the root down.
  std::strcpy(d[IndexDossierNavigateur(&b, x)].nomDisque, "X2");
  MajCheminsDossiersNavigateur(&b, racine, 0);
  // No sort has run, so the folders are still in the order they were added, and d[2] below is K.
  EXPECT_EQ(Chemins(&b), (std::vector<std::string>{"/", "/X2/", "/X2/K/"}));
  EXPECT_EQ(d[2].profondeur, 2);
  LibereNavigateur(&b);
}

}  // namespace

namespace {

// A full folder table refuses the next folder instead of handing back an existing one, and
// an entry index never reaches the folder rows' ids.
TEST(NavigateurFichiers, FullTablesRefuseNewRecords) {
  NavigateurFichiers b{};
  Remplit(&b, 0);
  int16_t dernier = -1;
  // A folder row's id is kIdLigneDossier plus the folder id and must fit in an int16_t, whose
  // highest value is 32767. That bounds the number of folders.
  for (int32_t i = 0; i < 32767 - kIdLigneDossier; i++) {
    const std::string chemin = "/F" + std::to_string(i) + "/";
    dernier = AjouteDossierNavigateur(&b, chemin.c_str(), "F", "F", 1, 0, false);
    ASSERT_EQ(dernier, i);
  }
  EXPECT_EQ(AjouteDossierNavigateur(&b, "/one more/", "x", "x", 1, 0, false), -1);
  EXPECT_EQ(TrouveOuAjouteDossierNavigateur(&b, "/one more/", "x", "x", 1, 0, false), -1);
  // A full table still finds the folders it has. Only adding is refused.
  EXPECT_EQ(TrouveOuAjouteDossierNavigateur(&b, "/F7/", "F", "F", 1, 0, false), 7);
  EntreeNavigateur e{};
  int16_t index = 0;
  // The loop stops at the first refusal, which would leave -1 in index and fail the check below.
  for (int32_t i = 0; i < kIdLigneDossier && index >= 0; i++) index = AjouteEntreeNavigateur(&b, &e);
  // The last entry index is one below the first folder row id, so a row's id tells by its value
  // alone whether it is an entry or a folder.
  EXPECT_EQ(index, kIdLigneDossier - 1);
  EXPECT_EQ(AjouteEntreeNavigateur(&b, &e), -1);
  LibereNavigateur(&b);
}

}  // namespace
