// The Chord script type (element objects: slot 0 the score document, slot 1 the bar from 0,
// slot 2 the position in the bar from 0, -1 the whole bar): a chord of the current score's chord
// grid, found again at every access.
#include <algorithm>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/chords/NomsAccords.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/score/Armure.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/TimeModel.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"

namespace {
// The tag is 0 until RegisterTypeChord stores the real one. ChordPush puts it on new objects and
// ChordCopyTo checks its second argument against it.
struct ChordTypeState {
  int32_t tag = 0;
};
ChordTypeState gChordType;

constexpr int32_t kChordsPerBar = kMaxAccordsCase;
// The order must follow the enum below, because the index found here selects the case in
// ChordRead.
const char* const kChordReadable[] = {"Name", "Diagram", "RootNote", "Accidental", "Third", "Fifth", "Seventh",
                                      "Ninth", "User", "Octave", "Inversion", "BarNumber", "PositionInBar",
                                      "TimePosition", nullptr};
// The index in this list is the case number in VXSetValueChord, not a value of the enum.
const char* const kChordWritable[] = {"Name", "User", "Octave", "Inversion", nullptr};
enum : int {
  kCdName, kCdDiagram, kCdRoot, kCdAccidental, kCdThird, kCdFifth, kCdSeventh, kCdNinth, kCdUser, kCdOctave,
  kCdInversion, kCdBar, kCdPosition, kCdTime
};

// Filled by ChordBar from the object's slots. The bar is checked there, but the position is not,
// so each caller tests it against its own limits.
struct ChordRef {
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  int32_t bar = -1;
  int32_t position = -1;
};

// The bar record of the object at `at`; null for a closed document or a bar outside the grid.
CaseGrille* ChordBar(ScriptState* L, int at, ChordRef* r) {
  if (!IsScriptElementObject(L, at)) return nullptr;
  r->doc = static_cast<DocumentPartition*>(GetObjectArg(L, at, 0));
  if (r->doc == nullptr || IsScoreDocumentClosed(r->doc) || r->doc->currentScore == nullptr) return nullptr;
  // The object holds the document, not the score, so it refers to whichever score is current at
  // the time of access.
  r->score = r->doc->currentScore;
  r->bar = static_cast<int32_t>(GetObjectSlot(L, at, 1));
  r->position = static_cast<int32_t>(GetObjectSlot(L, at, 2));
  PartitionHandle s = r->score;
  const int32_t held = (*s)->chordGrid != nullptr ? IxelGetHandleSize((*s)->chordGrid) / static_cast<int32_t>(sizeof(CaseGrille)) : 0;
  // The smallest of the three counts wins: a grid count of 40, room for 38 records and 36 measures
  // allow bars 0 to 35.
  const int32_t bars = std::min<int32_t>({(*s)->chordGridCount, held, (*s)->measureCount});
  if (r->bar < 0 || r->bar >= bars) return nullptr;
  CaseGrille* bar = reinterpret_cast<CaseGrille*>(*(*s)->chordGrid) + r->bar;
  // The record itself is corrected, even when it is just being read. A count of at least 1 is what
  // lets ChordGrow copy chords[count - 1] and ChordRead divide by the count.
  if (bar->count < 1 || bar->count > kChordsPerBar) bar->count = 1;
  return bar;
}

// Chords added at the bar's end, each repeating the last, until the position is in use.
void ChordGrow(CaseGrille* bar, int32_t position) {
  // With 2 chords and position 3, chord 1 is copied to 2 and then to 3, and the count becomes 4. A
  // position already in use changes nothing.
  while (bar->count <= position && bar->count < kChordsPerBar) {
    bar->chords[bar->count] = bar->chords[bar->count - 1];
    ++bar->count;
  }
}

void ChordPush(ScriptState* L, DocumentPartition* doc, int32_t bar, int32_t position) {
  PushObjectTable(L, gChordType.tag, doc, static_cast<intptr_t>(bar), static_cast<intptr_t>(position));
}
int ChordNumber(ScriptState* L, double v) {
  lua_pushnumber(L, v);
  return 1;
}

// The caller must have checked that r.position is below bar.count. The last case, default, is
// TimePosition.
int ChordRead(ScriptState* L, const ChordRef& r, const CaseGrille& bar, int member) {
  const PartieAccord& c = bar.chords[r.position];
  switch (member) {
    case kCdName: {
      // The local buffer has one byte more than the stored field, so a name that fills the field
      // still ends in a zero.
      char name[sizeof c.name + 1];
      std::memcpy(name, c.name, sizeof c.name);
      name[sizeof c.name] = 0;
      PushStoredString(L, name);
      return 1;
    }
    case kCdDiagram: {
      const int32_t n = ChercheAccordListe(GetListeAccords(), &c);
      // A chord absent from the list has no Diagram, and the script gets no value. A found index
      // is passed on negated, 5 as -5.
      if (n < 0) return 0;
      PushObjectTable(L, ScriptTagDiagram(), r.score, static_cast<intptr_t>(-n));
      return 1;
    }
    case kCdRoot: return ChordNumber(L, static_cast<int8_t>(c.RootNote));
    case kCdAccidental: return ChordNumber(L, static_cast<int8_t>(c.Accidental));
    case kCdThird: return ChordNumber(L, c.Third);
    case kCdFifth: return ChordNumber(L, c.Fifth);
    case kCdSeventh: return ChordNumber(L, c.Seventh);
    case kCdNinth: return ChordNumber(L, c.Ninth);
    case kCdUser: return ChordNumber(L, c.User);
    // The octave is stored one higher than scripts see it, and the setter adds the 1 back.
    case kCdOctave: return ChordNumber(L, c.Octave - 1);
    case kCdInversion: return ChordNumber(L, c.Inversion);
    case kCdBar: return ChordNumber(L, r.bar + 1);
    case kCdPosition: return ChordNumber(L, r.position + 1);
    default: {
      // The bar is shared out equally in whole units. If it lasts 1000 units and has 3 chords, the
      // step is 333 and the third chord starts 666 after the bar does.
      const int64_t step = GetDureeMesure(r.score, r.bar) / bar.count;
      return ChordNumber(L, static_cast<double>(GetTempsDebutMesure(r.score, r.bar) + r.position * step));
    }
  }
}

void ChordWriteName(ScriptState* L, const ChordRef& r, PartieAccord& c) {
  char name[sizeof c.name];
  CopyConvertedStringArg(L, name, sizeof name);
  ArmureRecord key;
  GetArmureConcertMesure(r.score, static_cast<int16_t>(r.bar), &key);
  ParseNomAccord(name, &key, 0, &c);
  // The user mark and the name are written after the parse, so they hold whatever ParseNomAccord
  // put into the record.
  c.User = 1;
  std::memcpy(c.name, name, sizeof c.name);
}

// Doubles the chord in place: A B C split at position 1 becomes A B B C. Pushes 1 when done, and 0
// for a whole-bar object, a full bar or a bad place.
int ChordSplit(ScriptState* L) {
  ChordRef r;
  CaseGrille* bar = lua_gettop(L) == 1 ? ChordBar(L, 1, &r) : nullptr;
  if (bar == nullptr || r.position < 0 || r.position > 14 || bar->count >= kChordsPerBar) return ChordNumber(L, 0);
  // The chords from the position on move up by one, and the original stays where it was as the
  // first of the pair. The ranges overlap, hence memmove.
  if (r.position < bar->count)
    std::memmove(&bar->chords[r.position + 1], &bar->chords[r.position], sizeof(PartieAccord) * static_cast<size_t>(bar->count - r.position));
  ++bar->count;
  InvalideGrilleAccords(r.score);
  return ChordNumber(L, 1);
}

int ChordDelete(ScriptState* L) {
  ChordRef r;
  CaseGrille* bar = lua_gettop(L) == 1 ? ChordBar(L, 1, &r) : nullptr;
  // The last remaining chord cannot be deleted, so a bar keeps at least one.
  if (bar == nullptr || r.position < 0 || r.position > 15 || bar->count <= 1) return ChordNumber(L, 0);
  // A position past the end means the last chord: position 6 in a bar of 4 deletes index 3.
  const int32_t at = r.position < bar->count ? r.position : bar->count - 1;
  std::memmove(&bar->chords[at], &bar->chords[at + 1], sizeof(PartieAccord) * static_cast<size_t>(bar->count - at - 1));
  --bar->count;
  InvalideGrilleAccords(r.score);
  return ChordNumber(L, 1);
}

int ChordCopyTo(ScriptState* L) {
  ChordRef from;
  ChordRef to;
  CaseGrille* source = lua_gettop(L) == 2 && VSTag(L, 2) == gChordType.tag ? ChordBar(L, 1, &from) : nullptr;
  // The target is resolved only after the source was found, so a null target covers failure on
  // either side.
  CaseGrille* target = source != nullptr ? ChordBar(L, 2, &to) : nullptr;
  if (target == nullptr) return ChordNumber(L, 0);
  if (from.position == -1) {
    // A whole bar can be copied only onto a whole bar, and the branch below likewise refuses to
    // mix the two kinds.
    if (to.position != -1) return ChordNumber(L, 0);
    *target = *source;
    for (int32_t i = 0; i < target->count; ++i) target->chords[i].User = 1;
  } else {
    // The source chord must exist, but the target position may lie past the bar's end, because
    // ChordGrow fills the gap.
    if (from.position < 0 || from.position >= source->count || to.position < 0 || to.position > 15) return ChordNumber(L, 0);
    // Taken by value, since both objects may name the same bar, which is about to be changed.
    const PartieAccord copy = source->chords[from.position];
    ChordGrow(target, to.position);
    target->chords[to.position] = copy;
    target->chords[to.position].User = 1;
  }
  InvalideGrilleAccords(to.score);
  return ChordNumber(L, 1);
}

// Opens the chord dialog on a copy, so a cancelled dialog leaves the chord as it was.
int ChordEdit(ScriptState* L) {
  ChordRef r;
  CaseGrille* bar = lua_gettop(L) == 1 ? ChordBar(L, 1, &r) : nullptr;
  if (bar == nullptr || r.position < 0 || r.position > 14) return ChordNumber(L, 0);
  ChordGrow(bar, r.position);
  ArmureRecord key;
  GetArmureConcertMesure(r.score, static_cast<int16_t>(r.bar), &key);
  PartieAccord copy = bar->chords[r.position];
  const bool ok = GetDialogHooks().accord(r.doc, &copy, false, &key, 0);
  ChordRef again;
  // The bar is resolved again because the document or the grid may have changed while the dialog
  // was open, leaving the old pointer stale. The edit is stored only if the position still exists.
  if (ok && (bar = ChordBar(L, 1, &again)) != nullptr && again.position < bar->count) {
    bar->chords[again.position] = copy;
    InvalideGrilleAccords(again.score);
  }
  return ChordNumber(L, ok ? 1 : 0);
}

ScriptMethodRecord gChordMethods[] = {
    {"Split", ChordSplit, 0},
    {"Delete", ChordDelete, 0},
    {"CopyTo", ChordCopyTo, 0},
    {"Edit", ChordEdit, 0},
    {"", nullptr, 0},
};
void ResetChordType() {
  gChordType = ChordTypeState{};
  ResetScriptMethodTags(gChordMethods);
}
[[maybe_unused]] const bool kChordTypeReset = RegisterStateReset(StateLayer::kUpper, ResetChordType);

int ChordFind(const char* const* names, const char* key) { return ScriptFindMember(names, key); }

// Hands the method the object's document, bar and position. The result is zero when the key names
// no method.
int ChordMethod(ScriptState* L, const char* key) {
  return PushMethodFromTables(L, key, gChordMethods, GetObjectArg(L, 1, 0), GetObjectSlot(L, 1, 1), GetObjectSlot(L, 1, 2));
}
}  // namespace

int VXGetValueChord(ScriptState* L) {
  if (lua_gettop(L) != 2) {
    ScriptError("VXGetValueChord bad param number");
    return 0;
  }
  ChordRef r;
  const CaseGrille* bar = ChordBar(L, 1, &r);
  if (bar == nullptr) return 0;
  const int type = lua_type(L, 2);
  if (r.position == -1) {
    if (type == LUA_TNUMBER) {
      // The position is not compared with the bar's count here. Reading such a chord later gives
      // nothing, while assigning to it can lengthen the bar.
      ChordPush(L, r.doc, r.bar, GetIntArg(L, 2) - 1);
      return 1;
    }
    if (type != LUA_TSTRING) return 0;
    // On a whole-bar object a string key reaches the methods alone; members such as Name need a
    // position.
    return ChordMethod(L, lua_tostring(L, 2)) ? 1 : 0;
  }
  if (r.position < 0 || r.position >= bar->count) return 0;
  if (type != LUA_TSTRING && type != LUA_TNUMBER) {
    ScriptError("Deprecated 'Chord' object");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = ChordFind(kChordReadable, key);
  if (member >= 0) {
    // Reading works on a copy of the record, so the calls ChordRead makes cannot move it out from
    // under the reference.
    const CaseGrille copy = *bar;
    return ChordRead(L, r, copy, member);
  }
  if (ChordMethod(L, key)) return 1;
  ScriptError("Member '%s' is not part of 'Chord' object type", key);
  return 0;
}

int VXSetValueChord(ScriptState* L) {
  if (lua_gettop(L) != 3 || (lua_type(L, 2) != LUA_TSTRING && lua_type(L, 2) != LUA_TNUMBER)) {
    ScriptError("Bad parameter to be set for a 'Chord' object.");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  ChordRef r;
  CaseGrille* bar = ChordBar(L, 1, &r);
  if (bar == nullptr || r.position < 0 || r.position > 15) {
    ScriptError("Field '%s' : deprecated 'Chord' object.", key);
    return 0;
  }
  if (!ScriptChangeScore(r.doc)) return 0;
  // The pointer leads into the grid's block, so it is fetched again after ScriptChangeScore.
  bar = ChordBar(L, 1, &r);
  ChordGrow(bar, r.position);
  PartieAccord& c = bar->chords[r.position];
  switch (ChordFind(kChordWritable, key)) {
    case 0: ChordWriteName(L, r, c); break;
    case 1: c.User = static_cast<uint8_t>(GetIntArgInRange(L, 0, 1)); break;
    // Scripts give -4 to 4, stored as -3 to 5; ChordRead takes the 1 off again.
    case 2: c.Octave = static_cast<int16_t>(GetIntArgInRange(L, -4, 4) + 1); break;
    case 3: c.Inversion = static_cast<int16_t>(GetIntArgInRange(L, 0, 8)); break;
    default:
      if (ChordFind(kChordReadable, key) >= 0 || IsScriptKnownKeyword(gChordType.tag, key, kKeywordKindMember, kKeywordAccessRead))
        ScriptErrorCannotSet("Chord", key);
      else ScriptError("Field '%s' of 'Chord' object type does not exist.", key);
      // Leaves before the grid is invalidated, as no member was written.
      return 0;
  }
  InvalideGrilleAccords(r.score);
  return 0;
}

void RegisterTypeChord(ScriptState* state) {
  // The tag has to be in place before ChordPush makes the first object.
  gChordType.tag = NewScriptType(state, VXGetValueChord, VXSetValueChord);
  RegisterMethodTable(state, gChordMethods);
}

int32_t ScriptTagChord() { return gChordType.tag; }

void CollectKeywordsChord(ScriptState*) {
  CollectScriptTypeKeywords({gChordType.tag, {kChordReadable}, {kChordWritable}, gChordMethods, nullptr});
}
