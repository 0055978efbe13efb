// The copy-mode dialog: fifteen options, one bit each of the copy-mode preference.
#pragma once

#include <cstdint>

// Dialog 1176: boxes 3 to 17 checked from the saved mask; a click with Shift or Command gives
// every box the clicked box's new state. OK stores the boxes into both masks and saves the
// preferences; true for OK.
bool DialogueModeCopierColler();
// The pop-up of the fifteen options at the mouse, each checked from the saved mask; the one
// chosen is toggled into both masks and the preferences saved. True when one was chosen.
bool PopupModeCopierColler();
