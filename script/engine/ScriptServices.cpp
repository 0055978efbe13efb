#include "script/engine/ScriptServices.h"

#include "engine/drawing/ZonePartition.h"
#include "engine/score/Document.h"
#include "engine/score/Recalcul.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/core/StateResets.h"
#include "workspace/Workspace.h"

namespace {

constexpr int kMaxMarkedScores = 256;
struct MarkedScores {
  PartitionHandle scores[kMaxMarkedScores];
  int count = 0;
};
MarkedScores gMarked;
void ResetMarkedScores() { gMarked.count = 0; }
const bool kMarkedScoresReset = RegisterStateReset(StateLayer::kUpper, ResetMarkedScores);

int MarkedIndex(PartitionHandle score) {
  for (int i = 0; i < gMarked.count; ++i)
    if (gMarked.scores[i] == score) return i;
  return -1;
}

void Unmark(int i) { gMarked.scores[i] = gMarked.scores[--gMarked.count]; }

}  // namespace

// Least form: the marks are kept in the script layer (the score record has no byte for them yet)
//   and activate does not make the document current; `UpdateScriptChangedScores` recomputes and
//   redraws the marked scores of shown windows.
void MarkScoreChangedByScript(PartitionHandle score, bool) {
  if (score == nullptr || MarkedIndex(score) >= 0 || gMarked.count >= kMaxMarkedScores) return;
  gMarked.scores[gMarked.count++] = score;
}

bool IsScoreChangedByScript(PartitionHandle score) { return score != nullptr && MarkedIndex(score) >= 0; }

void ClearScoreChangedByScript(PartitionHandle score) {
  const int i = score != nullptr ? MarkedIndex(score) : -1;
  if (i >= 0) Unmark(i);
}

void UpdateScriptChangedScores() {
  DocumentPartition* documents[256];
  const int32_t count = DocumentsOuverts(documents, 256);
  for (int32_t d = 0; d < count && d < 256; ++d) {
    DocumentPartition* doc = documents[d];
    if (doc->window == nullptr || !IsWindowVisible(&doc->window->window)) continue;
    for (int16_t s = 0; s < doc->scoreCount; ++s) {
      const int i = MarkedIndex(doc->scores[s]);
      if (i < 0) continue;
      Unmark(i);
      RecalculePartition(doc->scores[s], 3);
      InvalideZonePartition(doc, 15);
    }
  }
}
