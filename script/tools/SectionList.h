// The section list of help windows: the headings of the text (numbers of base-100 digits,
// 10203 is section 1.2.3) as a collapsible tree, and the name of the place at an offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/core/IxelTypes.h"

struct ScriptWindowRecord;

struct SectionEntry {
  uint8_t hasChildren = 0;
  uint8_t expanded = 0;
  int16_t row = 0;
  int32_t offset = 0;
  int64_t number = 0;
  char title[64] = {};
};

// The number's count of base-100 digits minus 1.
int SectionDepth(int64_t number);
// Appends an entry, its title cut to 63 bytes.
void AddSectionEntry(ScriptWindowRecord* w, int64_t number, const char* title);
bool FindSectionTitle(const ScriptWindowRecord* w, int64_t number, char* out, size_t size);
// Gives every shown entry its row (-1 when hidden) and its has-children flag; the entries shown,
// in row order.
std::vector<int> FillSectionList(ScriptWindowRecord* w);
// Expands or collapses an entry and fills the list again.
void ToggleSectionEntry(ScriptWindowRecord* w, int entry);
// The title of the first section code at or after the offset's line, in a script the word
// after the first "function " from that line on, else "Line %d".
void NameAtPosition(const ScriptWindowRecord* w, int32_t offset, char* out, size_t size);
// The index pane's width after a divider drag: at least 100, at most the window's width less 16.
int16_t DividerWidth(int16_t width, int16_t moved, int16_t windowWidth);

// ---- The pane ----

constexpr int16_t kSectionRowHeight = 15;
// Offsets refreshed, the list filled and the window laid out again around the pane.
void BuildSectionList(ScriptWindowRecord* w);
// The pane's rectangle (local); false when the window shows none.
bool SectionPaneRect(const ScriptWindowRecord* w, Rect* out);
// The current section: the last shown entry at or before the text at the view's top.
void TrackCurrentSection(ScriptWindowRecord* w);
// The section whose code is on the first line at or after the view's top with one becomes
// current and every entry on its way expanded; exclusive collapses every other entry.
void ExpandToReadingPosition(ScriptWindowRecord* w, bool exclusive);
void DrawSectionListItem(ScriptWindowRecord* w);
// The same, only when the pane meets the port's clip region.
void DrawSectionListInClip(ScriptWindowRecord* w);
// The pane's horizontal bar (0 to 200 pixels) under the list; hidden without a list.
void PlaceSectionScrollBar(ScriptWindowRecord* w);
// A click on that bar, tracked: arrows by 1, page parts by 16, the list redrawn; false when the
// point is not on it.
bool ClickSectionScrollBar(ScriptWindowRecord* w, Point local);
// Every entry's section number and text offset with their bytes reversed (the manual files
// hold them big-endian).
void SwapSectionEntries(std::vector<SectionEntry>* entries);
// One row of the list: the depth strips, the disclosure mark, the title (bold blue when current).
void DrawSectionRow(ScriptWindowRecord* w, int entry, const Rect& row);
// True when the point is on a shown row, right of its indent and disclosure mark.
bool IsOnSectionTitle(const ScriptWindowRecord* w, Point local);
// Follows the mouse while the button is down: the pane's width by DividerWidth, laid out again.
void DragIndexDivider(ScriptWindowRecord* w, Point local);
// No entries left, no current section.
void DisposeSectionList(ScriptWindowRecord* w);
// A click in the pane: left of a title toggles the entry, on a title jumps to its section
// (kept in the history); true when the point was in the pane.
bool ClickSectionList(ScriptWindowRecord* w, Point local);
