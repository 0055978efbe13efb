#include "toolkit/carbon/IxelCarbonHelpers.h"

#include "toolkit/controls/IxelControls.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelWindows.h"

namespace {
constexpr int16_t kSubmenuKey = 27;
constexpr OSType kTypeAndIDTag = 0x77746964;  // 'wtid'
}  // namespace

OSErr CreateValueControl(IxelWindowRecord* window, const Rect* bounds, int32_t value, int32_t minimum,
                         int32_t maximum, Boolean, ControlHandle* out) {
  ControlHandle c = NewControl(window, bounds, "", true, value, minimum, maximum, kProgressBarProc, 0);
  if (out) *out = c;
  return noErr;
}

OSErr CreateUserPaneControl(IxelWindowRecord* window, const Rect* bounds, uint32_t features, ControlHandle* out) {
  ControlHandle c = NewControl(window, bounds, "", true, 0, 0, 0, kUserPaneProc, 0);
  if (c) AddCollectionItem((*c)->properties, FourCC("cfea"), 0, sizeof features, &features);
  if (out) *out = c;
  return noErr;
}

int16_t SetControlCollectionItem(Collection collection, OSType tag, int32_t id, int32_t size, const void* data) {
  return static_cast<int16_t>(AddCollectionItem(collection, tag, id, size, data));
}

OSErr SetMenuItemHierarchicalID(MenuRecord* menu, int16_t item, int16_t id) {
  MenuItemRecord* it = GetMenuItemRecord(menu, item);
  if (!it) return paramErr;
  it->itemSubmenuID = id;
  return noErr;
}

OSErr GetMenuItemHierarchicalID(MenuRecord* menu, int16_t item, int16_t* id) {
  MenuItemRecord* it = GetMenuItemRecord(menu, item);
  if (!it) return paramErr;
  if (id) *id = (it->itemSubmenuID == 0 && it->itemCmd == kSubmenuKey) ? it->itemMark : it->itemSubmenuID;
  return noErr;
}

OSErr GetWindowTypeAndID(IxelWindowRecord* window, WindowTypeAndID* out) {
  if (!out) return paramErr;
  *out = WindowTypeAndID{0, 0};
  int32_t size = sizeof *out;
  if (window) GetCollectionItem(window->windowProperties, kTypeAndIDTag, 0, &size, out);
  return noErr;
}

OSErr SetWindowTypeAndID(IxelWindowRecord* window, const WindowTypeAndID* pair) {
  if (window && pair) AddCollectionItem(window->windowProperties, kTypeAndIDTag, 0, sizeof *pair, pair);
  return noErr;
}
