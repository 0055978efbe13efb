// Rotary knobs ('ROTA' resources): a user-pane control turned through 270 degrees, drawn
// from a shared knob image with a pointer, an optional on/off switch, its value, range
// labels and title; the angle mapping is shared with the palettes' own knobs.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/controls/IxelControls.h"

struct RotatifRessource {
  std::string title;
  int16_t minimum = 0;
  int16_t maximum = 0;
  uint8_t flags = 0;  // 0x20 switch, 0x80 range labels
  std::string minLabel;
  std::string maxLabel;
};
enum : uint8_t { kRotatifInterrupteur = 0x20, kRotatifBornes = 0x80 };
// False when the bytes end before the fields.
bool LitRessourceRotatif(const uint8_t* bytes, int64_t size, RotatifRessource* out);

// Knob, switch box (empty without a switch), label line and title rectangle of bounds.
void CalculeZonesRotatif(const Rect* bounds, bool hasSwitch, Rect* knob, Rect* switchBox, Rect* labels,
                         Rect* title);
// The position 0..10000 of point on a knob with a dead zone of deadZone degrees centred at
// the bottom; quadrant 0..3 clockwise from the bottom.
int32_t AngleSourisRotatif(const Rect* knob, Point point, float deadZone, int16_t* quadrant);

// A knob in window (not shown yet); labels and title are MacRoman. Null when the user
// pane cannot be made.
ControlHandle NouveauRotatif(WindowPtr window, const Rect* bounds, int32_t value, const char* title,
                             int32_t minimum, int32_t maximum, bool hasSwitch, bool hasLabels, const char* minLabel,
                             const char* maxLabel);
// From 'ROTA' rotaId; null when the resource is missing.
ControlHandle NouveauRotatifRessource(WindowPtr window, const Rect* bounds, int32_t value, int16_t rotaId);

bool IsRotatif(ControlHandle control);
// Called with (control, 0) after each change the user makes.
void SetActionRotatif(ControlHandle control, ControlActionProc proc);
void DeplaceRotatif(ControlHandle control, int16_t h, int16_t v);
bool RotatifAfficheBulle(ControlHandle control);
// True for a knob without a switch or with its switch on.
bool GetActiviteRotatifControle(ControlHandle control);
void SetActiviteRotatifControle(ControlHandle control, bool on);
void SetTitreRotatif(ControlHandle control, const char* text);

// The 'draw' and 'trak' procedures of a knob.
void DessineRotatif(ControlHandle control, int16_t part);
int16_t SuitRotatif(ControlHandle control, Point where, ControlActionProc action);

// The shared knob image: made once (from the hand-drawn disc or picture 140), freed on
// a theme change.
void PrepareImagesRotatifs();
void LibereImagesRotatifs();
// The knob image with its pointer at value in rect of the current port.
void DessineImageRotatif(const Rect* rect, int32_t value, int32_t minimum, int32_t maximum, bool active);
// Follows the mouse on a knob of rect without a control, calling back each new value;
// true when the last value differs from the one of the first mouse point.
typedef void (*RotatifRappel)(void* context, int32_t value);
bool SuitSourisRotatif(const Rect* rect, int32_t minimum, int32_t maximum, void* context, RotatifRappel callback);
