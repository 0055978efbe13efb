// Line breaking, heights, points and offsets of edit records.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/IxelSaturate.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/TextEditInternal.h"

using namespace teinternal;

namespace {

constexpr OSType kSegmentTag = FourCC("xtbh");

// The record's port current and its text state saved for the scope.
class MeasureScope {
 public:
  explicit MeasureScope(TEHandle te) : te_(te) {
    // The port is switched before the text state is saved, so the state kept is the one in force
    // on the record's port.
    saved_ = CurrentPort();
    if (te && (*te)->port) SetPort((*te)->port);
    TESaveTextState(&state_);
  }
  // Undoes the constructor in reverse: the text state goes back while the record's port is still
  // current, and only then does the caller's port return. Swapping the two would restore the state
  // onto the wrong port.
  ~MeasureScope() {
    TERestoreTextState(&state_, te_);
    if (saved_ != CurrentPort()) SetPort(saved_);
  }
  // A copy would run the restore twice, so copying is ruled out.
  MeasureScope(const MeasureScope&) = delete;
  MeasureScope& operator=(const MeasureScope&) = delete;

 private:
  TEHandle te_;
  PortRecord* saved_;
  TETextState state_;
};

// The entry count comes from the handle's size, not from nLines, so it can differ from the number
// of lines. The result points into the handle's block and must not be used after that handle is
// resized.
TELineHeight* Heights(TEHandle te, int32_t* count) {
  TEStyleRecordHandle st = Styles(te);
  *count = 0;
  if (!st || !(*st)->lineHeights) return nullptr;
  *count = IxelGetHandleSize((*st)->lineHeights) / static_cast<int32_t>(sizeof(TELineHeight));
  return reinterpret_cast<TELineHeight*>(*(*st)->lineHeights);
}

bool EndsWithLineEnd(TEHandle te) {
  int32_t n = (*te)->length;
  return n > 0 && IsLineEnd(Text(te)[n - 1]);
}

// Last line of the table whose start is at or before offset.
int32_t LineInTable(const int32_t* starts, int32_t nLines, int32_t offset) {
  int32_t lo = 0, hi = std::max(nLines - 1, 0);
  while (lo < hi) {
    int32_t mid = (lo + hi + 1) / 2;
    if (starts[mid] <= offset) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

// A run ends where the next entry starts, so the run table needs a closing entry after its last
// run, and run must be below nRuns.
int32_t RunEnd(TEStyleRecordHandle st, int32_t run) { return TEStyleRuns(st)[run + 1].start; }

// Width of [start, start + count) through the measure hook in the current text state;
// password fields measure one bullet per character.
float MeasureBytes(TEHandle te, int32_t line, const char* text, int32_t start, int32_t count) {
  if (count <= 0 || !text) return 0;
  const TEHooks& h = (*te)->hooks;
  if (!h.measure) return 0;
  // Only the first byte is tested for a tab, so a piece that starts with a tab is measured as it
  // is, without bullets.
  if (IsPassword(te) && text[start] != '\t') {
    int32_t n = 0;
    for (int32_t o = start; o < start + count; ++o) {
      // In UTF-8, bytes of the form 10xxxxxx continue a character and are not counted, so a
      // two-byte letter gives one bullet. In other text each byte is one character.
      if (!IsUTF8(te) || (static_cast<unsigned char>(text[o]) & 0xC0) != 0x80) ++n;
    }
    std::string bullets;
    for (int32_t i = 0; i < n; ++i) bullets.append(kBullet, 3);
    return h.measure(te, line, bullets.data(), 0, static_cast<int32_t>(bullets.size()));
  }
  return h.measure(te, line, text, start, count);
}

// Moves end back over every trailing line end but never below start, so a piece made only of line
// ends becomes empty.
int32_t TrimLineEnds(const char* text, int32_t start, int32_t end) {
  while (end > start && IsLineEnd(text[end - 1])) --end;
  return end;
}

// Direction classes: 0 left to right, 1 Arabic-type, 2 Hebrew, 0x80 digit, 0x83 space or control.
int DirectionClass(uint32_t u) {
  if (u <= 32) return 0x83;
  // Only ASCII digits get their own class; digits inside the Arabic block fall under class 1
  // below.
  if (u >= '0' && u <= '9') return 0x80;
  if ((u >= 0x0600 && u <= 0x06FF) || (u >= 0x0700 && u <= 0x074F) || (u >= 0x0780 && u <= 0x07BF) ||
      (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF))
    return 1;
  if (u >= 0x0500 && u <= 0x05FF) return 2;
  return 0;
}

uint32_t DecodeAt(const char* text, int32_t offset, int32_t end, bool utf8) {
  // Text that is not UTF-8 yields the byte itself, at most 255, so it can never reach the
  // right-to-left classes.
  auto b = static_cast<unsigned char>(text[offset]);
  if (!utf8 || b < 0x80) return b;
  // n is the number of continuation bytes, and 0x3F >> n keeps the payload bits of the lead byte.
  // For D7 90, n is 1, D7 gives 0x17, and (0x17 << 6) | 0x10 is 0x5D0, a Hebrew letter. A sequence
  // cut off by end is decoded from the bytes that are there.
  int n = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  uint32_t u = b & (0x3F >> n);
  for (int i = 1; i <= n && offset + i < end; ++i) u = (u << 6) | (static_cast<unsigned char>(text[offset + i]) & 0x3F);
  return u;
}

int32_t NextIn(const char* text, int32_t offset, int32_t end, bool utf8) {
  ++offset;
  if (utf8) {
    while (offset < end && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) ++offset;
  }
  return std::min(offset, end);
}

// Gives each tab its width and each segment its x, working left to right in the order of the
// vector, which must already be the visual order. Text widths must be measured beforehand, because
// a tab's width depends on the x reached so far.
void ResolveTabs(TEHandle te, std::vector<TESegment>& segs) {
  int32_t tabsSoFar = 0;
  float x = 0;
  size_t lastTab = 0;
  bool anyTab = false;
  // Without a record there are no stops and the unit is 16, so the stop table below is never read
  // through a null handle.
  float unit = te ? (*te)->tabWidth : 16.0f;
  int16_t stops = te ? (*te)->tabCount : 0;
  for (size_t i = 0; i < segs.size(); ++i) {
    TESegment& s = segs[i];
    if (s.isTab) {
      // Neighbouring tabs may share one segment, and a tab is one byte, so n is the number of
      // tabs. The segment runs to the stop of its last tab: two leading tabs end at tabStops[1].
      int32_t n = s.end - s.start;
      tabsSoFar += n;
      int32_t index = tabsSoFar - 1;
      float width;
      if (index < stops) {
        float stop = (*te)->tabStops[index].position;
        width = stop - x;
        if (stop < x) {
          // Text before the stop is too wide: take the overshoot from the segments before it.
          float over = x - stop;
          // Walks back from the tab but stops at the previous tab, so text already aligned to an
          // earlier stop is not touched. With a stop at 50 and one text segment 60 wide, that
          // segment shrinks to 50 and the tab gets width 0.
          for (size_t k = i; k-- > (anyTab ? lastTab + 1 : 0) && over > 0;) {
            float take = std::min<float>(over, segs[k].width);
            segs[k].width = SaturateInt16(segs[k].width - take);
            over -= take;
          }
          // The shrunken widths move everything after them, so the positions up to this tab are
          // laid out again.
          float pos = 0;
          for (size_t k = 0; k < i; ++k) {
            segs[k].x = SaturateInt16(pos);
            pos += segs[k].width;
          }
          x = pos;
          width = over;
        }
      } else if (unit >= 0) {
        // A zero unit would divide by zero: such tabs take no room.
        width = unit > 0 ? std::floor((x + n * unit + 1) / unit) * unit - x : 0;
        if (width < 0) width = 0;
      } else {
        // A negative unit is a fixed width for the tab segment, whatever x is.
        width = -unit;
      }
      s.width = SaturateInt16(width);
      lastTab = i;
      anyTab = true;
    }
    s.x = SaturateInt16(x);
    x += s.width;
  }
}

// Works in two passes. The first cuts the line, in text order, into pieces that share a style run
// and a direction, with tabs apart; the second puts the pieces in visual order. Widths and
// positions follow only when measure is set. Offsets in the result stay offsets into text.
std::vector<TESegment> BuildSegmentVector(const char* text, TEHandle te, bool utf8, TEStyleRecordHandle st,
                                          int32_t lineStart, int32_t lineEnd, bool measure, bool splitTabs) {
  std::vector<TESegment> built;
  if (!text || lineEnd <= lineStart) return built;
  struct Piece {
    TESegment seg;
    int cls;  // -1 undetermined, 0..2, 0x80 digit, 9 tab
  };
  std::vector<Piece> pieces;
  // True while the last letter with a direction was right to left. Digits met in that state form a
  // piece of their own, which keeps their left-to-right reading but is placed within the
  // right-to-left group.
  bool groupOpen = false;
  int32_t run = st ? FindRunIndex(lineStart, st) : -1;
  // Without styles, or when no run is found, the end is out of reach and no run boundary is ever
  // seen.
  int32_t runEnd = st && run >= 0 ? RunEnd(st, run) : INT32_MAX;
  auto open = [&](int32_t at, int cls) {
    Piece p{};
    p.seg.start = p.seg.end = at;
    p.seg.runIndex = st ? run : -1;
    p.seg.isTab = cls == 9;
    p.seg.rightToLeft = cls == 1 || cls == 2;
    p.cls = cls;
    if (cls == 1 || cls == 2) groupOpen = true;
    if (cls == 0) groupOpen = false;
    pieces.push_back(p);
  };
  for (int32_t o = lineStart; o < lineEnd;) {
    int32_t next = NextIn(text, o, lineEnd, utf8);
    if (st && o >= runEnd && run >= 0) {
      while (run < (*st)->nRuns - 1 && o >= RunEnd(st, run)) ++run;
      runEnd = RunEnd(st, run);
      // A run boundary always starts a new segment.
      open(o, -2);
    }
    bool tab = text[o] == '\t';
    int cls = tab ? 9 : DirectionClass(DecodeAt(text, o, lineEnd, utf8));
    if (pieces.empty()) open(o, tab ? 9 : (cls == 0x83 ? -1 : (cls == 0x80 ? (groupOpen ? 0x80 : 0) : cls)));
    Piece* cur = &pieces.back();
    // The marker of a run boundary turns into "undetermined" at once, so the characters that
    // follow decide the direction of the new piece.
    if (cur->cls == -2) cur->cls = -1;
    auto split = [&](int c) {
      open(o, c);
      cur = &pieces.back();
    };
    if (tab) {
      // Neighbouring tabs share a segment unless splitTabs asks for one each.
      if (cur->cls != 9 || splitTabs) {
        // A piece just opened by a run boundary holds no text yet, so it becomes the tab itself.
        if (cur->seg.start == o && cur->cls == -1) {
          cur->cls = 9;
          cur->seg.isTab = 1;
        } else {
          split(9);
        }
      }
    } else if (cls == 0x83) {
      // Spaces and controls have no direction and join the piece before them. Only after a tab do
      // they open a piece, whose direction is left to the next character.
      if (cur->cls == 9) split(-1);
    } else if (cls == 0x80) {
      // Digits after left-to-right text simply continue it. After right-to-left text, or after a
      // tab while a group is open, they get their own piece of class 0x80.
      if (cur->cls == 1 || cur->cls == 2) split(0x80);
      else if (cur->cls == 9) split(groupOpen ? 0x80 : 0);
      else if (cur->cls == -1) cur->cls = groupOpen ? 0x80 : 0;
      else if (cur->cls == 0 && groupOpen) split(0x80);
    } else {
      // The first letter settles an undetermined piece, so spaces at its front take the direction
      // of that letter.
      if (cur->cls == -1) {
        cur->cls = cls;
        cur->seg.rightToLeft = cls == 1 || cls == 2;
        if (cur->seg.rightToLeft) groupOpen = true;
        if (cls == 0) groupOpen = false;
      } else if (cur->cls != cls) {
        split(cls);
      }
    }
    cur->seg.end = next;
    o = next;
  }
  // Order: right-to-left groups read from right to left.
  size_t groupStart = 0;
  bool inGroup = false;
  for (Piece& p : pieces) {
    // Drops pieces that never received text, such as the one opened for a leading tab when
    // splitTabs then splits at the same offset.
    if (p.seg.end <= p.seg.start) continue;
    bool rtl = p.cls == 1 || p.cls == 2;
    if (rtl && !inGroup) {
      inGroup = true;
      groupStart = built.size();
      built.push_back(p.seg);
    } else if (inGroup && (rtl || p.cls == 0x80 || p.cls == 9 || p.cls == -1)) {
      // Each further piece of a group goes in at the group's front, so later text stands further
      // left. For Latin text, a Hebrew word and then 12, the order becomes Latin, 12, Hebrew. Tabs
      // and undetermined pieces stay in an open group too.
      built.insert(built.begin() + static_cast<std::ptrdiff_t>(groupStart), p.seg);
    } else {
      // Left-to-right text ends the group; the next right-to-left piece starts a new one behind
      // it.
      inGroup = false;
      built.push_back(p.seg);
    }
  }
  // Without measuring, a tab keeps width -1 and text keeps 0, and x stays 0 throughout.
  for (TESegment& s : built) s.width = s.isTab ? -1 : 0;
  if (measure) {
    for (TESegment& s : built) {
      if (!s.isTab) {
        s.width = SaturateInt16(
            std::min(32000.0f, TEMeasureSegment(text, te, reinterpret_cast<Handle>(st), s.runIndex, s.start,
                                                s.end - s.start)));
      }
    }
    ResolveTabs(te, built);
  }
  return built;
}

std::vector<TESegment> LineSegments(TEHandle te, int32_t line, bool measure) {
  TERec* r = *te;
  if (line < 0 || line >= r->nLines) return {};
  int32_t start = TELineStarts(r)[line];
  // The line ends are left out, so no segment ever covers a return character.
  int32_t end = LineTextEnd(te, line);
  return BuildSegmentVector(Text(te), te, IsUTF8(te), Styles(te), start, end, measure, false);
}

float XInSegments(TEHandle te, const std::vector<TESegment>& segs, int32_t offset) {
  if (segs.empty()) return 0;
  for (const TESegment& s : segs) {
    if (offset < s.start || offset > s.end) continue;
    // With segments [0, 3) and [3, 5), offset 3 is skipped in the first and answered by the
    // second. This matters where directions meet, since the two segments may place the same offset
    // at different ends.
    if (offset == s.end && &s != &segs.back() && s.end != segs.back().end) {
      // A boundary belongs to the segment that starts there, unless this one ends the line.
      bool later = false;
      for (const TESegment& t : segs) later |= t.start == offset;
      if (later) continue;
    }
    float w;
    // A tab has no inner positions: its start is at the left edge and any other offset at the
    // right.
    if (s.isTab) w = offset == s.start ? 0 : s.width;
    else w = TEMeasureSegment(Text(te), te, (*te)->hStyle, s.runIndex, s.start, offset - s.start);
    // Right-to-left text advances from its right edge. With x 10 and width 30, the segment's start
    // lies at 40 and its end at 10.
    return s.rightToLeft ? s.x + s.width - w : s.x + w;
  }
  return 0;
}

// End of the line that begins at s, within [s, e): word wrap to width w.
int32_t WrapPiece(TEHandle te, int32_t line, int32_t s, int32_t e, float width) {
  const TEHooks& hooks = (*te)->hooks;
  // The hook can refuse wrapping for this piece, which then stays on one line whatever its width.
  if (hooks.wrapAllowed && !hooks.wrapAllowed(te, s, e - s)) return e;
  // Measures without saving the text state, so the fonts set here stay on the port until the
  // MeasureScope in TEBreakLines ends.
  auto measure = [&](int32_t a, int32_t b) { return static_cast<float>(TEMeasureRange(te, line, a, b - a, false)); };
  // J is the furthest break known to fit and f the nearest bound known not to. R is the room left
  // after J, and w the width counted for the text after J.
  int32_t J = s, f = e;
  float R = width;
  float w = measure(J, e);
  for (int guard = 0; w > 0 && guard < 100000; ++guard) {
    // Guesses the break in proportion to the width: 100 bytes measuring 400 with 100 of room give
    // byte 25. The guess is then moved to a word break between J and f, and the loop ends when
    // there is none.
    int32_t K = w == R ? f : J + static_cast<int32_t>(static_cast<float>(f - J) * R / w);
    K = std::min(K, f);
    int32_t b = TEPrevWordBreak(te, K);
    if (b == J) b = TENextWordBreak(te, J);
    if (b >= f) b = TEPrevWordBreak(te, b);
    if (!(J < b)) break;
    float m = measure(J, b);
    // Each pass narrows the search: a break that is too wide becomes the new bound f, one that
    // fits becomes the new J and uses up its share of the room.
    if (m > R) {
      f = b;
    } else {
      R -= m;
      w -= m;
      J = b;
    }
  }
  int32_t end;
  // A character at J that is not part of a word, such as the space after the last fitting word,
  // stays on this line even if it has no room, so the next line starts with the word.
  if (J >= (*te)->length || IsWordChar(te, J)) end = J;
  else end = NextChar(te, J);
  // Reached when not even the first word fits. J never moved, so R is still the full width, and
  // the word is cut between characters unless the record forbids it. At least one character is
  // taken, however narrow the line.
  if (end <= s) {
    if ((*te)->noCharBreak || R > 31999) return e;
    end = NextChar(te, s);
    while (end < e) {
      int32_t next = NextChar(te, end);
      if (measure(s, next) >= R) break;
      end = next;
    }
  }
  // NextChar may step beyond the piece, and a line must not reach into the next paragraph.
  return std::min(end, e);
}

// End of the line that begins at s in the paragraph [s, e). Only a window of the paragraph is
// measured, doubled from about one line until it overflows, so a long paragraph is not measured
// whole again for each of its lines.
int32_t WrapLine(TEHandle te, int32_t line, int32_t s, int32_t e, float width) {
  // The first window is half the width in bytes, at least 64: width 500 tries 250, then 500, then
  // 1000. TENextWordBreak stretches the window so that it does not end inside a word.
  for (int32_t span = std::max<int32_t>(64, static_cast<int32_t>(width) / 2);; span *= 2) {
    int32_t p = e - s > span ? std::min(e, TENextWordBreak(te, s + span)) : e;
    // The estimate is cheap and is asked first; real measuring happens only once the estimate
    // reaches the width. An estimate below the true width would therefore let a line run over.
    if (TEEstimateWidth(te, line, s, p - s, false) >= width && TEMeasureRange(te, line, s, p - s, false) >= width) {
      int32_t f = WrapPiece(te, line, s, p, width);
      // A line that takes the whole window without a break is looked for in the whole paragraph.
      return f >= p && p < e ? WrapPiece(te, line, s, e, width) : f;
    }
    // The whole paragraph fits, or the next doubling could overflow the integer.
    if (p >= e || span > INT32_MAX / 4) return e;
  }
}

// Takes the largest height, ascent and spacing of all runs that touch [s, f). Needs a style
// record. The heights are stored without the scale, which LineHeight applies on reading.
TELineHeight LineHeightEntry(TEHandle te, int32_t s, int32_t f) {
  TEStyleRecordHandle st = Styles(te);
  float height = 0, ascent = 0, spacing = -999;
  int32_t run = FindRunIndex(s, st);
  if (run < 0) run = (*st)->nRuns - 1;
  const TEStyleRun* runs = TEStyleRuns(st);
  const TEStyleEntry* entries = TEStyleEntries(st);
  // The test for i == run counts the first run even when the line is empty.
  for (int32_t i = std::max(run, 0); i < (*st)->nRuns && (runs[i].start < f || i == run); ++i) {
    int16_t k = runs[i].style;
    if (k < 0 || k >= (*st)->nStyles || !entries) continue;
    height = std::max(height, entries[k].lineHeight);
    ascent = std::max(ascent, entries[k].ascent);
    spacing = std::max(spacing, entries[k].lineSpacing);
  }
  // The start value -999 survives only if no run had a usable style; negative spacings above it
  // are kept.
  if (spacing < -998) spacing = 0;
  return TELineHeight{SaturateInt16(height + (*te)->lineExtra), SaturateInt16(ascent), SaturateInt16(spacing)};
}

// Collapses the table to one line over the whole text: the fallback when it cannot grow.
void SingleLine(TEHandle te) {
  // Writes up to two entries without growing the table, so it works after a failed allocation only
  // because room for two is already there.
  TERec* r = *te;
  r->nLines = r->length > 0 ? 1 : 0;
  TELineStarts(r)[0] = 0;
  TELineStarts(r)[r->nLines] = r->length;
}

}  // namespace

namespace teinternal {

float Scale(TEHandle te) {
  TEStyleRecordHandle st = Styles(te);
  return st ? (*st)->scale : 1.0f;
}

// Starts from the record's own style and replaces it only if the run and its style index are
// valid. Callers pass -1 to get the record's style on purpose.
void RunTextStyle(TEHandle te, int32_t runIndex, TextStyle* out) {
  *out = (*te)->textStyle;
  TEStyleRecordHandle st = Styles(te);
  if (!st || runIndex < 0 || runIndex >= (*st)->nRuns) return;
  int16_t k = TEStyleRuns(st)[runIndex].style;
  if (k >= 0 && k < (*st)->nStyles && TEStyleEntries(st)) StyleEntryToTextStyle(&TEStyleEntries(st)[k], out);
}

void ApplyStyleHooks(TEHandle te, int16_t font, uint8_t face, float size) {
  const TEHooks& h = (*te)->hooks;
  if (h.setFont) h.setFont(font);
  // Size 0 stands for 12, as in TEEstimateWidth; the two must agree for the estimate to hold.
  if (h.setSize) h.setSize((size == 0 ? 12.0f : size) * Scale(te));
  if (h.setFace) h.setFace(face);
}

// The height entry of a styled line; without a table, one made from the first style.
TELineHeight StyledLineEntry(TEHandle te, int32_t line) {
  int32_t count;
  TELineHeight* heights = Heights(te, &count);
  // Lines beyond the table use its last entry, which also serves the empty line after a final
  // return.
  if (heights && count > 0) return heights[std::max(0, std::min(line, count - 1))];
  TEStyleRecordHandle st = Styles(te);
  if ((*st)->nStyles == 0 || !TEStyleEntries(st)) return TELineHeight{};
  const TEStyleEntry& e = TEStyleEntries(st)[0];
  return TELineHeight{SaturateInt16(e.lineHeight), SaturateInt16(e.ascent), 0};
}

float LineHeight(TEHandle te, int32_t line) {
  TERec* r = *te;
  if (!r->hStyle) return static_cast<float>(r->lineHeight);
  TELineHeight e = StyledLineEntry(te, line);
  float h = e.height, s = e.lineSpacing;
  // The spacing is a percentage of the stored height, added after scaling: height 20, scale 2 and
  // spacing 50 give 40 + 10 = 50.
  return h * Scale(te) + s * h * 0.01f;
}

float LineAscent(TEHandle te, int32_t line) {
  TERec* r = *te;
  if (!r->hStyle) return r->fontAscent;
  return StyledLineEntry(te, line).ascent;
}

float TotalHeight(TEHandle te) { return TEGetHeight(0, LineWithFinalReturn(te, (*te)->length), te); }

int32_t LineWithFinalReturn(TEHandle te, int32_t offset) {
  TERec* r = *te;
  if (r->length == 0 || r->nLines == 0) return 0;
  if (offset >= r->length) return EndsWithLineEnd(te) ? r->nLines : r->nLines - 1;
  return LineInTable(TELineStarts(r), r->nLines, std::max(offset, 0));
}

int32_t LineTextEnd(TEHandle te, int32_t line) {
  TERec* r = *te;
  if (line < 0 || line >= r->nLines) return r->length;
  const int32_t* starts = TELineStarts(r);
  return TrimLineEnds(Text(te), starts[line], starts[line + 1]);
}

float JustifyOffset(TEHandle te, int32_t line) {
  TERec* r = *te;
  // 1 centres and -1 aligns right. With 200 of width and 150 used, the offset is 25 or 50; a line
  // that fills the width gets 0.
  if ((r->just != 1 && r->just != -1) || line >= r->nLines) return 0;
  float width = static_cast<float>(r->destRect.right - r->destRect.left);
  if (!r->hStyle) {
    int32_t len, off;
    TELineJustify(te, line, &len, &off);
    return static_cast<float>(off);
  }
  int32_t start = TELineStarts(r)[line];
  float used = static_cast<float>(TEMeasureRange(te, line, start, LineTextEnd(te, line) - start, true));
  if (used >= width) return 0;
  return r->just == -1 ? width - used : (width - used) / 2;
}

int32_t SegmentCount(Handle segments) {
  return segments ? IxelGetHandleSize(segments) / static_cast<int32_t>(sizeof(TESegment)) : 0;
}

TESegment* Segments(Handle segments) { return segments ? reinterpret_cast<TESegment*>(*segments) : nullptr; }

}  // namespace teinternal

void TECalText(TEHandle te) {
  if (!te) return;
  int32_t a, b;
  // A negative position asks for the whole text to be broken again.
  TERecalcLines(-1, -1, -1, te, &a, &b);
}

// Called after the text has changed while the line table still describes the old text. p is where
// the change begins, b the change in length, and a a lower bound for the end of the search. The
// results give the affected range of text, its end included. Whole paragraphs are broken again,
// since a change can move every break up to the next line end.
void TERecalcLines(int32_t p, int32_t a, int32_t b, TEHandle te, int32_t* outStart, int32_t* outEnd) {
  int32_t dummyStart, dummyEnd;
  if (!outStart) outStart = &dummyStart;
  if (!outEnd) outEnd = &dummyEnd;
  *outStart = *outEnd = 0;
  if (!te) return;
  TERec* r = *te;
  if (r->length == 0) {
    r->nLines = 0;
    TELineStarts(r)[0] = 0;
    TELineStarts(r)[1] = 0;
    if (TEStyleRecordHandle st = Styles(te); st && (*st)->lineHeights) {
      int32_t count;
      TELineHeight* heights = Heights(te, &count);
      // Copied before the resize, which may move the block. The entry is kept so that an empty
      // text still has a line height.
      TELineHeight first = count > 0 ? heights[0] : TELineHeight{};
      if (count < 1) {
        IxelSetHandleSize((*st)->lineHeights, sizeof(TELineHeight));
        if (MemError() != noErr) return;
      }
      reinterpret_cast<TELineHeight*>(*(*st)->lineHeights)[0] = first;
    }
    return;
  }
  if (p < 0) {
    // With no lines in the table, TEBreakLines ignores its range and breaks everything.
    r->nLines = 0;
    TEBreakLines(0, 0, r->length, te);
    *outStart = 0;
    *outEnd = (*te)->length - 1;
    return;
  }
  const char* text = Text(te);
  int32_t n = r->length;
  int32_t oldLines = r->nLines;
  const int32_t* starts = TELineStarts(r);
  p = std::min(p, n);
  int32_t F = LineInTable(starts, oldLines, p);
  int32_t pLine = F;
  // The old bounds of the line are taken now, because TEBreakLines overwrites the table and the
  // affected range below still needs them.
  int32_t oldPStart = starts[pLine];
  int32_t oldPEnd = pLine + 1 <= oldLines ? starts[pLine + 1] : n;
  while (F > 0 && starts[F] - 1 < n && !IsLineEnd(text[starts[F] - 1])) --F;
  int32_t E = n;
  // The search starts after inserted text, so returns inside the insertion do not end it.
  for (int32_t i = std::min(n, p + std::max(b, 0)); i < n; ++i) {
    if (IsLineEnd(text[i])) {
      E = i;
      // A return followed by a line feed is one line end, so E moves to its second byte.
      if (text[i] == 13 && i + 1 < n && text[i + 1] == 10) E = i + 1;
      break;
    }
  }
  E = std::max(E, a);
  int32_t L = oldLines;
  if (E < n - 1) {
    // Converts the start of the next paragraph to old offsets, the only ones the table knows. With
    // 5 bytes inserted and E = 30, the old start was 26. If no line began there, the line after it
    // is taken, and always at least one past F.
    int32_t old = E - b + 1;
    L = LineInTable(starts, oldLines, old);
    if (starts[L] != old || L <= F) L = std::min(oldLines, std::max(L + 1, F + 1));
  }
  bool changed = TEBreakLines(F, L, b, te);
  r = *te;
  int32_t end;
  // A new line count shifts everything below, so the range reaches the end of the text. Otherwise
  // a change of length affects the paragraph, and a change without one only the old line.
  if (changed) end = r->length - 1;
  else if (b != 0) end = E - 1;
  else end = oldPEnd - 1;
  int32_t newPLine = LineInTable(TELineStarts(r), r->nLines, p);
  int32_t start;
  bool paragraphStart = newPLine == 0 || IsLineEnd(text[TELineStarts(r)[newPLine] - 1]);
  // The range may begin at the change itself only if its line starts where it did, starts a
  // paragraph and is not aligned by width. Centred or right-aligned text before p moves when the
  // line's width changes.
  if (TELineStarts(r)[newPLine] == oldPStart && p > oldPStart && r->just == 0 && paragraphStart) start = p;
  else start = TELineStarts(r)[std::min(F, r->nLines > 0 ? r->nLines - 1 : 0)];
  if (start > end) std::swap(start, end);
  *outStart = std::max(start, 0);
  *outEnd = end;
  TELineStarts(r)[r->nLines] = r->length;
}

// Breaks lines [first, last) again and shifts the later starts by delta. All work is done on
// copies, and the record is written only at the end. Returns true if the line count changed or the
// table fell back to a single line, so callers must treat true as "everything may have moved".
Boolean TEBreakLines(int32_t first, int32_t last, int32_t delta, TEHandle te) {
  if (!te) return false;
  TERec* r = *te;
  if (first == last && first > 0) --first;
  int32_t oldLines = r->nLines;
  std::vector<int32_t> starts(TELineStarts(r), TELineStarts(r) + oldLines + 1);
  TEStyleRecordHandle st = Styles(te);
  std::vector<TELineHeight> oldHeights;
  if (st) {
    int32_t count;
    TELineHeight* h = Heights(te, &count);
    oldHeights.assign(h, h + count);
  }
  if (oldLines == 0) {
    starts = {0, r->length};
    first = 0;
    last = 1;
    oldLines = 0;
  } else {
    first = std::max(0, std::min(first, oldLines));
    last = std::max(first, std::min(last, oldLines));
    // Starts from last on are moved to the new text: {0, 10, 20} with last = 1 and delta = 3
    // becomes {0, 13, 23}. Breaking then stops at starts[last].
    for (int32_t i = last; i <= oldLines; ++i) starts[i] += delta;
    starts[oldLines] = r->length;
  }
  int32_t tableLines = static_cast<int32_t>(starts.size()) - 1;
  int32_t limit = starts[last];
  float width = static_cast<float>(std::max(0, std::min(r->destRect.right - r->destRect.left, 32000)));
  const char* text = Text(te);
  std::vector<int32_t> produced;
  std::vector<TELineHeight> heights;
  {
    // The inner block ends the scope, so the caller's port is back before the table is stored and
    // lineCountNotice runs.
    MeasureScope scope(te);
    int32_t s = starts[first];
    int32_t line = first;
    int32_t e = s;  // end of the paragraph s is in, found once per paragraph
    while (s < limit) {
      if (s >= e) {
        e = limit;
        for (int32_t i = s; i < limit; ++i) {
          if (IsLineEnd(text[i])) {
            e = i + 1;
            // Two different line end characters in a row count as one end; two equal ones are two,
            // with an empty line between them.
            if (i + 1 < limit && IsLineEnd(text[i + 1]) && text[i + 1] != text[i]) e = i + 2;
            break;
          }
        }
      }
      int32_t f = (*te)->crOnly ? e : WrapLine(te, line, s, e, width);
      // Each line must take at least one character, or the loop would not end.
      if (f <= s) f = std::min(NextChar(te, s), limit);
      produced.push_back(f);
      if (st) {
        int32_t index = first + static_cast<int32_t>(heights.size());
        // An old entry with a negative height is carried over at the same index instead of being
        // computed again.
        bool keep = index < last && index < static_cast<int32_t>(oldHeights.size()) && oldHeights[index].height < 0;
        heights.push_back(keep ? oldHeights[index] : LineHeightEntry(te, s, f));
      }
      s = f;
      ++line;
    }
  }
  // New table: lines before first, the lines produced, then the old lines from last on.
  std::vector<int32_t> table(starts.begin(), starts.begin() + first);
  if (!produced.empty()) {
    table.push_back(starts[first]);
    table.insert(table.end(), produced.begin(), produced.end() - 1);
  }
  table.insert(table.end(), starts.begin() + last, starts.end());
  int32_t newLines = static_cast<int32_t>(table.size()) - 1;
  if (newLines < 0) {
    table = {0};
    newLines = 0;
  }
  std::vector<TELineHeight> newHeights;
  if (st) {
    newHeights.assign(oldHeights.begin(), oldHeights.begin() + std::min<int32_t>(first, oldHeights.size()));
    while (static_cast<int32_t>(newHeights.size()) < first) newHeights.push_back(TELineHeight{});
    newHeights.insert(newHeights.end(), heights.begin(), heights.end());
    for (int32_t i = last; i < tableLines; ++i)
      newHeights.push_back(i < static_cast<int32_t>(oldHeights.size()) ? oldHeights[i] : TELineHeight{});
    newHeights.resize(std::max(newLines, 0));
    // One entry more than there are lines, for the empty line after a final return. With no lines
    // left, the first old height is kept.
    newHeights.push_back(newHeights.empty() ? (oldHeights.empty() ? TELineHeight{} : oldHeights[0])
                                            : newHeights.back());
  }
  // The table needs one entry beyond the lines, for the end of the text.
  if (!SetLineCapacity(te, newLines + 1)) {
    SingleLine(te);
    return true;
  }
  if (st) {
    Handle hh = (*st)->lineHeights;
    int32_t bytes = static_cast<int32_t>(newHeights.size() * sizeof(TELineHeight));
    if (!hh) {
      hh = IxelNewHandleClear(bytes, FourCC("bbbb"));
      if (!hh) {
        SingleLine(te);
        return true;
      }
      (*st)->lineHeights = hh;
    } else {
      // Resizing may move the block, so *hh is read again for the copy below.
      IxelSetHandleSize(hh, bytes);
      if (MemError() != noErr) {
        SingleLine(te);
        return true;
      }
    }
    memcpy(*hh, newHeights.data(), static_cast<size_t>(bytes));
  }
  r = *te;
  memcpy(TELineStarts(r), table.data(), table.size() * sizeof(int32_t));
  r->nLines = newLines;
  TELineStarts(r)[newLines] = r->length;
  if (newLines != oldLines && r->hooks.lineCountNotice) r->hooks.lineCountNotice(te, first, newLines - oldLines);
  return newLines != oldLines;
}

void TEInsertLine(int32_t line, TEHandle te) {
  if (!te) return;
  // Room for the present nLines + 1 entries and one more.
  if (!SetLineCapacity(te, (*te)->nLines + 2)) return;
  TERec* r = *te;
  line = std::max(0, std::min(line, r->nLines));
  if (r->hooks.lineCountNotice) r->hooks.lineCountNotice(te, line, 1);
  int32_t* starts = TELineStarts(r);
  memmove(starts + line + 1, starts + line, static_cast<size_t>(r->nLines + 1 - line) * sizeof(int32_t));
  ++r->nLines;
  starts[r->nLines] = r->length;
}

int32_t TELineOfOffset(int32_t offset, TEHandle te) { return te ? LineWithFinalReturn(te, offset) : 0; }

float TEGetHeight(int32_t a, int32_t b, TEHandle te) {
  if (!te) return 0;
  TERec* r = *te;
  int32_t hi = std::max(std::max(a, b), 0);
  int32_t lo = std::max(0, std::min(std::min(a, b), r->nLines));
  if (!r->hStyle) {
    if (hi >= r->nLines) hi = (r->length == 0 || EndsWithLineEnd(te)) ? r->nLines : r->nLines - 1;
    return static_cast<float>((hi - lo + 1) * r->lineHeight);
  }
  if (r->nLines == 0) return LineHeight(te, 0);
  hi = std::min(hi, r->nLines);
  float sum = 0;
  for (int32_t i = lo; i <= hi; ++i) sum += LineHeight(te, i);
  return sum;
}

void TEGetPoint(int32_t offset, TEHandle te, Point* out) {
  if (!te || !out) return;
  TERec* r = *te;
  // Without a line table, a large offset gets a point at the far right instead of a layout.
  if (r->nLines == 0 && offset > 5000) {
    out->h = 32000;
    out->v = SaturateInt16(LineHeight(te, 0));
    return;
  }
  MeasureScope scope(te);
  offset = std::max(0, std::min(offset, r->length));
  int32_t g = LineWithFinalReturn(te, offset);
  // The sum includes line g itself, so v is the bottom of the line, not its top.
  int32_t v = r->destRect.top + static_cast<int32_t>(TEGetHeight(0, g, te));
  float x = 0;
  if (g < (*te)->nLines) {
    std::vector<TESegment> segs = LineSegments(te, g, true);
    x = JustifyOffset(te, g) + XInSegments(te, segs, offset);
  }
  r = *te;
  int32_t width = r->destRect.right - r->destRect.left;
  int32_t h = r->destRect.left + std::min(static_cast<int32_t>(x), width);
  // Mirrors the point within the rectangle: left 10, right 110 and h 30 give 90.
  if (r->rightToLeft) h = r->destRect.left + r->destRect.right - h;
  out->h = static_cast<int16_t>(h);
  out->v = static_cast<int16_t>(v);
}

int32_t TEGetOffset(int32_t packed, TEHandle te) {
  if (!te) return 0;
  TERec* r = *te;
  // The point is packed with v in the low half and h in the high half. The casts to 16 bits keep
  // the sign, so points left of or above the origin stay negative.
  int32_t v = static_cast<int16_t>(packed & 0xFFFF);
  int32_t h = static_cast<int16_t>((packed >> 16) & 0xFFFF);
  if (r->length == 0 || r->nLines == 0 || v < r->destRect.top) return 0;
  float dist = static_cast<float>(v - r->destRect.top);
  float sum = 0;
  int32_t line = 0;
  while (line < r->nLines && sum + LineHeight(te, line) < dist) sum += LineHeight(te, line++);
  if (line >= r->nLines) return TELineStarts(r)[r->nLines];
  MeasureScope scope(te);
  std::vector<TESegment> segs = LineSegments(te, line, true);
  r = *te;
  if (segs.empty()) return TELineStarts(r)[line];
  float x = static_cast<float>(h - r->destRect.left) - JustifyOffset(te, line);
  // Left of the line, the answer is the left edge of the first visual segment, which for
  // right-to-left text is its logical end.
  if (x < 1) return segs[0].rightToLeft ? segs[0].end : segs[0].start;
  for (const TESegment& s : segs) {
    if (s.x + s.width < x) continue;
    // The distance is taken from the side where the segment's text begins, so both directions can
    // be searched by growing prefixes.
    float target = s.rightToLeft ? s.x + s.width - x : x - s.x;
    if (s.isTab) return target * 2 < s.width ? s.start : s.end;
    int32_t best = s.start;
    float bestDistance = target;
    // Measures whole prefixes, as XInSegments does, so point and offset agree, and keeps the
    // nearest boundary. With prefix widths 8 and 16 and target 11, the distances are 3 and 5, so
    // the first boundary wins. The search stops once a prefix passes the target.
    for (int32_t o = NextChar(te, s.start); o <= s.end; o = NextChar(te, o)) {
      float w = TEMeasureSegment(Text(te), te, (*te)->hStyle, s.runIndex, s.start, o - s.start);
      float d = std::fabs(w - target);
      if (d < bestDistance) {
        bestDistance = d;
        best = o;
      }
      if (w > target || o >= s.end) break;
    }
    return best;
  }
  const TESegment& lastSeg = segs.back();
  return lastSeg.rightToLeft ? lastSeg.start : lastSeg.end;
}

// Counts bytes instead of measuring them: with styles each byte is taken as wide as the font size,
// so 10 bytes at size 12 and scale 1 give 120; without styles as widMax.
float TEEstimateWidth(TEHandle te, int32_t line, int32_t start, int32_t count, Boolean saveState) {
  if (!te || count <= 0) return 0;
  TERec* r = *te;
  TEStyleRecordHandle st = Styles(te);
  if (st) {
    float w = r->hooks.lineIndent ? r->hooks.lineIndent(te, line, TEGetLineStart(te, line)) : 0;
    int32_t end = start + count;
    int32_t run = FindRunIndex(start, st);
    if (run < 0) return w;
    for (int32_t o = start; o < end && run < (*st)->nRuns; ++run) {
      int32_t pieceEnd = std::min(end, RunEnd(st, run));
      TextStyle ts{};
      RunTextStyle(te, run, &ts);
      w += static_cast<float>(pieceEnd - o) * (ts.size == 0 ? 12 : ts.size) * Scale(te);
      o = pieceEnd;
    }
    return w;
  }
  TETextState saved{};
  if (saveState) TESaveTextState(&saved);
  ApplyStyleHooks(te, r->textStyle.font, r->textStyle.face, r->textStyle.size);
  float widMax = 0;
  if ((*te)->hooks.fontMetrics) (*te)->hooks.fontMetrics(nullptr, nullptr, &widMax, nullptr);
  if (saveState) TERestoreTextState(&saved, te);
  return static_cast<float>(count) * widMax;
}

// Sums the runs of the range, each with its own style. The line's indent is included for styled
// text, and line ends are not measured. Without saveState the last style set stays on the port.
int32_t TEMeasureRange(TEHandle te, int32_t line, int32_t start, int32_t count, Boolean saveState) {
  if (!te || count <= 0) return 0;
  TETextState saved{};
  if (saveState) TESaveTextState(&saved);
  TEStyleRecordHandle st = Styles(te);
  const char* text = Text(te);
  float w = 0;
  if (st) {
    if ((*te)->hooks.lineIndent) w = (*te)->hooks.lineIndent(te, line, TEGetLineStart(te, line));
    int32_t end = start + count;
    int32_t run = FindRunIndex(start, st);
    for (int32_t o = start; run >= 0 && o < end && run < (*st)->nRuns; ++run) {
      int32_t pieceEnd = std::min(end, RunEnd(st, run));
      int32_t trimmed = TrimLineEnds(text, o, pieceEnd);
      TextStyle ts{};
      RunTextStyle(te, run, &ts);
      ApplyStyleHooks(te, ts.font, ts.face, ts.size);
      // Each run is cut to a whole number before adding: runs of 10.7 and 5.6 give 15.
      w += std::trunc(MeasureBytes(te, line, text, o, trimmed - o));
      o = pieceEnd;
    }
  } else {
    const TextStyle& ts = (*te)->textStyle;
    ApplyStyleHooks(te, ts.font, ts.face, ts.size);
    int32_t trimmed = TrimLineEnds(text, start, start + count);
    w = MeasureBytes(te, line, text, start, trimmed - start);
  }
  if (saveState) TERestoreTextState(&saved, te);
  return static_cast<int32_t>(w);
}

float TEMeasureSegment(const char* text, TEHandle te, Handle hStyle, int32_t runIndex, int32_t start, int32_t count) {
  if (count <= 0) return 0;
  if (!te) return MeasureUTF8TextWidth(text, start, count);
  TextStyle ts{};
  // Without a style handle the index is ignored and the record's own style is used.
  RunTextStyle(te, hStyle ? runIndex : -1, &ts);
  ApplyStyleHooks(te, ts.font, ts.face, ts.size);
  float w = MeasureBytes(te, -1, text, start, count);
  return w < 0 ? 0 : w;
}

Handle TEBuildSegments(const char* text, TEHandle te, Boolean isUTF8, Handle hStyle, int32_t, int32_t lineStart,
                       int32_t lineEnd, Boolean measure, Boolean splitTabs) {
  std::vector<TESegment> segs = BuildSegmentVector(text, te, isUTF8, reinterpret_cast<TEStyleRecordHandle>(hStyle),
                                                   lineStart, lineEnd, measure, splitTabs);
  // The new handle belongs to the caller and is null if the allocation fails. A line without
  // segments gives an empty handle, for which SegmentCount returns 0.
  Handle h = IxelNewHandle(static_cast<int32_t>(segs.size() * sizeof(TESegment)), kSegmentTag);
  if (h && !segs.empty()) memcpy(*h, segs.data(), segs.size() * sizeof(TESegment));
  return h;
}

float TEOffsetToX(const char* text, int32_t offset, TEHandle te, Boolean isUTF8, Handle hStyle, int32_t,
                  int32_t lineStart, int32_t lineEnd) {
  std::vector<TESegment> segs = BuildSegmentVector(text, te, isUTF8, reinterpret_cast<TEStyleRecordHandle>(hStyle),
                                                   lineStart, lineEnd, true, false);
  // The result is relative to the line's left edge; the alignment offset, which TEGetPoint adds,
  // is not in it.
  return te ? XInSegments(te, segs, offset) : 0;
}

void TELineJustify(TEHandle te, int32_t line, int32_t* outLength, int32_t* outOffset) {
  if (outLength) *outLength = 0;
  if (outOffset) *outOffset = 0;
  if (!te || line < 0 || line >= (*te)->nLines) return;
  int32_t start = TELineStarts(*te)[line];
  int32_t length = TELineStarts(*te)[line + 1] - start;
  // This length counts the line end characters, although the measured width leaves them out.
  if (outLength) *outLength = length;
  int16_t just = (*te)->just;
  if (just != 1 && just != -1) return;
  int32_t width = (*te)->destRect.right - (*te)->destRect.left;
  int32_t used = TEMeasureRange(te, line, start, length, true);
  if (used >= width) return;
  if (outOffset) *outOffset = just == -1 ? width - used : (width - used) / 2;
}

int32_t TENextWordBreak(TEHandle te, int32_t o) {
  if (!te) return o;
  int32_t n = (*te)->length;
  if (o >= n) return o;
  // Steps one character before looking, so a call made from a break moves on. In "one two", with
  // the space not a word character, 0 leads to 3 and 3 to 7.
  o = NextChar(te, o);
  while (o < n && IsWordChar(te, o)) o = NextChar(te, o);
  return o;
}

int32_t TEPrevWordBreak(TEHandle te, int32_t o) {
  if (!te || o <= 0) return o;
  // Stops on the character that breaks the word, not after it: in "one two", 7 leads to 3, and 3
  // to 0.
  o = PrevChar(te, o);
  while (o > 0 && IsWordChar(te, o)) o = PrevChar(te, o);
  return o;
}

void FontInfoOfPort(TEFontMetrics* out) {
  if (!out) return;
  FontInfo info{};
  GetFontInfo(&info);
  out->ascent = static_cast<float>(info.ascent);
  out->descent = static_cast<float>(info.descent);
  out->widMax = static_cast<float>(info.widMax);
  out->leading = static_cast<float>(info.leading);
}

void TESaveTextState(TETextState* out) {
  if (out) SaveTextState(&out->saved);
}

void TERestoreTextState(TETextState* saved, TEHandle te) {
  if (!saved) return;
  // The hooks receive the saved values first and RestoreTextState sets the port last, so its
  // values are the ones that remain. A temporary port or a negative font skips the hooks.
  if (te && !saved->saved.tempPort && saved->saved.font >= 0) TEApplyTextState(saved, te);
  RestoreTextState(&saved->saved);
}

void TEApplyTextState(const TETextState* saved, TEHandle te) {
  if (!saved || !te) return;
  const TEHooks& h = (*te)->hooks;
  if (h.setFont) h.setFont(saved->saved.font);
  // The size goes in as it was saved; unlike in ApplyStyleHooks, no scale is applied here.
  if (h.setSize) h.setSize(saved->saved.size);
  if (h.setFace) h.setFace(static_cast<int16_t>(saved->saved.face));
  if (h.setMode) h.setMode(saved->saved.mode);
}
