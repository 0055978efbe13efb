// Typed keys, mouse clicks, the contextual edit menu and the clipboard of edit records.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/text/TextEditInternal.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "toolkit/menus/IxelMenuTracking.h"

using namespace teinternal;

namespace {

// Redraws the record's whole text for an update event pending for its window.
void HandlePendingUpdate(TEHandle te) {
  auto* window = reinterpret_cast<WindowPtr>((*te)->port);
  // The port may not belong to a window, so the cast pointer is looked up in the window list
  // before it is used.
  if (!window || !IsWindowInList(window)) return;
  EventRecord event;
  // The event is only looked at, not taken. An update for another window is left for its owner.
  if (!EventAvail(EventKindMask(updateEvt), &event) || event.message != reinterpret_cast<uintptr_t>(window)) return;
  BeginUpdate(window);
  Rect view = (*te)->viewRect;
  TEUpdate(&view, te);
  EndUpdate(window);
}

// Typing state shared by every edit record.
struct TypingState {
  Boolean insertMode = 1;
  Boolean textInput = 0;
  // A single character; 0 means that none is waiting.
  uint16_t pendingInput = 0;
};
TypingState gTyping;

constexpr int16_t kCommandKeyCode = 55;
// DeleteMenu removes the menu by this id, so it has to match the one NewContextualEditMenu gives
// its menu.
constexpr int16_t kContextMenuId = -2867;

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return std::max(lo, std::min(v, hi)); }

// Run before selStart or selEnd index the text, since a stored selection may be reversed or reach
// past the end. The anchor and the active end stay as they are.
void ClampAndOrder(TEHandle te) {
  TERec* r = *te;
  int32_t a = Clamp(r->selStart, 0, r->length), b = Clamp(r->selEnd, 0, r->length);
  r->selStart = std::min(a, b);
  r->selEnd = std::max(a, b);
}

// Refused by the filter bits: line ends and controls by their own bits, the others from 32 on.
bool Refused(int32_t bits, uint16_t c) {
  // Returns and line feeds depend on this bit alone. Other controls, the tab among them, fall
  // under the next test.
  if (c == 13 || c == 10) return bits & 0x001;
  if (c < 32) return bits & 0x002;
  bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  bool digit = c >= '0' && c <= '9';
  if ((bits & 0x008) && c > 127) return true;
  if ((bits & 0x010) && (c > 127 || letter)) return true;
  if ((bits & 0x020) && (c == '+' || c == '-')) return true;
  // Keeps letters, digits, the four signs listed, characters over 127 and the space, which c > 32
  // exempts. A slash is refused.
  if ((bits & 0x040) && c > 32 &&
      !(c == '+' || c == ',' || c == '-' || c == '.' || letter || digit || c > 127))
    return true;
  if ((bits & 0x080) && digit) return true;
  if ((bits & 0x100) && (c == ',' || c == '.')) return true;
  return false;
}

// Writes one to three bytes without a closing zero and returns their count. For UTF-8 records 0xE9
// becomes C3 A9 and 0x20AC becomes E2 82 AC; other records take the low byte.
int32_t EncodeChar(TEHandle te, uint16_t c, char out[4]) {
  if (!IsUTF8(te)) {
    out[0] = static_cast<char>(c & 0xFF);
    return 1;
  }
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (c >> 12));
  out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (c & 0x3F));
  return 3;
}

int32_t LineStartOf(TEHandle te, int32_t e) {
  int32_t line = LineWithFinalReturn(te, e);
  // The empty line after a final return has no stored line, so its start is the end of the text.
  return line >= (*te)->nLines ? (*te)->length : TELineStarts(*te)[line];
}

// The horizontal part goes in the high half. Both pass through 16 unsigned bits, so a negative v
// does not spill into h: 5 and -1 give 0x0005FFFF.
int32_t PackPoint(int32_t h, int32_t v) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16) | static_cast<uint16_t>(v));
}

// Moves the active end; without shift the anchor follows and the selection collapses, with shift
// it stays and the range grows or shrinks. selPoint has to be renewed here because the next
// vertical move starts from it.
void FinishMove(TEHandle te, int32_t e, bool shift) {
  TERec* r = *te;
  e = Clamp(e, 0, r->length);
  r->selActive = e;
  if (!shift) r->selAnchor = e;
  TENormalizeSelection(te);
  int32_t h, v;
  PointOf(te, e, &h, &v);
  (*te)->selPoint[0] = h;
  (*te)->selPoint[1] = v;
  TEUpdateTypingStyle(te);
}

// Offsets of a move key; false for other codes.
bool MoveKey(TEHandle te, uint16_t code, bool shift, bool command) {
  TERec* r = *te;
  int32_t L = r->length;
  int32_t e = r->selActive;
  switch (code) {
    case 1:
      e = command ? 0 : LineStartOf(te, e);
      break;
    case 4:
      if (command) {
        e = L;
      } else {
        int32_t line = LineWithFinalReturn(te, e);
        // One byte before the next line's start: with lines starting at 0 and 10, a move within
        // the first ends at 9, ahead of its return.
        e = line + 1 < r->nLines ? TELineStarts(r)[line + 1] - 1 : L;
      }
      break;
    // A range without shift collapses to its start instead of moving. With command the move passes
    // the non-word characters first and then the word, so from the end of "one two " it lands
    // before "two".
    case 28:
      if (r->selStart != r->selEnd && !shift) {
        e = r->selStart;
      } else if (command) {
        while (e > 0 && !IsWordChar(te, PrevChar(te, e))) e = PrevChar(te, e);
        while (e > 0 && IsWordChar(te, PrevChar(te, e))) e = PrevChar(te, e);
      } else {
        e = PrevChar(te, e);
      }
      break;
    case 29:
      // The mirror of the backward move: a range collapses to its end, and command stops after the
      // next word.
      if (r->selStart != r->selEnd && !shift) {
        e = r->selEnd;
      } else if (command) {
        while (e < L && !IsWordChar(te, e)) e = NextChar(te, e);
        while (e < L && IsWordChar(te, e)) e = NextChar(te, e);
      } else {
        e = NextChar(te, e);
      }
      break;
    case 30: {
      if (r->nLines < 2 || e < TELineStarts(r)[1]) {
        e = 0;
      } else {
        // selPoint is at the bottom of the line. With bottom 48 and height 12 the line covers 36
        // to 48, and 48 - 13 = 35 hits the line above.
        int32_t height = static_cast<int32_t>(LineHeight(te, LineWithFinalReturn(te, e)));
        e = TEGetOffset(PackPoint(r->selPoint[0], r->selPoint[1] - (height + 1)), te);
      }
      break;
    }
    case 31:
      // On the last line the move goes to the end of the text. Testing for no lines first keeps
      // the index nLines - 1 from going below zero.
      if (r->nLines == 0 || e >= TELineStarts(r)[r->nLines - 1]) e = L;
      else e = TEGetOffset(PackPoint(r->selPoint[0], r->selPoint[1] + 2), te);
      break;
    default:
      return false;
  }
  FinishMove(te, e, shift);
  return true;
}

// Inserts a tab at the start of each selected line, or with shift removes one where the line
// begins with it. Redrawing is held back until the end and the view is then updated once.
void TabLines(TEHandle te, bool shift) {
  ClampAndOrder(te);
  TERec* r = *te;
  int32_t first = LineWithFinalReturn(te, r->selStart);
  int32_t endAt = r->selEnd;
  // A selection that ends just after a return does not include the line that follows.
  if (endAt > r->selStart && IsLineEnd(Text(te)[endAt - 1])) --endAt;
  int32_t last = LineWithFinalReturn(te, endAt);
  last = std::min(last, r->nLines - 1);
  // The starts are copied because the edits below change the record's own line table.
  std::vector<int32_t> starts(TELineStarts(r) + first, TELineStarts(r) + last + 1);
  // The table is read one entry past the last line, so it needs a closing entry after the real
  // starts.
  int32_t after = last + 1 <= r->nLines ? TELineStarts(r)[last + 1] : r->length;
  r->noRedraw = 1;
  if (r->hooks.changeNotice) r->hooks.changeNotice(te, 2);
  auto notice = r->hooks.changeNotice;
  // One notice was sent for the whole change; without the hook the single edits below do not
  // report themselves.
  r->hooks.changeNotice = nullptr;
  int32_t delta = 0;
  // From the last line up, so that an edit does not shift the starts still to come. Lines at 0, 10
  // and 20 get their tabs at 20, 10 and 0; delta is then 3 and an end of 30 becomes 33.
  for (size_t i = starts.size(); i-- > 0;) {
    int32_t s = starts[i];
    if (shift) {
      if (s < (*te)->length && Text(te)[s] == '\t') {
        TESetSelectionQuiet(te, s, s + 1);
        TEDelete(te);
        --delta;
      }
    } else {
      TESetSelectionQuiet(te, s, s);
      // Counted only when the insertion took place, as delta has to match the real growth of the
      // text.
      if (InsertBytes(te, "\t", 1, nullptr, false)) ++delta;
    }
  }
  (*te)->hooks.changeNotice = notice;
  (*te)->noRedraw = 0;
  TEAllowRedraw(te);
  TESetSelectionQuiet(te, starts.front(), after + delta);
  Rect view = (*te)->viewRect;
  TEUpdate(&view, te);
}

void TypeChar(TEHandle te, uint16_t c) {
  ClampAndOrder(te);
  TERec* r = *te;
  // In overwrite mode the next character is selected so that the new one replaces it. A return is
  // not overwritten, and at the end of the text typing appends.
  if (!gTyping.insertMode && r->selStart == r->selEnd && r->selStart < r->length && Text(te)[r->selStart] != 13) {
    TESetSelectionQuiet(te, r->selStart, NextChar(te, r->selStart));
  }
  TEDelete(te);
  char bytes[4];
  int32_t n = EncodeChar(te, c, bytes);
  InsertBytes(te, bytes, n, nullptr, true);
}

// Shared ending of key handling: scrolls the selection into view, marks the record active and
// paints the highlight that TEDoKey took off. The old offsets tell TEInvalCurrentLine whether the
// highlighted line changed.
void CommonEnd(TEHandle te, int32_t oldStart, int32_t oldEnd) {
  TESelView(te);
  if (!(*te)->active) (*te)->active = 1;
  if ((*te)->selStart != (*te)->selEnd) {
    TEHiliteRange((*te)->selStart, (*te)->selEnd, false, te);
  } else if ((*te)->caretShown) {
    TEDrawCaret(te, false);
  }
  (*te)->caretTime = 0;
  TEInvalCurrentLine(oldStart, oldEnd, te);
}

// Bytes of a scrap type, empty when there are none.
std::vector<char> ScrapBytes(OSType type) {
  std::vector<char> bytes;
  Handle h = IxelNewHandle(0, FourCC("tesc"));
  if (!h) return bytes;
  int32_t offset = 0;
  int32_t n = GetScrap(h, type, &offset);
  // The reported length is checked against the handle's real size before copying; an error code or
  // an empty scrap gives no bytes.
  if (n > 0 && n <= IxelGetHandleSize(h)) bytes.assign(*h, *h + n);
  IxelDisposeHandle(h);
  return bytes;
}

std::string Utf16ToUtf8(const std::vector<char>& units) {
  // Whole units only: five bytes count as two units and the last byte is ignored.
  int32_t count = static_cast<int32_t>(units.size() / 2);
  std::string out;
  if (count == 0) return out;
  std::vector<UniChar> u(static_cast<size_t>(count));
  // Copied into an array of UniChar, since a byte buffer need not be aligned for 16-bit access.
  memcpy(u.data(), units.data(), static_cast<size_t>(count) * 2);
  int32_t produced = 0;
  char* utf8 = UTF16ToUTF8(u.data(), 0, count, &produced);
  if (utf8) {
    out.assign(utf8, static_cast<size_t>(produced));
    // The converter's buffer is released here after its bytes are copied; a failed conversion
    // leaves the result empty.
    ReleaseConvertedString(utf8);
  }
  return out;
}

// Records that are not UTF-8 take the scrap's bytes unchanged; for the others they are converted,
// and a failure gives an empty string.
std::string ToRecordText(TEHandle te, const std::vector<char>& bytes) {
  if (!IsUTF8(te) || bytes.empty()) return std::string(bytes.begin(), bytes.end());
  int32_t produced = 0;
  char* utf8 = TextToUTF8(bytes.data(), 0, static_cast<int32_t>(bytes.size()), &produced);
  std::string out;
  if (utf8) {
    out.assign(utf8, static_cast<size_t>(produced));
    ReleaseConvertedString(utf8);
  }
  return out;
}

// Byte offset of the nth character of UTF-8 text.
int32_t ByteOfChar(const std::string& text, int32_t n) {
  // Steps over one lead byte and its continuation bytes for each character. In "aéb" character 2
  // is at byte 3, and an n past the end gives the text's size.
  int32_t o = 0, k = 0;
  while (o < static_cast<int32_t>(text.size()) && k < n) {
    ++o;
    while (o < static_cast<int32_t>(text.size()) && (static_cast<unsigned char>(text[o]) & 0xC0) == 0x80) ++o;
    ++k;
  }
  return o;
}

// The 'styl' of the scrap as a handle, or null when there is none or it is damaged.
Handle ScrapStyles(const std::string* utf8Text) {
  std::vector<char> styl = ScrapBytes(FourCC("styl"));
  if (styl.empty()) return nullptr;
  Handle h = IxelNewHandle(static_cast<int32_t>(styl.size()), FourCC("bbbb"));
  if (!h) return nullptr;
  memcpy(*h, styl.data(), styl.size());
  // The entries are read only after the whole scrap has been checked, since its content can come
  // from outside the toolkit.
  if (!StyleScrapIsValid(h) || StyleScrapCount(h) == 0) return IxelDisposeHandle(h);
  if (utf8Text) {
    for (int32_t i = 0, n = StyleScrapCount(h); i < n; ++i) {
      TEScrapEntry e{};
      GetStyleScrapEntry(h, i, &e);
      // The scrap counts entry starts in characters, the record in bytes. TECopyToScrap does the
      // reverse when it writes them.
      e.start = ByteOfChar(*utf8Text, e.start);
      SetStyleScrapEntry(h, i, &e);
    }
  }
  // The caller owns the handle and disposes of it after the insertion.
  return h;
}

void ScrollEndIntoView(TEHandle te) {
  if ((*te)->autoView) TESelView(te);
}

void SelectWord(TEHandle te, int32_t d) {
  // Widens both ways from d over word characters: in "one two" offset 5 gives 4 to 7. Where no
  // word touches d, the selection is empty.
  int32_t a = d, b = d;
  while (a > 0 && IsWordChar(te, PrevChar(te, a))) a = PrevChar(te, a);
  while (b < (*te)->length && IsWordChar(te, b)) b = NextChar(te, b);
  TEChangeSelection(a, b, te);
}

void ContextMenu(int32_t packed, TEHandle te) {
  // The low half is the vertical coordinate and comes first in Point. The menu wants global
  // coordinates, hence the conversion that follows.
  Point where{static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>((packed >> 16) & 0xFFFF)};
  LocalToGlobal(&where);
  MenuRef menu = NewContextualEditMenu();
  if (!menu) return;
  InsertMenu(menu, -1);
  int32_t choice = PopUpMenuSelect(menu, where.v, where.h, 1);
  // Taken out of the menu list before it is disposed of, so the list never refers to a dead menu.
  DeleteMenu(kContextMenuId);
  DisposeMenu(menu);
  // The low half is the chosen item; a value outside 1 to 5, as when nothing was chosen, changes
  // nothing.
  switch (choice & 0xFFFF) {
    case 1:
      TECut(te);
      break;
    case 2:
      TECopy(te);
      break;
    case 3:
      TEPaste(te);
      break;
    case 4:
      TEDelete(te);
      break;
    case 5:
      TEChangeSelection(0, (*te)->length, te);
      TESelView(te);
      break;
    default:
      break;
  }
}

}  // namespace

void ResetTypingState() { gTyping = TypingState{}; }
Boolean TEGetInsertMode() { return gTyping.insertMode; }
void TESetInsertMode(Boolean insert) { gTyping.insertMode = insert ? 1 : 0; }

// Turns the low byte of a key into the character that TEDoKey expects. Records that are not UTF-8
// get the byte itself, the others a Unicode character; a zero is dropped in both cases.
void TEKey(int16_t key, TEHandle te, WindowPtr) {
  if (!te) return;
  auto b = static_cast<uint8_t>(key & 0xFF);
  if (!IsUTF8(te)) {
    if (b != 0) TEDoKey(b, te);
    return;
  }
  // A character composed by the text-input layer, else the byte converted.
  if (gTyping.textInput) {
    const uint16_t composed = NextTextInputChar();
    if (composed != 0) {
      TEDoKey(composed, te);
      return;
    }
  }
  // The byte is read as Shift-JIS when the language is 5, and as MacRoman otherwise.
  uint16_t c = IxelGetLanguage() == 5 ? ShiftJISKeyToUnichar(b) : MacRomanCharToUnichar(b);
  if (c != 0) TEDoKey(c, te);
}

void TEKeyThemed(int16_t key, TEHandle te, WindowPtr window) {
  if (!te) return;
  // TEDoKey can run with the record's port current, so the caller's port is remembered and put
  // back afterwards.
  PortRecord* saved = CurrentPort();
  (*te)->savedPort = saved;
  if ((*te)->port) SetPort((*te)->port);
  TEKey(key, te, window);
  if (saved != CurrentPort()) SetPort(saved);
}

// Handles one key in a fixed order: take the highlight or caret off the screen, change the record,
// then let CommonEnd show the result. Skipping the first step would leave old highlight pixels on
// moved text.
void TEDoKey(uint16_t c, TEHandle te) {
  if (!te) return;
  bool shift = IsKeyCodeDown(kShiftKeyCode);
  bool command = IsKeyCodeDown(kCommandKeyCode);
  // Kept from before the key, as CommonEnd compares them with the new selection.
  int32_t oldStart = (*te)->selStart, oldEnd = (*te)->selEnd;
  (*te)->blockCaret = 0;
  if ((*te)->selStart != (*te)->selEnd) TEHideSelection(te);
  else if ((*te)->caretShown) TEDrawCaret(te, false);
  // In right-to-left records the two horizontal moves trade places before the dispatch, so MoveKey
  // need not know the direction.
  if ((*te)->rightToLeft && (c == 28 || c == 29)) c = c == 28 ? 29 : 28;
  switch (c) {
    // Deletes forward: without a range the next character is selected first, and at the end of the
    // text nothing is. Code 8 does the same backwards.
    case 127:
      ClampAndOrder(te);
      if ((*te)->selStart == (*te)->selEnd && (*te)->selStart < (*te)->length)
        TESetSelectionQuiet(te, (*te)->selStart, NextChar(te, (*te)->selStart));
      TEDelete(te);
      break;
    case 5:
      gTyping.insertMode = !gTyping.insertMode;
      break;
    case 8:
      ClampAndOrder(te);
      if ((*te)->selStart == (*te)->selEnd && (*te)->selStart > 0)
        TESetSelectionQuiet(te, PrevChar(te, (*te)->selStart), (*te)->selStart);
      TEDelete(te);
      break;
    case 1:
    case 4:
    case 28:
    case 29:
    case 30:
    case 31:
      MoveKey(te, c, shift, command);
      break;
    case 16:
    case 27:
      break;
    default: {
      TERec* r = *te;
      // The selection typed over makes room.
      const int32_t reste = r->length - std::abs(r->selEnd - r->selStart);
      // A maxLength of 0 means no limit. With a limit of 10, a full text of 10 bytes refuses a
      // key, but with 3 of them selected 7 remain and the key is accepted.
      if ((r->maxLength != 0 && reste >= r->maxLength) || Refused(r->inputFilter, c)) break;
      if (c == 9) {
        ClampAndOrder(te);
        int32_t endAt = (*te)->selEnd;
        if (endAt > (*te)->selStart && IsLineEnd(Text(te)[endAt - 1])) --endAt;
        // A tab indents only when the selection spans more than one line; within a line it is
        // typed like other characters.
        if (LineWithFinalReturn(te, (*te)->selStart) != LineWithFinalReturn(te, endAt)) {
          TabLines(te, shift);
          break;
        }
        TypeChar(te, c);
      } else if (c == 11 || c == 12) {
        r = *te;
        int32_t viewHeight = r->viewRect.bottom - r->viewRect.top;
        int32_t dv;
        // Scrolls by a view height at most, and no further than the text hidden above the view.
        // Code 12 uses the part hidden below: height 300, destRect.top -50 and a view from 0 to
        // 100 hide 150, so dv is -100.
        if (c == 11) dv = std::min(viewHeight, r->viewRect.top - r->destRect.top);
        else dv = -std::min(viewHeight, static_cast<int32_t>(TotalHeight(te)) + r->destRect.top - r->viewRect.bottom);
        TEScroll(0, dv, te);
      } else {
        TypeChar(te, c);
      }
      break;
    }
  }
  // Runs for refused and ignored keys as well, because the selection was already hidden on entry.
  CommonEnd(te, oldStart, oldEnd);
}

// Places the caret, selects a word or a line on repeated clicks, or follows the mouse until the
// button is released. The packed point is in the port's local coordinates.
void TEClick(int32_t packed, Boolean extend, TEHandle te) {
  if (!te) return;
  TERec* r = *te;
  if (r->rightToLeft) {
    int32_t h = static_cast<int16_t>((packed >> 16) & 0xFFFF);
    // Mirrors the point within destRect, as offsets are looked up in left-to-right layout: between
    // 0 and 300, 40 becomes 260.
    packed = PackPoint(r->destRect.left + r->destRect.right - h, static_cast<int16_t>(packed & 0xFFFF));
  }
  if (r->port) SetPort(r->port);
  r->blockCaret = 0;
  if (QueryMouseButtons() & 2) {
    ContextMenu(packed, te);
    return;
  }
  int32_t d;
  if (extend) {
    // An extending click leaves the selection as it is; the tracking loop then moves the active
    // end away from the anchor.
    d = (*te)->selEnd;
  } else {
    d = TEGetOffset(packed, te);
    TEChangeSelection(d, d, te);
  }
  auto now = static_cast<int32_t>(TickCount());
  r = *te;
  // The second click takes the word and the third the line. Both return before clickTime is set
  // again, so the third click is timed from the first.
  if (now < r->clickTime + static_cast<int32_t>(GetDblTime())) {
    if (r->caretShown) TEDrawCaret(te, false);
    int16_t was = (*te)->clickCount++;
    if (was == 0 && d == (*te)->selStart) {
      SelectWord(te, d);
      TESelView(te);
      TEUpdateTypingStyle(te);
      return;
    }
    if (was == 1) {
      int32_t line = LineWithFinalReturn(te, (*te)->selStart);
      int32_t nLines = (*te)->nLines;
      // A click after a final return finds a line past the last stored one, so the last real line
      // is taken.
      if (line >= nLines) line = std::max(nLines - 1, 0);
      int32_t a = TEGetLineStart(te, line);
      // Up to the start of the next line, so the line's own return is selected with it.
      int32_t b = line + 1 <= nLines && nLines > 0 ? TELineStarts(*te)[line + 1] : (*te)->length;
      TEChangeSelection(a, b, te);
      TESelView(te);
      TEUpdateTypingStyle(te);
      return;
    }
    TEActivate(te);
    TEShowSelection(te);
  }
  (*te)->clickTime = now;
  (*te)->clickCount = 0;
  // Runs until the button is released. The anchor stays fixed while the other end follows the
  // mouse.
  while (QueryMouseButtons() & 1) {
    Point mouse;
    GetMouse(&mouse);
    int32_t h = mouse.h;
    if ((*te)->rightToLeft) h = (*te)->destRect.left + (*te)->destRect.right - h;
    int32_t at = PackPoint(h, mouse.v);
    TEChangeSelection((*te)->selAnchor, TEGetOffset(at, te), te);
    // The program's event loop does not run while the button is held, so updates of this window
    // are drawn from here.
    HandlePendingUpdate(te);
    // With autoView the hook can scroll the text; a false result ends the tracking.
    if ((*te)->autoView && (*te)->hooks.clickLoop && !(*te)->hooks.clickLoop(at, te)) break;
    uint32_t tick = TickCount();
    // Waits for the next tick or the button's release, so the selection is followed at most once
    // per tick.
    while (TickCount() == tick && (QueryMouseButtons() & 1)) {
    }
  }
  TEUpdateTypingStyle(te);
}

void TEClickThemed(int32_t packed, Boolean extend, TEHandle te) {
  if (!te) return;
  PortRecord* saved = CurrentPort();
  (*te)->savedPort = saved;
  TEClick(packed, extend, te);
  if (saved != CurrentPort()) SetPort(saved);
}

// Scrolls so that the position under the mouse comes into view during a drag. It returns true in
// either case, which keeps the tracking going.
Boolean TEDefaultClickLoop(int32_t packed, TEHandle te) {
  if (!te) return true;
  int32_t h, v;
  PointOf(te, TEGetOffset(packed, te), &h, &v);
  int32_t height = static_cast<int32_t>(LineHeight(te, LineWithFinalReturn(te, TEGetOffset(packed, te))));
  const Rect& view = (*te)->viewRect;
  int32_t dh = 0, dv = 0;
  if (h > view.right) dh = -(height - 1);
  else if (h < view.left) dh = height - 1;
  // A position at 110 with the view's bottom at 100 gives -10.
  if (v > view.bottom) dv = view.bottom - v;
  // The top of the line has the last word when both edges cannot be met. With the view's top at 0,
  // height 12 and v at 5, the line would start at -6, so dv becomes 6.
  if (v + dv - (height - 1) < view.top) dv = view.top + (height - 1) - v;
  if (dh != 0 || dv != 0) TEPinScroll(dh, dv, te);
  return true;
}

void TESelectWordAt(int32_t packed, TEHandle te) {
  if (!te) return;
  SelectWord(te, TEGetOffset(packed, te));
  TESelView(te);
  HandlePendingUpdate(te);
}

// Clipboard. Password fields give nothing to the scrap (and so to the X clipboard).

void TECopyToScrap(TEHandle te) {
  if (!te || IsPassword(te)) return;
  ZeroScrap();
  TERec* r = *te;
  // The range must be in order, as the byte copy below relies on start not exceeding end. TECut
  // and TECopy normalise the selection first and skip an empty one.
  int32_t start = r->selStart, end = r->selEnd;
  Handle styles = r->hStyle ? TEGetStyleScrap(te) : nullptr;
  std::vector<char> bytes(Text(te) + start, Text(te) + end);
  PutScrap(static_cast<int32_t>(bytes.size()), FourCC("TEXT"), bytes.data());
  if (IsUTF8(te)) {
    int32_t units = 0;
    UniChar* u = UTF8ToUTF16(bytes.data(), 0, static_cast<int32_t>(bytes.size()), &units);
    if (u) {
      // UTF-8 records offer their text a second time as UTF-16, with the size in bytes. TEPaste
      // prefers this type.
      PutScrap(units * 2, FourCC("utxt"), u);
      ReleaseConvertedString(u);
    }
  }
  if (styles) {
    if (IsUTF8(te)) {
      for (int32_t i = 0, n = StyleScrapCount(styles); i < n; ++i) {
        TEScrapEntry e{};
        GetStyleScrapEntry(styles, i, &e);
        // Turns byte offsets from the selection's start into character counts: byte 3 of "aéb"
        // becomes 2. The minimum keeps an entry from counting past the selection.
        e.start = CharCount(te, start, std::min(start + e.start, end));
        SetStyleScrapEntry(styles, i, &e);
      }
    }
    PutScrap(IxelGetHandleSize(styles), FourCC("styl"), *styles);
    IxelDisposeHandle(styles);
  }
}

void TECut(TEHandle te) {
  // In a password field the command does nothing at all: text that cannot be copied is not deleted
  // either.
  if (!te || IsPassword(te)) return;
  TENormalizeSelection(te);
  if ((*te)->selStart != (*te)->selEnd) TECopyToScrap(te);
  TEDelete(te);
}

void TECopy(TEHandle te) {
  if (!te || IsPassword(te)) return;
  TENormalizeSelection(te);
  if ((*te)->selStart != (*te)->selEnd) TECopyToScrap(te);
}

void TEPaste(TEHandle te) {
  if (!te) return;
  // The selection goes first, even when the scrap then turns out to hold no text.
  TEDelete(te);
  std::vector<char> utxt = IsUTF8(te) ? ScrapBytes(FourCC("utxt")) : std::vector<char>();
  std::string text;
  if (!utxt.empty()) {
    text = Utf16ToUtf8(utxt);
  } else {
    text = ToRecordText(te, ScrapBytes(FourCC("TEXT")));
  }
  if (!text.empty()) InsertBytes(te, text.data(), static_cast<int32_t>(text.size()), nullptr, true);
  ScrollEndIntoView(te);
}

// Pastes with the scrap's styles when they are wanted and the record keeps styles. An empty scrap
// returns before the deletion, so unlike in TEPaste the selection survives.
int32_t TEStylePaste(TEHandle te, Boolean withStyles) {
  if (!te) return noErr;
  bool styled = withStyles && (*te)->hStyle;
  std::vector<char> utxt = IsUTF8(te) ? ScrapBytes(FourCC("utxt")) : std::vector<char>();
  std::string text;
  Handle styles = nullptr;
  if (!utxt.empty()) {
    text = Utf16ToUtf8(utxt);
    if (styled) styles = ScrapStyles(&text);
  } else {
    std::vector<char> bytes = ScrapBytes(FourCC("TEXT"));
    if (bytes.empty()) return noErr;
    text = ToRecordText(te, bytes);
    // Null for records that are not UTF-8: one byte is one character there, so the entry starts
    // need no conversion.
    if (styled) styles = ScrapStyles(IsUTF8(te) ? &text : nullptr);
  }
  TEDelete(te);
  InsertBytes(te, text.data(), static_cast<int32_t>(text.size()), styles, true);
  IxelDisposeHandle(styles);
  ScrollEndIntoView(te);
  return noErr;
}

// Asks for the length without fetching the text; the result of GetScrap, an error code included,
// is returned as it is.
int32_t TEGetScrapLength() {
  int32_t offset = 0;
  return GetScrap(nullptr, FourCC("TEXT"), &offset);
}

Boolean BeginTextInput(WindowPtr) {
  gTyping.textInput = 1;
  return true;
}

void EndTextInput(WindowPtr) { gTyping.textInput = 0; }

Boolean IsTextInputActive() { return gTyping.textInput; }

// Reading takes the character away, so it is delivered once. While text input is off it returns 0
// and leaves a waiting character in place.
uint16_t NextTextInputChar() {
  if (!gTyping.textInput) return 0;
  uint16_t c = gTyping.pendingInput;
  gTyping.pendingInput = 0;
  return c;
}

// Holds one character only: a second call before the first is read replaces it.
void SetPendingTextInputChar(uint16_t c) { gTyping.pendingInput = c; }

void TextInputHookNoOp() {}
