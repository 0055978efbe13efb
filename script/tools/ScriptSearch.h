// Search and replace in the script windows: the settings kept for the run, the matching,
// search next with wrap-around, listing every match in a results window, replace all, and
// the file list of a script and the files it includes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptWindowRecord;

enum : int32_t {
  kSearchFind = 0,
  kSearchListAll = 1,
  kSearchReplaceOne = 2,
  kSearchReplaceAll = 3,
  kSearchStop = 4,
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
  int32_t mode = kSearchFind;
};
SearchSettings& ScriptSearchSettings();

bool IsWordCharacter(unsigned char c);
int32_t SearchTextLength();
// Offsets of the matches in [start, end) of the text under the settings.
std::vector<int32_t> FindSearchMatches(const char* text, int32_t length, int32_t start, int32_t end,
                                       const SearchSettings& s);

// One results line: "File \"name\" Line n: " then the line without its codes (from its first
// character above blank), the match in bold, the rest and " [$F<offset>]\r". boldStart and
// boldLength locate the match in the returned text.
std::string SearchResultLine(const char* fileName, int32_t lineNumber, const char* line, int32_t lineLength,
                             int32_t matchInLine, int32_t matchLength, int32_t offset, int32_t* boldStart);

// Selects the next match after the selection start, wrapping to the text's start; false when none.
bool SearchNextInWindow(ScriptWindowRecord* w);
// Every match of the window (and, with includedFiles, of the files it includes) listed in a
// results window "Search results : \"text\""; the number of matches.
int32_t ListAllMatches(ScriptWindowRecord* w);
// Replaces every match of the window's text (or of its selection) in one undo step; the count.
int32_t ReplaceAllInWindow(ScriptWindowRecord* w);
// The full paths of the window's file and the files it includes, each once: only names that
// resolve in the window's folder or through the include search, never outside them.
std::vector<std::string> SearchFileList(const ScriptWindowRecord* w);
// Asks the search text (Ctrl+F) and lists its matches.
void AskAndSearchScripts(ScriptWindowRecord* w);
