// The MusicXML writer on hand-made export models: the part list, attributes and barlines,
// measures and event order, notes, notations and directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "formats/musicxml/ExportMusicXMLInternal.h"
#include "toolkit/memory/IxelMemory.h"

namespace export_writer_test {

constexpr int32_t kQ = 40320;
constexpr int32_t kRondeTest = 4 * kQ;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// The lines of the text without their leading tabs.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) v.push_back(line.substr(line.find_first_not_of('\t') == std::string::npos ? line.size() : line.find_first_not_of('\t')));
  return v;
}

// The text without its indentation.
std::string Flat(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\t'), text.end());
  return text;
}

// The text of the part's measure number n (from its opening tag to its closing one).
std::string MeasureText(const std::string& text, int part, int n) {
  const size_t p = text.find("<part id=\"P" + std::to_string(part) + "\">");
  if (p == std::string::npos) return "";
  const size_t m = text.find("<measure number=\"" + std::to_string(n) + "\"", p);
  if (m == std::string::npos) return "";
  return text.substr(m, text.find("</measure>", m) - m);
}

ExportEvent Note(int16_t step, int32_t position, int32_t duration, int16_t staff = 0, int16_t voice = 0) {
  static int32_t chord = 0;
  ExportEvent e{};
  e.kind = 1;
  e.step = step;
  e.position = position;
  e.duration = e.duration2 = duration;
  e.noteValue = duration;
  e.staff = staff;
  e.voice = voice;
  e.hasStem = duration < 161280;
  e.accidental = -1;
  e.chordId = ++chord;
  return e;
}

ExportEvent Rest(int32_t position, int32_t duration, int16_t staff = 0, int16_t voice = 0) {
  ExportEvent e = Note(0, position, duration, staff, voice);
  e.kind = 2;
  e.displayStep = -4;
  return e;
}

ExportEvent Clef(int32_t sign, int16_t staff = 0) {
  ExportEvent e{};
  e.kind = 3;
  e.clef.sign = sign;
  e.staff = staff;
  return e;
}

ExportEvent Time(int16_t beats, int16_t beatType, int16_t beats2 = 0) {
  ExportEvent e{};
  e.kind = 4;
  e.beats = beats;
  e.beatType = beatType;
  e.beats2 = beats2;
  return e;
}

ExportEvent Direction(int32_t code, const char* text, float y = 0, int32_t position = 0) {
  ExportEvent e{};
  e.kind = 5;
  e.code = code;
  e.text = text != nullptr ? ExportUtf16(text) : nullptr;
  e.y = y;
  e.position = position;
  return e;
}

ExportMeasure Measure(std::vector<ExportEvent> events, int32_t number = 0) {
  ExportMeasure m{};
  m.number = number;
  m.staffLayoutKnown = 1;
  m.lineSpacing = 6;
  m.length = 4 * kQ;
  for (const ExportEvent& e : events) ExportAppend(&m.events, e);
  return m;
}

void Slur(ExportEvent* e, uint32_t id, bool start, bool tie = false) {
  ExportSlur r{};
  r.id = id;
  r.start = start ? 1 : 0;
  r.tie = tie ? 1 : 0;
  ExportAppend(&e->slurs, r);
}

void Mark(ExportEvent* e, int32_t kind, int32_t value, int32_t second) {
  const int32_t r[4] = {10, 14, -20, -16};
  AddExportMark(e, kind, r, value, second);
}

class Model {
 public:
  ExportScore* s;
  Model() {
    s = reinterpret_cast<ExportScore*>(IxelNewPtrClear(sizeof(ExportScore), FourCC("test")));
    s->scale = 1;
    s->staffSpace = 6;
    s->measureLimit = 99999;
    s->tempoFactor = 1.5f;
  }
  ~Model() { DisposeExportScore(s); }
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
  ExportPart& Part(int16_t staves, std::vector<ExportMeasure> measures) {
    ExportPart p{};
    p.index = CountParts(s->parts);
    p.staffCount = staves;
    p.lineCount = 5;
    for (const ExportMeasure& m : measures) ExportAppend(&p.measures, m);
    ExportAppend(&s->parts, p);
    return ExportItems<ExportPart>(s->parts)[p.index];
  }
  void Group(int32_t symbol, int32_t first, int32_t last) {
    ExportPartGroup g{};
    g.symbol = symbol;
    g.firstPart = first;
    g.lastPart = last;
    ExportAppend(&s->groups, g);
  }
  std::string Write() {
    Handle out = IxelNewHandle(0, FourCC("test"));
    EXPECT_EQ(WriteMeasure(s, "", "Tessaro", out, 1, false, nullptr, 1, 0), 1);
    std::string t(*out, static_cast<size_t>(IxelGetHandleSize(out)));
    IxelDisposeHandle(out);
    return t;
  }
};

// The groups' starts ("s N"), the parts ("P N") and the groups' stops ("e N") in order.
std::string PartListOrder(const std::string& text) {
  std::string order;
  for (const std::string& l : Lines(text.substr(0, text.find("</part-list>")))) {
    int n = 0;
    if (std::sscanf(l.c_str(), "<part-group type=\"start\" number=\"%d\">", &n) == 1) order += "s" + std::to_string(n) + " ";
    else if (std::sscanf(l.c_str(), "<part-group type=\"stop\" number=\"%d\"/>", &n) == 1) order += "e" + std::to_string(n) + " ";
    else if (std::sscanf(l.c_str(), "<score-part id=\"P%d\">", &n) == 1) order += "P" + std::to_string(n) + " ";
  }
  return order;
}

TEST(ExportWriter, PartGroupsOpenAndCloseAroundTheirParts) {
  const struct {
    std::vector<int16_t> staves;
    std::vector<std::vector<int32_t>> groups;  // symbol, first, last
    const char* order;
  } cases[] = {
      {{1, 1}, {{1, 0, 1}}, "s1 P1 P2 e1 "},
      // A brace over a part of two staves is that part's own: neither start nor stop.
      {{2, 1}, {{1, 0, 1}}, "P1 P2 "},
      {{1, 2}, {{1, 0, 1}}, "s1 P1 P2 e1 "},
      {{1, 1}, {{2, 0, 0}}, "P1 P2 "},
      {{1, 1, 1, 1}, {{2, 0, 3}, {2, 1, 2}}, "s1 P1 s2 P2 P3 e2 P4 e1 "},
  };
  for (const auto& c : cases) {
    Model m;
    for (int16_t n : c.staves) m.Part(n, {Measure({})});
    for (const auto& g : c.groups) m.Group(g[0], g[1], g[2]);
    EXPECT_EQ(PartListOrder(m.Write()), c.order) << c.order;
  }
}

TEST(ExportWriter, InstrumentsChannelsBanksAndRange) {
  Model m;
  m.Part(1, {Measure({Clef(1)})});
  ExportPart& p = m.Part(1, {Measure({Clef(1)})});
  const struct {
    int16_t channel;
    int32_t sound;
  } instruments[] = {{0, 2534}, {17, 100}, {16, 0}};
  for (const auto& i : instruments) {
    ExportInstrument in{};
    in.channel = i.channel;
    in.program = i.sound;
    in.volume = 127;
    ExportAppend(&p.instruments, in);
  }
  p.ambitusLow = -2;
  p.ambitusHigh = 5;
  const std::string t = m.Write();
  const std::string first = t.substr(0, t.find("<score-part id=\"P2\">")), second = t.substr(t.find("<score-part id=\"P2\">"));
  // The part without instruments carries none of their elements.
  EXPECT_EQ(Count(first, "instrument"), 0);
  EXPECT_EQ(Count(second, "<score-instrument id=\"P2-I"), 3);
  EXPECT_EQ(Count(second, "<instrument-name>Instrument 2</instrument-name>"), 3);
  for (const char* line : {"<midi-channel>0</midi-channel>", "<midi-bank>4</midi-bank>", "<midi-program>26</midi-program>",
                           "<midi-channel>1</midi-channel>", "<midi-channel>16</midi-channel>", "<iddigit>2534</iddigit>"})
    EXPECT_EQ(Count(second, line), 1) << line;
  // 127 scaled by 100/127 and cut.
  EXPECT_EQ(Count(second, "<volume>99</volume>"), 3);
  // The range through the first measure's clef: G clef positions -2 (G4) and 5 (G3), only
  // when the lowest position's magnitude is below the highest's.
  EXPECT_EQ(Count(t, "<ambitus>"), 1);
  EXPECT_NE(t.find("<lowpitch>\n\t\t\t\t<step>G</step>\n\t\t\t\t<octave>4</octave>"), std::string::npos) << t;
  p.ambitusLow = 5;
  p.ambitusHigh = -5;
  EXPECT_EQ(Count(m.Write(), "<ambitus>"), 0);
  // Font attributes in their order; no name gives Times New Roman.
  const ExportRGB red{0xFF00, 0, 0x1200};
  EXPECT_STREQ(FontAttributes(m.s, 0, 3, 12.4f, &red, 190),
               "font-family=\"Times New Roman\" font-size=\"12\" font-weight=\"bold\" font-style=\"italic\" color=\"#FF0012\" "
               "rotation=\"-170.00\"");
  EXPECT_STREQ(FontAttributes(m.s, 0, 0, 0, nullptr, 0), "font-family=\"Times New Roman\" font-weight=\"normal\" font-style=\"normal\"");
}

TEST(ExportWriter, AttributesAreWrittenWhenSomethingChanges) {
  Model m;
  std::vector<ExportMeasure> ms;
  ms.push_back(Measure({Clef(1), Time(3, 8, 2), Note(0, 0, kQ)}));
  ms.push_back(Measure({Clef(1), Note(0, 0, kQ)}));
  ms.push_back(Measure({Note(0, 0, kQ)}));
  ms.push_back(Measure({Note(0, 0, kQ)}));
  for (int i = 0; i < 3; ++i) {
    ms[static_cast<size_t>(i)].keyPresent = 1;
    ms[static_cast<size_t>(i)].sharps = 2;
  }
  ms[0].systemStart = ms[1].systemStart = 1;
  ms[1].startEnding = ExportEnding{1, 1, 0b101};
  ms[3].rightBarline = 8;
  ms[3].repeatCount = 1;
  m.Part(1, ms);
  m.Part(3, {Measure({Clef(1), Clef(2, 1), Clef(3, 2)})});
  ExportMeasure& slashed = ExportItems<ExportMeasure>(ExportItems<ExportPart>(m.s->parts)[1].measures)[0];
  slashed.slash[2] = 1;
  const std::string t = m.Write();
  // Every part's first measure declares the divisions.
  EXPECT_EQ(Count(t, "<divisions>6720</divisions>"), 2);
  const std::string m1 = MeasureText(t, 1, 1), m2 = MeasureText(t, 1, 2), m3 = MeasureText(t, 1, 3);
  EXPECT_NE(m1.find("<time>\n\t\t\t\t\t<beats>3</beats>\n\t\t\t\t\t<beat-type>8</beat-type>\n\t\t\t\t\t<beats>2</beats>\n\t\t\t\t\t<beat-type>8</beat-type>\n"),
            std::string::npos)
      << m1;
  EXPECT_EQ(Count(m1, "<fifths>2</fifths>"), 1);
  // The clef as before still opens attributes, without a clef; the key unchanged at a system
  // start is left out, in the middle of a system it is written again.
  EXPECT_EQ(Count(m2, "<attributes>"), 1);
  EXPECT_EQ(Count(m2, "<clef"), 0);
  EXPECT_EQ(Count(m2, "<key>"), 0);
  EXPECT_EQ(Count(m3, "<fifths>2</fifths>"), 1);
  EXPECT_NE(m2.find("<ending type=\"start\" number=\"1,3\"/>"), std::string::npos) << m2;
  EXPECT_NE(MeasureText(t, 1, 4).find("<repeat direction=\"backward\" times=\"2\"/>"), std::string::npos);
  // Slashes on the third staff alone are not written; its clefs are.
  const std::string other = MeasureText(t, 2, 1);
  EXPECT_EQ(Count(other, "<slash"), 0);
  EXPECT_NE(other.find("<clef number=\"3\">\n\t\t\t\t\t<sign>C</sign>\n\t\t\t\t\t<line>3</line>"), std::string::npos) << other;
  EXPECT_EQ(Count(other, "<staves>3</staves>"), 1);
}

TEST(ExportWriter, MeasureNumbersCommentsTempoAndRests) {
  Model m;
  std::vector<ExportMeasure> ms;
  for (int n : {1, 2, 2, 0, 7}) ms.push_back(Measure({Clef(1), Rest(0, 161280)}, n));
  // Staff 1 ends at three quarters: the other staff's whole-measure rest is shortened to it.
  ms.push_back(Measure({Clef(1), Note(0, 0, 3 * kQ), Rest(0, 161280, 1)}, 8));
  ms.push_back(Measure({}, 9));
  ms.back().multipleRest = 4;
  ms.back().rightBarline = 3;
  m.Part(2, ms);
  const std::string t = m.Write();
  std::vector<std::string> numbers;
  for (const std::string& l : Lines(t))
    if (l.rfind("<measure number=\"", 0) == 0) numbers.push_back(l.substr(17, l.find('"', 17) - 17));
  const std::vector<std::string> expected = {"1", "2", "3", "4", "7", "8", "9", "10", "11", "12"};
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(Count(t, "\t<!--==========================[1,1]=============================-->\n"), 1);
  EXPECT_EQ(Count(t, "<!--="), 7);
  EXPECT_EQ(Count(t, "<sound tempo=\"120\" />"), 1);
  EXPECT_NE(MeasureText(t, 1, 1).find("<sound tempo=\"120\" />"), std::string::npos);
  // A whole-measure rest alone keeps its length.
  EXPECT_NE(MeasureText(t, 1, 1).find("<duration>26880</duration>"), std::string::npos);
  EXPECT_EQ(Count(MeasureText(t, 1, 1), "<display-step>"), 0);
  const std::string short3 = Flat(MeasureText(t, 1, 8));
  EXPECT_EQ(Count(short3, "<rest/>\n<duration>20160</duration>"), 1) << short3;
  // Four measures of one multiple rest, each with its rest; the barline in the first and last.
  EXPECT_EQ(Count(t, "<multiple-rest>4</multiple-rest>"), 1);
  EXPECT_EQ(Count(t, "<bar-style>light-light</bar-style>"), 2);
  for (int n = 9; n <= 12; ++n) EXPECT_EQ(Count(MeasureText(t, 1, n), "<rest/>"), 1) << n;
  EXPECT_EQ(Count(MeasureText(t, 1, 12), "light-light"), 1);
}

// The rests' written types, durations and tuplet ratios of a measure, in writing order.
std::string RestTypes(const std::string& measure) {
  std::string out;
  bool inRest = false;
  for (const std::string& l : Lines(measure)) {
    if (l == "<rest/>" || l == "<rest>") inRest = true;
    if (!inRest) continue;
    if (l.rfind("<duration>", 0) == 0) out += l.substr(10, l.find('<', 10) - 10) + ":";
    if (l.rfind("<type>", 0) == 0) out += l.substr(6, l.find('<', 6) - 6);
    if (l == "<dot/>") out += ".";
    if (l.rfind("<actual-notes>", 0) == 0) out += "/tuplet";
    if (l == "</note>") out += " ", inRest = false;
  }
  return out;
}

// What is left of a bar after its first notes (a length no single type gives) is written as
// plain rests up to the next beat and then by whole beats, never as a tuplet the score lacks;
// a rest of a real tuplet, and one that a dotted type gives, stay whole.
TEST(ExportWriter, TheRestOfABarIsWrittenAsPlainRestsByTheBeat) {
  const int32_t kE = kQ / 2;
  ExportEvent triplet = Rest(kQ, kE * 2 / 3);
  triplet.actualNotes = 3, triplet.normalNotes = 2;
  struct Case {
    int16_t beats, beatType;
    std::vector<ExportEvent> events;
    const char* rests;
  } cases[] = {
      {6, 8, {Note(0, 0, kE), Rest(kE, 5 * kE)}, "6720:quarter 10080:quarter. "},
      {12, 8, {Note(0, 0, kE), Rest(kE, 11 * kE)}, "6720:quarter 20160:half. 10080:quarter. "},
      {3, 4, {Note(0, 0, kE), Rest(kE, 5 * kE)}, "3360:eighth 13440:half "},
      {4, 4, {Note(0, 0, kE), Rest(kE, 7 * kE)}, "3360:eighth 20160:half. "},
      {4, 4, {Note(0, 0, kQ), Rest(kQ, 3 * kQ)}, "20160:half. "},
      {2, 4, {Note(0, 0, kQ), triplet}, "2240:eighth/tuplet "},
  };
  for (const Case& k : cases) {
    Model m;
    std::vector<ExportEvent> events = {Clef(1), Time(k.beats, k.beatType)};
    events.insert(events.end(), k.events.begin(), k.events.end());
    ExportMeasure measure = Measure(events);
    measure.length = kRondeTest * k.beats / k.beatType;
    m.Part(1, {measure});
    const std::string t = MeasureText(m.Write(), 1, 1);
    EXPECT_EQ(RestTypes(t), k.rests) << k.beats << "/" << k.beatType << "\n" << t;
  }
}

// The steps and octaves, rests and cursor moves of a measure in writing order.
std::string Sequence(const std::string& measure) {
  std::string out;
  const std::vector<std::string> l = Lines(measure);
  for (size_t i = 0; i < l.size(); ++i) {
    if (l[i].rfind("<step>", 0) == 0) out += l[i].substr(6, 1) + " ";
    if (l[i] == "<rest/>" || l[i] == "<rest>") out += "r ";
    if (l[i] == "<backup>") out += "back ";
  }
  return out;
}

TEST(ExportWriter, BeamedVoicesChordsAndPrintBreaks) {
  Model m;
  // Voice 1: C5, a rest, E4 beamed over the rest; voice 2: A5, B5 beamed; then the chord
  // C5 E4 G4 beamed to D5, and two B5 beamed from a continue.
  ExportEvent c = Note(2, 0, kQ / 2), rest = Rest(kQ / 2, kQ / 2), e = Note(0, kQ, kQ / 2);
  ExportEvent g = Note(-3, 0, kQ / 2, 0, 1), a = Note(-4, kQ / 2, kQ / 2, 0, 1);
  c.beam = 1, e.beam = 3, c.beamId = e.beamId = 1;
  g.beam = 1, a.beam = 3, g.beamId = a.beamId = 2;
  ExportEvent chord[3] = {Note(2, 2 * kQ, kQ / 2), Note(0, 2 * kQ, kQ / 2), Note(-2, 2 * kQ, kQ / 2)};
  ExportEvent after = Note(1, 2 * kQ + kQ / 2, kQ / 2);
  for (ExportEvent& x : chord) {
    x.chordId = chord[0].chordId;
    x.beam = 1;
    x.beamId = 3;
  }
  after.beam = 3;
  after.beamId = 3;
  // A continue with no open group begins one.
  ExportEvent lone = Note(3, 3 * kQ, kQ / 2), lone2 = Note(3, 3 * kQ + kQ / 2, kQ / 2);
  lone.beam = 2, lone2.beam = 3, lone.beamId = lone2.beamId = 4;
  std::vector<ExportMeasure> ms = {Measure({Clef(1), c, g, rest, a, e, chord[0], chord[1], chord[2], after, lone, lone2}),
                                   Measure({Note(0, 0, 4 * kQ)}), Measure({Note(0, 0, 4 * kQ)})};
  ms[0].pageStart = ms[0].systemStart = ms[0].systemLayout = 1;
  ms[0].staffRect = ExportFloatRect{80, 100, 500, 124};
  ms[0].staffDistance[0] = 30;
  ms[2].systemStart = ms[2].systemLayout = 1;
  ms[2].systemDistance = 60;
  ms[2].staffRect = ExportFloatRect{60, 200, 500, 224};
  m.s->margins[0] = m.s->margins[2] = 50;
  m.Part(1, ms);
  const std::string t = m.Write();
  const std::string m1 = MeasureText(t, 1, 1);
  // The first group whole with its gap rest, the second after a backup; the chord's beam on
  // its first note only.
  EXPECT_EQ(Sequence(m1), "C r E back A B C E G D B B ") << m1;
  EXPECT_EQ(Count(m1, "<chord/>"), 2);
  EXPECT_EQ(Count(m1, "<beam number=\"1\">begin</beam>"), 4);
  EXPECT_EQ(Count(m1, "<beam number=\"1\">end</beam>"), 4);
  EXPECT_EQ(Count(m1, "continue"), 0);
  // A new page and a new system with their margins and distances.
  EXPECT_NE(m1.find("<print new-page=\"yes\">\n\t\t\t\t<system-layout>\n\t\t\t\t\t<system-margins>\n"), std::string::npos) << m1;
  EXPECT_NE(m1.find("<top-system-distance>"), std::string::npos);
  EXPECT_NE(m1.find("<staff-layout number=\"1\">"), std::string::npos);
  const std::string m3 = MeasureText(t, 1, 3);
  EXPECT_NE(m3.find("<print new-system=\"yes\">"), std::string::npos) << m3;
  EXPECT_NE(m3.find("<system-distance>"), std::string::npos);
  EXPECT_EQ(Count(MeasureText(t, 1, 2), "<print"), 0);
}

TEST(ExportWriter, PitchesRestsTablatureAndFiguredBass) {
  Model m;
  ExportEvent high = Note(-40, 0, kQ), figured = Note(0, kQ, kQ);
  ExportSymbolText f{};
  std::snprintf(f.text, sizeof f.text, "6|#4|b");
  ExportAppend(&figured.symbolTexts, f);
  m.Part(1, {Measure({Clef(1), high, figured, Rest(2 * kQ, kQ)})});
  // A tablature: a string without fret, a negative fret, a string beyond 23, then E on the
  // open lowest string.
  ExportPart& tab = m.Part(1, {Measure({Clef(5)})});
  tab.tablature = 1;
  tab.lineCount = 6;
  tab.tuning[5].step = 14;  // E2 on the G clef's positions
  ExportMeasure& tm = ExportItems<ExportMeasure>(tab.measures)[0];
  const int32_t strings[4][2] = {{2, -2}, {2, -1}, {30, 3}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    ExportEvent n = Note(-9999, i * kQ, kQ);
    if (strings[i][1] != -2) Mark(&n, 51, strings[i][1], -1);
    Mark(&n, 52, strings[i][0], -1);
    ExportAppend(&tm.events, n);
  }
  const std::string t = m.Write();
  const std::string m1 = MeasureText(t, 1, 1);
  EXPECT_NE(Flat(m1).find("<step>C</step>\n<octave>9</octave>"), std::string::npos) << m1;
  EXPECT_EQ(Count(m1, "<figure>"), 3);
  EXPECT_NE(Flat(m1).find("<figure>\n<figure-number>6</figure-number>\n</figure>\n<figure>\n<prefix>sharp</prefix>\n"
                          "<figure-number>4</figure-number>\n</figure>\n<figure>\n<prefix>flat</prefix>\n</figure>\n</figured-bass>"),
            std::string::npos)
      << m1;
  // A quarter rest has its display step; the whole rests of the other tests have none.
  EXPECT_EQ(Count(m1, "<display-step>"), 1);
  const std::string m2 = MeasureText(t, 2, 1);
  EXPECT_EQ(Count(Flat(m2), "<step>C</step>\n<octave>0</octave>"), 3) << m2;
  EXPECT_EQ(Count(Flat(m2), "<step>E</step>\n<octave>2</octave>"), 1) << m2;
}

TEST(ExportWriter, SlurSlotsOrnamentsAndFingerings) {
  Model m;
  std::vector<ExportEvent> notes;
  for (int i = 0; i < 8; ++i) notes.push_back(Note(0, i * kQ / 2, kQ / 2));
  // A slur ends and the next starts on one note: the same number again.
  Slur(&notes[0], 1, true);
  Slur(&notes[1], 1, false);
  Slur(&notes[1], 2, true);
  Slur(&notes[2], 2, false);
  // Seven slurs open together: the seventh is left out, its notations stay.
  for (int i = 0; i < 7; ++i) Slur(&notes[3 + (i == 6 ? 1 : 0)], 10 + static_cast<uint32_t>(i), true);
  Mark(&notes[5], 25, 0, 1);
  Mark(&notes[6], 45, 3, -1);
  std::vector<ExportEvent> all = {Clef(1)};
  all.insert(all.end(), notes.begin(), notes.end());
  m.Part(1, {Measure(all)});
  const std::string t = m.Write();
  const std::vector<std::string> l = Lines(MeasureText(t, 1, 1));
  std::vector<std::string> slurs;
  for (const std::string& x : l)
    if (x.rfind("<slur ", 0) == 0) slurs.push_back(x.substr(0, x.find(" placement")));
  const std::vector<std::string> expected = {
      "<slur type=\"start\" number=\"1\"", "<slur type=\"stop\" number=\"1\"/>", "<slur type=\"start\" number=\"1\"",
      "<slur type=\"stop\" number=\"1\"/>", "<slur type=\"start\" number=\"1\"", "<slur type=\"start\" number=\"2\"",
      "<slur type=\"start\" number=\"3\"", "<slur type=\"start\" number=\"4\"", "<slur type=\"start\" number=\"5\"",
      "<slur type=\"start\" number=\"6\""};
  EXPECT_EQ(slurs, expected);
  EXPECT_EQ(Count(Flat(t), "<notations>\n</notations>"), 1) << t;
  const std::string text = MeasureText(t, 1, 1);
  EXPECT_NE(text.find("<ornaments>\n\t\t\t\t\t\t<trill-mark placement=\"above\" relative-x="), std::string::npos) << text;
  EXPECT_NE(text.find("/>\n\t\t\t\t\t\t<accidental-mark>sharp</accidental-mark>\n\t\t\t\t\t</ornaments>"), std::string::npos);
  EXPECT_NE(text.find("<technical>\n\t\t\t\t\t\t<fingering placement=\"above\" relative-x=\""), std::string::npos);
  EXPECT_NE(text.find("\">3</fingering>"), std::string::npos);
  EXPECT_EQ(Count(text, "relative-y="), 2);
}

TEST(ExportWriter, DirectionsPlacementsAndMetronomes) {
  Model m;
  ExportEvent tempo = Direction(37, "Allegro $T", -12), tempo2 = Direction(37, "Allegro $T ca.", -12, kQ);
  for (ExportEvent* e : {&tempo, &tempo2}) {
    e->spread = 120;
    e->beatUnit = e->beatNoteValue = kQ;
  }
  m.Part(1, {Measure({Clef(1), tempo, Note(0, 0, kQ), tempo2, Note(0, kQ, kQ), Direction(40, "dolce", 0, 2 * kQ),
                      Note(0, 2 * kQ, kQ)})});
  const std::string t = m.Write();
  const size_t first = t.find("<direction placement="), second = t.find("<direction placement=", first + 1),
               third = t.find("<direction placement=", second + 1);
  ASSERT_NE(third, std::string::npos) << t;
  const std::string a = t.substr(first, second - first), b = t.substr(second, third - second), c = t.substr(third);
  EXPECT_EQ(a.rfind("<direction placement=\"above\">", 0), 0u);
  EXPECT_EQ(Count(a, "<direction-type>"), 2) << a;
  EXPECT_NE(a.find(">Allegro </words>"), std::string::npos);
  EXPECT_NE(a.find("<per-minute>180</per-minute>"), std::string::npos);
  EXPECT_NE(a.find("<beat-unit>quarter</beat-unit>"), std::string::npos);
  EXPECT_EQ(Count(b, "<direction-type>"), 3) << b;
  EXPECT_NE(b.find("> ca.</words>"), std::string::npos);
  EXPECT_EQ(c.rfind("<direction placement=\"below\">", 0), 0u);
}

// Page texts are credits: one credit-words per stretch between the style runs, the position
// on the first only; page lines and frames are the program's blocks, a colourless one none.
TEST(ExportWriter, CreditsAndPageGraphics) {
  Model m;
  m.Part(1, {Measure({Note(0, 0, 4 * kQ)})});
  ExportPage page{};
  page.index = 0;
  page.width = 600;
  page.height = 840;
  ExportPageText plain{};
  plain.x = 300;
  plain.y = 60;
  plain.justification = 1;
  plain.creditType = 1;
  plain.size = 24;
  plain.text = ExportUtf16("Sonata");
  ExportAppend(&page.texts, plain);
  ExportPageText styled{};
  styled.x = 30;
  styled.y = 120;
  styled.valign = 7;
  styled.text = ExportUtf16("one two three");
  for (int16_t start : {8, 16}) {
    ExportTextRun r{};
    r.start = start;  // bytes of UTF-16: "two " and "three"
    r.style = 1;
    ExportAppend(&styled.runs, r);
  }
  ExportAppend(&page.texts, styled);
  const struct {
    ExportFloatRect rect;
    float width;
    int32_t fill;
    int32_t colour;
  } graphics[] = {
      {{30, 100, 570, 102}, 1.8f, 0, 0},        // under 10 tenths high: a horizontal line
      {{30, 100, 31, 700}, 1.0f, 0, 0xFF00},    // under 10 tenths wide: a vertical line
      {{30, 100, 570, 700}, 2.0f, 1, 0},        // a filled frame
      {{30, 100, 570, 700}, 2.0f, 0, -1},       // no colour: not written
  };
  for (const auto& g : graphics) {
    ExportPageGraphic e{};
    e.kind = 2;
    e.rect = g.rect;
    e.width = g.width;
    e.fill = g.fill;
    for (int32_t& c : e.colour) c = g.colour;
    ExportAppend(&page.graphics, e);
  }
  ExportAppend(&m.s->pages, page);
  m.s->lastPage = 0;
  const std::string out = Flat(m.Write());
  EXPECT_NE(out.find("<credit page=\"1\">\n<credit-type>title</credit-type>\n<credit-words default-x=\"500.000\" "
                     "default-y=\"1300.000\" justify=\"center\" valign=\"top\" font-family=\"Times New Roman\" font-size=\"24\""),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(">Sonata</credit-words>\n</credit>"), std::string::npos) << out;
  // Three stretches, the last two without position.
  EXPECT_NE(out.find("<credit-words default-x=\"50.000\" default-y=\"1200.000\" justify=\"left\" valign=\"???\""), std::string::npos);
  EXPECT_NE(out.find(">one </credit-words>\n<credit-words  justify=\"left\" valign=\"???\" font-family=\"Times New Roman\" "
                     "font-weight=\"bold\""),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(">two </credit-words>\n<credit-words  justify"), std::string::npos);
  EXPECT_NE(out.find(">three</credit-words>\n</credit>"), std::string::npos);
  EXPECT_EQ(Count(out, "<credit-type>"), 1);
  EXPECT_EQ(Count(out, "<graphic-line page=\"1\""), 2);
  EXPECT_NE(out.find("<graphic-line page=\"1\" x-start=\"48.500\" y-start=\"1231.667\" x-end=\"951.500\" y-end=\"1231.667\" width=\"6.333\">"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("x-end=\"50.833\" y-end=\"232.500\" width=\"3.333\" color=\"#FFFFFF\"></graphic-line>"), std::string::npos) << out;
  EXPECT_EQ(Count(out, "<graphic-frame page=\"1\""), 1);
  EXPECT_NE(out.find("mode=\"fill\"></graphic-frame>"), std::string::npos);
  EXPECT_LT(out.find("</credit>"), out.find("<part-list>"));
}

// Positions count down a step per diatonic degree from 37 at C of octave 0; the black keys are
// spelt as sharps of the step below, also below octave 0.
TEST(ExportWriter, PositionsAndSharpsOfChromaticPitches) {
  struct Cas {
    int32_t pitch;
    int16_t position, alteration;
  } const cas[] = {{60, 2, 0}, {61, 2, 1}, {64, 0, 0}, {71, -4, 0}, {72, -5, 0}, {0, 37, 0}, {-1, 38, 0}, {-2, 39, 1}};
  for (const Cas& c : cas) {
    int16_t position = 99, alteration = 99;
    PositionFromPitch(c.pitch, &position, &alteration);
    EXPECT_EQ(position, c.position) << c.pitch;
    EXPECT_EQ(alteration, c.alteration) << c.pitch;
  }
}

}  // namespace export_writer_test
