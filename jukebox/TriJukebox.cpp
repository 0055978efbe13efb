/*
 * Compares list entries by a numbered key and reorders the jukebox in place while the selection
 * follows its entry. A column kind is first turned into a key, the selected row is written as a
 * mark into the entries, the sort carries the marks along, and the marked row is then selected
 * again. Marking must therefore come before the sort and the search for the mark after it.
 * Comparisons give a negative, zero or positive number, and descending order reads that sign the
 * other way.
 */
#include "jukebox/TriJukebox.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "jukebox/ListeJukebox.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

const char* NomTri(const JukeboxEntry& e) { return e.member != 0 ? e.memberName : e.fileName; }

const char* ExtensionTri(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return dot != nullptr ? dot + 1 : "";
}

template <class T>
int Compare3(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

// Runs of digits by their value, letters without ASCII case, the whole name (dots included).
int CompareNaturel(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return 0;
  const auto chiffre = [](char c) { return c >= '0' && c <= '9'; };
  while (*a != 0 && *b != 0) {
    if (chiffre(*a) && chiffre(*b)) {
      while (*a == '0') ++a;
      while (*b == '0') ++b;
      const char* fa = a;
      const char* fb = b;
      while (chiffre(*fa)) ++fa;
      while (chiffre(*fb)) ++fb;
      // With leading zeros gone, the longer run is the larger number, so no run is converted and
      // none can overflow: in "Op 9" and "Op 10" one digit against two puts 9 first. "007" and "7"
      // count as equal.
      if (fa - a != fb - b) return fa - a < fb - b ? -1 : 1;
      const int c = std::strncmp(a, b, static_cast<size_t>(fa - a));
      if (c != 0) return c < 0 ? -1 : 1;
      a = fa;
      b = fb;
      continue;
    }
    const int ca = std::tolower(static_cast<unsigned char>(*a)), cb = std::tolower(static_cast<unsigned char>(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    ++a;
    ++b;
  }
  return *a != 0 ? 1 : *b != 0 ? -1 : 0;
}

// Ascending order of style codes: -1 last; at each level an unused 255 before any value.
int CompareStyles(int32_t a, int32_t b) {
  if (a == b) return 0;
  // -1 has 255 in all four bytes, so without these two tests the loop below would put it first.
  if (a == -1) return 1;
  if (b == -1) return -1;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const int la = (a >> shift) & 0xFF, lb = (b >> shift) & 0xFF;
    if (la == lb) continue;
    // 0x01FFFFFF against 0x0102FFFF: the top bytes agree, then 255 meets 2, so the code without a
    // second level comes first.
    if (la == 255) return -1;
    if (lb == 255) return 1;
    return la < lb ? -1 : 1;
  }
  return 0;
}

// The ascending comparison of key; key 15 gives its own order (kind descending, count
// ascending) for the ascending direction.
int CompareCle(const JukeboxEntry& a, const JukeboxEntry& b, int16_t key) {
  switch (key) {
    case 0: return CompareNaturel(NomTri(a), NomTri(b));
    case 1: {
      const int c = strcasecmp(a.relativeFolder, b.relativeFolder);
      return c != 0 ? c : CompareNaturel(NomTri(a), NomTri(b));
    }
    case 2: return CompareStyles(a.styles[0], b.styles[0]);
    case 3: return Compare3(a.date, b.date);
    case 4: return Compare3(a.lyrics, b.lyrics);
    case 5: return Compare3(a.duration, b.duration);
    case 6: return strcasecmp(a.webPage, b.webPage);
    case 7: return strcasecmp(a.email, b.email);
    case 8: return strcasecmp(a.album, b.album);
    case 9: return Compare3(a.size, b.size);
    case 10: return strcasecmp(a.title, b.title);
    case 11: return strcasecmp(a.author, b.author);
    case 12: return strcasecmp(a.remark, b.remark);
    case 13: return Compare3(a.editingTime, b.editingTime);
    case 14: return Compare3(a.protectedFlag, b.protectedFlag);
    case 15: {
      // a and b change places here, which turns only the kind around; a descending sort then
      // reverses kind and count together.
      const int c = Compare3(static_cast<int8_t>(b.markKind), static_cast<int8_t>(a.markKind));
      return c != 0 ? c : Compare3(static_cast<int8_t>(a.markCount), static_cast<int8_t>(b.markCount));
    }
    case 16: return Compare3(a.edition, b.edition);
    case 17: return strcasecmp(a.freeText, b.freeText);
    case 18: return strcasecmp(a.playOrder, b.playOrder);
    case 19: return strcasecmp(ExtensionTri(a.fileName), ExtensionTri(b.fileName));
    default: return Compare3(a.version, b.version);
  }
}

}  // namespace

int16_t CleTriColonneJukebox(int32_t kind) {
  // Kind 3 gives key 2. Kinds 1 to 8 fill keys 0 to 7, and kind 21 takes key 8, which the
  // unshifted kinds from 9 up leave free.
  if (kind >= 1 && kind <= 8) return static_cast<int16_t>(kind - 1);
  if (kind == 21) return 8;
  if ((kind >= 9 && kind <= 17) || kind == 19 || kind == 20) return static_cast<int16_t>(kind);
  return -1;
}

void MarqueSelectionJukebox() {
  JukeboxList* list = GetListeJukebox();
  for (int16_t i = 0; i < list->count; ++i) EntreeJukebox(list, i)->selectedMark = i == list->selected ? 1 : 0;
}

void RetrouveSelectionJukebox() {
  JukeboxList* list = GetListeJukebox();
  int16_t row = 0;
  for (int16_t i = 0; i < list->count; ++i) {
    // The last marked row wins; with no mark, row 0 is selected.
    if (EntreeJukebox(list, i)->selectedMark) row = i;
  }
  SelectionneLigneJukebox(row);
}

void TrieJukebox(int16_t key, uint8_t direction) {
  JukeboxList* list = GetListeJukebox();
  if (list->count > 0) MarqueSelectionJukebox();
  if (key >= 0 && key <= 20 && list->count > 1) {
    JukeboxEntry* e = HandleData<JukeboxEntry>(list->entries);
    const bool ascending = direction != 0;
    std::sort(e, e + list->count, [key, ascending](const JukeboxEntry& a, const JukeboxEntry& b) {
      const int c = CompareCle(a, b, key);
      // Equal entries give false in both directions, as std::sort requires; their order among
      // themselves may change.
      return ascending ? c < 0 : c > 0;
    });
  }
  RetrouveSelectionJukebox();
}

int16_t TrieJukeboxColonne(int16_t key, uint8_t direction) {
  if (key >= 0) TrieJukebox(key, direction);
  return 1;
}

void RetrieJukebox() {
  JukeboxList* list = GetListeJukebox();
  const int16_t key = list->sortKind >= 0 ? CleTriColonneJukebox(list->sortKind) : -1;
  if (key >= 0) TrieJukebox(key, list->sortAscending);
  // Set even when the column has no key and nothing was sorted.
  list->modified = 1;
}
