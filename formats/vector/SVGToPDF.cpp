// The program's SVG read tag by tag into PDF pages: shapes, paths, text, glyph definitions
// and uses, clip paths, groups, embedded PNG images and the page markers.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/vector/PDFWriter.h"
#include "toolkit/compress/IxelCompress.h"
#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/images/IxelPngCodec.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Walks SVG text tag by tag and turns each drawing element into PDF operators, collected in the
// content string of one SvcRun. SVGConvertToPDF cuts out the tags, SvcTag handles the document,
// clip definitions and shared paint attributes, and SvcElement passes the rest to a handler per
// element. Glyph outlines and clip paths are converted by calling SVGConvertToPDF again with a
// fresh run, while fonts, glyphs, clips and pages are shared through PDFState(). Definitions must
// therefore come before their uses. Fonts, images and glyphs are written as PDF objects at once,
// but page content waits in the run until the page-end marker.
struct SvcValue {
  bool set = false;
  std::string text;
  // Null means the attribute was never given, which differs from an empty text and from "none".
  const char* get() const { return set ? text.c_str() : nullptr; }
};

// State of one conversion. The paint values carry over from tag to tag until another tag sets
// them, or until a text or group element clears fill and stroke.
struct SvcRun {
  const char* defStroke = nullptr;
  const char* defFill = nullptr;
  // Shapes only build a clipping path: no colours and no painting operators are written for them.
  bool clip = false;
  // True for the outermost document. Only then does a path with an id define a glyph and a
  // clipPath get recorded.
  bool top = false;
  PDFProgress progress = nullptr;
  std::string content;
  SvcValue stroke, fill, opacity, width, cap, join;
  // While set, tags are gathered unread into clipText instead of being drawn.
  bool clipOpen = false;
  std::string clipId, clipText;
  Rect page{0, 0, 0, 1000};
  int32_t begun = 0;
  // Page count estimated from the svg width, handed to the progress callback as the total.
  int32_t announced = 0;
  bool goOn = true;
  float cx = 0, cy = 0;
};

bool SvcNone(const char* t) { return t == nullptr || strcasecmp(t, "none") == 0; }

// The caller's default applies only when no stroke was given; an explicit "none" counts as given
// and hides the default.
const char* SvcStroke(const SvcRun& r) { return r.stroke.set ? r.stroke.get() : r.defStroke; }
const char* SvcFill(const SvcRun& r) { return r.fill.set ? r.fill.get() : r.defFill; }

// Leaves v as it was when the attribute is absent, which is what lets earlier values carry over.
void SvcRead(const char* text, const char* name, SvcValue* v) {
  std::string s;
  if (SVGGetAttribute(text, name, &s)) {
    v->set = true;
    v->text = s;
  }
}

void SvcReadPresentation(SvcRun* r, const char* text) {
  SvcRead(text, "stroke", &r->stroke);
  SvcRead(text, "fill", &r->fill);
  SvcRead(text, "opacity", &r->opacity);
  SvcRead(text, "stroke-width", &r->width);
  SvcRead(text, "stroke-linecap", &r->cap);
  SvcRead(text, "stroke-linejoin", &r->join);
}

// Tag name match: the name as a whole word, case ignored.
bool SvcIs(const char* tag, const char* name) {
  // Comparing the next character keeps "<g" from matching "<glyph" and "<line" from matching
  // "<linearGradient". A match of n characters guarantees that tag[n] is at worst the terminating
  // zero.
  const size_t n = strlen(name);
  return strncasecmp(tag, name, n) == 0 && isalnum(static_cast<unsigned char>(tag[n])) == 0 && tag[n] != ':' &&
         tag[n] != '-' && tag[n] != '_';
}

float SvcFloat(const char* tag, const char* name) {
  float v = 0;
  SVGGetAttributeFloat(tag, name, &v);
  return v;
}

void SvcPaintState(SvcRun* r, bool cap) {
  PDFOpacity(&r->content, r->opacity.get());
  PDFLineWidth(&r->content, r->width.get());
  PDFColorStroke(&r->content, SvcStroke(*r));
  PDFColorFill(&r->content, SvcFill(*r));
  if (cap) PDFLineCap(&r->content, r->cap.get());
}

// Each PDF painting operator uses up the current path, so fill and stroke together need the one
// combined operator; a second one would find no path left.
void SvcPaint(SvcRun* r) {
  const bool s = !SvcNone(SvcStroke(*r)), f = !SvcNone(SvcFill(*r));
  if (s && f) PDFOpFillStroke(&r->content);
  if (s && !f) PDFOpStroke(&r->content);
  if (f && !s) PDFOpFill(&r->content);
}

void SvcLine(SvcRun* r, const char* tag) {
  const float y2 = SvcFloat(tag, "y2"), x2 = SvcFloat(tag, "x2"), y1 = SvcFloat(tag, "y1"), x1 = SvcFloat(tag, "x1");
  SvcPaintState(r, true);
  PDFMoveTo(&r->content, x1, y1);
  PDFLineTo(&r->content, x2, y2);
  PDFOpStroke(&r->content);
}

// In a clip run the shape is only added to the path. Several rectangles thus build up one path,
// which SVGConvertToPDF turns into the clip at its end.
void SvcRect(SvcRun* r, const char* tag, bool ellipse) {
  if (!r->clip) SvcPaintState(r, false);
  if (ellipse) {
    PDFEllipse(&r->content, SvcFloat(tag, "cx"), SvcFloat(tag, "cy"), SvcFloat(tag, "rx"), SvcFloat(tag, "ry"));
  } else {
    PDFRect(&r->content, SvcFloat(tag, "x"), SvcFloat(tag, "y"), SvcFloat(tag, "width"), SvcFloat(tag, "height"));
  }
  if (!r->clip) SvcPaint(r);
}

// Raises a quadratic curve to the cubic one PDF has: each cubic control point lies two thirds of
// the way from an end point to the quadratic control point. From (0,0) by (30,60) to (60,0), the
// control points are about (20,40) and (40,40). The start is the current point held in PDFState().
void SvcQuad(SvcRun* r, float x1, float y1, float x, float y) {
  const float x0 = PDFState().curX, y0 = PDFState().curY;
  PDFCurveTo(&r->content, x0 + 0.6666f * (x1 - x0), y0 + 0.6666f * (y1 - y0), x + 0.6666f * (x1 - x),
             y + 0.6666f * (y1 - y), x, y);
}

// Each group of numbers needs its own command letter. The first character that is neither a
// command listed here nor a space is logged and ends the reading, and what was written up to there
// stays.
void SvcPathData(SvcRun* r, const char* d) {
  std::string* c = &r->content;
  const char* p = d;
  while (*p != '\0') {
    const char cmd = *p++;
    float v[6];
    // Captures p by reference, so reading the operands also moves the loop past them.
    auto num = [&p](int n, float* out) {
      for (int i = 0; i < n; ++i) out[i] = SVGReadPathNumber(&p);
    };
    switch (cmd) {
      case 'M': num(2, v); PDFMoveTo(c, v[0], v[1]); break;
      case 'L': num(2, v); PDFLineTo(c, v[0], v[1]); break;
      case 'C': num(6, v); PDFCurveTo(c, v[0], v[1], v[2], v[3], v[4], v[5]); break;
      case 'Q': num(4, v); SvcQuad(r, v[0], v[1], v[2], v[3]); break;
      case 'm': num(2, v); PDFRelMoveTo(c, v[0], v[1]); break;
      case 'l': num(2, v); PDFRelLineTo(c, v[0], v[1]); break;
      case 'c': num(6, v); PDFRelCurveTo(c, v[0], v[1], v[2], v[3], v[4], v[5]); break;
      case 'q': {
        num(4, v);
        // Both points are relative to the same start, read once before drawing. At (10,10), "q 5 5
        // 10 0" gives control point (15,15) and end point (20,10).
        const float x0 = PDFState().curX, y0 = PDFState().curY;
        SvcQuad(r, x0 + v[0], y0 + v[1], x0 + v[2], y0 + v[3]);
        break;
      }
      case 'Z':
      case 'z': PDFOpClosePath(c); break;
      case ' ': break;
      default: SVGLog("Command [%c] unknow in path", cmd); return;
    }
  }
}

void SvcConvertNested(SvcRun* r, const char* text, bool clip);

// Writes the outline as a PDF glyph procedure, records it under its id, then gives its character
// code one of the 255 usable byte values of its font.
void SvcGlyphDefinition(SvcRun* r, const char* tag, const std::string& id) {
  // The box is shared state, so it is cleared before the outline is converted and read only
  // afterwards.
  PDFResetGlyphBox();
  std::string glyph;
  // The tag still carries its id; passing top as false makes the nested run draw the path instead
  // of defining the glyph again without end.
  SVGConvertToPDF(tag, SvcStroke(*r), SvcFill(*r), false, false, nullptr, &glyph);
  PDFBeginObject();
  const int32_t width = PDFWriteCharProc(nullptr, &glyph);
  PDFEndObject();
  const auto& b = PDFState().box;
  char box[200];
  snprintf(box, sizeof box, "%.2f %.2f %.2f %.2f", b[0], b[2], b[1], b[3]);
  const int32_t object = PDFState().objects;
  PDFListAdd(&PDFState().glyphs, id, box, object, width);
  std::string fontId, code;
  bool f0 = false;
  const int32_t c = PDFGlyphIdSplitF0(id, &fontId, &code, &f0);
  PDFRecord* fid = PDFListFind(&PDFState().fontIds, fontId);
  if (c == 0 || fid == nullptr) return;
  // Slot s of the map holds the character code shown by byte s, and 0 marks a free slot. A code
  // that already has a slot keeps it.
  for (int32_t s = 1; s < 256; ++s)
    if (fid->map[static_cast<size_t>(s)] == c) return;
  // A code that fits in a byte takes the slot of its own number when that is free, so 65 goes to
  // slot 65.
  if (c <= 255 && fid->map[static_cast<size_t>(c)] == 0) {
    fid->map[static_cast<size_t>(c)] = c;
    return;
  }
  // Other codes fill free slots from the top, leaving the low ones to codes that match them: with
  // an empty map 8364 gets 255 and the next such code 254. With no free slot the code stays
  // unmapped.
  for (int32_t s = 255; s >= 1; --s)
    if (fid->map[static_cast<size_t>(s)] == 0) {
      fid->map[static_cast<size_t>(s)] = c;
      return;
    }
}

void SvcPath(SvcRun* r, const char* tag) {
  std::string id, d;
  // In the outermost document a path with an id is a glyph definition and draws nothing on the
  // page.
  if (r->top && SVGGetAttribute(tag, "id", &id)) {
    SvcGlyphDefinition(r, tag, id);
    return;
  }
  if (!SVGGetAttribute(tag, "d", &d)) return;
  if (!r->clip) SvcPaintState(r, true);
  SvcPathData(r, d.c_str());
  if (r->clip) {
    // The clip operator only marks the path; it takes effect with the path-ending operator that
    // follows, so the two stay in this order.
    PDFOpClip(&r->content);
    PDFOpEndPath(&r->content);
  } else {
    SvcPaint(r);
  }
}

// The text of a text element: character references decoded, then in MacRoman.
std::string SvcTextBytes(const char* from, const char* to) {
  std::string r;
  for (const char* p = from; p < to;) {
    if (strncmp(p, "&#x", 3) == 0) {
      // The conversion stops at the semicolon by itself: "&#x41;" yields 0x41, the letter A.
      const UniChar u = static_cast<UniChar>(strtoul(p + 3, nullptr, 16));
      r += static_cast<char>(UnicharToMacRoman(u));
      const char* semi = static_cast<const char*>(memchr(p, ';', static_cast<size_t>(to - p)));
      // Without a closing semicolon the rest of the text is dropped.
      p = semi != nullptr ? semi + 1 : to;
      continue;
    }
    UniChar u = 0;
    int32_t used = UTF8CharToUnichar(reinterpret_cast<const unsigned char*>(p), &u, static_cast<int32_t>(to - p));
    // A byte that does not decode stands for itself, and the step of one keeps the loop moving.
    if (used <= 0) {
      used = 1;
      u = static_cast<unsigned char>(*p);
    }
    r += static_cast<char>(u < 0x80 ? u : UnicharToMacRoman(u));
    p += used;
  }
  return r;
}

// Returns the resource name for the family in the style, with blanks removed. Names containing
// Times, Courier or Helvetica become the standard PDF font, so "Times New Roman" gives
// "Times-Roman", and no family gives Helvetica. A font not yet listed is written on the spot, with
// the MacRoman encoding that the bytes of SvcTextBytes need.
std::string SvcFontResource(const char* tag) {
  std::string style, family;
  if (SVGGetAttribute(tag, "style", &style)) SVGGetAttribute(style.c_str(), "font-family", &family);
  std::string packed;
  for (char c : family)
    if (c != ' ') packed += c;
  if (packed.find("Times") != std::string::npos) packed = "Times-Roman";
  if (packed.find("Courier") != std::string::npos) packed = "Courier";
  if (packed.find("Helvetica") != std::string::npos) packed = "Helvetica";
  if (packed.empty()) packed = "Helvetica";
  if (const PDFRecord* f = PDFListFind(&PDFState().fonts, packed)) return f->value;
  PDFWriteType1Font(packed, packed, "Type1", "/Encoding /MacRomanEncoding");
  return packed;
}

// The text reaches from the end of the tag to the next "<". Empty text returns before any state
// changes.
void SvcText(SvcRun* r, const char* tag, const char* after) {
  const char* end = strchr(after, '<');
  if (end == nullptr) end = after + strlen(after);
  const std::string text = SvcTextBytes(after, end);
  if (text.empty()) return;
  std::string style, fontStyle, transform;
  float size = 0;
  if (SVGGetAttribute(tag, "style", &style)) SVGGetAttributeFloat(style.c_str(), "font-size", &size);
  SVGGetAttribute(tag, "font-style", &fontStyle);
  const float x = SvcFloat(tag, "x"), y = SvcFloat(tag, "y");
  // Drops the colours carried over from earlier tags or read from the style, so only the element's
  // own fill and stroke attributes count, then the caller's defaults.
  r->fill = SvcValue{};
  r->stroke = SvcValue{};
  SvcRead(tag, "fill", &r->fill);
  SvcRead(tag, "stroke", &r->stroke);
  float angle = 0, rcx = 0, rcy = 0;
  if (SVGGetAttribute(tag, "transform", &transform) && transform.find("rotate") != std::string::npos) {
    const size_t open = transform.find('(', transform.find("rotate"));
    // "rotate(30 100 50)" gives the angle 30 and the centre (100,50); numbers that are missing
    // stay 0.
    if (open != std::string::npos) sscanf(transform.c_str() + open + 1, "%f %f %f", &angle, &rcx, &rcy);
  }
  const std::string font = SvcFontResource(tag);
  std::string* c = &r->content;
  PDFBeginText(c);
  PDFTextFont(c, font.c_str(), size);
  PDFMatrix m;
  PDFMatrixIdentity(&m);
  PDFMatrixTranslate(&m, x, y);
  PDFConcatMatrix(c, m);
  // The position is already in the matrix above, so the text itself starts at the origin.
  PDFTextMatrix(c, 0, 0);
  PDFMatrixIdentity(&m);
  PDFMatrixRotate(&m, angle, rcx, rcy);
  if (fontStyle == "italic") PDFMatrixSkewX(&m, -10);
  PDFConcatMatrix(c, m);
  PDFColorStroke(c, SvcStroke(*r));
  PDFColorFill(c, SvcFill(*r));
  PDFTextShow(c, text);
  PDFEndText(c);
}

// Shows a glyph defined earlier as one character of its font. An id with no recorded glyph is
// logged and skipped before anything is written.
void SvcUse(SvcRun* r, const char* tag) {
  std::string href;
  SVGGetAttribute(tag, "xlink:href", &href);
  const size_t skip = href.find_first_not_of('#');
  href = skip == std::string::npos ? "" : href.substr(skip);
  if (PDFListFind(&PDFState().glyphs, href) == nullptr) {
    SVGLog("Object '%s' not found in SVG 'use' command, skipped.\n", href.c_str());
    return;
  }
  const char* stroke = r->stroke.get();
  // The glyph is filled with the stroke colour unless that is absent or "none"; only then does the
  // fill colour count.
  const char* fill = SvcNone(stroke) ? r->fill.get() : stroke;
  std::string* c = &r->content;
  PDFOpSave(c);
  PDFColorStroke(c, stroke);
  PDFColorFill(c, fill);
  const float x = SvcFloat(tag, "x"), y = SvcFloat(tag, "y");
  std::string transform;
  if (SVGGetAttribute(tag, "transform", &transform)) SVGParseTransform(c, transform.c_str());
  std::string fontId, code;
  bool f0 = false;
  int32_t ch = PDFGlyphIdSplitF0(href, &fontId, &code, &f0);
  std::string resource = fontId;
  if (const PDFRecord* fid = PDFListFind(&PDFState().fontIds, fontId)) {
    resource = fid->value;
    // Finds the byte that SvcGlyphDefinition assigned to this code: if 8364 was stored in slot
    // 255, byte 255 is shown. Without a mapping the low byte of the code is used.
    for (int32_t s = 1; s < 256; ++s)
      if (fid->map[static_cast<size_t>(s)] == ch) {
        ch = s;
        break;
      }
  }
  PDFBeginText(c);
  PDFTextFont(c, resource.c_str(), 1);
  PDFTextMatrix(c, x, y);
  PDFTextShow(c, std::string(1, static_cast<char>(ch & 0xFF)));
  PDFEndText(c);
  PDFOpRestore(c);
}

// Draws only PNG data embedded as base64; an image without it is left out silently. Decoding is
// finished before an object is begun, so the failures up to there leave no half-written object.
void SvcImage(SvcRun* r, const char* tag) {
  const float h = SvcFloat(tag, "height"), w = SvcFloat(tag, "width"), y = SvcFloat(tag, "y"), x = SvcFloat(tag, "x");
  const char* b64 = strstr(tag, "base64,");
  if (strstr(tag, "xlink:href") == nullptr || b64 == nullptr) return;
  b64 += 7;
  const char* end = strchr(b64, '"');
  // A double quote is looked for first; a single quote ends the data only when no double quote
  // follows.
  if (end == nullptr) end = strchr(b64, '\'');
  if (end == nullptr) end = b64 + strlen(b64);
  const std::string data(b64, static_cast<size_t>(end - b64));
  Handle png = IxelNewHandle(0, FourCC("data"));
  if (png == nullptr) return;
  Base64DecodeToHandle(data.c_str(), png);
  Rect size{};
  int32_t type = 0;
  int16_t depth = 0;
  Handle palette = nullptr;
  char message[256] = "";
  Handle idat = PNGReadChunks(png, &size, &type, &depth, &palette, message);
  IxelDisposeHandle(png);
  if (palette != nullptr) IxelDisposeHandle(palette);
  if (idat == nullptr) {
    IxelErreur("PNG error: not a valid PNG file : %s", message);
    return;
  }
  const int32_t width = size.right, height = size.bottom;
  Handle pixels = nullptr;
  // Only PNG types 2 (RGB) and 6 (RGB with alpha) at 8 bits per channel go on. This branch must
  // release idat itself, since the decoder that would take it over is not called.
  if ((type != 2 && type != 6) || depth != 8) {
    IxelErreur("%s", "PNG error: PNG color format not managed");
    IxelDisposeHandle(idat);
  } else {
    Handle inflated = ZipDecodeHandle(idat);  // takes over idat
    if (inflated == nullptr) {
      IxelErreur("%s", "PNG error: can't unzip data chunk");
    } else {
      pixels = PNGUnfilter(inflated, width, height, type);
      IxelDisposeHandle(inflated);
      if (pixels == nullptr) IxelErreur("%s", "PNG error: decoding error, the file is corrupted.");
    }
  }
  if (pixels == nullptr) return;
  const auto* px = reinterpret_cast<const uint8_t*>(*pixels);
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  // The buffer must hold every pixel before it is read by count: 10 by 10 pixels need 300 bytes as
  // RGB and 400 with alpha.
  if (static_cast<size_t>(IxelGetHandleSize(pixels)) < n * (type == 6 ? 4 : 3)) {
    IxelDisposeHandle(pixels);
    return;
  }
  const int32_t object = PDFBeginObject();
  if (type == 2) {
    PDFWriteImage(nullptr, px, n * 3, width, height, true, 0);
    PDFEndObject();
  } else {
    Handle rgb = nullptr, alpha = nullptr;
    PNGSplitAlpha(px, width, height, &rgb, &alpha);
    if (rgb != nullptr && alpha != nullptr && static_cast<size_t>(IxelGetHandleSize(rgb)) == n * 3 &&
        static_cast<size_t>(IxelGetHandleSize(alpha)) == n) {
      // The image names its alpha mask as object + 1 before the mask exists, so the mask must be
      // the very next object begun.
      PDFWriteImage(nullptr, reinterpret_cast<const uint8_t*>(*rgb), n * 3, width, height, true, object + 1);
      PDFEndObject();
      PDFBeginObject();
      PDFWriteImage(nullptr, reinterpret_cast<const uint8_t*>(*alpha), n, width, height, false, 0);
    } else {
      // The object has already been begun and is drawn below, so it is still completed, with no
      // pixel bytes.
      PDFWriteImage(nullptr, px, 0, width, height, true, 0);
    }
    PDFEndObject();
    if (rgb != nullptr) IxelDisposeHandle(rgb);
    if (alpha != nullptr) IxelDisposeHandle(alpha);
  }
  IxelDisposeHandle(pixels);
  PDFDrawImage(&r->content, object, x, y, w, h);
}

// Saves the graphics state for every group, to be restored at its closing tag, so transform and
// clip end with the group. The clip path is looked up only when the group has no transform.
void SvcGroup(SvcRun* r, const char* tag) {
  PDFOpSave(&r->content);
  std::string transform, style, clip;
  if (SVGGetAttribute(tag, "transform", &transform)) {
    SVGParseTransform(&r->content, transform.c_str());
  } else if (SVGGetAttribute(tag, "style", &style) && SVGGetAttribute(style.c_str(), "clip-path", &clip)) {
    const size_t hash = clip.find('#');
    const size_t close = clip.find(')');
    if (clip.find("url") != std::string::npos && hash != std::string::npos) {
      // In "url(#clip3)" the hash is at 4 and the bracket at 10, so five characters from position
      // 5 give "clip3".
      const std::string id = clip.substr(hash + 1, close == std::string::npos ? std::string::npos : close - hash - 1);
      if (const PDFRecord* c = PDFListFind(&PDFState().clips, id)) {
        // A copy, so the text stays valid whatever the nested conversion does to the shared lists.
        const std::string text = c->value;
        SvcConvertNested(r, text.c_str(), true);
      }
    }
  }
  // The group starts from its own stroke and fill attributes alone; colours carried over or taken
  // from its style are cleared.
  r->stroke = SvcValue{};
  r->fill = SvcValue{};
  SvcRead(tag, "stroke", &r->stroke);
  SvcRead(tag, "fill", &r->fill);
  PDFColorStroke(&r->content, r->stroke.get());
  PDFColorFill(&r->content, r->fill.get());
}

// Converts a fragment with the current colours as defaults and appends the result. It has no
// progress callback, so it cannot be cancelled.
void SvcConvertNested(SvcRun* r, const char* text, bool clip) {
  std::string nested;
  if (SVGConvertToPDF(text, r->stroke.get(), r->fill.get(), clip, false, nullptr, &nested)) r->content += nested;
}

// Registers a font id with its name. "<!-- Font ID F3 : Arial Black Face 1 -->" gives id "F3",
// name "ArialBlack" and number 1: one character after the id is skipped, and blanks are removed
// from the name.
void SvcFontComment(const char* tag) {
  const char* id = strstr(tag, " ID ");
  if (id == nullptr) return;
  id += 4;
  char fontId[128];
  if (sscanf(id, "%127s", fontId) != 1) return;
  const char* p = id + strlen(fontId);
  while (*p == ' ') ++p;
  if (*p != '\0') ++p;
  const char* face = strstr(p, "Face");
  if (face == nullptr) return;
  std::string name;
  for (const char* q = p; q < face; ++q)
    if (*q != ' ') name += *q;
  if (name.empty()) return;
  short number = 0;
  sscanf(face + 4, "%hd", &number);
  PDFList& ids = PDFState().fontIds;
  // SvcUse takes this name as the font resource, so two ids must not share it. A taken name gets
  // the face number added, and if that is taken too, the id as well.
  if (PDFListFindValue(&ids, name) != nullptr) {
    name += std::to_string(number);
    if (PDFListFindValue(&ids, name) != nullptr) {
      SVGLog("SVGExtractFontNameAndId : double id '%s'\n", fontId);
      name += fontId;
    }
  }
  PDFListAdd(&ids, fontId, name, 0, 0);
}

// Begins a page from the four numbers after the marker: left, top, right, bottom. Unreadable or
// empty frames fall back to 1000 by 1400.
void SvcPageStart(SvcRun* r, const char* tag) {
  const char* m = strstr(tag, "VorlanePageStart") + strlen("VorlanePageStart");
  int left = 0, top = 0, right = 0, bottom = 0;
  const bool valid = sscanf(m, "%d %d %d %d", &left, &top, &right, &bottom) == 4;
  if (!valid || left >= right || top >= bottom) {
    SVGLog("SVG Encoding error on %s page %d/%d", "VorlanePageStart", static_cast<int>(r->begun),
           static_cast<int>(r->announced));
    if (!valid || right - left <= 0 || bottom - top <= 0) {
      left = 0;
      top = 0;
      right = 1000;
      bottom = 1400;
    }
  }
  // Pages lie side by side in the SVG, so each is shifted back to the left edge: "1000 0 2000
  // 1400" gives an offset of -1000 and a page 1000 wide and 1400 high.
  PDFOffsetX(static_cast<float>(-left));
  // Rect takes top, left, bottom, right in 16 bits, so both sizes are capped before the cast.
  r->page = Rect{0, 0, static_cast<int16_t>(std::min(bottom - top, 32767)),
                 static_cast<int16_t>(std::min(right - left, 32767))};
  PDFWritePage(&r->page);
  ++r->begun;
  // A zero from the callback stops the tag loop, and SVGConvertToPDF then returns false.
  if (r->progress != nullptr && r->progress(r->begun, r->announced) == 0) r->goOn = false;
}

// Writes the collected operators as the page's contents and empties them for the next page. Before
// the first page nothing is written and the operators are kept.
void SvcPageEnd(SvcRun* r) {
  if (PDFState().pages.empty()) return;
  const int32_t n = PDFWritePageContents(&r->content, &r->page);
  PDFLinkPageContents(n);
  r->content.clear();
}

void SvcSvg(SvcRun* r, const char* tag) {
  float w = 0, h = 0;
  SVGGetAttributeFloat(tag, "width", &w);
  SVGGetAttributeFloat(tag, "height", &h);
  // Counts 1000 units of width per page, so a width of 3000 announces 3 pages.
  r->announced = static_cast<int32_t>(w / 1000);
  r->page = Rect{0, 0, static_cast<int16_t>(std::max(0.0f, std::min(h, 32767.0f))), 1000};
  if (r->progress != nullptr) r->progress(0, r->announced);
}

// Matches are whole words, so the order of the shapes does not matter. The comment markers come
// last, and a tag matching nothing is ignored.
void SvcElement(SvcRun* r, const char* tag, const char* after) {
  if (SvcIs(tag, "<line")) return SvcLine(r, tag);
  if (SvcIs(tag, "<rect")) return SvcRect(r, tag, false);
  if (SvcIs(tag, "<ellipse")) return SvcRect(r, tag, true);
  if (SvcIs(tag, "<path")) return SvcPath(r, tag);
  if (SvcIs(tag, "<text")) return SvcText(r, tag, after);
  if (SvcIs(tag, "<use")) return SvcUse(r, tag);
  if (SvcIs(tag, "<image")) return SvcImage(r, tag);
  if (SvcIs(tag, "<g")) return SvcGroup(r, tag);
  if (SvcIs(tag, "</g")) return PDFOpRestore(&r->content);
  if (strncmp(tag, "<!-- Font", 9) == 0) return SvcFontComment(tag);
  if (strstr(tag, "VorlanePageStart") != nullptr) return SvcPageStart(r, tag);
  if (strstr(tag, "VorlanePageEnd") != nullptr) return SvcPageEnd(r);
}

// The order matters: clip tags come first, then an open clipPath swallows everything else, so its
// shapes neither draw nor change the run's colours.
void SvcTag(SvcRun* r, const char* tag, const char* after) {
  if (SvcIs(tag, "<svg")) return SvcSvg(r, tag);
  if (SvcIs(tag, "</svg")) return;
  if (SvcIs(tag, "<clipPath")) {
    std::string id;
    if (r->top && SVGGetAttribute(tag, "id", &id)) {
      r->clipOpen = true;
      r->clipId = id;
      r->clipText.clear();
    }
    return;
  }
  if (SvcIs(tag, "</clipPath")) {
    // The gathered tags are stored as SVG text and converted anew each time a group refers to
    // them. A clip without content is not recorded.
    if (r->clipOpen && !r->clipText.empty()) PDFListAdd(&PDFState().clips, r->clipId, r->clipText, 0, 0);
    r->clipOpen = false;
    return;
  }
  if (r->clipOpen) {
    r->clipText += tag;
    return;
  }
  SvcReadPresentation(r, tag);
  std::string style;
  // Read after the tag's own attributes, so a value in the style wins.
  if (SVGGetAttribute(tag, "style", &style)) SvcReadPresentation(r, style.c_str());
  SvcElement(r, tag, after);
}

}  // namespace

// Converts text and replaces content only on success; when progress cancels, it returns false and
// leaves content untouched. Operators after the last page end are what content receives. Null text
// counts as having no tags.
bool SVGConvertToPDF(const char* text, const char* stroke, const char* fill, bool clip, bool top,
                     PDFProgress progress, std::string* content) {
  SvcRun r;
  r.defStroke = stroke;
  r.defFill = fill;
  r.clip = clip;
  r.top = top;
  r.progress = progress;
  const char* p = text != nullptr ? strchr(text, '<') : nullptr;
  std::string tag;
  while (p != nullptr && r.goOn) {
    const char* close = strchr(p, '>');
    const char* end = close != nullptr ? close + 1 : p + strlen(p);
    // A comment runs to its own end, so markup inside it stays in the tag.
    if (strncmp(p, "<!--", 4) == 0) {
      const char* c = strstr(p, "-->");
      end = c != nullptr ? c + 3 : p + strlen(p);
    }
    // The copy ends with the tag, so searches in the handlers cannot run into later elements. Text
    // elements get end as well, because their characters lie outside the tag.
    tag.assign(p, static_cast<size_t>(end - p));
    SvcTag(&r, tag.c_str(), end);
    p = strchr(end, '<');
  }
  if (r.clip) {
    // Makes one clip of the shapes gathered during the run, then ends the path without painting
    // it.
    PDFOpClip(&r.content);
    PDFOpEndPath(&r.content);
  }
  PDFOpFill(&r.content);
  if (!r.goOn) return false;
  *content = std::move(r.content);
  return true;
}
