/*
 * Finds which handle of the page view lies under the mouse and carries out the hover, click, drag
 * or menu choice on it. A packed point goes first through ChercheePage, which finds the page and
 * copies its rectangles, then through Touche, which turns it into a handle code that picks the
 * later branches. Margin and header drags read the page setup, change it in AppliquePoigneePage,
 * bring it into range in LimiteMarges, store it and redraw on each pass, while title drags write
 * straight into the document's title records. Stored lengths are hundredths of a centimetre and
 * mouse positions are pixels, so the view scale enters each conversion.
 */
#include "engine/tools/page/PoigneesPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/tools/page/ClicsElementsPage.h"
#include "engine/tools/page/DialogueMiseEnPage.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/CadreSelection.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Poignees.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/EntetesPages.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/UnitesLongueur.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/text/IxelTextMeasure.h"

namespace {

// Multiplied by the view's pixels per inch it gives pixels per centimetre: at 72 pixels per inch,
// about 28.35.
constexpr double kPouceParCm = 0.39370078740157477;
constexpr int16_t kListeTitre = 1947;  // edit, rotations, then list 1041's alignments
constexpr int16_t kLibelleMarges = 133;
constexpr int16_t kLibelleEntete = 135;
constexpr int16_t kLibelleTitre = 167;
// Undo flags: the first goes with changes to the page setup, the second with changes to the title
// records.
constexpr uint32_t kAnnulationReglages = 0x2000;
constexpr uint32_t kAnnulationTitres = 0x20000;

// A packed point holds h in the high 16 bits and v in the low 16. The casts to int16_t bring back
// the sign of coordinates left of or above the origin.
int16_t H(int32_t p) { return static_cast<int16_t>(static_cast<uint32_t>(p) >> 16); }
int16_t V(int32_t p) { return static_cast<int16_t>(p & 0xFFFF); }
int16_t C16(int32_t v) { return static_cast<int16_t>(v); }
// The tolerance includes both ends, so a handle line catches the mouse over 11 pixels.
bool Pres(int32_t a, int32_t b) { return std::abs(a - b) <= 5; }

// The view's pixels per inch, 1 at the least.
double Echelle(DocumentPartition* doc) { return std::max(1.0, static_cast<double>(GetEchelleVue(doc->currentScore))); }

// The codes that answer only while control handles are displayed. The header and footer zones lie
// between the two ranges and are left out, so they still take clicks when the handles are hidden.
bool EstMarge(int16_t code) { return (code >= PoigneeMargeHaut && code <= PoigneeRetraitPremierSysteme) ||
                                     (code >= PoigneeEnteteGauche && code <= PoigneePiedVerticale); }
bool EstTitre(int16_t code) { return code >= PoigneeTitre1 && code <= PoigneeTitre3; }

// What the handles of one page read.
struct Page {
  // Points at the layout's own entry and is not owned here. The rectangles below are copies, so a
  // drag keeps measuring from the page position at mouse-down although each pass lays the pages
  // out again.
  const EntreeMiseEnPage* entree = nullptr;
  int16_t index = -1;
  Rect papier{};  // window pixels
  Rect marge{};
};

// Fails without a document or score, outside view mode 1, off the pages, or on a page not shown.
// On failure neither pos nor out is written. On success the page is filled in even if no handle is
// near the point.
bool ChercheePage(DocumentPartition* doc, int32_t point, PositionMiseEnPage* pos, Page* out) {
  if (doc == nullptr || doc->currentScore == nullptr || !IsVueMode1(doc->currentScore)) return false;
  PositionMiseEnPage p{};
  if (!GetPositionPage(doc, point, &p, 0)) return false;
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(doc->currentScore, p.page);
  if (e == nullptr || !e->shown) return false;
  out->entree = e;
  out->index = p.page;
  out->papier = e->drawnPage;
  out->marge = e->drawnPrintable;
  // Only the printable area is mirrored; the paper keeps its drawn rectangle, and Touche compares
  // the two as they then stand on screen.
  if (IsDessinMiroir()) RectMiroir(&out->marge);
  if (pos != nullptr) *pos = p;
  return true;
}

// The hit test on one page; the item's index in *item for a title text.
int16_t Touche(DocumentPartition* doc, const Page& pg, int32_t point, int32_t* item) {
  // The order of the tests decides between overlapping handles: margins win over page items, and
  // among items the first match in the page's list wins.
  const int32_t h = H(point), v = V(point);
  const Rect& p = pg.papier;
  const Rect& m = pg.marge;
  // The top and bottom margins are caught where their lines meet the left or right edge of the
  // paper, not along the whole line. The left and right margins work the same way at the top and
  // bottom edges.
  for (int32_t bord : {p.left, p.right}) {
    if (!Pres(h, bord)) continue;
    if (Pres(v, m.top)) return PoigneeMargeHaut;
    if (Pres(v, m.bottom)) return PoigneeMargeBas;
  }
  for (int16_t code : {PoigneeMargeGauche, PoigneeMargeDroite}) {
    if (!Pres(h, code == PoigneeMargeGauche ? m.left : m.right)) continue;
    if (Pres(v, p.bottom) || Pres(v, p.top)) return code;
  }
  const bool miroir = IsDessinMiroir();
  PartitionHandle score = doc->currentScore;
  bool systemeVu = false;
  const int32_t n = NbItemsPage(score, pg.index);
  for (int32_t i = 0; i < n; ++i) {
    const ItemMiseEnPage* it = GetItemPage(score, pg.index, i);
    if (it == nullptr) continue;
    const Rect& f = it->displayFrame;
    switch (it->kind) {
      case ItemSysteme:
        // Only the first system item in the list can carry the indent handle. This break leaves
        // the switch, not the loop, so the remaining items are still tested.
        if (systemeVu) break;
        systemeVu = true;
        if (it->firstSystem && Pres(h, miroir ? f.right : f.left) && Pres(v, p.top)) return PoigneeRetraitPremierSysteme;
        break;
      case ItemTitre:
      case ItemCompositeur:
      case ItemRemarques:
        if (h >= f.left && h < f.right && v >= f.top && v < f.bottom) {
          if (item != nullptr) *item = i;
          // Relies on the three title kinds and the three title codes being consecutive and in the
          // same order.
          return static_cast<int16_t>(PoigneeTitre1 + it->kind - ItemTitre);
        }
        break;
      case ItemBandeHaut:
        // The corner and edge handles come before the body test; otherwise the zone code would
        // hide the part of them that lies inside the band. In mirrored drawing the band's right
        // edge on screen is its left side, so the two codes change places.
        if (Pres(h, f.right) && Pres(v, p.top)) return miroir ? PoigneeEnteteGauche : PoigneeEnteteDroite;
        if (Pres(h, f.left) && Pres(v, p.top)) return miroir ? PoigneeEnteteDroite : PoigneeEnteteGauche;
        if (Pres(h, p.right) && Pres(v, f.top)) return PoigneeEnteteVerticale;
        if (h >= f.left && h < f.right && v >= f.top && v < f.bottom) return PoigneeZoneEntete;
        break;
      case ItemBandeBas:
        if (Pres(h, f.right) && Pres(v, p.bottom)) return miroir ? PoigneePiedGauche : PoigneePiedDroite;
        if (Pres(h, f.left) && Pres(v, p.bottom)) return miroir ? PoigneePiedDroite : PoigneePiedGauche;
        if (Pres(h, p.right) && Pres(v, f.bottom)) return PoigneePiedVerticale;
        if (h >= f.left && h < f.right && v >= f.top && v < f.bottom) return PoigneeZonePied;
        break;
      default: break;
    }
  }
  return 0;
}

// The page setup the page view is laid out by, and where its edits go.
bool LitReglages(DocumentPartition* doc, PageSetup* out) { return GetPageSetupDocument(doc, 0, out); }

// The setup back into the document's main stored setup.
void EcritReglages(DocumentPartition* doc, const PageSetup& ps) {
  // Storing the setup changes nothing on screen by itself: the pages are marked for recalculation
  // here, and Redessine or the caller's redraw follows.
  SetPageSetupDocument(doc, 0, &ps);
  InvalideCalculsPartition(doc->currentScore, RecalculPages);
}

// The page's size rectangle at the origin, in pixels.
Rect Taille(const Page& pg) {
  // Rect runs top, left, bottom, right, so the result's bottom is the page height and its right
  // the page width.
  return Rect{0, 0, C16(pg.papier.bottom - pg.papier.top), C16(pg.papier.right - pg.papier.left)};
}

// The point relative to the page, h mirrored first for the codes that follow mirrored edges.
Point Relatif(const Page& pg, Point mouse, int16_t code) {
  int32_t h = mouse.h;
  const bool suitMiroir = code == PoigneeRetraitPremierSysteme || code == PoigneeEnteteGauche ||
                          code == PoigneeEnteteDroite || code == PoigneePiedDroite || code == PoigneePiedGauche;
  if (suitMiroir && IsDessinMiroir()) h = XMiroir(h);
  return Point{C16(mouse.v - pg.papier.top), C16(h - pg.papier.left)};
}

void Redessine(DocumentPartition* doc) {
  // The recalculation comes first so that the redraw uses the new layout. Event polling is off
  // only during the redraw and then returns to its former state, whether that was on or off.
  RecalculeDocument(doc);
  const bool polling = GetEventPolling();
  SetEventPolling(false);
  RedessinePartition(doc, 1);
  SetEventPolling(polling);
}

// Drags a margin or header handle.
void GlisseMarge(DocumentPartition* doc, const Page& pg, int16_t code, int32_t point) {
  // Recorded once before the loop, so the whole drag is undone in one step.
  EngineRememberUndoStep(doc, kAnnulationReglages, kLibelleMarges, 1);
  SetCurseurNum(code == PoigneeMargeHaut || code == PoigneeMargeBas || code == PoigneeEnteteVerticale ? 3 : 23);
  const Rect taille = Taille(pg);
  const double s = Echelle(doc);
  // Hundredths of a centimetre per pixel: at 72 pixels per inch about 3.528, so 100 pixels become
  // 352. Echelle never returns less than 1, which keeps the division valid.
  const double k = 100.0 / (s * kPouceParCm);
  // With swapped margins, pages of odd index exchange left and right. The same flag must steer
  // both the field that is written and the field shown as the value.
  const bool echange = pg.entree->pageSetup != nullptr && pg.entree->pageSetup->SwapLeftRightMargin && pg.index % 2 == 1;
  Point mouse{V(point), H(point)};
  do {
    // The body runs at least once, so pressing a handle without moving also applies the mouse
    // position to the setup.
    TrackUntilRelease(&mouse);
    const Point r = Relatif(pg, mouse, code);
    PageSetup ps{};
    if (!LitReglages(doc, &ps)) break;
    AppliquePoigneePage(&ps, code, r.h, r.v, taille.right, taille.bottom, k, echange);
    int32_t libelle = 0;
    // These two codes have no field in the table below; their readout is the mouse's distance from
    // the page edge, turned into hundredths of a centimetre.
    if (code == PoigneeMargeGauche || code == PoigneeMargeDroite)
      libelle = static_cast<int32_t>((code == PoigneeMargeGauche ? r.h : taille.right - r.h) * k);
    // Must come after the handle is applied and before the setup is stored: a mouse outside the
    // page gives negative or oversized values, which are cut back here.
    LimiteMarges(&ps, &taille, static_cast<float>(s * kPouceParCm));
    EcritReglages(doc, ps);
    if (code != PoigneeMargeGauche && code != PoigneeMargeDroite) {
      // Indexed by the handle code counted from PoigneeMargeHaut, so the order must follow the
      // codes. The null entries are the left and right margins and the header and footer zones.
      // The values are read after LimiteMarges and so show what was kept.
      const int16_t* champs[] = {&ps.TopMargin, &ps.BottomMargin, nullptr, nullptr, &ps.FirstGroupOffset, nullptr,
                                 nullptr, &ps.TopPageHeader.LeftMargin, &ps.TopPageHeader.RightMargin,
                                 &ps.TopPageHeader.VerticalMargin, &ps.BottomPageHeader.RightMargin,
                                 &ps.BottomPageHeader.LeftMargin, &ps.BottomPageHeader.VerticalMargin};
      const int16_t* champ = champs[code - PoigneeMargeHaut];
      // On a swapped page AppliquePoigneePage wrote the opposite field, so the readout has to come
      // from that one.
      if (echange && code == PoigneeEnteteGauche) champ = &ps.TopPageHeader.RightMargin;
      else if (echange && code == PoigneeEnteteDroite) champ = &ps.TopPageHeader.LeftMargin;
      else if (echange && code == PoigneePiedGauche) champ = &ps.BottomPageHeader.RightMargin;
      else if (echange && code == PoigneePiedDroite) champ = &ps.BottomPageHeader.LeftMargin;
      libelle = champ != nullptr ? *champ : 0;
    }
    Redessine(doc);
    // Drawing is clipped to the score area while the value is shown beside the mouse, and the
    // former clip returns on each pass.
    RgnHandle clip = ClipZonePartitionStd(doc);
    AfficheValeurLongueur(C16(mouse.h + DocToScreen(16)), mouse.v, nullptr, libelle);
    RestaureClip(clip);
  } while (StillDownWait(&mouse));
}

// The title record of item kind 1 to 3.
TitreDocument* Titre(DocumentPartition* doc, int16_t code) { return &doc->fichier.titles[code - PoigneeTitre1]; }

// Drags a title text: its offsets follow the mouse, kept inside the page.
void GlisseTitre(DocumentPartition* doc, const Page& pg, int16_t code, const Rect& cadre, int32_t point) {
  EngineRememberUndoStep(doc, kAnnulationTitres, kLibelleTitre, 0);
  SetCurseurNum(12);
  TitreDocument* t = Titre(doc, code);
  // A title has two pairs of offsets in layout: 0 and 1 in general, 2 and 3 when the page's setup
  // is of kind 1. Entry 4 is the angle and is shared by both.
  const int second = pg.entree->pageSetup != nullptr && pg.entree->pageSetup->kind == 1 ? 2 : 0;
  const int16_t dh = t->layout[second], dv = t->layout[second + 1];
  // The whole style is kept because the drag overwrites its colour; it must be put back when the
  // loop ends, or the title would stay in the drag colour.
  const TextStyleRecord garde = t->style;
  // Shown in palette colour 235 while it moves.
  RGBColor c{};
  GetPaletteColor(235, &c);
  t->style.red = c.red;
  t->style.green = c.green;
  t->style.blue = c.blue;
  RedessineZonePartition(doc, &cadre);
  const Rect taille = Taille(pg);
  const double kp = 1.0 / (Echelle(doc) * kPouceParCm);
  Point mouse{V(point), H(point)};
  // Offsets are worked out from this point and the starting values, not from the previous pass, so
  // rounding does not add up. At 72 pixels per inch, 50 pixels down adds 176 to the vertical
  // offset.
  const Point depart = Relatif(pg, mouse, code);
  do {
    TrackUntilRelease(&mouse);
    Point r = Relatif(pg, mouse, code);
    // It is the mouse point that is held within the page, not the frame of the text.
    r.h = std::clamp<int16_t>(r.h, taille.left, taille.right);
    r.v = std::clamp<int16_t>(r.v, taille.top, taille.bottom);
    t->layout[second] = C16(dh + std::lround(SigneDessinMiroir() * 100.0 * (r.h - depart.h) * kp));
    t->layout[second + 1] = C16(dv + std::lround(100.0 * (r.v - depart.v) * kp));
    InvalideCalculsPartition(doc->currentScore, RecalculPages);
    Redessine(doc);
  } while (StillDownWait(&mouse));
  t->style = garde;
  // The last redraw in the loop still used the drag colour; the caller redraws once more with the
  // restored style.
  InvalideCalculsPartition(doc->currentScore, RecalculPages);
}

// The menu items of a title text: 1 the text dialog, 3 to 6 the rotation, 8 to 10 the placement.
void MenuTitre(DocumentPartition* doc, int16_t code, int16_t choix) {
  // Values with no case, such as 2 and 7, change nothing in the title but still mark the pages for
  // recalculation.
  TitreDocument* t = Titre(doc, code);
  switch (choix) {
    case 1: {
      OptionsTexteDialogue o{};
      o.style = t->style;
      o.angle = t->layout[4];
      o.montre = kTexteMontreAngle;
      const char* titre = GetChaineMessage(static_cast<int16_t>(125 + code - PoigneeTitre1));
      char* texte = EditeTexteDialogue(titre, doc->currentScore, t->text, &o);
      // A null result leaves the title as it was, and no undo step is recorded. The returned text
      // belongs to this method, which copies it, cut to the size of the title's buffer, and then
      // disposes of it.
      if (texte == nullptr) break;
      EngineRememberUndoStep(doc, kAnnulationTitres, kLibelleTitre, 0);
      std::snprintf(t->text, sizeof t->text, "%s", texte);
      IxelDisposePtr(texte);
      t->style = o.style;
      t->layout[4] = o.angle;
      EngineActiveDocument(doc, nullptr);
      break;
    }
    case 3: case 4: case 5: case 6: {
      static constexpr int16_t kAngles[] = {0, 90, 180, -90};
      EngineRememberUndoStep(doc, kAnnulationTitres, kLibelleTitre, 0);
      // Item 3 gives 0 degrees, 5 gives 180 and 6 gives -90. TournePoigneeTexte stores the same
      // quarter turn as 270, so readers of the angle must accept both forms.
      t->layout[4] = kAngles[choix - 3];
      break;
    }
    case 8: case 9: case 10: {
      static constexpr int8_t kPlacements[] = {-1, 0, 1};
      EngineRememberUndoStep(doc, kAnnulationTitres, kLibelleTitre, 0);
      t->placement = kPlacements[choix - 8];
      // The offset in layout[0] is dropped so that the text starts at its new placement without an
      // earlier shift.
      t->layout[0] = 0;
      break;
    }
    default: break;
  }
  InvalideCalculsPartition(doc->currentScore, RecalculPages);
}

// The header's editor on the page's header (17, 19 to 21) or footer (18, 22 to 24).
void EditeEntete(DocumentPartition* doc, int16_t code) {
  // Besides the footer zone, this relies on the footer handle codes coming after the header ones.
  const bool pied = code == PoigneeZonePied || code >= PoigneePiedDroite;
  EngineRememberUndoStep(doc, kAnnulationReglages, kLibelleEntete, 1);
  PageSetup ps{};
  if (!LitReglages(doc, &ps)) return;
  PageHeader* h = pied ? &ps.BottomPageHeader : &ps.TopPageHeader;
  // The dialog edits a local copy of the setup, which reaches the document only when the dialog
  // returns true.
  if (DialogueEnteteBasPage(doc, h, pied)) EcritReglages(doc, ps);
}

}  // namespace

void AppliquePoigneePage(PageSetup* s, int16_t code, int32_t h, int32_t v, int32_t W, int32_t H, double k,
                         bool swapped) {
  if (s == nullptr) return;
  // Pixels to stored units, cut toward zero. Nothing is limited here, so callers run LimiteMarges
  // afterwards.
  auto val = [k](int32_t px) { return C16(static_cast<int32_t>(px * k)); };
  // Left for right and right for left on a swapped page.
  int16_t* gauche = swapped ? &s->RightMargin : &s->LeftMargin;
  int16_t* droite = swapped ? &s->LeftMargin : &s->RightMargin;
  int16_t* enteteG = swapped ? &s->TopPageHeader.RightMargin : &s->TopPageHeader.LeftMargin;
  int16_t* enteteD = swapped ? &s->TopPageHeader.LeftMargin : &s->TopPageHeader.RightMargin;
  int16_t* piedG = swapped ? &s->BottomPageHeader.RightMargin : &s->BottomPageHeader.LeftMargin;
  int16_t* piedD = swapped ? &s->BottomPageHeader.LeftMargin : &s->BottomPageHeader.RightMargin;
  switch (code) {
    case PoigneeMargeHaut: s->TopMargin = val(v); break;
    case PoigneeMargeBas: s->BottomMargin = val(H - v); break;
    case PoigneeMargeDroite: *droite = val(W - h); break;
    case PoigneeMargeGauche: *gauche = val(h); break;
    // The indent is kept relative to the left margin and may be negative: with k at 3.528, a mouse
    // at 100 pixels gives 352, and a left margin of 200 leaves 152.
    case PoigneeRetraitPremierSysteme: s->FirstGroupOffset = C16(val(h) - s->LeftMargin); break;
    case PoigneeEnteteGauche: *enteteG = val(h); break;
    case PoigneeEnteteDroite: *enteteD = val(W - h); break;
    case PoigneeEnteteVerticale: s->TopPageHeader.VerticalMargin = val(v); break;
    case PoigneePiedDroite: *piedD = val(W - h); break;
    case PoigneePiedGauche: *piedG = val(h); break;
    case PoigneePiedVerticale: s->BottomPageHeader.VerticalMargin = val(H - v); break;
    default: break;
  }
}

void LimiteMarges(PageSetup* s, const Rect* page, float f) {
  if (s == nullptr || page == nullptr) return;
  // f is pixels per centimetre, which turns the page rectangle into stored units. A factor of zero
  // or less makes the page size 0, and the margins then all end at 0.
  const double c = f > 0 ? 100.0 / f : 0.0;
  const int32_t L = static_cast<int32_t>(page->left * c), T = static_cast<int32_t>(page->top * c);
  const int32_t R = static_cast<int32_t>(page->right * c), B = static_cast<int32_t>(page->bottom * c);
  const int32_t W = R - L, H = B - T;
  int32_t gauche = std::max<int32_t>(0, s->LeftMargin), droite = std::max<int32_t>(0, s->RightMargin);
  int32_t haut = std::max<int32_t>(0, s->TopMargin), bas = std::max<int32_t>(0, s->BottomMargin);
  // At least 100 printable across: the right margin gives way first, then the left.
  auto garde = [](int32_t debut, int32_t fin, int32_t* premiere, int32_t* seconde) {
    // On a page 2100 wide, margins of 1500 and 800 leave too little: the second becomes 2100 -
    // 1500 - 100 = 500. With a first margin of 2050 the second would be -50, so the first drops to
    // 2000 and the second to 0.
    if (debut + *premiere + 100 <= fin - *seconde) return;
    *seconde = fin - (debut + *premiere) - 100;
    if (*seconde < 0) {
      *premiere += *seconde;
      *seconde = 0;
    }
    // A page narrower than the 100 kept gave the first margin a negative value: it stops at 0.
    *premiere = std::max<int32_t>(*premiere, 0);
  };
  garde(L, R, &gauche, &droite);
  // The same rule down the page: the bottom margin gives way before the top one.
  garde(T, B, &haut, &bas);
  s->LeftMargin = C16(gauche);
  s->RightMargin = C16(droite);
  s->TopMargin = C16(haut);
  s->BottomMargin = C16(bas);
  // The first system may start anywhere from the page's left edge to the right margin: with
  // margins of 300 and 200 on a width of 2100, from -300 to 1600. The inner max keeps the upper
  // bound from falling below the lower one, which std::clamp requires.
  s->FirstGroupOffset = C16(std::clamp<int32_t>(s->FirstGroupOffset, -gauche, std::max(-gauche, W - gauche - droite)));
  for (PageHeader* e : {&s->TopPageHeader, &s->BottomPageHeader}) {
    e->VerticalMargin = C16(std::clamp<int32_t>(e->VerticalMargin, 0, std::max(0, H)));
    int32_t g = std::max<int32_t>(0, e->LeftMargin), d = std::max<int32_t>(0, e->RightMargin);
    // Header and footer side margins follow the same 100-unit rule, each band by itself and
    // independently of the page margins.
    garde(L, R, &g, &d);
    e->LeftMargin = C16(g);
    e->RightMargin = C16(d);
  }
}

void TexteValeurLongueur(int32_t value, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  // A value of 254 reads 2.54 cm, or 1.00 when the unit is inches.
  if (IsCm()) std::snprintf(out, size, "%.2f cm", value * 0.01);
  else std::snprintf(out, size, "%.2f \"", value * 0.003937007874015748);
}

void AfficheValeurLongueur(int16_t x, int16_t y, Rect* out, int32_t value) {
  char texte[32];
  TexteValeurLongueur(value, texte, sizeof texte);
  // The font, size and face must be set before TextWidth measures the text. They stay set in the
  // port afterwards.
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  TextFace(0);
  const int32_t n = static_cast<int32_t>(std::strlen(texte));
  const Rect r{y, x, C16(y + 12), C16(x + TextWidth(texte, 0, static_cast<int16_t>(n)) + 4)};
  const RGBColor fond{65535, 63853, 51116};
  RGBBackColor(&fond);
  EraseRect(&r);
  TETextBox(texte, n, &r, 0);
  // The background goes back to white, so that later erasing in this port does not use the label's
  // tint.
  const RGBColor blanc{65535, 65535, 65535};
  RGBBackColor(&blanc);
  if (out != nullptr) *out = r;
}

int16_t TrouvePoigneePage(DocumentPartition* doc, int32_t point, PositionMiseEnPage* page, Rect* frame) {
  Page pg;
  if (!ChercheePage(doc, point, page, &pg)) return 0;
  int32_t item = -1;
  const int16_t code = Touche(doc, pg, point, &item);
  // Only a title hit writes frame, and it also draws a selection frame around the text, so calling
  // this has a visible effect. For other codes the caller's rectangle is untouched.
  if (EstTitre(code) && item >= 0) {
    const ItemMiseEnPage* it = GetItemPage(doc->currentScore, pg.index, item);
    if (it != nullptr) {
      if (frame != nullptr) *frame = it->displayFrame;
      AfficheCadreSelection(doc, &it->displayFrame, 0);
    }
  }
  return code;
}

bool SurvolPoigneePage(DocumentPartition* doc, int32_t point, bool* option) {
  if (option != nullptr) *option = false;
  const int16_t code = TrouvePoigneePage(doc, point, nullptr, nullptr);
  if (code == 0) return false;
  // The option flag is raised for title texts alone; over other handles it stays false while the
  // method still returns true.
  if (EstTitre(code) && option != nullptr) *option = IsOptionDownIfEnabled();
  return true;
}

// Least form: the document's stored page setups keep no header or footer margins (the page setup
//   read back fixes them), so the header margin handles change nothing that stays.
bool ClicPoigneePage(DocumentPartition* doc, int32_t point) {
  Page pg;
  PositionMiseEnPage pos{};
  if (!ChercheePage(doc, point, &pos, &pg)) return false;
  Rect cadre{};
  int16_t code = TrouvePoigneePage(doc, point, &pos, &cadre);
  const bool poignees = doc->fichier.IsDisplayControlHandles != 0;
  // With the handles hidden, a click near a margin or band handle counts as a click on the page
  // elements.
  if (EstMarge(code) && !poignees) code = 0;
  if (code != 0) {
    // A title asks its popup first: a negative answer ends the click as not handled, 0 starts a
    // drag and a positive one is the number of a MenuTitre item. Other handles take 1 on a
    // multiple click, which opens their dialog, and 0 on a single one.
    const int16_t choix = EstTitre(code) ? AskYesNoPopup(kListeTitre) : (GetExtraClicks() > 0 ? 1 : 0);
    if (choix < 0) return false;
    if (choix != 0) {
      if (code == PoigneeZoneEntete || code == PoigneeZonePied || (code >= PoigneeEnteteGauche && code <= PoigneePiedVerticale)) {
        EditeEntete(doc, code);
      } else if (code >= PoigneeMargeHaut && code <= PoigneeRetraitPremierSysteme) {
        DialogueMiseEnPageDocument(doc, 0);
      } else {
        MenuTitre(doc, code, choix);
      }
      RedessineDocument(doc);
      return true;
    }
    // A single click in a header or footer zone has nothing to drag: it activates the document and
    // is used up.
    if (code == PoigneeZoneEntete || code == PoigneeZonePied) {
      EngineActiveDocument(doc, nullptr);
      return true;
    }
    if (EstTitre(code)) GlisseTitre(doc, pg, code, cadre, point);
    else GlisseMarge(doc, pg, code, point);
    RedessinePartition(doc, 1);
    EngineActiveDocument(doc, nullptr);
    return true;
  }
  if (!poignees) return PointSurItemPage(doc, point) && ClicElementPage(doc, point);
  // Staff spacing handles are looked for at the point itself, then 4 pixels lower; the first one
  // found takes the click.
  for (int32_t dv : {0, 4}) {
    // Both halves pass through uint16_t so that a negative v cannot spill its sign bits into h: -1
    // is packed as 0xFFFF in the low half only.
    const int32_t p = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(H(point))) << 16) |
                                           static_cast<uint16_t>(V(point) + dv));
    PositionMiseEnPage ligne{};
    int32_t temps = 0;
    const PoigneeEspacement e = TrouvePoigneeEspacement(doc, p, &ligne, &temps);
    if (e.code == 0) continue;
    GlisseEspacement(doc, p, &ligne, e.code, temps, IsShiftDown(), IsCommandDown() || (QueryMouseButtons() & 2) != 0);
    EngineActiveDocument(doc, nullptr);
    return true;
  }
  return PointSurItemPage(doc, point) && ClicElementPage(doc, point);
}

void TournePoigneeTexte(DocumentPartition* doc, int32_t point) {
  Page pg;
  PositionMiseEnPage pos{};
  if (!ChercheePage(doc, point, &pos, &pg)) return;
  EngineRememberUndoStep(doc, kAnnulationTitres, kLibelleTitre, 0);
  Rect cadre{};
  const int16_t code = TrouvePoigneePage(doc, point, &pos, &cadre);
  if (!EstTitre(code)) return;
  TitreDocument* t = Titre(doc, code);
  int16_t angle = t->layout[4];
  DeplacePoignee(doc, &cadre, &angle, nullptr, nullptr, 360);
  // Brings the angle into 0 to 359: -90 becomes 270 and 450 becomes 90. The first remainder can be
  // negative in C++, hence the added 360.
  t->layout[4] = C16(((angle % 360) + 360) % 360);
  InvalideCalculsPartition(doc->currentScore, RecalculPages);
  RedessineDocument(doc);
}
