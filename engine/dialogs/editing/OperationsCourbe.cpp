/*
 * Lays a constant, a wave, a scaling or a random spread on one effect curve of a staff, and runs
 * the dialog that chooses between them. The dialog reads its controls into an OperationCourbe,
 * records the undo step, asks for the time range and passes all of it to AppliqueOperationCourbe.
 * Constants and waves delete the points of the range and write new ones, while scaling and
 * spreading change the existing points in place. Values are clamped to the curve's own limits
 * before they are stored.
 */
#include "engine/dialogs/editing/OperationsCourbe.h"

#include <algorithm>
#include <cstdlib>

#include "engine/devices/SortiePcm.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "engine/stream/Courbes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The fields 8 to 12 and the pictures 14 to 17 must stay consecutive, as the dialog loops and
// tests over them as ranges.
enum : int16_t {
  kOpCourbeOK = 1, kOpCourbeAnnuler = 2, kOpCourbeChampConstante = 8, kOpCourbeChampAmplitude = 9,
  kOpCourbeChampPeriode = 10, kOpCourbeChampEchelle = 11, kOpCourbeChampEcart = 12, kOpCourbeHautDabord = 13,
  kOpCourbeDessinPremier = 14, kOpCourbeDessinDernier = 17,
};
constexpr int16_t kOpCourbeUndo = 152;
constexpr int32_t kOpCourbeUnitePeriode = 2520;
constexpr int32_t kOpCourbeFront = 630;  // a square wave's edge, before the next half period

// n must come from a successful FindParamEffet; the reference points into the staff's curve array
// and is not checked.
ParamEffetRecord& CourbeOp(PorteeHandle staff, int32_t n) {
  return reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves)[n];
}

// std::clamp is undefined when the upper bound is below the lower one, so the upper bound is
// raised to MinValue if needed: limits 10 and 5 give 10 for any v.
int16_t BorneOp(const ParamEffetRecord& c, int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, c.MinValue, std::max(c.MinValue, c.MaxValue)));
}

void OndeCourbe(PorteeHandle staff, int32_t n, const OperationCourbe& op, int32_t start, int32_t end) {
  // A copy, so that the limits stay valid while AjoutePointCourbe changes the curve.
  const ParamEffetRecord c = CourbeOp(staff, n);
  const int32_t a = BorneOp(c, op.amplitude);
  // Half a period, never below 1260 ticks even for a count of 0 or less, so the loop below always
  // advances. Two units give 2520.
  const int32_t demi = std::max<int32_t>(kOpCourbeUnitePeriode, op.periodes * kOpCourbeUnitePeriode) / 2;
  const int32_t milieu = (c.MinValue + c.MaxValue) / 2;
  // Low and high level around the middle of the range. Limits 0 and 127 with amplitude 127 give a
  // middle of 63 and a half amplitude of 63, so 0 and 126.
  const int16_t niveaux[2] = {BorneOp(c, milieu - a / 2), BorneOp(c, milieu + a / 2)};
  int haut = op.hautDabord ? 1 : 0;
  for (int32_t t = start; t < end; haut ^= 1) {
    AjoutePointCourbe(staff, n, t, niveaux[haut], 0);
    t += demi;
    // A triangle has one point per half period. A square also repeats its level 630 ticks before
    // the next one, which keeps it flat until there: from 0 with a half period of 2520, points
    // fall at 0, 1890 and 2520.
    if (op.operation == kOperationCourbeCarre) AjoutePointCourbe(staff, n, t - kOpCourbeFront, niveaux[haut], 0);
  }
}

// Scale or random spread of the existing points in [start, end).
void ModifiePointsCourbe(PorteeHandle staff, int32_t n, const OperationCourbe& op, int32_t start, int32_t end) {
  const ParamEffetRecord& c = CourbeOp(staff, n);
  if (c.points == nullptr) return;
  // The count is capped by what the handle really holds, so the loop cannot run past the block.
  const int32_t nb = std::min<int32_t>(c.NumberOfValues, IxelGetHandleSize(c.points) / static_cast<int32_t>(sizeof(PointCourbe)));
  // Held until the function returns, covering the pointer into the handle and every write through
  // it.
  const VerrouSonTenu verrou;
  PointCourbe* p = reinterpret_cast<PointCourbe*>(*c.points);
  for (int32_t k = 0; k < nb; ++k) {
    if (p[k].temps < start || p[k].temps >= end) continue;
    int32_t v = p[k].valeur;
    if (op.operation == kOperationCourbeEchelle) {
      // Scales from zero, not from the middle of the range, and drops the fraction: 7 at 50
      // percent becomes 3.
      v = v * op.pourcent / 100;
    } else {
      // The sign of the spread does not matter, and 0 leaves the value as it is.
      const int16_t e = static_cast<int16_t>(std::abs(op.ecart));
      if (e > 0) v += RandomEntre(static_cast<int16_t>(-e), e);
    }
    p[k].valeur = BorneOp(c, v);
  }
}

}  // namespace

void PlageOperationCourbe(PartitionHandle score, int32_t* start, int32_t* end) {
  *start = 0;
  *end = 0;
  if (score == nullptr) return;
  // A selection of one tick counts as empty: 480 to 481 falls through to the whole score, 480 to
  // 482 is used.
  if ((*score)->selectionEnd > (*score)->selectionStart + 1) {
    *start = (*score)->selectionStart;
    *end = (*score)->selectionEnd;
    return;
  }
  *end = GetTempsDebutMesure(score, (*score)->measureCount);
}

bool AppliqueOperationCourbe(PorteeHandle staff, OSType code, const OperationCourbe& op, int32_t start, int32_t end) {
  if (staff == nullptr) return false;
  const int32_t n = FindParamEffet(staff, code);
  if (n < 0) return false;
  switch (op.operation) {
    case kOperationCourbeConstante:
      // Old points go first, so that only the two new ones define the range. Deletion takes the
      // curve's code, insertion its index.
      SupprimePointsCourbe(staff, code, start, end, 0);
      AjoutePointCourbe(staff, n, start, BorneOp(CourbeOp(staff, n), op.constante), 0);
      AjoutePointCourbe(staff, n, end, BorneOp(CourbeOp(staff, n), op.constante), 0);
      break;
    case kOperationCourbeTriangle:
    case kOperationCourbeCarre:
      SupprimePointsCourbe(staff, code, start, end, 0);
      OndeCourbe(staff, n, op, start, end);
      break;
    case kOperationCourbeEchelle:
    case kOperationCourbeAleatoire:
      ModifiePointsCourbe(staff, n, op, start, end);
      break;
    default:
      return false;
  }
  return true;
}

namespace {

// Items 14 to 17 picture the constant, triangle, square and scale operations.
void DessineOperationCourbe(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  EraseRect(&r);
  const int16_t g = static_cast<int16_t>(r.left + 2), dr = static_cast<int16_t>(r.right - 2);
  const int16_t h = static_cast<int16_t>(r.top + 3), b = static_cast<int16_t>(r.bottom - 3);
  const int16_t m = static_cast<int16_t>((h + b) / 2), w = static_cast<int16_t>(dr - g);
  switch (item - kOpCourbeDessinPremier) {
    case 0:
      MoveTo(g, m);
      LineTo(dr, m);
      break;
    case 1:
      MoveTo(g, b);
      // Four quarter-width strokes going up and down, which draws two full waves.
      for (int16_t k = 1; k <= 4; ++k) LineTo(static_cast<int16_t>(g + w * k / 4), k % 2 != 0 ? h : b);
      break;
    case 2:
      MoveTo(g, b);
      for (int16_t k = 0; k < 4; ++k) {
        const int16_t x = static_cast<int16_t>(g + w * k / 4), y = k % 2 == 0 ? h : b;
        LineTo(x, y);
        LineTo(static_cast<int16_t>(g + w * (k + 1) / 4), y);
      }
      break;
    default:
      MoveTo(g, b);
      LineTo(dr, h);
      MoveTo(g, b);
      LineTo(dr, m);
      break;
  }
}

OperationCourbe LitOperationCourbe(DialogPtr d) {
  OperationCourbe op;
  op.operation = GetRadioGroupe(d, kOperationCourbeConstante, kOperationCourbeAleatoire);
  op.constante = GetValTexteItem(d, kOpCourbeChampConstante);
  op.amplitude = GetValTexteItem(d, kOpCourbeChampAmplitude);
  op.periodes = GetValTexteItem(d, kOpCourbeChampPeriode);
  op.pourcent = GetValTexteItem(d, kOpCourbeChampEchelle);
  op.ecart = GetValTexteItem(d, kOpCourbeChampEcart);
  op.hautDabord = GetValItem(d, kOpCourbeHautDabord) != 0;
  return op;
}

// Typing in a field chooses the operation it belongs to.
void ChoisitOperationDuChamp(DialogPtr d, int16_t item) {
  const int16_t actuelle = GetRadioGroupe(d, kOperationCourbeConstante, kOperationCourbeAleatoire);
  int16_t choix = actuelle;
  if (item == kOpCourbeChampConstante) choix = kOperationCourbeConstante;
  if (item == kOpCourbeChampEchelle) choix = kOperationCourbeEchelle;
  if (item == kOpCourbeChampEcart) choix = kOperationCourbeAleatoire;
  // Amplitude and period serve both waves, so a square already chosen is kept and any other
  // operation becomes a triangle.
  if ((item == kOpCourbeChampAmplitude || item == kOpCourbeChampPeriode) && actuelle != kOperationCourbeTriangle &&
      actuelle != kOperationCourbeCarre)
    choix = kOperationCourbeTriangle;
  if (choix != actuelle) SetRadioGroupe(d, kOperationCourbeConstante, kOperationCourbeAleatoire, choix);
}

}  // namespace

bool DialogueOperationsCourbe(PorteeHandle staff, OSType code) {
  if (staff == nullptr || FindParamEffet(staff, code) < 0) return false;
  DialogPtr d = OuvreDialog(1153);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kOpCourbeAnnuler);
  const ParamEffetRecord c = CourbeOp(staff, FindParamEffet(staff, code));
  SetRadioGroupe(d, kOperationCourbeConstante, kOperationCourbeAleatoire, kOperationCourbeConstante);
  // The constant starts at the middle of the curve's range and the amplitude at its full span: 63
  // and 127 for limits 0 and 127.
  SetValTexteItem(d, kOpCourbeChampConstante, (c.MinValue + c.MaxValue) / 2);
  SetValTexteItem(d, kOpCourbeChampAmplitude, c.MaxValue - c.MinValue);
  SetValTexteItem(d, kOpCourbeChampPeriode, 1);
  SetValTexteItem(d, kOpCourbeChampEchelle, 100);
  SetValTexteItem(d, kOpCourbeChampEcart, 10);
  for (int16_t i = kOpCourbeDessinPremier; i <= kOpCourbeDessinDernier; ++i) DefAfficheItem(d, i, DessineOperationCourbe);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item == kOpCourbeOK || item == kOpCourbeAnnuler || item <= 0) break;
    if (item >= kOperationCourbeConstante && item <= kOperationCourbeAleatoire)
      SetRadioGroupe(d, kOperationCourbeConstante, kOperationCourbeAleatoire, item);
    else if (item >= kOpCourbeChampConstante && item <= kOpCourbeChampEcart)
      ChoisitOperationDuChamp(d, item);
    else if (item == kOpCourbeHautDabord)
      InverseValItem(d, item);
  }
  // The controls have to be read before the dialog closes. Any way out other than OK then drops
  // the result without touching the curve.
  const OperationCourbe op = LitOperationCourbe(d);
  FermeDialog(d);
  if (item != kOpCourbeOK) return false;
  // Recorded before the curve changes, so that undo returns to the old points.
  EngineRememberUndoStepForPart(staff, kOpCourbeUndo);
  int32_t start = 0, end = 0;
  PlageOperationCourbe((*staff)->score, &start, &end);
  AppliqueOperationCourbe(staff, code, op, start, end);
  EngineActiveDocument(nullptr, staff);
  return true;
}
