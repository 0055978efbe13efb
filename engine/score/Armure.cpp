/*
 * Reads, compares, transposes and rewrites the key signatures of staves. A key is seven degree
 * kinds, one per step from C to B, with a tonic and a mode; explicit degrees carry their own sign
 * and cents. Lookups by measure go through GetArmurePortee, and the lookup by time adds a
 * one-entry cache that lives while a batch is open. Changes work out the new key first, by table
 * or by TransposeArmureMicrotonale, then hand it to InsertToolAction with the measure's flags and
 * parameters. The last functions turn an explicit degree into the microtone of a note's object
 * slot.
 */
#include "engine/score/Armure.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/score/Clef.h"
#include "engine/score/Diatonique.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Microtons.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kDemiTons[7] = {0, 2, 4, 5, 7, 9, 11};

// Degree kinds of the built-in keys, steps C D E F G A B.
constexpr uint8_t kDegres[NbArmures][7] = {
    {0, 0, 0, 0, 0, 0, 0},  // C
    {0, 0, 0, 1, 0, 0, 0},  // F#
    {1, 0, 0, 1, 0, 0, 0},  // F# C#
    {1, 0, 0, 1, 1, 0, 0},  // F# C# G#
    {1, 1, 0, 1, 1, 0, 0},  // F# C# G# D#
    {1, 1, 0, 1, 1, 1, 0},  // F# C# G# D# A#
    {1, 1, 1, 1, 1, 1, 0},  // F# C# G# D# A# E#
    {1, 1, 1, 1, 1, 1, 1},  // seven sharps
    {0, 0, 0, 0, 0, 0, 3},  // Bb
    {0, 0, 3, 0, 0, 0, 3},  // Bb Eb
    {0, 0, 3, 0, 0, 3, 3},  // Bb Eb Ab
    {0, 3, 3, 0, 0, 3, 3},  // Bb Eb Ab Db
    {0, 3, 3, 0, 3, 3, 3},  // Bb Eb Ab Db Gb
    {3, 3, 3, 0, 3, 3, 3},  // Bb Eb Ab Db Gb Cb
    {3, 3, 3, 3, 3, 3, 3},  // seven flats
};

// A spelled tonic. In the tables below alteration 1 is a sharp, 2 a natural and 3 a flat, and
// degre runs from 0 for C to 6 for B.
struct Tonique {
  int8_t alteration;
  uint8_t degre;
};

// Indexed by the same key number as kDegres, so the rows of the three tables must stay in step:
// number 1 has one sharp and gives G here, E in the minor table.
constexpr Tonique kToniquesMajeures[NbArmures] = {
    {2, 0}, {2, 4}, {2, 1}, {2, 5}, {2, 2}, {2, 6}, {1, 3}, {1, 0},
    {2, 3}, {3, 6}, {3, 2}, {3, 5}, {3, 1}, {3, 4}, {3, 0}};
constexpr Tonique kToniquesMineures[NbArmures] = {
    {2, 5}, {2, 2}, {2, 6}, {1, 3}, {1, 0}, {1, 4}, {1, 1}, {1, 5},
    {2, 1}, {2, 4}, {2, 0}, {2, 3}, {3, 6}, {3, 2}, {3, 5}};

// Spelling of the twelve pitch classes, sharp side then flat side.
constexpr Tonique kEpellationMontante[12] = {
    {2, 0}, {1, 0}, {2, 1}, {1, 1}, {2, 2}, {2, 3}, {1, 3}, {2, 4}, {1, 4}, {2, 5}, {1, 5}, {2, 6}};
constexpr Tonique kEpellationDescendante[12] = {
    {2, 0}, {3, 1}, {2, 1}, {3, 2}, {2, 2}, {2, 3}, {3, 4}, {2, 4}, {3, 5}, {2, 5}, {3, 6}, {2, 6}};

int16_t DecalageAlteration(int32_t code) {
  return code >= 0 && code <= 7 ? AlterationDeCode(static_cast<uint8_t>(code)) : 0;
}

// Semitone of the tonic plus the offset of its alteration.
int16_t ValeurTonique(uint8_t degre, int8_t alteration) {
  // The sum is not brought back into the octave: C flat gives 0 - 1 = -1. Callers that compare
  // pitch classes have to reduce it themselves.
  return static_cast<int16_t>(kDemiTons[degre % 7] + DecalageAlteration(alteration));
}

int16_t Classe(int32_t v) {
  // The C++ remainder keeps the sign of v, so -1 stays -1 here and becomes 11 on the next line.
  v %= 12;
  return static_cast<int16_t>(v < 0 ? v + 12 : v);
}

int16_t NbExplicites(const ArmureRecord* a) {
  int16_t n = 0;
  for (int d = 0; d < 7; ++d) n += a->degres[d] == DegreExplicite;
  return n;
}

PorteeDescription* Entrees(PorteeHandle staff) {
  return reinterpret_cast<PorteeDescription*>(*(*staff)->settings);
}

PorteeHandle PorteeNumero(PartitionHandle score, int16_t i) {
  return (*score)->staves != nullptr ? (*score)->staves[i] : nullptr;
}

// Stores a key at the measure with the flag and parameter words there.
void StockeArmure(PartitionHandle score, PorteeHandle staff, int16_t measure,
                  const ArmureRecord* key, int16_t transposition) {
  InsertToolAction(score, staff, measure, key, nullptr, transposition,
                   GetFlagsPortee(staff, measure), GetParamReglageMesure(staff, measure), -1);
}

int16_t NbMesures(PartitionHandle score) { return (*score)->measureCount; }

// One distinct key met by GetArmureConcertMesure, with the summed weight of the staves that agree
// on it.
struct Vote {
  ArmureRecord key;
  int32_t count;
  Vote* next;
};

}  // namespace

// Tonic value used for the chord intervals of a concert-key change.
int16_t ValeurIntervalle(const ArmureRecord* a) {
  // A minor key gives the class of its relative major plus 9, which puts it between 9 and 20: A
  // minor gives (9 + 3) % 12 + 9 = 9, C minor gives 12 and E minor 16.
  int16_t v = ValeurTonique(a->toniqueDegre, a->toniqueAlteration);
  if (a->mode == ModeMineur) return static_cast<int16_t>((v + 3) % 12 + 9);
  return static_cast<int16_t>(v % 12);
}

// Fills the degrees, tonic, mode and display, and leaves the explicit pairs, the name and the
// cancel field as they were; a fresh record must be cleared first, as InitArmureDefaut does. A
// number out of range becomes key 0, and a mode other than major takes the minor tonics. Returns
// the degree of the tonic.
int16_t InitArmure(int16_t numero, int16_t mode, ArmureRecord* armure) {
  if (armure == nullptr) return 0;
  if (numero < 0 || numero >= NbArmures) numero = 0;
  std::memcpy(armure->degres, kDegres[numero], 7);
  const Tonique& t = mode == ModeMajeur ? kToniquesMajeures[numero] : kToniquesMineures[numero];
  armure->toniqueDegre = t.degre;
  armure->toniqueAlteration = t.alteration;
  armure->mode = mode;
  armure->relativeDisplay = 2;
  return t.degre;
}

void InitArmureDefaut(ArmureRecord* armure) {
  if (armure == nullptr) return;
  std::memset(armure, 0, sizeof *armure);
  InitArmure(0, ModeMajeur, armure);
}

// Looks at the signs alone, so a major key and its relative minor share a number. The result is -1
// for signs that match no built-in row, and callers must not use it as an index unchecked.
int16_t GetNumeroArmure(const ArmureRecord* armure) {
  if (armure == nullptr || armure->mode == ModeMicrotonal) return -1;
  for (int16_t n = 0; n < NbArmures; ++n) {
    if (std::memcmp(armure->degres, kDegres[n], 7) == 0) return n;
  }
  return -1;
}

int16_t GetToniqueArmure(const ArmureRecord* armure) {
  if (armure == nullptr) return 0;
  return Classe(ValeurTonique(armure->toniqueDegre, armure->toniqueAlteration));
}

int16_t GetToniqueMajeureArmure(const ArmureRecord* armure) {
  if (armure == nullptr) return 0;
  int16_t v = ValeurTonique(armure->toniqueDegre, armure->toniqueAlteration);
  // Three semitones up from a minor tonic lies its relative major: A minor gives 9 + 3 = 12, then
  // 0, the same as C major.
  if (armure->mode == ModeMineur) v = static_cast<int16_t>(v + 3);
  return static_cast<int16_t>(v % 12);
}

int16_t EgaliteAlterationsArmures(const ArmureRecord* a, const ArmureRecord* b) {
  // Two null keys are equal, and a null key differs from a real one.
  if (a == nullptr || b == nullptr) return a == b;
  for (int d = 0; d < 7; ++d) {
    if (a->degres[d] != b->degres[d]) return 0;
    // The explicit pairs count just for degrees marked explicit; on other degrees they may hold
    // leftovers that have no effect on the key.
    if (a->degres[d] == DegreExplicite &&
        (a->explicites[d].symbole != b->explicites[d].symbole ||
         a->explicites[d].cents != b->explicites[d].cents))
      return 0;
  }
  return 1;
}

// The name and the cancel field are not compared, so two keys that differ in name alone are equal
// here. ChangeArmurePlage copies the name separately for that reason.
int16_t EgaliteArmures(const ArmureRecord* a, const ArmureRecord* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return EgaliteAlterationsArmures(a, b) && a->toniqueDegre == b->toniqueDegre &&
         a->toniqueAlteration == b->toniqueAlteration && a->mode == b->mode &&
         a->relativeDisplay == b->relativeDisplay;
}

// Zero and negative multiples count as well: -12 % 12 is 0.
bool EstOctaveEntiere(int32_t n) { return n % 12 == 0; }

void GetArmurePortee(PorteeHandle staff, int16_t measure, ArmureRecord* out) {
  if (out == nullptr) return;
  // The default, C major, is written first and stays as the answer for a null staff, a negative
  // measure, a staff kind without a key, or a measure for which no setting is found.
  InitArmureDefaut(out);
  if (staff == nullptr || measure < 0 || (*staff)->kind == TypePorteeSansArmure) return;
  int16_t i = GetIndexReglageAtMesure(staff, measure);
  if (i >= 0) *out = Entrees(staff)[i].key;
}

namespace {

// The open batch and the last key looked up in it. The entry is valid while staff is not null, and
// holds for times of that staff within [debut, fin).
struct EtatLotArmures {
  int32_t profondeur = 0;
  uint32_t numero = 0;  // of the open batch
  PorteeHandle staff = nullptr;
  int32_t debut = 0, fin = -1;  // the measure's time span [debut, fin)
  ArmureRecord armure{};
};
EtatLotArmures gLotArmures;
// Kept outside the batch state because closing a batch clears that state, and the next batch still
// has to get a new number.
uint32_t gDernierLot = 0;
void ResetLotArmures() {
  gLotArmures = EtatLotArmures{};
  gDernierLot = 0;
}
// The constant exists for its initializer, which registers the reset when the program starts.
[[maybe_unused]] const bool kLotArmuresReset = RegisterStateReset(StateLayer::kEngine, ResetLotArmures);

}  // namespace

void OuvreLotArmures() {
  // A nested opening just deepens the count, and keeps the outer batch's number and cached key.
  if (gLotArmures.profondeur++ > 0) return;
  gLotArmures.staff = nullptr;
  // Zero is skipped when the counter wraps, since NumeroLotArmures returns 0 for no open batch.
  if (++gDernierLot == 0) gDernierLot = 1;
  gLotArmures.numero = gDernierLot;
}
void FermeLotArmures() {
  // A close without an opening is ignored. The outermost close drops the cached key, which is
  // otherwise replaced when another staff or a time outside the span is asked for; keys are taken
  // to stay unchanged while a batch is open.
  if (gLotArmures.profondeur > 0 && --gLotArmures.profondeur == 0) gLotArmures = EtatLotArmures{};
}
bool LotArmuresOuvert() { return gLotArmures.profondeur > 0; }
uint32_t NumeroLotArmures() { return gLotArmures.profondeur > 0 ? gLotArmures.numero : 0; }

void GetArmureAtTemps(PorteeHandle staff, int32_t time, ArmureRecord* out) {
  if (out == nullptr) return;
  if (staff == nullptr || time < 0 || (*staff)->score == nullptr) {
    InitArmureDefaut(out);
    return;
  }
  EtatLotArmures& lot = gLotArmures;
  if (lot.profondeur > 0 && lot.staff == staff && time >= lot.debut && time < lot.fin) {
    *out = lot.armure;
    return;
  }
  PartitionHandle score = (*staff)->score;
  int32_t m = GetMesureAtTemps(score, time);
  // The measure is clamped before it is narrowed to 16 bits, so a large one cannot wrap to a
  // negative. A negative measure is passed as -1, for which GetArmurePortee gives the default key.
  GetArmurePortee(staff, static_cast<int16_t>(m < 0 ? -1 : (m > 32767 ? 32767 : m)), out);
  if (lot.profondeur > 0 && m >= 0 && m < 32767) {
    // The span of times that GetMesureAtTemps gives this measure for: a time one tick before
    // a bar line belongs to the next measure.
    lot.staff = staff;
    lot.debut = GetTempsDebutMesure(score, m) - 1;
    // With bar lines at 1000 and 2000 the span is [999, 1999). The last measure of the table has
    // no following start, so its span is left empty and the next line drops the entry: it is
    // looked up afresh each time.
    lot.fin = m + 1 < NbEntreesTableMesures(score) ? GetTempsDebutMesure(score, m + 1) - 1 : lot.debut;
    if (lot.debut > time || lot.fin <= time) lot.staff = nullptr;
    lot.armure = *out;
  }
}

int16_t GetNumeroArmurePortee(PorteeHandle staff, int16_t measure) {
  ArmureRecord a;
  GetArmurePortee(staff, measure, &a);
  return GetNumeroArmure(&a);
}

int32_t GetAffichageRelatifPortee(PorteeHandle staff, int16_t measure) {
  ArmureRecord a;
  GetArmurePortee(staff, measure, &a);
  return a.relativeDisplay;
}

// Returns the exclusive end of the run of measures that share the key or clef in force at m. A run
// ends at a measure that carries its own setting flag, even for an equal key, or at one whose
// value differs. With both wanted the farther end counts: a new key at 4 and a new clef at 7, seen
// from 2, give 7.
int16_t GetFinPlageArmureClef(PartitionHandle score, PorteeHandle staff, int16_t m,
                              Boolean clefWanted, Boolean keyWanted) {
  if (score == nullptr || staff == nullptr) return m;
  int16_t fin = m;
  int16_t nb = NbMesures(score);
  if (keyWanted) {
    ArmureRecord ref, k;
    GetArmurePortee(staff, m, &ref);
    int32_t v = m + 1;
    for (; v < nb; ++v) {
      if (GetFlagsPortee(staff, v) & ReglageArmure) break;
      GetArmurePortee(staff, static_cast<int16_t>(v), &k);
      if (!EgaliteArmures(&k, &ref)) break;
    }
    if (v > fin) fin = static_cast<int16_t>(v);
  }
  if (clefWanted) {
    ClefRecord ref, c;
    GetClefPortee(staff, m, &ref);
    int32_t v = m + 1;
    for (; v < nb; ++v) {
      if (GetFlagsPortee(staff, v) & ReglageClef) break;
      GetClefPortee(staff, static_cast<int16_t>(v), &c);
      if (!EgaliteClefs(&c, &ref)) break;
    }
    if (v > fin) fin = static_cast<int16_t>(v);
  }
  return fin;
}

// Elects the concert key by vote. Each shown staff that has a key and an instrument in service
// brings its key to concert pitch and adds its weight to the equal key in the list, or appends a
// new one. Without a vote the result is the default key.
void GetArmureConcertMesure(PartitionHandle score, int16_t measure, ArmureRecord* out) {
  if (out == nullptr) return;
  std::memset(out, 0, sizeof *out);
  if (score == nullptr) {
    InitArmureDefaut(out);
    return;
  }
  Vote* votes = nullptr;
  Vote** fin = &votes;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = PorteeNumero(score, i);
    if (staff == nullptr || !(*staff)->shown || !PorteeAvecArmure(staff)) continue;
    int16_t inst = (*staff)->instrumentIndex;
    if (inst < 0 || inst >= (*score)->instrumentCount || (*score)->instruments == nullptr ||
        !(*score)->instruments[inst].enService)
      continue;
    // An instrument that transposes by whole octaves reduces to 0 here and votes with the full
    // weight of an untransposed one.
    int16_t t = static_cast<int16_t>((*score)->instruments[inst].transposition % 12);
    ArmureRecord k;
    GetArmurePortee(staff, measure, &k);
    if (t != 0) TransposeArmure(&k, t, &k);
    // An untransposed staff outweighs three transposing staves that agree on another key, 4
    // against 3.
    int32_t poids = t == 0 ? 4 : 1;
    Vote* v = votes;
    while (v != nullptr && !EgaliteArmures(&v->key, &k)) v = v->next;
    if (v == nullptr) {
      // A vote that cannot be tallied is dropped.
      v = reinterpret_cast<Vote*>(IxelNewPtrClear(sizeof(Vote), FourCC("T164")));
      if (v == nullptr) continue;
      v->key = k;
      *fin = v;
      // The list grows at its tail, which keeps the keys in staff order for the tie rule below.
      fin = &v->next;
    }
    v->count += poids;
  }
  const Vote* gagnant = nullptr;
  for (const Vote* v = votes; v != nullptr; v = v->next) {
    // The strict comparison gives a tie to the key met first, the one of the upper staff in the
    // list.
    if (gagnant == nullptr || v->count > gagnant->count) gagnant = v;
  }
  if (gagnant != nullptr) {
    *out = gagnant->key;
  } else {
    InitArmureDefaut(out);
  }
  // The winner points into this list, so it had to be copied to out before the nodes are freed.
  while (votes != nullptr) {
    Vote* next = votes->next;
    IxelDisposePtr(reinterpret_cast<Ptr>(votes));
    votes = next;
  }
}

int16_t GetNumeroArmureConcertMesure(PartitionHandle score, int16_t measure) {
  ArmureRecord a;
  GetArmureConcertMesure(score, measure, &a);
  return GetNumeroArmure(&a);
}

void TransposeArmure(const ArmureRecord* source, int16_t n, ArmureRecord* out) {
  if (source == nullptr || out == nullptr) return;
  // Working on a copy lets source and out be the same record, as in GetArmureConcertMesure.
  ArmureRecord s = *source;
  int16_t t = Classe(GetToniqueArmure(&s) + n);
  const Tonique& a = (n >= 0 ? kEpellationMontante : kEpellationDescendante)[t];
  ArmureRecord o;
  TransposeArmureMicrotonale(&s, a.degre, a.alteration, &o);
  // Upward moves try the sharp spelling first and downward moves the flat one; the other is taken
  // when the first needs more explicit degrees than the source. D major up one semitone becomes D
  // sharp, where F and C would need double sharps, so E flat with its three flats is used.
  if (NbExplicites(&o) > NbExplicites(&s)) {
    const Tonique& b = (n >= 0 ? kEpellationDescendante : kEpellationMontante)[t];
    TransposeArmureMicrotonale(&s, b.degre, b.alteration, &o);
  }
  *out = o;
}

// Applies to the current key the interval that leads from the reference to the requested key. With
// reference C, requested D and current F, all major, the target is (5 + 2 - 0 + 24) % 12 = 7, and
// the result is G major.
void CombineChangementArmure(const ArmureRecord* reference, const ArmureRecord* requested,
                             const ArmureRecord* current, ArmureRecord* out) {
  if (reference == nullptr || requested == nullptr || current == nullptr || out == nullptr) return;
  ArmureRecord r = *reference, q = *requested, k = *current;
  int16_t cible = static_cast<int16_t>(
      (GetToniqueArmure(&k) + GetToniqueArmure(&q) - GetToniqueArmure(&r) + 24) % 12);
  int16_t dr = DecalageAlteration(r.toniqueAlteration);
  int16_t dq = DecalageAlteration(q.toniqueAlteration);
  // The direction of the search settles the spelling where two keys share a pitch class: class 1
  // in major gives C sharp, number 7, from the front and D flat, number 12, from the back.
  bool bemols = dr - dq > 0 || (dr == dq && r.toniqueAlteration == 3);
  // A request that keeps the mode leaves each key in its own mode; one from major to minor makes
  // the result minor.
  bool mineur = (r.mode == q.mode && k.mode == ModeMineur) ||
                (r.mode == ModeMajeur && q.mode == ModeMineur);
  const Tonique* table = mineur ? kToniquesMineures : kToniquesMajeures;
  int16_t trouve = 0;
  for (int16_t i = 0; i < NbArmures; ++i) {
    int16_t n = static_cast<int16_t>(bemols ? NbArmures - 1 - i : i);
    if ((ValeurTonique(table[n].degre, table[n].alteration) + 24) % 12 == cible) {
      trouve = n;
      break;
    }
  }
  const Tonique& t = table[trouve];
  // The built-in signs cannot express a microtonal key, so the current key's own intervals are
  // moved to the new tonic instead.
  if (r.mode == ModeMicrotonal || q.mode == ModeMicrotonal || k.mode == ModeMicrotonal) {
    TransposeArmureMicrotonale(&k, t.degre, t.alteration, out);
    return;
  }
  // Starting from the current key keeps its name, display and cancel field; the tonic, mode and
  // signs are replaced.
  ArmureRecord o = k;
  o.toniqueDegre = t.degre;
  o.toniqueAlteration = t.alteration;
  o.mode = mineur ? ModeMineur : ModeMajeur;
  std::memcpy(o.degres, kDegres[trouve], 7);
  *out = o;
}

void ChangeArmurePortee(PartitionHandle score, PorteeHandle staff, int16_t measure,
                        const ArmureRecord* key, int16_t transposition) {
  // A given staff is changed alone; a null staff means every staff of the score that has a key. In
  // that second case tablature staves get the key without a transposition of their notes.
  if (staff != nullptr) {
    if (PorteeAvecArmure(staff)) StockeArmure(score, staff, measure, key, transposition);
    return;
  }
  if (score == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = PorteeNumero(score, i);
    if (!PorteeAvecArmure(s)) continue;
    StockeArmure(score, s, measure, key, IsPorteeTablature(s) ? int16_t{TranspositionAucune} : transposition);
  }
}

// Reads the key and clef in force and hands both back unchanged with the given transposition. The
// flags and parameters of the measure are kept too.
void ReappliqueArmureClef(PartitionHandle score, PorteeHandle staff, int16_t measure,
                          int16_t transposition) {
  if (!PorteeAvecArmure(staff)) return;
  ArmureRecord key;
  ClefRecord clef;
  GetArmurePortee(staff, measure, &key);
  GetClefPortee(staff, measure, &clef);
  InsertToolAction(score, staff, measure, &key, &clef, transposition,
                   GetFlagsPortee(staff, measure), GetParamReglageMesure(staff, measure), -1);
}

// Rewrites the keys of [first, end) one run at a time, each from the key it had before. With key
// changes at 4 and 8, the range [2, 10) gets settings at 2, 4 and 8.
void ChangeArmurePlage(PartitionHandle score, PorteeHandle staff, const ArmureRecord* reference,
                       const ArmureRecord* requested, int16_t first, int16_t end,
                       int16_t transposition, int32_t flagBits, int32_t parameterBits,
                       Boolean wholeKey) {
  if (score == nullptr || staff == nullptr || reference == nullptr || requested == nullptr) return;
  ArmureRecord r = *reference, q = *requested;
  bool premier = true;
  for (int32_t m = first < 0 ? 0 : first; m < end;) {
    int16_t mesure = static_cast<int16_t>(m);
    ArmureRecord k, n;
    GetArmurePortee(staff, mesure, &k);
    // wholeKey imposes the requested key on the first run whatever was there. Otherwise a run
    // equal to the reference takes the requested key, a request equal to its reference leaves the
    // signs alone, and other runs move by the same interval.
    if (premier && wholeKey) {
      n = q;
    } else if (EgaliteArmures(&k, &r)) {
      n = q;
    } else if (EgaliteArmures(&r, &q)) {
      n = k;
    } else {
      CombineChangementArmure(&r, &q, &k, &n);
    }
    n.relativeDisplay = q.relativeDisplay;

    // The end of the run is found before the new key is inserted, because the search compares
    // later measures with the old key k. It may lie past end, which simply stops the outer loop.
    int32_t suivante = m + 1;
    for (ArmureRecord v; suivante < NbMesures(score); ++suivante) {
      if (GetFlagsPortee(staff, suivante) & ReglageArmure) break;
      GetArmurePortee(staff, static_cast<int16_t>(suivante), &v);
      if (!EgaliteArmures(&v, &k)) break;
    }

    int32_t f = GetFlagsPortee(staff, mesure);
    int32_t p = GetParamReglageMesure(staff, mesure);
    // The caller's key flag and parameter bit 2 apply to the first measure alone; its other bits,
    // and those of the later runs, stay as they are.
    if (premier) {
      f = (f & ~ReglageArmure) | (flagBits & ReglageArmure);
      p = (p & ~2) | (parameterBits & 2);
    }
    InsertToolAction(score, staff, mesure, &n, nullptr, transposition, f, p, -1);
    if (premier && wholeKey) {
      // The requested key's name goes to the setting just written, even when
      // its signs equalled those already in force.
      int16_t i = GetIndexReglagePorteeMesure(staff, mesure);
      if (i >= 0) std::memcpy(Entrees(staff)[i].key.nom, q.nom, sizeof q.nom);
    }
    premier = false;
    m = suivante;
  }
  InvalideCalculsPartition(score, 3);
}

// Puts one key at measure 0 of the normal staves, without transposing notes. The flags replace
// those of the measure instead of being merged with them.
void SetArmurePartition(PartitionHandle score, const ArmureRecord* key, int32_t flags) {
  if (score == nullptr || key == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = PorteeNumero(score, i);
    if (IsPorteeNormale(s)) InsertToolAction(score, s, 0, key, nullptr, TranspositionAucune, flags, 0, -1);
  }
  RecalculePortees(score);
  InvalideCalculsPartition(score, 3);
}

namespace {

constexpr int32_t kDemiTonsDegre[7] = {0, 2, 4, 5, 7, 9, 11};

// An explicit degree yields 0 here; TransposeArmureMicrotonale handles it apart, from its sign and
// cents.
int32_t AlterationDegre(uint8_t kind) {
  switch (kind) {
    case DegreDiese: return 1;
    case DegreBemol: return -1;
    case DegreDoubleDiese: return 2;
    case DegreDoubleBemol: return -2;
    default: return 0;
  }
}

// Into -600 .. 600.
int32_t Ramene(int32_t cents) {
  // The remainder alone can leave up to 1199 either way: 1100 becomes -100 and -1100 becomes 100,
  // while 600 and -600 stay.
  cents %= 1200;
  if (cents > 600) cents -= 1200;
  if (cents < -600) cents += 1200;
  return cents;
}

// The kind of the list nearest to the cents (the first wins a tie), among the kinds of the
// family (kind / 50) when family >= 0; 0 when none qualifies.
int32_t AlterationProche(int32_t cents, int32_t family, bool exact) {
  // Zero also means that nothing has been found yet, so the first qualifying kind is accepted
  // whatever its distance. The list ends at a negative entry.
  int32_t meilleur = 0, ecart = 0;
  for (int32_t i = 0; kListeAlterations[i] >= 0; ++i) {
    const int32_t k = kListeAlterations[i];
    if (family >= 0 && k / 50 != family) continue;
    const int32_t e = std::abs(CentsAlteration(k) - cents);
    if (exact && e != 0) continue;
    if (meilleur == 0 || e < ecart) {
      meilleur = k;
      ecart = e;
    }
  }
  return meilleur;
}

int16_t Cents16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

// Measures the seven steps in cents above the old tonic, then lays these heights on the steps
// above the new one and derives the sign each needs. From G major to F, the fourth step C stands
// at 500; B lies 600 above F, so it needs -100, a flat.
void TransposeArmureMicrotonale(const ArmureRecord* source, int16_t step, int16_t alteration,
                                ArmureRecord* out) {
  if (source == nullptr || out == nullptr) return;
  const ArmureRecord src = *source;
  const int32_t from = src.toniqueDegre % 7;
  const int32_t to = ((step % 7) + 7) % 7;
  const int32_t toniqueSource = GetToniqueArmure(&src);
  int32_t hauteur[7], extra[7], famille[7];
  for (int32_t i = 0; i < 7; ++i) {
    const int32_t d = (from + i) % 7;
    const uint8_t kind = src.degres[d];
    famille[i] = -1;
    extra[i] = 0;
    if (kind == DegreExplicite) {
      const int32_t nominal = CentsAlteration(src.explicites[d].symbole);
      // The height holds the nominal value of the sign and extra the rest of its cents, so that
      // the sign can be matched exactly while the finer deviation is carried along.
      hauteur[i] = ((kDemiTonsDegre[d] - toniqueSource + 12) % 12) * 100 + nominal;
      extra[i] = src.explicites[d].cents - nominal;
      if (src.explicites[d].symbole > 0) famille[i] = src.explicites[d].symbole / 50;
    } else {
      hauteur[i] = (((kDemiTonsDegre[d] + AlterationDegre(kind) - toniqueSource) % 12 + 12) % 12) * 100;
    }
  }
  ArmureRecord r;
  std::memset(&r, 0, sizeof r);
  r.toniqueDegre = static_cast<uint8_t>(to);
  r.toniqueAlteration = static_cast<int8_t>(alteration);
  const int32_t toniqueCible = Classe(ValeurTonique(r.toniqueDegre, r.toniqueAlteration));
  for (int32_t i = 0; i < 7; ++i) {
    const int32_t n = (to + i) % 7;
    // Folding gives the nearest way to the step. From C to C flat major, the seventh stands at
    // 1100 while the plain B lies 0 above the new tonic; 1100 folds to -100, a flat.
    const int32_t b = Ramene(hauteur[i] - ((kDemiTonsDegre[n] - toniqueCible + 12) % 12) * 100);
    // Plain kinds cover a natural and a single sharp or flat without extra cents; the rest, double
    // alterations included, becomes explicit.
    if (extra[i] == 0 && (b == -100 || b == 0 || b == 100)) {
      r.degres[n] = b == 0 ? DegreSansSigne : b > 0 ? DegreDiese : DegreBemol;
      continue;
    }
    r.degres[n] = DegreExplicite;
    // An exact sign is sought in the family of the source sign first, then in the whole list, and
    // the nearest of the family comes last. Without a family and an exact sign, the symbol stays 0
    // and the cents alone carry the height.
    int32_t k = famille[i] >= 0 ? AlterationProche(b, famille[i], true) : 0;
    if (k == 0) k = AlterationProche(b, -1, true);
    int32_t cents = b + extra[i];
    if (k == 0 && famille[i] >= 0) {
      k = AlterationProche(b, famille[i], false);
      cents -= CentsAlteration(k);
    }
    r.explicites[n] = PaireExplicite{k, Cents16(cents)};
  }
  r.mode = src.mode;
  r.relativeDisplay = src.relativeDisplay;
  std::memcpy(r.nom, src.nom, sizeof r.nom);
  r.cancel = src.cancel;
  *out = r;
}

// Goes by the explicit degrees and not by the mode. Times before the first measure are read as
// measure 0, unlike in GetArmureAtTemps, which gives them the default key.
bool ArmureMicrotonale(PartitionHandle score, PorteeHandle staff, int32_t time) {
  if (score == nullptr || staff == nullptr) return false;
  ArmureRecord key;
  GetArmurePortee(staff, static_cast<int16_t>(std::clamp<int32_t>(GetMesureAtTemps(score, time), 0, 32767)), &key);
  for (int32_t d = 0; d < 7; ++d)
    if (key.degres[d] == DegreExplicite) return true;
  return false;
}

void DeviationPasArmure(PartitionHandle score, PorteeHandle staff, int16_t pitch, int16_t code,
                        int32_t time, ObjetPortee* slot) {
  // A microtone already in the slot wins over the key.
  if (score == nullptr || staff == nullptr || slot == nullptr || slot->microtone != 0) return;
  if ((code & 3) != 2) return;
  // Step of each pitch class, the black keys read as C sharp, E flat, F sharp, G sharp and B flat:
  // pitch 63 has class 3 and looks up the degree of E.
  static constexpr uint8_t kDegreClasse[12] = {0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6};
  ArmureRecord key;
  GetArmurePortee(staff, static_cast<int16_t>(std::clamp<int32_t>(GetMesureAtTemps(score, time), 0, 32767)), &key);
  const int32_t d = kDegreClasse[Classe(pitch)];
  if (key.degres[d] == DegreExplicite) slot->microtone = key.explicites[d].cents;
}

void DeviationPasArmure(PartitionHandle score, PorteeHandle staff, const EvenementRecord* note,
                        int32_t time, ObjetPortee* slot) {
  if (note == nullptr || note->pitch < 0) return;
  DeviationPasArmure(score, staff, note->pitch, note->notation, time, slot);
}

int16_t DeviationPasArmure(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || (*staff)->events == nullptr || n < 0 || n >= (*staff)->eventCount) return 0;
  const EvenementRecord note = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n];
  if (note.pitch < 0) return 0;
  ObjetPortee* slot = GetObjetSymbole(staff, n);
  if (slot != nullptr) {
    DeviationPasArmure((*staff)->score, staff, &note, GetDebutEvenement(staff, n), slot);
    return slot->microtone;
  }
  // The deviation is first worked out in a temporary slot, so that a note the key does not deviate
  // gets no object slot of its own.
  ObjetPortee essai;
  std::memset(&essai, 0, sizeof essai);
  DeviationPasArmure((*staff)->score, staff, &note, GetDebutEvenement(staff, n), &essai);
  if (essai.microtone == 0 || GetOuCreeObjetSymbole(staff, n) < 0) return 0;
  // Looked up again, since the earlier lookup gave null and the slot has just been created.
  slot = GetObjetSymbole(staff, n);
  if (slot == nullptr) return 0;
  slot->microtone = essai.microtone;
  return slot->microtone;
}
