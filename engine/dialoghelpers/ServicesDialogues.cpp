#include "engine/hooks/ServicesDialogues.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/drawing/Curseurs.h"
#include "engine/language/Messages.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

int32_t gNbAvertissements = 0;
char gDernierAvertissement[256] = "";
bool gReponseConfirmation = true;
int16_t gDernierMessageConfirme = 0;
int32_t gReponseTexte = 1;
char gDerniereQuestion[512] = "";
int32_t gNbQuestions = 0;

DialogPtr OuvreDialogDefaut(int16_t id) { return IxelNewDialog(id); }

int16_t DialogueModalDefaut(DialogPtr dialog) { return IxelModalDialogStep(dialog); }

void FermeDialogDefaut(DialogPtr dialog) {
  if (dialog == nullptr) return;
  // The styled fields hold edit records drawn in the dialog's port: they go with it.
  LibereTextesStyleDialogue(dialog);
  IxelDisposeDialog(dialog);
}

void AjouteTexteAuTitreDefaut(DialogPtr dialog, const char* text) {
  if (dialog == nullptr || text == nullptr) return;
  std::string title = std::string(dialog->window.title) + ": " + text;
  if (title.size() > 255) title.resize(255);
  SetWTitleUTF8(&dialog->window, title.c_str());
}

void AvertissementDefaut(void*, int16_t, const char* text) {
  gNbAvertissements++;
  std::snprintf(gDernierAvertissement, sizeof gDernierAvertissement, "%s", text ? text : "");
}

bool ConfirmeMessageDefaut(int16_t message) {
  gDernierMessageConfirme = message;
  return gReponseConfirmation;
}

int32_t ConfirmeTexteDefaut(WindowPtr, int16_t, const char* text) {
  std::snprintf(gDerniereQuestion, sizeof gDerniereQuestion, "%s", text ? text : "");
  ++gNbQuestions;
  return gReponseTexte;
}

void AjouteItemMenuDefaut(MenuRecord* menu, const char* text, bool checked) {
  if (menu == nullptr) return;
  int16_t n = InsertMenuItemText(menu, text, CountMenuItems(menu));
  if (n <= 0) return;
  if (text != nullptr && std::strcmp(text, "-") == 0) DisableMenuItem(menu, n);
  if (checked) CheckItem(menu, n, true);
}

OSStatus MoletteDialogueDefaut(const EventDescriptor*, Collection, void*) { return eventNotHandledErr; }

const ServicesDialogues kDefauts = {
    .ouvreDialog = OuvreDialogDefaut,
    .dialogueModal = DialogueModalDefaut,
    .fermeDialog = FermeDialogDefaut,
    .ajouteTexteAuTitre = AjouteTexteAuTitreDefaut,
    .avertissement = AvertissementDefaut,
    .confirmeMessage = ConfirmeMessageDefaut,
    .confirmeMessageFenetreDevant = ConfirmeMessageDefaut,
    .confirmeTexte = ConfirmeTexteDefaut,
    .ajouteItemMenu = AjouteItemMenuDefaut,
    .estApplicationActive = IsAppActive,
    .moletteDialogue = MoletteDialogueDefaut,
};
ServicesDialogues gServices = kDefauts;

}  // namespace

void InstalleServicesDialogues(const ServicesDialogues& table) { InstalleTableHooks(gServices, table, kDefauts); }
TableHooks TableServicesDialogues() {
  return {"ServicesDialogues", &gServices, &kDefauts, sizeof(ServicesDialogues)};
}

// Least form: the dialogs open from their resources and run the modal loop; warnings are counted,
//   not shown.
DialogPtr OuvreDialog(int16_t id) { return gServices.ouvreDialog(id); }
int16_t DialogueModal(DialogPtr dialog) { return gServices.dialogueModal(dialog); }
void FermeDialog(DialogPtr dialog) { gServices.fermeDialog(dialog); }
void AjouteTexteAuTitre(DialogPtr dialog, const char* text) { gServices.ajouteTexteAuTitre(dialog, text); }
void Avertissement(void* window, int16_t option, const char* text) { gServices.avertissement(window, option, text); }
void AvertissementStr(int16_t message) { gServices.avertissement(nullptr, 1, GetChaineMessage(message)); }
// Least form: the set answer of the confirmations (accept at start) and the last message asked.
bool ConfirmeMessage(int16_t message) { return gServices.confirmeMessage(message); }
bool ConfirmeMessageFenetreDevant(int16_t message) { return gServices.confirmeMessageFenetreDevant(message); }
// Least form: no question window; answers the value set by `SetReponseConfirmeTexte` (1 at start)
//   and keeps the last text.
int32_t ConfirmeTexte(WindowPtr window, int16_t option, const char* text) {
  return gServices.confirmeTexte(window, option, text);
}
void AjouteItemMenu(MenuRecord* menu, const char* text, bool checked) { gServices.ajouteItemMenu(menu, text, checked); }
bool EstApplicationActive() { return gServices.estApplicationActive(); }
OSStatus MoletteDialogueInstallee(const EventDescriptor* event, Collection parameters, void* user) {
  return gServices.moletteDialogue(event, parameters, user);
}

// Least form: the dialogs open from their resources and run the modal loop; warnings are counted,
//   not shown.
int32_t GetNbAvertissements() { return gNbAvertissements; }
const char* GetDernierAvertissement() { return gDernierAvertissement; }
// Least form: the set answer of the confirmations (accept at start) and the last message asked.
void SetReponseConfirmation(bool answer) {
  gReponseConfirmation = answer;
  gDernierMessageConfirme = 0;
}
// Least form: the set answer of the confirmations (accept at start) and the last message asked.
int16_t GetDernierMessageConfirme() { return gDernierMessageConfirme; }
void SetReponseConfirmeTexte(int32_t answer) { gReponseTexte = answer; }
const char* GetDerniereQuestionConfirmee() { return gDerniereQuestion; }
int32_t GetNbQuestionsConfirmees() { return gNbQuestions; }
void SetApplicationActive(bool active) { SetAppActive(active); }
