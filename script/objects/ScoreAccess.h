// What the Score and Staff script types share: the open-document test, the one write gate in
// front of every change a script makes to a score, the staves visible to scripts and the
// staves' liveness.
//
// The rules the object types keep:
// - The argument readers are the engine's, once: GetStringArg converts to the program's text,
//   GetPlainStringArg skips a leading style block; each type calls the one its member needs.
// - Composite objects are the engine's element objects (tag and slots); a method value is
//   called with itself as argument 1, so the colon form passes the object as argument 2.
// - Every change a script makes to a score passes ScriptChangeScore, which refuses a
//   protected, locked score; reads and the protection flags do not pass through it.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "script/engine/ScriptEngine.h"

// True when no open document (hidden ones included) is this record.
bool IsScoreDocumentClosed(const DocumentPartition* doc);
// A protected, locked document raises "Can't access score '%s' path '%s' because it is
// protected by its author." and gives 1 (when no script runs); 0 otherwise.
int CheckScoreAccess(DocumentPartition* doc);
// The write gate: CheckScoreAccess, then the document is marked changed by the script.
// False when the change is refused (a null document is refused silently).
bool ScriptChangeScore(DocumentPartition* doc);
// Moves at every change the write gate lets through, and at the changes made past it (an undo).
uint32_t ScriptScoreChangeSerial();
void ScriptNoteScoreChange();
// The origin of the staves scripts add for their run alone.
constexpr int32_t kScriptTemporaryStaffOrigin = 7;
// Remembers a document that holds temporary staves of a script.
void ScriptRememberTemporaryStaves(DocumentPartition* doc);
// Removes the temporary staves, then recomputes and redraws the open documents scripts changed
// since the last call (the close hook of the states).
void RedrawScoresChangedByScripts();
// The first staff at or after `index` visible to scripts (user-made, kind not 4); -1 none.
int32_t NextScriptStaffIndex(PartitionHandle score, int32_t index);
// The last staff at or before `index` visible to scripts; -1 none (a negative index as is).
int32_t PreviousScriptStaffIndex(PartitionHandle score, int32_t index);
// The open document holding the staff in one of its scores; null when none does (the staff
// was deleted or its document closed: the handle must not be read).
DocumentPartition* FindScriptStaffDocument(PorteeHandle staff);

// Score members and methods of the Target type: InsertTarget (argument 1 the method value) and
// FirstTarget; their result count.
int ScriptInsertTarget(ScriptState* state, DocumentPartition* doc);
int ScriptPushFirstTarget(ScriptState* state, DocumentPartition* doc);
int ScriptPushLastTarget(ScriptState* state, DocumentPartition* doc);
// Score members and methods of the View type.
int ScriptNewView(ScriptState* state, DocumentPartition* doc);
int ScriptPushViews(ScriptState* state, DocumentPartition* doc);
int ScriptNumberOfViews(DocumentPartition* doc);
int ScriptPushCurrentView(ScriptState* state, DocumentPartition* doc);
// The Score's StorageArea member (the StorageArea type).
int ScriptPushScoreStorageArea(ScriptState* state, DocumentPartition* doc);

// What the Score type asks of the shell for the documents scripts make: show one, and close
// one without a question. Null members do nothing; the shell installs them at start.
struct ScriptDocumentServices {
  void (*show)(DocumentPartition* doc) = nullptr;
  void (*close)(DocumentPartition* doc) = nullptr;
  // The model chooser, then a shown document from the chosen model; null when none was made.
  DocumentPartition* (*newFromTemplate)() = nullptr;
  // The titles and comments dialog, editing or shown read-only; true when an edit was confirmed.
  bool (*titles)(DocumentPartition* doc, bool edit) = nullptr;
};
void InstallScriptDocumentServices(const ScriptDocumentServices& services);
// The document's titles and comments dialog through the shell (false when none is installed).
bool ScriptDocumentTitlesDialog(DocumentPartition* doc, bool edit);
// A document a script made or loaded: it belongs to the state until that closes (a hidden one
// is then closed), is shown when asked, and its Score object is pushed.
int ScriptAdoptScore(ScriptState* state, DocumentPartition* doc, bool show);
// Closes without a question a document a script made that it could not fill.
void ScriptDiscardScore(DocumentPartition* doc);
