#include "engine/editing/Fenetres.h"

#include "toolkit/windows/IxelWindows.h"

DocumentPartition* GetDocumentOfWindow(void* window) {
  WindowPtr w = static_cast<WindowPtr>(window);
  if (w == nullptr || GetMagicWindow(w) != kMagicFenetreDocument) return nullptr;
  return static_cast<DocumentPartition*>(IxelGetWRefCon(w));
}
