// Clicks on a score window's own controls: the scroll bars of its panes and the navigation
// strip (its command buttons, the page and bar popups and their number fields).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindows.h"
#include "workspace/Workspace.h"

// A click (local point) on the pane's navigation strip.
void CliqueBarreNavigation(DocumentPartition* doc, Point point);
// The (menu, item) pairs, ended by a non-positive menu, as a popup at the global point; the
// chosen one runs as a menu command.
void PopupCommandesMenu(Point where, const ItemMenu* table);
// The number typed in place over rect (the current port's coordinates), limited to
// minimum .. maximum; initial after Escape or an empty field.
int32_t SaisieNombreEnPlace(const Rect* rect, int32_t initial, int32_t minimum, int32_t maximum);
// A click in a score window on a pane's scroll bar or strip: tracked there (true: handled).
bool ClicControlesDocument(WindowPtr window, const EventRecord* event);
