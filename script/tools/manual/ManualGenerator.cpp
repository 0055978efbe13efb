/*
 * Builds the VorScript language guide as styled text in a help window, from documentation blocks
 * scanned out of source files and from the keyword dictionary. GenerateManual picks the chapters
 * from its selector and drives the other writers, which share a GeneratorRun holding the windows,
 * the running section number and the scanned blocks. Writing a keyword marks its blocks as
 * written, and later passes read that mark to avoid repeats. In a full run the title page and
 * example list go to a separate index window, which is moved to the front before the section
 * offsets are looked up.
 */
#include "script/tools/manual/ManualGenerator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "script/objects/ScriptRegistry.h"
#include "script/tools/KeywordDictionary.h"
#include "script/tools/ScriptWindows.h"
#include "script/tools/SectionList.h"
#include "script/tools/manual/DocSources.h"
#include "script/tools/manual/HtmlImport.h"
#include "script/tools/manual/ManualFiles.h"
#include "script/tools/manual/ManualWriter.h"
#include "script/tools/manual/ScriptArchive.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelTEStyle.h"

namespace {

// State shared by the chapter writers of one run. The exported wrappers fill it with a copy of the
// caller's context and must copy that back at the end, because the section number advances in the
// copy.
struct GeneratorRun {
  ManualContext c;
  // Blocks of the object type sources only; GlobalChapter scans the general chapters into a list
  // of its own.
  std::vector<DocEntry> entries;
  // Ends with '/' because file names are appended to it directly; empty when the program's folder
  // is unknown.
  std::string sources;  // "Sources64/" of the program's folder
};

// The order here is the order in the manual. A file that yields no entries is passed over by
// GlobalChapter without leaving a heading.
const char* const kEnglishChapters[] = {
    "OstScriptGeneralDoc.c",     "OstScriptVersionsDoc.c", "OstScriptMenuDoc.c",      "OstScriptEditDoc.c",
    "OstScriptICDoc.c",          "OstScriptFloatingWindowDoc.c", "OstScriptSearchDoc.c", "OstScriptPrintDoc.c",
    "OstScriptLogWindowDoc.c",   "OstScriptDebugDoc.c",    "OstScriptLuaDoc.c",       "OstScriptVXDefineDoc.c",
    "OstScriptVXSoundsDoc.c",    "OstScriptVXLibraryDoc.c", "OstScriptGuidelineDoc.c", "OstScriptFAQDoc.c"};
// Written only when the whole manual is generated (a null selector); "*.c" stops after the English
// list.
const char* const kFrenchChapters[] = {
    "OstScriptGeneralDocFR.c",   "OstScriptMenuDocFR.c",   "OstScriptEditDocFR.c",    "OstScriptICDocFR.c",
    "OstScriptFloatingWindowDocFR.c", "OstScriptSearchDocFR.c", "OstScriptPrintDocFR.c", "OstScriptLogWindowDocFR.c",
    "OstScriptDebugDocFR.c",     "OstScriptLuaDocFR.c",    "OstScriptGlossaireDoc.c"};

// One heading of the object type part, with the types below it. The names are given to
// ScriptTypeTag and compared with documentation members by strcmp, so their letter case matters.
struct TypeGroup {
  const char* title;
  const char* introduction;
  std::vector<const char*> types;
};
// Stays across resets: a constant table (its lists are vectors).
const TypeGroup kGroups[] = {
    {"Notation", "This section describe the score object type and the object types related to it.",
     {"Score", "Staff", "Symbol", "GlobalBarSetting", "BarAction", "StavesGroup", "BarSetting", "Clef", "KeySignature",
      "Ornament", "GraceNote", "Dynamic", "Picture", "Diagram", "Tablature", "FrettedTab", "HarmonicaTab",
      "AccordionTab", "StaffText", "Chord", "FreeObject", "StorageArea", "Target"}},
    {"Display", "This section describe all the  settings about the page mode display and the score printing.",
     {"View", "EngraverSetup", "PageSetup", "PageHeader", "Comment", "TextStyle"}},
    {"Music", "This section describe all the document settings about to the music playing.",
     {"Rule", "Instrument", "VelocityFilter", "DigitalSound", "DigitalData", "DigitalTrack", "RawTable", "FXProcessor",
      "Curve", "VCVoice"}},
    {"Interface",
     "This section describes all objects that enable to build an interface between your script and the user.\r"
     "You will learn how to create custom dialog boxes, text windows, progress bars...\r"
     "We recommend to read carefully the chapter about [$JInterface_Composer], which is the most powerful way to "
     "create an Interface",
     {"Dialog", "DialogItem", "Graph", "Surface", "TextWindow", "Palette", "ProgressBar", "Text", "Jukebox"}},
    {"Devices", "This section describe how a script can manage devices like hard-drive, Midi Interface...",
     {"File", "Midi"}},
    {"Miscellaneous", "This section provide access to external resources like Internet, Movies, Neural Network...",
     {"Internet", "Movie", "NeuralNetwork"}},
};
const char* const kMusicParagraphs[] = {
    "We recommend to take a look to some objects methods and values related to this topic :\r",
    "[t][t][$.M][$JApplication.CurrentPlayingScore] which provides the current playing score\r",
    "[t][t][$.M][$JScore.PlayMusic(...)] which launches the music\r",
    "[t][t][$.M][$JScore.StopMusic(...)] which stops the music\r",
    "[t][t][$.M][$JScore.IsMetronomeActive] which activates or deactivates the metronome\r",
    "[t][t][$.M][$JScore.IsPlayAccompanimentsActive] which activates or deactivates the accompaniments playing\r",
    "[t][t][$.M][$JScore.IsPlayRythmsActive] which activates or deactivates the rythms playing\r",
    "[t][t][$.M][$JScore.IsPlaySelectionActive] which activates or deactivates the playing of the selection\r",
    "[t][t][$.M][$JScore.IsLoopPlayActive] which activates or deactivates the loop while music end\r"};
// The types of the keyword abstract, in printing order. The list is independent of kGroups: a type
// added there gets a chapter but no place in the abstract until it is named here too. Application
// is absent because WriteKeywordAbstract lists its functions separately.
const char* const kAbstractTypes[] = {
    "Score",     "GlobalBarSetting", "Staff",        "StavesGroup",  "BarSetting",    "BarAction", "Clef",
    "KeySignature", "Symbol",       "Ornament",     "GraceNote",    "Dynamic",       "Picture",   "Diagram",
    "Tablature", "FrettedTab",      "HarmonicaTab", "AccordionTab", "StaffText",     "Chord",     "FreeObject",
    "View",      "StorageArea",     "EngraverSetup", "PageSetup",   "PageHeader",    "Comment",   "TextStyle",
    "Rule",      "Instrument",      "VelocityFilter", "DigitalSound", "DigitalData", "DigitalTrack", "RawTable",
    "FXProcessor", "Curve",         "VCVoice",      "Dialog",       "DialogItem",    "Graph",     "Surface",
    "TextWindow", "Palette",        "ProgressBar",  "Text",         "Jukebox",       "File",      "Midi",
    "Internet",  "Movie"};

// The dictionary's sorted entries of a kind and type (the sentinel left out).
std::vector<const KeywordEntry*> KeywordsOf(int32_t type, int32_t kind) {
  std::vector<const KeywordEntry*> out;
  // The bound i + 1 < count leaves out the last entry, the sentinel. An empty dictionary gives no
  // pass at all.
  for (int32_t i = 0; i + 1 < CountSortedKeywords(); ++i) {
    const KeywordEntry* e = SortedKeywordEntry(i);
    // The type must be equal while kind is a bit mask, so one call can gather several kinds.
    if (e != nullptr && e->name != nullptr && e->name[0] != 0 && e->type == type && (e->kind & kind) != 0)
      out.push_back(e);
  }
  return out;
}

// A section text without its leading "(sort key)".
std::string ShownSection(const std::string& section) {
  // The key only steers sorting and must not reach a heading: "(02) Playing" is shown as
  // "Playing". Text with no opening or no closing parenthesis comes back unchanged.
  if (section.empty() || section[0] != '(') return section;
  const size_t close = section.find(')');
  if (close == std::string::npos) return section;
  std::string s = section.substr(close + 1);
  while (!s.empty() && s[0] == ' ') s.erase(0, 1);
  return s;
}

// Verbose runs only. The number at the end of each line is the written mark, so a 0 points to a
// block that no chapter picked up; the call must therefore come after the chapters and before the
// entries are cleared.
void LogEntries(GeneratorRun& g) {
  if (!g.c.verbose) return;
  for (const DocEntry& e : g.entries) {
    char line[512];
    std::snprintf(line, sizeof line, "Object '%s' Member '%s' Section'%s' %d ", e.object, e.member,
                  e.block[kDocSection].c_str(), e.written);
    AppendScriptLogLine(line);
  }
  char count[64];
  std::snprintf(count, sizeof count, "%ld entries in the dictionary", static_cast<long>(g.entries.size()));
  AppendScriptLogLine(count);
}

// Writes one block under its label. The caller keeps labelled across several calls, so the label
// appears once, before the first block that has text, and not at all when every block is empty.
// Callers that want no label pass an empty one with labelled already true, which also skips the
// label's style changes.
void WriteLabelled(ManualContext* c, const char* label, const std::string& text, bool* labelled, bool example) {
  if (text.empty()) return;
  if (!*labelled) {
    SetManualStyleMain(c, kManualBodyFont, -1, 1);
    WriteManualParagraph(c, true, false, "%s", label);
    SetManualStyleMain(c, kManualBodyFont, 14, 0);
    *labelled = true;
  }
  // Examples get a font of their own, and the body style is put back afterwards because the next
  // block written through here may not set one.
  if (example) {
    WriteBreak(c, false);
    SetManualStyleMain(c, kManualExampleFont, 14, 64);
    WriteManualParagraph(c, true, false, "%s\r", text.c_str());
    SetManualStyleMain(c, kManualBodyFont, 14, 0);
  } else {
    WriteManualParagraph(c, false, false, "%s\r", text.c_str());
  }
}

// Writes a keyword's target, heading and documentation blocks. The target is prefix + name +
// suffix, for example "Score.PlayMusic(...)"; WriteKeywordList builds its jumps in the same way,
// so both must change together or the jumps lose their targets.
void WriteKeywordEntry(GeneratorRun& g, const char* object, const KeywordEntry& k, const char* prefix,
                       const char* suffix) {
  ManualContext* c = &g.c;
  const std::string name = std::string(prefix) + k.name + suffix;
  WriteManualText(c, false, "[$T%s]", name.c_str());
  // Equality, not a bit test: a member that can be both read and written has both bits set and
  // gets neither this mark nor the write-only sentence below.
  const bool readOnly = k.kind == kKeywordKindMember && k.flags == kKeywordAccessRead;
  WriteHeading(c, false, false, "%s%s", name.c_str(), readOnly ? " [$I843]" : "");
  SetBodyStyle(c);
  if (k.kind == kKeywordKindMember && k.flags == kKeywordAccessWrite)
    WriteManualParagraph(c, true, false, "%s", "\tYou can only write this value.\r");
  const int64_t section = EnterSubsection(c);
  static const struct {
    int block;
    const char* label;
  } kLabels[] = {{kDocType, "Type : "},         {kDocDescription, "Description : "}, {kDocRange, "Range : "},
                 {kDocParameters, "Parameters : "}, {kDocReturn, "Return value : "},  {kDocExample, "Example : "},
                 {kDocNote, "Note : "}};
  // Labels are the outer loop and entries the inner one, so when several blocks document the same
  // member, their descriptions come together under one "Description", then their ranges, and so
  // on. The object name is compared without regard to case, the member name exactly.
  for (const auto& label : kLabels) {
    bool labelled = false;
    for (DocEntry& e : g.entries)
      if (strcasecmp(e.object, object) == 0 && std::strcmp(e.member, k.name) == 0) {
        WriteLabelled(c, label.label, e.block[label.block], &labelled, label.block == kDocExample);
        // Set on every matching block, even one with no text for this label. WriteKeywordGroup
        // sees the change while still walking the same list and so passes over the member's other
        // blocks.
        e.written = 1;
      }
  }
  // Back to the number held before the subsection; the callers then step to the next one with
  // NextSection.
  c->section = section;
  WriteBreak(c, false);
}

// Writes the keywords of one type and kind in two passes: first those with a documented section,
// grouped under its heading, then, if withUnsorted is set, the rest under "Unsorted". The entries
// must already be sorted, since a heading is written whenever the section differs from the
// previous one and a scattered section would be headed again.
void WriteKeywordGroup(GeneratorRun& g, const char* object, int32_t type, int32_t kind, const char* prefix,
                       const char* suffix, bool withUnsorted) {
  ManualContext* c = &g.c;
  const int64_t start = EnterSubsection(c);
  WriteBreak(c, false);
  std::string last;
  bool opened = false;
  const std::vector<const KeywordEntry*> keywords = KeywordsOf(type, kind);
  // Finds the keyword among those of this type and kind. A null result means the block belongs to
  // another kind, for instance a method met while the values are being written, and it is left for
  // that kind's call.
  const auto keywordOf = [&](const char* member) -> const KeywordEntry* {
    for (const KeywordEntry* k : keywords)
      if (std::strcmp(k->name, member) == 0) return k;
    return nullptr;
  };
  for (const DocEntry& e : g.entries) {
    // Blocks without a section are skipped here, so last, which starts empty, differs from the
    // first accepted section and its heading is always written.
    if (strcasecmp(e.object, object) != 0 || e.block[kDocSection].empty() || e.written) continue;
    const KeywordEntry* k = keywordOf(e.member);
    if (k == nullptr) continue;
    if (e.block[kDocSection] != last) {
      if (opened) LeaveSubsection(c);
      last = e.block[kDocSection];
      WriteHeading(c, true, true, "%s", ShownSection(last).c_str());
      SetBodyStyle(c);
      // Section comments may sit on any block of the section, so all of them are gathered under
      // the heading before the first keyword. Those attached to a member of another kind are left
      // to that kind's own heading.
      for (const DocEntry& s : g.entries)
        if (strcasecmp(s.object, object) == 0 && s.block[kDocSection] == last && !s.block[kDocSectionComment].empty() &&
            keywordOf(s.member) != nullptr)
          WriteManualParagraph(c, true, false, "%s\r", s.block[kDocSectionComment].c_str());
      EnterSubsection(c);
      opened = true;
    }
    WriteKeywordEntry(g, object, *k, prefix, suffix);
    NextSection(c);
  }
  // Closes the last section's level; the earlier ones were closed when the next heading came.
  if (opened) LeaveSubsection(c);
  if (withUnsorted) {
    bool headed = false;
    for (const KeywordEntry* k : keywords) {
      // Looks for the written mark rather than for the mere presence of a block. A keyword
      // documented without a section is therefore still picked up here, and WriteKeywordEntry
      // prints its blocks in full.
      bool documented = false;
      for (const DocEntry& e : g.entries)
        if (strcasecmp(e.object, object) == 0 && std::strcmp(e.member, k->name) == 0 && e.written) documented = true;
      if (documented) continue;
      if (!headed) {
        WriteHeading(c, true, true, "%s", "Unsorted");
        SetBodyStyle(c);
        EnterSubsection(c);
        headed = true;
      }
      WriteKeywordEntry(g, object, *k, prefix, suffix);
      NextSection(c);
    }
    if (headed) LeaveSubsection(c);
  }
  WriteBreak(c, false);
  // Leaves the counter one past the number the group started from, however many levels and entries
  // were written in between.
  c->section = start + 1;
}

// Writes the chapter of one type: its general description, then global functions, values and
// methods. It reads g.entries, which must be loaded and sorted beforehand; without matching blocks
// the keywords still appear, but undescribed.
void ObjectTypeChapter(GeneratorRun& g, const char* typeName) {
  ManualContext* c = &g.c;
  const int32_t type = ScriptTypeTag(typeName);
  WriteBreak(c, true);
  WriteManualText(c, false, "[$T%s]", typeName);
  WriteHeading(c, true, true, "%s Object Type", typeName);
  WriteRule(c);
  WriteBreak(c, true);
  const int64_t start = EnterSubsection(c);
  SetHeadingStyle(c);
  // A block whose member is the type's own name, such as object "Score" with member "Score",
  // describes the type as a whole.
  for (DocEntry& e : g.entries)
    if (strcasecmp(e.object, typeName) == 0 && std::strcmp(e.member, typeName) == 0) {
      SetManualStyleMain(c, kManualBodyFont, 14, 1);
      WriteManualParagraph(c, true, false, "%s", "General description of this object type : ");
      SetBodyStyle(c);
      WriteManualParagraph(c, false, false, "%s\r", e.block[kDocDescription].c_str());
      bool labelled = true;
      WriteLabelled(c, "", e.block[kDocExample], &labelled, true);
      e.written = 1;
    }
  const struct {
    int32_t kind;
    const char* format;
    bool prefixed;
    const char* suffix;
  } kKinds[] = {{kKeywordKindFunction, "global functions", false, "(...)"},
                {kKeywordKindMember, "values", true, ""},
                {kKeywordKindMethod, "methods", true, "(...)"}};
  for (const auto& k : kKinds) {
    // Checked before the heading is written, so that a type without, say, global functions shows
    // no empty part.
    if (KeywordsOf(type, k.kind).empty()) continue;
    char heading[160];
    std::snprintf(heading, sizeof heading, "%s %s", typeName, k.format);
    WriteHeading(c, true, true, "%s", heading);
    // Global functions are called without an object, so only values and methods are named
    // "Type.member".
    const std::string prefix = k.prefixed ? std::string(typeName) + "." : "";
    WriteKeywordGroup(g, typeName, type, k.kind, prefix.c_str(), k.suffix, true);
    NextSection(c);
  }
  WriteBreak(c, false);
  WriteManualText(c, false, "%s", "\r[$.B]\r[$E]");
  c->section = start + 1;
}

// Returns "" when the program's folder cannot be found. SourceFiles then lists nothing and the
// line count is 0.
std::string SourcesFolder() {
  char app[kIxelPathBufferSize] = "";
  if (!GetApplicationFolder(app)) return "";
  std::string s = app;
  if (!s.empty() && s.back() != '/') s += '/';
  return s + "Sources64/";
}

// Writes the chapter of one general source file. Unlike the object types it does not consult the
// keyword dictionary: the blocks are printed in sorted order, each as description, example and
// note.
void GlobalChapter(GeneratorRun& g, const char* fileName) {
  ManualContext* c = &g.c;
  std::vector<DocEntry> entries;
  ScanDocSource((g.sources + fileName).c_str(), c->verbose, false, &entries);
  SortDocEntries(&entries);
  // Returning before any heading leaves the section number untouched, so an absent or undocumented
  // file makes no gap in the numbering.
  if (entries.empty()) return;
  const int64_t start = c->section;
  // The first Type block found serves as the chapter's title; with none, the chapter starts
  // without a heading.
  for (const DocEntry& e : entries)
    if (!e.block[kDocType].empty()) {
      WriteHeading(c, true, true, "%s", e.block[kDocType].c_str());
      WriteRule(c);
      WriteBreak(c, false);
      break;
    }
  EnterSubsection(c);
  std::string last;
  bool opened = false;
  for (const DocEntry& e : entries) {
    // Entries with an empty section equal the initial value of last and are printed straight under
    // the chapter title, provided they come before the named sections.
    if (e.block[kDocSection] != last) {
      if (opened) LeaveSubsection(c);
      last = e.block[kDocSection];
      WriteBreak(c, false);
      WriteHeading(c, true, true, "%s", ShownSection(last).c_str());
      WriteBreak(c, false);
      SetBodyStyle(c);
      EnterSubsection(c);
      opened = true;
    }
    if (!e.block[kDocDescription].empty()) WriteManualParagraph(c, true, false, "%s\r", e.block[kDocDescription].c_str());
    bool labelled = true;
    WriteLabelled(c, "", e.block[kDocExample], &labelled, true);
    if (!e.block[kDocNote].empty()) WriteManualParagraph(c, true, false, "%s\r", e.block[kDocNote].c_str());
  }
  WriteBreak(c, true);
  WriteManualText(c, false, "%s", "[$.B]\r[$E]");
  // Also closes any section level still open, since the number is set from the saved one instead
  // of by leaving each level.
  c->section = start + 1;
  ResetDocEntryCounter();
}

// Writes the title page into the index window. The shared writers print to c->output, so that
// pointer is switched to the index and must be put back before returning, or the chapters would
// land in the index as well.
void TitlePage(GeneratorRun& g, int64_t lines) {
  ManualContext* c = &g.c;
  ScriptWindowRecord* output = c->output;
  c->output = c->index;
  // An empty string in a field of 29 gives 29 spaces, which push the picture to the right.
  WriteManualParagraph(c, false, false, "%29s[$PVorlaneLogo.bmp]\r", "");
  WriteRule(c);
  SetManualStyle(c, kManualBodyFont, 64, 1);
  WriteManualParagraph(c, false, false, "%s", "VorScript Language Guide\r");
  SetManualStyle(c, kManualBodyFont, 32, 1);
  WriteManualParagraph(c, false, false, "For VorScript %s\r\r\r\r\r", kManualGuideVersion);
  SetManualStyle(c, kManualBodyFont, 18, 0);
  const time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  WriteManualParagraph(c, false, false, "%s", "Written with the program's own sources and its script dictionary.\r");
  // struct tm counts months from 0 and years from 1900: tm_mon 2, tm_mday 5 and tm_year 124 print
  // as 3/5/2024.
  WriteManualParagraph(c, false, false, "Date : %d/%d/%d \r", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
  WriteManualParagraph(c, false, false, "%s", "Generated by the VorScript manual generator.\r");
  WriteManualParagraph(c, false, false, "[$ANC1,NL1,JC,F0][$C248]VorScript Project is now %ld C source lines.|\r[$C0]",
                       static_cast<long>(lines));
  WriteManualParagraph(c, false, false, "%s", "[$E]");
  SetManualStyle(c, kManualBodyFont, 16, 0);
  WriteManualParagraph(c, false, false, "%s", "\r\r\r\r");
  WriteRule(c);
  WriteManualParagraph(c, false, false, "%s",
                       "[$C251]All rights reserved. This guide is provided as is, without warranty of any kind.\r"
                       "The names of products mentioned are the trademarks of their owners.\r"
                       "Vorlane Software.\r[$C0][$E]");
  c->output = output;
}

// The names of the folder's files that match the pattern, sorted.
std::vector<std::string> SourceFiles(const std::string& folder, const char* pattern) {
  std::vector<std::string> names;
  char saved[kIxelPathBufferSize] = "";
  // The search runs in the current folder, so the folder is changed for its duration and restored
  // afterwards. An empty or unreachable folder gives an empty list.
  GetCurrentFolderPath(saved);
  if (!folder.empty() && ChdirPath(folder.c_str()) == 0) {
    FindFileRec rec{};
    rec.recordSize = kFindFileRecSize;
    rec.attributeMask = 0;
    if (IxelFindFirstFile(pattern, &rec)) {
      do {
        // Folders and names beginning with a dot are left out even when they fit the pattern.
        if (rec.attribute != kFindAttrFolder && rec.name[0] != '.') names.emplace_back(rec.name);
      } while (IxelFindNextFile(&rec));
      IxelFindClose(&rec);
    }
  }
  if (saved[0] != 0) ChdirPath(saved);
  // Sorting makes the order of scanning independent of the order in which the file system returns
  // the names.
  std::sort(names.begin(), names.end());
  return names;
}

int64_t CountSourceLines(const std::string& folder) {
  int64_t lines = 0;
  for (const std::string& name : SourceFiles(folder, "OstScript*.c")) {
    bool read = false;
    const std::string text = ReadScriptFileText((folder + name).c_str(), &read);
    // Counts line feeds, so a last line without one is not included.
    lines += std::count(text.begin(), text.end(), '\n');
  }
  return lines;
}

void ScanObjectFiles(GeneratorRun& g) {
  // This pattern covers both spellings used for single types, "OstScriptObj" + type and
  // "OstScriptObject" + type.
  for (const std::string& n : SourceFiles(g.sources, "OstScriptObj*.c"))
    ScanDocSource((g.sources + n).c_str(), g.c.verbose, true, &g.entries);
}

// Returns with one subsection still open, with or without the French part. GenerateManual closes
// it before "Global keywords", so a change here must keep that balance.
void GeneralChapters(GeneratorRun& g, bool french) {
  ManualContext* c = &g.c;
  WriteBreak(c, false);
  WriteRule(c);
  WriteHeading(c, true, true, "%s", "General chapters");
  WriteRule(c);
  EnterSubsection(c);
  for (const char* f : kEnglishChapters) GlobalChapter(g, f);
  if (!french) return;
  LeaveSubsection(c);
  WriteBreak(c, false);
  WriteRule(c);
  WriteHeading(c, true, true, "%s", "Manuel Francais [$I400]");
  WriteRule(c);
  EnterSubsection(c);
  for (const char* f : kFrenchChapters) GlobalChapter(g, f);
}

// Writes the chapter of the selected type, or, for a null selector, the overview, Application,
// every group of kGroups and the appendices.
void ObjectTypeChapters(GeneratorRun& g, const char* selector) {
  ManualContext* c = &g.c;
  EnterSubsection(c);
  if (selector != nullptr) {
    ObjectTypeChapter(g, selector);
  } else {
    WriteBreak(c, true);
    WriteHeading(c, true, true, "%s", "Overview");
    EnterSubsection(c);
    WriteRule(c);
    SetManualStyle(c, kManualBodyFont, 14, 0);
    WriteManualParagraph(c, true, false, "%s",
                         "The object types of VorScript form a tree: an application holds scores, a score its staves "
                         "([$JScore.FirstStaff]), a staff its symbols ([$JStaff]).\r[$Phierarchy.pct]\r"
                         "A value marked [$I843] can be read but not written.\r");
    LeaveSubsection(c);
    ObjectTypeChapter(g, "Application");
    WriteManualText(c, false, "%s", "[$E]");
    for (const TypeGroup& group : kGroups) {
      WriteHeading(c, true, true, "%s", group.title);
      WriteRule(c);
      EnterSubsection(c);
      SetManualStyle(c, kManualBodyFont, 14, 0);
      WriteManualParagraph(c, true, false, "%s\r", group.introduction);
      // The group is recognised by its title; renaming "Music" in kGroups would drop these
      // paragraphs without any error.
      if (std::strcmp(group.title, "Music") == 0)
        for (const char* p : kMusicParagraphs) WriteManualParagraph(c, true, false, "%s", p);
      for (const char* type : group.types) ObjectTypeChapter(g, type);
      LeaveSubsection(c);
      WriteManualText(c, false, "%s", "[$E]");
      WriteBreak(c, true);
    }
  }
  // The log reads the written marks, so it has to run before the entries are cleared. The
  // appendices do not need them: GlobalChapter scans its own files and the abstract reads the
  // dictionary.
  LogEntries(g);
  g.entries.clear();
  ResetDocEntryCounter();
  if (selector == nullptr) {
    WriteBreak(c, false);
    WriteManualText(c, false, "%s", "[$E]");
    WriteHeading(c, true, true, "%s", "Appendices");
    EnterSubsection(c);
    WriteBreak(c, false);
    WriteRule(c);
    WriteHeading(c, true, true, "%s", "Keywords abstract");
    WriteRule(c);
    WriteKeywordAbstract(c);
    GlobalChapter(g, "OstScriptNotYetDoneDoc.c");
    GlobalChapter(g, "OstScriptPossibleFeaturesDoc.c");
    LeaveSubsection(c);
  }
}

// The examples' list into the index window, each "[$XB" given its target.
void ExampleList(GeneratorRun& g) {
  ManualContext* c = &g.c;
  ScriptWindowRecord* output = c->output;
  c->output = c->index;
  SetManualStyle(c, kManualBodyFont, 24, 1);
  WriteManualParagraph(c, false, false, "%s", "\r\r[$T-1.]Example scripts provided in this book :\r\r");
  SetManualStyle(c, kManualBodyFont, 14, 0);
  WriteManualParagraph(c, false, false, "%s",
                       "This book includes interactive script samples that can be run directly by clicking an icon "
                       "in the manual.\rYou can also open the sample into a new script window (Shift+click the "
                       "[$I800] icon ) then step the script ([$I802] icon) to understand what it does.\r"
                       "Here is the list of all runable scripts :\r");
  // A copy of the window's text is searched while the window itself is edited. Each target is
  // inserted into both at the same position, so offsets found in the copy stay valid in the
  // window.
  std::string text = ScriptWindowText(output);
  std::string title, listed;
  int example = 1;
  for (size_t at = text.find("[$"); at != std::string::npos; at = text.find("[$", at + 2)) {
    if (text.compare(at, 4, "[$XB") == 0) {
      // The first example gets "[$T!1]" in front of its "[$XB". The list line written at its
      // "[$XE" jumps to "$!1", and the number rises only there, so the two codes of an example
      // share one number.
      const std::string target = "[$T!" + std::to_string(example) + "]";
      InsertManualBytesAt(output, static_cast<int32_t>(at), target.data(), target.size());
      text.insert(at, target);
      // Moves past the inserted target, back onto the "[$XB" just handled; the loop's at + 2 then
      // goes beyond it. Without this step the same code would be found again and given targets
      // endlessly.
      at += target.size();
    } else if (text.compare(at, 4, "[$XE") == 0) {
      const size_t close = text.find(']', at);
      std::string name = text.substr(at + 4, close == std::string::npos ? 0 : close - at - 4);
      // An unnamed or unclosed code is listed by its number, "Exemple # 3" for the third one.
      if (name.empty()) name = "Exemple # " + std::to_string(example);
      // The title is written only when an example turns up in a new chapter, so chapters without
      // examples do not appear in the list.
      if (title != listed) {
        SetManualStyle(c, kManualBodyFont, 14, 1);
        WriteManualParagraph(c, false, false, "\r\t%s\r\r", title.c_str());
        SetManualStyle(c, kManualBodyFont, 14, 0);
        listed = title;
      }
      WriteManualParagraph(c, false, false, "\t\t%d-[$J%s$!%d]\r", example, name.c_str(), example);
      ++example;
    } else if (text.compare(at, 3, "[$T") == 0) {
      const int64_t number = ParseSectionNumber(text.c_str() + at + 3);
      char found[64];
      // Only targets that parse to a number of depth 2 change the current title; deeper sections
      // keep the title of the chapter around them.
      if (SectionDepth(number) == 2 && FindSectionTitle(output, number, found, sizeof found)) title = found;
    }
  }
  WriteManualParagraph(c, false, false, "%s", "[$E]\r");
  c->output = output;
}

// The index window's pictures and text put in front of the manual's.
void MoveIndexToFront(GeneratorRun& g) {
  ScriptWindowRecord* out = g.c.output;
  ScriptWindowRecord* index = g.c.index;
  // Pictures are registered in the output window first, because the index window that owns this
  // list is disposed of below.
  for (const ManualPictureEntry& p : index->pictures) AddManualPicture(out, p.name, p.position, p.frame);
  // The style scrap is taken from the selection, so the whole text is selected for the styles to
  // cover all the bytes inserted.
  TESetSelectionQuiet(index->te, 0, (*index->te)->length);
  Handle scrap = TEGetStyleScrap(index->te);
  const std::string text = ScriptWindowText(index);
  TESetSelectionQuiet(out->te, 0, 0);
  // Inserting at 0 shifts everything in the manual, so section offsets computed earlier no longer
  // hold; GenerateManual calls RefreshSectionOffsets after this.
  TEStyleInsertNoCaret(text.data(), static_cast<int32_t>(text.size()), scrap, out->te);
  if (scrap != nullptr) IxelDisposeHandle(scrap);
  DisposeScriptWindow(index);
  // Cleared because the window is gone and later steps test this pointer.
  g.c.index = nullptr;
}

// Saves the window as HTML in the manual folder, under its file name with the extension replaced
// and '/' turned into '_': "A/B.txt" becomes "A_B.htm". A null window is accepted, since a run
// that is not full has no index.
void WriteManualHtmlFile(ScriptWindowRecord* w) {
  if (w == nullptr) return;
  std::string name = w->fileName;
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  std::replace(name.begin(), name.end(), '/', '_');
  if (!EnsureManualFolder()) return;
  const std::string path = ManualFolderPath() + name + ".htm";
  const std::string html = ManualHtmlText(w);
  if (FILE* f = OpenFileExact(path.c_str(), "wb")) {
    std::fwrite(html.data(), 1, html.size(), f);
    std::fclose(f);
  }
}

// Logs the text size and the jumps without a target, dumps the raw text to dump.txt, then saves
// the manual and reopens it from its file. Missing targets are only reported; they do not stop the
// save.
void CheckAndSave(GeneratorRun& g, bool compressed) {
  ScriptWindowRecord* w = g.c.output;
  const std::string text = ScriptWindowText(w);
  char line[512];
  std::snprintf(line, sizeof line, "Taille du texte : %ld caracteres", static_cast<long>(text.size()));
  AppendScriptLogLine(line);
  AppendScriptLogLine("Checking Targets...");
  if (EnsureManualFolder())
    if (FILE* f = OpenFileExact((ManualFolderPath() + "dump.txt").c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
  std::vector<std::string> missing;
  const size_t targets = CountMissingTargets(text, &missing);
  std::snprintf(line, sizeof line, "%ld targets found.", static_cast<long>(targets));
  AppendScriptLogLine(line);
  for (const std::string& m : missing) {
    // The precision of 400 keeps the closing words of the message within the 512-byte line when a
    // target name is very long.
    std::snprintf(line, sizeof line, "Target [$J%.400s] not found.", m.c_str());
    AppendScriptLogLine(line);
  }
  std::snprintf(line, sizeof line, "%ld error(s) found.", static_cast<long>(missing.size()));
  AppendScriptLogLine(line);
  char title[128];
  ManualTitle(title, sizeof title);
  SaveManualFile(w, title, compressed);
  // Must come before the manual is reopened, so that a completion dictionary made from the
  // previous text is not kept beside the new one.
  DeleteScriptDictionaryFile();
  DisposeScriptWindow(w);
  // The generated window has just been disposed of, so w must not be used from here on; the caller
  // returns the reopened window through g.c.output.
  g.c.output = OpenManual(false, true, false);
}

bool EndsWith(const char* s, const char* tail) {
  const size_t n = std::strlen(s), m = std::strlen(tail);
  return n >= m && strcasecmp(s + n - m, tail) == 0;
}

}  // namespace

// Runs GlobalChapter on a copy of the caller's context and copies it back, which is how the
// caller's section number moves on.
void WriteGlobalChapter(ManualContext* c, const char* fileName) {
  GeneratorRun g{*c, {}, SourcesFolder()};
  GlobalChapter(g, fileName);
  *c = g.c;
}

// Writes one type's chapter for a caller that has only a context. sourcesFolder must end with '/',
// as the file name is joined to it as is. The "OstScriptObject" spelling is tried first and
// "OstScriptObj" only when that scan fails.
void WriteObjectTypeChapter(ManualContext* c, const char* typeName, const std::string& sourcesFolder) {
  GeneratorRun g{*c, {}, sourcesFolder};
  if (!ScanDocSource((sourcesFolder + "OstScriptObject" + typeName + ".c").c_str(), c->verbose, true, &g.entries))
    ScanDocSource((sourcesFolder + "OstScriptObj" + typeName + ".c").c_str(), c->verbose, true, &g.entries);
  SortDocEntries(&g.entries);
  ObjectTypeChapter(g, typeName);
  ResetDocEntryCounter();
  *c = g.c;
}

// Writes the names of a type and kind as rows of cells. With asJumps each cell becomes a jump, and
// it works only if prefix and suffix equal those given to WriteKeywordEntry for the same keywords.
void WriteKeywordList(ManualContext* c, int32_t type, int32_t kind, const char* prefix, const char* suffix,
                      int columns, bool asJumps, bool showFlags) {
  const int64_t start = EnterSubsection(c);
  SetBodyStyle(c);
  int cell = 0;
  std::string row;
  for (const KeywordEntry* k : KeywordsOf(type, kind)) {
    if (cell == 0 && columns > 1) row += "[$ANC" + std::to_string(columns) + ",F0]";
    const std::string name = std::string(prefix) + k->name + suffix;
    row += asJumps ? "[$J" + name + "]" : name;
    // Access is shown as two places: " [RW]" for both bits, " [R_]" for read only, " [_W]" for
    // write only. Keywords without flags get nothing.
    if (showFlags && k->flags != 0) {
      row += " [";
      row += (k->flags & kKeywordAccessRead) ? 'R' : '_';
      row += (k->flags & kKeywordAccessWrite) ? 'W' : '_';
      row += "]";
    }
    if (++cell > columns) {
      row += "\r";
      WriteManualParagraph(c, true, false, "%s", row.c_str());
      row.clear();
      cell = 0;
    } else {
      row += "|";
    }
  }
  // Flushes the last row when the keywords run out before it is full.
  if (!row.empty()) WriteManualParagraph(c, true, false, "%s\r", row.c_str());
  WriteBreak(c, false);
  c->section = start + 1;
}

// Writes the reserved words, then the functions of Application, then a part per type of
// kAbstractTypes with its functions, values and methods. Everything comes from the dictionary, so
// no sources need to be scanned.
void WriteKeywordAbstract(ManualContext* c) {
  SetHeadingStyle(c);
  WriteManualParagraph(c, true, false, "%s", "LUA language keywords\r");
  WriteRule(c);
  const int64_t start = EnterSubsection(c);
  WriteKeywordList(c, 0, kKeywordKindReserved, "", "", 6, false, false);
  WriteBreak(c, false);
  WriteBreak(c, false);
  WriteRule(c);
  SetHeadingStyle(c);
  WriteManualParagraph(c, true, false, "%s", "VorScript Objects\r");
  WriteRule(c);
  WriteKeywordList(c, ScriptTypeTag("Application"), kKeywordKindFunction, "", "(...)", 2, true, false);
  for (const char* type : kAbstractTypes) {
    const int32_t tag = ScriptTypeTag(type);
    const int64_t typeStart = EnterSubsection(c);
    WriteBreak(c, false);
    SetHeadingStyle(c);
    WriteManualParagraph(c, true, false, "'%s' Object type\r", type);
    WriteRule(c);
    const std::string prefix = std::string(type) + ".";
    // The table points into prefix's characters, so prefix has to outlive the loop that reads it.
    const struct {
      int32_t kind;
      const char* label;
      const char* prefix;
      const char* suffix;
      bool flags;
    } kLists[] = {{kKeywordKindFunction, "Global functions:\r", "", "(...)", false},
                  {kKeywordKindMember, "Values\r", prefix.c_str(), "", true},
                  {kKeywordKindMethod, "Methods\r", prefix.c_str(), "(...)", false}};
    for (const auto& l : kLists) {
      if (KeywordsOf(tag, l.kind).empty()) continue;
      SetManualStyle(c, kManualBodyFont, 14, 1);
      WriteManualParagraph(c, true, false, "%s", l.label);
      WriteKeywordList(c, tag, l.kind, l.prefix, l.suffix, 2, true, l.flags);
    }
    WriteBreak(c, false);
    // Each type restarts from its own saved number, so the types follow one another by one,
    // whatever the lists inside them did to the counter.
    c->section = typeStart + 1;
  }
  c->section = start + 1;
}

// Converts the window character by character, asking for the style at each position and writing
// tags only where font or size changes. A null window or one without text gives an empty page.
std::string ManualHtmlText(ScriptWindowRecord* w) {
  std::string html =
      "<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">\r<html>\r<head>\r"
      "\t<meta name=\"GENERATOR\" content=\"Mozilla/4.5 [fr] (Macintosh; U; PPC) [Netscape]\">\r"
      "\t<title>VorScript Reference Manual</title>\r</head>\r<body bgcolor=\"#FFFFFF\">\r";
  if (w == nullptr || w->te == nullptr) return html + "</body>\r";
  const std::string text = ScriptWindowText(w);
  // The starting style counts as already in force, so text in the body font at 13 gets no tags.
  // Sizes are written relative to 13: 18 gives "+5" and 10 gives "-3".
  int16_t font = kManualBodyFont, size = 13;
  bool open = false;
  for (size_t i = 0; i < text.size(); ++i) {
    TextStyle s{};
    TEGetStyle(static_cast<int32_t>(i), &s, nullptr, nullptr, w->te);
    if (s.font != font || s.size != size) {
      char name[256] = "";
      GetFontName(s.font, name);
      const std::string escapedName = HtmlEscaped(name);
      // The size tag is closed at every style change, including a change of font alone, and is
      // opened again below if the size is not 13. That keeps the tags from nesting.
      if (open) html += "</font>";
      open = false;
      if (s.font != font) {
        html += "<font face=\"" + escapedName + "\">";
        html += "</font>";
      }
      if (s.size != 13) {
        html += s.size > 13 ? "<font size=+" + std::to_string(s.size - 13) + ">"
                            : "<font size=-" + std::to_string(13 - s.size) + ">";
        open = true;
      }
      font = s.font;
      size = s.size;
    }
    const char c = text[i];
    if (c == '\t') html += "\t&nbsp;";
    else if (c == '\r') html += "\r<br>";
    else html += HtmlEscaped(std::string(1, c));
  }
  if (open) html += "</font>";
  return html + "</body>\r";
}

void RefreshSectionOffsets(ScriptWindowRecord* w) {
  if (w == nullptr) return;
  const std::string text = ScriptWindowText(w);
  for (SectionEntry& e : w->sections) {
    // The closing bracket is part of the search so that a number does not match a longer one that
    // begins with it. The first occurrence counts, and a section whose target is absent gets
    // offset 0.
    const size_t at = text.find(std::string("[$T") + SectionNumberText(e.number) + "]");
    e.offset = at != std::string::npos ? static_cast<int32_t>(at) : 0;
  }
}

// Gathers all targets before looking at the jumps, as a jump may come before its target in the
// text. The result counts targets, repeats included; missing receives an entry for every
// unresolved jump, so a name can occur more than once.
size_t CountMissingTargets(const std::string& text, std::vector<std::string>* missing) {
  std::vector<std::string> targets;
  for (size_t at = text.find("[$T"); at != std::string::npos; at = text.find("[$T", at + 3)) {
    const size_t close = text.find(']', at);
    if (close == std::string::npos) break;
    std::string t = text.substr(at + 3, std::min<size_t>(close - at - 3, 255));
    // Both sides are lower-cased, so matching ignores case, while missing keeps the spelling of
    // the text for the log.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    targets.push_back(t);
  }
  // Required by the binary search below.
  std::sort(targets.begin(), targets.end());
  for (size_t at = text.find("[$J"); at != std::string::npos; at = text.find("[$J", at + 3)) {
    const size_t close = text.find(']', at);
    if (close == std::string::npos) break;
    const std::string code = text.substr(at + 3, close - at - 3);
    const size_t dollar = code.find('$');
    // A jump may carry a shown text and a target: "[$JDemo$!3]" is looked up as "!3", while
    // "[$JScore.PlayMusic(...)]" has no '$' and is looked up whole.
    std::string t = dollar != std::string::npos ? code.substr(dollar + 1) : code;
    if (!t.empty() && t.back() == '$') t.pop_back();
    std::string lower = t;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (!std::binary_search(targets.begin(), targets.end(), lower)) missing->push_back(t);
  }
  return targets.size();
}

// The selector decides what is written: null the whole manual, "*.c" the general chapters and all
// types, "name.c" one chapter, a name ending in "htm" an HTML import, and anything else a single
// object type. The result is the window shown, or the reopened manual after a save.
ScriptWindowRecord* GenerateManual(const char* selector, bool exportHtml, bool full, bool verbose, bool save,
                                   bool compressed) {
  char title[128];
  std::snprintf(title, sizeof title, "VorScript V %s Language Guide", kManualGuideVersion);
  GeneratorRun g;
  g.sources = SourcesFolder();
  g.c.verbose = verbose ? 1 : 0;
  g.c.output = NewScriptWindow("", 0, title, kScriptWindowHelp, false);
  // Without a window or its text nothing can be written; the caller gets whatever was created and
  // must be ready for null.
  if (g.c.output == nullptr || g.c.output->te == nullptr) return g.c.output;
  std::snprintf(g.c.output->fileName, sizeof g.c.output->fileName, "%s", title);
  // Redrawing stays off while the text grows and is turned on again just before the window is
  // shown.
  TEInhibitRedraw(g.c.output->te);
  EnsureKeywordDictionary();
  if (full) {
    AppendScriptLogLine("Attention : VXSounds.vos non genere car base de son LUMO non active");
    g.c.index = NewScriptWindow("", 0, "Index.txt", kScriptWindowHelp, false);
    if (g.c.index != nullptr && g.c.index->te != nullptr) {
      TEInhibitRedraw(g.c.index->te);
      AppendScriptLogLine("Counting lines..");
      const int64_t lines = CountSourceLines(g.sources);
      char text[64];
      std::snprintf(text, sizeof text, "%ld line(s)", static_cast<long>(lines));
      AppendScriptLogLine(text);
      TitlePage(g, lines);
      // These two sections are entered in the manual's list although their text goes to the index
      // window. Their targets "[$T-2.]" and "[$T-1.]" reach the manual with MoveIndexToFront, and
      // RefreshSectionOffsets then finds them, so the literals must match what SectionNumberText
      // gives.
      AddSectionEntry(g.c.output, -2, "Contents");
      AddSectionEntry(g.c.output, -1, "Example scripts");
      ScriptWindowRecord* output = g.c.output;
      g.c.output = g.c.index;
      SetManualStyle(&g.c, kManualBodyFont, 24, 1);
      WriteManualParagraph(&g.c, false, false, "%s", "[$T-2.]Contents\r\r\r\r");
      g.c.output = output;
    } else {
      // A window without text is treated as no index, which makes the later steps skip the example
      // list and the move.
      g.c.index = nullptr;
    }
  }
  // Set after the title page, so numbering starts with the first chapter.
  g.c.section = 1;
  const bool html = selector != nullptr && EndsWith(selector, "htm");
  if (html) {
    std::snprintf(g.c.output->fileName, sizeof g.c.output->fileName, "%s", "Export Html");
    char docs[kIxelPathBufferSize] = "", saved[kIxelPathBufferSize] = "";
    // Asking for the documents folder changes the current one, so it is remembered, the path is
    // read, and the old folder is restored before any import starts.
    GetCurrentFolderPath(saved);
    if (VaDossierDocs() == noErr) GetCurrentFolderPath(docs);
    if (saved[0] != 0) ChdirPath(saved);
    std::string folder = std::string(docs) + (docs[0] != 0 ? "/" : "") + GetChaineListe(0, 4);
    if (std::strcmp(selector, "*.htm") == 0) ImportHtmlHelp(folder.c_str(), &g.c);
    else ImportHtmlPage(selector, folder.c_str(), &g.c);
  } else if (selector != nullptr && EndsWith(selector, ".c") && std::strcmp(selector, "*.c") != 0) {
    WriteBreak(&g.c, false);
    WriteRule(&g.c);
    WriteHeading(&g.c, true, true, "%s", "General chapters");
    WriteRule(&g.c);
    EnterSubsection(&g.c);
    GlobalChapter(g, selector);
  } else {
    const bool allChapters = selector != nullptr && std::strcmp(selector, "*.c") == 0;
    if (selector == nullptr || allChapters) GeneralChapters(g, selector == nullptr);
    // A null selector scans every object file, a type name only its own, and "*.c" none at all.
    if (selector == nullptr) {
      ScanObjectFiles(g);
    } else if (!allChapters &&
               !ScanDocSource((g.sources + "OstScriptObject" + selector + ".c").c_str(), verbose, true, &g.entries)) {
      ScanDocSource((g.sources + "OstScriptObj" + selector + ".c").c_str(), verbose, true, &g.entries);
    }
    // WriteKeywordGroup relies on this order to write each section heading once.
    SortDocEntries(&g.entries);
    LeaveSubsection(&g.c);
    WriteHeading(&g.c, true, true, "%s", "Global keywords");
    WriteRule(&g.c);
    // Goes before the type chapters: keywords documented here are marked written, so the later
    // Application chapter leaves them out. Undocumented ones are not listed here, as withUnsorted
    // is false.
    WriteKeywordGroup(g, "Application", ScriptTypeTag("Application"), kKeywordKindName, "", "(...)", false);
    WriteManualText(&g.c, false, "%s", "[$E]");
    WriteRule(&g.c);
    WriteManualText(&g.c, false, "%s", "[$XX]");
    WriteHeading(&g.c, true, true, "%s", "Object types");
    WriteRule(&g.c);
    ObjectTypeChapters(g, allChapters ? nullptr : selector);
  }
  // Exported before the index is merged, so index and manual become two files, and the index file
  // does not contain the example list added below.
  if (exportHtml && !html) {
    WriteManualHtmlFile(g.c.output);
    WriteManualHtmlFile(g.c.index);
  }
  WriteManualText(&g.c, false, "%s", "[$E]");
  // The example list needs the finished manual text and still writes to the index window, so it
  // comes after all chapters and before the move, which disposes of that window.
  if (full && g.c.index != nullptr) {
    ExampleList(g);
    MoveIndexToFront(g);
  }
  // Has to follow every insertion: the example targets and the index text both shift the sections
  // behind them.
  RefreshSectionOffsets(g.c.output);
  // Only a complete manual is saved, so generating a single chapter or type cannot replace the
  // manual file.
  if (save && selector == nullptr) {
    CheckAndSave(g, compressed);
    return g.c.output;
  }
  TEAllowRedraw(g.c.output->te);
  PlaceElementsEditeurScript(g.c.output);
  TESetSelect(0, 0, g.c.output->te);
  if (g.c.output->dialog != nullptr) ShowWindow(reinterpret_cast<WindowPtr>(g.c.output->dialog));
  return g.c.output;
}
