// The StorageArea script type (handle objects on a Collection of items addressed by type and id).
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "script/objects/Application.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "workspace/Workspace.h"

namespace {
struct StorageAreaTypeState {
  int32_t tag = 0;
};
StorageAreaTypeState gStorageAreaType;

// The open document whose current score, or one of its staves, owns the store; null when none.
DocumentPartition* StorageAreaOwner(Collection store) {
  if (store == nullptr) return nullptr;
  DocumentPartition* open[512];
  const int32_t count = DocumentsOuverts(open, 512);
  for (int32_t i = 0; i < count && i < 512; ++i) {
    PartitionHandle score = open[i]->currentScore;
    if (score == nullptr) continue;
    if ((*score)->fichier.StorageArea == store) return open[i];
    for (int16_t s = 0; s < (*score)->staffCount; ++s)
      if ((*(*score)->staves[s])->collection == store) return open[i];
  }
  return nullptr;
}

// The live store of the method value at index 1, and its owning document (null for the
// application's); null for the global "Storage Area" or a store whose owner is gone.
Collection StorageAreaSelf(ScriptState* L, DocumentPartition** owner) {
  auto store = static_cast<Collection>(VSToPointer(L, 1));
  if (owner != nullptr) *owner = nullptr;
  if (store == nullptr || store == ScriptApplicationStorageArea()) return store;
  DocumentPartition* doc = StorageAreaOwner(store);
  if (owner != nullptr) *owner = doc;
  return doc != nullptr ? store : nullptr;
}

// A change to a store: a score's or staff's passes the score's write gate.
bool StorageAreaMayChange(Collection store, DocumentPartition* owner) {
  return store == ScriptApplicationStorageArea() || ScriptChangeScore(owner);
}

// A type argument: its first four bytes, the first the most significant; missing bytes 0.
OSType StorageAreaType(ScriptState* L, int n) {
  size_t length = 0;
  const char* text = lua_type(L, n) == LUA_TSTRING ? lua_tolstring(L, n, &length) : nullptr;
  OSType code = 0;
  for (size_t i = 0; i < 4; ++i)
    code = (code << 8) | (text != nullptr && i < length ? static_cast<uint8_t>(text[i]) : 0);
  return code;
}

void StorageAreaPushType(ScriptState* L, OSType code) {
  char text[4];
  size_t length = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((code >> shift) & 0xFF);
    if (c == 0) break;
    text[length++] = c;
  }
  lua_pushlstring(L, text, length);
}

int StorageAreaCountItems(ScriptState* L) {
  Collection store = StorageAreaSelf(L, nullptr);
  if (store == nullptr) return 0;
  lua_pushnumber(L, lua_gettop(L) >= 2 ? CountTaggedCollectionItems(store, StorageAreaType(L, 2))
                                       : CountCollectionItems(store));
  return 1;
}

int StorageAreaGetIndexedItemInfo(ScriptState* L) {
  Collection store = StorageAreaSelf(L, nullptr);
  if (store == nullptr) return 0;
  if (lua_gettop(L) == 2) {
    OSType code = 0;
    int32_t id = 0;
    if (GetIndexedCollectionItemInfo(store, static_cast<int32_t>(lua_tonumber(L, 2)), &code, &id, nullptr, nullptr) != 0)
      return 0;
    StorageAreaPushType(L, code);
    lua_pushnumber(L, id);
    return 2;
  }
  if (lua_gettop(L) != 3) return 0;
  int32_t id = 0;
  if (GetTaggedCollectionItemInfo(store, StorageAreaType(L, 2), static_cast<int32_t>(lua_tonumber(L, 3)), &id,
                                  nullptr, nullptr, nullptr) != 0)
    return 0;
  lua_pushnumber(L, id);
  return 1;
}

// StoreItem(type, id, data): the item made or replaced with every byte of data; without data
// the item is removed.
int StorageAreaStoreItem(ScriptState* L) {
  DocumentPartition* owner = nullptr;
  Collection store = StorageAreaSelf(L, &owner);
  if (store == nullptr || lua_gettop(L) < 3) return 0;
  const OSType code = StorageAreaType(L, 2);
  const auto id = static_cast<int32_t>(lua_tonumber(L, 3));
  if (lua_gettop(L) < 4) {
    if (StorageAreaMayChange(store, owner)) RemoveCollectionItem(store, code, id);
    return 0;
  }
  if (lua_type(L, 4) != LUA_TSTRING || !StorageAreaMayChange(store, owner)) return 0;
  size_t length = 0;
  const char* data = lua_tolstring(L, 4, &length);
  AddCollectionItem(store, code, id, static_cast<int32_t>(length), data);
  return 0;
}

// RetrieveItem(type, id): the item's bytes whole (zero bytes included); nothing when absent.
int StorageAreaRetrieveItem(ScriptState* L) {
  Collection store = StorageAreaSelf(L, nullptr);
  if (store == nullptr || lua_gettop(L) != 3) return 0;
  const OSType code = StorageAreaType(L, 2);
  const auto id = static_cast<int32_t>(lua_tonumber(L, 3));
  int32_t size = 0;
  if (GetCollectionItemInfo(store, code, id, nullptr, &size, nullptr) != 0 || size < 0) return 0;
  Ptr data = IxelNewPtr(size + 1, 0x69617372);  // 'iasr'
  if (data == nullptr) return 0;
  int32_t got = size;
  if (size > 0 && GetCollectionItem(store, code, id, &got, data) != 0) got = 0;
  // A copy on the Lua stack first: the block is released before anything can raise.
  lua_pushlstring(L, data, static_cast<size_t>(got < size ? got : size));
  IxelDisposePtr(data);
  return 1;
}

ScriptMethodRecord gStorageAreaMethods[] = {
    {"CountItems", StorageAreaCountItems, 0},
    {"GetIndexedItemInfo", StorageAreaGetIndexedItemInfo, 0},
    {"StoreItem", StorageAreaStoreItem, 0},
    {"RetrieveItem", StorageAreaRetrieveItem, 0},
    {"", nullptr, 0},
};

void ResetStorageAreaType() {
  gStorageAreaType = StorageAreaTypeState{};
  ResetScriptMethodTags(gStorageAreaMethods);
}
[[maybe_unused]] const bool kStorageAreaTypeReset = RegisterStateReset(StateLayer::kUpper, ResetStorageAreaType);
}  // namespace

int VXGetValueStorageArea(ScriptState* L) {
  if (lua_gettop(L) < 2 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXGetValueStorageArea");
    return 0;
  }
  // The global "Storage Area" gives its methods too; they do nothing.
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  if (PushMethodByName(L, VSToPointer(L, 1), key, gStorageAreaMethods)) return 1;
  ScriptError("Method '%s' is not part of StorageArea object", key);
  return 0;
}

int VXSetValueStorageArea(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    IxelCollapse("VXSetValueStorageArea : bad argument");
    return 0;
  }
  if (VSToPointer(L, 1) == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  ScriptError("SetValue : Field '%s' unknown in StrTitre", key);
  return 0;
}

// The Score's StorageArea member: the score's store, made empty on first use.
int ScriptPushScoreStorageArea(ScriptState* L, DocumentPartition* doc) {
  PartitionHandle score = doc->currentScore;
  if ((*score)->fichier.StorageArea == nullptr) (*score)->fichier.StorageArea = NewCollection();
  if ((*score)->fichier.StorageArea == nullptr) return 0;
  PushTaggedObject(L, gStorageAreaType.tag, (*score)->fichier.StorageArea);
  return 1;
}

void RegisterTypeStorageArea(ScriptState* state) {
  gStorageAreaType.tag = NewScriptType(state, VXGetValueStorageArea, VXSetValueStorageArea);
  SetScriptNullGlobal(state, gStorageAreaType.tag, "Storage Area");
  RegisterMethodTable(state, gStorageAreaMethods);
}

int32_t ScriptTagStorageArea() { return gStorageAreaType.tag; }

void CollectKeywordsStorageArea(ScriptState*) {
  CollectScriptTypeKeywords({gStorageAreaType.tag, {nullptr}, {nullptr}, gStorageAreaMethods, nullptr});
}
