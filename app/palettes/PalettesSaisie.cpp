/*
 * Runs the tool palette 6000 and works out what a click in the score means. The raw mode sits in
 * EtatSaisieCourant().modeEdition; palette clicks and SetModeEditionCourant go through ChangeMode,
 * which stores it and then refreshes the buttons and their copies in the user palettes.
 * GetModeEditionCourant turns the raw mode into the effective one from the modifier keys and the
 * other palettes' choices, and ActualiseModePaletteEdition has to run after such a choice changes
 * so that ModePaletteEdition follows. Two further routines find the narrowest measure and scale
 * the measure widths in proportion.
 */
#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/PaletteEnregistre.h"

#include "app/palettes/PalettesNotes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/palettes/DockLayout.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/ListePalettes.h"
#include "app/shell/CommandesMesures.h"
#include "app/shell/CourrierSupport.h"
#include "app/shell/Menus.h"
#include "app/shell/RechercheAide.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/Document.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/PreserveObjets.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/click/PalettePianoRoll.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelInputState.h"
#include "workspace/Workspace.h"

uint8_t GetAlterationSaisie() { return GetAlterationPalette(); }
void SetAlterationSaisie(uint8_t code) { SetAlterationPalette(code); }

bool EnregistreClavier() { return ClavierVersEnregistrement(); }

namespace {

// The button of each mode 1..11 (0: none).
constexpr int16_t kItemDuMode[11] = {2, 4, 5, 3, 6, 0, 0, 0, 0, 0, 7};

// One row per button, from item to mode. kItemDuMode is the reverse table, indexed by mode - 1,
// and the two must agree: mode 4 gives item 3 there, and item 3 gives mode 4 here.
struct BoutonEdite {
  int16_t mode;  // 0: a service button
  int16_t picture;
  int16_t help;
};
// Items 2 to 11: pen, lasso, eraser, inject, hammer, loupe, manual, e-mail, download, upload.
constexpr BoutonEdite kBoutonsEdite[10] = {{1, 169, 25}, {4, 170, 27}, {2, 171, 26},  {3, 172, 180}, {5, 173, 28},
                                           {11, 174, 139}, {0, 175, 158}, {0, 179, 296}, {0, 176, 285}, {0, 177, 286}};
constexpr uint32_t kTicksLoupe = 20;
constexpr int16_t kCurseurLoupe = 10;

const BoutonEdite* BoutonEditeDe(int16_t item) { return item >= 2 && item <= 11 ? &kBoutonsEdite[item - 2] : nullptr; }

// The document is kept as an address to compare with, not owned. The clock is a pointer so that
// the delay in LoupeTenue can be driven from outside.
struct EtatEdite {
  DocumentPartition* documentZoomAffiche = nullptr;
  uint32_t (*horloge)() = TickCount;
};
EtatEdite gEdite;
void ResetModeEdition() { gEdite = EtatEdite{}; }
[[maybe_unused]] const bool kModeEditionReset = RegisterStateReset(StateLayer::kUpper, ResetModeEdition);

void SauveEtatEdite() { CfgEcritEntier("ModeEdite", EtatSaisieCourant().modeEdition); }

// A stored mode outside the palette's 0..11 is note input.
void LitEtatEdite(const char* key) {
  // Other keys return before CfgLitShort, so their value is left unread.
  if (std::strcmp(key, "ModeEdite") != 0) return;
  const int16_t v = CfgLitShort();
  EtatSaisieCourant().modeEdition = v >= 0 && v <= 11 ? v : int16_t{1};
}

int16_t EtatItemEdite(int16_t item) {
  // The range test comes first because mode 0 would index before the table and a mode above 11
  // past its end. Modes 6 to 10 map to 0, which matches no button.
  return EtatSaisieCourant().modeEdition >= 1 && EtatSaisieCourant().modeEdition <= 11 && kItemDuMode[EtatSaisieCourant().modeEdition - 1] == item ? 1 : 0;
}

void DessineItemEditeFenetre(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  DessineItemEdite(item, &r);
}

void OuvreEdite(DialogPtr d) {
  InstalleDessinItemsPalette(d, 2, 11, DessineItemEditeFenetre);
}

void RedessineBoutonMode(int16_t mode) {
  // Modes without a button are skipped, so ChangeMode can pass mode 0 when a tool is switched off.
  if (mode >= 1 && mode <= 11 && kItemDuMode[mode - 1] != 0) RedessineItemPalette(6000, kItemDuMode[mode - 1]);
}

// The raw mode becomes n: the buttons of both modes, the user palettes' copies and the
// staves' pictures follow.
void ChangeMode(int16_t ancien, int16_t n) {
  // Stored before the refreshes, which read it back: from mode 1 to 2, items 2 and 4 are redrawn,
  // and item 4 is drawn pressed because the new mode is already in place.
  EtatSaisieCourant().modeEdition = n;
  ActualiseModePaletteEdition();
  RedessineBoutonMode(ancien);
  RedessineBoutonMode(n);
  UpdateUserPaletteItems(6000);
  InvalidePalettesMicroIconesFenetres();
}

// Held past 20 ticks the loupe zooms the front score as the mouse goes up or down.
// The mouse in the current port goes into *mouse.
bool LoupeTenue(Point* mouse) {
  GetMouse(mouse);
  const uint32_t debut = gEdite.horloge();
  // Unsigned subtraction keeps the elapsed time right when the tick counter wraps. A release
  // before the limit returns false, and ClicEdite then treats the press as an ordinary click on
  // the tool.
  while (gEdite.horloge() - debut < kTicksLoupe)
    if (!StillDownWait(mouse)) return false;
  return true;
}

// The mouse is read in the palette's port: the score's redraw moves the current port.
void ZoomeAvecLoupe(DialogPtr d, DocumentPartition* doc, Point depart) {
  RedessineItemPalette(6000, 7);
  GrafPtr avant = nullptr;
  GetPort(&avant);
  if (d != nullptr) SetPort(&d->window.port);
  // Resolution 72 stands for 100%, so 144 is shown as 200%.
  const int32_t zoomDepart = (*doc->currentScore)->resolutionH;
  SetCurseurNum(kCurseurLoupe);
  Point p = depart;
  do {
    if (DockBar* bar = GetDockWindow(); bar != nullptr && doc->currentScore != nullptr) {
      char texte[16];
      std::snprintf(texte, sizeof texte, "%d%%", (*doc->currentScore)->resolutionH * 100 / 72);
      DockShowMessage(bar, texte);
    }
    TrackUntilRelease(&p);
    // The score is tested again after the tracking call; leaving the loop here still restores the
    // port and the cursor below.
    if (doc->currentScore == nullptr) break;
    Rect zone{};
    ZonePartition(doc, 15, &zone);
    // Computed from the press point and not from the last step, so coming back to that point gives
    // the first zoom again. One pixel up adds one: from 72, 36 pixels up give 108, shown as 150%.
    // The clamp keeps 12 to 800, that is 16% to 1111%.
    const int32_t zoom = std::clamp(zoomDepart + depart.v - p.v, 12, 800);
    SetZoomAutourPoint(doc, static_cast<int16_t>(zoom), static_cast<int16_t>((zone.left + zone.right) / 2),
                       static_cast<int16_t>((zone.top + zone.bottom) / 2));
    RedessineRaccourcisItem(6000, 7);
    RedessineZonePartition(doc, nullptr);
    if (d != nullptr) SetPort(&d->window.port);
  } while (StillDownWait(&p));
  SetPort(avant);
  UpdateCurseurSouris(0);
}

void ClicEdite(DialogPtr d, int16_t item) {
  // A link being drawn is dropped first, before the item is even checked.
  AnnuleLiaisonEnCours();
  const BoutonEdite* b = BoutonEditeDe(item);
  if (b == nullptr) return;
  const int16_t ancien = EtatSaisieCourant().modeEdition;
  switch (item) {
    case kPalEditeLoupe: {
      GrafPtr avant = nullptr;
      GetPort(&avant);
      if (d != nullptr) SetPort(&d->window.port);
      Point souris{};
      const bool tenue = LoupeTenue(&souris);
      SetPort(avant);
      // A short press leaves the switch and toggles the tool like the others. A held one returns
      // below without touching the mode, even when there is no score to zoom.
      if (!tenue) break;
      if (DocumentPartition* doc = GetDocumentDevant(); doc != nullptr && doc->currentScore != nullptr)
        ZoomeAvecLoupe(d, doc, souris);
      return;
    }
    case kPalEditeManual: OuvreRechercheAide(FrontWindowSansBulle()); return;
    case kPalEditeEMail: EnvoieRapport(true, ""); return;
    case kPalEditeDownload: OuvreSiteUtilisateurs(); return;
    case kPalEditeUpload: ConnecteBibliothequeEnLigne(FrontWindowSansBulle(), 0); return;
    default: break;
  }
  // Clicking the tool in force switches it off: with mode 4, item 3 gives 0; with mode 1 it gives
  // 4. The service buttons, whose mode is 0, have returned before this.
  const int16_t n = ancien == b->mode ? int16_t{0} : b->mode;
  if (n == 3) {
    ResetPaletteBarLine();
    ResetPaletteDivers();
    ResetPaletteClef();
    ResetChoixDynamiques();
    ResetChoixOttava();
    EffaceSelectionCibleSaut();
  }
  if (n != ancien) ChangeMode(ancien, n);
}

void AideEdite(DialogPtr, int16_t item) {
  if (const BoutonEdite* b = BoutonEditeDe(item)) AfficheAideItem(b->help);
}

// A new front document shows its zoom on the loupe.
void MetAJourEdite(DialogPtr d) {
  DocumentPartition* doc = GetDocumentDevant();
  // With no front document the remembered one is kept, so coming back to it does not redraw the
  // loupe.
  if (doc != nullptr && doc != gEdite.documentZoomAffiche) {
    gEdite.documentZoomAffiche = doc;
    if (d != nullptr) RedessineItemPalette(6000, 7);
  }
  UpdateUserPaletteItems(6000);
}

}  // namespace

void InstallePaletteEdite() {
  CreePalette(6000, "Edite", 1, 1, 0, 1, 1, OuvreEdite, nullptr, nullptr, MetAJourEdite, ClicEdite, AideEdite,
              SauveEtatEdite, LitEtatEdite, nullptr, EtatItemEdite);
}

void DessineItemEdite(int16_t item, const Rect* r) {
  const BoutonEdite* b = BoutonEditeDe(item);
  if (b == nullptr || r == nullptr) return;
  // Service buttons have mode 0; without the first test they would look pressed whenever no tool
  // is chosen.
  const bool choisi = b->mode != 0 && b->mode == EtatSaisieCourant().modeEdition;
  // The face lets what was there show through: the loupe's old zoom figure goes first.
  if (item == 7) EraseRect(r);
  DessineFondBouton(r, choisi);
  if (IndexPicture(b->picture, 1) >= 0) DessinePicture(r, b->picture, true);
  if (item == 7) {
    DocumentPartition* doc = GetDocumentDevant();
    if (doc != nullptr && doc->currentScore != nullptr) {
      char texte[16];
      std::snprintf(texte, sizeof texte, "%d", (*doc->currentScore)->resolutionH * 100 / 72);
      SetPoliceInterfaceNoire();
      TextSize(9);
      const int16_t x = static_cast<int16_t>((r->left + r->right - CStringWidth(texte)) / 2);
      const int16_t y = static_cast<int16_t>(r->bottom - 4);
      // White one pixel down and right, then black on top, keeps the figure readable over the
      // picture.
      ForeColor(kWhiteColor);
      MoveToDrawCString(static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1), texte);
      ForeColor(kBlackColor);
      MoveToDrawCString(x, y, texte);
    }
  }
  if (GetModePalettes() == 0) GriseRect(r);
}

void RedessineZoomEdite() {
  if (IsPaletteOuverte(6000)) RedessineItemPalette(6000, 7);
  RedessineRaccourcisItem(6000, 7);
}

void ReprendModeInsertion() {
  if (GetModeEditionCourant() != 3) SetModeEditionCourant(1);
  ResetPaletteDivers();
  ResetPaletteClef();
  ResetChoixDynamiques();
  ResetChoixOttava();
  ResetPaletteBarLine();
  // Needed after the resets: SetModeEditionCourant returns early when the mode is unchanged, and
  // ModeSansTouches reads the choices just cleared.
  ActualiseModePaletteEdition();
}

int16_t LargeurMesureMin(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return 1000;
  PartitionHandle score = doc->currentScore;
  int32_t w = -1;
  for (int16_t m = 0; m < (*score)->measureTableCount; ++m) {
    // Negative widths are passed over, and w stays -1 until a first usable one is found. A width
    // of 0 counts, which is why EchelonneLargeursMesures tests for it before dividing.
    const int32_t l = GetLargeurMesureStockee(score, m);
    if (l >= 0 && (w < 0 || l < w)) w = l;
  }
  return w < 0 ? int16_t{1000} : static_cast<int16_t>(w);
}

void EchelonneLargeursMesures(DocumentPartition* doc, int16_t target) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  const int16_t m = LargeurMesureMin(doc);
  if (m <= 0) return;
  // The anchors are saved before the widths change and restored once the score's calculations are
  // invalidated. With widths 200 and 300 and a target of 100, the smallest is 200 and the new
  // widths are 100 and 150. The clamp keeps a large result from wrapping in the 16-bit cast.
  SauveAncresObjets(score);
  for (int16_t n = 0; n < (*score)->measureTableCount; ++n)
    SetLargeurMesure(score, n,
                     static_cast<int16_t>(std::clamp(MulDivRound(GetLargeurMesureStockee(score, n), target, m), -32768, 32767)));
  InvalideCalculsPartition(score, 3);
  RestaureAncresObjets(score);
  InvalideZonePartition(doc, 5);
}

void SetHorlogeEdite(uint32_t (*clock)()) { gEdite.horloge = clock != nullptr ? clock : TickCount; }

int16_t GetModeEditionBrut() { return EtatSaisieCourant().modeEdition; }

namespace {
// In note input the first palette choice that asks for a click gives its own mode.
int16_t ModeSansTouches() {
  // The tests stand in order of priority and the first hit wins: a text choice gives 6 even when
  // the clef is chosen too. Raw modes other than 1 pass through unchanged.
  if (EtatSaisieCourant().modeEdition != 1) return EtatSaisieCourant().modeEdition;
  if (GetChoixTexte()) return 6;
  if (GetChoixDiagramme()) return 7;
  if (GetChoixGraphe()) return 8;
  if (GetChoixLigne()) return 9;
  if (GetChoixEffet()) return 15;
  if (GetInsertionCle()) return 12;
  if (GetInsertionClefItem5()) return 21;
  if (GetInsertionArmure()) return 13;
  if (GetInsertionChiffrage()) return 14;
  if (ChoixPaletteDivers != 0) return 10;
  if (GetChoixObjetLibre()) return 16;
  if (GetModeNoteGrace() != 0) return 17;
  if (GetRepetition1()) return 18;
  if (GetRepetition2()) return 19;
  if (GetRepetition4()) return 20;
  return 1;
}
}  // namespace

// Command (with Shift, or over the zoom tool) zooms, else erases; Option selects but over the
// zoom tool.
int16_t GetModeEditionCourant() {
  const bool shift = IsShiftDown(), commande = IsCommandDown(), option = IsOptionDown();
  // Shift with Command zooms whatever the raw mode. Otherwise Command wins over Option: raw mode 1
  // with both held gives 2, while raw mode 11 stays 11.
  if (commande && shift) return 11;
  if (commande || option) return EtatSaisieCourant().modeEdition == 11 ? int16_t{11} : commande ? int16_t{2} : int16_t{4};
  return ModeSansTouches();
}

void ActualiseModePaletteEdition() { ModePaletteEdition = ModeSansTouches(); }

// A negative mode (the palettes' reset) is note input.
void SetModeEditionCourant(int16_t mode) {
  const int16_t n = mode < 0 ? int16_t{1} : mode;
  // An unchanged mode returns here, so ModePaletteEdition is not recomputed either.
  if (n == EtatSaisieCourant().modeEdition) return;
  ChangeMode(EtatSaisieCourant().modeEdition, n);
}
