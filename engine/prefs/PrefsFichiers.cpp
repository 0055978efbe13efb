#include "engine/prefs/PrefsFichiers.h"

#include <string>

namespace {
int16_t gNbSauvegardes = 1;
bool gCompacte = false;
bool gRestaureFenetres = true;
int32_t gVersion = 0;
bool gSousDossierDocument = false;
std::string gDossierTemporaire;
int32_t gBlocCopie = 1 << 20;
}  // namespace

int16_t GetNbSauvegardes() { return gNbSauvegardes; }
void SetNbSauvegardes(int16_t n) { gNbSauvegardes = n; }
bool IsCompacteSave() { return gCompacte; }
bool IsRestaurePositionsFenetres() { return gRestaureFenetres; }
void SetRestaurePositionsFenetres(bool on) { gRestaureFenetres = on; }

namespace {
bool gReouvreFenetres = true;
}
bool IsReouvreFenetres() { return gReouvreFenetres; }
void SetReouvreFenetres(bool on) { gReouvreFenetres = on; }
void SetCompacteSave(bool on) { gCompacte = on; }
int32_t GetVersionSauvegarde() { return gVersion; }
void SetVersionSauvegarde(int32_t version) { gVersion = version; }
bool IsSauveSousDossierDocument() { return gSousDossierDocument; }
void SetSauveSousDossierDocument(bool on) { gSousDossierDocument = on; }
const char* GetDossierTemporairePrefere() { return gDossierTemporaire.c_str(); }
void SetDossierTemporairePrefere(const char* path) { gDossierTemporaire = path ? path : ""; }
int32_t GetTailleBlocCopie() { return gBlocCopie < 16384 ? 16384 : gBlocCopie; }
void SetTailleBlocCopie(int32_t size) { gBlocCopie = size; }
