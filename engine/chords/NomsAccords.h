// Chord symbols typed as text.
#pragma once

#include <cstdint>

#include "engine/score/ValeursAccords.h"

struct ArmureRecord;
struct ReglagesNomsAccords;

// Parses a chord symbol (root A to G, an optional '#' or 'b', a known quality, an optional
// "/X" bass) into the chord; false for an empty or unknown name, the chord then untouched.
bool ParseNomAccord(const char* name, const ArmureRecord* key, const ReglagesNomsAccords* naming,
                    PartieAccord* out);
