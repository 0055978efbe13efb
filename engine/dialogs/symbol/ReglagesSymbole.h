// The symbol properties dialog: seven tabs (general, accidental, layout, marks, grace notes,
// first and second link set) over working copies of one symbol of a staff, or of one
// staff-settings entry, edited in a preview copy of the document that OK copies back as one
// undo step.
//
// Public headers of engine/dialogs/symbol/:
//   ReglagesSymbole.h
#pragma once

#include <cstdint>

#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/ReglagesPortee.h"
#include "toolkit/dialogs/IxelDialogs.h"

// Tabs of 'Tong' 1002, by their place.
enum : int16_t {
  OngletSymboleGeneral = 0,
  OngletSymboleAlteration = 1,
  OngletSymboleDisposition = 2,
  OngletSymboleMarques = 3,
  OngletSymboleAppogiatures = 4,
  OngletSymboleLiaison = 5,
  OngletSymboleLigature = 6,
};

// The running dialog's working state (one dialog at a time).
struct EtatReglagesSymbole {
  DocumentPartition* document;   // the real document
  DocumentPartition* apercu;     // preview document, null when no dialog runs
  PartitionHandle partition;     // preview score
  PorteeHandle portee;           // preview staff
  int16_t indexPortee;
  int32_t symbole;               // edited symbol of the preview staff; -1 in staff-settings mode
  EvenementRecord copie;         // working symbol
  ObjetPortee objet;             // working object; objet.marques is the working mark list
  PorteeDescription reglage;     // working settings entry (staff-settings mode)
  int16_t indexReglage;
  bool modeReglages;             // staff-settings mode: the marks tab alone
  bool modeSilence;              // the working symbol is a rest or unpitched symbol
  bool multiSelection;           // tab 0's knobs 11-13 get a "set" check box
  bool decalagesAlternes;        // the marks tab edits the second pair of offsets
  int16_t ligneMarque;           // mark row to select first in tab 3, -1
  int16_t ligneAppogiature;      // grace-note row to select first in tab 4, -1
  int16_t marqueSelectionnee;    // mark drawn selected in the preview (set by tab 3), -1
  int16_t modeJoue;              // play palette mode seen last, -1 at opening
  DialogPtr dialog;
  Appogiature graceSecours[kAppogiaturesObjet];  // edited when objet cannot hold grace notes
};

// The running dialog's state; its `apercu` is null between dialogs.
EtatReglagesSymbole* GetEtatReglagesSymbole();

// The properties dialog of symbol `symbol` of staff `staffIndex` of the document's current
// score, or of the staff-settings entry `entry` of that staff (then symbol is not used).
// firstTab -1 opens the remembered tab; row selects a mark row (tab 3) or grace-note row
// (tab 4) first. True when closed with OK.
bool DialogueReglagesGraphiques(DocumentPartition* doc, int16_t staffIndex, int32_t symbol, bool alternateOffsets,
                                int16_t firstTab, int16_t row, bool multiSelection, const PorteeDescription* entry);

// Working copies from the preview staff, and back into it.
void ChargeCopiesSymbole();
void AppliqueCopiesSymbole();
// After an option dialog of a mark: the marks tab's lists redrawn when the preview plays, then
// AppliqueCopiesSymbole.
void AppliqueCopiesSymboleMarque();

// The remembered grace-note settings written into an object receiving its first grace note.
void AppliqueReglagesAccordDefaut(ObjetPortee* object);

// The preview (user item 7) and the text of the numeric field under it (item 8).
void DessineApercuSymbole(DialogPtr dialog, int16_t item);
// A one-staff drawing framed into a dialog item: the port, the clip and the zoom saved, the
// item's rectangle scaled (out), the zoom set to scale x 72 and the staff centred in the item;
// FinApercuPortee puts them back.
void DebutApercuPortee(DialogPtr dialog, int16_t item, PartitionHandle score, PorteeHandle staff, Rect* out,
                       int16_t scale);
void FinApercuPortee(PartitionHandle score);
// DebutApercuPortee at scale 1, the staff moved so that the edited symbol shows.
void PrepareVueApercu(DialogPtr dialog, int16_t item, PartitionHandle score, PorteeHandle staff, Rect* out);
void FinApercu();
void TexteNumeroSymbole(ControlHandle control, char* buffer);  // 256 bytes
// The number, from 1, of symbol n among the staff's shown symbols (1 for n below 1).
int32_t NumeroSymboleAffiche(PorteeHandle staff, int32_t n);
// Whether Alt+arrow and the numeric field stop at symbol n (not hidden, no rest on a kind-11
// staff).
bool SymboleNavigable(PorteeHandle staff, int32_t n);

// The marks tab (tab 3), built apart: its fill (row to select or -1), item, read (false keeps
// the tab open, the offending item selected), idle and leave steps.
void RemplitOngletMarques(DialogPtr dialog, int16_t row);
void ItemOngletMarques(DialogPtr dialog, int16_t item, Point where);
bool LitOngletMarques(DialogPtr dialog);
void IdleOngletMarques(DialogPtr dialog);
void QuitteOngletMarques(DialogPtr dialog);
// The text-style dialog on a mark's font, size, face, colour and rotation (text style 6 where
// they are 0), and on its text for kinds 99, 100 and 112; written back when confirmed (size 0
// becomes 12). False when cancelled or without a mark.
bool EditeTexteMarque(MarqueRecord* mark);
// The mark palettes' text-style dialog of the mark they are about to place.
inline bool DialogueStyleMarque(MarqueRecord* mark) {
  if (mark == nullptr) return false;
  return EditeTexteMarque(mark);
}

// Grace-note tab helpers (tab 4): the list (item 17) rebuilt from the entries in use, the
// selected entry shown in items 21-32 and read back.
void ListeNotesAccord(DialogPtr dialog);
void AfficheNoteAccord(DialogPtr dialog);
void LitNoteAccord(DialogPtr dialog);
// The text of the list's row for entry i of the working object.
void TexteNoteAccord(int16_t row, char* buffer, size_t size);
