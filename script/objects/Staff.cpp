// The Staff script type (handle objects on a staff handle).
#include <lua5.1/lua.hpp>

#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SaisieCourante.h"
#include "engine/stafftypes/Ligatures.h"
#include "engine/stafftypes/PorteesChantees.h"
#include "script/SymbolesScript.h"
#include "script/objects/SymbolObjects.h"
#include "script/tools/KeywordDictionary.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreElements.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/StaffMembers.h"
#include "toolkit/core/StateResets.h"

namespace {
// The tag is 0 until RegisterTypeStaff fills it; ResetStaffType puts it back by assigning a fresh
// value.
struct StaffTypeState {
  int32_t tag = 0;
};
StaffTypeState gStaffType;

// The staff of the Staff object at index 1 and its open document; null when the staff is gone.
PorteeHandle StaffSelf(ScriptState* L, DocumentPartition** doc) {
  // The pointer is looked up before it is dereferenced, because a script can keep its object after
  // the staff is gone. The caller's doc is written in both cases and is null when the lookup
  // fails.
  auto staff = static_cast<PorteeHandle>(VSToPointer(L, 1));
  DocumentPartition* found = FindScriptStaffDocument(staff);
  if (doc != nullptr) *doc = found;
  return found != nullptr ? staff : nullptr;
}

// Brings a pitch into 0 to 127: 130 becomes 127 and -5 becomes 0. A note therefore never reaches
// InitSymbole with -1, the pitch that StaffInsertSymbol passes for a rest.
int32_t StaffClampPitch(int32_t pitch) { return pitch < 0 ? 0 : pitch > 127 ? 127 : pitch; }

// The staff of an insertion method called with its time and duration (0: the note-value
// palette's), its score passed through the write gate; null when the call stops.
PorteeHandle StaffInsertionStart(ScriptState* L, const char* name, int32_t* time, int32_t* duration) {
  if (lua_gettop(L) < 3) {
    ScriptErrorBadParamNumber(name);
    return nullptr;
  }
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = StaffSelf(L, &doc);
  // The staff is tested first, so a call on a gone staff ends without asking the write gate. On an
  // early return, time and duration stay as the caller set them.
  if (staff == nullptr || !ScriptChangeScore(doc)) return nullptr;
  *time = GetIntArg(L, 2);
  *duration = GetIntArg(L, 3);
  if (*duration == 0) *duration = GetDureeCourante();
  return staff;
}

// InsertNote(time, duration [, pitch [, limit]]) and InsertRest(time, duration [, limit]): the
// new Symbol, or nothing when the insertion failed.
int StaffInsertSymbol(ScriptState* L, bool rest) {
  const int n = lua_gettop(L);
  int32_t time = 0, duration = 0;
  PorteeHandle staff = StaffInsertionStart(L, rest ? "InsertRest" : "InsertNote", &time, &duration);
  if (staff == nullptr) return 0;
  // Arguments are counted with the object as the first. InsertNote(0, 240, 130, 1) gives n = 5, a
  // pitch of 127 and a limit that is on; with time and duration alone n is 3, the pitch is 60 and
  // the preference is left as it is.
  const int limitArg = rest ? 4 : 5;
  const int32_t pitch = rest ? -1 : n > 3 ? StaffClampPitch(GetIntArg(L, 4)) : 60;
  const bool hasLimit = n >= limitArg;
  const bool limit = hasLimit && GetIntArg(L, limitArg) != 0;
  // Nothing raises from here until the preference is restored.
  const bool saved = EditeMesureStrict();
  if (hasLimit) SetEditeMesureStrict(limit);
  EvenementRecord rec;
  InitSymbole(&rec, pitch, duration);
  const int32_t index = InsereSymboleAuTemps(staff, &rec, time, false, true, 1);
  // A staff of an accompaniment pattern has no score to invalidate. This and the restore precede
  // the test of index, so a failed insertion passes through them too.
  if ((*staff)->score != nullptr) InvalideCalculsPartition((*staff)->score, 5);
  SetEditeMesureStrict(saved);
  if (index < 0) return 0;
  if (!rest) {
    // the automatic stem rule over the note's chord and beam group, as a placed note gets
    int32_t first = index, end = index + 1;
    // The range starts as the new event alone, for index 7 from 7 up to but not including 8, and
    // is widened in place before the stems are set.
    ElargitPlageAuxGroupes(staff, &first, &end);
    HampesAutoPlage(staff, first, end);
  }
  InvalidateStaffSymbolPositions(staff);
  PushScriptSymbol(L, staff, index);
  return 1;
}
int StaffInsertNote(ScriptState* L) { return StaffInsertSymbol(L, false); }
int StaffInsertRest(ScriptState* L) { return StaffInsertSymbol(L, true); }

// OverlayNote(time, duration [, pitch [, mode]]): a further note of what sounds at the time.
int StaffOverlayNote(ScriptState* L) {
  const int n = lua_gettop(L);
  int32_t time = 0, duration = 0;
  PorteeHandle staff = StaffInsertionStart(L, "OverlayNote", &time, &duration);
  if (staff == nullptr) return 0;
  const int32_t asked = n > 3 ? GetIntArg(L, 4) : 60;
  // The raw pitch is tested before clamping: clamped first, -5 would become 0 and be overlaid as a
  // note instead of being refused.
  if (asked < 0) return 0;
  // Only the low byte of the mode counts, so 256 acts like 0 and selects InsereNoteDansAccord.
  // Without a mode the value is 1, which selects AjouteNoteAuTemps.
  const int32_t mode = n > 4 ? (GetIntArg(L, 5) & 0xFF) : 1;
  EvenementRecord rec;
  InitSymbole(&rec, StaffClampPitch(asked), duration);
  const int32_t index = mode != 0 ? AjouteNoteAuTemps(staff, &rec, time, mode != 0) : InsereNoteDansAccord(staff, &rec, time);
  if ((*staff)->score != nullptr) InvalideCalculsPartition((*staff)->score, 5);
  if (index < 0) return 0;
  InvalidateStaffSymbolPositions(staff);
  PushScriptSymbol(L, staff, index);
  return 1;
}

// GetIndexedSymbol(n): the Symbol of event n (from 1), or nothing.
int StaffGetIndexedSymbol(ScriptState* L) {
  if (lua_gettop(L) != 2) {
    ScriptErrorBadParamNumber("GetIndexedSymbol");
    return 0;
  }
  PorteeHandle staff = StaffSelf(L, nullptr);
  if (staff == nullptr) return 0;
  const int32_t index = GetIntArg(L, 2) - 1;
  // Script numbers start at 1 and event indexes at 0. On a staff of 8 events, 8 gives index 7 and
  // is accepted, while 0 gives -1 and 9 gives 8, so both return nothing.
  if (index < 0 || index >= (*staff)->eventCount) return 0;
  PushScriptSymbol(L, staff, index);
  return 1;
}

// One table serves registration, lookup by name, keyword collection and the reset. It is not const
// because the reset clears the tags kept in its entries. The entry with the empty name marks the
// end and must stay last.
ScriptMethodRecord gStaffMethods[] = {
    {"InsertNote", StaffInsertNote, 0},
    {"InsertRest", StaffInsertRest, 0},
    {"OverlayNote", StaffOverlayNote, 0},
    {"GetIndexedSymbol", StaffGetIndexedSymbol, 0},
    {"InsertBarSetting", ScriptStaffInsertBarSetting, 0},
    {"AddDynamic", ScriptStaffAddDynamic, 0},
    {"AddCurve", ScriptStaffAddCurve, 0},
    {"AddDiagram", ScriptStaffAddDiagram, 0},
    {"AddText", ScriptStaffAddText, 0},
    {"AddRule", ScriptStaffAddRule, 0},
    {"AddFXProcessor", ScriptStaffAddFXProcessor, 0},
    {"EditLyrics", ScriptStaffEditLyrics, 0},
    {"SetLyricsAtBar", ScriptStaffSetLyricsAtBar, 0},
    {"GetLyricsAtBar", ScriptStaffGetLyricsAtBar, 0},
    {"SetLyricAtTime", ScriptStaffSetLyricAtTime, 0},
    {"GetLyricAtTime", ScriptStaffGetLyricAtTime, 0},
    {"RemoveUnusedLyrics", ScriptStaffRemoveUnusedLyrics, 0},
    {"InsertLineInLyrics", ScriptStaffInsertLineInLyrics, 0},
    {"HideLineInLyrics", ScriptStaffHideLineInLyrics, 0},
    {"IsHideLineInLyrics", ScriptStaffIsHideLineInLyrics, 0},
    {"CompactLinesInLyrics", ScriptStaffCompactLinesInLyrics, 0},
    {"UnHideLinesInLyrics", ScriptStaffUnHideLinesInLyrics, 0},
    {"GetLyricsCellIndexAtTime", ScriptStaffGetLyricsCellIndexAtTime, 0},
    {"GetLyricsCellTime", ScriptStaffGetLyricsCellTime, 0},
    {"GetLyricsCellContent", ScriptStaffGetLyricsCellContent, 0},
    {"SetLyricsCellContent", ScriptStaffSetLyricsCellContent, 0},
    {"CreateLyricsArray", ScriptStaffCreateLyricsArray, 0},
    {"GetChordIndexAtTime", ScriptStaffGetChordIndexAtTime, 0},
    {"GetChordIndexAtBar", ScriptStaffGetChordIndexAtBar, 0},
    {"GetChordTime", ScriptStaffGetChordTime, 0},
    {"GetChordBar", ScriptStaffGetChordBar, 0},
    {"GetChordName", ScriptStaffGetChordName, 0},
    {"SetChordName", ScriptStaffSetChordName, 0},
    {"GetChordDiagram", ScriptStaffGetChordDiagram, 0},
    {"GetChordDiagramFromIndex", ScriptStaffGetChordDiagramFromIndex, 0},
    {"GetChordDiagramFromName", ScriptStaffGetChordDiagramFromName, 0},
    {"AddChordDiagram", ScriptStaffAddChordDiagram, 0},
    {"DeleteChordDiagrams", ScriptStaffDeleteChordDiagrams, 0},
    {"DuplicateChordDiagrams", ScriptStaffDuplicateChordDiagrams, 0},
    {"EditChordLine", ScriptStaffEditChordLine, 0},
    {"EditChordDisplay", ScriptStaffEditChordDisplay, 0},
    {"AddPicture", ScriptStaffAddPicture, 0},
    {"BeginRecord", ScriptStaffBeginRecord, 0},
    {"EndRecord", ScriptStaffEndRecord, 0},
    {"AddGraphicLine", ScriptStaffAddGraphicLine, 0},
    {"Split", ScriptStaffSplit, 0},
    {"MergeWithNext", ScriptStaffMergeWithNext, 0},
    {"Unmerge", ScriptStaffUnmerge, 0},
    {"Flatten", ScriptStaffFlatten, 0},
    {"Duplicate", ScriptStaffDuplicate, 0},
    {"MoveBefore", ScriptStaffMoveBefore, 0},
    {"Delete", ScriptStaffDelete, 0},
    {"DeleteAllSymbols", ScriptStaffDeleteAllSymbols, 0},
    {"TimeToSymbol", ScriptStaffTimeToSymbol, 0},
    {"SearchSymbolsByTag", ScriptStaffSearchSymbolsByTag, 0},
    {"SearchPicturesByTag", ScriptStaffSearchPicturesByTag, 0},
    {"SearchOrnamentsByTag", ScriptStaffSearchOrnamentsByTag, 0},
    {"ClearTagSymbols", ScriptStaffClearTagSymbols, 0},
    {"ClearTagPictures", ScriptStaffClearTagPictures, 0},
    {"ClearTagOrnaments", ScriptStaffClearTagOrnaments, 0},
    {"GetLocalTopMargin", ScriptStaffGetLocalTopMargin, 0},
    {"SetLocalTopMargin", ScriptStaffSetLocalTopMargin, 0},
    {"GetLocalRightMargin", ScriptStaffGetLocalRightMargin, 0},
    {"SetLocalRightMargin", ScriptStaffSetLocalRightMargin, 0},
    {"GetLocalLeftMargin", ScriptStaffGetLocalLeftMargin, 0},
    {"SetLocalLeftMargin", ScriptStaffSetLocalLeftMargin, 0},
    {"GetLocalBarNumberingYPosition", ScriptStaffGetLocalBarNumberingYPosition, 0},
    {"SetLocalBarNumberingYPosition", ScriptStaffSetLocalBarNumberingYPosition, 0},
    {"GetLocalBaseLine", ScriptStaffGetLocalBaseLine, 0},
    {"SetLocalBaseLine", ScriptStaffSetLocalBaseLine, 0},
    {"GetLocalHeight", ScriptStaffGetLocalHeight, 0},
    {"SetLocalHeight", ScriptStaffSetLocalHeight, 0},
    {"GetLocalLyricsYPosition", ScriptStaffGetLocalLyricsYPosition, 0},
    {"SetLocalLyricsYPosition", ScriptStaffSetLocalLyricsYPosition, 0},
    {"GetLocalChordYPosition", ScriptStaffGetLocalChordYPosition, 0},
    {"SetLocalChordYPosition", ScriptStaffSetLocalChordYPosition, 0},
    {"GetLocalLyricLineVisibility", ScriptStaffGetLocalLyricLineVisibility, 0},
    {"SetLocalLyricLineVisibility", ScriptStaffSetLocalLyricLineVisibility, 0},
    {"DeleteLocalMetrics", ScriptStaffDeleteLocalMetrics, 0},
    {"AdjustLocalMetrics", ScriptStaffAdjustLocalMetrics, 0},
    {"PlayNotes", ScriptStaffPlayNotes, 0},
    {"OutputLevel", ScriptStaffOutputLevel, 0},
    {"GetPage", ScriptStaffGetPage, 0},
    {"ApplyTransposingInstrument", ScriptStaffApplyTransposingInstrument, 0},
    {"ComputeBeam", ScriptStaffComputeBeam, 0},
    {"ComputeStemsDirection", ScriptStaffComputeStemsDirection, 0},
    {"CreateDefaultDrumRules", ScriptStaffCreateDefaultDrumRules, 0},
    {"EditDisplayMode", ScriptStaffEditDisplayMode, 0},
    {"EditBarNumbering", ScriptStaffEditBarNumbering, 0},
    {"EditTablature", ScriptStaffEditTablature, 0},
    {"VocalithVoiceKind", ScriptStaffVocalithVoiceKind, 0},
    {"LoadVocalithVoice", LoadVocalithVoice, 0},
    {"SaveVocalithVoice", SaveVocalithVoice, 0},
    {"ComputeOrnaments", ComputeOrnaments, 0},
    {"ComputeNotesCaptionAlongRules", ComputeNotesCaptionAlongRules, 0},
    {"SetDefaultTablature", SetDefaultTablature, 0},
    {"AddTablature", ScriptStaffAddTablature, 0},
    {"ComputePitchDisplayedHeight", ScriptStaffComputePitchDisplayedHeight, 0},
    {"", nullptr, 0},
};

// The positions are the case numbers in StaffRead: Title is at 3 and is read by case 3, so a
// change of order here needs the same change there. The null ends the list.
const char* const kStaffReadable[] = {"Index", "Next", "Previous", "Title", nullptr};

// A negative index means no neighbour and reads as nil; any other must be valid for the score's
// staves, as it is not checked here.
void StaffPushAt(ScriptState* L, PartitionHandle score, int32_t index) {
  if (index < 0) lua_pushnil(L);
  else PushTaggedObject(L, gStaffType.tag, (*score)->staves[index]);
}

bool StaffNeedsScore(PorteeHandle staff, const char* member) { return ScriptStaffNeedsScore(staff, member); }

int StaffRead(ScriptState* L, PorteeHandle staff, int member) {
  PartitionHandle score = (*staff)->score;
  switch (member) {
    case 0:
      lua_pushnumber(L, (*staff)->index + 1);
      return 1;
    case 1:
      if (!StaffNeedsScore(staff, "Next")) return 0;
      // The search starts beside this staff: for stored index 2, Next starts at 3 and Previous at
      // 1. The score is checked first, because a staff of an accompaniment pattern has none to
      // search.
      StaffPushAt(L, score, NextScriptStaffIndex(score, (*staff)->index + 1));
      return 1;
    case 2:
      if (!StaffNeedsScore(staff, "Previous")) return 0;
      StaffPushAt(L, score, PreviousScriptStaffIndex(score, (*staff)->index - 1));
      return 1;
    case 3:
      PushStoredString(L, (*staff)->name);
      return 1;
    default:
      return 0;
  }
}

int StaffFindMember(const char* key) {
  int found = -1;
  for (int i = 0; kStaffReadable[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kStaffReadable[i]) && found < 0) found = i;
  return found;
}

// The type's tag and the tags in the method table go back together, so that neither outlasts the
// other.
void ResetStaffType() {
  gStaffType = StaffTypeState{};
  ResetScriptMethodTags(gStaffMethods);
}
// The constant is not read; initializing it is what registers the reset when the program starts.
[[maybe_unused]] const bool kStaffTypeReset = RegisterStateReset(StateLayer::kUpper, ResetStaffType);
}  // namespace

// Serves methods that need a score. A gone staff gives null without an error from here; a staff of
// an accompaniment pattern also raises one naming label, unless label is null. Unlike StaffSelf,
// it writes doc only on success, so after null the caller's doc is unchanged.
PorteeHandle ScriptMethodStaff(ScriptState* L, const char* label, DocumentPartition** doc) {
  auto staff = static_cast<PorteeHandle>(VSToPointer(L, 1));
  DocumentPartition* found = staff != nullptr ? FindScriptStaffDocument(staff) : nullptr;
  if (found == nullptr) return nullptr;
  // The handle is dereferenced only after a document has been found for it, so this test must stay
  // behind the lookup.
  if ((*staff)->score == nullptr) {
    if (label != nullptr) ScriptError("'%s' cannot be used on a staff belonging to an accompaniment pattern", label);
    return nullptr;
  }
  if (doc != nullptr) *doc = found;
  return staff;
}

// The staff must be live, as it is dereferenced without a test. On false the error is already
// reported and the caller only has to stop.
bool ScriptStaffNeedsScore(PorteeHandle staff, const char* member) {
  if ((*staff)->score != nullptr) return true;
  ScriptError("'Staff.%s' cannot be used on a staff belonging to an accompaniment pattern", member);
  return false;
}

// Names are tried in a fixed order, this type's own members first and the methods last, so an
// earlier group hides the same name in a later one. A member's name is recognized before the staff
// is tested: a known member of a gone staff returns no result, while a misspelt one still raises
// the error.
int VXGetValueStaff(ScriptState* L) {
  if (lua_gettop(L) != 2 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXGetValueStaff bad param number");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  // A null or released staff reads nil.
  PorteeHandle staff = StaffSelf(L, nullptr);
  const int member = StaffFindMember(key);
  if (member >= 0) return staff != nullptr ? StaffRead(L, staff, member) : 0;
  if (IsScriptStaffDrawingMember(key)) return staff != nullptr ? ScriptStaffReadMember(L, staff, key) : 0;
  if (IsScriptStaffElementMember(key)) return staff != nullptr ? ScriptStaffReadElementMember(L, staff, key) : 0;
  if (IsScriptStaffChordMember(key)) return staff != nullptr ? ScriptStaffReadChordMember(L, staff, key) : 0;
  if (IsScriptStaffLinkMember(key)) return staff != nullptr ? ScriptStaffReadLinkMember(L, staff, key) : 0;
  // The object's raw pointer is passed, not the checked staff, so a gone staff does not stop the
  // lookup here. Testing the staff is then left to the method, as StaffInsertionStart does.
  if (PushMethodByName(L, VSToPointer(L, 1), key, gStaffMethods)) return 1;
  ScriptError("Member '%s' is not part of 'Staff' object type", key);
  return 0;
}

// Object, name and value are arguments 1 to 3, and no path returns a result. Unlike a read, a
// write to a gone staff is an error.
int VXSetValueStaff(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXSetValueStaff : bad argument");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  DocumentPartition* doc = nullptr;
  if (StaffSelf(L, &doc) == nullptr) {
    ScriptError("Deprecated 'Staff' object.");
    return 0;
  }
  // The gate comes before the name is examined, so even a write to an unknown member passes
  // through it first.
  if (!ScriptChangeScore(doc)) return 0;
  PorteeHandle staff = StaffSelf(L, nullptr);
  if (ScriptMemberIs(key, "Title")) {
    // The size of the name field bounds the copy. This path returns before the invalidation that
    // the other members get below.
    CopyStringArg(L, (*staff)->name, sizeof (*staff)->name);
    return 0;
  }
  if (ScriptStaffWriteMember(L, staff, key) || ScriptStaffWriteChordMember(L, staff, key) ||
      ScriptStaffWriteLinkMember(L, staff, key)) {
    if ((*staff)->score != nullptr) InvalideCalculsPartition((*staff)->score, 2);
    return 0;
  }
  // Reached when no writer took the name. A name known as readable gets the error that it cannot
  // be set, and any other falls through to the last one. The keyword lookup comes last, for
  // readable names that the tests before it do not recognize.
  if (StaffFindMember(key) >= 0 || IsScriptStaffDrawingMember(key) || IsScriptStaffElementMember(key) || IsScriptStaffChordMember(key) || IsScriptStaffLinkMember(key) || IsScriptKnownKeyword(gStaffType.tag, key, kKeywordKindMember, kKeywordAccessRead)) {
    ScriptErrorCannotSet("Staff", key);
    return 0;
  }
  ScriptError("Field '%s' of 'Staff' object type cannot be set.", key);
  return 0;
}

void RegisterTypeStaff(ScriptState* state) {
  // StaffPushAt puts this tag on the objects it pushes, so registration must come before any Staff
  // object is made.
  gStaffType.tag = NewScriptType(state, VXGetValueStaff, VXSetValueStaff);
  RegisterMethodTable(state, gStaffMethods);
}

int32_t ScriptTagStaff() { return gStaffType.tag; }

void CollectKeywordsStaff(ScriptState*) {
  static const char* const kTitle[] = {"Title", nullptr};
  // The tag must already be set, since the keywords are collected under it. Of the names in
  // kStaffReadable only Title is also listed as writable, matching the setter; the calls below add
  // the other groups of members.
  CollectScriptTypeKeywords({gStaffType.tag, {kStaffReadable}, {kTitle}, gStaffMethods, nullptr});
  CollectStaffMemberKeywords(gStaffType.tag);
  CollectStaffElementKeywords(gStaffType.tag);
  CollectStaffChordKeywords(gStaffType.tag);
  CollectStaffLinkKeywords(gStaffType.tag);
}
