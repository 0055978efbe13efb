/*
 * Keeps the staves of a score as one block of handles, and creates, inserts, moves, deletes and
 * measures them. The block is replaced when a staff is added and again after a deletion, so a
 * pointer to it goes stale across these calls. A staff's index must match its slot: DeplacePortee
 * checks this first, and paths that shift handles renumber afterwards. Creation builds up from
 * CreePortee, through copied settings and a clef, to a staff measured along with the others.
 * Observers hear of insertions, moves and removals; moves and deletions run inside an update
 * block.
 */
#include "engine/score/PorteeList.h"

#include <cstdio>
#include <cstring>

#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/Tablature.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/Observateurs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The block comes back zeroed, so a slot not yet filled reads as null.
PorteeHandle* NouvelleListe(int16_t count, OSType tag) {
  return reinterpret_cast<PorteeHandle*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(PorteeHandle) * count), tag));
}

void LibereListe(PorteeHandle* list) { IxelDisposePtr(reinterpret_cast<Ptr>(list)); }

// Replaces the list block by one with room for one more staff; false when it cannot grow.
bool AgranditListe(PartitionHandle score) {
  int16_t count = (*score)->staffCount;
  PorteeHandle* list = NouvelleListe(static_cast<int16_t>(count + 1), FourCC("T060"));
  // The old block is still in place here, so a failure leaves the score unchanged.
  if (list == nullptr) return false;
  if ((*score)->staves != nullptr) {
    std::memcpy(list, (*score)->staves, sizeof(PorteeHandle) * static_cast<size_t>(count));
    LibereListe((*score)->staves);
  }
  (*score)->staves = list;
  // staffCount is not raised: the caller fills the new last slot, then counts it.
  return true;
}

// The message text with its first integer conversion replaced by n; any other
// conversion in the text is copied as it stands.
void FormateNom(char* dst, size_t size, const char* format, int n) {
  // size must be at least 1, since the terminator is written even for an empty text. The text is
  // not used as a printf format, so a stray %s in it reads no argument.
  size_t o = 0;
  bool done = false;
  for (const char* p = format; *p && o + 1 < size; ++p) {
    if (p[0] == '%' && p[1] == '%') {
      dst[o++] = '%';
      ++p;
      continue;
    }
    if (!done && p[0] == '%' && (p[1] == 'd' || p[1] == 'i' ||
                                 (p[1] == 'l' && (p[2] == 'd' || p[2] == 'i')))) {
      char num[16];
      int len = std::snprintf(num, sizeof num, "%d", n);
      for (int k = 0; k < len && o + 1 < size; ++k) dst[o++] = num[k];
      // Skips the rest of the conversion, the loop adding one more step: "Staff %ld" with n = 3
      // gives "Staff 3".
      p += p[1] == 'l' ? 2 : 1;
      done = true;
      continue;
    }
    dst[o++] = *p;
  }
  dst[o] = 0;
}

// Finds the run of staves chained by joinToNext around index. With four staves whose links are 0,
// 1, 1, 0, index 2 gives head 1 and last 3; an unlinked staff is its own head and last.
void ExtremitesGroupe(PartitionRecord* p, int16_t index, int16_t* head, int16_t* last) {
  int16_t h = index;
  while (h > 0 && (*p->staves[h - 1])->joinToNext) --h;
  int16_t l = index;
  while (l + 1 < p->staffCount && (*p->staves[l])->joinToNext) ++l;
  *head = h;
  *last = l;
}

// Frees one listed staff and closes the gap, keeping the selected staff range valid.
void RetireDeLaListe(PartitionHandle score, int16_t i) {
  PorteeHandle staff = (*score)->staves[i];
  // Observers are told while the handle is still valid and the staff still listed.
  Observateurs().porteeRetiree(staff);
  LiberePortee(staff);
  PartitionRecord* p = *score;
  std::memmove(&p->staves[i], &p->staves[i + 1],
               sizeof(PorteeHandle) * static_cast<size_t>(p->staffCount - i - 1));
  --p->staffCount;
  p->staves[p->staffCount] = nullptr;
  // A selection of 2 to 4 becomes 1 to 3 when staff 1 goes, and 2 to 3 when staff 3 goes. If staff
  // 2 was the whole selection, last drops to 1 and first follows it below.
  if (i < p->firstSelectedStaff) --p->firstSelectedStaff;
  if (i <= p->lastSelectedStaff) --p->lastSelectedStaff;
  if (p->firstSelectedStaff < 0) p->firstSelectedStaff = 0;
  if (p->lastSelectedStaff < 0) p->lastSelectedStaff = 0;
  if (p->lastSelectedStaff < p->firstSelectedStaff) p->firstSelectedStaff = p->lastSelectedStaff;
}

void RetrecitListe(PartitionHandle score) {
  int16_t count = (*score)->staffCount;
  // An empty list is a null pointer, which the other functions test before they index it.
  if (count == 0) {
    LibereListe((*score)->staves);
    (*score)->staves = nullptr;
    return;
  }
  PorteeHandle* list = NouvelleListe(count, FourCC("T060"));
  // Without memory the larger block stays in use; its first staffCount slots are still correct.
  if (list == nullptr) return;
  std::memcpy(list, (*score)->staves, sizeof(PorteeHandle) * static_cast<size_t>(count));
  LibereListe((*score)->staves);
  (*score)->staves = list;
}

bool EstPorteeNotation(PorteeHandle staff) {
  int32_t kind = (*staff)->kind;
  if (kind == TypePorteeNotation || kind == TypePorteeSansArmure ||
      kind == TypePorteePlainChant || kind == TypePorteePianoRoll)
    return true;
  // A tablature counts only when it has a part record whose notation flag is set.
  if (kind != TypePorteeTablature || (*staff)->partRecord == nullptr) return false;
  auto** part = reinterpret_cast<TablatureRecord**>((*staff)->partRecord);
  return ((*part)->flags & DrapeauTablatureNotation) != 0;
}

// Steps shared by the staff-with-clef constructors, up to the recomputation.
PorteeHandle CreeAvecReglages(PartitionHandle score, int32_t kind) {
  PorteeHandle staff = CreePortee(score, kind);
  if (staff == nullptr) return nullptr;
  Observateurs().miseEnPagePortee(staff);
  // These staves keep the settings CreePortee gave them: a first staff has no earlier one to copy
  // from.
  if (kind == TypePorteePlainChant || (*staff)->index == 0) return staff;
  PorteeHandle found = nullptr;
  for (int16_t i = 0; i < (*score)->staffCount && found == nullptr; ++i) {
    PorteeHandle other = (*score)->staves[i];
    if (other != staff && EstPorteeNotation(other)) found = other;
  }
  if (found == nullptr || (*found)->settings == nullptr) return staff;
  // The copy is made before the staff's own settings are freed, so a failed copy leaves the staff
  // with usable settings.
  Handle copy = DupliqueReglagesPortee(found, 0);
  if (copy == nullptr) return staff;
  LibereReglagesPortee(staff);
  (*staff)->settings = copy;
  (*staff)->settingsCount = (*found)->settingsCount;
  (*staff)->settingsCacheMeasure = -1;
  // The staff is marked as not shown while its keys are worked out, then gets its former value
  // back.
  uint8_t shown = (*staff)->shown;
  (*staff)->shown = 0;
  for (int16_t e = 0; e < (*staff)->settingsCount; ++e) {
    auto* entries = reinterpret_cast<PorteeDescription*>(*(*staff)->settings);
    // The key is worked out in a local copy and stored through a fresh dereference of the handle,
    // because the settings block may move during the call and entries would then point to the old
    // place.
    ArmureRecord key = entries[e].key;
    GetArmureConcertMesure(score, entries[e].measure, &key);
    reinterpret_cast<PorteeDescription*>(*(*staff)->settings)[e].key = key;
  }
  (*staff)->shown = shown;
  return staff;
}

// Largest start-area width of the measure table.
int32_t PlusGrandeEnteteMesure(PartitionHandle score) {
  Handle table = (*score)->measureTables[0];
  if (table == nullptr) return 0;
  // The smaller of the block's capacity and the recorded count bounds the scan, so a short block
  // is not read past its end.
  int32_t n = IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(MesureRecord));
  if (n > (*score)->measureTableCount) n = (*score)->measureTableCount;
  int32_t widest = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t w = reinterpret_cast<const MesureRecord*>(*table)[i].largeurZoneDebut;
    if (w > widest) widest = w;
  }
  return widest;
}

void PoseClef(PartitionHandle score, PorteeHandle staff, int16_t clefKind) {
  ClefRecord clef;
  CalcPositionClef(clefKind, &clef);
  ChangeClefPortee(score, staff, 0, &clef, 0);
}

}  // namespace

PorteeHandle CreePortee(PartitionHandle score, int32_t kind) {
  if (score == nullptr) return nullptr;
  PorteeHandle staff = NouvelEnregistrementPortee();
  if (staff == nullptr) {
    Observateurs().incoherence("New portee : plus de place memoire");
    return nullptr;
  }
  // The staff is not in the list yet, so it is freed directly.
  if (!AgranditListe(score)) {
    LiberePortee(staff);
    return nullptr;
  }
  int16_t index = (*score)->staffCount;
  (*score)->staves[index] = staff;
  (*staff)->index = index;
  (*staff)->score = score;
  (*score)->staffCount = static_cast<int16_t>(index + 1);
  Observateurs().porteeInseree(score, index);

  const char* format = Observateurs().chaineMessage(kind == TypePorteeAudio ? 408 : 59);
  // Names count from 1: the staff at index 2 gets number 3.
  FormateNom((*staff)->name, sizeof((*staff)->name), format ? format : "", index + 1);

  bool ok = InitPorteeDefauts(score, staff, kind, 1) != 0;
  if (ok) ok = SetTypePortee(staff, kind);
  if (!ok) {
    // By now the list holds the staff, so it must leave through SupprimePortee; freeing it alone
    // would leave a dead handle in its slot.
    SupprimePortee(score, (*staff)->index, 0);
    return nullptr;
  }
  return staff;
}

// Puts an existing staff into the list; an index below 0 or past the end appends it. On 0 the
// staff was not inserted and stays with the caller.
int16_t InserePortee(PartitionHandle score, PorteeHandle staff, int16_t index) {
  if (score == nullptr || staff == nullptr) return 0;
  if (!AgranditListe(score)) return 0;
  PartitionRecord* p = *score;
  int16_t count = p->staffCount;
  bool append = index < 0 || index >= count;
  if (append) index = count;
  // With 3 staves and index 1, two handles move up to slots 2 and 3. An append moves nothing.
  std::memmove(&p->staves[index + 1], &p->staves[index],
               sizeof(PorteeHandle) * static_cast<size_t>(count - index));
  p->staves[index] = staff;
  (*staff)->index = index;
  (*staff)->score = score;
  p->staffCount = static_cast<int16_t>(count + 1);
  Observateurs().porteeInseree(score, index);
  if (!append) RenumeroteIndexPortees(score);
  return 1;
}

// Moves a staff within the list and returns the index it ended at, clamped to the list. When the
// staff does not sit in the slot its index names, nothing moves and newIndex comes back as given.
int16_t DeplacePortee(PartitionHandle score, PorteeHandle staff, int16_t newIndex) {
  if (score == nullptr || staff == nullptr || (*score)->staves == nullptr) return newIndex;
  int16_t count = (*score)->staffCount;
  int16_t old = (*staff)->index;
  if (old < 0 || old >= count || (*score)->staves[old] != staff) return newIndex;
  if (newIndex < 0) newIndex = 0;
  if (newIndex >= count) newIndex = static_cast<int16_t>(count - 1);
  // Taken before the move, while the links between neighbours still describe the group.
  int16_t head = GetIndexTeteGroupe(score, old);
  Observateurs().debutBlocageMaj(score);
  Observateurs().porteeDeplacee(score, old, newIndex);
  PorteeHandle* list = (*score)->staves;
  // Moving from 1 to 3 shifts the handles in slots 2 and 3 down by one; moving from 3 to 1 shifts
  // slots 1 and 2 up.
  if (newIndex > old)
    std::memmove(&list[old], &list[old + 1], sizeof(PorteeHandle) * (newIndex - old));
  else if (newIndex < old)
    std::memmove(&list[newIndex + 1], &list[newIndex], sizeof(PorteeHandle) * (old - newIndex));
  list[newIndex] = staff;
  // The staff numbers held elsewhere were moved above: only the indexes and links change.
  RenumerotePortees(score);
  Observateurs().porteesRenumerotees(score);
  // Links follow position, so they are rebuilt after the move: from head on, consecutive staves
  // with a nonzero groupRole are joined, and the last of them is closed.
  if (head < count && (*list[head])->groupRole != 0) {
    int16_t i = head;
    while (i + 1 < count && (*list[i + 1])->groupRole != 0) {
      (*list[i])->joinToNext = 1;
      ++i;
    }
    (*list[i])->joinToNext = 0;
  }
  Observateurs().finBlocageMaj(score);
  return newIndex;
}

// Removes one staff, or with wholeGroup the linked run around index. The single form refuses an
// index out of range, while the group form clamps it.
int16_t SupprimePortee(PartitionHandle score, int16_t index, int16_t wholeGroup) {
  if (score == nullptr || (*score)->staves == nullptr || (*score)->staffCount <= 0) return 0;
  int16_t count = (*score)->staffCount;
  if (!wholeGroup && (index < 0 || index >= count)) return 0;
  Observateurs().debutBlocageMaj(score);
  if (wholeGroup) {
    if (index >= count) index = static_cast<int16_t>(count - 1);
    if (index < 0) index = 0;
    int16_t head, last;
    ExtremitesGroupe(*score, index, &head, &last);
    // A tempo staff that ends the run survives unless it is the one asked for.
    if ((*(*score)->staves[last])->kind == TypePorteeTempo && last > index) --last;
    // Going from last to head keeps the indexes still to be removed valid.
    for (int16_t i = last; i >= head; --i) RetireDeLaListe(score, i);
  } else {
    PartitionRecord* p = *score;
    PorteeRecord* s = *p->staves[index];
    if (s->groupRole != 0) {
      int16_t head, last;
      ExtremitesGroupe(p, index, &head, &last);
      // A group of two would leave a single member, so both staves lose their role and link before
      // one is removed.
      if (last - head + 1 == 2) {
        for (int16_t i = head; i <= last; ++i) {
          (*p->staves[i])->groupRole = 0;
          (*p->staves[i])->joinToNext = 0;
        }
      } else if (index > 0 && (*p->staves[index - 1])->joinToNext) {
        PorteeRecord* prev = *p->staves[index - 1];
        // When the group's last staff goes, the one before it must end the chain, or it would join
        // whatever staff comes next. For a middle staff, the link stays and reaches the following
        // member.
        if (index == last) prev->joinToNext = 0;
        if (prev->groupRole == 1) prev->groupRole = s->groupRole;
      }
    }
    RetireDeLaListe(score, index);
  }
  RetrecitListe(score);
  // Removing the last staff shifts no other, so the remaining indexes still match their slots.
  if (index != count - 1) RenumeroteIndexPortees(score);
  Observateurs().lectureARelancer(score);
  Observateurs().cachesTempsALiberer(score);
  Observateurs().finBlocageMaj(score);
  RafraichitDockSiActif();
  return 1;
}

// Empties the list one staff at a time, with the document's views detached until the end so that
// they are not reachable through doc while staves disappear.
void SupprimeToutesPortees(PartitionHandle score) {
  if (score == nullptr) return;
  Observateurs().lectureAArreter(score);
  DocumentPartition* doc = (*score)->document;
  Handle views = nullptr;
  if (doc != nullptr) {
    views = doc->views;
    doc->views = nullptr;
  }
  // One update block: the end of each staff's own would make the generated staves again.
  Observateurs().debutBlocageMaj(score);
  // Taking the last staff each time avoids renumbering. Each pass lowers staffCount by one, and
  // the final one also sets staves to null.
  while ((*score)->staves != nullptr && (*score)->staffCount > 0)
    SupprimePortee(score, static_cast<int16_t>((*score)->staffCount - 1), 0);
  Observateurs().finBlocageMaj(score);
  if (doc != nullptr) doc->views = views;
}

void RenumerotePortees(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) (*(*score)->staves[i])->index = i;
}

PorteeHandle CreePorteeAvecClef(PartitionHandle score, int32_t kind, int16_t clefKind,
                                bool recompute) {
  PorteeHandle staff = CreeAvecReglages(score, kind);
  if (staff == nullptr) return nullptr;
  // The recomputation comes before the clef is placed, so it does not take the new clef into
  // account.
  if (recompute) RecalculePartition(score, RecalculHorizontal);
  PoseClef(score, staff, clefKind);
  return staff;
}

PorteeHandle AjoutePorteeAvecClef(PartitionHandle score, int32_t kind, int16_t clefKind) {
  if (score == nullptr) return nullptr;
  // Saved here and put back on both success and failure, so adding this staff leaves the score's
  // pending recomputation as it was. The staff itself ends up not shown.
  uint16_t pending = (*score)->recalcPending;
  PorteeHandle staff = CreeAvecReglages(score, kind);
  if (staff != nullptr) {
    PoseClef(score, staff, clefKind);
    (*staff)->shown = 0;
  }
  (*score)->recalcPending = pending;
  return staff;
}

PorteeHandle AjoutePorteeVisible(PartitionHandle score, int32_t kind, int16_t clefKind) {
  // A null score is caught inside this call, which returns null before the score is used below.
  PorteeHandle staff = CreePorteeAvecClef(score, kind, clefKind, true);
  if (staff == nullptr) return nullptr;
  (*staff)->hidden = 0;
  ActualiseApresAjoutPortee(score);
  return staff;
}

void ActualiseApresAjoutPortee(PartitionHandle score) {
  if (score == nullptr) return;
  // Metrics come first; the notifications that follow then find the staves measured.
  RecalculePortees(score);
  InvalideCalculsPartition(score, 7);
  Observateurs().lignesParolesACompter(score);
  Observateurs().lectureARafraichir(score);
  Observateurs().nouvellePorteeAMontrer((*score)->document);
}

// Measures each staff again and derives widestHeader, the header width the score's staves share.
void RecalculePortees(PartitionHandle score) {
  if (score == nullptr) return;
  Observateurs().zoomVueCourante(score);
  int16_t widest = 16;
  for (int16_t i = 0; (*score)->staves && i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if ((*staff)->metricsRequest) (*staff)->metricsRequest2 = 0;
    (*staff)->ambitusCached = 0;
    (*staff)->frame = Rect{-32767, -32767, -32767, -32767};
    if ((*staff)->ops.calculeMetriques) (*staff)->ops.calculeMetriques(staff);
    if (i > 0) {
      PorteeHandle prev = (*score)->staves[i - 1];
      // Staves are visited in ascending order, so in a chain 0-1-2 the metrics of 0 reach 1 and
      // then 2. The copy comes after the staff's own computation, which would otherwise overwrite
      // it.
      if ((*prev)->joinToNext) {
        Observateurs().groupeRejoint(prev, staff);
        CopieMetriquesPortee(prev, staff);
      }
    }
    // Read after the copy, so a joined staff counts with its final width. Staves not shown do not
    // widen the header.
    if ((*staff)->shown && (*staff)->headerWidth > widest) widest = (*staff)->headerWidth;
  }
  if (IsVueMode1(score) || IsPartitionVueModePage(score)) {
    widest = 0;
  } else {
    // Runs before the measure table is read below, since it may change the widths held there.
    RecalculePartition(score, RecalculHorizontal);
    // With a largest start area of 30 and docVersVue(16) returning 16, header is 56 and replaces a
    // widest of 40.
    int32_t header = PlusGrandeEnteteMesure(score) + Observateurs().docVersVue(16) + 10;
    if (header > widest) widest = static_cast<int16_t>(header);
  }
  (*score)->widestHeader = widest;
}
