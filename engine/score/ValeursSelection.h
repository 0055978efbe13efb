// Changing every selected event at once: palette transforms and the note-value dialog.
#pragma once

#include <cstdint>
#include "toolkit/dialogs/IxelDialogs.h"
#include "engine/score/PorteeOps.h"

struct EnregistrementPageImpression;

constexpr int16_t kNbValeursNotes = 54;

typedef void (*TransformeEvenement)(PorteeHandle staff, EvenementRecord* ev);

// Duration of note-value index i (six per value, whole note to 256th); 0 outside the table.
int32_t GetDureeValeurNote(int16_t index);
// True when a re-insertion failed (the warning was shown).
bool AppliqueSelectionEvenements(DocumentPartition* doc, TransformeEvenement transform);
// The note-value dialog (1020); true when confirmed.
bool DialogueValeursNotes(DocumentPartition* doc);
// Note value `index` of the dialog's list drawn in the item.
void DessineValeurNoteDialogue(DialogPtr dialog, int16_t item, int16_t index);
// The preview item's procedure: the value chosen in the popup.
void DessineValeurNoteItem(DialogPtr dialog, int16_t item);
EnregistrementPageImpression* GetEnregistrementPageImpression(DocumentPartition* doc);
void DessineBoutonGrille(DialogPtr dialog, int16_t item);

// Process-wide dialog state.
int16_t GetIndexValeurNote();
void SetIndexValeurNote(int16_t index);
