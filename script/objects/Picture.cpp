// The Picture script type (element objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct PictureTypeState {
  int32_t tag = 0;
};
PictureTypeState gPictureType;
ScriptMethodRecord gPictureMethods[] = {{"", nullptr, 0}};
void ResetPictureType() {
  gPictureType = PictureTypeState{};
  ResetScriptMethodTags(gPictureMethods);
}
[[maybe_unused]] const bool kPictureTypeReset = RegisterStateReset(StateLayer::kUpper, ResetPictureType);
int32_t PictureFrameTag() { return gPictureType.tag; }
const ScriptTypeFrame kPictureFrame = {"Picture", true, nullptr, nullptr, gPictureMethods, PictureFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

// Least form: subsystem 35's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
int VXGetValuePicture(ScriptState* state) { return ScriptFrameGet(state, kPictureFrame); }
int VXSetValuePicture(ScriptState* state) { return ScriptFrameSet(state, kPictureFrame); }

// Least form: subsystem 35's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void RegisterTypePicture(ScriptState* state) {
  gPictureType.tag = NewScriptType(state, VXGetValuePicture, VXSetValuePicture);
  RegisterMethodTable(state, gPictureMethods);
}

int32_t ScriptTagPicture() { return gPictureType.tag; }

// Least form: subsystem 35's element type: its tag and an empty method table; no members, methods
//   or global functions, so every read raises the unmatched-name message and every write the
//   unknown-field message; the keyword collection records nothing.
void CollectKeywordsPicture(ScriptState*) {}
