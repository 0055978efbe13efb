// The shortcut table: default.kbd read and written, entries dropped or kept, the user's copy
// before the installation's, damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/prefs/RaccourcisClavier.h"
#include "engine/chords/Chords.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FolderFixture.h"
#include "engine/chords/NotesAccords.h"
#include "engine/language/Messages.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/DossierUtilisateur.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

// Checks the keyboard shortcut table from its text form up to the files it is loaded from. The
// tests build small texts with Touche and Section, read them with LitTexte, and compare Table(), a
// copy of the live entries, with the rows expected. Since the table is global and each reading
// replaces it, a test loads its own content before relying on it. The later fixtures add a user
// folder and a make-believe installation, to settle which default.kbd is taken and what happens
// when it is damaged or has no entry.
struct Ligne {
  int32_t commande;
  int16_t clavier, midi, modifiers;
  std::string script;
  bool operator==(const Ligne&) const = default;
};

// Copies every entry by value, so a table taken before a reload can still be compared with the one
// after it.
std::vector<Ligne> Table() {
  std::vector<Ligne> v;
  for (int16_t i = 0; i < NbRaccourcis(); ++i) {
    const ToucheClavier* t = GetRaccourci(i);
    v.push_back({t->commande, t->clavier, t->midi, t->modifiers, t->script});
  }
  return v;
}

// The length is passed along with the data, so a text holding a zero byte reaches the reader
// whole.
bool LitTexte(const std::string& t) { return LitTexteRaccourcis(t.data(), t.size()); }

std::string TexteTable() {
  Handle h = TexteRaccourcis();
  // The size comes from the handle and the text is copied out before the handle is disposed of,
  // which is left to the caller.
  std::string texte(*h, static_cast<size_t>(GetHandleSize(h)));
  DisposeHandle(h);
  return texte;
}

// Builds one entry block whose first line gives its kind, such as Note 60. Numbers are written in
// decimal, so modifiers 0x100 become "Modifiers 256".
std::string Touche(const std::string& premiere, int modifiers, int midi, int clavier) {
  return "\tToucheDebut\n\t\t" + premiere + "\n\t\tModifiers " + std::to_string(modifiers) + "\n\t\tMidi " +
         std::to_string(midi) + "\n\t\tClavier " + std::to_string(clavier) + "\n\tToucheFin\n";
}

// The closing FinClavier line matters: a text that stops without it is reported as damaged.
std::string Section(const std::string& touches) { return "DebutClavier_V_6.1\n" + touches + "FinClavier\n"; }

class Raccourcis : public ::testing::Test {
 protected:
  RessourcesApplication res;
};

TEST_F(Raccourcis, EntriesAreReadByKindAndUnknownNamesAreDropped) {
  // Six blocks in two sections, with a stray line between them. The unknown command and the block
  // opening with "Clavier 9" are dropped, yet the reading still counts as a success.
  const std::string texte =
      Section(Touche("Note 60", 0, 0, 8) + Touche("Commande \"Rest\"", 0, 61, 15) +
              Touche("Commande \"Not a command\"", 0, 0, 3) + Touche("Script \"Transpose all\"", 0x900, 0, 17)) +
      "between sections\n" + Section(Touche("Commande \"Undo\"", 0x100, 0, 6) + Touche("Clavier 9", 0, 0, 9));
  EXPECT_TRUE(LitTexte(texte));
  // Rows are given as command, key, MIDI note, modifiers, whereas Touche takes modifiers, MIDI
  // note, key. Notes keep their positive number, commands are negative and a script is stored
  // under -2000.
  const std::vector<Ligne> attendu = {
      {60, 8, 0, 0, ""}, {-933, 15, 61, 0, ""}, {-2000, 17, 0, 0x900, "Transpose all"}, {-988, 6, 0, 0x100, ""}};
  EXPECT_EQ(Table(), attendu);
  // A new text replaces the table.
  EXPECT_TRUE(LitTexte(Section(Touche("Note 62", 0, 0, 2))));
  EXPECT_EQ(Table().size(), 1u);
}

TEST_F(Raccourcis, AWrittenTableReadsBackInItsOrder) {
  LitTexte("");
  DefinitToucheCommande(8, 60);
  DefinitToucheCommande(15, -933);
  DefinitToucheCommande(30, -1000);
  DefinitToucheCommande(31, -746);
  DefinitToucheCommande(124, -972);
  const std::vector<Ligne> avant = Table();
  // Five different targets must make five entries, or the comparison after the round trip would
  // prove little.
  ASSERT_EQ(avant.size(), 5u);
  const std::string texte = TexteTable();
  EXPECT_NE(texte.find("Commande \"Rest\""), std::string::npos);
  EXPECT_NE(texte.find("Note 60"), std::string::npos);
  EXPECT_TRUE(LitTexte(texte));
  EXPECT_EQ(Table(), avant);
}

TEST_F(Raccourcis, GivingAKeyChangesTheCommandsEntryOrAppendsOne) {
  LitTexte(Section(Touche("Commande \"Undo\"", 0x100, 5, 6)));
  DefinitToucheCommande(7, -988);
  // Only the key changes, from 6 to 7; the entry keeps its MIDI note 5 and its modifiers 0x100.
  EXPECT_EQ(Table(), (std::vector<Ligne>{{-988, 7, 5, 0x100, ""}}));
  DefinitToucheCommande(12, -934);
  // A command with no entry yet is added at the end, with no MIDI note and no modifiers.
  EXPECT_EQ(Table(), (std::vector<Ligne>{{-988, 7, 5, 0x100, ""}, {-934, 12, 0, 0, ""}}));
}

// The editor's binding texts, its rows and the table's compaction.
TEST_F(Raccourcis, BindingTextsNameTheKeyItsModifiersAndTheMidiNote) {
  ReglagesGeneraux().NoteAmericaine = 1;
  // The note names are rebuilt after the setting changes, because the expected "C4" depends on it.
  RemplitNomsNotes();
  const std::string c4 = "C4";  // the letter names, with the octave
  char texte[96];
  struct Cas {
    int16_t key, modifiers, midi;
    std::string attendu;
  };
  // Modifiers are bit sets: 0x0A00 is 0x0200 plus 0x0800, written Shft and Alt. With 0x2000 added
  // to 0x0200 only RShft is written, while 0x0100 and 0x1000 each write Ctrl. Key -1 means no key
  // and MIDI 0 no note, and the comma appears only when both parts are present.
  const Cas cases[] = {
      {31, 0, 0, "O"},
      {0, 0, 0, "A"},  // key code 0 is a key
      {31, 0x0A00, 0, "O+Shft+Alt"},
      {31, 0x2200, 0, "O+RShft"},
      {31, 0x1100, 0, "O+Ctrl+Ctrl"},
      {31, 0x0200, 60, "O+Shft, Midi: " + c4},
      {-1, 0, 60, "Midi: " + c4},
      {-1, 0, 0, ""},
  };
  for (const Cas& c : cases) {
    DecritTouche(c.key, c.modifiers, c.midi, texte);
    EXPECT_EQ(texte, c.attendu) << c.key << " " << c.modifiers << " " << c.midi;
  }
}

TEST_F(Raccourcis, TheEditorListsCommandsThenScriptsThenNotesAndCompactsEmptyEntries) {
  const std::vector<int32_t> lignes = ListeLignesEditeurClavier();
  const int16_t n = GetNbCommandesClavier();
  ASSERT_EQ(n, 264);
  // Three rows stand between the commands and the notes: two titles and Rest. The notes run from
  // 12 to 119, which makes 108.
  ASSERT_EQ(lignes.size(), static_cast<size_t>(n + 3 + 108));
  EXPECT_EQ(std::vector<int32_t>(lignes.begin() + n, lignes.begin() + n + 4), (std::vector<int32_t>{-726, -731, -933, 12}));
  EXPECT_EQ(lignes.back(), 119);
  char nom[256], liaison[96];
  LitTexte(Section(Touche("Note 60", 0, 0, 8) + "\tToucheDebut\n\t\tNote 62\n\t\tMidi 5\n\tToucheFin\n"));
  DecritCommandeTouche(-726, nom, liaison);
  EXPECT_STREQ(nom, "@Scripts");
  EXPECT_STREQ(liaison, "");
  // A block without its key line binds key code 0.
  DecritCommandeTouche(62, nom, liaison);
  EXPECT_EQ(GetRaccourci(GetIndexTouche(62))->clavier, 0);
  // Finding the prefix at position 0 tests only how the text starts, so the spelling of the note
  // name does not matter here.
  EXPECT_EQ(std::string(liaison).rfind("A, Midi: ", 0), 0u) << liaison;
  const int16_t i = AjouteRaccourciVide(64);
  ASSERT_EQ(i, 2);
  EXPECT_EQ(GetRaccourci(i)->clavier, -1);
  // Its MIDI note is already 0, so removing the key leaves nothing bound.
  GetRaccourciEdite(0)->clavier = -1;  // note 60 left with nothing
  CompacteTouches();
  // Entries 0 and 2 go, as they have neither key nor MIDI note. Note 62 stays: its key code 0 is a
  // real key, and it has MIDI 5 as well.
  EXPECT_EQ(Table(), (std::vector<Ligne>{{62, 0, 5, 0, ""}}));
}

// The command table: the titles in their order, each editing command once under one of them,
// the drum symbols and colours under the note aspect's title, every row named in both
// languages.
TEST_F(Raccourcis, TheCommandTableHoldsEveryCommandOnceUnderItsTitle) {
  int16_t n = 0;
  const int16_t* table = ListeCommandesRaccourcis(&n);
  ASSERT_EQ(n, 264);
  ASSERT_EQ(GetNbCommandesClavier(), 264);
  // The first row has to be a title, otherwise the commands after it would belong to none.
  ASSERT_GE(table[0], -744);
  ASSERT_LE(table[0], -724);
  std::vector<int32_t> titres, batterie, couleurs;
  // One counter for each code from -1000 to -792, at index c + 1000, so 0 to 208.
  std::vector<int32_t> vues(209, 0);
  int32_t titreCourant = 0;
  for (int16_t i = 0; i < n; ++i) {
    const int32_t c = table[i];
    if (c >= -744 && c <= -724) {
      // Title codes become numbers by adding 745: -744 is title 1 and -724 is title 21.
      titres.push_back(c + 745);
      titreCourant = c + 745;
    } else if (c >= -791 && c <= -765) {
      EXPECT_EQ(titreCourant, 20) << c;
      batterie.push_back(c);
    } else if (c >= -764 && c <= -746) {
      EXPECT_EQ(titreCourant, 20) << c;
      couleurs.push_back(c);
    } else {
      // These are fatal because the code is used as an index just below.
      ASSERT_GE(c, -1000);
      ASSERT_LE(c, -792);
      ++vues[static_cast<size_t>(c + 1000)];
    }
  }
  // Numbers 14 and 19 are absent: they are -731 and -726, the two titles the editor's list adds
  // after the commands.
  EXPECT_EQ(titres, (std::vector<int32_t>{1, 2, 21, 3, 4, 5, 6, 7, 16, 8, 9, 10, 20, 18, 11, 17, 13, 15, 12}));
  // Rest, -933, is not in this table because the editor's list places it just ahead of the notes;
  // -887 is not in it either. That leaves 207 commands, which with 19 titles, 19 symbols and 19
  // colours make the 264 rows.
  for (int32_t c = -1000; c <= -792; ++c)
    EXPECT_EQ(vues[static_cast<size_t>(c + 1000)], c == -933 || c == -887 ? 0 : 1) << c;
  // The range holds 27 codes, one per character from A to [, and the eight from O to V are left
  // out, leaving 19.
  ASSERT_EQ(batterie.size(), 19u);
  ASSERT_EQ(couleurs.size(), 19u);
  char nom[256], liaison[96];
  DecritCommandeTouche(batterie.front(), nom, liaison);
  EXPECT_STREQ(nom, "%FA");
  DecritCommandeTouche(batterie.back(), nom, liaison);
  EXPECT_STREQ(nom, "%F[");
  // The letter follows the code: -791 is A, so -769, 22 further on, is W.
  DecritCommandeTouche(-769, nom, liaison);
  EXPECT_STREQ(nom, "%FW");
  DecritCommandeTouche(-777, nom, liaison);  // the letters O to V draw no symbol
  EXPECT_STREQ(nom, "");
  DecritCommandeTouche(couleurs.back(), nom, liaison);
  EXPECT_STREQ(nom, "%CS");
  DecritCommandeTouche(-933, nom, liaison);
  EXPECT_STREQ(nom, "Rest");
  DecritCommandeTouche(-994, nom, liaison);
  EXPECT_STREQ(nom, "Open");
  DecritCommandeTouche(-744, nom, liaison);
  EXPECT_STREQ(nom, "@Files");
  // Every row has its name, in English and under the French interface, and no two commands
  // share one.
  const int16_t francais = OpenResFile((testsupport::BinaryDir() + "/resources/Francais.rsr").c_str());
  ASSERT_GT(francais, 0);
  for (const bool enFrancais : {true, false}) {
    if (!enFrancais) CloseResFile(francais);
    std::vector<std::string> noms;
    for (int16_t i = 0; i < n; ++i) {
      DecritCommandeTouche(table[i], nom, liaison);
      EXPECT_NE(nom[0], 0) << table[i];
      // Symbol and colour rows are still checked for having a name, but their % codes are left out
      // of the search for duplicates.
      if (nom[0] != '%') noms.push_back(nom);
    }
    DecritCommandeTouche(-933, nom, liaison);
    EXPECT_STREQ(nom, enFrancais ? "Silence" : "Rest");
    // Sorting brings equal names side by side, which adjacent_find needs. The dereference in the
    // message is evaluated only on failure, when a pair has been found.
    std::sort(noms.begin(), noms.end());
    EXPECT_EQ(std::adjacent_find(noms.begin(), noms.end()), noms.end()) << *std::adjacent_find(noms.begin(), noms.end());
  }
}

// A script binding keeps the catalogue identifier alone through the file, its displayed name
// standing in from it.
TEST_F(Raccourcis, AScriptBindingKeepsItsIdentifierThroughTheFile) {
  LitTexte(Section(Touche("Script \"Transpose All\"", 0, 70, -1)));
  EXPECT_STREQ(GetRaccourci(0)->nomScript, "Transpose All");
  // The lookup is given -1999 with a name, although the entry is stored under -2000. It ignores
  // case but wants the whole name, so "transpose" alone finds nothing.
  EXPECT_EQ(GetIndexTouche(-1999, "transpose all"), 0);
  EXPECT_EQ(GetIndexTouche(-1999, "transpose"), -1);
  const std::string texte = TexteTable();
  EXPECT_NE(texte.find("Script \"Transpose All\""), std::string::npos) << texte;
  EXPECT_TRUE(LitTexte(texte));
  EXPECT_EQ(Table(), (std::vector<Ligne>{{-2000, -1, 70, 0, "Transpose All"}}));
}

// Damage keeps what came before it.
TEST_F(Raccourcis, DamagedTextsKeepTheEntriesReadBeforeTheDamage) {
  const std::string deux = Touche("Note 60", 0, 0, 8) + Touche("Note 62", 0, 0, 2);
  struct Cas {
    std::string texte;
    size_t entrees;
  };
  // The first text lacks only its closing line and keeps both entries. The second breaks off
  // inside a block, and that block is lost. In the third, control bytes between the sections end
  // the reading, so only the first section counts.
  const Cas cases[] = {
      {"DebutClavier_V_6.1\n" + deux, 2},
      {"DebutClavier_V_6.1\n" + Touche("Note 60", 0, 0, 8) + "\tToucheDebut\n\t\tNote 62\n", 1},
      {Section(Touche("Note 60", 0, 0, 8)) + std::string("\0\x01", 2) + Section(deux), 1},
  };
  for (const Cas& c : cases) {
    EXPECT_FALSE(LitTexte(c.texte));
    EXPECT_EQ(Table().size(), c.entrees);
  }
}

// The shipped set names only commands of the resources.
TEST_F(Raccourcis, TheInstalledSetReadsWhole) {
  const std::string texte = testsupport::ReadFileText(testsupport::SourceDir() + "/resources/Keyboards/default.kbd");
  ASSERT_FALSE(texte.empty());
  int32_t touches = 0;
  // Counts the blocks in the raw text, independently of the reader, so a single dropped entry
  // makes the totals differ.
  for (size_t at = texte.find("ToucheDebut"); at != std::string::npos; at = texte.find("ToucheDebut", at + 1)) ++touches;
  EXPECT_TRUE(LitTexte(texte));
  EXPECT_EQ(NbRaccourcis(), touches);
  const std::vector<Ligne> t = Table();
  EXPECT_EQ(t[0], (Ligne{60, 8, 0, 0, ""}));
  bool repos = false;
  for (const Ligne& e : t) repos = repos || e.commande == -933;
  EXPECT_TRUE(repos);
  // The accidental keys name the commands that choose their accidental: -950 chooses the
  // flat, -949 the sharp, -948 the natural.
  struct Alteration {
    int16_t clavier;
    int32_t commande;
  } const alterations[] = {{30, -949}, {33, -950}, {42, -948},
                           // Shift+F5 to Shift+F8 choose the edit modes 1, 4, 2 and 5.
                           {96, -925}, {97, -924}, {98, -923}, {100, -922},
                           // T takes the link tool of the objects palette (ties and slurs).
                           {17, -819}};
  for (const Alteration& a : alterations) {
    bool trouvee = false;
    // Matches on key and command alone, wherever the entry stands in the table.
    for (const Ligne& e : t) trouvee = trouvee || (e.clavier == a.clavier && e.commande == a.commande);
    EXPECT_TRUE(trouvee) << "key " << a.clavier;
  }
}

// Under the French interface the installed set keeps every key, names written in French still
// read, and the file is written with the program's own names.
TEST_F(Raccourcis, TheKeysOfTheInstalledSetHoldInFrench) {
  const std::string texte = testsupport::ReadFileText(testsupport::SourceDir() + "/resources/Keyboards/default.kbd");
  ASSERT_TRUE(LitTexte(texte));
  const std::vector<Ligne> anglais = Table();
  const int16_t francais = OpenResFile((testsupport::BinaryDir() + "/resources/Francais.rsr").c_str());
  ASSERT_GT(francais, 0);
  // Shows that the French names are in force before anything is concluded from them. A command's
  // name is at index command + 1001, so -933 is entry 68 of the list.
  ASSERT_STREQ(GetChaineListe(200, -933 + 1001), "Silence");
  EXPECT_TRUE(LitTexte(texte));
  // The file holds English names, and they still find the same commands while the interface is
  // French.
  EXPECT_EQ(Table(), anglais);
  EXPECT_TRUE(LitTexte(Section(Touche("Commande \"Silence\"", 0, 0, 15))));
  EXPECT_EQ(Table(), (std::vector<Ligne>{{-933, 15, 0, 0, ""}}));
  // The entry was read as "Silence" but is written as "Rest", so the file does not depend on the
  // language in use.
  EXPECT_NE(TexteTable().find("Commande \"Rest\""), std::string::npos) << TexteTable();
  CloseResFile(francais);
}

// The files in a user data folder of the test's own.
class FichiersRaccourcis : public Raccourcis {
 protected:
  void SetUp() override {
    utilisateur.Installe();
  }
  void TearDown() override {
    utilisateur.Retire();
  }
  void Ecrit(const std::string& nom, const std::string& texte) const {
    testsupport::WriteFileText(dossier + "/" + nom, texte);
  }

  testsupport::DossierUtilisateur utilisateur;
  // These references point into utilisateur, so it must stay declared before them.
  testsupport::TempFolder& config = utilisateur.config;
  const std::string& dossier = utilisateur.dossier;
  std::vector<std::string>& recus = utilisateur.avertissements;
};

TEST_F(FichiersRaccourcis, TheUsersCopyIsReadFirstAndADamagedOneIsKeptBesideIt) {
  Ecrit("default.kbd", Section(Touche("Note 64", 0, 0, 14)));
  EXPECT_TRUE(ChargeRaccourcisDefaut());
  EXPECT_EQ(Table(), (std::vector<Ligne>{{64, 14, 0, 0, ""}}));
  EXPECT_TRUE(recus.empty());

  // The end marker is missing but the one entry is complete, so loading succeeds with that entry,
  // gives one warning and keeps the damaged text under another name.
  const std::string abime = "DebutClavier_V_6.1\n" + Touche("Note 65", 0, 0, 3);
  Ecrit("default.kbd", abime);
  EXPECT_TRUE(ChargeRaccourcisDefaut());
  EXPECT_EQ(Table(), (std::vector<Ligne>{{65, 3, 0, 0, ""}}));
  // Fatal, because the next line reads the first warning.
  ASSERT_EQ(recus.size(), 1u);
  EXPECT_NE(recus[0].find("default.kbd.damaged"), std::string::npos);
  EXPECT_EQ(testsupport::ReadFileText(dossier + "/default.kbd.damaged"), abime);
}

TEST_F(FichiersRaccourcis, NoEntryAnywhereWarnsAndLeavesTheTableEmpty) {
  // The file is well formed, but its only command is unknown, so it yields no entry.
  Ecrit("default.kbd", Section(Touche("Commande \"Not a command\"", 0, 0, 14)));
  // With the installation folders forgotten there is no second set to turn to.
  OublieDossiersInstallation();
  EXPECT_FALSE(ChargeRaccourcisDefaut());
  EXPECT_EQ(NbRaccourcis(), 0);
  EXPECT_STREQ(GetDernierAvertissement(), "Can't find 'default.kbd' please reinstall the application");
}

TEST_F(FichiersRaccourcis, ExportThenImportGivesTheSameTableAndAMissingFileChangesNothing) {
  LitTexte(Section(Touche("Note 67", 0x200, 0, 5) + Touche("Commande \"Play\"", 0, 0, 49)));
  const std::vector<Ligne> avant = Table();
  const std::string chemin = config.File("export.kbd");
  EXPECT_EQ(ExporteRaccourcis(chemin.c_str()), 0);
  // Replaces the table before the import, so that a match with the earlier copy can only come from
  // the file.
  LitTexte("");
  EXPECT_TRUE(ImporteRaccourcis(chemin.c_str()));
  EXPECT_EQ(Table(), avant);
  EXPECT_FALSE(ImporteRaccourcis(config.File("absent.kbd").c_str()));
  EXPECT_EQ(Table(), avant);
  // Export answers -1 when the file cannot be created, here because its folder does not exist, and
  // 0 on success.
  EXPECT_EQ(ExporteRaccourcis(config.File("no/such/folder.kbd").c_str()), -1);
}

// The installation's set when the user has none; the user's when both exist; the folder
// current before comes back.
class InstallationRaccourcis : public dialogtest::FakeInstall {};

TEST_F(InstallationRaccourcis, TheInstalledSetStandsInForAMissingUserCopy) {
  dir.MakeFolder("app/Keyboards");
  testsupport::WriteFileText(dir.File("app/Keyboards/default.kbd"), Section(Touche("Note 67", 0, 0, 5)));
  ASSERT_EQ(Start(), 0);
  // Sets a known current folder, so the check after loading can tell that it was restored.
  ChangeToFolderPath(dir.path.c_str());
  EXPECT_TRUE(ChargeRaccourcisDefaut());
  EXPECT_EQ(Table(), (std::vector<Ligne>{{67, 5, 0, 0, ""}}));
  EXPECT_EQ(dialogtest::CurrentFolder(), dir.path + "/");
  // Moves to the preferences folder so that the user's copy is written there; the test then leaves
  // it again before loading.
  ASSERT_EQ(VaDossierPreferences(), 0);
  testsupport::WriteFileText(dialogtest::CurrentFolder() + "/default.kbd", Section(Touche("Note 69", 0, 0, 0)));
  ChangeToFolderPath(dir.path.c_str());
  EXPECT_TRUE(ChargeRaccourcisDefaut());
  // Both files now exist, and note 69 from the user's copy is read in place of the installed 67.
  EXPECT_EQ(Table(), (std::vector<Ligne>{{69, 0, 0, 0, ""}}));
  EXPECT_EQ(dialogtest::CurrentFolder(), dir.path + "/");
}

}  // namespace
