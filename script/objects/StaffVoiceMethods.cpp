// The Staff type's voice, preview, output, page, computation and dialog methods.
#include <cmath>
#include <cstdint>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/NumerosMesures.h"
#include "engine/editing/PartieTablature.h"
#include "engine/editing/SonsReels.h"
#include "engine/editing/CurseurTemps.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/score/Tablature.h"
#include "engine/drawing/DessinPartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/links/LigaturesAuto.h"
#include "engine/links/OstLois.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/score/Evenements.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/PorteesChantees.h"
#include "script/SymbolesScript.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFiles.h"
#include "script/objects/ScriptPaths.h"
#include "script/objects/StaffMembers.h"
#include "toolkit/core/StateResets.h"

namespace {
// Bounds the notes and, as a note takes at most one deviation slot, the slots too. The event array
// has one entry more for the terminator.
constexpr int kPreviewNotes = 19;

// The deviation slots of the last preview, kept until the next one starts: the output reads
// them while the notes sound.
struct PreviewSlotsState {
  PorteeHandle staff = nullptr;
  int16_t slots[kPreviewNotes] = {};
  int count = 0;
};
PreviewSlotsState gPreviewSlots;
void ResetPreviewSlots() { gPreviewSlots = PreviewSlotsState{}; }
[[maybe_unused]] const bool kPreviewSlotsReset = RegisterStateReset(StateLayer::kUpper, ResetPreviewSlots);

// Frees the held slots only if the staff is still found in a document, since it may have been
// closed since the last preview. The record is cleared in either case, so a second call frees
// nothing twice.
void PreviewReleaseSlots() {
  PreviewSlotsState& held = gPreviewSlots;
  if (held.staff != nullptr && FindScriptStaffDocument(held.staff) != nullptr)
    for (int i = 0; i < held.count; ++i) MarqueObjetLibre(held.staff, held.slots[i]);
  held = PreviewSlotsState{};
}

// Halves away from zero, with the bias the preview's pitches take.
int32_t PreviewRound(double v) { return static_cast<int32_t>(v < 0 ? v - 0.49999997 : v + 0.49999997); }

// Checks the argument count without the object itself, either as an exact number or as a minimum.
// With count 2 and exact set, a stack of 3 passes and a stack of 4 does not. Callers get nullptr
// both for a wrong count and when ScriptMethodStaff yields no staff.
PorteeHandle VoiceMethodStaff(ScriptState* L, int32_t count, bool exact, const char* label, DocumentPartition** doc) {
  const int32_t n = lua_gettop(L) - 1;
  if (exact ? n != count : n < count) return nullptr;
  return ScriptMethodStaff(L, label, doc);
}

int VoicePushInt(ScriptState* L, int32_t v) {
  lua_pushinteger(L, v);
  return 1;
}
}  // namespace

// Takes the duration at stack place 3, the velocity at 4 and pitches from 5 on. A pitch with a
// fraction gets a staff object to carry its deviation, so a preview borrows slots from the staff,
// and these are given back when the next preview starts.
int ScriptStaffPlayNotes(ScriptState* L) {
  PorteeHandle staff = VoiceMethodStaff(L, 4, false, "Staff.PlayNotes(...)", nullptr);
  if (staff == nullptr) return 0;
  PartitionHandle score = (*staff)->score;
  const auto duration = static_cast<int32_t>(lua_tonumber(L, 3));
  const auto velocity = static_cast<uint8_t>(static_cast<int32_t>(lua_tonumber(L, 4)));
  EvenementRecord notes[kPreviewNotes + 1];
  int16_t slots[kPreviewNotes];
  int count = 0, slotCount = 0;
  for (int at = 5; at <= lua_gettop(L) && count < kPreviewNotes; ++at) {
    const double value = lua_tonumber(L, at);
    // Written as a negation so that NaN ends the list as well. A zero, a negative value or an
    // argument that is no number, which lua_tonumber turns into 0, also ends it.
    if (!(value > 0)) break;
    const int32_t pitch = PreviewRound(value);
    // The rest in hundredths, relative to the rounded pitch: 60.25 gives 60 and 25, 60.75 gives 61
    // and -25.
    const int32_t deviation = PreviewRound((value - pitch) * 100.0);
    InitSymbole(&notes[count], pitch > 127 ? 127 : pitch, duration < 10 ? 10 : duration);
    notes[count].velocity = velocity;
    // -1 stands for no attached object; it is replaced only when a slot was really obtained,
    // otherwise the note plays without its deviation.
    notes[count].objectSlot = -1;
    if (deviation != 0) {
      const int16_t slot = AjouteObjetPortee(staff);
      if (ObjetPortee* o = slot >= 0 ? GetSlotPortee(staff, slot) : nullptr) {
        o->microtone = static_cast<int16_t>(deviation);
        notes[count].objectSlot = slot;
        slots[slotCount++] = slot;
      }
    }
    ++count;
  }
  // Terminator with pitch -1 after the last note; the count + 1 passed below includes it.
  InitSymbole(&notes[count], -1, 0);
  notes[count].pitch = -1;
  const int16_t own = (*staff)->instrumentIndex;
  // The staff's instrument index is checked against the score's table before it is used as a
  // subscript. When it is out of range nothing sounds, yet the slot exchange below still takes
  // place.
  if (count > 0 && own >= 0 && own < (*score)->instrumentCount) {
    EcouteSymbolesInstrument(score, staff, &(*score)->instruments[own], notes, static_cast<int16_t>(count + 1), 0);
  }
  // The previous preview has been cut: its slots go; this one's stay while it sounds.
  PreviewReleaseSlots();
  // Must come after the release, which clears the whole record; set earlier, the new slots would
  // be freed at once.
  gPreviewSlots.staff = staff;
  gPreviewSlots.count = slotCount;
  // Only the first slotCount entries of the local array were ever set, so no more than these are
  // copied.
  std::memcpy(gPreviewSlots.slots, slots, sizeof(int16_t) * static_cast<size_t>(slotCount));
  return 0;
}

// Four numbers are returned in every case; a call without a usable staff gives four zeros.
int ScriptStaffOutputLevel(ScriptState* L) {
  int32_t values[4] = {0, 0, 0, 0};
  if (PorteeHandle staff = VoiceMethodStaff(L, 0, false, nullptr, nullptr)) GetPositionJeuCourante(staff, values);
  for (int32_t v : values) lua_pushinteger(L, v);
  return 4;
}

int ScriptStaffGetPage(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = VoiceMethodStaff(L, 1, true, "Staff.GetPage(...)", &doc);
  if (staff == nullptr) return 0;
  const auto bar = static_cast<int32_t>(lua_tonumber(L, 2)) - 1;
  PositionMiseEnPage at{};
  // The range test comes first, so the bar's start time is asked only for a bar that exists. Bars
  // and pages are 1-based for the script and 0-based inside: bar 5 looks up index 4, and page
  // index 0 is answered as 1. The answer 0 means not found.
  const bool found = bar >= 0 && bar < (*(*staff)->score)->measureCount &&
                     TrouveMesureDansMiseEnPage(doc, staff, GetTempsDebutMesure((*staff)->score, bar), true, false, &at);
  return VoicePushInt(L, found ? at.page + 1 : 0);
}

// Follows the order used by the editing methods here: get the staff, ask ScriptChangeScore,
// change, then invalidate the computations. Invalidating last makes the recalculation start from
// the new transposition.
int ScriptStaffApplyTransposingInstrument(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = VoiceMethodStaff(L, 2, true, "Staff.ApplyTransposingInstrument(...)", &doc);
  if (staff == nullptr || !ScriptChangeScore(doc)) return 0;
  ChangeTranspositionPortee((*staff)->score, staff, static_cast<int16_t>(GetIntArg(L, 2)),
                            static_cast<int16_t>(GetIntArg(L, 3)));
  InvalideCalculsPartition((*staff)->score, 5);
  return 0;
}

int ScriptStaffComputeBeam(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = VoiceMethodStaff(L, 0, false, nullptr, &doc);
  if (staff == nullptr || !ScriptChangeScore(doc)) return 0;
  // Runs from -1 to the event count, so the marked range encloses all the staff's events.
  MarqueElementsAMettreAJour(staff, -1, (*staff)->eventCount);
  // Plainchant and piano roll staves skip the voice update but are still marked and invalidated.
  // The optional argument is handed to that update, 0 when left out.
  if ((*staff)->kind != TypePorteePlainChant && (*staff)->kind != TypePorteePianoRoll)
    ActualiseVoixPortee(staff, lua_gettop(L) >= 2 ? GetIntArg(L, 2) : 0);
  InvalideCalculsPartition((*staff)->score, 5);
  return 0;
}

int ScriptStaffComputeStemsDirection(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = VoiceMethodStaff(L, 0, true, nullptr, &doc);
  if (staff == nullptr || !ScriptChangeScore(doc)) return 0;
  // An empty or plainchant staff skips the beaming step, but the call still passes the change gate
  // and invalidates the score.
  if ((*staff)->kind != TypePorteePlainChant && (*staff)->eventCount > 0) LigatureAutoPorteeSure(staff);
  InvalideCalculsPartition((*staff)->score, 5);
  return 0;
}

int ScriptStaffCreateDefaultDrumRules(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = VoiceMethodStaff(L, 0, false, nullptr, &doc);
  // The kind is tested before the gate, so a staff of another kind returns without asking for a
  // change to the score.
  if (staff == nullptr || (*staff)->kind != TypePorteeSansArmure || !ScriptChangeScore(doc)) return 0;
  CreeLoisPercussionDefaut(staff, 0, static_cast<int16_t>(lua_gettop(L) >= 2 ? lua_tonumber(L, 2) : 0));
  return 0;
}

int ScriptStaffEditDisplayMode(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = VoiceMethodStaff(L, 0, true, nullptr, &doc);
  // Access is checked before the dialog opens, and a result other than 0 refuses. The change
  // itself is asked for only after the dialog has returned something other than 0, so a cancelled
  // dialog does not touch the score. The two dialog methods below keep the same order.
  if (staff == nullptr || CheckScoreAccess(doc) != 0) return 0;
  const int result = EditeReglagesPortee(doc, staff);
  if (result != 0 && ScriptChangeScore(doc)) InvalideCalculsPartition((*staff)->score, 0xFFFF);
  // The dialog's result is returned even when ScriptChangeScore then refused, so it does not tell
  // the script that the score was recomputed.
  return VoicePushInt(L, result);
}

int ScriptStaffEditBarNumbering(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = VoiceMethodStaff(L, 0, false, nullptr, &doc);
  if (staff == nullptr || CheckScoreAccess(doc) != 0) return 0;
  // A number other than 0 sets the flag passed to the dialog; a missing argument or one that is no
  // number counts as 0.
  const bool all = lua_gettop(L) >= 2 && lua_tonumber(L, 2) != 0;
  const bool confirmed = DialogueNumerotationMesures(doc, staff, all);
  if (confirmed && ScriptChangeScore(doc)) InvalideCalculsPartition((*staff)->score, 0xFFFF);
  return VoicePushInt(L, confirmed ? 1 : 0);
}

int ScriptStaffEditTablature(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = VoiceMethodStaff(L, 0, true, nullptr, &doc);
  if (staff == nullptr || CheckScoreAccess(doc) != 0) return 0;
  if (ChoisitTypeTablature(doc, staff) != 0 && ScriptChangeScore(doc)) InvalideCalculsPartition((*staff)->score, 0xFFFF);
  return 0;
}

// Least form: the preset kinds are not told apart (no singing engine): a staff with a voice
// answers 1.
int ScriptStaffVocalithVoiceKind(ScriptState* L) {
  PorteeHandle staff = VoiceMethodStaff(L, 0, false, nullptr, nullptr);
  if (staff == nullptr) return 0;
  return VoicePushInt(L, (*staff)->voiceParams != nullptr ? 1 : 0);
}

// ComputePitchDisplayedHeight(pitch, time): the pitch's place on the staff in half-spaces,
// positive upwards, and its accidental code.
int ScriptStaffComputePitchDisplayedHeight(ScriptState* L) {
  PorteeHandle staff = VoiceMethodStaff(L, 2, false, nullptr, nullptr);
  // The position comes through a function pointer of the staff that may be null; then no values
  // are returned.
  if (staff == nullptr || (*staff)->ops.positionPoints == nullptr) return 0;
  // A zeroed event with only its pitch set is enough for the position function. The pitch is
  // limited to 0 to 127, which also keeps it within the int8_t field.
  EvenementRecord e{};
  const int32_t pitch = GetIntArg(L, 2);
  e.pitch = static_cast<int8_t>(pitch < 0 ? 0 : pitch > 127 ? 127 : pitch);
  int32_t accidental = 0;
  const int32_t y = (*staff)->ops.positionPoints(staff, GetIntArg(L, 3), -1, &e, &accidental);
  // Half the staff scale is one step. With a scale of 8, a base line at 100 and y at 88, the
  // result is -(88 - 100) / 4 = 3. The minus sign makes upwards positive, and a scale of 0 or less
  // gives 0 instead of a division.
  const double half = (*staff)->metriquesVue.echelle * 0.5;
  const double steps = half > 0 ? -(y - (*staff)->formesBande.ligneBaseVue) / half : 0;
  lua_pushinteger(L, PreviewRound(steps));
  // Only the low three bits are passed on, so the script gets a code from 0 to 7.
  lua_pushinteger(L, accidental & 7);
  return 2;
}

namespace {
constexpr size_t kVoicePathMax = 519;

// Argument 2 as a native path of at most 519 characters; false when none or longer.
bool VoicePathArg(ScriptState* L, char (&path)[kVoicePathMax + 1]) {
  if (lua_gettop(L) < 2 || lua_type(L, 2) != LUA_TSTRING) return false;
  size_t length = 0;
  const char* text = lua_tolstring(L, 2, &length);
  // A longer path is refused and not cut, since a cut path would name another file. The copy below
  // takes length + 1 bytes to include the closing zero that Lua keeps after a string.
  if (length > kVoicePathMax) return false;
  std::memcpy(path, text, length + 1);
  ScriptPathToNative(path);
  return true;
}
}  // namespace

int LoadVocalithVoice(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = VoiceMethodStaff(L, 1, false, nullptr, &doc);
  char path[kVoicePathMax + 1];
  // The path is filled only when VoicePathArg returns true, so it must not be used before this
  // test. All these failures answer 0, whereas a refused change below returns no value.
  if (staff == nullptr || (*staff)->voiceParams == nullptr || !VoicePathArg(L, path)) return VoicePushInt(L, 0);
  if (doc != nullptr && !ScriptChangeScore(doc)) return 0;
  if (!EngineChargeParamVoix(path, (*staff)->voiceParams)) return VoicePushInt(L, 0);
  (*staff)->renduChant = 256;
  InvalideTimeSlider();
  return VoicePushInt(L, 1);
}

int SaveVocalithVoice(ScriptState* L) {
  PorteeHandle staff = VoiceMethodStaff(L, 1, false, nullptr, nullptr);
  char path[kVoicePathMax + 1];
  if (staff == nullptr || (*staff)->voiceParams == nullptr || !VoicePathArg(L, path)) return VoicePushInt(L, 0);
  // The new extension must fit too.
  char named[kVoicePathMax + 8];
  // The buffer has 527 bytes, so a path of 519 characters still has room for a dot, three letters
  // and the closing zero (524) before the length is tested.
  std::memcpy(named, path, sizeof path);
  ChangeExtension(named, "prv");
  // Both tests use the name with its new extension, as that is the file actually written. Saving
  // only reads the staff's voice, so it does not pass through ScriptChangeScore.
  if (std::strlen(named) > kVoicePathMax || !CheckScriptFileAccess(named)) return VoicePushInt(L, 0);
  return VoicePushInt(L, EngineEcritParamVoix(named, (*staff)->voiceParams) ? 1 : 0);
}

int ComputeOrnaments(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = VoiceMethodStaff(L, 0, false, nullptr, &doc);
  // A document is required here, while the two methods below also accept a staff without one and
  // then skip the change gate.
  if (staff == nullptr || doc == nullptr || !ScriptChangeScore(doc)) return 0;
  ReconnaitOrnementsPortee(staff);
  InvalidateStaffSymbolPositions(staff);
  InvalideCalculsPartition((*staff)->score, 5);
  return 0;
}

int ComputeNotesCaptionAlongRules(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = VoiceMethodStaff(L, 0, false, nullptr, &doc);
  if (staff == nullptr || (doc != nullptr && !ScriptChangeScore(doc))) return 0;
  // The call on the left does the work, and its result only decides whether to recompute. Swapping
  // the operands would leave the captions undone on a staff without a score.
  if (AfficheNomsLoisPortee(staff) && (*staff)->score != nullptr) InvalideCalculsPartition((*staff)->score, 5);
  return 0;
}

int SetDefaultTablature(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = VoiceMethodStaff(L, 0, false, nullptr, &doc);
  TablatureRecord** part = staff != nullptr ? GetPartStaffRecord(staff) : nullptr;
  // A null record ends the call before the gate, so a staff that has none does not cause a change
  // to the score.
  if (part == nullptr || (doc != nullptr && !ScriptChangeScore(doc))) return 0;
  // A new record takes its kind's defaults whole, so the full switch changes nothing here.
  InitTablatureDefaut(staff);
  if ((*staff)->score != nullptr) InvalideCalculsPartition((*staff)->score, 0xFFFF);
  return 0;
}
