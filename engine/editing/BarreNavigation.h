// The strip at the bottom left of a score window (item base + 5): three command buttons, the
// page field and the bar field after their labels; its width, pieces, values, drawing, and
// going to a page or a bar.
#pragma once

#include <cstdint>

#include "engine/score/Document.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

// Widths measured in the interface font at 9 points, and the two label texts (UTF-8).
struct MesuresBarreNavigation {
  int16_t libellePage;   // message 551 + 6
  int16_t libelleMesure; // message 552 + 6
  int16_t nombrePage;    // "/999" + 4
  int16_t nombreMesure;  // "/9999" + 4
  char textePage[256];
  char texteMesure[256];
};

// Measures the strip in the current port (after the interface language is loaded).
void MesureBarreNavigation();
const MesuresBarreNavigation& GetMesuresBarreNavigation();
// The four measured widths + 144.
int16_t LargeurPleineBarreNavigation();
// 0 for documents of a special kind; else the full width, or less so that the horizontal bar
// keeps 55 pixels of the rectangle (null: the window's port bounds) less 16 on the right.
int16_t LargeurBarreNavigation(DocumentPartition* doc, const Rect* r);
// The strip item's rectangle.
void RectBarreNavigation(DocumentPartition* doc, Rect* r);

// Pieces from left to right.
enum PieceNavigation : int16_t {
  kNavBouton1,
  kNavBouton2,
  kNavBouton3,
  kNavLibellePage,
  kNavChampPage,
  kNavLibelleMesure,
  kNavChampMesure,
  kNbPiecesNavigation
};
// The piece's rectangle inside the strip rectangle.
Rect RectPieceNavigation(const Rect& strip, int16_t piece);
// The piece under the point; -1 outside the strip.
int16_t PieceNavigationAuPoint(DocumentPartition* doc, Point p);

// Current page (from 1) and page count; current bar (from 1) and bar count.
int32_t PageNavigation(DocumentPartition* doc);
int32_t NbPagesNavigation(DocumentPartition* doc);
int32_t MesureNavigation(DocumentPartition* doc);
int32_t NbMesuresNavigation(DocumentPartition* doc);

// The numbers of the page popup (at most 20) around the current page; their count.
int16_t ListePagesNavigation(int32_t current, int32_t total, int32_t out[20]);
// The bar popup's numbers in steps of total / 20; their count, and the preselected entry (from 1).
int16_t ListeMesuresNavigation(int32_t current, int32_t total, int32_t out[20], int16_t* preselected);

// Page and bar indices from 0.
void AllerPage(DocumentPartition* doc, int32_t page);
void AllerMesure(DocumentPartition* doc, int32_t bar);

// Drawing in the current port, clipped to the strip.
void DessineBarreNavigation(DocumentPartition* doc, bool active);
void DessineChampPage(DocumentPartition* doc, bool active);
void DessineChampMesure(DocumentPartition* doc, bool active);
// Draws again the fields whose numbers changed since they were drawn (a measure added by
// typing, a page more), in every pane of the document's window: called at each turn of the
// event loop for the front document.
void ActualiseChampsNavigation(DocumentPartition* doc);
// A piece's button face drawn pressed or released.
void DessineBoutonNavigation(DocumentPartition* doc, int16_t piece, bool pressed);
// The user-item procedure, active when the window is highlighted.
void DessineBarreNavigationItem(DialogPtr window, int16_t item);
// Drawn at once in the document's port; invalidated.
void RedessineBarreNavigation(DocumentPartition* doc);
void InvalideBarreNavigation(DocumentPartition* doc);

void ResetBarreNavigation();
