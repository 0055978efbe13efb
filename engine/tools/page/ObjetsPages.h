// Graphic objects on the pages of a score: entered into the page layout, drawn, and
// edited with the mouse in the page view (insert, move, resize, turn, anchor, duplicate,
// delete, follow a "$W" link).
#pragma once

#include <cstdint>

#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Adds the pages the objects need and enters each object shown in the current view on
// its pages, those behind the music first.
void PlaceObjetsGraphiquesPages(DocumentPartition* doc, const void* pageSetup, const Rect* page, const Rect* drawing);
// Draws the object of a kind-8 page item into the current port (page is 0-based).
void DessineObjetGraphiquePage(DocumentPartition* doc, int32_t page, void* context, const ItemMiseEnPage* item);
// A mouse-down on the object of the item at the point (screen units); with flag bit 0x8000
// the item under the point is looked up first.
void ClicObjetGraphique(DocumentPartition* doc, int32_t flags, const ItemMiseEnPage* item, Point click);
// Edge code of a frame under the point within 6 pixels: 1 left, 4 right, 2 top, 8 bottom,
// summed at corners; 0 the body, -1 outside.
int16_t CodeBordsCadre(const Rect* frame, Point point);
// The item index of the object under the point and its edge code, -1 when none.
int32_t GetPoigneeObjetGraphique(DocumentPartition* doc, Point point, int16_t* edge);
// The insertion tool: a new object of the kind at the click; the kind it ends with.
int32_t InsereObjetGraphiqueAuClic(DocumentPartition* doc, int32_t kind, Point click);
// Whether the text of object n, drawn on page `page` (1-based), reads otherwise with `after`
// pages than with `before`.
bool ObjetSelonNombrePages(DocumentPartition* doc, int32_t n, int16_t page, int16_t before, int16_t after);
bool ChercheObjetGraphiqueDansPages(PartitionHandle score, int32_t n, int32_t* page, int32_t* item);
void BasculeCadresObjetsGraphiques(DocumentPartition* doc);
void SetModeAffichageObjetsGraphiques(DocumentPartition* doc, int32_t mode);

// Set while a preview is rendered: objects hidden in previews are not drawn.
void SetRenduApercu(bool on);
bool IsRenduApercu();
