/*
 * Runs delay, feedback-delay and reverb units that several senders can share. TrouveEffetPartage
 * returns the index of a matching unit or builds one; EnvoieVersEffet adds a scaled block to that
 * unit's input and rearms its countdown; TraiteEffetsPartages then pushes the input through the
 * delay lines, adds their output to the mix and empties the input. Sends for a block must
 * therefore come before its processing. Units are appended and never removed singly, so an index
 * holds until LibereEffetsPartages clears the whole table.
 */
#include "engine/synth/Synthe.h"

#include <cmath>
#include <cstring>

#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kUnitesMax = 256;
constexpr int32_t kEntreeMax = 4000;  // samples of one block's sends

// Ring of interleaved stereo samples; longueur, ecriture and lecture count samples, not frames,
// and stay even as long as whole frames are processed.
struct LigneRetard {
  int32_t longueur;
  int32_t* tamponLigne;
  int32_t gainRetour;  // x256
  int32_t ecriture;
  int32_t lecture;
};

// One unit: genre 1 is a plain delay, 2 a delay with feedback, 3 a reverb of five parallel combs.
// temps is in milliseconds and niveau in percent. queue is the countdown length in blocks, and
// compteur what remains of it; at 0 the unit is skipped.
struct EffetPartage {
  int32_t genre;
  int32_t temps;
  int32_t niveau;
  uint8_t pingPong;
  int32_t queue;
  int32_t coefPasseBas;
  int16_t nbLignes;
  LigneRetard lignes[5];
  int32_t compteur;
  int32_t entree[kEntreeMax];
  float etatPasseBas[32];
  float etatContinu[32];
};

struct TablePartages {
  EffetPartage** unites;  // kUnitesMax slots, null before InitEffetsPartages
  int16_t nb;
  int32_t taux;
  int32_t framesBloc;
};
TablePartages gPartages{nullptr, 0, 44100, 220};

void ResetPartages() { LibereEffetsPartages(); }
[[maybe_unused]] const bool kPartagesReset = RegisterStateReset(StateLayer::kEngine, ResetPartages);

// Clamps before the cast, since a float outside the int32 range has no defined conversion.
int32_t Sat(float v) {
  if (v > 2147483520.0f) return 2147483520;
  if (v < -2147483520.0f) return -2147483520;
  return static_cast<int32_t>(v);
}

// Rounds to nearest, halves away from zero: 1655 * 22050 / 44100 = 827.5 gives 828. The product is
// formed in 64 bits, and a zero divisor yields 0.
int32_t ArrondiMulDiv(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  const int64_t p = a * b;
  const int64_t q = (p >= 0) == (c > 0) ? (p + (c > 0 ? c : -c) / 2) / c : (p - (c > 0 ? c : -c) / 2) / c;
  return static_cast<int32_t>(q);
}

EffetPartage* Unite(int32_t index) {
  if (gPartages.unites == nullptr || index < 0 || index >= gPartages.nb) return nullptr;
  return gPartages.unites[index];
}

// Also accepts a half-built unit: the block was allocated cleared, so lines not yet prepared have
// a null buffer and are passed over.
void LibereUnite(EffetPartage* e) {
  if (e == nullptr) return;
  for (int16_t i = 0; i < e->nbLignes && i < 5; ++i)
    if (e->lignes[i].tamponLigne != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(e->lignes[i].tamponLigne));
  IxelDisposePtr(reinterpret_cast<Ptr>(e));
}

bool PrepareLigne(LigneRetard* l, int32_t retard, int32_t gain, uint32_t tag) {
  // Reading starts 1000 samples ahead of writing, so a sample written at 0 is read after longueur
  // - 1000 = 2 * retard samples, which is retard frames. For 22050 frames the ring holds 45100
  // samples. The 500-frame margin lets a block of up to 500 frames be written before the old
  // samples are mixed out.
  l->longueur = 2 * (500 + retard);
  l->lecture = 1000;
  l->ecriture = 0;
  l->gainRetour = gain;
  l->tamponLigne = reinterpret_cast<int32_t*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(int32_t)) * l->longueur, tag));
  return l->tamponLigne != nullptr;
}

// Each line is a feedback comb: line[w] = line[r] * g + x.
void TraiteLigneRetard(const int32_t* entree, int32_t n, LigneRetard* l, bool pingPong) {
  int32_t w = l->ecriture, r = l->lecture;
  const float g = static_cast<float>(l->gainRetour) / 256.0f;
  int32_t* t = l->tamponLigne;
  if (!pingPong) {
    for (int32_t i = 0; i < n; ++i) {
      t[w] = Sat(static_cast<float>(t[r]) * g + static_cast<float>(entree[i]));
      if (++w >= l->longueur) w = 0;
      if (++r >= l->longueur) r = 0;
    }
  } else {
    int16_t autre[2];
    GetPermutationCanaux(autre);
    for (int32_t i = 0; i + 1 < n; i += 2) {
      // Crossing the write slots inside the feedback loop makes each repeat change sides.
      for (int32_t c = 0; c < 2; ++c)
        t[w + autre[c]] = Sat(static_cast<float>(t[r + c]) * g + static_cast<float>(entree[i + c]));
      w += 2;
      r += 2;
      if (w >= l->longueur) w = 0;
      if (r >= l->longueur) r = 0;
    }
  }
  // lecture is deliberately not stored: the mixing loop in TraiteEffetsPartages still has to read
  // the same span, and it advances the index.
  l->ecriture = w;
}

}  // namespace

void InitEffetsPartages(int32_t taux, int32_t framesParBloc) {
  // Existing units are dropped because their line lengths and queues were computed for the former
  // rate; indices handed out earlier lose their meaning.
  LibereEffetsPartages();
  gPartages.unites = reinterpret_cast<EffetPartage**>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(EffetPartage*) * kUnitesMax), FourCC("trvb")));
  gPartages.nb = 0;
  gPartages.taux = taux > 0 ? taux : 44100;
  gPartages.framesBloc = framesParBloc > 0 ? framesParBloc : gPartages.taux / 200;
}

void LibereEffetsPartages() {
  if (gPartages.unites != nullptr) {
    for (int16_t i = 0; i < gPartages.nb; ++i) LibereUnite(gPartages.unites[i]);
    IxelDisposePtr(reinterpret_cast<Ptr>(gPartages.unites));
  }
  gPartages.unites = nullptr;
  gPartages.nb = 0;
}

// Coarse steps let close reverb times share one unit: 230 becomes 200, 30 is raised to 100, and
// 730 becomes 500.
int32_t ArrondiTempsReverb(int32_t temps) {
  if (temps <= 500) {
    const int32_t t = (temps + 50) / 100 * 100;
    return t == 0 ? 100 : t;
  }
  return (temps + 250) / 500 * 500;
}

int32_t ChercheEffetPartage(int16_t genre, int32_t temps, int32_t niveau, uint8_t pingPong) {
  if (gPartages.unites == nullptr) return -1;
  if (genre == 3) temps = ArrondiTempsReverb(temps);
  for (int16_t i = 0; i < gPartages.nb; ++i) {
    const EffetPartage* e = gPartages.unites[i];
    // The level separates units for genre 2 alone, where it sets the feedback. For the other
    // genres it is applied by the sender through GainEnvoiEffet, so different levels can share a
    // unit.
    if (e->genre == genre && e->temps == temps && e->pingPong == pingPong && (genre != 2 || e->niveau == niveau))
      return i;
  }
  return -1;
}

int32_t TrouveEffetPartage(int16_t genre, int32_t temps, int32_t niveau, uint8_t pingPong) {
  if (gPartages.unites == nullptr) return 0;
  if (genre < 1 || genre > 3) return -1;
  // A delay of 0 ms would read its line at the buffer's end: no unit.
  if (genre != 3 && temps <= 0) return -1;
  const int32_t trouve = ChercheEffetPartage(genre, temps, niveau, pingPong);
  if (trouve >= 0) return trouve;
  if (gPartages.nb >= kUnitesMax) return -1;
  // ChercheEffetPartage rounded its own copy; the stored time must be rounded too or later
  // searches would miss this unit.
  if (genre == 3) temps = ArrondiTempsReverb(temps);
  EffetPartage* e = reinterpret_cast<EffetPartage*>(IxelNewPtrClear(sizeof(EffetPartage), FourCC("trvb")));
  if (e == nullptr) return -1;
  e->genre = genre;
  e->temps = temps;
  e->niveau = niveau;
  e->pingPong = pingPong;
  const int32_t taux = gPartages.taux;
  bool ok = true;
  if (genre == 1) {
    // Runs until the echo of the last block's input has come out.
    const int32_t D = ArrondiMulDiv(temps, taux, 1000);
    // Blocks to cover the delay, rounded up, plus two: 500 ms at 44100 Hz is 22050 frames, or 101
    // blocks of 220, giving 103. The countdown skips the block on which it reaches 0, so 102 are
    // processed: the input's own and 101 more.
    e->queue = (D + gPartages.framesBloc - 1) / gPartages.framesBloc + 2;
    e->nbLignes = 1;
    ok = PrepareLigne(&e->lignes[0], D, niveau * 256 / 100, FourCC("hdel"));
  } else if (genre == 2) {
    if (niveau == 0) {
      e->queue = 0;
    } else if (niveau >= 100) {
      // Full feedback does not decay and log(1) = 0 would be a divisor below, so the longest queue
      // is used.
      e->queue = 32767;
    } else {
      // Time for the repeats to fall to 1/100, at 200 blocks per second: 500 ms at 50 % needs 3.32
      // s, x = 664.4, queue 665.
      const double x = (temps * (-std::log(100.0) / 1000.0)) / std::log(niveau / 100.0) * 200.0;
      e->queue = x <= 0 ? 1 : x > 32765 ? 32767 : static_cast<int32_t>(x + 1);
    }
    e->nbLignes = 1;
    ok = PrepareLigne(&e->lignes[0], ArrondiMulDiv(temps, taux, 1000), niveau * 256 / 100, FourCC("hdlf"));
  } else {
    static const int32_t kBases[5] = {3058, 1655, 1364, 1094, 746};
    e->queue = ArrondiMulDiv(temps, 200, 1000);
    // Longer reverbs get a darker input: 2000 ms at 44100 Hz gives 25, used as 25/256. The bounds
    // keep the filter coefficient between 1/256 and 255/256.
    const double c = 2.205e9 / (static_cast<double>(taux) * temps);
    e->coefPasseBas = static_cast<int32_t>(std::fmin(255.0, std::fmax(1.0, c)));
    e->nbLignes = 5;
    for (int32_t i = 0; i < 5 && ok; ++i) {
      // Each comb's gain is chosen so that all five decay to 1/100 in temps: for 3058 frames and
      // 2000 ms it is 218/256. The lengths are given at 44100 Hz and rescaled to the current rate.
      const int32_t gain = static_cast<int32_t>(
          256.0 * std::exp(-std::log(100.0) * (kBases[i] / 44100.0) / (temps / 1000.0)));
      ok = PrepareLigne(&e->lignes[i], ArrondiMulDiv(kBases[i], taux, 44100), gain, FourCC("hrev"));
    }
  }
  if (!ok) {
    LibereUnite(e);
    return -1;
  }
  e->compteur = e->queue;
  gPartages.unites[gPartages.nb] = e;
  return gPartages.nb++;
}

int32_t GainEnvoiEffet(int16_t genre, int32_t temps, int32_t niveau) {
  if (genre == 1 || genre == 2) return niveau * 256 / 100;
  if (genre == 3) {
    if (temps <= 0) return 0;
    // The send drops with the square root of the time to offset the longer build-up: level 50 at
    // 2000 ms gives 90, then 60 after the two-thirds factor.
    const int32_t a = static_cast<int32_t>(niveau * 256 / (std::sqrt(temps * 0.001) * 100));
    return static_cast<int32_t>(a * 2 / 3.0);
  }
  return 0;
}

void EnvoieVersEffet(int32_t index, const int32_t* bloc, int32_t gain, int32_t frames) {
  EffetPartage* e = Unite(index);
  if (e == nullptr || bloc == nullptr) return;
  const int32_t n = 2 * frames > kEntreeMax ? kEntreeMax : 2 * frames;
  const float g = static_cast<float>(gain) / 256.0f;
  // Adds rather than stores, so several senders can feed the unit within one block.
  for (int32_t i = 0; i < n; ++i) e->entree[i] = Sat(static_cast<float>(e->entree[i]) + static_cast<float>(bloc[i]) * g);
  e->compteur = e->queue;
}

void TraiteEffetsPartages(int32_t* mix, int32_t frames) {
  if (gPartages.unites == nullptr || mix == nullptr) return;
  const int32_t n = 2 * frames > kEntreeMax ? kEntreeMax : 2 * frames;
  for (int16_t u = 0; u < gPartages.nb; ++u) {
    EffetPartage* e = gPartages.unites[u];
    if (e->compteur == 0) continue;
    // The last count does no work; the input was already zeroed by the previous pass, and a new
    // send would have rearmed the countdown.
    if (--e->compteur == 0) continue;
    if (e->genre == 1) {
      LigneRetard& l = e->lignes[0];
      int32_t w = l.ecriture;
      if (!e->pingPong) {
        for (int32_t i = 0; i < n; ++i) {
          l.tamponLigne[w] = e->entree[i];
          if (++w >= l.longueur) w = 0;
        }
      } else {
        int16_t autre[2];
        GetPermutationCanaux(autre);
        for (int32_t i = 0; i + 1 < n; i += 2) {
          for (int32_t c = 0; c < 2; ++c) l.tamponLigne[w + autre[c]] = e->entree[i + c];
          w += 2;
          if (w >= l.longueur) w = 0;
        }
      }
      l.ecriture = w;
    } else if (e->genre == 2) {
      TraiteLigneRetard(e->entree, n, &e->lignes[0], e->pingPong != 0);
    } else {
      const float coef = static_cast<float>(e->coefPasseBas) / 256.0f;
      for (int32_t i = 0; i + 1 < n; i += 2) {
        for (int32_t c = 0; c < 2; ++c) {
          const float x = static_cast<float>(e->entree[i + c]);
          // A slow follower tracks the constant offset, which is subtracted before the low-pass.
          // The result replaces the input in place, so it must be finished before the five combs
          // read it.
          e->etatContinu[c] += (x - e->etatContinu[c]) * 0.001f;
          e->etatPasseBas[c] += (x - e->etatContinu[c] - e->etatPasseBas[c]) * coef;
          e->entree[i + c] = Sat(e->etatPasseBas[c]);
        }
      }
      for (int16_t k = 0; k < 5; ++k) TraiteLigneRetard(e->entree, n, &e->lignes[k], e->pingPong != 0);
    }
    for (int16_t k = 0; k < e->nbLignes; ++k) {
      LigneRetard& l = e->lignes[k];
      int32_t r = l.lecture;
      for (int32_t j = 0; j < n; ++j) {
        // Only delayed samples are added here; the direct signal is not part of a unit's output.
        mix[j] = Sat(static_cast<float>(mix[j]) + static_cast<float>(l.tamponLigne[r]));
        if (++r >= l.longueur) r = 0;
      }
      l.lecture = r;
    }
    std::memset(e->entree, 0, sizeof(int32_t) * static_cast<size_t>(n));
  }
}

int32_t GetQueueEffet(int32_t index) {
  const EffetPartage* e = Unite(index);
  return e != nullptr ? e->queue : 0;
}

bool EffetActif(int32_t index) {
  const EffetPartage* e = Unite(index);
  return e != nullptr && e->compteur > 0;
}

bool GetInfoEffet(int32_t index, int16_t* genre, int32_t* temps, int32_t* niveau, uint8_t* pingPong) {
  const EffetPartage* e = Unite(index);
  if (e == nullptr) return false;
  if (genre != nullptr) *genre = static_cast<int16_t>(e->genre);
  if (temps != nullptr) *temps = e->temps;
  if (niveau != nullptr) *niveau = e->niveau;
  if (pingPong != nullptr) *pingPong = e->pingPong;
  return true;
}

int32_t GetNbEffetsPartages() { return gPartages.unites != nullptr ? gPartages.nb : 0; }

void MixeAvecGain(const int32_t* source, int32_t* destination, int32_t gain, int32_t count) {
  if (source == nullptr || destination == nullptr) return;
  const float g = static_cast<float>(gain) / 256.0f;
  for (int32_t i = 0; i < count; ++i)
    destination[i] = Sat(static_cast<float>(destination[i]) + static_cast<float>(source[i]) * g);
}

void GetPermutationCanaux(int16_t* out) {
  if (out == nullptr) return;
  out[0] = 1;
  out[1] = 0;
}
