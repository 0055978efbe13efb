#include "engine/synth/Synthe.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t UnFixe = 65536;
constexpr int64_t FixeMax = int64_t{32767} * UnFixe;
constexpr int64_t FixeMin = int64_t{-32768} * UnFixe;
constexpr int32_t PasMaxNote = 16383;

int32_t Sature(int64_t v) { return static_cast<int32_t>(std::clamp(v, FixeMin, FixeMax)); }

int32_t EnFixe(int32_t level) { return Sature(int64_t{level} * UnFixe); }

int32_t Genre(int32_t command) { return static_cast<int32_t>(static_cast<uint32_t>(command) >> 24); }

int32_t Compte(int32_t command) { return command & 0xFFFFFF; }

void DemarreFixe(ProgrammeCourbe* p, int32_t v, int32_t n) {
  p->valeur = v;
  p->restant = static_cast<int16_t>(std::min(n, 32767));
  p->enRampe = 0;
  p->increment = 0;
  p->debut = p->cible = v;
}

// Returns true when the interpretation stops at once (a one-step ramp).
bool DemarreRampe(ProgrammeCourbe* p, int32_t v, int32_t n, int32_t next) {
  p->valeur = v;
  p->restant = static_cast<int16_t>(std::min(n, 32767));
  p->enRampe = 1;
  p->increment = 0;
  if (n == 0) return false;
  if (p->forme != 0) {
    p->debut = v;
    p->cible = next;
    p->total = n;
    return false;
  }
  if (n == 1) {
    p->increment = Sature(int64_t{next} - v);
    return true;
  }
  p->increment = Sature((int64_t{next} - v) / (n - 1));
  return false;
}

void PasRampe(ProgrammeCourbe* p) {
  if (p->forme == 0) {
    p->valeur = Sature(int64_t{p->valeur} + p->increment);
    return;
  }
  if (p->total <= 0) {
    p->valeur = p->cible;
    return;
  }
  const double k = ((4000 - 40 * int32_t{p->forme}) / 100 + 1) * 256.0 * UnFixe;
  const double a = p->debut + k;
  const double b = p->cible + k;
  const double t = 1.0 - static_cast<double>(p->restant) / p->total;
  double v;
  // Without a positive base the power is undefined: fall back to a linear ramp.
  if (a <= 0.0 || b <= 0.0)
    v = p->debut + (static_cast<double>(p->cible) - p->debut) * t;
  else
    v = a * std::pow(b / a, t) - k;
  if (v < 0.0) v = 0.0;
  p->valeur = Sature(static_cast<int64_t>(std::min(v, static_cast<double>(FixeMax))));
}

void Interprete(ProgrammeCourbe* p, bool fromCurrent) {
  while (p->restant == 0 && p->index + 1 < p->longueur) {
    const int32_t i = p->index;
    const int32_t command = p->mots[i + 1];
    const int32_t n = Compte(command);
    const int32_t v = fromCurrent ? p->valeur : EnFixe(p->mots[i]);
    const int32_t next = i + 2 < p->longueur ? EnFixe(p->mots[i + 2]) : v;
    fromCurrent = false;
    switch (Genre(command)) {
      case CourbeFixe:
      case CourbeAttenteBoucle:
        DemarreFixe(p, v, n);
        break;
      case CourbeRampe:
        if (DemarreRampe(p, v, n, next)) {
          p->index = static_cast<uint8_t>(i + 2);
          return;
        }
        break;
      case CourbeBoucle:
        p->restant = 0;
        if (p->mots[i] > 1 && n >= 1) {
          --p->mots[i];
          p->index = static_cast<uint8_t>(std::max(0, i - 2 * (n - 1)));
          continue;
        }
        break;
      case CourbeRelache:
        if (!p->relache) {
          p->maintienAtteint = 1;
          DemarreFixe(p, v, 32767);
          return;
        }
        if (p->enRampe) {
          if (DemarreRampe(p, v, n, next)) {
            p->index = static_cast<uint8_t>(i + 2);
            return;
          }
        } else {
          DemarreFixe(p, v, n);
        }
        break;
      default:
        break;
    }
    p->index = static_cast<uint8_t>(i + 2);
  }
}

// Index of the pair of the first (or last, from `from` on) release command, -1 none.
int32_t CherchePaireRelache(const ProgrammeCourbe* p, int32_t from, bool last) {
  int32_t found = -1;
  for (int32_t i = from; i + 1 < p->longueur; i += 2) {
    if (Genre(p->mots[i + 1]) != CourbeRelache) continue;
    found = i;
    if (!last) break;
  }
  return found;
}

}  // namespace

int16_t AvanceCourbe(ProgrammeCourbe* p, bool release, bool* changed) {
  const int32_t oldOutput = p->valeur >> 16;
  const int32_t oldIndex = p->index;
  if (p->longueur == 0 && oldOutput == 32000) p->valeur = 0;
  bool fromCurrent = false;
  if (release && !p->relache) {
    p->relache = 1;
    const int32_t r = CherchePaireRelache(p, p->index, true);
    if (r >= 0) {
      p->index = static_cast<uint8_t>(r);
      p->enRampe = 1;
      p->restant = 0;
      fromCurrent = true;
    }
  }
  if (p->restant != 0) {
    --p->restant;
    if (p->sourceFinie && p->index >= 2 && Genre(p->mots[p->index - 1]) == CourbeAttenteBoucle)
      p->restant = 0;
    if (p->enRampe) PasRampe(p);
  } else {
    Interprete(p, fromCurrent);
  }
  const int32_t output = p->valeur >> 16;
  if (changed) *changed = output != oldOutput || p->index != oldIndex;
  return static_cast<int16_t>(output);
}

int32_t AvanceLFO(OscillateurLFO* lfo) {
  if (lfo->amplitude == 0) {
    lfo->sortie = 0;
    return 0;
  }
  if (lfo->montant) {
    lfo->phase += lfo->vitesse;
    if (lfo->phase > 65535) {
      lfo->montant = 0;
      lfo->phase = 131072 - lfo->phase;
    }
  } else {
    lfo->phase -= lfo->vitesse;
    if (lfo->phase < -65535) {
      lfo->montant = 1;
      lfo->phase = -lfo->phase - 131072;
    }
  }
  lfo->sortie = static_cast<int32_t>((int64_t{lfo->amplitude} * lfo->phase) >> 16);
  return lfo->sortie;
}
