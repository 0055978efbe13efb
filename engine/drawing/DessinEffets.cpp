/*
 * Draws an effect object's marker, either the icon stored in its record or a plain disc, and fills
 * that icon from a colour icon resource. Loading unpacks the resource to one byte per pixel and a
 * palette of four bytes per colour. The fourth byte marks a colour as filled, and the marker
 * drawing looks for it to decide whether the record has an icon.
 */
#include "engine/drawing/DessinEffets.h"

#include <cstring>

#include "engine/drawing/JeuPictures.h"
#include "engine/score/ObjetFXRecord.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

// Some colour of the embedded icon is in use.
bool AIcone(const ObjetFX* fx) {
  // Only the fourth byte of each entry is tested (3, 7, 11 and so on), since a black entry has
  // zeros in its three colour bytes.
  for (int32_t i = 3; i < kTailleIconeFX; i += 4)
    if (fx->iconeCouleurs[i] != 0) return true;
  return false;
}

}  // namespace

// The effect's icon; a framed white disc for an effect without one.
void DessineEffet(const ObjetFX* effect, const Rect* rect) {
  if (effect == nullptr || rect == nullptr) return;
  if (AIcone(effect)) {
    DessineIconeObjet(effect, rect);
    return;
  }
  RGBColor noir{0, 0, 0}, blanc{0xFFFF, 0xFFFF, 0xFFFF};
  // The disc is painted before its outline, which it would otherwise cover; the foreground is left
  // black.
  RGBForeColor(&blanc);
  PaintOval(rect);
  RGBForeColor(&noir);
  PenSize(1, 1);
  FrameOval(rect);
}

// Least form: reads the colour table and bits of a 'cicn' resource of 1, 2, 4 or 8 bits (an icon
//   replaced by a PNG image gives nothing; no 8-bit offscreen rendering).
bool IconeIndexeeDepuisCicn(int16_t id, int16_t width, int16_t height, uint8_t* palette, uint8_t* pixels) {
  // The palette must hold 1024 bytes and pixels width * height. Neither is cleared here, so
  // entries and pixels the icon does not reach keep what they had.
  if (palette == nullptr || pixels == nullptr || width <= 0 || height <= 0) return false;
  CIconHandle icon = GetCIcon(id);
  if (icon == nullptr) return false;
  bool ok = false;
  const CIconRecord* r = *icon;
  const int16_t bits = r->pixMap.pixelSize;
  if (r->kind == kCIconFromResource && r->sizes != nullptr && r->colourTable != nullptr &&
      (bits == 1 || bits == 2 || bits == 4 || bits == 8)) {
    const int16_t* tailles = reinterpret_cast<const int16_t*>(*r->sizes);
    // The pixel bits follow the record and two blocks whose lengths are the first two sizes; the
    // third size bounds the bits.
    const uint8_t* source = reinterpret_cast<const uint8_t*>(*icon) + sizeof(CIconRecord) + tailles[0] + tailles[1];
    const int32_t largeur = r->pixMap.bounds.right - r->pixMap.bounds.left;
    const int32_t hauteur = r->pixMap.bounds.bottom - r->pixMap.bounds.top;
    const int32_t ligne = r->pixMap.rowBytes;
    // Rows must fit in the stored bits and pixels in their row: 32 pixels of 4 bits need at least
    // 16 bytes per row.
    if (largeur > 0 && hauteur > 0 && static_cast<int64_t>(ligne) * hauteur <= tailles[2] &&
        static_cast<int64_t>(largeur) * bits <= static_cast<int64_t>(ligne) * 8) {
      const ColorTable* table = *r->colourTable;
      for (int16_t i = 0; i < table->ctSize && i < 256; ++i) {
        const ColorSpec& c = table->ctTable[i];
        // The entry's own value is the pixel index, not its position in the table.
        const int32_t k = c.value & 0xFF;
        palette[k * 4] = static_cast<uint8_t>(c.rgb.red >> 8);
        palette[k * 4 + 1] = static_cast<uint8_t>(c.rgb.green >> 8);
        palette[k * 4 + 2] = static_cast<uint8_t>(c.rgb.blue >> 8);
        palette[k * 4 + 3] = 1;
      }
      for (int32_t y = 0; y < hauteur && y < height; ++y) {
        for (int32_t x = 0; x < largeur && x < width; ++x) {
          const int32_t bit = x * bits;
          const uint8_t octet = source[y * ligne + bit / 8];
          // The leftmost pixel is in the high bits: with 2 bits, x = 5 starts at bit 10, so byte 1
          // is shifted right by 4 and masked with 3.
          const int32_t decalage = 8 - bits - bit % 8;
          pixels[y * width + x] = static_cast<uint8_t>((octet >> decalage) & ((1 << bits) - 1));
        }
      }
      ok = true;
    }
  }
  DisposeCIcon(icon);
  return ok;
}

bool InitIconeObjet(int16_t id, ObjetFX* fx) {
  if (fx == nullptr) return false;
  // Cleared first, so after a failed load the record has no icon and its marker is the disc.
  std::memset(fx->iconeCouleurs, 0, sizeof fx->iconeCouleurs);
  std::memset(fx->iconePixels, 0, sizeof fx->iconePixels);
  return IconeIndexeeDepuisCicn(id, 32, 32, fx->iconeCouleurs, fx->iconePixels);
}

void DessineIconeObjet(const ObjetFX* fx, const Rect* rect) {
  if (fx == nullptr || rect == nullptr) return;
  DessineImageIndexee(32, 32, fx->iconeCouleurs, fx->iconePixels, rect, 100);
}
