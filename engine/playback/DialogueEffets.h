// The effects dialog on an effect object of a range list.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The dialog on effect object n of the list; true when accepted.
bool DialogueEffetFX(PartitionHandle score, Handle list, int32_t n);
// Until the dialog is shown: a routine standing for the user (none: cancelled).
void SetDialogueEffetFXHook(bool (*hook)(PartitionHandle score, Handle list, int32_t n));
