// The Staff type's members of the chord-name line, the lyric line and the figured bass.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <lua5.1/lua.hpp>

#include "engine/chords/CellulesAccords.h"
#include "engine/chords/Chords.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/LignesParoles.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stafftypes/PorteesChantees.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/StaffMembers.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {
// What writing a table member does after the store.
enum class ChordAfter : uint8_t { kNone, kRegenerate };

// One row describes a member that is just a number in the staff record. Reading and writing go
// through the offset and width, so a new plain member needs a row in the table and no code.
// Members that need more work are in kChordOwnMembers.
struct ChordField {
  const char* name;
  // Counted from the start of PorteeRecord, not of the settings inside it, so chord settings and
  // figured-bass settings share the same access functions.
  size_t offset;
  uint8_t width;
  // Decides how a narrow field is widened on reading: a byte of 0xFF gives -1 when signed and 255
  // when not.
  bool isSigned;
  // A flag reads as 0 or 1 whatever non-zero value is stored, and is written from a boolean
  // argument.
  bool flag;
  // Bounds handed to GetIntArgInRange on writing. They are not consulted for flags.
  int32_t lo, hi;
  const char* checkName;  // accompaniment check on writing, null none
  ChordAfter after;
};

// Adds the place of the settings in the staff record to the place of the member in the settings.
#define CHORD_F(member) (offsetof(PorteeRecord, fichier) + offsetof(ReglagesFichierPortee, member))
// Width and signedness are taken from the member's declaration, so a change of its type carries
// over to the table by itself.
#define CHORD_W(member) static_cast<uint8_t>(sizeof(ReglagesFichierPortee::member))
#define CHORD_S(member) std::is_signed_v<decltype(ReglagesFichierPortee::member)>
#define CHORD_FLAG(name, member, check, after) {name, CHORD_F(member), CHORD_W(member), false, true, 0, 1, check, after}
#define CHORD_INT(name, member, lo, hi, check, after) {name, CHORD_F(member), CHORD_W(member), CHORD_S(member), false, lo, hi, check, after}
// Width 2 and the sign are written by hand here, so they have to be kept in step with the types in
// ReglagesBasseChiffree.
#define CHORD_BASS(name, member, lo, hi) \
  {name, offsetof(PorteeRecord, basseChiffree) + offsetof(ReglagesBasseChiffree, member), 2, true, false, lo, hi, nullptr, ChordAfter::kNone}
// Marks the settings that the automatic chord search depends on. Each row using it also has a
// check name, so the score is verified before the line is built again.
constexpr ChordAfter kRegen = ChordAfter::kRegenerate;
constexpr ChordAfter kPlain = ChordAfter::kNone;
// The two alignment rows are written out in full to force one signed byte, so that a stored -1
// reads back as -1 and not 255. The script name may differ from the field: IsAutoChordBarreFirst
// is kept in ParamAccords4, which the diagram search of the chord methods also uses.
const ChordField kChordFields[] = {
    CHORD_FLAG("IsAutoChord", IsAutoChord, "IsAutoChord (W)", kRegen),
    CHORD_FLAG("IsComputeInvertChords", IsComputeInvertChords, "IsComputeInvertChords (W)", kRegen),
    CHORD_FLAG("IsAutoTranspose", IsAutoTranspose, nullptr, kPlain),
    CHORD_INT("AutoChordNumberOfNotes", AutoChordNumberOfNotes, 3, 5, "AutoChordNumberOfNotes (W)", kRegen),
    CHORD_INT("AutoChordComputationMode", AutoChordComputationMode, 0, 3, "AutoChordComputationMode (W)", kRegen),
    CHORD_FLAG("IsAutoChordOnePerBar", IsAutoChordOnePerBar, "IsAutoChordOnePerBar (W)", kRegen),
    CHORD_FLAG("IsDrawChordName", IsDrawChordName, nullptr, kPlain),
    CHORD_FLAG("IsDrawChordDiagram", IsDrawChordDiagram, nullptr, kPlain),
    CHORD_FLAG("IsAutoChordFromTablature", IsAutoChordFromTablature, nullptr, kPlain),
    CHORD_FLAG("IsAutoChordBarreFirst", ParamAccords4, nullptr, kPlain),
    CHORD_INT("ChordDiagramNeck", ChordDiagramNeck, -32768, 32767, nullptr, kPlain),
    CHORD_FLAG("IsDrawChordDiagramAbove", IsDrawChordDiagramAbove, nullptr, kPlain),
    CHORD_FLAG("IsPlayChord", IsPlayChord, nullptr, kPlain),
    CHORD_INT("ChordArpeggioDelay", ChordArpeggioDelay, -1000, 1000, nullptr, kPlain),
    {"ChordAlignment", CHORD_F(ChordAlignment), 1, true, false, -1, 1, nullptr, kPlain},
    CHORD_FLAG("IsChordFrame", IsChordFrame, nullptr, kPlain),
    CHORD_FLAG("HeldChords", HeldChords, nullptr, kPlain),
    CHORD_INT("ChordFrequencyType", ChordFrequencyType, 0, 4, "ChordFrequencyType (W)", kRegen),
    CHORD_INT("ChordFrequencyValue", ChordFrequencyValue, 0, 256, "ChordFrequencyValue (W)", kRegen),
    CHORD_FLAG("InChordGrid", InChordGrid, nullptr, kPlain),
    {"LyricsAlignment", CHORD_F(LyricsAlignment), 1, true, false, -1, 1, nullptr, kPlain},
    CHORD_FLAG("IsLyricsAutoFormat", IsLyricsAutoFormat, nullptr, kPlain),
    CHORD_FLAG("IsLyricsFrame", IsLyricsFrame, nullptr, kPlain),
    CHORD_FLAG("AutoSizeLyrics", AutoSizeLyrics, nullptr, kPlain),
    // The field holds -128 to 127: a value past it is held to its ends.
    CHORD_INT("ExtraSpaceBetweenLyricLines", ExtraSpaceBetweenLyricLines, -128, 127, nullptr, kPlain),
    CHORD_FLAG("FiguredBass", FiguredBass, nullptr, kPlain),
    CHORD_BASS("FiguredBassArpeggioSpeed", vitesseArpege, 0, 64),
    CHORD_BASS("FiguredBassStartDelay", delaiDebut, -128, 128),
};
#undef CHORD_BASS
#undef CHORD_INT
#undef CHORD_FLAG
#undef CHORD_S
#undef CHORD_W
#undef CHORD_F

// The members with their own reading or writing.
const char* const kChordOwnMembers[] = {
    "IsChord", "IsLyrics", "IsAutoChordExtendedSearch", "ChordInstrument", "ChordTitle", "ChordTitleFont",
    "ChordTitleFace", "ChordTitleRGBColor", "ChordTitleSize", "ChordFont", "ChordFace", "ChordRGBColor", "ChordSize",
    "ChordYPosition", "ChordVerticalSize", "IsChordAutoFormat", "ChordText", "NumberOfChords", "LyricsTitle",
    "LyricsTitleFont", "LyricsTitleFace", "LyricsTitleRGBColor", "LyricsTitleSize", "LyricsFont", "LyricsFace",
    "LyricsRGBColor", "LyricsSize", "LyricsYPosition", "LyricsVerticalSize", "LyricsNumberOfLines", "LyricsText",
    "IsRotatedLyrics", "DisplayableLyricsText", nullptr};
// Each value is the index of the same member in kChordOwnMembers, so a new member goes at the same
// place in both lists. The font, face, colour and size of each title must also stay in a row,
// since their part number (0 to 3) is found by subtracting the font's value.
enum : int {
  kIsChord, kIsLyrics, kExtendedSearch, kChordInstrument, kChordTitle, kChordTitleFont, kChordTitleFace,
  kChordTitleRGBColor, kChordTitleSize, kChordFont, kChordFace, kChordRGBColor, kChordSize, kChordYPosition,
  kChordVerticalSize, kChordAutoFormat, kChordText, kNumberOfChords, kLyricsTitle, kLyricsTitleFont,
  kLyricsTitleFace, kLyricsTitleRGBColor, kLyricsTitleSize, kLyricsFont, kLyricsFace, kLyricsRGBColor, kLyricsSize,
  kLyricsYPosition, kLyricsVerticalSize, kLyricsNumberOfLines, kLyricsText, kRotatedLyrics, kDisplayableLyrics
};
// Members computed from the line or the layout. The write entry refuses them, and they are left
// out of the write keywords.
bool ChordOwnReadOnly(int m) {
  return m == kChordVerticalSize || m == kNumberOfChords || m == kLyricsVerticalSize || m == kLyricsNumberOfLines ||
         m == kDisplayableLyrics;
}

int32_t ChordFieldGet(PorteeHandle staff, const ChordField& f) { return ScriptStaffFieldGet(staff, f.offset, f.width, f.isSigned); }
// Needs no sign: storing the low bytes of the value is the same for signed and unsigned fields.
void ChordFieldSet(PorteeHandle staff, const ChordField& f, int32_t v) { ScriptStaffFieldSet(staff, f.offset, f.width, v); }

// The automatic chord-name line built again from the notes.
void ChordRegenerate(PorteeHandle staff) {
  // The staff's editing state is reset before its chord line is replaced. No test of IsAutoChord
  // is made here, so a caller such as ChordWriteIsChord asks for the line whatever that setting
  // holds.
  RazEditionPortee(staff);
  if ((*staff)->score != nullptr) GenereLigneAccords((*staff)->score, staff);
}
// The chord-name line's height again (its text element dropped when it is hidden).
void ChordRefresh(PorteeHandle staff) {
  // Unlike ChordRegenerate, this leaves the chords themselves alone. It serves changes of style,
  // which can alter the height of the line but not its text.
  RazEditionPortee(staff);
  MajLigneAccordsPortee(staff);
}

int ChordPushInt(ScriptState* L, int32_t v) {
  lua_pushinteger(L, v);
  return 1;
}

// ChordText (line 2), LyricsText and DisplayableLyricsText (line 1): the line's text through
// the document's port, or nothing when the line is hidden or gives no text.
int ChordPushLineText(ScriptState* L, PorteeHandle staff, int16_t line, bool stored, const char* name) {
  if (!ScriptStaffNeedsScore(staff, name)) return 0;
  // The two lines keep their shown state in different places: the chord line in the file settings,
  // the lyric line directly in the staff record.
  const bool shown = line == 2 ? (*staff)->fichier.IsChord != 0 : (*staff)->lyricsFlag != 0;
  if (!shown) return 0;
  GrafPtr saved = nullptr;
  // The current port is saved because the text is built in the document's port. It is put back
  // before the null test below, so every path after the switch restores it.
  GetPort(&saved);
  SetPortDocument(GetDialogPortee(staff));
  TEHandle edit = AnalyseParoles(staff, line, stored, stored, nullptr, 0, 0, 0, false);
  char* text = nullptr;
  if (edit != nullptr) {
    // A copy of the style is passed, so whatever the call does with it, the staff's own style
    // stays unchanged.
    TextStyleRecord style = line == 2 ? (*staff)->fichier.chordStyle : (*staff)->fichier.lyricsStyle;
    text = GetStyledTextOfEdit(edit, 0, &style);
    // The edit record belongs to this function and can be released as soon as the text has been
    // taken out of it.
    TEDispose(edit);
  }
  SetPort(saved);
  if (text == nullptr) return 0;
  // Lua makes its own copy of the string, which is why the engine's text can be freed on the next
  // line.
  lua_pushstring(L, text);
  DisposeTextPtr(text);
  return 1;
}

// The number of chord places of the line up to the score's end (the line made again first).
int32_t ChordCount(PorteeHandle staff) {
  PartitionHandle score = (*staff)->score;
  // Counting therefore has an effect: reading NumberOfChords asks for the chord line to be
  // generated before its cells are looked at.
  GenereLigneAccords(score, staff);
  // One less than the end time, so a cell placed exactly at the end of the score is left out. With
  // an end of 3840, a cell at 3839 counts and one at 3840 does not.
  const int32_t end = GetTempsFinPartition(score) - 1;
  int32_t count = 0;
  // `count` is filled by the call. When there are no cells the pointer may be null, and the loop
  // then leaves the total at 0.
  const EntreeAccordPortee* cells = CellulesAccords(staff, &count);
  int32_t n = 0;
  for (int32_t i = 0; cells != nullptr && i < count; ++i)
    if (cells[i].temps <= end) ++n;
  return n;
}

// Returns how many values were pushed for Lua: 1, or 0 when the member has nothing to give, for
// example the text of a hidden line.
int ChordReadOwn(ScriptState* L, PorteeHandle staff, int m) {
  PorteeRecord* p = *staff;
  ReglagesFichierPortee& f = p->fichier;
  switch (m) {
    case kIsChord: return ChordPushInt(L, f.IsChord != 0 ? 1 : 0);
    case kIsLyrics: return ChordPushInt(L, p->lyricsFlag != 0 ? 1 : 0);
    // Shows the lowest bit of the same field that AutoChordComputationMode gives in full: modes 1
    // and 3 read as 1, modes 0 and 2 as 0.
    case kExtendedSearch: return ChordPushInt(L, f.AutoChordComputationMode & 1);
    case kChordInstrument: {
      if (!ScriptStaffNeedsScore(staff, "ChordInstrument")) return 0;
      // The object pairs the staff's document with an instrument slot number, so it refers to the
      // slot and holds no copy of the instrument.
      PushObjectTable(L, ScriptTagInstrument(), FindScriptStaffDocument(staff), static_cast<int32_t>(f.ParamAccords5));
      return 1;
    }
    case kChordTitle: PushStoredString(L, f.ChordTitle); return 1;
    case kChordTitleFont: case kChordTitleFace: case kChordTitleRGBColor: case kChordTitleSize:
      // The difference gives the style part: 0 font, 1 face, 2 colour, 3 size. The cases below
      // that pass a plain number use the same numbering.
      return ScriptReadTextStyle(L, f.chordTitleStyle, m - kChordTitleFont);
    case kChordFont: return ScriptReadTextStyle(L, f.chordStyle, 0);
    case kChordFace: return ScriptReadTextStyle(L, f.chordStyle, 1);
    case kChordRGBColor: return ScriptReadTextStyle(L, f.chordStyle, 2);
    case kChordSize: return ScriptReadTextStyle(L, f.chordStyle, 3);
    case kChordYPosition: return ChordPushInt(L, f.ChordYPosition);
    // In this array the chord line is at 1 and the lyric line at 0, while the text functions know
    // the same lines as 2 and 1.
    case kChordVerticalSize: return ChordPushInt(L, p->lignesTexte[1].hauteurLigne);
    case kChordAutoFormat: return ChordPushInt(L, p->chordLineSwitchA != 0 ? 1 : 0);
    case kChordText: return ChordPushLineText(L, staff, 2, true, "ChordText");
    case kNumberOfChords:
      // A hidden chord line answers 0 before the score check, so this case needs no score and
      // generates nothing.
      if (f.IsChord == 0) return ChordPushInt(L, 0);
      if (!ScriptStaffNeedsScore(staff, "NumberOfChords")) return 0;
      return ChordPushInt(L, ChordCount(staff));
    case kLyricsTitle: PushStoredString(L, f.LyricsTitle); return 1;
    case kLyricsTitleFont: case kLyricsTitleFace: case kLyricsTitleRGBColor: case kLyricsTitleSize:
      return ScriptReadTextStyle(L, f.lyricsTitleStyle, m - kLyricsTitleFont);
    case kLyricsFont: return ScriptReadTextStyle(L, f.lyricsStyle, 0);
    case kLyricsFace: return ScriptReadTextStyle(L, f.lyricsStyle, 1);
    case kLyricsRGBColor: return ScriptReadTextStyle(L, f.lyricsStyle, 2);
    case kLyricsSize: return ScriptReadTextStyle(L, f.lyricsStyle, 3);
    case kLyricsYPosition: return ChordPushInt(L, f.LyricsYPosition);
    case kLyricsVerticalSize: return ChordPushInt(L, p->lignesTexte[0].hauteurLigne);
    case kLyricsNumberOfLines: return ChordPushInt(L, p->lignesTexte[0].nbLignes);
    case kLyricsText: return ChordPushLineText(L, staff, 1, true, "LyricsText");
    case kRotatedLyrics: {
      // Without a lyric text record there is no orientation to report, and the script gets no
      // value.
      const SousRecordPortee* line = GetSousRecordPortee(staff, 1);
      return line != nullptr ? ChordPushInt(L, line->texteVertical != 0 ? 1 : 0) : 0;
    }
    // Takes the same path as LyricsText but with `stored` false, which changes how AnalyseParoles
    // prepares the text.
    case kDisplayableLyrics: return ChordPushLineText(L, staff, 1, false, "DisplayableLyricsText");
    default: return 0;
  }
}

// ChordYPosition and LyricsYPosition: points held to the staff's height, with their screen
// and view forms at the zoom of the score's view.
void ChordWriteLinePosition(ScriptState* L, PorteeHandle staff, bool chord) {
  if (!ScriptStaffNeedsScore(staff, chord ? "ChordYPosition (W)" : "LyricsYPosition (W)")) return;
  const int32_t v = GetIntArgInRange(L, 0, (*staff)->staffHeight);
  PartitionHandle score = (*staff)->score;
  // DocToScreen depends on the current zoom, which is global. It is set from the score's view for
  // the conversion and restored once the position has been stored.
  const int16_t zoom = GetZoomResolution();
  SetZoomFromView(score);
  if (chord) SetYLigneAccords(staff, DocToScreen(v));
  else SetYParoles(staff, DocToScreen(v));
  // The value in points is kept as given instead of being worked back from the screen position, so
  // no rounding at the current zoom gets into it.
  if (chord) (*staff)->fichier.ChordYPosition = static_cast<int16_t>(v);
  else (*staff)->fichier.LyricsYPosition = static_cast<int16_t>(v);
  SetZoomResolution(zoom);
  InvalideCalculsPartition(score, 2);
}

void ChordWriteIsChord(ScriptState* L, PorteeHandle staff) {
  if (!ScriptStaffNeedsScore(staff, "IsChord (W)")) return;
  // The former state is noted because the set-up below belongs to the change from hidden to shown.
  // Writing 1 to a line already shown does not move it or build it again.
  const uint8_t before = (*staff)->fichier.IsChord;
  (*staff)->fichier.IsChord = GetBoolArg(L) ? 1 : 0;
  if (before == 0 && (*staff)->fichier.IsChord != 0) {
    // The position and the staff height are settled first, then the chords are generated for the
    // line that has just appeared.
    AjusteYLigneAccords(staff);
    AjusteHauteurPortee(staff);
    ChordRegenerate(staff);
  }
  // Runs in both directions, so hiding the line updates it as well.
  MajLigneAccordsPortee(staff);
}

void ChordWriteIsLyrics(ScriptState* L, PorteeHandle staff) {
  if (!ScriptStaffNeedsScore(staff, "IsLyrics (W)")) return;
  const uint8_t before = (*staff)->lyricsFlag;
  (*staff)->lyricsFlag = GetBoolArg(L) ? 1 : 0;
  if (before == 0 && (*staff)->lyricsFlag != 0) {
    // A staff shown with lyrics for the first time gets its voice settings created. One that
    // already has them passes them to the engine call instead, so they are not made anew.
    if ((*staff)->voiceParams == nullptr) CreeParamVoixPortee(staff);
    else EngineCopieParamVoixCourante((*staff)->voiceParams);
    AjusteYParoles(staff);
    AjusteHauteurPortee(staff);
    EngineMarkPartSungDirty(staff);
  }
  // Also runs when the lyrics are switched off, so that the line follows the flag either way.
  ReconstruitLigneParoles(staff, 1);
}

// ChordInstrument: an Instrument object of the staff's own score naming a slot in use.
void ChordWriteInstrument(ScriptState* L, PorteeHandle staff) {
  // Starts at -1 but is stored only if the argument is accepted, so a refused value leaves the
  // staff's chord instrument as it was.
  int16_t index = -1;
  if (ScriptStaffInstrumentArg(L, staff, "ChordInstrument (W)", "Staff.ChordInstrument", &index))
    (*staff)->fichier.ParamAccords5 = index;
}

// ChordText: the typed chord-name line (automatic detection off).
void ChordWriteText(ScriptState* L, PorteeHandle staff) {
  const char* text = GetStringArg(L, 3);
  if (!ScriptStaffNeedsScore(staff, "ChordText (W)")) return;
  (*staff)->fichier.IsChord = 1;
  (*staff)->fichier.IsAutoChord = 0;
  // Both flags are set before the text goes in: the line is shown, and it no longer counts as
  // automatic, so StaffChordRegenerate will not replace the typed chords.
  SetScoreTextElement(staff, 2, text, static_cast<int32_t>(std::strlen(text)), nullptr, true);
  RazEditionPortee(staff);
}

// LyricsText: the lyric line's text as given, the line shown without the voice set-up.
void ChordWriteLyricsText(ScriptState* L, PorteeHandle staff) {
  // Anything that is not a string, a number included, counts as empty text and so clears the
  // lyrics.
  const char* text = lua_type(L, 3) == LUA_TSTRING ? GetRawStringArg(L, 3) : "";
  (*staff)->lyricsFlag = 1;
  // The length comes from strlen, so a string with a zero byte inside it is stored up to that
  // byte.
  SetScoreTextElement(staff, 1, text, static_cast<int32_t>(std::strlen(text)), nullptr, true);
  EngineMarkPartSungDirty(staff);
  ReconstruitLigneParoles(staff, 1);
}

// A font, face or colour of a line's text: a value that is no string changes nothing (the
// face refreshes the line all the same).
void ChordWriteLineStyle(ScriptState* L, PorteeHandle staff, bool chord, int part) {
  // A reference into the staff record, so ScriptWriteTextStyle changes the staff's style directly.
  TextStyleRecord& style = chord ? (*staff)->fichier.chordStyle : (*staff)->fichier.lyricsStyle;
  const bool isText = lua_type(L, 3) == LUA_TSTRING;
  // Part 3, the size, accepts any type here, while font and colour stop unless the value is a
  // string. lua_type reports a number as a number, so a numeric colour is ignored.
  if (part != 3 && !isText && part != 1) return;
  // The colour leaves before ChordRefresh, which would reset the editing of the staff, so the
  // editing state is cleared here for this part.
  if (chord && part == 2) (*staff)->editingState = 0;
  ScriptWriteTextStyle(L, style, part);
  // A colour does not alter the size of the text, so the line's height need not be worked out
  // again.
  if (part == 2) return;
  if (chord) ChordRefresh(staff);
  else ReconstruitLigneParoles(staff, 1);
}

void ChordWriteOwn(ScriptState* L, PorteeHandle staff, int m) {
  ReglagesFichierPortee& f = (*staff)->fichier;
  switch (m) {
    case kIsChord: ChordWriteIsChord(L, staff); break;
    case kIsLyrics: ChordWriteIsLyrics(L, staff); break;
    case kExtendedSearch:
      if (!ScriptStaffNeedsScore(staff, "IsAutoChordExtendedSearch (W)")) return;
      // Stores 0 or 1 over the whole mode, not just its lowest bit: a mode of 3 becomes 1 when
      // true is written and 0 when false is.
      f.AutoChordComputationMode = GetBoolArg(L) ? 1 : 0;
      ChordRegenerate(staff);
      break;
    case kChordInstrument: ChordWriteInstrument(L, staff); break;
    // At most 255 characters are asked for, the limit used for the lyric title too.
    case kChordTitle: CopyStringArg(L, f.ChordTitle, 255); break;
    case kChordTitleFont: case kChordTitleFace: case kChordTitleRGBColor: case kChordTitleSize:
      ScriptWriteTextStyle(L, f.chordTitleStyle, m - kChordTitleFont);
      break;
    case kChordFont: ChordWriteLineStyle(L, staff, true, 0); break;
    case kChordFace: ChordWriteLineStyle(L, staff, true, 1); break;
    case kChordRGBColor: ChordWriteLineStyle(L, staff, true, 2); break;
    case kChordSize: ChordWriteLineStyle(L, staff, true, 3); break;
    case kChordYPosition: ChordWriteLinePosition(L, staff, true); break;
    case kChordAutoFormat: (*staff)->chordLineSwitchA = GetBoolArg(L) ? 1 : 0; break;
    case kChordText: ChordWriteText(L, staff); break;
    case kLyricsTitle: CopyStringArg(L, f.LyricsTitle, 255); break;
    case kLyricsTitleFont: case kLyricsTitleFace: case kLyricsTitleRGBColor: case kLyricsTitleSize:
      ScriptWriteTextStyle(L, f.lyricsTitleStyle, m - kLyricsTitleFont);
      break;
    case kLyricsFont: ChordWriteLineStyle(L, staff, false, 0); break;
    case kLyricsFace: ChordWriteLineStyle(L, staff, false, 1); break;
    case kLyricsRGBColor: ChordWriteLineStyle(L, staff, false, 2); break;
    case kLyricsSize: ChordWriteLineStyle(L, staff, false, 3); break;
    case kLyricsYPosition: ChordWriteLinePosition(L, staff, false); break;
    case kLyricsText: ChordWriteLyricsText(L, staff); break;
    case kRotatedLyrics: {
      SousRecordPortee* line = GetSousRecordPortee(staff, 1);
      // Without a lyric text record the value is dropped, yet the write still counts as handled
      // and the script sees no unknown member.
      if (line != nullptr) line->texteVertical = GetBoolArg(L) ? 1 : 0;
      break;
    }
    default: break;
  }
}

// The index returned doubles as the enum value that the read and write switches use. The null at
// the end of the list stops the search, so it must stay last.
int ChordFindOwn(const char* key) {
  for (int i = 0; kChordOwnMembers[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kChordOwnMembers[i])) return i;
  return -1;
}
int ChordFindField(const char* key) {
  for (int i = 0; i < static_cast<int>(sizeof kChordFields / sizeof kChordFields[0]); ++i)
    if (ScriptMemberIs(key, kChordFields[i].name)) return i;
  return -1;
}
}  // namespace

// Returns -1 when the key is not one of these members, which differs from 0, a known member with
// no value to give. The plain table is searched first, so a name present in both lists would be
// taken from there.
int ScriptStaffReadChordMember(ScriptState* L, PorteeHandle staff, const char* key) {
  const int field = ChordFindField(key);
  if (field >= 0) {
    const ChordField& f = kChordFields[field];
    const int32_t v = ChordFieldGet(staff, f);
    // A flag stored as any non-zero value reaches the script as 1.
    return ChordPushInt(L, f.flag ? (v != 0 ? 1 : 0) : v);
  }
  const int own = ChordFindOwn(key);
  return own >= 0 ? ChordReadOwn(L, staff, own) : -1;
}

// False means that nothing was done because the key is unknown here or the member is read-only.
bool ScriptStaffWriteChordMember(ScriptState* L, PorteeHandle staff, const char* key) {
  const int field = ChordFindField(key);
  if (field >= 0) {
    const ChordField& f = kChordFields[field];
    // Answers true although nothing is stored: the member was recognised and the check has dealt
    // with the refusal, so the caller must not treat the key as unknown.
    if (f.checkName != nullptr && !ScriptStaffNeedsScore(staff, f.checkName)) return true;
    ChordFieldSet(staff, f, f.flag ? (GetBoolArg(L) ? 1 : 0) : GetIntArgInRange(L, f.lo, f.hi));
    // Comes after the store, because the chords are generated from the new setting.
    if (f.after == ChordAfter::kRegenerate) ChordRegenerate(staff);
    return true;
  }
  const int own = ChordFindOwn(key);
  if (own < 0 || ChordOwnReadOnly(own)) return false;
  ChordWriteOwn(L, staff, own);
  return true;
}

// Read-only members count as well, so a true answer does not mean that the member can be written.
bool IsScriptStaffChordMember(const char* key) { return ChordFindField(key) >= 0 || ChordFindOwn(key) >= 0; }

// Registers the member names under the tag in two passes, first for reading and then for writing.
// All the plain fields appear in both; the read-only members are skipped in the second.
void CollectStaffChordKeywords(int32_t tag) {
  for (int pass = 0; pass < 2; ++pass) {
    SetKeywordContext(tag, pass == 0 ? kKeywordAccessRead : kKeywordAccessWrite);
    for (const ChordField& f : kChordFields) AddKeyword(f.name, kKeywordKindMember);
    for (int i = 0; kChordOwnMembers[i] != nullptr; ++i)
      if (pass == 0 || !ChordOwnReadOnly(i)) AddKeyword(kChordOwnMembers[i], kKeywordKindMember);
  }
  // Clears the context, so that keywords added later are not filed under this tag.
  SetKeywordContext(0, 0);
}
