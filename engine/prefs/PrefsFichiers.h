// Settings that the score files read: backups ("IsCreateBak"), compact save, the version
// written ("VersionOstinelSave"), the temporary folder and the copy block size
// ("tailleBufferNumerique"), fields of the general preferences.
#pragma once

#include <cstdint>

int16_t GetNbSauvegardes();  // number of backups kept, 0 none
void SetNbSauvegardes(int16_t n);
bool IsCompacteSave();
void SetCompacteSave(bool on);
int32_t GetVersionSauvegarde();  // 0: the current version
void SetVersionSauvegarde(int32_t version);
// "SaveAsInPlace": saving under a new name proposes the document's own folder.
bool IsSauveSousDossierDocument();
void SetSauveSousDossierDocument(bool on);
// The folder chosen for temporary files; "" for the standard one.
const char* GetDossierTemporairePrefere();
void SetDossierTemporairePrefere(const char* path);
// Windows reopen where their document was saved. Default: on.
bool IsRestaurePositionsFenetres();
void SetRestaurePositionsFenetres(bool on);
// The windows of the last run reopen at start (AUTOLOAD.CFG). Default: on.
bool IsReouvreFenetres();
void SetReouvreFenetres(bool on);
int32_t GetTailleBlocCopie();  // never below 16384
void SetTailleBlocCopie(int32_t size);
