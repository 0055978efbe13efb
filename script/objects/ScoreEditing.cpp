// The Score type's editing methods: the selection, the clipboard, humanizing and beaming,
// undo steps, bar insertion and deletion, transposition and the staves scripts remove.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/editing/PorteesGenerees.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/files/ReglagesQuantificationCfg.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/links/Voix.h"
#include "engine/tools/fit/FinitionMidi.h"
#include "engine/tools/fit/Quantification.h"
#include "engine/utils/EngineUtils.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/editing/Transposition.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Vues.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/Playback.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SelectionPartition.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/selection/PressePapiersSelection.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionPlages.h"
#include "script/SymbolesScript.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/StaffMembers.h"
#include "script/objects/ScoreMethods.h"
#include "engine/score/TempsEvenements.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "workspace/Workspace.h"

namespace {
// The low eight bits, all set, for a script that gives no mask.
constexpr uint32_t kScriptCopyMask = 255;
// Undo steps that scripts record.
constexpr int16_t kScriptUndoKind = 164;

// The document of the method, passed through the access check; null when refused.
DocumentPartition* EditCheckedDoc(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || CheckScoreAccess(doc) != 0) return nullptr;
  return doc;
}

// The mask argument (a real, truncated), 255 when absent.
uint32_t EditMask(ScriptState* L) {
  // Goes through a signed 64-bit integer because converting a negative real straight to an
  // unsigned type is undefined; this way -1 gives a mask with all 32 bits set.
  return lua_gettop(L) >= 2 ? static_cast<uint32_t>(static_cast<int64_t>(lua_tonumber(L, 2))) : kScriptCopyMask;
}

// kCopy only reads the score. The other two change it, so they need ScriptChangeScore first and
// must drop the script's symbols afterwards.
enum class ClipOp : uint8_t { kCopy, kCut, kErase };
// A clipboard operation with the script's mask, the user's restored after; nothing raises
// between the two.
int EditClipboard(ScriptState* L, ClipOp op) {
  DocumentPartition* doc = EditCheckedDoc(L);
  if (doc == nullptr) return 0;
  const uint32_t mask = EditMask(L);
  // Leaves before the mode is switched, so a refused change has nothing to restore.
  if (op != ClipOp::kCopy && !ScriptChangeScore(doc)) return 0;
  PartitionHandle score = doc->currentScore;
  const uint32_t saved = GetModeCopierColler();
  SetModeCopierColler(mask);
  if (op == ClipOp::kCopy) CopieSelectionPressePapiers(score);
  else if (op == ClipOp::kCut) CoupeSelection(score);
  else EffaceSelection(score, 0);
  SetModeCopierColler(saved);
  // Cutting and erasing remove symbols that script objects may still refer to; copying leaves them
  // as they are.
  if (op != ClipOp::kCopy) ForgetScoreScriptSymbols(score);
  return 0;
}
}  // namespace

int ScoreSelectAll(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  // Ends as the last shown staff, so hidden staves below it stay out of the range. It stays -1
  // when no staff is shown.
  int32_t last = -1;
  for (int32_t i = 0; i < (*score)->staffCount; ++i)
    if ((*(*score)->staves[i])->shown) last = i;
  // The range ends on the last tick of the piece, 3999 for a length of 4000, and at 0 for an empty
  // score.
  SetScoreSelection(doc, -2, 0, std::max<int32_t>(0, GetTempsFinPartition(score) - 1), last, 0);
  return 0;
}

int ScoreDeselectAll(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc != nullptr) SetSelectionVisible(doc, 0);
  return 0;
}

int ScoreCopySelection(ScriptState* L) { return EditClipboard(L, ClipOp::kCopy); }
int ScoreCutSelection(ScriptState* L) { return EditClipboard(L, ClipOp::kCut); }
int ScoreEraseSelection(ScriptState* L) { return EditClipboard(L, ClipOp::kErase); }

// PasteSelection() and AddSelection(): the clipboard at the selection, strict bar editing off
// while pasting.
int ScorePasteOrAdd(ScriptState* L, bool add) {
  DocumentPartition* doc = EditCheckedDoc(L);
  if (doc == nullptr || !ScriptChangeScore(doc)) return 0;
  PartitionHandle score = doc->currentScore;
  const bool strict = EditeMesureStrict();
  SetEditeMesureStrict(false);
  if (add) AjoutePressePapiers(score);
  else CollePressePapiers(score);
  // Puts back the value read before, so a user who had strict editing off keeps it off.
  SetEditeMesureStrict(strict);
  ForgetScoreScriptSymbols(score);
  return 0;
}
int ScorePasteSelection(ScriptState* L) { return ScorePasteOrAdd(L, false); }
int ScoreAddSelection(ScriptState* L) { return ScorePasteOrAdd(L, true); }

// HumanizeSelection([randomness [, swing]]): start shifts from the swing of the second eighth
// of each beat and a random part, played lengths that keep the ends.
int ScoreHumanizeSelection(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || !ScriptChangeScore(doc)) return 0;
  // Randomness is 3 by default and kept within 0 to 10; swing is 0 by default and kept within 0 to
  // 100.
  const int32_t r = std::clamp<int32_t>(lua_gettop(L) >= 2 ? GetIntArg(L, 2) : 3, 0, 10);
  const int32_t s = std::clamp<int32_t>(lua_gettop(L) >= 3 ? GetIntArg(L, 3) : 0, 0, 100);
  PartitionHandle score = doc->currentScore;
  // The result tells whether this call opened the block. Only then is it closed below, so an outer
  // block stays open.
  const bool bracket = DebutBlocageMajJeu(score);
  for (int32_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    const int32_t kind = (*staff)->kind;
    if (kind == 3 || kind == 4 || kind == TypePorteeAudio) continue;
    int32_t first = 0, end = 0;
    if (!GetSelectedSymbolRange(staff, &first, &end)) continue;
    for (int32_t n = first; n < end && n < (*staff)->eventCount; ++n) {
      auto& e = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n];
      // Symbols without a length are passed over, which also keeps the divisions by the duration
      // below from dividing by zero.
      if (e.duration <= 0) continue;
      const int32_t start = GetDebutEvenement(staff, n);
      const int32_t offset = start - acces_evenements::DebutMesure(score, acces_evenements::MesureDe(score, start));
      // A beat has 40320 ticks, so only a start 20160 ticks into a beat, its second eighth, gets
      // the swing. The shift is in 1/256 of a beat: a swing of 50 gives 64, a quarter of a beat.
      int32_t shift = (offset + 20160) % 40320 == 0 ? s * 128 / 100 : 0;
      // Adds 0 to r units, so the default of 3 delays a note by at most 3/256 of a beat. The mask
      // keeps the product small whatever the range of rand.
      shift += (std::rand() & 0x7fff) * r / 0x7fff;
      e.startDelay = static_cast<float>(shift);
      const int32_t endTick = offset + e.duration + 20160;
      // Separates notes that end on the second eighth of a beat from the others, because the note
      // that follows them is moved by the swing.
      if (endTick % 40320 != 0) {
        // Turns the shift into ticks, rounded to the nearest: 64 units give 10080 ticks.
        const int64_t ticks = (static_cast<int64_t>(shift) * 40320 + 128) / 256;
        // A delayed note is shortened by its delay, in percent, so that its end stays in place:
        // 10080 ticks on a duration of 20160 leave 50. The result is never below 1, and without a
        // shift it is 100.
        e.playedLength = shift != 0 ? static_cast<float>(std::max<int64_t>(1, 100 - ticks * 100 / e.duration)) : 100.0f;
      } else {
        // The note is lengthened up to the swung start of the next one: a swing of 50 adds 10080
        // ticks, so a duration of 20160 is played at 150 percent. Only the swing counts here, not
        // the random part.
        e.playedLength = static_cast<float>((s * 128 / 100 * 40320 / 256) * 100 / e.duration + 100);
      }
    }
    // The delays just written move the starts of the events, so the staff's starts are invalidated
    // from the first event on.
    InvalideDebutsEvenements(staff, 0);
  }
  if (bracket) FinBlocageMajJeu(score);
  InvalideCalculsPartition(score, 5);
  return 0;
}

int ScoreBeamSelection(ScriptState* L) {
  DocumentPartition* doc = EditCheckedDoc(L);
  if (doc == nullptr || !ScriptChangeScore(doc)) return 0;
  LigatureAutoSelection(doc->currentScore, static_cast<int16_t>(lua_gettop(L) >= 2 ? GetIntArg(L, 2) : 0));
  ForgetScoreScriptSymbols(doc->currentScore);
  return 0;
}

// Preserve([label]): an undo step of the whole score, titled ' "label"'; 1 when recorded.
int ScorePreserve(ScriptState* L) {
  DocumentPartition* doc = EditCheckedDoc(L);
  if (doc == nullptr) return 0;
  char title[64] = "";
  if (lua_gettop(L) >= 2 && lua_type(L, 2) == LUA_TSTRING) {
    char label[256];
    // The label is built in a larger buffer because UTF-8 can take several bytes for one
    // character. An empty string still gives a title, a space and two quotes.
    std::snprintf(label, sizeof label, " \"%s\"", GetRawStringArg(L, 2));
    UTF8ToMacRomanInPlace(label);
    // The cut to 63 bytes comes after the conversion, when each character takes one byte. It also
    // puts the closing zero inside the 64 bytes copied next.
    label[sizeof title - 1] = 0;
    std::memcpy(title, label, sizeof title);
  }
  doc->modified = 1;
  // The current view is saved before the step is recorded, so that the step is taken with the view
  // up to date.
  SauveVue(doc, GetCurrentViewIndex(doc));
  const bool recorded = RememberUndoStep(doc, ContenuTout, kScriptUndoKind, 1);
  // The label belongs to the step just recorded, so it is set only when there is one.
  if (recorded && title[0] != 0) SetUndoStepLabel(doc, title);
  lua_pushinteger(L, recorded ? 1 : 0);
  return 1;
}

// Undo([purge]): one step back; a purge other than 0 drops the steps that could be redone.
int ScoreUndo(ScriptState* L) {
  DocumentPartition* doc = EditCheckedDoc(L);
  if (doc == nullptr) return 0;
  const bool purge = lua_gettop(L) >= 2 && GetIntArg(L, 2) != 0;
  // The script's symbols are dropped before the undo replaces what they refer to.
  ForgetDocumentScriptSymbols(doc, false);
  ScriptNoteScoreChange();
  UndoLastStep(doc, 0);
  // Must follow the undo: the step just taken back becomes one that could be redone, and clearing
  // earlier would leave it in place.
  if (purge) ClearRedoSteps(doc);
  // Comes last, so that handlers find the score as it is after the undo and the purge.
  RunOnScoreChange(doc);
  return 0;
}

namespace {
// The flags and staff choices after a bar edit's bar and count.
struct BarEditChoice {
  // Every choice starts switched on. These are exactly the bits that arguments 4, 5 and 8 to 12
  // can clear, so zeros in all seven leave 0.
  uint16_t flags = 0x7AFF;
  bool inside = true, outside = true;
};
BarEditChoice EditBarChoice(ScriptState* L) {
  BarEditChoice c;
  const int n = lua_gettop(L);
  // Only a 0 that is really given clears bits; a missing argument keeps them. A 0 as argument 5
  // alone turns 0x7AFF into 0x7A01.
  const auto flag = [&](int at, uint16_t bits) {
    if (n >= at && GetIntArg(L, at) == 0) c.flags = static_cast<uint16_t>(c.flags & ~bits);
  };
  flag(4, 0x1);
  flag(5, 0xFE);
  // Only the low byte counts, so 256 reads as false here and for the next argument.
  if (n >= 6) c.inside = (GetIntArg(L, 6) & 0xFF) != 0;
  if (n >= 7) c.outside = (GetIntArg(L, 7) & 0xFF) != 0;
  flag(8, 0x200);
  flag(9, 0x2000);
  flag(10, 0x4000);
  flag(11, 0x1000);
  flag(12, 0x800);
  return c;
}

// InsertBars and DeleteBars: bar (from 1), count, then the choices.
int EditBars(ScriptState* L, bool insert) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  // Missing arguments, like a bar below 1 further down, return 0, while a refused access returns
  // no value at all.
  if (doc == nullptr || lua_gettop(L) < 2) {
    lua_pushinteger(L, 0);
    return 1;
  }
  if (CheckScoreAccess(doc) != 0) return 0;
  const auto bar = static_cast<int16_t>(GetIntArg(L, 2));
  const auto count = static_cast<int16_t>(lua_gettop(L) >= 3 ? GetIntArg(L, 3) : 1);
  if (bar < 1) {
    lua_pushinteger(L, 0);
    return 1;
  }
  const BarEditChoice c = EditBarChoice(L);
  if (!ScriptChangeScore(doc)) return 0;
  PartitionHandle score = doc->currentScore;
  int32_t result = 1;
  // The engine counts bars from 0. An insertion that reports nothing inserted returns 0 to the
  // script; a deletion returns 1 in each case.
  if (insert) result = InsereMesures(score, static_cast<int16_t>(bar - 1), count, false, nullptr, c.inside, c.outside, c.flags, true) > 0 ? 1 : 0;
  else SupprimeMesures(score, static_cast<int16_t>(bar - 1), count, c.inside, c.outside, c.flags, true);
  RedessineDocument(doc);
  ForgetScoreScriptSymbols(score);
  lua_pushinteger(L, result);
  return 1;
}
}  // namespace

int ScoreInsertBars(ScriptState* L) { return EditBars(L, true); }
int ScoreDeleteBars(ScriptState* L) { return EditBars(L, false); }

int ScorePitchTranspose(ScriptState* L) {
  DocumentPartition* doc = EditCheckedDoc(L);
  // The argument count is tested before the change is recorded, so a call without an interval
  // leaves the score unmarked.
  if (doc == nullptr || lua_gettop(L) < 2 || !ScriptChangeScore(doc)) return 0;
  PartitionHandle score = doc->currentScore;
  const bool bracket = DebutBlocageMajJeu(score);
  TransposePartition(doc, static_cast<int16_t>(GetIntArg(L, 2)));
  if (bracket) FinBlocageMajJeu(score);
  ForgetScoreScriptSymbols(score);
  return 0;
}

int ScoreDeleteTemporaryStaves(ScriptState* L) {
  DocumentPartition* doc = EditCheckedDoc(L);
  if (doc == nullptr || lua_gettop(L) != 1 || !ScriptChangeScore(doc)) return 0;
  // The staves are picked by their origin value alone, so those with another origin stay.
  SupprimePorteesParOrigine(doc->currentScore, kScriptTemporaryStaffOrigin);
  ForgetScoreScriptSymbols(doc->currentScore);
  return 0;
}

int ScoreDeleteEmptyStaves(ScriptState* L) {
  DocumentPartition* doc = EditCheckedDoc(L);
  if (doc == nullptr || !ScriptChangeScore(doc)) return 0;
  // The optional argument is read by its low byte and is off when missing.
  SupprimePorteesVides(doc->currentScore, lua_gettop(L) >= 2 && (GetIntArg(L, 2) & 0xFF) != 0, false);
  ForgetScoreScriptSymbols(doc->currentScore);
  RedessineDocument(doc);
  return 0;
}

// DeselectIndividually(): the symbols selected one by one are deleted and the mode cleared.
int ScoreDeselectIndividually(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  // With a range selection there is nothing to do, and the score is not marked as changed.
  if (!EstSelectionEvenements(score)) return 0;
  if (!ScriptChangeScore(doc)) return 0;
  for (int32_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    // Relies on the staff's counter: where it is 0 the marks of the events are not looked at.
    if ((*staff)->selectedSymbols == 0) continue;
    (*staff)->selectedSymbols = 0;
    // The symbols are only marked in this loop and removed together after it, so the event indexes
    // stay valid while it runs.
    for (int32_t n = 0; n < (*staff)->eventCount; ++n)
      if ((reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n].marks & MarqueSelection) != 0)
        MarqueSymboleASupprimer(staff, n);
    SupprimeSymbolesMarques(staff);
  }
  (*score)->selectionKind = SelectionPlage;
  ForgetScoreScriptSymbols(score);
  InvalideCalculsPartition(score, 5);
  return 0;
}

// QuantizeSelection([step [, triplets [, grace notes [, grace length [, staccato [, tenuto]]]]]]).
int ScoreQuantizeSelection(ScriptState* L) {
  DocumentPartition* doc = EditCheckedDoc(L);
  if (doc == nullptr || !ScriptChangeScore(doc)) return 0;
  const int n = lua_gettop(L);
  // Gives the argument at that stack index, or the default when the script passed fewer.
  const auto arg = [&](int at, int32_t fallback) { return n >= at ? GetIntArg(L, at) : fallback; };
  // The braces set all fields to zero first, so any that are not filled below have a known value.
  ReglagesQuantification r{};
  r.puissance = static_cast<int16_t>(arg(2, 3));
  r.triolet = static_cast<uint8_t>(arg(3, 0));
  r.appogiature = static_cast<uint8_t>(arg(4, 0));
  r.tailleAppogiature = static_cast<int16_t>(arg(5, 100));
  r.staccato = static_cast<uint8_t>(arg(6, 0));
  r.tenuto = static_cast<uint8_t>(arg(7, 0));
  // QuantifieSelection receives only the document, so the settings must be stored before it runs.
  // Unlike the clipboard mask, they are not put back afterwards.
  SetReglagesQuantification(&r);
  QuantifieSelection(doc);
  ForgetScoreScriptSymbols(doc->currentScore);
  return 0;
}

// ComputeBeam([mode]): every symbol marked changed, the voices of all staves made again.
int ScoreComputeBeam(ScriptState* L) {
  DocumentPartition* doc = EditCheckedDoc(L);
  if (doc == nullptr || !ScriptChangeScore(doc)) return 0;
  PartitionHandle score = doc->currentScore;
  // The marking covers all events of each staff and must come before the voices are made again.
  for (int32_t i = 0; i < (*score)->staffCount; ++i) MarqueElementsAMettreAJour((*score)->staves[i], 0, (*(*score)->staves[i])->eventCount);
  ActualiseVoixPartition(score, static_cast<int16_t>(lua_gettop(L) >= 2 ? GetIntArg(L, 2) : 0));
  return 0;
}

int ScoreAdjustSlurs(ScriptState* L) {
  DocumentPartition* doc = EditCheckedDoc(L);
  if (doc == nullptr || !ScriptChangeScore(doc)) return 0;
  AjusteLiaisonsAutomatiques(doc->currentScore);
  return 0;
}

// The entries of a staff's local metrics whose value is not 0, or none at all.
void ScriptTidyLocalMetrics(PorteeHandle staff, bool all) {
  Handle table = (*staff)->eventTable;
  if (table == nullptr) return;
  if (all) {
    (*staff)->eventTable = IxelDisposeHandle(table);
    return;
  }
  // The table keeps no count of its own here; it follows from the size of the block.
  const int32_t n = IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(EntreeTableEvenements));
  auto* e = reinterpret_cast<EntreeTableEvenements*>(*table);
  int32_t kept = 0;
  // Moves the kept entries forward in place. As kept never passes i, no unread entry is
  // overwritten: the values 5, 0, 7 become 5, 7 with kept at 2.
  for (int32_t i = 0; i < n; ++i)
    if (e[i].c != 0) e[kept++] = e[i];
  // Resizing may move the block, so e must not be used after this. When every value was 0, an
  // empty block remains and not a null handle.
  IxelSetHandleSize(table, kept * static_cast<int32_t>(sizeof(EntreeTableEvenements)));
}

namespace {
int EditAllLocalMetrics(ScriptState* L, bool all) {
  DocumentPartition* doc = EditCheckedDoc(L);
  if (doc == nullptr || !ScriptChangeScore(doc)) return 0;
  PartitionHandle score = doc->currentScore;
  for (int32_t i = 0; i < (*score)->staffCount; ++i) ScriptTidyLocalMetrics((*score)->staves[i], all);
  // Invalidated once after all staves are done, and before the redraw that depends on it.
  InvalideCalculsPartition(score, 2);
  RedessineDocument(doc);
  return 0;
}
}  // namespace

int ScoreAdjustLocalMetrics(ScriptState* L) { return EditAllLocalMetrics(L, false); }
int ScoreDeleteLocalMetrics(ScriptState* L) { return EditAllLocalMetrics(L, true); }

// CopyTo(target): this document's display and engraving settings and views into the target's.
int ScoreCopyTo(ScriptState* L) {
  if (lua_gettop(L) != 2) return 0;
  DocumentPartition* doc = EditCheckedDoc(L);
  auto* target = VSTag(L, 2) == ScriptTagScore() ? static_cast<DocumentPartition*>(VSToPointer(L, 2)) : nullptr;
  // The access check was made on the source, while the closed test and the change below concern
  // the target. Copying a score onto itself is refused.
  if (doc == nullptr || target == nullptr || target == doc || IsScoreDocumentClosed(target)) return 0;
  if (!ScriptChangeScore(target)) return 0;
  // Saves the source's current view first, so that the list duplicated below includes its present
  // state.
  SauveVue(doc, GetCurrentViewIndex(doc));
  CopieReglagesDocument(target, doc);
  Handle views = DupliqueListeVues(doc);
  // The old views are released only once the duplicate exists, so the target keeps its own list if
  // duplication fails. Afterwards the target owns the new one.
  if (views != nullptr) {
    LibereVuesDocument(target);
    target->views = views;
  }
  return 0;
}
