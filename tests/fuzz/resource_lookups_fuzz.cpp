// The managers' lookups of resources by id: the input is a list of resources, each a type
// byte (an index into kTypes), an id byte (id 128 + byte % 4) and a 16-bit big-endian size
// followed by that many bytes (cut at the end of the input). They are added to a resource
// file, then every manager gets what it looks up there: windows ('WIND' with 'wctb' and
// 'wwnd'), dialogs ('DLOG' with its 'DITL' and 'dctb', item icons and pictures), controls
// ('CNTL'), menus and menu bars ('MENU', 'MBAR'), colour icons ('cicn'), pixel patterns
// ('ppat'), patterns ('PAT ', 'PAT#') and cursors ('CURS'); what they build is used and
// disposed, and the resources are removed again. Window and dialog rectangles are held to
// 400 x 300 here: a huge window only costs memory.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "toolkit/controls/IxelControls.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

const char* const kTypes[] = {"WIND", "wctb", "wwnd", "DLOG", "DITL", "dctb", "CNTL", "MENU",
                              "MBAR", "cicn", "ppat", "PAT ", "CURS", "ICON", "PICT", "PAT#"};
constexpr int kTypeCount = sizeof kTypes / sizeof kTypes[0];

OSType TypeOf(int index) {
  const char* t = kTypes[index];
  return static_cast<OSType>(static_cast<uint8_t>(t[0]) << 24 | static_cast<uint8_t>(t[1]) << 16 |
                             static_cast<uint8_t>(t[2]) << 8 | static_cast<uint8_t>(t[3]));
}

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void PutBe16(uint8_t* p, int32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

// Holds the rectangle at the front of a 'WIND' or 'DLOG' to 400 x 300.
void HoldRect(std::vector<uint8_t>& bytes) {
  if (bytes.size() < 8) return;
  const int16_t top = static_cast<int16_t>(Be16(&bytes[0])), left = static_cast<int16_t>(Be16(&bytes[2]));
  const int32_t h = static_cast<uint16_t>(Be16(&bytes[4]) - top) % 300;
  const int32_t w = static_cast<uint16_t>(Be16(&bytes[6]) - left) % 400;
  PutBe16(&bytes[4], static_cast<int16_t>(top + h));
  PutBe16(&bytes[6], static_cast<int16_t>(left + w));
}

void Windows(int16_t id) {
  if (WindowPtr w = GetNewWindow(id, nullptr, reinterpret_cast<WindowPtr>(-1))) {
    IxelSelectWindow(w);
    DisposeWindow(w);
  }
}

void Dialogs(int16_t id) {
  if (DialogPtr d = GetNewDialog(id, nullptr, reinterpret_cast<WindowPtr>(-1))) {
    const int16_t count = CountDialogItems(d);
    for (int16_t i = 1; i <= count; i++) {
      Rect r;
      GetDialogItemRect(d, i, &r);
    }
    UpdateDialog(d, nullptr);
    DisposeDialog(d);
  }
}

void Controls(int16_t id) {
  const Rect bounds{40, 40, 140, 240};
  WindowPtr window = NewWindow(nullptr, &bounds, "", true, 0, reinterpret_cast<WindowPtr>(-1), false, 0);
  if (window == nullptr) return;
  if (ControlHandle c = GetNewControl(id, window)) {
    ShowControl(c);
    Draw1Control(c);
    SetControlValue(c, 1);
    DisposeControl(c);
  }
  DisposeWindow(window);
}

void Menus(int16_t id) {
  if (MenuRef m = GetMenu(id)) {
    CountMenuItems(m);
    DisposeMenu(m);
  }
  if (Handle bar = GetNewMBar(id)) {
    SetMenuBar(bar);
    IxelDisposeHandle(bar);
    static const uint8_t kNone[2] = {0, 0};
    Handle empty = NewMBarFromBytes(kNone, 2);
    SetMenuBar(empty);
    IxelDisposeHandle(empty);
  }
}

void Pictures(PortRecord* port, int16_t id) {
  SetPort(port);
  const Rect r{0, 0, 32, 32};
  if (CIconHandle icon = GetCIcon(id)) {
    PlotCIcon(&r, icon);
    DisposeCIcon(icon);
  }
  if (PixPatHandle pp = GetPixPat(id)) {
    PenPixPat(pp);
    PaintRect(&r);
    PenNormal();
    DisposePixPat(pp);
  }
  if (Handle pattern = GetPattern(id); pattern != nullptr && *pattern != nullptr &&
                                      IxelGetHandleSize(pattern) >= 8) {
    FillRect(&r, reinterpret_cast<const uint8_t*>(*pattern));
  }
  uint8_t pattern[8] = {};
  GetIndPattern(pattern, id, 1);
  CursorRecord cursor;
  if (ReadCursorResource(id, &cursor)) SetCursor(&cursor);
  if (Handle h = GetCursor(id); h != nullptr && *h != nullptr &&
                                IxelGetHandleSize(h) >= static_cast<int32_t>(sizeof(CursorRecord))) {
    SetCursor(reinterpret_cast<const CursorRecord*>(*h));
  }
  InitCursor();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    InitMenus();
    InitDialogs();
    PortRecord* p = NewOffscreenPort(64, 64, 32, 1);
    SetPort(p);
    return p;
  }();
  // A resource file of each input's own: the map, closed at the end, takes with it the
  // entries whose data a manager detached.
  const std::string file = fuzzsupport::HomeFile("lookups.rsr");
  std::remove(file.c_str());
  CreateResFile(file.c_str());
  const int16_t ref = OpenResFile(file.c_str());
  FUZZ_CHECK(ref > 0);
  fuzzsupport::Input in{data, size};
  std::set<std::pair<int, int16_t>> added;
  while (in.size >= 4) {
    const int type = in.Byte() % kTypeCount;
    const int16_t id = static_cast<int16_t>(128 + in.Byte() % 4);
    size_t length = static_cast<size_t>(in.Byte()) << 8;
    length |= in.Byte();
    if (length > in.size) length = in.size;
    std::vector<uint8_t> bytes(in.data, in.data + length);
    in.data += length;
    in.size -= length;
    if (!added.insert({type, id}).second) continue;
    if (std::strcmp(kTypes[type], "WIND") == 0 || std::strcmp(kTypes[type], "DLOG") == 0) HoldRect(bytes);
    Handle h = fuzzsupport::HandleOf(bytes.data(), bytes.size());
    AddResource(h, TypeOf(type), id, "");
    if (ResError() != noErr) IxelDisposeHandle(h);  // a refused resource stays the caller's
  }
  for (int16_t id = 128; id < 132; id++) {
    Windows(id);
    Dialogs(id);
    Controls(id);
    Menus(id);
    Pictures(port, id);
  }
  SetPort(port);
  for (const auto& [type, id] : added) {
    // A removed resource's data is the caller's to free.
    if (Handle h = GetResource(TypeOf(type), id)) {
      RemoveResource(h);
      IxelDisposeHandle(h);
    }
  }
  CloseResFile(ref);
  return 0;
}
