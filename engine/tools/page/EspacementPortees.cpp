/*
 * Finds the spacing handle under the mouse on a laid-out page and turns a drag of it into per-bar
 * metric values. TrouvePoigneeEspacement maps a point to a small integer code plus a grip offset,
 * and SurvolEspacement uses the same search for hovering. GlisseEspacement takes that code, picks
 * the metric letter and the limits, and at each mouse step has ValeurEspacement compute the value
 * to store. Each step lays the document out again, so pointers to page items taken before it must
 * not be used after it. Codes 1 to 7 are vertical drags, 29 and 30 horizontal ones.
 */
#include <algorithm>
#include <cstdlib>

#include "engine/stafftypes/StaffTypes.h"
#include "engine/tools/page/PoigneesPage.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/MetriquesLocalesPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Tablature.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/tools/EtiquettesMesures.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/utils/MetriquesLocales.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPenText.h"

namespace {

constexpr uint32_t kMasqueAnnulation = 512;
constexpr int16_t kLibelleAnnulation = 79;

// A point travels packed in one integer, horizontal in the high half and vertical in the low half,
// both signed: 0x0064FFFB gives 100 and -5.
int16_t H(int32_t p) { return static_cast<int16_t>(static_cast<uint32_t>(p) >> 16); }
int16_t V(int32_t p) { return static_cast<int16_t>(p & 0xFFFF); }
int16_t C16(int32_t v) { return static_cast<int16_t>(v); }

PorteeHandle Staff(PartitionHandle score, int32_t n) {
  // An index outside the score's staves gives null, which callers must test.
  return n >= 0 && n < (*score)->staffCount ? (*score)->staves[n] : nullptr;
}

// The metric letter of each code.
int16_t Lettre(int16_t code) {
  switch (code) {
    case 1: return 'B';
    case 2: return 'T';
    case 3: return 'P';
    case 4: return 'A';
    case 5: return 'N';
    case 6: return 'H';
    case 7: return 'M';
    case 29: return 'G';
    case 30: return 'D';
    // Zero means that the code has no metric; GlisseEspacement then leaves before it changes
    // anything.
    default: return 0;
  }
}

// The staff line of a shown system whose extent (5 pixels above, 4 right) holds the point.
bool LigneAuPoint(DocumentPartition* doc, int32_t h, int32_t v, PositionMiseEnPage* out) {
  PartitionHandle score = doc->currentScore;
  for (int32_t p = 0; p < NbEntreesTablePages(score); ++p) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    if (e == nullptr || !e->shown) continue;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it == nullptr || it->kind != ItemSysteme) continue;
      for (int32_t l = 0; l < NbLignesItem(it); ++l) {
        const LignePorteeMiseEnPage* ligne = GetLigneItem(it, l);
        const Rect& a = ligne->displayArea;
        // The bottom edge is excluded and the right one included. The first matching line in page
        // order wins.
        if (v < a.top - 5 || v >= a.bottom || h < a.left || h > a.right + 4) continue;
        *out = PositionMiseEnPage{C16(p), C16(i), C16(l), *ligne};
        return true;
      }
    }
  }
  return false;
}

// The right edge of the staff's box in the system's first bar.
int32_t BordDroitPremiereMesure(DocumentPartition* doc, const ItemMiseEnPage* it) {
  Rect r{};
  // Without a rectangle for the bar, the right edge of the whole system stands in.
  if (GetBarItemRect(doc, it->firstMeasure, &r, nullptr, false)) return r.right;
  return it->displayFrame.right;
}

// A last system counts as justified only when the setup also justifies last systems; a null setup
// gives false.
bool Justifie(const ItemMiseEnPage* it, const PageSetup* ps) {
  return ps != nullptr && ps->JustifyBars && (!it->lastSystem || ps->JustifyLastSystem);
}

}  // namespace

// Turns a travel, already in document units, into the metric to store. Most codes store the
// distance from the staff's own setting: travel 50 with reference 40 gives 10. Code 6 shares that
// distance out: travel 130, reference 100 and divisor 3 give 10, and the integer division drops
// any remainder. Codes 7 and 29 add the travel to the starting value, while 30 subtracts it, so a
// drag to the left increases the value.
int32_t ValeurEspacement(int16_t code, int32_t travel, int32_t minimum, int32_t maximum, int32_t reference,
                         int32_t base, int32_t divisor) {
  // std::clamp requires ordered bounds, so a maximum below the minimum is raised to it and the
  // minimum wins.
  const int32_t v = std::clamp(travel, minimum, std::max(minimum, maximum));
  switch (code) {
    case 6: return (v - reference) / std::max(1, divisor);
    case 7:
    case 29: return v + base;
    case 30: return base - v;
    default: return v - reference;
  }
}

// Returns the code and, for 3, 5, 7, 29 and 30, how far the pointer is from the handle; code 0
// means no handle. Both out pointers may be null. They can be written even when the result is 0,
// so callers must go by the code.
PoigneeEspacement TrouvePoigneeEspacement(DocumentPartition* doc, int32_t point, PositionMiseEnPage* line,
                                          int32_t* time) {
  if (doc == nullptr || doc->currentScore == nullptr) return {0, 0};
  PartitionHandle score = doc->currentScore;
  const int32_t h = H(point), v = V(point);
  PositionMiseEnPage pos{};
  // The 4 pixels shift the accepted band down: a line with top 100 and bottom 140 answers to a
  // pointer from 99 to 143.
  if (LigneAuPoint(doc, h, v - 4, &pos)) {
    const ItemMiseEnPage* it = GetItemPage(score, pos.page, pos.item);
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, pos.page);
    if (time != nullptr) *time = GetTempsDebutMesure(score, it->firstMeasure);
    if (line != nullptr) *line = pos;
    const int32_t y = pos.ligne.displayArea.top - 4;
    const bool premiere = pos.staffLine == 0 && e != nullptr && e->firstSystem >= 0 && it->firstOnPage;
    // Codes 1 to 7 are tested only within 4 pixels of the first bar's right edge.
    if (std::abs(h - BordDroitPremiereMesure(doc, it)) <= 4) {
      // The tests run in order and the first hit wins, so where handles overlap, the base line
      // goes before the other inner lines and code 6 comes last.
      for (int32_t l = pos.staffLine; l < NbLignesItem(it); ++l) {
        const LignePorteeMiseEnPage* ligne = GetLigneItem(it, l);
        PorteeHandle staff = Staff(score, ligne->staff);
        if (staff == nullptr) continue;
        if (line != nullptr) *line = PositionMiseEnPage{pos.page, pos.item, C16(l), *ligne};
        auto pres = [&](int32_t pos) { return std::abs(v - (DocToScreen(pos) + y)) <= 8; };
        if (pres(ligne->baseLine)) return {1, 0};
        // A staff with group role 1 offers no handle for the inner lines below, only codes 1, 6
        // and 7.
        if ((*staff)->groupRole != 1) {
          if (GetPartStaffRecord(staff) != nullptr && pres(ligne->tablatureOffset)) return {2, 0};
          if ((*staff)->lyricsFlag && pres(ligne->lyricsLine)) return {3, v - (DocToScreen(ligne->lyricsLine) + y)};
          if ((*staff)->secondTextLine && pres(ligne->chordLine)) return {4, 0};
          if ((*staff)->barNumbering.type != 0 && pres(ligne->barNumbersLine))
            return {5, v - (DocToScreen(ligne->barNumbersLine) + y)};
        }
        // Code 7 exists only on the top staff line of a page's first system.
        if (premiere && l == pos.staffLine && std::abs(v - ligne->displayArea.top) <= 8)
          return {7, v - ligne->displayArea.top};
        if (std::abs(v - ligne->displayArea.bottom) <= 8) return {6, 0};
      }
    }
    const Rect& f = it->displayFrame;
    const int32_t milieu = (f.top + f.bottom) / 2;
    if (std::abs(h - f.left) <= 7 && std::abs(v - milieu) < 8) return {29, h - f.left};
  }
  // The right edge of a justified system.
  for (int32_t p = 0; p < NbEntreesTablePages(score); ++p) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    if (e == nullptr || !e->shown) continue;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it == nullptr || it->kind != ItemSysteme || !Justifie(it, e->pageSetup)) continue;
      const Rect& f = it->displayFrame;
      if (h < f.left || h > f.right + 8 || v < f.top || v >= f.bottom) continue;
      if (time != nullptr) *time = GetTempsDebutMesure(score, it->firstMeasure);
      const int32_t milieu = (f.top + f.bottom) / 2;
      // The handle sits 4 pixels right of the frame. With the limit above, a right edge at 500
      // answers from 497 to 508.
      if (std::abs(h - 4 - f.right) <= 7 && std::abs(v - milieu) < 8) {
        if (line != nullptr && NbLignesItem(it) > 0)
          *line = PositionMiseEnPage{C16(p), C16(i), 0, *GetLigneItem(it, 0)};
        return {30, h - f.right};
      }
    }
  }
  return {0, 0};
}

bool SurvolEspacement(DocumentPartition* doc, int32_t point, int16_t* code) {
  // On this early exit the caller's code is left as it was.
  if (doc == nullptr || doc->currentScore == nullptr || !IsVueMode1(doc->currentScore) ||
      !doc->fichier.IsDisplayControlHandles)
    return false;
  const PoigneeEspacement e = TrouvePoigneeEspacement(doc, point, nullptr, nullptr);
  if (code != nullptr) *code = e.code;
  return e.code != 0;
}

// Least form: a staff's lower spacing is taken as 12, the value for none: the staff record carries
//   no lower spacing field.
void GlisseEspacement(DocumentPartition* doc, int32_t point, PositionMiseEnPage* line, int16_t code, int32_t,
                      bool shift, bool system) {
  // All refusals come before the clip is set and the undo step is recorded, so they leave nothing
  // to restore.
  if (doc == nullptr || doc->currentScore == nullptr || line == nullptr) return;
  PartitionHandle score = doc->currentScore;
  const ItemMiseEnPage* it = GetItemPage(score, line->page, line->item);
  PorteeHandle staff = Staff(score, line->ligne.staff);
  const int16_t lettre = Lettre(code);
  if (it == nullptr || staff == nullptr || lettre == 0) return;
  RgnHandle clip = ClipZonePartition(doc, 13);
  // Recorded once before the loop, so the whole drag is a single undo step.
  EngineRememberUndoStep(doc, kMasqueAnnulation, kLibelleAnnulation, 1);
  // The system's bars, else the whole score's.
  const int16_t premiere = system ? it->firstMeasure : 0;
  // endMeasure is exclusive, hence the minus 1. A score without bars gives 0 rather than -1.
  const int16_t derniere = C16(system ? it->endMeasure - 1 : std::max<int32_t>(0, (*score)->measureCount - 1));
  const int16_t sysPremiere = it->firstMeasure, sysDerniere = C16(it->endMeasure - 1);
  auto local = [&](int16_t l) { return GetMeasureEventValue(staff, l, premiere, derniere); };
  TablatureRecord** partie = GetPartStaffRecord(staff);
  // Height over the chosen bars, local part included. It bounds the inner lines: at 100, a base
  // line stops at 88, and with a reference of 40 stores at most 48.
  const int32_t hauteur = local('H') + (*staff)->staffHeight;
  int32_t minimum = 0, maximum = 9999, reference = 0, base = 0, divisor = 1;
  switch (code) {
    case 1: reference = (*staff)->baseLine; maximum = hauteur - 12; break;
    case 2:
      reference = partie != nullptr ? (*partie)->extraSpace : 0;
      if (partie != nullptr) maximum = hauteur - ViewUnitsToPoints(score, (*partie)->pointValue);
      break;
    case 3: reference = (*staff)->fichier.LyricsYPosition; maximum = hauteur - 12; break;
    case 4: reference = (*staff)->fichier.ChordYPosition; maximum = hauteur - 12; break;
    case 5: reference = (*staff)->barNumbering.yPosition; maximum = hauteur - 12; break;
    case 6: {
      reference = (*staff)->staffHeight;
      // The staff cannot end above one of its shown inner lines.
      minimum = std::max(0, local('B') + (*staff)->baseLine);
      if ((*staff)->lyricsFlag) minimum = std::max(minimum, local('P') + (*staff)->fichier.LyricsYPosition);
      if ((*staff)->secondTextLine) minimum = std::max(minimum, local('A') + (*staff)->fichier.ChordYPosition);
      if ((*staff)->barNumbering.type != 0) minimum = std::max(minimum, local('N') + (*staff)->barNumbering.yPosition);
      if (partie != nullptr) minimum = std::max(minimum, local('T') + (*partie)->extraSpace);
      // A plain drag divides the change by the count of the staff's appearances; with shift or a
      // system drag the divisor stays 1.
      if (!shift && !system) divisor = std::max(1, CompteApparitionsPorteeSystemes(doc, line));
      break;
    }
    // Codes 7, 29 and 30 start from the value of the dragged system, even when the change covers
    // the whole score: all its bars for 7, the first for 29, the last for 30.
    case 7: base = GetMeasureEventValue(staff, 'M', sysPremiere, sysDerniere); minimum = -9999; break;
    case 29: base = GetMeasureEventValue(staff, 'G', sysPremiere, sysPremiere); minimum = -9999; break;
    case 30: base = GetMeasureEventValue(staff, 'D', sysDerniere, sysDerniere); minimum = -9999; break;
    default: break;
  }
  const bool horizontal = code == 29 || code == 30;
  // The origin, like base and reference, is read once before the loop. Since each step rewrites
  // the metric, rereading would add travel twice: from base 10, travels of 5 then 8 must end at
  // 18, not 23.
  const int32_t refY = line->ligne.displayArea.top - 4;
  // Copied: each step lays the pages out again and frees the items.
  const Rect cadre = it->displayFrame;
  const int32_t bord = code == 30 ? cadre.right : cadre.left;
  Rect zone{};
  EngineZonePartition(doc, 1, &zone);
  Point mouse{V(point), H(point)};
  // The body runs before the button is tested, so even a simple click stores a value once.
  do {
    TrackUntilRelease(&mouse);
    const int32_t travel = horizontal ? mouse.h - bord : mouse.v - refY;
    const int32_t valeur =
        ValeurEspacement(code, ScreenToDoc(travel), minimum, maximum, reference, base, divisor);
    const int16_t avant = (*staff)->staffHeight;
    SetLocalMetricForSelection(score, staff, line, lettre, valeur, system, shift);
    if (code == 6 || code == 7) AjusteHauteurPortee(staff);
    // The pages must be marked stale before the recalculation for the new metric to show in the
    // layout.
    InvalideCalculsPartition(score, RecalculPages);
    RecalculeDocument(doc);
    // A changed staff height moves what lies below, so the whole document is redrawn, not just the
    // score area.
    if (code == 6 || code == 7 || (*staff)->staffHeight != avant) RedessineDocument(doc);
    ResetDocFlag(doc);
    RedessinePartition(doc, 1);
    // The guide line at the mouse.
    PenNormal();
    if (horizontal) {
      ForeColor(409);
      MoveTo(mouse.h, zone.top);
      LineTo(mouse.h, zone.bottom);
    } else {
      PaletteForeColor(247);
      MoveTo(zone.left, mouse.v);
      LineTo(zone.right, mouse.v);
      ForeColor(409);
      MoveTo(cadre.left, mouse.v);
      LineTo(C16(cadre.right - 2), mouse.v);
    }
    ForeColor(33);
    PositionMiseEnPage frais{};
    // The new layout replaces the line's position, which the next step passes on; if the staff is
    // not found, the former position stays.
    if (TrouveMesureDansMiseEnPage(doc, staff, GetTempsDebutMesure(score, sysPremiere), true, true, &frais)) *line = frais;
  } while (StillDownWait(&mouse));
  // The part common to every bar goes into the staff's settings; zero records go.
  NormaliseLocalMetrics(score);
  PurgeZeroLocalMetricsScore(score);
  // The last recalculation in the loop came before the metrics were normalised and purged, so the
  // results are marked stale again.
  InvalideCalculsPartition(score, 1);
  RestaureClip(clip);
}
