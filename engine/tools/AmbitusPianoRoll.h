// Pitch range of a staff in the piano-roll view, shared by the staves of a multi-staff
// group, with its two red markers at the left of the roll.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"
#include "engine/stafftypes/StaffTypes.h"

// What the markers need of the roll's geometry.
struct GeometriePianoRoll {
  int32_t origine;       // vertical origin of the roll
  float echelle;         // pixels per semitone
  int16_t hautVisible;   // visible part: haut <= y < bas
  int16_t basVisible;
  int16_t xBornes;       // the marker column
};

// The x of the marker column from the roll's column, the header width and the icon size.
int16_t ColonneBornesAmbitus(int32_t colonne, int32_t largeurEntete, bool grandesIcones);
// The range from the notes (at least 12 semitones), copied to the group; 0.
int32_t AmbitusDepuisNotes(PorteeHandle staff);
void ElargitAmbitus(PorteeHandle staff, int32_t pitch);
void CopieAmbitusGroupe(PorteeHandle staff);
void DessineBornesAmbitus(PorteeHandle staff, const GeometriePianoRoll* g);
// 0 in the upper marker, 1 in the lower, -1 elsewhere.
int32_t ToucheBornesAmbitus(PorteeHandle staff, const GeometriePianoRoll* g, Point pt);
