// Dialog items drawn as theme buttons with a standard title, button faces with icons,
// the activity of control parts and the scroll bars of dialog items.
#pragma once

#include <cstdint>

#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"

// Button-drawn item kinds: 0 push button (label font 105), 1 small (108), 3 mini (109).
// Any other kind draws nothing.
void DessineTitreControleTheme(DialogPtr dialog, const Rect* rect, const char* utf8, bool pressed, bool disabled,
                               int16_t kind);
// The item as a theme button titled with message 12; disabled with the item.
void SetItemTitleFromStr(DialogPtr dialog, int16_t item, bool pressed, int16_t kind);
// Installs a drawing procedure showing the item as a button of kind 0, 1 or 3.
void SetItemStdCallback(DialogPtr dialog, int16_t item, int16_t kind);
// A button face (theme bevel button, or icons 131 and 132 under the mouse).
void DessineBoutonIcone(const Rect* rect, bool pressed);

// The 'enab' activity of a control part; a null control counts as active.
bool IsPartieActive(ControlHandle control, int16_t part);
void SetPartieActive(ControlHandle control, int16_t part, bool on);

// A plain scroll bar has the reference value 'Scro'.
bool IsScrollBar(ControlHandle control);
int16_t TrackControlItem(ControlHandle control, Point point, ControlActionProc action);

// Numbered scroll bars (definition 500): the thumb of a horizontal bar is a button
// showing value + 1 (reference -1), a procedure's text, or the theme's own thumb
// (reference -2). Reference 0 is taken as -1; action, when given, gets (control, 129)
// after each change of a thumb drag.
typedef void (*BarreTexteProc)(ControlHandle control, char* buffer);  // 256 bytes
ControlHandle NouvelleBarreNumerotee(WindowPtr window, const Rect* bounds, int32_t value, int32_t minimum,
                                     int32_t maximum, int64_t reference, ControlActionProc action);
int32_t DefinitionBarreNumerotee(int16_t variation, ControlHandle control, int16_t message, intptr_t param);
// The thumb of the value and its text; false when the bar shows none.
bool PouceBarreNumerotee(ControlHandle control, Rect* thumb, char* text);

// ---- Controls in dialog items ---------------------------------------------------------------

// The item replaced by a shown user pane drawing a group frame 2 pixels inside it.
void InstallItemDrawProc(DialogPtr dialog, int16_t item);
// CreeControleOnglets, the tab control of an item: engine/dialoghelpers/Onglets.h.
// The item replaced by a shown plain scroll bar ('Scro').
ControlHandle CreateScrollBarInItem(DialogPtr dialog, int16_t item, int32_t value, int32_t minimum,
                                    int32_t maximum);
// A mouse-down at point (local) in the dialog's controls: the thumb is dragged, arrows and
// page areas step by one at most every 10 ticks; item (> 0) is redrawn after each change.
void TraiteClicControle(DialogPtr dialog, int16_t item, Point point);
// The item replaced by a shown numbered scroll bar (see NouvelleBarreNumerotee).
ControlHandle CreateNumericField(DialogPtr dialog, int16_t item, int32_t value, int32_t minimum, int32_t maximum,
                                 int64_t reference, ControlActionProc action);
