/*
 * Scrolls a script window to a text offset and keeps a short list of places to return to.
 * GoToTopic searches the text, has PushHistory record the place at the top of the view, then
 * selects and scrolls. GoBack takes the front entry off the list, while ChooseHistoryEntry jumps
 * to an entry, leaves the list whole and makes that index the place where the next push goes in. A
 * negative offset marks an empty entry.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "script/tools/SectionList.h"
#include "script/tools/ScriptWindows.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/text/IxelTextEdit.h"

void ScrollToOffset(ScriptWindowRecord* w, int32_t offset, bool placeCaret) {
  if (w == nullptr || w->te == nullptr) return;
  TEHandle te = w->te;
  offset = std::clamp<int32_t>(offset, 0, (*te)->length);
  const int32_t line = TEOffsetToLine(te, offset);
  // TEGetHeight sums the lines above, which puts the wanted line at the top of the view. The clamp
  // below stops that near the end of the text.
  const int32_t lineTop = line > 0 ? static_cast<int32_t>(TEGetHeight(0, line - 1, te)) : 0;
  const int32_t target = std::clamp<int32_t>(lineTop, 0, ScriptScrollMaximum(w));
  const int32_t scrolled = (*te)->viewRect.top - (*te)->destRect.top;
  TEScroll(0, scrolled - target, te);
  // A selected range is kept; only an empty selection moves to the offset.
  if (placeCaret && (*te)->selStart == (*te)->selEnd) TESetSelect(offset, offset, te);
  UpdateScriptScrollBars(w);
  TrackCurrentSection(w);
}

int32_t FindTextOffset(const ScriptWindowRecord* w, const char* text) {
  if (w == nullptr || w->te == nullptr || text == nullptr || text[0] == 0 || (*w->te)->hText == nullptr) return -1;
  const char* all = *(*w->te)->hText;
  const int32_t length = (*w->te)->length;
  const int32_t n = static_cast<int32_t>(strlen(text));
  // A match must end before the text's last byte.
  for (int32_t i = 0; i + n < length; ++i)
    if (strncasecmp(all + i, text, static_cast<size_t>(n)) == 0) return i;
  return -1;
}

void PushHistory(ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr) return;
  const Rect view = (*w->te)->viewRect;
  // The first pixel inside the corner: the view's top edge is the line above's bottom.
  const int32_t offset = TEGetOffset(PackPoint(Point{static_cast<int16_t>(view.top + 1), static_cast<int16_t>(view.left + 1)}), w->te);
  const int at = std::clamp<int>(w->historyPosition, 0, kScriptHistoryLength - 1);
  // Entries from the insertion index on move one place down and the last drops out; those before
  // the index stay.
  for (int i = kScriptHistoryLength - 1; i > at; --i) w->history[i] = w->history[i - 1];
  HistoryEntry& e = w->history[at];
  e.offset = offset;
  NameAtPosition(w, offset, e.title, sizeof e.title);
}

bool GoToTopic(ScriptWindowRecord* w, const char* text) {
  const int32_t found = FindTextOffset(w, text);
  if (found < 0) return false;
  // Must come before the selection and the scroll, because it reads the place from the current
  // view.
  PushHistory(w);
  TESetSelect(found, found, w->te);
  ScrollToOffset(w, found, true);
  return true;
}

bool GoBack(ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr || w->history[0].offset < 0) return false;
  const int32_t offset = w->history[0].offset;
  // The front entry is removed whatever historyPosition is.
  for (int i = 0; i + 1 < kScriptHistoryLength; ++i) w->history[i] = w->history[i + 1];
  w->history[kScriptHistoryLength - 1] = HistoryEntry{};
  TESetSelect(offset, offset, w->te);
  ScrollToOffset(w, offset, true);
  return true;
}

std::vector<std::string> HistoryTitles(const ScriptWindowRecord* w) {
  std::vector<std::string> titles;
  if (w == nullptr) return titles;
  for (const HistoryEntry& e : w->history)
    if (e.offset >= 0) titles.emplace_back(e.title);
  return titles;
}

void ChooseHistoryEntry(ScriptWindowRecord* w, int16_t index) {
  if (w == nullptr || w->te == nullptr || index < 0 || index >= kScriptHistoryLength || w->history[index].offset < 0) return;
  const int32_t offset = w->history[index].offset;
  TESetSelect(offset, offset, w->te);
  ScrollToOffset(w, offset, true);
  w->historyPosition = index;
}
