// Slider controls ('POTA' resources: a theme track with a title, range labels and a value
// text) and the knob values of dialog items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/utils/BaseItemsDialogue.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/themes/IxelThemeControls.h"

// ---- Dialog items ---------------------------------------------------------------------

// Puts control in the dialog item's place; the item's former control is disposed of.
OSErr RemplaceControleItem(DialogPtr dialog, int16_t item, ControlHandle control);

// A knob of the given value and range in the dialog item: a slider when the item's text names
// a 'POTA', else the item's own control keeps the value.
void CreePotardItemBornes(DialogPtr dialog, int16_t item, int32_t value, int32_t minimum, int32_t maximum);
// The routine called while the knob moves.
void SetActionItem(DialogPtr dialog, int16_t item, DialogItemProc action);
// The slider's value (GetShortPotard of the control); the plain value of an item control
// that is no slider; 0 and a report when the item holds no control.
int16_t GetShortPotardItem(DialogPtr dialog, int16_t item);
// Turns a knob as the user would: the value is kept in range and the action runs.
void TournePotard(DialogPtr dialog, int16_t item, int32_t value);

// ---- 'POTA' resources -------------------------------------------------------------------

enum : uint8_t {
  kPotardValeur = 0x80,     // value text shown
  kPotardBornes = 0x20,     // range labels shown
  kPotardMilliemes = 0x10,  // value in thousandths
  kPotardNombres = 0x08,    // labels are numbers
};

// Strings stay in the resource's encoding (MacRoman).
struct PotardRessource {
  std::string title;
  int16_t minimum = 0;
  int16_t maximum = 0;
  uint8_t flags = 0;
  std::vector<std::string> labels;
};
// False when the bytes end before the fields they announce.
bool LitRessourcePotard(const uint8_t* bytes, int64_t size, PotardRessource* out);

// Value-text procedure of a slider made with one: (control, buffer of 256 bytes).
typedef void (*PotardFormatProc)(ControlHandle control, char* buffer);

// ---- Slider controls ----------------------------------------------------------------------

// A slider from 'POTA' potaId in window, not shown yet; its reference is 'POTA', or the
// value-text procedure when one is given. Null when the resource is missing.
ControlHandle NouveauPotard(WindowPtr window, const Rect* bounds, int32_t value, int16_t potaId,
                            PotardFormatProc format);
int32_t DefinitionPotard(int16_t variation, ControlHandle control, int16_t message, intptr_t param);
// The creation properties of a definition-501 control; the first failing code.
OSErr ConversionProprietesControle(ControlHandle control);
// The same without the title ('titl'), as the numbered scroll bars keep them.
OSErr ProprietesCreationSansTitre(ControlHandle control);

bool IsPotard(ControlHandle control);
// A slider's action (SetControlAction, toolkit/carbon) is called with (control, 0) after each
// change the user makes.
void DeplacePotard(ControlHandle control, int16_t h, int16_t v);
// The theme track record of the slider; true for a horizontal one.
bool RemplitPisteThemePotard(ControlHandle control, ThemeTrackDrawInfo* track);
bool PotardAfficheBulle(ControlHandle control);

// The value text for the flags of mask into buffer (256 bytes); false when empty.
bool TexteValeurPotard(ControlHandle control, uint8_t mask, char* buffer);
// The value text's rectangle; the resource's value-text flag.
bool RectValeurPotard(ControlHandle control, Rect* out);
void DessineTextesPotard(ControlHandle control);
void DessinePotard(ControlHandle control);
// Font number and size of the texts of sliders and knobs (theme font 5 at 10/11).
void PoliceTextesControle(int16_t* font, int16_t* size);
// That font made current, bold when asked (never with interface language 5), black or
// white in dark mode.
void UtilisePoliceTextesControle(bool bold);
// MacRoman text on one line in r, its baseline one ascent below the top (just 0 left,
// 1 centre, -1 right).
void DessineTexteControle(const std::string& text, const Rect& r, int16_t just);

// The slider's value, or with numeric labels the number of the nearest label; 0 and a
// report for a control that is not a 'POTA' slider.
int16_t GetShortPotard(ControlHandle control);
float GetFloatPotard(ControlHandle control);
void SetFloatPotard(ControlHandle control, float value);

// ---- Sliders in dialog items --------------------------------------------------------------

// The dialog item replaced by a shown slider from 'POTA' potaId; null when it is missing.
ControlHandle CreePotard(DialogPtr dialog, int16_t item, int32_t value, int16_t potaId);
// The same with a value-text procedure as reference; not shown.
ControlHandle CreePotardFormat(DialogPtr dialog, int16_t item, int32_t value, int16_t potaId,
                               PotardFormatProc format);
// The 'POTA' id read from the item's text.
ControlHandle CreePotardItem(DialogPtr dialog, int16_t item, int32_t value);
ControlHandle CreePotardItemFormat(DialogPtr dialog, int16_t item, int32_t value, ControlActionProc action,
                                   PotardFormatProc format);
// From 'POTA' 1000, range and value in thousandths.
ControlHandle CreePotardItemFloat(DialogPtr dialog, int16_t item, float value, float minimum, float maximum);
float GetFloatPotardItem(DialogPtr dialog, int16_t item);
void SetFloatPotardItem(DialogPtr dialog, int16_t item, float value);

// Value and range of whatever control the item holds.
void SetControlValueOfItem(DialogPtr dialog, int16_t item, int16_t value);
int32_t GetControlMinOfItem(DialogPtr dialog, int16_t item);
void SetControlMinOfItem(DialogPtr dialog, int16_t item, int16_t value);
int32_t GetControlMaxOfItem(DialogPtr dialog, int16_t item);
void SetControlMaxOfItem(DialogPtr dialog, int16_t item, int16_t value);
// The same, nothing when the item holds no control.
void SetMaxControleItem(DialogPtr dialog, int16_t item, int32_t maximum);
void SetValeurControleItem(DialogPtr dialog, int16_t item, int32_t value);
// A shown progress bar in place of the item; null when it cannot be made.
ControlHandle CreeBarreProgressionItem(DialogPtr dialog, int16_t item);
void SupprimeControleItem(DialogPtr dialog, int16_t item);
