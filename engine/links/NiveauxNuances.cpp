/*
 * Maps loudness levels to the fixed dynamics kinds 3 to 17 and back through one preferences table,
 * and gives a dynamics record its starting state. InitNuance zeroes the record and writes its
 * kind, then hands over to InitNiveauNuance, which reads the kind back from the record and fills
 * the fields that depend on it.
 */
#include "engine/links/NiveauxNuances.h"

#include <cstring>

#include "engine/score/ReglagesGeneraux.h"
#include "engine/stream/EnregistrementsNatifs.h"

int32_t TypeNuancePourNiveau(int32_t level) {
  const int16_t* table = ReglagesGeneraux().TablePredefNuances;
  // The first match wins, so the table has to rise for the nearest level above to be found: were
  // it to begin 20, 40, 60, level 50 would give kind 5.
  for (int32_t i = 0; i < kNbNuancesPredefinies; ++i)
    if (table[i] >= level) return 3 + i;
  return 10;
}

int32_t NiveauTypeNuance(int32_t kind) {
  if (kind < 3 || kind > 17) return 100;
  return ReglagesGeneraux().TablePredefNuances[kind - 3];
}

void InitNuance(NuanceRecord* record, int32_t kind) {
  if (record == nullptr) return;
  std::memset(record, 0, sizeof *record);
  record->Type = kind;
  record->IsPlayed = 1;
  record->ValeurNuance32 = 0x3FFFFFFF;  // passes 1-30
  record->titleStyle.font = 20;
  record->titleStyle.face = 3;
  record->titleStyle.size = 12;
  record->AppliedTo = (kind == 23 || kind == 24) ? 2 : 1;
  record->IsPrinted = 1;
  InitNiveauNuance(record);
}

void InitNiveauNuance(NuanceRecord* record) {
  if (record == nullptr) return;
  const int32_t kind = record->Type;
  record->TempoCurvePoint1 = 33;
  record->TempoCurvePoint2 = 66;
  record->EchelleNuance = 100;
  if (kind == 1) {
    record->StartValue = 50;
    record->EndValue = 100;
  } else if (kind == 2) {
    record->StartValue = 100;
    record->EndValue = 50;
  } else if (kind >= 3 && kind <= 17) {
    // EndValue is not written for a fixed mark and keeps what it held.
    record->StartValue = static_cast<int16_t>(NiveauTypeNuance(kind));
  } else if (kind == 22) {
    record->TempoReferenceNote = 40320;
    record->TempoAlignment = 1;
    record->IsTempoDrawLine = 0;
    StyleTexte style{};
    GetStylePref(15, &style);
    record->titleStyle.font = style.font;
    record->titleStyle.face = static_cast<uint8_t>(style.face);
    record->titleStyle.size = style.size;
    record->titleStyle.red = style.red;
    record->titleStyle.green = style.green;
    record->titleStyle.blue = style.blue;
  } else if (kind == 24) {
    record->StartValue = 0;
  } else {
    record->StartValue = 100;
  }
}
