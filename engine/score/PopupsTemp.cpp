/*
 * Builds a popup menu, tracks it at a remembered anchor and throws it away. The anchor, id and
 * item flags are shared by the whole file, so it serves one popup at a time, from NewPopupTemp to
 * DisposePopupTemp.
 */
#include "engine/score/PopupsTemp.h"

#include "toolkit/memory/IxelMemory.h"

namespace {
int16_t gPopupId = 0;
int16_t gMenuChoix = 0;
Rect gAncre = {};
uint8_t* gItemsActifs = nullptr;  // one byte per item, 'tboo'
constexpr int32_t kNbItemsActifs = 1024;
}  // namespace

MenuRef NewPopupTemp(const Rect* anchor, int16_t id) {
  if (anchor != nullptr) gAncre = *anchor;
  MenuRef menu = NewMenu(id, "");
  if (menu == nullptr) return nullptr;
  InsertMenu(menu, -1);
  gPopupId = id;
  SetMenuSystemFont(menu, 10);
  // Flags left by an earlier popup are released before their pointer is overwritten.
  IxelDisposePtr(reinterpret_cast<Ptr>(gItemsActifs));
  gItemsActifs = reinterpret_cast<uint8_t*>(IxelNewPtr(kNbItemsActifs, FourCC("tboo")));
  if (gItemsActifs != nullptr)
    for (int32_t i = 0; i < kNbItemsActifs; ++i) gItemsActifs[i] = 1;
  return menu;
}

int16_t TrackPopupTemp(MenuRef menu, int16_t item) {
  if (menu == nullptr) return 0;
  if (item > 0) CheckItem(menu, item, true);
  int32_t r = PopUpMenuSelect(menu, gAncre.top, gAncre.left, item > 0 ? item : 1);
  if (r <= 0) return 0;
  // High word the menu id, low word the item: 0x00800003 gives menu 128, item 3. With no choice,
  // gMenuChoix keeps its earlier value.
  gMenuChoix = static_cast<int16_t>(r >> 16);
  return static_cast<int16_t>(r & 0xFFFF);
}

void DisposePopupTemp(MenuRef menu) {
  DeleteMenu(gPopupId);
  DisposeMenu(menu);
  IxelDisposePtr(reinterpret_cast<Ptr>(gItemsActifs));
  gItemsActifs = nullptr;
}

int16_t GetMenuChoixPopup() { return gMenuChoix; }

bool EstItemPopupActif(MenuRef, int16_t n) {
  // Items count from 1, flags from 0: item 1024 reads the last byte.
  if (gItemsActifs == nullptr || n < 1 || n > kNbItemsActifs) return false;
  return gItemsActifs[n - 1] != 0;
}

void DesactiveItemMenu(MenuRef menu, int16_t n) {
  DisableMenuItem(menu, n);
  if (gItemsActifs != nullptr && n >= 1 && n <= kNbItemsActifs) gItemsActifs[n - 1] = 0;
}

void DesactiveDernierItemMenu(MenuRef menu) { DesactiveItemMenu(menu, CountMenuItems(menu)); }
