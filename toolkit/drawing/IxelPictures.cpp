/*
 * Builds pictures for the current port and reads facts back from finished ones. StartPicture
 * chooses the form: a text log without a port, a float picture when classic drawing is off,
 * otherwise a native little-endian opcode stream. In the native form the drawing helpers go
 * through RecordPictOp to Record, which drops repeated state, and then to Append, which writes at
 * the running byte count kept at offset 10. The port carries the shared state: picSave, pictState
 * and pictOverflow. EndPictureRecording has to run before the handle is read as a native picture,
 * because it replaces that count with the version mark IsNativePicture looks for.
 */
#include "toolkit/drawing/IxelPictures.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/images/IxelSvgPictures.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"

namespace {
// ---- The text picture of float ports ----------------------------------------------
PicHandle gTextPicture = nullptr;
// The text of a text picture starts at this offset. The size word stays zero from the cleared
// allocation; the frame fills bytes 2 to 9.
constexpr int32_t kTextHeader = 10;  // size word and frame, big-endian

// Going through uint16_t keeps the shift free of sign bits: -2 is stored as FF FE.
void PutBE16(unsigned char* p, int16_t v) {
  p[0] = static_cast<unsigned char>(static_cast<uint16_t>(v) >> 8);
  p[1] = static_cast<unsigned char>(v);
}

int16_t BE16(const unsigned char* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }
int16_t LE16(const unsigned char* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
int32_t LE32(const unsigned char* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
// Takes an int32_t and keeps its low 16 bits, so unsigned values up to 65535, such as colour
// components, pass through it unchanged.
void PutLE16(unsigned char* p, int32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void PutLE32(unsigned char* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}

// Installed as the draw log recorder while a text picture is open. It appends the line's
// characters without the terminating zero, so the text has no separators beyond what the lines
// themselves contain.
void RecordTextLine(const char* line) {
  if (gTextPicture == nullptr) return;
  IxelPtrAndHand(line, gTextPicture, static_cast<int32_t>(std::strlen(line)));
}

// One text picture can be open at a time: a second start returns null and leaves the first
// running. The handle goes to the caller, while gTextPicture keeps a reference for the recorder
// until EndTextPicture.
PicHandle StartTextPicture(const Rect* frame) {
  if (gTextPicture != nullptr) return nullptr;
  PicHandle p = IxelNewHandleClear(kTextHeader, FourCC("PICT"));
  if (p == nullptr) return nullptr;
  auto* b = reinterpret_cast<unsigned char*>(*p);
  PutBE16(b + 2, frame->top);
  PutBE16(b + 4, frame->left);
  PutBE16(b + 6, frame->bottom);
  PutBE16(b + 8, frame->right);
  gTextPicture = p;
  SetDrawLogRecorder(RecordTextLine);
  return p;
}

// Forgets the handle without disposing it; the caller still owns the picture. Both steps are
// needed to detach the recorder from it.
void EndTextPicture() {
  gTextPicture = nullptr;
  SetDrawLogRecorder(nullptr);
}

// ---- The classic recorder -----------------------------------------------------------
constexpr int32_t kHeaderBytes = 42;
// Slack added at each growth, so that the handle is not resized for every opcode.
// EndPictureRecording trims what is left.
constexpr int32_t kGrowth = 10000;

// Recorded-state flags of the port (pictState).
enum : int32_t {
  // A set bit means the matching state opcode has been written to the open picture, so that a
  // repeat may be skipped. StartPicture clears them all, which makes the first setting of each
  // state go out even when the port already holds it.
  kRecFore = 1 << 0,
  kRecBack = 1 << 1,
  kRecPenMode = 1 << 2,
  kRecPenSize = 1 << 3,
  kRecPenPat = 1 << 4,
  kRecBackPat = 1 << 5,
  kRecFont = 1 << 6,
  kRecSize = 1 << 7,
  kRecFace = 1 << 8,
  kRecMode = 1 << 9,
  kRecSpaceExtra = 1 << 10,
  kRecEditState = 1 << 11,
  // Unlike the others, this bit marks a pen move still waiting to be written; the next line opcode
  // writes it and clears it.
  kRecPenMove = 1 << 12,
};

// True when the state opcode repeats what the port holds and was written last.
bool RepeatsState(PortRecord* p, int16_t op, const unsigned char* d, uint32_t len) {
  int32_t flag = 0;
  bool same = false;
  switch (op) {
    case 0x02: flag = kRecBackPat; same = len >= 8 && std::memcmp(d, p->bkPat, 8) == 0; break;
    case 0x03: flag = kRecFont; same = len >= 2 && LE16(d) == p->txFont; break;
    case 0x04: flag = kRecFace; same = len >= 1 && d[0] == p->txFace; break;
    case 0x05: flag = kRecMode; same = len >= 2 && LE16(d) == p->txMode; break;
    case 0x06: flag = kRecSpaceExtra; same = len >= 4 && LE32(d) == p->spExtra; break;
    case 0x07:
      flag = kRecPenSize;
      same = len >= 4 && LE16(d) == p->pnSize.v && LE16(d + 2) == p->pnSize.h;
      break;
    case 0x08: flag = kRecPenMode; same = len >= 2 && LE16(d) == p->pnMode; break;
    case 0x09: flag = kRecPenPat; same = len >= 8 && std::memcmp(d, p->pnPat, 8) == 0; break;
    // The operand is a whole number, so a fractional txSize such as 12.5 never matches and the
    // size is written each time.
    case 0x0D: flag = kRecSize; same = len >= 2 && static_cast<float>(LE16(d)) == p->txSize; break;
    case 0x0E: flag = kRecFore; same = len >= 4 && LE32(d) == p->fgColor; break;
    case 0x0F: flag = kRecBack; same = len >= 4 && LE32(d) == p->bkColor; break;
    case 0x1C: flag = kRecEditState; same = len >= 2 && static_cast<uint16_t>(LE16(d)) == p->txEditState; break;
    default: return false;
  }
  if ((p->pictState & flag) && same) return true;
  p->pictState |= flag;
  return false;
}

// Appends the opcode (or raw bytes for opcode 0) at the used-byte count.
void Append(PortRecord* p, int16_t op, const void* data, uint32_t len) {
  Handle pic = p->picSave;
  // A picture reference too short to hold the byte count: nothing goes in.
  if (IxelGetHandleSize(pic) < 14) {
    p->pictOverflow = 1;
    return;
  }
  auto* head = reinterpret_cast<unsigned char*>(*pic);
  int64_t used = LE32(head + 10);
  int64_t at = used;
  int64_t next;
  const bool pad = op != 0 && (used & 1) != 0;
  if (op != 0) {
    if (pad) ++used;
    at = used;
    next = used + 2 + len;
  } else {
    next = used + len;
  }
  // A picture's byte count lives in 32 bits; beyond that it overflows like a failed growth.
  if (next > INT32_MAX - kGrowth) {
    p->pictOverflow = 1;
    return;
  }
  // The count moves before the handle grows, so after a failed growth it runs past the data. That
  // holds only because pictOverflow then stops RecordPictOp, and EndPictureRecording resets the
  // count before writing again.
  PutLE32(head + 10, static_cast<int32_t>(next));
  if (IxelGetHandleSize(pic) < next) {
    ClearMemError();
    // For the first opcode of a picture, 0x1B with 6 bytes, the count goes from 42 to 50 and the
    // handle from 42 to 10050.
    IxelSetHandleSize(pic, static_cast<int32_t>(next + kGrowth));
    if (MemError() != 0 || IxelGetHandleSize(pic) < next) {
      p->pictOverflow = 1;
      return;
    }
  }
  // The address is taken from the handle again, since resizing may have moved the block.
  auto* out = reinterpret_cast<unsigned char*>(*pic) + at;
  if (pad) out[-1] = 0;  // the alignment byte, not what the grown handle held
  if (op != 0) {
    out[0] = 0;
    out[1] = static_cast<unsigned char>(op);
    out += 2;
  }
  if (len > 0) std::memcpy(out, data, len);
}

// Does not look at classicDrawing, although picSave may also hold a float picture. Callers have to
// make sure the open picture is a classic one, as the helpers at the end do through
// IsRecordingClassicPicture.
void Record(int16_t op, const void* data, uint32_t len, bool checkOverflow) {
  PortRecord* p = CurrentPort();
  if (p == nullptr || p->picSave == nullptr) return;
  if (checkOverflow && p->pictOverflow) return;
  ClearMemError();
  const auto* d = static_cast<const unsigned char*>(data);
  if (RepeatsState(p, op, d, len)) return;
  switch (op) {
    // A full RGB colour replaces the one set by 0x0E or 0x0F. Clearing the flag lets the next such
    // opcode through, even if its value equals the one the port holds.
    case 0x1A: p->pictState &= ~kRecFore; break;
    case 0x1B: p->pictState &= ~kRecBack; break;
    // Writes nothing yet: several moves in a row cost no bytes, and only the last position before
    // a line matters.
    case kPictPenMove: p->pictState |= kRecPenMove; return;
    case 0x21:
    case 0x23:
      // After a move, the line needs its starting point: 0x21 becomes 0x20 and 0x23 becomes 0x22,
      // with the pen's v and h placed before the original operand. A 0x21 with 4 operand bytes
      // thus goes out as 0x20 with 8. The line must be recorded while pnLoc is still its start.
      if (p->pictState & kRecPenMove) {
        unsigned char pen[4];
        PutLE16(pen, p->pnLoc.v);
        PutLE16(pen + 2, p->pnLoc.h);
        if (!p->pictOverflow) Append(p, op == 0x21 ? 0x20 : 0x22, pen, 4);
        p->pictState &= ~kRecPenMove;
        if (!p->pictOverflow) Append(p, 0, data, len);
        return;
      }
      break;
    default: break;
  }
  Append(p, op, data, len);
}

bool CommentDataAvailable(int16_t size, Handle data) {
  return size <= 0 || (data != nullptr && IxelGetHandleSize(data) >= size);
}

// Without data the comment is 0xA0 and its kind; with data it is 0xA1, kind, size and bytes. The
// later parts use opcode 0 so that no alignment byte or opcode falls between them. Five data bytes
// give an 11-byte comment, and the odd end is padded by the next opcode.
void WriteComment(PortRecord* p, int16_t kind, int16_t size, Handle data) {
  if (!p || !p->picSave || !p->classicDrawing || p->pictOverflow) return;
  // The data handle may be shorter than the size given: such a comment is dropped.
  if (!CommentDataAvailable(size, data)) return;
  unsigned char k[2];
  PutLE16(k, kind);
  if (size <= 0) {
    RecordPictOp(0xA0, k, 2);
    return;
  }
  RecordPictOp(0xA1, k, 2);
  unsigned char s[2];
  PutLE16(s, size);
  if (!p->pictOverflow) RecordPictOp(0, s, 2);
  if (!p->pictOverflow) RecordPictOp(0, *data, static_cast<uint32_t>(size));
}

// Accepts an optional UTF-8 byte order mark and blanks, then either an svg tag at once or an XML
// declaration with an svg tag anywhere after it. Other XML is refused.
bool LooksLikeSVG(const unsigned char* d, int32_t n) {
  int32_t i = 0;
  if (n >= 3 && d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF) i = 3;
  while (i < n && (d[i] == ' ' || d[i] == '\t' || d[i] == '\r' || d[i] == '\n')) ++i;
  if (n - i >= 4 && std::memcmp(d + i, "<svg", 4) == 0) return true;
  if (n - i < 5 || std::memcmp(d + i, "<?xml", 5) != 0) return false;
  // The data is not terminated: the search stays within its n bytes.
  static const char kSvg[] = "<svg";
  return std::search(d + i, d + n, kSvg, kSvg + 4) != d + n;
}

// Trusts the big-endian size word at the front only if it lies between 10 and the bytes available,
// and copies just that many. Every 16-bit word is then swapped, the size word included; with an
// odd size the last byte stays as it is. Returns a new handle that the caller owns, or null.
Handle SwapToNative(const void* data, int32_t available, OSType tag) {
  if (data == nullptr || available < 10) return nullptr;
  const auto* s = static_cast<const unsigned char*>(data);
  // Read as unsigned, so sizes from 32768 to 65535 do not turn negative.
  int32_t size = static_cast<uint16_t>(BE16(s));
  if (size < 10 || size > available) return nullptr;
  Handle h = IxelNewHandle(size, tag);
  if (h == nullptr) return nullptr;
  auto* d = reinterpret_cast<unsigned char*>(*h);
  std::memcpy(d, s, static_cast<size_t>(size));
  for (int32_t i = 0; i + 1 < size; i += 2) std::swap(d[i], d[i + 1]);
  return h;
}
}  // namespace

// ---- Recording --------------------------------------------------------------------

Boolean IsRecordingClassicPicture() {
  PortRecord* p = CurrentPort();
  return p != nullptr && p->picSave != nullptr && p->classicDrawing != 0;
}

// Least form: without a port a picture is its frame and the text of the recorded calls.
PicHandle StartPicture(const Rect* frame) {
  if (frame == nullptr) return nullptr;
  PortRecord* p = CurrentPort();
  if (p == nullptr) return StartTextPicture(frame);
  if (!p->classicDrawing) {
    RectF f;
    RectToRectF(frame, &f);
    return StartFloatPicture(&f);
  }
  Handle pic = IxelNewHandleClear(kHeaderBytes, FourCC("Apc4"));
  if (pic == nullptr) return nullptr;
  HidePen();
  auto* b = reinterpret_cast<unsigned char*>(*pic);
  PutLE16(b, kHeaderBytes);
  PutPictRect(b + 2, frame);
  // Append reads this count to find where to write, so it must be in place before the first opcode
  // is recorded.
  PutLE32(b + 10, kHeaderBytes);
  b[14] = 0x0C;
  b[15] = 0x00;
  b[40] = 0x00;
  b[41] = 0x1E;
  // From here on Record accepts opcodes. The port fields are set before the background colour and
  // clip below, which would otherwise be ignored or filtered by an earlier picture's flags.
  p->picSave = pic;
  p->pictState = 0;
  p->pictOverflow = 0;
  RGBColor back = p->backColor;
  // Recorded directly: the port already holds this colour.
  unsigned char rgb[6];
  PutLE16(rgb, back.red);
  PutLE16(rgb + 2, back.green);
  PutLE16(rgb + 4, back.blue);
  RecordPictOp(0x1B, rgb, 6);
  if (p->clipRgn != nullptr) RecordPictRegion(0x01, p->clipRgn);
  return pic;
}

// Least form: without a port a picture is its frame and the text of the recorded calls.
void EndPictureRecording() {
  PortRecord* p = CurrentPort();
  if (p != nullptr && p->picSave != nullptr && !IsClassicPicture(p->picSave)) {
    EndFloatPicture();
    return;
  }
  if (p == nullptr || p->picSave == nullptr || !p->classicDrawing) {
    if (gTextPicture != nullptr) EndTextPicture();
    return;
  }
  Handle pic = p->picSave;
  // An overflowed picture is cut back to its first 40 bytes, before the opcode StartPicture placed
  // at 40. The closing opcode then lands there, giving a valid count of 42 and an empty picture
  // instead of a truncated stream.
  if (p->pictOverflow) {
    IxelSetHandleSize(pic, 40);
    PutLE32(reinterpret_cast<unsigned char*>(*pic) + 10, 40);
    p->pictOverflow = 0;
    // While picSave is null, Record returns at once, so nothing drawn during the error message
    // enters the picture.
    p->picSave = nullptr;
    IxelErreur("Depassement de la taille maximale en pict");
    p->picSave = pic;
  }
  ShowPen();
  if (!p->pictOverflow) RecordPictOpNoCheck(0xFF, nullptr, 0);
  auto* b = reinterpret_cast<unsigned char*>(*pic);
  int32_t used = LE32(b + 10);
  // The size word receives only the low 16 bits of the length: a picture of 70000 bytes stores
  // 4464. The handle's size is the full length.
  PutLE16(b, used);
  IxelSetHandleSize(pic, used);
  b = reinterpret_cast<unsigned char*>(*pic);
  // The version mark overwrites the running count, so this comes after the last Append and after
  // the count has been read.
  b[10] = 0x00;
  b[11] = 0x11;
  b[12] = 0xCA;
  b[13] = 0xFE;
  p->picSave = nullptr;
  p->pictOverflow = 0;
  p->pictState = 0;
}

// Least form: without a port a picture is its frame and the text of the recorded calls.
PicHandle OpenPicture(const Rect* frame) { return StartPicture(frame); }
// Least form: without a port a picture is its frame and the text of the recorded calls.
void ClosePicture() { EndPictureRecording(); }

void KillPicture(PicHandle picture) {
  if (picture == nullptr) return;
  // Detaches the recorder first; otherwise the next logged line would be appended to a disposed
  // handle.
  if (picture == gTextPicture) EndTextPicture();
  IxelDisposeHandle(picture);
}

void RecordPictOp(int16_t opcode, const void* data, uint32_t length) { Record(opcode, data, length, true); }

void RecordPictOpNoCheck(int16_t opcode, const void* data, uint32_t length) {
  Record(opcode, data, length, false);
}

// A region whose size word is below 10 bytes, or larger than its handle, is left out, so the copy
// loop stays inside the block.
void RecordPictRegion(int16_t opcode, RgnHandle rgn) {
  if (rgn == nullptr || *rgn == nullptr) return;
  int32_t n = (*rgn)->rgnSize;
  if (n < 10 || n > IxelGetHandleSize(reinterpret_cast<Handle>(rgn))) return;
  // The record goes out little-endian word by word, as every operand of the native form.
  Ptr copy = IxelNewPtr(n, FourCC("Apc5"));
  if (copy == nullptr) return;
  const auto* src = reinterpret_cast<const int16_t*>(*rgn);
  auto* dst = reinterpret_cast<unsigned char*>(copy);
  for (int32_t i = 0; i + 1 < n; i += 2) PutLE16(dst + i, src[i / 2]);
  RecordPictOp(opcode, copy, static_cast<uint32_t>(n));
  IxelDisposePtr(copy);
}

// A commentProc installed in the port takes the comment over completely: nothing is written here
// unless that procedure does it.
void RecordPictComment(int16_t kind, int16_t size, Handle data) {
  PortRecord* p = CurrentPort();
  if (p == nullptr) return;
  auto* procs = static_cast<GrafProcs*>(p->grafProcs);
  if (procs != nullptr && procs->commentProc != nullptr) {
    procs->commentProc(kind, size, data);
    return;
  }
  WriteComment(p, kind, size, data);
}

// Calls WriteComment directly. Going through RecordPictComment would come back here without end
// when this is the port's commentProc.
void StdCommentProc(int16_t kind, int16_t size, Handle data) { WriteComment(CurrentPort(), kind, size, data); }

void RecordUnicodeTextComment(const uint16_t* units, uint16_t count, int16_t angle) {
  PortRecord* p = CurrentPort();
  if (!p || !p->picSave || !p->classicDrawing || p->pictOverflow) return;
  if (count > 16382) count = 16382;  // the size word counts at most 32767 bytes
  unsigned char head[6];
  PutLE16(head, 5478);
  // The size covers the angle word as well as the text: 3 units give 8 bytes. At the limit of
  // 16382 units it is 32766, still positive as a signed word.
  PutLE16(head + 2, count * 2 + 2);
  PutLE16(head + 4, angle);
  RecordPictOp(0xA1, head, 2);
  if (!p->pictOverflow) RecordPictOp(0, head + 2, 4);
  if (count == 0 || units == nullptr || p->pictOverflow) return;
  Ptr bytes = IxelNewPtr(count * 2, FourCC("Apc6"));
  if (bytes == nullptr) return;
  for (uint16_t i = 0; i < count; ++i) PutLE16(reinterpret_cast<unsigned char*>(bytes) + 2 * i, units[i]);
  RecordPictOp(0, bytes, count * 2u);
  IxelDisposePtr(bytes);
}

void PutPictRect(unsigned char* out, const Rect* r) {
  PutLE16(out, r->top);
  PutLE16(out + 2, r->left);
  PutLE16(out + 4, r->bottom);
  PutLE16(out + 6, r->right);
}

// Draws with the text scaled by numer over denom, then restores size and horizontal scale. Height
// goes into the text size, and the horizontal scale carries only the difference in width. At size
// 12 with numer v 2, h 4 and denom 1, 1, the size becomes 24 and the scale 2, so the width grows
// fourfold.
void StdTextProc(int16_t count, const char* text, Point numer, Point denom) {
  PortRecord* p = CurrentPort();
  if (p == nullptr || text == nullptr || count <= 0) return;
  float size = p->txSize;
  float scale = GetTextHScale();
  double base = scale == 0 ? 1.0 : scale;
  // Zero in either divisor leaves the horizontal scale alone.
  if (numer.v != 0 && denom.h != 0) {
    SetTextHScale(static_cast<float>(static_cast<double>(denom.v) * numer.h * base / (static_cast<double>(numer.v) * denom.h)));
  }
  float s = size == 0 ? 12.0f : size;
  float t = denom.v != 0 ? numer.v * s / denom.v : s;
  // A numer.v of zero would give size 0, which this function itself reads as the 12-point default;
  // 1 is used instead. Afterwards the original size goes back, even if it was 0.
  TextSize(t == 0 ? 1.0f : t);
  IxelDrawText(text, 0, count);
  TextSize(size);
  SetTextHScale(scale);
}

void StdLineProc(int32_t packedPoint) {
  Point q = UnpackPoint(packedPoint);
  LineTo(q.h, q.v);
}

// Sets these three entries and leaves the rest of the record as it was. The caller keeps
// ownership: SetPortGrafProcs stores just the pointer, so the record must outlive its use by the
// port.
void SetDefaultGrafProcs(GrafProcs* procs) {
  if (procs == nullptr) return;
  procs->textProc = StdTextProc;
  procs->lineProc = StdLineProc;
  procs->commentProc = StdCommentProc;
}

void SetPortGrafProcs(PortRecord* port, GrafProcs* procs) {
  if (port) port->grafProcs = procs;
}

GrafProcs* GetPortGrafProcs(const PortRecord* port) {
  return port ? static_cast<GrafProcs*>(port->grafProcs) : nullptr;
}

GrafProcs* GetPortGrafProcsPtr(const PortRecord* port) { return GetPortGrafProcs(port); }

// Returns the previous flag so that a caller can switch the mode for a while and put it back.
// Without a port it returns 0 and changes nothing.
uint8_t SetPortClassicDrawing(uint8_t flag) {
  PortRecord* p = CurrentPort();
  if (p == nullptr) return 0;
  uint8_t old = p->classicDrawing;
  p->classicDrawing = flag;
  return old;
}

Handle SwapPictureToNative(const void* data, int32_t available) {
  return SwapToNative(data, available, FourCC("Apc2"));
}

Handle SwapPictureToNative2(const void* data, int32_t available) {
  return SwapToNative(data, available, FourCC("Apc3"));
}

void LockPictures() { AcquireLock(3); }
void UnlockPictures() { ReleaseLock(3); }

// ---- Facts ------------------------------------------------------------------------------

// Least form: without a port a picture is its frame and the text of the recorded calls.
Boolean IsClassicPicture(PicHandle picture) {
  if (picture == nullptr || *picture == nullptr) return 1;
  int32_t n = IxelGetHandleSize(picture);
  const auto* d = reinterpret_cast<const unsigned char*>(*picture);
  if (n > 4 && std::memcmp(d, "FPCT", 4) == 0) return 0;
  if (IsNativePicture(picture)) return 1;
  return !IsDonneesSVG(d, n) && !LooksLikeSVG(d, n);
}

// Recognised by its handle tag and the absence of the native mark, not by its text; a text picture
// with no lines yet, 10 bytes long, qualifies.
Boolean IsTextPicture(PicHandle picture) {
  return picture != nullptr && IxelGetHandleTag(picture) == FourCC("PICT") && IxelGetHandleSize(picture) >= kTextHeader &&
         !IsNativePicture(picture);
}

Boolean IsNativePicture(PicHandle picture) {
  if (picture == nullptr || IxelGetHandleSize(picture) < 14) return 0;
  const auto* d = reinterpret_cast<const unsigned char*>(*picture);
  return d[10] == 0x00 && d[11] == 0x11 && d[12] == 0xCA && d[13] == 0xFE;
}

// The text form is tested first, then float, then classic. A picture that fits none of them leaves
// the empty rectangle set at the start.
void GetPictureFrame(PicHandle picture, Rect* out) {
  if (out == nullptr) return;
  *out = Rect{0, 0, 0, 0};
  if (picture == nullptr) return;
  int32_t n = IxelGetHandleSize(picture);
  const auto* b = reinterpret_cast<const unsigned char*>(*picture);
  // The text pictures of float ports have no version word: their frame is big-endian.
  if (IsTextPicture(picture)) {
    *out = Rect{BE16(b + 2), BE16(b + 4), BE16(b + 6), BE16(b + 8)};
    return;
  }
  RectF f;
  if (GetFloatPictureFrame(picture, &f)) {
    RectFToRect16(&f, out);
    return;
  }
  if (n <= 11 || !IsClassicPicture(picture)) return;
  // Needs 14 bytes to see the end of the version mark; a classic picture of 12 or 13 bytes is read
  // as big-endian.
  if (n >= 14 && b[12] == 0xCA && b[13] == 0xFE) {
    *out = Rect{LE16(b + 2), LE16(b + 4), LE16(b + 6), LE16(b + 8)};
  } else {
    *out = Rect{BE16(b + 2), BE16(b + 4), BE16(b + 6), BE16(b + 8)};
  }
}

// Least form: without a port a picture is its frame and the text of the recorded calls.
void GetPictureTexte(PicHandle picture, char* out, int32_t size) {
  // The result is cut to fit and terminated: with a size of 8 and 20 bytes of text, 7 characters
  // and a zero are written. A picture of another form gives an empty string.
  if (out == nullptr || size <= 0) return;
  out[0] = 0;
  if (!IsTextPicture(picture)) return;
  int32_t n = IxelGetHandleSize(picture) - kTextHeader;
  if (n <= 0) return;
  if (n > size - 1) n = size - 1;
  std::memcpy(out, *picture + kTextHeader, static_cast<size_t>(n));
  out[n] = 0;
}

// ---- Recording helpers of the drawing calls ------------------------------------------------

void RecordPictWords(int16_t opcode, std::initializer_list<int32_t> words) {
  if (!IsRecordingClassicPicture()) return;
  unsigned char b[16];
  uint32_t n = 0;
  for (int32_t w : words) {
    // The buffer holds eight words; any beyond that are dropped rather than written past its end.
    if (n + 2 > sizeof b) break;
    PutLE16(b + n, w);
    n += 2;
  }
  RecordPictOp(opcode, b, n);
}

void RecordPictLong(int16_t opcode, int32_t value) {
  if (!IsRecordingClassicPicture()) return;
  unsigned char b[4];
  PutLE32(b, value);
  RecordPictOp(opcode, b, 4);
}

void RecordPictBytes(int16_t opcode, const void* bytes, uint32_t length) {
  if (IsRecordingClassicPicture()) RecordPictOp(opcode, bytes, length);
}

void RecordPictShape(int16_t opcode, const Rect* r) {
  if (!IsRecordingClassicPicture() || r == nullptr) return;
  unsigned char b[8];
  PutPictRect(b, r);
  RecordPictOp(opcode, b, 8);
}
