#include "engine/layout/GeometrieVue.h"

#include "engine/layout/PageLayout.h"
#include "engine/score/Document.h"

bool IsDocVueMode1(DocumentPartition* doc) {
  return doc != nullptr && IsVueMode1(doc->currentScore);
}

// No page objects are laid out yet.
bool FindPageObjectAtPoint(DocumentPartition*, Point, int32_t, ObjetPage*, int32_t) {
  return false;
}
