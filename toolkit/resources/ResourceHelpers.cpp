// Resource menus, pictures and icons as offscreens, image files, edit records
// from 'TEXT' resources and the memory threshold of the engine.
#include <cstring>

#include "toolkit/core/IxelHooks.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelPenColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/render/IxelAlphaRender.h"
#include "toolkit/resources/ResourceInternal.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelMenuText.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/platform/IxelPlatformMemory.h"
#include "toolkit/platform/PlatformSystem.h"

namespace {
// Item position that stands for the end of a menu.
constexpr int16_t kMenuItemAtEnd = 9999;

// arg points to the id parameter of GetCIconOffscreen, which stays alive for the whole render
// call.
void CIconOffscreenProc(PortRecord* port, uint8_t, void* arg) {
  PlotCIconID(&port->portRect, *static_cast<const int16_t*>(arg), 1);
}

void PictureOffscreenProc(PortRecord* port, uint8_t, void* arg) {
  DrawPicture(static_cast<Handle>(arg), &port->portRect);
}

// Keeps the size and moves the corner to 0,0: top 10, left 20, bottom 42, right 52 becomes 0, 0,
// 32, 32.
Rect AtOrigin(Rect r) {
  return Rect{0, 0, static_cast<int16_t>(r.bottom - r.top), static_cast<int16_t>(r.right - r.left)};
}

// ReleaseResource finds an entry by its data handle, so the handle is fetched first, which may
// load the resource once more.
void ReleaseCIconResource(int16_t id) {
  Handle res = GetResource(FourCC("cicn"), id);
  if (res) ReleaseResource(res);
}
}  // namespace

void InsertResMenuItems(MenuRef menu, ResType type, int16_t afterItem) {
  if (!menu) return;
  // Starts at the chain head, so files opened after the current one are included. A name present
  // in two files is inserted twice.
  for (ResourceMap* m = ResGlobals().chain; m; m = m->next) {
    for (Handle eh = m->entries; eh; eh = ResEntry(eh)->next) {
      const ResourceEntry* e = ResEntry(eh);
      if (e->type != type || !e->name || !e->name[0] || e->name[0] == '.') continue;
      InsertMenuItem(menu, e->name, afterItem);
    }
  }
  // For 'FONT' the known fonts follow the resource names; other types end here.
  if (type != FourCC("FONT")) return;
  for (int16_t i = 0; i < CountFonts(); ++i) {
    const FontEntry* font = GetFontEntryByIndex(i);
    if (!font || font->name[0] == '~') continue;
    char name[256];
    strncpy(name, font->name, sizeof name - 1);
    name[sizeof name - 1] = 0;
    uint8_t kind = font->kind;
    // Works on the local copy, so the name in the font table stays unchanged.
    StripMenuMetaChars(name);
    InsertMenuItem(menu, name, kMenuItemAtEnd);
    // The item was just added at the end, so the item count is its position.
    SetItemStyle(menu, CountMenuItems(menu), kind == 1 ? 14 : kind == 2 ? 15 : 0);
  }
}

PortRecord* GetCIconOffscreen(int16_t id, const Rect* rect) {
  CIconHandle icon = GetCIcon(id);
  if (!icon) {
    // Without a rect the 'cicn' resource is released on failure as well as on success; with one it
    // is left as it is.
    if (!rect) ReleaseCIconResource(id);
    return nullptr;
  }
  // The bounds have to be read before the icon is disposed. The drawing itself goes by id and does
  // not need this handle.
  Rect r = rect ? *rect : AtOrigin((*icon)->bounds);
  DisposeCIcon(icon);
  PortRecord* port = RenderToAlphaOffscreen(&r, 1, 0, CIconOffscreenProc, &id);
  if (!rect) ReleaseCIconResource(id);
  return port;
}

PortRecord* GetPictureOffscreen(int16_t id) {
  Handle picture = GetPicture(id);
  if (!picture) return nullptr;
  PortRecord* port = nullptr;
  // A picture starts with its size word and its frame.
  if (*picture && IxelGetHandleSize(picture) >= 10) {
    const auto* p = reinterpret_cast<const unsigned char*>(*picture) + 2;
    Rect frame{static_cast<int16_t>(ResGetBE16(p)), static_cast<int16_t>(ResGetBE16(p + 2)),
               static_cast<int16_t>(ResGetBE16(p + 4)), static_cast<int16_t>(ResGetBE16(p + 6))};
    frame = AtOrigin(frame);
    // Only a refused frame with a positive width and height is reported; an empty or inverted one
    // gives null without a message.
    if (OutsideOffscreenSizeAllowed(frame.right, frame.bottom))
      port = RenderToAlphaOffscreen(&frame, 1, 0, PictureOffscreenProc, picture);
    else if (frame.right > 0 && frame.bottom > 0)
      IxelErreur("Picture 'PICT' %d: frame %d x %d refused", id, frame.right, frame.bottom);
  }
  // Released after the render, because PictureOffscreenProc draws from this handle.
  ReleaseResource(picture);
  return port;
}

PortRecord* LoadImageFileOffscreen(const char* path) {
  Handle data = path ? ReadFileToHandle(path) : nullptr;
  if (!data) return nullptr;
  PortRecord* port = IxelHooks().decodeImage(data);
  // The file's bytes belong to this method and are disposed whether or not the decoding gave a
  // port.
  IxelDisposeHandle(data);
  return port;
}

TEHandle GetTexteRessource(int16_t id, const Rect* destination) {
  Handle text = GetResource(FourCC("TEXT"), id);
  if (!text) return nullptr;
  // The text settings and colours are changed for the edit record and not put back here, so a
  // caller that needs its own must set them again.
  TextFont(14);
  TextFace(0);
  TextSize(9);
  ForeColor(kBlackColor);
  BackColor(kWhiteColor);
  TEHandle te = TEStyleNew(destination, destination);
  if (te) {
    int32_t length = IxelGetHandleSize(text), converted = 0;
    char* utf8 = nullptr;
    // An empty resource skips the conversion and still returns an edit record, without text.
    if (length > 0)
      utf8 = IxelGetLanguage() == kLanguageJapanese ? ShiftJISToUTF8(*text, 0, length, &converted)
                                                    : TextToUTF8(*text, 0, length, &converted);
    // The converted length is used because UTF-8 may need more bytes than the source text.
    if (utf8) TEInsert(utf8, converted, te);
    ReleaseConvertedString(utf8);
  }
  ReleaseResource(text);
  return te;
}

int32_t SeuilMemoireVirtuelle() { return IxelHooks().virtualMemory() ? GetPlatformFreeMemory() : 0; }
