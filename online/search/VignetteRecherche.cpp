/*
 * Converts pictures to and from the compact thumbnail block, and draws a document page as a
 * picture. To encode, a port's pixels become mean greys, are averaged into cells, mapped to
 * sixteen levels and packed as bits; to decode, the bits are unpacked and painted into a new
 * offscreen. Encoder and decoder have to stay in step on two unwritten points: both start at level
 * 15, and both count run powers afresh after a level change. CreeImageApercuDocument stands apart:
 * it puts a temporary print record in place, draws, then restores the former one.
 */
#include "online/search/VignetteRecherche.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dialogs/printing/Impression.h"
#include "engine/drawing/Offscreens.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/Impression.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/Document.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct Bits {
  std::vector<uint8_t>* out;
  // Starting full makes the first Put add a byte, so the bits begin right after the header already
  // in out.
  int used = 8;
  void Put(int bit) {
    if (used == 8) {
      out->push_back(0);
      used = 0;
    }
    if (bit) out->back() = static_cast<uint8_t>(out->back() | (0x80 >> used));
    used++;
  }
};

struct Lecteur {
  const uint8_t* bytes;
  size_t size;
  // Starts past the four header bytes; bits are read highest first, as Bits writes them.
  size_t bit = 4 * 8;
  // -1 at the end of the block.
  int Next() {
    if (bit / 8 >= size) return -1;
    const int b = (bytes[bit / 8] >> (7 - bit % 8)) & 1;
    bit++;
    return b;
  }
};

// Writes n as its powers of two, lowest first: a 1, a 0 for each power skipped since the last one,
// then a closing 1. So 5 = 1 + 4 gives 11, then 101. Zero writes nothing.
void Runs(Bits* w, int64_t n) {
  int previous = -1;
  for (int p = 0; p < 40; p++) {
    if (!((n >> p) & 1)) continue;
    w->Put(1);
    for (int z = p - previous - 1; z > 0; z--) w->Put(0);
    w->Put(1);
    previous = p;
  }
}

}  // namespace

std::vector<uint8_t> CodeVignetteNiveaux(const std::vector<uint8_t>& levels, int16_t rows, int16_t columns) {
  std::vector<uint8_t> out = {static_cast<uint8_t>(rows & 0xFF), static_cast<uint8_t>((rows >> 8) & 0xFF),
                              static_cast<uint8_t>(columns & 0xFF), static_cast<uint8_t>((columns >> 8) & 0xFF)};
  Bits w{&out};
  int previous = 15;
  int64_t run = 0;
  const size_t n = rows > 0 && columns > 0 ? static_cast<size_t>(rows) * static_cast<size_t>(columns) : 0;
  // When levels holds fewer values than rows x columns, the stream ends early and the decoder
  // leaves the rest white.
  for (size_t i = 0; i < n && i < levels.size(); i++) {
    const int d = (levels[i] & 15) - previous;
    if (d == 0) {
      run++;
      continue;
    }
    // The pending run belongs to the old level, so it has to go out before the change.
    Runs(&w, run);
    run = 0;
    w.Put(0);
    w.Put(d < 0 ? 1 : 0);
    // The step is unary: 15 to 12 writes 0 for a change, 1 for darker, 00 and a closing 1. This
    // code also covers the changed pixel, which is not counted in the next run.
    for (int m = d < 0 ? -d : d; m > 1; m--) w.Put(0);
    w.Put(1);
    previous = levels[i] & 15;
  }
  Runs(&w, run);
  return out;
}

bool DecodeVignetteNiveaux(const uint8_t* bytes, size_t size, std::vector<uint8_t>* levels, int16_t* rows,
                           int16_t* columns) {
  levels->clear();
  if (bytes == nullptr || size < 4) return false;
  const int16_t r = static_cast<int16_t>(bytes[0] | bytes[1] << 8);
  const int16_t k = static_cast<int16_t>(bytes[2] | bytes[3] << 8);
  // Tested before the allocation, which is thus at most 2048 x 2048 = 4194304 bytes. On failure
  // levels is empty, and rows and columns are untouched.
  if (r <= 0 || k <= 0 || r > kVignetteCote || k > kVignetteCote) return false;
  *rows = r;
  *columns = k;
  const size_t total = static_cast<size_t>(r) * static_cast<size_t>(k);
  levels->assign(total, 15);
  Lecteur in{bytes, size};
  size_t done = 0;
  int level = 15, runs = 0;
  while (done < total) {
    const int kind = in.Next();
    if (kind < 0) break;
    int zeros = 0, b = 0;
    if (kind == 0) {
      const int sign = in.Next();
      if (sign < 0) break;
      while ((b = in.Next()) == 0) zeros++;
      if (b < 0) break;
      level += sign ? -(zeros + 1) : zeros + 1;
      // Keeps the level in 0..15 whatever the steps add up to: one step lighter than 15 wraps to
      // 0.
      level &= 15;
      (*levels)[done++] = static_cast<uint8_t>(level);
      runs = 0;
    } else {
      while ((b = in.Next()) == 0) zeros++;
      if (b < 0) break;
      // The reverse of Runs: for 11 then 101 the shifts are 0 and 1 + 1 = 2, so 1 and 4 pixels, 5
      // in all.
      const int shift = runs + zeros;
      // Runs writes powers up to 39; a larger shift fills the rest of the picture instead of
      // overflowing int64_t.
      const size_t count = shift >= 40 ? total : static_cast<size_t>(int64_t{1} << shift);
      for (size_t i = 0; i < count && done < total; i++) (*levels)[done++] = static_cast<uint8_t>(level);
      runs = shift + 1;
    }
  }
  return true;
}

uint8_t NiveauDeLuminosite(double b) {
  // Squaring darkens the middle tones: 0.5 gives 4, not 8. A brightness of 1 gives 16 and is cut
  // to 15.
  const int v = static_cast<int>(16.0 * b * b);
  return static_cast<uint8_t>(v < 0 ? 0 : (v > 15 ? 15 : v));
}

std::vector<uint8_t> ReduitEnNiveaux(const uint8_t* grey, int32_t width, int32_t height, int16_t rows,
                                     int16_t columns) {
  std::vector<uint8_t> out;
  if (rows <= 0 || columns <= 0) return out;
  const double sy = static_cast<double>(height) / rows, sx = static_cast<double>(width) / columns;
  for (int i = 0; i < rows; i++) {
    // With sy = 2, row 1 covers 1.8 to 4: source row 1 weighs 0.2, rows 2 and 3 weigh 1 each.
    const double y0 = i * sy - 0.1 * sy, y1 = (i + 1) * sy;
    for (int j = 0; j < columns; j++) {
      const double x0 = j * sx - 0.1 * sx, x1 = (j + 1) * sx;
      double sum = 0, weights = 0;
      for (int y = static_cast<int>(std::floor(y0)); y < y1; y++) {
        double wy = 1;
        if (y < y0) wy = y + 1 - y0;
        if (y + 1 > y1) wy *= y1 - y;
        for (int x = static_cast<int>(std::floor(x0)); x < x1; x++) {
          double wx = 1;
          if (x < x0) wx = x + 1 - x0;
          if (x + 1 > x1) wx *= x1 - x;
          // The first row and column of cells reach outside the picture, where white is counted
          // and grey is not read.
          const double v = x < 0 || y < 0 || x >= width || y >= height ? 255.0 : grey[y * width + x];
          sum += v * wx * wy;
          weights += wx * wy;
        }
      }
      // Pure white gives 255/256, whose square times 16 is about 15.9, so level 15.
      out.push_back(weights > 0 ? NiveauDeLuminosite(sum / (weights * 256.0)) : 0);
    }
  }
  return out;
}

bool GrisDuPort(PortRecord* port, std::vector<uint8_t>* grey, int32_t* width, int32_t* height) {
  if (port == nullptr || grey == nullptr) return false;
  Rect b{};
  int32_t rowBytes = 0;
  int16_t depth = 0;
  const Ptr base = GetPortPixels(port, &b, &rowBytes, &depth);
  const int32_t w = b.right - b.left, h = b.bottom - b.top;
  if (base == nullptr || depth != 32 || w <= 0 || h <= 0) return false;
  grey->resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int32_t y = 0; y < h; ++y) {
    // Stepped by rowBytes, which may be more than 4 * w, while the output rows follow each other
    // without gaps.
    const uint8_t* ligne = reinterpret_cast<const uint8_t*>(base) + static_cast<ptrdiff_t>(y) * rowBytes;
    // Stores are B, G, R, A.
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* p = ligne + 4 * x;
      (*grey)[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
    }
  }
  *width = w;
  *height = h;
  return true;
}

Handle CodeVignette(PortRecord* source, int16_t rows, int16_t columns) {
  std::vector<uint8_t> grey;
  int32_t w = 0, h = 0;
  if (rows <= 0 || columns <= 0 || !GrisDuPort(source, &grey, &w, &h)) return nullptr;
  const std::vector<uint8_t> bloc = CodeVignetteNiveaux(ReduitEnNiveaux(grey.data(), w, h, rows, columns), rows, columns);
  Handle out = IxelNewHandle(static_cast<int32_t>(bloc.size()), FourCC("bm16"));
  if (out != nullptr && !bloc.empty()) std::memcpy(*out, bloc.data(), bloc.size());
  return out;
}

PortRecord* DecodeVignette(Handle block) {
  if (block == nullptr) return nullptr;
  std::vector<uint8_t> niveaux;
  int16_t rows = 0, columns = 0;
  if (!DecodeVignetteNiveaux(reinterpret_cast<const uint8_t*>(*block), static_cast<size_t>(IxelGetHandleSize(block)),
                             &niveaux, &rows, &columns))
    return nullptr;
  PortRecord* port = NouvelOffscreen(columns, rows, 32);
  if (port == nullptr) return nullptr;
  int32_t rowBytes = 0;
  const Ptr base = GetPortPixels(port, nullptr, &rowBytes);
  if (base == nullptr) return port;
  for (int16_t y = 0; y < rows; ++y) {
    uint8_t* ligne = reinterpret_cast<uint8_t*>(base) + static_cast<ptrdiff_t>(y) * rowBytes;
    for (int16_t x = 0; x < columns; ++x) {
      // Level 12 gives 12 x 17 = 204, and level 15 the full 255.
      const uint8_t g = GrisDeNiveau(niveaux[static_cast<size_t>(y) * static_cast<size_t>(columns) + static_cast<size_t>(x)]);
      std::memset(ligne + 4 * x, g, 3);  // the fourth byte as the port was made
    }
  }
  return port;
}

namespace {

struct ImageApercu {
  PortRecord* port = nullptr;
  InfoPapier info{};
};

bool DessineImageApercu(DocumentPartition* doc, void* contexte) {
  ImageApercu& a = *static_cast<ImageApercu*>(contexte);
  // Drops the layout made before the preview's print record was put in place, so that pages are
  // counted on the preview's paper.
  InvalideMiseEnPage(doc);
  const int32_t total = ComptePagesImpression(doc, DessinePageVueImprimee, nullptr, &a.info);
  // The first page that holds a music system, else the first.
  int32_t page = 1;
  PartitionHandle score = doc->currentScore;
  for (int32_t p = 0; p < NbEntreesMiseEnPage(score) && page == 1; ++p) {
    bool systeme = false;
    for (int32_t i = 0; i < NbItemsPage(score, p) && !systeme; ++i) {
      const ItemMiseEnPage* item = GetItemPage(score, p, i);
      systeme = item != nullptr && item->kind == 0;
    }
    if (systeme) page = p + 1;
  }
  int32_t reponse = 0;
  a.port = DessinePageOffscreen(doc, DessinePageVueImprimee, nullptr, &a.info, page, std::max<int32_t>(total, 1), &reponse);
  return a.port != nullptr;
}

}  // namespace

PortRecord* CreeImageApercuDocument(DocumentPartition* doc, int16_t* flag) {
  // Set ahead of the checks, so it is 0 even when null is returned.
  if (flag != nullptr) *flag = 0;
  if (doc == nullptr || doc->currentScore == nullptr) return nullptr;
  ImageApercu a;
  // A4 at 300 dots per inch: 210 mm gives 2480 pixels and 297 mm gives 3507.
  a.info = InfoPapier{0, 300, 300, Rect{0, 0, 3507, 2480}};
  EnregistrementSauve* sauve = PousseEnregistrementImpression(&a.info);
  if (sauve == nullptr) return nullptr;
  RenduPagesGarde(doc, DessineImageApercu, &a);
  // The record goes back before the layout is dropped and recomputed; the other way round, the
  // document would keep pages laid out for the preview's paper.
  RestaureEnregistrementImpression(sauve);
  InvalideMiseEnPage(doc);
  RecalculeDocument(doc);
  // Still null when the callback drew nothing; otherwise the port passes to the caller.
  return a.port;
}
