// The tag layer: per-state tags mapped to metatables, interned handle objects, element
// objects with inline slots, and the liveness registry of handle pointers.
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "script/engine/EngineState.h"
#include "toolkit/core/StateResets.h"

namespace {

// Gives C++ objects to Lua as tagged userdata and reads them back. Each type or method gets a
// numbered tag, per state, that stands for a metatable; a handle object carries one pointer and is
// interned per tag, while an element object carries its own copy of several slots. Tags are made
// first, the push functions then build blocks with them, and the getters go through ObjectBlockAt
// before touching a block. gLiveness is shared by all states and remembers which pushed pointers
// have since been forgotten.
struct HandleLiveness {
  std::unordered_map<const void*, bool> gone;  // pointer pushed -> forgotten since
  // Number of entries in gone that are true. Each flip of an entry must adjust it, because a count
  // of 0 lets lookups skip the map.
  size_t goneCount = 0;
  int openStates = 0;
  ScriptNameMatcher matcher = nullptr;
  ScriptNameMatcher memberMatcher = nullptr;
  ScriptKeywordLookup lookup = nullptr;
  // While set, ScriptFindMember goes on comparing after its first match.
  bool collecting = false;
};
HandleLiveness gLiveness;
void ResetLiveness() {
  gLiveness.gone.clear();
  gLiveness.goneCount = 0;
  gLiveness.matcher = nullptr;
  gLiveness.memberMatcher = nullptr;
  gLiveness.lookup = nullptr;
  gLiveness.collecting = false;
  // Stays across resets: openStates counts the states that are open.
}
[[maybe_unused]] const bool kLivenessReset = RegisterStateReset(StateLayer::kUpper, ResetLiveness);

// Makes both arrays long enough to index by tag. Capacity starts at 256 and doubles, so tag 256
// leads to 512.
bool GrowTagTables(ScriptStateRecord* rec, int32_t tag) {
  if (tag < rec->tagCapacity) return true;
  int32_t capacity = rec->tagCapacity > 0 ? rec->tagCapacity : 256;
  while (capacity <= tag) capacity *= 2;
  int* meta = static_cast<int*>(std::realloc(rec->metatableRefs, sizeof(int) * static_cast<size_t>(capacity)));
  if (meta == nullptr) return false;
  // Stored at once, since realloc may have moved the block and the old pointer is dead even if the
  // second call fails. The capacity is raised only when both arrays have grown.
  rec->metatableRefs = meta;
  int* intern = static_cast<int*>(std::realloc(rec->internRefs, sizeof(int) * static_cast<size_t>(capacity)));
  if (intern == nullptr) return false;
  rec->internRefs = intern;
  for (int32_t i = rec->tagCapacity; i < capacity; ++i) meta[i] = intern[i] = LUA_NOREF;
  rec->tagCapacity = capacity;
  return true;
}

// Equal means the same tag, the same count and identical slots. Lua asks only when the two are
// distinct userdata, so separately pushed copies of one element compare equal in a script.
int ElementEquals(lua_State* L) {
  VSObjectBlock* a = ObjectBlockAt(L, 1);
  VSObjectBlock* b = ObjectBlockAt(L, 2);
  bool same = a != nullptr && b != nullptr && a->tag == b->tag && a->count == b->count &&
              std::memcmp(a->slots, b->slots, sizeof(intptr_t) * static_cast<size_t>(a->count)) == 0;
  lua_pushboolean(L, same ? 1 : 0);
  return 1;
}

// A new tag with a metatable holding (name, function) pairs; 0 when memory fails.
int32_t NewTagWith(lua_State* L, const char* n1, lua_CFunction f1, const char* n2, lua_CFunction f2) {
  ScriptStateRecord* rec = StateRecord(L);
  const int32_t tag = rec->nextTag;
  // luaL_error does not return, so a failure here reaches the script as a Lua error and nextTag
  // keeps its value.
  if (!GrowTagTables(rec, tag)) luaL_error(L, "not enough memory");
  rec->nextTag = tag + 1;
  lua_createtable(L, 0, 5);
  if (f1 != nullptr) {
    lua_pushcfunction(L, f1);
    lua_setfield(L, -2, n1);
  }
  if (f2 != nullptr) {
    lua_pushcfunction(L, f2);
    lua_setfield(L, -2, n2);
  }
  // One closure is made on first use, kept in the registry and shared by every later metatable of
  // the state.
  if (rec->eqRef == LUA_NOREF) {
    lua_pushcfunction(L, ElementEquals);
    rec->eqRef = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, rec->eqRef);
  lua_setfield(L, -2, "__eq");
  // With this field set, getmetatable gives a script false instead of the real table.
  lua_pushboolean(L, 0);
  lua_setfield(L, -2, "__metatable");
  // luaL_ref pops the table, so the stack ends as it began.
  rec->metatableRefs[tag] = luaL_ref(L, LUA_REGISTRYINDEX);
  return tag;
}

// Pushes a new block of the tag with count slots (its metatable set); the block.
VSObjectBlock* NewBlock(lua_State* L, int32_t tag, int count, int element) {
  // The struct already holds one slot, so only the others add to the size: count 3 needs two more,
  // while 0 and 1 need none.
  const size_t size = sizeof(VSObjectBlock) + sizeof(intptr_t) * static_cast<size_t>(count > 1 ? count - 1 : 0);
  VSObjectBlock* block = static_cast<VSObjectBlock*>(lua_newuserdata(L, size));
  block->magic = kVSObjectMagic;
  block->tag = tag;
  block->count = count;
  block->element = element;
  // Gives slot 0 a defined value even for count 0. Further slots are undefined until the caller
  // fills them.
  block->slots[0] = 0;
  ScriptStateRecord* rec = StateRecord(L);
  // A tag outside the tables still yields a block carrying that number, but without a metatable.
  if (tag > 0 && tag < rec->tagCapacity && rec->metatableRefs[tag] != LUA_NOREF) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, rec->metatableRefs[tag]);
    lua_setmetatable(L, -2);
  }
  return block;
}

bool NameMatches(const char* key, const char* name) {
  if (gLiveness.matcher != nullptr) return gLiveness.matcher(key, name);
  return std::strcmp(key, name) == 0;
}

// Brings a pointer back to life when it is pushed again, as an address may be reused for a new
// object. If it was forgotten and goneCount was 1, the entry returns to false and the count to 0.
void MarkPushed(const void* pointer, bool created) {
  if (pointer == nullptr) return;
  if (created) {
    // emplace leaves an existing entry as it is, so an old "forgotten" mark is still there to be
    // seen and undone.
    auto [it, inserted] = gLiveness.gone.emplace(pointer, false);
    if (!inserted && it->second) {
      it->second = false;
      --gLiveness.goneCount;
    }
    return;
  }
  if (gLiveness.goneCount == 0) return;
  auto it = gLiveness.gone.find(pointer);
  if (it != gLiveness.gone.end() && it->second) {
    it->second = false;
    --gLiveness.goneCount;
  }
}

}  // namespace

// The one check that userdata is ours. The type test turns away light userdata, and the size test
// comes before the read of magic so that a smaller foreign block is not read past its end.
VSObjectBlock* ObjectBlockAt(ScriptState* state, int index) {
  if (lua_type(state, index) != LUA_TUSERDATA) return nullptr;
  if (lua_objlen(state, index) < sizeof(VSObjectBlock)) return nullptr;
  VSObjectBlock* block = static_cast<VSObjectBlock*>(lua_touserdata(state, index));
  return block->magic == kVSObjectMagic ? block : nullptr;
}

// Frees only the C arrays. The registry entries they refer to go when the state closes.
void ReleaseTagTables(ScriptStateRecord* record) {
  std::free(record->metatableRefs);
  std::free(record->internRefs);
  record->metatableRefs = record->internRefs = nullptr;
  record->tagCapacity = 0;
}

void CountOpenState(int delta) {
  gLiveness.openStates += delta;
  // With no state open, no script can hold a handle, so the remembered pointers are dropped.
  if (gLiveness.openStates <= 0) {
    gLiveness.openStates = 0;
    gLiveness.gone.clear();
    gLiveness.goneCount = 0;
  }
}

int32_t NewScriptType(ScriptState* state, ScriptFunction getter, ScriptFunction setter) {
  return NewTagWith(state, "__index", getter, "__newindex", setter);
}

int32_t NewScriptFunctionTag(ScriptState* state, ScriptFunction function) {
  return NewTagWith(state, "__call", function, nullptr, nullptr);
}

void RegisterMethodTable(ScriptState* state, ScriptMethodRecord* table) {
  if (table == nullptr) return;
  // The table ends at a record with an empty name. The tag is written into the record itself,
  // where the push functions find it later.
  for (ScriptMethodRecord* r = table; r->name[0] != 0; ++r) r->tag = NewScriptFunctionTag(state, r->function);
}

// Pushing one pointer twice with the same tag gives the same userdata as long as a script still
// holds it, so it also works as a table key.
void PushTaggedObject(ScriptState* state, int32_t tag, const void* pointer) {
  ScriptStateRecord* rec = StateRecord(state);
  if (tag <= 0 || tag >= rec->tagCapacity) {
    NewBlock(state, tag, 1, 0)->slots[0] = reinterpret_cast<intptr_t>(pointer);
    return;
  }
  if (rec->internRefs[tag] == LUA_NOREF) {
    lua_createtable(state, 0, 4);
    lua_createtable(state, 0, 1);
    // Weak values: the intern table alone does not keep an object alive, and the collector can
    // take it once scripts drop it.
    lua_pushliteral(state, "v");
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    rec->internRefs[tag] = luaL_ref(state, LUA_REGISTRYINDEX);
  }
  lua_rawgeti(state, LUA_REGISTRYINDEX, rec->internRefs[tag]);
  lua_pushlightuserdata(state, const_cast<void*>(pointer));
  lua_rawget(state, -2);
  if (!lua_isnil(state, -1)) {
    lua_remove(state, -2);
    MarkPushed(pointer, false);
    return;
  }
  lua_pop(state, 1);
  NewBlock(state, tag, 1, 0)->slots[0] = reinterpret_cast<intptr_t>(pointer);
  lua_pushlightuserdata(state, const_cast<void*>(pointer));
  lua_pushvalue(state, -2);
  // The stack is intern table, block, key, block, so -4 is the intern table. The set takes the
  // upper two, and the remove below leaves just the block.
  lua_rawset(state, -4);
  lua_remove(state, -2);
  MarkPushed(pointer, true);
}

// The pushed object has the method's tag, whose metatable has the function as __call, so calling
// it runs the method with this object as argument 1. The result is the number of values pushed,
// ready for a getter to return.
int PushMethodByName(ScriptState* state, const void* object, const char* name,
                     const ScriptMethodRecord* table) {
  if (table == nullptr || name == nullptr) return 0;
  for (const ScriptMethodRecord* r = table; r->name[0] != 0; ++r) {
    if (NameMatches(name, r->name)) {
      PushTaggedObject(state, r->tag, object);
      return 1;
    }
  }
  return 0;
}

void PushObjectSlots(ScriptState* state, int32_t tag, const intptr_t* slots, int count) {
  if (count < 0) count = 0;
  // Extra slots are dropped without an error, and a negative count becomes 0.
  if (count > kScriptMaxSlots) count = kScriptMaxSlots;
  // Made anew on every push and not interned; ElementEquals is what lets two copies compare equal.
  VSObjectBlock* block = NewBlock(state, tag, count, 1);
  for (int i = 0; i < count; ++i) block->slots[i] = slots[i];
}

int PushMethodFromSlots(ScriptState* state, const char* name, const ScriptMethodRecord* table,
                        const intptr_t* slots, int count) {
  if (table == nullptr || name == nullptr) return 0;
  for (const ScriptMethodRecord* r = table; r->name[0] != 0; ++r) {
    if (NameMatches(name, r->name)) {
      PushObjectSlots(state, r->tag, slots, count);
      return 1;
    }
  }
  return 0;
}

// Returns 0 for a handle object, a foreign value or a slot out of range, which looks the same as a
// stored 0. ScriptObjectSlotCount tells these apart.
intptr_t GetObjectSlot(ScriptState* state, int index, int slot) {
  VSObjectBlock* block = ObjectBlockAt(state, index);
  if (block == nullptr || block->element == 0 || slot < 0 || slot >= block->count) return 0;
  return block->slots[slot];
}

intptr_t GetSelfSlot(ScriptState* state, int slot) { return GetObjectSlot(state, 1, slot); }

void* GetObjectArg(ScriptState* state, int index, int slot) {
  return reinterpret_cast<void*>(GetObjectSlot(state, index, slot));
}

void* GetSelfObject(ScriptState* state, int slot) { return GetObjectArg(state, 1, slot); }

int ScriptObjectSlotCount(ScriptState* state, int index) {
  VSObjectBlock* block = ObjectBlockAt(state, index);
  return block != nullptr && block->element != 0 ? block->count : 0;
}

// 0 can stand for "no object" because tags are numbered from 1.
int32_t VSTag(ScriptState* state, int index) {
  VSObjectBlock* block = ObjectBlockAt(state, index);
  return block != nullptr ? block->tag : 0;
}

void* VSToPointer(ScriptState* state, int index) {
  VSObjectBlock* block = ObjectBlockAt(state, index);
  if (block == nullptr || block->element != 0) return nullptr;
  return reinterpret_cast<void*>(block->slots[0]);
}

bool IsScriptHandleObject(ScriptState* state, int index) {
  VSObjectBlock* block = ObjectBlockAt(state, index);
  return block != nullptr && block->element == 0;
}

bool IsScriptElementObject(ScriptState* state, int index) {
  VSObjectBlock* block = ObjectBlockAt(state, index);
  return block != nullptr && block->element != 0;
}

// To be called when the object behind the pointer goes away. A pointer without an entry is
// ignored, and a second call does not count twice.
void ForgetScriptHandle(const void* pointer) {
  if (pointer == nullptr) return;
  auto it = gLiveness.gone.find(pointer);
  if (it != gLiveness.gone.end() && !it->second) {
    it->second = true;
    ++gLiveness.goneCount;
  }
}

bool IsScriptHandleGone(const void* pointer) {
  if (pointer == nullptr || gLiveness.goneCount == 0) return false;
  auto it = gLiveness.gone.find(pointer);
  return it != gLiveness.gone.end() && it->second;
}

// Applies to handle objects alone; an element object gives false here whatever its slots hold.
bool IsScriptObjectUnavailable(ScriptState* state, int index) {
  return IsScriptHandleObject(state, index) && IsScriptHandleGone(VSToPointer(state, index));
}

void SetScriptMethodMatcher(ScriptNameMatcher matcher) { gLiveness.matcher = matcher; }
void SetScriptKeywordCollection(bool on) { gLiveness.collecting = on; }
bool IsScriptKeywordCollection() { return gLiveness.collecting; }

void SetScriptMemberMatcher(ScriptNameMatcher matcher) { gLiveness.memberMatcher = matcher; }

// The null checks belong to the default comparison; an installed matcher receives both pointers as
// they come.
bool ScriptMemberIs(const char* key, const char* name) {
  if (gLiveness.memberMatcher != nullptr) return gLiveness.memberMatcher(key, name);
  return key != nullptr && name != nullptr && std::strcmp(key, name) == 0;
}

// Index of the first match, or -1; names must end with a null pointer. While collecting, the loop
// goes on so that the matcher is called with every name, yet found keeps the first index: a match
// at 0 and another at 2 still give 0.
int ScriptFindMember(const char* const* names, const char* key) {
  int found = -1;
  for (int i = 0; names[i] != nullptr; ++i)
    if (ScriptMemberIs(key, names[i]) && found < 0) {
      found = i;
      if (!IsScriptKeywordCollection()) break;
    }
  return found;
}

bool ScriptMethodIs(const char* key, const char* name) { return key != nullptr && name != nullptr && NameMatches(key, name); }

void SetScriptKeywordLookup(ScriptKeywordLookup lookup) { gLiveness.lookup = lookup; }

// Without an installed lookup no name is known, so the answer is false.
bool IsScriptKnownKeyword(int32_t tag, const char* name, int kind, int access) {
  return gLiveness.lookup != nullptr && name != nullptr && gLiveness.lookup(tag, name, kind, access);
}

void ResetScriptMethodTags(ScriptMethodRecord* table) {
  if (table == nullptr) return;
  // 0 is never issued as a tag, so a method pushed before the table is registered again gets no
  // metatable and cannot be called.
  for (ScriptMethodRecord* r = table; r->name[0] != 0; ++r) r->tag = 0;
}
