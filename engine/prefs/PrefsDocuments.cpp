#include "engine/prefs/PrefsDocuments.h"

namespace {
constexpr PrefsDocuments kDefauts = {false, false, 54000, false, true};
PrefsDocuments gPrefs = kDefauts;
}  // namespace

PrefsDocuments& GetPrefsDocuments() { return gPrefs; }
void ResetPrefsDocuments() { gPrefs = kDefauts; }

// Least form: held in memory with their defaults; not read from or written to "GENERAL.CFG".
bool IsPreviensModif() { return gPrefs.previensModif; }
// Least form: held in memory with their defaults; not read from or written to "GENERAL.CFG".
bool IsAutoSave() { return gPrefs.autoSave; }
// Least form: held in memory with their defaults; not read from or written to "GENERAL.CFG".
uint32_t GetTempsPreviensModif() { return gPrefs.tempsPreviensModif; }
// Least form: held in memory with their defaults; not read from or written to "GENERAL.CFG".
bool IsTitreCompletDocument() { return gPrefs.titreComplet; }
// Least form: held in memory with their defaults; not read from or written to "GENERAL.CFG".
bool IsZoomAutoLargeur() { return gPrefs.zoomAutoLargeur; }
void SetZoomAutoLargeur(bool on) { gPrefs.zoomAutoLargeur = on; }
