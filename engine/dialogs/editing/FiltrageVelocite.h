// The velocity filtering dialog (1157) of an instrument that plays digital sounds: the range
// of velocities its four filters span and the filters themselves, with test notes at the
// softest and the loudest velocity.
#pragma once

#include "engine/score/InstrumentRecord.h"
#include "toolkit/dialogs/IxelDialogs.h"

constexpr int16_t kDialogueFiltrageVelocite = 1157;

// The dialog on the instrument; true when confirmed with OK. Cancel puts the instrument's
// digital-sound settings back as they were.
bool DialogueFiltrageVelocite(InstrumentRecord* instrument);
// Copies the dialog's values into the instrument record.
void LitDialogueFiltrageVelocite(DialogPtr dialog, InstrumentRecord* instrument);
