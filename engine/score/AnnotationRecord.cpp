/*
 * Works out the number of annotations from the byte size of the document's handle, bounds lookups
 * by that number, and overwrites the field on release so that the old handle is not kept.
 */
#include "engine/score/AnnotationRecord.h"

#include "engine/score/Document.h"
#include "toolkit/memory/IxelMemory.h"

int32_t CountAnnotations(const DocumentPartition* doc) {
  if (doc == nullptr || doc->annotations == nullptr) return 0;
  return IxelGetHandleSize(doc->annotations) / static_cast<int32_t>(sizeof(AnnotationRecord));
}

AnnotationRecord* GetAnnotation(DocumentPartition* doc, int32_t index) {
  if (index < 0 || index >= CountAnnotations(doc)) return nullptr;
  return reinterpret_cast<AnnotationRecord*>(*doc->annotations) + index;
}

void LibereAnnotations(DocumentPartition* doc) {
  if (doc != nullptr) doc->annotations = IxelDisposeHandle(doc->annotations);
}
