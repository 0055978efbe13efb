// Engine dialogs and mouse tracking used by the score model.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/prefs/StylesPref.h"
#include "engine/links/TextStyleRecord.h"
#include "engine/score/PorteeOps.h"

// The text-style dialog: edits the style in place; true when confirmed.
bool ImportTextFileDialog(const char* text, StyleTexte* style, int16_t a, int16_t b, int16_t c,
                          int16_t d, int16_t e, int16_t f, void* g, int16_t h, int16_t i,
                          const char* colours);
// Until the dialog is shown: a routine standing for the user's edit, or none (cancelled).
void SetImportTextFileDialogHook(bool (*hook)(StyleTexte* style));

// Mouse tracking while the button is held: the mouse position, false once released.
// Without set positions (SetSuiviSouris with none) the real mouse is read.
bool StillDownWait(Point* mouse);
void TrackUntilRelease();
// Until the mouse is read: the positions the tracking reports, then the release.
void SetSuiviSouris(const Point* positions, int32_t count);

// The drum-kit chooser: the chosen kit, negative when cancelled.
int16_t ChoisitKitPercussion(PartitionHandle score, int16_t kit, void* callback);

// What the text dialog edits besides the text.
struct OptionsTexteDialogue {
  TextStyleRecord style;
  int16_t angle;
  uint8_t transparent;
  int32_t vue;
};
// The text-editing dialog on a text: the edited text (a pointer the caller frees with
// IxelDisposePtr) or null when cancelled; the options are edited in place.
char* EditeTexteDialogue(const char* title, PartitionHandle score, const char* text,
                         OptionsTexteDialogue* options);
// Until the dialog is shown: a routine standing for the user's edit, or none (cancelled).
void SetEditeTexteDialogueHook(char* (*hook)(const char* text, OptionsTexteDialogue* options));
