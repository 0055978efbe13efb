/*
 * Completes the identifier before the caret of a script window and looks up its help in the
 * manual. The prefix read from the text record is matched against a shared word list or the
 * script's own words, and the missing rest is inserted and left selected. That selection links the
 * two ways in: direct completion needs an empty one and leaves one behind, while the menu needs
 * one and swaps it for the chosen word. Both then show the help of the completed word.
 */
#include "script/tools/manual/Completion.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>

#include "engine/hooks/EngineHooks.h"
#include "script/tools/KeywordDictionary.h"
#include "script/tools/ScriptWindows.h"
#include "script/tools/StyledText.h"
#include "script/tools/manual/ManualFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

bool IdentifierByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

struct CompletionList {
  std::vector<CompletionWord> words;
  bool built = false;
};
CompletionList gCompletion;
void ResetCompletion() { gCompletion = CompletionList{}; }
const bool kCompletionReset = RegisterStateReset(StateLayer::kUpper, ResetCompletion);

// The map yields byte order and the stable sort keeps it among equal lengths: "abs", "at", "for"
// become "at", "abs", "for". A caller taking the first match thus gets the shortest.
std::vector<CompletionWord> SortedWords(const std::map<std::string, int32_t>& counts) {
  std::vector<CompletionWord> out;
  for (const auto& [word, count] : counts) out.push_back({count, word});
  std::stable_sort(out.begin(), out.end(), [](const CompletionWord& a, const CompletionWord& b) { return a.word.size() < b.word.size(); });
  return out;
}

// The word must be longer than the prefix, so the rest to insert is never empty and a word typed
// in full does not match itself.
bool StartsWith(const std::string& word, const std::string& prefix) {
  return word.size() > prefix.size() && word.compare(0, prefix.size(), prefix) == 0;
}

// Expects an empty selection right after the prefix. The start is read first because the insertion
// moves the selection; the window keeps the inserted range.
void InsertSelected(ScriptWindowRecord* w, const std::string& rest) {
  const int32_t at = (*w->te)->selStart;
  TEInsert(rest.data(), static_cast<int32_t>(rest.size()), w->te);
  TESetSelect(at, at + static_cast<int32_t>(rest.size()), w->te);
  w->completionStart = at;
  w->completionEnd = at + static_cast<int32_t>(rest.size());
}

}  // namespace

// Looks back from the selection's start, 255 bytes at most. With "list.si" and the caret at 7 it
// returns 5, "si" and afterPoint true.
int32_t GetWordBeforeCaret(TEHandle te, bool atWordEnd, std::string* word, bool* afterPoint) {
  if (word) word->clear();
  if (afterPoint) *afterPoint = false;
  if (te == nullptr || (*te)->hText == nullptr) return -1;
  const char* text = *(*te)->hText;
  const int32_t caret = (*te)->selStart;
  const int32_t n = (*te)->length;
  if (atWordEnd && caret < n && IdentifierByte(static_cast<unsigned char>(text[caret]))) return -1;
  int32_t start = caret;
  while (start > 0 && caret - start < 255 && IdentifierByte(static_cast<unsigned char>(text[start - 1]))) --start;
  if (start == caret) return -1;
  if (word) word->assign(text + start, static_cast<size_t>(caret - start));
  if (afterPoint) *afterPoint = start > 0 && text[start - 1] == '.';
  return start;
}

// Words of one byte are dropped. "a.size = si" with the caret at its end gives "si" and ".size"; a
// member and a plain name count apart.
std::vector<CompletionWord> CollectTextWords(const char* text, int32_t length, int32_t caret) {
  std::map<std::string, int32_t> counts;
  for (int32_t i = 0; i < length;) {
    if (text[i] == '-' && i + 1 < length && text[i + 1] == '-') {
      while (i < length && (static_cast<unsigned char>(text[i]) >= 32 || text[i] == '\t')) ++i;
      continue;
    }
    if (!IdentifierByte(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    const bool point = i > 0 && text[i - 1] == '.';
    int32_t e = i;
    while (e < length && IdentifierByte(static_cast<unsigned char>(text[e])) && e != caret) ++e;
    // The loop above stops at the caret without moving, so i would never advance; the single byte
    // stepped over falls below the minimum of two.
    if (e == i) ++e;  // the caret at a word's start
    if (e - i >= 2) {
      std::string mot;
      if (point) mot.push_back('.');
      mot.append(text + i, static_cast<size_t>(e - i));
      ++counts[mot];
    }
    i = e;
  }
  return SortedWords(counts);
}

// The list is marked built once the manual gives words or the dictionary is ready; until then a
// later call tries again. The reference is to shared storage that a state reset empties.
const std::vector<CompletionWord>& CompletionWordList() {
  if (!gCompletion.built) {
    LoadScriptDictionary();
    for (const ManualWord& m : ManualCompletionWords()) gCompletion.words.push_back({m.count, m.word});
    // Without a manual, the dictionary's names stand in.
    if (!gCompletion.words.empty()) gCompletion.built = true;
  }
  if (!gCompletion.built && IsKeywordDictionaryBuilt()) {
    std::map<std::string, int32_t> counts;
    for (int32_t i = 0; i < CountSortedKeywords(); ++i) {
      const KeywordEntry* e = SortedKeywordEntry(i);
      if (e == nullptr || e->name[0] == 0) continue;
      ++counts[std::string(e->name) + (e->kind == kKeywordKindMethod ? "()" : "")];
    }
    gCompletion.words = SortedWords(counts);
    gCompletion.built = true;
  }
  return gCompletion.words;
}

// After a point the shared list is searched first, then the script's members; without a point, the
// script's words alone.
bool CompleteWord(ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr || (*w->te)->selStart != (*w->te)->selEnd) return false;
  std::string prefix;
  bool point = false;
  if (GetWordBeforeCaret(w->te, true, &prefix, &point) < 0) return false;
  if (point) {
    for (const CompletionWord& c : CompletionWordList())
      if (StartsWith(c.word, prefix)) {
        InsertSelected(w, c.word.substr(prefix.size()));
        ShowKeywordHelp(w, false);
        return true;
      }
    // Members are collected with their point, so the prefix needs one too: ".si" finds ".size" and
    // inserts "ze".
    prefix = "." + prefix;
  }
  const std::string text = ScriptWindowText(w);
  for (const CompletionWord& c : CollectTextWords(text.data(), static_cast<int32_t>(text.size()), (*w->te)->selStart))
    if (StartsWith(c.word, prefix)) {
      InsertSelected(w, c.word.substr(prefix.size()));
      ShowKeywordHelp(w, false);
      return true;
    }
  return false;
}

std::vector<std::string> CompletionCandidates(ScriptWindowRecord* w) {
  std::vector<std::string> out;
  if (w == nullptr || w->te == nullptr) return out;
  const int32_t selStart = (*w->te)->selStart, selEnd = (*w->te)->selEnd;
  // The record's offsets index this copy, so both must hold the same bytes.
  const std::string text = ScriptWindowText(w);
  const std::string selected = text.substr(static_cast<size_t>(selStart), static_cast<size_t>(selEnd - selStart));
  std::string prefix;
  bool point = false;
  // The selection is put back before the early return, so the caller finds it unchanged.
  TESetSelectionQuiet(w->te, selStart, selStart);
  const int32_t start = GetWordBeforeCaret(w->te, false, &prefix, &point);
  TESetSelectionQuiet(w->te, selStart, selEnd);
  if (start < 0) return out;
  const auto add = [&](const std::string& word) {
    if (out.size() < static_cast<size_t>(kCompletionMenuMost) && std::find(out.begin(), out.end(), word) == out.end())
      out.push_back(word);
  };
  const std::vector<CompletionWord>& list = CompletionWordList();
  // Leaves out the completion now selected: with "si" typed and "ze" selected, "size" is not
  // offered again.
  if (point)
    for (const CompletionWord& c : list)
      if (StartsWith(c.word, prefix) && c.word != prefix + selected) add(c.word);
  for (const CompletionWord& c : CollectTextWords(text.data(), static_cast<int32_t>(text.size()), selStart)) {
    // Without the point, ".size" and "size" become one candidate. Words that stand in the shared
    // list are skipped, whether or not a point precedes the prefix.
    const std::string word = c.word[0] == '.' ? c.word.substr(1) : c.word;
    const bool known = std::any_of(list.begin(), list.end(), [&](const CompletionWord& k) { return k.word == word; });
    if (StartsWith(word, prefix) && !known) add(word);
  }
  return out;
}

void ShowCompletionMenu(ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr || (*w->te)->selStart == (*w->te)->selEnd) return;
  const std::vector<std::string> candidates = CompletionCandidates(w);
  if (candidates.empty()) return;
  // The prefix is read again because candidates are whole words, and its length must be cut off
  // the chosen one.
  std::string prefix;
  bool point = false;
  const int32_t selStart = (*w->te)->selStart, selEnd = (*w->te)->selEnd;
  TESetSelectionQuiet(w->te, selStart, selStart);
  GetWordBeforeCaret(w->te, false, &prefix, &point);
  TESetSelectionQuiet(w->te, selStart, selEnd);
  MenuRef menu = NewMenu(31991, "");
  if (menu == nullptr) return;
  // Works on copies, since the blanks replacing the menu's special characters must not reach the
  // script: "size()" is shown as "size )".
  for (std::string item : candidates) {
    for (char& c : item)
      if (strchr("!(;<>^/", c) != nullptr) c = ' ';
    AppendMenuItemTextUTF8(menu, item.c_str());
  }
  Point caret{};
  TEGetPoint(selStart, w->te, &caret);
  LocalToGlobal(&caret);
  // A pop-up menu must be in the menu list while it is tracked, and leaves it before being
  // disposed of. The low word of the result is the item, 0 for no choice.
  InsertMenu(menu, -1);
  const int16_t chosen = static_cast<int16_t>(PopUpMenuSelect(menu, caret.v, caret.h, 1) & 0xFFFF);
  DeleteMenu(31991);
  DisposeMenu(menu);
  if (chosen < 1 || static_cast<size_t>(chosen) > candidates.size()) return;
  // Deleting the selected completion leaves the caret after the prefix: with "si" typed, "ze"
  // selected and "sine" chosen, "ne" is inserted.
  TEDelete(w->te);
  InsertSelected(w, candidates[static_cast<size_t>(chosen - 1)].substr(prefix.size()));
  ShowKeywordHelp(w, false);
}

// A hit in the index gives its whole line, which must stand in the manual as a target byte for
// byte: "size" finds the line "list.size(n)", which leads to "[$Tlist.size(n)]".
std::string KeywordHelpText(const char* manual, size_t manualLength, const char* index, const char* word) {
  if (manual == nullptr || index == nullptr || word == nullptr || word[0] == 0) return "";
  const std::string_view all(index);
  const std::string w(word);
  size_t at = std::string_view::npos;
  // The bare word is tried last because it matches anywhere, even inside a longer name.
  for (const std::string& probe : {"." + w + "(", "." + w + "\n", w})
    if ((at = all.find(probe)) != std::string_view::npos) break;
  if (at == std::string_view::npos) return "";
  const size_t lineStart = all.rfind('\n', at) == std::string_view::npos ? 0 : all.rfind('\n', at) + 1;
  const size_t lineEnd = std::min(all.find('\n', at), all.size());
  const std::string name(all.substr(lineStart, lineEnd - lineStart));
  if (name.empty()) return "";
  const std::string_view text(manual, manualLength);
  const size_t target = text.find("[$T" + name + "]");
  if (target == std::string_view::npos) return "";
  std::string out;
  // The 4 covers "[$T" and "]". The size is tested before each piece, so a link's text can pass
  // the limit; the cut after the loop handles that.
  for (size_t i = target + name.size() + 4; i < text.size() && out.size() < 2046;) {
    if (text[i] == '[' && i + 1 < text.size() && text[i + 1] == '$') {
      const size_t close = std::min(text.find(']', i), text.size());
      const std::string code(text.substr(i + 2, close - (i + 2)));
      if (!code.empty() && code[0] == 'T') break;
      if (!code.empty() && code[0] == 'J') out += LinkCodeShownText(code.c_str());
      i = close + 1;
      continue;
    }
    if (text.compare(i, 7, "Example") == 0) break;
    out += text[i++];
  }
  if (out.size() > 2046) out.resize(2046);
  if (!out.empty() && out[0] == ' ') out.erase(0, 1);
  for (size_t r; (r = out.find("\r\r")) != std::string::npos;) out.erase(r, 1);
  return out;
}

// Takes the word on both sides of the selection's start, so "si" followed by a selected "ze" looks
// up "size". A hidden palette ends the call before the manual is loaded.
void ShowKeywordHelp(ScriptWindowRecord* w, bool open) {
  if (w == nullptr || w->te == nullptr || !EnginePaletteAideVisible(open)) return;
  const TERec* r = *w->te;
  if (r->selEnd - r->selStart > 50 || r->hText == nullptr) return;
  const char* text = *r->hText;
  int32_t start = r->selStart, end = r->selStart;
  while (start > 0 && IdentifierByte(static_cast<unsigned char>(text[start - 1]))) --start;
  while (end < r->length && IdentifierByte(static_cast<unsigned char>(text[end]))) ++end;
  if (end == start) return;
  // Copied before the manual is loaded, so nothing below reads through the raw pointer into the
  // record's text.
  const std::string word(text + start, static_cast<size_t>(end - start));
  char* index = LoadManualIndex(true);
  if (index == nullptr) return;
  std::string help;
  if (ScriptWindowRecord* manual = OpenManual(false, false, false)) {
    const std::string body = ScriptWindowText(manual);
    help = KeywordHelpText(body.data(), body.size(), index, word.c_str());
  }
  // Released here whether or not the manual opened; the help is a string of its own.
  IxelDisposePtr(index);
  if (!help.empty()) EngineLigneAide(help.c_str());
}
