// Accessors of dialog items by number (from 1): values, states, texts and numbers, geometry,
// visibility, user items and frames, over the base that this header includes
// (engine/utils/BaseItemsDialogue.h). A wrong item kind is reported as "OstItems" error 1
// (value set), 2 (value read), 3 (highlight) or 4 (text read).
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "engine/utils/BaseItemsDialogue.h"

struct OptionCouleur;

constexpr int16_t kItemCacheLimite = 16000;  // a left edge from here on is a hidden item

// Values and states. Lists of items end with a negative number.
int16_t SetValItem(DialogPtr dialog, int16_t item, int32_t value);  // low 8 bits; 1, or 0 reported
void SetValItems(DialogPtr dialog, int32_t value, ...);
int32_t GetValItem(DialogPtr dialog, int16_t item);  // -1 reported for a non-control
// Flips the lowest bit of the value; the new value.
int32_t InverseValItem(DialogPtr dialog, int16_t item);
// Sets the radio item chosen on and the others of first..last off.
void SetRadioGroupe(DialogPtr dialog, int16_t first, int16_t last, int16_t chosen);
// The first item of first..last that is on; first when none.
int16_t GetRadioGroupe(DialogPtr dialog, int16_t first, int16_t last);
// Enables (active not 0) or dims one item; dimming an edit field makes it static text, and
// active 1 makes it editable again.
void ActiveItem(DialogPtr dialog, int16_t item, uint8_t active);
// The last named parameter of each list call is of a promoted type (va_start).
void ActiveItems(DialogPtr dialog, int32_t active, ...);
void ActiveItemsSerie(DialogPtr dialog, uint8_t active, int16_t first, int16_t last);  // last excluded
void HiliteItem(DialogPtr dialog, int16_t item, bool active);
bool IsItemActif(DialogPtr dialog, int16_t item);

// Texts (interface encoding unless stated) of at most 254 bytes; the getters are in
// engine/utils/BaseItemsDialogue.h.
int16_t SetTexteItem(DialogPtr dialog, int16_t item, const char* text);
int16_t SetTexteItemUTF(DialogPtr dialog, int16_t item, const char* utf8);
// Cut with "..." to the item's width.
void SetTexteItemCoupe(DialogPtr dialog, int16_t item, const char* text);
// The UTF-8 text set in the item, cut to the item's width in font 3 size 9: whole
// characters come off its end, "..." after them, until it fits.
void SetTexteItemUTFCoupe(DialogPtr dialog, int16_t item, const char* text);
// Items first+1..last pass their text up one item; item last receives text.
void DecaleTextesItems(DialogPtr dialog, int16_t first, int16_t last, const char* text);

// Numbers. Shown numbers use a decimal comma unless the program language is English; read
// numbers take a comma or a point.
void SetValTexteItem(DialogPtr dialog, int16_t item, int32_t value);  // "%d" of the 16-bit value
void SetValTexteItemLong(DialogPtr dialog, int16_t item, int32_t value);
void SetFloatTexteItem(DialogPtr dialog, int16_t item, float value);
// A pitch as its note name ("Max" for 127), and back: -1 for a text that names no note.
void SetNomNoteItem(DialogPtr dialog, int16_t item, int16_t pitch);
int16_t GetNomNoteItem(DialogPtr dialog, int16_t item);
float GetFloatTexteItem(DialogPtr dialog, int16_t item);
// Lengths in tenths of a millimetre, typed in centimetres or inches.
void SetLongueurItem(DialogPtr dialog, int16_t item, int16_t length);
int16_t GetLongueurItem(DialogPtr dialog, int16_t item);
void SelectTexteItem(DialogPtr dialog, int16_t item);

// Number texts shared with the styled fields: "%g" with the program's decimal separator,
// and a decimal number read with a comma or a point (0 for none).
void FormateFloatInterface(float value, char* out, size_t size);
float LitFloatInterface(const char* text);

// Geometry. Hidden items keep their place 16384 pixels to the right.
void SetRectItem(DialogPtr dialog, int16_t item, const Rect* rect);
// Moves the item, keeping its size, so that its top-left corner is (h, v); a negative h or v
// keeps the old left or top.
void DeplaceItem(DialogPtr dialog, int16_t item, int16_t h, int16_t v);
// A negative width or height keeps the old one.
void RetailleItem(DialogPtr dialog, int16_t item, int16_t width, int16_t height);
// Relative moves; hidden items stay where they are.
void DecaleItem(DialogPtr dialog, int16_t item, int16_t dh, int16_t dv);
void DecaleItems(DialogPtr dialog, int16_t dh, int32_t dv, ...);
void DecaleItemsPlage(DialogPtr dialog, int16_t dh, int16_t dv, int16_t first, int16_t last);
void AjusteLargeurItem(DialogPtr dialog, int16_t item, bool exact);
int16_t LargeurTexteItem(DialogPtr dialog, int16_t item);
// Places the nearest static text left of the item, on its line, just before it.
void AligneEtiquetteItem(DialogPtr dialog, int16_t item);
// Entry 0 the window's port bounds, entries 1..n the item rectangles ('T219').
Handle SauveRectsItems(DialogPtr dialog);
Handle SauveRectsItemsDecales(DialogPtr dialog, int16_t newLeft);
int16_t BasItemsDialogue(DialogPtr dialog);

// Visibility and redraw.
// Shows or hides an item (a hidden item's left edge is moved beyond 15999).
void MontreItem(DialogPtr dialog, int16_t item, bool show);
void MontreItems(DialogPtr dialog, int32_t show, ...);
void MontreItemsPlage(DialogPtr dialog, bool show, int16_t first, int16_t last);  // last excluded
bool IsItemVisible(DialogPtr dialog, int16_t item);
void InvalItem(DialogPtr dialog, int16_t item);

// User items.
// Calls the toolkit's user-item hook for every user item that has a procedure.
void ParcourtUserItems(DialogPtr dialog);
void ProcItemVide(DialogPtr dialog, int16_t item);
void ProcItemLigne(DialogPtr dialog, int16_t item);
void ProcItemBouton(DialogPtr dialog, int16_t item);
void ProcItemGrowBox(DialogPtr dialog, int16_t item);

// Frames.
void DessineCadreCreux(const Rect* rect);
void DessineCadreCreuxItem(DialogPtr dialog, int16_t item);
void DessineCadreReliefItem(DialogPtr dialog, int16_t item);
// A grey-pattern frame around the item, then the item dimmed.
void DessineCadreGrisItem(DialogPtr dialog, int16_t item);
void GriseItem(DialogPtr dialog, int16_t item);
// The application's version, white bold, at the item's bottom right.
void DessineVersionItem(DialogPtr dialog, int16_t item);

// Colour swatches: the palette entry's colour (none for 0 or less), the option's colour.
void DessineCadreItem(DialogRecord* dialog, int16_t item, int16_t paletteEntry);
void DessineCadreItemCouleur(DialogRecord* dialog, int16_t item, const OptionCouleur* option);
// The item as a theme button with the text, pressed when active; as a popup button.
void DessineItemTheme(DialogPtr dialog, int16_t item, const char* text);
void DessineItemPopup(DialogPtr dialog, int16_t item, const char* text);

// The longest prefix that fits the item's width in the small interface font, followed by
// "..." when it had to be cut (out holds 256 bytes).
void TruncateTextToItem(DialogPtr dialog, int16_t item, const char* source, char* out);
int16_t SetItemTextTruncated(DialogPtr dialog, int16_t item, const char* text);
