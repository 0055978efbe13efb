// Styled edit fields in user items of dialogs, kept in one table so that they are found by
// (dialog, item) and cycled with Tab. Item 0 or below names the dialog's active field.
#pragma once

#include <cstdint>

#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/text/IxelTextEdit.h"

struct TextStyleRecord;

struct StyleChampTexte {
  int32_t police;
  int16_t taille;
};

// One field of the table ('tsty').
struct ChampTexteStyle {
  uint8_t actif;
  int16_t numero;
  DialogPtr dialog;
  int16_t item;
  TEHandle te;
  uint8_t option;
  uint8_t valide;
  uint8_t palette;
  uint8_t jointures;  // Shift+Space types "^", Shift+"-" types "="
};
static_assert(sizeof(ChampTexteStyle) == 40);

void CreeTexteStyleItem(DialogPtr dialog, int16_t item, const char* text, const StyleChampTexte* style,
                        uint8_t option, bool utf8, bool palette, int16_t motA, int32_t motB);
void CreeTexteStyleItemVide(DialogPtr dialog, int16_t item, int16_t motA, int32_t motB);
void CreeTexteStyleItemNombre(DialogPtr dialog, int16_t item, int32_t value);
void CreeTexteStyleItemFloat(DialogPtr dialog, int16_t item, float value);
void ActiveTexteStyleItem(DialogPtr dialog, int16_t item);
void ActiveChampTexteStyle(DialogPtr dialog, TEHandle te);
// No field of the dialog takes the keys until one is activated again.
void DesactiveChampsTexteStyle(DialogPtr dialog);
void SelectTexteStyleItem(DialogPtr dialog, int16_t item);
void ValideTexteStyleItem(DialogPtr dialog, int16_t item, bool enabled);
// The field types the lyrics' joins: Shift+Space "^", Shift with the "-" key "=".
void DefJointuresTexteStyleItem(DialogPtr dialog, int16_t item, bool on);
TEHandle TrouveTexteStyleItem(DialogPtr dialog, int16_t item);
TEHandle GetTexteStyleActif(DialogPtr dialog);
int32_t NbChampsTexteStyle();
// The field's item number at index (0-based) of the table, -1 past the end.
int16_t GetItemChampTexteStyle(int32_t index);

void SetTexteStyleItem(DialogPtr dialog, int16_t item, const char* text);
void SetTexteStyleItemStyle(DialogPtr dialog, int16_t item, const char* text, const StyleChampTexte* style);
void SetValTexteStyleItem(DialogPtr dialog, int16_t item, int32_t value);
void SetFloatTexteStyleItem(DialogPtr dialog, int16_t item, float value);
// At most length-1 bytes of the raw text, the destination cleared first.
// The field's styled text as the edit record gives it (GetStyledTextOfEdit with size and
// style), at most size bytes copied; the destination is cleared first.
void GetTexteStyleItem(DialogPtr dialog, int16_t item, char* out, int32_t size, TextStyleRecord* style);
void GetTexteStyleItemBrut(DialogPtr dialog, int16_t item, char* out, int32_t length);
void GetTexteStyleItem255(DialogPtr dialog, int16_t item, char* out);
int32_t GetValTexteStyleItem(DialogPtr dialog, int16_t item);
float GetFloatTexteStyleItem(DialogPtr dialog, int16_t item);

// True when the event was taken; item receives the field's item number.
// Command-B, I, U toggle the face bit on the selection, Command-+ and - step its size by one.
void BasculeStyleSelection(TEHandle te, uint8_t face);
void AjouteTailleSelection(TEHandle te, int16_t step);
bool GereEvenementTexteStyle(DialogPtr dialog, int16_t* item, EventRecord* event);
void DessineChampTexteStyle(DialogPtr dialog, int16_t item);
void LibereTextesStyleDialogue(DialogPtr dialog);
// The field of a user item follows the item's new rectangle.
void DeplaceChampTexteStyle(DialogPtr dialog, int16_t item, const Rect* rect);

// The floating text-style palette that editors share (installed by the palettes; without
// them it is never taken and takes no event).
// Takes the palette for an editor (the users are counted); true for the first user.
bool OuvrePaletteStylesTexte(WindowPtr reference, bool spacingButtons);
// Releases it; the last release closes it.
void FermePaletteStylesTexte();
// Shows a style: mask bits 0x01 font, 0x02 face, 0x04 size, 0x08 colour, 0x10 size step,
// 0x40 line spacing.
void UpdateTextStylePalette(const TextStyle* style, int16_t mask);
// The style shown, the mask of the parts the user set last and the line spacing (each may
// be null).
void GetStylePaletteTexte(TextStyle* style, int16_t* mask, int16_t* lineSpacing);
// Moves the palette off a rectangle (global coordinates) when it covers it.
void EcartePaletteStylesTexte(const Rect* rect, bool preferBelow);
// An event of a modal editor handed to the palette; true when it took a click.
bool GereEvenementPaletteStylesTexte(EventRecord* event);
// The style the palette last applied to a field of the dialog, with its mask; false when
// none since the last call (the record is cleared on reading).
bool PrendStylePaletteApplique(DialogPtr dialog, TextStyle* style, int16_t* mask);
