#include <lua5.1/lua.hpp>

#include "engine/hooks/ServicesDialogues.h"
#include "script/engine/ScriptEngine.h"
#include "script/objects/ScriptRegistry.h"
#include "script/objects/ScriptTypes.h"
#include "support/ScriptRun.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Functions of the tests' own: a nested run of a failing text, a stop request, objects of
// every script type, and the argument readers' answers.
void RegisterStateProbes(ScriptState* L) {
  lua_register(L, "NestedFailure", [](lua_State* S) {
    RunScriptText(S, "error('inner')", 14, "=inner");
    return 0;
  });
  lua_register(L, "LongError", [](lua_State* S) {
    ScriptError("%s", GetRawStringArg(S, 1));
    return 0;
  });
  lua_register(L, "StopMe", [](lua_State*) {
    RequestScriptStop();
    return 0;
  });
  lua_register(L, "ObjectOf", [](lua_State* S) {
    static int record = 0;
    const char* name = ScriptTypeNameAt(GetIntArg(S, 1));
    const int32_t tag = ScriptTypeTag(name != nullptr ? name : "");
    if (GetIntArg(S, 2) != 0) PushObjectTable(S, tag, 1, 0, kScriptEndMark);
    else PushTaggedObject(S, tag, &record);
    return 1;
  });
  lua_register(L, "Readers", [](lua_State* S) {
    // Argument 3 through the readers: int, range [-5, 5], float range, bool, copy into 8 bytes.
    char copy[8];
    CopyStringArg(S, copy, sizeof copy);
    lua_pushnumber(S, GetIntArg(S, 3));
    lua_pushnumber(S, GetIntArgInRange(S, -5, 5));
    lua_pushnumber(S, GetFloatArgInRange(S, -1.5, 1.5));
    lua_pushnumber(S, GetBoolArg(S));
    lua_pushboolean(S, IsNumberArg(S, 3));
    lua_pushstring(S, copy);
    lua_pushstring(S, GetPlainStringArg(S, 3));
    return 7;
  });
}

class ScriptStatesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetScriptTestRegistration(RegisterStateProbes); }
  void TearDown() override {
    SetScriptTestRegistration(nullptr);
    SetScriptMemoryLimit(0);
    SetScriptInstructionLimit(0);
  }
};

TEST_F(ScriptStatesTest, TheAllocatorLimitGivesNotEnoughMemory) {
  SetScriptMemoryLimit(8 << 20);
  const ScriptRunResult r = RunTestScript("local t = {} for i = 1, 1e8 do t[i] = strrep('x', 100) .. i end");
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.error.find("not enough memory"), std::string::npos) << r.error;
  SetScriptMemoryLimit(0);
  EXPECT_EQ(RunTestScript("return 1").values, std::vector<std::string>{"1"});
}

TEST_F(ScriptStatesTest, TheCountHookStopsAScript) {
  const int32_t alerts = GetNbAvertissements();
  ScriptRunResult r = RunTestScript("StopMe() while 1 do end");
  EXPECT_NE(r.code, 0);
  EXPECT_EQ(r.error, "Script stopped.");
  SetScriptInstructionLimit(100000);
  r = RunTestScript("local n = 0 while 1 do n = n + 1 end");
  EXPECT_EQ(r.error, "Script stopped.");
  EXPECT_EQ(GetNbAvertissements(), alerts);  // a stop is no error to show
}

TEST_F(ScriptStatesTest, ExitEndsAScriptWithoutAnError) {
  ScriptState* s = NewScriptState(true, false);
  const int32_t alerts = GetNbAvertissements();
  const ScriptRunResult r = RunTestScript("x = 1\nexit()\nx = 2\nerror('not reached')", s);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(GetNbAvertissements(), alerts);
  EXPECT_EQ(RunTestScript("return x", s).values, std::vector<std::string>{"1"});
  CloseScriptState(s);
}

TEST_F(ScriptStatesTest, TheWarningShowsOncePerRun) {
  const int32_t alerts = GetNbAvertissements();
  const ScriptRunResult r = RunTestScript("NestedFailure()\nerror('outer')");
  EXPECT_EQ(r.error, "test:2: outer");
  EXPECT_EQ(GetNbAvertissements(), alerts + 1);
  EXPECT_STREQ(GetDernierAvertissement(), "inner:1: inner");
  RunTestScript("error('again')");
  EXPECT_EQ(GetNbAvertissements(), alerts + 2);
}

TEST_F(ScriptStatesTest, DeepRecursionAndRaisesFromEveryTypeEndCleanly) {
  // Each type's getter and setter raise from inside the deepest native frame; the leak
  // checker at the program's end sees what they left.
  ScriptRunResult r = RunTestScript(
      "local failures = 0\n"
      "for order = 1, 54 do\n"
      "  for element = 0, 1 do\n"
      "    local o = ObjectOf(order, element)\n"
      "    if not pcall(function() return o.NoSuchMember end) then failures = failures + 1 end\n"
      "    if not pcall(function() o.NoSuchMember = 1 end) then failures = failures + 1 end\n"
      "  end\n"
      "end\n"
      "return failures");
  ASSERT_EQ(r.code, 0) << r.error;
  // 54 types, two kinds of object, a read and a write: every one raises but the writes of an
  // element object to 24 handle types, which their setters report through Collapse (the Staff,
  // Score and Symbol setters raise their shape errors), the write to the null Score, which
  // does nothing, the read of a Picture of no staff, which gives nil, the reads of a Surface that
  // is not live, which give nil, the read and the write of a NeuralNetwork element object, which
  // has no value and gives nil and does nothing, the reads and the writes of the FrettedTab,
  // HarmonicaTab and AccordionTab objects of no staff and the reads and writes of a Diagram whose
  // record does not exist, which give nil and do nothing, the reads of a Chord of no document,
  // which give nil, the Rule, Tablature and VCVoice objects of no staff, whose reads give nil
  // and whose writes to a null handle do nothing, and the reads of a DigitalSound of no
  // instrument, which give nil; the DigitalTrack setter raises for an element object too. A
  // VelocityFilter of no instrument reads nil; the null Text and TextWindow read nil and take
  // writes without effect, and a write to the null Movie does nothing.
  EXPECT_EQ(r.values, std::vector<std::string>{"161"});
  r = RunTestScript("function f(n) return f(n + 1) + 1 end\nf(1)");
  EXPECT_NE(r.error.find("stack overflow"), std::string::npos) << r.error;
}

TEST_F(ScriptStatesTest, ArgumentReaders) {
  struct Case {
    const char* argument;
    const char* expected;  // int, clamped int, clamped float, bool, is number, copy, plain text
  } const cases[] = {
      {"2.9", "2 2 1.5 1 true 2.9 "},
      {"-2.9", "-2 -2 -1.5 0 true -2.9 "},
      {"'  +-12abc'", "-12 -5 0 0 true   +-12a   +-12abc"},
      {"'x3'", "0 0 0 0 false x3 x3"},
      {"(1 == 1)", "1 1 1 1 false  "},
      {"nil", "0 0 0 0 false  "},
      {"1e12", "2147483647 5 1.5 1 true 1000000 "},
      {"'\\1s\\2ab'", "0 0 0 0 false \1s\2ab ab"},
      {"'\\1style\\2a longer text'", "0 0 0 0 false a longe a longer text"},
  };
  for (const Case& c : cases) {
    const ScriptRunResult r = RunTestScript(std::string("return Readers(0, 0, ") + c.argument + ")");
    ASSERT_EQ(r.code, 0) << r.error;
    std::string joined;
    for (const std::string& v : r.values) joined += (joined.empty() ? "" : " ") + v;
    EXPECT_EQ(joined, c.expected) << c.argument;
  }
}

TEST_F(ScriptStatesTest, LongTextsAreCutNotOverflowed) {
  SetScriptExtraErrorText(std::string(600, 'e').c_str());
  EXPECT_EQ(std::strlen(ScriptExtraErrorText()), 511u);
  SetScriptExtraErrorText("");
  const ScriptRunResult r = RunTestScript("LongError(strrep('y', 600))");
  EXPECT_EQ(r.error, "test:1: " + std::string(519, 'y'));
}

TEST_F(ScriptStatesTest, DumpedChunksKeepTheirTextAndRunAgain) {
  ScriptState* first = NewScriptState(true, false);
  ScriptState* second = NewScriptState(true, false);
  ASSERT_TRUE(first != nullptr && second != nullptr);
  ASSERT_EQ(RunTestScript("chunk = loadstring('answer = %six * 7', '=dumped')\nsix = 6", first).code, 0);
  lua_getglobal(first, "chunk");
  Handle h = NewHandle(0);
  ASSERT_TRUE(DumpChunkToHandle(first, -1, h));
  lua_pop(first, 1);
  EXPECT_NE(std::string(*h, static_cast<size_t>(GetHandleSize(h))).find("answer = %six * 7"), std::string::npos);
  lua_pushnumber(first, 1);
  EXPECT_FALSE(DumpChunkToHandle(first, -1, h));
  lua_pop(first, 1);
  EXPECT_EQ(RunTestScript("six = 6", second).code, 0);
  EXPECT_EQ(RunDumpedChunk(second, h), 0);
  EXPECT_EQ(RunTestScript("return answer", second).values, std::vector<std::string>{"42"});
  DisposeHandle(h);
  CloseScriptState(second);
  CloseScriptState(first);
}

}  // namespace
