// Events of piano-roll staves.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The piano-roll view's members of kind 11: the staff body (PorteeOps slot 1), one symbol
// (slot 7), the edit action (slot 10) and one key of the keyboard (false when not drawn).
void DessineCorpsPianoRollVue(PorteeHandle staff, const Rect* area, int32_t xNotes, const Rect* clip,
                              int32_t startTime, int32_t scoreStart);
int32_t DessineSymbolePianoRollVue(PorteeHandle staff, int32_t x, int32_t measureX, EvenementRecord* events,
                                   int32_t time, int32_t n, int32_t count, int32_t measure, int16_t link,
                                   int32_t option1, int32_t option2);
int32_t ActionPianoRollVue(PorteeHandle staff, int32_t x, int32_t y, int32_t n, char key, EvenementRecord* ev,
                           uint8_t* consumed, int32_t* mark, bool noPopup);
bool DessineTouchePianoRoll(PorteeHandle staff, int16_t pitch);

// The piano-roll staff's settings dialog; true when confirmed.
bool DialogueReglagesPianoRoll(PorteeHandle staff);
