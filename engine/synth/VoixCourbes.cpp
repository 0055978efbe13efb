/*
 * Runs small programs of value and command pairs that shape a voice's volume, pitch and LFO depth
 * over time, and builds them from note settings. A command has its kind in the top 8 bits and a
 * step count in the low 24; a ramp goes from its own pair's value to the next pair's. The building
 * functions clear a program and append pairs, after which AvanceCourbe is called once per step and
 * either counts down the current pair or has Interprete load the next. Levels are kept in 16.16
 * and returned as their integer part.
 */
#include "engine/synth/Synthe.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
  // restant is 16 bits wide, so longer counts are cut to 32767.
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
  // A ramp of no steps leaves restant at 0, so Interprete goes straight on to the next pair's
  // value.
  if (n == 0) return false;
  // A curved ramp keeps its ends and length because PasRampe computes each value from them instead
  // of adding an increment.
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
  // The offset k sets the bend: forme 100 gives 256 levels, strongly curved, and forme 1 gives 40
  // * 256, nearer a line. Both ends carry it, so subtracting it meets debut at t = 0 and cible at
  // t = 1.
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
  // Pairs without steps are used up within one call. At the program's end the last value stays.
  while (p->restant == 0 && p->index + 1 < p->longueur) {
    const int32_t i = p->index;
    const int32_t command = p->mots[i + 1];
    const int32_t n = Compte(command);
    // After a jump to the release, the first pair starts from the level reached, which avoids a
    // sudden change.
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
        // mots[i] counts the passes and is used up in place: 3 plays the block three times. The n
        // pairs include this one, so n = 3 goes back two pairs.
        if (p->mots[i] > 1 && n >= 1) {
          --p->mots[i];
          p->index = static_cast<uint8_t>(std::max(0, i - 2 * (n - 1)));
          continue;
        }
        break;
      case CourbeRelache:
        // index stays on this pair, so the hold starts again when its 32767 steps run out.
        // maintienAtteint lets AvanceEtRendVoix free a voice holding at zero.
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

void ReinitialiseCourbe(ProgrammeCourbe* p, int16_t shape) {
  std::memset(p, 0, sizeof(*p));
  p->enRampe = 1;
  p->forme = shape;
}
void AjoutePaire(ProgrammeCourbe* p, int32_t value, int32_t kind, int32_t steps) {
  // A pair that does not fit is dropped, so builders must keep room for their closing pairs.
  if (p->longueur + 2 > MotsCourbeMax) return;
  p->mots[p->longueur] = value;
  p->mots[p->longueur + 1] = CommandeCourbe(kind, std::max(steps, 0));
  p->longueur = static_cast<uint8_t>(p->longueur + 2);
}
int32_t Pourcent(int32_t p) { return static_cast<int32_t>(int64_t{p} * 32767 / 100); }
// The result is in 1/256 semitones: 50 cents give 128.
int32_t CentsEnHauteur(int32_t c) { return static_cast<int32_t>(int64_t{c} * 256 / 100); }
int32_t PositionEnPas(int32_t pos, int32_t stepsPerQuarter) {
  // pos is in 1/256 quarters: 128 at 200 steps per quarter gives 100. The upper limit is a
  // command's 24-bit count.
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{pos} * stepsPerQuarter / 256, 0, 0xFFFFFF));
}

}  // namespace

int16_t AvanceCourbe(ProgrammeCourbe* p, bool release, bool* changed) {
  const int32_t oldOutput = p->valeur >> 16;
  const int32_t oldIndex = p->index;
  if (p->longueur == 0 && oldOutput == 32000) p->valeur = 0;
  bool fromCurrent = false;
  if (release && !p->relache) {
    p->relache = 1;
    // Searching from index finds the release pair even when the program is already holding on it.
    const int32_t r = CherchePaireRelache(p, p->index, true);
    if (r >= 0) {
      p->index = static_cast<uint8_t>(r);
      // With enRampe left at 0 by a hold, Interprete would hold the level for the release's length
      // instead of ramping down.
      p->enRampe = 1;
      p->restant = 0;
      fromCurrent = true;
    }
  }
  if (p->restant != 0) {
    --p->restant;
    // index is already past the running pair, whose command is thus at index - 1.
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
    // Folds back by the amount overshot, so the triangle keeps its period: 66000 becomes 65072.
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

int16_t CreeEnveloppeVolume(ProgrammeCourbe* p, int32_t attackSpeed, int32_t decaySpeed,
                            int32_t releaseSpeed, int16_t shape, bool waitForLoop,
                            const ReglagesEnveloppeNote* note, int32_t noteSteps,
                            int32_t* decaySteps, int32_t* releaseSteps) {
  ReinitialiseCourbe(p, shape);
  const bool env = note && note->enveloppe;
  const int32_t attackTime = env ? note->tempsAttaque : 0;
  const int32_t decayTime = env ? note->tempsDecroissance : 0;
  const int32_t startLevel = env ? Pourcent(note->niveauDebut) : 0;
  const int32_t peakLevel = env ? Pourcent(note->niveauCrete) : 0;
  int16_t initial = 0;
  int32_t level;
  if (attackSpeed < 0) {
    level = env && attackTime <= 0 ? peakLevel : 32767;
    initial = static_cast<int16_t>(std::clamp(level, -32768, 32767));
    p->valeur = EnFixe(level);
  } else if (env && attackTime > 0 && startLevel <= 0) {
    level = startLevel;  // the note attack starts the program directly
  } else {
    level = !env ? 32767 : attackTime > 0 ? startLevel : peakLevel;
    // Speed 100 gives 32767 / 400 = 81 steps; the test avoids dividing by 0 and overflowing the
    // product.
    const int32_t steps = attackSpeed == 0 || attackSpeed > 8191 ? 0 : 32767 / (4 * attackSpeed);
    AjoutePaire(p, 0, CourbeRampe, steps);
  }
  int32_t noteAttackSteps = 0;
  if (env && attackTime > 0) {
    noteAttackSteps = std::min(2 * attackTime, PasMaxNote);
    AjoutePaire(p, startLevel, CourbeRampe, noteAttackSteps);
    level = peakLevel;
  }
  if (env && decayTime > 0) {
    const int32_t decay = std::min(2 * decayTime, PasMaxNote);
    // The hold fills what attack and decay leave, so that the decay finishes with the note.
    int64_t hold = int64_t{noteSteps} - noteAttackSteps - 2 * int64_t{decayTime};
    // Holds stop short of the program's end, keeping room for the pairs that follow.
    while (hold > 0 && p->longueur + 2 <= MotsCourbeMax - 30) {
      // A hold of 40000 steps is split into 16383, 16383 and 7234.
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(hold, PasMaxNote));
      AjoutePaire(p, level, CourbeFixe, n);
      hold -= n;
    }
    AjoutePaire(p, level, CourbeRampe, decay);
    level = Pourcent(note->niveauFin);
  }
  // Half the speed doubles the steps; a speed of 1 becomes 0 and takes the branch without decay.
  if (note && note->demiDecroissance && decaySpeed > 0) decaySpeed /= 2;
  int32_t decayOut;
  if (decaySpeed <= 0) {
    // Ten holds keep the level for 163830 steps unless a release comes first.
    for (int32_t i = 0; i < 10; ++i) AjoutePaire(p, level, CourbeFixe, PasMaxNote);
    decayOut = PasMaxNote;
  } else {
    // This wait ends when sourceFinie is set, or after 32767 steps.
    if (waitForLoop) AjoutePaire(p, level, CourbeAttenteBoucle, 32767);
    decayOut = std::min(32767 / decaySpeed, PasMaxNote);
    AjoutePaire(p, level, CourbeRampe, decayOut);
  }
  if (note && note->relacheCourte && releaseSpeed >= 0) releaseSpeed = 2500;
  const int32_t releaseOut = releaseSpeed >= 2 ? 32767 / releaseSpeed : PasMaxNote;
  // This pair's 0 is also the target of a decay before it. The closing pair gives the release its
  // target and brings index to longueur, where AvanceEtRendVoix frees the voice.
  AjoutePaire(p, 0, CourbeRelache, releaseOut);
  AjoutePaire(p, 0, CourbeFixe, 0);
  if (decaySteps) *decaySteps = decayOut;
  if (releaseSteps) *releaseSteps = releaseOut;
  return initial;
}

void SetVitesseRelache(ProgrammeCourbe* p, int32_t steps) {
  const int32_t r = CherchePaireRelache(p, 0, false);
  if (r < 0) return;
  const int32_t oldCount = Compte(p->mots[r + 1]);
  const int32_t newCount = std::clamp(steps, 0, PasMaxNote);
  p->mots[r + 1] = CommandeCourbe(CourbeRelache, newCount);
  // index at r + 2 during a ramp means the release is under way, so its remaining steps are
  // scaled: 40 left of 100 become 20 of 50.
  if (p->index != r + 2 || !p->enRampe) return;
  const int32_t remaining =
      oldCount > 0 ? static_cast<int32_t>(int64_t{p->restant} * newCount / oldCount) : 0;
  p->restant = static_cast<int16_t>(std::min(remaining, 32767));
  if (p->restant != 0) {
    // The rest of the release becomes a straight line to 0.
    p->forme = 0;
    p->increment = -p->valeur / p->restant;
  } else {
    p->enRampe = 0;
    p->increment = 0;
  }
}

void CreeEnveloppeHauteur(ProgrammeCourbe* p, const ReglagesEnveloppeNote* note, int32_t noteSteps,
                          int32_t /*playedSteps*/, int32_t stepsPerQuarter) {
  ReinitialiseCourbe(p, 0);
  if (!note) return;
  const int32_t b = CentsEnHauteur(note->decalageHauteur);
  // Two semitones and 50 cents give 512 + 128 = 640.
  const int32_t interval = note->glissementDemiTons * 256 + CentsEnHauteur(note->glissementCents);
  if (note->glissement && interval != 0) {
    const int32_t start = PositionEnPas(note->debutGlissement, stepsPerQuarter);
    AjoutePaire(p, b, CourbeFixe, start);
    if (start < noteSteps) {
      AjoutePaire(p, b, CourbeRampe, std::min(noteSteps - start, PasMaxNote));
      // A final hold of 0 steps supplies the ramp's target, and its pitch then stays.
      AjoutePaire(p, interval, CourbeFixe, 0);
    }
    return;
  }
  if (note->flexion) {
    const int32_t top = b + CentsEnHauteur(note->ampleurFlexion);
    AjoutePaire(p, b, CourbeFixe, PositionEnPas(note->debutFlexion, stepsPerQuarter));
    AjoutePaire(p, b, CourbeRampe, std::clamp(2 * note->tempsMontee, 0, PasMaxNote));
    AjoutePaire(p, top, CourbeFixe,
                std::min(PositionEnPas(note->dureeFlexion, stepsPerQuarter), PasMaxNote));
    AjoutePaire(p, top, CourbeRampe, std::clamp(2 * note->tempsDescente, 0, PasMaxNote));
    AjoutePaire(p, b, CourbeFixe, 0);
    return;
  }
  if (b != 0) AjoutePaire(p, b, CourbeFixe, 0);
}

void CreeRampeRetardee(ProgrammeCourbe* p, int32_t waitSteps, int32_t riseSteps) {
  ReinitialiseCourbe(p, 0);
  // Beyond this wait the program stays empty and its output at 0.
  if (waitSteps > 31999) return;
  AjoutePaire(p, 0, CourbeFixe, waitSteps);
  AjoutePaire(p, 0, CourbeRampe, riseSteps);
  AjoutePaire(p, 32767, CourbeFixe, 0);
}
