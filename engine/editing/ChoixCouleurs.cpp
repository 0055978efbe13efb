/*
 * Lets the user pick a colour from a pop-up grid of palette cells or through the toolkit's colour
 * picker, and paints the swatch that shows a colour in a dialog. The palette picks are stacked: a
 * packed colour is turned into RGB, the RGB colour into a palette index, and the grid runs its own
 * mouse loop on that index. The pick then travels back through the same steps. On this grid path
 * the caller's values are written only after a pick, so a cancelled one leaves them as they were.
 */
#include "engine/editing/ChoixCouleurs.h"

#include <cstdio>

#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/language/Messages.h"
#include "engine/playback/Lecteur.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/colorpicker/IxelColorPicker.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kColonnesGrille = 32;
constexpr uint8_t kMotifGris[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

struct GeometrieGrille {
  int16_t cellule;  // side of a cell in pixels
  int16_t cellules;  // number of cells
};

// An empty short list still gives one cell, so the window never has zero width and cell 0 can be
// picked.
GeometrieGrille Geometrie(int16_t mode) {
  if (mode == kGrillePaletteCourte) {
    const int16_t n = NbCouleursListePalette();
    return {20, static_cast<int16_t>(n > 0 ? n : 1)};
  }
  return {10, 256};
}

// Cells run left to right, 32 to a row, and the Rect is filled as top, left, bottom, right. With
// 10-pixel cells, cell 35 is column 3 of row 1, which gives {10, 30, 20, 40}.
Rect RectCellule(const GeometrieGrille& g, int16_t i) {
  const int16_t h = static_cast<int16_t>((i % kColonnesGrille) * g.cellule);
  const int16_t v = static_cast<int16_t>((i / kColonnesGrille) * g.cellule);
  return Rect{v, h, static_cast<int16_t>(v + g.cellule), static_cast<int16_t>(h + g.cellule)};
}

// The value a cell stands for: in the short palette cell i is entry i - 1 of the list.
int16_t ValeurCellule(int16_t mode, int16_t i) {
  if (mode != kGrillePaletteCourte || i == 0) return i;
  return GetCouleurListePalette(static_cast<int16_t>(i - 1));
}

// Keeps the rectangle on the screen: right, then left, then bottom, then top.
void GardeSurEcran(Rect* r, const Rect& ecran) {
  // When the rectangle is larger than the screen the later test of each pair wins, so the left and
  // top edges stay visible and the excess runs off the right or the bottom.
  if (r->right > ecran.right) OffsetRect(r, static_cast<int16_t>(ecran.right - r->right), 0);
  if (r->left < ecran.left) OffsetRect(r, static_cast<int16_t>(ecran.left - r->left), 0);
  if (r->bottom > ecran.bottom) OffsetRect(r, 0, static_cast<int16_t>(ecran.bottom - r->bottom));
  if (r->top < ecran.top) OffsetRect(r, 0, static_cast<int16_t>(ecran.top - r->top));
}

void DessineGrille(int16_t mode, const GeometrieGrille& g, int16_t valeur) {
  for (int16_t i = 0; i < g.cellules; ++i) {
    Rect r = RectCellule(g, i);
    // The inset keeps a one-pixel border free around each cell. InverseCadre draws there, so
    // following the mouse disturbs neither the colour nor the mark of the current value.
    InsetRect(&r, 1, 1);
    const int16_t v = ValeurCellule(mode, i);
    if (i == 0) {
      ForeColor(kBlackColor);
      FillRect(&r, kMotifGris);
    } else {
      // Painted in the cell's colour: erasing would take the window's own background.
      RGBColor c;
      GetPaletteColor(v, &c);
      RGBForeColor(&c);
      PaintRect(&r);
    }
    // Cell 0 carries the mark for -1 as well as for 0.
    if ((i == 0 && valeur == -1) || v == valeur) {
      ForeColor(kBlackColor);
      FrameRect(&r);
    }
  }
  ForeColor(kBlackColor);
  BackColor(kWhiteColor);
}

// The cell under a point of the grid window, -1 for none.
int16_t CelluleSous(const GeometrieGrille& g, Point p, const Rect& fenetre) {
  const int16_t largeur = static_cast<int16_t>(fenetre.right - fenetre.left);
  const int16_t hauteur = static_cast<int16_t>(fenetre.bottom - fenetre.top);
  // Points outside are refused before the division, which rounds toward zero: with 10-pixel cells,
  // h = -5 would otherwise count as column 0.
  if (p.h < 0 || p.v < 0 || p.h >= largeur || p.v >= hauteur) return -1;
  const int32_t c = (p.v / g.cellule) * kColonnesGrille + p.h / g.cellule;
  return c >= 256 ? -1 : static_cast<int16_t>(c);
}

// Drawn in exclusive-or, so a second call on the same cell removes the frame; calls must therefore
// come in pairs. A negative cell draws nothing, which lets the mouse loop pass "no cell" without a
// test.
void InverseCadre(const GeometrieGrille& g, int16_t cellule) {
  if (cellule < 0) return;
  const Rect r = RectCellule(g, cellule);
  PenMode(kModePatXor);
  FrameRect(&r);
  PenNormal();
}

// The mouse in global coordinates.
Point SourisGlobale() {
  Point p{};
  GetMouse(&p);
  LocalToGlobal(&p);
  return p;
}

}  // namespace

bool PopupGrilleChoix(int16_t mode, int16_t* value) {
  if (value == nullptr) return false;
  GrafPtr ancien = nullptr;
  GetPort(&ancien);
  const Point souris = SourisGlobale();
  const GeometrieGrille g = Geometrie(mode);
  Rect r{souris.v, souris.h, souris.v, souris.h};
  if (mode == kGrillePaletteCourte) {
    r.right = static_cast<int16_t>(r.left + g.cellules * g.cellule);
    r.bottom = static_cast<int16_t>(r.top + g.cellule);
  } else {
    r.right = static_cast<int16_t>(r.left + kColonnesGrille * g.cellule);
    r.bottom = static_cast<int16_t>(r.top + 8 * g.cellule);
    // Shifts the grid so that the current cell's corner falls on the mouse. Value 70 is column 6
    // of row 2, so the window moves 60 pixels left and 20 up. Values 0 and -1 need no shift, and
    // the screen limit applied below may move the window again.
    if (*value > 0 && *value < 256)
      OffsetRect(&r, static_cast<int16_t>(-(*value % kColonnesGrille) * g.cellule),
                 static_cast<int16_t>(-(*value / kColonnesGrille) * g.cellule));
  }
  Rect ecran;
  GetScreenRectAt(souris.h, souris.v, &ecran);
  GardeSurEcran(&r, ecran);
  IxelDrawLogAppend("GrilleCouleurs %d %d %d %d", r.left, r.top, r.right, r.bottom);

  WindowPtr w = NewCWindow(nullptr, &r, "", false, 2, kInFront, false, nullptr);
  if (w == nullptr) {
    SetPort(ancien);
    return false;
  }
  IxelShowWindow(w);
  // From here drawing and mouse points are local to the window, which CelluleSous relies on; the
  // caller's port comes back on each way out.
  SetPort(&w->port);
  DessineGrille(mode, g, *value);

  int16_t cellule = -1;
  Point p{};
  while (StillDownWait(&p)) {
    const int16_t sous = CelluleSous(g, p, r);
    if (sous != cellule) {
      InverseCadre(g, cellule);
      cellule = sous;
      InverseCadre(g, cellule);
    }
    // The loop keeps control until the button changes, so playback has to be served from inside
    // it.
    IdleLecture();
  }
  DisposeWindow(w);
  SetPort(ancien);
  // The cell last followed is the answer; leaving the grid before the end gives -1, and *value is
  // then not touched.
  if (cellule < 0 || cellule >= g.cellules) return false;
  *value = ValeurCellule(mode, cellule);
  return true;
}

bool ChoisitCouleurPalette(RGBColor* color, uint8_t* noColour) {
  if (color == nullptr) return false;
  int16_t v = FindPaletteIndex(color);
  if (!PopupGrilleChoix(kGrillePalette, &v)) return false;
  // Cell 0 also writes a colour, that of index 0, so only noColour tells it from an ordinary pick.
  GetColorByIndex(v, color);
  if (noColour != nullptr) *noColour = v == 0 ? 1 : 0;
  return true;
}

bool ChoisitCouleurPaletteCompacte(uint32_t* packed) {
  if (packed == nullptr) return false;
  RGBColor c;
  PackedToRGBColor(*packed, &c);
  if (!ChoisitCouleurPalette(&c, nullptr)) return false;
  *packed = RGBColorToRGB24(&c);
  return true;
}

void DessineCaseChoix(DialogPtr dialog, int16_t item, const RGBColor* color) {
  if (dialog == nullptr || color == nullptr) return;
  Rect r;
  GetItemRect(dialog, item, &r);
  // The foreground colour belongs to the caller's drawing and is put back after the frame, which
  // needs black.
  RGBColor avant;
  GetForeColor(&avant);
  RGBForeColor(color);
  PaintRect(&r);
  ForeColor(kBlackColor);
  DessineCadreCreux(&r);
  RGBForeColor(&avant);
}

int16_t ChoisitCouleurRGB(RGBColor* color) {
  if (color == nullptr) return kColorPickerCancel;
  return IxelColorPicker(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, color);
}

bool ChoisitCouleurSouris(const char* prompt, OptionCouleur* option) {
  if (option == nullptr) return false;
  const Point souris = SourisGlobale();
  // The picker works on a copy, so the option changes only once the answer is known.
  RGBColor c = option->color;
  // The messages share one buffer (the prompt may be one of them): each is copied first.
  char titre[kTailleTamponChaine], choisir[kTailleTamponChaine], aucune[kTailleTamponChaine];
  std::snprintf(titre, sizeof titre, "%s", prompt != nullptr ? prompt : GetChaineMessage(524));
  std::snprintf(choisir, sizeof choisir, "%s", GetChaineMessage(525));
  std::snprintf(aucune, sizeof aucune, "%s", GetChaineMessage(249));
  const int16_t r = IxelColorPicker(&souris, titre, choisir, nullptr, aucune, nullptr, 0, &c);
  // Every answer but OK clears the option. The return value is a separate matter: it can be true
  // with the option cleared, so callers read option->enabled to know whether a colour was chosen.
  if (r == kColorPickerOK) {
    option->enabled = 1;
    option->color = c;
  } else {
    option->enabled = 0;
    option->color = RGBColor{0, 0, 0};
  }
  return r > 0;
}
