// The StavesGroup script type (element objects: slot 0 the score, slot 1 the group's index,
// -1 the list) and the Score method AddStavesGroup.
#include <cstddef>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/layout/GroupesPortees.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreMethods.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/StaffMembers.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "workspace/Workspace.h"

namespace {
// Lets scripts read, change, copy, delete and add the staff groups of a score. A script object
// holds just a score handle and a group index, so GroupAt resolves both again on each access, and
// an object whose score or group is gone finds nothing. Reads go from VXGetValueStavesGroup
// through GroupFind to GroupRead, writes from VXSetValueStavesGroup through GroupFind to
// GroupWrite. Changes first have to pass ScriptChangeScore for the owning document. The type tag
// is shared state: RegisterTypeStavesGroup must set it before an object is pushed.
struct StavesGroupTypeState {
  // Stays 0 until RegisterTypeStavesGroup stores the tag that NewScriptType returns.
  int32_t tag = 0;
};
StavesGroupTypeState gStavesGroupType;

// The open document whose current score is this one; null when none (the handle is not read).
DocumentPartition* GroupScoreDocument(PartitionHandle score) {
  // A null score is refused here, since a document without a current score would otherwise match
  // it.
  if (score == nullptr) return nullptr;
  DocumentPartition* open[512];
  const int32_t count = DocumentsOuverts(open, 512);
  // The second bound keeps the loop inside the array should the count returned exceed its 512
  // places.
  for (int32_t i = 0; i < count && i < 512; ++i)
    if (open[i]->currentScore == score) return open[i];
  return nullptr;
}

// The group the object at index names, with its score and document; null when gone.
GroupePortees* GroupAt(ScriptState* L, int index, PartitionHandle* score, DocumentPartition** doc) {
  // The handle stored in the object may be stale, so it is only compared with those of the open
  // documents until one matches. Nothing may dereference it before that.
  auto s = static_cast<PartitionHandle>(GetObjectArg(L, index, 0));
  DocumentPartition* owner = GroupScoreDocument(s);
  if (owner == nullptr) return nullptr;
  // Score and document are handed out before the index is examined. The list object (index -1)
  // therefore returns null yet still fills in its score, which VXGetValueStavesGroup relies on.
  if (score != nullptr) *score = s;
  if (doc != nullptr) *doc = owner;
  const auto n = static_cast<int16_t>(GetObjectSlot(L, index, 1));
  return n >= 0 ? GetGroupePortees(s, n) : nullptr;
}

int16_t GroupCount(PartitionHandle score) { return NbGroupesPortees((*score)->staffGroups); }

void GroupPush(ScriptState* L, PartitionHandle score, int32_t index) {
  // The index is 0-based, or -1 for the list. Objects store the position and not the group, so
  // after a deletion the same object may name another group.
  PushObjectTable(L, gStavesGroupType.tag, score, static_cast<intptr_t>(index));
}

int GroupDelete(ScriptState* L) {
  PartitionHandle score = nullptr;
  DocumentPartition* doc = nullptr;
  // The group is resolved before ScriptChangeScore is asked, so doc is never null there and a
  // vanished group does not reach the gate. Every refusal returns no value.
  if (lua_gettop(L) != 1 || GroupAt(L, 1, &score, &doc) == nullptr || !ScriptChangeScore(doc)) return 0;
  SupprimeGroupePortees(score, static_cast<int16_t>(GetSelfSlot(L, 1)));
  InvalideCalculsPartition(score, 2);
  return 0;
}

// CopyTo(other): the whole record over the other group's; 1 when copied.
int GroupCopyTo(ScriptState* L) {
  GroupePortees* from = lua_gettop(L) == 2 ? GroupAt(L, 1, nullptr, nullptr) : nullptr;
  DocumentPartition* dest = nullptr;
  // The tag of argument 2 is tested before its slots are read as a score and an index. The two
  // groups may belong to different scores; only the destination's document is asked for
  // permission, as the source is just read.
  GroupePortees* to = from != nullptr && VSTag(L, 2) == gStavesGroupType.tag ? GroupAt(L, 2, nullptr, &dest) : nullptr;
  if (to == nullptr || !ScriptChangeScore(dest)) {
    lua_pushinteger(L, 0);
    return 1;
  }
  // The record is copied whole, so the staff range, offsets and both titles with their styles go
  // along. Copying a group onto itself skips the move and still answers 1.
  if (to != from) std::memmove(to, from, sizeof *to);
  lua_pushinteger(L, 1);
  return 1;
}

// The row with the empty name ends the table. The same table serves registration, lookup, keywords
// and reset, so a new method needs only a row before that end.
ScriptMethodRecord gStavesGroupMethods[] = {
    {"Delete", GroupDelete, 0},
    {"CopyTo", GroupCopyTo, 0},
    {"", nullptr, 0},
};
// Puts the tag back to 0 and resets the tags kept in the method rows, so that nothing from an
// earlier registration is taken for current.
void ResetStavesGroupType() {
  gStavesGroupType = StavesGroupTypeState{};
  ResetScriptMethodTags(gStavesGroupMethods);
}
[[maybe_unused]] const bool kStavesGroupTypeReset = RegisterStateReset(StateLayer::kUpper, ResetStavesGroupType);

// The order must match the enum below, because GroupFind returns a position here that the switches
// use as an enum value. Next, Previous and Index come first since they are read-only; everything
// from Symbol on can be written.
const char* const kGroupMembers[] = {
    "Next", "Previous", "Index", "Symbol", "JoinMode", "AllowOnSingleStaff", "StaffBegin", "StaffEnd",
    "HorizontalOffset", "VerticalTopOffset", "VerticalBottomOffset", "Title", "TitleXOffset", "TitleYOffset",
    "TitleFont", "TitleFace", "TitleRGBColor", "TitleSize", "TitleRotation", "ShortTitle", "ShortTitleXOffset",
    "ShortTitleYOffset", "ShortTitleFont", "ShortTitleFace", "ShortTitleRGBColor", "ShortTitleSize",
    "ShortTitleRotation", nullptr};
// Font, face, colour and size must stay adjacent and in this order for both titles: the text style
// calls get the distance from the font entry, so kGShortSize - kGShortFont gives 3.
enum : int {
  kGNext, kGPrevious, kGIndex, kGSymbol, kGJoinMode, kGAllowSingle, kGStaffBegin, kGStaffEnd, kGHorizontal,
  kGTop, kGBottom, kGTitle, kGTitleX, kGTitleY, kGTitleFont, kGTitleFace, kGTitleColor, kGTitleSize,
  kGTitleRotation, kGShortTitle, kGShortX, kGShortY, kGShortFont, kGShortFace, kGShortColor, kGShortSize,
  kGShortRotation
};

// Returns the member's position, equal to its enum value, or -1 for an unknown name.
int GroupFind(const char* key) {
  for (int i = 0; kGroupMembers[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kGroupMembers[i])) return i;
  return -1;
}

int GroupPushInt(ScriptState* L, int32_t v) {
  lua_pushinteger(L, v);
  return 1;
}

int GroupPushStaff(ScriptState* L, PartitionHandle score, int16_t index) {
  // A group may hold a staff index that the score no longer has. Such an index pushes nothing
  // instead of reading past the staves.
  if (index < 0 || index >= (*score)->staffCount) return 0;
  PushTaggedObject(L, ScriptTagStaff(), (*score)->staves[index]);
  return 1;
}

// Returns the number of values pushed. The caller passes only positions from GroupFind, so the
// default case can stand for the last member, ShortTitleRotation.
int GroupRead(ScriptState* L, PartitionHandle score, int16_t n, const GroupePortees& g, int m) {
  switch (m) {
    case kGNext:
      // With 3 groups, n = 1 gives the group at 2, while n = 2 is the last and gives nothing.
      if (n + 1 >= GroupCount(score)) return 0;
      GroupPush(L, score, n + 1);
      return 1;
    case kGPrevious:
      if (n == 0) return 0;
      GroupPush(L, score, n - 1);
      return 1;
    // Scripts count from 1: the group stored at 0 reports Index 1, the same number that fetches it
    // from the list object.
    case kGIndex: return GroupPushInt(L, n + 1);
    case kGSymbol: return GroupPushInt(L, g.Symbol);
    case kGJoinMode: return GroupPushInt(L, g.JoinMode);
    case kGAllowSingle: return GroupPushInt(L, g.AllowOnSingleStaff != 0);
    case kGStaffBegin: return GroupPushStaff(L, score, g.StaffBegin);
    case kGStaffEnd: return GroupPushStaff(L, score, g.StaffEnd);
    case kGHorizontal: return GroupPushInt(L, g.HorizontalOffset);
    case kGTop: return GroupPushInt(L, g.VerticalTopOffset);
    case kGBottom: return GroupPushInt(L, g.VerticalBottomOffset);
    case kGTitle: PushStoredString(L, g.Title); return 1;
    case kGTitleX: return GroupPushInt(L, g.TitleXOffset);
    case kGTitleY: return GroupPushInt(L, g.TitleYOffset);
    case kGTitleFont: case kGTitleFace: case kGTitleColor: case kGTitleSize:
      // Turns the member into a style part from 0 to 3: TitleFont gives 0 and TitleSize gives 3.
      return ScriptReadTextStyle(L, g.TitleStyle, m - kGTitleFont);
    case kGTitleRotation: return GroupPushInt(L, g.TitleRotation);
    case kGShortTitle: PushStoredString(L, g.ShortTitle); return 1;
    case kGShortX: return GroupPushInt(L, g.ShortTitleXOffset);
    case kGShortY: return GroupPushInt(L, g.ShortTitleYOffset);
    case kGShortFont: case kGShortFace: case kGShortColor: case kGShortSize:
      return ScriptReadTextStyle(L, g.ShortTitleStyle, m - kGShortFont);
    default: return GroupPushInt(L, g.ShortTitleRotation);
  }
}

// StaffBegin, StaffEnd: the index of a live staff given as a Staff object.
void GroupWriteStaff(ScriptState* L, int16_t* field, const char* message) {
  // The tag is checked before the cast, so another kind of object never gets treated as a staff
  // handle. On failure the field keeps its old value.
  auto staff = VSTag(L, 3) == ScriptTagStaff() ? static_cast<PorteeHandle>(VSToPointer(L, 3)) : nullptr;
  if (staff == nullptr || FindScriptStaffDocument(staff) == nullptr) {
    ScriptError("%s", message);
    return;
  }
  *field = (*staff)->index;
}

// Reached only for members after kGIndex. The new value is the third stack argument, and the
// default case is ShortTitleRotation.
void GroupWrite(ScriptState* L, GroupePortees& g, int m) {
  const auto range = [&](int32_t lo, int32_t hi) { return static_cast<int16_t>(GetIntArgInRange(L, lo, hi)); };
  // The remainder keeps the sign of the value: 450 becomes 90 and -450 becomes -90, so the result
  // always fits 16 bits.
  const auto degrees = [&] { return static_cast<int16_t>(GetIntArg(L, 3) % 360); };
  switch (m) {
    case kGSymbol: g.Symbol = range(0, 5); break;
    case kGJoinMode: g.JoinMode = range(0, 2); break;
    case kGAllowSingle: g.AllowOnSingleStaff = GetBoolArg(L) ? 1 : 0; break;
    case kGStaffBegin: GroupWriteStaff(L, &g.StaffBegin, "StavesGroup.StaffBegin: nil staff"); break;
    case kGStaffEnd: GroupWriteStaff(L, &g.StaffEnd, "StavesGroup.StaffEnd: nil staff"); break;
    case kGHorizontal: g.HorizontalOffset = range(-9999, 9999); break;
    case kGTop: g.VerticalTopOffset = range(-9999, 9999); break;
    case kGBottom: g.VerticalBottomOffset = range(-9999, 9999); break;
    // The size passed is that of the field itself, which must therefore stay an array and not
    // become a pointer.
    case kGTitle: CopyStringArg(L, g.Title, sizeof g.Title); break;
    case kGTitleX: g.TitleXOffset = range(-1000, 1000); break;
    case kGTitleY: g.TitleYOffset = range(-1000, 1000); break;
    case kGTitleFont: case kGTitleFace: case kGTitleColor: case kGTitleSize:
      ScriptWriteTextStyle(L, g.TitleStyle, m - kGTitleFont);
      break;
    case kGTitleRotation: g.TitleRotation = degrees(); break;
    case kGShortTitle: CopyStringArg(L, g.ShortTitle, sizeof g.ShortTitle); break;
    case kGShortX: g.ShortTitleXOffset = range(-1000, 1000); break;
    case kGShortY: g.ShortTitleYOffset = range(-1000, 1000); break;
    case kGShortFont: case kGShortFace: case kGShortColor: case kGShortSize:
      ScriptWriteTextStyle(L, g.ShortTitleStyle, m - kGShortFont);
      break;
    default: g.ShortTitleRotation = degrees(); break;
  }
}
}  // namespace

int VXGetValueStavesGroup(ScriptState* L) {
  PartitionHandle score = nullptr;
  if (lua_gettop(L) != 2 || !IsScriptElementObject(L, 1)) {
    ScriptError("VXGetValueStavesGroup bad param number");
    return 0;
  }
  // The index is -1 for the list object, and it decides below whether a number or a name is a
  // valid key.
  const auto n = static_cast<int16_t>(GetSelfSlot(L, 1));
  GroupePortees* g = GroupAt(L, 1, &score, nullptr);
  // The score, not the group, is tested here: the list object has no group but must still answer
  // numbers.
  if (score == nullptr) return 0;
  if (IsNumberArg(L, 2)) {
    // Numbers index the list from 1, so key 1 gives group 0. A number used on a single group, or
    // one outside the count, gives nothing.
    const int32_t i = GetIntArg(L, 2) - 1;
    if (n != -1 || i < 0 || i >= GroupCount(score)) return 0;
    GroupPush(L, score, i);
    return 1;
  }
  if (g == nullptr || lua_type(L, 2) != LUA_TSTRING) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int m = GroupFind(key);
  if (m >= 0) {
    // GroupRead works on a local copy, so the values it pushes do not depend on the group's
    // storage staying where it is.
    const GroupePortees copy = *g;
    return GroupRead(L, score, n, copy, m);
  }
  // Members are tried first, then methods. The method value carries the score and index, from
  // which GroupAt finds the group again when it is called.
  if (PushMethodFromTables(L, key, gStavesGroupMethods, score, static_cast<intptr_t>(n))) return 1;
  ScriptError("Member '%s' is not part of 'StavesGroup' object type", key);
  return 0;
}

int VXSetValueStavesGroup(ScriptState* L) {
  char key[kScriptMemberKeySize];
  // The key is copied before the arguments are checked because the error message below names it.
  CopyScriptMemberKey(L, key);
  DocumentPartition* doc = nullptr;
  GroupePortees* g = lua_gettop(L) == 3 && IsScriptElementObject(L, 1) ? GroupAt(L, 1, nullptr, &doc) : nullptr;
  if (g == nullptr) {
    ScriptError("Field '%s' : deprecated 'StavesGroup' object.", key);
    return 0;
  }
  if (!ScriptChangeScore(doc)) return 0;
  const int m = GroupFind(key);
  // Positions 0 to 2 are read-only and -1 is unknown; both fall through to the refusal, whose last
  // argument tells the two apart.
  if (m > kGIndex) {
    GroupWrite(L, *g, m);
    InvalideCalculsPartition(doc->currentScore, 2);
    return 0;
  }
  ScriptRefuseMemberWrite(gStavesGroupType.tag, "StavesGroup", key, m >= 0);
  return 0;
}

// AddStavesGroup([symbol [, join [, first [, last [, title [, shortTitle [, offset]]]]]]]): the
// new group, outside the groups that already cover its staves.
int ScoreAddStavesGroup(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || !ScriptChangeScore(doc)) return 0;
  PartitionHandle score = doc->currentScore;
  const int n = lua_gettop(L);
  // Gives the index of a live Staff argument. A missing argument, another type or a staff that is
  // gone gives the fallback without an error.
  const auto staffIndex = [&](int arg, int16_t fallback) -> int16_t {
    if (n < arg || VSTag(L, arg) != ScriptTagStaff()) return fallback;
    auto staff = static_cast<PorteeHandle>(VSToPointer(L, arg));
    return staff != nullptr && FindScriptStaffDocument(staff) != nullptr ? (*staff)->index : fallback;
  };
  const int32_t symbol = n > 1 ? GetIntArg(L, 2) : 0;
  const int32_t join = n > 2 ? GetIntArg(L, 3) : 0;
  // A score without staves gives 0 here and not -1.
  const auto lastStaff = static_cast<int16_t>((*score)->staffCount > 0 ? (*score)->staffCount - 1 : 0);
  const int16_t last = staffIndex(5, lastStaff);
  int16_t first = staffIndex(4, 1);
  // Keeps the range from running backwards. With a single staff last is 0, so the default first of
  // 1 is lowered to 0.
  if (first > last) first = last;
  // lua_isstring also accepts numbers, so a numeric title is taken as its text.
  const char* title = n > 5 && lua_isstring(L, 6) ? lua_tostring(L, 6) : "";
  const char* shortTitle = n > 6 && lua_isstring(L, 7) ? lua_tostring(L, 7) : "";
  int32_t offset = 0;
  if (n > 7) {
    offset = GetIntArg(L, 8);
  } else {
    // Without an explicit offset, the new group goes beyond each group sharing at least one staff
    // with it, by 12 past a group of symbol 0 and 6 past the others. With overlapping groups at
    // offset 0 (symbol 0) and 12 (symbol 2), the candidates are 12 and 18, so 18 is used.
    for (int16_t i = 0; i < GroupCount(score); ++i) {
      const GroupePortees* g = GetGroupePortees(score, i);
      if (g->StaffBegin <= last && g->StaffEnd >= first && g->HorizontalOffset + (g->Symbol == 0 ? 12 : 6) > offset)
        offset = g->HorizontalOffset + (g->Symbol == 0 ? 12 : 6);
    }
  }
  // Out-of-range arguments are pulled to the nearest limit without an error: symbol 9 becomes 5
  // and a negative offset becomes 0.
  const auto clampTo = [](int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; };
  const int16_t index = AjouteGroupePortees(score, clampTo(symbol, 5), clampTo(join, 2), first, last,
                                            static_cast<int16_t>(clampTo(offset, 9999)), title, shortTitle);
  // A negative index means that no group was added, so there is nothing to recalculate or push.
  if (index < 0) return 0;
  InvalideCalculsPartition(score, 2);
  GroupPush(L, score, index);
  return 1;
}

// The Score's groups: the list object, the first group and their count.
int ScriptPushStavesGroups(ScriptState* L, DocumentPartition* doc, bool first) {
  PartitionHandle score = doc->currentScore;
  // Asking for the first group of a score without groups gives nothing, whereas the list object is
  // pushed even when it is empty.
  if (first && GroupCount(score) == 0) return 0;
  GroupPush(L, score, first ? 0 : -1);
  return 1;
}
int32_t ScriptNumberOfStavesGroups(DocumentPartition* doc) { return GroupCount(doc->currentScore); }

// Least form: subsystem 36's element type: its members and the methods `Delete` and `CopyTo`.
void RegisterTypeStavesGroup(ScriptState* state) {
  // The tag must be stored before scripts run, as GroupPush marks each object with it.
  gStavesGroupType.tag = NewScriptType(state, VXGetValueStavesGroup, VXSetValueStavesGroup);
  RegisterMethodTable(state, gStavesGroupMethods);
}

int32_t ScriptTagStavesGroup() { return gStavesGroupType.tag; }

void CollectKeywordsStavesGroup(ScriptState*) {
  // The second list starts at Symbol and so holds just the writable members; it depends on the
  // read-only ones staying first in kGroupMembers.
  CollectScriptTypeKeywords({gStavesGroupType.tag, {kGroupMembers}, {kGroupMembers + kGSymbol}, gStavesGroupMethods, nullptr});
}
