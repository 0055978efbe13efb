#include "engine/drawing/FondsWeb.h"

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

int16_t Borne(double v) {
  if (!(v > -32768.0)) return -32768;
  if (v > 32767.0) return 32767;
  return static_cast<int16_t>(v);
}

// Width and height from the PNG header chunk.
int32_t TaillePNG(std::FILE* f, Rect* out) {
  uint8_t b[24];
  if (std::fread(b, 1, sizeof b, f) != sizeof b) return 0;
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return 0;
  *out = Rect{0, 0, Borne(BigEndian32At(b + 20)), Borne(BigEndian32At(b + 16))};
  return 1;
}

}  // namespace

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
  long taille = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) taille = std::ftell(f);
  Handle h = taille >= 0 && taille < 0x7FFFFFFF ? IxelNewHandle(static_cast<int32_t>(taille + 1), FourCC("susj")) : nullptr;
  if (h != nullptr) {
    std::rewind(f);
    if (std::fread(*h, 1, static_cast<size_t>(taille), f) == static_cast<size_t>(taille)) {
      (*h)[taille] = 0;
      if (Extension(path, "svg")) {
        const char* v = std::strstr(*h, "viewBox");
        const char* q = v ? std::strchr(v, '"') : nullptr;
        float x, y, w, hauteur;
        if (q && std::sscanf(q + 1, "%f %f %f %f", &x, &y, &w, &hauteur) == 4) {
          *out = Rect{Borne(y), Borne(x), Borne(hauteur), Borne(w)};
          r = 1;
        }
      } else {
        IxelSetHandleSize(h, static_cast<int32_t>(taille));
        PortRecord* port = PictureToOffscreen(h);
        if (port != nullptr) {
          *out = port->portRect;
          r = 1;
          DisposeOffscreenPort(port);
        }
      }
    }
    IxelDisposeHandle(h);
  }
  std::fclose(f);
  return r;
}
