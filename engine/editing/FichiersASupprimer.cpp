#include "engine/editing/FichiersASupprimer.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/files/FichiersApplication.h"
#include "engine/paths/Dossiers.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

constexpr char kListe[] = "ToDelete.txt";
constexpr int kLongueurLigne = 255;

// The resolved path of the folder a getter makes current; false when it cannot be entered.
bool CheminResolu(OSErr (*va)(), char* out, size_t size) {
  char chemin[kIxelPathBufferSize];
  if (va() != noErr || GetCurrentDirPath(chemin, sizeof chemin) == nullptr) return false;
  return ResolvePathFully(chemin, out, size);
}

bool Contient(const char* dossier, const char* chemin) {
  size_t n = std::strlen(dossier);
  while (n > 1 && dossier[n - 1] == '/') --n;
  return n > 0 && std::strncmp(dossier, chemin, n) == 0 && chemin[n] == '/';
}

}  // namespace

void AjouteFichierASupprimer(const char* name) {
  if (name == nullptr) return;
  char dossier[kIxelPathBufferSize];
  if (GetCurrentDirPath(dossier, sizeof dossier) == nullptr) return;
  FILE* f = OuvreFichierApplication(kListe, "a");
  if (f == nullptr) return;
  std::fprintf(f, "%s%s\n", dossier, name);
  std::fclose(f);
}

bool EstDansDossiersProgramme(const char* path) {
  char resolu[kIxelPathBufferSize];
  if (path == nullptr || !ResolvePathFully(path, resolu, sizeof resolu)) return false;
  PushPath("");
  bool dedans = false;
  for (OSErr (*va)() : {VaDossierUtilisateur, VaDossierReglagesUtilisateur}) {
    char dossier[kIxelPathBufferSize];
    if (CheminResolu(va, dossier, sizeof dossier) && Contient(dossier, resolu)) dedans = true;
  }
  PopPath("");
  return dedans;
}

void SupprimeFichiersListes() {
  FILE* f = OuvreFichierApplication(kListe, "r");
  if (f == nullptr) return;
  char ligne[kLongueurLigne];
  while (std::fgets(ligne, sizeof ligne, f) != nullptr) {
    size_t n = std::strlen(ligne);
    if (n > 0 && ligne[n - 1] == '\n') ligne[--n] = 0;
    if (n == 0) continue;
    // Only the program's own files: a listed path elsewhere (or escaping through ".." or a
    // link) is left and logged, since the list is a plain file anyone may have written.
    if (EstDansDossiersProgramme(ligne)) DeleteFileByPath(ligne);
    else if (FileExists(ligne)) EcritJournal("ToDelete.txt: '%s' is outside the program's folders, kept", ligne);
  }
  std::fclose(f);
  PushPath("");
  if (VaDossierUtilisateur() == noErr) DeleteFileByPath(kListe);
  PopPath("");
}
