/*
 * Draws the jukebox's song list with its column header and horizontal scroller, and turns clicks
 * on them into selecting, sorting, editing, moving and playing. The entries and columns belong to
 * the list from GetListeJukebox, while gVueJ holds the dialog, the list control, the scroll offset
 * and the row height. Drawing and hit testing both lay the visible columns side by side from the
 * left edge minus that offset, so a change to one must be made to the other. Actions change the
 * jukebox list first, then refill the control if rows changed, and then ask for a redraw.
 * CreeListeJukebox has to run first; without a dialog or list the view functions mostly do
 * nothing.
 */
#include "jukebox/VueListeJukebox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/utils/Formatage.h"
#include "engine/language/Messages.h"
#include "jukebox/CommandesJukebox.h"
#include "jukebox/FenetreJukebox.h"
#include "jukebox/LectureJukebox.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/PortJukebox.h"
#include "jukebox/TriJukebox.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {

struct EtatVueJuke {
  DialogPtr dialog = nullptr;
  ListHandle list = nullptr;
  int16_t decalage = 0;  // horizontal offset of the columns, pixels
  // The row last passed to SelectLigneJuke, stored even when it lies outside the list.
  int16_t ligneCourante = -1;
  int16_t hauteurLigne = 16;
};
// Reset with the window (ResetFenetreJuke), which knows whether its list is still alive.
EtatVueJuke gVueJ;

constexpr char kPointsSuite[] = " ...";

Rect RectItemJuke(int16_t item) {
  // Stays empty without a dialog, so callers get zero widths rather than old coordinates.
  Rect r{};
  if (gVueJ.dialog != nullptr) GetItemRect(gVueJ.dialog, item, &r);
  return r;
}

void DessineSeparateurJuke(int16_t x, const Rect& cell) {
  ForeColorRGB24(0x909090);
  // x is the column's right edge, which is exclusive, so the line takes the column's last pixel.
  // The pen also draws its end point, hence bottom - 1.
  MoveTo(static_cast<int16_t>(x - 1), cell.top);
  LineTo(static_cast<int16_t>(x - 1), static_cast<int16_t>(cell.bottom - 1));
}

// The text fitted to the cell: whole from 4 pixels after its left, or " ..." flush right
// with the text clipped before it.
void DessineTexteColonne(const Rect& r, const char* text) {
  const int16_t largeur = static_cast<int16_t>(r.right - r.left);
  const int16_t mode = ModeTexteColonneJuke(text, largeur);
  if (mode == 0) return;
  // A quarter of the height above the bottom: a cell from 0 to 16 has its base line at 11.
  const int16_t base = static_cast<int16_t>(r.bottom - (r.bottom - r.top) / 4 - 1);
  RgnHandle avant = NewRgn();
  GetClip(avant);
  Rect clip = r;
  // The dots are drawn before the clip is narrowed, because the narrowed clip ends where they
  // begin.
  if (mode == 2) {
    const int16_t suite = CStringWidth(kPointsSuite);
    MoveToDrawCString(static_cast<int16_t>(r.right - suite), base, kPointsSuite);
    clip.right = static_cast<int16_t>(r.right - suite);
  }
  ClipRect(&clip);
  MoveToDrawCString(static_cast<int16_t>(r.left + 4), base, text);
  SetClip(avant);
  DisposeRgn(avant);
}

void DessineMarquesJuke(const JukeboxEntry& e, const Rect& c) {
  static constexpr int16_t kPictMarques[6] = {74, 72, 71, 75, 73, 70};
  // Kinds 1 to 6 have their own picture; 0 and anything above 6 get picture 82.
  const int16_t pict = e.markKind >= 1 && e.markKind <= 6 ? kPictMarques[e.markKind - 1] : 82;
  const int16_t milieu = static_cast<int16_t>((c.top + c.bottom) / 2);
  for (int16_t i = 0; i < e.markCount; ++i) {
    const int16_t x = static_cast<int16_t>(c.left + 4 + 12 * i);
    // Tests the left edge of the mark. In a cell 40 wide the marks start at 4, 16 and 28, and the
    // fourth, at 40, is not drawn.
    if (x >= c.right) break;
    const Rect p{static_cast<int16_t>(milieu - 8), x, static_cast<int16_t>(milieu + 4), static_cast<int16_t>(x + 12)};
    DessinePicture(&p, pict, true);
  }
}

void DessineCelluleJuke(const JukeboxList* list, int16_t row, int32_t kind, const Rect& c, bool selected) {
  // Not tested for null here: DessineLigneJukebox calls this for rows inside the list.
  const JukeboxEntry* e = EntreeJukebox(list, row);
  switch (kind) {
    case kColJukeParoles:
      if (e->lyrics) {
        // A karaoke list shows the mark in the entry's own colour, others in a fixed palette
        // colour. This replaces the pen colour the row had set.
        if (list->karaoke) PaletteForeColor(e->textColour); else PaletteForeColor(247);
        const Rect o{static_cast<int16_t>(c.top + 2), static_cast<int16_t>(c.left + 4), static_cast<int16_t>(c.top + 10),
                     static_cast<int16_t>(c.left + 12)};
        PaintOval(&o);
      }
      break;
    case kColJukeProtege:
      if (e->protectedFlag) {
        const Rect p{static_cast<int16_t>(c.top + 2), static_cast<int16_t>(c.left + 4), static_cast<int16_t>(c.top + 14),
                     static_cast<int16_t>(c.left + 16)};
        DessinePicture(&p, 352, true);
      }
      break;
    case kColJukeMarque: DessineMarquesJuke(*e, c); break;
    default: {
      char texte[1024];
      TexteCelluleJukebox(list, row, kind, texte, sizeof texte);
      // Line ends become spaces so that the text stays on the cell's single line.
      for (char* p = texte; *p; ++p)
        if (*p == '\r' || *p == '\n') *p = ' ';
      if (kind == kColJukeWeb || kind == kColJukeEmail) ForeColor(kBlueColor);
      DessineTexteColonne(c, texte);
      break;
    }
  }
  // In the selected row these columns get a frame; they are the ones whose content can be changed
  // from the row itself. It is drawn last, to lie over the content.
  if (selected && (kind == kColJukeMarque || kind == kColJukeTexteLibre || kind == kColJukeOrdreJeu)) {
    Rect f = c;
    InsetRect(&f, 2, 1);
    ForeColorRGB24(0xE0E0F0);
    FrameRect(&f);
  }
}

void DessineLigneJukebox(const Rect& cell, int16_t row, bool selected, bool dragged) {
  const JukeboxList* list = GetListeJukebox();
  PoliceSauvee police{};
  SauvePoliceInterface(&police);
  // The text follows the row height and never goes below 9: a height of 16 gives 10, and 14 gives
  // 8, raised to 9.
  TextSize(std::max(9, static_cast<int>(0.625f * static_cast<float>(cell.bottom - cell.top))));
  // A dragged row is drawn without a background.
  if (!dragged) {
    ForeColorRGB24(selected ? 0xA5CFF3 : (row % 2 == 0 ? 0xCBF1F3 : 0xD5F2F3));
    PaintRect(&cell);
  }
  // Rows past the last entry get their background and separators but no content;
  // AfficheListeJukebox relies on this to fill the empty part of the view.
  const bool entree = row >= 0 && row < list->count;
  int16_t x = static_cast<int16_t>(cell.left - gVueJ.decalage);
  for (int16_t n = 0; n < kNbColonnesJukebox && x < cell.right; ++n) {
    const JukeboxColumn& col = list->columns[n];
    if (!col.visible) continue;
    const Rect c{cell.top, x, cell.bottom, static_cast<int16_t>(x + col.width)};
    if (entree) {
      const JukeboxEntry* e = EntreeJukebox(list, row);
      // Entries not found and rows being dragged are grey; the others take their own colour. A
      // cell may still set another colour for itself.
      if (!e->found || dragged) ForeColorRGB24(0x808080); else PaletteForeColor(e->textColour);
      DessineCelluleJuke(list, row, col.kind, c, selected);
    }
    DessineSeparateurJuke(c.right, cell);
    x = c.right;
  }
  RestaurePoliceInterface(&police);
}

// Drawing callback of the list control. Both messages draw the whole row again, background
// included, so no separate highlight is needed. The row number is in the low 16 bits of the cell.
void DessineLigneListeJuke(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t, ListHandle) {
  if (message != kListDraw && message != kListHilite) return;
  DessineLigneJukebox(*rect, static_cast<int16_t>(cell & 0xFFFF), selected != 0, false);
}

// The rows, then separator-only rows down to the view's bottom.
void AfficheListeJukebox(DialogPtr d, int16_t) {
  if (gVueJ.list == nullptr) return;
  PortDialogueJukebox port(d);
  DessineListe(d, gVueJ.list);
  Rect vue{};
  GetListViewBounds(gVueJ.list, &vue);
  const int16_t n = NbLignesListe(gVueJ.list);
  Rect premiere{};
  // The filling starts under the last row, or at the top of the view when the list is empty.
  int16_t haut = vue.top;
  if (n > 0) {
    GetListeLigneRect(gVueJ.list, static_cast<int16_t>(n - 1), &premiere);
    haut = premiere.bottom;
  }
  RgnHandle avant = NewRgn();
  GetClip(avant);
  Rect clip = vue;
  // Leaves the 16 pixels of the vertical scroll bar alone.
  clip.right = static_cast<int16_t>(clip.right - 16);
  ClipRect(&clip);
  // The row number goes on from the last entry so that the two background colours keep
  // alternating. With 3 rows of 16 in a view from 0 to 100, rows start at 48, 64, 80 and 96, the
  // last one clipped. The loop ends because SetHauteurLigneJuke keeps the height at 8 or more.
  for (int16_t row = n; haut < vue.bottom; ++row) {
    const Rect c{haut, vue.left, static_cast<int16_t>(haut + gVueJ.hauteurLigne), clip.right};
    DessineLigneJukebox(c, row, false, false);
    haut = c.bottom;
  }
  SetClip(avant);
  DisposeRgn(avant);
}

void DessineEnteteJukebox(DialogPtr d, int16_t item) {
  PortDialogueJukebox port(d);
  const JukeboxList* list = GetListeJukebox();
  Rect band{};
  GetItemRect(d, item, &band);
  PoliceSauvee police{};
  SauvePoliceInterface(&police);
  TextSize(10);
  // The last column stops at the band's end, before the score view.
  RgnHandle clip = NewRgn();
  GetClip(clip);
  ClipRect(&band);
  // Same start as in DessineLigneJukebox, so titles and cells stay aligned while scrolling.
  int16_t x = static_cast<int16_t>(band.left - gVueJ.decalage);
  bool premiere = true;
  for (int16_t n = 0; n < kNbColonnesJukebox && x < band.right; ++n) {
    const JukeboxColumn& col = list->columns[n];
    if (!col.visible) continue;
    const Rect c{band.top, x, band.bottom, static_cast<int16_t>(x + col.width)};
    const bool tri = col.kind == list->sortKind;
    ForeColorRGB24(tri ? 0x26BC54 : 0x0A2E02);
    PaintRect(&c);
    ForeColorRGB24(0x16344E);
    FrameRect(&c);
    // The first visible column shows a picture instead of a title; a click near its left edge
    // opens the column menu (ClicEnteteJukebox).
    if (premiere) {
      const Rect p{static_cast<int16_t>(c.top + 2), static_cast<int16_t>(c.left + 4), static_cast<int16_t>(c.top + 14),
                   static_cast<int16_t>(c.left + 16)};
      DessinePicture(&p, 117, true);
    } else {
      Rect t = c;
      if (tri) {
        // Keeps the title, or its dots, clear of the arrow that shows the sort direction.
        t.right = static_cast<int16_t>(t.right - 16);
        const Rect p{static_cast<int16_t>(c.top + 6), static_cast<int16_t>(c.right - 10), static_cast<int16_t>(c.top + 14),
                     static_cast<int16_t>(c.right - 2)};
        DessinePicture(&p, list->sortAscending ? 350 : 351, true);
      }
      ForeColorRGB24(tri ? 0x88C5F9 : 0x399EF4);
      DessineTexteColonne(t, GetChaineJukebox(static_cast<int16_t>(col.kind + 10)));
    }
    premiere = false;
    x = c.right;
  }
  // When the columns end before the band does, the rest is painted like an unsorted header, so
  // nothing old shows through.
  if (x < band.right) {
    const Rect reste{band.top, x, band.bottom, band.right};
    ForeColorRGB24(0x0A2E02);
    PaintRect(&reste);
    ForeColorRGB24(0x16344E);
    FrameRect(&reste);
  }
  SetClip(clip);
  DisposeRgn(clip);
  RestaurePoliceInterface(&police);
}

void DessineAscenseurHJuke(DialogPtr d, int16_t item) {
  PortDialogueJukebox port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  ForeColorRGB24(0xD8D8D8);
  PaintRect(&r);
  ForeColorRGB24(0x707070);
  FrameRect(&r);
  const int16_t max = MaxDecalageJuke();
  const int16_t largeur = static_cast<int16_t>(r.right - r.left - 2);
  // No thumb when the columns all fit or the track is too short for the smallest thumb, 24 pixels.
  // This also keeps max from being a zero divisor below.
  if (max <= 0 || largeur <= 24) return;
  // The thumb takes the share of the track that the visible part has of the whole. A track of 200
  // with max 200 gives a thumb of 100, and an offset of 100 then places it 50 pixels along.
  const int16_t pouce = static_cast<int16_t>(std::max(24, largeur * largeur / (largeur + max)));
  const int16_t x = static_cast<int16_t>(r.left + 1 + (largeur - pouce) * gVueJ.decalage / max);
  const Rect t{static_cast<int16_t>(r.top + 2), x, static_cast<int16_t>(r.bottom - 2), static_cast<int16_t>(x + pouce)};
  ForeColorRGB24(0x8090A0);
  PaintRoundRect(&t, 6, 6);
}

// The three are redrawn together since they all depend on the column widths and the scroll offset.
void RedessineLigneEtEntete() {
  RedessineEnteteJuke();
  RedessineListeJukebox();
  if (gVueJ.dialog != nullptr) InvalItem(gVueJ.dialog, kItemJukeAscenseurH);
}

void MenuColonnesJukebox() {
  const JukeboxList* list = GetListeJukebox();
  MenuRef menu = NewPopupTempSouris();
  if (menu == nullptr) return;
  // Starts at 1, so column 0 cannot be hidden from this menu, and item n stands for column n.
  for (int16_t n = 1; n < kNbColonnesJukebox; ++n) {
    InsertMenuItemText(menu, GetChaineJukebox(static_cast<int16_t>(list->columns[n].kind + 10)), CountMenuItems(menu));
    if (list->columns[n].visible) CheckItem(menu, n, true);
  }
  InsertMenuItemText(menu, "-", CountMenuItems(menu));
  InsertMenuItemText(menu, GetChaineJukebox(32), CountMenuItems(menu));
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  if (choix >= 1 && choix < kNbColonnesJukebox) ChoixColonneJukebox(choix);
  // The dividing line is item kNbColonnesJukebox, so the last item is one further.
  // ChoixColonneJukebox takes kNbColonnesJukebox as the request for the default columns.
  if (choix == kNbColonnesJukebox + 1) ChoixColonneJukebox(kNbColonnesJukebox);
}

void RetailleColonneJuke(int16_t n) {
  JukeboxList* list = GetListeJukebox();
  Point souris{};
  while (StillDownWait(&souris)) {
    // The column's left edge depends on the columns before it and on the offset, neither of which
    // changes here, so the width can be worked out afresh from the mouse at each step.
    const int16_t w = LargeurColonneTireeJuke(static_cast<int16_t>(souris.h - XColonneJuke(n)));
    if (w == list->columns[n].width) continue;
    list->columns[n].width = w;
    RedessineLigneEtEntete();
  }
}

// The column dragged to the place of the column under the release point.
void GlisseColonneJuke(int16_t n) {
  JukeboxList* list = GetListeJukebox();
  Point souris{};
  Point dernier{};
  bool bouge = false;
  while (StillDownWait(&souris)) {
    dernier = souris;
    bouge = true;
  }
  // A press released at once gives no point to go by and moves nothing.
  if (!bouge) return;
  const Rect entete = RectItemJuke(kItemJukeEntete);
  // The height is set to the middle of the header, so a release above or below it still finds the
  // column at that horizontal position.
  dernier.v = static_cast<int16_t>((entete.top + entete.bottom) / 2);
  bool bord = false;
  int16_t cible = TestEnteteJuke(dernier, &bord);
  if (cible < 0 || cible == n) return;
  // Place 0 is never given away: a column dropped there goes to place 1.
  cible = std::max<int16_t>(cible, 1);
  const JukeboxColumn c = list->columns[n];
  // The columns between the two places move by one to close the gap. From 2 to 4, columns 3 and 4
  // move to 2 and 3. Towards the left the copy runs backwards, so that no column is overwritten
  // before it has been moved.
  if (cible > n) {
    std::copy(list->columns + n + 1, list->columns + cible + 1, list->columns + n);
  } else {
    std::copy_backward(list->columns + cible, list->columns + n, list->columns + n + 1);
  }
  list->columns[cible] = c;
}

}  // namespace

void CreeListeJukebox(DialogPtr dialog) {
  // Any earlier list goes first. With a null dialog the call therefore just closes the view.
  DisposeListeJukebox();
  gVueJ.dialog = dialog;
  if (dialog == nullptr) return;
  const RGBColor pair{0xD5D5, 0xF2F2, 0xF3F3}, impair{0xCBCB, 0xF1F1, 0xF3F3};
  gVueJ.list = CreeListeItem(dialog, kItemJukeListe, AfficheListeJukebox, DessineLigneListeJuke, &pair, &impair, nullptr);
  if (gVueJ.list != nullptr) (*gVueJ.list)->selectionFlags = 0x80;  // one row at a time
  DefAfficheItem(dialog, kItemJukeEntete, DessineEnteteJukebox);
  CreeAscenseurHJuke(dialog, kItemJukeAscenseurH);
  // Comes after the list is made, because it also sizes the control and its cells to the dialog
  // item.
  SetHauteurLigneJuke(16);
}

// For a list that still exists: the control is freed and the pointers cleared. The offset and the
// row height stay as they were.
void DisposeListeJukebox() {
  if (gVueJ.list != nullptr) DisposeListe(&gVueJ.list);
  gVueJ.list = nullptr;
  gVueJ.dialog = nullptr;
  gVueJ.ligneCourante = -1;
}

// For a list that is already gone: everything returns to its defaults and nothing is freed. Use
// DisposeListeJukebox while the control is alive.
void OublieVueListeJukebox() { gVueJ = EtatVueJuke{}; }

ListHandle GetListeVueJukebox() { return gVueJ.list; }

void GetRectListeJukebox(Rect* out) {
  if (out != nullptr) *out = RectItemJuke(kItemJukeListe);
}

void GetRectEnteteJuke(Rect* out) {
  if (out != nullptr) *out = RectItemJuke(kItemJukeEntete);
}

void AjouteLignesListeJuke(int16_t count, int16_t row) {
  if (gVueJ.list != nullptr && count > 0) LAddRow(count, row, gVueJ.list);
}

void SupprimeLignesListeJuke(int16_t count, int16_t row) {
  if (gVueJ.list != nullptr && count > 0) LDelRow(count, row, gVueJ.list);
}

// Relative to the default height: 16 gives 1.0 and 24 gives 1.5.
float GetEchelleLigneJuke() { return static_cast<float>(gVueJ.hauteurLigne) / 16.0f; }

void CreeAscenseurHJuke(DialogPtr dialog, int16_t item) {
  if (dialog == nullptr) return;
  DefAfficheItem(dialog, item, DessineAscenseurHJuke);
  // A new scroller starts with the first column at the left edge.
  gVueJ.decalage = 0;
}

void PlaceAscenseurHJuke(const Rect& rect) {
  if (gVueJ.dialog == nullptr) return;
  Rect r = rect;
  SetRectItem(gVueJ.dialog, kItemJukeAscenseurH, &r);
  // A wider view can lower the maximum, so the offset is brought back within it. MaxDecalageJuke
  // reads the list item's rectangle, which must therefore have its new size already.
  gVueJ.decalage = std::min(gVueJ.decalage, std::max<int16_t>(0, MaxDecalageJuke()));
}

void MontreAscenseurListeJuke() { MontreAscenseursListeJuke(true); }

void MontreAscenseursListeJuke(bool shown) {
  if (gVueJ.list != nullptr) MontreBarresListe(gVueJ.list, shown);
}

void FormateDateEntreeJuke(const JukeboxEntry* entry, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  // Ended here first, so the caller gets an empty string for a null entry.
  out[0] = 0;
  if (entry != nullptr) FormatDateTime(entry->date, out, size, LangueProgramme);
}

void RemplitVueListeJukebox() {
  if (gVueJ.list == nullptr) return;
  const JukeboxList* list = GetListeJukebox();
  // Drawing is off while the rows are removed and added, so the intermediate states do not show.
  // It is on again before the selection, which may scroll.
  LSetDrawingMode(false, gVueJ.list);
  const int16_t n = NbLignesListe(gVueJ.list);
  if (n > 0) LDelRow(n, 0, gVueJ.list);
  if (list->count > 0) LAddRow(list->count, 0, gVueJ.list);
  LSetDrawingMode(true, gVueJ.list);
  // Replacing the rows loses the control's selection, so it is set again from the jukebox list.
  if (list->count > 0) SelectLigneJuke(list->selected);
  RedessineListeJukebox();
}

void SelectLigneJuke(int16_t row) {
  gVueJ.ligneCourante = row;
  if (gVueJ.list == nullptr) return;
  // A row outside the control clears the selection instead of failing.
  if (row < 0 || row >= NbLignesListe(gVueJ.list)) {
    DeselectTouteListe(gVueJ.list);
    return;
  }
  // Nothing is reselected when this row is already the single selected one; the scrolling below
  // still happens.
  if (GetListeSelection(gVueJ.list) != row || NbSelectionsListe(gVueJ.list) != 1) {
    DeselectTouteListe(gVueJ.list);
    SetListeSelection(gVueJ.list, row);
  }
  AutoScrollListe(gVueJ.list);
}

int16_t GetLigneSelectJuke() { return gVueJ.list != nullptr ? GetListeSelection(gVueJ.list) : -1; }

void RedessineListeJukebox() {
  if (gVueJ.dialog != nullptr && IsItemVisible(gVueJ.dialog, kItemJukeListe)) InvalItem(gVueJ.dialog, kItemJukeListe);
}

void RedessineEnteteJuke() {
  if (gVueJ.dialog != nullptr) InvalItem(gVueJ.dialog, kItemJukeEntete);
}

void SetHauteurLigneJuke(int16_t height) {
  // The lower limit also guards the loop in AfficheListeJukebox, which advances by this height.
  gVueJ.hauteurLigne = std::max<int16_t>(height, 8);
  if (gVueJ.list == nullptr) return;
  const Rect r = RectItemJuke(kItemJukeListe);
  // The width leaves 16 pixels for the vertical scroll bar. The limits keep the control usable
  // while the dialog item is very small or empty.
  LSize(static_cast<int16_t>(std::max(16, r.right - r.left - 16)), static_cast<int16_t>(std::max(16, r.bottom - r.top)), gVueJ.list);
  LCellSize(Point{gVueJ.hauteurLigne, static_cast<int16_t>(std::max(16, r.right - r.left - 16))}, gVueJ.list);
  RedessineListeJukebox();
}

int16_t GetDecalageJuke() { return gVueJ.decalage; }

void SetDecalageJuke(int16_t offset) {
  // Callers may pass any offset; one that ends up unchanged, such as scrolling further at either
  // end, causes no redraw.
  const int16_t v = std::clamp<int16_t>(offset, 0, MaxDecalageJuke());
  if (v == gVueJ.decalage) return;
  gVueJ.decalage = v;
  RedessineLigneEtEntete();
}

int16_t MaxDecalageJuke() {
  const JukeboxList* list = GetListeJukebox();
  int32_t total = 0;
  for (const JukeboxColumn& c : list->columns)
    if (c.visible) total += c.width;
  const Rect r = RectItemJuke(kItemJukeListe);
  // The 16 is the width the vertical scroll bar hides. Columns of 700 in a list 500 wide give 216,
  // and 484 or less gives 0. The upper limit keeps the result within int16_t.
  return static_cast<int16_t>(std::clamp<int32_t>(total - (r.right - r.left) + 16, 0, 32000));
}

int16_t XColonneJuke(int16_t n) {
  const JukeboxList* list = GetListeJukebox();
  // Hidden columns take no room, so a hidden column gets the position of the next visible one. The
  // sum is made in 32 bits and narrowed at the end.
  int32_t x = RectItemJuke(kItemJukeListe).left - gVueJ.decalage;
  for (int16_t i = 0; i < n && i < kNbColonnesJukebox; ++i)
    if (list->columns[i].visible) x += list->columns[i].width;
  return static_cast<int16_t>(x);
}

int16_t TestEnteteJuke(Point where, bool* resize) {
  if (resize != nullptr) *resize = false;
  const Rect entete = RectItemJuke(kItemJukeEntete);
  if (!PtInRect(where, &entete)) return -1;
  const JukeboxList* list = GetListeJukebox();
  int32_t x = entete.left - gVueJ.decalage;
  for (int16_t n = 0; n < kNbColonnesJukebox; ++n) {
    const JukeboxColumn& c = list->columns[n];
    if (!c.visible) continue;
    const int32_t droite = x + c.width;
    // A column reaches 4 pixels past its right edge, so that its border can be caught from both
    // sides. With an edge at 100, positions 97 to 104 resize this column, although 101 to 104 are
    // drawn in the next one.
    if (droite + 4 >= where.h) {
      // The second condition refuses resizing for a column whose left end is scrolled more than 19
      // pixels out of the header.
      if (resize != nullptr) *resize = where.h >= droite - 3 && where.h >= entete.left + c.width - 15;
      return n;
    }
    x = droite;
  }
  return -1;
}

int16_t ModeTexteColonneJuke(const char* text, int16_t width) {
  // 0: too narrow even for the dots, so nothing is drawn. 1: the whole text fits. 2: the text is
  // cut and followed by dots.
  if (width <= CStringWidth(kPointsSuite) + 4) return 0;
  // The text starts 4 pixels in, so a cell of 60 takes a text of 56 whole and cuts one of 57. A
  // null text counts as empty.
  return CStringWidth(text != nullptr ? text : "") < width - 3 ? 1 : 2;
}

int16_t LargeurColonneTireeJuke(int16_t width) { return std::max<int16_t>(width, 16); }

int16_t CibleDeplacementJukebox(int16_t source, int16_t dropRow, int16_t count) {
  // The entry goes after dropRow, and -1 means the top of the list. With 5 entries, moving 1 after
  // 3 gives 4, less one because taking out row 1 shifts the rows below it, so 3. Moving 3 after 0
  // gives 1, and a drop after the last row gives 4.
  int16_t cible = static_cast<int16_t>(dropRow + 1);
  if (cible >= count) return static_cast<int16_t>(count - 1);
  if (cible > source) --cible;
  return std::max<int16_t>(cible, 0);
}

bool DeplaceEntreeJukebox(int16_t source, int16_t dropRow) {
  JukeboxList* list = GetListeJukebox();
  if (source < 0 || source >= list->count) return false;
  const int16_t cible = CibleDeplacementJukebox(source, dropRow, list->count);
  if (cible == source) return false;
  // Copied before the original is taken out of the list. The copy is freed below whether or not
  // the insertion worked.
  JukeboxEntry* copie = CopieEntreeJukebox(source, list);
  if (copie == nullptr) return false;
  RetireEntreeDeListe(source, list);
  const bool ok = InsereEntreeDansListe(cible, copie, list);
  LibereCopieEntreeJukebox(copie);
  // An order made by hand matches no column, so the header shows no sort mark any more.
  list->sortKind = -1;
  list->modified = 1;
  // The rows are rebuilt before the selection, which needs them to match the new order.
  RemplitVueListeJukebox();
  SelectionneLigneJukebox(ok ? cible : 0);
  RedessineEnteteJuke();
  return ok;
}

void ChoixColonneJukebox(int16_t n) {
  JukeboxList* list = GetListeJukebox();
  if (n >= 1 && n < kNbColonnesJukebox) {
    list->columns[n].visible = list->columns[n].visible ? 0 : 1;
  } else if (n == kNbColonnesJukebox) {
    ColonnesJukeboxParDefaut(list);
  } else {
    // Column 0 and numbers out of range change nothing and do not mark the jukebox as modified.
    return;
  }
  MarqueJukeboxModifie(true);
  MetAJourTotauxFenetreJukebox();
  RedessineLigneEtEntete();
}

void ClicEnteteJukebox(Point where, int16_t modifiers) {
  JukeboxList* list = GetListeJukebox();
  // A list squeezed to 32 pixels or less beside the score view has no usable header.
  if (list->scoreViewShown && list->listWidth <= 32) return;
  bool resize = false;
  const int16_t n = TestEnteteJuke(where, &resize);
  if (n < 0) return;
  int16_t premiere = 0;
  while (premiere < kNbColonnesJukebox && !list->columns[premiere].visible) ++premiere;
  // Tested first, so the border of the first column resizes it rather than acting as a click on
  // its picture.
  if (resize) {
    RetailleColonneJuke(n);
  } else if (n == premiere) {
    // A click on the first visible column drops the sort mark and leaves the rows in their present
    // order. The menu opens for its first 13 pixels, counted from the scrolled position.
    list->sortKind = -1;
    if (where.h - (RectItemJuke(kItemJukeEntete).left - gVueJ.decalage) < 13) MenuColonnesJukebox();
  } else if ((modifiers & (cmdKey | shiftKey)) == 0 && !IsSecondButtonDown()) {
    // A plain click on the sorted column reverses the direction; on another column it sorts by
    // that one and keeps the direction.
    if (list->columns[n].kind == list->sortKind) {
      list->sortAscending = list->sortAscending ? 0 : 1;
    } else {
      list->sortKind = static_cast<int16_t>(list->columns[n].kind);
    }
    RetrieJukebox();
    RemplitVueListeJukebox();
  } else {
    // With command, shift or the second button the column is dragged to another place.
    GlisseColonneJuke(n);
  }
  RedessineLigneEtEntete();
  MarqueJukeboxModifie(true);
}

void ClicAscenseurHJuke(Point where) {
  const Rect r = RectItemJuke(kItemJukeAscenseurH);
  const int16_t max = MaxDecalageJuke();
  if (max <= 0 || r.right - r.left <= 0) return;
  // The click's share of the bar becomes the same share of the maximum: 50 pixels into a bar of
  // 200 with max 400 gives 100. The product is made in 32 bits, as it can exceed int16_t.
  SetDecalageJuke(static_cast<int16_t>(static_cast<int32_t>(where.h - r.left) * max / (r.right - r.left)));
}

void AjusteCurseurEnteteJuke() {
  if (gVueJ.dialog == nullptr) return;
  // The port is set before GetMouse, which answers in the coordinates of the current port.
  PortDialogueJukebox port(gVueJ.dialog);
  Point souris{};
  GetMouse(&souris);
  const Rect entete = RectItemJuke(kItemJukeEntete);
  if (!PtInRect(souris, &entete)) return;
  bool resize = false;
  TestEnteteJuke(souris, &resize);
  SetCurseurNum(resize ? 23 : 21);
}

namespace {

// The in-place edit of a text column over its cell; true when the text changed.
bool EditeTexteColonneJuke(int16_t row, int16_t column, char* field, size_t size) {
  if (gVueJ.list == nullptr || gVueJ.dialog == nullptr) return false;
  PortDialogueJukebox port(gVueJ.dialog);
  Rect ligne{};
  GetListeLigneRect(gVueJ.list, row, &ligne);
  const int16_t x = XColonneJuke(column);
  const Rect r{static_cast<int16_t>(ligne.top + 1), static_cast<int16_t>(x + 5), static_cast<int16_t>(ligne.bottom - 1),
               static_cast<int16_t>(x + GetListeJukebox()->columns[column].width)};
  char texte[256];
  // The edit works on a copy, so the field keeps its text until the edit is accepted.
  std::snprintf(texte, sizeof texte, "%s", field);
  TextSize(std::max(9, static_cast<int>(0.625f * static_cast<float>(gVueJ.hauteurLigne))));
  Point clic{};
  const int16_t fin = RunEditFieldDialog(&r, true, texte, &clic, static_cast<int32_t>(sizeof texte));
  // An edit ended with 27 is dropped, and an unchanged text counts as no edit, so the caller
  // neither sorts again nor marks the jukebox as modified.
  if (fin == 27 || std::strcmp(texte, field) == 0) return false;
  // Cut to the size of the field, which may be smaller than the edit buffer.
  std::snprintf(field, size, "%s", texte);
  return true;
}

void EditeCelluleJuke(int16_t row, int16_t column) {
  JukeboxList* list = GetListeJukebox();
  JukeboxEntry* e = EntreeJukebox(list, row);
  if (e == nullptr) return;
  const int32_t kind = list->columns[column].kind;
  const bool libre = kind == kColJukeTexteLibre;
  // Any kind other than free text edits the play order, so callers must check that the column is
  // one of the two.
  const bool change = libre ? EditeTexteColonneJuke(row, column, e->freeText, sizeof e->freeText)
                            : EditeTexteColonneJuke(row, column, e->playOrder, sizeof e->playOrder);
  if (!change) return;
  // The rows are sorted again when the edited column is the sort column. A new play order also
  // does so when the list is sorted by kColJukeDuree.
  if (list->sortKind == kind || (!libre && list->sortKind == kColJukeDuree)) {
    RetrieJukebox();
    RemplitVueListeJukebox();
  }
  MarqueJukeboxModifie(true);
  RedessineListeJukebox();
}

// The column under a point of the rows (display order), -1 when none.
int16_t ColonneSousPointJuke(Point where) {
  const JukeboxList* list = GetListeJukebox();
  for (int16_t n = 0; n < kNbColonnesJukebox; ++n) {
    if (!list->columns[n].visible) continue;
    // The first visible column that ends after the point decides: the point is in it, or left of
    // all the columns and then -1.
    if (where.h < XColonneJuke(n) + list->columns[n].width) return where.h >= XColonneJuke(n) ? n : -1;
  }
  return -1;
}

int16_t LigneSousPointJuke(Point where) {
  if (gVueJ.list == nullptr) return -1;
  uint32_t cell = 0;
  if (!TrouveCelluleListe(gVueJ.list, where, &cell)) return -1;
  return static_cast<int16_t>(cell & 0xFFFF);
}

void MenuLigneJuke(int16_t row, int16_t column) {
  JukeboxList* list = GetListeJukebox();
  if (row < 0 || row >= list->count) return;
  const int16_t choix = PopupListeChaines(kMenuLigneJukebox, 0);
  // Without a column under the point the kind is -1, and the first menu choice opens the entry
  // instead of editing a cell.
  const int32_t kind = column >= 0 ? list->columns[column].kind : -1;
  switch (choix) {
    case 1:
      if (kind == kColJukeTexteLibre || kind == kColJukeOrdreJeu) {
        EditeCelluleJuke(row, column);
      } else {
        // OuvreEntreeJukebox takes no row, so the entry is selected first. The same goes for
        // playing and adding files below.
        SelectionneEntreeJukebox(row);
        OuvreEntreeJukebox();
      }
      break;
    case 2:
      SelectionneEntreeJukebox(row);
      JukeboxJoue();
      break;
    case 3:
      SelectionneEntreeJukebox(row);
      AjouteFichiersJukebox();
      break;
    case 4: SupprimeEntreeJukebox(row, true); break;
    case 5: OuvreEntreeAvecApplicationJukebox(row); break;
    default: break;
  }
}

}  // namespace

bool ChoixMarqueJuke(int16_t index, int16_t item) {
  JukeboxEntry* e = EntreeJukebox(GetListeJukebox(), index);
  if (e == nullptr) return false;
  if (item >= 1 && item <= 7) {
    // Items 1 to 7 give kinds 0 to 6. The count is raised to at least 1, since a kind without
    // marks would show nothing.
    e->markKind = static_cast<uint8_t>(item - 1);
    e->markCount = std::max<uint8_t>(e->markCount, 1);
  } else if (item >= 9) {
    // Item 9 gives no marks, 12 gives three, and the count stops at 255 to fit its byte. Item 8
    // and items below 1 are refused.
    e->markCount = static_cast<uint8_t>(std::min(item - 9, 255));
  } else {
    return false;
  }
  MarqueJukeboxModifie(true);
  RedessineListeJukebox();
  return true;
}

bool ClicListeJukebox(Point where, int16_t modifiers) {
  JukeboxList* list = GetListeJukebox();
  // Read before anything else, because the actions below can change what is playing; the result
  // tells whether something was playing when the click came.
  const bool jouait = GetDocumentJoueJukebox() != nullptr;
  if (gVueJ.list == nullptr) return jouait;
  const int16_t row = LigneSousPointJuke(where);
  const int16_t column = ColonneSousPointJuke(where);
  // Shift on an entry opens the colour choice and takes precedence over the menu, dragging and
  // selecting.
  if ((modifiers & shiftKey) != 0 && row >= 0 && row < list->count) {
    int16_t couleur = EntreeJukebox(list, row)->textColour;
    if (PopupGrilleChoix(129, &couleur)) {
      EntreeJukebox(list, row)->textColour = couleur;
      MarqueJukeboxModifie(true);
      RedessineListeJukebox();
    }
    return jouait;
  }
  if (IsSecondButtonDown()) {
    MenuLigneJuke(row, column);
    MetAJourTotauxFenetreJukebox();
    return jouait;
  }
  Rect vue{};
  GetListViewBounds(gVueJ.list, &vue);
  // Dragging is offered on rows with an entry, outside the 16 pixels of the scroll bar, and tested
  // before ClicListe handles the click.
  if (row >= 0 && row < list->count && where.h < vue.right - 16 && Button() && WaitDragOrClick()) {
    int16_t source = row, dest = 0;
    bool dessus = false;
    if (GlisseLigneListe(gVueJ.list, where, &source, &dest, &dessus, nullptr, 0))
      DeplaceEntreeJukebox(source, dessus ? -1 : dest);
    MetAJourTotauxFenetreJukebox();
    return jouait;
  }
  // Taken before the click is handled, to tell below whether the row is a new one.
  const int16_t avant = list->selected;
  // Comes before the limits are tested, so the list control also receives clicks on its scroll bar
  // and below the last row.
  const bool double_ = ClicListe(gVueJ.list, kItemJukeListe, true, where);
  if (where.h >= vue.right - 16 || row < 0 || row >= list->count) return jouait;
  const int32_t kind = column >= 0 ? list->columns[column].kind : -1;
  // In the two text columns a double click edits the cell, unless the list is set to open entries
  // on a double click. The mark column comes next, where a single click is enough for its menu.
  if (double_ && (kind == kColJukeTexteLibre || kind == kColJukeOrdreJeu) && !list->doubleClickOpens) {
    EditeCelluleJuke(row, column);
  } else if (kind == kColJukeMarque) {
    ChoixMarqueJuke(row, PopupListeChaines(kMenuMarquesJukebox, 0));
  } else if (double_) {
    SelectionneEntreeJukebox(row);
    OuvreEntreeJukebox();
  } else if (row != avant) {
    SelectionneEntreeJukebox(row);
    // While something was playing, choosing another row goes straight on to playing it; otherwise
    // the row is just selected.
    if (jouait) JoueEntreeJukebox(row);
  }
  MetAJourTotauxFenetreJukebox();
  return jouait;
}
