#include "app/shell/Demarrage.h"

#include <cstdio>

#include "engine/paths/Dossiers.h"
#include "engine/language/Langue.h"
#include "engine/paths/RessourcesApplication.h"
#include "engine/drawing/JeuxCaracteres.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/files/RappelsFichiers.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelLanguage.h"

namespace {
constexpr int kRessourcesManquantes = 6;
}

int DemarreApplication() {
  char folder[kIxelPathBufferSize];
  if (GetApplicationFolder(folder)) ChangeToFolderPath(folder);
  char message[512] = "";
  int16_t etat = InitDossiersInstallation(message, sizeof message);
  if (etat != kDossiersOK) {
    if (etat == kIdentifiantInstallationVide) std::snprintf(message, sizeof message, "%s", "The installation identifier is empty.");
    std::fprintf(stderr, "%s\n", message[0] ? message : "The installation folders cannot be used.");
    return etat;
  }
  StartToolkitResources();
  InitMenus();
  CreeOffscreenPartage();
  if (!OuvreRessourcesApplication()) return kRessourcesManquantes;
  InitFontNumberPreferences();
  InitFontTable();
  ChargePolicesTrueType();
  InitPoliceMusicale();
  ChargeJeux();
  VaDossierDepart();
  if (!Rappels().modeKiosque() && !OuvreRessourcesLangueDemarrage()) return kRessourcesManquantes;
  return 0;
}

void TermineApplication() { EcritCheminsCfg(); }
