#include "script/EvenementsScript.h"

#include <string>
#include <vector>

extern "C" {
#include <lua5.1/lua.h>
}

#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "script/SymbolesScript.h"
#include "script/objects/ScriptDialog.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/SymbolObjects.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/windows/IxelWindows.h"

namespace {
void (*gEcoute)(const char*, int32_t) = nullptr;
std::string gRefus;
void ResetRefus() { gRefus.clear(); }
[[maybe_unused]] const bool kRefusReset = RegisterStateReset(StateLayer::kUpper, ResetRefus);

// The event's object: a Symbol by its script id, a Staff by its index in the current score;
// nil for anything else.
void PushEventObject(ScriptState* L, DocumentPartition* doc, int32_t typeTag, int32_t object) {
  if (typeTag == kTypeScriptSymbole) {
    PorteeHandle staff = nullptr;
    const int32_t index = object > 0 ? GetScriptSymbolIndex(static_cast<uint32_t>(object), &staff) : -1;
    if (index >= 0 && staff != nullptr) {
      PushScriptSymbol(L, staff, index);
      return;
    }
  } else if (typeTag == kTypeScriptPortee && doc != nullptr && doc->currentScore != nullptr) {
    PartitionHandle score = doc->currentScore;
    if (object >= 0 && object < (*score)->staffCount) {
      PushTaggedObject(L, ScriptTagStaff(), (*score)->staves[object]);
      return;
    }
  }
  lua_pushnil(L);
}

// The answer of a handler's last result: a number as it is, a boolean 1 or 0; none goes on.
bool HandlerAnswer(ScriptState* L, int results, int32_t* answer) {
  if (results <= 0) return false;
  if (lua_isboolean(L, -1)) {
    *answer = lua_toboolean(L, -1) != 0 ? 1 : 0;
    return true;
  }
  if (!lua_isnumber(L, -1)) return false;
  *answer = static_cast<int32_t>(lua_tonumber(L, -1));
  return true;
}

// Runs the handler of one window's dialog: true with its answer when it gave one.
bool RunWindowHandler(ScriptDialog* d, DocumentPartition* doc, const char* name, int32_t typeTag, int32_t object,
                      const int32_t flagged[6], int32_t* answer) {
  ScriptState* L = d->handlerState;
  if (L == nullptr) return false;
  const int top = lua_gettop(L);
  if (doc != nullptr) PushTaggedObject(L, ScriptTagScore(), doc);
  else lua_pushnil(L);
  PushEventObject(L, doc, typeTag, object);
  for (int k = 0; k < 6; k += 2)
    if (flagged[k] != 0) lua_pushnumber(L, flagged[k + 1]);
  bool failed = false;
  const int results = CallDialogEventMethod(L, d, name, top + 1, lua_gettop(L) - top, &failed);
  const bool answered = !failed && HandlerAnswer(L, results, answer);
  if (lua_gettop(L) >= top) lua_settop(L, top);
  // A failing handler closes its window on the next idle pass.
  if (failed && IsLiveScriptDialog(d)) d->closeRequest = 1;
  return answered;
}
}  // namespace

int32_t CallScriptEvent(DocumentPartition* doc, const char* name, int32_t typeTag, int32_t scriptId, int32_t flag1,
                        int32_t number1, int32_t flag2, int32_t number2, int32_t flag3, int32_t number3) {
  if (gEcoute != nullptr) gEcoute(name, scriptId);
  if (name == nullptr) return 1;
  if (!gRefus.empty() && gRefus == name) return 0;
  // The windows first, in their order: a handler may open or close windows.
  std::vector<ScriptDialog*> dialogs;
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow)
    if (ScriptDialog* d = GetFloatingWindowDialog(w)) dialogs.push_back(d);
  const int32_t flagged[6] = {flag1, number1, flag2, number2, flag3, number3};
  for (ScriptDialog* d : dialogs) {
    // A window whose handler runs already does not hear the events it causes.
    if (!IsLiveScriptDialog(d) || d->inHandler || d->closeRequest) continue;
    int32_t answer = 1;
    if (RunWindowHandler(d, doc, name, typeTag, scriptId, flagged, &answer) && (answer & 0xFF) == 0) return answer;
  }
  return 1;
}

void SetRefusEvenementScript(const char* name) { gRefus = name != nullptr ? name : ""; }

void SetEcouteEvenementsScript(void (*listener)(const char*, int32_t)) { gEcoute = listener; }
