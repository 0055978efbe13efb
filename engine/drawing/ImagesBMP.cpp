/*
 * Reads and draws BMP data held in a handle, and writes a picture as an 8-bit RLE8 BMP. Reading
 * goes through one shared cursor: DessineBMPHandle sets it, has the header and colour table read,
 * decodes RLE rows when needed and gives plain rows to DessineDIB, which fills a 32-bit offscreen
 * and copies it to the current port. Writing draws the picture into a 32-bit offscreen, reduces
 * that to 8 bits and codes it row by row. The headers are written twice, as the sizes are known
 * only after the last row.
 */
#include "engine/drawing/ImagesBMP.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Images.h"
#include "engine/drawing/ImagesBMPInternal.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

// Read position shared by LitOctets and LitEnteteBMP, so it must be set before either is called.
// `next` and `left` move together, and the bytes must stay in place while it points at them.
CurseurLectureBMP gCurseurBMP = {nullptr, 0};

namespace {

// The bytes read are the caller's: only forgotten.
void ResetCurseurBMP() { gCurseurBMP = {nullptr, 0}; }
// Only the registration done while this constant is initialised matters; its value is not read.
[[maybe_unused]] const bool kCurseurBMPReset = RegisterStateReset(StateLayer::kEngine, ResetCurseurBMP);

constexpr int32_t kTailleEnteteFichier = 14;
constexpr int32_t kTailleEnteteInfo = 40;
// 14 + 40 + 1024 = 1078: the files written here have a full table of 256 entries.
constexpr int32_t kOffsetPixelsRLE8 = kTailleEnteteFichier + kTailleEnteteInfo + 256 * 4;

// Reads n bytes at the cursor into out (zeros past the end); false when they were not all there.
bool LitOctets(void* out, int64_t n) {
  // With 3 bytes left and n = 4, three are copied, the fourth is 0 and the result is false. n must
  // not be negative, as it becomes the size of the memset.
  int64_t pris = n < gCurseurBMP.left ? n : gCurseurBMP.left;
  if (pris < 0) pris = 0;
  std::memset(out, 0, static_cast<size_t>(n));
  if (pris > 0) std::memcpy(out, gCurseurBMP.next, static_cast<size_t>(pris));
  gCurseurBMP.next += pris;
  gCurseurBMP.left -= pris;
  return pris == n;
}

// Put together from single bytes, so neither the alignment of the data nor the byte order of the
// machine matters. *v is set even when the result is false.
bool Lit32(int32_t* v) {
  uint8_t b[4];
  bool ok = LitOctets(b, 4);
  *v = static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
  return ok;
}

bool Lit16(int16_t* v) {
  uint8_t b[2];
  bool ok = LitOctets(b, 2);
  *v = static_cast<int16_t>(b[0] | (b[1] << 8));
  return ok;
}

// The 40 bytes of the information header, field by field.
bool LitChampsEntete(EnteteBMP* h) {
  // The read stands left of `&& ok` so that it runs even after a failure: every field then gets a
  // value, zero past the end.
  bool ok = Lit32(&h->size);
  ok = Lit32(&h->width) && ok;
  ok = Lit32(&h->height) && ok;
  ok = Lit16(&h->planes) && ok;
  ok = Lit16(&h->bitsPerPixel) && ok;
  ok = Lit32(&h->compression) && ok;
  ok = Lit32(&h->imageSize) && ok;
  ok = Lit32(&h->xPixelsPerMeter) && ok;
  ok = Lit32(&h->yPixelsPerMeter) && ok;
  ok = Lit32(&h->colorsUsed) && ok;
  ok = Lit32(&h->importantColors) && ok;
  return ok;
}

// Adds to the text already there, so the buffer must hold a terminated string of at most
// kTailleErreurBMP bytes. A message that does not fit is cut, and a null buffer is ignored.
void AjouteErreur(char* errorText, const char* format, int32_t valeur = 0) {
  if (errorText == nullptr) return;
  size_t n = std::strlen(errorText);
  if (n + 1 >= static_cast<size_t>(kTailleErreurBMP)) return;
  std::snprintf(errorText + n, static_cast<size_t>(kTailleErreurBMP) - n, format, valeur);
}

int64_t OctetsParRangee(int32_t bits, int32_t width) {
  // Rounds up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, 4 words, 16 bytes. The
  // 64-bit product cannot overflow for int32 arguments.
  return (static_cast<int64_t>(bits) * width + 31) / 32 * 4;
}

bool ProfondeurLisible(int32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
}

// Offscreens made from outside sizes stay within the toolkit's limits.
bool TailleImageAdmise(int32_t width, int64_t rows) {
  // `rows` is 64-bit because the callers negate a height that may be the lowest int32. Both sides
  // are bounded before they are multiplied.
  return width > 0 && rows > 0 && width <= kMaxOutsideOffscreenSide &&
         rows <= kMaxOutsideOffscreenSide &&
         static_cast<int64_t>(width) * rows <= kMaxOutsideOffscreenPixels;
}

// RLE8 or RLE4 stream into rows of rowBytes in file order; nothing is written outside the
// image and nothing is read past n bytes.
void DecompresseRLE(const uint8_t* p, int64_t n, bool rle4, int32_t width, int64_t rows,
                    int64_t rowBytes, uint8_t* out) {
  // x counts pixels, not bytes, and y counts rows in the order of the file.
  int64_t i = 0, x = 0, y = 0;
  // x moves on even when the pixel falls outside the image, so the position stays true to the
  // stream. In RLE4 an even x takes the high half of the byte and an odd x the low half, each
  // keeping the other half.
  auto pose = [&](uint8_t v) {
    if (x < width && y < rows) {
      int64_t octet = rle4 ? x / 2 : x;
      if (octet < rowBytes) {
        uint8_t* d = out + y * rowBytes + octet;
        if (!rle4)
          *d = v;
        else if ((x & 1) == 0)
          *d = static_cast<uint8_t>((*d & 0x0F) | (v << 4));
        else
          *d = static_cast<uint8_t>((*d & 0xF0) | (v & 0x0F));
      }
    }
    x++;
  };
  while (n - i >= 2 && y < rows) {
    uint8_t compte = p[i], valeur = p[i + 1];
    i += 2;
    // A run of one value. RLE4 alternates the two halves of the byte: count 5 with 0x37 gives 3 7
    // 3 7 3.
    if (compte > 0) {
      for (int k = 0; k < compte && x < width; k++)
        pose(rle4 ? ((k & 1) ? (valeur & 0x0F) : (valeur >> 4)) : valeur);
    } else if (valeur == 0) {
      x = 0;
      y++;
    } else if (valeur == 1) {
      break;
    } else if (valeur == 2) {
      // A move to the right and down. The pixels passed over are not written and keep what `out`
      // held before.
      if (n - i < 2) break;
      x += p[i];
      y += p[i + 1];
      i += 2;
    } else {
      // Literal pixels, padded to an even number of bytes: 5 pixels in RLE4 take 3 bytes and i
      // moves by 4. i may then pass n, which ends the outer loop.
      int64_t octets = rle4 ? (valeur + 1) / 2 : valeur;
      for (int k = 0; k < valeur; k++) {
        int64_t j = i + (rle4 ? k / 2 : k);
        if (j >= n) break;
        pose(rle4 ? ((k & 1) ? (p[j] & 0x0F) : (p[j] >> 4)) : p[j]);
      }
      i += (octets + 1) & ~static_cast<int64_t>(1);
    }
  }
}

void Ecrit16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Ecrit32(uint8_t* p, uint32_t v) {
  Ecrit16(p, v);
  Ecrit16(p + 2, v >> 16);
}

bool EcritEnteteFichier(FILE* file, uint32_t fileSize) {
  uint8_t e[kTailleEnteteFichier] = {'B', 'M'};
  Ecrit32(e + 2, fileSize);
  // The pixel offset is constant because the colour table has a fixed size; only fileSize changes
  // between the two writes.
  Ecrit32(e + 10, kOffsetPixelsRLE8);
  return std::fwrite(e, 1, sizeof e, file) == sizeof e;
}

// One row as RLE8 pairs ending with (0, 0); returns the bytes written into out.
int32_t CodeRangeeRLE8(const uint8_t* row, int32_t width, uint8_t* out) {
  // `out` needs room for 2 * width + 2 bytes, reached when no two neighbours are equal. The row 7
  // 7 7 9 becomes 3 7, 1 9, 0 0.
  int32_t n = 0;
  for (int32_t x = 0; x < width;) {
    if (x + 1 < width && row[x + 1] == row[x]) {
      int32_t fin = x + 1;
      while (fin < width && row[fin] == row[x]) fin++;
      // A count is one byte, so a run of 300 is written as 255 and 45.
      for (int32_t reste = fin - x; reste > 0; reste -= 255) {
        out[n++] = static_cast<uint8_t>(reste > 255 ? 255 : reste);
        out[n++] = row[x];
      }
      x = fin;
    } else {
      out[n++] = 1;
      out[n++] = row[x++];
    }
  }
  out[n++] = 0;
  out[n++] = 0;
  return n;
}

}  // namespace

// On success the cursor stands at the colour table, which DessineBMPHandle reads next.
bool LitEnteteBMP(EnteteBMP* header) {
  if (header == nullptr) return false;
  if (!LitChampsEntete(header)) return false;
  if (header->size > kTailleEnteteInfo) {
    // Longer headers start with the same 40 bytes; the rest is passed over, 84 bytes for a size of
    // 124.
    int64_t saut = static_cast<int64_t>(header->size) - kTailleEnteteInfo;
    if (saut > gCurseurBMP.left) {
      gCurseurBMP.next += gCurseurBMP.left;
      gCurseurBMP.left = 0;
      return false;
    }
    gCurseurBMP.next += saut;
    gCurseurBMP.left -= saut;
  }
  return true;
}

bool GetTailleBMP(Handle bmp, Rect* rect, int16_t* resolution) {
  if (bmp == nullptr || *bmp == nullptr) return false;
  int64_t taille = IxelGetHandleSize(bmp);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*bmp);
  if (taille < kTailleEnteteFichier + kTailleEnteteInfo || p[0] != 'B' || p[1] != 'M') return false;
  // The shared cursor is only borrowed, so that a reading under way is not disturbed. The field
  // reads cannot run short, since at least 54 bytes were checked above.
  CurseurLectureBMP garde = gCurseurBMP;
  gCurseurBMP = {p + kTailleEnteteFichier, taille - kTailleEnteteFichier};
  EnteteBMP h;
  LitChampsEntete(&h);
  gCurseurBMP = garde;
  if (rect != nullptr) {
    // A negative height means rows stored from the top down; the image is as tall as its absolute
    // value.
    int64_t hauteur = h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
    *rect = Rect{0, 0, static_cast<int16_t>(hauteur), static_cast<int16_t>(h.width)};
  }
  // The value is given in pixels per metre, as in the header. At 10 or less the caller's
  // *resolution stays as it was.
  if (resolution != nullptr && h.xPixelsPerMeter > 10)
    *resolution = static_cast<int16_t>(h.xPixelsPerMeter);
  return true;
}

// Draws uncompressed rows into the current port. The colour table must follow the header directly
// in memory, with at least colourCount entries of 4 bytes. Rows or pixels that pixelBytes does not
// cover are not written to the offscreen, and this is not an error.
bool DessineDIB(const EnteteBMP* header, int32_t colourCount, const uint8_t* pixels,
                int64_t pixelBytes, const Rect* dest, int16_t foreColourIndex, char* errorText,
                bool blendMode) {
  int32_t width = header->width;
  int64_t rows = header->height < 0 ? -static_cast<int64_t>(header->height) : header->height;
  PortRecord* off = TailleImageAdmise(width, rows)
                        ? NewOffscreenPort(static_cast<int16_t>(width), static_cast<int16_t>(rows), 32, 1)
                        : nullptr;
  if (off == nullptr) {
    AjouteErreur(errorText, "Can't allocate color offscreen");
    return false;
  }
  int32_t bits = header->bitsPerPixel;
  if (!ProfondeurLisible(bits)) {
    DisposePort(off);
    AjouteErreur(errorText, "Can't draw a %d bits BMP to 24-bits", bits);
    return false;
  }
  // Indices past the table give black.
  uint8_t rgb[256][3] = {};
  const uint8_t* table = reinterpret_cast<const uint8_t*>(header + 1);
  for (int32_t i = 0; i < colourCount && i < 256; i++) {
    // Table entries are stored blue, green, red and one unused byte, hence the reversed order.
    rgb[i][0] = table[i * 4 + 2];
    rgb[i][1] = table[i * 4 + 1];
    rgb[i][2] = table[i * 4];
  }
  int32_t offRowBytes = 0;
  uint8_t* base = reinterpret_cast<uint8_t*>(GetPortPixels(off, nullptr, &offRowBytes));
  int64_t rowBytes = OctetsParRangee(bits, width);
  for (int64_t r = 0; base != nullptr && r < rows; r++) {
    int64_t debut = r * rowBytes;
    if (debut >= pixelBytes) break;
    // The last row may be cut short; the pixel loop stops at `dispo`.
    int64_t dispo = pixelBytes - debut < rowBytes ? pixelBytes - debut : rowBytes;
    const uint8_t* src = pixels + debut;
    // With a positive height the first stored row is the bottom one: of 10 rows, r = 0 goes to row
    // 9.
    int64_t dy = header->height > 0 ? rows - 1 - r : r;
    uint8_t* d = base + dy * offRowBytes;
    for (int32_t x = 0; x < width; x++, d += 4) {
      const uint8_t* c = nullptr;
      uint8_t bgr[3];
      if (bits <= 8) {
        // Byte that holds the pixel. At 4 bits, x = 5 lies in the low half of byte 2; at 1 bit, x
        // = 10 lies in byte 1, shifted down by 5.
        int64_t octet = static_cast<int64_t>(x) * bits / 8;
        if (octet >= dispo) break;
        int32_t index = bits == 8   ? src[octet]
                        : bits == 4 ? ((x & 1) ? (src[octet] & 0x0F) : (src[octet] >> 4))
                                    : ((src[octet] >> (7 - (x & 7))) & 1);
        c = rgb[index];
        bgr[0] = c[2];
        bgr[1] = c[1];
        bgr[2] = c[0];
      } else {
        int64_t octet = static_cast<int64_t>(x) * (bits / 8);
        if (octet + 3 > dispo) break;
        std::memcpy(bgr, src + octet, 3);
      }
      // File and offscreen both take blue, green, red; the fourth byte of the offscreen pixel is
      // left alone.
      std::memcpy(d, bgr, 3);
    }
  }
  // These colours are set in the current port, and the foreground is black afterwards whatever it
  // was before. Index 0 is drawn as index 1.
  PaletteForeColor(foreColourIndex == 0 ? 1 : foreColourIndex);
  RGBColor blanc{65535, 65535, 65535};
  RGBBackColor(&blanc);
  Rect source{0, 0, static_cast<int16_t>(rows), static_cast<int16_t>(width)};
  PortRecord* courant = CurrentPort();
  // Without a current port or a destination nothing is drawn, yet the result is still true.
  if (courant != nullptr && dest != nullptr)
    CopyBits(GetPortBitMapForCopyBits(off), GetPortBitMapForCopyBits(courant), &source, dest,
             blendMode ? kCopyModeRaw : kCopyModeTransparent, nullptr);
  DisposePort(off);
  ForeColor(kBlackColor);
  return true;
}

bool DessineBMPHandle(Handle bmp, const Rect* dest, int16_t foreColourIndex, char* errorText,
                      bool blendMode) {
  // Emptied first, because AjouteErreur appends to it.
  if (errorText != nullptr) errorText[0] = 0;
  if (bmp == nullptr || *bmp == nullptr) {
    AjouteErreur(errorText, "BMP: Bad header.");
    return false;
  }
  // The cursor and the pixel pointers point into the block, so it stays locked until the drawing
  // is done; its former state is put back at the end.
  int8_t etat = HGetState(bmp);
  HLock(bmp);
  int64_t taille = IxelGetHandleSize(bmp);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*bmp);
  gCurseurBMP = {p, taille};
  bool ok = false;
  EnteteBMP h;
  if (taille < kTailleEnteteFichier || p[0] != 'B' || p[1] != 'M') {
    AjouteErreur(errorText, "BMP: Bad header.");
  } else {
    gCurseurBMP.next += kTailleEnteteFichier;
    gCurseurBMP.left -= kTailleEnteteFichier;
    int32_t couleurs = 0;
    bool lu = LitEnteteBMP(&h);
    if (lu) {
      // A count of 0 stands for the full table of the depth: 256 entries at 8 bits, none at 24.
      couleurs = h.colorsUsed != 0                              ? h.colorsUsed
                 : (h.bitsPerPixel >= 1 && h.bitsPerPixel <= 8) ? (1 << h.bitsPerPixel)
                                                                : 0;
      // A colour count that the data cannot hold is refused like a short table.
      lu = couleurs >= 0 && static_cast<int64_t>(couleurs) * 4 <= gCurseurBMP.left &&
           static_cast<int64_t>(couleurs) * 4 + kTailleEnteteInfo <= INT32_MAX;
    }
    // Header and table go into one block because DessineDIB looks for the table right behind the
    // header. An unreadable header and a failed allocation share the same message.
    Ptr info = lu ? IxelNewPtr(kTailleEnteteInfo + couleurs * 4, FourCC("T159")) : nullptr;
    if (info == nullptr) {
      AjouteErreur(errorText, "Can't extract bitMapInfo.");
    } else {
      std::memcpy(info, &h, sizeof h);
      LitOctets(info + kTailleEnteteInfo, static_cast<int64_t>(couleurs) * 4);
      const EnteteBMP* entete = reinterpret_cast<const EnteteBMP*>(info);
      const uint8_t* pixels = gCurseurBMP.next;
      int64_t octets = gCurseurBMP.left;
      // The pixels start where the file header says (there may be a gap after the
      // colour table); 0 leaves them right after the table.
      const int64_t debutPixels = static_cast<int64_t>(p[10]) | (static_cast<int64_t>(p[11]) << 8) |
                                  (static_cast<int64_t>(p[12]) << 16) | (static_cast<int64_t>(p[13]) << 24);
      bool pret = true;
      if (debutPixels > taille) {
        AjouteErreur(errorText, "BMP: Bad header.");
        pret = false;
      } else if (debutPixels > 0) {
        // The offset counts from the start of the file, not from the cursor.
        pixels = p + debutPixels;
        octets = taille - debutPixels;
      }
      Ptr decode = nullptr;
      // Compression 1 is RLE8 and 2 is RLE4.
      bool rle = (h.compression == 1 || h.compression == 2) && ProfondeurLisible(h.bitsPerPixel);
      int64_t rows = h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
      // A size that is not admitted skips the decoding; DessineDIB makes the same test and reports
      // the error.
      if (pret && rle && TailleImageAdmise(h.width, rows)) {
        int64_t rowBytes = OctetsParRangee(h.bitsPerPixel, h.width);
        int64_t total = rowBytes * rows;
        // Cleared memory is needed here: pixels that the stream jumps over or never reaches keep
        // index 0.
        decode = total <= INT32_MAX ? IxelNewPtrClear(static_cast<int32_t>(total),
                                                      h.compression == 1 ? FourCC("T162") : FourCC("T163"))
                                    : nullptr;
        if (decode == nullptr) {
          AjouteErreur(errorText, h.compression == 1 ? "Can't decompress RLE8 : not enough memory"
                                                     : "Can't decompress RLE4 : not enough memory");
          pret = false;
        } else {
          DecompresseRLE(pixels, octets, h.compression == 2, h.width, rows, rowBytes,
                         reinterpret_cast<uint8_t*>(decode));
          pixels = reinterpret_cast<const uint8_t*>(decode);
          octets = total;
        }
      }
      if (pret)
        ok = DessineDIB(entete, couleurs, pixels, octets, dest, foreColourIndex, errorText,
                        blendMode);
      // Freed only after the drawing, as `pixels` may point into it.
      if (decode != nullptr) IxelDisposePtr(decode);
      IxelDisposePtr(info);
    }
  }
  gCurseurBMP = {nullptr, 0};
  HSetState(bmp, etat);
  return ok;
}

bool EcritEnteteBMP(FILE* file, const EnteteBMP* h) {
  // Each field goes to its fixed offset in little-endian order, whatever the layout of the
  // structure in memory.
  uint8_t e[kTailleEnteteInfo];
  Ecrit32(e, static_cast<uint32_t>(h->size));
  Ecrit32(e + 4, static_cast<uint32_t>(h->width));
  Ecrit32(e + 8, static_cast<uint32_t>(h->height));
  Ecrit16(e + 12, static_cast<uint16_t>(h->planes));
  Ecrit16(e + 14, static_cast<uint16_t>(h->bitsPerPixel));
  Ecrit32(e + 16, static_cast<uint32_t>(h->compression));
  Ecrit32(e + 20, static_cast<uint32_t>(h->imageSize));
  Ecrit32(e + 24, static_cast<uint32_t>(h->xPixelsPerMeter));
  Ecrit32(e + 28, static_cast<uint32_t>(h->yPixelsPerMeter));
  Ecrit32(e + 32, static_cast<uint32_t>(h->colorsUsed));
  Ecrit32(e + 36, static_cast<uint32_t>(h->importantColors));
  return std::fwrite(e, 1, sizeof e, file) == sizeof e;
}

// Writes the 8-bit port at the current position of the file, which must allow seeking. The port
// that was current is set again before the rows are written. On success the file stands at the end
// of the image; on failure a partial image may remain.
bool EcritBMPRLE8(PortRecord* port, int16_t width, int16_t height, int16_t dpi, FILE* file) {
  if (port == nullptr || file == nullptr || width <= 0 || height <= 0) return false;
  int32_t rowBytes = 0;
  int16_t depth = 0;
  const uint8_t* base =
      reinterpret_cast<const uint8_t*>(GetPortPixels(port, nullptr, &rowBytes, &depth));
  if (base == nullptr || depth != 8) return false;
  // Sizes are counted from here, so the image need not start at the beginning of the file.
  long debut = std::ftell(file);
  if (debut < 0) return false;
  int32_t ppm = static_cast<int32_t>(dpi * 39.370078740157474);
  // The positive height announces rows from the bottom up, which the row loop below follows.
  // imageSize is only provisional.
  EnteteBMP h{kTailleEnteteInfo, width, height, 1, 8, 1,
              static_cast<int32_t>(width) * height, ppm, ppm, 0, 0};
  bool ok = EcritEnteteFichier(file, 0) && EcritEnteteBMP(file, &h);
  GrafPtr garde = nullptr;
  GetPort(&garde);
  // Made current for the Index2Color calls, so that the table is taken with the image's own port
  // set.
  SetPort(port);
  uint8_t table[256 * 4];
  for (int32_t i = 0; i < 256; i++) {
    RGBColor c{0, 0, 0};
    Index2Color(i, &c);
    // Components have 16 bits; the high byte is kept, so 65535 becomes 255.
    table[i * 4] = static_cast<uint8_t>(c.blue >> 8);
    table[i * 4 + 1] = static_cast<uint8_t>(c.green >> 8);
    table[i * 4 + 2] = static_cast<uint8_t>(c.red >> 8);
    table[i * 4 + 3] = 0;
  }
  SetPort(garde);
  ok = ok && std::fwrite(table, 1, sizeof table, file) == sizeof table;
  // More than the 2 * width + 2 bytes that CodeRangeeRLE8 can write for a row.
  Ptr tampon = IxelNewPtr(4 * width + 2, FourCC("buff"));
  if (tampon == nullptr) ok = false;
  int64_t ecrits = 0;
  for (int32_t y = height - 1; ok && y >= 0; y--) {
    int32_t n = CodeRangeeRLE8(base + static_cast<int64_t>(y) * rowBytes, width,
                               reinterpret_cast<uint8_t*>(tampon));
    ok = std::fwrite(tampon, 1, static_cast<size_t>(n), file) == static_cast<size_t>(n);
    ecrits += n;
  }
  if (tampon != nullptr) IxelDisposePtr(tampon);
  if (!ok) return false;
  long fin = std::ftell(file);
  h.imageSize = static_cast<int32_t>(ecrits);
  // Goes back to write both headers again with the real sizes, then returns to the end so that a
  // caller can go on writing.
  ok = fin >= 0 && std::fseek(file, debut, SEEK_SET) == 0 &&
       EcritEnteteFichier(file, static_cast<uint32_t>(fin - debut)) && EcritEnteteBMP(file, &h) &&
       std::fseek(file, fin, SEEK_SET) == 0;
  return ok;
}

// Least form: the picture-text procedures are not set (`PreparePictureText` is missing).
bool EcritBMPPicture(PicHandle picture, const Rect* frame, const Rect* drawRect, int16_t dpi,
                     FILE* file) {
  if (frame == nullptr || drawRect == nullptr || file == nullptr) return false;
  SetCurseurNum(39);
  Rect cadre = *frame, dessin = *drawRect;
  // Moves the frame's corner to (0, 0) and the drawing by the same amount: a frame from (10, 20)
  // to (110, 70) gives an image of 100 by 50, and the picture keeps its place in it.
  OffsetRect(&cadre, static_cast<int16_t>(-frame->left), static_cast<int16_t>(-frame->top));
  OffsetRect(&dessin, static_cast<int16_t>(-frame->left), static_cast<int16_t>(-frame->top));
  int16_t w = cadre.right, h = cadre.bottom;
  GrafPtr garde = nullptr;
  GetPort(&garde);
  bool ok = false;
  PortRecord* off32 = w > 0 && h > 0 ? NewOffscreenPort(w, h, 32, 1) : nullptr;
  PortRecord* off8 = nullptr;
  if (off32 != nullptr) {
    SetPort(off32);
    BackPat(gPatWhite);
    ForeColor(kBlackColor);
    BackColor(kWhiteColor);
    // The picture may not cover the whole image; what it leaves free, or all of it when picture is
    // null, stays white.
    EraseRect(&cadre);
    if (picture != nullptr) DrawPicture(picture, &dessin);
    off8 = NewOffscreenPort(w, h, 8, 1);
    if (off8 != nullptr) {
      SetPort(off8);
      ForeColor(kBlackColor);
      BackColor(kWhiteColor);
      // The copy from 32 to 8 bits brings the drawing down to the indexed colours that
      // EcritBMPRLE8 requires.
      CopyBits(GetPortBitMapForCopyBits(off32), GetPortBitMapForCopyBits(off8), &cadre, &cadre,
               kCopyMode, nullptr);
    }
    // Another port is made current before off32 goes, so that the current port is never a disposed
    // one.
    SetPort(garde);
    DisposePort(off32);
  }
  if (off8 == nullptr) {
    IxelCollapse("Can't create offscreen ; not enough memory");
  } else {
    ok = EcritBMPRLE8(off8, w, h, dpi, file);
    DisposePort(off8);
  }
  SetCurseurNum(40);
  SetPort(garde);
  return ok;
}

// The image is the size of dst; the picture is scaled into it.
bool EcritPictureBMP(PicHandle picture, const Rect*, const Rect* dst, int16_t resolution,
                     FILE* file, int16_t) {
  if (picture == nullptr || dst == nullptr || file == nullptr || resolution <= 0) return false;
  // dst serves as frame and drawing rectangle, so the picture fills the image. The flush makes a
  // failure in the buffered output show up in the result.
  return EcritBMPPicture(picture, dst, dst, resolution, file) && std::fflush(file) == 0;
}
