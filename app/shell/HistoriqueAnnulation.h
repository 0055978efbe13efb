// The undo history of score documents: per document a ring of steps (or, without multiple
// undo, one step that toggles between undo and redo), the labels of the steps, the texts of
// the Undo and Redo items and the history popup. Every operation works on the first
// document of the window group, so that the panes of one score share one history.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/menus/IxelMenus.h"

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

// The undo-step callbacks of the engine and the preferences, installed at start-up.
void InstalleHistoriqueAnnulation();
