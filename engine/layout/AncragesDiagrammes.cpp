/*
 * Keeps chord diagrams attached across a change of layout: the save turns each diagram's left edge
 * into an anchor and offset stored in the diagram, and the restore turns these back into a
 * position. Calls must be paired, since both share a nesting counter in the score.
 */
#include "engine/layout/AncragesDiagrammes.h"

#include <algorithm>
#include <climits>

#include "engine/chords/Chords.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/Partition.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/Portee.h"

namespace {
DiagrammePortee* DiagrammesDePortee(PorteeHandle staff) { return reinterpret_cast<DiagrammePortee*>(*(*staff)->chordDiagrams); }
}  // namespace

// Only the outermost save of nested ones converts.
int16_t SauveAncresDiagrammes(PartitionHandle score, int16_t flag) {
  if (score == nullptr) return 0;
  // The first save sees 0, converts and returns 1; a nested one returns 2 and leaves the stored
  // anchors alone.
  if ((*score)->diagramAnchorNesting++ != 0) return static_cast<int16_t>((*score)->diagramAnchorNesting);
  for (int16_t p = 0; p < (*score)->staffCount; ++p) {
    PorteeHandle staff = (*score)->staves[p];
    for (int16_t i = 0; i < NbDiagrammes(staff); ++i) {
      const DiagrammePortee d = DiagrammesDePortee(staff)[i];
      int32_t offset = 0;
      const int32_t anchor = PositionVersAncrage(score, staff, d.IsFixedScale != 0, d.AreaLeft, flag != 0, &offset);
      // The staff handle is dereferenced again here, so no pointer is held across the conversion
      // call.
      DiagrammesDePortee(staff)[i].anchor = anchor;
      DiagrammesDePortee(staff)[i].anchorOffset = offset;
    }
  }
  return static_cast<int16_t>((*score)->diagramAnchorNesting);
}

int16_t RestaureAncresDiagrammes(PartitionHandle score, int16_t flag) {
  if (score == nullptr) return 0;
  // Depth 1 means the outermost restore; inner ones only count down.
  if ((*score)->diagramAnchorNesting == 1) {
    for (int16_t p = 0; p < (*score)->staffCount; ++p) {
      PorteeHandle staff = (*score)->staves[p];
      for (int16_t i = 0; i < NbDiagrammes(staff); ++i) {
        const DiagrammePortee d = DiagrammesDePortee(staff)[i];
        int32_t left = d.AreaLeft;
        AncrageVersPosition(score, staff, d.IsFixedScale != 0, flag != 0, d.anchor, d.anchorOffset, &left);
        // Keeps the width: edges 100 and 160 with a new left of 130 give 190. The sum is 64-bit,
        // then clamped.
        const int64_t right = static_cast<int64_t>(d.AreaRight) - d.AreaLeft + left;
        DiagrammesDePortee(staff)[i].AreaLeft = left;
        DiagrammesDePortee(staff)[i].AreaRight = static_cast<int32_t>(std::clamp<int64_t>(right, INT32_MIN, INT32_MAX));
      }
    }
  }
  if ((*score)->diagramAnchorNesting > 0) --(*score)->diagramAnchorNesting;
  return static_cast<int16_t>((*score)->diagramAnchorNesting);
}
