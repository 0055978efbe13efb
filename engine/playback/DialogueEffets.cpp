#include "engine/playback/DialogueEffets.h"

#include "engine/hooks/DialogHooks.h"

bool DialogueEffetFX(PartitionHandle score, Handle list, int32_t n) { return GetDialogHooks().effetFX(score, list, n); }
