// Search and replace in the script windows: the settings kept for the run, the matching,
// search next with wrap-around, listing every match in a results window, replace all, and
// the file list of a script and the files it includes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/IxelTypes.h"

struct EventRecord;
struct ScriptWindowRecord;

enum : int32_t {
  kSearchFind = 0,
  kSearchListAll = 1,
  kSearchReplaceOne = 2,
  kSearchReplaceAll = 3,
  kSearchStop = 4,
  kSearchReplaceSelection = 5,  // replace next: the match in the selection
  kSearchAgain = 6,             // the mode in force
};

struct SearchSettings {
  char text[256] = {};
  char replacement[256] = {};
  bool caseSensitive = false;
  bool wholeWord = false;
  bool selectionOnly = false;
  bool includedFiles = false;
  bool allWindows = false;
  bool catalogue = false;
  bool appScripts = false;
  bool allObjects = false;
  int32_t mode = kSearchFind;
};
SearchSettings& ScriptSearchSettings();

bool IsWordCharacter(unsigned char c);
int32_t SearchTextLength();
// Offsets of the matches in [start, end) of the text under the settings.
std::vector<int32_t> FindSearchMatches(const char* text, int32_t length, int32_t start, int32_t end,
                                       const SearchSettings& s);

// One results line: "File \"name\" Line n: " (with an object of an interface file,
// "File \"name\" Object k (its name) Line n: ") then the line without its codes (from its first
// character above blank), the match in bold, the rest and " [$F<offset>]\r". boldStart and
// boldLength locate the match in the returned text.
std::string SearchResultLine(const char* fileName, int32_t lineNumber, const char* line, int32_t lineLength,
                             int32_t matchInLine, int32_t matchLength, int32_t offset, int32_t* boldStart,
                             int32_t object = -1, const char* objectName = nullptr);

// Selects the next match after the selection start, wrapping to the text's start; false when none.
bool SearchNextInWindow(ScriptWindowRecord* w);
// Replaces every match of the window's text (or of its selection) in one undo step; the count.
int32_t ReplaceAllInWindow(ScriptWindowRecord* w);
// The full paths of the window's file and the files it includes, each once: only names that
// resolve in the window's folder or through the include search, never outside them.
void AddFileToSearchList(const ScriptWindowRecord* w, std::vector<std::string>* files);
// During a search over the catalogue or the file list: the next file's window (the open one,
// else opened hidden), a hidden previous window closed first; files without a match are passed
// over (in a listing their matches are listed from the file). Null when none is left.
ScriptWindowRecord* NextWindowToSearch(ScriptWindowRecord* previous);

// The search in [start, end) of the window under the settings' mode: lists the matches into
// the results window (mode 1), selects the first (0), replaces it (2, 5) or all of them (3).
// True when a match was selected in mode 0 or 2.
bool SearchInScriptWindow(ScriptWindowRecord* w, ScriptWindowRecord* results, int32_t start, int32_t end);
// With the dialog, asks the texts, options and mode (dialog 182; initial prefills the search
// text) and searches until a match is selected, a list is made or it is cancelled; without it,
// searches with the mode given (kSearchAgain: the one in force) from the window.
void SearchReplace(ScriptWindowRecord* w, bool dialog, int32_t mode, const char* initial);
// Replace next: the match in the selection replaced, then the next one selected.
void ReplaceNext(ScriptWindowRecord* w);
// The search dialog's keys: Command-G acts as its Search button.
Boolean SearchDialogKeyFilter(EventRecord* event, int16_t* item);
