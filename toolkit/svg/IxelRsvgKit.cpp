// The SVG rendering kit on librsvg, drawing into cairo image surfaces.
#include "toolkit/platform/IxelSvgKit.h"

#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "toolkit/core/StateResets.h"

namespace {

// A handle here is a small block that holds the address of the data block. A null block asks for a
// new handle, otherwise the data is resized and the handle itself stays the same. Size 0 becomes 1
// because malloc(0) may return null, which would read as failure.
void* MallocHandle(void* block, size_t size) {
  if (size == 0) size = 1;
  if (block == nullptr) {
    auto* handle = static_cast<void**>(std::malloc(sizeof(void*)));
    if (handle == nullptr) return nullptr;
    *handle = std::malloc(size);
    if (*handle == nullptr) {
      std::free(handle);
      return nullptr;
    }
    return handle;
  }
  auto* handle = static_cast<void**>(block);
  void* grown = std::realloc(*handle, size);
  // The old data is still valid and still held by the handle.
  if (grown == nullptr) return nullptr;
  *handle = grown;
  return handle;
}

void FreeHandle(void* block) {
  if (block == nullptr) return;
  auto* handle = static_cast<void**>(block);
  std::free(*handle);
  std::free(handle);
}

struct SvgKitState {
  SvgKitAlloc alloc = MallocHandle;
  SvgKitRelease release = FreeHandle;
};
SvgKitState gSvgKit;

// Puts the malloc pair back.
void ResetSvgKitState() { gSvgKit = SvgKitState{}; }
const bool kSvgKitStateReset = RegisterStateReset(StateLayer::kToolkit, ResetSvgKitState);

// The document's size in pixels at 96 dpi: its width and height, else its viewBox's.
bool DocumentSize(RsvgHandle* handle, double* width, double* height) {
  // The pixel size can be missing, for example with widths in percent; the viewBox then serves.
  // The comparisons with 0 also turn away sizes that are not numbers.
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, width, height) && *width > 0 && *height > 0) return true;
  gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
  RsvgLength w{}, h{};
  RsvgRectangle box{};
  rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &box);
  if (!hasViewBox || !(box.width > 0) || !(box.height > 0)) return false;
  *width = box.width;
  *height = box.height;
  return true;
}

// Text is laid out through the main thread's font map, which loads the process's current
// font configuration; both are given back at exit, so that nothing of them is left over
// (the configuration's tables hold encoded pointers that leak checkers cannot follow).
void ReleaseSvgFonts() {
  using SetDefault = void (*)(void*);
  using Current = void* (*)();
  using Destroy = void (*)(void*);
  // The functions are looked up at run time, and one that is not loaded is skipped.
  if (void* f = dlsym(RTLD_DEFAULT, "pango_cairo_font_map_set_default")) reinterpret_cast<SetDefault>(f)(nullptr);
  void* current = dlsym(RTLD_DEFAULT, "FcConfigGetCurrent");
  void* destroy = dlsym(RTLD_DEFAULT, "FcConfigDestroy");
  if (current != nullptr && destroy != nullptr)
    if (void* config = reinterpret_cast<Current>(current)()) reinterpret_cast<Destroy>(destroy)(config);
}

void WatchSvgFonts() {
  // The static makes the registration happen once, at the first render that gets this far.
  static const bool registered = std::atexit(ReleaseSvgFonts) == 0;
  (void)registered;
}

}  // namespace

// The two functions work as a pair, so a null in either brings both defaults back. Bitmaps are
// released with the function set at that moment: release those still held before changing the
// pair.
void SetSvgKitAllocator(SvgKitAlloc alloc, SvgKitRelease release) {
  if (alloc == nullptr || release == nullptr) {
    gSvgKit = SvgKitState{};
    return;
  }
  gSvgKit.alloc = alloc;
  gSvgKit.release = release;
}

// Draws the document centred in a bitmap of the given size, scaled by sx and sy and turned by
// angle degrees, counterclockwise when positive. On success out owns the block until
// SvgKitReleaseBitmap; on failure it is left empty.
bool SvgKitRender(const uint8_t* data, size_t length, int32_t width, int32_t height, double sx, double sy,
                  double angle, SvgKitBitmap* out) {
  if (out == nullptr) return false;
  *out = SvgKitBitmap{};
  if (data == nullptr || length == 0 || width < 1 || height < 1 || !(sx > 0) || !(sy > 0)) return false;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  if (stride <= 0 || static_cast<int64_t>(stride) * height > INT32_MAX) return false;
  GError* error = nullptr;
  WatchSvgFonts();
  RsvgHandle* handle = rsvg_handle_new_from_data(data, length, &error);
  if (error != nullptr) g_error_free(error);
  if (handle == nullptr) return false;
  // Has to come before DocumentSize, which turns lengths such as millimetres into pixels with it.
  rsvg_handle_set_dpi(handle, 96.0);
  double docWidth = 0, docHeight = 0;
  if (!DocumentSize(handle, &docWidth, &docHeight)) {
    g_object_unref(handle);
    return false;
  }
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
  void* block = gSvgKit.alloc(nullptr, bytes);
  if (block == nullptr) {
    g_object_unref(handle);
    return false;
  }
  auto* pixels = *static_cast<uint8_t**>(block);
  // Zero is transparent in ARGB32, and the allocator need not clear its blocks.
  std::memset(pixels, 0, bytes);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
  cairo_t* cr = cairo_create(surface);
  // Cairo applies these steps to points in reverse order: document centre to the origin, scale,
  // turn, then out to the bitmap's centre. For a 200 x 100 document at scale 2 in a 400 x 200
  // bitmap, corner (0, 0) goes to (-100, -50), (-200, -100) and back to (0, 0).
  cairo_translate(cr, width / 2.0, height / 2.0);
  if (std::fabs(angle) > 0.01) cairo_rotate(cr, -angle * M_PI / 180.0);
  cairo_scale(cr, sx, sy);
  cairo_translate(cr, -docWidth / 2.0, -docHeight / 2.0);
  const RsvgRectangle viewport{0, 0, docWidth, docHeight};
  const gboolean drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
  if (error != nullptr) g_error_free(error);
  cairo_destroy(cr);
  // The surface only borrows the pixels, so drawing is finished and the surface gone before the
  // block is handed out or released.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  if (!drawn) {
    gSvgKit.release(block);
    return false;
  }
  *out = SvgKitBitmap{block, pixels, width, height, stride};
  return true;
}

// The record is emptied at the end, so a second call releases nothing.
void SvgKitReleaseBitmap(SvgKitBitmap* bitmap) {
  if (bitmap == nullptr) return;
  if (bitmap->block != nullptr) gSvgKit.release(bitmap->block);
  *bitmap = SvgKitBitmap{};
}

