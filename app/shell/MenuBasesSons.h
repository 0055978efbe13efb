// The sound-base menu (menu 148, "Sound bank" of the Instruments menu): the automatic choice,
// the installed bases and the commands that reinstall or remove the current one.
#pragma once

#include <cstdint>

// Fills the menu: item 1 checked while "SoundBase.cfg" is missing or empty, one item per
// installed base (the current one checked), a separator, 492 (enabled when the base's
// replacement table was read) and 488.
void ConstruitMenuBases();
// Runs the item of the menu, then loads the base again and rebuilds the menu.
void CommandeMenuBases(int16_t item);
// The replacement dialog behind item 492; false when cancelled.
bool DialogueRemplacementSons();
// The item of the menu whose help describes `item`: every base reads item 4's, the separator
// item 3's, the two commands items 5 and 6; others are left.
int16_t ItemAideBaseSon(int16_t item);
