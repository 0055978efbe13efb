// Automatic beaming of a staff's events and automatic stem directions.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct SignatureMesure;

// Beams the symbols first..end - 1 (widened to whole chords). autoMode: by the beat groups
// of each measure's signature, else everything of the range within each measure; beam: the
// value written where beaming applies; stems: stem directions are set too.
void LigatureAutoPlage(PorteeHandle staff, int32_t first, int32_t end, bool autoMode, bool beam,
                       bool stems);
// Stem direction of the note (or chord) at n from the staff kind's position callback; rests
// and other symbols are left alone. Returns the index after the symbol or chord.
int32_t HampeSelonPortee(PorteeHandle staff, int32_t n);
// The automatic stem rule over first..end - 1, one direction per beamed group; then the
// ties and slurs of the range are reshaped.
void HampesAutoPlage(PorteeHandle staff, int32_t first, int32_t end);
// Over the whole staff (not plainchant or empty staves), and over every staff of a score.
void HampesAutoPortee(PorteeHandle staff);
void HampesAutoPartition(PartitionHandle score);
// A legato slur starts or ends on a member of n's voice chord (the members around n of the
// same duration and stem side); false when events is not the staff's own array.
bool AccordAvecLiaison(PorteeHandle staff, const EvenementRecord* events, int32_t n);
// Beat-group ends passed t ticks into a measure of the signature.
int32_t CompteGroupesTemps(int32_t t, const SignatureMesure* signature);
// Measure x 128 + the group ends passed in it: equal codes share a beat group.
int32_t CodeGroupeTemps(PartitionHandle score, int32_t t);
// The curve of a slur-shaped tuplet sign, through the shell's curve drawing.
void DessineCourbeNolet(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                        int32_t segments, int32_t thickness);
// The number of a tuplet, through the drawing primitives' tuplet numbers.
float DessineNombreTupletNolet(uint8_t ratio, uint8_t flags, Rect* rect, float x, float y);
