
/*
 * Routes the engine's dialog, alert and menu requests through a table of functions, gServices,
 * that can be replaced as a whole. The default functions open and run dialogs with the toolkit,
 * while alerts do nothing and confirmations return answers set beforehand. Warnings, messages and
 * questions are recorded in gEtat before they are forwarded, so the getters report them whichever
 * table is installed. Key filters for the default dialogs live in a small table of their own.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/drawing/Curseurs.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// What the calls keep and what the defaults answer.
struct EtatServicesDialogues {
  int32_t nbAvertissements = 0;
  char dernierAvertissement[256] = "";
  int32_t nbMessages = 0;
  char dernierMessage[256] = "";
  // Confirmations answer yes until SetReponseConfirmation says otherwise.
  bool reponseConfirmation = true;
  int16_t dernierMessageConfirme = 0;
  int32_t reponseTexte = 1;
  char derniereQuestion[512] = "";
  int32_t nbQuestions = 0;
  int32_t attente = 5;
};
EtatServicesDialogues gEtat;

// The key filters of the dialogs open without the shell.
struct FiltreDialogue {
  DialogPtr dialog;
  ModalFilterProc filtre;
};
// At most eight dialogs can have a key filter at one time.
constexpr int32_t kNbFiltres = 8;
struct FiltresDialogues {
  FiltreDialogue f[kNbFiltres] = {};
} gFiltres;
void ResetFiltresDialogues() { gFiltres = FiltresDialogues{}; }
[[maybe_unused]] const bool kFiltresReset = RegisterStateReset(StateLayer::kEngine, ResetFiltresDialogues);

// A null dialog never matches: free slots also hold null and would otherwise be taken for its
// entry.
FiltreDialogue* FiltreDe(DialogPtr dialog) {
  for (FiltreDialogue& f : gFiltres.f)
    if (f.dialog == dialog && dialog != nullptr) return &f;
  return nullptr;
}

// Sets, replaces or, with a null filter, removes the dialog's key filter. A second call for the
// same dialog reuses its slot; with all eight slots taken, a further dialog gets none and the
// table stays as it is.
void DefFiltreTouchesDefaut(DialogPtr dialog, ModalFilterProc filter) {
  if (dialog == nullptr) return;
  FiltreDialogue* f = FiltreDe(dialog);
  if (f == nullptr && filter != nullptr)
    for (FiltreDialogue& libre : gFiltres.f)
      if (libre.dialog == nullptr) {
        f = &libre;
        break;
      }
  if (f == nullptr) return;
  // A null dialog is what marks the slot free again.
  f->dialog = filter != nullptr ? dialog : nullptr;
  f->filtre = filter;
}

// Hands the dialog's keys to its filter, then to the toolkit's standard handling.
Boolean FiltreTouchesDefaut(DialogPtr dialog, EventRecord* event, int16_t* item) {
  const FiltreDialogue* f = FiltreDe(dialog);
  // Only key presses and repeats reach the dialog's own filter. When it returns true the event is
  // finished; otherwise the standard filter still sees it, as it does every other event.
  if (event != nullptr && (event->what == keyDown || event->what == autoKey) && f != nullptr &&
      f->filtre != nullptr && f->filtre(dialog, event, item))
    return true;
  return StandardDialogFilter(dialog, event, item);
}

// The toolkit's own loop for a dialog without a filter.
ModalFilterProc FiltreModal(DialogPtr dialog) { return FiltreDe(dialog) != nullptr ? FiltreTouchesDefaut : nullptr; }

DialogPtr OuvreDialogDefaut(int16_t id) { return IxelNewDialog(id); }

int16_t DialogueModalDefaut(DialogPtr dialog) { return IxelModalDialogStep(dialog, FiltreModal(dialog)); }
// Runs one step and tells three results apart: the item hit, -1 when nothing was hit yet and the
// caller may go on, and 0 when the dialog is null or can no longer be answered, so that a waiting
// loop can end.
int16_t EtapeDialogueDefaut(DialogPtr dialog) {
  if (dialog == nullptr) return 0;
  if (FrontNonFloatingWindow() != &dialog->window) IxelSelectWindow(&dialog->window);
  const ModalFilterProc filtre = FiltreModal(dialog);
  // Starts at -1 so that a step in which ModalDialog sets no item is recognised below.
  int16_t item = -1;
  ModalDialog(filtre, &item);
  if (item < 0 && ModalDialogCannotBeAnswered(dialog, filtre)) return 0;
  return item < 0 ? -1 : item;
}

void FermeDialogDefaut(DialogPtr dialog) {
  if (dialog == nullptr) return;
  // The slot is freed before the dialog is, or a later dialog at the same address would inherit
  // this filter.
  DefFiltreTouchesDefaut(dialog, nullptr);
  // The styled fields hold edit records drawn in the dialog's port: they go with it.
  LibereTextesStyleDialogue(dialog);
  IxelDisposeDialog(dialog);
}

void AjouteTexteAuTitreDefaut(DialogPtr dialog, const char* text) {
  if (dialog == nullptr || text == nullptr) return;
  std::string title = std::string(dialog->window.title) + ": " + text;
  // The title is cut to 255 bytes, including the ": " and the text already there.
  if (title.size() > 255) title.resize(255);
  SetWTitleUTF8(&dialog->window, title.c_str());
}

// Returns the previous wait, so a caller can put it back afterwards.
int32_t AttenteDialogueDefaut(int32_t ticks) {
  const int32_t avant = gEtat.attente;
  gEtat.attente = ticks;
  return avant;
}

void AvertissementDefaut(void*, int16_t, const char*) {}
void MessageTexteDefaut(void*, int16_t, const char*) {}

bool ConfirmeMessageDefaut(int16_t) { return gEtat.reponseConfirmation; }

int32_t ConfirmeTexteDefaut(WindowPtr, int16_t, const char*) { return gEtat.reponseTexte; }

void AjouteItemMenuDefaut(MenuRecord* menu, const char* text, bool checked) {
  if (menu == nullptr) return;
  // Inserting after the current last item appends; the number returned is the new item's, used
  // below to disable or check it.
  int16_t n = InsertMenuItemText(menu, text, CountMenuItems(menu));
  if (n <= 0) return;
  // A lone hyphen is a separator line, which must not be selectable.
  if (text != nullptr && std::strcmp(text, "-") == 0) DisableMenuItem(menu, n);
  if (checked) CheckItem(menu, n, true);
}

// Reports the wheel event as not handled, so that it can go on to another handler.
OSStatus MoletteDialogueDefaut(const EventDescriptor*, Collection, void*) { return eventNotHandledErr; }

bool DialogueActionsMesureDefaut(DocumentPartition*, int32_t) { return false; }

bool EditeGrilleAccordsDefaut(DocumentPartition*, int16_t, bool) { return false; }

// Both message confirmations share one function, so a single SetReponseConfirmation call decides
// the answer to either.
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
    .dialogueActionsMesure = DialogueActionsMesureDefaut,
    .editeGrilleAccords = EditeGrilleAccordsDefaut,
    .etapeDialogue = EtapeDialogueDefaut,
    .defFiltreTouches = DefFiltreTouchesDefaut,
    .messageTexte = MessageTexteDefaut,
    .attenteDialogue = AttenteDialogueDefaut,
};
ServicesDialogues gServices = kDefauts;

}  // namespace

void InstalleServicesDialogues(const ServicesDialogues& table) { InstalleTableHooks(gServices, table, kDefauts); }
TableHooks TableServicesDialogues() {
  return {"ServicesDialogues", &gServices, &kDefauts, sizeof(ServicesDialogues)};
}

DialogPtr OuvreDialog(int16_t id) { return gServices.ouvreDialog(id); }
int16_t DialogueModal(DialogPtr dialog) { return gServices.dialogueModal(dialog); }
int16_t EtapeDialogue(DialogPtr dialog) { return gServices.etapeDialogue(dialog); }
int32_t SetAttenteEtapeDialogue(int32_t ticks) { return gServices.attenteDialogue(ticks); }
void FermeDialog(DialogPtr dialog) { gServices.fermeDialog(dialog); }
void DefFiltreTouchesDialogue(DialogPtr dialog, ModalFilterProc filter) { gServices.defFiltreTouches(dialog, filter); }
void AjouteTexteAuTitre(DialogPtr dialog, const char* text) { gServices.ajouteTexteAuTitre(dialog, text); }
namespace {
// Cut to the record's size (a copy, not a format: inlined callers pass longer buffers).
void GardeTexte(char (&record)[256], const char* text) {
  // Null is kept as an empty string. A text of 300 bytes keeps its first 255, with the closing
  // zero in the last byte; the array reference is what lets sizeof give 256 here.
  const char* shown = text ? text : "";
  const size_t length = std::min(std::strlen(shown), sizeof record - 1);
  std::memcpy(record, shown, length);
  record[length] = 0;
}
}  // namespace

// Counts and records first, then forwards. The installed function receives the caller's text whole
// and unchanged, null included; only the record is cut.
void Avertissement(void* window, int16_t option, const char* text) {
  gEtat.nbAvertissements++;
  GardeTexte(gEtat.dernierAvertissement, text);
  gServices.avertissement(window, option, text);
}
void MessageTexte(void* window, int16_t option, const char* text) {
  gEtat.nbMessages++;
  GardeTexte(gEtat.dernierMessage, text);
  gServices.messageTexte(window, option, text);
}
void AvertissementStr(int16_t message) { Avertissement(FrontNonFloatingWindow(), 1, GetChaineMessage(message)); }
bool ConfirmeMessage(int16_t message) {
  // ConfirmeMessageFenetreDevant writes the same field, so the getter gives the latest of the two
  // kinds.
  gEtat.dernierMessageConfirme = message;
  return gServices.confirmeMessage(message);
}
bool ConfirmeMessageFenetreDevant(int16_t message) {
  gEtat.dernierMessageConfirme = message;
  return gServices.confirmeMessageFenetreDevant(message);
}
int32_t ConfirmeTexte(WindowPtr window, int16_t option, const char* text) {
  // The record holds up to 511 bytes of the question, while the installed function gets the full
  // text.
  std::snprintf(gEtat.derniereQuestion, sizeof gEtat.derniereQuestion, "%s", text ? text : "");
  ++gEtat.nbQuestions;
  return gServices.confirmeTexte(window, option, text);
}
void AjouteItemMenu(MenuRecord* menu, const char* text, bool checked) { gServices.ajouteItemMenu(menu, text, checked); }
bool EstApplicationActive() { return gServices.estApplicationActive(); }
OSStatus MoletteDialogueInstallee(const EventDescriptor* event, Collection parameters, void* user) {
  return gServices.moletteDialogue(event, parameters, user);
}
bool DialogueActionsMesureInstalle(DocumentPartition* doc, int32_t first) {
  return gServices.dialogueActionsMesure(doc, first);
}
bool EditeGrilleAccordsInstalle(DocumentPartition* doc, int16_t measure, bool modelsButton) {
  return gServices.editeGrilleAccords(doc, measure, modelsButton);
}

int32_t GetNbAvertissements() { return gEtat.nbAvertissements; }
const char* GetDernierAvertissement() { return gEtat.dernierAvertissement; }
int32_t GetNbMessagesTexte() { return gEtat.nbMessages; }
const char* GetDernierMessageTexte() { return gEtat.dernierMessage; }
// Also clears the last confirmed message number, so a value other than 0 read afterwards shows
// that a question was asked since the answer was set.
void SetReponseConfirmation(bool answer) {
  gEtat.reponseConfirmation = answer;
  gEtat.dernierMessageConfirme = 0;
}
int16_t GetDernierMessageConfirme() { return gEtat.dernierMessageConfirme; }
void SetReponseConfirmeTexte(int32_t answer) { gEtat.reponseTexte = answer; }
const char* GetDerniereQuestionConfirmee() { return gEtat.derniereQuestion; }
int32_t GetNbQuestionsConfirmees() { return gEtat.nbQuestions; }
void SetApplicationActive(bool active) { SetAppActive(active); }

// Puts back the counters, the recorded texts and the preset answers. The installed table and the
// key filters are left alone; the filters have their own registered reset.
void ResetServicesDialogues() { gEtat = EtatServicesDialogues{}; }
