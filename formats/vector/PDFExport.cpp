// The ways into the SVG to PDF conversion: SVG text, pictures, page lists, and the page
// markers of the old side-by-side SVG layout.
#include "formats/vector/PDFExport.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/vector/PDFWriter.h"
#include "formats/vector/SVGWriter.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Turns SVG text or pictures into a PDF by passing the text to SVGConvertToPDF between
// PDFBeginDocument and an end or drop call. Pictures first become SVG in PexEntry, and text
// without page markers goes through IxelConvertOldSVGFormat, which may rewrite the caller's
// handle. Apart from PDFPagesEndToFile, the file variants build the whole PDF in memory and hand
// it to PexWrite, which frees it. The list declared here is shared by the MultiPagePDF calls and
// owns its SVG handles until the write, a new begin or a state reset.
std::vector<SVGPageEntry> gPexMulti;

void PexReleaseMulti() {
  for (SVGPageEntry& e : gPexMulti)
    if (e.svg != nullptr) IxelDisposeHandle(e.svg);
  gPexMulti.clear();
}

[[maybe_unused]] const bool gPexReset = RegisterStateReset(StateLayer::kUpper, PexReleaseMulti);

// The text ends at the first zero byte or, without one, at the handle's size, so a handle with or
// without a terminator reads the same; a null or empty handle gives an empty string.
std::string PexText(Handle h) {
  if (h == nullptr || *h == nullptr) return {};
  std::string s(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  const size_t z = s.find('\0');
  if (z != std::string::npos) s.resize(z);
  return s;
}

void PexStore(Handle h, const std::string& s) {
  IxelSetHandleSize(h, static_cast<int32_t>(s.size() + 1));
  // Resizing can fail; copying is skipped unless the block really has the new size, since memcpy
  // would otherwise run past its end.
  if (IxelGetHandleSize(h) != static_cast<int32_t>(s.size() + 1)) return;
  memcpy(*h, s.c_str(), s.size() + 1);
}

// A missing attribute counts as 0, and strtol stops at the first character that is no digit, so
// "1000px" gives 1000.
long PexWhole(const std::string& tag, const char* name) {
  std::string v;
  return SVGGetAttribute(tag.c_str(), name, &v) ? strtol(v.c_str(), nullptr, 10) : 0;
}

// Takes over the PDF handle and frees it even when f is null or the write comes up short; a null
// handle gives 0.
int16_t PexWrite(Handle pdf, FILE* f) {
  if (pdf == nullptr) return 0;
  const size_t n = static_cast<size_t>(IxelGetHandleSize(pdf));
  const bool ok = f != nullptr && fwrite(*pdf, 1, n, f) == n;
  IxelDisposeHandle(pdf);
  return ok ? 1 : 0;
}

Handle PexList(const SVGPageEntry* entries, int32_t count, const char* ident, const char* title,
               const char* author, const char* subject) {
  PDFPagesBegin(ident, title, author, subject);
  // The first page that SVGPageToPDF refuses, a null svg included, ends the loop. The document is
  // ended either way, because PDFPagesBegin has already opened it.
  for (int32_t i = 0; i < count; ++i)
    if (!SVGPageToPDF(entries[i].svg, &entries[i].frame)) break;
  return PDFPagesEnd();
}

SVGPageEntry PexEntry(Handle picture, const Rect* frame, PDFFolderProc folder) {
  PushPath("");
  // The callback has to run before ChargeFichiersSVG, as it selects the folder current at that
  // point; PushPath and PopPath bracket the change.
  if (folder != nullptr) folder();
  ChargeFichiersSVG();
  SVGPageEntry e{IxelNewHandle(0, FourCC("data")), *frame};
  // The next test and the callers take a null svg as "no page", so the field must not keep the
  // disposed handle.
  if (e.svg != nullptr && IxelPictureToSVG(picture, frame, e.svg) == 0) e.svg = IxelDisposeHandle(e.svg);
  // Storing the text back onto itself cuts the handle to the text and exactly one terminator.
  if (e.svg != nullptr) PexStore(e.svg, PexText(e.svg));
  PopPath("");
  return e;
}

}  // namespace

Handle SVGToPDF(Handle svg, const char* ident, const char* title, const char* author, const char* subject,
                PDFProgressProc progress) {
  if (svg == nullptr) return nullptr;
  if (PexText(svg).find("VorlanePageStart") == std::string::npos) IxelConvertOldSVGFormat(svg);
  // Read again after the conversion, which may have changed the handle's contents.
  const std::string text = PexText(svg);
  PDFBeginDocument(ident, title, author, subject);
  std::string rest;
  if (!SVGConvertToPDF(text.c_str(), nullptr, nullptr, false, true, progress, &rest)) {
    // A stopped conversion leaves a document open, so it is dropped here before null is returned.
    PDFDropDocument();
    return nullptr;
  }
  return PDFEndDocument();
}

int16_t SVGToPDFFile(Handle svg, FILE* f, const Rect*, const char* ident, const char* title, const char* author,
                     const char* subject, PDFProgressProc progress) {
  return PexWrite(SVGToPDF(svg, ident, title, author, subject, progress), f);
}

Handle PictureToPDF(Handle picture, const Rect* frame, const char* ident, const char* title, const char* author,
                    const char* subject, PDFFolderProc folder) {
  SVGPageEntry e = PexEntry(picture, frame, folder);
  Handle pdf = PexList(&e, 1, ident, title, author, subject);
  if (e.svg != nullptr) IxelDisposeHandle(e.svg);
  return pdf;
}

int16_t PictureToPDFFile(Handle picture, const Rect* frame, FILE* f, const char* ident, const char* title,
                         const char* author, const char* subject, PDFFolderProc folder) {
  return PexWrite(PictureToPDF(picture, frame, ident, title, author, subject, folder), f);
}

Handle SVGListToPDF(const SVGPageEntry* entries, int32_t count, const char* ident, const char* title,
                    const char* author, const char* subject) {
  return PexList(entries, count, ident, title, author, subject);
}

void PDFPagesBegin(const char* ident, const char* title, const char* author, const char* subject) {
  PDFBeginDocument(ident, title, author, subject);
}

bool SVGPageToPDF(Handle svg, const Rect*) {
  // Runs before the null check, so the lists are cleared even for a page without text.
  PDFClearLists();
  if (svg == nullptr) return false;
  std::string text = PexText(svg);
  if (text.find("VorlanePageStart") == std::string::npos) {
    IxelConvertOldSVGFormat(svg);
    text = PexText(svg);
  }
  std::string rest;
  return SVGConvertToPDF(text.c_str(), nullptr, nullptr, false, true, nullptr, &rest);
}

Handle PDFPagesEnd() { return PDFEndDocument(); }

int16_t PDFPagesEndToFile(FILE* f) { return PDFEndDocumentToFile(f); }

void PDFPagesDrop() { PDFDropDocument(); }

void MultiPagePDFBegin() { PexReleaseMulti(); }

void MultiPagePDFAdd(Handle picture, const Rect* frame, PDFFolderProc folder) {
  gPexMulti.push_back(PexEntry(picture, frame, folder));
}

int32_t MultiPagePDFCount() { return static_cast<int32_t>(gPexMulti.size()); }

int16_t MultiPagePDFWrite(FILE* f, const char* ident, const char* title, const char* author,
                          const char* subject) {
  Handle pdf = PexList(gPexMulti.data(), static_cast<int32_t>(gPexMulti.size()), ident, title, author, subject);
  // The list can go only after PexList has read its handles. It is emptied before the file is
  // written, so after a failed write the pages must be added again.
  PexReleaseMulti();
  return PexWrite(pdf, f);
}

// Pages of the old layout stand side by side, each 1000 units wide, so a width of 3000 means three
// pages. A page is recognised by its clip path, and its markers go in front of the first group
// using that clip. Text without the old svg head, or with a width that is no positive multiple of
// 1000, is left as it was.
void IxelConvertOldSVGFormat(Handle svg) {
  std::string s = PexText(svg);
  const size_t at = s.find("<svg xml:");
  if (at == std::string::npos) return;
  const std::string head = s.substr(at, s.find('>', at) - at);
  const long w = PexWhole(head, "width"), h = PexWhole(head, "height");
  if (w <= 0 || w % 1000 != 0) return;
  const long expected = w / 1000;
  long marked = 0;
  for (long c = 0;; ++c) {
    const std::string def = "clipPath id=\"c" + std::to_string(c) + "\">";
    const size_t d = s.find(def);
    if (d == std::string::npos) break;
    const size_t defEnd = s.find("</clipPath", d);
    const std::string body = s.substr(d, defEnd == std::string::npos ? std::string::npos : defEnd - d);
    const long x = PexWhole(body, "x");
    // Only a clip of exactly one page's size on a page boundary marks a page; other clips are
    // passed over, but their numbers still count in the search.
    if (PexWhole(body, "width") != 1000 || PexWhole(body, "height") != h || x % 1000 != 0 || x < 0) continue;
    const std::string group = "<g style=\"clip-path: url(#c" + std::to_string(c) + ");\">";
    const size_t g = s.find(group);
    if (g == std::string::npos || marked > x / 1000) continue;
    std::string insert;
    // Pages without a clip of their own are marked too, as empty ones. With marked at 1 and a clip
    // at x 2000, page 1 is opened, closed, and page 2 opened as "2000 0 3000"; marked becomes 3.
    for (long i = marked; i <= x / 1000; ++i) {
      if (i > 0) insert += "<!-- VorlanePageEnd (added)-->\n";
      insert += "<!-- VorlanePageStart " + std::to_string(i * 1000) + " 0 " + std::to_string(i * 1000 + 1000) + " " +
                std::to_string(h) + " (added)-->\n";
    }
    s.insert(g, insert);
    marked = x / 1000 + 1;
  }
  // Each start but the first was preceded by an end, so the last page still needs its own.
  if (marked > 0) s += "\n<!-- VorlanePageEnd (term)-->\n";
  if (marked != expected) SVGLog("IxelConvertOldSVGFormat %ld pages lost", expected - marked);
  if (marked > 0) PexStore(svg, s);
}
