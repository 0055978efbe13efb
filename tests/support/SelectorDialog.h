// A file selector dialog for tests and benchmarks of the selector's views: user items 1 to
// 15 (the list, the sidebar and the path bar where given, the others small), the list's
// vertical and horizontal scroll bars as items 16 and 17, made the state's window.
#pragma once

#include <cstring>
#include <vector>

#include "dialogs/selector/FileSelector.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"

namespace testsupport {

inline DialogPtr NewSelectorTestDialog(SelectorState* state, const Rect& bounds, bool visible, const Rect& list,
                                       const Rect& sidebar = Rect{0, 0, 4, 4}, const Rect& pathBar = Rect{0, 0, 4, 4}) {
  std::vector<uint8_t> ditl = {0, 14};
  for (int i = 1; i <= 15; ++i) {
    const Rect r = i == kSelectorItemList      ? list
                   : i == kSelectorItemSidebar ? sidebar
                   : i == kSelectorItemPath    ? pathBar
                                               : Rect{0, 0, 4, 4};
    ditl.insert(ditl.end(), 4, 0);
    for (int16_t v : {r.top, r.left, r.bottom, r.right}) {
      ditl.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
      ditl.push_back(static_cast<uint8_t>(v));
    }
    ditl.push_back(kUserDialogItem);
    ditl.push_back(0);
  }
  Handle h = IxelNewHandle(static_cast<int32_t>(ditl.size()), FourCC("test"));
  std::memcpy(*h, ditl.data(), ditl.size());
  DialogPtr dialog = NewDialog(nullptr, &bounds, "", visible, 5, kInFront, false, nullptr, h);
  if (!dialog) return nullptr;
  const Rect bars[] = {{list.top, list.right, list.bottom, static_cast<int16_t>(list.right + 16)},
                       {list.bottom, list.left, static_cast<int16_t>(list.bottom + 16), list.right}};
  for (const Rect& r : bars) {
    ControlHandle bar = NewControl(&dialog->window, &r, "", true, 0, 0, 0, kScrollBarProc, 0);
    if (bar) InsertDialogItem(dialog, CountDialogItems(dialog), kResourceControlDialogItem, bar, &r);
  }
  if (state) state->window = dialog;
  return dialog;
}

}  // namespace testsupport
