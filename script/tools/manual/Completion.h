// Completion of the word typed in a script editor: from the names the keyword dictionary
// knows (methods with "()") after a point, and from the words of the script itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/text/IxelTextEdit.h"

struct ScriptWindowRecord;

struct CompletionWord {
  int32_t count;
  std::string word;
};
constexpr int kCompletionMenuMost = 100;

// The offset where the identifier ending at the caret begins, or -1; with atWordEnd -1 also
// when the caret stands inside a word. afterPoint: a '.' precedes the identifier.
int32_t GetWordBeforeCaret(TEHandle te, bool atWordEnd, std::string* word, bool* afterPoint);
// The words of the text (a point kept in front of a member), comments skipped, the word cut at
// the caret so that the one being typed does not complete itself; shortest first.
std::vector<CompletionWord> CollectTextWords(const char* text, int32_t length, int32_t caret);
// The manual's completion words, else (no manual) the dictionary's (methods with "()"); shortest first.
const std::vector<CompletionWord>& CompletionWordList();
// Inserts and selects the rest of the first word that begins with the typed prefix.
bool CompleteWord(ScriptWindowRecord* w);
// The candidates of the completion menu (at most 100) for the word before the selection.
std::vector<std::string> CompletionCandidates(ScriptWindowRecord* w);
// The menu at the caret; a chosen word replaces the selected completion.
void ShowCompletionMenu(ScriptWindowRecord* w);

// The help text of a word: the index line holding "." word "(", "." word and a line end, or
// the word, names a target; the manual's text after its "[$T" target "]", codes dropped but
// for the shown text of links, up to the next target or the word "Example" (2046 bytes at
// most), a leading blank dropped and double returns merged. "" when nothing is found.
std::string KeywordHelpText(const char* manual, size_t manualLength, const char* index, const char* word);
// The help of the word at the caret shown in the help palette, opened first with open; nothing
// unless the palette is shown and the selection holds 50 bytes or less.
void ShowKeywordHelp(ScriptWindowRecord* w, bool open);
