#include "app/shell/CourrierSupport.h"

#include <cstdio>
#include <cstring>

#include "engine/files/FichiersApplication.h"
#include "engine/files/FichiersCfg.h"
#include "engine/paths/Dossiers.h"
#include "toolkit/core/StateResets.h"

namespace {

constexpr const char* kFichierInternet = "Internet.cfg";

struct ReglagesInternet {
  char adresse[256] = "";
  bool copieAMoi = false;
};
ReglagesInternet gInternet;
void ResetReglagesInternet() { gInternet = ReglagesInternet{}; }
[[maybe_unused]] const bool kReglagesInternetReset = RegisterStateReset(StateLayer::kUpper, ResetReglagesInternet);

bool LitCleInternet(const char* mot) {
  if (std::strcmp(mot, "EMail") == 0) CfgLitChaine(gInternet.adresse, sizeof gInternet.adresse);
  else if (std::strcmp(mot, "CopyToSelf") == 0) gInternet.copieAMoi = CfgLitEntier() != 0;
  return true;
}

}  // namespace

// Least form: no dialog and no mail: nothing is sent.
bool DialogueCourrierSupport(const char*, const char*) { return false; }

void LitReglagesInternet() {
  gInternet.adresse[0] = 0;
  if (VaDossierUtilisateur() != noErr) return;
  FILE* f = OuvreFichierApplication(kFichierInternet, "rb");
  if (f == nullptr) return;
  FILE* avant = CfgOuvreFichier(f);
  if (CfgChercheCle("DebutInternet", nullptr)) CfgChercheCle("FinInternet", LitCleInternet);
  CfgOuvreFichier(avant);
  std::fclose(f);
}

bool EcritReglagesInternet() {
  if (VaDossierUtilisateur() != noErr) return false;
  FILE* f = OuvreFichierApplication(kFichierInternet, "wb");
  if (f == nullptr) return false;
  FILE* avant = CfgOuvreFichier(f);
  bool ok = CfgDebutSection("DebutInternet");
  ok = CfgEcritChaine("EMail", gInternet.adresse) && ok;
  ok = CfgEcritEntier("CopyToSelf", gInternet.copieAMoi ? 1 : 0) && ok;
  ok = CfgFinSection("FinInternet") && ok;
  CfgOuvreFichier(avant);
  return std::fclose(f) == 0 && ok;
}

const char* GetAdresseCourrier() { return gInternet.adresse; }
void SetAdresseCourrier(const char* address) {
  std::snprintf(gInternet.adresse, sizeof gInternet.adresse, "%s", address ? address : "");
}
bool GetCopieAMoi() { return gInternet.copieAMoi; }
void SetCopieAMoi(bool on) { gInternet.copieAMoi = on; }
