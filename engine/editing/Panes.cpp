/*
 * Finds, counts and frees the panes of a document window. The panes form a list linked by
 * nextInGroup, and the searches start from GetDocumentOfWindow, so they can be called with a pane
 * other than the first. The first pane is the one without a groupHead, and it alone releases the
 * group's background.
 */
#include "engine/editing/Panes.h"

#include "engine/drawing/ApercuInsertion.h"
#include "engine/editing/BarreNavigation.h"
#include "engine/editing/Fenetres.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/score/AnnotationRecord.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/memory/IxelMemory.h"

int16_t LargeurZoneOutils(DocumentPartition* doc, const Rect* r) { return LargeurBarreNavigation(doc, r); }

int16_t NombrePanneaux(DocumentPartition* doc) {
  if (doc == nullptr) return 0;
  int16_t n = 0;
  for (DocumentPartition* d = GetDocumentOfWindow(doc); d != nullptr; d = d->nextInGroup) ++n;
  return n;
}

DocumentPartition* DocumentSuivant(DocumentPartition* doc) { return doc != nullptr ? doc->nextInGroup : nullptr; }

DocumentPartition* GetDocumentRacine(DocumentPartition* doc) {
  for (DocumentPartition* d = GetDocumentOfWindow(doc); d != nullptr; d = d->nextInGroup)
    if (d->panneauActif) return d;
  // Without an active pane the caller gets its own document back.
  return doc;
}

bool IsPremierPanneau(DocumentPartition* doc) { return doc != nullptr && doc->groupHead == nullptr; }

DocumentPartition* GetVoletDeItem(DocumentPartition* doc, int16_t* item) {
  if (doc == nullptr || item == nullptr) return doc;
  for (DocumentPartition* d = GetDocumentOfWindow(doc); d != nullptr; d = d->nextInGroup)
    if (*item > d->itemBase && *item <= d->itemBase + kItemsParPanneau) {
      *item = static_cast<int16_t>(*item - d->itemBase);
      return d;
    }
  return doc;
}

void EnregistreFractionsPanes(DocumentPartition* doc) {
  // A split window's panes keep their rectangles; a single pane fills its window.
  if (doc != nullptr && NombrePanneaux(doc) == 1) doc->rectPanneau = RectPanneau{0, 100000, 0, 100000};
}

void LiberePane(DocumentPartition* doc) {
  if (doc == nullptr) return;
  OublieApercuPanneau(doc);
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[doc->scoreCount - 1]);
  LibereCopieFenetre(doc);
  // The background picture hangs on the group's first pane.
  if (doc->groupHead == nullptr) LibereFondDocument(doc);
  // The record's own handles (page setups, background picture, saved views, annotations) go with it.
  LibereChampsFichierDocument(&doc->fichier);
  LibereAnnotations(doc);
  // The record is freed last, because every step above still reads it.
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}
