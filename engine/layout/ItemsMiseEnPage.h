// The page-layout table of a score: its pages, the items of each page (music systems,
// texts, bands, graphic objects) and the staff lines of each music system.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesPage.h"

// Item kinds.
enum : uint32_t {
  ItemSysteme = 0,
  ItemTitre = 1,
  ItemCompositeur = 2,
  ItemRemarques = 3,
  ItemPageParoles = 4,
  ItemGrilleAccords = 5,
  ItemBandeHaut = 6,
  ItemBandeBas = 7,
  ItemObjetGraphique = 8,
  ItemPageDiagrammes = 9,
  ItemGrillePortee = 10,
};

// One staff shown in a music system; heights and lines in points.
struct LignePorteeMiseEnPage {
  uint8_t sharesLine;     // shares its line with the next staff
  uint8_t groupHead;      // first of its linked group
  int16_t staff;          // index in the score
  int16_t height;
  int16_t baseLine;
  int16_t chordLine;
  int16_t tablatureOffset;
  int16_t lyricsLine;
  int16_t barNumbersLine;
  int16_t headerValue;
  int32_t joiningCodes[4];
  Rect area;              // device pixels
  Rect displayArea;       // drawing coordinates, zero after layout
  Rect nameArea;
  int16_t nameAttribute;
  uint8_t dollarOnly;     // kept only for a '$' text
  uint8_t nameChoice;
  uint8_t nameHandlesOnly;  // the name area serves the control handles; the name is not drawn
};

struct ItemMiseEnPage {
  uint32_t kind;
  Rect frame;             // device pixels
  Rect displayFrame;      // drawing coordinates, zero after layout
  Rect unmirroredFrame;
  int16_t textAttribute;
  int16_t firstMeasure;   // music systems: measures first..end-1
  int16_t endMeasure;
  Handle staffLines;      // LignePorteeMiseEnPage records of a music system, else null
  int16_t index;          // running number of a lyrics or diagram page; a graphic object's index
  int16_t pageCount;
  uint8_t firstSystem;
  uint8_t lastSystem;
  uint8_t firstOnPage;
  int16_t layoutNumber;   // rotation of a graphic object, degrees
};

// One page; rectangles as left, right, top, bottom.
struct EntreeMiseEnPage {
  const PageSetup* pageSetup;
  uint8_t shown;
  int32_t canvasPage[4];
  int32_t canvasPrintable[4];
  int32_t printable[4];   // layout coordinates
  Rect drawnPage, drawnCanvas, drawnPrintable;
  int16_t nextFree;       // below the last item placed
  int16_t firstSystem;    // index of the first music system among the items, -1 none
  int16_t firstSystemOffset;  // 'M' of the first system, points
  Handle items;           // ItemMiseEnPage records, null when none
};


// Page count of the score's layout, after the pending recomputations; 0 for no score.
int32_t NbEntreesMiseEnPage(PartitionHandle score);
// Page count of the layout as it stands (no recomputation).
int32_t NbEntreesTablePages(PartitionHandle score);
// Page `page` of the score's layout, null when out of range. Stays valid until the table grows.
EntreeMiseEnPage* GetEntreeMiseEnPage(PartitionHandle score, int32_t page);
int32_t NbItemsPage(PartitionHandle score, int32_t page);
// Item `item` of the page, null when out of range.
ItemMiseEnPage* GetItemPage(PartitionHandle score, int32_t page, int32_t item);
int32_t NbLignesItem(const ItemMiseEnPage* item);
LignePorteeMiseEnPage* GetLigneItem(const ItemMiseEnPage* item, int32_t n);
// Appends an empty page laid out by `setup` (null: the previous page's setup and area). With
// SwapLeftRightMargin the printable rectangle is recomputed for the new page and written back.
// The new page's index, -1 when memory runs out.
int32_t AjoutePageMiseEnPage(PartitionHandle score, const PageSetup* setup, Rect* printable);
// Copies the item (its staff lines duplicated) to the end of the page, or to its front; the
// page's next free position becomes the item's bottom + gap. A music system gets its bar-line
// codes and, as the page's first item, marks its first measure as beginning a page. The item's
// index; -1 when the page does not exist or memory runs out.
int32_t AjouteItemPage(PartitionHandle score, int32_t page, const ItemMiseEnPage* item,
                             int32_t gap, bool atFront);
// The same at `position` among the page's items (-1 or past the end: at the end).
int32_t InsereItemMiseEnPage(PartitionHandle score, int32_t page, int32_t position, const ItemMiseEnPage* item,
                             int32_t gap);
// Appends the item as AjouteItemPage does, its staff-line handle taken over rather than copied
// (null in *item afterwards, freed when the item cannot be added).
int32_t AjouteItemPageCede(PartitionHandle score, int32_t page, ItemMiseEnPage* item, int32_t gap);
// The first bar of page `entry` (its music-system item's), or the page count when the page
// has no music system.
int32_t PremiereMesureEntree(PartitionHandle score, int32_t entry);
// The page that holds the bar: one before the first page beginning after it, the last page
// when none does; -1 without pages.
int32_t EntreeDeMesure(PartitionHandle score, int32_t bar);
// First item of the kind on the page; null when none.
ItemMiseEnPage* TrouveItemEntreeMiseEnPage(PartitionHandle score, int32_t page, uint32_t kind);
// The line of the staff in that item; null when none.
LignePorteeMiseEnPage* TrouveLignePorteeMiseEnPage(PartitionHandle score, int32_t page, int32_t item,
                                                   int16_t staff);
// Display area of the first item of the kind on page `number` (1-based); false and an empty
// rectangle when there is none.
bool GetRectItemPage(PartitionHandle score, int32_t number, uint32_t kind, Rect* out);
// Deep copy of a page-layout table; null stays null, null when memory runs out.
Handle DupliqueMiseEnPage(Handle table);
// Frees a page-layout table and everything it owns.
void LibereTableMiseEnPage(Handle table);
// Frees the score's layout and its view measure tables (kinds 1 to 3).
void LibereMiseEnPage(PartitionHandle score);
void InitItemMiseEnPage(ItemMiseEnPage* item);
// The paper of the layout that runs: pages appended with SwapLeftRightMargin take their area on it.
void SetPapierMiseEnPage(const InfoPapier* paper);
// Back to the start state (A4 at 72 dpi, no received items).
void ResetMiseEnPage();

// Graphic-object items placed since the last VideItemsMiseEnPageRecus, in placing order, with
// their page: the page-object lookups read them.
int32_t GetNbItemsMiseEnPageRecus();
const ItemMiseEnPage* GetItemMiseEnPageRecu(int32_t i, int32_t* entry, bool* atFront);
void VideItemsMiseEnPageRecus();

// Sets the per-bar setting of the code ('H' 72 the distance above, 'G' 71 the left indent,
// 'D' 68 the right indent) for the bars of system `item` of page `page` (layout indexes)
// through SetLocalMetricForSelection on that line. False when there is no such system or staff.
bool ChangeReglageMesures(PartitionHandle score, int16_t staff, int32_t page, int32_t item, int16_t code,
                          int32_t value);
