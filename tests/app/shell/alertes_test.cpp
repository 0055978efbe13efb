// Alerts and messages driven through the event queue: dialog 128 before the interface
// language is known, the standard alerts after, the report guard, the silent and logged
// modes, confirmations and the information boxes that can be switched off.
#include <gtest/gtest.h>
#include "engine/CablageMoteur.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/Alertes.h"
#include "app/shell/DialoguesApplication.h"
#include "app/shell/Shell.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/JetonsAlertes.h"
#include "engine/files/ModeRecherche.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "toolkit/dialogs/IxelStandardAlert.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "engine/playback/Lecteur.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"

namespace {

// What the script saw of each dialog it answered.
struct Vue {
  int16_t dialogId = 0;  // 0: a standard or resource alert
  std::string texte;     // item 2 of dialog 128
};

struct ScriptAlertes {
  std::vector<Vue> vues;
  std::vector<int16_t> reponses;  // one per dialog; 0 or less presses Escape; 1 when missing
  void (*pendant)() = nullptr;    // run while the first dialog is up
};

int16_t Joue(DialogPtr d, void* user) {
  auto* s = static_cast<ScriptAlertes*>(user);
  Vue v;
  if (const ContexteDialogue* ctx = ContexteScriptDeFenetre(&d->window)) {
    v.dialogId = ctx->dialogId;
    char t[512] = "";
    if (v.dialogId == kDialogueTexte) GetTexteItem(d, 2, t, sizeof t);
    v.texte = t;
  }
  const size_t n = s->vues.size();
  s->vues.push_back(v);
  if (n == 0 && s->pendant != nullptr) s->pendant();
  return n < s->reponses.size() ? s->reponses[n] : 1;
}

// The interface language for the test, given back after.
struct Langue {
  int16_t avant = LangueProgramme;
  explicit Langue(int16_t n) { LangueProgramme = n; }
  ~Langue() { LangueProgramme = avant; }
};

class Alertes : public ::testing::Test {
 protected:
  RessourcesApplication res;
  ScriptAlertes script;
  void SetUp() override { SetDialogScript(Joue, &script); }
  void TearDown() override { SetDialogScript(nullptr, nullptr); }
};

TEST_F(Alertes, BeforeTheLanguageIsKnownTheReportsShowDialog128AsWritten) {
  Langue langue(-1);
  struct Cas {
    const char* nom;
    void (*montre)();
    const char* texte;
  } cas[] = {
      {"Collapse", [] { Collapse("Bad index %d", 7); }, "Bad index 7"},
      {"Avertissement", [] { Avertissement(nullptr, 1, "Disk 100%s full %n"); }, "Disk 100%s full %n"},
      {"AlerteTexte", [] { AlerteTexte(nullptr, false, "50%d%% done %s"); }, "50%d%% done %s"},
      {"AlerteStr", [] { AlerteStr(290); }, "Wrong password: the score stays locked."},
      {"ErreurGrave", [] { ErreurGrave("No memory"); }, "No memory"},
  };
  for (const Cas& c : cas) {
    script.vues.clear();
    testing::internal::CaptureStderr();
    c.montre();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(script.vues.size(), 1u) << c.nom;
    EXPECT_EQ(script.vues[0].dialogId, kDialogueTexte) << c.nom;
    EXPECT_EQ(script.vues[0].texte, c.texte) << c.nom;
    EXPECT_EQ(GetDialogueAlerteCourant(), nullptr) << c.nom;
  }
}

TEST_F(Alertes, CollapseInsideItsOwnDialogShowsAndLogsNothingAndTheGuardEndsWithIt) {
  Langue langue(-1);
  script.pendant = [] { Collapse("second"); };
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  Collapse("first");
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(script.vues.size(), 1u);
  EXPECT_NE(err.find("Collapse : 'first'"), std::string::npos) << err;
  EXPECT_EQ(err.find("second"), std::string::npos) << err;
  EXPECT_EQ(out.find("second"), std::string::npos) << out;
  EXPECT_FALSE(IsAlerteEnCours());

  // The next report shows again.
  script.vues.clear();
  script.pendant = nullptr;
  testing::internal::CaptureStderr();
  Collapse("third");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(script.vues.size(), 1u);
}

TEST_F(Alertes, CollapseIsLoggedInTheSearchModeAndSilentDuringASilentLoad) {
  Langue langue(1);
  SetModeQuintle(true);
  testing::internal::CaptureStderr();
  Collapse("lost %s", "staff");
  std::string err = testing::internal::GetCapturedStderr();
  SetModeQuintle(false);
  EXPECT_TRUE(script.vues.empty());
  EXPECT_NE(err.find("Collapse : 'lost staff'"), std::string::npos) << err;
  // The search mode's log line, in the debug log (which copies its lines to standard error).
  EXPECT_NE(err.find(" lost staff\n"), std::string::npos) << err;
  EXPECT_FALSE(IsAlerteEnCours());

  SetChargementSilencieux(true);
  testing::internal::CaptureStderr();
  Collapse("lost %s", "staff");
  err = testing::internal::GetCapturedStderr();
  SetChargementSilencieux(false);
  EXPECT_TRUE(script.vues.empty());
  EXPECT_EQ(err, "");
}

TEST(ChargementSilencieux, TheSetterAnswersTheValueItReplacesForTheCallerToPutBack) {
  ASSERT_FALSE(IsChargementSilencieux());
  EXPECT_FALSE(SetChargementSilencieux(true));
  EXPECT_TRUE(SetChargementSilencieux(true));  // a nested silent load
  EXPECT_TRUE(SetChargementSilencieux(true));
  EXPECT_TRUE(SetChargementSilencieux(false));
  EXPECT_FALSE(IsChargementSilencieux());
}

TEST_F(Alertes, AfterTheLanguageIsKnownTheStandardAlertsAnswer) {
  Langue langue(1);
  struct Cas {
    int16_t reponse;
    bool oui;
  } cas[] = {{1, true}, {2, false}, {0, false}};  // 0: Escape
  for (const Cas& c : cas) {
    script.vues.clear();
    script.reponses = {c.reponse};
    EXPECT_EQ(DemandeConfirmation(nullptr, true, "Go on?"), c.oui) << c.reponse;
    ASSERT_EQ(script.vues.size(), 1u);
    EXPECT_EQ(script.vues[0].dialogId, 0);
  }
  // The engine's questions and warnings reach the same alerts once the shell is installed.
  InstalleHooksMoteur();
  InstallShellHooks();
  script.vues.clear();
  script.reponses = {2};
  EXPECT_FALSE(ConfirmeMessage(206));
  EXPECT_EQ(GetDernierMessageConfirme(), 206);
  const int32_t avant = GetNbAvertissements();
  Avertissement(nullptr, 1, "Careful: 100%s %n");
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  EXPECT_STREQ(GetDernierAvertissement(), "Careful: 100%s %n");
  EXPECT_EQ(script.vues.size(), 2u);
  EXPECT_EQ(AlerteQuestion("Which?"), 1);
}

// The message item of the standard alert, as drawn.
std::string gMessageDessine;
int16_t DessineMessage(DialogPtr d, void*) {
  for (int16_t i = 1; i <= CountDialogItems(d); i++) {
    Handle h = nullptr;
    GetDialogItem(d, i, nullptr, &h, nullptr);
    if (h != reinterpret_cast<Handle>(DrawAlertMessageItem)) continue;
    IxelDrawLogClear();
    SetDrawLogTrace(true);
    DrawAlertMessageItem(&d->window, i);
    SetDrawLogTrace(false);
    gMessageDessine += IxelDrawLogText();
  }
  return 1;
}

// A question whose text is a message string of the language lists shows that text (the alert's
// own button texts come from the same lists).
TEST_F(Alertes, AQuestionKeepsAMessageStringOfTheLists) {
  Langue langue(1);
  const std::string attendu = GetChaineMessage(494);
  ASSERT_FALSE(attendu.empty());
  gMessageDessine.clear();
  SetDialogScript(DessineMessage, nullptr);
  EXPECT_EQ(AlerteQuestion(GetChaineMessage(494)), 1);
  EXPECT_NE(gMessageDessine.find(attendu.substr(0, 20)), std::string::npos) << gMessageDessine;
}

TEST_F(Alertes, AnEmptyMessageStringIsReportedByNumber) {
  Langue langue(-1);
  ASSERT_STREQ(GetChaineMessage(493), "");
  testing::internal::CaptureStderr();
  CollapseStr(493);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(script.vues.size(), 1u);
  EXPECT_EQ(script.vues[0].texte, "#STRVRAC 493");
  EXPECT_NE(err.find("Collapse : '#STRVRAC 493'"), std::string::npos) << err;
}

TEST_F(Alertes, BigBadErrorLogsTheSourceAndShowsAlert138) {
  testing::internal::CaptureStderr();
  BigBadError("OstItems", 65539);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(" BigBadError 'Fichier 'OstItems' : erreur 3'"), std::string::npos) << err;
  ASSERT_EQ(script.vues.size(), 1u);
  EXPECT_EQ(script.vues[0].dialogId, 0);
  EXPECT_STREQ(GetParamTextUTF8(0), "Fichier 'OstItems' : erreur 3");
}

TEST_F(Alertes, InformationBoxesStaySilentOnceTheirTokenExists) {
  testsupport::TempFolder base;
  const char* avant = std::getenv("XDG_CONFIG_HOME");
  const std::string garde = avant != nullptr ? avant : "";
  setenv("XDG_CONFIG_HOME", base.path.c_str(), 1);
  EffaceFichierJetons();

  // Shown; the box is ticked (item 3) before OK: the token is written with value 1.
  script.reponses = {3, 1};
  InfoUneFois(290);
  EXPECT_EQ(script.vues.size(), 2u);
  EXPECT_EQ(script.vues[0].dialogId, kDialogueInfo);
  int16_t valeur = -1;
  EXPECT_TRUE(LitJetonAlerte("INFO", 290, &valeur));
  EXPECT_EQ(valeur, 1);
  EXPECT_FALSE(IsInfoAAfficher(290));
  // Not ticked: shown again next time.
  script.vues.clear();
  script.reponses = {1};
  InfoUneFois(291);
  EXPECT_EQ(script.vues.size(), 1u);
  EXPECT_TRUE(IsInfoAAfficher(291));
  // A token of either value keeps the box away.
  SupprimeInfo(291);
  script.vues.clear();
  for (int16_t n : {290, 291}) InfoUneFois(n);
  InfoUneFoisTexte(291, "%d", 1);
  EXPECT_TRUE(script.vues.empty());

  EffaceFichierJetons();
  if (avant != nullptr) setenv("XDG_CONFIG_HOME", garde.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
