// The Target script type (element objects: slot 0 the document, slot 1 the target's index).
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/drawing/ZonePartition.h"
#include "engine/language/Messages.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/score/CiblesSaut.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/text/MarquesTexte.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"
#include "workspace/Workspace.h"

namespace {
constexpr int16_t kTargetNamesList = 1097;
constexpr uint32_t kTargetUndoTargets = 512;
constexpr int16_t kTargetUndoLabel = 175;

// Holds the tag the script engine hands out for this type. It stays 0 until RegisterTypeTarget
// runs and goes back to 0 on a state reset, so code that needs the tag reads it at the time of
// use.
struct TargetTypeState {
  int32_t tag = 0;
};
TargetTypeState gTargetType;

// The document of the Target object at index and its target; null when either is gone.
DocumentPartition* TargetAt(ScriptState* L, int index, CibleSaut** target) {
  // The object keeps a document and a position, not a pointer to the target, so each use has to
  // look the entry up again here.
  auto* doc = static_cast<DocumentPartition*>(GetObjectArg(L, index, 0));
  const int16_t n = static_cast<int16_t>(GetObjectSlot(L, index, 1));
  // The order matters: the document pointer is tested before it is asked about, and the score
  // before its targets are counted below.
  if (doc == nullptr || IsScoreDocumentClosed(doc) || doc->currentScore == nullptr) return nullptr;
  // Valid positions run from 0 to the count less one: with 3 targets, 2 passes and 3 counts as
  // gone.
  if (n < 0 || n >= NbCibles(doc->currentScore)) return nullptr;
  // This points into the score's own table, so writing through it changes the score. Don't keep it
  // across an insertion or a deletion.
  if (target != nullptr) *target = &CiblesSaut(doc->currentScore)[n];
  return doc;
}

void TargetPush(ScriptState* L, DocumentPartition* doc, int32_t index) {
  PushObjectTable(L, gTargetType.tag, doc, static_cast<intptr_t>(index));
}

int TargetDelete(ScriptState* L) {
  // Only the object itself may be on the stack; an extra argument leaves doc null and nothing is
  // deleted.
  DocumentPartition* doc = lua_gettop(L) == 1 ? TargetAt(L, 1, nullptr) : nullptr;
  if (doc != nullptr && ScriptChangeScore(doc)) {
    // TargetAt has just checked this same slot against the count, so the index is in range here.
    SupprimeCibleIndex(doc->currentScore, static_cast<int16_t>(GetSelfSlot(L, 1)));
    (*doc->currentScore)->targetsChanged = 1;
    // Renumbering comes after the removal so that it works on the targets that remain.
    RenumeroteMarquesTexte(doc);
  }
  // The 0 is pushed whether or not a target was deleted, so a script can't tell the two cases
  // apart by the result.
  lua_pushnumber(L, 0);
  return 1;
}

// CopyTo(other): name, caption and the last byte into the other target, which keeps its bar.
int TargetCopyTo(ScriptState* L) {
  // The tag test keeps an object of another type, whose slots could mean something else, from
  // being read as a Target.
  if (lua_gettop(L) != 2 || VSTag(L, 2) != gTargetType.tag) return 0;
  CibleSaut* from = nullptr;
  CibleSaut* to = nullptr;
  if (TargetAt(L, 1, &from) == nullptr) return 0;
  DocumentPartition* dest = TargetAt(L, 2, &to);
  // Only the destination is written, so only its document has to accept a change.
  if (dest == nullptr || !ScriptChangeScore(dest)) return 0;
  // Copying a target onto itself would hand memcpy overlapping memory, which is undefined.
  if (from != to) {
    std::memcpy(to->nom, from->nom, sizeof to->nom);
    to->nonNumerotee = from->nonNumerotee;
    to->libre = from->libre;
  }
  return 0;
}

// PlayMusic(): the score plays from the target's bar; its own start bar and range option stay.
int TargetPlayMusic(ScriptState* L) {
  CibleSaut* target = nullptr;
  DocumentPartition* doc = lua_gettop(L) == 1 ? TargetAt(L, 1, &target) : nullptr;
  if (doc == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  // The start bar and range option are saved because playback takes its start from the score
  // itself; both are overridden only around the LanceLecture call and put back whether it succeeds
  // or not.
  const int16_t start = (*score)->playStartMeasure;
  const uint8_t option = (*score)->playbackOptions[OptionModePlageLecture];
  (*score)->playbackOptions[OptionModePlageLecture] = 0;
  (*score)->playStartMeasure = target->mesure;
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  // A result of 0 is treated as a failed start, and playback is then stopped before the score's
  // own values return.
  if (LanceLecture(doc, r.AutoKaraoke, r.DefileNote, r.SuiviAutomatique, r.nbMesuresMetronome, r.CouleurNoteJouee) == 0)
    StoppeLecture(1, 0);
  (*score)->playStartMeasure = start;
  (*score)->playbackOptions[OptionModePlageLecture] = option;
  return 0;
}

// The entry with the empty name ends the table. The array isn't const because registration and
// reset both work on its records.
ScriptMethodRecord gTargetMethods[] = {
    {"Delete", TargetDelete, 0},
    {"CopyTo", TargetCopyTo, 0},
    {"PlayMusic", TargetPlayMusic, 0},
    {"", nullptr, 0},
};

// The position of a name here is the member number TargetRead switches on. Reordering the list
// means reordering those cases; the null ends the list.
const char* const kTargetReadable[] = {"Next", "Previous", "Bar", "Name", "DisplayCaption", nullptr};
// TargetWrite numbers its members by this shorter list, so Bar is 0 here but 2 for reading.
const char* const kTargetWritable[] = {"Bar", "Name", "DisplayCaption", nullptr};

ScriptResolve TargetResolve(ScriptState* L) {
  return TargetAt(L, 1, nullptr) != nullptr ? ScriptResolve::kOk : ScriptResolve::kStale;
}

int TargetRead(ScriptState* L, int member) {
  CibleSaut* target = nullptr;
  DocumentPartition* doc = TargetAt(L, 1, &target);
  if (doc == nullptr) return 0;
  // Narrowed to 16 bits just as in TargetAt, so this is the very index that was checked there.
  const int32_t index = static_cast<int16_t>(GetSelfSlot(L, 1));
  switch (member) {
    case 0:
      // The last target has no next one: with 3 targets, index 2 gives 3 >= 3 and the script gets
      // no value.
      if (index + 1 >= NbCibles(doc->currentScore)) return 0;
      TargetPush(L, doc, index + 1);
      return 1;
    case 1:
      if (index <= 0) return 0;
      TargetPush(L, doc, index - 1);
      return 1;
    case 2:
      // Bars are stored from 0 and shown to scripts from 1, so a stored 4 reads as 5.
      lua_pushnumber(L, target->mesure + 1);
      return 1;
    case 3:
      lua_pushstring(L, target->nom);
      return 1;
    case 4:
      lua_pushnumber(L, target->nonNumerotee != 0 ? 1 : 0);
      return 1;
    default:
      return 0;
  }
}

void TargetWrite(ScriptState* L, int member) {
  CibleSaut* target = nullptr;
  if (TargetAt(L, 1, &target) == nullptr) return;
  switch (member) {
    case 0: {
      int32_t bar = GetIntArg(L, 3);
      // Clamping comes before the cast so that the result fits 16 bits: 5 is stored as 4, and
      // 20000 becomes 9999 and is stored as 9998.
      bar = bar < 0 ? 0 : bar > 9999 ? 9999 : bar;
      target->mesure = static_cast<int16_t>(bar - 1);
      break;
    }
    case 1:
      CopyStringArg(L, target->nom, 255);
      break;
    case 2:
      target->nonNumerotee = static_cast<uint8_t>(GetBoolArg(L));
      break;
    default:
      break;
  }
}

void ResetTargetType() {
  gTargetType = TargetTypeState{};
  ResetScriptMethodTags(gTargetMethods);
}
// The constant exists for its initialiser, which registers the reset during static initialisation.
[[maybe_unused]] const bool kTargetTypeReset = RegisterStateReset(StateLayer::kUpper, ResetTargetType);
// The frame below is built before the tag is known, so it carries this function rather than a
// copied value.
int32_t TargetFrameTag() { return gTargetType.tag; }
const ScriptTypeFrame kTargetFrame = {"Target", true, kTargetReadable, kTargetWritable, gTargetMethods, TargetFrameTag, TargetResolve, nullptr, 0, TargetRead, TargetWrite, false, false};
}  // namespace

int ScriptPushLastTarget(ScriptState* L, DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr || NbCibles(doc->currentScore) <= 0) return 0;
  TargetPush(L, doc, NbCibles(doc->currentScore) - 1);
  return 1;
}

int VXGetValueTarget(ScriptState* L) {
  // A numeric key of a live target gives no value.
  if (lua_gettop(L) == 2 && IsScriptElementObject(L, 1) && IsNumberArg(L, 2) && TargetAt(L, 1, nullptr) != nullptr)
    return 0;
  // Everything else ends here, including string keys, malformed calls and targets that are gone.
  return ScriptFrameGet(L, kTargetFrame);
}

int VXSetValueTarget(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptElementObject(L, 1)) return ScriptFrameSet(L, kTargetFrame);
  DocumentPartition* doc = TargetAt(L, 1, nullptr);
  if (doc == nullptr) {
    ScriptError("Deprecated 'Target' object");
    return 0;
  }
  if (!ScriptChangeScore(doc)) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  // The loop index doubles as the member number for TargetWrite, so both must follow the same
  // list.
  for (int i = 0; kTargetWritable[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kTargetWritable[i])) {
      TargetWrite(L, i);
      return 0;
    }
  // Writable names have already returned, so a match here is Next or Previous, which can be read
  // but not set.
  for (int i = 0; kTargetReadable[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kTargetReadable[i])) {
      ScriptErrorCannotSet("Target", key);
      return 0;
    }
  return ScriptFrameSet(L, kTargetFrame);
}

// Score.InsertTarget(bar [, name]): the target at the bar (counted from 1), replacing one
// that stood there; nothing for a bar below 1.
int ScriptInsertTarget(ScriptState* L, DocumentPartition* doc) {
  if (doc == nullptr || lua_gettop(L) < 2) return 0;
  // Converts to the stored count from 0: bar 1 becomes 0, while bar 0 becomes -1 and is refused
  // below.
  const int16_t bar = static_cast<int16_t>(GetIntArg(L, 2) - 1);
  if (bar < 0 || !ScriptChangeScore(doc)) return 0;
  PartitionHandle score = doc->currentScore;
  const int32_t there = IndexCibleMesure(score, bar);
  if (there >= 0) {
    // The undo step is recorded while the old target is still in the score.
    RememberUndoStep(doc, kTargetUndoTargets, kTargetUndoLabel, 0);
    SupprimeCibleIndex(score, there);
    (*score)->targetsChanged = 1;
    InvalideZonePartition(doc, 15);
    RenumeroteMarquesTexte(doc);
  }
  // The new target starts with a name from the list; a string argument replaces it below.
  const int32_t index = AjouteCible(score, bar, GetChaineListe(kTargetNamesList, 1));
  if (index < 0) return 0;
  // The type is tested strictly because lua_tostring would also accept a number.
  if (lua_gettop(L) > 2 && lua_type(L, 3) == LUA_TSTRING) {
    CibleSaut& made = CiblesSaut(score)[index];
    std::strncpy(made.nom, lua_tostring(L, 3), sizeof made.nom - 1);
    // strncpy writes no terminator when the name fills the space it is given, so the last byte is
    // set by hand.
    made.nom[sizeof made.nom - 1] = 0;
    made.nonNumerotee = 1;
  }
  RenumeroteMarquesTexte(doc);
  TargetPush(L, doc, index);
  return 1;
}

// The first target of the document's score, or nothing.
int ScriptRegenerateTargets(ScriptState*, DocumentPartition* doc) {
  // Only renumbers the text marks; nothing is pushed, so the script gets no value.
  if (doc != nullptr && ScriptChangeScore(doc)) RenumeroteMarquesTexte(doc);
  return 0;
}

int ScriptPushFirstTarget(ScriptState* L, DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr || NbCibles(doc->currentScore) <= 0) return 0;
  TargetPush(L, doc, 0);
  return 1;
}

void RegisterTypeTarget(ScriptState* state) {
  // The tag must be stored before any Target is pushed, since TargetPush marks objects with it.
  gTargetType.tag = NewScriptType(state, VXGetValueTarget, VXSetValueTarget);
  RegisterMethodTable(state, gTargetMethods);
}

int32_t ScriptTagTarget() { return gTargetType.tag; }

void CollectKeywordsTarget(ScriptState*) {
  CollectScriptTypeKeywords({gTargetType.tag, {kTargetReadable}, {kTargetWritable}, gTargetMethods, nullptr});
}
