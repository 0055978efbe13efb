// Drawing a picture into the current port: the picture plays into a copy of the
// port, whose element callbacks draw with the port's own calls, so that the
// picture's pen, colours, text state and clip stay out of the caller's port.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRegionDraw.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/images/IxelSvgPictures.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelPortStore.h"

namespace {
const uint8_t kBlack[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

int16_t Round16(float v) {
  float r = std::round(v);  // half away from zero
  return static_cast<int16_t>(r < -32767 ? -32767 : r > 32767 ? 32767 : r);
}

RGBColor ToRGB(const float c[3]) {
  auto comp = [](float v) {
    float x = v * 65535.0f;
    return static_cast<uint16_t>(x < 0 ? 0 : x > 65535 ? 65535 : x);
  };
  return RGBColor{comp(c[0]), comp(c[1]), comp(c[2])};
}

Rect ToRect(const RectF& r) { return Rect{Round16(r.top), Round16(r.left), Round16(r.bottom), Round16(r.right)}; }

// The integer pen of a float pen size: at least one unit.
void SetPen(float w, float h) {
  int16_t iw = Round16(w), ih = Round16(h);
  PenSize(iw < 1 ? 1 : iw, ih < 1 ? 1 : ih);
}

void ApplyPen(const float fore[3], const uint8_t pattern[8], int16_t mode, float w, float h) {
  RGBColor c = ToRGB(fore);
  RGBForeColor(&c);
  PenPat(pattern ? pattern : kBlack);
  PenMode(mode);
  SetPen(w, h);
}

struct PlayRef {
  PortRecord* real;
};

uint8_t PlayLineCallback(void*, const RectF* line, const float fore[3], const uint8_t pattern[8], int16_t mode,
                         float w, float h) {
  DrawingState state;
  SaveDrawingState(&state);
  ApplyPen(fore, pattern, mode, w, h);
  MoveTo(Round16(line->left), Round16(line->top));
  LineTo(Round16(line->right), Round16(line->bottom));
  RestoreDrawingState(&state);
  return 1;
}

uint8_t PlayShapeCallback(void*, int32_t kind, int32_t verb, const void* shape, const float fore[3],
                          const float back[3], const uint8_t pattern[8], int16_t mode, float w, float h,
                          const GradientSpec*) {
  if (kind == kPictPathKind) return 0;  // curve paths come with the curve renderer
  PortRecord* p = CurrentPort();
  if (p == nullptr) return 0;
  if (kind == kPictPolygon && !p->classicDrawing) return 0;
  DrawingState state;
  SaveDrawingState(&state);
  ApplyPen(fore, verb == 4 ? kBlack : pattern, mode, w, h);
  RGBColor b = ToRGB(back);
  RGBBackColor(&b);
  const uint8_t* fill = pattern ? pattern : kBlack;
  if (kind == kPictRegion) {
    RgnHandle rgn = static_cast<RgnHandle>(const_cast<void*>(shape));
    if (verb == 5) FrameRgn(rgn);
    else if (verb == 1) PaintRgn(rgn);
    else if (verb == 2) EraseRgn(rgn);
    else if (verb == 3) InvertRgn(rgn);
    else FillRgn(rgn, fill);
    RestoreDrawingState(&state);
    return 1;
  }
  if (kind == kPictPolygon) {
    const auto* fp = static_cast<const FloatPolygon*>(shape);
    PolyHandle poly = OpenPoly();
    if (poly != nullptr && fp->count > 0) {
      MoveTo(Round16(fp->points[0].h), Round16(fp->points[0].v));
      for (int32_t i = 1; i < fp->count; ++i) LineTo(Round16(fp->points[i].h), Round16(fp->points[i].v));
    }
    ClosePoly();
    if (poly != nullptr) {
      if (verb == 0 || verb == 5) FramePolygon(poly);
      else PaintPolygon(poly);
      KillPoly(poly);
    }
    RestoreDrawingState(&state);
    return 1;
  }
  const auto* s = static_cast<const PictShapeRect*>(shape);
  Rect r = ToRect(s->rect);
  int16_t ow = Round16(s->ovalWidth), oh = Round16(s->ovalHeight);
  switch (kind) {
    case kPictRect:
      if (verb == 5) FrameRect(&r);
      else if (verb == 1) PaintRect(&r);
      else if (verb == 2) EraseRect(&r);
      else if (verb == 3) InvertRect(&r);
      else FillRect(&r, fill);
      break;
    case kPictRoundRect:
      if (verb == 5) FrameRoundRect(&r, ow, oh);
      else if (verb == 1) PaintRoundRect(&r, ow, oh);
      else if (verb == 2) EraseRoundRect(&r, ow, oh);
      else if (verb == 3) InvertRoundRect(&r, ow, oh);
      else FillRoundRect(&r, ow, oh, fill);
      break;
    case kPictOval:
      if (verb == 5) FrameOval(&r);
      else if (verb == 1) PaintOval(&r);
      else if (verb == 2) EraseOval(&r);
      else if (verb == 3) InvertOval(&r);
      else FillOval(&r, fill);
      break;
    case kPictArc:
      if (verb == 5) FrameArc(&r, s->startAngle, s->arcAngle);
      else if (verb == 1) PaintArc(&r, s->startAngle, s->arcAngle);
      else if (verb == 2) EraseArc(&r, s->startAngle, s->arcAngle);
      else if (verb == 3) InvertArc(&r, s->startAngle, s->arcAngle);
      else FillArc(&r, s->startAngle, s->arcAngle, fill);
      break;
    default: break;
  }
  RestoreDrawingState(&state);
  return 1;
}

void PlayTextCallback(void*, const char* utf8, int32_t count, int16_t font, int16_t face, int16_t mode, float x,
                      float y, float size, float spaceExtra, float angle, float, const float*, const float fore[3],
                      uint8_t) {
  PortRecord* p = CurrentPort();
  if (p == nullptr) return;
  DrawingState state;
  SaveDrawingState(&state);
  MoveTo(Round16(x), Round16(y));
  TextFont(font);
  TextFace(face);
  TextSize(size < 0.1f ? 0.1f : size);
  TextMode(mode);
  SpaceExtra(static_cast<int32_t>(std::lround(spaceExtra)));
  RGBColor c = ToRGB(fore);
  RGBForeColor(&c);
  // Text held by the port's own comment procedure replaces this call's text.
  GrafProcs* procs = GetPortGrafProcs(p);
  if (procs != nullptr && procs->textProc == OstiTextProc && IsPictureTextHeld())
    OstiTextProc(static_cast<int16_t>(std::min<int32_t>(count, 32767)), utf8, Point{1, 1}, Point{1, 1});
  else DrawTextInPort(p, utf8, 0, count, Round16(angle));
  RestoreDrawingState(&state);
}

// A comment goes to a comment procedure the port installed; the player still reads it.
uint8_t PlayCommentCallback(void*, int16_t kind, int16_t size, const uint8_t* data) {
  PortRecord* p = CurrentPort();
  GrafProcs* procs = p != nullptr ? GetPortGrafProcs(p) : nullptr;
  if (procs == nullptr || procs->commentProc == nullptr || procs->commentProc == StdCommentProc) return 0;
  Handle h = IxelNewHandle(size > 0 ? size : 0, FourCC("pcmt"));
  if (h == nullptr) return 0;
  if (size > 0 && data != nullptr) std::memcpy(*h, data, static_cast<size_t>(size));
  procs->commentProc(kind, size, h);
  IxelDisposeHandle(h);
  return 0;
}

void PlayClipCallback(void* ref, const RectF* rects, int32_t count, RgnHandle scaled, float) {
  auto* play = static_cast<PlayRef*>(ref);
  PortRecord* p = CurrentPort();
  if (p == nullptr || play->real == nullptr || play->real->clipRgn == nullptr) return;
  RgnHandle clip = NewRgn();
  if (clip == nullptr) return;
  if (scaled != nullptr) {
    CopyRgn(scaled, clip);
  } else if (rects != nullptr && count > 0) {
    RgnHandle one = NewRgn();
    for (int32_t i = count > 1 ? 1 : 0; one != nullptr && i < count; ++i) {
      Rect r = ToRect(rects[i]);
      RectRgn(one, &r);
      UnionRgn(clip, one, clip);
    }
    DisposeRgn(one);
  }
  // The picture's clip never reaches beyond the caller's.
  SectRgn(play->real->clipRgn, clip, clip);
  SetClip(clip);
  DisposeRgn(clip);
}

void PlayPixelsCallback(void*, PortRecord* image, const RectF* src, const RectF* dst, float, float) {
  PortRecord* p = CurrentPort();
  if (p == nullptr || image == nullptr) return;
  DrawingState state;
  SaveDrawingState(&state);
  BackColor(kWhiteColor);
  ForeColor(kBlackColor);
  // Only the part of the destination within the port is copied (a picture may ask
  // for an image far larger than the port), with the matching part of the source.
  RectF sf = *src, df = *dst;
  float dw = df.right - df.left, dh = df.bottom - df.top;
  if (!(dw > 0 && dh > 0)) {
    RestoreDrawingState(&state);
    return;
  }
  float kx = (sf.right - sf.left) / dw, ky = (sf.bottom - sf.top) / dh;
  const Rect& area = p->portRect;
  RectF cut{std::max(df.left, static_cast<float>(area.left)), std::max(df.top, static_cast<float>(area.top)),
            std::min(df.right, static_cast<float>(area.right)), std::min(df.bottom, static_cast<float>(area.bottom))};
  if (!(cut.right > cut.left && cut.bottom > cut.top)) {
    RestoreDrawingState(&state);
    return;
  }
  sf = RectF{sf.left + (cut.left - df.left) * kx, sf.top + (cut.top - df.top) * ky,
             sf.right - (df.right - cut.right) * kx, sf.bottom - (df.bottom - cut.bottom) * ky};
  Rect s = ToRect(sf), d = ToRect(cut);
  CopyBits(GetPortBitMapForCopyBits(image), GetPortBitMapForCopyBits(p), &s, &d, 0, nullptr);
  RestoreDrawingState(&state);
}

// Draws nothing on float ports yet: the call is logged.
void LogDrawPicture(PicHandle picture, const Rect* r) {
  Rect f;
  GetPictureFrame(picture, &f);
  IxelDrawLogAppend("DrawPicture %dx%d at %d %d %d %d", f.right - f.left, f.bottom - f.top, r->left, r->top,
                    r->right, r->bottom);
}
}  // namespace

// Least form: classic curve paths (kind 6), classic polygons into a float port and the angle of
//   classic pictures are not drawn.
void DrawPicture(PicHandle picture, const Rect* r) { DrawPictureRotated(picture, r, 0); }

// Least form: classic curve paths (kind 6), classic polygons into a float port and the angle of
//   classic pictures are not drawn.
void DrawPictureRotated(PicHandle picture, const Rect* r, float angle) { DrawPictureInPort(picture, r, angle); }

// Least form: classic curve paths (kind 6), classic polygons into a float port and the angle of
//   classic pictures are not drawn.
void DrawPictureInPort(PicHandle picture, const Rect* r, float angle) {
  if (picture == nullptr || r == nullptr) return;
  PortRecord* real = CurrentPort();
  if (real != nullptr && *picture != nullptr && IsDonneesSVG(*picture, IxelGetHandleSize(picture))) {
    IxelDrawSVGInRect(*picture, IxelGetHandleSize(picture), r, 0, angle);
    return;
  }
  if (real != nullptr && !IsClassicPicture(picture)) {
    DrawFloatPictureInPort(picture, r, angle);
    return;
  }
  if (real == nullptr || !IsClassicPicture(picture) || IsTextPicture(picture)) {
    LogDrawPicture(picture, r);
    return;
  }
  RectF dst{static_cast<float>(r->left), static_cast<float>(r->top), static_cast<float>(r->right),
            static_cast<float>(r->bottom)};
  auto* copy = reinterpret_cast<PortRecord*>(IxelNewPtr(sizeof(PortRecord), FourCC("Apc8")));
  if (copy == nullptr) return;
  std::memcpy(copy, real, sizeof(PortRecord));
  // The copy holds pixel patterns of its own: the real port's stay with it. It has no background
  // brush and a plain background pattern, so that an erase fills with the picture's background
  // colour (a dialog's theme brush, dark, stays out).
  copy->penPixPat = reinterpret_cast<Handle>(CopyPixPat(reinterpret_cast<PixPatHandle>(real->penPixPat)));
  copy->backPixPat = nullptr;
  std::memset(copy->bkPat, 0, sizeof copy->bkPat);
  copy->visRgn = NewRgn();
  copy->clipRgn = NewRgn();
  if (copy->visRgn == nullptr || copy->clipRgn == nullptr) {
    DisposeRgn(copy->visRgn);
    DisposeRgn(copy->clipRgn);
    DisposePixPat(reinterpret_cast<PixPatHandle>(copy->penPixPat));
    DisposePixPat(reinterpret_cast<PixPatHandle>(copy->backPixPat));
    IxelDisposePtr(reinterpret_cast<Ptr>(copy));
    return;
  }
  CopyRgn(real->visRgn, copy->visRgn);
  CopyRgn(real->clipRgn, copy->clipRgn);
  SetPort(copy);
  PlayRef ref{real};
  PictCallbacks callbacks{nullptr, PlayCommentCallback, PlayLineCallback, PlayClipCallback, PlayShapeCallback, PlayTextCallback,
                          PlayPixelsCallback};
  (void)angle;  // only float pictures turn
  IxelBrowsePicture(picture, &dst, &ref, &callbacks);
  PenNormal();
  Rect whole{-32000, -32000, 32000, 32000};
  ClipRect(&whole);
  // What drawing advanced goes back: the recording and the changed areas.
  real->picSave = copy->picSave;
  real->pictState = copy->pictState;
  real->pictOverflow = copy->pictOverflow;
  std::memcpy(real->floatRecorder, copy->floatRecorder, sizeof real->floatRecorder);
  real->changedMask = copy->changedMask;
  std::memcpy(real->changedBlock, copy->changedBlock, sizeof real->changedBlock);
  CopyPortPlatformState(real, copy);
  SetPort(real);
  InvalidateDrawClip();
  DisposeRgn(copy->visRgn);
  DisposeRgn(copy->clipRgn);
  DisposePixPat(reinterpret_cast<PixPatHandle>(copy->penPixPat));
  DisposePixPat(reinterpret_cast<PixPatHandle>(copy->backPixPat));
  IxelDisposePtr(reinterpret_cast<Ptr>(copy));
}

namespace {
struct ResolutionRef {
  int32_t h, v;
};

void MaxResolutionCallback(void* ref, PortRecord*, const RectF*, const RectF*, float hRes, float vRes) {
  auto* r = static_cast<ResolutionRef*>(ref);
  auto h = static_cast<int32_t>(hRes * 65536.0f), v = static_cast<int32_t>(vRes * 65536.0f);
  if (h > r->h) r->h = h;
  if (v > r->v) r->v = v;
}
}  // namespace

int32_t GetPictureInfo(PicHandle picture, PictInfoRecord* info) {
  if (info == nullptr) return -11005;
  std::memset(info, 0, sizeof *info);
  if (picture != nullptr && (!IsClassicPicture(picture) || IsTextPicture(picture))) {
    GetPictureFrame(picture, &info->frame);
    info->hRes = info->vRes = 0x480000;
    return 0;
  }
  if (picture == nullptr || IxelGetHandleSize(picture) < 14) return -11005;
  const auto* b = reinterpret_cast<const uint8_t*>(*picture);
  uint16_t word = static_cast<uint16_t>((b[10] << 8) | b[11]);
  uint16_t version = static_cast<uint16_t>((b[12] << 8) | b[13]);
  // A version-2 picture's size word is a hint: 0 when its size does not fit.
  if (b[0] == 0 && b[1] == 0 && !(word == 0x0011 && version == 0x02FF)) return -11005;
  if (word == 0x0011) {
    if (version != 0x02FF && version != 0xCAFE) return -11005;
    if (version == 0x02FF && IxelGetHandleSize(picture) >= 40 && b[16] == 0xFF && b[17] == 0xFE) {
      auto be32 = [&](int at) {
        return static_cast<int32_t>((static_cast<uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) |
                                    b[at + 3]);
      };
      info->hRes = be32(20);
      info->vRes = be32(24);
    }
  } else if (word != 0x1101) {
    return -11005;
  }
  GetPictureFrame(picture, &info->frame);
  if (version == 0x02FF && IxelGetHandleSize(picture) >= 40 && b[16] == 0xFF && b[17] == 0xFE) {
    auto be16 = [&](int at) { return static_cast<int16_t>((b[at] << 8) | b[at + 1]); };
    info->frame = Rect{be16(28), be16(30), be16(32), be16(34)};
  }
  ResolutionRef res{info->hRes, info->vRes};
  PictCallbacks callbacks{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, MaxResolutionCallback};
  RectF frame{static_cast<float>(info->frame.left), static_cast<float>(info->frame.top),
              static_cast<float>(info->frame.right), static_cast<float>(info->frame.bottom)};
  IxelBrowsePicture(picture, &frame, &res, &callbacks);
  info->hRes = res.h == 0 ? 0x480000 : res.h;
  info->vRes = res.v == 0 ? 0x480000 : res.v;
  return 0;
}
