// The commands of the measure and zoom submenus: going to a measure, zooming by a fixed
// factor or to fit the page, and inserting one measure of a chosen length (dialog 1148).
#pragma once

#include "engine/score/MesureRecord.h"

#include <cstdint>

// Zoom factors of items 1 to 12 of menu 134 (index 0 stands before item 1).
constexpr int16_t kNbFacteursZoomMenu = 13;
extern const float kFacteursZoomMenu[kNbFacteursZoomMenu];

// Installs the one-number dialog (1009 through AskShortValueText) as the engine's AskShortValue.
void InstalleDialogueNombre();

// Asks a measure number and shows that measure (a number past the last goes to the last).
void AllerAMesure(DocumentPartition* doc);
// Menu 134: items 1 to 12 zoom by their factor around the centre of the score area, 14 fits
// the whole page, 15 the page width.
void CommandeMenuZoom(DocumentPartition* doc, int16_t item);
// Sets the zoom (72 = 100 %) keeping the score point under the window point (h, v) in place.
void SetZoomAutourPoint(DocumentPartition* doc, int16_t zoom, int16_t h, int16_t v);
// The hand: while the button is down the score under the start point (packed h << 16 | v)
// follows the mouse; outside the score area the view scrolls by itself.
void DefileAvecMain(DocumentPartition* doc, int32_t start);
// Fits the first page into the score area: its width, or with fitBoth the smaller of width and
// height, the factor kept within low and high percent.
void AjusteZoomFenetre(DocumentPartition* doc, bool fitBoth, int16_t low, int16_t high);

// A measure's length in ticks: its actual pair when both are set, else the displayed pair.
int32_t LongueurSignature(const SignatureMesure& signature);
// The lengths offered for a measure of length L (L first when offered); their count.
constexpr int32_t kMaxLongueursMesure = 24;
int32_t ListeLongueursMesure(int32_t L, bool offerMeasureLength, int32_t* out);
// The signature of a measure of `length` ticks from the current one: its denominator,
// doubled up to 32 until it divides the length.
SignatureMesure SignaturePourLongueur(const SignatureMesure& current, int32_t length);
// The length as a note value ("3/16", with its name when it has one).
void TexteLongueurMesure(int32_t length, char* out, int32_t size);

// Dialog 1148: the measure (in and out; null hides the measure field and uses measure 0) and
// the length chosen; length gets the measure's own length at once. True on OK.
bool DialogueMesureAInserer(DocumentPartition* doc, int16_t* index, int32_t* length, bool offerMeasureLength);
// Inserts one measure of `length` ticks before measure index on every staff; the following
// measures keep their own signature.
void InsereMesuresSignature(DocumentPartition* doc, int16_t index, int32_t length);
// Menu 128 item 7: the dialog, then the insertion as one undo step; true when inserted.
bool CommandeInsereMesures(DocumentPartition* doc, int16_t index);
// One measure at the end; the cursor goes to its start.
void AjouteMesureFin(DocumentPartition* doc);
