/*
 * Loads and saves the default graphic setup through one shared record: reading overwrites what
 * GetGraphicSetupDefaut points to, and writing turns that same record into bytes that replace the
 * file.
 */
#include "app/prefs/GraphicSetupCfg.h"

#include <string>

#include "app/prefs/FichiersPreferences.h"
#include "engine/files/ScoreFiles.h"
#include "engine/files/GraphicSetupFichier.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr const char* kFichier = "GraphicSetup.cfg";

}  // namespace

bool LitGraphicSetup() {
  GraphicSetup* defaut = GetGraphicSetupDefaut();
  InitGraphicSetup(defaut);
  std::string octets;
  if (!LitFichierPreferences(kFichier, &octets)) return false;
  const int32_t taille = octets.size() > 0x7FFFFFFF ? 0 : static_cast<int32_t>(octets.size());
  GraphicSetup lu;
  // Damage is reported but does not change the result: lu still becomes the default and the
  // function returns true.
  if (LitOctetsGraphicSetupCfg(octets.data(), taille, &lu) != kGraphicSetupCfgLu)
    SignaleFichierEndommage(kFichier, octets);
  *defaut = lu;
  return true;
}

bool EcritGraphicSetupCfg() {
  Handle h = OctetsGraphicSetupCfg(GetGraphicSetupDefaut());
  if (h == nullptr) return false;
  const bool ok = EcritFichierPreferences(kFichier, *h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  return ok;
}
