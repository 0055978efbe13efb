#include "engine/hooks/DialogHooks.h"
#include "script/tools/ScriptWindows.h"
#include "toolkit/text/IxelTextEdit.h"

// Least form: the window's text and styles go to the program's text printing (its page setup
//   asked first, pages of whole lines); no chapter cut, header, footer, or page references of
//   links.
bool PrintScriptWindow(ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr) return false;
  const bool suspended = w->undoSuspended;
  w->undoSuspended = true;
  w->printing = true;
  const int32_t start = (*w->te)->selStart, end = (*w->te)->selEnd;
  const bool printed = GetDialogHooks().imprimeTexte(w->te);
  if ((*w->te)->selStart != start || (*w->te)->selEnd != end) TESetSelect(start, end, w->te);
  w->printing = false;
  w->undoSuspended = suspended;
  return printed;
}
