// The application's dialogs over the front window: a dialog is opened from its DLOG with a
// context record the caller keeps (OuvreDialogOnFrontWindow), run one step at a time
// (DialogueModal) and taken down (FermeDialog), which gives back what the opening saved.
#pragma once

#include <cstdint>

#include "app/shell/EtatMenus.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct ContexteDialogue;

// Called with the key-down and auto-key events of the dialog; true when it consumed one.
typedef bool (*FiltreTouchesDialogue)(ContexteDialogue* ctx, EventRecord* event, int16_t* item);

// The window kind word of an application dialog.
constexpr uint64_t kGenreContexte = FourCC("Ctxt");

// One open dialog; hung on the dialog as its reference value.
struct ContexteDialogue {
  uint64_t kind;  // kGenreContexte
  PortRecord* savedPort;
  DialogPtr dialog;
  int16_t resourceId;  // its DLOG, DITL, 'dctb' and 'dlgx' are released on closing when not 0
  int16_t dialogId;
  Handle itemStates;  // 'T171': one enabled byte per item (DesactiveItemsDialogue)
  uint8_t savedPaletteMode;
  int16_t savedWait;
  FiltreTouchesDialogue keyFilter;
  Handle helpTable;
  uint8_t hasHelpPage;
  char helpPage[64];
  uint8_t allEvents;  // 1: waits for every event kind
  uint8_t modal;
  void* scriptObject;
  uint32_t scriptKind;
  void* wheelHandler;
  EtatMenus menusBefore;
  EtatMenus menusDuring;
  uint32_t opening;  // the rank of its opening: later dialogs have higher ones
};

// Answers of DialogueModal besides a positive item.
enum : int16_t {
  kDialogueRien = -1,
  kDialogueImprime = -2,
  kDialogueAnnule = -3,
  kDialogueZoom = -5,
  kDialogueReprise = -6,
  kDialogueSuspension = -7,
};

// Builds dialog id over parent (null: centred on the main screen) and shows it; placement
// 1 screen centre, 2 parent centre, 3 under the parent's title, 0 as the resource says.
// Null, after a report, when the DLOG cannot be built.
DialogPtr OuvreDialogOnFrontWindow(WindowPtr parent, int16_t id, int16_t placement, uint8_t keepEdit,
                                   uint8_t keepFile, uint8_t modal, ContexteDialogue* ctx);
// The same over the front non-floating window.
DialogPtr OuvreDialog(int16_t id, int16_t placement, uint8_t keepEdit, uint8_t keepFile, uint8_t modal,
                      ContexteDialogue* ctx);
// One modal step: the item answer, and when asked the event's local point and a copy.
void DialogueModal(ContexteDialogue* ctx, int16_t* item, Point* point, EventRecord* event);
// The event part of the step: waits for one event and handles it.
void TraiteEvenementDialogue(ContexteDialogue* ctx, int16_t* item, Point* point, EventRecord* event);
// Takes the dialog down; false (nothing done) for a context already closed.
bool FermeDialog(ContexteDialogue* ctx);

// The place of a w x h modal dialog over parent (null: the main screen) for a placement; its
// title bar of titleHeight is kept below the menu bar.
Point PlacementDialogue(WindowPtr parent, int16_t placement, int16_t width, int16_t height,
                        int16_t titleHeight = 0);

// Serves waiting update and activate events without blocking.
void TraiteEvenementsDialogues();
// A click offered to the script dialogs: with push, the Push of the item (-1: the one under the
// event's point, in window or, when null, the window under it) when the window is a script
// dialog, and its answer (non-zero: the click is taken); without, the Release of the item that
// took the Push. 0 otherwise.
int32_t ClicDialogueScript(WindowPtr window, int16_t item, bool push, const EventRecord* event);
// A mouse down outside the dialog; 1.
int16_t ClicHorsDialogue(DialogPtr dialog, const EventRecord* event, int16_t* item);
// A click on a control of a dialog-built window (score windows are dialogs): *item is the
// control's item or the item under the point (0 when disabled). Knobs are tracked with their
// own action, controls with an action of their own are left to the caller, others are tracked
// plainly (tabs and kind 128 take the part released on as value). 0 when released outside.
int16_t ClicControleFenetre(DialogPtr dialog, const EventRecord* event, int16_t* item);
// The menu commands kept during a modal dialog.
void CommandeMenuDialogue(DialogPtr dialog, int32_t choice, int16_t* item);

// The pending automatic action: a callback for dialog callbackId with arg, or the answer
// item for dialog answerId (1094 always answers 1); a null callback cancels it.
typedef void (*ActionDialogue)(DialogPtr dialog, int16_t arg);
void ProgrammeActionDialogue(ActionDialogue callback, int16_t answerId, int16_t answerItem, int16_t callbackId,
                             int16_t arg);
// The pending-answer check alone; true when it answered.
bool ReponseDialogueEnAttente(ContexteDialogue* ctx, int16_t* item);

// The item hit the next step reports (0: none) and the part of the item it points at.
void SimuleClicItem(int16_t item, int16_t part);
int16_t GetClicItemSimule(int16_t* part);

// The wait of one modal step in ticks; each returns the previous value.
int32_t SetAttenteDialogue(int32_t ticks);
int32_t SetAttenteDialogueDefaut();
int32_t GetAttenteDialogue();
// The next hover shows its text again.
void OublieItemSurvole();
// The hover step alone, for dialogs that run their own loop: when the mouse has moved to
// another item, that item's text from the context's help table is the help (empty without one).
void AideSurvolDialogue(ContexteDialogue* ctx);

// Disables every item after saving their states, and gives them back.
void DesactiveItemsDialogue(ContexteDialogue* ctx);
void RestaureItemsDialogue(ContexteDialogue* ctx);
// Item geometry over the context's dialog and item list (engine/dialoghelpers/ItemsDialogue.h):
// every item moved, a label placed before its item, the rectangle snapshots; the user items
// walked, nothing when the context has no item list.
void DecaleItemsDialogue(ContexteDialogue* ctx, int16_t dh, int16_t dv);
void AligneEtiquetteDialogue(ContexteDialogue* ctx, int16_t item);
Handle SauveRectsItemsDialogue(ContexteDialogue* ctx);
Handle SauveRectsItemsDecalesDialogue(ContexteDialogue* ctx, int16_t newLeft);
void ParcourtUserItemsDialogue(ContexteDialogue* ctx);
// The interface font of the dialog's texts: 9 points, 12 in Japanese.
void PoliceDialogue(DialogPtr dialog, int16_t id);
// Brings the dialog in front unless it already is.
void AmeneDialogueDevant(DialogPtr dialog);
bool EstFenetreContexte(WindowPtr window);
ContexteDialogue* ContexteScriptDeFenetre(WindowPtr window);

// The engine's dialogs (engine/hooks/ServicesDialogues.h): each gets a context of its own,
// placement 2 over the front window, modal; the step loops until an item answers.
struct ServicesDialogues;
void RemplitServicesDialogues(ServicesDialogues* services);

// Puts the process-wide state of the dialogs back as at start.
void ResetDialoguesApplication();
