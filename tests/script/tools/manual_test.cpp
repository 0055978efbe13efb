// The manual: its writer and markup, its files (manual, index, dictionary) and the
// documentation sources it is made from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/paths/FolderFixture.h"
#include "script/tools/ScriptWindows.h"
#include "script/tools/SectionList.h"
#include "script/tools/StyledText.h"
#include "script/tools/manual/Completion.h"
#include "script/tools/manual/DocSources.h"
#include "script/tools/manual/HtmlImport.h"
#include "script/tools/manual/ManualGenerator.h"
#include "script/tools/manual/ScriptArchive.h"
#include "script/engine/ScriptEngine.h"
#include "script/objects/ScriptRegistry.h"
#include "script/tools/KeywordDictionary.h"
#include "script/tools/KeywordDictionaryInternal.h"
#include "script/tools/manual/ManualFiles.h"
#include "script/tools/manual/ManualWriter.h"
#include "support/DrawingPort.h"
#include "support/ServeurHttps.h"
#include "support/TempFolder.h"
#include "toolkit/digest/EmpreinteSha256.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

// A help window's record with its text record and no window.
class ManualText {
 public:
  ManualText() { EXPECT_TRUE(AttachScriptTextRecord(&w_, kScriptWindowHelp)); }
  // The text record is released here because no window owns it. The check covers the case where
  // attaching failed and left none.
  ~ManualText() {
    if (w_.te) TEDispose(w_.te);
  }
  // A copy would hold the same text record and dispose of it a second time.
  ManualText(const ManualText&) = delete;
  ManualText& operator=(const ManualText&) = delete;
  ScriptWindowRecord* get() { return &w_; }
  std::string text() const { return ScriptWindowText(&w_); }
  TextStyle StyleAt(int32_t offset) {
    TextStyle s{};
    TEGetStyle(offset, &s, nullptr, nullptr, w_.te);
    return s;
  }

 private:
  // Declared before the record so that a drawing port is already current when the constructor
  // attaches the text, and is still there while the destructor disposes of it.
  testsupport::CurrentDrawingPort port_;
  ScriptWindowRecord w_;
};

// Binary mode keeps carriage returns and zero bytes as they are, which the comparisons by offset
// depend on. A file that does not open reads as an empty string.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

TEST(ManualWriter, SectionNumbersBothWays) {
  struct Row {
    int64_t number;
    const char* text;
    int depth;
  } rows[] = {{10203, "1.2.3.", 2}, {1, "1.", 0}, {0, "0", 0}, {99, "99.", 0}, {10000, "1.0.0.", 2}};
  // A section number keeps two decimal digits for each level, so 10203 reads 1, 02, 03 and prints
  // "1.2.3.". The depth is the number of pairs after the first: 2 here, and 0 for 99.
  for (const Row& r : rows) {
    EXPECT_STREQ(SectionNumberText(r.number), r.text) << r.number;
    // Zero prints as "0" without a dot and is left out of the way back.
    if (r.number > 0) {
      EXPECT_EQ(ParseSectionNumber(r.text), r.number) << r.text;
    }
    EXPECT_EQ(SectionDepth(r.number), r.depth) << r.number;
  }
  ManualContext c;
  c.section = 102;
  // Entering appends a pair: 102 becomes 10201. The next section is 10202; leaving drops that pair
  // and moves on, giving 103. The returned 102 is the number of the parent.
  EXPECT_EQ(EnterSubsection(&c), 102);
  EXPECT_EQ(c.section, 10201);
  NextSection(&c);
  LeaveSubsection(&c);
  EXPECT_EQ(c.section, 103);
  int64_t swapped = 0x0102030405060708;
  ByteSwap64(&swapped);
  EXPECT_EQ(swapped, 0x0807060504030201);
}

TEST(ManualWriter, HeadingSizesByLevel) {
  const int16_t expected[] = {48, 48, 24, 16, 15, 14, 14};
  // The table starts at level -1, hence the index level + 1. Levels below 0 and above 4 take the
  // size of the nearest end.
  for (int level = -1; level <= 5; ++level) EXPECT_EQ(HeadingSize(level), expected[level + 1]) << level;
}

TEST(ManualWriter, MarkupStylesAndCopiedCodes) {
  ManualText t;
  ManualContext c;
  c.output = t.get();
  SetBodyStyle(&c);
  WriteManualText(&c, false, "%s", "a[b]B[b]c[+xd[-]e[t]f[$r][$TName][$E]");
  // Codes for style or characters are carried out and vanish from the text: [b] switches bold, [t]
  // gives a tab, [$r] a carriage return. Link and end codes such as [$TName] and [$E] are copied
  // as they stand, for a later reader of the text.
  EXPECT_EQ(t.text(), "aBcde\tf\r[$TName][$E]");
  EXPECT_EQ(t.StyleAt(1).face & 1, 1);  // B
  EXPECT_EQ(t.StyleAt(2).face & 1, 0);  // c
  // The body size is 14, so "[+x" raises it by one and "[-]" takes it back.
  EXPECT_EQ(t.StyleAt(3).size, 15);     // d: "[+x" is a size change
  EXPECT_EQ(t.StyleAt(4).size, 14);     // e
}

TEST(ManualWriter, LinesAfterTheFirstGetTheIndentCode) {
  ManualText t;
  ManualContext c;
  c.output = t.get();
  c.section = 101;  // depth 1
  WriteManualText(&c, false, "%s", "one\rtwo\r");
  // The code stands before the second line, not before the first nor after the closing return. Its
  // letter follows the depth: section 101 has depth 1, which gives B.
  EXPECT_EQ(t.text(), "one\r[$*B]two\r");
  ManualText p;
  c.output = p.get();
  WriteManualParagraph(&c, true, true, "%s", "\t\tx\ty\r");
  // The paragraph form puts the code on its first line too, drops the leading tabs and turns the
  // tab between words into a blank.
  EXPECT_EQ(p.text(), "[$*B]x y\r");
}

TEST(ManualWriter, TextGoesInAsDataAndTheBufferIsBounded) {
  ManualText t;
  ManualContext c;
  c.output = t.get();
  // Texts are passed as an argument of "%s", never as the format itself, so percent signs in them
  // come out unchanged.
  WriteManualText(&c, false, "%s", "100%s %d %n");
  EXPECT_EQ(t.text(), "100%s %d %n");
  ManualText big;
  c.output = big.get();
  const std::string huge(70000, 'x');
  WriteManualText(&c, false, "%s", huge.c_str());
  // Of the 70000 characters, those that fit the buffer beside its terminating zero are kept and
  // the rest is dropped.
  EXPECT_EQ(big.text().size(), static_cast<size_t>(kManualWriterBuffer - 1));
}

TEST(ManualWriter, TableRowsGetTheirHeader) {
  ManualText t;
  ManualContext c;
  c.output = t.get();
  // The code in front declares two columns and four cells follow, so the writer has to repeat the
  // header for the second row itself.
  WriteManualText(&c, false, "%s", "[$ANC2]a|[b]b|\rc|d|");
  // Cells stay in markup; each row is preceded by a sized tab and the table code (after the
  // line's indent), the last row (no carriage return) when the writer ends.
  EXPECT_EQ(t.text(), "\t[$ANC2||]a|[b]b|\r[$*A]\t[$ANC2||]c|d|");
  char code[256];
  TableGrid grid;
  InitTableSpec(&grid);
  const char arg[] = "NC3,NL2,EM6|50,JC|50|F0]";
  // The end pointer stands on the terminating zero, so the parser is given the text without it.
  ParseTableGrid(arg, arg + sizeof arg - 1, &grid);
  TableHeaderCode(grid, code, sizeof code);
  EXPECT_STREQ(code, "[$ANC3,NL2,EM6|50,JC||100,F0]");  // a column starts from the one before
}

// The position of the first drawn text of the log, or -1 -1.
Point DrawnAt(const std::string& log, const std::string& text) {
  // Looks up a text in the drawing log and reads the position written after it. The log names the
  // horizontal value first, while Point holds the vertical one first, hence the swap on return.
  const size_t at = log.find("DrawText \"" + text + "\" at ");
  if (at == std::string::npos) return Point{-1, -1};
  int h = -1, v = -1;
  // The words around the text take 10 and 5 characters, so 14 plus its length lands on the last
  // blank before the number, which sscanf skips.
  std::sscanf(log.c_str() + at + 14 + text.size(), "%d %d", &h, &v);
  return Point{static_cast<int16_t>(v), static_cast<int16_t>(h)};
}

TEST(ManualWriter, TableCellsAreLaidOutInRowsOfTheirLineCount) {
  ManualText t;
  ManualContext c;
  c.output = t.get();
  WriteManualText(&c, false, "%s", "[$ANC2,NL2|100|100,JR]one[$r]two|[b]bold[b]\rEnd\r");
  TEHandle te = t.get()->te;
  (*te)->viewRect = Rect{0, 0, 400, 400};
  (*te)->destRect.left = 0;
  (*te)->destRect.right = 400;
  // The frame was changed directly in the record, so the lines have to be worked out again before
  // any height or point is asked for.
  TECalText(te);
  const float row = TEGetHeight(0, 0, te);
  // The first cell holds two lines through its [$r], so the row needs at least 2 * 14 for the text
  // and 4 above and below: 36.
  EXPECT_GE(row, 2 * 14 + 2 * 4) << "two lines of the body size and the margins";

  // Each cell is a record of its own: its markup translated, its column's justification.
  TableGrid grid;
  TableCellBox cells[kTableMaxColumns];
  Point code{};
  TEGetPoint(static_cast<int32_t>(t.text().find("[$A")), te, &code);  // the row starts after its sized tab
  // The cells are placed from the horizontal position of the table code, not from the left edge of
  // the text, because a tab comes before the code.
  ASSERT_EQ(TableRowCells(te, 0, code.h, &grid, cells), 2);
  Rect inner{};
  TEHandle first = NewTableCellText(te, false, grid, cells[0], &inner);
  ASSERT_NE(first, nullptr);
  // The text rectangle lies 4 pixels inside the cell, the margin counted in the row height above.
  EXPECT_EQ(inner.left, cells[0].rect.left + 4);
  EXPECT_EQ(inner.top, cells[0].rect.top + 4);
  EXPECT_EQ(std::string(*(*first)->hText, static_cast<size_t>((*first)->length)), "one\rtwo");
  EXPECT_EQ((*first)->nLines, 2);
  TEDispose(first);
  TEHandle second = NewTableCellText(te, false, grid, cells[1], &inner);
  ASSERT_NE(second, nullptr);
  TextStyle style{};
  TEGetStyle(0, &style, nullptr, nullptr, second);
  EXPECT_EQ(style.face, 1);
  // -1 is the record's value for right alignment, coming from the JR of the second column. The
  // first cell's record is separate, so the two can differ.
  EXPECT_EQ((*second)->just, -1);
  TEDispose(second);

  // The log is emptied first so that the positions found below come from this one update.
  IxelDrawLogClear();
  TEUpdate(&(*te)->viewRect, te);
  const std::string drawn = IxelDrawLogText();
  const Point one = DrawnAt(drawn, "one"), two = DrawnAt(drawn, "two"), bold = DrawnAt(drawn, "bold");
  EXPECT_EQ(one.h, code.h + 4);
  EXPECT_EQ(two.h, code.h + 4);
  EXPECT_GT(two.v, one.v) << "the second line of the cell under the first";
  EXPECT_LT(two.v, row) << "both lines inside the row";
  // The view is 400 wide and has two equal columns. Text aligned left in the second one would
  // start near 200, so a start beyond 300 shows the right alignment.
  EXPECT_GT(bold.h, 300) << "right-aligned in the right half";
  // Neither code may be drawn as text: they must have been translated in the cells' own records.
  EXPECT_EQ(drawn.find("[b]"), std::string::npos);
  EXPECT_EQ(drawn.find("[$r]"), std::string::npos);
  EXPECT_GT(DrawnAt(drawn, "End").v, row) << "the next line below the row";
}

TEST(ManualWriter, HeadingsFeedTheSectionListAndTheIndex) {
  ManualText out, index;
  ManualContext c;
  c.output = out.get();
  c.index = index.get();
  c.section = 102;
  WriteHeading(&c, true, false, "%s", "Score [$JStaff]Object");
  // Section 102 has depth 1, so the heading takes size 24. The target code comes first, for links
  // to jump to, and a code inside the title is kept in the output.
  EXPECT_EQ(out.text(), "[$T1.2.]1.2. Score [$JStaff]Object\r");
  EXPECT_EQ(out.StyleAt(0).size, 24);
  EXPECT_EQ(out.StyleAt(0).face & 1, 1);
  // In the index the same title becomes a link: the shown words, then the target after the dollar
  // sign. The inner [$JStaff] is taken out, as it is in the section list's title, since one link
  // cannot hold another.
  EXPECT_EQ(index.text(), "[$J1.2. Score Object$1.2.]\r");
  // Depth 1 plus two gives level 3 in the size table, which is 15.
  EXPECT_EQ(index.StyleAt(0).size, 15);  // two levels lower
  ASSERT_EQ(out.get()->sections.size(), 1u);
  EXPECT_EQ(out.get()->sections[0].number, 102);
  EXPECT_STREQ(out.get()->sections[0].title, "Score Object");
  // Deeper than level 4: not in the index; section 0 is "0".
  ManualText deep, deepIndex;
  c.output = deep.get();
  c.index = deepIndex.get();
  // Read in pairs this is 1.1.1.1.1.1., a depth of 5 and so one beyond the last depth that the
  // index takes.
  c.section = 10101010101;
  WriteHeading(&c, false, false, "%s", "Deep");
  EXPECT_EQ(deepIndex.text(), "");
  c.section = 0;
  WriteHeading(&c, false, false, "%s", "Zero");
  EXPECT_NE(deep.text().find("[$T0] Zero\r"), std::string::npos);
}

TEST(ManualWriter, NullContextWritesNothing) {
  WriteManualText(nullptr, false, "%s", "x");
  ManualContext c;
  WriteHeading(&c, true, false, "%s", "x");
  WriteRule(&c);
  // Reaching this line is the test: a null context, and one whose output was never set, must both
  // be harmless to write to.
  SUCCEED();
}

class ManualFolders : public dialogtest::FakeInstall {
 protected:
  void SetUp() override {
    // The base class builds the fake installation that the folders below are added to, so it comes
    // first. Start follows once they exist.
    FakeInstall::SetUp();
    dir.MakeFolder("home/Documents");
    dir.MakeFolder("app/Scripts/Includes");
    ASSERT_EQ(Start(), kDossiersOK);
  }
  std::string Includes() const { return app + "/Scripts/Includes/"; }
};

TEST_F(ManualFolders, IncludesAreBaseNamesInsideTheIncludesFolder) {
  WriteBytes(Includes() + "part.txt", "first\rsecond [b]x\r--EOF\rnever\r");
  WriteBytes(dir.path + "/app/Scripts/secret.txt", "secret\r");
  // The link has an acceptable name inside the folder but leads to a file outside it, so checking
  // the name alone would not be enough.
  symlink((dir.path + "/app/Scripts/secret.txt").c_str(), (Includes() + "link.txt").c_str());
  char path[2048];
  // These cover a climb out of the folder, a subfolder, an empty name, a hidden name, the link,
  // and a file that does not exist.
  for (const char* bad : {"../secret.txt", "a/b", "", ".hidden", "link.txt", "missing.txt"})
    EXPECT_FALSE(ResolveIncludeFile(bad, path, sizeof path)) << bad;
  ManualText t;
  ManualContext c;
  c.output = t.get();
  WriteManualText(&c, false, "%s", "[$dpart.txt][$d../secret.txt]end");
  // The included lines go through the markup, so [b] disappears, and reading stops at the --EOF
  // line. The refused include writes nothing, and the text after it goes on.
  EXPECT_EQ(t.text(), "[$*A]first\r[$*A]second x\rend");
}

TEST_F(ManualFolders, ManualFileRoundTripsInBothForms) {
  EXPECT_TRUE(EnsureManualFolder());
  char title[64] = "VorScript 1.7.1 Manual";
  // Changes the title in place: letters become small and blanks become underscores, while the dots
  // stay. Saving and downloading use file names of this form.
  MakeManualFileName(title);
  EXPECT_STREQ(title, "vorscript_1.7.1_manual");
  char made[64];
  ManualTitle(made, sizeof made);
  EXPECT_STREQ(made, "VorScript 1.7.1 Manual");
  ManualFileData data;
  data.text = "[$T1.]1. Intro\r[$PLogo.bmp]text\r";
  TEScrapEntry run{};
  run.font = 13;
  run.size = 24;
  run.face = 1;
  run.color = {1, 2, 3};
  // The style block is a 16-bit count followed by the runs. The run is therefore copied to offset
  // 2, right behind the count.
  data.styles.assign(static_cast<size_t>(StyleScrapSize(1)), '\0');
  const int16_t one = 1;
  std::memcpy(data.styles.data(), &one, 2);
  std::memcpy(data.styles.data() + 2, &run, sizeof run);
  SectionEntry s;
  s.hasChildren = 1;
  s.row = 3;
  s.offset = 7;
  s.number = 10203;
  std::snprintf(s.title, sizeof s.title, "%s", "Intro");
  data.sections = {s};
  ManualFilePicture p;
  p.name = "Logo.bmp";
  p.frame = Rect{0, 0, 20, 30};
  // The length is given explicitly because the bytes contain a zero, which would otherwise end the
  // string after two characters. The reading back below thus also proves that pictures are handled
  // as binary.
  p.data = std::string("\x01\x02\x00\x03", 4) + std::string(300, 'p');
  data.pictures = {p};
  // The same data is written plain and compressed, and both must read back alike. The raw text can
  // be looked for in the plain file alone.
  for (uint8_t compressed : {0, 1}) {
    data.compressed = compressed;
    const std::string path = ManualFolderPath() + "m" + std::to_string(compressed);
    ASSERT_TRUE(WriteManualFile(path.c_str(), data));
    // The file is written under a ".part" name, which must be gone once the writing has succeeded.
    EXPECT_FALSE(FileExists((path + ".part").c_str()));
    const std::string bytes = FileBytes(path);
    if (compressed == 0) {
      // The text begins at 9: four bytes of magic, one for the compression flag and four for the
      // length.
      EXPECT_EQ(bytes.substr(9, data.text.size()), data.text);  // after magic, flag, length
    }
    EXPECT_EQ(bytes.substr(0, 5), std::string("\x15\x62\x01\x00", 4) + static_cast<char>(compressed));
    // The magic is repeated as the last four bytes, which is how a file cut short is recognised.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x15\x62\x01\x00", 4));
    ManualFileData back;
    ASSERT_EQ(LoadManualFile(path.c_str(), &back), kManualFileRead) << int(compressed);
    EXPECT_EQ(back.compressed, compressed);
    EXPECT_EQ(back.text, data.text);
    EXPECT_EQ(back.styles.substr(0, 24), data.styles.substr(0, 24));
    ASSERT_EQ(back.sections.size(), 1u);
    EXPECT_EQ(back.sections[0].number, 10203);
    EXPECT_EQ(back.sections[0].offset, 7);
    EXPECT_EQ(back.sections[0].row, 3);
    EXPECT_STREQ(back.sections[0].title, "Intro");
    ASSERT_EQ(back.pictures.size(), 1u);
    EXPECT_EQ(back.pictures[0].name, "Logo.bmp");
    EXPECT_EQ(back.pictures[0].frame.right, 30);
    std::string picture;
    // Loading gives a picture's name, frame and position in the file; its bytes are fetched
    // separately through that position.
    ASSERT_TRUE(ReadManualFilePicture(path.c_str(), back.pictures[0].position, &picture));
    EXPECT_EQ(picture, p.data);
  }
}

TEST_F(ManualFolders, DamagedManualFilesAreRefused) {
  ASSERT_TRUE(EnsureManualFolder());
  ManualFileData data;
  data.text = "hello";
  const std::string path = ManualFolderPath() + "good";
  ASSERT_TRUE(WriteManualFile(path.c_str(), data));
  const std::string good = FileBytes(path);
  const std::string bad = ManualFolderPath() + "bad";
  // Each row damages one good file in one place. Cutting 3 bytes spoils the closing magic; the
  // length 7fffffff reaches far past the end; and 5 bytes of sections do not make a whole record
  // of 80. A wrong or absent start is a bad header, the others are incomplete files.
  struct Row {
    const char* what;
    std::string bytes;
    ManualFileStatus status;
  } rows[] = {
      {"bad magic", "XXXX" + good.substr(4), kManualFileBadHeader},
      {"truncated", good.substr(0, good.size() - 3), kManualFileIncomplete},
      {"text longer than the file", good.substr(0, 5) + std::string("\x7f\xff\xff\xff", 4) + good.substr(9),
       kManualFileIncomplete},
      {"sections not of 80 bytes", good.substr(0, 20) + std::string("\0\0\0\x05", 4) + std::string(5, 'x') + good.substr(24),
       kManualFileIncomplete},
      {"empty", "", kManualFileBadHeader},
  };
  for (const Row& r : rows) {
    WriteBytes(bad, r.bytes);
    ManualFileData back;
    EXPECT_EQ(LoadManualFile(bad.c_str(), &back), r.status) << r.what;
    // A refusal leaves the caller's data without text, so no half-read manual can be shown.
    EXPECT_TRUE(back.text.empty()) << r.what;
  }
  EXPECT_EQ(LoadManualFile((ManualFolderPath() + "none").c_str(), &data), kManualFileMissing);
  // A write that cannot be made leaves nothing behind.
  EXPECT_FALSE(WriteManualFile((dir.path + "/no/such/folder/m").c_str(), data));
}

TEST_F(ManualFolders, SavedWindowReadsBackEqual) {
  ManualText t;
  ManualContext c;
  c.output = t.get();
  c.section = 1;
  WriteHeading(&c, true, false, "%s", "Intro");
  SetBodyStyle(&c);
  WriteManualText(&c, false, "%s", "Some [b]bold[b] text\r");
  char title[64];
  ManualTitle(title, sizeof title);
  ASSERT_TRUE(SaveManualFile(t.get(), title, true));
  ManualFileData back;
  // The window was saved under its title, and the file is found under the name that
  // MakeManualFileName makes of it.
  ASSERT_EQ(LoadManualFile((ManualFolderPath() + "vorscript_1.7.1_manual").c_str(), &back), kManualFileRead);
  EXPECT_EQ(back.text, t.text());
  ASSERT_EQ(back.sections.size(), 1u);
  EXPECT_STREQ(back.sections[0].title, "Intro");
  EXPECT_GE(StyleScrapSize(2), 0);
  int16_t runs = 0;
  std::memcpy(&runs, back.styles.data(), 2);
  // The styles begin with their count of runs, so the first two bytes are enough to tell that the
  // heading, body and bold text were kept apart.
  EXPECT_GE(runs, 3);  // heading, body, bold
}

TEST_F(ManualFolders, DownloadsAreKeptOnlyWithTheirChecksum) {
  testsupport::ServeurHttps server;
  ASSERT_NE(server.port, 0);
  // The server's folder mirrors the path under which the manual is requested, and the checksum
  // file is put beside the manual.
  const std::string www = server.dossier.File("www") + "/resources/docs/vorscript/";
  std::filesystem::create_directories(www);
  ManualFileData data;
  data.text = "[$T1.]1. Served\r";
  const std::string served = www + "vorscript_1.7.1_manual";
  ASSERT_TRUE(WriteManualFile(served.c_str(), data));
  const std::string bytes = FileBytes(served);
  const std::string target = ManualFolderPath() + "vorscript_1.7.1_manual";
  struct Row {
    const char* what;
    std::string checksum;  // "" serves none
    bool kept;
  } rows[] = {{"no checksum file", "", false},
              {"a wrong checksum", std::string(64, 'a') + "  vorscript_1.7.1_manual\n", false},
              {"the right checksum", Sha256Text(bytes.data(), bytes.size()) + "  vorscript_1.7.1_manual\n", true}};
  for (const Row& r : rows) {
    // Takes away the checksum file of the row before, so that a row with an empty checksum really
    // serves none.
    std::filesystem::remove(served + ".sha256");
    if (!r.checksum.empty()) WriteBytes(served + ".sha256", r.checksum);
    EXPECT_EQ(DownloadManualFile("vorscript_1.7.1_manual"), r.kept) << r.what;
    EXPECT_EQ(FileExists(target.c_str()), r.kept) << r.what;
    // The data first arrives under a ".download" name, which must be gone whether the file was
    // kept or refused.
    EXPECT_FALSE(FileExists((target + ".download").c_str())) << r.what;
  }
  EXPECT_EQ(FileBytes(target), bytes);
  // A name that leads out of the folder is refused as a manual's name.
  EXPECT_FALSE(DownloadManualFile("../escape"));
}

TEST(ManualIndex, OnlyNamedTargetsAfterTheMarker) {
  const std::string text = "[$TEarly][$XX][$T1.2.][$TScore][$T!3][$T-2.][$TApplication.Beep()][$Tabc]";
  // Of the targets after [$XX], those that are section numbers or start with a sign are left out.
  // "Early" stands before the marker. Each name is preceded by a line feed, so the index starts
  // with an empty line.
  EXPECT_EQ(BuildManualIndexText(text.data(), text.size()), "\nScore\nApplication.Beep()\nabc");
  // Without the marker nothing counts as coming after it, and the index is empty.
  EXPECT_EQ(BuildManualIndexText("[$TScore]", 9), "");
  const std::string idx = "\nScore\n\nStaff";
  // Reading back passes over empty lines, both the leading one and one in the middle.
  EXPECT_EQ(ParseManualIndex(idx.data(), idx.size()), (std::vector<std::string>{"Score", "Staff"}));
}

TEST_F(ManualFolders, DictionaryWordsAndFile) {
  const std::string text =
      "[$JScore.PlayMusic(...)] [$JStaff] [$JScore.x] [$JScore.Name] [$JScore.Lo w] [$JScore.Name] PlayMusic Name";
  const std::vector<ManualWord> words = CollectManualWords(text.data(), text.size());
  // Words come from links of the form object.member. "Staff" has no member, "x" is a single letter
  // and "Lo w" contains a blank, so these give nothing; the repeated "Name" gives one word.
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].word, "Name");
  // The count is over the whole text: two links and the bare word at the end.
  EXPECT_EQ(words[0].count, 3);
  EXPECT_EQ(words[1].word, "PlayMusic()");
  ASSERT_TRUE(EnsureManualFolder());
  const std::string path = ManualFolderPath() + kManualDictionaryFile;
  ASSERT_TRUE(WriteScriptDictionaryFile(path.c_str(), words));
  // The file opens with the version as a length byte, 5, and its characters.
  EXPECT_EQ(FileBytes(path).substr(0, 6), "\x05" "1.7.1");
  std::vector<ManualWord> back;
  ASSERT_TRUE(ReadScriptDictionaryFile(path.c_str(), &back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].word, "PlayMusic()");
  // The right version, but a count of words that the file does not contain: reading must fail and
  // not run past the end.
  WriteBytes(path, std::string("\x05" "1.7.1", 6) + std::string("\x7f\0\0\0", 4));
  EXPECT_FALSE(ReadScriptDictionaryFile(path.c_str(), &back));
  // Another version is refused although the empty word list after it would be readable.
  WriteBytes(path, std::string("\x05" "1.6.0", 6) + std::string(4, '\0'));
  EXPECT_FALSE(ReadScriptDictionaryFile(path.c_str(), &back));
}

TEST(ManualPictures, NamesFromCodes) {
  struct Row {
    const char* code;
    const char* name;
    bool centred;
  } rows[] = {{"hierarchy.pct]", "hierarchy.pct", false},
              {"Logo.bmp,C]", "Logo.bmp", true},
              {"Logo.bmp,L]", "Logo.bmp", false},
              {"a$b]", "a", false}};
  for (const Row& r : rows) {
    char name[64];
    // Starts as the opposite of the expected value, so the check fails if the call leaves the flag
    // untouched.
    bool centred = !r.centred;
    ParsePictureName(r.code, name, sizeof name, &centred);
    EXPECT_STREQ(name, r.name) << r.code;
    EXPECT_EQ(centred, r.centred) << r.code;
  }
  // The checksum line may start with blanks and use capitals; the digest is returned in small
  // letters without the file name. Fewer than 64 digits give an empty string.
  EXPECT_EQ(ChecksumFileDigest("  ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef0123456789  name\n", 72),
            "abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789");
  EXPECT_EQ(ChecksumFileDigest("abc", 3), "");
}

std::vector<DocEntry> Scan(const char* file, const std::string& text, bool objectsOnly,
                           std::vector<std::string>* log = nullptr) {
  std::vector<DocEntry> entries;
  // The counter runs on from one scan to the next. Reset here, the entries of each scan are
  // numbered afresh and a test does not depend on those before it.
  ResetDocEntryCounter();
  ScanDocText(file, text.data(), text.size(), objectsOnly, &entries, log);
  return entries;
}

TEST(DocSources, BlocksBecomeMemberEntries) {
  const std::string source =
      "/* SECTION: Play DESCRIPTION: Carried. */\r"
      "if(ScriptCompareKeyword(member,\"PlayMusic\")) {}\r"
      "/* DESCRIPTION: Get part. TYPE: Boolean */\r"
      "if(ScriptCompareKeyword(member,\"Loop\")) {}\r"
      "/* SECTION: Other DESCRIPTION: Set part. NOTE: noted ***** star */\r"
      "if(ScriptCompareKeyword(member,\"Loop\")) {}\r"
      "if(ScriptCompareKeyword(member,\"Bare\")) {}\r";
  // A comment block belongs to the name comparison that follows it. Four comparisons give three
  // entries because "Loop" occurs twice and is merged.
  const std::vector<DocEntry> e = Scan("OstScriptObjectScore.c", source, true);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_STREQ(e[0].object, "Score");
  EXPECT_STREQ(e[0].member, "PlayMusic");
  EXPECT_EQ(e[0].block[kDocDescription], "Carried.");
  EXPECT_EQ(e[0].block[kDocSection], "Play");
  EXPECT_STREQ(e[1].member, "Loop");
  // The descriptions of the two "Loop" blocks are joined directly, without a blank. The section is
  // not joined: the first block inherited "Play", and the later "Other" does not replace it.
  EXPECT_EQ(e[1].block[kDocDescription], "Get part.Set part.");
  EXPECT_EQ(e[1].block[kDocSection], "Play");  // the first one's
  EXPECT_EQ(e[1].block[kDocType], "Boolean");
  // A row of stars, as used for drawing lines in comments, shrinks to one.
  EXPECT_EQ(e[1].block[kDocNote], "noted * star");
  EXPECT_STREQ(e[2].member, "Bare");
  // "Bare" has no block of its own and must not take over the one before it.
  EXPECT_EQ(e[2].block[kDocDescription], "");
  // The object is the part of the file name after the known prefix, in its long or short form. A
  // general chapter file has no object and gives an empty name.
  EXPECT_EQ(DocObjectName("OstScriptObjNeural.c"), "Neural");
  EXPECT_EQ(DocObjectName("OstScriptGeneralDoc.c"), "");
}

TEST(DocSources, ChapterEntriesInheritSectionsAndSort) {
  std::vector<std::string> log;
  const std::string source =
      "/* TITLE: Menus SECTION: (2)Second DESCRIPTION: b */\r"
      "/* DESCRIPTION: c */\r"
      "/* SECTION: (1)First SECTION: again DESCRIPTION: a */\r"
      "/* KEYWORD:\r  Word more */\r";
  std::vector<DocEntry> e = Scan("OstScriptMenuDoc.c", source, false, &log);
  ASSERT_EQ(e.size(), 4u);
  // A block without a SECTION takes over the last one given, here that of the block before.
  EXPECT_EQ(e[1].block[kDocSection], "(2)Second");
  // The repeated tag is dropped, but its words stay in the text of the first, with a blank from
  // either side. The log then names the tag and the line, counted in carriage returns.
  EXPECT_EQ(e[2].block[kDocSection], "(1)First  again");  // the second tag ignored
  EXPECT_EQ(e[3].block[kDocSection], "(1)First  again");
  // After KEYWORD the first word becomes the member and the rest of the block its description.
  EXPECT_STREQ(e[3].member, "Word");
  EXPECT_EQ(e[3].block[kDocDescription], "more");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("SECTION defined twice"), std::string::npos);
  EXPECT_NE(log[0].find("line 3"), std::string::npos);
  // The number in brackets leads the order, so section (1) moves ahead of (2) although it came
  // later. Inside a section the order of the source remains: "a" before "more", and "b" before
  // "c".
  SortDocEntries(&e);
  EXPECT_EQ(e[0].block[kDocDescription], "a");
  EXPECT_EQ(e[1].block[kDocDescription], "more");  // the keyword entry, same section, later
  EXPECT_EQ(e[2].block[kDocDescription], "b");
}

TEST(HtmlImport, BodyListsTablesAndLinks) {
  const std::string page =
      "<html><title>Dropped</title>before body <b>x</b>\n<A NAME=\"pagestart\">"
      "<ul><li>First item<li>ab</ul>"
      "<table><tr><td>c1</td><td>c2</td></tr><tr></tr></table>"
      "See <a href=\"other.htm\">the other page</a> now &amp; then<br>"
      "<A NAME=\"pageend\">after";
  ManualText t;
  ManualContext c;
  c.output = t.get();
  c.section = 1;
  ImportHtmlText("help/page.htm", page.data(), page.size(), &c);
  // Each piece written starts a paragraph: its indent code (no width at depth A) is left out.
  std::string text = t.text();
  // The indent codes are removed so that the checks below can name the text by itself.
  for (size_t at; (at = text.find("[$*A]")) != std::string::npos;) text.erase(at, 5);
  // Searching backwards from position 0 can match only at the start. The page's target is its file
  // name without folder and extension, the same form that HtmlLinkTarget gives for links to it.
  EXPECT_EQ(text.rfind("[$Tpage]", 0), 0u) << text;
  EXPECT_EQ(text.find("Dropped"), std::string::npos);
  EXPECT_NE(text.find("\t[$.]First item"), std::string::npos) << text;
  EXPECT_EQ(text.find("\t[$.]ab"), std::string::npos) << text;  // two characters: no bullet
  EXPECT_NE(text.find("[$ANC2,NL3]c1|c2|\r"), std::string::npos) << text;
  EXPECT_NE(text.find("[$Jthe other page$other$]"), std::string::npos) << text;
  EXPECT_NE(text.find("now & then"), std::string::npos) << text;
  EXPECT_NE(text.find("\r[$.B]\r"), std::string::npos) << text;
  // A link to a page outside the folder has no target, and an anchor after the file name is
  // dropped.
  EXPECT_EQ(HtmlLinkTarget("../x/y.htm"), "");
  EXPECT_EQ(HtmlLinkTarget("z.htm#a"), "z");
}

// A dictionary of Score's keywords: two methods, three values (Name read only).
int32_t CollectScoreKeywords() {
  // The type tags exist once a script state has been made, so one is opened and closed at once
  // when no earlier code has done so.
  if (ScriptTypeTag("Score") == 0) CloseScriptState(NewScriptState(true, false));  // registers the types
  const int32_t score = ScriptTypeTag("Score");
  BeginKeywordCollection();
  SetKeywordContext(score, kKeywordAccessRead);
  AddKeyword("PlayMusic", kKeywordKindMethod);
  AddKeyword("StopMusic", kKeywordKindMethod);
  AddKeyword("Name", kKeywordKindMember);
  AddKeyword("Count", kKeywordKindMember);
  // The context applies to the names added after it, so "Title" alone is both readable and
  // writable.
  SetKeywordContext(score, kKeywordAccessRead | kKeywordAccessWrite);
  AddKeyword("Title", kKeywordKindMember);
  EndKeywordCollection();
  return score;
}

TEST(ManualGenerator, ObjectChaptersFromSourcesAndDictionary) {
  testsupport::TempFolder dir;
  const int32_t score = CollectScoreKeywords();
  ASSERT_NE(score, 0);
  WriteBytes(dir.path + "/OstScriptObjectScore.c",
             "/* SECTION: Playing DESCRIPTION: Plays the score. EXAMPLE: s:PlayMusic() */\r"
             "if(ScriptCompareKeyword(member,\"PlayMusic\")) {}\r"
             "/* DESCRIPTION: Not in the dictionary. */\r"
             "if(ScriptCompareKeyword(member,\"Bogus\")) {}\r");
  ManualText t;
  ManualContext c;
  c.output = t.get();
  c.section = 1;
  WriteObjectTypeChapter(&c, "Score", dir.path + "/");
  const std::string text = t.text();
  EXPECT_NE(text.find("[$TScore]"), std::string::npos);
  EXPECT_NE(text.find("Score Object Type"), std::string::npos);
  EXPECT_NE(text.find("Score methods"), std::string::npos);
  EXPECT_NE(text.find("[$TScore.PlayMusic(...)]"), std::string::npos);
  EXPECT_NE(text.find("Plays the score."), std::string::npos);
  EXPECT_NE(text.find("s:PlayMusic()"), std::string::npos);
  const size_t unsorted = text.find("Unsorted");
  ASSERT_NE(unsorted, std::string::npos);
  // "StopMusic" is in the dictionary but has no documentation, so it is still listed, after the
  // heading for unsorted ones.
  EXPECT_GT(text.find("[$TScore.StopMusic(...)]"), unsorted);
  // The reverse case: documented, but not a keyword of the dictionary. Neither the name nor its
  // text may appear.
  EXPECT_EQ(text.find("Bogus"), std::string::npos);
  EXPECT_EQ(text.find("Not in the dictionary"), std::string::npos);
  EXPECT_NE(text.find("[$TScore.Name]"), std::string::npos);
  EXPECT_EQ(c.section, 2);  // the next chapter's number

  // No documentation file: every keyword under "Unsorted".
  ManualText bare;
  // The same context goes on with a new output. The folder does not exist, which must lead to a
  // chapter built from the dictionary alone.
  c.output = bare.get();
  WriteObjectTypeChapter(&c, "Score", dir.path + "/none/");
  EXPECT_NE(bare.text().find("Unsorted"), std::string::npos);
  EXPECT_NE(bare.text().find("[$TScore.PlayMusic(...)]"), std::string::npos);

  // Two columns: three cells a row, flags shown.
  ManualText list;
  c.output = list.get();
  WriteKeywordList(&c, score, kKeywordKindMember, "Score.", "", 2, true, true);
  // The members come in alphabetical order, each a link followed by its access: R_ for reading
  // only, RW for both.
  EXPECT_NE(list.text().find("[$JScore.Count] [R_]|[$JScore.Name] [R_]|[$JScore.Title] [RW]\r"), std::string::npos)
      << list.text();
  std::vector<std::string> missing;
  // A link may show one text and lead to another: [$Jx$B] shows x and leads to B, which [$Tb]
  // satisfies whatever the case. "gone" has no target and is the one name listed.
  EXPECT_EQ(CountMissingTargets("[$TA][$Tb][$JA][$Jx$B][$Jgone]", &missing), 2u);
  EXPECT_EQ(missing, std::vector<std::string>{"gone"});
}

TEST(ManualGenerator, HtmlExportEscapesTheText) {
  ManualText t;
  ManualContext c;
  c.output = t.get();
  WriteManualText(&c, false, "%s", "a<b & \"c\"\r");
  const std::string html = ManualHtmlText(t.get());
  // The characters with a meaning in HTML are replaced, and a carriage return gets a <br> after
  // it.
  EXPECT_NE(html.find("a&lt;b &amp; &quot;c&quot;\r<br>"), std::string::npos) << html;
  EXPECT_EQ(html.rfind("<!doctype html", 0), 0u);
  EXPECT_NE(html.find("</body>\r"), std::string::npos);
}

// Takes the place of the real archive builder by copying the script, so the page test does not
// depend on packing. It answers false if the output could not be written.
bool FakeArchive(const char* script, const char* archive) {
  std::ifstream in(script, std::ios::binary);
  std::ofstream out(archive, std::ios::binary);
  out << in.rdbuf();
  return static_cast<bool>(out);
}

TEST(ScriptArchive, PagesAndListFile) {
  testsupport::TempFolder dir;
  const std::string scripts = dir.path + "/scripts";
  const std::string install = dir.path + "/installscript";
  std::filesystem::create_directories(scripts);
  std::filesystem::create_directories(install);
  WriteBytes(scripts + "/a.vos", "--NAME: Tidy <staves> & more\r--NAME-FR: Ranger\r--CREATOR: Ann\r--ABSTRACT: Tidies\rPC_ONLY\r");
  WriteBytes(scripts + "/b.vop", "print(1)\r");
  WriteBytes(scripts + "/c d.vos", "--CREATOR: Bob\r");
  std::vector<ScriptCatalogueEntry> entries = {
      {0, false, "a.vos", "A", scripts, "Tools", 10203, 0, 0},
      {0, false, "b.vop", "", scripts, "Tools", 20000, 0, 0},
      {0, false, "c d.vos", "", scripts, "Other:Sub", 1, 0, 0},
      {0, true, "hidden.vos", "H", scripts, "Other", 1, 0, 0},
      {0, false, "missing.vos", "M", scripts, "Other", 1, 0, 0},
  };
  // The page in language 1 with the list file, then the one in language 0, which is French, with
  // neither list file nor archive builder.
  ASSERT_TRUE(WriteScriptArchivePage(entries, install.c_str(), "vorscripts.htm", 1, "index.htm", FakeArchive));
  ASSERT_TRUE(WriteScriptArchivePage(entries, install.c_str(), nullptr, 0, "frindex.htm", nullptr));
  const std::string page = FileBytes(install + "/index.htm");
  // The version 10203 is printed by pairs of digits as 1.2.3, the few bytes of the script round
  // down to 0 Kb, and the PC_ONLY line in the script gives "(Windows)".
  EXPECT_NE(page.find("<a href=\"a.vxa\">Tidy &lt;staves&gt; &amp; more</a> (Version 1.2.3 Size : 0 Kb) (Windows)"),
            std::string::npos) << page;
  EXPECT_NE(page.find("<a href=\"b.vxa\"></a> (Version 2.0.0"), std::string::npos);  // no name at all
  EXPECT_NE(page.find("<a href=\"c%20d.vxa\">"), std::string::npos);
  EXPECT_NE(page.find("<i>Author</i>: Ann<br>"), std::string::npos);
  size_t sections = 0;
  for (size_t at = page.find("Section : "); at != std::string::npos; at = page.find("Section : ", at + 1)) ++sections;
  // The heading is written when the section changes, so the two entries of "Tools" share one.
  // "Other:Sub" is shown with a blank for its colon. The last two entries, one hidden and one
  // without a file, add no heading of their own.
  EXPECT_EQ(sections, 2u);  // Tools once, then Other Sub
  EXPECT_NE(page.find("Section : Other Sub<"), std::string::npos);
  EXPECT_EQ(page.find("hidden"), std::string::npos);
  EXPECT_EQ(page.find("missing.vxa"), std::string::npos);
  const std::string list = FileBytes(install + "/vorscripts.htm");
  // The list names the scripts as they are delivered: "b.vop" appears as "b.vos". The $FIN line
  // closes it.
  EXPECT_NE(list.find("$:a.vos|10203|<br>\r$:b.vos|20000|<br>\r$:c d.vos|1|<br>\r$FIN:<br>\r</body>\r</html>\r"),
            std::string::npos) << list;
  const std::string french = FileBytes(install + "/frindex.htm");
  // The French page takes the NAME-FR line of the script, not its plain NAME.
  EXPECT_NE(french.find(">Ranger</a>"), std::string::npos);
  EXPECT_NE(french.find("Taille"), std::string::npos);
  EXPECT_NE(french.find("../fr/images/free.jpg"), std::string::npos);
  for (const char* f : {"/index.htm", "/frindex.htm"}) {
    // xmllint reports on the error stream, while popen reads the standard output, so the first is
    // led into the second.
    const std::string command = "xmllint --html --nonet --noout '" + install + f + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buffer[4096];
    std::string out;
    while (size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    pclose(p);
    // The page's fixed lines carry the old markup's stray "<b)>" and unclosed tags; no error
    // may come from the texts written into it.
    EXPECT_EQ(out.find("Tidy"), std::string::npos) << out;
    EXPECT_EQ(out.find("staves"), std::string::npos) << out;
  }
  char suffix[32];
  AppendLanguageSuffix("--NAME", 0, suffix, sizeof suffix);
  EXPECT_STREQ(suffix, "--NAME-FR:");
  AppendLanguageSuffix("--NAME", 9, suffix, sizeof suffix);
  // A language number without a suffix of its own falls back to the plain directive.
  EXPECT_STREQ(suffix, "--NAME:");
}

TEST(ScriptArchive, CatalogueHelpers) {
  std::vector<ScriptCatalogueEntry> entries = {{0, false, "x", "b", "", "S", 0, 5, 2},
                                               {0, false, "y", "a", "", "s", 0, 5, 4},
                                               {0, false, "z", "c", "", "S", 0, 6, 7}};
  // The first entry was item 2 of menu 5. Removing it moves the later item 4 of that menu up to 3,
  // while item 7 of menu 6 keeps its place.
  RemoveCatalogueMenuItem(&entries, 0);
  EXPECT_EQ(entries[1].item, 3);
  EXPECT_EQ(entries[2].item, 7);
  std::stable_sort(entries.begin(), entries.end(), CompareCatalogueEntries);
  // "S" and "s" count as the same section, so the display names decide and "a" comes first.
  EXPECT_EQ(entries[0].displayName, "a");
  SetMenuItemCount(5, 3);
  SetMenuItemCount(5, 4);
  EXPECT_EQ(MenuItemCount(5), 4);
  ManualText t;
  ManualContext c;
  c.output = t.get();
  EXPECT_TRUE(WriteHeaderDirective(&c, "--CREATOR: Ann\r--CREATOR:\r--CREATOR: Bob\r", "Author", "--CREATOR:", true));
  EXPECT_FALSE(WriteHeaderDirectiveInline(&c, "nothing", "Author", "--CREATOR:"));
  std::string text = t.text();
  for (size_t at; (at = text.find("[$*A]")) != std::string::npos;) text.erase(at, 5);
  // The middle directive is empty and writes no line. The missing one in the second call answers
  // false and adds nothing, not even its label.
  EXPECT_EQ(text, "Author \rAnn\rBob\r");
}

}  // namespace

TEST(KeywordHelp, TheIndexLineNamesTheTargetWhoseTextIsShown) {
  const std::string manual =
      "[$TNote]A note.[$TStaff.Play]  Plays the staff\r\r from [$Jits_start$Staff.Start] on.\rExample: s.Play()"
      "[$TStaff.Stop]Stops it.[$TPlayer]The player.";
  // The index has the form made by BuildManualIndexText, beginning with a line feed. "Play" must
  // be found as ".Play" up to the line end, so the line "Player" does not answer for it.
  const char* index = "\nNote\nStaff.Play\nStaff.Stop\nPlayer";
  struct Case {
    const char* word;
    const char* help;
  };
  const Case cases[] = {
      {"Play", " Plays the staff\r from its start on.\r"},  // one leading blank dropped, returns merged
      {"Stop", "Stops it."},                                // ".Stop" then a line end
      {"Player", "The player."},                            // not ".Player(": the word anywhere
      {"Missing", ""},
      {"", ""},
  };
  // The help text runs from behind the target to the next one, or to "Example:" if that comes
  // first, as for "Play". A link in it is reduced to its shown words with blanks for underscores,
  // so [$Jits_start$Staff.Start] reads "its start".
  for (const Case& c : cases)
    EXPECT_EQ(KeywordHelpText(manual.data(), manual.size(), index, c.word), c.help) << c.word;
  // A target absent from the manual shows nothing.
  EXPECT_EQ(KeywordHelpText("[$TOther]x", 10, "\nNote", "Note"), "");
}
