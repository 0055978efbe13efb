// Member reads of the Score, Staff and Symbol script types on a 40-staff score of 2000 bars:
// Lua loops of 10^6 reads of `st.Index`, of `st.Next`, of `s.NumberOfStaves` and of the Score's
// last member in the getter's order, each through the common frame and the liveness tests
// (aim: 10^6 member reads a second, no allocation in the getter); a walk of `Pitch` and `Next`
// over a staff of 16,000 notes (aim: linear in the notes); `TimeToBar` of every bar's start
// (aim: under 1 us a call).
#include <benchmark/benchmark.h>

#include "BenchScripts.h"

#include <cstdlib>
#include <string>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "script/engine/ScriptEngine.h"
#include "toolkit/resources/IxelResources.h"

namespace {

DocumentPartition* MembersBenchDocument() {
  static DocumentPartition* doc = nullptr;
  if (doc != nullptr) return doc;
  doc = NewScriptBenchWindow();
  if (doc == nullptr) return nullptr;
  PartitionHandle score = doc->currentScore;
  while ((*score)->staffCount < 40) AjoutePorteeAvecClef(score, 0, 1);
  // 2000 bars, and 16,000 eighth notes on the second staff.
  SuspendCalculs(score);
  AjouteMesuresFin(score, 2000);
  (*score)->measureCount = 2000;
  PorteeHandle notes = (*score)->staves[1];
  for (int32_t i = 0; i < 16000; ++i) {
    const int32_t n = (*notes)->eventCount;
    if (!InsereEvenement(notes, n)) break;
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*notes)->events) + n, static_cast<int8_t>(60 + i % 12), 20160);
  }
  ReprendCalculs(score);
  return doc;
}

// Runs `text` after the prologue once an iteration; `items` the reads or calls it makes.
void RunMembersScript(benchmark::State& state, const std::string& body, int64_t items) {
  if (MembersBenchDocument() == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  RunScriptBench(state, std::string("local s = FrontScore() local st = s.FirstStaff.Next local x\n") + body, items);
}

void RunMembersLoop(benchmark::State& state, const char* body) {
  RunMembersScript(state, std::string("for i = 1, 1000000 do ") + body + " end", 1000000);
}

void BM_StaffIndex(benchmark::State& state) { RunMembersLoop(state, "x = st.Index"); }
void BM_StaffNext(benchmark::State& state) { RunMembersLoop(state, "x = st.Next"); }
void BM_ScoreNumberOfStaves(benchmark::State& state) { RunMembersLoop(state, "x = s.NumberOfStaves"); }
void BM_ScoreLastMember(benchmark::State& state) { RunMembersLoop(state, "x = s.AmbitusHorizontalOffset"); }
// Two member reads a note: its pitch and the next note.
void BM_SymbolWalk(benchmark::State& state) {
  RunMembersScript(state, "local n = st.GetIndexedSymbol(1) while n do x = n.Pitch n = n.Next end", 2 * 16000);
}
void BM_TimeToBarEveryBar(benchmark::State& state) {
  RunMembersScript(state, "for r = 1, 500 do for b = 0, 1999 do x = s.TimeToBar(b * 161280) end end", 1000000);
}

}  // namespace

BENCHMARK(BM_StaffIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaffNext)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreNumberOfStaves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreLastMember)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SymbolWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeToBarEveryBar)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
