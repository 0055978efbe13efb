/*
 * Builds small scores through the engine's own editing calls, writes them out as MusicXML and
 * checks the text, the intermediate export model and the document that comes back from the reader.
 * Most tests follow one path: suspend the calculations, add measures, staves and events, resume,
 * decorate the score, then export. The result is searched for exact tags, checked against the
 * schema and, in many tests, imported again so that its sorted note tuples can be compared with
 * the original's. Other tests call the exporter's helpers directly with hand-made records.
 * Handles, documents and models are released by hand, and the voice table and first-measure number
 * used by the exporter are globals that a test has to set itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "formats/musicxml/DocumentXmlFixture.h"
#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/Editing.h"
#include "engine/editing/LignesParoles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/lyrics/SyllabesPortee.h"
#include "engine/files/ActionsMesures.h"
#include "engine/files/Chargement.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/Sauvegarde.h"
#include "engine/files/ScoreFiles.h"
#include "engine/layout/Vues.h"
#include "engine/score/SlotsObjets.h"
#include "engine/utils/FichiersTemporaires.h"
#include "formats/archives/ArchivesZip.h"
#include "formats/musicxml/ExportMusicXML.h"
#include "formats/musicxml/ExportMusicXMLInternal.h"
#include "formats/musicxml/ExportMusicXMLInternal.h"
#include "formats/musicxml/ImportMusicXML.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/files/EcritureNative.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/CiblesSaut.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Microtons.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Tablature.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/text/OSTTEXT.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/images/IxelImageCodec.h"
#include "support/DrawingPort.h"
#include "support/FilesAndPrograms.h"
#include "support/ModelObservers.h"
#include "support/ProgrammeTessaro.h"
#include "support/SchemaMusicXml.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"

namespace export_xml_test {

// (staff, start, duration, pitch) of every note.
using Note = std::tuple<int, int, int, int>;

// An empty name gives the corpus folder itself, which the test over all fixtures iterates.
std::string Fixture(const std::string& name) { return testsupport::SourceDir() + "/tests/corpus/musicxml/" + name; }

// The length comes from the handle and not from a terminator, so zero bytes survive. The model
// test relies on this when it compares a UTF-16 text as the two bytes of "f". A null handle gives
// an empty string.
std::string Text(Handle h) { return h == nullptr ? std::string() : std::string(*h, static_cast<size_t>(IxelGetHandleSize(h))); }

// The caller owns the returned handle and has to dispose of it, or hand it to a record whose
// handles are disposed of later.
Handle Utf16(const char* s) { return ExportUtf16(s); }

// The notes of a that b lacks.
std::vector<Note> Missing(const std::vector<Note>& a, const std::vector<Note>& b) {
  // set_difference needs both ranges sorted, which Notes guarantees. It also respects
  // multiplicity: a tuple found twice in a and once in b is reported once, so a lost duplicate
  // note still shows. Calling it both ways round proves equality and prints just the differing
  // notes on failure.
  std::vector<Note> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

int Count(const std::string& text, const std::string& what) {
  // The search resumes one character after each hit. Callers choose the pattern's end with care:
  // "<direction " with its space leaves out "<direction-type>", and "<measure " counts opening
  // tags alone.
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Appends an event to the staff: a note (pitch >= 0), a rest (-1); chord: sounds with the next.
void Add(PorteeHandle staff, int pitch, int32_t duration, bool chord = false, uint8_t ratio = 0x11) {
  // The old event count is the index of the new last event, so calls to Add lay events down in
  // time order. An ASSERT in this helper leaves the helper, not the test that called it.
  const int32_t n = (*staff)->eventCount;
  ASSERT_TRUE(InsereEvenement(staff, n));
  // The record's address is worked out after the insertion, so it points into the array as it
  // stands with the new event in it.
  EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events) + n;
  InitSymbole(ev, static_cast<int8_t>(pitch), duration);
  // The flag ties this event to the following one as a chord member. The last note of a chord is
  // therefore added without it, and a chord of n notes takes n - 1 calls with chord set.
  if (chord) ev->flags |= EvtChaine;
  ev->ratio = ratio;
}

// Duration of a quarter note in the engine's time units. It divides evenly for the values used
// here: kQ / 3 = 13440 for a triplet eighth and kQ / 4 = 10080 for a sixteenth, so no bar total
// suffers from rounding.
constexpr int32_t kQ = 40320;

// Two staves over four bars: notes, rests, a chord of two durations, a half note across a bar
// line, a triplet, a key change, a clef change, a repeat and two endings.
void MakeScore(DocumentPartition* d) {
  PartitionHandle score = d->currentScore;
  // Calculations stay off while measures and events are added and are resumed once the bars are
  // full. Keys, groups and bar actions are applied after that, on a score whose times are known.
  SuspendCalculs(score);
  AjouteMesuresFin(score, 4);
  (*score)->measureCount = 4;
  PorteeHandle up = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  PorteeHandle down = CreePorteeAvecClef(score, TypePorteeNotation, ClefFa, false);
  Add(up, 60, kQ);
  // The chord's shorter member comes first and is chained to the half note. The chord advances
  // time by the half note, so bar one is 1 + 2 + 1 = 4 quarters.
  Add(up, 62, kQ, true);
  Add(up, 65, 2 * kQ);
  Add(up, -1, kQ);
  // Three quarters fill beats 1 to 3 of the second bar, so the half note after them starts at 7 kQ
  // and ends at 9 kQ, across the bar line at 8 kQ. That is the one note which Notes splits when
  // cut is set.
  Add(up, 72, kQ);
  Add(up, 72, kQ);
  Add(up, 72, kQ);
  Add(up, 67, 2 * kQ);  // across the bar line
  Add(up, 69, kQ);
  Add(up, 71, kQ);
  Add(up, 66, kQ);
  // Three notes of 13440 units fill exactly one quarter. The ratio 0x23 replaces the default 0x11
  // and marks them as a triplet, which the typed-score test finds as three time modifications and
  // one bracket.
  for (int i = 0; i < 3; ++i) Add(up, 64, kQ / 3, false, 0x23);
  Add(up, 67, kQ);
  Add(up, 60, 2 * kQ);
  // Whole notes 48, 50, 52 and 54, one to a bar. With the fifteen notes above they make nineteen,
  // or twenty once the note over the bar line is cut.
  for (int m = 0; m < 4; ++m) Add(down, 48 + 2 * m, 4 * kQ);
  ReprendCalculs(score);
  ArmureRecord g;
  InitArmureDefaut(&g);
  InitArmure(1, ModeMajeur, &g);
  // Measures are counted from 0 here, so the new key begins in the third bar. Both staves get it,
  // because they will share one exported part, whose key is expected to be written once.
  ChangeArmurePortee(score, up, 2, &g, TranspositionAucune);
  ChangeArmurePortee(score, down, 2, &g, TranspositionAucune);
  // The brace over staves 0 and 1 is what makes the exporter write one part of two staves instead
  // of two parts.
  AjouteGroupePorteesSansTitre(score, SigneAccolade, 1, 0, 1, 0);
  // A forward repeat on bar 0, then the first ending and the backward repeat on bar 1, and the
  // second ending on bar 2. The second ending gets no type 10 action of its own, which is why the
  // export is expected to close it with "discontinue" rather than "stop".
  AjouteActionMesureType(score, 3, 0, true, false);
  AjouteActionMesureType(score, 9, 1, true, false);
  AjouteActionMesureType(score, 4, 1, false, false);
  AjouteActionMesureType(score, 10, 1, false, false);
  AjouteActionMesureType(score, 9, 2, true, false);
}

// Common ground of the tests below. The base class supplies an open document as doc, a temporary
// folder as dir, and NewDoc and FreeDoc for further documents. Notes, Export and ReadBack form the
// round trip: export a document, import the text into a fresh one, compare sorted tuples.
class ExportXml : public musicxmltest::DocumentXml {
 protected:
  // The notes; with cut, those across a bar line as the tied pieces of each bar (the
  // reader keeps such pieces apart).
  static std::vector<Note> Notes(PartitionHandle score, bool cut = false) {
    std::vector<Note> v;
    for (int s = 0; s < (*score)->staffCount; ++s) {
      PorteeHandle staff = (*score)->staves[s];
      const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
      for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
        // Rests and measure-repeat signs are stored as events with negative pitches (-1 and -4 in
        // these tests), so this leaves sounding notes alone.
        if (ev[i].pitch < 0) continue;
        int32_t t = GetDebutEvenement(staff, i), left = ev[i].duration;
        // Each pass cuts the note at the end of the measure that holds t. For a half note at 7 kQ
        // in bars of 4 kQ, the first pass emits (7 kQ, kQ) and moves t to 8 kQ. The next finds
        // that the rest fits, leaves the loop, and the line after it emits (8 kQ, kQ).
        while (cut && left > 0) {
          const int32_t m = GetMesureAtTemps(score, t);
          const int32_t end = GetTempsDebutMesure(score, m) + GetDureeMesure(score, m);
          const int32_t piece = std::min(left, end - t);
          // A piece equal to what is left is the last one and is emitted below the loop. A piece
          // of zero or less would make no progress, so the loop ends there too and the remainder
          // is kept whole.
          if (piece <= 0 || piece == left) break;
          v.emplace_back(s, t, piece, ev[i].pitch);
          t += piece;
          left -= piece;
        }
        v.emplace_back(s, t, left, ev[i].pitch);
      }
    }
    // Sorting gives a canonical order, so two documents can be compared whatever order their
    // events are stored in, and it meets the precondition of Missing.
    std::sort(v.begin(), v.end());
    return v;
  }
  static std::string Export(DocumentPartition* d) {
    // False and a null folder ask for the plain file, with its pictures inside the text. The
    // picture test passes true and a folder to get them as separate files.
    Handle h = ExportMusicXMLHandle(d, false, nullptr);
    std::string s = Text(h);
    IxelDisposeHandle(h);
    return s;
  }
  // The export of d read back into a new document: its notes.
  static std::vector<Note> ReadBack(const std::string& text) {
    DocumentPartition* d = NewDoc();
    // EXPECT and not ASSERT, so that a failed import still reaches FreeDoc and returns whatever
    // notes were read.
    EXPECT_TRUE(ImportMusicXML(d, text.data(), text.size()));
    std::vector<Note> v = Notes(d->currentScore);
    FreeDoc(d);
    return v;
  }
  // An empty list means that the file is valid. The checker's output goes to lint.txt in the
  // test's own folder, and comparing with an empty vector prints the messages when a file fails.
  std::vector<std::string> SchemaErrors(const std::string& path) { return testsupport::MusicXmlSchemaErrors(path, dir.Sub("lint.txt")); }
};

// A picture's pixels land 1:1 at the port's top left, upright whatever order its rows are
// stored in; a bitmap's set bits are black, its clear bits white.
TEST(DrawRGBImage, RowsStandUprightAndBitmapBitsAreBlackOnWhite) {
  // The port is made current for the length of the test and is larger than the pictures, so the 2
  // x 2 pixels land unscaled in its top left corner.
  testsupport::CurrentDrawingPort port(8, 8);
  // The first stored row is red and the second blue. Order 0 must show red at the top, and order 1
  // must show blue there, because the rows are then stored from the bottom up.
  const std::vector<uint8_t> rouge_puis_bleu = {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255};  // 2 x 2
  const struct {
    bool bitmap;
    int32_t width, order;
    // Three bytes a pixel for colour pictures. In the bitmap case each row is one byte with its
    // leftmost pixel in the highest bit: 0x80 gives a black pixel and then a white one.
    std::vector<uint8_t> pixels;
    uint8_t topLeft[3], topRight[3];  // red, green, blue
  } cas[] = {
      {false, 2, 0, rouge_puis_bleu, {255, 0, 0}, {255, 0, 0}},
      {false, 2, 1, rouge_puis_bleu, {0, 0, 255}, {0, 0, 255}},
      {true, 2, 0, {0x80, 0x00}, {0, 0, 0}, {255, 255, 255}},
  };
  for (const auto& c : cas) {
    ExportImage im{};
    im.width = c.width;
    im.height = 2;
    im.bitmap = c.bitmap;
    im.verticalOrder = c.order;
    im.pixels = IxelNewHandle(static_cast<int32_t>(c.pixels.size()), FourCC("test"));
    std::memcpy(*im.pixels, c.pixels.data(), c.pixels.size());
    DrawRGBImage(im);
    IxelDisposeHandle(im.pixels);
    int32_t rowBytes = 0;
    // The pointer is at the port's first row, and the checks stay on that row, so rowBytes is not
    // needed to step down.
    const auto* px = reinterpret_cast<const uint8_t*>(GetPortPixels(CurrentPort(), nullptr, &rowBytes));
    ASSERT_NE(px, nullptr);
    for (int x : {0, 1}) {
      const uint8_t* want = x == 0 ? c.topLeft : c.topRight;
      // The port keeps four bytes a pixel in the order blue, green, red, while the expected
      // triples are red, green, blue. Hence the indexes 2, 1 and 0.
      EXPECT_EQ(px[4 * x + 2], want[0]) << "bitmap " << c.bitmap << " order " << c.order << " x " << x;
      EXPECT_EQ(px[4 * x + 1], want[1]);
      EXPECT_EQ(px[4 * x + 0], want[2]);
    }
  }
}

// Writes a score record that has no parts, which leaves the header and an empty body. The first
// pass checks what default values leave out. The second fills in optional fields under a locale
// with a decimal comma.
TEST_F(ExportXml, TheHeadIsWrittenByteForByte) {
  ExportScore s{};
  s.scale = 1;
  s.staffSpace = 6;
  s.measureLimit = 99999;
  Handle out = IxelNewHandle(0, FourCC("test"));
  ASSERT_EQ(WriteMeasure(&s, "", "Tessaro", out, 1, false, nullptr, 1, 0), 1);
  const std::string t = Text(out);
  // rfind with start position 0 can match at the beginning alone, so this is a test for a prefix
  // that does not scan the whole text.
  EXPECT_EQ(t.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                    "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 2.0 Partwise//EN\" "
                    "\"http://www.musicxml.org/dtds/partwise.dtd\">\n<score-partwise version=\"2.0\">\n\t<identification>\n",
                    0),
            0u)
      << t;
  EXPECT_NE(t.find("\t\t\t<software>Tessaro v"), std::string::npos);
  // Forty tenths are the height of a staff, four spaces. With a space of 6 points that is 24
  // points, and 24 / 72 * 25.4 = 8.466667 millimetres.
  EXPECT_NE(t.find("\t\t<scaling>\n\t\t\t<millimeters>8.466667</millimeters>\n\t\t\t<tenths>40</tenths>\n"), std::string::npos);
  // A null title leaves out the work element. The second pass gives an empty title instead and
  // expects the element without content, so null and empty are told apart.
  EXPECT_EQ(t.find("<work>"), std::string::npos);
  EXPECT_NE(t.find("\t\t<appearance>\n\t\t</appearance>\n"), std::string::npos);
  EXPECT_NE(t.find("\t\t\t\t <bottom-margin>0.000</bottom-margin>\n"), std::string::npos);
  // The closing tag with its newline is 18 characters long, so nothing may follow it.
  EXPECT_EQ(t.substr(t.size() - 18), "</score-partwise>\n");
  // An empty title, a zero staff space, one appearance value, a play order.
  s.title = Utf16("");
  // A staff space of zero cannot give a scale, and the writer falls back to 10 millimetres for
  // forty tenths.
  s.staffSpace = 0;
  // The first appearance value is the stem width in points. One point is 0.352778 mm, and at 10 mm
  // for forty tenths that makes 0.352778 * 4 = 1.4111 tenths. The remaining values stay zero and
  // must not be written, as the check on "beam" shows.
  s.appearance[0] = 1;
  s.playedMeasures = IxelNewHandle(0, FourCC("test"));
  const char order[] = "  1-8, 5-12;";
  // The length is strlen, so the handle holds the characters without a terminator and the writer
  // has to go by its size. The spaces and the closing semicolon are expected to be gone from the
  // output.
  IxelPtrAndHand(order, s.playedMeasures, static_cast<int32_t>(std::strlen(order)));
  // Numbers keep their point whatever the program's locale (one with a decimal comma, made
  // for the test).
  const char* before = std::setlocale(LC_NUMERIC, nullptr);
  // The string is copied because a later setlocale call may overwrite the one it returned.
  const std::string saved = before != nullptr ? before : "C";
  // The locale is compiled into the test's folder, so the test does not depend on which locales
  // the machine has installed.
  testsupport::RunProgram({"localedef", "-i", "de_DE", "-f", "UTF-8", dir.Sub("de_DE.UTF-8")});
  // LOCPATH points the C library at the compiled locale for the setlocale call alone. It is
  // removed again right after, so later lookups take their usual path.
  setenv("LOCPATH", dir.path.c_str(), 1);
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  unsetenv("LOCPATH");
  char probe[16];
  // Shows that the comma is really in force before the export runs. Without this probe the checks
  // on decimal points could pass without having tested anything.
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  EXPECT_TRUE(!comma || std::string(probe) == "1,5") << probe;
  ASSERT_EQ(WriteMeasure(&s, "", "Tessaro", out, 1, false, nullptr, 1, 0), 1);
  // The old locale is put back before the output is examined, so a failing check cannot leave the
  // comma active for the tests that follow.
  std::setlocale(LC_NUMERIC, saved.c_str());
  const std::string u = Text(out);
  EXPECT_NE(u.find("\t<work>\n\t</work>\n"), std::string::npos) << u;
  EXPECT_NE(u.find("<millimeters>10.000000</millimeters>"), std::string::npos);
  EXPECT_NE(u.find("<line-width type=\"stem\">1.4111</line-width>"), std::string::npos) << u;
  EXPECT_EQ(u.find("type=\"beam\""), std::string::npos);
  EXPECT_NE(u.find("\t<?Vorlane\n\t<played-measures>1-8,5-12</played-measures>\n\t?>\n"), std::string::npos);
  IxelDisposeHandle(s.title);
  IxelDisposeHandle(s.playedMeasures);
  IxelDisposeHandle(out);
  // The skip comes last, so every other check of the second pass has run even where the locale
  // could not be made.
  if (!comma) GTEST_SKIP() << "localedef could not make a locale with a decimal comma";
}

// The digits cover the bits rounded up to a whole digit, and then two equal signs and a newline
// follow whatever the remainder. So "abc" has four digits plus "==", and "a" has two plus "==".
TEST_F(ExportXml, Base64EndsEveryBlockWithTwoEqualSignsAndCutsLinesAt129) {
  const std::vector<uint8_t> many(200, 0xAB);
  const struct {
    std::string in;
    std::string out;
  } cases[] = {{"abc", "YWJj==\n"}, {"a", "YQ==\n"}, {"", "==\n"}};
  for (const auto& c : cases)
    EXPECT_EQ(ExportBase64(reinterpret_cast<const uint8_t*>(c.in.data()), static_cast<int32_t>(c.in.size())), c.out) << c.in;
  const std::string b = ExportBase64(many.data(), 200);
  // 200 bytes are 1600 bits, which need 267 digits. Two line breaks and the three closing
  // characters bring the total to 272.
  ASSERT_EQ(b.size(), 267u + 2 + 3);
  EXPECT_EQ(b[129], '\n');
  // The second line takes indexes 130 to 258, again 129 digits, so its break is at 259. The last
  // nine digits end at 268, and the closing signs start at 269.
  EXPECT_EQ(b[259], '\n');
  EXPECT_EQ(b.substr(269), "==\n");
}

// Both escaping functions must agree on the same table. An ampersand is escaped even where it
// already begins an entity, and tab and form feed are dropped while newline and carriage return
// stay.
TEST_F(ExportXml, TextsAreEscapedForXml) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"a & <b>", "a &amp; &lt;b&gt;"},
               {"\"it's\"", "&quot;it's&quot;"},
               {"&amp;", "&amp;amp;"},
               {"x\ty\fz\n\r", "xyz\n\r"},
               {"", ""}};
  for (const auto& c : cases) {
    Handle h = Utf16(c.in);
    // The escaped text is a fresh block that the caller has to dispose of, even when it is empty,
    // as in the null case below.
    char* t = XmlEscapeUtf16Handle(h);
    EXPECT_STREQ(t, c.out) << c.in;
    IxelDisposePtr(t);
    IxelDisposeHandle(h);
    EXPECT_EQ(XmlEscapeString(c.in), c.out);
  }
  char* t = XmlEscapeUtf16Handle(nullptr);
  EXPECT_STREQ(t, "");
  IxelDisposePtr(t);
  // Appending keeps the earlier content and skips a byte-order mark.
  Handle h = Utf16("ab");
  // The literal is split after \xBF because a hex escape takes in all the hex digits that follow
  // it, and "cd" would be read as part of the number.
  AppendToUtf16Handle(h, "\xEF\xBB\xBF" "cd");
  // Four UTF-16 units of two bytes each. If the mark had been kept the size would be ten, and
  // index 2 would not hold 'c'.
  ASSERT_EQ(IxelGetHandleSize(h), 8);
  EXPECT_EQ(reinterpret_cast<uint16_t*>(*h)[2], 'c');
  IxelDisposeHandle(h);
  // A string mark without a fret.
  ExportEvent e{};
  e.kind = 1;
  const int32_t r[4] = {0, 0, 0, 0};
  // Mark 52 carries the string in its fourth argument and the fret in its last, with -1 for no
  // fret. The lookup then returns false but still fills in both outputs, so a caller can use the
  // string number alone.
  AddExportMark(&e, 52, r, 2, -1);
  int32_t string = 0, fret = 0;
  EXPECT_FALSE(GetTabStringFret(&e, &string, &fret));
  EXPECT_EQ(string, 2);
  EXPECT_EQ(fret, -1);
  // The event owns the list of marks that AddExportMark created, so it goes through its own
  // dispose function.
  DisposeExportEvent(&e);
}

// Checks three helpers: the mapping between staff position and pitch in both directions, the
// choice of a note type for a duration, and the packed block formats.
TEST_F(ExportXml, PitchesNoteTypesAndPacking) {
  ExportClef g{1, 0, 0, 0}, f{2, 0, 0, 0};
  const struct {
    const ExportClef* clef;
    int16_t position;
    int step, octave;
  } pitches[] = {{&g, 0, 2, 5}, {&g, -8, 3, 6}, {&f, 0, 4, 3}, {nullptr, 0, 2, 5}};
  for (const auto& p : pitches) {
    int32_t step = -1, octave = -1;
    PitchFromPosition(p.clef, p.position, &step, &octave, 0);
    EXPECT_EQ(step, p.step);
    EXPECT_EQ(octave, p.octave);
    EXPECT_EQ(PositionFromDiatonic(p.clef, p.octave * 7 + p.step), p.position);
  }
  EXPECT_STREQ(NoteTypeName(40320), "quarter");
  // The name is that of the largest plain value not above the duration. One unit less than a
  // quarter is therefore an eighth, and a dotted quarter of 60480 is still a quarter. Zero fits
  // none and gives question marks.
  EXPECT_STREQ(NoteTypeName(40319), "eighth");
  EXPECT_STREQ(NoteTypeName(60480), "quarter");
  EXPECT_STREQ(NoteTypeName(0), "???");
  std::vector<uint8_t> run(300, 7);
  // The last byte equals the marker that the packer uses, to test that such a byte is not taken
  // for the start of a run.
  run.push_back(138);
  int32_t n = 0;
  Ptr p = PackBlock(run.data(), static_cast<int32_t>(run.size()), "RLE1", &n);
  ASSERT_NE(p, nullptr);
  // After a leading 138 each run is written as marker, count, value. A count fits in a byte, so
  // 300 sevens become 255 + 45. The literal 138 at the end is written as the marker with a count
  // of 0.
  const std::vector<uint8_t> expected = {138, 138, 255, 7, 138, 45, 7, 138, 0};
  EXPECT_EQ(std::vector<uint8_t>(p, p + n), expected);
  IxelDisposePtr(p);
  p = PackBlock(run.data(), static_cast<int32_t>(run.size()), "zip", &n);
  ASSERT_NE(p, nullptr);
  // The third and fourth bytes hold the unpacked length, high byte first: 300 + 1 = 301.
  EXPECT_EQ(static_cast<uint8_t>(p[2]) * 256 + static_cast<uint8_t>(p[3]), 301);
  IxelDisposePtr(p);
  // An unknown method name gives null rather than unpacked data.
  EXPECT_EQ(PackBlock(run.data(), 4, "lzw", &n), nullptr);
}

// Takes each fixture through import, export and a second import. The iteration does not go down
// into subfolders, so the scenario files are not part of it.
TEST_F(ExportXml, EveryFixtureReadsBackWithItsNotesAndValidates) {
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(Fixture(""))) {
    if (e.path().extension() != ".musicxml") continue;
    SCOPED_TRACE(e.path().string());
    DocumentPartition* d = NewDoc();
    const std::string text = testsupport::ReadFileText(e.path().string());
    ASSERT_TRUE(ImportMusicXML(d, text.data(), text.size()));
    const std::string out = Export(d);
    ASSERT_FALSE(out.empty());
    // The original is read without cut, because the importer has already stored notes tied over a
    // bar line as separate pieces, and both sides hold them in the same form.
    const std::vector<Note> back = ReadBack(out), original = Notes(d->currentScore);
    EXPECT_EQ(Missing(back, original), std::vector<Note>{});
    EXPECT_EQ(Missing(original, back), std::vector<Note>{});
    // Twice the same text.
    EXPECT_EQ(Export(d), out);
    const std::string path = dir.Sub(e.path().filename().string());
    // With MX2_DUMP set, a copy of the output is kept outside the temporary folder so that it can
    // be looked at after the run.
    if (std::getenv("MX2_DUMP")) testsupport::WriteFileText(std::string("/tmp/mx2/") + e.path().filename().string(), out);
    testsupport::WriteFileText(path, out);
    // Checks that the file is well formed. --nonet keeps xmllint from fetching the DTD named in
    // the header over the network.
    EXPECT_EQ(testsupport::RunProgram({"xmllint", "--noout", "--nonet", path}), 0);
    EXPECT_EQ(SchemaErrors(path), std::vector<std::string>{});
    FreeDoc(d);
    ++files;
  }
  // Without this lower bound, an empty or wrong folder would let the loop run zero times and the
  // test pass.
  EXPECT_GE(files, 5);
}

TEST_F(ExportXml, ATypedScoreReadsBackWithItsNotesAndValidates) {
  MakeScore(doc);
  const std::string out = Export(doc);
  // The typed score holds a note over a bar line as one event, while the reader returns two tied
  // pieces, so the original is cut in the same way before the comparison.
  const std::vector<Note> back = ReadBack(out), original = Notes(doc->currentScore, true);
  // Fifteen notes in the upper staff, four in the lower and one more from the cut.
  ASSERT_EQ(original.size(), 20u);
  EXPECT_EQ(Missing(back, original), std::vector<Note>{});
  EXPECT_EQ(Missing(original, back), std::vector<Note>{});
  const std::string path = dir.Sub("typed.musicxml");
  testsupport::WriteFileText(path, out);
  if (std::getenv("MX2_DUMP")) testsupport::WriteFileText("/tmp/mx2/typed.musicxml", out);
  EXPECT_EQ(SchemaErrors(path), std::vector<std::string>{});
  // One part of two staves; divisions once; the cut half note tied over the bar line; the
  // triplet's bracket; the key change; the repeat and its endings.
  EXPECT_EQ(Count(out, "<score-part "), 1);
  // A quarter is 6720 divisions, one sixth of the engine's 40320. A triplet eighth then comes to
  // 2240 divisions, still a whole number.
  EXPECT_EQ(Count(out, "<divisions>6720</divisions>"), 1);
  EXPECT_NE(out.find("<staves>2</staves>"), std::string::npos);
  EXPECT_EQ(Count(out, "<tie type=\"start\"/>"), 1);
  EXPECT_EQ(Count(out, "<tie type=\"stop\"/>"), 1);
  EXPECT_EQ(Count(out, "<tied type=\"start\" number=\"1\""), 1);
  EXPECT_EQ(Count(out, "<time-modification>"), 3);
  EXPECT_EQ(Count(out, "<tuplet type=\"start\""), 1);
  EXPECT_EQ(Count(out, "<tuplet type=\"stop\"/>"), 1);
  // The chord has two notes, and the element is written on the second alone.
  EXPECT_EQ(Count(out, "<chord/>"), 1);
  // Both staves change key, but they belong to one part, so a second element here would mean that
  // the key was written for each staff.
  EXPECT_EQ(Count(out, "<fifths>1</fifths>"), 1);
  EXPECT_EQ(Count(out, "<repeat direction=\"forward\"/>"), 1);
  EXPECT_EQ(Count(out, "<repeat direction=\"backward\" times=\"2\"/>"), 1);
  EXPECT_EQ(Count(out, "<ending type=\"start\" number=\"1\"/>"), 1);
  EXPECT_EQ(Count(out, "<ending type=\"stop\" number=\"1\"/>"), 1);
  EXPECT_EQ(Count(out, "<ending type=\"start\" number=\"2\"/>"), 1);
  EXPECT_EQ(Count(out, "<ending type=\"discontinue\" number=\"2\"/>"), 1);
  // Staff 2 after a backup of staff 1's bar.
  EXPECT_NE(out.find("<backup>\n\t\t\t\t<duration>26880</duration>"), std::string::npos);
}

// Goes through the general save function instead of the exporter itself. The writer and the zip
// support are installed first, since the dispatcher reaches them through what has been registered.
TEST_F(ExportXml, SavesThroughTheDispatcherAsMusicXmlAndAsContainer) {
  InstalleRappelsSauvegarde(RappelsSauvegarde{});
  InstalleEcrivainMusicXML();
  InstalleArchivesZip();
  MakeScore(doc);
  const std::string plain = Export(doc);
  const std::string xml = dir.Sub("out.musicxml"), mxl = dir.Sub("out.mxl");
  std::snprintf(doc->path, sizeof doc->path, "%s", xml.c_str());
  // The document is given a path, a folder and a file kind, as one that already belongs to a file.
  doc->folderId = 1;
  doc->fileKind = 1;
  char written[782];
  // Format 26 writes the plain file and format 28, used below, the compressed container. The path
  // that was written comes back in the buffer.
  ASSERT_TRUE(SauveDocument(doc, false, false, 26, nullptr, false, false, written, false));
  // The name keeps its extension.
  EXPECT_EQ(std::string(written), xml);
  EXPECT_EQ(testsupport::ReadFileText(xml), plain);
  std::snprintf(doc->path, sizeof doc->path, "%s", mxl.c_str());
  ASSERT_TRUE(SauveDocument(doc, false, false, 28, nullptr, false, false, nullptr, false));
  EXPECT_EQ(testsupport::RunProgram({"unzip", "-tq", mxl}), 0);
  testsupport::RunProgram({"zipinfo", "-1", mxl}, dir.Sub("list.txt"));
  // The score is the first entry and takes the archive's own name with the extension xml. The
  // container description follows it. No images folder appears, because this score has no
  // pictures.
  EXPECT_EQ(testsupport::ReadFileText(dir.Sub("list.txt")), "out.xml\nMETA-INF/container.xml\n");
  testsupport::RunProgram({"zipinfo", "-v", mxl}, dir.Sub("info.txt"));
  const std::string info = testsupport::ReadFileText(dir.Sub("info.txt"));
  if (std::getenv("MX2_DUMP")) testsupport::WriteFileText("/tmp/mx2/info.txt", info);
  // The runs of blanks belong to zipinfo's column layout and have to match exactly. Two hits mean
  // that both entries are compressed this way.
  EXPECT_EQ(Count(info, "compression method:                             deflated"), 2);
  EXPECT_EQ(Count(info, "compression sub-type (deflation):               maximum"), 2);
  EXPECT_EQ(Count(info, "Vorlane Music File"), 2);
  testsupport::RunProgram({"unzip", "-p", mxl, "out.xml"}, dir.Sub("entry.xml"));
  EXPECT_EQ(testsupport::ReadFileText(dir.Sub("entry.xml")), plain);
  // The program's reader opens the container with the same notes.
  DocumentPartition* d = NewDoc();
  EXPECT_TRUE(OnLoad(d, mxl.c_str(), -1, false, kFichierInconnu, nullptr, false, false));
  // The reader keeps the two tied pieces apart, so the typed original is cut before the
  // comparison.
  EXPECT_EQ(Notes(d->currentScore), Notes(doc->currentScore, true));
  FreeDoc(d);
  InstalleRappelsSauvegarde(RappelsSauvegarde{});
}

// The exporter has to report a failed write instead of leaving a silently shortened file. A buffer
// of 100 bytes is far too small for even the header.
TEST_F(ExportXml, AStreamThatRefusesBytesFailsTheExport) {
  MakeScore(doc);
  std::vector<char> small(100);
  OuvreFluxTamponEcriture(small.data(), static_cast<int32_t>(small.size()));
  EXPECT_FALSE(ExportMusicXML(doc, doc, false, nullptr));
  // The previous stream is restored before Export is called again, since that call does its own
  // writing.
  RestaureFlux();
  // Room for all of it.
  const std::string plain = Export(doc);
  std::vector<char> big(plain.size() + 10);
  OuvreFluxTamponEcriture(big.data(), static_cast<int32_t>(big.size()));
  EXPECT_TRUE(ExportMusicXML(doc, doc, false, nullptr));
  // The position is read while the buffer is still the current stream. It must equal the length of
  // the text exported through a handle, which shows that both routes write the same number of
  // bytes.
  EXPECT_EQ(GetPos(), static_cast<int32_t>(plain.size()));
  RestaureFlux();
  EXPECT_EQ(std::string(big.data(), plain.size()), plain);
}

// Drives the chord-name parser with a table. Roots and basses count from C = 0 to B = 6 with the
// alteration beside them, a bass of -1 means none, and N.C. is stored with root 99. Degree types
// used here are 0 for an added degree and 2 for a removed one.
TEST_F(ExportXml, ChordNamesParseIntoRootKindDegreesAndBass) {
  struct Degree {
    int degree, type, alter;
  };
  const struct {
    // Some names have two possible readings. In "Fadd9" the root is the letter F and not the
    // syllable Fa, while "fa9" is the syllable and sets latin. In "C6/9" the slash leads to an
    // added ninth and not to a bass. Two slashes, a missing root or the letter H make the name
    // invalid.
    const char* text;
    int records;  // 0: no chord name
    int root, rootAlter, kind, bass, bassAlter;
    uint8_t latin;
    const char* suffix;
    std::vector<Degree> degrees;
  } cases[] = {
      {"Cm7", 1, 0, 0, 7, -1, 0, 0, "m7", {}},
      {"G7b9/F", 1, 4, 0, 5, 3, 0, 0, "7b9", {{9, 0, -1}}},
      // add9: the dominant ninth without its seventh.
      {"Fadd9", 1, 3, 0, 14, -1, 0, 0, "add9", {{7, 2, 0}}},
      {"fa9", 1, 3, 0, 14, -1, 0, 1, "9", {}},
      {"Bb7/Ab", 1, 6, -1, 5, 5, -1, 0, "7", {}},
      {"Sol(maj7)", 1, 4, 0, 6, -1, 0, 1, "(maj7)", {}},
      {"C6/9", 1, 0, 0, 12, -1, 0, 0, "6/9", {{9, 0, 0}}},
      {"Csus4", 1, 0, 0, 24, -1, 0, 0, "sus4", {}},
      {"C/E G7", 2, 0, 0, 1, 2, 0, 0, "", {}},
      {"N.C.", 1, 99, 0, 33, -1, 0, 0, "", {}},
      {"#9", 0, 0, 0, 0, 0, 0, 0, "", {}},    {"b5", 0, 0, 0, 0, 0, 0, 0, "", {}},
      {"C/E/G", 0, 0, 0, 0, 0, 0, 0, "", {}}, {"Hm", 0, 0, 0, 0, 0, 0, 0, "", {}},
      {"", 0, 0, 0, 0, 0, 0, 0, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A list with one chord is handed in, so the parser must append to it. The new record is
    // therefore at index 1, and an invalid name has to leave the count at 1.
    Handle given = ParseChordName("Dm", nullptr);
    ASSERT_EQ(CountChordRecords(given), 1);
    Handle h = ParseChordName(c.text, given);
    ASSERT_EQ(CountChordRecords(h), 1 + c.records);
    if (c.records > 0) {
      const ExportChordRecord& r = ExportItems<ExportChordRecord>(h)[1];
      EXPECT_EQ(r.root, c.root);
      EXPECT_EQ(r.rootAlter, c.rootAlter);
      EXPECT_EQ(r.kind, c.kind);
      EXPECT_EQ(r.bass, c.bass);
      EXPECT_EQ(r.bassAlter, c.bassAlter);
      EXPECT_EQ(r.latinName, c.latin);
      EXPECT_STREQ(r.suffix, c.suffix);
      std::vector<std::tuple<int, int, int>> got, want;
      // The record has a fixed array of degrees in which unused slots hold zero, so those are
      // skipped before the comparison.
      for (const ExportChordDegree& d : r.degrees)
        if (d.degree > 0) got.emplace_back(d.degree, d.type, d.alter);
      for (const Degree& d : c.degrees) want.emplace_back(d.degree, d.type, d.alter);
      EXPECT_EQ(got, want);
    }
    // One dispose is enough: the list handed in comes back as the result with the new records
    // added, so given must not be disposed of as well.
    DisposeChordRecords(h);
  }
  // The second chord of a polychord.
  Handle h = ParseChordName("C/E G7", nullptr);
  ASSERT_EQ(CountChordRecords(h), 2);
  EXPECT_EQ(ExportItems<ExportChordRecord>(h)[1].root, 4);
  EXPECT_EQ(ExportItems<ExportChordRecord>(h)[1].kind, 5);
  DisposeChordRecords(h);
  // With no list to extend and nothing recognised, no empty list is made.
  EXPECT_EQ(ParseChordName("#9", nullptr), nullptr);
  // A polychord stacks at most sixteen chords.
  std::string stack = "C/E";
  // The loop adds fifteen copies to the first, which reaches the limit of sixteen. With a
  // seventeenth the parser refuses the whole name rather than keeping the first sixteen.
  for (int i = 1; i < 16; ++i) stack += " C/E";
  h = ParseChordName(stack.c_str(), nullptr);
  EXPECT_EQ(CountChordRecords(h), 16);
  DisposeChordRecords(h);
  EXPECT_EQ(ParseChordName((stack + " C/E").c_str(), nullptr), nullptr);
}

// One staff of two bars with a lyric line, a chord-name line, dynamics and a crescendo.
void MakeSungScore(DocumentPartition* d) {
  PartitionHandle score = d->currentScore;
  SuspendCalculs(score);
  AjouteMesuresFin(score, 2);
  (*score)->measureCount = 2;
  PorteeHandle up = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  // Eight quarters with pitches 60 to 67 fill two bars of four, so each syllable and chord below
  // has a note to stand on.
  for (int i = 0; i < 8; ++i) Add(up, 60 + i, kQ);
  ReprendCalculs(score);
  (*up)->lyricsFlag = 1;
  (*up)->secondTextLine = 1;
  (*up)->fichier.IsChord = 1;
  // Bars are parted by "/".
  const std::string words = "la-la la_/lo";
  SetScoreTextElement(up, 1, words.data(), static_cast<int32_t>(words.size()), nullptr, false);
  const std::string chords = "Cm7 G7b9/N.C.";
  SetScoreTextElement(up, 2, chords.data(), static_cast<int32_t>(chords.size()), nullptr, false);
  const struct {
    int32_t kind, from, to;
  } marks[] = {{8, 0, kQ}, {1, kQ, 6 * kQ}, {15, 4 * kQ, 5 * kQ}, {25, 5 * kQ, 6 * kQ}};
  for (const auto& m : marks) {
    const int16_t k = AjouteNuance(up);
    ASSERT_GE(k, 0);
    InitNuance(GetNuance(up, k), m.kind);
    GetNuance(up, k)->AreaLeft = m.from;
    GetNuance(up, k)->AreaRight = m.to;
  }
}

TEST_F(ExportXml, LyricsDynamicsAndChordSymbolsReachAnOutsideReader) {
  MakeSungScore(doc);
  const std::string out = Export(doc);
  const std::string path = dir.Sub("sung.musicxml");
  testsupport::WriteFileText(path, out);
  EXPECT_EQ(SchemaErrors(path), std::vector<std::string>{});
  // Checked in one direction: each note that comes back must exist in the original.
  EXPECT_EQ(Missing(ReadBack(out), Notes(doc->currentScore)), std::vector<Note>{});
  // A wedge without text is alone in its direction-type; "f" and "sfz" are dynamics, "sfp"
  // words.
  EXPECT_NE(out.find("<direction-type>\n\t\t\t\t\t<wedge type=\"crescendo\" relative-x="), std::string::npos) << out;
  EXPECT_EQ(Count(out, "<wedge type=\"stop\""), 1);
  // sfz has an element of its own in MusicXML, while sfp is expected as plain words.
  EXPECT_NE(out.find("\t<sfz/>\n"), std::string::npos);
  EXPECT_NE(out.find(">sfp</words>"), std::string::npos);
  // The empty text attribute goes with the N.C. symbol. The format needs a root even there, so C
  // is written with a kind of "none", and a reader is told to show no letter.
  EXPECT_NE(out.find("<root-step text=\"\">C</root-step>"), std::string::npos);
  EXPECT_NE(out.find("<kind text=\"N.C.\">none</kind>"), std::string::npos);
  EXPECT_NE(out.find("<kind text=\"m7\">minor-seventh</kind>"), std::string::npos);
  // The outside reader's view of the marks.
  const std::string list = dir.Sub("marks.txt");
  // A separate script reads the file, so a mistake shared by this program's writer and reader
  // cannot hide. Each line gives the sort of mark, the staff, the time and the content.
  ASSERT_EQ(testsupport::RunProgram({"python3", testsupport::SourceDir() + "/tests/tools/musicxml_notes.py", "--marks", path},
                                    list),
            0);
  std::vector<std::string> marks;
  std::istringstream in(testsupport::ReadFileText(list));
  for (std::string line; std::getline(in, line);)
    if (line.rfind("lyric", 0) == 0 || line.rfind("dynamics", 0) == 0 || line.rfind("harmony", 0) == 0) marks.push_back(line);
  // The lines are sorted as text, not by time, which is why 161280 stands before 40320 in the
  // expected list.
  std::sort(marks.begin(), marks.end());
  const std::vector<std::string> expected = {
      "dynamics 0 0 f",          "dynamics 0 161280 sfz",    "harmony 0 0 C minor-seventh -",
      "harmony 0 161280 C none -", "harmony 0 40320 G dominant -", "lyric 0 0 begin la",
      "lyric 0 161280 single lo", "lyric 0 40320 end la",       "lyric 0 80640 single la"};
  EXPECT_EQ(marks, expected);
  // The staff's default lyric size (0, drawn at 12 points) is written out, and read back.
  EXPECT_NE(out.find("<text font-family=\"Times New Roman\" font-size=\"12\" font-weight=\"normal\" font-style=\"normal\">la</text>\n"
                     "\t\t\t\t\t<extend/>"),
            std::string::npos);
  DocumentPartition* back = NewDoc();
  ASSERT_TRUE(ImportMusicXML(back, out.data(), out.size()));
  // The first staff's lyric line is looked up in the document that was read back, to see that the
  // written size of 12 replaces the default of 0.
  const LigneTextePortee* paroles = GetSousRecordPortee((*back->currentScore)->staves[0], BlocTexteParoles);
  ASSERT_NE(paroles, nullptr);
  EXPECT_EQ(paroles->style.size, 12);
  FreeDoc(back);
  EXPECT_EQ(Count(out, "<extend/>"), 1);
}

TEST_F(ExportXml, SlursAreWrittenOnTheSideTheirCurveTakesAndReadBackSo) {
  // Low notes have their stems up: the side comes from the slur's curve, not from the stems.
  PartitionHandle score = doc->currentScore;
  SuspendCalculs(score);
  AjouteMesuresFin(score, 1);
  (*score)->measureCount = 1;
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  // Pitches 60 to 63 lie low in the treble clef. If the writer took the side from the stems, both
  // slurs would come out on the same side and one of the two searches below would fail.
  for (int i = 0; i < 4; ++i) Add(staff, 60 + i, kQ);
  ReprendCalculs(score);
  ASSERT_TRUE(RelieSymboles(staff, 0, staff, 1, JeuLiaisons));
  ASSERT_TRUE(RelieSymboles(staff, 2, staff, 3, JeuLiaisons));
  // Each slur is first given its default curve, and its direction is then set on that curve: the
  // first above, the second below.
  for (int n : {0, 2}) SetLiaisonCouleeDefaut(staff, n, JeuLiaisons);
  SetSensLiaison(staff, 0, true);
  SetSensLiaison(staff, 2, false);
  const std::string out = Export(doc);
  // Both slurs carry number 1, because the first has ended before the second starts and the number
  // is free again.
  const size_t above = out.find("<slur type=\"start\" number=\"1\" placement=\"above\" orientation=\"over\"/>");
  const size_t below = out.find("<slur type=\"start\" number=\"1\" placement=\"below\" orientation=\"under\"/>");
  ASSERT_NE(above, std::string::npos) << out;
  ASSERT_NE(below, std::string::npos) << out;
  EXPECT_LT(above, below);
  DocumentPartition* d = NewDoc();
  ASSERT_TRUE(ImportMusicXML(d, out.data(), out.size()));
  PorteeHandle back = (*d->currentScore)->staves[0];
  const ObjetPortee* first = GetObjetSymbole(back, 0);
  const ObjetPortee* second = GetObjetSymbole(back, 2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Vertical distances grow downward, so a negative height is a curve above its notes.
  EXPECT_LT(first->liaison.hauteur, 0) << "the first slur curves above";
  EXPECT_GT(second->liaison.hauteur, 0) << "the second curves below";
  FreeDoc(d);
}

// Two staves without a brace become two parts with the same notes, and the octave line lies over
// the first staff alone. A shift that leaked through shared state would show in the second part.
TEST_F(ExportXml, AnOctaveLineShiftsOnlyItsOwnPart) {
  PartitionHandle score = doc->currentScore;
  SuspendCalculs(score);
  AjouteMesuresFin(score, 2);
  (*score)->measureCount = 2;
  PorteeHandle staves[2] = {CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false),
                            CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false)};
  for (PorteeHandle s : staves)
    for (int i = 0; i < 8; ++i) Add(s, 60, kQ);
  ReprendCalculs(score);
  const int16_t k = AjouteNuance(staves[0]);
  ASSERT_GE(k, 0);
  // Kind 18 is the line that raises by an octave. It covers 0 to 2 kQ, the first two of the eight
  // quarters.
  InitNuance(GetNuance(staves[0], k), 18);
  GetNuance(staves[0], k)->AreaLeft = 0;
  GetNuance(staves[0], k)->AreaRight = 2 * kQ;
  const std::string out = Export(doc);
  const size_t second = out.find("<part id=\"P2\">");
  ASSERT_NE(second, std::string::npos);
  // The text is divided where the second part begins, so that the counts can be made for each part
  // separately.
  const std::string first = out.substr(0, second), other = out.substr(second);
  EXPECT_EQ(Count(first, "<octave-shift type=\"down\" size=\"8\""), 1) << first;
  EXPECT_EQ(Count(first, "<octave-shift type=\"stop\" size=\"8\""), 1);
  // Up to the stop, one octave higher; the other part keeps its octave.
  if (std::getenv("MX2_DUMP")) testsupport::WriteFileText("/tmp/mx2/octave.musicxml", out);
  // Pitch 60 is C in octave 4. The two notes under the line go out one octave higher, the six
  // after it keep octave 4, and all eight of the other part do.
  EXPECT_EQ(Count(first, "<octave>5</octave>"), 2);
  EXPECT_EQ(Count(first, "<octave>4</octave>"), 6);
  EXPECT_EQ(Count(other, "<octave>4</octave>"), 8);
}

TEST_F(ExportXml, JumpsAndSignsOfTheBarActionsAreDirections) {
  PartitionHandle score = doc->currentScore;
  SuspendCalculs(score);
  AjouteMesuresFin(score, 3);
  (*score)->measureCount = 3;
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  // Twelve quarters fill the three bars.
  for (int i = 0; i < 12; ++i) Add(staff, 67, kQ);
  ReprendCalculs(score);
  const struct {
    int type, bar, action;
  } actions[] = {{11, 1, 7}, {13, 1, 1}, {18, 2, 5}, {3, 0, -1}};
  for (const auto& a : actions) {
    const int32_t k = AjouteActionMesureType(score, a.type, a.bar, true, false);
    ASSERT_GE(k, 0);
    // -1 means that the stored action is not checked. That row is the type 3 forward repeat, which
    // is there to show that a barline action makes no direction.
    if (a.action >= 0) {
      EXPECT_EQ(reinterpret_cast<const ActionMesure*>(*(*score)->barActions)[k].Action, a.action) << a.type;
    }
  }
  const std::string out = Export(doc);
  const std::string path = dir.Sub("jumps.musicxml");
  testsupport::WriteFileText(path, out);
  EXPECT_EQ(SchemaErrors(path), std::vector<std::string>{});
  EXPECT_EQ(Count(out, "<segno "), 1) << out;
  // The sign and the jump that refers to it must carry the same identifier, here 0, as the
  // dalsegno check below confirms.
  EXPECT_EQ(Count(out, "<sound segno=\"0\"/>"), 1);
  EXPECT_EQ(Count(out, ">Fine</words>"), 1);
  EXPECT_EQ(Count(out, "<sound fine=\"yes\"/>"), 1);
  EXPECT_EQ(Count(out, ">Dal Segno Al Fine</words>"), 1);
  EXPECT_EQ(Count(out, "<sound dalsegno=\"0\"/>"), 1);
  // "$S" is a code inside the engine's texts. It has to be turned into the sign and must not reach
  // the file as characters.
  EXPECT_EQ(Count(out, "$S"), 0);
  // A plain barline action gives no direction.
  EXPECT_EQ(Count(out, "<direction "), 3);
}

// The model of a typed score, read directly.
TEST_F(ExportXml, TheModelKeepsChordsMarksRepeatsKeysAndDynamics) {
  PartitionHandle score = doc->currentScore;
  SuspendCalculs(score);
  AjouteMesuresFin(score, 4);
  (*score)->measureCount = 4;
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  // A chord of three members and its final note, all quarters; then a trill; a two-measure
  // repeat in the second bar; the third bar held by the repeat, the fourth with notes.
  for (int i = 0; i < 4; ++i) Add(staff, 60 + 4 * i, kQ, i < 3);
  // The chord takes one quarter because its four notes sound together, so this quarter and the
  // half note after it complete the first bar: 1 + 1 + 2.
  Add(staff, 67, kQ);
  Add(staff, 69, 2 * kQ);
  // Pitch -4 marks a measure repeat covering two measures. The bar after it holds a plain rest,
  // but the model must show both bars as part of the repeat.
  Add(staff, -4, 4 * kQ);
  Add(staff, -1, 4 * kQ);
  for (int i = 0; i < 4; ++i) Add(staff, 62, kQ);
  ReprendCalculs(score);
  ASSERT_GE(AjouteMarqueEvenement(staff, 4, 32, 0, 0, 0, false), 0);
  // A sixteenth grace note a third above the half note, with a sharp.
  ASSERT_GE(GetOuCreeObjetSymbole(staff, 5), 0);
  // The symbol's object has to exist before its grace notes can be filled in, hence the call just
  // above. The 2 places the grace note two diatonic steps over its main note.
  AppogiaturesEcrites(GetObjetSymbole(staff, 5))[0] = Appogiature{1, 0, 2, 1, 1, -1, 0, 0};
  ArmureRecord two, flat, dorian;
  InitArmureDefaut(&two);
  InitArmure(2, ModeMajeur, &two);
  InitArmureDefaut(&flat);
  // Key numbers beyond 7 are the flat keys: 8 gives one flat, as the model shows further down.
  InitArmure(8, ModeMajeur, &flat);
  InitArmureDefaut(&dorian);
  InitArmure(1, ModeMajeur, &dorian);
  // The mode is recognised by the key's name. The signature itself is set up as one sharp in
  // major.
  std::snprintf(dorian.nom, sizeof dorian.nom, "Dorian");
  ChangeArmurePortee(score, staff, 0, &two, TranspositionAucune);
  ChangeArmurePortee(score, staff, 1, &flat, TranspositionAucune);
  ChangeArmurePortee(score, staff, 3, &dorian, TranspositionAucune);
  // A dynamic of kind 8 without text; a crescendo running past the last bar.
  const struct {
    // The crescendo starts at 12 kQ, the last bar, and would end at 40 kQ, although the score is
    // over at 16 kQ. Its stop therefore has no measure to stand in.
    int32_t kind, from, to;
  } marks[] = {{8, 0, kQ}, {1, 12 * kQ, 40 * kQ}};
  for (const auto& m : marks) {
    const int16_t k = AjouteNuance(staff);
    ASSERT_GE(k, 0);
    InitNuance(GetNuance(staff, k), m.kind);
    GetNuance(staff, k)->AreaLeft = m.from;
    GetNuance(staff, k)->AreaRight = m.to;
  }
  // Jump kinds 2 and 4 give no direction.
  for (int type = 1; type <= 30; ++type) {
    const int32_t k = AjouteActionMesureType(score, type, 2, true, false);
    // A negative index means that the type was refused, so there is nothing to look at or remove.
    if (k < 0) continue;
    const int32_t action = reinterpret_cast<const ActionMesure*>(*(*score)->barActions)[k].Action;
    if (action != 2 && action != 4) SupprimeActionMesure(score, static_cast<int16_t>(k), false);
  }
  ExportScore* model = BuildExportScore(doc);
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(CountParts(model->parts), 1);
  const ExportPart& part = ExportItems<ExportPart>(model->parts)[0];
  ASSERT_EQ(CountMeasures(part.measures), 4);
  const ExportMeasure* ms = ExportItems<ExportMeasure>(part.measures);
  // The pointers lead into the model's own event lists, so they hold until DisposeExportScore and
  // no event may be inserted while they are in use.
  std::vector<const ExportEvent*> notes;
  for (int32_t j = 0; j < 4; ++j)
    for (int32_t i = 0; i < CountEvents(ms[j].events); ++i)
      if (ExportItems<ExportEvent>(ms[j].events)[i].kind == 1) notes.push_back(&ExportItems<ExportEvent>(ms[j].events)[i]);
  // Four chord notes, two single notes and four in the last bar make ten, and the grace note is
  // the eleventh.
  ASSERT_EQ(notes.size(), 11u);
  // The grace note stands before its note, at its time, without duration.
  const ExportEvent* grace = notes[5];
  EXPECT_EQ(grace->grace, 1);
  EXPECT_EQ(grace->duration, 0);
  EXPECT_EQ(grace->noteValue, kQ / 4);
  EXPECT_EQ(grace->accidental, 1);
  EXPECT_EQ(grace->alteration, 1);
  EXPECT_EQ(grace->position, notes[6]->position);
  // In the model, steps count downward, so a third higher is a step smaller by 2.
  EXPECT_EQ(grace->step, notes[6]->step - 2);
  // With the grace note removed, the indexes match the order in which the notes were added.
  notes.erase(notes.begin() + 5);
  // All members of the chord share one identifier and one voice, and the next note has another
  // identifier.
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(notes[static_cast<size_t>(i)]->chordId, notes[0]->chordId) << i;
    EXPECT_EQ(notes[static_cast<size_t>(i)]->voice, notes[0]->voice) << i;
  }
  EXPECT_NE(notes[4]->chordId, notes[0]->chordId);
  ASSERT_EQ(CountMarks(notes[4]->marks), 1);
  // The engine's mark 32 becomes kind 25 in the model, and second carries the detail that is later
  // written as the flat beside the trill.
  EXPECT_EQ(ExportItems<ExportMark>(notes[4]->marks)[0].kind, 25);
  EXPECT_EQ(ExportItems<ExportMark>(notes[4]->marks)[0].second, 3);
  EXPECT_EQ(ms[0].measureRepeat, 0);
  EXPECT_EQ(ms[1].measureRepeat, 2);
  EXPECT_EQ(ms[2].measureRepeat, 2);
  // Two sharps, then one flat with the two naturals; then Dorian.
  EXPECT_EQ(ms[0].sharps, 2);
  EXPECT_EQ(ms[1].keyPresent, 1);
  EXPECT_EQ(ms[1].sharps, 0);
  EXPECT_EQ(ms[1].flats, 1);
  // Going from two sharps to one flat needs two naturals to cancel the old signs. The written form
  // of this is the cancel element of -2 checked below.
  EXPECT_EQ(ms[1].naturals, 2);
  EXPECT_EQ(ms[3].mode, 2u);
  // The f, the crescendo's start without its stop, no jump.
  std::vector<int32_t> codes;
  for (int32_t j = 0; j < 4; ++j)
    for (int32_t i = 0; i < CountEvents(ms[j].events); ++i) {
      const ExportEvent& e = ExportItems<ExportEvent>(ms[j].events)[i];
      if (e.kind != 5) continue;
      codes.push_back(e.code);
      if (e.code == 7) {
        // The length is given explicitly because the text is one UTF-16 unit, the byte 'f' and a
        // zero byte, and the constructor would otherwise stop before the zero.
        EXPECT_EQ(Text(e.text), std::string("f\0", 2));
      }
    }
  // Code 7 is the f and code 1 the start of the crescendo. A stop or a jump direction would add a
  // third entry.
  EXPECT_EQ(codes, (std::vector<int32_t>{7, 1}));
  DisposeExportScore(model);
  // The written trill with its flat, the key change with its cancel.
  const std::string out = Export(doc);
  EXPECT_NE(out.find("<accidental-mark>flat</accidental-mark>"), std::string::npos) << out;
  EXPECT_NE(out.find("<cancel>-2</cancel>"), std::string::npos);
  EXPECT_NE(out.find("<mode>dorian</mode>"), std::string::npos);
  EXPECT_EQ(Count(out, "<grace/>"), 1);
  // The half note is pitch 69, an A in octave 4, so a third above it is C in octave 5, and the
  // sharp gives the alter of 1.
  EXPECT_NE(out.find("<grace/>\n\t\t\t\t<pitch>\n\t\t\t\t\t<step>C</step>\n\t\t\t\t\t<alter>1</alter>\n\t\t\t\t\t<octave>5</octave>"),
            std::string::npos)
      << out;
  const std::string path = dir.Sub("model.musicxml");
  testsupport::WriteFileText(path, out);
  EXPECT_EQ(SchemaErrors(path), std::vector<std::string>{});
}

TEST_F(ExportXml, VoicesListsAndInsertionsOfTheModel) {
  EXPECT_EQ(CountEvents(nullptr), 0);
  Handle empty = IxelNewHandle(0, FourCC("test"));
  EXPECT_EQ(CountMeasures(empty), 0);
  EXPECT_EQ(CountParts(empty), 0);
  IxelDisposeHandle(empty);
  // Six keys of a part take voices 1 to 6; a seventh reuses the best of them, and the map
  // does not grow.
  TableVoixExport = IxelDisposeHandle(TableVoixExport);
  // Each new key takes the next free voice. Asking for a known key again returns its first number,
  // so key 3 still gives 4.
  for (int16_t k = 0; k < 6; ++k) EXPECT_EQ(GetExportVoice(0, 0, k), k + 1);
  EXPECT_EQ(GetExportVoice(0, 0, 3), 4);
  EXPECT_EQ(GetExportVoice(0, 0, 9), 1);
  EXPECT_EQ(ExportCount<ExportVoiceSlot>(TableVoixExport), 6);
  // Voices are numbered for each part separately, so part 1 starts again at 1 although part 0 has
  // used up all six.
  EXPECT_EQ(GetExportVoice(1, 0, 0), 1);
  // The table is a global. It is emptied before this sequence and after it, so voices handed out
  // here do not affect a later export.
  TableVoixExport = IxelDisposeHandle(TableVoixExport);
  // Two events at one position keep their order; a measure outside the range takes none.
  ExportPart part{};
  ExportMeasure m{};
  ExportAppend(&part.measures, m);
  // Measure numbers are looked up relative to this global, so it is set before the range checks.
  // With one measure in the part, index 0 alone is valid, and the others give -1.
  PremiereMesureExport = 0;
  EXPECT_EQ(GetExportMeasureIndex(1, part.measures), -1);
  EXPECT_EQ(GetExportMeasureIndex(-1, part.measures), -1);
  EXPECT_EQ(GetExportMeasureIndex(0, part.measures), 0);
  // Pairs of position and code, inserted as 1, 2, 3, 4. Sorted by position, with equal positions
  // in order of arrival, they must read 2, 4, 1, 3.
  const int32_t order[][2] = {{kQ, 1}, {0, 2}, {kQ, 3}, {0, 4}};
  for (const auto& o : order) {
    ExportEvent e{};
    e.kind = 5;
    e.position = o[0];
    e.code = o[1];
    ASSERT_NE(InsertExportEvent(&part, 0, &e, 0), nullptr);
  }
  ExportEvent e{};
  EXPECT_EQ(InsertExportEvent(&part, 1, &e, 0), nullptr);
  const ExportMeasure& stored = ExportItems<ExportMeasure>(part.measures)[0];
  std::vector<int32_t> codes;
  for (int32_t i = 0; i < CountEvents(stored.events); ++i) {
    codes.push_back(ExportItems<ExportEvent>(stored.events)[i].code);
    // Each insertion moves the later events along, so the stored indexes have to be renumbered to
    // match the places.
    EXPECT_EQ(ExportItems<ExportEvent>(stored.events)[i].index, i);
  }
  EXPECT_EQ(codes, (std::vector<int32_t>{2, 4, 1, 3}));
  // The events are disposed of first, because stored refers into the block of measures, which is
  // released next.
  IxelDisposeHandle(stored.events);
  IxelDisposeHandle(part.measures);
  // Systems per page: the first measure, a page start and each system start count.
  ExportPart first{};
  // Each row is page, page start, system start. Page 0 counts its very first measure, which has no
  // flag, plus one system start. Page 1 counts its page start plus one system start. Both give 2.
  const uint8_t starts[][3] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {1, 0, 1}};
  for (const auto& s : starts) {
    ExportMeasure mm{};
    mm.pageIndex = s[0];
    mm.pageStart = s[1];
    mm.systemStart = s[2];
    ExportAppend(&first.measures, mm);
  }
  ExportScore root{};
  EXPECT_EQ(GetSystemsOnPage(&root, 0), 0) << "no parts";
  ExportAppend(&root.parts, first);
  EXPECT_EQ(GetSystemsOnPage(&root, 0), 2);
  EXPECT_EQ(GetSystemsOnPage(&root, 1), 2);
  EXPECT_EQ(GetSystemsOnPage(&root, 2), 0);
  // The appended part shares its measures handle with the local variable, so that handle is
  // released once, through first.
  IxelDisposeHandle(root.parts);
  IxelDisposeHandle(first.measures);
}

// Shows when staves merge. A brace over two staves gives one part with two staves, a brace over
// three keeps three parts inside a group, and a hidden staff gives no part at all.
TEST_F(ExportXml, StavesMakePartsAndGroups) {
  const struct {
    int staves;
    int brace;  // staves under a brace from the first, 0 none
    int hidden;  // a hidden staff, -1 none
    int parts, staffCounts0, groups;
  } cases[] = {
      {1, 0, -1, 1, 1, 0},
      {2, 2, -1, 1, 2, 1},
      {3, 3, -1, 3, 1, 1},
      {3, 0, 1, 2, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.staves * 100 + c.brace * 10 + c.hidden);
    DocumentPartition* d = NewDoc();
    PartitionHandle score = d->currentScore;
    SuspendCalculs(score);
    AjouteMesuresFin(score, 1);
    (*score)->measureCount = 1;
    for (int s = 0; s < c.staves; ++s) Add(CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false), 60, 4 * kQ);
    ReprendCalculs(score);
    // The group takes the indexes of its first and last staves, so a brace over three staves ends
    // at 2.
    if (c.brace > 0) AjouteGroupePorteesSansTitre(score, SigneAccolade, 1, 0, static_cast<int16_t>(c.brace - 1), 0);
    if (c.hidden >= 0) {
      (*score)->viewKind = 1;
      (*(*score)->staves[c.hidden])->hidden = 1;
    }
    ExportScore* model = BuildExportScore(d);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(CountParts(model->parts), c.parts);
    if (CountParts(model->parts) > 0) {
      EXPECT_EQ(ExportItems<ExportPart>(model->parts)[0].staffCount, c.staffCounts0);
    }
    EXPECT_EQ(CountPartGroups(model->groups), c.groups);
    // The range of a group is checked where several parts remain. For three braced staves it must
    // run from part 0 to part 2.
    if (c.groups > 0 && c.parts > 1) {
      EXPECT_EQ(ExportItems<ExportPartGroup>(model->groups)[0].firstPart, 0);
      EXPECT_EQ(ExportItems<ExportPartGroup>(model->groups)[0].lastPart, c.parts - 1);
    }
    DisposeExportScore(model);
    FreeDoc(d);
  }
}

// Each measure carries its staff's lines where the layout draws them, so a dynamic comes back
// at the height it was written at, not over the notes.
TEST_F(ExportXml, MeasuresTakeTheirStaffRectangleFromTheLayoutAndDynamicsKeepTheirHeight) {
  PartitionHandle score = doc->currentScore;
  SuspendCalculs(score);
  AjouteMesuresFin(score, 12);
  (*score)->measureCount = 12;
  PorteeHandle staves[2] = {CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false),
                            CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false)};
  // Forty-eight quarters fill the twelve bars of each staff, enough music for the layout to break
  // into more than one system.
  for (PorteeHandle st : staves)
    for (int i = 0; i < 48; ++i) Add(st, 60 + i % 12, kQ);
  ReprendCalculs(score);
  // At the base line, under it, and above the staff.
  const int32_t heights[3] = {0, 30, -40};
  for (int i = 0; i < 3; ++i) {
    const int16_t k = AjouteNuance(staves[0]);
    ASSERT_GE(k, 0);
    InitNuance(GetNuance(staves[0], k), 8);
    // The dynamics start eight quarters apart, at the beginning of bars 0, 2 and 4, so each is
    // found again by its time.
    GetNuance(staves[0], k)->AreaLeft = i * 8 * kQ;
    GetNuance(staves[0], k)->AreaRight = i * 8 * kQ + kQ;
    // Heights are measured from the staff's base line and grow downward: 30 lies under the line
    // and -40 above it.
    GetNuance(staves[0], k)->AreaTop = heights[i];
    GetNuance(staves[0], k)->AreaBottom = heights[i] + 14;
  }
  ExportScore* model = BuildExportScore(doc);
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(CountParts(model->parts), 2);
  // The distance from the base line up to the top line is the height that each measure's rectangle
  // must have.
  const float lines = static_cast<float>((*staves[0])->baseLine - GetYLigneHautePortee(staves[0]));
  ASSERT_GT(lines, 0);
  const ExportPart* parts = ExportItems<ExportPart>(model->parts);
  const ExportMeasure* first = ExportItems<ExportMeasure>(parts[0].measures);
  const ExportMeasure* second = ExportItems<ExportMeasure>(parts[1].measures);
  const int32_t n = CountMeasures(parts[0].measures);
  ASSERT_EQ(n, 12);
  const float pageHeight = ExportItems<ExportPage>(model->pages)[0].height;
  int systems = 0;
  for (int32_t m = 0; m < n; ++m) {
    SCOPED_TRACE(m);
    const ExportFloatRect& a = first[m].staffRect;
    const ExportFloatRect& b = second[m].staffRect;
    EXPECT_FLOAT_EQ(a.bottom - a.top, lines);
    // One unit of tolerance is allowed against the top margin.
    EXPECT_GT(a.top, model->margins[2] - 1);
    EXPECT_LT(a.bottom, pageHeight);
    EXPECT_GT(a.right - a.left, 100);
    // The second staff stands below the first in the same system.
    EXPECT_GT(b.top, a.bottom);
    EXPECT_FLOAT_EQ(b.left, a.left);
    if (first[m].systemStart) {
      ++systems;
      // A new system on the same page lies below the one before.
      if (m > 0 && !first[m].pageStart && first[m].pageIndex == first[m - 1].pageIndex) {
        EXPECT_GT(a.top, second[m - 1].staffRect.bottom);
      }
    } else if (m > 0) {
      // Measures of the same system stand at one height, so the top may change at a system start
      // alone.
      EXPECT_FLOAT_EQ(a.top, first[m - 1].staffRect.top);
    }
  }
  // With a single system the comparisons between systems would never be reached, and the test
  // would say nothing about them.
  EXPECT_GE(systems, 2);
  // A measure no system holds keeps the staff's height, the height dynamics stand on.
  const ExportFloatRect none = GetExportStaffRect(score, 0, 1000, Rect{0, 0, 0, 0});
  EXPECT_FLOAT_EQ(none.bottom - none.top, lines);
  DisposeExportScore(model);

  const std::string out = Export(doc);
  DocumentPartition* back = NewDoc();
  ASSERT_TRUE(ImportMusicXML(back, out.data(), out.size()));
  PorteeHandle read = (*back->currentScore)->staves[0];
  ASSERT_EQ(NbNuances(read), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(heights[i]);
    const NuanceRecord* d = GetNuance(read, i);
    // The time must match exactly, while the height may differ by up to one staff space.
    EXPECT_EQ(d->AreaLeft, i * 8 * kQ);
    // Within a staff space of where it was written.
    EXPECT_LE(std::abs(d->AreaTop - heights[i]), (*staves[0])->lineSpacing);
  }
  FreeDoc(back);
}

// The measures after a staff's last note keep their barlines and repeats.
TEST_F(ExportXml, MeasuresAfterTheLastNoteKeepTheirRepeats) {
  PartitionHandle score = doc->currentScore;
  SuspendCalculs(score);
  AjouteMesuresFin(score, 3);
  (*score)->measureCount = 3;
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  // One whole note fills the first bar, and the second and third bars have no events. The repeats
  // stand on exactly those two, at indexes 1 and 2.
  Add(staff, 60, 4 * kQ);
  ReprendCalculs(score);
  AjouteActionMesureType(score, 3, 1, true, false);
  AjouteActionMesureType(score, 4, 2, false, false);
  const std::string out = Export(doc);
  const size_t third = out.find("<measure number=\"3\"");
  ASSERT_NE(third, std::string::npos) << out;
  const size_t second = out.find("<measure number=\"2\"");
  // The text is cut from measure 2 up to measure 3, so a repeat written in the wrong measure is
  // not accepted.
  EXPECT_NE(out.substr(second, third - second).find("<repeat direction=\"forward\"/>"), std::string::npos) << out;
  EXPECT_NE(out.substr(third).find("<repeat direction=\"backward\" times=\"2\"/>"), std::string::npos) << out;
}

// Note heads, an arpeggio, a microtonal accidental, a bend, a figure of a figured-bass staff
// and a hidden rest reach the model and the written text.
TEST_F(ExportXml, HeadsArpeggiosMicrotonesBendsFiguresAndHiddenRests) {
  PartitionHandle score = doc->currentScore;
  SuspendCalculs(score);
  AjouteMesuresFin(score, 1);
  (*score)->measureCount = 1;
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  Add(staff, 64, kQ);
  // The chord consists of events 1 and 2, so the last two events are the quarter at index 3 and
  // the rest at index 4. Together they fill four beats.
  Add(staff, 60, kQ, true);
  Add(staff, 64, kQ);
  Add(staff, 67, kQ);
  Add(staff, -1, kQ);
  ReprendCalculs(score);
  EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  ev[0].style = 3;  // x head
  // On a rest, this flag makes it hidden. The model keeps the event with hiddenRest set, but no
  // rest element may be written.
  ev[4].flags |= EvtTeteDecalee;
  ASSERT_GE(AjouteMarqueEvenement(staff, 1, 98, 0, 0, 0, false), 0);
  // The object of the symbol is there because the mark was added just before. Both fields are
  // needed: one gives the direction, the other says that a direction was given.
  GetObjetSymbole(staff, 1)->arpegeDescendant = 1;
  GetObjetSymbole(staff, 1)->arpegeSensDonne = 1;
  // Mark 1354 comes back as accidental 354, and its two offsets, 2 and -3, are carried along.
  ASSERT_GE(AjouteMarqueEvenement(staff, 3, 1354, 2, -3, 0, false), 0);
  ASSERT_GE(AjouteMarqueEvenement(staff, 3, 8, 0, 0, 0, false), 0);
  // The bend is stored in hundredths of a semitone, so 150 is written as 1.50.
  GetObjetSymbole(staff, 3)->param8_10[0] = 150;
  const int32_t figure = AjouteMarqueEvenement(staff, 3, 99, 0, 0, 0, false);
  ASSERT_GE(figure, 0);
  // The figures are separated by carriage returns in the staff and by vertical bars in the model:
  // three figures, of which "#4" has the sharp as its prefix.
  std::snprintf(GetMarqueListe(GetObjetSymbole(staff, 3)->marques, figure)->zone.texte, 512, "6\r#4\rb");
  (*staff)->fichier.FiguredBass = 1;

  ExportScore* model = BuildExportScore(doc);
  ASSERT_NE(model, nullptr);
  const ExportMeasure& m = ExportItems<ExportMeasure>(ExportItems<ExportPart>(model->parts)[0].measures)[0];
  std::vector<const ExportEvent*> e;
  for (int32_t i = 0; i < CountEvents(m.events); ++i)
    if (ExportItems<ExportEvent>(m.events)[i].kind <= 2) e.push_back(&ExportItems<ExportEvent>(m.events)[i]);
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0]->notehead, 4104);
  EXPECT_EQ(e[2]->notehead, 0);
  EXPECT_EQ(e[1]->arpeggio, 1);
  EXPECT_EQ(e[1]->arpeggioDown, 1);
  EXPECT_EQ(e[1]->arpeggioKnown, 1);
  // The arpeggio stands on the chord's first note alone, which is why the text has one arpeggiate
  // element.
  EXPECT_EQ(e[2]->arpeggio, 0);
  EXPECT_EQ(e[3]->accidental, 354);
  // The accidental's own width, then its offset.
  ASSERT_GT(LargeurAlteration(354), 0.0f);
  EXPECT_EQ(e[3]->accidentalX, std::round(LargeurAlteration(354) + 2.0f));
  EXPECT_EQ(e[3]->accidentalY, -3.0f);
  // Of the three marks added to this note, the bend alone stays in the list. The microtone has
  // become the accidental and the figure a symbol text.
  ASSERT_EQ(CountMarks(e[3]->marks), 1);
  EXPECT_EQ(ExportItems<ExportMark>(e[3]->marks)[0].kind, 55);
  EXPECT_EQ(ExportItems<ExportMark>(e[3]->marks)[0].value, 150);
  ASSERT_EQ(ExportCount<ExportSymbolText>(e[3]->symbolTexts), 1);
  EXPECT_STREQ(ExportItems<ExportSymbolText>(e[3]->symbolTexts)[0].text, "6|#4|b");
  EXPECT_EQ(e[4]->kind, 2);
  EXPECT_EQ(e[4]->hiddenRest, 1);
  DisposeExportScore(model);

  const std::string out = Export(doc);
  EXPECT_EQ(Count(out, "<notehead>x</notehead>"), 1) << out;
  EXPECT_EQ(Count(out, "<arpeggiate direction=\"down\"></arpeggiate>"), 1);
  EXPECT_EQ(Count(out, ">quarter-flat</accidental>"), 1);
  EXPECT_EQ(Count(out, "<bend-alter>1.50</bend-alter>"), 1);
  EXPECT_EQ(Count(out, "<figure>"), 3);
  EXPECT_EQ(Count(out, "<prefix>sharp</prefix>"), 1);
  EXPECT_EQ(Count(out, "<rest"), 0);
  const std::string path = dir.Sub("marks.musicxml");
  testsupport::WriteFileText(path, out);
  EXPECT_EQ(SchemaErrors(path), std::vector<std::string>{});
  // Our reader takes the notes back.
  EXPECT_EQ(ReadBack(out), Notes(score));
}

// Free texts are words, a numbered mark a rehearsal mark with its letter; a bar shown
// without number joins the bar before it.
TEST_F(ExportXml, StaffTextsRehearsalMarksAndUnnumberedBars) {
  PartitionHandle score = doc->currentScore;
  SuspendCalculs(score);
  AjouteMesuresFin(score, 3);
  (*score)->measureCount = 3;
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  // Six half notes fill three bars of four quarters.
  for (int i = 0; i < 6; ++i) Add(staff, 60 + i, 2 * kQ);
  ReprendCalculs(score);
  const struct {
    const char* text;
    int32_t start;
  } texts[] = {{"dolce & cantabile", kQ}, {"$!A", 4 * kQ}};
  for (const auto& t : texts) {
    const int16_t k = AjouteBlocTexte(staff, t.text);
    ASSERT_GE(k, 0);
    // Start and end are equal, since a text stands at a point in time and covers no span.
    GetBlocTexte(staff, k)->debut = GetBlocTexte(staff, k)->fin = t.start;
    GetBlocTexte(staff, k)->haut = -20;
  }
  ASSERT_GE(AjouteCible(score, 1, "A"), 0);
  // The third bar is left out of the count, and its displayed number becomes 0. The exporter then
  // joins it to the second, which leaves two measures, the last of them 8 kQ long.
  SetMesureNonComptee(score, 2, 1);
  ASSERT_EQ(GetNumeroAfficheMesure(score, 2), 0);

  ExportScore* model = BuildExportScore(doc);
  ASSERT_NE(model, nullptr);
  const ExportPart& part = ExportItems<ExportPart>(model->parts)[0];
  ASSERT_EQ(CountMeasures(part.measures), 2);
  const ExportMeasure* ms = ExportItems<ExportMeasure>(part.measures);
  EXPECT_EQ(ms[1].number, 1);
  EXPECT_EQ(ms[1].length, 8 * kQ);
  std::vector<std::pair<int32_t, int32_t>> notes;  // position, duration
  std::vector<std::pair<int32_t, std::string>> words;
  for (int32_t j = 0; j < 2; ++j)
    for (int32_t i = 0; i < CountEvents(ms[j].events); ++i) {
      const ExportEvent& e = ExportItems<ExportEvent>(ms[j].events)[i];
      // The indexes must run on without a gap, also across the events taken over from the joined
      // bar.
      EXPECT_EQ(e.index, i);
      if (j == 1 && e.kind == 1) notes.emplace_back(e.position, e.duration);
      if (e.kind == 5) {
        char* t = XmlEscapeUtf16Handle(e.text);
        words.emplace_back(e.code, t);
        IxelDisposePtr(t);
        // The texts were placed at -20, above the staff, and the model keeps that sign.
        EXPECT_LT(e.y, 0);
      }
    }
  // Positions are relative to the joined measure, so the notes of the former third bar follow at 4
  // kQ and 6 kQ.
  EXPECT_EQ(notes, (std::vector<std::pair<int32_t, int32_t>>{{0, 2 * kQ}, {2 * kQ, 2 * kQ}, {4 * kQ, 2 * kQ}, {6 * kQ, 2 * kQ}}));
  EXPECT_EQ(words, (std::vector<std::pair<int32_t, std::string>>{{40, "dolce &amp; cantabile"}, {41, "A"}}));
  DisposeExportScore(model);

  const std::string out = Export(doc);
  EXPECT_EQ(Count(out, "<measure "), 2) << out;
  EXPECT_NE(out.find(">dolce &amp; cantabile</words>"), std::string::npos) << out;
  EXPECT_NE(out.find(">A</rehearsal>"), std::string::npos) << out;
  const std::string path = dir.Sub("texts.musicxml");
  testsupport::WriteFileText(path, out);
  EXPECT_EQ(SchemaErrors(path), std::vector<std::string>{});
  // The times must be the same as before, although the file has one measure fewer.
  EXPECT_EQ(ReadBack(out), Notes(score));
}

// A fretted tablature staff is a tablature part: its strings' tuning, and each note written
// from its string and fret.
TEST_F(ExportXml, ATablatureWritesItsTuningAndPitchesFromStringsAndFrets) {
  PartitionHandle score = doc->currentScore;
  SuspendCalculs(score);
  AjouteMesuresFin(score, 1);
  (*score)->measureCount = 1;
  PorteeHandle tab = CreePorteeAvecClef(score, TypePorteeTablature, 1, true);
  ASSERT_NE(tab, nullptr);
  // (string from the highest, fret, sounding pitch)
  const struct {
    // Each pitch is the open string plus the fret: string 0 is 64 and fret 3 gives 67, string 4 is
    // 45 and fret 12 gives 57. The table has to agree with the tuning set below, or the last
    // comparison fails.
    int string, fret, pitch;
  } notes[] = {{0, 3, 67}, {5, 0, 40}, {2, 1, 56}, {4, 12, 57}};
  for (const auto& n : notes) Add(tab, n.pitch, kQ);
  ReprendCalculs(score);
  TablatureRecord** part = GetPartStaffRecord(tab);
  ASSERT_NE(part, nullptr);
  (*part)->partKind = PartieFrettee;
  (*part)->stringCount = 6;
  (*part)->tuningKind = kAccordagePersonnalise;
  (*part)->tuningStrings = 6;
  // The tuning runs from the highest string, 64, to the lowest, 40.
  const int16_t tuning[6] = {64, 59, 55, 50, 45, 40};
  for (int k = 0; k < 6; ++k) (*part)->tuningPitch[k] = tuning[k];
  EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*tab)->events);
  // The fret is in the low byte and the string in the high byte. String 4 with fret 12 becomes
  // 0x40C, and string 0 with fret 3 is simply 3.
  for (int i = 0; i < 4; ++i) ev[i].secondLink = static_cast<int16_t>(notes[i].fret | (notes[i].string << 8));

  const std::string out = Export(doc);
  EXPECT_NE(out.find("<sign>TAB</sign>"), std::string::npos) << out;
  EXPECT_NE(out.find("<staff-lines>6</staff-lines>"), std::string::npos) << out;
  // Line 1 is the lowest string, line 6 the highest.
  EXPECT_NE(out.find("<staff-tuning line=\"1\">\n\t\t\t\t\t\t<tuning-step>E</tuning-step>\n\t\t\t\t\t\t<tuning-octave>2</tuning-octave>"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("<staff-tuning line=\"6\">\n\t\t\t\t\t\t<tuning-step>E</tuning-step>\n\t\t\t\t\t\t<tuning-octave>4</tuning-octave>"),
            std::string::npos);
  EXPECT_NE(out.find("<staff-tuning line=\"3\">\n\t\t\t\t\t\t<tuning-step>D</tuning-step>\n\t\t\t\t\t\t<tuning-octave>3</tuning-octave>"),
            std::string::npos);
  EXPECT_EQ(Count(out, "<staff-tuning "), 6);
  const std::string path = dir.Sub("tab.musicxml");
  testsupport::WriteFileText(path, out);
  EXPECT_EQ(SchemaErrors(path), std::vector<std::string>{});
  // The outside reader and ours hear the pitches of the strings and frets.
  EXPECT_EQ(ReadBack(out), Notes(score));
}

// The title texts where the layout puts them and the running header are credits of the page.
TEST_F(ExportXml, TitlesAndRunningHeadersAreCreditsOfTheirPage) {
  PartitionHandle score = doc->currentScore;
  SuspendCalculs(score);
  AjouteMesuresFin(score, 2);
  (*score)->measureCount = 2;
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  for (int i = 0; i < 2; ++i) Add(staff, 60 + i, 4 * kQ);
  ReprendCalculs(score);
  TitreDocument* titles = doc->fichier.titles;
  std::snprintf(titles[0].text, sizeof titles[0].text, "Sonata & Fugue");
  titles[0].style.size = 24;
  // 1 centres the title and -1 sets the second text to the right. The model's justification uses
  // the same numbers, with 0 for left.
  titles[0].placement = 1;
  std::snprintf(titles[1].text, sizeof titles[1].text, "Anon");
  titles[1].placement = -1;
  PageSetup ps{};
  // The page setup is read, changed and written back as a whole, so the settings not named here
  // keep their values.
  ASSERT_TRUE(GetPageSetupDocument(doc, 0, &ps));
  ps.InfosOnFirstPage = 1;
  std::snprintf(ps.TopPageHeader.LeftTextString, 512, "Left");
  std::snprintf(ps.TopPageHeader.MiddleTextString, 512, "Middle");
  std::snprintf(ps.TopPageHeader.RightTextString, 512, "Right");
  // Together with InfosOnFirstPage this lets the header appear on page 1, the page that the checks
  // below look at.
  ps.TopPageHeader.DontPrintOnFirstPage = 0;
  ASSERT_TRUE(SetPageSetupDocument(doc, 0, &ps));

  ExportScore* model = BuildExportScore(doc);
  ASSERT_NE(model, nullptr);
  ASSERT_GE(CountPages(model->pages), 1);
  const ExportPage& page = ExportItems<ExportPage>(model->pages)[0];
  std::vector<std::tuple<std::string, int, int>> texts;  // text, justification, credit type
  const ExportPageText* title = nullptr;
  const ExportPageText* left = nullptr;
  const ExportPageText* right = nullptr;
  for (int32_t i = 0; i < ExportCount<ExportPageText>(page.texts); ++i) {
    const ExportPageText& t = ExportItems<ExportPageText>(page.texts)[i];
    char* plain = XmlEscapeUtf16Handle(t.text);
    // Credit type 1 is the title, 2 the composer and 0 a plain page text such as the header's
    // three fields.
    texts.emplace_back(plain, t.justification, t.creditType);
    if (std::string(plain) == "Sonata &amp; Fugue") title = &t;
    if (std::string(plain) == "Left") left = &t;
    if (std::string(plain) == "Right") right = &t;
    // The escaped copy is released, but title, left and right point to the entries in the model
    // and hold until it is disposed of.
    IxelDisposePtr(plain);
  }
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::tuple<std::string, int, int>>{
                       {"Anon", -1, 2}, {"Left", 0, 0}, {"Middle", 1, 0}, {"Right", -1, 0}, {"Sonata &amp; Fugue", 1, 1}}));
  ASSERT_NE(title, nullptr);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  // The centred title stands in the middle of the paper, the header's ends at its box's.
  EXPECT_NEAR(title->x, page.width / 2, page.width / 20);
  EXPECT_EQ(title->size, 24);
  EXPECT_LT(left->x, page.width / 4);
  EXPECT_GT(right->x, page.width * 3 / 4);
  EXPECT_EQ(left->y, right->y);
  DisposeExportScore(model);

  const std::string out = Export(doc);
  // Two titles and three header fields.
  EXPECT_EQ(Count(out, "<credit page=\"1\">"), 5) << out;
  EXPECT_EQ(Count(out, "<credit-type>title</credit-type>"), 1);
  EXPECT_EQ(Count(out, "<credit-type>composer</credit-type>"), 1);
  EXPECT_NE(out.find("justify=\"center\" valign=\"top\" font-family="), std::string::npos);
  EXPECT_NE(out.find(">Sonata &amp; Fugue</credit-words>"), std::string::npos);
  // The credits come between the defaults and the part list.
  EXPECT_LT(out.find("</defaults>"), out.find("<credit "));
  EXPECT_LT(out.rfind("</credit>"), out.find("<part-list>"));
  const std::string path = dir.Sub("credits.musicxml");
  testsupport::WriteFileText(path, out);
  EXPECT_EQ(SchemaErrors(path), std::vector<std::string>{});
  EXPECT_EQ(ReadBack(out), Notes(score));
}

// A picture and a frame of page 1 go out with the title and come back to their places: as a
// packed block of the plain file and as a JPEG file of the container's images folder.
TEST_F(ExportXml, APagesPictureAndFrameComeBackToTheirPlaces) {
  InstalleRappelsSauvegarde(RappelsSauvegarde{});
  InstalleEcrivainMusicXML();
  InstalleArchivesZip();
  MakeScore(doc);
  std::snprintf(doc->fichier.titles[0].text, sizeof doc->fichier.titles[0].text, "Picture Song");
  PartitionHandle score = doc->currentScore;
  // The pictures are drawn through offscreen ports, as in the program.
  testsupport::CurrentDrawingPort port;
  // A red picture of 8 x 6 pixels, 40 x 30 tenths of a millimetre at (200, 300).
  std::vector<uint8_t> rgba(8 * 6 * 4);
  // Red and alpha are set in every pixel, and green and blue stay at the zero that the vector
  // starts with.
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 255, rgba[i + 3] = 255;
  size_t longueur = 0;
  uint8_t* png = EncodeImageFile(rgba.data(), 8, 6, "png", 0, &longueur);
  ASSERT_NE(png, nullptr);
  const int32_t a = AjouteObjetGraphique(doc, 1);
  ASSERT_GE(a, 0);
  ObjetGraphiquePage* image = GetObjetGraphique(score, a);
  image->pageNumber = 0;
  // The order is top, left, bottom, right: 330 - 300 = 30 high and 240 - 200 = 40 wide.
  image->frame = Rect{300, 200, 330, 240};
  image->pictureFormat = 3;
  // The encoded bytes are copied into a handle that the picture object keeps, and the encoder's
  // buffer is released with free.
  image->data = IxelNewHandle(static_cast<int32_t>(longueur), FourCC("PNGf"));
  std::memcpy(*image->data, png, longueur);
  std::free(png);
  const int32_t b = AjouteObjetGraphique(doc, 3);
  ASSERT_GE(b, 0);
  ObjetGraphiquePage* cadre = GetObjetGraphique(score, b);
  cadre->pageNumber = 0;
  cadre->frame = Rect{600, 150, 900, 1200};
  cadre->thickness = 8;
  // Runs the same checks on the document read from the plain file and on the one from the
  // container. An ASSERT that fails in here ends the lambda, and the test goes on to free the
  // document.
  auto verifie = [&](DocumentPartition* d, bool jpeg) {
    SCOPED_TRACE(jpeg ? "container" : "plain");
    EXPECT_STREQ(d->fichier.titles[0].text, "Picture Song");
    const ObjetGraphiquePage* pi = nullptr;
    const ObjetGraphiquePage* fr = nullptr;
    for (int32_t i = 0; i < NbObjetsGraphiques(d->currentScore); ++i) {
      const ObjetGraphiquePage* o = GetObjetGraphique(d->currentScore, i);
      if (o->kind == 1) pi = o;
      if (o->kind == 3) fr = o;
    }
    ASSERT_NE(pi, nullptr);
    ASSERT_NE(fr, nullptr);
    EXPECT_EQ(pi->pageNumber, 0);
    EXPECT_EQ(fr->pageNumber, 0);
    // Within one of the file's tenths (0.21 mm here): the reader drops the fractions of a
    // frame's coordinates and of a picture file's pixel size.
    for (const auto& [got, want] : {std::pair{pi->frame, Rect{300, 200, 330, 240}}, std::pair{fr->frame, Rect{600, 150, 900, 1200}}}) {
      // Frames are in tenths of a millimetre. One tenth of the file's staff units is about 0.21
      // mm, or 2.1 of these, so 2.2 allows for one dropped fraction.
      EXPECT_NEAR(got.top, want.top, 2.2);
      EXPECT_NEAR(got.left, want.left, 2.2);
      EXPECT_NEAR(got.bottom, want.bottom, 2.2);
      EXPECT_NEAR(got.right, want.right, 2.2);
    }
    ASSERT_EQ(pi->pictureFormat, 3);
    ASSERT_NE(pi->data, nullptr);
    int32_t w = 0, h = 0;
    uint8_t* px = DecodeImageFile(*pi->data, static_cast<size_t>(IxelGetHandleSize(pi->data)), nullptr, &w, &h);
    ASSERT_NE(px, nullptr);
    // The pixel size is checked for the plain file alone, whose block holds the original 8 x 6
    // pixels.
    if (!jpeg) {
      EXPECT_EQ(std::make_pair(w, h), std::make_pair(8, 6));
    }
    // Byte offset of the middle pixel. For 8 x 6 it is (3 * 8 + 4) * 4 = 112. The colour is tested
    // with limits rather than exact values, because JPEG changes it slightly.
    const uint8_t* mid = px + (static_cast<size_t>(h / 2) * static_cast<size_t>(w) + static_cast<size_t>(w / 2)) * 4;
    EXPECT_GT(mid[0], 200);
    EXPECT_LT(mid[1], 60);
    EXPECT_LT(mid[2], 60);
    std::free(px);
  };
  const std::string plain = Export(doc);
  EXPECT_EQ(Count(plain, "<picture page=\"1\""), 1) << plain;
  EXPECT_EQ(Count(plain, "<graphic-frame page=\"1\""), 1);
  DocumentPartition* d = NewDoc();
  ASSERT_TRUE(ImportMusicXML(d, plain.data(), plain.size()));
  verifie(d, false);
  FreeDoc(d);
  const std::string mxl = dir.Sub("pictures.mxl");
  std::snprintf(doc->path, sizeof doc->path, "%s", mxl.c_str());
  doc->folderId = 1;
  doc->fileKind = 1;
  ASSERT_TRUE(SauveDocument(doc, false, false, 28, nullptr, false, false, nullptr, false));
  testsupport::RunProgram({"zipinfo", "-1", mxl}, dir.Sub("list.txt"));
  // The picture follows the score and the container description as a third entry.
  EXPECT_EQ(testsupport::ReadFileText(dir.Sub("list.txt")), "pictures.xml\nMETA-INF/container.xml\nimages/image1.jpg\n");
  d = NewDoc();
  ASSERT_TRUE(OnLoad(d, mxl.c_str(), -1, false, kFichierInconnu, nullptr, false, false));
  verifie(d, true);
  FreeDoc(d);
  // A name already in the images folder is never replaced: the next number is taken.
  const std::string images = dir.Sub("images");
  std::filesystem::create_directory(images);
  testsupport::WriteFileText(images + "/image1.jpg", "mine");
  // True asks for pictures as files in the given folder, whose path must end with a slash, as it
  // is joined here.
  Handle h = ExportMusicXMLHandle(doc, true, (images + "/").c_str());
  const std::string text = Text(h);
  IxelDisposeHandle(h);
  EXPECT_NE(text.find("source=\"images/image2.jpg\" type=\"image/jpeg\""), std::string::npos) << text;
  EXPECT_EQ(testsupport::ReadFileText(images + "/image1.jpg"), "mine");
  EXPECT_TRUE(std::filesystem::exists(images + "/image2.jpg"));
  InstalleRappelsSauvegarde(RappelsSauvegarde{});
}

// The scenario file read, saved, written and read again as the program does it (a new document
// with its page setups' defaults, whose footer prints a copyright line and the page number): both
// verses, the title, subtitle and composer come back once each, and the credits the writer
// made of the footer do not stand beside the footer the document prints itself.
TEST_F(ExportXml, AReadFileWrittenAndReadAgainKeepsItsVersesAndTitlesOnce) {
  // The page defaults are set up before the import, because the reader compares the file's credits
  // with the footer that the document will print itself.
  auto lis = [](DocumentPartition* d, const std::string& text) {
    InitReglagesPageDocument(d);
    return ImportMusicXML(d, text.data(), text.size());
  };
  // Verses of the first two bars, titles, page texts.
  auto resume = [](DocumentPartition* d) {
    std::ostringstream o;
    PorteeHandle violin = (*d->currentScore)->staves[0];
    for (int16_t m = 0; m < 2; ++m)
      for (int16_t pass = 0; pass < 2; ++pass)
        o << "bar " << m << " verse " << pass << " [" << StyledTextPlainPart(GetTextBlockData(violin, BlocTexteParoles, m, pass, nullptr))
          << "]\n";
    for (int t = 0; t < 3; ++t)
      o << "title " << t << " [" << d->fichier.titles[t].text << "] size " << d->fichier.titles[t].style.size << "\n";
    for (int32_t i = 0; i < NbObjetsGraphiques(d->currentScore); ++i)
      if (const ObjetGraphiquePage* g = GetObjetGraphique(d->currentScore, i); g->kind == 0 && g->data != nullptr)
        o << "page text " << g->pageNumber << " [" << StyledTextPlainPart(reinterpret_cast<const char*>(*g->data)) << "]\n";
    return o.str();
  };
  ASSERT_TRUE(lis(doc, testsupport::ReadFileText(Fixture("scenario/notation.musicxml"))));
  const std::string first = resume(doc);
  EXPECT_EQ(first,
            "bar 0 verse 0 [Sing a song of ]\nbar 0 verse 1 [Lift your voice in ]\n"
            "bar 1 verse 0 [joy and light to ]\nbar 1 verse 1 [praise a= bove the ]\n"
            "title 0 [Morning Song] size 22\ntitle 1 [Ada Example] size 11\ntitle 2 [for violin and piano] size 14\n");
  // The page setup scales the page: the sizes must not shrink by it on the way round.
  const ReglagesPageDocument* setups = GetReglagesPageDocument(doc);
  ASSERT_NE(setups, nullptr);
  // If the scale were 1, an error that multiplies the title sizes by it could not be seen.
  EXPECT_NE(setups[0].Scale, 1.0f);
  // Through the native file first, as a saved score is written later: its blocks keep their
  // rows, not their passes.
  const std::string vor = dir.Sub("notation.vor");
  {
    // CloseFile is called whether or not the write succeeded, and the result is asserted after it.
    bool ok = OuvreFichier(vor.c_str(), "wb");
    ok = ok && WriteNativeScore(doc, false, 0, 0, false, false);
    CloseFile();
    ASSERT_TRUE(ok);
  }
  std::string out;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(vor, [&](DocumentPartition* d) {
    // The summary is taken again after loading the native file, so a loss there is not blamed on
    // the export that follows.
    EXPECT_EQ(resume(d), first);
    out = Export(d);
  }));
  EXPECT_EQ(Count(out, "<lyric number=\"2\""), 8) << out;
  EXPECT_NE(out.find("font-size=\"22\" font-weight=\"normal\" font-style=\"normal\">Morning Song<"), std::string::npos) << out;
  EXPECT_EQ(Count(out, "<credit-type>subtitle</credit-type>"), 1);
  // The footer is written on every page for other readers: a copyright line and the number.
  EXPECT_EQ(Count(out, "<credit page=\"3\">"), 2);
  DocumentPartition* back = NewDoc();
  ASSERT_TRUE(lis(back, out));
  // The text has no "page text" line, which shows that the footer's written credits were
  // recognised and dropped on reading.
  EXPECT_EQ(resume(back), first);
  // Read a second time, the written file gives the same file again.
  EXPECT_EQ(Count(Export(back), "<lyric number=\"2\""), 8);
  FreeDoc(back);
  // A credit of another text on a page keeps its page text; one equal to the page's footer
  // number is dropped only on the page that prints that number.
  std::string other = out;
  const std::string footer = ">2</credit-words>";
  ASSERT_NE(other.find(footer), std::string::npos);
  // The number on page 2 becomes another text, and below, the number on page 3 becomes 1, which is
  // the footer of a different page. Both must now be kept as page texts, listed under the page
  // indexes 1 and 2.
  other.replace(other.find(footer), footer.size(), ">Fine</credit-words>");
  const std::string third = ">3</credit-words>";
  ASSERT_NE(other.find(third), std::string::npos);
  other.replace(other.find(third), third.size(), ">1</credit-words>");
  back = NewDoc();
  ASSERT_TRUE(lis(back, other));
  EXPECT_EQ(resume(back), first + "page text 1 [Fine]\npage text 2 [1]\n");
  FreeDoc(back);
}

TEST_F(ExportXml, AScoreWithoutStavesWritesAnEmptyPartList) {
  // The document comes from the fixture without staves. The export must still be a complete file,
  // with the list of parts present and empty.
  const std::string out = Export(doc);
  EXPECT_NE(out.find("\t<part-list>\n\t</part-list>\n</score-partwise>\n"), std::string::npos) << out;
}

}  // namespace export_xml_test
