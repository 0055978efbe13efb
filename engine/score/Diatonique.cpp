/*
 * Converts between a note's pitch and its place in a key: a degree from 0 to 6 above the tonic, an
 * offset in semitones and an octave. Both directions build the same seven-note scale from the key,
 * so a note read in one key and written in another keeps its role. The written accidental takes
 * part in the reading, and writing sets it anew. The functions working on a staff look up the key
 * in force at the event's start before converting.
 */
#include "engine/score/Diatonique.h"

#include <algorithm>
#include <cstdlib>

#include "engine/score/AccesEvenements.h"
#include "engine/score/Tablature.h"
#include "engine/score/TempsEvenements.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

constexpr int16_t kClasseNaturelle[7] = {0, 2, 4, 5, 7, 9, 11};

// The result is never negative: Mod(-1, 12) is 11, where the plain remainder would be -1.
int16_t Mod(int32_t v, int32_t m) { return static_cast<int16_t>(((v % m) + m) % m); }
// Rounds towards minus infinity, to match Mod: -1 divided by 12 gives -1.
int32_t DivPlancher(int32_t v, int32_t m) { return v >= 0 ? v / m : -((-v + m - 1) / m); }

// The seven degrees of a key from its tonic: letter, alteration and ascending pitch.
struct Gamme {
  int16_t lettre[7];
  int16_t alteration[7];
  int16_t hauteur[7];
};

Gamme ConstruitGamme(const ArmureRecord* key) {
  Gamme g{};
  const int16_t tonique = Mod(key->toniqueDegre, 7);
  for (int i = 0; i < 7; ++i) {
    const int16_t l = Mod(tonique + i, 7);
    g.lettre[i] = l;
    g.alteration[i] = AlterationDeCode(key->degres[l] & 7);
    g.hauteur[i] = static_cast<int16_t>(kClasseNaturelle[l] + g.alteration[i]);
    // Notes below the tonic go up an octave, so the scale ascends from it. In G major the tonic is
    // 7 and F sharp is 6, which becomes 18. Heights can therefore exceed 11, hence the Mod in the
    // comparisons.
    if (i > 0 && g.hauteur[i] < g.hauteur[0]) g.hauteur[i] = static_cast<int16_t>(g.hauteur[i] + 12);
  }
  return g;
}

}  // namespace

int16_t AlterationDeCode(uint8_t code) {
  switch (code) {
    case 1: return 1;
    case 3: return -1;
    case 4: return 2;
    case 5: return -2;
    default: return 0;
  }
}

// An alteration beyond two semitones has no code and falls back to 2.
uint8_t CodeDAlteration(int16_t alteration) {
  switch (alteration) {
    case -2: return 5;
    case -1: return 3;
    case 1: return 1;
    case 2: return 4;
    default: return 2;
  }
}

bool DegreDiatonique(const EvenementRecord* note, const ArmureRecord* key, int16_t* degree,
                     int16_t* offset, int16_t* octave) {
  if (note == nullptr || key == nullptr || note->pitch < 0) return false;
  const Gamme g = ConstruitGamme(key);
  const int32_t p = note->pitch;
  const int16_t c = Mod(p, 12);
  const uint8_t code = static_cast<uint8_t>(note->notation) & 7;
  const int16_t a = AlterationDeCode(code);
  int d = -1;
  int32_t o = 0;
  for (int i = 0; i < 7 && d < 0; ++i) {
    // The first pass looks for a scale note with the same pitch class. Code 2 accepts it whatever
    // its alteration; another code must also match the alteration.
    if (Mod(g.hauteur[i], 12) == c && (g.alteration[i] == a || code == 2)) d = i;
  }
  if (d < 0 && code != 2) {
    for (int i = 0; i < 7 && d < 0; ++i) {
      // Removing the written accidental gives the letter. In C major, 66 written sharp is degree 3
      // with offset 1; written flat it is degree 4 with offset -1.
      if (kClasseNaturelle[g.lettre[i]] == Mod(p - a, 12)) {
        d = i;
        o = a - g.alteration[i];
      }
    }
  }
  if (d < 0) {
    // On a tie the degree below the note wins: G sharp in A minor is G raised, not A lowered.
    int meilleur = 99;
    for (int i = 0; i < 7; ++i) {
      const int classe = Mod(g.hauteur[i], 12);
      const int ecart = std::abs(c - classe);
      // While d is still -1 the first comparison is true, so the scale is not indexed with it.
      if (ecart < meilleur || (ecart == meilleur && classe < Mod(g.hauteur[d], 12))) {
        meilleur = ecart;
        d = i;
      }
    }
    // G sharp at 68 in A minor finds G, stored as 19: the offset is 1, and (68 - 1 - 19) / 12
    // gives octave 4.
    o = Mod(p - g.hauteur[d] + 36, 12);
    if (o > 6) o -= 12;  // a nearer degree above: a negative offset keeps the octave
  }
  if (degree) *degree = static_cast<int16_t>(d);
  if (offset) *offset = static_cast<int16_t>(o);
  // Counted from the degree's own pitch, not the tonic's: B sharp and C flat keep their octave.
  if (octave) *octave = static_cast<int16_t>(DivPlancher(p - o - g.hauteur[d], 12));
  return true;
}

bool SetDegreDiatonique(EvenementRecord* note, const ArmureRecord* key, int16_t degree,
                        int16_t offset, int16_t octave) {
  if (note == nullptr || key == nullptr) return true;
  const Gamme g = ConstruitGamme(key);
  const int32_t d = Mod(degree, 7);
  // A degree outside 0 to 6 carries into the octave: 7 is the tonic one octave up, -1 the seventh
  // degree one octave down.
  const int32_t k = octave + DivPlancher(degree, 7);
  // Held in range once, with the offset: G natural at 127 in A major must not become 126.
  note->pitch = static_cast<int8_t>(std::clamp<int32_t>(g.hauteur[d] + 12 * k + offset, 0, 127));
  // An unaltered degree follows the key. Otherwise the code is that of the key's alteration plus
  // the offset: degree 3 of C major with offset 1 gives code 1.
  const uint8_t code = offset == 0 ? 2 : CodeDAlteration(static_cast<int16_t>(g.alteration[d] + offset));
  // Only the low three bits hold the accidental; the rest of notation is kept.
  note->notation = static_cast<int8_t>((static_cast<uint8_t>(note->notation) & ~7u) | code);
  return true;
}

void AjouteDegres(EvenementRecord* note, const ArmureRecord* key, bool up, int16_t n) {
  if (note == nullptr || key == nullptr) return;
  int16_t d = 0, o = 0, k = 0;
  if (!DegreDiatonique(note, key, &d, &o, &k)) return;
  const int32_t e = up ? d + n : d - n;
  // The offset is kept, so an altered note stays altered by the same amount. In C major, B at 71
  // is degree 6 of octave 5; one degree up gives 7, carried to degree 0 of octave 6, which is 72.
  SetDegreDiatonique(note, key, Mod(e, 7), o, static_cast<int16_t>(k + DivPlancher(e, 7)));
}

bool GetDegreSymbole(PorteeHandle staff, int32_t index, int16_t* degree, int16_t* offset,
                     int16_t* octave) {
  if (staff == nullptr || index < 0 || index >= Nb(staff)) return false;
  const EvenementRecord ev = Evts(staff)[index];
  if (ev.pitch < 0) return false;
  ArmureRecord key;
  GetArmureAtTemps(staff, GetDebutEvenement(staff, index), &key);
  return DegreDiatonique(&ev, &key, degree, offset, octave);
}

bool SetDegreSymbole(PorteeHandle staff, int32_t index, int16_t degree, int16_t offset,
                     int16_t octave) {
  if (staff == nullptr || index < 0 || index >= Nb(staff)) return false;
  ArmureRecord key;
  // The key is the one at the event's own start, so the same degree can give different pitches on
  // either side of a key change.
  GetArmureAtTemps(staff, GetDebutEvenement(staff, index), &key);
  SetDegreDiatonique(&Evts(staff)[index], &key, degree, offset, octave);
  ClearDisplayFlag(staff, index);
  return true;
}
