/*
 * Finds the first pane of a group, starting from a window's refCon or from a pane's groupHead.
 */
#include "engine/score/FenetreDocument.h"

#include "engine/score/Document.h"
#include "toolkit/windows/IxelWindows.h"

DocumentPartition* GetDocumentOfWindow(void* window) {
  WindowPtr w = static_cast<WindowPtr>(window);
  // The kind is checked first, because the refCon is cast unchecked.
  if (w == nullptr || GetMagicWindow(w) != kMagicFenetreDocument) return nullptr;
  return static_cast<DocumentPartition*>(IxelGetWRefCon(w));
}

DocumentPartition* GetDocumentOfWindow(DocumentPartition* pane) {
  if (pane == nullptr) return nullptr;
  return pane->groupHead != nullptr ? pane->groupHead : pane;
}
