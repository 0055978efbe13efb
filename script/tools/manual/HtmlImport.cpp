/*
 * Turns the bytes of HTML pages into manual text codes in the output window of a ManualContext.
 * ImportHtmlText pulls characters one at a time from GetOneCarHtml, which hands markup to ActOnTag
 * and may get a character back from it. Text gathers in the state's pending string until a tag or
 * a paragraph break flushes it, or until a link takes it as its label. ImportHtmlHelp reads the
 * summary page by itself, turns its indentation pictures into section levels and imports the
 * linked pages in their order.
 */
#include "script/tools/manual/HtmlImport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

#include "script/tools/ScriptWindows.h"
#include "script/tools/manual/ManualWriter.h"
#include "toolkit/encodings/IxelHtmlText.h"
#include "toolkit/errors/IxelErrors.h"

namespace {

// The most text that may wait for a flush; beyond it the import of the page stops with a report.
constexpr size_t kPendingMost = 4096;
// The longest tag accepted, and also the longest run of text ImportHtmlHelp collects between
// links.
constexpr size_t kTagMost = 1024;

// The reading position and the markup still open for one page. While link is set, pending holds
// the link's label and target the page it leads to; rowStart is the output length where the
// current table row began.
struct HtmlImportState {
  ManualContext* c = nullptr;
  const char* text = nullptr;
  size_t length = 0, pos = 0;
  int16_t tagDepth = 0;
  int32_t rowStart = 0;
  int16_t cells = 0;
  std::string page, target, pending;
  bool body = false, list = false, link = false, mark = false, failed = false;
  int16_t centre = 0, table = 0;
};

int32_t OutputLength(const HtmlImportState& s) {
  return s.c->output != nullptr && s.c->output->te != nullptr ? (*s.c->output->te)->length : 0;
}

// Writes the waiting text unless a link is open, whose label must stay until "/a" uses it. In a
// list the text gets a bullet first; two bytes or fewer get none, so that stray blanks between
// items make no empty bullets. Page text goes through "%s", so a percent sign in it is not read as
// a format.
void FlushPending(HtmlImportState& s) {
  if (s.list && s.pending.size() > 2 && !s.link) {
    WriteManualTextIndexed(s.c, s.mark, false, false, "%s", "\t[$.]");
    s.mark = false;
  }
  if (!s.link) {
    WriteManualTextIndexed(s.c, s.mark, false, false, "%s", s.pending.c_str());
    s.pending.clear();
  }
  s.mark = true;
}

bool TagIs(const std::string& tag, const char* name) { return strcasecmp(tag.c_str(), name) == 0; }
bool TagBegins(const std::string& tag, const char* prefix) {
  return strncasecmp(tag.c_str(), prefix, std::strlen(prefix)) == 0;
}

// The quoted value after a prefix such as `a href="`.
std::string QuotedAfter(const std::string& tag, size_t prefix) {
  const size_t close = tag.find('"', prefix);
  return tag.substr(prefix, close == std::string::npos ? std::string::npos : close - prefix);
}

// A tag's action; 0 when reading goes on, else the character it gives.
int ActOnTag(HtmlImportState& s, const std::string& tag) {
  ScriptWindowRecord* out = s.c->output;
  std::string name = tag.substr(0, tag.find_first_of(" \t\r\n"));
  // Takes "br/" as "br".
  if (!name.empty() && name.back() == '/') name.pop_back();
  const bool inTable = s.table > 0;
  if (TagIs(name, "b")) SetWindowStyle(out, -1, -1, 1);
  else if (TagIs(name, "/b") || TagIs(name, "/i")) SetWindowStyle(out, -1, -1, 0);
  else if (TagIs(name, "i")) SetWindowStyle(out, -1, -1, 2);
  else if (TagIs(name, "center")) ++s.centre;
  else if (TagIs(name, "/center")) --s.centre;
  else if (TagBegins(tag, "table")) ++s.table;
  else if (TagBegins(tag, "tr")) {
    if (inTable) {
      s.cells = 0;
      // GetOneCarHtml has flushed the body's earlier text by now, so this length is where the
      // row's own text will begin.
      s.rowStart = OutputLength(s);
    }
  } else if (TagBegins(tag, "td")) {
    ++s.cells;
  } else if (TagBegins(tag, "/td")) {
    if (inTable) return '|';
  } else if (TagBegins(tag, "/tr")) {
    if (inTable) {
      if (s.cells > 0) {
        char code[32];
        std::snprintf(code, sizeof code, "[$ANC%d,NL3]", s.cells);
        // The cell count is known only at the end of the row, so its code is inserted back at the
        // row's start: a row of three cells gets "[$ANC3,NL3]" in front of "a|b|c|".
        InsertManualBytesAt(out, s.rowStart, code, std::strlen(code));
      }
      return '\r';
    }
  } else if (TagBegins(tag, "/table")) {
    --s.table;
    return '\r';
  } else if (TagIs(name, "br") || TagIs(name, "li") || TagIs(name, "/li") || TagIs(name, "p")) {
    // Inside a table these tags give nothing, because a '\r' there would end the row.
    if (!inTable) return '\r';
  } else if (TagIs(name, "ul")) {
    s.list = true;
  } else if (TagIs(name, "/ul")) {
    s.list = false;
    return '\r';
  } else if (TagBegins(tag, "A NAME=\"")) {
    // The 8 is the length of the prefix with its opening quote, here and for the links below. The
    // match ignores case but wants exactly one blank and a double quote.
    const std::string anchor = QuotedAfter(tag, 8);
    if (strcasecmp(anchor.c_str(), "pagestart") == 0) s.body = true;
    else if (strcasecmp(anchor.c_str(), "pageend") == 0) s.body = false;
    else if (anchor.compare(0, 7, "idxauto") == 0) s.pending += "[$T" + s.page + ":" + anchor + "]";
  } else if (TagBegins(tag, "a href=\"")) {
    if (s.body) {
      s.target = HtmlLinkTarget(QuotedAfter(tag, 8));
      s.link = true;
    }
    s.pending.clear();
  } else if (TagIs(name, "/a")) {
    if (s.body && s.link) {
      s.link = false;
      // The label gathered since the opening tag and the target make the jump: "Files" linked to
      // "files.htm#top" gives "[$JFiles$files$]".
      WriteManualTextIndexed(s.c, false, false, false, "[$J%s$%s$]", s.pending.c_str(), s.target.c_str());
      s.pending.clear();
    }
  }
  return 0;
}

// The next character for the text after any markup before it; 0 at the end.
int GetOneCarHtml(HtmlImportState& s) {
  while (s.pos < s.length && !s.failed) {
    const unsigned char c = static_cast<unsigned char>(s.text[s.pos++]);
    if (c == 0) return 0;
    // A line end in the source counts as a blank, which leaves '\r' to mean a break made by a tag.
    if (c == '\r' || c == '\n') return ' ';
    if (c == 145 || c == 146) return '\'';
    if (c == 149) {
      // This code is longer than the single character that can be returned, so it goes straight
      // into pending.
      s.pending += "[$.]";
      continue;
    }
    if (c == '&') {
      if (s.tagDepth > 0) return '&';
      std::string name;
      while (s.pos < s.length && name.size() < 20 && s.text[s.pos] != ';') name.push_back(s.text[s.pos++]);
      if (s.pos < s.length && s.text[s.pos] == ';') ++s.pos;
      const unsigned char decoded = DecodeEntiteHTML(name.c_str());
      // A 0 must not be returned for an unknown entity, since the caller would take it for the end
      // of the page; the entity is dropped.
      if (decoded != 0 && decoded != '?') return decoded;
      continue;
    }
    if (c != '<') return c;
    std::string tag;
    s.tagDepth = 1;
    while (s.pos < s.length && s.text[s.pos] != '>' && tag.size() <= kTagMost) tag.push_back(s.text[s.pos++]);
    s.tagDepth = 0;
    // The loop stops one byte past the limit, which tells an over-long tag from one that just
    // fits. The bytes read are given up and a plain '<' is returned.
    if (tag.size() > kTagMost) {
      IxelCollapse("%s", "GetOneCarHtml : overflow en extraction de commande");
      return '<';
    }
    if (s.pos < s.length) ++s.pos;  // the '>'
    // Keeps the page's title out of its text.
    if (strcasecmp(tag.c_str(), "/title") == 0) s.pending.clear();
    // The flush comes before the action, so text ahead of a tag is written in the style and list
    // state that applied to it.
    if (!s.pending.empty() && s.body) FlushPending(s);
    const int given = ActOnTag(s, tag);
    if (given != 0) return given;
  }
  return 0;
}

std::string PageName(const char* fileName) {
  std::string name = fileName != nullptr ? fileName : "";
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

bool ReadHelpFile(const char* folder, const char* fileName, std::string* text) {
  // The bare name serves only as a test: null, names in another folder and names starting with a
  // dot give "" and are refused. The path below keeps the extension.
  const std::string base = HtmlLinkTarget(fileName != nullptr ? fileName : "");
  if (base.empty() || folder == nullptr) return false;
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  bool read = false;
  *text = ReadScriptFileText((path + fileName).c_str(), &read);
  return read;
}

}  // namespace

// "files.htm#top" gives "files"; "../files.htm", a full web address and a lone "#top" give "".
std::string HtmlLinkTarget(const std::string& href) {
  std::string name = href.substr(0, href.find_first_of("#?"));
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name[0] == '.')
    return "";
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

void ImportHtmlText(const char* fileName, const char* text, size_t length, ManualContext* c) {
  if (c == nullptr || c->output == nullptr || text == nullptr) return;
  HtmlImportState s;
  s.c = c;
  s.text = text;
  s.length = length;
  s.page = PageName(fileName);
  NextSection(c);
  SetHtmlImportStyle(c, false);
  WriteManualTextIndexed(c, false, false, false, "[$T%s]", s.page.c_str());
  // Text still pending when the loop ends is not written; the tag of the "pageend" anchor has
  // already flushed the body's last text.
  for (int ch; (ch = GetOneCarHtml(s)) != 0;) {
    s.pending.push_back(static_cast<char>(ch));
    if (s.pending.size() > kPendingMost) {
      IxelCollapse("%s", "Buff overflow");
      break;
    }
    if (ch == '\r') FlushPending(s);
  }
  WriteBreak(c, false);
  WriteManualText(c, false, "%s", "\r[$.B]\r");
}

bool ImportHtmlPage(const char* fileName, const char* helpFolder, ManualContext* c) {
  std::string text;
  if (!ReadHelpFile(helpFolder, fileName, &text)) return false;
  ImportHtmlText(fileName, text.data(), text.size(), c);
  return true;
}

bool ImportHtmlHelp(const char* helpFolder, ManualContext* c) {
  std::string text;
  if (c == nullptr || !ReadHelpFile(helpFolder, "summary.htm", &text)) return false;
  std::string collected, file;
  // Links and headings ahead of the "idxstart" anchor are passed over. The level, set to 1 or -1
  // by a picture, waits for the next heading and is then cleared, so one picture moves one
  // heading.
  bool started = false;
  int level = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch != '<') {
      if (collected.size() >= kTagMost) {
        IxelCollapse("%s", "Buff overflow");
        // Stops here but keeps the pages imported so far, and still returns true.
        return true;
      }
      if (ch == '\r' || ch == '\n') collected.push_back(' ');
      else if (ch == 145 || ch == 146) collected.push_back('\'');
      else if (ch == 149) collected += "[$.]";
      else collected.push_back(static_cast<char>(ch));
      continue;
    }
    const size_t close = text.find('>', i);
    if (close == std::string::npos) break;
    const std::string tag = text.substr(i + 1, close - i - 1);
    // The loop's own step then moves past the '>'.
    i = close;
    std::string trimmed = collected;
    while (!trimmed.empty() && static_cast<unsigned char>(trimmed.back()) <= ' ') trimmed.pop_back();
    while (!trimmed.empty() && static_cast<unsigned char>(trimmed.front()) <= ' ') trimmed.erase(0, 1);
    if (TagBegins(tag, "a NAME=\"idxstart\"")) {
      started = true;
      collected.clear();
    } else if (TagBegins(tag, "img SRC=\"../pictures/open.gif\"")) {
      level = 1;
    } else if (TagBegins(tag, "img SRC=\"../pictures/indentend.gif\"")) {
      level = -1;
    } else if (TagBegins(tag, "a href=\"")) {
      if (started && !trimmed.empty()) {
        // Text in front of a link is a chapter heading without a page. Leaving comes before it and
        // entering after it, so the links that follow lie one level below the chapter.
        if (level < 0) LeaveSubsection(c);
        WriteHeading(c, true, true, "%s", trimmed.c_str());
        if (level > 0) EnterSubsection(c);
        level = 0;
      }
      file = QuotedAfter(tag, 8);
      collected.clear();
    } else if (TagBegins(tag, "/a")) {
      if (!file.empty() && !trimmed.empty() && strcasecmp(file.c_str(), "printable.htm") != 0 && started) {
        AppendScriptLogLine(("Processing file " + file).c_str());
        // For a linked page the order is the other way round: an opening level already holds for
        // this page, and a closing one takes effect after it.
        if (level > 0) EnterSubsection(c);
        WriteHeading(c, true, true, "%s", trimmed.c_str());
        ImportHtmlPage(file.c_str(), helpFolder, c);
        if (level < 0) LeaveSubsection(c);
      }
      collected.clear();
      file.clear();
      level = 0;
    }
  }
  return true;
}
