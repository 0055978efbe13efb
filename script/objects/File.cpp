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

// Least form: subsystem 34's handle type: its tag and its null object "File" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
int VXGetValueFile(ScriptState* state) { return ScriptFrameGet(state, kFileFrame); }
int VXSetValueFile(ScriptState* state) { return ScriptFrameSet(state, kFileFrame); }

// Least form: subsystem 34's handle type: its tag and its null object "File" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
void RegisterTypeFile(ScriptState* state) {
  gFileType.tag = NewScriptType(state, VXGetValueFile, VXSetValueFile);
  SetScriptNullGlobal(state, gFileType.tag, "File");
  RegisterMethodTable(state, gFileMethods);
}

int32_t ScriptTagFile() { return gFileType.tag; }

// Least form: subsystem 34's handle type: its tag and its null object "File" and an empty method
//   table; no members, methods or global functions, so every read raises the unmatched-name message
//   and every write the unknown-field message; the keyword collection records nothing.
void CollectKeywordsFile(ScriptState*) {}
