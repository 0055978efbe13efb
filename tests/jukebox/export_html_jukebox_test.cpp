// The jukebox's web export: the template's blocks and language variants, the keywords'
// values made safe for HTML and for paths, and a list of three folder levels exported into
// index pages that xmllint reads and whose links all lead to written files.
#include "jukebox/ExportHtmlJukebox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/HookTables.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/VorWebExport.h"
#include "jukebox/ProgrammeJukebox.h"
#include "support/ChunksVorWeb.h"
#include "support/CouchesHooks.h"
#include "support/FilesAndPrograms.h"
#include "support/ProgrammeTessaro.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// The text before the first tag belongs to no block. The bars in EACHFILE keep the fields apart,
// so an expected string shows which one came out empty. The blank after AROBASE's "at" is part of
// its block: "me@home" has to become "me at home".
const char kModele[] =
    "ignored {HEADER}<h1>$BoxTitle$</h1>{HEADER-FR}<h1>FR $BoxTitle$</h1>{NEWLINE}<br>"
    "{EACHFILE}[$Title$|$HtmlFile$|$Size$|$Remark$|$Web$]{EACHFOLDER}<a href=\"$Folder$index.html\">$BoxTitle$</a>"
    "{FOOTER}</p>{DURATION}$Duration${AROBASE} at ";

// Zeroes the whole entry first, so fields a test does not set read as empty or 0. A name too long
// for the field is cut and still ends with a null.
JukeboxEntry Entree(const char* name) {
  JukeboxEntry e{};
  std::snprintf(e.fileName, sizeof e.fileName, "%s", name);
  return e;
}

class ModeleHtml : public ::testing::Test {
 protected:
  // Read when the fixture is built, before a test body changes the global, so TearDown can give
  // later tests the language they started with.
  int16_t langue = LangueProgramme;
  void TearDown() override { LangueProgramme = langue; }
};

TEST_F(ModeleHtml, BlocksAndTheirLanguageVariants) {
  JukeboxHtmlTemplate t{};
  LangueProgramme = 1;
  ASSERT_TRUE(LitModeleHtmlJukebox(kModele, &t));
  EXPECT_EQ(t.blocks[kBlocHtmlHeader], "<h1>$BoxTitle$</h1>");
  // The template gives no column count, and 1 is what the reader then leaves.
  EXPECT_EQ(t.nbColumnFolder, 1);
  // The same structure is read again without being cleared. The second reading must replace the
  // plain header with the French variant.
  LangueProgramme = 0;
  ASSERT_TRUE(LitModeleHtmlJukebox(kModele, &t));
  EXPECT_EQ(t.blocks[kBlocHtmlHeader], "<h1>FR $BoxTitle$</h1>");
  EXPECT_EQ(t.blocks[kBlocHtmlFooter], "</p>");
  // The web block is missing, yet the reading above succeeded: that block is optional, unlike
  // DURATION, whose removal below makes the reading fail.
  EXPECT_FALSE(t.present[kBlocHtmlVorWeb]);
  std::string sansDuree = kModele;
  sansDuree.erase(sansDuree.find("{DURATION}"), std::strlen("{DURATION}$Duration$"));
  EXPECT_FALSE(LitModeleHtmlJukebox(sansDuree, &t));
  EXPECT_TRUE(LitModeleHtmlJukebox(std::string(kModele) + "{header}", &t)) << "an empty block counts";
}

TEST_F(ModeleHtml, NamesAndValuesAreMadeSafe) {
  // A blank becomes an underscore, and other unwanted bytes become a dollar and two hex digits.
  // "$231" is therefore "$23" for the number sign, followed by the name's own 1. UTF-8 letters are
  // encoded byte by byte, two codes for an e acute. A slash is encoded, so a name cannot add a
  // folder level, and ".." loses its dots although the dot of an extension stays.
  const struct {
    const char* name;
    const char* web;
  } noms[] = {{"My Song #1.mus", "My_Song_$231.mus"},
              {"a/b.mid", "a$2fb.mid"},
              {"..", "$2e$2e"},
              {"<x>\"%;?.abc", "$3cx$3e$22$25$3b$3f.abc"},
              {"\xc3\xa9t\xc3\xa9.vor", "$c3$a9t$c3$a9.vor"},
              {"ok-(1)_~'!.xml", "ok-(1)_~'!.xml"}};
  for (const auto& n : noms) EXPECT_EQ(EncodeNomFichierWeb(n.name), n.web) << n.name;

  LangueProgramme = 1;
  JukeboxHtmlTemplate t{};
  // With this kind the page names expected below end in ".vorweb.html" in place of the score's
  // extension.
  t.kind = 30;
  ASSERT_TRUE(LitModeleHtmlJukebox(kModele, &t));
  JukeboxEntry e = Entree("My Song #1.mus");
  std::snprintf(e.remark, sizeof e.remark, "me@home <b>");
  // The blanks at both ends must go, while the quotes and the ampersand inside become entities.
  std::snprintf(e.title, sizeof e.title, "  \"Tom\" & Jerry ");
  const struct {
    int32_t size;
    const char* web;
    const char* text;
  } cas[] = {{0, "", "[&quot;Tom&quot; &amp; Jerry|My_Song_$231.vorweb.html||me at home &lt;b&gt;|]"},
             {1023, "javascript:alert(1)", "[&quot;Tom&quot; &amp; Jerry|My_Song_$231.vorweb.html|0|me at home &lt;b&gt;|]"},
             {2048, "example.org/\"x", "[&quot;Tom&quot; &amp; Jerry|My_Song_$231.vorweb.html|2|me at home &lt;b&gt;|"
                                       "<br><font size=-2> <a href=\"http://example.org/&quot;x\">Web : "
                                       "example.org/&quot;x</a></font>]"}};
  for (const auto& c : cas) {
    e.size = c.size;
    std::snprintf(e.webPage, sizeof e.webPage, "%s", c.web);
    EXPECT_EQ(RemplitModeleJukebox(t, kBlocHtmlEachFile, &e, ""), c.text) << c.size;
  }
  // A title-less score shows its name; folder texts give their last step.
  e.title[0] = 0;
  // Replacing the block in the structure tests one field alone, without reading a template again.
  t.blocks[kBlocHtmlEachFile] = "$Title$";
  EXPECT_EQ(RemplitModeleJukebox(t, kBlocHtmlEachFile, &e, ""), "My Song #1");
  // The slash at the end does not count as an empty last step. The link encodes the blank as %20
  // and the ampersand as an entity, while the visible text keeps its blanks.
  EXPECT_EQ(RemplitModeleJukebox(t, kBlocHtmlEachFolder, &e, "Rock/Old & New/"),
            "<a href=\"Old%20&amp;%20New/index.html\">Old &amp; New</a>");
  // A block much longer than its text is expanded whole.
  t.blocks[kBlocHtmlEachFile] = "$Remark$";
  // The remark holds 500 at signs and each turns into 20 letters, so 10000 characters must come
  // out. A result limited by the remark's own length would be too short.
  std::string longue;
  for (int i = 0; i < 100; ++i) longue += "@@@@@";
  std::snprintf(e.remark, sizeof e.remark, "%s", longue.c_str());
  t.blocks[kBlocHtmlArobase] = std::string(20, 'x');
  EXPECT_EQ(RemplitModeleJukebox(t, kBlocHtmlEachFile, &e, "").size(), 500u * 20u);
}

// Scores in three folder levels exported through the program's VorWeb writer.
class ExportHtmlListe : public jukeboxtest::ProgrammeJukebox {
 protected:
  // Kept before SetUp forces language 1, and restored in TearDown after the base class has
  // finished.
  int16_t langue = LangueProgramme;
  void SetUp() override {
    ProgrammeJukebox::SetUp();
    LangueProgramme = 1;
    // The installed support files, the jukebox settings without the rendered audio (no
    // synthesizer runs here).
    const std::string support = dir.path + "/support";
    // Works on a copy in the temporary folder, because the settings file is rewritten below and
    // the source tree must stay as it is.
    fs::copy(testsupport::SourceDir() + "/resources/Data", support, fs::copy_options::recursive);
    std::string reglages = testsupport::ReadFileText(support + "/VorWebJukebox.setup");
    const size_t mp3 = reglages.find("exportMp3 1");
    // Without this stop, a settings file lacking the line would make replace throw on a position
    // past the end. Both texts have 11 characters, so nothing else in the file moves.
    ASSERT_NE(mp3, std::string::npos);
    reglages.replace(mp3, 11, "exportMp3 0");
    testsupport::WriteFileText(support + "/VorWebJukebox.setup", reglages);
    SetDossierSupportVorWeb(support.c_str());
    JukeboxList* l = GetListeJukebox();
    const std::string source = dir.path + "/scores";
    std::snprintf(l->folder, sizeof l->folder, "%s", source.c_str());
    // The index takes its heading from this name: "my list.box" shows as "My list", without the
    // extension and with a capital.
    std::snprintf(l->fileName, sizeof l->fileName, "%s/my list.box", source.c_str());
    const struct {
      const char* folder;
      // The deepest folder comes first and the top one second, so the export cannot rely on the
      // entries arriving in folder order. Title and name hold characters that need escaping in
      // HTML or in a path.
      const char* name;
      const char* title;
    } scores[] = {{"Rock/Old", "old tune.vor", "Old <Tune>"}, {"", "top.vor", "Top"}, {"Rock", "rock #1.vor", "Rock & Roll"}};
    for (const auto& s : scores) {
      fs::create_directories(source + "/" + s.folder);
      ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(source + "/" + s.folder + "/" + s.name));
      JukeboxEntry e = Entree(s.name);
      std::snprintf(e.relativeFolder, sizeof e.relativeFolder, "%s", s.folder);
      std::snprintf(e.title, sizeof e.title, "%s", s.title);
      e.duration = 8;
      // Inserting at the current count appends, so the list keeps the order of the table.
      ASSERT_TRUE(InsereEntreeJukebox(l->count, &e));
    }
  }
  void TearDown() override {
    // The support folder lies inside the temporary folder, so the setting is withdrawn before the
    // base class ends the program.
    SetDossierSupportVorWeb(nullptr);
    ProgrammeJukebox::TearDown();
    LangueProgramme = langue;
  }
  // The index pages under the folder, each checked by xmllint and its links followed.
  std::vector<std::string> VerifiePages(const std::string& root) {
    std::vector<std::string> pages;
    for (const auto& f : fs::recursive_directory_iterator(root)) {
      // Score pages are passed over; they are only looked up as targets of the index pages' links.
      if (f.path().filename() != "index.html") continue;
      pages.push_back(fs::relative(f.path(), root).string());
      EXPECT_EQ(testsupport::RunProgram({"xmllint", "--html", "--nonet", "--noout", f.path().string()},
                                        dir.File("xmllint.out"), dir.File("xmllint.err")),
                0)
          << f.path() << testsupport::ReadFileText(dir.File("xmllint.err"));
      // A message from xmllint fails the test even when its exit status is 0.
      EXPECT_EQ(testsupport::ReadFileText(dir.File("xmllint.err")), "") << f.path();
      // Held in a named string because the regex iterator below keeps pointing into it while it
      // walks the links.
      const std::string texte = testsupport::ReadFileText(f.path().string());
      const std::regex lien("href=\"([^\"]+)\"");
      for (auto it = std::sregex_iterator(texte.begin(), texte.end(), lien); it != std::sregex_iterator(); ++it) {
        std::string cible = (*it)[1].str();
        // Only %20 is turned back into a character. A folder with an ampersand in its name would
        // stay as an entity here and not be found on disk.
        for (size_t p = cible.find("%20"); p != std::string::npos; p = cible.find("%20")) cible.replace(p, 3, " ");
        // Links out to the web are not followed, so the test needs no network.
        if (cible.rfind("http", 0) == 0) continue;
        // Links are relative to the page that holds them, not to the root: "Old/index.html" in
        // Rock's index means Rock/Old/index.html.
        EXPECT_TRUE(fs::is_regular_file(f.path().parent_path() / cible)) << f.path() << " -> " << cible;
      }
    }
    // Directory iteration has no fixed order, and callers compare the result with a fixed list.
    std::sort(pages.begin(), pages.end());
    return pages;
  }
};

TEST_F(ExportHtmlListe, EveryFolderLevelGetsAnIndexAndEveryScoreAPage) {
  const std::string cible = dir.path + "/web/";
  ASSERT_TRUE(ExporteJukeboxHtml(cible.c_str(), 30, false)) << GetDernierAvertissement();
  // The order is by byte value, where capitals come before small letters: "Rock/Old" precedes
  // "Rock/index", and the top "index.html" comes last.
  EXPECT_EQ(VerifiePages(cible), (std::vector<std::string>{"Rock/Old/index.html", "Rock/index.html", "index.html"}));
  const std::string top = testsupport::ReadFileText(cible + "index.html");
  EXPECT_NE(top.find("My list"), std::string::npos);
  EXPECT_NE(top.find("href=\"Rock/index.html\""), std::string::npos);
  EXPECT_NE(testsupport::ReadFileText(cible + "Rock/index.html").find("href=\"Old/index.html\""), std::string::npos);
  EXPECT_NE(testsupport::ReadFileText(cible + "Rock/Old/index.html").find("Old &lt;Tune&gt;"), std::string::npos);
  // The page on disk bears the encoded name, "rock #1" giving "rock_$231", and lies in the entry's
  // own folder.
  const std::string page = cible + "Rock/rock_$231.vorweb.html";
  ASSERT_TRUE(fs::is_regular_file(page));
  ASSERT_TRUE(fs::is_regular_file(cible + "top.vorweb.html"));

  // Skipping: only the missing page is made again, every index is rewritten.
  fs::remove(cible + "top.vorweb.html");
  // The write time shows whether the page was made again, since its content could be the same
  // either way.
  const auto avant = fs::last_write_time(page);
  testsupport::WriteFileText(cible + "index.html", "stale");
  ASSERT_TRUE(ExporteJukeboxHtml(cible.c_str(), 30, true));
  EXPECT_TRUE(fs::is_regular_file(cible + "top.vorweb.html"));
  EXPECT_EQ(fs::last_write_time(page), avant);
  EXPECT_NE(testsupport::ReadFileText(cible + "index.html"), "stale");
  EXPECT_EQ(VerifiePages(cible).size(), 3u);
}

TEST_F(ExportHtmlListe, FoldersThatLeaveTheTargetAreRefused) {
  JukeboxEntry e = Entree("x.abc");
  std::snprintf(e.relativeFolder, sizeof e.relativeFolder, "../../escape");
  // Goes in at the front, ahead of the three good entries from SetUp.
  ASSERT_TRUE(InsereEntreeJukebox(0, &e));
  const std::string cible = dir.path + "/web/";
  EXPECT_FALSE(ExporteJukeboxHtml(cible.c_str(), 30, false));
  EXPECT_FALSE(fs::exists(dir.path + "/escape"));
  const std::string top = testsupport::ReadFileText(cible + "index.html");
  // The failed export still leaves a readable index: it carries the error line and, checked next,
  // the footer block that closes the page.
  EXPECT_NE(top.find("*** Error while exporting"), std::string::npos);
  EXPECT_NE(top.find("</p>"), std::string::npos);
  // An empty list exports nothing.
  ResetListeJukebox();
  EXPECT_FALSE(ExporteJukeboxHtml(cible.c_str(), 30, false));
}

}  // namespace

namespace {

// An ABC entry exports as the native ones do: its page and its data file, with a native copy in
// place of its own file.
TEST_F(ExportHtmlListe, AnAbcEntryExportsWithANativeCopy) {
  JukeboxList* l = GetListeJukebox();
  // Written straight into the list's folder, which is where an entry with an empty relative folder
  // has its file.
  testsupport::WriteFileText(std::string(l->folder) + "/air.abc", "X:1\nT:Air\nM:4/4\nL:1/4\nK:C\nCDEF|GABc|\n");
  JukeboxEntry e = Entree("air.abc");
  e.duration = 4;
  ASSERT_TRUE(InsereEntreeJukebox(l->count, &e));
  const std::string cible = dir.path + "/web/";
  ASSERT_TRUE(ExporteJukeboxHtml(cible.c_str(), 30, false)) << GetDernierAvertissement();
  EXPECT_TRUE(fs::is_regular_file(cible + "air.vorweb.html"));
  ASSERT_TRUE(ExporteJukeboxHtml(cible.c_str(), 29, false)) << GetDernierAvertissement();
  const auto octets = testsupport::ReadFile(cible + "air.vorweb.bin");
  std::vector<testsupport::ChunkLu> racine;
  ASSERT_TRUE(testsupport::LitChunks(octets.data(), octets.size(), &racine, testsupport::DeballeVorWeb));
  // Stops here on an empty result, as the next line takes the first chunk.
  ASSERT_FALSE(racine.empty());
  const testsupport::ChunkLu* liste = racine[0].Child("FileList");
  ASSERT_NE(liste, nullptr);
  // A set is enough: what counts is whether a type occurs among the File chunks, not how often.
  std::set<std::string> types;
  for (const auto& f : liste->children)
    if (f.type == "File") types.insert(f.Str("type"));
  EXPECT_EQ(types.count("vor"), 1u);
  EXPECT_EQ(types.count("???"), 0u);
}

}  // namespace
