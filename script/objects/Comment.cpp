// The Comment script type (handle objects on one of the three title records of a score
// document), with its read-only variant for scores protected by their author.
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/files/ProtectionDocument.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "script/objects/ScoreElements.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/TextStyles.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "workspace/Workspace.h"

namespace {
// Two script types share the same reading code: ScriptTagComment picks `readOnlyTag` for a
// protected document and `tag` otherwise.
struct CommentTypeState {
  int32_t tag = 0;
  int32_t readOnlyTag = 0;
};
CommentTypeState gCommentType;
// A Comment has no methods, so the table holds just its end record.
ScriptMethodRecord gCommentMethods[] = {{"", nullptr, 0}};
void ResetCommentType() {
  gCommentType = CommentTypeState{};
  ResetScriptMethodTags(gCommentMethods);
}
[[maybe_unused]] const bool kCommentTypeReset = RegisterStateReset(StateLayer::kUpper, ResetCommentType);

// Style appears in this list but not in the writable one, so later members are numbered one higher
// here: Rotation is 5 when read and 4 when written. The cases of the two accessors depend on these
// orders.
const char* const kCommentReadable[] = {"String", "Style", "Justification", "HorizontalOffset", "VerticalOffset",
                                        "Rotation", nullptr};
const char* const kCommentWritable[] = {"String", "Justification", "HorizontalOffset", "VerticalOffset", "Rotation",
                                        nullptr};
constexpr int kCommentRotation = 4;  // the title's rotation in its layout words

// The names must end with a null pointer. It serves the member lists and also the title names in
// ScriptPushScoreComment; the position found is the number the caller works with.
int CommentFind(const char* const* names, const char* key) {
  for (int i = 0; names[i] != nullptr; ++i)
    if (ScriptMemberIs(key, names[i])) return i;
  return -1;
}

// The record of the Comment at index 1; null for the null object or a record no open document
// holds any more.
TitreDocument* CommentSelf(ScriptState* L) {
  auto* title = static_cast<TitreDocument*>(VSToPointer(L, 1));
  // The pointer kept in the script object may outlive its document, so it is checked by address
  // before anyone reads through it.
  return title != nullptr && !IsCommentDetached(title) ? title : nullptr;
}
}  // namespace

// Compares addresses only and does not read through the pointer, which may therefore be stale.
// Null matches no title and counts as detached.
bool IsCommentDetached(const void* pointer) {
  constexpr int32_t kCommentMaxDocuments = 512;
  DocumentPartition* open[kCommentMaxDocuments];
  const int32_t count = DocumentsOuverts(open, kCommentMaxDocuments);
  // The second bound keeps the loop inside the array if the count returned is larger than 512.
  for (int32_t d = 0; d < count && d < kCommentMaxDocuments; ++d)
    for (const TitreDocument& t : open[d]->fichier.titles)
      if (&t == pointer) return false;
  return true;
}

int VXGetValueComment(ScriptState* L) {
  if (lua_gettop(L) < 2 || !IsScriptHandleObject(L, 1) || (lua_type(L, 2) != LUA_TSTRING && lua_type(L, 2) != LUA_TNUMBER)) {
    ScriptError("VXGetValueComment");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const TitreDocument* t = CommentSelf(L);
  const int member = CommentFind(kCommentReadable, key);
  // The name is judged before the record: an unknown member is an error even on a detached title,
  // while a known member of a detached title quietly gives nothing.
  if (member < 0) {
    ScriptError("Method '%s' is not part of object StrTitre", key);
    return 0;
  }
  if (t == nullptr) return 0;
  switch (member) {
    case 0: {
      // The stored text may fill its field without a closing zero, so a copy is taken and its last
      // byte forced to 0 before Lua measures the string.
      char text[sizeof t->text];
      std::memcpy(text, t->text, sizeof text);
      text[sizeof text - 1] = 0;
      lua_pushstring(L, text);
      return 1;
    }
    case 1: PushTextStyleCopy(L, t->style); return 1;
    case 2: lua_pushnumber(L, t->placement); return 1;
    case 3: lua_pushnumber(L, t->layout[0]); return 1;
    case 4: lua_pushnumber(L, t->layout[1]); return 1;
    default: lua_pushnumber(L, t->layout[kCommentRotation]); return 1;
  }
}

int VXSetValueComment(ScriptState* L) {
  // Exactly three values are needed: the object, the field name and the new value.
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    IxelCollapse("VXSetValueComment : bad argument");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = CommentFind(kCommentWritable, key);
  if (member < 0) {
    ScriptError("SetValue : Field '%s' unknown in StrTitre", key);
    return 0;
  }
  TitreDocument* t = CommentSelf(L);
  if (t == nullptr) return 0;
  switch (member) {
    case 0: CopyStringArg(L, t->text, sizeof t->text - 1); break;
    case 1: t->placement = static_cast<int8_t>(GetIntArgInRange(L, -1, 1)); break;
    case 2: t->layout[0] = static_cast<int16_t>(GetIntArgInRange(L, -10000, 10000)); break;
    case 3: t->layout[1] = static_cast<int16_t>(GetIntArgInRange(L, -10000, 10000)); break;
    // The remainder keeps the sign of the argument, so the result lies between -359 and 359 and
    // fits the 16-bit field: 450 gives 90, -450 gives -90 and 720 gives 0.
    default: t->layout[kCommentRotation] = static_cast<int16_t>(GetIntArg(L, 3) % 360); break;
  }
  return 0;
}

// Both types read through VXGetValueComment; the read-only one differs by its setter,
// RefuseProtectedWrite. Each also gets a null global under its own name.
void RegisterTypeComment(ScriptState* state) {
  gCommentType.tag = NewScriptType(state, VXGetValueComment, VXSetValueComment);
  SetScriptNullGlobal(state, gCommentType.tag, "Comment");
  gCommentType.readOnlyTag = NewScriptType(state, VXGetValueComment, RefuseProtectedWrite);
  SetScriptNullGlobal(state, gCommentType.readOnlyTag, "CommentReadOnly");
  RegisterMethodTable(state, gCommentMethods);
}

int32_t ScriptTagComment(DocumentPartition* doc) {
  // A null document yields the writable tag, since there is no protection to consult.
  return doc != nullptr && IsEditionProtegee(doc, false) ? gCommentType.readOnlyTag : gCommentType.tag;
}
int32_t ScriptTagCommentReadOnly() { return gCommentType.readOnlyTag; }

void CollectKeywordsComment(ScriptState*) {
  CollectScriptTypeKeywords({gCommentType.tag, {kCommentReadable}, {kCommentWritable}, gCommentMethods, nullptr});
  // The read-only type offers the same readable names and an empty list of writable ones.
  CollectScriptTypeKeywords({gCommentType.readOnlyTag, {kCommentReadable}, {nullptr}, gCommentMethods, nullptr});
}

// Returns -1 when the key is no title name, so the caller can go on looking, 0 when it is one but
// there is no document, and 1 with the object pushed.
int ScriptPushScoreComment(ScriptState* state, DocumentPartition* doc, const char* key) {
  // The order has to follow the document's titles array: "Composer" is found at 1 and leads to
  // titles[1].
  static const char* const kTitles[] = {"Title", "Composer", "Remarks", nullptr};
  const int which = CommentFind(kTitles, key);
  if (which < 0) return -1;
  if (doc == nullptr) return 0;
  // The object holds the address of the title inside the document, the same address
  // IsCommentDetached searches for later.
  PushTaggedObject(state, ScriptTagComment(doc), &doc->fichier.titles[which]);
  return 1;
}
