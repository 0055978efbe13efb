#include "formats/export/ImagesPages.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

#include "dialogs/printing/Impression.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/images/IxelPngCodec.h"
#include "toolkit/memory/IxelMemory.h"

bool PixelsRVB(PortRecord* port, std::vector<uint8_t>* rgb, int32_t* width, int32_t* height) {
  if (port == nullptr || rgb == nullptr) return false;
  Rect bounds;
  int32_t rowBytes = 0;
  int16_t depth = 0;
  const auto* base = reinterpret_cast<const uint8_t*>(GetPortPixels(port, &bounds, &rowBytes, &depth));
  const int32_t w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  if (base == nullptr || depth != 32 || w <= 0 || h <= 0) return false;
  rgb->resize(static_cast<size_t>(w) * h * 3);
  uint8_t* o = rgb->data();
  for (int32_t y = 0; y < h; y++) {
    // Rows are stepped by rowBytes, not by w * 4, since a row may carry padding; the 64-bit
    // product keeps the offset from overflowing on large pages.
    const uint8_t* p = base + static_cast<int64_t>(y) * rowBytes;
    for (int32_t x = 0; x < w; x++, p += 4) {
      *o++ = p[2];
      *o++ = p[1];
      *o++ = p[0];
    }
  }
  *width = w;
  *height = h;
  return true;
}

namespace {

// ---- PNG ---------------------------------------------------------------------------------

void AppendChunk(std::vector<uint8_t>* out, const char* type, const std::vector<uint8_t>& data) {
  // The CRC covers the type and the data but not the length, hence the two joined here; the length
  // counts the data alone. Both numbers go out high byte first.
  std::vector<uint8_t> c(type, type + 4);
  c.insert(c.end(), data.begin(), data.end());
  const uint32_t n = static_cast<uint32_t>(data.size()), crc = PNGCrc(0, c.data(), c.size());
  for (int s = 24; s >= 0; s -= 8) out->push_back(static_cast<uint8_t>(n >> s));
  out->insert(out->end(), c.begin(), c.end());
  for (int s = 24; s >= 0; s -= 8) out->push_back(static_cast<uint8_t>(crc >> s));
}

const char* Texte(const TextesPage* textes, const char* TextesPage::*champ) {
  return textes != nullptr && textes->*champ != nullptr ? textes->*champ : "";
}

}  // namespace

bool EncodePNGPage(PortRecord* port, int16_t dpi, const TextesPage* textes, std::vector<uint8_t>* out) {
  if (out == nullptr || port == nullptr) return false;
  // Cleared before encoding, so that a codec failure leaves an empty vector and not an earlier
  // page.
  out->clear();
  Handle png = PNGHandleFromPort(port, false, false, "", Texte(textes, &TextesPage::titre),
                                 Texte(textes, &TextesPage::auteur), Texte(textes, &TextesPage::description));
  if (png == nullptr) return false;
  const auto* b = reinterpret_cast<const uint8_t*>(*png);
  const size_t n = static_cast<size_t>(IxelGetHandleSize(png));
  // After the header chunk: the page's resolution and its copyright.
  constexpr size_t kAfterHeader = 8 + 25;
  // 33 bytes: the signature's 8, then the header chunk's length, type, 13 data bytes and CRC. pHYs
  // must precede the image data, so the new chunks go in here and not at the end.
  out->assign(b, b + std::min(n, kAfterHeader));
  if (dpi > 0) {
    // Dots per inch to dots per metre, rounded: 72 gives 2834.6, stored as 2835.
    const auto ppm = static_cast<uint32_t>(dpi * 10000.0 / 254.0 + 0.5);
    std::vector<uint8_t> phys;
    for (int k = 0; k < 2; ++k)
      for (int s = 24; s >= 0; s -= 8) phys.push_back(static_cast<uint8_t>(ppm >> s));
    // Unit 1 says that the two densities, across and down, are per metre.
    phys.push_back(1);
    AppendChunk(out, "pHYs", phys);
  }
  const char* droits = Texte(textes, &TextesPage::droits);
  if (droits[0] != 0) {
    if (Handle t = PNGTextData("Copyright", droits)) {
      AppendChunk(out, "tEXt", std::vector<uint8_t>(*t, *t + IxelGetHandleSize(t)));
      IxelDisposeHandle(t);
    }
  }
  if (n > kAfterHeader) out->insert(out->end(), b + kAfterHeader, b + n);
  IxelDisposeHandle(png);
  return true;
}

// ---- GIF ---------------------------------------------------------------------------------

namespace {

// The LZW codes of GIF, packed from the low bits into sub-blocks of 255 bytes.
struct SortieLZW {
  std::vector<uint8_t>* out = nullptr;
  // Fewer than 8 bits wait here between codes, so a 12-bit code brings it to 19 at most, well
  // within 32.
  uint32_t tampon = 0;
  int32_t bits = 0;
  uint8_t bloc[255] = {};
  int32_t n = 0;
};

void VideBloc(SortieLZW& s) {
  // An empty block must not go out: a zero length byte ends the image data.
  if (s.n == 0) return;
  s.out->push_back(static_cast<uint8_t>(s.n));
  s.out->insert(s.out->end(), s.bloc, s.bloc + s.n);
  s.n = 0;
}

void Code(SortieLZW& s, uint32_t code, int32_t taille) {
  s.tampon |= code << s.bits;
  s.bits += taille;
  while (s.bits >= 8) {
    s.bloc[s.n++] = static_cast<uint8_t>(s.tampon & 0xFF);
    if (s.n == 255) VideBloc(s);
    s.tampon >>= 8;
    s.bits -= 8;
  }
}

void LZW(const std::vector<uint8_t>& index, std::vector<uint8_t>* out) {
  constexpr int32_t kMin = 8;
  const uint32_t clear = 1u << kMin, fin = clear + 1;
  out->push_back(kMin);
  SortieLZW s;
  s.out = out;
  // Indexed by prefix code * 256 + next byte: the code of that longer string, or -1 when it has
  // none yet.
  std::vector<int32_t> table(4096 * 256, -1);
  uint32_t suivant = fin + 1;
  int32_t taille = kMin + 1;
  Code(s, clear, taille);
  if (index.empty()) {
    Code(s, fin, taille);
  } else {
    uint32_t prefixe = index[0];
    for (size_t i = 1; i < index.size(); i++) {
      const uint8_t c = index[i];
      const int32_t trouve = table[prefixe * 256 + c];
      if (trouve >= 0) {
        prefixe = static_cast<uint32_t>(trouve);
        continue;
      }
      Code(s, prefixe, taille);
      if (suivant < 4096) {
        table[prefixe * 256 + c] = static_cast<int32_t>(suivant);
        // The decoder builds its table one entry behind, so the width grows when code 512 is
        // assigned, not 511: the prefix just sent still took 9 bits and the next code takes 10.
        // Testing after the increment would put the two out of step.
        if (suivant == (1u << taille) && taille < 12) taille++;
        suivant++;
      } else {
        // All 4096 codes are taken: the clear code goes out at the current 12 bits, and only then
        // do table and width start afresh, as they do in the decoder.
        Code(s, clear, taille);
        std::fill(table.begin(), table.end(), -1);
        suivant = fin + 1;
        taille = kMin + 1;
      }
      prefixe = c;
    }
    Code(s, prefixe, taille);
    Code(s, fin, taille);
  }
  // The last bits leave as a byte padded with zeros on the high side.
  if (s.bits > 0) {
    s.bloc[s.n++] = static_cast<uint8_t>(s.tampon & 0xFF);
    if (s.n == 255) VideBloc(s);
  }
  VideBloc(s);
  out->push_back(0);
}

void Mot(std::vector<uint8_t>* out, int32_t v) {
  out->push_back(static_cast<uint8_t>(v & 0xFF));
  out->push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

}  // namespace

bool EncodeGIFPage(PortRecord* port, std::vector<uint8_t>* out) {
  std::vector<uint8_t> rgb;
  int32_t w = 0, h = 0;
  // GIF stores width and height in 16 bits. On failure out keeps its former content.
  if (out == nullptr || !PixelsRVB(port, &rgb, &w, &h) || w > 65535 || h > 65535) return false;
  std::map<uint32_t, uint8_t> couleurs;
  bool exactes = true;
  for (size_t i = 0; i < rgb.size() && exactes; i += 3) {
    const uint32_t c = uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
    if (couleurs.count(c) == 0) {
      // The 257th distinct colour ends the search; exactly 256 still fit, with indices 0 to 255.
      if (couleurs.size() == 256) exactes = false;
      else couleurs.emplace(c, static_cast<uint8_t>(couleurs.size()));
    }
  }
  uint8_t palette[768] = {};
  if (exactes) {
    for (const auto& [c, k] : couleurs) {
      palette[3 * k] = static_cast<uint8_t>(c >> 16);
      palette[3 * k + 1] = static_cast<uint8_t>(c >> 8);
      palette[3 * k + 2] = static_cast<uint8_t>(c);
    }
  } else {
    // The index bits are rrrgggbb, and must match the index computed per pixel below. RGB 200,
    // 100, 50 gives 6, 3, 0, so index 204, whose palette entry is 218, 109, 0.
    for (int k = 0; k < 256; k++) {
      palette[3 * k] = static_cast<uint8_t>(((k >> 5) & 7) * 255 / 7);
      palette[3 * k + 1] = static_cast<uint8_t>(((k >> 2) & 7) * 255 / 7);
      palette[3 * k + 2] = static_cast<uint8_t>((k & 3) * 255 / 3);
    }
  }
  std::vector<uint8_t> index(static_cast<size_t>(w) * h);
  for (size_t i = 0, j = 0; j < index.size(); i += 3, j++) {
    if (exactes) index[j] = couleurs[uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]];
    else index[j] = static_cast<uint8_t>((rgb[i] >> 5) << 5 | (rgb[i + 1] >> 5) << 2 | rgb[i + 2] >> 6);
  }
  out->clear();
  // Room for the header and the table first: the inserts below then never reallocate.
  out->reserve(out->size() + 800 + index.size());
  // Byte by byte: GCC 12 takes a range insert into the cleared vector for an overflow.
  for (const char c : {'G', 'I', 'F', '8', '9', 'a'}) out->push_back(static_cast<uint8_t>(c));
  Mot(out, w);
  Mot(out, h);
  out->push_back(0xF7);  // a global table of 256 colours, 8 bits a primary
  out->push_back(0);
  out->push_back(0);
  for (const uint8_t c : palette) out->push_back(c);
  out->push_back(0x2C);
  Mot(out, 0);
  Mot(out, 0);
  Mot(out, w);
  Mot(out, h);
  // No local colour table and no interlacing: rows follow top to bottom.
  out->push_back(0);
  LZW(index, out);
  out->push_back(0x3B);
  return true;
}

