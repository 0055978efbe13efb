// The Application's Base64 conversions through real script text, checked against coreutils'
// base64 in both directions, and the permission rule on the decoded file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/ReglagesGeneraux.h"
#include "script/JournalScript.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/ScriptRun.h"

namespace {

class ApplicationBase64 : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/tessaro-base64-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
    saved = ReglagesGeneraux().ScriptaccesControleAuxFichiers;
    // Reset before and after each test, so that an answer set for the confirmation question does
    // not reach another test.
    ResetServicesDialogues();
  }
  void TearDown() override {
    ReglagesGeneraux().ScriptaccesControleAuxFichiers = saved;
    ResetServicesDialogues();
    ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
  }
  // `p` holds the test folder with its closing slash. A script that fails gives one "error: ..."
  // value, so the comparison in the test shows the report.
  std::vector<std::string> Run(const std::string& text) const {
    ScriptRunResult r = RunTestScript("local p = '" + dir + "/' " + text);
    if (r.code != 0) return {"error: " + r.error};
    return r.values;
  }
  // Read in binary to keep every byte; a file that cannot be opened gives an empty text.
  std::string Read(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir;
  uint8_t saved = 1;
};

TEST_F(ApplicationBase64, TextsBothAlphabetsAndLines) {
  // A string is encoded with its closing zero byte: 'abc' is 61 62 63 00, hence "YWJjAA==", and
  // decoding drops that zero again. Line breaks are skipped, and '-_' decodes like '+/'. A line
  // length of 5 breaks after 8 characters, since groups of four stay whole.
  EXPECT_EQ(Run("return Application.ConvertStringToBase64('abc'), Application.ConvertBase64ToString('YWJj\\r\\nAA=='), "
                "Application.ConvertBase64ToString('-_8'), Application.ConvertBase64ToString('+/8'), "
                "Application.ConvertStringToBase64('abcdefgh', 5), Application.ConvertStringToBase64() == nil, "
                "Application.ConvertFileToBase64(p .. 'missing') == nil"),
            (std::vector<std::string>{"YWJjAA==", "abc", "\xFB\xFF", "\xFB\xFF", "YWJjZGVm\r\nZ2gA", "true", "true"}));
}

TEST_F(ApplicationBase64, FilesAgainstCoreutils) {
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = 0;
  // 1048576 is 3 * 349525 + 1, so the last group holds a single byte and the padding is tested
  // too. Random data brings in zero bytes and line-end bytes.
  ASSERT_EQ(std::system(("head -c 1048576 /dev/urandom > '" + dir + "/big.bin'").c_str()), 0);
  EXPECT_EQ(Run("local f = OpenFile(p .. 'big.b64', 'wb') f.WriteString(Application.ConvertFileToBase64(p .. 'big.bin')) f.Close() "
                "return 1"),
            (std::vector<std::string>{"1"}));
  // base64 -d skips newlines but refuses other foreign characters, so a carriage return in the
  // script's text would make this command fail.
  ASSERT_EQ(std::system(("base64 -d '" + dir + "/big.b64' > '" + dir + "/decoded.bin'").c_str()), 0);
  // Compared inside EXPECT_TRUE so that a failure does not print a megabyte of binary data.
  EXPECT_TRUE(Read("decoded.bin") == Read("big.bin")) << "base64 -d does not give the file back";
  // -w0 writes the text as one single line, so the decoder also meets a very long input without
  // breaks.
  ASSERT_EQ(std::system(("base64 -w0 '" + dir + "/big.bin' > '" + dir + "/theirs.b64'").c_str()), 0);
  EXPECT_EQ(Run("local f = OpenFile(p .. 'theirs.b64', 'rb') local t = f.Read('a') f.Close() "
                "return Application.ConvertBase64ToFile(p .. 'mine.bin', t)"),
            (std::vector<std::string>{"1"}));
  EXPECT_TRUE(Read("mine.bin") == Read("big.bin")) << "the file decoded from base64 -w0 differs";
  // Outside the allowed folders the decoded file waits for the user's yes.
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = 1;
  // The answer prepared for the question is no: the method then returns 0 and leaves no file
  // behind.
  SetReponseConfirmeTexte(0);
  // The counter is compared with its value before the call, so earlier questions do not matter and
  // exactly one new one is required.
  const int asked = GetNbQuestionsConfirmees();
  EXPECT_EQ(Run("return Application.ConvertBase64ToFile(p .. 'refused.bin', 'YWJj'), FileExist(p .. 'refused.bin')"),
            (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(GetNbQuestionsConfirmees(), asked + 1);
}

}  // namespace

namespace {

// The log sink is a plain function without state of its own, so the lines are gathered in a global
// that the test clears before each comparison.
std::vector<std::string> gLexiconLog;
void KeepLexiconLine(const char* line) { gLexiconLog.push_back(line); }

// Takes over the folder, the runner and the restored settings of ApplicationBase64, and adds the
// application's resources, which are opened before SetUp runs.
class ApplicationChords : public ApplicationBase64 {
 protected:
  RessourcesApplication res;
};

TEST_F(ApplicationChords, ChordNamesElementsAndPitches) {
  ASSERT_GT(res.ref, 0);
  struct Case {
    const char* script;
    std::vector<std::string> expected;
  };
  // The first argument picks letter names (1) or syllables (0): root 0 gives "Do" with 0, root 1
  // gives "D" with 1. Roots count from C, so A is 5. With octave 4 the pitches 57 60 64 67 move up
  // by 12 to 69 72 76 79. That list ends with -1, while the one made from a chord name just ends.
  const Case cases[] = {
      // Root, accidental, third, fifth, seventh, ninth.
      {"return Application.ConvertChordNameToElements('Am7', 1)", {"5", "2", "-1", "0", "-1", "2"}},
      {"return Application.ConvertChordNameToElements('F#dim', 1)", {"3", "1", "-1", "-1", "2", "2"}},
      {"return select('#', Application.ConvertChordNameToElements('xyz', 1))", {"0"}},
      {"return Application.ConvertElementsToChordName(1, 8)", {"D"}},
      {"return Application.ConvertElementsToChordName(1, 5, 0, -1, 0, -1)", {"Am7"}},
      {"return Application.ConvertElementsToChordName(0, 0)", {"Do"}},
      {"local t = Application.ConvertChordToPitchList('Am7') return t[1], t[2], t[3], t[4], t[5]",
       {"57", "60", "64", "67", "nil"}},
      {"local t = Application.ConvertChordToPitchList('C', 4) return t[1], t[2], t[3], t[4]", {"60", "64", "67", "nil"}},
      {"return Application.ConvertChordToPitchList('xyz')", {}},
      {"local n, t = Application.ConvertPitchListToChord(1, {57, 60, 64, 67}, '', 4) return n, t[1], t[4], t[5]",
       {"Am7", "69", "79", "-1"}},
      {"local n, t = Application.ConvertPitchListToChord(1, {60, 64, 67}, 'G') return n, t[1]", {"C", "60"}},
      {"return Application.ConvertPitchListToChord(1, {})", {"???"}},
  };
  for (const Case& c : cases) {
    ScriptRunResult r = RunTestScript(c.script);
    EXPECT_EQ(r.code, 0) << c.script << ": " << r.error;
    // A case that expects one value looks at the first result only, such as the name before the
    // pitch table. A case that expects none is not trimmed, so there the script must return
    // nothing.
    if (r.values.size() > 1 && c.expected.size() == 1) r.values.resize(1);
    EXPECT_EQ(r.values, c.expected) << c.script;
  }
  // The letter flag lasts for the call only.
  EXPECT_EQ(ReglagesGeneraux().NoteAmericaine, 1);
}

TEST_F(ApplicationChords, OrnamentsDiagramsAndSounds) {
  // Valid indices run from 0 to 194. One outside gives -1, but a missing index gives no value at
  // all, which only select('#') can tell from nil.
  EXPECT_EQ(Run("return Application.GetOrnamentByIndex(0), Application.GetOrnamentByIndex(194), "
                "Application.GetOrnamentByIndex(195), Application.GetOrnamentByIndex(-1), "
                "select('#', Application.GetOrnamentByIndex())"),
            (std::vector<std::string>{"0", "1315", "-1", "-1", "0"}));
  // Diagrams count from 1, so index 0 returns nothing.
  EXPECT_EQ(Run("return type(Application.GetChordDiagramFromIndex(1)), select('#', Application.GetChordDiagramFromIndex(0))"),
            (std::vector<std::string>{"Diagram", "0"}));
  // No sound base is loaded: an id it lacks gives nothing.
  EXPECT_EQ(Run("return select('#', Application.GetSoundName(100)), select('#', Application.IsSoundAlias(100))"),
            (std::vector<std::string>{"0", "0"}));
}

TEST_F(ApplicationChords, CompareLexiconsLogsEveryDifference) {
  // a and b hold the same pairs in another order, which must not count as a difference. c lacks
  // Close and adds Save and Quit, so comparing it with a gives 1 + 2 = 3.
  testsupport::WriteFileText(dir + "/a.lex", "Open==Ouvrir\nClose==Fermer\n");
  testsupport::WriteFileText(dir + "/b.lex", "Close==Fermer\nOpen==Ouvrir\n");
  testsupport::WriteFileText(dir + "/c.lex", "Open==Ouvrir\nSave==Enregistrer\nQuit==Quitter\n");
  gLexiconLog.clear();
  SetScriptLogSink(KeepLexiconLine);
  EXPECT_EQ(Run("return Application.CompareLexicons(p .. 'a.lex', p .. 'b.lex')"), (std::vector<std::string>{"0"}));
  // back() on an empty vector is undefined, so the test stops here if nothing was logged.
  ASSERT_FALSE(gLexiconLog.empty());
  EXPECT_EQ(gLexiconLog.back(), "*** No error");
  gLexiconLog.clear();
  EXPECT_EQ(Run("return Application.CompareLexicons(p .. 'a.lex', p .. 'c.lex')"), (std::vector<std::string>{"3"}));
  EXPECT_EQ(gLexiconLog, (std::vector<std::string>{"*** Analysing [" + dir + "/c.lex]", "*** Translation not found",
                                                   "Close", "*** Translation extra", "Save", "Quit"}));
  gLexiconLog.clear();
  // A lexicon that is not found counts as one error, while a missing second argument gives 0. The
  // last line still being the one about none.lex shows that the second call logs nothing after it.
  EXPECT_EQ(Run("return Application.CompareLexicons(p .. 'a.lex', p .. 'none.lex'), Application.CompareLexicons(p)"),
            (std::vector<std::string>{"1", "0"}));
  EXPECT_EQ(gLexiconLog.back(), "lexicon [" + dir + "/none.lex] not found");
  // Takes the sink away, so that log lines of later tests no longer land in gLexiconLog.
  SetScriptLogSink(nullptr);
}

}  // namespace
