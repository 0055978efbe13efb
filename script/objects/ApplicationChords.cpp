// The Application's chord, sound, ornament, chord-diagram and lexicon conversions.
#include <cstdlib>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/chords/NomsAccords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/PaletteMarques.h"
#include "engine/drawing/Epellation.h"
#include "engine/language/Messages.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/Armure.h"
#include "engine/score/ValeursAccords.h"
#include "script/JournalScript.h"
#include "script/objects/ApplicationInternal.h"
#include "script/objects/ScriptDialog.h"
#include "script/objects/ScriptFiles.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/SymbolObjects.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

int SpellingArg(ScriptState* L, int n) { return lua_gettop(L) >= n ? GetIntArg(L, n) : -1; }

// The chord symbol of argument n, parsed (UTF-8 read as the program's text); false when it
// has no root.
bool ParseChordArg(ScriptState* L, int n, PartieAccord* chord) {
  // Clears the whole record first, so no field holds stack garbage whatever the parser leaves
  // unset.
  std::memset(chord, 0, sizeof *chord);
  chord->Octave = 4;
  // lua_isstring also accepts numbers, which lua_tostring turns into text; any other type is
  // parsed as an empty name.
  const char* utf8 = lua_isstring(L, n) ? lua_tostring(L, n) : "";
  int32_t length = 0;
  // The length includes the closing zero, so that the converted text is terminated too.
  char* text = UTF8TextToMacRoman(utf8, 0, static_cast<int32_t>(std::strlen(utf8) + 1), &length);
  if (text == nullptr) return false;
  // The seven note letters are 0 to 6, so a greater root means that none was found. The result is
  // taken before the text is released, and the release happens on success and failure alike.
  const bool ok = ParseNomAccord(text, nullptr, 0, chord) == 1 && chord->RootNote <= 6;
  IxelDisposePtr(text);
  return ok;
}

void PushNumber(ScriptState* L, double value) { lua_pushnumber(L, value); }

}  // namespace

// Root, accidental, third, fifth, seventh and ninth of a chord symbol.
int VSConvertChordNameToElements(ScriptState* L) {
  if (lua_gettop(L) < 2) return 0;
  // The spelling is switched just for the parse and must be restored before either return, or a
  // failed parse would leave it changed for later calls. Argument 1 is not read; the chord is
  // argument 2 and the spelling an optional argument 3.
  const ScriptSpelling spelling = ScriptApplySpelling(SpellingArg(L, 3));
  PartieAccord c;
  const bool ok = ParseChordArg(L, 2, &c);
  ScriptRestoreSpelling(spelling);
  if (!ok) return 0;
  // The order of the pushes is the order in which the script receives the six results, and their
  // number must match the return value.
  for (const double v : {double(c.RootNote), double(c.Accidental), double(c.Third), double(c.Fifth), double(c.Seventh),
                         double(c.Ninth)})
    PushNumber(L, v);
  return 6;
}

int VSConvertElementsToChordName(ScriptState* L) {
  if (lua_gettop(L) < 2) return 0;
  PartieAccord c{};
  c.Octave = 4;
  // Elements can be left out from the end. The seventh and ninth then become 2, the others 0.
  auto element = [L](int n, int32_t absent) { return lua_gettop(L) >= n ? GetIntArg(L, n) : absent; };
  // Brings any ordinary number to a letter from 0 to 6: 8 gives 1, and -1 also gives 1.
  c.RootNote = static_cast<uint8_t>(std::abs(element(3, 0)) % 7);
  c.Accidental = static_cast<uint8_t>(element(4, 0));
  c.Third = static_cast<int16_t>(element(5, 0));
  c.Fifth = static_cast<int16_t>(element(6, 0));
  c.Seventh = static_cast<int16_t>(element(7, 2));
  c.Ninth = static_cast<int16_t>(element(8, 2));
  const ScriptSpelling spelling = ScriptApplySpelling(GetIntArg(L, 2));
  // A MacRoman character takes up to three bytes in UTF-8, and the name is converted in place,
  // hence three times the usual size.
  char name[3 * kTailleNomAccord];
  NomAccord(&c, 0, nullptr, name);
  ScriptRestoreSpelling(spelling);
  lua_pushstring(L, MacRomanToUTF8InPlace(name));
  return 1;
}

int VSConvertChordToPitchList(ScriptState* L) {
  if (lua_gettop(L) < 2) return 0;
  PartieAccord c;
  if (!ParseChordArg(L, 2, &c)) return 0;
  // Octave 3 is the neutral one, as 12 * 3 - 36 is 0 and the notes come out as calculated. With
  // octave 5 the notes 0, 4, 7 become 24, 28, 31.
  const int32_t octave = lua_gettop(L) >= 3 ? GetIntArg(L, 3) : 3;
  int16_t notes[6];
  CalcNotesAccord(&c, notes);
  lua_newtable(L);
  // Stops at the first negative note, so the table has no gaps and holds at most five pitches.
  for (int k = 0; k < 5 && notes[k] >= 0; ++k) {
    PushNumber(L, 12 * octave + notes[k] - 36);
    lua_rawseti(L, -2, k + 1);
  }
  return 1;
}

// (letter flag, pitches [, key text] [, note limit [, bass flag]]): the name and five tones.
int VSConvertPitchListToChord(ScriptState* L) {
  if (lua_gettop(L) < 3 || !lua_istable(L, 3)) return 0;
  NoteSonnante notes[kNotesSonnantesMax];
  const int count = static_cast<int>(lua_objlen(L, 3));
  int n = 0;
  // The last slot is kept for the -1 that ends the list. Pitches outside 0 to 127 are skipped
  // without using a slot, while an entry that is not a number reads as 0 and counts as pitch 0.
  for (int i = 1; i <= count && n < kNotesSonnantesMax - 1; ++i) {
    lua_rawgeti(L, 3, i);
    const int32_t pitch = static_cast<int32_t>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    if (pitch >= 0 && pitch < 128) notes[n++] = NoteSonnante{static_cast<int16_t>(pitch), {0, 0}};
  }
  notes[n].pitch = -1;
  ArmureRecord key{};
  bool hasKey = false;
  int next = 4;
  // Tests the exact type because lua_isstring would also accept a number, and a number here is the
  // note limit. An empty text still takes the place of the key, moving the limit to argument 5,
  // but leaves the key unset.
  if (lua_gettop(L) >= 4 && lua_type(L, 4) == LUA_TSTRING) {
    const char* text = lua_tostring(L, 4);
    hasKey = text[0] != 0;
    if (hasKey) ParseTonalite(text, &key);
    next = 5;
  }
  int32_t limit = lua_gettop(L) >= next ? GetIntArg(L, next) : 3;
  // Keeps the limit within 3 to 5: 0 becomes 3 and 9 becomes 5.
  limit = limit < 3 ? 3 : limit > 5 ? 5 : limit;
  const bool bass = lua_gettop(L) > next && GetIntArg(L, next + 1) != 0;
  const ScriptSpelling spelling = ScriptApplySpelling(GetIntArg(L, 2));
  char name[kTailleNomAccord];
  int16_t tones[5] = {-1, -1, -1, -1, -1};
  IdentifieAccord(hasKey ? &key : nullptr, 0, static_cast<int16_t>(limit), bass, notes, nullptr, name, tones,
                  hasKey ? 0 : 1, true);
  ScriptRestoreSpelling(spelling);
  lua_pushstring(L, std::strcmp(name, "??") == 0 ? "???" : name);
  lua_newtable(L);
  // The table has five entries whatever the chord; tones that were not filled in stay at -1.
  for (int k = 0; k < 5; ++k) {
    PushNumber(L, tones[k]);
    lua_rawseti(L, -2, k + 1);
  }
  return 2;
}

int VSGetSoundName(ScriptState* L) {
  if (lua_gettop(L) != 2) return 0;
  const int32_t id = GetIntArg(L, 2);
  // A negative index means that the sound is not in the base, and the script then gets no result.
  const int16_t index = FindSoundBaseEntry(id);
  const SoundBaseEntry* e = index >= 0 ? GetEntreeIndex(index) : nullptr;
  if (e == nullptr) return 0;
  char own[3 * sizeof e->name];
  // Copies the whole fixed-size field and then forces a zero into its last byte, so a name that
  // fills the field is still terminated before conversion.
  std::memcpy(own, e->name, sizeof e->name);
  own[sizeof e->name - 1] = 0;
  char instrument[3 * 256] = "";
  // Numbers from 20000 up are named as kits; the rest take their name from a text list whose
  // entries count from 1, hence the + 1.
  if (id > 19999) {
    GetNomKitSon(static_cast<int16_t>(id), instrument);
  } else {
    const char* gm = GetChaineListe(1033, static_cast<int16_t>(SoundIdToBaseIndex(id) + 1));
    // Appending to the empty buffer always terminates it, and the cut at 255 characters leaves
    // room for the threefold growth into UTF-8.
    std::strncat(instrument, gm != nullptr ? gm : "", 255);
  }
  lua_pushstring(L, MacRomanToUTF8InPlace(own));
  lua_pushstring(L, MacRomanToUTF8InPlace(instrument));
  return 2;
}

int VSIsSoundAlias(ScriptState* L) {
  if (lua_gettop(L) != 2) return 0;
  const int16_t index = FindSoundBaseEntry(GetIntArg(L, 2));
  const SoundBaseEntry* e = index >= 0 ? GetEntreeIndex(index) : nullptr;
  if (e == nullptr) return 0;
  // A replacement of -1 means that the entry stands for itself and is no alias.
  PushNumber(L, e->replacement != -1 ? 1 : 0);
  return 1;
}

int VSGetOrnamentByIndex(ScriptState* L) {
  if (lua_gettop(L) != 2) return 0;
  const int32_t n = GetIntArg(L, 2);
  // An index out of range gives -1 rather than no result, so the script can always read a number.
  PushNumber(L, n >= 0 && n < NbTypesMarques() ? GetTypeMarqueIndex(n) : -1);
  return 1;
}

// Chord n (from 1) of the global chord list.
int VSGetChordDiagramFromIndex(ScriptState* L) {
  if (lua_gettop(L) < 2) return 0;
  const int32_t n = GetIntArg(L, 2);
  if (n < 1) return 0;
  // The script counts chords from 1, the object's index from 0: chord 1 is passed as 0.
  PushObjectTable(L, ScriptTagDiagram(), static_cast<void*>(nullptr), static_cast<intptr_t>(n - 1));
  return 1;
}

namespace {

// Logs the keys of `from` that `to` lacks under the heading; their count.
int32_t LogMissingKeys(Handle from, Handle to, const char* heading) {
  int32_t missing = 0;
  const int32_t n = LexiconCount(from);
  for (int32_t i = 0; i < n; ++i) {
    const char* key = LexiconKey(from, i);
    if (LexiconHasKey(to, key)) continue;
    // The heading is logged with the first missing key, so a direction without differences leaves
    // no trace in the log.
    if (missing++ == 0) LogPrintf("%s", heading);
    LogPrintf("%s", key);
  }
  return missing;
}

// The caller owns the returned lexicon and must dispose of it; null has already been logged.
Handle ReadLexiconArg(ScriptState* L, int n) {
  char path[kIxelPathBufferSize];
  ScriptPathArg(L, n, path);
  Handle lexicon = ReadLexiconFile(path);
  if (lexicon == nullptr) LogPrintf("lexicon [%s] not found", GetStringArg(L, n));
  return lexicon;
}

}  // namespace

int VSCompareLexicons(ScriptState* L) {
  if (lua_gettop(L) < 3) {
    PushNumber(L, 0);
    return 1;
  }
  LogPrintf("*** Analysing [%s]", GetStringArg(L, 3));
  Handle first = ReadLexiconArg(L, 2);
  Handle second = first != nullptr ? ReadLexiconArg(L, 3) : nullptr;
  // Starts at 1 so that a lexicon that cannot be read is not reported as a perfect match.
  int32_t differences = 1;
  if (second != nullptr) {
    // Compares keys in both directions, not their translations: with keys a, b in the first and b,
    // c in the second, a is missing and c is extra, giving 2.
    differences = LogMissingKeys(first, second, "*** Translation not found");
    differences += LogMissingKeys(second, first, "*** Translation extra");
    if (differences == 0) LogPrintf("*** No error");
  }
  if (first != nullptr) DisposeLexicon(first);
  if (second != nullptr) DisposeLexicon(second);
  PushNumber(L, differences);
  return 1;
}
