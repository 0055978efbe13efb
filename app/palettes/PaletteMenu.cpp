// The menu palette ("Menu", 6009): thirty picture buttons, each a command of the menu bar,
// enabled as its menu item would be; three show an editing option in two pictures.
#include "app/palettes/PaletteMenu.h"

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/TexteAide.h"
#include "app/shell/Menus.h"
#include "engine/files/ScoreFiles.h"
#include "engine/selection/Selection.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Evenements.h"
#include "engine/selection/ScrapSon.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/selection/TextesPressePapiers.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/scrap/IxelScrap.h"
#include "workspace/Workspace.h"

namespace {

// Runs menu commands from picture buttons and keeps each button's enabled flag in step with the
// front document. A constant table pairs every item with its command, picture and requirements;
// MetAJourPaletteMenu tests these and stores the flags in gMenu, which the click, drawing and
// state callbacks read. DessineItemMenu records the picture it drew, so that the next update can
// skip buttons that have not changed. The flags have to be computed before they are read, so the
// readers run the update themselves while gMenu.calcule is false.
constexpr int16_t kPremier = 2, kDernier = 31;

// Requirement flags.
constexpr uint8_t kDoc = 1, kEditable = 2, kSel = 4, kColler = 8, kAnnuler = 16, kRefaire = 32;

// One button: the command it runs, its normal picture, and the requirement bits that must all hold
// for it to be enabled. A requis of 0 means enabled at all times.
struct Commande {
  ItemMenu commande;
  int16_t picture;
  uint8_t requis;
};
// The order is the dialog's item order: item 2 is row 0 and item 31 is row 29, so moving a row
// moves the command to another button. kEditable without kDoc, as for kCmdFileNew, leaves the
// button enabled with no document open and disables it only when the front document is protected.
constexpr Commande kCommandes[30] = {
    {kCmdFileNew, 217, kEditable},
    {kCmdFileOpen, 218, kEditable},
    {kCmdFileClose, 219, kDoc | kEditable},
    {kCmdFileSave, 220, kDoc | kEditable},
    {kCmdPrintPrint, 221, kDoc | kEditable},
    {kCmdEditUndo, 222, kDoc | kAnnuler},
    {kCmdEditCut, 223, kDoc | kSel},
    {kCmdEditCopy, 224, kDoc | kSel},
    {kCmdEditPaste, 225, kDoc | kColler},
    {kCmdEditPasteSpecial, 226, kDoc | kColler},
    {kCmdNotesColourByKind, 227, kDoc | kSel},
    {kCmdNotesSymbolProperties, 241, kDoc | kSel},
    {kCmdQuantizationSwing, 245, kDoc | kSel},
    {kCmdEditClear, 228, kDoc | kSel},
    {kCmdNoteValuesSplitOrJoin, 229, kDoc | kSel},
    {kCmdNotesAutomaticBeams, 230, kDoc | kSel},
    {kCmdNotesBeamsByBeat, 242, kDoc | kSel},
    {kCmdPitchUpASemitone, 231, kDoc | kSel},
    {kCmdPitchDownASemitone, 232, kDoc | kSel},
    {kCmdNoteValuesVelocity, 233, kDoc | kSel},
    {kCmdNoteValuesFillTheMeasure, 234, kDoc | kSel},
    {kCmdNoteValuesPlayedLength, 235, kDoc | kSel},
    {kCmdChordSymbolsNameTheChords, 239, kDoc | kSel},
    {kCmdChordSymbolsPlaceTheChordNames, 240, kDoc | kSel},
    {kCmdStavesNewStaff, 236, kDoc | kEditable},
    {kCmdOptionsStrictMeasures, 237, 0},
    {kCmdOptionsAutomaticPlacement, 243, 0},
    {kCmdCopyModeCopyNotesOnly, 246, kDoc},
    {kCmdEditRedo, 248, kDoc | kRefaire},
    {kCmdPalettesResetThePalettes, 273, 0},
};

// Both arrays are indexed by item minus kPremier, like kCommandes. While calcule is false the
// flags hold defaults and mean nothing.
struct EtatMenu {
  bool actif[30] = {};
  int16_t dessinee[30] = {};  // the picture last drawn (0: none yet)
  bool calcule = false;
};
EtatMenu gMenu;
void ResetEtatMenu() { gMenu = EtatMenu{}; }
[[maybe_unused]] const bool kEtatMenuReset = RegisterStateReset(StateLayer::kUpper, ResetEtatMenu);

// Guards each index into the table and the two arrays; Ligne itself does no check, so callers must
// pass items 2 to 31.
bool Valide(int16_t item) { return item >= kPremier && item <= kDernier; }
const Commande& Ligne(int16_t item) { return kCommandes[item - kPremier]; }

// The null handle asks about the type without fetching its data. Starting offset at -1 lets a type
// that is present but empty count too, since the call then leaves an offset of 0 or more.
bool ScrapContient(OSType type) {
  int32_t offset = -1;
  return GetScrap(nullptr, type, &offset) > 0 || offset >= 0;
}

// Tells whether Paste has anything to work on: one matching scrap type is enough, and the sound
// scrap is asked last, when no type matched.
bool QuelqueChoseACollier() {
  if (ScrapContient(FourCC("Note")) || ScrapContient(FourCC("TXTS"))) return true;
  constexpr OSType kAutres[] = {FourCC("IMAG"), FourCC("DIAG"), FourCC("DYNA"), FourCC("FXPR"),
                                FourCC("GRIL"), FourCC("RYTH"), FourCC("ACCO"), FourCC("Curv")};
  for (OSType t : kAutres)
    if (ScrapContient(t)) return true;
  return HasScrapSound();
}

bool SelectionExiste(PartitionHandle score) {
  if (score == nullptr) return false;
  return SelectionNonVide(score) || (*score)->measureSelection != 0 || SelectionContientSymboles(score) ||
         SelectionContientTextes(score) || (*score)->audioSelection != 0;
}

// The three option buttons take their picture from the current setting, not from the table; strict
// measures, for example, gives 237 when on and 238 when off. A setting changed elsewhere therefore
// shows up as a picture change at the next update.
int16_t PictureCourante(int16_t item) {
  const Commande& c = Ligne(item);
  if (item == kPalMenuStrictMeasures) return EditeMesureStrict() ? int16_t{237} : int16_t{238};
  if (item == kPalMenuAutomaticPlacement) return EditePositionnementAuto() ? int16_t{243} : int16_t{244};
  if (item == kPalMenuCopyMode) return GetModeCopierColler() == 1 ? int16_t{246} : int16_t{247};
  return c.picture;
}

void DessineFenetre(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  DessineItemMenu(item, &r);
}

void Ouvre(DialogPtr d) {
  InstalleDessinItemsPalette(d, kPremier, kDernier, DessineFenetre);
  MetAJourPaletteMenu(d);
  UpdateUserPaletteItems(kPalMenu);
}

void MetAJourProc(DialogPtr d) {
  MetAJourPaletteMenu(d);
  UpdateUserPaletteItems(kPalMenu);
}

// A disabled or out-of-range item is ignored. With a null d, or with the palette closed, the
// command still runs but nothing is drawn.
void Clic(DialogPtr d, int16_t item) {
  if (!Valide(item)) return;
  if (!gMenu.calcule) MetAJourPaletteMenu(nullptr);
  if (!gMenu.actif[item - kPremier]) return;
  const bool ouverte = d != nullptr && IsPaletteOuverte(kPalMenu);
  if (ouverte) {
    // Pressed: the picture 2 pixels right and down, the top and left 3-pixel strips black.
    Rect r{};
    GetDialogItemRect(d, item, &r);
    Rect p = r;
    OffsetRect(&p, 2, 2);
    // The clip keeps the shifted picture inside the button. For a button from 0,0 to 24,24 the
    // picture goes to 2,2 to 26,26, but is painted only from 3,3 to 24,24.
    Rect clip = r;
    clip.left = static_cast<int16_t>(clip.left + 3);
    clip.top = static_cast<int16_t>(clip.top + 3);
    // The port's clip is shared with the other drawing in this window, so it is saved here and put
    // back before the black strips, which lie outside the reduced clip.
    RgnHandle avant = NewRgn();
    GetClip(avant);
    ClipRect(&clip);
    DessineBouton(&p, PictureCourante(item), true, true);
    SetClip(avant);
    DisposeRgn(avant);
    ForeColor(kBlackColor);
    Rect haut{r.top, r.left, static_cast<int16_t>(r.top + 3), r.right};
    Rect gauche{r.top, r.left, r.bottom, static_cast<int16_t>(r.left + 3)};
    PaintRect(&haut);
    PaintRect(&gauche);
  }
  // With Shift or the second button, kPalMenuCopyMode alone has an action; the other buttons run
  // no command but are still redrawn as released.
  if (IsShiftDown() || IsSecondButtonDown()) {
    if (item == kPalMenuCopyMode) ExecuteItemMenu(kCmdCopyModeCopyMode);  // the copy-mode settings
  } else {
    const Commande& c = Ligne(item);
    ExecuteItemMenu(c.commande);
  }
  // The command may have closed the palette, so its state is asked again and the window is looked
  // up afresh instead of reusing d.
  if (ouverte && IsPaletteOuverte(kPalMenu)) {
    // No button has picture 0, so until DessineItemMenu records a new drawing the update below
    // cannot skip this button and leave it looking pressed.
    gMenu.dessinee[item - kPremier] = 0;
    RedessineItemPalette(kPalMenu, item);
    MetAJourPaletteMenu(GetFenetrePalette(TrouvePalette(kPalMenu)));
  }
}

void Aide(DialogPtr, int16_t item) {
  // The last item has its text in a list; the others map to consecutive help numbers, item 2 to 80
  // and item 30 to 108.
  if (item == kPalMenuResetThePalettes) AfficheAideListe(10141, 12);
  else if (Valide(item)) AfficheAideItem(static_cast<int16_t>(item + 78));
}

// Gives -1 for a disabled button, 1 for an option that is on, and 0 for the rest, including plain
// commands and items out of range.
int16_t EtatItem(int16_t item) {
  if (!Valide(item)) return 0;
  if (!gMenu.calcule) MetAJourPaletteMenu(nullptr);
  if (!gMenu.actif[item - kPremier]) return -1;
  if (item == kPalMenuStrictMeasures) return EditeMesureStrict() ? 1 : 0;
  if (item == kPalMenuAutomaticPlacement) return EditePositionnementAuto() ? 1 : 0;
  if (item == kPalMenuCopyMode) return GetModeCopierColler() == 1 ? 1 : 0;
  return 0;
}

}  // namespace

void InstallePaletteMenu() {
  CreePalette(kPalMenu, "Menu", 1, 1, 0, 1, 1, Ouvre, nullptr, nullptr, MetAJourProc, Clic, Aide, nullptr, nullptr,
              nullptr, EtatItem);
}

void MetAJourPaletteMenu(DialogPtr window) {
  DocumentPartition* doc = GetDocumentDevant();
  bool coller = QuelqueChoseACollier();
  bool selection = false, annuler = false, refaire = false, protege = false;
  if (doc != nullptr) {
    // The two menu-text calls serve here for their result, which says whether there is something
    // to undo or redo; the text itself is dropped.
    char texte[256] = "";
    selection = SelectionExiste(doc->currentScore);
    annuler = GetUndoMenuText(doc, texte);
    texte[0] = 0;
    refaire = GetRedoMenuText(doc, texte);
    protege = IsEditionProtegee(doc, false);
  }
  for (int16_t item = kPremier; item <= kDernier; ++item) {
    const Commande& c = Ligne(item);
    bool on = true;
    // The first requirement that fails disables the button. With no document the other answers
    // stay false, which is why New and Open pass the protection test.
    if ((c.requis & kDoc) && doc == nullptr) on = false;
    else if ((c.requis & kEditable) && protege) on = false;
    else if ((c.requis & kSel) && !selection) on = false;
    else if ((c.requis & kColler) && !coller) on = false;
    else if ((c.requis & kAnnuler) && !annuler) on = false;
    else if ((c.requis & kRefaire) && !refaire) on = false;
    const int16_t i = static_cast<int16_t>(item - kPremier);
    const int16_t picture = PictureCourante(item);
    // Nothing is skipped on the first pass, because the stored flags are not yet real. The picture
    // is compared too, since an option can change while its button stays enabled.
    if (gMenu.calcule && on == gMenu.actif[i] && picture == gMenu.dessinee[i]) continue;
    gMenu.actif[i] = on;
    if (window != nullptr) RedessineItemPalette(kPalMenu, item);
  }
  gMenu.calcule = true;
}

void DessineItemMenu(int16_t item, const Rect* r) {
  if (r == nullptr || !Valide(item)) return;
  // This can be reached from inside the first update's own redraw, before calcule is set. Passing
  // null computes the flags without drawing, so the nested call ends there.
  if (!gMenu.calcule) MetAJourPaletteMenu(nullptr);
  const int16_t picture = PictureCourante(item);
  // The button is drawn dimmed when the palettes are inactive, but its stored flag is not altered.
  DessineBouton(r, picture, false, gMenu.actif[item - kPremier] && GetModePalettes() != 0);
  gMenu.dessinee[item - kPremier] = picture;
}

// Recomputes on every call, even when flags exist, because the selection or the scrap may have
// changed since the last update.
bool IsItemMenuActif(int16_t item) {
  if (!Valide(item)) return false;
  MetAJourPaletteMenu(nullptr);
  return gMenu.actif[item - kPremier];
}
