#include "engine/layout/BarGeometry.h"

#include "engine/layout/PageLayout.h"
#include "engine/score/Document.h"
#include "engine/score/GeometrieMesures.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

bool gIconeZoom = true;
bool gArrondiNonNul = true;

const MesureRecord* Entree(PartitionHandle score, int32_t n) {
  if (score == nullptr || n < 0 || n >= NbEntreesTableMesures(score)) return nullptr;
  return reinterpret_cast<const MesureRecord*>(*(*score)->measureTables[0]) + n;
}

}  // namespace

// Least form: read the measure table's own layout; the staff view is the score's layout.
int32_t BarStartX(PartitionHandle score, int32_t n) {
  if (score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  if (n < 0) n = 0;
  int32_t c = NbEntreesTableMesures(score);
  if (c == 0) return 0;
  if (n < c) return Entree(score, n)->xDebut;
  const MesureRecord* l = Entree(score, c - 1);
  return l->xDebut + l->largeurTotale * (n - c + 1);
}

// Least form: read the measure table's own layout; the staff view is the score's layout.
int32_t BarContentStartX(PartitionHandle score, int32_t n) {
  return GetXDebutNotesMesure(score, n);
}

// Least form: read the measure table's own layout; the staff view is the score's layout.
int32_t BarNotesOffset(PartitionHandle score, int32_t n) {
  const MesureRecord* m = Entree(score, n);
  return m ? m->decalageNotes : 0;
}

// Least form: read the measure table's own layout; the staff view is the score's layout.
int32_t BarHeaderWidth(PartitionHandle score, int32_t n) {
  if (score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  const MesureRecord* m = Entree(score, n);
  return m ? m->largeurZoneDebut : 0;
}

// Least form: read the measure table's own layout; the staff view is the score's layout.
int16_t BarTotalWidth(PartitionHandle score, int32_t n) {
  if (score == nullptr) return 0;
  int32_t c = NbEntreesTableMesures(score);
  if (c == 0) return 0;
  if (n < 0) n = 0;
  return static_cast<int16_t>(Entree(score, n < c ? n : c - 1)->largeurTotale);
}

// Least form: read the measure table's own layout; the staff view is the score's layout.
int32_t DefaultBarWidth(PartitionHandle score, int32_t n) {
  if (score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  const MesureRecord* m = Entree(score, n);
  if (m != nullptr) return m->decalageNotes - m->largeurZoneDebut;
  return MulDivRound(16, (*score)->resolutionH, 72);
}

// Least form: read the measure table's own layout; the staff view is the score's layout.
int32_t TimeToPixel(PartitionHandle score, int32_t t) { return GetXOfTemps(score, t); }

// Least form: read the measure table's own layout; the staff view is the score's layout.
int32_t PixelToBarIndex(PartitionHandle score, int32_t x) { return GetMesureAtX(score, x); }

// Least form: no engraver, -1 (0 for the window x).
int32_t EngraverTimeToX(PartitionHandle, int32_t) { return -1; }
// Least form: no engraver, -1 (0 for the window x).
int32_t EngraverXToTime(PartitionHandle, int32_t) { return -1; }
// Least form: no engraver, -1 (0 for the window x).
int32_t EngraverTimeToWindowX(PartitionHandle, int32_t) { return 0; }

// Least form: view kind 1 of the current score; `DocToScreen`; the zoom-icon flag is a stored
//   global.
bool IsDocVueMode1(DocumentPartition* doc) {
  return doc != nullptr && IsVueMode1(doc->currentScore);
}

// `ScreenToDoc` at the interface zoom, like `PointsToViewUnits` (both follow `SetNonZeroRounding`).
// Least form: view kind 1 of the current score; `DocToScreen`; the zoom-icon flag is a stored
//   global.
int32_t PointsToViewUnits(PartitionHandle, int32_t points) {
  if (gArrondiNonNul || GetZoomResolution() <= 0) return DocToScreen(points);
  return MulDivRound(points, GetZoomResolution(), 72);
}

// Least form: `ScreenToDoc` at the interface zoom, like `PointsToViewUnits` (both follow
//   `SetNonZeroRounding`).
int32_t ViewUnitsToPoints(PartitionHandle, int32_t units) {
  if (gArrondiNonNul || GetZoomResolution() <= 0) return ScreenToDoc(units);
  return MulDivRound(units, 72, GetZoomResolution());
}

bool SetNonZeroRounding(bool on) {
  const bool avant = gArrondiNonNul;
  gArrondiNonNul = on;
  return avant;
}

// Least form: view kind 1 of the current score; `DocToScreen`; the zoom-icon flag is a stored
//   global.
bool IsIconeZoomAffichee() { return gIconeZoom; }
// Least form: view kind 1 of the current score; `DocToScreen`; the zoom-icon flag is a stored
//   global.
void SetIconeZoomAffichee(bool on) { gIconeZoom = on; }

// Least form: anchors by event only (the id of the staff's event that starts at or before the tick,
//   and the rest); view anchors are missing and leave positions alone.
int32_t PositionVersAncrage(PartitionHandle, PorteeHandle staff, bool, int32_t tick,
                            bool parEvenement, int32_t* offset) {
  if (offset) *offset = 0;
  if (!parEvenement || staff == nullptr || (*staff)->events == nullptr) return -1;
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  int32_t trouve = -1;
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    if (GetDebutEvenement(staff, i) > tick) break;
    trouve = i;
  }
  if (trouve < 0 || ev[trouve].eventId <= 0) return -1;
  if (offset) *offset = tick - GetDebutEvenement(staff, trouve);
  return ev[trouve].eventId;
}

// Least form: anchors by event only (the id of the staff's event that starts at or before the tick,
//   and the rest); view anchors are missing and leave positions alone.
void AncrageVersPosition(PartitionHandle, PorteeHandle staff, bool, bool parEvenement,
                         int32_t anchor, int32_t offset, int32_t* position) {
  // Anchors are only kept by event: a view anchor leaves the position.
  if (anchor < 0 || !parEvenement || staff == nullptr || (*staff)->events == nullptr) return;
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    if (ev[i].eventId != anchor) continue;
    if (position) *position = GetDebutEvenement(staff, i) + offset;
    return;
  }
}
