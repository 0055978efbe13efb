#include "engine/playback/DialogueEffets.h"

#include "engine/hooks/DialogHooks.h"

// Least form: no effects dialog; the dialog hooks' `effetFX` routine stands for the user (none:
//   cancelled).
bool DialogueEffetFX(PartitionHandle score, Handle list, int32_t n) { return GetDialogHooks().effetFX(score, list, n); }
