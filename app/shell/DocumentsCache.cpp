#include "app/shell/DocumentsCache.h"

#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/memory/IxelMemory.h"

DocumentPartition* CreeDocumentCache() {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  if (doc == nullptr) return nullptr;
  if (NouvellePartition(doc) == nullptr) {
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    return nullptr;
  }
  return doc;
}

DocumentPartition* CreeFenetreDocument(int16_t) { return CreeDocumentCache(); }

void FermeDocumentCache(DocumentPartition* doc) {
  if (doc == nullptr) return;
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[doc->scoreCount - 1]);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

// Without a page format, an A4 page at 72 dpi.
void GetRectPageDocumentCache(DocumentPartition*, Rect* page, int16_t* kind) {
  if (page) *page = Rect{0, 0, 842, 595};
  if (kind) *kind = 0;
}

PicHandle RendPageDocumentCache(DocumentPartition* doc, int16_t page, int32_t layoutEntries) {
  if (doc == nullptr || doc->currentScore == nullptr) return nullptr;
  Rect r;
  GetRectPageDocumentCache(doc, &r, nullptr);
  PicHandle p = OpenPicture(&r);
  if (p == nullptr) return nullptr;
  IxelDrawLogAppend("Page %d of %d staves, %d layout entries", page, (*doc->currentScore)->staffCount,
                    layoutEntries);
  ClosePicture();
  return p;
}
