#include "engine/language/PriseEnCompteRessource.h"

#include <cstdio>
#include <cstring>

#include "engine/language/Langue.h"
#include "engine/language/Messages.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/RessourcesApplication.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/resources/IxelResources.h"

namespace {

// The version of a file given by its path: the file's own when it is already open.
int16_t VersionDuFichier(const char* path) {
  int16_t ref = OpenResFile(path);
  if (ref < 0) return 0;
  int16_t version = GetVersionFichierRessource(ref);
  CloseResFile(ref);
  return version;
}

}  // namespace

bool PriseEnCompteFichierRessource(const char* path, const char* name, int16_t volume, int32_t folder) {
  char chemin[kIxelPathBufferSize], dossier[kIxelPathBufferSize], nom[kIxelPathBufferSize];
  if (path != nullptr) {
    if (std::strlen(path) >= sizeof chemin) return false;
    std::snprintf(chemin, sizeof chemin, "%s", path);
    SplitPath(chemin, dossier, nom);
  } else {
    if (name == nullptr || GetFolderPathByID(volume, folder, dossier) == nullptr) return false;
    std::snprintf(nom, sizeof nom, "%s", name);
    if (std::snprintf(chemin, sizeof chemin, "%s%s", dossier, nom) >= static_cast<int>(sizeof chemin)) return false;
  }
  if (!HasExtension(nom, "rsr") && !HasExtension(nom, "rsrc")) return false;
  PushPath("");
  bool fait = false;
  char version[300];
  char destination[kIxelPathBufferSize + 320];
  if (GetNomDossierRsrcVersion(version, sizeof version) && VaDossierReglagesUtilisateur() == noErr &&
      GetCurrentDirPath(destination, kIxelPathBufferSize) != nullptr) {
    size_t n = std::strlen(destination);
    std::snprintf(destination + n, sizeof destination - n, "%sRsrc/%s/",
                  n > 0 && destination[n - 1] == '/' ? "" : "/", version);
    // A file of another resource version would break the interface: refused.
    int16_t sienne = VersionDuFichier(chemin);
    char question[kTailleTamponChaine + kIxelPathBufferSize];
    // No message of the string lists carries this question.
    std::snprintf(question, sizeof question, "Install the resource file \"%s\" for this version of the program?", nom);
    if (sienne != VersionRessourcesApplication) {
      Rappels().avertissement("This resource file belongs to another version of the program.");
    } else if (Rappels().confirmeTexte(question) && CreeCheminDossier(destination) == noErr) {
      int16_t ouvert = FindResFileByName(nom);
      if (ouvert > 0 && (ouvert == RefLangueFichier1 || ouvert == RefLangueFichier2 || ouvert == RefLangueFichier8))
        FermeRessourcesLangue();
      else if (ouvert != -1)
        CloseResFile(ouvert);
      char cible[sizeof destination + kIxelPathBufferSize];
      std::snprintf(cible, sizeof cible, "%s%s", destination, nom);
      // Copied, not moved: the user's own file stays where it was.
      fait = CopieFichier(chemin, cible);
      // The language files are opened again, now finding the new file first.
      if (fait && LangueProgramme >= 0) SwitchLanguage(LangueProgramme);
      if (fait) {
        char texte[3 * kIxelPathBufferSize];
        std::snprintf(texte, sizeof texte, "Prise en compte du fichier ressource %s ~ %s", dossier, nom);
        Rappels().avertissement(texte);
      }
    }
  }
  PopPath("");
  return fait;
}
