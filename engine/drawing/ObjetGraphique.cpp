/*
 * Keeps each staff's graphic objects as one resizable handle of packed records plus a count, and
 * edits, selects, copies and streams them. Each record owns its picture data and rendered cache,
 * so copying duplicates the data and deleting releases both before the record disappears. Code
 * outside the list refers to an object by index, which shifts on deletion and sorting, or by a
 * link id held in a kind-106 mark of a staff object. Bar edits move time-tied objects directly,
 * while linked ones stay put and fixed-scale ones rely on anchors saved before the edit and
 * restored after it.
 */
#include "engine/drawing/ObjetGraphique.h"

#include <algorithm>
#include <cstring>

#include "engine/drawing/FichiersImages.h"
#include "engine/utils/EngineUtils.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TimeModel.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/core/IxelSaturate.h"
#include "toolkit/core/IxelLongRect.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr const char* kSource = "SGRAPHIX";
constexpr int32_t kTaille = static_cast<int32_t>(sizeof(ObjetGraphique));

// The pointer goes straight into the list's handle, so it is good only until the list grows or
// shrinks. Callers fetch it again after an append or a deletion. It does not check the staff or
// the list, which is why the index is tested against Nb first.
ObjetGraphique* Objets(PorteeHandle staff) {
  return HandleData<ObjetGraphique>((*staff)->graphicObjects);
}

// Gives 0 for a null staff or a staff without a list, so loops bounded by it need no check of
// their own before calling Objets.
int16_t Nb(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->graphicObjects == nullptr) return 0;
  return (*staff)->graphicObjectCount;
}

// Releases what the record owns but leaves the record in its list; the caller then removes the
// record or disposes of the whole list.
void LibereContenu(ObjetGraphique* o) {
  o->donnees = IxelDisposeHandle(o->donnees);
  LibereOffscreen(&o->dessinCache);
}

// Needs both a non-empty time range and a first staff that is not negative. When it is false,
// membership of the selection falls back to each object's own selected byte.
bool SelectionPlageActive(PartitionHandle score) {
  return (*score)->selectionStart < (*score)->selectionEnd && (*score)->firstSelectedStaff >= 0;
}

// Calls f(mark) for every kind-106 mark of a staff object.
template <typename F>
void PourMarquesGraphiques(ObjetPortee* slot, F f) {
  if (slot == nullptr || slot->libre || slot->marques == nullptr) return;
  int32_t n = NbMarques(slot->marques);
  for (int32_t i = 0; i < n; ++i) {
    MarqueRecord* m = GetMarqueListe(slot->marques, i);
    if (m != nullptr && m->Type == kMarqueGraphique) f(m);
  }
}

template <typename F>
void PourSlotsPortee(PorteeHandle staff, F f) {
  for (int32_t s = 0; s < (*staff)->objectSlotCount; ++s) {
    ObjetPortee* o = GetSlotPortee(staff, s);
    if (o != nullptr) f(o);
  }
}

// Scans every slot of the staff for each id asked about, so the cost grows with the number of
// marks; it serves the orphan test of the renumbering.
bool IdNommeParMarque(PorteeHandle staff, int32_t id) {
  bool found = false;
  PourSlotsPortee(staff, [&](ObjetPortee* o) {
    PourMarquesGraphiques(o, [&](MarqueRecord* m) {
      if (m->zone.p.idObjet == id) found = true;
    });
  });
  return found;
}

// Appends a copy of the record; its index, -1 on failure (nothing appended).
int32_t AjouteCopie(PorteeHandle staff, const ObjetGraphique* source) {
  ObjetGraphique copy;
  if (!CopieObjetGraphique(source, &copy) && source->donnees != nullptr) return -1;
  int16_t k = AjouteGraphiquePortee(staff);
  // The duplicated data belongs to nobody until the record is in the list, so it must be released
  // here or it would leak. The copy has no cache to free.
  if (k < 0) {
    copy.donnees = IxelDisposeHandle(copy.donnees);
    return -1;
  }
  // The plain assignment hands the duplicated data over to the list entry, so the local copy must
  // not be disposed of afterwards.
  Objets(staff)[k] = copy;
  return k;
}

}  // namespace

int16_t AjouteGraphiquePortee(PorteeHandle staff) {
  if (staff == nullptr) return -1;
  return AjouteEntreeListe(&(*staff)->graphicObjects, &(*staff)->graphicObjectCount, kTaille,
                           FourCC("T141"));
}

int16_t NbGraphiquesPortee(PorteeHandle staff) { return Nb(staff); }

ObjetGraphique* GetGraphiquePortee(PorteeHandle staff, int32_t index) {
  if (index < 0 || index >= Nb(staff)) return nullptr;
  return Objets(staff) + index;
}

void DeleteObjetGraphique(PorteeHandle staff, int32_t index) {
  int16_t n = Nb(staff);
  if (index < 0 || index >= n) {
    EngineBigBadError(kSource, 1);
    return;
  }
  ObjetGraphique* o = Objets(staff);
  // The owned handles have to go first, because the move below overwrites this record and would
  // lose them. With 5 records and index 1, the 3 records after it slide down one place, so indexes
  // above the deleted one drop by 1 and earlier pointers into the list are stale.
  LibereContenu(o + index);
  std::memmove(o + index, o + index + 1, static_cast<size_t>(n - index - 1) * kTaille);
  IxelSetHandleSize((*staff)->graphicObjects, (n - 1) * kTaille);
  (*staff)->graphicObjectCount = static_cast<int16_t>(n - 1);
}

void LibereGraphiquesPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  // A negative count is reported and then treated as empty: the loop does not run, and the list is
  // still disposed of and the count reset.
  if ((*staff)->graphicObjectCount < 0) EngineBigBadError(kSource, 1);
  while (Nb(staff) > 0) DeleteObjetGraphique(staff, 0);
  (*staff)->graphicObjects = IxelDisposeHandle((*staff)->graphicObjects);
  (*staff)->graphicObjectCount = 0;
}

void LibereObjetsGraphiquesListe(Handle list, int16_t count) {
  if (list == nullptr) return;
  // The number of records is bounded by the handle's real size as well as by the count, so a count
  // that is too large cannot read past the end.
  int32_t n = IxelGetHandleSize(list) / kTaille;
  if (n > count) n = count;
  for (int32_t i = 0; i < n; ++i) LibereContenu(HandleData<ObjetGraphique>(list) + i);
  IxelDisposeHandle(list);
}

Handle DupliqueGraphiquesPortee(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->graphicObjects == nullptr) return nullptr;
  Handle src = (*staff)->graphicObjects;
  Handle copy = IxelHandToHand(src, FourCC("Dgr1"));
  if (copy == nullptr) return nullptr;
  int32_t n = std::min<int32_t>(IxelGetHandleSize(copy) / kTaille, Nb(staff));
  // The raw copy still holds the source's handles. All of them are cleared before any duplication
  // starts, so that a failure halfway frees only data made for the copy and never the staff's own.
  for (int32_t i = 0; i < IxelGetHandleSize(copy) / kTaille; ++i) {
    HandleData<ObjetGraphique>(copy)[i].donnees = nullptr;
    HandleData<ObjetGraphique>(copy)[i].dessinCache = nullptr;
  }
  for (int32_t i = 0; i < n; ++i) {
    Handle own = HandleData<ObjetGraphique>(src)[i].donnees;
    if (own == nullptr) continue;
    Handle dup = IxelHandToHand(own, FourCC("Dgr2"));
    // A partial copy is not returned: everything duplicated so far is freed and the result is
    // null, the same as for a staff without a list.
    if (dup == nullptr) {
      LibereObjetsGraphiquesListe(copy, static_cast<int16_t>(n));
      return nullptr;
    }
    HandleData<ObjetGraphique>(copy)[i].donnees = dup;
  }
  return copy;
}

// The destination's previous handles are overwritten without being freed, so it must not own
// anything on entry. Copying a record onto itself changes nothing and succeeds. On failure the
// other fields are already copied and only the data is null.
bool CopieObjetGraphique(const ObjetGraphique* source, ObjetGraphique* destination) {
  if (source == destination) return true;
  *destination = *source;
  destination->dessinCache = nullptr;
  if (source->donnees == nullptr) return true;
  destination->donnees = IxelHandToHand(source->donnees, FourCC("Cgr1"));
  return destination->donnees != nullptr;
}

// A strict order (left, top, bottom); the stable sort keeps list order among equals.
// Returning 0 for a greater top alone would make the order inconsistent and the sort
// undefined.
int CompareGraphiques(const ObjetGraphique* a, const ObjetGraphique* b) {
  if (a->left != b->left) return a->left < b->left ? -1 : 1;
  if (a->top != b->top) return a->top < b->top ? -1 : 1;
  if (a->bottom != b->bottom) return a->bottom < b->bottom ? -1 : 1;
  return 0;
}

// Whole records are moved with their handles, so ownership is unaffected, but indexes taken before
// the sort no longer name the same objects. Link ids stay valid because they are searched for, not
// used as positions.
void TrieGraphiquesPortee(PorteeHandle staff) {
  int16_t n = Nb(staff);
  if (n < 2) return;
  ObjetGraphique* o = Objets(staff);
  std::stable_sort(o, o + n, [](const ObjetGraphique& a, const ObjetGraphique& b) {
    return CompareGraphiques(&a, &b) < 0;
  });
}

void SetEtatSelectGraphique(PorteeHandle staff, int32_t index, uint8_t state) {
  if (index < 0 || index >= Nb(staff)) {
    IxelCollapse("SetEtatSelectGraphique: hors borne");
    return;
  }
  Objets(staff)[index].selected = state;
}

bool EstGraphiqueBitmap(int32_t kind) { return kind >= 2 && kind <= 6; }
bool EstGraphiqueVectoriel(int32_t kind) { return kind == 1 || kind == 7 || kind == 8; }

// The cached bitmap is dropped with the change so that a rendering made for the former angle is
// not used again.
void SetRotationGraphique(ObjetGraphique* object, int16_t angle) {
  object->rotation = angle;
  LibereOffscreen(&object->dessinCache);
}

void GetTempsGraphique(PartitionHandle score, const ObjetGraphique* o, int32_t* start,
                       int32_t* end) {
  int32_t l = o->left, r = o->right;
  // Fixed-scale edges are in 1/32 point; the division by 32 comes after the conversion to view
  // units, so an edge of 320 stands for 10 points. The result depends on the current view. Without
  // a score the edges are returned unconverted.
  if (o->fixedScale && score != nullptr) {
    l = PixelToTime(score, PointsToViewUnits(score, l) / 32);
    r = PixelToTime(score, PointsToViewUnits(score, r) / 32);
  }
  *start = l;
  *end = r;
}

bool GraphiqueChevaucheTemps(PartitionHandle score, const ObjetGraphique* o, int32_t s,
                             int32_t e) {
  int32_t l, r;
  GetTempsGraphique(score, o, &l, &r);
  // The three cases are: the object starts inside the range, the range starts inside the object,
  // or the object ends inside the range. Bounds are inclusive, so an object at 0..100 overlaps a
  // range of 100..200.
  return (s <= l && l <= e) || (l <= s && s <= r) || (s <= r && r <= e);
}

// ---- Selection ----

bool GraphiqueDansSelection(PartitionHandle score, int16_t staffIndex, const ObjetGraphique* o) {
  if (SelectionPlageActive(score)) {
    if (staffIndex < (*score)->firstSelectedStaff || staffIndex > (*score)->lastSelectedStaff)
      return false;
    return GraphiqueChevaucheTemps(score, o, (*score)->selectionStart, (*score)->selectionEnd);
  }
  return o->selected != 0;
}

void SelectionneGraphiques(PartitionHandle score, uint8_t state, bool selectionOnly) {
  if (score == nullptr) return;
  const int32_t s = (*score)->selectionStart, e = (*score)->selectionEnd;
  const bool restreint = selectionOnly && e > s + 1;
  for (int16_t p = 0; p < (*score)->staffCount; ++p) {
    PorteeHandle staff = (*score)->staves[p];
    // Objects of staves that are not shown, hide their graphics or are not visible in the view
    // keep their present state, whether the call sets or clears it.
    if (!(*staff)->shown || (*staff)->fichier.IsHideGraphic || !IsPorteeVisibleDansVue(score, staff)) continue;
    for (int16_t i = 0; i < Nb(staff); ++i) {
      ObjetGraphique* o = Objets(staff) + i;
      if (restreint && !GraphiqueChevaucheTemps(score, o, s, e)) continue;
      o->selected = state;
    }
  }
}

bool GraphiqueSelectionne(PartitionHandle score) {
  if (score == nullptr) return false;
  for (int16_t p = 0; p < (*score)->staffCount; ++p) {
    PorteeHandle staff = (*score)->staves[p];
    for (int16_t i = 0; i < Nb(staff); ++i)
      if (GraphiqueDansSelection(score, p, Objets(staff) + i)) return true;
  }
  return false;
}

void UnionSelectionGraphiques(PartitionHandle score, LongRect* rect) {
  if (score == nullptr || rect == nullptr) return;
  for (int16_t p = 0; p < (*score)->staffCount; ++p) {
    PorteeHandle staff = (*score)->staves[p];
    for (int16_t i = 0; i < Nb(staff); ++i) {
      const ObjetGraphique* o = Objets(staff) + i;
      // Only the selected byte counts here, not an active range selection.
      if (!o->selected) continue;
      int32_t l, r;
      GetTempsGraphique(score, o, &l, &r);
      // An inverted box is empty, so the first object found replaces it instead of being merged
      // with meaningless bounds. The bottom is one past the last staff: objects on staves 2 and 4
      // give 2 to 5.
      if (rect->left > rect->right) {
        *rect = {l, r, p, p + 1};
      } else {
        rect->left = std::min(rect->left, l);
        rect->right = std::max(rect->right, r);
        rect->top = std::min<int32_t>(rect->top, p);
        rect->bottom = std::max<int32_t>(rect->bottom, p + 1);
      }
    }
  }
}

void UnionSelectionObjetsPortee(PartitionHandle score, LongRect* rect) {
  UnionSelectionGraphiques(score, rect);
}

// Goes through each list backwards, so a deletion shifts only entries already visited.
void EffaceGraphiquesSelection(PartitionHandle score) {
  if (score == nullptr) return;
  for (int16_t p = 0; p < (*score)->staffCount; ++p) {
    PorteeHandle staff = (*score)->staves[p];
    // A picture a note's mark names goes with its note.
    for (int16_t i = static_cast<int16_t>(Nb(staff) - 1); i >= 0; --i)
      if (Objets(staff)[i].linkId == 0 && GraphiqueDansSelection(score, p, Objets(staff) + i))
        DeleteObjetGraphique(staff, i);
  }
}

// Linked pictures are recoloured too, unlike in the erasure, which leaves them out.
void SetCouleurGraphiquesSelection(PartitionHandle score, int16_t colour) {
  if (score == nullptr) return;
  for (int16_t p = 0; p < (*score)->staffCount; ++p) {
    PorteeHandle staff = (*score)->staves[p];
    for (int16_t i = 0; i < Nb(staff); ++i)
      if (GraphiqueDansSelection(score, p, Objets(staff) + i)) Objets(staff)[i].colour = colour;
  }
}

// ---- Bar edits ----
// Fixed-scale objects are re-placed by the anchors saved around the edit, so the shift
// steps leave them alone.

void DecaleGraphiquesInsertion(PorteeHandle staff, int32_t bar, int32_t count, int32_t ticks) {
  if (staff == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const int32_t d = GetTempsDebutMesure(score, bar);
  // A negative tick count means the length is read from the score's bar starts as they stand now,
  // so the inserted bars must already be in place for it to be right. An object that starts before
  // the bar is not moved or stretched, even if it reaches past it.
  if (ticks < 0) ticks = GetTempsDebutMesure(score, bar + count) - d;
  for (int16_t i = 0; i < Nb(staff); ++i) {
    ObjetGraphique* o = Objets(staff) + i;
    if (o->linkId != 0 || o->fixedScale || o->left < d) continue;
    o->left += ticks;
    o->right += ticks;
  }
}

// Only the left edge decides. With a = 100 and b = 300, an object at 350..400 moves to 150..200;
// one at 150..250 is deleted, or with keep becomes 100..200, its width unchanged. One that starts
// before a is left as it is. After a deletion the index is not advanced, since the next object has
// taken that place.
void SupprimeGraphiquesPlage(PorteeHandle staff, int32_t a, int32_t b, bool keep) {
  const int32_t diff = b - a;
  for (int16_t i = 0; i < Nb(staff);) {
    ObjetGraphique* o = Objets(staff) + i;
    if (o->linkId == 0 && !o->fixedScale) {
      if (o->left >= b) {
        o->left -= diff;
        o->right -= diff;
      } else if (o->left >= a) {
        if (!keep) {
          DeleteObjetGraphique(staff, i);
          continue;
        }
        o->right += a - o->left;
        o->left = a;
      }
    }
    ++i;
  }
}

void SupprimeGraphiquesMesures(PorteeHandle staff, int32_t bar, int32_t count) {
  if (staff == nullptr) return;
  PartitionHandle score = (*staff)->score;
  // Both bounds come from the current bar starts, so this has to run while the bars to be removed
  // are still in the score; afterwards they would measure other bars.
  const int32_t c = GetTempsDebutMesure(score, bar);
  const int32_t d = GetTempsDebutMesure(score, bar + count);
  for (int16_t i = 0; i < Nb(staff);) {
    ObjetGraphique* o = Objets(staff) + i;
    if (o->linkId == 0 && !o->fixedScale) {
      if (o->left >= d) {
        o->left -= d - c;
        o->right -= d - c;
      } else if (o->left >= c) {
        DeleteObjetGraphique(staff, i);
        continue;
      }
    }
    ++i;
  }
}

void PreserveAncragesGraphiques(PartitionHandle score, int16_t flag) {
  if (score == nullptr) return;
  // Calls nest. Only the first saves anchors, so an inner edit cannot replace them with positions
  // that are already half changed. Each call on a score needs one matching restore.
  if ((*score)->graphicAnchorNesting++ != 0) return;
  for (int16_t p = 0; p < (*score)->staffCount; ++p) {
    PorteeHandle staff = (*score)->staves[p];
    for (int16_t i = 0; i < Nb(staff); ++i) {
      // Works on a copy and fetches the list again to store the result, so no pointer into the
      // list is held across the conversion.
      ObjetGraphique o = Objets(staff)[i];
      int32_t offset = 0;
      int32_t anchor = PositionVersAncrage(score, staff, o.fixedScale != 0, o.left, flag != 0,
                                           &offset);
      Objets(staff)[i].anchor = anchor;
      Objets(staff)[i].anchorOffset = offset;
    }
  }
}

void RestaureAncragesGraphiques(PartitionHandle score, int16_t flag) {
  if (score == nullptr) return;
  // Converts only when the outermost pair closes, and needs the same flag as the save, since the
  // flag tells how the anchor is to be read. The left edge is recomputed and the right follows at
  // the old width: 100..250 whose left becomes 400 ends at 550.
  if ((*score)->graphicAnchorNesting == 1) {
    for (int16_t p = 0; p < (*score)->staffCount; ++p) {
      PorteeHandle staff = (*score)->staves[p];
      for (int16_t i = 0; i < Nb(staff); ++i) {
        ObjetGraphique o = Objets(staff)[i];
        // Wide: a damaged object may span more than the 32-bit range.
        const int64_t width = static_cast<int64_t>(o.right) - o.left;
        int32_t left = o.left;
        AncrageVersPosition(score, staff, o.fixedScale != 0, flag != 0, o.anchor, o.anchorOffset,
                            &left);
        Objets(staff)[i].left = left;
        Objets(staff)[i].right = SaturateInt32(left + width);
      }
    }
  }
  if ((*score)->graphicAnchorNesting > 0) --(*score)->graphicAnchorNesting;
}

// ---- Linked objects ----

int32_t NouvelIdGraphique(PorteeHandle staff) {
  if (staff == nullptr) return 0;
  // Incremented before use, so a counter at 0 gives 1 as its first id and 0 stays free to mean no
  // link.
  return ++(*staff)->graphicLinkCounter;
}

int32_t IndexGraphiqueParId(PorteeHandle staff, int32_t id) {
  // Id 0 must be refused, because unlinked objects carry it and the search would return the first
  // of them, which SupprimeGraphiqueParId would then delete.
  if (staff == nullptr || id == 0) return -1;
  for (int16_t i = 0; i < Nb(staff); ++i)
    if (Objets(staff)[i].linkId == id) return i;
  return -1;
}

ObjetGraphique* ChercheGraphiqueParId(PorteeHandle staff, int32_t id) {
  int32_t i = IndexGraphiqueParId(staff, id);
  return i < 0 ? nullptr : Objets(staff) + i;
}

void SupprimeGraphiqueParId(PorteeHandle staff, int32_t id) {
  int32_t i = IndexGraphiqueParId(staff, id);
  if (i >= 0) DeleteObjetGraphique(staff, i);
}

void SupprimeGraphiquesEvenement(PorteeHandle staff, int32_t slot) {
  if (staff == nullptr || slot < 0) return;
  ObjetPortee* o = GetSlotPortee(staff, slot);
  if (o == nullptr) return;
  PourMarquesGraphiques(o, [&](MarqueRecord* m) { SupprimeGraphiqueParId(staff, m->zone.p.idObjet); });
}

void SupprimeGraphiquesObjetsPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  for (int32_t s = 0; s < (*staff)->objectSlotCount; ++s) SupprimeGraphiquesEvenement(staff, s);
}

// Makes each linked object's id its index plus 1. Linked objects at indexes 0 and 3 with ids 7 and
// 12 get ids 1 and 4, and their marks follow.
void RenumeroteGraphiquesLies(PorteeHandle staff, bool deleteOrphans) {
  if (staff == nullptr) return;
  if (deleteOrphans) {
    for (int16_t i = static_cast<int16_t>(Nb(staff) - 1); i >= 0; --i) {
      int32_t id = Objets(staff)[i].linkId;
      if (id != 0 && !IdNommeParMarque(staff, id)) DeleteObjetGraphique(staff, i);
    }
  }
  // Marks are rewritten first because the lookup needs the objects' old ids. A mark whose id names
  // no object gets -1 + 1 = 0, which is no link. The counter is then set to the object count,
  // which no id exceeds, so the next new id is unused.
  PourSlotsPortee(staff, [&](ObjetPortee* o) {
    PourMarquesGraphiques(o, [&](MarqueRecord* m) {
      if (m->zone.p.idObjet != 0) m->zone.p.idObjet = IndexGraphiqueParId(staff, m->zone.p.idObjet) + 1;
    });
  });
  for (int16_t i = 0; i < Nb(staff); ++i)
    if (Objets(staff)[i].linkId != 0) Objets(staff)[i].linkId = i + 1;
  (*staff)->graphicLinkCounter = Nb(staff);
}

void RenumeroteGraphiquesPartition(PartitionHandle score, bool deleteOrphans) {
  if (score == nullptr) return;
  for (int16_t p = 0; p < (*score)->staffCount; ++p)
    RenumeroteGraphiquesLies((*score)->staves[p], deleteOrphans);
}

int32_t CopieGraphiqueLie(PorteeHandle source, PorteeHandle destination, int32_t id) {
  ObjetGraphique* o = ChercheGraphiqueParId(source, id);
  if (o == nullptr || destination == nullptr) return 0;
  ObjetGraphique record = *o;  // the source list may move while the destination grows
  // The local record still shares the source's data handle; the append duplicates it, so the
  // record itself must not be freed.
  int32_t k = AjouteCopie(destination, &record);
  if (k < 0) return 0;
  int32_t fresh = NouvelIdGraphique(destination);
  Objets(destination)[k].linkId = fresh;
  return fresh;
}

int32_t ChargeGraphiqueLie(PorteeHandle staff, int32_t id) {
  if (staff == nullptr) return 0;
  ObjetGraphique lu{};
  // The file is read before anything is deleted, so a cancelled or failed choice leaves the
  // existing picture in place.
  if (!ChoisitImageFichier(&lu)) return 0;
  // The picture the id named gives way to the one read.
  if (id != 0) SupprimeGraphiqueParId(staff, id);
  const int16_t k = AjouteGraphiquePortee(staff);
  if (k < 0) {
    IxelDisposeHandle(lu.donnees);
    LibereOffscreen(&lu.dessinCache);
    return 0;
  }
  // The list entry takes over the handles that were read, without duplication. Only the kind,
  // data, cache and link id are set; position and the other fields stay as the append left them,
  // for the caller to fill in.
  ObjetGraphique* o = Objets(staff) + k;
  o->kind = lu.kind;
  o->donnees = lu.donnees;
  o->dessinCache = lu.dessinCache;
  o->linkId = NouvelIdGraphique(staff);
  return o->linkId;
}

// Ids in the slot are read as the source's and overwritten with the destination's, so the slot
// should be the copied one and be passed only once. A null source, or an object that cannot be
// found or copied, leaves 0 in the mark.
void CopieGraphiquesObjetPortee(PorteeHandle source, PorteeHandle destination, ObjetPortee* slot) {
  PourMarquesGraphiques(slot, [&](MarqueRecord* m) {
    m->zone.p.idObjet = source == nullptr ? 0 : CopieGraphiqueLie(source, destination, m->zone.p.idObjet);
  });
}

int16_t NbMarquesGraphiques(ObjetPortee* slot) {
  int16_t n = 0;
  PourMarquesGraphiques(slot, [&](MarqueRecord*) { ++n; });
  return n;
}

void EcritGraphiquesObjetPortee(PorteeHandle staff, int32_t slot) {
  if (staff == nullptr || slot < 0) return;
  ObjetPortee* o = GetSlotPortee(staff, slot);
  PourMarquesGraphiques(o, [&](MarqueRecord* m) {
    ObjetGraphique* g = ChercheGraphiqueParId(staff, m->zone.p.idObjet);
    // A record is written even when the object is not found, because the reader takes exactly one
    // per mark and would otherwise give later pictures to the wrong marks.
    const ObjetGraphique vide{};
    WriteObjetGraphique(g != nullptr ? g : &vide);
  });
}

bool LitGraphiquesObjetPortee(PorteeHandle staff, ObjetPortee* slot) {
  bool ok = true;
  PourMarquesGraphiques(slot, [&](MarqueRecord* m) {
    // After one failed read the remaining marks are passed over without reading, and keep the ids
    // they had.
    if (!ok) return;
    ObjetGraphique g;
    if (!ReadObjetGraphique(&g)) {
      g.donnees = IxelDisposeHandle(g.donnees);
      ok = false;
      return;
    }
    // Recognises the cleared record written for a mark without an object. A graphic line also has
    // no data, but its resource field of 999 keeps it from being taken for one.
    const bool vide = g.kind == 0 && g.resource == 0 && g.donnees == nullptr;
    // Without a staff the records are still read, which moves the stream past them, but they are
    // discarded and the marks are not changed.
    if (staff != nullptr) {
      int32_t k = vide ? -1 : AjouteCopie(staff, &g);
      int32_t fresh = k < 0 ? 0 : NouvelIdGraphique(staff);
      if (k >= 0) Objets(staff)[k].linkId = fresh;
      m->zone.p.idObjet = fresh;
    }
    // The append made its own duplicate of the data, so the handle that was read is released in
    // every case.
    g.donnees = IxelDisposeHandle(g.donnees);
  });
  return ok;
}

void SupprimeGraphiquesNommes(PorteeHandle staff, ObjetPortee* slot) {
  if (staff == nullptr) return;
  PourMarquesGraphiques(slot, [&](MarqueRecord* m) { SupprimeGraphiqueParId(staff, m->zone.p.idObjet); });
}
