// The PDF 1.4 writer behind the SVG to PDF conversion: one document at a time in memory,
// objects numbered as they begin (their offsets recorded then), content operators and
// matrices, Type 1 and Type 3 fonts, images with soft masks, and the SVG readers the
// conversion rests on. A destination of null writes to the document output.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/core/IxelTypes.h"

struct PDFRecord {
  std::string name;
  std::string value;
  int32_t number = 0;
  int32_t extra = 0;
  std::array<int32_t, 256> map{};
};
using PDFList = std::vector<PDFRecord>;

struct PDFWriterState {
  std::string out;
  std::vector<int32_t> pages;
  std::vector<int64_t> offsets;  // by object number; -1 while reserved
  int32_t objects = 0;
  int32_t images = 0;
  float curX = 0, curY = 0;
  std::array<float, 4> box{};  // min x, max x, min y, max y
  float pageOffset = 0;
  std::string ident, title, author, subject;
  PDFList fonts, glyphs, imageList, clips, fontIds;
  int32_t resources = 0;  // reserved dictionary of the pages since the last flush
  size_t pageStart = 0;   // offset in out of the current page object
  // Finished pages past spillPast bytes go to a file of the run's private folder; offsets stay
  // those of the whole document, out holding what follows the spilled bytes.
  size_t spillPast = 16 << 20;
  FILE* spill = nullptr;
  std::string spillPath;
  int64_t spilled = 0;
  bool spillFailed = false;          // the file could not be made or written: all stays in out
  std::vector<int64_t> spillParents;  // the page tree placeholders in the spilled bytes
  std::string spillParent;            // their text once the page tree is written
  int64_t spillGrowth = 0;            // what their replacement adds to the spilled bytes
};
PDFWriterState& PDFState();

using PDFDest = std::string*;

// Document.
void PDFBeginDocument(const char* ident, const char* title, const char* author, const char* subject);
// The finished document (tag 'data'), the caller's; null when memory is short.
Handle PDFEndDocument();
// The finished document written to f: 1 when every byte was written.
int16_t PDFEndDocumentToFile(FILE* f);
// The document dropped unfinished, its spilled part deleted.
void PDFDropDocument();
// The document's size so far.
int64_t PDFDocumentSize();
void PDFClearLists();
// Writes the Type 3 fonts and the resource dictionary of the pages begun since the last call.
void PDFFlushResources();

// Output.
void PDFWriteLineTo(PDFDest d, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PDFWriteFragmentTo(PDFDest d, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same into the document output.
void PDFWriteLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PDFWriteFragment(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PDFWriteNumber(PDFDest d, float v);
// The text as it is, and the text with a line feed.
void PDFWriteText(PDFDest d, const char* text);
void PDFWriteTextLine(PDFDest d, const char* text);
void PDFWriteNumberPrec(PDFDest d, int decimals, float v);
std::string PDFEscapeString(const char* bytes, size_t length);
// Deflated bytes, or false (out untouched) when compression fails.
bool PDFCompress(const std::string& in, std::string* out);

// Objects.
int32_t PDFBeginObject();
void PDFEndObject();
int32_t PDFReserveObject();
void PDFBeginReservedObject(int32_t number);
int32_t PDFWritePage(const Rect* page);
int32_t PDFWritePageContents(std::string* content, const Rect* page);
void PDFLinkPageContents(int32_t number);
int32_t PDFWriteInfo();
void PDFWriteResourceDict(const PDFList& list, const char* kind, const char* placeholder, bool byValue,
                          size_t from);
void PDFRebuildXRef(int32_t root, int32_t info);
// Replaces every placeholder at or after from, shifting the offsets of later objects.
void PDFReplaceInOutput(const char* placeholder, const std::string& text, size_t from);

// Named lists.
void PDFListAdd(PDFList* list, const std::string& name, const std::string& value, int32_t number, int32_t extra);
PDFRecord* PDFListFind(PDFList* list, const std::string& name);
PDFRecord* PDFListFindValue(PDFList* list, const std::string& value);
void PDFListSort(PDFList* list);
// 0 for an absent list.
int32_t PDFListCount(const PDFList* list);

// Content operators.
void PDFOpSave(PDFDest d);
void PDFOpRestore(PDFDest d);
void PDFOpEndPath(PDFDest d);
void PDFOpClosePath(PDFDest d);
void PDFOpClip(PDFDest d);
void PDFOpFill(PDFDest d);
void PDFOpStroke(PDFDest d);
void PDFOpFillStroke(PDFDest d);
void PDFBeginText(PDFDest d);
void PDFEndText(PDFDest d);
void PDFTextMatrix(PDFDest d, float x, float y);
void PDFTextFont(PDFDest d, const char* name, float size);
void PDFTextShow(PDFDest d, const std::string& text);
void PDFColorStroke(PDFDest d, const char* colour);
void PDFColorFill(PDFDest d, const char* colour);
void PDFLineCap(PDFDest d, const char* cap);
void PDFLineWidth(PDFDest d, const char* width);
// Opacity is accepted and not written.
void PDFOpacity(PDFDest d, const char* opacity);
void PDFMoveTo(PDFDest d, float x, float y);
void PDFRelMoveTo(PDFDest d, float dx, float dy);
void PDFLineTo(PDFDest d, float x, float y);
void PDFRelLineTo(PDFDest d, float dx, float dy);
void PDFCurveTo(PDFDest d, float x1, float y1, float x2, float y2, float x3, float y3);
void PDFRelCurveTo(PDFDest d, float dx1, float dy1, float dx2, float dy2, float dx3, float dy3);
void PDFRect(PDFDest d, float x, float y, float w, float h);
void PDFEllipse(PDFDest d, float cx, float cy, float rx, float ry);
void PDFResetGlyphBox();
void PDFOffsetX(float offset);

using PDFMatrix = std::array<float, 6>;
void PDFMatrixIdentity(PDFMatrix* m);
void PDFMatrixTranslate(PDFMatrix* m, float tx, float ty);
void PDFMatrixScale(PDFMatrix* m, float sx, float sy);
void PDFMatrixRotate(PDFMatrix* m, float angle, float cx, float cy);
void PDFMatrixSkewX(PDFMatrix* m, float angle);
void PDFMatrixSkewY(PDFMatrix* m, float angle);
void PDFMatrixMultiply(PDFMatrix* m, const float s[6]);
void PDFConcatMatrix(PDFDest d, const PDFMatrix& m);

// Fonts and images.
int32_t PDFGlyphIdSplit(const std::string& id, std::string* fontId, std::string* codeText);
int32_t PDFGlyphIdSplitF0(const std::string& id, std::string* fontId, std::string* codeText, bool* f0);
int32_t PDFWriteType1Font(const std::string& base, const std::string& resource, const char* subtype,
                          const char* extra);
int32_t PDFWriteCharProc(PDFDest d, std::string* glyph);
void PDFWriteType3Fonts(PDFList* glyphs);
void PDFWriteImage(PDFDest d, const uint8_t* samples, size_t n, int32_t width, int32_t height, bool colour,
                   int32_t mask);
void PDFDrawImage(PDFDest content, int32_t object, float x, float y, float w, float h);

// SVG readers.
bool SVGGetAttribute(const char* text, const char* name, std::string* value);
bool SVGGetAttributeFloat(const char* text, const char* name, float* value);
float SVGReadPathNumber(const char** cursor);
void SVGParseTransform(PDFDest d, const char* text);
void SVGLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The conversion: the content after the last page end, or false when stopped.
using PDFProgress = int16_t (*)(int32_t page, int32_t pages);
bool SVGConvertToPDF(const char* text, const char* stroke, const char* fill, bool clip, bool top,
                     PDFProgress progress, std::string* content);
