/*
 * Manages a staff's table of object slots, which hold what an event carries beyond its own record:
 * marks, grace notes, links, a tag. Events and per-measure settings refer to a slot by index, and
 * a slot owns two optional blocks, marques and suite, that are duplicated when it is copied out or
 * stored and released when it is freed. Freed slots stay in place for reuse until compaction
 * renumbers the survivors and rewrites the indexes. A slot pointer goes stale when the table is
 * resized.
 */
#include "engine/score/ObjetsPortee.h"

#include <algorithm>
#include <cstring>

#include "engine/score/AccesEvenements.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/Observateurs.h"
#include "toolkit/memory/IxelMemory.h"

using acces_evenements::Evts;

namespace {

constexpr int32_t kTailleSlot = static_cast<int32_t>(sizeof(ObjetPortee));

ObjetPortee* Slots(Handle table) {
  return table && *table ? HandleData<ObjetPortee>(table) : nullptr;
}

// Without an events block the stored count is ignored, so an index below this result can be read.
int32_t NbEvts(PorteeHandle staff) {
  return (*staff)->events ? (*staff)->eventCount : 0;
}

// Overwrites the whole record, block handles included, without releasing them; the caller must
// have done so. Clearing libre also puts the slot in use, with -1 standing for no owning event.
void Defauts(ObjetPortee* o, int16_t epaisseur, int16_t ecart) {
  std::memset(o, 0, sizeof(*o));
  o->proprietaire = -1;
  o->paramTrille[3] = 1;
  for (int i = 0; i < 4; ++i) o->intervallesMordant[i] = 127;
  o->param43_57_58[3] = 100;
  o->GraceNoteStdPlayDuration = 32;
  o->GraceNoteStdDisplayDuration = 32;
  o->IsGraceNoteSlur = 1;
  o->IsGraceNoteCrossAlone = 1;
  o->arpegePas = 20;
  o->arpegeOption = 4;
  o->liaison.porteeSortante = -1;
  o->liaison.porteeEntrante = -1;
  o->ligature.porteeSortante = -1;
  o->ligature.positionCoupure = 50;
  o->ligature.ligaturesDebut = 1;
  o->ligature.ligaturesFin = 1;
  o->ligature.BeamThickness = epaisseur;
  o->ligature.BeamGap = ecart;
}

// These defaults are not all zero, so a new suite has to be filled from them and not just cleared.
constexpr SuiteObjetPortee SuiteParDefaut() {
  SuiteObjetPortee d{};
  for (Appogiature& a : d.appogiatures) {
    a.Accidental = 2;
    a.Velocity = -1;
  }
  return d;
}

constexpr SuiteObjetPortee kSuiteVide = SuiteParDefaut();

SuiteObjetPortee* Suite(Handle h) {
  return h && *h ? HandleData<SuiteObjetPortee>(h) : nullptr;
}

// Makes the suite on first write. Null comes back only when o is null or the allocation fails.
SuiteObjetPortee* SuiteEcrite(ObjetPortee* o) {
  if (o == nullptr) return nullptr;
  if (SuiteObjetPortee* s = Suite(o->suite)) return s;
  // Reached with no handle or with one whose block is gone; the latter is released before being
  // replaced.
  o->suite = IxelDisposeHandle(o->suite);
  o->suite = IxelNewHandle(static_cast<int32_t>(sizeof(SuiteObjetPortee)), FourCC("tsui"));
  SuiteObjetPortee* s = Suite(o->suite);
  if (s) *s = kSuiteVide;
  return s;
}

// A slot can pass here twice, once when marked free and again when its table is freed, so each
// handle is replaced by the result of its disposal.
void LibereDonneesSlot(ObjetPortee* o) {
  o->marques = IxelDisposeHandle(o->marques);
  o->suite = IxelDisposeHandle(o->suite);
}

}  // namespace

// To be called after a bitwise copy, when o still shares its blocks with the source. Both blocks
// are tried even if the first fails, and a failed one becomes null instead of staying shared, so
// freeing o cannot release the source's data.
bool CopieDonneesPropres(ObjetPortee* o) {
  if (o == nullptr) return true;
  bool ok = true;
  if (o->marques != nullptr) {
    o->marques = IxelHandToHand(o->marques, FourCC("dpTM"));
    ok = o->marques != nullptr;
  }
  if (o->suite != nullptr) {
    o->suite = *o->suite ? IxelHandToHand(o->suite, FourCC("dpTS")) : nullptr;
    ok = ok && o->suite != nullptr;
  }
  return ok;
}

// Reading never allocates: without a suite the shared defaults are returned.
const Appogiature* AppogiaturesLues(const ObjetPortee* o) {
  const SuiteObjetPortee* s = o ? Suite(o->suite) : nullptr;
  return s ? s->appogiatures : kSuiteVide.appogiatures;
}

Appogiature* AppogiaturesEcrites(ObjetPortee* o) {
  SuiteObjetPortee* s = SuiteEcrite(o);
  return s ? s->appogiatures : nullptr;
}

const char* TagObjet(const ObjetPortee* o) {
  const SuiteObjetPortee* s = o ? Suite(o->suite) : nullptr;
  return s ? s->Tag : "";
}

char* TagObjetEcrit(ObjetPortee* o) {
  SuiteObjetPortee* s = SuiteEcrite(o);
  return s ? s->Tag : nullptr;
}

// Judges content, not the presence of blocks: a suite with no first grace note and an empty tag
// does not count. Ornament parameters are not looked at, so a slot that differs from the defaults
// only there is unused.
bool EstObjetUtilise(const ObjetPortee* o) {
  if (o == nullptr) return false;
  if (o->marques && IxelGetHandleSize(o->marques) >= static_cast<int32_t>(sizeof(MarqueRecord)))
    return true;
  if (AppogiaturesLues(o)[0].used) return true;
  if (o->liaison.lienSortant || o->liaison.lienEntrant) return true;
  if (o->ligature.lienSortant || o->ligature.lienEntrant) return true;
  return TagObjet(o)[0] != 0;
}

void InitObjetPortee(PorteeHandle, ObjetPortee* o) {
  // The beam thickness and gap would come from the staff, but the staff record holds
  // neither field yet: with or without a staff a slot takes 12 and 6, the values a staff
  // without them reads as.
  if (o) Defauts(o, 12, 6);
}

int16_t AlloueSlotObjet(Handle* table, int16_t* count, int16_t depuis) {
  if (table == nullptr || count == nullptr) return -1;
  int16_t n = *table ? *count : 0;
  // The clamp matters after a compaction, when the caller's start may lie past the shortened
  // table; the search then goes straight to appending.
  for (int16_t i = std::clamp<int16_t>(depuis, 0, n); i < n; ++i) {
    ObjetPortee* o = Slots(*table) + i;
    if (o->libre) {
      // Nothing leaks here, since MarqueObjetLibre released the blocks when it set libre.
      Defauts(o, 12, 6);
      return i;
    }
  }
  return AjouteSlotObjetFin(table, count);
}

int16_t AjouteSlotObjetFin(Handle* table, int16_t* count) {
  if (table == nullptr || count == nullptr) return -1;
  int16_t n = *table ? *count : 0;
  // Indexes are 16-bit, so the table stops at 32767 slots.
  if (n == INT16_MAX) return -1;
  int32_t besoin = (n + 1) * kTailleSlot;
  if (*table == nullptr) {
    *table = IxelNewHandle(besoin, FourCC("T240"));
    if (*table == nullptr) return -1;
  } else if (IxelGetHandleSize(*table) < besoin) {
    // The room grows by half the table, so n appends cost no more than linear copying.
    const int32_t place = std::min<int32_t>(n + std::max<int32_t>(32, n / 2), INT16_MAX);
    // A table full at 40 slots grows to 72, one full at 100 to 150.
    IxelSetHandleSize(*table, place * kTailleSlot);
    // On failure the count is unchanged, so the existing slots stay valid.
    if (MemError() != 0 || IxelGetHandleSize(*table) < besoin) return -1;
  }
  // Room past the count is uninitialised and its handles are garbage; a slot must be filled before
  // the count takes it in.
  Defauts(Slots(*table) + n, 12, 6);
  *count = static_cast<int16_t>(n + 1);
  return n;
}

int16_t AjouteObjetPortee(PorteeHandle staff) {
  if (staff == nullptr) return -1;
  // Worked on as locals because the allocation may move the staff record; addresses inside it
  // would dangle, so it is dereferenced afresh to store the results.
  Handle table = (*staff)->objectSlots;
  int16_t count = table ? (*staff)->objectSlotCount : 0;
  // The search starts where the last one ended: giving slots to n events is linear. A slot
  // freed below that point is found again by the full search when the table is full.
  int16_t i = AlloueSlotObjet(&table, &count, (*staff)->slotLibreDepuis);
  if (i < 0 && count == INT16_MAX) i = AlloueSlotObjet(&table, &count);
  (*staff)->objectSlots = table;
  (*staff)->objectSlotCount = table ? count : 0;
  if (i >= 0) (*staff)->slotLibreDepuis = static_cast<int16_t>(i + 1);
  return i;
}

// An index of -1 or past the count gives null, but a free slot is still returned: callers that
// care test libre.
ObjetPortee* GetSlotPortee(PorteeHandle staff, int32_t i) {
  if (staff == nullptr || i < 0 || i >= (*staff)->objectSlotCount) return nullptr;
  ObjetPortee* s = Slots((*staff)->objectSlots);
  return s ? s + i : nullptr;
}

void AnnonceSlotPortee(PorteeHandle staff, int32_t i) {
  const ObjetPortee* o = GetSlotPortee(staff, i);
  if (o == nullptr) return;
  const char* debut = reinterpret_cast<const char*>(o);
  for (size_t k = 0; k < sizeof(ObjetPortee); k += 64) __builtin_prefetch(debut + k);
  // When the record does not begin on a cache line, its last byte can lie on a line the 64-byte
  // steps miss.
  __builtin_prefetch(debut + sizeof(ObjetPortee) - 1);
}

// Meant to be called with n rising: the event six ahead is fetched first, then its slot at four,
// its marks' master pointer at two and the marks themselves at one. Each stage thus reads what an
// earlier call has already brought in.
void AnnonceSlotsSuivants(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || *staff == nullptr || n < 0) return;
  const int32_t nb = NbEvts(staff);
  auto slot = [&](int32_t k) -> const ObjetPortee* {
    return k < nb ? GetSlotPortee(staff, Evts(staff)[k].objectSlot) : nullptr;
  };
  if (n + 6 < nb) __builtin_prefetch(&Evts(staff)[n + 6].objectSlot);
  if (n + 4 < nb) AnnonceSlotPortee(staff, Evts(staff)[n + 4].objectSlot);
  const ObjetPortee* o = slot(n + 2);
  if (o != nullptr && !o->libre && o->marques != nullptr) __builtin_prefetch(o->marques);
  o = slot(n + 1);
  if (o == nullptr || o->libre || o->marques == nullptr || *o->marques == nullptr) return;
  // The fields drawing reads lie in a record's first 24 bytes: one line, or two.
  constexpr size_t kTaille = sizeof(MarqueRecord);
  const char* marques = *o->marques;
  // At most three marks are fetched, and only those lying whole within the block.
  for (size_t i = 0; i < 3 && (i + 1) * kTaille <= static_cast<size_t>(IxelGetHandleSize(o->marques)); ++i) {
    __builtin_prefetch(marques + i * kTaille);
    __builtin_prefetch(marques + i * kTaille + 23);
  }
}

int16_t GetOuCreeObjetSymbole(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || n >= NbEvts(staff)) return -1;
  int16_t i = Evts(staff)[n].objectSlot;
  if (GetSlotPortee(staff, i)) return i;
  i = AjouteObjetPortee(staff);
  if (i < 0) return -1;
  // The events are dereferenced again, as creating the slot may have moved memory.
  Evts(staff)[n].objectSlot = i;
  GetSlotPortee(staff, i)->proprietaire = n;
  return i;
}

ObjetPortee* GetObjetSymbole(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || n >= NbEvts(staff)) return nullptr;
  return GetSlotPortee(staff, Evts(staff)[n].objectSlot);
}

ObjetPortee* GetObjetDeSymbole(PorteeHandle staff, const EvenementRecord* ev) {
  return ev ? GetSlotPortee(staff, ev->objectSlot) : nullptr;
}

// Returns 1 only for a slot in use, and the caller then owns the duplicated blocks, to be released
// with LibereObjetData. A bad index fills out with defaults; a free slot leaves it untouched.
int16_t GetObjetPortee(PorteeHandle staff, int32_t i, ObjetPortee* out) {
  if (out == nullptr) return 0;
  ObjetPortee* o = GetSlotPortee(staff, i);
  if (o == nullptr) {
    InitObjetPortee(staff, out);
    return 0;
  }
  if (o->libre) return 0;
  *out = *o;
  CopieDonneesPropres(out);
  return 1;
}

void SetObjetPortee(PorteeHandle staff, int32_t i, const ObjetPortee* o) {
  ObjetPortee* s = GetSlotPortee(staff, i);
  if (s == nullptr || o == nullptr) return;
  ObjetPortee copie = *o;
  // Duplicated before the slot's old blocks are released, since o may be that very slot. The
  // caller keeps its own blocks.
  CopieDonneesPropres(&copie);
  LibereDonneesSlot(s);
  *s = copie;
}

void MarqueObjetLibre(PorteeHandle staff, int32_t i) {
  ObjetPortee* o = GetSlotPortee(staff, i);
  if (o == nullptr) return;
  LibereDonneesSlot(o);
  o->libre = 1;
  // Lowers the search start so that the next allocation finds this slot. Event indexes that name
  // the slot are not changed here.
  if (i < (*staff)->slotLibreDepuis) (*staff)->slotLibreDepuis = static_cast<int16_t>(i);
}

// The result of 1 tells the caller to drop its index to the slot.
int16_t LibereObjetSiVide(PorteeHandle staff, int32_t i) {
  ObjetPortee* o = GetSlotPortee(staff, i);
  if (o == nullptr || EstObjetUtilise(o)) return 0;
  MarqueObjetLibre(staff, i);
  return 1;
}

void LibereObjetData(ObjetPortee* o) {
  if (o) LibereDonneesSlot(o);
}

void LibereMarquesSlotTable(Handle table, int32_t i) {
  ObjetPortee* s = Slots(table);
  // No count is passed, so only the block's size bounds i; the caller must name an initialised
  // slot.
  if (s == nullptr || i < 0 || (i + 1) * kTailleSlot > IxelGetHandleSize(table)) return;
  LibereDonneesSlot(&s[i]);
}

void NettoieObjetsPortee(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr || (*staff)->events == nullptr) return;
  for (int32_t n = 0; n < (*staff)->eventCount; ++n) {
    EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n];
    if (e.objectSlot < 0) continue;
    // The marks go; grace notes and tag keep the slot.
    if (ObjetPortee* o = GetSlotPortee(staff, e.objectSlot)) o->marques = IxelDisposeHandle(o->marques);
    // The event loses its index only if the slot was freed; one still holding a grace note, a link
    // or a tag stays attached.
    if (LibereObjetSiVide(staff, e.objectSlot)) e.objectSlot = -1;
  }
}

void CompacteObjetsPortee(PorteeHandle staff) {
  if (staff == nullptr || Slots((*staff)->objectSlots) == nullptr) return;
  PartitionHandle score = (*staff)->score;
  Observateurs().debutBlocageMaj(score);
  int16_t count = (*staff)->objectSlotCount;
  ObjetPortee* s = Slots((*staff)->objectSlots);
  // New index of every old slot; -1 for the free ones.
  int16_t garde = 0;
  // The two extra bytes keep the request above zero for an empty table. If it fails, the table
  // stays uncompacted but valid.
  int16_t* nouveau = reinterpret_cast<int16_t*>(IxelNewPtr(count * 2 + 2, FourCC("T240")));
  if (nouveau) {
    for (int16_t i = 0; i < count; ++i) {
      if (s[i].libre) {
        LibereDonneesSlot(&s[i]);
        nouveau[i] = -1;
      } else {
        // garde never exceeds i, so no unread slot is overwritten. With slot 1 of four free, the
        // new indexes are 0, -1, 1, 2. The bitwise move hands the blocks over, and the stale
        // copies left behind fall past the new count.
        if (garde != i) s[garde] = s[i];
        nouveau[i] = garde++;
      }
    }
    EvenementRecord* ev = (*staff)->events ? Evts(staff) : nullptr;
    for (int32_t n = 0, ne = NbEvts(staff); n < ne; ++n) {
      int16_t k = ev[n].objectSlot;
      // An index past the old count refers to nothing and becomes -1.
      if (k >= 0) ev[n].objectSlot = k < count ? nouveau[k] : -1;
    }
    // Per-measure settings refer to slots too.
    if ((*staff)->settings && *(*staff)->settings) {
      PorteeDescription* d = reinterpret_cast<PorteeDescription*>(*(*staff)->settings);
      for (int16_t n = 0; n < (*staff)->settingsCount; ++n) {
        int16_t k = d[n].objectSlot;
        if (k >= 0) d[n].objectSlot = k < count ? nouveau[k] : -1;
      }
    }
    IxelDisposePtr(reinterpret_cast<Ptr>(nouveau));
    (*staff)->objectSlotCount = garde;
    if (garde == 0)
      (*staff)->objectSlots = IxelDisposeHandle((*staff)->objectSlots);
    else
      IxelSetHandleSize((*staff)->objectSlots, garde * kTailleSlot);
  }
  Observateurs().finBlocageMaj(score);
}

void LibereTableObjets(Handle table, int16_t count) {
  ObjetPortee* s = Slots(table);
  int32_t max = table ? IxelGetHandleSize(table) / kTailleSlot : 0;
  // Disposing of the table does not free the blocks its slots own, so they go first. The count
  // keeps the loop off uninitialised room and max off the end of a short block.
  for (int32_t i = 0; s && i < count && i < max; ++i) LibereDonneesSlot(&s[i]);
  IxelDisposeHandle(table);
}

void LibereObjetsPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  LibereTableObjets((*staff)->objectSlots, (*staff)->objectSlotCount);
  (*staff)->objectSlots = nullptr;
  (*staff)->objectSlotCount = 0;
}

void LibereObjetsPossedes(PorteeHandle staff) {
  if (staff == nullptr) return;
  // A slot's recorded owner may lag behind the events: the events say which slots they own.
  for (int32_t n = 0; n < NbEvts(staff); ++n)
    if (ObjetPortee* o = GetSlotPortee(staff, Evts(staff)[n].objectSlot)) o->proprietaire = n;
  // Slots owned by an event are freed; one slot without an owner that still has content is enough
  // to keep the whole table.
  bool reste = false;
  for (int16_t i = 0; i < (*staff)->objectSlotCount; ++i) {
    ObjetPortee* o = GetSlotPortee(staff, i);
    if (o == nullptr) break;
    if (o->proprietaire >= 0)
      MarqueObjetLibre(staff, i);
    else if (!o->libre && EstObjetUtilise(o))
      reste = true;
  }
  if (!reste) LibereObjetsPortee(staff);
}

// Free slots are copied too, so indexes into the source also hold in the copy.
Handle DupliqueTableObjets(Handle table, int16_t count) {
  if (table == nullptr) return nullptr;
  Handle copie = IxelHandToHand(table, FourCC("dpEH"));
  if (copie == nullptr) return nullptr;
  int32_t max = IxelGetHandleSize(copie) / kTailleSlot;
  ObjetPortee* s = Slots(copie);
  for (int32_t i = 0; i < max; ++i) {
    if (i >= count) {
      // Handles past the count are garbage or still the source's, and must not be followed.
      s[i].marques = s[i].suite = nullptr;
      continue;
    }
    if (!CopieDonneesPropres(&s[i])) {
      // The slots after i still carry the source's handles from the bitwise copy; they are cleared
      // so that undoing the copy releases only what slots 0 to i duplicated.
      for (int32_t j = i + 1; j < max; ++j) s[j].marques = s[j].suite = nullptr;
      LibereTableObjets(copie, static_cast<int16_t>(i + 1));
      return nullptr;
    }
  }
  return copie;
}

Handle DupliqueObjetsPortee(PorteeHandle staff) {
  return staff ? DupliqueTableObjets((*staff)->objectSlots, (*staff)->objectSlotCount) : nullptr;
}

// Forgets the table without freeing it, so another record must own it or it leaks.
void RazObjetsPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->objectSlotCount = 0;
  (*staff)->objectSlots = nullptr;
}

void LecturePorteeStub(PorteeHandle) {}
