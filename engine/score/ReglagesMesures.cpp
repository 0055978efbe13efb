/*
 * Reads and writes the words stored with a staff's per-measure settings: flags, parameter, option
 * and the table that maps lyric passes to lines. Flags, parameter and option come from an entry
 * that starts exactly at the measure, while visibility and lyric tables come from the entry in
 * force there. The flag and parameter setters merge new bits under a mask, then write flags and
 * parameter together through InsertToolAction, along with the key and clef in force. With a null
 * staff, some setters run over the score's staves of a suitable kind.
 */
#include "engine/score/ReglagesMesures.h"

#include <cstring>
#include <initializer_list>

#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TimeModel.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

PorteeDescription* Entree(PorteeHandle staff, int16_t i) {
  // The pointer aims into the handle's block, so it must not be kept across a call that can resize
  // the table.
  return reinterpret_cast<PorteeDescription*>(*(*staff)->settings) + i;
}

bool EstMesure16(int32_t n) { return n >= -32768 && n <= 32767; }

// Setting that starts exactly at measure n, null for none.
PorteeDescription* ReglageExact(PorteeHandle staff, int32_t n) {
  // Lookups take 16-bit measures, so a number out of range is refused here instead of wrapping:
  // 65541 would otherwise be looked up as 5.
  if (staff == nullptr || !EstMesure16(n)) return nullptr;
  int16_t i = GetIndexReglagePorteeMesure(staff, static_cast<int16_t>(n));
  return i < 0 ? nullptr : Entree(staff, i);
}

PorteeDescription* ReglageEnVigueur(PorteeHandle staff, int16_t n) {
  if (staff == nullptr) return nullptr;
  int16_t i = GetIndexReglageAtMesure(staff, n);
  return i < 0 ? nullptr : Entree(staff, i);
}

int32_t FlagsDefautMesure(PorteeHandle staff, int32_t n) {
  PartitionHandle score = (*staff)->score;
  if (score == nullptr || n < 0 || n >= (*score)->measureCount) return 0;
  Handle table = GetMiseEnPageVue(score);
  if (table == nullptr) return 0;
  // The measure count alone is not enough: n is also held to the table's own size, so a short
  // table is not read past its end.
  if (n >= IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(MesureRecord))) return 0;
  return reinterpret_cast<const MesureRecord*>(*table)[n].IsDisplayedTimeSignature ? 4 : 0;
}

// A table whose first two entries are both 0 counts as unset, and the readers below then map pass
// n to line n.
bool TableEnService(const int16_t* t) { return !(t[0] == 0 && t[1] == 0); }

// Stores the flag and parameter words at the measure, with the key and clef in force there.
void EcritMots(PartitionHandle score, PorteeHandle staff, int16_t measure, int32_t flags,
               int32_t parameter) {
  ArmureRecord key;
  ClefRecord clef;
  GetArmurePortee(staff, measure, &key);
  GetClefPortee(staff, measure, &clef);
  InsertToolAction(score, staff, measure, &key, &clef, TranspositionAucune, flags, parameter, -1);
}

void AppliqueFlags(PartitionHandle score, PorteeHandle staff, int16_t measure, int32_t bits,
                   int32_t mask) {
  // Without an entry at the measure this starts from the layout default, so an entry created for
  // another flag still carries the 4 of a displayed time signature. With current flags 5, bits 2
  // and mask 2, the word written is 7.
  int32_t courant = GetFlagsPortee(staff, measure);
  EcritMots(score, staff, measure, (bits & mask) | (courant & ~mask),
            GetParamReglageMesure(staff, measure));
}

void SetBitFlags(PartitionHandle score, PorteeHandle staff, int16_t measure, int32_t bit,
                 Boolean on) {
  // The clef and key setters pass straight through here, so for them a null staff changes nothing.
  if (staff == nullptr) return;
  int32_t courant = GetFlagsPortee(staff, measure);
  AppliqueAuxPortees(score, staff, measure, on ? (courant | bit) : (courant & ~bit), bit);
}

PorteeHandle PorteeNumero(PartitionHandle score, int16_t i) {
  return (*score)->staves != nullptr ? (*score)->staves[i] : nullptr;
}

}  // namespace

int32_t GetFlagsPortee(PorteeHandle staff, int32_t n) {
  if (staff == nullptr) return 0;
  if (const PorteeDescription* d = ReglageExact(staff, n)) return d->flags;
  return FlagsDefautMesure(staff, n);
}

int32_t GetFlagsPorteeAtTemps(PorteeHandle staff, int32_t time) {
  if (staff == nullptr || time < 0 || (*staff)->score == nullptr) return 0;
  return GetFlagsPortee(staff, GetMesureAtTemps((*staff)->score, time));
}

int32_t GetParamReglageMesure(PorteeHandle staff, int16_t measure) {
  const PorteeDescription* d = ReglageExact(staff, measure);
  return d != nullptr ? d->parameter : 0;
}

uint16_t GetOptionReglageMesure(PorteeHandle staff, int16_t measure) {
  const PorteeDescription* d = ReglageExact(staff, measure);
  return d != nullptr ? static_cast<uint16_t>(d->option) : 0;
}

bool IsPorteeVisibleMesure(PorteeHandle staff, int16_t measure) {
  const PorteeDescription* d = ReglageEnVigueur(staff, measure);
  return d != nullptr && (d->clef.staffHidden & 0xFF) == 0;
}

int16_t* GetTableLignesParoles(PorteeHandle staff, int16_t measure) {
  PorteeDescription* d = ReglageEnVigueur(staff, measure);
  return d != nullptr ? d->lyricPasses : nullptr;
}

int16_t GetLignePassageParoles(PorteeHandle staff, int16_t measure, int16_t pass) {
  return LignePassageTable(GetTableLignesParoles(staff, measure), pass);
}

int16_t LignePassageTable(const int16_t* table, int16_t pass) {
  if (table == nullptr || !TableEnService(table) || pass < 0 || pass >= NbPassagesParoles) return pass;
  return table[pass];
}

int16_t GetPassageLigneParoles(PorteeHandle staff, int16_t measure, int16_t line) {
  const int16_t* t = GetTableLignesParoles(staff, measure);
  if (t == nullptr || line < 0 || line >= NbPassagesParoles || !TableEnService(t)) return line;
  for (int16_t p = 0; p < NbPassagesParoles; ++p) {
    if (t[p] < line) continue;
    return t[p] == line ? p : -1;
  }
  return -1;
}

bool EstPassageActifMesure(PorteeHandle staff, int16_t measure, int16_t pass) {
  if (pass < 0) return false;
  const int16_t* t = GetTableLignesParoles(staff, measure);
  // Passes beyond the table, or with no table set, count as active; a negative line is what
  // switches a pass off.
  if (t == nullptr || pass >= NbPassagesParoles || !TableEnService(t)) return true;
  return t[pass] >= 0;
}

bool EgaliteReglagesPortee(const PorteeDescription* a, const PorteeDescription* b) {
  if (a == nullptr || b == nullptr) return a == b;
  PorteeDescription x = *a, y = *b;
  // Both copies get the same values in the fields that do not matter here, so the byte comparison
  // ignores relative key display, clef scale, option and the flag bits above the low three.
  for (PorteeDescription* d : {&x, &y}) {
    d->key.relativeDisplay = 0;
    d->clef.scale = 100;
    d->flags &= 7;
    d->option = 0;
  }
  return std::memcmp(&x, &y, sizeof x) == 0;
}

void AppliqueAuxPortees(PartitionHandle score, PorteeHandle staff, int16_t measure,
                        int32_t bits, int32_t mask) {
  if (staff != nullptr) {
    AppliqueFlags(score, staff, measure, bits, mask);
    return;
  }
  if (score == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = PorteeNumero(score, i);
    if (IsPorteeNormale(s)) AppliqueFlags(score, s, measure, bits, mask);
  }
}

void SetBit1FlagsReglageMesure(PartitionHandle score, PorteeHandle staff, int16_t measure,
                               Boolean on) {
  SetBitFlags(score, staff, measure, ReglageClef, on);
}

void SetBit2FlagsReglageMesure(PartitionHandle score, PorteeHandle staff, int16_t measure,
                               Boolean on) {
  SetBitFlags(score, staff, measure, ReglageArmure, on);
}

void SetBit4FlagsReglageMesure(PartitionHandle score, PorteeHandle staff, int16_t measure,
                               Boolean on) {
  if (staff != nullptr) {
    SetBitFlags(score, staff, measure, ReglageSignature, on);
    return;
  }
  if (score == nullptr) return;
  PorteeHandle premiere = (*score)->staffCount > 0 ? PorteeNumero(score, 0) : nullptr;
  int32_t courant = premiere != nullptr ? GetFlagsPortee(premiere, measure) : 0;
  // The mask lets nothing but the ReglageSignature bit through, so the first staff's other flags
  // do not spread to the rest.
  AppliqueAuxPortees(score, nullptr, measure,
                     on ? (courant | ReglageSignature) : (courant & ~ReglageSignature),
                     ReglageSignature);
}

void SetParamReglageMesure(PartitionHandle score, PorteeHandle staff, int16_t measure,
                           int32_t value, int32_t mask) {
  if (staff == nullptr) {
    if (score == nullptr) return;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle s = PorteeNumero(score, i);
      if (IsPorteeNotesStandard(s)) SetParamReglageMesure(score, s, measure, value, mask);
    }
    return;
  }
  // Bits outside the mask keep their stored value: 0x12 stored, with value 0x05 and mask 0x0F,
  // becomes 0x15.
  int32_t courant = GetParamReglageMesure(staff, measure);
  EcritMots(score, staff, measure, GetFlagsPortee(staff, measure),
            (value & mask) | (courant & ~mask));
}

void SetOptionReglageMesure(PartitionHandle score, PorteeHandle staff, int16_t measure,
                            uint16_t value) {
  if (staff == nullptr) {
    if (score == nullptr) return;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle s = PorteeNumero(score, i);
      if (IsPorteeNotesStandard(s)) SetOptionReglageMesure(score, s, measure, value);
    }
    return;
  }
  // The option goes straight into an existing entry; where none starts at the measure the value is
  // dropped, since no entry is created.
  if (PorteeDescription* d = ReglageExact(staff, measure)) d->option = static_cast<int16_t>(value);
}
