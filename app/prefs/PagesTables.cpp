// Pages 18 (text styles), 19 (palettes), 23 (script editor), 24 (marks) and 26 (dynamics
// levels) of the preferences dialog.
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/palettes/PlacementPalettes.h"
#include "app/prefs/DialoguePreferences.h"
#include "app/prefs/LiaisonsPreferences.h"
#include "app/prefs/ValeursPagesPreferences.h"
#include "engine/editing/Editing.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialoghelpers/PaletteMarques.h"
#include "engine/dialogs/common/RemplacementPolices.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/Nuances.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/language/Messages.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/lists/IxelLists.h"

namespace {

using R = ReglagesGenerauxRecord;

constexpr int16_t kListeNomsStyles = 1017;
// Serves as both the width of a column and the height of a row in the marks grid, so drawing and
// click tests must share it.
constexpr int16_t kColonneMarque = 22;
// The level at which a bar on page 26 is full; it bounds the drawing, not the stored value.
constexpr int16_t kNiveauMaximum = 500;

// The script settings as the page edits them.
struct ReglagesScript {
  // Same order as kCouleursScript; items 7 to 16 of the page map to indexes 0 to 9.
  int16_t couleurs[10];
  RGBColor fondDocument, fondLigne, fondIC;
  int16_t polices[4][2];  // font and size of the editor, the dialogs, the log and the variables
};

// State shared by the handlers between init and validation. Pages 19 and 26 use the same list
// handle, so each must dispose of its list before the other makes one.
struct EtatPagesTables {
  ReglagesScript script{};
  int16_t marqueChoisie = 0;
  ControlHandle barreMarques = nullptr;
  ListHandle liste = nullptr;  // the palettes' or the dynamics' list
  std::vector<int16_t> idsEvites;  // the palette of each row of the palettes' list
};
EtatPagesTables gTables;
void ResetPagesTables() { gTables = EtatPagesTables{}; }
const bool kPagesTablesReset = RegisterStateReset(StateLayer::kUpper, ResetPagesTables);

// Used as the draw callback of both list pages; the test covers a redraw that comes when no list
// exists.
void DessineListePage(DialogPtr d, int16_t) {
  if (gTables.liste != nullptr) DessineListe(d, gTables.liste);
}

// Ends with a null handle, which the draw and click handlers take to mean that there is no list.
void DisposeListePage() {
  if (gTables.liste != nullptr) DisposeListe(&gTables.liste);
  gTables.liste = nullptr;
}

// ---- Page 18: text styles ------------------------------------------------------------------

void DessineStyle(DialogPtr d, int16_t item) {
  Rect r;
  GetItemRect(d, item, &r);
  EraseRect(&r);
  // Styles count from 0 and their names from 1: item 7 is style 0 and name 1.
  const int16_t n = static_cast<int16_t>(item - 7);
  StyleTexte style{};
  TextStateRecord etat;
  // The font, face and size set below are for this sample only; without the save and restore they
  // would carry over to whatever is drawn next.
  SaveTextState(&etat);
  GetStylePref(n, &style);
  // An item outside the style table keeps the current text settings, not those of a style that
  // does not exist.
  if (n >= 0 && n < kNbStylesPref) {
    TextFont(style.font);
    TextFace(style.face);
    TextSize(style.size);
  }
  // A style may be far larger than its line, so the sample is clipped to the item to keep it off
  // its neighbours.
  ClipRect(&r);
  MoveTo(static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.bottom - 4));
  DrawCString(GetChaineListe(kListeNomsStyles, static_cast<int16_t>(item - 6)));
  // Opens the clip to a very wide area; it does not bring back the clip that was set on entry.
  Rect tout{-32000, -32000, 32000, 32000};
  ClipRect(&tout);
  RestoreTextState(&etat);
}

void InitStyles(DialogPtr d, int16_t) {
  for (int16_t item = 7; item <= 23; ++item) DefAfficheItem(d, item, DessineStyle);
  SetValItem(d, 32, ReglagesGeneraux().FontsPreciseDisplay);
}

void ValideStyles(DialogPtr d, int16_t, bool) { ReglagesGeneraux().FontsPreciseDisplay = GetValItem(d, 32) > 0 ? 1 : 0; }

void ClicStyles(DialogPtr d, int16_t, int16_t item, Point) {
  if (item >= 7 && item <= 23) {
    R& r = ReglagesGeneraux();
    // The dialog edits a copy, so cancelling leaves the stored style untouched.
    StyleTexte copie = r.StylesPref[item - 7];
    // These three flags tell the style dialog which parts to offer for this item. Items 15 and 21
    // have all three off, while item 16 has the first two on and the third off.
    const bool premier = !(item == 7 || item == 13 || item == 14 || item == 15 || item == 21);
    const bool second = !(item == 15 || item == 18 || item == 21);
    const bool troisieme = !((item >= 15 && item <= 18) || item == 21);
    char nom[256];
    std::snprintf(nom, sizeof nom, "%s", GetChaineListe(kListeNomsStyles, static_cast<int16_t>(item - 6)));
    if (ImportTextFileDialog(nom, &copie, 0, 0, premier, second, troisieme, 0, nullptr, 0, 0, "ffffff")) {
      // An accepted style goes straight to the settings; ValideStyles has only the box of item 32
      // left to read.
      r.StylesPref[item - 7] = copie;
      RedessineItem(d, item);
    }
  } else if (item == 6) {
    // Resets every style at once, hence the redraw of all 17 samples.
    InitStylesPref();
    for (int16_t i = 7; i <= 23; ++i) RedessineItem(d, i);
  } else if (item == 31) {
    if (DialogueRemplacementPolices()) ChargeRemplacementPolices();
  } else if (item == 32) {
    InverseValItem(d, 32);
  }
}

// ---- Page 19: palettes -----------------------------------------------------------------------

constexpr CasePreference kCasesPalettes[] = {
    {6, &R::PaletteMagnetique},  {7, &R::IsLigneAide},     {8, &R::AlterationVolatile},
    {10, &R::PaletteAncienStyle}, {11, &R::CouplePointePalette}, {12, &R::BulleAideActive},
    {13, &R::AutoDisableTuplet},
};

// One row per palette the user may have new windows avoid.
void RemplitListePalettes(ListHandle list) {
  // Stays across resets: scratch, written whole at each call before it is read.
  static LigneEvite lignes[40];
  const int16_t n = LignesListeEvite(lignes, 40);
  // Rebuilt together with the rows, so that row i of the list is always palette idsEvites[i];
  // AppliqueListePalettes depends on this match.
  gTables.idsEvites.clear();
  for (int16_t i = 0; i < n; ++i) {
    AjouteListeLigne(list, lignes[i].texte);
    gTables.idsEvites.push_back(lignes[i].id);
  }
  // Selection is a second pass, made when all the rows exist.
  for (int16_t i = 0; i < n; ++i)
    if (lignes[i].choisie) SelectListeCellule(list, i);
}

void AppliqueListePalettes(ListHandle list) {
  if (list == nullptr) return;
  // Bounded by both the id table and the list, so a mismatch between them cannot read past either.
  for (int16_t i = 0; i < static_cast<int16_t>(gTables.idsEvites.size()) && i < NbLignesListe(list); ++i) {
    Cell c{i, 0};
    // Unselected rows are applied as well, otherwise a palette the user has just deselected would
    // keep its old choice.
    AppliqueChoixEvite(gTables.idsEvites[static_cast<size_t>(i)], LGetSelect(false, &c, list));
  }
}

void InitPalettes(DialogPtr d, int16_t) {
  MontreCasesPreferences(d, kCasesPalettes);
  gTables.liste = CreeListeItem(d, 9, DessineListePage, nullptr, nullptr, nullptr, nullptr);
  if (gTables.liste != nullptr) {
    Point taille = (*gTables.liste)->cellSize;
    // The row height is set before the rows are added, and drawing is turned on last, when rows
    // and selection are complete.
    taille.v = 14;
    LCellSize(taille, gTables.liste);
    RemplitListePalettes(gTables.liste);
    LSetDrawingMode(true, gTables.liste);
  }
}

void ValidePalettes(DialogPtr d, int16_t, bool) {
  LitCasesPreferences(d, kCasesPalettes);
  // The selection is read from the list itself, so this must come before the list is disposed of.
  AppliqueListePalettes(gTables.liste);
  DisposeListePage();
}

void ClicPalettes(DialogPtr d, int16_t, int16_t item, Point where) {
  if (item == 9 && gTables.liste != nullptr) {
    ClicListe(gTables.liste, item, true, where);
  } else {
    BasculeCasePreferences(d, kCasesPalettes, item);
  }
}

// ---- Page 23: script editor ------------------------------------------------------------------

int16_t R::*const kCouleursScript[10] = {
    &R::ScriptColorDefault, &R::ScriptColorComment, &R::ScriptColorString,        &R::ScriptColorLua,
    &R::ScriptcolorGlobal,  &R::ScriptColorMember,  &R::ScriptColorMethod,        &R::ScriptColorIllegal,
    &R::ScriptColorLocalVariable, &R::ScriptColorGlobalVariable,
};
// Each row is a font and its size, in the order of the polices array and of the indexes
// IndexPoliceScript returns.
int16_t R::*const kPolicesScript[4][2] = {
    {&R::ScriptfonteStdScript, &R::ScripttailleFontStdScript},
    {&R::ScriptfonteStdScriptIC, &R::ScripttailleFontStdScriptIC},
    {&R::ScriptFonteVXLogWindow, &R::ScriptTailleFonteVXLogWindow},
    {&R::ScriptFonteVariableWindow, &R::ScriptTailleFonteVariableWindow},
};
constexpr CasePreference kCasesScript[] = {
    {24, &R::ScriptaccesControleAuxFichiers}, {25, &R::AutoCompletion}, {26, &R::AddToMenuStandards2}};

// The font items are not contiguous, because item 20 between them is a background colour. The -1
// lets ClicScript move on to its other cases.
int16_t IndexPoliceScript(int16_t item) {
  switch (item) {
    case 19: return 0;
    case 21: return 1;
    case 22: return 2;
    case 23: return 3;
    default: return -1;
  }
}

// Gives the address inside the page's own copy, so the same lookup serves for drawing and for
// changing; null means the item is not a background.
RGBColor* FondScript(int16_t item) {
  switch (item) {
    case 17: return &gTables.script.fondDocument;
    case 18: return &gTables.script.fondLigne;
    case 20: return &gTables.script.fondIC;
    default: return nullptr;
  }
}

// Takes the colours, backgrounds and fonts out of the settings; ValideScript puts them back. A
// setting added to one must be added to the other.
void CopieReglagesScript() {
  const R& r = ReglagesGeneraux();
  ReglagesScript& s = gTables.script;
  for (int i = 0; i < 10; ++i) s.couleurs[i] = r.*kCouleursScript[i];
  s.fondDocument = r.ScriptcouleurFondDocumentScript;
  s.fondLigne = r.ScriptcouleurFondCurLigneScrip;
  s.fondIC = r.ScriptcouleurFondScriptIC;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j) s.polices[i][j] = r.*kPolicesScript[i][j];
}

void DessineCouleurScript(DialogPtr d, int16_t item) {
  DessineCadreCouleurGrille(d, item, gTables.script.couleurs[item - 7]);
}

void DessineFondScript(DialogPtr d, int16_t item) {
  if (const RGBColor* c = FondScript(item)) DessineCaseChoix(d, item, c);
}

void DessinePoliceScript(DialogPtr d, int16_t item) {
  const int16_t k = IndexPoliceScript(item);
  // Leaves before anything is erased or saved, as the index would otherwise fall outside the font
  // array.
  if (k < 0) return;
  Rect r;
  GetItemRect(d, item, &r);
  EraseRect(&r);
  TextStateRecord etat;
  SaveTextState(&etat);
  TextFont(gTables.script.polices[k][0]);
  TextSize(gTables.script.polices[k][1]);
  TextFace(0);
  ClipRect(&r);
  MoveTo(static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.bottom - 4));
  DrawCString("VorScript");
  Rect tout{-32000, -32000, 32000, 32000};
  ClipRect(&tout);
  RestoreTextState(&etat);
}

// Also run again by the page's reset button, so it must stay harmless when the handlers are
// already installed.
void InitScript(DialogPtr d, int16_t) {
  CopieReglagesScript();
  for (int16_t item = 7; item <= 16; ++item) DefAfficheItem(d, item, DessineCouleurScript);
  for (int16_t item : {17, 18, 20}) DefAfficheItem(d, item, DessineFondScript);
  for (int16_t item : {19, 21, 22, 23}) DefAfficheItem(d, item, DessinePoliceScript);
  MontreCasesPreferences(d, kCasesScript);
}

// The only place where this page's edited colours and fonts reach the settings. The check boxes
// are not part of the copy and are read from the dialog.
void ValideScript(DialogPtr d, int16_t, bool) {
  R& r = ReglagesGeneraux();
  const ReglagesScript& s = gTables.script;
  for (int i = 0; i < 10; ++i) r.*kCouleursScript[i] = s.couleurs[i];
  r.ScriptcouleurFondDocumentScript = s.fondDocument;
  r.ScriptcouleurFondCurLigneScrip = s.fondLigne;
  r.ScriptcouleurFondScriptIC = s.fondIC;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j) r.*kPolicesScript[i][j] = s.polices[i][j];
  LitCasesPreferences(d, kCasesScript);
}

void ClicScript(DialogPtr d, int16_t page, int16_t item, Point) {
  if (item >= 7 && item <= 16) {
    // The choosers work on a local value, and the page's copy takes it only when they report a
    // choice.
    int16_t c = gTables.script.couleurs[item - 7];
    if (PopupGrilleChoix(kGrillePalette, &c)) gTables.script.couleurs[item - 7] = c;
    RedessineItem(d, item);
  } else if (RGBColor* fond = FondScript(item)) {
    RGBColor c = *fond;
    if (ChoisitCouleurRGB(&c) > 0) *fond = c;
    RedessineItem(d, item);
  } else if (const int16_t k = IndexPoliceScript(item); k >= 0) {
    StyleTexte style{};
    // The dialog needs a full style but this page keeps only font and size, so the rest is filled
    // with defaults and dropped afterwards.
    InitStyleTexteDefaut(&style);
    style.font = gTables.script.polices[k][0];
    style.size = gTables.script.polices[k][1];
    if (ImportTextFileDialog("", &style, 0, 0, 1, 0, 0, 0, nullptr, 0, 0, "ffffff")) {
      gTables.script.polices[k][0] = style.font;
      gTables.script.polices[k][1] = style.size;
    }
    RedessineItem(d, item);
  } else if (item == 6) {
    InitCouleursScript();
    // The defaults are set in the general settings, so the page's copy has to be reloaded from
    // there. Without this, validation would write the old colours over them; edits not yet
    // validated are lost.
    InitScript(d, page);
    for (int16_t i = 7; i <= 23; ++i) RedessineItem(d, i);
  } else {
    BasculeCasePreferences(d, kCasesScript, item);
  }
}

// ---- Page 24: marks --------------------------------------------------------------------------

// The default offsets of the mark's kind at its new origin.
void PlaceMarqueDefaut(PlacementMarque* marque) {
  // Recovers the mark's index from its address (the element at index 5 gives 5), so the pointer
  // must point into the Marques array itself.
  CalculeDecalageMarque(static_cast<int16_t>(marque - ReglagesGeneraux().Marques));
}

// Gives the first visible column, or 0 when there is no scroll bar, so the grid can be drawn in
// both cases.
int16_t PositionMarques() { return gTables.barreMarques != nullptr ? static_cast<int16_t>(GetControlValue(gTables.barreMarques)) : 0; }

void MontreXYMarque(DialogPtr d) {
  const PlacementMarque& m = ReglagesGeneraux().Marques[std::clamp<int16_t>(gTables.marqueChoisie, 0, kNbMarquesPref - 1)];
  SetValTexteItem(d, 11, m.MarkX);
  SetValTexteItem(d, 12, m.MarkY);
}

void LitXYMarque(DialogPtr d) {
  // Index 0 stands for no chosen mark. MontreXYMarque shows that entry's figures, but they are not
  // stored back.
  if (gTables.marqueChoisie < 1 || gTables.marqueChoisie >= kNbMarquesPref) return;
  PlacementMarque& m = ReglagesGeneraux().Marques[gTables.marqueChoisie];
  m.MarkX = GetValTexteItem(d, 11);
  m.MarkY = GetValTexteItem(d, 12);
}

void DessineGrilleMarques(DialogPtr d, int16_t item) {
  Rect zone;
  GetItemRect(d, item, &zone);
  EraseRect(&zone);
  const R& r = ReglagesGeneraux();
  for (int16_t c = PositionMarques(); c < kNbColonnesMarques; ++c) {
    const int16_t x = static_cast<int16_t>(zone.left + (c - PositionMarques()) * kColonneMarque);
    // Stops at the first column that would not fit whole: an area 230 pixels wide shows 10
    // columns, and the last 10 pixels stay blank.
    if (x + kColonneMarque > zone.right) break;
    const int16_t marque = MarqueDeColonne(c);
    const bool choisie = marque == gTables.marqueChoisie;
    const PlacementMarque& m = r.Marques[marque];
    Rect cellule{zone.top, x, static_cast<int16_t>(zone.top + kColonneMarque), static_cast<int16_t>(x + kColonneMarque)};
    // Each column has three cells: the mark, its origin and its stem setting. The mark's icon
    // receives the chosen state as an argument, while the two pictures are inverted here.
    DessineMarqueIcone(marque, &cellule, choisie, false, false, 100);
    OffsetRect(&cellule, 0, kColonneMarque);
    DessinePicture(&cellule, IconeOrigineMarque(m.MarkOrigine), true);
    if (choisie) InvertRect(&cellule);
    OffsetRect(&cellule, 0, kColonneMarque);
    DessinePicture(&cellule, IconeHampeMarque(m.MarkStem != 0), true);
    if (choisie) InvertRect(&cellule);
  }
}

void InitMarques(DialogPtr d, int16_t) {
  const R& r = ReglagesGeneraux();
  Rect zone;
  GetItemRect(d, 9, &zone);
  // The scroll range is 104 less the columns that fit: 440 pixels hold 20, which gives a maximum
  // of 84. It stays at 0 when everything fits.
  const int16_t maximum = static_cast<int16_t>(std::max(0, 104 - (zone.right - zone.left) / kColonneMarque));
  // Opens the grid at the mark chosen earlier, held within the scroll range.
  const int16_t colonne = std::clamp<int16_t>(ColonneDeMarque(gTables.marqueChoisie), 0, maximum);
  gTables.barreMarques = CreateScrollBarInItem(d, 10, colonne, 0, maximum);
  DefAfficheItem(d, 9, DessineGrilleMarques);
  MontreXYMarque(d);
  SetValItem(d, 7, r.AjusteOrnementsSelonSensTige);
  SetValItem(d, 8, r.AjusteEffetsDansAccord);
  SetValItem(d, 13, r.AllEffectsOnRests);
}

void ValideMarques(DialogPtr d, int16_t, bool) {
  R& r = ReglagesGeneraux();
  // Offsets are otherwise stored only when another cell is clicked, so the last ones typed have to
  // be taken here.
  LitXYMarque(d);
  // The page is ending, so the handle is dropped to keep later draws and clicks from using its
  // control.
  gTables.barreMarques = nullptr;
  r.AjusteOrnementsSelonSensTige = GetValItem(d, 7) > 0 ? 1 : 0;
  r.AjusteEffetsDansAccord = GetValItem(d, 8) > 0 ? 1 : 0;
  r.AllEffectsOnRests = GetValItem(d, 13) > 0 ? 1 : 0;
}

void ClicMarques(DialogPtr d, int16_t, int16_t item, Point where) {
  if (item == 9) {
    Rect zone;
    GetItemRect(d, 9, &zone);
    // Counts from the scrolled position: with the bar at 10, a click 50 pixels from the left edge
    // is in column 12.
    const int16_t colonne = static_cast<int16_t>(PositionMarques() + (where.h - zone.left) / kColonneMarque);
    const int16_t marque = MarqueDeColonne(colonne);
    if (marque < 0) return;
    // Stores the typed offsets of the mark chosen so far before the choice changes and the fields
    // are refilled. It must also precede the origin change below, or the old offsets would replace
    // the new defaults when the same mark is clicked again.
    LitXYMarque(d);
    PlacementMarque& m = ReglagesGeneraux().Marques[marque];
    // Row 0 only chooses the mark, row 1 also moves to the next origin, and row 2 also flips the
    // stem setting.
    const int16_t ligne = static_cast<int16_t>((where.v - zone.top) / kColonneMarque);
    if (ligne == 1) {
      m.MarkOrigine = OrigineMarqueSuivante(m.MarkOrigine);
      PlaceMarqueDefaut(&m);
    } else if (ligne == 2) {
      m.MarkStem = m.MarkStem != 0 ? 0 : 1;
    }
    gTables.marqueChoisie = marque;
    MontreXYMarque(d);
    RedessineItem(d, 9);
  } else if (item == 10 && gTables.barreMarques != nullptr) {
    TrackControlItem(gTables.barreMarques, where, nullptr);
    RedessineItem(d, 9);
  } else if (item == 6) {
    InitMarquesDefaut();
    // Dropping the choice keeps LitXYMarque from writing the figures still in the fields over the
    // defaults just set.
    gTables.marqueChoisie = 0;
    MontreXYMarque(d);
    RedessineItem(d, 9);
  } else if (item == 7 || item == 8 || item == 13) {
    InverseValItem(d, item);
  }
}

// ---- Page 26: dynamics levels ----------------------------------------------------------------

void DessineSymboleNuance(int16_t kind, const Rect* r) {
  const uint8_t* glyphes = GlyphesNuance(kind);
  // A kind without glyphs draws nothing, and returning this early leaves the text state alone.
  if (glyphes == nullptr || glyphes[0] == 0) return;
  TextStateRecord etat;
  SaveTextState(&etat);
  TextFontMusique();
  SetPoliceMusicaleTaille(24);
  MoveTo(static_cast<int16_t>(r->left + 4), static_cast<int16_t>(r->bottom - 6));
  DrawCString(reinterpret_cast<const char*>(glyphes));
  RestoreTextState(&etat);
}

void DessineLigneNuance(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t, ListHandle) {
  // Drawing and highlighting both repaint the row in full, selection included; other list messages
  // are ignored.
  if (message != kListDraw && message != kListHilite) return;
  const int16_t ligne = UnpackCell(cell).v;
  if (ligne < 0 || ligne >= kNbNuancesPredefinies) return;
  EraseRect(rect);
  Rect symbole{rect->top, rect->left, rect->bottom, static_cast<int16_t>(rect->left + 48)};
  // Symbol kinds start at 3 for the first row, so row 0 draws kind 3 and row 2 draws kind 5.
  DessineSymboleNuance(static_cast<int16_t>(ligne + 3), &symbole);
  // The bar takes what is left between the 48-pixel symbol with its 16-pixel gap and the 80 pixels
  // kept on the right for the figure.
  const int16_t gauche = static_cast<int16_t>(symbole.right + 16), droite = static_cast<int16_t>(rect->right - 80);
  const int16_t milieu = static_cast<int16_t>((rect->top + rect->bottom) / 2);
  Rect barre{static_cast<int16_t>(milieu - 4), gauche, static_cast<int16_t>(milieu + 4), droite};
  ForeColor(kWhiteColor);
  PaintRect(&barre);
  const int16_t niveau = ReglagesGeneraux().TablePredefNuances[ligne];
  Rect plein = barre;
  // Length in proportion to the level: on a bar of 200 pixels, 250 out of 500 fills 100. The clamp
  // keeps the bar in its frame, while the figure beside it shows the stored level.
  plein.right = static_cast<int16_t>(barre.left + (barre.right - barre.left) * std::clamp<int16_t>(niveau, 0, kNiveauMaximum) / kNiveauMaximum);
  RGBForeColor24(0x000080);
  PaintRect(&plein);
  RGBForeColor24(0xC0C0C0);
  FrameRect(&barre);
  ForeColor(kBlackColor);
  char texte[16];
  std::snprintf(texte, sizeof texte, "%d", niveau);
  MoveTo(static_cast<int16_t>(droite + 8), static_cast<int16_t>(milieu + 4));
  DrawCString(texte);
  // Comes last, so that the inversion covers the symbol, the bar and the figure together.
  if (selected) InvertRect(rect);
}

void InitNuances(DialogPtr d, int16_t) {
  gTables.liste = CreeListeItem(d, 7, DessineListePage, DessineLigneNuance, nullptr, nullptr, nullptr);
  if (gTables.liste == nullptr) return;
  Point taille = (*gTables.liste)->cellSize;
  taille.v = 24;
  LCellSize(taille, gTables.liste);
  // The rows carry no text; each is there to be painted by DessineLigneNuance, which reads the
  // level from the settings by row number.
  for (int16_t i = 0; i < kNbNuancesPredefinies; ++i) AjouteListeLigne(gTables.liste, "");
  LSetDrawingMode(true, gTables.liste);
}

// Clicks and drags write the levels directly, so there is nothing to read back and only the list
// to release.
void ValideNuances(DialogPtr, int16_t, bool) { DisposeListePage(); }

// Leaves one row selected at most; a negative row clears the selection.
void SelectionneLigneNuance(int16_t ligne) {
  DeselectTouteListe(gTables.liste);
  if (ligne >= 0) SetListeSelection(gTables.liste, ligne);
}

void ClicNuances(DialogPtr d, int16_t, int16_t item, Point where) {
  if (item == 6) {
    InitTablePredefNuances();
    RedessineItem(d, 7);
    return;
  }
  if (item != 7 || gTables.liste == nullptr) return;
  Rect zone;
  GetItemRect(d, 7, &zone);
  const int16_t hauteur = (*gTables.liste)->cellSize.v;
  // The minimum of 1 avoids a division by zero. With rows of 24 pixels, a click 50 pixels down is
  // in row 2.
  const int16_t ligne = static_cast<int16_t>((where.v - zone.top) / std::max<int16_t>(hauteur, 1));
  // The right-hand 32 pixels and positions outside the rows are left to the list's own click
  // handling; anywhere else a press starts a drag of the level.
  if (where.h >= zone.right - 32 || ligne < 0 || ligne >= NbLignesListe(gTables.liste)) {
    ClicListe(gTables.liste, 7, true, where);
    return;
  }
  int16_t* niveaux = ReglagesGeneraux().TablePredefNuances;
  SelectionneLigneNuance(ligne);
  const int16_t depart = niveaux[ligne];
  Point souris = where;
  while (StillDownWait(&souris)) {
    int16_t tenue = -1;
    // One pixel sideways is one level, counted from the press: from 200, 30 pixels right asks for
    // 230. Working from the start value, not the last one, means that going back to the starting
    // point asks for 200 again.
    niveaux[ligne] = BorneNiveauNuance(niveaux, ligne, depart + (souris.h - where.h), &tenue);
    // When the bounding reports a row in `tenue`, that row is highlighted for this step in place
    // of the dragged one.
    SelectionneLigneNuance(tenue >= 0 ? tenue : ligne);
    RedessineItem(d, 7);
  }
  // After release the selection returns to the dragged row, whichever row was highlighted last.
  SelectionneLigneNuance(ligne);
  RedessineItem(d, 7);
}

}  // namespace

// Fills its entries by page number and leaves all others alone, so it can share the table with
// AjoutePagesEchanges in either order.
void AjoutePagesTables(PagePreferences* pages) {
  pages[18] = {InitStyles, ValideStyles, ClicStyles, nullptr};
  pages[19] = {InitPalettes, ValidePalettes, ClicPalettes, nullptr};
  pages[23] = {InitScript, ValideScript, ClicScript, nullptr};
  pages[24] = {InitMarques, ValideMarques, ClicMarques, nullptr};
  pages[26] = {InitNuances, ValideNuances, ClicNuances, nullptr};
}
