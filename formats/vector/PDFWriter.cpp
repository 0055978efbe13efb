// The PDF document: header, objects with their offsets, pages, information, page tree,
// cross-reference table and trailer.
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "formats/vector/PDFWriter.h"
#include "formats/fonts/SVGFonts.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr const char* kPdwVersion = "1.0.4";
// Counted in bytes, not characters; PdwCut applies it to the identity, title, author and subject.
constexpr size_t kPdwTextMax = 2047;

PDFWriterState gPdw;

// The file is closed before it is deleted, and the two are tested apart: PdwCompose closes the
// stream itself and sets spill to null, after which spillPath alone still says that a file has to
// go.
void PdwDropSpill() {
  if (gPdw.spill != nullptr) std::fclose(gPdw.spill);
  if (!gPdw.spillPath.empty()) DeleteFileByPath(gPdw.spillPath.c_str());
  gPdw.spill = nullptr;
  gPdw.spillPath.clear();
}

void PdwReset() {
  // Must come first: the assignment below overwrites spill and spillPath, and with them the only
  // means of closing and deleting the file.
  PdwDropSpill();
  gPdw = PDFWriterState{};
}

constexpr char kPdwParent[] = "$POSPAGES$";

// The output moved to the end of the spill file (made at the first move), the page tree
// placeholders in it noted.
void PdwSpill() {
  // A failure is kept for the rest of the document. After a short write spilled is not advanced
  // and out is not cleared, so the uncounted bytes at the end of the file are never read back and
  // the same bytes are still in out.
  if (gPdw.spillFailed || gPdw.out.empty()) return;
  if (gPdw.spill == nullptr) {
    char path[2048];
    gPdw.spill = CreateSVGFontFolderFile("pdfbody.pdf", path, sizeof path);
    if (gPdw.spill == nullptr) {
      gPdw.spillFailed = true;
      return;
    }
    gPdw.spillPath = path;
  }
  if (std::fwrite(gPdw.out.data(), 1, gPdw.out.size(), gPdw.spill) != gPdw.out.size()) {
    gPdw.spillFailed = true;
    return;
  }
  // Noted as raw positions in the file, before spilled grows: with 100 bytes already there, a
  // placeholder at 40 in out is noted as 140. Since out moves whole, a placeholder is never split
  // between file and memory.
  for (size_t at = gPdw.out.find(kPdwParent); at != std::string::npos; at = gPdw.out.find(kPdwParent, at + 1))
    gPdw.spillParents.push_back(gPdw.spilled + static_cast<int64_t>(at));
  gPdw.spilled += static_cast<int64_t>(gPdw.out.size());
  gPdw.out.clear();
  gPdw.pageStart = 0;
}

// The whole document handed to emit in pieces: the spilled part read back with its
// placeholders replaced, then out. False when the spill does not read back or emit fails.
template <typename Emit>
bool PdwCompose(Emit emit) {
  // The stream is flushed, closed and opened again for reading. spillPath stays set, so PdwReset
  // can still delete the file.
  if (gPdw.spill != nullptr) {
    if (std::fflush(gPdw.spill) != 0) return false;
    std::fclose(gPdw.spill);
    gPdw.spill = nullptr;
    FILE* in = OpenFileByPath(gPdw.spillPath.c_str(), "rb");
    if (in == nullptr) return false;
    const size_t mark = std::strlen(kPdwParent);
    std::vector<char> block(1 << 20);
    int64_t at = 0;
    size_t next = 0;
    bool ok = true;
    while (ok && at < gPdw.spilled) {
      // Up to the next placeholder, or a block.
      const int64_t stop = next < gPdw.spillParents.size() ? gPdw.spillParents[next] : gPdw.spilled;
      // The placeholder's own bytes are read and dropped, and spillParent is emitted in their
      // place. Here at counts bytes of the file, not bytes emitted, so it moves by the
      // placeholder's 10 characters whatever the length of the replacement.
      if (at == stop) {
        char skip[sizeof kPdwParent];
        ok = std::fread(skip, 1, mark, in) == mark && emit(gPdw.spillParent.data(), gPdw.spillParent.size());
        at += static_cast<int64_t>(mark);
        ++next;
        continue;
      }
      const auto n = static_cast<size_t>(std::min<int64_t>(stop - at, static_cast<int64_t>(block.size())));
      ok = std::fread(block.data(), 1, n, in) == n && emit(block.data(), n);
      at += static_cast<int64_t>(n);
    }
    std::fclose(in);
    if (!ok) return false;
  }
  return emit(gPdw.out.data(), gPdw.out.size());
}

// The variable exists only so that the registration runs during static initialization; gPdw stands
// above it and is therefore constructed first.
[[maybe_unused]] const bool gPdwReset = RegisterStateReset(StateLayer::kUpper, PdwReset);

std::string& PdwTarget(PDFDest d) { return d != nullptr ? *d : gPdw.out; }

__attribute__((format(printf, 2, 0))) void PdwAppendV(PDFDest d, const char* format, va_list args) {
  // The first vsnprintf uses up its list, so it gets a copy and args stays fresh for the second
  // pass. Text of up to 519 bytes fits small with its terminator; from 520 on, a buffer of the
  // exact size is made and formatted again.
  va_list copy;
  va_copy(copy, args);
  char small[520];
  const int n = vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return;
  std::string& t = PdwTarget(d);
  if (static_cast<size_t>(n) < sizeof small) {
    t.append(small, static_cast<size_t>(n));
    return;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  vsnprintf(big.data(), big.size(), format, args);
  t.append(big.data(), static_cast<size_t>(n));
}

std::string PdwCut(const char* s) {
  std::string t = s != nullptr ? s : "";
  if (t.size() > kPdwTextMax) {
    // t[n] is the first byte to be dropped. If it is a UTF-8 continuation byte, the cut would
    // split a character, so n goes back to that character's first byte. A three-byte character at
    // 2046 to 2048 gives n = 2046 and is dropped whole.
    size_t n = kPdwTextMax;
    while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
    t.resize(n);
  }
  return t;
}

// UTF-8 (or lone bytes read as MacRoman) as a UTF-16 big-endian text with its mark.
std::string PdwUTF16(const std::string& s) {
  std::string r = "\xFE\xFF";
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t at = 0;
  while (at < s.size()) {
    UniChar u = 0;
    int32_t used = UTF8CharToUnichar(p + at, &u, static_cast<int32_t>(s.size() - at));
    // A byte that does not decode is taken alone as MacRoman and counted as one, so the loop moves
    // on for malformed input too.
    if (used <= 0) {
      u = MacRomanByteToUnichar(p[at]);
      used = 1;
    }
    r += static_cast<char>(u >> 8);
    r += static_cast<char>(u & 0xFF);
    at += static_cast<size_t>(used);
  }
  return r;
}

void PdwInfoEntry(const char* key, const std::string& text) {
  // Printable ASCII is written as it stands; one byte outside 0x20 to 0x7F turns the whole text
  // into UTF-16. Empty text counts as plain.
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80;
  });
  const std::string bytes = plain ? text : PdwUTF16(text);
  // Escaping follows the encoding because UTF-16 bytes can equal a parenthesis, a backslash or
  // zero. Zero bytes become \000 here, which is what lets the text pass through %s below uncut:
  // U+00E9 is written as FE FF, \000, E9.
  const std::string esc = PDFEscapeString(bytes.data(), bytes.size());
  PDFWriteLine("/%s (%s)", key, esc.c_str());
}

}  // namespace

// The reference stays valid from one document to the next, as PdwReset assigns into the same
// object.
PDFWriterState& PDFState() { return gPdw; }

void PDFWriteLineTo(PDFDest d, const char* format, ...) {
  va_list a;
  va_start(a, format);
  PdwAppendV(d, format, a);
  va_end(a);
  PdwTarget(d) += '\n';
}

void PDFWriteFragmentTo(PDFDest d, const char* format, ...) {
  va_list a;
  va_start(a, format);
  PdwAppendV(d, format, a);
  va_end(a);
}

void PDFWriteLine(const char* format, ...) {
  va_list a;
  va_start(a, format);
  PdwAppendV(nullptr, format, a);
  va_end(a);
  gPdw.out += '\n';
}

void PDFWriteFragment(const char* format, ...) {
  va_list a;
  va_start(a, format);
  PdwAppendV(nullptr, format, a);
  va_end(a);
}

// Writes the number without trailing zeros and with one space after it, so operands can follow
// each other directly: 0.6 at 4 decimals goes from "0.6000" to "0.6 ", and 0 from "0.0000" to "0
// ".
void PDFWriteNumberPrec(PDFDest d, int decimals, float v) {
  char t[64];
  // to_chars with a precision writes what printf's "%.*f" writes.
  const auto made = std::to_chars(t, t + sizeof t - 1, static_cast<double>(v), std::chars_format::fixed, decimals);
  size_t n = 0;
  if (made.ec == std::errc()) {
    n = static_cast<size_t>(made.ptr - t);
    t[n] = '\0';
  } else {
    snprintf(t, sizeof t, "%.*f", decimals, static_cast<double>(v));
    n = strlen(t);
  }
  // Zeros are trimmed only behind a decimal point; without this test 100 at 0 decimals would
  // shrink to 1.
  if (strchr(t, '.') != nullptr) {
    while (n > 0 && t[n - 1] == '0') --n;
    if (n > 0 && t[n - 1] == '.') --n;
  }
  t[n] = ' ';
  PdwTarget(d).append(t, n + 1);
}

// No formatting takes place, so a percent sign in the text is kept as it is.
void PDFWriteText(PDFDest d, const char* text) { PdwTarget(d) += text; }

void PDFWriteTextLine(PDFDest d, const char* text) {
  std::string& t = PdwTarget(d);
  t += text;
  t += '\n';
}

void PDFWriteNumber(PDFDest d, float v) { PDFWriteNumberPrec(d, 2, v); }

// Works by length, so zero bytes are carried through. A zero is written with all three octal
// digits, so that a digit after it is not read as part of the code. A raw carriage return has to
// be escaped because PDF readers take it for a line feed inside a string.
std::string PDFEscapeString(const char* bytes, size_t length) {
  std::string r;
  r.reserve(length + 8);
  for (size_t i = 0; i < length; ++i) {
    const char c = bytes[i];
    switch (c) {
      case '\0': r += "\\000"; break;
      case '\t': r += "\\t"; break;
      case '\n': r += "\\n"; break;
      case '\r': r += "\\r"; break;
      case '(': r += "\\("; break;
      case ')': r += "\\)"; break;
      case '\\': r += "\\\\"; break;
      default: r += c;
    }
  }
  return r;
}

bool PDFCompress(const std::string& in, std::string* out) {
  // n goes in as the room available, the largest size zlib can need, and comes back as the bytes
  // actually used; hence the resize after the call.
  uLongf n = compressBound(static_cast<uLong>(in.size()));
  std::string buf(n, '\0');
  if (compress(reinterpret_cast<Bytef*>(buf.data()), &n, reinterpret_cast<const Bytef*>(in.data()),
               static_cast<uLong>(in.size())) != Z_OK)
    return false;
  buf.resize(n);
  *out = std::move(buf);
  return true;
}

void PDFBeginDocument(const char* ident, const char* title, const char* author, const char* subject) {
  // Everything returns to its defaults here, spillPast included, so a value set through PDFState
  // must be set after this call.
  PdwReset();
  gPdw.ident = PdwCut(ident);
  gPdw.title = PdwCut(title);
  gPdw.author = PdwCut(author);
  gPdw.subject = PdwCut(subject);
  // Stands for object 0, which heads the cross-reference table. With it, offsets is indexed
  // directly by object number and its size is always objects + 1.
  gPdw.offsets.push_back(0);
  PDFResetGlyphBox();
  PDFWriteLine("%%PDF-1.4");
  // Bytes above 127 in a comment right after the header mark the file as binary for programs that
  // would otherwise treat it as text.
  PDFWriteLine("%%\x80\x81\x82\x83");
}

void PDFClearLists() {
  // Comes before the clearing because the resource dictionary of the pages so far is written from
  // these lists.
  PDFFlushResources();
  gPdw.fonts.clear();
  gPdw.glyphs.clear();
  gPdw.imageList.clear();
  gPdw.clips.clear();
  gPdw.fontIds.clear();
}

int32_t PDFReserveObject() {
  // Pushed together with the count below, so the new number is the index of this entry. It stays
  // -1 until PDFBeginReservedObject records where the object starts.
  gPdw.offsets.push_back(-1);
  return ++gPdw.objects;
}

void PDFBeginReservedObject(int32_t number) {
  if (number <= 0 || number > gPdw.objects) return;
  // Taken before the "obj" line is written, since the cross-reference table must point at the
  // object number itself.
  gPdw.offsets[static_cast<size_t>(number)] = PDFDocumentSize();
  PDFWriteLine("%ld 0 obj", static_cast<long>(number));
}

int32_t PDFBeginObject() {
  const int32_t n = PDFReserveObject();
  PDFBeginReservedObject(n);
  return n;
}

void PDFEndObject() {
  PDFWriteLine("endobj");
  PDFWriteLine("%s", "");
}

void PDFReplaceInOutput(const char* placeholder, const std::string& text, size_t from) {
  const size_t len = strlen(placeholder);
  std::string& o = gPdw.out;
  // The document offset at which out begins. Offsets are those of the whole document, so base is
  // subtracted to index out and added to go back.
  const int64_t base = gPdw.spilled + gPdw.spillGrowth;
  // Document offsets of the placeholders: the spilled ones are replaced as they are read back
  // (only the page tree's are noted there), those in out now.
  std::vector<int64_t> found;
  if (std::strcmp(placeholder, kPdwParent) == 0)
    for (int64_t at : gPdw.spillParents)
      if (at >= static_cast<int64_t>(from)) found.push_back(at);
  // found holds the spilled positions first, then those in out, and so is in ascending order,
  // which the binary search below relies on.
  const size_t spilledFound = found.size();
  const size_t start = static_cast<int64_t>(from) > base ? from - static_cast<size_t>(base) : 0;
  for (size_t at = o.find(placeholder, start); at != std::string::npos; at = o.find(placeholder, at + len))
    found.push_back(base + static_cast<int64_t>(at));
  if (found.empty()) return;
  // The file is left untouched; PdwCompose puts this text in later. The noted positions stay
  // listed, so the page tree placeholder is to be replaced once a document, as PdwFinish does.
  if (spilledFound > 0) gPdw.spillParent = text;
  // One pass: out rebuilt, and every offset past n placeholders moved by n times the change.
  if (found.size() > spilledFound) {
    std::string made;
    made.reserve(o.size() + (found.size() - spilledFound) * text.size());
    size_t copied = 0;
    for (size_t k = spilledFound; k < found.size(); ++k) {
      const auto at = static_cast<size_t>(found[k] - base);
      made.append(o, copied, at - copied);
      made += text;
      copied = at + len;
    }
    made.append(o, copied, std::string::npos);
    o.swap(made);
  }
  // Negative when the text is shorter. With "$POSPAGES$" replaced by "57", delta is 2 - 10 = -8,
  // and an object with three placeholders before it moves back by 24.
  const int64_t delta = static_cast<int64_t>(text.size()) - static_cast<int64_t>(len);
  auto before = [&](int64_t off) { return std::lower_bound(found.begin(), found.end(), off) - found.begin(); };
  for (int64_t& off : gPdw.offsets)
    if (off >= 0) off += delta * before(off);
  // pageStart is an index into out, so it is shifted as a document offset and turned back with the
  // new base. With base 1000, pageStart 200, two spilled placeholders and one in out before the
  // page, and delta -8: 1200 - 24 - 1000 + 16 = 192.
  const auto page = static_cast<int64_t>(gPdw.pageStart) + base;
  gPdw.pageStart = static_cast<size_t>(page + delta * before(page) - base - delta * static_cast<int64_t>(spilledFound));
  // Updated last, as everything above works with the old base. From here PDFDocumentSize counts
  // the spilled bytes at the length they will have once composed.
  gPdw.spillGrowth += delta * static_cast<int64_t>(spilledFound);
}

int32_t PDFWritePage(const Rect* page) {
  // Pages share one dictionary, known only by its number until PDFFlushResources writes it; the
  // first page after a flush reserves a new one.
  if (gPdw.resources == 0) gPdw.resources = PDFReserveObject();
  // Noted before the object begins, so that PDFLinkPageContents can find this page's contents
  // placeholder.
  gPdw.pageStart = gPdw.out.size();
  const int32_t n = PDFBeginObject();
  PDFWriteLine("<< /Type /Page ");
  PDFWriteLine("/Parent $POSPAGES$ 0 R ");
  PDFWriteLine("/Resources %ld 0 R ", static_cast<long>(gPdw.resources));
  // The page size is scaled by the same 0.6 as the content matrix in PDFWritePageContents and
  // rounded to whole units: 1000 by 1400 becomes 600 by 840. The two factors must change together.
  PDFWriteLine("/MediaBox [ 0 0 %.f %.f ]", (page->right - page->left) * 0.6,
                 (page->bottom - page->top) * 0.6);
  PDFWriteLine("/Contents $POSCONTENTS$ 0 R ");
  PDFWriteLine(" >> ");
  PDFEndObject();
  gPdw.pages.push_back(n);
  return n;
}

int32_t PDFWritePageContents(std::string* content, const Rect* page) {
  const int32_t n = PDFBeginObject();
  std::string c;
  // This matrix scales the content and turns it over, because PDF measures y upwards from the
  // bottom. On a page 1400 high, y = 0 lands at 840 and y = 1400 at 0.
  PDFWriteNumberPrec(&c, 4, 0.6f);
  PDFWriteNumberPrec(&c, 4, 0);
  PDFWriteNumberPrec(&c, 4, 0);
  PDFWriteNumberPrec(&c, 4, -0.6f);
  PDFWriteNumber(&c, 0.6f * gPdw.pageOffset);
  PDFWriteNumber(&c, 0.6f * static_cast<float>(page->bottom - page->top));
  PDFWriteLineTo(&c, "cm");
  if (content != nullptr) {
    c += *content;
    // The caller's buffer is emptied, ready to collect the next page.
    content->clear();
  }
  std::string z;
  // If compression fails, the plain bytes are written and no filter is named, so the stream stays
  // readable.
  const bool packed = PDFCompress(c, &z);
  const std::string& data = packed ? z : c;
  PDFWriteLine("<< /Length %ld %s >> ", static_cast<long>(data.size()),
                 packed ? "/Filter /FlateDecode" : "");
  PDFWriteLine("stream");
  // Appended directly: deflated data may hold zero bytes, at which a %s would stop. The line feed
  // written after it is not part of /Length.
  gPdw.out += data;
  PDFWriteLine("%s", "");
  PDFWriteLine("endstream");
  PDFEndObject();
  return n;
}

void PDFLinkPageContents(int32_t number) {
  const size_t from = gPdw.pageStart;
  const size_t at = gPdw.out.find("$POSCONTENTS$", from);
  if (at == std::string::npos) return;
  const std::string text = std::to_string(number);
  const size_t end = gPdw.out.find("endobj", from);
  // A placeholder beyond the first "endobj" is not this page's own, so nothing is changed.
  if (end != std::string::npos && at > end) return;
  gPdw.out.replace(at, strlen("$POSCONTENTS$"), text);
  const int64_t delta = static_cast<int64_t>(text.size()) - static_cast<int64_t>(strlen("$POSCONTENTS$"));
  const int64_t where = gPdw.spilled + gPdw.spillGrowth + static_cast<int64_t>(at);
  // Objects that start after the placeholder move with the text: number 12 in place of 13
  // characters shifts them by -11. Reserved entries are -1 and never pass the test.
  for (int64_t& off : gPdw.offsets)
    if (off > where) off += delta;
  // Spilling waits until the page is linked, because only page tree placeholders are noted for the
  // file; a contents placeholder moved there would never be filled in.
  if (gPdw.out.size() >= gPdw.spillPast) PdwSpill();
}

int32_t PDFWriteInfo() {
  char producer[128];
  snprintf(producer, sizeof producer, "SvgToPdf converter vers %s %s", kPdwVersion, "(Tessaro)");
  const time_t now = time(nullptr);
  struct tm t {};
  localtime_r(&now, &t);
  char date[40];
  // Local time, written without a zone suffix; both date entries below use the same value.
  snprintf(date, sizeof date, "D:%4d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
           t.tm_min, t.tm_sec);
  const int32_t n = PDFBeginObject();
  PDFWriteLine("<< ");
  if (!gPdw.title.empty()) PdwInfoEntry("Title", gPdw.title);
  if (!gPdw.author.empty()) PdwInfoEntry("Author", gPdw.author);
  if (!gPdw.subject.empty()) PdwInfoEntry("Subject", gPdw.subject);
  PdwInfoEntry("Creator", "Vorlane /Tessaro");
  PdwInfoEntry("Producer", producer);
  PdwInfoEntry("CreationDate", date);
  PdwInfoEntry("ModDate", date);
  PdwInfoEntry("Keywords", "music vorlane svgexport");
  PDFWriteLine(">> ");
  PDFEndObject();
  return n;
}

void PDFWriteResourceDict(const PDFList& list, const char* kind, const char* placeholder, bool byValue,
                          size_t from) {
  // Built aside so that it can go into a placeholder as one piece. An empty list leaves it empty,
  // which with a placeholder simply removes the placeholder. byValue chooses whether the record's
  // value or its name becomes the resource name.
  std::string d;
  if (!list.empty()) {
    PDFWriteLineTo(&d, "/%s << ", kind);
    for (const PDFRecord& r : list)
      PDFWriteLineTo(&d, "/%s %ld 0 R ", (byValue ? r.value : r.name).c_str(), static_cast<long>(r.number));
    PDFWriteLineTo(&d, " >> ");
  }
  if (placeholder != nullptr) {
    PDFReplaceInOutput(placeholder, d, from);
  } else {
    gPdw.out += d;
  }
}

void PDFFlushResources() {
  if (gPdw.resources == 0) return;
  // Has to come before the dictionary object is opened, since PDF objects cannot be nested.
  PDFWriteType3Fonts(&gPdw.glyphs);
  PDFBeginReservedObject(gPdw.resources);
  PDFWriteLine("<< /ProcSet [/PDF /Text /ImageC /ImageI /ImageB ] ");
  PDFWriteResourceDict(gPdw.fonts, "Font", nullptr, true, 0);
  PDFWriteResourceDict(gPdw.imageList, "XObject", nullptr, false, 0);
  PDFWriteLine(" >> ");
  PDFEndObject();
  // Marks the dictionary as written: another flush does nothing until a new page reserves the next
  // one.
  gPdw.resources = 0;
}

void PDFRebuildXRef(int32_t root, int32_t info) {
  // Entry 0 is left out of the count. A difference means that some reserved object was never
  // begun.
  const auto found = std::count_if(gPdw.offsets.begin() + 1, gPdw.offsets.end(), [](int64_t o) { return o >= 0; });
  if (found != gPdw.objects) IxelErreur("%s", "PDFRebuildXRef err, number of objects don't match.\n");
  uint32_t sum = 0;
  // Bytes are added as signed values modulo 2^32, so the sum does not depend on whether char is
  // signed. "AB" gives 65 + 66 = 131, written as 00000083.
  for (char c : gPdw.ident) sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
  char id[40];
  snprintf(id, sizeof id, "%08lx%08lx%08lx", static_cast<unsigned long>(static_cast<uint32_t>(time(nullptr) + 2082844800LL)),
           static_cast<unsigned long>(static_cast<uint64_t>(PDFDocumentSize()) & 0xFFFFFFFFu),
           static_cast<unsigned long>(sum));
  // Taken before "xref" is written, because startxref must give the position of that word.
  const int64_t table = PDFDocumentSize();
  PDFWriteLine("xref");
  PDFWriteLine("0 %ld", static_cast<long>(gPdw.objects + 1));
  // Each entry must be exactly 20 bytes, as readers go to an object's entry by multiplication. The
  // space before the line feed makes up the count.
  PDFWriteLine("0000000000 65535 f ");
  for (int32_t i = 1; i <= gPdw.objects; ++i) {
    const int64_t o = gPdw.offsets[static_cast<size_t>(i)];
    if (o >= 0) {
      PDFWriteLine("%010lld 00000 n ", static_cast<long long>(o));
    } else {
      // A number that was reserved but never begun is listed as free.
      PDFWriteLine("0000000000 65535 f ");
    }
  }
  PDFWriteLine("trailer << ");
  PDFWriteLine("/Size %ld ", static_cast<long>(gPdw.objects + 1));
  PDFWriteLine("/Root %ld 0 R ", static_cast<long>(root));
  if (info != 0) PDFWriteLine("/Info %ld 0 R ", static_cast<long>(info));
  PDFWriteLine("/ID [ <%s> <%s> ]", id, id);
  PDFWriteLine(" >> ");
  PDFWriteLine("startxref");
  PDFWriteLine("%lld", static_cast<long long>(table));
  PDFWriteLine("%%%%EOF");
}

namespace {

// The document finished in memory and the spill: what the ends below hand on.
void PdwFinish() {
  // The order matters: pending resources are written while their lists are there, placeholders are
  // filled while offsets can still shift, and the cross-reference table comes after the last
  // object.
  PDFFlushResources();
  const int32_t info = PDFWriteInfo();
  const int64_t treeAt = PDFDocumentSize();
  const int32_t tree = PDFBeginObject();
  PDFWriteLine("<< /Type /Pages ");
  PDFWriteLine("/Count %ld ", static_cast<long>(gPdw.pages.size()));
  PDFWriteFragment("/Kids [");
  for (int32_t p : gPdw.pages) PDFWriteFragment("%ld 0 R ", static_cast<long>(p));
  PDFWriteLine("] ");
  PDFWriteLine("/Resources << /ProcSet [/PDF /Text /ImageC /ImageI /ImageB ] ");
  PDFWriteLine("$FONTDICT$ ");
  PDFWriteLine("$XOBJECTS$ ");
  PDFWriteLine(" >> ");
  PDFWriteLine(" >> ");
  PDFEndObject();
  PDFReplaceInOutput(kPdwParent, std::to_string(tree), 0);
  // Filling the parent placeholders has moved the tree object, so its start is read again.
  // Searching from there keeps earlier page data out of the next two replacements. Both can use
  // the same start, since their placeholders lie behind it.
  const int64_t treeNow = gPdw.offsets[static_cast<size_t>(tree)] >= 0 ? gPdw.offsets[static_cast<size_t>(tree)] : treeAt;
  PDFWriteResourceDict(gPdw.fonts, "Font", "$FONTDICT$", true, static_cast<size_t>(treeNow));
  PDFWriteResourceDict(gPdw.imageList, "XObject", "$XOBJECTS$", false, static_cast<size_t>(treeNow));
  const int32_t root = PDFBeginObject();
  PDFWriteLine("<< /Type /Catalog ");
  PDFWriteLine("/Pages %ld 0 R >> ", static_cast<long>(tree));
  PDFEndObject();
  PDFRebuildXRef(root, info);
  PDFWriteLine("%% SvgToPdf converter -vers %s - compiled %s %s ", kPdwVersion, __DATE__, __TIME__);
  PDFWriteLine("%% %s", "Tessaro vector export");
  PDFWriteLine("%% %s", gPdw.ident.c_str());
}

}  // namespace

int64_t PDFDocumentSize() { return gPdw.spilled + gPdw.spillGrowth + static_cast<int64_t>(gPdw.out.size()); }

void PDFDropDocument() { PdwReset(); }

Handle PDFEndDocument() {
  PdwFinish();
  const int64_t size = PDFDocumentSize();
  // A handle's size is a 32-bit signed number, so a larger document gives null; the document is
  // dropped in that case too.
  Handle h = size <= INT32_MAX ? IxelNewHandle(static_cast<int32_t>(size), FourCC("data")) : nullptr;
  int64_t at = 0;
  // The pieces must add up to exactly the size computed beforehand. One that would run past the
  // handle is refused, and a shortfall fails the last test.
  const bool ok = h != nullptr && PdwCompose([&](const char* bytes, size_t n) {
    if (at + static_cast<int64_t>(n) > size) return false;
    if (n > 0) memcpy(*h + at, bytes, n);
    at += static_cast<int64_t>(n);
    return true;
  }) && at == size;
  if (!ok && h != nullptr) h = IxelDisposeHandle(h);
  PdwReset();
  return h;
}

int16_t PDFEndDocumentToFile(FILE* f) {
  PdwFinish();
  // f stays open and belongs to the caller. Bytes may still be in its buffer, so a late write
  // error shows only when the caller flushes or closes it.
  const bool ok = f != nullptr && PdwCompose([&](const char* bytes, size_t n) { return std::fwrite(bytes, 1, n, f) == n; });
  PdwReset();
  return ok ? 1 : 0;
}

void PDFListAdd(PDFList* list, const std::string& name, const std::string& value, int32_t number, int32_t extra) {
  // The name is the key: a known record is updated in place and keeps its map, a new one goes to
  // the end. Adding may move the records in memory, so pointers from earlier finds must not be
  // kept across this call.
  PDFRecord* r = PDFListFind(list, name);
  if (r == nullptr) {
    list->emplace_back();
    r = &list->back();
    r->name = name;
  }
  r->value = value;
  r->number = number;
  r->extra = extra;
}

PDFRecord* PDFListFind(PDFList* list, const std::string& name) {
  for (PDFRecord& r : *list)
    if (r.name == name) return &r;
  return nullptr;
}

// Values need not be unique; the first match in list order is returned, or null.
PDFRecord* PDFListFindValue(PDFList* list, const std::string& value) {
  for (PDFRecord& r : *list)
    if (r.value == value) return &r;
  return nullptr;
}

void PDFListSort(PDFList* list) {
  // Names compare byte by byte, so "F10" comes before "F2". Records change places, and pointers
  // held from before then refer to other entries.
  std::stable_sort(list->begin(), list->end(), [](const PDFRecord& a, const PDFRecord& b) { return a.name < b.name; });
}

int32_t PDFListCount(const PDFList* list) { return list != nullptr ? static_cast<int32_t>(list->size()) : 0; }
