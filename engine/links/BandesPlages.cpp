/*
 * Draws and edits a band in which each range covers consecutive bars on one row, with effect
 * markers laid over the ranges. DessinePlages stores the band's rectangle in the list, and hit
 * tests, cursor choice and invalidation all read it, so the band must be drawn before it can be
 * used. ClicBandePlages sends a click to the popup, to the action of the palette mode or to
 * ManipulePlagesSouris. Edits that can make ranges overlap end in Regle, which settles the overlap
 * or puts back a copy of the list taken beforehand. Where an undo callback is called, it runs
 * before the list changes.
 */
#include "engine/links/BandesPlages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/links/EditionLiaisons.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/DessinEffets.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/ObjetFXRecord.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// These step numbers are passed to the caller's undo callback. NommeEtapePlage may then add the
// range's name to the step.
constexpr int16_t kEtapeEffet = 75;
constexpr int16_t kEtapeEdition = 83;
constexpr int16_t kEtapeEffacement = 84;
constexpr int16_t kEtapeTaille = 85;
constexpr int16_t kEtapeDeplacement = 86;
constexpr int16_t kEtapeCoupure = 87;
constexpr int16_t kEtapeCreation = 88;
constexpr int16_t kEtapeJonction = 168;
// Both distances are in window pixels. Joining is tested first, so near the seam of two ranges
// with the same key the nearest 3 pixels join them, and the pixels from 4 to 7 move the end.
constexpr int32_t kZoneJonction = 3;
constexpr int32_t kZoneBord = 7;

struct ReglagesPlages {
  bool confirmeEcrase = true;
};
ReglagesPlages gReglagesPlages;
void ResetReglagesPlages() { gReglagesPlages = ReglagesPlages{}; }
// The variable exists only for its initialiser, which registers the reset when the program starts.
[[maybe_unused]] const bool kReglagesPlagesReset =
    RegisterStateReset(StateLayer::kEngine, ResetReglagesPlages);

// The header is fetched through the handle at each use, because resizing the block can move it and
// leave an older pointer dangling.
ListePlages* Entete(Handle list) { return reinterpret_cast<ListePlages*>(*list); }
PartitionHandle ScoreDe(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }
// A packed point holds the horizontal position in its high 16 bits and the vertical one in the low
// 16: 0x00050010 is h = 5, v = 16.
int16_t H(int32_t point) { return static_cast<int16_t>(static_cast<uint32_t>(point) >> 16); }
int16_t V(int32_t point) { return static_cast<int16_t>(point & 0xFFFF); }
// Saturation keeps a bar far outside the window on its own side; a plain cast could wrap it to the
// opposite one.
int16_t Court(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }
bool SecondBouton() { return (QueryMouseButtons() & 2) != 0; }

// The height is used as a divisor, so it is kept at 1 or more.
int16_t HauteurRangee(Handle list) { return std::max<int16_t>(Entete(list)->rowHeight, 1); }

// Bands lie in window coordinates: in the scrolled view a score x is moved as the staves are.
int32_t DecalageX(PartitionHandle score) {
  DocumentPartition* doc = (*score)->document;
  if (doc == nullptr || IsVueMode1(score) || IsPartitionVueModePage(score)) return 0;
  return XFenetreDeXScore(doc, 0);
}

int32_t XMesure(PartitionHandle score, int32_t m) { return BarStartX(score, m) + DecalageX(score); }

// Reverses XMesure by removing the same shift before the lookup. A negative index becomes bar 0.
int16_t MesureAuX(PartitionHandle score, int32_t x) {
  return static_cast<int16_t>(std::clamp<int32_t>(PixelToBarIndex(score, x - DecalageX(score)), 0, INT16_MAX));
}

void Ligne(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  MoveTo(Court(x1), Court(y1));
  LineTo(Court(x2), Court(y2));
}

// A copy of the list and its effect objects, to put back when a settlement is refused.
struct Copie {
  // When the copy could not be made this stays null, and Restaure then leaves the edited list as
  // it is.
  Handle list = nullptr;
  explicit Copie(Handle source) : list(DupliquePlages(source)) {}
  // Runs on every return path, so the functions that hold a copy need no cleanup of their own.
  ~Copie() {
    if (list != nullptr) LibereListePlages(&list);
  }
  // Puts the copy in place of the list's contents.
  void Restaure(Handle dest) {
    if (list == nullptr) return;
    // Read before the memcpy, which overwrites the header and with it the reference to the list's
    // own effects block.
    Handle effets = Entete(dest)->effects;
    const int32_t n = IxelGetHandleSize(list);
    IxelSetHandleSize(dest, n);
    // If the block did not reach the size, nothing has been overwritten or freed yet.
    if (IxelGetHandleSize(dest) != n) return;
    std::memcpy(*dest, *list, static_cast<size_t>(n));
    // The copy's effect objects go over to the list; the list's own are freed.
    IxelDisposeHandle(effets);
    // Both lists refer to the same effects block at this point; clearing it here keeps the
    // destructor from freeing what the list now owns.
    Entete(list)->effects = nullptr;
    Entete(list)->effectCount = 0;
  }
};

int32_t NbEffets(Handle list) {
  Handle h = Entete(list)->effects;
  if (h == nullptr) return 0;
  const int32_t place = IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(ObjetFX));
  // The stored count is limited to what the block can hold, so a count of 5 over a block of 3
  // records gives 3.
  return std::clamp<int32_t>(Entete(list)->effectCount, 0, place);
}

// The pointer is valid only until the effects block is resized by AjouteEffet or SupprimeEffet.
ObjetFX* Effet(Handle list, int32_t n) {
  if (n < 0 || n >= NbEffets(list)) return nullptr;
  return reinterpret_cast<ObjetFX*>(*Entete(list)->effects) + n;
}

// Returns the new effect's index, or -1 when memory runs out. The count is written last, so a
// failure leaves it as it was.
int32_t AjouteEffet(Handle list) {
  const int32_t n = NbEffets(list);
  Handle h = Entete(list)->effects;
  const int32_t taille = (n + 1) * static_cast<int32_t>(sizeof(ObjetFX));
  if (h == nullptr) {
    h = IxelNewHandleClear(taille, FourCC("TFx1"));
    if (h == nullptr) return -1;
    Entete(list)->effects = h;
  } else {
    IxelSetHandleSize(h, taille);
    if (IxelGetHandleSize(h) != taille) return -1;
    // Growing a block does not clear the added bytes, while the first allocation above comes back
    // already cleared.
    std::memset(*h + n * sizeof(ObjetFX), 0, sizeof(ObjetFX));
  }
  Entete(list)->effectCount = static_cast<int16_t>(n + 1);
  return n;
}

void SupprimeEffet(Handle list, int32_t i) {
  const int32_t n = NbEffets(list);
  if (i < 0 || i >= n) return;
  ObjetFX* e = reinterpret_cast<ObjetFX*>(*Entete(list)->effects);
  // Closes the gap: removing index 1 of 4 moves the last 2 records down by one.
  std::memmove(e + i, e + i + 1, static_cast<size_t>(n - i - 1) * sizeof(ObjetFX));
  Entete(list)->effectCount = static_cast<int16_t>(n - 1);
  if (n - 1 == 0) {
    // An empty list keeps a null handle, the case in which AjouteEffet allocates a new block.
    Entete(list)->effects = IxelDisposeHandle(Entete(list)->effects);
    return;
  }
  IxelSetHandleSize(Entete(list)->effects, (n - 1) * static_cast<int32_t>(sizeof(ObjetFX)));
}

int32_t EffetAuPoint(DocumentPartition* doc, Handle list, int32_t point) {
  const Point p = UnpackPoint(point);
  // Where markers overlap, the lowest index is returned.
  for (int32_t i = 0; i < NbEffets(list); ++i) {
    Rect r{};
    GetRectEffetPlages(doc, list, i, &r);
    if (PtInRect(p, &r)) return i;
  }
  return -1;
}

// Settles the overlaps of range n after an edit. A result of 0 counts as a refusal and restores
// the copy, which must therefore have been taken before the edit. A negative n means there is
// nothing to settle.
bool Regle(DocumentPartition* doc, Handle list, int32_t n, Copie* copie) {
  if (n < 0) return true;
  if (ResoutChevauchementsPlage(doc, list, n, gReglagesPlages.confirmeEcrase) != 0) return true;
  copie->Restaure(list);
  return false;
}

}  // namespace

bool GetConfirmeEcraseRange() { return gReglagesPlages.confirmeEcrase; }
void SetConfirmeEcraseRange(bool on) { gReglagesPlages.confirmeEcrase = on; }

void GetRectCellulePlages(DocumentPartition* doc, Handle list, int16_t row, int16_t measure, Rect* out) {
  if (out == nullptr) return;
  *out = Rect{0, 0, 0, 0};
  PartitionHandle score = ScoreDe(doc);
  if (score == nullptr || list == nullptr) return;
  const Rect band = Entete(list)->bandRect;
  // The right side stops one pixel before the next bar. With the band at 100 and rows of 12, row 2
  // runs from 124 to 136. Clipping to the band makes a cell outside it empty.
  Rect r{Court(band.top + row * HauteurRangee(list)), Court(XMesure(score, measure)),
         Court(band.top + (row + 1) * HauteurRangee(list)), Court(XMesure(score, measure + 1) - 1)};
  SectRect(&r, &band, out);
}

bool PointVersCellulePlages(DocumentPartition* doc, Handle list, int32_t point, int16_t* row, int16_t* measure,
                            Rect* cell) {
  PartitionHandle score = ScoreDe(doc);
  if (score == nullptr || list == nullptr) return false;
  const Rect band = Entete(list)->bandRect;
  const Point p = UnpackPoint(point);
  // Outside the band none of the outputs is written, so callers must test the result or preset
  // their variables.
  if (!PtInRect(p, &band)) return false;
  // With the band at 100 and rows of 12, v = 130 falls in row 2.
  const int16_t r = static_cast<int16_t>((p.v - band.top) / HauteurRangee(list));
  const int16_t m = MesureAuX(score, p.h);
  if (row) *row = r;
  if (measure) *measure = m;
  if (cell) GetRectCellulePlages(doc, list, r, m, cell);
  return true;
}

// Returns the bar after the range, or INT16_MAX when there is no such range. Bars 4 to 6 give 7,
// and the rectangle runs from the start of bar 4 to one pixel before bar 7.
int16_t GetRectMorceauPlage(DocumentPartition* doc, Handle list, int32_t range, int16_t, Rect* out) {
  PartitionHandle score = ScoreDe(doc);
  if (out) *out = Rect{0, 0, 0, 0};
  if (score == nullptr || list == nullptr || range < 0 || range >= NbPlages(list)) return INT16_MAX;
  const Plage p = PlagesDe(list)[range];
  const Rect band = Entete(list)->bandRect;
  if (out)
    *out = Rect{Court(band.top + p.row * HauteurRangee(list)), Court(XMesure(score, p.first)),
                Court(band.top + (p.row + 1) * HauteurRangee(list) - 1), Court(XMesure(score, p.last + 1) - 1)};
  return static_cast<int16_t>(std::min<int32_t>(p.last + 1, INT16_MAX));
}

int32_t ChercheMorceauPlageAuPoint(DocumentPartition* doc, Handle list, int32_t point, Rect* piece) {
  if (list == nullptr) return -1;
  const Point p = UnpackPoint(point);
  for (int32_t i = 0; i < NbPlages(list); ++i) {
    // Entries with both a negative key and an end before their start cannot be hit.
    if (PlagesDe(list)[i].key < 0 && PlagesDe(list)[i].last < PlagesDe(list)[i].first) continue;
    Rect r{};
    GetRectMorceauPlage(doc, list, i, PlagesDe(list)[i].first, &r);
    // All four edges count as inside, unlike PtInRect, so a click on the right or bottom line of
    // the frame still finds the range.
    if (p.h >= r.left && p.h <= r.right && p.v >= r.top && p.v <= r.bottom) {
      if (piece) *piece = r;
      return i;
    }
  }
  return -1;
}

void GetRectEffetPlages(DocumentPartition* doc, Handle list, int32_t n, Rect* out) {
  if (out == nullptr) return;
  *out = Rect{0, 0, 0, 0};
  PartitionHandle score = ScoreDe(doc);
  const ObjetFX* e = list != nullptr ? Effet(list, n) : nullptr;
  if (score == nullptr || e == nullptr) return;
  const int16_t rh = HauteurRangee(list);
  // AreaLeft is a time but AreaTop is a row number. With the band at 100 and rows of 12, row 1
  // starts at 112 and the marker runs from 110 to 124.
  const int32_t x = TimeToPixel(score, e->AreaLeft) + DecalageX(score), top = Entete(list)->bandRect.top + e->AreaTop * rh;
  *out = Rect{Court(top - 2), Court(x), Court(top + rh), Court(x + rh + 2)};
}

void GetRectBoutonsPlages(Handle list, Rect* out) {
  if (out == nullptr || list == nullptr) return;
  const Rect band = Entete(list)->bandRect;
  *out = Rect{band.top, Court(band.left - 16), band.bottom, Court(band.left - 4)};
}

void GetRectPoigneePlages(DocumentPartition* doc, Handle list, Rect* out) {
  if (out == nullptr || list == nullptr) return;
  const Rect band = Entete(list)->bandRect;
  const int16_t left = doc != nullptr ? doc->leftMargin : 0;
  *out = Rect{Court(band.bottom - 2), left, band.bottom, Court(left + 12)};
}

void DessinePlages(PartitionHandle score, Handle list, const Rect* rect, int32_t from, int32_t to, bool printing) {
  if (score == nullptr || list == nullptr || rect == nullptr) return;
  const int16_t rh = HauteurRangee(list);
  // The number of rows is rounded to the nearest: a height of 40 with rows of 12 gives 3.
  const int32_t rangees = (Entete(list)->bandHeight + rh / 2) / rh;
  PenSize(1, 1);
  // Stored before anything else is drawn, because GetRectEffetPlages in the last loop already
  // reads it.
  Entete(list)->bandRect = *rect;
  PaletteForeColor(Entete(list)->backgroundColour);
  PaintRect(rect);
  PaletteForeColor(Entete(list)->gridColour);
  for (int32_t i = 0; i < rangees; ++i) Ligne(rect->left, rect->top + i * rh, rect->right - 1, rect->top + i * rh);
  const int16_t m0 = static_cast<int16_t>(std::max(GetMesureAtTemps(score, from), 0));
  // The last bar is never below the first, so at least one bar is handled even when the lookup
  // gives a negative index.
  const int16_t m1 = static_cast<int16_t>(std::max(GetMesureAtTemps(score, to), static_cast<int32_t>(m0)));
  for (int32_t m = m0; m <= m1; ++m) Ligne(XMesure(score, m), rect->top, XMesure(score, m), rect->bottom - 1);
  RGBColor noir{0, 0, 0};
  RGBForeColor(&noir);
  Ligne(rect->left, rect->bottom - 1, rect->right - 1, rect->bottom - 1);
  for (int32_t i = 0; i < NbPlages(list); ++i) {
    // Taken by value, so no pointer into the list is held across the drawing calls.
    Plage p = PlagesDe(list)[i];
    // A negative key marks a range whose item has not been chosen yet; it is not drawn.
    if (p.key < 0) continue;
    if (p.last < m0 || p.first > m1) {
      // Emptied so that a range scrolled out of view does not keep the place of an earlier
      // drawing.
      PlagesDe(list)[i].rect = Rect{0, 0, 0, 0};
      continue;
    }
    // Only the visible part is drawn: a range over bars 2 to 9 with bars 4 to 6 shown gives a
    // piece from 4 to 6.
    const int16_t a = std::max<int16_t>(p.first, m0), b = std::min<int16_t>(p.last, m1);
    const Rect piece{Court(rect->top + p.row * rh), Court(XMesure(score, a)), Court(rect->top + (p.row + 1) * rh - 1),
                     Court(XMesure(score, b + 1) - 1)};
    PlagesDe(list)[i].rect = piece;
    DessinePlage(score, list, i, a, b, &piece, printing);
  }
  DocumentPartition* doc = (*score)->document;
  // Effects come last so that they lie over the ranges, in keeping with the mouse code, which
  // tests them first.
  for (int32_t i = 0; i < NbEffets(list); ++i) {
    Rect r{};
    GetRectEffetPlages(doc, list, i, &r);
    DessineEffet(Effet(list, i), &r);
  }
}

void DessinePlage(PartitionHandle score, Handle list, int32_t range, int16_t first, int16_t last, const Rect* piece,
                  bool) {
  if (score == nullptr || list == nullptr || piece == nullptr || range < 0 || range >= NbPlages(list)) return;
  const Plage p = PlagesDe(list)[range];
  const ListePlages l = *Entete(list);
  PaletteForeColor(l.frameColour);
  FrameRect(piece);
  PaletteForeColor(251);
  Ligne(piece->left + 2, piece->bottom, piece->right, piece->bottom);
  PaletteForeColor(l.frameColour);
  Ligne(piece->right, piece->top, piece->right, piece->bottom - 1);
  PaletteForeColor(251);
  Ligne(piece->right + 1, piece->top + 2, piece->right + 1, piece->bottom);
  Rect dedans = *piece;
  InsetRect(&dedans, 1, 1);
  // A colour of 0 in the range means the list's own; if that is 0 too, the cell is painted white.
  const int16_t remplissage = p.fillColour != 0 ? p.fillColour : l.fillColour;
  const int16_t encre = p.textColour != 0 ? p.textColour : l.textColour;
  const int16_t taille = static_cast<int16_t>(l.rowHeight - 5);
  for (int32_t m = first; m <= last; ++m) {
    const int32_t x0 = std::max<int32_t>(XMesure(score, m), dedans.left), x1 = std::min<int32_t>(XMesure(score, m + 1) - 1, dedans.right);
    Rect cellule{dedans.top, Court(x0 + 1), dedans.bottom, Court(x1 - 1)};
    if (remplissage == 0) {
      RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
      RGBForeColor(&blanc);
    } else {
      PaletteForeColor(remplissage);
    }
    PaintRect(&cellule);
    // Text needs a size above 6, so a row height of 12 shows names at size 7 and a height of 11
    // shows none.
    if (taille > 6 && l.label != nullptr) {
      char nom[256] = {0}, position[64] = {0};
      l.label(score, list, range, m, nom, l.showPosition ? position : nullptr);
      // The terminator is forced because the label callback fills the buffer without being told
      // its size.
      nom[sizeof nom - 1] = 0;
      TextSize(taille);
      PaletteForeColor(encre);
      const int32_t largeur = x1 - x0;
      int16_t tw = CStringWidth(nom);
      // A name too wide for its bar starts at the left edge in face 32; otherwise it is centred, a
      // width of 20 in a bar of 40 leaving 10 on each side. The plain face is put back afterwards.
      if (tw >= largeur - 1) {
        TextFace(32);
        MoveToDrawCString(Court(cellule.left + 1), Court(cellule.bottom - 2), nom);
      } else {
        MoveToDrawCString(Court(cellule.left + (largeur - tw) / 2), Court(cellule.bottom - 2), nom);
      }
      if (l.showPosition && position[0] != 0) {
        position[sizeof position - 1] = 0;
        TextFace(0);
        TextSize(static_cast<int16_t>(std::max(taille - 2, 1)));
        // The width is measured after the smaller size is set, so the position text ends exactly
        // at the cell's right side.
        MoveToDrawCString(Court(cellule.right - CStringWidth(position)), Court(cellule.bottom - 4), position);
      }
      TextFace(0);
    }
    // No line follows the last bar, where the frame already closes the piece.
    if (m < last) {
      PaletteForeColor(249);
      Ligne(cellule.right, dedans.top, cellule.right, dedans.bottom - 1);
    }
  }
  // The port is left with plain text, a black pen and a white background for whatever is drawn
  // next.
  TextFace(0);
  RGBColor noir{0, 0, 0}, blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&noir);
  RGBBackColor(&blanc);
}

void DessineBoutonsPlages(DocumentPartition* doc, Handle list, const Rect* band, const Rect* update) {
  if (list == nullptr || band == nullptr) return;
  Rect poignee{};
  GetRectPoigneePlages(doc, list, &poignee);
  // The grip is erased in red; the buttons keep the black pen.
  RGBColor fond{};
  GetBackColor(&fond);
  RGBColor rouge{65535, 0, 0};
  RGBBackColor(&rouge);
  EraseRect(&poignee);
  RGBBackColor(&fond);
  RGBColor noir{0, 0, 0};
  RGBForeColor(&noir);
  Rect colonne{};
  GetRectBoutonsPlages(list, &colonne);
  Rect commun{};
  // The grip above is drawn in any case; only the row buttons depend on the update area. A null
  // area draws everything.
  if (update != nullptr && !SectRect(&colonne, update, &commun)) return;
  const int16_t rh = HauteurRangee(list);
  // The number of rows is also limited to the size of rowMuted, which the loop indexes.
  const int32_t rangees = std::min<int32_t>((Entete(list)->bandHeight + rh / 2) / rh, kNbLignesPlages);
  for (int32_t r = 0; r < rangees; ++r) {
    Rect b{Court(band->top + r * rh), colonne.left, Court(band->top + r * rh + 12), Court(colonne.left + 12)};
    DessineBouton(&b, Entete(list)->rowMuted[r] ? 501 : 502, false, true);
  }
}

bool EffaceEffetAuPoint(DocumentPartition* doc, Handle list, int32_t point, RappelAnnulationPlages undo) {
  if (list == nullptr) return false;
  // An effect over a range is erased first, and the range under it needs a second click.
  if (const int32_t e = EffetAuPoint(doc, list, point); e >= 0) {
    if (undo) undo(doc, kEtapeEffacement);
    SupprimeEffet(list, e);
    InvalideBandePlages(doc, list);
    return true;
  }
  const int32_t i = ChercheMorceauPlageAuPoint(doc, list, point, nullptr);
  if (i < 0) return false;
  if (undo) undo(doc, kEtapeEffacement);
  // The name must be read while the range still exists at index i, so this comes before the
  // deletion.
  NommeEtapePlage(doc, list, i);
  SupprimePlageIndex(list, i);
  InvalideBandePlages(doc, list);
  return true;
}

// Edits the range under the point, or creates one over the clicked bar. The edit callback learns
// which range is meant from the selected field. Returns 1 when the list was handled as changed and
// 0 when nothing was created.
int16_t EditePlageAuPoint(DocumentPartition* doc, Handle list, int32_t point, RappelEditionPlage edit,
                          RappelAnnulationPlages undo) {
  PartitionHandle score = ScoreDe(doc);
  if (score == nullptr || list == nullptr) return 0;
  Copie copie(list);
  int32_t n = ChercheMorceauPlageAuPoint(doc, list, point, nullptr);
  if (n >= 0) {
    if (undo) undo(doc, kEtapeEdition);
    Entete(list)->selected = static_cast<int16_t>(n);
    // A result of 0, or no callback at all, deletes an existing range and still returns 1.
    if (edit == nullptr || edit(score, list) == 0) {
      SupprimePlageIndex(list, n);
      InvalideBandePlages(doc, list);
      return 1;
    }
  } else {
    int16_t row = 0, measure = 0;
    if (!PointVersCellulePlages(doc, list, point, &row, &measure, nullptr)) return 0;
    if (undo) undo(doc, kEtapeCreation);
    // The new range covers one bar with key -1, which keeps it from being drawn until the edit
    // callback chooses an item.
    n = AjoutePlage(list, -1, row, measure, measure, -1);
    if (n < 0) {
      IxelErreur("Can't create range");
      return 0;
    }
    Entete(list)->selected = static_cast<int16_t>(n);
    if (edit == nullptr || edit(score, list) == 0) {
      SupprimePlageIndex(list, n);
      return 0;
    }
  }
  Regle(doc, list, n, &copie);
  InvalideBandePlages(doc, list);
  return 1;
}

bool ManipulePlagesSouris(DocumentPartition* doc, Handle list, int32_t point, RappelEditionPlage edit,
                          RappelAnnulationPlages undo) {
  PartitionHandle score = ScoreDe(doc);
  if (score == nullptr || list == nullptr) return false;
  if (const int32_t e = EffetAuPoint(doc, list, point); e >= 0) {
    // A double click opens the effect's dialogue; a single one drags the marker until the button
    // is released.
    if (GetExtraClicks() == 1) {
      EngineRememberUndoStep(doc, 0, 77, 0);
      EngineDialogueEffetPlage(score, list, e);
    } else {
      Rect marque{};
      GetRectEffetPlages(doc, list, e, &marque);
      Point p = UnpackPoint(point), dernier = p;
      while (StillDownWait(&dernier)) {
      }
      // The marker starts 2 pixels above its row, so adding 4 to its top lands 2 pixels inside: a
      // purely horizontal drag stays on the same row.
      const int32_t depot = PackPoint(marque.left + (dernier.h - p.h) + 4, marque.top + (dernier.v - p.v) + 4);
      int16_t row = 0, measure = 0;
      // A drop outside the band leaves the effect where it was.
      if (PointVersCellulePlages(doc, list, depot, &row, &measure, nullptr)) {
        ObjetFX* fx = Effet(list, e);
        // PixelToTime works in score coordinates, so the window shift is removed first. Positions
        // before the start become time 0.
        fx->AreaLeft = std::max(PixelToTime(score, H(depot) - DecalageX(score)), 0);
        fx->AreaRight = fx->AreaLeft + 1;
        fx->AreaTop = fx->AreaBottom = row;
      }
    }
    InvalideBandePlages(doc, list);
    return true;
  }
  Rect piece{};
  const int32_t n = ChercheMorceauPlageAuPoint(doc, list, point, &piece);
  const int16_t x = H(point);
  if (n < 0) {
    const bool fait = EditePlageAuPoint(doc, list, point, edit, undo) != 0;
    AjusteNbMesures(score, true);
    InvalideBandePlages(doc, list);
    return fait;
  }
  // A copy, because AjoutePlage and SupprimePlageIndex below can change the block, and because the
  // original bounds are needed for comparison.
  const Plage p = PlagesDe(list)[n];
  // Join with the next range of the same item.
  if (std::abs(x - piece.right) <= kZoneJonction) {
    // Looks 2 pixels beyond the right edge, on the same row, for a range that follows without a
    // gap.
    const int32_t voisin = ChercheMorceauPlageAuPoint(doc, list, PackPoint(piece.right + 2, piece.top), nullptr);
    if (voisin >= 0 && voisin != n && PlagesDe(list)[voisin].key == p.key) {
      if (undo) undo(doc, kEtapeJonction);
      // The neighbour's end is taken over before it is deleted: 2 to 4 joined with 5 to 7 gives 2
      // to 7.
      PlagesDe(list)[n].last = PlagesDe(list)[voisin].last;
      SupprimePlageIndex(list, voisin);
      InvalideBandePlages(doc, list);
      return true;
    }
  }
  enum Zone { Debut, Fin, Coupure, Deplacement } zone = Deplacement;
  int16_t row = 0, measure = 0;
  Rect cellule{};
  PointVersCellulePlages(doc, list, point, &row, &measure, &cellule);
  bool bordGauche = false;
  // The ends of the range are tested before the edges of the clicked cell, because in the first
  // and last bars they coincide. Away from every edge the range is moved.
  if (std::abs(x - piece.left) <= kZoneBord) zone = Debut;
  else if (std::abs(x - piece.right) <= kZoneBord) zone = Fin;
  else if (std::abs(x - cellule.left) <= kZoneBord) zone = Coupure, bordGauche = true;
  else if (std::abs(x - cellule.right) <= kZoneBord) zone = Coupure;
  if (zone == Coupure) {
    if (undo) undo(doc, kEtapeCoupure);
    NommeEtapePlage(doc, list, n);
    // K is the first bar of the second part. Cutting 2 to 7 at the left edge of bar 5 gives 2 to 4
    // and 5 to 7.
    const int16_t K = static_cast<int16_t>(bordGauche ? measure : measure + 1);
    // Both parts must keep at least one bar.
    if (K > p.first && K <= p.last) {
      const int32_t c = AjoutePlage(list, n, p.row, K, p.last, p.key);
      // The original is shortened only once the second part exists, so no bars are lost when
      // memory runs out.
      if (c >= 0) PlagesDe(list)[n].last = static_cast<int16_t>(K - 1);
    }
    InvalideBandePlages(doc, list);
    return true;
  }
  // Taken before any bound changes, so that Regle can bring back this state if the overlap is
  // refused.
  Copie copie(list);
  int32_t regle = -1;
  if (GetExtraClicks() == 1) {
    if (zone == Deplacement) {
      return EditePlageAuPoint(doc, list, point, edit, undo) != 0;
    }
    if (undo) undo(doc, kEtapeTaille);
    // Bars are numbered from 0 in the list and from 1 in the dialogue: bar 4 is shown as 5, and
    // the answer is lowered by 1 again.
    int16_t valeur = static_cast<int16_t>((zone == Fin ? p.last : p.first) + 1);
    if (!AskShortValue(zone == Fin ? 170 : 169, &valeur)) return false;
    const int16_t m = static_cast<int16_t>(valeur - 1);
    Plage& q = PlagesDe(list)[n];
    // The end stays between the range's start and the score's last bar, and the start between 0
    // and the range's end, so the range never turns around.
    if (zone == Fin) q.last = std::clamp<int16_t>(m, q.first, static_cast<int16_t>(std::max<int32_t>((*score)->measureCount - 1, q.first)));
    else q.first = std::clamp<int16_t>(m, 0, q.last);
    if (q.first == p.first && q.last == p.last) return false;
    regle = n;
  } else {
    Point souris = UnpackPoint(point), dernier = souris;
    while (StillDownWait(&dernier)) {
    }
    // A click without movement changes nothing.
    if (dernier.h == souris.h && dernier.v == souris.v) return false;
    if (zone == Debut || zone == Fin) {
      if (undo) undo(doc, kEtapeTaille);
      NommeEtapePlage(doc, list, n);
      int16_t borne = MesureAuX(score, dernier.h);
      // The bound goes to the nearest bar line. Released at 70 % of bar 6 it becomes 7, so a
      // dragged end is bar 6 and a dragged start bar 7; at 30 % it stays 6, and the end is bar 5.
      if (dernier.h > XMesure(score, borne) + (XMesure(score, borne + 1) - XMesure(score, borne)) / 2) ++borne;
      Plage& q = PlagesDe(list)[n];
      if (zone == Fin) q.last = std::max<int16_t>(static_cast<int16_t>(borne - 1), q.first);
      else q.first = std::min<int16_t>(borne, q.last);
      regle = n;
    } else {
      const bool copier = (GetCurrentKeyModifiers() & shiftKey) != 0;
      int16_t rangee = 0, arrivee = 0;
      if (!PointVersCellulePlages(doc, list, PackPoint(dernier), &rangee, &arrivee, nullptr)) return false;
      if (undo) undo(doc, kEtapeDeplacement);
      NommeEtapePlage(doc, list, n);
      // Measured from the bar that was grabbed, not from the start of the range: taking 4 to 6 by
      // bar 5 and dropping it on bar 9 moves it by 4, to 8 to 10.
      const int32_t delta = arrivee - measure;
      const int32_t cible = copier ? AjoutePlage(list, n, p.row, p.first, p.last, p.key) : n;
      if (cible < 0) return false;
      // This reference is taken after AjoutePlage, which can move the ranges in memory.
      Plage& q = PlagesDe(list)[cible];
      q.row = std::clamp<int16_t>(rangee, 0, kNbLignesPlages - 1);
      q.first = Court(std::max<int32_t>(q.first + delta, 0));
      q.last = Court(std::max<int32_t>(q.last + delta, 0));
      regle = cible;
    }
  }
  Regle(doc, list, regle, &copie);
  AjusteNbMesures(score, true);
  InvalideBandePlages(doc, list);
  return true;
}

Rect AncrePopupPlage(DocumentPartition* doc, int32_t point) {
  Point p{V(point), H(point)};
  DocumentPartition* head = doc != nullptr && doc->groupHead != nullptr ? doc->groupHead : doc;
  if (head != nullptr && head->window != nullptr) {
    // LocalToGlobal works on the current port, so the window's port is set for the conversion and
    // the previous one put back. Without a window the point stays in local coordinates.
    GrafPtr avant = nullptr;
    GetPort(&avant);
    SetPort(&head->window->window.port);
    LocalToGlobal(&p);
    SetPort(avant);
  }
  return Rect{p.v, p.h, Court(p.v + 100), Court(p.h + 260)};
}

// A plain click follows the palette mode; the option key or the second button opens the popup
// instead. The result tells whether the click was carried through.
bool ClicBandePlages(DocumentPartition* doc, Handle list, int32_t point, RappelCellulePlage cell,
                     RappelEditionPlage edit, RappelPopupPlage popup, RappelAnnulationPlages undo) {
  PartitionHandle score = ScoreDe(doc);
  if (score == nullptr || list == nullptr) return false;
  const uint16_t modifiers = GetCurrentKeyModifiers();
  if (!(modifiers & optionKey) && !SecondBouton()) {
    if (ModePaletteEdition == 2) return EffaceEffetAuPoint(doc, list, point, undo);
    if (ModePaletteEdition == 15) {
      int16_t row = 0, measure = 0;
      if (!PointVersCellulePlages(doc, list, point, &row, &measure, nullptr)) return false;
      if (undo) undo(doc, kEtapeEffet);
      const int32_t e = AjouteEffet(list);
      if (e < 0) return false;
      ObjetFX* fx = Effet(list, e);
      fx->AreaLeft = std::max(PixelToTime(score, H(point) - DecalageX(score)), 0);
      fx->AreaRight = fx->AreaLeft + 1;
      fx->AreaTop = fx->AreaBottom = row;
      if (EngineDialogueEffetPlage(score, list, e)) {
        InvalideBandePlages(doc, list);
        return true;
      }
      // A refused dialogue takes the new effect away again, so no marker is left behind.
      SupprimeEffet(list, e);
      return false;
    }
    if (ModePaletteEdition == 5) {
      const int32_t n = ChercheMorceauPlageAuPoint(doc, list, point, nullptr);
      if (n >= 0) {
        Point p = UnpackPoint(point);
        do {
          int16_t row = 0, measure = 0;
          Rect c{};
          // In a do-while loop, continue goes on to the StillDownWait test, so leaving the band
          // only pauses the callback until the mouse comes back.
          if (!PointVersCellulePlages(doc, list, PackPoint(p), &row, &measure, &c)) continue;
          InvertRect(&c);
          if (cell != nullptr) cell(score, PlagesDe(list)[n].key, measure, &c);
          // A second inversion restores the pixels, so the cell is highlighted only while the
          // callback runs.
          InvertRect(&c);
        } while (StillDownWait(&p));
        // Following the mouse changes nothing in the list, hence false.
        return false;
      }
    }
    return ManipulePlagesSouris(doc, list, point, edit, undo);
  }
  if (popup == nullptr) return false;
  int32_t n = ChercheMorceauPlageAuPoint(doc, list, point, nullptr);
  if (n >= 0) return popup(score, point, n) != 0;
  int16_t row = 0, measure = 0;
  if (!PointVersCellulePlages(doc, list, point, &row, &measure, nullptr)) return false;
  // The popup needs a range to work on, so a one-bar range without an item is created first and
  // removed again if the popup returns 0.
  n = AjoutePlage(list, -1, row, measure, measure, -1);
  if (n < 0) return false;
  if (popup(score, point, n) == 0) {
    SupprimePlageIndex(list, n);
    return false;
  }
  InvalideBandePlages(doc, list);
  return true;
}

void BasculeRangeePlages(DocumentPartition* doc, Handle list, int32_t point) {
  if (list == nullptr) return;
  const int32_t r = (V(point) - Entete(list)->bandRect.top) / HauteurRangee(list);
  if (r < 0 || r >= kNbLignesPlages) return;
  Entete(list)->rowMuted[r] = Entete(list)->rowMuted[r] ? 0 : 1;
  InvalideBoutonsPlages(doc, list);
}

// A click in the button column mutes or unmutes a row. Elsewhere, a drag with the command key or
// the second button moves a whole row to another place. True means the click was consumed, even
// when no row moved.
bool ClicColonneRangeesPlages(DocumentPartition* doc, Handle list, int32_t point) {
  PartitionHandle score = ScoreDe(doc);
  if (score == nullptr || list == nullptr) return false;
  Rect colonne{};
  GetRectBoutonsPlages(list, &colonne);
  const Point p = UnpackPoint(point);
  if (PtInRect(p, &colonne)) {
    EngineRememberUndoStep(doc, 0, 91, 0);
    BasculeRangeePlages(doc, list, point);
    return true;
  }
  const uint16_t modifiers = GetCurrentKeyModifiers();
  if (!(modifiers & cmdKey) && !SecondBouton()) return false;
  const int32_t r = (p.v - Entete(list)->bandRect.top) / HauteurRangee(list);
  Point fin = p;
  while (StillDownWait(&fin)) {
  }
  const int32_t d = (fin.v - Entete(list)->bandRect.top) / HauteurRangee(list);
  // Rows exist from 0 to 127 only: a drop outside them moves nothing.
  if (r < 0 || r >= kNbLignesPlages || d < 0 || d >= kNbLignesPlages || d == r) return true;
  EngineRememberUndoStep(doc, 0, 89, 0);
  // The rows between the two places close up by one. Moving row 1 to row 3 turns row 2 into 1 and
  // row 3 into 2, and leaves row 4 alone.
  for (int32_t i = 0; i < NbPlages(list); ++i) {
    Plage& q = PlagesDe(list)[i];
    if (q.row == r) q.row = static_cast<int16_t>(d);
    else if (r < d && q.row > r && q.row <= d) --q.row;
    else if (r > d && q.row >= d && q.row < r) ++q.row;
  }
  uint8_t* mute = Entete(list)->rowMuted;
  // Kept aside because the memmove overwrites this entry. The mute flags shift just as the ranges
  // did, so each row keeps its own.
  const uint8_t flag = mute[r];
  if (r < d) std::memmove(mute + r, mute + r + 1, static_cast<size_t>(d - r));
  else std::memmove(mute + d + 1, mute + d, static_cast<size_t>(r - d));
  mute[d] = flag;
  InvalideBandePlages(doc, list);
  InvalideBoutonsPlages(doc, list);
  return true;
}

void RedimensionneBandePlages(DocumentPartition* doc, Handle list, int32_t point) {
  PartitionHandle score = ScoreDe(doc);
  if (score == nullptr || list == nullptr) return;
  const int16_t depart = Entete(list)->bandHeight;
  const int16_t rh = HauteurRangee(list);
  Point p{};
  while (StillDownWait(&p)) {
    // The height is worked out from the starting height and the whole drag, not from the last
    // step, so rounding does not build up. The drag is converted to points before it is added.
    const int32_t h = depart + ViewUnitsToPoints(score, p.v - V(point));
    // The band keeps at least one row and at most kNbLignesPlages rows.
    Entete(list)->bandHeight = Court(std::clamp<int32_t>(h, rh, rh * kNbLignesPlages));
    RedessineDocument(doc);
  }
  EngineActiveDocument(doc, nullptr);
}

// Chooses the cursor number for a point. The tests follow the order of ClicBandePlages and
// ManipulePlagesSouris, so a change of priority there has to be repeated here to keep the cursor
// in step with the action. The range is -1 over the buttons, the grip and empty cells.
int16_t GetCurseurBandePlages(DocumentPartition* doc, Handle list, int32_t point, int32_t* range) {
  if (range) *range = -1;
  if (list == nullptr) return 11;
  const Point p = UnpackPoint(point);
  Rect colonne{}, poignee{};
  GetRectBoutonsPlages(list, &colonne);
  GetRectPoigneePlages(doc, list, &poignee);
  if (PtInRect(p, &colonne)) return 0;
  if (PtInRect(p, &poignee)) return 1;
  const uint16_t modifiers = GetCurrentKeyModifiers();
  Rect piece{};
  const int32_t n = ChercheMorceauPlageAuPoint(doc, list, point, &piece);
  if (range) *range = n;
  if (n < 0) return (modifiers & cmdKey) ? 13 : 11;
  if (modifiers & optionKey) return 2;
  if (ModePaletteEdition == 5) return 3;
  if (ModePaletteEdition == 2) return 4;
  if (ModePaletteEdition == 15) return 5;
  if (std::abs(p.h - piece.right) <= kZoneJonction) {
    // The same neighbour search as the join in ManipulePlagesSouris, including the 2 pixels beyond
    // the edge and the equal keys.
    const int32_t voisin = ChercheMorceauPlageAuPoint(doc, list, PackPoint(piece.right + 2, piece.top), nullptr);
    if (voisin >= 0 && voisin != n && PlagesDe(list)[voisin].key == PlagesDe(list)[n].key) return 9;
  }
  if (std::abs(p.h - piece.left) <= kZoneBord) return 6;
  if (std::abs(p.h - piece.right) <= kZoneBord) return 7;
  Rect cellule{};
  PointVersCellulePlages(doc, list, point, nullptr, nullptr, &cellule);
  if (std::abs(p.h - cellule.left) <= kZoneBord || std::abs(p.h - cellule.right) <= kZoneBord) return 8;
  // Shift only matters away from the edges, where a drag copies the range instead of moving it.
  if (modifiers & shiftKey) return 10;
  return 11;
}

void NommeEtapePlage(DocumentPartition* doc, Handle list, int32_t n) {
  PartitionHandle score = ScoreDe(doc);
  if (score == nullptr || list == nullptr || n < 0 || n >= NbPlages(list) || Entete(list)->label == nullptr) return;
  char nom[256] = {0};
  Entete(list)->label(score, list, n, PlagesDe(list)[n].first, nom, nullptr);
  nom[sizeof nom - 1] = 0;
  // Without a name the undo step keeps its general wording.
  if (nom[0] == 0) return;
  char detail[65];
  // The name is cut to 61 bytes: with the space, the two quotes and the terminator that fills the
  // 65 bytes exactly.
  std::snprintf(detail, sizeof detail, " '%.61s'", nom);
  EngineSetDetailEtape(doc, detail);
}

void InvalideBandePlages(DocumentPartition*, Handle list) {
  if (list == nullptr) return;
  // This is the place of the last drawing, so the old area is redrawn even if the band's height
  // has just changed.
  Rect r = Entete(list)->bandRect;
  InvalRect(&r);
}

void InvalideBoutonsPlages(DocumentPartition*, Handle list) {
  if (list == nullptr) return;
  Rect r{};
  GetRectBoutonsPlages(list, &r);
  InvalRect(&r);
}
