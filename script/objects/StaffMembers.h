// The Staff type's members kept in a file of their own (titles, bar numbering and drawing).
#pragma once

#include <cstddef>
#include <cstdint>

#include <lua5.1/lua.hpp>

#include "engine/score/PorteeOps.h"
#include "script/engine/ScriptEngine.h"
#include "script/objects/ScriptColours.h"
#include "script/objects/TextStyles.h"
#include "toolkit/resources/IxelResources.h"

// A field of the staff record of 1, 2 or 4 bytes at offset, read (signed or not) and written.
int32_t ScriptStaffFieldGet(PorteeHandle staff, size_t offset, uint8_t width, bool isSigned);
void ScriptStaffFieldSet(PorteeHandle staff, size_t offset, uint8_t width, int32_t v);
// Pushes the member named key and gives its result count; -1 when the name is none of them.
int ScriptStaffReadMember(ScriptState* state, PorteeHandle staff, const char* key);
// Writes the member from argument 3; false when the name is none of them or is read-only.
bool ScriptStaffWriteMember(ScriptState* state, PorteeHandle staff, const char* key);
bool IsScriptStaffDrawingMember(const char* key);
// Records these members' names: every one readable, those the setter takes writable.
void CollectStaffMemberKeywords(int32_t tag);
// The members of the chord-name line, the lyric line and the figured bass, as the two above.
int ScriptStaffReadChordMember(ScriptState* state, PorteeHandle staff, const char* key);
bool ScriptStaffWriteChordMember(ScriptState* state, PorteeHandle staff, const char* key);
bool IsScriptStaffChordMember(const char* key);
void CollectStaffChordKeywords(int32_t tag);
// The members of kind, playback, voices and the attached objects, as the two above.
int ScriptStaffReadLinkMember(ScriptState* state, PorteeHandle staff, const char* key);
bool ScriptStaffWriteLinkMember(ScriptState* state, PorteeHandle staff, const char* key);
bool IsScriptStaffLinkMember(const char* key);
void CollectStaffLinkKeywords(int32_t tag);
// The Instrument object of argument 3 as an instrument index of the staff's own score, slot in
// use; false after the accompaniment check (checkName) or the error that refused it.
bool ScriptStaffInstrumentArg(ScriptState* state, PorteeHandle staff, const char* checkName, const char* member,
                              int16_t* index);
// The Staff method AddText (argument 1 the method value): the new StaffText, or nothing.
int ScriptStaffAddText(ScriptState* state);
// The Staff method AddRule: the new Rule, or nothing.
int ScriptStaffAddRule(ScriptState* state);
// The Staff's lyrics methods (argument 1 the method value).
int ScriptStaffEditLyrics(ScriptState* state);
int ScriptStaffSetLyricsAtBar(ScriptState* state);
int ScriptStaffGetLyricsAtBar(ScriptState* state);
int ScriptStaffSetLyricAtTime(ScriptState* state);
int ScriptStaffGetLyricAtTime(ScriptState* state);
int ScriptStaffRemoveUnusedLyrics(ScriptState* state);
int ScriptStaffInsertLineInLyrics(ScriptState* state);
int ScriptStaffHideLineInLyrics(ScriptState* state);
int ScriptStaffIsHideLineInLyrics(ScriptState* state);
int ScriptStaffCompactLinesInLyrics(ScriptState* state);
int ScriptStaffUnHideLinesInLyrics(ScriptState* state);
// Its lyrics cells: one note in playing order each, numbered from 1.
int ScriptStaffGetLyricsCellIndexAtTime(ScriptState* state);
int ScriptStaffGetLyricsCellTime(ScriptState* state);
int ScriptStaffGetLyricsCellContent(ScriptState* state);
int ScriptStaffSetLyricsCellContent(ScriptState* state);
int ScriptStaffCreateLyricsArray(ScriptState* state);
// Its chord methods: the chords of the chord-name line numbered from 1, its own diagrams.
int ScriptStaffGetChordIndexAtTime(ScriptState* state);
int ScriptStaffGetChordIndexAtBar(ScriptState* state);
int ScriptStaffGetChordTime(ScriptState* state);
int ScriptStaffGetChordBar(ScriptState* state);
int ScriptStaffGetChordName(ScriptState* state);
int ScriptStaffSetChordName(ScriptState* state);
int ScriptStaffGetChordDiagram(ScriptState* state);
int ScriptStaffGetChordDiagramFromIndex(ScriptState* state);
int ScriptStaffGetChordDiagramFromName(ScriptState* state);
int ScriptStaffAddChordDiagram(ScriptState* state);
int ScriptStaffDeleteChordDiagrams(ScriptState* state);
int ScriptStaffDuplicateChordDiagrams(ScriptState* state);
int ScriptStaffEditChordLine(ScriptState* state);
int ScriptStaffEditChordDisplay(ScriptState* state);
// Its structure methods, the symbol at a time and the tag searches.
int ScriptStaffSplit(ScriptState* state);
// Graphic objects placed on the staff, returned as Picture objects.
int ScriptStaffAddPicture(ScriptState* state);
int ScriptStaffBeginRecord(ScriptState* state);
int ScriptStaffEndRecord(ScriptState* state);
int ScriptStaffAddGraphicLine(ScriptState* state);
int ScriptStaffMergeWithNext(ScriptState* state);
int ScriptStaffUnmerge(ScriptState* state);
int ScriptStaffFlatten(ScriptState* state);
int ScriptStaffDuplicate(ScriptState* state);
int ScriptStaffMoveBefore(ScriptState* state);
int ScriptStaffDelete(ScriptState* state);
int ScriptStaffDeleteAllSymbols(ScriptState* state);
int ScriptStaffTimeToSymbol(ScriptState* state);
int ScriptStaffSearchSymbolsByTag(ScriptState* state);
int ScriptStaffSearchPicturesByTag(ScriptState* state);
int ScriptStaffSearchOrnamentsByTag(ScriptState* state);
int ScriptStaffClearTagSymbols(ScriptState* state);
int ScriptStaffClearTagPictures(ScriptState* state);
int ScriptStaffClearTagOrnaments(ScriptState* state);
// The staff's objects tagged with the text (kind 0 symbols, 1 pictures, 2 ornaments) stored into
// the table on top from *next on; the tags of a kind emptied (dryRun: only whether one is set).
void ScriptCollectStaffTags(ScriptState* state, PorteeHandle staff, int kind, const char* tag, int32_t* next);
bool ScriptClearStaffTags(PorteeHandle staff, int kind, bool dryRun);
// One kind each: the objects carrying the tag stored from position on (the next position
// returned; unchanged for a null staff), and the tags emptied (1 when one was, else 0).
int32_t CollectSymbolsByTag(ScriptState* state, PorteeHandle staff, const char* tag, int32_t position);
int32_t CollectPicturesByTag(ScriptState* state, PorteeHandle staff, const char* tag, int32_t position);
int32_t CollectOrnamentsByTag(ScriptState* state, PorteeHandle staff, const char* tag, int32_t position);
int ClearSymbolTags(PorteeHandle staff);
int ClearPictureTags(PorteeHandle staff);
int ClearOrnamentTags(PorteeHandle staff);
// Its local metrics over bar ranges (the relative kinds as offsets from their members).
int ScriptStaffGetLocalTopMargin(ScriptState* state);
int ScriptStaffSetLocalTopMargin(ScriptState* state);
int ScriptStaffGetLocalRightMargin(ScriptState* state);
int ScriptStaffSetLocalRightMargin(ScriptState* state);
int ScriptStaffGetLocalLeftMargin(ScriptState* state);
int ScriptStaffSetLocalLeftMargin(ScriptState* state);
int ScriptStaffGetLocalBarNumberingYPosition(ScriptState* state);
int ScriptStaffSetLocalBarNumberingYPosition(ScriptState* state);
int ScriptStaffGetLocalBaseLine(ScriptState* state);
int ScriptStaffSetLocalBaseLine(ScriptState* state);
int ScriptStaffGetLocalHeight(ScriptState* state);
int ScriptStaffSetLocalHeight(ScriptState* state);
int ScriptStaffGetLocalLyricsYPosition(ScriptState* state);
int ScriptStaffSetLocalLyricsYPosition(ScriptState* state);
int ScriptStaffGetLocalChordYPosition(ScriptState* state);
int ScriptStaffSetLocalChordYPosition(ScriptState* state);
int ScriptStaffGetLocalLyricLineVisibility(ScriptState* state);
int ScriptStaffSetLocalLyricLineVisibility(ScriptState* state);
int ScriptStaffDeleteLocalMetrics(ScriptState* state);
int ScriptStaffAdjustLocalMetrics(ScriptState* state);
// The Rule methods on the ornaments and grace notes a rule applies (argument 1 the method value).
int ScriptRuleAddAppliedOrnament(ScriptState* state);
int ScriptRuleDeleteAllAppliedOrnaments(ScriptState* state);
int ScriptRuleAddAppliedGraceNote(ScriptState* state);
int ScriptRuleDeleteAllAppliedGraceNotes(ScriptState* state);
// Its voice, preview, output, page, computation and dialog methods.
int ScriptStaffPlayNotes(ScriptState* state);
int ScriptStaffOutputLevel(ScriptState* state);
int ScriptStaffGetPage(ScriptState* state);
int ScriptStaffApplyTransposingInstrument(ScriptState* state);
int ScriptStaffComputeBeam(ScriptState* state);
int ScriptStaffComputeStemsDirection(ScriptState* state);
int ScriptStaffCreateDefaultDrumRules(ScriptState* state);
int ScriptStaffEditDisplayMode(ScriptState* state);
int ScriptStaffEditBarNumbering(ScriptState* state);
int ScriptStaffEditTablature(ScriptState* state);
int ScriptStaffVocalithVoiceKind(ScriptState* state);
// The staff's singing voice read from or written to a preset file (1 or 0); the written-out
// ornaments recognised; the rule captions shown; the part record back to its kind's defaults.
int LoadVocalithVoice(ScriptState* state);
int SaveVocalithVoice(ScriptState* state);
int ComputeOrnaments(ScriptState* state);
int ComputeNotesCaptionAlongRules(ScriptState* state);
int SetDefaultTablature(ScriptState* state);
// The staff's part record made anew with its kind's defaults, its base line kept; false when
// the staff has none.
bool InitTablatureDefaut(PorteeHandle staff);
int ScriptStaffAddTablature(ScriptState* state);
int ScriptStaffComputePitchDisplayedHeight(ScriptState* state);
// The staff's local metrics: those whose value is not 0 kept, or (all) none.
void ScriptTidyLocalMetrics(PorteeHandle staff, bool all);
// The live staff of a Staff method (argument 1) and its document; null when gone. A staff of an
// accompaniment pattern raises "'<label>' cannot be used ..." (nothing without a label).
PorteeHandle ScriptMethodStaff(ScriptState* state, const char* label, DocumentPartition** doc);
// The Staff's pictures (the Picture type): the list object (-1) or picture `index`; nothing
// for a missing one.
int ScriptPushStaffPicture(ScriptState* state, PorteeHandle staff, int32_t index);
// Members that need the staff's score refuse a staff of an accompaniment pattern ("'Staff.%s'
// cannot be used ...").
bool ScriptStaffNeedsScore(PorteeHandle staff, const char* member);

// A part of a text style as the staff-related types read it: 0 the font's name, 1 the face
// letters, 2 the colour's six digits, 3 the size.
template <class Style>
int ScriptReadTextStyle(ScriptState* L, const Style& s, int part) {
  char text[300];
  switch (part) {
    case 0: GetFontName(s.font, text); break;
    case 1: StyleToFaceLetters(static_cast<uint8_t>(s.face), text); break;
    case 2: {
      const RGBColor c{s.red, s.green, s.blue};
      ColorToHexString(&c, text);
      break;
    }
    default: lua_pushinteger(L, s.size); return 1;
  }
  PushStoredString(L, text);
  return 1;
}

// Writes that part from argument 3; a font, face or colour that is no string changes nothing.
template <class Style>
void ScriptWriteTextStyle(ScriptState* L, Style& s, int part) {
  if (part != 3 && lua_type(L, 3) != LUA_TSTRING) return;
  switch (part) {
    case 0: {
      int16_t font = 0;
      GetFNum(GetPlainStringArg(L, 3), &font);
      s.font = font;
      break;
    }
    case 1: s.face = FaceLettersToStyle(GetPlainStringArg(L, 3)); break;
    case 2: {
      uint16_t r = 0, g = 0, b = 0;
      if (ParseHexColor(GetPlainStringArg(L, 3), &r, &g, &b)) s.red = r, s.green = g, s.blue = b;
      break;
    }
    default: s.size = static_cast<int16_t>(GetIntArgInRange(L, 0, 127)); break;
  }
}
