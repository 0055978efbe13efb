#include "engine/drawing/FichiersDonnees.h"

#include <cstdio>
#include <cstring>

#include "engine/hooks/RappelsModules.h"
#include "engine/paths/Dossiers.h"
#include "engine/files/FichiersApplication.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kMessageEdite = 446;
constexpr int16_t kMessageSupprime = 448;

const RappelsFichiersDonnees kDefauts = {
    .confirme = [](int16_t) { return false; },
    .editeTexte = [](const char*, const char*, int16_t, const char*) -> Ptr { return nullptr; },
    .echecEcriture = [](const char*) {},
};
// Stays across resets: installed once by the shell.
RappelsFichiersDonnees gRappels = kDefauts;

// The user's copy, else the file of the install folder.
std::FILE* OuvreFichierDonneesUtilisateur(const char* name) {
  std::FILE* f = OuvreFichierApplication(name, "rb");
  if (f != nullptr) return f;
  PushPath("OuvreFichierDonneesUtilisateur");
  if (ChangeToStandardFolder(kApplicationFolder) == noErr) f = OpenFileExact(name, "rb");
  PopPath("OuvreFichierDonneesUtilisateur");
  return f;
}

}  // namespace

void InstalleRappelsFichiersDonnees(const RappelsFichiersDonnees& table) { InstalleTableHooks(gRappels, table, kDefauts); }
TableHooks TableRappelsFichiersDonnees() { return {"RappelsFichiersDonnees", &gRappels, &kDefauts, sizeof(RappelsFichiersDonnees)}; }

Ptr LitFichierDonnees(const char* name) {
  std::FILE* f = name ? OuvreFichierDonneesUtilisateur(name) : nullptr;
  if (f != nullptr) {
    const int32_t taille = TailleFichier(f);
    Ptr p = taille >= 0 && taille < 0x7FFFFFFF ? IxelNewPtr(taille + 1, FourCC("T224")) : nullptr;
    if (p != nullptr && std::fread(p, 1, static_cast<size_t>(taille), f) == static_cast<size_t>(taille)) {
      p[taille] = 0;
      std::fclose(f);
      return p;
    }
    IxelDisposePtr(p);
    std::fclose(f);
  }
  return IxelNewPtrClear(1, FourCC("T225"));
}

// Least form: the confirmations and the text editor come through `InstalleRappelsFichiersDonnees`;
//   the updates folder is not looked at for the installed file.
void EditeFichierDonnees(const char* name) {
  if (!gRappels.confirme(kMessageEdite)) return;
  Ptr texte = LitFichierDonnees(name);
  if (texte == nullptr) return;
  Ptr resultat = gRappels.editeTexte(texte, "Geneva", 12, "f2fdfb");
  IxelDisposePtr(texte);
  if (resultat != nullptr) {
    EcritFichierDonnees(name, resultat);
    IxelDisposePtr(resultat);
  }
}

// Least form: the confirmations and the text editor come through `InstalleRappelsFichiersDonnees`;
//   the updates folder is not looked at for the installed file.
bool SupprimeFichierDonnees(const char* name) {
  if (!gRappels.confirme(kMessageSupprime)) return false;
  SupprimeFichierApplication(name);
  return true;
}

bool FichierDonneesUtilisateurExiste(const char* name) {
  if (name == nullptr) return false;
  PushPath("FichierDonneesUtilisateurExiste");
  const bool existe = VaDossierUtilisateur() == noErr && FileExists(name);
  PopPath("FichierDonneesUtilisateurExiste");
  return existe;
}

bool EcritFichierDonnees(const char* name, const char* text) {
  if (name == nullptr || text == nullptr) return false;
  std::FILE* f = OuvreFichierApplication(name, "wb");
  bool ok = f != nullptr;
  if (f != nullptr) {
    const size_t n = std::strlen(text);
    ok = std::fwrite(text, 1, n, f) == n;
    ok = std::fclose(f) == 0 && ok;
  }
  // A failed write is told, not passed over.
  if (!ok) gRappels.echecEcriture(name);
  return ok;
}
