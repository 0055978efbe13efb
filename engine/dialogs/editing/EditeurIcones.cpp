/*
 * Lets the user repaint an indexed picture in a modal dialog, working on a private copy of palette
 * indexes so that the caller's table and pixels change only on OK. EditeIconeIndexee fills the
 * shared state gIcone, converts the picture with PrepareIconeIndexee, runs the dialog loop, then
 * writes back through RendIconeIndexee before the copy is freed. The drawing procedures receive
 * just a dialog and an item number, so they take size, pixels and chosen colour from gIcone, which
 * allows one open editor at a time. The hit tests and pixel transformations work on their
 * arguments alone and can be called without a dialog.
 */
#include "engine/dialogs/editing/EditeurIcones.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/FichiersImages.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelThemeBrushes.h"

namespace {

// Items 7 to 11 must stay consecutive and in this order: the loop that registers DessineCaseIcone,
// the redraw test after a click and the icon number of each button all count from kItemRemplit.
constexpr int16_t kItemOK = 1, kItemAnnuler = 2, kItemGrille = 3, kItemPalette = 4, kItemCourante = 5,
                  kItemApercu = 6, kItemRemplit = 7, kItemMiroir = 8, kItemRetourne = 9, kItemDecale = 10,
                  kItemImporte = 11;
// kPas is the pitch of both the enlarged grid and the palette, shared by drawing and hit testing,
// so a change moves both together.
constexpr int16_t kPremiereIcone = 11000, kPas = 7, kColonnesPalette = 8;
constexpr int32_t kNoir = 33, kBlanc = 30;
constexpr uint32_t kTicksDecalage = 5;
constexpr int16_t kCurseurPipette = 50, kCurseurCrayon = 8, kCurseurFleche = 40;

// State of the open editor. travail holds largeur x hauteur bytes, row by row, and belongs to this
// structure until ResetIcone frees it.
struct EtatEditeurIcone {
  int16_t largeur = 0, hauteur = 0;
  Handle travail = nullptr;  // 'icoe': palette indexes
  // Colour table for the preview alone, four bytes an entry like the caller's table; filled once
  // at opening, since the palette indexes in travail keep their meaning during the edit.
  uint8_t apercu[256 * 4] = {};
  // Chosen colour, 0 to 255; it starts again at 1 at each opening because ResetIcone restores the
  // defaults.
  int16_t courante = 1;
};
EtatEditeurIcone gIcone;
// The handle has to go before the assignment, which overwrites the only pointer to it.
void ResetIcone() {
  IxelDisposeHandle(gIcone.travail);
  gIcone = EtatEditeurIcone{};
}
// The variable exists for its initialiser, which registers ResetIcone when the program's static
// objects are built.
[[maybe_unused]] const bool kIconeReset = RegisterStateReset(StateLayer::kEngine, ResetIcone);

// Null while no editor is open; the grid and preview procedures test for it, the editing steps run
// only after the allocation succeeded.
uint8_t* Pixels() { return gIcone.travail ? reinterpret_cast<uint8_t*>(*gIcone.travail) : nullptr; }
int32_t Nombre() { return static_cast<int32_t>(gIcone.largeur) * gIcone.hauteur; }

// Index 0 shows as entry 255 throughout the editor.
RGBColor CouleurPalette(int16_t i) {
  RGBColor c{};
  GetPaletteColor(i == 0 ? 255 : i, &c);
  return c;
}
RGBColor CouleurGrille(int16_t i) {
  RGBColor c{};
  GetColorByIndex(i == 0 ? 255 : i, &c);
  return c;
}

// Peint and CadreBlanc leave their own colours in the port, so drawing code ends with this call to
// keep them from leaking into the next item drawn.
void CouleursNormales() {
  ForeColor(kNoir);
  BackColor(GetThemeBackColorConst());
}

void Peint(const Rect* r, const RGBColor& c) {
  RGBForeColor(&c);
  PaintRect(r);
}

Rect RectItem(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  return r;
}

// Frames the rectangle in black and erases its inside to white; r becomes the inside.
void CadreBlanc(Rect* r) {
  ForeColor(kNoir);
  FrameRect(r);
  InsetRect(r, 1, 1);
  BackColor(kBlanc);
  EraseRect(r);
}

// Paints 6 of the 7 pixels of a cell's pitch, leaving a one-pixel line of the grey background as
// grid. Cell x 2, y 1 covers 14 to 20 across and 7 to 13 down from the grid's corner.
void DessinePixel(const Rect& grille, int16_t x, int16_t y) {
  const Rect carre{static_cast<int16_t>(grille.top + kPas * y), static_cast<int16_t>(grille.left + kPas * x),
                   static_cast<int16_t>(grille.top + kPas * y + 6), static_cast<int16_t>(grille.left + kPas * x + 6)};
  Peint(&carre, CouleurGrille(Pixels()[y * gIcone.largeur + x]));
}

// The old cell is unmarked first: neighbouring palette cells share a border, so its white frame
// drawn last would wipe one side of the new black frame.
void ChangeCourante(DialogPtr d, int16_t n) {
  DessineCasePalette(d, gIcone.courante, false);
  gIcone.courante = n;
  DessineCasePalette(d, n, true);
  DessineItemDialogue(d, kItemCourante);
}

// Painting or, with Command, picking the colour of the cells the mouse goes over.
void Peinture(DialogPtr d) {
  const Rect grille = RectItem(d, kItemGrille);
  Point p{};
  GetMouse(&p);
  // Read once at the press, so pressing or releasing Command during the drag does not switch
  // between picking and painting.
  const bool prend = (GetCurrentKeyModifiers() & cmdKey) != 0;
  int32_t derniere = -1;
  do {
    const int32_t n = CelluleGrilleIcone(&grille, p, gIcone.largeur, gIcone.hauteur);
    // In a do-while, continue still evaluates the condition, so p is refreshed even when the mouse
    // is outside or has not left the last cell handled.
    if (n < 0 || n == derniere) continue;
    derniere = n;
    uint8_t& pixel = Pixels()[n];
    if (prend) {
      if (pixel != gIcone.courante) ChangeCourante(d, pixel);
    } else {
      pixel = static_cast<uint8_t>(gIcone.courante);
      DessinePixel(grille, static_cast<int16_t>(n % gIcone.largeur), static_cast<int16_t>(n / gIcone.largeur));
      CouleursNormales();
      DessineItemDialogue(d, kItemApercu);
    }
  } while (StillDownWait(&p));
}

// The scroll button: the part under the click, repeated every 5 ticks while held.
void Decalage(DialogPtr d) {
  const Rect bouton = RectItem(d, kItemDecale);
  Point p{};
  GetMouse(&p);
  const int16_t dx = SensDecalage(static_cast<int16_t>(p.h - bouton.left));
  const int16_t dy = SensDecalage(static_cast<int16_t>(p.v - bouton.top));
  // Zero lets the first pass shift at once, so a short click moves the picture by one pixel; later
  // passes wait for their tick.
  uint32_t suivant = 0;
  do {
    if (TickCount() < suivant) continue;
    suivant = TickCount() + kTicksDecalage;
    DecaleIcone(Pixels(), gIcone.largeur, gIcone.hauteur, dx, dy);
    // Only the grid follows the scrolling live; the preview is redrawn by EditeIconeIndexee once
    // the button is released.
    DessineItemDialogue(d, kItemGrille);
  } while (StillDownWait(&p));
}

void Importe() {
  PicHandle image = nullptr;
  if (!ChoisitImageFichier(&image) || image == nullptr) return;
  // The result is not needed: when the import fails the working pixels are untouched, and the
  // picture is released either way.
  ImporteImageIcone(image, gIcone.largeur, gIcone.hauteur, Pixels());
  KillPicture(image);
}

// The pencil or pipette follows the Command key as it is now, over the whole grid item, even where
// a picture smaller than the item has no cells.
void MetCurseur(DialogPtr d) {
  Point p{};
  GetMouse(&p);
  const Rect grille = RectItem(d, kItemGrille);
  if (!PtInRect(p, &grille)) SetCurseurNum(kCurseurFleche);
  else SetCurseurNum((GetCurrentKeyModifiers() & cmdKey) != 0 ? kCurseurPipette : kCurseurCrayon);
}

}  // namespace

// Builds a 256-entry translation first, so the colour search runs once per table entry instead of
// once per pixel. With entry 5 used and its colour nearest to palette index 40, each pixel 5
// becomes 40.
void PrepareIconeIndexee(const uint8_t* table, const uint8_t* pixels, int32_t count, uint8_t* work) {
  uint8_t vers[256];
  for (int32_t m = 0; m < 256; ++m) {
    vers[m] = static_cast<uint8_t>(m);
    if (table[4 * m + 3] == 0) continue;
    const RGBColor c{static_cast<uint16_t>(table[4 * m] << 8), static_cast<uint16_t>(table[4 * m + 1] << 8),
                     static_cast<uint16_t>(table[4 * m + 2] << 8)};
    vers[m] = static_cast<uint8_t>(RGBToIndex(&c));
  }
  for (int32_t i = 0; i < count; ++i) work[i] = vers[pixels[i]];
}

// Pixels and table slots share the same numbers on return: a pixel 40 writes palette colour 40
// into entry 40 and marks it used. Entries that no pixel refers to keep their old colour and flag.
void RendIconeIndexee(const uint8_t* work, int32_t count, uint8_t* table, uint8_t* pixels) {
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t v = work[i];
    // An entry the pixels use takes its palette colour even when it was used before, which
    // would otherwise show the pixel in that older colour.
    const RGBColor c = CouleurPalette(v);
    table[4 * v] = static_cast<uint8_t>(c.red >> 8);
    table[4 * v + 1] = static_cast<uint8_t>(c.green >> 8);
    table[4 * v + 2] = static_cast<uint8_t>(c.blue >> 8);
    table[4 * v + 3] = 1;
    pixels[i] = v;
  }
}

void RemplitIcone(uint8_t* pixels, int16_t width, int16_t height, uint8_t colour) {
  // The clamp makes a negative height fill nothing; converted to size_t directly it would become a
  // huge length.
  std::memset(pixels, colour, static_cast<size_t>(width) * static_cast<size_t>(std::max<int16_t>(height, 0)));
}

void MiroirIcone(uint8_t* pixels, int16_t width, int16_t height) {
  for (int32_t y = 0; y < height; ++y) std::reverse(pixels + y * width, pixels + (y + 1) * width);
}

void RetourneIcone(uint8_t* pixels, int16_t width, int16_t height) {
  // Stopping at half the height matters, as going on would swap the rows back. With 5 rows, 0 and
  // 4 then 1 and 3 change places and row 2 stays.
  for (int32_t y = 0; y < height / 2; ++y)
    std::swap_ranges(pixels + y * width, pixels + (y + 1) * width, pixels + (height - 1 - y) * width);
}

// Pixels pushed off one side come back on the other, so nothing is lost: a row 1 2 3 4 moved left
// becomes 2 3 4 1. Both directions may apply in one call, giving a diagonal step.
void DecaleIcone(uint8_t* pixels, int16_t width, int16_t height, int16_t dx, int16_t dy) {
  if (width <= 0 || height <= 0) return;
  for (int32_t y = 0; y < height && dx != 0; ++y) {
    uint8_t* ligne = pixels + y * width;
    if (dx < 0) std::rotate(ligne, ligne + 1, ligne + width);
    else std::rotate(ligne, ligne + width - 1, ligne + width);
  }
  // The picture is one contiguous block, so rotating it by a full width moves whole rows up or
  // down.
  const int32_t total = static_cast<int32_t>(width) * height;
  if (dy < 0) std::rotate(pixels, pixels + width, pixels + total);
  else if (dy > 0) std::rotate(pixels, pixels + total - width, pixels + total);
}

// Serves both axes: offsets 12 to 20 form the neutral middle band, so a click at (5, 15) moves
// left only and one at (5, 25) left and down.
int16_t SensDecalage(int16_t offset) { return offset <= 11 ? -1 : offset > 20 ? 1 : 0; }

int32_t CelluleGrilleIcone(const Rect* grid, Point p, int16_t width, int16_t height) {
  // Left of or above the grid is outside (a truncated division would give cell 0).
  if (p.h < grid->left || p.v < grid->top) return -1;
  // The separating line after a cell counts as part of it. With width 32, an offset of 15 across
  // and 8 down gives x 2, y 1 and so cell 34.
  const int32_t x = (p.h - grid->left) / kPas, y = (p.v - grid->top) / kPas;
  if (x >= width || y >= height) return -1;
  return y * width + x;
}

int16_t CellulePaletteIcone(const Rect* palette, Point p) {
  // The 3-pixel margin matches the one in DessineCasePalette. An offset of 20 across and 13 down
  // leaves 17 and 10, column 2 of row 1, index 10.
  const int32_t h = p.h - palette->left - 3, v = p.v - palette->top - 3;
  // A click right of the eighth column would otherwise take a cell of the next row.
  if (h < 0 || v < 0 || h / kPas >= kColonnesPalette) return -1;
  const int32_t n = h / kPas + v / kPas * kColonnesPalette;
  // Rejects clicks below the last row: 256 colours in 8 columns fill 32 rows.
  return n <= 255 ? static_cast<int16_t>(n) : -1;
}

bool ImporteImageIcone(PicHandle picture, int16_t width, int16_t height, uint8_t* work) {
  const Rect r{0, 0, height, width};
  PortRecord* port = PictureVersOffscreen(picture, &r);
  if (port == nullptr) return false;
  Rect bornes{};
  int32_t octetsLigne = 0;
  int16_t profondeur = 0;
  const auto* base = reinterpret_cast<const uint8_t*>(GetPortPixels(port, &bornes, &octetsLigne, &profondeur));
  // The loop reads four bytes a pixel, so another depth is refused and work stays unchanged.
  const bool ok = base != nullptr && profondeur == 32;
  for (int32_t y = 0; ok && y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // Rows are stepped by the port's own row length, which may exceed width * 4.
      const uint8_t* px = base + y * octetsLigne + x * 4;  // blue, green, red, alpha
      const RGBColor c{static_cast<uint16_t>(px[2] << 8), static_cast<uint16_t>(px[1] << 8),
                       static_cast<uint16_t>(px[0] << 8)};
      work[y * width + x] = static_cast<uint8_t>(RGBToIndex(&c));
    }
  DisposePort(port);
  return ok;
}

void DessineGrilleIcone(DialogPtr d, int16_t item) {
  const Rect r = RectItem(d, item);
  Rect cadre = r;
  InsetRect(&cadre, -1, -1);
  ForeColor(kNoir);
  FrameRect(&cadre);
  // The grey goes down first; what the cells leave uncovered shows as the grid lines.
  Peint(&r, RGBColor{50000, 50000, 50000});
  if (Pixels() != nullptr)
    for (int16_t y = 0; y < gIcone.hauteur; ++y)
      for (int16_t x = 0; x < gIcone.largeur; ++x) DessinePixel(r, x, y);
  CouleursNormales();
}

void DessineCasePalette(DialogPtr d, int16_t index, bool marked) {
  if (index < 0 || index > 255) return;
  const Rect r = RectItem(d, kItemPalette);
  const int16_t gauche = static_cast<int16_t>(r.left + 3 + kPas * (index % kColonnesPalette));
  const int16_t haut = static_cast<int16_t>(r.top + 3 + kPas * (index / kColonnesPalette));
  // Eight pixels wide on a pitch of 7, so adjacent cells overlap by their one-pixel frame and the
  // colour inside is 6 x 6.
  Rect cellule{haut, gauche, static_cast<int16_t>(haut + 8), static_cast<int16_t>(gauche + 8)};
  ForeColor(marked ? kNoir : kBlanc);
  FrameRect(&cellule);
  InsetRect(&cellule, 1, 1);
  Peint(&cellule, CouleurPalette(index));
  CouleursNormales();
}

void DessinePaletteIcone(DialogPtr d, int16_t item) {
  Rect r = RectItem(d, item);
  CadreBlanc(&r);
  for (int16_t i = 0; i < 256; ++i) DessineCasePalette(d, i, i == gIcone.courante);
  CouleursNormales();
}

void DessineCouleurCourante(DialogPtr d, int16_t item) {
  Rect r = RectItem(d, item);
  CadreBlanc(&r);
  InsetRect(&r, 2, 2);
  Peint(&r, CouleurPalette(gIcone.courante));
  CouleursNormales();
}

void DessineApercuIcone(DialogPtr d, int16_t item) {
  const Rect r = RectItem(d, item);
  BackColor(kBlanc);
  EraseRect(&r);
  if (Pixels() != nullptr) {
    const Rect image{static_cast<int16_t>(r.top + 1), static_cast<int16_t>(r.left + 1),
                     static_cast<int16_t>(r.top + 1 + gIcone.hauteur), static_cast<int16_t>(r.left + 1 + gIcone.largeur)};
    // The frame is drawn after the picture, which sits one pixel inside it.
    DessineImageIndexee(gIcone.largeur, gIcone.hauteur, gIcone.apercu, Pixels(), &image, 100);
  }
  ForeColor(kNoir);
  FrameRect(&r);
  CouleursNormales();
}

void DessineCaseIcone(DialogPtr d, int16_t item) {
  const Rect r = RectItem(d, item);
  // Item 7 shows icon 11000 and item 11 icon 11004.
  DessineIcone32(static_cast<int16_t>(kPremiereIcone + item - kItemRemplit), r.left, r.top);
  CouleursNormales();
}

bool EditeIconeIndexee(int16_t dialogId, int16_t width, int16_t height, uint8_t* table, uint8_t* pixels) {
  if (width <= 0 || height <= 0 || table == nullptr || pixels == nullptr) return false;
  // Frees what an earlier session may have left and restores the default colour before the new
  // size is set.
  ResetIcone();
  gIcone.largeur = width;
  gIcone.hauteur = height;
  // Nombre() multiplies the two sizes stored just above, so they must be set first; 32 x 64 gives
  // 2048 bytes.
  gIcone.travail = IxelNewHandle(Nombre(), FourCC("icoe"));
  if (gIcone.travail == nullptr) return false;
  PrepareIconeIndexee(table, pixels, Nombre(), Pixels());
  for (int16_t i = 0; i < 256; ++i) {
    // Going through CouleurPalette gives index 0 the same colour in the preview as in the palette.
    const RGBColor c = CouleurPalette(i);
    uint8_t* e = gIcone.apercu + 4 * i;
    e[0] = static_cast<uint8_t>(c.red >> 8), e[1] = static_cast<uint8_t>(c.green >> 8);
    e[2] = static_cast<uint8_t>(c.blue >> 8), e[3] = 1;
  }
  DialogPtr d = OuvreDialog(dialogId);
  if (d == nullptr) {
    ResetIcone();
    return false;
  }
  SetDialogCancelItem(d, kItemAnnuler);
  DefAfficheItemClic(d, kItemGrille, DessineGrilleIcone, nullptr);
  DefAfficheItemClic(d, kItemPalette, DessinePaletteIcone, nullptr);
  DefAfficheItemClic(d, kItemCourante, DessineCouleurCourante, nullptr);
  DefAfficheItemClic(d, kItemApercu, DessineApercuIcone, nullptr);
  for (int16_t i = kItemRemplit; i <= kItemImporte; ++i) DefAfficheItemClic(d, i, DessineCaseIcone, nullptr);
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&d->window.port);
  int16_t item = 0;
  do {
    item = DialogueModal(d);
    // Set again after each event because GetMouse and the drawing below work in the current port's
    // coordinates.
    SetPort(&d->window.port);
    switch (item) {
      case kItemGrille: Peinture(d); break;
      case kItemPalette: {
        Point p{};
        GetMouse(&p);
        const Rect r = RectItem(d, kItemPalette);
        const int16_t n = CellulePaletteIcone(&r, p);
        if (n >= 0 && n != gIcone.courante) ChangeCourante(d, n);
        break;
      }
      case kItemCourante: {
        DessineCasePalette(d, gIcone.courante, false);
        int16_t n = gIcone.courante;
        // A choice that is cancelled or out of range leaves the colour as it was; the cell is then
        // simply marked again.
        if (PopupGrilleChoix(kGrillePalette, &n) && n >= 0 && n <= 255) gIcone.courante = n;
        DessineCasePalette(d, gIcone.courante, true);
        DessineItemDialogue(d, kItemCourante);
        break;
      }
      case kItemRemplit: RemplitIcone(Pixels(), width, height, static_cast<uint8_t>(gIcone.courante)); break;
      case kItemMiroir: MiroirIcone(Pixels(), width, height); break;
      case kItemRetourne: RetourneIcone(Pixels(), width, height); break;
      case kItemDecale: Decalage(d); break;
      case kItemImporte: Importe(); break;
      default: break;
    }
    // These buttons act on the whole picture, so grid and preview are redrawn in full; Peinture
    // already updates both as it goes.
    if (item >= kItemRemplit && item <= kItemImporte) {
      DessineItemDialogue(d, kItemGrille);
      DessineItemDialogue(d, kItemApercu);
    }
    MetCurseur(d);
  } while (item != kItemOK && item != kItemAnnuler && item > 0);
  const bool ok = item == kItemOK;
  // The only write to the caller's arrays, so any other way out leaves them as they were. It must
  // precede ResetIcone, which frees the working pixels.
  if (ok) RendIconeIndexee(Pixels(), Nombre(), table, pixels);
  SetCurseurNum(kCurseurFleche);
  // The caller's port comes back before the dialog closes, so the current port is not left
  // pointing at a closed window.
  SetPort(avant);
  FermeDialog(d);
  ResetIcone();
  return ok;
}
