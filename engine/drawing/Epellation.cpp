/*
 * Spells pitches as written steps and accidentals, and turns steps back into MIDI pitches. Epelle
 * picks step and kind from the note's own accidental, then the key, then a default. EpelleHauteur
 * compares that kind with one shared table of accidentals in force to decide what is displayed.
 * The table is first refilled from the key, then the bar's earlier events are applied in time
 * order, merged across staves for a group. Because the table is global, each rebuild replaces what
 * the previous call left there. Three caches shorten the walk: the measure's key, the table
 * reached, and a caller-held SuiviAlterations.
 */
#include "engine/drawing/Epellation.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/score/AccesEvenements.h"
#include "engine/score/ChangementsReglages.h"
#include "engine/score/Groupes.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"

using namespace acces_evenements;

namespace {

// Semitones above C of the degrees C to B; the next table is its inverse.
constexpr int32_t kNaturel[7] = {0, 2, 4, 5, 7, 9, 11};
// Degree of a pitch class that is a natural note, -1 otherwise.
constexpr int32_t kDegreNaturel[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};
// Spelling of a pitch class that no degree of the key gives.
constexpr int32_t kDefautDegre[12] = {0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6};
// Kinds that go with kDefautDegre: pitch class 3 gives degree 2 with kind 3 (E flat), pitch class
// 6 gives degree 3 with kind 1 (F sharp).
constexpr uint8_t kDefautAlt[12] = {0, 1, 0, 3, 0, 0, 1, 0, 1, 0, 3, 0};

// Options and the table of accidentals in force, indexed by step. A reset puts 0, a natural, on
// every step, which holds until RemetTable copies a key in.
struct ReglagesEpellation {
  uint8_t table[kNbPasAlterations];
  bool suivi = true;
  bool becarreAncien = false;
  bool toutesOctaves = false;
};
ReglagesEpellation gReglagesEpellation;
void ResetReglagesEpellation() { gReglagesEpellation = ReglagesEpellation{}; }
[[maybe_unused]] const bool kReglagesEpellationReset =
    RegisterStateReset(StateLayer::kEngine, ResetReglagesEpellation);

// Position of one staff in the merge of Fusionne; debut caches the start of the event at index so
// that choosing the next event compares plain numbers.
struct Curseur {
  int32_t index;
  int32_t debut;
};
// Stays across resets: the cursors, loaded once.
std::vector<Curseur> gCurseurs;

// Division rounding down, for b above 0, where C++ rounds towards zero. Div(-1, 12) is -1 and
// Mod(-1, 12) is 11, so a pitch just below 0 still lands on degree 6 of the octave below.
int32_t Div(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int32_t Mod(int32_t a, int32_t b) { return a - Div(a, b) * b; }

// Steps outside the table read as AltAucune. Such steps do occur: pitch 0 spelled with a sharp is
// a B at step -1.
uint8_t Entree(int32_t step) {
  return step >= 0 && step < kNbPasAlterations ? gReglagesEpellation.table[step]
                                               : uint8_t{AltAucune};
}

// Writes the kind a note was spelled with. With toutesOctaves the kind goes to the same degree in
// every octave: step 38 starts at 38 % 7 = 3 and fills 3, 10, 17 and so on.
void Enregistre(int32_t step, uint8_t acc) {
  if (!gReglagesEpellation.suivi || step < 0 || step >= kNbPasAlterations) return;
  if (gReglagesEpellation.toutesOctaves) {
    for (int32_t s = step % 7; s < kNbPasAlterations; s += 7) gReglagesEpellation.table[s] = acc;
  } else {
    gReglagesEpellation.table[step] = acc;
  }
}

void RemetTable(const ArmureRecord* key) {
  uint8_t* t = gReglagesEpellation.table;
  for (int32_t d = 0; d < 7; ++d) t[d] = key->degres[d];
  // 78 steps are eleven octaves and one more step, so the last copy, at s = 77, is cut to a single
  // entry.
  for (int32_t s = 7; s < kNbPasAlterations; s += 7) std::memcpy(t + s, t, static_cast<size_t>(std::min(7, kNbPasAlterations - s)));
}

// Within a key batch nothing changes the events: the walk of a measure up to an event is kept,
// and a later event of the same measure goes on from it. Kept only while every event walked
// had ended by the time asked (a later time finds them ended too).
struct SuiteAlterations {
  // 0 means nothing is kept: the reader asks for a non-zero batch number first.
  uint32_t lot = 0;
  PorteeHandle staff = nullptr;
  int32_t debut = 0, time = 0, fin = 0;  // measure start, time asked, events walked up to fin
  uint8_t table[kNbPasAlterations] = {};
};
SuiteAlterations gSuite;
void ResetSuiteAlterations() { gSuite = SuiteAlterations{}; }
[[maybe_unused]] const bool kSuiteAlterationsReset = RegisterStateReset(StateLayer::kEngine, ResetSuiteAlterations);

// Step 1 of the spelling: the note's own accidental names a natural note a step is taken from.
bool EpelleSelonAlteration(int32_t pitch, uint8_t c, uint8_t* acc, int32_t* step) {
  // Removing the accidental must leave a natural note. Pitch 61 with a sharp gives n = 60, degree
  // 0, step 35; pitch 61 with a flat gives 62, degree 1, step 36. Pitch 60 with a sharp gives 59,
  // a B, at step 34. When it fails, the outputs are left unset.
  const int32_t n = pitch - ValeurAlteration(c);
  if (c == AltAucune || kDegreNaturel[Mod(n, 12)] < 0) return false;
  *step = kDegreNaturel[Mod(n, 12)] + Div(n, 12) * 7;
  *acc = c;
  return true;
}

// The last degree of the key that sounds pitch class p, with its accidental; -1 when none does.
int32_t DegreSelonArmure(const ArmureRecord* key, int32_t p, uint8_t* alt) {
  int32_t degre = -1;
  for (int32_t i = 0; i < 7; ++i) {
    const uint8_t k = key->degres[i];
    // The 12 keeps the sum positive and Mod folds it back: C flat is 0 - 1 + 12 = 11, B sharp is
    // 11 + 1 + 12 = 24, so 0.
    if (p == Mod(kNaturel[i] + ValeurAlteration(k) + 12, 12)) {
      degre = i;
      *alt = k;
    }
  }
  return degre;
}

// Steps 2-3: the key's degree of the pitch class, or the default spelling without one.
void EpelleDegre(int32_t pitch, int32_t degre, uint8_t alt, uint8_t* acc, int32_t* step) {
  // The octave is taken after removing the accidental, since the written note can lie in another
  // octave than the sound. Pitch 60 as B sharp: (60 - 1) / 12 = 4, step 4 * 7 + 6 = 34. Dividing
  // 60 itself would give 41, an octave too high.
  if (degre >= 0) {
    *step = Div(pitch - ValeurAlteration(alt), 12) * 7 + degre;
    *acc = alt;
    return;
  }
  const int32_t p = Mod(pitch, 12);
  *step = Div(pitch, 12) * 7 + kDefautDegre[p];
  *acc = kDefautAlt[p];
}

// Steps 1-3 of the spelling: the written step and kind.
void Epelle(const ArmureRecord* key, int32_t pitch, uint8_t accByte, uint8_t* acc, int32_t* step) {
  // The mask drops the display and effect bits, leaving only the kind to choose the spelling.
  if (EpelleSelonAlteration(pitch, accByte & 7, acc, step)) return;
  uint8_t alt = AltAucune;
  const int32_t degre = DegreSelonArmure(key, Mod(pitch, 12), &alt);
  EpelleDegre(pitch, degre, alt, acc, step);
}

PartitionHandle ScoreDe(PorteeHandle staff) { return (*staff)->score; }

// The last measure's key within a key batch: the times [debut, fin) of one staff, with the
// key's degree of each pitch class.
struct CleLot {
  // A single entry: filling it for another staff or measure replaces the last one, so a pointer
  // from CleEnLot holds only until the next CleMesure that stores.
  uint32_t lot = 0;
  PorteeHandle staff = nullptr;
  int32_t debut = 0, fin = 0;
  int32_t mesure = 0;
  ArmureRecord key{};
  int8_t degre[12] = {};
  uint8_t alt[12] = {};
};
CleLot gCleLot;
void ResetCleLot() { gCleLot = CleLot{}; }
[[maybe_unused]] const bool kCleLotReset = RegisterStateReset(StateLayer::kEngine, ResetCleLot);

const CleLot* CleEnLot(PorteeHandle staff, int32_t time) {
  const uint32_t lot = NumeroLotArmures();
  const CleLot& c = gCleLot;
  // Outside a batch the number is 0 and nothing matches, so the key is read again at each call.
  return lot != 0 && c.lot == lot && c.staff == staff && time >= c.debut && time < c.fin ? &c : nullptr;
}

// Key of the measure of time (C major with the key's mode for a staff of kind 8).
void CleMesure(PorteeHandle staff, int32_t time, ArmureRecord* key, int32_t* debutMesure) {
  if (const CleLot* en = CleEnLot(staff, time)) {
    *key = en->key;
    *debutMesure = en->debut;
    return;
  }
  const uint32_t lot = NumeroLotArmures();
  CleLot& c = gCleLot;
  PartitionHandle score = ScoreDe(staff);
  // A walk within a batch asks the measures in turn: the one after the last is tried first.
  int32_t m = 0, fin = 0;
  bool suivante = false;
  // If the kept measure 4 ends at 2400 and measure 6 starts at 2880, a time of 2400 to 2879 is in
  // measure 5, found without searching. The bound on c.mesure keeps the measure numbers within 16
  // bits.
  if (lot != 0 && score != nullptr && c.lot == lot && c.staff == staff && time >= c.fin && c.mesure + 2 < 32767) {
    fin = DebutMesure(score, c.mesure + 2);
    suivante = time < fin && c.fin < fin;
  }
  if (suivante) {
    m = c.mesure + 1;
    *debutMesure = c.fin;
  } else {
    m = score ? MesureDe(score, time) : 0;
    *debutMesure = score ? DebutMesure(score, m) : 0;
  }
  std::memset(key, 0, sizeof *key);
  GetArmurePortee(staff, static_cast<int16_t>(m), key);
  // The mode comes from the key just read, so GetArmurePortee has to run before InitArmure
  // rewrites the record.
  if ((*staff)->kind == 8) InitArmure(0, static_cast<int16_t>(key->mode), key);
  // The outputs are already complete here; what follows only fills the cache.
  if (lot == 0 || score == nullptr || m >= 32767) return;
  if (!suivante) fin = DebutMesure(score, m + 1);
  // An entry that does not contain the time asked is not stored, so an entry in gCleLot always
  // holds the time it was made for.
  if (time < *debutMesure || time >= fin) return;
  c.lot = lot;
  c.staff = staff;
  c.debut = *debutMesure;
  c.fin = fin;
  c.mesure = m;
  c.key = *key;
  // As DegreSelonArmure: the last degree that sounds a pitch class.
  std::memset(c.degre, -1, sizeof c.degre);
  for (int32_t i = 0; i < 7; ++i) {
    const uint8_t k = key->degres[i];
    const int32_t p = Mod(kNaturel[i] + ValeurAlteration(k) + 12, 12);
    c.degre[p] = static_cast<int8_t>(i);
    // Pitch classes that no degree sounds keep an old value here; EpelleDegre reads alt only when
    // degre is 0 or more.
    c.alt[p] = k;
  }
}

// Applies the grace notes of one event whose IsAfter equals pass: 0 for those before the note, 1
// for those after. They are spelled like ordinary notes, from the event's pitch plus their offset,
// and recorded in the table.
void AppliqueNotesLiees(PorteeHandle staff, const ArmureRecord* key, const EvenementRecord& ev,
                        int32_t pass) {
  if (ev.objectSlot < 0) return;
  const ObjetPortee* o = GetSlotPortee(staff, ev.objectSlot);
  if (o == nullptr || o->libre || !AppogiaturesLues(o)[0].used) return;
  const Appogiature* graces = AppogiaturesLues(o);
  for (int k = 0; k < kAppogiaturesObjet; ++k) {
    const Appogiature& a = graces[k];
    // The entries in use come first, so the first unused one ends the list.
    if (!a.used) break;
    if (a.IsAfter != pass) continue;
    const int32_t p = ev.pitch + a.PitchOffset;
    // Past 127 the step would leave the table.
    if (p < 0 || p > 127) continue;
    uint8_t acc;
    int32_t step;
    Epelle(key, p, a.Accidental, &acc, &step);
    Enregistre(step, acc);
  }
}

// graces false: the caller knows the event carries none, its slot is not read.
void AppliqueAlterationsEvenement(PorteeHandle staff, const ArmureRecord* key,
                                  const EvenementRecord& ev, int32_t mode, bool graces = true) {
  // Modes add up: 1 applies the graces before the note, 2 also the note, 3 also the graces after
  // it. A negative pitch is a rest and changes nothing.
  if (ev.pitch < 0 || mode < 1) return;
  if (graces) AppliqueNotesLiees(staff, key, ev, 0);
  // AltSansEffet holds back the note alone; its grace notes are still recorded.
  if (mode >= 2 && !(ev.notation & AltSansEffet)) {
    uint8_t acc;
    int32_t step;
    Epelle(key, ev.pitch, static_cast<uint8_t>(ev.notation), &acc, &step);
    Enregistre(step, acc);
  }
  if (graces && mode >= 3) AppliqueNotesLiees(staff, key, ev, 1);
}

// True when the staff's accidentals depend on its own events alone: no score, no valid group, or a
// group of one staff. tete and fin, both inclusive, are meant for use only when it returns false.
bool Seule(PorteeHandle staff, int16_t* tete, int16_t* fin) {
  PartitionHandle score = ScoreDe(staff);
  if (score == nullptr) return true;
  *tete = GetIndexTeteGroupe(score, (*staff)->index);
  *fin = GetIndexFinGroupe(score, (*staff)->index);
  return *tete < 0 || *fin <= *tete || *fin >= (*score)->staffCount;
}

// Past the last event the start becomes audela, beyond the merge's end, so an exhausted staff is
// not chosen.
int32_t Debut(PorteeHandle staff, int32_t i, int32_t audela) {
  return i < Nb(staff) ? GetDebutEvenement(staff, i) : audela;
}

// Applies the events of the staves tete..fin that start in [debut, time), merged by
// start time (ties to the first staff). avecFin: pass-1 entries only for notes that end
// by the time; curseurAuTemps: cursors walked back from the event at the time.
void Fusionne(PartitionHandle score, int16_t tete, int16_t fin, const ArmureRecord* key,
              int32_t debut, int32_t time, bool avecFin, bool curseurAuTemps) {
  const int32_t n = fin - tete + 1;
  if (static_cast<int32_t>(gCurseurs.size()) < n) gCurseurs.resize(n);
  // time + 1 would overflow at INT32_MAX, so that value is kept as it is.
  const int32_t audela = time == INT32_MAX ? INT32_MAX : time + 1;
  for (int32_t k = 0; k < n; ++k) {
    PorteeHandle s = (*score)->staves[tete + k];
    int32_t i = GetEvenementAtTemps(s, curseurAuTemps ? time : debut);
    if (curseurAuTemps) {
      // Going back from the time to the bar's first event makes the merge start at the earliest
      // event with a start of debut or later.
      i = std::min(i, Nb(s));
      while (i > 0 && GetDebutEvenement(s, i - 1) >= debut) --i;
    }
    gCurseurs[k] = {i, Debut(s, i, audela)};
  }
  for (;;) {
    int32_t choix = -1;
    for (int32_t k = 0; k < n; ++k) {
      PorteeHandle s = (*score)->staves[tete + k];
      const Curseur& c = gCurseurs[k];
      if (c.index >= Nb(s) || c.debut < debut || c.debut >= time) continue;
      // The strict comparison gives ties to the upper staff. With starts 0, 480 on the first staff
      // and 0, 240 on the second, the order is first 0, second 0, second 240, first 480. The order
      // matters because a later event overwrites an earlier one on the same step.
      if (choix < 0 || c.debut < gCurseurs[choix].debut) choix = k;
    }
    if (choix < 0) break;
    PorteeHandle s = (*score)->staves[tete + choix];
    Curseur& c = gCurseurs[choix];
    const EvenementRecord e = Ev(s, c.index);
    // The sum is made in 64 bits, as a start plus a long duration can exceed 32.
    const bool finie = static_cast<int64_t>(c.debut) + e.duration <= time;
    AppliqueAlterationsEvenement(s, key, e, !avecFin || finie ? 3 : 2);
    ++c.index;
    c.debut = Debut(s, c.index, audela);
  }
}

// The note's spelling once the key holds the bar before its chord: the tied notes of the chord
// from r on are applied first.
uint8_t EpelleDansAccord(PorteeHandle staff, int32_t r, ArmureRecord* key, const EvenementRecord* note,
                         int16_t* step, uint8_t* displayed, bool graces = true) {
  const int32_t nb = Nb(staff);
  for (int32_t j = r; graces && j < nb; ++j) {
    const EvenementRecord e = Ev(staff, j);
    if (e.pitch >= 0) AppliqueNotesLiees(staff, key, e, 0);
    // EvtChaine links an event to the next one of its chord, so the first event without it is the
    // chord's last.
    if (!(e.flags & EvtChaine)) break;
  }
  uint8_t d = AltAucune;
  int16_t s = 0;
  // Without a note, or for a rest, the results are step 0 and AltAucune.
  if (note && note->pitch >= 0) {
    uint8_t acc = static_cast<uint8_t>(note->notation);
    EpelleHauteur(key, note->pitch, &acc, &d, &s);
  }
  if (step) *step = s;
  if (displayed) *displayed = d;
  return d;
}

}  // namespace

// Naturals, AltAucune and values above 5 all count as 0 semitones.
int32_t ValeurAlteration(int32_t kind) {
  switch (kind) {
    case 1: return 1;
    case 3: return -1;
    case 4: return 2;
    case 5: return -2;
    default: return 0;
  }
}

// While off, RemetTable is not called and Enregistre writes nothing, so the table stays frozen and
// notes are spelled against its last contents.
void SetSuiviAlterations(bool on) { gReglagesEpellation.suivi = on; }
bool GetSuiviAlterations() { return gReglagesEpellation.suivi; }
// Least form: the score's "accidental for all octaves" and "ancient natural" options;
//   `ActiveReglagesPartition` does not set them yet (scores keep no engraving block of their own).
//   `NomNoteOuSilence` is missing (`RemplitNomsNotes`, `NomDeNote`).
void SetOptionsAlterations(bool toutesOctaves, bool becarreAncien) {
  // Applies to later writes only; entries already in the table are not spread over the octaves.
  gReglagesEpellation.toutesOctaves = toutesOctaves;
  gReglagesEpellation.becarreAncien = becarreAncien;
}
// Points at the live table, which the next rebuild overwrites; a caller that needs the values
// longer has to copy them.
const uint8_t* TableAlterationsEnVigueur() { return gReglagesEpellation.table; }
// Swapping with an empty vector gives the memory back, which clear() need not do. Fusionne grows
// the vector again when needed.
void LibereCurseursGroupe() { std::vector<Curseur>().swap(gCurseurs); }

void EpelleHauteur(const ArmureRecord* key, int32_t pitch, uint8_t* acc, uint8_t* displayed,
                   int16_t* step) {
  // Read before *acc is replaced by the bare kind, which no longer carries this bit.
  const bool toujours = (*acc & AltToujoursAffichee) != 0;
  uint8_t a;
  int32_t s;
  Epelle(key, pitch, *acc, &a, &s);
  *acc = a;
  *step = static_cast<int16_t>(s);
  const uint8_t e = Entree(s);
  // An accidental shows only where it differs from the one in force. Pitch 66 is step 38 with a
  // sharp: in C major the entry is 0 and the sharp shows; in G major the entry is already 1 and
  // AltAucune comes out.
  uint8_t d = (a != e || toujours) ? a : uint8_t{AltAucune};
  if (gReglagesEpellation.becarreAncien && e != 0) {
    const bool oValide = a >= 1 && a <= 5, rValide = e >= 1 && e <= 5;
    if (oValide || rValide) {
      // A jump of two semitones or more asks for a natural first: from a sharp (1) to a flat (-1)
      // the gap is -2, while from a double sharp to a sharp it is only -1.
      const int32_t ecart = ValeurAlteration(a) - ValeurAlteration(e);
      if (ecart >= 2 || ecart <= -2) d |= AltBecarreAvant;
    }
  }
  *displayed = d;
}

void EpelleDemiTon(int32_t pitchClass, const ArmureRecord* key, int16_t* degree, uint8_t* acc) {
  // The shared table is reset to this key, so accidentals gathered for a measure are lost after
  // this call.
  if (gReglagesEpellation.suivi) RemetTable(key);
  uint8_t a = AltAucune, d;
  int16_t step;
  // The step can be negative: in a key with B sharp, pitch class 0 gives step -1, which Mod brings
  // back to degree 6.
  EpelleHauteur(key, Mod(pitchClass, 12), &a, &d, &step);
  *degree = static_cast<int16_t>(Mod(step, 7));
  *acc = a;
}

int32_t CalculeAlterationsJusqua(PorteeHandle staff, int32_t eventIndex, int32_t time,
                                 ArmureRecord* key, int32_t mode) {
  int32_t debut;
  CleMesure(staff, time, key, &debut);
  const int32_t nb = Nb(staff);
  // The index is bounded, then moved back to the first note of its chord, so notes sounding
  // together do not affect one another's accidentals.
  int32_t r = std::clamp(eventIndex, 0, nb);
  if (nb > 0) {
    EvenementRecord* ev = Evts(staff);
    while (r > 0 && r - 1 < nb && (ev[r - 1].flags & EvtChaine)) --r;
  }
  int16_t tete = 0, fin = 0;
  if (Seule(staff, &tete, &fin)) {
    // With tracking off the table is not rebuilt from the key, so it must neither be kept nor
    // restored.
    const uint32_t lot = gReglagesEpellation.suivi ? NumeroLotArmures() : 0;
    SuiteAlterations& suite = gSuite;
    int32_t i = r;
    // The kept walk serves only the same batch, staff and bar, and only going forward: it may not
    // have passed r, nor been made for a later time.
    if (lot != 0 && suite.lot == lot && suite.staff == staff && suite.debut == debut && suite.fin <= r &&
        suite.time <= time) {
      std::memcpy(gReglagesEpellation.table, suite.table, sizeof suite.table);
      i = suite.fin;
    } else {
      if (gReglagesEpellation.suivi) RemetTable(key);
      while (i > 0 && GetDebutEvenement(staff, i - 1) >= debut) --i;
    }
    bool toutesFinies = true;
    for (int32_t j = i; j < r; ++j) {
      const EvenementRecord e = Ev(staff, j);
      const bool finie = static_cast<int64_t>(GetDebutEvenement(staff, j)) + e.duration <= time;
      toutesFinies = toutesFinies && finie;
      // Graces after a note count only once it has ended: an event at 0 lasting 480, seen from
      // time 240, is applied in mode 2, without them.
      AppliqueAlterationsEvenement(staff, key, e, finie ? 3 : 2);
    }
    if (lot != 0 && toutesFinies) {
      suite.lot = lot;
      suite.staff = staff;
      suite.debut = debut;
      suite.time = time;
      suite.fin = r;
      std::memcpy(suite.table, gReglagesEpellation.table, sizeof suite.table);
    } else if (lot != 0) {
      // The table now lacks the closing graces of an unfinished event; going on from it later
      // would never add them, so the walk is dropped.
      suite.lot = 0;
    }
  } else {
    if (gReglagesEpellation.suivi) RemetTable(key);
    // A group is walked whole each time, since the kept walk describes a single staff.
    Fusionne(ScoreDe(staff), tete, fin, key, debut, time, true, true);
  }
  if (mode != 0 && eventIndex >= 0 && eventIndex < nb)
    AppliqueAlterationsEvenement(staff, key, Ev(staff, eventIndex), mode);
  return r;
}

int32_t GetDegreNoteEcrite(PorteeHandle staff, const EvenementRecord* note, int32_t time, int16_t* step,
                           uint8_t* kind) {
  int16_t s = 0;
  uint8_t k = AltAucune;
  // Index -1 selects the search by time; the value returned is the same kind that goes into k.
  const int32_t r = GetAlterationsCourantes(staff, note, &s, &k, -1, time);
  if (step != nullptr) *step = s;
  if (kind != nullptr) *kind = k;
  return r;
}

int32_t GetAlterationsCourantes(PorteeHandle staff, const EvenementRecord* note, int16_t* step,
                                uint8_t* displayed, int32_t eventIndex, int32_t time) {
  ArmureRecord key;
  if (eventIndex < 0) {
    int32_t debut;
    CleMesure(staff, time, &key, &debut);
    if (gReglagesEpellation.suivi) RemetTable(&key);
    int16_t tete = 0, fin = 0;
    if (Seule(staff, &tete, &fin)) {
      for (int32_t j = GetEvenementAtTemps(staff, debut); j < Nb(staff); ++j) {
        if (GetDebutEvenement(staff, j) >= time) break;
        // Asked by time, each event that starts before it is applied in full, ended or not, unlike
        // the walk by index.
        AppliqueAlterationsEvenement(staff, &key, Ev(staff, j), 3);
      }
    } else {
      Fusionne(ScoreDe(staff), tete, fin, &key, debut, time, false, false);
    }
  } else {
    const int32_t r = CalculeAlterationsJusqua(staff, eventIndex, time, &key, 0);
    return EpelleDansAccord(staff, r, &key, note, step, displayed);
  }
  // Nb(staff) as the chord's start leaves no events to visit, so no chord graces are added for a
  // position given by time.
  return EpelleDansAccord(staff, Nb(staff), &key, note, step, displayed);
}

int32_t GetAlterationsCourantesSuivies(SuiviAlterations* suivi, PorteeHandle staff, const EvenementRecord* note,
                                       int16_t* step, uint8_t* displayed, int32_t eventIndex, int32_t time) {
  int16_t tete = 0, fin = 0;
  const int32_t nb = Nb(staff);
  if (suivi == nullptr || eventIndex < 0 || eventIndex >= nb || !gReglagesEpellation.suivi || !Seule(staff, &tete, &fin)) {
    // Clearing staff makes the next call start again from the bar instead of resuming from a state
    // this call did not update.
    if (suivi != nullptr) suivi->staff = nullptr;
    return GetAlterationsCourantes(staff, note, step, displayed, eventIndex, time);
  }
  PartitionHandle score = ScoreDe(staff);
  const int32_t debut = score ? DebutMesure(score, MesureDe(score, time)) : 0;
  EvenementRecord* ev = Evts(staff);
  int32_t r = eventIndex;
  while (r > 0 && (ev[r - 1].flags & EvtChaine)) --r;
  // Compares the last event applied with its saved start, duration and pitch, to notice an
  // insertion, removal or edit there. It looks at that one event, so the caller must leave the
  // earlier ones unchanged between calls.
  const auto avantIntact = [&](int32_t k) {
    return k == 0 || (GetDebutEvenement(staff, k - 1) == suivi->debutAvant && ev[k - 1].duration == suivi->dureeAvant &&
                      ev[k - 1].pitch == suivi->hauteurAvant);
  };
  // The range tests on applique come before avantIntact because that one reads the event at
  // applique - 1.
  bool suite = suivi->staff == staff && suivi->debutMesure == debut && time >= suivi->temps && r >= suivi->applique &&
               suivi->applique >= 0 && suivi->applique <= nb && avantIntact(suivi->applique);
  ArmureRecord key;
  int32_t i = r;
  if (suite) {
    key = suivi->key;
    // The state goes back into the shared table because EpelleHauteur and Enregistre work on that
    // one, not on the caller's copy.
    std::memcpy(gReglagesEpellation.table, suivi->table, sizeof suivi->table);
    i = suivi->applique;
  } else {
    int32_t d;
    CleMesure(staff, time, &key, &d);
    RemetTable(&key);
    while (i > 0 && GetDebutEvenement(staff, i - 1) >= debut) --i;
  }
  // The events of the bar before the note's chord; the state is carried on only while each
  // has ended by the time.
  bool finies = true;
  for (int32_t j = i; j < r; ++j) {
    const EvenementRecord e = Ev(staff, j);
    const bool finie = static_cast<int64_t>(GetDebutEvenement(staff, j)) + e.duration <= time;
    finies = finies && finie;
    AppliqueAlterationsEvenement(staff, &key, e, finie ? 3 : 2, !suivi->sansAppogiatures);
  }
  if (finies) {
    suivi->staff = staff;
    suivi->debutMesure = debut;
    suivi->temps = time;
    // Saved before the current chord is applied, so the next note of the same chord is spelled
    // against the same state.
    suivi->applique = r;
    suivi->debutAvant = r > 0 ? GetDebutEvenement(staff, r - 1) : -1;
    suivi->dureeAvant = r > 0 ? ev[r - 1].duration : -1;
    suivi->hauteurAvant = r > 0 ? ev[r - 1].pitch : 0;
    suivi->key = key;
    std::memcpy(suivi->table, gReglagesEpellation.table, sizeof suivi->table);
  } else {
    suivi->staff = nullptr;
  }
  return EpelleDansAccord(staff, r, &key, note, step, displayed, !suivi->sansAppogiatures);
}

int16_t GetDegreNoteSelonArmure(PorteeHandle staff, const EvenementRecord* note, int32_t time) {
  if (staff == nullptr || note == nullptr || note->pitch < 0) return 0;
  uint8_t acc;
  int32_t s;
  const CleLot* en = CleEnLot(staff, time);
  if (en == nullptr) {
    ArmureRecord key;
    int32_t debut;
    CleMesure(staff, time, &key, &debut);
    // Within a batch CleMesure normally stores the key it has read, so a second look finds it;
    // otherwise the note is spelled from the local copy.
    en = CleEnLot(staff, time);
    if (en == nullptr) {
      Epelle(&key, note->pitch, static_cast<uint8_t>(note->notation), &acc, &s);
      return static_cast<int16_t>(s);
    }
  }
  // Within a batch, the key's degrees of the measure are at hand.
  if (!EpelleSelonAlteration(note->pitch, static_cast<uint8_t>(note->notation) & 7, &acc, &s)) {
    const int32_t p = Mod(note->pitch, 12);
    EpelleDegre(note->pitch, en->degre[p], en->alt[p], &acc, &s);
  }
  return static_cast<int16_t>(s);
}

void CalculeHauteurMidi(PorteeHandle staff, int32_t step, int32_t time, int32_t kind,
                        ArmureRecord* keyDegrees, EvenementRecord* out) {
  // Step 38 is octave 5, degree 3: 5 + 60 = 65, and a sharp makes it 66. Rounding down keeps the
  // degree in 0..6 for negative steps too.
  const int32_t octave = Div(step, 7), degre = step - 7 * octave;
  int32_t pitch = kNaturel[degre] + 12 * octave;
  int32_t used = kind;
  if (kind == AltAucune) {
    if (time < 0 || staff == nullptr) {
      // Without a position, keyDegrees is an input and the key alone decides. In the other branch
      // it is an output, overwritten with the key of the measure.
      used = keyDegrees ? keyDegrees->degres[degre] : 0;
    } else {
      ArmureRecord local;
      ArmureRecord* key = keyDegrees ? keyDegrees : &local;
      CalculeAlterationsJusqua(staff, GetEvenementAtTemps(staff, time), time, key, 0);
      used = Entree(step);
    }
  }
  pitch += ValeurAlteration(used);
  if (out == nullptr) return;
  if (pitch < 0 || pitch > 127) {
    out->pitch = static_cast<int8_t>(pitch < 0 ? 0 : 127);
    // A pitch held at 0 or 127 is no longer the written note, so the kind is dropped with it.
    out->notation = AltAucune;
  } else {
    out->pitch = static_cast<int8_t>(pitch);
    out->notation = static_cast<int8_t>(used);
  }
}

void InitAlterationsEvenement(PorteeHandle staff, int32_t eventIndex, int32_t mode) {
  if (staff == nullptr || eventIndex < 0 || eventIndex >= Nb(staff)) return;
  ArmureRecord key;
  const int32_t t = GetDebutEvenement(staff, eventIndex);
  // Leaves the table as it stands just before the event's chord, then adds the event as far as
  // mode says. EpelleEvenementMesure goes on from that table.
  CalculeAlterationsJusqua(staff, eventIndex, t, &key, 0);
  if (mode != 0) AppliqueAlterationsEvenement(staff, &key, Ev(staff, eventIndex), mode);
}

void EpelleEvenementMesure(PorteeHandle staff, const EvenementRecord* note, int32_t time,
                           int16_t* step, uint8_t* displayed) {
  ArmureRecord key;
  int32_t debut;
  CleMesure(staff, time, &key, &debut);
  *step = 0;
  *displayed = AltAucune;
  if (note == nullptr || note->pitch < 0) return;
  uint8_t acc = static_cast<uint8_t>(note->notation);
  EpelleHauteur(&key, note->pitch, &acc, displayed, step);
  // Recorded after spelling: done first, the entry would equal the note's own kind and its
  // accidental would not show. The table is not rebuilt here, so notes must be passed in the order
  // they are written.
  Enregistre(*step, acc);
}

void ParseTonalite(const char* text, ArmureRecord* key) {
  std::memset(key, 0, sizeof *key);
  key->mode = ModeMajeur;
  if (text != nullptr) {
    static constexpr char kLettres[] = "CDEFGAB";
    const char c = text[0] >= 'a' && text[0] <= 'z' ? static_cast<char>(text[0] - 32) : text[0];
    // strchr also finds the ending zero, so an empty text is kept out; it would otherwise give
    // degree 7. Text without a valid letter stays C major.
    const char* p = c ? std::strchr(kLettres, c) : nullptr;
    if (p != nullptr) {
      key->toniqueDegre = static_cast<uint8_t>(p - kLettres);
      const char* q = text + 1;
      // Only a sign right after the letter counts: "Bb" gives degree 6 with kind 3, "C#m" degree 0
      // with kind 1 in minor.
      if (*q == '#') key->toniqueAlteration = 1, ++q;
      else if (*q == 'b' || *q == 'B') key->toniqueAlteration = 3, ++q;
      if (*q == 'm' || *q == 'M') key->mode = ModeMineur;
    }
  }
  CalculeArmureDeTonique(key);
}

// Writes at most four characters with the ending zero, as in "C#m", so out needs room for four.
void NomTonalite(const ArmureRecord* key, char* out) {
  int32_t d = static_cast<int8_t>(key->toniqueDegre);
  // A degree outside 0..6 is named C; a stored 255 reads as -1 and lands here too.
  if (d < 0 || d > 6) d = 0;
  int32_t n = 0;
  out[n++] = "CDEFGAB"[d];
  if (key->toniqueAlteration == 1) out[n++] = '#';
  else if (key->toniqueAlteration == 3) out[n++] = 'b';
  if (key->mode == ModeMineur) out[n++] = 'm';
  out[n] = 0;
}
