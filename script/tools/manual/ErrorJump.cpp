// The jump from a log or search-result line to the place in its script.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/paths/Dossiers.h"
#include "script/MenusScripts.h"
#include "script/tools/Composer.h"
#include "script/tools/ScriptSearch.h"
#include "script/tools/ScriptWindows.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// Punctuation below 'A' that is not listed here, such as '/', ':' and '"', ends a name, so walking
// back from an extension stops at a folder separator. Bytes above 127 pass, which keeps accented
// names whole; the argument must be unsigned for that.
bool FileNameByte(unsigned char c) {
  return (c >= 'A' && c != '`' && c != '|') || c == ' ' || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == '_';
}

// The number after the first occurrence of key (digits after blanks), or -1.
int32_t NumberAfter(const char* line, const char* key) {
  // Blanks, colons and equals signs may stand between key and digits: "Line: 12" gives 12. A minus
  // sign is not a digit, so "Line -3" gives -1, the same as a missing key.
  const char* p = strstr(line, key);
  if (p == nullptr) return -1;
  p += strlen(key);
  while (*p == ' ' || *p == ':' || *p == '=') ++p;
  if (*p < '0' || *p > '9') return -1;
  return static_cast<int32_t>(strtol(p, nullptr, 10));
}

// An interface file named by a log line, opened from the scripts' folder.
ScriptWindowRecord* OpenInterfaceFromScriptsFolder(const char* name) {
  PushPath("ErrorJump");
  ScriptWindowRecord* w = VaDossierScripts() == noErr ? OpenScriptEditorWindow(name, kScriptWindowInterface, true) : nullptr;
  PopPath("ErrorJump");
  return w;
}

// The object selected in the composer, its methods in the pane; false without that object.
bool EditObjectOfLocation(ScriptWindowRecord* w, int32_t object) {
  // The bounds are tested before the selection, because the object number comes from the text of a
  // log line and may not exist in this interface.
  ScriptDialog* d = ComposerDialog(w);
  if (d == nullptr || object < 0 || object >= NbControlesScript(d)) return false;
  SelectItem(d, object);
  SetEditedObject(w, static_cast<int16_t>(object));
  DrawComposer(w);
  return true;
}

}  // namespace

bool ParseErrorLocation(const char* line, ErrorLocation* out) {
  *out = ErrorLocation{};
  if (line == nullptr) return false;
  static const char* const kExtensions[] = {".vos", ".vop", ".voc", ".vof"};
  const char* ext = nullptr;
  // The extensions are tried in table order, so a ".vos" anywhere in the line wins over a ".voc"
  // that stands before it.
  for (const char* e : kExtensions)
    if ((ext = strstr(line, e)) != nullptr) {
      const char* start = ext;
      while (start > line && FileNameByte(static_cast<unsigned char>(start[-1])) && start[-1] != '"') --start;
      while (*start == ' ') ++start;
      // The 4 adds the extension itself to the name. Blanks count as name bytes, so those in front
      // had to be skipped first.
      out->fileName.assign(start, static_cast<size_t>(ext - start) + 4);
      break;
    }
  if (ext == nullptr) {
    // Without a known extension the name must stand between quotes after the word File; the 6
    // steps over that opening text.
    const char* quoted = strstr(line, "File \"");
    if (quoted == nullptr) return false;
    quoted += 6;
    const char* end = strchr(quoted, '"');
    if (end == nullptr) return false;
    out->fileName.assign(quoted, static_cast<size_t>(end - quoted));
  }
  if (out->fileName.empty()) return false;
  if (ext != nullptr && (strncmp(ext, ".voc", 4) == 0 || strncmp(ext, ".vof", 4) == 0)) {
    // An interface line may carry its place between bars: "Main.voc|3|12|" gives object 3 and
    // objectLine 12. Without two bars the number after "Object " is taken, or object 0 when there
    // is none, so that GoToErrorLocation still opens the file as an interface.
    const char* bar = strchr(ext, '|');
    const char* second = bar != nullptr ? strchr(bar + 1, '|') : nullptr;
    if (second != nullptr) {
      out->object = static_cast<int32_t>(strtol(bar + 1, nullptr, 10));
      out->objectLine = static_cast<int32_t>(strtol(second + 1, nullptr, 10));
    } else {
      out->object = std::max(NumberAfter(ext, "Object "), 0);
    }
  }
  // A search result gives a character offset, as in "[$F120]", and then needs no line number.
  if (strstr(line, "[$F") != nullptr) {
    out->offset = NumberAfter(line, "[$F");
  } else {
    const char* after = ext ? ext : line;
    out->line = NumberAfter(after, "line");
    const int32_t upper = NumberAfter(after, "Line");
    if (out->line < 0 || (upper >= 0 && strstr(after, "Line") < strstr(after, "line"))) out->line = upper;
    if (out->line < 0) {
      out->line = NumberAfter(line, "Line");
      if (out->line < 0) out->line = NumberAfter(line, "line");
    }
    if (out->line < 0 && ext != nullptr && ext[4] == ':' && ext[5] >= '0' && ext[5] <= '9')
      out->line = static_cast<int32_t>(strtol(ext + 5, nullptr, 10));
    out->column = NumberAfter(after, "Col");
    if (out->line < 0) return false;
  }
  return true;
}

int32_t ErrorLocationOffset(TEHandle te, const ErrorLocation& where, int32_t* lineIndex, bool* wholeLine) {
  TERec* r = *te;
  const int32_t lines = std::max<int32_t>(r->nLines, 1);
  *wholeLine = false;
  if (where.offset >= 0) {
    const int32_t offset = std::min(where.offset, r->length);
    *lineIndex = TEOffsetToLine(te, offset);
    return offset;
  }
  *lineIndex = std::clamp<int32_t>(where.line - 1, 0, lines - 1);
  const int32_t start = TEGetLineStart(te, *lineIndex);
  if (where.column <= 0) {
    *wholeLine = true;
    return start;
  }
  return std::clamp<int32_t>(start + where.column - 1, 0, r->length);
}

void GoToErrorLocation(ScriptWindowRecord* w, bool bringToFront) {
  if (w == nullptr || w->te == nullptr) return;
  // The line under the caret in w is the message to follow; it is selected, then read and parsed.
  const int32_t current = CurrentLine(w->te);
  if (!SelectLine(w, current)) return;
  char line[1024];
  GetLineText(w, current, line, sizeof line);
  ErrorLocation where;
  if (!ParseErrorLocation(line, &where)) return;
  // A window already open on the file is used before the file is looked up on disk.
  ScriptWindowRecord* target = ScriptWindowOfFile(where.fileName.c_str());
  if (target == nullptr && where.object >= 0) {
    target = OpenInterfaceFromScriptsFolder(where.fileName.c_str());
  } else if (target == nullptr) {
    char path[1024];
    if (!FindCatalogueScript(where.fileName.c_str(), path, sizeof path)) return;
    target = OpenScriptEditorWindow(path, kScriptWindowEditor, true);
  }
  if (target == nullptr || target->te == nullptr) return;
  // The object must be chosen before the offset is worked out, because lines and offsets are
  // measured in the text the pane then holds.
  const bool inObject = where.object >= 0 && EditObjectOfLocation(target, where.object);
  int32_t index = 0;
  bool wholeLine = false;
  int32_t offset = ErrorLocationOffset(target->te, where, &index, &wholeLine);
  if (inObject) {
    // The object's line counts from the start of its methods; the caret goes to the line's start.
    index = std::clamp<int32_t>(index + where.objectLine, 0, std::max<int32_t>((*target->te)->nLines - 1, 0));
    if (where.offset < 0 || where.objectLine != 0) offset = TEGetLineStart(target->te, index);
    wholeLine = false;
  }
  target->markedLine = static_cast<int16_t>(index);
  if (wholeLine) {
    SelectLine(target, index);
  } else {
    // A search result selects its match.
    const int32_t end = where.offset >= 0 ? std::min(offset + SearchTextLength(), (*target->te)->length) : offset;
    TESetSelect(offset, end, target->te);
    TESelView(target->te);
  }
  if (bringToFront) SelectWindow(&target->dialog->window);
  DrawScriptWindow(target);
}
