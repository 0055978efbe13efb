// Pitch range of a piano-roll staff, shared by the staves of its group, with its two handles
// beside the keyboard; the group's settings and the document queries of the piano roll.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"
#include "engine/stafftypes/StaffTypes.h"

struct ReglagesPianoRoll;

// What the handles need of the roll's geometry.
struct GeometriePianoRoll {
  int32_t origine;       // vertical origin of the roll
  float echelle;         // pixels per semitone
  int16_t hautVisible;   // visible part: haut <= y < bas
  int16_t basVisible;
  int16_t xBornes;       // the handle column
};

// The x of the handle column from the roll's column, the header width and the icon size.
int16_t ColonneBornesAmbitus(int32_t colonne, int32_t largeurEntete, bool grandesIcones);
// The staff's own geometry in window units, the handles on the notes area's left edge.
GeometriePianoRoll GeometriePoigneesPlage(PorteeHandle staff);
// The range from the group's notes (at least 12 semitones), copied to the group; nothing
// when the group holds no notes.
void PlageSurAmbitus(PorteeHandle staff);
// Widens the range to the pitch when it lies outside.
void EtendPlage(PorteeHandle staff, int32_t pitch);
void CopiePlageGroupe(PorteeHandle staff);
// The same three under the range markers' own names; the first returns 0.
inline int16_t AmbitusDepuisNotes(PorteeHandle staff) {
  PlageSurAmbitus(staff);
  return 0;
}
inline void ElargitAmbitus(PorteeHandle staff, int32_t pitch) {
  EtendPlage(staff, pitch);
}
inline void CopieAmbitusGroupe(PorteeHandle staff) {
  CopiePlageGroupe(staff);
}
// The handles drawn and hit-tested on the given geometry, the staff's own when g is null.
void DessineBornesAmbitus(PorteeHandle staff, const GeometriePianoRoll* g);
void DessinePoigneesPlage(PorteeHandle staff);
// 0 in the upper handle, 1 in the lower, -1 elsewhere.
int32_t ToucheBornesAmbitus(PorteeHandle staff, const GeometriePianoRoll* g, Point pt);
int32_t CherchePoigneePlage(DocumentPartition* doc, PorteeHandle staff, Point pt);
// Drags the handle under the window point while the button is down; false when none is there.
bool GlissePoigneePlage(DocumentPartition* doc, PorteeHandle staff, Point pt);

// First piano-roll staff of the document's score, null when none.
PorteeHandle GetPorteePianoRoll(DocumentPartition* doc);
// The score has staves, all piano-roll or tempo staves.
bool EstPartitionPianoRoll(DocumentPartition* doc);
// rollFollowLeft of the first piano-roll staff, 0 when none.
uint8_t GetDefilementPianoRoll(DocumentPartition* doc);
// The display settings (the six flags, the background, the line widths and the four colours)
// from one record to another.
void CopieReglagesAffichagePianoRoll(const ReglagesPianoRoll& from, ReglagesPianoRoll& to);
// The group head's display settings copied to every staff of the group.
void CopieReglagesPianoRollGroupe(PorteeHandle staff);
// The velocity view on or off for every staff of the group.
void SetModeValeursGroupe(PorteeHandle staff, bool on);
