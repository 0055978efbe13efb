// Not for use outside formats/musicxml/: the state that the phases of one import share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <strings.h>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

#include "engine/score/EvenementRecord.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/ValeursAccords.h"
#include "toolkit/core/IxelTypes.h"

struct XMLTree;
struct BlocLiaison;
struct MarqueRecord;
struct TextStyleRecord;
struct XMLNode;
struct ZipLecture;

// The named entry (exact case) of an archive open for reading in a new 'mxla' handle, as
// ZipReadEntry reads it.
Handle XMLZipReadOpenEntry(ZipLecture* archive, const char* entryName);

// Most staves of one part, voices of one staff.
constexpr int32_t kMaxPorteesPartie = 64;
constexpr int32_t kMaxVoix = 16;

inline bool EgalXML(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }
inline bool EgalCasseXML(const char* a, const char* b) { return a != nullptr && b != nullptr && strcasecmp(a, b) == 0; }
inline int32_t BorneXML(int64_t v, int32_t lo, int32_t hi) { return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi)); }
// The integer text of the first child of that name.
int32_t TexteEntierEnfant(XMLNode* n, const char* nom);

// The first grandchild `name` of a child `middle` of a child `attributes` of the measure: what
// "attributes/middle/@name" selects from a measure, where MusicXML puts it (null: none).
XMLNode* XMLMeasureAttribute(XMLNode* measure, const char* middle, const char* name);

// Most bars an import makes.
constexpr int32_t kMaxMesuresImport = 7999;

struct BarNumberRecord {
  char number[20];
  uint8_t implicit;
  uint8_t unused;
  int32_t ordinal;
  int32_t startTick;
  int32_t length;
  int32_t timeSigLength;
  int16_t beatType;
  uint8_t unused2[8];
  int16_t multipleRest;
};

// The record as the score keeps it (collection items 'bnum'), 50 bytes.
#pragma pack(push, 1)
struct BarNumberStored {
  char number[20];
  uint8_t implicit;
  uint8_t unused;
  int32_t ordinal, startTick, length, timeSigLength;
  int16_t beatType;
  uint8_t unused2[8];
  int16_t multipleRest;
};
#pragma pack(pop)
static_assert(sizeof(BarNumberStored) == 50);

struct XMLStaffMapEntry {
  int32_t part;
  int32_t index;  // MusicXML staff - 1
  int32_t voice;  // MusicXML voice - 1
  int32_t instrument;
  PorteeHandle staff;
};

// What the parts phase reads of a measure, gathered by the parse as the measure's elements
// close: its first `attributes/staves` and `attributes/measure-style/multiple-rest`, and the
// staves and voices of the notes that "@note" selects from it.
struct ResumeMesureXML {
  uint32_t index = 0;  // the measure's element
  int32_t staves = 0;        // the text's number, when read
  int32_t multipleRest = 0;
  bool stavesLu = false, multipleRestLu = false;
  int32_t plusHautePortee = 1;               // the highest `staff` of its notes, at least 1
  uint8_t voix[kMaxPorteesPartie / 2] = {};  // each staff's highest voice less 1, 4 bits a staff
};

struct XMLEventRecord {
  int32_t kind;  // 0 direction, 1 attributes, 2 harmony, 3 figured-bass, 4 print, 5 sound, 6 barline, 7 grouping
  int32_t part;
  int32_t measure;
  int32_t position;
  int32_t divisions;
  XMLNode* element;
};

// The figures of one `figured-bass` element, for the figured-bass reader.
struct XMLFiguredBassRecord {
  int32_t part, staff, voice;
  int32_t time;     // absolute tick
  char text[256];   // one line per figure
  int32_t fontSize;
  uint8_t above;
};

// An element of a span (tie, slur, beam, wedge, octave shift) or a grace note, kept until it
// can be closed.
enum : int32_t {
  kListeLiaisons = 0,
  kListeCoulees = 1,
  kListeLigatures = 2,
  kListeSoufflets = 3,
  kListeAppogiatures = 4,
  kListeOctaves = 5,
  kNbListesEnAttente = 6,
};
// A copy of src cut to fit size bytes with its terminating zero (no formatting: called for
// every pending span).
inline void XMLCopieNom(char* dst, size_t size, const char* src) {
  if (size == 0) return;
  const size_t n = src != nullptr ? strnlen(src, size - 1) : 0;
  if (n > 0) std::memcpy(dst, src, n);
  dst[n] = 0;
}

struct XMLPendingRecord {
  char name[256];
  EvenementRecord event;
  int32_t divisions;
  int32_t tick;
  PorteeHandle staff;
  int16_t kind;  // 0 start, 1 continue, 2 stop; 3, 4, 5 in the grace-note list
  XMLNode* element;
  int32_t index;  // the event's index when pushed (-1: not known); later inserts may move it
};

// A lyric of an imported note, for the lyrics reader: its values read when its note is, so
// that its part's elements can go before the lyrics are placed.
enum : uint8_t { kSyllabeAutre, kSyllabeBegin, kSyllabeMiddle, kSyllabeEnd };
struct XMLLyricRequest {
  PorteeHandle staff;
  int32_t tick;
  float y;       // default-y, XML_NO_FLOAT when not given
  int32_t num;   // number, XML_NO_INT when not given
  uint32_t texte;  // the text's offset in the import's lyric texts
  uint16_t longueur;
  uint8_t syllabique;
  int8_t justification;  // -1 right, 0 left, 1 center, 2 not given
  bool avecTexte, finLigne, finParagraphe;
  // The lyric element, kept only for the first syllable of its staff with a text (its format
  // gives the staff's lyric style).
  XMLNode* lyric;
};

// ---- The layout model of the import (millimetres; 1e20 or more unset) ----
constexpr float kNonDefiniXML = 1e20f;
constexpr int32_t kPageSansNumero = 0x7FFFFFFF;

struct MargesXML {
  float left = 0, top = 0, right = 0, bottom = 0;
};

struct EcartPorteeXMLRecord {
  int32_t part = 0;
  int32_t staff = 1;  // from 1
  float rect[4] = {};
  float adjusted[4] = {};
  float distance = kNonDefiniXML;
};

struct SystemeXMLRecord {
  int32_t firstMeasure = 0;
  int32_t lastMeasure = 0;
  float left = 0, top = 0, right = 0, bottom = 0;
  MargesXML margins;
  float systemDistance = 0;
  float topSystemDistance = 0;
  std::vector<EcartPorteeXMLRecord> staves;
  bool hasStaves = false;
};

struct PageXMLRecord {
  int32_t number = kPageSansNumero;
  float pageLeft = 0, pageTop = 0, pageRight = 0, pageBottom = 0;
  float contentLeft = 0, contentTop = 0, contentRight = 0, contentBottom = 0;
  MargesXML evenMargins, oddMargins;
  float further[2] = {};
  std::vector<SystemeXMLRecord> systems;
  bool hasSystems = false;
};

struct PoliceXML {
  uint16_t font = 20, style = 128;
  int16_t size = 8;
};

// The appearance values of `defaults` (tenths; 0 not given) and the program's flags.
struct ApparenceXML {
  float stem = 0, staff = 0, lightBarline = 0, heavyBarline = 0, leger = 0, enclosure = 0, beam = 0, grace = 0;
  uint8_t rightToLeft = 0, allOctaves = 0, ancientRest = 0, ancientNatural = 0;
};

struct ModeleMiseEnPageXML {
  float layoutTenthsScale = 0.1f;
  std::vector<PageXMLRecord> pages;
  PageXMLRecord pageDefaut;
  SystemeXMLRecord systemeDefaut;
  int32_t page = 0, systeme = 0;  // the current ones
  // The highest first measure of any system, and the one system that starts there (page -1:
  // not known).
  int32_t premiereMax = INT32_MIN, pageMax = -1, systemeMax = -1;
  std::vector<float> largeurs;    // per bar-number record
  std::vector<EcartPorteeXMLRecord> hauteurs;
  float ecartDefaut = 0;
  int32_t minMultipleRest = 0;
};

// One system of the file in score bars [first, end), with the file's width of each bar in
// millimetres (its measure's width shared by duration; all -1 when a measure gave none).
struct SystemeBarresXML {
  int32_t first = 0, end = 0;
  std::vector<float> widths;
  float left = 0, right = 0;  // the system's margins beyond its page's content (mm)
  float contentWidth = 0;     // its page's content width (mm)
};

struct ImportXML {
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  XMLTree* tree = nullptr;
  uint32_t flags = 0;  // importFlags
  std::vector<BarNumberRecord> barNumbers;
  std::vector<XMLStaffMapEntry> staffMap;
  std::vector<XMLEventRecord> events;
  std::vector<std::pair<int32_t, XMLNode*>> partNodes;  // part ordinal, its `part` element
  std::vector<ResumeMesureXML> resumesMesures;          // by the measures' element index
  // While parsing: the open notes' first `staff` and `voice` numbers, by their depth.
  struct NoteSuivie {
    uint32_t slot = 0;  // the note's slot in the tree
    bool staffLu = false, voiceLu = false;
    int32_t staff = 0, voice = 0;
  };
  std::vector<NoteSuivie> notesSuivies;
  std::vector<std::pair<int16_t, int32_t>> groupesOuverts;  // staff group, MusicXML number (-1 closed)
  std::vector<std::pair<std::string, int16_t>> instrumentIds;  // instrument id, its slot
  std::vector<XMLLyricRequest> lyricRequests;
  std::string lyricTexts;
  std::vector<PorteeHandle> lyricStyledStaves;  // staves whose first syllable with a text is read
  std::vector<XMLFiguredBassRecord> figuredBass;
  std::vector<XMLPendingRecord> pending[kNbListesEnAttente];
  size_t pendingPeak = 0;  // the longest any pending list has been
  // The score's staves before the import, and whether the import placed an arpeggio: the
  // arpeggios' spreading reads the staves' slots only when they may hold one.
  int16_t stavesBefore = 0;
  bool arpeggioPlaced = false;
  // The tempo marks placed so far: start tick and speed (ticks a minute), in placing order.
  std::vector<std::pair<int32_t, double>> tempoMarks;
  // The played dynamics' levels of each staff by their start, from its first `vus` dynamics
  // (the import only appends dynamics): a wedge's starting level without reading them all.
  // And the indexes of its dynamic marks by their start. Both are sorted by the start (the
  // marks of one start in their order): the dynamics mostly come in time order, appended.
  struct NiveauxNuancesXML {
    PorteeHandle staff = nullptr;
    int32_t vus = 0;
    std::vector<std::pair<int32_t, int32_t>> niveaux;  // start, level: one a start
    std::vector<std::pair<int32_t, int32_t>> marques;  // start, index
  };
  std::vector<NiveauxNuancesXML> niveauxNuances;
  // The chord-line blocks the import wrote on a staff that had none, by their first tick (they
  // never overlap): a symbol's bar entry without a search of every block of the staff. A staff
  // whose blocks change otherwise falls back to the search.
  struct EntreesAccordsXML {
    PorteeHandle staff = nullptr;
    bool sur = false;
    int16_t nbBlocs = 0;
    std::map<int32_t, int16_t> parDebut;  // first tick, block index
  };
  std::vector<EntreesAccordsXML> entreesAccords;
  float tenthsScale = 0.15f;  // millimetres per tenth
  ModeleMiseEnPageXML layout;
  ApparenceXML appearance;
  PoliceXML wordFont, lyricFont;
  bool lyricFontGiven = false;  // `defaults` named a lyric font
  int16_t reservedPages = 0;  // a blank-page of the first measure
  std::vector<SystemeBarresXML> systemBars;  // the file's systems, kept past the layout model
  // Marks whose file gives no vertical place, moved off the notes once the score is laid out:
  // found again by staff, kind and ticks (the list's order does not last the import).
  struct NuanceSansPlace {
    PorteeHandle staff;
    int32_t kind, debut, fin;
  };
  std::vector<NuanceSansPlace> nuancesSansPlace;
  // The chord symbols' texts read so far and the chord each names.
  std::unordered_map<std::string, PartieAccord> accordsLus;
};

// ---- Header: identification, defaults and appearance ----
void XMLResetLayoutState(ImportXML* im, bool withDocument);
void XMLResetAppearance(ImportXML* im);
void XMLReadDefaults(ImportXML* im);
void XMLReadPageLayout(ImportXML* im, XMLNode* node, PageXMLRecord* page);
void XMLReadMargins(ImportXML* im, XMLNode* node, MargesXML* margins);
void XMLReadIdentification(ImportXML* im);
void XMLApplyAppearance(ImportXML* im);
// A line width in tenths as the score keeps it, for a mean line spacing d.
int16_t XMLLineWidth(float tenths, float d);
int32_t XMLScaledSize(int32_t v, float d);

// A part's written range (`ambitus`) and a tablature part's `staff-tuning` lines.
struct AmbitusXML {
  bool valid = false;
  int32_t low = -1, high = -1;
};
AmbitusXML XMLReadAmbitus(XMLNode* ambitus);
struct AccordageXML {
  bool given = false;
  int32_t highest = 0;  // the largest line - 1
  int32_t pitch[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // by line - 1
};
AccordageXML XMLReadStaffTuning(XMLNode* details);
void XMLApplyStaffTuning(PorteeHandle staff, const AccordageXML& a);
// The text format of an element (font, size, style); the defaults for none.
void XMLReadTextFormat(XMLNode* element, PoliceXML* out);
// The whole text format of an element over a default style (null: font 20, size 8); the
// colour is changed only when the element gives a valid one, the rotation is 0 to 360.
struct FormatTexteXML {
  int16_t justify = 0, halign = 0, valign = 0;
  uint16_t font = 20;
  int16_t size = 8;
  uint16_t style = 128;
};
void XMLReadTextFormatEx(XMLNode* element, const PoliceXML* defaut, FormatTexteXML* out, RGBColor* color,
                         float* rotation);
struct FontInfo;
// The words' text format of an element read and its font chosen in the current port: the
// size (at least 1) comes back, the font's metrics go to `info`.
int16_t XMLChoisitFormatMots(const ImportXML* im, XMLNode* element, FormatTexteXML* f, float* rotation, FontInfo* info);
// "#AARRGGBB" or "#RRGGBB" (after the hash sign) into 16-bit components; false otherwise.
bool XMLParseColor(const char* text, RGBColor* out);
int32_t XMLExtendedAccidentalCode(const char* name);
// A mark's placement from "placement", "relative-x" and "relative-y".
void XMLReadMarkPlacement(const ImportXML* im, XMLNode* element, PorteeHandle staff, int32_t n, MarqueRecord* mark);
// 0 "below", 1 "above", -1 otherwise.
int32_t XMLPlacementCode(const XMLNode* element);

// A page text object of a credit as one of the document's title blocks: its text, style and
// alignment, and its offsets from the page's top margin and from its left margin, right edge
// or centre by its alignment (tenths of a millimetre); the horizontal offset is returned.
struct ObjetGraphiquePage;
struct TitreDocument;
float XMLTextObjectToTitle(DocumentPartition* doc, const ObjetGraphiquePage* object, TitreDocument* out);

// ---- The layout model ----
// The height in tenths of a staff of that many lines at that size (percent).
float XMLStaffHeightOf(int32_t lines, float size);
// The height (tenths) of MusicXML staff s (from 1) of part p; the later value wins.
void XMLSetStaffHeight(ImportXML* im, int32_t part, int32_t staff, float height);
// The staff's scale from the height of the MusicXML staff it stands for; 1 when unknown.
float XMLStaffScale(const ImportXML* im, PorteeHandle staff);
void SetLargeurMesureXML(ImportXML* im, int32_t index, float tenths);
void SetEcartPorteeDefautXML(ImportXML* im, float tenths);
void NouveauSystemeXML(ImportXML* im, int32_t measure);
void NouvellePageXML(ImportXML* im, int32_t measure, int32_t number);
// A `print` event at bar-number record k.
void XMLApplyPrint(ImportXML* im, const XMLEventRecord& ev);
void XMLStaffLayout(ImportXML* im, int32_t part, int32_t staff, XMLNode* element);
// Page n's size and margins (odd or even by its running number); any output may be null.
void XMLPageGeometry(const ImportXML* im, int32_t n, float* width, float* height, MargesXML* margins);
// A position of the page from its default-x and default-y, in millimetres from the top left.
void XMLPagePosition(const ImportXML* im, int32_t page, XMLNode* element, float* x, float* y);
// The layout model into the document's pages and the score's breaks.
void XMLPageSetup(ImportXML* im);
// Its steps: page numbers, content rectangles and system and staff places; the paper and
// content envelope of the pages (left, top, right, bottom in mm); the paper size and margins
// of the document.
void XMLFillPageStruct(ImportXML* im);
void XMLEnveloppePages(const ImportXML* im, float paper[4], float content[4]);
void XMLAppliqueFormatPage(ImportXML* im, const float paper[4], const float content[4]);
// The file's systems in score bars with their widths (`systemBars`), from the layout model.
void XMLCollectSystemBars(ImportXML* im);
// Each system of the file laid out as one line of the page view, as wide as the line: the
// bars' widths in the file's proportions (the layout's own when the file gives none); over-wide
// lines shrink until none is split. The widths are kept as set (no automatic widths after).
// A system's margins become its indents ('G', 'D') where they are wider than the program's own
// (the staves' names, the first system's indent).
void XMLFitSystemWidths(ImportXML* im);

// ---- The notes phase ----
// Every rest and note of every part onto its program staff, the part list's staff groups,
// then the closing passes.
void XMLAddNotesAndLyrics(ImportXML* im);
// The staff of the first staff-map entry of that part, staff index and voice index (and
// instrument slot, when 0 or more); null when none.
PorteeHandle XMLFindStaff(const ImportXML* im, int32_t part, int32_t staff, int32_t voice, int32_t instrument);
// 1 + the highest staff index of the part's entries (1 when it has none).
int32_t XMLPartStaffCount(const ImportXML* im, int32_t part);
void XMLFreeStaffMap(ImportXML* im);
// The record whose number is the text: the hint tried first, then all from the first; -1.
int32_t XMLFindMeasureIndex(const std::vector<BarNumberRecord>& barNumbers, int32_t hint, const char* number);
// The slot recorded for an instrument id; 0 when none.
int32_t XMLFindInstrumentId(const ImportXML* im, const char* id);
// The smallest multiple rest of the file so far (0 until one is met) takes the count.
void XMLNoteMultipleRest(ImportXML* im, int32_t count);
void XMLFreeInstrumentIds(ImportXML* im);
// The skeleton phase: frames, bars, measure-level events, credits, page setup and pictures;
// false when the user stops it.
bool ProcessFiguredBass(ImportXML* im);
// The tuplet ratio byte of `tstuplet` (normal + 100 x actual): actual low, normal high.
uint8_t XMLTupletRatio(int32_t tstuplet);
// A copy of event n with velocity 0 and no links at its start, placed after it; with the
// opposite stem, else silent (volume 0). Its index, negative when the staff refuses it.
int32_t XMLAddSilentTwin(PorteeHandle staff, int32_t n, bool oppositeStem);
// The note's step on the staff, from the staff's reference note at its start.
int32_t XMLNoteStaffStep(PorteeHandle staff, int32_t n);
inline float XMLGetTenthsScale(const ImportXML* im) {
  return im->tenthsScale;
}
// Whether the score's staves may hold an arpeggio mark: one the import placed, or staves the
// score had before it.
inline bool XMLStavesMayHoldArpeggio(const ImportXML* im) {
  return im->arpeggioPlaced || im->stavesBefore > 0;
}

// ---- Finishing steps ----
// Fills the lyric lines' gaps under the notes of the singing staves.
void XMLCompleteLyrics(DocumentPartition* doc);
// Every dynamic with its staff (placement 1); in a brace group between the staves (2) when it
// lies below the first staff's middle, above the last one's, or on a staff between them.
void XMLPlaceDynamics(DocumentPartition* doc);
// Each free text block of the staves ends where its measured text does, 8 units on.
void XMLFitStaffTexts(DocumentPartition* doc);
void XMLPlaceChordDiagrams(DocumentPartition* doc);
// After the staves are fitted to their content: a diagram that meets its staff or the notes at
// its time goes above them, the staff moving down in its band.
void XMLLiftChordDiagrams(DocumentPartition* doc);

// ---- Readers the notes phase hands to ----
// The reporting hook of the reader: malformed input is reported to it, without effect.
void XMLWarn(const char* message, XMLNode* element);
// A `notations` element of note n: marks, fermatas, tuplets (the tuplet-open flag), spans.
// The notations of note n, read at `tick` with the note's `divisions`.
void XMLReadNotations(ImportXML* im, XMLNode* notations, PorteeHandle staff, int32_t n, int32_t tick, int32_t divisions,
                      bool* tupletOpen);
void XMLAddFermata(const ImportXML* im, XMLNode* fermata, PorteeHandle staff, int32_t n);
// A `beam` of note n (its first `voice`, null when none), to the beam lists; sets the import flag 0x40.
void XMLReadBeam(ImportXML* im, XMLNode* beam, int32_t part, XMLNode* note, const XMLNode* voice, PorteeHandle staff,
                 int32_t n);
void XMLResolveChainedTies(ImportXML* im);
void XMLFreePendingLists(ImportXML* im);
// The pending lists. A null staff, a pitch below -1 or a null name matches any. `index`: the
// event's index on its staff when known.
void XMLPushPending(ImportXML* im, int32_t list, int16_t kind, XMLNode* element, PorteeHandle staff, int32_t divisions,
                    int32_t tick, const EvenementRecord* event, const char* name, int32_t index = -1);
bool XMLPopPending(ImportXML* im, int32_t list, PorteeHandle staff, int32_t pitch, const char* name,
                   XMLPendingRecord* out);
// XMLPopPending for a list only ever searched with a staff: the records of other staves may
// change places (the last one fills the hole).
bool XMLPopPendingOfStaff(ImportXML* im, int32_t list, PorteeHandle staff, const char* name, XMLPendingRecord* out);
bool XMLPeekPending(ImportXML* im, int32_t list, PorteeHandle staff, int32_t pitch, const char* name,
                    XMLPendingRecord* out);
bool XMLPendingMatches(const ImportXML* im, int32_t list, int32_t index, PorteeHandle staff, int32_t pitch,
                       const char* name);
int32_t XMLPendingCount(const ImportXML* im, int32_t list);
XMLPendingRecord* XMLPendingEntry(ImportXML* im, int32_t list, int32_t index);
// The event of the staff covering the tick; with a pitch byte (not -2) the chord member of
// that pitch from there.
int32_t XMLFindEventAt(PorteeHandle staff, int32_t tick, int32_t pitch);
void XMLResolveTie(ImportXML* im, PorteeHandle staff, int32_t pitch);
void XMLResolveSlur(ImportXML* im, const char* number);
void XMLResolveBeam(ImportXML* im, const char* key);
void XMLSetTieShape(BlocLiaison* block, bool over, int32_t dots, bool startStemDown, bool endStemDown, bool chordMember,
                    int16_t step);
// The ties and slurs of one `notations` element of note n.
void XMLReadTiesAndSlurs(ImportXML* im, XMLNode* notations, PorteeHandle staff, int32_t n, int32_t tick, int32_t divisions);
// The messages given to XMLWarn, oldest first (kept for the tests; cleared with the lists).
const std::vector<std::string>& XMLWarnings();
void XMLClearWarnings();
// A note of duration 0, filled but not inserted, to the grace-note list.
void XMLAddGraceNote(ImportXML* im, XMLNode* note, PorteeHandle staff, int32_t tick, const EvenementRecord* ev);
void XMLAttachGraceNotes(ImportXML* im);
void XMLImportLyrics(ImportXML* im);
// The lyric of a note at the tick, its values read.
void XMLAddLyricRequest(ImportXML* im, PorteeHandle staff, int32_t tick, XMLNode* lyric);
// The program's lyric syntax of a MusicXML syllable.
std::string XMLLyricSyntax(const char* text, const char* syllabic, bool endLine, bool endParagraph);
// The syllable of the staff's lyric line at the tick's note place (found false when none).
std::string XMLSyllableTextAt(PartitionHandle score, PorteeHandle staff, int32_t line, int32_t tick, bool* found);
void XMLInsertLyricSyllable(PorteeHandle staff, int32_t tick, int32_t line, const std::string& syllable,
                            bool continuesWord);
void XMLApplyFiguredBass(ImportXML* im, int32_t part);
void XMLFreeFiguredBass(ImportXML* im);
// The octave-shift lines of the directions applied to the notes under them.
void XMLApplyOctaveShifts(ImportXML* im);
// The measure-level readers of the skeleton phase's events.
void XMLApplyDirection(ImportXML* im, const XMLEventRecord& ev);
// A rehearsal mark with text: a named jump target at the bar of the tick, the marks renumbered.
void XMLAddRehearsal(ImportXML* im, XMLNode* element, PorteeHandle staff, int32_t tick);
// The readers of a direction's children (note: an event index of the staff, or -1).
void XMLAddDynamics(ImportXML* im, XMLNode* element, PorteeHandle staff, int32_t tick, int32_t note, int32_t divisions,
                    int32_t placement);
void XMLAddWedge(ImportXML* im, XMLNode* element, PorteeHandle staff, int32_t tick, int32_t note, int32_t divisions,
                 int32_t placement);
void XMLAddOctaveShift(ImportXML* im, XMLNode* element, PorteeHandle staff, int32_t tick, int32_t note,
                       int32_t divisions, int32_t placement);
void XMLAddPedal(ImportXML* im, XMLNode* element, PorteeHandle staff, int32_t tick, int32_t note, int32_t divisions,
                 int32_t placement);
void XMLAddWords(ImportXML* im, XMLNode* element, PorteeHandle staff, int32_t tick, int32_t note, int32_t divisions,
                 int32_t placement);
// Where an element of a direction (or a harmony) stands: x the tick plus the direction's
// `offset`, y in eighths of a staff space from `relative-y`, `default-y` or the placement's
// line; shift (when asked) from `relative-x`. note: an event index of the staff, or -1.
void XMLDirectionPosition(const ImportXML* im, XMLNode* element, PorteeHandle staff, int32_t note, int32_t tick,
                          int32_t divisions, int32_t* x, int32_t* y, int32_t placement, int32_t* shift);
// A height in eighths of a staff space (as XMLDirectionPosition gives it) in points from the
// staff's base line, up negative.
int32_t XMLTextHeight(PorteeHandle staff, int32_t y);
void XMLApplyChordSymbol(ImportXML* im, const XMLEventRecord& ev);
// The chord symbol of a harmony element in the program's chord notation ("Dm7", "BbM7/F#").
std::string XMLChordSymbolText(XMLNode* harmony);
// The `credit` elements as page texts, then the credit titles into the document's header.
void XMLCredits(ImportXML* im);
void XMLCreditsToTitles(ImportXML* im);
// Page texts that the document's own running header or footer already prints on their page
// (a file this program wrote carries them as credits) are deleted: the page shows them once.
void XMLDropRunningHeaderCredits(ImportXML* im);
// The text cut to room - 1 bytes at a character boundary, zero-terminated.
void XMLCopyUtf8(char* out, size_t room, const char* text);
// Moves (x, y), in mm, from a text box's anchor to its top-left corner by the justify and
// valign codes; the box's width and height in mm.
void XMLCreditAlign(const char* text, const TextStyleRecord& style, int16_t justify, int16_t valign, float* x, float* y,
                    float* w, float* h);
// A `credit` holding a `credit-image`: the picture import.
void XMLImportCreditImage(ImportXML* im, XMLNode* credit);
// An `image` of a direction: a staff graphic at the direction's place.
void XMLImportDirectionImage(ImportXML* im, XMLNode* image, PorteeHandle staff, int32_t tick, int32_t divisions,
                             int32_t placement);
// The .mxl archive being imported ("" for a plain file), whose entries hold the pictures that
// `credit-image` and `image` name; set around the import of its main entry.
void XMLSetImportArchive(const char* path);
const char* XMLImportArchive();
// The picture an archive entry holds, as PNG bytes in a new handle, with its size in pixels;
// null for a plain file, a missing entry or bytes that are no picture.
Handle XMLReadArchivePicture(const char* source, int32_t* width, int32_t* height);
// The tree's `image` and `picture` elements, then its graphic lines and frames.
void XMLImportPictures(ImportXML* im);
void XMLImportPageGraphics(ImportXML* im);
// Most bytes a packed or decoded block of the file may declare, and most pixels a side.
constexpr int32_t kMaxDonneesXML = 64 << 20;
constexpr int32_t kMaxCoteImageXML = 16384;
// A new zero-filled block ('ppct') of size bytes decoded from the base64 text (other
// characters skipped); a short text leaves zeros. Null for a size outside 0..kMaxDonneesXML.
Handle XMLDecodeBase64(const char* text, int32_t size);
// The packed bytes ("unpacked", "rle1" or "zip", any case) into the destination, never past
// its size; false for another name, no bytes or a failed expansion.
bool XMLUnpackData(const uint8_t* packed, int32_t packedSize, uint8_t* dest, int32_t destSize, const char* packing);
// A base64 block of `packedsize` bytes and `packing` unpacked into size zero-filled bytes; false
// when its sizes exceed what its text or the limits allow, or it does not unpack.
bool XMLDecodePackedBlock(XMLNode* node, std::vector<uint8_t>* out, int32_t size);

int32_t XMLNoteTypeTicks(const char* type);
// Marks the staff's setting at the bar where its clef (bit 1), key (2) or shown time
// signature (4, every staff when none) differs from the bar before.
// The record of a `figured-bass` event at the tick, appended to the figured-bass list.
void XMLCollectFiguredBass(ImportXML* im, const XMLEventRecord& ev, int32_t tick);
void XMLMarkSettingChanges(PartitionHandle score, PorteeHandle staff, int16_t bar, int32_t which);
// The time signature of a length in ticks, the preferred denominator first (0: none).
void XMLSignatureFromLength(int32_t ticks, int32_t preferred, SignatureMesure* out);
bool XMLCompareEventRecords(const XMLEventRecord& a, const XMLEventRecord& b);

// The ordinal of a jump label among the distinct labels of its kind ("SEGN", "CODA", "CAPO",
// "FINE") seen in this import, labels cut to 99 characters: 0 for the first, 1 for the next.
int32_t XMLLabelOrdinal(const char* kind, const char* label);
// Forgets the labels (at the end of every import).
void XMLFreeLabels();
