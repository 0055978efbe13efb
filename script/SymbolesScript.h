// The script symbol table: the ids by which script objects designate the events of staves.
// An id names an entry {owner score, staff, last known position}; the event carries the id.
// Ids of all open scores share the table; it belongs to no document or script state.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct DocumentPartition;
struct EvenementRecord;

// The staff's event indices changed: its entries' positions are rebuilt on next use.
void SignaleIndexSymbolesChanges(PorteeHandle staff);

// The event's id, giving it the next one when it has none; 0 for an index out of range.
uint32_t GetSymbolScriptId(PorteeHandle staff, int32_t index);
// The generation of a live entry (0 for none): a script object holds it with the id, so that
// an id given again after a trim does not name the new event for an old object.
uint32_t GetScriptSymbolGeneration(uint32_t id);
// The event of the id (and its staff in *staff), null when stale; positions rebuilt as needed.
EvenementRecord* GetScriptSymbol(uint32_t id, PorteeHandle* staff);
// The same look-up giving the event's index; -1 when stale.
int32_t GetScriptSymbolIndex(uint32_t id, PorteeHandle* staff);
// The entry's recorded position without any check; -1 for id 0 or beyond the table.
int32_t GetScriptSymbolPosition(uint32_t id);
// True when the id is 0, beyond the table, or its entry is forgotten or unset (no rebuild).
bool IsScriptSymbolStale(uint32_t id);
// Forgets the entries of a score and trims; with null disposes of the table.
void ForgetScriptSymbol(PartitionHandle score);
// Forgets the entries of a staff; trims when asked.
void ForgetStaffScriptSymbols(PorteeHandle staff, bool trim);
// Forgets the entries of every staff of the document's current score; trims when asked.
void ForgetDocumentScriptSymbols(DocumentPartition* doc, bool trim);
// Sets the positions of the staff's entries (or of every staff of the score) to unset.
void InvalidateStaffSymbolPositions(PorteeHandle staff);
void ForgetScoreScriptSymbols(PartitionHandle score);
// Sets the id of every event of the staff to 0 (a staff just duplicated).
void ClearStaffSymbolIds(PorteeHandle staff);
// Runs "OnScoreChange" for the document unless it is running already.
void RunOnScoreChangeEvent(DocumentPartition* doc);
// Clears every event id of the document's current score, then runs "OnScoreChange".
void RunOnScoreChange(DocumentPartition* doc);
// After a command rebuilt the document's score (undo, redo, a step of the history): its
// entries forgotten and "OnScoreChange" run.
void ScoreRebuiltForScripts(DocumentPartition* doc);
// RunOnScoreChange for every open document.
void RunOnScoreChangeAll();
// The number of entries of the table (entry 0 included); 0 when there is none.
int32_t ScriptSymbolTableSize();
