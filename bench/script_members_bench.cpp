// Member reads of the Score and Staff script types on a 40-staff score: a Lua loop of 10^6
// reads of `st.Index`, of `st.Next` and of `s.NumberOfStaves`, each through the common frame
// and the staff's liveness test (aim: 10^6 member reads a second, no allocation in the getter).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "script/engine/ScriptEngine.h"
#include "toolkit/resources/IxelResources.h"

namespace {

DocumentPartition* MembersBenchDocument() {
  static DocumentPartition* doc = nullptr;
  if (doc != nullptr) return doc;
  InstalleHooksMoteur();
  InstallShellHooks();
  const char* dir = std::getenv("TESSARO_BINARY_DIR");
  if (dir != nullptr) OpenResFile((std::string(dir) + "/resources/Tessaro.rsr").c_str());
  doc = CreeFenetreDocument(0);
  if (doc == nullptr) return nullptr;
  while ((*doc->currentScore)->staffCount < 40) AjoutePorteeAvecClef(doc->currentScore, 0, 1);
  return doc;
}

void RunMembersLoop(benchmark::State& state, const char* body) {
  if (MembersBenchDocument() == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  ScriptState* s = NewScriptState(true, false);
  const std::string text = std::string("local s = FrontScore() local st = s.FirstStaff.Next local x\n"
                                       "for i = 1, 1000000 do ") + body + " end";
  for (auto _ : state)
    if (RunScriptText(s, text.data(), text.size(), "=bench") != 0) state.SkipWithError(LastScriptErrorReport());
  state.SetItemsProcessed(state.iterations() * 1000000);
  CloseScriptState(s);
}

void BM_StaffIndex(benchmark::State& state) { RunMembersLoop(state, "x = st.Index"); }
void BM_StaffNext(benchmark::State& state) { RunMembersLoop(state, "x = st.Next"); }
void BM_ScoreNumberOfStaves(benchmark::State& state) { RunMembersLoop(state, "x = s.NumberOfStaves"); }

}  // namespace

BENCHMARK(BM_StaffIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaffNext)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreNumberOfStaves)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
