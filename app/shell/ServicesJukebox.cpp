/*
 * Fills three callback tables with the shell's dialogs, save question, menu refresh and file
 * opening, then hands one each to the jukebox, album and online library windows. The save and open
 * callbacks share one path: a dialog yields a name, which is then joined to the current folder.
 * That join must directly follow the dialog, because it relies on the folder being current at that
 * moment.
 */
#include "app/shell/ServicesJukebox.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/filedialogs/FileDialogs.h"
#include "app/shell/Alertes.h"
#include "app/shell/CommandesFichier.h"
#include "app/shell/Menus.h"
#include "jukebox/FenetreAlbum.h"
#include "online/userspace/FenetreDrel.h"
#include "jukebox/FenetreJukebox.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// The chosen name joined to the folder the dialog made current.
bool CheminDansDossierCourant(const char* name, char* path, size_t size) {
  char dossier[1024] = "";
  GetCurrentFolderPath(dossier);
  const size_t n = std::strlen(dossier);
  // The slash is added only where it is lacking: "/a" with "b" gives "/a/b", and "/" with "b"
  // gives "/b". An empty folder leaves the name as it is.
  const std::string chemin = std::string(dossier) + (n > 0 && dossier[n - 1] != '/' ? "/" : "") + name;
  // The size includes the closing zero, so a path of exactly that many characters is refused. The
  // caller's buffer is then left as it was, never cut short.
  if (chemin.size() >= size) return false;
  std::memcpy(path, chemin.c_str(), chemin.size() + 1);
  return true;
}

// The path is read as well as written: its last component is the name proposed, so it must hold a
// string on entry. Cancelling leaves it unchanged.
bool DemandeSauvegardeJuke(const char*, char* path, size_t size) {
  char nom[1024];
  const char* base = std::strrchr(path, '/');
  std::snprintf(nom, sizeof nom, "%s", base != nullptr ? base + 1 : path);
  if (!AskSaveFileName(nom, sizeof nom, FourCC("JUKE"))) return false;
  return CheminDansDossierCourant(nom, path, size);
}

bool DemandeOuvertureJuke(const char*, const char* extensions, char* path, size_t size) {
  char nom[1024] = "";
  if (!AskOpenFileName(nom, sizeof nom, extensions, nullptr, FourCC("JUKE"))) return false;
  return CheminDansDossierCourant(nom, path, size);
}

// Choices are added after whatever the vector already holds. The list ends with a null pointer and
// is released once its names are copied into strings.
bool DemandeFichiersJuke(const char* extensions, std::vector<std::string>* paths) {
  char** choix = AskFileNames(extensions, nullptr, kFileKindCurrentFolder);
  if (choix == nullptr) return false;
  for (char** p = choix; *p != nullptr; ++p) paths->emplace_back(*p);
  DisposeStandardPaths(choix);
  return true;
}

bool DemandeDossierJuke(const char*, char* path, size_t size) { return AskFolderName(path, size); }

// A new window is tried only when activating an already open document fails.
bool OuvrePartitionJuke(const char* path) { return ActiveDocumentDeChemin(path) || OuvreFichierNouvelleFenetre(path); }

bool OuvreAvecApplicationJuke(const char* path) { return IxelLaunchDocument(path) != 0; }

}  // namespace

void InstalleServicesJukeboxShell() {
  ServicesFenetreJukebox s{};
  s.demandeSauvegarde = DemandeSauvegardeJuke;
  s.demandeOuverture = DemandeOuvertureJuke;
  s.demandeFichiers = DemandeFichiersJuke;
  s.demandeDossier = DemandeDossierJuke;
  s.ouvrePartition = OuvrePartitionJuke;
  s.ouvreAvecApplication = OuvreAvecApplicationJuke;
  s.questionSauvegarde = DemandeSauvegarde;
  s.metAJourMenus = MetAJourMenus;
  InstalleServicesFenetreJukebox(s);
  ServicesFenetreAlbum a{};
  a.demandeSauvegarde = DemandeSauvegardeJuke;
  a.demandeOuverture = DemandeOuvertureJuke;
  a.metAJourMenus = MetAJourMenus;
  InstalleServicesFenetreAlbum(a);
  ServicesFenetreDrel drel{};
  drel.demandeOuverture = [](const char* extensions, char* path, size_t size) {
    return DemandeOuvertureJuke(nullptr, extensions, path, size);
  };
  drel.demandeEnregistrement = [](const char* proposed, char* path, size_t size) {
    // The save callback takes its proposal from the path buffer, so the name is copied there
    // first. The test skips a copy of the buffer onto itself, which snprintf does not allow.
    if (proposed != path) std::snprintf(path, size, "%s", proposed);
    return DemandeSauvegardeJuke(nullptr, path, size);
  };
  drel.demandeDossier = [](char* path, size_t size) { return AskFolderName(path, size); };
  InstalleServicesFenetreDrel(drel);
}
