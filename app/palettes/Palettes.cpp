/*
 * Keeps two tablature values, unchecked and starting at 0, behind setters and getters, and answers
 * fixed values for two options.
 */
#include "app/palettes/Palettes.h"

bool OptionPaletteTablature() { return false; }

uint8_t OptionPalette27 = 0;
uint8_t StyleCourantPaletteNotes() { return 0; }

namespace {
int16_t gPosCase = 0, gCordeCase = 0;
}

void SetPosCaseTablature(int16_t value) { gPosCase = value; }
void SetCordeCaseTablature(int16_t value) { gCordeCase = value; }
int16_t GetPosCaseTablature() { return gPosCase; }
int16_t GetCordeCaseTablature() { return gCordeCase; }
