// The print preview window (dialog 1021) and the margin preview of the print and export
// dialogs: the page as it will print, zoomed and scrolled inside a preview item, with its
// margins, header and footer lines and their handles; the scaling of a printed page onto the
// paper and the printing of one page.
#pragma once

#include <cstdint>

#include "engine/score/ReglagesPage.h"
#include "engine/score/Document.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelCarbonEvents.h"

constexpr int16_t kDialogueApercuImpression = 1021;
enum : int16_t {
  kItemApercu = 9,
  kItemZoomApercu = 14,
  kItemDefilementH = 15,
  kItemDefilementV = 16,
  kItemOptionApercu = 17,
  kItemBrouillon = 18,
  kItemExportePage = 19,
  kItemExporteTout = 20,
};
constexpr int16_t kNbPoigneesApercu = 11;

// What printing registers with the preview: a key handler run first (>= 0: the page to show),
// the page record of a page number, and the driver's additions drawn over the preview.
struct RappelsApercuImpression {
  int16_t (*touche)(DialogPtr dialog, EventRecord* event);
  const InfoPapier* (*pageImpression)(int16_t page);
  void (*dessinPilote)(DocumentPartition* doc, const InfoPapier* page, int16_t number, const Rect* item,
                       PageSetup* setup, float scaleH, float scaleV, bool option);
};

// The preview state: set up by InitApercuPage (or by printing), cleared by ResetApercuImpression.
struct EtatApercuImpression {
  DialogPtr dialog;
  int16_t item;  // the preview item
  Rect rectItem;  // its rectangle, read from the dialog when there is one
  ControlHandle barreH, barreV, potard;
  float zoom;    // 1.0: the whole paper fitted into the item
  int32_t defilementH, defilementV;  // the scroll bars' values
  int32_t minH, maxH, minV, maxV;
  bool visibleH, visibleV;
  DocumentPartition* doc;
  PageSetup* format;
  int16_t page;  // the page shown (from 1)
  int16_t valeur;
  Handle image;  // the recorded picture of the current page, owned here
  bool nouvellePage;
  int16_t resolutionH, resolutionV;
  float echelleH, echelleV;  // paper pixels per preview pixel at zoom 1
  // In page pixels: the paper, the page, the margins, the footer and header lines (top equals
  // bottom) and the indentation line (left equals right).
  Rect papier, pageRect, marges, pied, entete, indentation;
  bool indentationMontree;
  bool brouillon, option;
  RappelsApercuImpression rappels;
};
EtatApercuImpression& EtatApercu();
void ResetApercuImpression();

// ---- Margin preview -------------------------------------------------------------------------

// Sets the preview up in the dialog's item: both rectangles oriented as the page format, the
// paper fitted into the item (one scale, its top left at the item's), the page placed at that
// scale, the lines computed, the scroll bars set and item 9 invalidated.
void InitApercuPage(DialogPtr dialog, int16_t item, int16_t value, DocumentPartition* doc, PageSetup* format,
                    const Rect* paper, const Rect* page, int16_t resolutionH, int16_t resolutionV, int16_t pageNumber);
// The margin frame, footer, header and indentation lines from the page format.
void CalculeLignesApercu(const PageSetup* format, int16_t page);
// The handle under the mouse: in test mode sets its cursor and answers whether there is one;
// otherwise drags it and stores the new value.
bool DeplaceMargeApercu(DialogPtr dialog, PageSetup* format, bool testOnly, int16_t page);
// The same with the mouse at a point of the preview's window.
bool DeplaceMargeApercuPoint(PageSetup* format, bool testOnly, int16_t page, Point mouse);
// A click in the footer zone edits the footer, in the header zone the header; test mode only
// sets cursor 21. False outside both zones.
bool ClicEnteteApercu(PageSetup* format, bool testOnly);
bool ClicEnteteApercuPoint(PageSetup* format, bool testOnly, Point mouse);
void RedessineApercuSiActif();
// The handle rectangles in page pixels (a handle outside the paper's page layout is empty).
void PlaceMarqueursApercu(Rect out[kNbPoigneesApercu]);

// ---- Print preview window --------------------------------------------------------------------

void PageVersApercu(Point* p);
void ApercuVersPage(Point* p);
void RectPageVersApercu(Rect* r);
void MetAJourDefilementApercu();
void DessineApercuImpression();
void DessineItemApercu(DialogPtr dialog, int16_t item);
int16_t ClicApercuImpression(PageSetup* format, bool hovering);
int16_t ClicApercuImpressionPoint(PageSetup* format, bool hovering, Point mouse);
void PlaceFenetreApercu(DialogPtr dialog);
void CreeControlesApercu(DialogPtr dialog, int16_t knobItem, int16_t horizontalItem, int16_t verticalItem);
void ClicDefilementApercuH(Point p);
void ClicDefilementApercuV(Point p);
void ActionZoomApercu();
// True when the key was consumed.
bool FiltreClavierApercu(DialogPtr dialog, EventRecord* event);
// The wheel: the zoom, or a scroll bar under the mouse; always reported as not handled.
OSStatus MoletteApercu(const EventDescriptor* event, Collection parameters, void* dialog);
// Zoom or scroll by a wheel delta at a point of the dialog (local coordinates).
void MoletteApercuPoint(int32_t delta, Point local);
// The rectangle's width and height divided by the document's paper ratios in fit modes 1 and 2
// (the larger ratio for both in mode 1), its top left kept; other modes leave it.
void AjusteRectEchellePageVue(DocumentPartition* doc, Rect* r);
// The printed page's rectangle scaled to the paper: the same ratios.
void AjusteRectPapier(DocumentPartition* doc, Rect* r);
// Keeps at least 64 pixels between the margins by reducing the right and bottom ones.
void LimiteMarges(PageSetup* format);
void DessineIconeApercu(DialogPtr dialog, int16_t item);
// The picture drawn onto white in a new 32-bit offscreen of width x height, each colour moved
// toward white by the rough-print level when lighter; null when none can be made. The caller
// disposes of it (DisposePort).
PortRecord* ImagePageApercu(Handle picture, int32_t width, int32_t height, bool lighter);
void LibereImageApercu();
