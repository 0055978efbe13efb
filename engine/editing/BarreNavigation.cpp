/*
 * Lays out, draws and serves the strip of three buttons, a page field and a measure field that
 * shares a pane's width with its horizontal scroll bar. Text widths are measured once into gNav,
 * and drawing and hit testing both take their rectangles from RectPieceNavigation. The page and
 * measure numbers are computed from the visible layout entry or the scroll position each time they
 * are needed. gNav also remembers what the latest panes showed, so that ActualiseChampsNavigation
 * redraws just the fields whose numbers differ. The jumps move the view first, then invalidate the
 * score zone and the strip.
 */
#include "engine/editing/BarreNavigation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/editing/Defilement.h"
#include "engine/editing/Fenetres.h"
#include "engine/editing/Panes.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/language/Messages.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/layout/VuePage.h"
#include "engine/score/StylesTexte.h"
#include "engine/score/TimeModel.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/themes/IxelAppearance.h"

namespace {

constexpr int16_t kMessagePage = 551;
constexpr int16_t kMessageMesure = 552;
constexpr int16_t kLargeurBouton = 24;
constexpr int16_t kIcones[3] = {324, 325, 824};
constexpr int16_t kMargeBarre = 55;  // what the horizontal scroll bar keeps

// The numbers a pane's fields last showed, and the pane they were drawn for.
struct ChiffresNavigation {
  // Serves as a key to compare with and is never dereferenced.
  const DocumentPartition* doc = nullptr;
  int32_t page = 0, pages = 0, mesure = 0, mesures = 0;
};

struct EtatBarreNavigation {
  MesuresBarreNavigation mesures{};
  // True once `mesures` is filled; ResetBarreNavigation clears it, and the next use measures
  // again.
  bool mesure = false;
  // A ninth pane pushes out the one drawn longest ago, which then counts as not drawn.
  ChiffresNavigation montres[8]{};  // the panes drawn last, the latest first
};
EtatBarreNavigation gNav;
// Its initialisation registers the reset; the value itself is not read.
[[maybe_unused]] const bool kNavReset = RegisterStateReset(StateLayer::kEngine, ResetBarreNavigation);

// Clamps where a plain cast would wrap: 40000 gives 32767, not a negative coordinate.
int16_t S16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

// The interface font at 9 points, plain; the caller's text state comes back with Restaure.
struct StyleNavigation {
  int16_t font, size;
  uint8_t face;
  // The state is read from the current port and the destructor writes it to the port current at
  // that moment, so the port must not change while the object lives. The object also has to stay
  // in scope for as long as text is measured or drawn.
  StyleNavigation() : font(GetPortTextFont()), size(GetPortTextSize()), face(GetPortTextFace()) {
    TextFont(GetInterfaceFontNum());
    TextSize(9);
    TextFace(0);
  }
  ~StyleNavigation() {
    TextFont(font);
    TextSize(size);
    TextFace(face);
  }
};

// Rounded to the nearest pixel: 41.6 gives 42.
int16_t Largeur(const char* text) { return S16(static_cast<int32_t>(IxelUTF8StringWidth(text) + 0.5f)); }

const MesuresBarreNavigation& Mesures() {
  // Measuring waits for the first use, so callers need no set-up call.
  if (!gNav.mesure) MesureBarreNavigation();
  return gNav.mesures;
}

PartitionHandle Score(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }

// The staff of the first system of the shown pages, from the first visible one on.
PorteeHandle PorteeSystemeVisible(DocumentPartition* doc) {
  PartitionHandle score = Score(doc);
  const int32_t premiere = GetEntreeMiseEnPageVisible(doc);
  if (score == nullptr || premiere < 0) return nullptr;
  for (int32_t p = premiere; p < NbEntreesMiseEnPage(score); ++p) {
    const ItemMiseEnPage* systeme = TrouveItemEntreeMiseEnPage(score, p, ItemSysteme);
    // Entries without a system are passed over, but the first system found settles the answer: if
    // its first line names no valid staff the result is null, without looking further.
    if (systeme == nullptr) continue;
    const LignePorteeMiseEnPage* l = GetLigneItem(systeme, 0);
    if (l != nullptr && l->staff >= 0 && l->staff < (*score)->staffCount) return (*score)->staves[l->staff];
    return nullptr;
  }
  return nullptr;
}

// A popup label: engraved text and a small arrow at its right.
void DessineLibelleNavigation(const char* text, const Rect& r, bool active) {
  StyleNavigation style;
  FontInfo info{};
  GetFontInfo(&info);
  // Centres the text's height in the rectangle. From top 0 to bottom 16, with ascent 9 and descent
  // 2, the baseline is (16 + 9 - 2) / 2 = 11, so the text covers 2 to 13.
  const int16_t base = S16((r.top + r.bottom + info.ascent - info.descent) / 2);
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  const RGBColor encre = active ? RGBColor{0, 0, 0} : RGBColor{0x7000, 0x7000, 0x7000};
  // The white copy one pixel lower goes first, so the ink covers it where they overlap and leaves
  // a light lower edge.
  RGBForeColor(&blanc);
  MoveTo(S16(r.left + 1), S16(base + 1));
  IxelDrawUTF8String(text);
  RGBForeColor(&encre);
  MoveTo(S16(r.left + 1), base);
  IxelDrawUTF8String(text);
  const int16_t x = S16(r.right - 3), y = S16((r.top + r.bottom) / 2 - 1);
  // Three rows of 5, 3 and 1 pixels make an arrow pointing down.
  for (int16_t i = 0; i < 3; ++i) {
    MoveTo(S16(x - 2 + i), S16(y + i));
    LineTo(S16(x + 2 - i), S16(y + i));
  }
  // The ink is set again here because StyleNavigation gives back only the font, size and face.
  ForeColor(33);
}

// A number box: the value, then "/" and the total right-aligned in the last totalWidth pixels.
void DessineChampNombre(const Rect& r, int32_t value, int32_t total, int16_t totalWidth, bool active) {
  StyleNavigation style;
  Rect cadre = r;
  InsetRect(&cadre, 1, 2);
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&blanc);
  PaintRect(&cadre);
  const RGBColor gris{0x8000, 0x8000, 0x8000};
  RGBForeColor(&gris);
  FrameRect(&cadre);
  const RGBColor encre = active ? RGBColor{0, 0, 0} : RGBColor{0x4000, 0x4000, 0x4000};
  RGBForeColor(&encre);
  FontInfo info{};
  GetFontInfo(&info);
  const int16_t base = S16((r.top + r.bottom + info.ascent - info.descent) / 2);
  char texte[32];
  std::snprintf(texte, sizeof texte, "/%d", static_cast<int>(total));
  MoveTo(S16(r.right - 3 - Largeur(texte)), base);
  IxelDrawUTF8String(texte);
  std::snprintf(texte, sizeof texte, "%d", static_cast<int>(value));
  // The value ends at a fixed column, whatever the digits of the total. With r.right 200 and
  // totalWidth 30, "/12" ends at 197 and the value at 167.
  MoveTo(S16(r.right - 3 - totalWidth - Largeur(texte)), base);
  IxelDrawUTF8String(texte);
  ForeColor(33);
}

// Draws with the clip limited to the strip.
template <typename F>
void DansBarre(DocumentPartition* doc, F f) {
  Rect strip{};
  RectBarreNavigation(doc, &strip);
  // An empty strip skips `f` altogether, so nothing is noted as shown either.
  if (EmptyRect(&strip)) return;
  RgnHandle avant = NewRgn(), clip = NewRgn();
  if (avant != nullptr && clip != nullptr) {
    GetClip(avant);
    RectRgn(clip, &strip);
    // The strip is cut with the caller's clip instead of replacing it, so a limited update does
    // not paint outside its own area. If either region cannot be made, `f` draws with the caller's
    // clip alone.
    SectRgn(clip, avant, clip);
    SetClip(clip);
  }
  PenState pen{};
  GetPenState(&pen);
  f(strip);
  SetPenState(&pen);
  if (avant != nullptr && clip != nullptr) SetClip(avant);
  if (avant != nullptr) DisposeRgn(avant);
  if (clip != nullptr) DisposeRgn(clip);
}

bool Active(DocumentPartition* doc) {
  // The highlight is read through the window's document, so the panes of one window agree.
  DocumentPartition* tete = GetDocumentOfWindow(doc);
  return tete != nullptr && tete->window != nullptr && tete->window->window.hilited;
}

// The numbers last shown for the pane; a pane not drawn since gets unknown numbers.
ChiffresNavigation Montres(const DocumentPartition* doc) {
  for (const ChiffresNavigation& m : gNav.montres)
    if (m.doc == doc) return m;
  // With -1 everywhere, ActualiseChampsNavigation finds a difference and draws both fields of a
  // pane it has no record of.
  return ChiffresNavigation{doc, -1, -1, -1, -1};
}

// The numbers of the fields just drawn for the pane; a field not drawn keeps what it showed.
void NoteChiffresMontres(DocumentPartition* doc, bool page, bool mesure) {
  // Copied before the shift below, which overwrites the pane's row.
  ChiffresNavigation m = Montres(doc);
  ChiffresNavigation* tableau = gNav.montres;
  const int n = static_cast<int>(std::size(gNav.montres));
  // The search stops at the last row even without a match, so an unknown pane takes the place of
  // the oldest. With rows A, B, C and C redrawn, i is 2 and the order becomes C, A, B.
  int i = 0;
  while (i < n - 1 && tableau[i].doc != doc) ++i;
  for (; i > 0; --i) tableau[i] = tableau[i - 1];
  if (page) {
    m.page = PageNavigation(doc);
    m.pages = NbPagesNavigation(doc);
  }
  if (mesure) {
    m.mesure = MesureNavigation(doc);
    m.mesures = NbMesuresNavigation(doc);
  }
  tableau[0] = m;
}

// The document's drawing port current for the call.
template <typename F>
void DansPortDocument(DocumentPartition* doc, F f) {
  PortRecord* saved = CurrentPort();
  SetPortDocument(doc);
  f();
  SetPort(saved);
}

}  // namespace

void ResetBarreNavigation() { gNav = EtatBarreNavigation{}; }

void MesureBarreNavigation() {
  // Measured in the shared offscreen: at start-up no window port is current yet.
  PortRecord* saved = CurrentPort();
  GetOffscreenPartage();
  {
    // This block must end before the port is changed back, so that the text state returns to the
    // offscreen port it was read from.
    StyleNavigation style;
    MesuresBarreNavigation& m = gNav.mesures;
    std::snprintf(m.textePage, sizeof m.textePage, "%s", GetChaineMessage(kMessagePage));
    std::snprintf(m.texteMesure, sizeof m.texteMesure, "%s", GetChaineMessage(kMessageMesure));
    m.libellePage = S16(Largeur(m.textePage) + 6);
    m.libelleMesure = S16(Largeur(m.texteMesure) + 6);
    // The sample texts reserve room for totals of three digits for pages and four for measures,
    // plus 4 pixels.
    m.nombrePage = S16(Largeur("/999") + 4);
    m.nombreMesure = S16(Largeur("/9999") + 4);
  }
  gNav.mesure = true;
  if (saved != nullptr) SetPort(saved);
}

const MesuresBarreNavigation& GetMesuresBarreNavigation() { return Mesures(); }

int16_t LargeurPleineBarreNavigation() {
  const MesuresBarreNavigation& m = Mesures();
  // 144 is the three buttons of 24 plus the 36 added to each of the two number fields; it has to
  // follow the widths in RectPieceNavigation.
  return S16(m.libellePage + m.libelleMesure + m.nombrePage + m.nombreMesure + 144);
}

int16_t LargeurBarreNavigation(DocumentPartition* doc, const Rect* r) {
  if (doc == nullptr || doc->kind != 0) return 0;
  Rect b{};
  if (r != nullptr) b = *r;
  else if (doc->window != nullptr) GetWindowPortBounds(&doc->window->window, &b);
  // With full strip width 300, a window 616 wide leaves 600 here, then 292 after the margin of 8
  // and the strip, so the strip gets its 300. A window 316 wide leaves 300 and no margin, so the
  // strip shrinks to 300 - 55 = 245. Below 55 the result is 0.
  b.right = S16(b.right - 16);
  const int32_t largeur = b.right - b.left;
  const int32_t m = largeur >= 360 ? 8 : 0;
  const int32_t pleine = LargeurPleineBarreNavigation();
  if (largeur - m - pleine > kMargeBarre - 1) return S16(pleine);
  return S16(std::max<int32_t>(0, largeur - kMargeBarre - m));
}

void RectBarreNavigation(DocumentPartition* doc, Rect* r) {
  if (r == nullptr) return;
  *r = Rect{0, 0, 0, 0};
  if (doc == nullptr || doc->window == nullptr) return;
  // The strip is item 5 of its pane, counted from the pane's itemBase; InvalideBarreNavigation and
  // DessineBarreNavigationItem rely on the same number.
  GetItemRect(doc->window, static_cast<int16_t>(doc->itemBase + 5), r);
}

Rect RectPieceNavigation(const Rect& strip, int16_t piece) {
  const MesuresBarreNavigation& m = Mesures();
  const int16_t largeurs[kNbPiecesNavigation] = {kLargeurBouton,
                                                 kLargeurBouton,
                                                 kLargeurBouton,
                                                 m.libellePage,
                                                 S16(m.nombrePage + 36),
                                                 m.libelleMesure,
                                                 S16(m.nombreMesure + 36)};
  // Pieces follow one another without gaps: with the strip at 100, piece 2 spans 148 to 172. A
  // piece out of range gets an empty width. The rectangles are not cut at the strip's right edge;
  // DansBarre clips their drawing and PieceNavigationAuPoint refuses points outside the strip.
  int32_t gauche = strip.left;
  for (int16_t i = 0; i < piece && i < kNbPiecesNavigation; ++i) gauche += largeurs[i];
  const int32_t droite = piece >= 0 && piece < kNbPiecesNavigation ? gauche + largeurs[piece] : gauche;
  return Rect{strip.top, S16(gauche), strip.bottom, S16(droite)};
}

int16_t PieceNavigationAuPoint(DocumentPartition* doc, Point p) {
  Rect strip{};
  RectBarreNavigation(doc, &strip);
  if (EmptyRect(&strip) || !PtInRect(p, &strip)) return -1;
  for (int16_t i = 0; i < kNbPiecesNavigation; ++i) {
    const Rect r = RectPieceNavigation(strip, i);
    // The right edge is excluded, so a point on a border belongs to the piece on its right. Past
    // the last piece the answer is -1.
    if (p.h >= r.left && p.h < r.right) return i;
  }
  return -1;
}

// Layout entries count from 0 and the field from 1.
int32_t PageNavigation(DocumentPartition* doc) { return GetEntreeMiseEnPageVisible(doc) + 1; }

int32_t NbPagesNavigation(DocumentPartition* doc) {
  PartitionHandle score = Score(doc);
  return score != nullptr ? NbEntreesMiseEnPage(score) : 0;
}

int32_t MesureNavigation(DocumentPartition* doc) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return 1;
  // Page view gives the first measure of the visible entry's system, or 1 when the entry has none;
  // the other view takes the measure at the scroll position.
  if (IsVueMode1(score)) {
    const int32_t page = GetEntreeMiseEnPageVisible(doc);
    const ItemMiseEnPage* systeme = page >= 0 ? TrouveItemEntreeMiseEnPage(score, page, ItemSysteme) : nullptr;
    return systeme != nullptr ? systeme->firstMeasure + 1 : 1;
  }
  return GetMesureAtTemps(score, TempsDefilementDocument(doc)) + 1;
}

int32_t NbMesuresNavigation(DocumentPartition* doc) {
  PartitionHandle score = Score(doc);
  return score != nullptr ? (*score)->measureCount : 0;
}

int16_t ListePagesNavigation(int32_t current, int32_t total, int32_t out[20]) {
  // Up to 20 pages around the current one, shifted back near the end. Of 50 pages, page 15 gives 5
  // to 24, while page 48 would start at 38 and gives 31 to 50 instead. A total of 0 gives an empty
  // list.
  int32_t premier = std::max<int32_t>(1, current - 10);
  if (premier + 19 > total) premier = std::max<int32_t>(1, total - 19);
  int16_t n = 0;
  for (int32_t p = premier; p <= total && n < 20; ++p) out[n++] = p;
  return n;
}

int16_t ListeMesuresNavigation(int32_t current, int32_t total, int32_t out[20], int16_t* preselected) {
  // The step spreads 20 entries over the score. With 205 measures it is 10; from measure 180 the
  // start would be 80, but 80 + 200 passes the end, so it becomes 6 and the list runs 6, 16 to
  // 196.
  const int32_t pas = std::max<int32_t>(1, total / 20);
  int32_t premier = std::max<int32_t>(1, current - 10 * pas);
  if (premier + 20 * pas > total + 1) premier = std::max<int32_t>(1, total - 20 * pas + 1);
  int16_t n = 0;
  for (int32_t b = premier; b <= total && n < 20; b += pas) out[n++] = b;
  // Counts from 1 and picks the entry at or before the current measure: in the case above (180 -
  // 6) / 10 + 1 = 18, which is measure 176.
  if (preselected != nullptr) *preselected = static_cast<int16_t>((current - premier) / pas + 1);
  return n;
}

void AllerPage(DocumentPartition* doc, int32_t page) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  SetEtatDefilement(doc, 0);
  if (IsVueMode1(score)) {
    MontrePage(doc, page);
  } else {
    // Outside page view there is no page to show, so the page becomes the start time of its first
    // measure.
    SetPositionDefilementH(doc, GetTempsDebutMesure(score, PremiereMesureEntree(score, page)));
  }
  InvalideZonePartition(doc, 15);
  // Follows the move, because the fields work out their numbers from the view's position when they
  // are drawn.
  InvalideBarreNavigation(doc);
  RafraichitPalettesModePage(doc);
}

// Least form: the page layout does not mark the bar: `SignaleMesureMiseEnPage` is only named by the page
//   layout's services, with no mark defined for a layout entry.
void AllerMesure(DocumentPartition* doc, int32_t bar) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  SetEtatDefilement(doc, 0);
  const int32_t debut = GetTempsDebutMesure(score, bar);
  if (IsVueMode1(score)) {
    // Page view needs a staff to scroll to as well as a time; it is that of the first system
    // visible before the move.
    DefileVersTemps(doc, PorteeSystemeVisible(doc), debut, 0, 0);
  } else {
    SetPositionDefilementH(doc, debut);
  }
  InvalideZonePartition(doc, 15);
  InvalideBarreNavigation(doc);
  RafraichitPalettesModePage(doc);
}

void DessineBoutonNavigation(DocumentPartition* doc, int16_t piece, bool pressed) {
  // The piece also indexes kIcones, so the button pieces have to stay numbered 0 to 2.
  if (piece < kNavBouton1 || piece > kNavBouton3) return;
  DansBarre(doc, [&](const Rect& strip) {
    const Rect r = RectPieceNavigation(strip, piece);
    DessineBouton(&r, kIcones[piece], pressed, true);
  });
}

void DessineBarreNavigation(DocumentPartition* doc, bool active) {
  if (doc == nullptr || doc->kind != 0) return;
  // Draws in the current port, unlike the two field functions below, so the caller makes the
  // document's port current first.
  DansBarre(doc, [&](const Rect& strip) {
    for (int16_t i = kNavBouton1; i <= kNavBouton3; ++i) {
      const Rect r = RectPieceNavigation(strip, i);
      DessineBouton(&r, kIcones[i], false, true);
    }
    // The background runs from the page label to the strip's right edge and goes before the labels
    // and fields, which it would cover.
    const Rect placard{strip.top, RectPieceNavigation(strip, kNavLibellePage).left, strip.bottom, strip.right};
    DrawThemePlacard(&placard, active ? 1 : 0);
    const MesuresBarreNavigation& m = Mesures();
    DessineLibelleNavigation(m.textePage, RectPieceNavigation(strip, kNavLibellePage), active);
    DessineChampNombre(RectPieceNavigation(strip, kNavChampPage), PageNavigation(doc), NbPagesNavigation(doc),
                       m.nombrePage, active);
    DessineLibelleNavigation(m.texteMesure, RectPieceNavigation(strip, kNavLibelleMesure), active);
    DessineChampNombre(RectPieceNavigation(strip, kNavChampMesure), MesureNavigation(doc), NbMesuresNavigation(doc),
                       m.nombreMesure, active);
    // Noted inside the callback, so a strip too small to be drawn does not count as shown.
    NoteChiffresMontres(doc, true, true);
  });
}

void DessineChampPage(DocumentPartition* doc, bool active) {
  if (doc == nullptr || doc->kind != 0) return;
  DansPortDocument(doc, [&] {
    DansBarre(doc, [&](const Rect& strip) {
      DessineChampNombre(RectPieceNavigation(strip, kNavChampPage), PageNavigation(doc), NbPagesNavigation(doc),
                         Mesures().nombrePage, active);
      // Only the page numbers are noted, which leaves a pending change of the measure field to be
      // found.
      NoteChiffresMontres(doc, true, false);
    });
  });
}

void DessineChampMesure(DocumentPartition* doc, bool active) {
  if (doc == nullptr || doc->kind != 0) return;
  DansPortDocument(doc, [&] {
    DansBarre(doc, [&](const Rect& strip) {
      DessineChampNombre(RectPieceNavigation(strip, kNavChampMesure), MesureNavigation(doc), NbMesuresNavigation(doc),
                         Mesures().nombreMesure, active);
      NoteChiffresMontres(doc, false, true);
    });
  });
}

void ActualiseChampsNavigation(DocumentPartition* doc) {
  // Every pane of the window: an edit in one changes the numbers of the others.
  for (DocumentPartition* d = GetDocumentOfWindow(doc); d != nullptr; d = d->nextInGroup) {
    if (d->kind != 0 || d->window == nullptr || d->currentScore == nullptr) continue;
    // A copy, since drawing the page field reorders the table. Its measure numbers stay good for
    // the second test because that drawing does not touch them.
    const ChiffresNavigation m = Montres(d);
    if (m.page != PageNavigation(d) || m.pages != NbPagesNavigation(d)) DessineChampPage(d, Active(d));
    if (m.mesure != MesureNavigation(d) || m.mesures != NbMesuresNavigation(d)) DessineChampMesure(d, Active(d));
  }
}

void DessineBarreNavigationItem(DialogPtr window, int16_t item) {
  DocumentPartition* doc = GetDocumentOfWindow(window != nullptr ? &window->window : nullptr);
  int16_t n = item;
  // Turns the window's item number into the pane it belongs to and, in `n`, its number within that
  // pane.
  doc = GetVoletDeItem(doc, &n);
  if (doc != nullptr && n == 5) DansPortDocument(doc, [&] { DessineBarreNavigation(doc, Active(doc)); });
}

void RedessineBarreNavigation(DocumentPartition* doc) {
  if (doc == nullptr || doc->kind != 0 || doc->window == nullptr) return;
  // Drawn as active, without looking at the window's highlight.
  DansPortDocument(doc, [&] { DessineBarreNavigation(doc, true); });
}

void InvalideBarreNavigation(DocumentPartition* doc) {
  if (doc == nullptr || doc->window == nullptr) return;
  // Nothing is drawn here; the item is only marked, and the numbers are read when the strip is
  // next drawn.
  InvalItem(doc->window, static_cast<int16_t>(doc->itemBase + 5));
}
