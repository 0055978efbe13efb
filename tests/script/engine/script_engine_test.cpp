/*
 * Checks the script engine's loaders, object identity and error path with two small types whose
 * getters and setters are Lua C functions. The fixture installs RegisterProbe, which creates the
 * types and the globals scripts use; type tags and the setter count pass between callbacks and
 * tests through gProbe. A test whose globals must outlast one run makes its own state, passes it
 * to RunTestScript and closes it at the end.
 */
#include <lua5.1/lua.hpp>

#include "engine/hooks/ServicesDialogues.h"
#include "script/engine/ScriptEngine.h"
#include "script/objects/ScriptRegistry.h"
#include "support/ScriptRun.h"

namespace {

// A handle type "Probe" (global Probe, member Value, methods Echo and Fail) and an element
// type "Cell" (slots: list, index; -1 a collection of three).
struct ProbeTags {
  int32_t probe = 0;
  int32_t cell = 0;
  int setterCalls = 0;
  char lastSetKey[300] = "";
};
ProbeTags gProbe;
int gProbeRecord = 7;
int gOtherRecord = 8;

// Returns the argument count, then a copy of each argument, so a script sees exactly what the call
// passed, receiver included.
int ProbeEcho(lua_State* L) {
  // The arguments' count and types, as one string, then the arguments.
  const int n = lua_gettop(L);
  lua_pushnumber(L, n);
  for (int i = 1; i <= n; ++i) lua_pushvalue(L, i);
  return n + 1;
}
int ProbeFail(lua_State*) {
  // During a run this call does not come back: the script ends with the formatted text.
  ScriptError("Probe failed with %d", 42);
  return 0;
}
// The table is passed without a length; the row with an empty name and null function closes it.
ScriptMethodRecord gProbeMethods[] = {{"Echo", ProbeEcho, 0}, {"Fail", ProbeFail, 0}, {"", nullptr, 0}};

int ProbeGet(lua_State* L) {
  void* self = VSToPointer(L, 1);
  const char* key = lua_tostring(L, 2);
  // A key that is neither string nor number has no text; with no result pushed, the script reads
  // nil.
  if (key == nullptr) return 0;
  if (std::strcmp(key, "Value") == 0) {
    lua_pushnumber(L, self != nullptr ? *static_cast<int*>(self) : -1);
    return 1;
  }
  if (std::strcmp(key, "Other") == 0) {
    PushTaggedObject(L, gProbe.probe, &gProbeRecord);
    return 1;
  }
  // Methods are looked up after the fixed members; a name found in neither raises an error instead
  // of giving nil.
  if (PushMethodByName(L, self, key, gProbeMethods)) return 1;
  ScriptError("Method '%s' is not part of object Probe", key);
  return 0;
}
int ProbeSet(lua_State* L) {
  ++gProbe.setterCalls;
  // lua_isstring also accepts numbers; a key longer than the buffer is cut.
  std::snprintf(gProbe.lastSetKey, sizeof gProbe.lastSetKey, "%s", lua_isstring(L, 2) ? lua_tostring(L, 2) : "?");
  return 0;
}
int CellGet(lua_State* L) {
  const intptr_t index = GetSelfSlot(L, 1);
  // Script indexes start at 1, slots at 0: c[3] gives an element with slot 2, whose Index reads 3
  // again, while 0, -1 and 4 give nil.
  if (index == -1 && IsNumberArg(L, 2)) {
    const int32_t n = GetIntArg(L, 2);
    if (n < 1 || n > 3) return 0;
    PushObjectTable(L, gProbe.cell, GetSelfObject(L, 0), n - 1, kScriptEndMark);
    return 1;
  }
  const char* key = lua_tostring(L, 2);
  if (key != nullptr && std::strcmp(key, "Index") == 0) {
    // The collection's slot is -1, so its Index is 0.
    lua_pushnumber(L, static_cast<double>(index + 1));
    return 1;
  }
  return 0;
}
int CellSet(lua_State*) {
  ++gProbe.setterCalls;
  return 0;
}
int NewCells(lua_State* L) {
  PushObjectTable(L, gProbe.cell, &gProbeRecord, -1, kScriptEndMark);
  return 1;
}
// The index goes into the slot unchanged, so NewCell(0) equals c[1] of a collection.
int NewCell(lua_State* L) {
  PushObjectTable(L, gProbe.cell, &gProbeRecord, GetIntArg(L, 1), kScriptEndMark);
  return 1;
}
int OtherProbe(lua_State* L) {
  PushTaggedObject(L, gProbe.probe, &gOtherRecord);
  return 1;
}

void RegisterProbe(ScriptState* L) {
  // The tag must be stored before the global Probe is pushed with it.
  gProbe.probe = NewScriptType(L, ProbeGet, ProbeSet);
  RegisterMethodTable(L, gProbeMethods);
  PushTaggedObject(L, gProbe.probe, &gProbeRecord);
  lua_setglobal(L, "Probe");
  gProbe.cell = NewScriptType(L, CellGet, CellSet);
  lua_register(L, "NewCells", NewCells);
  lua_register(L, "NewCell", NewCell);
  lua_register(L, "OtherProbe", OtherProbe);
}

class ScriptEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starts the setter count at zero for each test; RegisterProbe fills the tags in again.
    gProbe = ProbeTags{};
    SetScriptTestRegistration(RegisterProbe);
  }
  // Otherwise scripts run by later suites would still get the probe types.
  void TearDown() override { SetScriptTestRegistration(nullptr); }
};

TEST_F(ScriptEngineTest, LeftOutLibrariesAreNil) {
  const ScriptRunResult r = RunTestScript(
      "return io, os, debug, require, package, string.dump, loadlib, type(loadstring), type(dofile)");
  ASSERT_EQ(r.code, 0) << r.error;
  const std::vector<std::string> expected = {"nil", "nil", "nil", "nil", "nil", "nil", "nil", "function", "function"};
  EXPECT_EQ(r.values, expected);
}

TEST_F(ScriptEngineTest, PrecompiledChunksAreRefusedByEveryLoader) {
  const ScriptRunResult direct = RunTestScript("\x1bLuaQ return 1");
  EXPECT_NE(direct.code, 0);
  EXPECT_NE(direct.error.find("precompiled"), std::string::npos) << direct.error;
  // In the script, \27 is the escape byte that opens a compiled chunk. loadstring and load return
  // nil, dostring raises, and ran stays 0 because none of the texts was executed.
  const ScriptRunResult viaLoad = RunTestScript(
      "ran = 0\n"
      "local f, e = loadstring('\\27ran = 1')\n"
      "local g = load(function() if not done then done = 1 return '\\27ran = 1' end end)\n"
      "local ok = pcall(dostring, '\\27ran = 1')\n"
      "return f, e ~= nil, g, ok, ran");
  ASSERT_EQ(viaLoad.code, 0) << viaLoad.error;
  const std::vector<std::string> expected = {"nil", "true", "nil", "false", "0"};
  EXPECT_EQ(viaLoad.values, expected);
}

TEST_F(ScriptEngineTest, MethodsGetTheCalledValueFirst) {
  const ScriptRunResult r = RunTestScript(
      "local n1, self1, t1 = Probe.Echo('x')\n"
      "local n2, self2, obj, t2 = Probe:Echo('y')\n"
      "return n1, t1, n2, obj == Probe, t2, Probe.Value");
  ASSERT_EQ(r.code, 0) << r.error;
  // The dot call already passes Probe, so Echo counts 2; the colon passes it once more and the
  // count is 3.
  const std::vector<std::string> expected = {"2", "x", "3", "true", "y", "7"};
  EXPECT_EQ(r.values, expected);
}

TEST_F(ScriptEngineTest, HandlesAreInternedAndElementsCompareBySlots) {
  const ScriptRunResult r = RunTestScript(
      "local t = {}\n"
      "t[Probe] = 1; t[Probe.Other] = 2\n"
      "local n = 0; for k, v in pairs(t) do n = n + 1 end\n"
      "local c = NewCells()\n"
      "c[0] = 5\n"
      "return Probe == Probe.Other, n, Probe == OtherProbe(), NewCell(1) == NewCell(1), NewCell(1) == NewCell(2),"
      " c[1] == NewCell(0), c[0], c[-1], c[4], c[3].Index, c.Index");
  ASSERT_EQ(r.code, 0) << r.error;
  // Probe and Probe.Other are one table key, so the second store replaces the first and n is 1.
  // Cells from separate calls are equal when their slots are.
  const std::vector<std::string> expected = {"true", "1", "false", "true", "false", "true",
                                             "nil", "nil", "nil", "3", "0"};
  EXPECT_EQ(r.values, expected);
  EXPECT_EQ(gProbe.setterCalls, 1);  // c[0] = 5 went to the setter, the slots kept
}

TEST_F(ScriptEngineTest, ScriptErrorEndsTheScriptWithItsTextAndPosition) {
  SetScriptExtraErrorText("more to say");
  testing::internal::CaptureStderr();
  ScriptState* state = NewScriptState(true, false);
  const ScriptRunResult r = RunTestScript("x = 1\n\nProbe.Fail()\nx = 2", state, "@/tmp/Probe.vos");
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(r.code, 0);
  // The debug log (copied to standard error) holds the time line, then the message.
  const size_t when = log.find(" on VorScript :\n");
  ASSERT_NE(when, std::string::npos) << log;
  EXPECT_NE(log.rfind("What happened at ", when), std::string::npos) << log;
  EXPECT_NE(log.find(" Probe failed with 42\n", when), std::string::npos) << log;
  // The @ is dropped, 3 is the line of the Probe.Fail() call, and the extra text follows a
  // carriage return.
  EXPECT_EQ(r.error, "/tmp/Probe.vos:3: Probe failed with 42\rmore to say");
  EXPECT_STREQ(GetDernierAvertissement(), r.error.c_str());
  EXPECT_EQ(RunTestScript("return x", state).values, std::vector<std::string>{"1"});  // x = 2 never ran
  CloseScriptState(state);
  // The extra text does not belong to the state, so closing that would leave it for later tests.
  SetScriptExtraErrorText("");
  // With no running state ScriptError logs and returns.
  ScriptError("late %s", "call");
  EXPECT_EQ(RunningScriptState(), nullptr);
}

TEST_F(ScriptEngineTest, ForgottenHandlesAreUnavailable) {
  ScriptState* s = NewScriptState(true, false);
  ASSERT_NE(s, nullptr);
  ScriptRunResult r = RunTestScript("keep = OtherProbe()", s);
  ASSERT_EQ(r.code, 0) << r.error;
  lua_getglobal(s, "keep");
  EXPECT_FALSE(IsScriptObjectUnavailable(s, -1));
  // Forgetting goes by the record's address and reaches the object the script still keeps in its
  // global.
  ForgetScriptHandle(&gOtherRecord);
  EXPECT_TRUE(IsScriptObjectUnavailable(s, -1));
  lua_pop(s, 1);
  r = RunTestScript("keep = OtherProbe()", s);
  lua_getglobal(s, "keep");
  EXPECT_FALSE(IsScriptObjectUnavailable(s, -1));  // pushed again: live
  lua_pop(s, 1);
  CloseScriptState(s);
}

}  // namespace
