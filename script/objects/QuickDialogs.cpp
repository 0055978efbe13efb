#include "script/objects/QuickDialogs.h"

#include <cstring>

extern "C" {
#include <lua5.1/lua.h>
}

#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/drawing/Curseurs.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "toolkit/dialogs/IxelDialogs.h"

namespace {

constexpr int16_t kMessageCursor = 21;
constexpr size_t kEnterStringSize = 256;

int VSAlert(ScriptState* state) {
  if (lua_gettop(state) == 0) return 0;
  JoinMessageArguments(state);
  Avertissement(FrontNonFloatingWindow(), 1, lua_tostring(state, -1));
  return 0;
}

int VSMessage(ScriptState* state) {
  EngineFermeBulleAide();
  SetCurseurNum(kMessageCursor);
  if (lua_gettop(state) == 0) return 0;
  JoinMessageArguments(state);
  MessageTexte(FrontNonFloatingWindow(), 1, lua_tostring(state, -1));
  return 0;
}

int VSConfirmation(ScriptState* state) {
  if (lua_gettop(state) == 0) return 0;
  JoinMessageArguments(state);
  const int32_t answer = ConfirmeTexte(FrontNonFloatingWindow(), 1, lua_tostring(state, -1));
  lua_pushnumber(state, (answer & 0xFF) == 1 ? 1 : 0);
  return 1;
}

int VSEnterString(ScriptState* state) {
  if (lua_gettop(state) == 0 || (lua_type(state, 1) != LUA_TSTRING && lua_type(state, 1) != LUA_TNUMBER)) return 0;
  char prompt[kEnterStringSize];
  strncpy(prompt, lua_tostring(state, 1), sizeof prompt - 1);
  prompt[sizeof prompt - 1] = 0;
  // One byte more than kept: the text field holds one character fewer than its buffer.
  char text[kEnterStringSize + 1] = "";
  if (lua_gettop(state) >= 2 && lua_isstring(state, 2)) strncpy(text, lua_tostring(state, 2), kEnterStringSize - 1);
  if (!AskText(prompt, text, sizeof text)) return 0;
  text[kEnterStringSize - 1] = 0;
  lua_pushstring(state, text);
  return 1;
}

}  // namespace

void JoinMessageArguments(ScriptState* state) {
  const int count = lua_gettop(state);
  lua_getglobal(state, "tostring");
  const int convert = lua_gettop(state);
  for (int i = 1; i <= count; ++i) {
    if (i > 1) lua_pushliteral(state, " ");
    lua_pushvalue(state, convert);
    lua_pushvalue(state, i);
    lua_call(state, 1, 1);
    if (lua_type(state, -1) != LUA_TSTRING) {
      ScriptError("Message: value is impossible to display");
      lua_pop(state, 1);
      lua_pushliteral(state, "");
    }
  }
  lua_concat(state, count > 0 ? 2 * count - 1 : 0);
  lua_remove(state, convert);
}

void RegisterQuickDialogs(ScriptState* state) {
  const struct {
    const char* name;
    ScriptFunction function;
  } kQuickDialogs[] = {{"Alert", VSAlert}, {"Message", VSMessage}, {"Confirmation", VSConfirmation},
                       {"EnterString", VSEnterString}};
  for (const auto& f : kQuickDialogs) {
    lua_pushcfunction(state, f.function);
    lua_setglobal(state, f.name);
  }
}
