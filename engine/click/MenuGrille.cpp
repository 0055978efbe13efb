/*
 * Runs the popup of the chord grid band's menu button and carries out the chosen row.
 * MenuGrilleAccords tests the click, builds the menu from two string lists, then uses the returned
 * row number to pick a branch or helper. A cancelled row leaves with 0 before the common end,
 * where Rafraichit redraws and playback restarts if the row set rejoue. Where a change is
 * undoable, its undo step is recorded before the score is touched and after any question that can
 * still be cancelled without effect. Moving cells is split in two: the dialog asks and records,
 * DecaleGrilleAccords does the bare operation.
 */
#include "engine/click/MenuGrille.h"

#include <algorithm>

#include "engine/chords/Chords.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/BarGeometry.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/DiagrammesNecks.h"
#include "engine/diagrams/GrilleCalcul.h"
#include "engine/diagrams/Manches.h"
#include "engine/tools/page/DialogueMiseEnPage.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

constexpr int16_t kMenuGrille = 304, kListeMenuGrille = 1022, kListeRecherche = 1160;
constexpr int16_t kAnnulGrille = 49, kAnnulLibereGrille = 50, kAnnulTempsGrille = 51, kAnnulDecalage = 52,
                  kAnnulOctave = 65, kAnnulImpression = 135, kAnnulNoms = 227, kAnnulTranspose = 228;
constexpr int16_t kQuestionLibere = 31, kQuestionOctave = 30, kQuestionTranspose = 740;
constexpr int16_t kAlerteRenversement = 204, kDialogueDecalage = 1044;
// The scope passed with an undo step: 16 for changes to the grid, 8192 for the print flag, which
// lives in the document's page setup.
constexpr uint32_t kPorteeAnnulGrille = 16, kPorteeAnnulDocument = 8192;
// Rows of the popup: list 1022 (row 13 its separator), then list 1160.
enum : int16_t { kRangDiagrammes = 1, kRangEditeurManche = 2, kRangFixe = 3, kRangLibere = 4, kRangEditeur = 5,
                 kRangDecale = 6, kRangOctave = 7, kRangRenversement = 8, kRangUnTemps = 9, kRangQuatreTemps = 12,
                 kRangGauche = 14, kRangPolice = 15, kRangTranspose = 16, kRangImprime = 17, kRangPage = 18,
                 // Rows count from 1 in the order the two lists are appended, and the popup's
                 // answer is compared with them directly. A row added to list 1022 therefore
                 // shifts kPremierRecherche and the rows after the insertion.
                 kRangNoms = 19, kPremierRecherche = 20 };
// Dialog 1044.
enum : int16_t { kDecaleOK = 1, kDecaleAnnuler = 2, kDecaleDe = 3, kDecaleA = 4 };
// Page setups of a document: the print setup and the chord grid's.
constexpr int32_t kReglagesImpression = 0, kReglagesGrille = 3;

// Recherche rows: modes 1, 0, 2.
constexpr uint8_t kModes[3] = {1, 0, 2};

// The diagram edited last in the neck editor from the grid.
int32_t gDernierDiagrammeGrille = -1;
// Initialising this constant at program start is what registers the reset; its value is not read.
// After a reset -1 again means that no diagram has been edited yet.
[[maybe_unused]] const bool kDernierDiagrammeGrilleReset =
    RegisterStateReset(StateLayer::kEngine, [] { gDernierDiagrammeGrille = -1; });

void Rafraichit(DocumentPartition* doc) {
  InvalideBandeGrilleDocument(doc);
  InvalideZonePartition(doc, 15);
  EngineActiveDocument(doc, nullptr);
}

// Every used slot of every cell (all 16 with `all`) given to f.
template <class F>
void PourChaqueCase(PartitionHandle score, bool all, F f) {
  for (int32_t m = 0; m < (*score)->chordGridCount; ++m) {
    CaseGrille* c = GetCaseGrille(score, m);
    // An empty cell still counts as one slot, so its first slot is visited: count 0 gives 1, count
    // 3 gives 3, and a count above kMaxAccordsCase is cut to it.
    const int32_t nb = all ? kMaxAccordsCase : std::clamp<int32_t>(c->count, 1, kMaxAccordsCase);
    // The cell is looked up again for each slot, so no pointer to it is kept across a call of f.
    for (int32_t k = 0; k < nb; ++k) f(GetCaseGrille(score, m)->chords[k]);
  }
}

// Item 1: the diagrams hidden, or shown on a neck chosen for them with its diagrams loaded.
bool BasculeDiagrammes(DocumentPartition* doc, ChampsFichierPartition& f) {
  if (f.IsChordGridDisplayDiagrams) {
    EngineRememberUndoStep(doc, kPorteeAnnulGrille, kAnnulGrille, 1);
    f.IsChordGridDisplayDiagrams = 0;
    return true;
  }
  // A stored neck of 0 means none chosen yet, and kNeckDefaut is proposed instead. A negative
  // answer is a cancel: it leaves before the undo step, with the diagrams still hidden.
  const int32_t neck = GetDialogHooks().choixManche(f.ChordGridDiagramNeck != 0 ? f.ChordGridDiagramNeck : kNeckDefaut, true);
  if (neck < 0) return false;
  EngineRememberUndoStep(doc, kPorteeAnnulGrille, kAnnulGrille, 1);
  // The piano needs no diagrams from the library. For another neck the library handle goes by
  // address and may come back different, in which case the new one has to be installed as the
  // chord list.
  if (neck != kNeckPiano) {
    Handle lib = GetListeAccords();
    VerifieDiagrammesNeck(&lib, neck);
    if (lib != GetListeAccords()) SetListeAccords(lib);
  }
  PartitionHandle score = doc->currentScore;
  (*score)->fichier.ChordGridDiagramNeck = neck;
  (*score)->fichier.IsChordGridDisplayDiagrams = 1;
  return true;
}

// Item 18: the whole grid moved by a number of semitones asked, every slot fixed first.
bool TransposeGrille(DocumentPartition* doc, PartitionHandle score) {
  int16_t n = 0;
  // A cancel and a shift of 0 semitones both end here, so neither leaves an undo step nor fixes
  // the slots.
  if (!AskShortValue(kQuestionTranspose, &n) || n == 0) return false;
  EngineRememberUndoStep(doc, kPorteeAnnulGrille, kAnnulTranspose, 1);
  FixeGrilleAccords(score, true);
  // The last cell is passed as an index, not a count: a grid of 8 cells is transposed from 0 to 7.
  TransposeGrilleAccords(score, 0, static_cast<int16_t>((*score)->chordGridCount - 1), n, nullptr);
  return true;
}

// Item 17: the grid's text style in the style dialog; the row height follows it.
bool PoliceGrille(PartitionHandle score) {
  TextStyleRecord& t = (*score)->fichier.chordGridStyle;
  StyleTexte style{t.font, t.face, t.size, t.red, t.green, t.blue, t.spacing};
  if (!ImportTextFileDialog("", &style, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, "ffffff")) return false;
  // The record is fetched again through the score handle after the dialog instead of reusing the
  // reference taken before it.
  TextStyleRecord& r = (*score)->fichier.chordGridStyle;
  r = TextStyleRecord{style.font, static_cast<uint8_t>(style.face), style.size, style.red, style.green, style.blue, style.extra};
  CalculeHauteurGrilleAccords(score);
  return true;
}

// Item 21: the grid's naming flags in the naming options; the grid spelled again.
bool NomsGrille(DocumentPartition* doc, PartitionHandle score) {
  const int32_t avant = (*score)->chordNaming.style;
  const int32_t apres = RappelsDialogues().optionsNomsAccords(avant);
  if (apres == avant) return false;
  EngineRememberUndoStep(doc, kPorteeAnnulGrille, kAnnulNoms, 1);
  (*score)->chordNaming.style = static_cast<int16_t>(apres);
  // The band is invalidated here while it still has its old height. Rafraichit does it again once
  // the height is recomputed, so both extents get redrawn if the new names change it.
  InvalideBandeGrilleDocument(doc);
  // A transposition by 0 semitones moves no chord; it is used to have the names written again
  // under the new style.
  TransposeGrilleAccords(score, 0, static_cast<int16_t>((*score)->chordGridCount - 1), 0, nullptr);
  (*score)->chordGridUpToDate = 0;
  CalculeHauteurGrilleAccords(score);
  return true;
}

// Items 19 and 20: the chord grid page added to the printout, its page setup.
bool ImpressionGrille(DocumentPartition* doc, bool setup) {
  // The print setup is read first in both cases because it holds AddChordGrid, the flag that puts
  // the grid page in the printout.
  PageSetup principal{};
  if (!GetPageSetupDocument(doc, kReglagesImpression, &principal)) return false;
  if (setup) {
    PageSetup grille{};
    if (!GetPageSetupDocument(doc, kReglagesGrille, &grille) || !DialogueMiseEnPage(doc, &grille, 0, 1)) return false;
    SetPageSetupDocument(doc, kReglagesGrille, &grille);
    // Accepting the grid's page setup also turns its printing on, whatever the flag was; a
    // cancelled dialog has already returned with both setups unchanged.
    principal.AddChordGrid = 1;
  } else {
    EngineRememberUndoStep(doc, kPorteeAnnulDocument, kAnnulImpression, 1);
    principal.AddChordGrid = principal.AddChordGrid ? 0 : 1;
  }
  SetPageSetupDocument(doc, kReglagesImpression, &principal);
  RedessineDocument(doc);
  return true;
}

}  // namespace

bool DecaleGrilleAccords(PartitionHandle score, int32_t from, int32_t to) {
  if (score == nullptr || from < 0 || to < 0 || from == to) return false;
  // From 2 to 5, three empty cells go in at 2 and the old cell 2 becomes cell 5. From 5 to 2,
  // cells 2, 3 and 4 are removed and cell 5 lands at 2. Everything after the moved cell shifts
  // with it.
  if (from < to) InsereCasesGrille(score, from, to - from);
  else if (from < (*score)->chordGridCount) SupprimeCasesGrille(score, to, from - to);
  else return false;
  (*score)->chordGridUpToDate = 0;
  return true;
}

bool DialogueDecalageGrille(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueDecalage);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kDecaleAnnuler);
  SetValTexteItem(d, kDecaleDe, 1);
  SetValTexteItem(d, kDecaleA, 1);
  int16_t item = 0;
  do {
    item = DialogueModal(d);
  } while (item != kDecaleOK && item != kDecaleAnnuler && item > 0);
  // The fields are read before the dialog closes, since they belong to it. Bars count from 1 here
  // and cells from 0 below: bar 3 to bar 6 becomes a move from 2 to 5.
  const int32_t de = GetValTexteItem(d, kDecaleDe), a = GetValTexteItem(d, kDecaleA);
  FermeDialog(d);
  if (item != kDecaleOK || de < 1 || a < 1 || de == a) return false;
  PartitionHandle score = doc->currentScore;
  EngineRememberUndoStep(doc, kPorteeAnnulGrille, kAnnulDecalage, 1);
  if (!DecaleGrilleAccords(score, de - 1, a - 1)) return false;
  InvalideBandeGrilleDocument(doc);
  EngineActiveDocument(doc, nullptr);
  return true;
}

int16_t MenuGrilleAccords(DocumentPartition* doc, Point where) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  Rect band{}, zone{};
  RectGrilleAccords(doc, &band);
  ZonePartition(doc, 15, &zone);
  // The button spans the band's full height from the left edge of the zone, 24 pixels wide when
  // the zoom icon is displayed and 12 otherwise.
  const Rect bouton{band.top, zone.left, band.bottom, static_cast<int16_t>(zone.left + (IsIconeZoomAffichee() ? 24 : 12))};
  if (!PtInRect(where, &bouton)) {
    // A click beside the button returns 0 even when the editor changed the grid, so the refresh is
    // done here and not at the common end.
    if (GetExtraClicks() > 0 && EditeGrilleAccordsInstalle(doc, 0, false)) Rafraichit(doc);
    return 0;
  }
  Point global = where;
  LocalToGlobal(&global);
  // The popup is anchored on a rectangle of no height at the mouse, in global coordinates, hence
  // the conversion just before.
  const Rect ancre{global.v, global.h, global.v, static_cast<int16_t>(global.h + 40)};
  MenuRef menu = NewPopupTemp(&ancre, kMenuGrille);
  if (menu == nullptr) return 0;
  AjouteListeChainesMenu(menu, kListeMenuGrille, 0);
  AjouteListeChainesMenu(menu, kListeRecherche, 0);
  ChampsFichierPartition& f = (*score)->fichier;
  PageSetup principal{};
  const bool imprime = GetPageSetupDocument(doc, kReglagesImpression, &principal) && principal.AddChordGrid != 0;
  CheckItem(menu, kRangDiagrammes, f.IsChordGridDisplayDiagrams != 0);
  CheckItem(menu, kRangGauche, f.IsChordGridLeftAligned != 0);
  CheckItem(menu, kRangImprime, imprime);
  CheckItem(menu, kRangNoms, ((*score)->chordNaming.style & 1) != 0);
  // Row order and stored mode differ: rows 20, 21 and 22 stand for modes 1, 0 and 2. The same
  // table turns the chosen row back into a mode further down.
  for (int16_t i = 0; i < 3; ++i) CheckItem(menu, static_cast<int16_t>(kPremierRecherche + i), f.ChordGridComputationMode == kModes[i]);
  // The neck editor works on the displayed neck, so its row is greyed while diagrams are hidden or
  // shown on the piano.
  if (!f.IsChordGridDisplayDiagrams || f.ChordGridDiagramNeck == kNeckPiano) DesactiveItemMenu(menu, kRangEditeurManche);
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  if (choix <= 0) return 0;
  bool rejoue = false;
  if (choix == kRangDiagrammes) {
    if (!BasculeDiagrammes(doc, (*score)->fichier)) return 0;
  } else if (choix == kRangEditeurManche) {
    // The score's own list of the grid's diagrams; the library answers the chords it lacks.
    EngineRememberUndoStep(doc, kPorteeAnnulGrille, kAnnulGrille, 1);
    Handle liste = (*score)->fichier.chordDiagrams;
    const int32_t neck = f.ChordGridDiagramNeck != 0 ? f.ChordGridDiagramNeck : kNeckDefaut;
    // The editor receives the list's handle by address and can replace it, so it is stored back
    // before the result is tested. A negative result keeps the last edited diagram as it was.
    const int32_t r = GetDialogHooks().editeurManche(&liste, neck, gDernierDiagrammeGrille, false, nullptr, false);
    (*score)->fichier.chordDiagrams = liste;
    if (r < 0) return 0;
    gDernierDiagrammeGrille = r;
  } else if (choix == kRangFixe) {
    EngineRememberUndoStep(doc, kPorteeAnnulGrille, kAnnulGrille, 1);
    FixeGrilleAccords(score, true);
  } else if (choix == kRangLibere) {
    if (!ConfirmeMessage(kQuestionLibere)) return 0;
    EngineRememberUndoStep(doc, kPorteeAnnulGrille, kAnnulLibereGrille, 1);
    FixeGrilleAccords(score, false);
    // rejoue marks the rows after which a running playback is relaunched; rows such as the text
    // style, printing or naming leave it false.
    rejoue = true;
  } else if (choix == kRangEditeur) {
    if (!EditeGrilleAccordsInstalle(doc, 0, false)) return 0;
  } else if (choix == kRangDecale) {
    if (!DialogueDecalageGrille(doc)) return 0;
    rejoue = true;
  } else if (choix == kRangOctave) {
    int16_t n = 3;
    if (!AskShortValue(kQuestionOctave, &n)) return 0;
    EngineRememberUndoStep(doc, kPorteeAnnulGrille, kAnnulOctave, 1);
    // The grid is brought to the score's measure count before the walk, because PourChaqueCase
    // stops at chordGridCount.
    SetNbCasesGrille(score, (*score)->measureCount);
    // The stored octave is one above the number typed and held within 0 to 10: 3 gives 4, -5 gives
    // 0, 12 gives 10. Unused slots get it too.
    PourChaqueCase(score, true, [n](PartieAccord& a) { a.Octave = static_cast<int8_t>(std::clamp(n + 1, 0, 10)); });
    rejoue = true;
  } else if (choix == kRangRenversement) {
    const int16_t bouton = EngineAlerteRessource(kAlerteRenversement, nullptr);
    // Buttons below 3 change nothing. From there the inversion is the button less 3: button 3
    // stores 0, button 4 stores 1. Only used slots are written.
    if (bouton < 3) return 0;
    SetNbCasesGrille(score, (*score)->measureCount);
    PourChaqueCase(score, false, [bouton](PartieAccord& a) { a.Inversion = static_cast<int8_t>(bouton - 3); });
    rejoue = true;
  } else if (choix >= kRangUnTemps && choix <= kRangQuatreTemps) {
    EngineRememberUndoStep(doc, kPorteeAnnulGrille, kAnnulTempsGrille, 1);
    // Rows 9 to 12 give 1 to 4 beats: row 11 gives 11 - 9 + 1 = 3.
    SetNbTempsGrille(score, static_cast<int16_t>(choix - kRangUnTemps + 1));
    rejoue = true;
  } else if (choix == kRangGauche) {
    f.IsChordGridLeftAligned = f.IsChordGridLeftAligned ? 0 : 1;
  } else if (choix == kRangPolice) {
    if (!PoliceGrille(score)) return 0;
  } else if (choix == kRangTranspose) {
    if (!TransposeGrille(doc, score)) return 0;
    rejoue = true;
  } else if (choix == kRangImprime || choix == kRangPage) {
    if (!ImpressionGrille(doc, choix == kRangPage)) return 0;
  } else if (choix == kRangNoms) {
    if (!NomsGrille(doc, score)) return 0;
  } else if (choix >= kPremierRecherche && choix < kPremierRecherche + 3) {
    (*score)->fichier.ChordGridComputationMode = kModes[choix - kPremierRecherche];
    (*score)->chordGridUpToDate = 0;
    rejoue = true;
  } else {
    // Reached by a row without an action, such as the separator, so that nothing is redrawn for
    // it.
    return 0;
  }
  Rafraichit(doc);
  if (rejoue) RelanceLectureSiJouee(score);
  return choix;
}
