/*
 * Links the program to an external recognition program through small text files and a folder path
 * cached in one state record. The installed program is looked for once, and the answer and its
 * folder are kept until the state reset; the launch step relies on that folder. Recognized scores
 * arrive as a command file that is loaded whole, split into name and folder pairs, opened one by
 * one and then deleted. The movie and media functions are fixed answers that touch no state.
 */
#include "app/shell/Reconnaissance.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/shell/CommandesFichier.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTailleLigne = 257;  // 255 characters, the line feed and the zero
constexpr uint8_t kPasCherche = 255;

// One record for the whole link, so the registered reset can put everything back by assigning a
// fresh value: search not done, link off, folder empty.
struct EtatReconnaissance {
  uint8_t etat = kPasCherche;  // 1 installed, 0 not found
  bool lienActif = false;
  // Filled once the folder named in the path file could be entered, even if the program then
  // proves not to be in it; etat alone tells whether it was found.
  char dossier[kIxelPathBufferSize] = "";  // the recognition program's folder
};
EtatReconnaissance gReconnaissance;

void OublieReconnaissance() { gReconnaissance = EtatReconnaissance{}; }
const bool kReconnaissanceReset = RegisterStateReset(StateLayer::kUpper, OublieReconnaissance);

void OteFinLigne(char* ligne) {
  const size_t n = std::strlen(ligne);
  // The test on n comes first because n - 1 would wrap round on an empty string.
  if (n > 0 && (ligne[n - 1] == '\n' || ligne[n - 1] == '\r')) ligne[n - 1] = 0;
}

// One line of the text from pos, as the settings line reader gives it: it ends at the first
// control character; a following different one belongs to the same line end.
bool LigneTexte(const char* texte, int32_t taille, int32_t* pos, char* ligne) {
  // With "a\r\nb" the first call gives "a" and steps over both end characters, the second gives
  // "b". With "a\r\rb" the two ends are equal, so an empty line comes between them.
  int32_t k = 0;
  if (*pos >= taille) {
    ligne[0] = 0;
    return false;
  }
  while (*pos < taille && static_cast<uint8_t>(texte[*pos]) > 0x0D && k < kTailleLigne - 2) ligne[k++] = texte[(*pos)++];
  ligne[k] = 0;
  if (*pos < taille && static_cast<uint8_t>(texte[*pos]) <= 0x0D) {
    const char fin = texte[(*pos)++];
    if (*pos < taille && static_cast<uint8_t>(texte[*pos]) <= 0x0D && texte[*pos] != fin) (*pos)++;
  }
  return true;
}

}  // namespace

const char* MediaPeut(const char* capability) {
  return capability != nullptr && strcasecmp(capability, "MediaCanManageImages") == 0 ? "Yes" : nullptr;
}

int16_t LanceApplication(const char*, const char*) { return -1; }

// The movie functions never read their parameters, which is why a null record is harmless.
void InitialiseFilm(FilmScript*) {}
void CreeFichierFilm(const char*, FilmScript*) {}
void FermeFilm(FilmScript*) {}
void PrepareFilm(FilmScript*) {}
void ArreteFilm(FilmScript*) {}
void DemarreFilm(FilmScript*) {}
void IdleFilm(FilmScript*) {}
void SetVolumeFilm(FilmScript*, int16_t) {}
void GetVolumeFilm(FilmScript*) {}
void SetTempsFilm(FilmScript*, double) {}
void GetTempsFilm(FilmScript*) {}
double GetDureeFilm(FilmScript*) { return 0.0; }
void GetCadreFilm(FilmScript*) {}
void SetCadreFilm(FilmScript*, const void*) {}
void EstTexteFilm(FilmScript*) {}
int16_t EstSonFilm(FilmScript*) { return 0; }
int16_t EstVideoFilm(FilmScript*) { return 0; }
int16_t ChoisitCompressionSon(FilmScript*) { return 0; }
int16_t GetCompressionSon(FilmScript*) { return 0; }
int16_t ImportePisteFilm(FilmScript*) { return 0; }
void ExportePisteFilm(FilmScript*) {}
void AjouteTexteFilm(FilmScript*) {}
int16_t EnleveTextesFilm(FilmScript*) { return 0; }
int16_t EnleveSonsFilm(FilmScript*) { return 0; }
void EnleveVideoFilm(FilmScript*, double, double) {}
void AjouteImageFilm(FilmScript*) {}
int16_t ValideFilm(FilmScript*) { return 0; }
void ChoisitEffetFilm(FilmScript*) {}
int16_t AjouteEffetFilm(FilmScript*) { return 0; }
int16_t EnleveEffetsFilm(FilmScript*) { return 0; }
int16_t AttacheFilmDialogue(FilmScript*) { return 0; }

void EcritFichierLienReconnaissance() {
  char application[kIxelPathBufferSize] = "";
  GetApplicationPath(application);
  const char* nom = std::strrchr(application, '/');
  // "/x/prog" gives "prog"; a path without a slash is taken whole.
  nom = nom ? nom + 1 : application;
  char depart[kIxelPathBufferSize] = "";
  GetCheminDepart(depart);
  int16_t volume = 0;
  int32_t id = 0;
  // The start folder must be current before the volume is asked for, since the query answers for
  // the current folder.
  VaDossierDepart();
  GetCurrentFolder(&volume, nullptr, &id);
  if (FILE* f = OuvreFichierApplication(kFichierLienReconnaissance, "w")) {
    std::fprintf(f, "%s\r%d\r%s\r", nom, volume, depart);
    std::fclose(f);
  }
  VaDossierDepart();
}

// Independent of whether the program was found; only the state reset turns it off again.
void ActiveLienReconnaissance() { gReconnaissance.lienActif = true; }

bool LienReconnaissancePret() {
  if (gReconnaissance.etat != kPasCherche) return gReconnaissance.etat == 1;
  // Set before the search, so each early way out counts as "not found" and is remembered: a
  // program installed later is noticed only after a state reset.
  gReconnaissance.etat = 0;
  FILE* f = OuvreFichierApplication(kFichierCheminReconnaissance, "r");
  if (f == nullptr) return false;
  char ligne[kTailleLigne] = "", dossier[kTailleLigne] = "";
  int16_t volume = 0;
  int32_t id = 0;
  // The order of the three lines is fixed: volume, folder path, folder number. A number that
  // cannot be parsed leaves its variable at 0.
  LitLigneFichier(f, ligne, kTailleLigne);
  std::sscanf(ligne, "%hd", &volume);
  LitLigneFichier(f, dossier, kTailleLigne);
  OteFinLigne(dossier);
  LitLigneFichier(f, ligne, kTailleLigne);
  std::sscanf(ligne, "%d", &id);
  std::fclose(f);
  PushPath("LienReconnaissancePret");
  // An empty path with number 0 names no folder, so it is refused even if the call succeeds.
  if (SetCurrentFolderPathOrID(dossier, id) == noErr && (dossier[0] != 0 || id != 0)) {
    GetCurrentFolderPath(gReconnaissance.dossier);
    // The slash is added only when missing: "/a" gives "/a/Glimmet.exe" and "/" gives
    // "/Glimmet.exe".
    const std::string programme = std::string(gReconnaissance.dossier) +
                                  (std::strlen(gReconnaissance.dossier) > 0 &&
                                           gReconnaissance.dossier[std::strlen(gReconnaissance.dossier) - 1] == '/'
                                       ? ""
                                       : "/") +
                                  kProgrammeReconnaissance;
    if (FILE* p = OpenFileByPath(programme.c_str(), "rb")) {
      std::fclose(p);
      gReconnaissance.etat = 1;
    }
  }
  PopPath("LienReconnaissancePret");
  return gReconnaissance.etat == 1;
}

// The folder comes from LienReconnaissancePret, which must have succeeded first. As
// LanceApplication answers -1 here, this ends in the warning and false.
bool LanceReconnaissance() {
  PushPath("LanceReconnaissance");
  VaDossierDepart();
  ChangeToFolderPath(gReconnaissance.dossier);
  const int16_t resultat = LanceApplication(kProgrammeReconnaissance, "");
  PopPath("LanceReconnaissance");
  if (resultat != 0) {
    char texte[128];
    std::snprintf(texte, sizeof texte, "Can't locate %s", kProgrammeReconnaissance);
    Avertissement(nullptr, 1, texte);
    return false;
  }
  return true;
}

void VerifieCommandeReconnaissance() {
  if (gReconnaissance.lienActif) OuvreFichiersReconnus();
}

void LitCommandeReconnaissance(const char* texte, int32_t taille, bool (*ouvre)(const char*)) {
  int32_t pos = 0;
  char nom[kTailleLigne], dossier[kTailleLigne];
  for (;;) {
    // LigneTexte empties the line at the end of the text, which ends the loop; an empty line
    // inside the text does not.
    if (!LigneTexte(texte, taille, &pos, nom) && nom[0] == 0) break;
    // The folder line is read before the name is judged, so a rejected name still uses up its pair
    // and the next pair stays aligned.
    LigneTexte(texte, taille, &pos, dossier);
    // A bare name only: a name with a folder part could reach outside the listed folder.
    if (nom[0] == 0 || dossier[0] == 0 || std::strchr(nom, '/') != nullptr) continue;
    const size_t n = std::strlen(dossier);
    const std::string chemin = std::string(dossier) + (dossier[n - 1] == '/' ? "" : "/") + nom;
    // The result of ouvre is ignored: a score that fails to open does not stop the ones after it.
    if (IsRegularFile(chemin.c_str())) ouvre(chemin.c_str());
  }
}

void OuvreFichiersReconnus() {
  PushPath("OuvreFichiersReconnus");
  const bool trouve = VaDossierUtilisateur() == noErr && IsRegularFile(kFichierCommandeReconnaissance);
  Handle texte = trouve ? ChargeFichierEnMemoire(kFichierCommandeReconnaissance) : nullptr;
  PopPath("OuvreFichiersReconnus");
  if (texte == nullptr) return;
  // The parser holds a plain pointer into the block while documents are being opened, so the block
  // must not move until it is disposed of.
  HLock(texte);
  LitCommandeReconnaissance(*texte, IxelGetHandleSize(texte), OuvreFichierNouvelleFenetre);
  IxelDisposeHandle(texte);
  PushPath("OuvreFichiersReconnus");
  // The file is deleted by its bare name, so the user folder has to be made current again after
  // the first PopPath. Deleting it keeps the next check from opening the same scores twice.
  const bool efface = VaDossierUtilisateur() == noErr && DeleteFileByPath(kFichierCommandeReconnaissance) == 0;
  PopPath("OuvreFichiersReconnus");
  if (!efface) {
    char message[160];
    std::snprintf(message, sizeof message, "Can't delete Glimmet Scan batch file '%s'", kFichierCommandeReconnaissance);
    Avertissement(nullptr, 1, message);
  }
}

void EffaceCommandeReconnaissance() { SupprimeFichierApplication(kFichierCommandeReconnaissance); }
