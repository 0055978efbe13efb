/*
 * Cuts a file of marked pages into separate HTML files, or hands its pages out one at a time.
 * ReadPage is the step both uses share: from the current file position it takes the next page,
 * splits off name and title, and decodes the body when it is escaped. BuildManualPages turns a
 * summary page into a tree of entries held in one vector, then pours each other page into a newly
 * read template with a menu and header drawn from that tree. The tree in force is the last summary
 * read, so a summary has to come before the pages that need its menu.
 */
#include "formats/manual/ManualPages.h"

#include <cstring>
#include <strings.h>
#include <vector>

#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr char kPageStart[] = "<!--|";
constexpr char kPageEnd[] = "<!--ENDPAGE-->";
constexpr char kPlainPrefix[] = "STARTPAGE|";
// One byte of the buffer is kept for the closing zero.
constexpr size_t kManualTextChars = kManualTextSize - 1;
// Relative to the written page, so browsers look for the pictures in a folder beside the one that
// holds the pages.
constexpr char kPictures[] = "../pictures/";

// A node of the summary's tree. The links are indices into ManualSummary::entries, with -1 for
// none; pointers would be left dangling when the vector grows.
struct ManualEntry {
  std::string title, link;
  bool star = false, isNew = false, english = false, branch = false;
  int digit = 0;
  int parent = -1, firstChild = -1, lastChild = -1, next = -1, previous = -1;
};

struct ManualSummary {
  std::string title, comment, previousLabel, nextLabel, footer;
  std::string extra[9];
  std::vector<ManualEntry> entries;
  int firstTop = -1, lastTop = -1;
  std::vector<int> order;  // the linked entries in the summary's order
};

// Reads up to and including the marker, or to the end of the file; the text keeps it.
bool ReadUpTo(FILE* f, const char* marker, std::string* text) {
  // The tail of the text is compared after every character, so a marker is found even after a
  // false start, as in "<<!--|".
  const size_t n = std::strlen(marker);
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    text->push_back(static_cast<char>(c));
    if (text->size() >= n && text->compare(text->size() - n, n, marker) == 0) return true;
  }
  return false;
}

// The next '|'-ended field from at (at most 254 characters kept); at moves past the '|'.
std::string TakeField(const std::string& text, size_t* at) {
  size_t bar = text.find('|', *at);
  // Without a bar the field is the rest of the text and at stops at its end, where a further call
  // gives an empty field.
  if (bar == std::string::npos) bar = text.size();
  std::string field = text.substr(*at, bar - *at);
  // The cut comes after the bar is found, so an overlong field loses its end but the next one
  // still starts in the right place.
  if (field.size() > kManualTextChars) field.resize(kManualTextChars);
  *at = bar < text.size() ? bar + 1 : bar;
  return field;
}

void CopyText(char* out, const std::string& text) {
  if (out == nullptr) return;
  const size_t n = text.size() < kManualTextChars ? text.size() : kManualTextChars;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

// One page of the file: false at its end (or for an empty page).
bool ReadPage(FILE* f, std::string* title, std::string* name, std::string* body) {
  std::string skipped;
  if (!ReadUpTo(f, kPageStart, &skipped)) return false;
  std::string page;
  // A last page without its end marker keeps all that was read, so the tail is cut off only when
  // the marker was found.
  if (ReadUpTo(f, kPageEnd, &page)) page.resize(page.size() - std::strlen(kPageEnd));
  if (page.empty()) return false;
  const bool plain = page.compare(0, std::strlen(kPlainPrefix), kPlainPrefix) == 0;
  // For "STARTPAGE|a.htm|Intro|-->Hello", at goes from 10 to 16 after the name, to 22 after the
  // title and to 25 after the "-->", which leaves "Hello" as the body.
  size_t at = plain ? std::strlen(kPlainPrefix) : 0;
  *name = TakeField(page, &at);
  *title = TakeField(page, &at);
  at = at + 3 < page.size() ? at + 3 : page.size();  // the "-->" that closes the opening comment
  *body = plain ? page.substr(at) : DecodeManualBody(std::string_view(page).substr(at));
  return true;
}

// Cuts spaces and control bytes from both ends. The casts to unsigned keep bytes from 0x80 up,
// such as accented letters, from counting as negative and being cut too.
std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) < '!') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) < '!') --b;
  return s.substr(a, b - a);
}

// Sets the flag on the entry and all its ancestors, so that a closed branch also shows the mark of
// an entry hidden inside it.
void MarkUpward(ManualSummary* s, int index, bool ManualEntry::*flag) {
  for (int i = index; i >= 0; i = s->entries[i].parent) s->entries[i].*flag = true;
}

// The title of an entry line with its parenthesised options taken out.
void ParseEntryText(ManualSummary* s, int index, const std::string& text) {
  // The reference holds because nothing is added to the entries while the line is parsed.
  ManualEntry& e = s->entries[index];
  std::string title;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '(') {
      title.push_back(text[i]);
      continue;
    }
    const size_t close = text.find(')', i + 1);
    // An unclosed parenthesis ends the title: the rest of the line is dropped.
    if (close == std::string::npos) break;
    const std::string option = text.substr(i + 1, close - i - 1);
    if (option.size() >= 2 && (option[0] == 'L' || option[0] == 'l') && option[1] == '=') {
      // "(L=intro.htm)" gives the link "intro.htm".
      e.link = option.substr(2, kManualTextChars);
    } else if (option == "!") {
      MarkUpward(s, index, &ManualEntry::isNew);
    } else if (option == "e") {
      MarkUpward(s, index, &ManualEntry::english);
    } else if (option.size() == 1 && option[0] >= '1' && option[0] <= '9') {
      e.digit = option[0] - '0';
    }
    // Jumps to the closing parenthesis, so an unknown option also disappears from the title.
    i = close;
  }
  s->entries[index].title = Trim(title);
}

// Takes a '$' line. The keys match in any letter case and the value is kept as written:
// "$Next=More" sets nextLabel to "More". Lines that match no key are ignored.
void ParseSetting(ManualSummary* s, const std::string& line) {
  const std::string text = line.substr(1);
  struct Key {
    const char* key;
    std::string* value;
  } keys[] = {{"title=", &s->title}, {"comment=", &s->comment}, {"prev=", &s->previousLabel},
              {"next=", &s->nextLabel}, {"footer=", &s->footer}};
  for (const Key& k : keys)
    if (strncasecmp(text.c_str(), k.key, std::strlen(k.key)) == 0) {
      *k.value = text.substr(std::strlen(k.key));
      return;
    }
  // "$1=" to "$9=" fill extra[0] to extra[8].
  if (text.size() >= 2 && text[0] >= '1' && text[0] <= '9' && text[1] == '=') s->extra[text[0] - '1'] = text.substr(2);
}

// Appends an entry as the last child of parent, or at the top level when parent is -1. The text is
// taken by value because its prefixes are cut off here.
void AddEntry(ManualSummary* s, int parent, std::string text) {
  ManualEntry e;
  e.parent = parent;
  if (!text.empty() && text[0] == '+') {
    e.branch = true;
    text.erase(0, 1);
  }
  // Tested after '+', so "+*Title" sets both flags while "*+Title" keeps its '+' in the title.
  if (!text.empty() && text[0] == '*') {
    e.star = true;
    text.erase(0, 1);
  }
  const int index = static_cast<int>(s->entries.size());
  // The current last sibling has to be read before the new entry takes its place in lastChild or
  // lastTop.
  const int last = parent >= 0 ? s->entries[parent].lastChild : s->lastTop;
  e.previous = last;
  s->entries.push_back(e);
  if (last >= 0) s->entries[last].next = index;
  else if (parent >= 0) s->entries[parent].firstChild = index;
  else s->firstTop = index;
  (parent >= 0 ? s->entries[parent].lastChild : s->lastTop) = index;
  ParseEntryText(s, index, text);
  // The link is known only after the text is parsed. Entries without one stay in the menu but take
  // no part in the previous and next order.
  if (!s->entries[index].link.empty()) s->order.push_back(index);
}

// Builds the tree line by line, with parent as the branch now open. The lines "A", "+B", "C", "-",
// "D" give A, B and D at the top level and C inside B.
ManualSummary ParseSummary(const std::string& text) {
  ManualSummary s;
  int parent = -1;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = at;
    while (end < text.size() && text[end] != 0 && text[end] != '\n' && text[end] != '\r') ++end;
    std::string line = Trim(text.substr(at, end - at));
    if (line.size() > kManualTextChars) line.resize(kManualTextChars);
    at = end + 1;
    // Also drops the empty line found between the two characters of a "\r\n" ending.
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '$') {
      ParseSetting(&s, line);
    } else if (line[0] == '-') {
      // A '-' line closes the current branch; at the top level it does nothing.
      if (parent >= 0) parent = s.entries[parent].parent;
    } else {
      AddEntry(&s, parent, line);
      if (s.entries.back().branch) parent = static_cast<int>(s.entries.size()) - 1;
    }
  }
  return s;
}

bool IsPage(const std::string& link, const std::string& page) {
  // Compares only the start of the link, so "a.htm#part" counts as the page "a.htm". An empty page
  // name would match every link, hence the first test.
  return !page.empty() && link.compare(0, page.size(), page) == 0;
}

bool HoldsPage(const ManualSummary& s, int branch, const std::string& page) {
  // Searches the whole subtree, but not the link of the branch itself.
  for (int c = s.entries[branch].firstChild; c >= 0; c = s.entries[c].next)
    if (IsPage(s.entries[c].link, page) || HoldsPage(s, c, page)) return true;
  return false;
}

// The first page inside a branch: a linked child, else down the first children.
std::string FirstPageInside(const ManualSummary& s, int branch) {
  // The inner loop looks through all siblings of a level before the outer one goes down, so a
  // linked entry near the top wins over a deeper one.
  for (int level = s.entries[branch].firstChild; level >= 0; level = s.entries[level].firstChild)
    for (int c = level; c >= 0; c = s.entries[c].next)
      if (!s.entries[c].link.empty()) return s.entries[c].link;
  return "";
}

// The nearest page before the entry: previous siblings, then the parent, upward.
std::string PageBefore(const ManualSummary& s, int index) {
  for (int at = index; at >= 0; at = s.entries[at].parent) {
    for (int p = s.entries[at].previous; p >= 0; p = s.entries[p].previous)
      if (!s.entries[p].link.empty()) return s.entries[p].link;
    const int parent = s.entries[at].parent;
    if (parent >= 0 && !s.entries[parent].link.empty()) return s.entries[parent].link;
  }
  return "";
}

std::string Image(const char* name) { return std::string("<img border='0' align='texttop' src='") + kPictures + name + "'>"; }

std::string PageLink(const std::string& link, const std::string& title) {
  return "<a style='font-size:11px;' href='" + link + "'" + (link == "printable.htm" ? " target='_blank'" : "") + ">" +
         title + "</a>";
}

void AppendMenuLines(const ManualSummary& s, int first, int depth, const std::string& page, std::string* menu) {
  for (int i = first; i >= 0; i = s.entries[i].next) {
    const ManualEntry& e = s.entries[i];
    // Depth 1 gets one picture, depth 3 two "indentplus.gif" and then its own. The last sibling
    // gets the end piece.
    for (int k = 1; k < depth; ++k) *menu += Image("indentplus.gif");
    if (depth > 0) *menu += Image(e.next >= 0 ? "indent.gif" : "indentend.gif");
    // A branch is open when the current page lies inside it. Its icon then links to a page before
    // the branch, while a closed one links to the first page inside.
    const bool open = e.branch && HoldsPage(s, i, page);
    if (e.branch)
      *menu += "<a href='" + (open ? PageBefore(s, i) : FirstPageInside(s, i)) + "'>" +
               Image(open ? "open.gif" : "closed.gif") + "</a>";
    *menu += " ";
    if (!e.link.empty() && IsPage(e.link, page))
      *menu += "<span style='font-size:11px; font-weight:600; color:#800;'>" + e.title + "</span>";
    else if (!e.link.empty())
      *menu += PageLink(e.link, e.title);
    else if (open)
      *menu += "<span style='font-size:11px; color='#800000'><b>" + e.title + "</b></span>";
    else if (e.branch)
      *menu += PageLink(FirstPageInside(s, i), e.title);
    else
      *menu += e.title;
    if (e.english) *menu += " " + Image("littlenglish.gif");
    if (e.isNew) *menu += " " + Image("littlenew.gif");
    *menu += "\n<br>";
    // Only open branches are gone into, so each page shows just the path to itself unfolded.
    if (open) AppendMenuLines(s, e.firstChild, depth + 1, page, menu);
  }
}

void ReplaceFirst(std::string* text, const std::string& what, const std::string& with) {
  const size_t at = text->find(what);
  if (at != std::string::npos) text->replace(at, what.size(), with);
}

std::string BuildMenu(const ManualSummary& s, const std::string& page) {
  std::string menu = "<br>";
  AppendMenuLines(s, s.firstTop, 0, page, &menu);
  menu += "<br><hr><center><span style='font-size:11px; color:#777'>" + s.comment + "</span></center><hr>";
  // Titles have lost their '(' by now, so these marks can come only from the comment. They turn
  // its first "(!)" and "(e)" into the icons used in the menu.
  ReplaceFirst(&menu, "(!)", Image("littlenew.gif"));
  ReplaceFirst(&menu, "(e)", Image("littlenglish.gif"));
  return menu;
}

std::string BuildHeader(const ManualSummary& s, const std::string& page) {
  // Stays -1 for a page that is not in the summary, which then gets neither link. When several
  // entries lead to the page, the first in order counts.
  int place = -1;
  for (size_t i = 0; i < s.order.size() && place < 0; ++i)
    if (IsPage(s.entries[s.order[i]].link, page)) place = static_cast<int>(i);
  std::string h = "<table cellspacing='0' cellpadding='0' border='0' width=608><tr><td width='30%%' align='left'>";
  if (place > 0)
    h += "<a href='" + s.entries[s.order[place - 1]].link + "'>" + Image("previous.gif") + "&nbsp;" + s.previousLabel +
         "</a>&nbsp;&nbsp;&nbsp;&nbsp;";
  h += "</td><td width='40%%' align='center'><span style='font-size:20px;font-weight:600;color:#777;'>" + s.title +
       "</span></td><td width='30%%' align='right'>";
  if (place >= 0 && place + 1 < static_cast<int>(s.order.size())) {
    const std::string& next = s.entries[s.order[place + 1]].link;
    // The printable file is not offered as a next page.
    if (next != "printable.htm")
      h += "&nbsp;&nbsp;&nbsp;&nbsp;<a href='" + next + "'>" + s.nextLabel + "&nbsp;" + Image("next.gif") + "</a>";
  }
  return h + "</td></tr></table>";
}

bool ReadWholeFile(const std::string& path, std::string* text) {
  FILE* f = OpenFileExact(path.c_str(), "rb");
  if (f == nullptr) return false;
  char chunk[16384];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text->append(chunk, n);
  std::fclose(f);
  return true;
}

// A page's name is used as an output name only when it names a file of the folder itself.
bool PlainFileName(const std::string& name) {
  return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

// "a/b.htm" gives "a"; a path without a slash gives ".".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

// Works byte by byte: "|b", tab, "Hi|/b", tab becomes "<b>Hi</b>", and "a-%b" becomes "a--b".
std::string DecodeManualBody(std::string_view escaped) {
  std::string out;
  out.reserve(escaped.size());
  for (size_t i = 0; i < escaped.size(); ++i) {
    // Needed for the 0xA7 test, which a negative plain char would never meet.
    const unsigned char c = static_cast<unsigned char>(escaped[i]);
    if (c == '\t') {
      out.push_back('>');
    } else if (c == '|') {
      out.push_back('<');
    } else if (c == 0xA7) {
      out.push_back('|');
    } else if (c == '%' && i > 0 && escaped[i - 1] == '-') {
      out.push_back('-');
    } else if (c == '<') {
      // Together with the loop's own step this drops four characters, the length of "<!--".
      i += 3;
    } else if (c == '>') {
      // Of a "-->" the two dashes are already written when the '>' comes, so they are taken back.
      out.resize(out.size() >= 2 ? out.size() - 2 : 0);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

char* ReadManualPage(FILE* file, char* title, char* name) {
  // Cleared first, so the end of the file leaves both texts empty.
  if (title != nullptr) title[0] = 0;
  if (name != nullptr) name[0] = 0;
  std::string pageTitle, pageName, body;
  if (file == nullptr || !ReadPage(file, &pageTitle, &pageName, &body)) return nullptr;
  CopyText(title, pageTitle);
  CopyText(name, pageName);
  // The block has one byte more than the body for the closing zero.
  char* out = IxelNewPtr(static_cast<int32_t>(body.size() + 1), FourCC("pimp"));
  if (out == nullptr) return nullptr;
  std::memcpy(out, body.data(), body.size());
  out[body.size()] = 0;
  return out;
}

int32_t BuildManualPages(const char* path) {
  FILE* f = path != nullptr ? OpenFileExact(path, "rb") : nullptr;
  if (f == nullptr) return 0;
  const std::string folder = FolderOf(path);
  const std::string templatePath = FolderOf(folder) + "/templates/template.htm";
  ManualSummary summary;
  std::string title, name, body;
  while (ReadPage(f, &title, &name, &body)) {
    if (name == "summary.txt") {
      summary = ParseSummary(body);
      continue;
    }
    // The pages file itself is never overwritten while it is read.
    if (!PlainFileName(name) || name == std::string(path).substr(folder.size() + 1)) {
      std::fprintf(stderr, "manual page '%s' skipped: not a plain file name\n", name.c_str());
      continue;
    }
    std::string page;
    // Read again for each page because the replacements below use up its markers. A template that
    // cannot be read skips the page, and the result is still 1.
    if (!ReadWholeFile(templatePath, &page)) continue;
    // Each search starts at the top of the text, including what was already poured in. With the
    // body after menu, header and title, a marker for one of these quoted in the body stays as it
    // is.
    ReplaceFirst(&page, "$$MENU$$", BuildMenu(summary, name));
    ReplaceFirst(&page, "$$HEADER$$", BuildHeader(summary, name));
    ReplaceFirst(&page, "$$TITLE$$", title);
    ReplaceFirst(&page, "$$CONTENT$$", body);
    ReplaceFirst(&page, "$$FOOTER$$", summary.footer);
    FILE* out = OpenFileExact((folder + "/" + name).c_str(), "wb");
    if (out == nullptr) continue;
    std::fwrite(page.data(), 1, page.size(), out);
    std::fclose(out);
  }
  std::fclose(f);
  return 1;
}
