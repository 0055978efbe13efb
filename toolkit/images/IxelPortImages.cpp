/*
 * Moves images between files or data handles, 32-bit offscreen ports and the current port, and
 * resamples colour cursors. Raster input is read into a handle, decoded to BGRA and copied into a
 * port by PortFromImageData; the loading and drawing functions then place that port with
 * FitImageRect and resize or copy it. SVG input skips the decoder and is rendered at its final
 * size. Saving runs the other way: a picture is first drawn into an offscreen, and a port's pixels
 * are then encoded and written to the caller's open file. The current port is shared state, so
 * code that switches it puts the old one back, and intermediate handles and ports are disposed of
 * here while returned ports belong to the caller.
 */
#include "toolkit/images/IxelPortImages.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/images/IxelSvgPictures.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelOffscreenResize.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/images/IxelPngCodec.h"
#include "toolkit/platform/IxelXCursors.h"

namespace {

// Names must match exactly in lower case. "jpeg" is not a format name here, although the loaders
// below accept it as a file extension.
bool KnownFormat(const char* format) {
  return format && (strcmp(format, "png") == 0 || strcmp(format, "bmp") == 0 || strcmp(format, "bmp8") == 0 ||
                    strcmp(format, "tga") == 0 || strcmp(format, "jpg") == 0);
}

// The extension of path in lower case, without its dot.
std::string LowerExtension(const char* path) {
  std::string p(path ? path : "");
  size_t dot = p.rfind('.');
  // A slash after the last dot means the dot belongs to a directory: "a.b/c" has no extension,
  // while "a.b/c.PNG" gives "png".
  if (dot == std::string::npos || p.find('/', dot) != std::string::npos) return "";
  std::string ext = p.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The extension only decides whether the file is read at all; the decoder gets nothing but the
// bytes, so a PNG named .jpg is still recognised by its content.
PortRecord* PortFromFile(const char* path) {
  std::string ext = LowerExtension(path);
  if (ext != "png" && ext != "jpg" && ext != "jpeg" && ext != "bmp") return nullptr;
  Handle bytes = ReadFileToHandle(path);
  if (!bytes) return nullptr;
  PortRecord* port = PortFromImageData(bytes);
  IxelDisposeHandle(bytes);
  return port;
}

// The file's bytes when it is a regular file of at most limit bytes, else null; reading stops
// past the limit whatever size the file claims.
Handle ReadRegularFileBounded(const char* path, int64_t limit) {
  // Checked before opening, because opening a pipe or device could block or deliver data without
  // end.
  if (!IsRegularFile(path)) return nullptr;
  FILE* f = OpenFileExact(path, "rb");
  if (!f) return nullptr;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  bool fits = true;
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) {
    // The test comes before the append, so the vector never grows past limit. The limit itself
    // must fit in 32 bits, as the handle size is cast to int32_t below.
    if (static_cast<int64_t>(bytes.size() + n) > limit) {
      fits = false;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  fclose(f);
  // An empty file counts as a failure, so callers never get a handle of size 0.
  if (!fits || bytes.empty()) return nullptr;
  Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("data"));
  if (!h) return nullptr;
  memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// PNG through the toolkit's codec; the image front end reads the PNG forms the codec
// refuses by design (depths 1, 2 and 16, interlacing) and the other formats. Blue, green,
// red, alpha; *own tells which allocator made the buffer.
uint8_t* DecodeImageBGRA(Handle data, int32_t* width, int32_t* height, bool* own) {
  char message[kPNGMessageSize] = "";
  *own = false;
  if (IsPNGHandle(data)) {
    if (Ptr bgra = PNGDecodeBGRA(data, width, height, message)) {
      *own = true;
      return reinterpret_cast<uint8_t*>(bgra);
    }
    // The message text decides what happens next: these three beginnings mark a PNG form the codec
    // does not read, which the general decoder may still manage. Other failures end here.
    // Rewording those messages in the codec would silently cut off the fallback.
    if (strncmp(message, "bad bitDepth", 12) != 0 && strcmp(message, "bad interlace") != 0 &&
        strncmp(message, "Sorry", 5) != 0)
      return nullptr;
  }
  uint8_t* rgba = DecodeImageFile(*data, static_cast<size_t>(IxelGetHandleSize(data)), nullptr,
                                  width, height);
  // This decoder delivers red first, so red and blue change places to match the order
  // PNGDecodeBGRA gives. own stays false on this path, which tells the caller to use free.
  if (rgba)
    for (size_t i = 0, n = static_cast<size_t>(*width) * *height; i < n; ++i)
      std::swap(rgba[4 * i], rgba[4 * i + 2]);
  return rgba;
}

}  // namespace

namespace {

void Le16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Le32(std::vector<uint8_t>& out, uint32_t v) {
  Le16(out, v & 0xFFFF);
  Le16(out, v >> 16);
}

// An 8-bit BMP of RGBA pixels over the current port's colour table, each colour taking its
// nearest entry.
bool WriteBmp8(const uint8_t* rgba, int32_t width, int32_t height, FILE* file) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives (5 + 3) & ~3 = 8, so three
  // zero bytes follow each row.
  const uint32_t row = (static_cast<uint32_t>(width) + 3) & ~3u;
  // File header, info header and 256 palette entries of 4 bytes put the pixels at 14 + 40 + 1024 =
  // 1078. A 5 by 2 image then has a size of 1078 + 8 * 2 = 1094.
  const uint32_t offset = 14 + 40 + 256 * 4, size = offset + row * static_cast<uint32_t>(height);
  std::vector<uint8_t> out;
  out.reserve(size);
  out.push_back('B');
  out.push_back('M');
  Le32(out, size);
  Le32(out, 0);
  Le32(out, offset);
  Le32(out, 40);
  Le32(out, static_cast<uint32_t>(width));
  Le32(out, static_cast<uint32_t>(height));
  Le16(out, 1);
  Le16(out, 8);
  Le32(out, 0);
  Le32(out, row * static_cast<uint32_t>(height));
  Le32(out, 2835);
  Le32(out, 2835);
  Le32(out, 256);
  Le32(out, 0);
  for (int32_t i = 0; i < 256; ++i) {
    RGBColor c{};
    Index2Color(i, &c);
    // Palette entries are stored blue, green, red and a zero byte; the shift keeps the high byte
    // of each 16-bit component.
    out.insert(out.end(), {static_cast<uint8_t>(c.blue >> 8), static_cast<uint8_t>(c.green >> 8),
                           static_cast<uint8_t>(c.red >> 8), 0});
  }
  // Remembers the answer for each distinct colour, so Color2Index runs once per colour rather than
  // once per pixel. Alpha is not part of the key and has no effect on the result.
  std::unordered_map<uint32_t, uint8_t> nearest;
  // A positive height in the header means the bottom row comes first, hence the loop from the last
  // row up.
  for (int32_t y = height - 1; y >= 0; --y) {
    const uint8_t* p = rgba + static_cast<size_t>(y) * width * 4;
    for (int32_t x = 0; x < width; ++x, p += 4) {
      const uint32_t key = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
      auto found = nearest.find(key);
      if (found == nearest.end()) {
        // Multiplying by 257 repeats the byte in both halves, 0xAB becoming 0xABAB, so 255 reaches
        // the full 65535.
        const RGBColor c{static_cast<uint16_t>(p[0] * 257), static_cast<uint16_t>(p[1] * 257), static_cast<uint16_t>(p[2] * 257)};
        found = nearest.emplace(key, static_cast<uint8_t>(Color2Index(&c))).first;
      }
      out.push_back(found->second);
    }
    out.insert(out.end(), row - static_cast<uint32_t>(width), 0);
  }
  return fwrite(out.data(), 1, out.size(), file) == out.size();
}

}  // namespace

// Least form: saves 32-bit ports only (others give 0).
int16_t SavePortImageToFile(const char* format, PortRecord* port, int16_t, FILE* file,
                            int16_t quality) {
  if (!KnownFormat(format) || !port || !file) return 0;
  // Has to come before GetPortPixels, whose pointer is used from here on; the other pixel loops
  // below keep the same order.
  UpdateGWorld(port);
  Rect bounds{};
  int32_t rowBytes = 0;
  int16_t depth = 0;
  const auto* pixels = reinterpret_cast<const uint8_t*>(GetPortPixels(port, &bounds, &rowBytes, &depth));
  int32_t width = 0, height = 0;
  if (!pixels || depth != 32 || !GetPortStoreExtent(port, &width, &height) || width < 1 || height < 1)
    return 0;
  bool alpha = HasAlphaChannel(port);
  // PNG is encoded straight from the port, so it returns before the RGBA copy is made, and quality
  // plays no part in it.
  if (strcmp(format, "png") == 0) {
    Handle png = PNGHandleFromPort(port, alpha, false, "", "", "", "");
    if (!png) return 0;
    const size_t n = static_cast<size_t>(IxelGetHandleSize(png));
    const bool written = fwrite(*png, 1, n, file) == n;
    IxelDisposeHandle(png);
    return written ? 1 : 0;
  }
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * rowBytes;
    uint8_t* out = rgba.data() + static_cast<size_t>(y) * width * 4;
    for (int32_t x = 0; x < width; ++x) {
      out[x * 4 + 0] = row[x * 4 + 2];
      out[x * 4 + 1] = row[x * 4 + 1];
      out[x * 4 + 2] = row[x * 4 + 0];
      // Without an alpha channel the fourth byte of the port is ignored and the pixel is written
      // as opaque.
      out[x * 4 + 3] = alpha ? row[x * 4 + 3] : 255;
    }
  }
  if (strcmp(format, "bmp8") == 0) {
    GrafPtr before = nullptr;
    MacGetPort(&before);
    // WriteBmp8 takes its palette and its nearest entries from the current port, so the saved port
    // must be current during the call; the earlier one is restored even when writing fails.
    SetPort(reinterpret_cast<GrafPtr>(port));
    const bool written = WriteBmp8(rgba.data(), width, height, file);
    SetPort(before);
    return written ? 1 : 0;
  }
  size_t length = 0;
  // quality is scaled by 50 for the encoder, so 1 becomes 50 and 2 becomes 100. The result comes
  // from malloc and is released with free.
  uint8_t* encoded = EncodeImageFile(rgba.data(), width, height, format, quality * 50, &length);
  if (!encoded) return 0;
  bool written = fwrite(encoded, 1, length, file) == length;
  free(encoded);
  return written ? 1 : 0;
}

int16_t SavePictureImageToFile(const char* format, Handle picture, const Rect* frameRect,
                               const Rect* destRect, int16_t resolution, FILE* file,
                               int16_t quality) {
  if (!frameRect || !destRect || !picture) return 0;
  Rect frame = *frameRect, dest = *destRect;
  // Both rectangles move so that the frame starts at 0, 0. dest must go first, because shifting
  // frame clears the left and top used for the shift. A frame from 100 to 300 with dest starting
  // at 120 becomes 0 to 200 with dest starting at 20.
  OffsetRect(&dest, static_cast<int16_t>(-frame.left), static_cast<int16_t>(-frame.top));
  OffsetRect(&frame, static_cast<int16_t>(-frame.left), static_cast<int16_t>(-frame.top));
  PortRecord* offscreen = NewOffscreenPort(frame.right, frame.bottom, 32, 1);
  if (!offscreen) return 0;
  EnableAlphaChannel(offscreen);
  GrafPtr previous = GetPort(nullptr);
  SetPort(offscreen);
  static const uint8_t kWhite[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  BackPat(kWhite);
  const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&black);
  RGBBackColor(&white);
  // Erasing uses the pattern and colours just set, so they have to be in place first; parts of the
  // frame the picture leaves untouched keep this background.
  EraseRect(&frame);
  DrawPicture(picture, &dest);
  // The caller's port is made current again before encoding, which works from the offscreen
  // pointer and not from the current port.
  SetPort(previous);
  int16_t result = SavePortImageToFile(format, offscreen, resolution, file, quality);
  DisposeOffscreenPort(offscreen);
  return result;
}

// The data handle stays the caller's and the returned port becomes the caller's. The port keeps
// its alpha channel only if some pixel is not fully opaque.
PortRecord* PortFromImageData(Handle data) {
  if (!data || !*data) return nullptr;
  int32_t width = 0, height = 0;
  bool own = false;
  uint8_t* bgra = DecodeImageBGRA(data, &width, &height, &own);
  if (!bgra) return nullptr;
  PortRecord* port = NewOffscreenPort(static_cast<int16_t>(width), static_cast<int16_t>(height), 32, 1);
  if (port) {
    EnableAlphaChannel(port);
    UpdateGWorld(port);
  }
  int32_t rowBytes = 0;
  auto* pixels = port ? reinterpret_cast<uint8_t*>(GetPortPixels(port, nullptr, &rowBytes)) : nullptr;
  bool translucent = false;
  if (pixels) {
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* in = bgra + static_cast<size_t>(y) * width * 4;
      // Copied row by row because the port's rowBytes may be larger than width * 4, while the
      // decoded rows have no gaps.
      memcpy(pixels + static_cast<size_t>(y) * rowBytes, in, static_cast<size_t>(width) * 4);
      // The scan stops for good at the first alpha below 255; only a fully opaque image is read to
      // its end.
      for (int32_t x = 0; x < width && !translucent; ++x) translucent = in[x * 4 + 3] != 255;
    }
  }
  if (port && !translucent) DisableAlphaChannel(port);
  // The buffer must go back to the allocator that made it: the codec's block to IxelDisposePtr,
  // the general decoder's to free.
  if (own) IxelDisposePtr(reinterpret_cast<Ptr>(bgra));
  else free(bgra);
  return port;
}

namespace {

// The picture fitted into the cell, at its fitted size (target: where it goes in the cell).
PortRecord* ImageThumbnail(Handle bytes, const Rect* cell, Rect* target) {
  PortRecord* image = PortFromImageData(bytes);
  if (!image) return nullptr;
  FitImageRect(image->portRect.right - image->portRect.left, image->portRect.bottom - image->portRect.top, cell,
               target);
  // The resize gets a rectangle at 0, 0 with only the fitted size; the position in the cell stays
  // in target for the caller.
  Rect size{0, 0, static_cast<int16_t>(target->bottom - target->top),
            static_cast<int16_t>(target->right - target->left)};
  PortRecord* fitted = ResizeOffscreenToRect(image, &size);
  DisposePort(image);
  return fitted;
}

PortRecord* SvgThumbnail(Handle bytes, const Rect* cell, Rect* target) {
  int32_t w = 0, h = 0;
  const int32_t n = IxelGetHandleSize(bytes);
  if (!IsDonneesSVG(*bytes, n) || !SVGReadSize(*bytes, n, &w, &h) || w <= 0 || h <= 0) return nullptr;
  FitImageRect(w, h, cell, target);
  const int32_t tw = target->right - target->left, th = target->bottom - target->top;
  // A very flat or narrow drawing can round down to nothing: 1000 by 1 in a 64 by 64 cell gives a
  // height of 1 * 64 / 1000 = 0.
  if (tw < 1 || th < 1) return nullptr;
  return IxelSVGToOffscreen(*bytes, n, tw, th, 0);
}

}  // namespace

// Gives the largest rectangle of the image's proportions that fits in rect, centred; small images
// are enlarged too. With a size that is not positive on either side, the result is rect itself.
void FitImageRect(int32_t width, int32_t height, const Rect* rect, Rect* out) {
  int32_t rw = rect->right - rect->left, rh = rect->bottom - rect->top;
  int32_t w = rw, h = rh;
  if (width > 0 && height > 0 && rw > 0 && rh > 0) {
    // The side with the larger ratio fills the rectangle. For 400 by 200 in 100 by 100 the ratios
    // are 4 and 2, so w is 100, h is 200 * 100 / 400 = 50, and the top lies 25 below the
    // rectangle's. The products are 64-bit so they cannot overflow.
    if (static_cast<double>(width) / rw > static_cast<double>(height) / rh) {
      w = rw;
      h = static_cast<int32_t>(static_cast<int64_t>(height) * rw / width);
    } else {
      h = rh;
      w = static_cast<int32_t>(static_cast<int64_t>(width) * rh / height);
    }
  }
  out->left = static_cast<int16_t>(rect->left + (rw - w) / 2);
  out->top = static_cast<int16_t>(rect->top + (rh - h) / 2);
  out->right = static_cast<int16_t>(out->left + w);
  out->bottom = static_cast<int16_t>(out->top + h);
}

PortRecord* LoadImageFileToOffscreen(const char* path, const Rect* rect, Boolean keepAspect) {
  if (!path || !rect) return nullptr;
  if (IsSVGFileName(path))
    return IxelSVGFileToOffscreen(path, rect->right - rect->left, rect->bottom - rect->top, keepAspect);
  PortRecord* port = PortFromFile(path);
  if (!port) return nullptr;
  int32_t width = port->portRect.right - port->portRect.left;
  int32_t height = port->portRect.bottom - port->portRect.top;
  Rect target = *rect;
  if (keepAspect) FitImageRect(width, height, rect, &target);
  // With keepAspect the port has the fitted size, not that of rect. A port already at the target
  // size is returned as decoded, without resampling; if resizing fails, the result is null and the
  // decoded port is still disposed of.
  if (target.right - target.left != width || target.bottom - target.top != height) {
    PortRecord* sized = ResizeOffscreenToRect(port, &target);
    DisposePort(port);
    port = sized;
  }
  return port;
}

// The result has the full size of rect, with the image inside it and transparent pixels around it,
// unlike LoadImageFileToOffscreen, whose port is only as large as the image.
PortRecord* LoadImageThumbnail(const char* path, const Rect* rect, Boolean centre) {
  if (!path || !rect) return nullptr;
  int32_t width = rect->right - rect->left, height = rect->bottom - rect->top;
  if (width < 1 || height < 1) return nullptr;
  std::string ext = LowerExtension(path);
  const bool svg = ext == "svg";
  if (!svg && ext != "png" && ext != "jpg" && ext != "jpeg" && ext != "bmp") return nullptr;
  Handle bytes = ReadRegularFileBounded(path, kThumbnailMaxFileBytes);
  if (!bytes) return nullptr;
  Rect cell{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
  Rect target;
  PortRecord* fitted = svg ? SvgThumbnail(bytes, &cell, &target) : ImageThumbnail(bytes, &cell, &target);
  IxelDisposeHandle(bytes);
  if (!fitted) return nullptr;
  // Without centring, the image moves to the top left corner. A 400 by 200 image in a 64 by 64
  // cell has a 64 by 32 target at top 16, which becomes top 0 here.
  if (!centre) OffsetRect(&target, static_cast<int16_t>(-target.left), static_cast<int16_t>(-target.top));
  PortRecord* thumb = NewOffscreenPort(static_cast<int16_t>(width), static_cast<int16_t>(height), 32, 1);
  if (!fitted || !thumb) {
    if (fitted) DisposePort(fitted);
    if (thumb) DisposePort(thumb);
    return nullptr;
  }
  // Pixels start zeroed; the channel makes the cell transparent around the image.
  UpdateGWorld(thumb);
  FillAlphaChannel(thumb, 0);
  UpdateGWorld(fitted);
  int32_t outRow = 0, inRow = 0;
  auto* out = reinterpret_cast<uint8_t*>(GetPortPixels(thumb, nullptr, &outRow));
  const auto* in = reinterpret_cast<const uint8_t*>(GetPortPixels(fitted, nullptr, &inRow));
  int32_t fw = 0, fh = 0;
  if (out && in && GetPortStoreExtent(fitted, &fw, &fh)) {
    bool alpha = HasAlphaChannel(fitted);
    // The extent comes from the fitted port's own store, and the second condition on each loop
    // keeps the writes inside the cell if that store is larger than target.
    for (int32_t y = 0; y < fh && target.top + y < height; ++y) {
      for (int32_t x = 0; x < fw && target.left + x < width; ++x) {
        const uint8_t* s = in + static_cast<size_t>(y) * inRow + x * 4;
        uint8_t* d = out + static_cast<size_t>(target.top + y) * outRow + (target.left + x) * 4;
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        // An image without an alpha channel must be written as opaque, since the cell's channel
        // was filled with 0 and the pixels would otherwise stay invisible.
        d[3] = alpha ? s[3] : 255;
      }
    }
  }
  DisposePort(fitted);
  return thumb;
}

namespace {

// The image drawn into the rectangle of the current port; the image is disposed of. plain:
// black on white, whatever colours the port holds (else they colour the copy).
int16_t DrawPortInRect(PortRecord* image, const Rect* rect, Boolean keepAspect, Rect* outRect, bool plain) {
  if (!image) return 0;
  Rect source = image->portRect;
  Rect target = *rect;
  if (keepAspect)
    FitImageRect(source.right - source.left, source.bottom - source.top, rect, &target);
  PortRecord* current = CurrentPort();
  if (current) {
    DrawingState state{};
    // The drawing state is saved around the copy so that the black and white set for plain do not
    // remain in the caller's port.
    SaveDrawingState(&state);
    if (plain) {
      ForeColor(kBlackColor);
      BackColor(kWhiteColor);
    }
    CopyBits(GetPortBitMapForCopyBits(image), GetPortBitMapForCopyBits(current), &source, &target,
             kCopyModeAlphaFromMask, nullptr);
    RestoreDrawingState(&state);
  }
  DisposePort(image);
  if (outRect) *outRect = target;
  return current ? 1 : 0;
}

}  // namespace

int16_t DrawImageFileInRect(const char* path, const Rect* rect, Boolean keepAspect, Rect* outRect) {
  if (!path || !rect) return 0;
  if (IsSVGFileName(path)) {
    const Boolean drawn = CurrentPort() != nullptr && IxelDrawSVGFileInRect(path, rect, keepAspect, 0);
    if (drawn && outRect) *outRect = *rect;
    return drawn ? 1 : 0;
  }
  return DrawPortInRect(PortFromFile(path), rect, keepAspect, outRect, false);
}

int16_t DrawImageDataInRect(Handle data, const Rect* rect, Boolean keepAspect, Rect* outRect) {
  if (!data || !rect) return 0;
  return DrawPortInRect(PortFromImageData(data), rect, keepAspect, outRect, true);
}

void SetStandardCursor(int16_t number) { SetXFontCursor(number); }

Boolean SetBitmapCursor() { return 1; }

int32_t ColorCursorSize(float windowScale, float cursorScale) {
  // The base cursor is 16 pixels wide and the product is cut to a whole number, then held between
  // 8 and 32: scales 1.5 and 1 give 24, scales 3 and 1 give 48 and so 32.
  int32_t n = static_cast<int32_t>(windowScale * cursorScale * 16);
  return n < 8 ? 8 : (n > 32 ? 32 : n);
}

// Scales the 16 by 16 indexed cursor to n by n by blending the four nearest source pixels. image
// must hold n * n * 4 bytes and mask n * n bytes.
void ResampleColorCursor(const CursorDescription* cursor, int32_t n, float cursorScale,
                         uint8_t* image, uint8_t* mask) {
  auto pm = static_cast<CursorPixMapHandle>(cursor->cursorData);
  const CursorPixMap* map = pm ? *pm : nullptr;
  const CursorColorTable* table = map && map->table ? *map->table : nullptr;
  const CursorColorEntry* entries =
      table ? CursorColorEntries(const_cast<CursorColorTable*>(table)) : nullptr;
  int32_t dataSize = map && map->baseAddr ? map->dataSize : 0;
  // The colour of source pixel (x, y); reads past the pixel data give index 0.
  auto colorAt = [&](int32_t x, int32_t y, uint8_t rgb[3]) {
    int32_t index = 0;
    if (map && map->baseAddr && map->pixelSize > 0) {
      int64_t bit = static_cast<int64_t>(x) * map->pixelSize;
      int64_t byte = static_cast<int64_t>(y) * map->rowBytes + bit / 8;
      if (byte >= 0 && byte < dataSize) {
        uint8_t b = static_cast<uint8_t>(map->baseAddr[byte]);
        // Pixels are packed from the high bits down. At 4 bits a pixel, x = 3 starts at bit 12,
        // which is byte 1 with shift 8 - 4 - 4 = 0, the low half; x = 2 gets shift 4, the high
        // half.
        int shift = 8 - map->pixelSize - static_cast<int>(bit % 8);
        index = (b >> shift) & ((1 << map->pixelSize) - 1);
      }
    }
    // An index beyond the colour table, or a cursor without a table, gives black.
    if (table && index < table->count) {
      rgb[0] = static_cast<uint8_t>(entries[index].rgb.red >> 8);
      rgb[1] = static_cast<uint8_t>(entries[index].rgb.green >> 8);
      rgb[2] = static_cast<uint8_t>(entries[index].rgb.blue >> 8);
    } else {
      rgb[0] = rgb[1] = rgb[2] = 0;
    }
  };
  auto masked = [&](int32_t x, int32_t y) {
    // The mask has two bytes a row with the leftmost pixel in the top bit: x = 9, y = 3 tests bit
    // 0x40 of byte 7.
    return (cursor->cursorMask[y * 2 + x / 8] & (0x80 >> (x % 8))) != 0;
  };
  // c is the number of source pixels per output pixel, and e shifts the sampling point as the
  // cursor scale grows. For n = 32 and scale 2 they are 0.5 each, so output column 1 samples
  // source column 1.0.
  double c = 16.0 / n, e = (cursorScale - 1) * 0.5;
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) {
      double sy = j * c + e, sx = i * c + e;
      int32_t y0 = static_cast<int32_t>(std::floor(sy)), x0 = static_cast<int32_t>(std::floor(sx));
      double fy = sy - y0, fx = sx - x0;
      double sum[3] = {0, 0, 0}, opacity = 0;
      const int32_t dx[4] = {0, 1, 0, 1}, dy[4] = {0, 0, 1, 1};
      // The four weights add up to 1. With fx = 0.25 and fy = 0 they are 0.75, 0.25, 0 and 0.
      const double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
      for (int k = 0; k < 4; ++k) {
        int32_t x = x0 + dx[k], y = y0 + dy[k];
        // Neighbours outside the cursor or its mask count as white with no opacity, so colours at
        // the edge blend towards white.
        uint8_t rgb[3] = {255, 255, 255};
        double alpha = 0;
        if (x >= 0 && x < 16 && y >= 0 && y < 16 && masked(x, y)) {
          colorAt(x, y, rgb);
          alpha = 255;
        }
        for (int ch = 0; ch < 3; ++ch) sum[ch] += w[k] * rgb[ch];
        opacity += w[k] * alpha;
      }
      uint8_t* out = image + (static_cast<size_t>(j) * n + i) * 4;
      for (int ch = 0; ch < 3; ++ch) {
        double v = sum[ch] > 255 ? 255 : sum[ch];
        out[2 - ch] = static_cast<uint8_t>(v);
      }
      out[3] = 0;
      // The mask is all or nothing. With four equal weights, two masked neighbours give 127.5 and
      // leave the pixel out, while three give 191.25 and keep it.
      mask[static_cast<size_t>(j) * n + i] = opacity > 128 ? 255 : 0;
    }
  }
}

int16_t SetColorCursorFromBitmap(const CursorDescription* cursor) {
  if (!cursor) return 1;
  float scale = GetCursorScale();
  int32_t n = ColorCursorSize(GetDefaultWindowScale(), scale);
  std::vector<uint8_t> image(static_cast<size_t>(n) * n * 4), mask(static_cast<size_t>(n) * n);
  ResampleColorCursor(cursor, n, scale, image.data(), mask.data());
  // The hot spot is in 16-pixel units and grows with the image: 8 at n = 24 becomes 8 * 24 / 16 =
  // 12.
  SetImageCursor(image.data(), mask.data(), n, n, cursor->hotSpot.h * n / 16,
                 cursor->hotSpot.v * n / 16);
  return 1;
}

void SetPortImageCursor(const PortRecord* port, Point hotSpot) {
  SetPortCursor(port, hotSpot.h, hotSpot.v);
}
