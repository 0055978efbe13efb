/*
 * Finds, lists and replaces text in script windows and script files. The settings are shared in
 * gSearch, and the state of one pass sits in a SearchRun on the stack that gRun points to.
 * SearchReplace asks for the settings or takes those in force, and RunSearch then searches the
 * first window and goes on to other windows or a list of files. Nearly all of these paths end in
 * SearchInScriptWindow, which acts on matches according to gSearch.mode; closed files in a listing
 * are read straight from disk instead. Code that reaches gRun's results, counter or undo flag
 * needs a run to be set up first.
 */
#include "script/tools/ScriptSearch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/paths/Dossiers.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "script/engine/ScriptEngine.h"
#include "script/MenusScripts.h"
#include "script/tools/Composer.h"
#include "script/tools/ScriptWindows.h"
#include "toolkit/core/IxelPaths.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

struct SearchRun;
SearchSettings gSearch;
// Points at a local variable of RunSearch or SearchInScriptWindow, so each of them must put the
// earlier value back before it returns, or the pointer would dangle.
SearchRun* gRun = nullptr;  // the run under way
void ResetSearchSettings() {
  gSearch = SearchSettings{};
  gRun = nullptr;
}
// The initializer does the work: it registers the reset during static initialization.
const bool kSearchReset = RegisterStateReset(StateLayer::kUpper, ResetSearchSettings);

// The caller must make sure that n bytes can be read from both sides; FindSearchMatches does so by
// its range check or by the word's length.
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
  // Refuses ".." anywhere in the name, even inside a word, and a leading slash, before any path is
  // built from it.
  if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) return "";
  const size_t dot = name.rfind('.');
  // A dot counts as an extension only in the last path component: "tools.txt" becomes "tools.vos",
  // while "lib.v2/tools" has a slash after its dot and becomes "lib.v2/tools.vos".
  if (dot == std::string::npos || name.find('/', dot) != std::string::npos) name += ".vos";
  else name = name.substr(0, dot) + ".vos";
  char candidate[1100];
  if (!folder.empty() && JoinPath(candidate, sizeof candidate, folder.c_str(), name.c_str()) && IsRegularFile(candidate)) {
    char real[4096];
    return realpath(candidate, real) ? real : "";
  }
  // The include search works through the current folder: after a hit, the file is looked for in
  // the folder that is then current. That folder must be read before PopPath.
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

// The text of a file: its open window's, else the file's body.
std::string SearchedText(const std::string& path) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken as the
  // name.
  const std::string name = path.substr(path.rfind('/') + 1);
  // An open window comes first, so that edits not yet saved are searched as well.
  if (const ScriptWindowRecord* open = ScriptWindowOfFile(name.c_str())) return ScriptWindowText(open);
  return ScriptBody(ReadScriptFileText(path.c_str(), nullptr));
}

// Walks the includes depth first, each file ahead of those it includes. The path is added before
// the recursion, so two files that include each other end the walk instead of looping: the second
// visit finds the path already listed.
void AddIncludedFilesToSearchList(const std::string& path, const std::string& text, std::vector<std::string>* out) {
  if (std::find(out->begin(), out->end(), path) != out->end()) return;
  out->push_back(path);
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  for (const std::string& name : ReferencedFileNames(text.data(), text.size(), "Include ")) {
    const std::string included = ResolveInclude(folder, name);
    if (included.empty() || std::find(out->begin(), out->end(), included) != out->end()) continue;
    AddIncludedFilesToSearchList(included, SearchedText(included), out);
  }
}

// boldStart counts from the start of the line, not of the window's text; a negative value leaves
// the line plain, as for a message.
void AppendResult(ScriptWindowRecord* results, const std::string& line, int32_t boldStart, int32_t boldLength) {
  if (results == nullptr || results->te == nullptr) return;
  const int32_t at = (*results->te)->length;
  TEAppendText(line.data(), static_cast<int32_t>(line.size()), results->te);
  // The layout is recomputed before the style is applied to the new characters.
  TECalText(results->te);
  if (boldStart >= 0 && boldLength > 0) {
    TextStyle bold{};
    bold.face = 1;
    TESetSelectionQuiet(results->te, at + boldStart, at + boldStart + boldLength);
    TESetStyle(kTEStyleFace, &bold, false, results->te);
    // Collapses the selection to the end again, so the bold range doesn't stay selected.
    TESetSelectionQuiet(results->te, (*results->te)->length, (*results->te)->length);
  }
}

// One results line for the match at `at` of the text.
void ListMatchesOfRange(const char* fileName, const std::string& text, int32_t at, int32_t length, ScriptWindowRecord* results,
                        int32_t object = -1, const char* objectName = nullptr) {
  int32_t line = 0;
  int32_t lineStart = 0;
  for (int32_t i = 0; i < at; ++i)
    if (IsLineEndByte(text[static_cast<size_t>(i)])) {
      ++line;
      lineStart = i + 1;
    }
  int32_t lineEnd = at;
  while (lineEnd < static_cast<int32_t>(text.size()) && !IsLineEndByte(text[static_cast<size_t>(lineEnd)])) ++lineEnd;
  int32_t bold = -1;
  const std::string entry =
      SearchResultLine(fileName, line + 1, text.data() + lineStart, lineEnd - lineStart, at - lineStart, length, at, &bold,
                       object, objectName);
  AppendResult(results, entry, bold, length);
}

// Lists the matches of one text into the results window; their count.
int32_t ListMatchesOfText(const char* fileName, const std::string& text, ScriptWindowRecord* results) {
  // Each match gets its own results line, so a text line with two matches is listed twice.
  const std::vector<int32_t> matches =
      FindSearchMatches(text.data(), static_cast<int32_t>(text.size()), 0, static_cast<int32_t>(text.size()), gSearch);
  for (int32_t m : matches) ListMatchesOfRange(fileName, text, m, SearchTextLength(), results);
  return static_cast<int32_t>(matches.size());
}

// The interface file's dialog of a window whose file is a "vof" or "voc", or null.
ScriptDialog* InterfaceDialogOf(const ScriptWindowRecord* w) {
  ScriptDialog* d = ComposerDialog(w);
  if (d == nullptr) return nullptr;
  const char* dot = strrchr(w->fileName, '.');
  return dot != nullptr && (strcasecmp(dot, ".vof") == 0 || strcasecmp(dot, ".voc") == 0) ? d : nullptr;
}

// The scripts of every object of an interface window, the edited one as its pane holds it.
std::string InterfaceScripts(const ScriptWindowRecord* w, ScriptDialog* d) {
  // The edited object's current text is in the window, whereas the other objects keep theirs in
  // methodText handles; taking the handle for the edited one could miss fresh edits.
  std::string all;
  const int32_t n = NbControlesScript(d);
  for (int32_t i = 0; i < n; ++i) {
    if (i == d->editedItem) {
      all += ScriptWindowText(w);
    } else if (Handle methods = ScriptDialogItemAt(d, i)->methodText) {
      const int32_t size = IxelGetHandleSize(methods);
      all.append(*methods, static_cast<size_t>(size));
      // Drops one closing zero byte of the handle's text, so that it doesn't end up in the middle
      // of the joined string.
      if (!all.empty() && all.back() == 0) all.pop_back();
    }
    // The return keeps the last line of one script apart from the first line of the next.
    all += '\r';
  }
  return all;
}

}  // namespace

SearchSettings& ScriptSearchSettings() { return gSearch; }

// Bytes from 128 up count as word characters, so a multi-byte UTF-8 letter never splits a word.
// With ':' included, "a:b" is one word, and a whole-word search for "a" passes over it.
bool IsWordCharacter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' || c >= 128;
}

// The length is in bytes, like the offsets it is added to, so an accented UTF-8 letter counts for
// more than one.
int32_t SearchTextLength() { return static_cast<int32_t>(strlen(gSearch.text)); }

// Scans once from left to right and never reports overlapping matches: "aa" in "aaaa" gives 0 and
// 2. An empty search text or a null text gives no match.
std::vector<int32_t> FindSearchMatches(const char* text, int32_t length, int32_t start, int32_t end,
                                       const SearchSettings& s) {
  std::vector<int32_t> found;
  const int32_t n = static_cast<int32_t>(strlen(s.text));
  if (text == nullptr || n == 0) return found;
  end = std::min(end, length);
  // The test i + n <= end keeps every match wholly inside the range, which was cut to the text's
  // length above.
  for (int32_t i = std::max(start, 0); i + n <= end;) {
    if (s.wholeWord) {
      if (!IsWordCharacter(static_cast<unsigned char>(text[i]))) {
        ++i;
        continue;
      }
      // The word is measured to the end of the text rather than of the range. If the range stops
      // after "foo" in "foobar", the word still measures 6 and a search for "foo" doesn't match
      // it.
      int32_t e = i;
      while (e < length && IsWordCharacter(static_cast<unsigned char>(text[e]))) ++e;
      // A word that began before the range is not a candidate.
      const bool whole = i == 0 || !IsWordCharacter(static_cast<unsigned char>(text[i - 1]));
      if (whole && e - i == n && SameBytes(text + i, s.text, n, s.caseSensitive)) found.push_back(i);
      // Goes on after the whole word, since no other word can start inside it.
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
                             int32_t matchInLine, int32_t matchLength, int32_t offset, int32_t* boldStart,
                             int32_t object, const char* objectName) {
  char prefix[1200];
  // Object 0 is a real object, so only a negative number selects the form without an object.
  if (object >= 0)
    snprintf(prefix, sizeof prefix, "File \"%s\" Object %d (%s) Line %d: ", fileName ? fileName : "", object,
             objectName ? objectName : "", lineNumber);
  else
    snprintf(prefix, sizeof prefix, "File \"%s\" Line %d: ", fileName ? fileName : "", lineNumber);
  std::string out = prefix;
  // Leading blanks are skipped only as far as the match, so a match that itself begins with blanks
  // keeps them.
  int32_t from = 0;
  while (from < matchInLine && static_cast<unsigned char>(line[from]) <= 32) ++from;
  // Copies a stretch without its "[$...]" codes. The inner loop stops on the ']' and the outer ++i
  // steps over it; a code with no ']' before b is dropped up to b.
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
  // The match is copied as it stands, codes included, and cut at the line's end if it runs past
  // it.
  out.append(line + matchInLine, static_cast<size_t>(std::min(matchLength, lineLength - matchInLine)));
  appendPlain(std::min(matchInLine + matchLength, lineLength), lineLength);
  char suffix[40];
  // The longest suffix is 17 characters, with 11 for the number, so 40 bytes are enough.
  snprintf(suffix, sizeof suffix, " [$F%d]\r", offset);
  out += suffix;
  return out;
}

bool SearchNextInWindow(ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr || SearchTextLength() == 0) return false;
  const std::string text = ScriptWindowText(w);
  const int32_t length = static_cast<int32_t>(text.size());
  // Starting one past the selection start keeps a match that is already selected from being found
  // again at once.
  const int32_t from = (*w->te)->selStart + 1;
  std::vector<int32_t> m = FindSearchMatches(text.data(), length, from, length, gSearch);
  // The wrapped range reaches just far enough to take in a match at the selection start. With the
  // selection at 10 and a search text of 3 bytes, the first pass starts at 11 and this one covers
  // 0 to 13, so a sole match is found again.
  if (m.empty() && from > 0) m = FindSearchMatches(text.data(), length, 0, std::min(length, from - 1 + SearchTextLength()), gSearch);
  if (m.empty()) return false;
  TESetSelect(m.front(), m.front() + SearchTextLength(), w->te);
  TESelView(w->te);
  return true;
}

void AddFileToSearchList(const ScriptWindowRecord* w, std::vector<std::string>* files) {
  if (w == nullptr || files == nullptr) return;
  char path[1600];
  // A window with no folder adds nothing, not even its own name.
  if (w->folderPath[0] == 0 || !JoinPath(path, sizeof path, w->folderPath, w->fileName)) return;
  char real[4096];
  ScriptDialog* d = w->kind == kScriptWindowInterface ? ComposerDialog(w) : nullptr;
  // An interface window passes the scripts of all its objects, so an include named in an object
  // that isn't being edited is followed too. The window's own path comes first when the list was
  // empty, and FilesToSearch relies on that.
  AddIncludedFilesToSearchList(realpath(path, real) ? real : path, d != nullptr ? InterfaceScripts(w, d) : ScriptWindowText(w),
                               files);
}

namespace {

constexpr int16_t kSearchDialog = 182;
// The numbers must stay in order: AskSearchDialog treats 1 to 5 as the buttons that close the
// dialog, and ShowSearchOptions loops over 8 to 15 and dereferences OptionOfItem for each, so no
// item in that range may lack an option.
enum : int16_t {
  kItemSearch = 1, kItemCancel = 2, kItemListAll = 3, kItemReplace = 4, kItemReplaceAll = 5, kItemText = 6,
  kItemReplacement = 7, kItemCase = 8, kItemWholeWord = 9, kItemSelection = 10, kItemIncluded = 11,
  kItemAllWindows = 12, kItemCatalogue = 13, kItemAllObjects = 14, kItemAppScripts = 15, kItemReplacementLabel = 17,
};
constexpr int16_t kEscapeKeyCode = 53;

bool* OptionOfItem(int16_t item) {
  switch (item) {
    case kItemCase: return &gSearch.caseSensitive;
    case kItemWholeWord: return &gSearch.wholeWord;
    case kItemSelection: return &gSearch.selectionOnly;
    case kItemIncluded: return &gSearch.includedFiles;
    case kItemAllWindows: return &gSearch.allWindows;
    case kItemCatalogue: return &gSearch.catalogue;
    case kItemAllObjects: return &gSearch.allObjects;
    case kItemAppScripts: return &gSearch.appScripts;
    default: return nullptr;
  }
}

void ShowSearchOptions(DialogPtr d) {
  for (int16_t item = kItemCase; item <= kItemAppScripts; ++item) SetValItem(d, item, *OptionOfItem(item) ? 1 : 0);
  // The program's own scripts matter only to a catalogue search, so the item is active only with
  // that option.
  ActiveItem(d, kItemAppScripts, gSearch.catalogue ? 1 : 0);
}

// A click on an option: 11, 12 and 13 exclude one another, 10 clears the three.
void ToggleSearchOption(int16_t item) {
  bool* option = OptionOfItem(item);
  if (option == nullptr) return;
  *option = !*option;
  // Switching an option off leaves the others as they are; only switching one on clears its
  // rivals.
  if (!*option) return;
  if (item == kItemSelection) gSearch.includedFiles = gSearch.allWindows = gSearch.catalogue = false;
  if (item == kItemIncluded || item == kItemAllWindows || item == kItemCatalogue) {
    gSearch.includedFiles = item == kItemIncluded;
    gSearch.allWindows = item == kItemAllWindows;
    gSearch.catalogue = item == kItemCatalogue;
  }
}

Boolean SearchDialogFilterProc(DialogPtr, EventRecord* event, int16_t* item) { return SearchDialogKeyFilter(event, item); }

// Tests the key's bit in the key map: code 53 is byte 6 (53 >> 3) and bit 5 (53 & 7), so the mask
// is 32.
bool EscapeHeld() {
  KeyMap keys{};
  GetKeysNow(keys);
  return (keys[kEscapeKeyCode >> 3] & (1 << (kEscapeKeyCode & 7))) != 0;
}

// State of one search across all its windows and files. NextWindowToSearch takes paths from files
// and moves nextFile on, so an entry isn't tried twice.
struct SearchRun {
  ScriptWindowRecord* results = nullptr;
  int32_t matches = 0;  // of the whole run, for the Escape check
  bool stopped = false;
  bool undoRecorded = false;
  std::vector<std::string> files;  // the catalogue's or the file list's paths still to search
  size_t nextFile = 0;
};

// Creates the window at the first request and returns the same one after that, so the title counts
// only on the first call.
ScriptWindowRecord* ResultsWindow(const char* title) {
  if (gRun->results == nullptr) gRun->results = NewScriptWindow(nullptr, 0, title, kScriptWindowResults, true);
  return gRun->results;
}

// After a match: at every twelfth of the run, Escape held stops the search.
bool StopAfterMatch() {
  ++gRun->matches;
  // The keyboard is looked at only at matches 12, 24 and so on. Find and single replacement leave
  // their loop before they get here, so this serves listing and replace all.
  if (gRun->matches % 12 != 0 || !EscapeHeld()) return false;
  // A replace all may have no results window yet; one is then made just to show the message.
  ScriptWindowRecord* results = ResultsWindow("Search/replace");
  AppendResult(results, "Search terminated by user.\r", -1, 0);
  gRun->stopped = true;
  return true;
}

// Makes a hidden window visible once it has a match to act on, which also stops NextWindowToSearch
// from closing it. With all windows searched, the window isn't brought to the front.
void ShowFoundWindow(ScriptWindowRecord* w) {
  if (w->dialog == nullptr) return;
  if (!w->dialog->window.visible) IxelShowWindow(&w->dialog->window);
  if (!gSearch.allWindows) IxelSelectWindow(&w->dialog->window);
}

// Puts a changed text into the window as one undo step recorded before its first change.
void PutReplacedText(ScriptWindowRecord* w, const std::string& text, int32_t caret) {
  // The undo step must be recorded while the window still holds its old text.
  if (!gRun->undoRecorded) {
    RecordUndo(w);
    gRun->undoRecorded = true;
  }
  // Recording is held off while the text is set, so this adds no second undo step. The earlier
  // value is put back rather than false, in case it was already suspended.
  const bool suspended = w->undoSuspended;
  w->undoSuspended = true;
  TESetText(text.data(), static_cast<int32_t>(text.size()), w->te);
  w->undoSuspended = suspended;
  w->modified = true;
  TESetSelect(caret, caret, w->te);
  TESelView(w->te);
}

// The window whose file is at path: the open one, else opened (hidden) from its folder.
ScriptWindowRecord* WindowOfPath(const std::string& path, bool* opened) {
  *opened = false;
  const size_t slash = path.rfind('/');
  const std::string name = path.substr(slash + 1);
  if (ScriptWindowRecord* open = ScriptWindowOfFile(name.c_str())) return open;
  // The editor is opened by bare name, so the file's folder has to be the current one; PopPath
  // then brings the earlier folder back.
  PushPath("SearchOpen");
  ChangeToFolderPath(path.substr(0, slash).c_str());
  ScriptWindowRecord* w = OpenScriptEditorWindow(name.c_str(), kScriptWindowEditor, false);
  PopPath("SearchOpen");
  *opened = w != nullptr;
  return w;
}

// The real path of the program's own script folder, ending with '/'; "" when there is none.
std::string ProgramScriptsFolder() {
  PushPath("SearchScripts");
  char here[kIxelPathBufferSize] = "";
  const bool found = VaDossierScripts() == noErr && GetCurrentFolderPath(here) != 0;
  PopPath("SearchScripts");
  char real[4096];
  // The path is resolved as the catalogue's paths are in FilesToSearch; otherwise a link in either
  // would spoil the prefix comparison.
  if (!found || realpath(here, real) == nullptr) return "";
  std::string folder = real;
  // The final slash makes the prefix end at a folder boundary, so "/a/Scripts/" doesn't also match
  // "/a/Scripts2/x.vos".
  if (folder.back() != '/') folder += '/';
  return folder;
}

// The files a run goes through after the first window: the included files, or the catalogue
// (the program's own scripts only with their option).
std::vector<std::string> FilesToSearch(ScriptWindowRecord* first) {
  std::vector<std::string> files;
  if (gSearch.catalogue) {
    // An empty string switches the exclusion off, both when the option asks for these scripts and
    // when the folder can't be found.
    const std::string program = gSearch.appScripts ? "" : ProgramScriptsFolder();
    const int16_t n = GetNbScriptsCatalogue();
    for (int16_t i = 0; i < n; ++i) {  // the catalogue counts from 0
      char name[256] = "", identifier[780] = "", path[1100] = "";
      if (!GetNomScriptCatalogue(i, name, identifier) || name[0] == 0) continue;
      if (!FindCatalogueScript(name, path, sizeof path)) continue;
      char real[4096];
      const std::string full = realpath(path, real) ? real : path;
      if (!program.empty() && full.compare(0, program.size(), program) == 0) continue;
      if (std::find(files.begin(), files.end(), full) == files.end()) files.push_back(full);
    }
  } else if (gSearch.includedFiles && first != nullptr) {
    AddFileToSearchList(first, &files);
    // The first entry is the starting window's own file, which RunSearch has already searched.
    if (!files.empty()) files.erase(files.begin());
  }
  return files;
}

// With all objects, an interface window's search goes through the script of each of its
// objects, whole, edited in turn; the object edited before comes back after.
bool SearchInterfaceObjects(ScriptWindowRecord* w) {
  ScriptDialog* d = ComposerDialog(w);
  const int16_t edited = d->editedItem;
  bool found = false;
  const int32_t n = NbControlesScript(d);
  for (int32_t i = 0; i < n && !found && !gRun->stopped; ++i) {
    // The object must be made the edited one first, because SearchInScriptWindow works on the text
    // the window holds at that moment.
    SetEditedObject(w, static_cast<int16_t>(i));
    found = SearchInScriptWindow(w, gRun->results, 0, (*w->te)->length);
  }
  SetEditedObject(w, edited);
  return found;
}

bool SearchesObjects(const ScriptWindowRecord* w) {
  return gSearch.allObjects && w->kind == kScriptWindowInterface && ComposerDialog(w) != nullptr && w->te != nullptr;
}

// Searches one more window over its whole text; true when the run ends there.
bool SearchWholeWindow(ScriptWindowRecord* w) {
  if (SearchesObjects(w)) return SearchInterfaceObjects(w) || gRun->stopped;
  // Without a text record the length is 0, and SearchInScriptWindow returns false at once for an
  // empty range.
  const int32_t length = w->te ? (*w->te)->length : 0;
  return SearchInScriptWindow(w, gRun->results, 0, length) || gRun->stopped;
}

}  // namespace

// Steps through the run's file list, with the window it returned last passed back as previous.
// That window is disposed of here if still hidden, so the caller must not use it after the call.
ScriptWindowRecord* NextWindowToSearch(ScriptWindowRecord* previous) {
  if (previous != nullptr && (previous->dialog == nullptr || !previous->dialog->window.visible)) {
    DisposeScriptWindow(previous);
    previous = nullptr;
  }
  // Outside a catalogue or file-list search there is no next file. A null previous then gives
  // null, so SearchFiles ends without a pass.
  if (gRun == nullptr || (!gSearch.catalogue && !gSearch.includedFiles))
    return gSearch.mode == kSearchFind || gSearch.mode == kSearchReplaceOne ? previous : nullptr;
  while (gRun->nextFile < gRun->files.size()) {
    const std::string path = gRun->files[gRun->nextFile++];
    const std::string name = path.substr(path.rfind('/') + 1);
    // An open window is returned without a check for matches; the caller's search finds out.
    if (ScriptWindowRecord* open = ScriptWindowOfFile(name.c_str())) return open;
    // A file without a match is never opened; its matches are listed from the file.
    const std::string body = ScriptBody(ReadScriptFileText(path.c_str(), nullptr));
    if (FindSearchMatches(body.data(), static_cast<int32_t>(body.size()), 0, static_cast<int32_t>(body.size()), gSearch).empty())
      continue;
    if (gSearch.mode == kSearchListAll) {
      // Needs the results window that RunSearch creates before a listing starts. These matches
      // join the run's count without a check of the Escape key.
      gRun->matches += ListMatchesOfText(name.c_str(), body, gRun->results);
      continue;
    }
    bool opened = false;
    if (ScriptWindowRecord* w = WindowOfPath(path, &opened)) return w;
  }
  return nullptr;
}

namespace {

bool SearchFiles(const std::vector<std::string>& files) {
  gRun->files = files;
  gRun->nextFile = 0;
  for (ScriptWindowRecord* w = NextWindowToSearch(nullptr); w != nullptr; w = NextWindowToSearch(w)) {
    if (!SearchWholeWindow(w)) continue;
    // No further call to NextWindowToSearch follows to close a hidden window, so it is done here.
    if (w->dialog == nullptr || !w->dialog->window.visible) DisposeScriptWindow(w);
    return true;
  }
  return false;
}

// The search from the first window on, then through the other windows or files.
bool RunSearch(ScriptWindowRecord* first) {
  SearchRun run;
  SearchRun* saved = gRun;
  gRun = &run;
  if (gSearch.mode == kSearchListAll) {
    char title[300];
    snprintf(title, sizeof title, "Search results : \"%s\"", gSearch.text);
    // Made before the first match, so a listing without matches still shows a window and later
    // steps can count on it.
    ResultsWindow(title);
  }
  bool found = false;
  if (first != nullptr && SearchesObjects(first)) {
    found = SearchInterfaceObjects(first);
  } else if (first != nullptr && first->te != nullptr) {
    TERec* r = *first->te;
    int32_t start = 0, end = r->length;
    if (gSearch.mode == kSearchReplaceSelection || (gSearch.mode == kSearchReplaceAll && gSearch.selectionOnly)) {
      start = r->selStart;
      end = r->selEnd;
    } else if (gSearch.mode == kSearchFind || gSearch.mode == kSearchReplaceOne) {
      // Steps past the start of the current selection, so repeating a find moves on, but never
      // beyond the text's end.
      start = std::min(r->selStart + 1, r->length);
    }
    found = SearchInScriptWindow(first, run.results, start, end);
    // Wraps round in the first window only when no other windows or files are to follow, and not
    // when listing, replacing all or replacing in the selection, whose ranges are complete
    // already.
    if (!found && !run.stopped && !gSearch.allWindows && !gSearch.catalogue && !gSearch.includedFiles && start > 0 &&
        gSearch.mode != kSearchListAll && gSearch.mode != kSearchReplaceAll && gSearch.mode != kSearchReplaceSelection)
      found = SearchInScriptWindow(first, run.results, 0, std::min(start - 1 + SearchTextLength(), r->length));
  }
  if (!found && !run.stopped && gSearch.allWindows) {
    // The results window must be left out, or a listing would search the very lines it is adding.
    for (ScriptWindowRecord* w = FirstScriptWindow(); w != nullptr && !found && !run.stopped; w = w->next)
      if (w != first && w != run.results && w->kind != kScriptWindowLog && w->kind != kScriptWindowResults)
        found = SearchWholeWindow(w);
  } else if (!found && !run.stopped) {
    // With neither the catalogue nor included files chosen, the list is empty and this ends at
    // once.
    found = SearchFiles(FilesToSearch(first));
  }
  if (run.results != nullptr) DrawScriptWindow(run.results);
  gRun = saved;
  // found can also be true after an Escape stop, so only the two modes that select a match may
  // report it.
  return found && (gSearch.mode == kSearchFind || gSearch.mode == kSearchReplaceOne);
}

// Dialog 182 over the window: false for Cancel or an empty search text, else the mode set.
bool AskSearchDialog(ScriptWindowRecord* w, const char* initial) {
  DialogPtr d = OuvreDialog(kSearchDialog);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemCancel);
  DefFiltreTouchesDialogue(d, SearchDialogFilterProc);
  if (w == nullptr) MontreItems(d, false, kItemIncluded, kItemAllWindows, -1);
  if (w == nullptr || !w->editable) MontreItems(d, false, kItemReplace, kItemReplaceAll, kItemReplacement, kItemReplacementLabel, -1);
  ActiveItem(d, kItemAllObjects, w != nullptr && w->kind == kScriptWindowInterface ? 1 : 0);
  SetTexteItemUTF(d, kItemText, initial != nullptr && initial[0] != 0 ? initial : gSearch.text);
  SetTexteItemUTF(d, kItemReplacement, gSearch.replacement);
  // Clicks on options write straight into gSearch while the dialog is open; this copy lets Cancel
  // undo them.
  const SearchSettings before = gSearch;
  ShowSearchOptions(d);
  SelectTexteItem(d, kItemText);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    // Any other item goes on to ToggleSearchOption, which ignores those that aren't options, such
    // as the text fields.
    if (item == 0 || (item >= kItemSearch && item <= kItemReplaceAll)) break;
    ToggleSearchOption(item);
    ShowSearchOptions(d);
  }
  char text[256] = "";
  if (item != kItemCancel && item != 0) {
    GetTexteItemUTF8(d, kItemText, text);
    // An empty search text is treated as Cancel, so the options are put back as well.
    if (text[0] == 0) item = kItemCancel;
  }
  if (item == kItemCancel || item == 0) {
    gSearch.caseSensitive = before.caseSensitive;  // the options stay as they were before
    gSearch.wholeWord = before.wholeWord;
    gSearch.selectionOnly = before.selectionOnly;
    gSearch.includedFiles = before.includedFiles;
    gSearch.allWindows = before.allWindows;
    gSearch.catalogue = before.catalogue;
    gSearch.allObjects = before.allObjects;
    gSearch.appScripts = before.appScripts;
    FermeDialog(d);
    // With this mode SearchInScriptWindow does nothing; a later SearchReplace without the dialog
    // turns it back into a find.
    gSearch.mode = kSearchStop;
    return false;
  }
  snprintf(gSearch.text, sizeof gSearch.text, "%s", text);
  // The replacement field is hidden for other windows, so the replacement kept from before stays.
  if (w != nullptr && w->editable) {
    char replacement[256] = "";
    GetTexteItemUTF8(d, kItemReplacement, replacement);
    snprintf(gSearch.replacement, sizeof gSearch.replacement, "%s", replacement);
  }
  FermeDialog(d);
  if (w == nullptr) {
    gSearch.catalogue = true;
    gSearch.allWindows = gSearch.includedFiles = false;
  }
  // Switching on 11, 12 or 13 doesn't clear 10, so both can be set at this point; the selection
  // wins.
  if (gSearch.selectionOnly) gSearch.includedFiles = gSearch.allWindows = gSearch.catalogue = false;
  gSearch.mode = item == kItemListAll ? kSearchListAll : item == kItemReplace ? kSearchReplaceOne
                 : item == kItemReplaceAll ? kSearchReplaceAll : kSearchFind;
  // With all objects chosen, Search and Replace become a listing; only Replace All keeps its own
  // mode.
  if (gSearch.allObjects && gSearch.mode != kSearchReplaceAll) gSearch.mode = kSearchListAll;
  return true;
}

}  // namespace

// Writes the item and returns true only for Command-G, in either case and also on key repeat; for
// other events it leaves the item untouched and returns false.
Boolean SearchDialogKeyFilter(EventRecord* event, int16_t* item) {
  if (event == nullptr || item == nullptr || (event->what != keyDown && event->what != autoKey)) return false;
  const char c = static_cast<char>(event->message & 0xFF);
  if ((event->modifiers & cmdKey) == 0 || (c != 'g' && c != 'G')) return false;
  *item = kItemSearch;
  return true;
}

// Works on a copy of the window's text: replacements collect in the copy and reach the window in a
// single PutReplacedText at the end. Returns false after a listing, a replace all or a replacement
// in the selection, even when there were matches.
bool SearchInScriptWindow(ScriptWindowRecord* w, ScriptWindowRecord* results, int32_t start, int32_t end) {
  if (w == nullptr || w->te == nullptr || end <= 0 || gSearch.mode == kSearchStop || SearchTextLength() == 0) return false;
  SearchRun local;
  SearchRun* saved = gRun;
  // A direct call, as from ReplaceAllInWindow, has no run, so a local one holds the counter and
  // the undo flag.
  if (gRun == nullptr) gRun = &local;
  if (results != nullptr) gRun->results = results;
  const bool suspended = w->undoSuspended;
  w->undoSuspended = true;
  std::string text = ScriptWindowText(w);
  const int32_t n = SearchTextLength();
  const std::string replacement = gSearch.replacement;
  bool selected = false;
  int32_t caret = -1;
  for (int32_t from = std::max(start, 0); !gRun->stopped;) {
    // The matches are computed afresh on each turn and only the first is used, because a
    // replacement shifts all later offsets.
    const std::vector<int32_t> m =
        FindSearchMatches(text.data(), static_cast<int32_t>(text.size()), from, std::min<int32_t>(end, static_cast<int32_t>(text.size())), gSearch);
    if (m.empty()) break;
    const int32_t at = m.front();
    if (gSearch.mode == kSearchListAll) {
      ScriptDialog* d = InterfaceDialogOf(w);
      const int16_t object = d != nullptr ? d->editedItem : -1;
      ListMatchesOfRange(w->fileName, text, at, n, gRun->results, object,
                         object == 0 ? "Dialog" : object > 0 ? ScriptDialogItemAt(d, object)->name : nullptr);
      from = at + n;
    } else if (gSearch.mode == kSearchFind) {
      ShowFoundWindow(w);
      w->undoSuspended = suspended;
      TESetSelect(at, at + n, w->te);
      TESelView(w->te);
      selected = true;
      break;
    } else {
      // In a window that can't be edited, the search ends at its first match without showing or
      // changing anything.
      if (!w->editable) break;
      ShowFoundWindow(w);
      text.replace(static_cast<size_t>(at), static_cast<size_t>(n), replacement);
      // The range grows or shrinks with the text: "cat" replaced by "horse" at 4 in the range 0 to
      // 20 moves end to 22 and from to 9. Going on after the replacement means that "a" to "aa"
      // doesn't match its own result again.
      end += static_cast<int32_t>(replacement.size()) - n;
      from = at + static_cast<int32_t>(replacement.size());
      caret = from;
      if (gSearch.mode != kSearchReplaceAll) {
        selected = gSearch.mode == kSearchReplaceOne;
        break;
      }
    }
    // After an Escape stop, the replacements made so far are still written to the window below.
    if (StopAfterMatch()) break;
  }
  // The window's own undo setting must be back before PutReplacedText, which records the undo step
  // under it.
  w->undoSuspended = suspended;
  if (caret >= 0) PutReplacedText(w, text, caret);
  gRun = saved;
  return selected;
}

void SearchReplace(ScriptWindowRecord* w, bool dialog, int32_t mode, const char* initial) {
  if (!dialog) {
    if (mode != kSearchAgain) gSearch.mode = mode;
    if (gSearch.mode == kSearchStop) gSearch.mode = kSearchFind;
    if (SearchTextLength() > 0) RunSearch(w);
    return;
  }
  // The dialog comes back after a search that selected nothing, and after a replace all; a
  // selected match, a listing or Cancel ends the loop. Clearing initial lets the text last typed
  // show the next time.
  for (;;) {
    if (!AskSearchDialog(w, initial)) return;
    initial = nullptr;
    // With the catalogue the search starts at its first script.
    if (RunSearch(gSearch.catalogue ? nullptr : w) || gSearch.mode == kSearchListAll) return;
  }
}

// The order matters: the first call replaces the match that an earlier find left selected, the
// second moves on from there. The mode ends as kSearchFind, so a following kSearchAgain searches
// and doesn't replace.
void ReplaceNext(ScriptWindowRecord* w) {
  SearchReplace(w, false, kSearchReplaceSelection, nullptr);
  SearchReplace(w, false, kSearchFind, nullptr);
}

int32_t ReplaceAllInWindow(ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr || !w->editable || SearchTextLength() == 0) return 0;
  const std::string text = ScriptWindowText(w);
  int32_t start = 0, end = static_cast<int32_t>(text.size());
  if (gSearch.selectionOnly) {
    start = (*w->te)->selStart;
    end = (*w->te)->selEnd;
  }
  // Counted before any change, since SearchInScriptWindow doesn't report how many matches it
  // replaced; with none, the window and its undo are left untouched.
  const int32_t count = static_cast<int32_t>(FindSearchMatches(text.data(), static_cast<int32_t>(text.size()), start, end, gSearch).size());
  if (count == 0) return 0;
  const int32_t mode = gSearch.mode;
  // The mode is borrowed for this one call and then put back, so the next kSearchAgain isn't
  // turned into a replace all.
  gSearch.mode = kSearchReplaceAll;
  SearchInScriptWindow(w, nullptr, start, end);
  gSearch.mode = mode;
  return count;
}
