// The RawTable script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct RawTableTypeState {
  int32_t tag = 0;
};
RawTableTypeState gRawTableType;
ScriptMethodRecord gRawTableMethods[] = {{"", nullptr, 0}};
void ResetRawTableType() {
  gRawTableType = RawTableTypeState{};
  ResetScriptMethodTags(gRawTableMethods);
}
[[maybe_unused]] const bool kRawTableTypeReset = RegisterStateReset(StateLayer::kUpper, ResetRawTableType);
int32_t RawTableFrameTag() { return gRawTableType.tag; }
const ScriptTypeFrame kRawTableFrame = {"RawTable", false, nullptr, nullptr, gRawTableMethods, RawTableFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 35's handle type: its tag and its null object "RawTable" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
int VXGetValueRawTable(ScriptState* state) { return ScriptFrameGet(state, kRawTableFrame); }
int VXSetValueRawTable(ScriptState* state) { return ScriptFrameSet(state, kRawTableFrame); }

// Least form: subsystem 35's handle type: its tag and its null object "RawTable" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
void RegisterTypeRawTable(ScriptState* state) {
  gRawTableType.tag = NewScriptType(state, VXGetValueRawTable, VXSetValueRawTable);
  SetScriptNullGlobal(state, gRawTableType.tag, "RawTable");
  RegisterMethodTable(state, gRawTableMethods);
}

int32_t ScriptTagRawTable() { return gRawTableType.tag; }

// Least form: subsystem 35's handle type: its tag and its null object "RawTable" and an empty
//   method table; no members, methods or global functions, so every read raises the unmatched-name
//   message and every write the unknown-field message; the keyword collection records nothing.
void CollectKeywordsRawTable(ScriptState*) {}
