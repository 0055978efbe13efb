/*
 * Shows the kinds of marks as a grid of icons, ten to a row, and applies the chosen kind to a
 * score object. A cell's row and column give an index, the current set turns the index into a
 * kind, and the kind decides how the icon is drawn. One palette exists at a time, held in
 * gPalette, and CreePaletteMarques must run before a selection can be read or set.
 * ChoisitTypeMarqueLigne works apart from the grid: it adds, replaces or removes a mark in an
 * object's list.
 */
#include "engine/dialoghelpers/PaletteMarques.h"

#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/instruments/Instruments.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/drawing/FichiersImages.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/instruments/Alterations.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/ReglagesMarquesUtilisateur.h"
#include "engine/score/Microtons.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

// Used both to turn a cell into an index and back, and to size the grid.
constexpr int16_t kColonnes = 10;

// The full set: the named kinds, then the microtonal identifiers in runs.
constexpr int16_t kNommes[] = {
    0,   99,  100, 43,  57,  58,  31,  32,  33, 34, 36, 37, 38, 39, 29, 30,  98, 51, 52, 53, 54, 35, 21, 49, 50,
    59,  60,  94,  40,  41,  3,   4,   5,   1,  2,  8,  9,  10, 11, 107, 108, 109, 13, 28, 6,  7,  12, 14, 15, 16,
    17,  18,  19,  20,  44,  105, 45,  46,  22, 23, 24, 25, 26, 27, 83, 84,  85, 86, 111, 87, 88, 89, 90, 91, 92,
    93,  112, 55,  56,  61,  62,  101, 102, 63, 64, 65, 66, 67, 68, 69, 70,  71, 72, 73, 74, 75, 76, 42, 95, 96,
    97,  103, 104, 106, 110};
// The order of the tables is the order of the cells, so moving an entry moves its icon.
constexpr int16_t kNbNommes = sizeof kNommes / sizeof kNommes[0];
struct Serie {
  int16_t premier, dernier;
};
constexpr Serie kSeries[] = {{1050, 1053}, {1100, 1101}, {1350, 1357}, {1200, 1229}, {1250, 1279}, {1300, 1315}};

constexpr int16_t kReglages[] = {0,  99, 43, 57, 58,  40, 41, 14, 15, 1353, 1354, 1351, 1355, 1350, 1357,
                                 22, 23, 24, 25, 26,  27, 83, 84, 85, 86,   111,  87,   88,   89,   90,
                                 91, 92, 93, 112, 55, 56, 42, 95, 96, 97,   103,  104,  106,  110};
constexpr int16_t kSilences[] = {0, 49, 50, 95, 99, 106, 110};

int16_t NbSerie() {
  int16_t n = 0;
  for (const Serie& s : kSeries) n = static_cast<int16_t>(n + s.dernier - s.premier + 1);
  return n;
}

// dialog and item are kept with the list so that SelectTypeMarque can rebuild the palette in place
// with another set.
struct EtatPalette {
  ListHandle liste = nullptr;
  int16_t jeu = kJeuMarquesComplet;
  DialogPtr dialog = nullptr;
  int16_t item = 0;
};
EtatPalette gPalette;
void ResetPalette() {
  if (gPalette.liste != nullptr) DisposeListe(&gPalette.liste);
  gPalette = EtatPalette{};
}
[[maybe_unused]] const bool kPaletteReset = RegisterStateReset(StateLayer::kEngine, ResetPalette);

// A highlight change redraws the whole cell rather than inverting it, because the icon's button
// background and position depend on the selection.
void DessineCellule(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t, ListHandle) {
  if (message != kListDraw && message != kListHilite) return;
  const Cell c = UnpackCell(cell);
  DessineCellulePaletteMarques(c.v * kColonnes + c.h, rect, selected);
}

void DessineItemPalette(DialogPtr d, int16_t) {
  if (gPalette.liste != nullptr) DessineListe(d, gPalette.liste);
}

void CouleurPalette(int16_t index) {
  RGBColor c;
  GetColorByIndex(index, &c);
  RGBForeColor(&c);
}

// A right-angled triangle of side s filled in a corner (top true: top-right, else bottom-right).
void TriangleCoin(const Rect* r, int16_t s, bool top) {
  // Each line is one pixel shorter than the one before, starting from the corner's edge: with s =
  // 8 the first covers 8 pixels and the last covers 1.
  for (int16_t i = 0; i < s; ++i) {
    const int16_t v = static_cast<int16_t>(top ? r->top + i : r->bottom - 1 - i);
    MoveTo(static_cast<int16_t>(r->right - s + i), v);
    LineTo(static_cast<int16_t>(r->right - 1), v);
  }
}

// Font size and shift of the drawing point (x right, y down) in units of t.
struct Placement {
  int16_t taille;
  int16_t dx, dy;
};
// Hand-set size and offset for each kind, so that glyphs with different baselines look centred.
// The values are multiplied by the icon scale: at 400 percent, kind 14 gets size 216 and a shift
// of -4, 8. Kinds not listed keep size 54 with no shift.
Placement PlacementIcone(int16_t k) {
  auto dans = [k](int16_t a, int16_t b) { return k >= a && k <= b; };
  if (dans(1, 5) || k == 7 || k == 9) return {54, -7, -2};
  if (k == 8 || k == 10) return {54, -7, 4};
  if (k == 12) return {54, -10, 0};
  if (k == 14) return {54, -1, 2};
  if (k == 15 || k == 19) return {54, -2, 4};
  if (dans(16, 18) || dans(22, 27) || dans(83, 93) || k == 111 || k == 112) return {54, -2, -2};
  if (k == 45 || k == 46 || k == 49 || k == 50) return {64, 0, 2};
  if (k == 71 || k == 72) return {64, 0, 0};
  if (k == 96 || k == 97) return {54, -4, 2};
  if (k == 98) return {54, 0, -8};
  if (k == 99) return {54, -11, 2};
  if (k == 100) return {54, -20, 2};
  if (k == 101) return {108, -2, 4};
  if (k == 102) return {108, -2, -4};
  if (dans(107, 109)) return {54, 0, 4};
  if (k == 110) return {54, -8, 4};
  return {54, 0, 0};
}

void Glyphe(int16_t code, float taille, int16_t h, int16_t v) {
  SetTextFontSize(kNumeroPoliceMusicale, taille);
  MoveTo(h, v);
  DessineCaractereJeu(code);
}

}  // namespace

int16_t NbTypesMarques() { return static_cast<int16_t>(kNbNommes + NbSerie()); }

// Walks the named kinds, then each run in turn, taking off the length of those passed. Index 110
// is 5 past the 105 named kinds; the first run uses 4, leaving 1 in the second, which gives 1101.
// Past the end, the result is -1.
int16_t GetTypeMarqueIndex(int32_t i) {
  if (i < 0) return -1;
  if (i < kNbNommes) return kNommes[i];
  i -= kNbNommes;
  for (const Serie& s : kSeries) {
    if (i <= s.dernier - s.premier) return static_cast<int16_t>(s.premier + i);
    i -= s.dernier - s.premier + 1;
  }
  return -1;
}

int16_t NbTypesJeuMarques(int16_t jeu) {
  if (jeu == kJeuMarquesReglages) return static_cast<int16_t>(sizeof kReglages / sizeof kReglages[0]);
  if (jeu == kJeuMarquesSilences) return static_cast<int16_t>(sizeof kSilences / sizeof kSilences[0]);
  return NbTypesMarques();
}

int16_t GetTypeJeuMarques(int16_t jeu, int32_t i) {
  // This also covers the blank cells that fill up the last row of the grid. A set that is neither
  // of the two short ones is read as the full one.
  if (i < 0 || i >= NbTypesJeuMarques(jeu)) return -1;
  if (jeu == kJeuMarquesReglages) return kReglages[i];
  if (jeu == kJeuMarquesSilences) return kSilences[i];
  return GetTypeMarqueIndex(i);
}

// The settings mode comes first, whatever the object is. A rest gets the short set only while the
// general setting does not allow all effects on rests.
int16_t JeuMarquesPour(bool modeReglages, bool silence) {
  if (modeReglages) return kJeuMarquesReglages;
  if (silence && ReglagesGeneraux().AllEffectsOnRests == 0) return kJeuMarquesSilences;
  return kJeuMarquesComplet;
}

// Replaces the existing palette if there is one. The returned handle belongs to gPalette, so it is
// released through DetruitPaletteMarques and not by the caller.
ListHandle CreePaletteMarques(DialogPtr dialog, int16_t item, int16_t jeu) {
  DetruitPaletteMarques();
  ListHandle l = CreeListeItem(dialog, item, DessineItemPalette, DessineCellule, nullptr, nullptr, nullptr);
  if (l == nullptr) return nullptr;
  Rect r;
  GetItemRect(dialog, item, &r);
  // Square cells, with 16 pixels of the width left over: an item 336 wide gives cells of 32.
  const int16_t cote = static_cast<int16_t>((r.right - r.left - 16) / kColonnes);
  LSetDrawingMode(false, l);
  LCellSize(Point{cote, cote}, l);
  LAddColumn(kColonnes - 1, 1, l);
  const int16_t n = NbTypesJeuMarques(jeu);
  // Rounded up to whole rows: the full set's 195 kinds need (195 + 9) / 10 = 20 rows, the last one
  // half empty.
  LAddRow(static_cast<int16_t>((n + kColonnes - 1) / kColonnes), 0, l);
  LSetDrawingMode(true, l);
  gPalette.liste = l;
  gPalette.jeu = jeu;
  gPalette.dialog = dialog;
  gPalette.item = item;
  return l;
}

void DetruitPaletteMarques() {
  if (gPalette.liste != nullptr) DisposeListe(&gPalette.liste);
  gPalette = EtatPalette{};
}

ListHandle GetPaletteMarques() { return gPalette.liste; }
int16_t GetJeuPaletteMarques() { return gPalette.jeu; }

int16_t GetTypeMarqueCellule(int32_t cell) { return GetTypeJeuMarques(gPalette.jeu, cell); }

// The kind in the first selected cell, for example index 23 for row 2, column 3. It is -1 without
// a palette or selection, and also when a blank cell is selected.
int16_t GetTypeMarqueChoisi() {
  if (gPalette.liste == nullptr) return -1;
  Cell c{0, 0};
  if (!LGetSelect(true, &c, gPalette.liste)) return -1;
  return GetTypeMarqueCellule(c.v * kColonnes + c.h);
}

void SelectTypeMarque(int16_t kind) {
  ListHandle l = gPalette.liste;
  if (l == nullptr) return;
  Cell c{0, 0};
  // Clears every selected cell first, so that only the new kind ends up selected. LNextCell moves
  // past the cell just cleared, and the loop stops at the last cell.
  while (LGetSelect(true, &c, l)) {
    LSetSelect(false, PackCell(c), l);
    if (!LNextCell(true, true, &c, l)) break;
  }
  for (int16_t i = 0, n = NbTypesJeuMarques(gPalette.jeu); i < n; ++i) {
    if (GetTypeJeuMarques(gPalette.jeu, i) != kind) continue;
    const uint32_t cell = PackCell(Cell{static_cast<int16_t>(i / kColonnes), static_cast<int16_t>(i % kColonnes)});
    LSetSelect(true, cell, l);
    LAutoScroll(l);
    return;
  }
  // A rest may already carry a mark outside its short set. The palette is then rebuilt with the
  // full set and the search repeated; it goes no deeper, as the set is no longer the short one.
  // The list handle changes here, so callers should get it again with GetPaletteMarques.
  if (gPalette.jeu == kJeuMarquesSilences && gPalette.dialog != nullptr) {
    CreePaletteMarques(gPalette.dialog, gPalette.item, kJeuMarquesComplet);
    SelectTypeMarque(kind);
  }
}

bool ClicPaletteMarques(Point where, uint16_t modifiers) {
  return gPalette.liste != nullptr && LClick(where, modifiers, gPalette.liste);
}

void DessineCellulePaletteMarques(int32_t index, const Rect* r, bool selected) {
  if (r == nullptr) return;
  EraseRect(r);
  if (index >= 0 && index < NbTypesJeuMarques(gPalette.jeu))
    DessineIconeMarque(GetTypeJeuMarques(gPalette.jeu, index), r, selected, true, true, 100);
}

// Draws the icon four times too large offscreen and copies it down to r, which smooths its edges:
// a 32-pixel cell is drawn at 128 with the percentage multiplied by 4. If the offscreen cannot be
// made, nothing is drawn.
void DessineIconeMarque(int16_t kind, const Rect* r, bool selected, bool corners, bool background,
                        int16_t sizePercent) {
  if (r == nullptr || r->right <= r->left || r->bottom <= r->top) return;
  const int16_t l = static_cast<int16_t>(4 * (r->right - r->left)), h = static_cast<int16_t>(4 * (r->bottom - r->top));
  PortRecord* port = NouvelOffscreen(l, h, 32);
  if (port == nullptr) return;
  const int16_t resolution = GetZoomResolution();
  PortRecord* avant = CurrentPort();
  SetPort(port);
  const Rect grand{0, 0, h, l};
  CouleurPalette(30);
  PaintRect(&grand);
  DessineMarqueIcone(kind, &grand, selected, corners, background, static_cast<int16_t>(4 * sizePercent));
  SetPort(avant);
  SetZoomResolution(resolution);
  CopieOffscreenDansRect(port, r);
  DisposeOffscreenPort(port);
}

// Draws the icon straight into the current port, with its sizes and offsets scaled by sizePercent.
// The pen colours and the zoom resolution are put back at the end, since the mark drawing code
// uses both.
void DessineMarqueIcone(int16_t kind, const Rect* r, bool selected, bool corners, bool background,
                        int16_t sizePercent) {
  if (r == nullptr) return;
  const float t = sizePercent / 100.0f;
  auto T = [t](float v) { return static_cast<int16_t>(v * t); };
  RGBColor avantPlume, avantFond;
  GetForeColor(&avantPlume);
  GetBackColor(&avantFond);
  int16_t cx = static_cast<int16_t>((r->left + r->right) / 2), cy = static_cast<int16_t>((r->top + r->bottom) / 2);
  if (background) {
    DessineFondBouton(r, selected);
    // A selected icon moves 2 units right and down, like the face of a pressed button.
    if (selected) cx = static_cast<int16_t>(cx + T(2)), cy = static_cast<int16_t>(cy + T(2));
  }
  // The mark drawing depends on the zoom resolution; fixing it makes the icon the same at any zoom
  // of the score.
  const int16_t resolution = SetZoomResolution(72);
  if (kind >= 31 && kind <= 34) {
    ForeColor(kBlackColor);
    const int16_t x = static_cast<int16_t>(cx - T(7)), y = static_cast<int16_t>(cy + T(2));
    Glyphe(96, 64 * t, x, y);
    Glyphe(96, 64 * t, x, y);
    // Kinds 31 to 34 share a base glyph, and all but 31 add a second one to its right: kind 33
    // takes entry 2, glyph 35.
    const int16_t suite[] = {0, 98, 35, 110};
    if (kind > 31) Glyphe(suite[kind - 31], 54 * t, static_cast<int16_t>(x + T(12)), y);
  } else {
    MarqueRecord m{};
    m.Type = kind;
    m.police = 3;
    // Size is a single byte, so it is held at 255 instead of wrapping for large scales; at 400
    // percent it is 40.
    m.Size = static_cast<uint8_t>(10 * t > 255 ? 255 : 10 * t);
    m.Color = 254;
    const char* texte = kind == 99 ? "Txt" : kind == 100 ? "|Txt" : kind == 112 ? "?" : nullptr;
    if (texte != nullptr) std::strcpy(m.zone.texte, texte);
    Placement p = PlacementIcone(kind);
    float dx = p.dx * t, dy = p.dy * t;
    if (kind == 98) m.Size = 255;
    if (kind == 110) {
      m.zone.p.paire[0] = T(7);
      m.zone.p.paire[1] = T(-6);
    }
    // A microtonal kind is its accidental's number plus 1000, so 1053 asks for accidental 53. It
    // is centred by moving left half its width, which replaces the offset from PlacementIcone.
    if (IsIdMicrotonal(kind)) {
      dx = -LargeurAlteration(kind - 1000) / 2 * t;
      dy = static_cast<float>(DecalageVerticalAlteration(kind - 1000)) * t;
    }
    SetTextFontSize(kNumeroPoliceMusicale, p.taille * t);
    MoveTo(static_cast<int16_t>(cx + dx), static_cast<int16_t>(cy + dy));
    DessineMarqueTablature(nullptr, nullptr, 0, &m);
  }
  SetZoomResolution(resolution);
  if (corners) {
    const int16_t s = T(8);
    if (EstMarqueActivable(kind)) {
      CouleurPalette(18);
      TriangleCoin(r, s, true);
    }
    if (kind >= 1 && kind <= 11) {
      CouleurPalette(235);
      TriangleCoin(r, s, false);
    }
  }
  PenNormal();
  RGBForeColor(&avantPlume);
  RGBBackColor(&avantFond);
}

int16_t ToujoursVrai(int16_t) { return 1; }

// Applies a kind to one row of an object's mark list and returns the row to select afterwards. A
// row past the end adds a mark if kind is at least 1; on an existing row, 0 removes the mark and a
// negative or unchanged kind does nothing. Each change ends with RecalculeFlagsObjet, so that the
// object's flags match its marks.
int32_t ChoisitTypeMarqueLigne(ObjetPortee* o, EvenementRecord* events, int32_t n, int32_t count,
                               int32_t row, int16_t kind) {
  if (o == nullptr) return row;
  const int32_t nb = NbMarques(o->marques);
  if (row >= nb) {
    if (kind < 1) return nb;
    const int32_t i = AjouteMarqueSlot(o, kind);
    // When no slot is free the object is left as it was, and the row after the last mark stays
    // selected.
    if (i < 0) return nb;
    AppliqueMarqueObjet(o, events, n, count, kind);
    AppliqueReglageUtilisateurMarque(o, kind);
    RecalculeFlagsObjet(o);
    return i;
  }
  MarqueRecord* m = GetMarqueListe(o->marques, row);
  if (m == nullptr || m->Type == kind || kind < 0) return row;
  // Read before the removal or change, since the old kind is needed to undo its effect on the
  // events and m may not outlive the entry.
  const int16_t ancien = m->Type;
  if (kind == 0) {
    SupprimeMarqueListe(nullptr, o->marques, row);
    if (events != nullptr) RetablitJeuSansMarque(events, n, count, ancien);
    RecalculeFlagsObjet(o);
    return row;
  }
  // The old mark's effect on playing is undone before the new one is applied; otherwise both would
  // add up on the same events. Without events there is nothing to undo.
  if (events != nullptr) RetablitJeuSansMarque(events, n, count, ancien);
  m->Type = kind;
  m->IsPlayed = EstMarqueActivable(kind) ? 1 : 0;
  AppliqueMarqueObjet(o, events, n, count, kind);
  AppliqueReglageUtilisateurMarque(o, kind);
  RecalculeFlagsObjet(o);
  return row;
}
