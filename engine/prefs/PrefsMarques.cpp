#include "engine/prefs/PrefsMarques.h"

#include "engine/score/ObjetsPortee.h"

void AppliqueReglagesMarqueUtilisateur(ObjetPortee*, int16_t) {}

void CopiePreferencesAppogiatures(ObjetPortee* o) {
  if (o == nullptr) return;
  o->GraceNoteStdPlayDuration = 32;
  o->GraceNoteStdDisplayDuration = 32;
  o->IsGraceNoteBeamHorizontal = 0;
  o->IsGraceNoteSlur = 1;
  o->IsGraceNoteCrossAlone = 1;
}
