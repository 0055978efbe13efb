// The web export's settings dialog driven item by item: the audio box and formats, the quality
// pop-up's length by mode, the grouping pop-up, the hidden list of a one-staff score, Cancel
// restoring the record and the unsaved mark, OK writing the settings file, and the test page
// handed to the browser and gone once the dialog closes.
#include "jukebox/VorWebDialogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/files/PagesSVG.h"
#include "formats/vector/SVGWriter.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/VorWebExport.h"
#include "jukebox/VorWebSettings.h"
#include "support/DialogScript.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/PartitionAuxLimites.h"
#include "support/ScoreHelpers.h"
#include "support/ScriptPopup.h"
#include "support/TestEnvironment.h"
#include "toolkit/files/IxelOpenURL.h"

namespace {

using testsupport::ScriptDialogue;

// The browser handler is a lambda without captures, so what it receives has to be kept outside the
// fixture. SetUp empties the list, as it outlives each test.
std::vector<std::string> gAdresses;

// The dialog hooks are given the addresses of script and popup, so a test changes its scenario by
// assigning to these members and need not install anything again. doc stays null until Cree is
// called, and TearDown allows for that.
class VorWebDialogue : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::DossierUtilisateur utilisateur;
  ScriptDialogue script;
  testsupport::ScriptPopup popup;
  DocumentPartition* doc = nullptr;
  ReglagesVorWeb r{};

  // Makes a small score whose staves have ids from 1 and tracks from 3. With three staves the
  // tracks are 3, 4 and 5, so a 1, 2 or 3 seen later on the matching staff was put there by the
  // dialog.
  void Cree(int staves) {
    testsupport::Limites l;
    l.staves = staves;
    l.measures = 2;
    l.notesPerMeasure = 1;
    l.barActions = 0;
    l.pageObjects = 0;
    doc = testsupport::GenereDocumentLimites(l);
    for (int i = 0; i < staves; ++i) {
      PorteeHandle s = (*doc->currentScore)->staves[i];
      (*s)->id = i + 1;
      (*s)->playbackSwitch1 = (*s)->playbackSwitch2 = 1;
      (*s)->outputTrack = static_cast<int16_t>(i + 3);
    }
    // The extension matters: the dialog names the original's format after it, and a test that
    // changes it to .abc gets a dimmed box.
    std::snprintf(doc->path, sizeof doc->path, "%s/song.vor", utilisateur.config.path.c_str());
  }
  void SetUp() override {
    utilisateur.Installe();
    ResetServicesDialogues();
    InitReglagesVorWeb(&r);
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    SetPopUpMenuScript(testsupport::RepondPopup, &popup);
    SetDossierSupportVorWeb((testsupport::SourceDir() + "/resources/Data").c_str());
    InstalleDocumentSVG();
    gAdresses.clear();
    SetOpenURLHandler([](const char* url) {
      gAdresses.push_back(url);
      return true;
    });
  }
  // The installed hooks point into this fixture, so they are taken out before it is destroyed. The
  // document is released while the application resources, a member, still exist.
  void TearDown() override {
    InstalleEcrivainSVG(EcrivainSVG{});
    SetOpenURLHandler(nullptr);
    SetDossierSupportVorWeb(nullptr);
    SetDialogScript(nullptr, nullptr);
    SetPopUpMenuScript(nullptr, nullptr);
    ResetServicesDialogues();
    if (doc) testsupport::LibereDocumentLimites(doc);
    utilisateur.Retire();
  }
  // The staves' tracks in score order, read from the score itself so that it shows what the dialog
  // has written there.
  std::vector<int> Pistes() {
    std::vector<int> v;
    for (int i = 0; i < (*doc->currentScore)->staffCount; ++i) v.push_back((*(*doc->currentScore)->staves[i])->outputTrack);
    return v;
  }
};

TEST_F(VorWebDialogue, TheAudioBoxClearsEveryFormatThenSetsMp3AndOkWritesTheFile) {
  Cree(2);
  r.exportMp3 = 0;
  r.exportWav = 1;
  std::vector<int> vu;
  // Packs the state into one number: thousands for the audio box, hundreds for MP3, tens for Ogg,
  // units for WAV. The callback runs before its step's item is hit, so the first value is the
  // opening state.
  auto note = [&](DialogPtr d) { vu.push_back(r.exportMp3 * 100 + r.exportOgg * 10 + r.exportWav + 1000 * GetValItem(d, 20)); };
  script.pas = {{20, note}, {20, note}, {22, note}, {1, note}};
  ASSERT_TRUE(VorWebSettingsDialog(&r, true, "html", "VorWebTessaro.setup", doc));
  // 1001 is the box on with WAV; the first hit clears everything to 0; the second gives 1100, the
  // box with MP3; item 22 changes that to 1010, Ogg alone, which is what OK then saves.
  EXPECT_EQ(vu, (std::vector<int>{1001, 0, 1100, 1010}));
  // The file is read back through the settings parser into an empty record, so the test depends on
  // the values and not on the layout of the text.
  const std::string texte = testsupport::ReadFileText(utilisateur.Fichier("VorWebTessaro.setup"));
  ReglagesVorWeb lu{};
  ASSERT_TRUE(LitTexteReglagesVorWeb(texte, &lu)) << texte;
  EXPECT_EQ(lu.exportOgg, 1);
  EXPECT_EQ(lu.exportMp3, 0);
}

TEST_F(VorWebDialogue, TheQualityPopupOffersTwoEntriesOrFourInAdvancedMode) {
  Cree(2);
  for (bool avancee : {false, true}) {
    script = {};
    popup.answer = 2;
    script.pas = {{24, nullptr}, {1, nullptr}};
    // Put back to 0 for both runs, so the 1 found afterwards comes from the pop-up: answers count
    // from 1 and the stored quality from 0, so the second entry is 1.
    r.exportQuality = 0;
    ASSERT_TRUE(VorWebSettingsDialog(&r, avancee, "html", "VorWebTessaro.setup", doc));
    EXPECT_EQ(popup.items.size(), avancee ? 4u : 2u);
    EXPECT_EQ(r.exportQuality, 1);
  }
}

TEST_F(VorWebDialogue, GroupingZeroPutsEveryStaffOnTrackOneAndCancelRestoresTheRecordAndMark) {
  Cree(3);
  doc->modified = 0;
  r.autoGroups = 0;
  popup.answer = 1;  // the first mode, 0
  std::vector<int> pendant;
  bool liste = false;
  // The list and the grouping pop-up are looked at before the pop-up is used; the tracks are
  // looked at in the Cancel step, while the dialog is still open.
  script.pas = {{29, [&](DialogPtr d) { liste = IsItemVisible(d, 26) && IsItemVisible(d, 29); }},
                {2, [&](DialogPtr) { pendant = Pistes(); }}};
  EXPECT_FALSE(VorWebSettingsDialog(&r, false, "html", "VorWebTessaro.setup", doc));
  EXPECT_TRUE(liste);
  EXPECT_EQ(pendant, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(Pistes(), (std::vector<int>{1, 1, 1}));  // the tracks stay in the staves
  // The tracks went from 3, 4, 5 to 1, 1, 1 and stay there, yet the unsaved mark returns to its
  // value from before the dialog.
  EXPECT_EQ(doc->modified, 0);
  EXPECT_EQ(r.autoGroups, 0);
  EXPECT_FALSE(std::filesystem::exists(utilisateur.Fichier("VorWebTessaro.setup")));
  // Mode 4 then Cancel: the record's mode comes back.
  script = {};
  popup = {};
  // The fifth entry is mode 4, which gives the three staves tracks 1, 2 and 3.
  popup.answer = 5;
  // Starts at a value the test does not expect, so the 4 checked below must have been read by the
  // callback while the dialog was open.
  int16_t mode = -2;
  script.pas = {{29, nullptr}, {2, [&](DialogPtr) { pendant = Pistes(); mode = r.autoGroups; }}};
  EXPECT_FALSE(VorWebSettingsDialog(&r, false, "html", "VorWebTessaro.setup", doc));
  EXPECT_EQ(mode, 4);
  EXPECT_EQ(pendant, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(r.autoGroups, 0);
}

TEST_F(VorWebDialogue, OneStaffHidesTheListAndTheGroupingAndTheOwnFormatsCopy) {
  Cree(1);
  // Each flag starts at the opposite of what is expected, so a callback that did not run would
  // fail the test.
  bool liste = true, groupes = true, vor = true, midi = false;
  std::string original;
  script.pas = {{1, [&](DialogPtr d) {
                   liste = IsItemVisible(d, 26);
                   groupes = IsItemVisible(d, 29);
                   vor = IsItemVisible(d, 36);
                   midi = IsItemVisible(d, 35);
                   char t[256] = "";
                   GetTexteItem(d, 32, t);
                   original = t;
                 }}};
  ASSERT_TRUE(VorWebSettingsDialog(&r, false, "html", "VorWebTessaro.setup", doc));
  EXPECT_FALSE(liste);
  EXPECT_FALSE(groupes);
  EXPECT_FALSE(vor);
  EXPECT_TRUE(midi);
  EXPECT_EQ(original, "VOR");
  // An ABC document: nothing of its own kind to embed, the box is dimmed and clear.
  std::snprintf(doc->path, sizeof doc->path, "%s/song.abc", utilisateur.config.path.c_str());
  bool actif = true, coche = true;
  script = {};
  script.pas = {{1, [&](DialogPtr d) {
                   actif = IsItemActif(d, 32);
                   coche = GetValItem(d, 32) == 1;
                 }}};
  ASSERT_TRUE(VorWebSettingsDialog(&r, false, "html", "VorWebTessaro.setup", doc));
  EXPECT_FALSE(actif);
  EXPECT_FALSE(coche);
  EXPECT_EQ(r.embedOriginal, 1);  // the setting stays for documents of other kinds
}

TEST_F(VorWebDialogue, TheTestPageGoesToTheBrowserAndIsGoneAfterClosing) {
  Cree(2);
  r.exportMp3 = 0;  // no audio: quick
  std::string page;
  bool existait = false;
  // Item 3 opens the test page. The next callback runs before Cancel is handled, which is the
  // moment when the page must still be on disk.
  script.pas = {{3, nullptr}, {2, [&](DialogPtr) {
                   ASSERT_EQ(gAdresses.size(), 1u);
                   page = gAdresses[0].substr(std::string("file://").size());
                   existait = std::filesystem::exists(page);
                 }}};
  EXPECT_FALSE(VorWebSettingsDialog(&r, false, "html", "VorWebTessaro.setup", doc));
  // Checked again here because an ASSERT inside a lambda leaves just the lambda, and the next line
  // reads the first address.
  ASSERT_EQ(gAdresses.size(), 1u);
  EXPECT_EQ(gAdresses[0].rfind("file:///", 0), 0u);
  EXPECT_TRUE(existait);
  EXPECT_NE(page.find("temporary_vorweb.html"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(page));
  // The folder made for the page must go as well, not the page alone.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(page).parent_path()));
}

}  // namespace

namespace {

// No pop-up is touched here: opening the dialog is enough. When both staves have track 0 they are
// put on track 1; when one of them has track 5 the pair 0 and 5 is left as it is.
TEST_F(VorWebDialogue, StavesWithoutATrackGoToTrackOneUnderGroupingZero) {
  Cree(2);
  r.autoGroups = 0;
  for (const bool sansPiste : {true, false}) {
    (*(*doc->currentScore)->staves[0])->outputTrack = 0;
    (*(*doc->currentScore)->staves[1])->outputTrack = static_cast<int16_t>(sansPiste ? 0 : 5);
    // The previous round's steps are dropped; the hook still points at this same object.
    script = {};
    std::vector<int> pendant;
    script.pas = {{2, [&](DialogPtr) { pendant = Pistes(); }}};
    EXPECT_FALSE(VorWebSettingsDialog(&r, false, "html", "VorWebTessaro.setup", doc));
    EXPECT_EQ(pendant, sansPiste ? (std::vector<int>{1, 1}) : (std::vector<int>{0, 5})) << sansPiste;
  }
}

}  // namespace
