/*
 * Manages the part record a staff can own and finds the one that serves it, which may belong to
 * another staff of its group. Most queries resolve the record through GetPartStaffRecord, then
 * either read its fields or call one of its operation slots, where a null slot means the operation
 * is not offered. Creation fills the record, then lets the observers install the slots for its
 * part kind; InstallePartiePortee afterwards links the staff's own operations to those slots.
 * Removal frees the records of a whole group and gives tablature staves back their earlier kind.
 */
#include "engine/score/Tablature.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "engine/score/StylesTexte.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Groupes.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Gives only the record attached to this very staff, null when it has none; the group is not
// searched, and staff must not be null.
TablatureRecord** Propre(PorteeHandle staff) {
  return reinterpret_cast<TablatureRecord**>((*staff)->partRecord);
}

// Stands in slot K of a staff's own record and passes the call, arguments unchanged, to slot K of
// the record found from the head of the group.
template <int K>
intptr_t Relais(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5,
                intptr_t a6) {
  // Slot 26 takes the staff second.
  auto staff = reinterpret_cast<PorteeHandle>(K == OpTabPlaceMarque ? a1 : a0);
  if (staff == nullptr) return 0;
  TablatureRecord** part = GetPartStaffRecord(GetTeteGroupePortee(staff));
  if (part == nullptr) return 0;
  OpTablature op = (*part)->ops.slots[K];
  // A record whose slot is itself a forwarder would call itself without end.
  if (op == nullptr || op == &Relais<K>) return 0;
  return op(a0, a1, a2, a3, a4, a5, a6);
}

}  // namespace

// Kind-7 staff operations that call the own record's slots 11, 12 and 20.
int32_t PositionParPartie(PorteeHandle staff, int32_t time, int32_t mode, EvenementRecord* ev,
                          int8_t* out) {
  // Uses the staff's own record, matching the test made when InstallePartiePortee installs this
  // function. The slot is tested again because the table can change after that.
  TablatureRecord** part = Propre(staff);
  if (part == nullptr || (*part)->ops.slots[OpTabPosition] == nullptr) return 0;
  return static_cast<int32_t>((*part)->ops.slots[OpTabPosition](
      reinterpret_cast<intptr_t>(staff), time, mode, reinterpret_cast<intptr_t>(ev),
      reinterpret_cast<intptr_t>(out), reinterpret_cast<intptr_t>(part), 0));
}

int32_t Position2ParPartie(PorteeHandle staff, int32_t time, int32_t index, EvenementRecord* ev,
                           int32_t* out) {
  TablatureRecord** part = Propre(staff);
  if (part == nullptr || (*part)->ops.slots[OpTabPosition2] == nullptr) return 0;
  return static_cast<int32_t>((*part)->ops.slots[OpTabPosition2](
      reinterpret_cast<intptr_t>(staff), time, index, reinterpret_cast<intptr_t>(ev),
      reinterpret_cast<intptr_t>(out), reinterpret_cast<intptr_t>(part), 0));
}

EvenementRecord* EvenementPartie(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || (*staff)->events == nullptr || n < 0 || n >= (*staff)->eventCount)
    return nullptr;
  // The stored count alone is not trusted: n must also lie inside the allocated block. The result
  // points into that block, so it must not be kept across a resize.
  if (n >= IxelGetHandleSize((*staff)->events) / static_cast<int32_t>(sizeof(EvenementRecord)))
    return nullptr;
  return reinterpret_cast<EvenementRecord*>(*(*staff)->events) + n;
}

// Unlike PositionParPartie, this accepts a record owned by another staff of the group. An n
// outside the events still reaches the slot, with a null event, and the byte written to out is
// dropped.
int32_t GetPositionTablatureSymbole(PorteeHandle staff, int32_t n) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  EvenementRecord* ev = EvenementPartie(staff, n);
  if (part == nullptr || (*part)->ops.slots[OpTabPosition] == nullptr) return 0;
  int8_t out = 0;
  return static_cast<int32_t>((*part)->ops.slots[OpTabPosition](
      reinterpret_cast<intptr_t>(staff), 0, n, reinterpret_cast<intptr_t>(ev),
      reinterpret_cast<intptr_t>(&out), reinterpret_cast<intptr_t>(part), 0));
}

namespace {

int32_t RectParPartie(PorteeHandle staff, int32_t index, LongRect* out, int32_t option) {
  TablatureRecord** part = Propre(staff);
  if (part == nullptr || (*part)->ops.slots[OpTabGeometrie] == nullptr) return 0;
  return static_cast<int32_t>((*part)->ops.slots[OpTabGeometrie](
      reinterpret_cast<intptr_t>(staff), index, reinterpret_cast<intptr_t>(out), option, 0, 0,
      0));
}

void InstalleOpsPartie(PorteeHandle staff, int32_t partKind) {
  Observateurs().installeRappelsPartie(staff, partKind);
}

}  // namespace

// Least form: an imported custom tuning, else a fretted part's open string, else the part's pitch
//   slot at fret 0 when installed, else the standard six-string guitar tuning (a harmonica or
//   accordion part has no strings of its own).
int32_t GetHauteurCordeTablature(PorteeHandle staff, int16_t corde) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr || corde < 0 || corde >= (*part)->stringCount) return -1;
  // An imported tuning comes first and is final for the strings it covers: a stored 64 gives 76,
  // and a negative entry gives -1 without trying the sources below.
  if ((*part)->tuningKind == kAccordagePersonnalise && corde < (*part)->tuningStrings && corde < kCordesAccordageImport)
    return (*part)->tuningPitch[corde] < 0 ? -1 : (*part)->tuningPitch[corde] + 12;
  if (const DonneesFrettees* d = DonneesFretteesPartie(*part); d != nullptr && corde < kCordesFretteesMax) {
    // Only 1 to 127 counts as a set pitch; with 0 or anything else the search goes on to the pitch
    // slot.
    const int32_t ouverte = d->strings[corde].pitch;
    if (ouverte > 0 && ouverte <= 127) return ouverte + 12;
  }
  if (OpTablature op = (*part)->ops.slots[OpTabHauteur]; op != nullptr) {
    // Asks for fret 0 of the string, with -1 in the event argument. An answer outside 0..127 falls
    // through to the guitar table.
    const intptr_t p = op(reinterpret_cast<intptr_t>(staff), 0, corde, -1, 0, 0, 0);
    if (p >= 0 && p <= 127) return static_cast<int32_t>(p) + 12;
  }
  static constexpr int32_t kGuitare[6] = {64, 59, 55, 50, 45, 40};
  // String 1 gives 59 + 12 = 71. Past six strings the table repeats an octave higher, so string 7
  // gives 59 + 24 = 83.
  return kGuitare[corde % 6] + 12 * (corde / 6 + 1);
}

// The same kindData bytes hold fretted, harmonica or accordion data, and partKind alone tells
// which. Go through these accessors and test for null rather than casting directly; the pointer
// lies inside the record and lasts no longer than it.
DonneesFrettees* DonneesFretteesPartie(TablatureRecord* record) {
  if (record == nullptr || record->partKind >= PartieHarmonica) return nullptr;
  return reinterpret_cast<DonneesFrettees*>(record->kindData);
}

const DonneesFrettees* DonneesFretteesPartie(const TablatureRecord* record) {
  return DonneesFretteesPartie(const_cast<TablatureRecord*>(record));
}

DonneesHarmonica* DonneesHarmonicaPartie(TablatureRecord* record) {
  if (record == nullptr || record->partKind < PartieHarmonica || record->partKind >= PartieAccordeon) return nullptr;
  return reinterpret_cast<DonneesHarmonica*>(record->kindData);
}

DonneesAccordeon* DonneesAccordeonPartie(TablatureRecord* record) {
  if (record == nullptr || record->partKind < PartieAccordeon) return nullptr;
  return reinterpret_cast<DonneesAccordeon*>(record->kindData);
}

const DonneesAccordeon* DonneesAccordeonPartie(const TablatureRecord* record) {
  return DonneesAccordeonPartie(const_cast<TablatureRecord*>(record));
}

TablatureRecord** GetPartStaffRecord(PorteeHandle staff) {
  if (staff == nullptr) return nullptr;
  PartitionHandle score = (*staff)->score;
  if (score == nullptr) return Propre(staff);
  int16_t count = (*score)->staves == nullptr ? 0 : (*score)->staffCount;
  int16_t i = (*staff)->index;
  if (i < 0 || i >= count) return nullptr;
  // The stored index can be out of step with the score's list, so the staff is then looked up by
  // handle. One that is not listed can only answer with its own record.
  if ((*score)->staves[i] != staff) {
    int16_t j = 0;
    while (j < count && (*score)->staves[j] != staff) ++j;
    if (j == count) return Propre(staff);
    i = j;
  }
  // Goes from the group's head down to the first record marked servesGroup, or to the staff's own.
  // If staves 2 to 4 form a group and 3 holds a serving record, staff 4 gets that one even if it
  // owns another. A member not joined to the next ends the group.
  for (int16_t m = GetIndexTeteGroupe(score, i); m < count; ++m) {
    PorteeHandle member = (*score)->staves[m];
    TablatureRecord** own = Propre(member);
    if (own != nullptr && ((*own)->servesGroup != 0 || member == staff)) return own;
    if (!(*member)->joinToNext) break;
  }
  return nullptr;
}

int32_t GetHauteurTablaturePartie(TablatureRecord** part) {
  if (part == nullptr || *part == nullptr) return 0;
  const TablatureRecord& t = **part;
  if (t.partKind < PartieHarmonica) {
    // With a scale of 8, six strings give 8 * 5 = 40; eight strings also give 40, and a single
    // string gives 0.
    if (t.notationKind == 1) return static_cast<int32_t>(t.screenScale * std::clamp<int32_t>(t.stringCount - 1, 0, 5));
    if (t.notationKind == 4) return static_cast<int32_t>(t.screenScale);
  }
  return t.screenValue;
}

bool HasStaffTable(PorteeHandle staff) { return GetPartStaffRecord(staff) != nullptr; }

bool AUneTablature(PorteeHandle staff) { return GetPartStaffRecord(staff) != nullptr; }

bool PorteeAPartiePropre(PorteeHandle staff) {
  return staff != nullptr && (*staff)->partRecord != nullptr;
}

// Compares handles, not contents, so a duplicated record does not match the staff it was copied
// from.
PorteeHandle GetPorteeDePartie(PartitionHandle score, TablatureRecord** record) {
  if (score == nullptr || record == nullptr || (*score)->staves == nullptr) return nullptr;
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if (Propre((*score)->staves[i]) == record) return (*score)->staves[i];
  return nullptr;
}

// Creates the record if the staff has none, otherwise reuses it; in both cases the kind is set and
// the switches are turned back on.
TablatureRecord** GetStaffTable(PorteeHandle staff, int32_t partKind) {
  if (staff == nullptr) return nullptr;
  if ((*staff)->partRecord == nullptr) {
    Handle h = IxelNewHandleClear(sizeof(TablatureRecord), FourCC("tabl"));
    if (h != nullptr) {
      (*staff)->partRecord = h;
      // Height and chord line are saved only on creation, so a later call with another kind keeps
      // the values from before the tablature.
      Propre(staff)[0]->heightBefore = (*staff)->staffHeight;
      Propre(staff)[0]->chordYBefore = (*staff)->fichier.ChordYPosition;
      Propre(staff)[0]->chordYKnown = 1;
    }
  }
  if (GetPartStaffRecord(staff) != nullptr) InitStylesTablature(staff);
  Observateurs().partieCreee(staff);
  TablatureRecord** own = Propre(staff);
  if (own != nullptr) {
    // SupprimeTablatureGroupe reads this flag to choose between piano roll and notation when it
    // restores the staff.
    if ((*staff)->kind == TypePorteePianoRoll) (*own)->flags |= DrapeauTablatureEtaitPianoRoll;
    (*own)->flags |= DrapeauTablatureNotation;
    (*own)->partKind = partKind;
    InstalleOpsPartie(staff, partKind);
    // Read again after the observer call, so that the switches go to the record the staff holds
    // now.
    own = Propre(staff);
    for (uint8_t& b : (*own)->switches) b = 1;
    for (uint8_t& b : (*own)->followSwitches) b = 1;
    (*own)->servesGroup = 1;
  }
  RafraichitDockTablature();
  return Propre(staff);
}

// Makes the staff's record a forwarder: ten slots relay to the group's record and fourteen are
// cleared, while slots 5, 12, 17 and 19 keep their content. Clearing matters because callers take
// null as "not offered"; the pitch slot, for example, then gives way to the guitar table.
void InstalleRappelsTablature(PorteeHandle staff) {
  if (staff == nullptr || Propre(staff) == nullptr) return;
  OpTablature* s = (*Propre(staff))->ops.slots;
  s[4] = &Relais<4>;
  s[9] = &Relais<9>;
  s[10] = &Relais<10>;
  s[11] = &Relais<11>;
  s[14] = &Relais<14>;
  s[16] = &Relais<16>;
  s[18] = &Relais<18>;
  s[21] = &Relais<21>;
  s[25] = &Relais<25>;
  s[26] = &Relais<26>;
  for (int k : {0, 1, 2, 3, 6, 7, 8, 13, 15, 20, 22, 23, 24, 27}) s[k] = nullptr;
}

void InstallePartiePortee(PorteeHandle staff, int32_t partKind) {
  if (staff == nullptr) return;
  // The observer runs first, since the slots tested below are read after it.
  Observateurs().installePartie(staff, partKind);
  PorteeOps& ops = (*staff)->ops;
  TablatureRecord** own = Propre(staff);
  if ((*staff)->kind == TypePorteeTablature) {
    const OpTablature* s = own == nullptr ? nullptr : (*own)->ops.slots;
    // A missing slot leaves the staff operation null instead of installing a wrapper that would
    // just return 0.
    ops.positionEcran = s != nullptr && s[OpTabPosition] != nullptr ? PositionParPartie : nullptr;
    ops.positionPoints =
        s != nullptr && s[OpTabPosition2] != nullptr ? Position2ParPartie : nullptr;
    ops.rectSymbole = s != nullptr && s[OpTabGeometrie] != nullptr ? RectParPartie : nullptr;
  } else {
    Observateurs().opsSymbolesNotation(staff);
  }
}

void LibereTablaturePortee(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->partRecord == nullptr) return;
  IxelDisposeHandle((*staff)->partRecord);
  (*staff)->partRecord = nullptr;
}

// The copy is not attached to any staff here; the caller receives the handle and the staff keeps
// its own record.
Handle DupliqueTablaturePortee(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->partRecord == nullptr) return nullptr;
  return IxelHandToHand((*staff)->partRecord, FourCC("tptb"));
}

void SupprimeTablatureGroupe(PorteeHandle staff) {
  if (staff == nullptr) return;
  PartitionHandle score = (*staff)->score;
  int16_t count = score == nullptr || (*score)->staves == nullptr ? 0 : (*score)->staffCount;
  int16_t i = (*staff)->index;
  auto libere = [](PorteeHandle member) {
    TablatureRecord** own = Propre(member);
    if (own == nullptr) return;
    // The flags are copied out because the record is freed before the kind to restore is chosen.
    uint8_t flags = (*own)->flags;
    LibereTablaturePortee(member);
    if ((*member)->kind == TypePorteeTablature)
      SetTypePortee(member, (flags & DrapeauTablatureEtaitPianoRoll) ? TypePorteePianoRoll
                                                                      : TypePorteeNotation);
  };
  // A staff that is not at its stored index in the score loses only its own record; the rest of
  // its group is left alone.
  if (i < 0 || i >= count || (*score)->staves[i] != staff) {
    libere(staff);
  } else {
    for (int16_t m = GetIndexTeteGroupe(score, i); m < count; ++m) {
      PorteeHandle member = (*score)->staves[m];
      // The join is read before the member is changed, so that restoring its kind cannot affect
      // where the walk ends.
      bool join = (*member)->joinToNext != 0;
      libere(member);
      if (!join) break;
    }
  }
  RafraichitDockTablature();
}

void ReinitPartie(TablatureRecord** record) {
  if (record == nullptr) return;
  // The extra space is the user-side value carried over the reload; the kind is read first to
  // select the definition to load.
  int16_t extra = (*record)->extraSpace;
  int32_t kind = (*record)->partKind;
  Observateurs().chargeDefPartie(record, kind);
  (*record)->extraSpace = extra;
}

void LibereContenuPartie(TablatureRecord** record, bool reinit) {
  if (record == nullptr) return;
  // Data is released under its current kind before any reload writes new content into the record.
  Observateurs().libereDonneesPartie(record, (*record)->partKind);
  if (reinit) ReinitPartie(record);
}

void UpdatePartStaffRecord(PorteeHandle staff) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  // Only marks the serving record as out of date; nothing is laid out again here.
  if (part != nullptr) (*part)->upToDate = 0;
}

void InvalidePartieApresNuances(PorteeHandle staff) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  // The mark is cleared only for a part whose first follow switch is on; other parts keep their
  // layout.
  if (part != nullptr && (*part)->followSwitches[0] != 0) (*part)->upToDate = 0;
}

void InitStylesTablature(PorteeHandle staff) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr) return;
  StyleTexte styles[3];
  // Entries 3, 1 and 4 go to styles 0, 1 and 2 in that order. The copy covers 3 * 14 = 42 bytes,
  // and the record changed may belong to another staff of the group.
  GetStylePref(3, &styles[0]);
  GetStylePref(1, &styles[1]);
  GetStylePref(4, &styles[2]);
  std::memcpy((*part)->styles, styles, sizeof styles);
}

void RafraichitDockTablature() { RafraichitDockSiActif(); }

namespace {

EvenementRecord* Evenement(PorteeHandle staff, int32_t event) {
  if (staff == nullptr || (*staff)->events == nullptr || event < 0 || event >= (*staff)->eventCount)
    return nullptr;
  if (event >= IxelGetHandleSize((*staff)->events) / static_cast<int32_t>(sizeof(EvenementRecord)))
    return nullptr;
  return reinterpret_cast<EvenementRecord*>(*(*staff)->events) + event;
}

}  // namespace

void SetDisplayFlag(PorteeHandle staff, int32_t event) {
  EvenementRecord* ev = Evenement(staff, event);
  // Staves of the tablature kind never take the flag here, whereas ClearDisplayFlag works on every
  // kind, so a flag set before a change of kind can still be removed.
  if (ev != nullptr && (*staff)->kind != TypePorteeTablature) ev->flags |= DrapeauAffichageTablature;
}

void ClearDisplayFlag(PorteeHandle staff, int32_t event) {
  if (EvenementRecord* ev = Evenement(staff, event))
    ev->flags &= static_cast<uint8_t>(~DrapeauAffichageTablature);
}

void ClearDisplayFlags(PorteeHandle staff) {
  // The null test sits in the loop condition, so a null staff ends the loop before its event count
  // is read.
  for (int32_t i = 0; staff != nullptr && i < (*staff)->eventCount; ++i) ClearDisplayFlag(staff, i);
}

// Least form: nothing / false.
bool EstPartieMotifGrattage(PorteeHandle) { return false; }
