/*
 * Maintains the selected times and staves of a score, finds their place on screen, and draws,
 * redraws or scrolls to them. SetScoreSelection is the central writer: it stores the new range in
 * each pane's score, compares the old and new hilite rectangles and has the difference redrawn.
 * The functions that hide, reset or move the selection lead back to it. A LongRect holding a
 * selection has times in left and right and staff indices in top and bottom, while
 * GetSelectionBounds returns pixels in the same type. An audio selection is a separate state that
 * replaces the score hilite and is cleared whenever a score selection is set.
 */
#include "engine/selection/Selection.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/playback/SelectionFX.h"
#include "engine/selection/SelectionAudio.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/selection/SelectionSymboles.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/SelectionObjets.h"
#include "engine/drawing/ApercuInsertion.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Defilement.h"
#include "engine/editing/Panes.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/RectsPortees.h"
#include "engine/playback/EffetsFX.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/Groupes.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/windows/IxelPortAccessors.h"

namespace {

struct EtatSelection {
  // While true, SetScoreSelection still stores the range in every pane but neither compares
  // rectangles nor redraws.
  bool hiliteSuspendu = false;
};
EtatSelection gEtat;
void ResetEtatSelection() { gEtat = EtatSelection{}; }
[[maybe_unused]] const bool kEtatSelectionReset = RegisterStateReset(StateLayer::kEngine, ResetEtatSelection);

// Values outside the range stop at its ends instead of wrapping: 40000 becomes 32767, whereas a
// plain cast would give -25536 and throw the edge to the opposite side.
int16_t Court(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

PartitionHandle Score(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }

// A null score or staff table counts as no staves, so loops bounded by this need no further test.
int16_t NbPortees(PartitionHandle score) {
  return score != nullptr && (*score)->staves != nullptr ? (*score)->staffCount : 0;
}

// Returns a copy, which matters because GetSelectionHiliteRect may alter the rectangle it is
// given.
LongRect SelectionStockee(PartitionHandle score) {
  const PartitionRecord* p = *score;
  return LongRect{p->selectionStart, p->selectionEnd, p->firstSelectedStaff, p->lastSelectedStaff};
}

// The inverse of SelectionStockee: the values are stored as they come, without ordering or range
// checks, so readers must sort and bound them.
void StockeSelection(PartitionHandle score, const LongRect& r) {
  PartitionRecord* p = *score;
  p->selectionStart = r.left;
  p->selectionEnd = r.right;
  p->firstSelectedStaff = r.top;
  p->lastSelectedStaff = r.bottom;
}

// True while the current port is recording a picture. The hilite and the insertion mark are
// skipped then, so that they do not become part of the recording.
bool PictureEnCours() {
  GrafPtr port = nullptr;
  GetPort(&port);
  return port != nullptr && IsPortPictureBeingDefined(port);
}

// Top of staff n in the pane, never above the score area; past the last shown staff, the
// bottom of that staff.
int32_t HautPortee(DocumentPartition* doc, int16_t n, int32_t mesure, int32_t hautZone) {
  PartitionHandle score = Score(doc);
  if (n < NbPortees(score)) {
    Rect r{};
    // A staff that exists but gives no rectangle falls through to the case below and is treated
    // like one past the end.
    if (GetRectPorteeVue(doc, n, 0, &r)) return std::max<int32_t>(GetHautVisiblePortee(doc, n, mesure), hautZone);
  }
  // Starting from the top of the zone gives a usable result even when no staff is shown.
  int32_t bas = hautZone;
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    const PorteeRecord* s = *(*score)->staves[i];
    if (s->shown) bas = std::max<int32_t>(bas, s->frame.bottom);
  }
  return bas;
}

// Top of staff n in the stack of staves; past the last, the bottom of the last.
int32_t HautRectPortee(PartitionHandle score, int16_t n) {
  // Callers pass the index after their last staff and subtract 1, which gives the last row of that
  // staff. A negative index is taken as staff 0.
  int16_t count = NbPortees(score);
  if (count <= 0) return 0;
  if (n < count) return (*(*score)->staves[std::max<int16_t>(n, 0)])->metriquesVue.bande.top;
  return (*(*score)->staves[count - 1])->metriquesVue.bande.bottom;
}

// Clears graphic objects, text blocks and FX on each staff, hidden ones included. Selected symbols
// are cleared separately by ClearSymbolSelection.
void DeselectionneObjets(PartitionHandle score) {
  for (int16_t k = 0; k < NbPortees(score); ++k) {
    PorteeHandle staff = (*score)->staves[k];
    for (int16_t i = 0; i < (*staff)->graphicObjectCount; ++i) SetEtatSelectGraphique(staff, i, 0);
    for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) SetEtatSelectTexte(staff, i, 0);
    for (int16_t i = 0; i < NbFX(staff); ++i) SetEtatSelectFX(staff, i, 0);
  }
}

// The page view's places of a selection as the page drawing inverts it: in each system of a
// page in sight that its times reach, the lines of its selected staves across the system
// (the insertion mark stands out of the system by a few pixels). False when they cannot stand
// for its drawing: panes that share the layout, a layout waiting for its recomputation, a
// played note marked (a whole redraw forgets it), a selected staff with graphic objects, text
// blocks or dynamics (drawn as selected wherever they stand), or too many places.
bool PlacesSelectionPages(DocumentPartition* doc, PartitionHandle score, bool shown, const LongRect& sel,
                          std::vector<Rect>* out) {
  if (doc->groupHead != nullptr || doc->nextInGroup != nullptr) return false;
  if ((*score)->recalcPending & (RecalculHorizontal | RecalculPages)) return false;
  for (int32_t k = 0; k < NbPortees(score); ++k)
    if ((*(*score)->staves[k])->evenementSurligne >= 0) return false;
  // A hidden selection occupies no place, so the answer is a success with nothing added.
  if (!shown) return true;
  const int32_t premiere = std::min(sel.top, sel.bottom), derniere = std::max(sel.top, sel.bottom);
  for (int32_t k = std::max(premiere, 0); k <= derniere && k < NbPortees(score); ++k) {
    const PorteeRecord& r = **(*score)->staves[k];
    if (r.graphicObjectCount > 0 || r.textBlockCount > 0 || r.dynamicsCount > 0) return false;
  }
  const int32_t lo = std::min(sel.left, sel.right), hi = std::max(sel.left, sel.right);
  for (int32_t p = 0, pages = NbEntreesTablePages(score); p < pages; ++p) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    if (e == nullptr || !e->shown) continue;
    for (int32_t i = 0, n = NbItemsPage(score, p); i < n; ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it == nullptr || it->kind != ItemSysteme) continue;
      // Equal bounds count as contact. For a system covering 0 to 1000 and a mark at 1000 to 1001,
      // the test is 1000 < 1000, so the system is kept; a mark on a system break thus covers both
      // systems.
      if (std::min(hi, GetTempsDebutMesure(score, it->endMeasure)) < std::max(lo, GetTempsDebutMesure(score, it->firstMeasure)))
        continue;
      for (int32_t k = 0, lignes = NbLignesItem(it); k < lignes; ++k) {
        const LignePorteeMiseEnPage* l = GetLigneItem(it, k);
        if (l == nullptr || l->dollarOnly || l->staff < premiere || l->staff > derniere) continue;
        // SetScoreSelection passes one vector for the old and the new selection, so the limit of
        // 64 applies to both together.
        if (out->size() >= 64) return false;
        out->push_back(Rect{Court(l->displayArea.top - 1), Court(it->displayFrame.left - 4),
                            Court(l->displayArea.bottom + 1), Court(it->displayFrame.right + 4)});
      }
    }
  }
  return true;
}

}  // namespace

// This is a flag, not a count: one ResumeSelectionHilite ends the suspension however many times it
// was requested.
void SuspendSelectionHilite() { gEtat.hiliteSuspendu = true; }
void ResumeSelectionHilite() { gEtat.hiliteSuspendu = false; }

bool IsSelectionOneUnit(DocumentPartition* doc) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return false;
  // Widened to 64 bits so that d + 1 cannot overflow. The test holds when the end is exactly the
  // start plus one; an empty or reversed range gives false.
  const int64_t d = (*score)->selectionStart, f = (*score)->selectionEnd;
  return d < f && d + 1 >= f;
}

// Gives the hilite in the pane's coordinates. A false result means a rectangle without area, but
// *out may still hold its edges. sel->bottom is lowered in place when it exceeds the last staff,
// so pass a copy of the stored selection.
bool GetSelectionHiliteRect(DocumentPartition* doc, uint8_t fullHeight, LongRect* sel, Rect* out) {
  Rect vide{0, 0, 0, 0};
  if (out) *out = vide;
  PartitionHandle score = Score(doc);
  if (score == nullptr || sel == nullptr || out == nullptr) return false;
  // The positions read below come from the layout, so pending recomputation has to be done first.
  RecalculePartition(score, 3);
  const int32_t lo = std::min(sel->left, sel->right), hi = std::max(sel->left, sel->right);
  const int16_t count = NbPortees(score);
  if (sel->bottom >= count) sel->bottom = count - 1;
  if (sel->bottom < 0) return false;
  int32_t first = std::max(sel->top, 0), last = sel->bottom;
  if (first > last) std::swap(first, last);
  const int32_t m1 = GetMesureAtTemps(score, lo + 2);
  const int32_t m2 = GetMesureAtTemps(score, hi + 3);
  // A start two ticks before a bar is drawn at the bar itself. With a bar at 1000 and lo = 998,
  // the lookup at 1000 finds that measure, and 1000 - 2 == 998 selects its starting x.
  int32_t x1 = static_cast<int64_t>(GetTempsDebutMesure(score, m1)) - 2 == lo ? GetXDebutMesureVue(doc, m1)
                                                                           : GetXOfTempsDocument(doc, lo);
  // The right edge has three cases: a one-tick selection is one pixel wide whatever the scale, an
  // end two ticks away from a bar goes to that bar, and any other end uses its exact time.
  int32_t x2;
  if (static_cast<int64_t>(hi) == static_cast<int64_t>(lo) + 1)
    x2 = x1 + 1;
  else if (std::llabs(static_cast<int64_t>(GetTempsDebutMesure(score, m2)) - hi) == 2)
    x2 = GetXDebutMesureVue(doc, m2);
  else
    x2 = GetXOfTempsDocument(doc, hi);
  Rect zone{};
  ZonePartition(doc, 8, &zone);
  // Outside view mode 1 the edges are held within the zone. A selection wholly off to one side
  // ends with x1 == x2 and so gives false.
  if (!IsVueMode1(score)) {
    x1 = std::clamp<int32_t>(x1, zone.left, zone.right);
    x2 = std::clamp<int32_t>(x2, zone.left, zone.right);
  }
  // Full height runs from the top of the zone, otherwise from the head of the first staff's group
  // to the end of the last one's. The bottom is the top of the next staff minus 1, so the hilite
  // stops short of it.
  int32_t haut, bas;
  if (fullHeight) {
    haut = zone.top;
    bas = HautPortee(doc, static_cast<int16_t>(last + 1), m2, zone.top) - 1;
  } else {
    haut = HautPortee(doc, GetIndexTeteGroupe(score, static_cast<int16_t>(first)), m1, zone.top);
    bas = HautPortee(doc, static_cast<int16_t>(GetIndexFinGroupe(score, static_cast<int16_t>(last)) + 1), m2,
                     zone.top) - 1;
  }
  *out = Rect{Court(haut), Court(x1), Court(bas), Court(x2)};
  return out->right > out->left && out->bottom > out->top;
}

// Unlike GetSelectionHiliteRect, this measures in the score's own layout, without clipping to a
// pane, so a selection that is scrolled out of sight still has bounds.
bool GetSelectionBounds(DocumentPartition* doc, LongRect* out) {
  if (out == nullptr) return false;
  *out = LongRect{0, 0, 0, 0};
  PartitionHandle score = Score(doc);
  const int16_t count = NbPortees(score);
  if (count <= 0) return false;
  RecalculePartition(score, 3);
  const PartitionRecord* p = *score;
  const int32_t lo = std::min(p->selectionStart, p->selectionEnd), hi = std::max(p->selectionStart, p->selectionEnd);
  int32_t last = std::min<int32_t>(p->lastSelectedStaff, count - 1), first = p->firstSelectedStaff;
  const int16_t visible = GetIndexPremierePorteeVisible(score);
  // When the whole selection lies above the first visible staff there is nothing to measure; when
  // just its beginning does, the first staff is moved down to the visible one.
  if (last < visible) return false;
  if (first < visible)
    first = visible;
  else if (first > last)
    std::swap(first, last);
  const int32_t m = GetMesureAtTemps(score, lo);
  const int32_t x1 = lo == GetTempsDebutMesure(score, m) ? BarStartX(score, m) : TimeToPixel(score, lo);
  int32_t x2;
  if (static_cast<int64_t>(hi) == static_cast<int64_t>(lo) + 1) {
    x2 = x1 + 1;
  } else {
    const int32_t m2 = GetMesureAtTemps(score, hi);
    // The end is drawn at a bar when it lies within two ticks of it on either side, the exact
    // position included.
    x2 = std::llabs(static_cast<int64_t>(GetTempsDebutMesure(score, m2)) - hi) <= 2 ? BarStartX(score, m2)
                                                                                   : TimeToPixel(score, hi);
  }
  const int32_t haut = HautRectPortee(score, GetIndexTeteGroupe(score, static_cast<int16_t>(first)));
  const int32_t bas = HautRectPortee(score, static_cast<int16_t>(GetIndexFinGroupe(score, static_cast<int16_t>(last)) + 1)) - 1;
  *out = LongRect{x1, x2, haut, bas};
  return x2 > x1 && bas > haut;
}

// The range is stored even if the hilite is suspended. The port is changed for the work and put
// back on both ways out once it has been switched.
void SetScoreSelection(DocumentPartition* doc, int32_t firstStaff, int32_t start, int32_t end, int32_t lastStaff,
                       int32_t redrawNow, uint8_t fullHeight) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPortDocument(doc);
  (*score)->audioSelection = 0;
  if (NbPortees(Score(doc)) <= 0) {
    SetPort(avant);
    return;
  }
  // The start may go down to -2, two ticks before time 0, which is the form that selects the first
  // bar's own edge. Staff numbers are clamped before being narrowed to 16 bits, then passed
  // through the functions that may extend the range.
  const LongRect nouvelle{std::max(start, -2), end,
                          GetPremierePorteeAjoutee(score, static_cast<int16_t>(std::clamp(firstStaff, 0, 32767))),
                          GetDernierePorteeAjoutee(score, static_cast<int16_t>(std::clamp(lastStaff, -32768, 32767)))};
  // Panes that share the score see the values stored by the first: the old hilite of
  // every pane comes from the selection as it was before the change.
  const LongRect ancienne = SelectionStockee(score);
  // These must be read before the loop, whose first pass overwrites them in the shared score.
  const uint8_t ancienPlein = (*score)->selectionFullHeight;
  const bool ancienneMontree = (*score)->selectionShown != 0;
  const bool hilite = !gEtat.hiliteSuspendu;
  for (DocumentPartition* p = GetDocumentOfWindow(doc); p != nullptr; p = DocumentSuivant(p)) {
    PartitionHandle s = p->currentScore;
    if (s == nullptr || NbPortees(s) <= 0) continue;
    Rect vieux{}, neuf{};
    if (hilite) {
      // A pane showing another score still has that score's own previous selection, so it is read
      // from there and not from the saved copy.
      LongRect a = s == score ? ancienne : SelectionStockee(s);
      GetSelectionHiliteRect(p, s == score ? ancienPlein : (*s)->selectionFullHeight, &a, &vieux);
    }
    (*s)->selectionFullHeight = fullHeight;
    StockeSelection(s, nouvelle);
    (*s)->audioSelection = 0;
    // The flag is raised after the reset: while it is 0, ResetSelection clears selected objects
    // without calling back into this function.
    if ((*s)->selectionShown != 1) {
      ResetSelection(p, 1);
      (*s)->selectionShown = 1;
    }
    if (!hilite) continue;
    LongRect n = nouvelle;
    GetSelectionHiliteRect(p, fullHeight, &n, &neuf);
    // Identical rectangles need no redraw, so setting the same selection again does not cause
    // flicker or extra work.
    if (!EqualRect(&vieux, &neuf)) {
      EffaceCurseurLecture(p);
      if (IsVueMode1(s)) {
        // Else the old and new places on the pages in sight are drawn again (their marks
        // are the page drawing's).
        std::vector<Rect> places;
        if (redrawNow) {
          Rect zone{};
          ZonePartition(p, 0, &zone);
          // The saved range describes the main score alone, so a pane on another score is redrawn
          // whole, as is one whose places cannot be listed.
          RedessineZonePartition(p, &zone);
        } else if (s != score || !PlacesSelectionPages(p, s, ancienneMontree, ancienne, &places) ||
                   !PlacesSelectionPages(p, s, true, nouvelle, &places)) {
          InvalideZonePartition(p, 1);
        } else {
          // Rectangles are first cut to the visible part of the pane. The insertion mark below is
          // skipped, since the page drawing will produce it.
          ResetDocFlag(p);
          for (Rect r : places)
            if (SectRect(&r, &p->rectVue, &r)) InvalideRectDocument(p, &r);
          continue;
        }
      } else {
        // The insertion mark stands out of the hilite, so both rectangles are widened; otherwise
        // traces of the old mark would remain.
        Rect a = vieux, b = neuf;
        EngineElargitRectInsertion(&a);
        EngineElargitRectInsertion(&b);
        if (redrawNow) {
          // Redrawing at once covers the union of old and new in one pass, with the clip restored
          // afterwards. The deferred branch invalidates the two separately and skips whichever is
          // empty.
          Rect u{};
          UnionRect(&a, &b, &u);
          RgnHandle clip = ClipZonePartition(p, 8);
          RedessineZonePartition(p, &u);
          RestaureClip(clip);
        } else {
          // The two rectangles together are the union region.
          ResetDocFlag(p);
          if (!EmptyRect(&a)) InvalideRectDocument(p, &a);
          if (!EmptyRect(&b)) InvalideRectDocument(p, &b);
        }
      }
    }
    if (!PictureEnCours()) EngineDessineMarqueInsertion(s, &neuf);
  }
  // Done once after the loop, when every pane holds the new values.
  ActualiseLectureSelection(score);
  EngineMetAJourPalettes();
  SetPort(avant);
}

// Collapses the selection to its start on its first staff and deselects objects and symbols. caret
// leaves a range of one tick, so 500 becomes 500 to 501; without it the range is 500 to 500.
void ResetSelection(DocumentPartition* doc, uint8_t caret) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPortDocument(doc);
  const PartitionRecord* p = *score;
  // An audio selection is just marked for redrawing here; its flag and times are left for the
  // caller to change.
  if (p->audioSelection) {
    InvalideZonePartition(doc, 9);
  } else if (p->selectionShown) {
    const int32_t d = p->selectionStart;
    SetScoreSelection(doc, p->firstSelectedStaff, d, caret ? d + 1 : d, p->firstSelectedStaff, 0);
  }
  DeselectionneObjets(score);
  ClearSymbolSelection(doc);
  DrawSelection(doc);
  SetPort(avant);
}

void SelectionneFXZone(DocumentPartition* doc, uint8_t select, bool withinRect) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || (*score)->staves == nullptr) return;
  select = select ? 1 : 0;
  LongRect bornes{};
  // The rectangle restricts the choice if it is wider than one pixel. With an insertion mark, the
  // FX of every eligible staff are taken. The bounds are read before the selection is hidden,
  // because hiding it collapses the range.
  const bool dansRect = withinRect && GetSelectionBounds(doc, &bornes) && bornes.right - bornes.left > 1;
  if (select) SetSelectionVisible(doc, 0);
  bool change = false;
  for (int16_t k = 0; k < NbPortees(score); ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (!IsPorteeVisibleDansVue(score, staff) || !(*staff)->shown || (*staff)->fichier.IsHideFXProcessor) continue;
    for (int16_t i = 0; i < NbFX(staff); ++i) {
      ObjetFX* e = GetFX(staff, i);
      // Objects already in the wanted state are passed over, so the view is not redrawn when
      // nothing changes.
      if (e->IsSelected == select) continue;
      LongRect r{};
      GetRectFX(doc, staff, i, &r);
      LongRect commun{};
      if (dansRect && !SectLongRect(&r, &bornes, &commun)) continue;
      GetFX(staff, i)->IsSelected = select;
      change = true;
    }
  }
  // The frames' handles stand out of the objects' areas.
  if (change) InvalideZonePartition(doc, 0);
}

void SetSelectionVisible(DocumentPartition* doc, uint8_t shown) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  (*score)->audioSelection = 0;
  shown = shown ? 1 : 0;
  // The audio selection has already been dropped by this point, even if the visibility asked for
  // is the present one.
  if (shown == (*score)->selectionShown) return;
  // Runs with the old flag still in place: when hiding, ResetSelection sees a shown selection and
  // collapses it; when showing, it just clears the selected objects. Setting the flag first would
  // swap the two behaviours.
  ResetSelection(doc, shown);
  (*score)->selectionShown = shown;
}

void SetSelectionPoint(DocumentPartition* doc, int32_t time, int16_t staff, uint8_t caret, uint8_t scroll) {
  SetScoreSelection(doc, staff, time, caret ? time + 1 : time, staff, 0);
  if (scroll) ScrollToStaffTime(doc, staff, time);
}

// Keeps the selected staves and moves the times. SetSelectionPoint differs by reducing the
// selection to a single staff.
void MoveSelectionToTime(DocumentPartition* doc, int32_t time, uint8_t caret, uint8_t scroll) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  SetScoreSelection(doc, (*score)->firstSelectedStaff, time, caret ? time + 1 : time, (*score)->lastSelectedStaff, 0);
  // Read again after the change, since SetScoreSelection may have extended the staff range.
  const int32_t staff = (*score)->firstSelectedStaff;
  if (scroll && staff >= 0 && staff < NbPortees(score)) ScrollToStaffTime(doc, static_cast<int16_t>(staff), time);
}

// Returns true when a horizontal or vertical scroll was made. Time is adjusted first, then the
// staff; view mode 1 hands the whole task to DefileVersTemps.
bool ScrollToStaffTime(DocumentPartition* doc, int16_t staff, int32_t t) {
  PartitionHandle score = Score(doc);
  if (staff < 0 || staff >= NbPortees(score)) return false;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPortDocument(doc);
  UpdateEditCursor(doc);
  PorteeHandle portee = (*score)->staves[staff];
  if (IsVueMode1(score)) {
    bool r = DefileVersTemps(doc, portee, t, 0, 0);
    SetPort(avant);
    return r;
  }
  // The margins, in ticks, to keep visible before and after t, and their sum. They apply as they
  // are when no event is found at that time.
  int64_t avance = 80640, suite = 161280, large = 241920;
  const int32_t i = GetEvenementAtTemps2(portee, t);
  if (i >= 0 && i < (*portee)->eventCount) {
    // The margin follows the event's length, between 5040 and 161280. A duration of 40323 gives
    // 40320 before, 80640 after and 120960 in all.
    const int64_t d = std::min<int64_t>(static_cast<int64_t>(reinterpret_cast<const EvenementRecord*>(
                                            *(*portee)->events)[i].duration) - 3, 161280);
    avance = std::max<int64_t>(d, 5040);
    suite = 2 * avance;
    large = 3 * avance;
  }
  int32_t gauche = 0, droite = 0;
  GetVisibleTimeRange(doc, &gauche, &droite);
  const int64_t etendue = static_cast<int64_t>(droite) - gauche;
  // A pane too narrow for both margins is shared out, four fifths before t and one fifth after:
  // 100000 visible ticks give 80000 and 20000.
  if (etendue < large) {
    avance = (4 * etendue) / 5;
    suite = etendue / 5;
  }
  bool defile = false;
  auto Defile = [&](int64_t v) {
    defile = DefileHorizontalement(doc, static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX))) != 0;
  };
  // The amount is positive when t is too close to the left edge and negative when it is too close
  // to the right. With t = 100000, a margin of 80640 and a left edge at 50000, it is 30639.
  if (t - avance < gauche)
    Defile(gauche + avance - t - 1);
  else if (droite < t + suite)
    Defile(droite - t - suite - 1);
  else if (t == 0)
    Defile(99998);
  const int16_t premiere = GetIndexPremierePorteeVisible(score);
  const int16_t derniere = GetIndexPorteeDebordante(doc);
  Rect zone{};
  ZonePartition(doc, 0, &zone);
  const bool deborde = (*portee)->frame.bottom > zone.bottom;
  // The last staff in sight counts as out of view when its bottom passes the zone, so a partly cut
  // staff is scrolled too.
  if (staff < premiere || staff > derniere || (staff == derniere && deborde)) {
    if (doc->barreDefilementV != nullptr) {
      // The staves above the given staff, summed without 16-bit wrap.
      int64_t somme = 0;
      for (int16_t k = 0; k < staff; ++k) {
        const PorteeRecord* s = *(*score)->staves[k];
        if (s->shown) somme += s->hauteurPortee;
      }
      // The control's value is the height of the shown staves above: with heights 100 and 120,
      // staff 2 gives 220. Hidden staves add nothing.
      SetControlValue(doc->barreDefilementV, static_cast<int32_t>(std::min<int64_t>(somme, INT32_MAX)));
    }
    InvalideZonePartition(doc, 15);
    defile = true;
  }
  SetPort(avant);
  return defile;
}

void DrawSelection(DocumentPartition* doc) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  RgnHandle avant = NewRgn();
  if (avant != nullptr) GetClip(avant);
  Rect zone{};
  ZonePartition(doc, 8, &zone);
  Rect clip = zone;
  ClipRect(&clip);
  const PartitionRecord* p = *score;
  // An audio selection replaces the score hilite; the two are not drawn together.
  if (p->audioSelection) {
    DrawAudioSelection(doc);
  } else if (p->selectionShown && !IsVueMode1(score) && !PictureEnCours() && NbPortees(score) > 0) {
    Rect notes{};
    ZonePartition(doc, 0, &notes);
    ClipRect(&notes);
    LongRect sel = SelectionStockee(score);
    Rect r{};
    if (GetSelectionHiliteRect(doc, p->selectionFullHeight, &sel, &r)) {
      Rect peint{};
      // The tint is cut to the notes area, while the insertion mark receives the uncut rectangle.
      if (SectRect(&r, &notes, &peint)) {
        RGBColor c = ReglagesGeneraux().CouleurSelectionRGB;
        TeinteRect(&peint, &c);
      }
      EngineDessineMarqueInsertion(score, &r);
    }
  }
  if (avant != nullptr) {
    SetClip(avant);
    DisposeRgn(avant);
  }
}

void InvalidateSelectionHilite(DocumentPartition* doc) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  if ((*score)->audioSelection) {
    InvalideZonePartition(doc, 9);
    return;
  }
  LongRect sel = SelectionStockee(score);
  Rect r{};
  // For an insertion mark the rectangle can be one pixel wide, so it is widened next to include
  // the parts of the mark that stand outside it.
  GetSelectionHiliteRect(doc, (*score)->selectionFullHeight, &sel, &r);
  EngineElargitRectInsertion(&r);
  InvalideRectDocument(doc, &r);
}

void GetDebutSelectionObjets(PartitionHandle score, int16_t* staff, int32_t* temps) {
  if (score == nullptr) return;
  // A time selection of nonzero length has priority over selected objects, and its start is given
  // directly.
  if ((*score)->selectionStart < (*score)->selectionEnd && (*score)->firstSelectedStaff >= 0) {
    if (staff) *staff = static_cast<int16_t>((*score)->firstSelectedStaff);
    if (temps) *temps = (*score)->selectionStart;
    return;
  }
  // Left greater than right marks an empty union. The calls below extend it with selected texts,
  // objects, dynamics, FX and diagrams; if it is still inverted afterwards, nothing was selected
  // and the outputs keep their values.
  LongRect r{1, 0, 0, 0};
  UnionSelectionTextes(score, &r);
  UnionSelectionObjetsPortee(score, &r);
  RectNuancesSelectionnees(score, &r);
  UnionSelectionFX(score, &r);
  UnionSelectionDiagrammes(score, &r);
  if (r.left > r.right) return;
  // In this union top is a staff index and left a time, so the two results may come from different
  // objects: the topmost staff and the earliest time.
  if (staff) *staff = static_cast<int16_t>(r.top);
  if (temps) *temps = r.left;
}
