// Interface language: Langue.cfg, the kits, the chooser, switching, and DICT translation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/paths/Dossiers.h"
#include "engine/language/Langue.h"
#include "engine/CablageMoteur.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/HookTables.h"
#include "engine/language/Messages.h"
#include "engine/paths/RessourcesApplication.h"
#include "engine/language/DictionnaireInterface.h"
#include "toolkit/files/IxelFiles.h"
#include "support/DialogScript.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "tests/engine/paths/FolderFixture.h"
#include "tests/engine/paths/ResourceFixture.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

using dialogtest::StringList;

// AddResource writes to the current resource file, so the target is made current for the call and
// the previous one restored. The handle then belongs to the resource file and is not disposed
// here.
void AddTo(int16_t ref, OSType type, int16_t id, const std::string& bytes) {
  int16_t avant = CurResFile();
  UseResFile(ref);
  Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  AddResource(h, type, id, "");
  UseResFile(avant);
}

// Builds a kit file holding just its version, stored high byte first: version 2 becomes the bytes
// 0, 2. The file is closed again so that the code under test opens it itself.
void KitFile(const std::string& path, int16_t version) {
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  int16_t ref = OpenResFile(path.c_str());
  ASSERT_GT(ref, 0);
  AddTo(ref, FourCC("Rver"), 128, std::string{static_cast<char>(version >> 8), static_cast<char>(version)});
  UpdateResFile(ref);
  CloseResFile(ref);
}

// List entries count from 1: for "Fr", entry 1 is FrUn, entry 2 the main file Fr, entry 6 the
// alert text and entry 8 FrPlus. Moving a string changes which file or message it stands for.
std::vector<std::string> Kit(const std::string& name) {
  return {name + "Un", name, "", "", "", "The " + name + " kit is incomplete.", "", name + "Plus"};
}

// The hook lambdas capture nothing, so what they record has to go into globals, cleared in SetUp.
int gQuitte = 0;
std::vector<std::string> gAlertes;

// French and English kits installed; German's main file has another resource version.
class Langue : public dialogtest::FakeInstall {
 protected:
  void SetUp() override {
    FakeInstall::SetUp();
    ASSERT_EQ(Start(), kDossiersOK);
    for (const char* n : {"Fr", "FrUn", "FrPlus", "En", "EnUn", "EnPlus", "DeUn", "DePlus"})
      KitFile(app + "/Rsrc/" + n + ".rsr", 1);
    // Differs from the VersionRessourcesApplication of 1 set below, which makes this kit present
    // but unusable.
    KitFile(app + "/Rsrc/De.rsr", 2);
    // The application's file under the test's lists, whose kits take precedence.
    appRef = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
    ASSERT_GT(appRef, 0);
    std::string lists = dir.Sub("lists.rsr");
    ASSERT_EQ(CreateResFile(lists.c_str()), noErr);
    // Opened after the application's file because the resource search starts at the most recently
    // opened one.
    listsRef = OpenResFile(lists.c_str());
    // The list's id is the language number: 0 French, 1 English, 3 German. Number 2, Italian, gets
    // no list here.
    AddTo(listsRef, FourCC("STR#"), 0, StringList(Kit("Fr")));
    AddTo(listsRef, FourCC("STR#"), 1, StringList(Kit("En")));
    AddTo(listsRef, FourCC("STR#"), 3, StringList(Kit("De")));
    VersionRessourcesApplication = 1;
    CableLangue();  // the chooser and the re-layout, as the engine's start-up installs them
    // Starts from the table CableLangue has installed and replaces two members, since installing a
    // fresh table would drop the other hooks.
    RappelsLangue r = MembresInstalles<RappelsLangue>(TableRappelsLangue());
    r.quitte = [] { gQuitte++; };
    r.alerteTexte = [](const char* text) { gAlertes.push_back(text); };
    InstalleRappelsLangue(r);
    gQuitte = 0;
    gAlertes.clear();
    // Availability found by an earlier test would not match the files and lists made here.
    OublieDisponibiliteLangues();
    LangueProgramme = -1;
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    // Layout direction is global and the Arabic test turns it on, so it must be reset for later
    // tests.
    SetLayoutRightToLeftRedraw(false, nullptr);
    FermeRessourcesLangue();
    OublieDictionnaireGlobal();
    InstalleRappelsLangue(RappelsLangue{});
    CloseResFile(listsRef);
    CloseResFile(appRef);
    LangueProgramme = -1;
    FakeInstall::TearDown();
  }
  std::string ConfigFile() const { return dir.Sub("config/Vorlane/Langue.cfg"); }
  // The config folder must exist already, or the open fails; tests call MakeFolderPath first.
  void WriteConfig(std::vector<uint8_t> bytes) {
    FILE* f = std::fopen(ConfigFile().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::vector<uint8_t> ReadConfig() {
    // Eight bytes are more than the four expected, so surplus bytes in the file would show up in a
    // comparison. A missing file gives an empty vector.
    std::vector<uint8_t> b(8);
    FILE* f = std::fopen(ConfigFile().c_str(), "rb");
    if (f == nullptr) return {};
    b.resize(std::fread(b.data(), 1, b.size(), f));
    std::fclose(f);
    return b;
  }
  int16_t listsRef = 0;
  int16_t appRef = 0;
};

// A valid file is the bytes 1, 2 followed by a 16-bit language, high byte first: {1, 2, 0, 8}
// gives 8. Bytes after the fourth are ignored, while a short file, another format word, a negative
// number or 9 gives -1.
TEST(LangueFichier, Decoding) {
  struct Case {
    std::vector<uint8_t> bytes;
    int16_t langue;
  } cases[] = {{{1, 2, 0, 8}, 8}, {{1, 2, 0, 1, 9}, 1}, {{1, 3, 0, 8}, -1}, {{1, 2, 0}, -1},
               {{}, -1},          {{1, 2, 0xFF, 0xFF}, -1}, {{1, 2, 0, 9}, -1}, {{1, 2, 0x80, 0}, -1}, {{1, 2, 0, 0}, 0}};
  for (const Case& c : cases) EXPECT_EQ(DecodeFichierLangue(c.bytes.data(), c.bytes.size()), c.langue);
}

// The direction follows the language read from the file even though opening its kit fails, and
// that failure does not quit the program.
TEST_F(Langue, ArabicFromTheFileSetsRightToLeftBeforeAnyWindow) {
  MakeFolderPath(dir.Sub("config/Vorlane").c_str());
  WriteConfig({0x01, 0x02, 0x00, 0x08});
  EXPECT_FALSE(OuvreRessourcesLangue());  // no Arabic kit here
  EXPECT_EQ(LangueProgramme, 8);
  EXPECT_TRUE(IsLayoutRightToLeft());
  EXPECT_EQ(gQuitte, 0);
}

// Runs in place of the user: records each language item as 0 dimmed, 1 enabled or 2 hidden, then
// answers with item 10, which quits. Item i stands for language i - 1.
int16_t Chooser(DialogPtr d, void* user) {
  auto* states = static_cast<std::vector<int>*>(user);
  for (int16_t i = 1; i <= 9; i++) {
    Rect r{};
    GetItemRect(d, i, &r);
    // A hidden item keeps its size but is moved far to the right, so its left edge tells it apart
    // from a dimmed one.
    states->push_back(r.left >= 16000 ? 2 : IsItemActif(d, i) ? 1 : 0);
  }
  return 10;
}

TEST_F(Langue, ChooserEnablesDimsAndHidesAndQuitEndsTheFirstRun) {
  // Another format word: like a missing file, the chooser is shown.
  MakeFolderPath(dir.Sub("config/Vorlane").c_str());
  WriteConfig({0x01, 0x03, 0x00, 0x01});
  std::remove((app + "/Rsrc/De.rsr").c_str());  // French and English kits only
  std::vector<int> states;
  SetDialogScript(Chooser, &states);
  EXPECT_FALSE(OuvreRessourcesLangue());
  EXPECT_EQ(states, (std::vector<int>{1, 1, 0, 0, 0, 2, 2, 2, 2}));
  EXPECT_EQ(gQuitte, 1);
}

// Swaps the lists file for one with the English list alone, leaving a single usable kit. No dialog
// script is set, and the choice is still written to Langue.cfg.
TEST_F(Langue, OneAvailableLanguageIsTakenSilently) {
  FermeRessourcesLangue();
  CloseResFile(listsRef);
  std::string lists = dir.Sub("lists2.rsr");
  ASSERT_EQ(CreateResFile(lists.c_str()), noErr);
  listsRef = OpenResFile(lists.c_str());
  AddTo(listsRef, FourCC("STR#"), 1, StringList(Kit("En")));
  EXPECT_TRUE(OuvreRessourcesLangue());
  EXPECT_EQ(LangueProgramme, 1);
  EXPECT_GT(RefLangueFichier2, 0);
  EXPECT_GT(RefLangueFichier1, 0);
  EXPECT_GT(RefLangueFichier8, 0);
  EXPECT_EQ(ReadConfig(), (std::vector<uint8_t>{1, 2, 0, 1}));
}

TEST_F(Langue, SwitchKeepsTheOldKitWhenTheNewOneFails) {
  LangueProgramme = 0;
  ASSERT_TRUE(OuvreRessourcesLangue());
  SwitchLanguage(1);
  EXPECT_EQ(LangueProgramme, 1);
  // Kept to prove below that a failed switch leaves this very file open, not a reopened copy.
  const int16_t main = RefLangueFichier2;
  EXPECT_EQ(ReadConfig(), (std::vector<uint8_t>{1, 2, 0, 1}));
  // German's main file carries another version, Italian has no kit: the English kit stays
  // open and in use, and Langue.cfg is written again with English.
  for (int16_t langue : {3, 2}) {
    // Removed before each attempt, so the bytes read afterwards can only come from this switch.
    std::remove(ConfigFile().c_str());
    SwitchLanguage(langue);
    EXPECT_EQ(LangueProgramme, 1);
    EXPECT_EQ(RefLangueFichier2, main);
    EXPECT_EQ(GetVersionFichierRessource(RefLangueFichier2), 1);
    EXPECT_EQ(ReadConfig(), (std::vector<uint8_t>{1, 2, 0, 1}));
  }
  EXPECT_EQ(gQuitte, 0);
  EXPECT_TRUE(IsLangueDisponible(0));
  EXPECT_FALSE(IsLangueDisponible(2));
}

// FrPlus is not the main file, so its absence still lets opening succeed. The second call follows
// at once, within the delay, and adds no alert.
TEST_F(Langue, MissingFurtherFileAlertsOncePerTwentySeconds) {
  std::remove((app + "/Rsrc/FrPlus.rsr").c_str());
  LangueProgramme = 0;
  EXPECT_TRUE(OuvreRessourcesLangue());
  EXPECT_TRUE(OuvreRessourcesLangue());
  EXPECT_EQ(gAlertes, (std::vector<std::string>{"The Fr kit is incomplete."}));
  EXPECT_NE(dialogtest::gCollapsed.find("FrPlus"), std::string::npos);
}

// German is refused for its version, so the kits are tried from language 0 and French is taken and
// saved. Without the French and English main files, German alone remains and start-up fails.
TEST_F(Langue, StartUpFallsBackToTheFirstUsableKit) {
  MakeFolderPath(dir.Sub("config/Vorlane").c_str());
  WriteConfig({0x01, 0x02, 0x00, 0x03});  // German, whose kit has another version
  EXPECT_TRUE(OuvreRessourcesLangueDemarrage());
  EXPECT_EQ(LangueProgramme, 0);
  EXPECT_EQ(ReadConfig(), (std::vector<uint8_t>{1, 2, 0, 0}));
  EXPECT_EQ(CurResFile(), RefLangueFichier1);
  ASSERT_FALSE(gAlertes.empty());
  EXPECT_EQ(gAlertes[0], "Previous language kit not found, locating valid language kit.");

  FermeRessourcesLangue();
  gAlertes.clear();
  for (const char* n : {"Fr", "En"}) std::remove((app + "/Rsrc/" + n + ".rsr").c_str());
  LangueProgramme = 3;
  EXPECT_FALSE(OuvreRessourcesLangueDemarrage());
  // Compared with the last alert, as others may come before it.
  EXPECT_EQ(gAlertes.back(), "No language kit found, please reinstall the program or download it again from our web site.");
}

// Violin has a different translation in each section, which shows which one was read.
const char kDico[] =
    "Ignored=Ignore\r\n"
    "FRANCAIS\n"
    "Violin=Violon\n"
    "Piano=Pianoforte\n"
    "Forte=Fort\n"
    "ab=cd\n"
    "a1=zz\n"
    "Cello=Violoncelle\tCellist=Violoncelliste\n"
    "ENGLISH\n"
    "Violin=Fiddle\n";

TEST(Dictionnaire, SectionsLinesAndTranslations) {
  int16_t avant = LangueProgramme;
  LangueProgramme = 0;
  Dictionnaire d = DupliqueDictionnaire(false);
  // The size leaves out the literal's final zero byte.
  LitDictionnaireTexte(kDico, static_cast<int32_t>(sizeof kDico - 1), &d);
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Violin", "Violon"},
      {"Ignored", "Ignored"},               // before any section
      {"Cellist", "Violoncelliste"},        // a tab ends a line
      {"Piano - Forte", "Pianoforte - Fort"},
      {"Piano-Forte", "Pianoforte-Fort"},
      {"ab", "cd"},                         // second byte a letter: looked up
      {"a1", "a1"},                         // second byte a digit: unchanged
      {"Violon{/s}", "Violon"},
      {"Violon{/s}{}", "Violons"},
      {"{x}", ""},
      {"{open", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(TraduitTexteDictionnaire(c.in, d, true), c.out) << c.in;
  // The last argument turns brace handling on: with true this text gives "Violons", with false it
  // comes back unchanged.
  EXPECT_STREQ(TraduitTexteDictionnaire("Violon{/s}{}", d, false), "Violon{/s}{}");
  LibereDictionnaire(d);
  LangueProgramme = 1;
  // The freed handle must not be reused; given null, the reader creates a new dictionary.
  d = nullptr;
  LitDictionnaireTexte(kDico, static_cast<int32_t>(sizeof kDico - 1), &d);
  EXPECT_STREQ(TraduitTexteDictionnaire("Violin", d, true), "Fiddle");
  LibereDictionnaire(d);
  LangueProgramme = avant;
}

// The prefix DICT_ and the ending .txt match in either case, and nothing is needed between them. A
// null name is refused.
TEST(Dictionnaire, FileNames) {
  struct Case {
    const char* name;
    bool dico;
  } cases[] = {{"DICT_a.txt", true}, {"dict_Staves.TXT", true}, {"DICT_.txt", true}, {"DICT.txt", false},
               {"DICT_Global.txt", true}, {"DICTa.txt", false}, {"DICT_abc.txt2", false}, {nullptr, false}};
  for (const Case& c : cases) EXPECT_EQ(IsNomFichierDico(c.name), c.dico) << (c.name ? c.name : "null");
}

TEST(Dictionnaire, EveryDictFileOfAFolderTree) {
  int16_t avant = LangueProgramme;
  LangueProgramme = 0;
  testsupport::TempFolder dir;
  dir.MakeFolder("a/b");
  dir.MakeFile("DICT_un.txt", "FRANCAIS\nViolin=Violon\n");
  dir.MakeFile("a/b/dict_deux.TXT", "FRANCAIS\nPiano=Pianoforte\n");
  dir.MakeFile("a/autre.txt", "FRANCAIS\nForte=Fort\n");  // not a dictionary's name
  // Reading starts from the current folder, so the previous one is saved here and restored by
  // PopPath.
  PushPath("");
  ASSERT_TRUE(ChangeToFolderPath(dir.path.c_str()));
  Dictionnaire d = nullptr;
  // Both files, one of them two folders down, add to the same dictionary.
  LitDictionnairesDossier(&d);
  PopPath("");
  EXPECT_STREQ(TraduitTexteDictionnaire("Violin", d, true), "Violon");
  EXPECT_STREQ(TraduitTexteDictionnaire("Piano", d, true), "Pianoforte");
  EXPECT_STREQ(TraduitTexteDictionnaire("Forte", d, true), "Forte");
  LibereDictionnaire(d);
  LangueProgramme = avant;
}

TEST_F(Langue, GlobalDictionaryFollowsTheLanguage) {
  FILE* f = std::fopen((app + "/Data/DICT_Global.txt").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs(kDico, f);
  std::fclose(f);
  LangueProgramme = 0;
  EXPECT_STREQ(TraduitTexteDico("Violin"), "Violon");
  Dictionnaire copie = DupliqueDictionnaire(true);
  EXPECT_STREQ(TraduitTexteDictionnaire("Violin", copie, true), "Violon");
  LibereDictionnaire(copie);
  // Changing the global is enough: the next lookup answers from the other section with no explicit
  // reload.
  LangueProgramme = 1;
  EXPECT_STREQ(TraduitTexteDico("Violin"), "Fiddle");
  std::string longue(600, 'x');
  // 600 characters are cut to 511, which with the final zero makes 512 bytes.
  EXPECT_EQ(std::strlen(TraduitTexteDico(longue.c_str())), 511u);
}

}  // namespace
