/*
 * Gives typed access to the document window fields of the shared general preferences record.
 * Setters store 1 or 0 and getters take any other non-zero value as on; a change stays in memory
 * until the preferences are saved.
 */
#include "engine/prefs/PrefsDocuments.h"

#include "engine/score/ReglagesGeneraux.h"

bool IsPreviensModif() { return ReglagesGeneraux().IsPreviensModif != 0; }
void SetPreviensModif(bool on) { ReglagesGeneraux().IsPreviensModif = on ? 1 : 0; }
bool IsAutoSave() { return ReglagesGeneraux().AutoSave != 0; }
void SetAutoSave(bool on) { ReglagesGeneraux().AutoSave = on ? 1 : 0; }
uint32_t GetTempsPreviensModif() { return static_cast<uint32_t>(ReglagesGeneraux().TempsPreviensModif); }
bool IsTitreCompletDocument() { return ReglagesGeneraux().TitreCompletDocument != 0; }
void SetTitreCompletDocument(bool on) { ReglagesGeneraux().TitreCompletDocument = on ? 1 : 0; }
bool IsZoomAutoLargeur() { return ReglagesGeneraux().ZoomAutoLargeur != 0; }
void SetZoomAutoLargeur(bool on) { ReglagesGeneraux().ZoomAutoLargeur = on ? 1 : 0; }
