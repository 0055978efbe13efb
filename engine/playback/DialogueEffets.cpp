#include "engine/playback/DialogueEffets.h"

#include "engine/hooks/Hooks.h"

// Least form: no effects dialog; the dialog hooks' `effetFX` routine stands for the user (none:
//   cancelled).
bool DialogueEffetFX(PartitionHandle score, Handle list, int32_t n) { return GetDialogHooks().effetFX(score, list, n); }

// Least form: no effects dialog; the dialog hooks' `effetsPortee` routine stands for the user
//   (none: cancelled).
bool DialogueEffets(PartitionHandle score, PorteeHandle staff, int16_t n) {
  return GetDialogHooks().effetsPortee(score, staff, n);
}

// Least form: the effects dialog reads its texts from the program's resources; nothing to open
//   or close.
bool OuvreRessourcesEffets() { return true; }

// Least form: the effects dialog reads its texts from the program's resources; nothing to open
//   or close.
void FermeRessourcesEffets() {}
