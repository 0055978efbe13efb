// The symbol clipboard of a score's selection: the 'Selc' extent and the 'Note' list,
// copy, cut, paste and add.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct LoiRecord;
struct ObjetPortee;

// One record of the 'Note' list: the leading fields as stored, then the symbol.
struct NotePressePapiers {
  int16_t portee;          // index of the source staff in its score, 0 for filler rests
  int16_t porteeRelative;  // source staff - first selected staff
  int16_t batterie;        // 1 when the source staff is a drum staff
  int32_t instrument;      // -1: the staff's default instrument plays it
  int16_t loi;             // index of the rule that applies, -1 none
  int16_t reserve;
  int32_t decalage;        // ticks from the selection's start
  EvenementRecord symbole;
  uint8_t aLoi;            // read: a rule record followed
};

// One entry of the paste table ('lcpt').
struct EntreeCollage {
  int16_t porteeRelative;
  uint8_t batterie;
  uint8_t aInstrument;
  int32_t premierDecalage;
  int32_t finMax;
  int32_t remplissage;
  int16_t cible;           // target staff, -1 none
  uint8_t partagePortee;   // pasted into the same staff as the entry before it
};

// Copy: 1. Cut: copy, delete, caret; 1.
int32_t CopieSelectionPressePapiers(PartitionHandle score);
int32_t CoupeSelection(PartitionHandle score);
// Writes one note record to the current stream; a null staff writes index 0 and no slot.
void EcritNotePressePapiers(PorteeHandle staff, const NotePressePapiers* note, const LoiRecord* rule);

// The note-list reader: one list open at a time.
// Makes the handle the read stream and returns its record count; 0 (the handle freed)
// when the signature is not 'Not3' or the list is empty.
int32_t OuvreLectureNotes(Handle h);
int32_t OuvreLectureNotesPressePapiers();
// Reads the next record; false after the last one or on damaged data (the list closed).
bool LitNoteSuivante(PorteeHandle staff, NotePressePapiers* note, ObjetPortee* slot, LoiRecord* rule);
void FermeLectureNotes(bool restore);
// Smallest record offset of the clipboard's symbols (or of a copy of `list`); `span` the
// largest offset + duration minus it. 0 and 0 without symbols.
int32_t LitEtenduePressePapiers(int32_t* span, Handle list);

// Snapping the selection and a time to symbol starts.
void CaleSelectionSurEvenement(PartitionHandle score);
int32_t CaleTempsSurEvenement(PartitionHandle score, int32_t t, int16_t flag);

// Paste and add; 1.
int32_t CollePressePapiers(PartitionHandle score);
int32_t AjoutePressePapiers(PartitionHandle score);
typedef void (*RappelCollage)(PorteeHandle staff, NotePressePapiers* note, int32_t temps, void* arg);
// Replays relative staff `relative` of the open note list into the staff (closing the
// list); false when a symbol was refused.
bool ColleSymbolesPortee(PartitionHandle score, PorteeHandle staff, int16_t relative, int16_t merge,
                         int32_t m0, int32_t span, int32_t* outStart, int32_t* outEnd,
                         RappelCollage callback, void* arg);
// Replays relative staff `source` of the open note list into a drum staff as hits from the
// paste position on the staff's grid (records at their offset less `shift`), closing the
// list; the range widens to what was pasted. False when a hit was refused.
bool ColleNotesBatterie(PartitionHandle score, PorteeHandle staff, int16_t source, int32_t shift, int32_t* rangeStart,
                        int32_t* rangeEnd);
// Adds the notes of relative staff `track` of the open note list to a piano-roll staff one
// after the other from the paste position on its grid (record offsets less `shift`), closing
// the list; stops at the first refused note. The earliest start and latest end widen to
// what was pasted.
void CollePistePianoRoll(PartitionHandle score, PorteeHandle staff, int16_t track, int32_t shift,
                         int32_t* rangeStart, int32_t* rangeEnd);
// The paste table of the clipboard's note list; null without symbols or on damaged data.
// `span` grows to what the realignment needs.
Handle ConstruitTableCollage(PartitionHandle score, int32_t m0, int32_t* span);
void MarqueSymboleColleSelectionne(PorteeHandle staff, NotePressePapiers* note, int32_t temps,
                                   void* arg);
