// Pictures, page lines and frames, and the packed data of the MusicXML reader.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/drawing/ObjetGraphique.h"
#include "engine/files/CompressionBlocs.h"
#include "engine/files/ScoreFiles.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "formats/musicxml/ConteneurMXL.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "formats/musicxml/XMLTree.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Brings the pictures, lines and frames of a MusicXML page into the score as graphic objects, and
// decodes the data they carry. Picture text goes from base64 to bytes, through an unpacking step
// for packed blocks, then to RGBA pixels and at last to PNG bytes held by the object. Sizes read
// from the file are bounded before buffers are made from them. Pictures stored in a compressed
// container take another path, from the archive entry through the image decoder. Positions are
// scaled to millimetres and stored in tenths. The base64 value here is -1 for a character outside
// the alphabet, which the callers skip.
int ValeurBase64(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Most bytes a base64 text of that many characters can give.
size_t CapaciteBase64(const char* text) {
  // Only characters with a value count, so line breaks and "=" add nothing. Four characters give 3
  // bytes; two give 12 bits and so 1 whole byte. A null text gives 0.
  size_t n = 0;
  for (const char* p = text; p != nullptr && *p; ++p) n += ValeurBase64(static_cast<unsigned char>(*p)) >= 0;
  return n * 6 / 8;
}

// The RGBA pixels of a raw bitmap (rows top first) of w x h pixels and that many bits.
std::vector<uint8_t> PixelsBitmap(const uint8_t* raw, int32_t w, int32_t h, int32_t bits) {
  // Filled with 255 so that the alpha bytes are opaque from the start; the loops write only the
  // three colours.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
  // Rows are padded to whole bytes: 10 pixels take 2 bytes at 1 bit, 10 at 8 bits and 30 at 24
  // bits. The caller must pass at least this many bytes times h.
  const size_t ligne = (static_cast<size_t>(w) * static_cast<size_t>(bits) + 7) / 8;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* r = raw + ligne * static_cast<size_t>(y);
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
      if (bits == 1) {
        // The leftmost pixel is the highest bit, and a set bit is black: pixel 10 is bit 5 of byte
        // 1.
        const bool noir = (r[x / 8] >> (7 - x % 8)) & 1;
        p[0] = p[1] = p[2] = noir ? 0 : 255;
      } else if (bits == 8) {
        // Grey is stored inverted: 0 is white and 255 is black.
        p[0] = p[1] = p[2] = static_cast<uint8_t>(255 - r[x]);
      } else {
        p[0] = r[3 * x];
        p[1] = r[3 * x + 1];
        p[2] = r[3 * x + 2];
      }
    }
  }
  return rgba;
}

// Clamped while still a float, since converting a value out of the 16-bit range would be
// undefined; 25.4 gives 254.
int16_t Dixiemes(float mm) { return static_cast<int16_t>(std::clamp(mm * 10.0f, -32768.0f, 32767.0f)); }

}  // namespace

// Returns a block of exactly the asked size, which the caller disposes of. A text too short leaves
// zeros at the end, and characters beyond the size are not read. Null means a size out of bounds
// or no memory.
Handle XMLDecodeBase64(const char* text, int32_t size) {
  if (size < 0 || size > kMaxDonneesXML) return nullptr;
  Handle h = IxelNewHandleClear(size, FourCC("ppct"));
  if (h == nullptr) return nullptr;
  uint8_t* out = reinterpret_cast<uint8_t*>(*h);
  uint32_t acc = 0;
  int bits = 0;
  int32_t n = 0;
  for (const char* p = text; p != nullptr && *p && n < size; ++p) {
    const int v = ValeurBase64(static_cast<unsigned char>(*p));
    if (v < 0) continue;
    // Six bits enter at a time and a byte leaves once eight are there. For "QUI=", Q (16) and U
    // (20) make 1044 in 12 bits; shifted right by 4 this gives 65, and the 4 bits left wait for
    // the next character.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out[n++] = static_cast<uint8_t>(acc >> bits);
      // Drops the bits already written, so the accumulator never holds more than 12 bits.
      acc &= (1u << bits) - 1;
    }
  }
  return h;
}

// Expands packed bytes by the named method, writing at most destSize bytes. True does not mean
// that dest is full: short data leaves its tail untouched, so the caller clears it first. An
// unknown method gives false.
bool XMLUnpackData(const uint8_t* packed, int32_t packedSize, uint8_t* dest, int32_t destSize, const char* packing) {
  if (packed == nullptr || packedSize <= 0 || dest == nullptr || destSize < 0 || packing == nullptr) return false;
  if (EgalCasseXML(packing, "unpacked")) {
    if (destSize > 0) std::memcpy(dest, packed, static_cast<size_t>(std::min(packedSize, destSize)));
    return true;
  }
  if (EgalCasseXML(packing, "rle1")) {
    // The first byte names the marker; marker, count, value is a run, and marker, 0 is the marker
    // itself. With marker 9, the bytes 9 5 9 3 7 9 0 give 5 7 7 7 9.
    const uint8_t m = packed[0];
    int32_t i = 1, o = 0;
    // Each write goes through here, so a run longer than the room left is cut at destSize.
    auto pose = [&](uint8_t b, int32_t fois) {
      for (int32_t k = 0; k < fois && o < destSize; ++k) dest[o++] = b;
    };
    while (i < packedSize && o < destSize) {
      const uint8_t b = packed[i++];
      if (b != m) {
        pose(b, 1);
      } else if (i >= packedSize) {
        // A marker that ends the data has no count after it and stands for itself.
        pose(m, 1);
      } else if (packed[i] == 0) {
        pose(m, 1);
        ++i;
      } else if (i + 1 >= packedSize) {
        // A count that ends the data has no value after it, so the marker is what gets repeated.
        pose(m, packed[i]);
        ++i;
      } else {
        pose(packed[i + 1], packed[i]);
        i += 2;
      }
    }
    return true;
  }
  if (EgalCasseXML(packing, "zip")) {
    Handle h = DecodeAR(packed, packedSize);
    if (h == nullptr) return false;
    // The expanded size comes from the data, so the copy is limited to the room in dest.
    const int32_t n = std::min(IxelGetHandleSize(h), destSize);
    if (n > 0) std::memcpy(dest, *h, static_cast<size_t>(n));
    IxelDisposeHandle(h);
    return true;
  }
  return false;
}

// Decodes and unpacks a node's text into exactly size bytes. The "packedsize" attribute is the
// length before unpacking, size the length after it.
bool XMLDecodePackedBlock(XMLNode* node, std::vector<uint8_t>* out, int32_t size) {
  const char* texte = XMLGetText(node);
  const int32_t n = XMLGetAttrInt(node, "packedsize");
  if (texte == nullptr || n == XML_NO_INT || n <= 0 || size < 0 || size > kMaxDonneesXML) return false;
  // The declared size is checked against what the text can give before anything is made.
  if (static_cast<size_t>(n) > CapaciteBase64(texte)) return false;
  Handle h = XMLDecodeBase64(texte, n);
  if (h == nullptr) return false;
  // Zeroed first, because the unpacking may succeed with fewer bytes than asked.
  out->assign(static_cast<size_t>(size), 0);
  const bool ok = XMLUnpackData(reinterpret_cast<const uint8_t*>(*h), n, out->data(), size, XMLGetAttr(node, "packing"));
  IxelDisposeHandle(h);
  return ok;
}

// Gives a picture of the current archive as a PNG block that the caller owns. Null when no archive
// is set, as for a plain XML file, or when a step fails; width and height are then left unwritten.
Handle XMLReadArchivePicture(const char* source, int32_t* width, int32_t* height) {
  const char* archive = XMLImportArchive();
  if (archive == nullptr || archive[0] == 0 || source == nullptr || source[0] == 0) return nullptr;
  // The entry is read from the archive into memory, never through a file of its name.
  Handle entree = ZipReadEntry(archive, source);
  if (entree == nullptr) return nullptr;
  int32_t w = 0, h = 0;
  uint8_t* rgba = DecodeImageFile(*entree, static_cast<size_t>(IxelGetHandleSize(entree)), nullptr, &w, &h);
  ZipFreeEntry(entree);
  if (rgba == nullptr) return nullptr;
  Handle png = nullptr;
  // The decoded size is bounded too, since it comes from the picture itself. Whatever its format
  // was, the picture is encoded again as PNG.
  if (w >= 1 && h >= 1 && w <= kMaxCoteImageXML && h <= kMaxCoteImageXML) {
    size_t longueur = 0;
    uint8_t* octets = EncodeImageFile(rgba, w, h, "png", 0, &longueur);
    if (octets != nullptr && longueur > 0 && longueur < static_cast<size_t>(kMaxDonneesXML)) {
      png = IxelNewHandle(static_cast<int32_t>(longueur), FourCC("PNGf"));
      if (png != nullptr) std::memcpy(*png, octets, longueur);
    }
    std::free(octets);
  }
  std::free(rgba);
  if (png != nullptr) {
    *width = w;
    *height = h;
  }
  return png;
}

// Gathers the "image" nodes placed directly under the score root, then all "picture" nodes, and
// treats both alike except for how their bytes are decoded.
void XMLImportPictures(ImportXML* im) {
  std::vector<XMLNode*> noeuds;
  for (XMLNode* n : XMLSelect(im->tree, "@image"))
    if (n->parent() != nullptr && n->parent()->name == "score-partwise") noeuds.push_back(n);
  for (XMLNode* n : XMLSelect(im->tree, "@picture")) noeuds.push_back(n);
  PartitionHandle score = im->score;
  for (XMLNode* n : noeuds) {
    const int32_t i = AjouteObjetGraphique(im->doc, 1);
    if (i < 0) continue;
    const int32_t p = XMLGetAttrInt(n, "page");
    const int32_t page = p == XML_NO_INT ? 0 : BorneXML(static_cast<int64_t>(p) - 1, 0, 32767);
    const int32_t w = XMLGetAttrInt(n, "source-width"), h = XMLGetAttrInt(n, "source-height");
    const char* couleurs = XMLGetAttr(n, "colorbits");
    if (w == XML_NO_INT || h == XML_NO_INT || w < 1 || h < 1 || couleurs == nullptr) continue;
    // Sizes from the file are bounded before anything is made.
    if (w > kMaxCoteImageXML || h > kMaxCoteImageXML) continue;
    const int32_t bits = EgalXML(couleurs, "bitmap") ? 1 : EgalXML(couleurs, "8bitgray") ? 8 : 24;
    // Computed in 64 bits, so the product cannot overflow before it is checked: 10 pixels at 1 bit
    // over 4 rows make 8 bytes. The limit below also lets the later casts to 32 bits hold.
    const int64_t brut = (static_cast<int64_t>(w) * bits + 7) / 8 * h;
    if (brut > kMaxDonneesXML) continue;
    std::vector<uint8_t> donnees;
    if (n->name == "image") {
      Handle d = XMLDecodeBase64(XMLGetText(n), static_cast<int32_t>(brut));
      if (d == nullptr) continue;
      // Copied out before the block is disposed of, so both branches leave the bytes in the same
      // vector.
      donnees.assign(reinterpret_cast<uint8_t*>(*d), reinterpret_cast<uint8_t*>(*d) + brut);
      IxelDisposeHandle(d);
    } else if (!XMLDecodePackedBlock(n, &donnees, static_cast<int32_t>(brut))) {
      continue;
    }
    const float xs = XMLGetAttrFloat(n, "x-size"), ys = XMLGetAttrFloat(n, "y-size");
    float x = 0, y = 0;
    XMLPagePosition(im, page, n, &x, &y);
    // A size of 1e20 or more counts as absent and gives 0.
    const float largeur = xs < 1e20f ? xs * im->tenthsScale : 0, hauteur = ys < 1e20f ? ys * im->tenthsScale : 0;
    // The picture kept as PNG bytes encoded in memory.
    const std::vector<uint8_t> rgba = PixelsBitmap(donnees.data(), w, h, bits);
    size_t longueur = 0;
    uint8_t* png = EncodeImageFile(rgba.data(), w, h, "png", 0, &longueur);
    // Looked up by index only now, after the decoding; the PNG bytes must be freed on the way out
    // when it is null.
    ObjetGraphiquePage* o = GetObjetGraphique(score, i);
    if (o == nullptr) {
      std::free(png);
      continue;
    }
    o->pageNumber = static_cast<int16_t>(page);
    o->frame = Rect{Dixiemes(y), Dixiemes(x), Dixiemes(y + hauteur), Dixiemes(x + largeur)};
    IxelDisposeHandle(o->data);
    o->data = nullptr;
    // Format 1 stands until the PNG bytes are really in the object, and only then becomes 3; a
    // failed encoding or allocation thus leaves it without data.
    o->pictureFormat = 1;
    if (png != nullptr && longueur > 0 && longueur < static_cast<size_t>(kMaxDonneesXML)) {
      o->data = IxelNewHandle(static_cast<int32_t>(longueur), FourCC("PNGf"));
      if (o->data != nullptr) {
        std::memcpy(*o->data, png, longueur);
        o->pictureFormat = 3;
      }
    }
    std::free(png);
  }
}

// Adds one graphic object per line, then one per frame. Both share the same page, position, width
// and colour handling and differ only in their kind.
void XMLImportPageGraphics(ImportXML* im) {
  PartitionHandle score = im->score;
  const float s = im->tenthsScale;
  for (const char* chemin : {"@graphic-line", "@graphic-frame"}) {
    const bool cadre = std::strcmp(chemin, "@graphic-frame") == 0;
    for (XMLNode* n : XMLSelect(im->tree, chemin)) {
      const int32_t p = XMLGetAttrInt(n, "page");
      const int32_t page = p == XML_NO_INT ? 0 : BorneXML(static_cast<int64_t>(p) - 1, 0, 32767);
      float H = 0;
      XMLPageGeometry(im, page, nullptr, &H, nullptr);
      auto entier = [&](const char* a) {
        const float v = XMLGetAttrFloat(n, a);
        // Cut to a whole number, 12.7 giving 12. The clamp comes first because converting a huge
        // float would be undefined; an absent value gives 0.
        return v < 1e20f ? static_cast<float>(static_cast<int64_t>(std::clamp(v, -1e9f, 1e9f))) : 0.0f;
      };
      // The file measures y upwards from the bottom of the page and the score downwards from the
      // top: with H 297 and a scale of 0.2, a y-start of 100 lands at 277.
      const float x1 = entier("x-start") * s, y1 = H - entier("y-start") * s;
      const float x2 = entier("x-end") * s, y2 = H - entier("y-end") * s;
      RGBColor couleur{0, 0, 0};
      const char* c = XMLGetAttr(n, "color");
      unsigned r = 0, g = 0, b = 0;
      // Six hex digits after "#" are needed, otherwise the object stays black. Each part is
      // widened to 16 bits, so ff becomes 65280.
      if (c != nullptr && c[0] == '#' && std::sscanf(c + 1, "%02x%02x%02x", &r, &g, &b) == 3)
        couleur = RGBColor{static_cast<uint16_t>(r * 256), static_cast<uint16_t>(g * 256), static_cast<uint16_t>(b * 256)};
      int32_t kind;
      // Equal x values make a vertical line (10), equal y values a horizontal one (9), anything
      // else a slanting one (11); x is tested first, so a line of no length is 10.
      if (cadre) kind = EgalCasseXML(XMLGetAttr(n, "mode"), "fill") ? 4 : 3;
      else kind = x1 == x2 ? 10 : y1 != y2 ? 11 : 9;
      const int32_t i = AjouteObjetGraphique(im->doc, kind);
      ObjetGraphiquePage* o = i >= 0 ? GetObjetGraphique(score, i) : nullptr;
      if (o == nullptr) continue;
      o->pageNumber = static_cast<int16_t>(page);
      // The corners keep the order start, end and are not sorted, so the direction of a slanting
      // line is preserved; top may be greater than bottom.
      o->frame = Rect{Dixiemes(y1), Dixiemes(x1), Dixiemes(y2), Dixiemes(x2)};
      // A width of 10 at a scale of 0.2 gives 32, sixteenths of the scaled unit.
      o->thickness = static_cast<int16_t>(std::clamp(entier("width") * 16.0f * s, -32768.0f, 32767.0f));
      o->colour = RGBToIndex(&couleur);
    }
  }
}
