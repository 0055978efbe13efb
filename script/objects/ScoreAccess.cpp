/*
 * Guards and tracks what scripts do to scores. A change passes ScriptChangeScore, which checks the
 * protection, moves a serial number and puts the document on a list; when a state closes,
 * RedrawScoresChangedByScripts empties that list, removes temporary staves and recomputes. Since
 * scripts can keep pointers to documents and staves that are gone, the liveness tests search the
 * open documents and compare addresses without reading through the pointer in question. The rest
 * converts between ticks and beats and steps over staves hidden from scripts.
 */
#include "script/objects/ScoreAccess.h"

#include "engine/drawing/ZonePartition.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "script/engine/ScriptServices.h"
#include "toolkit/core/StateResets.h"
#include "workspace/Workspace.h"

namespace {
constexpr int32_t kScoreAccessMaxDocuments = 512;

// The documents scripts changed since the last redraw.
constexpr int kScoreAccessMaxChanged = 64;
struct ScoreAccessState {
  DocumentPartition* changed[kScoreAccessMaxChanged] = {};
  int changedCount = 0;
};
ScoreAccessState gScoreAccess;
void ResetScoreAccess() { gScoreAccess = ScoreAccessState{}; }
[[maybe_unused]] const bool kScoreAccessReset = RegisterStateReset(StateLayer::kUpper, ResetScoreAccess);

// Counts the changes the write gate let through: what scripts compute from a score stays good
// while it does not move.
struct ScoreChangeSerialState {
  // Meaningful only as equal or different from a value read earlier; being unsigned, it wraps to 0
  // after its maximum.
  uint32_t serial = 0;
};
ScoreChangeSerialState gScoreChangeSerial;
void ResetScoreChangeSerial() { gScoreChangeSerial = ScoreChangeSerialState{}; }
[[maybe_unused]] const bool kScoreChangeSerialReset = RegisterStateReset(StateLayer::kUpper, ResetScoreChangeSerial);

// Each document is listed once, so several changes in one run lead to a single recompute.
void ScoreAccessRemember(DocumentPartition* doc) {
  for (int i = 0; i < gScoreAccess.changedCount; ++i)
    if (gScoreAccess.changed[i] == doc) return;
  if (gScoreAccess.changedCount < kScoreAccessMaxChanged) gScoreAccess.changed[gScoreAccess.changedCount++] = doc;
}

bool ScoreAccessVisible(PorteeHandle staff) {
  return staff != nullptr && (*staff)->origin == 0 && (*staff)->kind != TypePorteeTempo;
}
}  // namespace

bool IsScoreDocumentClosed(const DocumentPartition* doc) {
  if (doc == nullptr) return true;
  DocumentPartition* open[kScoreAccessMaxDocuments];
  const int32_t count = DocumentsOuverts(open, kScoreAccessMaxDocuments);
  for (int32_t i = 0; i < count && i < kScoreAccessMaxDocuments; ++i)
    if (open[i] == doc) return false;
  return true;
}

bool IsScoreRecordOrphan(PartitionHandle score) {
  if (score == nullptr) return true;
  DocumentPartition* open[kScoreAccessMaxDocuments];
  const int32_t count = DocumentsOuverts(open, kScoreAccessMaxDocuments);
  for (int32_t i = 0; i < count && i < kScoreAccessMaxDocuments; ++i)
    if (open[i]->currentScore == score) return false;
  return true;
}

float TimeToBeatPosition(PartitionHandle score, int32_t time) {
  if (score == nullptr) return 0.0f;
  // The 2 ticks of tolerance make a time just before a bar line count from that bar. If bar 1
  // starts at 1000, time 999 is looked up at 1001 and falls in bar 1.
  const int32_t bar = GetMesureAtTemps(score, time + 2);
  float beats = 0;
  for (int32_t b = 0; b < bar; ++b) beats += static_cast<float>(GetGroupementTemps(score, b));
  const int32_t start = GetTempsDebutMesure(score, bar);
  const int32_t length = GetDureeMesure(score, bar);
  // With that tolerance the time can lie before the bar's start; the offset is then 0 and not
  // negative.
  const int32_t into = time > start ? time - start : 0;
  // Adds the fraction of the bar in beats. With 4 beats per bar and bars of 1000 ticks, time 1250
  // gives 4 + 250 * 4 / 1000 = 5.
  if (length > 0) beats += static_cast<float>(into) * static_cast<float>(GetGroupementTemps(score, bar)) / static_cast<float>(length);
  return beats;
}

int32_t BeatPositionToTime(PartitionHandle score, float x) {
  if (score == nullptr) return 0;
  int32_t bar = 0;
  float beats = 0;
  int64_t total = 0;
  // The strict comparison keeps a position on a bar line at the end of the earlier bar, which
  // gives the same tick. The bar limit ends the loop when the beat counts stop adding up to x.
  while (x > beats + static_cast<float>(GetGroupementTemps(score, bar)) && bar < 1000000) {
    total += GetDureeMesure(score, bar);
    beats += static_cast<float>(GetGroupementTemps(score, bar));
    ++bar;
  }
  const int32_t group = GetGroupementTemps(score, bar);
  // Ticks per beat in whole numbers, 0 when the bar has no beats. For the bars above it is 250, so
  // x = 5 gives 1000 + 1 * 250 = 1250.
  const int32_t step = group > 0 ? (GetTempsDebutMesure(score, bar + 1) - GetTempsDebutMesure(score, bar)) / group : 0;
  return static_cast<int32_t>(static_cast<float>(total) + (x - beats) * static_cast<float>(step));
}

int CheckScoreAccess(DocumentPartition* doc) {
  if (doc == nullptr || !IsEditionProtegee(doc, false)) return 0;
  const char* path = doc->path;
  // Moves past each slash, so it ends on the file name; a path without a slash is used whole.
  const char* name = path;
  for (const char* p = path; *p != 0; ++p)
    if (*p == '/') name = p + 1;
  ScriptError("Can't access score '%s' path '%s' because it is protected by its author.", name, path);
  return 1;
}

bool ScriptChangeScore(DocumentPartition* doc) {
  // The refusal comes before any marking, so a protected document keeps its flags and the serial
  // does not move.
  if (doc == nullptr || CheckScoreAccess(doc) != 0) return false;
  ++gScoreChangeSerial.serial;
  MarkScoreChangedByScript(doc->currentScore, true);
  doc->modified = 1;
  ScoreAccessRemember(doc);
  return true;
}

uint32_t ScriptScoreChangeSerial() { return gScoreChangeSerial.serial; }
void ScriptNoteScoreChange() { ++gScoreChangeSerial.serial; }

void ScriptRememberTemporaryStaves(DocumentPartition* doc) { ScoreAccessRemember(doc); }

void RedrawScoresChangedByScripts() {
  // The list is copied and emptied first, so a document remembered while the loop runs goes into
  // the new list and is not wiped at the end.
  const ScoreAccessState changed = gScoreAccess;
  gScoreAccess = ScoreAccessState{};
  for (int i = 0; i < changed.changedCount; ++i) {
    DocumentPartition* doc = changed.changed[i];
    // A listed document may have been closed since; this test must come before its record is read.
    if (IsScoreDocumentClosed(doc) || doc->currentScore == nullptr) continue;
    PartitionHandle score = doc->currentScore;
    bool removed = false;
    // Downwards, because a removal shifts the staves above it.
    for (int16_t s = (*score)->staffCount - 1; s >= 0; --s)
      if ((*(*score)->staves[s])->origin == kScriptTemporaryStaffOrigin) {
        SupprimePortee(score, s, 0);
        removed = true;
      }
    if (removed) RecalculePortees(score);
    ClearScoreChangedByScript(score);
    InvalideCalculsPartition(doc->currentScore, 0xFFFF);
    if (doc->window != nullptr) InvalideZonePartition(doc, 15);
  }
}

// The two searches treat bad indices differently: a negative index gives -1 here, but the backward
// search returns it unchanged and gives -1 for one past the last staff.
int32_t NextScriptStaffIndex(PartitionHandle score, int32_t index) {
  if (score == nullptr || index < 0) return -1;
  for (int32_t i = index; i < (*score)->staffCount; ++i)
    if (ScoreAccessVisible((*score)->staves[i])) return i;
  return -1;
}

int32_t PreviousScriptStaffIndex(PartitionHandle score, int32_t index) {
  if (index < 0) return index;
  if (score == nullptr || index >= (*score)->staffCount) return -1;
  for (int32_t i = index; i >= 0; --i)
    if (ScoreAccessVisible((*score)->staves[i])) return i;
  return -1;
}

DocumentPartition* FindScriptStaffDocument(PorteeHandle staff) {
  if (staff == nullptr) return nullptr;
  DocumentPartition* open[kScoreAccessMaxDocuments];
  const int32_t count = DocumentsOuverts(open, kScoreAccessMaxDocuments);
  for (int32_t d = 0; d < count && d < kScoreAccessMaxDocuments; ++d) {
    DocumentPartition* doc = open[d];
    // All the document's scores are searched, then the current one on its own, so it is covered
    // even when the array is null or does not list it.
    for (int16_t s = 0; s < doc->scoreCount; ++s) {
      PartitionHandle score = doc->scores != nullptr ? doc->scores[s] : nullptr;
      if (score == nullptr) continue;
      for (int16_t i = 0; i < (*score)->staffCount; ++i)
        if ((*score)->staves[i] == staff) return doc;
    }
    PartitionHandle current = doc->currentScore;
    if (current != nullptr)
      for (int16_t i = 0; i < (*current)->staffCount; ++i)
        if ((*current)->staves[i] == staff) return doc;
  }
  return nullptr;
}
