#include "engine/playback/SyntheBackEnd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/instruments/Instruments.h"
#include "engine/synth/Synthe.h"
#include "engine/samples/CacheFiltres.h"
#include "engine/samples/Echantillons.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr uint32_t kCode44100 = 44100u << 16;

int32_t Trames(Handle bloc) {
  if (bloc == nullptr || IxelGetHandleSize(bloc) < static_cast<int32_t>(sizeof(EnteteSonSynthe))) return -1;
  EnteteSonSynthe e;
  std::memcpy(&e, *bloc, sizeof e);
  const int32_t n = e.nbTrames, place = (IxelGetHandleSize(bloc) - static_cast<int32_t>(sizeof e)) / 2;
  return n < 0 ? 0 : n > place ? place : n;
}

// The samples of a 16-bit block filtered in place.
bool FiltreBloc(Handle bloc) {
  const int32_t n = Trames(bloc);
  if (n < 0) return false;
  std::vector<double> travail(static_cast<size_t>(n));
  std::vector<int16_t> source(static_cast<size_t>(n)), dest(static_cast<size_t>(n));
  if (n > 0) std::memcpy(source.data(), *bloc + sizeof(EnteteSonSynthe), static_cast<size_t>(n) * 2);
  if (!FiltreEchantillon(source.data(), n, dest.data(), travail.data())) return false;
  if (n > 0) std::memcpy(*bloc + sizeof(EnteteSonSynthe), dest.data(), static_cast<size_t>(n) * 2);
  return true;
}

// A filtered copy of a 16-bit sample block, or null when the filter has no wet share or memory
// is short. The filter works at 44100 Hz: a block at another rate goes there and back, the copy
// keeping the block's own header and length.
Handle CopieFiltree(Handle bloc, const FiltreVelocite& a, const FiltreVelocite& b, OSType tagSimple, OSType tagConverti) {
  if (bloc == nullptr || (a.Power <= 0 && b.Power <= 0)) return nullptr;
  const int32_t n = Trames(bloc);
  if (n < 0) return nullptr;
  EnteteSonSynthe e;
  std::memcpy(&e, *bloc, sizeof e);
  const double note = e.noteRacine == 0 ? 440.0 : 8.175798915644 * std::pow(1.0594630943593, e.noteRacine);
  const int32_t taux = FrequenceDepuisCode(e.rate);
  CalculeFiltreEchantillon(a.IsHighPass != 0, b.IsHighPass != 0, static_cast<float>(note), static_cast<float>(taux),
                           a.coupure, a.Resonance, a.Power, b.coupure, b.Resonance, b.Power);
  if (e.flags == 0 && e.bits == 16 && e.rate == kCode44100) {
    Handle copie = IxelHandToHand(bloc, tagSimple);
    if (copie != nullptr && !FiltreBloc(copie)) copie = IxelDisposeHandle(copie);
    return copie;
  }
  Handle a44 = CvtBuffDugit(bloc, 16, kCode44100, 0);
  if (a44 == nullptr) return nullptr;
  Handle filtre = IxelHandToHand(a44, tagConverti);
  IxelDisposeHandle(a44);
  if (filtre == nullptr || !FiltreBloc(filtre)) return IxelDisposeHandle(filtre);
  Handle retour = CvtBuffDugit(filtre, 16, e.rate, 0);
  IxelDisposeHandle(filtre);
  if (retour == nullptr) return nullptr;
  Handle copie = IxelHandToHand(bloc, tagConverti);
  if (copie != nullptr) {
    const int32_t m = std::min(n, Trames(retour));
    std::memset(*copie + sizeof e, 0, static_cast<size_t>(n) * 2);
    if (m > 0) std::memcpy(*copie + sizeof e, *retour + sizeof e, static_cast<size_t>(m) * 2);
  }
  IxelDisposeHandle(retour);
  return copie;
}

}  // namespace

bool PrepareEchantillonsFiltres(InstrumentRecord* ins, bool reconstruit) {
  if (ins == nullptr) return false;
  SonsNumeriques& s = ins->sons;
  for (Handle* banque : s.derives)
    for (int32_t z = 0; z < kZonesSonsMax; ++z) banque[z] = IxelDisposeHandle(banque[z]);
  if (!s.IsVelocityFiltering || s.LayerType != 0) return true;
  if (!reconstruit) {
    const int32_t lu = LitFichierCacheFiltre(ins);
    // A cache of another kind is left alone: the instrument plays without the copies.
    if (lu == kCacheLu || lu == kCacheAutre) return true;
  }
  for (int32_t z = 0; z < kZonesSonsMax; ++z) {
    if (s.travail[z] == nullptr) continue;
    s.derives[0][z] = CopieFiltree(s.travail[z], s.filtres[0], s.filtres[1], FourCC("csP2"), FourCC("csP1"));
    s.derives[1][z] = CopieFiltree(s.travail[z], s.filtres[2], s.filtres[3], FourCC("Csp0"), FourCC("csP3"));
  }
  // A cache that cannot be written leaves the copies in memory: the instrument plays.
  EcritCacheFiltre(ins);
  return true;
}
