// The EngraverSetup script type (handle objects on an engraver settings record: a score's, or one
// a script made with NewEngraverSetup or CopyEngraverSetup, owned by its state until it is
// disposed or the state closes), with its read-only variant and five global functions.
#include <cstddef>
#include <cstring>
#include <vector>

#include <lua5.1/lua.hpp>

#include "engine/hooks/DialogHooks.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/ReglagesGraveurPartition.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "workspace/Workspace.h"

namespace {
// A record a script made, with the state that owns it.
struct EngraverSetupOwned {
  // The state is compared only as an address, to pick out the records to free when that state
  // closes.
  ScriptState* state;
  ReglagesGraveur* record;
};
struct EngraverSetupTypeState {
  // Both tags stay 0 until RegisterTypeEngraverSetup stores the ones it gets from NewScriptType.
  int32_t tag = 0;
  int32_t readOnlyTag = 0;
  std::vector<EngraverSetupOwned> owned;
};
EngraverSetupTypeState gEngraverSetupType;
// The table holds nothing but its closing entry, so the readable names of this type come from
// kEngraverSetupMembers alone.
ScriptMethodRecord gEngraverSetupMethods[] = {{"", nullptr, 0}};

// Frees the records owned by one state, or the whole list when state is null. The index stays put
// after an erase because the next entry slides into the freed place: with two matching entries,
// both are removed at position 0.
void FreeEngraverSetups(ScriptState* state) {
  auto& owned = gEngraverSetupType.owned;
  for (size_t i = 0; i < owned.size();) {
    if (state != nullptr && owned[i].state != state) {
      ++i;
      continue;
    }
    // The handle is forgotten while the address still belongs to this record; once it is disposed,
    // the allocator may give the same address to something else.
    ForgetScriptHandle(owned[i].record);
    IxelDisposePtr(reinterpret_cast<Ptr>(owned[i].record));
    owned.erase(owned.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
void ResetEngraverSetupType() {
  // The records go first: assigning a new type state empties the list, and with it the last
  // pointers by which they could be freed.
  FreeEngraverSetups(nullptr);
  gEngraverSetupType = EngraverSetupTypeState{};
  ResetScriptMethodTags(gEngraverSetupMethods);
}
[[maybe_unused]] const bool kEngraverSetupTypeReset = RegisterStateReset(StateLayer::kUpper, ResetEngraverSetupType);
void EngraverSetupCloseHook(ScriptState* state, bool) { FreeEngraverSetups(state); }

// The order is a contract with EngraverSetupWord and with the getter and setter. Positions 0 and
// 13 are the flags, 1 to 12 and 14 to 16 are 16-bit fields. A name inserted in the middle shifts
// the numbers, so the offsets and the tests on 0 and 13 must follow.
const char* const kEngraverSetupMembers[] = {
    "IsActive", "Whole", "Half", "Quarter", "Height", "Sixteenth", "ThirtySecond", "SixtyFourth", "Unbeam",
    "Before", "Grace", "Accidental", "Lyrics", "IsComputeBarScale", "SmallestBar", "BiggestBar", "EmptyBar", nullptr};
const char* const kEngraverSetupGlobals[] = {"CopyEngraverSetup", "DefaultEngraverSetup", "EditEngraverSetup",
                                             "NewEngraverSetup", "DisposeEngraverSetup", nullptr};

bool EngraverSetupOwnedRecord(const void* record) {
  for (const EngraverSetupOwned& o : gEngraverSetupType.owned)
    if (o.record == record) return true;
  return false;
}

// The record of a score of an open document; null when none is.
bool EngraverSetupScoreRecord(const void* record) {
  // The cap bounds the stack array and the loop, since the count returned is also checked against
  // it before an entry is read.
  constexpr int32_t kEngraverSetupMaxDocuments = 512;
  DocumentPartition* open[kEngraverSetupMaxDocuments];
  const int32_t count = DocumentsOuverts(open, kEngraverSetupMaxDocuments);
  for (int32_t d = 0; d < count && d < kEngraverSetupMaxDocuments; ++d)
    for (int16_t s = 0; s < open[d]->scoreCount; ++s)
      if (open[d]->scores != nullptr && open[d]->scores[s] != nullptr && &(*open[d]->scores[s])->engraverSettings == record)
        return true;
  return false;
}

// The live record of the object at index: one a script made and still owns, or a score's.
ReglagesGraveur* EngraverSetupAt(ScriptState* L, int index) {
  // The pointer is looked up by address before anything reads through it, so an object kept by a
  // script after its record is gone yields null here instead of a read of freed memory.
  if (!IsScriptHandleObject(L, index)) return nullptr;
  auto* record = static_cast<ReglagesGraveur*>(VSToPointer(L, index));
  if (record == nullptr || (!EngraverSetupOwnedRecord(record) && !EngraverSetupScoreRecord(record))) return nullptr;
  return record;
}
// The record of argument n when it is a writable EngraverSetup; null otherwise.
ReglagesGraveur* EngraverSetupArg(ScriptState* L, int n) {
  // The read-only variant carries another tag and therefore gives null, so the global functions
  // refuse it, even as the source of CopyEngraverSetup.
  return VSTag(L, n) == gEngraverSetupType.tag ? EngraverSetupAt(L, n) : nullptr;
}

// The place of member's 16-bit field in the packed record; null for the two flags.
uint8_t* EngraverSetupWord(ReglagesGraveur& r, int member) {
  // Entry member - 1 belongs to that member: "Quarter" is member 3 and takes kWords[2], noire. The
  // 0 in thirteenth place only keeps the later entries aligned; member 13 is turned away before
  // the table is read.
  static const size_t kWords[] = {
      offsetof(ReglagesGraveur, ronde),       offsetof(ReglagesGraveur, blanche),
      offsetof(ReglagesGraveur, noire),       offsetof(ReglagesGraveur, croche),
      offsetof(ReglagesGraveur, doubleCroche), offsetof(ReglagesGraveur, tripleCroche),
      offsetof(ReglagesGraveur, quadrupleCroche), offsetof(ReglagesGraveur, empennage),
      offsetof(ReglagesGraveur, avant),       offsetof(ReglagesGraveur, appogiature),
      offsetof(ReglagesGraveur, alteration),  offsetof(ReglagesGraveur, paroles),
      0,                                      offsetof(ReglagesGraveur, mesureMin),
      offsetof(ReglagesGraveur, mesureMax),   offsetof(ReglagesGraveur, mesureVide)};
  if (member < 1 || member > 16 || member == 13) return nullptr;
  return reinterpret_cast<uint8_t*>(&r) + kWords[member - 1];
}
// The bytes are copied because a field of a packed record may lie at an address an int16_t pointer
// must not use.
int16_t EngraverSetupGet(const uint8_t* at) {
  int16_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}
void EngraverSetupPut(uint8_t* at, int32_t value) {
  // Just the low 16 bits are kept, so 70000 would be stored as 4464.
  const auto v = static_cast<int16_t>(value);
  std::memcpy(at, &v, sizeof v);
}

// Returns the position in kEngraverSetupMembers, the member number that EngraverSetupWord expects,
// or -1 for an unknown name.
int EngraverSetupFind(const char* key) {
  for (int i = 0; kEngraverSetupMembers[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kEngraverSetupMembers[i])) return i;
  return -1;
}

ReglagesGraveur* EngraverSetupMake(ScriptState* L) {
  auto* record = reinterpret_cast<ReglagesGraveur*>(IxelNewPtrClear(sizeof(ReglagesGraveur), 0x6366656E));  // 'cfen'
  // Ownership is noted at once because EngraverSetupAt recognises a script's record only by its
  // presence in this list.
  if (record != nullptr) gEngraverSetupType.owned.push_back({L, record});
  return record;
}

// The new record is all zeros; a script that wants the default settings calls DefaultEngraverSetup
// on it. When memory runs out the script gets no result.
int VSNewEngraverSetup(ScriptState* L) {
  ReglagesGraveur* record = EngraverSetupMake(L);
  if (record == nullptr) return 0;
  PushTaggedObject(L, gEngraverSetupType.tag, record);
  return 1;
}

// Frees only a record a script made; a score's record or the null object is refused.
int VSDisposeEngraverSetup(ScriptState* L) {
  ReglagesGraveur* record = lua_gettop(L) == 1 ? EngraverSetupArg(L, 1) : nullptr;
  auto& owned = gEngraverSetupType.owned;
  for (size_t i = 0; record != nullptr && i < owned.size(); ++i)
    if (owned[i].record == record) {
      ForgetScriptHandle(record);
      IxelDisposePtr(reinterpret_cast<Ptr>(record));
      owned.erase(owned.begin() + static_cast<std::ptrdiff_t>(i));
      return 0;
    }
  // A score's record passes EngraverSetupArg but is not in the owned list, so the loop ends
  // without a match and arrives here, as a wrong argument count or a read-only object does.
  ScriptError("DisposeSetup : bad argument");
  return 0;
}

int VSDefaultEngraverSetup(ScriptState* L) {
  ReglagesGraveur* record = lua_gettop(L) == 1 ? EngraverSetupArg(L, 1) : nullptr;
  if (record == nullptr) {
    ScriptError("DefaultSetup : bad argument");
    return 0;
  }
  // This also works on a score's own record, whose settings are then replaced in place.
  InitReglagesGraveur(record);
  return 0;
}

int VSEditEngraverSetup(ScriptState* L) {
  ReglagesGraveur* record = lua_gettop(L) == 1 ? EngraverSetupArg(L, 1) : nullptr;
  if (record == nullptr) {
    ScriptError("EditSetup : bad argument");
    return 0;
  }
  // The dialog edits a copy: a cancelled one leaves the record as it was.
  ReglagesGraveur copy = *record;
  const bool ok = GetDialogHooks().reglagesGraveur(&copy);
  // The object is resolved again after the dialog, and the copy is written back only if it still
  // leads to the same live record.
  if (ok && EngraverSetupAt(L, 1) == record) *record = copy;
  lua_pushnumber(L, ok ? 1 : 0);
  return 1;
}

int VSCopyEngraverSetup(ScriptState* L) {
  ReglagesGraveur* from = lua_gettop(L) == 2 ? EngraverSetupArg(L, 1) : nullptr;
  ReglagesGraveur* to = from != nullptr ? EngraverSetupArg(L, 2) : nullptr;
  if (to == nullptr) {
    ScriptError("CopySetup : bad argument");
    return 0;
  }
  // Both arguments may name the same record, an overlap that memmove allows.
  std::memmove(to, from, sizeof *to);
  return 0;
}
}  // namespace

// Serves both variants: it goes through EngraverSetupAt, which does not look at the tag.
int VXGetValueEngraverSetup(ScriptState* L) {
  ReglagesGraveur* record = lua_gettop(L) >= 2 && lua_type(L, 2) == LUA_TSTRING ? EngraverSetupAt(L, 1) : nullptr;
  if (record == nullptr) {
    ScriptError("Deprecated EngraverSetup object");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = EngraverSetupFind(key);
  if (member >= 0) {
    const uint8_t* word = EngraverSetupWord(*record, member);
    // A null word means member 0 or 13, so the inner test has just the two flags to tell apart.
    lua_pushnumber(L, word != nullptr ? EngraverSetupGet(word) : member == 0 ? record->actif : record->adapteEchelle);
    return 1;
  }
  if (PushMethodByName(L, record, key, gEngraverSetupMethods)) return 1;
  ScriptError("Method '%s' is not part of object EngraverSetup", key);
  return 0;
}

// A malformed call ends in IxelCollapse and an unknown field in a script error, while a record
// that is no longer live is ignored without a message.
int VXSetValueEngraverSetup(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    IxelCollapse("VXSetValueEngraverSetup : bad argument");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = EngraverSetupFind(key);
  if (member < 0) {
    ScriptError("SetValue : Field '%s' unknown in EngraverSetup", key);
    return 0;
  }
  ReglagesGraveur* record = EngraverSetupAt(L, 1);
  if (record == nullptr) return 0;
  if (uint8_t* word = EngraverSetupWord(*record, member)) EngraverSetupPut(word, GetIntArg(L, 3));
  else (member == 0 ? record->actif : record->adapteEchelle) = GetBoolArg(L) != 0 ? 1 : 0;
  return 0;
}

// The two types share their getter and differ in the setter, where the read-only one has
// RefuseProtectedWrite. Each tag must exist before SetScriptNullGlobal uses it.
void RegisterTypeEngraverSetup(ScriptState* state) {
  lua_register(state, "CopyEngraverSetup", VSCopyEngraverSetup);
  lua_register(state, "DefaultEngraverSetup", VSDefaultEngraverSetup);
  lua_register(state, "EditEngraverSetup", VSEditEngraverSetup);
  lua_register(state, "NewEngraverSetup", VSNewEngraverSetup);
  lua_register(state, "DisposeEngraverSetup", VSDisposeEngraverSetup);
  gEngraverSetupType.tag = NewScriptType(state, VXGetValueEngraverSetup, VXSetValueEngraverSetup);
  SetScriptNullGlobal(state, gEngraverSetupType.tag, "EngraverSetup");
  gEngraverSetupType.readOnlyTag = NewScriptType(state, VXGetValueEngraverSetup, RefuseProtectedWrite);
  SetScriptNullGlobal(state, gEngraverSetupType.readOnlyTag, "EngraverSetupReadOnly");
  RegisterMethodTable(state, gEngraverSetupMethods);
  // Without this hook, records a script never disposed would outlive its state until the next
  // reset.
  AddScriptCloseHook(EngraverSetupCloseHook);
}

int32_t ScriptTagEngraverSetup() { return gEngraverSetupType.tag; }

void CollectKeywordsEngraverSetup(ScriptState*) {
  // The same list is given as readable and as writable, since the setter accepts each of these
  // members.
  CollectScriptTypeKeywords({gEngraverSetupType.tag, {kEngraverSetupMembers}, {kEngraverSetupMembers},
                             gEngraverSetupMethods, kEngraverSetupGlobals});
}
