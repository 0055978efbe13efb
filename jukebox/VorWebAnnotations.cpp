/*
 * Writes the annotations of one view as a series of "Anno" lists. The table is walked by index,
 * and each matching index travels through a small context struct to the list writer, which calls
 * back for the content. A failed write ends the walk.
 */
#include "jukebox/VorWebAnnotations.h"

#include "engine/score/AnnotationRecord.h"
#include "engine/score/Document.h"
#include "jukebox/VorWebChunks.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct VwaAnno {
  DocumentPartition* doc;
  ReglagesVorWeb* settings;
  int32_t index;
};

bool VwaContenu(void* p) {
  auto* a = static_cast<VwaAnno*>(p);
  return WriteAnnotationVorWeb(a->doc, a->settings, a->index);
}

}  // namespace

bool WriteAnnotationsVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings, int32_t viewId) {
  const int32_t n = CountAnnotations(doc);
  for (int32_t i = 0; i < n; ++i) {
    if (GetAnnotation(doc, i)->viewId != viewId) continue;
    // Lives on the stack for this turn of the loop only, which is enough because WriteListVorWeb
    // runs the content writer before it returns.
    VwaAnno a{doc, settings, i};
    if (!WriteListVorWeb("Anno", 0, VwaContenu, &a, settings)) return false;
  }
  return true;
}

bool WriteAnnotationVorWeb(DocumentPartition* doc, ReglagesVorWeb*, int32_t index) {
  const AnnotationRecord* dansTable = GetAnnotation(doc, index);
  if (dansTable == nullptr) return false;
  // A copy: the renderer may change the table. The export's document is its source.
  const AnnotationRecord a = *dansTable;
  float echelle = 1.0f;
  Handle svg = a.renderSVG ? a.renderSVG(&a, doc, &echelle) : nullptr;
  // The list is already open, so an annotation without a picture leaves an "Anno" list with
  // payload length 0.
  if (svg == nullptr) return true;
  bool ok = WriteTagLong("numPage", a.numPage) &&
            WriteTagFrame("frame", a.frame[0] * echelle, a.frame[1] * echelle, a.frame[2] * echelle,
                          a.frame[3] * echelle) &&
            WriteTagFloat("alphaMusicNo", a.alphaMusicNo) && WriteTagFloat("alphaMusicYes", a.alphaMusicYes) &&
            WriteTagFloat("alphaMusicRange", a.alphaMusicRange) && WriteTagFloat("firstBar", a.firstBar) &&
            WriteTagFloat("lastBar", a.lastBar) && WriteTagFloat("repeat", static_cast<float>(a.repeat)) &&
            WriteTagFloat("alphaSpeed", a.alphaSpeed);
  ok = ok && WriteChunkType("SvgFile", svg);
  // Reached after failed writes too, since the && chain skips writes but not this release.
  IxelDisposeHandle(svg);
  return ok;
}
