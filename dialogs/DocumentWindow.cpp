/*
 * Marks the ruler for redrawing: through zone 15 in view mode 1, otherwise as an 18-unit band at
 * the top of rectVue.
 */
#include "dialogs/DocumentWindow.h"

#include "engine/drawing/ZonePartition.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/Document.h"

void InvalideRegle(DocumentPartition* doc) {
  if (doc == nullptr) return;
  if (IsDocVueMode1(doc)) {
    InvalideZonePartition(doc, 15);
    return;
  }
  ResetDocFlag(doc);
  const Rect bande{doc->rectVue.top, doc->rectVue.left, static_cast<int16_t>(doc->rectVue.top + 18),
                   doc->rectVue.right};
  InvalideRectDocument(doc, &bande);
}
