// The manual's pages cut from printable.htm into the template: the menu, the links of the
// reading order, the decoding of escaped pages, the names used for files, and the build's
// own manual read back by xmllint.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/manual/ManualPages.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

namespace fs = std::filesystem;

// F/lang/printable.htm with F/templates/template.htm.
struct Manual {
  testsupport::TempFolder root;
  std::string lang, pages;
  // The template goes into the folder beside lang, where the build looks for it. The default one
  // puts brackets round each of the five placeholders, so a test can compare a whole page and see
  // where each part ends.
  explicit Manual(const std::string& text, const std::string& templ = "[$$MENU$$][$$HEADER$$][$$TITLE$$][$$CONTENT$$][$$FOOTER$$]") {
    lang = root.MakeFolder("lang");
    root.MakeFolder("templates");
    testsupport::WriteFileText(root.File("templates/template.htm"), templ);
    pages = lang + "/printable.htm";
    testsupport::WriteFileText(pages, text);
  }
  std::string Page(const std::string& name) const { return testsupport::ReadFileText(lang + "/" + name); }
  bool Has(const std::string& name) const { return fs::exists(lang + "/" + name); }
};

// A page whose body is taken as it stands, with no decoding. The newline comes after the end
// marker, so it belongs to no page.
std::string Plain(const std::string& name, const std::string& title, const std::string& body) {
  return "<!--|STARTPAGE|" + name + "|" + title + "|-->" + body + "<!--ENDPAGE-->\n";
}

// The menu sits inside an HTML comment, as escaped bodies do. The closing marker follows the lines
// directly, so the last line must bring its own newline.
std::string Summary(const std::string& lines) { return "<!--|summary.txt|Summary|--><!--\n" + lines + "--><!--ENDPAGE-->\n"; }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ManualPages, EscapedBodiesDecode) {
  // In escaped text a bar stands for the opening angle bracket, a tab for the closing one, the
  // byte A7 for a real bar and "-%" for a double dash. Comment markers vanish, even cut ones,
  // while a percent sign with no dash before it stays. The hex escape in the third case ends at y
  // because y is no hex digit; a letter from a to f there would be read as part of it.
  const struct {
    std::string escaped, plain;
  } cases[] = {
      {"|b\tbold|/b\t", "<b>bold</b>"},
      {"a -% b", "a -- b"},
      {"x\xA7y", "x|y"},
      {"<!--hidden-->", "hidden"},
      {"50% off", "50% off"},
      {"<!", ""},
      {"->", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeManualBody(c.escaped), c.plain) << c.escaped;
}

// The plus line opens a branch under Chapter and the lone dash closes it, so Child is inside and
// Last is back at the top level.
TEST(ManualPages, TheBranchOpensOnlyOnItsChildsPage) {
  Manual m(Summary("$title=Guide\n$comment=(!) new\n+Chapter (L=one.htm)\nChild (L=two.htm) (!)\n-\nLast (L=three.htm)\n") +
           Plain("one.htm", "One", "first") + Plain("two.htm", "Two", "second") + Plain("three.htm", "Three", "third"));
  ASSERT_EQ(BuildManualPages(m.pages.c_str()), 1);
  // The summary is used up as the menu and is not written out as a page.
  EXPECT_FALSE(m.Has("summary.txt"));
  const std::string two = m.Page("two.htm");
  EXPECT_TRUE(Contains(two, "<a href=''><img border='0' align='texttop' src='../pictures/open.gif'></a> "
                            "<a style='font-size:11px;' href='one.htm'>Chapter</a>"))
      << two;
  // The current page's own entry is bold text, not a link.
  EXPECT_TRUE(Contains(two, "<span style='font-size:11px; font-weight:600; color:#800;'>Child</span>")) << two;
  EXPECT_TRUE(Contains(two, "src='../pictures/indentend.gif'")) << two;
  // one.htm is the chapter's own page, yet it shows the branch closed just as three.htm does:
  // being the parent does not open it. The closed picture links to two.htm, the first child, so
  // following it opens the branch.
  for (const char* other : {"one.htm", "three.htm"}) {
    const std::string page = m.Page(other);
    SCOPED_TRACE(other);
    EXPECT_TRUE(Contains(page, "<a href='two.htm'><img border='0' align='texttop' src='../pictures/closed.gif'></a>")) << page;
    EXPECT_FALSE(Contains(page, "Child")) << page;
  }
  // The marker of the comment explains the new pages' image.
  EXPECT_TRUE(Contains(two, "<span style='font-size:11px; color:#777'><img border='0' align='texttop' "
                            "src='../pictures/littlenew.gif'> new</span>"))
      << two;
}

// The template names the content twice to show that only the first placeholder is filled; the
// second stays as text.
TEST(ManualPages, HeaderLinksFollowTheReadingOrder) {
  Manual m(Summary("$title=Guide\n$prev=Back\n$next=On\n$footer=End of page\nA (L=a.htm)\nB (L=b.htm)\nC (L=c.htm)\n"
                   "Print (L=printable.htm)\n") +
               Plain("a.htm", "A", "aaa") + Plain("b.htm", "B", "bbb") + Plain("c.htm", "C", "ccc"),
           "<p>$$CONTENT$$</p><p>$$CONTENT$$</p>$$HEADER$$|$$FOOTER$$|$$TITLE$$");
  ASSERT_EQ(BuildManualPages(m.pages.c_str()), 1);
  const std::string a = m.Page("a.htm"), b = m.Page("b.htm"), c = m.Page("c.htm");
  // The 33 characters are the 10 of the filled paragraph, the 18 of the untouched one and the
  // first 5 of the header's table.
  EXPECT_EQ(a.substr(0, 33), "<p>aaa</p><p>$$CONTENT$$</p><tabl");
  EXPECT_FALSE(Contains(a, "previous.gif"));
  EXPECT_TRUE(Contains(a, "<a href='b.htm'>On&nbsp;<img border='0' align='texttop' src='../pictures/next.gif'></a>"));
  EXPECT_TRUE(Contains(b, "<a href='a.htm'><img border='0' align='texttop' src='../pictures/previous.gif'>&nbsp;Back</a>"));
  EXPECT_TRUE(Contains(b, "href='c.htm'"));
  EXPECT_TRUE(Contains(b, "<span style='font-size:20px;font-weight:600;color:#777;'>Guide</span>"));
  EXPECT_TRUE(Contains(b, "</td></tr></table>|End of page|B"));
  // The next page is printable.htm: no next link.
  EXPECT_TRUE(Contains(c, "href='b.htm'"));
  EXPECT_FALSE(Contains(c, "next.gif"));
}

TEST(ManualPages, PagesBeforeASummaryAndThePagesReader) {
  // The texts "junk before" and "tail" lie outside the markers and reach no page. The second page
  // has the escaped form, so its body is decoded, unlike the first one's.
  const std::string text = "junk before" + Plain("first.htm", "First", "plain <b>body</b>") +
                           "<!--|second.htm|Second|--><!--|p\tpara|/p\t--><!--ENDPAGE-->" + "tail";
  Manual m(text);
  ASSERT_EQ(BuildManualPages(m.pages.c_str()), 1);
  // Without a summary the menu and the header are still built, with empty texts and no links. The
  // comparison is exact, so a change to this markup has to be made here too.
  EXPECT_EQ(m.Page("first.htm"), "[<br><br><hr><center><span style='font-size:11px; color:#777'></span></center><hr>]"
                                 "[<table cellspacing='0' cellpadding='0' border='0' width=608><tr><td width='30%%' "
                                 "align='left'></td><td width='40%%' align='center'><span style='font-size:20px;"
                                 "font-weight:600;color:#777;'></span></td><td width='30%%' align='right'></td></tr>"
                                 "</table>][First][plain <b>body</b>][]");
  EXPECT_TRUE(Contains(m.Page("second.htm"), "[Second][<p>para</p>]"));

  FILE* f = OpenFileExact(m.pages.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char title[kManualTextSize], name[kManualTextSize];
  std::vector<std::string> bodies;
  // Null ends the loop. Each body belongs to the caller, who disposes of it once it is copied.
  while (char* body = ReadManualPage(f, title, name)) {
    bodies.push_back(std::string(name) + ":" + title + ":" + body);
    IxelDisposePtr(body);
  }
  std::fclose(f);
  EXPECT_EQ(bodies, (std::vector<std::string>{"first.htm:First:plain <b>body</b>", "second.htm:Second:<p>para</p>"}));
  EXPECT_EQ(BuildManualPages(m.root.File("absent.htm").c_str()), 0);
}

// A name from the file is an output name only when it is a plain name of the folder.
TEST(ManualPages, NamesOutsideTheFolderAreSkipped) {
  // A page named printable.htm would overwrite the manual being read. again.htm starts inside that
  // page's body, and skipping the outer page must not bring the inner one out.
  Manual m(Plain("../escaped.htm", "X", "x") + Plain(".hidden", "X", "x") + Plain("sub/x.htm", "X", "x") +
           Plain("..", "X", "x") + Plain("", "X", "x") + Plain("printable.htm", "Itself", Plain("again.htm", "A", "a")) +
           Plain("ok.htm", "Fine", "y"));
  testing::internal::CaptureStderr();
  // A refused name costs only its own page: the build still succeeds and ok.htm, the last one, is
  // made.
  ASSERT_EQ(BuildManualPages(m.pages.c_str()), 1);
  const std::string notes = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Contains(notes, "'../escaped.htm'")) << notes;
  EXPECT_TRUE(Contains(notes, "'printable.htm'")) << notes;
  EXPECT_TRUE(m.Has("ok.htm"));
  std::vector<std::string> made;
  // The walk starts at the root, one level above lang, because "../escaped.htm" would land there.
  // Directory order is unspecified, hence the sort before the comparison.
  for (const auto& e : fs::recursive_directory_iterator(m.root.path)) made.push_back(e.path().lexically_relative(m.root.path));
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"lang", "lang/ok.htm", "lang/printable.htm", "templates",
                                            "templates/template.htm"}));
}

// The build's printable manual and template, cut as the program does: every page passes
// xmllint's HTML reader.
TEST(ManualPages, TheBuildsManualGivesValidPages) {
  const std::string docs = testsupport::BinaryDir() + "/resources/docs";
  if (!fs::exists(docs + "/English/printable.htm")) GTEST_SKIP() << "the manual is not built";
  testsupport::TempFolder root;
  ASSERT_TRUE(CopyFolderTree(docs.c_str(), root.path.c_str(), 0));
  const std::string pages = root.path + "/English/printable.htm";
  // Whatever else was copied goes first, so the pages checked below come from this run.
  for (const auto& e : fs::directory_iterator(root.path + "/English"))
    if (e.path().filename() != "printable.htm") fs::remove(e.path());
  ASSERT_EQ(BuildManualPages(pages.c_str()), 1);
  int checked = 0;
  for (const auto& e : fs::directory_iterator(root.path + "/English")) {
    if (e.path().filename() == "printable.htm") continue;
    SCOPED_TRACE(e.path().string());
    // The error text is kept outside the English folder, which is being walked.
    const std::string err = root.File("xmllint.txt");
    // Status and error text are both checked: a message fails the page even when the status is 0.
    EXPECT_EQ(testsupport::RunProgram({"xmllint", "--html", "--noout", e.path().string()}, "", err), 0);
    EXPECT_EQ(testsupport::ReadFileText(err), "");
    ++checked;
  }
  // A floor on the count keeps the test from passing when the loop met few pages or none.
  EXPECT_GE(checked, 10);
  const std::string index = testsupport::ReadFileText(root.path + "/English/index.htm");
  EXPECT_TRUE(Contains(index, "closed.gif")) << index.substr(0, 400);
}

}  // namespace
