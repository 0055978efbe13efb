#include "engine/editing/Fenetres.h"

DocumentPartition* GetDocumentOfWindow(void* window) {
  return static_cast<DocumentPartition*>(window);
}
