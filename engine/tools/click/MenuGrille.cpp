#include "engine/tools/click/MenuGrille.h"

#include <algorithm>

#include "engine/chords/Chords.h"
#include "engine/diagrams/Diagrams.h"
#include "engine/drawing/Drawing.h"
#include "engine/hooks/Hooks.h"
#include "engine/layout/Layout.h"
#include "engine/score/Score.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

constexpr int16_t kMenuGrille = 304, kListeMenuGrille = 1022, kListeRecherche = 1160;
constexpr int16_t kAnnulGrille = 49, kAnnulLibereGrille = 50, kAnnulTempsGrille = 51;
constexpr int16_t kMessageConfirmeLibere = 31;
constexpr uint32_t kPorteeAnnulGrille = 16;
// Items of list 1022 (the popup's first rows) and where list 1160 follows them.
enum : int16_t { kItemDiagrammes = 1, kItemEditeurManche = 2, kItemFixe = 3, kItemLibere = 4, kItemUnTemps = 9, kItemQuatreTemps = 12,
                 kItemGauche = 14, kPremierRecherche = 20 };
// The items whose actions are not offered yet.
constexpr int16_t kItemsAbsents[] = {5, 6, 7, 8, 15, 16, 17, 18, 19};

// Recherche rows: modes 1, 0, 2.
constexpr uint8_t kModes[3] = {1, 0, 2};

// The diagram edited last in the neck editor from the grid.
int32_t gDernierDiagrammeGrille = -1;
[[maybe_unused]] const bool kDernierDiagrammeGrilleReset =
    RegisterStateReset(StateLayer::kEngine, [] { gDernierDiagrammeGrille = -1; });

void Rafraichit(DocumentPartition* doc) {
  InvalideBandeGrilleDocument(doc);
  InvalideZonePartition(doc, 15);
  EngineActiveDocument(doc, nullptr);
}

}  // namespace

// Least form: the diagrams are shown on the grid's neck (the default neck when none) without the
// neck chooser; the neck editor (2) edits the library (the score keeps no diagram list of its own)
// and writes it to accguit.dat when confirmed; the chord-grid editor (5), moving bars (6), octaves (7),
// inversions (8), the font (17), transposing (18), the print options (19, 20) and the naming
// options (21) are dimmed.
int16_t MenuGrilleAccords(DocumentPartition* doc, Point where) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  Rect band{}, zone{};
  RectGrilleAccords(doc, &band);
  ZonePartition(doc, 15, &zone);
  const Rect bouton{band.top, zone.left, band.bottom, static_cast<int16_t>(zone.left + (IsIconeZoomAffichee() ? 24 : 12))};
  if (!PtInRect(where, &bouton)) {
    if (GetExtraClicks() > 0 && EditeGrilleAccordsInstalle(doc, 0, false)) Rafraichit(doc);
    return 0;
  }
  Point global = where;
  LocalToGlobal(&global);
  const Rect ancre{global.v, global.h, global.v, static_cast<int16_t>(global.h + 40)};
  MenuRef menu = NewPopupTemp(&ancre, kMenuGrille);
  if (menu == nullptr) return 0;
  AjouteListeChainesMenu(menu, kListeMenuGrille, 0);
  AjouteListeChainesMenu(menu, kListeRecherche, 0);
  ChampsFichierPartition& f = (*score)->fichier;
  CheckItem(menu, kItemDiagrammes, f.IsChordGridDisplayDiagrams != 0);
  CheckItem(menu, kItemGauche, f.IsChordGridLeftAligned != 0);
  for (int16_t i = 0; i < 3; ++i) CheckItem(menu, static_cast<int16_t>(kPremierRecherche + i), f.ChordGridComputationMode == kModes[i]);
  for (int16_t i : kItemsAbsents) DesactiveItemMenu(menu, i);
  if (!f.IsChordGridDisplayDiagrams || f.ChordGridDiagramNeck == kNeckPiano) DesactiveItemMenu(menu, kItemEditeurManche);
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  if (choix <= 0) return 0;
  if (choix == kItemDiagrammes) {
    EngineRememberUndoStep(doc, kPorteeAnnulGrille, kAnnulGrille, 1);
    if (!f.IsChordGridDisplayDiagrams && f.ChordGridDiagramNeck == 0) f.ChordGridDiagramNeck = kNeckDefaut;
    f.IsChordGridDisplayDiagrams = f.IsChordGridDisplayDiagrams ? 0 : 1;
  } else if (choix == kItemEditeurManche) {
    EngineRememberUndoStep(doc, kPorteeAnnulGrille, kAnnulGrille, 1);
    Handle lib = GetListeAccords();
    const int32_t neck = f.ChordGridDiagramNeck != 0 ? f.ChordGridDiagramNeck : kNeckDefaut;
    const int32_t r = GetDialogHooks().editeurManche(&lib, neck, gDernierDiagrammeGrille, false, nullptr, false);
    if (lib != GetListeAccords()) SetListeAccords(lib);
    if (r < 0) return 0;
    gDernierDiagrammeGrille = r;
    EcritFichierAccords("accguit.dat", lib);
  } else if (choix == kItemFixe) {
    EngineRememberUndoStep(doc, kPorteeAnnulGrille, kAnnulGrille, 1);
    FixeGrilleAccords(score, true);
  } else if (choix == kItemLibere) {
    if (!ConfirmeMessage(kMessageConfirmeLibere)) return 0;
    EngineRememberUndoStep(doc, kPorteeAnnulGrille, kAnnulLibereGrille, 1);
    FixeGrilleAccords(score, false);
  } else if (choix >= kItemUnTemps && choix <= kItemQuatreTemps) {
    EngineRememberUndoStep(doc, kPorteeAnnulGrille, kAnnulTempsGrille, 1);
    SetNbTempsGrille(score, static_cast<int16_t>(choix - kItemUnTemps + 1));
  } else if (choix == kItemGauche) {
    f.IsChordGridLeftAligned = f.IsChordGridLeftAligned ? 0 : 1;
  } else if (choix >= kPremierRecherche && choix < kPremierRecherche + 3) {
    f.ChordGridComputationMode = kModes[choix - kPremierRecherche];
    (*score)->chordGridUpToDate = 0;
  } else {
    return 0;
  }
  Rafraichit(doc);
  return choix;
}
