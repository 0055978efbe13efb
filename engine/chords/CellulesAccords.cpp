/*
 * Reads a staff's cached table of chord places and passes the rest of the chord line's work to a
 * table of replaceable functions. That table starts out with functions that do nothing, so the
 * services can be called before a module installs its own. Look-ups by syllable and by time both
 * go through CellulesAccords, which has the cache built on first need. The pointer it returns
 * leads into the staff's own block, so it must not be kept once that block is resized or freed.
 */
#include "engine/chords/CellulesAccords.h"

#include <cstring>

#include "engine/chords/DefinitionsAccords.h"
#include "engine/hooks/RappelsModules.h"
#include "toolkit/core/IxelFunctionTables.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

void GenereRien(PartitionHandle, PorteeHandle) {}
void ConstruitRien(PorteeHandle) {}
void TransposeRien(PartitionHandle, int32_t, int16_t, int32_t, int16_t, int16_t, const ArmureRecord*) {}
void RenommeRien(PartitionHandle) {}
void VoicingsRien(PorteeHandle, int16_t, int32_t, int32_t) {}
PorteeHandle JeuRien(PorteeHandle, bool) { return nullptr; }
void RafraichitRien(PorteeHandle) {}
const RappelsLigneAccords kDefautsLigne{GenereRien, ConstruitRien, TransposeRien, RenommeRien,
                                        VoicingsRien, JeuRien, RafraichitRien};
// Stays across resets: installed once by the shell.
RappelsLigneAccords gLigne = kDefautsLigne;

}  // namespace

void InstalleRappelsLigneAccords(const RappelsLigneAccords& r) { InstalleTableHooks(gLigne, r, kDefautsLigne); }

TableHooks TableRappelsLigneAccords() {
  return {"RappelsLigneAccords", &gLigne, &kDefautsLigne, sizeof(RappelsLigneAccords)};
}

const EntreeAccordPortee* CellulesAccords(PorteeHandle staff, int32_t* count) {
  if (count != nullptr) *count = 0;
  if (staff == nullptr) return nullptr;
  if ((*staff)->chordCache == nullptr && (*staff)->fichier.IsChord) gLigne.construit(staff);
  // Tested again because the builder returns no result and may leave the cache null, as the
  // default one does; the caller then gets null and a count of 0.
  if ((*staff)->chordCache == nullptr) return nullptr;
  if (count != nullptr)
    *count = IxelGetHandleSize((*staff)->chordCache) / static_cast<int32_t>(sizeof(EntreeAccordPortee));
  return reinterpret_cast<const EntreeAccordPortee*>(*(*staff)->chordCache);
}

bool GetCelluleAccord(PorteeHandle staff, int16_t mesure, int16_t indice, EntreeAccordPortee* out) {
  int32_t n = 0;
  const EntreeAccordPortee* c = CellulesAccords(staff, &n);
  // Without a cache n is 0, so the null table is not indexed. The caller's record is written only
  // on a match.
  for (int32_t i = 0; i < n; ++i) {
    if (c[i].mesure != mesure || c[i].syllabe != indice) continue;
    if (out != nullptr) *out = c[i];
    return true;
  }
  return false;
}

int16_t GetEntreeAccordAuTemps(PorteeHandle staff, int32_t time, int32_t length, EntreeAccordPortee* out) {
  int32_t n = 0;
  const EntreeAccordPortee* c = CellulesAccords(staff, &n);
  // Summed in 64 bits: time 2147483000 with length 1000 ends at 2147484000, past the int32_t limit
  // of 2147483647.
  const int64_t fin = static_cast<int64_t>(time) + length;
  for (int32_t i = 0; i < n; ++i) {
    // Both ends count: time 480 with length 480 accepts 480 to 960, and length 0 accepts 480
    // alone.
    const bool dedans = length >= 0 ? c[i].temps >= time && c[i].temps <= fin : c[i].temps >= time;
    if (!dedans) continue;
    if (out != nullptr) *out = c[i];
    return 1;
  }
  return 0;
}

void GenereLigneAccords(PartitionHandle score, PorteeHandle staff) { gLigne.genere(score, staff); }

void TransposeAccordsTemps(PartitionHandle score, int32_t start, int32_t firstStaff, int32_t end, int16_t lastStaff,
                           int16_t n, const ArmureRecord* key) {
  gLigne.transpose(score, start, static_cast<int16_t>(firstStaff), end, lastStaff, n, key);
}

void ActualiseSymbolesAccords(PartitionHandle score, int16_t) { gLigne.renomme(score); }

bool AjouteAccordListe(Handle list, const AccordRecord* chord) {
  if (list == nullptr || chord == nullptr) return false;
  const int32_t n = IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(AccordRecord));
  const auto* a = reinterpret_cast<const AccordRecord*>(*list);
  for (int32_t i = 0; i < n; ++i)
    if (a[i].key == chord->key) return true;
  const int32_t taille = (n + 1) * static_cast<int32_t>(sizeof(AccordRecord));
  IxelSetHandleSize(list, taille);
  if (IxelGetHandleSize(list) != taille) return false;
  // Dereferenced afresh, since the resize may have moved the block and left `a` pointing to its
  // former place.
  reinterpret_cast<AccordRecord*>(*list)[n] = *chord;
  return true;
}

void AnalyseLigneAccords(PorteeHandle staff, int16_t flag, int32_t first, int32_t last) {
  gLigne.voicings(staff, flag, first, last);
}

PorteeHandle ConstruitPorteeJeuAccords(PorteeHandle staff, bool keep) { return gLigne.jeu(staff, keep); }

void RafraichitJeuAccords(PorteeHandle staff) { gLigne.rafraichitJeu(staff); }

void ConstruitPorteesJeuAccords(PartitionHandle score) {
  if (score == nullptr) return;
  // Taken before the loop so that staves appended by the builder are not visited: with 4 at the
  // start, k stops at 3. The loop also reads the current count, in case staves were removed.
  const int16_t n = (*score)->staffCount;
  for (int16_t k = 0; k < n && k < (*score)->staffCount; ++k)
    if ((*(*score)->staves[k])->origin == 0) gLigne.jeu((*score)->staves[k], false);
}
