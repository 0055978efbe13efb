// The Comment script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "engine/files/ProtectionDocument.h"
#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct CommentTypeState {
  int32_t tag = 0;
  int32_t readOnlyTag = 0;
};
CommentTypeState gCommentType;
ScriptMethodRecord gCommentMethods[] = {{"", nullptr, 0}};
void ResetCommentType() {
  gCommentType = CommentTypeState{};
  ResetScriptMethodTags(gCommentMethods);
}
[[maybe_unused]] const bool kCommentTypeReset = RegisterStateReset(StateLayer::kUpper, ResetCommentType);
int32_t CommentFrameTag() { return gCommentType.tag; }
const ScriptTypeFrame kCommentFrame = {"Comment", false, nullptr, nullptr, gCommentMethods, CommentFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 33's handle type: its tag and its null object "Comment" with its read-only
//   variant and an empty method table; no members, methods or global functions, so every read
//   raises the unmatched-name message and every write the unknown-field message; the keyword
//   collection records nothing.
int VXGetValueComment(ScriptState* state) { return ScriptFrameGet(state, kCommentFrame); }
int VXSetValueComment(ScriptState* state) { return ScriptFrameSet(state, kCommentFrame); }

// Least form: subsystem 33's handle type: its tag and its null object "Comment" with its read-only
//   variant and an empty method table; no members, methods or global functions, so every read
//   raises the unmatched-name message and every write the unknown-field message; the keyword
//   collection records nothing.
void RegisterTypeComment(ScriptState* state) {
  gCommentType.tag = NewScriptType(state, VXGetValueComment, VXSetValueComment);
  SetScriptNullGlobal(state, gCommentType.tag, "Comment");
  gCommentType.readOnlyTag = NewScriptType(state, VXGetValueComment, RefuseProtectedWrite);
  SetScriptNullGlobal(state, gCommentType.readOnlyTag, "CommentReadOnly");
  RegisterMethodTable(state, gCommentMethods);
}

int32_t ScriptTagComment(DocumentPartition* doc) {
  return doc != nullptr && IsEditionProtegee(doc, false) ? gCommentType.readOnlyTag : gCommentType.tag;
}
int32_t ScriptTagCommentReadOnly() { return gCommentType.readOnlyTag; }

// Least form: subsystem 33's handle type: its tag and its null object "Comment" with its read-only
//   variant and an empty method table; no members, methods or global functions, so every read
//   raises the unmatched-name message and every write the unknown-field message; the keyword
//   collection records nothing.
void CollectKeywordsComment(ScriptState*) {}
