/*
 * Builds an HTML page of downloadable scripts from catalogue entries, and on request a second list
 * page while archives are saved. WriteScriptArchivePage gathers both pages in memory, lets
 * EntryLines add one script at a time and writes the files at the end. Script details come from
 * directives in the script's own text, found by HeaderDirectiveValue under a name with a language
 * suffix. The same lookup feeds the functions that copy directives into the manual. Small helpers
 * keep menu items and their counts in step with the catalogue.
 */
#include "script/tools/manual/ScriptArchive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "script/tools/ScriptWindows.h"
#include "script/tools/manual/ManualWriter.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// Pairs of menu id and item count, searched in order; SetMenuItemCount keeps a single pair per
// menu.
struct MenuItemCounts {
  std::vector<std::pair<int16_t, int16_t>> pairs;
};
MenuItemCounts gMenuItemCounts;
void ResetMenuItemCounts() { gMenuItemCounts = MenuItemCounts{}; }
// The constant exists for its initialiser, which registers the reset while static objects are
// being set up.
const bool kMenuItemCountsReset = RegisterStateReset(StateLayer::kUpper, ResetMenuItemCounts);

// Opening lines shared by the script page and the list page.
const char* const kHead[] = {
    "<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">", "<html>", "<head>",
    "\t<meta name=\"GENERATOR\" content=\"Mozilla/4.5 [fr] (Macintosh; U; PPC) [Netscape]\">",
    "\t<title>VorScript Reference Manual</title>", "</head>", "<body bgcolor=\"#FFFFFF\">"};

// Lines end with a carriage return alone.
void Line(std::string* out, const std::string& text) { *out += text + "\r"; }

// Replaces what follows the last dot, so "clock.vop" with "vos" gives "clock.vos"; a name without
// a dot has the extension added.
std::string WithExtension(const std::string& name, const char* extension) {
  const size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + "." + extension;
}

// Colons and backslashes become spaces before the trimming, so "Tools:" ends up as "Tools" with no
// space left behind.
std::string CleanSection(std::string section) {
  std::replace(section.begin(), section.end(), ':', ' ');
  std::replace(section.begin(), section.end(), '\\', ' ');
  while (!section.empty() && section.back() == ' ') section.pop_back();
  while (!section.empty() && section.front() == ' ') section.erase(0, 1);
  return section;
}

bool WriteWhole(const std::string& path, const std::string& text) {
  FILE* f = OpenFileExact(path.c_str(), "w");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // The file is closed whether or not the write succeeded, and a failed close counts as failure
  // because buffered bytes may be written out only then.
  return std::fclose(f) == 0 && ok;
}

// Language chooses the introductory text and the image folder; the accented letters are written as
// entities, so they don't depend on the page's encoding.
void PageHead(std::string* page, bool english) {
  for (const char* h : kHead) Line(page, h);
  Line(page, "<table cellpadding=\"2\" cellspacing=\"2\" border=\"0\" style=\"text-align: left; width: 100%;\">");
  Line(page, "<tbody><tr><td style=\"width: 140px; text-align: center; vertical-align: middle;\">");
  Line(page, "<h2 style=\"text-align: left;\"><small><small><b><font face=\"Verdana\"><font color=\"#000000\"><font "
             "size=\"+1\"><small><small><img style=\"width: 128px; height: 128px;\" alt=\"\" "
             "src=\"../images/logos/vorscriptlogo.jpg\"><br>");
  Line(page, "</small></small></font></font></font></b></small></small></h2></td>");
  Line(page, "<td style=\"text-align: right; vertical-align: middle;\">");
  Line(page, "<h1 style=\"text-align: center;\"><b><font><font><b><font face=\"Arial,Helvetica\"><font "
             "size=\"+2\">VorScript Archive</font></font></b></font></font></b></h1></td>");
  Line(page, std::string("<td style=\"width: 140px; vertical-align: middle; text-align: center;\"><img style=\"width: "
                         "63px; height: 62px;\" alt=\"\" src=\"../") +
                 (english ? "en" : "fr") + "/images/free.jpg\"><br>");
  Line(page, "</td></tr></tbody></table>");
  Line(page, "<div style=\"text-align: left;\"><br></div></center>");
  if (english) {
    Line(page, "Here are the available scripts. Click a link to download them.<br>");
    Line(page, "You can also ask for an update directly from Tessaro (Scripts menu)<br>");
    Line(page, "All these scripts are free.<br><br>");
  } else {
    Line(page, "Voici la liste des scripts VorScript disponibles. Cliquez sur un lien pour t&eacute;l&eacute;charger "
               "le script correspondant.<br>");
    Line(page, "Vous pouvez &eacute;galement demander une mise &agrave; jour automatique des scripts depuis Tessaro "
               "(Menu Scripts)<br>");
    Line(page, "Tous ces scripts sont gratuits.<br><br>");
  }
}

// One entry's lines of the page; false when its script cannot be read.
bool EntryLines(const ScriptCatalogueEntry& e, const std::string& folder, int16_t language, bool list,
                SaveScriptArchiveProc saveArchive, std::string* lastSection, std::string* page, std::string* lines) {
  // Language 1 selects the English wording and others get the French one, while the directives
  // below are looked up in the entry's actual language.
  const bool english = language == 1;
  const std::string archive = WithExtension(e.fileName, "vxa");
  AppendScriptLogLine(("Processing : '" + e.fileName + "'").c_str());
  std::string scriptPath = e.folder;
  if (!scriptPath.empty() && scriptPath.back() != '/') scriptPath += '/';
  scriptPath += e.fileName;
  bool read = false;
  std::string text = ReadScriptFileText(scriptPath.c_str(), &read);
  if (!read) {
    AppendScriptLogLine(("ERROR : Can't open file '" + e.fileName + "'").c_str());
    return false;
  }
  // When the script starts with byte 27, its directives are read from the file of the same name
  // with the extension "inf" instead.
  if (!text.empty() && text[0] == 27) text = ReadScriptFileText(WithExtension(scriptPath, "inf").c_str(), &read);
  // A section heading appears when the section differs from the previous entry's, so the entries
  // should arrive grouped by section, as CompareCatalogueEntries orders them. An unreadable script
  // has already left above and doesn't use up its section's heading.
  if (e.section != *lastSection) {
    *page += "<p><font face=\"Arial,Helvetica\"><font size=+1><b)>Section : " + HtmlEscaped(CleanSection(e.section)) +
             "</font></b></font><br>";
    *lastSection = e.section;
  }
  const std::string archivePath = folder + archive;
  // The archive is saved just when a list is wanted, and the list line is added only if saving
  // succeeded. A "vop" script is listed under its "vos" name, with the version as its raw integer.
  if (list && saveArchive != nullptr && saveArchive(scriptPath.c_str(), archivePath.c_str())) {
    const std::string listed = HasFileExtension(e.fileName.c_str(), "vop") ? WithExtension(e.fileName, "vos") : e.fileName;
    *lines += "$:" + listed + "|" + std::to_string(e.version) + "|<br>\r";
  }
  // The size is read from whatever archive now lies in the folder, so a page made without saving
  // can still show it. With no file it is 0, and the division rounds down: 1500 bytes show as 1
  // Kb.
  const int32_t size = FileExists(archivePath.c_str()) ? GetFileSizeByPath(archivePath.c_str()) : 0;
  char directive[64];
  AppendLanguageSuffix("--NAME", language, directive, sizeof directive);
  std::string name = HeaderDirectiveValue(text, directive);
  // A script without a name directive for this language is shown under its catalogue name.
  if (name.empty()) name = e.displayName;
  char head[1400];
  // The archive name is percent-encoded for the link while the title is escaped for HTML. The
  // temporary strings behind these pointers live until the call is over.
  std::snprintf(head, sizeof head, "<p><font face=\"Arial,Helvetica\"><font size=-1>Script <a href=\"%s\">%s</a> "
                "(Version %s %s : %ld Kb)", UrlEncoded(archive).c_str(), HtmlEscaped(name).c_str(),
                ScriptVersionText(e.version).c_str(), english ? "Size" : "Taille", static_cast<long>(size / 1024));
  *page += head;
  // The platform words are searched for anywhere in the text, not just in a directive.
  if (text.find("MAC_ONLY") != std::string::npos) *page += " (Mac OS)";
  if (text.find("PC_ONLY") != std::string::npos) *page += " (Windows)";
  Line(page, "</font></font><br>");
  *page += "<blockquote>";
  AppendLanguageSuffix("--CREATOR", language, directive, sizeof directive);
  const std::string creator = HeaderDirectiveValue(text, directive);
  if (!creator.empty())
    *page += "<p><font face=\"Arial,Helvetica\"><font size=-1><i>" + std::string(english ? "Author" : "Auteur") +
             "</i>: " + HtmlEscaped(creator) + "<br></font></font>";
  AppendLanguageSuffix("--ABSTRACT", language, directive, sizeof directive);
  const std::string abstract = HeaderDirectiveValue(text, directive);
  if (!abstract.empty())
    *page += "<p><font face=\"Arial,Helvetica\"><font size=-1><i>" +
             std::string(english ? "Short description" : "Description courte") + "</i> : " + HtmlEscaped(abstract) +
             "<br></font></font>";
  *page += "</blockquote>";
  return true;
}

// Writes the values of all occurrences of a directive, one per line, with the label once before
// the first value that isn't empty. The result tells whether anything was written; if not, the
// label is left out too. The pattern should include the closing colon, as values are read from
// right behind it.
bool WriteDirective(ManualContext* c, const char* scriptText, const char* label, const char* pattern, bool breakAfter) {
  if (c == nullptr || scriptText == nullptr || pattern == nullptr || pattern[0] == 0) return false;
  const std::string text = scriptText;
  bool written = false;
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1)) {
    // Cutting the text at the match makes the lookup find this occurrence rather than the first
    // one.
    const std::string value = HeaderDirectiveValue(text.substr(at), pattern);
    if (value.empty()) continue;
    if (!written) {
      // Label and value set their own styles, so the manual is left in the body style once
      // something has been written.
      SetManualStyle(c, kManualBodyFont, HeadingSize(4), 1);
      WriteManualTextIndexed(c, true, false, true, "%s ", label != nullptr ? label : "");
      if (breakAfter) WriteBreak(c, false);
      written = true;
    }
    SetManualStyle(c, kManualBodyFont, 14, 0);
    WriteManualTextIndexed(c, true, false, true, "%s", value.c_str());
    WriteBreak(c, false);
  }
  return written;
}

}  // namespace

// Works character by character into a new string, so the ampersands that it adds are not escaped a
// second time.
std::string HtmlEscaped(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    switch (ch) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(ch);
    }
  }
  return out;
}

// Keeps ASCII letters, digits and four punctuation marks, and writes other bytes as a percent sign
// with two hex digits: a space becomes %20. Slashes are encoded too, so it suits a single file
// name and not a path.
std::string UrlEncoded(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // Through a signed char, bytes from 128 up would be negative and index outside the hex table.
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out.push_back(ch);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Splits the number into two-digit groups from the right: 20514 gives 20514 / 10000 = 2, then 205
// % 100 = 5, then 14, so "2.5.14".
std::string ScriptVersionText(int32_t version) {
  char text[48];
  std::snprintf(text, sizeof text, "%d.%d.%d", version / 10000, version / 100 % 100, version % 100);
  return text;
}

// Forms the directive's full name with its colon: "--NAME" gives "--NAME-DE:" for language 3 and
// plain "--NAME:" for language 1 or a number outside the table. A null directive counts as empty.
void AppendLanguageSuffix(const char* directive, int16_t language, char* out, size_t size) {
  static const char* const kSuffixes[] = {"-FR", "", "-IT", "-DE", "-SP", "-JP", "-PT", "-NL", "-AR"};
  const char* suffix = language >= 0 && language <= 8 ? kSuffixes[language] : "";
  std::snprintf(out, size, "%s%s:", directive != nullptr ? directive : "", suffix);
}

// Returns what follows the first occurrence on its line, without leading blanks and at most 254
// bytes long. The colon in the directive matters: "--NAME:" doesn't match "--NAME-DE:". A
// directive that is absent, or present with no value, gives an empty string.
std::string HeaderDirectiveValue(const std::string& text, const std::string& directive) {
  const size_t at = text.find(directive);
  if (at == std::string::npos || directive.empty()) return "";
  size_t p = at + directive.size();
  while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
  size_t e = p;
  while (e < text.size() && text[e] != '\r' && text[e] != '\n' && e - p < 254) ++e;
  return text.substr(p, e - p);
}

// Deletes the entry's menu item and lowers the numbers of the later items in that menu: after
// removing item 4, item 5 is 4. The entry itself stays in the vector with its old number, so
// dropping it is left to the caller.
void RemoveCatalogueMenuItem(std::vector<ScriptCatalogueEntry>* entries, size_t n) {
  if (entries == nullptr || n >= entries->size()) return;
  const ScriptCatalogueEntry removed = (*entries)[n];
  if (MenuRef menu = GetMenuHandle(removed.menuId); menu != nullptr && removed.item > 0)
    DeleteMenuItem(menu, removed.item);
  for (size_t i = 0; i < entries->size(); ++i) {
    ScriptCatalogueEntry& e = (*entries)[i];
    if (i != n && e.menuId == removed.menuId && e.item > removed.item) --e.item;
  }
}

void SetMenuItemCount(int16_t menuId, int16_t count) {
  for (auto& p : gMenuItemCounts.pairs)
    if (p.first == menuId) {
      p.second = count;
      return;
    }
  gMenuItemCounts.pairs.emplace_back(menuId, count);
}

// A menu whose count was never set reports 0.
int16_t MenuItemCount(int16_t menuId) {
  for (const auto& p : gMenuItemCounts.pairs)
    if (p.first == menuId) return p.second;
  return 0;
}

// Orders by section, then by display name, ignoring case. Entries equal in both give false either
// way round, as std::sort requires of a comparison.
bool CompareCatalogueEntries(const ScriptCatalogueEntry& a, const ScriptCatalogueEntry& b) {
  const int bySection = strcasecmp(a.section.c_str(), b.section.c_str());
  if (bySection != 0) return bySection < 0;
  return strcasecmp(a.displayName.c_str(), b.displayName.c_str()) < 0;
}

bool WriteHeaderDirective(ManualContext* c, const char* scriptText, const char* label, const char* pattern,
                          bool breakAfterLabel) {
  return WriteDirective(c, scriptText, label, pattern, breakAfterLabel);
}

bool WriteHeaderDirectiveInline(ManualContext* c, const char* scriptText, const char* label, const char* pattern) {
  return WriteDirective(c, scriptText, label, pattern, false);
}

bool WriteScriptArchivePage(const std::vector<ScriptCatalogueEntry>& entries, const char* folder, const char* listFile,
                            int16_t language, const char* pageFile, SaveScriptArchiveProc saveArchive) {
  if (folder == nullptr || pageFile == nullptr) return false;
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  const bool english = language == 1;
  std::string page, list;
  if (listFile != nullptr)
    for (const char* h : kHead) Line(&list, h);
  PageHead(&page, english);
  // No section is expected to equal this start value, so the first entry gets a heading even if
  // its section is empty.
  std::string lastSection = "\x01";
  for (const ScriptCatalogueEntry& e : entries) {
    // Entries with negative validity, hidden ones and those without a file name are left out.
    if (e.validity < 0 || e.hidden || e.fileName.empty()) continue;
    // The result is not used: a script that can't be read is missing from the page, and the
    // remaining ones still go in.
    EntryLines(e, base, language, listFile != nullptr, saveArchive, &lastSection, &page, &list);
  }
  const char* lang = english ? "en" : "fr";
  char nav[512];
  std::snprintf(nav, sizeof nav, "<div style=\"text-align: center;\"><a href=\"../%s/index.htm\">%s</a> &gt; <a "
                "href=\"../%s/resources/index.htm\">%s</a> &gt; Vorscript Archive<br></div>", lang,
                english ? "Home" : "Accueil", lang, english ? "Resources" : "Ressources");
  Line(&page, nav);
  Line(&page, "</body>");
  Line(&page, "</html>");
  // The page is written first, and the list is still attempted if that fails; the result is true
  // only when the requested files were all written.
  bool ok = WriteWhole(base + pageFile, page);
  if (listFile != nullptr) {
    // This line marks the end of the script entries in the list.
    Line(&list, "$FIN:<br>");
    Line(&list, "</body>");
    Line(&list, "</html>");
    ok = WriteWhole(base + listFile, list) && ok;
  }
  return ok;
}
