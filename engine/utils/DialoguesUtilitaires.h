// Engine dialogs and mouse tracking used by the score model.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/prefs/StylesPref.h"
#include "engine/score/PorteeOps.h"

// The text-style dialog: edits the style in place; true when confirmed.
bool ImportTextFileDialog(const char* text, StyleTexte* style, int16_t a, int16_t b, int16_t c,
                          int16_t d, int16_t e, int16_t f, void* g, int16_t h, int16_t i,
                          const char* colours);
// Until the dialog is shown: a routine standing for the user's edit, or none (cancelled).
void SetImportTextFileDialogHook(bool (*hook)(StyleTexte* style));

// Mouse tracking while the button is held: the mouse position, false once released.
bool StillDownWait(Point* mouse);
void TrackUntilRelease();
// Until the mouse is read: the positions the tracking reports, then the release.
void SetSuiviSouris(const Point* positions, int32_t count);

// The drum-kit chooser: the chosen kit, negative when cancelled.
int16_t ChoisitKitPercussion(PartitionHandle score, int16_t kit, void* callback);
