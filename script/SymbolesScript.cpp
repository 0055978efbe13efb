/*
 * Gives events numeric ids that scripts can hold, and finds the event again after its staff has
 * changed. The link is kept on both sides: the event stores its id, which indexes the shared
 * table, and the entry there stores the staff and a last known position. A look-up trusts that
 * position only if the event there still carries the id, and otherwise rescans the staff.
 * Invalidating unsets positions and leaves ids usable, whereas forgetting blanks entries and ends
 * their ids. The score change functions wipe the ids held by events before the script handler
 * runs.
 */
#include "script/SymbolesScript.h"

#include <vector>

#include "engine/score/ChampsEvenement.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "script/EvenementsScript.h"
#include "toolkit/core/StateResets.h"
#include "workspace/Workspace.h"

namespace {
struct ScriptSymbolEntry {
  PartitionHandle owner = nullptr;
  PorteeHandle staff = nullptr;
  int32_t position = -1;
  uint32_t generation = 0;
};

struct SymbolTableState {
  std::vector<ScriptSymbolEntry> entries;  // empty: no table
  // Starts at 1 because generation 0 means no entry. Disposing of the table leaves this counter
  // running, so an id number given out again gets a different generation.
  uint32_t nextGeneration = 1;
  bool onScoreChangeRunning = false;
};
SymbolTableState gSymbolTable;
void ResetSymbolTable() { gSymbolTable = SymbolTableState{}; }
[[maybe_unused]] const bool kSymbolTableReset = RegisterStateReset(StateLayer::kUpper, ResetSymbolTable);

int32_t SymbolStaffCount(PorteeHandle staff) {
  const PorteeRecord* p = *staff;
  if (p->events == nullptr || *p->events == nullptr || p->eventCount < 0) return 0;
  return p->eventCount;
}
// Call only when SymbolStaffCount is above 0, since both handles are dereferenced unchecked.
EvenementRecord* SymbolEvents(PorteeHandle staff) { return reinterpret_cast<EvenementRecord*>(*(*staff)->events); }

void SymbolRebuildPositions(PorteeHandle staff) {
  const int32_t count = SymbolStaffCount(staff);
  const EvenementRecord* ev = count > 0 ? SymbolEvents(staff) : nullptr;
  auto& entries = gSymbolTable.entries;
  // Unsetting first leaves -1 on entries whose event has gone from the staff.
  for (ScriptSymbolEntry& e : entries)
    if (e.staff == staff) e.position = -1;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t id = GetIdScriptEvenement(ev[i]);
    // The staff test keeps an event copied from another staff, id included, from moving that
    // staff's entry.
    if (id != 0 && id < entries.size() && entries[id].staff == staff) entries[id].position = i;
  }
}

void SymbolForget(ScriptSymbolEntry& e) { e = ScriptSymbolEntry{}; }

// Ids are indices, so only blanks at the end can go. With entries 0 to 5 and 3 and 5 forgotten, 5
// is dropped, live 4 stops the loop, and 3 stays as a hole; the next id is 5. Entry 0 is kept.
void SymbolTrim() {
  auto& entries = gSymbolTable.entries;
  while (entries.size() > 1 && entries.back().position == -1 && entries.back().staff == nullptr) entries.pop_back();
}

void SymbolClearScoreIds(PartitionHandle score) {
  if (score == nullptr) return;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) ClearStaffSymbolIds((*score)->staves[s]);
}
}  // namespace

void SignaleIndexSymbolesChanges(PorteeHandle staff) { InvalidateStaffSymbolPositions(staff); }

uint32_t GetSymbolScriptId(PorteeHandle staff, int32_t index) {
  if (staff == nullptr || index < 0 || index >= SymbolStaffCount(staff)) return 0;
  EvenementRecord& ev = SymbolEvents(staff)[index];
  const uint32_t held = GetIdScriptEvenement(ev);
  auto& entries = gSymbolTable.entries;
  // A held id counts only if its entry belongs to this staff; one copied from elsewhere or already
  // forgotten is replaced below.
  if (held != 0 && held < entries.size() && entries[held].staff == staff) return held;
  // Entry 0 is a placeholder that keeps id 0 meaning none. On an empty table, asking for index 4
  // adds it, then gives id 1 with position 4.
  if (entries.empty()) entries.push_back(ScriptSymbolEntry{nullptr, nullptr, 0, 0});
  const auto id = static_cast<uint32_t>(entries.size());
  SetIdScriptEvenement(ev, id);
  entries.push_back(ScriptSymbolEntry{(*staff)->score, staff, index, gSymbolTable.nextGeneration++});
  return id;
}

uint32_t GetScriptSymbolGeneration(uint32_t id) {
  const auto& entries = gSymbolTable.entries;
  return id != 0 && id < entries.size() ? entries[id].generation : 0;
}

int32_t GetScriptSymbolIndex(uint32_t id, PorteeHandle* staff) {
  auto& entries = gSymbolTable.entries;
  if (id == 0 || id >= entries.size() || entries[id].staff == nullptr) return -1;
  PorteeHandle owner = entries[id].staff;
  const auto carries = [&](int32_t p) {
    return p >= 0 && p < SymbolStaffCount(owner) && GetIdScriptEvenement(SymbolEvents(owner)[p]) == id;
  };
  // Events moved by a path that did not unset the positions are found by one rebuild.
  if (!carries(entries[id].position)) SymbolRebuildPositions(owner);
  // Read again because the rebuild may have changed it: if an event was inserted before the one at
  // 10, the entry now says 11. An event that is gone stays at -1, and each further look-up rescans
  // the staff.
  const int32_t p = entries[id].position;
  if (!carries(p)) return -1;
  if (staff != nullptr) *staff = owner;
  return p;
}

EvenementRecord* GetScriptSymbol(uint32_t id, PorteeHandle* staff) {
  PorteeHandle owner = nullptr;
  const int32_t p = GetScriptSymbolIndex(id, &owner);
  if (p < 0) return nullptr;
  if (staff != nullptr) *staff = owner;
  // Points into the staff's event block, so it must not be kept across a change to that staff.
  return &SymbolEvents(owner)[p];
}

int32_t GetScriptSymbolPosition(uint32_t id) {
  const auto& entries = gSymbolTable.entries;
  return id != 0 && id < entries.size() ? entries[id].position : -1;
}

bool IsScriptSymbolStale(uint32_t id) {
  const auto& entries = gSymbolTable.entries;
  // An unset position counts as stale, so after an invalidation a live id answers true until a
  // look-up rebuilds its staff.
  return id == 0 || id >= entries.size() || entries[id].position == -1 || entries[id].staff == nullptr;
}

void ForgetScriptSymbol(PartitionHandle score) {
  if (score == nullptr) {
    gSymbolTable.entries.clear();
    gSymbolTable.entries.shrink_to_fit();
    return;
  }
  // Matching on the recorded owner also reaches entries whose staff is no longer in the score.
  for (ScriptSymbolEntry& e : gSymbolTable.entries)
    if (e.owner == score) SymbolForget(e);
  SymbolTrim();
}

void ForgetStaffScriptSymbols(PorteeHandle staff, bool trim) {
  if (staff == nullptr) return;
  for (ScriptSymbolEntry& e : gSymbolTable.entries)
    if (e.staff == staff) SymbolForget(e);
  if (trim) SymbolTrim();
}

void ForgetDocumentScriptSymbols(DocumentPartition* doc, bool trim) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return;
  // Trimming waits until all staves are done, so the table's end is scanned once.
  for (int16_t s = 0; s < (*score)->staffCount; ++s) ForgetStaffScriptSymbols((*score)->staves[s], false);
  if (trim) SymbolTrim();
}

void InvalidateStaffSymbolPositions(PorteeHandle staff) {
  if (staff == nullptr) return;
  for (ScriptSymbolEntry& e : gSymbolTable.entries)
    if (e.staff == staff) e.position = -1;
}

void ForgetScoreScriptSymbols(PartitionHandle score) {
  if (score == nullptr) return;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) InvalidateStaffSymbolPositions((*score)->staves[s]);
}

void ClearStaffSymbolIds(PorteeHandle staff) {
  if (staff == nullptr) return;
  const int32_t count = SymbolStaffCount(staff);
  EvenementRecord* ev = count > 0 ? SymbolEvents(staff) : nullptr;
  for (int32_t i = 0; i < count; ++i) SetIdScriptEvenement(ev[i], 0);
}

void RunOnScoreChangeEvent(DocumentPartition* doc) {
  // One flag serves all documents: a change made by the running handler starts no second one, even
  // for another document.
  if (doc == nullptr || gSymbolTable.onScoreChangeRunning) return;
  gSymbolTable.onScoreChangeRunning = true;
  CallScriptEvent(doc, "OnScoreChange", 0, 0, 0, 0, 0, 0, 0, 0);
  gSymbolTable.onScoreChangeRunning = false;
}

void RunOnScoreChange(DocumentPartition* doc) {
  if (doc == nullptr) return;
  // Done even when the event is then skipped. The entries remain, but their old ids no longer
  // resolve because no event in these staves carries them.
  SymbolClearScoreIds(doc->currentScore);
  RunOnScoreChangeEvent(doc);
}

void ScoreRebuiltForScripts(DocumentPartition* doc) {
  if (doc == nullptr) return;
  // Must come before the handler runs, or the entries it creates for this score would be forgotten
  // too.
  ForgetScriptSymbol(doc->currentScore);
  RunOnScoreChange(doc);
}

void RunOnScoreChangeAll() {
  DocumentPartition* open[512];
  const int32_t count = DocumentsOuverts(open, 512);
  // The second bound keeps reads inside the array whatever count is returned.
  for (int32_t i = 0; i < count && i < 512; ++i) RunOnScoreChange(open[i]);
}

int32_t ScriptSymbolTableSize() { return static_cast<int32_t>(gSymbolTable.entries.size()); }
