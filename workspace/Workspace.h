// The workspace: the open documents and the active one, the input state of note entry and
// the named commands the ways in run (menus, keys and MIDI notes, palette buttons, Repeat; a
// name given as text through ExecuteCommandeNommee). The layers above include this header
// alone; the windows, the events and the palettes' drawing stay in app/, which registers its
// command handlers at start-up.
#pragma once

#include <cstdint>

#include "toolkit/menus/IxelMenus.h"

// The menus and their items (kMenu…, kCmd…), the edit codes (kEdit…) and the palettes'
// items (kPalette…, kPal…) by name, generated from the resources.
#include "workspace/NomsCommandes.h"
#include "engine/score/PorteeOps.h"

struct DocumentPartition;

// ---- Open documents: those of the score windows, from the front non-floating window.

// Every open document (hidden ones included), front first: the count, the first max into out
// (out may be null).
int32_t DocumentsOuverts(DocumentPartition** out, int32_t max);
// The active document: that of the first visible score window; DocumentFenetreDevant with
// hidden windows included. Null when none.
DocumentPartition* DocumentDevant();
DocumentPartition* DocumentFenetreDevant();
// The first document whose file name is the name, ignoring case (hidden ones included, or
// visible ones alone); null when none or for null.
DocumentPartition* DocumentDeNomFichier(const char* name);
DocumentPartition* DocumentVisibleDeNomFichier(const char* name);

// ---- The input state of note entry.

// What the workspace holds itself; the palettes and the commands set it.
struct EtatSaisie {
  int16_t modeEdition = 1;     // the raw edit mode: 0 none, 1 note input, 2 erase, 3 applying
                               // the palettes, 4 selecting, 5 listening, 11 zoom
  int16_t decalageOctave = 0;  // octave shift of the typed notes, -3..+3
  uint8_t alteration = 2;      // accidental of the next notes: 0 natural, 1 sharp, 3 flat,
                               // 4 double sharp, 5 double flat; 2 none
};
EtatSaisie& EtatSaisieCourant();

// The whole input state in one record, the note values and the caret included.
struct ResumeSaisie {
  int32_t duree;           // ticks of the next note (the tuplet and the dots applied)
  int32_t pointe;          // dot code in force
  bool silence;            // a rest is chosen
  bool nolet;              // a tuplet is in force
  uint8_t ratioNolet;      // its ratio byte (low nibble the notes shown), 0 without one
  uint8_t alteration;
  int16_t modeEdition;
  int16_t decalageOctave;
  int32_t porteeCurseur;   // the active document's first selected staff, -1 without a document
  int32_t tempsCurseur;    // the start of its selection (the caret when the range is empty)
};
ResumeSaisie LitResumeSaisie();

// ---- Named commands.

// Edit codes beside the named ones: from kCodePremiereNote up a note (its pitch), from
// kCodePremierScript to kCodeDernierScript a catalogue script.
constexpr int32_t kCodePremiereNote = -744;
constexpr int32_t kCodePremierScript = -2000;
constexpr int32_t kCodeDernierScript = -1001;

// The handlers app/ registers at start-up: a menu command; an edit code on a document (a
// shortcut's data, whether the key repeats, the key's message), 1 when a note or rest went in;
// whether an edit code has a row that serves it.
struct ExecuteursCommandes {
  void (*menu)(ItemMenu commande);
  int16_t (*edition)(DocumentPartition* doc, int32_t code, const char* data, bool autoRepeat, uint16_t keyMessage);
  bool (*codeServi)(int16_t code);
};
// Null members do nothing (the edit code answers 0, no code is served).
void EnregistreExecuteursCommandes(const ExecuteursCommandes& executeurs);

// Runs a menu command (kCmd…) through the registered handler.
void ExecuteItemMenu(ItemMenu commande);
// Runs an edit code (kEdit…, a note from -744 up, a catalogue script from -2000 to -1001) on
// the document.
int16_t ExecuteEdition(DocumentPartition* doc, int32_t code, const char* data = nullptr, bool autoRepeat = false,
                       uint16_t keyMessage = 0);
// Whether a row serves the edit code.
bool CodeEditionServi(int16_t code);

// A command by its name: a menu item's ("kCmdEditUndo") or an edit code's, by its name
// ("kEditCursorLeft") or its text ("Cursor left", ignoring case). Null when none.
const ItemMenuNomme* CommandeMenuDeNom(const char* nom);
const CodeEditionNomme* CodeEditionDeNom(const char* nom);
// The named edit code of a code, null outside the list.
const CodeEditionNomme* CodeEditionNommeDe(int16_t code);
// Runs the command of that name on the active document (an edit code) or as its menu would;
// false when the name names none.
bool ExecuteCommandeNommee(const char* nom);

// ---- The undo history of score documents: per document a ring of steps (or, without
// multiple undo, one step that toggles between undo and redo), the labels of the steps, the
// texts of the Undo and Redo items and the history popup. Every operation works on the first
// document of the window group, so that the panes of one score share one history.

// The history preferences: multiple undo, the ring size (1..64) and redo.
struct PreferencesAnnulation {
  bool multiples = true;
  int32_t nombre = 8;
  bool refaire = true;
};
// The size is brought within 1..64; changing multiple undo or the size clears the histories
// of the documents that have one.
void SetPreferencesAnnulation(const PreferencesAnnulation& p);
PreferencesAnnulation GetPreferencesAnnulation();

// Records a step of the score's parts named by options (the content bits of the score
// model and the document's page setup, titles and views); forget marks the scripts'
// objects of the staves stale first. False (message 403, the slot left empty) when the
// copy cannot be made.
bool RememberUndoStep(DocumentPartition* doc, uint32_t options, int16_t kind, int16_t forget);
// Records a step holding a copy of one staff, labelled with the staff's name.
bool RememberUndoStepForPart(PorteeHandle staff, int16_t kind);
// The command that recorded the last step changed nothing before tick `time`: undoing it lays
// the score out again from there.
void LimiteDerniereEtape(DocumentPartition* doc, int32_t time);

// Labels of the last recorded step (cut to 63 bytes).
void SetUndoStepLabel(DocumentPartition* doc, const char* text);
void AppendUndoStepLabel(DocumentPartition* doc, const char* text);
// " <message 721> '<the staff's name>'"; nothing for a staff without a name.
void SetUndoLabelFromStaff(PorteeHandle staff);
void AppendUndoLabelFromStaff(PorteeHandle staff);
void SetUndoLabelFromStaffIndex(PartitionHandle score, int16_t n);
// " <text> <the staff's description>" on the step of the staff's document.
void SetUndoLabelWithStaff(DocumentPartition* doc, const char* text, PorteeHandle staff);
// The label after event n of the staff (the engine's hook).
void LibelleEtapeEvenement(PorteeHandle staff, int32_t n);
void SetUndoLabelFromEventIndex(PartitionHandle score, int16_t staffIndex, int32_t n);

// One undo (without multiple undo: the step's undo or redo).
void UndoLastStep(DocumentPartition* doc, int16_t flag);
void RedoNextStep(DocumentPartition* doc);
// Clears the slot at the current index (after a failed command undid its step).
bool ForgetCurrentUndoStep(DocumentPartition* doc);
// Drops the last step without restoring it.
void CancelLastUndoStep(DocumentPartition* doc);
bool ClearRedoSteps(DocumentPartition* doc);
// Clears every slot and frees the ring (when the document closes).
bool ClearUndoHistory(DocumentPartition* doc);
// The same for every document that has a history.
void ClearAllUndoHistories();
// The ring of `from` goes to `to` (the pane that takes a window over), whose own is cleared.
void TransfereHistoriqueAnnulation(DocumentPartition* from, DocumentPartition* to);

// The Undo and Redo items' texts (256 bytes) and whether they are enabled; false without a
// document, the text then untouched.
bool GetUndoMenuText(DocumentPartition* doc, char* text);
bool GetRedoMenuText(DocumentPartition* doc, char* text);
uint16_t GetLastUndoStepKind(DocumentPartition* doc);
// Fills the history popup: the undo steps, a separator, the redo steps, a separator and the
// clear item; false when it holds no step (its items then disabled) or without multiple undo.
bool FillUndoHistoryMenu(MenuRef menu, DocumentPartition* doc);
void ChooseUndoHistoryItem(DocumentPartition* doc, MenuRef menu, int16_t item);

// The document's ring of 64 slots, made cleared on first use; null when memory is short.
struct EtapeAnnulation* AnneauAnnulation(DocumentPartition* doc);

// What a restored step tells the windows above: the document's changed mark, its views
// changed. Null members do nothing.
struct NotificationsHistorique {
  void (*marqueModifie)(DocumentPartition* doc, bool modified) = nullptr;
  void (*vuesChangees)(DocumentPartition* doc) = nullptr;
};
// The engine's undo hooks, the steps' callbacks and the preferences, installed at start-up.
void InstalleHistoriqueAnnulation(const NotificationsHistorique& notifications = {});
