// Staff and selection commands: selecting the score, playing values, ornaments, object
// slots, instruments on the clipboard, extreme notes and nudging.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Selects every shown staff over the whole score; the staff count.
int32_t SelectionneToutePartition(DocumentPartition* doc);

// Played length (percent) of the first selected note, 100 when none; onset delay of the
// first selected symbol, 0 when none.
int16_t GetLongueurJoueeSelection(PartitionHandle score);
void SetLongueurJoueeSelection(PartitionHandle score, int16_t value);
int16_t GetDecalageDebutSelection(PartitionHandle score);
void SetDecalageDebutSelection(PartitionHandle score, int16_t value);
void RazJeuSelection(DocumentPartition* doc);

// Ties and slurs of the selection turned above or below (undo label 146).
void SetSensLiaisonsSelection(DocumentPartition* doc, bool above);
// Splits the joined symbols of the selection back, or else joins the selected notes with
// the following notes of their pitch (messages 645 and 646 tell why a join stopped).
void JointOuSepareSelection(PartitionHandle score);
// Automatic beaming of the selected symbols of the notation staves; 1.
int32_t LigatureAutoSelection(PartitionHandle score, int16_t mode);
// Over each selected staff in view: the automatic stems of the selected symbols recomputed,
// and the range beamed again (all options on) when a stem turned.
void LigatureAutoZoneSelection(PartitionHandle score);
// Notes above the pitch get stems up, the others stems down.
void SepareVoixAuPitch(DocumentPartition* doc, PorteeHandle staff, int16_t pitch);

// Written-out ornaments of the selection, of a whole staff or of the score.
void ReconnaitOrnementsSelection(PartitionHandle score);
void ReconnaitOrnementsPortee(PorteeHandle staff);
void ReconnaitOrnementsPartition(PartitionHandle score);
// Clears the chord-note entries (chordNotes 1) or frees the data of the selected symbols'
// slots.
void RetireObjetsSelection(DocumentPartition* doc, int16_t chordNotes);

// The score's instruments on the clipboard ('INST'); 1.
int32_t CopieInstrumentsPressePapiers(PartitionHandle score);
// The clipboard's instruments in a new handle ('inst'); null without 'INST' data.
Handle LitInstrumentsPressePapiers();
// Frees that handle with the samples its records hold.
void LibereInstrumentsPressePapiers(Handle instruments);
bool PressePapiersContientInstruments();

// Selects the highest (or lowest) note of the selection or of the shown staves; 1 when found.
int32_t MontreNoteExtreme(DocumentPartition* doc, int16_t highest);

// A note whose sounding pitch lies outside its instrument's playable range.
struct NoteHorsTessiture {
  int16_t staff;  // index in the score
  int32_t index;  // symbol index
};
// The notes outside their ranges over the selected staves and time range (every staff when
// nothing is selected), on normal staves whose instrument has a range.
std::vector<NoteHorsTessiture> NotesHorsTessiture(PartitionHandle score);
// Message 486 with the count, then "\r(" and the names of the staves that hold the notes
// (the short name when the name is empty) joined by ", " and ")"; at most 255 bytes.
std::string TexteNotesHorsTessiture(PartitionHandle score, const std::vector<NoteHorsTessiture>& notes);
// Message 487 when every note lies inside its range; otherwise dialog 1156, which colours the
// notes outside (undo label 160) or selects them one by one.
void VerifieTessitures(DocumentPartition* doc);
// Draws the item's frame in the highlight colour of that dialog.
void DessineCadreItemSelection(struct DialogRecord* dialog, int16_t item);
// Aligns the selected objects (mode 0 left, 1 right, 2 top, 3 bottom, 4 horizontal centre,
// 5 vertical centre; top, bottom and horizontal centre staff by staff); 1.
int32_t AligneObjetsSelection(DocumentPartition* doc, int16_t mode);
// Moves the selected objects, and the individually selected symbols' heads and rests, by
// dx and dy points; 1.
int32_t DeplaceObjetsSelection(DocumentPartition* doc, int16_t dx, int16_t dy);
