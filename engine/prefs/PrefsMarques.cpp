#include "engine/prefs/PrefsMarques.h"

#include "engine/score/ObjetsPortee.h"

// Least form: does nothing ("MarksUserSetting.dat" is not read).
void AppliqueReglagesMarqueUtilisateur(ObjetPortee*, int16_t) {}

// Least form: copies fixed values 32, 32, 0, 1, 1; the user's preferences are missing.
void CopiePreferencesAppogiatures(ObjetPortee* o) {
  if (o == nullptr) return;
  o->GraceNoteStdPlayDuration = 32;
  o->GraceNoteStdDisplayDuration = 32;
  o->IsGraceNoteBeamHorizontal = 0;
  o->IsGraceNoteSlur = 1;
  o->IsGraceNoteCrossAlone = 1;
}
