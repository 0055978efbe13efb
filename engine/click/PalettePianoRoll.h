// Clicks on the micro-icon palette of a piano-roll group: the tool icons and the track
// swatches.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// A click at the window point on the palette of the staff's group (menu: Shift or the
// second button).
void ClicGroupePianoRoll(DocumentPartition* doc, PorteeHandle staff, Point pt, bool menu);
// The edit mode chosen from the palette: off when it already was c; 10 toggles the Divers
// palette's choice, any other mode clears it.
void ChoisitModeMicroIcones(int16_t c);
// The palette images of every piano roll in every document window forgotten and invalidated,
// so that the highlighted tool follows the palettes.
void InvalidePalettesMicroIconesFenetres();
// The hover help of the palette at the window point.
void AideGroupePianoRoll(DocumentPartition* doc, PorteeHandle staff, Point pt);

// The track menu from empty piano-roll space at the window point: the tracks, then the track
// commands of string list 1155 on the staff.
void MenuPistesPianoRoll(DocumentPartition* doc, PorteeHandle staff, Point pt);
// The same commands from a track's swatch.
void MenuPistePianoRoll(DocumentPartition* doc, PorteeHandle staff);
// Track command `item` of list 1155 (from a swatch or from empty space at pt); true when it
// changed the tracks or the range.
bool CommandePistePianoRoll(DocumentPartition* doc, PorteeHandle staff, int16_t item, bool pastille, Point pt);
