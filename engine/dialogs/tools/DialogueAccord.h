// The chord dialog: one chord value typed as a symbol or built from its parts.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/ValeursAccords.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct ArmureRecord;

constexpr int16_t kDialogueAccord = 1039;

// Runs dialog 1039 on the chord (edited in place); true for OK, Cancel leaves it exactly as it
// was. The short form hides the octave and the inversion and leaves the inversion alone; the
// full form sets the literal flag on opening. The listen button shows only with a document.
// Key (null: C major) and naming flags go to the chord's parsing and naming.
bool DialogueAccord(DocumentPartition* doc, PartieAccord* chord, bool shortForm, const ArmureRecord* key,
                    int32_t flags);

// The controls from the chord: radios, the literal box, the octave (Octave - 1) and, with
// preview, item 70 the name built from the parts (literal ignored).
void DefAccordVersDialogue(DialogPtr d, const PartieAccord* chord, bool preview, const ArmureRecord* key,
                           int32_t flags);
// The chord from the controls: root, accidental, intervals, literal flag, symbol and octave;
// the inversion stays as the chord has it.
void DialogueVersDefAccord(DialogPtr d, PartieAccord* chord);
