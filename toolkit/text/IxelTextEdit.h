// TextEdit: multi-line edit records with word wrap, styled runs, selection, caret,
// keys, clicks and the clipboard. Offsets are byte offsets into the text.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelLongRect.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelTextState.h"

struct PortRecord;
struct MacRegion;
typedef MacRegion** RgnHandle;
struct IxelWindowRecord;
typedef IxelWindowRecord* WindowPtr;

// Font, face, size, colour and line spacing (percent of the line height added below).
struct TextStyle {
  int16_t font;
  uint8_t face;
  int16_t size;
  RGBColor color;
  int16_t lineSpacing;
};

struct TERec;
typedef TERec** TEHandle;

struct TETabStop {
  int16_t tag;  // kept for the caller
  float position;
};

// The replaceable drawing and measuring hooks, in slot order.
struct TEHooks {
  Boolean (*wordChar)(TEHandle te, int32_t offset);
  Boolean (*wordChar2)(TEHandle te, int32_t offset);
  Boolean (*clickLoop)(int32_t packedPoint, TEHandle te);
  void (*drawText)(TEHandle te, int32_t line, const char* text, int32_t length, float tabTotal, float width);
  Boolean (*wrapAllowed)(TEHandle te, int32_t lineStart, int32_t length);
  float (*measure)(TEHandle te, int32_t line, const char* text, int32_t start, int32_t length);
  void (*changeNotice)(TEHandle te, int16_t kind);  // 1 before a deletion, 2 before an insertion
  void (*lineCountNotice)(TEHandle te, int32_t firstLine, int32_t change);
  float (*lineIndent)(TEHandle te, int32_t line, int32_t lineStart);
  void (*afterDraw)(TEHandle te, int32_t first, int32_t last, int32_t oldBottom, int32_t newBottom);
  void (*setFont)(int16_t font);
  void (*setFace)(int16_t face);
  void (*setMode)(int16_t mode);
  void (*setSize)(float size);
  void (*setLineSpacing)(int16_t spacing);
  void (*setSpaceExtra)(int16_t extra);
  void (*setForeColor)(const RGBColor* color);
  void (*fontMetrics)(float* ascent, float* descent, float* widMax, float* leading);
  void (*movePen)(float h, float v);
  void (*opacity)(float alpha);
  void (*eraseRect)(void* hookData, const Rect* r, const RGBColor* color);
  void (*fillRgn)(void* hookData, RgnHandle rgn, const RGBColor* color, TEHandle te);
};

enum : int32_t { kTEEncodingUTF8 = 4, kTEEncodingMacRoman = 2 };
enum : int16_t { kTEMaxTabStops = 63 };

// The record's block: this fixed part, then the line starts (nLines + 1 entries).
struct TERec {
  LongRect destRect;
  Rect viewRect;
  int32_t inputFilter;
  int32_t maxLength;
  int32_t lineHeight;  // -1 in styled records
  float fontAscent;    // -1 in styled records
  int32_t selPoint[2];  // h, v (bottom of the caret's line)
  int32_t selStart, selEnd;
  int32_t selAnchor, selActive;
  RGBColor backColor;
  uint8_t lineHiliteOn;
  RGBColor lineHiliteColor;
  float backAlpha;
  uint8_t hiliteColorOn;
  RGBColor hiliteColor;
  int16_t active;
  uint8_t rightToLeft;
  uint8_t noRedraw;
  uint8_t noCharBreak;
  uint8_t password;  // draws bullets; copy and cut are refused
  TEHooks hooks;
  void* hookData;
  int32_t clickTime;
  int16_t clickCount;
  int32_t caretTime;
  int16_t caretShown;
  int16_t caretWidth;
  int16_t just;  // 0 left, 1 centre, -1 right, -2 drawn as left
  float lineExtra;
  float tabWidth;  // negative: every tab run is that wide
  int16_t tabCount;
  TETabStop tabStops[kTEMaxTabStops];
  int16_t rotation;
  int32_t encoding;
  int32_t length;
  Handle hText;
  uint8_t eraseLines;
  uint8_t crOnly;
  uint8_t drawUnclipped;
  TextStyle textStyle;
  int16_t textMode;
  void* savedState;
  PortRecord* savedPort;
  Handle hStyle;
  PortRecord* port;
  int32_t nLines;
  int16_t autoView;
  int16_t blockCaret;
  int32_t lineStarts[2];  // grows with the block: use TELineStarts
};

inline int32_t* TELineStarts(TERec* te) { return te->lineStarts; }

// Creation and disposal.
void TEInit();
TEHandle TENew(const Rect* destRect, const Rect* viewRect);
TEHandle TEStyleNew(const Rect* destRect, const Rect* viewRect);
void TEDispose(TEHandle te);

// Text. A text or style handle that cannot be resized leaves the record unchanged;
// MemError() then reads memFullErr (TESetText returns it).
int32_t TESetText(const void* text, int32_t length, TEHandle te);
Handle TEGetText(TEHandle te);
void TEInsert(const void* text, int32_t length, TEHandle te);
void TEStyleInsert(const void* text, int32_t length, Handle styleScrap, TEHandle te);
void TEStyleInsertNoCaret(const void* text, int32_t length, Handle styleScrap, TEHandle te);
void TEDelete(TEHandle te);
void TEAppendText(const void* text, int32_t length, TEHandle te);

// Selection.
void TESetSelect(int32_t start, int32_t end, TEHandle te);
void TEChangeSelection(int32_t anchor, int32_t active, TEHandle te);
void TESetSelectionQuiet(TEHandle te, int32_t start, int32_t end);
void TENormalizeSelection(TEHandle te);
void TESelView(TEHandle te);
void TEActivate(TEHandle te);
void TEDeactivate(TEHandle te);
void TEIdle(TEHandle te);

// Scrolling.
void TEScroll(int32_t dh, int32_t dv, TEHandle te);
void TEPinScroll(int32_t dh, int32_t dv, TEHandle te);
void TEInhibitRedraw(TEHandle te);
void TEAllowRedraw(TEHandle te);

// Settings.
void TESetAlignment(int16_t just, TEHandle te);
void TESetWordWrap(int16_t flag, TEHandle te);
void TEAutoView(Boolean flag, TEHandle te);
void TESetDrawUnclipped(uint8_t flag, TEHandle te);
void TESetEraseLines(uint8_t flag, TEHandle te);
void TESetUTF8Mode(TEHandle te, Boolean flag);
Boolean TEIsUTF8(TEHandle te);
void TESetBackColor(TEHandle te, const RGBColor* rgb);
void TEGetBackColor(TEHandle te, RGBColor* out);
void TESetLineHiliteColor(TEHandle te, const RGBColor* rgb);
void TESetHiliteColor(TEHandle te, const RGBColor* rgb);
void TESetBackAlpha(TEHandle te, float alpha);
float TEGetBackAlpha(TEHandle te);
void TESetMaxLength(TEHandle te, int32_t n);
void TESetInputFilter(TEHandle te, int32_t bits);
void TESetTabWidth(TEHandle te, float width);
void TEClearTabStops(TEHandle te);
void TEAddTabStop(int16_t tag, float step, TEHandle te);
void TESetRotation(TEHandle te, int16_t degrees);
void TESetWordCharHook(Boolean (*fn)(TEHandle, int32_t), TEHandle te);
void TESetWordCharHook2(Boolean (*fn)(TEHandle, int32_t), TEHandle te);
void TESetClickLoop(Boolean (*fn)(int32_t, TEHandle), TEHandle te);
void TESetStyleHandle(Handle hStyle, TEHandle te);
Handle TEGetStyleHandle(TEHandle te);
// Password fields: bullets are drawn in place of the text, copy and cut do nothing.
void TESetPasswordMode(TEHandle te, Boolean on);

// Line queries.
int32_t TEOffsetToLine(TEHandle te, int32_t offset);
int32_t TEGetLineStart(TEHandle te, int32_t line);
int32_t TELineStartOrNone(int32_t line, TEHandle te);
int32_t TELineIndex(int32_t offset, TEHandle te);
Ptr TECopyLine(int32_t line, TEHandle te);

void CopyRectToLongRect(const Rect* r, LongRect* out);
void CopyLongRectToRect(const LongRect* r, Rect* out);
void InitLongRect(LongRect* out, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Line layout and measurement.
struct TESegment {
  int32_t start;
  int32_t end;
  int32_t runIndex;  // -1 in unstyled records
  uint8_t isTab;
  uint8_t rightToLeft;
  int16_t x;      // from the line's left edge
  int16_t width;  // -1 for a tab until tabs are resolved
};

void TECalText(TEHandle te);
void TERecalcLines(int32_t offset, int32_t end, int32_t delta, TEHandle te, int32_t* outStart, int32_t* outEnd);
Boolean TEBreakLines(int32_t firstLine, int32_t lastLine, int32_t delta, TEHandle te);
void TEInsertLine(int32_t line, TEHandle te);
int32_t TELineOfOffset(int32_t offset, TEHandle te);
float TEGetHeight(int32_t lineA, int32_t lineB, TEHandle te);
void TEGetPoint(int32_t offset, TEHandle te, Point* out);
int32_t TEGetOffset(int32_t packedPoint, TEHandle te);
float TEEstimateWidth(TEHandle te, int32_t line, int32_t start, int32_t count, Boolean saveState);
int32_t TEMeasureRange(TEHandle te, int32_t line, int32_t start, int32_t count, Boolean saveState);
float TEMeasureSegment(const char* text, TEHandle te, Handle hStyle, int32_t runIndex, int32_t start, int32_t count);
// Segment list (a handle of TESegment, tag 'xtbh').
Handle TEBuildSegments(const char* text, TEHandle te, Boolean isUTF8, Handle hStyle, int32_t runIndex,
                       int32_t lineStart, int32_t lineEnd, Boolean measure, Boolean splitTabs);
float TEOffsetToX(const char* text, int32_t offset, TEHandle te, Boolean isUTF8, Handle hStyle, int32_t runIndex,
                  int32_t lineStart, int32_t lineEnd);
void TELineJustify(TEHandle te, int32_t line, int32_t* outLength, int32_t* outOffset);
int32_t TENextWordBreak(TEHandle te, int32_t offset);
int32_t TEPrevWordBreak(TEHandle te, int32_t offset);

struct TEFontMetrics {
  float ascent, descent, widMax, leading;
};
void FontInfoOfPort(TEFontMetrics* out);

// The current port's text state, picture recording suspended while it is held (a scratch
// port is made when no port is current).
struct TETextState {
  TextStateRecord saved;
};
void TESaveTextState(TETextState* out);
void TERestoreTextState(TETextState* saved, TEHandle te);
void TEApplyTextState(const TETextState* saved, TEHandle te);

// Drawing, highlighting and the caret.
void TEUpdate(const Rect* r, TEHandle te);
void TEUpdateRgn(TEHandle te, RgnHandle rgn);
void TEUpdateRect(const Rect* r, TEHandle te);
void TERedrawRange(TEHandle te, int32_t start, int32_t end, int32_t oldBottom);
void TEDrawRange(TEHandle te, int32_t start, int32_t end, int32_t oldBottom, int32_t newBottom);
void TEDrawLinesStyled(TEHandle te, int32_t start, int32_t end, int32_t oldBottom, int32_t newBottom);
void TEDrawLinesPlain(TEHandle te, int32_t start, int32_t end, int32_t oldBottom, int32_t newBottom);
void TEEraseLine(TEHandle te, int32_t line, const Rect* r);
void TEEraseLineStyled(TEHandle te, int32_t line, const Rect* r);
RgnHandle TESelectionRegion(int32_t start, int32_t end, TEHandle te);
void TEGetSelectionBounds(int32_t start, int32_t end, Rect* out, TEHandle te);
void TEGetSelectionRegion(TEHandle te, RgnHandle out);
void TEHiliteRange(int32_t start, int32_t end, Boolean inactive, TEHandle te);
void TEHiliteIfVisible(int32_t start, int32_t end, Boolean inactive, TEHandle te);
void TEPaintHilite(RgnHandle rgn, Boolean inactive, TEHandle te);
void PaintHiliteRect(const Rect* r, Boolean ignored, TEHandle te);
void TEShowSelection(TEHandle te);
void TEHideSelection(TEHandle te);
void TERedrawSelection(TEHandle te);
void TEDrawCaret(TEHandle te, Boolean shown);
void TESetCaretShown(TEHandle te, Boolean shown);
void TEInvalCurrentLine(int32_t oldStart, int32_t oldEnd, TEHandle te);
void TEInvalCurrentLineAt(int32_t oldOffset, TEHandle te);

// Keys, clicks and the clipboard.
void TEKey(int16_t key, TEHandle te, WindowPtr window);
void TEDoKey(uint16_t c, TEHandle te);
void TEClick(int32_t packedPoint, Boolean extend, TEHandle te);
Boolean TEDefaultClickLoop(int32_t packedPoint, TEHandle te);
void TESelectWordAt(int32_t packedPoint, TEHandle te);
void TECut(TEHandle te);
void TECopy(TEHandle te);
void TEPaste(TEHandle te);
int32_t TEStylePaste(TEHandle te, Boolean withStyles);
void TECopyToScrap(TEHandle te);
int32_t TEGetScrapLength();
Boolean BeginTextInput(WindowPtr window);
void EndTextInput(WindowPtr window);
Boolean IsTextInputActive();
uint16_t NextTextInputChar();
// The input method's character for the next key (the platform's pending input).
void SetPendingTextInputChar(uint16_t c);
void TextInputHookNoOp();
// Insertion mode of every record: 1 insert (the start), 0 overwrite.
Boolean TEGetInsertMode();
void TESetInsertMode(Boolean insert);
// Insert mode, no text input going on, no character pending.
void ResetTypingState();

// Themed wrappers: the record's port current around the call.
void TEKeyThemed(int16_t key, TEHandle te, WindowPtr window);
void TEClickThemed(int32_t packedPoint, Boolean extend, TEHandle te);
