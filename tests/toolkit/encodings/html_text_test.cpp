/*
 * Checks the conversion of Mac OS Roman text to HTML, the decoding of single entities, and the
 * reduction of an HTML file to plain text.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/encodings/IxelHtmlText.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Copies the result before disposing of it, and marks null so that a failed conversion differs
// from an empty one.
std::string Html(const char* text, bool spaces, bool breaks) {
  Ptr p = TextToHtml(text, spaces, breaks);
  std::string s = p ? p : "<null>";
  if (p) DisposePtr(p);
  return s;
}

TEST(TexteHtml, TextToHtmlEscapesMarkupLettersAndSpaces) {
  EXPECT_EQ(Html("a b<c", true, true), "a%20b&lt;c");
  EXPECT_EQ(Html("a b<c", false, false), "a b&lt;c");
  EXPECT_EQ(Html("x\ry", true, true), "x<BR>y");
  EXPECT_EQ(Html("x\ry", false, false), "x\ry");
  EXPECT_EQ(Html("\"&'>", false, false), "&quot;&amp;&apos;&gt;");
  EXPECT_EQ(Html("\x8E\xD2\xD5", false, false), "&eacute;\"\"");
  EXPECT_EQ(Html("\xDB", false, false), "\xE2\x82\xAC");  // the euro sign, as UTF-8
  EXPECT_EQ(Html("", false, false), "");
}

TEST(TexteHtml, EntitiesByNameAndNumber) {
  struct Cas {
    const char* nom;
    unsigned char attendu;
  } const cas[] = {{"eacute", 0x8E}, {"#233", 0x8E}, {"eacute ", '?'}, {"Eacute", 0x83},
                   {"amp", '&'},     {"apos", '\''}, {"euro", 0xDB},   {"nosuch", '?'}};
  // Names are matched exactly, including case and a trailing space. "#233" is the Unicode number
  // of é, whose Mac byte is 0x8E. An unknown name gives '?' here but 0 from DecodeHtmlEntity.
  for (const Cas& c : cas) EXPECT_EQ(HtmlEntityToChar(c.nom), c.attendu) << c.nom;
  EXPECT_EQ(DecodeHtmlEntity("nosuch"), 0);
  EXPECT_EQ(DecodeHtmlEntity("eacute"), 0x8E);
}

TEST(TexteHtml, FileToTextNeedsThePattern) {
  testsupport::TempFolder dossier;
  const std::string page = dossier.File("p.htm");
  testsupport::WriteFileText(page, "<html><b>Caf&eacute;</b>\nau lait &nosuch; $FIN:</html>");
  Handle h = HtmlFileToText(page.c_str(), "$FIN:");
  ASSERT_NE(h, nullptr);
  // Tags vanish, the line break becomes a space and the unknown entity a '?', while the pattern
  // itself stays in the text.
  EXPECT_STREQ(*h, "Caf\x8E au lait ? $FIN:");
  DisposeHandle(h);
  // A page without the pattern gives null, just like a missing file.
  EXPECT_EQ(HtmlFileToText(page.c_str(), "absent"), nullptr);
  EXPECT_EQ(HtmlFileToText(dossier.File("none.htm").c_str(), ""), nullptr);
}

}  // namespace
