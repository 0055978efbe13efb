// The neck's chord-diagram editor (dialog 1038): a list of diagrams edited one neck at a time,
// fingers placed with the mouse on a drawn fretboard, and the fingering options (dialog 1188).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

constexpr int16_t kDialogueEditeurManche = 1038;
constexpr int16_t kDialogueOptionsDoigte = 1188;

// Runs dialog 1038 on the list at `list` (made, tag 'diag', when null) for the neck: the
// selected index (negative: the editor's last one), the preferred box hidden with
// `hidePreferred`, the neck popup offered with `neckChange`, the final neck stored at `neckOut`
// (may be null). OK returns the selected record's index (-1 none); Cancel puts the list back as
// it was at opening, order included, and returns -1.
int32_t SauveDiagrammesNeck(Handle* list, int32_t neck, int32_t selected, bool hidePreferred, int32_t* neckOut,
                            bool neckChange);
// A new list (tag 'diag') of the records of the first list (skipped when it is the second), the
// second and the third; each may be null.
Handle FusionneListes(Handle first, Handle second, Handle third);
// The library edited for a neck from the editor and written to accguit.dat of the user data
// folder when confirmed: the selected index, -1 when cancelled.
int32_t EditeBibliothequeNeck(int32_t neck, int32_t selected, int32_t* neckOut, bool neckChange);
