/*
 * Converts 32-bit offscreen ports to 15-bit pixel words and back, packs the words in runs, and
 * stores tutorial movie frames as differences to other frames. In a frame's coding, bit 1 means
 * packed runs, bit 2 a difference to the previous frame and bit 4 a difference to the frame named
 * in reference. DecodeMovieFrame undoes this and keeps the last frame it decoded in the movie;
 * CompactMovieFrames builds on it to re-code frames. Ports and pixel blocks handed back belong to
 * the caller, who must dispose of them.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "player/FilmTutoriel.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct PixelsPort {
  uint8_t* base = nullptr;
  int32_t rowBytes = 0;
  int32_t width = 0, height = 0;
};

PixelsPort PixelsDe(PortRecord* port) {
  PixelsPort p;
  if (port == nullptr) return p;
  Rect b{};
  int16_t depth = 0;
  p.base = reinterpret_cast<uint8_t*>(GetPortPixels(port, &b, &p.rowBytes, &depth));
  // Any depth but 32 gives the empty result, so callers need only test base before touching
  // pixels.
  if (p.base == nullptr || depth != 32) return PixelsPort{};
  p.width = b.right - b.left;
  p.height = b.bottom - b.top;
  return p;
}

// The exclusive-or of the reference's pixel rows into the port's (same geometry).
void OuExclusif(PortRecord* port, PortRecord* reference) {
  const PixelsPort a = PixelsDe(port), b = PixelsDe(reference);
  if (a.base == nullptr || b.base == nullptr || a.rowBytes != b.rowBytes || a.height != b.height) return;
  const size_t n = static_cast<size_t>(a.height) * static_cast<size_t>(a.rowBytes);
  for (size_t i = 0; i < n; ++i) a.base[i] ^= b.base[i];
}

PortRecord* CopiePort(PortRecord* source, int16_t width, int16_t height) {
  PortRecord* copie = NewOffscreenPort(width, height, 32, 1);
  const PixelsPort a = PixelsDe(copie), b = PixelsDe(source);
  // Whole rows are copied, padding included, which is why row length and height must agree. The
  // new port itself may be null, and callers must expect that.
  if (a.base != nullptr && b.base != nullptr && a.rowBytes == b.rowBytes && a.height == b.height)
    std::memcpy(a.base, b.base, static_cast<size_t>(a.height) * static_cast<size_t>(a.rowBytes));
  return copie;
}

// The pixels of the frame's picture: decoded runs or a plain copy; null when there are none.
Ptr PixelsImage(const MovieFrame& f, int32_t* size) {
  *size = 0;
  if (f.picture == nullptr) return nullptr;
  const int32_t n = IxelGetHandleSize(f.picture);
  // Both branches return a fresh block, so the caller frees the result with IxelDisposePtr and the
  // frame's own handle is untouched.
  if (f.coding & 1) {
    Ptr pixels = nullptr;
    int32_t longueur = 0;
    if (!DecodePixelRuns(reinterpret_cast<const uint8_t*>(*f.picture), n, &pixels, &longueur)) return nullptr;
    *size = longueur;
    return pixels;
  }
  Ptr copie = IxelNewPtr(n, FourCC("H00C"));
  if (copie == nullptr) return nullptr;
  std::memcpy(copie, *f.picture, static_cast<size_t>(n));
  *size = n;
  return copie;
}

}  // namespace

// Packs each pixel into a big-endian word, five bits each of red, green and blue. The low three
// bits are lost: 255 becomes 31 and comes back as 248.
Ptr PortToPixels555(PortRecord* port, int32_t* size) {
  const PixelsPort p = PixelsDe(port);
  if (size != nullptr) *size = 0;
  if (p.base == nullptr) return nullptr;
  const int32_t n = 2 * p.width * p.height;
  // An empty port still asks for one byte, so that a null result means failure and not zero
  // pixels.
  Ptr out = IxelNewPtr(std::max(n, 1), FourCC("H013"));
  if (out == nullptr) return nullptr;
  uint8_t* o = reinterpret_cast<uint8_t*>(out);
  for (int32_t y = 0; y < p.height; ++y) {
    // Rows are found through rowBytes because they may be padded; the output has no padding.
    const uint8_t* l = p.base + static_cast<ptrdiff_t>(y) * p.rowBytes;
    for (int32_t x = 0; x < p.width; ++x, l += 4) {
      // Stores are blue, green, red, alpha.
      const uint16_t w = static_cast<uint16_t>(((l[2] >> 3) << 10) | ((l[1] >> 3) << 5) | (l[0] >> 3));
      *o++ = static_cast<uint8_t>(w >> 8);
      *o++ = static_cast<uint8_t>(w);
    }
  }
  if (size != nullptr) *size = n;
  return out;
}

void Pixels555ToPort(PortRecord* port, const Rect& r, const uint8_t* pixels, int32_t size) {
  const PixelsPort p = PixelsDe(port);
  if (p.base == nullptr || pixels == nullptr) return;
  const int32_t w = std::min<int32_t>(r.right - r.left, p.width), h = std::min<int32_t>(r.bottom - r.top, p.height);
  const int32_t mots = size / 2;
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* l = p.base + static_cast<ptrdiff_t>(y) * p.rowBytes;
    for (int32_t x = 0; x < w; ++x, l += 4) {
      // The source rows are as wide as the rectangle, not as the clipped width. For a rectangle
      // 100 wide drawn into a port 80 wide, row 1 still starts at word 100.
      const int32_t i = y * (r.right - r.left) + x;
      if (i >= mots) return;  // never beyond the decoded pixels
      const uint16_t m = static_cast<uint16_t>((pixels[2 * i] << 8) | pixels[2 * i + 1]);
      l[0] = static_cast<uint8_t>((m & 0x1F) << 3);
      l[1] = static_cast<uint8_t>(((m >> 5) & 0x1F) << 3);
      l[2] = static_cast<uint8_t>(((m >> 10) & 0x1F) << 3);
    }
  }
}

// Only the rectangle's size matters; its position is ignored and the pixels start at the new
// port's corner. An empty or inverted rectangle gives null.
PortRecord* NewPortFromPixels555(const Rect& r, const uint8_t* pixels, int32_t size) {
  const int16_t w = static_cast<int16_t>(r.right - r.left), h = static_cast<int16_t>(r.bottom - r.top);
  if (w <= 0 || h <= 0) return nullptr;
  PortRecord* port = NewOffscreenPort(w, h, 32, 1);
  if (port != nullptr) Pixels555ToPort(port, r, pixels, size);
  return port;
}

// Writes the plain length in four bytes, high byte first, then the words. 0x8000 is the escape:
// followed by 0 it stands for itself, followed by a count c for c + 1 copies of the next word.
// Returns false, with nothing allocated, if the coding reaches the plain size before the end; the
// caller then keeps what it had.
bool EncodePixelRuns(const uint8_t* pixels, int32_t n, Ptr* coded, int32_t* codedSize) {
  *coded = nullptr;
  *codedSize = 0;
  if (pixels == nullptr || n < 0) return false;
  // The loop tests the length only between steps, and a step adds at most 6 bytes, so the margin
  // covers the header and the last overshoot.
  Ptr out = IxelNewPtr(n + 260, FourCC("H012"));
  if (out == nullptr) return false;
  uint8_t* o = reinterpret_cast<uint8_t*>(out);
  o[0] = static_cast<uint8_t>(n >> 24);
  o[1] = static_cast<uint8_t>(n >> 16);
  o[2] = static_cast<uint8_t>(n >> 8);
  o[3] = static_cast<uint8_t>(n);
  int32_t len = 4;
  const int32_t mots = n / 2;
  int32_t i = 0;
  auto mot = [&](int32_t k) { return static_cast<uint16_t>((pixels[2 * k] << 8) | pixels[2 * k + 1]); };
  while (i < mots && len < n) {
    const uint16_t p = mot(i);
    // Tested before the runs, so the escape word is never itself run-coded and each one costs
    // three bytes.
    if (p == 0x8000) {
      o[len++] = 0x80;
      o[len++] = 0x00;
      o[len++] = 0x00;
      ++i;
    } else if (i + 1 < mots && mot(i + 1) == p) {
      int32_t run = 1;
      while (run < 256 && i + run < mots && mot(i + run) == p) ++run;
      // From four equal words on, 5 bytes replace 8 or more. The count byte holds run - 1, here 3
      // to 255, so it is never the 0 that marks a literal escape and a run stops at 256.
      if (run >= 4) {
        o[len++] = 0x80;
        o[len++] = 0x00;
        o[len++] = static_cast<uint8_t>(run - 1);
        o[len++] = static_cast<uint8_t>(p >> 8);
        o[len++] = static_cast<uint8_t>(p);
      } else {
        for (int32_t k = 0; k < run; ++k) {
          o[len++] = static_cast<uint8_t>(p >> 8);
          o[len++] = static_cast<uint8_t>(p);
        }
      }
      i += run;
    } else {
      o[len++] = static_cast<uint8_t>(p >> 8);
      o[len++] = static_cast<uint8_t>(p);
      ++i;
    }
  }
  // Words are left over, so packing did not pay.
  if (i < mots) {
    IxelDisposePtr(out);
    return false;
  }
  *coded = out;
  *codedSize = len;
  return true;
}

bool DecodePixelRuns(const uint8_t* data, int32_t size, Ptr* pixels, int32_t* length) {
  *pixels = nullptr;
  *length = 0;
  if (data == nullptr || size < 4) return false;
  const int64_t declare = (int64_t{data[0]} << 24) | (int64_t{data[1]} << 16) | (int64_t{data[2]} << 8) | data[3];
  // A picture is at most 32767 x 32767 words; a larger length is no picture.
  if (declare > int64_t{2} * 32767 * 32767 || declare < 0) return false;
  const int32_t l = static_cast<int32_t>(declare);
  // Cleared, so data that stops early leaves the remaining pixels zero and the call still
  // succeeds. The extra byte keeps a zero length from asking for an empty block.
  Ptr out = IxelNewPtrClear(l + 1, FourCC("H00B"));
  if (out == nullptr) return false;
  uint8_t* o = reinterpret_cast<uint8_t*>(out);
  int32_t ecrit = 0;
  auto pose = [&](uint8_t a, uint8_t b) {
    if (ecrit + 2 <= l) {
      o[ecrit] = a;
      o[ecrit + 1] = b;
    }
    // Counts even when nothing was stored, so the loop ends on an odd length: with 5 bytes
    // declared, the third word is dropped and the count goes from 4 to 6.
    ecrit += 2;
  };
  int32_t k = 4;
  while (k + 2 <= size && ecrit < l) {
    if (data[k] == 0x80 && data[k + 1] == 0x00) {
      if (k + 3 > size) break;
      const uint8_t n = data[k + 2];
      if (n == 0) {
        pose(0x80, 0x00);
        k += 3;
      } else {
        if (k + 5 > size) break;
        // The bytes 80 00 03 12 34 give r from 0 to 3, four words 0x1234. The second test stops a
        // run at the declared length.
        for (int32_t r = 0; r <= n && ecrit < l; ++r) pose(data[k + 3], data[k + 4]);
        k += 5;
      }
    } else {
      pose(data[k], data[k + 1]);
      k += 2;
    }
  }
  *pixels = out;
  *length = l;
  return true;
}

PortRecord* NewPortFromPixelRuns(const Rect& r, const uint8_t* data, int32_t size) {
  Ptr pixels = nullptr;
  int32_t longueur = 0;
  if (!DecodePixelRuns(data, size, &pixels, &longueur)) return nullptr;
  PortRecord* port = NewPortFromPixels555(r, reinterpret_cast<const uint8_t*>(pixels), longueur);
  IxelDisposePtr(pixels);
  return port;
}

namespace {
// Chains of reference frames are followed this deep at most.
constexpr int kProfondeurReferences = 64;
// Stays across resets: the depth of the decode under way, back to 0 when it returns.
int gProfondeur = 0;
}  // namespace

// The port returned is the caller's even on a cache hit, where a copy is made. Null means a bad
// index, a chain too deep, or pixels that could not be read.
PortRecord* DecodeMovieFrame(TutorialMovie* movie, int16_t index) {
  if (movie == nullptr || index < 0 || index >= CountMovieFrames(movie)) return nullptr;
  if (index == movie->cachedIndex && movie->cached != nullptr) return CopiePort(movie->cached, movie->width, movie->height);
  // A run of differences to the previous frame is decoded forward from its start, each frame
  // then finding the one before it in the cache.
  if (gProfondeur == 0) {
    // Steps back over frames that differ from their predecessor until one stands alone, uses
    // another reference, or follows the cached frame. With frame 40 cached, asking for 45 decodes
    // 41 to 44 in turn, so long runs need no deep recursion.
    int16_t debut = index;
    while (debut > 0 && (MovieFrameAt(movie, debut)->coding & 6) == 2 &&
           !(movie->cached != nullptr && movie->cachedIndex == debut - 1))
      --debut;
    for (int16_t j = debut; j < index; ++j) {
      PortRecord* p = DecodeMovieFrame(movie, j);
      if (p == nullptr) return nullptr;
      DisposeOffscreenPort(p);
    }
  }
  if (gProfondeur >= kProfondeurReferences) return nullptr;
  // Counts the nesting and lowers it again on every way out, the early returns included.
  struct Niveau {
    Niveau() { ++gProfondeur; }
    ~Niveau() { --gProfondeur; }
  } niveau;
  MovieFrame f{};
  if (!MovieFrameAt(movie, index)->loaded) FetchMovieFrame(movie, index, &f, true);
  f = *MovieFrameAt(movie, index);
  PortRecord* reference = nullptr;
  // Bit 4 wins over bit 2. A reference must be lower than the frame itself, so the recursion
  // always goes down and cannot circle; otherwise -1 yields no reference.
  if (index > 0 && (f.coding & 4)) reference = DecodeMovieFrame(movie, f.reference < index ? f.reference : -1);
  else if (index > 0 && (f.coding & 2)) reference = DecodeMovieFrame(movie, static_cast<int16_t>(index - 1));
  int32_t taille = 0;
  Ptr pixels = PixelsImage(f, &taille);
  // No picture is held in memory, so it is read into a local record. Its pixels are copied out
  // before ClearFrameData is called.
  if (pixels == nullptr && f.picture == nullptr) {
    MovieFrame lu{};
    if (FetchMovieFrame(movie, index, &lu, false)) {
      pixels = PixelsImage(lu, &taille);
      ClearFrameData(movie, index);
    }
  }
  PortRecord* port = nullptr;
  if (pixels != nullptr) {
    port = NewPortFromPixels555(Rect{0, 0, movie->height, movie->width}, reinterpret_cast<const uint8_t*>(pixels), taille);
    IxelDisposePtr(pixels);
  }
  if (port == nullptr) {
    IxelCollapse("%s", "Not enough memory, or read error.");
    if (reference != nullptr) DisposeOffscreenPort(reference);
    return nullptr;
  }
  // Must come before the copy into the cache, which has to hold the finished picture and not the
  // difference, as the next frame builds on it.
  if (reference != nullptr && index > 0 && (f.coding & 6)) OuExclusif(port, reference);
  if (reference != nullptr) DisposeOffscreenPort(reference);
  movie->cachedIndex = index;
  if (movie->cached == nullptr) movie->cached = NewOffscreenPort(movie->width, movie->height, 32, 1);
  if (movie->cached != nullptr) {
    const PixelsPort a = PixelsDe(movie->cached), b = PixelsDe(port);
    if (a.base != nullptr && b.base != nullptr && a.rowBytes == b.rowBytes && a.height == b.height)
      std::memcpy(a.base, b.base, static_cast<size_t>(a.height) * static_cast<size_t>(a.rowBytes));
  }
  return port;
}

Ptr BlockDigest(const uint8_t* pixels, int32_t rowBytes, int32_t width, int32_t height) {
  // Counts whole 8 by 8 blocks and must agree with the loops below, or they would write past the
  // block. A width of 20 gives 12 / 8 + 1 = 2, for x at 0 and 8.
  const int32_t bx = width >= 8 ? (width - 8) / 8 + 1 : 0, by = height >= 8 ? (height - 8) / 8 + 1 : 0;
  const int32_t n = bx * by;
  Ptr out = IxelNewPtrClear(4 + n, FourCC("dgst"));
  if (out == nullptr) return nullptr;
  uint8_t* o = reinterpret_cast<uint8_t*>(out);
  o[0] = static_cast<uint8_t>(n >> 24);
  o[1] = static_cast<uint8_t>(n >> 16);
  o[2] = static_cast<uint8_t>(n >> 8);
  o[3] = static_cast<uint8_t>(n);
  int32_t k = 4;
  for (int32_t y = 0; y < height - 7; y += 8)
    for (int32_t x = 0; x < width - 7; x += 8) {
      int32_t somme = 0;
      for (int32_t r = 0; r < 8; ++r) {
        const int64_t debut = static_cast<int64_t>(y + r) * rowBytes + 4 * x - 8 * r;
        for (int32_t b = 0; b < 24; ++b) {
          const int64_t i = debut + b;
          if (i >= 0 && i < static_cast<int64_t>(height) * rowBytes) somme += pixels[i];
        }
      }
      // The sum covers 8 rows of 24 bytes, so dividing by 192 gives an average that fits a byte.
      o[k++] = static_cast<uint8_t>(somme / 192);
    }
  return out;
}

void CompactMovieFrames(TutorialMovie* movie, int16_t mode) {
  const int16_t n = CountMovieFrames(movie);
  if (n < 2) return;
  std::vector<std::vector<uint8_t>> digests;
  // The digests are made up front, while the frames are still in their old coding; only the search
  // for the closest reference needs them.
  if (mode & 4) {
    digests.resize(static_cast<size_t>(n));
    for (int16_t i = 0; i < n; ++i) {
      PortRecord* p = DecodeMovieFrame(movie, i);
      const PixelsPort px = PixelsDe(p);
      if (px.base != nullptr) {
        Ptr d = BlockDigest(px.base, px.rowBytes, px.width, px.height);
        if (d != nullptr) {
          const uint8_t* o = reinterpret_cast<const uint8_t*>(d);
          const size_t n = (size_t{o[0]} << 24) | (size_t{o[1]} << 16) | (size_t{o[2]} << 8) | o[3];
          digests[static_cast<size_t>(i)].assign(o + 4, o + 4 + n);
          IxelDisposePtr(d);
        }
      }
      if (p != nullptr) DisposeOffscreenPort(p);
    }
  }
  // With references the walk runs from the last frame down, so the lower frame each one is
  // compared with still has its old coding and is not read through the chain being built. Frame 0
  // is never re-coded, so a chain has a start.
  const bool descend = (mode & 6) != 0;
  for (int16_t k = 1; k < n; ++k) {
    const int16_t c = descend ? static_cast<int16_t>(n - k) : k;
    if (MovieFrameAt(movie, c)->coding == mode) continue;
    int16_t reference = -1;
    if (mode & 4) {
      const std::vector<uint8_t>& dc = digests[static_cast<size_t>(c)];
      int32_t meilleur = -1;
      for (int16_t r = static_cast<int16_t>(c - 1); r >= 0; --r) {
        const std::vector<uint8_t>& dr = digests[static_cast<size_t>(r)];
        int32_t ecart = 0;
        // Counts the blocks that differ, not by how much: averages 10, 20, 30 against 10, 25, 90
        // give 2.
        for (size_t b = 0; b < std::min(dc.size(), dr.size()); ++b) ecart += dc[b] != dr[b];
        // Frame c - 1 keeps its place on a tie; among the others the lower index wins.
        if (meilleur < 0 || ecart < meilleur || (ecart == meilleur && reference != c - 1)) {
          meilleur = ecart;
          reference = r;
        }
      }
    } else if (mode & 2) {
      reference = static_cast<int16_t>(c - 1);
    }
    PortRecord* port = DecodeMovieFrame(movie, c);
    if (port == nullptr) continue;
    if (reference >= 0) {
      PortRecord* ref = DecodeMovieFrame(movie, reference);
      if (ref != nullptr) {
        OuExclusif(port, ref);
        DisposeOffscreenPort(ref);
      }
    }
    int32_t taille = 0;
    Ptr pixels = PortToPixels555(port, &taille);
    DisposeOffscreenPort(port);
    Ptr code = nullptr;
    int32_t tailleCode = 0;
    if (pixels != nullptr && EncodePixelRuns(reinterpret_cast<uint8_t*>(pixels), taille, &code, &tailleCode) &&
        SetDataImageFrame(movie, c, code, tailleCode)) {
      MovieFrame* f = MovieFrameAt(movie, c);
      // Coding and reference change only after both packing and storing succeeded, so a frame that
      // does not shrink stays as it was.
      f->coding = mode;
      if (mode & 4) f->reference = reference;
      // The cache held the frame as it was coded before.
      if (movie->cachedIndex >= c) movie->cachedIndex = -1;
    }
    // Both buffers are released here whether or not the frame was re-coded.
    if (pixels != nullptr) IxelDisposePtr(pixels);
    if (code != nullptr) IxelDisposePtr(code);
  }
}
