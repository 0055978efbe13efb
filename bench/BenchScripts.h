// What the script benchmarks share: a score window made as the shell makes one (the engine's and
// the shell's services installed, the application's resources open), and a script run once an
// iteration in a state of its own, its reads or calls counted as items.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Document.h"
#include "script/engine/ScriptEngine.h"
#include "toolkit/resources/IxelResources.h"

// A new score window, null when none can be made.
inline DocumentPartition* NewScriptBenchWindow() {
  InstalleHooksMoteur();
  InstallShellHooks();
  const char* dir = std::getenv("TESSARO_BINARY_DIR");
  if (dir != nullptr) OpenResFile((std::string(dir) + "/resources/Tessaro.rsr").c_str());
  return CreeFenetreDocument(0);
}

// Runs `text` once an iteration; `items` the reads or calls it makes.
inline void RunScriptBench(benchmark::State& state, const std::string& text, int64_t items) {
  ScriptState* s = NewScriptState(true, false);
  for (auto _ : state)
    if (RunScriptText(s, text.data(), text.size(), "=bench") != 0) state.SkipWithError(LastScriptErrorReport());
  state.SetItemsProcessed(state.iterations() * items);
  CloseScriptState(s);
}
