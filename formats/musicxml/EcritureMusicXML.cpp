// The MusicXML writer: the export model as MusicXML 2.0 partwise text with the program's
// processing-instruction blocks, into a memory handle. Numbers are formatted in the C locale.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

#include "engine/paths/VersionApplication.h"
#include "formats/musicxml/EcritureMusicXMLInternal.h"
#include "formats/musicxml/ExportMusicXMLInternal.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace ecriturexml {

// A whole note in ticks. It makes a quarter note 40320 ticks, and since ticks are divided by 6 on
// output, that gives the 6720 divisions announced in the attributes element.
constexpr int32_t kRondeEcriture = 161280;

// State of the one export in progress: the output handle, its used length and capacity, the indent
// depth, the shared format buffer and the number slots of ties, slurs and beams. Because it is
// global, two exports cannot run at the same time.
EtatEcriture gW;

void ResetEcriture() { gW = EtatEcriture{}; }
// Only the initializer matters: it registers the reset during static initialization, and nothing
// reads the constant afterwards.
[[maybe_unused]] const bool kEcritureReset = RegisterStateReset(StateLayer::kUpper, ResetEcriture);

// Stays across resets: the C locale, made once.
locale_t LocaleC() {
  // Static initialization runs once even with several threads. WriteMeasure installs this locale
  // so that the %f formats write a point as the decimal separator whatever the user's settings
  // are.
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// Appends raw bytes to the handle. After a failure each further call does nothing, so callers need
// no checks of their own; WriteMeasure looks at the flag once at the end.
void Out(const char* bytes, int32_t n) {
  if (gW.failed || n <= 0) return;
  // The test keeps one byte spare. A first write of 10 bytes into an empty handle asks for 10 +
  // 65536 = 65546 bytes; once the capacity passes about 131072, growing by half again becomes the
  // larger request.
  if (gW.used + n >= gW.capacity) {
    // Grows by at least half again, so that a long text is copied a few times only.
    int64_t want = static_cast<int64_t>(gW.used) + n + 65536;
    want = std::max<int64_t>(want, static_cast<int64_t>(gW.capacity) + gW.capacity / 2);
    // Handle sizes are 32-bit here, so a text that would need more makes the whole export fail
    // instead of wrapping the size.
    if (want > INT32_MAX) {
      gW.failed = true;
      return;
    }
    IxelSetHandleSize(gW.out, static_cast<int32_t>(want));
    // Success is judged by reading the size back: a handle that did not reach the wanted size
    // marks the export as failed before anything is copied past its end.
    if (IxelGetHandleSize(gW.out) < want) {
      gW.failed = true;
      return;
    }
    gW.capacity = static_cast<int32_t>(want);
  }
  // The handle is dereferenced only now, after a possible resize, because growing may move its
  // block.
  std::memcpy(*gW.out + gW.used, bytes, static_cast<size_t>(n));
  gW.used += n;
}

// Writes one line at the current indent. The tabs go out in chunks of up to 16, so depth 20 writes
// 16 and then 4; a depth of zero or less writes none. The text may be the shared format buffer,
// since nothing here reformats it.
void OutLine(const char* text) {
  static const char tabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
  for (int32_t d = gW.depth; d > 0; d -= 16) Out(tabs, std::min<int32_t>(d, 16));
  Out(text, static_cast<int32_t>(std::strlen(text)));
  Out("\n", 1);
}

// Formats into the shared line buffer and returns a pointer into it, which stays good only until
// the next Format call. Arguments must not point into that buffer, and nothing is escaped here, so
// model text has to be escaped by the caller.
__attribute__((format(printf, 1, 0))) const char* Format(const char* format, va_list args) {
  va_list copy;
  // The first vsnprintf uses up args, so the second pass for a long text needs its own copy.
  va_copy(copy, args);
  if (gW.line.size() < 1024) gW.line.resize(1024);
  int n = std::vsnprintf(gW.line.data(), gW.line.size(), format, args);
  // The count returned leaves out the final zero, so a count equal to the buffer size already
  // means a cut text: 1024 characters in a 1024-byte buffer lead to a resize to 1025 and a second
  // pass.
  if (n >= 0 && static_cast<size_t>(n) >= gW.line.size()) {
    gW.line.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(gW.line.data(), gW.line.size(), format, copy);
  }
  va_end(copy);
  // A formatting error gives an empty line; the export goes on.
  if (n < 0) gW.line[0] = 0;
  return gW.line.c_str();
}

__attribute__((format(printf, 1, 2))) void OutLineF(const char* format, ...) {
  va_list a;
  va_start(a, format);
  const char* t = Format(format, a);
  va_end(a);
  OutLine(t);
}

// Writes an opening tag and indents what follows. Each call needs one matching OutClose, or the
// indent of the rest of the document drifts.
__attribute__((format(printf, 1, 2))) void OutOpenF(const char* format, ...) {
  va_list a;
  va_start(a, format);
  const char* t = Format(format, a);
  va_end(a);
  OutLine(t);
  ++gW.depth;
}

void OutOpen(const char* text) {
  OutLine(text);
  ++gW.depth;
}

// The depth goes down before the line is written, so that the closing tag stands under its opening
// tag.
void OutClose(const char* text) {
  --gW.depth;
  OutLine(text);
}

// Writes a complete processing instruction with its content on a line of its own. The content must
// not hold a question mark followed by a greater-than sign, since XML ends the instruction there.
__attribute__((format(printf, 1, 2))) void OutPI(const char* format, ...) {
  va_list a;
  va_start(a, format);
  const std::string t = Format(format, a);
  va_end(a);
  OutLine("<?Vorlane");
  OutLine(t.c_str());
  OutLine("?>");
}

// Starts a processing instruction and leaves it open: the lines written next belong to it until
// OutPIClose ends it. The indent depth does not change.
__attribute__((format(printf, 1, 2))) void OutPIOpen(const char* format, ...) {
  va_list a;
  va_start(a, format);
  const std::string t = Format(format, a);
  va_end(a);
  OutLine("<?Vorlane");
  OutLine(t.c_str());
}

__attribute__((format(printf, 1, 2))) void OutPIClose(const char* format, ...) {
  va_list a;
  va_start(a, format);
  const std::string t = Format(format, a);
  va_end(a);
  OutLine(t.c_str());
  OutLine("?>");
}

// Adds neither indent nor line end, so the encoded text follows directly on the last bytes
// written.
void OutBase64(const uint8_t* bytes, int32_t n) {
  const std::string t = ExportBase64(bytes, n);
  Out(t.data(), static_cast<int32_t>(t.size()));
}

// An escaped copy of a model text.
std::string Texte(Handle h) {
  // The escaped text is a block that this function must dispose of once it has been copied; a null
  // result gives an empty string.
  char* t = XmlEscapeUtf16Handle(h);
  std::string s = t != nullptr ? t : "";
  IxelDisposePtr(t);
  return s;
}

// Turns a score length into tenths: first into millimetres at 72 units an inch under the scale k,
// then into units of which 40 make mm40. With a known staff space k cancels out and the result is
// v * 10 / staffSpace, so 12 with a staff space of 6 gives 20 tenths.
double Tenths(double v) { return v * 25.4 / (72.0 * gW.k) * 40.0 / gW.mm40; }
// Rounds halves away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where a plain floor(v
// + 0.5) would give -2.
int32_t ArrondiEcriture(double v) { return static_cast<int32_t>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }
// Font sizes are written as the score holds them: the reader keeps a file's sizes, so a size
// scaled by the page setup here would shrink on every round trip.
int32_t FontPoints(double f) { return ArrondiEcriture(f); }

// The name comes back escaped, ready for an attribute. An empty name falls back to a common font,
// so the attribute is never blank.
std::string FontName(int32_t font) {
  char name[256] = {};
  ExportFontName(nullptr, font, name, 0);
  return name[0] ? XmlEscapeString(name) : std::string("Times New Roman");
}

// ---- Document head.

void WriteHead(const ExportScore* s, const char* application) {
  // The XML declaration has to be the first thing in the document, so nothing may be written
  // before WriteHead and the depth must be 0 here.
  OutLine("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>");
  OutLineF("<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML %s Partwise//EN\" \"%s\">", "2.0",
           "http://www.musicxml.org/dtds/partwise.dtd");
  // The root element stays open when WriteHead returns; WriteMeasure closes it after the parts.
  OutOpenF("<score-partwise version=\"%s\">", "2.0");
  // A title handle with empty text still gives a work element, only without the title inside.
  if (s->title != nullptr) {
    const std::string t = Texte(s->title);
    OutOpen("<work>");
    if (!t.empty()) OutLineF("<work-title>%s</work-title>", t.c_str());
    OutClose("</work>");
  }
  OutOpen("<identification>");
  const std::string composer = Texte(s->composer), poet = Texte(s->lyricist);
  if (!composer.empty()) OutLineF("<%s%s>%s</%s>", "creator", " type=\"composer\"", composer.c_str(), "creator");
  if (!poet.empty()) OutLineF("<%s%s>%s</%s>", "creator", " type=\"poet\"", poet.c_str(), "creator");
  OutOpen("<encoding>");
  char version[128] = {};
  GetVersionApplication(version, sizeof version);
  // Byte 167 alone is not valid UTF-8, which the declaration promises, so it becomes a B before
  // the version is escaped. The unsigned cast is needed because a signed char can never equal 167.
  for (char* c = version; *c; ++c)
    if (static_cast<unsigned char>(*c) == 167) *c = 'B';
  OutLineF("<software>%s v%s %s</software>", XmlEscapeString(application).c_str(), XmlEscapeString(version).c_str(),
           "MusicXML export");
  OutLine("<supports attribute=\"new-system\" element=\"print\" type=\"yes\" value=\"yes\"/>");
  OutLine("<supports attribute=\"new-page\" element=\"print\" type=\"yes\" value=\"yes\"/>");
  OutClose("</encoding>");
  OutClose("</identification>");
  OutOpen("<defaults>");
  OutOpen("<scaling>");
  // The millimetres that 40 tenths, the height of four staff spaces, stand for. A staff space of 6
  // at scale 1 gives 6 * 4 * 25.4 / 72 = 8.466667.
  OutLineF("<millimeters>%f</millimeters>", gW.mm40);
  OutLineF("<tenths>%ld</tenths>", 40L);
  OutClose("</scaling>");
  OutOpen("<page-layout>");
  // The size of the first page stands for the whole document; with no pages, only the margins are
  // written.
  if (CountPages(s->pages) > 0) {
    const ExportPage& p = ExportItems<ExportPage>(s->pages)[0];
    OutLineF("<page-height>%.3f</page-height>", Tenths(p.height));
    OutLineF("<page-width>%.3f</page-width>", Tenths(p.width));
  }
  OutOpen("<page-margins type=\"both\">");
  OutLineF("<left-margin>%.3f</left-margin>", Tenths(s->margins[0]));
  OutLineF("<right-margin>%.3f</right-margin>", Tenths(s->margins[1]));
  OutLineF("<top-margin>%.3f</top-margin>", Tenths(s->margins[2]));
  OutLineF(" <bottom-margin>%.3f</bottom-margin>", Tenths(s->margins[3]));
  OutClose("</page-margins>");
  OutClose("</page-layout>");
  OutOpen("<appearance>");
  static const char* const kLines[] = {"stem",    "beam",  "staff", "light barline", "heavy barline",
                                       "leger",   "ending", "wedge", "enclosure",    "tuplet bracket"};
  // Entries 0 to 9 follow the order of the names in kLines, and 10 to 13 are written by hand
  // below. A zero means not set, and its element is left out so that the reader keeps its default.
  for (int i = 0; i < 10; ++i)
    if (s->appearance[i] != 0) OutLineF("<line-width type=\"%s\">%.4f</line-width>", kLines[i], Tenths(s->appearance[i]));
  if (s->appearance[10] != 0) OutLineF("<note-size type=\"grace\">%.4f</note-size>", Tenths(s->appearance[10]));
  if (s->appearance[11] != 0) OutLineF("<note-size type=\"cue\">%.4f</note-size>", Tenths(s->appearance[11]));
  if (s->appearance[12] != 0) OutLineF("<distance type=\"hyphen\">%.4f</distance>", Tenths(s->appearance[12]));
  if (s->appearance[13] != 0) OutLineF("<distance type=\"beam\">%.4f</distance>", Tenths(s->appearance[13]));
  if (s->rightToLeft) OutLine("<other-appearance type=\"vorlane: right to left notation\"/>");
  if (s->allOctaves) OutLine("<other-appearance type=\"vorlane: accidental applies to all octaves\"/>");
  if (s->ancientRest) OutLine("<other-appearance type=\"vorlane: ancient crochet rest\"/>");
  if (s->ancientNatural) OutLine("<other-appearance type=\"vorlane: ancient natural cancels\"/>");
  OutClose("</appearance>");
  OutClose("</defaults>");
  if (s->playedMeasures != nullptr) {
    const int32_t n = IxelGetHandleSize(s->playedMeasures);
    // The handle is not taken to end with a zero, so its length comes from its size.
    const std::string text(*s->playedMeasures, static_cast<size_t>(n));
    OutPI("<played-measures>%s</played-measures>", PlayedMeasuresList(text.c_str()).c_str());
  }
}

// ---- Attributes and barlines.

struct EtatPartie {
  std::vector<ExportClef> clefs;
  uint8_t slash[2] = {0, 0};
  int32_t lastRepeat = 0;
  int32_t lastVisible = 255;
  bool hasKey = false;
  int16_t sharps = 0, flats = 0, naturals = 0;
  bool attributesDone = false;
  int16_t beats = 0, beatType = 0;  // the time last written
};

bool ClefsEqual(const ExportClef& a, const ExportClef& b) {
  return a.sign == b.sign && a.line == b.line && a.octave == b.octave && a.third == b.third;
}

int32_t ClefLine(const ExportClef& c) {
  const int32_t base = c.sign == 1 ? 2 : c.sign == 2 ? 4 : c.sign == 3 ? 3 : 5;
  return base + c.line;
}

// Clef changes and usable time signatures. Neighbouring ones form a run that goes into one
// attributes element; a time without beats or beat type is no part of a run, and WriteParts marks
// it written without output.
bool IsRunEvent(const ExportEvent& e) { return e.kind == 3 || (e.kind == 4 && e.beats > 0 && e.beatType > 0); }

// Takes the run of clef and time events that begins at start and writes it together with whatever
// else changed since the last call. Returns the index of the first event after the run, from which
// the caller goes on. Calls inside a measure pass withKey as false, so a key goes out only at the
// start of a measure.
int32_t WriteAttributes(const ExportScore* s, const ExportPart& part, ExportMeasure& m, int32_t start, EtatPartie& st,
                        bool withKey) {
  const int32_t count = CountEvents(m.events);
  ExportEvent* ev = ExportItems<ExportEvent>(m.events);
  // The slash state is tracked for two staves; the second is compared only when the part has one.
  const bool slashChanged = part.staffCount > 0 && (m.slash[0] != st.slash[0] ||
                                                    (part.staffCount >= 2 && m.slash[1] != st.slash[1]));
  int32_t next = start;
  while (next < count && IsRunEvent(ev[next])) ++next;
  bool key = false;
  // A key shown again at the start of a system without a change is skipped, since readers repeat
  // it there by themselves. The same key shown in the middle of a system is written, and so is the
  // first key of the part.
  if (withKey && m.keyPresent)
    key = m.sharps != st.sharps || m.flats != st.flats || m.naturals != st.naturals || !m.systemStart || !st.hasKey;
  std::vector<uint8_t> changed(static_cast<size_t>(std::max<int16_t>(part.staffCount, 1)), 0);
  if (next > start) {
    for (int32_t i = start; i < next; ++i) {
      if (ev[i].kind != 3) continue;
      // A staff number out of range is moved to the nearest staff of the part, so the index stays
      // inside both changed and st.clefs, which have the same size.
      const size_t staff = static_cast<size_t>(std::clamp<int16_t>(ev[i].staff, 0, static_cast<int16_t>(changed.size() - 1)));
      // A clef equal to the one in force is not written again, but its event is still marked
      // written so that later loops pass over it.
      if (!ClefsEqual(ev[i].clef, st.clefs[staff])) {
        st.clefs[staff] = ev[i].clef;
        changed[staff] = 1;
      }
      ev[i].written = 1;
    }
  } else if (!key) {
    // Without a run or a key, the element is opened only if visibility, a multiple rest, a measure
    // repeat or the slashes call for it, or if the part has had no attributes yet.
    const bool needed = m.staffLayoutKnown != st.lastVisible || m.multipleRest != 0 ||
                        m.measureRepeat != st.lastRepeat || !st.attributesDone || slashChanged;
    if (!needed) {
      st.lastRepeat = m.measureRepeat;
      st.lastVisible = m.staffLayoutKnown;
      return next;
    }
  }
  // The children below come in the order the MusicXML DTD fixes: divisions, key, time, staves,
  // clef, staff-details, transpose, measure-style. Moving a block makes the file invalid.
  OutOpen("<attributes>");
  // Written once a part: divisions per quarter note, 40320 ticks / 6. The durations and cursor
  // moves divide their ticks by the same 6, so the two must change together.
  if (!st.attributesDone) OutLineF("<divisions>%d</divisions>", 6720);
  if (key) {
    OutOpen("<key>");
    // Mode 9 is a key given step by step. Steps without an accidental, or whose accidental has no
    // MusicXML name, are left out. The alteration turns cents into semitones, so 150 cents give
    // 1.500.
    if (m.mode == 9) {
      for (int step = 6; step >= 0; --step) {
        const ExportKeyStep& k = m.keySteps[step];
        if (k.accidental == 0) continue;
        const char* name = AccidentalName(k.accidental);
        if (name == nullptr) continue;
        OutLineF("<key-step>%c</key-step>", kSteps[step][0]);
        OutLineF("<key-alter>%.3f</key-alter>", k.cents * 0.01);
        OutLineF("<key-accidental>%s</key-accidental>", name);
      }
    } else {
      static const char* const kModes[9] = {"major",      "minor",   "dorian", "phrygian", "lydian",
                                            "mixolydian", "aeolian", "ionian", "locrian"};
      if (m.naturals != 0) OutLineF("<cancel>%d</cancel>", -m.naturals);
      // Fifths count sharps as positive and flats as negative: 3 flats without sharps give -3.
      // Sharps win if both are set.
      OutLineF("<fifths>%d</fifths>", m.sharps != 0 ? m.sharps : -m.flats);
      OutLineF("<mode>%s</mode>", m.mode <= 8 ? kModes[m.mode] : "major");
    }
    OutClose("</key>");
    st.hasKey = true;
    st.sharps = m.sharps;
    st.flats = m.flats;
    st.naturals = m.naturals;
  }
  // Only the first time event of the run is written; the loop stops after it, so the element never
  // holds two time elements.
  for (int32_t i = start; i < next; ++i) {
    if (ev[i].kind != 4) continue;
    ev[i].written = 1;
    const ExportEvent& t = ev[i];
    if (t.beats == 0 && t.beatType == 0) break;
    // Kept for BeatTicks, which splits rests along the beats of this time.
    st.beats = t.beats;
    st.beatType = t.beatType;
    if (t.timeSymbol && t.beats == 2) OutOpen("<time symbol=\"cut\">");
    else if (t.timeSymbol) OutOpen("<time symbol=\"common\">");
    else OutOpen("<time>");
    if (t.beats != 0) OutLineF("<beats>%d</beats>", t.beats);
    if (t.beatType != 0) OutLineF("<beat-type>%d</beat-type>", t.beatType);
    // A second pair makes an additive time. A missing half is taken from the first pair: 3/8 with
    // a second count of 2 and no second type is written as 3/8 and 2/8.
    if (t.beats2 != 0 || t.beatType2 != 0) {
      OutLineF("<beats>%d</beats>", t.beats2 != 0 ? t.beats2 : t.beats);
      OutLineF("<beat-type>%d</beat-type>", t.beatType2 != 0 ? t.beatType2 : t.beatType);
    }
    OutClose("</time>");
    break;
  }
  if (!st.attributesDone && part.staffCount > 1) OutLineF("<staves>%d</staves>", part.staffCount);
  static const char* const kSigns[6] = {"???", "G", "F", "C", "percussion", "TAB"};
  for (size_t j = 0; j < changed.size(); ++j) {
    if (!changed[j]) continue;
    const ExportClef& c = st.clefs[j];
    OutOpenF("<clef number=\"%d\">", static_cast<int>(j + 1));
    OutLineF("<sign>%s</sign>", c.sign >= 0 && c.sign <= 5 ? kSigns[c.sign] : "???");
    OutLineF("<line>%d</line>", ClefLine(c));
    if (c.octave != 0) OutLineF("<clef-octave-change>%d</clef-octave-change>", c.octave);
    OutClose("</clef>");
  }
  // Only at the start of a measure: a clef or time change inside it must not restate the staff
  // details.
  if (start == 0) {
    for (int32_t j = 0; j < part.staffCount; ++j) {
      OutOpenF("<staff-details number=\"%d\" print-object=\"%s\">", j + 1, m.staffLayoutKnown ? "yes" : "no");
      // The line count and tuning go out with the part's first measure only, which is recognised
      // by its address in the measure array.
      if (&m == &ExportItems<ExportMeasure>(part.measures)[0]) {
        OutLineF("<staff-lines>%d</staff-lines>", part.lineCount);
        if (part.tablature)
          for (int32_t k = 0; k < part.lineCount && k < 24; ++k) {
            int32_t step = 0, octave = 0;
            PitchFromPosition(nullptr, part.tuning[k].step, &step, &octave, 0);
            OutOpenF("<staff-tuning line=\"%d\">", k + 1);
            OutLineF("<tuning-step>%s</tuning-step>", kSteps[step]);
            // In a tuning, the octave field serves as an alteration in semitones, as it does in
            // WriteNote; the real octave comes from the position. PitchFromPosition counts octaves
            // one higher than MusicXML, hence the -1 here and in the notes and rests.
            if (part.tuning[k].octave != 0) OutLineF("<tuning-alter>%d</tuning-alter>", part.tuning[k].octave);
            OutLineF("<tuning-octave>%d</tuning-octave>", octave - 1);
            OutClose("</staff-tuning>");
          }
      }
      // The staff size as a percentage of the score's own staff space: a spacing of 4.5 against 6
      // gives 75.00.
      if (m.lineSpacing != 0 && s->staffSpace != 0)
        OutLineF("<staff-size>%.2f</staff-size>", m.lineSpacing * 100.0 / s->staffSpace);
      OutClose("</staff-details>");
    }
  }
  // The transposition comes from the part's first instrument alone and is written once for the
  // part.
  if (!st.attributesDone && CountInstruments(part.instruments) > 0) {
    const ExportInstrument& in = ExportItems<ExportInstrument>(part.instruments)[0];
    if (in.chromatic != 0 || in.octaveChange != 0) {
      OutOpen("<transpose>");
      OutLineF("<chromatic>%d</chromatic>", in.chromatic);
      if (in.octaveChange != 0) OutLineF("<octave-change>%d</octave-change>", in.octaveChange);
      OutClose("</transpose>");
    }
  }
  if (m.multipleRest != 0 || m.measureRepeat != st.lastRepeat) {
    OutOpen("<measure-style>");
    // A repeat count that differs from the last one starts a new measure repeat, or stops the
    // running one when it has dropped below 1.
    if (m.measureRepeat != st.lastRepeat) {
      if (m.measureRepeat < 1) OutLine("<measure-repeat type=\"stop\"/>");
      else OutLineF("<measure-repeat type=\"start\">%d</measure-repeat>", m.measureRepeat);
    }
    if (m.multipleRest != 0) OutLineF("<multiple-rest>%d</multiple-rest>", m.multipleRest);
    OutClose("</measure-style>");
  }
  // Each staff whose slash state changed gets its own measure-style, and its state is updated
  // here, so the next measure compares with what was written.
  if (slashChanged)
    for (int j = 0; j < 2 && j < part.staffCount; ++j) {
      if (m.slash[j] == st.slash[j]) continue;
      st.slash[j] = m.slash[j];
      OutOpenF("<measure-style number=\"%d\">", j + 1);
      OutLine(m.slash[j] ? "<slash type=\"start\" use-stems=\"no\"/>" : "<slash type=\"stop\"/>");
      OutClose("</measure-style>");
    }
  OutClose("</attributes>");
  st.attributesDone = true;
  st.lastRepeat = m.measureRepeat;
  st.lastVisible = m.staffLayoutKnown;
  return next;
}

// Writes one barline if there is something to say and returns whether it did. Kinds 7 and 8 belong
// to the right side of a measure and 5 and 6 to the left: met on the other side they give no style
// or repeat, and the element appears only to carry an ending.
bool WriteBarline(bool left, int32_t kind, const ExportEnding& ending, int32_t repeatCount) {
  const bool hasEnding = ending.kind != 0;
  bool plain = false;
  if (left && (kind == 7 || kind == 8)) {
    if (!hasEnding) return false;
    plain = true;
  } else if (!left && (kind == 5 || kind == 6)) {
    if (!hasEnding) return false;
    plain = true;
  } else if (kind < 1 && !hasEnding) {
    return false;
  }
  OutOpen(left ? "<barline location=\"left\">" : "<barline location=\"right\">");
  if (!plain) {
    const char* style = nullptr;
    if (left && kind == 5) style = "heavy-light";
    else if (kind == 7) style = "light-heavy";
    else if (kind == 3) style = "light-light";
    else if (kind == 4) style = "heavy";
    else if (kind == 2) style = "dashed";
    if (style != nullptr) OutLineF("<bar-style>%s</bar-style>", style);
  }
  if (hasEnding) {
    std::string numbers;
    // The ending numbers are a bit mask with bit 0 for the first ending: a mask of 5 gives the
    // text 1,3.
    for (int b = 0; b < 32; ++b)
      if (static_cast<uint32_t>(ending.numbers) & (1u << b)) {
        if (!numbers.empty()) numbers += ",";
        numbers += std::to_string(b + 1);
      }
    const char* type = ending.kind == 1 ? "start" : ending.kind == 2 ? "stop" : ending.kind == 3 ? "discontinue" : "";
    OutLineF("<ending type=\"%s\" number=\"%s\"/>", type, numbers.c_str());
  }
  if (!plain && kind == 6) OutLine("<repeat direction=\"forward\"/>");
  // MusicXML counts the times the passage is played, the score the repeats: one repeat gives times
  // 2.
  if (!plain && kind == 8) OutLineF("<repeat direction=\"backward\" times=\"%d\"/>", repeatCount + 1);
  OutClose("</barline>");
  return true;
}

// ---- Notes, notations, directions and chord symbols.

struct Contexte {
  const ExportScore* score;
  const ExportPart* part;
  ExportMeasure* measure;
  EtatPartie* state;
};

// Moves the writing position to tick t with a backup or forward element. Both positions are
// divided by 6 before they are compared, so the moves never add up rounding errors, and a
// difference that vanishes in divisions writes nothing: from 10 to 20 is 1 to 3, a forward of 2.
void MoveCursor(int32_t* pos, int32_t t) {
  const int32_t c = *pos / 6, d = t / 6;
  if (d < c) {
    OutOpen("<backup>");
    OutLineF("<duration>%ld</duration>", static_cast<long>(c - d));
    OutClose("</backup>");
  } else if (d > c) {
    OutOpen("<forward>");
    OutLineF("<duration>%ld</duration>", static_cast<long>(d - c));
    OutClose("</forward>");
  }
  *pos = t;
}

// The clef last written for the staff, with the staff number clamped to the part. Null only when
// the state holds no clefs.
const ExportClef* StaffClef(const Contexte& c, int16_t staff) {
  const std::vector<ExportClef>& v = c.state->clefs;
  if (v.empty()) return nullptr;
  return &v[static_cast<size_t>(std::clamp<int32_t>(staff, 0, static_cast<int32_t>(v.size()) - 1))];
}

// The ticks of the written type and dots: a reader takes a note's length from them and its
// time-modification.
int64_t WrittenTypeTicks(int32_t value, int16_t dots) {
  if (value <= 629) return 0;
  int64_t t = 630;
  while (t * 2 <= value && t < 1290240) t *= 2;
  int64_t add = t;
  for (int16_t d = 0; d < dots; ++d) {
    add /= 2;
    t += add;
  }
  return t;
}

// The written type, dots and time-modification (actual 0: none) of an event.
struct WrittenLength {
  int32_t value;
  int16_t dots;
  int32_t actual, normal;
};

// A reader takes a note's length from its type, dots and time-modification: the event's own
// ratio when it gives its length, else the smallest type that holds the length in the ratio
// of fewest actual notes that gives it (a tuplet the score keeps in a smaller ratio, a length
// no plain type has).
WrittenLength FitLength(const ExportEvent& e) {
  WrittenLength w{e.noteValue, e.dots, e.actualNotes, e.normalNotes};
  const int64_t length = e.duration;
  // True if a ratio of a notes in the time of n turns the written length into the event's length.
  // The division drops the remainder on purpose: a quarter in 11:8 is 29323.6 ticks, and a stored
  // 29323 still matches.
  auto gives = [length](int64_t full, int64_t a, int64_t n) { return full > 0 && a > 0 && n > 0 && full * n / a == length; };
  // Events without a length, and values too short for a type, keep what the score says, since
  // there is nothing to check them against.
  if (length <= 0 || w.value <= 629) return w;
  if (gives(WrittenTypeTicks(w.value, w.dots), w.actual > 0 ? w.actual : 1, w.actual > 0 ? w.normal : 1)) return w;
  // The smallest plain type that is not shorter than the length; the ratio then only has to
  // shorten it.
  int64_t full = 630;
  while (full < length && full < 1290240) full *= 2;
  // Tries small ratios first. For 26880 ticks the type is 40320; 1:1 and 2:2 fail, and 3:2 gives
  // 40320 * 2 / 3 = 26880, so the result is a quarter in a triplet. If nothing up to 4096 fits,
  // the event's own values stay.
  for (int64_t a = 1; a <= 4096; ++a) {
    const int64_t n = (length * a + full - 1) / full;
    if (!gives(full, a, n)) continue;
    w = WrittenLength{static_cast<int32_t>(full), 0, a == n ? 0 : static_cast<int32_t>(a), static_cast<int32_t>(n)};
    break;
  }
  return w;
}

void WriteTimeModification(const WrittenLength& w) {
  if (w.actual <= 0) return;
  OutOpen("<time-modification>");
  OutLineF("<actual-notes>%d</actual-notes>", w.actual);
  OutLineF("<normal-notes>%d</normal-notes>", w.normal);
  OutClose("</time-modification>");
}

// Placement and position attributes of a mark (placement text null for fermatas).
std::string MarkPosition(const ExportMeasure& m, const ExportEvent& e, const ExportMark& mark, bool withPlacement) {
  const double s = m.lineSpacing != 0 ? m.lineSpacing : 6.0;
  const double ny = e.pageY, L = e.stemLength, x = mark.rect.left, y = (mark.rect.top + mark.rect.bottom) / 2.0;
  double f = s - y + ny;
  bool above;
  if (e.kind == 1 && e.hasStem && e.stemDown) {
    if (y > ny) {
      above = false;
      f = ny + L - y + s / 2;
    } else {
      above = true;
      f = ny - y - s;
    }
  } else if (e.kind == 1 && e.hasStem) {
    if (y <= ny) {
      above = true;
      f = ny - L - s / 2 - y;
    } else {
      above = false;
    }
  } else if (y < ny) {
    above = true;
    f = y - ny + 1.5 * s;
  } else {
    above = false;
  }
  char buf[160];
  std::snprintf(buf, sizeof buf, "relative-x=\"%.2f\" relative-y=\"%.2f\"", (x - e.pageX) * 10.0 / s, f * 10.0 / s);
  if (!withPlacement) return buf;
  return std::string("placement=\"") + (above ? "above" : "below") + "\" " + buf;
}

bool MarkIn(const ExportEvent& e, int32_t lo, int32_t hi) {
  const ExportMark* m = ExportItems<ExportMark>(e.marks);
  for (int32_t i = 0; i < CountMarks(e.marks); ++i)
    if (m[i].kind >= lo && m[i].kind <= hi) return true;
  return false;
}

// Decides whether the notations element is opened at all, so it has to cover whatever
// WriteNotations can write. A mark kind added there and not here would be lost on an event that
// carries nothing else.
bool NeedsNotations(const ExportEvent& e) {
  if (HasSlurs(&e) || HasTupletMark(&e)) return true;
  if (MarkIn(e, 25, 35) || MarkIn(e, 39, 59) || MarkIn(e, 1, 23) || MarkIn(e, 61, 64) || MarkIn(e, 67, 67) ||
      MarkIn(e, 37, 38))
    return true;
  return e.kind == 1 && (e.arpeggio || e.letRing);
}

// The extra attributes must begin with a space, because they follow the position text directly.
void WriteArticulation(const char* name, const std::string& pos, const char* extra = "") {
  OutLineF("<%s %s%s/>", name, pos.c_str(), extra);
}

// Each mark of the event with a kind from lo to hi, in list order, with its position text.
template <class F>
void ForEachMark(const ExportMeasure& m, const ExportEvent& e, int32_t lo, int32_t hi, bool placement, F write) {
  const ExportMark* mk = ExportItems<ExportMark>(e.marks);
  for (int32_t i = 0; i < CountMarks(e.marks); ++i)
    if (mk[i].kind >= lo && mk[i].kind <= hi) write(mk[i], MarkPosition(m, e, mk[i], placement));
}

// Writes the whole notations element. Ties, slurs and the arpeggio apply to notes only; tuplets
// and marks go out for rests too.
void WriteNotations(const Contexte& c, const ExportEvent& e) {
  const ExportMeasure& m = *c.measure;
  OutOpen("<notations>");
  if (e.kind == 1) {
    const ExportSlur* sl = ExportItems<ExportSlur>(e.slurs);
    const int32_t n = CountSlurs(e.slurs);
    // The start of a tie is written before the stop. A note in the middle of a tied chain thus
    // takes a new number while the old one is still in use, for instance starting 2 and then
    // stopping 1, and the two ties cannot be confused. Only the first tie start of the note is
    // written.
    for (int32_t i = 0; i < n; ++i) {
      if (!sl[i].tie || !sl[i].start) continue;
      // MusicXML numbers overlapping ties from 1 to 6, and a slot holding 0 is free. If the six
      // are taken the start is dropped, and its stop later finds no slot and is dropped as well.
      for (int k = 0; k < 6; ++k)
        if (gW.tieSlots[k] == 0) {
          gW.tieSlots[k] = sl[i].id;
          OutLineF("<tied type=\"start\" number=\"%ld\" placement=\"%s\" orientation=\"%s\"/>", static_cast<long>(k + 1),
                   sl[i].above ? "above" : "below", sl[i].over ? "over" : "under");
          break;
        }
      break;
    }
    for (int32_t i = 0; i < n; ++i) {
      if (!sl[i].tie || sl[i].start) continue;
      for (int k = 0; k < 6; ++k)
        if (gW.tieSlots[k] == sl[i].id && sl[i].id != 0) {
          gW.tieSlots[k] = 0;
          OutLineF("<tied type=\"stop\" number=\"%ld\"/>", static_cast<long>(k + 1));
          break;
        }
      break;
    }
    if (e.letRing) OutLineF("<tied type=\"let-ring\"/>");
    for (int32_t i = 0; i < n; ++i) {
      if (sl[i].tie) continue;
      int slot = -1;
      // Events go out staff by staff and not strictly in time, so either end of a slur may come
      // first. The first end written takes a free slot, the second finds it by the id, writes the
      // same number and frees it.
      for (int k = 0; k < 6 && slot < 0; ++k)
        if (gW.slurSlots[k] == sl[i].id) slot = k;
      if (slot >= 0) {
        gW.slurSlots[slot] = 0;
      } else {
        for (int k = 0; k < 6 && slot < 0; ++k)
          if (gW.slurSlots[k] == 0) slot = k;
        // With six slurs open there is no number left, so this end is skipped.
        if (slot < 0) continue;
        gW.slurSlots[slot] = sl[i].id;
      }
      if (sl[i].start)
        OutLineF("<slur type=\"start\" number=\"%ld\" placement=\"%s\" orientation=\"%s\"/>", static_cast<long>(slot + 1),
                 sl[i].above ? "above" : "below", sl[i].over ? "over" : "under");
      else
        OutLineF("<slur type=\"stop\" number=\"%ld\"/>", static_cast<long>(slot + 1));
    }
  }
  // Position 1 opens the tuplet and 3 closes it; the notes between have other values and write
  // nothing.
  if (e.tupletPosition == 1)
    OutLineF("<tuplet type=\"start\" %s %s/>", e.tupletBracket ? "bracket=\"yes\"" : "bracket=\"no\"",
             e.tupletShowNumber ? "show-number=\"both\"" : "");
  else if (e.tupletPosition == 3)
    OutLine("<tuplet type=\"stop\"/>");
  if (MarkIn(e, 25, 35)) {
    OutOpen("<ornaments>");
    ForEachMark(m, e, 25, 35, true, [](const ExportMark& mark, const std::string& pos) {
      switch (mark.kind) {
        case 25: WriteArticulation("trill-mark", pos); break;
        case 26: WriteArticulation("turn", pos); break;
        case 27: WriteArticulation("delayed-turn", pos); break;
        case 28: WriteArticulation("mordent", pos); break;
        case 29: WriteArticulation("inverted-mordent", pos); break;
        case 30: WriteArticulation("mordent", pos, " long=\"yes\""); break;
        case 31: WriteArticulation("inverted-mordent", pos, " long=\"yes\""); break;
        // What is left of the range is 32 to 35, tremolos of 1 to 4 strokes: kind 33 gives 2.
        default: OutLineF("<tremolo type=\"single\">%d</tremolo>", mark.kind - 31); break;
      }
      // The accidental of an ornament must directly follow that ornament, which is why it is
      // written inside the loop over the marks.
      if (mark.second == 1) OutLine("<accidental-mark>sharp</accidental-mark>");
      else if (mark.second == 3) OutLine("<accidental-mark>flat</accidental-mark>");
      else if (mark.second == 0) OutLine("<accidental-mark>natural</accidental-mark>");
    });
    OutClose("</ornaments>");
  }
  if (MarkIn(e, 39, 59)) {
    OutOpen("<technical>");
    ForEachMark(m, e, 39, 59, true, [](const ExportMark& mark, const std::string& pos) {
      const char* p = pos.c_str();
      switch (mark.kind) {
        case 39: WriteArticulation("up-bow", pos); break;
        case 40: WriteArticulation("down-bow", pos); break;
        case 41: OutLineF("<harmonic %s>", p); OutLine("<natural/>"); OutLine("</harmonic>"); break;
        case 42: OutLineF("<harmonic %s>", p); OutLine("<artificial/>"); OutLine("</harmonic>"); break;
        case 43: WriteArticulation("open-string", pos); break;
        case 44: WriteArticulation("thumb-position", pos); break;
        case 45: OutLineF("<fingering %s>%ld</fingering>", p, static_cast<long>(mark.value)); break;
        case 46: WriteArticulation("pluck", pos); break;
        case 47: WriteArticulation("double-tongue", pos); break;
        case 48: WriteArticulation("triple-tongue", pos); break;
        case 49: WriteArticulation("stopped", pos); break;
        case 50: WriteArticulation("snap-pizzicato", pos); break;
        case 51: OutLineF("<fret>%ld</fret>", static_cast<long>(mark.value)); break;
        case 52:
          // String numbers 0 to 5 become 1 to 6. Other values go into a processing instruction
          // instead of the string element: negative ones as a number, larger ones as a character,
          // so 65 is written as A.
          if (mark.value >= 0 && mark.value <= 5) OutLineF("<string %s>%ld</string>", p, static_cast<long>(mark.value + 1));
          else if (mark.value < 0) OutPI("<string>%ld</string>", static_cast<long>(mark.value + 1));
          else OutPI("<string>%s</string>", XmlEscapeString(std::string(1, static_cast<char>(mark.value & 0x7F)).c_str()).c_str());
          break;
        case 53: WriteArticulation("hammer-on", pos, " type=\"start\""); break;
        case 54: WriteArticulation("pull-off", pos, " type=\"start\""); break;
        // The bend is held in hundredths of a semitone: 50 gives 0.50.
        case 55: OutLineF("<bend> <bend-alter>%.2f</bend-alter> </bend>", mark.value * 0.01); break;
        case 56: WriteArticulation("tap", pos); break;
        case 57: WriteArticulation("heel", pos); break;
        case 58: WriteArticulation("toe", pos); break;
        case 59: WriteArticulation("fingernails", pos); break;
        default: break;
      }
    });
    OutClose("</technical>");
  }
  if (MarkIn(e, 1, 23)) {
    OutOpen("<articulations>");
    // A combined mark becomes two elements at the same position, since each articulation here has
    // its own element. Paired kinds such as 11 and 12 give the same output, so a reader cannot
    // tell them apart.
    ForEachMark(m, e, 1, 23, true, [](const ExportMark& mark, const std::string& pos) {
      switch (mark.kind) {
        case 1: WriteArticulation("accent", pos); break;
        case 2: WriteArticulation("strong-accent", pos); break;
        case 3: WriteArticulation("staccato", pos); break;
        case 4: WriteArticulation("tenuto", pos); break;
        case 5: case 6: WriteArticulation("detached-legato", pos); break;
        case 7: case 8: WriteArticulation("staccatissimo", pos); break;
        case 9: WriteArticulation("strong-accent", pos, " type=\"down\""); break;
        case 10: WriteArticulation("breath-mark", pos); break;
        case 11: case 12: WriteArticulation("accent", pos); WriteArticulation("tenuto", pos); break;
        case 13: case 14: WriteArticulation("accent", pos); WriteArticulation("staccato", pos); break;
        case 15: case 16: WriteArticulation("strong-accent", pos); WriteArticulation("tenuto", pos); break;
        case 17: case 18: WriteArticulation("strong-accent", pos); WriteArticulation("staccato", pos); break;
        case 19: case 20: WriteArticulation("staccatissimo", pos); WriteArticulation("tenuto", pos); break;
        case 21: case 22: WriteArticulation("staccatissimo", pos); WriteArticulation("strong-accent", pos); break;
        case 23: WriteArticulation("caesura", pos); break;
        default: break;
      }
    });
    OutClose("</articulations>");
  }
  ForEachMark(m, e, 62, 64, true, [](const ExportMark& mark, const std::string& pos) {
    OutLineF("<accidental-mark %s>%s</accidental-mark>", pos.c_str(),
             mark.kind == 62 ? "sharp" : mark.kind == 63 ? "flat" : "natural");
  });
  // The text is a fixed array that may be filled to its end without a zero, so its length is
  // bounded before it is copied and escaped.
  ForEachMark(m, e, 67, 67, true, [&c](const ExportMark& mark, const std::string& pos) {
    OutLineF("<other-notation %s type=\"single\" %s>%s</other-notation>", pos.c_str(),
             FontAttributes(c.score, mark.font, mark.style, mark.size, &mark.colour, 0),
             XmlEscapeString(std::string(mark.text, strnlen(mark.text, sizeof mark.text)).c_str()).c_str());
  });
  // A fermata takes no placement; upright or inverted tells the side.
  ForEachMark(m, e, 37, 38, false, [](const ExportMark& mark, const std::string& pos) {
    OutLineF("<fermata type=\"%s\" %s/>", mark.kind == 37 ? "upright" : "inverted", pos.c_str());
  });
  if (e.kind == 1 && e.arpeggio) {
    if (e.arpeggioKnown) OutLineF("<arpeggiate direction=\"%s\"></arpeggiate>", e.arpeggioDown ? "down" : "up");
    else if (e.arpeggioDown) OutLine("<arpeggiate direction=\"down\"></arpeggiate>");
    else OutLine("<arpeggiate/>");
  }
  OutClose("</notations>");
}

// The text comes back already escaped for XML, so callers write it as it is. Escaping it again
// would show the entities themselves in the reader.
std::string Utf16Plain(Handle h) {
  // The unescaped UTF-8 text of a model text (for the lyric rules, then escaped).
  char* t = XmlEscapeUtf16Handle(h);
  std::string s = t != nullptr ? t : "";
  IxelDisposePtr(t);
  return s;
}

void WriteLyric(const Contexte& c, const ExportEvent& e, const ExportLyric& l) {
  const ExportSyllable* syl = l.syllable;
  // A lyric without a syllable writes nothing and leaves the state of the word as it was.
  if (syl == nullptr) return;
  const ExportMeasure& m = *c.measure;
  const double s = m.lineSpacing != 0 ? m.lineSpacing : 6.0;
  static const char* const kJustify[3] = {"left", "center", "right"};
  const char* justify = l.justification >= 0 && l.justification <= 2 ? kJustify[l.justification] : "???";
  // Verses count from 0 in the model and from 1 in the file. The height is measured from the top
  // of the staff, upwards positive: a staff top at 100, a syllable at 130 and a spacing of 6 give
  // -50.00.
  OutOpenF("<lyric number=\"%d\" justify=\"%s\" default-y=\"%.2f\">", l.verse + 1, justify,
           (m.staffRect.top - syl->y) * 10.0 / s);
  std::string text = Utf16Plain(syl->text);
  // The hyphens and extenders the score counts apart are added as characters, so that the rules
  // below treat them like those typed in the text.
  text.append(static_cast<size_t>(std::max<int16_t>(syl->hyphens, 0)), '-');
  text.append(static_cast<size_t>(std::max<int16_t>(syl->extenders, 0)), '_');
  // Whether a word is under way on this staff and verse. WriteParts clears the table for each
  // part; numbers out of range share the nearest entry.
  bool& open = gW.syllableOpen[std::clamp<int16_t>(e.staff, 0, 1)][std::clamp<int16_t>(l.verse, 0, 15)];
  const char* syllabic;
  // A final hyphen means that the word goes on. The syllables Al-, le-, lu-, ia give begin,
  // middle, middle, end; a syllable without a hyphen and with no word open is single.
  if (!text.empty() && text.back() == '-') {
    syllabic = open ? "middle" : "begin";
    open = true;
  } else if (!text.empty()) {
    syllabic = open ? "end" : "single";
    open = false;
  } else {
    syllabic = open ? "end" : "single";
    open = false;
  }
  OutLineF("<syllabic>%s</syllabic>", syllabic);
  while (!text.empty() && text.back() == '-') text.pop_back();
  // Looked at after the final hyphens are gone and before the rest is trimmed: an underscore or a
  // space left at the end asks for an extender line.
  const bool extend = !text.empty() && (text.back() == '_' || text.back() == ' ');
  while (!text.empty() && (text.back() == ' ' || text.back() == '-' || text.back() == '_')) text.pop_back();
  // Leading hyphens are dropped too, because the syllabic element already says that the syllable
  // continues a word.
  size_t lead = 0;
  while (lead < text.size() && text[lead] == '-') ++lead;
  text = text.substr(lead);
  std::string font = "font-family=\"" + FontName(syl->font) + "\"";
  char buf[96];
  if (static_cast<int32_t>(syl->size) > 0) {
    std::snprintf(buf, sizeof buf, " font-size=\"%d\"", FontPoints(syl->size));
    font += buf;
  }
  std::snprintf(buf, sizeof buf, " font-weight=\"%s\" font-style=\"%s\"", (syl->style & 1) ? "bold" : "normal",
                (syl->style & 2) ? "italic" : "normal");
  font += buf;
  // Black is what a reader assumes, so it is not written. Of each colour component only the high
  // byte goes into the attribute.
  if (syl->colour[0] || syl->colour[1] || syl->colour[2]) {
    std::snprintf(buf, sizeof buf, " color=\"#%02X%02X%02X\"", syl->colour[0] >> 8, syl->colour[1] >> 8, syl->colour[2] >> 8);
    font += buf;
  }
  OutLineF("<text %s%s>%s</text>", font.c_str(), "", text.c_str());
  if (extend) OutLine("<extend/>");
  OutClose("</lyric>");
  (void)e;
}

// Writes one figured-bass element for each symbol text of the event, at the event's position. It
// takes no time, so the cursor does not advance. Voice and staff go out as processing
// instructions, not as children of the element.
void WriteFiguredBass(const Contexte& c, const ExportEvent& e, int32_t* pos) {
  const ExportSymbolText* t = ExportItems<ExportSymbolText>(e.symbolTexts);
  const int32_t n = ExportCount<ExportSymbolText>(e.symbolTexts);
  for (int32_t i = 0; i < n; ++i) {
    MoveCursor(pos, e.position);
    OutOpenF("<figured-bass font-size=\"%d\" placement=\"%s\">", FontPoints(10), c.score->figuredBassAbove ? "above" : "below");
    OutPI("<voice>%d</voice>", e.voice + 1);
    if (c.part->staffCount > 1) OutPI("<staff>%d</staff>", e.staff + 1);
    std::string text(t[i].text, strnlen(t[i].text, sizeof t[i].text));
    size_t from = 0;
    // A bar character separates the figures stacked over one bass note: #6|4 gives a 6 with a
    // sharp, then a plain 4. An empty text still gives one empty figure.
    for (;;) {
      const size_t bar = text.find('|', from);
      const std::string fig = text.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
      bool flat = false, sharp = false, natural = false;
      std::string number;
      for (char ch : fig) {
        // Accidental signs are picked out wherever they stand in the figure, and what remains is
        // the number. If there are several, flat goes before sharp and sharp before natural.
        if (ch == '-' || ch == 'b') flat = true;
        else if (ch == '#' || ch == '+') sharp = true;
        else if (ch == 'n') natural = true;
        else if (number.size() < 255) number += ch;
      }
      OutOpen("<figure>");
      if (flat) OutLine("<prefix>flat</prefix>");
      else if (sharp) OutLine("<prefix>sharp</prefix>");
      else if (natural) OutLine("<prefix>natural</prefix>");
      if (!number.empty()) OutLineF("<figure-number>%s</figure-number>", XmlEscapeString(number.c_str()).c_str());
      OutClose("</figure>");
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
    OutClose("</figured-bass>");
  }
}

// On entry chordFlag says whether this note joins the one before it as a chord; on return it says
// whether the next note will join this one. WriteChord holds the flag across the members.
void WriteNote(const Contexte& c, ExportEvent& e, int32_t* pos, bool* chordFlag) {
  const ExportPart& part = *c.part;
  const ExportMeasure& m = *c.measure;
  // Inside a chord this writes nothing, because the cursor stays at the chord's start until the
  // last member is done. A backup or forward between the members would break the chord.
  MoveCursor(pos, e.position);
  // A chord's figures go before it, where the cursor stands at its start.
  const bool chordMember = *chordFlag;
  if (!chordMember) WriteFiguredBass(c, e, pos);
  // The children of a note also come in the order fixed by the DTD: grace, cue, chord, pitch,
  // duration, ties, instrument, voice, type, dots, accidental, time-modification, stem, notehead,
  // staff, beam, notations, lyrics.
  OutOpen(e.noPrintLyric ? "<note print-lyric=\"no\">" : "<note>");
  if (e.grace) OutLineF("<grace%s/>", e.notehead == 201 ? " slash=\"yes\"" : "");
  if (e.cue) OutLine("<cue/>");
  if (*chordFlag) OutLine("<chord/>");
  int32_t step = 0, octave = 0, alter = e.alteration;
  // A step of -9999 marks a note known only by string and fret. Its pitch is worked out from the
  // tuning, whose entries run in the opposite order to the strings: with 6 lines, string 0 uses
  // entry 5.
  if (e.step == -9999) {
    int32_t string = -1, fret = -1;
    if (GetTabStringFret(&e, &string, &fret) && string <= 23 && part.lineCount - 1 - string >= 0) {
      const ExportTuning& t = part.tuning[part.lineCount - 1 - string];
      int32_t ts = 0, to = 0;
      PitchFromPosition(nullptr, t.step, &ts, &to, 0);
      const int32_t chromatic = fret + to * 12 + kSemitones[ts] + t.octave;
      // The added 12 keeps the class between 0 and 11 for negative sums as well, and the octave
      // below rounds down in the same way: -1 gives class 11 in octave -1, and 61 gives class 1 in
      // octave 5.
      const int32_t pc = ((chromatic % 12) + 12) % 12;
      step = kStepOfClass[pc];
      alter = kAlterOfClass[pc];
      octave = chromatic >= 0 ? chromatic / 12 : -((-chromatic + 11) / 12);
      e.alteration = static_cast<int16_t>(alter);
    } else {
      // Without a usable string and fret the note still needs a pitch, so it gets the lowest one.
      step = 0;
      octave = 1;
      alter = 0;
    }
  } else {
    // The clef stored with the event is preferred; otherwise the clef last written for its staff
    // is used, which is why clef changes must go out before the notes they govern.
    PitchFromPosition(e.clef.sign != 0 ? &e.clef : StaffClef(c, e.staff), e.step, &step, &octave, 0);
  }
  OutOpen("<pitch>");
  OutLineF("<step>%s</step>", kSteps[step]);
  if (alter != 0) OutLineF("<alter>%d</alter>", alter);
  // The shift of an octave line is added to the written octave, and the sum is kept within the 0
  // to 9 that MusicXML allows.
  OutLineF("<octave>%d</octave>", std::clamp(octave - 1 + e.octaveShift, 0, 9));
  OutClose("</pitch>");
  // Grace notes take no time, so they must not have a duration element.
  if (!e.grace) {
    const int32_t d = e.cue ? e.noteValue : (e.duration != 0 ? e.duration : e.noteValue);
    OutLineF("<duration>%ld</duration>", static_cast<long>(d / 6));
  }
  // These tie elements are for playback and only say whether a tie starts or stops here; the drawn
  // ties, with their numbers, are the tied elements of WriteNotations. Cue notes do not sound and
  // get none.
  if (!e.cue) {
    const ExportSlur* sl = ExportItems<ExportSlur>(e.slurs);
    bool start = false, stop = false;
    for (int32_t i = 0; i < CountSlurs(e.slurs); ++i)
      if (sl[i].tie) (sl[i].start ? start : stop) = true;
    if (start) OutLine("<tie type=\"start\"/>");
    if (stop) OutLine("<tie type=\"stop\"/>");
  }
  if (e.instrument > 0) OutLineF("<instrument id=\"P%d-I%d\"/>", part.index + 1, e.instrument);
  OutLineF("<voice>%d</voice>", e.voice + 1);
  // The type, dots and ratio are fitted to the real length, because readers trust them over the
  // duration.
  const WrittenLength written = FitLength(e);
  if (written.value > 0) OutLineF("<type>%s</type>", NoteTypeName(written.value));
  for (int d = 0; d < written.dots; ++d) OutLine("<dot/>");
  if (e.accidental >= 0 && !e.accidentalHidden) {
    const double s = m.lineSpacing != 0 ? m.lineSpacing : 6.0;
    std::string attrs;
    char buf[64];
    if (e.accidentalX != 0) {
      std::snprintf(buf, sizeof buf, " relative-x=\"%.2f\"", e.accidentalX * 10.0 / s);
      attrs += buf;
    }
    if (e.accidentalY != 0) {
      std::snprintf(buf, sizeof buf, " relative-y=\"%.2f\"", e.accidentalY * 10.0 / s);
      attrs += buf;
    }
    const char* name = AccidentalName(e.accidental);
    // An accidental without a MusicXML name is left out, while its effect on the pitch is still
    // given by the alter element.
    if (name != nullptr) OutLineF("<accidental%s%s>%s</accidental>", attrs.c_str(), e.editorial ? " editorial=\"yes\"" : "", name);
  }
  WriteTimeModification(written);
  if (e.hasStem) {
    std::string attr;
    // The height of the stem's end above the top of its staff. With the staff top at 100, the note
    // at 112, an upward stem of 21 and a spacing of 6, it is 100 - 91 = 9, written as 15.00. For
    // the second staff the top is moved down by the first staff's four spaces and the distance
    // between the two.
    if (e.stemLength != 0 && m.lineSpacing != 0) {
      double top = m.staffRect.top;
      if (e.staff >= 1) top += m.staffDistance[1] + 4 * m.lineSpacing;
      const double y = e.stemDown ? top - (e.pageY + e.stemLength) : top - (e.pageY - e.stemLength);
      char buf[48];
      std::snprintf(buf, sizeof buf, " default-y=\"%.2f\"", y * 10.0 / m.lineSpacing);
      attr = buf;
    }
    OutLineF(e.stemDown ? "<stem%s>down</stem>" : "<stem%s>up</stem>", attr.c_str());
  } else {
    OutLine("<stem>none</stem>");
  }
  const char* head = nullptr;
  switch (e.notehead) {
    case 158: case 159: head = "slash"; break;
    case 177: case 4100: case 28672: head = "triangle"; break;
    case 226: case 4101: head = "diamond"; break;
    case 4102: case 4103: case 28673: head = "square"; break;
    case 28674: head = "cross"; break;
    case 4104: head = "x"; break;
    case 1536: head = "circle-x"; break;
    case 28675: head = "do"; break;
    case 133: case 28676: head = "re"; break;
    case 28677: head = "mi"; break;
    case 202: case 204: case 28678: head = "fa"; break;
    case 28679: head = "so"; break;
    case 28680: head = "la"; break;
    case 253: case 28681: head = "ti"; break;
    // An ordinary head needs no element, except to carry parentheses.
    default: head = e.parentheses ? "normal" : nullptr;
  }
  if (head != nullptr) OutLineF("<notehead%s>%s</notehead>", e.parentheses ? " parentheses=\"yes\"" : "", head);
  if (part.staffCount > 1) OutLineF("<staff>%d</staff>", e.staff + 1);
  // Only the first note of a chord carries the beam. WriteParts clears the slots for each measure,
  // so a beam never reaches into the next one.
  if (!*chordFlag && e.beam != 0) {
    int slot = -1;
    for (int k = 0; k < 6 && slot < 0; ++k)
      if (gW.beamSlots[k] == e.beamId) slot = k;
    // Corrects the role to what has really been written: a middle or end whose beam is not open
    // becomes a begin, and a begin whose beam is already open becomes an end. Without this the
    // file could close a beam that never started.
    if ((e.beam == 2 || e.beam == 3) && slot < 0) e.beam = 1;
    else if (e.beam == 1 && slot >= 0) e.beam = 3;
    if (e.beam == 1) {
      for (int k = 0; k < 6; ++k)
        if (gW.beamSlots[k] == 0) {
          gW.beamSlots[k] = e.beamId;
          OutLineF("<beam number=\"%d\"%s>begin</beam>", k + 1, e.beamRepeater ? " repeater=\"yes\"" : "");
          break;
        }
    } else if (e.beam == 2) {
      OutLineF("<beam number=\"%d\">continue</beam>", slot + 1);
    } else if (e.beam == 3) {
      OutLineF("<beam number=\"%d\">end</beam>", slot + 1);
      gW.beamSlots[slot] = 0;
    }
  }
  if (NeedsNotations(e)) WriteNotations(c, e);
  for (int32_t i = 0; i < CountLyrics(e.lyrics); ++i) WriteLyric(c, e, ExportItems<ExportLyric>(e.lyrics)[i]);
  OutClose("</note>");
  *chordFlag = e.chord != 0;
  // Only the last member of a chord moves the cursor on, and a grace note does not move it at all.
  if (!*chordFlag && !e.grace) *pos = e.position + e.duration;
  if (chordMember) {
    // Back to the chord's start for the figures, then where the note left the cursor.
    const int32_t after = *pos;
    // A chord member writes its figures after its note, because a figured-bass between the members
    // would split the chord. This move back is undone just below.
    WriteFiguredBass(c, e, pos);
    MoveCursor(pos, after);
  }
}

// The beat of the time last written: a dotted beat in compound time (6/8, 9/8, 12/16...); 0
// when no time is known.
int32_t BeatTicks(const EtatPartie& st) {
  // 6/8 has a unit of 20160 and beats of 60480; 3/4 has beats of 40320; 3/8 has fewer than six
  // units, so each eighth is a beat.
  if (st.beats <= 0 || st.beatType <= 0) return 0;
  const int32_t unit = kRondeEcriture / st.beatType;
  return st.beatType >= 8 && st.beats >= 6 && st.beats % 3 == 0 ? 3 * unit : unit;
}

// The lengths of plain rests, each of one type with at most one dot, that fill a rest from its
// position in the bar: up to the next beat first, then whole beats; empty when some length is
// left that no type gives.
std::vector<int32_t> PlainRestPieces(int32_t position, int32_t length, int32_t beat) {
  std::vector<int32_t> values;
  // The allowed lengths run from 630 to two whole notes, each from 1260 up also with a dot. They
  // are sorted longest first, so the search below takes the longest one that fits.
  for (int32_t v = 630; v <= 2 * kRondeEcriture; v *= 2) {
    values.push_back(v);
    if (v >= 1260) values.push_back(v / 2 * 3);
  }
  std::sort(values.rbegin(), values.rend());
  std::vector<int32_t> pieces;
  int32_t cur = position;
  const int32_t end = position + length;
  while (cur < end) {
    int32_t target = end;
    bool wholeBeats = false;
    // A rest that starts off the beat is filled only up to the next beat, or up to its end if that
    // comes sooner.
    if (beat > 0 && cur % beat != 0) target = std::min(end, (cur / beat + 1) * beat);
    else if (beat > 0 && end - cur >= beat) target = cur + (end - cur) / beat * beat, wholeBeats = true;
    while (cur < target) {
      int32_t take = 0;
      for (int32_t v : values)
        if (v <= target - cur && (!wholeBeats || v % beat == 0)) {
          take = v;
          break;
        }
      // If no length is a multiple of the beat, the same stretch is tried again with any length.
      // Only when that fails too is the list given up, and the caller then writes a single rest
      // with a ratio.
      if (take == 0 && wholeBeats) wholeBeats = false;
      else if (take == 0) return {};
      else pieces.push_back(take), cur += take;
    }
  }
  return pieces;
}

// One rest element of the given length and written type.
void WriteRestElement(const Contexte& c, const ExportEvent& e, int32_t duration, const WrittenLength& written, bool notations) {
  OutOpen("<note>");
  // A rest of a half note or longer, and one whose step is -7, is left to the reader to place.
  if (e.displayStep != -7 && duration < 80640) {
    OutOpen("<rest>");
    int32_t step = 0, octave = 0;
    PitchFromPosition(e.clef.sign != 0 ? &e.clef : StaffClef(c, e.staff), static_cast<int16_t>(e.displayStep + 3), &step, &octave, 0);
    OutLineF("<display-step>%s</display-step>", kSteps[step]);
    OutLineF("<display-octave>%d</display-octave>", octave - 1);
    OutClose("</rest>");
  } else {
    OutLine("<rest/>");
  }
  OutLineF("<duration>%ld</duration>", static_cast<long>(duration / 6));
  OutLineF("<voice>%d</voice>", e.voice + 1);
  OutLineF("<type>%s</type>", NoteTypeName(written.value));
  for (int d = 0; d < written.dots; ++d) OutLine("<dot/>");
  WriteTimeModification(written);
  if (c.part->staffCount > 1) OutLineF("<staff>%d</staff>", e.staff + 1);
  if (notations && NeedsNotations(e)) WriteNotations(c, e);
  OutClose("</note>");
}

void WriteRest(const Contexte& c, ExportEvent& e, int32_t* pos, bool* chordFlag) {
  // A hidden rest writes nothing and leaves the cursor alone; the next event then bridges the gap
  // with a forward.
  if (e.hiddenRest) return;
  MoveCursor(pos, e.position);
  const int32_t duration = e.duration != 0 ? e.duration : e.noteValue;
  WrittenLength written = FitLength(e);
  // A rest that fills its bar is a whole rest of the bar's length, as readers take one.
  if (written.actual > 0 && e.actualNotes <= 0 && e.position == 0 && e.duration == c.measure->length)
    written = WrittenLength{kRondeEcriture, 0, 0, 0};
  // A length no plain type gives (what is left of a bar after its notes) is written as plain
  // rests, not as a tuplet the score does not have.
  std::vector<int32_t> pieces;
  // Reached when FitLength had to invent a ratio that the event does not have, such as a half in
  // 4:3 for 60480 ticks. An empty list falls back to a single rest with that ratio.
  if (written.actual > 0 && e.actualNotes <= 0 && e.chord == 0)
    pieces = PlainRestPieces(e.position, duration, BeatTicks(*c.state));
  if (pieces.empty()) {
    WriteRestElement(c, e, duration, written, true);
  } else {
    for (size_t k = 0; k < pieces.size(); ++k) {
      int16_t dots = 0;
      int32_t value = pieces[k];
      // A piece that is not a plain type is a dotted one, made of its type plus half of it: 60480
      // / 3 * 2 = 40320, a quarter with one dot.
      if (WrittenTypeTicks(value, 0) != value) value = value / 3 * 2, dots = 1;
      WriteRestElement(c, e, pieces[k], WrittenLength{value, dots, 0, 0}, k == 0);
    }
  }
  *chordFlag = e.chord != 0;
  if (!*chordFlag) *pos = e.position + e.duration;
}

// A metronome's beats a minute to the hundredth, without trailing zeros.
std::string ParMinute(double beats) {
  // Rounding to whole hundredths first lets integer tests choose the digits: 120 gives 120, 92.5
  // gives 92.5 and 72.05 gives 72.05.
  const long long centiemes = std::llround(beats * 100.0);
  char buf[32];
  if (centiemes % 100 == 0) std::snprintf(buf, sizeof buf, "%lld", centiemes / 100);
  else if (centiemes % 10 == 0) std::snprintf(buf, sizeof buf, "%lld.%lld", centiemes / 100, centiemes / 10 % 10);
  else std::snprintf(buf, sizeof buf, "%lld.%02lld", centiemes / 100, centiemes % 100);
  return buf;
}

std::string DirectionFont(const ExportEvent& e) {
  std::string f = "font-family=\"" + FontName(e.font) + "\"";
  char buf[96];
  if (e.size > 0) {
    std::snprintf(buf, sizeof buf, " font-size=\"%d\"", FontPoints(e.size));
    f += buf;
  }
  std::snprintf(buf, sizeof buf, " font-weight=\"%s\" font-style=\"%s\"", (e.style & 1) ? "bold" : "normal",
                (e.style & 2) ? "italic" : "normal");
  return f + buf;
}

// True for an empty text as well.
bool BlankText(const std::string& t) { return t.find_first_not_of(' ') == std::string::npos; }

// The codes with their own element; the others are dynamics or words.
bool DirectionTableCode(int32_t code) { return (code >= 1 && code <= 4) || (code >= 29 && code <= 54 && code != 42 && code != 43); }

void WriteDirection(const Contexte& c, const ExportEvent& e) {
  const double s = c.measure->lineSpacing;
  const double y = e.y;
  // A horizontal offset is written only at the very start of a measure, and never to the left.
  const double rx = e.position != 0 ? 0 : std::max(0.0, static_cast<double>(e.x));
  // The offset runs against the stored tick offset and is in divisions: -20160 ticks give 3360.
  const int32_t offset = -(e.tickOffset) / 6;
  const double dy = s != 0 ? -y * 10.0 / s : 0;
  const std::string font = DirectionFont(e);
  char buf[128];
  std::snprintf(buf, sizeof buf, "default-y=\"%.2f\"", dy);
  const std::string pos0 = buf;
  std::snprintf(buf, sizeof buf, "relative-x=\"%.2f\" default-y=\"%.2f\"", rx, dy);
  const std::string pos = buf;
  // The position that the octave shift, segno and coda elements below will use: the height alone,
  // or the full position if words have already gone out with one.
  std::string last = pos0;
  OutOpenF("<direction placement=\"%s\">", y < 0 ? "above" : "below");
  OutOpen("<direction-type>");
  std::string text = e.text != nullptr ? Utf16Plain(e.text) : std::string();
  const int32_t code = e.code;
  bool wroteSomething = false;
  // A new direction-type, unless the open one is still empty.
  auto nextType = [&wroteSomething] {
    if (!wroteSomething) return;
    OutClose("</direction-type>");
    OutOpen("<direction-type>");
    wroteSomething = false;
  };
  if (!text.empty()) {
    // Pedal marks with text: the words get a direction-type of their own, and the pedal element
    // written by the switch below fills the next one.
    if (code == 38 || code == 39) {
      OutLineF("<words %s %s>%s</words>", font.c_str(), pos0.c_str(), text.c_str());
      wroteSomething = true;
      nextType();
      last = pos0;
    } else if (code == 41) {
      OutLineF("<rehearsal %s %s>%s</rehearsal>", font.c_str(), pos.c_str(), text.c_str());
      last = pos;
    } else if (code == 37) {
      // The characters $T mark where the metronome stands in the text: Allegro $T ca. gives words,
      // metronome, words, each in its own direction-type. A blank part before or after it writes
      // nothing.
      const size_t t = text.find("$T");
      if (t == std::string::npos) {
        OutLineF("<words %s %s>%s</words>", font.c_str(), pos.c_str(), text.c_str());
      } else {
        const std::string before = text.substr(0, t), after = text.substr(t + 2);
        if (!BlankText(before)) {
          OutLineF("<words %s %s>%s</words>", font.c_str(), pos.c_str(), before.c_str());
          wroteSomething = true;
        }
        nextType();
        std::snprintf(buf, sizeof buf, "relative-x=\"%.2f\" default-y=\"%.2f\"", e.textX - e.pageX + rx, dy);
        OutOpenF("<metronome %s %s>", font.c_str(), buf);
        OutLineF("<beat-unit>%s</beat-unit>", NoteTypeName(static_cast<int32_t>(e.beatNoteValue > 0 ? e.beatNoteValue : e.beatUnit)));
        for (int d = 0; d < e.dots; ++d) OutLine("<beat-unit-dot/>");
        // For a tempo the spread field holds the beats a minute, before the score's tempo factor.
        OutLineF("<per-minute>%s</per-minute>", ParMinute(c.score->tempoFactor * e.spread).c_str());
        OutClose("</metronome>");
        wroteSomething = true;
        if (!BlankText(after)) {
          nextType();
          OutLineF("<words %s %s>%s</words>", font.c_str(), buf, after.c_str());
        }
      }
      last = pos;
    } else if (!DirectionTableCode(code) && DynamicCode(text.c_str()) != 0) {
      OutOpenF("<dynamics %s %s>", font.c_str(), pos.c_str());
      OutLineF("<%s/>", text.c_str());
      OutClose("</dynamics>");
      last = pos;
    } else {
      OutLineF("<words %s %s>%s</words>", font.c_str(), pos.c_str(), text.c_str());
      last = pos;
    }
    wroteSomething = true;
  }
  switch (code) {
    case 1: OutLineF("<wedge type=\"crescendo\" %s/>", pos.c_str()); wroteSomething = true; break;
    case 2: OutLineF("<wedge type=\"stop\" %s spread=\"%.2f\"/>", pos.c_str(), e.spread * 10.0); wroteSomething = true; break;
    case 3: OutLineF("<wedge type=\"diminuendo\" %s spread=\"%.2f\"/>", pos.c_str(), e.spread * 10.0); wroteSomething = true; break;
    case 4: OutLineF("<wedge type=\"stop\" %s/>", pos.c_str()); wroteSomething = true; break;
    case 29: OutLineF("<octave-shift type=\"down\" size=\"8\" %s/>", last.c_str()); wroteSomething = true; break;
    case 30: case 32: OutLineF("<octave-shift type=\"stop\" size=\"8\" %s/>", last.c_str()); wroteSomething = true; break;
    case 31: OutLineF("<octave-shift type=\"up\" size=\"8\" %s/>", last.c_str()); wroteSomething = true; break;
    case 33: OutLineF("<octave-shift type=\"down\" size=\"15\" %s/>", last.c_str()); wroteSomething = true; break;
    case 34: case 36: OutLineF("<octave-shift type=\"stop\" size=\"15\" %s/>", last.c_str()); wroteSomething = true; break;
    case 35: OutLineF("<octave-shift type=\"up\" size=\"15\" %s/>", last.c_str()); wroteSomething = true; break;
    case 38: OutLineF("<pedal type=\"start\" %s/>", pos.c_str()); wroteSomething = true; break;
    case 39: OutLineF("<pedal type=\"stop\" %s/>", pos.c_str()); wroteSomething = true; break;
    case 44: OutLineF("<segno %s/>", last.c_str()); wroteSomething = true; break;
    case 45: OutLineF("<coda %s/>", last.c_str()); wroteSomething = true; break;
    default: break;
  }
  // A direction-type holds at least one element.
  if (!wroteSomething) OutLineF("<words %s %s></words>", font.c_str(), pos.c_str());
  OutClose("</direction-type>");
  if (std::abs(offset) > 0) OutLineF("<offset>%.2f</offset>", static_cast<double>(offset));
  if (c.part->staffCount > 1) OutLineF("<staff>%d</staff>", e.staff + 1);
  // The same field also holds the number of the sign that a segno, coda or jump refers to.
  const long value = static_cast<long>(e.spread);
  switch (code) {
    // Playback tempo counts in quarter notes: 80 beats of a dotted quarter, 60480 ticks, give
    // 60480 * 80 / 40320 = 120.00 at a factor of 1.
    case 37: OutLineF("<sound tempo=\"%.2f\"/>", e.beatUnit * e.spread * c.score->tempoFactor / 40320.0); break;
    case 44: OutLineF("<sound segno=\"%ld\"/>", value); break;
    case 45: OutLineF("<sound coda=\"%ld\"/>", value); break;
    case 46: OutLine("<sound fine=\"yes\"/>"); break;
    case 47: OutLineF("<sound tocoda=\"%ld\"/>", value); break;
    case 48: case 50: case 52: OutLine("<sound dacapo=\"yes\"/>"); break;
    case 49: case 51: case 53: OutLineF("<sound dalsegno=\"%ld\"/>", value); break;
    default: break;
  }
  OutClose("</direction>");
}

void WriteChordSymbol(const Contexte& c, const ExportEvent& e) {
  const ExportChordRecord& r = e.chordSymbol;
  const double s = c.measure->lineSpacing;
  const double dy = s != 0 ? -e.y * 10.0 / s : 0;
  char buf[128];
  // The symbol is pushed right by 7 tenths for each character of the suffix plus one: m7 gives
  // 21.00.
  std::snprintf(buf, sizeof buf, "relative-x=\"%.2f\" default-y=\"%.2f\"",
                7.0 * (static_cast<double>(strnlen(r.suffix, sizeof r.suffix)) + 1), dy);
  std::string font = "font-family=\"" + FontName(r.font) + "\"";
  char fb[96];
  if (r.size > 0) {
    std::snprintf(fb, sizeof fb, " font-size=\"%d\"", FontPoints(r.size));
    font += fb;
  }
  std::snprintf(fb, sizeof fb, " font-weight=\"%s\" font-style=\"%s\"", (r.style & 1) ? "bold" : "normal",
                (r.style & 2) ? "italic" : "normal");
  font += fb;
  OutOpenF("<harmony %s %s>", font.c_str(), buf);
  OutOpen("<root>");
  // A no-chord sign still needs a root in MusicXML, so a C is written whose empty text attribute
  // keeps it from being shown.
  if (r.kind == 33) {
    OutLine("<root-step text=\"\">C</root-step>");
  } else {
    OutLineF("<root-step>%s</root-step>", r.root >= 0 && r.root <= 6 ? kSteps[r.root] : "C");
    if (r.rootAlter != 0) OutLineF("<root-alter>%d</root-alter>", r.rootAlter);
  }
  OutClose("</root>");
  static const char* const kKinds[] = {"minor",           "augmented",     "diminished",        "dominant",
                                       "major-seventh",   "minor-seventh", "diminished-seventh", "augmented-seventh",
                                       "half-diminished", "major-minor",   "major-sixth",       "minor-sixth",
                                       "dominant-ninth",  "major-ninth",   "minor-ninth",       "dominant-11th",
                                       "major-11th",      "minor-11th",    "dominant-13th",     "major-13th",
                                       "minor-13th",      "suspended-second", "suspended-fourth", "Neapolitan",
                                       "Italian",         "French",        "German",            "pedal",
                                       "power",           "Tristan",       "other"};
  const std::string suffix = XmlEscapeString(std::string(r.suffix, strnlen(r.suffix, sizeof r.suffix)).c_str());
  if (r.kind == 33) OutLine("<kind text=\"N.C.\">none</kind>");
  else if (r.kind >= 2 && r.kind <= 32) OutLineF("<kind text=\"%s\">%s</kind>", suffix.c_str(), kKinds[r.kind - 2]);
  else if (r.kind >= 0 && r.kind <= 1) OutLineF("<kind text=\"%s\">major</kind>", suffix.c_str());
  if (r.bass >= 0 && r.bass <= 6) {
    OutOpen("<bass>");
    OutLineF("<bass-step>%s</bass-step>", kSteps[r.bass]);
    if (r.bassAlter != 0) OutLineF("<bass-alter>%d</bass-alter>", r.bassAlter);
    OutClose("</bass>");
  }
  // The degrees are a fixed set of places, and one with a degree of zero or less is unused.
  for (const ExportChordDegree& d : r.degrees) {
    if (d.degree <= 0) continue;
    OutOpen("<degree>");
    OutLineF("<degree-value>%d</degree-value>", d.degree);
    OutLineF("<degree-alter>%d</degree-alter>", d.alter);
    OutLine(d.type == 1 ? "<degree-type>alter</degree-type>"
            : d.type == 2 ? "<degree-type>subtract</degree-type>"
                          : "<degree-type>add</degree-type>");
    OutClose("</degree>");
  }
  // A chord diagram is written only when it has notes; its first fret is given only above 1, where
  // a reader would otherwise assume the nut.
  if (e.frame.count > 0) {
    const ExportFrame& f = e.frame;
    OutOpenF("<frame default-y=\"%.2f\" valign=\"top\">", dy);
    OutLineF("<frame-strings>%d</frame-strings>", f.strings);
    OutLineF("<frame-frets>%d</frame-frets>", f.frets);
    if (f.firstFret > 1) OutLineF("<first-fret>%d</first-fret>", f.firstFret);
    for (int16_t i = 0; i < f.count; ++i) {
      const ExportFrameNote& n = f.notes[i];
      OutOpen("<frame-note>");
      OutLineF("<string>%d</string>", n.string);
      OutLineF("<fret>%d</fret>", n.fret);
      if (n.finger != 0) {
        const char finger[2] = {n.finger, 0};
        OutLineF("<fingering>%s</fingering>", XmlEscapeString(finger).c_str());
      }
      if (n.barre != 0) OutLine(n.barre == 1 ? "<barre type=\"start\"/>" : "<barre type=\"stop\"/>");
      OutClose("</frame-note>");
    }
    OutClose("</frame>");
  }
  const int32_t offset = -(e.tickOffset) / 6;
  if (std::abs(offset) > 0) OutLineF("<offset>%.2f</offset>", static_cast<double>(offset));
  if (c.part->staffCount > 1) OutLineF("<staff>%d</staff>", e.staff + 1);
  OutClose("</harmony>");
}

// Sends an event to the writer for its kind and returns the new cursor. Whatever the outcome, the
// event is marked written, and that mark is what keeps the loops over the measure from taking it
// twice.
int32_t WriteEvent(const Contexte& c, ExportEvent& e, int32_t pos, bool* chordFlag) {
  switch (e.kind) {
    case 1: WriteNote(c, e, &pos, chordFlag); break;
    case 2: WriteRest(c, e, &pos, chordFlag); break;
    case 5:
      MoveCursor(&pos, e.position);
      // Directions with code 0, 42 or 43 have no output; only the cursor moves.
      if (e.code != 0 && e.code != 42 && e.code != 43) WriteDirection(c, e);
      break;
    case 6:
      MoveCursor(&pos, e.position);
      WriteChordSymbol(c, e);
      break;
    default: break;
  }
  e.written = 1;
  return pos;
}

// Writes the event at a, with the rest of its chord for a note.
int32_t WriteChord(const Contexte& c, int32_t a, int32_t pos, int32_t voiceOverride) {
  ExportEvent* ev = ExportItems<ExportEvent>(c.measure->events);
  const int32_t count = CountEvents(c.measure->events);
  bool chordFlag = false;
  if (ev[a].kind != 1) {
    if (voiceOverride >= 0) ev[a].voice = static_cast<int16_t>(voiceOverride);
    return WriteEvent(c, ev[a], pos, &chordFlag);
  }
  std::vector<int32_t> members;
  // Members share position, chord id, voice and grace state with the first note. A note on another
  // staff joins only if it has a stem, as in a chord across two staves. They are gathered before
  // any voice is changed, since the test compares voices.
  for (int32_t i = a; i < count; ++i) {
    const ExportEvent& x = ev[i];
    if (x.kind != 1 || x.written) continue;
    if (i != a && (x.position != ev[a].position || x.chordId != ev[a].chordId || x.voice != ev[a].voice ||
                   x.grace != ev[a].grace || !(x.hasStem || x.staff == ev[a].staff)))
      continue;
    members.push_back(i);
  }
  for (size_t k = 0; k < members.size(); ++k) {
    ExportEvent& x = ev[members[k]];
    // Each member but the last announces a follower; WriteNote hands this on through chordFlag to
    // the next member.
    x.chord = k + 1 < members.size() ? 1 : 0;
    if (voiceOverride >= 0) x.voice = static_cast<int16_t>(voiceOverride);
    pos = WriteEvent(c, x, pos, &chordFlag);
  }
  // A chord advances by its first note, as MusicXML reads it.
  if (!ev[a].grace) pos = ev[a].position + ev[a].duration;
  return pos;
}

bool OctaveShiftStop(const ExportEvent& e) { return e.kind == 5 && (e.code == 30 || e.code == 32 || e.code == 34 || e.code == 36); }

// The directions and chord symbols of the staff that are due before the event from start to
// end; the end of an octave line only once the event starts at it or later, so that the
// notes under the line keep their shift.
void WritePending(const Contexte& c, int16_t st, int64_t start, int64_t end, int32_t* pos) {
  ExportEvent* ev = ExportItems<ExportEvent>(c.measure->events);
  const int32_t count = CountEvents(c.measure->events);
  for (int32_t i = 0; i < count; ++i) {
    if ((ev[i].kind != 5 && ev[i].kind != 6) || ev[i].staff != st || ev[i].written) continue;
    if (ev[i].position > end) break;
    if (OctaveShiftStop(ev[i]) && ev[i].position > start) continue;
    MoveCursor(pos, ev[i].position);
    *pos = WriteChord(c, i, *pos, -1);
  }
}

// Clef and time changes take effect where the cursor stands, so it is moved to t first.
// WriteAttributes marks the clefs it takes, so the same change is not written again.
void WriteMidGroupAttributes(const Contexte& c, int16_t st, int32_t t, int32_t* pos) {
  ExportEvent* ev = ExportItems<ExportEvent>(c.measure->events);
  const int32_t count = CountEvents(c.measure->events);
  for (int32_t i = 0; i < count; ++i)
    if (IsRunEvent(ev[i]) && ev[i].staff == st && !ev[i].written && ev[i].position == t) {
      MoveCursor(pos, t);
      WriteAttributes(c.score, *c.part, *c.measure, i, *c.state, false);
    }
}

// A beamed group from b0: its notes in time order with their gap rests, grace notes,
// directions and mid-group attributes.
void WriteBeamGroup(const Contexte& c, int32_t b0, int16_t st, int32_t* pos) {
  ExportEvent* ev = ExportItems<ExportEvent>(c.measure->events);
  const int32_t count = CountEvents(c.measure->events);
  const int32_t g = ev[b0].beamId;
  const int16_t v = ev[b0].voice;
  // The end of the last thing written in the group; -1 until the first note is out.
  int64_t t = -1;
  for (;;) {
    int32_t x = -1;
    for (int32_t i = 0; i < count; ++i) {
      if (ev[i].kind != 1 || ev[i].written || ev[i].beam == 0 || ev[i].beamId != g) continue;
      if (x < 0 || ev[i].position < ev[x].position) x = i;
    }
    // Runs before the return below, so that a clef change at the end of the last note is written
    // as well.
    if (t >= 0) WriteMidGroupAttributes(c, st, static_cast<int32_t>(t), pos);
    if (x < 0) return;
    if (t >= 0 && ev[x].position > t) {
      // Fills the gap before the next note with rests that begin at t and end no later than that
      // note: first those on the note's staff, then those on any staff. They take the voice of the
      // group, so that the voice has no hole under the beam.
      for (int pass = 0; pass < 2; ++pass)
        for (bool found = true; found;) {
          found = false;
          for (int32_t i = 0; i < count; ++i) {
            const ExportEvent& r = ev[i];
            if (r.kind != 2 || r.written || r.position != t || r.position + r.duration > ev[x].position) continue;
            if (pass == 0 && r.staff != ev[x].staff) continue;
            *pos = WriteChord(c, i, *pos, v);
            t += r.duration;
            found = true;
            break;
          }
        }
    }
    if (!ev[x].grace) {
      int32_t first = x;
      // Steps back over the grace notes that stand directly before the note at the same position
      // and staff. They must come first in the file, as MusicXML attaches grace notes to the note
      // that follows.
      while (first > 0 && ev[first - 1].position == ev[x].position && ev[first - 1].staff == ev[x].staff &&
             ev[first - 1].kind == 1 && ev[first - 1].grace)
        --first;
      for (int32_t i = first; i < x; ++i)
        if (!ev[i].written) *pos = WriteChord(c, i, *pos, -1);
    }
    WritePending(c, st, ev[x].position, static_cast<int64_t>(ev[x].position) + ev[x].duration, pos);
    *pos = WriteChord(c, x, *pos, v);
    t = static_cast<int64_t>(ev[x].position) + ev[x].duration;
  }
}

void WriteMultipleRestNote(int32_t length) {
  OutOpen("<note>");
  OutLine("<rest/>");
  OutLineF("<duration>%ld</duration>", static_cast<long>(length / 6));
  OutLine("<voice>1</voice>");
  OutClose("</note>");
}

// Writes the parts one after the other. Within a measure the order is: layout, left barline,
// attributes, the events staff by staff, right barline. The models are changed on the way: written
// flags, voices, beam roles and some rest lengths.
void WriteParts(ExportScore* s) {
  const int32_t np = CountParts(s->parts);
  for (int32_t p = 0; p < np; ++p) {
    ExportPart& part = ExportItems<ExportPart>(s->parts)[p];
    OutOpenF("<part id=\"P%d\">", p + 1);
    EtatPartie st;
    st.clefs.assign(static_cast<size_t>(std::max<int16_t>(part.staffCount, 1)), ExportClef{});
    // Ties and unfinished words end with their part. The slur slots are not cleared here, but once
    // in WriteMeasure before the first part.
    std::memset(gW.tieSlots, 0, sizeof gW.tieSlots);
    std::memset(gW.syllableOpen, 0, sizeof gW.syllableOpen);
    int32_t expected = 1;
    const int32_t nm = CountMeasures(part.measures);
    for (int32_t S = 0; S < nm; ++S) {
      ExportMeasure& m = ExportItems<ExportMeasure>(part.measures)[S];
      // Measures outside the exported pages or past the limit are skipped without using up a
      // number.
      if (m.pageIndex < s->firstPage || m.pageIndex > s->lastPage || S >= s->measureLimit) continue;
      std::memset(gW.beamSlots, 0, sizeof gW.beamSlots);
      ExportEvent* ev = ExportItems<ExportEvent>(m.events);
      const int32_t count = CountEvents(m.events);
      // The flags may be left from an earlier export of the same model; without this the measure
      // would come out empty.
      for (int32_t i = 0; i < count; ++i) ev[i].written = 0;
      OutLineF("<!--==========================[%ld,%ld]=============================-->", static_cast<long>(p + 1),
               static_cast<long>(S + 1));
      int32_t number = m.number;
      // Numbers never go down or repeat: 1, 2, 0, 4 becomes 1, 2, 3, 4. A number that jumps ahead
      // is kept.
      if (number <= 0 || number < expected) number = expected;
      const double space = m.lineSpacing != 0 ? m.lineSpacing : 6.0;
      if (m.staffLayoutKnown && m.width > 0)
        OutOpenF("<measure number=\"%ld\" width=\"%ld\">", static_cast<long>(number), static_cast<long>(m.width * 10.0 / space));
      else
        OutOpenF("<measure number=\"%ld\">", static_cast<long>(number));
      // The first measure written in the whole document, not in each part, sets a starting tempo
      // from the score's factor.
      if (!gW.firstTempo) {
        OutLineF("<sound tempo=\"%hd\" />", static_cast<short>(s->tempoFactor * 80));
        gW.firstTempo = true;
      }
      if (m.pageStart || m.systemStart) {
        if (S == 0) {
          if (s->reservedPages != 0) OutOpenF("<print new-page=\"yes\" blank-page=\"%d\">", s->reservedPages);
          else OutOpen("<print new-page=\"yes\">");
        } else if (!m.pageStart) {
          OutOpen(m.systemStart ? "<print new-system=\"yes\">" : "<print>");
        } else {
          OutOpen(m.pageIndex < s->reservedPages ? "<print>" : "<print new-page=\"yes\">");
        }
        if (m.systemLayout) {
          OutOpen("<system-layout>");
          if (m.systemStart) {
            // Finds the last measure of the system, the one before the next system start, because
            // its right edge gives the right margin of the system.
            int32_t last = S;
            while (last + 1 < nm && !ExportItems<ExportMeasure>(part.measures)[last + 1].systemStart) ++last;
            const ExportMeasure& lm = ExportItems<ExportMeasure>(part.measures)[last];
            const double pageWidth = CountPages(s->pages) > 0 ? ExportItems<ExportPage>(s->pages)[0].width : 0;
            // The space between the system's right edge and the page margin, never below zero.
            // Without pages the width is 0, and the margin is therefore 0 too.
            double right = std::trunc(pageWidth - s->margins[1] - lm.staffRect.right);
            if (right < 0) right = 0;
            OutOpen("<system-margins>");
            OutLineF("<left-margin>%.3f</left-margin>", Tenths(m.staffRect.left - s->margins[0]));
            OutLineF("<right-margin>%.3f</right-margin>", Tenths(right));
            OutClose("</system-margins>");
          }
          // At the top of a page the distance counts from the top margin; elsewhere it counts from
          // the system before.
          if (m.pageStart || S == 0)
            OutLineF("<top-system-distance>%.3f</top-system-distance>", Tenths(m.staffRect.top - s->margins[2]));
          else
            OutLineF("<system-distance>%.3f</system-distance>", Tenths(m.systemDistance));
          OutClose("</system-layout>");
        }
        if (m.staffLayoutKnown && m.staffDistance[0] != 0) {
          OutOpenF("<staff-layout number=\"%ld\">", 1L);
          OutLineF("<staff-distance>%.3f</staff-distance>", Tenths(m.staffDistance[0]));
          OutClose("</staff-layout>");
        }
        if (m.staffLayoutKnown && part.staffCount > 1 && m.staffDistance[1] != 0) {
          OutOpenF("<staff-layout number=\"%ld\">", 2L);
          OutLineF("<staff-distance>%.3f</staff-distance>", Tenths(m.staffDistance[1]));
          OutClose("</staff-layout>");
        }
        OutClose("</print>");
      }
      WriteBarline(true, m.leftBarline, m.startEnding, m.repeatCount);
      // The clefs and times at the head of the list go out here, and the loops below begin after
      // them.
      const int32_t first = WriteAttributes(s, part, m, 0, st, true);
      Contexte c{s, &part, &m, &st};
      // Staff order.
      std::vector<int16_t> order;
      for (int32_t i = first; i < count; ++i)
        if ((ev[i].kind == 1 || ev[i].kind == 2) && std::find(order.begin(), order.end(), ev[i].staff) == order.end() &&
            static_cast<int32_t>(order.size()) < part.staffCount)
          order.push_back(ev[i].staff);
      // The staves are written in the order in which their first note or rest appears, but only if
      // each staff has one. With two staves and a first note on staff 1 the order is 1, 0; if one
      // staff is empty it is 0, 1.
      std::vector<int16_t> slots;
      for (int16_t i = 0; i < part.staffCount; ++i)
        slots.push_back(static_cast<int32_t>(order.size()) == part.staffCount ? order[static_cast<size_t>(i)] : i);
      // Whole-measure rests shortened to the content.
      int64_t end = 0;
      for (int32_t i = 0; i < count; ++i) {
        const bool wholeRest = ev[i].kind == 2 && ev[i].position == 0 && ev[i].duration == kRondeEcriture;
        if (ev[i].kind == 1 || (ev[i].kind == 2 && !wholeRest))
          end = std::max<int64_t>(end, static_cast<int64_t>(ev[i].position) + ev[i].duration);
      }
      // In a measure whose notes end at 120960, a rest stored as a whole note would run past the
      // end, so its length becomes 120960 and its note value shrinks in proportion. A measure with
      // nothing but whole rests has an end of 0 and stays as it is.
      if (end >= 1 && end <= kRondeEcriture - 1)
        for (int32_t i = 0; i < count; ++i)
          if (ev[i].kind == 2 && ev[i].position == 0 && ev[i].duration == kRondeEcriture) {
            ev[i].duration = static_cast<int32_t>(end);
            ev[i].noteValue = static_cast<int32_t>(std::llround(static_cast<double>(ev[i].noteValue) * end / kRondeEcriture));
          }
      int32_t pos = 0;
      // The cursor carries over from one staff to the next, so the first event of a new staff
      // writes the backup to its position.
      for (int16_t stf : slots) {
        for (int32_t i = first; i < count; ++i) {
          ExportEvent& e = ev[i];
          if (e.staff != stf || e.written) continue;
          if (IsRunEvent(e)) {
            MoveCursor(&pos, e.position);
            const int32_t next = WriteAttributes(s, part, m, i, st, false);
            pos = e.position;
            // The loop adds one, so this goes on at the first event after the run.
            i = next - 1;
          } else if (e.kind == 1 && e.beam != 0) {
            // The whole group goes out at its first note; the loop later passes over its members
            // because they are marked written.
            WriteBeamGroup(c, i, stf, &pos);
          } else if (e.kind == 3 || e.kind == 4) {
            e.written = 1;
          } else {
            WritePending(c, stf, e.position, static_cast<int64_t>(e.position) + e.duration, &pos);
            // The event may itself be a direction or chord symbol that WritePending has just
            // written, hence the second look at the flag.
            if (!e.written) pos = WriteChord(c, i, pos, -1);
          }
        }
      }
      if (m.multipleRest != 0 && m.length != 0) WriteMultipleRestNote(m.length);
      WriteBarline(false, m.rightBarline, m.endEnding, m.repeatCount);
      OutClose("</measure>");
      expected = number + 1;
      // A multiple rest is stored as one measure but written as many: a rest of 4 at number 10
      // adds the measures 11, 12 and 13, and the next stored measure then expects 14.
      for (int32_t r = 1; r < m.multipleRest; ++r) {
        OutOpenF("<measure number=\"%ld\">", static_cast<long>(number + r));
        if (r == m.multipleRest - 1) WriteBarline(false, m.rightBarline, m.endEnding, m.repeatCount);
        if (m.length != 0) WriteMultipleRestNote(m.length);
        OutClose("</measure>");
        expected = number + r + 1;
      }
    }
    OutClose("</part>");
  }
}

}  // namespace ecriturexml

// Writes the complete document, not one measure. Returns 1 with the text in out, or 0 with an
// empty handle after a failure; a null score or handle gives 0 and touches nothing. The path and
// the unnamed numbers have no effect.
int32_t WriteMeasure(ExportScore* score, const char* path, const char* application, Handle out, int32_t, bool imagesAsFiles,
                     const char* imagesFolder, int32_t, int32_t) {
  using namespace ecriturexml;
  if (score == nullptr || out == nullptr) {
    (void)path;
    return 0;
  }
  // Changes the locale of this thread only. A return added between here and the line that restores
  // it would leave the thread in the C locale.
  locale_t before = uselocale(LocaleC());
  // The state is cleared before the handle is set, and the handle is emptied to match a used
  // length of 0.
  gW = EtatEcriture{};
  gW.out = out;
  IxelSetHandleSize(out, 0);
  gW.k = score->scale != 0 ? score->scale : 1.0;
  // Must follow k, and both must be set before WriteHead, because Tenths divides by them. A score
  // without a staff space gets 10 mm for 40 tenths.
  gW.mm40 = score->staffSpace != 0 ? score->staffSpace * 4.0 * 25.4 / (gW.k * 72.0) : 10.0;
  gW.imagesAsFiles = imagesAsFiles;
  gW.imagesFolder = imagesFolder != nullptr ? imagesFolder : "";
  WriteHead(score, application != nullptr ? application : "");
  // The DTD wants the credits before the part list and the part list before the parts.
  WriteCredits(score);
  WritePictures(score);
  WritePageGraphics(score);
  std::memset(gW.slurSlots, 0, sizeof gW.slurSlots);
  WritePartList(score);
  WriteParts(score);
  // The root was opened with an indent that nothing has closed, so the depth is set back for its
  // closing tag.
  gW.depth = 0;
  OutLine("</score-partwise>");
  const bool ok = !gW.failed;
  // The handle was grown in large steps, so it is cut to the bytes used. On failure it is emptied,
  // so that no partial document is left.
  IxelSetHandleSize(out, ok ? gW.used : 0);
  uselocale(before);
  // The handle belongs to the caller and the pointer must not outlive the export; the format
  // buffer is released as well.
  gW.out = nullptr;
  gW.line = std::string();
  return ok ? 1 : 0;
}
