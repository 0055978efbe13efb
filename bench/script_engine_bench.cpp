// The script engine: a state made and closed with every script type registered, the member
// read and method call dispatch of a handle type (with a plain table field and a plain global
// function beside them, the interpreter's own paths), and the pre-pass and load of a script
// of 20,000 lines.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include <lua5.1/lua.hpp>

#include "script/engine/ScriptEngine.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptRegistry.h"

namespace {

// What the probe type stands on: the tag given at registration, the record a script reads through
// the handle, and the counter its methods raise.
struct BenchType {
  int32_t tag = 0;
  int record = 7;
  double ticks = 0;
};
// Global because the Lua callbacks are plain functions that cannot capture anything. The tag is
// rewritten each time a state registers the type.
BenchType gBench;
int32_t BenchTag() { return gBench.tag; }
// The order matters: ReadBench knows "Value" by its index, 2. The null ends the list.
const char* const kReadable[] = {"Width", "Height", "Value", nullptr};
// Pushes the record, 7, for Value and the bare index for the other names, so that almost all the
// time measured is dispatch. The 1 returned is the number of Lua results.
int ReadBench(ScriptState* L, int member) {
  lua_pushnumber(L, member == 2 ? *static_cast<int*>(VSToPointer(L, 1)) : member);
  return 1;
}
// Both methods raise the same counter. The table is passed without a length, so the entry with no
// function has to stay last.
ScriptMethodRecord gMethods[] = {{"Count", [](lua_State* L) {
                                    lua_pushnumber(L, ++gBench.ticks);
                                    return 1;
                                  }, 0},
                                 {"Tick", [](lua_State* L) {
                                    lua_pushnumber(L, ++gBench.ticks);
                                    return 1;
                                  }, 0},
                                 {"", nullptr, 0}};
// Filled by position. The tag is reached through BenchTag because it is not known until the type
// is registered.
const ScriptTypeFrame kFrame = {"BenchProbe", false, kReadable, nullptr, gMethods, BenchTag, nullptr, nullptr,
                                0, ReadBench, nullptr, false, false};

void RegisterBenchType(ScriptState* L) {
  // The tag has to be stored before PushTaggedObject uses it below.
  gBench.tag = NewScriptType(L, [](lua_State* S) { return ScriptFrameGet(S, kFrame); },
                             [](lua_State* S) { return ScriptFrameSet(S, kFrame); });
  RegisterMethodTable(L, gMethods);
  // The handle points into gBench, which outlives every state.
  PushTaggedObject(L, gBench.tag, &gBench.record);
  lua_setglobal(L, "Probe");
  // Lua numbers are doubles, so both operands pass through int64_t: Band(300, 255) gives 44.
  lua_register(L, "Band", [](lua_State* S) {
    lua_pushnumber(S, static_cast<double>(static_cast<int64_t>(lua_tonumber(S, 1)) & static_cast<int64_t>(lua_tonumber(S, 2))));
    return 1;
  });
}

void BM_NewScriptState(benchmark::State& state) {
  for (auto _ : state) {
    ScriptState* s = NewScriptState(true, false);
    benchmark::DoNotOptimize(s);
    CloseScriptState(s);
  }
}

// One million passes of a loop body, counted as items.
void RunLoop(benchmark::State& state, const char* body) {
  // Set before the state is made so that the state has Probe and Band, and cleared at the end so
  // that later benchmarks make states without them.
  SetScriptTestRegistration(RegisterBenchType);
  ScriptState* s = NewScriptState(true, false);
  // `t` and `x` are locals while Probe and Band are globals, so the probe and function loops also
  // pay for a global lookup on each pass. The chunk is loaded again each iteration, a cost spread
  // over a million passes.
  const std::string text = std::string("local t = {Value = 7}\nlocal x = 0\nfor i = 1, 1000000 do ") + body + " end";
  for (auto _ : state) {
    if (RunScriptText(s, text.data(), text.size(), "=bench") != 0) state.SkipWithError(LastScriptErrorReport());
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
  CloseScriptState(s);
  SetScriptTestRegistration(nullptr);
}

void BM_MemberRead(benchmark::State& state) { RunLoop(state, "x = Probe.Value"); }
void BM_TableFieldRead(benchmark::State& state) { RunLoop(state, "x = t.Value"); }
void BM_MethodCall(benchmark::State& state) { RunLoop(state, "x = Probe.Tick()"); }
void BM_GlobalFunctionCall(benchmark::State& state) { RunLoop(state, "x = Band(i, 255)"); }

// A 20,000-line script in the 4.0 dialect: functions with upvalues, for-in loops, long strings.
std::string LongScript() {
  // Ten lines a function and 2000 functions make the 20,000 lines. The number in each one keeps
  // names and strings distinct.
  std::string text;
  for (int i = 0; i < 2000; ++i) {
    const std::string n = std::to_string(i);
    text += "function f" + n + "(a, b)\n";
    text += "  local t = {x = a, y = b, name = \"item " + n + "\"}\n";
    // `%a` is the 4.0 upvalue form, which Lua 5.1 does not parse, so the pre-pass has to rewrite
    // it.
    text += "  local g = function(v) return v + %a end\n";
    text += "  for k, v in t do\n";
    text += "    if v == true then t[k] = false end\n";
    text += "  end\n";
    text += "  local s = [[text [[nested]] " + n + "]]\n";
    // The same tokens inside a comment, where they are not code.
    text += "  -- a comment with %a and true in it\n";
    text += "  return g(b) + strlen(s)\n";
    text += "end\n";
  }
  return text;
}

// Running the chunk only defines the functions and never calls them, so beyond the pre-pass and
// load there are just 2000 global assignments.
void BM_PrepassAndLoad20000Lines(benchmark::State& state) {
  const std::string text = LongScript();
  ScriptState* s = NewScriptState(true, false);
  for (auto _ : state) {
    if (RunScriptText(s, text.data(), text.size(), "=long") != 0) state.SkipWithError(LastScriptErrorReport());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  CloseScriptState(s);
}

BENCHMARK(BM_NewScriptState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemberRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableFieldRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MethodCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlobalFunctionCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepassAndLoad20000Lines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
