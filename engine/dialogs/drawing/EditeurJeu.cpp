/*
 * Runs a modal editor on one heap-allocated working copy of a character set, which the functions
 * here share through gJeu together with the selected row gLigne. EditeJeu fills the copy, opens
 * the dialog, hands item hits to Clic and stores the copy on OK. LitChampsCaractereEditeur and
 * ActionPotardEchelle carry values from the controls to the current entry; AfficheCaractereEditeur
 * carries them back. Drawing procedures read the same state, so a change only has to invalidate
 * the items that show it. Fields must be read before gLigne moves, since the row decides which
 * entry they belong to.
 */
#include "engine/dialogs/drawing/EditeurJeu.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/language/Messages.h"
#include "engine/layout/NumeroPoliceMusicale.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/windows/IxelWindows.h"

// Codes that ChoixPolice leaves without a font when one font is applied to the whole set.
const uint8_t CaracteresSansPoliceCommune[kNbCaracteresSansPoliceCommune] = {
    142, 143, 144, 145, 146, 147, 152, 192, 182, 43, 171, 177, 209, 225, 226, 173, 208, 159, 158,
    245, 203, 202, 247, 205, 204, 135, 134, 133, 254, 252, 253, 154, 153, 157, 136, 155, 156};

namespace {

// Side in pixels of a cell in both the list and the grid. Drawing multiplies by it and Clic
// divides by it, so the two must use the same value.
constexpr int16_t kCellule = 64;
constexpr int16_t kEchelleMin = 10;
constexpr int16_t kEchelleMax = 400;

// Declared ahead because the default table below takes its address.
int16_t ChoisitPoliceDefaut(DialogPtr d, char* out, int32_t size);

// In force until a table is installed. askText answers false, so NouveauJeu fails with these
// defaults, while the font choice already works through a pop-up menu.
const RappelsEditeurJeu kDefauts = {
    .askText = [](int16_t, char*, int32_t) { return false; },
    .avertissement = [](const char*) {},
    .avertissementStr = [](int16_t) {},
    .confirmeTexte = [](const char*) { return false; },
    .choisitPolice = ChoisitPoliceDefaut,
};
// Stays across resets: installed once by the shell.
RappelsEditeurJeu gRappels = kDefauts;
// Owned by EditeJeu from allocation to release. A non-null value also means that an editor is
// open, which makes a second EditeJeu return false.
JeuCaracteres* gJeu = nullptr;
int16_t gLigne = 0;          // selected row of the character list
int16_t gPremiereLigne = 0;  // first visible row
int16_t gPremiereGrille = 0; // first visible row of the glyph grid
bool gAffichage = false;     // the knob is being set to the shown entry

// Goes through two tables: the row gives a character code, and the code indexes the entries. It
// needs a non-null gJeu, and the reference stays on the old entry if gLigne changes afterwards.
CaractereJeu& Entree() { return gJeu->entrees[CaracteresEditables[gLigne]]; }

// The title gets its star only on the first change, so the repeated calls of a drag cost nothing.
// A null dialog still gets the set marked.
void MarqueModifie(DialogPtr d) {
  if (gJeu->modifie) return;
  gJeu->modifie = 1;
  if (d == nullptr) return;
  char titre[48];
  std::snprintf(titre, sizeof titre, "%s *", gJeu->nom);
  SetWTitleText(&d->window, titre);
}

void Titre(DialogPtr d) {
  char titre[48];
  std::snprintf(titre, sizeof titre, gJeu->modifie ? "%s *" : "%s", gJeu->nom);
  SetWTitleText(&d->window, titre);
}

// Keeps 16 pixels free at the right: a width of 336 gives (336 - 16) / 64 = 5 columns. The result
// is at least 1 because SelectionneGlyphe divides by it.
int16_t ColonnesGrille(DialogPtr d) {
  Rect r{};
  GetItemRect(d, 5, &r);
  int16_t k = static_cast<int16_t>((r.right - r.left - 16) / kCellule);
  return k > 0 ? k : 1;
}

// Counts whole rows only, so a height of 200 gives 3. The minimum of 1 keeps the scrolling sums
// valid for a very low item.
int16_t LignesVisibles(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  int16_t n = static_cast<int16_t>((r.bottom - r.top) / kCellule);
  return n > 0 ? n : 1;
}

void Redessine(DialogPtr d, int16_t item) { InvalDialogItemRect(d, item); }

bool EstSansPoliceCommune(uint8_t code) {
  for (uint8_t c : CaracteresSansPoliceCommune)
    if (c == code) return true;
  return false;
}

// Shifts a few characters inside their cell. The unit follows the drawing size, 8 for the list at
// size 100 and 16 for the preview at size 200, so code 63 moves down by 12 and by 24 pixels.
void DecalageApercu(uint8_t code, int16_t unite, int16_t* dx, int16_t* dy) {
  *dx = *dy = 0;
  if (code == 38) *dy = static_cast<int16_t>(unite);
  else if (code == 63 || code == 66 || code == 106 || code == 107) *dy = static_cast<int16_t>(unite * 3 / 2);
  else if (code == 74 || code == 75) *dy = static_cast<int16_t>(-unite * 3 / 2);
  else if (code == 184 || code == 236) *dx = static_cast<int16_t>(-unite);
}

// Returns -1 when nothing was chosen, 0 for the "no font" line and 1 for a font. The output buffer
// is written only in the last case.
int16_t ChoisitPoliceDefaut(DialogPtr d, char* out, int32_t size) {
  MenuRef menu = NewMenu(400, "");
  if (menu == nullptr) return -1;
  AppendMenu(menu, GetChaineMessage(257));
  // The fonts are added after the first line, so their item numbers start at 2.
  AppendResMenu(menu, FourCC("FONT"));
  Rect r{};
  GetItemRect(d, 7, &r);
  Point p{r.top, r.left};
  // The pop-up wants screen coordinates, while the item rectangle is local to the dialog.
  LocalToGlobal(&p);
  int32_t choix = PopUpMenuSelect(menu, p.v, p.h, 1);
  // The low word holds the item number. It is 0 when the menu is dismissed, which leaves the
  // result at -1.
  int16_t item = static_cast<int16_t>(choix & 0xFFFF);
  int16_t resultat = -1;
  if (item == 1) {
    resultat = 0;
  } else if (item > 1) {
    GetMenuItemText(menu, item, out, size);
    resultat = 1;
  }
  DisposeMenu(menu);
  return resultat;
}

// Puts the chosen font on the current entry, or clears it for choice 0. With -1 the entry keeps
// its font and the items are merely redrawn.
void ChoixPolice(DialogPtr d) {
  char nom[64] = "";
  int16_t choix = gRappels.choisitPolice(d, nom, sizeof nom);
  if (choix == 0) {
    Entree().fnt[0] = 0;
    ActiveItem(d, 8, 0);
    MarqueModifie(d);
  } else if (choix == 1 && nom[0] != 0) {
    ActiveItem(d, 8, 1);
    std::snprintf(Entree().fnt, sizeof Entree().fnt, "%.31s", nom);
    if (gJeu->nouveau) {
      // Cleared before the question is put, so a refusal counts too and the question comes once
      // per new set.
      gJeu->nouveau = 0;
      if (gRappels.confirmeTexte("Do you want to apply this font to all characters of this set ?")) {
        for (uint8_t code : CaracteresEditables) {
          CaractereJeu& e = gJeu->entrees[code];
          e.fnt[0] = 0;
          if (!EstSansPoliceCommune(code)) std::snprintf(e.fnt, sizeof e.fnt, "%.31s", nom);
          // Computed after the font name is in place, because the function receives the entry
          // itself.
          e.scale = CalculeEchelleCaractere(&e, true);
        }
        DrawControls(&d->window);
      }
    }
    // The loop above may have changed the scale of the shown entry, so the controls are loaded
    // again.
    AfficheCaractereEditeur(d, gLigne);
    MarqueModifie(d);
  }
  Redessine(d, 5);
  Redessine(d, 7);
  Redessine(d, 6);
}

// Scrolls by the least amount that shows the glyph. With 5 columns, 3 visible rows and the grid at
// the top, glyph 65 is in row 13 and the first visible row becomes 13 - 3 + 1 = 11. A negative
// glyph scrolls as glyph 0 would.
void SelectionneGlyphe(DialogPtr d, int16_t glyph) {
  int16_t k = ColonnesGrille(d);
  int16_t ligne = static_cast<int16_t>((glyph < 0 ? 0 : glyph) / k);
  int16_t visibles = LignesVisibles(d, 5);
  if (ligne < gPremiereGrille) gPremiereGrille = ligne;
  if (ligne >= gPremiereGrille + visibles) gPremiereGrille = static_cast<int16_t>(ligne - visibles + 1);
  Redessine(d, 5);
}

void GlisseApercu(DialogPtr d) {
  Point depart{};
  if (!StillDownWait(&depart)) return;  // the press point
  // Each step starts again from these values rather than adding to the last one, so no movement
  // accumulates twice. With dX at 4, a press at 100 and the mouse at 93, dX becomes -3.
  const int16_t x0 = Entree().dX, y0 = Entree().dY;
  Point p = depart;
  while (StillDownWait(&p)) {
    Entree().dX = static_cast<int16_t>(x0 + (p.h - depart.h));
    Entree().dY = static_cast<int16_t>(y0 + (p.v - depart.v));
    // The fields follow the drag; otherwise the next LitChampsCaractereEditeur would read the old
    // numbers and undo it.
    SetValTexteItem(d, 10, Entree().dX);
    SetValTexteItem(d, 11, Entree().dY);
    MarqueModifie(d);
    Redessine(d, 6);
  }
}

// The item hits of the dialog; false when the dialog ends.
void Clic(DialogPtr d, int16_t item) {
  Point p{};
  GetMouse(&p);
  Rect r{};
  GetItemRect(d, item, &r);
  switch (item) {
    case 3:
      // Stored first because NouveauJeu hands this same buffer to JeuFrais once a name is
      // accepted.
      EnregistreJeu(gJeu);
      if (NouveauJeu()) {
        Titre(d);
        DrawControls(&d->window);
        SetValItem(d, 13, gJeu->systeme);
        AfficheCaractereEditeur(d, gLigne);
      }
      break;
    case 4: {
      // Must come before the row changes: AfficheCaractereEditeur overwrites the fields with the
      // next entry's values, and typed numbers not yet read would be lost.
      LitChampsCaractereEditeur(d);
      int16_t ligne = static_cast<int16_t>(gPremiereLigne + (p.v - r.top) / kCellule);
      // The bounds check covers a click below the last row, and a click on the selected row needs
      // no reload.
      if (ligne >= 0 && ligne < kNbCaracteresEditables && ligne != gLigne) AfficheCaractereEditeur(d, ligne);
      break;
    }
    case 5: {
      int16_t k = ColonnesGrille(d);
      int16_t col = static_cast<int16_t>((p.h - r.left) / kCellule);
      // With 5 columns and first row 11, a click in the second visible row and third column gives
      // (11 + 1) * 5 + 2 = 62. A click in the right margin gives a column past the last and is
      // ignored below.
      int16_t code = static_cast<int16_t>((gPremiereGrille + (p.v - r.top) / kCellule) * k + col);
      if (col >= 0 && col < k && code >= 0 && code < 256) {
        // The code goes through the field, so a click is stored and marks the set exactly as
        // typing does.
        SetValTexteItem(d, 9, code);
        LitChampsCaractereEditeur(d);
        Redessine(d, 5);
        Redessine(d, 6);
      }
      break;
    }
    case 6:
      GlisseApercu(d);
      break;
    case 7:
      ChoixPolice(d);
      break;
    case 8:
      // Only the font name is emptied; glyph, scale and offsets stay in the entry and serve again
      // if a font is chosen later.
      Entree().fnt[0] = 0;
      ActiveItem(d, 8, 0);
      MarqueModifie(d);
      Redessine(d, 5);
      Redessine(d, 7);
      Redessine(d, 6);
      break;
    case 9:
      LitChampsCaractereEditeur(d);
      // Follows the read, so that the grid scrolls to the number just typed.
      SelectionneGlyphe(d, Entree().glyph);
      Redessine(d, 6);
      break;
    case 10:
    case 11:
    case 12:
      LitChampsCaractereEditeur(d);
      Redessine(d, 6);
      break;
    case 13:
    case 14: {
      // A reference lets one branch toggle either flag and set the matching check box.
      uint8_t& flag = item == 13 ? gJeu->systeme : gJeu->native;
      flag = flag ? 0 : 1;
      SetValItem(d, item, flag);
      MarqueModifie(d);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void InstalleRappelsEditeurJeu(const RappelsEditeurJeu& table) { InstalleTableHooks(gRappels, table, kDefauts); }
TableHooks TableRappelsEditeurJeu() { return {"RappelsEditeurJeu", &gRappels, &kDefauts, sizeof(RappelsEditeurJeu)}; }

JeuCaracteres* GetJeuEdite() { return gJeu; }

// Turns the working copy into a fresh set under a new name. A cancelled, empty or already used
// name returns false before the copy is touched.
bool NouveauJeu() {
  if (gJeu == nullptr) return false;
  char nom[64] = "";
  if (!gRappels.askText(485, nom, 28) || nom[0] == 0) return false;
  nom[28] = 0;
  for (int16_t i = 0; i < NbJeux(); i++) {
    // Case is ignored, so "Abc" is refused when "abc" exists.
    if (strcasecmp(GetNomJeu(i), nom) == 0) {
      gRappels.avertissement("Sorry, this name is already used.");
      return false;
    }
  }
  JeuFrais(gJeu);
  std::snprintf(gJeu->nom, sizeof gJeu->nom, "%.31s", nom);
  // Arms the question in ChoixPolice about applying the first chosen font to the whole set.
  gJeu->nouveau = 1;
  return true;
}

// Makes a row current, scrolls the list just enough to show it, then loads the controls from its
// entry. An invalid row changes nothing.
void AfficheCaractereEditeur(DialogPtr d, int16_t row) {
  if (gJeu == nullptr || row < 0 || row >= kNbCaracteresEditables) return;
  gLigne = row;
  int16_t visibles = LignesVisibles(d, 4);
  if (row < gPremiereLigne) gPremiereLigne = row;
  if (row >= gPremiereLigne + visibles) gPremiereLigne = static_cast<int16_t>(row - visibles + 1);
  // Kept in the set itself, so that EditeJeu can reopen a stored set on the same character. It
  // does not mark the set as modified.
  gJeu->caractereCourant = CaracteresEditables[row];
  CaractereJeu& e = Entree();
  SetValTexteItem(d, 9, e.glyph);
  SetValTexteItem(d, 10, e.dX);
  SetValTexteItem(d, 11, e.dY);
  // Turning the knob may call ActionPotardEchelle; the flag keeps a mere display from marking the
  // set as modified.
  gAffichage = true;
  TournePotard(d, 12, e.scale);
  gAffichage = false;
  SelectionneGlyphe(d, e.glyph);
  Redessine(d, 4);
  Redessine(d, 7);
  Redessine(d, 6);
  ActiveItem(d, 8, e.fnt[0] != 0 ? 1 : 0);
}

void LitChampsCaractereEditeur(DialogPtr d) {
  if (gJeu == nullptr) return;
  CaractereJeu& e = Entree();
  // Values and targets stand in the same order in the two arrays. Only a field that differs is
  // written, so reading unchanged controls leaves the set unmarked.
  const int16_t valeurs[4] = {GetValTexteItem(d, 9), GetValTexteItem(d, 10), GetValTexteItem(d, 11),
                              GetShortPotardItem(d, 12)};
  int16_t* champs[4] = {&e.glyph, &e.dX, &e.dY, &e.scale};
  for (int i = 0; i < 4; i++) {
    if (*champs[i] == valeurs[i]) continue;
    *champs[i] = valeurs[i];
    MarqueModifie(d);
  }
}

void ActionPotardEchelle(DialogPtr d, int16_t item) {
  if (gJeu == nullptr || gAffichage) return;
  Entree().scale = GetShortPotardItem(d, item);
  MarqueModifie(d);
  Redessine(d, 6);
}

// Least form: the character list and glyph grid are drawn user items without scroll bars (no
//   `CreeListeItem` list).
void DessineLigneCaractere(const Rect* cell, int16_t row, bool selected) {
  if (cell == nullptr || row < 0 || row >= kNbCaracteresEditables) return;
  const uint8_t code = CaracteresEditables[row];
  DessineFondBouton(cell, selected);
  char texte[8];
  std::snprintf(texte, sizeof texte, "%d", code);
  TextFont(3);
  TextSize(9);
  RGBColor gris{0x6000, 0x6000, 0x6000}, bleu{0, 0, 0xA000}, noir{0, 0, 0};
  RGBForeColor(&gris);
  MoveToDrawCString(static_cast<int16_t>(cell->left + 2), static_cast<int16_t>(cell->bottom - 4), texte);
  int16_t dx = 0, dy = 0;
  // The unit is 8 here, half that of the preview, as the character is drawn at half the size.
  DecalageApercu(code, 8, &dx, &dy);
  TextFont(PoliceMusicale);
  TextSize(100);
  RGBForeColor(&bleu);
  const char glyphe[2] = {static_cast<char>(code), 0};
  MoveToDrawCString(static_cast<int16_t>(cell->left + 12 + dx), static_cast<int16_t>(cell->bottom - 24 + dy), glyphe);
  RGBForeColor(&noir);
  TextFont(GetInterfaceFontNum());
}

// Least form: the character list and glyph grid are drawn user items without scroll bars (no
//   `CreeListeItem` list).
void DessineCelluleGlyphe(const Rect* cell, int16_t glyph, bool selected) {
  if (cell == nullptr || gJeu == nullptr) return;
  const CaractereJeu& e = Entree();
  // With no font there is no glyph to show, so the grid stays blank for this entry.
  if (e.fnt[0] == 0) {
    EraseRectThemed(cell);
    return;
  }
  RGBColor gris{0x6000, 0x6000, 0x6000}, noir{0, 0, 0};
  DessineFondBouton(cell, selected);
  char texte[8];
  std::snprintf(texte, sizeof texte, "%d", glyph);
  TextFont(3);
  TextSize(9);
  RGBForeColor(&gris);
  MoveToDrawCString(static_cast<int16_t>(cell->left + 2), static_cast<int16_t>(cell->bottom - 4), texte);
  int16_t numero = 0;
  GetFNum(e.fnt, &numero);
  TextFont(numero);
  TextSize(64);
  FontInfo info{};
  GetFontInfo(&info);
  const int32_t hauteur = info.ascent + info.descent;
  // Scales the text so that ascent plus descent fits the 64-pixel cell: a height of 80 at size 64
  // gives 4096 / 80 = 51. The metrics are then read again, since the centring and baseline below
  // depend on the new size.
  if (hauteur > 0) TextSize(static_cast<float>(4096 / hauteur));
  GetFontInfo(&info);
  // Switched off for this glyph only. A return added before the call that turns it on again would
  // leave it off for later drawing.
  SetSymbolFontMapping(false);
  const char g[2] = {static_cast<char>(glyph), 0};
  int16_t w = CStringWidth(g);
  RGBForeColor(&noir);
  MoveToDrawCString(static_cast<int16_t>((cell->left + cell->right - w) / 2), static_cast<int16_t>(cell->bottom - info.descent), g);
  SetSymbolFontMapping(true);
  TextFont(GetInterfaceFontNum());
}

void DessineApercuCaractere(DialogPtr d, int16_t item) {
  if (gJeu == nullptr) return;
  Rect r{};
  GetItemRect(d, item, &r);
  RGBColor bleu{0x8000, 0x8000, 0xFFFF}, noir{0, 0, 0}, blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RgnHandle clip = NewRgn();
  // Large glyphs and dragged offsets can reach beyond the item, so drawing is clipped to it and
  // the saved clip is put back at the end.
  GetClip(clip);
  ClipRect(&r);
  EffaceRectCouleur(&r, 0xFFFF, 0xFFFF, 0xCC00);
  DessineCadreCreux(&r);
  const uint8_t code = CaracteresEditables[gLigne];
  int16_t dx = 0, dy = 0;
  DecalageApercu(code, 16, &dx, &dy);
  TextFont(PoliceMusicale);
  TextSize(200);
  const char c[2] = {static_cast<char>(code), 0};
  // Centres the music character, then adds its shift: edges 10 and 210 with a width of 60 give 80.
  // The replacement glyph is placed from this same origin, so dX and dY are offsets from the music
  // character in preview pixels.
  const int16_t x = static_cast<int16_t>(dx + (r.left + r.right - CStringWidth(c)) / 2);
  const int16_t y = static_cast<int16_t>(dy + r.bottom - 50);
  RGBForeColor(&bleu);
  MoveToDrawCString(x, y, c);
  const CaractereJeu& e = Entree();
  if (e.fnt[0] != 0) {
    int16_t numero = 0;
    GetFNum(e.fnt, &numero);
    TextFont(numero);
    // Doubled to match the preview: scale 100 draws at 200, the size of the music character behind
    // it.
    TextSize(static_cast<float>(e.scale * 2));
    SetSymbolFontMapping(false);
    const char g[2] = {static_cast<char>(e.glyph), 0};
    RGBForeColor(&noir);
    MoveToDrawCString(static_cast<int16_t>(x + e.dX), static_cast<int16_t>(y + e.dY), g);
    SetSymbolFontMapping(true);
  }
  SetClip(clip);
  DisposeRgn(clip);
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  RGBBackColor(&blanc);
  RGBForeColor(&noir);
}

void DessineNomPoliceCaractere(DialogPtr d, int16_t item) {
  if (gJeu == nullptr) return;
  const CaractereJeu& e = Entree();
  // An empty name shows the same message as the first line of the font pop-up.
  DessineItemTheme(d, item, e.fnt[0] != 0 ? e.fnt : GetChaineMessage(257));
}

void RedessineListeCaracteres(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  for (int16_t i = 0; i < LignesVisibles(d, item); i++) {
    int16_t ligne = static_cast<int16_t>(gPremiereLigne + i);
    if (ligne >= kNbCaracteresEditables) break;
    // The 16 pixels left free at the right match the margin of the glyph grid.
    Rect c{static_cast<int16_t>(r.top + i * kCellule), r.left, static_cast<int16_t>(r.top + (i + 1) * kCellule),
           static_cast<int16_t>(r.right - 16)};
    DessineLigneCaractere(&c, ligne, ligne == gLigne);
  }
}

void RedessineListeGlyphes(DialogPtr d, int16_t item) {
  if (gJeu == nullptr) return;
  Rect r{};
  GetItemRect(d, item, &r);
  const int16_t k = ColonnesGrille(d);
  for (int16_t i = 0; i < LignesVisibles(d, item); i++)
    for (int16_t j = 0; j < k; j++) {
      int16_t code = static_cast<int16_t>((gPremiereGrille + i) * k + j);
      // Ends both loops. With 5 columns, row 51 holds code 255 alone and the remaining cells are
      // not drawn.
      if (code >= 256) return;
      Rect c{static_cast<int16_t>(r.top + i * kCellule), static_cast<int16_t>(r.left + j * kCellule),
             static_cast<int16_t>(r.top + (i + 1) * kCellule), static_cast<int16_t>(r.left + (j + 1) * kCellule)};
      DessineCelluleGlyphe(&c, code, code == Entree().glyph);
    }
}

// The name selects the set to open; one that ChercheJeu does not find starts a new set. The buffer
// is rewritten only on OK.
bool EditeJeu(char* name) {
  if (name == nullptr || gJeu != nullptr) return false;
  gJeu = reinterpret_cast<JeuCaracteres*>(IxelNewPtrClear(sizeof(JeuCaracteres), FourCC("fedt")));
  if (gJeu == nullptr) return false;
  // Needed on each exit after the allocation: a pointer left in gJeu would make the next call
  // return false.
  auto libere = [] {
    IxelDisposePtr(reinterpret_cast<Ptr>(gJeu));
    gJeu = nullptr;
  };
  int16_t index = ChercheJeu(name);
  bool nouveau = index < 0;
  if (!nouveau) {
    *gJeu = *GetJeu(index);
    // A set with this flag is not edited in place: after a warning the user must name a new one.
    if (gJeu->systeme) {
      gRappels.avertissementStr(475);
      nouveau = true;
    }
  }
  // The name is asked before the dialog opens, so giving up here shows no editor at all.
  if (nouveau && !NouveauJeu()) {
    libere();
    return false;
  }
  DialogPtr d = IxelNewDialog(kDialogueEditeurJeu);
  if (d == nullptr) {
    libere();
    return false;
  }
  d->cancelItem = 2;
  Titre(d);
  gLigne = 0;
  gPremiereLigne = gPremiereGrille = 0;
  // Resumes on the character the set was left on; if it is not in the list, row 0 stays selected.
  for (int16_t i = 0; i < kNbCaracteresEditables; i++)
    if (CaracteresEditables[i] == gJeu->caractereCourant) gLigne = i;
  DefAfficheItem(d, 4, RedessineListeCaracteres);
  DefAfficheItem(d, 5, RedessineListeGlyphes);
  DefAfficheItem(d, 6, DessineApercuCaractere);
  DefAfficheItem(d, 7, DessineNomPoliceCaractere);
  // The knob has to exist before AfficheCaractereEditeur turns it further down.
  CreePotardItemBornes(d, 12, Entree().scale, kEchelleMin, kEchelleMax);
  SetActionItem(d, 12, ActionPotardEchelle);
  // These three are hidden, yet item 15 still carries a value that is read back on OK.
  for (int16_t item : {13, 14, 15}) MontreItem(d, item, false);
  SetValTexteItem(d, 15, gJeu->poids);
  AfficheCaractereEditeur(d, gLigne);
  int16_t item = 0;
  do {
    item = IxelModalDialogStep(d);
    if (item > 2) Clic(d, item);
  } while (item != 1 && item != 2);
  bool ok = item == 1;
  if (ok) {
    // LitChampsCaractereEditeur does not cover this field, so it is read here while the dialog
    // still exists.
    int16_t poids = GetValTexteItem(d, 15);
    if (poids != gJeu->poids) {
      gJeu->poids = poids;
      MarqueModifie(d);
    }
    EnregistreJeu(gJeu);
    // Copied out before the working copy is released below.
    std::snprintf(name, 32, "%s", gJeu->nom);
    TrieJeux();
  }
  IxelDisposeDialog(d);
  libere();
  return ok;
}
