#include "engine/editing/Fenetres.h"

// Least form: the window pointer is taken as the document itself; windows do not carry their
//   documents.
DocumentPartition* GetDocumentOfWindow(void* window) {
  return static_cast<DocumentPartition*>(window);
}
