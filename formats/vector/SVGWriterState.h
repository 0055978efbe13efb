// The SVG writer's working state and the steps its document, drawing, text and font files
// share. One document at a time, on the main thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/vector/SVGBuffer.h"
#include "formats/vector/SVGWriter.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelFloatGeometry.h"
#include "toolkit/drawing/IxelPictPlayer.h"

struct SVGClipEntry {
  RectF bounds;
  float angle;
  float centerX, centerY;
  int32_t digest;  // XOR of the MD5 words of all rectangles; 0 for one rectangle
};

struct SVGGradientStop {
  uint16_t red, green, blue;
  int16_t alpha;  // 0..255
};
struct SVGGradient {
  uint8_t horizontal;
  int16_t stopCount;  // 0: no gradient
  SVGGradientStop stops[4];
};

struct SVGPageFont {
  int16_t number;
  std::string name;
};

struct SVGFontRecord {
  uint8_t inUse;  // loaded from the fonts folder: kept across documents
  uint8_t failed;
  int32_t key;
  std::string name;
  std::string filePath;
  uint8_t loaded;
  int16_t face;
  int16_t unitsPerEm;
  int32_t firstCode, lastCode;
  int16_t underlineThickness, underlinePosition;
  std::string data;  // the SVG font text
  bool indexed;
  std::unordered_map<int32_t, int32_t> glyphAt;  // code of a glyph element to its position
  uint8_t fromFontFile;  // made from the font file filePath: kept for later documents
};

struct SVGGlyphRecord {
  int16_t fontIndex;
  int32_t fontKey;
  int32_t code;
  int32_t advance;
  bool hasOutline;
  std::string outline;
};

struct SVGWriterState {
  float firstPage[4];  // top, left, bottom, right
  float pageFrame[4];
  std::vector<SVGClipEntry> clipCache;
  SVGBuffer defs;
  std::vector<SVGGradient> gradientCache;
  std::vector<SVGGlyphRecord> glyphTable;
  std::unordered_map<uint64_t, int32_t> glyphIndex;  // (font index, code) to record
  std::vector<SVGFontRecord> fontTable;
  std::vector<SVGFontRecord> madeFonts;  // fonts made from font files by earlier documents
  SVGBuffer out;        // the body, or its part not yet moved to bodyFile
  FILE* bodyFile;       // the body past kSVGBodyInMemory bytes, in the run's private folder
  std::string bodyPath;
  int64_t bodyBytes;    // bytes in bodyFile
  bool bodyFailed;      // the file could not be made or written
  int32_t bodyInMemory; // kSVGBodyInMemory
  // The listener of IxelSVGListenBody; whether the current document's body is told whole, how
  // much of it, from where in out the untold bytes begin, and the figure of the last document.
  SVGBodyListener bodyListener;
  void* bodyListenerContext;
  bool tellingBody;
  int64_t toldBytes;
  int32_t toldFrom;
  int64_t lastToldBytes;
  std::string fontsFolderPath;
  int32_t fontsFolderId;
  SVGGradient gradient;
  std::string fontFamily;
  int16_t face;
  float rotation;
  float textSize;
  bool clipOpen;
  float opacity;
  uint32_t backColor, foreColor;  // 0xRRGGBB
  float penWidth, penSizeV, penSizeH;
  float textY, textX;
  char idPrefix[7];
  int16_t currentFontNumber;
  RectF pageRect;                      // the frame of the page being played
  std::vector<SVGPageFont>* pageFonts;  // the page being played
  std::string text;                    // the formatting buffer
};

SVGWriterState& SVGState();

// printf into the formatting buffer (growing), then trailing decimal zeros dropped before
// every non-digit (a text starting "<?" is left as it is). Returns the buffer's text.
const std::string& SVGFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text with its trailing zeros dropped, in place.
void SVGTrimNumbers(std::string* text);
void SVGOut(const std::string& text);
void SVGOutText(const char* text);
void SVGAppendDefsLine(const std::string& text);  // text and a CR
// Text as XML attribute or content: markup characters as references, control characters
// other than tab, line feed and carriage return dropped.
void SVGEscapeXML(const char* text, int32_t n, std::string* out);

// The font identifier of a key: the prefix, then the key in upper-case hexadecimal below
// 0x10000, else (key >> 16) in decimal, '-', (key & 0xFFFF) in hexadecimal.
std::string SVGFontId(int32_t key);
// 0xRRGGBB of three floats 0..1 mixed with the background by the pattern.
uint32_t SVGColorOf(const float color[3], const float background[3], const uint8_t* pattern);

// The page's callbacks for the picture player.
uint8_t SVGLineCallback(void* ref, const RectF* line, const float color[3], const uint8_t pattern[8], int16_t mode,
                        float penWidth, float penHeight);
void SVGClipCallback(void* ref, const RectF* rects, int32_t count, RgnHandle scaled, float angle);
uint8_t SVGShapeCallback(void* ref, int32_t kind, int32_t verb, const void* shape, const float color[3],
                         const float background[3], const uint8_t pattern[8], int16_t mode, float penWidth,
                         float penHeight, const GradientSpec* gradient);
void SVGTextCallback(void* ref, const char* utf8, int32_t count, int16_t font, int16_t face, int16_t mode, float x,
                     float y, float size, float spaceExtra, float angle, float scale, const float* ratio,
                     const float color[3], uint8_t symbolMapping);
void SVGImageCallback(void* ref, PortRecord* image, const RectF* src, const RectF* dst, float hRes, float vRes);

// An image element of PNG data at dest (left, top, right, bottom), base64 in 76-character lines.
void SVGWriteImage(const char* kindName, const RectF* dest, const uint8_t* data, int32_t n);
// One run with the current text attributes; `scale` as the text callback has it.
void SVGDrawString(const char* text, float scale);
// A text element; escape: references for markup and no control characters; family null:
// the current family.
void SVGWriteText(const char* text, bool escape, const char* family);

// A body that grows past bodyInMemory (this by default) goes to a file of the private folder while the definitions are
// built; the finished handle is then sized once and filled from the file.
constexpr int32_t kSVGBodyInMemory = 16 << 20;

// The per-document reset and the finish (definitions in front of the body, handle detached).
void SVGResetDocument();
void SVGPlayPage(Handle picture, const float frame[4]);
void SVGFinishDocument();
// Takes the fonts made for the document out of its table (folder fonts stay; those made
// from a font file wait in madeFonts for a later document) and drops the glyph table.
void SVGDropDocumentFonts();

// The font table's steps.
struct SVGAttribute {
  std::string name, value;
};
// The next element "<name" at or after *position and before limit: its attributes (double
// quoted values) in out and true; false with *position = limit when there is none.
bool SVGFindElement(const char* text, const char* name, int32_t limit, int32_t* position,
                    std::vector<SVGAttribute>* out, int32_t* elementStart = nullptr);
// The record's SVG font made from a font file (a ".dfont" through its TrueType data of the
// style, extracted to the private folder and deleted after); false when none could be made.
bool SVGFontFromFile(SVGFontRecord* r, const char* file, const char* family, int16_t style);
// Stores the text in the record and reads its font-face (1 unit per em without one).
void SVGReadFontFace(SVGFontRecord* record, const char* text, int32_t n);
// The key of the n-th font loaded from the fonts folder: distinct for each of them.
constexpr int32_t SVGFolderFontKey(int32_t index) { return (256 << 16) | (index & 0xFFFF); }

// The port's pixels as a PNG file with alpha (no texts); false when it cannot be encoded.
bool SVGEncodePNG(PortRecord* port, std::vector<uint8_t>* out);
