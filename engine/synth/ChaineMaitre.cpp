/*
 * Runs the last stages of the mix: bass boost and echo on the stereo bus, then volume and a
 * limiter on the output. InitPostTraitement must allocate the echo and limiter buffers first;
 * without them those two stages leave the sound unchanged. The stages share one state, gChaine,
 * which carries the filter memory, echo position and limiter gain from block to block. Its
 * parameters are recomputed by the first active effect stage that sees different settings or
 * another sample rate. The peaks gathered on the way stay until RazCretesMixage clears them.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/synth/Synthe.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Gains are in 1/32768 units, so 0x7FFF is practically full level. The three buffers are owned
// here and must go through LibereBuffersReverb before the structure is overwritten.
struct EtatChaine {
  int32_t* tamponEcho;
  int32_t longueurEcho;  // frames
  int16_t canauxEcho;
  int32_t ecritureEcho;
  int32_t retardEcho;
  int16_t gainEcho;
  int16_t coefBasses;
  int16_t gainBasses;
  int32_t etatBasses;
  // Used in turn: one receives the new block while the other gives back the previous one.
  int32_t* blocsAgc[2];
  int32_t capaciteAgc;   // samples of each limiter block
  int32_t gainsAgc[2];
  int32_t blocSuivantAgc;
  // The gain reached at the end of the last block, from which the next ramp starts.
  int16_t gainAgc;
  // Length in frames of a full rise of the gain; descenteAgc is the same for a fall.
  int32_t monteeAgc;
  int32_t descenteAgc;
  int32_t crete;
  int32_t creteEntree;
  uint16_t volumeMax;
  // The settings the parameters were computed from.
  bool copieValide;
  ReglagesPostTraitement copie;
  int32_t tauxCopie;
};
EtatChaine gChaine{};
ReglagesPostTraitement gUtilisateur = ReglagesPostTraitementDefaut();
// The playing document's settings as the mix reads them.
ReglagesPostTraitement gLecture{};
bool gAvecLecture = false;

void ResetChaine() {
  // Must come before the assignment below, which would otherwise lose the buffer pointers.
  LibereBuffersReverb();
  gChaine = EtatChaine{};
  gUtilisateur = ReglagesPostTraitementDefaut();
  gLecture = ReglagesPostTraitement{};
  gAvecLecture = false;
}
[[maybe_unused]] const bool kChaineReset = RegisterStateReset(StateLayer::kEngine, ResetChaine);

// Converting a double outside the int32_t range is undefined, so the value is limited first. The
// lower bound stays above INT32_MIN, which lets callers take std::abs of the result.
int32_t Sat(double v) {
  if (v > 2147483520.0) return 2147483520;
  if (v < -2147483520.0) return -2147483520;
  return static_cast<int32_t>(v);
}

// The FX setting turns off bass boost, echo and limiter together; the general volume does not
// depend on it.
bool EffetsPermis(const ReglagesPostTraitement* post) { return post != nullptr && GetEtatSynthe().reglages.FX != 0; }

int32_t TauxCourant() {
  const int32_t t = FrequenceDepuisCode(GetEtatSynthe().reglages.sampleRate);
  return t > 0 ? t : 44100;
}

// The parameters follow the settings of the block: recomputed when they change.
void SuitReglages(const ReglagesPostTraitement* post) {
  if (post == nullptr) return;
  const int32_t taux = TauxCourant();
  // The whole structure is compared, so a change of any setting, even one unrelated to the
  // parameters, leads to a recomputation, which also resets the bass memory and the limiter gain.
  if (gChaine.copieValide && gChaine.tauxCopie == taux && std::memcmp(&gChaine.copie, post, sizeof *post) == 0) return;
  CalculeParamPostTraitement(post, taux);
}

void LibereBloc(int32_t** p) {
  if (*p != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(*p));
  *p = nullptr;
}

}  // namespace

ReglagesPostTraitement ReglagesPostTraitementDefaut() {
  ReglagesPostTraitement r{};
  r.Volume = 64;
  r.DelayReverb = 100;
  r.DepthReverb = 4000;
  r.DelaySurround = 15;
  r.DepthSurround = 5000;
  r.NoiseRedDepth = 10000;
  r.BassBoostFreq = 25;
  r.BassBoostDepth = 8000;
  r.IsAgc = 1;
  r.AgcDelay = 500;
  return r;
}

ReglagesPostTraitement& ReglagesPostTraitementUtilisateur() { return gUtilisateur; }

void EgaliseurParDefaut(ReglagesPostTraitement* r) {
  if (r == nullptr) return;
  for (int16_t& v : r->niveauxEgaliseur) v = 0;
  if (r->IsBassBoost) {
    // With a BassBoostFreq of 25, f is 0.5 and q is far above 1, so it is cut to 1 and bande
    // becomes -1; a NoiseRedDepth of 10000 then leaves level 8 at -1.
    const double f = r->BassBoostFreq * 0.02;
    const double q = (std::max(f, 2048.0) / std::min(f, 2048.0)) / 3.0;
    const auto bande = static_cast<int16_t>(static_cast<int32_t>(20 * (1 - std::min(q, 1.0)) - 1));
    r->niveauxEgaliseur[8] = static_cast<int16_t>(bande * r->NoiseRedDepth / 10000);
  }
  // Comes second on purpose of order: when both options are on, its level 8 replaces the one set
  // by the bass boost. A depth of 10000 gives -10.
  if (r->IsNoiseRed) {
    r->niveauxEgaliseur[9] = r->niveauxEgaliseur[10] = -24;
    r->niveauxEgaliseur[8] = static_cast<int16_t>(r->NoiseRedDepth / -1000);
  }
}

bool InitPostTraitement(int32_t taux, int16_t canaux) {
  LibereBuffersReverb();
  if (taux <= 0) taux = 44100;
  if (canaux < 1) canaux = 2;
  // A quarter of a second: 11025 frames at 44100.
  gChaine.longueurEcho = taux / 4;
  gChaine.canauxEcho = canaux;
  gChaine.ecritureEcho = 0;
  gChaine.tamponEcho = reinterpret_cast<int32_t*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(int32_t)) * gChaine.longueurEcho * canaux, FourCC("T108")));
  // One block of the output's channels (two at most) at the largest block.
  gChaine.capaciteAgc = std::max(taux / 100 * canaux, kFramesBlocMax * 2);
  gChaine.blocsAgc[0] = reinterpret_cast<int32_t*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(int32_t)) * gChaine.capaciteAgc, FourCC("AGC1")));
  gChaine.blocsAgc[1] = reinterpret_cast<int32_t*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(int32_t)) * gChaine.capaciteAgc, FourCC("AGC2")));
  // The limiter starts at full gain with cleared blocks, so the first block it gives out is
  // silent.
  gChaine.gainsAgc[0] = gChaine.gainsAgc[1] = 0x7FFF;
  gChaine.blocSuivantAgc = 0;
  gChaine.gainAgc = 0x7FFF;
  gChaine.copieValide = false;
  // All three buffers or none: AppliqueAgc checks only the first limiter block and relies on this.
  if (gChaine.tamponEcho == nullptr || gChaine.blocsAgc[0] == nullptr || gChaine.blocsAgc[1] == nullptr) {
    LibereBuffersReverb();
    return false;
  }
  return true;
}

void LibereBuffersReverb() {
  LibereBloc(&gChaine.tamponEcho);
  LibereBloc(&gChaine.blocsAgc[0]);
  LibereBloc(&gChaine.blocsAgc[1]);
  // The lengths go to zero with the buffers, and the copy is invalidated so that the delay is
  // computed again for the next buffer length.
  gChaine.longueurEcho = 0;
  gChaine.capaciteAgc = 0;
  gChaine.copieValide = false;
}

void CalculeParamPostTraitement(const ReglagesPostTraitement* post, int32_t taux) {
  if (post == nullptr) return;
  if (taux <= 0) taux = 44100;
  // Whole frames per millisecond: 44 at 44100, so a delay of 100 becomes 4400 frames.
  const int32_t ms = taux / 1000;
  // The echo stays within its quarter-second buffer.
  const int32_t delai = std::clamp<int32_t>(post->DelayReverb, 1, 250);
  gChaine.retardEcho = std::min(delai * ms, gChaine.longueurEcho > 0 ? gChaine.longueurEcho - 1 : delai * ms);
  // The depth is a share of 20000: 4000 gives 6553, an echo at about a fifth of the level.
  gChaine.gainEcho = static_cast<int16_t>(std::clamp<int32_t>(post->DepthReverb * 32767 / 20000, -32768, 32767));
  gChaine.coefBasses = static_cast<int16_t>(std::clamp<int32_t>(post->BassBoostFreq * 10, -32768, 32767));
  const int32_t g = post->BassBoostDepth * 32767 / 10000;
  // The gain drops as the frequency rises. With depth 8000 and frequency 25, g is 26213 and the
  // result 7489. Up to 4 the division is left out, as the divisor would be zero or negative.
  const int32_t basses = post->BassBoostFreq > 4 ? g * 6 / (post->BassBoostFreq - 4) : g * 6;
  gChaine.gainBasses = static_cast<int16_t>(std::clamp<int32_t>(basses, -32768, 32767));
  // The bass memory and the limiter gain belong to the old parameters, so both start afresh.
  gChaine.etatBasses = 0;
  gChaine.gainAgc = 0x7FFF;
  gChaine.descenteAgc = ms;
  // A delay of 500 at 44100 gives a rise over 22000 frames, against 44 for a fall: the limiter
  // reacts fast and recovers slowly.
  gChaine.monteeAgc = post->AgcDelay * ms;
  gChaine.copie = *post;
  gChaine.tauxCopie = taux;
  gChaine.copieValide = true;
}

void EtageReserve(const ReglagesPostTraitement*, int32_t*, int32_t, int16_t) {}

// A low-pass filter follows the mean of the channels, and its scaled output is added equally to
// each of them, so the stereo image keeps its differences. The filter memory passes from one block
// to the next through etatBasses.
void AppliqueBassBoost(const ReglagesPostTraitement* post, int32_t* buffer, int32_t frames, int16_t canaux) {
  if (!EffetsPermis(post) || !post->IsBassBoost || buffer == nullptr || canaux < 1) return;
  SuitReglages(post);
  int32_t S = gChaine.etatBasses;
  int32_t pe = 0;
  for (int32_t k = 0; k < frames; ++k) {
    int32_t* f = buffer + k * canaux;
    double somme = 0;
    for (int16_t c = 0; c < canaux; ++c) somme += f[c];
    // The mean is raised 16 times to keep precision in the integer filter; the peak is brought
    // back by the shift at the end.
    const double a = 16.0 * somme / canaux;
    pe = std::max(pe, std::abs(Sat(a)));
    // From rest, with coefBasses 250 and gainBasses 7489, a mean of 1000 gives a = 16000, t = 122,
    // S2 = 120 and a boost of 27. The factor 99/100 makes the memory fade once the input stops.
    const int64_t t = static_cast<int64_t>(Sat(static_cast<double>(Sat(a - S)) * gChaine.coefBasses / 32768.0));
    int32_t S2 = static_cast<int32_t>((S + t) * 99 / 100);
    const double v = static_cast<double>(S2) * gChaine.gainBasses / 32768.0;
    int32_t boost;
    if (v > 2147483520.0 || v < -2147483520.0 || std::abs(static_cast<int64_t>(v)) > 2097152) {
      // At the limit the boost is held and the memory loses a tenth, so the filter comes back into
      // range instead of staying stuck there.
      boost = v > 0 ? 2097152 : -2097152;
      S2 = S2 * 9 / 10;
    } else {
      boost = static_cast<int32_t>(v);
    }
    for (int16_t c = 0; c < canaux; ++c) f[c] = static_cast<int32_t>(static_cast<int64_t>(f[c]) + boost);
    S = S2;
  }
  gChaine.etatBasses = S;
  gChaine.creteEntree = std::max(gChaine.creteEntree, pe >> 4);
}

int32_t GetNbBitsMixage() { return 18; }

// One contiguous stretch of the echo: each output frame gets the mono of its delayed frame
// at the echo's gain, then goes into the echo at the write position. The echo's frames hold
// its own channel count; a delay shorter than the stretch reads frames it wrote before.
void AppliqueReverb(const int32_t* retarde, int32_t nb, int16_t canaux, int32_t* sortie, int32_t* ecriture) {
  if (retarde == nullptr || sortie == nullptr || ecriture == nullptr) return;
  if (canaux != 1 && canaux != 2 && canaux != 4) return;
  const int32_t g = gChaine.gainEcho;
  const int32_t pas = gChaine.canauxEcho;
  for (int32_t k = 0; k < nb; ++k) {
    int32_t* f = sortie + k * canaux;
    const int32_t* lu = retarde + k * pas;
    if (canaux == 1) {
      f[0] += Sat(static_cast<double>(lu[0]) * g / 32768.0);
    } else {
      // Each pair of channels gets its own mono echo, so with four channels the two pairs stay
      // separate.
      for (int16_t p = 0; p < canaux; p += 2) {
        const int32_t mono = static_cast<int32_t>((static_cast<int64_t>(lu[p]) + lu[p + 1]) / 2);
        const int32_t m = Sat(static_cast<double>(mono) * g / 32768.0);
        f[p] += m;
        f[p + 1] += m;
      }
    }
    // The frame is stored with its echo already added, so the echo feeds itself: at a gain of 6553
    // the repeats come at about 0.2, then 0.04 of the level.
    for (int16_t c = 0; c < canaux; ++c) ecriture[k * pas + c] = f[c];
  }
}

void TraiteReverbGenerale(const ReglagesPostTraitement* post, int32_t* buffer, int32_t frames, int16_t canaux) {
  if (!EffetsPermis(post) || !post->IsReverb || buffer == nullptr || gChaine.tamponEcho == nullptr) return;
  if (canaux != 1 && canaux != 2 && canaux != 4) return;
  // The echo's frames must have room for every channel; a wider output would write past its frame.
  if (canaux > gChaine.canauxEcho) return;
  // Must precede the reading of retardEcho below, which it may change.
  SuitReglages(post);
  const int32_t L = gChaine.longueurEcho, D = gChaine.retardEcho, W = gChaine.ecritureEcho;
  int32_t* t = gChaine.tamponEcho;
  const int32_t pas = gChaine.canauxEcho;
  // Stretches cut where the read or the write position wraps.
  for (int32_t k = 0; k < frames;) {
    // The remainder of a negative number is negative in C++, hence the second step. With L =
    // 11025, W = 100 and D = 4400, the read starts at 6725.
    const int32_t R = (((W - D + k) % L) + L) % L;
    const int32_t w = (W + k) % L;
    const int32_t n = std::min({frames - k, L - R, L - w});
    AppliqueReverb(t + R * pas, n, canaux, buffer + k * canaux, t + w * pas);
    k += n;
  }
  gChaine.ecritureEcho = (W + frames) % L;
}

void AppliqueVolumeGeneral(int32_t* buffer, int32_t frames, int16_t canaux, uint16_t f) {
  if (buffer == nullptr) return;
  const int32_t n = frames * canaux;
  uint16_t facteur;
  // Both 0 and 1 mean silence, because the factor applied is f - 1 over 32768; 32769 leaves the
  // samples unchanged.
  if (f <= 1) {
    std::memset(buffer, 0, sizeof(int32_t) * static_cast<size_t>(std::max(n, 0)));
    if (gChaine.crete < 0) gChaine.crete = 0;
    facteur = 0;
  } else {
    const double x = (f - 1) / 32768.0;
    for (int32_t i = 0; i < n; ++i) {
      buffer[i] = static_cast<int32_t>(buffer[i] * x);
      // The peak is taken after the volume but before the limiter, so it can exceed what is
      // finally heard.
      gChaine.crete = std::max(gChaine.crete, std::abs(buffer[i]));
    }
    facteur = static_cast<uint16_t>(f - 1);
  }
  gChaine.volumeMax = std::max(gChaine.volumeMax, facteur);
}

// Gives out the previous block while measuring the new one, which costs one block of delay but
// lets the gain fall before a peak arrives. Blocks larger than the buffers pass through unchanged
// and undelayed.
void AppliqueAgc(const ReglagesPostTraitement* post, int32_t* buffer, int32_t frames, int16_t canaux) {
  if (!EffetsPermis(post) || !post->IsAgc || buffer == nullptr || canaux < 1) return;
  const int32_t n = frames * canaux;
  if (gChaine.blocsAgc[0] == nullptr || n > gChaine.capaciteAgc || n <= 0) return;
  SuitReglages(post);
  int32_t p = 0;
  // INT32_MIN has no positive counterpart, so it is replaced before std::abs could overflow.
  for (int32_t i = 0; i < n; ++i) p = std::max(p, buffer[i] == INT32_MIN ? INT32_MAX : std::abs(buffer[i]));
  int32_t g = 0x7FFF;
  const int32_t q = p >> 2;
  // The constant is 32767 * 32768, so the gain brings a peak down to about 4 * 32767 = 131068,
  // which fits 18 signed bits. A peak of 262144 gives q = 65536 and g = 16383, about half; peaks
  // under 131072 keep full gain.
  if (q != 0 && 1073709056 / q <= 0x7FFF) g = 1073709056 / q;
  const int32_t k = gChaine.blocSuivantAgc;
  std::memcpy(gChaine.blocsAgc[k], buffer, sizeof(int32_t) * static_cast<size_t>(n));
  gChaine.gainsAgc[k] = g;
  gChaine.blocSuivantAgc = 1 - k;
  std::memcpy(buffer, gChaine.blocsAgc[1 - k], sizeof(int32_t) * static_cast<size_t>(n));
  // The lower of the two gains wins, so the gain stays down as long as either the block going out
  // or the next one is loud.
  const int32_t cible = std::min(g, gChaine.gainsAgc[1 - k]);
  const int32_t G = gChaine.gainAgc;
  double m = G, pasRampe = 0;
  int32_t rampe = 0;  // frames of the ramp, then the target
  int32_t fin = cible;
  if (cible > G) {
    if (frames < gChaine.monteeAgc) {
      // Only this block's share of the rise is done: from 16383 towards 32767, with 220 frames of
      // 22000, u is 163 and the block ends at 16546.
      const int32_t u = static_cast<int32_t>(static_cast<int64_t>(cible - G) * frames / gChaine.monteeAgc);
      pasRampe = static_cast<double>(u) / frames;
      rampe = frames;
      fin = G + u;
    } else {
      rampe = gChaine.monteeAgc;
      pasRampe = rampe > 0 ? static_cast<double>(cible - G) / rampe : 0;
    }
  } else {
    rampe = gChaine.descenteAgc;
    pasRampe = rampe > 0 ? static_cast<double>(cible - G) / rampe : 0;
  }
  for (int32_t f = 0; f < frames; ++f) {
    const double gain = f < rampe ? static_cast<double>(static_cast<int32_t>(m)) : cible;
    for (int16_t c = 0; c < canaux; ++c) {
      int32_t& s = buffer[f * canaux + c];
      s = Sat(s * gain / 32768.0);
    }
    if (f < rampe) m += pasRampe;
  }
  gChaine.gainAgc = static_cast<int16_t>(std::clamp<int32_t>(fin, 0, 0x7FFF));
}

void RazCretesMixage() {
  gChaine.crete = 0;
  gChaine.creteEntree = 0;
  gChaine.volumeMax = 0;
}

// Either pointer may be null. Reading does not reset the peaks. A peak of 131068, the limiter's
// ceiling, gives an output level of 99.
void GetCretesMixage(int16_t* niveau, int16_t* niveauSortie) {
  if (niveau != nullptr)
    *niveau = static_cast<int16_t>(static_cast<int64_t>(gChaine.creteEntree * 25LL / 32768) * gChaine.volumeMax / 256);
  if (niveauSortie != nullptr) *niveauSortie = static_cast<int16_t>(gChaine.crete * 25LL / 32768);
}

// The bus is always treated as stereo. Bass comes before the echo, so the repeats carry the boost
// too.
void TraiteChaineMaitre(const ReglagesPostTraitement* post, int32_t* bus, int32_t frames) {
  EtageReserve(post, bus, frames, 2);
  AppliqueBassBoost(post, bus, frames, 2);
  TraiteReverbGenerale(post, bus, frames, 2);
}

// The volume comes first so that the limiter measures the final level. A Volume of 64 becomes
// 16384, just under half; the product is cut to 16 bits, so Volume must stay below 256. With null
// settings the output is left unchanged.
void TraiteSortieMaitre(const ReglagesPostTraitement* post, int32_t* sortie, int32_t frames, int32_t canaux) {
  if (post != nullptr)
    AppliqueVolumeGeneral(sortie, frames, static_cast<int16_t>(canaux), static_cast<uint16_t>(post->Volume * 256));
  AppliqueAgc(post, sortie, frames, static_cast<int16_t>(canaux));
}

void SetPostTraitementLecture(const ReglagesPostTraitement* post) {
  // The settings are copied, so the caller's structure need not outlive the call. Null makes
  // GetPostTraitementLecture return null until settings are given again.
  gAvecLecture = post != nullptr;
  gLecture = post != nullptr ? *post : ReglagesPostTraitement{};
}

const ReglagesPostTraitement* GetPostTraitementLecture() { return gAvecLecture ? &gLecture : nullptr; }
