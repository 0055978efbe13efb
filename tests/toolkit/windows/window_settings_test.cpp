#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindowSettings.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

int gFrameDraws = 0;
int16_t CountFrameDraws(int16_t variation, WindowPtr w, int16_t message, int32_t param) {
  if (message == 0) gFrameDraws++;
  return StandardWindowDefProc(variation, w, message, param);
}

WindowPtr MakeWindow(Boolean closeBox) {
  Rect bounds{0, 0, 100, 100};
  WindowPtr w = NewWindow(nullptr, &bounds, nullptr, true, 0, reinterpret_cast<WindowPtr>(-1),
                          closeBox, 0);
  w->defProc = CountFrameDraws;
  return w;
}

void AddBytes(ResType type, int16_t id, std::vector<unsigned char> bytes) {
  Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
  if (!bytes.empty()) memcpy(*h, bytes.data(), bytes.size());
  AddResource(h, type, id, "");
}

std::vector<WindowPtr> WindowList() {
  std::vector<WindowPtr> list;
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow) list.push_back(w);
  return list;
}

}  // namespace

TEST(WindowSettings, DefaultsWithoutResources) {
  struct {
    Boolean closeBox;
    int32_t appearance;
  } cases[] = {{true, kWindowFlag40}, {false, 0}};
  for (auto c : cases) {
    WindowPtr w = MakeWindow(c.closeBox);
    w->trackState = 0xFF;
    gFrameDraws = 0;
    LoadWindowThemeIds(w, 1000);
    LoadWindowFlags(w, 1000);
    EXPECT_EQ(w->windowMenuID, kNoThemeIconId);
    EXPECT_EQ(w->titleIconID, kNoThemeColorId);
    EXPECT_EQ(static_cast<int32_t>(w->frameFlags & kWindowFlag40), c.appearance);
    EXPECT_EQ(w->trackState, 0xFF & ~kWindowFlag40);
    EXPECT_EQ(gFrameDraws, 2);  // after the colour id and after the flags
    DisposeWindow(w);
  }
}

TEST(WindowSettings, ValuesFromResources) {
  testsupport::TempFolder folder;
  std::string path = folder.Sub("settings.rsr");
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  int16_t ref = OpenResFile(path.c_str());
  ASSERT_GT(ref, 0);
  AddBytes(FourCC("wicn"), 200, {0x01, 0x02});
  AddBytes(FourCC("wcic"), 200, {0xFF, 0xFE});
  AddBytes(FourCC("wwnd"), 200, {1, 0, 1});
  AddBytes(FourCC("wwnd"), 201, {0, 9, 1});
  AddBytes(FourCC("wwnd"), 202, {1});     // too short for byte 2
  AddBytes(FourCC("wicn"), 202, {0x05});  // too short for an i16: absent

  WindowPtr w = MakeWindow(false);
  LoadWindowThemeIds(w, 200);
  EXPECT_EQ(w->windowMenuID, 0x0102);
  EXPECT_EQ(w->titleIconID, -2);
  struct {
    int16_t id;
    int32_t appearance;
    uint8_t frame;
  } flags[] = {{200, kWindowFlag40, kWindowFlag40}, {201, 0, kWindowFlag40}, {202, kWindowFlag40, 0}};
  for (auto f : flags) {
    LoadWindowFlags(w, f.id);
    EXPECT_EQ(static_cast<int32_t>(w->frameFlags & kWindowFlag40), f.appearance) << f.id;
    EXPECT_EQ(w->trackState & kWindowFlag40, f.frame) << f.id;
  }
  LoadWindowThemeIds(w, 202);
  EXPECT_EQ(w->windowMenuID, kNoThemeIconId);
  DisposeWindow(w);
  CloseResFile(ref);
}

TEST(WindowSettings, SettersAndZoom) {
  WindowPtr w = MakeWindow(true);
  gFrameDraws = 0;
  SetWindowThemeIconId(w, 7);
  SetWindowThemeColorId(w, 8);
  SetWindowFlags40(w, true, true);
  EXPECT_EQ(w->windowMenuID, 7);
  EXPECT_EQ(w->titleIconID, 8);
  EXPECT_EQ(static_cast<int32_t>(w->frameFlags & kWindowFlag40), kWindowFlag40);
  EXPECT_EQ(w->trackState, kWindowFlag40);
  SetWindowFlags40(w, false, false);
  EXPECT_EQ((w->frameFlags | w->trackState) & kWindowFlag40, 0u);
  EXPECT_EQ(gFrameDraws, 3);

  UnzoomIfZoomed(w);
  EXPECT_EQ(w->frameFlags & kFrameZoomed, 0u);
  ZoomIfNotZoomed(w);
  ZoomIfNotZoomed(w);
  EXPECT_EQ(w->frameFlags & kFrameZoomed, kFrameZoomed);
  UnzoomIfZoomed(w);
  EXPECT_EQ(w->frameFlags & kFrameZoomed, 0u);
  DisposeWindow(w);
}

TEST(MenuWindows, StayOutOfTheWindowList) {
  WindowPtr back = MakeWindow(true);
  WindowPtr front = MakeWindow(true);
  std::vector<WindowPtr> before = WindowList();
  PortRecord port{};
  SetPort(&port);

  Rect bounds{10, 10, 50, 80};
  WindowPtr menu1 = NewMenuWindow(&bounds, nullptr, 10);
  WindowPtr menu2 = NewMenuWindow(&bounds, nullptr, 12);
  ASSERT_NE(menu1, nullptr);
  ASSERT_NE(menu2, nullptr);
  EXPECT_EQ(WindowList(), before);
  EXPECT_EQ(FirstMenuWindow(), menu2);  // newest first
  EXPECT_EQ(menu2->nextWindow, menu1);
  EXPECT_EQ(menu1->windowClass, 10);
  EXPECT_FALSE(menu1->goAwayFlag);
  EXPECT_EQ(menu1->procID, 6);
  EXPECT_EQ(menu1->port.portRect.right, 70);
  EXPECT_EQ(menu1->port.globalOrigin.h, 10);
  GrafPtr current;
  GetPort(&current);
  EXPECT_EQ(current, &port);  // the caller's port is back

  DisposeMenuWindow(menu2);
  EXPECT_EQ(FirstMenuWindow(), menu1);
  DisposeMenuWindow(menu1);
  DisposeMenuWindow(nullptr);
  EXPECT_EQ(FirstMenuWindow(), nullptr);
  EXPECT_EQ(WindowList(), before);
  DisposeWindow(front);
  DisposeWindow(back);
}

TEST(WindowSettings, DrawerParent) {
  WindowPtr parent = MakeWindow(true);
  WindowPtr drawer = MakeWindow(false);
  Collection properties = drawer->properties;
  drawer->properties = nullptr;
  EXPECT_EQ(GetDrawerParent(drawer), nullptr);  // no properties
  drawer->properties = properties;
  EXPECT_EQ(GetDrawerParent(drawer), nullptr);  // no item
  ASSERT_EQ(AddCollectionItem(drawer->properties, FourCC("drwr"), FourCC("fthr"),
                              sizeof parent, &parent),
            noErr);
  EXPECT_EQ(GetDrawerParent(drawer), parent);
  EXPECT_EQ(GetDrawerParent(nullptr), nullptr);
  DisposeWindow(drawer);
  DisposeWindow(parent);
}
