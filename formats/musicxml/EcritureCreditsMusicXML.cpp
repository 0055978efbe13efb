// The MusicXML writer's score header: the credits (the page texts), the pictures and graphics of
// the pages, and the part list with its groups, instruments and ranges.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

#include "engine/drawing/Offscreens.h"
#include "formats/musicxml/EcritureMusicXMLInternal.h"
#include "formats/musicxml/ExportMusicXMLInternal.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace ecriturexml {

// The escaped UTF-16 units [from, to) of a model text.
std::string TexteUnites(Handle h, int32_t from, int32_t to) {
  // Offsets count UTF-16 units of two bytes: from 3 to 5 copies 4 bytes starting at byte 6. An
  // empty or reversed range gives an empty string before anything is allocated.
  if (h == nullptr || to <= from) return std::string();
  Handle part = IxelNewHandle((to - from) * 2, FourCC("plxs"));
  if (part == nullptr) return std::string();
  std::memcpy(*part, *h + 2 * from, static_cast<size_t>((to - from) * 2));
  std::string t = Texte(part);
  IxelDisposeHandle(part);
  return t;
}

// The credit-words of a page text: one for each stretch between its style runs, the first
// with the text's position.
void WriteCreditWords(const ExportScore* s, const ExportPage& page, const ExportPageText& t) {
  const int32_t units = IxelGetHandleSize(t.text) / 2;
  const ExportTextRun* runs = ExportItems<ExportTextRun>(t.runs);
  const int32_t nr = ExportCount<ExportTextRun>(t.runs);
  const char* justify = t.justification == 0 ? "left" : t.justification == 1 ? "center" : t.justification == -1 ? "right" : "???";
  static const char* const kValign[4] = {"top", "middle", "bottom", "baseline"};
  const char* valign = t.valign >= 0 && t.valign <= 3 ? kValign[t.valign] : "???";
  static const char* const kTypes[4] = {nullptr, "title", "composer", "subtitle"};
  const char* type = t.creditType >= 1 && t.creditType <= 3 ? kTypes[t.creditType] : nullptr;
  // The credit type leads the credit once: the schema allows it before the first words only.
  if (type != nullptr) OutLineF("<credit-type>%s</credit-type>", type);
  // Step -1 is the stretch before the first run, in the text's own font, style and size. Run
  // starts are byte offsets, hence the halving: 10 units with runs at bytes 8 and 14 give the
  // stretches [0, 4), [4, 7) and [7, 10).
  for (int32_t k = -1; k < nr; ++k) {
    const int32_t from = k < 0 ? 0 : std::clamp<int32_t>(runs[k].start / 2, 0, units);
    // The lower bound is this stretch's own start, so runs out of order give an empty stretch and
    // never a negative length.
    const int32_t to = k + 1 < nr ? std::clamp<int32_t>(runs[k + 1].start / 2, from, units) : units;
    const int32_t font = k < 0 ? t.font : runs[k].font;
    const int16_t style = k < 0 ? t.style : runs[k].style;
    const int16_t size = k < 0 ? t.size : runs[k].size;
    const std::string text = TexteUnites(t.text, from, to);
    // Empty stretches are skipped except the first, which is written even when a run starts at 0,
    // since it alone carries the position.
    if (k >= 0 && text.empty()) continue;
    // Stays empty for the later stretches. The model measures y down from the page top and
    // MusicXML up from the bottom: on a page 1000 high, a text at 100 is placed at Tenths(900).
    char position[96] = "";
    if (k < 0)
      std::snprintf(position, sizeof position, "default-x=\"%.3f\" default-y=\"%.3f\"", Tenths(t.x), Tenths(page.height - t.y));
    OutLineF("<credit-words %s justify=\"%s\" valign=\"%s\" %s>%s</credit-words>", position, justify, valign,
             FontAttributes(s, font, style, size, &t.colour, t.rotation), text.c_str());
  }
}

void WriteCredits(const ExportScore* s) {
  for (int32_t p = 0; p < CountPages(s->pages); ++p) {
    const ExportPage& page = ExportItems<ExportPage>(s->pages)[p];
    // Page indices start at 0 and both limits are included; the written page number is one higher.
    if (page.index < s->firstPage || page.index > s->lastPage) continue;
    for (int32_t i = 0; i < ExportCount<ExportPageText>(page.texts); ++i) {
      const ExportPageText& t = ExportItems<ExportPageText>(page.texts)[i];
      // Fewer than two bytes cannot hold one UTF-16 unit, so no empty credit is opened.
      if (t.text == nullptr || IxelGetHandleSize(t.text) < 2) continue;
      OutOpenF("<credit page=\"%ld\">", static_cast<long>(page.index + 1));
      WriteCreditWords(s, page, t);
      OutClose("</credit>");
    }
  }
}

}  // namespace ecriturexml

// An image's pixels 1:1 at the current port's top left, through a 32-bit offscreen (rows top
// first whatever the stored order; a bitmap's set bits black).
void DrawRGBImage(const ExportImage& im) {
  // The 32767 limit keeps the 16-bit casts for the offscreen and the rectangle from overflowing.
  if (im.pixels == nullptr || im.width < 1 || im.height < 1 || im.width > 32767 || im.height > 32767) return;
  // Rows are packed without padding beyond the last byte: a width of 10 takes 2 bytes as a bitmap
  // and 30 as colour. The next test then ensures that the loops below stay inside the handle.
  const size_t ligne = im.bitmap ? (static_cast<size_t>(im.width) + 7) / 8 : static_cast<size_t>(im.width) * 3;
  if (ligne * static_cast<size_t>(im.height) > static_cast<size_t>(IxelGetHandleSize(im.pixels))) return;
  GrafPtr courant = nullptr;
  MacGetPort(&courant);
  PortRecord* o = NouvelOffscreen(static_cast<int16_t>(im.width), static_cast<int16_t>(im.height), 32);
  if (o == nullptr || courant == nullptr) {
    OffscreenSlot slot = o;
    LibereOffscreen(&slot);
    return;
  }
  UpdateGWorld(o);
  int32_t rowBytes = 0;
  int16_t depth = 0;
  auto* dst = reinterpret_cast<uint8_t*>(GetPortPixels(o, nullptr, &rowBytes, &depth));
  if (dst != nullptr && depth == 32) {
    const uint8_t* src = reinterpret_cast<const uint8_t*>(*im.pixels);
    for (int32_t y = 0; y < im.height; ++y) {
      // A positive order means that the bottom row is stored first: with a height of 3, output row
      // 0 reads stored row 2.
      const int32_t sy = im.verticalOrder > 0 ? im.height - 1 - y : y;
      const uint8_t* row = src + ligne * static_cast<size_t>(sy);
      uint8_t* d = dst + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
      for (int32_t x = 0; x < im.width; ++x, d += 4) {
        if (im.bitmap) {
          // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 shifted right
          // by 5. A set bit gives 0 in all three channels.
          d[0] = d[1] = d[2] = ((row[x / 8] >> (7 - x % 8)) & 1) ? 0 : 255;
        } else {
          // Stored pixels run red, green, blue, while the offscreen holds blue, green, red, alpha.
          d[0] = row[3 * x + 2];
          d[1] = row[3 * x + 1];
          d[2] = row[3 * x];
        }
        d[3] = 255;
      }
    }
    const Rect r{0, 0, static_cast<int16_t>(im.height), static_cast<int16_t>(im.width)};
    // As plain pixels: the new offscreen's alpha plane is clear.
    CopieImage(o, &r, &r, false);
  }
  OffscreenSlot slot = o;
  LibereOffscreen(&slot);
}

namespace ecriturexml {

// A picture's pixels drawn at its size, then scaled into a 32-bit offscreen of w x h: the
// RGBA bytes of that offscreen, empty when an offscreen cannot be made.
std::vector<uint8_t> PixelsImage(const ExportImage& im, int32_t w, int32_t h) {
  std::vector<uint8_t> rgba;
  if (im.width > 32767 || im.height > 32767) return rgba;
  GrafPtr avant = nullptr;
  MacGetPort(&avant);
  OffscreenSlot image = NouvelOffscreen(static_cast<int16_t>(im.width), static_cast<int16_t>(im.height), 32);
  OffscreenSlot echelle = NouvelOffscreen(static_cast<int16_t>(w), static_cast<int16_t>(h), 32);
  if (image != nullptr && echelle != nullptr) {
    auto* a = static_cast<PortRecord*>(image);
    auto* b = static_cast<PortRecord*>(echelle);
    // DrawRGBImage draws into the current port, so the full-size offscreen must be current before
    // the call, and the scaled one before the copy below.
    MacSetPort(a);
    const Rect source{0, 0, static_cast<int16_t>(im.height), static_cast<int16_t>(im.width)};
    // Erased first because DrawRGBImage can return without drawing, for instance when the handle
    // is too short for the stated size; the erased ground is then what gets scaled.
    EraseRect(&source);
    DrawRGBImage(im);
    MacSetPort(b);
    const Rect cible{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
    // The scaling happens here, from the source rectangle to the differently sized target
    // rectangle.
    CopieImage(a, &source, &cible, false);
    UpdateGWorld(b);
    int32_t rowBytes = 0;
    int16_t depth = 0;
    const auto* px = reinterpret_cast<const uint8_t*>(GetPortPixels(b, nullptr, &rowBytes, &depth));
    // With no pixel access or another depth the vector stays empty, which the caller takes as a
    // reason to skip the picture.
    if (px != nullptr && depth == 32) {
      rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
      for (int32_t y = 0; y < h; ++y) {
        // Rows are located by rowBytes, which need not equal w * 4, whereas the result is packed
        // tightly for the encoder.
        const uint8_t* row = px + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
        uint8_t* d = rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
        for (int32_t x = 0; x < w; ++x, row += 4, d += 4) {
          // Turns blue, green, red back into red, green, blue; alpha is forced opaque.
          d[0] = row[2];
          d[1] = row[1];
          d[2] = row[0];
          d[3] = 255;
        }
      }
    }
  }
  // The caller's port is restored before the offscreens are released, so that neither is current
  // when it goes.
  MacSetPort(avant);
  LibereOffscreen(&image);
  LibereOffscreen(&echelle);
  return rgba;
}

// A new "image%d.jpg" in the export's own folder, made exclusively (no link followed, an
// existing name never replaced): the next free number from *next; its name, empty on failure.
std::string EcritFichierImage(const std::vector<uint8_t>& jpeg, int32_t* next) {
  std::string dossier = gW.imagesFolder;
  if (dossier.empty()) return std::string();
  if (dossier.back() != '/') dossier += '/';
  // The number carries over between calls: if image1.jpg and image2.jpg exist and the count is 1,
  // image3.jpg is made and the count left at 4. At 100000 the search gives up with an empty name.
  for (; *next < 100000; ++*next) {
    const std::string nom = "image" + std::to_string(*next) + ".jpg";
    const std::string chemin = dossier + nom;
    FILE* f = CreateFileExclusive(chemin.c_str());
    if (f == nullptr) {
      // Only a name already taken moves on to the next number; another cause, such as an
      // unwritable folder, would fail for each number and ends the search at once.
      if (EntryExists(chemin.c_str())) continue;
      return std::string();
    }
    const bool ok = std::fwrite(jpeg.data(), 1, jpeg.size(), f) == jpeg.size();
    // The close is checked too, since buffered bytes may fail to reach the disk only then. A
    // partial file is deleted and its number is not used up.
    if (std::fclose(f) != 0 || !ok) {
      DeleteFileByPath(chemin.c_str());
      return std::string();
    }
    ++*next;
    return nom;
  }
  return std::string();
}

// The pictures of the pages: JPEG files of the images folder named by credit-image, or the
// pixels packed in the program's own block.
void WritePictures(const ExportScore* s) {
  const int32_t count = ExportCount<ExportImage>(s->images);
  // One counter serves all pages, so picture numbers do not start again on each page.
  int32_t next = 1;
  for (int32_t p = 0; p < CountPages(s->pages); ++p) {
    const ExportPage& page = ExportItems<ExportPage>(s->pages)[p];
    if (page.index < s->firstPage || page.index > s->lastPage) continue;
    const long number = page.index + 1;
    for (int32_t i = 0; i < ExportCount<ExportPageGraphic>(page.graphics); ++i) {
      const ExportPageGraphic& g = ExportItems<ExportPageGraphic>(page.graphics)[i];
      // Only graphics of kind 6 with a valid image index are pictures; the lines and frames go
      // through WritePageGraphics.
      if (g.kind != 6 || g.image < 0 || g.image >= count) continue;
      const ExportImage& im = ExportItems<ExportImage>(s->images)[g.image];
      if (im.existing != nullptr || im.pixels == nullptr || im.width < 1 || im.height < 1) continue;
      const double largeur = Tenths(g.rect.right - g.rect.left), hauteur = Tenths(g.rect.bottom - g.rect.top);
      // 1-bit bitmaps only when usable and of the writer's smallest size in both directions.
      if (im.bitmap && (g.usable != 1 || g.rect.right - g.rect.left < 9999 || g.rect.bottom - g.rect.top < 9999)) continue;
      // The position is the picture's top left corner, with y measured up from the page bottom.
      const double x = Tenths(g.rect.left), y = Tenths(page.height - g.rect.top);
      if (gW.imagesAsFiles) {
        // The JPEG gets one pixel per tenth of a staff space, rounded down and held to 16384:
        // 812.6 tenths give 812 pixels. A side under one tenth leaves the picture out.
        const int32_t w = static_cast<int32_t>(std::clamp(largeur, 0.0, 16384.0));
        const int32_t h = static_cast<int32_t>(std::clamp(hauteur, 0.0, 16384.0));
        if (w < 1 || h < 1) continue;
        const std::vector<uint8_t> rgba = PixelsImage(im, w, h);
        if (rgba.empty()) continue;
        size_t longueur = 0;
        uint8_t* jpeg = EncodeImageFile(rgba.data(), w, h, "jpg", 90, &longueur);
        if (jpeg == nullptr) continue;
        // The bytes are copied so that the encoder's buffer can be freed at once, before the steps
        // that may skip this picture.
        const std::vector<uint8_t> octets(jpeg, jpeg + longueur);
        std::free(jpeg);
        const std::string nom = EcritFichierImage(octets, &next);
        // The credit is opened only once the file is written, so it never names a picture that
        // failed to be saved.
        if (nom.empty()) continue;
        OutOpenF("<credit page=\"%ld\">", number);
        OutLineF("<credit-image default-x=\"%.3f\" default-y=\"%.3f\" source=\"images/%s\" type=\"image/%s\"/>", x, y,
                 nom.c_str(), "jpeg");
        OutClose("</credit>");
      } else {
        const int32_t bits = im.bitmap ? 1 : 24;
        // Computed in 64 bits, because width * 3 * height can pass the 32-bit range before it is
        // compared with the handle's size.
        const int64_t ligne = im.bitmap ? (int64_t{im.width} + 7) / 8 : int64_t{im.width} * 3;
        const int64_t taille = ligne * im.height;
        if (taille <= 0 || taille > IxelGetHandleSize(im.pixels)) continue;
        // Works on a copy, so that reversing the rows leaves the score's own pixels unchanged.
        std::vector<uint8_t> donnees(reinterpret_cast<const uint8_t*>(*im.pixels),
                                     reinterpret_cast<const uint8_t*>(*im.pixels) + taille);
        // The packed rows must run from top to bottom, since the block written below states no row
        // order.
        if (im.verticalOrder > 0) {
          std::vector<uint8_t> inverse(donnees.size());
          for (int32_t r = 0; r < im.height; ++r)
            std::memcpy(inverse.data() + ligne * r, donnees.data() + ligne * (im.height - 1 - r), static_cast<size_t>(ligne));
          donnees.swap(inverse);
        }
        int32_t packed = 0;
        Ptr z = PackBlock(donnees.data(), static_cast<int32_t>(taille), "zip", &packed);
        if (z == nullptr) continue;
        OutPIOpen("<picture page=\"%ld\" default-x=\"%.3f\" default-y=\"%.3f\" x-size=\"%.3f\" y-size=\"%.3f\" "
                  "colorbits=\"%s\" source-width=\"%ld\" source-height=\"%ld\" encoding=\"base64\" packing=\"%s\" "
                  "packedsize=\"%ld\">",
                  number, x, y, largeur, hauteur, bits == 1 ? "bitmap" : "24bitcolor", static_cast<long>(im.width),
                  static_cast<long>(im.height), "zip", static_cast<long>(packed));
        OutBase64(reinterpret_cast<const uint8_t*>(z), packed);
        OutPIClose("</picture>");
        IxelDisposePtr(z);
      }
    }
  }
}

// The lines and rectangles of the pages, in the program's own blocks.
void WritePageGraphics(const ExportScore* s) {
  for (int32_t p = 0; p < CountPages(s->pages); ++p) {
    const ExportPage& page = ExportItems<ExportPage>(s->pages)[p];
    if (page.index < s->firstPage || page.index > s->lastPage) continue;
    const long number = page.index + 1;
    const double h = page.height;
    for (int32_t i = 0; i < ExportCount<ExportPageGraphic>(page.graphics); ++i) {
      const ExportPageGraphic& g = ExportItems<ExportPageGraphic>(page.graphics)[i];
      // A graphic with all three colour components at -1 is not written.
      if (g.kind != 2 || (g.colour[0] == -1 && g.colour[1] == -1 && g.colour[2] == -1)) continue;
      ExportFloatRect r = g.rect;
      // An outline is drawn astride its edge, so the box grows by half the pen width on each side:
      // edges at 10 and 110 with a width of 4 become 8 and 112.
      if (g.fill == 0) {
        const float w = g.width / 2;
        r = ExportFloatRect{r.left - w, r.top - w, r.right + w, r.bottom + w};
      }
      char colour[32] = "";
      // Black is left out as the default. Components have 16 bits and only the high byte is
      // written: 0x8000 becomes 80.
      if (g.colour[0] != 0 || g.colour[1] != 0 || g.colour[2] != 0)
        std::snprintf(colour, sizeof colour, " color=\"#%02X%02X%02X\"", (g.colour[0] >> 8) & 0xFF, (g.colour[1] >> 8) & 0xFF,
                      (g.colour[2] >> 8) & 0xFF);
      const double height = Tenths(r.bottom - r.top), width = Tenths(r.right - r.left);
      if (height < 10) {
        const double y = Tenths(h - (r.top + r.bottom) / 2);
        OutPI("<graphic-line page=\"%ld\" x-start=\"%.3f\" y-start=\"%.3f\" x-end=\"%.3f\" y-end=\"%.3f\" width=\"%.3f\"%s></graphic-line>",
              number, Tenths(r.left), y, Tenths(r.right), y, height, colour);
      } else if (width < 10) {
        // The same for a narrow box, as a vertical line through its middle with the box's width as
        // thickness.
        const double x = Tenths((r.left + r.right) / 2);
        OutPI("<graphic-line page=\"%ld\" x-start=\"%.3f\" y-start=\"%.3f\" x-end=\"%.3f\" y-end=\"%.3f\" width=\"%.3f\"%s></graphic-line>",
              number, x, Tenths(h - r.top), x, Tenths(h - r.bottom), width, colour);
      } else if (g.fill >= 0 && g.fill <= 3) {
        // Only frames depend on the fill value; thin boxes were written as lines above whatever
        // their fill. The width here is the pen's, not the box's.
        OutPI("<graphic-frame page=\"%ld\" x-start=\"%.3f\" y-start=\"%.3f\" x-end=\"%.3f\" y-end=\"%.3f\" width=\"%.3f\" mode=\"%s\"%s></graphic-frame>",
              number, Tenths(r.left), Tenths(h - r.top), Tenths(r.right), Tenths(h - r.bottom), Tenths(g.width),
              g.fill == 0 ? "stroke" : "fill", colour);
      }
    }
  }
}

// ---- Part list.

void WriteInstruments(const ExportPart& part) {
  // Two passes over the same list, because the schema wants all score-instrument elements before
  // the first midi-instrument. The ids are built alike in both, such as "P1-I2", and must stay so
  // for the pairs to match.
  const int32_t n = CountInstruments(part.instruments);
  if (n == 0) return;
  const ExportInstrument* in = ExportItems<ExportInstrument>(part.instruments);
  for (int32_t i = 0; i < n; ++i) {
    OutOpenF("<score-instrument id=\"P%d-I%d\">", part.index + 1, i + 1);
    std::string name = Texte(in[i].name);
    if (name.size() > 254) {
      // Cuts at 254 bytes without splitting a UTF-8 character: while the byte at the cut is a
      // continuation byte, the cut moves back. A two-byte character at bytes 253 and 254 is
      // dropped whole, leaving 253 bytes.
      size_t cut = 254;
      while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
      name.resize(cut);
      // The text is already escaped, so the cut may fall inside an entity. A last "&" with no ";"
      // after it, as in "&am", is removed to keep the XML well formed.
      const size_t amp = name.rfind('&');
      if (amp != std::string::npos && name.find(';', amp) == std::string::npos) name.resize(amp);
    }
    // A missing or empty name gets a substitute numbered by the part, not by the instrument.
    if (in[i].name != nullptr && !name.empty())
      OutLineF("<instrument-name>%s</instrument-name>", name.c_str());
    else
      OutLineF("<instrument-name>Instrument %d</instrument-name>", part.index + 1);
    OutClose("</score-instrument>");
  }
  // Volume, pan, elevation and the packed voice come from the first instrument; channel and sound
  // are each instrument's own.
  const ExportInstrument& first = in[0];
  for (int32_t i = 0; i < n; ++i) {
    OutOpenF("<midi-instrument id=\"P%d-I%d\">", part.index + 1, i + 1);
    const int32_t c = in[i].channel;
    // Channels past 16 wrap round: 16 stays 16 and 17 becomes 1.
    OutLineF("<midi-channel>%d</midi-channel>", ((c - 1) % 16) + 1);
    const int16_t sound = static_cast<int16_t>(in[i].program);
    // The tens digit of the sound number gives the bank and the hundreds give the program, both
    // counted from 0 in the model and from 1 in the file: 2530 is bank 4, program 26.
    OutLineF("<midi-bank>%d</midi-bank>", (sound % 100) / 10 + 1);
    // A kit's sound number lies past the 128 programs of the format; iddigit keeps it.
    OutLineF("<midi-program>%d</midi-program>", std::clamp(sound / 100 + 1, 1, 128));
    // The factor is close to 100/127, bringing a MIDI volume to the percentage MusicXML expects,
    // with the fraction cut off: 64 gives 50.
    OutLineF("<volume>%d</volume>", first.muted ? 0 : static_cast<int32_t>(first.volume * 0.7874015748031495));
    OutLineF("<pan>%d</pan>", first.pan);
    OutLineF("<elevation>%d</elevation>", first.elevation);
    OutPI("<iddigit>%d</iddigit>", sound);
    OutClose("</midi-instrument>");
  }
  if (first.packedVoice != nullptr) {
    const int32_t size = IxelGetHandleSize(first.packedVoice);
    int32_t packed = 0;
    Ptr p = PackBlock(*first.packedVoice, size, "zip", &packed);
    // The block is written even if packing failed, then with a packed size of 0 and no data.
    OutPIOpen("<vocalithVoice encoding=\"base64\" packing=\"%s\" packedsize=\"%ld\" unpackedsize=\"%ld\">", "zip",
              static_cast<long>(p != nullptr ? packed : 0), static_cast<long>(size));
    if (p != nullptr) OutBase64(reinterpret_cast<const uint8_t*>(p), packed);
    OutPIClose("</vocalithVoice>");
    IxelDisposePtr(p);
  }
}

void WriteAmbitus(const ExportPart& part) {
  // The bounds are compared by magnitude, and equal ones, including two zeros, write nothing.
  if (std::abs(static_cast<int32_t>(part.ambitusLow)) >= std::abs(static_cast<int32_t>(part.ambitusHigh))) return;
  OutPIOpen("<ambitus>");
  ExportClef clef{};
  bool found = false;
  if (CountMeasures(part.measures) > 0) {
    const ExportMeasure& m = ExportItems<ExportMeasure>(part.measures)[0];
    const ExportEvent* ev = ExportItems<ExportEvent>(m.events);
    // The bounds are staff positions and mean a pitch only under a clef, so the first clef event
    // of staff 0 in the first measure is taken. Without one the ambitus block stays empty.
    for (int32_t i = 0; i < CountEvents(m.events); ++i)
      if (ev[i].kind == 3 && ev[i].staff == 0 && !found) {
        clef = ev[i].clef;
        found = true;
      }
  }
  if (found) {
    int32_t step = 0, octave = 0;
    PitchFromPosition(&clef, part.ambitusLow, &step, &octave, 0);
    OutOpen("<lowpitch>");
    OutLineF("<step>%s</step>", kSteps[step]);
    // The written octave is one below the number PitchFromPosition returns; the high pitch follows
    // the same rule.
    OutLineF("<octave>%d</octave>", octave - 1);
    OutClose("</lowpitch>");
    PitchFromPosition(&clef, part.ambitusHigh, &step, &octave, 0);
    OutOpen("<highpitch>");
    OutLineF("<step>%s</step>", kSteps[step]);
    OutLineF("<octave>%d</octave>", octave - 1);
    OutClose("</highpitch>");
  }
  OutPIClose("</ambitus>");
}

void WritePartList(const ExportScore* s) {
  OutOpen("<part-list>");
  // Holds the number for the next group to start, so the innermost open group has this value minus
  // 1.
  gW.groupNumber = 1;
  const int32_t np = CountParts(s->parts), ng = CountPartGroups(s->groups);
  const ExportPart* parts = ExportItems<ExportPart>(s->parts);
  const ExportPartGroup* groups = ExportItems<ExportPartGroup>(s->groups);
  for (int32_t p = 0; p < np; ++p) {
    const ExportPart& part = parts[p];
    for (int32_t g = 0; g < ng; ++g) {
      const ExportPartGroup& gr = groups[g];
      // Starts are written ahead of the group's first part. A group of a single part is not
      // written at all.
      if (gr.firstPart != p || gr.lastPart <= p) continue;
      // Symbol 1 on a part with several staves is left out; the stop loop below repeats this test
      // and must change with it.
      if (gr.symbol == 1 && part.staffCount > 1) continue;
      OutOpenF("<part-group type=\"start\" number=\"%d\">", gW.groupNumber);
      if (gr.name != nullptr)
        OutLineF("<group-name %s>%s</group-name>",
                 FontAttributes(s, gr.nameFont, gr.nameStyle, gr.nameSize, &gr.labelColour, gr.labelRotation),
                 Texte(gr.name).c_str());
      if (gr.abbreviation != nullptr)
        OutLineF("<group-abbreviation %s>%s</group-abbreviation>",
                 FontAttributes(s, gr.abbreviationFont, gr.abbreviationStyle, gr.abbreviationSize, &gr.labelColour,
                                gr.labelRotation),
                 Texte(gr.abbreviation).c_str());
      const double x = Tenths(gr.symbolX);
      switch (gr.symbol) {
        case 1: case 5: case 6: OutLineF("<group-symbol default-x=\"%.2f\">brace</group-symbol>", x); break;
        case 2: case 3: case 7: case 8: OutLineF("<group-symbol default-x=\"%.2f\">bracket</group-symbol>", x); break;
        case 4: OutLineF("<group-symbol default-x=\"%.2f\">line</group-symbol>", x); break;
        default: OutLine("<group-symbol>none</group-symbol>");
      }
      OutLine(gr.barline == 1   ? "<group-barline>yes</group-barline>"
              : gr.barline == 2 ? "<group-barline>Mensurstrich</group-barline>"
                                : "<group-barline>no</group-barline>");
      OutClose("</part-group>");
      // Numbers follow nesting depth and are used again: two groups starting on one part get 1 and
      // 2, and the stops write 2, then 1. The number is not kept with the group, so the group
      // started last has to end first.
      ++gW.groupNumber;
    }
    // This id uses the position in the list while WriteInstruments uses part.index, so the two
    // agree as long as index equals position.
    OutOpenF("<score-part id=\"P%d\">", p + 1);
    // The schema requires a part-name, so an unnamed part gets an empty element, whereas a missing
    // abbreviation is simply left out.
    if (part.name != nullptr)
      OutLineF("<part-name %s>%s</part-name>",
               FontAttributes(s, part.nameFont, part.nameStyle, part.nameSize, &part.nameColour, part.nameRotation),
               Texte(part.name).c_str());
    else
      OutLine("<part-name></part-name>");
    if (part.abbreviation != nullptr)
      OutLineF("<part-abbreviation %s>%s</part-abbreviation>",
               FontAttributes(s, part.abbreviationFont, part.abbreviationStyle, part.abbreviationSize,
                              &part.abbreviationColour, part.abbreviationRotation),
               Texte(part.abbreviation).c_str());
    WriteInstruments(part);
    WriteAmbitus(part);
    if (part.figuredBass != 0) {
      // The writer's defaults stand for settings the part does not carry.
      static const char* const kNames[4] = {"figured_bass_play_mode", "figured_bass_nohole_mode",
                                            "figured_bass_arpeggio_speed", "figured_bass_start_delay"};
      // Names and settings are paired by position, so both arrays must keep the same order.
      for (int i = 0; i < 4; ++i) OutPI("<%s>%d</%s>", kNames[i], part.figuredBassSettings[i], kNames[i]);
    }
    OutClose("</score-part>");
    for (int32_t g = 0; g < ng; ++g) {
      const ExportPartGroup& gr = groups[g];
      // Stops come after the score-part of the group's last part. Groups of one part are passed
      // over here as they were at the start, which keeps the count balanced.
      if (gr.lastPart != p || gr.firstPart >= p) continue;
      // No stop where no start was written.
      if (gr.symbol == 1 && gr.firstPart >= 0 && parts[gr.firstPart].staffCount > 1) continue;
      OutLineF("<part-group type=\"stop\" number=\"%d\"/>", gW.groupNumber - 1);
      --gW.groupNumber;
    }
  }
  OutClose("</part-list>");
}

}  // namespace ecriturexml
