/*
 * Reads, applies and sets staff metrics that can differ from one page line to the next. A point is
 * first resolved to a layout position, whose line record names the staff and holds the values in
 * force there; the corrections then use the gap between that value and the staff's own setting.
 * Reading and setting work on measure events over the line's measures instead. Setting a value
 * marks the pages for recomputation, so positions found earlier should be looked up again
 * afterwards.
 */
#include "engine/layout/MetriquesLocalesPage.h"

#include <algorithm>

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieVue.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Tablature.h"
#include "engine/utils/EngineUtils.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"

namespace {

// Saturates instead of wrapping: 40000 becomes 32767, not a negative number.
int16_t Borne16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// Null stands for every failure here, including a staff index outside the score, so callers need
// one test before they use the staff.
PorteeHandle PorteeLigne(DocumentPartition* doc, const PositionMiseEnPage& pos) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || *score == nullptr || (*score)->staves == nullptr) return nullptr;
  const int16_t i = pos.ligne.staff;
  return i >= 0 && i < (*score)->staffCount ? (*score)->staves[i] : nullptr;
}

// The value of the kind on the line's measures; 0 without a system.
int32_t ValeurLigne(DocumentPartition* doc, const PositionMiseEnPage& pos, int16_t kind) {
  PorteeHandle staff = PorteeLigne(doc, pos);
  const ItemMiseEnPage* it = staff != nullptr ? GetItemPage(doc->currentScore, pos.page, pos.item) : nullptr;
  if (it == nullptr || it->kind != ItemSysteme || it->endMeasure <= it->firstMeasure) return 0;
  // endMeasure is exclusive: a system with first 4 and end 8 is read over measures 4 to 7.
  return GetMeasureEventValue(staff, kind, it->firstMeasure, Borne16(it->endMeasure - 1));
}

// The line's effective value of a kind and the staff's own setting; false for other kinds or
// a 'T' on a staff without tablature.
bool ValeursLigne(const PositionMiseEnPage& pos, PorteeHandle staff, int16_t kind, int32_t* ligne, int32_t* reglage) {
  switch (kind) {
    case 'B': *ligne = pos.ligne.baseLine, *reglage = (*staff)->baseLine; return true;
    case 'A': *ligne = pos.ligne.chordLine, *reglage = (*staff)->fichier.ChordYPosition; return true;
    case 'P': *ligne = pos.ligne.lyricsLine, *reglage = (*staff)->fichier.LyricsYPosition; return true;
    case 'T': {
      TablatureRecord** t = GetPartStaffRecord(staff);
      if (t == nullptr || *t == nullptr) return false;
      *ligne = pos.ligne.tablatureOffset, *reglage = (*t)->extraSpace;
      return true;
    }
    default: return false;
  }
}

// On failure the position may be partly filled, so the callers pass a local one and use it after a
// true result.
bool LigneAuPoint(DocumentPartition* doc, int32_t pagePoint, PositionMiseEnPage* out) {
  return doc != nullptr && doc->currentScore != nullptr && GetPositionPage(doc, pagePoint, out, 3) &&
         out->staffLine >= 0 && PorteeLigne(doc, *out) != nullptr;
}

}  // namespace

int32_t GetLocalMetricAtPagePos(DocumentPartition* doc, int32_t pagePoint, int16_t kind, PositionMiseEnPage* out) {
  PositionMiseEnPage pos{};
  if (!LigneAuPoint(doc, pagePoint, &pos)) return 0;
  if (out != nullptr) *out = pos;
  return ValeurLigne(doc, pos, kind);
}

int32_t GetLocalMetricAtPoint(DocumentPartition* doc, Point point, int16_t kind, PositionMiseEnPage* out) {
  PositionPortee sp{};
  if (doc == nullptr || doc->currentScore == nullptr || !PointToStaffTime(doc, point.h, point.v, &sp, nullptr) ||
      sp.staff < 0)
    return 0;
  PositionMiseEnPage pos{};
  PorteeHandle staff = (*doc->currentScore)->staves[sp.staff];
  // The system found for that time may not show this staff, or may give another staff's line; both
  // count as no value.
  if (!TrouveMesureDansMiseEnPage(doc, staff, sp.time, false, true, &pos) || pos.staffLine < 0 ||
      pos.ligne.staff != sp.staff)
    return 0;
  if (out != nullptr) *out = pos;
  return ValeurLigne(doc, pos, kind);
}

void ApplyLocalMetricToLine(DocumentPartition* doc, const PositionMiseEnPage* entry, int16_t kind,
                            DessinLigneLocale* record) {
  // Filtering the kinds here lets the default case of the last switch stand for 'T' alone.
  if (record == nullptr || (kind != 'B' && kind != 'A' && kind != 'P' && kind != 'T')) return;
  PositionMiseEnPage pos{};
  if (entry != nullptr) pos = *entry;
  else if (!LigneAuPoint(doc, record->pagePoint, &pos)) return;
  PorteeHandle staff = PorteeLigne(doc, pos);
  int32_t ligne = 0, reglage = 0;
  // With equal values neither the record nor the staff's screen copy is touched.
  if (staff == nullptr || !ValeursLigne(pos, staff, kind, &ligne, &reglage) || ligne == reglage) return;
  // A line value of 30 against a setting of 20 lowers v by the screen size of 10; a smaller line
  // value raises it.
  record->v -= DocToScreen(ligne - reglage);
  // This goes into the staff itself, not the record, so it outlives the call and code that reads
  // the staff's screen copy afterwards gets this line's value.
  const int16_t ecran = Borne16(DocToScreen(ligne));
  switch (kind) {
    case 'B': (*staff)->formesBande.ligneBaseEcran = ecran; break;
    case 'A': (*staff)->formesBande.yAccordsEcran = ecran; break;
    case 'P': (*staff)->formesBande.yParolesEcran = ecran; break;
    // ValeursLigne has already returned false for a staff without a tablature record, so the
    // double dereference holds.
    default: (*GetPartStaffRecord(staff))->screenExtra = ecran; break;
  }
}

void OffsetByLocalMetric(DocumentPartition* doc, int16_t kind, int32_t* pagePoint) {
  if (pagePoint == nullptr) return;
  PositionMiseEnPage pos{};
  if (!LigneAuPoint(doc, *pagePoint, &pos)) return;
  int32_t ligne = 0, reglage = 0;
  if (!ValeursLigne(pos, PorteeLigne(doc, pos), kind, &ligne, &reglage)) return;
  // The packed point has h in the high 16 bits and v in the low 16, both signed: 0x0010FFF0 is h
  // 16, v -16. The 16-bit casts restore the signs.
  const int16_t h = static_cast<int16_t>(static_cast<uint32_t>(*pagePoint) >> 16);
  const int16_t v = static_cast<int16_t>(*pagePoint & 0xFFFF);
  *pagePoint = PackePointFenetre(h, Borne16(v - DocToScreen(ligne - reglage)));
}

bool SetLocalMetricForSelection(PartitionHandle score, PorteeHandle staff, const PositionMiseEnPage* line,
                                int16_t kind, int32_t value, bool useLine, bool allStaves) {
  if (score == nullptr || *score == nullptr || staff == nullptr || (*score)->measureCount <= 0) return false;
  const int16_t derniere = Borne16((*score)->measureCount - 1);
  // The line's measures, else the whole score's.
  int16_t lPremiere = 0, lDerniere = derniere;
  int16_t sPremiere = 0, sDerniere = derniere;
  if (useLine) {
    const ItemMiseEnPage* it = line != nullptr ? GetItemPage(score, line->page, line->item) : nullptr;
    if (it == nullptr || it->kind != ItemSysteme || it->endMeasure <= it->firstMeasure) return false;
    // The layout may still describe more measures than the score has now, so the line's range is
    // clamped to existing ones.
    lPremiere = std::clamp<int16_t>(it->firstMeasure, 0, derniere);
    lDerniere = std::clamp<int16_t>(Borne16(it->endMeasure - 1), lPremiere, derniere);
    GetMesuresSelection(score, &sPremiere, &sDerniere, 0);
  } else {
    sPremiere = lPremiere, sDerniere = lDerniere;
  }
  int16_t premiere = lPremiere, fin = lDerniere;
  // The selection replaces the line's range when it spans several measures and covers the line's
  // first one. For a line of measures 8 to 11, a selection of 6 to 9 sets 6 to 9, even before the
  // line, while one of 9 to 10 leaves 8 to 11.
  if (sDerniere > sPremiere && sPremiere <= lPremiere && sDerniere >= lPremiere) {
    premiere = std::clamp<int16_t>(sPremiere, 0, derniere);
    fin = std::clamp<int16_t>(sDerniere, premiere, derniere);
  }
  // The staves: every one, the selected range holding the staff, or the staff alone.
  const PartitionRecord& p = **score;
  int16_t index = GetIndexPortee(score, staff);
  // The index must lead back to this very handle; otherwise -1 sends the value to the given staff
  // alone, even with allStaves.
  if (index < 0 || index >= p.staffCount || p.staves == nullptr || p.staves[index] != staff) index = -1;
  int16_t de = index, a = index;
  if (allStaves) {
    de = 0, a = Borne16(p.staffCount - 1);
  } else if (int64_t{p.selectionEnd} - p.selectionStart > 2 && index >= p.firstSelectedStaff &&
             index <= p.lastSelectedStaff) {
    de = std::max<int16_t>(p.firstSelectedStaff, 0), a = std::min<int16_t>(p.lastSelectedStaff, Borne16(p.staffCount - 1));
  }
  bool ok = true;
  if (index < 0) {
    ok = SetMeasureEventValue(staff, kind, premiere, fin, value);
  } else {
    // The call stands before "&& ok", so a failure on one staff does not stop the following ones
    // from being set. The staff array is read again through the handle at each turn.
    for (int16_t i = de; i <= a; ++i)
      if ((*score)->staves[i] != nullptr) ok = SetMeasureEventValue((*score)->staves[i], kind, premiere, fin, value) && ok;
  }
  // Done even when a set failed, since other staves may already have changed.
  InvalideCalculsPartition(score, RecalculPages);
  return ok;
}
