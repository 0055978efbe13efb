// The BarSetting script type (element objects: slot 0 the staff, slot 1 the measure from 0, -1
// the staff's collection indexed by bar), resolved again against the staff's settings table at
// every access.
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/drawing/ObjetGraphique.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/SlotsObjets.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreElements.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/TextStyles.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/resources/IxelResources.h"

namespace {
// The tag is 0 until RegisterTypeBarSetting stores the real one. It marks BarSetting objects and
// also fills slot 0 of the clef, key and ornament objects made here, where
// ScriptResolveSettingsPlace compares it.
struct BarSettingTypeState {
  int32_t tag = 0;
};
BarSettingTypeState gBarSettingType;

// The order must follow the enum below, because the index found here is passed to BarSettingRead
// as the member number.
const char* const kBarSettingReadable[] = {"Next", "Previous", "Bar", "Color", "IsClefVisible", "IsKeyVisible",
                                           "IsTimeVisible", "Clef", "KeySignature", "NumberOfOrnaments",
                                           "Ornaments", "FirstOrnament", "LastOrnament", nullptr};
// These indices are the cases of BarSettingWrite and differ from the readable ones: Color is 0
// here and 3 above.
const char* const kBarSettingWritable[] = {"Color", "IsClefVisible", "IsKeyVisible", "IsTimeVisible", nullptr};
enum : int {
  kBSNext, kBSPrevious, kBSBar, kBSColor, kBSClefVisible, kBSKeyVisible, kBSTimeVisible, kBSClef, kBSKey,
  kBSOrnamentCount, kBSOrnaments, kBSFirstOrnament, kBSLastOrnament
};

// A repeating entry: not the first, no option word, the clef and key of the entry before it.
bool BarSettingRepeats(const PorteeDescription* e, int32_t i) {
  // The test on i comes first so that e[i - 1] stays inside the table. The caller keeps i below
  // the count. Neither option nor objectSlot takes part in the comparison.
  return i > 0 && e[i].flags == 0 && EgaliteClefs(&e[i].clef, &e[i - 1].clef) != 0 &&
         EgaliteArmures(&e[i].key, &e[i - 1].key) != 0;
}

// The staff of the element object at index, null when it was deleted or its document closed.
PorteeHandle BarSettingStaffAt(ScriptState* L, int index, DocumentPartition** doc) {
  // Slot 0 is a bare pointer that may outlive its staff, so it is looked up among the documents
  // before use. The caller's doc is written in both cases, null included.
  auto staff = static_cast<PorteeHandle>(GetObjectArg(L, index, 0));
  DocumentPartition* found = FindScriptStaffDocument(staff);
  if (doc != nullptr) *doc = found;
  return found != nullptr ? staff : nullptr;
}

// The entry in force at a measure (no stepping back), -1 for none or a measure out of range.
int32_t BarSettingInForce(PorteeHandle staff, int64_t measure) {
  // The range is tested before the cast, since a measure such as 40000 would turn into -25536 in
  // 16 bits. The -1 of a collection object is refused here too.
  if (measure < 0 || measure > INT16_MAX) return -1;
  return GetIndexReglageAtMesure(staff, static_cast<int16_t>(measure));
}

int32_t BarSettingOrnamentCount(PorteeHandle staff, const PorteeDescription& entry) {
  // A negative objectSlot means the entry has no object to carry ornaments, which counts as none.
  return entry.objectSlot >= 0 ? NbMarquesObjet(GetSlotPortee(staff, entry.objectSlot)) : 0;
}

// Slots are tag, staff, measure and ornament index, the first three in the places
// ScriptResolveSettingsPlace reads them. An index of -1 stands for the whole collection.
void BarSettingPushOrnament(ScriptState* L, PorteeHandle staff, int32_t measure, int32_t index) {
  PushObjectTable(L, ScriptTagOrnament(), static_cast<intptr_t>(gBarSettingType.tag), staff, static_cast<intptr_t>(measure),
                  static_cast<intptr_t>(index));
}

int BarSettingPushNumber(ScriptState* L, double v) {
  lua_pushnumber(L, v);
  return 1;
}

// Expects a staff whose table exists and an entry index already resolved by the caller. The result
// is the number of Lua values pushed, so 0 gives the script nothing. The measure is the object's
// own and can lie after entry.measure.
int BarSettingRead(ScriptState* L, PorteeHandle staff, int32_t measure, int32_t at, int member) {
  int32_t count = 0;
  const PorteeDescription* e = ScriptStaffSettings(staff, &count);
  const PorteeDescription& entry = e[at];
  switch (member) {
    case kBSNext: {
      // Repeating entries are skipped: with entries at bars 1, 5 and 9 where bar 5 repeats bar 1,
      // Next from bar 1 gives bar 9.
      int32_t i = at + 1;
      while (i < count && BarSettingRepeats(e, i)) ++i;
      if (i >= count) return 0;
      ScriptPushBarSetting(L, staff, e[i].measure);
      return 1;
    }
    case kBSPrevious: {
      // From entry 0 the search starts at -1, finds nothing and the script gets no value.
      const int32_t i = ScriptNextBarSettingEntry(staff, at - 1, -1);
      if (i < 0) return 0;
      ScriptPushBarSetting(L, staff, e[i].measure);
      return 1;
    }
    // Bars count from 0 in the table and from 1 in scripts. The entry's own bar is given, so an
    // object for bar 7 governed by an entry at bar 5 reports 5.
    case kBSBar: return BarSettingPushNumber(L, entry.measure + 1);
    case kBSColor: return BarSettingPushNumber(L, entry.option);
    // The visibility members are pushed as the numbers 1 and 0. Lua treats 0 as true, so a script
    // has to compare the value.
    case kBSClefVisible: return BarSettingPushNumber(L, (entry.flags & ReglageClef) != 0 ? 1 : 0);
    case kBSKeyVisible: return BarSettingPushNumber(L, (entry.flags & ReglageArmure) != 0 ? 1 : 0);
    case kBSTimeVisible: return BarSettingPushNumber(L, (entry.flags & ReglageSignature) != 0 ? 1 : 0);
    case kBSClef:
    case kBSKey:
      // The child object keeps the measure, not the entry index, so it can be resolved again after
      // entries have moved.
      PushObjectTable(L, member == kBSClef ? ScriptTagClef() : ScriptTagKeySignature(),
                      static_cast<intptr_t>(gBarSettingType.tag), staff, static_cast<intptr_t>(measure));
      return 1;
    case kBSOrnamentCount: return BarSettingPushNumber(L, BarSettingOrnamentCount(staff, entry));
    case kBSOrnaments: BarSettingPushOrnament(L, staff, measure, -1); return 1;
    default: {
      const int32_t marks = BarSettingOrnamentCount(staff, entry);
      // Stopping at zero keeps LastOrnament from pushing index -1, which would mean the
      // collection. With three ornaments, the first is index 0 and the last index 2.
      if (marks == 0) return 0;
      BarSettingPushOrnament(L, staff, measure, member == kBSFirstOrnament ? 0 : marks - 1);
      return 1;
    }
  }
}

int BarSettingFind(const char* const* names, const char* key) { return ScriptFindMember(names, key); }

// The entry a method's object (argument 1) resolves to, with its staff and document; -1 none.
int32_t BarSettingMethodEntry(ScriptState* L, PorteeHandle* staff, DocumentPartition** doc) {
  *staff = IsScriptElementObject(L, 1) ? BarSettingStaffAt(L, 1, doc) : nullptr;
  if (*staff == nullptr) return -1;
  // For a collection object the slot holds -1, which resolves to no entry, so methods that come
  // through here do nothing on a collection.
  return ScriptBarSettingEntry(*staff, GetObjectSlot(L, 1, 1));
}

// Works by making the entry a copy of the one before it and then compacting the table. Pushes 1
// when done and 0 when refused.
int BarSettingDelete(ScriptState* L) {
  PorteeHandle staff = nullptr;
  DocumentPartition* doc = nullptr;
  const int32_t i = lua_gettop(L) == 1 ? BarSettingMethodEntry(L, &staff, &doc) : -1;
  // Entry 0 is refused because it has no earlier entry to take its clef and key from.
  // ScriptChangeScore is asked last, once the entry is known to be usable.
  if (i <= 0 || !ScriptChangeScore(doc)) return BarSettingPushNumber(L, 0);
  int32_t count = 0;
  PorteeDescription* e = ScriptStaffSettings(staff, &count);
  // The repeats that follow took their clef and key from this entry. Left alone they would differ
  // from their new neighbour and appear as settings of their own. With clefs G, F, F, deleting
  // entry 1 rewrites entries 1 and 2 to G.
  int32_t j = i + 1;
  while (j < count && BarSettingRepeats(e, j)) ++j;
  for (int32_t k = i; k < j; ++k) {
    e[k].key = e[i - 1].key;
    e[k].clef = e[i - 1].clef;
    // Cleared flags are part of what makes an entry count as repeating.
    e[k].flags = 0;
  }
  // Compacting comes after the loop has made the run equal to entry i - 1, and the pointer e is
  // not used after it.
  CompacteReglagesPortee(staff);
  return BarSettingPushNumber(L, 1);
}

// Copies the first object's setting onto the second's. It pushes nothing, whether or not the copy
// took place.
int BarSettingCopyTo(ScriptState* L) {
  if (lua_gettop(L) != 2 || !IsScriptElementObject(L, 1) || VSTag(L, 2) != gBarSettingType.tag) return 0;
  PorteeHandle from = BarSettingStaffAt(L, 1, nullptr);
  DocumentPartition* doc = nullptr;
  // The document asked for is the target's, since the source is just read.
  PorteeHandle to = BarSettingStaffAt(L, 2, &doc);
  if (from == nullptr || to == nullptr) return 0;
  // Both places use the entry in force without stepping back over repeats, so a repeating entry
  // can itself be source or target. Collection objects give -1 and are refused below.
  const int32_t a = BarSettingInForce(from, GetObjectSlot(L, 1, 1));
  const int32_t b = BarSettingInForce(to, GetObjectSlot(L, 2, 1));
  if (a < 0 || b < 0 || !ScriptChangeScore(doc)) return 0;
  int32_t n = 0;
  // The source is taken by value, so it holds even when both entries belong to the same table or
  // are the same entry.
  const PorteeDescription source = ScriptStaffSettings(from, &n)[a];
  PorteeDescription& target = ScriptStaffSettings(to, &n)[b];
  // The measure and objectSlot are left out on purpose of the copy: the target stays at its bar
  // and keeps its own ornaments.
  target.key = source.key;
  target.clef = source.clef;
  target.flags = source.flags;
  target.option = source.option;
  return 0;
}

// AddOrnament([type [, x [, y [, colour [, invisible [, text [, font [, size [, face]]]]]]]]]).
int BarSettingAddOrnament(ScriptState* L) {
  PorteeHandle staff = nullptr;
  DocumentPartition* doc = nullptr;
  const int32_t i = BarSettingMethodEntry(L, &staff, &doc);
  if (i < 0 || !ScriptChangeScore(doc)) return 0;
  int32_t count = 0;
  // An entry gets its ornament object on first use. The table is fetched again after
  // AjouteObjetPortee because the pointer leads into a handle's block, which may move.
  if (ScriptStaffSettings(staff, &count)[i].objectSlot < 0) {
    const int16_t slot = AjouteObjetPortee(staff);
    if (slot < 0) return 0;
    ScriptStaffSettings(staff, &count)[i].objectSlot = slot;
  }
  MarqueRecord mark;
  // Arguments the script leaves out keep the zero set here, apart from the type, which starts at
  // 8.
  std::memset(&mark, 0, sizeof mark);
  mark.Type = 8;
  // The count includes the object itself, so the type is argument 2. A call with (3, 10) gives n =
  // 3 and sets Type to 3 and XOffset to 10.
  const int n = lua_gettop(L);
  if (n >= 2) mark.Type = static_cast<int16_t>(GetIntArg(L, 2));
  if (n >= 3) mark.XOffset = static_cast<int8_t>(GetIntArg(L, 3));
  if (n >= 4) mark.YOffset = static_cast<int8_t>(GetIntArg(L, 4));
  if (n >= 5) mark.Color = static_cast<int16_t>(GetIntArg(L, 5));
  if (n >= 6) mark.IsInvisible = static_cast<uint8_t>(GetIntArg(L, 6));
  if (n >= 7 && lua_isstring(L, 7)) {
    // strncpy adds no terminator when the text fills the limit, so the last byte is set by hand: a
    // text of 600 bytes keeps its first 511.
    std::strncpy(mark.zone.texte, GetStringArg(L, 7), 511);
    mark.zone.texte[511] = 0;
  }
  // Font and face need a real string, while the text above also accepts a number, which
  // lua_isstring counts as a string.
  if (n >= 8 && lua_type(L, 8) == LUA_TSTRING) GetFNum(GetPlainStringArg(L, 8), &mark.police);
  if (n >= 9) mark.Size = static_cast<uint8_t>(GetIntArg(L, 9));
  if (n >= 10 && lua_type(L, 10) == LUA_TSTRING) mark.Face = static_cast<int8_t>(FaceLettersToStyle(GetPlainStringArg(L, 10)));
  // The slot is read from the table once more, and a missing object becomes index -1 so that both
  // failures leave by the same return.
  ObjetPortee* o = GetSlotPortee(staff, ScriptStaffSettings(staff, &count)[i].objectSlot);
  const int32_t index = o != nullptr ? AjouteMarqueObjet(o, &mark) : -1;
  if (index < 0) return 0;
  BarSettingPushOrnament(L, staff, static_cast<int32_t>(GetObjectSlot(L, 1, 1)), index);
  return 1;
}

int BarSettingDeleteAllOrnaments(ScriptState* L) {
  PorteeHandle staff = nullptr;
  DocumentPartition* doc = nullptr;
  const int32_t i = lua_gettop(L) == 1 ? BarSettingMethodEntry(L, &staff, &doc) : -1;
  if (i < 0) return 0;
  int32_t count = 0;
  const int16_t slot = ScriptStaffSettings(staff, &count)[i].objectSlot;
  // An entry without an ornament object returns before ScriptChangeScore, so the score is not
  // touched for nothing.
  if (slot < 0 || !ScriptChangeScore(doc)) return 0;
  SupprimeGraphiquesEvenement(staff, slot);
  MarqueObjetLibre(staff, slot);
  // The slot number is needed by both calls above, so the entry lets go of it last. With -1 the
  // ornament count reads as 0 and AddOrnament makes a new object.
  ScriptStaffSettings(staff, &count)[i].objectSlot = -1;
  return 0;
}

// Method names are tried after the readable members, so a method sharing a member's name would be
// hidden by it.
ScriptMethodRecord gBarSettingMethods[] = {
    {"Delete", BarSettingDelete, 0},
    {"CopyTo", BarSettingCopyTo, 0},
    {"AddOrnament", BarSettingAddOrnament, 0},
    {"DeleteAllOrnaments", BarSettingDeleteAllOrnaments, 0},
    {"", nullptr, 0},
};
// Puts the tag and the method tags back together. RegisterTypeBarSetting has to run again before
// objects of this type can be made.
void ResetBarSettingType() {
  gBarSettingType = BarSettingTypeState{};
  ResetScriptMethodTags(gBarSettingMethods);
}
// The variable exists for its initialiser, which registers the reset during static initialisation.
[[maybe_unused]] const bool kBarSettingTypeReset = RegisterStateReset(StateLayer::kUpper, ResetBarSettingType);

void BarSettingWrite(ScriptState* L, PorteeDescription& entry, int member) {
  // Sets or clears one flag from the assigned value and leaves the other flags as they were.
  const auto bit = [&](int32_t b) {
    if (GetBoolArg(L) != 0) entry.flags |= b;
    else entry.flags &= ~b;
  };
  switch (member) {
    case 0: entry.option = static_cast<int16_t>(GetIntArgInRange(L, 0, 255)); break;
    case 1: bit(ReglageClef); break;
    case 2: bit(ReglageArmure); break;
    default: bit(ReglageSignature); break;
  }
}
}  // namespace

// The pointer leads into the block of the settings handle, so fetch it again after a call that may
// resize the table. On failure the result is null and the count 0; a null staff is accepted.
PorteeDescription* ScriptStaffSettings(PorteeHandle staff, int32_t* count) {
  *count = 0;
  if (staff == nullptr || (*staff)->settings == nullptr || (*staff)->settingsCount <= 0) return nullptr;
  // The count is limited to what the block can hold: a settingsCount of 12 with room for 10
  // entries gives 10.
  const int32_t held = IxelGetHandleSize((*staff)->settings) / static_cast<int32_t>(sizeof(PorteeDescription));
  *count = (*staff)->settingsCount < held ? (*staff)->settingsCount : held;
  return reinterpret_cast<PorteeDescription*>(*(*staff)->settings);
}

void ScriptPushBarSetting(ScriptState* state, PorteeHandle staff, int32_t measure) {
  PushObjectTable(state, gBarSettingType.tag, staff, static_cast<intptr_t>(measure));
}

// Finds the entry in force, then steps back to the start of its run. If entry 1 repeats entry 0, a
// measure under entry 1 resolves to 0. A staff without settings or a measure out of range gives
// -1.
int32_t ScriptBarSettingEntry(PorteeHandle staff, int32_t measure) {
  int32_t count = 0;
  const PorteeDescription* e = ScriptStaffSettings(staff, &count);
  int32_t i = count > 0 ? BarSettingInForce(staff, measure) : -1;
  while (i > 0 && BarSettingRepeats(e, i)) --i;
  return i;
}

// The search includes i itself and goes on by step, 1 forward or -1 back. A start outside the
// table gives -1.
int32_t ScriptNextBarSettingEntry(PorteeHandle staff, int32_t i, int32_t step) {
  int32_t count = 0;
  const PorteeDescription* e = ScriptStaffSettings(staff, &count);
  for (; i >= 0 && i < count; i += step)
    if (!BarSettingRepeats(e, i)) return i;
  return -1;
}

// Resolves the object in argument 1 of a clef, key or ornament taken from a BarSetting. A
// different tag in slot 0 is reported apart from a place that no longer exists, so the caller can
// tell them apart.
ScriptResolve ScriptResolveSettingsPlace(ScriptState* L, ScriptSettingsPlace* p) {
  if (!IsScriptElementObject(L, 1) || GetObjectSlot(L, 1, 0) != gBarSettingType.tag) return ScriptResolve::kWrongEmbedding;
  p->staff = static_cast<PorteeHandle>(GetObjectArg(L, 1, 1));
  p->doc = FindScriptStaffDocument(p->staff);
  const intptr_t measure = GetObjectSlot(L, 1, 2);
  int32_t count = 0;
  // The document is tested first, so a staff that was not found is not dereferenced by
  // ScriptStaffSettings.
  if (p->doc == nullptr || ScriptStaffSettings(p->staff, &count) == nullptr || measure < 0 || measure > INT16_MAX)
    return ScriptResolve::kStale;
  p->measure = static_cast<int32_t>(measure);
  p->entry = GetIndexReglageAtMesure(p->staff, static_cast<int16_t>(measure));
  return p->entry >= 0 ? ScriptResolve::kOk : ScriptResolve::kStale;
}

int VXGetValueBarSetting(ScriptState* L) {
  int32_t count = 0;
  PorteeHandle staff = lua_gettop(L) == 2 && IsScriptElementObject(L, 1) ? BarSettingStaffAt(L, 1, nullptr) : nullptr;
  // A null staff also yields no table, so this one test covers a wrong argument count, a wrong
  // object, a staff that is gone and an empty table.
  if (ScriptStaffSettings(staff, &count) == nullptr) {
    ScriptError("VXGetValueBarSetting bad param number");
    return 0;
  }
  const int64_t measure = GetObjectSlot(L, 1, 1);
  if (lua_type(L, 2) == LUA_TNUMBER) {
    // A numeric key is an index into the collection and gives nothing on a single BarSetting. Key
    // 5 becomes measure 4.
    if (measure != -1) return 0;
    const int64_t at = static_cast<int64_t>(GetIntArg(L, 2)) - 1;
    if (BarSettingInForce(staff, at) < 0) return 0;
    ScriptPushBarSetting(L, staff, static_cast<int32_t>(at));
    return 1;
  }
  if (measure < -1) return 0;
  // A collection object has measure -1 and ends with at = -1, so a string key on it leads to the
  // error below.
  const int32_t at = measure >= 0 && measure <= INT16_MAX ? ScriptBarSettingEntry(staff, static_cast<int32_t>(measure)) : -1;
  if (lua_type(L, 2) != LUA_TSTRING || at < 0) {
    ScriptError("Deprecated 'BarSetting' object");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = BarSettingFind(kBarSettingReadable, key);
  if (member >= 0) return BarSettingRead(L, staff, static_cast<int32_t>(measure), at, member);
  // The method is pushed with the object's own two slots, and resolves them again when it is
  // called.
  intptr_t slots[2] = {GetObjectSlot(L, 1, 0), GetObjectSlot(L, 1, 1)};
  if (PushMethodFromSlots(L, key, gBarSettingMethods, slots, 2)) return 1;
  ScriptError("Member '%s' is not part of 'BarSetting' object type", key);
  return 0;
}

int VXSetValueBarSetting(ScriptState* L) {
  char key[kScriptMemberKeySize];
  // The key is copied before the checks so that the error messages can name it.
  CopyScriptMemberKey(L, key);
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = lua_gettop(L) == 3 && IsScriptElementObject(L, 1) ? BarSettingStaffAt(L, 1, &doc) : nullptr;
  const int64_t measure = staff != nullptr ? GetObjectSlot(L, 1, 1) : -1;
  const int32_t at = measure >= 0 && measure <= INT16_MAX ? ScriptBarSettingEntry(staff, static_cast<int32_t>(measure)) : -1;
  if (at < 0) {
    ScriptError("Field '%s' : deprecated 'BarSetting' object.", key);
    return 0;
  }
  if (!ScriptChangeScore(doc)) return 0;
  const int member = BarSettingFind(kBarSettingWritable, key);
  if (member >= 0) {
    int32_t count = 0;
    // The table is fetched after ScriptChangeScore. The entry written is the start of the run, so
    // a change made through a later bar of that run applies from the run's first bar.
    BarSettingWrite(L, ScriptStaffSettings(staff, &count)[at], member);
    return 0;
  }
  // A name that can be read but not written gets a different message from an unknown one.
  if (BarSettingFind(kBarSettingReadable, key) >= 0 ||
      IsScriptKnownKeyword(gBarSettingType.tag, key, kKeywordKindMember, kKeywordAccessRead)) {
    ScriptErrorCannotSet("BarSetting", key);
    return 0;
  }
  ScriptError("Field '%s' of 'BarSetting' object type does not exist.", key);
  return 0;
}

void RegisterTypeBarSetting(ScriptState* state) {
  // The tag must be stored before any object is pushed, since ScriptPushBarSetting writes it into
  // each one.
  gBarSettingType.tag = NewScriptType(state, VXGetValueBarSetting, VXSetValueBarSetting);
  RegisterMethodTable(state, gBarSettingMethods);
}

int32_t ScriptTagBarSetting() { return gBarSettingType.tag; }

void CollectKeywordsBarSetting(ScriptState*) {
  CollectScriptTypeKeywords({gBarSettingType.tag, {kBarSettingReadable}, {kBarSettingWritable}, gBarSettingMethods, nullptr});
}

// InsertBarSetting(bar): the bar's entry made when it has none, its clef, key and time signature
// shown; its BarSetting, or nothing.
int ScriptStaffInsertBarSetting(ScriptState* L) {
  if (lua_gettop(L) < 2) return 0;
  auto staff = static_cast<PorteeHandle>(VSToPointer(L, 1));
  DocumentPartition* doc = FindScriptStaffDocument(staff);
  const int64_t measure = static_cast<int64_t>(GetIntArg(L, 2)) - 1;
  // The document test comes first, so the staff is dereferenced once it is known to belong to an
  // open document.
  if (doc == nullptr || measure < 0 || measure > INT16_MAX || (*staff)->score == nullptr) return 0;
  const auto m = static_cast<int16_t>(measure);
  if (!ScriptChangeScore(doc)) return 0;
  if (GetIndexReglagePorteeMesure(staff, m) < 0) {
    ClefRecord clef;
    ArmureRecord key;
    // The new entry takes the clef and key already valid at that bar, so inserting it does not
    // alter how the music reads.
    GetClefPortee(staff, m, &clef);
    GetArmurePortee(staff, m, &key);
    InsertToolAction((*staff)->score, staff, m, &key, &clef, 0, 7, 0, -1);
  }
  const int16_t at = GetIndexReglagePorteeMesure(staff, m);
  // The index is looked up again after the insertion, and a negative one means no entry was made.
  if (at < 0) return 0;
  int32_t count = 0;
  // An entry that already existed gets the flags too. With flags set, BarSettingRepeats is false
  // for it, so later accesses resolve to this entry and do not step back.
  ScriptStaffSettings(staff, &count)[at].flags = ReglageClef | ReglageArmure | ReglageSignature;
  ScriptPushBarSetting(L, staff, m);
  return 1;
}
