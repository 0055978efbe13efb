// Printing: the length conversions of page setups, the page-drawing callback of every output,
// the view state saved around printing and exports, and the print command with its script
// events "OnStartPrint" and "OnStopPrint".
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesPage.h"

// A document's view state, filled by SauveEtatVue.
struct EtatVue {
  uint8_t valid;
  int32_t viewMode;
  int16_t viewIndex;
  float zoomResolution;  // the score's 16-bit zoom resolution
  float zoomValue;       // the score's float zoom
  float viewScale;
  int32_t scrollH, scrollV;
  int32_t scrollMaxH, scrollMaxV;
};

// dots x 254 / resolution, truncated (the one-argument form of the drawing primitives is
// fixed at 72 dpi and rounds to half millimetres).
int16_t PointsVersDixiemesMm(int16_t dots, int16_t resolution);
// length x zoom resolution / (254 x Scale), truncated; a Scale below 0.1 counts as 0.1.
int16_t DixiemesMmVersPointsPage(const PageSetup* setup, int16_t length);
// dots x Scale x 254 / zoom resolution, truncated.
int16_t PointsVersDixiemesMmPage(const PageSetup* setup, int16_t dots);

// The print record's paper and page rectangles; false when there is none.
bool PapierImpression(Rect* paper, Rect* page);
// The printer's page-setup dialog; true when confirmed.
bool DialogueFormatImpressionPapier();
// The page resolution of an output at `resolution` dpi for a layout at the page setup's scale:
// their product, rounded (a scale below 0.1 counts as 1).
int16_t ResolutionRenduPage(int16_t resolution, float scale);
// The main page setup of the document (a scratch copy), the page setup of the print callbacks.
PageSetup* ReglagesPrincipaux(DocumentPartition* doc, int16_t page);
// The print callbacks (DessinePageRendu of the page drawing at the output's resolution): the pages of the view to print, and the pages of all views.
int32_t DessinePageVueImprimee(DocumentPartition* doc, PageSetup* setup, void* unused, int16_t index,
                               int16_t number, int16_t count, const InfoPapier* paper);
int32_t DessinePageToutesVues(DocumentPartition* doc, PageSetup* setup, void* unused, int16_t index,
                              int16_t number, int16_t count, const InfoPapier* paper);

// Cleared, then filled unless there is no document or no current score.
void SauveEtatVue(DocumentPartition* doc, EtatVue* state);
// Nothing unless the state is valid and the document has a current score.
void RestaureEtatVue(DocumentPartition* doc, const EtatVue* state);

// The entry of every output that renders pages: false, changing nothing, for a document
// protected against printing; otherwise the view state is saved into `state` and the score
// switched to page rendering (view mode 2). QuitteRenduPages puts the state back.
bool EntreRenduPages(DocumentPartition* doc, EtatVue* state);
void QuitteRenduPages(DocumentPartition* doc, const EtatVue* state);

// Runs `travail` with the document's view state, zoom, scroll bars and print fields kept and put
// back afterwards (quiet updates meanwhile), as printing does; its answer.
using TravailPages = bool (*)(DocumentPartition* doc, void* contexte);
bool RenduPagesGarde(DocumentPartition* doc, TravailPages travail, void* contexte);
// Prints (or previews) the document; true when the printing engine reported it printed.
// The view state is the same after it as before, whatever the outcome.
bool ImprimeDocument(DocumentPartition* doc, bool previewMode, bool askOptions, int32_t job, bool allViews);
// Prints (or previews) the selected staves of the document alone: the other staves are hidden
// while it prints and shown again after; false without a selected staff.
bool ImprimePorteesSelection(DocumentPartition* doc);
// The document being printed, null outside ImprimeDocument.
DocumentPartition* GetDocumentImprime();
// Printed pages laid out on the printer's paper (on, the default) or as the document's own page
// lays them out (off); the previous setting.
bool SetMiseEnPageImprimante(bool on);
