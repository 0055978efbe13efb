// The Staff type's structure methods (split, merge, flatten, duplicate, move, delete, empty),
// the symbol at a time, and the tags of its symbols, pictures and ornaments.
#include <cstdint>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/drawing/ObjetGraphique.h"
#include "engine/editing/EditionGroupes.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Groupes.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TempsEvenements.h"
#include "engine/tools/fit/FinitionMidi.h"
#include "script/SymbolesScript.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/StaffMembers.h"
#include "script/objects/SymbolObjects.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Implements script methods that rearrange a score's staves, find the symbol at a time, and search
// or clear tags. A method resolves argument 1 to a live staff with ScriptMethodStaff, and those
// that edit ask ScriptChangeScore or CheckScoreAccess before touching the score. Edits of the
// staves end by invalidating the score's calculations. The tag methods and the exported tag
// functions share one collecting and one clearing routine, chosen by a kind whose values 0, 1 and
// 2 are also passed in as plain integers, so their order must stay.
enum class TagKind : uint8_t { kSymbols, kPictures, kOrnaments };

// Argument 1 is the method value and is not counted: a stack of two values means one argument.
int32_t StructureArgs(ScriptState* L) { return lua_gettop(L) - 1; }

int StructurePushInt(ScriptState* L, int32_t v) {
  lua_pushinteger(L, v);
  return 1;
}

// The block stores no count, so it is derived from the handle's size. A null or empty block gives
// 0 and a null pointer. The pointer leads straight into the block and must be fetched again once
// the block may have moved.
MarqueRecord* StructureMarks(const ObjetPortee* o, int32_t* count) {
  *count = o->marques != nullptr ? IxelGetHandleSize(o->marques) / static_cast<int32_t>(sizeof(MarqueRecord)) : 0;
  return *count > 0 ? reinterpret_cast<MarqueRecord*>(*o->marques) : nullptr;
}

// An empty stored tag matches nothing. The comparison respects case and stops at the field's size,
// so a stored tag that fills its field needs no terminator.
bool StructureTagIs(const char* stored, size_t size, const char* tag) {
  return stored[0] != 0 && std::strncmp(stored, tag, size) == 0;
}

// Empties every tag of the kind; true when one was not empty (with `dryRun` nothing changes).
bool StructureClearTags(PorteeHandle staff, TagKind kind, bool dryRun) {
  bool any = false;
  if (kind == TagKind::kPictures) {
    for (int16_t i = 0, n = NbGraphiquesPortee(staff); i < n; ++i)
      if (ObjetGraphique* g = GetGraphiquePortee(staff, i); g != nullptr && g->tag[0] != 0) {
        any = true;
        // Clearing the first byte is enough, because the emptiness tests here look at that byte.
        if (!dryRun) g->tag[0] = 0;
      }
    return any;
  }
  for (int32_t i = 0; i < (*staff)->objectSlotCount; ++i) {
    // Goes through the slots themselves, so an object without a valid owning event is cleared too,
    // although the collecting routine skips it.
    ObjetPortee* o = GetSlotPortee(staff, i);
    if (o == nullptr) continue;
    if (kind == TagKind::kSymbols) {
      if (TagObjet(o)[0] != 0) {
        any = true;
        if (!dryRun) {
          // Reading and writing use separate accessors, and the writing one may give null; the tag
          // is then left as it is, but the result still says one was found.
          char* t = TagObjetEcrit(o);
          if (t != nullptr) t[0] = 0;
        }
      }
      continue;
    }
    int32_t count = 0;
    MarqueRecord* marks = StructureMarks(o, &count);
    for (int32_t k = 0; k < count; ++k)
      if (marks[k].Tag[0] != 0) {
        any = true;
        if (!dryRun) marks[k].Tag[0] = 0;
      }
  }
  return any;
}

// Stores the objects whose tag is the text into the table on top, from *next on.
void StructureCollectTags(ScriptState* L, PorteeHandle staff, TagKind kind, const char* tag, int32_t* at) {
  // A reference to the caller's counter, so the next free table position is known to the caller
  // afterwards.
  int32_t& next = *at;
  if (kind == TagKind::kPictures) {
    for (int16_t i = 0; i < NbGraphiquesPortee(staff); ++i) {
      const ObjetGraphique* g = GetGraphiquePortee(staff, i);
      if (g == nullptr || !StructureTagIs(g->tag, sizeof g->tag, tag)) continue;
      ScriptPushStaffPicture(L, staff, i);
      // The table lies just below the pushed picture, hence -2. Storing takes the picture off the
      // stack and leaves the table on top for the next match.
      lua_rawseti(L, -2, next++);
    }
    return;
  }
  // Runs once, ahead of the loop, because the loop relies on the objects' proprietaire values.
  if (kind == TagKind::kOrnaments) RenumeroteObjetsSymboles((*staff)->score);
  for (int32_t i = 0; i < (*staff)->objectSlotCount; ++i) {
    const ObjetPortee* o = GetSlotPortee(staff, i);
    // The owner is used as an event index of this staff, so objects with one outside 0 to
    // eventCount - 1 are left out.
    if (o == nullptr || o->proprietaire < 0 || o->proprietaire >= (*staff)->eventCount) continue;
    // Copied out of the object, since the pointer o may be stale once something has been pushed.
    const int32_t event = o->proprietaire;
    if (kind == TagKind::kSymbols) {
      if (!StructureTagIs(TagObjet(o), kTailleTagObjet, tag)) continue;
      PushScriptSymbol(L, staff, event);
      lua_rawseti(L, -2, next++);
      continue;
    }
    int32_t count = 0;
    StructureMarks(o, &count);
    for (int32_t k = 0; k < count; ++k) {
      // The slot table may move while objects are pushed: read the mark again each time.
      int32_t now = 0;
      const MarqueRecord* marks = StructureMarks(GetSlotPortee(staff, i), &now);
      // If the list has become shorter, k is refused before marks is read; this also covers a null
      // marks, as now is then 0.
      if (k >= now || !StructureTagIs(marks[k].Tag, sizeof marks[k].Tag, tag)) continue;
      PushSymbolPart(L, ScriptTagOrnament(), GetSymbolScriptId(staff, event), k);
      lua_rawseti(L, -2, next++);
    }
  }
}

// Gives a table in each case, empty when the staff is gone or the tag is missing or empty. Matches
// are numbered from 1, in Lua's manner.
int StructureSearch(ScriptState* L, TagKind kind) {
  lua_newtable(L);
  if (StructureArgs(L) < 1) return 1;
  PorteeHandle staff = ScriptMethodStaff(L, nullptr, nullptr);
  const char* tag = lua_tostring(L, 2);
  int32_t next = 1;
  if (staff != nullptr && tag != nullptr && tag[0] != 0) StructureCollectTags(L, staff, kind, tag, &next);
  return 1;
}

int StructureClear(ScriptState* L, TagKind kind) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = ScriptMethodStaff(L, nullptr, &doc);
  // The dry run comes first, so a staff without such tags returns before ScriptChangeScore is
  // called.
  if (staff == nullptr || !StructureClearTags(staff, kind, true) || !ScriptChangeScore(doc)) return 0;
  StructureClearTags(staff, kind, false);
  return 0;
}

// The staff's notes from `from` moved into `to` with their object slots.
void StructureMoveNotes(PorteeHandle from, PorteeHandle to) {
  for (int32_t i = 0; i < (*from)->eventCount; ++i) {
    // A copy of the record: the new slot number set below does not reach the source staff.
    EvenementRecord e = reinterpret_cast<const EvenementRecord*>(*(*from)->events)[i];
    // Events with a negative pitch are not carried over.
    if (e.pitch < 0) continue;
    if (e.objectSlot >= 0) {
      ObjetPortee o{};
      const int16_t place = AjouteObjetPortee(to);
      // A note whose object cannot be placed or read still moves, with slot -1 for no object.
      if (place >= 0 && GetObjetPortee(from, e.objectSlot, &o) >= 0) {
        SetObjetPortee(to, place, &o);
        LibereObjetData(&o);
        e.objectSlot = place;
      } else {
        e.objectSlot = -1;
      }
    }
    // The start time is looked up in the source by index, so the source must stay unchanged during
    // the loop. Its notes remain there until the caller deletes the staff.
    AjouteNoteAuTemps(to, &e, GetDebutEvenement(from, i), true);
  }
}

// The copy of the staff put into its score: at the staff's index, or (detached) at the end as a
// script's temporary staff; null when no copy was made.
PorteeHandle StructureDuplicate(DocumentPartition* doc, PorteeHandle staff, bool detached) {
  PartitionHandle score = (*staff)->score;
  PorteeHandle copy = DupliquePortee(score, staff, 0);
  if (copy == nullptr) return nullptr;
  // A detached copy goes behind the last staff, so the indexes of the existing staves do not
  // shift.
  const int16_t index = detached ? (*score)->staffCount : (*staff)->index;
  (*copy)->id = 0;
  // The ids are cleared while the copy is still outside the score.
  ClearStaffSymbolIds(copy);
  PrepareLiaisonsCopie(copy, static_cast<int16_t>(index + 1));
  if (detached) {
    (*copy)->origin = kScriptTemporaryStaffOrigin;
    (*copy)->playbackSwitch1 = 0;
    ScriptRememberTemporaryStaves(doc);
  }
  // Until the insertion succeeds the copy belongs to this function, which therefore has to release
  // it on failure.
  if (InserePortee(score, copy, index) == 0) {
    LiberePortee(copy);
    return nullptr;
  }
  RecalculePortees(score);
  InvalideCalculsPartition(score, 1);
  return copy;
}
}  // namespace

int ScriptStaffSplit(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = ScriptMethodStaff(L, nullptr, &doc);
  if (staff == nullptr || !ScriptChangeScore(doc)) return 0;
  // With an argument the staff is split at the given value, without one by the automatic split.
  if (StructureArgs(L) >= 1) ScindePortee(doc, staff, static_cast<int16_t>(GetIntArg(L, 2)));
  else ScindePorteeAuto(doc, staff);
  // Goes through the document's current score, so the staff handle is not used again after the
  // split.
  InvalideCalculsPartition(doc->currentScore, 1);
  RunOnScoreChange(doc);
  return StructurePushInt(L, 0);
}

int ScriptStaffMergeWithNext(ScriptState* L) {
  if (StructureArgs(L) != 0) return StructurePushInt(L, 0);
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = ScriptMethodStaff(L, "Staff.MergeWithNext(...)", &doc);
  if (staff == nullptr) return StructurePushInt(L, 0);
  PartitionHandle score = (*staff)->score;
  // The last staff has nothing to join: the answer is 1, given before ScriptChangeScore is called.
  if ((*staff)->index >= (*score)->staffCount - 1) return StructurePushInt(L, 1);
  if (!ScriptChangeScore(doc)) return StructurePushInt(L, 0);
  (*staff)->groupRole = RoleGroupeActif;
  // The joining happens at the end of the staff's group, which may lie further on than the staff
  // itself.
  const int16_t last = GetIndexFinGroupe(score, (*staff)->index);
  if (last + 1 < (*score)->staffCount) {
    PorteeHandle next = (*score)->staves[last + 1];
    // Moves such a staff to the end so that its follower takes the place. With five staves and
    // last at 2, a kind 4 staff at index 3 goes to 4 and the former 4 becomes 3. The lines below
    // therefore read staves[last + 1] anew.
    if ((*next)->kind == 4) DeplacePortee(score, next, static_cast<int16_t>((*score)->staffCount - 1));
    PorteeHandle end = (*score)->staves[last];
    if ((*end)->groupRole != RoleGroupeActif) (*end)->groupRole = RoleGroupeInactif;
    (*end)->joinToNext = 1;
    (*(*score)->staves[last + 1])->groupRole = RoleGroupeInactif;
    // As the staves-grouping command: the joined staves are drawn under the first one's clef.
    const int16_t head = GetIndexTeteGroupe(score, last);
    if ((*(*score)->staves[head])->kind != TypePorteePianoRoll)
      DonneReglagesPremierePortee(score, head, GetIndexFinGroupe(score, head));
  }
  MajGroupesPortees(score);
  InvalideCalculsPartition(score, 1);
  return StructurePushInt(L, 1);
}

int ScriptStaffUnmerge(ScriptState* L) {
  if (StructureArgs(L) != 0) return StructurePushInt(L, 0);
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = ScriptMethodStaff(L, "Staff.Unmerge(...)", &doc);
  if (staff == nullptr || CheckScoreAccess(doc) != 0) return StructurePushInt(L, 0);
  // A 0 here ends the method before ScriptChangeScore, so that call is made for a staff that did
  // leave its group.
  if (SortPorteeDuGroupe(staff) == 0) return StructurePushInt(L, 0);
  ScriptChangeScore(doc);
  InvalideCalculsPartition((*staff)->score, 1);
  return StructurePushInt(L, 1);
}

int ScriptStaffFlatten(ScriptState* L) {
  if (StructureArgs(L) != 0) return StructurePushInt(L, 0);
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = ScriptMethodStaff(L, "Staff.Flatten(...)", &doc);
  if (staff == nullptr || !ScriptChangeScore(doc)) return StructurePushInt(L, 0);
  PartitionHandle score = (*staff)->score;
  const int16_t head = GetIndexTeteGroupe(score, (*staff)->index);
  const int16_t last = GetIndexFinGroupe(score, (*staff)->index);
  PorteeHandle first = (*score)->staves[head];
  // Runs from the end down so that a deletion does not shift the indexes still to come: with head
  // 2 and last 4 it takes 4, then 3. For a staff on its own the loop does not run.
  for (int16_t i = last; i > head; --i) {
    PorteeHandle member = (*score)->staves[i];
    // The notes must be moved and the script symbols forgotten before SupprimePortee removes the
    // staff they belong to.
    StructureMoveNotes(member, first);
    ForgetStaffScriptSymbols(member, false);
    SupprimePortee(score, i, 0);
  }
  (*first)->joinToNext = 0;
  (*first)->groupRole = 0;
  RelieLiaisons(score);
  MajGroupesPortees(score);
  InvalideCalculsPartition(score, 1);
  return StructurePushInt(L, 0);
}

int ScriptStaffDuplicate(ScriptState* L) {
  if (StructureArgs(L) > 1) {
    ScriptErrorBadParamNumber("DuplicateStaff");
    return 0;
  }
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = ScriptMethodStaff(L, "Staff.Duplicate(...)", &doc);
  const bool detached = StructureArgs(L) == 1 && GetIntArg(L, 2) != 0;
  // A detached copy asks for access alone; an ordinary one goes through ScriptChangeScore.
  if (staff == nullptr || (detached ? CheckScoreAccess(doc) != 0 : !ScriptChangeScore(doc))) return 0;
  PorteeHandle copy = StructureDuplicate(doc, staff, detached);
  if (copy == nullptr) return 0;
  PushTaggedObject(L, ScriptTagStaff(), copy);
  return 1;
}

int ScriptStaffMoveBefore(ScriptState* L) {
  if (StructureArgs(L) != 1) {
    ScriptErrorBadParamNumber("MoveBefore");
    return 0;
  }
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = ScriptMethodStaff(L, "Staff.MoveBefore(...)", &doc);
  if (staff == nullptr || !ScriptChangeScore(doc)) return 0;
  PartitionHandle score = (*staff)->score;
  auto target = IsScriptHandleObject(L, 2) ? static_cast<PorteeHandle>(VSToPointer(L, 2)) : nullptr;
  // A staff that no longer belongs to a document counts as no target, which means a move to the
  // end.
  if (target != nullptr && FindScriptStaffDocument(target) == nullptr) target = nullptr;
  // A staff of another score names no place here.
  if (target != nullptr && (*target)->score != score) return 0;
  int32_t destination = (*score)->staffCount - 1;
  if (target != nullptr) {
    destination = (*target)->index;
    // The destination is counted as if the staff were already taken out: staff 1 before staff 4
    // goes to 3, while staff 4 before staff 1 goes to 1. A staff already standing before its
    // target gets its own index, and no move is made.
    if ((*staff)->index < destination) --destination;
    if (destination < 0) destination = 0;
  }
  if (destination != (*staff)->index) {
    DeplacePortee(score, staff, static_cast<int16_t>(destination));
    InvalideCalculsPartition(score, 1);
  }
  return 0;
}

int ScriptStaffDelete(ScriptState* L) {
  if (StructureArgs(L) != 0) {
    ScriptErrorBadParamNumber("DeleteStaff");
    return 0;
  }
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = ScriptMethodStaff(L, "Staff.Delete(...)", &doc);
  if (staff == nullptr || CheckScoreAccess(doc) != 0) return 0;
  // Read before the deletion, as the steps after it still need the score.
  PartitionHandle score = (*staff)->score;
  // A refused deletion returns before ScriptChangeScore and before the script's handles are
  // forgotten.
  if (SupprimePortee(score, (*staff)->index, 0) == 0) return 0;
  ScriptChangeScore(doc);
  ForgetStaffScriptSymbols(staff, true);
  ForgetScriptHandle(staff);
  RelieLiaisons(score);
  InvalideCalculsPartition(score, 1);
  return StructurePushInt(L, 1);
}

int ScriptStaffDeleteAllSymbols(ScriptState* L) {
  if (StructureArgs(L) != 0) {
    ScriptErrorBadParamNumber("DeleteAllSymbols");
    return 0;
  }
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = ScriptMethodStaff(L, nullptr, &doc);
  if (staff == nullptr || !ScriptChangeScore(doc)) return 0;
  VideSymbolesPortee(staff);
  InvalidateStaffSymbolPositions(staff);
  InvalideCalculsPartition((*staff)->score, 5);
  return 0;
}

int ScriptStaffTimeToSymbol(ScriptState* L) {
  if (StructureArgs(L) != 1) return 0;
  PorteeHandle staff = ScriptMethodStaff(L, nullptr, nullptr);
  if (staff == nullptr) return 0;
  const int32_t index = GetEvenementAtTemps(staff, GetIntArg(L, 2));
  // No symbol is pushed when the index lies outside the events or the event has no script id.
  if (index < 0 || index >= (*staff)->eventCount || GetSymbolScriptId(staff, index) == 0) return 0;
  PushScriptSymbol(L, staff, index);
  return 1;
}

// A null staff or an empty tag leaves *next as it was.
void ScriptCollectStaffTags(ScriptState* L, PorteeHandle staff, int kind, const char* tag, int32_t* next) {
  if (staff != nullptr && tag != nullptr && tag[0] != 0) StructureCollectTags(L, staff, static_cast<TagKind>(kind), tag, next);
}

bool ScriptClearStaffTags(PorteeHandle staff, int kind, bool dryRun) {
  return staff != nullptr && StructureClearTags(staff, static_cast<TagKind>(kind), dryRun);
}

// The returned position lets several staves fill one table: three matches from position 1 give 4,
// where the next staff goes on.
int32_t CollectSymbolsByTag(ScriptState* L, PorteeHandle staff, const char* tag, int32_t position) {
  ScriptCollectStaffTags(L, staff, static_cast<int>(TagKind::kSymbols), tag, &position);
  return position;
}
int32_t CollectPicturesByTag(ScriptState* L, PorteeHandle staff, const char* tag, int32_t position) {
  ScriptCollectStaffTags(L, staff, static_cast<int>(TagKind::kPictures), tag, &position);
  return position;
}
int32_t CollectOrnamentsByTag(ScriptState* L, PorteeHandle staff, const char* tag, int32_t position) {
  ScriptCollectStaffTags(L, staff, static_cast<int>(TagKind::kOrnaments), tag, &position);
  return position;
}
// These clear at once without calling ScriptChangeScore, unlike the script methods, so that is
// left to the caller.
int ClearSymbolTags(PorteeHandle staff) { return ScriptClearStaffTags(staff, static_cast<int>(TagKind::kSymbols), false) ? 1 : 0; }
int ClearPictureTags(PorteeHandle staff) { return ScriptClearStaffTags(staff, static_cast<int>(TagKind::kPictures), false) ? 1 : 0; }
int ClearOrnamentTags(PorteeHandle staff) { return ScriptClearStaffTags(staff, static_cast<int>(TagKind::kOrnaments), false) ? 1 : 0; }

int ScriptStaffSearchSymbolsByTag(ScriptState* L) { return StructureSearch(L, TagKind::kSymbols); }
int ScriptStaffSearchPicturesByTag(ScriptState* L) { return StructureSearch(L, TagKind::kPictures); }
int ScriptStaffSearchOrnamentsByTag(ScriptState* L) { return StructureSearch(L, TagKind::kOrnaments); }
int ScriptStaffClearTagSymbols(ScriptState* L) { return StructureClear(L, TagKind::kSymbols); }
int ScriptStaffClearTagPictures(ScriptState* L) { return StructureClear(L, TagKind::kPictures); }
int ScriptStaffClearTagOrnaments(ScriptState* L) { return StructureClear(L, TagKind::kOrnaments); }
