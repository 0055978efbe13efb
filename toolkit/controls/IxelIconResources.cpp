#include "toolkit/controls/IxelIconResources.h"

#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {
int16_t BE16(const unsigned char* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }
}  // namespace

CIconHandle GetCIcon(int16_t id) {
  Handle res = GetResource(FourCC("cicn"), id);
  // The icon's pixel map starts the resource: base address, row bytes, bounds.
  if (!res || !*res || IxelGetHandleSize(res) < 14) return nullptr;
  Handle h = IxelNewHandleClear(sizeof(CIconRecord), FourCC("cicH"));
  if (!h) return nullptr;
  const auto* p = reinterpret_cast<const unsigned char*>(*res) + 6;
  CIconRecord* icon = reinterpret_cast<CIconRecord*>(*h);
  icon->bounds = Rect{BE16(p), BE16(p + 2), BE16(p + 4), BE16(p + 6)};
  return reinterpret_cast<CIconHandle>(h);
}

void DisposeCIcon(CIconHandle icon) { IxelDisposeHandle(reinterpret_cast<Handle>(icon)); }

// Icons are not drawn yet: the call is only recorded.
void PlotCIconID(const Rect* r, int16_t id, int16_t transform) {
  if (r)
    IxelDrawLogAppend("PlotCIconID %d %d %d %d %d %d", id, r->left, r->top, r->right, r->bottom,
                      transform);
}

Handle GetPicture(int16_t id) { return GetResource(FourCC("PICT"), id); }

// Icons are not drawn yet: the call is only recorded.
void PlotCIcon(const Rect* r, CIconHandle icon) {
  if (r != nullptr && icon != nullptr)
    IxelDrawLogAppend("PlotCIcon %d %d %d %d", r->left, r->top, r->right, r->bottom);
}
