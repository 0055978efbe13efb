// PDF files and memory blocks of pictures or SVG text (the program's SVG writer), written
// by the program's own PDF writer: a whole SVG document, one picture, a list of pages, or
// pictures added one at a time. One export at a time, main thread.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"

// The caller's progress: (page begun, pages announced), 0 to stop.
using PDFProgressProc = int16_t (*)(int32_t page, int32_t pages);
// Run before a picture is written as SVG: makes the installation's fonts folder current.
using PDFFolderProc = void (*)();

struct SVGPageEntry {
  Handle svg;  // the page's SVG text, or null
  Rect frame;
};

// 1 when the whole document was written; 0 when stopped or short-written.
int16_t SVGToPDFFile(Handle svg, FILE* f, const Rect* frame, const char* ident, const char* title,
                     const char* author, const char* subject, PDFProgressProc progress);
// The document (the caller's) of whole SVG text in memory, or null when stopped.
Handle SVGToPDF(Handle svg, const char* ident, const char* title, const char* author, const char* subject,
                PDFProgressProc progress);
int16_t PictureToPDFFile(Handle picture, const Rect* frame, FILE* f, const char* ident, const char* title,
                         const char* author, const char* subject, PDFFolderProc folder);
Handle PictureToPDF(Handle picture, const Rect* frame, const char* ident, const char* title, const char* author,
                    const char* subject, PDFFolderProc folder);
// The entries stay with the caller.
Handle SVGListToPDF(const SVGPageEntry* entries, int32_t count, const char* ident, const char* title,
                    const char* author, const char* subject);
void MultiPagePDFBegin();
void MultiPagePDFAdd(Handle picture, const Rect* frame, PDFFolderProc folder);
int32_t MultiPagePDFCount();
// Writes and releases the list; 1 when every byte was written, 0 when no PDF was produced.
int16_t MultiPagePDFWrite(FILE* f, const char* ident, const char* title, const char* author,
                          const char* subject);
// A document written page by page, each page's SVG converted and left with the caller:
// begin, SVGPageToPDF for each page, end (the document, the caller's).
void PDFPagesBegin(const char* ident, const char* title, const char* author, const char* subject);
// One page's SVG into the open document, the writer's lists cleared first (the frame does not
// change the result): false when the text is missing or the conversion stopped.
bool SVGPageToPDF(Handle svg, const Rect* frame);
Handle PDFPagesEnd();
// The document written to f instead: 1 when every byte was written.
int16_t PDFPagesEndToFile(FILE* f);
// The document dropped unwritten.
void PDFPagesDrop();
// Page markers added to SVG text of the old side-by-side layout; other text unchanged.
void IxelConvertOldSVGFormat(Handle svg);
