// Start-of-measure header widths (clef, key and time signature changes), the
// header sign under a position, and fitting a time signature to a duration.
#pragma once

#include <cstdint>

#include "engine/score/Armure.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/PorteeOps.h"

// Engraving spacing settings, in points.
struct EspacementsEntete {
  int16_t clefGap;        // added to the width of a clef
  int16_t keyLead;        // before a key signature
  int16_t keyTail;        // after a key signature
  int16_t timeLead;       // before a time signature
  int16_t timeTail;       // after a time signature
  int16_t accidentalGap;  // between two signs of a key signature
  int16_t naturalGap;     // extra room when a key cancels signs of the previous one
};

void GetEspacementsEntete(EspacementsEntete* out);
void SetEspacementsEntete(const EspacementsEntete* in);

// Header zones under a position.
enum : int16_t {
  ZoneEnteteAucune = 0,
  ZoneEnteteClef = 1,
  ZoneEnteteArmure = 2,
  ZoneEnteteChiffrage = 3,
};

// Width in view units of what `flags` (1 clef, 2 key, 4 time signature) ask to draw.
int32_t LargeurEnteteReglage(PorteeHandle staff, const ArmureRecord* key,
                             const ArmureRecord* previous, int32_t flags,
                             const SignatureMesure* signature);
// Widest header at measure m over the staves, from the settings in effect there.
int32_t LargeurEnteteMesure(PartitionHandle score, int16_t m);
// Widest header over the settings entries that start at m, with their parameter words as flags.
int32_t LargeurEnteteParametreMesure(PartitionHandle score, int16_t m);
// Widest header of the changes stored at m; `view` non-null also asks the current view.
// Forgets the measured clef width.
void ResetLargeurClef();
int32_t LargeurChangementsMesure(PartitionHandle score, const void* view, int16_t m);

int16_t ZoneEnteteAtPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x);
bool EstSurClefEntete(DocumentPartition* doc, PorteeHandle staff, int32_t x);
bool EstSurArmureEntete(DocumentPartition* doc, PorteeHandle staff, int32_t x);
bool EstSurChiffrageEntete(DocumentPartition* doc, PorteeHandle staff, int32_t x);
int16_t GetIndexReglageArmureAtPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x);

// Fits `signature` to a duration starting at tick `debut`; 1 when fitted, 0 otherwise.
int16_t SignatureDepuisDuree(SignatureMesure* signature, int32_t duree, int32_t debut);
