/*
 * Hands stream channels over to installed callbacks: RenduFluxCanal has one fill the channel's own
 * buffer, RepositionneFluxCanal passes a new position on. The callback table is held by copy, so
 * the caller's may go away after installation.
 */
#include "engine/synth/Synthe.h"

#include "toolkit/core/StateResets.h"

namespace {

RappelsFluxSynthe gRappelsFlux{};
void ResetRappelsFlux() { gRappelsFlux = RappelsFluxSynthe{}; }
[[maybe_unused]] const bool kRappelsFluxReset = RegisterStateReset(StateLayer::kEngine, ResetRappelsFlux);

}  // namespace

void InstalleRappelsFluxSynthe(const RappelsFluxSynthe* rappels) {
  gRappelsFlux = rappels != nullptr ? *rappels : RappelsFluxSynthe{};
}

bool RenduFluxCanal(int32_t canal, int32_t volume, int32_t precision, int32_t) {
  const EtatSynthe& s = GetEtatSynthe();
  CanalSynthe* table = GetCanauxEffets();
  if (gRappelsFlux.rendu == nullptr || table == nullptr || canal < 0 || canal >= GetNbCanauxEffets()) return false;
  CanalSynthe& c = table[canal];
  const int32_t B = s.reglages.tramesParBloc;
  if (c.tampon == nullptr || B <= 0 || B > kFramesBlocMax) return false;
  // Above quality 1 twice the frames are requested: a 220-frame block asks for 440.
  const int32_t n = B * (IsQualiteSurechantillonnee(s.reglages.Qualite) ? 2 : 1);
  return gRappelsFlux.rendu(canal, volume, precision, c.tampon, n);
}

void RepositionneFluxCanal(int32_t canal, int32_t position) {
  if (gRappelsFlux.repositionne != nullptr) gRappelsFlux.repositionne(canal, position);
}
