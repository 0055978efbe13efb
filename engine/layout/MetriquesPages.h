// Page and screen measures: the screen resolution, the scales of a view and of a document,
// the orientation of the paper and the places of the pages on the page view's canvas.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelLongRect.h"
#include "toolkit/core/IxelTypes.h"

struct InfoPapier;

// The screen resolution in dots per inch (72 until set); values below 10 count as 72.
int16_t GetDpiEcran();
void SetDpiEcran(int16_t dpi);
// Pages of the page view one below the other (else side by side).
bool IsPagesEnColonne();
void SetPagesEnColonne(bool colonne);
void ResetMetriquesPages();

// Dots per inch of the score's view mode: 72, the screen resolution, the page resolution;
// 0 for an unknown mode.
float GetResolutionVue(PartitionHandle score);
// The view's effective resolution: zoom x GetResolutionVue / 72.
float GetEchelleVue(PartitionHandle score);
// Modes 0 and 1: page scale x dpi / 72; modes 2 and 3: page resolution / 72; else 0.
float GetEchelleDocumentSansZoom(DocumentPartition* doc);

// Transposes a portrait rectangle for a landscape orientation (any value but 0 and 1), a
// landscape one for orientation 1; orientation 0 leaves it alone.
void OrienteRect(int32_t orientation, Rect* r);
// The printable rectangle of a page of the document (72 dpi), oriented.
void GetRectPage(DocumentPartition* doc, Rect* out);
// The paper rectangle of the document (72 dpi), oriented.
void GetRectPapier(DocumentPartition* doc, Rect* out);

// How pages are laid side by side on the canvas.
struct PlacementPages {
  Rect papier, imprimable;  // oriented
  int32_t marge;            // around the canvas, points
  bool vuePage;             // view mode 1: pages apart, else all at one place
  bool colonne;             // one below the other
  bool deuxParDeux;         // facing pages touch
  bool premiereSeule;       // the first page stands alone
};
// Places n pages and their printable areas; returns the scroll scale (at least 1).
float PlaceCadres(const PlacementPages* p, int32_t n, LongRect* pages, LongRect* zones);
// The canvas rectangle that holds pages placed by PlaceCadres.
void RectToutesPages(bool colonne, int32_t n, const LongRect* pages, LongRect* out);

// The document's printable page and its resolution: without a print record its own page at
// 576 dpi (eight times its 72 dpi rectangle); oriented.
void GetRectPageImprimable(DocumentPartition* doc, InfoPapier* out);
// Places every page of the current score's layout on the canvas; the new scroll scale.
float PlacePagesMiseEnPage(DocumentPartition* doc);
void CalculeCadresPages(DocumentPartition* doc);
// The canvas rectangle that holds all the pages.
void GetRectToutesPages(DocumentPartition* doc, LongRect* out);
// The page view's measure table: a copy of the layout's, scaled by the document scale.
void ReechelleMesuresPageVue(DocumentPartition* doc);
// The page view's scroll ranges.
void AjusteDefilementHPages(DocumentPartition* doc);
void AjusteDefilementVPages(DocumentPartition* doc);
