#include "engine/layout/Impression.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/hooks/Hooks.h"
#include "engine/layout/ApercuPage.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Vues.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/chords/ReglagesGravure.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"

namespace {

const RappelsImpression kDefauts = {
    .protegee = [](DocumentPartition*, bool) { return false; },
    .evenementScript = [](DocumentPartition*, const char*) { return true; },
    .optionsPage = [](DocumentPartition*, PageSetup*) { return true; },
    .imprime = [](DocumentPartition*, Handle, DessinePageImpression, ReglagesPageImpression, void*, void*, void*,
                  int32_t) { return false; },
    .redessinePartition = [](DocumentPartition*, uint16_t) {},
    .papier = [](Rect*, Rect*) { return false; },
    .formatImpression = [] { return false; },
};
// Stays across resets: installed once by the shell.
RappelsImpression gRappels = kDefauts;

struct EtatImpression {
  DocumentPartition* documentImprime = nullptr;
  bool miseEnPageImprimante = true;  // pages laid out on the output's paper, else on the document's
};
EtatImpression gEtatImpression;
void ResetEtatImpression() { gEtatImpression = EtatImpression{}; }
[[maybe_unused]] const bool kEtatImpressionReset =
    RegisterStateReset(StateLayer::kEngine, ResetEtatImpression);

constexpr double kPoucesParCm = 0.39370078740157477;

int16_t Tronque16(double v) {
  if (!(v > -32768.0)) return v != v ? 0 : INT16_MIN;
  if (v > 32767.0) return INT16_MAX;
  return static_cast<int16_t>(v);
}

int32_t ValeurBarre(ControlHandle c) { return c != nullptr ? GetControlValue(c) : 0; }
int32_t MaximumBarre(ControlHandle c) { return c != nullptr ? GetControl32BitMaximum(c) : 0; }

void PoseBarre(ControlHandle c, int32_t maximum, int32_t value) {
  if (c == nullptr) return;
  SetControl32BitMaximum(c, maximum);
  SetControlValue(c, value);
}

bool MemePapier(const DocumentPartition* doc, const InfoPapier* paper) {
  const Rect& a = doc->printablePage;
  const Rect& b = paper->paper;
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right &&
         doc->printResolution == paper->resolutionH;
}

}  // namespace

// The main page setup of the document, kept for the print callbacks.
PageSetup* ReglagesPrincipaux(DocumentPartition* doc, int16_t) {
  // Stays across resets: a scratch answer.
  static PageSetup principal;
  if (!Observateurs().reglagesPageDocument(doc, 0, &principal)) InitReglagesPage(&principal, 0);
  return &principal;
}

void InstalleRappelsImpression(const RappelsImpression& rappels) { InstalleTableHooks(gRappels, rappels, kDefauts); }
TableHooks TableRappelsImpression() {
  return {"RappelsImpression", &gRappels, &kDefauts, sizeof(RappelsImpression)};
}

int16_t PointsVersDixiemesMm(int16_t dots, int16_t resolution) {
  if (resolution == 0) return 0;
  return Tronque16(dots * 100.0 / (resolution * kPoucesParCm));
}

int16_t DixiemesMmVersPointsPage(const PageSetup* setup, int16_t length) {
  const double scale = setup != nullptr && setup->Scale >= 0.1f ? setup->Scale : 0.1;
  return Tronque16(length * kPoucesParCm * GetZoomResolution() / (scale * 100.0));
}

int16_t PointsVersDixiemesMmPage(const PageSetup* setup, int16_t dots) {
  const double scale = setup != nullptr ? setup->Scale : 1.0;
  return Tronque16(dots * scale * 100.0 / (GetZoomResolution() * kPoucesParCm));
}

bool PapierImpression(Rect* paper, Rect* page) { return gRappels.papier(paper, page); }
bool DialogueFormatImpressionPapier() { return gRappels.formatImpression(); }

int16_t ResolutionRenduPage(int16_t resolution, float scale) {
  const double r = (resolution > 0 ? resolution : 72) * (scale >= 0.1f ? static_cast<double>(scale) : 1.0);
  return static_cast<int16_t>(std::clamp<long>(std::lround(r), 1, 32767));
}

int32_t DessinePageVueImprimee(DocumentPartition* doc, PageSetup* setup, void* unused, int16_t index,
                               int16_t number, int16_t count, const InfoPapier* paper) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  if (setup == nullptr) setup = ReglagesPrincipaux(doc, index);
  // The layout fills the paper divided by the main page setup's scale: the page renders at the
  // output's resolution times that scale, laid out on its paper once. A page preview gives the
  // paper already divided by the scale, its picture's frame: the page renders there at the
  // output's own resolution, laid out for the paper the frame stands for.
  const float echelle = ReglagesPrincipaux(doc, 1)->Scale;
  InfoPapier sortie{};
  int16_t resolution = 0;
  if (paper != nullptr) {
    sortie = *paper;
    if (EstApercuEnCours()) {
      ScaleRect16(&sortie.paper, echelle >= 0.1f ? echelle : 0.1f);
      resolution = paper->resolutionH > 0 ? paper->resolutionH : 72;
    } else {
      resolution = ResolutionRenduPage(paper->resolutionH, echelle);
    }
  }
  // Without the printer's layout a printed page keeps the layout of the document's own page.
  InfoPapier miseEnPage = sortie;
  if (paper != nullptr && !gEtatImpression.miseEnPageImprimante && !EstApercuEnCours()) GetRectPageImprimable(doc, &miseEnPage);
  if (paper != nullptr && ((*score)->viewKind != 2 || (*score)->resolutionV != resolution ||
                           !MemePapier(doc, &miseEnPage))) {
    doc->printablePage = miseEnPage.paper;
    doc->printResolution = miseEnPage.resolutionH;
    (*score)->resolutionV = resolution;
    SetVueMode(score, 2);
    InvalideMiseEnPage(doc);
    RecalculePartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  }
  ActiveReglagesPartition(score);
  return DessinePageRendu(doc, setup, unused, index, number, count, paper);
}

// Least form: the pages of the current view only: views keep no page setup or layout of their
//   own, so the pages are not counted across the views.
int32_t DessinePageToutesVues(DocumentPartition* doc, PageSetup* setup, void* unused, int16_t index,
                              int16_t number, int16_t count, const InfoPapier* paper) {
  return DessinePageVueImprimee(doc, setup, unused, index, number, count, paper);
}

void SauveEtatVue(DocumentPartition* doc, EtatVue* state) {
  if (state == nullptr) return;
  *state = EtatVue{};
  if (doc == nullptr || doc->currentScore == nullptr || *doc->currentScore == nullptr) return;
  const PartitionRecord* p = *doc->currentScore;
  state->viewMode = p->viewKind;
  state->viewIndex = doc->currentView;
  state->zoomResolution = p->resolutionH;
  state->zoomValue = p->resolution;
  state->viewScale = p->viewScale;
  state->scrollH = ValeurBarre(doc->barreDefilementH);
  state->scrollV = ValeurBarre(doc->barreDefilementV);
  state->scrollMaxH = MaximumBarre(doc->barreDefilementH);
  state->scrollMaxV = MaximumBarre(doc->barreDefilementV);
  state->valid = 1;
}

void RestaureEtatVue(DocumentPartition* doc, const EtatVue* state) {
  if (state == nullptr || !state->valid || doc == nullptr || doc->currentScore == nullptr) return;
  const bool adapte = ModePageAdapteDocument();
  SetModePageAdapteDocument(false);
  PartitionHandle score = doc->currentScore;
  // The user's toggle brings the score view back from the page view (views and remembered view
  // included); a score already in the score view is left as it is, since the toggle would leave
  // it, and one rendered for an output (mode 2) goes back through SetVueMode below, which enters
  // the score view the same way without marking the document changed: an output changes nothing.
  if (state->viewMode == 0 && (*score)->viewKind == 1) BasculeVueMode1(doc);
  score = doc->currentScore;
  SetVueMode(score, state->viewMode);
  if (state->viewIndex != doc->currentView) OnViewChange(doc, state->viewIndex, 0);
  PartitionRecord* p = *score;
  if (static_cast<float>(p->resolutionH) != state->zoomResolution)
    p->resolutionH = static_cast<int16_t>(state->zoomResolution);
  if (p->resolution != state->zoomValue) p->resolution = state->zoomValue;
  if (std::fabs(p->viewScale - state->viewScale) > 0.0f) SetViewScale(score, state->viewScale);
  if (doc->barreDefilementH != nullptr) SetControl32BitMaximum(doc->barreDefilementH, state->scrollMaxH);
  if (doc->barreDefilementV != nullptr) SetControl32BitMaximum(doc->barreDefilementV, state->scrollMaxV);
  if (doc->barreDefilementH != nullptr) SetControlValue(doc->barreDefilementH, state->scrollH);
  if (doc->barreDefilementV != nullptr) SetControlValue(doc->barreDefilementV, state->scrollV);
  RedessineDocument(doc);
  SetModePageAdapteDocument(adapte);
}

bool EntreRenduPages(DocumentPartition* doc, EtatVue* state) {
  if (state != nullptr) *state = EtatVue{};
  if (doc == nullptr || doc->currentScore == nullptr || gRappels.protegee(doc, false)) return false;
  SauveEtatVue(doc, state);
  SetVueMode(doc->currentScore, 2);
  return true;
}

void QuitteRenduPages(DocumentPartition* doc, const EtatVue* state) { RestaureEtatVue(doc, state); }

DocumentPartition* GetDocumentImprime() { return gEtatImpression.documentImprime; }

bool SetMiseEnPageImprimante(bool on) {
  const bool avant = gEtatImpression.miseEnPageImprimante;
  gEtatImpression.miseEnPageImprimante = on;
  return avant;
}

// The view, zoom, scroll and print fields of the document kept around an output of its pages.
bool RenduPagesGarde(DocumentPartition* doc, TravailPages travail, void* contexte) {
  if (doc == nullptr || doc->currentScore == nullptr || travail == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  const int32_t barreH = ValeurBarre(doc->barreDefilementH), barreV = ValeurBarre(doc->barreDefilementV);
  const int32_t maxH = MaximumBarre(doc->barreDefilementH), maxV = MaximumBarre(doc->barreDefilementV);
  const int32_t mode = (*score)->viewKind;
  const int16_t resolutionPage = (*score)->resolutionV;
  const int16_t zoom = GetZoomResolution();
  const Rect pageImprimable = doc->printablePage;
  const int16_t resolutionImpression = doc->printResolution;
  const bool discret = IsQuietUpdate();
  if (!discret) BeginQuietUpdate();
  (*score)->viewKind = 0;
  const int16_t vue = doc->currentView;
  doc->printView = vue;
  EtatVue etat;
  SauveEtatVue(doc, &etat);

  const bool imprime = travail(doc, contexte);

  RestaureEtatVue(doc, &etat);
  score = doc->currentScore;
  (*score)->resolutionV = resolutionPage;
  (*score)->viewKind = mode;
  if (doc->currentView != vue) OnViewChange(doc, vue, 0);
  doc->currentView = doc->printView = vue;
  doc->printablePage = pageImprimable;
  doc->printResolution = resolutionImpression;
  SetZoomResolution(zoom);
  if (!discret) EndQuietUpdate();
  InvalideCalculsPartition(score, RecalculHorizontal);
  RedessineDocument(doc);
  PoseBarre(doc->barreDefilementH, maxH, barreH);
  PoseBarre(doc->barreDefilementV, maxV, barreV);
  gRappels.redessinePartition(doc, 15);
  return imprime;
}

bool ImprimeDocument(DocumentPartition* doc, bool previewMode, bool askOptions, int32_t job, bool allViews) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  if (gRappels.protegee(doc, true)) return false;
  if (!gRappels.evenementScript(doc, "OnStartPrint")) return false;
  gEtatImpression.documentImprime = doc;
  if (!previewMode && askOptions) {
    PageSetup* principal = ReglagesPrincipaux(doc, 1);
    if (!gRappels.optionsPage(doc, principal)) {
      gEtatImpression.documentImprime = nullptr;
      gRappels.evenementScript(doc, "OnStopPrint");
      return false;
    }
  }
  struct Impression {
    bool allViews;
    int32_t job;
  } i{allViews, job};
  // Departs: the result is what the printing engine reported, not true whatever happened.
  const bool imprime = RenduPagesGarde(doc, [](DocumentPartition* d, void* c) {
    const auto* p = static_cast<const Impression*>(c);
    return gRappels.imprime(d, nullptr, p->allViews ? DessinePageToutesVues : DessinePageVueImprimee,
                            ReglagesPrincipaux, nullptr, nullptr, nullptr, p->job);
  }, &i);
  gEtatImpression.documentImprime = nullptr;
  gRappels.evenementScript(doc, "OnStopPrint");
  return imprime;
}

bool ImprimePorteesSelection(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  const int32_t n = (*score)->staffCount;
  const int32_t premiere = std::min((*score)->firstSelectedStaff, (*score)->lastSelectedStaff);
  const int32_t derniere = std::max((*score)->firstSelectedStaff, (*score)->lastSelectedStaff);
  if (premiere < 0 || premiere >= n || (*score)->staves == nullptr) return false;
  // The other staves hidden for the pages only: their own flags come back after.
  std::vector<uint8_t> caches(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; i++) {
    PorteeHandle staff = (*score)->staves[i];
    caches[static_cast<size_t>(i)] = (*staff)->hidden;
    if (i < premiere || i > derniere) (*staff)->hidden = 1;
  }
  InvalideMiseEnPage(doc);
  const bool imprime = ImprimeDocument(doc, true, false, 1, false);
  score = doc->currentScore;
  for (int32_t i = 0; i < n && i < (*score)->staffCount; i++) (*(*score)->staves[i])->hidden = caches[static_cast<size_t>(i)];
  InvalideMiseEnPage(doc);
  RedessineDocument(doc);
  return imprime;
}
