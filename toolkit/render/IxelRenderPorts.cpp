#include <cstring>
#include <vector>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/RenderInternal.h"

namespace {
int32_t ScaleOf(const PortRecord* port) { return GetWindowScale(port); }

// The intervals of one row of a region, in order: rectangular regions directly, others by
// folding their scan lines up to the row.
class ClipRows {
 public:
  explicit ClipRows(RgnHandle rgn) : rgn_(rgn) {
    if (rgn_ && (*rgn_)->rgnSize > 10 && InitRgnScratch()) {
      rowSet_.assign(kScanListWords, kScanEnd);
      int32_t words = ((*rgn_)->rgnSize - 10) / 2;
      const int16_t* src = reinterpret_cast<const int16_t*>(*rgn_) + 5;
      data_.assign(src, src + words);
      data_.push_back(kScanEnd);
      next_ = data_.data();
    }
  }
  // Intervals [start, end) of row y, rows asked in ascending order; null when none.
  const int16_t* Row(int32_t y) {
    if (!rgn_) return nullptr;
    const Rect& b = (*rgn_)->rgnBBox;
    if (y < b.top || y >= b.bottom) return nullptr;
    if ((*rgn_)->rgnSize <= 10) {
      rect_[0] = b.left;
      rect_[1] = b.right;
      rect_[2] = kScanEnd;
      return rect_;
    }
    if (data_.empty()) return nullptr;
    next_ = AccumulateScanLines(rowSet_.data(), static_cast<int16_t>(y), next_);
    return rowSet_.data();
  }

 private:
  RgnHandle rgn_;
  std::vector<int16_t> rowSet_;
  std::vector<int16_t> data_;
  const int16_t* next_ = nullptr;
  int16_t rect_[3];
};

uint8_t Mix(uint8_t dst, uint8_t src, uint32_t a) {
  return static_cast<uint8_t>((src * a + dst * (255 - a)) / 255);
}
}  // namespace

bool PortStoreBuffer(PortRecord* port, PathPixelBuffer* out) {
  if (!port || !out) return false;
  UpdateGWorld(port);
  if (!port->surface || !port->pixelBuffer || port->rowBytes <= 0 || port->depth < 24) return false;
  int32_t scale = ScaleOf(port);
  *out = PathPixelBuffer{port->deviceWidth / scale, port->deviceHeight / scale, 4, port->rowBytes,
                         reinterpret_cast<uint8_t*>(port->pixelBuffer), scale};
  return out->width > 0 && out->height > 0;
}

void StoreToClipOffset(const PortRecord* port, int32_t* dh, int32_t* dv) {
  *dh = *dv = 0;
  if (!port || !port->pixelBuffer || !port->drawBase || port->rowBytes <= 0) return;
  int64_t offset = port->drawBase - port->pixelBuffer;
  int32_t scale = ScaleOf(port);
  *dv = static_cast<int32_t>(offset / port->rowBytes) / scale;
  *dh = static_cast<int32_t>((offset % port->rowBytes) / 4) / scale;
}

PortRecord* OffscreenOfStoreArea(PortRecord* port, const Rect& r) {
  PathPixelBuffer from;
  if (!PortStoreBuffer(port, &from) || r.right <= r.left || r.bottom <= r.top) return nullptr;
  int32_t scale = ScaleOf(port);
  PortRecord* off = NewOffscreenPort(static_cast<int16_t>(r.right - r.left),
                                     static_cast<int16_t>(r.bottom - r.top), 32, static_cast<int16_t>(scale));
  if (!off) return nullptr;
  PathPixelBuffer to;
  if (!PortStoreBuffer(off, &to)) {
    DisposePort(off);
    return nullptr;
  }
  int32_t rows = (r.bottom - r.top) * scale, bytes = (r.right - r.left) * scale * 4;
  for (int32_t y = 0; y < rows; ++y)
    std::memcpy(to.data + static_cast<int64_t>(y) * to.rowBytes,
                from.data + static_cast<int64_t>(r.top * scale + y) * from.rowBytes +
                    static_cast<int64_t>(r.left) * scale * 4,
                static_cast<size_t>(bytes));
  return off;
}

void BlendOntoStoreArea(PortRecord* port, const Rect& r, const PortRecord* src, uint8_t alpha,
                        const PortRecord* mask, bool solidMask) {
  PathPixelBuffer to;
  if (!src || !PortStoreBuffer(port, &to)) return;
  int32_t scale = ScaleOf(port), dh, dv;
  StoreToClipOffset(port, &dh, &dv);
  const auto* s = reinterpret_cast<const uint8_t*>(src->pixelBuffer);
  const auto* m = mask ? reinterpret_cast<const uint8_t*>(mask->pixelBuffer) : nullptr;
  if (!s || (mask && !m)) return;
  ClipRows clip(GetDrawClipRgn());
  for (int32_t uy = r.top; uy < r.bottom; ++uy) {
    const int16_t* row = clip.Row(uy - dv);
    if (!row) continue;
    for (; row[0] != kScanEnd && row[1] != kScanEnd; row += 2) {
      int32_t x0 = row[0] + dh, x1 = row[1] + dh;
      if (x0 < r.left) x0 = r.left;
      if (x1 > r.right) x1 = r.right;
      if (x0 >= x1) continue;
      for (int32_t sy = 0; sy < scale; ++sy) {
        int32_t py = uy * scale + sy, oy = (uy - r.top) * scale + sy;
        uint8_t* d = to.data + static_cast<int64_t>(py) * to.rowBytes;
        const uint8_t* sp = s + static_cast<int64_t>(oy) * src->rowBytes;
        const uint8_t* mp = m ? m + static_cast<int64_t>(oy) * mask->rowBytes : nullptr;
        for (int32_t px = x0 * scale; px < x1 * scale; ++px) {
          int32_t ox = px - r.left * scale;
          uint32_t a = alpha;
          if (mp) {
            uint32_t cover = mp[ox * 4 + 1];
            if (solidMask && cover) cover = 255;
            a = a * cover / 255;
          }
          if (a == 0) continue;
          uint8_t* dp = d + px * 4;
          const uint8_t* q = sp + ox * 4;
          for (int c = 0; c < 4; ++c) dp[c] = Mix(dp[c], q[c], a);
        }
      }
    }
  }
}

void CopyLayerOntoPort(PortRecord* port, const Rect& r, PortRecord* layer, int16_t opacity) {
  if (!port || !layer) return;
  int32_t offH = 0, offV = 0;
  if (!port->frameMode) {
    offH = port->frameInsets[1] - port->portRect.left;
    offV = port->frameInsets[0] - port->portRect.top;
  }
  Rect from = layer->portRect;
  Rect to{static_cast<int16_t>(r.top - offV), static_cast<int16_t>(r.left - offH), static_cast<int16_t>(r.bottom - offV),
          static_cast<int16_t>(r.right - offH)};
  // The copy's own colour settings are no drawing of the caller's: nothing is recorded.
  SuspendDrawLog();
  DrawingState state;
  SaveDrawingState(&state);
  ForeColor(33);
  BackColor(30);
  if (opacity != 255) FillAlphaChannel(layer, static_cast<int16_t>((opacity < 0 ? 0 : opacity) * 100 / 255));
  CopyBits(GetPortBitMapForCopyBits(layer), GetPortBitMapForCopyBits(port), &from, &to, kCopyMode, nullptr);
  RestoreDrawingState(&state);
  ResumeDrawLog();
}
