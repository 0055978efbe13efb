/*
 * Measures a background picture file, or renders one and encodes it as PNG for the web pages.
 * TailleFondWeb chooses by extension: a .png is sized from its header alone, an .svg from its
 * viewBox text, and other files by rendering them offscreen. ConvertitFondWeb renders whatever the
 * extension is. Files read whole pass through LitFichierFondWeb, and the handle and offscreen port
 * made on the way are disposed before returning.
 */
#include "engine/drawing/FondsWeb.h"

#include "engine/drawing/FichiersImages.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "toolkit/drawing/ByteCursor.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

bool Extension(const char* path, const char* ext) {
  const char* point = std::strrchr(path, '.');
  return point != nullptr && strcasecmp(point + 1, ext) == 0;
}

// Saturates before the cast, because converting an out-of-range double is undefined: 40000 gives
// 32767. The negated first test also catches NaN, which becomes -32768.
int16_t Borne(double v) {
  if (!(v > -32768.0)) return -32768;
  if (v > 32767.0) return 32767;
  return static_cast<int16_t>(v);
}

// Width and height from the PNG header chunk.
int32_t TaillePNG(std::FILE* f, Rect* out) {
  // The first 24 bytes are enough: signature, chunk length, IHDR at 12, width at 16, height at 20.
  // A shorter file fails here.
  uint8_t b[24];
  if (std::fread(b, 1, sizeof b, f) != sizeof b) return 0;
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return 0;
  *out = Rect{0, 0, Borne(BigEndian32At(b + 20)), Borne(BigEndian32At(b + 16))};
  return 1;
}

// The whole file in a handle tagged 'susj', one zero byte past its end; null on failure.
Handle LitFichierFondWeb(std::FILE* f, int32_t* size) {
  long taille = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) taille = std::ftell(f);
  // The upper bound keeps the size plus its extra byte within 32 bits.
  if (taille < 0 || taille >= 0x7FFFFFFF) return nullptr;
  Handle h = IxelNewHandle(static_cast<int32_t>(taille + 1), FourCC("susj"));
  if (h == nullptr) return nullptr;
  std::rewind(f);
  if (std::fread(*h, 1, static_cast<size_t>(taille), f) != static_cast<size_t>(taille)) {
    IxelDisposeHandle(h);
    return nullptr;
  }
  (*h)[taille] = 0;
  *size = static_cast<int32_t>(taille);
  return h;
}

}  // namespace

Handle ConvertitFondWeb(const char* path, Rect* out, bool alpha, bool grey, const char* const texts[4]) {
  if (path == nullptr || out == nullptr) return nullptr;
  std::FILE* f = OpenFileExact(path, "rb");
  if (f == nullptr) return nullptr;
  int32_t taille = 0;
  Handle h = LitFichierFondWeb(f, &taille);
  std::fclose(f);
  if (h == nullptr) return nullptr;
  // Cuts off the added zero byte, so that the handle holds exactly the bytes of the file.
  IxelSetHandleSize(h, taille);
  PortRecord* port = PictureToOffscreen(h);
  IxelDisposeHandle(h);
  if (port == nullptr) return nullptr;
  *out = port->portRect;
  Handle png = PortVersPNG(port, alpha, grey, texts);
  DisposeOffscreenPort(port);
  return png;
}

int32_t TailleFondWeb(const char* path, Rect* out) {
  if (path == nullptr || out == nullptr) return 0;
  std::FILE* f = OpenFileExact(path, "rb");
  if (f == nullptr) return 0;
  if (Extension(path, "png")) {
    const int32_t r = TaillePNG(f, out);
    std::fclose(f);
    return r;
  }
  int32_t r = 0;
  int32_t taille = 0;
  Handle h = LitFichierFondWeb(f, &taille);
  if (h != nullptr && Extension(path, "svg")) {
    // The text searches stop at the zero byte added after the file, so the handle is not trimmed
    // on this path. Without four numbers after the quote, r stays 0 and out is untouched.
    const char* v = std::strstr(*h, "viewBox");
    const char* q = v ? std::strchr(v, '"') : nullptr;
    float x, y, w, hauteur;
    if (q && std::sscanf(q + 1, "%f %f %f %f", &x, &y, &w, &hauteur) == 4) {
      *out = Rect{Borne(y), Borne(x), Borne(hauteur), Borne(w)};
      r = 1;
    }
  } else if (h != nullptr) {
    IxelSetHandleSize(h, taille);
    PortRecord* port = PictureToOffscreen(h);
    if (port != nullptr) {
      *out = port->portRect;
      r = 1;
      DisposeOffscreenPort(port);
    }
  }
  if (h != nullptr) IxelDisposeHandle(h);
  std::fclose(f);
  return r;
}
