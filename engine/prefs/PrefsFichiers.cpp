/*
 * Gives access to the file settings held in the shared general preferences record. Most are plain
 * fields; the temporary folder pairs a flag with a path, and the copy block size is corrected on
 * reading.
 */
#include "engine/prefs/PrefsFichiers.h"

#include <cstdio>

#include "engine/score/ReglagesGeneraux.h"

int16_t GetNbSauvegardes() { return ReglagesGeneraux().IsCreateBak; }
void SetNbSauvegardes(int16_t n) { ReglagesGeneraux().IsCreateBak = n; }
bool IsCompacteSave() { return ReglagesGeneraux().IsCompacteSave != 0; }
void SetCompacteSave(bool on) { ReglagesGeneraux().IsCompacteSave = on ? 1 : 0; }
bool IsRestaurePositionsFenetres() { return ReglagesGeneraux().PositionFenetre != 0; }
void SetRestaurePositionsFenetres(bool on) { ReglagesGeneraux().PositionFenetre = on ? 1 : 0; }
bool IsReouvreFenetres() { return ReglagesGeneraux().Autoload != 0; }
void SetReouvreFenetres(bool on) { ReglagesGeneraux().Autoload = on ? 1 : 0; }
// The field is a signed 16-bit one, so 40000 is stored as -25536; the unsigned cast brings 40000
// back.
int32_t GetVersionSauvegarde() { return static_cast<uint16_t>(ReglagesGeneraux().VersionOstinelSave); }
void SetVersionSauvegarde(int32_t version) { ReglagesGeneraux().VersionOstinelSave = static_cast<int16_t>(version); }
bool IsSauveSousDossierDocument() { return ReglagesGeneraux().SaveAsInPlace != 0; }
void SetSauveSousDossierDocument(bool on) { ReglagesGeneraux().SaveAsInPlace = on ? 1 : 0; }

const char* GetDossierTemporairePrefere() {
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  // The flag wins over the stored path. A chosen path is returned as a pointer into the record, so
  // the next change of folder alters it.
  return r.dossierTmpStd != 0 ? "" : r.nomDossierTemp;
}

void SetDossierTemporairePrefere(const char* path) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  const bool standard = path == nullptr || path[0] == 0;
  r.dossierTmpStd = standard ? 1 : 0;
  std::snprintf(r.nomDossierTemp, sizeof r.nomDossierTemp, "%s", standard ? "" : path);
}

// The floor applies here and not in the setter: a stored 0 or 5000 reads as 16384, while 20000 is
// returned as it is.
int32_t GetTailleBlocCopie() {
  const int32_t taille = ReglagesGeneraux().tailleBufferNumerique;
  return taille < 16384 ? 16384 : taille;
}
void SetTailleBlocCopie(int32_t size) { ReglagesGeneraux().tailleBufferNumerique = size; }
