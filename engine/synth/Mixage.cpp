/*
 * Produces one block of output from streams, voices and shared effects. MixVoices runs the stages
 * in a fixed order: streams and voices are rendered first, channel buffers are summed into an
 * interleaved stereo bus, the bus goes through the shared effects and the master chain, then it is
 * laid out on speakers and converted to 8 or 16 bits. The bus, the output buffer, the last
 * position and the dither seed persist in EtatSynthe between blocks.
 */
#include "engine/synth/Synthe.h"

#include <cstring>

namespace {

// The Park-Miller generator of the 8-bit dither (its own seed: it runs on the render thread).
int32_t AleaMixage(EtatSynthe& s) {
  // Zero is a fixed point of the generator: it would return 0 for ever.
  if (s.graineAlea == 0) s.graineAlea = 1;
  const uint32_t graine = s.graineAlea;
  // Multiplying 16-bit halves keeps each product near 1.1e9 at most, inside int32. A seed of 1
  // gives lo = 16807, hi = 0, mid = 0, so the next seed is 16807.
  const int32_t lo = static_cast<int32_t>(graine & 0xFFFF) * 16807;
  const int32_t hi = static_cast<int32_t>(graine >> 16) * 16807;
  const int32_t mid = (lo >> 16) + hi;
  s.graineAlea = (static_cast<uint32_t>(mid & 0x7FFF) << 16) + (static_cast<uint32_t>(mid) >> 15) +
                 static_cast<uint32_t>(lo & 0xFFFF);
  return static_cast<int32_t>(s.graineAlea);
}

void Silence(void* sortie, int32_t frames, int32_t canaux, int32_t bits) {
  const size_t n = static_cast<size_t>(frames) * static_cast<size_t>(canaux);
  // 8-bit output is unsigned, so its rest level is 128 rather than 0.
  if (bits > 8)
    std::memset(sortie, 0, n * 2);
  else
    std::memset(sortie, 128, n);
}

int32_t BorneSortie(float v) {
  // 2147483520 is the largest float below 2^31; converting a larger float to int32 is undefined.
  if (v > 2147483520.0f) return 2147483520;
  if (v < -2147483520.0f) return -2147483520;
  return static_cast<int32_t>(v);
}

}  // namespace

void MixVoices(const ReglagesPostTraitement* post, int32_t position, void* sortie, int32_t octets) {
  EtatSynthe& s = GetEtatSynthe();
  const ReglagesDigit& r = s.reglages;
  if (sortie == nullptr || octets <= 0) return;
  const int32_t canaux = GetNbCanauxSortie(&r);
  const int32_t bits = GetNbBitsSortie(&r);
  const int32_t parEchantillon = bits > 8 ? 2 : 1;
  // 880 bytes of 16-bit stereo make 880 / 2 / 2 = 220 frames. At most one block is written; bytes
  // beyond it are left as they were.
  int32_t F = octets / canaux / parEchantillon;
  const int32_t B = r.tramesParBloc > 0 && r.tramesParBloc <= kFramesBlocMax ? r.tramesParBloc : 0;
  if (F > B) F = B;
  if (F <= 0) return;
  const bool recul = position < s.positionPrecedente;
  s.positionPrecedente = position;
  CanalSynthe* table = GetCanauxEffets();
  const int32_t nbCanaux = GetNbCanauxEffets();
  if (s.suspensionMixage != 0 || table == nullptr || s.busMaitre == nullptr || s.tamponSortie == nullptr) {
    Silence(sortie, F, canaux, bits);
    return;
  }
  // Streams: moved when the position went back, then their block into their channels.
  for (int32_t i = 0; i < nbCanaux; ++i) {
    CanalSynthe& c = table[i];
    // Cleared before the skips below, so a channel without a stream block does not keep last
    // block's flag.
    c.ecrit = 0;
    if (c.alias >= 0 || !c.flux || c.tampon == nullptr) continue;
    if (recul) RepositionneFluxCanal(i, position);
    c.ecrit = RenduFluxCanal(i, c.volumeEffet, GetNbBitsMixage(), GetNbBitsMixage()) ? 1 : 0;
  }
  ActualiseCanauxEffets(position, recul);
  for (int32_t i = 0; i < s.nbVoixAllouees && s.tableVoix != nullptr; ++i) AvanceEtRendVoix(&s.tableVoix[i], F);
  TraiteCanauxEffets(F);
  int32_t* bus = s.busMaitre;
  std::memset(bus, 0, sizeof(int32_t) * 2 * static_cast<size_t>(F));
  for (int32_t i = 0; i < nbCanaux; ++i) {
    const CanalSynthe& c = table[i];
    if (c.alias >= 0 || !c.actif || c.tampon == nullptr) continue;
    for (int32_t k = 0; k < 2 * F; ++k) bus[k] += c.tampon[k];
  }
  TraiteEffetsPartages(bus, F);
  TraiteChaineMaitre(post, bus, F);
  DisposeHautParleurs(bus, F, GetMasqueHautParleurs(&r), canaux, s.tamponSortie);
  TraiteSortieMaitre(post, s.tamponSortie, F, canaux);
  ConvertitFormatSortie(s.tamponSortie, F * canaux, bits, sortie);
}

void SetGraineMixage(uint32_t graine) { GetEtatSynthe().graineAlea = graine != 0 ? graine : 1; }

void DisposeHautParleurs(const int32_t* bus, int32_t frames, uint32_t masque, int32_t canaux, int32_t* out) {
  int32_t o = 0;
  for (int32_t k = 0; k < frames; ++k) {
    const float L = static_cast<float>(bus[2 * k]), R = static_cast<float>(bus[2 * k + 1]);
    int32_t ecrits = 0;
    // Channels are emitted in rising bit order, the order CalculeFormatSortie uses to number them.
    // Unfilled channels get zeros, which keeps each frame exactly canaux samples wide.
    for (int32_t b = 0; b < kPositionsHautParleurs && ecrits < canaux; ++b) {
      if (!(masque & (1u << b))) continue;
      float v = 0;
      switch (b) {
        case 0: v = L; break;
        case 1: v = R; break;
        case 2: v = (L + R) * 0.6f; break;
        case 3: v = (L + R) * 0.25f; break;
        case 9: v = L * 0.5f; break;
        case 10: v = R * 0.5f; break;
        default: v = 0; break;
      }
      out[o++] = BorneSortie(v);
      ++ecrits;
    }
    for (; ecrits < canaux; ++ecrits) out[o++] = 0;
  }
}

void ConvertitFormatSortie(const int32_t* in, int32_t n, int32_t bits, void* sortie) {
  auto* d = static_cast<uint8_t*>(sortie);
  if (bits > 8) {
    for (int32_t k = 0; k < n; ++k) {
      // The mix carries two extra bits: 131068 >> 2 = 32767 is full scale. Bytes are then stored
      // low first on any host.
      int32_t v = in[k] >> 2;
      if (v > 32767) v = 32767;
      if (v < -32768) v = -32768;
      const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
      d[2 * k] = static_cast<uint8_t>(u & 0xFF);
      d[2 * k + 1] = static_cast<uint8_t>(u >> 8);
    }
    return;
  }
  EtatSynthe& s = GetEtatSynthe();
  for (int32_t k = 0; k < n; ++k) {
    // Dither of 0 to 1023 precedes the 10-bit shift: an input of 512 becomes 1 when the draw is
    // 512 or more, otherwise 0, so the average keeps the lost fraction.
    const int32_t alea = AleaMixage(s) & 0x3FF;
    int64_t v = (static_cast<int64_t>(in[k]) + alea) >> 10;
    if (v > 127) v = 127;
    if (v < -128) v = -128;
    d[k] = static_cast<uint8_t>(v + 128);
  }
}
