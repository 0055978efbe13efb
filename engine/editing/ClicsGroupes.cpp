/*
 * Finds and edits the signs and titles of staff groups with the mouse in a score window. The two
 * search functions turn a point into a group index, where -1 means a place for a new group, and
 * the click functions take that index to open a menu, create, drag, rotate or delete. Edits record
 * an undo step before they touch the group, then redraw or recalculate the document. The page view
 * works on the system found for the staff and measure, while the score view uses a null system and
 * the view rectangle. Group pointers are fetched again by index after calls that may change the
 * score.
 */
#include "engine/editing/ClicsGroupes.h"

#include <algorithm>
#include <cstdlib>

#include "engine/utils/EngineUtils.h"
#include "engine/drawing/CadreSelection.h"
#include "engine/drawing/FormesTournees.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/drawing/SignesGroupes.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/PageLayout.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/Groupes.h"
#include "engine/score/Tablature.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/events/IxelInputState.h"

namespace {

constexpr int16_t kEtiquetteGroupe = 170;
constexpr int32_t kNoir = 33;

PartitionHandle Score(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }
// Points travel packed in 32 bits, h in the high half and v in the low half: 0x00640032 is h =
// 100, v = 50. The cast back to 16 bits keeps negative coordinates negative.
int16_t H(int32_t point) { return static_cast<int16_t>(static_cast<uint32_t>(point) >> 16); }
int16_t V(int32_t point) { return static_cast<int16_t>(point & 0xFFFF); }
bool Dans(const Rect& r, int32_t h, int32_t v) { return h >= r.left && h < r.right && v >= r.top && v < r.bottom; }

bool VuePage(PartitionHandle score) { return GetVueMode(score) != 0; }

int32_t TempsDefilement(DocumentPartition* doc) {
  const int32_t x = EngineXDefilement(doc);
  return x <= 0 ? 0 : PixelToTime(Score(doc), x);
}

// The system of the staff and measure in the page view; null in the score view.
bool Systeme(DocumentPartition* doc, int16_t staff, int32_t measure, const ItemMiseEnPage** out) {
  *out = nullptr;
  // A true result with a null system is the normal answer of the score view; false means that the
  // page view has no such system, and callers give up.
  if (!VuePage(Score(doc))) return true;
  *out = TrouveSystemePorteeMesure(doc, staff, measure);
  return *out != nullptr;
}

// Must run before the first change to a group, so that the step holds the state to return to.
void DebutEdition(DocumentPartition* doc) { EngineRememberUndoStep(doc, 0, kEtiquetteGroupe, 0); }

// Called at each turn of the drag loops too, so the screen follows the group's fields as they are
// written.
void Redessine(DocumentPartition* doc) {
  RedessineDocument(doc);
  ResetDocFlag(doc);
  RedessinePartition(doc, 15);
}

// The staff after the multi-staff group of staff n (n's own index for the score's last group).
int16_t PorteeApresGroupe(PartitionHandle score, int16_t n) {
  // Follows the joined staves to the end of the group. If staff 2 is joined to 3 and 3 to nothing,
  // n = 2 stops at i = 3 and gives 4.
  int16_t i = n;
  while (i + 1 < (*score)->staffCount && (*(*score)->staves[i])->groupRole != 0 && (*(*score)->staves[i])->joinToNext)
    ++i;
  return static_cast<int16_t>(i + 1);
}

// Symbol of each menu item 1-7, and back.
constexpr int32_t kSymboleItem[7] = {SigneAccolade, SigneCrochet, SigneCrochetCarre, SigneCrochetHaut,
                                     SigneCrochetBas, SigneTrait, SigneInvisible};

bool MenuGroupe(DocumentPartition* doc, int16_t group, int32_t point) {
  GroupePortees* g = GetGroupePortees(Score(doc), group);
  // Entry i holds the check mark of menu item i + 1: symbols fill items 1 to 7, the join mode
  // items 9 to 11 and the single-staff option item 13. JoinMode 1 sets coches[9], which is item
  // 10.
  uint8_t coches[17] = {};
  for (int i = 0; i < 7; ++i)
    if (kSymboleItem[i] == g->Symbol) coches[i] = 1;
  if (g->JoinMode >= 0 && g->JoinMode <= 2) coches[8 + g->JoinMode] = 1;
  coches[12] = g->AllowOnSingleStaff ? 1 : 0;
  const int16_t item = PopupChaines(kListeMenuGroupe, Point{V(point), H(point)}, coches, 17);
  if (item < 1) return false;
  if (item == 15) {
    GetDialogHooks().titresGroupe(doc, group);
    return true;
  }
  // Deletion records its own undo step, so this branch leaves before DebutEdition.
  if (item == 17) {
    SupprimeGroupePorteesClic(doc, group);
    return true;
  }
  DebutEdition(doc);
  // The pointer from before the popup is not used again; the index finds the group afresh after
  // the undo step.
  g = GetGroupePortees(Score(doc), group);
  if (item >= 1 && item <= 7) g->Symbol = kSymboleItem[item - 1];
  else if (item >= 9 && item <= 11) g->JoinMode = item - 9;
  else if (item == 13) g->AllowOnSingleStaff = g->AllowOnSingleStaff ? 0 : 1;
  EngineActiveDocument(doc, nullptr);
  RecalculeDocument(doc);
  return true;
}

// Places end 0 (top) or 1 (bottom) of the group at y; false when y lies on no staff of `ref`.
bool PoseBout(DocumentPartition* doc, const Rect& ref, int16_t group, int32_t y, int32_t end) {
  int16_t staff = -1, offset = 0;
  // Staff and offset are written together or not at all, so a point off the staves leaves this end
  // where it was.
  if (!PointVersAncrageGroupe(doc, &ref, ref.left, y, end, &staff, &offset)) return false;
  GroupePortees* g = GetGroupePortees(Score(doc), group);
  if (g == nullptr) return false;
  if (end == 0) {
    g->StaffBegin = staff;
    g->VerticalTopOffset = offset;
  } else {
    g->StaffEnd = staff;
    g->VerticalBottomOffset = offset;
  }
  return true;
}

void Flash(DocumentPartition* doc, const Rect& r, int32_t symbol) {
  // Drawn straight into the current port, which the next update repaints.
  for (int16_t couleur : {int16_t{225}, int16_t{254}}) {
    PaletteForeColor(couleur);
    DessineSigneGroupe(doc, &r, symbol);
  }
  ForeColor(kNoir);
  DessineSigneGroupe(doc, &r, symbol);
}

}  // namespace

// A hit on a sign gives its index; a hit on the free margin beside the signs gives true with index
// -1, which ClicSigneGroupe takes as a request for a new group. A hit also flashes the sign, so
// this is not a silent test.
bool TrouveSigneGroupe(DocumentPartition* doc, int16_t staff, int32_t measure, int32_t point, Rect* rect,
                       int16_t* index, bool* middle) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || staff < 0 || staff >= (*score)->staffCount) return false;
  // The header column of the score view shows only while scrolled to time 0 (the scroll x
  // read through the engine hook, which the shell answers with GetXDefilement).
  if (!VuePage(score) && TempsDefilement(doc) != 0) return false;
  const ItemMiseEnPage* system = nullptr;
  if (!Systeme(doc, staff, measure, &system)) return false;
  const int32_t h = H(point), v = V(point);
  int32_t bord = BordGaucheSignesGroupes(doc, system);
  for (int16_t i = 0; i < NbGroupesPortees((*score)->staffGroups); ++i) {
    Rect r{};
    if (!GetRectSigneGroupe(doc, system, i, &r)) continue;
    if (Dans(r, h, v)) {
      Flash(doc, r, GetGroupePortees(score, i)->Symbol);
      if (rect != nullptr) *rect = r;
      if (index != nullptr) *index = i;
      const int32_t d = DocToScreen(8);
      // The middle excludes 8 document units at each end. If these make 8 pixels, a sign from 100
      // to 160 has its middle at v = 108 to 151.
      if (middle != nullptr) *middle = v >= r.top + d && v < r.bottom - d;
      return true;
    }
    // Signs at the height of the point push the edge left, so the margin for a new group starts
    // from the outermost sign there.
    if (v >= r.top && v < r.bottom) bord = std::min<int32_t>(bord, r.left);
  }
  // Further than 16 document units to the left of that edge, the click belongs to no group.
  if (h < bord - DocToScreen(16)) return false;
  // A new group may begin at a staff above the last unit, or at the last one with a tablature.
  int16_t derniere = static_cast<int16_t>((*score)->staffCount - 1);
  // In the page view the last unit is the last one shown by this system, not the last of the
  // score.
  if (system != nullptr && NbLignesItem(system) > 0) derniere = GetLigneItem(system, NbLignesItem(system) - 1)->staff;
  const int16_t unite = GetIndexTeteGroupe(score, derniere);
  const int16_t tete = GetIndexTeteGroupe(score, staff);
  if (tete < unite || (tete == unite && GetPartStaffRecord((*score)->staves[staff]) != nullptr)) {
    if (index != nullptr) *index = -1;
    if (middle != nullptr) *middle = false;
    return true;
  }
  return false;
}

bool TrouveTitreGroupe(DocumentPartition* doc, int16_t staff, int32_t measure, int32_t point, int16_t* index,
                       bool* option) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return false;
  const ItemMiseEnPage* system = nullptr;
  if (!Systeme(doc, staff, measure, &system)) return false;
  // The rotated-rectangle test takes v in the high half.
  const int32_t pointVH = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(V(point))) << 16 |
                                               static_cast<uint16_t>(H(point)));
  for (int16_t i = 0; i < NbGroupesPortees((*score)->staffGroups); ++i) {
    Rect r{};
    int16_t angle = 0;
    if (!GetRectTitreGroupe(doc, system, i, &r, &angle) || !PtInRectAngle(pointVH, &r, angle)) continue;
    if (index != nullptr) *index = i;
    if (option != nullptr) *option = IsOptionDownIfEnabled();
    AfficheCadreSelection(doc, &r, angle);
    return true;
  }
  return false;
}

// Turns a height into a staff and a distance from that staff's edge, the form in which a group
// stores its ends. The horizontal argument is ignored: the search always runs along the left edge
// of r, so a sideways drag cannot lose the staff. Nothing is written when the result is false.
bool PointVersAncrageGroupe(DocumentPartition* doc, const Rect* r, int32_t, int32_t y, int32_t end,
                            int16_t* staff, int16_t* offset) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || r == nullptr || y < r->top || y >= r->bottom) return false;
  const int32_t point = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(r->left)) << 16 |
                                             static_cast<uint16_t>(BorneCoord16(y)));
  int16_t n = -1;
  int32_t mesure = 0;
  if (VuePage(score)) {
    PositionMiseEnPage pos{};
    if (!GetPositionPage(doc, point, &pos, 3)) return false;
    n = pos.ligne.staff;
    const ItemMiseEnPage* it = GetItemPage(score, pos.page, pos.item);
    // The vertical extent is asked for the first measure of the system found, or for measure 0 in
    // the score view.
    mesure = it != nullptr ? it->firstMeasure : 0;
  } else {
    Point p{};
    if (!PointToScorePosition(doc, point, &p, 0)) return false;
    const Point packe{BorneCoord16(y), r->left};
    n = GetIndexPorteeAtPoint(doc, &packe, p.h, p.v, false);
  }
  if (n < 0 || n >= (*score)->staffCount) return false;
  // Group ends are attached to the head of a multi-staff group, whichever of its staves was hit.
  n = GetIndexTeteGroupe(score, n);
  int32_t top = 0, bottom = 0;
  GetExtensionVerticalePortee((*score)->staves[n], mesure, &top, &bottom);
  int32_t d = ScreenToDoc(y - (end == 0 ? top : bottom));
  // Small distances snap to the edge. At a scale of 1, with the bottom at 240, y = 242 gives
  // offset 0 and y = 250 gives 10.
  if (std::abs(d) <= 3) d = 0;
  if (staff != nullptr) *staff = n;
  if (offset != nullptr) *offset = BorneCoord16(d);
  return true;
}

void SupprimeGroupePorteesClic(DocumentPartition* doc, int16_t group) {
  if (Score(doc) == nullptr || GetGroupePortees(Score(doc), group) == nullptr) return;
  // Recorded only once the group is known to exist, so a stale index leaves no empty undo step.
  DebutEdition(doc);
  SupprimeGroupePortees(Score(doc), group);
  EngineActiveDocument(doc, nullptr);
  RecalculeDocument(doc);
}

// Opens the menu, or creates a group if the index is negative, then drags one end or the whole
// sign until the button changes. A new group is dragged as a whole at once, in the same gesture
// and under the same undo step as its creation.
void ClicSigneGroupe(DocumentPartition* doc, int16_t staff, int32_t measure, int16_t group, int32_t point) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || (*score)->staves == nullptr || (*score)->staffCount == 0) return;
  if (group >= 0 && GetGroupePortees(score, group) == nullptr) return;
  // Shift or bit 2 of the mouse buttons asks for the menu, which only an existing group has.
  if (group >= 0 && (IsShiftDownOrForced() || (QueryMouseButtons() & 2) != 0)) {
    MenuGroupe(doc, group, point);
    return;
  }
  const ItemMiseEnPage* system = nullptr;
  if (!Systeme(doc, staff, measure, &system)) return;
  Rect ref = system != nullptr ? system->displayFrame : doc->rectVue;
  const int32_t h0 = H(point), v0 = V(point);
  DebutEdition(doc);
  enum { Haut, Bas, Tout } prise = Tout;
  if (group < 0) {
    // A new group from the staff under the point to the staff after its multi-staff group.
    int16_t n = staff;
    Point p{};
    if (PointToScorePosition(doc, point, &p, 0)) {
      const Point packe{V(point), H(point)};
      PorteeHandle s = GetPorteeAtPointMode(doc, &packe, p.h, p.v, false);
      if (s != nullptr) n = (*s)->index;
    }
    // The staff found may lie outside the score's range, and it indexes the staves next.
    n = std::clamp<int16_t>(n, 0, static_cast<int16_t>((*score)->staffCount - 1));
    int16_t g = GetIndexTeteGroupe(score, n), f = PorteeApresGroupe(score, n);
    // f equals staffCount when the group of n closes the score; the new group then spans the last
    // two staves instead.
    if (f >= (*score)->staffCount) {
      f = static_cast<int16_t>((*score)->staffCount - 1);
      g = static_cast<int16_t>(f - 1);
    }
    // Offset: the sign's right edge under the point.
    const int32_t ecart = ScreenToDoc(BordGaucheSignesGroupes(doc, system) - h0);
    group = AjouteGroupePorteesSansTitre(score, SigneAccolade, 0, g, f, BorneCoord16(std::max(0, ecart)));
    if (group < 0) return;
    GroupePortees* ng = GetGroupePortees(score, group);
    bool seule = g == f;
    // In the page view what counts is the staves this system shows. Both ends must be present and
    // share one head for the group to count as single; an absent end stays at -1.
    if (system != nullptr) {
      seule = false;
      int16_t ug = -1, uf = -1;
      for (int32_t l = 0; l < NbLignesItem(system); ++l) {
        const int16_t s = GetLigneItem(system, l)->staff;
        if (s == g) ug = GetIndexTeteGroupe(score, s);
        if (s == f) uf = GetIndexTeteGroupe(score, s);
      }
      seule = ug >= 0 && ug == uf;
    }
    ng->AllowOnSingleStaff = seule ? 1 : 0;
    Rect essai{};
    // A group whose sign has no rectangle here could not be seen or dragged, so it is taken out
    // again.
    if (!GetRectSigneGroupe(doc, system, group, &essai)) {
      SupprimeGroupePortees(score, group);
      return;
    }
    Redessine(doc);
  } else {
    Rect r{};
    if (GetRectSigneGroupe(doc, system, group, &r)) {
      // Within 7 pixels of an end only that end moves, and the top wins on a sign short enough for
      // both.
      if (std::abs(v0 - r.top) <= 7) prise = Haut;
      else if (std::abs(v0 - r.bottom) <= 7) prise = Bas;
    }
  }
  GroupePortees* g = GetGroupePortees(score, group);
  const uint8_t seuleAvant = g->AllowOnSingleStaff;
  const int16_t decalageAvant = g->HorizontalOffset;
  Rect depart{};
  GetRectSigneGroupe(doc, system, group, &depart);
  // Keeps the distance between pointer and end, so the end does not jump at the first move.
  // Grabbed at 104 with the top at 100, the distance is -4, and a mouse at 130 puts the top at
  // 126.
  const int32_t prisePoint = prise == Haut ? depart.top - v0 : (prise == Bas ? depart.bottom - v0 : 0);
  SetGroupeEnEdition(group);
  // Allowed for the length of the drag, since both ends may pass over the same staff; the final
  // value is settled after release.
  g->AllowOnSingleStaff = 1;
  Point m{};
  while (StillDownWait(&m)) {
    if (GetGroupePortees(score, group) == nullptr) break;
    if (prise == Haut) {
      PoseBout(doc, ref, group, m.v + prisePoint, 0);
    } else if (prise == Bas) {
      PoseBout(doc, ref, group, m.v + prisePoint, 1);
    } else {
      g = GetGroupePortees(score, group);
      // Measured from the starting values, not from the last turn, so rounding does not add up. An
      // offset of 12 dragged right by 20 units would be -8 and is held at 0.
      g->HorizontalOffset = BorneCoord16(std::max(0, decalageAvant - ScreenToDoc(m.h - h0)));
      const int32_t dv = m.v - v0;
      // The bottom goes first, and the top follows only if the bottom found a staff.
      if (PoseBout(doc, ref, group, depart.bottom + dv, 1)) PoseBout(doc, ref, group, depart.top + dv, 0);
    }
    Redessine(doc);
  }
  TrackUntilRelease();
  g = GetGroupePortees(score, group);
  // A group that ends on a single staff must keep the permission; otherwise the value from before
  // the drag comes back.
  if (g != nullptr) g->AllowOnSingleStaff = g->StaffBegin == g->StaffEnd ? 1 : seuleAvant;
  // Ends the editing state opened before the loop, even when the group vanished during it.
  SetGroupeEnEdition(-1);
  EngineActiveDocument(doc, nullptr);
}

void ClicTitreGroupe(DocumentPartition* doc, int32_t point, int16_t staff, int32_t measure, int16_t group) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || GetGroupePortees(score, group) == nullptr) return;
  const ItemMiseEnPage* system = nullptr;
  if (!Systeme(doc, staff, measure, &system)) return;
  // The answer chooses the action: negative leaves, 1 opens the titles dialog, 3 to 6 set a
  // rotation and 0 drags. Other values do nothing.
  const int16_t choix = AskYesNoPopup(0);
  if (choix < 0) return;
  bool court = false;
  // Tells whether this system shows the short title, so that the edits below change the fields of
  // the title the user clicked.
  TexteTitreGroupe(GetGroupePortees(score, group), system, &court);
  if (choix == 1) {
    GetDialogHooks().titresGroupe(doc, group);
    return;
  }
  if (choix >= 3 && choix <= 6) {
    static const int16_t kAngles[] = {0, 90, 180, -90};
    DebutEdition(doc);
    GroupePortees* g = GetGroupePortees(score, group);
    (court ? g->ShortTitleRotation : g->TitleRotation) = kAngles[choix - 3];
    InvalideMiseEnPage(doc);
    InvalideZonePartition(doc, 1);
    EngineActiveDocument(doc, nullptr);
    return;
  }
  if (choix != 0) return;
  // A plain click drags the title shown there, in palette colour 235 while it moves.
  DebutEdition(doc);
  GroupePortees* g = GetGroupePortees(score, group);
  const int16_t x0 = court ? g->ShortTitleXOffset : g->TitleXOffset;
  const int16_t y0 = court ? g->ShortTitleYOffset : g->TitleYOffset;
  // Both styles are saved before the recolouring and restored after the drag; without that the
  // drag colour would stay in the score.
  const StyleTexte titre = g->TitleStyle, titreCourt = g->ShortTitleStyle;
  RGBColor rose{};
  GetPaletteColor(235, &rose);
  for (StyleTexte* s : {&g->TitleStyle, &g->ShortTitleStyle}) {
    s->red = rose.red;
    s->green = rose.green;
    s->blue = rose.blue;
  }
  Point m{};
  while (StillDownWait(&m)) {
    g = GetGroupePortees(score, group);
    if (g == nullptr) break;
    (court ? g->ShortTitleXOffset : g->TitleXOffset) = BorneCoord16(x0 + ScreenToDoc(m.h - H(point)));
    (court ? g->ShortTitleYOffset : g->TitleYOffset) = BorneCoord16(y0 + ScreenToDoc(m.v - V(point)));
    Redessine(doc);
    Rect r{};
    int16_t angle = 0;
    // The frame follows the title in the page view only, as the score view has no system.
    if (system != nullptr && GetRectTitreGroupe(doc, system, group, &r, &angle)) AfficheCadreSelection(doc, &r, angle);
  }
  TrackUntilRelease();
  // The group may have gone during the loop, in which case there is no style to restore.
  g = GetGroupePortees(score, group);
  if (g != nullptr) {
    g->TitleStyle = titre;
    g->ShortTitleStyle = titreCourt;
  }
  Redessine(doc);
  EngineActiveDocument(doc, nullptr);
}

void TourneTitreGroupe(DocumentPartition* doc, int32_t, int16_t staff, int32_t measure, int16_t group) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || GetGroupePortees(score, group) == nullptr) return;
  const ItemMiseEnPage* system = nullptr;
  if (!Systeme(doc, staff, measure, &system)) return;
  Rect r{};
  int16_t angle = 0;
  // Without a displayed title there is no rectangle to turn, so the function leaves before
  // recording an undo step.
  if (!GetRectTitreGroupe(doc, system, group, &r, &angle)) return;
  DebutEdition(doc);
  bool court = false;
  TexteTitreGroupe(GetGroupePortees(score, group), system, &court);
  // Goes in as the present angle and comes back as the new one; the title is written only when
  // DeplacePoignee returns true.
  int16_t valeur = angle;
  if (DeplacePoignee(doc, &r, &valeur, nullptr, nullptr, 360)) {
    GroupePortees* g = GetGroupePortees(score, group);
    (court ? g->ShortTitleRotation : g->TitleRotation) = valeur;
    Redessine(doc);
  }
  EngineActiveDocument(doc, nullptr);
}
