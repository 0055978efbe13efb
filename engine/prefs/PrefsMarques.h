// User settings for marks and grace notes.
#pragma once

#include <cstdint>

struct MarqueRecord;
struct ObjetPortee;

// The grace-note defaults last read from the grace-note tab of the symbol properties dialog
// (process-wide; 32, 32, 0, 1, 0 until then).
struct PreferencesAppogiatures {
  // Standard play duration, 1..512: kept 16-bit, as a signed byte would turn 200 into -56.
  int16_t dureeJeu = 32;
  uint8_t dureeAffichage = 32;  // standard display duration (a power of two)
  uint8_t ligatureHorizontale = 0;
  uint8_t liaison = 1;
  uint8_t barreeSeule = 0;
};
const PreferencesAppogiatures& GetPreferencesAppogiatures();
void SetPreferencesAppogiatures(const PreferencesAppogiatures& p);
void ResetPreferencesAppogiatures();
// Copies the user's grace-note preferences into the slot.
void CopiePreferencesAppogiatures(ObjetPortee* o);

// A mark record whose reference byte is 16 or stem byte is 2 takes the preferred reference or
// stem of its mark number (microtonal accidentals: reference 32, offset minus the accidental's
// width, stem 0). Numbers with no preference (not 0 to 112 nor an accidental) stay as they are.
void ResoutPlacementMarque(MarqueRecord* mark);
// The record takes the preferred offsets of its mark number (the low bytes of the table's).
void AppliqueDecalageMarque(MarqueRecord* mark);
