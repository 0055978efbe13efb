// Staves split by the instruments of their playing rules: a hidden standard staff for the notes
// that keep the staff's instrument and one hidden staff per rule with its own instrument
// (origin 4, made before playback), or the same split as real staves (the editing command).
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct LoiRecord;
struct ObjetPortee;

constexpr int32_t kOrigineLois = 4;
constexpr int16_t kLoiStandard = -2;  // loiGeneree of the standard staff

// Splits every staff that has rules and notes and was not split since RazMarquesEclatement;
// rebuilds the slur links, marks the score and recomputes the hidden flags. False on failure.
bool GenerePorteesLois(PartitionHandle score);
void SupprimePorteesLois(PartitionHandle score);
// The split as the score starts playing: staves of an earlier split go, then every playing
// staff of origin 0 with notes and a rule naming an instrument of its own is split, and muted
// while its staves play (they keep its play switch). False when a split failed: its staves go
// and the staff plays as it is.
bool EclatePorteesLoisLecture(PartitionHandle score);
void RazMarquesEclatement(PartitionHandle score);
// The split of one staff; `generated`: hidden staves of origin 4, else real staves replacing it.
bool EclatePorteeParLois(PartitionHandle score, PorteeHandle staff, bool generated);
// One rule's effects on a note copy and its object record; false when the rule's object
// template does not apply.
bool AppliqueLoiNote(const LoiRecord* rule, ObjetPortee* object, EvenementRecord* copy, const EvenementRecord* note);
// Whether a rule's object template changes anything: marks, a set group or a grace note.
bool ModeleObjetApplicable(const ObjetPortee& rule);
// The note (and a copy of its object record when given) into the target staff at the time.
bool InsereNoteGeneree(const EvenementRecord* note, const ObjetPortee* object, PorteeHandle target, int32_t time);
