#include "script/tools/SectionList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "script/tools/ScriptWindows.h"

int SectionDepth(int64_t number) {
  int digits = 0;
  for (int64_t n = number; n > 0; n /= 100) ++digits;
  return std::max(digits - 1, 0);
}

void AddSectionEntry(ScriptWindowRecord* w, int64_t number, const char* title) {
  if (w == nullptr) return;
  SectionEntry e;
  e.hasChildren = e.expanded = 0;
  e.number = number;
  snprintf(e.title, sizeof e.title, "%.63s", title ? title : "");
  w->sections.push_back(e);
}

bool FindSectionTitle(const ScriptWindowRecord* w, int64_t number, char* out, size_t size) {
  for (const SectionEntry& e : w->sections)
    if (e.number == number) {
      snprintf(out, size, "%s", e.title);
      return true;
    }
  return false;
}

namespace {

size_t FillLevel(ScriptWindowRecord* w, size_t i, int depth, bool shown, std::vector<int>* rows) {
  bool lastShownExpanded = false;
  while (i < w->sections.size()) {
    SectionEntry& e = w->sections[i];
    e.row = -1;
    const int d = SectionDepth(e.number);
    e.hasChildren = i + 1 < w->sections.size() && SectionDepth(w->sections[i + 1].number) > d;
    if (d == depth) {
      if (shown) {
        e.row = static_cast<int16_t>(rows->size());
        rows->push_back(static_cast<int>(i));
      }
      lastShownExpanded = shown && e.expanded;
      ++i;
    } else if (d < depth) {
      return i;
    } else {
      i = FillLevel(w, i, d, lastShownExpanded, rows);
      lastShownExpanded = false;
    }
  }
  return i;
}

}  // namespace

std::vector<int> FillSectionList(ScriptWindowRecord* w) {
  std::vector<int> rows;
  if (w != nullptr) FillLevel(w, 0, 0, true, &rows);
  return rows;
}

void ToggleSectionEntry(ScriptWindowRecord* w, int entry) {
  if (w == nullptr || entry < 0 || static_cast<size_t>(entry) >= w->sections.size()) return;
  w->sections[static_cast<size_t>(entry)].expanded ^= 1;
  FillSectionList(w);
}

void NameAtPosition(const ScriptWindowRecord* w, int32_t offset, char* out, size_t size) {
  const std::string text = ScriptWindowText(w);
  size_t lineStart = std::min<size_t>(static_cast<size_t>(std::max(offset, 0)), text.size());
  while (lineStart > 0 && text[lineStart - 1] != '\r' && text[lineStart - 1] != '\n') --lineStart;
  int32_t line = 0;
  for (size_t i = 0; i < lineStart; ++i) line += text[i] == '\r' || text[i] == '\n';
  if (!w->sections.empty()) {
    for (size_t at = text.find("[$T", lineStart); at != std::string::npos; at = text.find("[$T", at + 3)) {
      const int64_t number = strtoll(text.c_str() + at + 3, nullptr, 10);
      if (number > 0 && FindSectionTitle(w, number, out, size)) return;
    }
  } else {
    const size_t at = text.find("function ", lineStart);
    if (at != std::string::npos) {
      size_t p = at + 9;
      while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
      size_t e = p;
      while (e < text.size() && static_cast<unsigned char>(text[e]) > ' ') ++e;
      if (e > p) {
        snprintf(out, size, "%.*s", static_cast<int>(std::min<size_t>(e - p, 255)), text.c_str() + p);
        return;
      }
    }
  }
  snprintf(out, size, "Line %d", line + 1);
}

int16_t DividerWidth(int16_t width, int16_t moved, int16_t windowWidth) {
  int32_t w = width + moved;
  if (w >= windowWidth - 15) w = windowWidth - 16;
  return static_cast<int16_t>(std::max<int32_t>(w, 100));
}
