// The staff dialogs: the staff properties dialog and the single entry that picks the
// dialog a staff's kind needs, the tablature staff dialog and the staff outputs dialog.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/lists/IxelLists.h"

struct DocumentPartition;
struct TablatureRecord;

// Edits the staff's settings with the dialog its kind needs; 1 when something was
// confirmed (staves recomputed, document refreshed and marked modified), 0 when cancelled.
int EditeReglagesPortee(DocumentPartition* doc, PorteeHandle staff);
// The staff properties dialog (1005); true for OK.
bool DialogueProprietesPortee(DocumentPartition* doc, PorteeHandle staff);
// Stores the open dialog into the staff and copies to the staves the apply-to choice names.
void AppliqueProprietesPortee(DialogPtr dialog, PorteeHandle staff, int16_t titleAlignment, int16_t titleOrigin,
                              bool instrumentChanged, bool linesChanged, bool barNumberingChanged, bool firstApply);
// Copies the dialog's settings from the source staff to one other staff.
void CopieProprietesPortee(DialogPtr dialog, PorteeHandle source, PorteeHandle destination, bool instrumentChanged,
                           bool linesChanged, bool barNumberingChanged);
// A popup of the loaded music-symbol font sets at the mouse (name: 32 bytes, empty for the
// default set); true when an item was chosen.
bool PopupJeuMusical(char* name);
// The rotary step of the name angles: the angle plus the delta, wrapped into 0..359.
int16_t PasRotationNom(int16_t angle, int16_t delta);
// The apply-to choice of the properties dialog (0 this staff, 1 its group, 2 the score),
// kept from one opening to the next.
int16_t GetAppliqueProprietesA();
void SetAppliqueProprietesA(int16_t choice);

// The tablature staff dialog (1015) on the staff and a tablature record (the staff's own
// or a copy); the record and the staff change only on OK (the ghost-rests popup stores at
// once); true for OK.
bool DialogueTablature(PorteeHandle staff, TablatureRecord** record);
// The audio-track staff dialog (1125): the name and its style, the name alignment, the name's
// display, the measure frame, waveform and time label with their colours and the label's
// style; check box 17 copies all but the name and alignment to every other audio-track staff
// of the score. One undo step; the staff changes only on OK; true for OK.
bool DialogueReglagesPisteAudio(PorteeHandle staff);
// Draws the sample of item 9, 11 or 13 of the open tablature dialog in its style.
void DessineEchantillonStyle(DialogPtr dialog, int16_t item);

// The staff kind dialog (1006).
constexpr int16_t kDialogueTypePortee = 1006;
constexpr int32_t kSansTablature = 1000;
// A staff kind chosen in the dialog: the kind, the clef (1 G, 2 F, 3 C; 0 none) and its
// variant, the tablature part kind (kSansTablature none) and its notation option.
struct ChoixTypePortee {
  int32_t kind;
  int32_t clef, variante;
  int32_t tablature;
  bool option;
};
// The choice that radio item `radio` (3 to 15) and the boxes 16 and 17 stand for.
ChoixTypePortee ChoixDepuisItems(int16_t radio, bool seule, bool option);
// The radio item that shows the staff's kind, clef and tablature (3 for none).
int16_t RadioDePortee(PorteeHandle staff);
// Gives the staff the chosen kind, after the confirmations its notes or its audio need;
// false when one was refused or the tablature could not be set up.
bool AppliqueTypePortee(DocumentPartition* doc, PorteeHandle staff, const ChoixTypePortee& choice);
// Makes a staff of the chosen kind under the name, with its instrument; null when that failed.
PorteeHandle CreePorteeTypee(DocumentPartition* doc, const ChoixTypePortee& choice, const char* name);
// The dialog for the staff, or for a new staff when it is null; the staff changed or made,
// null on cancel or failure.
PorteeHandle DialogueTypePortee(DocumentPartition* doc, PorteeHandle staff);

// The staff outputs dialog (1069) on the document's current score.
void DialogueSortiesMidiPortees(DocumentPartition* doc);
// The device list's rows: 0 the synthesizer ('obsn'), then "MIDI 1" to "MIDI 12"; false for a
// row outside them.
int16_t LigneDeSortie(OSType device, int32_t port);
bool SortieDeLigne(int16_t row, OSType* device, int32_t* port);
// The device list in item 3 of the dialog, the row of the device and port selected.
ListHandle CreeListePeripheriques(DialogPtr dialog, OSType device, int32_t port);
// The list of the score's used instruments in the dialog's item: "<name>, <device>" rows in slot
// order, each with its slot index in a hidden column; the slot's row selected and shown.
ListHandle CreeListeInstruments(DialogPtr dialog, PartitionHandle score, int16_t item, int16_t slot,
                                void (*draw)(DialogPtr, int16_t));
// Empties and fills the list again so.
void RemplitListeInstruments(ListHandle list, PartitionHandle score, int16_t slot);
// The slot index of the first selected row; -1 without a selection.
int16_t GetInstrumentSelectionne(ListHandle list);
// The device chooser (1079): true and the chosen device and port on OK; the port is written
// whenever a row is selected.
bool DialogueChoixSortie(OSType* device, int32_t* port);
// The assignment dialog (1031) on the document's current score; true when something was
// assigned.
bool DialogueAssignationInstruments(DocumentPartition* doc);
// The metronome dialog (1030) on the document's current score: on/off, the click mode, the
// bell and click notes, and their instruments through the instrument dialog; true on OK.
bool DialogueMetronome(DocumentPartition* doc);
// The output column of a staff: the port's name, and for a MIDI port its channel, program,
// bank (when set) and key (when not 0).
void TexteSortiePortee(PorteeHandle staff, char* out, int32_t size);
// The row kind code of a staff for the list, or -2 when it is not listed: staves of kinds
// -1, 3, 4 and 10 and staves with rules are never listed; a generated staff only when
// showGenerated is set or its origin is 5.
int16_t CodeLigneSortie(PorteeHandle staff, bool showGenerated);

// The list's row drawing of the staff outputs dialog (a list definition routine).
void DessineLigneSorties(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t dataOffset,
                         int16_t dataLength, ListHandle list);

// The settings dialog (1007) of a range list's band: row height, option and five colours,
// stored with one undo step on OK; true for OK.
bool DialogueReglagesPlages(DocumentPartition* doc, Handle list);

// The three title blocks (title, composer, remarks) back at their default places: offsets 0
// and 80 centred, 0 and 180 right-aligned, 0 and 180 left-aligned.
void ResetHeaderBlockPlacement(DocumentPartition* doc);
// Dialog 1173 on the document's current score: boxes 3 to 12 for the local-metric kinds 'H',
// 'B', 'A', 'T', 'P', 'L', 'N', 'M', 'G', 'D' (checked when a staff has such a record, dimmed
// otherwise) and 13 for the title blocks' places; OK clears the checked kinds in one undo step
// and recomputes the document. True on OK.
bool DialogueEffaceMetriquesLocales(DocumentPartition* doc);

// The state the dialogs keep between openings back as at start.
void ResetDialoguesPortee();
