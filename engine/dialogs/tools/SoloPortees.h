// The solo staves dialog (1033): the playing score's staves listed with a keyboard letter each,
// a solo mode that lets only the chosen ones sound, and the transport with its position.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"

// Row i's letter; rows from the 27th on have none.
constexpr const char kLettresSolo[] = "AZERTYUIOPQSDFGHJKLMWXCVBN";

// Runs the dialog on the front document, which starts playing; 0 when it does not open (already
// open, or nothing to play), else 1.
int16_t DialogueSoloPortees();
// Whether a staff gets a row: not of kinds 3 or 4, and not following another staff (link kinds
// 4, 6 and 8).
bool EstPorteeListeeSolo(PorteeHandle staff);
// Solo mode on: a listed staff sounds exactly when its row is chosen; off: as its own stored
// play setting says. Then a following staff takes the sounding state of the staff it follows.
void AppliqueSoloPortees(PartitionHandle score, uint8_t solo);
// AppliqueSoloPortees with the dialog's mode when the dialog is open on that score.
void ActualiseSoloSiOuvert(PartitionHandle score);
// A letter toggles the row of that letter (either case), the space bar clears every row; true
// for both (the key is taken even when no row has the letter), false for any other key and for
// a key with the command modifier.
bool FiltreClavierSolo(DialogPtr dialog, const EventRecord* event);
// Items 9, 10, 12 and 13: the measure, the beat and the minutes and seconds of the play tick
// (in the play order unless the score plays in written order); "--" for a negative tick.
void AfficheTempsSolo(DialogPtr dialog, PartitionHandle score, int32_t tick);
// The tick at which the measure is first reached in the play order; 0 when never.
int32_t GetTempsMesureOrdreJeu(PartitionHandle score, int32_t measure);
// One step of the held rewind (forward false) or forward button in time: a second back or on,
// with the carry into the minutes, never before 0:00.
void PasTempsSolo(int16_t* minutes, int16_t* seconds, bool forward);
// The play position of a step by measure from the shown measure number (from 1): the start of
// the measure before or after it (never before the first) in the play order, plus 2.
int32_t PositionMesureSolo(PartitionHandle score, int16_t shownMeasure, bool forward);
// For tests: the dialog is open, and the chosen state of a staff.
bool EstSoloOuvert();
bool EstPorteeChoisieSolo(int16_t staff);
