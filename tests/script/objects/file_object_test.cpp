// File objects through real script text: opening with marks and detection, the members and
// their clamps, Close, the text, character and integer readers, WriteString's quotes, XMLParse,
// the name functions and the permission rule on writes, removals and renames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/FichiersTemporaires.h"
#include "toolkit/files/IxelPrograms.h"
#include "support/ScriptRun.h"

namespace {

// Builds the string byte by byte so that zeros stay in it; a string made from a plain literal
// would end at the first one.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Each test gets a folder of its own and starts with the file permission preference off, so
// scripts may write there without a question. Tests of the permission rule switch it on
// themselves, and TearDown puts back the value found at the start.
class FileObject : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X's in place with the name it chose.
    char name[] = "/tmp/tessaro-file-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
    savedControl = ReglagesGeneraux().ScriptaccesControleAuxFichiers;
    ReglagesGeneraux().ScriptaccesControleAuxFichiers = 0;
    ResetServicesDialogues();
  }
  void TearDown() override {
    ReglagesGeneraux().ScriptaccesControleAuxFichiers = savedControl;
    ResetServicesDialogues();
    std::string command = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  // The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
  // a script opens the file. Binary mode keeps CR, LF and zeros as given.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // A missing file also reads as an empty string, so an empty result does not prove by itself that
  // the file exists.
  std::string ReadBack(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The script with `p` the test folder's path (with '/').
  static std::vector<std::string> Values(const std::string& folder, const std::string& text) {
    // A script that fails gives a single value starting with 'error: '. Tests that expect an error
    // search element 0 for its text, and a comparison with expected values shows the message.
    ScriptRunResult r = RunTestScript("local p = '" + folder + "/' " + text);
    if (r.code != 0) return {"error: " + r.error};
    return r.values;
  }
  std::vector<std::string> Run(const std::string& text) const { return Values(dir, text); }

  // Holds no final slash: Path adds one, and so does the script's p.
  std::string dir;
  uint8_t savedControl = 1;
};

TEST_F(FileObject, OpeningModesMarksAndDetection) {
  Write("plain.txt", "abc");
  // Without further arguments a text opening reports encoding 2 and line end code 0, while 'rb'
  // reports encoding -2. Both start at position 0, as there is no mark to pass.
  EXPECT_EQ(Run("local f = OpenFile(p..'plain.txt') local g = OpenFile(p..'plain.txt', 'rb') "
                "return f.Encoding, f.CREncoding, f.Position, g.Encoding"),
            (std::vector<std::string>{"2", "0", "0", "-2"}));
  // 'w' with UTF-8 writes the mark at once; 'r' with UTF-8 starts after it.
  EXPECT_EQ(Run("local f = OpenFile(p..'u8.txt', 'w', 4) f.Flush() local size = FileSize(p..'u8.txt') f.WriteString('hé') f.Close() "
                "local g = OpenFile(p..'u8.txt', 'r', 4) return size, g.Position, g.Read('a')"),
            (std::vector<std::string>{"3", "3", "hé"}));
  // Three bytes of mark, then 'h' and the two bytes of é. The size of 3 read after Flush above is
  // the mark alone.
  EXPECT_EQ(ReadBack("u8.txt"), Bytes({0xEF, 0xBB, 0xBF, 'h', 0xC3, 0xA9}));
  // 'a' with UTF-16 LE: a mark only for a new file.
  Write("old16.txt", "x");
  EXPECT_EQ(Run("local f = OpenFile(p..'old16.txt', 'a', 7) f.Close() local g = OpenFile(p..'new16.txt', 'a', 7) g.Close() return 1"),
            (std::vector<std::string>{"1"}));
  EXPECT_EQ(ReadBack("old16.txt"), "x");
  EXPECT_EQ(ReadBack("new16.txt"), Bytes({0xFF, 0xFE}));
  // Detection: UTF-16 LE with its mark; UTF-8 with accents, CR LF and no mark.
  Write("le.txt", Bytes({0xFF, 0xFE, 'h', 0, 'i', 0}));
  // In these literals a hex escape takes every hex digit that follows it, so an accented letter
  // must not stand right before a letter from a to f.
  Write("crlf.txt", "caf\xC3\xA9 d\xC3\xA9j\xC3\xA0\r\nna\xC3\xAFve \xC3\xA9t\xC3\xA9\r\n");
  // With -1 the bytes decide. le.txt opens as 7 and already stands at 2, past its mark; crlf.txt
  // opens as 4 with line end code 64, and its first line comes back without CR or LF. A file
  // opened for writing has nothing to detect and gets -2.
  EXPECT_EQ(Run("local f = OpenFile(p..'le.txt', 'r', -1, 224) local g = OpenFile(p..'crlf.txt', 'r', -1, 224) "
                "local w = OpenFile(p..'raw.bin', 'w', -1) "
                "return f.Encoding, f.Position, f.Read('a'), g.Encoding, g.CREncoding, g.Read(), w.Encoding"),
            (std::vector<std::string>{"7", "2", "hi", "4", "64", "café déjà", "-2"}));
  EXPECT_EQ(ReadBack("raw.bin"), "");
  // A missing file: nil and the system's message.
  EXPECT_EQ(Run("local f, m = OpenFile(p..'missing.txt') local g, n = OpenFile(p..'plain.txt', 'x') return f == nil, m, g == nil, n"),
            (std::vector<std::string>{"true", "No such file or directory", "true", "Invalid argument"}));
}

TEST_F(FileObject, MembersClampsPositionsAndClose) {
  Write("three.txt", "abc");
  // The return list is evaluated from left to right, so each call sees the position the previous
  // one left. Encoding 12 is clamped to 10 and line end code -5 to 0. SetPos(-1) answers 0 and the
  // position still reads 3; SetPos(1) answers 1, and the next character is then 'b'. GetPos
  // refuses an argument with -1. A second Close gives -1, not an error.
  EXPECT_EQ(Run("local f = OpenFile(p..'three.txt') f.Encoding = 12 local e = f.Encoding f.Encoding = 2 f.CREncoding = -5 "
                "local eof0 = f.EndOfFile local s = f.Read() "
                "return e, f.CREncoding, eof0, s, f.EndOfFile, f.SetPos(-1), f.GetPos(), f.GetPos(1), "
                "f.SetPos(1), f.Read(1), f.Close(), f.Close()"),
            (std::vector<std::string>{"10", "0", "0", "abc", "1", "0", "3", "-1", "1", "b", "0", "-1"}));
  EXPECT_NE(Run("return File.Position")[0].find("Deprecated or nil File object"), std::string::npos);
  // Reading an unknown member and setting one fail with different messages, so both are checked.
  EXPECT_NE(Run("local f = OpenFile(p..'three.txt') return f.Size")[0].find("Method 'Size' is not part of object File"),
            std::string::npos);
  EXPECT_NE(Run("local f = OpenFile(p..'three.txt') f.Size = 1")[0].find("SetValue : Field 'Size' unknown in File"),
            std::string::npos);
  // Unlike a second Close, a read from a closed file is an error that stops the script.
  EXPECT_NE(Run("local f = OpenFile(p..'three.txt') f.Close() return f.Read()")[0].find(
                "attempt to read on a nil File object"),
            std::string::npos);
}

TEST_F(FileObject, TextReadsByFormat) {
  struct Case {
    // Written as a C string, so a case here cannot hold a zero byte; those come after the loop.
    const char* bytes;
    const char* reads;  // the script's return list on f
    std::vector<std::string> expected;
  };
  // Some rows show an edge. A number read at the end counts as 0, so 12 + 0 is 12. LF CR is two
  // line ends with an empty line between, while CR LF is one. With '[!]' the '!' protects the next
  // bracket, so the text runs on to 'a]b'. With ',' the text between two commas is returned and
  // the second comma is used up, leaving '3'. At the end a read by count gives an empty string but
  // a line read gives nil. ReadSignedChar(1) gives nil there, since -1 is also a real value.
  const Case cases[] = {
      {"12 abc", "f.Read('n', 'w')", {"12", "abc"}},
      {"12", "f.Read('n') + f.Read('n')", {"12"}},
      {"one\r\ntwo\n", "f.Read(), f.Read(), f.Read() == nil", {"one", "two", "true"}},
      {"a\n\rb", "f.Read(), f.Read(), f.Read()", {"a", "", "b"}},
      {"x[a!]b]y", "f.Read('[!]')", {"a]b"}},
      {"ab[cd]ef", "f.Read('[]')", {"cd"}},
      {"1,2,3", "f.Read(','), f.Read(1)", {"2", "3"}},
      {"xyz", "f.Read(5), f.Read(5), f.Read() == nil", {"xyz", "", "true"}},
      {"\xFE\xFF\xFF\xFE", "f.ReadShortIntel(), f.ReadShortMotorola()", {"-2", "-2"}},
      {"\xFE\xFF\xFF\xFE", "f.ReadUnsignedShortIntel(), f.ReadUnsignedShortMotorola()", {"65534", "65534"}},
      {"\xFF\x01", "f.ReadSignedChar(), f.ReadChar(), f.ReadChar(), f.ReadSignedChar(1) == nil", {"-1", "1", "-1", "true"}},
  };
  for (const Case& c : cases) {
    // All cases use the same file name, so the trace of the read expression tells which one
    // failed.
    SCOPED_TRACE(c.reads);
    Write("in.bin", c.bytes);
    EXPECT_EQ(Run(std::string("local f = OpenFile(p..'in.bin') return ") + c.reads), c.expected);
  }
  // Bytes holding zeros.
  Write("in.bin", Bytes({0x80, 0, 0, 0, 0x80, 0, 0, 0}));
  // The same four bytes, 80 00 00 00 with the high byte first, are negative when signed and
  // 2147483648 when unsigned. All eight bytes are used up, yet EndOfFile is still 0: the flag
  // needs a read that runs into the end, as the line read of 'abc' did earlier.
  EXPECT_EQ(Run("local f = OpenFile(p..'in.bin', 'rb') return f.ReadLongMotorola(), f.ReadUnsignedLongMotorola(), f.EndOfFile"),
            (std::vector<std::string>{"-2147483648", "2147483648", "0"}));
  // Line ends: LF declared becomes CR; the default code keeps LF.
  Write("lf.txt", "a\nb");
  EXPECT_EQ(Run("local f = OpenFile(p..'lf.txt', 'r', 4, 32) local g = OpenFile(p..'lf.txt', 'r', 4) "
                "return f.Read('a') == 'a\\rb', g.Read('a') == 'a\\nb'"),
            (std::vector<std::string>{"true", "true"}));
}

TEST_F(FileObject, Utf16AgainstIconv) {
  // Written in ISO-8859-1, one byte for each accent, as the source for both conversions.
  Write("latin.txt", "d\xE9j\xE0 vu\nsuite\n");
  const std::string le = Path("le.txt"), be = Path("be.txt");
  // iconv writes no mark when the byte order is named in the target, so the script has to state
  // encoding 7 or 6 when it opens the results.
  ASSERT_EQ(std::system(("iconv -f ISO-8859-1 -t UTF-16LE '" + Path("latin.txt") + "' > '" + le + "'").c_str()), 0);
  ASSERT_EQ(std::system(("iconv -f ISO-8859-1 -t UTF-16BE '" + Path("latin.txt") + "' > '" + be + "'").c_str()), 0);
  // The word read also takes the blank that ends the word, so the next character is 118, the 'v'
  // of 'vu'.
  EXPECT_EQ(Run("local f = OpenFile(p..'le.txt', 'r', 7) local g = OpenFile(p..'be.txt', 'r', 6) "
                "return f.Read(), f.Read(), g.Read('w'), g.ReadChar()"),
            (std::vector<std::string>{"déjà vu", "suite", "déjà", "118"}));
  // What the File object writes in UTF-16 BE with LF line ends iconv reads back.
  EXPECT_EQ(Run("local f = OpenFile(p..'out16.txt', 'w', 6, 32) f.WriteString('né\\rfin') f.Close() return 1"),
            (std::vector<std::string>{"1"}));
  // The first two bytes are the mark. iconv would keep it as a character when the byte order is
  // named, so tail starts at the third byte.
  ASSERT_EQ(std::system(("tail -c +3 '" + Path("out16.txt") + "' | iconv -f UTF-16BE -t UTF-8 > '" + Path("back.txt") + "'").c_str()), 0);
  // The script wrote a CR; line end code 32 turned it into LF in the file.
  EXPECT_EQ(ReadBack("back.txt"), "né\nfin");
  EXPECT_EQ(ReadBack("out16.txt").substr(0, 2), Bytes({0xFE, 0xFF}));
}

TEST_F(FileObject, WritersQuotesCharactersAndPaths) {
  // The third argument gives the quotes. '<!>' opens with '<', closes with '>' and puts '!' before
  // a '>' inside the text; one character serves at both ends; two are a plain pair. The path
  // starts at 18: 6 bytes for the first string, 5 for each of the next two, then one for 'A' and
  // one for é.
  EXPECT_EQ(Run("local f = OpenFile(p..'q.txt', 'w') f.WriteString('a>b', 0, '<!>') f.WriteString('a>b', 0, '*') "
                "f.WriteString('a>b', 0, '()') f.WriteChar(65) f.WriteChar('é', 1) f.WritePathName('/home/u/a.mus') f.Close() "
                "local g = OpenFile(p..'q.txt') g.SetPos(18) return g.ReadPathName()"),
            (std::vector<std::string>{"/home/u/a.mus"}));
  // The default encoding (the toolkit's 8-bit one) writes é as one byte.
  EXPECT_EQ(ReadBack("q.txt"), "<a!>b>*a>b*(a>b)A\x8E\"/home/u/a.mus\"");
}

// RawTables written and read in bytes: sizes, byte orders, signs and reals.
TEST_F(FileObject, RawTablesInBytes) {
  // The third argument of WriteRawTable is the first index to write: 2 writes only the last
  // element, 3 is past the end of a table of three. Errors come back as text and do not stop the
  // script.
  EXPECT_EQ(Run("local t = NewRawTable(3, 1) t[0] = 1 t[1] = -2 t[2] = 258 local f = OpenFile(p..'t.bin', 'w') "
                "f.WriteRawTable(t, 'wE') f.WriteRawTable(t, 'b', 2) local e = f.WriteRawTable(t, 'b', 3) "
                "local w = f.WriteRawTable() f.Close() return e, w"),
            (std::vector<std::string>{"Out of RawTable range", "Wrong parameters"}));
  // Two bytes per element, high byte first: 1, then -2 as FF FE, then 258 as 01 02. The last byte
  // is 258 written as a single byte, which keeps the low part, 2.
  EXPECT_EQ(ReadBack("t.bin"), Bytes({0x00, 0x01, 0xFF, 0xFE, 0x01, 0x02, 0x02}));
  // A count of 0 reads all that is left, here the one byte after the three words, so b has size 1.
  EXPECT_EQ(Run("local f = OpenFile(p..'t.bin') local a = f.ReadRawTable(3, 'wE') local b = f.ReadRawTable(0, 'u') "
                "f.Close() return a.Size, a[0], a[1], a[2], b.Size, b[0], a.ContentType"),
            (std::vector<std::string>{"3", "1", "-2", "258", "1", "2", "1"}));
  // A nil count also reads to the end. With nothing left, the next call gives nil and not an empty
  // table.
  EXPECT_EQ(Run("local t = NewRawTable(1) t[0] = 1.5 local f = OpenFile(p..'f.bin', 'w') f.WriteRawTable(t, 'f') f.Close() "
                "local g = OpenFile(p..'f.bin') local r = g.ReadRawTable(nil, 'f') local n = g.ReadRawTable() g.Close() "
                "return r[0], r.ContentType, n == nil"),
            (std::vector<std::string>{"1.5", "0", "true"}));
  // 1.5 as a four-byte real is 3FC00000, stored low byte first.
  EXPECT_EQ(ReadBack("f.bin"), Bytes({0x00, 0x00, 0xC0, 0x3F}));
}

TEST_F(FileObject, XmlParse) {
  // expat hands each line of a text over as a piece of its own.
  Write("doc.xml", "<?xml version=\"1.0\"?>\n<root a=\"1\" b=\"2\">\n  <item/>\n  <t>  hello\nworld</t>\n</root>\n");
  // Attributes arrive as one flat list of names and values in document order. Texts made only of
  // blanks are not reported, and the leading blanks of '  hello' are gone. The second parse starts
  // where the first stopped, at the end of the file, and finds no element; Position = 0 makes a
  // third possible. The end and text functions may be left out.
  EXPECT_EQ(Run("local f = OpenFile(p..'doc.xml') local log = '' "
                "local function s(n, a) log = log .. '<' .. n .. ':' .. table.concat(a, ',') .. '>' end "
                "local function e(n) log = log .. '</' .. n .. '>' end "
                "local function t(x) log = log .. '[' .. x .. ']' end "
                "local ok, m = f.XMLParse(s, e, t) local ok2, m2 = f.XMLParse(s) "
                "f.Position = 0 local only = '' f.XMLParse(function(n) only = only .. n end) "
                "return ok, m, log, ok2, m2, only"),
            (std::vector<std::string>{"1", "", "<root:a,1,b,2><item:></item><t:>[hello][world]</t></root>", "0",
                                      "no element found at line 1", "rootitemt"}));
  Write("cut.xml", "<a>\n<b>\n");
  EXPECT_EQ(Run("local f = OpenFile(p..'cut.xml') return f.XMLParse(function() end)"),
            (std::vector<std::string>{"0", "no element found at line 3"}));
  // An error in a callback stops the parse and reaches the script (the sanitizer checks the frees).
  EXPECT_NE(Run("local f = OpenFile(p..'doc.xml') f.XMLParse(function(n) error('stop at ' .. n) end)")[0].find("stop at root"),
            std::string::npos);
  // The start function is required: nil in its place raises an error even though an end function
  // follows. pcall turns that into false plus a message, hence element 0.
  EXPECT_EQ(Run("local f = OpenFile(p..'doc.xml') return pcall(f.XMLParse, nil, function() end)")[0], "false");
}

TEST_F(FileObject, NameFunctions) {
  // With '.mus' or 'xxxx' added the name is 300 characters long, over the limit of 216.
  const std::string longName(296, 'x');
  // Characters not allowed in names become '~' and a tab becomes '_'; AdjustPathName leaves the
  // drive colon and the slashes alone. A long name is cut in its stem, so '.mus' survives: 212 x's
  // and the extension. Without an extension the end is simply cut.
  EXPECT_EQ(Run("return AdjustFileName('a:b*c?.txt'), AdjustFileName('a\\tb'), AdjustPathName('D:/data*dir/fi|le'), "
                "string.len(AdjustFileName('" + longName + ".mus')), string.sub(AdjustFileName('" + longName + ".mus'), -5), "
                "string.len(AdjustFileName('" + longName + "xxxx'))"),
            (std::vector<std::string>{"a~b~c~.txt", "a_b", "D:/data~dir/fi~le", "216", "x.mus", "216"}));
  // The folder keeps its slash and the extension loses its dot. Parts that are absent come back as
  // empty strings, not nil.
  EXPECT_EQ(Run("local a, b, c = SplitName('/home/u/song.mus') local d, e, g = SplitName('song') return a, b, c, d, e, g"),
            (std::vector<std::string>{"/home/u/", "song", "mus", "", "song", ""}));
  Write("four.txt", "abcd");
  const std::string now = std::to_string(static_cast<long long>(std::time(nullptr)));
  // The script subtracts the current time, so only a small difference has to be read back; five
  // seconds leave room for a slow machine.
  const std::vector<std::string> times = Run("return FileModificationTime(p..'four.txt') - " + now +
                                             ", FileCreationTime(p..'four.txt') - " + now + ", FileCreationTime(p..'none')");
  ASSERT_EQ(times.size(), 3u);
  EXPECT_LE(std::abs(std::stod(times[0])), 5.0) << times[0];
  EXPECT_LE(std::abs(std::stod(times[1])), 5.0) << times[1];
  EXPECT_EQ(times[2], "0");
  // FileSize gives 0 for a missing file, just as for an empty one, so only FileExist tells them
  // apart. IsFolderExist is 0 for a plain file.
  EXPECT_EQ(Run("return FileExist(p..'four.txt'), FileExist(p..'none'), FileSize(p..'four.txt'), FileSize(p..'none'), "
                "IsFolderExist(p), IsFolderExist(p..'four.txt'), FileExist() == nil"),
            (std::vector<std::string>{"1", "0", "4", "0", "1", "0", "true"}));
}

TEST_F(FileObject, PermissionRuleOnWritesRemovalsAndRenames) {
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = 1;
  Write("keep.txt", "k");
  // Outside the allowed folders the user is asked; no refuses and keeps the file, each time.
  SetReponseConfirmeTexte(0);
  // Each function reports the refusal in its own way: OpenFile with nil and a message, RemoveFile
  // with the message, SetFileSize with -1.
  EXPECT_EQ(Run("local f, m = OpenFile(p..'new.txt', 'w') return f == nil, m, RemoveFile(p..'keep.txt'), "
                "RemoveFile(p..'keep.txt'), SetFileSize(p..'keep.txt', 0), OpenFile(p..'keep.txt', 'r+') == nil"),
            (std::vector<std::string>{"true", "Access forbidden by user.", "Access forbidden by user.",
                                      "Access forbidden by user.", "-1", "true"}));
  // One question for each of the five calls: a refusal is not remembered, so the second removal of
  // the same file asks again. Opening with 'r+' counts as writing.
  EXPECT_EQ(GetNbQuestionsConfirmees(), 5);
  EXPECT_NE(std::string(GetDerniereQuestionConfirmee()).find(dir), std::string::npos);
  EXPECT_EQ(ReadBack("keep.txt"), "k");
  EXPECT_EQ(access(Path("new.txt").c_str(), F_OK), -1);
  // A link inside an allowed folder pointing outside is asked about too.
  ASSERT_TRUE(InitDossierTemporaire());
  const std::string temp = GetCheminDossierTemporaire();
  const std::string link = temp + "vs-file-link.txt";
  // Clears a link left by an interrupted run, since symlink fails when the name is taken.
  unlink(link.c_str());
  ASSERT_EQ(symlink(Path("keep.txt").c_str(), link.c_str()), 0);
  // Opening with 'w' through the link would empty keep.txt, so the rule must look at where the
  // link leads and not at the folder that holds it.
  EXPECT_EQ(Values(dir, "local f, m = OpenFile('" + link + "', 'w') return m"),
            (std::vector<std::string>{"Access forbidden by user."}));
  unlink(link.c_str());
  EXPECT_EQ(ReadBack("keep.txt"), "k");
  // "allowed/../x" resolves outside and is asked about.
  const int asked = GetNbQuestionsConfirmees();
  EXPECT_EQ(Values(dir, "return RemoveFile('" + temp + "../vs-file-outside.txt')"),
            (std::vector<std::string>{"Access forbidden by user."}));
  // Later checks compare with asked + 1, so this is the last question expected until the answer is
  // changed to yes.
  EXPECT_EQ(GetNbQuestionsConfirmees(), asked + 1);
  // Inside the temporary folder nothing is asked.
  std::ofstream(temp + "vs-file-gone.txt") << "g";
  EXPECT_EQ(Values(dir, "return RemoveFile('" + temp + "vs-file-gone.txt'), FileExist('" + temp + "vs-file-gone.txt')"),
            (std::vector<std::string>{"nil", "0"}));
  EXPECT_EQ(GetNbQuestionsConfirmees(), asked + 1);
  // A bare name with the documents folder current is inside it.
  InitDossiersUtilisateur();
  EXPECT_EQ(Run("local old = GetCurrentPath() SetCurrentPath(GetVorlaneDocumentsPathName()) "
                "local f = OpenFile('vs-file-bare.txt', 'w') f.Close() local r = RemoveFile('vs-file-bare.txt') "
                "SetCurrentPath(old) return f ~= nil, r == nil"),
            (std::vector<std::string>{"true", "true"}));
  EXPECT_EQ(GetNbQuestionsConfirmees(), asked + 1);
  // Yes allows; with the preference off nothing asks.
  SetReponseConfirmeTexte(1);
  Write("b.txt", "b");
  // The second argument of RenameFile is a name within the same folder. The user's yes does not
  // permit overwriting: an existing destination is refused. SetFileSize gives 0 when done and 1
  // for a missing file, against -1 for a refusal above.
  EXPECT_EQ(Run("return RenameFile(p..'keep.txt', 'b.txt'), SetFileSize(p..'b.txt', 10), SetFileSize(p..'none', 3)"),
            (std::vector<std::string>{"Destination file already exists.", "0", "1"}));
  // Grown from 1 byte to 10.
  EXPECT_EQ(ReadBack("b.txt").size(), 10u);
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = 0;
  const int before = GetNbQuestionsConfirmees();
  EXPECT_EQ(Run("local f = OpenFile(p..'free.txt', 'w') f.Close() return RenameFile(p..'free.txt', 'free2.txt') == nil, "
                "FileExist(p..'free2.txt')"),
            (std::vector<std::string>{"true", "1"}));
  EXPECT_EQ(GetNbQuestionsConfirmees(), before);
}

TEST_F(FileObject, FilesCloseWithTheirState) {
  // A state held by the test rather than by the helper, so that the global 'kept' lasts into the
  // next run and the test decides when the state closes.
  ScriptState* state = NewScriptState(true, false);
  ASSERT_NE(state, nullptr);
  Write("x.txt", "x");
  ScriptRunResult r = RunTestScript("kept = OpenFile('" + Path("x.txt") + "') return kept.Position", state);
  ASSERT_EQ(r.code, 0) << r.error;
  r = RunTestScript("return kept.Read(1), kept.Close(), kept.Close()", state);
  EXPECT_EQ(r.values, (std::vector<std::string>{"x", "0", "-1"}));
  // Left open on purpose, so that closing the state has a file to close.
  RunTestScript("left = OpenFile('" + Path("x.txt") + "')", state);
  CloseScriptState(state);  // the sanitizer reports a stream or record left behind
}

TEST_F(FileObject, BrowseFolderOrderStopsAndFolders) {
  Write("B.txt", "b");
  Write("a.txt", "a");
  ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
  Write("sub/c.txt", "c");
  // The function is left without its 'end' so that each check can add a body, such as 'return 0',
  // before closing it. It logs the path below p and the kind, 0 for a file and 1 for a folder.
  const std::string walk = "local seen = '' local function f(path, kind) seen = seen .. string.sub(path, string.len(p) + 1) .. kind .. ';' ";
  // Names are sorted without regard to case: by bytes 'B.txt' would come before 'a.txt'. Without
  // the further arguments the subfolder is neither entered nor reported.
  EXPECT_EQ(Run(walk + "end local r = BrowseFolder(p, '*.txt', f) return r, seen"),
            (std::vector<std::string>{"1", "a.txt0;B.txt0;"}));
  // An empty pattern matches every name. The subfolder is reported with a final slash, after the
  // files beside it and before its own content.
  EXPECT_EQ(Run(walk + "end local r = BrowseFolder(p, '', f, 1, 1) return r, seen"),
            (std::vector<std::string>{"1", "a.txt0;B.txt0;sub/1;sub/c.txt0;"}));
  // A function that returns 0 stops the walk after the first file, and BrowseFolder then returns 0
  // as well. Returning nothing, as above, lets it go on.
  EXPECT_EQ(Run(walk + "return 0 end local r = BrowseFolder(p, '*.*', f, 1) return r, seen"),
            (std::vector<std::string>{"0", "a.txt0;"}));
  // A missing folder and a missing function both give nil, not an error.
  EXPECT_EQ(Run("return BrowseFolder(p .. 'missing', '*.*', print) == nil, BrowseFolder(p, '*.*') == nil"),
            (std::vector<std::string>{"true", "true"}));
  // An error inside the function reaches the script.
  EXPECT_NE(Run("BrowseFolder(p, '*.txt', function() error('walk stopped') end)")[0].find("walk stopped"), std::string::npos);
}

TEST_F(FileObject, TemporaryNamesFormatsAndStandardFolders) {
  ScriptState* state = NewScriptState(true, false);
  ASSERT_NE(state, nullptr);
  // Both names are asked for before the file exists, and they are equal. The script then creates
  // the file in the temporary folder, which is what the state has to remove when it closes.
  ScriptRunResult r = RunTestScript("local a, b = TemporaryFileName(), TemporaryFileName() "
                                    "local f = OpenFile(GetTemporaryFilesPathName() .. a, 'w') f.Close() "
                                    "return a == b, string.find(a, '^VXtmp%d+%.tmp$') ~= nil, GetTemporaryFilesPathName() .. a",
                                    state);
  ASSERT_EQ(r.code, 0) << r.error;
  ASSERT_EQ(r.values.size(), 3u);
  EXPECT_EQ(r.values[0], "true");
  EXPECT_EQ(r.values[1], "true");
  // rfind with start 0 can only match at the beginning, so this tests for a prefix.
  EXPECT_EQ(r.values[2].rfind(GetCheminDossierTemporaire(), 0), 0u);
  EXPECT_EQ(access(r.values[2].c_str(), F_OK), 0);
  CloseScriptState(state);
  EXPECT_EQ(access(r.values[2].c_str(), F_OK), -1) << "the temporary file outlived its state";
  // The extension is compared without regard to case, and a dot in a folder's name is not taken
  // for one: 'dir.mid/a' gives -1 like an unknown kind. AddExtension replaces an extension already
  // there.
  EXPECT_EQ(Run("return ConvertFileExtensionToFileFormat('a.VOR'), ConvertFileExtensionToFileFormat('a.musicxml'), "
                "ConvertFileExtensionToFileFormat('a.mxl'), ConvertFileExtensionToFileFormat('a.xmz'), "
                "ConvertFileExtensionToFileFormat('a.pdf'), ConvertFileExtensionToFileFormat('dir.mid/a'), "
                "AddExtension('song.mus', 'mid'), AddExtension('song', 'mid'), GetFileLabel('x')"),
            (std::vector<std::string>{"1", "26", "28", "27", "-1", "-1", "song.mid", "song.mid", "-1"}));
  InitDossiersUtilisateur();
  const std::vector<std::string> folders = Run("return GetUserSettingsPathName('drums'), GetSystemSettingsPathName('Voices'), "
                                               "GetUserSettingsPathName('Patterns'), GetPreferencesPathName()");
  ASSERT_EQ(folders.size(), 4u);
  auto endsWith = [](const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
  };
  // The kind asked for is not always the folder's name: 'drums' leads to 'Drum Bank' and
  // 'Patterns' to 'Pattern Bank'.
  EXPECT_TRUE(endsWith(folders[0], "Settings/Drum Bank/")) << folders[0];
  EXPECT_TRUE(endsWith(folders[1], "Vocalith/Voices/")) << folders[1];
  EXPECT_TRUE(endsWith(folders[2], "Settings/Pattern Bank/")) << folders[2];
  EXPECT_TRUE(endsWith(folders[3], "/VorScript/") && access(folders[3].c_str(), F_OK) == 0) << folders[3];
  // A final slash is accepted, and a folder that already exists counts as success.
  EXPECT_EQ(Run("return CreateFolder(p .. 'made/'), IsFolderExist(p .. 'made'), CreateFolder(p .. 'made')"),
            (std::vector<std::string>{"0", "1", "0"}));
}

// The runs SystemCall hands to the program runner: each argument vector and whether an output
// descriptor came with it.
struct RecordedRun {
  std::vector<std::string> argv;
  bool withOutput = false;
  bool toStandardError = false;
};
// Global because the runner is a plain function pointer with no room for a context; the test
// empties it before use.
std::vector<RecordedRun> gRecordedRuns;
// Stands in for the real runner. The arguments are copied up to the closing null, because the
// pointers belong to the caller. The result 7 is one the test can recognise when the script gets
// it back.
int RecordRun(const char* const* argv, int outputFd, bool toStandardError) {
  RecordedRun run;
  for (int i = 0; argv[i] != nullptr; ++i) run.argv.push_back(argv[i]);
  run.withOutput = outputFd >= 0;
  run.toStandardError = toStandardError;
  gRecordedRuns.push_back(run);
  if (outputFd >= 0) {
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function returns an
    // int.
    EXPECT_EQ(write(outputFd, "fake\n", 5), 5);
  }
  return 7;
}

std::vector<std::vector<std::string>> gStarted;
// Records the program and its arguments and reports a successful start, so nothing is really
// opened.
bool RecordStart(const char* const* argv) {
  std::vector<std::string> run;
  for (int i = 0; argv[i] != nullptr; ++i) run.push_back(argv[i]);
  gStarted.push_back(run);
  return true;
}

TEST_F(FileObject, OpeningWithOtherProgramsAsksOutsideTheKnownKinds) {
  gStarted.clear();
  SetProgramStarter(RecordStart);
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = 1;
  SetReponseConfirmeTexte(0);
  // The answer is no, so only calls that need no question get through: the PDF, whose extension is
  // matched in any case, the '.mus' file and the folder. MoveToTrash gives 0 when refused.
  EXPECT_EQ(Run("OpenFileWithDefaultApplication(p .. 'a.PDF') OpenFileWithDefaultApplication(p .. 'a.txt') "
                "OpenFileWithApplication('/usr/bin/viewer', p .. 'b.txt') OpenFileWithApplication('/usr/bin/viewer', p .. 'c.mus') "
                "OpenFolderOnDesktop(p .. 'sub/') return MoveToTrash(p .. 'a.txt')"),
            (std::vector<std::string>{"0"}));
  EXPECT_EQ(GetNbQuestionsConfirmees(), 3);  // a.txt twice (once to open, once to trash) and b.txt
  // The folder call was given 'sub/' and opens the folder that holds it.
  EXPECT_EQ(gStarted, (std::vector<std::vector<std::string>>{{"xdg-open", dir + "/a.PDF"},
                                                             {"/usr/bin/viewer", dir + "/c.mus"},
                                                             {"xdg-open", dir + "/"}}));
  SetReponseConfirmeTexte(1);
  gStarted.clear();
  EXPECT_EQ(Run("OpenFileWithDefaultApplication(p .. '-x.txt') return 1"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(gStarted, (std::vector<std::vector<std::string>>{{"xdg-open", dir + "/-x.txt"}}));
  // Takes the recorder out again, so that later tests do not fill this list.
  SetProgramStarter(nullptr);
}

TEST_F(FileObject, CopyPackAndInflate) {
  // The long run of one letter packs well, and the different tail shows that the end was not lost.
  Write("src.bin", std::string(100000, 'a') + "tail");
  Write("empty.bin", "");
  // Each failure has its own code: -10 for a missing source, -1 for a missing argument, -13 for a
  // failed write. /dev/full opens normally and refuses every write, which gives that last case. An
  // empty file is copied like any other.
  EXPECT_EQ(Run("return CopyFile(p..'none', p..'c.bin'), CopyFile(p..'empty.bin', p..'c0.bin'), FileExist(p..'c0.bin'), "
                "CopyFile(p..'src.bin', p..'c1.bin'), CopyFile(p..'src.bin'), CopyFile(p..'src.bin', '/dev/full')"),
            (std::vector<std::string>{"-10", "0", "1", "0", "-1", "-13"}));
  EXPECT_EQ(ReadBack("c0.bin"), "");
  EXPECT_EQ(ReadBack("c1.bin"), ReadBack("src.bin"));
  // PackFile's stream is zlib's: Python reads it, and a stream Python made UnpackFile and
  // F05062009 read (after a 4-byte head skipped by the offset).
  EXPECT_EQ(Run("return PackFile(p..'src.bin', p..'src.z'), UnpackFile(p..'src.z', p..'back.bin')"),
            (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(ReadBack("back.bin"), ReadBack("src.bin"));
  // Arguments: the packed file, the original, the file to make. A failed assert ends Python with a
  // non-zero status, which the ASSERT_EQ on system sees. The new file has four bytes before the
  // stream and four after it.
  const std::string py = "python3 -c \"import zlib,sys; d=open(sys.argv[1],'rb').read(); "
                         "assert zlib.decompress(d)==open(sys.argv[2],'rb').read(); "
                         "open(sys.argv[3],'wb').write(b'HEAD'+zlib.compress(b'from python '*50)+b'rest')\" ";
  ASSERT_EQ(std::system((py + "'" + Path("src.z") + "' '" + Path("src.bin") + "' '" + Path("py.z") + "'").c_str()), 0);
  const std::string expected = [] {
    std::string s;
    for (int i = 0; i < 50; ++i) s += "from python ";
    return s;
  }();
  // The size leaves out the 4 bytes of 'HEAD' and the 4 of 'rest'. F05062009 reads from the
  // current position, hence SetPos(4), and stops right behind the stream, so the next read gives
  // 'rest'. UnpackFile gets the whole file from offset 4 and ignores what follows the stream.
  // Without a destination the result is -1; a source that is no zlib stream gives -3.
  EXPECT_EQ(Run("local size = FileSize(p..'py.z') - 8 local f = OpenFile(p..'py.z', 'rb') f.SetPos(4) "
                "return UnpackFile(p..'py.z', p..'u1.bin', 4), F05062009(f, size, p..'u2.bin'), f.Read(4), "
                "F05062009(f, 3), UnpackFile(p..'src.bin', p..'bad.bin')"),
            (std::vector<std::string>{"0", "0", "rest", "-1", "-3"}));
  EXPECT_EQ(ReadBack("u1.bin"), expected);
  EXPECT_EQ(ReadBack("u2.bin"), expected);
}

TEST_F(FileObject, F25092005ExpandsADictionaryStreamFromAnOpenFile) {
  const char stream[] = "\x00\x04\x82\x24\x25\x8f\x80\x7f";
  // The length is given because the first byte is zero, and it leaves out the literal's closing
  // zero.
  ASSERT_TRUE(testsupport::WriteFile(Path("s.pk"), stream, 8));
  // Reading starts at the file's current position, so SetPos(0) rewinds it before each new
  // attempt. Only 5 of the 8 bytes give 4, a missing destination -1, and a destination in a folder
  // that does not exist -2.
  EXPECT_EQ(Run("local f = OpenFile(p..'s.pk', 'rb') local a = F25092005(f, 8, p..'out.txt') "
                "f.SetPos(0) local b = F25092005(f, 100, '/dev/full') f.SetPos(0) "
                "return a, b, F25092005(f, 5, p..'cut.txt'), F25092005(f, 8), F25092005(f, 8, p..'none/x.txt')"),
            (std::vector<std::string>{"0", "5", "4", "-1", "-2"}));
  EXPECT_EQ(ReadBack("out.txt"), "AIAIAIAIAIAIA");
}

TEST_F(FileObject, SystemCallRunsAnArgumentVectorAfterTheQuestion) {
  gRecordedRuns.clear();
  SetProgramRunner(RecordRun);
  SetReponseConfirmeTexte(1);
  // The argument text is split at blanks: quotes keep 'my folder' together and are removed, and
  // two blanks separate like one. With 1 as the fourth argument the file receives standard output,
  // without it standard error.
  EXPECT_EQ(Run("return SystemCall('ls', '-l \"my folder\"  x', p..'out.txt', 1), SystemCall('ls', '-a', p..'err.txt')"),
            (std::vector<std::string>{"7", "7"}));
  ASSERT_EQ(gRecordedRuns.size(), 2u);
  EXPECT_EQ(gRecordedRuns[0].argv, (std::vector<std::string>{"ls", "-l", "my folder", "x"}));
  EXPECT_TRUE(gRecordedRuns[0].withOutput);
  EXPECT_FALSE(gRecordedRuns[0].toStandardError);
  EXPECT_TRUE(gRecordedRuns[1].toStandardError);
  EXPECT_EQ(ReadBack("out.txt"), "fake\n");
  // The question shows the whole command with its redirection written as in a shell, so the user
  // sees which file will be written.
  EXPECT_NE(std::string(GetDerniereQuestionConfirmee()).find("ls -a 2> \"" + dir + "/err.txt\""), std::string::npos);
  // A refused confirmation runs nothing; no argument is an error of its own.
  SetReponseConfirmeTexte(0);
  // The fixture leaves the file permission preference off, yet the question is still asked and its
  // refusal obeyed. Both calls give -1, and the count below shows that the runner was not reached.
  EXPECT_EQ(Run("return SystemCall('ls', '-l'), SystemCall()"), (std::vector<std::string>{"-1", "-1"}));
  EXPECT_EQ(gRecordedRuns.size(), 2u);
  // Null brings back the real runner, which the calls below need.
  SetProgramRunner(nullptr);
  // Real programs: /bin/true, and ls -l into a file with its standard output.
  SetReponseConfirmeTexte(1);
  Write("seen.txt", "s");
  // The program's own exit status comes back: ls gives 2 for a path that does not exist, and its
  // message goes to errors.txt.
  EXPECT_EQ(Run("return SystemCall('/bin/true'), SystemCall('ls', '-l ' .. p, p..'list.txt', 1), "
                "SystemCall('ls', p..'missing', p..'errors.txt')"),
            (std::vector<std::string>{"0", "0", "2"}));
  EXPECT_NE(ReadBack("list.txt").find("seen.txt"), std::string::npos);
  EXPECT_NE(ReadBack("errors.txt").find("missing"), std::string::npos);
}

}  // namespace
