// A document's annotations: pictures laid over the pages of one view, each drawn by the
// renderer its record holds. The table is the document's `annotations` handle.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct AnnotationRecord;

// The annotation's SVG text as a new handle, or null; scale receives the factor of its frame.
using RenduAnnotationSVG = Handle (*)(const AnnotationRecord* annotation, DocumentPartition* source, float* scale);

#pragma pack(push, 4)
struct AnnotationRecord {
  int32_t viewId;    // -1 the main view, 0.. the stored views
  int32_t numPage;
  float frame[4];    // left, top, right, bottom
  RenduAnnotationSVG renderSVG;
  float alphaMusicNo, alphaMusicYes, alphaMusicRange, alphaSpeed;
  float firstBar, lastBar;
  int16_t repeat;
  uint8_t reserved[362];  // the record's other fields, which nothing here reads
};
#pragma pack(pop)
static_assert(sizeof(AnnotationRecord) == 420);

// The records of the document's table (0 without one).
int32_t CountAnnotations(const DocumentPartition* doc);
// Record index of the table, null out of range.
AnnotationRecord* GetAnnotation(DocumentPartition* doc, int32_t index);
// Frees the table.
void LibereAnnotations(DocumentPartition* doc);
