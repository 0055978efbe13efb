// Stem attachment on a head, accidental columns of a chord, the extra notes a symbol plays
// and the grace-note test of the staff drawing.
#pragma once

#include <cstdint>
#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"
#include "engine/stafftypes/HampesCrochets.h"

// Gap in points between an accidental and its note head.
extern int16_t EcartAlteration;

// Vertical offset (screen units) from a head's centre line to where its stem meets it.
float DecalageHampeForme(uint8_t shape, bool stemDown, bool inverted);

// One chord note's accidental: x where it would go (the head's left), y its vertical place;
// y = kSansAlteration marks an entry without an accidental or already placed.
struct PositionAlteration {
  float x;
  float y;
};
constexpr float kSansAlteration = 2147483648.0f;
// Gives every accidental a column x, the first column at the smallest x and each further one
// to its left; lineSpacing in the units of x and y.
void PlaceColonnesAlterations(PositionAlteration* list, int32_t count, float lineSpacing);

// One extra note of a symbol: a grace note or an ornament note.
struct NoteSupplementaire {
  int16_t index;        // grace-note entry, -1 for an ornament note
  int16_t pitchOffset;
  uint8_t divider, accidental, inChord, parenthesis;
  int16_t couleur;      // palette index
};
// The grace and ornament notes of symbol n (at time t) before and after it, 16 at most each;
// steps (may be null) count the notes not chorded with the one before. True when any.
bool CollecteNotesSupplementaires(PorteeHandle staff, int32_t n, int32_t time, bool withOrnaments,
                                  int16_t* countBefore, int16_t* countAfter,
                                  NoteSupplementaire* before, NoteSupplementaire* after,
                                  int16_t* stepsBefore, int16_t* stepsAfter);

// Index of the grace note of event n under the staff position, negative when none.
int32_t TesteNoteAccordAtPoint(PorteeHandle staff, int32_t time, const LongRect* vertical,
                               bool stemDown, int32_t offset, int32_t n,
                               const EvenementRecord* ev, int16_t slot, const void* position,
                               int32_t value);
