/*
 * Joins staves into groups, takes them out again, adds or deletes members and names them. A group
 * is a run of adjacent staves in which joinToNext links each one to the staff below; groupRole
 * must be kept in step with these links, so the functions change both together. Grouping and
 * ungrouping first store which staff and time lie at the window's centre, then change the staves,
 * recompute the document and put that position back. The stored position is the one piece of state
 * shared between calls.
 */
#include "engine/editing/EditionGroupes.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/chords/Chords.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/editing/PistesPianoRoll.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/strings/StringUtilities.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/PageLayout.h"
#include "engine/layout/Vues.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/Partition.h"

namespace {

// Zero for a missing score or staff array, so loops bounded by it do not run. At checks nothing,
// so its index must already be known to be below this count.
int16_t Nb(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return 0;
  return (*score)->staffCount;
}

PorteeRecord* At(PartitionHandle score, int16_t i) { return *(*score)->staves[i]; }

void MajMetriques(PorteeHandle staff) {
  MajMetriquesEcranPortee(staff);
  AjusteHauteurPortee(staff);
}

}  // namespace
// Takes one staff out by cutting its links on both sides, so a group is split, not closed up. With
// staves 2 to 5 joined, removing 4 leaves 2 and 3 as a group, while 5, which has no link onward,
// ends up with no role. Returns 0 when the staff was in no group.
int16_t SortPorteeDuGroupe(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->groupRole == RoleGroupeAucun) return 0;
  PartitionHandle score = (*staff)->score;
  int16_t i = (*staff)->index;
  // The neighbours are touched only if the stored index really leads back to this staff; otherwise
  // just its own fields are cleared.
  if (score != nullptr && i >= 0 && i < Nb(score) && (*score)->staves[i] == staff) {
    // The head must be found before the link above is cut. If the staff above is itself the head,
    // it stays behind alone and loses its role.
    int16_t head = GetIndexTeteGroupe(score, i);
    if (i > 0 && At(score, i - 1)->joinToNext) {
      PorteeRecord* prev = At(score, i - 1);
      prev->joinToNext = 0;
      prev->groupRole = i - 1 == head ? RoleGroupeAucun : RoleGroupeActif;
      MajMetriques((*score)->staves[i - 1]);
    }
    // Reads the staff's own link, which is why that link is cleared only after this block.
    if ((*staff)->joinToNext && i + 1 < Nb(score)) {
      PorteeRecord* next = At(score, i + 1);
      next->groupRole = next->joinToNext ? RoleGroupeActif : RoleGroupeAucun;
    }
  }
  (*staff)->joinToNext = 0;
  (*staff)->groupRole = RoleGroupeAucun;
  MajMetriques(staff);
  RedessineDocument(GetDialogPortee(staff));
  return 1;
}

namespace {

struct CentreGroupe {
  // Pointer position kept across a regrouping: a staff index and a time.
  int16_t staffCentre = -1;
  // A value of -1 in either field means that no position is stored.
  int32_t tempsCentre = -1;
};
CentreGroupe gCentreGroupe;
void ResetCentreGroupe() { gCentreGroupe = CentreGroupe{}; }
// The constant exists for its initializer, which registers the reset during static initialization.
[[maybe_unused]] const bool kCentreGroupeReset =
    RegisterStateReset(StateLayer::kEngine, ResetCentreGroupe);

// Message 546: the group head's name and a member number, each placed where the text
// asks for a string and a number (whatever the order).
void NomMembre(char* out, int32_t size, const char* headName, int32_t number) {
  // The text is scanned by hand and never used as a printf format. Only the first %s and the first
  // %d are replaced; any other percent sign is copied as it stands. A text "%s %d" with the name
  // "Alto" and number 2 gives "Alto 2", and with an empty name just "2".
  const char* format = GetChaineMessage(546);
  int32_t o = 0;
  bool nameDone = false, numberDone = false;
  for (const char* p = format; *p != 0 && o < size - 1; ++p) {
    char digits[32] = {};
    const char* insert = nullptr;
    if (p[0] == '%' && p[1] == 's' && !nameDone) {
      insert = headName;
      nameDone = true;
    } else if (p[0] == '%' && p[1] == 'd' && !numberDone) {
      std::snprintf(digits, sizeof digits, "%d", static_cast<int>(number));
      insert = digits;
      numberDone = true;
    }
    if (insert == nullptr) {
      out[o++] = *p;
      continue;
    }
    ++p;
    for (const char* q = insert; *q != 0 && o < size - 1; ++q) out[o++] = *q;
  }
  // An empty head name leaves no blank before the number.
  while (o > 0 && out[o - 1] == ' ') --o;
  out[o] = 0;
  int32_t debut = 0;
  while (out[debut] == ' ') ++debut;
  // The length includes the closing zero, and memmove is needed because the two ranges overlap.
  if (debut > 0) std::memmove(out, out + debut, static_cast<size_t>(o - debut + 1));
}

// Replaces the staff's settings by a copy of the reference's.
void CopieReglages(PorteeHandle ref, PorteeHandle staff, OSType tag) {
  // The copy is made before the old settings are released, so a failed allocation leaves the staff
  // as it was. A reference without settings leaves the staff without any.
  Handle copy = nullptr;
  if ((*ref)->settings != nullptr) {
    copy = IxelHandToHand((*ref)->settings, tag);
    if (copy == nullptr) return;
  }
  LibereReglagesPortee(staff);
  (*staff)->settings = copy;
  (*staff)->settingsCount = (*ref)->settingsCount;
  (*staff)->settingsCacheMeasure = -1;
}

// Compares the counts first, then the entries pair by pair in order. Two empty lists are equal
// whatever their handles are; with a positive count, a missing block matches only another missing
// block.
bool MemesReglages(PorteeHandle a, PorteeHandle b) {
  int16_t n = (*a)->settingsCount;
  if (n != (*b)->settingsCount) return false;
  if (n <= 0) return true;
  if ((*a)->settings == nullptr || (*b)->settings == nullptr) return (*a)->settings == (*b)->settings;
  for (int16_t i = 0; i < n; ++i) {
    const auto* ea = reinterpret_cast<const PorteeDescription*>(*(*a)->settings) + i;
    const auto* eb = reinterpret_cast<const PorteeDescription*>(*(*b)->settings) + i;
    if (!EgaliteReglagesPortee(ea, eb)) return false;
  }
  return true;
}

}  // namespace

PorteeHandle AjoutePorteeAuGroupe(DocumentPartition* doc, PorteeHandle staff, bool withUndo) {
  if (doc == nullptr || staff == nullptr) return nullptr;
  PorteeHandle head = GetTeteGroupePortee(staff);
  char headName[256];
  NomSimple(head, headName);
  // Counted before the duplication changes the staves: a staff outside any group gives 2, a member
  // of a group of three gives 4. The number goes into the new member's name.
  int32_t size = (*staff)->groupRole == RoleGroupeAucun ? 2 : NbPorteesGroupe(staff) + 1;
  PorteeHandle copy = DupliquePorteeDansDocument(doc, staff, 0, withUndo ? 1 : 0, 220);
  if (copy == nullptr) return nullptr;
  // The duplicate brings the source's content with it, so notes, chords, texts, diagrams, graphic
  // objects and the rest are released one by one. The graphic list's pointer and count are cleared
  // too, or the copy would still refer to freed objects.
  VideContenuPortee(copy);
  LibereListeAccordsPortee(copy);
  DisposeTextBlocks(copy);
  LibereDiagrammes(copy);
  LibereObjetsGraphiquesListe((*copy)->graphicObjects, (*copy)->graphicObjectCount);
  (*copy)->graphicObjects = nullptr;
  (*copy)->graphicObjectCount = 0;
  LibereNuances(copy);
  LibereFX(copy);
  char name[256];
  NomMembre(name, sizeof name, headName, size);
  StrCopyN((*copy)->name, name, sizeof((*copy)->name));
  (*staff)->groupRole = RoleGroupeInactif;
  (*staff)->joinToNext = 1;
  (*copy)->groupRole = RoleGroupeActif;
  return copy;
}

void DonneReglagesPremierePortee(PartitionHandle score, int16_t first, int16_t last) {
  if (first < 0 || last >= Nb(score)) return;
  PorteeHandle ref = (*score)->staves[first];
  for (int16_t i = static_cast<int16_t>(first + 1); i <= last; ++i) {
    PorteeHandle s = (*score)->staves[i];
    // The kind is changed before the settings are copied, so the reference's settings are what the
    // staff ends up with. Kinds other than piano roll are left alone.
    if ((*s)->kind == TypePorteePianoRoll) SetTypePortee(s, (*ref)->kind);
    CopieReglages(ref, s, FourCC("fus2"));
  }
}

void GroupePorteesSelection(DocumentPartition* doc, bool withUndo) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  int32_t first = (*score)->firstSelectedStaff;
  int32_t last = (*score)->lastSelectedStaff;
  if (first < 0) first = 0;
  if (last >= Nb(score)) last = Nb(score) - 1;
  // Tempo staves go to the end of the range and leave it.
  for (int32_t i = first; i <= last;) {
    // After a move the index stays put, because another staff has slid into this place. With the
    // range 2..5 and a tempo staff at 3, that staff goes to 5, the range becomes 2..4 and index 3
    // is examined again. Each pass either advances i or lowers last, so the loop ends.
    if (At(score, static_cast<int16_t>(i))->kind == TypePorteeTempo) {
      if (i < last)
        DeplacePortee(score, (*score)->staves[i], static_cast<int16_t>(last));
      --last;
      continue;
    }
    ++i;
  }
  if (last - first + 1 < 2) return;
  if (withUndo) EngineRememberUndoStep(doc, 512, 120, 0);
  PorteeHandle ref = (*score)->staves[first];
  bool differ = false;
  for (int32_t i = first; i <= last; ++i) {
    PorteeHandle s = (*score)->staves[i];
    // The reference is the first staff through this loop, so it has been compacted before any
    // other staff is compared with it.
    CompacteReglagesPortee(s);
    (*s)->groupRole = RoleGroupeActif;
    (*s)->joinToNext = i < last ? 1 : 0;
    if ((*ref)->kind != TypePorteePianoRoll && i > first && !MemesReglages(ref, s)) differ = true;
  }
  MemoriseSelectionCentre(doc);
  // A piano-roll reference imposes its kind, grid and settings without asking. For other kinds the
  // user is asked, and only when some staff's settings differ from the reference's.
  if ((*ref)->kind == TypePorteePianoRoll) {
    for (int32_t i = first + 1; i <= last; ++i) {
      PorteeHandle s = (*score)->staves[i];
      if ((*s)->kind != TypePorteePianoRoll) SetTypePortee(s, TypePorteePianoRoll);
      (*s)->gridSubdivision = (*ref)->gridSubdivision;
      CopieReglages(ref, s, FourCC("fus1"));
      if ((*s)->kind11Option == 0) ReconstruitEvenements(s, 0);
    }
  } else if (differ) {
    if (ConfirmeMessageFenetreDevant(400)) {
      DonneReglagesPremierePortee(score, static_cast<int16_t>(first), static_cast<int16_t>(last));
    } else {
      // Refusing takes back the whole step, since the roles and links were already set above.
      EngineUndoLastStep(doc, 0);
    }
  }
  MajGroupesPortees(score);
  RedessineDocument(doc);
  RecalculeDocument(doc);
  RestaureSelectionCentre(doc);
  EngineActiveDocument(doc, nullptr);
}

// Widens the request to whole groups: with groups 2..4 and 5..7, n = 3 and m = 6 clear staves 2 to
// 7.
void DegroupePortees(DocumentPartition* doc, int16_t n, int16_t m, bool withUndo) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  if (withUndo) EngineRememberUndoStep(doc, 512, 121, 0);
  MemoriseSelectionCentre(doc);
  if (Nb(score) > 0) {
    int16_t head = GetIndexTeteGroupe(score, n);
    int16_t end = GetIndexFinGroupe(score, m);
    // An unusable group end falls back to m, and m is then limited to the last staff, so the loop
    // cannot run past the array.
    if (end < 0 || end >= Nb(score)) end = m;
    if (end >= Nb(score)) end = static_cast<int16_t>(Nb(score) - 1);
    AjusteFinGroupesDegroupement(score, head);
    for (int16_t i = head; i <= end; ++i) {
      At(score, i)->joinToNext = 0;
      At(score, i)->groupRole = RoleGroupeAucun;
      MajMetriques((*score)->staves[i]);
    }
  }
  RecalculeVueCourante(doc, doc->currentView);
  RedessineDocument(doc);
  RecalculeDocument(doc);
  RestaureSelectionCentre(doc);
  EngineActiveDocument(doc, nullptr);
}

void MemoriseSelectionCentre(DocumentPartition* doc) {
  // Cleared first, so that each early return below leaves nothing for RestaureSelectionCentre to
  // apply.
  gCentreGroupe.staffCentre = -1;
  gCentreGroupe.tempsCentre = -1;
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  Point pos{};
  Rect content{};
  if (!GetRectContenuDocument(doc, &content)) return;
  const int32_t point = PackePointFenetre(static_cast<int16_t>((content.left + content.right) / 2),
                                         static_cast<int16_t>((content.top + content.bottom) / 2));
  if (!PointToScorePosition(doc, point, &pos, 0)) return;
  int16_t found = -1, lastShown = -1;
  for (int16_t i = 0; i < Nb(score); ++i) {
    if (!IsPorteeAffichee(score, i)) continue;
    lastShown = i;
    // Takes the first displayed staff whose top lies below the centre: with tops at 100, 300 and
    // 500 and the centre at 250, the second one. If none does, the last displayed staff is used,
    // or the last staff of the score when none is displayed.
    if (found < 0 && At(score, i)->frame.top > pos.v) found = i;
  }
  if (found < 0) found = lastShown >= 0 ? lastShown : static_cast<int16_t>(Nb(score) - 1);
  gCentreGroupe.staffCentre = found;
  gCentreGroupe.tempsCentre = PixelToTime(score, pos.h);
}

// Does nothing unless both values were stored. They are not cleared afterwards, so a further call
// applies the same position again.
void RestaureSelectionCentre(DocumentPartition* doc) {
  if (gCentreGroupe.staffCentre >= 0 && gCentreGroupe.tempsCentre >= 0)
    HiliteStaffSelection(doc, gCentreGroupe.staffCentre, gCentreGroupe.tempsCentre);
}

// The output buffer must hold 256 bytes. The name is copied to a local buffer and closed at byte
// 255, so even an unterminated name is read within bounds.
void NomSimple(PorteeHandle staff, char* out) {
  char tmp[256];
  std::memcpy(tmp, (*staff)->name, sizeof tmp);
  tmp[255] = 0;
  StrCopyN(out, StyledTextPlainPart(tmp), 256);
}

// A member without a name of its own gets one built from the head's name and its number. Line
// breaks become blanks so the item stays on one line.
void TexteItemMembre(PorteeHandle member, const char* headName, int16_t number, char* out) {
  NomSimple(member, out);
  if (out[0] == 0) NomMembre(out, 256, headName, number);
  for (char* p = out; *p != 0; ++p)
    if (*p == '\n' || *p == '\r') *p = ' ';
  if (out[0] == '-') out[0] = ' ';
}

namespace {

// First and last staff of the joined group that holds the staff at index.
void BornesGroupe(PartitionRecord* p, int16_t index, int16_t* head, int16_t* last) {
  // Going up tests the link of the staff above, going down the link of the staff itself. If staves
  // 2 and 3 have joinToNext set and 4 has not, index 3 gives 2 and 4. The index must be valid.
  int16_t h = index;
  while (h > 0 && (*p->staves[h - 1])->joinToNext) --h;
  int16_t l = index;
  while (l + 1 < p->staffCount && (*p->staves[l])->joinToNext) ++l;
  *head = h;
  *last = l;
}

}  // namespace

int16_t SupprimePorteeConfirmee(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->score == nullptr) return 0;
  // An empty staff is deleted without a question.
  if (!EstPorteeVide(staff) && !ConfirmeMessageFenetreDevant(719)) return 0;
  PartitionHandle score = (*staff)->score;
  if ((*score)->document != nullptr)
    EngineRememberUndoStep((*score)->document, 0xFFFFFFFFu & ~(8u | 262144u), 174, 1);
  // Role and head position are read now because the staff handle must not be used once
  // SupprimePortee has run.
  int32_t role = (*staff)->groupRole;
  int16_t headPos = GetIndexTeteGroupe(score, (*staff)->index);
  SupprimePortee(score, (*staff)->index, 0);
  // Only the loss of a member with role 2 calls for new roles: the staff now at headPos takes 2
  // and the others 1. The bound check covers a deleted staff that was the last of the score.
  if (role == 2 && (*score)->staves != nullptr && headPos < (*score)->staffCount) {
    PartitionRecord* p = *score;
    int16_t head, last;
    BornesGroupe(p, headPos, &head, &last);
    head = GetIndexTeteGroupe(score, headPos);
    // A tempo staff at the end of the run keeps its own role, unless it is the staff at headPos
    // itself.
    if ((*p->staves[last])->kind == TypePorteeTempo && last > headPos) --last;
    for (int16_t i = head; i <= last; ++i) (*p->staves[i])->groupRole = i == headPos ? 2 : 1;
  }
  return 1;
}
