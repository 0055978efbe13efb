// The ProgressBar script type: the program's progress window under the scripts' own owner,
// its text, its value (throttled to changes of about 3 % of the maximum) and its stop question.
#include <lua5.1/lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/dialoghelpers/Progression.h"
#include "engine/score/TimeModel.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"

namespace {
struct ProgressBarTypeState {
  int32_t tag = 0;
  int32_t lastStatus = -1;  // the value last passed on by Status, -1 none
};
ProgressBarTypeState gProgressBarType;

const int32_t kScriptProgressOwner = static_cast<int32_t>(FourCC("Vors"));

int PbOpen(ScriptState* L) {
  const int top = lua_gettop(L);
  const char* given = top >= 2 ? GetStringArg(L, 2) : nullptr;
  char message[256];
  std::strncpy(message, given != nullptr ? given : "Computing...", sizeof message - 1);
  message[sizeof message - 1] = 0;
  const int32_t maximum = top >= 3 ? GetIntArg(L, 3) : 1000;
  DebutProgression(1, maximum, kScriptProgressOwner);
  SetTexteProgression(message, kScriptProgressOwner);
  AfficheProgression();
  gProgressBarType.lastStatus = -1;
  return 0;
}

int PbWrite(ScriptState* L) {
  if (lua_gettop(L) >= 2) SetTexteProgression(GetStringArg(L, 2), kScriptProgressOwner);
  return 0;
}

int PbStatus(ScriptState* L) {
  const int32_t value = GetIntArg(L, 2);
  const int32_t maximum = GetMaxProgression();
  const int32_t last = gProgressBarType.lastStatus;
  if (last >= 0 && maximum > 0 && MulDivRound(std::abs(last - value), 100, maximum) <= 2) {
    lua_pushinteger(L, 0);
    return 1;
  }
  const bool stop = AvanceProgression(value, kScriptProgressOwner);
  gProgressBarType.lastStatus = value;
  lua_pushinteger(L, stop ? 1 : 0);
  return 1;
}

int PbMaximum(ScriptState* L) {
  const int32_t count = GetIntArg(L, 2);
  SetMaxProgression(count, kScriptProgressOwner);
  gProgressBarType.lastStatus = -1;
  lua_pushinteger(L, count);
  return 1;
}

int PbClose(ScriptState*) {
  FinProgression(kScriptProgressOwner);
  gProgressBarType.lastStatus = -1;
  return 0;
}

ScriptMethodRecord gProgressBarMethods[] = {
    {"Open", PbOpen, 0}, {"Write", PbWrite, 0}, {"Status", PbStatus, 0}, {"Maximum", PbMaximum, 0},
    {"Close", PbClose, 0}, {"", nullptr, 0},
};

void ResetProgressBarType() {
  gProgressBarType = ProgressBarTypeState{};
  ResetScriptMethodTags(gProgressBarMethods);
}
[[maybe_unused]] const bool kProgressBarTypeReset = RegisterStateReset(StateLayer::kUpper, ResetProgressBarType);

void PbCloseHook(ScriptState*, bool) { ResetScriptProgress(); }
}  // namespace

void ResetScriptProgress() {
  FinProgression(kScriptProgressOwner);
  gProgressBarType.lastStatus = -1;
}

int VXGetValueProgressBar(ScriptState* L) {
  if (lua_gettop(L) < 2 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXGetValueProgressBar");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  if (PushMethodByName(L, VSToPointer(L, 1), key, gProgressBarMethods)) return 1;
  ScriptError("Method '%s' is not part of object ProgressBar", key);
  return 0;
}

int VXSetValueProgressBar(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    IxelCollapse("VXSetValueProgressBar");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  ScriptError("SetValue : Field '%s' unknown in ProgressBar", key);
  return 0;
}

void RegisterTypeProgressBar(ScriptState* state) {
  gProgressBarType.tag = NewScriptType(state, VXGetValueProgressBar, VXSetValueProgressBar);
  SetScriptNullGlobal(state, gProgressBarType.tag, "ProgressBar");
  RegisterMethodTable(state, gProgressBarMethods);
  AddScriptCloseHook(PbCloseHook);
}

int32_t ScriptTagProgressBar() { return gProgressBarType.tag; }

void CollectKeywordsProgressBar(ScriptState*) {
  AddKeyword("ProgressBar", kKeywordKindName);
  CollectScriptTypeKeywords({gProgressBarType.tag, {}, {}, gProgressBarMethods, nullptr});
}
