// The start's own rules: the wait of the loop, the command line, the last model's name and
// the application's identity.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/shell/ApplicationIdentity.h"
#include "app/shell/Demarrage.h"
#include "app/shell/Shell.h"
#include "app/palettes/PalettesMarques.h"
#include "engine/devices/EntreeMidiScriptee.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/PiloteMidi.h"
#include "toolkit/sound/IxelSeqFake.h"
#include <fstream>
#include <sstream>
#include "dialogs/selector/FileSelector.h"
#include "support/TempFolder.h"
#include "engine/files/ModeRecherche.h"
#include "engine/score/ObjetsPortee.h"
#include "toolkit/prefs/ApplicationName.h"

namespace {

// Each row turns on the fields of one case and gives the wait expected from ChoisitAttenteDe. Rows
// that set several fields fix which rule wins: playing with the position shown gives 1, but adding
// a sung staff or a note preview to it gives 0. Others show a rule being switched off, as view
// mode 1 brings the centred follow-scroll back from 0 to the idle 5.
TEST(ChoisitAttente, TheFirstRuleThatAppliesGivesTheWait) {
  // The idle state has the application active and nothing else set, so the background row has to
  // clear that flag itself.
  EtatAttente repos{};
  repos.applicationActive = true;
  // Works on a copy of the idle state, so a field set for one row cannot leak into the next.
  auto avec = [&](auto change) {
    EtatAttente e = repos;
    change(e);
    return e;
  };
  struct {
    const char* cas;
    EtatAttente etat;
    int16_t attente;
  } const cas[] = {
      {"idle", repos, 5},
      {"playing, position shown", avec([](EtatAttente& e) { e.joue = e.montrePosMusique = true; }), 1},
      {"playing, position not shown", avec([](EtatAttente& e) { e.joue = true; }), 5},
      {"playing a sung staff", avec([](EtatAttente& e) { e.joue = e.chantEnRendu = e.montrePosMusique = true; }), 0},
      {"centred follow-scroll", avec([](EtatAttente& e) { e.joue = e.centrePosMusique = e.defilement = true; }), 0},
      {"centred follow-scroll in view mode 1",
       avec([](EtatAttente& e) { e.joue = e.centrePosMusique = e.defilement = e.vueMode1 = true; }), 5},
      {"mixer open, active", avec([](EtatAttente& e) { e.mixeurOuScript = true; }), 1},
      {"mixer open, in the background",
       avec([](EtatAttente& e) { e.mixeurOuScript = true; e.applicationActive = false; }), 5},
      {"jukebox playing", avec([](EtatAttente& e) { e.jukeboxJoue = true; }), 1},
      {"mouse button held", avec([](EtatAttente& e) { e.boutonSouris = true; }), 0},
      {"dock scrolling", avec([](EtatAttente& e) { e.dockDefile = true; }), 0},
      {"note preview while playing with the position shown",
       avec([](EtatAttente& e) { e.joue = e.montrePosMusique = e.ecouteNotes = true; }), 0},
      {"note preview while idle", avec([](EtatAttente& e) { e.ecouteNotes = true; }), 0},
  };
  for (const auto& c : cas) EXPECT_EQ(ChoisitAttenteDe(c.etat), c.attente) << c.cas;
}

// A cut-off switch such as "-quin" leaves the mode off, while digits stuck to the full one, as in
// "-quintle42", still select it but are not read as its number. An argument after the switch that
// is not a number also gives 0.
TEST(LigneCommande, OnlyTheWholeSwitchSelectsTheOnlineSearchMode) {
  struct {
    std::vector<std::string> args;
    bool mode;
    int32_t numero;
  } const cas[] = {
      {{"tessaro"}, false, 0},
      {{"tessaro", "-quintle", "7"}, true, 7},
      {{"tessaro", "-quintle", "partition"}, true, 0},
      {{"tessaro", "-quintle42"}, true, 0},
      {{"tessaro", "-quin"}, false, 0},
      {{"tessaro", "/tmp/Etude.vor"}, false, 0},
  };
  for (const auto& c : cas) {
    // The mode outlives a call, so it is cleared before each row; otherwise the "-quin" row would
    // still see it on from the row before.
    SetModeQuintle(false);
    std::vector<char*> argv;
    // The pointers borrow the strings of the row, which must stay alive and unchanged while argv
    // is in use.
    for (const auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    EXPECT_EQ(LitLigneCommande(static_cast<int>(c.args.size()), argv.data()), c.mode) << c.args.back();
    EXPECT_EQ(EstModeQuintle(), c.mode) << c.args.back();
    // The number is compared only where the mode is expected, since the other rows say nothing
    // about it.
    if (c.mode) {
      EXPECT_EQ(GetNumeroQuintle(), c.numero) << c.args.back();
    }
  }
  SetModeQuintle(false);
}

// The switch and its number are taken out of the command line, so that they are not opened as
// files; what follows stays.
TEST(LigneCommande, TheSwitchAndItsNumberAreNotLeftToOpen) {
  // Only a number goes with the switch: "12" is removed but "a.vor" right after it is kept. The
  // last row shows that a switch standing after a file name is left where it is.
  struct {
    std::vector<std::string> args, restent;
  } const cas[] = {
      {{"tessaro", "-quintle", "0"}, {"tessaro"}},
      {{"tessaro", "-quintle"}, {"tessaro"}},
      {{"tessaro", "-quintle", "12", "a.vor"}, {"tessaro", "a.vor"}},
      {{"tessaro", "-quintle", "a.vor"}, {"tessaro", "a.vor"}},
      {{"tessaro", "a.vor", "-quintle"}, {"tessaro", "a.vor", "-quintle"}},
  };
  for (const auto& c : cas) {
    std::vector<char*> argv;
    for (const auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int argc = static_cast<int>(c.args.size());
    // The call shortens argc and moves the kept arguments down in the same array, so the result is
    // read with the new argc.
    PrendOptionQuintle(&argc, argv.data());
    EXPECT_EQ(std::vector<std::string>(argv.begin(), argv.begin() + argc), c.restent) << c.args.size();
    // The closing null has to move down with the arguments, so that code walking argv up to null
    // stops at the new end.
    EXPECT_EQ(argv[static_cast<size_t>(argc)], nullptr);
  }
}

// A module whose start values are set only by its reset (the mark palettes' placement and stem
// rule left to the preference) starts the program with them, not with zeros.
TEST(Demarrage, TheModulesStartFromTheirResetState) {
  MarqueRecord zero{};
  zero.Type = 60;
  SetMarqueDoigte(zero);  // origin 0 and stem rule 0: a module never reset
  // Must run after the zeroed mark is stored and before symbol 60 is chosen: the values read below
  // then come from the reset and not from that mark.
  DemarreEtatsModules();
  SetSymboleDoigte(60);
  MarqueRecord m{};
  ASSERT_TRUE(GetMarqueDoigte(&m));
  EXPECT_EQ(m.Origin, 64) << "a staccato left to the preference goes below a stem-up head";
  EXPECT_EQ(m.AlongStemDirection, 1);
}

// The argument replaces "%s" when that is the only conversion in the message. With two of them, or
// with "%n", the message is kept literally and the argument follows after a space. A null argument
// leaves the message alone, and a null message gives the argument alone.
TEST(Demarrage, AKitMessageIsNeverAFormat) {
  struct {
    const char* message;
    const char* argument;
    const char* attendu;
  } const cas[] = {
      {"Cannot open '%s'.", "a.vor", "Cannot open 'a.vor'."},
      {"Cannot open %s or %s", "a.vor", "Cannot open %s or %s a.vor"},
      {"%n%s", "x", "%n%s x"},
      {"100% done", nullptr, "100% done"},
      {"File:", "a.vor", "File: a.vor"},
      {nullptr, "a.vor", "a.vor"},
  };
  for (const auto& c : cas) {
    char out[256];
    ComposeTexteMessage(c.message, c.argument, out, sizeof out);
    EXPECT_STREQ(out, c.attendu) << (c.message ? c.message : "(null)");
  }
}

TEST(Demarrage, TheLastModelsNameCarriesTheFileVersion) {
  char nom[64];
  NomDernierModele(nom);
  EXPECT_STREQ(nom, "LastDefinedModel9960.vor");
}

TEST(Demarrage, TheIdentityNamesTheProgramAndItsWindow) {
  // Has to come first, as it fills the identity and the application name read below.
  InitIdentiteApplication();
  const ApplicationIdentity* id = GetApplicationIdentity();
  EXPECT_STREQ(id->name, "Tessaro");
  EXPECT_STREQ(id->folderName, "tessaro");
  EXPECT_STREQ(id->windowTitle, "Tessaro - 64 bit");
  EXPECT_EQ(id->singleInstance, 1);
  EXPECT_EQ(id->interfaceOption, 1);
  EXPECT_EQ(id->mainWindowState, 1u);
  EXPECT_EQ(id->toolkitDrawsNoMenuTitles, 0);
  EXPECT_STREQ(GetApplicationName(), "Tessaro");
  // The name is held for the whole process, so "Tessaro" is replaced before later tests run.
  SetApplicationName("Vorlane Application");
}

}  // namespace

TEST(SetFileSelectorSetupPath, TheSettingsFileIsInThePreferencesFolder) {
  testsupport::TempFolder base;
  const char* avant = std::getenv("XDG_CONFIG_HOME");
  // The value is copied because setenv may invalidate the pointer getenv returned; afterwards that
  // pointer is only compared with null.
  const std::string garde = avant != nullptr ? avant : "";
  setenv("XDG_CONFIG_HOME", base.path.c_str(), 1);
  SetFileSelectorSetupPath();
  char chemin[2048];
  EXPECT_TRUE(GetSelectorSettingsPath(chemin));
  EXPECT_EQ(std::string(chemin), base.path + "/Vorlane/KelvoFSTessaroSetup.txt");
  // Drops the path into this test's temporary folder, so that later tests do not use it.
  SetSelectorSettingsPath(nullptr);
  // A variable that was not set at the start is removed again, not left as an empty string.
  if (avant != nullptr) setenv("XDG_CONFIG_HOME", garde.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

// "-entreemidi PATH" is taken out of the command line wherever it stands and installs the
// scripted MIDI input; the other arguments keep their order.
TEST(Demarrage, TheScriptedMidiSwitchIsTakenOutOfTheCommandLine) {
  // In the third row the switch comes last with no path: it is still removed, but no input is
  // opened.
  struct Cas {
    std::vector<std::string> args, restent;
    bool ouverte;
  } const cas[] = {
      {{"tessaro", "-entreemidi", "/tmp/m.bin", "a.vor"}, {"tessaro", "a.vor"}, true},
      {{"tessaro", "a.vor", "-entreemidi", "/tmp/m.bin"}, {"tessaro", "a.vor"}, true},
      {{"tessaro", "a.vor", "-entreemidi"}, {"tessaro", "a.vor"}, false},
      {{"tessaro", "a.vor", "b.vor"}, {"tessaro", "a.vor", "b.vor"}, false},
  };
  for (const Cas& c : cas) {
    std::vector<char*> argv;
    for (const auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int argc = static_cast<int>(c.args.size());
    PrendOptionEntreeMidi(&argc, argv.data());
    std::vector<std::string> restent(argv.begin(), argv.begin() + argc);
    EXPECT_EQ(restent, c.restent);
    EXPECT_EQ(argv[argc], nullptr);
    EXPECT_EQ(IsEntreeMidiScripteeOuverte(), c.ouverte) << c.args.back();
    // The scripted input stays open between calls, so without this the last two rows would find
    // the one opened by the second.
    FermeEntreeMidiScriptee();
  }
}

// "-sortiemidi PATH" installs the test sequencer: its port 128:0 takes the MIDI output, and
// every event the driver sends is a line of the file (slot, tick or "direct", bytes).
TEST(Demarrage, TheMidiCaptureSwitchInstallsTheTestSequencer) {
  testsupport::TempFolder dossier;
  const std::string path = dossier.File("capture.txt");
  std::vector<std::string> args = {"tessaro", "-sortiemidi", path, "a.vor"};
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int argc = 4;
  PrendOptionSortieMidi(&argc, argv.data());
  // Four arguments less the switch and its path leave two; the test stops here otherwise, since
  // argv[1] is read next.
  ASSERT_EQ(argc, 2);
  EXPECT_STREQ(argv[1], "a.vor");
  // Names the capture port as the device, which must be done before the output is opened.
  SetPeripheriqueConfiguration(4, "Tessaro Test:Port 0", "128:0");
  ASSERT_TRUE(OuvreSortieMidi(0));
  const uint8_t note[] = {0x90, 60, 64};
  EnvoieMessageMidi(nullptr, 0, 3, note);
  FermeSortieMidi(0);
  // The sequencer is retired before the file is read, so that the capture is finished by then.
  RetireSeqFake();
  std::ifstream f(path);
  std::vector<std::string> lignes;
  for (std::string l; std::getline(f, l);) lignes.push_back(l);
  // One line for the note and sixteen that follow it, one per MIDI channel, from status B0 to BF.
  // The count is asserted because fixed indexes are read below.
  ASSERT_EQ(lignes.size(), 17u);
  // Slot 0, tick 20, then the three bytes in hexadecimal: 60 is written 3C and 64 is written 40.
  EXPECT_EQ(lignes[0], "0 20 90 3C 40");
  EXPECT_EQ(lignes[1], "0 direct B0 7F 00");
  EXPECT_EQ(lignes[16], "0 direct BF 7F 00");
}
