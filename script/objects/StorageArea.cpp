// The StorageArea script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct StorageAreaTypeState {
  int32_t tag = 0;
};
StorageAreaTypeState gStorageAreaType;
ScriptMethodRecord gStorageAreaMethods[] = {{"", nullptr, 0}};
void ResetStorageAreaType() {
  gStorageAreaType = StorageAreaTypeState{};
  ResetScriptMethodTags(gStorageAreaMethods);
}
[[maybe_unused]] const bool kStorageAreaTypeReset = RegisterStateReset(StateLayer::kUpper, ResetStorageAreaType);
int32_t StorageAreaFrameTag() { return gStorageAreaType.tag; }
const ScriptTypeFrame kStorageAreaFrame = {"StorageArea", false, nullptr, nullptr, gStorageAreaMethods, StorageAreaFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValueStorageArea(ScriptState* state) { return ScriptFrameGet(state, kStorageAreaFrame); }
int VXSetValueStorageArea(ScriptState* state) { return ScriptFrameSet(state, kStorageAreaFrame); }

// Least form: the tag, the null-object globals and an empty method table; no members; its global functions are missing.
void RegisterTypeStorageArea(ScriptState* state) {
  gStorageAreaType.tag = NewScriptType(state, VXGetValueStorageArea, VXSetValueStorageArea);
  SetScriptNullGlobal(state, gStorageAreaType.tag, "Storage Area");
  RegisterMethodTable(state, gStorageAreaMethods);
}

int32_t ScriptTagStorageArea() { return gStorageAreaType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsStorageArea(ScriptState*) {}
