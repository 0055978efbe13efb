#include "engine/layout/Vues.h"

#include "engine/score/Document.h"
#include "toolkit/memory/IxelMemory.h"

void OnViewChange(DocumentPartition* doc, int16_t view, int16_t) {
  if (doc != nullptr && view >= 0) doc->currentView = view;
}
