// Temporary popup menus: built on the spot, tracked once and thrown away.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "toolkit/menus/IxelMenus.h"

MenuRef NewPopupTemp(const Rect* anchor, int16_t id);
// The chosen item, 0 for none.
int16_t TrackPopupTemp(MenuRef menu, int16_t item);
void DisposePopupTemp(MenuRef menu);
int16_t GetMenuChoixPopup();
bool EstItemPopupActif(MenuRef menu, int16_t n);
void DesactiveItemMenu(MenuRef menu, int16_t n);
void DesactiveDernierItemMenu(MenuRef menu);
