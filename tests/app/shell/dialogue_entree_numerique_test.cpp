// The digital input dialog over the PCM fake: the gain items hidden, Cancel putting the rate
// back and dropping the stereo choice, OK writing InputDigit.cfg, and the warning when the input
// cannot be used.
#include "app/shell/DialogueEntreeNumerique.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/EngineGlobals.h"
#include "engine/devices/CapturePcm.h"
#include "engine/devices/EntreeNumerique.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/SortieNumerique.h"
#include "engine/hooks/ServicesDialogues.h"
#include "support/DialogScript.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/ScriptPopup.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/sound/IxelPcmFake.h"

namespace {

class DialogueEntreeNumerique : public ::testing::Test {
 protected:
  void SetUp() override {
    // The input settings are global, so they are reset before and after each test to keep one from
    // affecting the next.
    ResetEngineGlobals();
    dossier.Installe();
    fake = InstallePcmFake();
    fake->entree.assign(1 << 16, 0);
    // Names the device that the dialog tries to open; the last test makes the fake refuse this
    // same name.
    SetPeripheriqueConfiguration(1, "Test input", "test_in");
    ASSERT_GT(res.ref, 0);
    InstalleHooksMoteur();
    InstallShellHooks();
  }
  void TearDown() override {
    // Both scripts may point at locals of the finished test, so they are removed before anything
    // else.
    SetDialogScript(nullptr, nullptr);
    SetPopUpMenuScript(nullptr, nullptr);
    RetirePcmFake();
    ResetEngineGlobals();
    dossier.Retire();
  }
  testsupport::DossierUtilisateur dossier;
  RessourcesApplication res;
  PcmFake* fake = nullptr;
};

int16_t Quatrieme(MenuRef, void*) { return 4; }  // 48000 Hz in the rates

// A hidden item keeps its place in the dialog but has its rectangle moved far to the right.
// Comparing with half of kItemCache recognises it whatever its usual position.
bool Cache(DialogPtr d, int16_t item) {
  int16_t kind = 0;
  Handle h = nullptr;
  Rect r{};
  GetDialogItem(d, item, &kind, &h, &r);
  return r.left >= kItemCache / 2;
}

TEST_F(DialogueEntreeNumerique, CancelPutsTheRateBackAndOnlyOkTakesTheStereoChoice) {
  ReglagesEntreeNumerique& r = *GetReglagesEntreeNumerique();
  ASSERT_EQ(r.Stereo, 1);
  bool gainCache = false, agcCache = false;
  SetPopUpMenuScript(Quatrieme, nullptr);
  // Item 11 opens the rates, item 8 switches stereo and item 2 cancels. The last action runs
  // before Cancel is handled, and finds the chosen rate already in the settings.
  testsupport::ScriptDialogue annule{{{11, nullptr},
                                      {8, nullptr},
                                      {2, [&](DialogPtr d) {
                                         gainCache = Cache(d, 5);
                                         agcCache = Cache(d, 4);
                                         EXPECT_EQ(static_cast<uint32_t>(r.sampleRate), 48000u << 16);
                                       }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  EditeConfigurationEntreeNumerique();
  EXPECT_TRUE(gainCache);
  EXPECT_TRUE(agcCache);
  // 0xAC44 is 44100, so this is 44100 Hz in 16.16, the rate from before the dialog.
  EXPECT_EQ(static_cast<uint32_t>(r.sampleRate), 0xAC440000u);
  EXPECT_EQ(r.Stereo, 1);
  EXPECT_FALSE(std::filesystem::exists(dossier.Fichier("InputDigit.cfg")));
  EXPECT_FALSE(IsCaptureOuverte());

  testsupport::ScriptDialogue ok{{{11, nullptr}, {8, nullptr}, {1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &ok);
  EditeConfigurationEntreeNumerique();
  EXPECT_EQ(r.Stereo, 0);
  EXPECT_EQ(r.IsAGC, 0);  // no automatic gain on this input
  const std::string texte = testsupport::ReadFileText(dossier.Fichier("InputDigit.cfg"));
  EXPECT_NE(texte.find("DebugInputCfgDigit"), std::string::npos) << texte;
  // Read back at the next start.
  ResetEngineGlobals();
  // The reset brings back the defaults, where Stereo is 1; the 0 and the 48000 Hz found afterwards
  // come from the file.
  LitConfigurationEntreeNumerique();
  EXPECT_EQ(r.Stereo, 0);
  EXPECT_EQ(static_cast<uint32_t>(r.sampleRate), 48000u << 16);
}

// Each rate of the pop-up is stored as its rate code (96000 Hz above what 16.16 holds) and
// marked when the pop-up opens again; a rate the list does not name marks none.
TEST_F(DialogueEntreeNumerique, EveryRateIsStoredAsItsCodeAndMarkedAgain) {
  ReglagesEntreeNumerique& r = *GetReglagesEntreeNumerique();
  // In the order of the pop-up: row n is taux[n - 1].
  const int32_t taux[] = {11025, 22050, 44100, 48000, 96000};
  for (int16_t choix = 1; choix <= 5; ++choix) {
    testsupport::ScriptPopup popup;
    popup.answer = choix;
    SetPopUpMenuScript(testsupport::RepondPopup, &popup);
    std::vector<std::string> offerts;
    // The first opening picks the rate. Before the second, the answer becomes 0, which picks
    // nothing, so the pop-up only lists its rows with their marks; these are copied just before
    // OK.
    testsupport::ScriptDialogue script{{{11, nullptr},
                                        {11, [&](DialogPtr) { popup.answer = 0; }},
                                        {1, [&](DialogPtr) { offerts = popup.items; }}}};
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    EditeConfigurationEntreeNumerique();
    // Compared after decoding, because 96000 is above 65535, the largest whole part 16.16 can
    // hold, and so cannot be stored as a plain shifted rate.
    EXPECT_EQ(DecodeSoundRef(static_cast<uint32_t>(r.sampleRate)), taux[choix - 1]) << choix;
    ASSERT_EQ(offerts.size(), 5u) << choix;
    // The mark is a final '*': exactly the chosen row must carry it and the four others must not.
    for (int16_t i = 1; i <= 5; ++i) EXPECT_EQ(offerts[i - 1].back() == '*', i == choix) << choix << " " << offerts[i - 1];
  }
  // 32000 Hz is a valid 16.16 value that has no row in the pop-up.
  r.sampleRate = static_cast<int32_t>(32000u << 16);
  testsupport::ScriptPopup popup;
  SetPopUpMenuScript(testsupport::RepondPopup, &popup);
  testsupport::ScriptDialogue script{{{11, nullptr}, {2, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EditeConfigurationEntreeNumerique();
  ASSERT_EQ(popup.items.size(), 5u);
  for (const std::string& t : popup.items) EXPECT_NE(t.back(), '*') << t;
  EXPECT_EQ(static_cast<uint32_t>(r.sampleRate), 32000u << 16);
}

TEST_F(DialogueEntreeNumerique, AnInputThatCannotOpenWarnsAndChangesNothing) {
  // Both the configured device and the "plughw:0,0" one are refused, so no second attempt can
  // succeed.
  fake->refuses = {"test_in", "plughw:0,0"};
  const int32_t avant = GetNbAvertissements();
  testsupport::ScriptDialogue ok{{{8, nullptr}, {1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &ok);
  EditeConfigurationEntreeNumerique();
  EXPECT_EQ(GetNbAvertissements() - avant, 1);
  EXPECT_NE(std::string(GetDernierAvertissement()).find("Impossible to use digital input"), std::string::npos);
  // Stereo was switched and OK pressed, yet the setting keeps its 1 and no file appears: a failed
  // opening stores nothing.
  EXPECT_EQ(GetReglagesEntreeNumerique()->Stereo, 1);
  EXPECT_FALSE(std::filesystem::exists(dossier.Fichier("InputDigit.cfg")));
}

}  // namespace
