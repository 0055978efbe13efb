/*
 * Keeps a small text table of key, number and value, read from disk on each call with nothing held
 * in memory. File access runs inside DansDossierUtilisateur, so the bare file names resolve in the
 * user data folder. Writing erases the old line before it appends the new one, and erasing
 * rebuilds the table in a second file that then takes the first one's place.
 */
#include "engine/dialoghelpers/JetonsAlertes.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "engine/paths/Dossiers.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

constexpr const char* kFichier = "Token.cfg";
constexpr const char* kCopie = "Token.cfg.new";
constexpr int kCle = 256;

// One line of the file: false at the end. A line that does not hold a key and two
// numbers gives an empty key.
bool LigneSuivante(FILE* f, char* cle, int16_t* numero, int16_t* valeur) {
  char ligne[512];
  if (std::fgets(ligne, sizeof ligne, f) == nullptr) return false;
  // A line longer than the buffer is read to its end here, so that its tail is not taken for a new
  // line on the next call.
  if (std::strchr(ligne, '\n') == nullptr) {
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
    }
  }
  cle[0] = 0;
  short n = 0, v = 0;
  // The width 255 leaves room in kCle for the final zero. A line such as "Mix 3" yields two
  // fields, so its key is emptied.
  if (std::sscanf(ligne, "%255s %hd %hd", cle, &n, &v) != 3) cle[0] = 0;
  *numero = n;
  *valeur = v;
  return true;
}

// Runs `action` with the user data folder current; the folder before is restored.
template <typename F>
auto DansDossierUtilisateur(F action) {
  PushPath("JetonsAlertes");
  VaDossierUtilisateur();
  // The result waits here until the folder is restored, so an action has to return a value.
  auto r = action();
  PopPath("JetonsAlertes");
  return r;
}

}  // namespace

bool LitJetonAlerte(const char* key, int16_t number, int16_t* outValue) {
  if (key == nullptr) return false;
  return DansDossierUtilisateur([&] {
    FILE* f = OpenFileByPath(kFichier, "r");
    if (f == nullptr) return false;
    char cle[kCle];
    int16_t n, v;
    bool trouve = false;
    while (!trouve && LigneSuivante(f, cle, &n, &v)) {
      if (cle[0] != 0 && n == number && strcasecmp(cle, key) == 0) {
        trouve = true;
        if (outValue) *outValue = v;
      }
    }
    std::fclose(f);
    return trouve;
  });
}

void EffaceJetonAlerte(const char* key, int16_t number) {
  if (key == nullptr) return;
  DansDossierUtilisateur([&] {
    FILE* f = OpenFileByPath(kFichier, "r");
    if (f == nullptr) return false;
    FILE* copie = OpenFileByPath(kCopie, "w");
    if (copie == nullptr) {
      std::fclose(f);
      return false;
    }
    char cle[kCle];
    int16_t n, v;
    bool ok = true;
    while (LigneSuivante(f, cle, &n, &v)) {
      // Lines that did not parse are left out of the copy too.
      if (cle[0] == 0 || (n == number && strcasecmp(cle, key) == 0)) continue;
      if (std::fprintf(copie, "%s %d %d\n", cle, n, v) < 0) ok = false;
    }
    std::fclose(f);
    // fclose writes out what is still buffered, so a full disk may show only here.
    if (std::fclose(copie) != 0) ok = false;
    // Token.cfg is replaced only by a complete copy.
    if (ok) {
      DeleteFileByPath(kFichier);
      RenameFileByPath(kCopie, kFichier);
    } else {
      DeleteFileByPath(kCopie);
    }
    return ok;
  });
}

void EcritJetonAlerte(const char* key, int16_t number, int16_t value) {
  // A key with a blank would be read back as two fields, so it is refused before the old line is
  // erased.
  if (key == nullptr || key[0] == 0 || std::strlen(key) >= kCle || std::strpbrk(key, " \t\r\n"))
    return;
  EffaceJetonAlerte(key, number);
  DansDossierUtilisateur([&] {
    FILE* f = OpenFileByPath(kFichier, "a+");
    if (f == nullptr) return false;
    std::fprintf(f, "%s %d %d\n", key, number, value);
    std::fclose(f);
    return true;
  });
}

void EffaceJetonSiPresent(const char* key, int16_t number) {
  if (LitJetonAlerte(key, number, nullptr)) EffaceJetonAlerte(key, number);
}

void EffaceFichierJetons() {
  DansDossierUtilisateur([] { return DeleteFileByPath(kFichier) == 0; });
}

bool FichierJetonsExiste() {
  return DansDossierUtilisateur([] { return static_cast<bool>(FileExists(kFichier)); });
}
