#include "script/tools/ScriptSearch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/dialogs/common/DemandeTexte.h"
#include "script/engine/ScriptEngine.h"
#include "script/tools/ScriptWindows.h"
#include "toolkit/core/IxelPaths.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/text/IxelTEStyle.h"

namespace {

SearchSettings gSearch;
void ResetSearchSettings() { gSearch = SearchSettings{}; }
const bool kSearchReset = RegisterStateReset(StateLayer::kUpper, ResetSearchSettings);

bool SameBytes(const char* a, const char* b, int32_t n, bool caseSensitive) {
  return caseSensitive ? memcmp(a, b, static_cast<size_t>(n)) == 0 : strncasecmp(a, b, static_cast<size_t>(n)) == 0;
}

bool IsLineEndByte(char c) { return c == '\r' || c == '\n'; }

// The body of a script text (before its trailer).
std::string ScriptBody(const std::string& text) {
  ScriptTrailer t;
  ParseScriptTrailer(text.data(), text.size(), &t);
  return text.substr(0, t.bodyLength);
}

// A name after "Include " resolved to a real path in the including file's folder or through
// the include search; "" when it does not resolve or would leave those folders.
std::string ResolveInclude(const std::string& folder, std::string name) {
  if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) return "";
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.find('/', dot) != std::string::npos) name += ".vos";
  else name = name.substr(0, dot) + ".vos";
  char candidate[1100];
  if (!folder.empty() && JoinPath(candidate, sizeof candidate, folder.c_str(), name.c_str()) && IsRegularFile(candidate)) {
    char real[4096];
    return realpath(candidate, real) ? real : "";
  }
  PushPath("SearchInclude");
  std::string found;
  if (FindIncludeFile(name.c_str())) {
    char here[1100] = "";
    GetCurrentFolderPath(here);
    char real[4096];
    if (JoinPath(candidate, sizeof candidate, here, name.c_str()) && realpath(candidate, real)) found = real;
  }
  PopPath("SearchInclude");
  return found;
}

void AddWithIncludes(const std::string& path, const std::string& text, std::vector<std::string>* out) {
  if (std::find(out->begin(), out->end(), path) != out->end()) return;
  out->push_back(path);
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  for (const std::string& name : ReferencedFileNames(text.data(), text.size(), "Include ")) {
    const std::string included = ResolveInclude(folder, name);
    if (included.empty() || std::find(out->begin(), out->end(), included) != out->end()) continue;
    AddWithIncludes(included, ScriptBody(ReadScriptFileText(included.c_str(), nullptr)), out);
  }
}

void AppendResult(ScriptWindowRecord* results, const std::string& line, int32_t boldStart, int32_t boldLength) {
  if (results == nullptr || results->te == nullptr) return;
  const int32_t at = (*results->te)->length;
  TEAppendText(line.data(), static_cast<int32_t>(line.size()), results->te);
  TECalText(results->te);
  if (boldStart >= 0 && boldLength > 0) {
    TextStyle bold{};
    bold.face = 1;
    TESetSelectionQuiet(results->te, at + boldStart, at + boldStart + boldLength);
    TESetStyle(kTEStyleFace, &bold, false, results->te);
    TESetSelectionQuiet(results->te, (*results->te)->length, (*results->te)->length);
  }
}

// Lists the matches of one text into the results window; their count.
int32_t ListMatchesOfText(const char* fileName, const std::string& text, ScriptWindowRecord* results) {
  const std::vector<int32_t> matches =
      FindSearchMatches(text.data(), static_cast<int32_t>(text.size()), 0, static_cast<int32_t>(text.size()), gSearch);
  int32_t line = 0;
  int32_t lineStart = 0;
  int32_t scanned = 0;
  for (int32_t m : matches) {
    for (; scanned < m; ++scanned)
      if (IsLineEndByte(text[static_cast<size_t>(scanned)])) {
        ++line;
        lineStart = scanned + 1;
      }
    int32_t lineEnd = m;
    while (lineEnd < static_cast<int32_t>(text.size()) && !IsLineEndByte(text[static_cast<size_t>(lineEnd)])) ++lineEnd;
    int32_t bold = -1;
    const std::string entry = SearchResultLine(fileName, line + 1, text.data() + lineStart, lineEnd - lineStart, m - lineStart,
                                               SearchTextLength(), m, &bold);
    AppendResult(results, entry, bold, SearchTextLength());
  }
  return static_cast<int32_t>(matches.size());
}

}  // namespace

SearchSettings& ScriptSearchSettings() { return gSearch; }

bool IsWordCharacter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' || c >= 128;
}

int32_t SearchTextLength() { return static_cast<int32_t>(strlen(gSearch.text)); }

std::vector<int32_t> FindSearchMatches(const char* text, int32_t length, int32_t start, int32_t end,
                                       const SearchSettings& s) {
  std::vector<int32_t> found;
  const int32_t n = static_cast<int32_t>(strlen(s.text));
  if (text == nullptr || n == 0) return found;
  end = std::min(end, length);
  for (int32_t i = std::max(start, 0); i + n <= end;) {
    if (s.wholeWord) {
      if (!IsWordCharacter(static_cast<unsigned char>(text[i]))) {
        ++i;
        continue;
      }
      int32_t e = i;
      while (e < length && IsWordCharacter(static_cast<unsigned char>(text[e]))) ++e;
      // A word that began before the range is not a candidate.
      const bool whole = i == 0 || !IsWordCharacter(static_cast<unsigned char>(text[i - 1]));
      if (whole && e - i == n && SameBytes(text + i, s.text, n, s.caseSensitive)) found.push_back(i);
      i = e;
      continue;
    }
    if (SameBytes(text + i, s.text, n, s.caseSensitive)) {
      found.push_back(i);
      i += n;
    } else {
      ++i;
    }
  }
  return found;
}

std::string SearchResultLine(const char* fileName, int32_t lineNumber, const char* line, int32_t lineLength,
                             int32_t matchInLine, int32_t matchLength, int32_t offset, int32_t* boldStart) {
  char prefix[1100];
  snprintf(prefix, sizeof prefix, "File \"%s\" Line %d: ", fileName ? fileName : "", lineNumber);
  std::string out = prefix;
  int32_t from = 0;
  while (from < matchInLine && static_cast<unsigned char>(line[from]) <= 32) ++from;
  const auto appendPlain = [&](int32_t a, int32_t b) {
    for (int32_t i = a; i < b; ++i) {
      if (line[i] == '[' && i + 1 < lineLength && line[i + 1] == '$') {
        while (i < b && line[i] != ']') ++i;
        continue;
      }
      out.push_back(line[i]);
    }
  };
  appendPlain(from, matchInLine);
  *boldStart = static_cast<int32_t>(out.size());
  out.append(line + matchInLine, static_cast<size_t>(std::min(matchLength, lineLength - matchInLine)));
  appendPlain(std::min(matchInLine + matchLength, lineLength), lineLength);
  char suffix[40];
  snprintf(suffix, sizeof suffix, " [$F%d]\r", offset);
  out += suffix;
  return out;
}

bool SearchNextInWindow(ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr || SearchTextLength() == 0) return false;
  const std::string text = ScriptWindowText(w);
  const int32_t length = static_cast<int32_t>(text.size());
  const int32_t from = (*w->te)->selStart + 1;
  std::vector<int32_t> m = FindSearchMatches(text.data(), length, from, length, gSearch);
  if (m.empty() && from > 0) m = FindSearchMatches(text.data(), length, 0, std::min(length, from - 1 + SearchTextLength()), gSearch);
  if (m.empty()) return false;
  TESetSelect(m.front(), m.front() + SearchTextLength(), w->te);
  TESelView(w->te);
  return true;
}

int32_t ListAllMatches(ScriptWindowRecord* w) {
  char title[300];
  snprintf(title, sizeof title, "Search results : \"%s\"", gSearch.text);
  ScriptWindowRecord* results = NewScriptWindow(nullptr, 0, title, kScriptWindowResults, true);
  if (w == nullptr) return 0;
  int32_t count = ListMatchesOfText(w->fileName, ScriptWindowText(w), results);
  if (gSearch.includedFiles) {
    const std::vector<std::string> files = SearchFileList(w);
    for (size_t i = 1; i < files.size(); ++i) {
      const std::string& path = files[i];
      const std::string name = path.substr(path.rfind('/') + 1);
      const ScriptWindowRecord* open = ScriptWindowOfFile(name.c_str());
      count += ListMatchesOfText(name.c_str(), open ? ScriptWindowText(open) : ScriptBody(ReadScriptFileText(path.c_str(), nullptr)), results);
    }
  }
  if (results != nullptr) DrawScriptWindow(results);
  return count;
}

int32_t ReplaceAllInWindow(ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr || !w->editable || SearchTextLength() == 0) return 0;
  std::string text = ScriptWindowText(w);
  int32_t start = 0, end = static_cast<int32_t>(text.size());
  if (gSearch.selectionOnly) {
    start = (*w->te)->selStart;
    end = (*w->te)->selEnd;
  }
  const std::vector<int32_t> m = FindSearchMatches(text.data(), static_cast<int32_t>(text.size()), start, end, gSearch);
  if (m.empty()) return 0;
  RecordUndo(w);
  const std::string replacement = gSearch.replacement;
  for (auto it = m.rbegin(); it != m.rend(); ++it)
    text.replace(static_cast<size_t>(*it), static_cast<size_t>(SearchTextLength()), replacement);
  const bool suspended = w->undoSuspended;
  w->undoSuspended = true;
  TESetText(text.data(), static_cast<int32_t>(text.size()), w->te);
  w->undoSuspended = suspended;
  w->modified = true;
  return static_cast<int32_t>(m.size());
}

std::vector<std::string> SearchFileList(const ScriptWindowRecord* w) {
  std::vector<std::string> files;
  if (w == nullptr) return files;
  char path[1600];
  if (w->folderPath[0] == 0 || !JoinPath(path, sizeof path, w->folderPath, w->fileName)) return files;
  char real[4096];
  AddWithIncludes(realpath(path, real) ? real : path, ScriptWindowText(w), &files);
  return files;
}

// Least form: asks the search text alone (no dialog 182: no replacement text, options or modes);
//   lists every match of the window and its included files; no catalogue or all-windows search, and
//   Escape does not stop a long search.
void AskAndSearchScripts(ScriptWindowRecord* w) {
  char text[256];
  snprintf(text, sizeof text, "%s", gSearch.text);
  if (!AskText("Search", text, sizeof text) || text[0] == 0) return;
  snprintf(gSearch.text, sizeof gSearch.text, "%s", text);
  gSearch.mode = kSearchListAll;
  gSearch.includedFiles = w != nullptr && w->folderPath[0] != 0;
  ListAllMatches(w);
}
