// The digital output dialog: a change is applied at once, OK writes Digit.cfg, Cancel puts back
// every field; the buffer presets and the record applied as the settings in use.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/synth/Synthe.h"
#include "engine/devices/SortiePcm.h"
#include "formats/audio/RenduAudio.h"
#include "support/DialogScript.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/ScriptPopup.h"

namespace {

class DialogueDigit : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    ResetEngineGlobals();
    dossier.Installe();
    *GetReglagesDigit() = ReglagesDigitDefaut();
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetPopUpMenuScript(nullptr, nullptr);
    *GetReglagesDigit() = ReglagesDigitDefaut();
    ResetEngineGlobals();
    dossier.Retire();
  }
  testsupport::DossierUtilisateur dossier;
  RessourcesApplication res;
};

TEST_F(DialogueDigit, OkWrites22050HzIntoDigitCfgAndTheSettingsInUse) {
  testsupport::ScriptPopup frequence{2, {}};
  SetPopUpMenuScript(testsupport::RepondPopup, &frequence);
  uint32_t pendant = 0;
  testsupport::ScriptDialogue s{{{3, nullptr}, {1, [&](DialogPtr) { pendant = GetReglagesDigit()->sampleRate; }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  EXPECT_TRUE(DialogueReglagesDigit());
  // Heard at once, before OK.
  EXPECT_EQ(pendant, 22050u << 16);
  EXPECT_EQ(GetReglagesDigit()->sampleRate, 22050u << 16);
  EXPECT_EQ(frequence.items, (std::vector<std::string>{"11025 Hz+", "22050 Hz+", "44100 Hz+*", "48000 Hz", "96000 Hz"}));
  const std::string texte = testsupport::ReadFileText(dossier.Fichier("Digit.cfg"));
  EXPECT_NE(texte.find("SampleRateV2"), std::string::npos) << texte;
  EXPECT_NE(texte.find("22050"), std::string::npos) << texte;
  // What the file holds is what a start reads back.
  ReglagesDigit lu = ReglagesDigitDefaut();
  ASSERT_TRUE(LitTexteReglagesDigit(texte.data(), static_cast<int32_t>(texte.size()), &lu));
  EXPECT_EQ(FrequenceDepuisCode(lu.sampleRate), 22050);
  EXPECT_EQ(lu.OverflowVoix, 1);
}

TEST_F(DialogueDigit, CancelAfterSeveralChangesPutsEveryFieldBackAndWritesNothing) {
  ReglagesDigit& g = *GetReglagesDigit();
  g.DeltaTime = 40;
  const ReglagesDigit avant = g;
  // 8 bits from the size pop-up, mono from the layouts, effects off, the overflow offer off,
  // then the small buffers.
  // Both pop-ups answer their first entry.
  testsupport::ScriptPopup popup{1, {}};
  SetPopUpMenuScript(testsupport::RepondPopup, &popup);
  ReglagesDigit pendant{};
  testsupport::ScriptDialogue s{
      {{8, nullptr}, {10, nullptr}, {17, nullptr}, {26, nullptr}, {22, nullptr}, {2, [&](DialogPtr) { pendant = g; }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  EXPECT_FALSE(DialogueReglagesDigit());
  EXPECT_EQ(pendant.bits, 8);
  EXPECT_EQ(pendant.SpeakerMask, 4u);
  EXPECT_EQ(pendant.stereo, 0);
  EXPECT_EQ(pendant.FX, 0);
  EXPECT_EQ(pendant.NbTampons, 2);
  EXPECT_EQ(pendant.TailleTampons, 400);
  EXPECT_EQ(pendant.DeltaTime, 40);
  // No offer while the dialog is open.
  EXPECT_EQ(pendant.OverflowVoix, 0);
  EXPECT_EQ(std::memcmp(&g, &avant, sizeof avant), 0);
  EXPECT_FALSE(std::filesystem::exists(dossier.Fichier("Digit.cfg")));
}

TEST_F(DialogueDigit, TheBufferPresetsAndAppliedRecords) {
  ReglagesDigit& g = *GetReglagesDigit();
  g.DeltaTime = 25;
  const struct {
    int16_t n, nb, taille;
  } presets[] = {{0, 4, 1500}, {1, 3, 800}, {2, 2, 400}};
  for (const auto& p : presets) {
    ReglagesDigit r = g;
    r.DeltaTime = -3;
    AppliqueTamponsPredefinis(&r, p.n);
    EXPECT_EQ(r.NbTampons, p.nb);
    EXPECT_EQ(r.TailleTampons, p.taille);
    EXPECT_EQ(r.DeltaTime, 25);
    EXPECT_EQ(g.NbTampons, p.nb);
    EXPECT_EQ(g.TailleTampons, p.taille);
  }
  // The record in use applied again changes nothing; another mask gives its channel count.
  ReglagesDigit meme = g;
  EXPECT_FALSE(AppliqueReglagesDigit(&meme));
  ReglagesDigit six = g;
  six.SpeakerMask = 63;
  EXPECT_TRUE(AppliqueReglagesDigit(&six));
  EXPECT_EQ(g.stereo, 5);
  EXPECT_EQ(six.stereo, 5);
  EXPECT_EQ(GetNbCanauxSortie(&g), 2);
  // The layouts offered: the list's places of their masks, the list's length for others.
  EXPECT_EQ(IndexDispositionHP(4), 0);
  EXPECT_EQ(IndexDispositionHP(3), 1);
  EXPECT_EQ(IndexDispositionHP(1599), 16);
  EXPECT_EQ(IndexDispositionHP(1855), 17);
}

}  // namespace
