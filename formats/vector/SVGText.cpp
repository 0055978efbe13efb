// The text runs of the SVG writer: glyph references where the family has an SVG font, text
// elements where it has none, and images of right-to-left runs.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/vector/SVGWriter.h"
#include "formats/vector/SVGWriterState.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelAppearance.h"

namespace {

std::vector<UniChar> Units(const char* text) {
  std::vector<UniChar> u;
  int32_t n = 0;
  UniChar* w = UTF8ToUTF16(text, 0, static_cast<int32_t>(std::strlen(text)), &n);
  if (w != nullptr) u.assign(w, w + n);
  IxelDisposePtr(reinterpret_cast<Ptr>(w));
  return u;
}

// Keeps the family when the number is the current one; SVGTextCallback stores -1 after each call,
// so the next generic font is chosen anew.
void SVGGenericFamily(int16_t number) {
  SVGWriterState& s = SVGState();
  if (number == s.currentFontNumber) return;
  switch (number) {
    case 2: s.fontFamily = "New York,Times,Times New Roman,Palatino,serif"; break;
    case 3: s.fontFamily = "Geneva,Helvetica,Arial,sans-serif"; break;
    case 4: s.fontFamily = "Monaco,Helvetica,Arial,sans-serif"; break;
    case 14: s.fontFamily = "Courier,Courier New,mono,sans-serif"; break;
    case 20: s.fontFamily = "Times,Times New Roman,Palatino,serif"; break;
    default: s.fontFamily = "Helvetica,Arial,sans-serif"; break;
  }
}

std::string Attr(const std::string& text) {
  std::string o;
  SVGEscapeXML(text.data(), static_cast<int32_t>(text.size()), &o);
  return o;
}

// The run rendered white on black in an offscreen, its luminance as alpha over the colour.
void DrawStringAsImage(const char* text, float scale) {
  SVGWriterState& s = SVGState();
  // The scale is taken out here and put back in dest: size 12 at scale 0.5 is drawn at 24 and
  // placed at half size.
  const float size = scale > 0 ? s.textSize / scale : s.textSize;
  PortRecord* former = UseThemeScratchPort();
  int16_t number = 0;
  GetIDFontSelonNom(s.fontFamily.c_str(), &number, nullptr);
  TextFont(number);
  TextFace(static_cast<int16_t>(s.face & 0x7F));
  TextSize(size);
  const auto n = static_cast<int32_t>(std::strlen(text));
  // The offscreen's size depends on the text, so the run is measured in the scratch port first,
  // and the font is set again once the image is the port.
  const float w = MeasureUTF8TextWidth(text, 0, n);
  FontInfo info{};
  GetFontInfo(&info);
  // One text size of margin on each side leaves room for glyphs that reach past their advance. The
  // pen starts at that margin, and dest.left goes back by textSize to match.
  const int32_t width = static_cast<int32_t>(std::ceil(w + 2 * size));
  const int32_t height = info.ascent + info.descent;
  PortRecord* image = nullptr;
  // Rect holds 16-bit values, so an empty or larger run makes no image and writes nothing.
  if (width > 0 && height > 0 && width < 32767 && height < 32767) {
    const Rect r{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
    image = NewAlphaOffscreen(&r);
  }
  if (image != nullptr) {
    SetPort(image);
    TextFont(number);
    TextFace(static_cast<int16_t>(s.face & 0x7F));
    TextSize(size);
    const Rect all{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
    const RGBColor black{0, 0, 0}, white{65535, 65535, 65535};
    RGBForeColor(&black);
    PaintRect(&all);
    RGBForeColor(&white);
    MoveTo(static_cast<int16_t>(size), info.ascent);
    DrawTextInPort(image, text, 0, n, 0);
    Ptr base = nullptr, alpha = nullptr;
    int32_t rowBytes = 0, alphaRow = 0;
    int16_t step = 0, alphaStep = 0;
    GetPortPixelsAndAlpha(image, nullptr, &base, &rowBytes, &step, &alpha, &alphaRow, &alphaStep, nullptr);
    const auto red = static_cast<uint8_t>(s.foreColor >> 16), green = static_cast<uint8_t>(s.foreColor >> 8),
               blue = static_cast<uint8_t>(s.foreColor);
    for (int32_t y = 0; base != nullptr && alpha != nullptr && y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        auto* px = reinterpret_cast<uint8_t*>(base) + static_cast<int64_t>(y) * rowBytes + x * step;
        // Luminance must be read before the colour is overwritten. White gives 255 and black 0, so
        // grey edge pixels become partly transparent; pixels are stored blue, green, red.
        const int lum = (px[2] * 299 + px[1] * 587 + px[0] * 114) / 1000;
        reinterpret_cast<uint8_t*>(alpha)[static_cast<int64_t>(y) * alphaRow + x * alphaStep] =
            static_cast<uint8_t>(lum);
        px[0] = blue;
        px[1] = green;
        px[2] = red;
      }
    std::vector<uint8_t> png;
    if (SVGEncodePNG(image, &png)) {
      const float k = scale > 0 ? scale : 1;
      RectF dest{};
      dest.top = s.textY - info.ascent * k;
      dest.left = s.textX - s.textSize;
      dest.bottom = dest.top + height * k;
      dest.right = dest.left + width * k;
      SVGWriteImage("png", &dest, png.data(), static_cast<int32_t>(png.size()));
    }
  }
  // The former port is set back before the image is disposed, as the image is still the current
  // port.
  SetPort(former);
  if (image != nullptr) DisposePort(image);
}

// The width of one unit in "Times" at the size and face, for a character without a glyph.
float TimesWidth(UniChar u) {
  SVGWriterState& s = SVGState();
  PortRecord* former = UseThemeScratchPort();
  int16_t number = 0;
  GetIDFontSelonNom("Times", &number, nullptr);
  TextFont(number);
  TextFace(static_cast<int16_t>(s.face & 0x7F));
  TextSize(static_cast<float>(static_cast<int32_t>(s.textSize)));
  unsigned char b[4];
  const int32_t n = UnicharToUTF8(u, b);
  const float w = MeasureUTF8TextWidth(reinterpret_cast<const char*>(b), 0, n);
  SetPort(former);
  return w;
}

void IxelSVGDisplayCustomChars(const char* text) {
  SVGWriterState& s = SVGState();
  const std::vector<UniChar> units = Units(text);
  for (const UniChar u : units) {
    const int c = UnicharBidiClass(u) & 0x7F;
    // One unit of class 1 or 2 sends the whole run out as a text element, before any glyph is
    // written.
    if (c == 1 || c == 2) {
      SVGWriteText(text, true, nullptr);
      return;
    }
  }
  const int32_t index = NumSVGFont(s.fontFamily.c_str(), s.face);
  if (index < 0) {
    SVGWriteText(text, true, nullptr);
    return;
  }
  const SVGFontRecord& font = s.fontTable[static_cast<size_t>(index)];
  const double m = font.unitsPerEm != 0 ? static_cast<double>(s.textSize) / font.unitsPerEm : 0;
  // Copied because GetSVGChar can add fonts to fontTable, after which the reference font may point
  // to moved records.
  const int16_t fontFace = font.face;
  const int16_t underlinePosition = font.underlinePosition, underlineThickness = font.underlineThickness;
  // The style bits the font itself lacks, to be imitated: face 3 with a font of face 2 leaves 1,
  // bold.
  const int16_t synth = static_cast<int16_t>(s.face & ~fontFace);
  const std::string family = s.fontFamily;
  double x = 0;
  bool open = false;
  for (const UniChar u : units) {
    int32_t key = -1;
    float advance = 0;
    bool outline = false;
    // Asking with the font's own face, not s.face, finds the record NumSVGFont settled on. The
    // advance comes back scaled to the text size, so x counts in document units.
    const float scale = GetSVGChar(family.c_str(), u, fontFace, &key, &advance, &outline, s.textSize);
    if (scale > 0) {
      if (!open) {
        // Inside the group, units are those of the font and y is turned upwards, which is why
        // positions are divided by m. Size 12 with 1000 units gives m = 0.012, so x = 6 is written
        // as 500.
        std::string g = SVGFormat("<g transform=\"translate(%.6f %.6f) scale(%.6f,%.6f)", s.textX, s.textY, m, -m);
        if (synth & 2) g += " skewX(10)";
        if (s.rotation != 0) g += SVGFormat(" rotate(%d)", static_cast<int>(-s.rotation));
        g += "\"";
        // Dividing by m undoes the group's scale, leaving a stroke of a sixtieth of the text size:
        // 0.2 at size 12.
        if (synth & 8)
          g += SVGFormat(" stroke=\"#%06lX\" stroke-width=\"%.2f\" fill=\"#%06lX\"",
                         static_cast<unsigned long>(s.foreColor), m != 0 ? s.textSize / (60 * m) : 0.0,
                         static_cast<unsigned long>(s.backColor));
        else
          g += SVGFormat(" stroke=\"none\" fill=\"#%06lX\"", static_cast<unsigned long>(s.foreColor));
        if (s.opacity < 1) g += SVGFormat(" opacity=\"%.3f\"", s.opacity);
        SVGOut(g + ">\r\n");
        open = true;
      }
      const std::string base = SVGFontId(key);
      if (outline) {
        // Bold is imitated by four copies, each d font units further right: with m = 0.012, d is
        // 15.6 and the copies lie at 0, 15.6, 31.2 and 46.8 from x.
        const double d = 300 * m + 12;
        const int times = (synth & 1) ? 4 : 1;
        for (int t = 0; t < times; ++t)
          SVGOut(SVGFormat("<use x=\"%.2f\" xlink:href=\"#%s-%lX\" />\r\n", (m != 0 ? x / m : 0) + t * d, base.c_str(),
                           static_cast<unsigned long>(u)));
      }
      x += advance;
    } else {
      // SVGWriteText places text in document units, so the group must be closed. The next glyph
      // opens a new one at the same origin, as textX is restored and x keeps counting from the
      // start of the run.
      if (open) SVGOutText("</g>\r\n");
      open = false;
      std::printf("IxelSVGDisplayCustomChars :  unicode '%x' not found in font '%s'\n", static_cast<unsigned>(u),
                  family.c_str());
      std::fflush(stdout);
      // The reference is finished markup, hence escape is false below; escaping would turn its
      // ampersand into text.
      char ref[16];
      std::snprintf(ref, sizeof ref, "&#x%04x;", static_cast<unsigned>(u));
      const float keepX = s.textX;
      s.textX = static_cast<float>(s.textX + x);
      // A character XML forbids is not written.
      if ((u >= 0x20 && (u < 0xD800 || u > 0xDFFF) && u < 0xFFFE) || u == 9 || u == 10 || u == 13)
        SVGWriteText(ref, false, "Times");
      s.textX = keepX;
      // The width counts even when the character was not written, so what follows keeps its place.
      x += TimesWidth(u);
    }
  }
  if (s.face & 4)
    SVGOut(SVGFormat("<line x1=\"0\" y1=\"%.6f\" x2=\"%.6f\" y2=\"%.6f\" style=\"stroke-width:%.6f; fill:none; "
                     "stroke:#%06lx; stroke-linecap:butt; opacity:1.000;\"/>\r\n",
                     static_cast<double>(underlinePosition), m != 0 ? x / m : 0.0,
                     static_cast<double>(underlinePosition), static_cast<double>(underlineThickness),
                     static_cast<unsigned long>(s.foreColor)));
  if (open) SVGOutText("</g>\r\n");
}

}  // namespace

// Writes one text element at textX, textY; a null family means the current one. With escape false
// the text goes in unchanged and must already be markup.
void SVGWriteText(const char* text, bool escape, const char* family) {
  SVGWriterState& s = SVGState();
  std::string t = SVGFormat("<text x=\"%.2f\" y=\"%.2f\" style=\"font-family:%s; font-size:%.2fpx; opacity:%.3f;\"",
                            s.textX, s.textY, Attr(family ? family : s.fontFamily).c_str(), s.textSize, s.opacity);
  if (s.face & 2) t += " font-style=\"italic\"";
  if (s.face & 1) t += " font-weight=\"bold\"";
  if (s.face & 4) t += " text-decoration=\"underline\"";
  if (s.face & 8)
    t += SVGFormat(" stroke=\"#%06lX\" stroke-width=\"%.2f\" fill=\"#%06lX\"", static_cast<unsigned long>(s.foreColor),
                   0.1 * s.textSize, static_cast<unsigned long>(s.backColor));
  else
    t += SVGFormat(" stroke=\"none\" fill=\"#%06lX\"", static_cast<unsigned long>(s.foreColor));
  if (s.rotation != 0)
    t += SVGFormat(" transform=\"rotate(%d %d %d)\"", static_cast<int>(s.rotation), static_cast<int>(s.textX),
                   static_cast<int>(s.textY));
  t += '>';
  if (escape) {
    for (const char* p = text; *p; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
      // Markup characters become references, "&" giving "&#x26;". Bytes from 0x80 up pass
      // unchanged, so UTF-8 sequences stay whole.
      if ((c >= 0x21 && c <= 0x27) || c == 0x3C || c == 0x3E) {
        char ref[8];
        std::snprintf(ref, sizeof ref, "&#x%02x;", c);
        t += ref;
      } else {
        t += static_cast<char>(c);
      }
    }
  } else {
    t += text;
  }
  SVGOut(t + "</text>\r\n");
}

void SVGDrawString(const char* text, float scale) {
  SVGWriterState& s = SVGState();
  // Bit 16 draws a shadow first: a lighter copy moved right and down by 5% of the size, 1 unit at
  // size 20. The bit is cleared for the inner call, so it recurses once, and the state is restored
  // before the run itself is drawn on top.
  if (s.face & 16) {
    const int16_t face = s.face;
    const float x = s.textX, y = s.textY;
    const uint32_t fore = s.foreColor;
    // Moves a component 80% of the way to 255: 0 becomes 204, 255 stays.
    auto light = [](uint32_t c) { return c + 80 * (255 - c) / 100; };
    s.face = static_cast<int16_t>(face & ~(8 | 16));
    s.textX = x + 0.05f * s.textSize;
    s.textY = y + 0.05f * s.textSize;
    s.foreColor = light(fore >> 16 & 0xFF) << 16 | light(fore >> 8 & 0xFF) << 8 | light(fore & 0xFF);
    SVGDrawString(text, scale);
    s.face = face;
    s.textX = x;
    s.textY = y;
    s.foreColor = fore;
  }
  const std::vector<UniChar> units = Units(text);
  if (units.empty()) return;
  const int c = UnicharBidiClass(units[0]) & 0x7F;
  // The first unit decides for the whole run; a class other than 0 or 3 gives an image.
  if (c != 0 && c != 3) {
    DrawStringAsImage(text, scale);
    return;
  }
  if (NumSVGFont(s.fontFamily.c_str(), s.face) < 0)
    SVGWriteText(text, true, nullptr);
  else
    IxelSVGDisplayCustomChars(text);
}

void SVGTextCallback(void* ref, const char* utf8, int32_t count, int16_t font, int16_t face, int16_t, float x, float y,
                     float size, float, float angle, float scale, const float*, const float color[3], uint8_t) {
  SVGWriterState& s = SVGState();
  auto* fonts = static_cast<std::vector<SVGPageFont>*>(ref);
  if (utf8 == nullptr || count <= 0) return;
  char name[256] = "";
  GetFontName(font, name);
  bool listed = false;
  if (fonts != nullptr) {
    for (const SVGPageFont& f : *fonts) listed = listed || f.number == font;
    if (!listed && name[0] != 0) fonts->push_back(SVGPageFont{font, name});
  }
  // Looked up after the push, since adding a font can move the list's records; a font just added
  // is found here too.
  const SVGPageFont* found = nullptr;
  if (fonts != nullptr)
    for (const SVGPageFont& f : *fonts)
      if (f.number == font) found = &f;
  if (found != nullptr) {
    s.fontFamily = found->name[0] == '~' ? found->name.substr(1) : found->name;
    s.currentFontNumber = font;
  } else if (font < 256) {
    // Only an unlisted font comes here: one without a name, or a call without a list. From 256 up,
    // the previous family stays.
    SVGGenericFamily(font);
    s.currentFontNumber = -1;
  }
  s.face = face;
  s.textSize = size;
  s.rotation = -angle;
  s.textX = x;
  s.textY = y;
  auto comp = [](float v) {
    const float c = std::floor(v * 65535.0f);
    return static_cast<uint32_t>(c < 0 ? 0 : c > 65535 ? 65535 : c);
  };
  // Each component is clamped to 16 bits and its high byte kept: (1, 0.5, 0) gives 0xFF7F00.
  s.foreColor = (comp(color[0]) >> 8) << 16 | (comp(color[1]) & 0xFF00) | (comp(color[2]) >> 8);
  // count bounds the bytes, which may lack a closing zero; the copy supplies it.
  const std::string run(utf8, static_cast<size_t>(count));
  SVGDrawString(run.c_str(), scale);
}
