// The click target of the score area: what a click at a window point means for the current
// edit mode (a kind from 0 to 165 with the staff, symbol and object found there).
#pragma once

#include <cstdint>

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"

struct CibleClic {
  uint32_t kind;               // 0 to 165
  PointPartition scorePoint;   // the click on the target staff (x, y from the staff's top)
  int32_t windowPoint;         // packed: h high, v low
  PorteeHandle staff;          // null when none
  int16_t layoutEntry;         // page-layout entry under the point, -1 when none
  int16_t secondaryIndex;      // header staff index, band bar, settings entry
  int16_t partIndex;           // part of the object hit (a mark's number)
  uint8_t objectData[16];
  int16_t handleKind;
  int32_t symbolIndex;         // -1 when none
  int32_t secondIndex;         // end of a beam
  int16_t chordNoteIndex;
  uint8_t markFlag;
  LongRect symbolRect;
  int16_t objectIndex;
  uint32_t objectPart;         // 0 the body, else the handle or frame part
  int16_t barActionIndex;
  uint8_t barActionData[18];
  int32_t linkIndex;
  uint8_t linkData[10];
  int16_t linkHandle;          // 0 the body
  uint8_t linkFlag;
  int16_t bandSubKind;
  int16_t textLineIndex;
  uint8_t tupletData[6];
  uint8_t pageItemByte;
};

// False for kinds 0, 9, 10, 17, 28, 34, and 35 or 36 without a symbol.
bool CibleClicDecisive(const CibleClic* cible);
// The kind dropped when the page-view second pass finds it: bar and staff settings.
bool EstExcluSecondePasse(uint32_t kind);

// The target of a click at the packed window point; the pane to act on. In edit mode 1 one
// search (extended with Shift down or forced); in the others a second, extended search when
// the first is not decisive.
DocumentPartition* ChercheCibleClicComplete(DocumentPartition* doc, int32_t windowPoint, CibleClic* cible);
// One search; `extended` takes the lower staff line between two in the page view. Null with
// kind 0 without a document.
DocumentPartition* ChercheCibleClic(DocumentPartition* doc, int32_t windowPoint, CibleClic* cible, bool extended);
// The target on one staff at the measure under the point.
void ChercheCibleClicPortee(DocumentPartition* doc, CibleClic* cible, PorteeHandle staff, int32_t measure,
                            int32_t windowPoint);
