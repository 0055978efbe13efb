// The Application object's dispatch as scripts meet it: a member read, a method call and a
// global function of its registration, each a million times in a Lua loop; and the build of
// the keyword dictionary over every script type.
#include <benchmark/benchmark.h>

#include <string>

#include "script/engine/ScriptEngine.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"

namespace {

// One million passes of a loop body, counted as items.
void RunLoop(benchmark::State& state, const char* body) {
  ScriptState* s = NewScriptState(true, false);
  const std::string text = std::string("local x = 0\nfor i = 1, 1000000 do ") + body + " end";
  for (auto _ : state) {
    if (RunScriptText(s, text.data(), text.size(), "=bench") != 0) state.SkipWithError(LastScriptErrorReport());
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
  CloseScriptState(s);
}

void BM_ApplicationMemberRead(benchmark::State& state) { RunLoop(state, "x = Application.NumberOfOrnamentsKind"); }
void BM_ApplicationMethodCall(benchmark::State& state) { RunLoop(state, "x = Application.TickCount()"); }
void BM_BinAnd(benchmark::State& state) { RunLoop(state, "x = BinAnd(i, 255)"); }

void BM_BuildKeywordDictionary(benchmark::State& state) {
  for (auto _ : state) {
    RunStateResets(StateLayer::kUpper);  // the dictionary is built once: forget it first
    BuildKeywordDictionary();
    benchmark::DoNotOptimize(CountSortedKeywords());
  }
}

}  // namespace

BENCHMARK(BM_ApplicationMemberRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplicationMethodCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinAnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildKeywordDictionary)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
