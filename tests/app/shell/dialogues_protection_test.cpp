// The score-lock dialogs driven through the event queue.
#include "engine/hooks/RappelsModules.h"
#include "app/shell/DialoguesProtection.h"

#include <gtest/gtest.h>
#include "engine/CablageMoteur.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/Alertes.h"
#include "app/shell/DialoguesApplication.h"
#include "app/shell/ShellDialogs.h"
#include "app/shell/ShellServices.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/score/Document.h"
#include "engine/hooks/ServicesDialogues.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/events/IxelEvents.h"

namespace {

const char* const kBullet = "\xE2\x80\xA2";

std::string Texte(DialogPtr d, int16_t item) {
  char t[256] = "";
  GetTexteItem(d, item, t, sizeof t);
  return t;
}

// The alerts shown over the dialogs (standard alerts and dialog 128): answered with their
// first button and counted.
int gAlertes = 0;
bool RepondAlerte(DialogPtr d) {
  const ContexteDialogue* ctx = ContexteScriptDeFenetre(&d->window);
  if (ctx != nullptr && ctx->dialogId != kDialogueTexte) return false;
  ++gAlertes;
  return true;
}

void Tape(const std::string& text) {
  for (unsigned char c : text) PostEventFull(keyDown, c, 0, TickCount(), nullptr);
}

// What a script saw when the dialog opened.
struct Vu {
  std::string titre;
  int16_t procChamp = 0;
  std::string champ;
  bool retraitVisible = false;
  bool okActif = false;
  std::vector<int32_t> gardes;
};

void Observe(DialogPtr d, int16_t champ, Vu* vu) {
  vu->titre = d->window.title;
  ControlHandle c = nullptr;
  GetDialogItemAsControl(d, champ, &c);
  vu->procChamp = c != nullptr ? (*c)->procId : 0;
  vu->champ = Texte(d, champ);
  vu->okActif = IsItemActif(d, 1);
}

// Password dialog: types the text, waits for it in the field (clicking the field), then
// clicks OK; an empty text cancels with Escape.
struct ScriptMotDePasse {
  std::string tape;
  int tour = 0;
  Vu vu;
};

int16_t JoueMotDePasse(DialogPtr d, void* user) {
  if (RepondAlerte(d)) return 1;
  auto* s = static_cast<ScriptMotDePasse*>(user);
  if (++s->tour > 300) return -1;
  if (s->tour == 1) {
    Observe(d, 3, &s->vu);
    if (s->tape.empty()) return -1;
    Tape(s->tape);
    return 3;
  }
  return Texte(d, 3) == s->tape ? 1 : 3;
}

class Verrou : public ::testing::Test {
 protected:
  RessourcesApplication res;
  // The engine's alerts first (the removal question among them), as the program's start-up
  // wires them, then the shell's dialogs.
  void SetUp() override {
    CableAlertesModules();
    InstalleDialoguesProtection();
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstalleRappelsProtection(RappelsProtection{});
  }
  static std::unique_ptr<DocumentPartition> Doc() {
    auto d = std::make_unique<DocumentPartition>();
    std::strcpy(d->path, "/scores/piece.mus");
    return d;
  }
};

TEST_F(Verrou, PasswordDialogRefusesAWrongPasswordAndUnlocksWithTheRightOne) {
  struct Cas {
    const char* tape;
    bool deverrouille;
    bool alerte;
  } cas[] = {{"Faux1", false, true}, {"sesame", true, false}, {"", false, false}};
  for (const Cas& c : cas) {
    auto doc = Doc();
    ASSERT_TRUE(PoseVerrouDocument(doc.get(), "Sesame"));
    doc->fichier.protection[0] = 1;
    doc->fichier.protection[GardeEdition] = 1;
    ScriptMotDePasse s;
    s.tape = c.tape;
    SetDialogScript(JoueMotDePasse, &s);
    IxelDrawLogClear();
    gAlertes = 0;
    EXPECT_EQ(IsEditionProtegee(doc.get(), true), !c.deverrouille) << c.tape;
    const std::string log = IxelDrawLogText();
    EXPECT_EQ(doc->protectionUnlocked, c.deverrouille ? 1 : 0) << c.tape;
    // The wrong password's message.
    EXPECT_EQ(gAlertes, c.alerte ? 1 : 0) << c.tape;
    EXPECT_EQ(s.vu.titre, "Password: piece.mus");
    EXPECT_EQ(s.vu.procChamp, kEditTextPasswordProc);
    if (c.tape[0] != 0) {
      EXPECT_EQ(log.find(c.tape), std::string::npos) << log;
      EXPECT_NE(log.find(kBullet), std::string::npos) << log;
    }
  }
}

// Lock settings: each turn runs the next step whose condition holds, else clicks the field.
struct ScriptVerrou {
  struct Etape {
    std::string tape;       // typed first (the event queue holds a few keys at a time)
    const char* pose;       // or set directly
    std::vector<int16_t> clics;
    bool attendOk;          // waits for OK to be enabled before clicking
  };
  std::vector<Etape> etapes;
  size_t pos = 0;
  size_t clic = 0;
  int tour = 0;
  Vu vu;
};

int16_t JoueVerrou(DialogPtr d, void* user) {
  if (RepondAlerte(d)) return 1;
  auto* s = static_cast<ScriptVerrou*>(user);
  if (++s->tour > 400 || s->pos >= s->etapes.size()) return -1;
  if (s->tour == 1) {
    Observe(d, 4, &s->vu);
    s->vu.retraitVisible = IsItemVisible(d, 3);
    for (int16_t i = 5; i <= 10; i++) s->vu.gardes.push_back(GetValItem(d, i));
  }
  ScriptVerrou::Etape& e = s->etapes[s->pos];
  if (s->clic == 0) {
    if (e.pose != nullptr) SetTexteItem(d, 4, e.pose);
    Tape(e.tape);
    e.pose = nullptr;
    e.tape.clear();
  }
  if (s->clic < e.clics.size()) {
    const int16_t item = e.clics[s->clic];
    if (item == 1 && e.attendOk && !IsItemActif(d, 1)) return 4;
    if (++s->clic == e.clics.size()) {
      s->pos++;
      s->clic = 0;
    }
    return item;
  }
  s->pos++;
  s->clic = 0;
  return 4;
}

TEST_F(Verrou, SettingsSetANewLockThatReadsBackAndNeverShowTheOldPassword) {
  auto doc = Doc();
  const int32_t avant = GetNbAvertissements();
  gAlertes = 0;
  ScriptVerrou s;
  // A 32-character password is refused with the warning and the dialog stays open.
  const std::string tropLong(32, 'k');
  s.etapes = {{"", tropLong.c_str(), {6, 7, 4, 1}, true},
              {"", "", {4}, false},
              {"Key12", nullptr, {4, 1}, true}};
  SetDialogScript(JoueVerrou, &s);
  EXPECT_TRUE(DialogueProtectionDocument(doc.get()));
  EXPECT_EQ(s.vu.titre, "Score lock: piece.mus");
  EXPECT_EQ(s.vu.procChamp, kEditTextPasswordProc);
  EXPECT_FALSE(s.vu.okActif);
  EXPECT_FALSE(s.vu.retraitVisible);
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  EXPECT_EQ(gAlertes, 1);
  EXPECT_STREQ(GetDernierAvertissement(), "The password is too long: 31 characters at most.");
  const ChampsFichierDocument& f = doc->fichier;
  EXPECT_EQ(f.protection[0], 1);
  EXPECT_EQ(std::vector<int>(f.protection + 1, f.protection + 7), (std::vector<int>{0, 1, 1, 0, 0, 0}));
  EXPECT_TRUE(VerifieMotDePasseDocument(doc.get(), "KEY12"));
  EXPECT_FALSE(VerifieMotDePasseDocument(doc.get(), std::string(31, 'k').c_str()));

  // Opened again: the field is empty, the guards come back, removal is offered; cancelled.
  ScriptVerrou again;
  again.etapes = {{"", nullptr, {2}, false}};
  SetDialogScript(JoueVerrou, &again);
  EXPECT_FALSE(DialogueProtectionDocument(doc.get()));
  EXPECT_EQ(again.vu.champ, "");
  EXPECT_TRUE(again.vu.retraitVisible);
  EXPECT_EQ(again.vu.gardes, (std::vector<int32_t>{0, 1, 1, 0, 0, 0}));
  EXPECT_EQ(f.protection[0], 1);
  EXPECT_TRUE(VerifieMotDePasseDocument(doc.get(), "key12"));
}

TEST_F(Verrou, RemovingTheLockAsksFirst) {
  auto doc = Doc();
  ASSERT_TRUE(PoseVerrouDocument(doc.get(), "Sesame"));
  doc->fichier.protection[0] = 1;
  doc->fichier.protection[GardeImpression] = 1;
  doc->protectionUnlocked = 1;
  ScriptVerrou s;
  s.etapes = {{"", nullptr, {3}, false}};
  SetDialogScript(JoueVerrou, &s);
  gAlertes = 0;
  EXPECT_TRUE(DialogueProtectionDocument(doc.get()));
  // The question, answered with its first button.
  EXPECT_EQ(gAlertes, 1);
  EXPECT_EQ(GetDernierMessageConfirme(), 206);
  EXPECT_EQ(doc->fichier.protection[0], 0);
  EXPECT_EQ(doc->fichier.protection[GardeImpression], 1);
}

}  // namespace
