/*
 * Prints a neck's chord diagrams through the print engine. ImprimeDiagrammes settles the neck and
 * list, stores them in gImpression and hands DoPrint two callbacks, one giving the page settings
 * and one drawing a page. The callbacks read the list and neck from gImpression, so
 * PrepareImpressionDiagrammes has to run before a page is drawn.
 */
#include "app/shell/ImpressionDiagrammes.h"

#include <cstdio>

#include "dialogs/printing/Impression.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Zoom.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/diagrams/DessinDiagrammes.h"
#include "engine/diagrams/FeuilleDiagrammes.h"
#include "engine/diagrams/Manches.h"
#include "engine/dialogs/tools/ChoixListes.h"
#include "engine/tools/page/DialogueMiseEnPage.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRegions.h"

namespace {

constexpr int32_t kNeckPianoImpression = 4000;

struct EtatImpressionDiagrammes {
  int32_t dernierNeck = 0;     // the neck chosen last
  Handle liste = nullptr;      // the list being printed
  int32_t neck = 0;
  PageSetup setup{};
};
EtatImpressionDiagrammes gImpression;
void ResetImpressionDiagrammes() { gImpression = EtatImpressionDiagrammes{}; }
[[maybe_unused]] const bool kImpressionDiagrammesReset =
    RegisterStateReset(StateLayer::kUpper, ResetImpressionDiagrammes);

PageSetup* ReglagesFeuille(DocumentPartition*, int16_t) {
  // The negated comparison also catches a NaN Scale. Once filled, the settings stay for the next
  // print until a state reset.
  if (!(gImpression.setup.Scale >= 0.1f)) InitReglagesPage(&gImpression.setup, 4);
  return &gImpression.setup;
}

// The printed part of the paper: less the setup's margins (tenths of a millimetre).
Rect Zone(const PageSetup* setup, const InfoPapier* paper) {
  Rect r = paper->paper;
  const int32_t rh = paper->resolutionH > 0 ? paper->resolutionH : 72;
  const int32_t rv = paper->resolutionV > 0 ? paper->resolutionV : 72;
  if (setup != nullptr) {
    // 254 tenths of a millimetre make an inch: a margin of 127 at 300 dots per inch takes 127 *
    // 300 / 254 = 150 dots.
    r.left = static_cast<int16_t>(r.left + setup->LeftMargin * rh / 254);
    r.right = static_cast<int16_t>(r.right - setup->RightMargin * rh / 254);
    r.top = static_cast<int16_t>(r.top + setup->TopMargin * rv / 254);
    r.bottom = static_cast<int16_t>(r.bottom - setup->BottomMargin * rv / 254);
  }
  return r;
}

}  // namespace

int32_t DessinePageFeuilleDiagrammes(DocumentPartition*, PageSetup* setup, void*, int16_t index, int16_t, int16_t,
                                     const InfoPapier* paper) {
  if (paper == nullptr) return 0;
  char titre[256] = "Piano";
  if (gImpression.neck != kNeckPianoImpression) GetNomNeck(GetIndexNeck(gImpression.neck), titre, sizeof titre);
  const Rect zone = Zone(setup, paper);
  // The sheet's lengths are points at the paper's resolution.
  const int16_t avant = GetZoomResolution();
  // The zoom resolution is shared state, so the previous value is put back after drawing, as is
  // the clip.
  SetZoomResolution(static_cast<int16_t>(paper->resolutionV > 0 ? paper->resolutionV : 72));
  // The diagrams clip to their cells within the port's clip: the page's paper.
  RgnHandle clip = NewRgn();
  GetClip(clip);
  ClipRect(&paper->paper);
  // The call with page 9999 gives the page total as a negative number; the second call draws the
  // requested page with that total.
  const int32_t total = -DessinePageDiagrammes(titre, gImpression.liste, gImpression.neck, 9999, 1, &zone);
  const int32_t r = DessinePageDiagrammes(titre, gImpression.liste, gImpression.neck, index, total, &zone);
  SetClip(clip);
  DisposeRgn(clip);
  SetZoomResolution(avant);
  return r;
}

void PrepareImpressionDiagrammes(Handle list, int32_t neck) {
  gImpression.neck = neck;
  gImpression.liste = neck == kNeckPianoImpression ? GetListeDiagrammesPiano() : list != nullptr ? list : GetListeAccords();
}

bool ImprimeDiagrammes(Handle list, int32_t neck) {
  if (neck < 0) {
    // A negative answer leaves before the last neck or the print state changes.
    neck = ChoisitManche(gImpression.dernierNeck, true);
    if (neck < 0) return false;
  }
  gImpression.dernierNeck = neck;
  PrepareImpressionDiagrammes(list, neck);
  PageSetup* setup = ReglagesFeuille(nullptr, 0);
  bool imprime = false;
  // In preview mode the short circuit skips the page setup dialogue.
  if (ReglagesGeneraux().ModeAppercu || DialogueMiseEnPage(nullptr, setup, 1, 0))
    imprime = DoPrint(nullptr, nullptr, DessinePageFeuilleDiagrammes, ReglagesFeuille, nullptr, nullptr, nullptr, 0);
  // The list is not owned here: the pointer is dropped, not disposed.
  gImpression.liste = nullptr;
  return imprime;
}

void InstalleImpressionDiagrammes() {
  DialogHooks h = GetDialogHooks();
  h.imprimeDiagrammes = ImprimeDiagrammes;
  InstallDialogHooks(h);
}
