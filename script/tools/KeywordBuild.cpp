// The build of the keyword dictionary in a fresh script state.
#include <cstddef>

extern "C" {
#include <lua5.1/lua.h>
}

#include "script/engine/ScriptEngine.h"
#include "script/objects/KeywordFactory.h"
#include "script/tools/KeywordDictionary.h"
#include "script/tools/KeywordDictionaryInternal.h"

namespace {

bool KnownKeyword(int32_t tag, const char* name, int kind, int access) {
  return IsKnownKeyword(tag, name, kind, access);
}

// Run through lua_cpcall, so a Lua error raised during collection returns here as a status and the
// cleanup below still runs.
int CollectInState(ScriptState* state) {
  CollectAllTypeKeywords(state);
  return 0;
}

}  // namespace

// Collects in a temporary state, then puts the former running state back before closing it. The
// matchers are installed only for the collection itself.
void BuildKeywordDictionary() {
  ScriptState* running = RunningScriptState();
  ScriptState* state = NewScriptState(false, false);
  if (state == nullptr) {
    // Leaves the dictionary unbuilt, so a later request tries again.
    AbandonKeywordCollection();
    return;
  }
  SetRunningScriptState(state);
  BeginKeywordCollection();
  SetScriptKeywordCollection(true);
  SetScriptMemberMatcher(MemberNameIs);
  SetScriptMethodMatcher(MethodNameIs);
  lua_cpcall(state, CollectInState, nullptr);
  SetScriptMethodMatcher(nullptr);
  SetScriptMemberMatcher(nullptr);
  SetScriptKeywordCollection(false);
  SetRunningScriptState(running);
  CloseScriptState(state);
  EndKeywordCollection();
  SetScriptKeywordLookup(KnownKeyword);
}
