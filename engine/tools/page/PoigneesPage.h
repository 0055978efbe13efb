// The page view's layout handles: the margins, the first-system indent, the page headers'
// areas and margins and the title texts dragged on the page; the staff spacing handles of the
// systems; and the marks that show them. Points are packed window points (h in the high 16
// bits, v in the low 16 bits); lengths of page setups are in tenths of a millimetre.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/layout/RecherchesPages.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesPage.h"
#include "toolkit/core/IxelTypes.h"

// Handle codes of the page.
enum : int16_t {
  PoigneeMargeHaut = 12,
  PoigneeMargeBas = 13,
  PoigneeMargeDroite = 14,
  PoigneeMargeGauche = 15,
  PoigneeRetraitPremierSysteme = 16,
  PoigneeZoneEntete = 17,
  PoigneeZonePied = 18,
  PoigneeEnteteGauche = 19,
  PoigneeEnteteDroite = 20,
  PoigneeEnteteVerticale = 21,
  PoigneePiedDroite = 22,
  PoigneePiedGauche = 23,
  PoigneePiedVerticale = 24,
  PoigneeTitre1 = 25,
  PoigneeTitre3 = 27,
};

// The handle under the point on the nearest shown page (its position in *page), 0 for none.
// For a title text the item's frame goes to frame (when given) and the selection frame is shown.
int16_t TrouvePoigneePage(DocumentPartition* doc, int32_t point, PositionMiseEnPage* page, Rect* frame);
// Page view only: true over any handle or header area (option false) and over a title text
// (option: Option held and enabled).
bool SurvolPoigneePage(DocumentPartition* doc, int32_t point, bool* option);
// The click on the page's handles, then on the staff spacing handles; true when handled.
bool ClicPoigneePage(DocumentPartition* doc, int32_t point);
// Option-drag on a title text: turns it about its frame's centre.
void TournePoigneeTexte(DocumentPartition* doc, int32_t point);
// Keeps the margins of the setup consistent with a page of the rectangle (pixels) at factor
// f (pixels per tenth of a millimetre x 100): at least 100 tenths of a millimetre printable.
void LimiteMarges(PageSetup* setup, const Rect* page, float f);
// The value label while dragging: "12.50 cm" or inches.
void TexteValeurLongueur(int32_t value, char* out, size_t size);
// Draws the label with its left-top at (x, y); its rectangle in out when given.
void AfficheValeurLongueur(int16_t x, int16_t y, Rect* out, int32_t value);
// The value written by dragging handle `code` to (h, v), relative to the page of size W x H
// pixels, k tenths of a millimetre per pixel; swapped: the page's left and right are exchanged.
void AppliquePoigneePage(PageSetup* setup, int16_t code, int32_t h, int32_t v, int32_t W, int32_t H, double k,
                         bool swapped);

// Staff spacing handle codes: 1 base line, 2 tablature, 3 lyrics, 4 chords, 5 bar numbers,
// 6 height, 7 top margin, 29 left edge, 30 right edge of the system.
struct PoigneeEspacement {
  int16_t code;
  int32_t offset;
};
// The staff spacing handle near the point: its staff line (page, item, line) and the start
// time of its bar; code 0 for none.
PoigneeEspacement TrouvePoigneeEspacement(DocumentPartition* doc, int32_t point, PositionMiseEnPage* line,
                                          int32_t* time);
// Page view with the handles shown: true with the code when a spacing handle is near.
bool SurvolEspacement(DocumentPartition* doc, int32_t point, int16_t* code);
// Drags the handle until the button is released; system: the current system's bars only.
void GlisseEspacement(DocumentPartition* doc, int32_t point, PositionMiseEnPage* line, int16_t code, int32_t time,
                      bool shift, bool system);
// The value a spacing drag of `travel` document units stores, clamped to minimum..maximum:
// relative to `reference` (codes 1 to 5), divided (6), added (7, 29) or taken from (30) `base`.
int32_t ValeurEspacement(int16_t code, int32_t travel, int32_t minimum, int32_t maximum, int32_t reference,
                         int32_t base, int32_t divisor);

// The marks of page `page` (from 1) of the page view; 1.
int16_t DessinePoigneesPage(DocumentPartition* doc, int16_t page);
// The bar tags of one system.
void DessineEtiquettesMesures(DocumentPartition* doc, const ItemMiseEnPage* system);
// The text of bar i's tag (0-based) that shows `displayed`: "5", "12 (5)" or "(5)".
void TexteEtiquetteMesure(int32_t i, int32_t displayed, char* out, size_t size);
