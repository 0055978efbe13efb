#include "engine/playback/SyntheBackEnd.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/instruments/Instruments.h"
#include "engine/synth/Synthe.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// A filtered copy of a 16-bit sample block, or null when the filter has no wet share or memory
// is short.
Handle CopieFiltree(Handle bloc, const FiltreVelocite& a, const FiltreVelocite& b) {
  if (bloc == nullptr || (a.Power <= 0 && b.Power <= 0)) return nullptr;
  const int32_t taille = IxelGetHandleSize(bloc);
  if (taille < static_cast<int32_t>(sizeof(EnteteSonSynthe))) return nullptr;
  EnteteSonSynthe e;
  std::memcpy(&e, *bloc, sizeof e);
  const int32_t n = std::min<int32_t>(e.nbTrames > 0 ? e.nbTrames : 0, (taille - 22) / 2);
  const double note = e.noteRacine == 0 ? 440.0 : 8.175798915644 * std::pow(1.0594630943593, e.noteRacine);
  const int32_t taux = FrequenceDepuisCode(e.rate);
  CalculeFiltreEchantillon(a.IsHighPass != 0, b.IsHighPass != 0, static_cast<float>(note), static_cast<float>(taux),
                           a.coupure, a.Resonance, a.Power, b.coupure, b.Resonance, b.Power);
  Handle copie = IxelHandToHand(bloc, FourCC("csP2"));
  if (copie == nullptr) return nullptr;
  std::vector<double> travail(static_cast<size_t>(n));
  std::vector<int16_t> source(static_cast<size_t>(n));
  if (n > 0) std::memcpy(source.data(), *bloc + sizeof(EnteteSonSynthe), static_cast<size_t>(n) * 2);
  std::vector<int16_t> dest(static_cast<size_t>(n));
  if (!FiltreEchantillon(source.data(), n, dest.data(), travail.data())) return IxelDisposeHandle(copie);
  if (n > 0) std::memcpy(*copie + sizeof(EnteteSonSynthe), dest.data(), static_cast<size_t>(n) * 2);
  return copie;
}

}  // namespace

// Least form: the copies are made in memory each time the instrument is loaded, at the samples'
//   own rates; the cache files are not written or read.
bool PrepareEchantillonsFiltres(InstrumentRecord* ins, bool) {
  if (ins == nullptr) return false;
  SonsNumeriques& s = ins->sons;
  for (Handle* banque : s.derives)
    for (int32_t z = 0; z < kZonesSonsMax; ++z) banque[z] = IxelDisposeHandle(banque[z]);
  if (!s.IsVelocityFiltering || s.LayerType != 0) return true;
  for (int32_t z = 0; z < kZonesSonsMax; ++z) {
    if (s.travail[z] == nullptr) continue;
    s.derives[0][z] = CopieFiltree(s.travail[z], s.filtres[0], s.filtres[1]);
    s.derives[1][z] = CopieFiltree(s.travail[z], s.filtres[2], s.filtres[3]);
  }
  return true;
}
