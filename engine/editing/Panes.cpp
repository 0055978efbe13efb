#include "engine/editing/Panes.h"

#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/editing/Fenetres.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Partition.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/memory/IxelMemory.h"

// Least form: the scroll bars have a range of 0 to 0, the tool areas no width.
void CreeBarresDefilement(DocumentPartition* doc) {
  if (doc == nullptr || doc->window == nullptr) return;
  doc->barreDefilementH = CreateScrollBarInItem(doc->window, static_cast<int16_t>(doc->itemBase + 2), 0, 0, 0);
  doc->barreDefilementV = CreateScrollBarInItem(doc->window, static_cast<int16_t>(doc->itemBase + 3), 0, 0, 0);
}

// Least form: the scroll bars have a range of 0 to 0, the tool areas no width.
void PlaceBarreDefilementVerticale(DocumentPartition* doc) {
  if (doc == nullptr || doc->window == nullptr) return;
  const Rect& s = doc->rectVue;
  int32_t top = s.top;
  // Below the bands of a scrolled view and the splitter handle of a wide main window.
  if (doc->currentScore != nullptr && (*doc->currentScore)->viewKind == 0) top += HauteurBandeaux(doc);
  if (doc->kind == 0 && s.right - s.left >= 360) top += 8;
  Rect r{static_cast<int16_t>(top), s.right, s.bottom, static_cast<int16_t>(s.right + 16)};
  if (r.bottom < r.top) r.bottom = r.top;
  SetRectItem(doc->window, static_cast<int16_t>(doc->itemBase + 3), &r);
}

// Least form: the scroll bars have a range of 0 to 0, the tool areas no width.
int16_t LargeurZoneOutils(DocumentPartition*) { return 0; }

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

// Least form: the scroll bars have a range of 0 to 0, the tool areas no width.
void AjusteDefilementPartition(DocumentPartition*) {}
void EnregistreFractionsPanes(DocumentPartition* doc) {
  // A split window's panes keep their rectangles; a single pane fills its window.
  if (doc != nullptr && NombrePanneaux(doc) == 1) doc->rectPanneau = RectPanneau{0, 100000, 0, 100000};
}

void LiberePane(DocumentPartition* doc) {
  if (doc == nullptr) return;
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[doc->scoreCount - 1]);
  LibereCopieFenetre(doc);
  // The record's own handles (page setups, background picture, saved views) go with it.
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}
