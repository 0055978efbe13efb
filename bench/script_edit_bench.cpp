// A script's edits of a score window of 40 staves x 2000 measures x 8 eighth notes a measure
// beside the same engine operation run as the menu runs it: PitchTranspose(2) against
// TransposePartition, InsertBars of 10 bars at bar 1000 against InsereMesures, CopySelection
// and PasteSelection of 100 bars against the clipboard copy and paste, and Undo(0) against
// UndoLastStep. The aim: the script within 1.2x the direct call (the script layer adds no pass
// over the score) and under 1 s.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/shell/FenetresDocuments.h"
#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/editing/Transposition.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/selection/PressePapiersSelection.h"
#include "engine/selection/Selection.h"
#include "script/engine/ScriptEngine.h"
#include "toolkit/resources/IxelResources.h"
#include "workspace/Workspace.h"

#include "BigScoreWindow.h"

namespace {

// Installs the engine and shell hooks on construction. The function-local static in EditBigWindow
// builds it once, before the first window is made. The resource file is opened only when
// TESSARO_BINARY_DIR is set.
struct EditProgram {
  EditProgram() {
    InstalleHooksMoteur();
    InstallShellHooks();
    const char* dir = std::getenv("TESSARO_BINARY_DIR");
    if (dir != nullptr) OpenResFile((std::string(dir) + "/resources/Tessaro.rsr").c_str());
  }
};

// Gives a newly filled score window, or null when the window cannot be made or filled. A window
// that fails to fill is closed here, so the caller owes a FermeDocument only for a non-null
// result.
DocumentPartition* EditBigWindow() {
  static EditProgram program;
  DocumentPartition* doc = CreeFenetreDocument(0);
  if (doc != nullptr && !benchscore::FillBigScore(doc, 0)) {
    FermeDocument(doc);
    return nullptr;
  }
  return doc;
}

// Ticks in a bar: 8 eighths of 20160. The furthest time used, 1100 bars, is 177,408,000 and fits
// an int32_t.
constexpr int32_t kEditBar = 161280;

enum class EditOp { kTranspose, kInsert, kCopyPaste, kUndo };

// Selects 100 bars from the tick `from` down to the last staff, index 39 when there are 40 staves.
void EditSelect100(DocumentPartition* doc, int32_t from) {
  SetScoreSelection(doc, -2, from, from + 100 * kEditBar, (*doc->currentScore)->staffCount - 1, 0);
}

// The direct engine call of an operation.
void EditDirect(DocumentPartition* doc, EditOp op) {
  PartitionHandle score = doc->currentScore;
  switch (op) {
    case EditOp::kTranspose: TransposePartition(doc, 2); break;
    // The engine counts bars from 0 and the script from 1, so 999 here is the bar 1000 of
    // EditScript.
    case EditOp::kInsert: InsereMesures(score, 999, 10, false, nullptr, true, true, 0x7AFF, true); break;
    case EditOp::kCopyPaste:
      EditSelect100(doc, 0);
      CopieSelectionPressePapiers(score);
      EditSelect100(doc, 1000 * kEditBar);
      CollePressePapiers(score);
      break;
    case EditOp::kUndo: UndoLastStep(doc, 0); break;
  }
}

// Each text must do the same work with the same amounts as its case in EditDirect, or the two
// times cannot be compared.
const char* EditScript(EditOp op) {
  switch (op) {
    case EditOp::kTranspose: return "FrontScore().PitchTranspose(2)";
    case EditOp::kInsert: return "FrontScore().InsertBars(1000, 10)";
    case EditOp::kCopyPaste:
      return "local s = FrontScore() s.TimeBeginSelection = 0 s.TimeEndSelection = 100 * 161280 s.CopySelection() "
             "s.TimeBeginSelection = 1000 * 161280 s.TimeEndSelection = 1100 * 161280 s.PasteSelection()";
    case EditOp::kUndo: return "FrontScore().Undo(0)";
  }
  return "";
}

// The operations change the score, so each iteration builds a new one and closes it with the timer
// paused. Only the operation itself is timed.
void EditRun(benchmark::State& state, EditOp op, bool script) {
  for (auto _ : state) {
    state.PauseTiming();
    DocumentPartition* doc = EditBigWindow();
    if (doc == nullptr) {
      state.SkipWithError("no score window");
      // SkipWithError does not leave the loop by itself, hence the return.
      return;
    }
    ScriptState* s = script ? NewScriptState(true, false) : nullptr;
    // Gives Undo a step to take back; recording it stays outside the timed part.
    if (op == EditOp::kUndo) RememberUndoStep(doc, ContenuTout, 164, 1);
    // The copy and paste script sets only time bounds, so the span of staves is selected
    // beforehand.
    if (op == EditOp::kCopyPaste) SetScoreSelection(doc, -2, 0, 0, (*doc->currentScore)->staffCount - 1, 0);
    const char* text = EditScript(op);
    state.ResumeTiming();
    if (script) RunScriptText(s, text, std::char_traits<char>::length(text), "=bench");
    else EditDirect(doc, op);
    state.PauseTiming();
    if (s != nullptr) CloseScriptState(s);
    ClearUndoHistory(doc);
    FermeDocument(doc);
    // The timer must be running again here, because the next pass, or the end of the loop, pauses
    // it.
    state.ResumeTiming();
  }
}

void BM_TransposeDirect(benchmark::State& state) { EditRun(state, EditOp::kTranspose, false); }
void BM_TransposeScript(benchmark::State& state) { EditRun(state, EditOp::kTranspose, true); }
void BM_InsertBarsDirect(benchmark::State& state) { EditRun(state, EditOp::kInsert, false); }
void BM_InsertBarsScript(benchmark::State& state) { EditRun(state, EditOp::kInsert, true); }
void BM_CopyPasteDirect(benchmark::State& state) { EditRun(state, EditOp::kCopyPaste, false); }
void BM_CopyPasteScript(benchmark::State& state) { EditRun(state, EditOp::kCopyPaste, true); }
void BM_UndoDirect(benchmark::State& state) { EditRun(state, EditOp::kUndo, false); }
void BM_UndoScript(benchmark::State& state) { EditRun(state, EditOp::kUndo, true); }

}  // namespace

// The count is fixed because the library would otherwise choose it from the timed part alone,
// while each pass also builds 640,000 notes untimed.
BENCHMARK(BM_TransposeDirect)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TransposeScript)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_InsertBarsDirect)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_InsertBarsScript)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CopyPasteDirect)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CopyPasteScript)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_UndoDirect)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_UndoScript)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
