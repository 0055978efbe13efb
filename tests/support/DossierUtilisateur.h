// A user data folder of the test's own: XDG_CONFIG_HOME points at a temporary folder holding the
// "Vorlane" folder, and the warnings of the file readers are collected. Retire puts back the
// environment, the file hooks and the installation folders.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/hooks/RappelsFichiers.h"
#include "engine/paths/Dossiers.h"
#include "support/TempFolder.h"

namespace testsupport {

struct DossierUtilisateur {
  TempFolder config;
  std::string dossier;
  std::vector<std::string> avertissements;

  void Installe() {
    const char* avant = std::getenv("XDG_CONFIG_HOME");
    avaitConfig_ = avant != nullptr;
    ancienneConfig_ = avant ? avant : "";
    setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
    dossier = config.MakeFolder("Vorlane");
    Courant() = this;
    RappelsFichiers r{};
    r.avertissement = [](const char* text) { Courant()->avertissements.push_back(text); };
    InstalleRappelsFichiers(r);
  }
  void Retire() {
    InstalleRappelsFichiers(RappelsFichiers{});
    Courant() = nullptr;
    if (avaitConfig_) setenv("XDG_CONFIG_HOME", ancienneConfig_.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    OublieDossiersInstallation();
  }
  std::string Fichier(const std::string& nom) const { return dossier + "/" + nom; }

 private:
  static DossierUtilisateur*& Courant() {
    static DossierUtilisateur* courant = nullptr;
    return courant;
  }
  bool avaitConfig_ = false;
  std::string ancienneConfig_;
};

}  // namespace testsupport
