// The text style palette ("TextStyle", 6030): lists of fonts, faces and sizes, the colour
// swatch, size steps and line spacing, the line of the last style and the recent styles.
#include "app/palettes/PaletteTexteStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "engine/editing/Editing.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"
#include "workspace/Workspace.h"

namespace {

// Read when the palette opens and rewritten when it closes, both times from the user folder.
constexpr const char* kFichier = "FontStylesv102.cfg";
constexpr int16_t kListeFaces = 1016;
constexpr int16_t kMenuTemporaire = 300;
constexpr int16_t kMessageInterligne = 752;
constexpr int16_t kMessageAutre = 22;
constexpr int16_t kMessageTaille = 24;
// The index in this table is the row in the size list. Row 12, which follows these twelve, is the
// "xxx" row.
constexpr int16_t kTailles[12] = {6, 8, 9, 10, 11, 12, 14, 16, 24, 48, 72, 128};
// Mask bits accepted from the file: 0 to 4 and 6. A stored 0x7F becomes 0x5F, since bit 5 is
// dropped.
constexpr int16_t kMasquesValides = 0x5F;

// State shared by the drawing, the clicks and the editor hooks. Mask bits say which parts of a
// style count: 0x01 font, 0x02 face, 0x04 size, 0x08 colour, 0x10 size taken as a step, 0x40 line
// spacing.
struct EtatTexteStyle {
  // The start values (-1 and 255) match no ordinary style, so the first style applied is seen as a
  // change and updates the list selections.
  TextStyle montre{-1, 255, -1, {0, 0, 0}, 0};
  int16_t masque = 0;
  // Filled from the front without gaps; a font number of 0 marks an empty slot and ends the used
  // part.
  StyleRecentTexte recents[kNbStylesRecents] = {};
  // Its order is the row order of the font list, so any change here needs RemplitListePolices to
  // keep rows and fonts in step.
  std::vector<PoliceTexteStyle> polices;
  RGBColor fond{0, 0, 0};
  int16_t choix = 0;
  float niveau = 1.0f;
  // Editors that have called Prend and not yet Relache.
  int16_t utilisateurs = 0;
  // Window the palette is kept just behind; null means it goes to the front.
  WindowPtr reference = nullptr;
  bool boutonsInterligne = false;
  bool reduit = false;
  // Content rectangle saved by Reduit, whose size is given back when the palette is expanded.
  Rect avantReduction{};
  ListHandle listePolices = nullptr;
  ListHandle listeFaces = nullptr;
  ListHandle listeTailles = nullptr;
  // Rows now in the face list: 8, or 4 once RetireStylesEtendus has run.
  int16_t lignesFaces = 8;
};
EtatTexteStyle gTS;
void ResetEtatTexteStyle() { gTS = EtatTexteStyle{}; }
[[maybe_unused]] const bool kEtatTexteStyleReset = RegisterStateReset(StateLayer::kUpper, ResetEtatTexteStyle);

PaletteRecord* Palette() { return TrouvePalette(kPalTexteStyle); }

// Null both when the palette doesn't exist and when it is closed, so callers need one test.
DialogPtr FenetreOuverte() {
  PaletteRecord* p = Palette();
  return p != nullptr && p->Ouverte != 0 ? p->Fenetre : nullptr;
}

// Colour and line spacing are not compared, and bit 7 of the face is masked off. The masks must
// match too: the same font and size applied with another mask is a separate recent style.
bool MemeStyle(const StyleRecentTexte& a, const StyleRecentTexte& b) {
  return a.masque == b.masque && a.style.font == b.style.font && a.style.size == b.style.size &&
         (a.style.face & 0x7F) == (b.style.face & 0x7F);
}

void Invalide(int16_t item) {
  if (FenetreOuverte() != nullptr) RedessineItemPalette(kPalTexteStyle, item);
}

// Marks the whole port invalid and redraws at once. InvalRect works on the current port, so the
// dialog's port has to be set first and the caller's put back afterwards.
void Redessine(DialogPtr d) {
  PortRecord* saved = CurrentPort();
  SetPort(&d->window.port);
  InvalRect(&d->window.port.portRect);
  UpdateDialog(d, nullptr);
  SetPort(saved);
}

// ---- Lists

int16_t LigneTaille(int16_t size) {
  // Size 12 gives row 5; size 13 is not in the table and gives row 12.
  for (int16_t i = 0; i < 12; ++i)
    if (kTailles[i] == size) return i;
  return 12;  // "xxx"
}

// A row outside the list, such as the -1 of LignePolice, leaves nothing selected.
void SelectionUnique(ListHandle l, int16_t row) {
  if (l == nullptr) return;
  DeselectTouteListe(l);
  if (row >= 0 && row < NbLignesListe(l)) LSetSelect(true, PackCell(Cell{row, 0}), l);
}

// Returns -1 for a font that is not offered, for instance one whose name starts with '~'.
int16_t LignePolice(int16_t font) {
  for (size_t i = 0; i < gTS.polices.size(); ++i)
    if (gTS.polices[i].numero == font) return static_cast<int16_t>(i);
  return -1;
}

void RemplitListePolices() {
  ListHandle l = gTS.listePolices;
  if (l == nullptr) return;
  // Drawing is off while the rows are replaced, so the half-filled list is not shown.
  LSetDrawingMode(false, l);
  const int16_t n = NbLignesListe(l);
  if (n > 0) LDelRow(n, 0, l);
  for (const PoliceTexteStyle& p : gTS.polices) AjouteListeLigne(l, p.nom);
  LSetDrawingMode(true, l);
  // The new rows start unselected, so the font shown is looked up again by number; its row may
  // have moved.
  const int16_t row = LignePolice(gTS.montre.font);
  if (row >= 0) SelectionUnique(l, row);
}

// Needs gTS.polices already filled. The row order made here is what the click code decodes: face
// row 0 is plain and row k+1 is face bit k, while size rows follow kTailles.
void RemplitListes(DialogPtr d) {
  gTS.listePolices = CreeListeItem(d, 3, nullptr, nullptr, nullptr, nullptr, nullptr);
  RemplitListePolices();
  gTS.listeFaces = CreeListeItem(d, 4, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (gTS.listeFaces != nullptr) {
    for (int16_t i = 1; i <= 8; ++i) AjouteListeLigneConv(gTS.listeFaces, GetChaineListeBrute(kListeFaces, i));
    LCellSize(Point{14, 0}, gTS.listeFaces);
    LSetDrawingMode(true, gTS.listeFaces);
  }
  // The list just built has all eight rows again, whatever RetireStylesEtendus had removed from an
  // earlier one.
  gTS.lignesFaces = 8;
  gTS.listeTailles = CreeListeItem(d, 6, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (gTS.listeTailles != nullptr) {
    for (int16_t t : kTailles) AjouteListeLigneNombre(gTS.listeTailles, t);
    AjouteListeLigne(gTS.listeTailles, "xxx");
    LSetDrawingMode(true, gTS.listeTailles);
  }
}

void DisposeListes() {
  DisposeListe(&gTS.listePolices);
  DisposeListe(&gTS.listeFaces);
  DisposeListe(&gTS.listeTailles);
}

// The list follows its item's rectangle, leaving room for its scroll bar.
void PlaceListe(DialogPtr d, int16_t item, ListHandle l) {
  if (l == nullptr) return;
  Rect r{};
  GetItemRect(d, item, &r);
  InsetRect(&r, 1, 1);
  // At least 1, because a small item can give a zero or negative width once the inset and the 16
  // pixels are taken off.
  const int16_t w = static_cast<int16_t>(std::max(1, r.right - r.left - 16));
  const int16_t h = static_cast<int16_t>(std::max(1, r.bottom - r.top));
  LMove(r.left, r.top, l);
  LSize(w, h, l);
  // The row height is kept and the cell is made as wide as the list, so a click anywhere along a
  // row hits its cell.
  Point cellule{};
  GetListCellSize(l, &cellule);
  LCellSize(Point{cellule.v, w}, l);
  // The list is shown or hidden along with its item, so the item's visibility must be set before
  // this call.
  LSetShown(IsItemVisible(d, item), l);
}

// ---- Drawing

void DessinePlusMoins(const Rect& r, bool plus) {
  const int16_t cx = static_cast<int16_t>((r.left + r.right) / 2), cy = static_cast<int16_t>((r.top + r.bottom) / 2);
  // The sign is drawn twice: first light and shifted by one pixel right and down, then dark in
  // place, which makes it look raised. The order matters, as the dark pass must cover the light
  // one.
  for (int pass = 0; pass < 2; ++pass) {
    const int16_t d = static_cast<int16_t>(pass == 0 ? 1 : 0);
    const RGBColor c = pass == 0 ? RGBColor{0xE000, 0xE000, 0xE000} : RGBColor{0x4000, 0x4000, 0x4000};
    RGBForeColor(&c);
    PenSize(2, 1);
    MoveTo(static_cast<int16_t>(cx - 4 + d), static_cast<int16_t>(cy + d));
    LineTo(static_cast<int16_t>(cx + 3 + d), static_cast<int16_t>(cy + d));
    if (plus) {
      PenSize(1, 2);
      MoveTo(static_cast<int16_t>(cx + d), static_cast<int16_t>(cy - 4 + d));
      LineTo(static_cast<int16_t>(cx + d), static_cast<int16_t>(cy + 3 + d));
    }
  }
  // The pen size was changed above and would otherwise carry over to the next item drawn.
  PenNormal();
  ForeColor(kBlackColor);
}

// Two light lines with an arrow between them. In an item from 0 to 16 the shaft runs from 2 to 13;
// the up arrow has its tip at 2 and its barbs at 4, the down arrow its tip at 13 and its barbs at
// 11.
void DessineInterligne(const Rect& r, bool haut) {
  const RGBColor clair{0xC000, 0xC000, 0xC000};
  RGBForeColor(&clair);
  MoveTo(static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.top + 6));
  LineTo(static_cast<int16_t>(r.right - 3), static_cast<int16_t>(r.top + 6));
  MoveTo(static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.bottom - 6));
  LineTo(static_cast<int16_t>(r.right - 3), static_cast<int16_t>(r.bottom - 6));
  RGBColor fleche{};
  GetPaletteColor(240, &fleche);
  RGBForeColor(&fleche);
  const int16_t cx = static_cast<int16_t>((r.left + r.right) / 2);
  const int16_t a = static_cast<int16_t>(r.top + 2), b = static_cast<int16_t>(r.bottom - 3);
  MoveTo(cx, a);
  LineTo(cx, b);
  const int16_t pointe = haut ? a : b, sens = static_cast<int16_t>(haut ? 1 : -1);
  MoveTo(static_cast<int16_t>(cx - 2), static_cast<int16_t>(pointe + 2 * sens));
  LineTo(cx, pointe);
  LineTo(static_cast<int16_t>(cx + 2), static_cast<int16_t>(pointe + 2 * sens));
  ForeColor(kBlackColor);
}

// Drawing procedure for items 2 to 13. A hidden item is left alone, so that nothing is painted
// over the items that are laid out in its place.
void DessineItemTextStyle(DialogPtr d, int16_t item) {
  if (d == nullptr || !IsItemVisible(d, item)) return;
  Rect r{};
  GetItemRect(d, item, &r);
  switch (item) {
    case kPalTextStyleLastStyle: {
      // When reduced, item 2 fills the whole window and shows a blue "T" instead of the
      // description.
      if (gTS.reduit) {
        EraseRect(&r);
        const RGBColor bleu{0, 0x3000, 0xFFFF};
        RGBForeColor(&bleu);
        SetTextStyle(20, 1, 12);
        MoveTo(static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.bottom - 2));
        IxelDrawText("T", 0, 1);
        ForeColor(kBlackColor);
        break;
      }
      // Stays empty while there is no recent style, so the popup is drawn without text.
      char texte[512] = "";
      if (gTS.recents[0].style.font != 0) DecritStyleRecent(gTS.recents[0], texte, sizeof texte);
      DessineItemPopup(d, item, texte);
      break;
    }
    case kPalTextStyleFonts: DessineListe(d, gTS.listePolices); break;
    case kPalTextStyleFaces: DessineListe(d, gTS.listeFaces); break;
    case kPalTextStyleSizes: DessineListe(d, gTS.listeTailles); break;
    case kPalTextStyleTextColour:
    case kPalTextStyleBackgroundColourHidden: {
      const RGBColor c = item == kPalTextStyleTextColour ? gTS.montre.color : gTS.fond;
      RGBForeColor(&c);
      Rect dedans = r;
      InsetRect(&dedans, 1, 1);
      PaintRect(&dedans);
      ForeColor(kBlackColor);
      // Dark left and top edges with light right and bottom ones make the swatch look sunken. The
      // light lines continue from where the dark ones left the pen, so the order of these calls
      // must be kept.
      const RGBColor sombre{0x6000, 0x6000, 0x6000}, clair{0xFFFF, 0xFFFF, 0xFFFF};
      RGBForeColor(&sombre);
      MoveTo(r.left, static_cast<int16_t>(r.bottom - 1));
      LineTo(r.left, r.top);
      LineTo(static_cast<int16_t>(r.right - 1), r.top);
      RGBForeColor(&clair);
      LineTo(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1));
      LineTo(r.left, static_cast<int16_t>(r.bottom - 1));
      ForeColor(kBlackColor);
      break;
    }
    case kPalTextStyleSizeUp:
    case kPalTextStyleSizeDown:
      EraseRect(&r);
      DessinePlusMoins(r, item == kPalTextStyleSizeUp);
      break;
    case kPalTextStyleLineSpacingUp:
    case kPalTextStyleLineSpacingDown:
      EraseRect(&r);
      DessineInterligne(r, item == kPalTextStyleLineSpacingUp);
      break;
    default: break;
  }
}

// ---- The hooks of the editors

void Retour(PaletteRecord* p) {
  // The reference window may have been closed since Prend, so it is looked up in the window list
  // before being used.
  if (p == nullptr || p->Fenetre == nullptr) return;
  if (gTS.reference != nullptr && IsWindowInList(gTS.reference))
    SendBehind(&p->Fenetre->window, gTS.reference);
  else
    BringToFront(&p->Fenetre->window);
}

// Each call raises the count, even when the palette can't be opened. The result is true just for
// the first user, and only if the palette is open; later users get false and share the window.
bool Prend(WindowPtr reference, bool interligne) {
  gTS.reference = reference;
  // Set before opening, because the layout done while opening reads this flag.
  gTS.boutonsInterligne = interligne;
  const bool premier = gTS.utilisateurs == 0;
  if (premier) OuvrePaletteId(kPalTexteStyle, true);
  ++gTS.utilisateurs;
  PaletteRecord* p = Palette();
  if (p == nullptr || p->Ouverte == 0) return false;
  // Laid out again for the first user, so that the line spacing buttons match the flag even if the
  // palette was already on screen. The rectangle is a copy, since the layout rewrites p->Position.
  if (premier && p->Fenetre != nullptr) {
    Rect c = p->Position;
    DisposePaletteStylesTexte(p->Fenetre, &c);
  }
  Retour(p);
  return premier;
}

// Calls beyond the count do nothing, which matters after the close box has set it to zero. The
// open flag and the reference window are cleared when the last user leaves.
void Relache() {
  if (gTS.utilisateurs <= 0) return;
  if (--gTS.utilisateurs > 0) return;
  if (GetPaletteOuverte(kPalTexteStyle, 1))
    if (PaletteRecord* p = Palette()) p->Ouverte = 0;
  gTS.reference = nullptr;
}

// Goes through AppliqueStylePalette, so a style shown by an editor also enters the recent styles.
// Ignored while the palette is closed.
void Montre(const TextStyle* style, int16_t mask) {
  if (style != nullptr && FenetreOuverte() != nullptr) AppliqueStylePalette(style, mask);
}

// Any of the three pointers may be null. The size must be read with the mask: after a size step
// the mask is 0x10 and the size is 1 or -1, a step and not a point size.
void Lit(TextStyle* style, int16_t* mask, int16_t* interligne) {
  if (style != nullptr) *style = gTS.montre;
  if (mask != nullptr) *mask = gTS.masque;
  if (interligne != nullptr) *interligne = gTS.montre.lineSpacing;
}

// Moves the palette off the rectangle r, given in screen coordinates, by way of
// PlaceEcarteeTexteStyle. The window is shown and redrawn even if it didn't have to move.
void Ecarte(const Rect* r, bool dessous) {
  PaletteRecord* p = Palette();
  if (r == nullptr || p == nullptr || p->Ouverte == 0 || p->Fenetre == nullptr) return;
  WindowPtr w = &p->Fenetre->window;
  Rect cadre{}, contenu{};
  GetWindowStructureRect(w, &cadre);
  GetWindowContentRect(w, &contenu);
  Rect ecran{};
  // The screen is the one under the centre of r, not the one the palette is on.
  GetScreenRectAt(static_cast<int16_t>((r->left + r->right) / 2), static_cast<int16_t>((r->top + r->bottom) / 2), &ecran);
  const Point coin = PlaceEcarteeTexteStyle(cadre, *r, ecran, dessous);
  // The place is worked out for the frame but MoveWindow takes the content corner, so the border
  // is added. With the frame at 100 and the content at 101, a target of 300 becomes 301.
  if (coin.h != cadre.left || coin.v != cadre.top) {
    MoveWindow(w, static_cast<int16_t>(coin.h + contenu.left - cadre.left), static_cast<int16_t>(coin.v + contenu.top - cadre.top),
               false);
    GetWindowContentRect(w, &p->Position);
  }
  IxelShowWindow(w);
  Redessine(p->Fenetre);
}

void Reduit(PaletteRecord* p, bool reduit) {
  if (p == nullptr || p->Fenetre == nullptr || reduit == gTS.reduit) return;
  if (reduit) gTS.avantReduction = p->Position;
  // Set before the layout call, which reads it to choose between the small and the full
  // arrangement.
  gTS.reduit = reduit;
  Rect r = reduit ? p->Position : gTS.avantReduction;
  // Nothing was saved if the palette was reduced before it had a window. The current size is used
  // then, and the layout widens it to its minimum.
  if (!reduit && (r.right <= r.left || r.bottom <= r.top)) r = p->Position;
  DisposePaletteStylesTexte(p->Fenetre, &r);
}

// Returns true when a mouse press landed in the palette and was dealt with here. Updates of the
// window are drawn here too but return false. The port is switched to the palette for the
// coordinate work and restored on every way out.
bool FiltreEvenementStylesTexte(EventRecord* event) {
  PaletteRecord* p = Palette();
  if (event == nullptr || p == nullptr || p->Ouverte == 0 || p->Fenetre == nullptr) return false;
  WindowPtr fenetre = &p->Fenetre->window;
  PortRecord* saved = CurrentPort();
  SetPort(&fenetre->port);
  bool pris = false;
  if (event->what == mouseDown) {
    WindowPtr w = nullptr;
    const int16_t partie = FindWindow(event->where, &w);
    if (w == fenetre) {
      pris = true;
      switch (partie) {
        case inDrag:
          if (GetClickCount() >= 2) Reduit(p, !gTS.reduit);
          else DeplacePalette(p);
          break;
        case inGoAway:
          // The port is restored before closing, as the palette's own port may go with its window.
          // The count is zeroed so that the next Prend opens the palette as a first user, and the
          // return skips Retour.
          SetPort(saved);
          FermePalette(p, true);
          gTS.utilisateurs = 0;
          return false;
        case inGrow:
          if (gTS.reduit) Reduit(p, false);
          else ClicCaseTaillePalette(fenetre);
          break;
        case inContent: {
          // A click anywhere in the reduced window just expands it; it isn't passed on as a click
          // on an item.
          if (gTS.reduit) {
            Reduit(p, false);
            break;
          }
          Point local = event->where;
          GlobalToLocal(&local);
          // FindDialogItem counts from 0 and gives -1 for no item, so adding 1 gives the usual
          // item number, or 0 for none.
          const int16_t item = static_cast<int16_t>(FindDialogItem(p->Fenetre, local) + 1);
          ClicPalette(fenetre, item, false, event);
          break;
        }
        default: break;
      }
      // A click may have changed the window order, so the palette goes back behind its reference
      // window.
      Retour(p);
    }
  } else if (event->what == updateEvt && reinterpret_cast<WindowPtr>(event->message) == fenetre) {
    // BeginUpdate and EndUpdate clear the update region; without them the same update event would
    // keep coming back.
    BeginUpdate(fenetre);
    UpdateDialog(p->Fenetre, nullptr);
    EndUpdate(fenetre);
  }
  SetPort(saved);
  return pris;
}

// ---- Clicks

void ChoisitRecent(DialogPtr d) {
  // Item k of this temporary menu stands for recents[k - 1].
  MenuRef menu = NewMenu(kMenuTemporaire, "");
  if (menu == nullptr) return;
  int16_t n = 0;
  for (; n < kNbStylesRecents && gTS.recents[n].style.font != 0; ++n) {
    char texte[512] = "";
    DecritStyleRecent(gTS.recents[n], texte, sizeof texte);
    // A style whose mask has neither font, size nor face has an empty description. A blank item is
    // added for it so that the item numbers stay in step with the slots.
    AppendMenuItemTextUTF8(menu, texte[0] != 0 ? texte : " ");
  }
  Point ou{};
  GetMouse(&ou);
  (void)d;
  // GetMouse answers in the coordinates of the current port, while PopUpMenuSelect expects screen
  // coordinates.
  LocalToGlobal(&ou);
  int32_t choix = 0;
  if (n > 0) {
    InsertMenu(menu, -1);
    choix = PopUpMenuSelect(menu, ou.v, ou.h, 0);
    DeleteMenu(kMenuTemporaire);
  }
  DisposeMenu(menu);
  // The low word is the item and the high word the menu: 0x012C0003 is item 3 of menu 300, so
  // recents[2]. Zero means nothing was chosen.
  const int16_t k = static_cast<int16_t>(choix & 0xFFFF);
  if (choix == 0 || k < 1 || k > n) return;
  // A copy, because AppliqueStylePalette moves the slots of the array while recording the style.
  const StyleRecentTexte e = gTS.recents[k - 1];
  AppliqueStylePalette(&e.style, e.masque);
}

// Offers the seven preset spacings, then an item that asks for a value. It changes only
// gTS.montre.lineSpacing; the caller applies the result.
void MenuInterlignes() {
  MenuRef menu = NewMenu(kMenuTemporaire, "");
  if (menu == nullptr) return;
  const int16_t marque = ItemInterligneMarque(gTS.montre.lineSpacing);
  for (int16_t i = 0; i < 7; ++i) {
    char texte[300];
    // The spacing is stored as a percentage added to single spacing, so a stored 50 reads as 1.5
    // and 0 as 1.
    std::snprintf(texte, sizeof texte, "%s%g", GetChaineMessage(kMessageInterligne), 1.0 + kInterlignesMenu[i] / 100.0);
    AppendMenuItemTextUTF8(menu, texte);
  }
  AppendMenuItemTextUTF8(menu, GetChaineMessage(kMessageAutre));
  if (marque > 0) CheckItem(menu, marque, true);
  Point ou{};
  GetMouse(&ou);
  LocalToGlobal(&ou);
  InsertMenu(menu, -1);
  // Passing the marked item makes the menu open with it under the mouse; 0 means the current
  // spacing is not a preset.
  const int32_t choix = PopUpMenuSelect(menu, ou.v, ou.h, marque);
  DeleteMenu(kMenuTemporaire);
  DisposeMenu(menu);
  const int16_t k = static_cast<int16_t>(choix & 0xFFFF);
  if (choix == 0 || k < 1) return;
  if (k <= 7) {
    gTS.montre.lineSpacing = kInterlignesMenu[k - 1];
  } else {
    float facteur = 1.0f + gTS.montre.lineSpacing / 100.0f;
    // Cancelling, or a value that is not finite, leaves the spacing as it was.
    if (!AskFloatValue(GetChaineMessage(kMessageInterligne), &facteur) || !std::isfinite(facteur)) return;
    // Clamped before the conversion so that it fits in 16 bits. The limits -90 and 1000 stand for
    // factors of 0.1 and 11.
    gTS.montre.lineSpacing = static_cast<int16_t>(std::clamp((facteur - 1.0f) * 100.0f, -90.0f, 1000.0f));
  }
}

// Rows 1 to 7 of the face list give bits 0 to 6; row 0 is plain.
uint8_t FaceDesLignes() {
  uint8_t face = 0;
  // The bound follows the list: with four rows left, just bits 0 to 2 can be set.
  for (int16_t row = 1; row < gTS.lignesFaces && row <= 7; ++row) {
    Cell c{row, 0};
    // With false, LGetSelect tests this very cell and doesn't search for the next selected one.
    // Rows 1 and 3 selected give 1 + 4 = 5.
    if (LGetSelect(false, &c, gTS.listeFaces)) face = static_cast<uint8_t>(face | (1u << (row - 1)));
  }
  return face;
}

// Selection is handled here and not by ClicListe, because plain excludes the other rows while
// those can be combined.
void ClicFaces(DialogPtr d, Point ou) {
  ListHandle l = gTS.listeFaces;
  if (l == nullptr) return;
  Cell c{};
  // Points that are not on a row, such as those on the scroll bar, are left to ClicListe and don't
  // change the face.
  if (!LCellFromPoint(ou, &c, l) || c.v < 0 || c.v >= NbLignesListe(l)) {
    ClicListe(l, 4, false, ou);
    return;
  }
  if (c.v == 0) {
    SelectionUnique(l, 0);
    gTS.montre.face = 0;
  } else {
    Cell ligne{c.v, 0};
    // Shift or Command toggles the row and keeps the others; a plain click makes it the sole
    // selection.
    const bool ajoute = IsShiftDown() || (GetCurrentKeyModifiers() & cmdKey) != 0;
    if (ajoute) {
      const bool etait = LGetSelect(false, &ligne, l);
      LSetSelect(!etait, PackCell(Cell{c.v, 0}), l);
    } else {
      SelectionUnique(l, c.v);
    }
    // The plain row is switched off before the face is read back. If the toggle removed the last
    // row, the face is 0 and plain is selected again below.
    LSetSelect(false, PackCell(Cell{0, 0}), l);
    gTS.montre.face = FaceDesLignes();
    if (gTS.montre.face == 0) SelectionUnique(l, 0);
  }
  DessineListe(d, l);
}

}  // namespace

// ---- Public operations

void AppliqueStylePalette(const TextStyle* style, int16_t mask) {
  // Takes over the parts of the style named by the mask. For font, face and size, a clear bit
  // keeps the stored value but deselects the list, which shows that part as undefined. The style
  // is then recorded among the recent ones.
  if (style == nullptr) return;
  gTS.masque = mask;
  TextStyle s = *style;
  if (mask & 0x01) {
    // Font 0 stands for the interface font here; it can't be kept as 0, which marks an empty
    // recent slot.
    if (s.font == 0) s.font = GetInterfaceFontNum();
    if (s.font != gTS.montre.font) {
      const int16_t row = LignePolice(s.font);
      if (row >= 0) SelectionUnique(gTS.listePolices, row);
      gTS.montre.font = s.font;
    }
  } else if (gTS.listePolices != nullptr) {
    DeselectTouteListe(gTS.listePolices);
  }
  if (mask & 0x02) {
    if (s.face != gTS.montre.face && gTS.listeFaces != nullptr) {
      DeselectTouteListe(gTS.listeFaces);
      if ((s.face & 0x7F) == 0) LSetSelect(true, PackCell(Cell{0, 0}), gTS.listeFaces);
      // Bit k selects row k + 1, so face 5 selects rows 1 and 3. Bits whose rows were removed from
      // the list are skipped, yet stay in the stored face.
      for (int16_t bit = 0; bit < 7 && bit + 1 < gTS.lignesFaces; ++bit)
        if (s.face & (1 << bit)) LSetSelect(true, PackCell(Cell{static_cast<int16_t>(bit + 1), 0}), gTS.listeFaces);
    }
    gTS.montre.face = s.face;
  } else if (gTS.listeFaces != nullptr) {
    DeselectTouteListe(gTS.listeFaces);
  }
  if (mask & 0x04) {
    if (s.size != gTS.montre.size) SelectionUnique(gTS.listeTailles, LigneTaille(s.size));
    gTS.montre.size = s.size;
  } else if (gTS.listeTailles != nullptr) {
    DeselectTouteListe(gTS.listeTailles);
  }
  if (mask & 0x08) {
    const RGBColor& a = gTS.montre.color;
    if (a.red != s.color.red || a.green != s.color.green || a.blue != s.color.blue) {
      gTS.montre.color = s.color;
      Invalide(5);
    }
  }
  if (mask & 0x40) gTS.montre.lineSpacing = s.lineSpacing;
  for (int16_t i : {3, 4, 6}) Invalide(i);
  // The recent styles, most recent first, each (mask, font, size, face) once.
  if (s.font == 0) s.font = GetInterfaceFontNum();
  // The full style is kept with its mask, including parts the mask leaves out; MemeStyle compares
  // those parts as well.
  const StyleRecentTexte e{s, mask};
  StyleRecentTexte* r = gTS.recents;
  // A style that is already first changes nothing, so repeated calls while an editor follows its
  // selection don't disturb the list.
  if (r[0].style.font != 0 && MemeStyle(r[0], e)) return;
  // The index doesn't advance after a removal, since the next entry has slid into the same slot.
  // Applying C to A, B, C removes it from slot 2, shifts the rest and gives C, A, B.
  for (int i = 1; i < kNbStylesRecents;) {
    if (r[i].style.font != 0 && MemeStyle(r[i], e)) {
      std::memmove(&r[i], &r[i + 1], sizeof(StyleRecentTexte) * static_cast<size_t>(kNbStylesRecents - 1 - i));
      // The slot freed at the end is emptied, which keeps the used slots together at the front.
      r[kNbStylesRecents - 1] = StyleRecentTexte{};
    } else {
      ++i;
    }
  }
  // When all slots are in use, the oldest style falls off the end here.
  std::memmove(&r[1], &r[0], sizeof(StyleRecentTexte) * (kNbStylesRecents - 1));
  r[0] = e;
  Invalide(2);
}

// Points into the palette's own state and changes as styles are applied. Slots from
// NbStylesRecents on are empty.
const StyleRecentTexte* GetStylesRecents() { return gTS.recents; }

int16_t NbStylesRecents() {
  int16_t n = 0;
  while (n < kNbStylesRecents && gTS.recents[n].style.font != 0) ++n;
  return n;
}

void VideStylesRecents() {
  for (StyleRecentTexte& r : gTS.recents) r = StyleRecentTexte{};
}

// Joins font, size and faces with commas, as far as the mask names them. With mask 0x06, size 12
// and face 0 the text is "12, " and the word for plain. Text too long for out is cut and still
// terminated.
void DecritStyleRecent(const StyleRecentTexte& e, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  std::string t;
  if (e.masque & 0x01) {
    const char* nom = FontIDToName(e.style.font);
    // A leading '~' in the font name is not shown.
    if (nom != nullptr && nom[0] == '~') ++nom;
    t += nom != nullptr ? nom : "";
  }
  if (e.masque & 0x04) {
    if (!t.empty()) t += ", ";
    t += std::to_string(e.style.size);
  }
  if (e.masque & 0x02) {
    if (!t.empty()) t += ", ";
    if ((e.style.face & 0x7F) == 0) t += GetChaineListe(kListeFaces, 1);
    for (int bit = 0; bit < 7; ++bit)
      if (e.style.face & (1 << bit)) {
        // String 1 of the list is plain, so bit k is string k + 2, the same strings as the rows of
        // the face list.
        t += GetChaineListe(kListeFaces, static_cast<int16_t>(bit + 2));
        t += ' ';
      }
    while (!t.empty() && t.back() == ' ') t.pop_back();
  }
  std::snprintf(out, size, "%s", t.c_str());
}

// ---- FontStylesv102.cfg

int32_t LitStylesRecentsOctets(const void* data, size_t size) {
  // Each entry is the mask, the length of the font name, the name, one face byte, the size as a
  // 4-byte float and three 16-bit colour values, low byte first. The old list is emptied first; on
  // damaged data the entries read so far are kept.
  VideStylesRecents();
  const auto* o = static_cast<const uint8_t*>(data);
  // A null pointer is treated as no data, so the loop below doesn't read a byte.
  if (o == nullptr) size = 0;
  size_t pos = 0;
  auto reste = [&] { return size - pos; };
  // Doesn't check the bounds itself: enough bytes must be confirmed with reste() before it is
  // called.
  auto i16 = [&] {
    const auto v = static_cast<int16_t>(o[pos] | (o[pos + 1] << 8));
    pos += 2;
    return v;
  };
  auto u16 = [&] { return static_cast<uint16_t>(i16()); };
  int32_t n = 0;
  while (n < kNbStylesRecents && reste() >= 4) {
    const int16_t masque = i16();
    const int16_t longueur = i16();
    if (longueur < 0 || static_cast<size_t>(longueur) > reste()) break;
    char nom[256] = {};
    // At most 254 bytes are kept, which leaves a terminating zero, but the position moves on by
    // the full length so that the next field is found.
    std::memcpy(nom, o + pos, std::min<size_t>(static_cast<size_t>(longueur), 254));
    pos += static_cast<size_t>(longueur);
    // The fixed part after the name is 11 bytes: face 1, size 4, colour 6.
    if (reste() < 1 + 4 + 6) break;
    const uint8_t face = o[pos++];
    float taille = 0;
    uint32_t bits = static_cast<uint32_t>(o[pos]) | static_cast<uint32_t>(o[pos + 1]) << 8 |
                    static_cast<uint32_t>(o[pos + 2]) << 16 | static_cast<uint32_t>(o[pos + 3]) << 24;
    std::memcpy(&taille, &bits, 4);
    pos += 4;
    StyleRecentTexte e{};
    // Three separate statements, because each call moves the position and the colours must be read
    // in this order.
    e.style.color.red = u16();
    e.style.color.green = u16();
    e.style.color.blue = u16();
    e.masque = static_cast<int16_t>(masque & kMasquesValides);
    e.style.face = face;
    // The value is limited to 1 to 1000 before the conversion; one that is not finite becomes 12.
    e.style.size = std::isfinite(taille) ? static_cast<int16_t>(std::clamp(taille, 1.0f, 1000.0f)) : int16_t{12};
    int16_t numero = 0;
    GetIDFontSelonNom(nom, &numero, nullptr);
    if (numero == 0) numero = GetInterfaceFontNum();
    // A slot with font 0 would count as empty and hide those after it, so reading stops here.
    if (numero == 0) break;
    e.style.font = numero;
    gTS.recents[n++] = e;
  }
  return n;
}

// Writes the layout LitStylesRecentsOctets reads, so the two must be changed together. A style
// with a five-letter font name takes 4 + 5 + 11 = 20 bytes.
std::vector<uint8_t> EcritStylesRecentsOctets() {
  std::vector<uint8_t> o;
  auto i16 = [&](int32_t v) {
    o.push_back(static_cast<uint8_t>(v & 0xFF));
    o.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  };
  for (const StyleRecentTexte& e : gTS.recents) {
    if (e.style.font == 0) break;
    i16(e.masque);
    const FontEntry* f = GetFontEntry(e.style.font);
    // The font is stored by name, as the reader looks it up by name. A number that no longer
    // belongs to a font is written with a name of length 0.
    const char* nom = f != nullptr && FontNumberExists(e.style.font) ? f->name : "";
    const size_t n = strnlen(nom, 255);
    i16(static_cast<int32_t>(n));
    o.insert(o.end(), nom, nom + n);
    o.push_back(e.style.face);
    const float taille = static_cast<float>(e.style.size);
    uint32_t bits = 0;
    std::memcpy(&bits, &taille, 4);
    // Size 12 is 0x41400000 as a float and is written as 00 00 40 41.
    for (int k = 0; k < 4; ++k) o.push_back(static_cast<uint8_t>(bits >> (8 * k)));
    i16(e.style.color.red);
    i16(e.style.color.green);
    i16(e.style.color.blue);
  }
  return o;
}

// A file that can't be opened empties the recent styles and gives false. True means the file was
// opened, not that each entry could be read.
bool LitStylesRecentsFichier(const char* path) {
  FILE* f = path != nullptr ? OpenFileByPath(path, "rb") : nullptr;
  if (f == nullptr) {
    VideStylesRecents();
    return false;
  }
  std::vector<uint8_t> octets;
  uint8_t tampon[4096];
  size_t n = 0;
  // Reading stops once a mebibyte has been gathered, so a huge file can't fill the memory.
  while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0 && octets.size() < (1u << 20))
    octets.insert(octets.end(), tampon, tampon + n);
  std::fclose(f);
  LitStylesRecentsOctets(octets.data(), octets.size());
  return true;
}

bool EcritStylesRecentsFichier(const char* path) {
  SafeReplace r{};
  if (path == nullptr || !BeginSafeReplace(&r, path)) return false;
  const std::vector<uint8_t> o = EcritStylesRecentsOctets();
  // With no recent styles fwrite is skipped, since data() may be null, and an empty file counts as
  // written. FinishSafeReplace is called whether or not the write worked, and its answer is the
  // result.
  const bool ok = o.empty() || std::fwrite(o.data(), 1, o.size(), r.file) == o.size();
  return FinishSafeReplace(&r, ok);
}

// ---- Layout

DispositionTexteStyle CalculeDispositionTexteStyle(int16_t w, int16_t h, bool reduit, bool interligne, bool titre,
                                                   const Rect* tailles) {
  // Works out rectangles relative to the window without touching it. Without a title, 300 by 200
  // puts the fonts at 4 to 177 across, the faces at 181 to 251 and the sizes at 255 to 296. Item
  // numbers are used as indexes.
  DispositionTexteStyle out{};
  // The present size of an item, or the given default when no sizes are passed. Point takes the
  // height first.
  auto taille = [&](int16_t i, int16_t dw, int16_t dh) {
    if (tailles == nullptr) return Point{dh, dw};
    const Rect& t = tailles[i];
    return Point{static_cast<int16_t>(t.bottom - t.top), static_cast<int16_t>(t.right - t.left)};
  };
  if (reduit) {
    out.largeur = 24;
    out.hauteur = 12;
    out.items[2] = Rect{0, 0, 12, 24};
    out.visible[2] = true;
    return out;
  }
  // A narrower request is widened to 248, so the window may come out larger than asked for.
  const int16_t W = std::max<int16_t>(w, 248), H = h;
  out.largeur = W;
  const int16_t haut = static_cast<int16_t>(titre ? 10 : 0);
  if (titre) {
    out.items[1] = Rect{0, 0, 10, W};
    out.visible[1] = true;
  }
  out.items[2] = Rect{static_cast<int16_t>(haut + 4), 4, static_cast<int16_t>(haut + 20), static_cast<int16_t>(W - 8)};
  out.visible[2] = true;
  // Up to a height of 41 there is no room for lists: the window snaps to 24 and keeps the last
  // style line.
  if (H <= 41) {
    out.hauteur = 24;
    return out;
  }
  out.hauteur = H;
  for (int16_t i : {3, 4, 5, 6, 7, 8}) out.visible[i] = true;
  out.visible[12] = out.visible[13] = interligne;
  // Below 111 the swatch, the size steps and the line spacing buttons give way to the lists.
  if (H < 111) out.visible[5] = out.visible[7] = out.visible[8] = out.visible[12] = out.visible[13] = false;
  const int16_t top3 = static_cast<int16_t>(out.items[2].bottom + 4);
  // Without a title top3 is 24, so the wide layout starts at a height of 370; with a title it
  // starts at 380.
  const bool large = H - top3 >= 346;
  out.items[3] = Rect{top3, 4, static_cast<int16_t>(H - 4), static_cast<int16_t>(W - (large ? 79 : 123))};
  const int16_t g4 = static_cast<int16_t>(out.items[3].right + 4);
  const int16_t l4 = large ? static_cast<int16_t>(W - 4 - g4) : taille(4, 70, 126).h;
  // The faces are at most 126 high. With the swatch shown, 47 pixels are left under them: a gap of
  // 4, the swatch of 30 and 13 to the bottom. At height 200 that gives min(150, 153) = 150.
  const int16_t b4 = static_cast<int16_t>(std::min<int32_t>(top3 + 126, out.visible[5] ? H - 47 : H - 4));
  out.items[4] = Rect{top3, g4, b4, static_cast<int16_t>(g4 + l4)};
  out.items[5] = Rect{static_cast<int16_t>(b4 + 4), g4, static_cast<int16_t>(b4 + 34), static_cast<int16_t>(g4 + l4)};
  // Items 9 to 11 get rectangles but are not marked visible, and DisposePaletteStylesTexte hides
  // them.
  out.items[10] = Rect{static_cast<int16_t>(out.items[5].bottom + 4), g4, static_cast<int16_t>(out.items[5].bottom + 34),
                       static_cast<int16_t>(g4 + l4)};
  out.items[11] = Rect{static_cast<int16_t>(out.items[10].bottom + 4), g4,
                       static_cast<int16_t>(out.items[10].bottom + 16), static_cast<int16_t>(g4 + l4)};
  out.items[9] = out.items[11];
  // Sizes: under the swatches in the wide layout, beside the faces otherwise.
  Rect r6{};
  if (large) {
    r6.left = static_cast<int16_t>(g4 + 12);
    r6.top = static_cast<int16_t>(out.items[5].bottom + 4);
  } else {
    r6.left = static_cast<int16_t>(out.items[4].right + 4);
    r6.top = top3;
  }
  if (out.visible[7]) {
    r6.right = static_cast<int16_t>(W - 4);
    // The 36 pixels below hold a gap and the size step buttons. At height 200 with the list
    // starting at 24, the bottom is min(206, 164) = 164 and the buttons start at 168.
    r6.bottom = static_cast<int16_t>(std::min<int32_t>(r6.top + 182, H - 36));
  } else {
    r6.right = static_cast<int16_t>(large ? W - 4 : r6.left + std::max<int16_t>(taille(6, 41, 182).h, 24));
    r6.bottom = static_cast<int16_t>(H - 14);
  }
  // The list must not pass the right margin, even if a wide face list pushed it there.
  if (r6.right > W - 4) r6.right = static_cast<int16_t>(W - 4);
  out.items[6] = r6;
  const Point t7 = taille(7, 16, 16), t8 = taille(8, 16, 16), t12 = taille(12, 16, 16), t13 = taille(13, 16, 16);
  out.items[7] = Rect{static_cast<int16_t>(r6.bottom + 4), static_cast<int16_t>(r6.left + 4),
                      static_cast<int16_t>(r6.bottom + 4 + t7.v), static_cast<int16_t>(r6.left + 4 + t7.h)};
  out.items[8] = Rect{out.items[7].top, static_cast<int16_t>(out.items[7].right + 4),
                      static_cast<int16_t>(out.items[7].top + t8.v), static_cast<int16_t>(out.items[7].right + 4 + t8.h)};
  const int16_t top12 = static_cast<int16_t>((out.visible[7] ? out.items[8].bottom : r6.bottom) + 4);
  out.items[12] = Rect{top12, r6.left, static_cast<int16_t>(top12 + t12.v), static_cast<int16_t>(r6.left + t12.h)};
  out.items[13] = Rect{top12, out.items[12].right, static_cast<int16_t>(top12 + t13.v),
                       static_cast<int16_t>(out.items[12].right + t13.h)};
  return out;
}

// Lays out the dialog for the size of rect; its origin is not used, so the window keeps its top
// left corner. Dialogs with fewer than 13 items are left alone.
void DisposePaletteStylesTexte(DialogPtr d, const Rect* rect) {
  if (d == nullptr || rect == nullptr) return;
  const int16_t n = CountDialogItems(d);
  if (n < 13) return;
  Rect tailles[14]{};
  // Read before anything moves, because the layout takes the present sizes of several items from
  // here.
  for (int16_t i = 1; i <= 13; ++i) GetItemRect(d, i, &tailles[i]);
  const bool titre = IsItemVisible(d, 1);
  const DispositionTexteStyle disp =
      CalculeDispositionTexteStyle(static_cast<int16_t>(rect->right - rect->left), static_cast<int16_t>(rect->bottom - rect->top),
                                   gTS.reduit, gTS.boutonsInterligne, titre, tailles);
  for (int16_t i = 2; i <= 13; ++i) {
    if (i == 9 || i == 10 || i == 11) {
      MontreItem(d, i, false);
      continue;
    }
    // Hidden items keep their old rectangle, so their size is still there when they are shown
    // again.
    if (disp.visible[i]) PoseRectItemPalette(d, i, disp.items[i]);
    MontreItem(d, i, disp.visible[i]);
  }
  if (titre) PoseRectItemPalette(d, 1, disp.items[1]);
  SizeWindow(&d->window, disp.largeur, disp.hauteur, true);
  // The lists come after the items, since PlaceListe reads the items' new rectangles and
  // visibility.
  PlaceListe(d, 3, gTS.listePolices);
  PlaceListe(d, 4, gTS.listeFaces);
  PlaceListe(d, 6, gTS.listeTailles);
  // The stored position takes the size actually given, which may differ from the one requested.
  if (PaletteRecord* p = Palette()) GetWindowContentRect(&d->window, &p->Position);
  PortRecord* saved = CurrentPort();
  SetPort(&d->window.port);
  // Erases what the old arrangement left between the items before everything is drawn again.
  EraseRect(&d->window.port.portRect);
  SetPort(saved);
  Redessine(d);
}

// Returns the new top left corner of the frame. A 100 by 50 frame overlapping r, with r from 50 to
// 150 across and 200 to 240 down on an 800 by 600 screen, lacks room on the left and goes right,
// to 150 across and 195 down.
Point PlaceEcarteeTexteStyle(const Rect& cadre, const Rect& r, const Rect& ecran, bool dessous) {
  const Point ici{cadre.top, cadre.left};
  Rect inter{};
  if (!SectRect(&cadre, &r, &inter)) return ici;
  const int16_t w = static_cast<int16_t>(cadre.right - cadre.left), h = static_cast<int16_t>(cadre.bottom - cadre.top);
  const int32_t cx = (r.left + r.right) / 2 - w / 2, cy = (r.top + r.bottom) / 2 - h / 2;
  int32_t left = 0, top = 0;
  const bool bas = ecran.bottom - r.bottom >= h, gauche = r.left - ecran.left >= w, droite = ecran.right - r.right >= w,
             hautOk = r.top - ecran.top >= h;
  // Below comes first only when asked for. Otherwise the order is left, right, above, below, and
  // the screen corner when no side has room.
  if (dessous && bas) {
    left = cx;
    top = r.bottom;
  } else if (gauche) {
    left = r.left - w;
    top = cy;
  } else if (droite) {
    left = r.right;
    top = cy;
  } else if (hautOk) {
    left = cx;
    top = r.top - h;
  } else if (bas) {
    left = cx;
    top = r.bottom;
  } else {
    left = ecran.left;
    top = ecran.top;
  }
  // The right and bottom limits are applied before the left and top ones, so a frame larger than
  // the screen keeps its top left corner visible.
  if (left + w > ecran.right) left = ecran.right - w;
  if (top + h > ecran.bottom) top = ecran.bottom - h;
  left = std::max<int32_t>(left, ecran.left);
  top = std::max<int32_t>(top, ecran.top);
  return Point{static_cast<int16_t>(top), static_cast<int16_t>(left)};
}

// Menu items count from 1, which leaves 0 free to mean that the spacing is not a preset.
int16_t ItemInterligneMarque(int16_t interligne) {
  for (int16_t i = 0; i < 7; ++i)
    if (kInterlignesMenu[i] == interligne) return static_cast<int16_t>(i + 1);
  return 0;
}

int16_t GetUtilisateursPaletteTexte() { return gTS.utilisateurs; }
bool GetModeReduitTexteStyle() { return gTS.reduit; }
// With a window the change is laid out at once; without one the flag is just stored and the next
// opening follows it.
void SetModeReduitTexteStyle(bool reduit) {
  PaletteRecord* p = Palette();
  if (p != nullptr && p->Fenetre != nullptr) Reduit(p, reduit);
  else gTS.reduit = reduit;
}

// ---- Fonts

const std::vector<PoliceTexteStyle>& GetTablePolices() { return gTS.polices; }

// Leaves out unnamed fonts and those whose name starts with '~', then sorts without regard to
// case. It doesn't touch the list on screen, so it must run before the list is filled.
void ConstruitTablePolices() {
  gTS.polices.clear();
  const int16_t n = CountFonts();
  for (int16_t i = 0; i < n; ++i) {
    const FontEntry* f = GetFontEntryByIndex(i);
    if (f == nullptr || f->name[0] == 0 || f->name[0] == '~') continue;
    PoliceTexteStyle p{};
    p.numero = f->number;
    std::snprintf(p.nom, sizeof p.nom, "%s", f->name);
    gTS.polices.push_back(p);
  }
  std::stable_sort(gTS.polices.begin(), gTS.polices.end(),
                   [](const PoliceTexteStyle& a, const PoliceTexteStyle& b) { return strcasecmp(a.nom, b.nom) < 0; });
}

// Replaces the table with the fonts named in a string list, in that list's order. Names without an
// exactly matching font are dropped, and the list is refilled so that its rows still match the
// table.
void ChargePolicesListe(int16_t strId) {
  gTS.polices.clear();
  const int16_t n = NbChainesListe(strId);
  for (int16_t i = 1; i <= n; ++i) {
    PoliceTexteStyle p{};
    std::snprintf(p.nom, sizeof p.nom, "%s", GetChaineListe(strId, i));
    if (p.nom[0] == 0 || !GetFNumExact(p.nom, &p.numero)) continue;
    gTS.polices.push_back(p);
  }
  RemplitListePolices();
  Invalide(3);
}

void LibereTablePolices() {
  gTS.polices.clear();
  // clear() alone would keep the memory reserved.
  gTS.polices.shrink_to_fit();
}

// Keeps rows 0 to 3, plain and face bits 0 to 2. A second call finds four rows and removes
// nothing. It has to be called after opening, because RemplitListes puts all eight rows back.
void RetireStylesEtendus() {
  if (gTS.listeFaces != nullptr && gTS.lignesFaces > 4) LDelRow(static_cast<int16_t>(gTS.lignesFaces - 4), 4, gTS.listeFaces);
  gTS.lignesFaces = std::min<int16_t>(gTS.lignesFaces, 4);
  Invalide(4);
}

int16_t NbLignesFaces() { return gTS.lignesFaces; }

// The handles are given out only while the palette is open, as they are disposed of when it
// closes.
ListHandle GetListePaletteTexteStyle(int16_t item) {
  if (FenetreOuverte() == nullptr) return nullptr;
  return item == kPalTextStyleFonts   ? gTS.listePolices
         : item == kPalTextStyleFaces ? gTS.listeFaces
         : item == kPalTextStyleSizes ? gTS.listeTailles
                                      : nullptr;
}

int16_t GetIndexCouleurTexteStyle() { return RGBToIndex(&gTS.montre.color); }

// ---- The palette's procedures

namespace {

// The order counts: the font table is built before the lists that copy it, and the lists exist
// before the layout places them.
void OuvrePaletteTextStyle(DialogPtr d) {
  InstalleDessinItemsPalette(d, 2, 13, DessineItemTextStyle);
  SetWTitleUTF8(&d->window, "Styles");
  for (int16_t i : {9, 10, 11}) MontreItem(d, i, false);
  // Forgets the style of the previous opening, since the new lists have no selection that would
  // match it.
  gTS.montre = TextStyle{-1, 255, -1, {0, 0, 0}, 0};
  ConstruitTablePolices();
  RemplitListes(d);
  // Going to the user folder changes the current one; PushPath and PopPath bracket that change and
  // carry the same label.
  PushPath("OuvrePaletteTextStyle");
  if (VaDossierUtilisateur() == noErr) LitStylesRecentsFichier(kFichier);
  PopPath("OuvrePaletteTextStyle");
  PaletteRecord* p = Palette();
  if (p == nullptr) return;
  const Rect& r = p->Position;
  // An empty rectangle means there is no stored position yet, so the window starts at 200, 200.
  if (r.right <= r.left || r.bottom <= r.top) {
    MoveWindow(&d->window, 200, 200, true);
    GetWindowContentRect(&d->window, &p->Position);
  }
  Rect place = p->Position;
  DisposePaletteStylesTexte(d, &place);
}

// The recent styles are written before the font table is released; the lists have gone by then and
// are not needed for it.
void FermePaletteTextStyle(DialogPtr) {
  DisposeListes();
  PushPath("FermePaletteTextStyle");
  if (VaDossierUtilisateur() == noErr) EcritStylesRecentsFichier(kFichier);
  PopPath("FermePaletteTextStyle");
  LibereTablePolices();
}

void AidePaletteTextStyle(DialogPtr, int16_t) {}

// The grow box: the window follows the mouse and is laid out again at each move.
void Redimensionne(DialogPtr d) {
  // The callback takes no captures, so the dialog reaches it through the user pointer.
  SuitTaillePalette(
      Palette(),
      [](Rect r, void* user) {
        // The rectangle is kept at 24 by 12 or more, the size of the reduced window; the layout
        // applies its own larger minimum width.
        r.right = static_cast<int16_t>(std::max<int32_t>(r.left + 24, r.right));
        r.bottom = static_cast<int16_t>(std::max<int32_t>(r.top + 12, r.bottom));
        DisposePaletteStylesTexte(static_cast<DialogPtr>(user), &r);
      },
      d);
}

}  // namespace

void ClicPaletteTextStyle(DialogPtr d, int16_t item) {
  Point ou{};
  GetMouse(&ou);
  ClicPaletteTextStyleAuPoint(d, item, ou);
}

// Separate from ClicPaletteTextStyle so that the point can be supplied instead of read from the
// mouse. A click adds the bit of the part it touches to the mask, which tells the editors what to
// read.
void ClicPaletteTextStyleAuPoint(DialogPtr d, int16_t item, Point ou) {
  if (d == nullptr) return;
  // A size step leaves 0x10 in the mask; without this the next click would still be taken as a
  // step.
  gTS.masque = static_cast<int16_t>(gTS.masque & ~0x10);
  const bool modif = IsShiftDown() || IsOptionDown();
  switch (item) {
    case kPalItemSizeBox: Redimensionne(d); return;
    case kPalTextStyleLastStyle: ChoisitRecent(d); break;
    case kPalTextStyleFonts: {
      gTS.masque |= 0x01;
      const int16_t avant = GetListeSelection(gTS.listePolices);
      ClicListe(gTS.listePolices, 3, true, ou);
      const int16_t row = GetListeSelection(gTS.listePolices);
      // The font changes only if the click moved the selection to a row that the table holds;
      // scrolling alone leaves it as it is.
      if (row != avant && row >= 0 && row < static_cast<int16_t>(gTS.polices.size()))
        gTS.montre.font = gTS.polices[static_cast<size_t>(row)].numero;
      break;
    }
    case kPalTextStyleFaces:
      gTS.masque |= 0x02;
      ClicFaces(d, ou);
      break;
    case kPalTextStyleSizes: {
      gTS.masque |= 0x04;
      // The result reports a double click, which the "xxx" row needs before it asks for a size.
      // The other rows answer to a single click.
      const bool double_ = ClicListe(gTS.listeTailles, 6, true, ou);
      const int16_t row = GetListeSelection(gTS.listeTailles);
      if (row >= 0 && row < 12) {
        gTS.montre.size = kTailles[row];
      } else if (row == 12 && double_) {
        PaletteRecord* p = Palette();
        // Switched off while the question is on screen and on again afterwards, whatever the
        // answer.
        if (p != nullptr) p->ActifHorsMode = 0;
        // Before a style has been shown the size is -1, so the question starts from 12.
        int16_t t = gTS.montre.size > 0 ? gTS.montre.size : 12;
        if (AskShortValue(kMessageTaille, &t) && t > 0 && t <= 1000) gTS.montre.size = t;
        if (p != nullptr) p->ActifHorsMode = 1;
      }
      break;
    }
    case kPalTextStyleTextColour:
    case kPalTextStyleBackgroundColourHidden: {
      gTS.masque |= 0x08;
      RGBColor c = item == kPalTextStyleTextColour ? gTS.montre.color : gTS.fond;
      // If no colour is chosen, the swatch keeps its own, though the colour bit stays set in the
      // mask.
      if (ChoisitCouleurPalette(&c, nullptr)) (item == kPalTextStyleTextColour ? gTS.montre.color : gTS.fond) = c;
      break;
    }
    case kPalTextStyleSizeUp:
    case kPalTextStyleSizeDown: {
      TextStyle s = gTS.montre;
      s.size = static_cast<int16_t>(item == kPalTextStyleSizeUp ? 1 : -1);
      // Stored here because AppliqueStylePalette doesn't take over the size without bit 0x04. The
      // call then makes 0x10 the whole mask and deselects the three lists.
      gTS.montre.size = s.size;
      AppliqueStylePalette(&s, 0x10);
      break;
    }
    case kPalTextStyleLineSpacingUp:
    case kPalTextStyleLineSpacingDown: {
      // Steps of 2 percent within the limits the menu also uses. Shift or Option opens the menu
      // instead.
      const int32_t pas = item == kPalTextStyleLineSpacingUp ? 2 : -2;
      if (modif)
        MenuInterlignes();
      else
        gTS.montre.lineSpacing = static_cast<int16_t>(std::clamp(gTS.montre.lineSpacing + pas, -90, 1000));
      // The spacing is already in gTS.montre; this call sets the mask to 0x40 alone and records
      // the style.
      const TextStyle s = gTS.montre;
      AppliqueStylePalette(&s, 0x40);
      break;
    }
    default: break;
  }
  if (item >= 2) RedessineItemPalette(kPalTexteStyle, item);
}

// Registers the open, close, click and help procedures; drawing is installed per item when the
// palette opens.
void InstallePaletteTexteStyle() {
  PaletteRecord* p = CreePalette(kPalTexteStyle, "TextStyle", 0, 0, 1, 0, 0, OuvrePaletteTextStyle, nullptr,
                                 FermePaletteTextStyle, nullptr, ClicPaletteTextStyle, AidePaletteTextStyle, nullptr,
                                 nullptr, nullptr, nullptr);
  if (p != nullptr) p->ActifHorsMode = 1;
}

// Gives the engine the functions through which its text editors use the palette. They are matched
// by position, so their order must follow the fields of RappelsPaletteStylesTexte.
void InstalleRappelsTexteStyle() {
  InstalleRappelsPaletteStylesTexte(RappelsPaletteStylesTexte{Prend, Relache, Montre, Lit, Ecarte, FiltreEvenementStylesTexte});
}
