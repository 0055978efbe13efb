/*
 * Maintains each staff's settings table: PorteeDescription records in a resizable handle, sorted
 * by start measure, an entry being in force until the next one starts. Entries are found by binary
 * search, and GetIndexReglageAtMesure caches its last result per staff, so code that moves or
 * removes entries must invalidate that cache. Entry 0 stands for the start of the staff: single
 * deletions, compaction and shifts leave it in place. InsertToolAction wraps an edit, letting the
 * notes follow a changed clef or key before the settings themselves change. Removing a single
 * entry also releases the slot of its attached graphic.
 */
#include "engine/score/ReglagesPortee.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/score/Armure.h"
#include "engine/score/ChangementsReglages.h"
#include "engine/score/Clef.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TimeModel.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTailleEntree = static_cast<int32_t>(sizeof(PorteeDescription));

PorteeDescription* Entrees(PorteeHandle staff) {
  return reinterpret_cast<PorteeDescription*>(*(*staff)->settings);
}

// Entries the table really holds: the count, bounded by the handle's size.
int16_t NbEntrees(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->settings == nullptr || (*staff)->settingsCount <= 0) return 0;
  int32_t tenues = IxelGetHandleSize((*staff)->settings) / kTailleEntree;
  int32_t n = (*staff)->settingsCount;
  return static_cast<int16_t>(n < tenues ? n : tenues);
}

// -1 works as the empty mark because the cache is not used for negative measures. After entries
// move, a stale index would silently name another entry.
void InvalideCache(PorteeHandle staff) { (*staff)->settingsCacheMeasure = -1; }

// Removes, in one pass, each entry after the first for which retire(last kept, entry) holds,
// with the graphics attached to it; true when some were removed.
template <typename F>
bool RetireEntrees(PorteeHandle staff, F retire) {
  const int16_t count = NbEntrees(staff);
  int16_t gardees = count > 0 ? 1 : 0;
  for (int16_t i = 1; i < count; ++i) {
    // The entry is copied out and the table pointer fetched anew at each use, since a pointer kept
    // across the calls below would go stale if the block moved.
    const PorteeDescription e = Entrees(staff)[i];
    // The comparison is with the last kept entry, not the previous one read, so a run collapses
    // onto its first member: measures 0, 4, 4, 4 under an equal-measure test leave 0, 4.
    if (retire(Entrees(staff)[gardees - 1], e)) {
      if (e.objectSlot >= 0) {
        Observateurs().slotLibere(staff, e.objectSlot);
        MarqueObjetLibre(staff, e.objectSlot);
      }
      continue;
    }
    Entrees(staff)[gardees++] = e;
  }
  if (gardees == count) return false;
  (*staff)->settingsCount = gardees;
  IxelSetHandleSize((*staff)->settings, kTailleEntree * gardees);
  InvalideCache(staff);
  return true;
}

int16_t Cherche(PorteeHandle staff, int16_t m) {
  int16_t n = NbEntrees(staff);
  if (n == 0) return -1;
  // The search needs the table sorted by measure. Callers count on getting the last entry that
  // starts at or before m: with entries at 0, 8 and 16, measure 10 gives index 1.
  return static_cast<int16_t>(RechercheDichotomique(*(*staff)->settings, n, kTailleEntree,
                                                    offsetof(PorteeDescription, measure), m));
}

void PassagesIdentite(int16_t* table) {
  for (int16_t p = 0; p < NbPassagesParoles; ++p) table[p] = p;
}

// Walks back from entry i to the first entry whose flags hold `bit`; -1 for none.
int16_t EntreeDrapeauAvant(PorteeHandle staff, int16_t i, int32_t bit) {
  for (; i >= 0; --i) {
    if (Entrees(staff)[i].flags & bit) return i;
  }
  return -1;
}

// Key of the last entry drawing a key at or before entry i (measure 0 without one).
void ArmureDessineeAvant(PorteeHandle staff, int16_t i, ArmureRecord* out) {
  int16_t j = i < 0 ? -1 : EntreeDrapeauAvant(staff, i, ReglageArmure);
  int16_t mesure = j < 0 ? 0 : Entrees(staff)[j].measure;
  GetArmurePortee(staff, mesure, out);
}

// Gives 1 or 0, not the word itself. A staff without an entry starting exactly at m, or with a
// zero word there, does not end the search; the next visible staff is tried.
int16_t ChercheReglageAffiche(PartitionHandle score, int16_t m, bool parametre) {
  if (score == nullptr || (*score)->staves == nullptr) return 0;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    if (staff == nullptr || !(*staff)->shown || !IsPorteeVisibleDansVue(score, staff)) continue;
    int16_t i = GetIndexReglagePorteeMesure(staff, m);
    if (i < 0) continue;
    const PorteeDescription& d = Entrees(staff)[i];
    if (parametre ? d.parameter != 0 : d.flags != 0) return 1;
  }
  return 0;
}

// Whether the current view's layout table shows no time signature at measure m.
bool SansSignatureAffichee(PartitionHandle score, int16_t m) {
  Handle table = GetMiseEnPageVue(score);
  // Without a layout table nothing is known, so the answer is false and CompacteReglagesPortee
  // keeps an entry inside the score; a measure beyond an existing table counts as showing none.
  if (table == nullptr) return false;
  int32_t n = IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(MesureRecord));
  if (m < 0 || m >= n) return true;
  return reinterpret_cast<const MesureRecord*>(*table)[m].IsDisplayedTimeSignature == 0;
}

}  // namespace

int16_t GetIndexReglageAtMesure(PorteeHandle staff, int16_t m) {
  if (staff == nullptr) return -1;
  int16_t n = NbEntrees(staff);
  // The index is checked against the current count as well, so a cached result past the end of a
  // shortened table is not returned.
  if ((*staff)->settingsCacheMeasure == m && (*staff)->settingsCacheMeasure >= 0 &&
      (*staff)->settingsCacheIndex < n)
    return (*staff)->settingsCacheIndex;
  if (n == 0) return -1;
  int16_t i = Cherche(staff, m);
  (*staff)->settingsCacheMeasure = m;
  (*staff)->settingsCacheIndex = i;
  return i;
}

int16_t GetIndexReglagePorteeMesure(PorteeHandle staff, int16_t m) {
  int16_t i = Cherche(staff, m);
  return i >= 0 && Entrees(staff)[i].measure == m ? i : -1;
}

void MarqueMesuresReglees(PorteeHandle staff, int32_t first, int32_t end, uint8_t* out) {
  if (staff == nullptr || out == nullptr || first >= end) return;
  const int16_t n = NbEntrees(staff);
  if (n == 0) return;
  // The search takes a 16-bit measure, hence the clamp; the caller's 32-bit range is still used
  // for the tests in the loop.
  const int16_t depuis = Cherche(staff, static_cast<int16_t>(std::clamp<int32_t>(first, INT16_MIN, INT16_MAX)));
  const PorteeDescription* e = Entrees(staff);
  for (int16_t i = std::max<int16_t>(depuis, 0); i < n; ++i) {
    const int32_t m = e[i].measure;
    if (m >= end) break;
    // The starting entry may begin before the range. For measures 10 to 20 and entries at 0, 8, 12
    // and 25, the loop skips 8, sets out[2] for 12 and stops at 25. Other bytes are left as they
    // were, so the caller must clear the buffer first.
    if (m >= first) out[m - first] = 1;
  }
}

int16_t GetMesureReglageSuivant(PorteeHandle staff, int16_t m) {
  if (staff == nullptr) return 0;
  int16_t fin = (*staff)->score != nullptr ? (*(*staff)->score)->measureCount : 0;
  int16_t i = GetIndexReglageAtMesure(staff, m);
  if (i < 0 || i + 1 >= NbEntrees(staff)) return fin;
  return Entrees(staff)[i + 1].measure;
}

bool ReglagesEnOrdre(PorteeHandle staff) {
  const int16_t n = NbEntrees(staff);
  const PorteeDescription* e = n > 0 ? Entrees(staff) : nullptr;
  for (int16_t i = 1; i < n; ++i)
    if (e[i].measure <= e[i - 1].measure) return false;
  return true;
}

int16_t FinReglageEnVigueur(PorteeHandle staff, int16_t m) {
  const int16_t n = NbEntrees(staff);
  if (n == 0) return INT16_MAX;
  const int16_t i = GetIndexReglageAtMesure(staff, m);
  // With no entry in force i is -1, and the range then ends where entry 0 starts. After the last
  // entry it is open, unlike GetMesureReglageSuivant, which stops at the score's measure count.
  return i + 1 < n ? Entrees(staff)[i + 1].measure : INT16_MAX;
}

int16_t GetDerniereMesureReglages(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return 0;
  int16_t derniere = 0;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    int16_t n = NbEntrees(staff);
    if (n > 0 && Entrees(staff)[n - 1].measure > derniere) derniere = Entrees(staff)[n - 1].measure;
  }
  return derniere;
}

int16_t ReglageVisibleAMesure(PartitionHandle score, int16_t, int16_t m) {
  return ChercheReglageAffiche(score, m, false);
}

int16_t ParamReglageAMesure(PartitionHandle score, int16_t, int16_t m) {
  return ChercheReglageAffiche(score, m, true);
}

void GetReglagesAtMesure(PorteeHandle staff, int16_t m, ArmureRecord* key,
                         ArmureRecord* previousKey, Boolean* keyFound, ClefRecord* clef,
                         Boolean* clefFound) {
  if (keyFound) *keyFound = false;
  if (clefFound) *clefFound = false;
  if (NbEntrees(staff) == 0) return;
  // If no entry up to m draws a clef, the caller gets this first one with clefFound still false.
  // The key has no such fallback: it stays untouched when none is found.
  if (clef) *clef = Entrees(staff)[0].clef;
  bool cleTrouvee = false, armureTrouvee = false;
  for (int16_t i = Cherche(staff, m); i >= 0 && !(cleTrouvee && armureTrouvee); --i) {
    PorteeDescription* e = &Entrees(staff)[i];
    if (!cleTrouvee && (e->flags & ReglageClef)) {
      cleTrouvee = true;
      if (clef) *clef = e->clef;
      if (clefFound) *clefFound = true;
    }
    if (!armureTrouvee && (e->flags & ReglageArmure)) {
      armureTrouvee = true;
      if (key) *key = e->key;
      if (keyFound) *keyFound = true;
      if (previousKey) {
        ArmureRecord precedente;
        // Searching from m - 1 gives the key drawn before this measure. With keys drawn at 0 and
        // 8, measure 8 yields key 8 and previous key 0, while measure 10 yields key 8 for both.
        ArmureDessineeAvant(staff, GetIndexReglageAtMesure(staff, static_cast<int16_t>(m - 1)),
                            &precedente);
        *previousKey = precedente;
      }
    }
  }
}

void GetArmureReglageMesure(PorteeHandle staff, int16_t m, ArmureRecord* key) {
  if (NbEntrees(staff) == 0 || key == nullptr) return;
  ArmureDessineeAvant(staff, GetIndexReglageAtMesure(staff, m), key);
}

int16_t SetReglagePorteeMesure(PorteeHandle staff, int16_t measure, const ArmureRecord* key,
                               const ClefRecord* clef, int32_t flags, int32_t parameter,
                               int16_t objectSlot) {
  if (staff == nullptr) return -1;
  if (measure < 0) measure = 0;  // entry 0 stays at measure 0
  InvalideCache(staff);
  // Missing values are read before the table changes, because afterwards the new entry itself
  // would be the one in force. Local copies also survive the resize if key or clef points into
  // this table.
  ArmureRecord armure;
  ClefRecord cle;
  if (key != nullptr) {
    armure = *key;
  } else {
    GetArmurePortee(staff, measure, &armure);
  }
  if (clef != nullptr) {
    cle = *clef;
  } else {
    GetClefPortee(staff, measure, &cle);
  }
  int16_t passages[NbPassagesParoles];
  // The caller cannot pass a lyric table, so the one in force is carried into the entry; otherwise
  // a new entry would reset the lines from this measure on.
  if (const int16_t* t = GetTableLignesParoles(staff, measure)) {
    std::memcpy(passages, t, sizeof passages);
  } else {
    PassagesIdentite(passages);
  }

  int16_t count = NbEntrees(staff);
  int16_t i = Cherche(staff, measure);
  int16_t slot = objectSlot;
  if (i >= 0 && Entrees(staff)[i].measure == measure) {
    int16_t ancien = Entrees(staff)[i].objectSlot;
    // For an existing entry, -1 means keep its graphic; a different slot replaces it and the old
    // one is marked free.
    if (objectSlot == -1) {
      slot = ancien;
    } else if (ancien != -1 && ancien != objectSlot) {
      MarqueObjetLibre(staff, ancien);
    }
  } else {
    if (count >= 32767) return -1;
    int32_t size = kTailleEntree * (count + 1);
    if ((*staff)->settings == nullptr) {
      Handle h = IxelNewHandle(0, FourCC("T295"));
      if (h == nullptr) return -1;
      (*staff)->settings = h;
    }
    IxelSetHandleSize((*staff)->settings, size);
    // On failure the count has not been raised yet, so the existing entries keep their meaning.
    if (MemError() != noErr) return -1;
    i = static_cast<int16_t>(i + 1);
    PorteeDescription* e = Entrees(staff);
    // Opens a gap after the entry found. Adding measure 5 to 0, 8, 16 finds index 0, so i is 1 and
    // the two records 8 and 16 move up by one.
    std::memmove(&e[i + 1], &e[i], sizeof(PorteeDescription) * static_cast<size_t>(count - i));
    std::memset(&e[i], 0, sizeof(PorteeDescription));
    e[i].option = 0;
    (*staff)->settingsCount = static_cast<int16_t>(count + 1);
  }
  PorteeDescription& d = Entrees(staff)[i];
  d.measure = measure;
  d.key = armure;
  d.clef = cle;
  d.flags = flags;
  d.parameter = parameter;
  d.objectSlot = slot;
  std::memcpy(d.lyricPasses, passages, sizeof passages);
  // The lookups at the top refilled the cache with the index from before the insertion, so it must
  // be cleared a second time.
  InvalideCache(staff);
  return i;
}

void SupprimeReglagePortee(PorteeHandle staff, int16_t n) {
  if (staff == nullptr || (*staff)->settings == nullptr || n < 1) return;
  int16_t count = NbEntrees(staff);
  if (n >= count) return;
  InvalideCache(staff);
  (*staff)->settingsCount = static_cast<int16_t>(count - 1);
  // The slot is read and released before the records close up, while index n still names the entry
  // being removed.
  int16_t slot = Entrees(staff)[n].objectSlot;
  if (slot >= 0) {
    Observateurs().slotLibere(staff, slot);
    MarqueObjetLibre(staff, slot);
  }
  PorteeDescription* e = Entrees(staff);
  std::memmove(&e[n], &e[n + 1], sizeof(PorteeDescription) * static_cast<size_t>(count - 1 - n));
  IxelSetHandleSize((*staff)->settings, kTailleEntree * (count - 1));
  InvalideCache(staff);
}

bool CompacteReglagesPortee(PorteeHandle staff) {
  if (staff == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  return RetireEntrees(staff, [score](const PorteeDescription& a, const PorteeDescription& e) {
    bool inutile = e.flags == 0 && EgaliteClefs(&e.clef, &a.clef) && EgaliteArmures(&e.key, &a.key) &&
                   e.objectSlot == -1 && std::memcmp(e.lyricPasses, a.lyricPasses, sizeof e.lyricPasses) == 0;
    if (inutile) {
      int16_t mesure = e.measure;
      int16_t nb = score != nullptr ? (*score)->measureCount : 0;
      // An entry with zero flags can still matter: GetFlagsPortee falls back to 4 where a time
      // signature is displayed, so removing it there would turn that flag back on. Only measures
      // outside the score or without a displayed signature qualify.
      inutile = mesure >= nb || (score != nullptr && SansSignatureAffichee(score, mesure));
    }
    return inutile;
  });
}

bool SupprimeReglagesMemeMesure(PorteeHandle staff) {
  if (staff == nullptr) return false;
  // Of several neighbouring entries at one measure the first is kept, and the slots of the others
  // are released.
  return RetireEntrees(staff, [](const PorteeDescription& a, const PorteeDescription& e) { return e.measure == a.measure; });
}

void RazTableLignesParoles(PorteeHandle staff, int16_t m) {
  int16_t i = GetIndexReglagePorteeMesure(staff, m);
  if (i >= 0) PassagesIdentite(Entrees(staff)[i].lyricPasses);
}

Handle DupliqueReglagesPortee(PorteeHandle staff, int16_t keepSlots) {
  if (staff == nullptr || (*staff)->settings == nullptr) return nullptr;
  Handle copy = IxelHandToHand((*staff)->settings, FourCC("dpTT"));
  if (copy == nullptr) return nullptr;
  if (!keepSlots && NbEntrees(staff) > 0)
    reinterpret_cast<PorteeDescription*>(*copy)[0].objectSlot = -1;
  return copy;
}

void LibereReglagesPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->settings = IxelDisposeHandle((*staff)->settings);
  (*staff)->settingsCount = 0;
  InvalideCache(staff);
}

// Unlike LibereReglagesPortee this leaves the block allocated, so it must still be reachable
// through another holder or it leaks.
void DetacheReglagesPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->settings = nullptr;
  (*staff)->settingsCount = 0;
  InvalideCache(staff);
}

bool InsertToolAction(PartitionHandle score, PorteeHandle staff, int16_t measure,
                      const ArmureRecord* key, const ClefRecord* clef, int16_t transposition,
                      int32_t flags, int32_t parameter, int16_t) {
  if (staff == nullptr) return false;
  // Updates stay blocked until finBlocageMaj below, so a return added between the two must end the
  // block as well.
  Observateurs().debutBlocageMaj(score);
  if ((*staff)->settingsCount > 0 && (*staff)->kind == TypePorteeNotation &&
      transposition != TranspositionAucune) {
    // The notes follow only what really changes.
    ArmureRecord k;
    ClefRecord c;
    // The old key and clef must be compared before ChangeReglagesPorteeMesure overwrites them. An
    // unchanged value is passed as null, so re-entering the same key does not count as a key
    // change for the notes.
    GetArmurePortee(staff, measure, &k);
    GetClefPortee(staff, measure, &c);
    TransposeChangementArmure(score, staff, measure,
                              clef != nullptr && !EgaliteClefs(clef, &c) ? clef : nullptr,
                              key != nullptr && !EgaliteArmures(key, &k) ? key : nullptr,
                              transposition);
  }
  ChangeReglagesPorteeMesure(score, staff, measure, key, clef, flags, parameter, -1);
  // Success means that an entry starts at the measure now, whether it was just created or was
  // already there.
  bool stored = GetIndexReglagePorteeMesure(staff, measure) >= 0;
  Observateurs().lectureARafraichir(score);
  Observateurs().finBlocageMaj(score);
  return stored;
}

void DecaleReglagesPortee(PorteeHandle staff, int16_t a, int16_t b) {
  int16_t n = NbEntrees(staff);
  if (n == 0) return;
  PorteeDescription* e = Entrees(staff);
  // Entry 0 is skipped so that the staff keeps a setting at its start. With a = 4 and b = 2,
  // entries 0, 4, 9 become 0, 6, 11; results are held between 0 and 9999.
  for (int16_t i = 1; i < n; ++i) {
    if (e[i].measure >= a)
      e[i].measure = static_cast<int16_t>(std::clamp<int32_t>(e[i].measure + b, 0, 9999));
  }
  InvalideCache(staff);
}

void DecaleReglagesPartition(PartitionHandle score, int16_t a, int16_t b) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) DecaleReglagesPortee((*score)->staves[s], a, b);
}

void SupprimeMesuresReglagesPortee(PorteeHandle staff, int16_t a, int16_t b) {
  if (NbEntrees(staff) == 0 || a < 0 || b <= 0) return;
  PartitionHandle score = (*staff)->score;
  // The sum is kept in 32 bits because a + b can exceed a 16-bit measure.
  const int32_t fin = int32_t{a} + b;
  const int32_t nb = score != nullptr ? (*score)->measureCount : 0;
  // The table in force at a + b may belong to an entry inside the gap. With entries at 0 and 4,
  // removing measures 3 to 5 drops entry 4; an entry written at 6 first then slides to 3 and
  // carries its lyric lines along.
  if (a > 0 && fin < nb && GetIndexReglagePorteeMesure(staff, static_cast<int16_t>(fin)) < 0) {
    // Measure a+b keeps its lyric-line table once the gap closes.
    const int16_t* avant = GetTableLignesParoles(staff, static_cast<int16_t>(a - 1));
    const int16_t* apres = GetTableLignesParoles(staff, static_cast<int16_t>(fin));
    if (avant != nullptr && apres != nullptr &&
        std::memcmp(avant, apres, sizeof(int16_t) * NbPassagesParoles) != 0)
      ChangeReglagesPorteeMesure(score, staff, static_cast<int16_t>(fin), nullptr, nullptr, 0, 0, -1);
  }
  for (int16_t i = 1; i < NbEntrees(staff);) {
    int16_t m = Entrees(staff)[i].measure;
    if (m < a) {
      ++i;
    } else if (m < fin) {
      // i stays put because the next entry slides into its place, and the loop condition reads the
      // shrunken count again.
      SupprimeReglagePortee(staff, i);
    } else {
      Entrees(staff)[i].measure = static_cast<int16_t>(m - b);
      ++i;
    }
  }
  // This arises when removal starts at 0 and an entry began at the first surviving measure.
  // Removing four measures from 0, 4, 9 gives 0, 0, 5: the second entry then replaces the first,
  // except that entry 0 keeps its own flags, leaving 0, 5.
  if (NbEntrees(staff) > 1 && Entrees(staff)[1].measure == 0) {
    PorteeDescription* e = Entrees(staff);
    // The first entry's own slot is freed with its marks rather than lost when overwritten.
    if (e[0].objectSlot != -1 && e[0].objectSlot != e[1].objectSlot) {
      Observateurs().slotLibere(staff, e[0].objectSlot);
      MarqueObjetLibre(staff, e[0].objectSlot);
    }
    e = Entrees(staff);
    const int32_t flags = e[0].flags;
    e[0] = e[1];
    e[0].measure = 0;
    e[0].flags = flags;
    const int16_t count = NbEntrees(staff);
    std::memmove(&e[1], &e[2], sizeof(PorteeDescription) * static_cast<size_t>(count - 2));
    (*staff)->settingsCount = static_cast<int16_t>(count - 1);
    IxelSetHandleSize((*staff)->settings, kTailleEntree * (count - 1));
  }
  // The loop rewrites start measures directly, so the cache must be cleared here even when no
  // entry was removed.
  InvalideCache(staff);
}

void SupprimeMesuresReglagesPartition(PartitionHandle score, int16_t a, int16_t b) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t s = 0; s < (*score)->staffCount; ++s)
    SupprimeMesuresReglagesPortee((*score)->staves[s], a, b);
}
