/*
 * Keeps a staff's table of rules and uses it to decide how an event is played, above all by which
 * instrument. A rule pairs criteria (shape, pitch, colour, velocity, ornament) with what it
 * applies, and searches walk the table in order, so the position of a rule is its priority. One
 * matching test serves the searches, the edits that make an event fit a rule and the hunt for a
 * free combination for a new sound. Root-relative rules need the root note, which is itself found
 * through rules, so that search runs the test with a flag that stops the recursion. The table is a
 * resizable block of records that own their ornament data: adding or removing a rule can move the
 * block and end the life of pointers into it.
 */
#include "engine/links/OstLois.h"

#include <cstring>

#include "engine/instruments/Instruments.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/devices/CartesMidi.h"
#include "engine/drawing/Epellation.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/PrimitivesPortee.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/language/Messages.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TempsEvenements.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTailleLoi = static_cast<int32_t>(sizeof(LoiRecord));

// Takes the smaller of the stored count and what the block can hold, so a loop up to this bound
// stays inside the block. A null staff or a missing table counts as 0, which lets callers loop
// without a check of their own.
int16_t NbLois(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->rules == nullptr) return 0;
  int32_t n = IxelGetHandleSize((*staff)->rules) / kTailleLoi;
  return static_cast<int16_t>(n < (*staff)->ruleCount ? n : (*staff)->ruleCount);
}

// Points straight into the block: the table must exist, and the pointer has to be taken again
// after a call that adds or removes rules.
LoiRecord* Lois(PorteeHandle staff) { return reinterpret_cast<LoiRecord*>(*(*staff)->rules); }

// The sign follows `a`: -3 gives -3, not 9, so an operand that may be negative has to be shifted
// up by a multiple of `b` first.
int32_t Reste(int32_t a, int32_t b) { return a % b; }  // truncating remainder

// Semitones from C to the key's tonic, folded into -6..6.
int32_t DecalageTonique(const ArmureRecord& key) {
  static const int32_t kDemiTons[7] = {0, 2, 4, 5, 7, 9, 11};
  // A degree outside the table counts as C, with no shift.
  int32_t d = key.toniqueDegre < 7 ? kDemiTons[key.toniqueDegre] : 0;
  if (key.toniqueAlteration == 1) d += 1;
  else if (key.toniqueAlteration == 3) d -= 1;
  // Picks the shorter way to the tonic: G gives 7 - 12 = -5 and B gives -1, while 6 stays as it
  // is.
  if (d > 6) d -= 12;
  else if (d < -6) d += 12;
  return d;
}

PartitionHandle ScoreDe(PorteeHandle staff) { return staff ? (*staff)->score : nullptr; }

// An index of -1 or past the end gives null, so callers can pass a rule's applied instrument
// unchecked and test the result.
InstrumentRecord* Instrument(PartitionHandle score, int32_t i) {
  if (score == nullptr || (*score)->instruments == nullptr || i < 0 || i >= (*score)->instrumentCount)
    return nullptr;
  return &(*score)->instruments[i];
}

// The criteria test. `racine`: called by the root search, where a root-relative rule
// never matches (the search must not call itself).
bool Correspond(PorteeHandle staff, const EvenementRecord* ev, const ObjetPortee* slot,
                const LoiRecord* r, int32_t time, bool racine) {
  // The tests below are cumulative: the first criterion that fails rejects the rule, and a
  // criterion that is not set is passed over. A rule with no criterion therefore matches whatever
  // event it is given.
  if (ev == nullptr || r == nullptr) return false;
  // An event of style 0xFF fits whatever shape the rule asks for; AjouteLoiSon relies on this to
  // probe all shapes at once.
  if (r->ShapeCriterion != -1 && ev->style != 0xFF &&
      static_cast<int8_t>(ev->style) != -1 && r->ShapeCriterion != ev->style)
    return false;
  if (r->IsRootRelative) {
    // With a negative time there is no moment at which to look up the root, so the rule is
    // rejected.
    if (racine || time < 0) return false;
    int16_t root = GetNoteFondamentale(ScoreDe(staff), time);
    if (root < 0) return false;
    // Compares intervals above the root, whatever the octave. The 240 keeps the left side from
    // going negative: with root 62 and criterion 67, pitch 69 gives 247 % 12 = 7, equal to 67 - 60
    // = 7, and matches.
    if (Reste(ev->pitch - root + 240, 12) != Reste(r->PitchCriterion - 60, 12)) return false;
  } else if (r->PitchCriterion != -1) {
    // An event without a pitch cannot meet a pitch criterion.
    if (ev->pitch < 0) return false;
    if (!r->IsAnyOctave && !r->IsKeyRelative) {
      if (ev->pitch != r->PitchCriterion) return false;
    } else {
      // The key in force at the event's start is used; without a staff or a score a default major
      // key stands in.
      ArmureRecord key;
      if (staff != nullptr && (*staff)->score != nullptr)
        GetArmureAtTemps(staff, ev->cachedStart, &key);
      else
        InitArmure(0, ModeMajeur, &key);
      int32_t p = r->PitchCriterion;
      // The criterion is written as if in C and moved to the key: 67 in D (shift 2) asks for 69.
      if (r->IsKeyRelative) p += DecalageTonique(key);
      if (r->IsAnyOctave ? Reste(p, 12) != Reste(ev->pitch, 12) : p != ev->pitch) return false;
      if (r->IsDifferentiateEnharmonics) {
        AlterationsCourantes courantes;
        uint8_t s = 2;
        // `s` receives the accidental state of the note and `d` its degree; the test below
        // compares them with what the rule expects.
        int32_t d = GetAlterationsOctave(staff, ev, &courantes, &s, -1, ev->cachedStart);
        // Expected alteration: the key's own on that degree plus the rule's, where 2 stands for no
        // accidental. The double remainder brings a negative degree into 0..6, so -1 becomes 6.
        int32_t g = ValeurAlteration(key.degres[((d % 7) + 7) % 7]) +
                    ValeurAlteration(r->PitchCriterionAccidental == 2 ? 0 : r->PitchCriterionAccidental);
        // Pairs the state with the alteration in semitones: 0 with 0, 1 with +1, 3 with -1, 4 with
        // +2, 5 with -2. State 2 is judged on the rule's accidental alone, and states above 5 are
        // accepted.
        bool ok = (s == 0 && g == 0) || (s == 1 && g == 1) ||
                  (s == 2 && (r->PitchCriterionAccidental == 0 || r->PitchCriterionAccidental == 2)) ||
                  (s == 3 && g == -1) || (s == 4 && g == 2) || (s == 5 && g == -2) || s > 5;
        if (!ok) return false;
      }
    }
  }
  int16_t couleur = GetCouleurEvenement(*ev);
  // As with shapes, an event whose colour is -1 fits whatever colour the rule asks for.
  if (r->ColorCriterion != -1 && couleur != -1 && r->ColorCriterion != couleur) return false;
  // Both bounds are included, and events without a pitch are exempt from the velocity test.
  if (r->IsVelocityCriterion && ev->pitch >= 0 &&
      (ev->velocity < r->MinVelocityCriterion || ev->velocity > r->MaxVelocityCriterion))
    return false;
  if (r->IsOrnamentCriterion) {
    if (ev->objectSlot == -1) return false;
    // The caller's slot takes precedence over the one stored in the staff, so an object can be
    // tested without being looked up there.
    const ObjetPortee* o = slot;
    if (o == nullptr) {
      // An ornament that cannot be looked up does not reject the rule: a missing staff, a slot
      // number past the end or an absent slot counts as a match.
      if (staff == nullptr || ev->objectSlot >= (*staff)->objectSlotCount) return true;
      o = GetSlotPortee(staff, ev->objectSlot);
      if (o == nullptr) return true;
    }
    if (!ChercheMarqueObjet(o, r->OrnamentCriterion, nullptr)) return false;
  }
  return true;
}

// Index of the first matching rule from `start` on, or -1; a negative start means 0. To go on
// after a hit, call again with the index plus one.
int16_t Applicable(PorteeHandle staff, int16_t start, const EvenementRecord* ev,
                   const ObjetPortee* slot, int32_t time, bool racine) {
  int16_t n = NbLois(staff);
  for (int16_t i = start < 0 ? 0 : start; i < n; ++i)
    if (Correspond(staff, ev, slot, &Lois(staff)[i], time, racine)) return i;
  return -1;
}

// A new rule's defaults: no criterion, the staff's instrument.
void DefautsLoi(PorteeHandle staff, LoiRecord* r) {
  // Zeroing switches off the yes/no criteria; those whose 0 is a real value are then set to -1,
  // their mark for "not set".
  std::memset(r, 0, sizeof *r);
  r->ShapeCriterion = -1;
  r->PitchCriterion = -1;
  r->ColorCriterion = -1;
  r->AppliedInstrument = (*staff)->instrumentIndex;
  r->IsSeparateBuffer = 1;
  InitSymbole(&r->applique, 60, 80640);
  r->applique.notation = 0;  // no applied accidental
  r->applique.velocity = 255;
  r->applique.playedLength = -1.0f;
  r->applique.startDelay = 32767.0f;
  r->applique.objectSlot = -1;
  InitObjetPortee(staff, &r->objetApplique);
  r->TitleDisplayMode = 1;
  // 2 is the value the matching test reads as no accidental.
  r->PitchCriterionAccidental = 2;
  r->MaxVelocityCriterion = 127;
  r->AppliedMaxVelocity = 127;
}

// The rule's instrument index, created with that number, name and source when missing.
int16_t InstrumentPourNumero(PartitionHandle score, int32_t number, const char* name,
                             OSType source) {
  int16_t i = ChercheInstrumentNumero(score, number);
  return i >= 0 ? i : CreeInstrumentNumero(score, number, name, source);
}

struct LignePercussion {
  int16_t forme, hauteur, note;
};
// Rules are made from these lines and the first match wins, so a pair of shape and pitch must stay
// unique: a second line with the same pair would give a rule that is not reached.
constexpr LignePercussion kPercussion[] = {
    {0, 65, 36},  {5, 65, 35},  {0, 72, 38},  {5, 72, 40},  {3, 72, 37},  {0, 71, 50},
    {0, 69, 47},  {0, 67, 43},  {0, 79, 42},  {5, 79, 44},  {3, 79, 46},  {11, 79, 49},
    {8, 79, 57},  {13, 79, 51}, {2, 79, 59},  {0, 76, 56},  {3, 71, 63},  {3, 69, 62},
    {3, 67, 64},  {0, 64, 60},  {0, 62, 61},  {3, 64, 65},  {3, 62, 66},  {0, 74, 54},
    {0, 77, 39},  {3, 76, 75},  {3, 77, 69},  {13, 76, 67}, {13, 74, 68}, {8, 76, 76},
    {8, 74, 77},  {1, 76, 81},  {2, 76, 80},  {11, 76, 71}, {3, 74, 70},  {5, 74, 82},
};
static_assert(sizeof(kPercussion) / sizeof(kPercussion[0]) == 36);

}  // namespace

// Returns the table's own record, not a copy: changes through it take effect at once, and it must
// not be kept across an addition or a removal.
LoiRecord* GetLoiPortee(PorteeHandle staff, int16_t n) {
  if (n < 0 || n >= NbLois(staff)) return nullptr;
  return &Lois(staff)[n];
}

// Appends a rule and returns its index, or -1. The first rule of a table gets the defaults; later
// ones start as a copy of the last rule with an empty title, so a caller must set whatever it does
// not want to inherit.
int16_t NouvelleLoi(PorteeHandle staff) {
  if (staff == nullptr) return -1;
  if ((*staff)->rules == nullptr) {
    (*staff)->rules = IxelNewHandle(0, FourCC("T230"));
    (*staff)->ruleCount = 0;
    if ((*staff)->rules == nullptr) return -1;
  }
  int16_t n = NbLois(staff);
  if (n >= INT16_MAX) return -1;
  LoiRecord r;
  if (n == 0) {
    DefautsLoi(staff, &r);
  } else {
    r = Lois(staff)[n - 1];
    r.Title[0] = 0;
    // The struct copy shares the previous rule's ornament data; the new rule needs its own, or
    // freeing one rule would destroy the data of the other.
    CopieDonneesPropres(&r.objetApplique);
  }
  // On success the table's record takes over the data held by `r`, which must then not be freed
  // here; on failure nobody else holds it, so it is released and the count stays as it was.
  if (IxelPtrAndHand(&r, (*staff)->rules, kTailleLoi) != 0) {
    LibereObjetData(&r.objetApplique);
    return -1;
  }
  (*staff)->ruleCount = static_cast<int16_t>(n + 1);
  return n;
}

Handle DupliqueLoisPortee(PorteeHandle staff) {
  // A table emptied by removing its last rule still copies (as an empty table), so that
  // a staff copy does not fail on it.
  if (staff == nullptr || (*staff)->rules == nullptr) return nullptr;
  int16_t n = NbLois(staff);
  // The caller owns the returned table and frees it with LibereTableLois, which also releases the
  // ornament data.
  Handle copie = IxelNewHandle(n * kTailleLoi, FourCC("dlo1"));
  if (copie == nullptr) return nullptr;
  // After this raw copy the records still point at the staff's ornament data; the loop gives them
  // their own, one by one.
  if (n > 0) std::memcpy(*copie, *(*staff)->rules, static_cast<size_t>(n) * kTailleLoi);
  for (int16_t i = 0; i < n; ++i) {
    if (!CopieDonneesPropres(&reinterpret_cast<LoiRecord*>(*copie)[i].objetApplique)) {
      // Records after `i` still hold the staff's pointers. Clearing them, and freeing just the
      // first i + 1 records, keeps the cleanup from releasing data the staff still uses.
      for (int16_t j = static_cast<int16_t>(i + 1); j < n; ++j) {
        LoiRecord* r = reinterpret_cast<LoiRecord*>(*copie) + j;
        r->objetApplique.marques = r->objetApplique.suite = nullptr;
      }
      LibereTableLois(copie, static_cast<int16_t>(i + 1));
      return nullptr;
    }
  }
  return copie;
}

void LibereDonneesLoi(LoiRecord* rule) {
  if (rule) LibereObjetData(&rule->objetApplique);
}

void SupprimeLoi(PorteeHandle staff, int16_t n) {
  int16_t count = NbLois(staff);
  // A bad index is reported and leaves the table untouched.
  if (n < 0 || n >= count) {
    EngineBigBadError("OstLois", 1);
    return;
  }
  // Must come before the move, which overwrites the record and with it the last pointers to its
  // data.
  LibereDonneesLoi(&Lois(staff)[n]);
  // Later rules drop by one index, so indexes kept by a caller go stale: removing rule 1 of 5
  // moves 5 - 1 - 1 = 3 records.
  std::memmove(&Lois(staff)[n], &Lois(staff)[n + 1], static_cast<size_t>(count - n - 1) * kTailleLoi);
  IxelSetHandleSize((*staff)->rules, (count - 1) * kTailleLoi);
  (*staff)->ruleCount = static_cast<int16_t>(count - 1);
}

void LibereTableLois(Handle table, int16_t n) {
  if (table == nullptr) return;
  // The block size caps `n`, so a count that is too large does not read past the end.
  int32_t max = IxelGetHandleSize(table) / kTailleLoi;
  for (int16_t i = 0; i < n && i < max; ++i) LibereDonneesLoi(reinterpret_cast<LoiRecord*>(*table) + i);
  IxelDisposeHandle(table);
}

void LibereLoisPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  // The count has to be read while the table is still attached. Detaching it afterwards lets
  // NouvelleLoi start a new one.
  LibereTableLois((*staff)->rules, NbLois(staff));
  (*staff)->rules = nullptr;
  (*staff)->ruleCount = 0;
}

// Looks the table up by percussion note. Either output may be null, and neither is written when
// the note is not found.
bool PositionPercussionStandard(int16_t note, int16_t* shape, int16_t* pitch) {
  for (const LignePercussion& l : kPercussion)
    if (l.note == note) {
      if (shape != nullptr) *shape = l.forme;
      if (pitch != nullptr) *pitch = l.hauteur;
      return true;
    }
  return false;
}

// Fills an empty table with one rule per line of the percussion table; a staff that already has
// rules is left alone.
void CreeLoisPercussion(PorteeHandle staff, OSType source, int16_t kit) {
  if (staff == nullptr || NbLois(staff) > 0) return;
  PartitionHandle score = (*staff)->score;
  for (const LignePercussion& l : kPercussion) {
    int16_t n = NouvelleLoi(staff);
    // Stops at the first failure and keeps the rules made so far.
    if (n < 0) return;
    int32_t numero = NumeroInstrumentPercussion(kit, l.note);
    char nom[255];
    FindNearestSoundBaseEntry(numero, nom);
    int16_t instrument = InstrumentPourNumero(score, numero, nom, source);
    // Fetched after the instrument is found or created, so that no pointer into the table is held
    // across those calls.
    LoiRecord* r = &Lois(staff)[n];
    std::strncpy(r->Title, nom, sizeof r->Title - 1);
    r->Title[sizeof r->Title - 1] = 0;
    // The new rule starts as a copy of the one before, so what differs from line to line is
    // rewritten here; the rest comes down from the defaults of the first rule.
    r->ShapeCriterion = l.forme;
    r->PitchCriterion = l.hauteur;
    r->ColorCriterion = -1;
    r->AppliedInstrument = instrument;
  }
}

void CreeLoisPercussionDefaut(PorteeHandle staff, OSType source, int16_t kit) {
  if (staff == nullptr || NbLois(staff) > 0) return;
  // A negative kit asks for one to be chosen; if the answer is negative too, no rule is made.
  if (kit < 0) {
    kit = ChoisitKitPercussion((*staff)->score, kit, nullptr);
    if (kit < 0) return;
  }
  CreeLoisPercussion(staff, source, kit);
}

void InitPercussionPortee(PorteeHandle staff, int32_t kit, int32_t source) {
  if (staff == nullptr || (*staff)->kind != TypePorteeSansArmure || NbLois(staff) > 0) return;
  CreeLoisPercussionDefaut(staff, static_cast<OSType>(source), static_cast<int16_t>(kit));
}

void SupprimeLoisInutilisees(PorteeHandle staff) {
  int16_t i = 0;
  // The index moves on only when a rule is kept, since a removal brings the next rule to the same
  // place. The bound is read again on each turn because the table shrinks.
  while (i < NbLois(staff)) {
    if (LoiUtiliseeDansPortee(staff, i))
      ++i;
    else
      SupprimeLoi(staff, i);
  }
}

// The staff's kind decides first: TypePorteeBatterie says no even with a filled table,
// TypePorteeSansArmure says yes even with an empty one.
bool UtiliseLois(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->kind == TypePorteeBatterie) return false;
  if ((*staff)->kind == TypePorteeSansArmure) return true;
  return NbLois(staff) > 0;
}

bool PartitionUtiliseLois(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return false;
  for (int16_t k = 0; k < (*score)->staffCount; ++k)
    if (UtiliseLois((*score)->staves[k])) return true;
  return false;
}

// Finds a rule with the same criteria among those compared here; what the rules apply is not
// compared, so two that differ just by instrument count as identical.
int16_t ChercheLoiIdentique(PorteeHandle staff, const LoiRecord* rule) {
  if (rule == nullptr) return -1;
  for (int16_t i = 0; i < NbLois(staff); ++i) {
    const LoiRecord& r = Lois(staff)[i];
    if (r.ShapeCriterion != rule->ShapeCriterion || r.PitchCriterion != rule->PitchCriterion ||
        r.ColorCriterion != rule->ColorCriterion ||
        r.IsContinueProcessing != rule->IsContinueProcessing ||
        r.IsVelocityCriterion != rule->IsVelocityCriterion ||
        r.IsOrnamentCriterion != rule->IsOrnamentCriterion)
      continue;
    // Ranges are compared only when the velocity criterion is on, as their values have no effect
    // otherwise; the ornament below is treated the same way.
    if (r.IsVelocityCriterion && (r.MinVelocityCriterion != rule->MinVelocityCriterion ||
                                  r.MaxVelocityCriterion != rule->MaxVelocityCriterion))
      continue;
    if (r.IsOrnamentCriterion && r.OrnamentCriterion != rule->OrnamentCriterion) continue;
    return i;
  }
  return -1;
}

bool LoiCorrespondSymbole(PorteeHandle staff, const EvenementRecord* symbol,
                          const ObjetPortee* slot, const LoiRecord* rule, int32_t time) {
  return Correspond(staff, symbol, slot, rule, time, false);
}

// Pitch of the root note at a time, or -1. Staves are tried in order, and the first one where a
// sounding event matches a rule marked as root note gives the answer.
int16_t GetNoteFondamentale(PartitionHandle score, int32_t time) {
  if (score == nullptr || (*score)->staves == nullptr) return -1;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    bool racines = false;
    for (int16_t i = 0; i < NbLois(staff) && !racines; ++i) racines = Lois(staff)[i].IsRootNote != 0;
    // Staves without a root rule are skipped before the costlier search in time.
    if (!racines) continue;
    int32_t nb = (*staff)->events ? (*staff)->eventCount : 0;
    int32_t e = GetEvenementAtTemps(staff, time);
    if (e < 0) continue;
    const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
    // The event found may start after `time`; the one sounding is then the event before it. If
    // that one ends a chord, go back to the chord's first note: with events 3 and 4 chained to 5,
    // a result of 6 becomes 5, then 3. At event 0 this gives -1, and the staff is skipped.
    if (e <= nb && time < GetDebutEvenement(staff, e)) {
      --e;
      while (e > 0 && (ev[e - 1].flags & EvtChaine)) --e;
    }
    if (e < 0 || e >= nb) continue;
    for (int32_t j = e; j < nb; ++j) {
      for (int16_t i = 0; i < NbLois(staff); ++i) {
        const LoiRecord& r = Lois(staff)[i];
        // Passing true makes root-relative rules fail instead of calling this function again
        // without end.
        if (r.IsRootNote && Correspond(staff, &ev[j], nullptr, &r, time, true)) return ev[j].pitch;
      }
      // An event without the chain flag is the last of its chord, so the search stops there.
      if (!(ev[j].flags & EvtChaine)) break;
    }
  }
  return -1;
}

int16_t ChercheLoiApplicable(PorteeHandle staff, int16_t start, const EvenementRecord* symbol,
                             const ObjetPortee* slot, int32_t time) {
  return Applicable(staff, start, symbol, slot, time, false);
}

// Replays the rule search for the staff's events. A rule hidden behind an earlier match that does
// not continue counts as unused: if rule 0 catches an event and stops, rule 2 is not credited with
// it.
bool LoiUtiliseeDansPortee(PorteeHandle staff, int16_t n) {
  if (staff == nullptr || (*staff)->events == nullptr) return false;
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    // A copy, so the calls below do not depend on a pointer into the event block.
    EvenementRecord ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i];
    int32_t t = GetDebutEvenement(staff, i);
    int16_t k = ChercheLoiApplicable(staff, 0, &ev, nullptr, t);
    while (k >= 0) {
      if (k == n) return true;
      if (!Lois(staff)[k].IsContinueProcessing) break;
      k = ChercheLoiApplicable(staff, static_cast<int16_t>(k + 1), &ev, nullptr, t);
    }
  }
  return false;
}

// The first applicable rule decides alone, even when it asks to continue. With no such rule, or
// one set to the default instrument, the staff's own instrument is returned.
int16_t GetInstrumentSymbole(PorteeHandle staff, const EvenementRecord* symbol,
                             const ObjetPortee* slot, int32_t time) {
  if (staff == nullptr) return -1;
  int16_t k = ChercheLoiApplicable(staff, 0, symbol, slot, time);
  if (k < 0 || Lois(staff)[k].IsDefaultInstrument) return (*staff)->instrumentIndex;
  return Lois(staff)[k].AppliedInstrument;
}

int32_t GetNumeroInstrumentSymbole(PorteeHandle staff, const EvenementRecord* symbol,
                                   const ObjetPortee* slot, int32_t time) {
  if (staff == nullptr) return 0;
  int16_t i = GetInstrumentSymbole(staff, symbol, slot, time);
  // A rule may apply no instrument (-1); the staff's is then used, and 0 is returned if that one
  // does not exist either.
  if (i < 0) i = (*staff)->instrumentIndex;
  InstrumentRecord* ins = Instrument((*staff)->score, i);
  return ins ? ins->numero : 0;
}

bool SymboleJoueParInstrumentPortee(PorteeHandle staff, const EvenementRecord* symbol,
                                    int32_t time) {
  int16_t k = ChercheLoiApplicable(staff, 0, symbol, nullptr, time);
  return k < 0 || Lois(staff)[k].IsDefaultInstrument;
}

// Matches on the percussion note of the instrument a rule applies, not on the rule's pitch
// criterion, which is a position on the staff.
int16_t ChercheLoiNotePercussion(PartitionHandle score, PorteeHandle staff, int16_t note) {
  for (int16_t i = 0; i < NbLois(staff); ++i) {
    InstrumentRecord* ins = Instrument(score, Lois(staff)[i].AppliedInstrument);
    if (ins && ins->batterie && ins->noteBatterie == note) return i;
  }
  return -1;
}

int16_t PopupLoisSymbole(PorteeHandle staff, const EvenementRecord* symbol, int32_t time) {
  Point souris;
  GetMouse(&souris);
  LocalToGlobal(&souris);  // popups open at screen positions
  Rect r{static_cast<int16_t>(souris.v + 4), static_cast<int16_t>(souris.h + 4),
         static_cast<int16_t>(souris.v + 64), static_cast<int16_t>(souris.h + 124)};
  MenuRef menu = NewPopupTemp(&r, 0);
  if (menu == nullptr) return -1;
  InsertMenuItemText(menu, GetChaineMessage(477), CountMenuItems(menu));
  int16_t dernier = 1;
  for (int16_t i = 0; i < NbLois(staff); ++i) {
    // A copy, so the title and the criteria stay valid while the menu is being built.
    LoiRecord r2 = Lois(staff)[i];
    int16_t item = InsertMenuItemText(menu, r2.Title, CountMenuItems(menu));
    if (Correspond(staff, symbol, nullptr, &r2, time, false)) {
      CheckItem(menu, item, true);
      // Several rules may be ticked; the last matching one becomes the preselected item.
      dernier = item;
    }
  }
  int16_t choix = TrackPopupTemp(menu, dernier);
  DisposePopupTemp(menu);
  // The result is the item number less one: 0 for the entry above the rules, i + 1 for rule i, and
  // -1 when nothing is chosen.
  return choix > 0 ? static_cast<int16_t>(choix - 1) : -1;
}

// Alters an event so that it meets the criteria of rule `n`, changing what the rule constrains; a
// negative `n` asks instead for an event outside the reach of the rules.
void AppliqueLoiSymbole(PorteeHandle staff, EvenementRecord* symbol, ObjetPortee* slot,
                        int16_t n, int32_t time) {
  if (staff == nullptr || symbol == nullptr) return;
  if (n < 0) {
    // A trigger no rule catches: pitch, then colour, then shape varied in turn.
    int16_t nbCouleurs = NbCouleursListePalette();
    // Trials run on a copy, so the event stays as it was if no free combination exists.
    EvenementRecord essai = *symbol;
    // -1 stands for the event's own value in the three loops and comes first: an event that is
    // already free is returned unchanged. Shape varies fastest, so pitch is given up last. After
    // its own pitch come 60 to 83.
    for (int32_t p = -1; p <= 83; p = p < 0 ? 60 : p + 1) {
      essai.pitch = p < 0 ? symbol->pitch : static_cast<int8_t>(p);
      // The test for -1 lets the event's own colour be tried even when the palette is empty.
      for (int32_t c = -1; c == -1 || c < nbCouleurs - 1; ++c) {
        SetCouleurEvenement(essai, c < 0 ? GetCouleurEvenement(*symbol) : GetCouleurListePalette(static_cast<int16_t>(c)));
        for (int32_t f = -1; f <= 27; ++f) {
          essai.style = f < 0 ? symbol->style : static_cast<uint8_t>(f);
          if (ChercheLoiApplicable(staff, 0, &essai, slot, time) < 0) {
            *symbol = essai;
            return;
          }
        }
      }
    }
    return;
  }
  const LoiRecord* r = GetLoiPortee(staff, n);
  if (r == nullptr) return;
  // A copy, because the calls below could outlive a pointer into the table.
  LoiRecord loi = *r;
  if (loi.ShapeCriterion != -1) symbol->style = static_cast<uint8_t>(loi.ShapeCriterion);
  if (loi.IsRootRelative) {
    int16_t root = GetNoteFondamentale((*staff)->score, time);
    // Keeps the event's octave: root 62 and criterion 67 give 129 % 12 = 9, so pitch 71 becomes 60
    // + 9 = 69. Without a root the pitch is left alone.
    if (root >= 0) symbol->pitch = static_cast<int8_t>((root + loi.PitchCriterion) % 12 + 12 * (symbol->pitch / 12));
  } else if (loi.PitchCriterion != -1) {
    // With the any-octave option the event's octave is kept here too: criterion 67 turns pitch 50
    // into 48 + 7 = 55.
    symbol->pitch = static_cast<int8_t>(
        loi.IsAnyOctave ? loi.PitchCriterion % 12 + 12 * (symbol->pitch / 12) : loi.PitchCriterion);
    if (loi.IsDifferentiateEnharmonics) symbol->notation = static_cast<int8_t>(loi.PitchCriterionAccidental);
  }
  if (loi.ColorCriterion != -1) SetCouleurEvenement(*symbol, loi.ColorCriterion);
  // A velocity outside the range goes to the lower bound, even from above: 100 with a range of 40
  // to 80 becomes 40.
  if (loi.IsVelocityCriterion &&
      (symbol->velocity < loi.MinVelocityCriterion || symbol->velocity > loi.MaxVelocityCriterion))
    symbol->velocity = static_cast<uint8_t>(loi.MinVelocityCriterion);
  // The mark is added only if missing, so applying a rule twice does not double it; the object's
  // flags are recomputed once it is in.
  if (loi.IsOrnamentCriterion && slot != nullptr && !ChercheMarqueObjet(slot, loi.OrnamentCriterion, nullptr)) {
    MarqueRecord mark{};
    mark.Type = loi.OrnamentCriterion;
    if (AjouteMarqueObjet(slot, &mark) >= 0) RecalculeFlagsObjet(slot);
  }
  InstrumentRecord* ins = Instrument((*staff)->score, loi.AppliedInstrument);
  if ((loi.AppliedInstrument == -1 || (ins && ins->numero > 19999)) && symbol->pitch == 0)
    symbol->pitch = 60;
}

// Writes the shape, pitch and colour criteria as they stand, with no regard to octave, key, root,
// velocity or ornament. The result is true even when the rule does not exist.
bool AppliqueCriteresLoi(PorteeHandle staff, EvenementRecord* symbol, int16_t n) {
  const LoiRecord* r = GetLoiPortee(staff, n);
  if (r == nullptr || symbol == nullptr) return true;
  if (r->ShapeCriterion != -1) symbol->style = static_cast<uint8_t>(r->ShapeCriterion);
  if (r->PitchCriterion != -1) symbol->pitch = static_cast<int8_t>(r->PitchCriterion);
  if (r->ColorCriterion != -1) SetCouleurEvenement(*symbol, r->ColorCriterion);
  if (symbol->pitch == 0) symbol->pitch = 60;
  return true;
}

bool AppliqueLoiInstrument(PorteeHandle staff, EvenementRecord* symbol, ObjetPortee* slot,
                           int32_t time, int32_t number) {
  if (staff == nullptr || symbol == nullptr) return false;
  // An event that already plays this instrument is not touched.
  if (GetNumeroInstrumentSymbole(staff, symbol, slot, time) == number) return true;
  for (int16_t i = 0; i < NbLois(staff); ++i) {
    InstrumentRecord* ins = Instrument((*staff)->score, Lois(staff)[i].AppliedInstrument);
    if (ins && ins->numero == number) {
      AppliqueLoiSymbole(staff, symbol, slot, i, time);
      return true;
    }
  }
  // No rule applies this instrument; the event is unchanged, and the caller may add a rule with
  // AjouteLoiSon.
  return false;
}

// Adds a rule for a sound by probing with a trial event until a combination of shape, pitch and
// colour is found that no existing rule catches, then using it as the new rule's criteria. Returns
// the index, or -1.
int16_t AjouteLoiSon(PorteeHandle staff, int32_t number, OSType source) {
  if (staff == nullptr) return -1;
  EvenementRecord essai;
  InitSymbole(&essai, -1, 40320);
  essai.velocity = 0;
  // With no object, the trial event is not caught by rules that require an ornament, so these do
  // not block a combination.
  essai.objectSlot = -1;
  essai.cachedStart = 0;
  // A trial colour of -1 passes every colour criterion, so the first round finds only combinations
  // that are free in all colours.
  SetCouleurEvenement(essai, -1);
  bool percussion = number >= 20000;
  auto libre = [&]() {
    for (int16_t i = 0; i < NbLois(staff); ++i) {
      const LoiRecord& r = Lois(staff)[i];
      // Root-relative rules are left out, since what they catch depends on the music at the time.
      if (!r.IsRootRelative && Correspond(staff, &essai, nullptr, &r, 0, true)) return false;
    }
    return true;
  };
  auto passe = [&]() {
    if (!percussion) {
      // Other sounds are told apart by shape alone; a pitch of -1 also keeps rules with a pitch
      // criterion from blocking a shape.
      essai.pitch = -1;
      for (int32_t f = 1; f <= 27; ++f) {
        if (f == 7) continue;
        essai.style = static_cast<uint8_t>(f);
        if (libre()) return true;
      }
      return false;
    }
    for (int32_t f = -1; f <= 26; ++f) {
      if (f == 7) continue;
      // 0xFF comes first: it fits every shape criterion, so success means a pitch that is free
      // whatever the shape.
      essai.style = static_cast<uint8_t>(f < 0 ? 0xFF : f);
      for (int32_t p = 60; p <= 83; ++p) {
        essai.pitch = static_cast<int8_t>(p);
        if (libre()) return true;
      }
    }
    return false;
  };
  bool trouve = passe();
  for (int16_t c = 1; !trouve; ++c) {
    if (c == 1) {
      for (int16_t i = 0; i < NbLois(staff); ++i) {
        LoiRecord& r = Lois(staff)[i];
        // Rules without a colour would catch every coloured trial, so they are tied to colour 0
        // before the other colours are tried. This changes existing rules and remains even if the
        // search then fails.
        if (r.ColorCriterion == -1 && !r.IsContinueProcessing) r.ColorCriterion = 0;
      }
    }
    // The palette is used up: no free combination, and no rule is added.
    if (c >= NbCouleursListePalette() - 1) return -1;
    SetCouleurEvenement(essai, GetCouleurListePalette(c));
    trouve = passe();
  }
  int16_t n = NouvelleLoi(staff);
  if (n < 0) return n;
  PartitionHandle score = (*staff)->score;
  char nom[255] = "";
  int16_t instrument = ChercheInstrumentNumero(score, number);
  if (instrument < 0) {
    FindNearestSoundBaseEntry(number, nom);
    std::strncpy(Lois(staff)[n].Title, nom, sizeof(LoiRecord::Title) - 1);
    instrument = CreeInstrumentNumero(score, number, nom, source);
  }
  // Taken after the instrument may have been created, for the same reason as in
  // CreeLoisPercussion.
  LoiRecord* r = &Lois(staff)[n];
  if (InstrumentRecord* ins = Instrument(score, instrument)) {
    std::strncpy(r->Title, ins->nom, sizeof r->Title - 1);
    r->Title[sizeof r->Title - 1] = 0;
  }
  int8_t forme = static_cast<int8_t>(essai.style);
  // The 0xFF trial reads as -1 here; a percussion rule then gets shape 0 rather than no shape
  // criterion.
  r->ShapeCriterion = percussion && forme == -1 ? 0 : forme;
  r->PitchCriterion = percussion ? essai.pitch : -1;
  // Stays -1, no colour criterion, when the first round succeeded.
  r->ColorCriterion = GetCouleurEvenement(essai);
  r->AppliedInstrument = instrument;
  return n;
}
