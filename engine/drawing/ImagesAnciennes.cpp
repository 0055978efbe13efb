/*
 * Walks a PICT block opcode by opcode and rebuilds it with its 24- and 32-bit direct pixel maps in
 * a 32-bit form. Lecteur holds the read position and the byte order, and the helpers step over
 * opcode data to reach the next opcode. ConvertitDirect adds to Conversion the untouched input
 * since the last change, then the new record and rows. The handle is written only once the walk
 * has reached the end opcode, so a failure during the walk leaves it as it was.
 */
#include "engine/drawing/ImagesAnciennes.h"

#include <cstring>
#include <vector>

#include "toolkit/drawing/IxelPackBits.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelQDRecord.h"

namespace {

// Reads of the picture; every read checks the bytes left and sets `ok` false past them.
struct Lecteur {
  const uint8_t* d;
  int64_t n;
  int64_t pos;
  bool le;  // fields stored little-endian (version word 0xCAFE)
  bool ok = true;

  // `ok` never goes back to true: after one failed read the later ones fail too, even where bytes
  // are left. Callers can therefore chain reads and test `ok` once at the end.
  bool Reste(int64_t k) {
    if (k < 0 || pos + k > n) ok = false;
    return ok;
  }
  void Saute(int64_t k) {
    if (Reste(k)) pos += k;
  }
  uint8_t U8() {
    if (!Reste(1)) return 0;
    return d[pos++];
  }
  uint16_t U16() {
    if (!Reste(2)) return 0;
    const uint16_t v = le ? static_cast<uint16_t>(d[pos] | (d[pos + 1] << 8))
                          : static_cast<uint16_t>((d[pos] << 8) | d[pos + 1]);
    pos += 2;
    return v;
  }
  uint32_t U32() {
    // The halves come in the picture's byte order: little-endian bytes 78 56 34 12 give a =
    // 0x5678, b = 0x1234 and the result 0x12345678.
    const uint32_t a = U16(), b = U16();
    return le ? (b << 16) | a : (a << 16) | b;
  }
};

// Data length of an opcode with fixed data; -1 for the opcodes walked otherwise, -2 unknown.
int64_t LongueurFixe(uint32_t op) {
  // Lengths leave out the opcode itself and the alignment byte of version 2, which the main loop
  // skips.
  auto in = [op](uint32_t a, uint32_t b) { return op >= a && op <= b; };
  if (op == 0x00 || op == 0x1E || in(0x38, 0x3C) || in(0x48, 0x4C) || in(0x58, 0x5C) ||
      in(0x78, 0x7C) || in(0x8D, 0x8F) || op == 0xB0 || op == 0xCF || op == 0xFF)
    return 0;
  if (in(0x03, 0x05) || op == 0x08 || op == 0x0D || op == 0x15 || op == 0x16 || op == 0x23 ||
      op == 0xA0)
    return 2;
  if (op == 0x06 || op == 0x07 || op == 0x0B || op == 0x0C || op == 0x0E || op == 0x0F ||
      op == 0x21 || in(0x6D, 0x6F))
    return 4;
  if (op == 0x1A || op == 0x1B || op == 0x1F || op == 0x22) return 6;
  if (op == 0x02 || op == 0x09 || op == 0x0A || op == 0x10 || op == 0x20 || in(0x30, 0x34) ||
      in(0x40, 0x44) || in(0x50, 0x54) || in(0x68, 0x6C))
    return 8;
  if (in(0x60, 0x64)) return 12;
  if (op == 0x11) return 1;
  return -1;
}

// Walks over packed or plain pixel rows; the end position, or false past the data.
bool SauteLignes(Lecteur& r, int32_t rowBytes, int32_t rows, int64_t plainRowBytes) {
  if (rows <= 0) return r.ok;
  // Rows under 8 bytes are stored plain, without a count.
  if (rowBytes < 8) {
    r.Saute(int64_t{rows} * plainRowBytes);
    return r.ok;
  }
  // Each packed row starts with its own length, two bytes when rowBytes is above 250 and one
  // otherwise. A failed count reads as 0 and ends the loop through `ok`.
  for (int32_t i = 0; i < rows && r.ok; ++i) r.Saute(rowBytes > 250 ? r.U16() : r.U8());
  return r.ok;
}

// Unpacks one PackBits row of exactly `want` bytes.
bool UnpackRow(const uint8_t* p, int64_t len, uint8_t* out, int64_t want) {
  int64_t i = 0, o = 0;
  while (i < len && o < want) {
    const int8_t c = static_cast<int8_t>(p[i++]);
    if (c >= 0) {
      // A count of 0 or more copies literals: 2 takes the next 3 bytes.
      const int64_t k = c + 1;
      if (i + k > len || o + k > want) return false;
      std::memcpy(out + o, p + i, static_cast<size_t>(k));
      i += k, o += k;
    } else if (c != -128) {
      // A negative count repeats one byte: -3 writes it 4 times. -128 does nothing.
      const int64_t k = 1 - c;
      if (i >= len || o + k > want) return false;
      std::memset(out + o, p[i++], static_cast<size_t>(k));
      o += k;
    }
  }
  return o == want;
}

// The range is taken as [p, p + k); a k of 0 or less adds nothing.
void Ajoute(std::vector<uint8_t>& out, const uint8_t* p, int64_t k) {
  if (k > 0) out.insert(out.end(), p, p + k);
}

// Walks a bit-map opcode (0x90, 0x98): record without base address, colour table for
// pixel maps, rectangles and mode, rows.
bool SauteBitMap(Lecteur& r) {
  const uint16_t rb = r.U16();
  const int32_t rowBytes = rb & 0x7FFF;
  const int16_t top = static_cast<int16_t>(r.U16());
  r.Saute(2);
  const int16_t bottom = static_cast<int16_t>(r.U16());
  r.Saute(2);
  // The top bit of rowBytes marks a pixel map, which has the rest of its record (36 bytes) and a
  // colour table here.
  if (rb & 0x8000) {
    r.Saute(36);
    r.Saute(4 + 2);
    const int16_t ctSize = static_cast<int16_t>(r.U16());
    // ctSize is the last index, not the count: 255 means 256 entries of 8 bytes, 2048 in all.
    // Below -1 the length is negative and the read fails.
    r.Saute((int64_t{ctSize} + 1) * 8);
  }
  r.Saute(18);
  return r.ok && SauteLignes(r, rowBytes, bottom - top, rowBytes);
}

// Output under construction. Input before `copie` is already in `out`, unchanged or replaced;
// input after it still has to be copied.
struct Conversion {
  std::vector<uint8_t> out;
  int64_t copie = 0;  // input copied up to here
  bool faite = false;
};

// A direct pixel opcode (0x9A, 0x9B) whose record starts at r.pos.
bool ConvertitDirect(Lecteur& r, Conversion& c) {
  // False gives up the whole picture. True also covers a pixel map left as it is: `copie` does not
  // move then, so its bytes go out with the next unchanged stretch.
  if (!r.Reste(50 + 18)) return false;
  const int64_t debutRecord = r.pos;
  PixMap pm;
  UnpackQDRecord(r.d + r.pos, QDPixMap, r.le ? 0 : 1, &pm);
  r.pos += 50;
  const int64_t rects = r.pos;
  r.pos += 18;
  const int32_t rows = pm.bounds.bottom - pm.bounds.top;
  const int32_t width = pm.bounds.right - pm.bounds.left;
  const int32_t rowBytes = pm.rowBytes;
  const int64_t debutPixels = r.pos;
  // Length of the source rows.
  int64_t plain = rowBytes;
  // Pack type 2 drops the unused byte of each 4-byte pixel: 400 bytes per row are stored as 300.
  if (pm.packType == 2) plain = int64_t{rowBytes} * 3 / 4;
  if (pm.packType == 1 || pm.packType == 2 || rowBytes < 8) {
    r.Saute(int64_t{rows > 0 ? rows : 0} * plain);
  } else if (!SauteLignes(r, rowBytes, rows, plain)) {
    return false;
  }
  if (!r.ok) return false;
  // From here r stands after the pixels, so each early return lets the main loop go on with the
  // next opcode.
  const int64_t finPixels = r.pos;
  if (pm.pixelType == 16 || pm.pixelSize < 24) return true;
  if (pm.pixelSize == 24 && (pm.packType != 4 || rowBytes < 8)) return true;
  if (rows <= 0 || width <= 0) return true;

  std::vector<uint8_t> pixels;
  if (pm.pixelSize == 24) {
    const int64_t planes = width;
    const int64_t source = planes * 3;
    const int64_t dest = planes * 4;
    // Limits the new row length to 15 bits: a width of 8191 gives 32764 and passes, 8192 gives
    // 32768 and is left alone.
    if (dest > 0x7FFF) return true;
    // Grown row by row: a row is taken only once its packed bytes were there.
    std::vector<uint8_t> argb;
    // A second reader goes back over the rows, so that r keeps its place and its `ok` if a row
    // does not unpack.
    Lecteur l = r;
    l.pos = debutPixels;
    std::vector<uint8_t> ligne(static_cast<size_t>(source));
    for (int32_t y = 0; y < rows; ++y) {
      const int64_t len = rowBytes > 250 ? l.U16() : l.U8();
      if (!l.Reste(len) || !UnpackRow(l.d + l.pos, len, ligne.data(), source)) return true;
      l.pos += len;
      argb.resize(static_cast<size_t>((y + 1) * dest));
      uint8_t* o = argb.data() + y * dest;
      // Rows are stored by planes, not by pixels: a plane of 255 goes in front of the three planes
      // of the source.
      std::memset(o, 255, static_cast<size_t>(planes));
      std::memcpy(o + planes, ligne.data(), static_cast<size_t>(source));
    }
    int32_t longueur = 0;
    Ptr packed = PackPictRows(argb.data(), static_cast<int32_t>(dest), static_cast<uint16_t>(dest),
                              static_cast<int16_t>(rows), &longueur);
    if (packed == nullptr) return true;
    const uint8_t* pp = reinterpret_cast<const uint8_t*>(packed);
    pixels.assign(pp, pp + longueur);
    IxelDisposePtr(packed);
    if (r.le && dest > 250) {
      // Two-byte counts of a little-endian picture.
      size_t i = 0;
      for (int32_t y = 0; y < rows && i + 1 < pixels.size(); ++y) {
        // The count is taken before its bytes are swapped, as it is needed to find the next row.
        const size_t k = (size_t{pixels[i]} << 8) | pixels[i + 1];
        std::swap(pixels[i], pixels[i + 1]);
        i += 2 + k;
      }
    }
    pm.baseAddr = nullptr;
    pm.packType = 4;
    pm.rowBytes = static_cast<int32_t>(dest);
    pm.hRes = pm.vRes = 72 << 16;
    pm.pixelType = 16;
    pm.pixelSize = 32;
    pm.cmpCount = 4;
    pm.cmpSize = 8;
  } else {
    // The rows keep their bytes; only the record changes.
    pixels.assign(r.d + debutPixels, r.d + finPixels);
    pm.pixelType = 16;
    pm.cmpSize = 8;
  }
  int32_t taille = 0;
  Ptr record = PackQDRecord(&pm, QDPixMap, r.le ? 0 : 1, &taille);
  // Nothing has been added to `out` yet, so stopping here leaves the pixel map unconverted but the
  // output consistent.
  if (record == nullptr) return true;
  Ajoute(c.out, r.d + c.copie, debutRecord - c.copie);
  Ajoute(c.out, reinterpret_cast<const uint8_t*>(record), taille);
  IxelDisposePtr(record);
  Ajoute(c.out, r.d + rects, 18);
  Ajoute(c.out, pixels.data(), static_cast<int64_t>(pixels.size()));
  if (c.out.size() & 1) c.out.push_back(0);
  // The source pads its data to an even length the same way.
  c.copie = finPixels + ((finPixels & 1) && finPixels < r.n ? 1 : 0);
  c.faite = true;
  return true;
}

}  // namespace

// Finds the version and byte order, walks the opcodes up to the end mark, then swaps in the
// rebuilt data if at least one pixel map was converted.
int32_t ConvertPictureFromOldFormat(Handle data) {
  if (data == nullptr || *data == nullptr) return 0;
  const int64_t n = IxelGetHandleSize(data);
  if (n < 12) return 0;
  const uint8_t* d = reinterpret_cast<const uint8_t*>(*data);
  auto be16 = [d](int64_t at) { return static_cast<int16_t>((d[at] << 8) | d[at + 1]); };
  if (be16(6) <= be16(2) || be16(8) <= be16(4)) return 0;
  // The opcodes start at 10, after a 2-byte size and the 8-byte frame.
  Lecteur r{d, n, 10, false};
  bool version2 = false;
  if (d[10] == 0x00 && d[11] == 0x11) {
    if (n < 14) return 0;
    const uint16_t v = static_cast<uint16_t>(be16(12));
    if (v == 0xCAFE) {
      r.le = true;
    } else if (v != 0x02FF) {
      IxelDebugTrace("PICT 2: Bad version");
      return 0;
    }
    version2 = true;
    // Passes the version opcode and its word (4 bytes) and the header opcode with its 24 bytes of
    // data (26).
    r.pos = 10 + 30;
  }
  Conversion c;
  for (;;) {
    // Version 2 opcodes start at even offsets; version 1 opcodes are single bytes without
    // alignment.
    if (version2 && (r.pos & 1)) r.pos++;
    const uint32_t op = version2 ? r.U16() : r.U8();
    if (!r.ok) return 0;
    if (op == (version2 ? 0x00FFu : 0xFFu)) break;
    const int64_t fixe = LongueurFixe(op);
    if (fixe >= 0) {
      r.Saute(fixe);
    } else if (op == 0x01 || (op >= 0x70 && op <= 0x74) || (op >= 0x80 && op <= 0x84)) {
      const int64_t at = r.pos;
      // This size counts its own two bytes, so the position goes back before the skip: 10 means
      // the count and 8 more. Taking at least 2 keeps the walk moving.
      const uint16_t size = r.U16();
      r.pos = at;
      r.Saute(size < 2 ? 2 : size);
    } else if ((op >= 0x24 && op <= 0x27) || (op >= 0x2C && op <= 0x2F) || (op >= 0x92 && op <= 0x97) ||
               (op >= 0x9C && op <= 0x9F) || op == 0xA2 || op == 0xAF) {
      // Unlike the region sizes above, this count leaves out its own two bytes.
      r.Saute(r.U16());
    } else if (op == 0x28) {
      r.Saute(4);
      r.Saute(r.U8());
    } else if (op == 0x29 || op == 0x2A) {
      r.Saute(1);
      r.Saute(r.U8());
    } else if (op == 0x2B) {
      r.Saute(2);
      r.Saute(r.U8());
    } else if (op == 0xA1) {
      r.Saute(2);
      r.Saute(r.U16());
    } else if (op == 0xD0 || op == 0xFE || (op >= 0x8100 && op != 0xFFFF)) {
      r.Saute(r.U32());
    } else if (op == 0x90 || op == 0x98) {
      SauteBitMap(r);
    } else if (op == 0x9A || op == 0x9B) {
      if (!ConvertitDirect(r, c)) return 0;
    } else {
      IxelDebugTrace("ConvertPictureFromOldFormat: Opcode $%04x inconnu", op);
    }
    if (!r.ok) return 0;
  }
  if (!c.faite) return 0;
  // The tail after the last converted map, end opcode included.
  Ajoute(c.out, d + c.copie, n - c.copie);
  if (c.out.size() > 0x7FFFFFFF) return 0;
  IxelSetHandleSize(data, static_cast<int32_t>(c.out.size()));
  if (IxelGetHandleSize(data) != static_cast<int32_t>(c.out.size())) return 0;
  // The resize may have moved the block, so *data is read again and `d` is no longer used.
  std::memcpy(*data, c.out.data(), c.out.size());
  return 1;
}
