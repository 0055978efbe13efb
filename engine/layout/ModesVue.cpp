/*
 * Moves a score between its view modes and gives the scales that go with them. SetVueMode and
 * BasculeVueMode1 follow one path: viewKind is written, EntreModePage or EntreModeScore swaps the
 * view when the score view is left or entered, AppliqueZoomMode sets zoom and scale, and
 * RecalculePortees comes last. Window work such as menus, panes and title goes out through the
 * process-wide table gRappels. SetVueMode calls nothing there but the menu update, while
 * BasculeVueMode1 also refreshes the window.
 */
#include "engine/layout/ModesVue.h"

#include "engine/layout/DessinVue.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/Vues.h"
#include "engine/layout/Zoom.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Observateurs.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"

namespace {

// Every entry is an empty function, not null, so the code below calls through gRappels without
// testing pointers, even before the shell has installed its own table.
const RappelsModesVue kDefauts = {
    .metAJourMenus = [] {},
    .invalideZone = [](DocumentPartition*, uint16_t) {},
    .invalideBarreEtat = [](DocumentPartition*) {},
    .ajusteFenetre = [](DocumentPartition*) {},
    .replacePanneaux = [](DocumentPartition*) {},
    .majTitre = [](DocumentPartition*) {},
    .montreSelection = [](DocumentPartition*, int16_t, int32_t) {},
    .palettesModePage = [](DocumentPartition*) {},
};
// Stays across resets: installed once by the shell.
RappelsModesVue gRappels = kDefauts;

// Shared by all documents; unlike gRappels it goes back to its start value in ResetModesVue.
uint8_t gPoigneesAffichees = 1;

// Null comes back for a null handle, an emptied one or a score without a document; the mode
// setters then still set zoom and scale but skip the view change.
DocumentPartition* DocumentDe(PartitionHandle score) {
  return score != nullptr && *score != nullptr ? (*score)->document : nullptr;
}

// Marks the document's current score, which in SetVueMode need not be the score passed in.
void InvalideScoreCourant(DocumentPartition* doc, uint16_t bits) {
  if (doc != nullptr) InvalideCalculsPartition(doc->currentScore, bits);
}

// Switches the document to view n, or to the general view (-1).
void ChangeVue(DocumentPartition* doc, int16_t n) {
  if (doc != nullptr) OnViewChange(doc, n, 0);
}

// Leaving the score view: its scale is kept for its return; back to the remembered view.
void EntreModePage(PartitionHandle score, DocumentPartition* doc) {
  (*score)->scrollScale = (*score)->viewScale;
  // The scale is copied first because AppliqueZoomMode, called next by both mode setters, replaces
  // the view scale with the page mode's; later the copy comes back through scrollScale.
  InvalideScoreCourant(doc, RecalculHorizontal);
  if (doc != nullptr) ChangeVue(doc, doc->rememberedView);
}

// Entering the score view: the view shown is remembered and the general view comes.
void EntreModeScore(PartitionHandle score, DocumentPartition* doc) {
  RestaureMiroir(0, false);
  if (doc != nullptr) {
    // Has to be read before ChangeVue(-1) replaces the current view; EntreModePage later hands
    // this number back to ChangeVue.
    doc->rememberedView = doc->currentView;
    // viewKind is cleared after this call, whereas on the way to a page mode it is set before
    // EntreModePage, so OnViewChange meets a nonzero viewKind in both directions.
    ChangeVue(doc, -1);
  }
  (*score)->viewKind = 0;
  InvalideScoreCourant(doc, RecalculHorizontal);
}

// The zoom of the mode, then in a page mode the page scale and the mode's scale.
void AppliqueZoomMode(PartitionHandle score, DocumentPartition* doc) {
  const int32_t mode = (*score)->viewKind;
  if (mode == 0) {
    SetViewZoom(score, (*score)->scrollZoom);
    // The score view's own scale, not the page's it may come from.
    if ((*score)->scrollScale > 0.0f) SetViewScale(score, (*score)->scrollScale);
    return;
  }
  SetViewZoom(score, mode == 1 ? (*score)->resolution : 72.0f);
  // Must precede the next line: in mode 1 EchelleModeVue multiplies by documentScale and would
  // otherwise use the score view's value.
  if (doc != nullptr) doc->documentScale = doc->metriquesPages.echellePage;
  SetViewScale(score, EchelleModeVue(score));
}

}  // namespace

void InstalleRappelsModesVue(const RappelsModesVue& rappels) {
  InstalleTableHooks(gRappels, rappels, kDefauts);
}
void InvalideZoneModesVue(DocumentPartition* doc, uint16_t parts) { gRappels.invalideZone(doc, parts); }
void RafraichitPalettesModePage(DocumentPartition* doc) { gRappels.palettesModePage(doc); }
TableHooks TableRappelsModesVue() {
  return {"RappelsModesVue", &gRappels, &kDefauts, sizeof(RappelsModesVue)};
}

bool IsDocVueMode1(DocumentPartition* doc) {
  return doc != nullptr && IsVueMode1(doc->currentScore);
}

bool IsVueModePage(DocumentPartition* doc) {
  return doc != nullptr && IsPartitionVueModePage(doc->currentScore);
}

float EchelleModeVue(PartitionHandle score) {
  const int32_t mode = GetVueMode(score);
  if (mode < 0 || mode > 3) return 0.0f;
  DocumentPartition* doc = DocumentDe(score);
  // The page modes render at their own resolution: the document scale does not apply.
  const float echelle = mode >= 2 || doc == nullptr ? 1.0f : doc->documentScale;
  // In mode 1 a resolution of 144 with a document scale of 0.5 gives 72, hence 1.0; in mode 2 the
  // same resolution gives 2.0, the document scale being left out.
  const float produit = GetResolutionVue(score) * echelle;
  return static_cast<float>(static_cast<double>(produit) * (1.0 / 72.0));
}

float GetEchelleDocument(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr || *doc->currentScore == nullptr) return 0.0f;
  PartitionHandle score = doc->currentScore;
  const int32_t mode = GetVueMode(score);
  if (mode == 2 || mode == 3) return static_cast<float>((*score)->resolutionV) / 72.0f;
  if (mode != 0 && mode != 1) return 0.0f;
  // 5184 is 72 x 72, one 72 for each of the two resolutions multiplied: resolutionH 144, page
  // scale 1 and view resolution 72 give 2.0.
  return static_cast<float>((*score)->resolutionH) * doc->metriquesPages.echellePage * GetResolutionVue(score) / 5184.0f;
}

void SetVueMode(PartitionHandle score, int32_t mode) {
  if (score == nullptr || *score == nullptr) return;
  DocumentPartition* doc = DocumentDe(score);
  const int32_t ancien = (*score)->viewKind;
  bool change = false;
  if (mode != 0) {
    (*score)->viewKind = mode;
    // A change between two page modes, such as 1 to 2, marks the horizontal layout stale but keeps
    // the view and the menus; those follow only when the score view is left or entered.
    if (ancien != mode) {
      InvalideScoreCourant(doc, RecalculHorizontal);
      if (ancien == 0) {
        EntreModePage(score, doc);
        change = true;
      }
    }
  } else {
    RestaureMiroir(0, false);
    if (ancien != 0) {
      EntreModeScore(score, doc);
      change = true;
    }
  }
  // Runs even when the mode stays the same, so calling the setter again with the current mode
  // refreshes zoom, scale and staves.
  AppliqueZoomMode(score, doc);
  RecalculePortees(score);
  if (change) gRappels.metAJourMenus();
}

void BasculeVueMode1(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  Observateurs().debutBlocageMaj(score);
  // Any nonzero mode counts as a page view here, so a toggle from 2 or 3 also lands in the score
  // view.
  if ((*score)->viewKind == 0) {
    (*score)->viewKind = 1;
    EntreModePage(score, doc);
  } else {
    EntreModeScore(score, doc);
  }
  AppliqueZoomMode(score, doc);
  RecalculePortees(score);
  gRappels.metAJourMenus();
  // The selection is noted while updates are still held back and shown after finBlocageMaj, once
  // the new view is in place; a staff number outside the score, such as -1, shows nothing.
  const int16_t staff = static_cast<int16_t>((*score)->firstSelectedStaff);
  const int32_t start = (*score)->selectionStart;
  InvalideCalculsPartition(score, RecalculPages);
  gRappels.invalideZone(doc, 15);
  gRappels.invalideBarreEtat(doc);
  gRappels.invalideZone(doc, 15);
  InvalideCalculsPartition(score, RecalculPages);
  if (ModePageAdapteDocument()) {
    gRappels.ajusteFenetre(doc);
  } else {
    gRappels.replacePanneaux(doc);
  }
  Observateurs().finBlocageMaj(score);
  if (staff >= 0 && staff < (*score)->staffCount) gRappels.montreSelection(doc, staff, start);
  gRappels.majTitre(doc);
  gRappels.palettesModePage(doc);
  EngineActiveDocument(doc, nullptr);
}

void ReplacePanneauxDocument(DocumentPartition* doc) {
  if (doc == nullptr) return;
  gRappels.replacePanneaux(doc);
}

void RedessineDocument(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  InvalideCalculsApresEdition(doc->currentScore, RecalculPages);
  gRappels.invalideZone(doc, 15);
  gRappels.invalideBarreEtat(doc);
}

// A caller can keep the returned value and pass it back later to restore the switch.
uint8_t SetPoigneesAffichees(uint8_t on) {
  const uint8_t avant = gPoigneesAffichees;
  gPoigneesAffichees = on;
  return avant;
}

bool IsPoigneesAffichees(PartitionHandle score) {
  if (gPoigneesAffichees == 0) return false;
  if (score == nullptr || *score == nullptr || (*score)->viewKind == 0) return true;
  DocumentPartition* doc = (*score)->document;
  return doc != nullptr && doc->fichier.IsDisplayControlHandles != 0;
}

void ResetModesVue() { gPoigneesAffichees = 1; }
