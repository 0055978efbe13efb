/*
 * Writes an uncompressed 24-bit BMP of dst's size: a 54-byte header put together byte by byte, one
 * white row repeated for the height, then a flush whose result counts towards success.
 */
#include "engine/drawing/Images.h"

#include <cstring>
#include <vector>

namespace {
void Met16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Met32(uint8_t* p, uint32_t v) {
  Met16(p, v);
  Met16(p + 2, v >> 16);
}
}  // namespace

// Pictures are not rasterised yet: the image holds the target size on white.
bool EcritPictureBMP(PicHandle picture, const Rect*, const Rect* dst, int16_t resolution, FILE* file,
                     int16_t) {
  if (picture == nullptr || dst == nullptr || file == nullptr || resolution <= 0) return false;
  int32_t largeur = dst->right - dst->left, hauteur = dst->bottom - dst->top;
  if (largeur <= 0 || hauteur <= 0) return false;
  // BMP rows take a multiple of 4 bytes: 5 pixels make 15 bytes, padded to 16.
  uint32_t ligne = (static_cast<uint32_t>(largeur) * 3 + 3) & ~3u;
  uint32_t donnees = ligne * static_cast<uint32_t>(hauteur);
  uint8_t entete[54] = {};
  entete[0] = 'B';
  entete[1] = 'M';
  Met32(entete + 2, 54 + donnees);
  Met32(entete + 10, 54);
  Met32(entete + 14, 40);
  Met32(entete + 18, static_cast<uint32_t>(largeur));
  Met32(entete + 22, static_cast<uint32_t>(hauteur));
  Met16(entete + 26, 1);
  Met16(entete + 28, 24);
  Met32(entete + 34, donnees);
  // The header wants pixels per metre: 72 dots per inch gives 720000 / 254 = 2834.
  uint32_t ppm = static_cast<uint32_t>(resolution * 10000 / 254);
  Met32(entete + 38, ppm);
  Met32(entete + 42, ppm);
  if (std::fwrite(entete, 1, sizeof entete, file) != sizeof entete) return false;
  std::vector<uint8_t> rang(ligne, 0);
  // Only the pixel bytes turn white; the padding stays 0.
  std::memset(rang.data(), 0xFF, static_cast<size_t>(largeur) * 3);
  for (int32_t y = 0; y < hauteur; y++)
    if (std::fwrite(rang.data(), 1, ligne, file) != ligne) return false;
  return std::fflush(file) == 0;
}
