#include "toolkit/themes/IxelThemeControls.h"

#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

constexpr int kArrowLength = 16;
constexpr int kMinThumb = 16;

bool Horizontal(const ThemeTrackDrawInfo* info) { return (info->attributes & kThemeTrackHorizontal) != 0; }

int32_t Length(const Rect& r, bool horizontal) {
  return horizontal ? r.right - r.left : r.bottom - r.top;
}

int32_t ThumbLength(const ThemeTrackDrawInfo* info) {
  const int32_t length = Length(info->bounds, Horizontal(info));
  int32_t thumb = kMinThumb;
  const int64_t range = static_cast<int64_t>(info->max) - info->min;
  if (info->viewSize > 0 && range >= 0) {
    thumb = static_cast<int32_t>(length * static_cast<int64_t>(info->viewSize) / (range + info->viewSize));
    if (thumb < kMinThumb) thumb = kMinThumb;
  }
  return thumb < length ? thumb : length;
}

}  // namespace

void GetThemeButtonBackgroundBounds(const Rect* r, int16_t, Rect* out) {
  if (r != nullptr && out != nullptr) *out = *r;
}

void GetThemeButtonOutlineBounds(const Rect* r, int16_t, Rect* out) {
  if (r != nullptr && out != nullptr) *out = *r;
}

void GetTrackRects(const ThemeTrackDrawInfo* info, Rect* track, Rect* thumb) {
  if (info == nullptr) return;
  if (track != nullptr) *track = info->bounds;
  if (thumb == nullptr) return;
  const bool horizontal = Horizontal(info);
  const int32_t length = Length(info->bounds, horizontal);
  const int32_t size = ThumbLength(info);
  const int64_t range = static_cast<int64_t>(info->max) - info->min;
  int64_t at = 0;
  if (range > 0) {
    int64_t v = info->value < info->min ? info->min : (info->value > info->max ? info->max : info->value);
    at = (v - info->min) * (length - size) / range;
  }
  *thumb = info->bounds;
  if (horizontal) {
    thumb->left = static_cast<int16_t>(info->bounds.left + at);
    thumb->right = static_cast<int16_t>(thumb->left + size);
  } else {
    thumb->top = static_cast<int16_t>(info->bounds.top + at);
    thumb->bottom = static_cast<int16_t>(thumb->top + size);
  }
}

void DrawThemeTrack(const ThemeTrackDrawInfo* info, RgnHandle, ThemeEraseProc erase) {
  if (info == nullptr) return;
  Rect track, thumb;
  GetTrackRects(info, &track, &thumb);
  IxelDrawLogAppend("DrawThemeTrack kind %d value %d enable %d press %d", info->kind, info->value,
                    info->enableState, info->pressState);
  if (erase != nullptr) erase(&track);
  FrameRect(&track);
  if (info->enableState == 0 && info->max > info->min) PaintRect(&thumb);
}

Boolean HitTestThemeTrack(const ThemeTrackDrawInfo* info, Point where, int16_t* part) {
  if (part != nullptr) *part = 0;
  if (info == nullptr || info->enableState != 0) return false;
  Rect track, thumb;
  GetTrackRects(info, &track, &thumb);
  if (!PtInRect(where, &track)) return false;
  int16_t hit;
  if (PtInRect(where, &thumb)) hit = 129;
  else if (Horizontal(info)) hit = where.h < thumb.left ? 22 : 23;
  else hit = where.v < thumb.top ? 22 : 23;
  if (part != nullptr) *part = hit;
  return true;
}

void GetThemeTrackThumbRgn(const ThemeTrackDrawInfo* info, RgnHandle region) {
  if (info == nullptr || region == nullptr) return;
  Rect thumb;
  GetTrackRects(info, nullptr, &thumb);
  RectRgn(region, &thumb);
}

void GetThemeTrackThumbPositionFromOffset(const ThemeTrackDrawInfo* info, int32_t offset,
                                          int32_t* position) {
  if (info == nullptr || position == nullptr) return;
  Rect thumb;
  GetTrackRects(info, nullptr, &thumb);
  const int16_t dv = static_cast<int16_t>(offset & 0xFFFF);
  const int16_t dh = static_cast<int16_t>((static_cast<uint32_t>(offset) >> 16) & 0xFFFF);
  *position = Horizontal(info) ? thumb.left - info->bounds.left + dh : thumb.top - info->bounds.top + dv;
}

void GetThemeTrackValueFromPosition(const ThemeTrackDrawInfo* info, int32_t position, int32_t* value) {
  if (info == nullptr || value == nullptr) return;
  const int32_t travel = Length(info->bounds, Horizontal(info)) - ThumbLength(info);
  const int64_t range = static_cast<int64_t>(info->max) - info->min;
  if (travel <= 0 || range <= 0) {
    *value = info->min;
    return;
  }
  if (position < 0) position = 0;
  if (position > travel) position = travel;
  *value = static_cast<int32_t>(info->min + (static_cast<int64_t>(position) * range + travel / 2) / travel);
}

void GetThemeScrollBarTrackRect(const Rect* r, uint8_t, uint8_t, Boolean horizontal, Rect* track) {
  if (r == nullptr || track == nullptr) return;
  *track = *r;
  const int32_t arrow = Length(*r, horizontal) / 2 < kArrowLength ? Length(*r, horizontal) / 2 : kArrowLength;
  if (horizontal) {
    track->left = static_cast<int16_t>(r->left + arrow);
    track->right = static_cast<int16_t>(r->right - arrow);
  } else {
    track->top = static_cast<int16_t>(r->top + arrow);
    track->bottom = static_cast<int16_t>(r->bottom - arrow);
  }
}

void DrawThemeScrollBarArrows(const Rect* r, uint8_t enableState, uint8_t pressState,
                              Boolean horizontal, Rect* track) {
  if (r == nullptr) return;
  Rect inner;
  GetThemeScrollBarTrackRect(r, enableState, pressState, horizontal, &inner);
  if (track != nullptr) *track = inner;
  IxelDrawLogAppend("DrawThemeScrollBarArrows enable %d press %d", enableState, pressState);
  Rect first = *r, second = *r;
  if (horizontal) {
    first.right = inner.left;
    second.left = inner.right;
  } else {
    first.bottom = inner.top;
    second.top = inner.bottom;
  }
  FrameRect(&first);
  FrameRect(&second);
}

Boolean HitTestThemeScrollBarArrows(const Rect* r, uint8_t enableState, uint8_t pressState,
                                    Boolean horizontal, Point where, Rect* track, int16_t* part) {
  if (part != nullptr) *part = 0;
  if (r == nullptr) return false;
  Rect inner;
  GetThemeScrollBarTrackRect(r, enableState, pressState, horizontal, &inner);
  if (track != nullptr) *track = inner;
  if (enableState != 0 || !PtInRect(where, r) || PtInRect(where, &inner)) return false;
  const bool first = horizontal ? where.h < inner.left : where.v < inner.top;
  if (part != nullptr) *part = first ? 20 : 21;
  return true;
}

void DrawThemeEditTextFrame(const Rect* r, int16_t state) {
  if (r == nullptr) return;
  IxelDrawLogAppend("DrawThemeEditTextFrame state %d", state);
  Rect frame = *r;
  InsetRect(&frame, -1, -1);
  FrameRect(&frame);
}

void DrawThemeTabPane(const Rect* r, Boolean active) {
  if (r == nullptr) return;
  IxelDrawLogAppend("DrawThemeTabPane %d", active ? 1 : 0);
  FrameRect(r);
}

void DrawThemeTab(const Rect* r, int16_t state, int16_t direction, ThemeTabLabelProc label, void* user) {
  if (r == nullptr) return;
  IxelDrawLogAppend("DrawThemeTab state %d direction %d at %d %d %d %d", state, direction, r->left,
                    r->top, r->right, r->bottom);
  FrameRect(r);
  if (label != nullptr) label(r, state, user);
}
