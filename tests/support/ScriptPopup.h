// Popup menus in tests: a script that records the items of the popup ("+" enabled, "*"
// checked) and answers with a chosen item (SetPopUpMenuScript(RepondPopup, &script)).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/menus/IxelMenus.h"

namespace testsupport {

struct ScriptPopup {
  int16_t answer = 0;
  std::vector<std::string> items;
};

inline int16_t RepondPopup(MenuRef menu, void* user) {
  auto* s = static_cast<ScriptPopup*>(user);
  s->items.clear();
  for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
    char text[256];
    GetMenuItemText(menu, i, text, sizeof text);
    std::string t = text;
    if (IsMenuItemEnabled(menu, i)) t += "+";
    if (IsItemChecked(menu, i)) t += "*";
    s->items.push_back(t);
  }
  return s->answer;
}

}  // namespace testsupport
