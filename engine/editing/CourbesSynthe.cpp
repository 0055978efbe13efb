#include "engine/editing/CourbesSynthe.h"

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

void ReinitialiseCourbe(ProgrammeCourbe* p, int16_t shape) {
  std::memset(p, 0, sizeof(*p));
  p->enRampe = 1;
  p->forme = shape;
}

void AjoutePaire(ProgrammeCourbe* p, int32_t value, int32_t kind, int32_t steps) {
  if (p->longueur + 2 > MotsCourbeMax) return;
  p->mots[p->longueur] = value;
  p->mots[p->longueur + 1] = CommandeCourbe(kind, std::max(steps, 0));
  p->longueur = static_cast<uint8_t>(p->longueur + 2);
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

int32_t Pourcent(int32_t p) { return static_cast<int32_t>(int64_t{p} * 32767 / 100); }

int32_t CentsEnHauteur(int32_t c) { return static_cast<int32_t>(int64_t{c} * 256 / 100); }

int32_t PositionEnPas(int32_t pos, int32_t stepsPerQuarter) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{pos} * stepsPerQuarter / 256, 0, 0xFFFFFF));
}

EvenementRecord EvenementOrnement(int32_t pitch, int32_t velocity, bool noTime, int32_t length) {
  EvenementRecord ev;
  std::memset(&ev, 0, sizeof(ev));
  ev.pitch = static_cast<int8_t>(std::clamp(pitch, 0, 127));
  ev.velocity = static_cast<uint8_t>(velocity >= 128 ? 255 : velocity);
  ev.flags = noTime ? EvtChaine : 0;
  ev.duration = length;
  return ev;
}

int32_t LongueurAppogiature(int32_t d, const AppogiatureJouee& a) {
  return a.decalageLongueur >= 31 ? 0 : d >> a.decalageLongueur;
}

}  // namespace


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
    int64_t hold = int64_t{noteSteps} - noteAttackSteps - 2 * int64_t{decayTime};
    // Holds stop short of the program's end, keeping room for the pairs that follow.
    while (hold > 0 && p->longueur + 2 <= MotsCourbeMax - 30) {
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(hold, PasMaxNote));
      AjoutePaire(p, level, CourbeFixe, n);
      hold -= n;
    }
    AjoutePaire(p, level, CourbeRampe, decay);
    level = Pourcent(note->niveauFin);
  }
  if (note && note->demiDecroissance && decaySpeed > 0) decaySpeed /= 2;
  int32_t decayOut;
  if (decaySpeed <= 0) {
    for (int32_t i = 0; i < 10; ++i) AjoutePaire(p, level, CourbeFixe, PasMaxNote);
    decayOut = PasMaxNote;
  } else {
    if (waitForLoop) AjoutePaire(p, level, CourbeAttenteBoucle, 32767);
    decayOut = std::min(32767 / decaySpeed, PasMaxNote);
    AjoutePaire(p, level, CourbeRampe, decayOut);
  }
  if (note && note->relacheCourte && releaseSpeed >= 0) releaseSpeed = 2500;
  const int32_t releaseOut = releaseSpeed >= 2 ? 32767 / releaseSpeed : PasMaxNote;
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
  if (p->index != r + 2 || !p->enRampe) return;
  const int32_t remaining =
      oldCount > 0 ? static_cast<int32_t>(int64_t{p->restant} * newCount / oldCount) : 0;
  p->restant = static_cast<int16_t>(std::min(remaining, 32767));
  if (p->restant != 0) {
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
  const int32_t interval = note->glissementDemiTons * 256 + CentsEnHauteur(note->glissementCents);
  if (note->glissement && interval != 0) {
    const int32_t start = PositionEnPas(note->debutGlissement, stepsPerQuarter);
    AjoutePaire(p, b, CourbeFixe, start);
    if (start < noteSteps) {
      AjoutePaire(p, b, CourbeRampe, std::min(noteSteps - start, PasMaxNote));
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
  if (waitSteps > 31999) return;
  AjoutePaire(p, 0, CourbeFixe, waitSteps);
  AjoutePaire(p, 0, CourbeRampe, riseSteps);
  AjoutePaire(p, 32767, CourbeFixe, 0);
}

void DevelopperOrnements(const OrnementsNote* o, int32_t noteLength, int32_t baseLength,
                         int32_t mainPitch, int32_t* beforeCount, EvenementRecord* before,
                         int32_t* afterCount, EvenementRecord* after) {
  *beforeCount = 0;
  *afterCount = 0;
  if (!o) return;
  const int32_t d = static_cast<int32_t>(int64_t{baseLength} * o->longueurAppogiatures / 256);
  int64_t e = 0;
  int32_t last = -1;
  for (int32_t i = 0; i < 16; ++i)
    if (o->appogiatures[i].utilisee && !o->appogiatures[i].apres) last = i;
  for (int32_t i = 0; i <= last; ++i) {
    const AppogiatureJouee& a = o->appogiatures[i];
    if (!a.utilisee || a.apres) continue;
    const int32_t len = LongueurAppogiature(d, a);
    const bool advances = !a.sansTemps || i == last;
    if ((advances ? e + len : e) > noteLength) break;
    if (advances) e += len;
    before[(*beforeCount)++] = EvenementOrnement(mainPitch + a.decalage, a.velocite, a.sansTemps, len);
  }
  if (o->figure) {
    const int32_t len = static_cast<int32_t>(int64_t{baseLength} * o->longueurFigure / 256);
    for (int8_t offset : o->hauteursFigure) {
      if (offset == PasDeHauteurFigure) continue;
      if (e + len >= noteLength) break;
      e += len;
      before[(*beforeCount)++] = EvenementOrnement(mainPitch + offset, 255, false, len);
    }
  }
  bool first = true;
  for (int32_t i = 15; i >= 0; --i) {
    const AppogiatureJouee& a = o->appogiatures[i];
    if (!a.utilisee || !a.apres) continue;
    const int32_t len = LongueurAppogiature(d, a);
    if (!first && !a.sansTemps) e += len;
    first = false;
    if (e > noteLength) break;
    std::memmove(after + 1, after, sizeof(EvenementRecord) * static_cast<size_t>(*afterCount));
    after[0] = EvenementOrnement(mainPitch + a.decalage, a.velocite, a.sansTemps, len);
    ++*afterCount;
  }
}
