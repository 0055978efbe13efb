/*
 * Finds the copy of a named data file to read, and reads, edits, writes or deletes such files. The
 * choice travels through the current folder: ChoisitCopieFichier leaves it on the folder that
 * holds the chosen copy, and the open by bare name that follows depends on it, so
 * OuvreFichierDonnees wraps both in PushPath and PopPath. Questions, the text editor, error
 * reports and the search for the updates folder go through the hook table.
 */
#include "engine/drawing/FichiersDonnees.h"

#include <cstdio>
#include <cstring>

#include "engine/hooks/RappelsModules.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kMessageEdite = 446;
constexpr int16_t kMessageSupprime = 448;

// With nothing installed, confirme answers no, so editing and deleting stop at once, and
// createPathUpdates fails, so no updates folder is used.
const RappelsFichiersDonnees kDefauts = {
    .confirme = [](int16_t) { return false; },
    .editeTexte = [](const char*, const char*, int16_t, const char*) -> Ptr { return nullptr; },
    .echecEcriture = [](const char*) {},
    .createPathUpdates = [](int16_t*, int32_t*) -> int16_t { return -1; },
};
// Stays across resets: installed once by the shell.
RappelsFichiersDonnees gRappels = kDefauts;

struct EtatFichiersDonnees {
  int32_t idMisesAJour = 0;  // 0 not looked up yet, -1 none
  int16_t volumeMisesAJour = 0;
  int16_t volumeInstallation = kToolkitVolume;
};
EtatFichiersDonnees gDonnees;
// A reset puts idMisesAJour back to 0, so the next lookup asks the hook again.
[[maybe_unused]] const bool kDonneesReset = RegisterStateReset(StateLayer::kEngine, [] { gDonnees = EtatFichiersDonnees{}; });

// The updates folder made current; false when there is none (asked once a run).
bool VaDossierMisesAJour() {
  if (gDonnees.idMisesAJour == 0) {
    int16_t volume = 0;
    int32_t id = 0;
    // Failure is stored as -1 so that it is remembered. An id of 0 kept as it came would read as
    // "not looked up yet" and call the hook again for the next file.
    if (gRappels.createPathUpdates(&volume, &id) != 0 || id <= 0) id = -1;
    gDonnees.idMisesAJour = id;
    gDonnees.volumeMisesAJour = volume;
  }
  return gDonnees.idMisesAJour != -1 && SetCurrentFolderByID(gDonnees.volumeMisesAJour, gDonnees.idMisesAJour) == noErr;
}

// Names only: a separator or ".." would reach outside the chosen folders.
bool NomSimple(const char* name) {
  return name != nullptr && name[0] != 0 && std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr &&
         std::strstr(name, "..") == nullptr;
}

// The install folder (the application folder) as an id.
int32_t IdDossierApplication() {
  int16_t volume = 0;
  int32_t id = 0;
  PushPath("IdDossierApplication");
  // Both calls must succeed; 0 stands for failure. The push and pop around them keep the caller's
  // current folder.
  if (ChangeToStandardFolder(kApplicationFolder) != noErr || GetCurrentVolAndDir(&volume, &id) != noErr) id = 0;
  PopPath("IdDossierApplication");
  return id;
}

}  // namespace

void InstalleRappelsFichiersDonnees(const RappelsFichiersDonnees& table) { InstalleTableHooks(gRappels, table, kDefauts); }
TableHooks TableRappelsFichiersDonnees() { return {"RappelsFichiersDonnees", &gRappels, &kDefauts, sizeof(RappelsFichiersDonnees)}; }

void SetVolumeInstallation(int16_t volume) { gDonnees.volumeInstallation = volume; }

// Moves the current folder even when it returns false, so a caller that needs its own folder must
// save it first.
bool ChoisitCopieFichier(int32_t folderId, const char* name, bool userFirst) {
  // Names with a folder part are refused rather than resolved.
  if (!NomSimple(name)) return false;
  if (userFirst && VaDossierUtilisateur() == noErr && IsRegularFile(name)) return true;
  const int16_t volume = gDonnees.volumeInstallation;
  if (SetCurrentFolderByID(volume, folderId) != noErr || !IsRegularFile(name)) return false;
  // Read while the install folder is still current: VaDossierMisesAJour moves away, and the same
  // bare name then means the other copy.
  const int64_t installe = GetFileModTime(name);
  if (!VaDossierMisesAJour()) {
    SetCurrentFolderByID(volume, folderId);
    return true;
  }
  if (!IsRegularFile(name)) {
    SetCurrentFolderByID(volume, folderId);
    return true;
  }
  // Equal times keep the updates copy: 100 against 100 stays, 99 against 100 goes on to the
  // delete.
  if (GetFileModTime(name) >= installe) return true;
  // Must run before the folder changes back, or the bare name would delete the installed file
  // instead.
  DeleteFileByPath(name);
  SetCurrentFolderByID(volume, folderId);
  return true;
}

std::FILE* OuvreFichierDonnees(int32_t folderId, const char* name) {
  PushPath("");
  std::FILE* f = ChoisitCopieFichier(folderId, name, true) ? OpenFileByPathAlt(name, "rb") : nullptr;
  PopPath("");
  return f;
}

Ptr LitFichierDonnees(const char* name) {
  std::FILE* f = name ? OuvreFichierDonnees(IdDossierApplication(), name) : nullptr;
  if (f != nullptr) {
    const int32_t taille = TailleFichier(f);
    // One byte more than the file for the closing zero; the upper bound keeps taille + 1 within 32
    // bits. An empty file gives a one-byte block holding just the zero.
    Ptr p = taille >= 0 && taille < 0x7FFFFFFF ? IxelNewPtr(taille + 1, FourCC("T224")) : nullptr;
    if (p != nullptr && std::fread(p, 1, static_cast<size_t>(taille), f) == static_cast<size_t>(taille)) {
      p[taille] = 0;
      std::fclose(f);
      return p;
    }
    IxelDisposePtr(p);
    std::fclose(f);
  }
  // Also reached when the name is null, memory runs out or the read comes up short, so callers see
  // empty text for those cases too.
  return IxelNewPtrClear(1, FourCC("T225"));
}

void EditeFichierDonnees(const char* name) {
  if (!gRappels.confirme(kMessageEdite)) return;
  Ptr texte = LitFichierDonnees(name);
  if (texte == nullptr) return;
  Ptr resultat = gRappels.editeTexte(texte, "Geneva", 12, "f2fdfb");
  // The source text is freed before the result is used, so editeTexte must return a block of its
  // own, never texte or a pointer into it. This method then frees that result; null means there is
  // nothing to save.
  IxelDisposePtr(texte);
  if (resultat != nullptr) {
    EcritFichierDonnees(name, resultat);
    IxelDisposePtr(resultat);
  }
}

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
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // because buffered bytes may fail to reach the disk only at that point.
    ok = std::fclose(f) == 0 && ok;
  }
  // A failed write is told, not passed over.
  if (!ok) gRappels.echecEcriture(name);
  return ok;
}
