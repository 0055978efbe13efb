/*
 * Reads and sets the centimetre flag kept in the general settings.
 */
#include "engine/prefs/UnitesLongueur.h"

#include "engine/score/ReglagesGeneraux.h"

bool IsCm() { return ReglagesGeneraux().IsCm != 0; }
void SetIsCm(bool cm) { ReglagesGeneraux().IsCm = cm ? 1 : 0; }
