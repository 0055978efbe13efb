/*
 * Keeps the character styles of an edit record as a shared table of style entries plus a sorted
 * list of runs, a run giving the offset where its style begins. The runs follow the record header
 * in one block and end with a sentinel whose start is the text length plus one. SetStyleRange and
 * ApplyStyleScrap split runs at the edges of a range, find or append a table entry, point runs at
 * it and merge equal neighbours. Runs hold reference counts on entries, and dropping an entry
 * renumbers those above it, so a style index is good only until the next release. Scraps carry
 * styles between records, and one such scrap inside the record holds the style pending at the
 * caret.
 */
#include "toolkit/core/IxelSaturate.h"
#include "toolkit/text/IxelTEStyle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/TextEditInternal.h"

using namespace teinternal;

namespace {

constexpr OSType kRecordTag = FourCC("aaa1");
constexpr OSType kScrapTag = FourCC("bbbb");

// The text length is not stored in the record but read from the sentinel after the last run: a
// sentinel start of 13 means 12 characters. Code that moves run starts must therefore move the
// sentinel too.
int32_t TextLength(TEStyleRecordHandle st) { return TEStyleRuns(st)[(*st)->nRuns].start - 1; }

// Counts the slots behind the header, the sentinel's included, so nRuns runs need a capacity of
// nRuns + 1.
int32_t RunCapacity(TEStyleRecordHandle st) {
  return static_cast<int32_t>((IxelGetHandleSize(reinterpret_cast<Handle>(st)) - sizeof(TEStyleRecord)) /
                              sizeof(TEStyleRun));
}

// Grows the run table to hold n entries; never shrinks it.
bool EnsureRuns(TEStyleRecordHandle st, int32_t n) {
  // May move the block: a TEStyleRuns pointer taken before this call has to be fetched again
  // afterwards.
  if (RunCapacity(st) >= n) return true;
  return TESetRunCapacity(st, n);
}

// Compares just the attributes a user can set. Line height and ascent are derived from them and
// refCount is bookkeeping, so all three are left out; sizes are floats and count as equal when
// less than 0.0001 apart.
bool SameStyle(const TEStyleEntry& a, const TEStyleEntry& b) {
  return a.font == b.font && a.face == b.face && a.color.red == b.color.red && a.color.green == b.color.green &&
         a.color.blue == b.color.blue && a.lineSpacing == b.lineSpacing && std::fabs(a.size - b.size) < 0.0001f;
}

// Removes style entry k and renumbers the runs above it.
void RemoveEntry(TEStyleRecordHandle st, int16_t k) {
  int16_t n = (*st)->nStyles;
  if (k < 0 || k >= n) return;
  TEStyleEntry* e = TEStyleEntries(st);
  memmove(e + k, e + k + 1, static_cast<size_t>(n - k - 1) * sizeof(TEStyleEntry));
  (*st)->nStyles = static_cast<int16_t>(n - 1);
  // The live entries have already been moved down and nStyles lowered, so a failed shrink leaves
  // just a spare slot; the error is cleared to keep later MemError checks from seeing it.
  IxelSetHandleSize((*st)->styleTab, static_cast<int32_t>((n - 1) * sizeof(TEStyleEntry)));
  ClearMemError();
  TEStyleRun* runs = TEStyleRuns(st);
  // Indexes above k slide down by one to follow the moved entries: after entry 1 of 3 goes, a run
  // with style 2 gets style 1. The sentinel lies outside the loop and keeps its -1.
  for (int32_t i = 0; i < (*st)->nRuns; ++i) {
    // A run still pointing at the removed entry means its count was wrong; it is traced and the
    // run falls back to the entry before, or to entry 0.
    if (runs[i].style == k) {
      IxelErreur("Extended_DelStyle : count illegal ");
      runs[i].style = static_cast<int16_t>(k > 0 ? k - 1 : 0);
    } else if (runs[i].style > k) {
      --runs[i].style;
    }
  }
}

// Drops one reference and removes the entry at zero. That renumbers the table, so other indexes
// the caller holds may be stale on return. A style of -1 is ignored.
void Release(TEStyleRecordHandle st, int16_t k) {
  if (k < 0 || k >= (*st)->nStyles) return;
  if (--TEStyleEntries(st)[k].refCount <= 0) RemoveEntry(st, k);
}

void Retain(TEStyleRecordHandle st, int16_t k) {
  if (k >= 0 && k < (*st)->nStyles) ++TEStyleEntries(st)[k].refCount;
}

// Gives run i the style k (k found or added already).
void ReassignRun(TEStyleRecordHandle st, int32_t i, int16_t k) {
  int16_t old = TEStyleRuns(st)[i].style;
  if (old == k) return;
  // The order matters. The new entry is retained and written into the run before the old one is
  // released, because the release may renumber the table and must find the run's new index to
  // adjust it. Moving a run from style 0 to 2 when it was the last user of 0 writes 2, removes
  // entry 0 and leaves the run at 1, the same entry's new place.
  Retain(st, k);
  TEStyleRuns(st)[i].style = k;
  Release(st, old);
}

// nullStyle is a handle whose block holds another handle, the pending scrap; this reads the inner
// one, which may be null.
Handle PendingScrap(TEStyleRecordHandle st) {
  if (!(*st)->nullStyle || IxelGetHandleSize((*st)->nullStyle) < static_cast<int32_t>(sizeof(Handle))) return nullptr;
  return *reinterpret_cast<Handle*>(*(*st)->nullStyle);
}

// Takes ownership of scrap in every case: it is stored, or disposed of when no holder can be
// allocated. Passing null drops the pending style.
void SetPendingScrap(TEStyleRecordHandle st, Handle scrap) {
  if (!(*st)->nullStyle) {
    (*st)->nullStyle = IxelNewHandleClear(sizeof(Handle), kScrapTag);
    if (!(*st)->nullStyle) {
      IxelDisposeHandle(scrap);
      return;
    }
  }
  Handle old = PendingScrap(st);
  // The caller may hand back the very handle already stored, as TEUpdateTypingStyle does when
  // OneEntryScrap reuses it; disposing of it then would leave a dead handle in the record.
  if (old != scrap) IxelDisposeHandle(old);
  *reinterpret_cast<Handle*>(*(*st)->nullStyle) = scrap;
}

// Narrows the float fields to the 16-bit ones of a scrap, so a fractional size does not survive
// the trip, and out-of-range values are clamped by SaturateInt16.
TEScrapEntry EntryToScrap(const TEStyleEntry& e, int32_t start) {
  TEScrapEntry s{};
  s.start = start;
  s.height = SaturateInt16(e.lineHeight);
  s.ascent = SaturateInt16(e.ascent);
  s.font = e.font;
  s.face = e.face;
  s.size = SaturateInt16(e.size);
  s.lineSpacing = SaturateInt16(e.lineSpacing);
  s.color = e.color;
  return s;
}

// Leaves line height, ascent and refCount at zero. AddStyleEntry measures an entry it appends;
// GetNullStyle copies the two metrics over itself.
TEStyleEntry ScrapToEntry(const TEScrapEntry& s) {
  TEStyleEntry e{};
  e.font = s.font;
  e.face = s.face;
  e.size = s.size;
  e.lineSpacing = s.lineSpacing;
  e.color = s.color;
  return e;
}

// A one-entry scrap holding a style; reuses the handle given when it has the size.
Handle OneEntryScrap(const TEStyleEntry& e, Handle reuse) {
  Handle h = reuse;
  // When the size differs or allocation fails, the handle passed as reuse is left alone and still
  // belongs to whoever holds it.
  if (!h || IxelGetHandleSize(h) != StyleScrapSize(1)) h = IxelNewHandleClear(StyleScrapSize(1), kScrapTag);
  if (!h) return nullptr;
  int16_t one = 1;
  memcpy(*h, &one, 2);
  TEScrapEntry s = EntryToScrap(e, 0);
  SetStyleScrapEntry(h, 0, &s);
  return h;
}

// Fills in the line height and ascent of an entry by selecting its font in the port and asking for
// the metrics. With an edit record the work goes through its hooks, without one straight to the
// current port; port and text state are put back at the end.
void MeasureEntry(TEStyleEntry* e, TEHandle te) {
  PortRecord* saved = CurrentPort();
  if (te && (*te)->port) SetPort((*te)->port);
  TETextState state{};
  TESaveTextState(&state);
  float ascent = 0, descent = 0, widMax = 0, leading = 0;
  if (te) {
    const TEHooks& h = (*te)->hooks;
    if (h.setFont) h.setFont(e->font);
    if (h.setFace) h.setFace(e->face);
    if (h.setSize) h.setSize(e->size);
    if (h.setLineSpacing) h.setLineSpacing(static_cast<int16_t>(e->lineSpacing));
    if (h.fontMetrics) h.fontMetrics(&ascent, &descent, &widMax, &leading);
  } else {
    TextFont(e->font);
    TextFace(e->face);
    // Size 0 stands for the default here and is measured as 12 points.
    TextSize(e->size == 0 ? 12.0f : e->size);
    TEFontMetrics m{};
    FontInfoOfPort(&m);
    ascent = m.ascent;
    descent = m.descent;
    leading = m.leading;
  }
  // The text state was saved from the port being measured in, so it is restored before the
  // caller's port becomes current again.
  TERestoreTextState(&state, te);
  if (saved != CurrentPort()) SetPort(saved);
  // The music-symbol font's lines are far taller than its symbols.
  if (GetMusicSymbolFontNumber() >= 0 && e->font == GetMusicSymbolFontNumber()) {
    // All three parts shrink alike: ascent 40, descent 20 and leading 4 become 10, 5 and 1, giving
    // a line height of 16.
    ascent *= 0.25f;
    descent *= 0.25f;
    leading *= 0.25f;
  }
  e->lineHeight = ascent + descent + leading;
  e->ascent = ascent;
}

// Takes font, size and face from the current port; the colour stays at the zeros of the
// initialiser, which is black, and line spacing is 0.
TextStyle BlackPortStyle() {
  TextStyle s{};
  s.font = GetPortTextFont();
  s.size = GetPortTextSize();
  s.face = static_cast<uint8_t>(GetPortTextFace());
  return s;
}

}  // namespace

TEStyleRecordHandle NewTEStyleRecord() {
  // Room for one run and the sentinel. The cleared block starts with no runs and no styles.
  Handle h = IxelNewHandleClear(sizeof(TEStyleRecord) + 2 * sizeof(TEStyleRun), kRecordTag);
  if (h == nullptr) return nullptr;
  auto st = reinterpret_cast<TEStyleRecordHandle>(h);
  Handle table = IxelNewHandle(0, kRecordTag);
  Handle heights = IxelNewHandleClear(sizeof(TELineHeight), kScrapTag);
  Handle pending = IxelNewHandleClear(sizeof(Handle), kScrapTag);
  // All or nothing: if one of the inner blocks is missing, the others and the record itself are
  // given back.
  if (!table || !heights || !pending) {
    IxelDisposeHandle(table);
    IxelDisposeHandle(heights);
    IxelDisposeHandle(pending);
    IxelDisposeHandle(h);
    return nullptr;
  }
  (*st)->scale = 1.0f;
  (*st)->styleTab = table;
  (*st)->lineHeights = heights;
  (*st)->nullStyle = pending;
  // With nRuns at 0 the sentinel sits in slot 0, and its start of 1 says the text is empty.
  TEStyleRuns(st)[0] = TEStyleRun{1, -1};
  return st;
}

void TEDisposeStyle(TEStyleRecordHandle st) {
  if (st == nullptr) return;
  IxelDisposeHandle((*st)->styleTab);
  IxelDisposeHandle((*st)->lineHeights);
  // The inner scrap goes first, since nullStyle's block holds the record's reference to it.
  if ((*st)->nullStyle) IxelDisposeHandle(PendingScrap(st));
  IxelDisposeHandle((*st)->nullStyle);
  IxelDisposeHandle(reinterpret_cast<Handle>(st));
}

void TEFreeStyleRecord(TEHandle te) {
  if (!te) return;
  TEDisposeStyle(Styles(te));
  (*te)->hStyle = nullptr;
}

// Points into the relocatable block right behind the header. The pointer is good until the block
// is resized or moved, which is why callers fetch it again after calls that may allocate.
TEStyleRun* TEStyleRuns(TEStyleRecordHandle st) {
  return reinterpret_cast<TEStyleRun*>(reinterpret_cast<char*>(*st) + sizeof(TEStyleRecord));
}

TEStyleEntry* TEStyleEntries(TEStyleRecordHandle st) {
  Handle table = (*st)->styleTab;
  return table ? reinterpret_cast<TEStyleEntry*>(*table) : nullptr;
}

bool TESetRunCapacity(TEStyleRecordHandle st, int32_t pairs) {
  if (pairs < 1) pairs = 1;
  // Computed in 64 bits so that a huge count is caught by the limit check instead of wrapping. The
  // count includes the sentinel, and a smaller count shrinks the block.
  int64_t size = static_cast<int64_t>(sizeof(TEStyleRecord)) + static_cast<int64_t>(pairs) * sizeof(TEStyleRun);
  if (size > INT32_MAX) {
    SetMemError(memFullErr);
    return false;
  }
  Handle h = reinterpret_cast<Handle>(st);
  IxelSetHandleSize(h, static_cast<int32_t>(size));
  return MemError() == noErr && IxelGetHandleSize(h) >= size;
}

// Binary search for the last run starting at or before offset. With starts 0, 5, 9 and sentinel
// 13, offset 6 gives run 1. The text length itself (12) is accepted and gives the last run; 13 and
// up give -1, as does a record with no runs. An offset before the first run yields run 0.
int32_t FindRunIndex(int32_t offset, TEStyleRecordHandle st) {
  if (!st) return -1;
  const TEStyleRun* runs = TEStyleRuns(st);
  int32_t n = (*st)->nRuns;
  if (n <= 0 || offset >= runs[n].start) return -1;
  int32_t lo = 0, hi = n - 1;
  while (lo < hi) {
    // Rounds up so that lo = mid always advances; rounding down would loop forever once hi is lo +
    // 1.
    int32_t mid = (lo + hi + 1) / 2;
    if (runs[mid].start <= offset) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

// The result points into the style table, so it must be copied or used up before anything adds or
// removes an entry.
TEStyleEntry* GetRunStyleEntry(int32_t offset, TEStyleRecordHandle st) {
  int32_t run = FindRunIndex(offset, st);
  if (run < 0) return nullptr;
  int16_t k = TEStyleRuns(st)[run].style;
  if (k < 0 || k >= (*st)->nStyles) return nullptr;
  return &TEStyleEntries(st)[k];
}

// Returns the index of an equal entry or appends a measured one. No reference is taken: a new
// entry has refCount 0 until a run is pointed at it, so the caller has to retain it, directly or
// through ReassignRun or InsertRunBoundary. Returns -1 on failure.
int16_t AddStyleEntry(const TEStyleEntry* style, TEStyleRecordHandle st, TEHandle te) {
  if (!style || !st) return -1;
  int16_t n = (*st)->nStyles;
  TEStyleEntry* e = TEStyleEntries(st);
  for (int16_t i = 0; i < n; ++i) {
    if (SameStyle(e[i], *style)) return i;
  }
  if (n == INT16_MAX) {
    SetMemError(memFullErr);
    return -1;
  }
  // Copied before the table is resized, so style may point into the table itself.
  TEStyleEntry entry = *style;
  entry.refCount = 0;
  MeasureEntry(&entry, te);
  IxelSetHandleSize((*st)->styleTab, static_cast<int32_t>((n + 1) * sizeof(TEStyleEntry)));
  if (MemError() != noErr) return -1;
  TEStyleEntries(st)[n] = entry;
  (*st)->nStyles = static_cast<int16_t>(n + 1);
  return n;
}

// Makes a run start at offset with the given style and returns its index. If one already starts
// there it is restyled; otherwise the run around offset is cut and the new run takes its tail, up
// to the next start. -1 means either that no run covers offset or that memory ran out; MemError
// tells the two apart.
int32_t InsertRunBoundary(int32_t offset, int16_t styleIndex, TEStyleRecordHandle st) {
  int32_t run = FindRunIndex(offset, st);
  if (run < 0) return -1;
  TEStyleRun* runs = TEStyleRuns(st);
  if (runs[run].start == offset) {
    ReassignRun(st, run, styleIndex);
    return run;
  }
  // One more run plus the sentinel needs nRuns + 2 slots; the third is spare.
  if (!EnsureRuns(st, (*st)->nRuns + 3)) return -1;
  runs = TEStyleRuns(st);
  int32_t n = (*st)->nRuns;
  // Moves the runs after the cut and the sentinel: with 2 runs and a cut in run 0, the 2 entries
  // in slots 1 and 2 go up by one.
  memmove(runs + run + 2, runs + run + 1, static_cast<size_t>(n - run) * sizeof(TEStyleRun));
  runs[run + 1] = TEStyleRun{offset, styleIndex};
  (*st)->nRuns = n + 1;
  Retain(st, styleIndex);
  return run + 1;
}

// Removes one run; its text falls to the run before it, as a run reaches to the next start. The
// count moved includes the sentinel.
void Extended_DelStyle(int32_t runIndex, TEStyleRecordHandle st) {
  if (!st || runIndex < 0 || runIndex >= (*st)->nRuns) return;
  TEStyleRun* runs = TEStyleRuns(st);
  int16_t k = runs[runIndex].style;
  int32_t n = (*st)->nRuns;
  memmove(runs + runIndex, runs + runIndex + 1, static_cast<size_t>(n - runIndex) * sizeof(TEStyleRun));
  (*st)->nRuns = n - 1;
  // Released last, after nRuns is lowered, so that a renumbering in RemoveEntry walks just the
  // runs that remain.
  Release(st, k);
}

// Joins neighbours between first and last that share a style or a start; the bounds are clamped,
// so callers may pass one run too many on either side. It goes downwards because a deletion shifts
// the runs above it.
void MergeStyleRuns(TEStyleRecordHandle st, int32_t first, int32_t last) {
  if (!st) return;
  first = std::max(first, 0);
  last = std::min(last, (*st)->nRuns - 1);
  for (int32_t i = last; i > first; --i) {
    TEStyleRun* runs = TEStyleRuns(st);
    if (i >= (*st)->nRuns) continue;
    if (runs[i].style == runs[i - 1].style || runs[i].start == runs[i - 1].start) {
      int32_t start = runs[i - 1].start;
      // The earlier run is deleted and the later one, now in its slot, takes over its start. {0,A}
      // {4,A} {9,B} becomes {0,A} {9,B}; where two runs share a start, the later style wins.
      Extended_DelStyle(i - 1, st);
      TEStyleRuns(st)[i - 1].start = start;
    }
  }
  int32_t n = (*st)->nRuns;
  // A run starting at the very end covers no characters and is dropped, unless it is the sole run,
  // which an empty text needs to keep its style.
  if (n >= 2 && TEStyleRuns(st)[n - 1].start == TextLength(st)) Extended_DelStyle(n - 1, st);
}

void ShiftStyleRuns(int32_t offset, int32_t delta, TEStyleRecordHandle st) {
  if (!st) return;
  TEStyleRun* runs = TEStyleRuns(st);
  // Includes the sentinel, so the text length changes with the runs. A run starting exactly at
  // offset moves too, which leaves the inserted text to the run before: starts 0, 5 and sentinel
  // 11 with 3 characters added at 5 become 0, 8 and 14.
  for (int32_t i = 0; i <= (*st)->nRuns; ++i) {
    if (runs[i].start >= offset) runs[i].start += delta;
  }
}

// Closes the gap after characters were removed at p; the count comes in negated, so -5 means five
// characters gone.
void DeleteStyleRuns(int32_t p, int32_t negativeCount, TEStyleRecordHandle st) {
  if (!st) return;
  int32_t r = FindRunIndex(p, st);
  if (r < 0) return;
  int32_t n = -negativeCount;
  TEStyleRun* runs = TEStyleRuns(st);
  for (int32_t i = r + 1; i <= (*st)->nRuns; ++i) {
    runs[i].start -= n;
    // A run that began inside the removed text is pulled up to p; the sentinel is exempt. Removing
    // 5 characters at 3 from starts 0, 4, 8 and sentinel 13 gives 0, 3, 3 and 8, and the loop
    // below then drops the first of the two runs at 3.
    if (i < (*st)->nRuns && runs[i].start < p) runs[i].start = p;
  }
  // Runs left empty at p give way to the run after them.
  for (int32_t i = (*st)->nRuns - 1; i >= 1; --i) {
    runs = TEStyleRuns(st);
    if (i < (*st)->nRuns && runs[i].start == runs[i - 1].start) Extended_DelStyle(i - 1, st);
  }
  MergeStyleRuns(st, std::max(r - 1, 0), (*st)->nRuns - 1);
}

// Applies the attributes selected by mode and tells whether the entry changed. Metrics are not
// touched, so a changed entry has to go through AddStyleEntry or be measured again.
Boolean ApplyTextStyleToEntry(int16_t mode, const TextStyle* style, TEStyleEntry* e) {
  if (!style || !e) return false;
  bool changed = false;
  if ((mode & kTEStyleFont) && e->font != style->font) {
    e->font = style->font;
    changed = true;
  }
  if (mode & kTEStyleFace) {
    changed |= e->face != style->face;
    e->face = style->face;
  }
  if (mode & kTEStyleToggleFace) {
    // Exclusive or: face bits set in style flip, the others stay. This works on the face as left
    // by the plain assignment above when both flags are given.
    e->face = static_cast<uint8_t>(e->face ^ style->face);
    changed |= style->face != 0;
  }
  if (mode & kTEStyleColor) {
    changed |= e->color.red != style->color.red || e->color.green != style->color.green ||
               e->color.blue != style->color.blue;
    e->color = style->color;
  }
  bool sizeChange = false;
  if (mode & kTEStyleSize) {
    sizeChange = std::fabs(e->size - style->size) >= 0.0001f;
    e->size = style->size;
  }
  if (mode & kTEStyleAddSize) {
    e->size += style->size;
    // Adding a size reports a change even when the amount is 0.
    sizeChange = true;
  }
  changed |= sizeChange;
  if (mode & kTEStyleLineSpacing) {
    changed |= e->lineSpacing != style->lineSpacing;
    e->lineSpacing = style->lineSpacing;
  }
  return changed;
}

void StyleEntryToTextStyle(const TEStyleEntry* e, TextStyle* out) {
  if (!e || !out) return;
  out->font = e->font;
  out->face = e->face;
  out->size = SaturateInt16(e->size);
  out->color = e->color;
  out->lineSpacing = SaturateInt16(e->lineSpacing);
}

void TextStyleToStyleEntry(const TextStyle* s, TEStyleEntry* out) {
  if (!s || !out) return;
  *out = TEStyleEntry{};
  out->font = s->font;
  out->face = s->face;
  out->size = s->size;
  out->color = s->color;
  out->lineSpacing = s->lineSpacing;
}

// Gives the style pending at the caret, with its cached metrics. Without a usable one-entry scrap
// the result is font 1 with everything else zero.
void GetNullStyle(TEStyleRecordHandle st, TEStyleEntry* out) {
  if (!out) return;
  *out = TEStyleEntry{};
  out->font = 1;
  Handle scrap = st ? PendingScrap(st) : nullptr;
  TEScrapEntry s{};
  if (scrap && StyleScrapCount(scrap) == 1 && GetStyleScrapEntry(scrap, 0, &s)) {
    *out = ScrapToEntry(s);
    out->lineHeight = s.height;
    out->ascent = s.ascent;
  }
}

// Restyles the text from start to end. For 3 to 6 in a single run A of 10 characters, the cuts
// give {0,A} {3,A} {6,A}, then the middle run moves to the new entry. An empty range changes the
// pending style instead. Returns true once the runs have been processed, even if no attribute
// differed.
Boolean SetStyleRange(int16_t mode, const TextStyle* style, int32_t start, int32_t end, TEStyleRecordHandle st,
                      TEHandle te, const TextStyle* baseStyle) {
  if (!st || !style) return false;
  if (!baseStyle && te) baseStyle = &(*te)->textStyle;
  int32_t length = TextLength(st);
  if (start == end) {
    TEStyleEntry pending{};
    GetNullStyle(st, &pending);
    ApplyTextStyleToEntry(mode, style, &pending);
    Handle scrap = OneEntryScrap(pending, nullptr);
    if (scrap) SetPendingScrap(st, scrap);
    // With text present, a caret has nothing to restyle, and false tells TESetStyle to skip the
    // line recalculation. In an empty text the code goes on so that its one run takes the style as
    // well.
    if (length > 0) return false;
  }
  // The first styling of a record without runs: the sentinel moves from slot 0 to slot 1 and a run
  // with the base style covers the text from 0.
  if ((*st)->nRuns == 0 && baseStyle) {
    TEStyleEntry base{};
    TextStyleToStyleEntry(baseStyle, &base);
    int16_t k = AddStyleEntry(&base, st, te);
    if (k < 0 || !EnsureRuns(st, 3)) return false;
    TEStyleRuns(st)[1] = TEStyleRuns(st)[0];
    TEStyleRuns(st)[0] = TEStyleRun{0, k};
    (*st)->nRuns = 1;
    Retain(st, k);
  }
  if (end < length) {
    int32_t run = FindRunIndex(end, st);
    // The cut repeats the style already there, so the text after end keeps its look. A -1 is fatal
    // just when memory ran out.
    if (run >= 0 && InsertRunBoundary(end, TEStyleRuns(st)[run].style, st) < 0 && MemError() != noErr) return false;
  }
  int32_t first = FindRunIndex(start, st);
  if (first < 0) return false;
  if (TEStyleRuns(st)[first].start != start) {
    first = InsertRunBoundary(start, TEStyleRuns(st)[first].style, st);
    if (first < 0) return false;
  }
  int32_t last = first;
  // The run of an empty text starts at 0, which is not below an end of 0, so it is let in by the
  // second condition.
  for (int32_t i = first; i < (*st)->nRuns && (TEStyleRuns(st)[i].start < end || (length == 0 && i == first)); ++i) {
    int16_t k = TEStyleRuns(st)[i].style;
    if (k < 0 || k >= (*st)->nStyles) continue;
    // Works on a copy because other runs may share the entry, and because AddStyleEntry can move
    // the table.
    TEStyleEntry e = TEStyleEntries(st)[k];
    if (!ApplyTextStyleToEntry(mode, style, &e)) continue;
    int16_t nk = AddStyleEntry(&e, st, te);
    if (nk < 0) break;
    ReassignRun(st, i, nk);
    last = i;
  }
  // Reaches one run beyond each edge, since a restyled run may now equal its outer neighbour.
  MergeStyleRuns(st, first - 1, last + 1);
  return true;
}

void ResetStyleRecord(TEStyleRecordHandle st, const TextStyle* style, int32_t textLength, TEHandle te) {
  if (!st || !style) return;
  // Done before anything is discarded, so running out of memory here leaves the record as it was.
  if (!EnsureRuns(st, 3)) return;
  IxelSetHandleSize((*st)->styleTab, 0);
  (*st)->nStyles = 0;
  if ((*st)->lineHeights) {
    IxelSetHandleSize((*st)->lineHeights, sizeof(TELineHeight));
    if (MemError() == noErr) memset(*(*st)->lineHeights, 0, sizeof(TELineHeight));
  }
  SetPendingScrap(st, nullptr);
  (*st)->scale = 1.0f;
  TEStyleEntry e{};
  TextStyleToStyleEntry(style, &e);
  int16_t k = AddStyleEntry(&e, st, te);
  TEStyleRun* runs = TEStyleRuns(st);
  if (k < 0) {
    (*st)->nRuns = 0;
    // Even without a style the sentinel is written, so the record still knows its text length.
    runs[0] = TEStyleRun{textLength + 1, -1};
    return;
  }
  // The table was just emptied and the run below is its one user, so the count is set directly.
  TEStyleEntries(st)[k].refCount = 1;
  runs[0] = TEStyleRun{0, k};
  runs[1] = TEStyleRun{textLength + 1, -1};
  (*st)->nRuns = 1;
}

void TEResetStyles(TEHandle te) {
  if (!te || !(*te)->hStyle) return;
  TEStyleRecordHandle st = Styles(te);
  PortRecord* saved = CurrentPort();
  if ((*te)->port) SetPort((*te)->port);
  // The style is read from the edit record's own port, which is why that port is made current for
  // a moment.
  TextStyle style = BlackPortStyle();
  if (saved != CurrentPort()) SetPort(saved);
  ResetStyleRecord(st, &style, (*te)->length, te);
  // Seeds the first line height and the pending style from the new entry, so both agree with the
  // text style after the reset.
  if ((*st)->nStyles > 0 && (*st)->lineHeights) {
    const TEStyleEntry& e = TEStyleEntries(st)[0];
    auto* h = reinterpret_cast<TELineHeight*>(*(*st)->lineHeights);
    h[0] = TELineHeight{SaturateInt16(e.lineHeight), SaturateInt16(e.ascent), SaturateInt16(e.lineSpacing)};
    SetPendingScrap(st, OneEntryScrap(e, nullptr));
  }
}

// Applies a style to the selection. A record without a style table has one style for all its text,
// so that is changed and measured through the hooks; otherwise SetStyleRange does the work and the
// affected lines are recalculated.
void TESetStyle(int16_t mode, const TextStyle* style, Boolean redraw, TEHandle te) {
  if (!te || !style) return;
  TENormalizeSelection(te);
  if (!(*te)->hStyle) {
    TEStyleEntry e{};
    TextStyleToStyleEntry(&(*te)->textStyle, &e);
    ApplyTextStyleToEntry(mode, style, &e);
    StyleEntryToTextStyle(&e, &(*te)->textStyle);
    PortRecord* saved = CurrentPort();
    if ((*te)->port) SetPort((*te)->port);
    const TextStyle& ts = (*te)->textStyle;
    const TEHooks& h = (*te)->hooks;
    if (h.setFont) h.setFont(ts.font);
    if (h.setFace) h.setFace(ts.face);
    if (h.setSize) h.setSize(ts.size);
    if (h.setForeColor) h.setForeColor(&ts.color);
    float ascent = 0, descent = 0, widMax = 0, leading = 0;
    if (h.fontMetrics) h.fontMetrics(&ascent, &descent, &widMax, &leading);
    (*te)->fontAscent = ascent;
    (*te)->lineHeight = static_cast<int32_t>(ascent + descent + leading + 0.5f);
    if (saved != CurrentPort()) SetPort(saved);
    return;
  }
  TEStyleRecordHandle st = Styles(te);
  // Taken before the lines are recalculated, so the redraw is given the text's former height.
  int32_t oldBottom = static_cast<int32_t>(TotalHeight(te));
  if (!SetStyleRange(mode, style, (*te)->selStart, (*te)->selEnd, st, te, nullptr)) return;
  int32_t a, b;
  TERecalcLines((*te)->selStart, (*te)->selEnd, 0, te, &a, &b);
  if (redraw) TERedrawRange(te, a, (*te)->length - 1, oldBottom);
}

// The outputs stay untouched when no run or entry covers offset. TEGetStyle relies on this: it
// fills in the record's plain style first and lets this call overwrite it.
void GetStyleAtOffset(int32_t offset, TextStyle* out, int16_t* outHeight, int16_t* outAscent,
                      TEStyleRecordHandle st) {
  if (!st) return;
  TEStyleEntry* e = GetRunStyleEntry(offset, st);
  if (!e) return;
  if (out) StyleEntryToTextStyle(e, out);
  if (outHeight) *outHeight = SaturateInt16(e->lineHeight);
  if (outAscent) *outAscent = SaturateInt16(e->ascent);
}

void TEGetStyle(int32_t offset, TextStyle* out, int16_t* outHeight, int16_t* outAscent, TEHandle te) {
  if (!te) return;
  if (out) *out = (*te)->textStyle;
  if (outHeight) *outHeight = SaturateInt16((*te)->lineHeight);
  if (outAscent) *outAscent = SaturateInt16((*te)->fontAscent);
  GetStyleAtOffset(offset, out, outHeight, outAscent, Styles(te));
}

// Tells which attributes asked for in mode are uniform over the selection. out receives the style
// of the first run and mode loses the bits that vary: asking for font and size where just the size
// varies returns false with the font bit left. At a caret the pending style is the answer and mode
// is unchanged.
Boolean TEContinuousStyle(int16_t* mode, TextStyle* out, TEHandle te) {
  if (!te || !mode || !out) return false;
  TEStyleRecordHandle st = Styles(te);
  if (!st) {
    *out = (*te)->textStyle;
    return true;
  }
  if ((*te)->selStart == (*te)->selEnd) {
    TEStyleEntry e{};
    GetNullStyle(st, &e);
    StyleEntryToTextStyle(&e, out);
    return true;
  }
  int32_t run = FindRunIndex((*te)->selStart, st);
  if (run < 0) return true;
  const TEStyleEntry* entries = TEStyleEntries(st);
  const TEStyleEntry& first = entries[TEStyleRuns(st)[run].style];
  StyleEntryToTextStyle(&first, out);
  int16_t m = *mode;
  for (int32_t i = run + 1; i < (*st)->nRuns && TEStyleRuns(st)[i].start < (*te)->selEnd; ++i) {
    const TEStyleEntry& e = entries[TEStyleRuns(st)[i].style];
    if (e.font != first.font) m &= ~kTEStyleFont;
    if (std::fabs(e.size - first.size) >= 0.0001f) m &= ~kTEStyleSize;
    // The top bit of face is ignored in the comparison.
    if ((e.face & 0x7F) != (first.face & 0x7F)) m &= ~kTEStyleFace;
    if (e.color.red != first.color.red || e.color.green != first.color.green || e.color.blue != first.color.blue)
      m &= ~kTEStyleColor;
  }
  bool same = m == *mode;
  *mode = m;
  return same;
}

// Makes the pending style follow the caret: it takes the style at the offset PrevChar gives, or at
// 0 when the caret is at the start, and the record's plain style if no entry is found. Does
// nothing while text is selected.
void TEUpdateTypingStyle(TEHandle te) {
  if (!te || !(*te)->hStyle || (*te)->selStart != (*te)->selEnd) return;
  TEStyleRecordHandle st = Styles(te);
  int32_t at = (*te)->selStart > 0 ? PrevChar(te, (*te)->selStart) : 0;
  TEStyleEntry e{};
  if (TEStyleEntry* found = GetRunStyleEntry(at, st)) {
    e = *found;
  } else {
    TextStyleToStyleEntry(&(*te)->textStyle, &e);
  }
  Handle old = PendingScrap(st);
  Handle scrap = OneEntryScrap(e, old);
  if (scrap) SetPendingScrap(st, scrap);
}

Boolean TESetFontByName(const char* name, uint8_t face, TEHandle te, int16_t size) {
  if (!te || !name) return false;
  int16_t font = FontNameToID(name);
  // An id of 0 is ambiguous, so it is accepted only if font 0 really bears this name, ignoring
  // case.
  if (font == 0 && (!FontIDToName(0) || strcasecmp(FontIDToName(0), name) != 0)) return false;
  TextStyle s{};
  s.font = font;
  s.face = face;
  s.size = size;
  TESetStyle(kTEStyleAll, &s, false, te);
  return true;
}

// Multiplies the sizes in the table in place. Indexes and reference counts stay as they are, so
// the runs need no change; the lines are then recalculated once for all entries.
void TEScaleStyles(TEHandle te, float factor) {
  if (!te || !(*te)->hStyle) return;
  TEStyleRecordHandle st = Styles(te);
  for (int16_t i = 0; i < (*st)->nStyles; ++i) {
    TEStyleEntry e = TEStyleEntries(st)[i];
    e.size *= factor;
    MeasureEntry(&e, te);
    // Whole heights by rounding: 13.6 becomes 14.
    e.lineHeight = std::trunc(e.lineHeight + 0.5f);
    TEStyleEntries(st)[i] = e;
  }
  TECalText(te);
}

void TESetLineSpacing(TEHandle te, float scale) {
  if (!te || !(*te)->hStyle) return;
  (*Styles(te))->scale = scale;
}

// Style scraps.

int16_t StyleScrapCount(Handle scrap) {
  if (!scrap || IxelGetHandleSize(scrap) < kStyleScrapHeader) return 0;
  int16_t n;
  memcpy(&n, *scrap, 2);
  return n;
}

Boolean GetStyleScrapEntry(Handle scrap, int32_t index, TEScrapEntry* out) {
  if (!scrap || index < 0) return false;
  // Entries are packed 22 bytes apart, so their 32-bit start cannot be aligned in all of them;
  // access is by memcpy rather than through a pointer. The offset is 64-bit so that a large index
  // fails the size check instead of wrapping.
  int64_t at = kStyleScrapHeader + static_cast<int64_t>(index) * 22;
  if (at + 22 > IxelGetHandleSize(scrap)) return false;
  memcpy(out, *scrap + at, 22);
  return true;
}

void SetStyleScrapEntry(Handle scrap, int32_t index, const TEScrapEntry* entry) {
  if (!scrap || index < 0) return;
  int64_t at = kStyleScrapHeader + static_cast<int64_t>(index) * 22;
  if (at + 22 > IxelGetHandleSize(scrap)) return;
  memcpy(*scrap + at, entry, 22);
}

// Requires the counted entries to fit the block and their starts to be non-negative and in
// ascending order; equal starts pass. Spare bytes at the end are allowed.
Boolean StyleScrapIsValid(Handle scrap) {
  if (!scrap || IxelGetHandleSize(scrap) < kStyleScrapHeader) return false;
  int16_t n = StyleScrapCount(scrap);
  if (n < 0 || kStyleScrapHeader + 22 * static_cast<int64_t>(n) > IxelGetHandleSize(scrap)) return false;
  int32_t previous = 0;
  for (int32_t i = 0; i < n; ++i) {
    TEScrapEntry e{};
    GetStyleScrapEntry(scrap, i, &e);
    if (e.start < previous) return false;
    previous = e.start;
  }
  return true;
}

// The caller owns the returned scrap.
Handle TEGetStyleScrap(TEHandle te) {
  if (!te || !(*te)->hStyle) return nullptr;
  TENormalizeSelection(te);
  return BuildStyleScrap(Text(te), Styles(te), (*te)->selStart, (*te)->selEnd, IsUTF8(te), &(*te)->textStyle);
}

// Describes the styles from start to end with offsets relative to start. Runs at 0, 5 and 9 with
// the range 3 to 8 give entries at 0 and 2. A missing record yields a scrap with no entries.
Handle BuildStyleScrap(const char*, TEStyleRecordHandle st, int32_t start, int32_t end, Boolean,
                       const TextStyle* baseStyle) {
  Handle h = IxelNewHandleClear(StyleScrapSize(0), kScrapTag);
  if (!h || !st) return h;
  int16_t count = 0;
  // Grows the scrap by one entry and raises the count last, so if the resize fails the scrap still
  // matches its count.
  auto append = [&](const TEScrapEntry& e) {
    IxelSetHandleSize(h, StyleScrapSize(count + 1));
    if (MemError() != noErr) return;
    memset(*h + StyleScrapSize(count), 0, 22);
    SetStyleScrapEntry(h, count, &e);
    ++count;
    memcpy(*h, &count, 2);
  };
  const TEStyleRun* runs = TEStyleRuns(st);
  if ((*st)->nRuns > 0 && start < runs[0].start && baseStyle) {
    TEStyleEntry e{};
    TextStyleToStyleEntry(baseStyle, &e);
    append(EntryToScrap(e, 0));
  }
  int32_t run = FindRunIndex(start, st);
  for (int32_t i = std::max(run, 0); run >= 0 && i < (*st)->nRuns; ++i) {
    runs = TEStyleRuns(st);
    // The run holding start is taken before end is looked at, so an empty range still yields its
    // style.
    if (i > run && runs[i].start >= end) break;
    int16_t k = runs[i].style;
    if (k < 0 || k >= (*st)->nStyles) continue;
    append(EntryToScrap(TEStyleEntries(st)[k], i == run ? 0 : runs[i].start - start));
  }
  // Entries that could not be appended are dropped silently; the caller gets the scrap as far as
  // it was built.
  ClearMemError();
  return h;
}

// Lays the styles of a scrap over the text from p to end. For p 10 and end 15, entries at 0, 3 and
// 7 land on 10, 13 and 17, and the last is dropped. The first entry is applied even if p equals
// end.
void ApplyStyleScrap(int32_t p, int32_t end, Handle scrap, int32_t, TEHandle te) {
  if (!te || !scrap || !(*te)->hStyle || !StyleScrapIsValid(scrap)) return;
  TEStyleRecordHandle st = Styles(te);
  int32_t run = FindRunIndex(p, st);
  if (run < 0) return;
  int32_t split = (*te)->selStart;
  if (int32_t at = FindRunIndex(split, st); at >= 0 && split < TextLength(st)) {
    // Cuts at the selection start with the style already there, so the text from that point keeps
    // its look when the scrap's runs are placed before it.
    InsertRunBoundary(split, TEStyleRuns(st)[at].style, st);
  }
  int16_t n = StyleScrapCount(scrap);
  for (int32_t i = 0; i < n; ++i) {
    TEScrapEntry s{};
    GetStyleScrapEntry(scrap, i, &s);
    int64_t pos = static_cast<int64_t>(p) + s.start;
    if (i > 0 && pos >= end) break;
    if (pos > INT32_MAX) break;
    TEStyleEntry e = ScrapToEntry(s);
    int16_t k = AddStyleEntry(&e, st, te);
    if (k < 0) break;
    if (InsertRunBoundary(static_cast<int32_t>(pos), k, st) < 0) {
      // The entry was just added and no run took it, so it is removed rather than left in the
      // table unreferenced.
      if ((*st)->nStyles > 0 && TEStyleEntries(st)[k].refCount == 0) RemoveEntry(st, k);
      break;
    }
  }
  MergeStyleRuns(st, std::max(run - 1, 0), (*st)->nRuns - 1);
}

// Byte order and format conversions.

namespace {

uint16_t Swap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }
uint32_t Swap32(uint32_t v) { return __builtin_bswap32(v); }

// Works in both directions, since swapping twice restores the value. face is a single byte and
// needs no swap.
void SwapEntry(TEScrapEntry* e) {
  e->start = static_cast<int32_t>(Swap32(static_cast<uint32_t>(e->start)));
  e->height = static_cast<int16_t>(Swap16(static_cast<uint16_t>(e->height)));
  e->ascent = static_cast<int16_t>(Swap16(static_cast<uint16_t>(e->ascent)));
  e->font = static_cast<int16_t>(Swap16(static_cast<uint16_t>(e->font)));
  e->size = static_cast<int16_t>(Swap16(static_cast<uint16_t>(e->size)));
  e->lineSpacing = static_cast<int16_t>(Swap16(static_cast<uint16_t>(e->lineSpacing)));
  e->color.red = Swap16(e->color.red);
  e->color.green = Swap16(e->color.green);
  e->color.blue = Swap16(e->color.blue);
}

// Limits a count to the entries the block can hold, so a count of 5 with room for 3 gives 3; a
// negative count gives 0.
int32_t EntriesWithin(Handle h, int16_t count, int32_t entrySize) {
  if (count <= 0) return 0;
  int32_t room = (IxelGetHandleSize(h) - kStyleScrapHeader) / entrySize;
  return std::min<int32_t>(count, std::max(room, 0));
}

uint16_t BigEndian16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// The classic entries {start, height, ascent, font, face, pad, size, red, green, blue}
// of a big-endian scrap, or false when they do not lie within it.
bool ReadClassic(Handle h, std::vector<TEScrapEntry>* out, bool reorder) {
  int32_t size = h ? IxelGetHandleSize(h) : 0;
  if (size < kStyleScrapHeader) return false;
  auto* p = reinterpret_cast<const unsigned char*>(*h);
  auto count = static_cast<int16_t>(BigEndian16(p));
  // Classic entries take 20 bytes, two fewer than native ones, as they have no line spacing. The
  // whole table is checked here, so the reads below need no further tests.
  if (count < 0 || kStyleScrapHeader + 20 * static_cast<int64_t>(count) > size) return false;
  out->clear();
  for (int32_t i = 0; i < count; ++i) {
    const unsigned char* q = p + kStyleScrapHeader + 20 * i;
    TEScrapEntry e{};
    // Widened to unsigned before the shift, as a top byte of 0x80 or more would overflow a signed
    // int.
    e.start = static_cast<int32_t>((static_cast<uint32_t>(q[0]) << 24) | (q[1] << 16) | (q[2] << 8) | q[3]);
    e.height = static_cast<int16_t>(BigEndian16(q + 4));
    e.ascent = static_cast<int16_t>(BigEndian16(q + 6));
    e.font = static_cast<int16_t>(BigEndian16(q + 8));
    e.face = q[10];
    e.size = static_cast<int16_t>(BigEndian16(q + 12));
    uint16_t r = BigEndian16(q + 14), g = BigEndian16(q + 16), b = BigEndian16(q + 18);
    if (reorder) {
      e.lineSpacing = 0;
      e.color = RGBColor{r, g, b};
    } else {
      // Before reordering the colour sits one field early and the last field is 0.
      e.lineSpacing = static_cast<int16_t>(r);
      e.color = RGBColor{g, b, 0};
    }
    out->push_back(e);
  }
  return true;
}

// Rewrites the handle in place, so the caller's handle stays the same one. The entries come from a
// separate vector, which allows the old bytes to be overwritten although the entries grow from 20
// to 22 bytes.
bool WriteNative(Handle h, const std::vector<TEScrapEntry>& entries) {
  auto count = static_cast<int16_t>(entries.size());
  IxelSetHandleSize(h, StyleScrapSize(count));
  if (MemError() != noErr) return false;
  memset(*h, 0, static_cast<size_t>(StyleScrapSize(count)));
  memcpy(*h, &count, 2);
  for (int32_t i = 0; i < count; ++i) SetStyleScrapEntry(h, i, &entries[static_cast<size_t>(i)]);
  return true;
}

}  // namespace

void StyleScrapFromBigEndian(Handle h) {
  if (!h || IxelGetHandleSize(h) < kStyleScrapHeader) return;
  // The count is swapped first because the loop needs it in native order: the bytes 00 02 read as
  // 512 on a little-endian machine and become 2.
  int16_t count = static_cast<int16_t>(Swap16(static_cast<uint16_t>(StyleScrapCount(h))));
  memcpy(*h, &count, 2);
  for (int32_t i = 0, n = EntriesWithin(h, count, 22); i < n; ++i) {
    TEScrapEntry e{};
    GetStyleScrapEntry(h, i, &e);
    SwapEntry(&e);
    SetStyleScrapEntry(h, i, &e);
  }
}

void StyleScrapToBigEndian(Handle h) {
  if (!h || IxelGetHandleSize(h) < kStyleScrapHeader) return;
  int16_t count = StyleScrapCount(h);
  for (int32_t i = 0, n = EntriesWithin(h, count, 22); i < n; ++i) {
    TEScrapEntry e{};
    GetStyleScrapEntry(h, i, &e);
    SwapEntry(&e);
    SetStyleScrapEntry(h, i, &e);
  }
  // Swapped last, the reverse of the import, since the loop above still needed the native count.
  count = static_cast<int16_t>(Swap16(static_cast<uint16_t>(count)));
  memcpy(*h, &count, 2);
}

// Converts the layout but leaves the colour one field early; ReorderStyleScrap puts it right
// afterwards. ClassicStyleScrapToNative does both in one step. If the classic entries do not fit
// the block, h is not modified.
Boolean ImportClassicStyleScrap(Handle h) {
  std::vector<TEScrapEntry> entries;
  if (!ReadClassic(h, &entries, false)) return false;
  return WriteNative(h, entries);
}

// Returns a corrected copy owned by the caller and leaves h as it is; an invalid scrap gives null.
Handle ReorderStyleScrap(Handle h) {
  if (!StyleScrapIsValid(h)) return nullptr;
  int16_t count = StyleScrapCount(h);
  Handle copy = IxelNewHandleClear(StyleScrapSize(count), FourCC("fart"));
  if (!copy) return nullptr;
  memcpy(*copy, &count, 2);
  for (int32_t i = 0; i < count; ++i) {
    TEScrapEntry e{};
    GetStyleScrapEntry(h, i, &e);
    // The fields after the size were {red, green, blue, 0}: rotate them into place.
    uint16_t f1 = static_cast<uint16_t>(e.lineSpacing), f2 = e.color.red, f3 = e.color.green, f4 = e.color.blue;
    // After ImportClassicStyleScrap the fields hold red, green, blue and 0 in turn, so the last
    // one goes to the line spacing and the first three become the colour.
    e.lineSpacing = static_cast<int16_t>(f4);
    e.color = RGBColor{f1, f2, f3};
    SetStyleScrapEntry(copy, i, &e);
  }
  return copy;
}

Boolean ClassicStyleScrapToNative(Handle h) {
  std::vector<TEScrapEntry> entries;
  if (!ReadClassic(h, &entries, true)) return false;
  return WriteNative(h, entries);
}

TEHandle TENewFromTextResources(Handle text, Handle styl, const Rect* destRect, const Rect* viewRect) {
  if (!text) return nullptr;
  TEHandle te = TEStyleNew(destRect, viewRect);
  if (!te) return nullptr;
  (*te)->encoding = kTEEncodingMacRoman;
  // The conversion works in place, so it is done on a copy and the caller's resource stays as it
  // was.
  Handle scrap = styl ? IxelHandToHand(styl, kScrapTag) : nullptr;
  // Styles that cannot be read are discarded, but the text is still inserted.
  if (scrap && !ClassicStyleScrapToNative(scrap)) scrap = IxelDisposeHandle(scrap);
  int32_t n = IxelGetHandleSize(text);
  // Copied out of the handle because the insertion allocates, and the block could move while its
  // bytes are being read.
  std::vector<char> bytes(*text, *text + n);
  TEStyleInsert(bytes.data(), n, scrap, te);
  IxelDisposeHandle(scrap);
  return te;
}

// Copies.

TEStyleRecordHandle CopyStyleRecord(TEStyleRecordHandle st) {
  if (!st) return nullptr;
  auto copy = reinterpret_cast<TEStyleRecordHandle>(IxelHandToHand(reinterpret_cast<Handle>(st), FourCC("none")));
  if (!copy) return nullptr;
  (*copy)->styleTab = IxelHandToHand((*st)->styleTab, FourCC("none"));
  (*copy)->lineHeights = IxelHandToHand((*st)->lineHeights, FourCC("none"));
  (*copy)->nullStyle = IxelNewHandleClear(sizeof(Handle), FourCC("none"));
  if ((*copy)->nullStyle) {
    Handle pending = PendingScrap(st);
    *reinterpret_cast<Handle*>(*(*copy)->nullStyle) = pending ? IxelHandToHand(pending, FourCC("none")) : nullptr;
  }
  return copy;
}

// Replaces the text, length and styles of dst with copies of those in src. The copies are made
// before anything in dst is released, so a failure leaves dst intact. Selection and line data are
// not touched here.
void TECopyRecordContents(TEHandle src, TEHandle dst) {
  if (!src || !dst || src == dst) return;
  Handle text = IxelHandToHand((*src)->hText, FourCC("none"));
  if (!text) return;
  TEStyleRecordHandle st = nullptr;
  if ((*src)->hStyle) {
    st = CopyStyleRecord(Styles(src));
    if (!st) {
      IxelDisposeHandle(text);
      return;
    }
  }
  IxelDisposeHandle((*dst)->hText);
  (*dst)->hText = text;
  (*dst)->length = (*src)->length;
  (*dst)->textStyle = (*src)->textStyle;
  TEFreeStyleRecord(dst);
  (*dst)->hStyle = reinterpret_cast<Handle>(st);
}

// Debug dumps, handed to the trace routine.

void TEDumpStyleEntry(const TEStyleEntry* e) {
  if (!e) return;
  IxelDebugTrace("Used : %2d : Font %2d Face %2d Size %.2f Linespacing %d Color [%x %x %x]\n", e->refCount, e->font,
                 e->face, static_cast<double>(e->size), static_cast<int>(e->lineSpacing), e->color.red,
                 e->color.green, e->color.blue);
}

void TEDumpRuns(TEStyleRecordHandle st, const char* text) {
  if (!st) return;
  IxelDebugTrace("Liste des runs : \n");
  const TEStyleRun* runs = TEStyleRuns(st);
  for (int32_t i = 0; i < (*st)->nRuns; ++i) {
    IxelDebugTrace("N_ %2d : Start : %2d Style %2d Datas :", i, runs[i].start, runs[i].style);
    if (runs[i].style >= 0 && runs[i].style < (*st)->nStyles) TEDumpStyleEntry(&TEStyleEntries(st)[runs[i].style]);
    // For the last run the next start is the sentinel, one beyond the text, so the text length is
    // checked as well.
    for (int32_t o = runs[i].start; text && o < runs[i + 1].start && o < TextLength(st); ++o)
      IxelDebugTrace("%c", text[o]);
    IxelDebugTrace("<EOL>              \n");
  }
}

void TEDumpStyles(TEHandle te) {
  if (!te || !(*te)->hStyle) return;
  TEStyleRecordHandle st = Styles(te);
  IxelDebugTrace("Taille du texte  %4d\n", (*te)->length);
  IxelDebugTrace("Nombre de lignes %4d\n", (*te)->nLines);
  IxelDebugTrace("Nombre de styles : %4d\n", (*st)->nStyles);
  IxelDebugTrace("Nombre de runs   : %4d\n", (*st)->nRuns);
  IxelDebugTrace("Liste des styles : \n");
  for (int16_t i = 0; i < (*st)->nStyles; ++i) TEDumpStyleEntry(&TEStyleEntries(st)[i]);
  TEDumpRuns(st, Text(te));
  IxelDebugTrace("Null Style :\n");
  Handle pending = PendingScrap(st);
  TEScrapEntry e{};
  if (pending && GetStyleScrapEntry(pending, 0, &e)) {
    IxelDebugTrace("Nb entrees (=1) %d \n", StyleScrapCount(pending));
    IxelDebugTrace("Style : Font %d Face %d Size %d\n", e.font, e.face, e.size);
  } else {
    IxelDebugTrace("None\n");
  }
}
