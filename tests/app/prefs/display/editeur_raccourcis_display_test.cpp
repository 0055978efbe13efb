// The shortcut editor driven through the toolkit's event queue: rows chosen by clicks, keys
// posted with their modifiers, MIDI notes from the scripted input; the table and default.kbd
// read back after OK and Cancel.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/prefs/RaccourcisClavier.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/ServicesDialogues.h"
#include "support/DialogScript.h"
#include "support/Display.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/SaisieClavierFixture.h"
#include "support/ScoreHelpers.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

using testsupport::MessagesMidi;
using testsupport::Raccourci;

// Key codes and their characters.
constexpr int16_t kO = 31, kF6 = 0x61, kF7 = 0x62;
constexpr int16_t kShift = 0x0200, kAlt = 0x0800, kCommande = 0x0100;
// The rows of the first commands, under the title of the files.
constexpr int16_t kLigneOuvrir = 2, kLigneFermer = 3, kLigneEnregistrer = 4, kLigneImprimer = 5;

struct Etapes {
  std::vector<std::function<void(DialogPtr)>> pas;
  size_t pos = 0;
};
Etapes gEtapes;

// Each wait of the dialog runs the next step; past the last one, Cancel.
void Source(DialogPtr d, void*) {
  if (gEtapes.pos < gEtapes.pas.size()) gEtapes.pas[gEtapes.pos++](d);
  else PostDialogItemClick(d, 2);
}

void PosteTouche(int16_t key, int16_t modifiers) {
  PostEventFull(keyDown, static_cast<uint64_t>(key) << 8, static_cast<uint16_t>(activeFlag | modifiers), TickCount(),
                nullptr);
}

// A click on row `row` of the list (item 4), the mouse left there for the list's tracking.
void CliqueLigne(DialogPtr d, int16_t row) {
  Rect r{};
  GetDialogItemRect(d, 4, &r);
  Point p{static_cast<int16_t>(r.top + 16 * row + 8), static_cast<int16_t>(r.left + 60)};
  p.h = static_cast<int16_t>(p.h - d->window.port.portRect.left + d->window.port.globalOrigin.h);
  p.v = static_cast<int16_t>(p.v - d->window.port.portRect.top + d->window.port.globalOrigin.v);
  UpdatePlatformInputState(0, p, 0);
  PostEventFull(mouseDown, 0, activeFlag | btnState, TickCount(), &p);
  PostEventFull(mouseUp, 0, activeFlag, TickCount(), &p);
}

// The binding text of a command's row.
std::string Liaison(int32_t code) {
  char nom[256], liaison[96];
  DecritCommandeTouche(code, nom, liaison);
  return liaison;
}

std::string Note(int16_t pitch) {
  char n[24];
  NomDeNoteUTF8(pitch, 2, -2, n);
  return n;
}

class EditeurRaccourcis : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::DossierUtilisateur utilisateur;
  int32_t ouvrir = 0, fermer = 0, enregistrer = 0, imprimer = 0;

  void SetUp() override {
    TESSARO_NEED_DISPLAY();
    utilisateur.Installe();
    MessagesMidi().clear();
    SetSourceEntreeMidi(testsupport::SourceScriptee);
    const std::vector<int32_t> lignes = ListeLignesEditeurClavier();
    ASSERT_GT(lignes.size(), static_cast<size_t>(kLigneImprimer));
    ouvrir = lignes[kLigneOuvrir];
    fermer = lignes[kLigneFermer];
    enregistrer = lignes[kLigneEnregistrer];
    imprimer = lignes[kLigneImprimer];
    // Open has Shift+O, Save MIDI note 64.
    const std::string texte = "DebutClavier_V_6.1\n" + Raccourci("Commande \"Open\"", kShift, 0, kO) +
                              Raccourci("Commande \"Save\"", 0, 64, -1) + "FinClavier\n";
    ASSERT_TRUE(LitTexteRaccourcis(texte.data(), texte.size()));
    ASSERT_EQ(GetIndexTouche(ouvrir), 0) << "row " << kLigneOuvrir << " is not Open";
    ASSERT_EQ(GetIndexTouche(enregistrer), 1);
    gEtapes = Etapes{};
    SetModalEventSource(Source, nullptr);
  }
  void TearDown() override {
    SetModalEventSource(nullptr, nullptr);
    SetSourceEntreeMidi(nullptr);
    SetReponseConfirmeTexte(1);
    utilisateur.Retire();
  }
};

TEST_F(EditeurRaccourcis, KeysAndNotesAreBoundAskedRefusedClearedAndKeptByOk) {
  std::vector<std::string> vu;
  const int32_t avertissements = GetNbAvertissements();
  int32_t questions = 0;
  auto& pas = gEtapes.pas;
  // Shift+O on Close, declined: both bindings stay.
  pas.push_back([&](DialogPtr d) { CliqueLigne(d, kLigneFermer); });
  pas.push_back([&](DialogPtr) {
    SetReponseConfirmeTexte(0);
    questions = GetNbQuestionsConfirmees();
    PosteTouche(kO, kShift);
  });
  pas.push_back([&](DialogPtr d) {
    EXPECT_EQ(GetNbQuestionsConfirmees(), questions + 1);
    vu.push_back(GetDerniereQuestionConfirmee());
    vu.push_back(Liaison(ouvrir) + "|" + Liaison(fermer));
    SetReponseConfirmeTexte(1);
    CliqueLigne(d, kLigneFermer);
  });
  // Accepted: Open loses the key and, bound to nothing else, its entry.
  pas.push_back([&](DialogPtr) { PosteTouche(kO, kShift); });
  pas.push_back([&](DialogPtr) {
    vu.push_back(Liaison(ouvrir) + "|" + Liaison(fermer));
    vu.push_back(std::to_string(GetIndexTouche(ouvrir)));
    // The selection went on to Save: the command modifier warns and binds nothing.
    PosteTouche(kF7, kCommande);
  });
  pas.push_back([&](DialogPtr) {
    EXPECT_EQ(GetNbAvertissements(), avertissements + 1);
    vu.push_back(Liaison(enregistrer));
    PosteTouche(kF6, kShift | kAlt);
  });
  // The same key again on Save only moves on to Print, where the played note binds.
  pas.push_back([&](DialogPtr d) {
    vu.push_back(Liaison(enregistrer));
    CliqueLigne(d, kLigneEnregistrer);
  });
  pas.push_back([&](DialogPtr) {
    questions = GetNbQuestionsConfirmees();
    PosteTouche(kF6, kShift | kAlt);
  });
  pas.push_back([&](DialogPtr) {
    EXPECT_EQ(GetNbQuestionsConfirmees(), questions);
    MessagesMidi().push_back({0x90, 60, 100});
    MessagesMidi().push_back({0x90, 62, 100});  // dropped with the same pass
    PostEventFull(keyDown, 0, 0, TickCount(), nullptr);  // no modifier word: a turn that binds nothing
  });
  pas.push_back([&](DialogPtr d) {
    vu.push_back(Liaison(imprimer));
    CliqueLigne(d, kLigneEnregistrer);
  });
  // Clear takes Save's key and note away.
  pas.push_back([&](DialogPtr d) { PostDialogItemClick(d, 6); });
  pas.push_back([&](DialogPtr d) {
    vu.push_back(std::to_string(GetIndexTouche(enregistrer)));
    PostDialogItemClick(d, 1);
  });
  DialogueClavier();
  EXPECT_EQ(gEtapes.pos, pas.size());
  const std::string question = vu.empty() ? "" : vu[0];
  EXPECT_NE(question.find("\"Open\""), std::string::npos) << question;
  EXPECT_EQ(vu, (std::vector<std::string>{question, "O+Shft|", "|O+Shft", "-1", "Midi: " + Note(64),
                                          "F6+Shft+Alt, Midi: " + Note(64), "Midi: " + Note(60), "-1"}));

  // OK wrote the table in the user's default.kbd.
  const std::string fichier = testsupport::ReadFileText(utilisateur.Fichier("default.kbd"));
  ASSERT_TRUE(LitTexteRaccourcis(fichier.data(), fichier.size())) << fichier;
  ASSERT_EQ(NbRaccourcis(), 2) << fichier;
  EXPECT_EQ(GetRaccourci(GetIndexTouche(fermer))->clavier, kO);
  EXPECT_EQ(GetRaccourci(GetIndexTouche(fermer))->modifiers, kShift);
  EXPECT_EQ(GetRaccourci(GetIndexTouche(imprimer))->midi, 60);
  EXPECT_EQ(GetRaccourci(GetIndexTouche(imprimer))->clavier, -1);
}

TEST_F(EditeurRaccourcis, CancelReadsTheUsersDefaultBack) {
  const std::string texte = "DebutClavier_V_6.1\n" + Raccourci("Note 60", 0, 0, 8) + "FinClavier\n";
  testsupport::WriteFileText(utilisateur.Fichier("default.kbd"), texte);
  auto& pas = gEtapes.pas;
  pas.push_back([&](DialogPtr d) { CliqueLigne(d, kLigneFermer); });
  pas.push_back([&](DialogPtr) { PosteTouche(kF6, kShift); });
  pas.push_back([&](DialogPtr d) {
    EXPECT_EQ(Liaison(fermer), "F6+Shft");
    PostDialogItemClick(d, 2);
  });
  DialogueClavier();
  EXPECT_EQ(gEtapes.pos, pas.size());
  ASSERT_EQ(NbRaccourcis(), 1);
  EXPECT_EQ(GetRaccourci(0)->commande, 60);
  EXPECT_EQ(GetRaccourci(0)->clavier, 8);
  EXPECT_EQ(testsupport::ReadFileText(utilisateur.Fichier("default.kbd")), texte);
}

// The window's bounds at closing come back at the next opening, the buttons following the
// bottom and right edges and the list taking the room.
TEST_F(EditeurRaccourcis, TheNextOpeningTakesTheLastBoundsAndLaysTheItemsOut) {
  Rect ok{}, charge{}, liste{}, taille{};
  auto& pas = gEtapes.pas;
  pas.push_back([&](DialogPtr d) {
    GetDialogItemRect(d, 1, &ok);
    GetDialogItemRect(d, 7, &charge);
    GetDialogItemRect(d, 4, &liste);
    const Rect& port = d->window.port.portRect;
    SizeWindow(&d->window, static_cast<int16_t>(port.right - port.left + 100),
               static_cast<int16_t>(port.bottom - port.top + 120), true);
    PostDialogItemClick(d, 2);
  });
  DialogueClavier();
  Rect ok2{}, charge2{}, liste2{}, port2{};
  pas.clear();
  gEtapes.pos = 0;
  pas.push_back([&](DialogPtr d) {
    GetDialogItemRect(d, 1, &ok2);
    GetDialogItemRect(d, 7, &charge2);
    GetDialogItemRect(d, 4, &liste2);
    GetDialogItemRect(d, 3, &taille);
    port2 = d->window.port.portRect;
    PostDialogItemClick(d, 2);
  });
  DialogueClavier();
  ASSERT_EQ(gEtapes.pos, 1u);
  EXPECT_EQ(ok2.left - ok.left, 100);
  EXPECT_EQ(ok2.top - ok.top, 120);
  EXPECT_EQ(charge2.left, charge.left);
  EXPECT_EQ(charge2.top - charge.top, 120);
  EXPECT_EQ(liste2.right - liste.right, 100);
  EXPECT_EQ(liste2.bottom - liste.bottom, 120);
  EXPECT_EQ(taille.right, port2.right);
  EXPECT_EQ(taille.bottom, port2.bottom);
}

}  // namespace
