/*
 * Drags the print-preview margins and draws the pages that printing asks for. Both page callbacks
 * go through DessinePageVueImpression, which switches the document to a view, lays it out if its
 * score has no page list and draws under temporary print flags. The view stays switched when that
 * helper returns, so each callback notes the current view first and puts it back last.
 */
#include "engine/drawing/Apercus.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/drawing/ReglagesImpression.h"
#include "engine/drawing/DessinPartition.h"
#include "engine/utils/EngineUtils.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Vues.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/windows/IxelDrag.h"

namespace {

int32_t DessinePageVueImpression(DocumentPartition* doc, int16_t view, int16_t page) {
  OnViewChange(doc, view, 0);
  PartitionHandle score = doc->currentScore;
  if (score == nullptr) return 0;
  if ((*score)->pageList == nullptr) {
    CalculeMiseEnPageDocument(doc);
    InvalideCalculsPartition(score, 7);
    RecalculePartition(score, 7);
  }
  // Saved here and put back after DessinePage; a return added in between would leave the score in
  // its print state.
  uint8_t impression = (*score)->printing, affichage = (*score)->displayFlags;
  uint8_t marques[2] = {doc->markerFlags[0], doc->markerFlags[1]};
  bool option = GetOptionDessinGlobale();
  (*score)->printing = 1;
  (*score)->displayFlags &= 0x02;
  doc->markerFlags[0] = doc->markerFlags[1] = 0;
  SetOptionDessinGlobale(false);
  int32_t r = DessinePage(doc, page, page, static_cast<int16_t>(NbEntreesTablePages(score)));
  // Read again from the document, so that the flags go to the score that is current after the
  // drawing.
  score = doc->currentScore;
  (*score)->printing = impression;
  (*score)->displayFlags = affichage;
  doc->markerFlags[0] = marques[0];
  doc->markerFlags[1] = marques[1];
  SetOptionDessinGlobale(option);
  return r;
}
}  // namespace

void DeplaceMargesImpression(const ReglagesImpression* settings, MargesImpression* margins,
                             const Rect* r, const Rect* limit) {
  if (settings == nullptr || margins == nullptr || r == nullptr) return;
  SetCurseurNum(12);
  int32_t deplacement = kGlisserAnnule;
  RgnHandle contour = NewRgn();
  if (contour != nullptr) {
    RectRgn(contour, r);
    Point depart;
    GetMouse(&depart);
    deplacement = DragGrayRgn(contour, depart, limit, limit, kDragNoAxis, nullptr);
    DisposeRgn(contour);
  }
  SetCurseurNum(21);
  // The cancel value also stands when no region could be allocated, and a resolution of 0 would
  // divide by zero below.
  if (deplacement == kGlisserAnnule || settings->resolution <= 0) return;
  // The low half holds the horizontal move, the high half the vertical one; the casts to int16_t
  // bring back negative moves.
  int16_t dh = static_cast<int16_t>(deplacement & 0xFFFF);
  int16_t dv = static_cast<int16_t>((deplacement >> 16) & 0xFFFF);
  // Pixels to hundredths of a centimetre: with resolution 72 and scale 1, 72 pixels give 72 * 100
  // / 28.35 = 254.
  auto centiemes = [settings](int16_t px, float echelle) {
    return static_cast<int16_t>(std::lround(px * static_cast<double>(echelle) * 100.0 /
                                            (settings->resolution / 2.54)));
  };
  int16_t* paire = settings->orientation == 1 ? margins->pair2 : margins->pair1;
  paire[0] = static_cast<int16_t>(paire[0] + centiemes(dh, settings->scaleH));
  paire[1] = static_cast<int16_t>(paire[1] + centiemes(dv, settings->scaleV));
}

// The page number runs on through the views, from view -1. With 3 pages in view -1 and 2 in view
// 0, the last, page 4 is page 1 of view 0; the result is 5 if lastPage is above 4, else -5. A
// positive result is the next page, a negative one the pages counted so far.
int32_t ImprimePagesVues(DocumentPartition* doc, int16_t page, int16_t lastPage) {
  if (doc == nullptr) return 0;
  int16_t courante = doc->currentView;
  int16_t nbVues = CountViews(doc);
  int32_t total = 0;
  int32_t resultat = 0;
  bool dessinee = false;
  for (int16_t v = -1; v < nbVues; v++) {
    // The page count printing stored for the view, else its layout's.
    int32_t n = GetNbPagesVue(v) > 0 ? GetNbPagesVue(v) : -DessinePageVueImpression(doc, v, 9999);
    if (n < 0) n = 0;
    if (page > total && page <= total + n) {
      DessinePageVueImpression(doc, v, static_cast<int16_t>(page - total));
      dessinee = true;
      bool reste = (page < total + n || v + 1 < nbVues) && page < lastPage;
      total += n;
      resultat = reste ? page + 1 : -total;
      break;
    }
    total += n;
  }
  if (!dessinee) resultat = -total;
  OnViewChange(doc, courante, 0);
  return resultat;
}

int32_t ImprimePageVue(DocumentPartition* doc, int16_t page, int16_t) {
  if (doc == nullptr) return 0;
  int16_t courante = doc->currentView;
  int32_t r = DessinePageVueImpression(doc, doc->printView, page);
  OnViewChange(doc, courante, 0);
  return r;
}
