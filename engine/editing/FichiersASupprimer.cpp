#include "engine/editing/FichiersASupprimer.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

constexpr char kListe[] = "ToDelete.txt";
constexpr size_t kLongueurEntree = 254;  // longest entry a line may hold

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

// Reads one whole line without its line feed; false at the end of the file. A line longer
// than an entry is read to its end and reported too long, its start left in out.
bool LitLigne(FILE* f, char* out, size_t size, bool* tropLongue) {
  size_t n = 0;
  *tropLongue = false;
  int c = std::getc(f);
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = std::getc(f)) {
    if (n + 1 < size) out[n++] = static_cast<char>(c);
    else *tropLongue = true;
  }
  out[n] = 0;
  return true;
}

}  // namespace

void AjouteFichierASupprimer(const char* name) {
  if (name == nullptr) return;
  char dossier[kIxelPathBufferSize];
  if (GetCurrentDirPath(dossier, sizeof dossier) == nullptr) return;
  // An entry longer than a line is read is refused: it would come back cut.
  if (std::strlen(dossier) + std::strlen(name) > kLongueurEntree || std::strchr(name, '\n') != nullptr) return;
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
  char ligne[kLongueurEntree + 1];
  bool tropLongue = false;
  while (LitLigne(f, ligne, sizeof ligne, &tropLongue)) {
    // Lines are taken whole: the pieces of an over-long line are no entries.
    if (ligne[0] == 0 || tropLongue) continue;
    // Only the program's own files, named by absolute paths: a listed path elsewhere (or
    // escaping through ".." or a link) is left and logged, since the list is a plain file
    // anyone may have written.
    if (ligne[0] == '/' && EstDansDossiersProgramme(ligne)) DeleteFileByPath(ligne);
    else if (FileExists(ligne)) EcritJournal("ToDelete.txt: '%s' is outside the program's folders, kept", ligne);
  }
  std::fclose(f);
  PushPath("");
  if (VaDossierUtilisateur() == noErr) DeleteFileByPath(kListe);
  PopPath("");
}
