// The chord-name line's cells and the chord services it draws and plays with: the cell
// table of a staff, chord look-up in the document's chords, chord lists keyed by content,
// diagram drawers, the line's analysis from the notes and its chord playback staves.
#pragma once

#include <cstdint>

#include "engine/score/ValeursAccords.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// One cell of a staff's chord-name line (PorteeRecord::chordCache).
struct CelluleAccord {
  int16_t mesure;     // measure index
  int16_t indice;     // index within the measure
  PartieAccord accord;
  int32_t valeur;
  int32_t clavier;    // keyboard diagram reference, negative when none
};

// The staff's cells, built first when missing; *count their number.
const CelluleAccord* CellulesAccords(PorteeHandle staff, int32_t* count);
// True when the cell is in the table (built first when missing).
bool GetCelluleAccord(PorteeHandle staff, int16_t mesure, int16_t indice, CelluleAccord* out);
// Regenerates the staff's chord-name line from the notes when it has one and it is automatic.
void GenereLigneAccords(PartitionHandle score, PorteeHandle staff);
// Appends the record unless one with its key is there; false for a null record or no room.
bool AjouteAccordListe(Handle list, const AccordRecord* chord);
// A fretted chord diagram, or a keyboard diagram, in r.
void DessineDiagrammeAccord(const AccordRecord* chord, const Rect* r);
void DessineDiagrammeClavier(const PartieAccord* chord, const Rect* r);
// Recomputes the chord-name line from the notes of measures first to last.
void AnalyseLigneAccords(PorteeHandle staff, int16_t flag, int32_t first, int32_t last);
// The generated staff that plays the line (kept as a real staff with keep), or null.
PorteeHandle ConstruitPorteeJeuAccords(PorteeHandle staff, bool keep);
// Rebuilds the chord playback staves of the staff's score when it is the one playing.
void RafraichitJeuAccords(PorteeHandle staff);
