// The application's dialogs, warnings and confirmations as the engine calls them; the shell
// shows them. Without the shell the defaults open dialogs from their resources, show no
// warning and answer the confirmations with a set answer.
#pragma once

#include <cstdint>

#include "engine/hooks/HookTables.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelCarbonEvents.h"

struct DocumentPartition;
struct MenuRecord;

struct ServicesDialogues {
  DialogPtr (*ouvreDialog)(int16_t id);
  int16_t (*dialogueModal)(DialogPtr dialog);
  void (*fermeDialog)(DialogPtr dialog);
  // Appends ": " and the text to the dialog's title.
  void (*ajouteTexteAuTitre)(DialogPtr dialog, const char* text);
  // A warning with its text (shown as written; option: the text is UTF-8). Default: not shown.
  void (*avertissement)(void* window, int16_t option, const char* text);
  // Question `message` of the message list; true to go on. Default: the set answer.
  bool (*confirmeMessage)(int16_t message);
  bool (*confirmeMessageFenetreDevant)(int16_t message);
  // A question with its text over the window; non-zero low byte = consent. Default: the
  // set answer, the question kept.
  int32_t (*confirmeTexte)(WindowPtr window, int16_t option, const char* text);
  // Appends an item ("-" a separator, disabled); checked when asked.
  void (*ajouteItemMenu)(MenuRecord* menu, const char* text, bool checked);
  // The application is the active one. Default: the set state, true at start.
  bool (*estApplicationActive)();
  // The mouse wheel over a dialog (user: the dialog). Default: not handled.
  OSStatus (*moletteDialogue)(const EventDescriptor* event, Collection parameters, void* user);
  // The bar actions dialog on the document's score with action `first` selected; true on OK.
  // Default: not shown, false.
  bool (*dialogueActionsMesure)(DocumentPartition* doc, int32_t first);
  // The chord-grid editor from the measure's cell (-1: cell 0); true when closed with OK.
  // Default: not shown, false.
  bool (*editeGrilleAccords)(DocumentPartition* doc, int16_t measure, bool modelsButton);
  // One turn of the dialog's modal loop: the item hit, -1 when none, 0 when nothing can ever
  // answer the dialog. Default: one turn of the toolkit's modal loop.
  int16_t (*etapeDialogue)(DialogPtr dialog);
  // The dialog's key filter: called with its key-down and auto-key events that its text fields
  // leave; true when it took one (it may set the item). Null removes it. Default: kept for the
  // toolkit's modal loop.
  void (*defFiltreTouches)(DialogPtr dialog, ModalFilterProc filter);
  // A message (the note alert) with its text, shown as written (option: the text is UTF-8).
  // Default: not shown.
  void (*messageTexte)(void* window, int16_t option, const char* text);
  // How long a turn of a modal loop waits for an event (ticks): set, the previous wait given
  // back. Default: kept, the toolkit's turn waiting as it does.
  int32_t (*attenteDialogue)(int32_t ticks);
};

// Installs the table (null members take the default); an empty table restores the defaults.
void InstalleServicesDialogues(const ServicesDialogues& table);
TableHooks TableServicesDialogues();

// The engine's calls through the table.
DialogPtr OuvreDialog(int16_t id);
int16_t DialogueModal(DialogPtr dialog);
int16_t EtapeDialogue(DialogPtr dialog);
int32_t SetAttenteEtapeDialogue(int32_t ticks);
void FermeDialog(DialogPtr dialog);
void DefFiltreTouchesDialogue(DialogPtr dialog, ModalFilterProc filter);
void AjouteTexteAuTitre(DialogPtr dialog, const char* text);
void Avertissement(void* window, int16_t option, const char* text);
void MessageTexte(void* window, int16_t option, const char* text);
// Warning with message string n.
void AvertissementStr(int16_t message);
bool ConfirmeMessage(int16_t message);
bool ConfirmeMessageFenetreDevant(int16_t message);
int32_t ConfirmeTexte(WindowPtr window, int16_t option, const char* text);
void AjouteItemMenu(MenuRecord* menu, const char* text, bool checked);
bool EstApplicationActive();
// The wheel handler that dialogs install: the table's.
OSStatus MoletteDialogueInstallee(const EventDescriptor* event, Collection parameters, void* user);
bool DialogueActionsMesureInstalle(DocumentPartition* doc, int32_t first);
bool EditeGrilleAccordsInstalle(DocumentPartition* doc, int16_t measure, bool modelsButton);

// What the calls keep, and what the defaults answer without the shell (for tests): the
// warnings so far (count and last text), and the messages likewise; the answer of the confirmations (true until set;
// setting it forgets the last message asked) and the last message asked; the answer of the
// text questions (1 at start), the last one and their count; the active state.
int32_t GetNbAvertissements();
const char* GetDernierAvertissement();
int32_t GetNbMessagesTexte();
const char* GetDernierMessageTexte();
void SetReponseConfirmation(bool answer);
int16_t GetDernierMessageConfirme();
void SetReponseConfirmeTexte(int32_t answer);
const char* GetDerniereQuestionConfirmee();
int32_t GetNbQuestionsConfirmees();
void SetApplicationActive(bool active);
// Puts what the calls keep and the defaults' answers back as at start.
void ResetServicesDialogues();
