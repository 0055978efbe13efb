// The MusicXML writer's page-oriented export model, its builder from a score, and the
// writer that turns the model into text. Internal to formats/musicxml.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct PartitionRecord;
typedef PartitionRecord** PartitionHandle;
struct PorteeRecord;
typedef PorteeRecord** PorteeHandle;

// ---- The model. Lists are handles of fixed-size records (null counts 0); texts are UTF-16
// handles without terminator. Coordinates are points on the page, times ticks.

struct ExportRGB {
  uint16_t red, green, blue;
};

struct ExportFloatRect {
  float left, top, right, bottom;
};

// A style run of a page text: from the byte offset start of its UTF-16 text.
struct ExportTextRun {
  int16_t start;
  int32_t font;
  int16_t style, size;
};

// A text printed on a page: x is its left edge (its centre when centred, its right edge when
// right-justified), y its top, both from the page's top left.
struct ExportPageText {
  float x, y;
  int16_t font;
  uint8_t style;
  int16_t size;
  Handle text;
  ExportRGB colour;
  float rotation;
  int16_t justification;  // 0 left, 1 centre, -1 right
  Handle runs;
  int32_t valign;         // 0 top, 1 middle, 2 bottom, 3 baseline
  int32_t creditType;     // 1 title, 2 composer, 3 subtitle, 0 none
};

// A line or rectangle (kind 2) or a picture (kind 6) on a page.
struct ExportPageGraphic {
  int32_t source;
  uint8_t usable;
  int32_t kind;
  int32_t fill;  // 0 stroke, 1..3 fill
  int32_t flag;
  ExportFloatRect rect;  // a line runs from (left, top) to (right, bottom)
  float width;
  int32_t colour[3];  // all three -1: no colour
  int32_t image;
};

// A picture of a page as pixels: 3 bytes a pixel, rows top first (1 bit a pixel for bitmaps).
struct ExportImage {
  int32_t width, height;
  uint8_t bitmap;
  int32_t verticalOrder;  // positive: the rows are stored bottom first
  Handle existing;        // a picture already written elsewhere; only empty slots are written
  Handle pixels;
};

// Draws the image's pixels 1:1 at the current port's top left.
void DrawRGBImage(const ExportImage& image);

struct ExportPage {
  int32_t index;
  float width, height;
  Handle graphics;  // ExportPageGraphic
  int32_t graphicCount;
  Handle texts;  // ExportPageText
};

struct ExportPartGroup {
  int32_t symbol;   // 1 brace, 2 bracket, 4 line, 0 none
  int32_t barline;  // 1 through, 2 between the staves only, 0 none
  float symbolX;
  Handle name;
  int32_t nameFont;
  int16_t nameStyle;
  float nameSize;
  ExportRGB nameColour;
  Handle abbreviation;
  int32_t abbreviationFont;
  int16_t abbreviationStyle;
  float abbreviationSize;
  ExportRGB abbreviationColour;
  int32_t firstPart, lastPart;
  ExportRGB labelColour;
  float labelRotation;
};

struct ExportInstrument {
  int16_t channel;  // 1-based
  int32_t program;  // the instrument's sound number
  int16_t volume, pan, elevation;
  int16_t octaveChange, chromatic;
  int32_t transposition;
  Handle name;
  int16_t slot;
  Handle packedVoice;
  uint8_t muted;
};

struct ExportTuning {
  int16_t step, octave;
};

struct ExportPart {
  int32_t index;
  Handle name;
  int32_t nameFont;
  int16_t nameStyle;
  float nameSize;
  ExportRGB nameColour;
  float nameRotation;
  Handle abbreviation;
  int32_t abbreviationFont;
  int16_t abbreviationStyle;
  float abbreviationSize;
  ExportRGB abbreviationColour;
  float abbreviationRotation;
  Handle measures;
  int16_t staffCount;
  uint8_t tablature;
  ExportTuning tuning[24];
  int16_t lineCount;
  Handle instruments;
  int16_t firstStaff;
  uint8_t excluded;
  int16_t ambitusLow, ambitusHigh;
  int32_t figuredBass;
  int16_t figuredBassSettings[4];
};

struct ExportKeyStep {
  int32_t accidental;
  int16_t cents;
};

struct ExportEnding {
  int32_t kind;     // start 1; end 2 stop, 3 discontinue
  int32_t measure;  // where the ending began
  int32_t numbers;  // bit n-1 for ending n
};

struct ExportMeasure {
  int32_t number;
  uint8_t staffLayoutKnown;
  float width;
  int32_t length;
  int32_t length2;
  int32_t pageIndex;
  ExportFloatRect staffRect;
  float lineSpacing;
  Handle events;
  int32_t keyPresent;
  int16_t sharps, flats, naturals;
  uint32_t mode;  // 0 major or none, 1 minor, 2 dorian ... 8 locrian, 9 non-traditional
  ExportKeyStep keySteps[7];
  int32_t leftBarline;   // 6 forward repeat, 5 another start barline
  int16_t repeatCount;   // times - 1
  ExportEnding startEnding, endEnding;
  int32_t rightBarline;  // 1 regular, 2 dashed, 3 light-light, 4 heavy, 7 light-heavy, 8 backward repeat
  uint8_t pageStart, systemStart, systemLayout;
  int16_t multipleRest;
  int32_t measureRepeat;
  uint8_t slash[4];
  float staffDistance[2];
  float systemDistance;
};

struct ExportClef {
  int32_t sign;  // 0 none, 1 G, 2 F, 3 C, 4 percussion, 5 tablature
  int8_t line;   // lines above the kind's standard line
  int8_t octave;
  int8_t third;
};

// A parsed chord symbol.
struct ExportChordDegree {
  int16_t degree;
  int32_t type;  // 0 add, 1 alter, 2 subtract
  int16_t alter;
};
struct ExportChordRecord {
  char name[64];
  char suffix[64];
  uint8_t latinName;
  int16_t root;  // 0 C .. 6 B; 99 "N.C."
  int16_t rootAlter;
  int32_t kind;  // the chord dictionary's identifier; 33 "N.C."
  ExportChordDegree degrees[8];
  int16_t bass, bassAlter;
  int16_t font, style, size;
  int32_t frame;  // chord diagram index, -1 none
};

// The grid of a chord diagram, as a harmony's frame gives it.
struct ExportFrameNote {
  int8_t string;  // counted from the highest, 1 first
  int8_t fret;    // 0 an open string
  char finger;    // 0 none
  int8_t barre;   // 1 starts a barre, 2 ends one
};

struct ExportFrame {
  int16_t strings, frets, firstFret;
  int16_t count;  // 0: no frame
  ExportFrameNote notes[24];
};

struct ExportEvent {
  int32_t index;
  int32_t kind;  // 1 note, 2 rest, 3 clef, 4 time signature, 5 direction, 6 chord symbol
  float x, y, pageX, pageY, pageXEnd;
  int32_t notehead;
  int16_t voice;  // voice - 1
  int16_t staff;  // within the part
  uint8_t chord;  // sounds with the next note
  int32_t noteValue;
  int16_t dots;
  int32_t tupletPosition;
  int16_t actualNotes, normalNotes;
  uint8_t tupletShowNumber, tupletBracket, tupletThird;
  int32_t duration, duration2, position, absoluteStart;
  // Note.
  int16_t step;  // diatonic steps down from the bottom line; -9999 on a tablature
  int32_t chordId;
  uint8_t hasStem, stemDown;
  float stemLength;
  uint8_t grace, cue;
  int32_t accidental;  // shown: 1 sharp, 3 flat, 4 double sharp, 5 double flat, 0 natural, -1 none
  uint8_t accidentalHidden;
  float accidentalX, accidentalY;
  uint8_t editorial;
  int16_t alteration;
  int32_t beam;  // 1 begins, 2 continues, 3 ends
  int32_t beamId;
  Handle lyrics, slurs, marks;
  uint8_t tremolo, tremolo1, tremolo2;
  Handle symbolTexts;
  int16_t instrument;
  int8_t octaveShift;  // octaves the staff's octave lines add to the written pitch
  // Rest.
  int16_t displayStep;
  uint8_t hiddenRest;
  // Clef.
  ExportClef clef;
  // Time signature.
  uint8_t timeSymbol;
  int16_t beats, beatType, beats2, beatType2;
  // Direction.
  int32_t code;
  Handle text;
  float spread;
  float beatUnit;
  float textX;
  float beatNoteValue;
  int32_t font;
  int16_t style, size;
  // Chord symbol.
  ExportChordRecord chordSymbol;
  ExportFrame frame;
  int32_t tickOffset;
  uint8_t arpeggio, arpeggioDown, arpeggioKnown;
  uint8_t letRing;  // an open tie on the note's last piece
  uint8_t noPrintLyric, parentheses, beamRepeater;
  // Writer state.
  uint8_t written;
};

struct ExportMark {
  int32_t kind;
  ExportFloatRect rect;
  int32_t value;
  int32_t second;
  int32_t font;
  int16_t style, size;
  ExportRGB colour;
  char text[128];
};

struct ExportSlur {
  uint32_t id;
  uint8_t above;
  uint8_t start;  // 1 start, 0 stop
  uint8_t over;
  int32_t owner;
  uint8_t tie;  // 1 tie, 0 slur
};

struct ExportSyllable {
  float y;
  int32_t font;
  int16_t style;
  float size;
  uint16_t colour[3];
  Handle text;
  int16_t hyphens, extenders;
};

struct ExportLyric {
  int16_t verse;
  int32_t justification;  // 0 left, 1 center, 2 right
  ExportSyllable* syllable;
};

struct ExportSymbolText {
  float x, y;
  char text[200];
  int32_t value;
};

struct ExportVoiceSlot {
  int32_t part;
  int16_t staff, key, voice;
};

struct ExportScore {
  int16_t documentType;
  uint32_t titleFont;
  int16_t titleStyle, titleSize;
  Handle title;
  uint32_t composerFont;
  int16_t composerStyle, composerSize;
  Handle composer;
  uint32_t lyricistFont;
  int16_t lyricistStyle, lyricistSize;
  Handle lyricist;
  float staffSpace;
  Handle pages, images, parts, groups;
  float margins[4];  // left, right, top, bottom
  int32_t reservedPages;
  float tempoFactor;
  float scale;
  int32_t firstPage, lastPage, pageCount, measureLimit;
  float appearance[14];
  uint8_t rightToLeft, ancientRest, allOctaves, ancientNatural;
  Handle playedMeasures;
  uint8_t figuredBassAbove;
};

// List helpers: element count (0 for null), the records, one record appended (false when
// memory is short; the list is made on the first append).
int32_t ExportListCount(Handle list, int32_t recordSize);
template <class T>
inline int32_t ExportCount(Handle list) {
  return ExportListCount(list, static_cast<int32_t>(sizeof(T)));
}
template <class T>
inline T* ExportItems(Handle list) {
  return list == nullptr ? nullptr : reinterpret_cast<T*>(*list);
}
bool ExportAppendRecord(Handle* list, const void* record, int32_t recordSize);
template <class T>
inline bool ExportAppend(Handle* list, const T& record) {
  return ExportAppendRecord(list, &record, static_cast<int32_t>(sizeof(T)));
}

int32_t CountPages(Handle list);
int32_t CountParts(Handle list);
int32_t CountPartGroups(Handle list);
int32_t CountMeasures(Handle list);
int32_t CountEvents(Handle list);
int32_t CountMarks(Handle list);
int32_t CountSlurs(Handle list);
int32_t CountLyrics(Handle list);
int32_t CountInstruments(Handle list);
int32_t CountPageTexts(Handle list);
int32_t CountSyllables(Handle list);
int32_t CountTextRuns(const ExportPageText* text);
// The font family's name in buffer (256 bytes; empty for font 0 or an unknown one); buffer.
char* ExportFontName(const ExportScore* score, int32_t font, char* buffer, int16_t style);
// The model's progress, assertion and file-error reports, which the export leaves silent, and
// its always-true answer.
void ExportProgress();
void ExportAssert(const char* file, int32_t line, const char* format, ...) __attribute__((format(printf, 3, 4)));
void ExportFileError(const char* source);
bool ExportReturnTrue();
bool HasTupletMark(const ExportEvent* event);
bool HasSlurs(const ExportEvent* event);
// The systems that start on page p: the first part's measures there that begin a system.
int16_t GetSystemsOnPage(const ExportScore* root, int32_t page);
// The frame of entry index of the loaded chord list, five frets shown; a zeroed frame (no dot)
// outside the list.
ExportFrame GetChordFrame(const ExportScore* root, int32_t index);
// The measure's index in the list (number - first exported measure), -1 outside.
int32_t GetExportMeasureIndex(int32_t measureNumber, Handle measures);

// A UTF-16 handle of a UTF-8 text (null for null); tag 'aslf'.
Handle ExportUtf16(const char* utf8);
// The model and everything it holds.
void DisposeExportScore(ExportScore* score);
void DisposeExportEvent(ExportEvent* event);

// Globals of the bridge between the score and the model.
extern float ExportScale;
extern int16_t PremiereMesureExport;
extern int32_t CompteurGroupeNotes;
extern int32_t CompteurLigatures;
extern int32_t LigatureOuverte[2];
extern Handle TableVoixExport;

// Voice (1..6) of a (part, staff, voice key): a new one while fewer than six are taken, else
// the best match among the first six.
int16_t GetExportVoice(int32_t part, int16_t staff, int16_t key);
// Inserts the event in score measure m of the part, after the events at its position and
// before the first later one; the stored record, or null when m is outside the part.
ExportEvent* InsertExportEvent(ExportPart* part, int32_t m, ExportEvent* event, int16_t n);
void AddExportMark(ExportEvent* event, int32_t kind, const int32_t rect[4], int32_t value, int32_t second);

// ---- Text helpers.
// Owned pointer blocks: the text is given up, the result returned.
char* StrReplaceAll(char* text, const char* find, const char* replacement);
char* XmlEscapeText(char* text);
// A new escaped UTF-8 pointer block of the UTF-16 handle ("" for null); IxelDisposePtr frees it.
char* XmlEscapeUtf16Handle(Handle h);
// The escaped form of a UTF-8 text as a string.
std::string XmlEscapeString(const char* text);
void AppendToUtf16Handle(Handle h, const char* s);
bool GetTabStringFret(const ExportEvent* event, int32_t* string, int32_t* fret);

// ---- The builder.
ExportScore* BuildExportScore(DocumentPartition* doc);
// The staff's lines (top and bottom line, the system's left and right edges) in the system
// that holds the measure, in points from the paper's top left; the edges of a neighbouring
// system and no height when no system holds it; all zero off the layout.
ExportFloatRect GetExportStaffRect(PartitionHandle score, int16_t staffIndex, int32_t measure, const Rect& paper);
// A value in points rounded to the nearest whole, halves away from zero.
inline int16_t ArrondiExport(double v) {
  return static_cast<int16_t>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}
// What page p prints besides its systems: the document's title texts where the layout put
// them, and its running header and footer.
void AddPageItems(DocumentPartition* doc, PartitionHandle score, int32_t p, int32_t pages, const Rect& paper,
                  ExportPage* page);
// The page objects of page p: its pictures, frames and lines.
void AddPageObjects(PartitionHandle score, int32_t p, ExportScore* root, ExportPage* page);

// ---- The writer.
// The MusicXML text of the model into out (its content replaced); 1 written, 0 failed.
int32_t WriteMeasure(ExportScore* score, const char* path, const char* application, Handle out, int32_t version,
                     bool imagesAsFiles, const char* imagesFolder, int32_t layout, int32_t singlePart);
// The Base64 text of the bytes as the writer writes it.
std::string ExportBase64(const uint8_t* bytes, int32_t length);
// The played-measures list of a play-order text.
std::string PlayedMeasuresList(const char* text);
// step (0 C .. 6 B) and octave (one above MusicXML's) of a position on a staff with the clef.
void PitchFromPosition(const ExportClef* clef, int16_t position, int32_t* step, int32_t* octave, int32_t octaveOffset);
// The position of a diatonic number (7 per octave, C of octave 0 is 0) under the clef.
int16_t PositionFromDiatonic(const ExportClef* clef, int32_t diatonic);
// The position (under no clef) and sharp alteration of a chromatic pitch (C of octave 5 = 60).
void PositionFromPitch(int32_t chromatic, int16_t* position, int16_t* alteration);
const char* NoteTypeName(int32_t value);
const char* AccidentalName(int32_t code);
// The font attributes of a text element (valid until the next call).
const char* FontAttributes(const ExportScore* score, int32_t font, int16_t style, float size, const ExportRGB* colour,
                           float rotation);
// A packed copy of the bytes ("zip", "rle1", "unpacked"); null for another name or a failure.
Ptr PackBlock(const void* bytes, int32_t length, const char* packing, int32_t* outLength);

// ---- Chord names.
// The records of a chord name appended to records (made when null; one record, two or more
// for a polychord); the handle given when the text is no chord name.
Handle ParseChordName(const char* text, Handle records);
int32_t CountChordRecords(Handle records);
// The alteration of every degree 1..13 of the record's chord in semitones (index = degree;
// -9 absent): the dictionary kind's degrees, then the record's added, altered and removed ones.
void ChordDegreeTable(const ExportChordRecord* record, int16_t out[14]);
void DisposeChordRecords(Handle records);
int32_t DynamicCode(const char* text);
