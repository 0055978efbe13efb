// The BarAction script type (element objects: slot 0 the score document, slot 1 the index in the
// bar-action list of its current score, -1 the whole list), resolved at every access.
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/editing/ActionsMesure.h"
#include "engine/files/ActionsMesures.h"
#include "engine/files/Mesures.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreElements.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/TextStyles.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"

namespace {
// Exposes the bar actions of a score to scripts as objects that hold a document and an index
// instead of a pointer. Every access looks up the document's current score again and checks the
// index against its list, so an object that has gone out of range is reported, not followed. Reads
// and writes turn a key into a member number, then pass it to one switch for reading and one for
// writing. Changes ask ScriptChangeScore first. The type must be registered before objects are
// pushed, since its tag marks them and is kept in the state declared here.
struct BarActionTypeState {
  int32_t tag = 0;
};
BarActionTypeState gBarActionType;

// The order must match the enum below, because the index found for a name here is used directly as
// the member number. The null pointer ends the list.
const char* const kBarActionMembers[] = {
    "Next", "Previous", "Type", "Bar", "Text", "TextStyle", "TextXOffset", "TextYOffset", "BarlinePosition",
    "BarlineColorIndex", "TriggerType", "TriggerParameter", "Action", "ActionParameter", "ActionActivation", nullptr};
// Next and Previous must stay ahead of Type: the setter treats every member from Type on as
// writable, apart from TextStyle.
enum : int {
  kBANext, kBAPrevious, kBAType, kBABar, kBAText, kBATextStyle, kBATextX, kBATextY, kBABarlinePosition,
  kBABarlineColor, kBATriggerType, kBATriggerParameter, kBAAction, kBAActionParameter, kBAActivation
};
constexpr int32_t kBarActionPasses = 16;

// Filled anew for each call and owning nothing. An index of -1 stands for the whole list.
struct BarActionRef {
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  int32_t index = -1;
};

int32_t BarActionCount(PartitionHandle score) {
  if (score == nullptr || (*score)->barActions == nullptr || (*score)->barActionCount <= 0) return 0;
  // The stored count is not trusted beyond what the block can hold: a count of 5 with room for 3
  // records gives 3.
  const int32_t held = IxelGetHandleSize((*score)->barActions) / static_cast<int32_t>(sizeof(ActionMesure));
  return (*score)->barActionCount < held ? (*score)->barActionCount : held;
}
// Points into the handle's block, so the caller must have checked the count first and must not
// keep the pointer once the list may have been resized.
ActionMesure* BarActionList(PartitionHandle score) { return reinterpret_cast<ActionMesure*>(*(*score)->barActions); }

// The document of the object at `at` (false when it is closed or has no score) and its index.
bool BarActionDocument(ScriptState* L, int at, BarActionRef* r) {
  if (!IsScriptElementObject(L, at)) return false;
  r->doc = static_cast<DocumentPartition*>(GetObjectArg(L, at, 0));
  if (r->doc == nullptr || IsScoreDocumentClosed(r->doc) || r->doc->currentScore == nullptr) return false;
  // The score is whichever one the document shows now, so the same object follows a change of
  // current score.
  r->score = r->doc->currentScore;
  r->index = static_cast<int32_t>(GetObjectSlot(L, at, 1));
  return true;
}
// Stricter than BarActionDocument: it refuses the whole-list index -1 and any index past the end,
// so BarActionOf may follow it.
bool BarActionResolve(ScriptState* L, int at, BarActionRef* r) {
  return BarActionDocument(L, at, r) && r->index >= 0 && r->index < BarActionCount(r->score);
}
ActionMesure& BarActionOf(const BarActionRef& r) { return BarActionList(r.score)[r.index]; }

// The index is stored unchecked. It names a place in the list, so after an insertion or deletion
// the object may stand for another action.
void BarActionPush(ScriptState* L, DocumentPartition* doc, int32_t index) {
  PushObjectTable(L, gBarActionType.tag, doc, static_cast<intptr_t>(index));
}
int BarActionNumber(ScriptState* L, double v) {
  lua_pushnumber(L, v);
  return 1;
}

// The preset type an action reads as; -1 for none.
int32_t BarActionType(const ActionMesure& a) {
  // Indexed by Action: 9 reads as type 1 and 13 as type 3. The zeros at 0, 3 and 5 are not
  // reached, as those actions are settled before the lookup.
  static const int32_t kByAction[] = {0, 13, -1, 0, -1, 0, 14, 11, 12, 1, 2, 9, 10, 3, 4};
  if (a.Action < 0 || a.Action > 14) return -1;
  // For action 0, the record's own Type field decides the preset.
  if (a.Action == 0) {
    switch (a.Type) {
      case 1: return 5;
      case 2: return 8;
      case 3: return 6;
      case 4: return 7;
      case 9: return 21;
      default: return -1;
    }
  }
  // These two actions have one preset per activation: activation 1 gives 19 for action 3 and 20
  // for action 5.
  if (a.Action == 3 || a.Action == 5) {
    static const int32_t kCapo[] = {15, 19, 17}, kSegno[] = {16, 20, 18};
    if (a.ActionActivation < 0 || a.ActionActivation > 2) return -1;
    return a.Action == 3 ? kCapo[a.ActionActivation] : kSegno[a.ActionActivation];
  }
  return kByAction[a.Action];
}

int BarActionRead(ScriptState* L, const BarActionRef& r, const ActionMesure& a, int member) {
  switch (member) {
    case kBANext:
      // The last action has no Next and the first no Previous; both return no value, which a
      // script sees as nil.
      if (r.index + 1 >= BarActionCount(r.score)) return 0;
      BarActionPush(L, r.doc, r.index + 1);
      return 1;
    case kBAPrevious:
      if (r.index == 0) return 0;
      BarActionPush(L, r.doc, r.index - 1);
      return 1;
    case kBAType: return BarActionNumber(L, BarActionType(a));
    // Bars are stored from 0 and shown from 1, and the setter takes the 1 off again.
    case kBABar: return BarActionNumber(L, a.Bar + 1);
    case kBAText: {
      // The text is copied so that a terminator can be forced at its end, even if the stored field
      // is full.
      char text[sizeof a.Text];
      std::memcpy(text, a.Text, sizeof text);
      text[sizeof text - 1] = 0;
      lua_pushstring(L, text);
      return 1;
    }
    case kBATextStyle: PushTextStyleCopy(L, a.TextStyle); return 1;
    case kBATextX: return BarActionNumber(L, a.TextXOffset);
    case kBATextY: return BarActionNumber(L, a.TextYOffset);
    case kBABarlinePosition: return BarActionNumber(L, a.BarlinePosition);
    case kBABarlineColor: return BarActionNumber(L, a.BarlineColorIndex);
    case kBATriggerType: return BarActionNumber(L, a.TriggerType);
    case kBATriggerParameter: {
      // With trigger type 3 the parameter is a mask shown as 16 characters: entries 0 and 2 set
      // read "O-O" followed by 13 dashes. Other types read as a plain number.
      if (a.TriggerType != 3) return BarActionNumber(L, a.TriggerParameter);
      char flags[kBarActionPasses + 1];
      for (int i = 0; i < kBarActionPasses; ++i) flags[i] = a.TriggerMask[i] != 0 ? 'O' : '-';
      flags[kBarActionPasses] = 0;
      lua_pushstring(L, flags);
      return 1;
    }
    case kBAAction: return BarActionNumber(L, a.Action);
    case kBAActionParameter: return BarActionNumber(L, a.ActionParameter + 1);
    default: return BarActionNumber(L, a.ActionActivation);
  }
}

void BarActionWriteTrigger(ScriptState* L, ActionMesure& a) {
  // The current trigger type decides how the value is understood, so a script should set
  // TriggerType before TriggerParameter.
  if (a.TriggerType != 3) {
    a.TriggerParameter = static_cast<int16_t>(GetIntArgInRange(L, 0, 1000));
    return;
  }
  // Clearing first means that a short string switches the remaining passes off, and a value that
  // is not a string switches all of them off. Any character but '-' counts as on, and those past
  // the sixteenth are ignored.
  std::memset(a.TriggerMask, 0, sizeof a.TriggerMask);
  if (lua_type(L, 3) != LUA_TSTRING) return;
  size_t length = 0;
  const char* text = lua_tolstring(L, 3, &length);
  for (size_t i = 0; i < length && i < static_cast<size_t>(kBarActionPasses); ++i) a.TriggerMask[i] = text[i] != '-' ? 1 : 0;
}

// The caller must filter out Next, Previous and TextStyle: they have no case here and would fall
// into the default, overwriting ActionActivation.
void BarActionWrite(ScriptState* L, ActionMesure& a, int member) {
  const auto range = [&](int32_t lo, int32_t hi) { return GetIntArgInRange(L, lo, hi); };
  switch (member) {
    case kBAType: {
      // Setting the type replaces the whole record, including text, offsets and trigger, and keeps
      // just the bar. A script should therefore set Type before the other members. If no model
      // exists for the number, nothing changes.
      ActionMesure preset{};
      if (!ModeleActionMesure(range(1, 21), &preset)) return;
      preset.Bar = a.Bar;
      a = preset;
      break;
    }
    // Script bar 0 is accepted and stored as -1.
    case kBABar: a.Bar = static_cast<int16_t>(range(0, 9999) - 1); break;
    case kBAText: CopyStringArg(L, a.Text, 128); break;
    case kBATextX: a.TextXOffset = static_cast<int16_t>(range(-100, 100)); break;
    case kBATextY: a.TextYOffset = static_cast<int16_t>(range(-100, 100)); break;
    case kBABarlinePosition: a.BarlinePosition = range(0, 3); break;
    case kBABarlineColor: a.BarlineColorIndex = static_cast<uint8_t>(range(0, 255)); break;
    case kBATriggerType: a.TriggerType = range(0, 4); break;
    case kBATriggerParameter: BarActionWriteTrigger(L, a); break;
    case kBAAction: a.Action = range(0, 14); break;
    case kBAActionParameter: a.ActionParameter = static_cast<int16_t>(range(1, 1000) - 1); break;
    default: a.ActionActivation = range(0, 2); break;
  }
}

// Delete(): always 0, as the bar-action dialog's callers expect.
int BarActionDelete(ScriptState* L) {
  BarActionRef r;
  // The index is checked before the score is asked to change, so a stale object leaves the score
  // alone and still answers 0.
  if (lua_gettop(L) == 1 && BarActionResolve(L, 1, &r) && ScriptChangeScore(r.doc))
    SupprimeActionMesure(r.score, static_cast<int16_t>(r.index), false);
  return BarActionNumber(L, 0);
}

// CopyTo(target): every field but the bar copied over the target's.
int BarActionCopyTo(ScriptState* L) {
  BarActionRef from;
  BarActionRef to;
  // The tag test refuses other element objects, whose slots could look valid here.
  // ScriptChangeScore comes last, so a bad source or target does not touch the score.
  if (lua_gettop(L) != 2 || VSTag(L, 2) != gBarActionType.tag || !BarActionResolve(L, 1, &from) ||
      !BarActionResolve(L, 2, &to) || !ScriptChangeScore(to.doc))
    return 0;
  // A full copy is taken before the target's bar is put in, so the source record stays untouched:
  // copying from bar 4 to bar 9 leaves the result at bar 9.
  ActionMesure copy = BarActionOf(from);
  copy.Bar = BarActionOf(to).Bar;
  BarActionOf(to) = copy;
  return 0;
}

// The entry with an empty name ends the table.
ScriptMethodRecord gBarActionMethods[] = {
    {"Delete", BarActionDelete, 0},
    {"CopyTo", BarActionCopyTo, 0},
    {"", nullptr, 0},
};
// The type tag and the tags kept in the method table are cleared together, so neither outlives a
// reset.
void ResetBarActionType() {
  gBarActionType = BarActionTypeState{};
  ResetScriptMethodTags(gBarActionMethods);
}
[[maybe_unused]] const bool kBarActionTypeReset = RegisterStateReset(StateLayer::kUpper, ResetBarActionType);

int BarActionFind(const char* key) { return ScriptFindMember(kBarActionMembers, key); }
}  // namespace

int VXGetValueBarAction(ScriptState* L) {
  if (lua_gettop(L) != 2) {
    ScriptError("VXGetValueBarAction bad param number");
    return 0;
  }
  BarActionRef r;
  const bool found = BarActionDocument(L, 1, &r);
  if (found && lua_type(L, 2) == LUA_TNUMBER) {
    const int32_t n = GetIntArg(L, 2);
    // A number key works on the whole-list object alone and counts from 1: key 1 gives index 0. A
    // number outside the list gives no value, not an error.
    if (r.index != -1 || n < 1 || n > BarActionCount(r.score)) return 0;
    BarActionPush(L, r.doc, n - 1);
    return 1;
  }
  // Named members need a real index, so the whole-list object has none.
  if (!found || lua_type(L, 2) != LUA_TSTRING || r.index < 0 || r.index >= BarActionCount(r.score)) {
    ScriptError("Deprecated 'BarAction' object");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = BarActionFind(key);
  if (member >= 0) {
    // The record is copied out so that no reference into the list is held while Lua values are
    // being pushed.
    const ActionMesure copy = BarActionOf(r);
    return BarActionRead(L, r, copy, member);
  }
  // Methods are tried after the members, and get the document and index of this object.
  if (PushMethodFromTables(L, key, gBarActionMethods, r.doc, static_cast<intptr_t>(r.index))) return 1;
  ScriptError("Member '%s' is not part of 'BarAction' object type", key);
  return 0;
}

int VXSetValueBarAction(ScriptState* L) {
  char key[kScriptMemberKeySize];
  // The key is read before the argument count is checked because the error message names it.
  CopyScriptMemberKey(L, key);
  if (lua_gettop(L) != 3) {
    ScriptError("Field '%s' : deprecated 'BarAction' object.", key);
    return 0;
  }
  BarActionRef r;
  if (!BarActionResolve(L, 1, &r)) {
    ScriptError("Deprecated 'BarAction' object");
    return 0;
  }
  // Permission is asked before a reference to the record is taken. A refusal ends the write with
  // nothing changed.
  if (!ScriptChangeScore(r.doc)) return 0;
  const int member = BarActionFind(key);
  // The comparison drops an unknown key, which is negative, as well as Next and Previous.
  if (member >= kBAType && member != kBATextStyle) {
    BarActionWrite(L, BarActionOf(r), member);
    return 0;
  }
  // The last argument tells a known member that cannot be written from a name that does not exist.
  ScriptRefuseMemberWrite(gBarActionType.tag, "BarAction", key, member >= 0);
  return 0;
}

void RegisterTypeBarAction(ScriptState* state) {
  gBarActionType.tag = NewScriptType(state, VXGetValueBarAction, VXSetValueBarAction);
  RegisterMethodTable(state, gBarActionMethods);
}

int32_t ScriptTagBarAction() { return gBarActionType.tag; }

void CollectKeywordsBarAction(ScriptState*) {
  // This list must agree with the test in VXSetValueBarAction: every member except Next, Previous
  // and TextStyle.
  static const char* const kWritable[] = {"Type", "Bar", "Text", "TextXOffset", "TextYOffset", "BarlinePosition",
                                          "BarlineColorIndex", "TriggerType", "TriggerParameter", "Action",
                                          "ActionParameter", "ActionActivation", nullptr};
  CollectScriptTypeKeywords({gBarActionType.tag, {kBarActionMembers}, {kWritable}, gBarActionMethods, nullptr});
}

// InsertBarAction(bar, kind): the preset of the kind at the bar; its BarAction, or nothing.
int ScriptInsertBarAction(ScriptState* L, DocumentPartition* doc) {
  if (lua_gettop(L) != 3 || doc == nullptr || doc->currentScore == nullptr) return 0;
  // The subtraction is done in 64 bits, so even the lowest 32-bit value cannot overflow before the
  // range test.
  const int64_t bar = static_cast<int64_t>(GetIntArg(L, 2)) - 1;
  const int32_t kind = GetIntArg(L, 3);
  // Kind 0 is accepted here, although the Type member starts at 1. The change is requested last,
  // after every argument has passed.
  if (bar < 0 || bar > INT16_MAX || kind < 0 || kind > 21 || !ScriptChangeScore(doc)) return 0;
  PartitionHandle score = doc->currentScore;
  // The flag is false for kinds 2, 4, 10 and 13 to 20, and true for the others, such as 1, 3 and
  // 21.
  const bool firstHalf = kind != 2 && kind != 4 && kind != 10 && (kind < 13 || kind > 20);
  const int32_t index = AjouteActionMesureType(score, kind, static_cast<int32_t>(bar), firstHalf, true);
  // A negative index means nothing was added, so neither an object nor a recalculation follows.
  if (index < 0) return 0;
  BarActionPush(L, doc, index);
  RecalculeMesuresEtAffichage(score);
  return 1;
}
