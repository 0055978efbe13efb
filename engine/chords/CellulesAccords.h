// The chord-name line's cells and the chord services it draws and plays with: the cell
// table of a staff, chord look-up in the document's chords, chord lists keyed by content,
// diagram drawers, the line's analysis from the notes and its chord playback staves.
#pragma once

#include <cstdint>

#include "engine/score/ValeursAccords.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// One chord-symbol place of a staff's chord-name line, in line order (PorteeRecord::chordCache,
// allocation tag 'ccal').
#pragma pack(push, 1)
struct EntreeAccordPortee {
  int32_t temps;          // the place's time in ticks from the score's start
  int16_t mesure;         // measure index
  int16_t syllabe;        // index of the syllable within the measure's text
  PartieAccord accord;    // the parsed chord, its name the symbol without tags; RootNote 255 unread
  int16_t hauteurs[7];    // the chord's pitches, ended by -1
  int16_t octave;         // octave tag in force (4 by default)
  int16_t renversement;   // inversion tag, -1 none
  int16_t arpege;         // arpeggio delay in force
  uint8_t extension;      // the syllable was ended by "_"
};
#pragma pack(pop)

// RappelsLigneAccords, the line's builders: engine/hooks/RappelsModules.h.

// The staff's entries, the cache built first when missing; *count their number.
const EntreeAccordPortee* CellulesAccords(PorteeHandle staff, int32_t* count);
// True when the entry of that measure and syllable is in the cache (built first when missing).
bool GetCelluleAccord(PorteeHandle staff, int16_t mesure, int16_t indice, EntreeAccordPortee* out);
// The first entry whose time lies in [time, time + length] (length 0 or more), or whose time
// is not before `time` (negative length); 1 when found, else 0.
int16_t GetEntreeAccordAuTemps(PorteeHandle staff, int32_t time, int32_t length, EntreeAccordPortee* out);
// Regenerates the staff's chord-name line from the notes when it has one and it is automatic.
void GenereLigneAccords(PartitionHandle score, PorteeHandle staff);
// Appends the record unless one with its key is there; false for a null record or no room.
bool AjouteAccordListe(Handle list, const AccordRecord* chord);
// The diagram drawings: engine/diagrams/DessinDiagrammes.h.
// Chooses the voicings of the line's syllables first..last - 1 (0, 99999 the whole line) and
// writes them back as slash basses; with flag set only normalises the tags and removes them.
void AnalyseLigneAccords(PorteeHandle staff, int16_t flag, int32_t first, int32_t last);
// The generated staff that plays the line (kept as a real staff with keep), or null.
PorteeHandle ConstruitPorteeJeuAccords(PorteeHandle staff, bool keep);
// The generated chord staves of every staff of origin 0 (the staves regenerated).
void ConstruitPorteesJeuAccords(PartitionHandle score);
// Rebuilds the chord playback staves of the staff's score when it is the one playing.
void RafraichitJeuAccords(PorteeHandle staff);
