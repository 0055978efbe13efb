// Drawing the pages of a document's page layout: one page with its systems, staves, names,
// multi-measure rests and system lines and its other items (titles, header and footer
// bands, graphic objects, lyrics and chord pages), for the page view, previews, printing and
// exports; the page-drawing callback of the outputs.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

struct DocumentPartition;
struct InfoPapier;
struct ItemMiseEnPage;
struct PageSetup;
struct StyleTexte;
struct TitreDocument;

// Draws page n (from 1) of the current view into the current port; a and b go unchanged to
// the header and footer drawing. The next page number when n is not the last page, else
// minus the page count. A page outside the layout draws nothing (minus the page count), and
// so does every page of a print-protected document rendered for an output (view mode 2).
int32_t DessinePage(DocumentPartition* doc, int16_t n, int16_t a, int16_t b);
// The page-drawing callback of printing, graphic export and previews: lays the score out
// first when it has no layout, draws page `number` of `count` without the screen-only
// marks and returns what DessinePage returns. A print-protected document draws nothing.
int32_t DessinePageRendu(DocumentPartition* doc, PageSetup* setup, void* unused, int16_t index, int16_t number,
                         int16_t count, const InfoPapier* paper);

// The score's selection over the staff within a system whose first measure is given,
// between two times: tinted with the selection colour across the staff's drawing rectangle,
// from bar line to bar line where an edge falls on a measure start; a selection of one point
// draws an inverted insertion mark. Nothing while a picture records.
void DessineSelectionSysteme(PartitionHandle score, PorteeHandle staff, int16_t firstMeasure, int32_t start,
                             int32_t end);
// A staff's chord-grid page item drawn into `drawn` by the page setup given; nothing when the
// item's staff is not in the current score.
void DessinePageGrilleAccords(DocumentPartition* doc, const Rect* drawn, const ItemMiseEnPage* item,
                              const PageSetup* setup);
// Large measure numbers across a system between two times (font 13, bold, one size for the
// system, shadowed).
void DessineNumerosMesures(DocumentPartition* doc, const ItemMiseEnPage* system, int32_t start, int32_t end);
// Mode 1 draws a title text in `box`; mode 0 only measures it and places `box` at `top`
// inside the drawn page rectangle (placement 0 left, 255 right, else centred). The text
// height in either mode.
int16_t DessineTexteInfo(int16_t mode, const Rect* page, int16_t top, const TitreDocument* title, Rect* box);
// The lines a title text takes in its style, a line wider than `width` going on to the next.
int16_t NbLignesTexteInfo(const TitreDocument* title, int32_t width);

// The global drawing option that printing switches off.
bool GetOptionDessinGlobale();
void SetOptionDessinGlobale(bool on);
// The page count stored for a view (-1 the general view) by printing across every view; 0
// when none was stored.
void SetNbPagesVue(int16_t view, int16_t pages);
int16_t GetNbPagesVue(int16_t view);
void ResetDessinPages();
