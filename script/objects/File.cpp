// The File script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct FileTypeState {
  int32_t tag = 0;
};
FileTypeState gFileType;
ScriptMethodRecord gFileMethods[] = {{"", nullptr, 0}};
void ResetFileType() {
  gFileType = FileTypeState{};
  ResetScriptMethodTags(gFileMethods);
}
[[maybe_unused]] const bool kFileTypeReset = RegisterStateReset(StateLayer::kUpper, ResetFileType);
int32_t FileFrameTag() { return gFileType.tag; }
const ScriptTypeFrame kFileFrame = {"File", false, nullptr, nullptr, gFileMethods, FileFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValueFile(ScriptState* state) { return ScriptFrameGet(state, kFileFrame); }
int VXSetValueFile(ScriptState* state) { return ScriptFrameSet(state, kFileFrame); }

// Least form: the tag, the null-object globals and an empty method table; no members; its global functions are missing.
void RegisterTypeFile(ScriptState* state) {
  gFileType.tag = NewScriptType(state, VXGetValueFile, VXSetValueFile);
  SetScriptNullGlobal(state, gFileType.tag, "File");
  RegisterMethodTable(state, gFileMethods);
}

int32_t ScriptTagFile() { return gFileType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsFile(ScriptState*) {}
