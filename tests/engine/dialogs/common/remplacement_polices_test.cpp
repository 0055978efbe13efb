// The font replacements: FontReplace.txt read line by line, written back with its header, the
// user's and the installation's files handed together to the font layer, and dialog 1194 from
// the program's resources (its list kept in memory when cancelled, written only on OK).
#include "engine/dialogs/common/RemplacementPolices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "tests/engine/paths/FolderFixture.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

// Reads in binary so that line ends are compared as written. A file that cannot be opened gives an
// empty string, not an error.
std::string LitRp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Replaces what the file held and adds no line feed of its own, which lets a test leave the last
// line unfinished.
void EcritRp(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

using PairesRp = std::vector<std::pair<std::string, std::string>>;
// Turns the fixed-size name fields into strings, so that entries compare by their text and in
// their order, whatever lies after the terminator.
PairesRp PairesRpDe(const std::vector<FontReplaceEntry>& entries) {
  PairesRp p;
  for (const FontReplaceEntry& e : entries) p.emplace_back(e.nom, e.remplacement);
  return p;
}

// Each case is a whole file text. A line without a comma gives no entry, while a comma with
// nothing after it gives one with an empty replacement; a 70-letter name is cut to 54 and its
// replacement is still read properly.
TEST(RemplacementPolices, TheFileGivesOneEntryPerNamedLine) {
  const std::string longNom(70, 'N');
  const struct {
    const char* what;
    std::string text;
    PairesRp entries;
  } cases[] = {
      {"a plain line", "Times,Liberation Serif\n", {{"Times", "Liberation Serif"}}},
      {"text after a second comma", "Times,Liberation Serif,Bold\n", {{"Times", "Liberation Serif"}}},
      {"comments and carriage returns", "#Fonts substution by names\r\n#Vers=1.0\r\nArial,FreeSans\r\nCourier,FreeMono\r\n",
       {{"Arial", "FreeSans"}, {"Courier", "FreeMono"}}},
      {"a last line with a comma and no line feed", "Arial,FreeSans\nCourier,FreeMono", {{"Arial", "FreeSans"}, {"Courier", "FreeMono"}}},
      {"a last name without comma or line feed", "Arial,FreeSans\nLonely", {{"Arial", "FreeSans"}}},
      {"a name without comma before a line", "Lonely\nArial,FreeSans\n", {{"Arial", "FreeSans"}}},
      {"an empty replacement", "Gone,\n", {{"Gone", ""}}},
      {"a name past its field", longNom + ",Serif\n", {{std::string(54, 'N'), "Serif"}}},
      {"nothing", "", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PairesRpDe(LitEntreesRemplacement(c.text.data(), static_cast<int32_t>(c.text.size()))), c.entries) << c.what;
}

TEST(RemplacementPolices, TheWrittenFileHasItsHeaderAndOnlyTheWholeEntries) {
  std::vector<FontReplaceEntry> e(3);
  std::snprintf(e[0].nom, sizeof e[0].nom, "Times");
  std::snprintf(e[0].remplacement, sizeof e[0].remplacement, "FreeSerif");
  std::snprintf(e[1].nom, sizeof e[1].nom, "Shown");  // no replacement: listed, not written
  std::snprintf(e[2].nom, sizeof e[2].nom, "Arial");
  std::snprintf(e[2].remplacement, sizeof e[2].remplacement, "FreeSans");
  const std::string t = TexteRemplacementPolices(e);
  // A search that may only match at position 0 tests that the text starts with the header, so a
  // header placed further down would fail.
  EXPECT_EQ(t.rfind("#Fonts substution by names\n#Vers=1.0\n#", 0), 0u) << t;
  // Times and Arial must stand on adjoining lines: the entry skipped between them leaves neither a
  // blank line nor a bare comma.
  EXPECT_NE(t.find("\nTimes,FreeSerif\nArial,FreeSans\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("Shown"), std::string::npos);
  // Read back: the same whole entries.
  EXPECT_EQ(PairesRpDe(LitEntreesRemplacement(t.data(), static_cast<int32_t>(t.size()))),
            (PairesRp{{"Times", "FreeSerif"}, {"Arial", "FreeSans"}}));
}

// The user's file and the installation's, each in its folder, handed to the font layer.
class ChargementRemplacements : public dialogtest::FakeInstall {
 protected:
  // The installation is started first. MakeFolder then creates the user's folder, without which
  // writing a file there would fail; neither file exists until a test writes it.
  void SetUp() override {
    FakeInstall::SetUp();
    ASSERT_EQ(Start(), 0);
    donnees = app + "/Data/FontReplace.txt";
    utilisateur = dir.MakeFolder("config/Vorlane") + "/FontReplace.txt";
  }
  void TearDown() override {
    // The font layer's list is global, so it is emptied here to keep these substitutions out of
    // other tests.
    LoadFontSubstitutions("");
    FakeInstall::TearDown();
  }
  std::string donnees, utilisateur;
};

TEST_F(ChargementRemplacements, WithNeitherFileTheFontLayersListStaysAsItWas) {
  // Gives the layer a list to lose: if loading with no files handed over an empty text, "Kept"
  // would be gone afterwards.
  LoadFontSubstitutions("Kept,Serif\n");
  EXPECT_FALSE(ChargeRemplacementPolices());
  EXPECT_GE(FontSubstitutionKind("Kept"), 0);
}

TEST_F(ChargementRemplacements, AUserFileWithoutItsLastLineFeedKeepsBothFilesEntries) {
  EcritRp(donnees, "#Fonts substution by names\n#Vers=1.0\n#\nTimes,FreeSerif\n");
  // The text ends right after its replacement. Joined to the other file with nothing between them,
  // its last line would run into the next one, so both names are looked up below.
  EcritRp(utilisateur, "Arial,FreeSans");
  EXPECT_TRUE(ChargeRemplacementPolices());
  EXPECT_GE(FontSubstitutionKind("Arial"), 0);
  EXPECT_GE(FontSubstitutionKind("Times"), 0) << "the installation's first entry was swallowed";
  // One file alone is handed on by itself.
  std::remove(utilisateur.c_str());
  // Emptied so that finding Times proves a new load from the installation's file, and the -1 for
  // Arial proves that nothing of the removed user file remains.
  LoadFontSubstitutions("");
  EXPECT_TRUE(ChargeRemplacementPolices());
  EXPECT_GE(FontSubstitutionKind("Times"), 0);
  EXPECT_EQ(FontSubstitutionKind("Arial"), -1);
}

// Dialog 1194 (6 items) driven by a script of steps; a step of 0 items after it is typed into
// the name field that opens in place (item 1 Return, else Escape).
struct PasRp {
  // Number of items the dialog must have for this step to apply; 0 marks a step that is typed as
  // keys instead.
  int16_t items;
  // Item whose text is set before the answer; 0 sets none.
  int16_t champ;
  const char* texte;
  // The item returned to the dialog as hit, or, in a typed step, the choice between the two
  // closing keys.
  int16_t item;
};
std::vector<PasRp> gPasRp;
// Item counts of the dialogs that came when the script did not expect them; an empty list at the
// end shows that only the planned ones opened.
std::vector<int16_t> gHorsScriptRp;
// Plays the front step if the dialog has the item count it names. The step is copied before it is
// erased, since its fields are still needed for the text and the answer.
int16_t JoueRp(DialogPtr d) {
  const int16_t n = CountDialogItems(d);
  // An unplanned dialog, or one after the last step, is noted and answered with Cancel, so the
  // test ends with a failed check rather than a loop.
  if (gPasRp.empty() || gPasRp.front().items != n) {
    gHorsScriptRp.push_back(n);
    return 2;
  }
  const PasRp p = gPasRp.front();
  gPasRp.erase(gPasRp.begin());
  if (p.champ > 0) SetTexteItem(d, p.champ, p.texte);
  // The name field opens only once the answer has been returned, so its keys are posted beforehand
  // and wait in the queue. The typed step is removed here too, which leaves the next real dialog
  // step at the front.
  if (!gPasRp.empty() && gPasRp.front().items == 0) {
    testsupport::PostFieldKeys(gPasRp.front().texte, gPasRp.front().item == 1 ? 13 : 27);
    gPasRp.erase(gPasRp.begin());
  }
  return p.item;
}
constexpr int16_t kRp1194 = 6, kRpChamp = 0;

// Answers modal dialogs with JoueRp through the services table, and sends the user's file into a
// temporary folder so that real settings are neither read nor written.
class DialogueRemplacements : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::TempFolder base;
  std::string fichier;
  void SetUp() override {
    // Set before a dialog opens, since the path expected in fichier lies under this folder.
    setenv("XDG_CONFIG_HOME", base.path.c_str(), 1);
    fichier = base.path + "/Vorlane/FontReplace.txt";
    ResetServicesDialogues();
    ServicesDialogues sd{};
    sd.dialogueModal = JoueRp;
    InstalleServicesDialogues(sd);
    // The list stays in memory between openings, so entries left by one test would show up in the
    // next; it is cleared before and after.
    EntreesRemplacementPolices().clear();
    gPasRp.clear();
    gHorsScriptRp.clear();
  }
  void TearDown() override {
    InstalleServicesDialogues(ServicesDialogues{});
    ResetServicesDialogues();
    EntreesRemplacementPolices().clear();
  }
};

TEST_F(DialogueRemplacements, CancelWritesNothingAndTheListComesBackAtTheNextOpening) {
  // Add asks the new entry's name; Cancel then leaves no file.
  gPasRp = {{kRp1194, 0, "", 3}, {kRpChamp, 0, "Gone", 1}, {kRp1194, 0, "", 2}};
  EXPECT_FALSE(DialogueRemplacementPolices());
  // Without this check a dialog answered by the fallback Cancel could pass for the Cancel the
  // script intended.
  EXPECT_TRUE(gHorsScriptRp.empty());
  std::ifstream absent(fichier);
  EXPECT_FALSE(absent.good()) << "Cancel wrote the file";
  // The list still holds the name after Cancel: only the writing of the file is given up, not the
  // change in memory.
  ASSERT_EQ(EntreesRemplacementPolices().size(), 1u);
  EXPECT_STREQ(EntreesRemplacementPolices()[0].nom, "Gone");
  // Without a user file the next opening shows the same list; OK writes only the header, as
  // the entry has no replacement yet.
  gPasRp = {{kRp1194, 0, "", 1}};
  EXPECT_TRUE(DialogueRemplacementPolices());
  ASSERT_EQ(EntreesRemplacementPolices().size(), 1u);
  const std::string ecrit = LitRp(fichier);
  EXPECT_EQ(ecrit.rfind("#Fonts substution by names\n#Vers=1.0\n#", 0), 0u) << ecrit;
  EXPECT_EQ(ecrit.find("Gone"), std::string::npos) << ecrit;
}

TEST_F(DialogueRemplacements, TheUsersFileFillsTheListAndOkWritesItBackWithTheNewEntry) {
  // Opening a file for writing does not create its folder, so the folder is made first; otherwise
  // the next line would write nothing and report no error.
  ASSERT_EQ(system(("mkdir -p '" + base.path + "/Vorlane'").c_str()), 0);
  EcritRp(fichier, "Times,FreeSerif\nArial,FreeSans\n");
  gPasRp = {{kRp1194, 0, "", 3}, {kRpChamp, 0, "Courier", 1}, {kRp1194, 0, "", 1}};
  EXPECT_TRUE(DialogueRemplacementPolices());
  EXPECT_TRUE(gHorsScriptRp.empty());
  // In memory there are three entries, with Courier's replacement still empty; the file read back
  // below has the two complete ones.
  EXPECT_EQ(PairesRpDe(EntreesRemplacementPolices()), (PairesRp{{"Times", "FreeSerif"}, {"Arial", "FreeSans"}, {"Courier", ""}}));
  const std::string t = LitRp(fichier);
  EXPECT_EQ(PairesRpDe(LitEntreesRemplacement(t.data(), static_cast<int32_t>(t.size()))),
            (PairesRp{{"Times", "FreeSerif"}, {"Arial", "FreeSans"}}));
}

}  // namespace
