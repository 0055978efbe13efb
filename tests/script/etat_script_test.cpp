#include <lua5.1/lua.hpp>

#include "engine/hooks/EngineHooks.h"
#include "script/EtatScript.h"
#include "script/engine/ScriptEngine.h"
#include "script/objects/ScriptRegistry.h"
#include "support/ScriptRun.h"

namespace {

// A change of the score (the engine's hook) stops a script that runs in the background, and
// only such a script.
TEST(EtatScript, AScoreChangeStopsABackgroundScript) {
  EngineHooks hooks{};
  RemplitHooksScripts(&hooks);
  InstallEngineHooks(hooks);
  SetScriptTestRegistration([](ScriptState* L) {
    lua_register(L, "UserEdits", [](lua_State* S) {
      SetScriptBackgroundFlag(GetIntArg(S, 1) != 0);
      EXPECT_TRUE(ScriptEnCours());
      KillScriptOnScoreChange();
      return 0;
    });
  });
  ScriptRunResult r = RunTestScript("UserEdits(0) local n = 0 for i = 1, 100000 do n = n + i end return n");
  EXPECT_EQ(r.values, std::vector<std::string>{"5000050000"});
  r = RunTestScript("UserEdits(1) while 1 do end");
  EXPECT_EQ(r.error, "Script stopped.");
  EXPECT_FALSE(ScriptEnCours());
  SetScriptBackgroundFlag(false);
  SetScriptTestRegistration(nullptr);
  InstallEngineHooks(EngineHooks{});
}

}  // namespace
