// Script errors and the argument readers.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "script/JournalScript.h"
#include "script/engine/EngineState.h"
#include "toolkit/core/StateResets.h"

namespace {

struct ErrorTexts {
  char extra[512] = "";
};
ErrorTexts gErrorTexts;
void ResetErrorTexts() { gErrorTexts.extra[0] = 0; }
[[maybe_unused]] const bool kErrorTextsReset = RegisterStateReset(StateLayer::kUpper, ResetErrorTexts);

// The text after a leading style block (byte 1 ... byte 2); the text itself without one.
const char* SkipStyleBlock(const char* text) {
  if (text == nullptr || text[0] != 1) return text;
  const char* end = std::strchr(text, 2);
  return end != nullptr ? end + 1 : text;
}

void CopyCut(char* buffer, size_t size, const char* text) {
  if (buffer == nullptr || size == 0) return;
  if (text == nullptr) text = "";
  size_t n = std::strlen(text);
  if (n >= size) n = size - 1;
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
}

int32_t ClampToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(value);
}

// A number argument 3 as its text, cut, leaving the argument a number; false for any other.
bool CopyNumberArg(ScriptState* state, char* buffer, size_t size) {
  if (lua_type(state, 3) != LUA_TNUMBER || buffer == nullptr || size == 0) return false;
  char text[64];
  std::snprintf(text, sizeof text, LUA_NUMBER_FMT, lua_tonumber(state, 3));
  CopyCut(buffer, size, text);
  return true;
}

}  // namespace

void ScriptError(const char* format, ...) {
  if (IsScriptKeywordCollection()) return;
  char message[520];
  va_list args;
  va_start(args, format);
  if (format == nullptr || std::vsnprintf(message, sizeof message, format, args) < 0) message[0] = 0;
  va_end(args);
  ScriptState* state = RunningScriptState();
  if (state == nullptr) {
    LogPrintf("ScriptError called while Lua not running (error : %s).", message);
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  LogPrintf("What happened at %02d:%02d:%02d on VorScript :", local.tm_hour, local.tm_min, local.tm_sec);
  LogPrintf("%s", message);
  lua_pushstring(state, message);
  lua_error(state);
}

void ScriptErrorCannotSet(const char* typeName, const char* member) {
  ScriptError("You cannot set the '%s' member of a '%s' object", member != nullptr ? member : "",
              typeName != nullptr ? typeName : "");
}

void ScriptErrorBadParamNumber(const char* routine) {
  ScriptError("'%s': bad param number", routine != nullptr ? routine : "");
}

void RaiseLuaError(ScriptState* state, const char* text) {
  lua_pushstring(state, text != nullptr ? text : "");
  lua_error(state);
  std::abort();  // lua_error does not return
}

int RefuseProtectedWrite(ScriptState* state) {
  char member[256];
  CopyCut(member, sizeof member, lua_type(state, 2) == LUA_TSTRING ? lua_tostring(state, 2) : "");
  ScriptError("You can't write to the field '%s' because this score is protected by its author.", member);
  return 0;
}

const char* ScriptExtraErrorText() { return gErrorTexts.extra; }
void SetScriptExtraErrorText(const char* text) { CopyCut(gErrorTexts.extra, sizeof gErrorTexts.extra, text); }

int32_t GetIntArg(ScriptState* state, int n) {
  switch (lua_type(state, n)) {
    case LUA_TNUMBER:
      return ClampToInt(lua_tonumber(state, n));
    case LUA_TBOOLEAN:
      return lua_toboolean(state, n) ? 1 : 0;
    case LUA_TSTRING: {
      const char* s = lua_tostring(state, n);
      while (*s == ' ' || *s == '\t' || *s == '+') ++s;
      bool negative = false;
      if (*s == '-') {
        negative = true;
        ++s;
      }
      double value = 0;
      while (*s >= '0' && *s <= '9') value = value * 10 + (*s++ - '0');
      return ClampToInt(negative ? -value : value);
    }
    default:
      return 0;
  }
}

bool IsNumberArg(ScriptState* state, int n) {
  const int type = lua_type(state, n);
  if (type == LUA_TNUMBER) return true;
  if (type != LUA_TSTRING) return false;
  const char* s = lua_tostring(state, n);
  while (*s == ' ' || *s == '\t' || *s == '+' || *s == '-') ++s;
  return *s >= '0' && *s <= '9';
}

int32_t GetIntArgInRange(ScriptState* state, int32_t min, int32_t max) {
  const int32_t value = GetIntArg(state, 3);
  return value < min ? min : value > max ? max : value;
}

double GetFloatArgInRange(ScriptState* state, double min, double max) {
  double value = lua_type(state, 3) == LUA_TBOOLEAN ? (lua_toboolean(state, 3) ? 1 : 0) : lua_tonumber(state, 3);
  if (std::isnan(value)) value = min;
  return value < min ? min : value > max ? max : value;
}

int GetBoolArg(ScriptState* state) { return GetIntArg(state, 3) > 0 ? 1 : 0; }

// Least form: the scripts' texts and the stored ones are both UTF-8: nothing is converted but the
//   style block skipped.
void CopyStringArg(ScriptState* state, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  if (CopyNumberArg(state, buffer, size)) return;
  if (lua_type(state, 3) != LUA_TSTRING) {
    buffer[0] = 0;
    return;
  }
  size_t length = 0;
  const char* text = lua_tolstring(state, 3, &length);
  if (length < size) {
    std::memcpy(buffer, text, length + 1);
    return;
  }
  CopyCut(buffer, size, SkipStyleBlock(text));
}

// Least form: the scripts' texts and the stored ones are both UTF-8: nothing is converted but the
//   style block skipped.
void CopyConvertedStringArg(ScriptState* state, char* buffer, size_t size) {
  if (CopyNumberArg(state, buffer, size)) return;
  CopyCut(buffer, size, lua_type(state, 3) == LUA_TSTRING ? SkipStyleBlock(lua_tostring(state, 3)) : "");
}

// Least form: the scripts' texts and the stored ones are both UTF-8: nothing is converted but the
//   style block skipped.
void CopyStoredStringArg(ScriptState* state, char* field, size_t n) {
  CopyCut(field, n, lua_type(state, 3) == LUA_TSTRING ? SkipStyleBlock(lua_tostring(state, 3)) : "");
}

// Least form: the scripts' texts and the stored ones are both UTF-8: nothing is converted but the
//   style block skipped.
const char* GetStringArg(ScriptState* state, int n) {
  return lua_isstring(state, n) ? lua_tostring(state, n) : "";
}

const char* GetPlainStringArg(ScriptState* state, int n) {
  return lua_type(state, n) == LUA_TSTRING ? SkipStyleBlock(lua_tostring(state, n)) : "";
}

const char* GetRawStringArg(ScriptState* state, int n) {
  return lua_isstring(state, n) ? lua_tostring(state, n) : "";
}

// Least form: the scripts' texts and the stored ones are both UTF-8: nothing is converted but the
//   style block skipped.
void PushStoredString(ScriptState* state, const char* text) { lua_pushstring(state, text != nullptr ? text : ""); }
