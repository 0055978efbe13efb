// The player's save and full-screen page: the name proposed, a copy that never half-replaces the
// chosen file, the page's parameters against their defaults, its escaping, and the page
// handed to the desktop's opener.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PlayerFixture.h"
#include "player/HotePlayer.h"
#include "player/SortiesPlayer.h"
#include "dialogs/printing/Impression.h"
#include "support/EnregistrementEps.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/files/IxelOpenURL.h"

namespace {

// Opens the player without loading a document: the tests fill the instance's names and settings
// themselves, and the printing one loads its own song.
class SortiesPlayer : public playertest::PortJoueur {
 protected:
  void SetUp() override {
    Installe();
    Ouvre(200, 100);
  }
  // Returns the searched word itself when it is found and an empty string when not, so a failed
  // comparison prints the word that should have been absent.
  static std::string Sans(const std::string& page, const char* what) { return page.find(what) == std::string::npos ? "" : what; }
};

TEST_F(SortiesPlayer, TheSaveProposesTheBaseNameAndCopiesWhole) {
  struct Cas {
    // The proposal is what follows the last slash, for an address as for a path. A source ending
    // in a slash has nothing after it and proposes an empty name.
    const char* source;
    const char* nom;
  } const cas[] = {{"https://site.example/music/song.mus", "song.mus"}, {"song.mus", "song.mus"}, {"/a/b/", ""}};
  for (const Cas& c : cas) {
    std::snprintf(p->documentName, sizeof p->documentName, "%s", c.source);
    EXPECT_EQ(NomProposePlayer(p), c.nom) << c.source;
  }
  const std::string source = dir.File("local.mus"), cible = dir.File("copy.mus");
  // The length is given because the data holds a zero byte, at which a plain C string would stop.
  // The 12 bytes are 3 letters, 3 control bytes, the 5 of " data" and the literal's own closing
  // zero.
  const std::string octets("MUS\0\x01\x02 data", 12);
  ASSERT_TRUE(testsupport::WriteFileText(source, octets));
  // The copy is read from the local file's name, not from the document's name that served for the
  // proposal.
  std::snprintf(p->localFileName, sizeof p->localFileName, "%s", source.c_str());
  ASSERT_TRUE(CopieDocumentPlayer(p, cible.c_str()));
  EXPECT_EQ(testsupport::ReadFileText(cible), octets);
  // A source that cannot be read leaves the chosen file as it was.
  ASSERT_TRUE(testsupport::WriteFileText(cible, "before"));
  // The target already has content here, so a copy that emptied it before finding the source
  // missing would be caught.
  std::snprintf(p->localFileName, sizeof p->localFileName, "%s", dir.File("missing.mus").c_str());
  EXPECT_FALSE(CopieDocumentPlayer(p, cible.c_str()));
  EXPECT_EQ(testsupport::ReadFileText(cible), "before");
}

TEST_F(SortiesPlayer, TheFullScreenPageWritesOnlyWhatDiffersFromTheDefaults) {
  std::snprintf(p->documentName, sizeof p->documentName, "%s", "https://site.example/a&b.mus");
  const std::string defaut = PageEcranPleinPlayer(p, "/tmp/cache/", "F00000001.mus");
  for (const char* absent : {"LYRICSSCALE", "IMGBKCOLOR", "QUALITY", "ANTIALIAS", "LANG", "AUTOPLAY", "TITLEHEIGHT", "PAPERMARGIN"})
    EXPECT_EQ(Sans(defaut, absent), "") << absent;
  EXPECT_NE(defaut.find("<param name=\"FILENAME\" value=\"https://site.example/a&amp;b.mus\">\n"), std::string::npos);
  EXPECT_NE(defaut.find("src=\"file:///tmp/cache/F00000001.mus\""), std::string::npos);
  struct Cas {
    // Each row changes one setting and expects it twice in the page, once as a param line and once
    // as an attribute. The scale is written in percent, 1.35 as 135, and the colour as the high
    // byte of each component: 0x1200, 0xFFFF, 0xEE00 give 12ffee.
    void (*change)(PlayerInstance*);
    const char* ligne;
    const char* attribut;
  } const cas[] = {
      {[](PlayerInstance* q) { q->lyricsScale = 1.35f; }, "<param name=\"LYRICSSCALE\" value=\"135\">", " LYRICSSCALE=135"},
      {[](PlayerInstance* q) { q->language = 3; }, "<param name=\"LANG\" value=\"dl\">", " LANG=dl"},
      {[](PlayerInstance* q) { q->quality = 0; }, "<param name=\"QUALITY\" value=\"LOW\">", " QUALITY=LOW"},
      {[](PlayerInstance* q) { q->displayName = 1; }, "<param name=\"DISPLAYNAME\" value=\"on\">", " DISPLAYNAME=ON"},
      {[](PlayerInstance* q) { q->colours.imgBk = RGBColor{0x1200, 0xFFFF, 0xEE00}; }, "<param name=\"IMGBKCOLOR\" value=\"12ffee\">",
       " IMGBKCOLOR=12ffee"},
  };
  for (const Cas& c : cas) {
    // Resetting the instance before each row keeps the previous row's change from showing up in
    // this page.
    InitPlugInInstance(p, nullptr);
    c.change(p);
    const std::string page = PageEcranPleinPlayer(p, "/tmp/cache/", "x.mus");
    EXPECT_NE(page.find(c.ligne), std::string::npos) << c.ligne;
    EXPECT_NE(page.find(c.attribut), std::string::npos) << c.attribut;
  }
  // Near the defaults nothing is written: 1.25 is within 0.1 of 1.2, only high bytes count,
  // quality 2 and anti-aliasing 1 are the defaults, language 1 has no code.
  InitPlugInInstance(p, nullptr);
  p->lyricsScale = 1.25f;
  // The high bytes are ff, ff and ee; the low 0x80 of the first component is dropped, so the page
  // sees no difference from the default.
  p->colours.imgBk = RGBColor{0xFF80, 0xFFFF, 0xEE00};
  p->quality = 2;
  p->antialias = 1;
  p->language = 1;
  const std::string proche = PageEcranPleinPlayer(p, "/tmp/cache/", "x.mus");
  for (const char* absent : {"LYRICSSCALE", "IMGBKCOLOR", "QUALITY", "ANTIALIAS", "LANG"}) EXPECT_EQ(Sans(proche, absent), "") << absent;
  // A playing instance is stopped and the page plays on at once.
  SetPlayerJouant(p);
  // Building the page has a side effect: it notes that the instance was playing, for AUTOPLAY, and
  // leaves no player playing. Two pages built in a row would thus differ.
  const std::string joue = PageEcranPleinPlayer(p, "/tmp/cache/", "x.mus");
  EXPECT_NE(joue.find("<param name=\"AUTOPLAY\" value=\"1\">"), std::string::npos);
  EXPECT_NE(joue.find(" AUTOPLAY=1"), std::string::npos);
  EXPECT_EQ(GetPlayerJouant(), nullptr);
}

TEST_F(SortiesPlayer, ThePageEscapesItsTextsAndTheOpenerGetsItsPath) {
  std::snprintf(p->title, sizeof p->title, "%s", "Fish & <Chips> \"live\"");
  std::snprintf(p->documentName, sizeof p->documentName, "%s", "a\"b<c>.mus");
  // The blank in the folder's name must become %20 in the page's address, while the quote and
  // angle brackets of the document's name need HTML escapes: a bare quote would end the attribute
  // after the first letter.
  const std::string folder = dir.path + "/my cache/";
  const std::string page = PageEcranPleinPlayer(p, folder.c_str(), "song.mus");
  EXPECT_NE(page.find("<title>Fish &amp; &lt;Chips&gt; &quot;live&quot;</title>"), std::string::npos);
  EXPECT_NE(page.find("filename=\"a&quot;b&lt;c&gt;.mus\""), std::string::npos);
  EXPECT_NE(page.find("my%20cache/song.mus"), std::string::npos);
  const std::string html = dir.File("page.htm");
  ASSERT_TRUE(testsupport::WriteFileText(html, page));
  const int status = testsupport::RunProgram({"xmllint", "--html", "--nonet", "--noout", html});
  // 127 is the shell's usual status for a command not found, so the check is passed over where
  // xmllint is not installed.
  if (status != 127) {
    EXPECT_EQ(status, 0) << "xmllint refuses the page";
  }

  // Full screen writes the page beside the cached copy and hands its path to the opener.
  static std::string ouvert;
  ouvert.clear();
  SetOpenURLHandler([](const char* url) {
    ouvert = url;
    return true;
  });
  const std::string local = dir.File("local.mus");
  ASSERT_TRUE(testsupport::WriteFileText(local, "MUS"));
  std::snprintf(p->localFileName, sizeof p->localFileName, "%s", local.c_str());
  PlugInFullScreen(p);
  // The handler is removed before the checks, because a failing ASSERT returns at once and would
  // leave it installed.
  SetOpenURLHandler(nullptr);
  ASSERT_FALSE(ouvert.empty());
  // The page's name is the cached copy's with .htm added; "local.mus.htm" has 13 characters.
  EXPECT_EQ(ouvert.substr(ouvert.size() - 13), "local.mus.htm");
  EXPECT_NE(testsupport::ReadFileText(ouvert).find("<title>Fish &amp;"), std::string::npos);
}

TEST_F(SortiesPlayer, TheAboutBoxFitsItsTextAndShowsInThePlayer) {
  std::snprintf(p->title, sizeof p->title, "%s", "Title");
  std::snprintf(p->subtitle, sizeof p->subtitle, "%s", "Sub");
  std::snprintf(p->comment, sizeof p->comment, "%s", "Note");
  const std::string texte = TexteAProposPlayer(p);
  // rfind with position 0 can match only at the very start, so this tests a prefix. Paragraphs are
  // separated by carriage returns, with an empty line between them.
  EXPECT_EQ(texte.rfind("Title\r\rSub\r\rNote\r\rSoftware version ", 0), 0u) << texte;
  EXPECT_NE(texte.find("\rSound Base : <Not inited>"), std::string::npos);
  const Point taille = TailleAProposPlayer(p);
  // Eight lines of 12 plus 60 make 156: title, subtitle and note, each with an empty line after
  // it, then the version and the sound base.
  EXPECT_EQ(taille.v, 8 * 12 + 60);
  EXPECT_GT(taille.h, 16);
  // A box larger than the player has no dialog 301 to go to: nothing is shown.
  p->frame = Rect{0, 0, 50, 50};
  PlugInAbout(p);
  EXPECT_EQ(p->aboutPending, 0);
  // The same box of 156 in height did not fit a frame of 50, but does fit this one, so it is shown
  // inside the player.
  p->frame = Rect{0, 0, 1000, 1000};
  PlugInAbout(p);
  EXPECT_EQ(p->aboutPending, 1);
  EXPECT_EQ(p->aboutDialog, 0);
}

}  // namespace

namespace {

// A duo of 48 bars of quarters in ABC: several pages in the player.
std::string DuoLong() {
  std::string haut, bas;
  for (int m = 0; m < 48; ++m) {
    // Bars alternate between two patterns, in step in both voices, so the staves keep the same
    // number of bars.
    haut += m % 2 == 0 ? "c d e f | " : "g a b c' | ";
    bas += m % 2 == 0 ? "C, D, E, F, | " : "G, A, B, C | ";
  }
  return "X:1\nT:Long Duo\nM:4/4\nL:1/4\nK:C\nV:1\n" + haut + "\nV:2 clef=bass\n" + bas + "\n";
}

// Counts occurrences by restarting one character after each match. Searching "%%Page: " with its
// colon leaves out the "%%Pages:" line of a PostScript header.
int CompteTexte(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST_F(SortiesPlayer, PrintingTakesTheChosenPagesThatExistEachItsCopiesTimes) {
  const std::string duo = dir.File("duo.abc");
  ASSERT_TRUE(testsupport::WriteFileText(duo, DuoLong()));
  ASSERT_TRUE(PlayerLoadFile(duo.c_str(), true));
  PlugInDoDraw();
  // At least two pages are needed, or the range starting at page 2 would select nothing.
  ASSERT_GE(p->pageCount, 2);
  const int pages = p->pageCount;
  testsupport::InstalleEnregistrementEps(dir.path, "pages.eps");
  EnregistrementImpression* r = GetEnregistrementImpression();
  r->destination.printToFile = 1;
  struct Cas {
    const char *range, *copies;
    // Pages expected times copies: a range's end beyond the last page is cut to it, so 2-9999
    // gives all but the first. Page 1 twice gives 2. The last row relies on the duo having fewer
    // than nine pages.
    int attendues;
  } const cas[] = {{"2-9999", "1", pages - 1}, {"1", "2", 2}, {"9", "1", 0}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.range) + " x " + c.copies);
    // The former row's output is removed so its pages are not counted again. When nothing prints,
    // the file stays absent and reads as empty.
    std::remove(dir.File("pages.eps").c_str());
    SetPrintOption(&r->destination, "page-range", c.range);
    SetPrintOption(&r->destination, "copies", c.copies);
    // The options only reach the print record when read into it, so this has to follow both
    // settings.
    LitPlageEtCopies(r);
    EXPECT_EQ(ImprimePagesPlayer(p, 0), c.attendues > 0);
    const std::string eps = testsupport::ReadFileText(dir.File("pages.eps"));
    EXPECT_EQ(CompteTexte(eps, "%%Page: "), c.attendues);
    EXPECT_EQ(p->printing, 0);
  }
  // The range and copies are cleared and read again, so the last row's choice does not remain in
  // the record.
  SetPrintOption(&r->destination, "page-range", "");
  SetPrintOption(&r->destination, "copies", "1");
  LitPlageEtCopies(r);
  testsupport::RetireEnregistrementEps();
}

}  // namespace
