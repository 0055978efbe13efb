// A tiny folder sound base written through the engine's bank writer: a 440 Hz sine sample
// recorded at key 69 with a loop (sound 0), a sound whose template borrows sound 0's (100), a
// sound whose samples lie in its "%05d.rsd" file (800), one drum key (20036) and a sound whose
// template names a missing sample (900).
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/paths/Dossiers.h"
#include "engine/samples/BaseSons.h"
#include "engine/samples/EcritureBanque.h"

namespace testsupport {

inline EnteteEchantillon EnteteSinus(int32_t count) {
  EnteteEchantillon h{};
  h.flags = kEchantillonPlain;
  h.bits = 16;
  h.rate = 44100u << 16;
  h.octetA = 69;
  h.octetB = 127;
  h.valeurs[0] = 100;
  h.valeurs[1] = 100 + 44100 / 440 * 10;
  h.valeurs[2] = count;
  return h;
}

inline std::vector<int16_t> Sinus(int32_t count) {
  std::vector<int16_t> v(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) v[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(12000 * std::sin(2 * M_PI * 440 * i / 44100.0)));
  return v;
}

inline std::vector<uint8_t> Dgig(int16_t reference, std::vector<int16_t> ids) {
  SampleTemplate t{};
  t.reference = reference;
  for (int i = 0; i < 256; ++i) t.zones[i] = ZoneTemplateVide();
  for (size_t i = 0; i < ids.size(); ++i) {
    t.zones[i].sampleId = ids[i];
    t.zones[i].ReleaseSpeed = 50;
  }
  t.NumberOfDigitalSounds = static_cast<int16_t>(ids.size());
  std::vector<uint8_t> b(kTailleTemplate);
  TemplateVersDgig(t, b.data());
  return b;
}

// The effect settings text of sound 0.
inline std::vector<uint8_t> TexteFx() {
  const std::string t = "DebutParamFx\nReverbPower 60\nDebutFinParamFx\n";
  return std::vector<uint8_t>(t.begin(), t.end());
}

// Writes "<folder>/Lumo.sdb" (version text `version`) and "<folder>/DIZezaru.rsr".
inline bool EcritBanqueMinuscule(const std::string& folder, const char* version = "1.0.0") {
  const std::string base = folder + "/Lumo.sdb";
  std::filesystem::create_directories(base);
  const int32_t n = 4410;
  const std::vector<int16_t> sinus = Sinus(n);
  bool ok = EcritFichierRessourcesBanque((base + "/Lumo.rsr").c_str(), {{FourCC("STRc"), 1000, OctetsChaine(version)}});
  ok = ok && EcritFichierRessourcesBanque(
                 (base + "/Melodic.rsl").c_str(),
                 {{FourCC("Dgig"), 0, Dgig(-1, {1})},
                  {FourCC(" son"), 1, OctetsSon(EnteteSinus(n), sinus.data(), n)},
                  {FourCC("STRc"), 0, OctetsChaine("Sine")},
                  {FourCC("Vibr"), 0, {0, 1, 0, 2, 0, 3, 0, 4}},
                  {FourCC("Trem"), 0, {0, 5, 0, 6, 0, 7, 0, 8}},
                  {FourCC("FXpr"), 0, TexteFx()},
                  {FourCC("Dgig"), 100, Dgig(0, {})},
                  {FourCC("Dgig"), 800, Dgig(-1, {7})},
                  {FourCC(" son"), 7, OctetsSon(EnteteSinus(0), nullptr, 0)},
                  {FourCC("Dgig"), 900, Dgig(-1, {1, 55})}});
  ok = ok && EcritFichierRessourcesBanque((base + "/Drums.rsl").c_str(),
                                          {{FourCC("Dgig"), 20036, Dgig(-1, {1})},
                                           {FourCC(" son"), 1, OctetsSon(EnteteSinus(n), sinus.data(), n)}});
  std::vector<uint8_t> dgit = {0, 1, 0, 2};
  dgit.resize(100, 0);
  for (int i = 0; i < 12; ++i) {
    const int16_t id = i < 4 ? static_cast<int16_t>(i == 2 ? -1 : (i < 2 ? i + 1 : 3)) : -1;
    dgit[76 + 2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(id) >> 8);
    dgit[77 + 2 * i] = static_cast<uint8_t>(id);
    dgit[53 + 2 * i] = 40;  // ReleaseSpeed
  }
  std::vector<RessourceBanque> ancien = {{FourCC("Dgit"), 1200, dgit}};
  for (int16_t id = 1; id <= 3; ++id) ancien.push_back({FourCC(" son"), id, OctetsSon(EnteteSinus(8), sinus.data(), 8)});
  ok = ok && EcritFichierRessourcesBanque((base + "/Old.rsl").c_str(), ancien);
  std::vector<uint8_t> rsd;
  AjouteEnregistrementRsd(&rsd, 3, OctetsSon(EnteteSinus(10), sinus.data(), 10));
  AjouteEnregistrementRsd(&rsd, 7, OctetsSon(EnteteSinus(n), sinus.data(), n));
  FILE* f = std::fopen((base + "/00800.rsd").c_str(), "wb");
  ok = ok && f != nullptr && std::fwrite(rsd.data(), 1, rsd.size(), f) == rsd.size();
  if (f != nullptr) std::fclose(f);
  return ok && EcritFichierRessourcesBanque((folder + "/DIZezaru.rsr").c_str(), {});
}

// The tiny base written into the sound folder of the installation at app and opened as the
// program's sound base, the installation's folders found by start() (a fake installation's);
// false at the first step that fails.
template <typename Start>
bool OuvreBanqueMinuscule(const std::string& app, Start start) {
  if (!EcritBanqueMinuscule(app + "/ZOVurev")) return false;
  DefinitDossiersSystemeBase((app + "/ZOVurev").c_str(), nullptr);
  if (start() != kDossiersOK) return false;
  InitCheminDigitUser();
  return ReinitialiseBaseDeSon();
}

}  // namespace testsupport
