/*
 * Collects the script keywords, sorts them and answers lookups by name, type, kind and access.
 * While collecting is set, the comparisons in MemberNameIs and MethodNameIs also record their
 * literals, under the type and flags last given to SetKeywordContext. EndKeywordCollection keeps a
 * copy in collection order, sorts the entries and notes where each letter begins, and lookups walk
 * just that letter's run. All of this lives in gDictionary, and a build has to go from
 * BeginKeywordCollection through the collection to EndKeywordCollection before lookups find
 * anything.
 */
#include "script/tools/KeywordDictionary.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/tools/KeywordDictionaryInternal.h"
#include "toolkit/core/StateResets.h"

namespace {

// entries owns the names, which come from strdup; inOrder holds the same pointers and must never
// free them.
struct Dictionary {
  std::vector<KeywordEntry> entries;   // collection order while building, then sorted
  std::vector<KeywordEntry> inOrder;   // collection order, no sentinel (shares the names)
  std::unordered_map<std::string, size_t> positions;  // name and type to the entry's place
  int16_t letterIndex[26];
  int32_t contextType = 0;
  int32_t contextFlags = 0;
  bool collecting = false;
  // Set early in the collection, so that a request made meanwhile does not start a second build.
  // sorted follows at the very end and is what opens the lookups.
  bool built = false;
  bool sorted = false;
  // The dictionary lives until the program ends: its names go with it.
  ~Dictionary() {
    for (KeywordEntry& e : entries) free(e.name);
  }
};
Dictionary gDictionary;

// Frees the names through entries alone, then clears inOrder, whose pointers are stale by then.
// Entry pointers handed out earlier are no longer valid.
void ResetKeywordDictionary() {
  for (KeywordEntry& e : gDictionary.entries) free(e.name);
  gDictionary.entries.clear();
  gDictionary.inOrder.clear();
  gDictionary.positions.clear();
  gDictionary.contextType = 0;
  gDictionary.contextFlags = 0;
  gDictionary.collecting = false;
  gDictionary.built = false;
  gDictionary.sorted = false;
  for (int16_t& i : gDictionary.letterIndex) i = -1;
}
const bool kKeywordDictionaryReset = RegisterStateReset(StateLayer::kUpper, ResetKeywordDictionary);

// Bit 5 cleared: letters fold to capitals; -1 for a name that does not start with a letter.
int LetterSlot(const char* name) {
  // 'p' (0x70) and 'P' (0x50) both give slot 15, while '_' (0x5F), digits and the empty name give
  // -1.
  const int c = static_cast<unsigned char>(name[0]) & ~0x20;
  return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
}

bool SameName(const char* requested, const char* literal) {
  if (requested == nullptr || literal == nullptr) return false;
  return requested[0] == literal[0] && strcmp(requested, literal) == 0;
}

// Visits the entries that share the name's first letter, until visit returns false. Sorting
// without regard to case keeps them adjacent. Names that do not start with a letter are never
// visited.
template <typename Visit>
void VisitLetterRun(const char* name, Visit visit) {
  if (!gDictionary.sorted || name == nullptr) return;
  const int slot = LetterSlot(name);
  if (slot < 0 || gDictionary.letterIndex[slot] < 0) return;
  for (size_t i = static_cast<size_t>(gDictionary.letterIndex[slot]); i < gDictionary.entries.size(); ++i) {
    const KeywordEntry& e = gDictionary.entries[i];
    if (LetterSlot(e.name) != slot) break;
    if (!visit(e)) break;
  }
}

// list is a reference into gDictionary, so a build started here fills the very list that is read
// next. Each output pointer may be null, and a name too long for the buffer is cut and still
// terminated.
bool FillEntry(const std::vector<KeywordEntry>& list, int32_t n, int32_t* type, char* name,
               size_t size, bool* readable, bool* writable, bool* callable, bool* global) {
  if (!gDictionary.sorted && !gDictionary.built) BuildKeywordDictionary();
  if (n < 0 || static_cast<size_t>(n) >= list.size()) return false;
  const KeywordEntry& e = list[static_cast<size_t>(n)];
  if (type) *type = e.type;
  if (name && size > 0) {
    strncpy(name, e.name, size - 1);
    name[size - 1] = 0;
  }
  if (readable) *readable = (e.flags & kKeywordAccessRead) != 0;
  if (writable) *writable = (e.flags & kKeywordAccessWrite) != 0;
  if (callable) *callable = e.kind == kKeywordKindFunction || e.kind == kKeywordKindMethod;
  if (global) *global = e.kind == kKeywordKindName || e.kind == kKeywordKindFunction;
  return true;
}

}  // namespace

void SetKeywordContext(int32_t typeTag, int32_t flags) {
  gDictionary.contextType = typeTag;
  gDictionary.contextFlags = flags;
}

void AddKeyword(const char* name, int32_t kind) {
  if (name == nullptr) return;
  // Type 12 and "width" give "12:width", so the same name can stand once under each type.
  std::string key = std::to_string(gDictionary.contextType) + ':' + name;
  auto found = gDictionary.positions.find(key);
  if (found != gDictionary.positions.end()) {
    // A repeated name adds its access flags to the first entry, whose kind stays. A name met once
    // for reading and once for writing ends up with both.
    gDictionary.entries[found->second].flags |= gDictionary.contextFlags;
    return;
  }
  char* copy = strdup(name);
  if (copy == nullptr) return;
  gDictionary.positions.emplace(std::move(key), gDictionary.entries.size());
  gDictionary.entries.push_back({kind, gDictionary.contextFlags, copy, gDictionary.contextType});
}

// The literal is recorded whether or not it matches, so a chain of failed comparisons yields every
// name that it tests.
bool MemberNameIs(const char* requested, const char* literal) {
  if (gDictionary.collecting) AddKeyword(literal, kKeywordKindMember);
  return SameName(requested, literal);
}

bool MethodNameIs(const char* requested, const char* literal) {
  if (gDictionary.collecting) AddKeyword(literal, kKeywordKindMethod);
  return SameName(requested, literal);
}

bool IsKnownKeyword(int32_t typeTag, const char* name, int32_t kind, int32_t flags) {
  bool found = false;
  VisitLetterRun(name, [&](const KeywordEntry& e) {
    // The entry may allow more than was asked: a readable and writable member matches a request
    // for reading alone. Case counts here, unlike in the sorting, so the scan goes on past names
    // that differ only in case.
    found = e.type == typeTag && e.kind == kind && (e.flags & flags) == flags &&
            strcmp(e.name, name) == 0;
    return !found;
  });
  return found;
}

// Merges the kinds of the name over all types, so the walk does not stop at the first match.
int32_t KeywordKinds(const char* name) {
  int32_t kinds = 0;
  VisitLetterRun(name, [&](const KeywordEntry& e) {
    if (strcmp(e.name, name) == 0) kinds |= e.kind;
    return true;
  });
  return kinds;
}

bool KeywordCollectionMode() { return gDictionary.collecting; }
bool IsKeywordDictionaryBuilt() { return gDictionary.built; }

void EnsureKeywordDictionary() {
  if (!gDictionary.built) BuildKeywordDictionary();
}

bool GetKeywordInOrder(int32_t n, int32_t* type, char* name, size_t size, bool* readable,
                       bool* writable, bool* callable, bool* global) {
  return FillEntry(gDictionary.inOrder, n, type, name, size, readable, writable, callable, global);
}

bool GetSortedKeyword(int32_t n, int32_t* type, char* name, size_t size, bool* readable,
                      bool* writable, bool* callable, bool* global) {
  if (!gDictionary.sorted && !gDictionary.built) BuildKeywordDictionary();
  // Reached while a collection is still running: built is set, but the entries are not yet in
  // order.
  if (!gDictionary.sorted) return false;
  return FillEntry(gDictionary.entries, n, type, name, size, readable, writable, callable, global);
}

// The count includes the empty entry that EndKeywordCollection appends.
int32_t CountSortedKeywords() {
  return gDictionary.sorted ? static_cast<int32_t>(gDictionary.entries.size()) : 0;
}

// The pointer refers into entries and lasts only until the next reset or build.
const KeywordEntry* SortedKeywordEntry(int32_t n) {
  if (!gDictionary.sorted || n < 0 || static_cast<size_t>(n) >= gDictionary.entries.size()) return nullptr;
  return &gDictionary.entries[static_cast<size_t>(n)];
}

// Steps of the build that need no script state.
void BeginKeywordCollection() {
  ResetKeywordDictionary();
  gDictionary.collecting = true;
  static const char* const kReserved[] = {
      "and", "break", "do", "else", "elseif", "end", "for", "function", "if", "in", "local",
      "nil", "not", "or", "repeat", "return", "then", "until", "while", "call",
      "collectgarbage", "copytagmethods", "dofile", "dostring", "error", "foreach",
      "foreachi", "gcinfo", "getglobal", "gettagmethod", "globals", "newtag", "next", "print",
      "rawget", "rawset", "rawgettable", "rawsettable", "setglobal", "settag",
      "settagmethod", "tag", "tonumber", "tostring", "type", "assert", "getn", "sort",
      "tinsert", "tremove", "getlocal", "getinfo", "setcallhook", "setlinehook", "setlocal",
      "strlen", "strsub", "strlower", "strupper", "strchar", "strrep", "ascii", "strbyte",
      "format", "strfind", "strifind", "gsub", "abs", "sin", "cos", "tan", "asin", "acos",
      "atan", "atan2", "ceil", "floor", "mod", "frexp", "ldexp", "sqrt", "min", "max", "log",
      "log10", "exp", "deg", "rad", "random", "randomseed", "hash", "limits", "listcode",
      "liststrings", "listlocals", "loadlib", "querystr", "querytab", "ref", "getref",
      "unref", "newuserdata", "udataval", "newstate", "closestate", "doremote",
      "settagmethod", "equal", "totalmem", "arg", "self"};
  SetKeywordContext(0, 0);
  // Words listed twice, such as "settagmethod", are stored once, since AddKeyword finds the first.
  for (const char* word : kReserved) AddKeyword(word, kKeywordKindReserved);
  gDictionary.built = true;
  for (const char* word : {"Include", "Use", "true", "false"}) AddKeyword(word, kKeywordKindName);
}

void EndKeywordCollection() {
  gDictionary.collecting = false;
  SetKeywordContext(0, 0);
  // Copied before the sort and before the empty entry is added, so it keeps the order of
  // collection.
  gDictionary.inOrder = gDictionary.entries;
  std::sort(gDictionary.entries.begin(), gDictionary.entries.end(),
            [](const KeywordEntry& a, const KeywordEntry& b) { return strcasecmp(a.name, b.name) < 0; });
  for (int16_t& i : gDictionary.letterIndex) i = -1;
  gDictionary.positions.clear();
  // Sorting moved the entries, so their places are recorded anew; with the old ones AddKeyword
  // would add flags to the wrong entry.
  for (size_t i = 0; i < gDictionary.entries.size(); ++i) {
    const KeywordEntry& e = gDictionary.entries[i];
    gDictionary.positions.emplace(std::to_string(e.type) + ':' + e.name, i);
  }
  for (size_t i = 0; i < gDictionary.entries.size(); ++i) {
    const int slot = LetterSlot(gDictionary.entries[i].name);
    // Only the first entry of each letter is noted; later ones find the slot already taken.
    if (slot >= 0 && gDictionary.letterIndex[slot] < 0) gDictionary.letterIndex[slot] = static_cast<int16_t>(i);
  }
  // The closing entry has an empty name and kind 0. Added after the sort and the letter index, it
  // stays last and belongs to no letter's run.
  AddKeyword("", 0);
  gDictionary.sorted = true;
}

void AbandonKeywordCollection() { ResetKeywordDictionary(); }
