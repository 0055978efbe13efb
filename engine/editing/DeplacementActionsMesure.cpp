// Dragging a bar action with the mouse: by its barline to another bar boundary, or by its
// text, which carries the action's bar along and may copy its offsets to other actions.
#include <algorithm>
#include <cstdlib>

#include "engine/editing/ActionsMesure.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/ChoixSouris.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/files/ActionsMesures.h"
#include "engine/files/Mesures.h"
#include "engine/files/Reprises.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/stafftypes/PagesPortee.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

// Runs the mouse drag of one bar action, and its deletion by a click. The entry point records the
// undo step, then hands over to one of two loops: the barline loop draws a floating copy and
// writes the action once at release, while the text loop writes the action on each valid turn and
// redraws the score. Both follow the mouse in score coordinates, scroll when it leaves the score
// area and share one feedback record, so that the old line is erased before the next is drawn.
// After the drop, duplicates are removed first and the list is sorted after that, since sorting
// changes the indexes.
constexpr int16_t kCurseurDeplacement = 7;
constexpr int16_t kIconeAttache = 316;
constexpr int32_t kBleuClassique = 409;

ActionMesure* Liste(PartitionHandle score) { return reinterpret_cast<ActionMesure*>(*(*score)->barActions); }

// Saturates instead of wrapping: 40000 becomes 32767, so an extreme offset stays on its own side
// of zero.
int16_t S16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }
int16_t Points16(PartitionHandle score, int32_t u) { return S16(ViewUnitsToPoints(score, u)); }

// The anchor of a position inside bar `bar`, from the bar's start (page units).
int32_t AncrePosition(PartitionHandle score, int32_t position, int32_t bar) {
  // Positions 1 and 2 are measured past the bar's header. Others give 0, and position 3 is
  // anchored by the callers at the start of the following bar instead.
  if (position == 1) return BarHeaderWidth(score, bar);
  if (position == 2) return BarHeaderWidthOrDefault(score, bar);
  return 0;
}

// The staff's base line and its limits on the page (page units).
int32_t BasePortee(PorteeHandle staff) {
  // Without a staff the base line is 0, so the feedback mark is still placed, relative to the top
  // of the page.
  return staff != nullptr ? (*staff)->metriquesVue.bande.top + (*staff)->formesBande.ligneBaseVue : 0;
}

// Window rectangles covered by the feedback last drawn. An empty rectangle means there is nothing
// to erase.
struct Retour {
  Rect traits[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
};

// Redraws the score under the last feedback, 8 pixels wider on each side, then empties the
// rectangle. A second call without a new trace therefore does nothing.
void EffaceRetour(DocumentPartition* doc, Retour* r) {
  for (Rect& t : r->traits) {
    if (t.right <= t.left || t.bottom <= t.top) continue;
    Rect e{S16(t.top - 8), S16(t.left - 8), S16(t.bottom + 8), S16(t.right + 8)};
    RedrawScoreArea(doc, &e);
    t = Rect{0, 0, 0, 0};
  }
}

// The line from the attachment mark of the target bar to the mouse, in blue.
void TraceRetour(DocumentPartition* doc, PartitionHandle score, PorteeHandle staff, const ActionMesure& a,
                 int32_t bar, Point souris, Retour* r) {
  // The mark sits an eighth of the bar's width in from the boundary the action is attached to: in
  // a bar 800 wide, at 100 for an opening action and at 700 for position 3.
  const int32_t w = BarTotalWidth(score, bar);
  const int32_t x = BarStartX(score, bar) + (a.BarlinePosition == 3 ? 7 * w / 8 : w / 8);
  const int32_t il = staff != nullptr ? static_cast<int32_t>((*staff)->metriquesVue.echelle) : PointsToViewUnits(score, 6);
  Point marque{};
  int16_t entree = -1;
  // When the mark has no place in the window nothing is drawn and the record is left as it was, so
  // the next erase has no false rectangle to redraw.
  if (!ScorePointToWindow(doc, PointPartition{x, BasePortee(staff) - 2 * il}, &marque, &entree)) return;
  ForeColor(kBleuClassique);
  PenSize(2, 2);
  MoveTo(marque.h, marque.v);
  LineTo(souris.h, souris.v);
  PenNormal();
  DessineIcone32(kIconeAttache, S16(marque.h - 4), S16(marque.v - 4));
  ForeColor(kBlackColor);
  // The 32 extra pixels to the right and below make room for the icon. It also starts 4 pixels
  // above and left of the mark, which the 8 pixel margin of the erase covers.
  r->traits[0] = Rect{std::min(marque.v, souris.v), std::min(marque.h, souris.h), S16(std::max(marque.v, souris.v) + 32),
                      S16(std::max(marque.h, souris.h) + 32)};
}

// Outside the score area the window scrolls; the staff's vertical place stays that of the
// start of the drag.
void DefileHorsZone(DocumentPartition* doc, PorteeHandle staff, Point souris, const LongRect& bande) {
  Rect zone{};
  ZonePartition(doc, 15, &zone);
  if (souris.h >= zone.left && souris.h < zone.right && souris.v >= zone.top && souris.v < zone.bottom) return;
  SetCurseurNum(kCurseurDeplacement);
  // Packs the vertical coordinate in the high half and the horizontal in the low half. The 16-bit
  // casts keep a negative h from spilling into the high half: v = 2, h = -1 gives 0x0002FFFF.
  const int32_t point = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(souris.v)) << 16 |
                                             static_cast<uint16_t>(souris.h));
  // The band is put back only after a scroll that really took place; otherwise the vertical
  // distances measured from the click would change during the drag.
  if (DefilementAutomatique(doc, point, 1, 1) != 0 && staff != nullptr) {
    (*staff)->metriquesVue.bande.top = bande.top;
    (*staff)->metriquesVue.bande.bottom = bande.bottom;
  }
}

// The score point under the mouse; false when it has none.
// Between two feedback turns: waits while the mouse stays on its score position.
void AttendMouvement(DocumentPartition* doc) {
  Point position{};
  GetMouseInScore(doc, &position);
  TrackMouseInScore(doc, &position);
}

// On false, both drag loops skip the turn and keep the last valid position.
bool PointSouris(DocumentPartition* doc, Point souris, PointPartition* p) {
  return PointToScorePosition32(doc, PackePointFenetre(souris.h, souris.v), p, false);
}

// Removes the first other action at the final bar with the moved action's Action and role;
// the index of the moved action after that.
int32_t RemplaceMemeRole(PartitionHandle score, int32_t index, bool texte) {
  // Works on copies, because the Type is cleared for the comparison only. In a text drag the
  // barline style must not decide the role, and the stored actions keep theirs.
  ActionMesure a = Liste(score)[index];
  if (texte) a.Type = 0;
  const int32_t genre = ClasseActionMesure(&a);
  for (int32_t j = ChercheActionMesureGenre(score, 0, a.Bar, a.Action, -1); j >= 0;
       j = ChercheActionMesureGenre(score, j + 1, a.Bar, a.Action, -1)) {
    if (j == index) continue;
    ActionMesure b = Liste(score)[j];
    if (texte) b.Type = 0;
    if (ClasseActionMesure(&b) != genre) continue;
    SupprimeActionMesure(score, static_cast<int16_t>(j), true);
    // Removing an entry before the moved one shifts it down: with the moved action at 5, removing
    // 2 returns 4, removing 7 returns 5.
    return j < index ? index - 1 : index;
  }
  return index;
}

void DeplaceParBarre(DocumentPartition* doc, PartitionHandle score, PorteeHandle staff, int32_t index,
                     PointPartition clic, const LongRect& rect, Retour* retour) {
  ActionMesure copie = Liste(score)[index];
  // Type 0 would be painted outside the staff as a thin line. With -1 the drawing falls through to
  // its default case and shows the text alone; the stored action keeps its 0.
  if (copie.Type == 0) copie.Type = -1;
  // Distance from the click to the rectangle's corner, kept for the whole drag so that the action
  // does not jump to the pointer.
  const int32_t dxClic = rect.left - clic.x, dyClic = rect.top - clic.y;
  const int32_t dxEcran = DocToScreen(ViewUnitsToPoints(score, dxClic));
  const int32_t dyEcran = DocToScreen(ViewUnitsToPoints(score, dyClic));
  PointPartition p = clic;
  // If no turn yields a score position, the action keeps its bar and the drop point stays the
  // click.
  int32_t cible = copie.Bar;
  Point souris{};
  const LongRect bande = staff != nullptr ? (*staff)->metriquesVue.bande : LongRect{};
  for (bool fin = false; StillDownOuRelachement(&souris, &fin);) {
    DefileHorsZone(doc, staff, souris, bande);
    PointPartition q{};
    if (!PointSouris(doc, souris, &q)) continue;
    p = q;
    EffaceRetour(doc, retour);
    const int32_t g = std::max(PixelToBarIndex(score, p.x), 0);
    PreparePorteePourMesure(staff, g, 0, nullptr);
    const int32_t demi = BarTotalWidth(score, g) / 2;
    // Shifting by half a bar picks the nearest boundary. With bar 4 from 1000 to 1400, an opening
    // action at 1150 is looked up at 1350 and stays in bar 4, while at 1250 it is looked up at
    // 1450 and goes to bar 5. A closing action at 1150 is looked up at 950 and closes bar 3.
    cible = std::max(PixelToBarIndex(score, copie.BarlinePosition == 3 ? p.x - demi : p.x + demi), 0);
    DessineActionMesure(score, staff, &copie, false, souris.h + dxEcran, souris.v + dyEcran + 1, 0, 0);
    TraceRetour(doc, score, staff, copie, cible, souris, retour);
    AttendMouvement(doc);
  }
  EffaceRetour(doc, retour);
  ActionMesure a = Liste(score)[index];
  const int32_t position = a.BarlinePosition;
  p.x += dxClic;
  if (staff != nullptr) {
    const LongRect& bande = (*staff)->metriquesVue.bande;
    // The band's two edges are ordered first because std::clamp needs its lower limit not above
    // the upper one.
    p.y = std::clamp(p.y, std::min(bande.top, bande.bottom), std::max(bande.top, bande.bottom));
  }
  a.Bar = S16(std::min(cible, 7998));
  // Only a text without barline takes its offsets from the drop point. An action with a barline
  // keeps them, so its text follows it to the new bar.
  if (a.Type == 0) {
    if (a.Bar == 0) p.x = std::max(p.x, BarStartX(score, 0));
    // A closing action is measured back from the next bar's start: a left edge at 1350 with that
    // bar at 1400 gives -50, before conversion to points.
    const int32_t x = position == 3 ? p.x - BarStartX(score, a.Bar + 1)
                                    : p.x - BarStartX(score, a.Bar) - AncrePosition(score, position, a.Bar);
    a.TextXOffset = Points16(score, x);
    a.TextYOffset = S16(a.TextYOffset + ViewUnitsToPoints(score, p.y - clic.y));
  }
  Liste(score)[index] = a;
}

void DeplaceParTexte(DocumentPartition* doc, PartitionHandle score, PorteeHandle staff, int32_t index,
                     PointPartition clic, int16_t copie, Retour* retour) {
  ActionMesure a = Liste(score)[index];
  // Each turn adds the whole distance from the click to this starting offset, so rounding errors
  // do not pile up over the drag.
  const int16_t yDebut = a.TextYOffset;
  LongRect t{};
  CalculeRectsActionMesure(false, true, score, staff, &a, nullptr, &t);
  const int32_t debut = BarStartX(score, a.Bar + (a.BarlinePosition == 3 ? 1 : 0));
  // Distance from the click to the text edge that carries the offset: the right edge for position
  // 3, the left for the others. An edge at 500 clicked at 530 gives -30, which is added to the
  // mouse at each turn.
  const int32_t prise = (a.BarlinePosition == 3 ? t.right : t.left) + debut - clic.x;
  Point souris{};
  const LongRect bande = staff != nullptr ? (*staff)->metriquesVue.bande : LongRect{};
  for (bool fin = false; StillDownOuRelachement(&souris, &fin);) {
    DefileHorsZone(doc, staff, souris, bande);
    PointPartition p{};
    if (!PointSouris(doc, souris, &p)) continue;
    const int32_t l = PixelToBarIndex(score, p.x);
    if (l < 0 || l >= (*score)->measureCount) continue;
    // The change of bar happens at the middle of the bar's content, not of its whole width, so a
    // wide header does not move the turning point.
    const int32_t milieu = BarContentStartX(score, l) + BarContentWidth(score, l) / 2;
    int32_t m = l;
    if (a.BarlinePosition == 3) {
      if (l > 0 && p.x < milieu) m = l - 1;
    } else if (p.x > milieu) {
      // In the last bar this gives measureCount itself, the boundary after the final bar.
      m = l + 1;
    }
    ActionMesure& x = Liste(score)[index];
    x.Bar = S16(std::min(m, 7998));
    if (x.Bar == 0) p.x = std::max(p.x, BarStartX(score, 0));
    int32_t ancre = BarStartX(score, x.Bar);
    if (x.BarlinePosition == 3)
      ancre = BarStartX(score, x.Bar + 1);
    else
      ancre += AncrePosition(score, x.BarlinePosition, x.Bar);
    x.TextXOffset = Points16(score, p.x + prise - ancre);
    x.TextYOffset = S16(yDebut + ViewUnitsToPoints(score, p.y - clic.y));
    const ActionMesure r = x;
    for (int32_t j = 0; copie != 0 && j < NbActions(score); ++j) {
      if (j == index) continue;
      ActionMesure& o = Liste(score)[j];
      // With copie 1 the other actions all take the vertical offset; with 2 or 3 only those with
      // the same Action do, and 3 passes on the horizontal offset as well.
      if (copie != 1 && o.Action != r.Action) continue;
      o.TextYOffset = r.TextYOffset;
      if (copie == 3) o.TextXOffset = r.TextXOffset;
    }
    EffaceRetour(doc, retour);
    RedessinePartition(doc, 15);
    // Must follow the redraw, which would otherwise paint over the line.
    TraceRetour(doc, score, staff, r, r.Bar, souris, retour);
    AttendMouvement(doc);
  }
  EffaceRetour(doc, retour);
}

}  // namespace

bool DeplaceActionMesureSouris(DocumentPartition* doc, PorteeHandle staff, int32_t index, PointPartition clic,
                               bool barre, const LongRect* rect, int16_t copie) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  // An invalid index or missing score also returns true, but no undo step is recorded and nothing
  // changes.
  if (score == nullptr || index < 0 || index >= NbActions(score)) return true;
  RgnHandle clip = ClipZonePartition(doc, 15);
  // Recorded before the loops, since the text drag changes the list while the button is still
  // down.
  EngineRememberUndoStep(doc, 1, 22, 1);
  const int16_t curseur = SetCurseurNum(kCurseurDeplacement);
  Retour retour;
  const LongRect r = rect != nullptr ? *rect : LongRect{clic.x, clic.x, clic.y, clic.y};
  if (barre)
    DeplaceParBarre(doc, score, staff, index, clic, r, &retour);
  else
    DeplaceParTexte(doc, score, staff, index, clic, copie, &retour);
  SetCurseurNum(curseur);
  // Only an action of the same Action and role gives way at the drop bar: the role alone
  // would take a coda for a segno, or a Fine for a Da Capo.
  index = RemplaceMemeRole(score, index, !barre);
  // The index is no longer valid for the moved action once the list is sorted, so nothing after
  // this uses it.
  TrieActionsMesure(score, index);
  MajDerniereMesure(score);
  AjusteNbMesures(score, true);
  RecalculeMesuresEtAffichage(score);
  EngineMarkAllPartsSungDirty(score);
  if (clip != nullptr) RestaureClip(clip);
  InvalideCalculsPartition(score, 3);
  InvalideZonePartition(doc, 15);
  EngineActiveDocument(doc, nullptr);
  return true;
}

// Least form: the insertion tools' clean-up of the action's bar is not run.
bool SupprimeActionMesureClic(DocumentPartition* doc, PorteeHandle, int32_t index) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || index < 0 || index >= NbActions(score)) return false;
  // The undo step comes after the index check, so a refused click leaves no empty step, and before
  // the removal, so it holds the action.
  EngineRememberUndoStep(doc, 1, 13, 1);
  SupprimeActionMesure(score, static_cast<int16_t>(index), true);
  RecalculeMesuresEtAffichage(score);
  InvalideCalculsPartition(score, 3);
  InvalideZonePartition(doc, 15);
  EngineMarkAllPartsSungDirty(score);
  EngineMetAJourPalettes();
  EngineActiveDocument(doc, nullptr);
  return true;
}
