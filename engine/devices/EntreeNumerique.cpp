/*
 * Keeps the digital input settings in one global record and moves them between memory and a text
 * section of InputDigit.cfg. Reading copies the text into a handle, makes it the cfg functions'
 * current one and walks it key by key; the key reader finds the record to fill through a shared
 * pointer that is set for the length of the walk. Writing builds the text in an empty handle and
 * then replaces the file in the user's folder. Both directions put the earlier cfg handle back
 * before they dispose of their own.
 */
#include "engine/devices/EntreeNumerique.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/devices/CapturePcm.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/FichiersCfg.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
namespace entreenumerique {

constexpr const char* kFichier = "InputDigit.cfg";

ReglagesEntreeNumerique Defaut() {
  ReglagesEntreeNumerique r{};
  ReglagesEntreeNumeriqueDefaut(&r);
  return r;
}
ReglagesEntreeNumerique gReglages = Defaut();
void ResetReglages() { gReglages = Defaut(); }
[[maybe_unused]] const bool kReglagesReset = RegisterStateReset(StateLayer::kEngine, ResetReglages);

// The record LitCle writes to. It has to be set before the first key is read, since LitCle
// dereferences it at once.
ReglagesEntreeNumerique* gCible = nullptr;
[[maybe_unused]] const bool kEntreeNumeriqueCibleReset =
    RegisterStateReset(StateLayer::kEngine, [] { gCible = nullptr; });

// The keys between "DebugInputCfgDigit" and "FinInputCfgDigit".
bool LitCle(const char* cle) {
  ReglagesEntreeNumerique& r = *gCible;
  // False ends the caller's inner loop, which then looks for another block. An unknown key matches
  // no branch and returns true, so the walk goes on past it.
  if (std::strcmp(cle, "FinInputCfgDigit") == 0) return false;
  // The low byte alone is kept: 256 is stored as 0, 257 as 1.
  if (std::strcmp(cle, "IsAGC") == 0) r.IsAGC = static_cast<uint8_t>(CfgLitShort() & 0xFF);
  else if (std::strcmp(cle, "Stereo") == 0) r.Stereo = static_cast<uint8_t>(CfgLitShort() & 0xFF);
  else if (std::strcmp(cle, "Gain") == 0) r.Gain = CfgLitEntier();
  else if (std::strcmp(cle, "sampleRate") == 0) r.sampleRate = CfgLitEntier();
  else if (std::strcmp(cle, "Delai") == 0) r.Delai = CfgLitShort();
  else if (std::strcmp(cle, "nbBits") == 0) r.nbBits = static_cast<int16_t>(CfgLitEntier());
  else if (std::strcmp(cle, "name") == 0) {
    char valeur[256];
    CfgLitChaine(valeur, sizeof valeur);
    // The name is unescaped first and then cut to 255 bytes plus the terminator.
    std::snprintf(r.name, sizeof r.name, "%s", DesechappeChaineCfg(valeur, true).c_str());
  }
  return true;
}

}  // namespace entreenumerique
}  // namespace

using namespace entreenumerique;

ReglagesEntreeNumerique* GetReglagesEntreeNumerique() { return &gReglages; }

void ReglagesEntreeNumeriqueDefaut(ReglagesEntreeNumerique* out) {
  if (out == nullptr) return;
  *out = ReglagesEntreeNumerique{};
  out->IsAGC = 1;
  out->Gain = 32000;
  out->Stereo = 1;
  out->Delai = 0;
  // 44100 << 16 is 2890137600, above the int32_t maximum, hence the unsigned shift. The field then
  // holds -1404829696, and a reader must take it as unsigned to get the rate back.
  out->sampleRate = static_cast<int32_t>(44100u << 16);
  out->nbBits = 16;
}

bool LitTexteConfigurationEntreeNumerique(const char* text, int32_t size, ReglagesEntreeNumerique* r) {
  // A size of 0 is accepted: the handle stays empty, no block is found and the result is false.
  if (text == nullptr || size < 0 || r == nullptr) return false;
  Handle h = IxelNewHandle(size, FourCC("icfg"));
  if (h == nullptr) return false;
  if (size > 0) std::memcpy(*h, text, static_cast<size_t>(size));
  Handle avant = CfgOuvreHandle(h);
  gCible = r;
  bool lu = false;
  // Every block fills the same record, so a key repeated in a later block wins and a key found in
  // none keeps the caller's value.
  while (CfgChercheCle("DebugInputCfgDigit", nullptr)) {
    lu = true;
    char cle[128];
    while (CfgLitMot(cle, sizeof cle) && LitCle(cle)) {
    }
  }
  gCible = nullptr;
  // Put back before the disposal, or the cfg functions would stay on a freed handle.
  CfgOuvreHandle(avant);
  IxelDisposeHandle(h);
  return lu;
}

void LitConfigurationEntreeNumerique() {
  // Defaults first, so that a missing file or a missing key leaves a defined value.
  gReglages = Defaut();
  FILE* f = OuvreFichierApplication(kFichier, "rb");
  if (f == nullptr) return;
  std::string texte;
  char bloc[4096];
  // Stops once 1 MiB is held, which full blocks reach after 256 rounds, so the size fits the
  // int32_t below.
  for (size_t n; (n = std::fread(bloc, 1, sizeof bloc, f)) > 0 && texte.size() < (1u << 20);) texte.append(bloc, n);
  std::fclose(f);
  LitTexteConfigurationEntreeNumerique(texte.data(), static_cast<int32_t>(texte.size()), &gReglages);
}

std::string TexteConfigurationEntreeNumerique(const ReglagesEntreeNumerique& r) {
  Handle h = IxelNewHandle(0, FourCC("icfg"));
  if (h == nullptr) return {};
  Handle avant = CfgOuvreHandle(h);
  CfgDebutSection("DebugInputCfgDigit");
  CfgEcritEntier("IsAGC", r.IsAGC);
  CfgEcritLong("Gain", r.Gain);
  CfgEcritEntier("Stereo", r.Stereo);
  CfgEcritEntier("Delai", r.Delai);
  CfgEcritLong("sampleRate", r.sampleRate);
  CfgEcritLong("nbBits", r.nbBits);
  CfgEcritChaine("name", EchappeChaineCfg(r.name).c_str());
  CfgFinSection("FinInputCfgDigit");
  CfgEcritCar('\n');
  CfgOuvreHandle(avant);
  // The length comes from the handle, not from a terminator.
  std::string texte(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  return texte;
}

bool EcritConfigurationEntreeNumerique() {
  const std::string texte = TexteConfigurationEntreeNumerique(gReglages);
  bool ok = false;
  SafeReplace r{};
  if (VaDossierUtilisateur() == noErr && BeginSafeReplace(&r, kFichier)) {
    ok = std::fwrite(texte.data(), 1, texte.size(), r.file) == texte.size();
    // Finish stands on the left of && so that it runs after a short write too and is told of the
    // failure.
    ok = FinishSafeReplace(&r, ok) && ok;
  }
  return ok;
}
