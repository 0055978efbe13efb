/*
 * Builds an SVG text in two streams: definitions gather in `defs`, drawing markup in `out`, and
 * the finish puts the definitions in front of the body. Opening attaches the caller's handle and
 * resets the state, pages are then played through the drawing callbacks, and the finish closes the
 * tags, joins the streams and trims the handle. A body that reaches the memory limit moves to a
 * file and is read back at the end. One global state carries the work between calls, so two
 * documents cannot be written at the same time.
 */
#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "formats/fonts/SVGFonts.h"
#include "formats/vector/SVGWriter.h"
#include "formats/vector/SVGWriterState.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {

// The -1 values stand for "none": no current font number, and no body that was told whole.
SVGWriterState InitialState() {
  SVGWriterState s{};
  s.fontsFolderId = -1;
  s.currentFontNumber = -1;
  s.textSize = 12;
  s.opacity = 1;
  s.backColor = 0xFFFFFF;
  s.penWidth = s.penSizeH = s.penSizeV = 1;
  s.bodyInMemory = kSVGBodyInMemory;
  s.lastToldBytes = -1;
  return s;
}

SVGWriterState gSVG = InitialState();

// The body's file closed and deleted.
void DropBodyFile(SVGWriterState& s) {
  if (s.bodyFile != nullptr) std::fclose(s.bodyFile);
  if (!s.bodyPath.empty()) DeleteFileByPath(s.bodyPath.c_str());
  s.bodyFile = nullptr;
  s.bodyPath.clear();
  s.bodyBytes = 0;
  s.bodyFailed = false;
}

// The definitions' handle and the body's file are released before the state is overwritten, since
// the overwrite would lose the only references to them. The handle in `out` came from the caller
// and is not freed here.
void ResetSVGWriter() {
  SVGBufferDispose(&gSVG.defs);
  DropBodyFile(gSVG);
  gSVG = InitialState();
}

[[maybe_unused]] const bool kSVGWriterReset = RegisterStateReset(StateLayer::kUpper, ResetSVGWriter);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Goes in front of whatever `defs` already holds, so it can be called at the start, when the size
// is known, or after the last page, when the width has been summed up. It must run before
// SVGFinishDocument, which joins and disposes `defs`.
void AppendHeader(int32_t w, int32_t h) {
  SVGWriterState& s = SVGState();
  char b[400];
  const int n = std::snprintf(b, sizeof b,
                              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<svg xml:space=\"preserve\" "
                              "xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                              "version=\"1.1\" width=\"%ld\" height=\"%ld\" viewBox=\"0,0,%ld,%ld\">\n",
                              static_cast<long>(w), static_cast<long>(h), static_cast<long>(w), static_cast<long>(h));
  SVGBufferPrepend(&s.defs, b, n);
  SVGBufferAppend(&s.defs, "\r\n", 2);
}

void AttachOut(Handle out) {
  SVGWriterState& s = SVGState();
  SVGBufferAttach(&s.out, out);
}

int32_t Truncated(float v) { return static_cast<int32_t>(v); }

}  // namespace

SVGWriterState& SVGState() { return gSVG; }

void SVGTrimNumbers(std::string* text) {
  std::string& t = *text;
  if (t.size() < 2 || (t[0] == '<' && t[1] == '?')) return;
  // Written in place: the kept text t[0, w) never passes the read position.
  size_t w = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (i > 0 && !IsDigit(c) && c != '.') {
      while (w > 0 && (t[w - 1] == '0' || t[w - 1] == '.')) {
        if (t[w - 1] != '.') {
          // Walks back over the digits to see whether a point stands before them. In "100 " there
          // is none, so the zeros are part of the value and stay; the same check keeps a colour
          // such as "#000000".
          size_t j = w - 1;
          while (j > 0 && IsDigit(t[j - 1])) --j;
          if (j == 0 || t[j - 1] != '.') break;
        }
        --w;
      }
    }
    t[w++] = c;
  }
  t.resize(w);
}

namespace {

// The conversions of the writer's formats appended to out: %d %i %u %x %X %c %s %% with an
// optional '0' or '-' flag, a width and the l, ll, h, z lengths, and %.Nf without width. False at
// any other conversion (the caller then formats with vsnprintf from its copy of the arguments).
bool FormatFast(std::string* out, const char* f, va_list a) {
  char b[400];
  for (; *f != 0; ++f) {
    // Plain text up to the next '%' is copied in one piece; f stops on its last character because
    // the loop itself steps on.
    if (*f != '%') {
      const char* run = f;
      while (f[1] != 0 && f[1] != '%') ++f;
      out->append(run, static_cast<size_t>(f - run + 1));
      continue;
    }
    ++f;
    bool zero = false, left = false;
    // A zero is a flag only before the width. For "%06lX" this loop takes the 0, the next one
    // reads 6 as the width, and 255 comes out as "0000FF".
    for (; *f == '0' || *f == '-'; ++f) (*f == '0' ? zero : left) = true;
    int width = 0, precision = -1;
    for (; *f >= '0' && *f <= '9'; ++f) width = width * 10 + (*f - '0');
    if (*f == '.') {
      precision = 0;
      for (++f; *f >= '0' && *f <= '9'; ++f) precision = precision * 10 + (*f - '0');
    }
    int longs = 0;
    bool size = false;
    for (; *f == 'l' || *f == 'h' || *f == 'z'; ++f) {
      if (*f == 'l') ++longs;
      if (*f == 'z') size = true;
    }
    const char c = *f;
    std::to_chars_result r{b, std::errc{}};
    switch (c) {
      case '%': out->push_back('%'); continue;
      case 'f': {
        if (width != 0 || zero || left || longs != 0 || size) return false;
        // to_chars writes '.' as the decimal point whatever the locale is, which both SVG and the
        // zero trimming need. Without a precision it uses 6 digits, as printf does.
        r = std::to_chars(b, b + sizeof b, va_arg(a, double), std::chars_format::fixed, precision < 0 ? 6 : precision);
        break;
      }
      case 's': {
        if (width != 0 || precision >= 0) return false;
        const char* t = va_arg(a, const char*);
        out->append(t != nullptr ? t : "(null)");
        continue;
      }
      case 'c': {
        if (width != 0) return false;
        out->push_back(static_cast<char>(va_arg(a, int)));
        continue;
      }
      case 'd': case 'i': case 'u': case 'x': case 'X': {
        if (precision >= 0) return false;
        const bool sign = c == 'd' || c == 'i';
        const int base = c == 'x' || c == 'X' ? 16 : 10;
        if (size) {
          r = std::to_chars(b, b + sizeof b, va_arg(a, size_t), base);
        } else if (longs >= 2) {
          const long long v = va_arg(a, long long);
          r = sign ? std::to_chars(b, b + sizeof b, v, base)
                   : std::to_chars(b, b + sizeof b, static_cast<unsigned long long>(v), base);
        } else if (longs == 1) {
          const long v = va_arg(a, long);
          r = sign ? std::to_chars(b, b + sizeof b, v, base)
                   : std::to_chars(b, b + sizeof b, static_cast<unsigned long>(v), base);
        } else {
          const int v = va_arg(a, int);
          r = sign ? std::to_chars(b, b + sizeof b, v, base)
                   : std::to_chars(b, b + sizeof b, static_cast<unsigned>(v), base);
        }
        // to_chars writes hexadecimal digits in lower case, so %X raises them afterwards.
        if (c == 'X')
          for (char* p = b; p < r.ptr; ++p)
            if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 'a' + 'A');
        break;
      }
      // A format that ends in a lone '%' comes here too, with c equal to 0, and so returns before
      // the loop can step past the terminator.
      default: return false;
    }
    // A number too long for b, for instance from a very large precision, is left to vsnprintf.
    if (r.ec != std::errc{}) return false;
    const auto n = static_cast<int>(r.ptr - b);
    const int pad = width > n ? width - n : 0;
    if (left) {
      out->append(b, static_cast<size_t>(n));
      out->append(static_cast<size_t>(pad), ' ');
    } else if (zero) {
      // Zeros go after the sign.
      const bool minus = n > 0 && b[0] == '-';
      if (minus) out->push_back('-');
      out->append(static_cast<size_t>(pad), '0');
      out->append(b + (minus ? 1 : 0), static_cast<size_t>(n - (minus ? 1 : 0)));
    } else {
      out->append(static_cast<size_t>(pad), ' ');
      out->append(b, static_cast<size_t>(n));
    }
  }
  return true;
}

}  // namespace

// The result is a reference to one shared string that the next call overwrites, so use or copy it
// before formatting again. For the same reason an argument must not point into an earlier result:
// the string is cleared before the arguments are read.
const std::string& SVGFormat(const char* format, ...) {
  std::string& t = SVGState().text;
  va_list a;
  va_start(a, format);
  va_list b, c;
  // Reading arguments uses up a va_list, so each of the three possible passes has its own: the
  // fast one, the try into the small buffer, and the second run for long text.
  va_copy(b, a);
  va_copy(c, a);
  t.clear();
  const bool fast = FormatFast(&t, format, a);
  va_end(a);
  if (!fast) {
    char small[512];
    const int n = std::vsnprintf(small, sizeof small, format, b);
    if (n < 0) {
      t.clear();
    } else if (static_cast<size_t>(n) < sizeof small) {
      t.assign(small, static_cast<size_t>(n));
    } else {
      // vsnprintf reports the length without the closing zero. A text of 600 characters does not
      // fit in 512, so the string is made 601 long, filled, and cut back to 600.
      t.resize(static_cast<size_t>(n) + 1);
      std::vsnprintf(t.data(), t.size(), format, c);
      t.resize(static_cast<size_t>(n));
    }
  }
  va_end(b);
  va_end(c);
  SVGTrimNumbers(&t);
  return t;
}

namespace {

// The body's bytes not told yet, to the listener.
void TellBody(SVGWriterState& s) {
  // toldFrom is an offset into the part of the body now in memory, while toldBytes counts over the
  // whole document. With 300 bytes filled and 200 told, the listener gets 100 bytes from offset
  // 200. The pointer it receives is good during the call; later output may move or reuse the
  // block.
  if (!s.tellingBody || s.out.handle == nullptr || s.out.used <= s.toldFrom) return;
  s.bodyListener(*s.out.handle + s.toldFrom, s.out.used - s.toldFrom, s.bodyListenerContext);
  s.toldBytes += s.out.used - s.toldFrom;
  s.toldFrom = s.out.used;
}

// The body in memory moved to the end of the body's file (made at the first move).
void SpillBody(SVGWriterState& s) {
  if (s.bodyFailed || s.out.handle == nullptr || s.out.used == 0) return;
  // Telling comes before the move, because afterwards the memory counts as empty and these bytes
  // could no longer be told.
  TellBody(s);
  if (s.bodyFile == nullptr) {
    char path[2048];
    s.bodyFile = CreateSVGFontFolderFile("svgbody.svg", path, sizeof path);
    if (s.bodyFile == nullptr) {
      s.bodyFailed = true;  // the body stays in memory
      return;
    }
    s.bodyPath = path;
  }
  const auto n = static_cast<size_t>(s.out.used);
  // After a short write the bytes stay in memory and bodyFailed stops further moves. The file is
  // still open then, so the finish goes through JoinBodyFile, which empties the handle. If the
  // file could not be created at all, the document is finished from memory instead.
  if (std::fwrite(*s.out.handle, 1, n, s.bodyFile) != n) {
    s.bodyFailed = true;
    return;
  }
  s.bodyBytes += s.out.used;
  s.out.used = 0;
  // The offset has to go back to 0 together with `used`, or the next bytes written would count as
  // told already.
  s.toldFrom = 0;
}

// Checked after the append, so the memory in use can pass the limit by the length of one text.
void AfterOut(SVGWriterState& s) {
  if (s.out.used >= s.bodyInMemory && !s.bodyFailed) SpillBody(s);
}

// The definitions and the body's file into the handle, sized once; false (the handle emptied)
// when the file does not read back whole.
bool JoinBodyFile(SVGWriterState& s) {
  // The rest of the body goes to the file first, so the file holds the body whole and the handle's
  // block is free for the result. The caller must have seen that the body's file is open.
  SpillBody(s);
  Handle h = s.out.handle;
  const int64_t total = static_cast<int64_t>(s.defs.used) + s.bodyBytes;
  bool ok = !s.bodyFailed && std::fflush(s.bodyFile) == 0 && total <= INT32_MAX;
  if (ok) {
    IxelSetHandleSize(h, static_cast<int32_t>(total));
    ok = IxelGetHandleSize(h) == total;
  }
  if (ok) {
    // Definitions first, the body right behind them: with 1000 bytes of definitions and 5000000 of
    // body the handle gets 5001000 bytes, and the file is read in at offset 1000.
    std::memcpy(*h, SVGBufferData(&s.defs), static_cast<size_t>(s.defs.used));
    // The writing stream is closed before the same file is opened for reading.
    std::fclose(s.bodyFile);
    s.bodyFile = nullptr;
    FILE* in = OpenFileByPath(s.bodyPath.c_str(), "rb");
    const auto n = static_cast<size_t>(s.bodyBytes);
    ok = in != nullptr && std::fread(*h + s.defs.used, 1, n, in) == n;
    if (in != nullptr) std::fclose(in);
  }
  if (!ok) IxelSetHandleSize(h, 0);
  s.out.used = ok ? static_cast<int32_t>(total) : 0;
  // The size is asked for again, as the handle may have been emptied just above. DropBodyFile then
  // deletes the file, and closes it if a failure came before the close.
  s.out.size = IxelGetHandleSize(h);
  DropBodyFile(s);
  return ok;
}

}  // namespace

void SVGOut(const std::string& text) {
  SVGWriterState& s = SVGState();
  SVGBufferAppend(&s.out, text.data(), static_cast<int32_t>(text.size()));
  AfterOut(s);
}
void SVGOutText(const char* text) {
  SVGWriterState& s = SVGState();
  SVGBufferAppendText(&s.out, text);
  AfterOut(s);
}

void SVGAppendDefsLine(const std::string& text) {
  SVGWriterState& s = SVGState();
  SVGBufferAppend(&s.defs, text.data(), static_cast<int32_t>(text.size()));
  SVGBufferAppendByte(&s.defs, '\r');
}

// Adds to `out` without clearing it. Control characters other than tab, line feed and carriage
// return are dropped, as XML 1.0 does not allow them; bytes from 0x80 up pass unchanged, so UTF-8
// sequences survive.
void SVGEscapeXML(const char* text, int32_t n, std::string* out) {
  for (int32_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '&': *out += "&amp;"; break;
      case '<': *out += "&lt;"; break;
      case '>': *out += "&gt;"; break;
      case '"': *out += "&quot;"; break;
      case '\'': *out += "&apos;"; break;
      default:
        if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') out->push_back(static_cast<char>(c));
    }
  }
}

// A key below 0x10000 is written as one hexadecimal number, a larger one as its high part in
// decimal and its low part in hexadecimal. After the document's prefix, 0x2041 gives "2041" and
// 0x20041 gives "2-41".
std::string SVGFontId(int32_t key) {
  char b[40];
  if (key >= 0 && key < 0x10000)
    std::snprintf(b, sizeof b, "%X", static_cast<unsigned>(key));
  else
    std::snprintf(b, sizeof b, "%d-%X", static_cast<int>(key >> 16), static_cast<unsigned>(key & 0xFFFF));
  return SVGState().idPrefix + std::string(b);
}

void SVGResetDocument() {
  SVGWriterState& s = SVGState();
  // What a document left unfinished made goes.
  SVGDropDocumentFonts();
  DropBodyFile(s);
  s.clipOpen = false;
  s.clipCache.clear();
  // XML name characters, and no '.' that the number trimming could take for a decimal point;
  // no '-' either, which before the closing '-' would put "--" into the font list comments.
  static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz__";
  const uint32_t a = static_cast<uint32_t>(Random()) ^ TickCount();
  const auto low = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(Random())));
  const uint32_t v = ((a << 16) | low) ^ TickCount();
  // Takes six bits of v for each character, at shifts 0, 5, 10, 15 and 20. The alphabet has 64
  // characters, so the index is always in range.
  for (int k = 0; k < 5; ++k) s.idPrefix[k] = kAlphabet[(v >> (5 * k)) & 63];
  s.idPrefix[5] = '-';
  s.idPrefix[6] = 0;
  s.gradient = SVGGradient{};
  s.gradientCache.clear();
  s.penSizeV = s.penSizeH = s.penWidth = 1;
  s.foreColor = 0;
  s.backColor = 0xFFFFFF;
  SVGBufferDispose(&s.defs);
  // This element stays open while pages add clips and gradients to it; SVGFinishDocument closes
  // it.
  if (SVGBufferNew(&s.defs, 100006)) SVGBufferAppend(&s.defs, "<defs>\r", 7);
}

// Puts the drawing state back to its defaults, so a page takes no colour, pen or font from the one
// before. The clip and gradient caches are kept, since their definitions serve the whole document.
// `frame` holds left, top, right, bottom.
void SVGPlayPage(Handle picture, const float frame[4]) {
  SVGWriterState& s = SVGState();
  s.face = 0;
  s.rotation = 0;
  s.textSize = 12;
  s.clipOpen = false;
  s.opacity = 1;
  s.backColor = 0xFFFFFF;
  s.foreColor = 0;
  s.penWidth = 1;
  s.penSizeH = s.penSizeV = 0;
  s.textX = s.textY = 0;
  s.currentFontNumber = -1;
  s.fontFamily.clear();
  s.gradient = SVGGradient{};
  std::vector<SVGPageFont> fonts;
  // Points at a local vector, so it must be null again before this function returns.
  s.pageFonts = &fonts;
  s.pageRect = RectF{frame[0], frame[1], frame[2], frame[3]};

  SVGOut(SVGFormat("<!-- %s %ld %ld %ld %ld -->\r\n", "VorlanePageStart", static_cast<long>(Truncated(frame[0])),
                   static_cast<long>(Truncated(frame[1])), static_cast<long>(Truncated(frame[2])),
                   static_cast<long>(Truncated(frame[3]))));
  if (picture != nullptr) {
    PictCallbacks cb{};
    cb.line = SVGLineCallback;
    cb.clip = SVGClipCallback;
    cb.shape = SVGShapeCallback;
    cb.text = SVGTextCallback;
    cb.pixels = SVGImageCallback;
    // The player keeps its pen and colours in a port: a scratch one when none is current.
    PortRecord* scratch = CurrentPort() == nullptr ? NewOffscreenPort(1, 1, 32, 1) : nullptr;
    GrafPtr saved = nullptr;
    if (scratch != nullptr) {
      GetPort(&saved);
      SetPort(scratch);
    }
    IxelPlayPicture(picture, &s.pageRect, &fonts, &cb, 0);
    if (scratch != nullptr) {
      // The earlier port becomes current again before the scratch one is disposed, so the current
      // port is never one that is gone.
      SetPort(saved);
      DisposeOffscreenPort(scratch);
    }
  }
  // A clip leaves its group open for the drawing that follows it, so the last group of a page has
  // to be closed here.
  if (s.clipOpen) {
    SVGOutText("</g>\r\n");
    s.clipOpen = false;
  }
  SVGOut(SVGFormat("<!-- %s -->\r\n", "VorlanePageEnd"));
  s.pageFonts = nullptr;
  TellBody(s);
}

void SVGFinishDocument() {
  SVGWriterState& s = SVGState();
  SVGAppendDefsLine("<!-- Font list -->");
  for (size_t n = 0; n < s.fontTable.size(); ++n) {
    const SVGFontRecord& f = s.fontTable[n];
    // Names and paths come from files: no "--" may end the comment early.
    std::string name, path;
    SVGEscapeXML(f.name.data(), static_cast<int32_t>(f.name.size()), &name);
    SVGEscapeXML(f.filePath.data(), static_cast<int32_t>(f.filePath.size()), &path);
    // The search goes on from the place of the change, so "----" becomes "-_-_".
    for (std::string* t : {&name, &path})
      for (size_t at = t->find("--"); at != std::string::npos; at = t->find("--", at)) t->replace(at, 2, "-_");
    const std::string head = "<!-- Font " + std::to_string(n) + " ID " + SVGFontId(f.key) + " : ";
    char tail[200];
    std::snprintf(tail, sizeof tail, " Flags %d-%d-%d Charcode %x - %x Data size %d -->", f.inUse, f.failed, f.loaded,
                  static_cast<unsigned>(f.firstCode), static_cast<unsigned>(f.lastCode),
                  static_cast<int>(f.data.size()));
    SVGAppendDefsLine(head + name + " Face " + std::to_string(f.face) + " File " + path + tail);
  }
  // Outlines gathered while the pages were played become paths with ids made of the font id and
  // the code: key 0x2041 with code 0x41 gives the prefix followed by "2041-41".
  for (SVGGlyphRecord& g : s.glyphTable) {
    if (!g.hasOutline) continue;
    std::string d;
    SVGEscapeXML(g.outline.data(), static_cast<int32_t>(g.outline.size()), &d);
    char code[16];
    std::snprintf(code, sizeof code, "-%X", static_cast<unsigned>(g.code));
    SVGAppendDefsLine("<path id=\"" + SVGFontId(g.fontKey) + code + "\" d=\"" + d +
                "\"  stroke-linecap=\"round\" stroke-linejoin=\"round\"/>");
  }
  s.glyphTable.clear();
  s.glyphTable.shrink_to_fit();
  s.glyphIndex.clear();
  SVGAppendDefsLine("</defs>");
  if (s.clipOpen) {
    SVGOutText("</g>\r\n");
    s.clipOpen = false;
  }
  SVGOutText("</svg>\r\n");
  // The closing tag belongs to the body, so the last telling comes after it. The header and
  // definitions are not told.
  TellBody(s);
  const bool toldWhole = s.tellingBody;
  s.tellingBody = false;
  if (s.bodyFile != nullptr)
    JoinBodyFile(s);
  else
    SVGBufferPrepend(&s.out, SVGBufferData(&s.defs), s.defs.used);
  SVGBufferDispose(&s.defs);
  s.clipCache.clear();
  s.gradientCache.clear();
  SVGDropDocumentFonts();
  // The returned handle is the one the caller attached and still holds, so it is not needed here;
  // the call trims it to the filled bytes.
  SVGBufferFinish(&s.out);
  s.lastToldBytes = toldWhole ? s.toldBytes : -1;
}

void IxelSVGBeginDocument(Handle out) {
  SVGWriterState& s = SVGState();
  AttachOut(out);
  std::memset(s.firstPage, 0, sizeof s.firstPage);
  std::memset(s.pageFrame, 0, sizeof s.pageFrame);
  SVGResetDocument();
  s.tellingBody = s.bodyListener != nullptr;
  s.toldBytes = 0;
  // Bytes that were in the handle before the document began are not told.
  s.toldFrom = s.out.used;
  s.lastToldBytes = -1;
}

// Takes effect at the next IxelSVGBeginDocument. A change in the middle of a document stops the
// telling, and that document then reports -1.
void IxelSVGListenBody(SVGBodyListener listener, void* context) {
  SVGWriterState& s = SVGState();
  s.bodyListener = listener;
  s.bodyListenerContext = context;
  s.tellingBody = false;
}

int64_t IxelSVGToldBody() { return SVGState().lastToldBytes; }

int16_t IxelSVGAddPage(Handle picture, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  SVGWriterState& s = SVGState();
  float frame[4] = {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                    static_cast<float>(bottom)};
  // firstPage and pageFrame are kept as top, left, bottom, right, so index 3 is the right edge;
  // the zero set at the beginning marks that no page has come yet.
  if (s.firstPage[3] == 0) {
    const float first[4] = {frame[1], frame[0], frame[3], frame[2]};
    std::memcpy(s.firstPage, first, sizeof first);
    std::memcpy(s.pageFrame, first, sizeof first);
  } else {
    // Pages stand side by side. With two pages of 0, 0, 600, 800 the second is played at left 600
    // and right 1200, and 1200 becomes the start for a third.
    frame[0] += s.pageFrame[3];
    frame[2] += s.pageFrame[3];
  }
  SVGPlayPage(picture, frame);
  s.pageFrame[3] = frame[2];
  return 1;
}

void IxelSVGEndDocument() {
  SVGWriterState& s = SVGState();
  // The width runs from the first page's left edge to the last page's right edge; the height is
  // that of the first page. Two pages of 600 by 800 give 1200 by 800.
  AppendHeader(Truncated(s.pageFrame[3] - s.firstPage[1]), Truncated(s.firstPage[2] - s.firstPage[0]));
  SVGFinishDocument();
}

int16_t IxelPictureToSVG(Handle picture, const Rect* rect, Handle out) {
  AttachOut(out);
  SVGResetDocument();
  // The size is known from `rect`, so the header can be written before the page is played.
  AppendHeader(rect->right - rect->left, rect->bottom - rect->top);
  const float frame[4] = {static_cast<float>(rect->left), static_cast<float>(rect->top),
                          static_cast<float>(rect->right), static_cast<float>(rect->bottom)};
  SVGPlayPage(picture, frame);
  SVGFinishDocument();
  return 1;
}
