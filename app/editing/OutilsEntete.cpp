/*
 * Turns a mouse press in the header column left of the staves into a staff move, a height change,
 * a guide-line drag or a staff selection. OutilsEnteteSouris finds the staff under the press and
 * picks the gesture; the gesture then keeps control, polling the mouse until release. Height and
 * guide-line drags change the staves on each pass and redraw, while a staff move shows an outline
 * and changes the order after the drop. Nothing is kept here between calls: the score's staff
 * list, frames and selection are the shared state.
 */
#include "app/editing/OutilsEntete.h"

#include <algorithm>
#include <cstdlib>

#include "workspace/Workspace.h"
#include "engine/editing/Editing.h"
#include "engine/selection/Selection.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/NumerosMesures.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Tablature.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Portee.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

// Reach on either side of a line, shared by the guide lines and the staff's bottom edge.
constexpr int32_t kTolerancePoignee = 4;
constexpr int16_t kCouleurRepere = 205;
constexpr int16_t kCurseurGlisserPortee = 7;

PartitionHandle Score(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }

int16_t Nb(PartitionHandle score) { return score != nullptr && (*score)->staves != nullptr ? (*score)->staffCount : 0; }

// An index outside the staff list gives nullptr, which the loops below rely on to skip a staff or
// to stop.
PorteeHandle At(PartitionHandle score, int16_t i) {
  return i >= 0 && i < Nb(score) ? (*score)->staves[i] : nullptr;
}

// The header rule: d = h - left of the area - the icon strip.
bool DansEntete(DocumentPartition* doc, Point where) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return false;
  const int32_t d = where.h - doc->rectVue.left - LargeurBandeIcones();
  return d >= 0 && d < (*score)->widestHeader;
}

// Both outputs are optional and stay untouched on failure, so callers preset them; the line output
// is 0 for every staff found.
bool StaffAt(DocumentPartition* doc, Point where, int16_t* staffOut, int16_t* lineOut) {
  const int16_t n = GetIndexPorteeAtY(Score(doc), where.v);
  if (n < 0) return false;
  if (staffOut) *staffOut = n;
  if (lineOut) *lineOut = 0;
  return true;
}

// Last time before the start of measure measureCount, with 1 as the lowest measure asked for. The
// score must not be null.
int32_t FinPartition(PartitionHandle score) {
  return GetTempsDebutMesure(score, std::max<int32_t>((*score)->measureCount, 1)) - 1;
}

// The staff range a drag applies to: every staff with Shift, else the selected range (from the
// group head) when it holds the staff, else the staff from its group head.
void PorteesConcernees(PartitionHandle score, PorteeHandle staff, bool selectionRequise, int16_t* a,
                       int16_t* b) {
  const int16_t i = (*staff)->index;
  // Shift is read once, when the drag starts, so pressing or releasing it later doesn't change the
  // range.
  if (IsShiftDown()) {
    *a = 0;
    *b = static_cast<int16_t>(Nb(score) - 1);
    return;
  }
  const PartitionRecord* p = *score;
  const int16_t premiere = static_cast<int16_t>(std::min(p->firstSelectedStaff, p->lastSelectedStaff));
  const int16_t derniere = static_cast<int16_t>(std::max(p->firstSelectedStaff, p->lastSelectedStaff));
  // When selectionRequise is set, a selection spanning 2 time units or less doesn't extend the
  // drag. Example: staves 2 to 4 selected and staff 3 pressed gives 2 (or its group head) to 4;
  // with too short a span it gives staff 3 from its group head.
  const bool etendue = !selectionRequise || std::abs(p->selectionEnd - p->selectionStart) > 2;
  if (etendue && premiere >= 0 && i >= premiere && i <= derniere) {
    *a = GetIndexTeteGroupe(score, premiere);
    *b = derniere;
    return;
  }
  *a = GetIndexTeteGroupe(score, i);
  *b = i;
}

// The window line of guide-line code c of the staff, false when the staff has none.
bool LignePoignee(PorteeHandle staff, int16_t c, int32_t* line) {
  const PorteeRecord* s = *staff;
  const int32_t y = s->frame.top;
  switch (c) {
    case kPoigneeTablatureEntete: {
      TablatureRecord** tab = GetPartStaffRecord(staff);
      if (tab == nullptr) return false;
      *line = y + (*tab)->screenExtra + (*tab)->screenValue;
      return true;
    }
    case kPoigneeLigneBaseEntete: {
      TablatureRecord** tab = GetPartStaffRecord(staff);
      // The base line can't be grabbed on a tablature staff that lacks its record or has
      // notationKind 1.
      if (s->kind == TypePorteeTablature && (tab == nullptr || (*tab)->notationKind == 1)) return false;
      *line = y + s->formesBande.ligneBaseEcran;
      return true;
    }
    case kPoigneeParolesEntete:
      // The lyrics line answers only while the staff is selected, so elsewhere a press at that
      // height falls through to the next code.
      if (!s->selected) return false;
      *line = y + s->formesBande.yParolesEcran;
      return true;
    case kPoigneeNumerosEntete:
      if (s->barNumbering.type == 0 || s->barNumbering.startPage || s->score == nullptr) return false;
      *line = y + PointsToViewUnits(s->score, s->barNumbering.yPosition);
      return true;
    default:
      return false;
  }
}

// Counterpart of LignePoignee: decalage is the wanted distance from the staff's top to the line. A
// code added to one switch needs its case in the other.
void PoseLigne(PorteeHandle staff, int16_t c, int32_t decalage) {
  switch (c) {
    case kPoigneeTablatureEntete: {
      TablatureRecord** tab = GetPartStaffRecord(staff);
      // LignePoignee puts this line at top + screenExtra + screenValue, so screenValue is taken
      // off first. With screenValue 12 and the pointer 40 below the top, the margin set is 28. The
      // clamp keeps the result within 16 bits.
      if (tab != nullptr) SetMargePortee(staff, static_cast<int16_t>(std::clamp(decalage - (*tab)->screenValue, -32767, 32767)));
      break;
    }
    case kPoigneeLigneBaseEntete: SetLigneBasePortee(staff, decalage); break;
    case kPoigneeParolesEntete: SetYParoles(staff, decalage); break;
    case kPoigneeNumerosEntete: SetDecalageNumeroMesure(staff, decalage); break;
    default: break;
  }
}

// A light-grey line across the staff at v.
void TraceRepere(PorteeHandle staff, int32_t v) {
  RGBColor gris{};
  GetPaletteColor(kCouleurRepere, &gris);
  RGBForeColor(&gris);
  const int16_t y = static_cast<int16_t>(std::clamp(v, -32767, 32767));
  MoveTo((*staff)->frame.left, y);
  LineTo((*staff)->frame.right, y);
  // Back to QuickDraw's black, or later drawing would stay grey.
  ForeColor(33);
}

// Staves are placed again before drawing, because a drag has just changed heights or lines that
// their frames depend on.
void Rafraichit(DocumentPartition* doc) {
  PlacePorteesVueDefilee(doc);
  RedessinePartition(doc, 0);
}

}  // namespace

bool GetPorteeEntete(DocumentPartition* doc, Point where, Point, int16_t* staffOut, int16_t* lineOut) {
  if (Score(doc) == nullptr || IsDocVueMode1(doc) || !DansEntete(doc, where)) return false;
  return StaffAt(doc, where, staffOut, lineOut);
}

bool GetPorteeIconesEntete(DocumentPartition* doc, Point where, Point, int16_t* staffOut, int16_t* lineOut) {
  if (Score(doc) == nullptr || IsDocVueMode1(doc)) return false;
  // This range ends where DansEntete's begins, so one press can't hit both the icon strip and the
  // header.
  const int32_t d = where.h - doc->rectVue.left;
  if (d < 0 || d >= LargeurBandeIcones()) return false;
  return StaffAt(doc, where, staffOut, lineOut);
}

bool IsClicCommandeEntete(DocumentPartition* doc, Point where, Point global) {
  if (!IsCommandDown()) return false;
  return GetPorteeEntete(doc, where, global, nullptr, nullptr);
}

int16_t SelectionnePorteesEntete(DocumentPartition* doc, Point where, Point global) {
  PartitionHandle score = Score(doc);
  int16_t c = -1;
  if (!GetPorteeEntete(doc, where, global, &c, nullptr)) return 0;
  if (GetExtraClicks() > 0) {
    SelectionnePorteeEntiere(score, c);
    InvalideZonePartition(doc, 0);
    return 1;
  }
  if (IsShiftDown()) {
    // Shift only widens the range: with staves 2 to 4 selected, a click on 6 gives 2 to 6 and a
    // click on 3 leaves 2 to 4.
    const int16_t premiere = static_cast<int16_t>(std::min<int32_t>((*score)->firstSelectedStaff, c));
    const int16_t derniere = static_cast<int16_t>(std::max<int32_t>((*score)->lastSelectedStaff, c));
    SetScoreSelection(doc, std::max<int16_t>(premiere, 0), -2, FinPartition(score), derniere, 0);
    InvalideZonePartition(doc, 0);
    return 1;
  }
  SetScoreSelection(doc, c, -2, FinPartition(score), c, 0);
  InvalideZonePartition(doc, 0);
  Point m = where;
  while (StillDownWait(&m)) {
    // The point is packed with v in the high word and h in the low one; the unsigned cast stops a
    // negative h from spreading its sign bits over v.
    DefilementAutomatique(doc, (static_cast<int32_t>(m.v) << 16) | static_cast<uint16_t>(m.h), 0, 1);
    const int16_t sous = GetIndexPorteeAtY(score, m.v);
    // Off the staves, the last selection stands.
    if (sous < 0) continue;
    // The pressed staff c stays the anchor, and min and max let the drag go upward as well as
    // downward.
    SetScoreSelection(doc, std::min(c, sous), -2, FinPartition(score), std::max(c, sous), 0);
    RedessinePartition(doc, 0);
  }
  TrackUntilRelease();
  return 1;
}

void DeplaceHauteurPortees(DocumentPartition* doc, int16_t index, int32_t, Point) {
  PartitionHandle score = Score(doc);
  PorteeHandle staff = At(score, index);
  if (staff == nullptr) return;
  // Recorded once before the loop, so the whole drag undoes as one step.
  RememberUndoStep(doc, 512, 79, 1);
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (tete == nullptr) tete = staff;
  // Read once: each height comes from the pointer and this fixed top, not from the previous pass.
  // With a top of 100 and the pointer at 180, each shown staff in the range gets 80.
  const int32_t base = (*tete)->frame.top;
  int16_t a = 0, b = 0;
  PorteesConcernees(score, staff, false, &a, &b);
  Point m{};
  while (StillDownWait(&m)) {
    for (int16_t i = a; i <= b; ++i) {
      PorteeHandle s = At(score, i);
      if (s != nullptr && (*s)->shown) SetHauteurPortee(s, m.v - base);
    }
    Rafraichit(doc);
    // Drawn after the redraw, which has painted over the line of the previous pass.
    TraceRepere(staff, m.v);
  }
  TrackUntilRelease();
  RecalculeDocument(doc);
  EngineActiveDocument(doc, nullptr);
}

int16_t GetPoigneePortee(PorteeHandle staff, int32_t v) {
  if (staff == nullptr || *staff == nullptr) return -1;
  // The lowest code wins when two lines lie within reach of v, and the loop needs the handle codes
  // to be consecutive. A line at 100 is caught from 96 to 104.
  for (int16_t c = kPoigneeTablatureEntete; c <= kPoigneeNumerosEntete; ++c) {
    int32_t line = 0;
    if (LignePoignee(staff, c, &line) && std::abs(v - line) <= kTolerancePoignee) return c;
  }
  return -1;
}

int16_t DeplacePoigneePortee(DocumentPartition* doc, PorteeHandle staff, int32_t v) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || staff == nullptr) return 0;
  // In a group the line is looked for from the head down, on the grouped staves.
  PorteeHandle cible = (*staff)->groupRole != RoleGroupeAucun ? GetTeteGroupePortee(staff) : staff;
  int16_t code = -1;
  while (cible != nullptr) {
    code = GetPoigneePortee(cible, v);
    // The walk ends at the first line hit, at a staff outside a group, or at the group's last
    // staff, which isn't joined to the next.
    if (code >= 0 || (*cible)->groupRole == RoleGroupeAucun || !(*cible)->joinToNext) break;
    cible = At(score, static_cast<int16_t>((*cible)->index + 1));
  }
  // Returning 0 before anything is changed lets OutilsEnteteSouris go on to selection.
  if (code < 0 || cible == nullptr) return 0;
  int16_t a = 0, b = 0;
  PorteesConcernees(score, cible, true, &a, &b);
  RememberUndoStep(doc, 512, 79, 1);
  RgnHandle clip = ClipZonePartition(doc, 0);
  Point m{};
  while (StillDownWait(&m)) {
    // The top is read again on each pass, since the redraw may have moved the staff; the floor of
    // 0 keeps the line from rising above it.
    const int32_t decalage = std::max(0, m.v - (*cible)->frame.top);
    for (int16_t i = a; i <= b; ++i) {
      PorteeHandle s = At(score, i);
      if (s == nullptr || !(*s)->shown) continue;
      PoseLigne(s, code, decalage);
      AjusteHauteurPortee(s);
    }
    Rafraichit(doc);
    TraceRepere(cible, m.v);
  }
  TrackUntilRelease();
  RestaureClip(clip);
  EngineActiveDocument(doc, nullptr);
  RecalculeDocument(doc);
  return 1;
}

int16_t DeplacePorteeEntete(DocumentPartition* doc, int16_t index, int32_t v) {
  PartitionHandle score = Score(doc);
  PorteeHandle staff = At(score, index);
  if (staff == nullptr) return 0;
  const int16_t i = GetIndexTeteGroupe(score, index);
  const int16_t fin = GetIndexFinGroupe(score, i);
  Rect contour{};
  ZonePartition(doc, 8 | 2 | 4, &contour);
  contour.top = (*At(score, i))->frame.top;
  contour.bottom = (*At(score, fin))->frame.bottom;
  const int16_t hauteur = static_cast<int16_t>(contour.bottom - contour.top);
  SetCurseurNum(kCurseurGlisserPortee);
  // In XOR mode, drawing the same frame twice restores the pixels. Each pass must therefore redraw
  // the old cadre before computing the new one, and the last frame is erased after the loop.
  const int16_t mode = PenMode(kModePatXor);
  Point m{static_cast<int16_t>(v), contour.left};
  Rect cadre{};
  bool trace = false;
  while (StillDownWait(&m)) {
    if (trace) FrameRect(&cadre);
    cadre = Rect{static_cast<int16_t>(m.v - hauteur / 2), contour.left, static_cast<int16_t>(m.v + hauteur / 2),
                 static_cast<int16_t>(contour.left + (*score)->widestHeader + LargeurBandeIcones())};
    FrameRect(&cadre);
    trace = true;
  }
  if (trace) FrameRect(&cadre);
  TrackUntilRelease();
  PenMode(mode);
  // The drop counts inside the pane only.
  const Rect& vue = doc->rectVue;
  if (m.h < vue.left || m.h >= vue.right || m.v < vue.top || m.v >= vue.bottom) return 0;
  RememberUndoStep(doc, ContenuTout, 122, 1);
  int16_t cible = GetIndexPorteeAtY(score, m.v);
  if (cible < 0) return 0;
  PorteeHandle sous = At(score, cible);
  // A drop in the upper half of a staff counts as after the staff above: on a frame from 100 to
  // 160, a release at 120 targets the previous staff.
  if (m.v < ((*sous)->frame.top + (*sous)->frame.bottom) / 2) --cible;
  if (cible < 0) return 0;
  // The group is dropped after the group that holds the target.
  const int16_t borne = GetIndexFinGroupe(score, cible);
  // Position is the index the group is sent to. For a group at 2 to 3, borne 0 gives 1 and borne 5
  // gives 5; borne 1, 2 or 3 gives 2, its present place, so nothing moves.
  const int16_t position = borne < i ? static_cast<int16_t>(borne + 1) : (borne > fin ? borne : i);
  if (position < 0 || position == i) return 0;
  const int16_t n = static_cast<int16_t>(fin - i + 1);
  // Going up, members are taken from i + k to position + k, which keeps their order. Going down,
  // each removal brings the next member to i, so the same two indices serve every time.
  for (int16_t k = 0; k < n; ++k) {
    if (position < i) {
      DeplacePortee(score, At(score, static_cast<int16_t>(i + k)), static_cast<int16_t>(position + k));
    } else {
      DeplacePortee(score, At(score, i), position);
    }
  }
  EngineActiveDocument(doc, nullptr);
  RecalculeDocument(doc);
  return 0;
}

int16_t OutilsEnteteSouris(DocumentPartition* doc, Point where, Point global) {
  int16_t n = -1;
  if (!GetPorteeEntete(doc, where, global, &n, nullptr)) return 0;
  PorteeHandle staff = At(Score(doc), n);
  if (staff == nullptr) return 0;
  if (IsClicCommandeEntete(doc, where, global)) {
    DeplacePorteeEntete(doc, n, where.v);
    return 1;
  }
  // Tested before the guide lines, so the bottom edge wins when a guide line lies within reach of
  // the same press.
  if (std::abs(where.v - (*staff)->frame.bottom) <= kTolerancePoignee) {
    DeplaceHauteurPortees(doc, n, GetMesureAtTemps(Score(doc), std::max((*Score(doc))->selectionStart, 0)), where);
    return 1;
  }
  if (DeplacePoigneePortee(doc, staff, where.v)) return 1;
  return SelectionnePorteesEntete(doc, where, global);
}
