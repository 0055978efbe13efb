// The jukebox window's score view (item 21): the embedded player showing the selected entry
// beside the list, shown and hidden with the compact switch, the separator dragged, the list
// collapsed and expanded; the list options dialog; whether the player plays for the jukebox.
// Main thread only.
#pragma once

#include <cstdint>

#include "toolkit/dialogs/IxelDialogs.h"

struct JukeboxList;

constexpr int16_t kDialogueOptionsJukebox = 6112;
constexpr int16_t kLargeurListeRepliee = 32;
constexpr int16_t kLargeurListeMin = 280;

// The entry's score loaded into the player; false when its file is missing or does not load.
bool ChargeEntreeLecteur(int16_t index);
void DessineVuePartitionJuke(DialogPtr dialog, int16_t item);
// The player closed with the window: the next drawing of the view loads the selected entry.
void OublieEntreeVuePartitionJuke();
// Shows or hides the score view (the window widened to the full width or narrowed to the
// list width).
void BasculeVuePartitionJuke();
// With the score view shown, a window that leaves it under 200 pixels beside the list is widened
// (to the full width, else the list width plus 400, within the screen).
void ElargitPourVuePartitionJuke();
// The list width while the separator follows the mouse.
void GlisseSeparateurJuke();
// The list width the separator gives for a drag of dx from start in a window that wide: at most
// the width less 32, at least 280 (280 winning in a narrower window).
int16_t LargeurSeparateurJuke(int16_t start, int16_t dx, int16_t windowWidth);
// Key L with the score view shown: the list collapsed to 32 pixels or given back its width.
void ReplieListeJuke();
// The two list options (double-click opens, the second one) in dialog 6112; true on OK.
bool DialogueOptionsJuke(JukeboxList* list);
// The player plays the jukebox's score: its document is the playback's current score.
bool IsLectureJukebox();
// The score view's keyboard: shown while the window is open, the player is attached to it
// and shows its keyboard. The notes light and release its keys (safe from the playback timer).
bool IsJukeboxClavierVisible();
void JukeboxNoteClavierOn(int16_t channel, int16_t pitch, int16_t velocity);
void JukeboxNoteClavierOff(int16_t channel, int16_t pitch, bool released);
void JukeboxRazClavier();
