// Reads of the score-element script types on a 40-staff score of 2000 bars with a settings entry
// every 8 bars, three chords a bar and a dynamic a bar: `Color` of every BarSetting walked by
// `Next` and by `BarSettings[n]`, `Type` of every dynamic (aim: 10^6 member reads a second, each
// object resolved by a direct index or a binary search); `Color` of every bar setting written
// then `Application.UpdateScores()` (aim: one recompute, not one per write).
#include <benchmark/benchmark.h>

#include "BenchScripts.h"

#include <cstdlib>
#include <string>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/chords/Chords.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TableMesures.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "script/engine/ScriptEngine.h"
#include "toolkit/resources/IxelResources.h"

namespace {

constexpr int32_t kElementsBars = 2000;
constexpr int32_t kElementsStaves = 40;

DocumentPartition* ElementsBenchDocument() {
  static DocumentPartition* doc = nullptr;
  if (doc != nullptr) return doc;
  doc = NewScriptBenchWindow();
  if (doc == nullptr) return nullptr;
  PartitionHandle score = doc->currentScore;
  while ((*score)->staffCount < kElementsStaves) AjoutePorteeAvecClef(score, 0, 1);
  SuspendCalculs(score);
  AjouteMesuresFin(score, kElementsBars);
  (*score)->measureCount = kElementsBars;
  ArmureRecord key;
  InitArmure(0, ModeMajeur, &key);
  ClefRecord clef;
  CalcPositionClef(ClefSol, &clef);
  for (int32_t s = 0; s < kElementsStaves; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    for (int32_t m = 0; m < kElementsBars; m += 8) SetReglagePorteeMesure(staff, static_cast<int16_t>(m), &key, &clef, 7, 0, -1);
    for (int32_t m = 0; m < kElementsBars; ++m) {
      // Three chords a bar: a half and two quarters of two notes each.
      const int32_t lengths[] = {80640, 40320, 40320};
      for (int32_t length : lengths) {
        for (int note = 0; note < 2; ++note) {
          const int32_t n = (*staff)->eventCount;
          if (!InsereEvenement(staff, n)) break;
          auto* e = reinterpret_cast<EvenementRecord*>(*(*staff)->events) + n;
          InitSymbole(e, static_cast<int8_t>(60 + note * 4), length);
          if (note == 0) e->flags |= EvtChaine;
        }
      }
      const int16_t d = AjouteNuance(staff);
      if (d >= 0) {
        NuanceRecord* r = GetNuance(staff, d);
        InitNuance(r, 5 + m % 5);
        r->AreaLeft = m * 161280;
        r->AreaRight = r->AreaLeft + 80640;
      }
    }
  }
  ReprendCalculs(score);
  return doc;
}

void RunElementsScript(benchmark::State& state, const std::string& body, int64_t items) {
  if (ElementsBenchDocument() == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  RunScriptBench(state, std::string("local s = FrontScore() local x\n") + body, items);
}

// Per staff: 250 bar settings, 2000 dynamics.
constexpr int64_t kElementsSettings = int64_t{kElementsStaves} * (kElementsBars / 8);
constexpr int64_t kElementsDynamics = int64_t{kElementsStaves} * kElementsBars;

// Two reads a setting: its colour and the next one.
void BM_BarSettingColorByNext(benchmark::State& state) {
  RunElementsScript(state,
                    "local st = s.FirstStaff while st do local b = st.FirstBarSetting "
                    "while b do x = b.Color b = b.Next end st = st.Next end",
                    2 * kElementsSettings);
}
// Two reads a setting: the collection indexed by bar, then its colour.
void BM_BarSettingColorByIndex(benchmark::State& state) {
  RunElementsScript(state,
                    "local st = s.FirstStaff while st do local all = st.BarSettings "
                    "for m = 1, 2000, 8 do x = all[m].Color end st = st.Next end",
                    2 * kElementsSettings);
}
// Two reads a dynamic: the collection indexed, then its kind.
void BM_DynamicType(benchmark::State& state) {
  RunElementsScript(state,
                    "local st = s.FirstStaff while st do local all = st.Dynamics "
                    "for i = 1, st.NumberOfDynamics do x = all[i].Type end st = st.Next end",
                    2 * kElementsDynamics);
}
// Every setting's colour written, then one recompute and redraw of the score.
void BM_BarSettingColorWriteAndUpdate(benchmark::State& state) {
  RunElementsScript(state,
                    "local st = s.FirstStaff while st do local b = st.FirstBarSetting "
                    "while b do b.Color = 3 b = b.Next end st = st.Next end Application.UpdateScores()",
                    kElementsSettings);
}

}  // namespace

BENCHMARK(BM_BarSettingColorByNext)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarSettingColorByIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DynamicType)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarSettingColorWriteAndUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
