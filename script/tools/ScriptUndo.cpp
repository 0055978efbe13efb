// The undo ring of the script windows: whole-text snapshots taken before changes.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/language/Messages.h"
#include "engine/score/ReglagesGeneraux.h"
#include "script/tools/Composer.h"
#include "script/tools/ScriptWindows.h"

namespace {

// Keeps whole copies of a window's text, selection, breakpoints and composer design in a ring of
// slots, where state 0 is empty, 1 an undo step and 2 a redo step. BeforeChangeHook decides
// whether a change starts a new step; RecordUndo fills the slot at undoPosition and moves on. Undo
// goes back one slot and redo takes the slot at undoPosition, and RestoreUndoEntry swaps the
// stored text with the current one when redo is allowed. With multiple undo off, slot 0 alone
// flips between undo and redo.
bool HasUndo(const ScriptWindowRecord* w) {
  return w != nullptr && w->te != nullptr && (w->editable || w->kind == kScriptWindowInterface);
}

bool MultipleUndo() { return ReglagesGeneraux().AnnulationsMultiples != 0; }
bool RedoAllowed() { return ReglagesGeneraux().AutoriseRefaire != 0; }

int16_t Wrap(int32_t position) {
  const int n = ScriptUndoLevels();
  // The second modulo handles negative positions: with 5 levels, -1 gives 4.
  return static_cast<int16_t>(((position % n) + n) % n);
}

void Empty(UndoEntry* e) { *e = UndoEntry{}; }

void Snapshot(ScriptWindowRecord* w, UndoEntry* e) {
  e->modified = w->modified;
  e->selStart = (*w->te)->selStart;
  e->selEnd = (*w->te)->selEnd;
  e->text = ScriptWindowText(w);
  e->breakpoints = w->breakpoints;
  if (ScriptDialog* d = ComposerDialog(w)) {
    StoreComposerPane(w);
    e->design = InterfaceFileText(d);
    e->edited = d->editedItem;
  }
}

void RestoreUndoEntry(ScriptWindowRecord* w, int16_t i) {
  UndoEntry& e = w->undo[i];
  if (e.state == 0) return;
  UndoEntry aside;
  const bool keep = RedoAllowed();
  // Taken before the text changes, since it becomes the opposite step in the same slot.
  if (keep) Snapshot(w, &aside);
  w->modified = e.modified;
  const bool suspended = w->undoSuspended;
  // Keeps BeforeChangeHook from recording the restore as a change and LinesChangedHook from moving
  // breakpoints.
  w->undoSuspended = w->linesHookSuspended = true;
  if (e.design.empty() || !RestoreComposerDesign(w, e.design, e.edited))
    TESetText(e.text.data(), static_cast<int32_t>(e.text.size()), w->te);
  w->undoSuspended = suspended;
  w->linesHookSuspended = false;
  w->breakpoints = e.breakpoints;
  TESetSelect(std::min(e.selStart, (*w->te)->length), std::min(e.selEnd, (*w->te)->length), w->te);
  TESelView(w->te);
  Empty(&e);
  if (keep) {
    e = aside;
    e.state = 2;
  }
  w->undoPosition = i;
}

void CopyText(char* out, size_t size, const char* text) { snprintf(out, size, "%s", text ? text : ""); }

}  // namespace

int ScriptUndoLevels() {
  if (!MultipleUndo()) return 1;
  return std::clamp<int>(ReglagesGeneraux().NbAnnulationsMultiples, 1, kScriptUndoLevels);
}

bool RecordUndo(ScriptWindowRecord* w) {
  if (!HasUndo(w)) return false;
  // The number of levels follows a preference and may have shrunk, so the position is wrapped
  // again.
  w->undoPosition = Wrap(w->undoPosition);
  Empty(&w->undo[w->undoPosition]);
  // A new change makes the redo steps stale.
  for (UndoEntry& e : w->undo)
    if (e.state == 2) Empty(&e);
  UndoEntry& e = w->undo[w->undoPosition];
  Snapshot(w, &e);
  e.state = 1;
  if (MultipleUndo()) w->undoPosition = Wrap(w->undoPosition + 1);
  return true;
}

void BeforeChangeHook(TEHandle te, int16_t kind) {
  ScriptWindowRecord* w = static_cast<ScriptWindowRecord*>((*te)->hookData);
  if (w == nullptr || w->undoSuspended || !HasUndo(w)) return;
  // Typing over the inline completion goes on with the step of the word.
  const bool overCompletion = kind == 1 && (*te)->selStart == w->completionStart && (*te)->selEnd == w->completionEnd;
  // Cleared after the comparison above, which needs the old range.
  w->completionStart = w->completionEnd = -1;
  if (overCompletion) {
    w->undoMark = (*te)->selStart;
  } else if (kind != 2) {
    RecordUndo(w);
    if (kind == 1) w->undoMark = (*te)->selStart;
  } else if ((*te)->selStart != w->undoMark) {
    // A change of kind 2 at undoMark joins the step in progress; elsewhere it starts another.
    RecordUndo(w);
  }
  w->modified = true;
}

void UndoTextChange(ScriptWindowRecord* w) {
  if (!HasUndo(w)) return;
  if (MultipleUndo()) {
    const int16_t i = Wrap(w->undoPosition - 1);
    // Stops at an empty slot or, after a full turn of the ring, at a redo slot.
    if (w->undo[i].state != 1) return;
    RestoreUndoEntry(w, i);
    if (!RedoAllowed()) Empty(&w->undo[i]);
    return;
  }
  UndoEntry& e = w->undo[0];
  if (e.state == 1) {
    RestoreUndoEntry(w, 0);
  } else if (e.state == 2) {
    RestoreUndoEntry(w, 0);
    w->undo[0].state = 1;
  }
}

void RedoTextChange(ScriptWindowRecord* w) {
  if (!HasUndo(w)) return;
  const int16_t i = Wrap(w->undoPosition);
  if (w->undo[i].state != 2) return;
  RestoreUndoEntry(w, i);
  // The slot now holds the text from before the redo, so it is an undo step again.
  w->undo[i].state = 1;
  if (MultipleUndo()) w->undoPosition = Wrap(i + 1);
}

bool UndoMenuText(const ScriptWindowRecord* w, char* out, size_t size) {
  // Makes the same tests as UndoTextChange, so the menu and the command agree.
  if (HasUndo(w)) {
    if (MultipleUndo()) {
      if (w->undo[Wrap(w->undoPosition - 1)].state == 1) {
        CopyText(out, size, "Undo text change");
        return true;
      }
    } else if (w->undo[0].state == 2) {
      CopyText(out, size, "Undo redo text change ");
      return true;
    } else if (w->undo[0].state == 1) {
      CopyText(out, size, "Undo text change");
      return true;
    }
  }
  CopyText(out, size, GetChaineListe(kScriptStringList, 3));
  return false;
}

bool RedoMenuText(const ScriptWindowRecord* w, char* out, size_t size) {
  if (HasUndo(w) && MultipleUndo() && RedoAllowed() && w->undo[Wrap(w->undoPosition)].state == 2) {
    CopyText(out, size, "Redo change text");
    return true;
  }
  CopyText(out, size, GetChaineListe(kScriptStringList, 4));
  return false;
}

void ClearUndoRing(ScriptWindowRecord* w) {
  if (w == nullptr) return;
  for (UndoEntry& e : w->undo) Empty(&e);
  w->undoPosition = 0;
  w->undoMark = -1;
}
