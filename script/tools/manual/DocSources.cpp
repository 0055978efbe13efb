#include "script/tools/manual/DocSources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "script/tools/ScriptWindows.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFileBasics.h"

namespace {

struct DocCounterState {
  int32_t next = 0;
};
DocCounterState gDocCounter;
void ResetDocCounterState() { gDocCounter = DocCounterState{}; }
const bool kDocCounterReset = RegisterStateReset(StateLayer::kUpper, ResetDocCounterState);

// The object name is left alone, so later entries of the file inherit it. Merged entries use up a
// number too, which leaves gaps.
void StartDocEntry(DocEntry* e) {
  for (std::string& b : e->block) b.clear();
  e->member[0] = 0;
  e->written = 0;
  e->sequence = gDocCounter.next++;
}

// The end loses returns and other control bytes as well, the front just blanks and tabs, so a
// leading return stays.
void TrimDocBlock(std::string* s) {
  while (!s->empty() && static_cast<unsigned char>(s->back()) < '!') s->pop_back();
  size_t lead = 0;
  while (lead < s->size() && ((*s)[lead] == ' ' || (*s)[lead] == '\t')) ++lead;
  s->erase(0, lead);
}

bool DocTagAt(const char* text, size_t length, size_t i, const char* tag, size_t* tagLength) {
  const size_t n = std::strlen(tag);
  *tagLength = n;
  return length - i >= n && std::memcmp(text + i, tag, n) == 0;
}

// The word after blanks (and, with lineEnds, line ends counted into line) from i.
std::string DocWordAt(const char* text, size_t length, size_t* i, bool lineEnds, int32_t* line) {
  while (*i < length && (text[*i] == ' ' || text[*i] == '\t' || (lineEnds && (text[*i] == '\r' || text[*i] == '\n')))) {
    if (text[*i] == '\r') ++*line;
    ++*i;
  }
  const size_t start = *i;
  while (*i < length && static_cast<unsigned char>(text[*i]) > ' ') ++*i;
  // The position moves past the whole word even when the copy is cut to 63 bytes, which keeps the
  // tail out of the block.
  return std::string(text + start, std::min<size_t>(*i - start, 63));
}

void CopyDocName(char out[64], const std::string& name) { std::snprintf(out, 64, "%.63s", name.c_str()); }

// A block from 0 up is an index into the entry's blocks; -2 marks the object name and -3 the
// member name, both single words.
struct BlockTag {
  const char* tag;
  int block;
};
// The colon belongs to the tag, so "SECTION:" cannot match at "SECTION_COMMENT:" and the order is
// free.
const BlockTag kBlockTags[] = {
    {"DESCRIPTION:", kDocDescription}, {"SECTION:", kDocSection},   {"OBJECT_NAME:", -2},
    {"SECTION_COMMENT:", kDocSectionComment}, {"TYPE:", kDocType},  {"TITLE:", kDocType},
    {"RANGE:", kDocRange},             {"PARAMETERS:", kDocParameters}, {"RETURN:", kDocReturn},
    {"EXAMPLE:", kDocExample},         {"NOTE:", kDocNote},         {"KEYWORD:", -3},
};
constexpr char kCompareTag[] = "if(ScriptCompareKeyword(member,";

// A block of -1 means that text is being ignored. The caller owns entries and log, and log may be
// null.
struct DocScan {
  const char* file;
  bool objectsOnly;
  std::vector<DocEntry>* entries;
  std::vector<std::string>* log;
  DocEntry current;
  int block = -1;
  int32_t line = 1;
  std::string section;
  bool stored = false;  // nothing waits in the current entry
};

void DocLog(DocScan& s, const std::string& text) {
  if (s.log != nullptr) s.log->push_back(text);
}

// A comment without a section takes the last one: after "SECTION: Drawing" the next comment falls
// under Drawing too. A section over 200 bytes is logged and not carried on, though its own entry
// keeps it. With objectsOnly an entry without a member stays in current, where a later name can
// claim it.
void CloseDocBlock(DocScan& s) {
  std::string& sectionBlock = s.current.block[kDocSection];
  if (!sectionBlock.empty()) {
    if (sectionBlock.size() <= 200) {
      s.section = sectionBlock;
    } else {
      char text[512];
      std::snprintf(text, sizeof text, "File %s Line %d Overflow in SECTION: tag", s.file, s.line);
      DocLog(s, text);
    }
  } else {
    sectionBlock = s.section;
  }
  if (!s.objectsOnly || s.current.member[0] != 0) StoreDocEntry(s.entries, &s.current);
  s.block = -1;
}

// A tag at i: true with i moved past what it consumed.
bool HandleDocTag(DocScan& s, const char* text, size_t length, size_t* i) {
  size_t n = 0;
  for (const BlockTag& t : kBlockTags) {
    if (!DocTagAt(text, length, *i, t.tag, &n)) continue;
    *i += n;
    if (t.block == -2) {
      CopyDocName(s.current.object, DocWordAt(text, length, i, false, &s.line));
    } else if (t.block == -3) {
      // The name may stand on a following line; the text after it becomes the description without
      // a tag of its own.
      CopyDocName(s.current.member, DocWordAt(text, length, i, true, &s.line));
      s.block = kDocDescription;
    } else if (t.block == kDocSection && !s.current.block[kDocSection].empty()) {
      char message[512];
      std::snprintf(message, sizeof message, "Error Processing file '%s' SECTION defined twice in '%s' line %d",
                    s.file, s.current.member, s.line);
      DocLog(s, message);
    } else {
      s.block = t.block;
    }
    return true;
  }
  if (DocTagAt(text, length, *i, kCompareTag, &n)) {
    *i += n + 1;  // the opening quote
    const size_t start = std::min(*i, length);
    while (*i < length && text[*i] != '"') ++*i;
    const std::string name(text + start, std::min<size_t>(*i - start, 63));
    if (*i < length) ++*i;
    // A member already waiting is stored first, so its text is not filed under the new name;
    // otherwise the text gathered so far goes with the name found here.
    if (s.current.member[0] != 0) StoreDocEntry(s.entries, &s.current);
    CopyDocName(s.current.member, name);
    StoreDocEntry(s.entries, &s.current);
    s.block = -1;
    return true;
  }
  // With no block open, the end of an ordinary comment stores nothing.
  if (s.block >= 0 && DocTagAt(text, length, *i, "*/", &n)) {
    *i += 2;
    CloseDocBlock(s);
    return true;
  }
  return false;
}

}  // namespace

// The longer prefix is tried first, or "OstScriptObjectList.cpp" would give "ectList" instead of
// "List".
std::string DocObjectName(const char* fileName) {
  if (fileName == nullptr) return "";
  const char* base = std::strrchr(fileName, '/');
  base = base != nullptr ? base + 1 : fileName;
  const char* after = nullptr;
  if (std::strncmp(base, "OstScriptObject", 15) == 0) after = base + 15;
  else if (std::strncmp(base, "OstScriptObj", 12) == 0) after = base + 12;
  if (after == nullptr) return "";
  std::string name = after;
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name.substr(0, 63);
}

// Entries are stored from within HandleDocTag, so a block still open when the text ends yields no
// entry.
void ScanDocText(const char* fileName, const char* text, size_t length, bool objectsOnly,
                 std::vector<DocEntry>* entries, std::vector<std::string>* log) {
  if (text == nullptr || entries == nullptr) return;
  DocScan s{fileName != nullptr ? fileName : "", objectsOnly, entries, log, DocEntry{}, -1, 1, std::string(), false};
  StartDocEntry(&s.current);
  CopyDocName(s.current.object, DocObjectName(fileName));
  for (size_t i = 0; i < length;) {
    if (HandleDocTag(s, text, length, &i)) continue;
    const char c = text[i];
    if (c == '\r') ++s.line;
    if (s.block < 0) {
      ++i;
      continue;
    }
    // A backslash before a return joins the two lines in the block, but the line still counts for
    // the messages.
    if (c == '\\' && i + 1 < length && text[i + 1] == '\r') {
      ++s.line;
      i += 2;
      continue;
    }
    if (c == '*' && i + 1 < length && text[i + 1] == '*') {
      ++i;  // only the last of a run of asterisks counts
      continue;
    }
    s.current.block[s.block].push_back(c);
    ++i;
  }
}

bool ScanDocSource(const char* path, bool verbose, bool objectsOnly, std::vector<DocEntry>* entries) {
  if (path == nullptr) return false;
  std::string full = path;
  // A bare name is looked for under Sources64 in the application's folder, or used as given when
  // that folder cannot be had.
  if (full.find('/') == std::string::npos) {
    char app[kIxelPathBufferSize] = "";
    if (GetApplicationFolder(app)) {
      full = app;
      if (!full.empty() && full.back() != '/') full += '/';
      full += std::string("Sources64/") + path;
    }
  }
  bool read = false;
  const std::string text = ReadScriptFileText(full.c_str(), &read);
  if (!read) return false;
  if (verbose) AppendScriptLogLine(("*** Processing file : '" + std::string(path) + "'").c_str());
  std::vector<std::string> log;
  // Messages are held until the scan is over, then logged even when verbose is off.
  ScanDocText(path, text.data(), text.size(), objectsOnly, entries, &log);
  for (const std::string& line : log) AppendScriptLogLine(line.c_str());
  return true;
}

// Blocks are trimmed before merging and joined with nothing between: "abc" and "def" give
// "abcdef". The earlier entry keeps its section and sequence, and names are compared with case.
// Entries without a member are appended unmerged. Either way current comes back emptied with a new
// number.
void StoreDocEntry(std::vector<DocEntry>* entries, DocEntry* current) {
  for (std::string& b : current->block) TrimDocBlock(&b);
  if (current->member[0] != 0) {
    for (DocEntry& e : *entries)
      if (std::strcmp(e.object, current->object) == 0 && std::strcmp(e.member, current->member) == 0) {
        for (int b = 0; b < kDocBlockCount; ++b)
          if (b != kDocSection) e.block[b] += current->block[b];
        StartDocEntry(current);
        return;
      }
  }
  entries->push_back(*current);
  StartDocEntry(current);
}

// Object and section ignore case; within a section the entries keep the order in which they were
// begun.
bool CompareDocEntries(const DocEntry& a, const DocEntry& b) {
  const int byObject = strcasecmp(a.object, b.object);
  if (byObject != 0) return byObject < 0;
  const int bySection = strcasecmp(a.block[kDocSection].c_str(), b.block[kDocSection].c_str());
  if (bySection != 0) return bySection < 0;
  return a.sequence < b.sequence;
}

void SortDocEntries(std::vector<DocEntry>* entries) { std::stable_sort(entries->begin(), entries->end(), CompareDocEntries); }

// Entries numbered before a reset would interleave with later ones of the same object and section.
void ResetDocEntryCounter() { gDocCounter.next = 0; }
