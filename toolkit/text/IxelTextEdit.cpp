/*
 * Keeps editable text in a record reached through a handle: the bytes sit in a second handle, the
 * line starts at the tail of the record itself, and the optional styles in a third. Insertion and
 * deletion change the bytes, move the style runs, lay out the affected lines and redraw them, in
 * that order, because each step reads the result of the one before. Measuring, drawing and font
 * changes go through a table of hooks that TENew fills with defaults. The selection is kept twice,
 * as an ordered start and end and as an anchor and active end, and both must stay within the text
 * length. Resizing a handle can move its block, so pointers into the record are fetched again
 * after such calls.
 */
#include "toolkit/text/IxelTextEdit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegionDraw.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/TextEditInternal.h"
#include "toolkit/platform/IxelPlatformHooks.h"

using namespace teinternal;

namespace {

constexpr OSType kRecordTag = FourCC("aaa1");
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// In UTF-8 the first byte of the text and continuation bytes count as word characters, and lead
// bytes pass the last test since they are above 32, so a word is not split inside a character. The
// unsigned cast matters: as a signed char, a byte from 0x80 up would be negative and fail that
// test.
Boolean DefaultWordChar(TEHandle te, int32_t offset) {
  const char* text = Text(te);
  if (!text || offset < 0 || offset >= (*te)->length) return false;
  auto b = static_cast<unsigned char>(text[offset]);
  if (IsUTF8(te)) {
    if (offset == 0 || (b & 0xC0) == 0x80) return true;
  }
  return b > 32 && b != '-';
}

Boolean NoWordChar(TEHandle, int32_t) { return false; }

// Rotation takes effect for UTF-8 text only. The other branch passes a 16-bit count, so one call
// draws at most 32767 bytes.
void DefaultDrawText(TEHandle te, int32_t, const char* text, int32_t length, float, float) {
  if (length <= 0) return;
  if (IsUTF8(te)) {
    if ((*te)->rotation != 0) {
      DrawTextInPort(CurrentPort(), text, 0, length, (*te)->rotation);
    } else {
      IxelDrawUTF8Text(text, 0, static_cast<uint32_t>(length));
    }
  } else {
    IxelDrawText(text, 0, static_cast<int16_t>(std::min<int32_t>(length, INT16_MAX)));
  }
}

float DefaultMeasure(TEHandle te, int32_t, const char* text, int32_t start, int32_t length) {
  if (length <= 0 || !text) return 0;
  // A tab is reported as -1, which tells it apart from a measured width. Only the byte at start is
  // tested, so a tab further into the stretch does not give this result.
  if (text[start] == '\t') return -1.0f;
  if (IsUTF8(te)) return MeasureUTF8TextWidth(text, start, length);
  return TextWidth(text, static_cast<int16_t>(std::min<int32_t>(start, INT16_MAX)),
                   static_cast<int16_t>(std::min<int32_t>(length, INT16_MAX)));
}

void HookFont(int16_t font) { TextFont(font); }
void HookFace(int16_t face) { TextFace(face); }
void HookMode(int16_t mode) { TextMode(mode); }
// Sizes up to 0.1111, zero included, become 12; others lose their fraction, so 10.75 is set as 10.
void HookSize(float size) { TextSize(size <= 0.1111f ? 12.0f : std::trunc(size)); }
void HookLineSpacing(int16_t) {}
// SpaceExtra takes 16.16 fixed point: an extra of 3 is passed as 0x30000.
void HookSpaceExtra(int16_t extra) { SpaceExtra(static_cast<int32_t>(extra) << 16); }
void HookForeColor(const RGBColor* c) { RGBForeColor(c); }
void HookMetrics(float* ascent, float* descent, float* widMax, float* leading) {
  TEFontMetrics m{};
  FontInfoOfPort(&m);
  if (ascent) *ascent = m.ascent;
  if (descent) *descent = m.descent;
  if (widMax) *widMax = m.widMax;
  if (leading) *leading = m.leading;
}
void HookMovePen(float h, float v) { MoveTo(static_cast<int16_t>(h), static_cast<int16_t>(v)); }
void HookOpacity(float) {}
// The port's background colour is only borrowed for the erase and put back, so later drawing in
// the same port does not inherit the record's colour.
void HookErase(void*, const Rect* r, const RGBColor* color) {
  RGBColor saved;
  GetBackColor(&saved);
  RGBBackColor(color);
  EraseRect(r);
  RGBBackColor(&saved);
}
// A record given its own background colour erases with it, also over a themed window's brush
// (the plain erase paints that brush, held in the port's pattern, whatever the colour).
void HookEraseColour(void*, const Rect* r, const RGBColor* color) { EraseRectRGB(r, color); }
void HookFill(void*, RgnHandle, const RGBColor*, TEHandle) {}

// The hooks set to null here are optional and have to be tested before a call, as InsertBytes and
// TEDelete do with changeNotice. IsWordChar also accepts null for both word hooks.
void InstallDefaultHooks(TEHooks* h) {
  h->wordChar = DefaultWordChar;
  h->wordChar2 = NoWordChar;
  h->clickLoop = TEDefaultClickLoop;
  h->drawText = DefaultDrawText;
  h->wrapAllowed = nullptr;
  h->measure = DefaultMeasure;
  h->changeNotice = nullptr;
  h->lineCountNotice = nullptr;
  h->lineIndent = nullptr;
  h->afterDraw = nullptr;
  h->setFont = HookFont;
  h->setFace = HookFace;
  h->setMode = HookMode;
  h->setSize = HookSize;
  h->setLineSpacing = HookLineSpacing;
  h->setSpaceExtra = HookSpaceExtra;
  h->setForeColor = HookForeColor;
  h->fontMetrics = HookMetrics;
  h->movePen = HookMovePen;
  h->opacity = HookOpacity;
  h->eraseRect = HookErase;
  h->fillRgn = HookFill;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return std::max(lo, std::min(v, hi)); }

// Vertical and horizontal distances that bring the point of selActive into view.
bool ViewAdjustment(TEHandle te, int32_t* outDh, int32_t* outDv) {
  TERec* r = *te;
  int32_t h, v;
  PointOf(te, r->selActive, &h, &v);
  // v is taken as the bottom of the line, so v minus the line height is its top. When the line
  // does not fit, the top wins: with a view from 0 to 10, v 30 and height 15, dv is first -20,
  // then becomes -15 and the line ends at 0 to 15.
  int32_t height = static_cast<int32_t>(LineHeight(te, LineWithFinalReturn(te, r->selActive)));
  const Rect& view = (*te)->viewRect;
  int32_t dv = v > view.bottom ? view.bottom - v : 0;
  if (v + dv - height < view.top) dv = view.top + height - v;
  int32_t dh = 0;
  // The point is brought one pixel inside the right edge: with the edge at 200 and h at 230, dh is
  // -31 and the point lands at 199. A view without width gets no such shift.
  if (h > view.right) {
    int32_t target = view.right - 1;
    dh = view.right - h - 1;
    if (target < view.left) dh = 0;
  }
  if (h < view.left) dh = view.left - h;
  *outDh = dh;
  *outDv = dv;
  return dh != 0 || dv != 0;
}

void ScrollIntoView(TEHandle te) {
  if (!(*te)->autoView || (*te)->length == 0) return;
  int32_t dh, dv;
  if (!ViewAdjustment(te, &dh, &dv)) return;
  // TEScroll moves pixels that are already on the screen, so a range selection is first drawn up
  // to date; otherwise its old image would be carried along.
  if ((*te)->selStart != (*te)->selEnd && !(*te)->noRedraw) {
    TEUpdate(&(*te)->viewRect, te);
  }
  TEScroll(dh, dv, te);
}

}  // namespace

namespace teinternal {

const char kBullet[4] = "\xE2\x80\xA2";

// Steps over one whole character. In UTF-8, bytes of the form 10xxxxxx continue a character and
// are skipped: from the start of the two bytes C3 A9, offset 0 leads to 2. At or past the end the
// result is the text length.
int32_t NextChar(TEHandle te, int32_t offset) {
  int32_t n = (*te)->length;
  if (offset >= n) return n;
  ++offset;
  if (IsUTF8(te)) {
    const char* t = Text(te);
    while (offset < n && (static_cast<unsigned char>(t[offset]) & 0xC0) == 0x80) ++offset;
  }
  return offset;
}

// Goes back to the lead byte of the character before offset. Zero and below give 0, and an offset
// past the end gives the text length without stepping back further.
int32_t PrevChar(TEHandle te, int32_t offset) {
  if (offset <= 0) return 0;
  if (offset > (*te)->length) return (*te)->length;
  --offset;
  if (IsUTF8(te)) {
    const char* t = Text(te);
    while (offset > 0 && (static_cast<unsigned char>(t[offset]) & 0xC0) == 0x80) --offset;
  }
  return offset;
}

// Either hook can make a character part of a word; the second is asked only when the first is null
// or says no.
bool IsWordChar(TEHandle te, int32_t offset) {
  const TEHooks& h = (*te)->hooks;
  if (h.wordChar && h.wordChar(te, offset)) return true;
  return h.wordChar2 && h.wordChar2(te, offset);
}

bool SetLineCapacity(TEHandle te, int32_t n) {
  // Line starts are stored at the end of the record, 4 bytes each and never fewer than two. The
  // sum is made in 64 bits because n * 4 would overflow 32 bits for very large texts.
  int64_t size = static_cast<int64_t>(offsetof(TERec, lineStarts)) + static_cast<int64_t>(std::max(n, 2)) * 4;
  if (size > INT32_MAX) {
    SetMemError(memFullErr);
    return false;
  }
  Handle h = reinterpret_cast<Handle>(te);
  // The handle is only ever grown here; a smaller request succeeds and changes nothing. Growing
  // may move the record, so callers must fetch *te again.
  if (IxelGetHandleSize(h) >= size) return true;
  IxelSetHandleSize(h, static_cast<int32_t>(size));
  return MemError() == noErr;
}

bool IsPassword(TEHandle te) { return (*te)->password != 0; }

int32_t CharCount(TEHandle te, int32_t start, int32_t end) {
  int32_t n = 0;
  for (int32_t o = start; o < end; o = NextChar(te, o)) ++n;
  return n;
}

// Puts the bytes in front of the selection without replacing it: all four selection offsets move
// by len and still cover the same text. To replace a selection, the caller deletes it first. False
// means that a size limit or a failed resize stopped the insertion before any text was changed;
// empty input counts as success.
bool InsertBytes(TEHandle te, const char* text, int32_t len, Handle styleScrap, bool updateCaret) {
  ClearMemError();
  if (len <= 0 || !text) {
    if (updateCaret) RefreshSelPoint(te);
    return true;
  }
  TENormalizeSelection(te);
  int32_t old = (*te)->length;
  // The margin of 2 keeps length + 1, the position of the run end marker, and the length + 2 line
  // entries asked for elsewhere within 32 bits.
  if (len > INT32_MAX - old - 2) {
    SetMemError(memFullErr);
    return false;
  }
  // Every handle is grown before anything changes, so that a failure leaves the record as it was.
  TEStyleRecordHandle st = Styles(te);
  if (st) {
    Handle scrap = styleScrap;
    // nullStyle is a handle whose block holds another handle, the typing style's scrap, hence the
    // double dereference. It is used when the caller gives no scrap, so plain typing takes the
    // typing style.
    if (!scrap && (*st)->nullStyle) scrap = *reinterpret_cast<Handle*>(*(*st)->nullStyle);
    int32_t scrapCount = scrap && StyleScrapIsValid(scrap) ? StyleScrapCount(scrap) : 0;
    if (!TESetRunCapacity(st, (*st)->nRuns + 4 + 2 * scrapCount)) return false;
    int32_t tableSize = IxelGetHandleSize((*st)->styleTab);
    int32_t needed = static_cast<int32_t>(((*st)->nStyles + scrapCount + 1) * sizeof(TEStyleEntry));
    if (needed > tableSize) {
      IxelSetHandleSize((*st)->styleTab, needed);
      if (MemError() != noErr) return false;  // adding the scrap's styles later only shrinks it
    }
  }
  // In the worst case each inserted byte starts a line, so room is reserved for that many. With
  // noRedraw set no lines are laid out, and TEAllowRedraw makes the room later.
  if (!(*te)->noRedraw && !SetLineCapacity(te, (*te)->nLines + len + 3)) return false;
  Handle h = (*te)->hText;
  IxelSetHandleSize(h, old + len);
  if (MemError() != noErr) return false;
  // The notice carries 2 for an insertion and 1 for a deletion. It goes out once all resizes have
  // succeeded but while the length and the text are still the old ones; the insertion point is
  // read only after it.
  if ((*te)->hooks.changeNotice) (*te)->hooks.changeNotice(te, 2);
  int32_t at = (*te)->selStart;
  // The tail is moved up before the new bytes are written over its old place. Source and target
  // overlap when the tail is longer than len, so memcpy would not do.
  memmove(*h + at + len, *h + at, static_cast<size_t>(old - at));
  memcpy(*h + at, text, static_cast<size_t>(len));
  TERec* r = *te;
  r->length = old + len;
  r->selStart += len;
  r->selEnd += len;
  r->selAnchor += len;
  r->selActive += len;
  if (st) {
    // Runs after the one found at the insertion point move by len, the end marker at index nRuns
    // included, while that run itself grows. With runs at 0 and 5 and the marker at 11, inserting
    // 3 bytes at 7 leaves 0 and 5 and moves the marker to 14, the new length plus one.
    int32_t run = FindRunIndex(at, st);
    TEStyleRun* runs = TEStyleRuns(st);
    for (int32_t i = run + 1; i <= (*st)->nRuns; ++i) runs[i].start += len;
    if (run < 0) runs[(*st)->nRuns].start += len;
    MergeStyleRuns(st, std::max(run - 1, 0), (*st)->nRuns - 1);
    Handle scrap = styleScrap;
    if (!scrap && (*st)->nullStyle) scrap = *reinterpret_cast<Handle*>(*(*st)->nullStyle);
    if (scrap) ApplyStyleScrap(at, at + len, scrap, 0, te);
  }
  if (!(*te)->noRedraw) {
    // The styles are already in place, since line breaks and heights depend on them. The old
    // height is read before TERecalcLines replaces the lines, so that the redraw knows how far the
    // former text reached.
    int32_t oldBottom = static_cast<int32_t>(TotalHeight(te));
    int32_t a, b;
    TERecalcLines(at, at + len, len, te, &a, &b);
    TERedrawRange(te, a, b, oldBottom);
    SetLineCapacity(te, 0);  // the reserve is not needed any more
    // This call gives the reserve back, as SetLineCapacity does not shrink. The nLines + 1 entries
    // that stay include the one after the last line, which marks the end of the text.
    IxelSetHandleSize(reinterpret_cast<Handle>(te),
                      static_cast<int32_t>(offsetof(TERec, lineStarts) + std::max((*te)->nLines + 1, 2) * 4));
    ClearMemError();
  }
  TEUpdateTypingStyle(te);
  if (updateCaret) RefreshSelPoint(te);
  return true;
}

void PointOf(TEHandle te, int32_t offset, int32_t* h, int32_t* v) {
  Point p;
  TEGetPoint(offset, te, &p);
  *h = p.h;
  *v = p.v;
}

void RefreshSelPoint(TEHandle te) {
  TERec* r = *te;
  if (r->nLines == 0 && r->selStart > 5000) {
    r->selPoint[0] = 32000;
    r->selPoint[1] = static_cast<int32_t>(LineHeight(te, 0));
    return;
  }
  int32_t h, v;
  PointOf(te, (*te)->selStart, &h, &v);
  (*te)->selPoint[0] = h;
  (*te)->selPoint[1] = v;
}

}  // namespace teinternal

void TEInit() {}

// Font, size, colour, text mode and metrics come from the port current at the call, so the caller
// sets that port up first. The block is cleared, so fields not set here start as zero or null, and
// a null rectangle argument leaves an empty one.
TEHandle TENew(const Rect* destRect, const Rect* viewRect) {
  Handle h = IxelNewHandleClear(static_cast<int32_t>(sizeof(TERec)), kRecordTag);
  if (!h) return nullptr;
  Handle text = IxelNewHandle(0, kRecordTag);
  if (!text) {
    IxelDisposeHandle(h);
    return nullptr;
  }
  auto te = reinterpret_cast<TEHandle>(h);
  TERec* r = *te;
  if (destRect) CopyRectToLongRect(destRect, &r->destRect);
  if (viewRect) r->viewRect = *viewRect;
  r->eraseLines = 1;
  r->backColor = kWhite;
  r->lineHiliteColor = kWhite;
  r->encoding = kTEEncodingUTF8;
  r->tabWidth = 16.0f;
  r->caretWidth = 1;
  r->port = CurrentPort();
  r->hText = text;
  InstallDefaultHooks(&r->hooks);
  TEFontMetrics m{};
  FontInfoOfPort(&m);
  TextStyle style{};
  style.font = GetPortTextFont();
  style.face = static_cast<uint8_t>(GetPortTextFace());
  style.size = GetPortTextSize();
  if (r->port) style.color = r->port->foreColor;
  r->textMode = GetPortTextMode();
  TESetStyle(kTEStyleAll, &style, false, te);
  TESetSelectionQuiet(te, 0, 0);
  // The record is fetched again in case the calls above moved it.
  r = *te;
  r->fontAscent = m.ascent;
  // Adding 0.5 before the cut rounds to the nearest pixel: 11.2 + 3.1 + 0.4 gives 15, not 14.
  r->lineHeight = static_cast<int32_t>(m.ascent + m.descent + m.leading + 0.5f);
  r->lineStarts[0] = 0;
  r->noRedraw = 0;
  TECalText(te);
  return te;
}

TEHandle TEStyleNew(const Rect* destRect, const Rect* viewRect) {
  TEHandle te = TENew(destRect, viewRect);
  if (!te) return nullptr;
  TEStyleRecordHandle st = NewTEStyleRecord();
  if (!st) {
    TEDispose(te);
    return nullptr;
  }
  (*te)->lineHeight = -1;
  (*te)->fontAscent = -1.0f;
  // From here on the edit record owns the style handle, and TEDispose lets it go with the rest.
  // The -1 values above mark a styled record, whose line heights are kept per line in the style
  // record.
  TESetStyleHandle(reinterpret_cast<Handle>(st), te);
  TEResetStyles(te);
  TECalText(te);
  return te;
}

void TEDispose(TEHandle te) {
  if (!te) return;
  // Styles and text are reached through the record, so its own handle has to be freed last.
  TEFreeStyleRecord(te);
  IxelDisposeHandle((*te)->hText);
  IxelDisposeHandle(reinterpret_cast<Handle>(te));
}

// Replaces the whole text and puts the caret at its end. All memory is obtained first, so on
// memFullErr the old text is still there. A negative length, or a null text with a length, is
// treated as empty text.
int32_t TESetText(const void* text, int32_t len, TEHandle te) {
  if (!te) return nilHandleErr;
  if (len < 0 || (len > 0 && !text)) len = 0;
  Handle h = IxelNewHandle(len, kRecordTag);
  if (!h) return memFullErr;
  if (!SetLineCapacity(te, len + 2)) {
    IxelDisposeHandle(h);
    return memFullErr;
  }
  // A freshly reset record needs three run entries: one run, the end marker and the spare.
  if (TEStyleRecordHandle st = Styles(te); st && !TESetRunCapacity(st, 3)) {
    IxelDisposeHandle(h);
    return memFullErr;
  }
  if (len > 0) memcpy(*h, text, static_cast<size_t>(len));
  IxelDisposeHandle((*te)->hText);
  (*te)->hText = h;
  (*te)->length = len;
  // The selection is clamped to the length, so the new length must be stored before this call.
  TESetSelectionQuiet(te, len, len);
  TEResetStyles(te);
  TECalText(te);
  IxelSetHandleSize(reinterpret_cast<Handle>(te),
                    static_cast<int32_t>(offsetof(TERec, lineStarts) + std::max((*te)->nLines + 1, 2) * 4));
  ClearMemError();
  RefreshSelPoint(te);
  return noErr;
}

Handle TEGetText(TEHandle te) { return te ? (*te)->hText : nullptr; }

void TEInsert(const void* text, int32_t len, TEHandle te) { TEStyleInsert(text, len, nullptr, te); }

void TEStyleInsert(const void* text, int32_t len, Handle styleScrap, TEHandle te) {
  if (!te) return;
  InsertBytes(te, static_cast<const char*>(text), len, styleScrap, true);
}

void TEStyleInsertNoCaret(const void* text, int32_t len, Handle styleScrap, TEHandle te) {
  if (!te) return;
  InsertBytes(te, static_cast<const char*>(text), len, styleScrap, false);
}

void TEDelete(TEHandle te) {
  if (!te) return;
  TENormalizeSelection(te);
  TERec* r = *te;
  int32_t start = r->selStart, end = r->selEnd;
  if (start == end) return;
  TEStyleRecordHandle st = Styles(te);
  TextStyle deleted{};
  // The style at the start of the range is saved before its runs go, and set again at the end on
  // the empty selection, so typing continues in the look of the deleted text.
  if (st) GetStyleAtOffset(start, &deleted, nullptr, nullptr, st);
  if (r->hooks.changeNotice) r->hooks.changeNotice(te, 1);
  int32_t count = end - start;
  if (st) DeleteStyleRuns(start, -count, st);
  Handle h = (*te)->hText;
  // Closes the gap: deleting 3 to 6 from 10 bytes moves the last 4 down to offset 3 and leaves a
  // length of 7. selStart is already right, so only the other three offsets are set below.
  memmove(*h + start, *h + end, static_cast<size_t>((*te)->length - end));
  r = *te;
  r->length -= count;
  IxelSetHandleSize(h, r->length);
  ClearMemError();
  r->selEnd = r->selAnchor = r->selActive = start;
  int32_t oldBottom = static_cast<int32_t>(TotalHeight(te));
  int32_t a, b;
  TERecalcLines(start, start, -count, te, &a, &b);
  TERedrawRange(te, a, b, oldBottom);
  TESelView(te);
  if (st) {
    TESetStyle(kTEStyleAll, &deleted, false, te);
  }
  RefreshSelPoint(te);
}

// Adds text without laying out lines, drawing or calling the change notice. The line table is out
// of date afterwards until the caller has it calculated, for example through TEAllowRedraw.
void TEAppendText(const void* text, int32_t len, TEHandle te) {
  if (!te || len <= 0 || !text) return;
  ClearMemError();
  int32_t old = (*te)->length;
  if (len > INT32_MAX - old - 2) {
    SetMemError(memFullErr);
    return;
  }
  TEStyleRecordHandle st = Styles(te);
  if (st && !TESetRunCapacity(st, (*st)->nRuns + 2)) return;
  Handle h = (*te)->hText;
  IxelSetHandleSize(h, old + len);
  if (MemError() != noErr) return;
  memcpy(*h + old, text, static_cast<size_t>(len));
  if (st) {
    // Only the end marker moves, so the added text falls into the last run and takes its style.
    TEStyleRun* runs = TEStyleRuns(st);
    runs[(*st)->nRuns].start += len;
  }
  TERec* r = *te;
  r->length = old + len;
  r->selStart = r->selEnd = r->selAnchor = r->selActive = r->length;
}

// Selection.

void TESetSelectionQuiet(TEHandle te, int32_t start, int32_t end) {
  // The direction of the selection is lost here: 8 and 3 become anchor 3 and active 8. Nothing is
  // drawn and the typing style is not updated.
  if (!te) return;
  TERec* r = *te;
  start = Clamp(start, 0, r->length);
  end = Clamp(end, 0, r->length);
  r->selStart = r->selAnchor = std::min(start, end);
  r->selEnd = r->selActive = std::max(start, end);
}

void TENormalizeSelection(TEHandle te) {
  // Derives start and end from the anchor and active end, not the reverse, so a backward selection
  // keeps its direction. Edits call this first to get offsets within the text.
  if (!te) return;
  TERec* r = *te;
  r->selAnchor = Clamp(r->selAnchor, 0, r->length);
  r->selActive = Clamp(r->selActive, 0, r->length);
  r->selStart = std::min(r->selAnchor, r->selActive);
  r->selEnd = std::max(r->selAnchor, r->selActive);
}

void TEChangeSelection(int32_t anchor, int32_t active, TEHandle te) {
  if (!te) return;
  TERec* r = *te;
  anchor = Clamp(anchor, 0, r->length);
  active = Clamp(active, 0, r->length);
  int32_t oldStart = r->selStart, oldEnd = r->selEnd;
  int32_t newStart = std::min(anchor, active), newEnd = std::max(anchor, active);
  r->selAnchor = anchor;
  r->selActive = active;
  if (newStart != oldStart || newEnd != oldEnd) {
    // The caret is removed while selStart still holds its old place; after the change below it
    // would be looked for at the new one.
    if (oldStart == oldEnd && r->caretShown && r->active) TEDrawCaret(te, false);
    r = *te;
    r->selStart = newStart;
    r->selEnd = newEnd;
    // Only the text of the old and new selections is drawn again.
    if (!r->noRedraw && (oldStart != oldEnd || newStart != newEnd)) {
      int32_t h = static_cast<int32_t>(TotalHeight(te));
      // One span covers both selections and any text between them: going from 3..6 to 10..12 draws
      // 3 to 12. The height is passed twice because the text has not changed.
      TEDrawRange(te, std::min(oldStart, newStart), std::max(oldEnd, newEnd), h, h);
      if (newStart != newEnd) TEHiliteRange(newStart, newEnd, !(*te)->active, te);
    }
    TEInvalCurrentLine(oldStart, oldEnd, te);
  }
  TEUpdateTypingStyle(te);
  if ((*te)->selStart == (*te)->selEnd) RefreshSelPoint(te);
}

void TESetSelect(int32_t start, int32_t end, TEHandle te) {
  if (!te) return;
  // start becomes the anchor and end the active side, and it is the active side that is then
  // scrolled into view. Passing the larger offset first therefore shows the beginning of the
  // range.
  TEChangeSelection(start, end, te);
  ScrollIntoView(te);
}

void TESelView(TEHandle te) {
  if (!te) return;
  ScrollIntoView(te);
}

void TEActivate(TEHandle te) {
  if (!te) return;
  if (!(*te)->active) {
    (*te)->active = 1;
    if ((*te)->selStart != (*te)->selEnd) TERedrawSelection(te);
  }
  if ((*te)->selStart == (*te)->selEnd) {
    bool shown = (*te)->caretShown;
    if (shown) TEDrawCaret(te, false);
    RefreshSelPoint(te);
    if (shown) TEDrawCaret(te, true);
  }
}

void TEDeactivate(TEHandle te) {
  if (!te || !(*te)->active) return;
  // The order differs on purpose of state: a range is redrawn after active is cleared, so it
  // appears in its inactive form, while a caret is taken off the screen before active is cleared.
  if ((*te)->selStart != (*te)->selEnd) {
    (*te)->active = 0;
    TERedrawSelection(te);
  } else {
    if ((*te)->caretShown) TEDrawCaret(te, false);
    (*te)->active = 0;
  }
}

// Least form: the tab settings and the text direction are not handed to the drawing core, the line
//   spacing is not recorded (`SetPortLineSpacing`, `SetPortTextDirection` are missing); rotated
//   styled lines erase their rectangle unrotated instead of filling `RotatedRectRgn` through the
//   fill hook.
void TEIdle(TEHandle te) {
  if (!te) return;
  auto now = static_cast<int32_t>(TickCount());
  if (!(*te)->active) return;
  if ((*te)->selStart == (*te)->selEnd) {
    // A block caret is drawn again in its present state on each call. The other kind changes state
    // when caretTime is reached: at tick 1000 with an interval of 30, the next change is due at
    // 1030.
    if ((*te)->blockCaret) {
      TEDrawCaret(te, (*te)->caretShown);
    } else if (now >= (*te)->caretTime) {
      (*te)->caretTime = now + GetCaretTime();
      TEDrawCaret(te, !(*te)->caretShown);
    }
  }
  // The input method shows its text at the selection start, in the record's typing style.
  Point spot{0, 0};
  TEGetPoint((*te)->selStart, te, &spot);
  PortRecord* saved = CurrentPort();
  // LocalToGlobal converts with the current port, so the record's own port is made current for the
  // conversion and the caller's is put back afterwards.
  if ((*te)->port) SetPort((*te)->port);
  LocalToGlobal(&spot);
  SetPort(saved);
  const TextStyle& style = (*te)->textStyle;
  const TextInputSpot typing{spot.h, spot.v, style.font, style.size, style.face};
  SetTextInputSpot(spot.h, spot.v, &typing);
}

// Scrolling.

void TEScroll(int32_t dh, int32_t dv, TEHandle te) {
  if (!te || (*te)->noRedraw || (dh == 0 && dv == 0)) return;
  TERec* r = *te;
  // A visible caret is removed before the pixels move, or a copy of it would be scrolled along
  // with the text.
  if (r->selStart == r->selEnd && r->caretShown && r->active) TEDrawCaret(te, false);
  r = *te;
  r->destRect.left += dh;
  r->destRect.right += dh;
  r->destRect.top += dv;
  r->destRect.bottom += dv;
  const Rect view = r->viewRect;
  PortRecord* saved = CurrentPort();
  if (r->port) SetPort(r->port);
  RgnHandle exposed = NewRgn();
  ScrollRect(&view, static_cast<int16_t>(dh), static_cast<int16_t>(dv), exposed);
  // The redraw covers the bounding box of the uncovered region, or the whole view if no region
  // could be made. It is widened by a pixel on each side and cut back to the view.
  Rect redraw = exposed ? (*exposed)->rgnBBox : view;
  DisposeRgn(exposed);
  SetPort(saved);
  if (!EmptyRect(&redraw)) {
    InsetRect(&redraw, -1, -1);
    SectRect(&redraw, &view, &redraw);
    TEUpdate(&redraw, te);
  }
  TEChangeSelection((*te)->selAnchor, (*te)->selActive, te);
  RefreshSelPoint(te);
}

void TEPinScroll(int32_t dh, int32_t dv, TEHandle te) {
  if (!te) return;
  TERec* r = *te;
  const Rect& view = r->viewRect;
  // Sideways scrolling stops at the edges of destRect: with its left at -30 and the view's at 0, a
  // request for 50 gives 30. The comparison with 0 keeps the limit from turning the scroll round.
  if (dh > 0 && r->destRect.left + dh > view.left) dh = std::max(0, view.left - r->destRect.left);
  if (dh < 0 && r->destRect.right + dh < view.right) dh = std::min(0, view.right - r->destRect.right);
  if (dv > 0 && r->destRect.top + dv > view.top) dv = view.top - r->destRect.top;
  if (dv < 0) {
    // The lower end comes from the height of the laid-out lines, not from destRect.bottom. With
    // top -50, height 200 and a view down to 100, a request for -80 is cut to -50.
    int32_t bottom = r->destRect.top + static_cast<int32_t>(TotalHeight(te));
    if (bottom + dv < view.bottom) dv = view.bottom - bottom;
  }
  TEScroll(dh, dv, te);
}

void TEInhibitRedraw(TEHandle te) {
  // While this is set, insertions skip layout and drawing and TEScroll does nothing, so many edits
  // can be made before a single layout in TEAllowRedraw.
  if (te) (*te)->noRedraw = 1;
}

void TEAllowRedraw(TEHandle te) {
  if (!te) return;
  (*te)->noRedraw = 0;
  // Lays out the whole text with room for a line per byte but draws nothing, so the caller updates
  // the view. If the room cannot be had, the old line table stays.
  if (SetLineCapacity(te, (*te)->length + 2)) TECalText(te);
}

// Settings.

void TESetAlignment(int16_t just, TEHandle te) {
  if (te) (*te)->just = just;
}
void TESetWordWrap(int16_t flag, TEHandle te) {
  // The flag is stored inverted: zero sets crOnly. As with alignment, only the field changes, and
  // lines already laid out stay as they are.
  if (te) (*te)->crOnly = flag == 0 ? 1 : 0;
}
void TEAutoView(Boolean flag, TEHandle te) {
  if (te) (*te)->autoView = flag ? 1 : 0;
}
void TESetDrawUnclipped(uint8_t flag, TEHandle te) {
  if (te) (*te)->drawUnclipped = flag;
}
void TESetEraseLines(uint8_t flag, TEHandle te) {
  if (te) (*te)->eraseLines = flag;
}
void TESetUTF8Mode(TEHandle te, Boolean flag) {
  if (te) (*te)->encoding = flag ? kTEEncodingUTF8 : kTEEncodingMacRoman;
}
Boolean TEIsUTF8(TEHandle te) { return te && (*te)->encoding == kTEEncodingUTF8; }
void TESetBackColor(TEHandle te, const RGBColor* rgb) {
  if (!te || !rgb) return;
  (*te)->backColor = *rgb;
  // A caller's own erase hook is kept.
  if ((*te)->hooks.eraseRect == HookErase) (*te)->hooks.eraseRect = HookEraseColour;
}
void TEGetBackColor(TEHandle te, RGBColor* out) {
  if (te && out) *out = (*te)->backColor;
}
void TESetLineHiliteColor(TEHandle te, const RGBColor* rgb) {
  if (!te || !rgb) return;
  // The comparison is made once, with the background colour of the moment, so a later
  // TESetBackColor does not switch the line highlight on or off.
  const RGBColor& b = (*te)->backColor;
  (*te)->lineHiliteOn = (rgb->red != b.red || rgb->green != b.green || rgb->blue != b.blue) ? 1 : 0;
  (*te)->lineHiliteColor = *rgb;
}
void TESetHiliteColor(TEHandle te, const RGBColor* rgb) {
  if (!te || !rgb) return;
  (*te)->hiliteColorOn = 1;
  (*te)->hiliteColor = *rgb;
}
void TESetBackAlpha(TEHandle te, float alpha) {
  if (te) (*te)->backAlpha = alpha;
}
float TEGetBackAlpha(TEHandle te) { return te ? (*te)->backAlpha : 0; }
void TESetMaxLength(TEHandle te, int32_t n) {
  if (te) (*te)->maxLength = n;
}
void TESetInputFilter(TEHandle te, int32_t bits) {
  if (te) (*te)->inputFilter = bits;
}
void TESetTabWidth(TEHandle te, float width) {
  if (te) (*te)->tabWidth = width;
}
void TEClearTabStops(TEHandle te) {
  if (te) (*te)->tabCount = 0;
}
void TEAddTabStop(int16_t tag, float step, TEHandle te) {
  if (!te) return;
  TERec* r = *te;
  if (r->tabCount >= kTEMaxTabStops) return;
  // Each step counts from the previous stop: steps of 40 and 60 give stops at 40 and 100. Once the
  // table is full, further stops are ignored.
  float position = r->tabCount > 0 ? r->tabStops[r->tabCount - 1].position + step : step;
  r->tabStops[r->tabCount++] = TETabStop{tag, position};
}
void TESetRotation(TEHandle te, int16_t degrees) {
  if (te && IsUnicodeTextMode()) (*te)->rotation = degrees;
}
void TESetWordCharHook(Boolean (*fn)(TEHandle, int32_t), TEHandle te) {
  if (te) (*te)->hooks.wordChar = fn;
}
void TESetWordCharHook2(Boolean (*fn)(TEHandle, int32_t), TEHandle te) {
  if (te) (*te)->hooks.wordChar2 = fn;
}
void TESetClickLoop(Boolean (*fn)(int32_t, TEHandle), TEHandle te) {
  if (te) (*te)->hooks.clickLoop = fn;
}
void TESetStyleHandle(Handle hStyle, TEHandle te) {
  if (!te) return;
  // The record takes over the new handle and frees the old one. Setting the handle it already
  // holds must not free it, hence the test.
  if ((*te)->hStyle != hStyle) TEFreeStyleRecord(te);
  (*te)->hStyle = hStyle;
}
Handle TEGetStyleHandle(TEHandle te) { return te ? (*te)->hStyle : nullptr; }
void TESetPasswordMode(TEHandle te, Boolean on) {
  if (te) (*te)->password = on ? 1 : 0;
}

// Line queries.

int32_t TEOffsetToLine(TEHandle te, int32_t offset) {
  if (!te) return 0;
  TERec* r = *te;
  if (r->nLines <= 0) return 0;
  if (offset >= r->length) return r->nLines - 1;
  const int32_t* starts = TELineStarts(r);
  // Last line whose start is at or before offset.
  int32_t lo = 0, hi = r->nLines - 1;
  while (lo < hi) {
    int32_t mid = (lo + hi + 1) / 2;
    if (starts[mid] <= offset) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

// A line out of range gives 0, which is also the start of the first line; TELineStartOrNone gives
// -1 where the two must be told apart.
int32_t TEGetLineStart(TEHandle te, int32_t line) {
  if (!te || line < 0 || line >= (*te)->nLines) return 0;
  return TELineStarts(*te)[line];
}

int32_t TELineStartOrNone(int32_t line, TEHandle te) {
  if (!te || line < 0 || line >= (*te)->nLines) return -1;
  return TELineStarts(*te)[line];
}

int32_t TELineIndex(int32_t offset, TEHandle te) {
  if (!te) return 0;
  TERec* r = *te;
  offset = Clamp(offset, 0, r->length);
  const int32_t* starts = TELineStarts(r);
  if (r->nLines < 2 || offset <= starts[1]) return 0;
  for (int32_t i = 1; i < r->nLines; ++i) {
    if (starts[i + 1] >= offset) return i;
  }
  return r->nLines - 1;
}

Ptr TECopyLine(int32_t line, TEHandle te) {
  if (!te || line < 0 || line >= (*te)->nLines) return nullptr;
  const int32_t* starts = TELineStarts(*te);
  int32_t n = starts[line + 1] - starts[line];
  Ptr p = IxelNewPtrClear(n + 1, FourCC("lign"));
  // The start is read from the record again because the allocation may have moved it. The extra
  // cleared byte ends the copy with a zero, and the caller owns the block.
  if (p && n > 0) memcpy(p, Text(te) + TELineStarts(*te)[line], static_cast<size_t>(n));
  return p;
}

void CopyRectToLongRect(const Rect* r, LongRect* out) {
  if (!r || !out) return;
  *out = LongRect{r->left, r->right, r->top, r->bottom};
}

void CopyLongRectToRect(const LongRect* r, Rect* out) {
  if (!r || !out) return;
  *out = Rect{static_cast<int16_t>(r->top), static_cast<int16_t>(r->left), static_cast<int16_t>(r->bottom),
              static_cast<int16_t>(r->right)};
}

// The arguments come as left, top, right, bottom, while LongRect stores left, right, top, bottom;
// the initialiser reorders them.
void InitLongRect(LongRect* out, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (out) *out = LongRect{left, right, top, bottom};
}
